/*
 * Walks the user through clearing the data file on four stacked pages: options, confirmation,
 * waiting and done. The option handlers decide when the wizard may advance, proximo turns the
 * choice into the confirmation text, and executarAcao asks a last question before starting
 * tmApagar. When that timer fires, apagar calls apagarDados, which reads the same radio buttons
 * and boxes again, takes the safety copy, and then either empties tables in one transaction or
 * removes the whole file through criarNovoArquivo. FReiniciar, set once the user confirms, carries
 * the outcome back to Show, which restarts the program after the dialog is gone.
 */
#include "app/ui/TLimparBancoDadosForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/AppJanelas.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "contacts/TClienteData.h"
#include "data/DB.Backup.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/TrocaArquivoDados.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shown when everything is to go; a partial choice has its sentence put together in proximo
// instead.
const QString TextoApagarTudo = QStringLiteral("Está ação irá apagar Lançamentos, Programações, Contas eFavorecidos.");
const QString MsgCopiaFalhou =
    QStringLiteral("Não foi possível fazer a cópia de segurança do arquivo de dados. Nenhum dado foi apagado.");

// An indented note under a radio button.
QLabel *nota(const QString &aNome, const QString &aTexto, QWidget *parent)
{
    // The 22 pixel left margin matches the one around the row of check boxes, so notes and boxes
    // line up under their radio buttons.
    auto *l = NovoTexto(aNome, aTexto, parent);
    l->setContentsMargins(22, 0, 0, 6);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(96, 96, 96));
    l->setPalette(p);
    return l;
}

// Gives the emptied file one account to start with. It runs after the deletions are confirmed and
// needs both CategoriaAux and ContaData, throwing before it writes anything if either is absent.
void criarCarteira()
{
    if (!CategoriaAux || !ContaData)
        throw fb::Error(QStringLiteral("Os dados de contas não estão disponíveis."));
    // The type lookup matches letter case exactly and the seeded type is "Dinheiro": an
    // existing type of that name in any case is used rather than a second one made.
    const QVariant existente = ConsultarValor(
        QStringLiteral("select first 1 DESCRICAO from TIPOCONTA where upper(DESCRICAO) = upper(:pDescricao) order by ID"),
        {{QStringLiteral("pDescricao"), QStringLiteral("dinheiro")}});
    // With a row "Dinheiro" in TIPOCONTA the query returns exactly that spelling and
    // GetTipoContaID is asked for it; with no row, or a null description, it is asked for
    // "dinheiro".
    const QString descricao = existente.isValid() && !existente.isNull() ? existente.toString() : QStringLiteral("dinheiro");
    const int tipo = CategoriaAux->GetTipoContaID(descricao, 0);
    ContaData->AddFastConta(QStringLiteral("Carteira"), tipo, Money(), -1, -1, false);
}

// Counterpart of criarCarteira for contacts: puts the single entry "(Outros)" into the table that
// ApagarClientes has just emptied.
void criarOutros()
{
    if (!ClienteData)
        throw fb::Error(QStringLiteral("Os dados de favorecidos não estão disponíveis."));
    ClienteData->AddFastCliente(QStringLiteral("(Outros)"));
}

} // namespace

// In milliseconds. It is read in the constructor and again in executarAcao, so a value changed
// while the wizard is open still applies to the next start of the timer.
int TLimparBancoDadosForm::IntervaloApagarMs = 2000;

// Builds the pages and the button bar first and connects the signals last. NovaPaginaAssistente
// fills the page pointer and returns that page's layout, so the pointer can serve as parent right
// after the call, and l is reused from page to page.
TLimparBancoDadosForm::TLimparBancoDadosForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LimparBancoDadosForm"));
    setWindowTitle(QStringLiteral("Limpar banco de dados"));
    setMinimumSize(560, 400);

    pcPaginas = new QStackedWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));

    // Options.
    QVBoxLayout *l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabOpcoes"), &tabOpcoes);
    l->addWidget(NovoTexto(QStringLiteral("lblTituloOpcoes"), QStringLiteral("Assistente para limpar o banco de dados"),
                           tabOpcoes, 14, true));
    l->addWidget(NovoTexto(QStringLiteral("lblEscolha"), QStringLiteral("Escolha abaixo a ação que deseja executar"),
                           tabOpcoes));
    l->addSpacing(8);
    rbApagarTodos = new QRadioButton(QStringLiteral("Apagar todos os favorecidos, contas, lançamentos e programações"),
                                     tabOpcoes);
    rbApagarTodos->setObjectName(QStringLiteral("rbApagarTodos"));
    l->addWidget(rbApagarTodos);
    l->addWidget(nota(QStringLiteral("lblNotaApagarTodos"),
                      QStringLiteral("Essa opção manterá somente as categorias.\r\nTambém será criada uma conta padrão "
                                     "chamada Carteria."),
                      tabOpcoes));
    rbEscolher = new QRadioButton(QStringLiteral("Escolher o que apagar"), tabOpcoes);
    rbEscolher->setObjectName(QStringLiteral("rbEscolher"));
    l->addWidget(rbEscolher);
    auto *caixas = new QHBoxLayout;
    caixas->setContentsMargins(22, 0, 0, 6);
    // The boxes start disabled because no radio button is chosen yet; opcaoClicada and
    // caixaClicada enable them later.
    auto caixa = [&](const QString &aNome, const QString &aTexto) {
        auto *c = new QCheckBox(aTexto, tabOpcoes);
        c->setObjectName(aNome);
        c->setEnabled(false);
        caixas->addWidget(c);
        return c;
    };
    chkLancamentos = caixa(QStringLiteral("chkLancamentos"), QStringLiteral("Lançamentos"));
    chkProgramacao = caixa(QStringLiteral("chkProgramacao"), QStringLiteral("Programação"));
    chkContas = caixa(QStringLiteral("chkContas"), QStringLiteral("Contas"));
    chkFavorecidos = caixa(QStringLiteral("chkFavorecidos"), QStringLiteral("Favorecidos"));
    caixas->addStretch();
    l->addLayout(caixas);
    rbNovoArquivo = new QRadioButton(QStringLiteral("Criar um novo arquivo de dados"), tabOpcoes);
    rbNovoArquivo->setObjectName(QStringLiteral("rbNovoArquivo"));
    l->addWidget(rbNovoArquivo);
    l->addWidget(nota(QStringLiteral("lblNotaNovoArquivo"),
                      QStringLiteral("Todos os dados serão apagados e será criado um novo arquivo de dados como que se "
                                     "instalado pela primeira vez."),
                      tabOpcoes));
    l->addStretch();

    // Confirmation.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabConfirmacao"), &tabConfirmacao);
    lblAcao = NovoTexto(QStringLiteral("lblAcao"), QString(), tabConfirmacao, 11);
    lblApagar = NovoTexto(QStringLiteral("lblApagar"), QString(), tabConfirmacao, 11, true);
    btAcao = NovoBotaoDialogo(tabConfirmacao, QStringLiteral("Apagar dados"), QStringLiteral("btAcao"), 0);
    l->addWidget(lblAcao);
    l->addWidget(lblApagar);
    l->addSpacing(8);
    l->addWidget(btAcao, 0, Qt::AlignLeft);
    l->addStretch();
    auto *importante = NovoTexto(QStringLiteral("lblImportante"), QStringLiteral("IMPORTANTE!"), tabConfirmacao, 11, true);
    QPalette vermelho = importante->palette();
    vermelho.setColor(QPalette::WindowText, QColor(192, 0, 0));
    importante->setPalette(vermelho);
    l->addWidget(importante);
    l->addWidget(NovoTexto(QStringLiteral("lblAviso"),
                           QStringLiteral("Ao continuar os dados serão apagados e não poderão ser recuperados"),
                           tabConfirmacao));

    // Deleting.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabApagandoDados"), &tabApagandoDados);
    l->addStretch();
    l->addWidget(NovoTexto(QStringLiteral("lblAguarde"), QStringLiteral("Aguarde enquanto os dados são apagados"),
                           tabApagandoDados, 12),
                 0, Qt::AlignHCenter);
    pbAtividade = new QProgressBar(tabApagandoDados);
    pbAtividade->setObjectName(QStringLiteral("pbAtividade"));
    // Equal minimum and maximum make QProgressBar show a moving busy indicator instead of a
    // percentage; apagar ends the movement by setting a real range.
    pbAtividade->setRange(0, 0);
    pbAtividade->setTextVisible(false);
    l->addWidget(pbAtividade);
    l->addStretch();

    // Done.
    l = NovaPaginaAssistente(pcPaginas, QStringLiteral("tabDadosApagados"), &tabDadosApagados);
    l->addWidget(NovoTexto(QStringLiteral("lblDadosApagados"), QStringLiteral("Dados apagados"), tabDadosApagados, 14, true));
    l->addWidget(NovoTexto(QStringLiteral("lblSucesso"), QStringLiteral("Os dados foram apagados com sucesso."),
                           tabDadosApagados, 11));
    l->addWidget(NovoTexto(QStringLiteral("lblReiniciar"),
                           QStringLiteral("O Talvoro Finanças será finalizado e iniciado novamente"), tabDadosApagados));
    btReiniciar = NovoBotaoDialogo(tabDadosApagados, QStringLiteral("Reiniciar o Talvoro Finanças"),
                                   QStringLiteral("btReiniciar"), 0);
    l->addWidget(btReiniciar, 0, Qt::AlignLeft);
    l->addStretch();

    // Bottom bar.
    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    btVoltar = NovoBotaoDialogo(pnBottom, QStringLiteral("< Voltar"), QStringLiteral("btVoltar"), 0);
    btProximo = NovoBotaoDialogo(pnBottom, QStringLiteral("Próximo >"), QStringLiteral("btProximo"), 0, true);
    btCancelar = NovoBotaoDialogo(pnBottom, QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), 0);
    btCancelar->SetDefaultAction(daCancel);
    barra->addStretch();
    barra->addWidget(btVoltar);
    barra->addWidget(btProximo);
    barra->addWidget(btCancelar);
    btVoltar->setVisible(false);
    // Nothing is selected at first, so the user cannot advance until opcaoClicada finds a complete
    // choice.
    btProximo->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcPaginas, 1);
    layout->addWidget(pnBottom);

    tmApagar = new QTimer(this);
    tmApagar->setObjectName(QStringLiteral("tmApagar"));
    // One confirmation leads to one run of apagar; a repeating timer could start the deletion
    // again while an error message keeps the event loop running.
    tmApagar->setSingleShot(true);
    tmApagar->setInterval(IntervaloApagarMs);

    for (QRadioButton *rb : {rbApagarTodos, rbEscolher, rbNovoArquivo})
        kit::Ligar(rb, &QAbstractButton::clicked, this, &TLimparBancoDadosForm::opcaoClicada);
    // Just these two boxes decide what else may be ticked. Contas and Favorecidos have nothing
    // depending on them, so their state is simply read later. The clicked signal is not emitted by
    // setChecked, so clearing boxes inside caixaClicada does not call it again.
    for (QCheckBox *c : {chkLancamentos, chkProgramacao})
        kit::Ligar(c, &QAbstractButton::clicked, this, &TLimparBancoDadosForm::caixaClicada);
    kit::Ligar(btProximo, &QAbstractButton::clicked, this, &TLimparBancoDadosForm::proximo);
    kit::Ligar(btVoltar, &QAbstractButton::clicked, this, &TLimparBancoDadosForm::voltar);
    kit::Ligar(btAcao, &QAbstractButton::clicked, this, &TLimparBancoDadosForm::executarAcao);
    // Closing by reject or accept makes no difference to Show, which ignores the result of exec
    // and looks at FReiniciar.
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, [this] { reject(); });
    kit::Ligar(btReiniciar, &QAbstractButton::clicked, this, [this] { accept(); });
    kit::Ligar(tmApagar, &QTimer::timeout, this, &TLimparBancoDadosForm::apagar);

    pcPaginas->setCurrentWidget(tabOpcoes);
}

TLimparBancoDadosForm::~TLimparBancoDadosForm() = default;

// The flag is copied out before the inner block ends, because the form is destroyed there. The
// restart therefore begins with the dialog and its timer already gone.
void TLimparBancoDadosForm::Show()
{
    bool reiniciar = false;
    {
        TLimparBancoDadosForm form(kit::DesktopGateway::MainForm());
        form.exec();
        reiniciar = form.FReiniciar;
    }
    if (reiniciar)
        ReiniciarPrograma();
}

// Coming back to "Escolher o que apagar" goes through caixaClicada, which works out the enabled
// boxes again from the marks that were kept.
void TLimparBancoDadosForm::opcaoClicada()
{
    const bool escolher = rbEscolher->isChecked();
    chkLancamentos->setEnabled(escolher);
    // Under another option the boxes keep their marks but cannot be changed.
    if (escolher)
        caixaClicada();
    else
        for (QCheckBox *c : {chkProgramacao, chkContas, chkFavorecidos})
            c->setEnabled(false);
    // The other two options are complete by themselves; choosing parts needs at least Lançamentos
    // ticked.
    btProximo->setEnabled(!escolher || chkLancamentos->isChecked());
}

// Keeps the boxes in a chain: Programação requires Lançamentos, while Contas and Favorecidos
// require both. Marks that lose their condition are cleared, not just disabled. With all four
// ticked, unticking Lançamentos clears the other three and disables btProximo.
void TLimparBancoDadosForm::caixaClicada()
{
    chkProgramacao->setEnabled(chkLancamentos->isChecked());
    if (!chkProgramacao->isEnabled())
        chkProgramacao->setChecked(false);
    const bool ambos = chkLancamentos->isChecked() && chkProgramacao->isChecked();
    for (QCheckBox *c : {chkContas, chkFavorecidos}) {
        c->setEnabled(ambos);
        if (!ambos)
            c->setChecked(false);
    }
    btProximo->setEnabled(chkLancamentos->isChecked());
}

// Fills the confirmation page from the current choice. btProximo is disabled here because the
// operation goes on through btAcao, whose caption depends on the option.
void TLimparBancoDadosForm::proximo()
{
    pcPaginas->setCurrentWidget(tabConfirmacao);
    btVoltar->setVisible(true);
    btProximo->setEnabled(false);
    if (rbNovoArquivo->isChecked()) {
        btAcao->setText(QStringLiteral("Criar novo banco de dados"));
        lblAcao->setText(QStringLiteral("Clique em Criar novo banco de dados para concluir a operação."));
        lblApagar->setText(QStringLiteral("O banco de dados atual será apagado e um novo banco de dados zerado irá começar."));
        return;
    }
    btAcao->setText(QStringLiteral("Apagar dados"));
    lblAcao->setText(QStringLiteral("Clique em Apagar Dados para concluir a operação."));
    if (!rbEscolher->isChecked()) {
        lblApagar->setText(TextoApagarTudo);
        return;
    }
    // Each part brings its own leading comma, so the sentence is well formed with none or several.
    // Programação and Contas ticked give "Lançamentos, Programações, Contas."
    QString partes;
    if (chkProgramacao->isChecked())
        partes += QStringLiteral(", Programações");
    if (chkContas->isChecked())
        partes += QStringLiteral(", Contas");
    if (chkFavorecidos->isChecked())
        partes += QStringLiteral(", Favorecidos");
    lblApagar->setText(QStringLiteral("Está ação irá apagar Lançamentos") + partes + QLatin1Char('.'));
}

// btProximo can be enabled without checking the options again: the confirmation page is reached
// only through that button, and the options cannot be changed while another page is shown.
void TLimparBancoDadosForm::voltar()
{
    pcPaginas->setCurrentWidget(tabOpcoes);
    btVoltar->setVisible(false);
    btProximo->setEnabled(true);
}

// Any answer other than 6 leaves the wizard on the confirmation page with nothing changed, so the
// user can still go back or cancel.
void TLimparBancoDadosForm::executarAcao()
{
    if (Confirmar(QStringLiteral("Tem certeza que deseja apagar os dados?\r\n\r\nA menos que tenha um backup, as "
                                 "informações não poderão ser mais recuperadas."))
        != 6)
        return;
    // Set before the timer starts, so closing during the pause also restarts the program. In that
    // case the timer dies with the form and nothing is deleted.
    FReiniciar = true;
    btVoltar->setEnabled(false);
    pcPaginas->setCurrentWidget(tabApagandoDados);
    // Paints the waiting page at once; the pause that follows leaves the event loop free, whereas
    // the deletion itself runs in this same thread.
    repaint();
    tmApagar->setInterval(IntervaloApagarMs);
    tmApagar->start();
}

void TLimparBancoDadosForm::apagar()
{
    tmApagar->stop();
    const bool ok = apagarDados();
    // Whatever happened, the wizard now only closes (and the program restarts).
    btCancelar->setText(QStringLiteral("Fechar"));
    // A finite range stops the busy animation. After a failure the waiting page stays in view,
    // with "Fechar" as the way out.
    pbAtividade->setRange(0, 1);
    if (ok)
        pcPaginas->setCurrentWidget(tabDadosApagados);
}

// Runs in a fixed order: safety copy, deletion, then the default records. It reports its own
// errors, so apagar needs just the returned flag to choose the page.
bool TLimparBancoDadosForm::apagarDados()
{
    // The safety copy comes first and must succeed.
    bool copiou = false;
    try {
        QString copia;
        // Uses the shared backup object when there is one, otherwise a temporary one that proprio
        // owns until the end of this try block.
        TBackupDB *backup = BackupDB;
        std::unique_ptr<TBackupDB> proprio;
        if (!backup) {
            proprio = std::make_unique<TBackupDB>();
            backup = proprio.get();
        }
        // Missing Settings counts as a failed copy, just like an exception or a false result, and
        // no data is touched.
        copiou = Settings && backup->FazerCopiaDeSeguranca(Settings->DatabasePath(), Settings->DatabaseName(), copia);
    } catch (const std::exception &) {
        copiou = false;
    }
    if (!copiou) {
        MostrarErro(MsgCopiaFalhou);
        return false;
    }

    // The new-file option leaves here, after the copy but before any transaction is opened, since
    // it needs the connection closed.
    if (rbNovoArquivo->isChecked())
        return criarNovoArquivo();

    const bool todos = rbApagarTodos->isChecked();
    const bool contas = todos || chkContas->isChecked();
    const bool favorecidos = todos || chkFavorecidos->isChecked();
    try {
        // One unit: a failing statement leaves the file as it was.
        TransacaoUnica unidade;
        if (todos) {
            ApagarProgramacoes(true);
            ApagarLancamentos();
        } else {
            // Lançamentos are deleted without testing their box, because btProximo requires it.
            // With that box alone the calls are ApagarProgramacoes(false) and ApagarLancamentos();
            // Programação adds ApagarProgramacoes(true) at the end.
            ApagarProgramacoes(false);
            ApagarLancamentos();
            if (chkProgramacao->isChecked())
                ApagarProgramacoes(true);
        }
        if (contas)
            ApagarContas();
        if (favorecidos)
            ApagarClientes();
        unidade.Confirmar();
        // The default records are created only after Confirmar has returned, and only for the
        // tables that were emptied.
        if (contas)
            criarCarteira();
        if (favorecidos)
            criarOutros();
    } catch (const std::exception &e) {
        kit::MostrarFalha(e);
        return false;
    }
    return true;
}

// Removes the data file so that the next start makes a new one. An empty motivo means success, and
// a file that is already absent counts as success too.
bool TLimparBancoDadosForm::criarNovoArquivo()
{
    QString arquivo;
    if (Connection) {
        // The path is taken from the open database before disconnecting. The connection has to be
        // closed first, or the program's own use of the file could stand in the way of removing
        // it.
        arquivo = Connection->Database().path();
        Connection->Desconectar();
    } else if (Settings) {
        arquivo = Settings->DatabaseName();
    }
    QString motivo;
    // The first obstacle found supplies the reason: an empty or server name is refused before the
    // file is tested for use, and removal is tried last.
    if (arquivo.isEmpty() || TConnection::NomeDeServidor(arquivo))
        motivo = QStringLiteral("O arquivo de dados não está neste computador.");
    else if (ArquivoDadosOcupado(arquivo))
        motivo = QStringLiteral("O arquivo de dados está em uso por outro programa.");
    else if (QFile file(arquivo); file.exists() && !file.remove())
        motivo = file.errorString();
    if (motivo.isEmpty())
        return true;
    MostrarErro(QStringLiteral("Não foi possível apagar o arquivo de dados:\r\n%1\r\n\r\n%2").arg(arquivo, motivo));
    return false;
}
