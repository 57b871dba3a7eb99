#pragma once
// A data file with the configuration tables, a connection to it and the settings object,
// for the tests of the configuration module, made from the template. One is made per test
// program; reset() gives each test a known start.

#include "TestDataFile.h"
#include "app/TSettings.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class ConfigTestFile
{
public:
    ConfigTestFile()
    {
        qputenv("TALVORO_FOLDERS_ROOT", m_root.path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root.path() + QStringLiteral("/App")).toLocal8Bit());
        QDir().mkpath(m_root.path() + QStringLiteral("/App"));
        TSettings::Initialize(false, QString());

        if (!m_file.copyTemplate())
            qFatal("the template data file is not built");
        m_connection = std::make_unique<TConnection>();
        m_connection->Conectar(m_file.path());
        reset();
    }

    // Back to a known start: the one CONFIG row with every flag off, no accounts, no
    // password, no named texts, no settings files.
    void reset()
    {
        QFile::remove(appSettingsFile());
        QDir(m_root.path() + QStringLiteral("/LocalAppData")).removeRecursively();
        TSettings::Initialize(false, QString());
        exec(QStringLiteral("delete from CONFIG"));
        exec(QStringLiteral(
            "insert into CONFIG (ID, MOEDA_DEF_ID, TIPO_ACESSO, CHAVE_ACESSO, OPCAO_CPF, CONF_CLIENTE, "
            "CONF_PLANCONTA, PRIMEIRO_USO, UTILIZAR_LETRAS_SEQ, SALDO_CARTAO, USAR_VENCFATURA_RESFIN, "
            "PLAN_ORC_PADRAO_ID, SSL, TLS, EMAIL_CONFIG_OK, FAT_FECHADA_REL, CT_EMAIL_PADRAO_ID, "
            "CT_EMAIL_BOLETO_ID, CT_EMAIL_REL_ID, CLI_TIPO_EDICAO, CLI_CONTATO_NOT_NULL, CLI_TELEFONE_NOT_NULL, "
            "CLI_EMAIL_NOT_NULL, CLI_PLANCONTA_NOT_NULL, CLI_CCUSTO_NOT_NULL) "
            "values (1, null, 0, null, 0, 0, 0, 0, 0, 0, 0, null, 0, 0, 0, 0, null, null, null, 0, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("delete from CONFIG_COM"));
        exec(QStringLiteral("insert into CONFIG_COM (ID, CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO) values (1, 0, 0)"));
        exec(QStringLiteral("delete from CONTA_EMAIL"));
        exec(QStringLiteral("delete from RESOURCE_STR"));
        exec(QStringLiteral("delete from MOEDA where ID >= 9000"));
    }

    ~ConfigTestFile()
    {
        m_connection.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    QString path() const { return m_file.path(); }
    QString root() const { return m_root.path(); }
    QString appSettingsFile() const { return m_root.path() + QStringLiteral("/App/Settings_Application.ini"); }

    // Statements of the test's own, committed at once on the shared connection.
    qint64 exec(const QString &sql, const QVariantMap &params = {})
    {
        auto &tr = Connection->Transaction();
        const qint64 n = fb::execSql(Connection->Database(), tr, sql, params);
        tr.commitRetaining();
        return n;
    }
    QVariant value(const QString &sql, const QVariantMap &params = {})
    {
        return fb::queryValue(Connection->Database(), Connection->Transaction(), sql, params);
    }

    // The maker's service account in the machine-wide settings.
    void configurarContaServico()
    {
        QFile f(appSettingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("[ContaServicoEmail]\nEmail=relatorios@exemplo.com.br\nSMTP=smtp.exemplo.com.br\n"
                "Usuario=relatorios@exemplo.com.br\nSenha=s3rv1c0\n");
    }

private:
    QTemporaryDir m_root;
    TestDataFile m_file;
    std::unique_ptr<TConnection> m_connection;
};
