// The program body, headless: every folder of the program in a private temporary place.

#include "KitTestResponder.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "app/TSettings.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "base/SingleInstance.h"
#include "base/znMemIniFileUtils.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Also the name of a folder: defaultFolder and the paths of the two ini files are built with it,
// so a different title moves the places where these tests look.
const QString Titulo = QStringLiteral("Talvoro Quarelo Plus 5.0");
// Searched for in the standard error of a started copy. It is the sign that the copy got past its
// start and has its main window up.
const char JanelaAberta[] = "Janela principal aberta.";
// Start of the texts expected when the start fails. They are compared character by character, so
// the accents and the \r\n pairs count.
const QString NaoIniciou = QStringLiteral("Não foi possível iniciar o Talvoro\r\n\r\nMotivo: ");

// A module of the program's table that only records that it was made.
class ModuloDeTeste : public QObject
{
public:
    explicit ModuloDeTeste(QObject *owner) : QObject(owner) {}
};

// A file nobody may write while this lives: without write permission, or for root (who
// ignores permissions) immutable.
struct SomenteLeitura
{
    QString path;
    bool imutavel = false;
    bool ok = false;
    // Check ok after construction: the protection may not have worked, and then the test has
    // nothing to prove and should skip.
    explicit SomenteLeitura(const QString &p) : path(p)
    {
        if (geteuid() != 0) {
            ok = QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
            return;
        }
        // execute gives the exit code of chattr, or a negative number when it cannot be run or
        // crashes, so only 0 counts as protected. imutavel is set together with ok, and the
        // destructor uses it to choose which way to undo.
        imutavel = ok = QProcess::execute("chattr", {"+i", path}) == 0;
    }
    // Must run before the temporary folder is deleted, because an immutable file cannot be removed
    // even by root. A local owner in the test function ensures that order.
    ~SomenteLeitura()
    {
        if (imutavel)
            QProcess::execute("chattr", {"-i", path});
        else
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
};

} // namespace

// The program folder gets the template the build made; without one the test is skipped.
#define INSTALL_TEMPLATE()                                                                                             \
    do {                                                                                                               \
        if (!TestDataFile::templateExists())                                                                           \
            QSKIP("the template data file is not built");                                                             \
        QVERIFY(copyTemplate());                                                                                       \
    } while (false)

// Some tests start the program inside this process with IniciarPrograma and look at its globals;
// others run the real executable with startCopy and judge it by its log, exit code and files. Both
// kinds see the same folders, because init puts them in environment variables that child processes
// inherit. Data files are made from the template, and their schema version is read back over a
// separate connection.
class tst_TalvoroQuarplus : public QObject
{
    Q_OBJECT

private:
    // Replaced in init, not released in cleanup, so the folder of a test still exists while
    // FinalizarPrograma closes the files in it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<KitTestResponder> m_user;

    // sub is appended as it stands, so it has to begin with a slash: root("/App") gives the App
    // folder inside the temporary one.
    QString root(const QString &sub = QString()) const { return m_root->path() + sub; }
    QString appDir() const { return root("/App"); }
    QString defaultFolder() const { return root("/Documents/" + Titulo + "/db"); }
    QString defaultFile() const { return defaultFolder() + "/talvoro-fin.zndb"; }
    // Without TALVORO_BIN_DIR this becomes "/talvoro". The tests that need the executable check
    // for it first and skip when it is not there.
    QString program() const { return qEnvironmentVariable("TALVORO_BIN_DIR") + "/talvoro"; }

    bool copyTemplate() const { return TestDataFile::copyTemplateSetUp(appDir() + "/talvoro-fin.zndb"); }
    // Makes the missing folders on the way, so callers can name a path in a folder that does not
    // exist yet. A QVERIFY that fails here marks the test as failed but returns only from this
    // helper, not from the test.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The schema version of a file, read without touching the program's connection.
    static QString versionOf(const QString &path)
    {
        fb::Database db;
        db.attach(path);
        QString v;
        {
            // Reads what is committed and does not wait for locks, so a conflict with another
            // connection shows at once instead of hanging the test.
            fb::Transaction tr(db, fb::TransactionParams::fromWords({"read_committed", "rec_version", "nowait"}));
            const auto rows = fb::queryRows(db, tr, "select V1, V2, V3, V4 from DB_VERSAO");
            QStringList parts;
            for (const QVariant &x : rows.value(0))
                parts << QString::number(x.toInt());
            v = parts.join('.');
            tr.commit();
        }
        db.detach();
        return v;
    }
    // Leaves one row in the table, whatever was there before. values goes into the SQL text
    // unchanged, so it must be four numbers separated by commas, as in "7, 0, 1, 999".
    static void setVersion(const QString &path, const QString &values)
    {
        fb::Database db;
        db.attach(path);
        {
            // The block destroys the statement first and then the transaction, both before detach;
            // they refer to the database and must not outlive the attachment.
            fb::Transaction tr(db, fb::TransactionParams::fromWords({"read_committed", "rec_version", "nowait"}));
            fb::Statement st(db, tr);
            st.prepare("delete from DB_VERSAO");
            st.execute();
            st.prepare("insert into DB_VERSAO (V1, V2, V3, V4) values (" + values + ")");
            st.execute();
            tr.commit();
        }
        db.detach();
    }
    // What the running program wrote to its log so far holds this text.
    static bool logged(QProcess *p, QByteArray &log, const char *text)
    {
        log += p->readAllStandardError();
        return log.contains(text);
    }
    // Returns without waiting for the process to start or end. The default environment is read at
    // each call, so it holds the folder variables that init has just set. The test object is the
    // parent, and destroying the QProcess kills a copy that is still running.
    QProcess *startCopy(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        auto *p = new QProcess(this);
        p->setProcessEnvironment(env);
        p->start(program(), args);
        return p;
    }

private slots:
    // Runs before each test and each data row. The folder has to exist before its path goes into
    // the variables, and the variables have to be set before anything of the program is called.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(appDir()));
        qputenv("TALVORO_FOLDERS_ROOT", root().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", appDir().toLocal8Bit());
        // These are globals of the program and survive from one test to the next. Without the
        // reset, a failed start or the extra modules of opening would show up in the tests that
        // follow.
        InicializacaoFalhou = false;
        DefinirModulosDados({});
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // Comes first, while the folder variables and the responder are still there for whatever
        // the program does as it ends. It also runs after tests that never started the program or
        // have already ended it, so FinalizarPrograma has to accept being called with nothing
        // running.
        FinalizarPrograma();
        m_user.reset();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void customDB_data()
    {
        // An empty caminho stands for a refusal: customDB then expects false and an empty path.
        QTest::addColumn<QStringList>("parametros");
        QTest::addColumn<QString>("caminho");
        QTest::addRow("switch and path") << QStringList{"-customdb", "/d/a.zndb"} << "/d/a.zndb";
        QTest::addRow("switch in capitals") << QStringList{"-CUSTOMDB", "/d/a.zndb"} << "/d/a.zndb";
        QTest::addRow("switch in mixed case") << QStringList{"-CustomDb", "/d/b c.zndb"} << "/d/b c.zndb";
        QTest::addRow("no parameters") << QStringList{} << "";
        QTest::addRow("switch alone") << QStringList{"-customdb"} << "";
        // The switch counts only with exactly two parameters, so one too many makes the whole pair
        // be ignored rather than the extra one.
        QTest::addRow("a third parameter") << QStringList{"-customdb", "/d/a.zndb", "x"} << "";
        QTest::addRow("path first") << QStringList{"/d/a.zndb", "-customdb"} << "";
        QTest::addRow("other switch") << QStringList{"-db", "/d/a.zndb"} << "";
    }
    void customDB()
    {
        QFETCH(QStringList, parametros);
        QFETCH(QString, caminho);
        // Starts with a leftover value so that the refused rows prove something: for {"-db",
        // "/d/a.zndb"} the function must return false and also clear lido. With an empty start, a
        // function that left it untouched would pass too.
        QString lido = "lixo";
        QCOMPARE(LerCustomDB(parametros, lido), !caminho.isEmpty());
        QCOMPARE(lido, caminho);
    }

    void freshMachine()
    {
        // INSTALL_TEMPLATE is a macro because QSKIP and QVERIFY return from the function they
        // stand in; inside a helper function they would not stop the test.
        INSTALL_TEMPLATE();
        // Makes sure that the folder found after the start was made by the start.
        QVERIFY(!QFileInfo::exists(defaultFolder()));
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        QVERIFY(QFileInfo(defaultFolder()).isDir());
        QVERIFY(QFileInfo(defaultFile()).isFile());
        QVERIFY(Connection && Connection->Conectado());
        QCOMPARE(Connection->Database().path(), defaultFile());
        // Brought to the current schema: the version the template's own update run reached.
        QVERIFY(!Connection->DBVersao().isEmpty());
        QCOMPARE(Connection->DBVersao(), versionOf(TestDataFile::templatePath()));
        QVERIFY(UpdateData->ErrosRegistrados.isEmpty());
        // A first start must not ask or tell the user anything; making the folder and the data
        // file goes on silently.
        QCOMPARE(m_user->Requests().size(), 0);
        // The list is in order of creation. init left the table of further modules empty, so only
        // these two appear.
        QCOMPARE(ModulosCriados(), QStringList({"TUpdateData", "TConnection"}));
        // The program is running in this very process at this point, and its own lock must not be
        // taken for that of another copy.
        QVERIFY(SingleInstance::HeldByAnotherProcess() == false);
        FinalizarPrograma();
        QVERIFY(!Connection);

        // The next start opens the file it made: the template is no longer needed.
        QVERIFY(QFile::remove(appDir() + "/talvoro-fin.zndb"));
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        QCOMPARE(Connection->Database().path(), defaultFile());
    }

    // Runs before init makes the temporary folder of the row, so root() cannot be used here. Paths
    // are written from "/" and %APP% and %FILE% stand in the messages; opening fills in the real
    // places.
    void opening_data()
    {
        // Steps separated by commas, each compared as a whole: "pasta escolhida" does not match
        // "pasta escolhida ausente". The file is prepared in the order of the code in opening, not
        // in the order of this list.
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QStringList>("parametros");
        QTest::addColumn<QString>("arquivo");   // the data file opened or expected
        QTest::addColumn<QString>("mensagem");  // start of the one message; empty: none
        QTest::addRow("custom path")
            << "modelo" << QStringList{"-CUSTOMDB", "/Outra/dados.zndb"} << "/Outra/dados.zndb" << "";
        // Same rule as in customDB, seen from the start: with a third parameter the path is
        // dropped and the default file is opened, without a message.
        QTest::addRow("custom path, third parameter ignored")
            << "modelo" << QStringList{"-customdb", "/Outra/dados.zndb", "x"}
            << "/Documents/" + Titulo + "/db/talvoro-fin.zndb" << "";
        QTest::addRow("chosen folder") << "modelo,pasta escolhida" << QStringList{} << "/Escolhida/talvoro-fin.zndb" << "";
        QTest::addRow("chosen folder missing")
            << "modelo,pasta escolhida ausente" << QStringList{} << "/Sumiu/talvoro-fin.zndb"
            << NaoIniciou + "Erro ao copiar arquivo de dados.";
        // The folder /Nada is never made, while /Outra is. The program does not create the folder
        // of a custom path, so the copy of the template fails.
        QTest::addRow("custom path in a missing folder")
            << "modelo" << QStringList{"-customdb", "/Nada/dados.zndb"} << "/Nada/dados.zndb"
            << NaoIniciou + "Erro ao copiar arquivo de dados.";
        QTest::addRow("missing template")
            << "" << QStringList{} << "/Documents/" + Titulo + "/db/talvoro-fin.zndb"
            << NaoIniciou + "Não foi localizado o arquivo de modelo do arquivo de dados: \r\n%APP%/talvoro-fin.zndb"
                            "\r\n\r\nInstale o Talvoro novamente e execute o mesmo.\r\n"
                            "Caso o erro persista, por favor, entre em contato com suporte técnico.";
        QTest::addRow("data folder cannot be made")
            << "modelo,documentos bloqueados" << QStringList{} << "/Documents/" + Titulo + "/db/talvoro-fin.zndb"
            << NaoIniciou + "Erro ao criar pasta para o arquivo de dados";
        // A file that is there but cannot be used: what happened and what to do come
        // first; the engine's own text follows for support.
        const QString padrao = "/Documents/" + Titulo + "/db/talvoro-fin.zndb";
        // A final asterisk means that only the start of the message is compared; the second text
        // must then carry the words of the database engine. Without the asterisk the whole message
        // must match.
        const QString danificado = NaoIniciou + "O arquivo de dados está danificado ou não é um arquivo de dados do "
                                                "Talvoro:\r\n%FILE%\r\n\r\nRestaure a cópia de segurança mais recente*";
        QTest::addRow("not a data file") << "modelo,arquivo estragado" << QStringList{} << padrao << danificado;
        QTest::addRow("truncated data file") << "modelo,arquivo truncado" << QStringList{} << padrao << danificado;
        QTest::addRow("data file not writable")
            << "modelo,somente leitura" << QStringList{} << padrao
            << NaoIniciou + "O arquivo de dados não pode ser gravado:\r\n%FILE%\r\n\r\nVerifique se o arquivo*";
        QTest::addRow("data file of a newer program")
            << "modelo,versão mais nova" << QStringList{} << padrao
            << NaoIniciou + "O arquivo de dados foi atualizado por uma versão mais nova do Talvoro (banco de dados "
                            "na versão 7.0.1), e esta versão do programa trabalha com o banco de dados na versão "
                            "6.0.19:\r\n%FILE%\r\n\r\nInstale a versão mais recente do Talvoro para abrir este "
                            "arquivo. Nada foi alterado no arquivo.";
    }
    void opening()
    {
        QFETCH(QString, preparo);
        QFETCH(QStringList, parametros);
        QFETCH(QString, arquivo);
        QFETCH(QString, mensagem);
        // An empty preparo gives an empty list, so no step applies. That is the row for the
        // missing template: the program folder stays empty.
        const QStringList passos = preparo.split(',', Qt::SkipEmptyParts);
        if (passos.contains("modelo"))
            INSTALL_TEMPLATE();
        const QString userIni = root("/LocalAppData/Ostrel/" + Titulo + "/Users_Settings.ini");
        if (passos.contains("pasta escolhida")) {
            QVERIFY(QDir().mkpath(root("/Escolhida")));
            writeFile(userIni, "[Settings]\nUserDBFolder=" + root("/Escolhida").toUtf8() + "\n");
        }
        // The setting names a folder that is not made, and it ends in a slash here; the expected
        // path /Sumiu/talvoro-fin.zndb still has a single one.
        if (passos.contains("pasta escolhida ausente"))
            writeFile(userIni, "[Settings]\nUserDBFolder=" + root("/Sumiu/").toUtf8() + "\n");
        // With a plain file where Documents should be, no folder can be made below it, not even by
        // root.
        if (passos.contains("documentos bloqueados"))
            writeFile(root("/Documents"), "um arquivo onde deveria haver uma pasta");
        if (passos.contains("arquivo estragado"))
            writeFile(root(arquivo), QByteArray(8192, 'x'));
        // These three steps need a real data file to begin with. Owner write permission is added
        // because the file is still to be cut or given another version; write protection, if
        // wanted, comes after that.
        if (passos.contains("arquivo truncado") || passos.contains("somente leitura") || passos.contains("versão mais nova")) {
            QVERIFY(QDir().mkpath(QFileInfo(root(arquivo)).absolutePath()));
            QVERIFY(TestDataFile::copyTemplateSetUp(root(arquivo)));
            QFile::setPermissions(root(arquivo), QFile::permissions(root(arquivo)) | QFile::WriteOwner);
        }
        // Half of a real file still begins like a data file, unlike the block of x bytes in the
        // row before it.
        if (passos.contains("arquivo truncado"))
            QVERIFY(QFile::resize(root(arquivo), QFileInfo(root(arquivo)).size() / 2));
        if (passos.contains("versão mais nova"))
            setVersion(root(arquivo), "7, 0, 1, 999");
        // Declared outside the if so that the protection lasts through the start and the checks,
        // and is undone however the function returns, also through a failed check or QSKIP.
        std::unique_ptr<SomenteLeitura> protegido;
        if (passos.contains("somente leitura")) {
            protegido = std::make_unique<SomenteLeitura>(root(arquivo));
            if (!protegido->ok)
                QSKIP("a file cannot be made read-only here");
        }
        QVERIFY(QDir().mkpath(root("/Outra")));
        // Only the paths get the temporary folder in front; "-customdb" and the extra "x" stay as
        // they are.
        for (QString &p : parametros)
            if (p.startsWith('/'))
                p = root(p);
        // Two modules after the connection, made only when the data file is there.
        DefinirModulosDados({{"TModuloA", [](QObject *o) -> QObject * { return new ModuloDeTeste(o); }},
                             {"TModuloB", [](QObject *o) -> QObject * { return new ModuloDeTeste(o); }}});

        if (mensagem.isEmpty()) {
            QCOMPARE(IniciarPrograma(parametros), TInicio::Iniciado);
            QCOMPARE(Connection->Database().path(), root(arquivo));
            QVERIFY(QFileInfo(root(arquivo)).isFile());
            QCOMPARE(ModulosCriados(), QStringList({"TUpdateData", "TConnection", "TModuloA", "TModuloB"}));
            QCOMPARE(m_user->Requests().size(), 0);
        } else {
            // The answer is given in advance, because the message is shown inside IniciarPrograma
            // and would otherwise find nobody to close it.
            m_user->Ok();
            QCOMPARE(IniciarPrograma(parametros), TInicio::Falhou);
            QVERIFY(InicializacaoFalhou);
            QCOMPARE(m_user->Requests().size(), 1);
            QCOMPARE(m_user->Last().title, QStringLiteral("Erro"));
            const QString esperada = QString(mensagem).replace("%APP%", appDir()).replace("%FILE%", root(arquivo));
            if (esperada.endsWith('*')) {
                QVERIFY2(m_user->Last().text.startsWith(esperada.chopped(1)), qPrintable(m_user->Last().text));
                QVERIFY(m_user->Last().secondText.startsWith("Mensagem do banco de dados:\r\n"));
            } else {
                QCOMPARE(m_user->Last().text, esperada);
            }
            QCOMPARE(ModulosCriados(), QStringList({"TUpdateData", "TConnection"}));
            // The connection module exists even after a failure, so it can be asked, but it must
            // hold no file, and no main window may have been made.
            QVERIFY(!Connection->Conectado());
            QVERIFY(!MainForm());
        }
        // The default data folder is made whichever file is used, unless it cannot be.
        QCOMPARE(QFileInfo(defaultFolder()).isDir(), !passos.contains("documentos bloqueados"));
        // Refused, the newer file keeps its version: no step of this program ran on it.
        if (passos.contains("versão mais nova")) {
            // All four numbers are compared, including the last, which the message does not show.
            // The read also proves that the refused start left the file free.
            QCOMPARE(versionOf(root(arquivo)), QStringLiteral("7.0.1.999"));
            QVERIFY(UpdateData->ErrosRegistrados.isEmpty());
        }
    }

    // The file is a sound copy of the template, so being in use is the only reason left for the
    // start to fail.
    void fileHeldByAnotherProcess()
    {
        INSTALL_TEMPLATE();
        const QString file = root("/Outra/dados.zndb");
        QDir().mkpath(root("/Outra"));
        QVERIFY(TestDataFile::copyTemplateSetUp(file));
        QProcess isql;
        // Unbuffered, so that its answer shows that it holds the file.
        isql.start("stdbuf", {"-o0", "isql-fb", "-user", "sysdba", file});
        if (!isql.waitForStarted(5000))
            QSKIP("isql-fb is not installed");
        isql.write("select 1 from rdb$database;\n");
        QByteArray answer;
        // The column title of the unnamed constant shows that the query ran and the file is held.
        // Starting the program earlier would be a race that it could win. The output is added up
        // because it may come in several reads.
        QTRY_VERIFY_WITH_TIMEOUT((answer += isql.readAllStandardOutput()).contains("CONSTANT"), 10000);

        m_user->Ok();
        QCOMPARE(IniciarPrograma({"-customdb", file}), TInicio::Falhou);
        QCOMPARE(m_user->Requests().size(), 1);
        QCOMPARE(m_user->Last().title, QStringLiteral("Erro"));
        QCOMPARE(m_user->Last().text, NaoIniciou + "O arquivo de dados está em uso por outro programa:\r\n" + file
                                          + "\r\n\r\nFeche o programa que está usando o arquivo (outra cópia do "
                                            "Talvoro ou uma ferramenta de banco de dados) e tente novamente.");
        QVERIFY(m_user->Last().secondText.startsWith("Mensagem do banco de dados:\r\n"));
        QCOMPARE(ModulosCriados(), QStringList({"TUpdateData", "TConnection"}));
        // End of input makes isql finish and let go of the file, so that nothing holds it when the
        // temporary folder is removed.
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(10000));
    }

    void staleLockIsTakenOver()
    {
        INSTALL_TEMPLATE();
        // A lock left by a copy that no longer runs.
        QProcess gone;
        // The number of a process that has just ended is surely not that of a running copy. The
        // short sleep leaves time to read processId, which is 0 again once the process is over.
        gone.start("sleep", {"0.2"});
        QVERIFY(gone.waitForStarted(5000));
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished(5000));
        const QString lockName = SingleInstance::LockFileName();
        QByteArray content;
        {
            // Takes a genuine lock only to learn its content, so the lines after the process
            // number fit this machine and this program. The block releases the lock and removes
            // its file before the altered one is written.
            QLockFile held(lockName);
            QVERIFY(held.tryLock(0));
            QFile f(lockName);
            QVERIFY(f.open(QIODevice::ReadOnly));
            content = f.readAll();
        }
        // Only the first line changes: "1234\nrest" becomes the dead number followed by "\nrest",
        // because mid starts at the line break itself.
        content = QByteArray::number(deadPid) + content.mid(content.indexOf('\n'));
        writeFile(lockName, content);
        QVERIFY(SingleInstance::HeldByAnotherProcess() == false);
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
    }

    void secondCopyEndsAtOnce()
    {
        INSTALL_TEMPLATE();
        if (!QFileInfo(program()).isExecutable())
            QSKIP("the program is not built");
        const QString file = root("/Outra/dados.zndb");
        QDir().mkpath(root("/Outra"));
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        QVERIFY(SingleInstance::HeldByAnotherProcess() == false);

        // It names a different data file from the one in use, so what stops it is the lock shared
        // through the inherited folder variables and not a busy file. Leaving like this is no
        // error, hence exit code 0.
        QProcess *second = startCopy({"-customdb", file});
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // It read nothing and made nothing; the first copy still runs on its file.
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(Connection->Conectado());
        QCOMPARE(Connection->DBVersao(), versionOf(TestDataFile::templatePath()));

        // Once the first copy ends, the same command starts, makes its file and keeps its
        // main window open.
        FinalizarPrograma();
        QProcess *alone = startCopy({"-customdb", file});
        QByteArray log;
        // The wait is long because this copy has to make its data file and bring it to the current
        // schema before the window opens.
        QTRY_VERIFY_WITH_TIMEOUT(logged(alone, log, JanelaAberta), 60000);
        // Tells a window that stays open from one that was announced and closed again straight
        // away.
        QCOMPARE(alone->state(), QProcess::Running);
        alone->kill();
        QVERIFY(alone->waitForFinished(10000));
        QCOMPARE(versionOf(file), versionOf(TestDataFile::templatePath()));
    }

    // The program as a desktop ends it at logout: the main window is up and the what's-new
    // dialog may be open over it.
    void endsOnSignal_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::addRow("SIGTERM") << int(SIGTERM);
        QTest::addRow("SIGINT") << int(SIGINT);
        QTest::addRow("SIGHUP") << int(SIGHUP);
    }
    void endsOnSignal()
    {
        QFETCH(int, sinal);
        INSTALL_TEMPLATE();
        if (!QFileInfo(program()).isExecutable())
            QSKIP("the program is not built");
        const QString file = root("/Outra/dados.zndb");
        QDir().mkpath(root("/Outra"));
        QProcess *copia = startCopy({"-customdb", file});
        QByteArray log;
        // The signal is sent only once the window is announced, so the test covers a program in
        // use and not one still starting.
        QTRY_VERIFY_WITH_TIMEOUT(logged(copia, log, JanelaAberta), 60000);
        QCOMPARE(copia->state(), QProcess::Running);

        QCOMPARE(::kill(pid_t(copia->processId()), sinal), 0);
        QVERIFY(copia->waitForFinished(30000));
        // A process killed by the default action of a signal is reported as CrashExit. NormalExit
        // with code 0 therefore means that the program caught the signal and ended by itself.
        QCOMPARE(copia->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copia->exitCode(), 0);
        // Closed as "Sair agora" closes it: the window kept its placement; the data file was
        // let go whole and the next copy may start.
        const QString pref = root("/LocalAppData/Ostrel/" + Titulo + "/Users_AppPref.ini");
        // The default of -1 makes a missing file or entry fail the check, so the width must really
        // have been written on the way out.
        QVERIFY(ReadIniInteger(pref, "psTalvoroMain", "Width", -1) > 0);
        QCOMPARE(versionOf(file), versionOf(TestDataFile::templatePath()));
        QVERIFY(!SingleInstance::HeldByAnotherProcess());
    }

    // A data file from a newer program: the real program says so, holds nothing while its
    // message is up, and a signal ends it there too.
    void newerDataFileInTheRealProgram()
    {
        INSTALL_TEMPLATE();
        if (!QFileInfo(program()).isExecutable())
            QSKIP("the program is not built");
        const QString file = root("/Outra/dados.zndb");
        QDir().mkpath(root("/Outra"));
        // The file is put in place beforehand so that the program opens it instead of making a new
        // one, and so that its version can be raised.
        QVERIFY(TestDataFile::copyTemplateSetUp(file));
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
        setVersion(file, "7, 0, 1, 999");

        QProcess *copia = startCopy({"-customdb", file});
        QByteArray log;
        // The message also goes to standard error, which is how it can be read from outside the
        // process. The copy keeps running behind it, waiting for an answer.
        QTRY_VERIFY_WITH_TIMEOUT(logged(copia, log, "Erro: "), 60000);
        const QString mensagem = QString::fromUtf8(log);
        QVERIFY2(mensagem.contains("banco de dados na versão 7.0.1") && mensagem.contains("na versão 6.0.19"),
                 qPrintable(mensagem));
        QCOMPARE(copia->state(), QProcess::Running);
        // While the message is up the file is free: another attachment gets it.
        QCOMPARE(versionOf(file), QStringLiteral("7.0.1.999"));

        QCOMPARE(::kill(pid_t(copia->processId()), SIGTERM), 0);
        QVERIFY(copia->waitForFinished(30000));
        QCOMPARE(copia->exitStatus(), QProcess::NormalExit);
        // The start had failed, so the code is 1, where endsOnSignal expects 0 for a program that
        // was running normally.
        QCOMPARE(copia->exitCode(), 1);
        QCOMPARE(versionOf(file), QStringLiteral("7.0.1.999"));
    }

    void restart()
    {
        {
            // Takes the place of the real shell within this block, so the restart is only recorded
            // and no second test program is launched. The block ends before real copies are
            // started.
            KitFakeShell shell;
            QVERIFY(ReiniciarPrograma());
            QCOMPARE(shell.Started.size(), 1);
            QCOMPARE(shell.Started[0].program, QCoreApplication::applicationFilePath());
            // mid(1) leaves out the program's own path, which is the first argument; passing it on
            // would hand the new copy one parameter too many.
            QCOMPARE(shell.Started[0].arguments, QCoreApplication::arguments().mid(1));
            // The mark must not stay in this process, or the copies started later would inherit it
            // and wait for the lock instead of ending.
            QVERIFY(qEnvironmentVariableIsEmpty("TALVORO_REINICIO"));
        }

        // The restarted copy waits for the old copy's lock instead of ending.
        INSTALL_TEMPLATE();
        if (!QFileInfo(program()).isExecutable())
            QSKIP("the program is not built");
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        const QString file = root("/Outra/dados.zndb");
        QDir().mkpath(root("/Outra"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set only in the environment of this copy. It is the sole difference from the second copy
        // in secondCopyEndsAtOnce, which ends where this one waits.
        env.insert("TALVORO_REINICIO", "1");
        QProcess *novo = startCopy({"-customdb", file}, env);
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT(logged(novo, log, "Aguardando o fim da cópia anterior"), 60000);
        QCOMPARE(novo->state(), QProcess::Running);
        // No data file yet: the copy waits for the lock before it touches any data.
        QVERIFY(!QFileInfo::exists(file));
        // Frees the lock held by this process, and that alone lets the waiting copy go on to its
        // main window.
        FinalizarPrograma();
        QTRY_VERIFY_WITH_TIMEOUT(logged(novo, log, JanelaAberta), 60000);
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(novo->state(), QProcess::Running);
        novo->kill();
        QVERIFY(novo->waitForFinished(10000));
    }
};

// Supplies main with the application object. The moc file is included after it because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_TalvoroQuarplus)
#include "tst_TalvoroQuarplus.moc"
