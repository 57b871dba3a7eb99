/*
 * Makes a manual backup, lists the automatic ones and restores a chosen file through a wizard of
 * stacked pages. Show builds the form, has Abrir load its data and runs it modally; MostrarPagina
 * then moves between the pages. A restore closes the database connection and works in a
 * TRestaurarBackup started in the background, which reports to RestauracaoFinalizada. FRestaurando
 * blocks closing meanwhile, and FPrecisaReiniciar records that the program has to start again
 * afterwards. With FProgramaBackup set, the form belongs to the separate backup program, so it
 * first reserves the data file in FTrava and asks for the access password.
 */
#include "app/ui/TBackupForm.h"

#include "app/App.Consts.h"
#include "app/App.Sinais.h"
#include "app/ChaveAcessoArquivo.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/AppJanelas.h"
#include "app/ui/TBackupConfigForm.h"
#include "app/ui/TErroBackupAutoForm.h"
#include "app/ui/TLoginSenhaForm.h"
#include "app/znEncryption.h"
#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/SingleInstance.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"
#include "data/Backup.Utils.h"
#include "data/DB.Backup.h"
#include "data/TConnection.h"
#include "data/TRestaurarBackup.h"
#include "data/kxBackup.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

const QString TBackupForm::PerguntaRestaurar =
    QStringLiteral("Tem certeza que deseja restaurar o arquivo de backup informado?\r\n\r\nSeus dados atuais serão apagados!");
const QString TBackupForm::MsgArquivoAberto =
    QStringLiteral("O arquivo de dados está aberto no Talvoro Finanças. Feche o programa e tente novamente.");
const QString TBackupForm::MsgNaoIniciouPrincipal = QStringLiteral("Não foi possível iniciar o Talvoro Finanças.");

namespace {

// The texts keep the "\r\n" breaks they are written with; a label shows them as line breaks.
QString quebras(QString aTexto) { return aTexto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Creates a label after converting its line breaks, so the literals passed in can keep their
// "\r\n".
QLabel *texto(const QString &aNome, const QString &aTexto, QWidget *parent, int aTamanho = 0, bool aNegrito = false)
{
    return NovoTexto(aNome, quebras(aTexto), parent, aTamanho, aNegrito);
}

// Changes the text colour on a copy of the label's own palette, leaving its other colours alone.
void pintarTexto(QLabel *aLabel, const QColor &aCor)
{
    QPalette p = aLabel->palette();
    p.setColor(QPalette::WindowText, aCor);
    aLabel->setPalette(p);
}

} // namespace

// Builds the pages and connects the buttons but loads no data: the paths, the backup list and the
// error notice are filled in by Abrir, which must run before the window is shown.
TBackupForm::TBackupForm(QWidget *parent, bool aProgramaBackup) : QDialog(parent), FProgramaBackup(aProgramaBackup)
{
    setObjectName(QStringLiteral("BackupForm"));
    setWindowTitle(QStringLiteral("Backup ") + TituloProduto);
    setMinimumSize(600, 440);

    // One record per automatic backup, in the same order as the cards of lvBackupAuto. The record
    // in position is the one that btRestaurarClick restores.
    memBackupAuto.setObjectName(QStringLiteral("memBackupAuto"));
    memBackupAuto.addField(QStringLiteral("Arquivo"), ftString, 255);
    memBackupAuto.addField(QStringLiteral("Hora"), ftTime);
    memBackupAuto.addField(QStringLiteral("Data"), ftDate);
    memBackupAuto.addField(QStringLiteral("DataHora"), ftDateTime);
    memBackupAuto.open();

    pcBackup = new QStackedWidget(this);
    pcBackup->setObjectName(QStringLiteral("pcBackup"));

    // Settings and manual backup.
    QVBoxLayout *l = NovaPaginaAssistente(pcBackup, QStringLiteral("tabConfig"), &tabConfig);
    lblTitulo = texto(QStringLiteral("lblTitulo"), QStringLiteral("Backup ") + TituloProduto, tabConfig, 14, true);
    l->addWidget(lblTitulo);
    l->addWidget(texto(QStringLiteral("lblDescricao"),
                       QStringLiteral("Faça backup dos seus dados nesse computador manualmente ou restaure um backup "
                                      "armazenado neste computador"),
                       tabConfig));
    auto *botoes = new QHBoxLayout;
    btFazerBackp = NovoBotaoDialogo(tabConfig, QStringLiteral("Fazer Backup Agora..."), QStringLiteral("btFazerBackp"), 0);
    btRestaurarBackup = NovoBotaoDialogo(tabConfig, QStringLiteral("Restaurar Backup"), QStringLiteral("btRestaurarBackup"), 0);
    botoes->addWidget(btFazerBackp);
    botoes->addWidget(btRestaurarBackup);
    botoes->addStretch();
    l->addLayout(botoes);
    lblUltimoBackup = texto(QStringLiteral("lblUltimoBackup"), QString(), tabConfig);
    l->addWidget(lblUltimoBackup);
    auto *erro = new QHBoxLayout;
    lblErroBackup = texto(QStringLiteral("lblErroBackup"), QStringLiteral("Erro na última tentativa de backup"), tabConfig);
    pintarTexto(lblErroBackup, QColor(192, 0, 0));
    btDetalhesErro = NovoBotaoDialogo(tabConfig, QStringLiteral("Ver detalhes do erro"), QStringLiteral("btDetalhesErro"), 0);
    btDetalhesErro->setToolTip(QStringLiteral("Ver detalhes do erro"));
    erro->addWidget(lblErroBackup);
    erro->addWidget(btDetalhesErro);
    erro->addStretch();
    l->addLayout(erro);
    l->addSpacing(8);
    auto *lblLocal = texto(QStringLiteral("lblLocalArquivo"), QStringLiteral("Localização atual do arquivo de dados"), tabConfig);
    edtLocalArquivo = new QLineEdit(tabConfig);
    edtLocalArquivo->setObjectName(QStringLiteral("edtLocalArquivo"));
    edtLocalArquivo->setReadOnly(true);
    lblLocal->setBuddy(edtLocalArquivo);
    l->addWidget(lblLocal);
    l->addWidget(edtLocalArquivo);
    l->addSpacing(8);
    l->addWidget(texto(QStringLiteral("lblBackupAuto"), QStringLiteral("Backup Automático"), tabConfig, 11, true));
    l->addWidget(texto(QStringLiteral("lblConfigureAuto"),
                       QStringLiteral("Configure o local onde serão salvo os arquivos de backup automático."), tabConfig));
    btConfigurar = NovoBotaoDialogo(tabConfig, QStringLiteral("Configurar..."), QStringLiteral("btConfigurar"), 0);
    l->addWidget(btConfigurar, 0, Qt::AlignLeft);
    l->addStretch();

    // Choosing the backup.
    l = NovaPaginaAssistente(pcBackup, QStringLiteral("tabRestaurarBackup"), &tabRestaurarBackup);
    l->addWidget(texto(QStringLiteral("lblTituloRestaurar"), QStringLiteral("Restaurar Arquivo de backup"),
                       tabRestaurarBackup, 14, true));
    rbArquivo = new QRadioButton(QStringLiteral("Informe o arquivo de backup para restaurar"), tabRestaurarBackup);
    rbArquivo->setObjectName(QStringLiteral("rbArquivo"));
    // A file picked by hand is the starting choice. The two radio buttons share a parent, so Qt
    // unchecks one when the other is checked.
    rbArquivo->setChecked(true);
    l->addWidget(rbArquivo);
    auto *arquivo = new QHBoxLayout;
    arquivo->setContentsMargins(22, 0, 0, 0);
    btEscolherArquivo = NovoBotaoDialogo(tabRestaurarBackup, QStringLiteral("Escolher Arquivo..."),
                                         QStringLiteral("btEscolherArquivo"), 0);
    arquivo->addWidget(btEscolherArquivo);
    arquivo->addStretch();
    l->addLayout(arquivo);
    lblArquivo = texto(QStringLiteral("lblArquivo"), QString(), tabRestaurarBackup);
    lblArquivo->setContentsMargins(22, 0, 0, 6);
    l->addWidget(lblArquivo);
    rbBackupAuto = new QRadioButton(QStringLiteral("Selecionar um backup automático na lista abaixo"), tabRestaurarBackup);
    rbBackupAuto->setObjectName(QStringLiteral("rbBackupAuto"));
    l->addWidget(rbBackupAuto);
    lvBackupAuto = new QListWidget(tabRestaurarBackup);
    lvBackupAuto->setObjectName(QStringLiteral("lvBackupAuto"));
    lvBackupAuto->setViewMode(QListView::IconMode);
    lvBackupAuto->setFlow(QListView::LeftToRight);
    lvBackupAuto->setWrapping(true);
    lvBackupAuto->setResizeMode(QListView::Adjust);
    lvBackupAuto->setMovement(QListView::Static);
    lvBackupAuto->setGridSize(QSize(120, 84));
    lvBackupAuto->setIconSize(QSize(32, 32));
    lvBackupAuto->setSelectionMode(QAbstractItemView::SingleSelection);
    l->addWidget(lvBackupAuto, 1);

    // Confirming.
    l = NovaPaginaAssistente(pcBackup, QStringLiteral("tabConfirmarRestauracao"), &tabConfirmarRestauracao);
    l->addWidget(texto(QStringLiteral("lblTituloConfirmar"), QStringLiteral("Restaurar Arquivo de backup"),
                       tabConfirmarRestauracao, 14, true));
    l->addWidget(texto(QStringLiteral("lblClique"), QStringLiteral("Clique em Restaurar Backup para prosseguir com a restauração"),
                       tabConfirmarRestauracao, 11));
    btRestaurar = NovoBotaoDialogo(tabConfirmarRestauracao, QStringLiteral("Restaurar Backup"), QStringLiteral("btRestaurar"), 0);
    l->addWidget(btRestaurar, 0, Qt::AlignLeft);
    l->addStretch();
    auto *aviso = texto(QStringLiteral("lblAvisoApagar"),
                        QStringLiteral("Ao restaurar, todos os dados atuais do seu Talvoro Finanças serão apagados."),
                        tabConfirmarRestauracao, 10, true);
    pintarTexto(aviso, QColor(192, 0, 0));
    l->addWidget(aviso);

    // Restoring.
    l = NovaPaginaAssistente(pcBackup, QStringLiteral("tabProgressoRestBackup"), &tabProgressoRestBackup);
    l->addWidget(texto(QStringLiteral("lblTituloProgresso"), QStringLiteral("Restaurando Backup"), tabProgressoRestBackup, 14, true));
    l->addStretch();
    l->addWidget(texto(QStringLiteral("lblAguarde"), QStringLiteral("Aguarde enquanto o backup é restaurando..."),
                       tabProgressoRestBackup, 11),
                 0, Qt::AlignHCenter);
    aiProgresso = new QProgressBar(tabProgressoRestBackup);
    aiProgresso->setObjectName(QStringLiteral("aiProgresso"));
    // Equal limits turn the bar into a busy indicator, as the restore reports no percentage to
    // this window.
    aiProgresso->setRange(0, 0);
    aiProgresso->setTextVisible(false);
    l->addWidget(aiProgresso);
    l->addWidget(texto(QStringLiteral("lblPodeDemorar"), QStringLiteral("Por favor aguarde, a restauração pode levar algum tempo."),
                       tabProgressoRestBackup),
                 0, Qt::AlignHCenter);
    l->addStretch();

    // Done.
    l = NovaPaginaAssistente(pcBackup, QStringLiteral("tabArquivoRest"), &tabArquivoRest);
    l->addWidget(texto(QStringLiteral("lblTituloRestaurado"), QStringLiteral("Arquivo restaurado"), tabArquivoRest, 14, true));
    lblSucesso = texto(QStringLiteral("lblSucesso"),
                       QStringLiteral("O arquivo de backup foi restaurado com sucesso. \r\n\r\n\r\nClique em Fechar para continuar."),
                       tabArquivoRest, 11);
    l->addWidget(lblSucesso);
    l->addStretch();
    l->addWidget(texto(QStringLiteral("lblReiniciar"), QStringLiteral("O Talvoro Finanças será finalizado e iniciado novamente"),
                       tabArquivoRest));

    // Failed.
    l = NovaPaginaAssistente(pcBackup, QStringLiteral("tabErroRestauracao"), &tabErroRestauracao);
    l->addWidget(texto(QStringLiteral("lblTituloErro"), QStringLiteral("Erro ao restaurar arquivo"), tabErroRestauracao, 14, true));
    l->addWidget(texto(QStringLiteral("lblOcorreuErro"), QStringLiteral("Ocorreu o seguinte erro ao restaurar arquivo:"),
                       tabErroRestauracao, 11));
    lblErro = texto(QStringLiteral("lblErro"), QString(), tabErroRestauracao);
    // Lets the user select and copy the error text, for instance to send it to support.
    lblErro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pintarTexto(lblErro, QColor(192, 0, 0));
    l->addWidget(lblErro);
    l->addStretch();
    l->addWidget(texto(QStringLiteral("lblTenteNovamente"),
                       QStringLiteral("Por favor tente novamente, caso o erro persista entre em contato com o suporte técnico."),
                       tabErroRestauracao));

    // Bottom bar: "< Voltar" sits beside "Próximo >", or beside "Fechar" when that is hidden.
    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    barra->setSpacing(6);
    btVoltar = NovoBotaoDialogo(pnBottom, QStringLiteral("< Voltar"), QStringLiteral("btVoltar"), 0);
    btProximo = NovoBotaoDialogo(pnBottom, QStringLiteral("Próximo >"), QStringLiteral("btProximo"), 0);
    btFechar = NovoBotaoDialogo(pnBottom, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 0);
    btFechar->SetDefaultAction(daCancel);
    barra->addStretch();
    barra->addWidget(btVoltar);
    barra->addWidget(btProximo);
    barra->addWidget(btFechar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcBackup, 1);
    layout->addWidget(pnBottom);

    kit::Ligar(btFazerBackp, &QAbstractButton::clicked, this, &TBackupForm::btFazerBackpClick);
    kit::Ligar(btRestaurarBackup, &QAbstractButton::clicked, this, &TBackupForm::btRestaurarBackupClick);
    kit::Ligar(btConfigurar, &QAbstractButton::clicked, this, [this] { TBackupConfigForm::Show(this); });
    kit::Ligar(btDetalhesErro, &QAbstractButton::clicked, this, [this] { TErroBackupAutoForm::Show(this); });
    kit::Ligar(btEscolherArquivo, &QAbstractButton::clicked, this, &TBackupForm::btEscolherArquivoClick);
    // clicked is sent for user clicks but not for setChecked(), so code that changes the choice
    // itself has to call rbClick afterwards.
    kit::Ligar(rbArquivo, &QAbstractButton::clicked, this, &TBackupForm::rbClick);
    kit::Ligar(rbBackupAuto, &QAbstractButton::clicked, this, &TBackupForm::rbClick);
    // Moves the record position along with the chosen card. Row 2 selects the third record, which
    // holds only because Abrir fills both in step. The range test ignores the -1 sent when no row
    // is current, as after the list is cleared.
    kit::Ligar(lvBackupAuto, &QListWidget::currentRowChanged, this, [this](int aLinha) {
        if (aLinha >= 0 && aLinha < memBackupAuto.recordCount())
            memBackupAuto.moveTo(aLinha);
    });
    kit::Ligar(btProximo, &QAbstractButton::clicked, this, &TBackupForm::btProximoClick);
    kit::Ligar(btVoltar, &QAbstractButton::clicked, this, &TBackupForm::btVoltarClick);
    kit::Ligar(btRestaurar, &QAbstractButton::clicked, this, &TBackupForm::btRestaurarClick);
    kit::Ligar(btFechar, &QAbstractButton::clicked, this, &TBackupForm::btFecharClick);

    MostrarPagina(tabConfig);
}

TBackupForm::~TBackupForm()
{
    // The restore must not be cut off halfway when the window goes (the program ending).
    if (FRestauracao && FRestauracao->isRunning())
        FRestauracao->wait();
}

// Path of the program to start after a restore: the main program in the backup program's own
// folder, or else the running executable itself.
QString TBackupForm::GetExecutavel() const
{
    if (FProgramaBackup)
        return GetAppPath() + QStringLiteral("talvoro");
    return QCoreApplication::applicationFilePath();
}

// Entry point for both programs. It returns only after the window has closed and, if a restore was
// attempted, after the restart has been requested.
void TBackupForm::Show(QWidget *MainForm, TConnection *Database)
{
    // Copied out of the form before the block ends. The form is then destroyed, including its wait
    // for a running restore, before any restart begins.
    bool reiniciar = false;
    {
        TBackupForm form(MainForm ? MainForm : kit::DesktopGateway::MainForm());
        // Keeps the caller's own pointer, without the fallback used for the parent. When it is
        // null, the restore has no window to hide or show again.
        form.FMainForm = MainForm;
        form.FDatabase = Database;
        form.Abrir();
        form.exec();
        reiniciar = form.FPrecisaReiniciar;
    }
    // A program asked to end (a signal) ends; it does not start again.
    if (!reiniciar || Sinais::Recebido())
        return;
    // The data file was replaced (or the attempt left the connection closed): only a new
    // start goes on from here.
    if (!ReiniciarPrograma()) {
        MostrarErro(QStringLiteral("Não foi possível iniciar o ") + TituloProduto
                    + QStringLiteral(" novamente. Por favor, inicie o programa outra vez."));
        // Carrying on isn't possible with the connection closed or the data replaced, so the
        // program ends after the message.
        QCoreApplication::quit();
    }
}

// Brings the window to its starting state: error notice, data file path, list of automatic backups
// and date of the last one. It ends on the first page.
void TBackupForm::Abrir()
{
    VerificarUltimoErro();
    FPrecisaReiniciar = false;
    setWindowTitle(QStringLiteral("Backup ") + TituloProduto);
    lblTitulo->setText(QStringLiteral("Backup ") + TituloProduto);
    edtLocalArquivo->setText(Settings ? QDir::toNativeSeparators(Settings->DatabaseName()) : QString());

    // The table and the cards are restarted together and then filled one for one, because a row
    // number is used directly as a record number.
    memBackupAuto.close();
    memBackupAuto.open();
    lvBackupAuto->clear();
    // BackupAutoPath makes a missing folder.
    const QString pasta = Settings ? Settings->BackupAutoPath() : QString();
    // With no folder configured, or without Settings, the list stays empty and the restore page
    // offers only the choice of a file.
    if (!pasta.trimmed().isEmpty()) {
        const QIcon icone = style()->standardIcon(QStyle::SP_DriveHDIcon);
        for (const TBackupRecord &r : ListarBackupsAutomaticos(pasta)) {
            memBackupAuto.append();
            memBackupAuto.fieldByName(QStringLiteral("Arquivo")).setAsString(r.NomeBackup);
            memBackupAuto.fieldByName(QStringLiteral("Data")).setAsDate(r.DataBackup.date());
            memBackupAuto.fieldByName(QStringLiteral("Hora")).setAsTime(r.DataBackup.time());
            memBackupAuto.fieldByName(QStringLiteral("DataHora")).setAsDateTime(r.DataBackup);
            memBackupAuto.post();
            // Giving the list as parent also adds the card to it. The text has the date above the
            // time, such as 14:05:00; the full path is in the tooltip.
            auto *item = new QListWidgetItem(icone,
                                             r.DataBackup.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\n')
                                                 + r.DataBackup.toString(QStringLiteral("HH:mm:ss")),
                                             lvBackupAuto);
            item->setToolTip(QDir::toNativeSeparators(r.NomeBackup));
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    memBackupAuto.first();
    // The date comes from the first record, so the label depends on ListarBackupsAutomaticos
    // putting the newest backup first. With no records the date is invalid and the label is
    // hidden.
    const QDateTime ultimo = memBackupAuto.isEmpty() ? QDateTime()
                                                     : memBackupAuto.fieldByName(QStringLiteral("DataHora")).asDateTime();
    lblUltimoBackup->setVisible(ultimo.isValid());
    if (ultimo.isValid())
        lblUltimoBackup->setText(QStringLiteral("Último backup ") + ultimo.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    MostrarPagina(tabConfig);
}

// A failed automatic backup is recognised by the presence of its error file. The check runs when
// Abrir does, so the notice doesn't change while the window stays open.
void TBackupForm::VerificarUltimoErro()
{
    const bool existe = Settings && QFileInfo::exists(ArquivoErroBackupAuto(Settings->BackupAutoPath()));
    lblErroBackup->setVisible(existe);
    btDetalhesErro->setVisible(existe);
}

// Single place that switches pages, so the bottom buttons always match the page shown. Set
// FRestaurando before calling it, because the state of btFechar is taken from that flag.
void TBackupForm::MostrarPagina(QWidget *aPagina)
{
    pcBackup->setCurrentWidget(aPagina);
    btProximo->setVisible(aPagina == tabRestaurarBackup);
    // The progress and success pages offer no way back: one is still working and after the other
    // the data has already been replaced.
    btVoltar->setVisible(aPagina == tabRestaurarBackup || aPagina == tabConfirmarRestauracao
                         || aPagina == tabErroRestauracao);
    btFechar->setEnabled(!FRestaurando);
}

void TBackupForm::btFazerBackpClick()
{
    if (!Settings)
        return;
    // Uses the shared backup object when there is one. Otherwise a temporary one is made, and
    // proprio frees it on every way out.
    TBackupDB *backup = BackupDB;
    std::unique_ptr<TBackupDB> proprio;
    if (!backup) {
        proprio = std::make_unique<TBackupDB>();
        backup = proprio.get();
    }
    if (FProgramaBackup) {
        // The engine cannot read a file another process holds, and a copy of a file being
        // written can be torn.
        if (!ReservarArquivoDados()) {
            MostrarErro(MsgArquivoAberto);
            return;
        }
        // The password comes after the reservation, and a refusal gives the reservation up, so the
        // data file isn't kept locked while this window just stays open.
        if (!ConferirSenhaAcesso()) {
            FTrava.reset();
            return;
        }
    }
    // A failure is shown by the backup routine and leaves the window where it was.
    backup->FazerBackup(Settings->DatabaseName());
    FTrava.reset();
}

// Takes the lock and then checks whether the data file is in use. Only when both tests pass does
// the lock move to FTrava; on failure the local object is destroyed on return. A caller that gets
// true must reset FTrava when its work is over.
bool TBackupForm::ReservarArquivoDados()
{
    auto trava = std::make_unique<SingleInstance>();
    if (!trava->TryLock(0) || SingleInstance::DataFileInUse(Settings ? Settings->DatabaseName() : QString()))
        return false;
    FTrava = std::move(trava);
    return true;
}

// Compares the MD5Hex of the typed password with the key read from the data file. An empty key
// lets the user go on without opening the password dialog.
bool TBackupForm::ConferirSenhaAcesso()
{
    const QString chave = LerChaveAcessoArquivo(Settings ? Settings->DatabaseName() : QString());
    if (chave.isEmpty())
        return true;
    return TLoginSenhaForm::VerSenha([chave](const QString &aSenha) { return MD5Hex(aSenha) == chave; });
}

void TBackupForm::btFecharClick()
{
    // In the main program closing is enough, because Show reads FPrecisaReiniciar after exec() and
    // does the restart. The backup program has to quit and start the main one itself, as below.
    if (!FProgramaBackup) {
        accept();
        return;
    }
    if (FRestaurando)
        return;
    const bool iniciar = FPrecisaReiniciar;
    accept();
    // quit() only asks the event loop to end, so the lines after it still run and can start the
    // main program.
    QCoreApplication::quit();
    if (!iniciar)
        return;
    // The main program takes the lock as soon as it starts.
    FTrava.reset();
    if (!kit::Gateway::StartProgram(GetExecutavel(), {}, GetAppPath()))
        MostrarErro(MsgNaoIniciouPrincipal);
}

void TBackupForm::btRestaurarBackupClick()
{
    CursorOcupado cursor;
    lvBackupAuto->clearSelection();
    MostrarPagina(tabRestaurarBackup);
    // With no automatic backups the list option is disabled and the file option forced, so the
    // user can't be left on a choice that offers nothing.
    const bool temAutomaticos = !memBackupAuto.isEmpty();
    rbBackupAuto->setEnabled(temAutomaticos);
    if (!temAutomaticos)
        rbArquivo->setChecked(true);
    // Called directly because setChecked() doesn't trigger it.
    rbClick();
}

// Enables just the control that belongs to the chosen option, the file button or the list of
// cards.
void TBackupForm::rbClick()
{
    const bool lista = !rbArquivo->isChecked() && rbBackupAuto->isEnabled();
    lvBackupAuto->setEnabled(lista);
    btEscolherArquivo->setEnabled(rbArquivo->isChecked());
    if (lista) {
        // The card that will be restored is the one shown as chosen.
        if (lvBackupAuto->currentRow() < 0 && !memBackupAuto.isEmpty())
            lvBackupAuto->setCurrentRow(qMax(0, memBackupAuto.currentRow()));
        lvBackupAuto->setFocus();
    }
}

// Only remembers the name. The file isn't opened or checked here, so an unsuitable one shows up
// when the restore runs. Cancelling keeps the earlier choice.
void TBackupForm::btEscolherArquivoClick()
{
    const QString arquivo = kit::Gateway::GetOpenFileName(this, QStringLiteral("Escolher arquivo de backup"), QString(),
                                                          QStringLiteral("Ostrel Backup (*.dbak);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    FArquivoEscolhido = arquivo;
    lblArquivo->setText(QDir::toNativeSeparators(arquivo));
}

// Lets the user on to the confirmation only if the chosen option really has something to restore,
// since btRestaurarClick doesn't ask again.
void TBackupForm::btProximoClick()
{
    if (rbArquivo->isChecked() && FArquivoEscolhido.trimmed().isEmpty()) {
        MostrarInformacao(QStringLiteral("Por favor selecione um arquivo de backup para continuar!"));
        return;
    }
    if (rbBackupAuto->isChecked() && memBackupAuto.isEmpty()) {
        MostrarInformacao(QStringLiteral("Nenhum backup automático para restaurar!"));
        return;
    }
    MostrarPagina(tabConfirmarRestauracao);
}

void TBackupForm::btVoltarClick()
{
    // The confirmation page goes back to the choice of file; the choice and error pages go back to
    // the first page.
    MostrarPagina(pcBackup->currentWidget() == tabConfirmarRestauracao ? tabRestaurarBackup : tabConfig);
}

// Confirms, reserves the file where needed, closes the connection and starts the restore in the
// background. The order matters: the database must be disconnected before its file is replaced,
// and each step that can still be refused comes before the thread starts.
void TBackupForm::btRestaurarClick()
{
    // Any answer other than 6 leaves before a lock, a page or the connection is touched.
    if (ConfirmarPadraoNao(PerguntaRestaurar) != 6)
        return;
    if (FProgramaBackup) {
        // Nothing the main program holds is replaced; the Linux engine would delete it.
        if (!ReservarArquivoDados()) {
            FPrecisaReiniciar = true;
            lblErro->setText(quebras(TBackup::MsgExcluirBaseAntiga));
            MostrarPagina(tabErroRestauracao);
            return;
        }
        if (!ConferirSenhaAcesso()) {
            FTrava.reset();
            return;
        }
    }
    // The page is painted at once with repaint(), because the disconnection below runs in this
    // thread and holds up normal painting.
    MostrarPagina(tabProgressoRestBackup);
    repaint();
    if (FMainForm)
        FMainForm->hide();
    try {
        if (FDatabase)
            FDatabase->Desconectar();
    } catch (const std::exception &e) {
        // Nothing was replaced: the user goes on where they were.
        if (FMainForm)
            FMainForm->show();
        MostrarPagina(tabConfirmarRestauracao);
        kit::MostrarFalha(e);
        return;
    }
    // The list counts only if its option is checked and it has records; the position then gives
    // the file. In the other cases the file picked by hand is used.
    FBackupName = rbBackupAuto->isChecked() && !memBackupAuto.isEmpty()
                      ? memBackupAuto.fieldByName(QStringLiteral("Arquivo")).asString()
                      : FArquivoEscolhido;
    // Set before the outcome is known. The connection is closed by now, so even a failed restore
    // must lead to a new start when the window closes.
    FPrecisaReiniciar = true;

    auto *restauracao = new TRestaurarBackup(FBackupName, Settings ? Settings->DatabaseName() : QString());
    // The password has to be in place before start(), as the other thread may read it right away.
    if (Settings)
        restauracao->Senha = Settings->SenhaAdministradorBanco();
    // Connected before start() so that a quick finish isn't missed. The queued connection makes
    // RestauracaoFinalizada run in the window's own thread, where widgets may be changed.
    kit::Ligar(restauracao, &TRestaurarBackup::OnFinalizouRestauracao, this, &TBackupForm::RestauracaoFinalizada,
               Qt::QueuedConnection);
    // Kept so that the destructor can wait for the thread.
    FRestauracao = restauracao;
    FRestaurando = true;
    // MostrarPagina ran before FRestaurando was set and left the button enabled, so it is disabled
    // here.
    btFechar->setEnabled(false);
    restauracao->start();
}

// Receives the result of the restore and shows the success page or the error page with the
// message.
void TBackupForm::RestauracaoFinalizada(bool ComSucesso, const QString &Erro)
{
    // Must be cleared before MostrarPagina, which enables btFechar from it; otherwise the user
    // could not close the window.
    FRestaurando = false;
    // The file is no longer being replaced, so the reservation taken by the backup program ends
    // here, whether the restore worked or not.
    FTrava.reset();
    if (ComSucesso) {
        FPrecisaReiniciar = true;
        MostrarPagina(tabArquivoRest);
    } else {
        lblErro->setText(quebras(Erro));
        MostrarPagina(tabErroRestauracao);
    }
}

// QDialog brings accept(), reject(), the Esc key and the window's close button here, so this one
// test keeps the window open during a restore, even where btFecharClick calls accept() without
// looking at the flag.
void TBackupForm::done(int r)
{
    if (FRestaurando)
        return;
    QDialog::done(r);
}
