/*
 * Runs the first-use wizard, a modal dialog of three stacked pages beside a help panel that stays
 * in view. It opens on the import page when last year's data file is found and on the welcome page
 * otherwise. An import ends on the result page, which offers either to open the program or to go
 * on to the welcome page with a new file. Continuar stores the user's name, sets PRIMEIRO_USO to 0
 * and closes the dialog. Settings, EmpresaData and ConfigData must exist before the wizard is
 * used.
 */
#include "app/ui/TGuiaConfigForm.h"

#include "app/App.Consts.h"
#include "app/App.InitMod.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/AppJanelas.h"
#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"
#include "base/znDialogs.h"
#include "contacts/TConfigCliForController.h"
#include "contacts/TEmpresaData.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "data/TransacaoUnica.h"
#include "data/TrocaArquivoDados.h"
#include "kit/DesktopGateway.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The leading space is needed because this is appended straight to NomeProdutoEdicao.
const QString Ano2017 = QStringLiteral(" 2017");

QString titulo() { return QStringLiteral("Bem vindo ao ") + TituloProduto; }

} // namespace

// Only the hour counts, so 12:59 is still "bom dia", 13:00 to 18:59 is "boa tarde", and 19:00 to
// 5:59 falls through to "boa noite". An invalid time has hour -1 and also ends there.
QString TGuiaConfigForm::Saudacao(const QTime &aHora)
{
    const int h = aHora.hour();
    if (h >= 6 && h <= 12)
        return QStringLiteral("bom dia");
    if (h >= 13 && h <= 18)
        return QStringLiteral("boa tarde");
    return QStringLiteral("boa noite");
}

TGuiaConfigForm::TGuiaConfigForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GuiaConfigForm"));
    // No system menu and no close box: the wizard ends through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(titulo());
    setFixedSize(999, 584);
    PintarFundo(this, Qt::white);

    pcPaginas = new QStackedWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    // Worked out once, so the three pages agree and the greeting stays as it was when the wizard
    // opened.
    const QString saudacao = QStringLiteral("Olá, %1.").arg(Saudacao(Relogio::Agora().time()));
    // Builds a page with the common header and hands its layout back through aLayout for the
    // caller to fill. The first two letters of the name are dropped to name the children:
    // "tsBemVindo" gives "imgLogoBemVindo" and "lblSaudacaoBemVindo".
    auto novaPagina = [this, &saudacao](const QString &aNome, QVBoxLayout *&aLayout) {
        auto *p = new QWidget(pcPaginas);
        p->setObjectName(aNome);
        aLayout = new QVBoxLayout(p);
        aLayout->setContentsMargins(32, 24, 32, 24);
        auto *logo = new QLabel(p);
        logo->setObjectName(QStringLiteral("imgLogo") + aNome.mid(2));
        if (ImagensDm)
            ImagensDm->GetLogo_64(logo);
        auto *l = NovoTexto(QStringLiteral("lblSaudacao") + aNome.mid(2), saudacao, p, 12);
        lblSaudacoes << l;
        auto *topo = new QHBoxLayout;
        topo->addWidget(logo);
        auto *textos = new QVBoxLayout;
        textos->addWidget(l);
        textos->addWidget(NovoTexto(QStringLiteral("lblBoasVindas") + aNome.mid(2), titulo(), p, 16, true));
        topo->addLayout(textos, 1);
        aLayout->addLayout(topo);
        pcPaginas->addWidget(p);
        return p;
    };

    // Welcome.
    QVBoxLayout *l = nullptr;
    // Each call points l at the new page's layout, so the widgets added below must come after the
    // call for their own page and before the next one.
    tsBemVindo = novaPagina(QStringLiteral("tsBemVindo"), l);
    l->addWidget(NovoTexto(QStringLiteral("lblDescricao"),
                           QStringLiteral("O %1 é uma ferramenta para Controle Financeiro e irá ajudá-lo a controlar e "
                                          "administrar com facilidade o seu dinheiro e/ou da sua família.")
                               .arg(NomeProdutoEdicao),
                           tsBemVindo));
    for (const QString &linha : {QStringLiteral("Acompanhe em tempo real como está a sua Saúde Financeira."),
                                 QStringLiteral("Programe, agende, e não esqueça mais as suas contas a pagar."),
                                 QStringLiteral("Tome decisões mais inteligentes com a Projeção de Saldo."),
                                 QStringLiteral("Controle seus Cartões de Crédito de forma simples e eficiente."),
                                 QStringLiteral("Crie Orçamentos, compare e avalie o andamento das suas receitas e "
                                                "despesas.")})
        l->addWidget(NovoTexto(QString(), QStringLiteral("• ") + linha, tsBemVindo));
    l->addStretch();
    l->addWidget(NovoTexto(QStringLiteral("lblInformeNome"), QStringLiteral("Por favor, antes de continuar, informe o seu nome:"),
                           tsBemVindo));
    edtNome = new QLineEdit(tsBemVindo);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(100);
    edtNome->setPlaceholderText(QStringLiteral("Seu Nome"));
    btContinuar = NovoBotaoDialogo(tsBemVindo, QStringLiteral("Continuar"), QStringLiteral("btContinuar"), 0, true);
    auto *nome = new QHBoxLayout;
    nome->addWidget(edtNome, 1);
    nome->addWidget(btContinuar);
    l->addLayout(nome);

    // Previous year.
    tsAnoAnterior = novaPagina(QStringLiteral("tsAnoAnterior"), l);
    l->addWidget(NovoTexto(QStringLiteral("lblEncontrado"),
                           QStringLiteral("Parece que você já é usuário do Talvoro Finanças, pois encontramos um arquivo de "
                                          "dados do %1. \n\nVocê quer importar os dados para o %2 ?")
                               .arg(NomeProdutoEdicao + Ano2017, TituloProduto),
                           tsAnoAnterior, 11));
    btImportar = NovoBotaoDialogo(tsAnoAnterior, QStringLiteral("Importar dados"), QStringLiteral("btImportar"), 0);
    l->addWidget(btImportar, 0, Qt::AlignLeft);
    l->addWidget(NovoTexto(QStringLiteral("lblPreservados"),
                           QStringLiteral("* Os dados do %1 serão preservados, caso queira utilizar o %2.")
                               .arg(NomeProdutoEdicao + Ano2017, NomeProdutoEdicao + Ano2017),
                           tsAnoAnterior));
    l->addStretch();
    l->addWidget(NovoTexto(QStringLiteral("lblNovoArquivo"),
                           QStringLiteral("Se preferir continue com um novo arquivo de dados para o %1.").arg(TituloProduto),
                           tsAnoAnterior));
    btNovoArquivo = NovoBotaoDialogo(tsAnoAnterior, QStringLiteral("Continuar e criar um novo arquivo de dados"),
                                     QStringLiteral("btNovoArquivo"), 0);
    l->addWidget(btNovoArquivo, 0, Qt::AlignLeft);

    // Result.
    tsResultado = novaPagina(QStringLiteral("tsResultado"), l);
    // Both labels start empty; ImportarDados fills them and chooses which buttons appear before it
    // shows this page.
    lblTituloResultado = NovoTexto(QStringLiteral("lblTituloResultado"), QString(), tsResultado, 14, true);
    lblTextoResultado = NovoTexto(QStringLiteral("lblTextoResultado"), QString(), tsResultado);
    l->addWidget(lblTituloResultado);
    l->addWidget(lblTextoResultado);
    btAbrir = NovoBotaoDialogo(tsResultado, QStringLiteral("Abrir o Talvoro Finanças"), QStringLiteral("btAbrir"), 0);
    l->addWidget(btAbrir, 0, Qt::AlignLeft);
    // The caption and its button share one container, so a single setVisible hides or shows them
    // together.
    pnTentarNovamente = new QWidget(tsResultado);
    pnTentarNovamente->setObjectName(QStringLiteral("pnTentarNovamente"));
    auto *tentar = new QVBoxLayout(pnTentarNovamente);
    tentar->setContentsMargins(0, 0, 0, 0);
    tentar->addWidget(NovoTexto(QStringLiteral("lblIniciarNovo"),
                                QStringLiteral("Iniciar o %1 com um novo arquvo de dados:").arg(TituloProduto),
                                pnTentarNovamente));
    btCriarNovo = NovoBotaoDialogo(pnTentarNovamente, QStringLiteral("Criar novo arquivo de dados"),
                                   QStringLiteral("btCriarNovo"), 0);
    tentar->addWidget(btCriarNovo, 0, Qt::AlignLeft);
    l->addWidget(pnTentarNovamente);
    l->addStretch();

    // Help panel.
    auto *ajuda = new QWidget(this);
    ajuda->setObjectName(QStringLiteral("pnAjuda"));
    ajuda->setFixedWidth(300);
    PintarFundo(ajuda, QColor(245, 245, 245));
    auto *la = new QVBoxLayout(ajuda);
    la->setContentsMargins(20, 24, 20, 16);
    la->addWidget(NovoTexto(QStringLiteral("lblPrecisaAjuda"), QStringLiteral("Precisa de ajuda?"), ajuda, 12, true));
    la->addWidget(NovoTexto(QString(), QStringLiteral("Consulte o manual do usuário e familiarize-se com o Talvoro Finanças."),
                            ajuda));
    btManual = NovoBotaoDialogo(ajuda, QStringLiteral("Manual do Usuário"), QStringLiteral("btManual"), 0);
    la->addWidget(btManual, 0, Qt::AlignLeft);
    auto *canais = NovoTexto(QStringLiteral("lblCanais"),
                             QStringLiteral("Se preferir, utilize um dos canais de atendimento do suporte técnico:"), ajuda);
    la->addWidget(canais);
    // Adds one support contact to the panel. A contact with no setting still gets its label, only
    // hidden, so the member pointers are valid either way. The text can be selected with the mouse
    // for copying.
    auto contato = [&](const QString &aNome, const QString &aChave) {
        const QString valor = SettingSuporte(aChave);
        auto *c = NovoTexto(aNome, valor, ajuda);
        c->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->setVisible(!valor.isEmpty());
        la->addWidget(c);
        return c;
    };
    lblTelefone1 = contato(QStringLiteral("lblTelefone1"), QStringLiteral("SuporteTelefone1"));
    lblTelefone2 = contato(QStringLiteral("lblTelefone2"), QStringLiteral("SuporteTelefone2"));
    lblChat = contato(QStringLiteral("lblChat"), QStringLiteral("SuporteChat"));
    lblEmail = contato(QStringLiteral("lblEmail"), QStringLiteral("SuporteEmail"));
    // The dialog is not on screen yet, so isVisible would be false for all four labels.
    // isVisibleTo asks whether a label would show once the panel does, which hides the
    // introduction only when there is no contact at all.
    canais->setVisible(lblTelefone1->isVisibleTo(ajuda) || lblTelefone2->isVisibleTo(ajuda)
                       || lblChat->isVisibleTo(ajuda) || lblEmail->isVisibleTo(ajuda));
    la->addStretch();
    const QString site = Settings->SiteFabricante();
    btSite = NovoBotaoDialogo(ajuda, NomeFabricante(), QStringLiteral("btSite"), 0);
    btSite->setFixedSize(160, 53);
    btSite->setVisible(!site.isEmpty());
    la->addWidget(btSite, 0, Qt::AlignHCenter);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcPaginas, 1);
    layout->addWidget(ajuda);

    kit::Ligar(btContinuar, &QAbstractButton::clicked, this, &TGuiaConfigForm::Continuar);
    kit::Ligar(edtNome, &QLineEdit::returnPressed, this, &TGuiaConfigForm::Continuar);
    kit::Ligar(btImportar, &QAbstractButton::clicked, this, &TGuiaConfigForm::ImportarDados);
    // This button and btCriarNovo only change the page: the user's name is still to be asked, and
    // Continuar does the writing.
    kit::Ligar(btNovoArquivo, &QAbstractButton::clicked, this, [this] { irPara(tsBemVindo); });
    kit::Ligar(btCriarNovo, &QAbstractButton::clicked, this, [this] { irPara(tsBemVindo); });
    kit::Ligar(btAbrir, &QAbstractButton::clicked, this, [this] { done(kit::mrOk); });
    kit::Ligar(btManual, &QAbstractButton::clicked, this, [] {
        const QString manual = GetAppPath() + ArquivoManual;
        // The installed manual comes first and the support page is the fallback; with neither
        // present, the click does nothing.
        if (QFileInfo(manual).isFile())
            kit::Gateway::OpenFile(manual);
        else if (const QString pagina = PaginaSuporte(); !pagina.isEmpty())
            kit::Gateway::OpenUrl(QUrl(pagina));
    });
    // The address is captured by value because the constructor's local is gone by the time the
    // button is clicked.
    kit::Ligar(btSite, &QAbstractButton::clicked, this, [site] { kit::Gateway::OpenUrl(QUrl(site)); });

    // Set last, once the pages exist. The name field gets its focus later, in showEvent, as the
    // window is not shown yet.
    pcPaginas->setCurrentWidget(ExisteBancoDadosAnoAnterior() ? tsAnoAnterior : tsBemVindo);
}

TGuiaConfigForm::~TGuiaConfigForm() = default;

int TGuiaConfigForm::IniciarConfig()
{
    // The form lives on the stack and is parented to the main form, so it is destroyed as soon as
    // its result has been returned.
    TGuiaConfigForm form(kit::DesktopGateway::MainForm());
    return form.exec();
}

void TGuiaConfigForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. Going on would centre the window again and take the focus from where the user left
    // it.
    if (event->spontaneous())
        return;
    CentralizarJanela(this, nullptr);
    if (pcPaginas->currentWidget() == tsBemVindo)
        edtNome->setFocus();
}

// Changes page while the dialog is open. Going through here rather than through pcPaginas directly
// is what puts the cursor in the name field on the welcome page.
void TGuiaConfigForm::irPara(QWidget *aPagina)
{
    pcPaginas->setCurrentWidget(aPagina);
    if (aPagina == tsBemVindo)
        edtNome->setFocus();
}

void TGuiaConfigForm::Continuar()
{
    // Paints at once, since the database work below keeps the event loop from doing it until the
    // end.
    repaint();
    try {
        // Declared inside the try, so it is already destroyed when the handler shows its message.
        CursorOcupado ocupado;
        TEmpresaData &empresa = *EmpresaData;
        TIBQuery &q = *empresa.qrEmpresa;
        empresa.AbrirEmpresa();
        try {
            EditarDataSet(q);
            const QString nome = edtNome->text();
            // Trimming serves only the test: an empty name or one of spaces becomes "(Seu Nome)",
            // while any other is stored just as typed, outer spaces included.
            q.fieldByName(QStringLiteral("NOME")).setAsString(nome.trimmed().isEmpty() ? QStringLiteral("(Seu Nome)")
                                                                                       : nome);
            q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).clear();
            q.fieldByName(QStringLiteral("CONTATO")).clear();
            q.post();
            GravarDataSet(q);
            q.close();
        } catch (...) {
            // The failure may come before or after the post. A row still being edited is cancelled
            // first, then cancelUpdates drops what was posted but not yet written. The rethrow
            // takes the error to the outer handler and skips the configuration step, so
            // PRIMEIRO_USO is set to 0 only after the name was saved.
            if (q.state() == dsEdit || q.state() == dsInsert)
                q.cancel();
            q.cancelUpdates();
            q.close();
            throw;
        }
        empresa.UpdateQRView();

        ConfigData->EditarConfigRegistro();
        ConfigData->qrConfig.fieldByName(QStringLiteral("PRIMEIRO_USO")).setAsInteger(0);
        // The edited row has to be posted before GravarConfig is called to save it.
        ConfigData->qrConfig.post();
        ConfigData->GravarConfig();
    } catch (const std::exception &e) {
        // Told, and the wizard ends all the same; a flag not written brings it back.
        kit::MostrarFalha(e);
    }
    done(kit::mrOk);
}

// Puts a copy of last year's data file in place of the current one and opens the connection again.
// The result tells only whether the copy was made; anErro receives the reason when it was not. The
// steps depend on their order: disconnect, set the current file aside, copy, reconnect, refresh.
bool TGuiaConfigForm::importar(QString &anErro)
{
    TConnection &conexao = ConexaoAtual();
    const QString atual = Settings->DatabaseName();
    const QString anterior = GetBancoDadosAnoAnterior();
    // The file must not be held open while it is renamed or replaced. The connection is opened
    // again further down whether or not the copy worked, so a failed import does not by itself
    // leave the program disconnected.
    conexao.Desconectar();

    bool copiou = false;
    QString reserva;
    if (QFileInfo::exists(atual)) {
        const QFileInfo info(atual);
        // The name is "bak_", fourteen digits of date and time, an underscore and the old file
        // name. Staying in the same folder keeps this a plain rename, and the time down to the
        // second keeps later imports from reusing the name.
        reserva = info.absoluteDir().filePath(QStringLiteral("bak_")
                                              + Relogio::Agora().toString(QStringLiteral("yyyyMMddHHmmss"))
                                              + QLatin1Char('_') + info.fileName());
        QFile arquivo(atual);
        // Set aside first: a file that cannot be moved is never overwritten by the copy.
        if (!arquivo.rename(reserva)) {
            anErro = arquivo.errorString();
            reserva.clear();
        } else {
            // After a good copy the file set aside is left in the folder as a backup. After a
            // failed one it is renamed back, so that the connection below can open the user's
            // earlier data.
            copiou = CopiarSubstituindo(anterior, atual, true, &anErro);
            if (!copiou)
                QFile::rename(reserva, atual);
        }
    } else {
        // There is no current file, so nothing has to be set aside or put back.
        copiou = CopiarSubstituindo(anterior, atual, true, &anErro);
    }

    // Opened again (the taken-over file brought to the current schema), and what the
    // modules show read from it.
    if (conexao.AbrirArquivoDados(AberturaArquivoDados())) {
        // Sets that were open still hold rows of the former file, so they are read again before
        // the modules' views. This happens only when the connection opened.
        ReabrirDataSetsAbertos();
        if (ConfigData) {
            ReabrirDataSet(ConfigData->qrViewConfig);
            // Unlike qrViewConfig, this view is read again only if it was already in use.
            if (ConfigData->qrViewConfigCom.active())
                ReabrirDataSet(ConfigData->qrViewConfigCom);
            if (ConfigCliForController && ConfigCliForController->ConfigCliFor())
                ConfigData->LoadConfigCliFor(ConfigCliForController->ConfigCliFor());
        }
        if (EmpresaData)
            EmpresaData->UpdateQRView();
    }
    return copiou;
}

void TGuiaConfigForm::ImportarDados()
{
    // Any answer but yes returns before the connection is touched, and the import page stays as it
    // was.
    if (Confirmar(QStringLiteral("Deseja continuar com a importação?\r\n\r\nO arquivo de dados do ") + NomeProdutoEdicao
                  + QStringLiteral(" 2017 será preservado. Os dados serão copiados para o ") + TituloProduto
                  + QStringLiteral("."))
        != kit::mrYes)
        return;
    CursorOcupado ocupado;
    QString erro;
    const bool copiou = importar(erro);
    // Exactly one of the two is shown: the button that opens the program after a copy, or the way
    // to a new file after a failure.
    btAbrir->setVisible(copiou);
    pnTentarNovamente->setVisible(!copiou);
    if (copiou) {
        lblTituloResultado->setText(QStringLiteral("Dados importados com sucesso"));
        lblTextoResultado->setText(QStringLiteral("O arquivo de dados foi importado com sucesso."));
    } else {
        lblTituloResultado->setText(QStringLiteral("Não foi possível importar os dados"));
        lblTextoResultado->setText(QStringLiteral("Ocorreu o seguinte erro ao realizar a importação: \n\n") + erro);
    }
    irPara(tsResultado);
}
