// TConfigData.EditarConfig with a stand-in for the settings dialog, on a real data file:
// what is written on confirm and cancel, one transaction for CONFIG, CONFIG_COM and the
// e-mail accounts, and the copy of the data file into a new folder.

#include "ConfigTestFile.h"
#include "DialogosTeste.h"
#include "KitTestResponder.h"

#include "app/TConfigCliFor.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "base/znMemIniFileUtils.h"
#include "contacts/TConfigCliForController.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Far enough back that no stamp made during a run can equal it, and in whole seconds, so it comes
// back from the file unchanged for QCOMPARE.
const QDateTime Antigo(QDate(2020, 1, 2), QTime(3, 4, 5));

using TDialogoTeste = std::function<int(TConfigData &cfg, QString &aNovaPasta)>;

// The settings dialog's stand-in: works the pending copies, as the real one does.
void InstalarDialogo(TConfigData &cfg, TDialogoTeste aDialogo)
{
    // The stored function keeps a reference to cfg, so it may run only while that object lives;
    // the tests meet this by calling EditarConfig() in the scope that declares cfg. The module set
    // is dropped here, and a test that needs it installs its own function.
    TrocarDialogo<TConfigData>(&TDialogosConfig::ShowConfig,
                               [&cfg, aDialogo](const TConfigModules &, QString &novaPasta) {
                                   return aDialogo(cfg, novaPasta);
                               });
}

// Leaves the row in edit without posting, so EditarConfig() itself has to take in a change still
// being typed. Two calls in a row on one dataset work because the second finds it already in edit
// and does not call edit() again.
void Mudar(TDataSet &ds, const char *campo, const QVariant &valor)
{
    if (ds.state() != dsEdit && ds.state() != dsInsert)
        ds.edit();
    ds.fieldByName(QLatin1String(campo)).setValue(valor);
}

// Attaches with a database object of its own, apart from the shared connection, so the answer
// depends on the file alone. An engine error becomes false instead of ending the test.
bool AbreComOMotor(const QString &arquivo)
{
    try {
        fb::Database db;
        db.attach(arquivo);
        db.detach();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// The data file and its connection are made once and shared by the tests; what differs per test is
// put back in init(). A test that writes needs no clean-up of its own as long as reset() covers
// the tables it touched.
class tst_EditarConfig : public QObject
{
    Q_OBJECT
    std::unique_ptr<ConfigTestFile> m_file;
    // Lives from init() to cleanup(), so it spans exactly one test and the dialogs swapped during
    // it.
    std::unique_ptr<GuardaDialogos<TConfigData>> m_dialogos;
    int m_reinicios = 0;

    QVariant valor(const QString &sql) { return m_file->value(sql); }
    // Gives both rows a known old stamp. A test can then tell "saved" from "left alone" by
    // ATUALIZADO: still Antigo means that the row was not stamped.
    void carimbarAntigo()
    {
        m_file->exec(QStringLiteral("update CONFIG set ATUALIZADO = :a"), {{QStringLiteral("a"), Antigo}});
        m_file->exec(QStringLiteral("update CONFIG_COM set ATUALIZADO = :a"), {{QStringLiteral("a"), Antigo}});
    }

private slots:
    void initTestCase() { m_file = std::make_unique<ConfigTestFile>(); }
    void init()
    {
        // Must come before the stamping: reset() deletes and inserts the rows again, which would
        // lose the old stamps.
        m_file->reset();
        carimbarAntigo();
        m_dialogos = std::make_unique<GuardaDialogos<TConfigData>>();
        m_reinicios = 0;
        // Answers true, as a restart that succeeded.
        TrocarDialogo<TConfigData>(&TDialogosConfig::Reiniciar, [this] {
            ++m_reinicios;
            return true;
        });
    }
    void cleanup() { m_dialogos.reset(); }
    void cleanupTestCase() { m_file.reset(); }

    // With no settings dialog installed, EditarConfig() answers false and leaves the pending copy
    // closed, instead of failing on the empty function.
    void semDialogoNadaMuda()
    {
        TrocarDialogo<TConfigData>(&TDialogosConfig::ShowConfig, nullptr);
        TConfigData cfg;
        QVERIFY(!cfg.EditarConfig());
        QVERIFY(!cfg.qrConfig.active());
    }

    void confirmarOuCancelar_data()
    {
        QTest::addColumn<int>("resultado");
        // The dialog's result codes: 1 confirms, and 2 stands for leaving without saving.
        QTest::newRow("OK") << 1;
        QTest::newRow("Cancelar") << 2;
    }
    void confirmarOuCancelar()
    {
        QFETCH(int, resultado);
        TConfigData cfg;
        // Made before the edit, so that the check at the end shows the rules reaching a controller
        // that already existed.
        TConfigCliForController controller;
        TConfigModules recebidos;
        // Installed directly, not through InstalarDialogo(), because this test also looks at the
        // module set handed to the dialog.
        TrocarDialogo<TConfigData>(&TDialogosConfig::ShowConfig,
                                   [&](const TConfigModules &modulos, QString &) {
                                       recebidos = modulos;
                                       Mudar(cfg.qrConfig, "SALDO_CARTAO", 1);
                                       Mudar(cfg.qrConfig, "CLI_TELEFONE_NOT_NULL", 1);
                                       Mudar(cfg.qrConfigCom, "CLI_PESSOA_PADRAO", 1);
                                       Mudar(cfg.qrConfigCom, "CLI_SEXO_PADRAO", 2);
                                       return resultado;
                                   });
        // One second of slack, so a stamp that was rounded down when stored does not count as
        // earlier than the call.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        const bool confirmado = resultado == 1;
        QCOMPARE(cfg.EditarConfig(), confirmado);
        // Called without an argument, EditarConfig() hands the dialog the full set of modules.
        QCOMPARE(recebidos, TConfigData::TodosModulos());
        QVERIFY(!cfg.qrConfig.active());
        QVERIFY(!cfg.qrConfigCom.active());

        // reset() stored 0 in these columns, so after a cancel they read 0, 0 and 0, and after a
        // confirm 1, 1 and 2.
        QCOMPARE(valor(QStringLiteral("select SALDO_CARTAO from CONFIG")).toInt(), confirmado ? 1 : 0);
        QCOMPARE(valor(QStringLiteral("select CLI_PESSOA_PADRAO from CONFIG_COM")).toInt(), confirmado ? 1 : 0);
        QCOMPARE(valor(QStringLiteral("select CLI_SEXO_PADRAO from CONFIG_COM")).toInt(), confirmado ? 2 : 0);
        const QDateTime config = valor(QStringLiteral("select ATUALIZADO from CONFIG")).toDateTime();
        const QDateTime configCom = valor(QStringLiteral("select ATUALIZADO from CONFIG_COM")).toDateTime();
        if (confirmado) {
            QVERIFY(config >= antes);
            QVERIFY(configCom >= antes);
        } else {
            QCOMPARE(config, Antigo);
            QCOMPARE(configCom, Antigo);
        }
        // The view, the defaults of a new payee and the payee rules follow without a restart.
        QCOMPARE(cfg.CalculaSaldoCartao(), confirmado);
        QCOMPARE(cfg.CliPessoaPadrao(), confirmado ? 1 : 0);
        QCOMPARE(cfg.CliSexoPadrao(), confirmado ? 2 : 0);
        QCOMPARE(controller.ConfigCliFor()->TelefoneNotNull(), confirmado);
    }

    // Confirming is not enough to stamp a row: with no field changed, both ATUALIZADO values stay
    // at Antigo although the call answers true.
    void confirmarSemMudarNaoCarimba()
    {
        TConfigData cfg;
        InstalarDialogo(cfg, [](TConfigData &, QString &) { return 1; });
        QVERIFY(cfg.EditarConfig({cmEmail}));
        QCOMPARE(valor(QStringLiteral("select ATUALIZADO from CONFIG")).toDateTime(), Antigo);
        QCOMPARE(valor(QStringLiteral("select ATUALIZADO from CONFIG_COM")).toDateTime(), Antigo);
    }

    // A data file may lack the CONFIG_COM row. Reading then gives the default 0, and editing
    // creates the row under ID 1, the ID that reset() uses too.
    void linhasAusentesSaoCriadas()
    {
        m_file->exec(QStringLiteral("delete from CONFIG_COM"));
        TConfigData cfg;
        QCOMPARE(cfg.CliPessoaPadrao(), 0);
        InstalarDialogo(cfg, [](TConfigData &c, QString &) {
            Mudar(c.qrConfigCom, "CLI_PESSOA_PADRAO", 1);
            return 1;
        });
        QVERIFY(cfg.EditarConfig());
        QCOMPARE(valor(QStringLiteral("select ID from CONFIG_COM")).toInt(), 1);
        QCOMPARE(cfg.CliPessoaPadrao(), 1);
    }

    // The e-mail accounts are written last in the same call: their failure undoes CONFIG
    // and CONFIG_COM too.
    void falhaAoGravarNaoGravaNada()
    {
        // Committed at once by exec(), so the clash on ID 7 below is with a stored row and not
        // with another pending one.
        m_file->exec(QStringLiteral("insert into CONTA_EMAIL (ID, NOME, SMTP, PORTA, SSL, TLS, TESTE_OK, PUBLICO) "
                                    "values (7, 'Principal', 'smtp.exemplo.com.br', 465, 1, 0, 1, 1)"));
        TConfigData cfg;
        InstalarDialogo(cfg, [](TConfigData &c, QString &) {
            Mudar(c.qrConfig, "SALDO_CARTAO", 1);
            Mudar(c.qrConfigCom, "CLI_PESSOA_PADRAO", 1);
            // A condition true for any row, so the query can be opened without a filter.
            c.qrContasEmail.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("1=1"));
            c.qrContasEmail.open();
            c.qrContasEmail.append();
            c.qrContasEmail.fieldByName(QStringLiteral("ID")).setAsInteger(7);  // taken
            c.qrContasEmail.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Outra"));
            // The flags get plain values, which leaves the repeated ID as the intended reason for
            // the failure.
            for (const char *campo : {"SSL", "TLS", "TESTE_OK", "PUBLICO"})
                c.qrContasEmail.fieldByName(QLatin1String(campo)).setAsInteger(0);
            // Only makes the row part of the pending changes; the stored table is reached when
            // EditarConfig() saves.
            c.qrContasEmail.post();
            return 1;
        });
        QVERIFY_THROWS_EXCEPTION(std::exception, cfg.EditarConfig());
        QCOMPARE(valor(QStringLiteral("select SALDO_CARTAO from CONFIG")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select CLI_PESSOA_PADRAO from CONFIG_COM")).toInt(), 0);
        // Still one account, the one inserted at the start.
        QCOMPARE(valor(QStringLiteral("select count(*) from CONTA_EMAIL")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select ATUALIZADO from CONFIG")).toDateTime(), Antigo);
        // The view must not show the 1 that was undone.
        QVERIFY(!cfg.CalculaSaldoCartao());
        // The rejected row is still pending after the failure, so it is dropped before the dataset
        // is closed.
        cfg.qrContasEmail.cancelUpdates();
        cfg.qrContasEmail.close();
    }

    // A new folder: the data file is copied there, opens with the engine, becomes the
    // user's data folder and the program restarts; this copy goes on with its own file.
    // A data file already in the folder (the user agreed to replace it) is replaced.
    void novaPastaCopiaEReinicia_data()
    {
        QTest::addColumn<bool>("jaExiste");
        QTest::newRow("pasta vazia") << false;
        QTest::newRow("substitui o arquivo que havia") << true;
    }
    void novaPastaCopiaEReinicia()
    {
        QFETCH(bool, jaExiste);
        QTemporaryDir pasta;
        if (jaExiste) {
            // Its content is no data file, so the engine can open the path later only if the copy
            // really replaced it.
            QFile velho(pasta.filePath(QStringLiteral("talvoro-fin.zndb")));
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write("não é um arquivo de dados");
        }
        KitTestResponder user;
        user.Ok(QStringLiteral("Atenção: O Talvoro Quarelo Plus 5.0 precisa ser reiniciado para aplicar as configurações."));
        TConfigData cfg;
        const QString pastaNova = pasta.path();
        InstalarDialogo(cfg, [pastaNova](TConfigData &c, QString &novaPasta) {
            Mudar(c.qrConfig, "CONF_CLIENTE", 1);
            novaPasta = pastaNova;
            return 1;
        });
        QVERIFY(cfg.EditarConfig());
        // One message in both cases: agreeing to replace an existing file belongs to the dialog,
        // and EditarConfig() does not ask again.
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().kind, kit::MessageKind::Warning);
        QCOMPARE(m_reinicios, 1);

        const QString copia = pasta.filePath(QStringLiteral("talvoro-fin.zndb"));
        QVERIFY(AbreComOMotor(copia));
        // Nothing else may stay in the folder, such as a partial or renamed file from the copying.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("talvoro-fin.zndb")});
        QCOMPARE(Settings->UserDBFolder(), pastaNova);
        // Read straight from the settings file, since the restarted program will know only what
        // was written there, not what this Settings object holds in memory.
        QCOMPARE(ReadIniString(Settings->UserSettingFileName(), QStringLiteral("Settings"),
                               QStringLiteral("UserDBFolder"), QString()),
                 pastaNova);
        // The settings went with the copy; this copy of the program still has its own file.
        QVERIFY(Connection->Conectado());
        QCOMPARE(Connection->Database().path(), m_file->path());
        QCOMPARE(valor(QStringLiteral("select CONF_CLIENTE from CONFIG")).toInt(), 1);
        fb::Database db;
        db.attach(copia);
        db.detach();
    }

    // The folder is never created, so the copy has to fail. The failure touches only the move: the
    // restart is called off and the old folder stays, while the settings confirmed in the same
    // dialog remain saved.
    void copiaQueFalhaNaoMudaAPasta()
    {
        QTemporaryDir raiz;
        const QString sumiu = raiz.filePath(QStringLiteral("removida"));
        KitTestResponder user;
        // The order matters: the restart warning comes before the copy is tried, and the error
        // after it.
        user.Ok(QStringLiteral("precisa ser reiniciado"))
            .Ok(QStringLiteral("Não foi possível copiar o arquivo de dados para a pasta indicada."));
        TConfigData cfg;
        TConfigCliForController controller;
        InstalarDialogo(cfg, [sumiu](TConfigData &c, QString &novaPasta) {
            Mudar(c.qrConfig, "CLI_TELEFONE_NOT_NULL", 1);
            novaPasta = sumiu;
            return 1;
        });
        QVERIFY(cfg.EditarConfig());
        QCOMPARE(user.Requests().size(), 2);
        QCOMPARE(user.Last().kind, kit::MessageKind::Error);
        QCOMPARE(m_reinicios, 0);
        // Empty is the state reset() leaves, so no folder was recorded.
        QVERIFY(Settings->UserDBFolder().isEmpty());
        QVERIFY(Connection->Conectado());
        QCOMPARE(Connection->Database().path(), m_file->path());
        // The settings themselves were saved and read back.
        QVERIFY(controller.ConfigCliFor()->TelefoneNotNull());
        QVERIFY(!cfg.qrConfig.active());
    }

    void pastaPermiteGravar()
    {
        QTemporaryDir pasta;
        // An ordinary name that a write test might pick for its own file; the check must not
        // overwrite or delete it.
        QFile meu(pasta.filePath(QStringLiteral("temp.txt")));
        QVERIFY(meu.open(QIODevice::WriteOnly));
        meu.write("do usuário");
        meu.close();
        QVERIFY(TConfigData::PastaPermiteGravar(pasta.path()));
        // The test file is gone and the user's own file untouched.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("temp.txt")});
        QVERIFY(meu.open(QIODevice::ReadOnly));
        QCOMPARE(meu.readAll(), QByteArray("do usuário"));

        // Refused: first a folder that does not exist, then a path that is a file and not a
        // folder.
        QVERIFY(!TConfigData::PastaPermiteGravar(pasta.filePath(QStringLiteral("nao-existe"))));
        QVERIFY(!TConfigData::PastaPermiteGravar(pasta.filePath(QStringLiteral("temp.txt"))));
        // Not even the administrator writes there.
        QVERIFY(!TConfigData::PastaPermiteGravar(QStringLiteral("/proc")));
    }

    void mesmaPasta()
    {
        QTemporaryDir pasta;
        QVERIFY(TConfigData::MesmaPasta(pasta.path(), pasta.path() + QStringLiteral("/")));
        // "sub" does not exist, so the comparison has to resolve ".." in the text of the path and
        // not by asking the disk.
        QVERIFY(TConfigData::MesmaPasta(pasta.path(), pasta.path() + QStringLiteral("/sub/..")));
        QVERIFY(!TConfigData::MesmaPasta(pasta.path(), pasta.filePath(QStringLiteral("sub"))));
        QCOMPARE(TConfigData::PastaArquivoDados(), QFileInfo(m_file->path()).absolutePath());
    }

    void listaDeMoedas()
    {
        // An ID from 9000 up, because reset() deletes that range of MOEDA and the row does not
        // leak into other tests.
        m_file->exec(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (9001, 'Dólar', 'US$', 5)"));
        TConfigData cfg;
        const auto moedas = cfg.ListaMoedas();
        QVERIFY(moedas.contains(qMakePair(9001, QStringLiteral("US$ - Dólar"))));
        // Neither this test nor reset() inserts this row; it comes with the template. The text is
        // the symbol, " - " and the name.
        QVERIFY(moedas.contains(qMakePair(1, QStringLiteral("R$ - Real"))));
    }
};

// Runs without a GUI application, so no widget may be created here; what would open a window has
// to be replaced by a function.
QTEST_GUILESS_MAIN(tst_EditarConfig)
#include "tst_EditarConfig.moc"
