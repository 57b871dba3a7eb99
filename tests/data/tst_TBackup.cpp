// The backup engine on real files, checked against Firebird's own gbak and gfix: backups
// gbak restores, gbak backups we restore, and restores that never leave a broken or
// missing data file, even when refused, failed or killed halfway.
#include "TestDataFile.h"
#include "data/SingleInstance.h"
#include "data/TUpdateData.h"
#include "data/kxBackup.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCryptographicHash>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Set for a child, this makes main act as a helper instead of running the tests. Its value is a
// list split on '|': the mode, a path and, for "restore", the backup file as well, as in
// "attach|/tmp/d/talvoro-fin.zndb". A path must therefore not contain '|'.
const char *const ChildEnv = "TALVORO_BACKUP_CHILD";

// A small data file: one table of numbered rows and the schema version table.
void criarArquivo(const QString &aArquivo, int aLinhas, int aVersao = 6)
{
    // With forced writes off, the engine does not wait for the disk at each page it writes, which
    // counts when a test asks for 8000 rows.
    fb::ConnectParams rapido;
    rapido.forcedWrites = 0;
    fb::Database db;
    db.create(aArquivo, rapido);
    db.executeImmediate(QStringLiteral("create table T (ID integer not null primary key, S varchar(40))"));
    db.executeImmediate(QStringLiteral("create table DB_VERSAO (V1 integer, V2 integer, V3 integer, V4 integer)"));
    // The tables are created through the database before this transaction starts, because Firebird
    // lets a statement use a table once its creation is committed.
    fb::Transaction tr(db);
    fb::Statement v(db, tr);
    // aVersao goes into V1 and the other three columns are fixed. restoreRefusesNewerSchema passes
    // the program's major version plus one here to get a file the restore has to turn down.
    v.prepare(QStringLiteral("insert into DB_VERSAO values (:V, 0, 0, 999)"));
    v.setParam(QStringLiteral("V"), aVersao);
    v.execute();
    fb::Statement st(db, tr);
    // Prepared once and executed per row with new values. The IDs run from 1 to aLinhas without
    // gaps, so a test that deletes "ID > 50" from 200 rows knows that 50 remain.
    st.prepare(QStringLiteral("insert into T values (:ID, :S)"));
    for (int i = 1; i <= aLinhas; ++i) {
        st.setParam(QStringLiteral("ID"), i);
        st.setParam(QStringLiteral("S"), QStringLiteral("linha %1 de teste").arg(i));
        st.execute();
    }
    tr.commit();
    db.detach();
}

// Counts through a connection the caller already has, in a transaction of its own, so it sees rows
// committed by others but not their pending changes.
int contarLinhas(fb::Database &aDb)
{
    fb::Transaction tr(aDb);
    fb::Statement st(aDb, tr);
    st.prepare(QStringLiteral("select count(*) from T"));
    st.execute();
    st.fetch();
    const int n = st.asInt(0);
    st.closeCursor();
    tr.commit();
    return n;
}

// The connection lives for this call alone. Tests count rows just before restoring or before
// checking that the file is free, so a connection kept here would make them fail.
int contarLinhas(const QString &aArquivo)
{
    fb::Database db;
    db.attach(aArquivo);
    return contarLinhas(db);
}

// Digest used to prove that a refused or failed operation left a file byte for byte as it was. A
// file that cannot be opened gives an empty array, which differs from the 20 bytes of a real
// SHA-1.
QByteArray soma(const QString &aArquivo)
{
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

// The file's permission bits, as ls shows them.
int modo(const QString &aArquivo)
{
    // The mask 0777 drops the file type bits that st_mode also carries, so the result compares
    // directly with an octal constant such as 0640. A failed stat gives -1, which equals no mode.
    struct stat st;
    return ::stat(QFile::encodeName(aArquivo).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QString ferramenta(const char *aNome)
{
    // Searches the PATH and returns an empty string when the tool is absent; callers turn that
    // into a skip rather than a failure.
    return QStandardPaths::findExecutable(QString::fromLatin1(aNome));
}

// Runs a Firebird tool; its exit code, with stdout and stderr in aSaida.
int rodar(const QString &aPrograma, const QStringList &aArgs, QString *aSaida = nullptr)
{
    // A tool that does not start, runs past 60 seconds or crashes gives -1, so comparing the
    // result with 0 covers those cases too.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(aPrograma, aArgs);
    if (!p.waitForFinished(60000))
        return -1;
    if (aSaida)
        *aSaida = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Names in the folder other than the data file and the given ones: work files left behind.
QStringList sobras(const QString &aPasta, const QStringList &aEsperados)
{
    // Hidden entries are included because the restore's work folders start with a dot. An expected
    // name that is absent goes unnoticed here: the result tells what is extra, not what is
    // lacking.
    QStringList r = QDir(aPasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &e : aEsperados)
        r.removeAll(e);
    return r;
}

} // namespace

// Each test works in a folder with a new 200-row data file. Row counts tell which data a file
// holds, digests show that it was not touched, and sobras shows that no work files remain. Tests
// that need a second process start this same executable with ChildEnv set.
class tst_TBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void backupOfOpenFileIsRestoredByGbak();
    void backupReplacesTargetOnlyWhenComplete();
    void gbakBackupIsRestored();
    void restoreCreatesMissingDataFile();
    void restoreOfNonBackupLeavesFileAndNoWorkFolder();
    // Qt Test runs the slot of the same name without "_data" once per row added here, with init
    // before each row.
    void restoreRefusedWhileFileInUse_data();
    void restoreRefusedWhileFileInUse();
    void restoreRefusesNewerSchema();
    void killedRestoreLeavesWorkingFile();
    void restoreClearsAbandonedWorkFolders();

private:
    std::unique_ptr<TestDataFile> m_file;
    QTemporaryDir m_pastas;  // the runtime folder (and its lock) of this test alone
    // Full path of gbak, looked up once in initTestCase.
    QString m_gbak;
};

void tst_TBackup::initTestCase()
{
    // Must be set before anything looks up the runtime folder. Children copy this process's
    // environment, so a lock taken in a child is the very one the parent checks.
    qputenv("TALVORO_FOLDERS_ROOT", m_pastas.path().toLocal8Bit());
    // A skip in initTestCase skips every test of the class, so the tests can use m_gbak without
    // checking it.
    m_gbak = ferramenta("gbak");
    if (m_gbak.isEmpty())
        QSKIP("gbak (firebird3.0-utils) is not installed");
}

void tst_TBackup::init()
{
    m_file = std::make_unique<TestDataFile>();
    // IDs 1 to 200. The tests rely on this number to tell the original data from changed data.
    criarArquivo(m_file->path(), 200);
}

void tst_TBackup::backupOfOpenFileIsRestoredByGbak()
{
    // This process keeps the file open with a change it has not committed.
    fb::Database aberto;
    aberto.attach(m_file->path());
    fb::Transaction pendente(aberto);
    fb::Statement ins(aberto, pendente);
    // Row 1000 stays uncommitted while the backup runs. The restored copy must hold 200 rows; 201
    // would mean that the backup had read another transaction's pending change.
    ins.prepare(QStringLiteral("insert into T values (1000, 'não confirmada')"));
    ins.execute();

    const QString alvo = m_file->folder() + QStringLiteral("/copia.dbak");
    TBackup backup;
    backup.SetDatabaseName(m_file->path());
    QVERIFY(backup.Backup(alvo));
    QVERIFY(QFileInfo(alvo).size() > 0);
    // Rolled back after the backup and not before it, so that the change is still pending while
    // the data is read.
    pendente.rollback();
    aberto.detach();

    const QString restaurado = m_file->folder() + QStringLiteral("/gbak.fdb");
    QString saida;
    // gbak -c builds a new database from the backup and refuses an existing target, so gbak.fdb
    // must not be there yet.
    QCOMPARE(rodar(m_gbak, {"-c", "-user", "sysdba", alvo, restaurado}, &saida), 0);
    QCOMPARE(contarLinhas(restaurado), 200);
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "copia.dbak", "gbak.fdb"}), QStringList());
}

void tst_TBackup::backupReplacesTargetOnlyWhenComplete()
{
    const QString alvo = m_file->folder() + QStringLiteral("/copia.dbak");
    QFile antigo(alvo);
    QVERIFY(antigo.open(QIODevice::WriteOnly));
    // Fifteen known bytes stand for the earlier backup: their digest shows whether the failed
    // attempt touched it, and their size is far below the 1000 bytes checked after the good one.
    antigo.write("backup anterior");
    antigo.close();

    // A failed backup (no such database) leaves the earlier file whole and no part file.
    TBackup falho;
    falho.SetDatabaseName(m_file->folder() + QStringLiteral("/nao-existe.zndb"));
    // QFAIL records the failure and returns from the test, so it does not reach the catch. The
    // catch passes a failure that arrives as fb::Error with a text.
    try {
        falho.Backup(alvo);
        QFAIL("a backup of a missing file succeeded");
    } catch (const fb::Error &e) {
        QVERIFY2(!e.message().isEmpty(), "the engine's text is carried");
    }
    QCOMPARE(soma(alvo), QCryptographicHash::hash("backup anterior", QCryptographicHash::Sha1));
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "copia.dbak"}), QStringList());

    TBackup backup;
    backup.SetDatabaseName(m_file->path());
    // The target still exists at this point, so this also checks that a good backup replaces an
    // earlier file.
    QVERIFY(backup.Backup(alvo));
    QVERIFY(QFileInfo(alvo).size() > 1000);
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "copia.dbak"}), QStringList());
}

void tst_TBackup::gbakBackupIsRestored()
{
    const QString fbk = m_file->folder() + QStringLiteral("/gbak.fbk");
    QCOMPARE(rodar(m_gbak, {"-b", "-user", "sysdba", m_file->path(), fbk}), 0);
    {
        // The inner scope ends the connection before the restore, which refuses a file that is in
        // use.
        fb::Database db;
        db.attach(m_file->path());
        // Cut to 50 rows after the backup was made, so the 200 counted at the end can come from
        // nowhere but the backup.
        db.executeImmediate(QStringLiteral("delete from T where ID > 50"));
    }
    QCOMPARE(contarLinhas(m_file->path()), 50);
    // The mode is set by hand on the old file so that the check after the restore has a known
    // value to compare with.
    QVERIFY(::chmod(QFile::encodeName(m_file->path()).constData(), 0640) == 0);

    TBackup backup;
    QVERIFY(backup.Restore(fbk, m_file->path()));
    QCOMPARE(contarLinhas(m_file->path()), 200);
    // The restored file takes the old one's permissions.
    QCOMPARE(modo(m_file->path()), 0640);
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "gbak.fbk"}), QStringList());
}

// The target's folder "sub" does not exist either, so the restore has to create the folder as well
// as the file. The backup's extension is in capitals, which must not matter. Restore takes both
// paths as arguments, so r is given no database name.
void tst_TBackup::restoreCreatesMissingDataFile()
{
    const QString dbak = m_file->folder() + QStringLiteral("/a.DBAK");
    TBackup b;
    b.SetDatabaseName(m_file->path());
    QVERIFY(b.Backup(dbak));
    const QString novo = m_file->folder() + QStringLiteral("/sub/novo.zndb");
    TBackup r;
    QVERIFY(r.Restore(dbak, novo));
    QCOMPARE(contarLinhas(novo), 200);
}

void tst_TBackup::restoreOfNonBackupLeavesFileAndNoWorkFolder()
{
    const QString texto = m_file->folder() + QStringLiteral("/x.dbak");
    QFile f(texto);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("isto não é um backup\n");
    f.close();
    // Taken before the attempt, so that any write to the data file during the failed restore would
    // show as a different digest.
    const QByteArray antes = soma(m_file->path());

    TBackup backup;
    try {
        backup.Restore(texto, m_file->path());
        QFAIL("a text file was restored");
    } catch (const fb::Error &e) {
        QVERIFY(!e.message().isEmpty());
        // These two messages belong to the step that replaces the data file. Getting neither shows
        // that the restore stopped earlier, while reading the file that is no backup.
        QVERIFY(e.message() != TBackup::MsgExcluirBaseAntiga);
        QVERIFY(e.message() != TBackup::MsgCopiarRestaurado);
    }
    QCOMPARE(soma(m_file->path()), antes);
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "x.dbak"}), QStringList());
    // Beyond having equal bytes, the data file must still open and answer a query.
    QCOMPARE(contarLinhas(m_file->path()), 200);
}

void tst_TBackup::restoreRefusedWhileFileInUse_data()
{
    QTest::addColumn<QString>("modo");
    // The second column value becomes the child's mode: "attach" connects to the data file, while
    // "lock" falls to the last branch in main and takes the SingleInstance lock.
    QTest::addRow("another process attached") << "attach";
    QTest::addRow("the main program's lock held elsewhere") << "lock";
}

void tst_TBackup::restoreRefusedWhileFileInUse()
{
    // The fetched variable hides the helper function modo() inside this test.
    QFETCH(QString, modo);
    const QString dbak = m_file->folder() + QStringLiteral("/b.dbak");
    {
        TBackup b;
        b.SetDatabaseName(m_file->path());
        QVERIFY(b.Backup(dbak));
    }
    {
        fb::Database db;
        db.attach(m_file->path());
        // The file keeps 10 rows and the backup has 200, so the counts below tell a refused
        // restore from one that went through.
        db.executeImmediate(QStringLiteral("delete from T where ID > 10"));
    }

    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildEnv), modo + QLatin1Char('|') + m_file->path());
    filho.setProcessEnvironment(env);
    // Runs this same executable; ChildEnv, not an argument, makes it a helper.
    filho.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(filho.waitForReadyRead(30000));
    // The child prints "pronto" once it holds the file or the lock. Without this wait the restore
    // could start first and succeed.
    QCOMPARE(filho.readLine().trimmed(), QByteArray("pronto"));
    QVERIFY(SingleInstance::DataFileInUse(m_file->path()));
    // The digest is taken with the child already holding the file, so that anything its attach
    // wrote is part of it and does not look like damage done by the restore.
    const QByteArray antes = soma(m_file->path());

    TBackup backup;
    try {
        backup.Restore(dbak, m_file->path());
        QFAIL("restored over a file in use");
    } catch (const fb::Error &e) {
        QCOMPARE(e.message(), TBackup::MsgExcluirBaseAntiga);
    }
    QCOMPARE(soma(m_file->path()), antes);
    // The end of its input ends the child's read loop; it then returns and lets go of the file or
    // lock. The digest is compared before this, while the file is still held.
    filho.closeWriteChannel();
    QVERIFY(filho.waitForFinished(30000));
    QCOMPARE(contarLinhas(m_file->path()), 10);
    QVERIFY(!SingleInstance::DataFileInUse(m_file->path()));

    // Free again: the same restore goes through.
    QVERIFY(backup.Restore(dbak, m_file->path()));
    QCOMPARE(contarLinhas(m_file->path()), 200);
}

void tst_TBackup::restoreRefusesNewerSchema()
{
    const QString novo = m_file->folder() + QStringLiteral("/novo.fdb");
    // A major version one above the program's own, whatever that is at the time, keeps this test
    // valid when the program's version moves on.
    criarArquivo(novo, 5, TUpdateData::VersaoDoPrograma().Major + 1);
    const QString dbak = m_file->folder() + QStringLiteral("/novo.dbak");
    TBackup b;
    b.SetDatabaseName(novo);
    QVERIFY(b.Backup(dbak));
    const QByteArray antes = soma(m_file->path());

    TBackup r;
    try {
        r.Restore(dbak, m_file->path());
        QFAIL("restored a file of a newer program");
    } catch (const fb::Error &e) {
        // Compares just the beginning of the message, since what follows it is not part of this
        // check.
        QVERIFY2(e.message().startsWith(QStringLiteral("O arquivo de dados foi atualizado por uma versão mais nova do")),
                 qPrintable(e.message()));
    }
    // The version can be read once the backup has been restored somewhere, so the digest and the
    // folder listing show that this happened apart from the data file and was cleared up.
    QCOMPARE(soma(m_file->path()), antes);
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "novo.fdb", "novo.dbak"}), QStringList());
}

void tst_TBackup::killedRestoreLeavesWorkingFile()
{
    const QString gfix = ferramenta("gfix");
    if (gfix.isEmpty())
        QSKIP("gfix (firebird3.0-utils) is not installed");
    // The backup holds more rows than the data file, so old and new data tell apart.
    const QString maior = m_file->folder() + QStringLiteral("/maior.fdb");
    criarArquivo(maior, 8000);
    const QString dbak = m_file->folder() + QStringLiteral("/maior.dbak");
    TBackup b;
    b.SetDatabaseName(maior);
    QVERIFY(b.Backup(dbak));
    // Removed so that the later listings hold just the data file and the backup, apart from what a
    // killed restore leaves.
    QFile::remove(maior);

    // Milliseconds between the child's start and the kill, spread out to strike at different
    // stages. The test does not depend on which stage is hit: a restore that had not begun or was
    // already complete is also a valid outcome.
    for (int atraso : {40, 150, 300, 600}) {
        // A process killed inside the engine leaves its lock files behind, keyed by the files'
        // inodes, which later files reuse: the child keeps them in a folder of its own.
        QTemporaryDir travas;
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), travas.path());
        env.insert(QString::fromLatin1(ChildEnv), QStringLiteral("restore|") + m_file->path() + QLatin1Char('|') + dbak);
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(filho.waitForStarted(10000));
        // qSleep runs no event loop, so QProcess still counts a child that has ended meanwhile as
        // running, and waitForFinished below succeeds in that case too. Its exit code is not
        // checked, as a kill and a finished restore are both allowed.
        QTest::qSleep(atraso);
        ::kill(pid_t(filho.processId()), SIGKILL);
        QVERIFY(filho.waitForFinished(30000));

        QString saida;
        // gfix -v -full checks the database's pages and records. The test asks for an empty output
        // besides exit code 0, so that any problem it reports fails the test and is shown.
        QCOMPARE(rodar(gfix, {"-v", "-full", "-user", "sysdba", m_file->path()}, &saida), 0);
        QVERIFY2(saida.trimmed().isEmpty(), qPrintable(saida));
        const int linhas = contarLinhas(m_file->path());
        // All old rows or all new ones: any other number would mean a mixed or partly restored
        // file.
        QVERIFY2(linhas == 200 || linhas == 8000, qPrintable(QString::number(linhas)));
        // Back to the old data for the next round.
        if (linhas == 8000) {
            fb::Database db;
            db.attach(m_file->path());
            // The backup's IDs run from 1 to 8000, so this leaves the 200 lowest and the next
            // round can again tell 200 from 8000.
            db.executeImmediate(QStringLiteral("delete from T where ID > 200"));
        }
        // A kill can land before the work folder's lock holds its owner; the folders the
        // next restore clears are tested on their own below.
        for (const QString &s : sobras(m_file->folder(), {"talvoro-fin.zndb", "maior.dbak"}))
            QDir(m_file->folder() + QLatin1Char('/') + s).removeRecursively();
    }
}

// A restore clears work folders left by dead processes but must keep one whose lock is held. One
// folder of each kind is set up, and the listing after the restore must show the second alone.
void tst_TBackup::restoreClearsAbandonedWorkFolders()
{
    const QString dbak = m_file->folder() + QStringLiteral("/b.dbak");
    TBackup b;
    b.SetDatabaseName(m_file->path());
    QVERIFY(b.Backup(dbak));

    // A restore killed halfway: its folder's lock names a process that is gone.
    const QString morto = m_file->folder() + QStringLiteral("/.talvoro-restauracao-morto");
    QVERIFY(QDir().mkpath(morto));
    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // folder is not empty when the restore has to remove it.
    QFile(morto + QStringLiteral("/talvoro-fin.zndb")).open(QIODevice::WriteOnly);
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The lock is taken by a real child because QLockFile writes the owner's process id into the
    // file. SIGKILL gives the child no chance to remove it, which leaves a lock whose owner is
    // gone.
    env.insert(QString::fromLatin1(ChildEnv), QStringLiteral("travaTrabalho|") + morto + QStringLiteral("/restauracao.lock"));
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(filho.waitForReadyRead(30000));
    QCOMPARE(filho.readLine().trimmed(), QByteArray("pronto"));
    ::kill(pid_t(filho.processId()), SIGKILL);
    // The child has to be waited for: until then it remains in the process table, and its id would
    // still look like that of a running process.
    QVERIFY(filho.waitForFinished(30000));

    // One whose restore still runs: its lock is held (here by this process).
    const QString vivo = m_file->folder() + QStringLiteral("/.talvoro-restauracao-vivo");
    QVERIFY(QDir().mkpath(vivo));
    // Must stay in scope until after the restore, since its destructor releases the lock and
    // removes the lock file.
    QLockFile trava(vivo + QStringLiteral("/restauracao.lock"));
    QVERIFY(trava.tryLock(0));

    QVERIFY(b.Restore(dbak, m_file->path()));
    QCOMPARE(sobras(m_file->folder(), {"talvoro-fin.zndb", "b.dbak"}), QStringList{".talvoro-restauracao-vivo"});
}

// The same program doubles as the child process: it holds the data file (attached, or the
// main program's lock) until its input closes, or restores a backup over it.
int main(int argc, char **argv)
{
    // Checked before any test object exists, so a child does not run the tests and start children
    // in turn.
    const QString filho = qEnvironmentVariable(ChildEnv);
    if (!filho.isEmpty()) {
        QCoreApplication app(argc, argv);
        const QStringList partes = filho.split(QLatin1Char('|'));
        try {
            if (partes.value(0) == QLatin1String("restore")) {
                TBackup r;
                // The variable names the data file first and the backup second, while Restore
                // takes the backup first; hence index 2 before index 1.
                r.Restore(partes.value(2), partes.value(1));
                return 0;
            }
            // All three holders are declared outside the branches, so that whichever is used stays
            // held until the child returns. Creating the QLockFile does not lock anything; that
            // takes tryLock, which just the "travaTrabalho" mode calls.
            fb::Database db;
            SingleInstance trava;
            QLockFile travaArquivo(partes.value(1));
            if (partes.value(0) == QLatin1String("travaTrabalho")) {
                // Waits for nothing: a lock held by someone else ends the child with code 4, while
                // an exception ends it with 3. In both cases "pronto" is not printed and the
                // parent's check fails.
                if (!travaArquivo.tryLock(0))
                    return 4;
            } else if (partes.value(0) == QLatin1String("attach"))
                db.attach(partes.value(1));
            else if (!trava.TryLock())
                return 4;
            // std::endl also flushes. Output to a pipe is buffered, so without the flush the
            // parent would wait for a line still held in this process.
            std::cout << "pronto" << std::endl;
            std::string linha;
            // Blocks until the parent closes the write channel or kills the child; lines that
            // arrive are ignored.
            while (std::getline(std::cin, linha)) {
            }
            return 0;
        } catch (const std::exception &e) {
            std::cerr << fb::errorText(e).toStdString() << std::endl;
            return 3;
        }
    }
    QCoreApplication app(argc, argv);
    tst_TBackup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_TBackup.moc"
