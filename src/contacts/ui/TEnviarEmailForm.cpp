/*
 * Lets the user check a prepared e-mail and send it through a borrowed TContaEmail. EnviarEmail
 * builds the dialog on the stack, fills the fields and FArquivos, and runs it modally; the show
 * event then adds the sender and the attachment icons. A click on btEnviar checks account and
 * recipients, copies the fields into a TMensagemEmail and hands it to a worker thread while a
 * local event loop keeps the windows painted. FEnviando is true for that stretch and makes done()
 * and closeEvent() refuse to close.
 */
#include "contacts/ui/TEnviarEmailForm.h"
#include "base/Protegido.h"

#include "app/TContaEmail.h"
#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/EnvioEmail.h"
#include "kit/DesktopGateway.h"
#include "kit/TImagensDm.h"
#include "kit/TStatusForm.h"
#include "kit/TznButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <thread>

namespace {

// Besides being shown in the empty fields, these two texts are compared with the field contents in
// btEnviarClick, where a match counts as nothing typed.
const QString PlaceholderPara = QStringLiteral("Informe um email de destinatário");
const QString PlaceholderCC = QStringLiteral("Para adicionar mais de um email utilize ; como separador");

QLabel *rotulo(const QString &aTexto, const QString &aNome, QWidget *aBuddy, QWidget *parent)
{
    auto *l = new QLabel(aTexto, parent);
    l->setObjectName(aNome);
    l->setBuddy(aBuddy);
    return l;
}

// setEditable(true) has to come before lineEdit() is used, because a QComboBox has no line edit
// until then. NoInsert keeps a typed address out of the drop-down when Enter is pressed.
QComboBox *listaEnderecos(const QString &aNome, const QString &aPlaceholder, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(aNome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setPlaceholderText(aPlaceholder);
    return c;
}

// A line break typed or pasted into a header field becomes a blank, so no header can be
// slipped in after it.
void manterEmUmaLinha(QLineEdit *aEdit)
{
    // setText emits textChanged again; the nested call finds no break left and returns at the
    // guard, which ends the recursion. The cursor is saved first because setText moves it to the
    // end, and it is clamped in case the new text is shorter.
    kit::Ligar(aEdit, &QLineEdit::textChanged, aEdit, [aEdit](const QString &texto) {
        if (!texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
            return;
        const int cursor = aEdit->cursorPosition();
        const QString umaLinha = TextoEmUmaLinha(texto);
        aEdit->setText(umaLinha);
        aEdit->setCursorPosition(std::min<int>(cursor, int(umaLinha.size())));
    });
}

// Brings line ends to "\n". The pair is replaced before the lone "\r": "a\r\nb" becomes "a\nb",
// while the reverse order would give "a\n\nb", an extra empty line.
QString textoLinhas(QString aTexto)
{
    aTexto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return aTexto;
}

} // namespace

TEnviarEmailForm::TEnviarEmailForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EnviarEmailForm"));
    setWindowTitle(QStringLiteral("Enviar Email"));
    setMinimumSize(560, 460);

    edtDe = new QLineEdit(this);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtDe->setReadOnly(true);
    lblDe = rotulo(QStringLiteral("De"), QStringLiteral("lblDe"), edtDe, this);
    cbPara = listaEnderecos(QStringLiteral("cbPara"), PlaceholderPara, this);
    lblPara = rotulo(QStringLiteral("Para"), QStringLiteral("lblPara"), cbPara, this);
    cbCC = listaEnderecos(QStringLiteral("cbCC"), PlaceholderCC, this);
    lblCC = rotulo(QStringLiteral("CC"), QStringLiteral("lblCC"), cbCC, this);
    edtAssunto = new QLineEdit(this);
    edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    lblAssunto = rotulo(QStringLiteral("Assunto"), QStringLiteral("lblAssunto"), edtAssunto, this);
    mmMensagem = new QPlainTextEdit(this);
    mmMensagem->setObjectName(QStringLiteral("mmMensagem"));
    mmMensagem->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblMensagem = rotulo(QStringLiteral("Mensagem"), QStringLiteral("lblMensagem"), mmMensagem, this);
    lvAnexos = new QListWidget(this);
    lvAnexos->setObjectName(QStringLiteral("lvAnexos"));
    lvAnexos->setViewMode(QListView::IconMode);
    lvAnexos->setFlow(QListView::LeftToRight);
    lvAnexos->setWrapping(true);
    lvAnexos->setResizeMode(QListView::Adjust);
    // IconMode by itself lets the user drag icons about; Static keeps them on the grid.
    lvAnexos->setMovement(QListView::Static);
    lvAnexos->setIconSize(QSize(32, 32));
    lvAnexos->setGridSize(QSize(150, 64));
    lvAnexos->setFixedHeight(80);
    lvAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblAnexos = rotulo(QStringLiteral("Anexos"), QStringLiteral("lblAnexos"), lvAnexos, this);

    btEnviar = TznButton::DialogButton(this, QStringLiteral("btEnviar"), QStringLiteral("Enviar"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);

    auto *campos = new QGridLayout;
    int linha = 0;
    // linha advances only when the field is added, so each label and its field share a row: De on
    // row 0, Assunto on row 3.
    for (auto [rotuloCampo, campo] : {std::pair<QLabel *, QWidget *>{lblDe, edtDe}, {lblPara, cbPara}, {lblCC, cbCC},
                                      {lblAssunto, edtAssunto}}) {
        campos->addWidget(rotuloCampo, linha, 0);
        campos->addWidget(campo, linha++, 1);
    }
    campos->setColumnStretch(1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btEnviar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(lblMensagem);
    layout->addWidget(mmMensagem, 1);
    layout->addWidget(lblAnexos);
    layout->addWidget(lvAnexos);
    layout->addLayout(botoes);

    // Connected in the constructor, so the recipient and subject that EnviarEmail sets later pass
    // through the same filter as typed text.
    manterEmUmaLinha(cbPara->lineEdit());
    manterEmUmaLinha(cbCC->lineEdit());
    manterEmUmaLinha(edtAssunto);
    kit::Ligar(btEnviar, &QAbstractButton::clicked, this, &TEnviarEmailForm::btEnviarClick);
}

TEnviarEmailForm::~TEnviarEmailForm() = default;

// aContaEmail and the dialog live only side by side for this call: the pointer is borrowed and
// must stay valid until exec returns. A null account leaves the signature empty and is reported
// when the user tries to send.
int TEnviarEmailForm::EnviarEmail(TContaEmail *aContaEmail, const QString &DestinatarioNome,
                                  const QString &DestinatarioEmail, const QString &Assunto, const QString &Mensagem,
                                  const QStringList &ListaDeArquivos, const QStringList *aMRUList)
{
    TEnviarEmailForm form(kit::DesktopGateway::MainForm());
    form.FContaEmail = aContaEmail;
    form.FDestinatarioNome = DestinatarioNome;
    if (aMRUList) {
        form.cbPara->addItems(*aMRUList);
        form.cbCC->addItems(*aMRUList);
    }
    // Adding items to an empty QComboBox selects the first one and shows it in the edit. The texts
    // are set after the lists for that reason, so Para shows the given recipient and CC starts
    // empty.
    form.cbPara->setEditText(DestinatarioEmail);
    form.cbCC->setEditText(QString());
    form.edtAssunto->setText(Assunto);
    // The message, a line holding a line break (two empty lines), the signature.
    form.mmMensagem->setPlainText(textoLinhas(Mensagem + QStringLiteral("\n\n\n")
                                              + (aContaEmail ? aContaEmail->Assinatura : QString())));
    form.FArquivos = ListaDeArquivos;
    // Whatever else the dialog ends with, 0 included, reaches the caller as mrCancel.
    return form.exec() == kit::mrOk ? kit::mrOk : kit::mrCancel;
}

QString TEnviarEmailForm::LegendaArquivo(const QString &aArquivo)
{
    const QString nome = QFileInfo(aArquivo).fileName();
    if (nome.size() <= 30)
        return nome;
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    // "relatorio_vendas_janeiro_final.pdf" has 34 characters and becomes
    // "relatorio_vendas_jan....pdf". With no dot (-1) or only a leading one (0) there is no
    // extension to append.
    return nome.left(20) + QStringLiteral("...") + (ponto > 0 ? nome.mid(ponto) : QString());
}

int TEnviarEmailForm::IconeArquivo(const QString &aArquivo)
{
    // suffix() takes what follows the last dot, and lowering it makes "nota.XML" give 1. The
    // number is used as the picture index in FormShow.
    const QString sufixo = QFileInfo(aArquivo).suffix().toLower();
    if (sufixo == QLatin1String("xml"))
        return 1;
    if (sufixo == QLatin1String("pdf"))
        return 3;
    return 0;
}

void TEnviarEmailForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing; it must
    // not rebuild the list or move the focus.
    if (!event->spontaneous())
        FormShow();
}

void TEnviarEmailForm::FormShow()
{
    if (FContaEmail)
        edtDe->setText(FContaEmail->Remetente.isEmpty()
                           ? FContaEmail->Email
                           : FContaEmail->Remetente + QLatin1Char('<') + FContaEmail->Email + QLatin1Char('>'));
    // Cleared first so that showing the dialog again does not list the files twice; clear() also
    // deletes the old items, which the list owns.
    lvAnexos->clear();
    for (const QString &arquivo : FArquivos) {
        // Passing lvAnexos to the constructor appends the item. The full path goes into the
        // tooltip and UserRole because the caption may be shortened; sending reads FArquivos, not
        // these items.
        auto *item = new QListWidgetItem(LegendaArquivo(arquivo), lvAnexos);
        item->setToolTip(arquivo);
        item->setData(Qt::UserRole, arquivo);
        const int icone = IconeArquivo(arquivo);
        item->setData(Qt::UserRole + 1, icone);
        if (ImagensDm)
            item->setIcon(QIcon(ImagensDm->imgTipoArquivos->Picture(icone)));
    }
    mmMensagem->setFocus();
}

void TEnviarEmailForm::done(int r)
{
    // Nothing closes the dialog while a send is on its way.
    if (FEnviando)
        return;
    QDialog::done(r);
}

void TEnviarEmailForm::closeEvent(QCloseEvent *event)
{
    if (FEnviando) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Each way out records a result with setResult. The checks run before anything is copied or
// started, so a refused click leaves the fields as they were.
void TEnviarEmailForm::btEnviarClick()
{
    if (!FContaEmail) {
        MostrarErro(QStringLiteral("Não é possível enviar e-mail. Nenhuma conta de email foi escolhida."));
        setResult(kit::mrCancel);
        return;
    }
    const QString para = TextoEmUmaLinha(cbPara->currentText()).trimmed();
    const QStringList destinatarios = para == PlaceholderPara ? QStringList() : DividirEnderecosEmail(para);
    if (destinatarios.isEmpty()) {
        WarningDialog(QStringLiteral("Por favor, informe um email de destinatário."), QString(), QStringLiteral("OK"),
                      QString());
        setResult(0);
        return;
    }

    TMensagemEmail mensagem;
    mensagem.Para = destinatarios;
    const QString cc = TextoEmUmaLinha(cbCC->currentText()).trimmed();
    if (!cc.isEmpty() && cc != PlaceholderCC)
        mensagem.CC = DividirEnderecosEmail(cc);
    mensagem.Assunto = TextoEmUmaLinha(edtAssunto->text());
    mensagem.Texto = mmMensagem->toPlainText();
    mensagem.Arquivos = FArquivos;
    // The worker gets copies of the account and the message, so it reads neither the caller's
    // object nor a widget while the main thread goes on handling events.
    const TContaEmail conta = *FContaEmail;

    TResultadoEnvioEmail resultado;
    {
        CursorOcupado cursor;
        // Set before the loop starts, because events handled during the wait can still reach
        // done() and closeEvent().
        FEnviando = true;
        setEnabled(false);
        TStatusForm::ShowStatus(QStringLiteral("Aguarde enviando email..."), QStringLiteral("Email"));
        // The send blocks on the network: it runs on a thread of its own while this loop
        // keeps the windows painted; the user's input waits.
        QEventLoop espera;
        std::thread envio([&resultado, &espera, conta, mensagem] {
            // An exception leaving a std::thread function would end the program, so a
            // std::exception is turned into a failed result with its text.
            try {
                resultado = EnviarMensagemEmail(conta, mensagem);
            } catch (const std::exception &e) {
                resultado.Enviado = false;
                resultado.Erro = QString::fromUtf8(e.what());
            }
            // The quit is queued to the loop's own thread. If the send finishes before exec()
            // starts, the event waits and ends the loop once it runs; a direct call that early
            // would be lost.
            QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
        });
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        // The thread refers to resultado and espera, both locals here. Joining makes sure it has
        // finished before espera is destroyed and resultado is read.
        envio.join();
        TStatusForm::HideStatus();
        setEnabled(true);
        FEnviando = false;
    }

    // The block above has ended, and with it the life of the cursor object, before a message box
    // opens.
    if (resultado.Enviado) {
        MostrarInformacao(QStringLiteral("O e-mail foi enviado com sucesso!"));
        setResult(kit::mrOk);
        return;
    }
    MostrarErro(QStringLiteral("Não foi possível enviar o e-mail. Ocorreu o seguinte erro:") + QStringLiteral("\n\n")
                + resultado.Erro);
    // Everything typed stays for another try or a cancel.
    setResult(0);
}
