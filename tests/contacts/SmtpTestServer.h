#pragma once
// The SMTP servers of smtp_test_server.py (python3-aiosmtpd) for the e-mail tests: started
// on 127.0.0.1 at ephemeral ports in a private folder, stopped when this goes away. Kinds:
// "plain" (AUTH allowed without TLS), "starttls" (refuses MAIL before STARTTLS), "ssl"
// (implicit TLS), "reject" (550 to RecusadoEmail), "tempfail" (451 to the first message),
// "wronghost" (implicit TLS, certificate of another host), "drop" (keeps the message and
// hangs up before answering). Each message received is read back as a JSON object.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

class SmtpTestServer
{
public:
    static constexpr const char *RecusadoEmail = "recusado@example.test";
    static constexpr const char *Usuario = "usuario-teste";
    static constexpr const char *Senha = "segredo-teste";

    SmtpTestServer()
    {
        // The system's Python, which has the aiosmtpd package.
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(python, {QStringLiteral(TALVORO_SMTP_SERVER), m_dir.path()});
        if (!m_process.waitForStarted())
            return;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(30000);
        m_ports = QJsonDocument::fromJson(m_process.readLine()).object();
    }
    ~SmtpTestServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    bool Pronto() const { return m_ports.size() == 7; }
    int Porta(const QString &kind) const { return m_ports.value(kind).toInt(); }
    // Both servers' certificates, for the client to trust.
    QString Certificados() const { return m_dir.filePath(QStringLiteral("trusted.pem")); }

    // Every message received so far, in order.
    QList<QJsonObject> Mensagens() const
    {
        QList<QJsonObject> r;
        for (const QString &nome : arquivos()) {
            QFile f(m_dir.filePath(nome));
            if (f.open(QIODevice::ReadOnly))
                r << QJsonDocument::fromJson(f.readAll()).object();
        }
        return r;
    }
    void Limpar()
    {
        for (const QString &nome : arquivos())
            QFile::remove(m_dir.filePath(nome));
    }

private:
    QStringList arquivos() const
    {
        QStringList nomes = QDir(m_dir.path()).entryList({QStringLiteral("msg-*.json")}, QDir::Files);
        auto numero = [](const QString &n) { return n.mid(4, n.size() - 9).toInt(); };
        std::sort(nomes.begin(), nomes.end(), [&](const QString &a, const QString &b) { return numero(a) < numero(b); });
        return nomes;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QJsonObject m_ports;
};
