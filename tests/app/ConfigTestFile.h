#pragma once
// A data file with the configuration tables, a connection to it and the settings object,
// for the tests of the configuration module. One is made per test program; reset() gives
// each test a known start. Until the template data file has the configuration's tables in
// their final form, they are created here with the layout the program expects.

#include "TestDataFile.h"
#include "app/TSettings.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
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

        if (!templateTemTabelas()) {
            QFile::remove(m_file.path());
            m_file.createEmpty();
            fb::Database db;
            db.attach(m_file.path(), fb::ConnectParams{});
            for (const char *ddl : kTables) {
                fb::Transaction tr(db);
                fb::execSql(db, tr, QString::fromLatin1(ddl));
                tr.commit();
            }
            db.detach();
        }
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
    // The template once its update steps give CONFIG every column and add CONTA_EMAIL.
    bool templateTemTabelas()
    {
        if (!m_file.copyTemplate())
            return false;
        TConnection c;
        c.Conectar(m_file.path());
        const bool completo = c.TableExists(QStringLiteral("CONTA_EMAIL"))
                              && c.FieldExists(QStringLiteral("CONFIG"), QStringLiteral("CLI_CCUSTO_NOT_NULL"));
        c.Desconectar();
        return completo;
    }

    static constexpr const char *kTables[] = {
        "create table MOEDA (ID integer not null primary key, NOME varchar(50), SIGLA varchar(5), "
        "COTACAO double precision)",
        "create table CONFIG (ID integer not null primary key, MOEDA_DEF_ID integer, TIPO_ACESSO smallint, "
        "CHAVE_ACESSO varchar(300), OPCAO_CPF smallint, CONF_CLIENTE smallint, CONF_PLANCONTA smallint, "
        "CRIADO timestamp, ATUALIZADO timestamp, PRIMEIRO_USO smallint not null, "
        "UTILIZAR_LETRAS_SEQ smallint not null, VER_APLICACAO varchar(50), SALDO_CARTAO smallint, "
        "USAR_VENCFATURA_RESFIN smallint, PLAN_ORC_PADRAO_ID integer, REMETENTE_EMAIL varchar(100), "
        "REMETENTE_NOME varchar(50), SERVIDOR varchar(100), PORTA integer, USUARIO varchar(100), "
        "SENHA varchar(50), SSL smallint not null, TLS smallint not null, EMAIL_CONFIG_OK smallint not null, "
        "FAT_FECHADA_REL smallint, CT_EMAIL_PADRAO_ID integer, CT_EMAIL_BOLETO_ID integer, "
        "CT_EMAIL_REL_ID integer, CLI_TIPO_EDICAO smallint, CLI_END_PRI_LB varchar(50), "
        "CLI_END_ENT_LB varchar(50), CLI_END_FIN_LB varchar(50), CLI_CONTATO_NOT_NULL smallint, "
        "CLI_TELEFONE_NOT_NULL smallint, CLI_EMAIL_NOT_NULL smallint, CLI_PLANCONTA_NOT_NULL smallint, "
        "CLI_CCUSTO_NOT_NULL smallint)",
        "create table CONTA_EMAIL (ID integer not null primary key, NOME varchar(100), REM_EMAIL varchar(100), "
        "REM_NOME varchar(100), SMTP varchar(100), PORTA integer, USUARIO varchar(100), SENHA varchar(50), "
        "SSL smallint, TLS smallint, TESTE_OK smallint, USUARIO_ID integer, PUBLICO smallint, "
        "ASSINATURA varchar(2000))",
        "create table RESOURCE_STR (NOME varchar(100) not null primary key, DESCRICAO varchar(100), "
        "VALOR varchar(100))",
        "create table USUARIOS (ID integer not null primary key, USUARIO varchar(50), NOME varchar(100), "
        "GRUPO_ID integer, INATIVO smallint not null, CRIADO timestamp, ATUALIZADO timestamp)",
        "create generator ID_GENERATOR",
    };

    QTemporaryDir m_root;
    TestDataFile m_file;
    std::unique_ptr<TConnection> m_connection;
};
