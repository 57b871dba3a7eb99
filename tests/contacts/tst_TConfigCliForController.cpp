/*
 * Checks that the required-field rules offered by TConfigCliForController follow the CONFIG row.
 * One ConfigTestFile lasts the whole run and is reset before each test. The controller gets no
 * argument, so a test alters the row first, then builds TConfigData, then the controller, and
 * reads the flags last.
 */
#include "app/ConfigTestFile.h"

#include "app/TConfigCliFor.h"
#include "app/TConfigData.h"
#include "contacts/TConfigCliForController.h"
#include "contacts/TPessoasController.h"

#include <QTest>

class tst_TConfigCliForController : public QObject
{
    Q_OBJECT
    std::unique_ptr<ConfigTestFile> m_file;
private slots:
    void initTestCase() { m_file = std::make_unique<ConfigTestFile>(); }
    void init() { m_file->reset(); }
    void cleanupTestCase() { m_file.reset(); }

    void semConfiguracaoNadaEhExigido();
    void leAsRegrasAoSerCriado();
    void salvarAsConfiguracoesValeParaOProximoFavorecido();
    void globais();
};

void tst_TConfigCliForController::semConfiguracaoNadaEhExigido()
{
    {
        // No TConfigData exists here, and the five rules must then be off. The block ends this
        // controller before the next one is built.
        TConfigCliForController c;
        QVERIFY(!c.ConfigCliFor()->ContatoNotNull() && !c.ConfigCliFor()->TelefoneNotNull()
                && !c.ConfigCliFor()->EmailNotNull() && !c.ConfigCliFor()->PlanContaNotNull()
                && !c.ConfigCliFor()->CCustoNotNull());
    }
    m_file->exec(QStringLiteral("delete from CONFIG"));
    TConfigData cfg;
    TConfigCliForController c;
    QVERIFY(!c.ConfigCliFor()->TelefoneNotNull());
}

void tst_TConfigCliForController::leAsRegrasAoSerCriado()
{
    // The update must come before both constructors, because the rules are read at creation. Email
    // is left alone to show that the flags are independent.
    m_file->exec(QStringLiteral("update CONFIG set CLI_TELEFONE_NOT_NULL = 1, CLI_CCUSTO_NOT_NULL = 1"));
    TConfigData cfg;
    TConfigCliForController c;
    QVERIFY(c.ConfigCliFor()->TelefoneNotNull());
    QVERIFY(c.ConfigCliFor()->CCustoNotNull());
    QVERIFY(!c.ConfigCliFor()->EmailNotNull());
}

void tst_TConfigCliForController::salvarAsConfiguracoesValeParaOProximoFavorecido()
{
    TConfigData cfg;
    TConfigCliForController c;
    TConfigCliFor *regras = c.ConfigCliFor();
    QVERIFY(!regras->TelefoneNotNull());
    // The settings dialog saves the row and refills the same object.
    cfg.EditarConfigRegistro();
    cfg.qrConfig.fieldByName(QStringLiteral("CLI_TELEFONE_NOT_NULL")).setAsInteger(1);
    cfg.qrConfig.post();
    cfg.GravarConfig();
    QVERIFY(cfg.LoadConfigCliFor(c.ConfigCliFor()));
    // Same pointer, new content: whoever kept the rules object sees the change without asking
    // again.
    QCOMPARE(c.ConfigCliFor(), regras);
    QVERIFY(regras->TelefoneNotNull());
}

void tst_TConfigCliForController::globais()
{
    {
        // The inner scope destroys both objects, so the null checks after it test what their
        // destructors leave in the globals.
        TConfigCliForController c;
        TPessoasController p;
        QCOMPARE(ConfigCliForController, &c);
        QCOMPARE(PessoasController, &p);
    }
    QVERIFY(!ConfigCliForController);
    QVERIFY(!PessoasController);
}

QTEST_GUILESS_MAIN(tst_TConfigCliForController)
#include "tst_TConfigCliForController.moc"
