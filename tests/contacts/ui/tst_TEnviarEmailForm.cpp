// The send dialog offscreen against real SMTP servers on loopback (python3-aiosmtpd): a
// report sent as the print preview sends it, what the dialog shows, recipients and copies,
// a refused recipient and a temporary failure, the account's TLS choices, a subject with
// a pasted line break, and the inputs that send nothing.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "SmtpTestServer.h"

#include "app/TContaEmail.h"
#include "contacts/EnvioEmail.h"
#include "contacts/ui/TEnviarEmailForm.h"
#include "kit/TImagensDm.h"
#include "kit/TStatusForm.h"
#include "kit/TznButton.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Holds "ç" and an en dash, so the subject and the file name built from it cannot travel as plain
// ASCII and their encoding is tested on the way.
const QString Titulo = QStringLiteral("Fluxo de caixa – março");
// Stored with a CRLF, while a plain-text edit hands its text back with "\n" alone; the expected
// texts are therefore written with "\n".
const QString Assinatura = QString(38, QLatin1Char('-')) + QStringLiteral("\r\nEnviado com Talvoro Quarplus");

// A value that is not an array gives an empty list. Order is kept, so comparing the result also
// checks the order of the recipients.
QStringList lista(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << x.toString();
    return r;
}

} // namespace

// The SMTP servers start once for the whole run, and init empties what they have received. A test
// builds an account for one named server, queues the answers to the messages it expects, works the
// dialog through abrir, and then reads what arrived. EnviarEmail gives 1 after a successful send
// and 2 when the dialog is left without one.
class tst_TEnviarEmailForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<SmtpTestServer> m_smtp;
    std::unique_ptr<TImagensDm> m_imagens;
    std::unique_ptr<QTemporaryDir> m_pasta;
    // The attachment that abrir uses by default, with its content kept in m_bytes to compare with
    // what the server received.
    QString m_pdf;
    QByteArray m_bytes;
    // What the dialog showed while the wait window was up, seen from the message after it.
    bool m_esperaVista = false;

    // The servers share one host and differ by port, so the name picks the port. It does not set
    // the security: ssl and tls are separate, which lets a test pair a server with the wrong
    // choice.
    TContaEmail conta(const QString &servidor, bool ssl = false, bool tls = false,
                      const QString &remetente = QStringLiteral("Relatório Talvoro Quarplus"))
    {
        return TContaEmail(-1, QStringLiteral("Conta de serviço"), remetente, QStringLiteral("relatorios@example.test"),
                           QStringLiteral("127.0.0.1"), m_smtp->Porta(servidor), QLatin1String(SmtpTestServer::Usuario),
                           QLatin1String(SmtpTestServer::Senha), ssl, tls, true, Assinatura);
    }

    // The dialog as the print preview opens it; `drive` works it. EnviarEmail's result.
    int abrir(TContaEmail *aConta, const std::function<void(TEnviarEmailForm *)> &drive,
              const QStringList &arquivos = {}, const QString &para = QString())
    {
        // -1 is neither of the results the tests expect, so a dialog that did not open, or a drive
        // that failed, cannot pass for "sent" or "cancelled".
        int resultado = -1;
        // An empty list stands for the default PDF, so this helper cannot open the dialog without
        // an attachment.
        const QStringList anexos = arquivos.isEmpty() ? QStringList{m_pdf} : arquivos;
        const bool ok = kittest::DriveModal(
            [&] {
                resultado = TEnviarEmailForm::EnviarEmail(aConta, QString(), para, QStringLiteral("Relatório: ") + Titulo,
                                                          QStringLiteral("Segue relatório."), anexos);
            },
            [&](QWidget *d) {
                auto *form = qobject_cast<TEnviarEmailForm *>(d);
                // QVERIFY returns from this lambda alone, but that is enough to keep drive from
                // getting a null form.
                QVERIFY(form);
                drive(form);
            });
        return ok ? resultado : -1;
    }
    // The click returns once the send and its message are over, so a caller can check the outcome
    // on the next line.
    static void enviar(TEnviarEmailForm *f) { QTest::mouseClick(f->btEnviar, Qt::LeftButton); }
    static void cancelar(TEnviarEmailForm *f) { QTest::mouseClick(f->btCancelar, Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        m_smtp = std::make_unique<SmtpTestServer>();
        QVERIFY2(m_smtp->Pronto(), "the test SMTP servers did not start");
        // Set before the first test sends. With these certificates the "ssl" and "starttls"
        // servers are accepted, while "wronghost" is still refused for its name.
        DefinirCertificadosEmail(m_smtp->Certificados());
        m_imagens = std::make_unique<TImagensDm>();
        m_pasta = std::make_unique<QTemporaryDir>();
        m_pdf = m_pasta->filePath(QStringLiteral("Rel-") + Titulo + QStringLiteral(".pdf"));
        m_bytes = "%PDF-1.4\r\n";
        // 31 is odd, so i * 31 % 256 runs through all 256 byte values before it repeats. The file
        // thus holds zeros, CR, LF and bytes above 127, and a transfer that treated it as text
        // would change it. With the 10 bytes of the first line it is 5010 bytes long.
        for (int i = 0; i < 5000; ++i)
            m_bytes.append(char(i * 31 % 256));
        QFile f(m_pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when f goes out of scope at the end of this
        // function, before the first test attaches it.
        f.write(m_bytes);
    }
    // Also runs between the rows of a data-driven test, so a message count covers one row alone. A
    // test that sends in two parts has to clear the servers itself.
    void init() { m_smtp->Limpar(); }
    void cleanupTestCase()
    {
        DefinirCertificadosEmail(QString());
        m_imagens.reset();
        m_smtp.reset();
    }

    void relatorioEnviado();
    void oQueODialogoMostra();
    void destinatarios_data();
    void destinatarios();
    void falhaMantemODialogo();
    void falhaTemporariaEntregaUmaVez();
    void segurancaDaConta_data();
    void segurancaDaConta();
    void assuntoColadoEmUmaLinha();
    void semContaOuSemDestinatario();
};

// Follows one report from the open dialog to the server: first the fields as shown, then the wait
// window during the send, then the envelope, the headers, the body and the attachment as received.
void tst_TEnviarEmailForm::relatorioEnviado()
{
    TContaEmail c = conta(QStringLiteral("starttls"), false, true);
    KitTestResponder user;
    // Queued before the dialog opens, since the message comes up inside the click on the send
    // button.
    user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
    bool desabilitado = false;
    const int r = abrir(&c, [&](TEnviarEmailForm *f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Enviar Email"));
        QCOMPARE(f->edtAssunto->text(), QStringLiteral("Relatório: ") + Titulo);
        // Three line feeds after the text leave two blank lines before the 38 hyphens of the
        // signature.
        QCOMPARE(f->mmMensagem->toPlainText(),
                 QStringLiteral("Segue relatório.\n\n\n") + QString(38, QLatin1Char('-'))
                     + QStringLiteral("\nEnviado com Talvoro Quarplus"));
        QCOMPARE(f->focusWidget(), f->mmMensagem);
        f->cbPara->setEditText(QStringLiteral("destino@example.test"));
        // The wait window is up and the dialog disabled while the send runs.
        QTimer espiar;
        // The timer can fire only if events are processed while enviar is running, so seeing the
        // wait window also shows that the send does not freeze the interface. Both flags are
        // assigned, not combined, so the last tick with a wait window decides.
        connect(&espiar, &QTimer::timeout, f, [&] {
            if (TStatusForm *s = TStatusForm::Instance()) {
                m_esperaVista = s->Caption() == QLatin1String("Email")
                                && s->Message() == QLatin1String("Aguarde enviando email...");
                desabilitado = !f->isEnabled();
            }
        });
        espiar.start(1);
        enviar(f);
        espiar.stop();
    });
    QCOMPARE(r, 1);
    // Comparing whole lists shows that this was the one message of the run, with no error or
    // warning before it.
    QCOMPARE(user.Texts(), QStringList{QStringLiteral("O e-mail foi enviado com sucesso!")});
    QCOMPARE(user.Titles(), QStringList{QStringLiteral("Informação")});
    // The wait window must be gone once the dialog has returned.
    QVERIFY(!TStatusForm::Instance());

    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    QCOMPARE(recebidas.size(), 1);
    const QJsonObject m = recebidas.first();
    const QJsonObject h = m.value(QLatin1String("headers")).toObject();
    QCOMPARE(h.value(QLatin1String("subject")).toString(), QStringLiteral("Relatório: ") + Titulo);
    QCOMPARE(m.value(QLatin1String("from_name")).toString(), QStringLiteral("Relatório Talvoro Quarplus"));
    QCOMPARE(m.value(QLatin1String("from_address")).toString(), QStringLiteral("relatorios@example.test"));
    // The envelope recipients, which decide the delivery; the headers are a separate matter and
    // are checked apart in destinatarios.
    QCOMPARE(lista(m.value(QLatin1String("rcpt_tos"))), QStringList{QStringLiteral("destino@example.test")});
    QCOMPARE(m.value(QLatin1String("login")).toString(), QLatin1String(SmtpTestServer::Usuario));
    // The server gives the body with CRLF line ends; they are turned into "\n" so that it can be
    // compared with the text the dialog showed.
    QString corpo = m.value(QLatin1String("body")).toString();
    corpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(corpo, QStringLiteral("Segue relatório.\n\n\n") + QString(38, QLatin1Char('-'))
                        + QStringLiteral("\nEnviado com Talvoro Quarplus"));
    const QByteArray bruto = QByteArray::fromBase64(m.value(QLatin1String("raw")).toString().toLatin1());
    // Looks at the bytes as sent: "ó" is C3 B3 in UTF-8 and so =C3=B3 in quoted-printable, and the
    // two blank lines survive as CRLF pairs.
    QVERIFY(bruto.contains("Segue relat=C3=B3rio.\r\n\r\n\r\n------"));
    const QJsonArray anexos = m.value(QLatin1String("attachments")).toArray();
    QCOMPARE(anexos.size(), 1);
    QCOMPARE(anexos[0][QLatin1String("filename")].toString(), QStringLiteral("Rel-") + Titulo + QStringLiteral(".pdf"));
    // The attachment is sent as "inline", not as "attachment", and still has to carry its file
    // name.
    QCOMPARE(anexos[0][QLatin1String("disposition")].toString(), QStringLiteral("inline"));
    // The full content is compared, so a changed line end or a lost byte anywhere in the PDF
    // fails.
    QCOMPARE(QByteArray::fromBase64(anexos[0][QLatin1String("content")].toString().toLatin1()), m_bytes);
    QVERIFY(m_esperaVista);
    QVERIFY(desabilitado);
}

void tst_TEnviarEmailForm::oQueODialogoMostra()
{
    // The two names lie on either side of the caption limit: 31 characters are cut, 30 are shown
    // whole.
    const QString longo = m_pasta->filePath(QStringLiteral("abcdefghijklmnopqrstuvwxyz0.xml"));   // 31 characters
    const QString trinta = m_pasta->filePath(QStringLiteral("abcdefghijklmnopqrstuvwxy0.txt"));   // 30 characters
    QCOMPARE(QFileInfo(longo).fileName().size(), 31);
    QCOMPARE(QFileInfo(trinta).fileName().size(), 30);

    // Without a sender's name the "from" field shows the bare address, with no angle brackets.
    TContaEmail semNome = conta(QStringLiteral("plain"), false, false, QString());
    // Both combo boxes take this list. The recipient passed below is not in it, and the count of 2
    // shows that it is not added.
    QStringList mru{QStringLiteral("um@example.test"), QStringLiteral("dois@example.test")};
    int r = -1;
    QVERIFY(kittest::DriveModal(
        [&] {
            // Called directly because abrir passes neither a recipient's name nor a list of
            // earlier addresses. The name "Fulano" does not show up in the recipient box, which
            // holds the address alone.
            r = TEnviarEmailForm::EnviarEmail(&semNome, QStringLiteral("Fulano"), QStringLiteral("f@example.test"),
                                              QStringLiteral("A"), QStringLiteral("B"), {m_pdf, longo, trinta}, &mru);
        },
        [&](QWidget *d) {
            auto *f = qobject_cast<TEnviarEmailForm *>(d);
            QCOMPARE(f->edtDe->text(), QStringLiteral("relatorios@example.test"));
            QVERIFY(f->edtDe->isReadOnly());
            QCOMPARE(f->cbPara->currentText(), QStringLiteral("f@example.test"));
            QCOMPARE(f->cbCC->currentText(), QString());
            for (QComboBox *c : {f->cbPara, f->cbCC})
                QCOMPARE(c->count(), 2);
            QCOMPARE(f->cbPara->lineEdit()->placeholderText(), QStringLiteral("Informe um email de destinatário"));
            QCOMPARE(f->cbCC->lineEdit()->placeholderText(),
                     QStringLiteral("Para adicionar mais de um email utilize ; como separador"));
            QCOMPARE(f->mmMensagem->toPlainText(), QStringLiteral("B\n\n\n") + QString(38, QLatin1Char('-'))
                                                      + QStringLiteral("\nEnviado com Talvoro Quarplus"));
            QCOMPARE(f->lvAnexos->count(), 3);
            // A name over the limit becomes its first 20 characters, "..." and the extension, so
            // the four dots in a row are the three of the cut and the one of ".xml". The PDF's
            // name has exactly 30 characters and stays whole.
            const QStringList legendas{QStringLiteral("Rel-") + Titulo + QStringLiteral(".pdf"),
                                       QStringLiteral("abcdefghijklmnopqrst....xml"),
                                       QStringLiteral("abcdefghijklmnopqrstuvwxy0.txt")};
            // The icon numbers of the .pdf, .xml and .txt files in the order attached, kept in the
            // role after the one that holds the path.
            const QList<int> icones{3, 1, 0};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(f->lvAnexos->item(i)->text(), legendas[i]);
                QCOMPARE(f->lvAnexos->item(i)->data(Qt::UserRole + 1).toInt(), icones[i]);
                QVERIFY(!f->lvAnexos->item(i)->icon().isNull());
            }
            // The item keeps the full path, so cutting the caption does not lose the file.
            QCOMPARE(f->lvAnexos->item(1)->data(Qt::UserRole).toString(), longo);
            cancelar(f);
        }));
    QCOMPARE(r, 2);
    // A sender's name comes first, the address in angle brackets right after it.
    TContaEmail comNome = conta(QStringLiteral("plain"));
    QCOMPARE(abrir(&comNome, [](TEnviarEmailForm *f) {
                 QCOMPARE(f->edtDe->text(), QStringLiteral("Relatório Talvoro Quarplus<relatorios@example.test>"));
                 // Escape on the dialog ends like the cancel button, with 2.
                 QTest::keyClick(f, Qt::Key_Escape);
             }),
             2);
    QVERIFY(m_smtp->Mensagens().isEmpty());
}

void tst_TEnviarEmailForm::destinatarios_data()
{
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QStringList>("rcpt");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("ccCabecalho");

    QTest::newRow("two copies") << "x@example.test" << "a@example.test; b@example.test"
                                << QStringList{"x@example.test", "a@example.test", "b@example.test"}
                                << "x@example.test" << "a@example.test, b@example.test";
    QTest::newRow("two recipients, no copy") << " x@example.test;y@example.test " << ""
                                             << QStringList{"x@example.test", "y@example.test"}
                                             << "x@example.test, y@example.test" << "";
    QTest::newRow("recipients split at blanks, copy blank") << "x@example.test y@example.test" << "   "
                                                            << QStringList{"x@example.test", "y@example.test"}
                                                            << "x@example.test, y@example.test" << "";
}

void tst_TEnviarEmailForm::destinatarios()
{
    QFETCH(QString, para);
    QFETCH(QString, cc);
    QFETCH(QStringList, rcpt);
    QFETCH(QString, to);
    QFETCH(QString, ccCabecalho);

    TContaEmail c = conta(QStringLiteral("plain"));
    KitTestResponder user;
    user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
    QCOMPARE(abrir(&c, [&](TEnviarEmailForm *f) {
                 f->cbPara->setEditText(para);
                 f->cbCC->setEditText(cc);
                 // Enter in "Para" presses the default button.
                 QTest::keyClick(f->cbPara->lineEdit(), Qt::Key_Return);
             }),
             1);
    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    QCOMPARE(recebidas.size(), 1);
    QCOMPARE(lista(recebidas.first().value(QLatin1String("rcpt_tos"))), rcpt);
    const QJsonObject h = recebidas.first().value(QLatin1String("headers")).toObject();
    QCOMPARE(h.value(QLatin1String("to")).toString(), to);
    // A missing header also reads as an empty string here, so the rows without a copy do not tell
    // an absent "cc" from a blank one.
    QCOMPARE(h.value(QLatin1String("cc")).toString(), ccCabecalho);
}

// One refused recipient makes the whole send fail, and the dialog must come back exactly as the
// user left it so that a retry needs only the mended address.
void tst_TEnviarEmailForm::falhaMantemODialogo()
{
    TContaEmail c = conta(QStringLiteral("reject"));
    KitTestResponder user;
    // This is just the start of the message shown: the server's own reply follows it, as the check
    // for 550 below proves.
    user.Ok(QStringLiteral("Não foi possível enviar o e-mail. Ocorreu o seguinte erro:\n\n"));
    user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
    const QString para = QStringLiteral("bom@example.test; ") + QLatin1String(SmtpTestServer::RecusadoEmail);
    const int r = abrir(&c, [&](TEnviarEmailForm *f) {
        f->cbPara->setEditText(para);
        f->cbCC->setEditText(QStringLiteral("copia@example.test"));
        f->mmMensagem->setPlainText(QStringLiteral("Texto editado"));
        enviar(f);
        QCOMPARE(user.Titles(), QStringList{QStringLiteral("Erro")});
        QVERIFY2(user.Texts().first().contains(QLatin1String("550")), qPrintable(user.Texts().first()));
        // The error text may carry the server's reply but not the account's password.
        QVERIFY(!user.Texts().first().contains(QLatin1String(SmtpTestServer::Senha)));
        QVERIFY(f->isVisible());
        // The dialog was disabled for the send, so a failure has to enable it again or the user
        // could neither retry nor cancel.
        QVERIFY(f->isEnabled());
        QVERIFY(!TStatusForm::Instance());
        QCOMPARE(f->cbPara->currentText(), para);
        QCOMPARE(f->cbCC->currentText(), QStringLiteral("copia@example.test"));
        QCOMPARE(f->edtAssunto->text(), QStringLiteral("Relatório: ") + Titulo);
        QCOMPARE(f->mmMensagem->toPlainText(), QStringLiteral("Texto editado"));
        QCOMPARE(f->lvAnexos->count(), 1);
        // The user mends the recipient and tries again.
        f->cbPara->setEditText(QStringLiteral("bom@example.test"));
        enviar(f);
    });
    QCOMPARE(r, 1);
    QCOMPARE(user.Requests().size(), 2);
    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    // One message, not two: the good recipient must not have received a copy from the attempt in
    // which the other one was refused.
    QCOMPARE(recebidas.size(), 1);
    QCOMPARE(lista(recebidas.first().value(QLatin1String("rcpt_tos"))),
             (QStringList{"bom@example.test", "copia@example.test"}));

    // A failure and then "Cancelar": nothing sent, 2.
    m_smtp->Limpar();
    // Clears the requests of the first part, so the count of 1 below covers this part alone.
    user.Clear();
    user.Ok(QStringLiteral("Não foi possível enviar o e-mail."));
    QCOMPARE(abrir(&c, [&](TEnviarEmailForm *f) {
                 f->cbPara->setEditText(QLatin1String(SmtpTestServer::RecusadoEmail));
                 enviar(f);
                 QVERIFY(f->isVisible());
                 cancelar(f);
             }),
             2);
    QCOMPARE(user.Requests().size(), 1);
    QVERIFY(m_smtp->Mensagens().isEmpty());
}

// The server fails for a while and then accepts. The user sees the success message alone, so the
// retry happens inside the send, and the one message received shows that retrying did not deliver
// it twice.
void tst_TEnviarEmailForm::falhaTemporariaEntregaUmaVez()
{
    TContaEmail c = conta(QStringLiteral("tempfail"));
    KitTestResponder user;
    user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
    QCOMPARE(abrir(&c, [&](TEnviarEmailForm *f) {
                 f->cbPara->setEditText(QStringLiteral("destino@example.test"));
                 enviar(f);
             }),
             1);
    QCOMPARE(m_smtp->Mensagens().size(), 1);
    QCOMPARE(user.Requests().size(), 1);
}

// The last column is the expected outcome. Two rows pair the account with a server that suits it.
// The other two must fail: a certificate issued for another host, and a plain account on a server
// that insists on STARTTLS, which must not send anyway.
void tst_TEnviarEmailForm::segurancaDaConta_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("enviado");

    QTest::newRow("TLS against the STARTTLS server") << "starttls" << false << true << true;
    QTest::newRow("SSL against the implicit-TLS server") << "ssl" << true << false << true;
    QTest::newRow("the other host's certificate") << "wronghost" << true << false << false;
    QTest::newRow("plain where STARTTLS is required") << "starttls" << false << false << false;
}

void tst_TEnviarEmailForm::segurancaDaConta()
{
    QFETCH(QString, servidor);
    QFETCH(bool, ssl);
    QFETCH(bool, tls);
    QFETCH(bool, enviado);

    TContaEmail c = conta(servidor, ssl, tls);
    KitTestResponder user;
    user.Ok(enviado ? QStringLiteral("O e-mail foi enviado com sucesso!")
                    : QStringLiteral("Não foi possível enviar o e-mail. Ocorreu o seguinte erro:\n\n"));
    const int r = abrir(&c, [&](TEnviarEmailForm *f) {
        f->cbPara->setEditText(QStringLiteral("destino@example.test"));
        enviar(f);
        // After a failure the dialog stays open and would block abrir, so it has to be cancelled
        // here; after a success it has closed by itself.
        if (!enviado) {
            QVERIFY(f->isVisible());
            cancelar(f);
        }
    });
    QCOMPARE(r, enviado ? 1 : 2);
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Titles().first(), enviado ? QStringLiteral("Informação") : QStringLiteral("Erro"));
    QCOMPARE(m_smtp->Mensagens().size(), enviado ? 1 : 0);
    // "kind" names the server that took the message, which shows that it went through the intended
    // one.
    if (enviado)
        QCOMPARE(m_smtp->Mensagens().first().value(QLatin1String("kind")).toString(), servidor);
}

// A line break inside a subject would end that header and let the rest of the text stand as a
// header of its own, here a blind copy.
void tst_TEnviarEmailForm::assuntoColadoEmUmaLinha()
{
    TContaEmail c = conta(QStringLiteral("plain"));
    KitTestResponder user;
    user.Ok(QStringLiteral("O e-mail foi enviado com sucesso!"));
    QCOMPARE(abrir(&c, [&](TEnviarEmailForm *f) {
                 f->cbPara->setEditText(QStringLiteral("destino@example.test"));
                 f->edtAssunto->selectAll();
                 f->edtAssunto->insert(QStringLiteral("Relatório\r\nBcc: intruso@example.test\nfim"));
                 // Each break becomes one space, and the pair "\r\n" counts as a single break, so
                 // the three lines join into one with single spaces between them.
                 QCOMPARE(f->edtAssunto->text(), QStringLiteral("Relatório Bcc: intruso@example.test fim"));
                 f->cbCC->lineEdit()->insert(QStringLiteral("a@example.test\nb@example.test"));
                 // The copy field treats a pasted break the same way, and since blanks separate
                 // addresses, the two lines still give two recipients.
                 QCOMPARE(f->cbCC->currentText(), QStringLiteral("a@example.test b@example.test"));
                 enviar(f);
             }),
             1);
    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    QCOMPARE(recebidas.size(), 1);
    const QJsonObject m = recebidas.first();
    const QJsonObject h = m.value(QLatin1String("headers")).toObject();
    QCOMPARE(h.value(QLatin1String("subject")).toString(), QStringLiteral("Relatório Bcc: intruso@example.test fim"));
    // The "Bcc:" text arrives inside the subject and nowhere else: there is no such header, and
    // the address in it is not among the envelope recipients below.
    QVERIFY(!h.contains(QLatin1String("bcc")));
    QCOMPARE(lista(m.value(QLatin1String("rcpt_tos"))),
             (QStringList{"destino@example.test", "a@example.test", "b@example.test"}));
}

void tst_TEnviarEmailForm::semContaOuSemDestinatario()
{
    // No account: told, and the dialog closes.
    KitTestResponder user;
    user.Ok(QStringLiteral("Não é possível enviar e-mail. Nenhuma conta de email foi escolhida."));
    // A null account is accepted when the dialog opens and is reported only on sending. The dialog
    // then closes by itself, so the lambda does not cancel it.
    QCOMPARE(abrir(nullptr, [](TEnviarEmailForm *f) {
                 f->cbPara->setEditText(QStringLiteral("destino@example.test"));
                 enviar(f);
             }),
             2);
    QCOMPARE(user.Titles(), QStringList{QStringLiteral("Erro")});

    // No recipient (empty, blanks and separators only): warned, nothing sent, all kept.
    TContaEmail c = conta(QStringLiteral("plain"));
    // Drops the titles of the first part, since they are compared as a whole list at the end.
    user.Clear();
    // One answer for each of the three inputs tried below.
    for (int i = 0; i < 3; ++i)
        user.Ok(QStringLiteral("Por favor, informe um email de destinatário."));
    QCOMPARE(abrir(&c, [&](TEnviarEmailForm *f) {
                 f->cbCC->setEditText(QStringLiteral("copia@example.test"));
                 // None of these holds an address once split at blanks and semicolons. " ; ;" is
                 // the case that a plain test for blank text would let through.
                 for (const QString &para : {QString(), QStringLiteral("   "), QStringLiteral(" ; ;")}) {
                     f->cbPara->setEditText(para);
                     // Return on the focused button has to work like a click; the other tests send
                     // with the mouse or with Enter in the recipient box.
                     QTest::keyClick(f->btEnviar, Qt::Key_Return);
                     QVERIFY(f->isVisible());
                     // The text must be as it was typed, blanks included, so the check may not
                     // trim the field itself.
                     QCOMPARE(f->cbPara->currentText(), para);
                 }
                 QCOMPARE(f->cbCC->currentText(), QStringLiteral("copia@example.test"));
                 QCOMPARE(f->edtAssunto->text(), QStringLiteral("Relatório: ") + Titulo);
                 cancelar(f);
             }),
             2);
    // Three warnings and nothing else: every input was stopped with its own message.
    QCOMPARE(user.Titles(), (QStringList{QStringLiteral("Aviso"), QStringLiteral("Aviso"), QStringLiteral("Aviso")}));
    QVERIFY(m_smtp->Mensagens().isEmpty());
}

// Runs the private slots in the order of their declaration, with initTestCase first and
// cleanupTestCase last, under a QApplication.
QTEST_MAIN(tst_TEnviarEmailForm)
#include "tst_TEnviarEmailForm.moc"
