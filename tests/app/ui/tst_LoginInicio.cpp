// The access password at start-up: the whole body runs on a data file made from the
// template, with the configuration module in the program's table.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "app/TConfigData.h"
#include "app/znEncryption.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TznButton.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class tst_LoginInicio : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;

    // The sub-path is appended as it stands, so it must begin with a slash.
    QString root(const QString &sub = QString()) const { return m_root->path() + sub; }
    QString dataFile() const { return root("/Documents/Talvoro Quarelo Plus 5.0/db/talvoro-fin.zndb"); }

    // The data file the program opens, made beforehand from the template with its access state.
    bool prepararArquivo(int tipoAcesso, const QString &senha)
    {
        // QFile::copy creates no folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(dataFile()).absolutePath());
        if (!QFile::copy(TestDataFile::templatePath(), dataFile()))
            return false;
        // The copy takes over the template's permissions; if that is read-only, the update below
        // could not write to it.
        QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::copy(TestDataFile::templatePath(), root("/App/talvoro-fin.zndb"));
        fb::Database db;
        db.attach(dataFile());
        {
            fb::Transaction tr(db);
            // The password is stored as its MD5 text, and an empty one as NULL, which acessoLivre
            // uses with access type 0.
            fb::execSql(db, tr, "update CONFIG set TIPO_ACESSO = :t, CHAVE_ACESSO = :k, PRIMEIRO_USO = 0",
                        {{"t", tipoAcesso}, {"k", senha.isEmpty() ? QVariant() : QVariant(MD5Hex(senha))}});
            tr.commit();
        }
        // The inner block has already destroyed the transaction, so nothing is open on the
        // database when it is detached.
        db.detach();
        return true;
    }

private slots:
    void init()
    {
        // A new folder for each test, so a data file or access state left by one never meets the
        // next. The variables set below must be in place before IniciarPrograma runs.
        m_root = std::make_unique<QTemporaryDir>();
        QDir().mkpath(root("/App"));
        qputenv("TALVORO_FOLDERS_ROOT", root().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", root("/App").toLocal8Bit());
        // This flag is global to the process, so a failed start in one test would otherwise carry
        // over to the next.
        InicializacaoFalhou = false;
        DefinirModulosDados({{"TConfigData", [](QObject *o) -> QObject * { return new TConfigData(o); }}});
    }
    void cleanup()
    {
        // The program ends first, while its folders and module table are still set; only then are
        // they taken away.
        FinalizarPrograma();
        DefinirModulosDados({});
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void acessoLivre();
    void senhaCertaSegueOInicio();
    void recusadoTerminaOInicio();
};

// A macro and not a function, because QSKIP and QVERIFY return from the function they stand in.
// Inside a helper they would leave only the helper, and the test would go on without its data
// file.
#define PREPARAR(tipo, senha)                                                                                          \
    do {                                                                                                               \
        if (!TestDataFile::templateExists())                                                                           \
            QSKIP("the template data file is not built");                                                             \
        QVERIFY(prepararArquivo(tipo, senha));                                                                         \
    } while (false)

void tst_LoginInicio::acessoLivre()
{
    PREPARAR(0, QString());
    KitTestResponder user;
    QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
    QVERIFY(ConfigData);
    // With free access the start must ask nothing, so no answer is queued and no request may be
    // recorded.
    QCOMPARE(user.Requests().size(), 0);
}

void tst_LoginInicio::senhaCertaSegueOInicio()
{
    PREPARAR(1, QStringLiteral("Segredo1"));
    // Begins with a value other than the expected one, so the last comparison can't pass unless
    // IniciarPrograma has returned Iniciado.
    TInicio inicio = TInicio::Falhou;
    // The first lambda blocks inside the password dialog; the second works on that dialog while it
    // is open.
    QVERIFY(kittest::DriveModal([&] { inicio = IniciarPrograma({}); }, [](QWidget *d) {
        QCOMPARE(d->objectName(), QStringLiteral("LoginSenhaForm"));
        QTest::keyClicks(kittest::Find<QLineEdit>(d, QStringLiteral("edtSenha")), QStringLiteral("Segredo1"));
        kittest::Find<TznButton>(d, QStringLiteral("btContinuar"))->click();
    }));
    QCOMPARE(inicio, TInicio::Iniciado);
}

void tst_LoginInicio::recusadoTerminaOInicio()
{
    PREPARAR(1, QStringLiteral("Segredo1"));
    KitTestResponder user;
    user.Yes(QStringLiteral("Tem certeza que deseja sair do Talvoro Quarelo Plus 5.0?"));
    TInicio inicio = TInicio::Iniciado;
    QVERIFY(kittest::DriveModal([&] { inicio = IniciarPrograma({}); }, [](QWidget *d) {
        // A failed check returns from the lambda with the dialog still open, which would leave
        // IniciarPrograma blocked. The guard then closes it through QDialog::done, named
        // explicitly so that no override runs.
        const auto fechar = qScopeGuard([d] {
            if (QTest::currentTestFailed())
                static_cast<QDialog *>(d)->QDialog::done(QDialog::Rejected);
        });
        QTest::keyClicks(kittest::Find<QLineEdit>(d, QStringLiteral("edtSenha")), QStringLiteral("errada"));
        kittest::Find<TznButton>(d, QStringLiteral("btContinuar"))->click();
        // A wrong password must leave the dialog open for another try.
        QVERIFY(d->isVisible());
        // Leaving raises the confirmation that was queued as Yes above; Pending() below proves it
        // was really asked.
        kittest::Find<TznButton>(d, QStringLiteral("btSair"))->click();
    }));
    QCOMPARE(inicio, TInicio::AcessoRecusado);
    QVERIFY(!MainForm());
    QCOMPARE(user.Pending(), 0);
    // The program ends without its loop: the exit is the body's normal end.
    FinalizarPrograma();
    QVERIFY(!Connection);
}

QTEST_MAIN(tst_LoginInicio)
#include "tst_LoginInicio.moc"
