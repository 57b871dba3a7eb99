// The backup program: the real executable, and its body driven here with the real widgets,
// the real data file, a real main program holding the file and, beside the program, a
// stand-in "talvoro" that records that it was started.

#include "GeracaoAnterior.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaBackup.h"
#include "TestDataFile.h"
#include "app/TSettings.h"
#include "app/ui/TBackupForm.h"
#include "app/ui/TLoginSenhaForm.h"
#include "app/znEncryption.h"
#include "base/SingleInstance.h"
#include "data/Relations.Table.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/kxBackup.h"
#include "kit/TznButton.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString Titulo = QStringLiteral("Backup Talvoro Quarelo Plus 5.0");

// Uses its own short attachment and detaches before returning, so the tests can call anexado or
// start a restore afterwards without this helper holding the file.
QVariant valor(const QString &aBanco, const QString &aSql)
{
    fb::Database db;
    db.attach(aBanco);
    QVariant v;
    {
        // The block ends the transaction's lifetime before the database is detached.
        fb::Transaction tr(db);
        v = fb::queryValue(db, tr, aSql);
        tr.commit();
    }
    db.detach();
    return v;
}

// The statements run one by one in list order, so a "create table" has to come before the insert
// that fills it.
void executar(const QString &aBanco, const QStringList &aSql)
{
    fb::Database db;
    db.attach(aBanco);
    for (const QString &s : aSql)
        db.executeImmediate(s);
    db.detach();
}

// Digest of the whole file, used to show that a refused restore left the bytes alone. A file that
// cannot be opened gives an empty array.
QByteArray soma(const QString &aArquivo)
{
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Some engine holds the file open: the lock every engine takes on the files it attaches.
bool anexado(const QString &aArquivo)
{
    // A file that cannot be opened, a missing one included, counts as not attached.
    const int fd = ::open(QFile::encodeName(aArquivo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call return at once instead of waiting. A flock lock belongs to the open
    // file, not to the process, so this also detects an attachment held by this test program
    // itself. If the lock is obtained, the close below releases it.
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !livre;
}

// Pages are compared by object name, so the checks do not depend on the order of the pages in the
// stack.
QString pagina(const TBackupForm &f) { return f.pcBackup->currentWidget()->objectName(); }

} // namespace

class tst_TalvoroBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<KitTestResponder> m_user;
    std::unique_ptr<TBackupForm> m_form;
    // Filled by iniciarPrograma; cleanup ends these processes and deletes them.
    QList<QProcess *> m_processos;
    // Separate from m_root, which is replaced before each test, so that a backup made for one test
    // can be reused by the next.
    QTemporaryDir m_fontes;

    QString appDir() const { return m_root->filePath("App"); }
    QString dataFolder() const { return m_root->filePath("Documents/Talvoro Quarelo Plus 5.0/db"); }
    QString dataFile() const { return dataFolder() + "/talvoro-fin.zndb"; }
    QString registroInicio() const { return m_root->filePath("iniciado.txt"); }
    // TALVORO_BIN_DIR has to name the build's folder of executables before the tests run.
    static QString bin(const QString &aNome) { return qEnvironmentVariable("TALVORO_BIN_DIR") + "/" + aNome; }

    // What the stand-in recorded: one line per start, the argument count first.
    QStringList inicios() const
    {
        QFile f(registroInicio());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void semInicio()
    {
        // A started process would write its line a little later, so absence can be judged only
        // after a pause. Tests that expect a start poll with QTRY_COMPARE instead.
        QTest::qWait(300);
        QVERIFY(inicios().isEmpty());
    }

    // A gbak backup of a set-up data file that holds a marker table.
    QString backupGbak()
    {
        const QString origem = m_fontes.filePath("origem.zndb");
        const QString backup = m_fontes.filePath("marcado.dbak");
        // Made once and then reused by the later tests; gbak runs again only if the file is not
        // there.
        if (QFileInfo::exists(backup))
            return backup;
        if (!TestDataFile::copyTemplateSetUp(origem))
            return QString();
        // The marker tells the restored data from the data file it replaces: reading 76 from
        // MARCA_RESTAURO afterwards proves that the restore took place.
        executar(origem, {"create table MARCA_RESTAURO (ID integer)", "insert into MARCA_RESTAURO values (76)"});
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Without gbak the program path is empty, the start fails and waitForFinished returns
        // false. The caller then gets an empty name and skips its test.
        p.start(QStandardPaths::findExecutable("gbak"), {"-b", "-user", "sysdba", origem, backup});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QString();
        return backup;
    }

    // Needs the folders and environment variables set by init. The form belongs to m_form, so the
    // returned pointer is valid until cleanup.
    TBackupForm *abrir()
    {
        m_form.reset(IniciarProgramaBackup());
        m_form->show();
        return m_form.get();
    }

    // Starts a real program of the build with this test's folders; it is ended at cleanup.
    QProcess *iniciarPrograma(const QString &aNome, const char *aAberto)
    {
        auto *p = new QProcess(this);
        // Listed before the start, so cleanup also deals with a process that failed to start.
        m_processos << p;
        p->start(bin(aNome), {});
        if (!p->waitForStarted(10000))
            return nullptr;
        QByteArray log;
        QElapsedTimer t;
        t.start();
        // The output is gathered across reads because the awaited text may arrive in pieces. The
        // loop ends when the text is found, after 60 seconds or when the process ends, and the
        // check after it tells success from the other two.
        while (!log.contains(aAberto) && t.elapsed() < 60000 && p->state() == QProcess::Running) {
            p->waitForReadyRead(200);
            log += p->readAllStandardError();
        }
        return log.contains(aAberto) ? p : nullptr;
    }
    // Asks the process to end with SIGTERM and kills it after 30 seconds, which gives -1. For a
    // process that has already ended it just returns the exit code, so cleanup may call it again
    // after a test has done so.
    static int encerrar(QProcess *p)
    {
        if (p->state() == QProcess::Running) {
            ::kill(pid_t(p->processId()), SIGTERM);
            if (!p->waitForFinished(30000)) {
                p->kill();
                p->waitForFinished(5000);
                return -1;
            }
        }
        return p->exitCode();
    }

    // The backup aBackup chosen, the restore confirmed and, when aSenha is given, the login
    // answered with it; the end of the run awaited. False when the login did not come up.
    bool restaurar(TBackupForm *f, const QString &aBackup, const QString *aSenha = nullptr, bool aSenhaCerta = true)
    {
        // The file and the answers are queued before the clicks, because the requests are met
        // while a click is still being handled.
        KitFakeFileChooser arquivos;
        arquivos.Preset(aBackup);
        m_user->Yes(TBackupForm::PerguntaRestaurar);
        f->btRestaurarBackup->click();
        f->btEscolherArquivo->click();
        f->btProximo->click();
        if (pagina(*f) != "tabConfirmarRestauracao")
            return false;
        if (!aSenha) {
            f->btRestaurar->click();
            // While the file is replaced the main program cannot take its lock.
            if (f->Restaurando()) {
                // tryLock(0) does not wait. Getting the lock here would mean that the running
                // restore is not holding it, so that counts as failure. A restore that is already
                // over skips this check.
                QLockFile trava(SingleInstance::LockFileName());
                if (trava.tryLock(0))
                    return false;
            }
        } else {
            // After a wrong password the login is left through "Sair", which asks for
            // confirmation, so that answer is queued as well.
            if (!aSenhaCerta)
                m_user->Yes("Tem certeza que deseja sair");
            const bool conduziu = kittest::DriveModal([&] { f->btRestaurar->click(); }, [&](QWidget *d) {
                auto *login = qobject_cast<TLoginSenhaForm *>(d);
                QVERIFY(login);
                QTest::keyClicks(login->edtSenha, *aSenha);
                login->btContinuar->click();
                if (!aSenhaCerta) {
                    QVERIFY(login->isVisible());
                    QCOMPARE(login->lbErro->text(), QStringLiteral("A senha está incorreta!"));
                    // A wrong password leaves the login open with its error text. It has to be
                    // closed here, or the modal call would not return.
                    login->btSair->click();
                }
            });
            if (!conduziu)
                return false;
        }
        // On a timeout the macro returns without a value, which does not compile in a function
        // returning bool, hence the lambda. The timeout is still recorded as a test failure.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!f->Restaurando(), 120000); }();
        QLockFile livre(SingleInstance::LockFileName());
        // Once the run is over the lock must be free again, unless another process holds it, as
        // the real main program does in mainProgramHoldsTheFile.
        if (SingleInstance::HeldByAnotherProcess() == false && !livre.tryLock(0))
            return false;
        livre.unlock();
        // True means that the steps ran to their end and the chosen file was used, not that the
        // restore succeeded; callers check the page for that.
        return arquivos.Pending() == 0;
    }

private slots:
    // A skip here skips the whole class. The registration check has to run before the first abrir,
    // since the registry is shared by the process and the program's start fills it.
    void initTestCase()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // Only the backup program's start registers the migration's classes here.
        QVERIFY(!RegistroRelacoes::Registrada("TRelMoeda"));
    }
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(appDir()));
        QVERIFY(QDir().mkpath(dataFolder()));
        // The template goes beside the program, and a set-up copy of it becomes the data file in
        // the documents folder.
        QVERIFY(QFile::copy(TestDataFile::templatePath(), appDir() + "/talvoro-fin.zndb"));
        QVERIFY(TestDataFile::copyTemplateSetUp(dataFile()));
        // The stand-in main program beside the backup program.
        QFile standIn(appDir() + "/talvoro");
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        // Writes the argument count, a space and the arguments. A start without arguments
        // therefore gives "0 ", with the trailing space the tests compare against.
        standIn.write("#!/bin/sh\necho \"$# $*\" >> '" + registroInicio().toUtf8() + "'\n");
        standIn.close();
        QVERIFY(standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Set before any program starts: the form in this process reads its folders from here and
        // the child processes inherit the values.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", appDir().toLocal8Bit());
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // The real programs end first, so they no longer use the folders when the next init
        // replaces m_root.
        for (QProcess *p : std::as_const(m_processos))
            encerrar(p);
        qDeleteAll(m_processos);
        m_processos.clear();
        if (m_form) {
            // The form is destroyed before the program's shutdown, which runs only when abrir was
            // called in this test.
            m_form.reset();
            FinalizarProgramaBackup();
        }
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    // The executable opens straight on its window over the settings' data file, takes no
    // parameters, and a termination signal ends it without starting the main program.
    void realProgramOpensOnItsWindow()
    {
        QProcess *p = iniciarPrograma("TalvoroBackup", "Janela de backup aberta: Backup Talvoro Quarelo Plus 5.0");
        QVERIFY(p);
        QCOMPARE(encerrar(p), 0);
        // iniciarPrograma has already consumed the output up to the window message, so this reads
        // what came after it.
        QVERIFY(p->readAllStandardError().contains("Programa de backup encerrado."));
        semInicio();
        QVERIFY(!anexado(dataFile()));
    }

    void windowAndManualBackup()
    {
        const QString gbak = QStandardPaths::findExecutable("gbak");
        if (gbak.isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        // The marker is written before the form opens. Reading 8 back from a copy restored by gbak
        // proves that the backup holds the data.
        executar(dataFile(), {"create table MARCA_BACKUP (ID integer)", "insert into MARCA_BACKUP values (8)"});
        TBackupForm *f = abrir();
        QCOMPARE(f->windowTitle(), Titulo);
        QVERIFY(f->ProgramaBackup());
        QCOMPARE(f->edtLocalArquivo->text(), dataFile());
        QCOMPARE(f->GetExecutavel(), appDir() + "/talvoro");
        const QString destino = m_root->filePath("copia.dbak");
        KitFakeFileChooser arquivos;
        arquivos.Preset(destino);
        // The success message appears during the click, so its answer has to be waiting.
        m_user->Ok("Backup efetuado com sucesso");
        f->btFazerBackp->click();
        QCOMPARE(arquivos.Pending(), 0);
        QVERIFY(!anexado(dataFile()));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString restaurado = m_root->filePath("restaurado.fdb");
        // The backup is checked with gbak itself, restoring into a new file, so the program's own
        // restore plays no part in the result.
        p.start(gbak, {"-c", "-user", "sysdba", destino, restaurado});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        QCOMPARE(valor(restaurado, "select ID from MARCA_BACKUP").toInt(), 8);
        // A backup is no restore: "Fechar" starts nothing.
        f->btFechar->click();
        QVERIFY(!f->isVisible());
        semInicio();
    }

    // A real main program holds the file: the backup is refused, the restore ends on the
    // error page with the file untouched, and "Fechar" still starts the main program.
    void mainProgramHoldsTheFile()
    {
        const QString backup = backupGbak();
        if (backup.isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        QProcess *principal = iniciarPrograma("talvoro", "Janela principal aberta.");
        QVERIFY(principal);
        // Taken once the main program is up, so that changes made by its start do not count as
        // changes made by the restore.
        const QByteArray antes = soma(dataFile());
        TBackupForm *f = abrir();

        KitFakeFileChooser arquivos;
        m_user->Ok(TBackupForm::MsgArquivoAberto);
        f->btFazerBackp->click();
        // The refusal comes before the file chooser, so no destination was requested.
        QCOMPARE(arquivos.Requests().size(), 0);
        QCOMPARE(m_user->Last().text, TBackupForm::MsgArquivoAberto);

        // The restore fails here but restaurar still returns true, because its steps ran to the
        // end.
        QVERIFY(restaurar(f, backup));
        QCOMPARE(pagina(*f), QStringLiteral("tabErroRestauracao"));
        QCOMPARE(f->lblErro->text(), TBackup::MsgExcluirBaseAntiga);
        QVERIFY(f->FPrecisaReiniciar);
        QCOMPARE(soma(dataFile()), antes);
        QVERIFY(principal->state() == QProcess::Running);
        f->btFechar->click();
        QTRY_COMPARE(inicios(), QStringList{"0 "});
    }

    // The start of the main program depends on both the restore and the way of closing: "Fechar"
    // and Esc start it after a restore, while the title bar does not.
    void closing_data()
    {
        QTest::addColumn<bool>("restaura");
        QTest::addColumn<QString>("como");
        QTest::addColumn<bool>("inicia");
        QTest::addRow("Fechar after a restore") << true << "Fechar" << true;
        QTest::addRow("Esc after a restore") << true << "Esc" << true;
        QTest::addRow("title bar after a restore") << true << "title bar" << false;
        QTest::addRow("Fechar without a restore") << false << "Fechar" << false;
        QTest::addRow("title bar without a restore") << false << "title bar" << false;
    }
    void closing()
    {
        QFETCH(bool, restaura);
        QFETCH(QString, como);
        QFETCH(bool, inicia);
        const QString backup = backupGbak();
        if (backup.isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        TBackupForm *f = abrir();
        if (restaura) {
            QVERIFY(restaurar(f, backup));
            QCOMPARE(pagina(*f), QStringLiteral("tabArquivoRest"));
            QCOMPARE(valor(dataFile(), "select ID from MARCA_RESTAURO").toInt(), 76);
        }
        if (como == "Fechar")
            f->btFechar->click();
        else if (como == "Esc")
            QTest::keyClick(f, Qt::Key_Escape);
        else
            f->close();
        // The window closes in all five cases; they differ only in whether a start is recorded.
        QVERIFY(!f->isVisible());
        if (inicia)
            QTRY_COMPARE(inicios(), QStringList{"0 "});
        else
            semInicio();
    }

    // A main program that does not start after a restore is told; the program still ends.
    void mainProgramThatCannotStart()
    {
        const QString backup = backupGbak();
        if (backup.isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        QVERIFY(QFile::remove(appDir() + "/talvoro"));
        TBackupForm *f = abrir();
        QVERIFY(restaurar(f, backup));
        m_user->Ok(TBackupForm::MsgNaoIniciouPrincipal);
        f->btFechar->click();
        QVERIFY(!f->isVisible());
    }

    // The access password: a protected file asks for it; a file the check cannot read (or
    // none at all) asks nothing and is restored. Afterwards the file opens and this
    // program holds nothing of it.
    void accessPassword_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("senha");  // empty: nothing is asked
        QTest::addColumn<bool>("certa");
        QTest::addRow("protected, right password") << "protegido" << "segredo" << true;
        QTest::addRow("protected, wrong password") << "protegido" << "errada" << false;
        QTest::addRow("unprotected") << "livre" << "" << true;
        QTest::addRow("protected with an empty key") << "chave vazia" << "" << true;
        QTest::addRow("truncated file") << "truncado" << "" << true;
        QTest::addRow("text file") << "texto" << "" << true;
        QTest::addRow("file without CONFIG") << "sem CONFIG" << "" << true;
        QTest::addRow("missing file") << "ausente" << "" << true;
    }
    void accessPassword()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, senha);
        QFETCH(bool, certa);
        const QString backup = backupGbak();
        if (backup.isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        // CHAVE_ACESSO holds the MD5 text of the password, so the login for "segredo" succeeds and
        // "errada" is refused.
        if (arquivo == "protegido")
            executar(dataFile(), {"update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = '" + MD5Hex("segredo") + "'"});
        else if (arquivo == "chave vazia")
            executar(dataFile(), {"update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = ''"});
        else if (arquivo == "truncado" || arquivo == "texto" || arquivo == "sem CONFIG" || arquivo == "ausente") {
            // The damaged files are made before the form opens, so its start already meets them.
            QFile f(dataFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (arquivo == "truncado")
                QVERIFY(f.resize(16384));
            else if (arquivo == "texto")
                QVERIFY(f.resize(0) && f.write("Isto não é um arquivo de dados.\n") > 0);
            f.close();
            // For "sem CONFIG" the old file is removed first, so that create below makes a new
            // database that has no CONFIG table.
            if (arquivo == "sem CONFIG" || arquivo == "ausente")
                QVERIFY(QFile::remove(dataFile()));
            if (arquivo == "sem CONFIG") {
                fb::Database db;
                db.create(dataFile());
                db.detach();
            }
        }
        TBackupForm *f = abrir();
        // A null password tells restaurar to expect no login; with a password, a login that does
        // not appear makes it return false.
        QVERIFY(restaurar(f, backup, senha.isEmpty() ? nullptr : &senha, certa));
        QVERIFY(!anexado(dataFile()));
        if (certa) {
            QCOMPARE(pagina(*f), QStringLiteral("tabArquivoRest"));
            QCOMPARE(valor(dataFile(), "select ID from MARCA_RESTAURO").toInt(), 76);
        } else {
            // Refused: nothing ran, the user is where they were. (The check's attachment
            // rewrites the header page, so the data are compared, not the bytes.)
            QCOMPARE(pagina(*f), QStringLiteral("tabConfirmarRestauracao"));
            QVERIFY(!f->FPrecisaReiniciar);
            // The system table is asked because a select on MARCA_RESTAURO itself would fail when
            // the table does not exist. A count of 0 shows that the restore did not run.
            QCOMPARE(valor(dataFile(), "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'MARCA_RESTAURO'").toInt(), 0);
            QCOMPARE(valor(dataFile(), "select CHAVE_ACESSO from CONFIG").toString(), MD5Hex("segredo"));
        }
    }

    // The backup is asked for the password too; the right one writes the backup.
    void backupOfAProtectedFile()
    {
        if (QStandardPaths::findExecutable("gbak").isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        executar(dataFile(), {"update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = '" + MD5Hex("segredo") + "'"});
        TBackupForm *f = abrir();
        const QString destino = m_root->filePath("protegido.dbak");
        KitFakeFileChooser arquivos;
        arquivos.Preset(destino);
        // The first attempt leaves the login through "Sair", which asks for confirmation.
        m_user->Yes("Tem certeza que deseja sair");
        QVERIFY(kittest::DriveModal([&] { f->btFazerBackp->click(); }, [](QWidget *d) {
            auto *login = qobject_cast<TLoginSenhaForm *>(d);
            QVERIFY(login);
            login->btSair->click();
        }));
        // The preset is still waiting, so the chooser was not reached before the password was
        // accepted. The second attempt uses this same preset.
        QCOMPARE(arquivos.Pending(), 1);
        QVERIFY(!QFileInfo::exists(destino));
        m_user->Ok("Backup efetuado com sucesso");
        QVERIFY(kittest::DriveModal([&] { f->btFazerBackp->click(); }, [](QWidget *d) {
            auto *login = qobject_cast<TLoginSenhaForm *>(d);
            QVERIFY(login);
            QTest::keyClicks(login->edtSenha, "segredo");
            login->btContinuar->click();
        }));
        QCOMPARE(arquivos.Pending(), 0);
        QVERIFY(QFileInfo(destino).size() > 0);
    }

    // A previous-generation archive restored here is migrated: the program's start
    // registered the classes the migration finds by name.
    void previousGenerationIsMigrated()
    {
        if (!FerramentasGeracaoAnterior())
            QSKIP("isql-fb and gbak (firebird3.0-utils) are not installed");
        // Built in m_fontes, apart from the folders the program under test works on.
        const TGeracaoAnterior geracao = CriarGeracaoAnterior(m_fontes.filePath("geracao"));
        QVERIFY(!geracao.Arquivo.isEmpty());
        TBackupForm *f = abrir();
        QVERIFY(RegistroRelacoes::Registrada("TRelMoeda"));
        QVERIFY(restaurar(f, geracao.Arquivo));
        QCOMPARE(f->lblErro->text(), QString());
        QCOMPARE(pagina(*f), QStringLiteral("tabArquivoRest"));
        // The restored file is read through the current LANCAMENTOS table, where 500 rows are
        // expected after the migration.
        QCOMPARE(valor(dataFile(), "select count(*) from LANCAMENTOS").toInt(), 500);
        // The main program started next opens the restored file.
        f->btFechar->click();
        QTRY_COMPARE(inicios(), QStringList{"0 "});
        QVERIFY(!anexado(dataFile()));
        QVERIFY(iniciarPrograma("talvoro", "Janela principal aberta."));
    }
};

QTEST_MAIN(tst_TalvoroBackup)
#include "tst_TalvoroBackup.moc"
