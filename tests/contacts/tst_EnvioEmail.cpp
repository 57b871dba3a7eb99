// The SMTP sender against real servers on loopback (python3-aiosmtpd): the account's
// security choice (plain, STARTTLS required, implicit TLS, a certificate of another host),
// the login only with a user, the headers and parts as a mail reader parses them, which
// failures are retried, and what is refused before anything is sent.

#include "SmtpTestServer.h"

#include "contacts/EnvioEmail.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The password is filled in only together with a user, so a call without usuario describes an
// account with no credentials at all.
TContaEmail conta(int porta, bool ssl, bool tls, const QString &usuario = QString())
{
    return TContaEmail(1, QStringLiteral("Teste"), QStringLiteral("Fulano"), QStringLiteral("fulano@example.test"),
                       QStringLiteral("127.0.0.1"), porta, usuario,
                       usuario.isEmpty() ? QString() : QString::fromLatin1(SmtpTestServer::Senha), ssl, tls, true,
                       QString());
}

// A message that is valid as it stands, so a test changes one field and knows that this field
// caused the outcome.
TMensagemEmail mensagem(const QStringList &para = {QStringLiteral("ciclano@example.test")})
{
    TMensagemEmail m;
    m.Para = para;
    m.Assunto = QStringLiteral("Teste");
    m.Texto = QStringLiteral("Olá");
    return m;
}

// A missing or non-array value gives an empty list, so a comparison with the expected list fails
// and nothing crashes.
QStringList lista(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &x : v.toArray())
        r << x.toString();
    return r;
}

} // namespace

// One group of servers lives for the whole run, because starting it means launching a Python
// process. The stored messages are cleared in init, which Qt Test runs before each data row as
// well, so a row can count messages from zero.
class tst_EnvioEmail : public QObject
{
    Q_OBJECT
    std::unique_ptr<SmtpTestServer> m_smtp;

private slots:
    void initTestCase()
    {
        m_smtp = std::make_unique<SmtpTestServer>();
        QVERIFY2(m_smtp->Pronto(), "the test SMTP servers did not start");
        // Without these certificates the TLS rows expected to deliver would fail verification of
        // the servers.
        DefinirCertificadosEmail(m_smtp->Certificados());
    }
    void init() { m_smtp->Limpar(); }
    void cleanupTestCase()
    {
        // The certificate path points into the temporary folder of m_smtp, so the setting is
        // cleared before that folder goes away.
        DefinirCertificadosEmail(QString());
        m_smtp.reset();
    }

    void segurancaDaConta_data();
    void segurancaDaConta();
    void cabecalhosEPartes();
    void repeticoes_data();
    void repeticoes();
    void recusadoAntesDeEnviar_data();
    void recusadoAntesDeEnviar();
    void enderecosDigitados_data();
    void enderecosDigitados();
};

void tst_EnvioEmail::segurancaDaConta_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("erro");   // empty: delivered

    const QString u = QString::fromLatin1(SmtpTestServer::Usuario);
    // An empty erro selects the delivery checks in the test; otherwise it is a piece of text that
    // the reported error must contain, compared without regard to case.
    QTest::newRow("plain with login") << "plain" << false << false << u << "";
    QTest::newRow("plain without user sends no login") << "plain" << false << false << "" << "";
    QTest::newRow("TLS on the STARTTLS server") << "starttls" << false << true << u << "";
    QTest::newRow("SSL on the implicit-TLS server") << "ssl" << true << false << u << "";
    // An implicit-TLS port sends no clear-text greeting, so a STARTTLS attempt could not get
    // through. Delivery therefore shows that ssl takes precedence when both flags are set.
    QTest::newRow("SSL wins over TLS") << "ssl" << true << true << "" << "";
    QTest::newRow("certificate of another host") << "wronghost" << true << false << u << "certificate";
    // No user is given, so the refusal comes from the MAIL command and not from a failed login.
    QTest::newRow("no TLS where the server requires it") << "starttls" << false << false << "" << "530";
    // This server would accept both the login and the message in the clear. The failure shows that
    // tls is a requirement, not a preference that falls back to an open connection.
    QTest::newRow("TLS required, server offers none") << "plain" << false << true << u << "STARTTLS";
}

void tst_EnvioEmail::segurancaDaConta()
{
    QFETCH(QString, servidor);
    QFETCH(bool, ssl);
    QFETCH(bool, tls);
    QFETCH(QString, usuario);
    QFETCH(QString, erro);

    const TResultadoEnvioEmail r = EnviarMensagemEmail(conta(m_smtp->Porta(servidor), ssl, tls, usuario), mensagem());
    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    if (!erro.isEmpty()) {
        QVERIFY(!r.Enviado);
        QVERIFY2(r.Erro.contains(erro, Qt::CaseInsensitive), qPrintable(r.Erro));
        // Error texts may be shown to the user, so the password must not appear in them.
        QVERIFY(!r.Erro.contains(QLatin1String(SmtpTestServer::Senha)));
        // These failures are permanent, so one attempt is expected, unlike the 451 case in
        // repeticoes.
        QCOMPARE(r.Tentativas, 1);
        QVERIFY(recebidas.isEmpty());
        return;
    }
    QVERIFY2(r.Enviado, qPrintable(r.Erro));
    QCOMPARE(recebidas.size(), 1);
    const QJsonObject m = recebidas.first();
    // Confirms that the message arrived through the port under test and not through another of the
    // servers.
    QCOMPARE(m.value(QLatin1String("kind")).toString(), servidor);
    QCOMPARE(m.value(QLatin1String("mail_from")).toString(), QStringLiteral("fulano@example.test"));
    if (usuario.isEmpty()) {
        // QJsonValue::isNull is false for a missing key, so this also requires the server to have
        // recorded the login explicitly as null.
        QVERIFY(m.value(QLatin1String("login")).isNull());
    } else {
        QCOMPARE(m.value(QLatin1String("login")).toString(), usuario);
        QCOMPARE(m.value(QLatin1String("password")).toString(), QString::fromLatin1(SmtpTestServer::Senha));
    }
}

void tst_EnvioEmail::cabecalhosEPartes()
{
    QTemporaryDir pasta;
    QByteArray binario;
    // 7 and 256 have no common factor, so the values run through all 256 bytes before repeating:
    // 0, 7, 14, and at i = 37, 259 % 256 = 3. 3000 bytes cover that cycle more than eleven times,
    // including NUL, CR and LF.
    for (int i = 0; i < 3000; ++i)
        binario.append(char(i * 7 % 256));
    // Accents, blanks and quotes in the name make it need both encoding and escaping in the part's
    // headers.
    const QString pdf = pasta.filePath(QStringLiteral("Relatório de março \"final\".pdf"));
    const QString xml = pasta.filePath(QStringLiteral("dados.xml"));
    // The XML holds a line with a single dot, which ends the data in SMTP unless the sender
    // doubles it. Each file is closed, and so flushed, at the end of its pass, before the message
    // is sent.
    for (auto [nome, dados] : {std::pair{pdf, binario}, std::pair{xml, QByteArray("<a>\r\n.\r\n</a>")}}) {
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }

    TContaEmail c = conta(m_smtp->Porta(QStringLiteral("plain")), false, false);
    // A comma separates addresses in a header, so this name reads back whole only if it is quoted
    // or encoded.
    c.Remetente = QStringLiteral("Relatório Talvoro, \"Finanças\"");
    TMensagemEmail m = mensagem({QStringLiteral("a@example.test")});
    // One copy address is in angle brackets and the other is bare; both must come out bare in the
    // envelope and in the header.
    m.CC = {QStringLiteral("<b@example.test>"), QStringLiteral("c@example.test")};
    // A long subject across several encoded words, with a pasted header after a line break.
    m.Assunto = QStringLiteral("Relatório: Fluxo de caixa ação çã é ü — %1\r\nBcc: intruso@example.test")
                    .arg(QString(60, QLatin1Char('x')));
    // Mixes what a body can stumble on: a lone dot, bare LF beside CRLF, an empty line, a line
    // starting with two hyphens as a part boundary does, and a line longer than the 78 characters
    // checked below.
    m.Texto = QStringLiteral("Segue relatório.\n.\numa linha %1 longa\r\n\r\n--\nAssinado").arg(QString(120, QLatin1Char('y')));
    m.Arquivos = {pdf, xml};

    const TResultadoEnvioEmail r = EnviarMensagemEmail(c, m);
    QVERIFY2(r.Enviado, qPrintable(r.Erro));
    const QList<QJsonObject> recebidas = m_smtp->Mensagens();
    QCOMPARE(recebidas.size(), 1);
    const QJsonObject msg = recebidas.first();
    const QJsonObject h = msg.value(QLatin1String("headers")).toObject();

    // These are the envelope recipients, which decide who gets the mail: To first, then CC. The
    // address pasted into the subject must not be among them.
    QCOMPARE(lista(msg.value(QLatin1String("rcpt_tos"))),
             QStringList({"a@example.test", "b@example.test", "c@example.test"}));
    QCOMPARE(msg.value(QLatin1String("from_name")).toString(), c.Remetente);
    QCOMPARE(msg.value(QLatin1String("from_address")).toString(), QStringLiteral("fulano@example.test"));
    QCOMPARE(h.value(QLatin1String("to")).toString(), QStringLiteral("a@example.test"));
    QCOMPARE(h.value(QLatin1String("cc")).toString(), QStringLiteral("b@example.test, c@example.test"));
    // The CRLF in the subject has become one blank, so the pasted "Bcc:" stays plain subject text
    // and starts no header of its own.
    QCOMPARE(h.value(QLatin1String("subject")).toString(),
             QStringLiteral("Relatório: Fluxo de caixa ação çã é ü — %1 Bcc: intruso@example.test")
                 .arg(QString(60, QLatin1Char('x'))));
    QVERIFY(!h.contains(QLatin1String("bcc")));
    QVERIFY(h.contains(QLatin1String("date")));
    // The domain is the one in the sender's address, not the server's 127.0.0.1.
    QVERIFY(h.value(QLatin1String("message-id")).toString().endsWith(QLatin1String("@example.test>")));

    QString corpo = msg.value(QLatin1String("body")).toString();
    // m.Texto mixes LF and CRLF while mail travels with CRLF, so both sides are reduced to LF and
    // just the text is compared.
    corpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString esperado = m.Texto;
    esperado.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(corpo, esperado);
    // Splitting at LF leaves a preceding CR on the line, and size() counts it, so a line ended by
    // CRLF has room for 77 characters of its own.
    const QByteArray bruto = QByteArray::fromBase64(msg.value(QLatin1String("raw")).toString().toLatin1());
    // Our lines stay within 78 characters (curl's own boundary line is a little longer).

    for (const QByteArray &linha : bruto.split('\n'))
        QVERIFY2(linha.size() <= 78 || linha.startsWith("Content-Type: multipart/mixed; boundary="), linha.constData());

    const QJsonArray anexos = msg.value(QLatin1String("attachments")).toArray();
    QCOMPARE(anexos.size(), 2);
    QCOMPARE(anexos[0][QLatin1String("filename")].toString(), QStringLiteral("Relatório de março \"final\".pdf"));
    QCOMPARE(anexos[0][QLatin1String("disposition")].toString(), QStringLiteral("inline"));
    QCOMPARE(anexos[0][QLatin1String("type")].toString(), QStringLiteral("application/pdf"));
    QCOMPARE(QByteArray::fromBase64(anexos[0][QLatin1String("content")].toString().toLatin1()), binario);
    QCOMPARE(anexos[1][QLatin1String("filename")].toString(), QStringLiteral("dados.xml"));
    QCOMPARE(QByteArray::fromBase64(anexos[1][QLatin1String("content")].toString().toLatin1()),
             QByteArray("<a>\r\n.\r\n</a>"));
}

void tst_EnvioEmail::repeticoes_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QStringList>("para");
    QTest::addColumn<bool>("enviado");
    // tentativas is what the sender reports, recebidas what the server kept. The two differ when
    // an attempt is refused, or when a message is kept but not acknowledged.
    QTest::addColumn<int>("tentativas");
    QTest::addColumn<int>("recebidas");
    QTest::addColumn<QString>("erro");

    // The server's 451 is for its first message, and Limpar deletes files without restarting the
    // server. Another test that used "tempfail" earlier in the run would take that answer and
    // leave this row with one attempt.
    QTest::newRow("451 once, then delivered once") << "tempfail" << QStringList{"a@example.test"} << true << 2 << 1 << "";
    // The accepted recipient gets nothing either: one refused address stops the whole message.
    QTest::newRow("550 to one recipient: no retry")
        << "reject" << QStringList{"a@example.test", SmtpTestServer::RecusadoEmail} << false << 1 << 0 << "550";
    // The message was kept although no answer came, so a second attempt could deliver it twice.
    // The sender reports failure and leaves the decision to the user.
    QTest::newRow("no answer after the data: never twice")
        << "drop" << QStringList{"a@example.test"} << false << 1 << 1 << "";
}

void tst_EnvioEmail::repeticoes()
{
    QFETCH(QString, servidor);
    QFETCH(QStringList, para);
    QFETCH(bool, enviado);
    QFETCH(int, tentativas);
    QFETCH(int, recebidas);
    QFETCH(QString, erro);

    const TResultadoEnvioEmail r = EnviarMensagemEmail(conta(m_smtp->Porta(servidor), false, false), mensagem(para));
    QCOMPARE(r.Enviado, enviado);
    QCOMPARE(r.Tentativas, tentativas);
    QCOMPARE(m_smtp->Mensagens().size(), recebidas);
    // Every string contains the empty string, so this says nothing for rows without an expected
    // text; the next check covers them, since the error must be empty exactly when the message was
    // sent.
    QVERIFY2(r.Erro.contains(erro), qPrintable(r.Erro));
    QCOMPARE(r.Erro.isEmpty(), enviado);
}

void tst_EnvioEmail::recusadoAntesDeEnviar_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("erro");

    QTest::newRow("recipient with a comma") << "para" << "a@example.test," << "Endereço de e-mail inválido";
    QTest::newRow("recipient without @") << "para" << "Fulano" << "Endereço de e-mail inválido";
    // A line break in an address is refused outright, unlike one in the subject, which is turned
    // into a blank.
    QTest::newRow("copy with a line break") << "cc" << "b@example.test\r\nBcc: c@example.test" << "Endereço de e-mail inválido";
    QTest::newRow("sender address injected") << "email" << "x@example.test>\r\nRCPT TO:<y@example.test" << "Endereço de e-mail inválido";
    QTest::newRow("host with a path") << "smtp" << "127.0.0.1/x" << "Servidor SMTP inválido";
    QTest::newRow("missing attachment") << "arquivo" << "/nao/existe.pdf" << "Não foi possível ler o arquivo anexo";
}

void tst_EnvioEmail::recusadoAntesDeEnviar()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, erro);

    // The account and message would be delivered as they are, so the one field replaced below is
    // the cause of the refusal.
    TContaEmail c = conta(m_smtp->Porta(QStringLiteral("plain")), false, false);
    TMensagemEmail m = mensagem();
    // campo names the field to replace; a name not tested here falls through to the attachments.
    if (campo == QLatin1String("para"))
        m.Para = {valor};
    else if (campo == QLatin1String("cc"))
        m.CC = {valor};
    else if (campo == QLatin1String("email"))
        c.Email = valor;
    else if (campo == QLatin1String("smtp"))
        c.SMTP = valor;
    else
        m.Arquivos = {valor};
    const TResultadoEnvioEmail r = EnviarMensagemEmail(c, m);
    QVERIFY(!r.Enviado);
    // Zero means that the refusal came before an attempt was counted; a refusal by the server
    // counts as 1.
    QCOMPARE(r.Tentativas, 0);
    QVERIFY2(r.Erro.startsWith(erro), qPrintable(r.Erro));
    // Some rows carry line breaks in the value, and these must not reach the error text.
    QVERIFY(!r.Erro.contains(QLatin1Char('\n')));
    QVERIFY(m_smtp->Mensagens().isEmpty());
}

void tst_EnvioEmail::enderecosDigitados_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("enderecos");

    QTest::newRow("empty") << "" << QStringList();
    // A tab separates like a blank, and separators alone give an empty list, not a list of empty
    // addresses.
    QTest::newRow("blanks and semicolons only") << " ; ;\t" << QStringList();
    QTest::newRow("semicolon and blank") << "a@example.test; b@example.test" << QStringList{"a@example.test", "b@example.test"};
    QTest::newRow("blanks only") << "  a@example.test   b@example.test " << QStringList{"a@example.test", "b@example.test"};
    // Neither the doubled separator nor the trailing one may leave an empty entry, which would
    // count as one more recipient.
    QTest::newRow("doubled separators") << "a@example.test;;b@example.test;" << QStringList{"a@example.test", "b@example.test"};
}

void tst_EnvioEmail::enderecosDigitados()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, enderecos);
    QCOMPARE(DividirEnderecosEmail(texto), enderecos);
}

QTEST_GUILESS_MAIN(tst_EnvioEmail)
#include "tst_EnvioEmail.moc"
