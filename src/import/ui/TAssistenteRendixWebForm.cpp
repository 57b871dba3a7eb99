/*
 * Imports a chosen file into the program's database through a modal wizard, after a backup copy
 * has been made. The work is a chain of stages driven by a single-shot timer: ExecutarEtapa arms
 * it, executarFatia runs one slice per tick, fimDaEtapa marks the stage done, and
 * FinalizarImportacao starts the first stage not yet marked. FCancelOperacao and FOperacaoComErro
 * break that chain, and both routes lead to RestaurarCopiaEReiniciar, which puts the copy back.
 * FModoFechar tells what the bottom button does at each moment. Importar owns the dialog and
 * restarts the program once it is gone.
 */
#include "import/ui/TAssistenteRendixWebForm.h"

#include "app/App.Consts.h"
#include "app/App.Sinais.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/AppJanelas.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/DB.Backup.h"
#include "data/TConnection.h"
#include "data/fb/FbError.h"
#include "import/TImportacao.h"
#include "import/TImportacaoData.h"
#include "import/TRWImportacao.h"
#include "import/ui/TComoExpDadosRendixWebForm.h"
#include "kit/DesktopGateway.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The text promises that no data was changed, so it may only be thrown before PrepararImpRendixWeb
// is called, as validar does.
const QString MsgCopiaFalhou =
    QStringLiteral("Não foi possível fazer a cópia de segurança do arquivo de dados. Nenhum dado foi alterado.");
// The path of the copy is appended directly, hence the space at the end.
const QString MsgRestaurarFalhou = QStringLiteral("Não foi possível restaurar a cópia de segurança. Seus dados estão em: ");
// Used where there is nothing better to show: an exception that is not a std::exception, or a
// failure whose message is blank.
const QString MsgErroSemTexto = QStringLiteral("Ocorreu um erro inesperado.");

// The three texts one step's label goes through. Textos is indexed directly by TPassoRendixWeb, so
// its rows must stay in the order of the enum values from prwValidacao to prwConclusao.
struct TextosPasso
{
    QString inicial, executando, final;
};

// The line of each step: as the page shows it first, while it runs, and when it ended.
const TextosPasso Textos[] = {
    {QStringLiteral("Validando arquivo..."), QStringLiteral("Validando arquivo..."),
     QStringLiteral("Arquivo validado com sucesso.")},
    {QStringLiteral("Importando Categorias"), QStringLiteral("Importando Categorias..."),
     QStringLiteral("Categorias importadas com sucesso.")},
    {QStringLiteral("Importar Contas"), QStringLiteral("Importando Contas..."),
     QStringLiteral("Contas importadas com sucesso.")},
    {QStringLiteral("Importar Lançamentos Cartão de Crédito"), QStringLiteral("Importando Lançamentos Cartão de Crédito..."),
     QStringLiteral("Lançamentos cartão de crédito importados com sucesso.")},
    {QStringLiteral("Importar Lançamentos Conta Corrente"), QStringLiteral("Importando Lançamentos Conta Corrente..."),
     QStringLiteral("Lançamentos conta corrente importados com sucesso.")},
    {QStringLiteral("Importar Lançamentos  Caixa"), QStringLiteral("Importando Lançamentos Caixa..."),
     QStringLiteral("Lançamentos caixa importados com sucesso.")},
    {QStringLiteral("Importar Lançamentos Cofrinho"), QStringLiteral("Importando Lançamentos Cofrinhos..."),
     QStringLiteral("Lançamentos cofrinho importados com sucesso.")},
    {QStringLiteral("Concluindo importação..."), QStringLiteral("Concluindo importação..."),
     QStringLiteral("Concluindo importação...")},
};

// Endings of the object names on the import page, indexed by step like Textos: for "Caixa" the
// widgets are aiCaixa, imgCaixa and lblCaixa. A new step needs an entry in both tables, or the
// constructor's loop reads past the end.
const char *const NomesPasso[] = {"Validacao", "Categorias", "Contas", "CartaoDeCredito",
                                  "ContaCorrente", "Caixa", "Cofrinho", "Conclusao"};

// Translates a step of the page into the stage that ImportacaoData builds. Validation does not
// come through here, since executarFatia handles it by itself; the default branch therefore serves
// prwConclusao.
TEtapaRW EtapaDe(TPassoRendixWeb aPasso)
{
    switch (aPasso) {
    case prwCategorias: return erwCategorias;
    case prwContas: return erwContas;
    case prwCartaoDeCredito: return erwCartaoDeCredito;
    case prwContaCorrente: return erwContaCorrente;
    case prwCaixa: return erwCaixa;
    case prwCofrinho: return erwCofrinho;
    default: return erwAjustarFreq;
    }
}

// A green tick on a round badge: a step that ended.
QPixmap FiguraConcluido()
{
    // Drawn at double density: the pixmap holds 36 x 36 pixels, while the coordinates below stay
    // in an 18 x 18 space.
    const qreal dpr = 2;
    QPixmap p(QSize(18, 18) * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(46, 160, 67));
    g.drawEllipse(QRectF(1, 1, 16, 16));
    QPainterPath tique;
    tique.moveTo(5, 9.5);
    tique.lineTo(8, 12.5);
    tique.lineTo(13.5, 6);
    g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawPath(tique);
    return p;
}

// Gives the program's shared BackupDB when there is one; otherwise creates an instance held by the
// caller's pointer. In that second case the reference is valid only while aProprio lives, so the
// caller must declare it outside the expression that uses the result.
TBackupDB &backupDB(std::unique_ptr<TBackupDB> &aProprio)
{
    if (BackupDB)
        return *BackupDB;
    if (!aProprio)
        aProprio = std::make_unique<TBackupDB>();
    return *aProprio;
}

} // namespace

// Time budget of one slice in milliseconds. It is checked between items, so a single slow item can
// exceed it.
int TAssistenteRendixWebForm::FatiaMs = 40;

// Builds the four pages and the bottom bar, connects the signals and then calls FormCreate. That
// call must stay last, because it uses the labels, the picture and the page stack created here.
TAssistenteRendixWebForm::TAssistenteRendixWebForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AssistenteRendixWebForm"));
    setWindowTitle(QStringLiteral("Importador de dados do Rendix Web"));
    setMinimumSize(680, 470);

    pcPaginas = new QStackedWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));

    // Start page: the edition's picture at the left, the three steps beside it.
    QVBoxLayout *l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabInicio"), &tabInicio);
    auto *lado = new QHBoxLayout;
    imgEdicao = new QLabel(tabInicio);
    imgEdicao->setObjectName(QStringLiteral("imgEdicao"));
    imgEdicao->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imgEdicao->setMinimumWidth(140);
    lado->addWidget(imgEdicao);
    auto *passos = new QVBoxLayout;
    lado->addLayout(passos, 1);
    l->addLayout(lado, 1);
    passos->addWidget(NovoTexto(QStringLiteral("lblBemVindo"), QStringLiteral("Bem vindo ao importador de dados do Rendix Web"),
                                tabInicio, 14, true));
    passos->addWidget(NovoTexto(QStringLiteral("lblInformacoes"),
                                QStringLiteral("As seguintes informações do Rendix Web serão importadas para o Talvoro "
                                               "Finanças:"),
                                tabInicio));
    passos->addWidget(NovoTexto(QStringLiteral("lblLista"),
                                QStringLiteral("- Contas\n- Lançamentos \n- Programações\n- Categorias"), tabInicio));
    passos->addSpacing(8);
    // Adds a numbered instruction line; passo(2, ...) creates the label named "lblPasso2" with its
    // text starting at "2. ". These are not the labels in the lblPasso array, which belong to the
    // import page.
    auto passo = [&](int n, const QString &aTexto) {
        passos->addWidget(NovoTexto(QStringLiteral("lblPasso%1").arg(n), QStringLiteral("%1. ").arg(n) + aTexto, tabInicio, 0,
                                    true));
    };
    passo(1, QStringLiteral("Exporte os seus dados do Rendix Web. Clique no botão abaixo e veja como fazer a exportação."));
    btComoExportar = NovoBotaoDialogo(tabInicio, QStringLiteral("Como exportar os dados do Rendix Web"),
                                      QStringLiteral("btComoExportar"), 0);
    passos->addWidget(btComoExportar, 0, Qt::AlignLeft);
    passo(2, QStringLiteral("Informe o arquivo gerado para a importação."));
    btRestaurar = NovoBotaoDialogo(tabInicio, QStringLiteral("Escolher arquivo"), QStringLiteral("btRestaurar"), 0);
    passos->addWidget(btRestaurar, 0, Qt::AlignLeft);
    lblArquivo = NovoTexto(QStringLiteral("lblArquivo"), QString(), tabInicio);
    // Stays hidden until btRestaurarClick has a path to show.
    lblArquivo->setVisible(false);
    passos->addWidget(lblArquivo);
    passo(3, QStringLiteral("Importe as informações para o Talvoro Finanças."));
    auto *importar = new QHBoxLayout;
    btContinuar = NovoBotaoDialogo(tabInicio, QStringLiteral("Importar >"), QStringLiteral("btContinuar"), 0);
    // Enabled by btRestaurarClick once an existing file has been chosen.
    btContinuar->setEnabled(false);
    importar->addWidget(btContinuar, 0, Qt::AlignTop);
    auto *aviso = new QVBoxLayout;
    lblImportante = NovoTexto(QStringLiteral("lblImportante"), QStringLiteral("IMPORTANTE!"), tabInicio, 0, true);
    QPalette vermelho = lblImportante->palette();
    vermelho.setColor(QPalette::WindowText, QColor(192, 0, 0));
    lblImportante->setPalette(vermelho);
    lblAvisoApagar = NovoTexto(QStringLiteral("lblAvisoApagar"),
                               QStringLiteral("Ao importar os dados do Rendix Web, todos os dados atuais do seu Talvoro "
                                              "Finanças serão apagados."),
                               tabInicio);
    aviso->addWidget(lblImportante);
    aviso->addWidget(lblAvisoApagar);
    importar->addLayout(aviso, 1);
    passos->addLayout(importar);
    passos->addStretch();

    // Import page: a line per step.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabImportacao"), &tabImportacao);
    l->addWidget(NovoTexto(QStringLiteral("lblAguarde"), QStringLiteral("Aguarde enquanto a importação é executada..."),
                           tabImportacao, 12, true));
    l->addSpacing(8);
    auto *linhas = new QGridLayout;
    linhas->setColumnStretch(2, 1);
    linhas->setHorizontalSpacing(8);
    const QPixmap concluido = FiguraConcluido();
    for (int i = prwValidacao; i <= prwConclusao; ++i) {
        const QString nome = QString::fromLatin1(NomesPasso[i]);
        aiPasso[i] = new QProgressBar(tabImportacao);
        aiPasso[i]->setObjectName(QStringLiteral("ai") + nome);
        aiPasso[i]->setTextVisible(false);
        aiPasso[i]->setFixedSize(60, 12);
        // A range of 0 to 1 keeps the bar still; a range of 0 to 0 is what Qt draws as a busy
        // indicator, and ExecutarEtapa sets that when the step starts.
        aiPasso[i]->setRange(0, 1);
        aiPasso[i]->setVisible(false);
        imgPasso[i] = new QLabel(tabImportacao);
        imgPasso[i]->setObjectName(QStringLiteral("img") + nome);
        imgPasso[i]->setPixmap(concluido);
        imgPasso[i]->setVisible(false);
        lblPasso[i] = NovoTexto(QStringLiteral("lbl") + nome, Textos[i].inicial, tabImportacao);
        // The indicator and the check share the first column.
        linhas->addWidget(aiPasso[i], i, 0, Qt::AlignVCenter);
        linhas->addWidget(imgPasso[i], i, 0, Qt::AlignCenter);
        // Reserves the bar's width even while the column is empty. Hidden widgets take no room in
        // a layout, so without this the texts would shift sideways when a 60-pixel bar appears or
        // gives way to the 18-pixel tick.
        linhas->setColumnMinimumWidth(0, 60);
        linhas->addWidget(lblPasso[i], i, 2);
    }
    l->addLayout(linhas);
    l->addStretch();
    l->addWidget(NovoTexto(QStringLiteral("lblDemora"), QStringLiteral("* A importação dos dados pode durar alguns minutos"),
                           tabImportacao));

    // Success page.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabSucesso"), &tabSucesso);
    l->addWidget(NovoTexto(QStringLiteral("lblSucesso"), QStringLiteral("Importação finalizada com sucesso!"), tabSucesso, 14,
                           true));
    l->addWidget(NovoTexto(QStringLiteral("lblReiniciar"),
                           QStringLiteral("Os dados do Rendix Web foram importados com sucesso. O Talvoro Finanças será "
                                          "reiniciado"),
                           tabSucesso, 11));
    l->addStretch();

    // Error page.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabErro"), &tabErro);
    l->addWidget(NovoTexto(QStringLiteral("lblErroTitulo"), QStringLiteral("Erro ao importar dados do Rendix Web"), tabErro,
                           14, true));
    l->addWidget(NovoTexto(QStringLiteral("lblErroTexto"),
                           QStringLiteral("Ocorreu o seguinte erro ao tentar importar os seus dados do Rendix Web"), tabErro,
                           11));
    lblErro = NovoTexto(QStringLiteral("lblErro"), QString(), tabErro);
    // Lets the user select and copy the error message.
    lblErro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addSpacing(8);
    l->addWidget(lblErro);
    l->addStretch();

    // Bottom bar.
    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    btnFechar = NovoBotaoDialogo(pnBottom, QStringLiteral("Fechar"), QStringLiteral("btnFechar"), 0);
    barra->addStretch();
    barra->addWidget(btnFechar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcPaginas, 1);
    layout->addWidget(pnBottom);

    // Single shot with no delay: each tick runs one slice, and the next one comes only if the code
    // starts the timer again. Between ticks the event loop can repaint the window and deliver a
    // click on the cancel button.
    tmEtapa = new QTimer(this);
    tmEtapa->setObjectName(QStringLiteral("tmEtapa"));
    tmEtapa->setSingleShot(true);
    tmEtapa->setInterval(0);

    kit::Ligar(btComoExportar, &QAbstractButton::clicked, this, &TAssistenteRendixWebForm::btComoExportarClick);
    kit::Ligar(btRestaurar, &QAbstractButton::clicked, this, &TAssistenteRendixWebForm::btRestaurarClick);
    kit::Ligar(btContinuar, &QAbstractButton::clicked, this, &TAssistenteRendixWebForm::btContinuarClick);
    kit::Ligar(btnFechar, &QAbstractButton::clicked, this, &TAssistenteRendixWebForm::btnFecharClick);
    kit::Ligar(tmEtapa, &QTimer::timeout, this, &TAssistenteRendixWebForm::executarFatia);

    FormCreate();
}

TAssistenteRendixWebForm::~TAssistenteRendixWebForm()
{
    // A stage cut off here (the program ending) drops what it holds before the reader goes.
    if (FEtapa) {
        // Must be set before the extra call below, so that the stage runs it with the cancel
        // already visible. The call is guarded because an exception must not leave a destructor.
        ImportacaoCancelada = true;
        kit::Protegido([this] { FEtapa->ExecutarFatia(1); }, kit::TFalha::Registrar);
        FEtapa.reset();
    }
}

// Puts the wizard in its initial state: no stage finished, no file copied, start page shown, and
// the bottom button in mode 0, which simply closes.
void TAssistenteRendixWebForm::FormCreate()
{
    FFinalizouValidacao = FFinalizouCategorias = FFinalizouContas = FFinalizouCartaoDeCredito = false;
    FFinalizouContaCorrente = FFinalizouCaixa = FFinalizouCofrinho = FFinalizouConclusao = false;
    FOperacaoComErro = false;
    FCancelOperacao = false;
    FErroOperacao.clear();
    FArquivoBackup.clear();
    // This flag lives outside the dialog, so a cancel in an earlier run would still be set here
    // and would reach the new stages.
    ImportacaoCancelada = false;
    if (ImagensDm)
        ImagensDm->GetLogo_128(imgEdicao);
    // One reader serves the whole run: validar fills it from the file, the stages receive it by
    // reference, and it is released after the conclusion or before a restore.
    FImportacaoRendixWeb = std::make_unique<TRWImportacao>();
    lblImportante->setEnabled(false);
    lblAvisoApagar->setEnabled(false);
    FModoFechar = 0;
    pcPaginas->setCurrentWidget(tabInicio);
}

// Runs the wizard and then restarts the program if the dialog asked for it. The form sits in an
// inner block so that it is destroyed, with its stage and reader, before the restart; FReiniciar
// is copied out first for that reason.
void TAssistenteRendixWebForm::Importar()
{
    bool reiniciar = false;
    {
        TAssistenteRendixWebForm form(kit::DesktopGateway::MainForm());
        form.exec();
        reiniciar = form.FReiniciar;
    }
    // A program asked to end (a signal) ends; it does not start again.
    if (!reiniciar || Sinais::Recebido())
        return;
    // If the new start fails, the program still quits after telling the user. On the cancel and
    // error routes the database connection has already been closed by then.
    if (!ReiniciarPrograma()) {
        MostrarErro(QStringLiteral("Não foi possível iniciar o ") + TituloProduto
                    + QStringLiteral(" novamente. Por favor, inicie o programa outra vez."));
        QCoreApplication::quit();
    }
}

void TAssistenteRendixWebForm::btComoExportarClick() { TComoExpDadosRendixWebForm::Show(); }

// Only records the path and unlocks the import button; the contents are first read in validar.
// Closing the file dialog without a choice leaves an earlier choice in place.
void TAssistenteRendixWebForm::btRestaurarClick()
{
    const QString arquivo =
        kit::Gateway::GetOpenFileName(this, QStringLiteral("Escolher arquivo"), QString(),
                                      QStringLiteral("Arquivo Rendix Web (*.xml);;Todos os Arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    // The check also turns down a folder, and a path typed by hand that does not exist.
    if (!QFileInfo(arquivo).isFile()) {
        MostrarErro(QStringLiteral("O arquivo não foi encontrado: ") + QDir::toNativeSeparators(arquivo));
        return;
    }
    FArquivo = arquivo;
    lblArquivo->setText(QDir::toNativeSeparators(arquivo));
    lblArquivo->setVisible(true);
    btContinuar->setEnabled(true);
    lblImportante->setEnabled(true);
    lblAvisoApagar->setEnabled(true);
}

void TAssistenteRendixWebForm::btContinuarClick()
{
    if (FArquivo.isEmpty())
        return;
    // Only the answer 6 goes on; any other, including closing the question, leaves the start page
    // as it was.
    if (Confirmar(QStringLiteral("Tem certeza de que deseja importar os dados do Rendix Web?\r\n\r\nATENÇÃO: Todos os "
                                 "dados do Talvoro Finanças serão apagados."))
        != 6)
        return;
    pcPaginas->setCurrentWidget(tabImportacao);
    btnFechar->setText(QStringLiteral("Cancelar"));
    // From here the bottom button, now labelled as cancel, asks for confirmation instead of
    // closing at once.
    FModoFechar = 1;
    ExecutarEtapa(prwValidacao);
}

// Prepares a step and arms the timer, without doing any of its work. Returning to the event loop
// first lets the page show the new text, and it also keeps the chain of steps from nesting calls
// deeper and deeper.
void TAssistenteRendixWebForm::ExecutarEtapa(TPassoRendixWeb aPasso)
{
    FCurrentThread = aPasso;
    // An empty FEtapa is the sign for executarFatia to create the stage on the first tick.
    FEtapa.reset();
    // Busy until the stage knows how many items it holds.
    aiPasso[aPasso]->setRange(0, 0);
    aiPasso[aPasso]->setVisible(true);
    lblPasso[aPasso]->setText(Textos[aPasso].executando);
    tmEtapa->start();
}

// The timer's handler: runs a piece of the current step, then either arms the next tick or passes
// the outcome to fimDaEtapa, encerrarCancelamento or falhou. Exceptions are caught here, so a
// failing stage ends on the error page instead of escaping into Qt's event loop.
void TAssistenteRendixWebForm::executarFatia()
{
    // Looked at before any work, so a cancel confirmed between two ticks does not let another item
    // be imported as usual.
    if (FCancelOperacao) {
        encerrarCancelamento();
        return;
    }
    const TPassoRendixWeb passo = FCurrentThread;
    try {
        // Validation has no stage object and is not sliced: reading the file, copying the data and
        // preparing the import all happen within one tick.
        if (passo == prwValidacao) {
            validar();
            fimDaEtapa();
            return;
        }
        if (!ImportacaoData)
            throw EImportacao(QStringLiteral("O módulo de importação não está disponível."));
        // Created on the step's first tick and kept across the following ones, since it holds the
        // position reached.
        if (!FEtapa)
            FEtapa = ImportacaoData->EtapaRendixWeb(EtapaDe(passo), *FImportacaoRendixWeb);
        // Items run one by one until the stage is finished or the budget is spent. With FatiaMs at
        // 40 and items of 15 ms, the clock reads 15, 30 and 45, so three items run and the rest
        // wait for the next tick. The check comes after the call, so each slice advances by at
        // least one.
        QElapsedTimer relogio;
        relogio.start();
        bool resta = true;
        do
            resta = FEtapa->ExecutarFatia(1);
        while (resta && relogio.elapsed() < FatiaMs);
        // While the total is zero the bar keeps its busy look; with a known total it turns into a
        // real measure, for example 30 of 120.
        if (FEtapa->Total() > 0) {
            aiPasso[passo]->setRange(0, FEtapa->Total());
            aiPasso[passo]->setValue(FEtapa->Feitos());
        }
        if (resta) {
            tmEtapa->start();
            return;
        }
        // A stage that stopped because of a cancel also reports that nothing remains, so this has
        // to be asked before the step counts as finished, and before the object is released.
        const bool cancelada = FEtapa->Cancelada();
        FEtapa.reset();
        if (cancelada) {
            encerrarCancelamento();
            return;
        }
        // The conclusion is the last user of the reader. The stage, which was given a reference to
        // it, has already been released above.
        if (passo == prwConclusao)
            FImportacaoRendixWeb.reset();
        fimDaEtapa();
    } catch (const std::exception &e) {
        FEtapa.reset();
        falhou(fb::errorText(e));
    } catch (...) {
        FEtapa.reset();
        falhou(MsgErroSemTexto);
    }
}

// Reads the file, copies the current data, then prepares the import, in that order. An unreadable
// file thus fails before any copy is made, and PrepararImpRendixWeb is reached only when there is
// a copy to go back to. Each failure is thrown and ends in falhou.
void TAssistenteRendixWebForm::validar()
{
    FImportacaoRendixWeb->LerArquivo(FArquivo);
    // An empty path means that there is no copy to restore; RestaurarCopiaEReiniciar relies on
    // this.
    FArquivoBackup.clear();
    if (!Settings)
        throw EImportacao(MsgCopiaFalhou);
    // Declared here so that a TBackupDB created by backupDB outlives the call that uses it.
    std::unique_ptr<TBackupDB> proprio;
    QString copia;
    // The copy lives beside the data, readable by the owner only; it is kept afterwards.
    if (!backupDB(proprio).FazerCopiaDeSeguranca(Settings->DatabasePath(), Settings->DatabaseName(), copia))
        throw EImportacao(MsgCopiaFalhou);
    // Stored only after the copy succeeded, and before the import is prepared, so a failure from
    // this point on can be undone.
    FArquivoBackup = copia;
    if (!ImportacaoData)
        throw EImportacao(QStringLiteral("O módulo de importação não está disponível."));
    ImportacaoData->PrepararImpRendixWeb();
}

// Swaps the bar for the tick, marks the step and lets FinalizarImportacao choose what follows. The
// step is kept in a local because FCurrentThread is cleared before that.
void TAssistenteRendixWebForm::fimDaEtapa()
{
    const TPassoRendixWeb passo = FCurrentThread;
    aiPasso[passo]->setVisible(false);
    imgPasso[passo]->setVisible(true);
    lblPasso[passo]->setText(Textos[passo].final);
    finalizou(passo) = true;
    FCurrentThread = prwNenhum;
    FinalizarImportacao();
}

// Records the error and goes through FinalizarImportacao, which looks at the error flag before it
// searches for a next step; the remaining steps are therefore not started.
void TAssistenteRendixWebForm::falhou(const QString &aMensagem)
{
    FOperacaoComErro = true;
    // A failure never passes for success: an error without text still stops here.
    FErroOperacao = aMensagem.trimmed().isEmpty() ? MsgErroSemTexto : aMensagem;
    FCurrentThread = prwNenhum;
    FinalizarImportacao();
}

// Returns a reference, so the same function reads a step's flag in FinalizarImportacao and sets it
// in fimDaEtapa. The default branch is the conclusion's flag; callers pass real steps, not
// prwNenhum.
bool &TAssistenteRendixWebForm::finalizou(TPassoRendixWeb aPasso)
{
    switch (aPasso) {
    case prwValidacao: return FFinalizouValidacao;
    case prwCategorias: return FFinalizouCategorias;
    case prwContas: return FFinalizouContas;
    case prwCartaoDeCredito: return FFinalizouCartaoDeCredito;
    case prwContaCorrente: return FFinalizouContaCorrente;
    case prwCaixa: return FFinalizouCaixa;
    case prwCofrinho: return FFinalizouCofrinho;
    default: return FFinalizouConclusao;
    }
}

// Decides what comes after a step ends or fails: the error page, the next step or the success
// page.
void TAssistenteRendixWebForm::FinalizarImportacao()
{
    // A cancel in progress owns the ending: the timer leads to encerrarCancelamento, so no step
    // may be started and no page shown from here.
    if (FCancelOperacao)
        return;
    if (FOperacaoComErro) {
        pararIndicadores();
        lblErro->setText(FErroOperacao);
        pcPaginas->setCurrentWidget(tabErro);
        btnFechar->setText(QStringLiteral("Fechar"));
        btnFechar->setEnabled(true);
        // The button reads "Fechar", but mode 3 falls into the default branch of btnFecharClick,
        // which restores the copy before the program restarts.
        FModoFechar = 3;
        return;
    }
    // The first step without its flag is the next one. With validation and categories done, the
    // loop passes both, stops at prwContas and starts it. The order of the enum is thus the order
    // of the import.
    for (int i = prwValidacao; i <= prwConclusao; ++i) {
        const auto passo = TPassoRendixWeb(i);
        if (!finalizou(passo)) {
            ExecutarEtapa(passo);
            return;
        }
    }
    pcPaginas->setCurrentWidget(tabSucesso);
    btnFechar->setText(QStringLiteral("Concluir"));
    FModoFechar = 2;
}

// Ends the busy animation and hides the bars; the ticks of finished steps stay visible.
void TAssistenteRendixWebForm::pararIndicadores()
{
    for (QProgressBar *ai : aiPasso) {
        ai->setRange(0, 1);
        ai->setVisible(false);
    }
}

// Acts by FModoFechar: 0 closes before anything ran, 1 offers to cancel the running import, 2
// accepts a finished one, and 3 undoes a failed one. reject() comes here too, so Esc follows the
// same rules.
void TAssistenteRendixWebForm::btnFecharClick()
{
    switch (FModoFechar) {
    case 0:
        // Calls the base class explicitly: this class's own reject() calls btnFecharClick, and the
        // two would call each other without end.
        QDialog::reject();
        break;
    case 1: {
        if (FCancelOperacao)
            return;
        // Nothing more is written while the user decides.
        const bool andando = tmEtapa->isActive();
        tmEtapa->stop();
        if (Confirmar(QStringLiteral("Tem certeza que deseja cancelar a importação?\r\n\r\nOs dados anteriores serão "
                                     "restaurados."))
            != 6) {
            // Resumes only if a tick was pending when the question opened and the import is still
            // in the cancellable mode; otherwise a stray tick would run with no step to execute.
            if (andando && FModoFechar == 1)
                tmEtapa->start();
            return;
        }
        // Two flags for one cancel: FCancelOperacao steers this dialog, while ImportacaoCancelada
        // is the one shared outside it.
        FCancelOperacao = true;
        ImportacaoCancelada = true;
        btnFechar->setEnabled(false);
        pararIndicadores();
        // The line of the last step serves as the status line while the cancel is carried out.
        lblPasso[prwConclusao]->setText(QStringLiteral("Cancelando, aguarde..."));
        // The running stage stops at its next item, then the copy goes back.
        tmEtapa->start();
        break;
    }
    case 2:
        // Importar reads this after exec() returns; accept() alone would close the wizard without
        // a restart.
        FReiniciar = true;
        accept();
        break;
    default:
        RestaurarCopiaEReiniciar();
        break;
    }
}

// Qt calls this for Esc and for the window's close button. During a cancel it does nothing, so the
// dialog stays open until the copy has been handled.
void TAssistenteRendixWebForm::reject()
{
    if (FCancelOperacao)
        return;
    btnFecharClick();
}

void TAssistenteRendixWebForm::encerrarCancelamento()
{
    if (FEtapa) {
        // Lets the stage see the cancel and drop what it holds.
        try {
            // An error raised here is dropped on purpose: the stage is being abandoned and the
            // copy is about to replace its work.
            FEtapa->ExecutarFatia(1);
        } catch (const std::exception &) {
        }
        FEtapa.reset();
    }
    FCurrentThread = prwNenhum;
    RestaurarCopiaEReiniciar();
}

// Common end of a cancel and of a failure. The stage goes first, then the reader it refers to,
// then the connection, because the data file must be closed before the copy can take its place.
void TAssistenteRendixWebForm::RestaurarCopiaEReiniciar()
{
    tmEtapa->stop();
    FEtapa.reset();
    FImportacaoRendixWeb.reset();
    if (Connection) {
        try {
            Connection->Desconectar();
        } catch (const std::exception &) {
            // The put-back below refuses a file still open and says where the copy is.
        }
    }
    // With no copy made, as when the file could not be read, the restore is skipped and only the
    // restart remains.
    if (!FArquivoBackup.isEmpty()) {
        std::unique_ptr<TBackupDB> proprio;
        // Missing Settings count as a failed restore, so the user is still told where the copy is.
        const bool restaurou =
            Settings && backupDB(proprio).RestaurarCopiaDeSeguranca(Settings->DatabaseName(), FArquivoBackup);
        if (!restaurou)
            MostrarErro(MsgRestaurarFalhou + QDir::toNativeSeparators(FArquivoBackup));
    }
    // Set whether or not the restore worked: the connection has been closed, and the program does
    // not go on in this session.
    FReiniciar = true;
    accept();
}
