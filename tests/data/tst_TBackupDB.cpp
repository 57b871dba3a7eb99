// The backup routines: the manual backup through its dialog stand-ins, the safety copy of
// an open data file (read back with isql-fb) and putting it back, and the list of the
// automatic backups.
#include "DialogosTeste.h"
#include "TestDataFile.h"
#include "data/Backup.Utils.h"
#include "data/DB.Backup.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/kxBackup.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Writes rows 1 to aLinhas with the same text in each. There is no schema version table here, and
// fazerBackup still expects a backup of such a file to restore.
void criarArquivo(const QString &aArquivo, int aLinhas)
{
    fb::ConnectParams rapido;
    // Spares the wait for the disk at each page written, as these files are thrown away after the
    // test.
    rapido.forcedWrites = 0;
    fb::Database db;
    db.create(aArquivo, rapido);
    db.executeImmediate(QStringLiteral("create table T (ID integer not null primary key, S varchar(40))"));
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(QStringLiteral("insert into T values (:ID, 'linha')"));
    for (int i = 1; i <= aLinhas; ++i) {
        st.setParam(QStringLiteral("ID"), i);
        st.execute();
    }
    // Until this commit no other connection sees the rows; the tests open the file anew to count
    // them.
    tr.commit();
}

// Opens a connection of its own for the count, so it also proves that the file can be attached. It
// must be gone again on return, because tests go on to restore over the same file.
int contarLinhas(const QString &aArquivo)
{
    fb::Database db;
    db.attach(aArquivo);
    fb::Transaction tr(db);
    fb::Statement st(db, tr);
    st.prepare(QStringLiteral("select count(*) from T"));
    st.execute();
    st.fetch();
    const int n = st.asInt(0);
    st.closeCursor();
    tr.commit();
    return n;
}

// Permission bits without the file type, or -1 when the file cannot be examined, a value that
// matches no expected mode.
int modo(const QString &aArquivo)
{
    struct stat st;
    return ::stat(QFile::encodeName(aArquivo).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Lists files, folders and hidden entries, in QDir's default order by name. Tests compare the
// whole list, so a stray work file fails them just as a missing file does, and expected lists must
// be written in that order.
QStringList conteudo(const QString &aPasta)
{
    return QDir(aPasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Creates the file or replaces its content. QVERIFY in a helper leaves the helper alone: the
// failure is recorded, but the calling test carries on.
void tocar(const QString &aArquivo, const QByteArray &aTexto = "x")
{
    QFile f(aArquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(aTexto);
}

} // namespace

// The dialogs are replaced by functions: messages go into m_mensagens and the save dialog returns
// a path chosen by the test. This lets the routines run without a user and lets the tests check
// what one would have seen. Each test has its own data file of 30 rows.
class tst_TBackupDB : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TALVORO_FOLDERS_ROOT", m_pastas.path().toLocal8Bit()); }
    void init();
    void cleanup();
    void proposta();
    void fazerBackupCancelado();
    void fazerBackup();
    void fazerBackupFalhoMostraErro();
    void copiaDeSegurancaDeArquivoAberto();
    void copiaDeSegurancaFalha();
    void copiaDeSegurancaPastaInvalida();
    void restaurarCopiaDeSeguranca();
    void restaurarCopiaRecusada_data();
    void restaurarCopiaRecusada();
    void arquivoEhBackup_data();
    void arquivoEhBackup();
    void extrairData_data();
    void extrairData();
    void listarBackupsAutomaticos();

private:
    std::unique_ptr<TestDataFile> m_file;
    QTemporaryDir m_pastas;  // the runtime folder (and its lock) of this test alone
    // Created in init before the dialogs are set and released in cleanup, so it spans every change
    // a test makes to them.
    std::unique_ptr<GuardaDialogos<TBackupDB>> m_guarda;
    TBackupDB m_backup;
    // What the routines told the user, in order, each text prefixed with "info: " or "erro: " to
    // show which dialog was used.
    QStringList m_mensagens;
};

void tst_TBackupDB::init()
{
    m_file = std::make_unique<TestDataFile>();
    criarArquivo(m_file->path(), 30);
    // Has to come before SetDialogos below, so that the guard exists before the dialogs are
    // changed.
    m_guarda = std::make_unique<GuardaDialogos<TBackupDB>>();
    m_mensagens.clear();
    TDialogosBackup d;
    // Just the two message dialogs are set here. A test that calls FazerBackup adds its own
    // SalvarBackup, since the answer to that one decides the course of the routine.
    d.Informar = [this](const QString &m) { m_mensagens << QStringLiteral("info: ") + m; };
    d.MostrarErro = [this](const QString &m) { m_mensagens << QStringLiteral("erro: ") + m; };
    TBackupDB::SetDialogos(d);
}

// Qt Test calls this after a failed test as well, so a clock fixed by one test does not reach the
// next.
void tst_TBackupDB::cleanup()
{
    m_guarda.reset();
    Relogio::Soltar();
}

void tst_TBackupDB::proposta()
{
    // The suggestion is the file name without folder and extension, then the date as dd_MM_yyyy
    // with no separator before it, then "_backup.dbak".
    QCOMPARE(TBackupDB::PropostaBackup(QStringLiteral("/home/u/dados/talvoro-fin.zndb"), QDate(2024, 3, 3)),
             QStringLiteral("talvoro-fin03_03_2024_backup.dbak"));
    // Just the last extension is dropped: "ano.2023.zndb" keeps "ano.2023", and the date
    // 25_12_2024 follows it directly.
    QCOMPARE(TBackupDB::PropostaBackup(QStringLiteral("/d/ano.2023.zndb"), QDate(2024, 12, 25)),
             QStringLiteral("ano.202325_12_2024_backup.dbak"));
}

// An empty path from the save dialog means that the user cancelled. The routine must then return
// false, show no message and leave the folder as it was. The request is copied out of the dialog
// function so that its texts can be checked after the call.
void tst_TBackupDB::fazerBackupCancelado()
{
    TPedidoSalvarBackup pedido;
    TrocarDialogo<TBackupDB>(&TDialogosBackup::SalvarBackup, [&](const TPedidoSalvarBackup &p) {
        pedido = p;
        return QString();
    });
    // The proposed name carries the current date, so the clock is fixed to make 03_03_2024
    // predictable.
    Relogio::Fixar(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
    QVERIFY(!m_backup.FazerBackup(m_file->path()));
    QCOMPARE(m_mensagens, QStringList());
    QCOMPARE(pedido.Titulo, QStringLiteral("Fazer backup Talvoro"));
    QCOMPARE(pedido.Filtro, QStringLiteral("Ostrel Backup (*.dbak)"));
    QCOMPARE(pedido.Sufixo, QStringLiteral("dbak"));
    QCOMPARE(pedido.RotuloAceitar, QStringLiteral("Fazer Backup"));
    QCOMPARE(pedido.Proposta, QStringLiteral("talvoro-fin03_03_2024_backup.dbak"));
    QCOMPARE(conteudo(m_file->folder()), QStringList{"talvoro-fin.zndb"});
}

void tst_TBackupDB::fazerBackup()
{
    const QString alvo = m_file->folder() + QStringLiteral("/meu.dbak");
    TrocarDialogo<TBackupDB>(&TDialogosBackup::SalvarBackup, [&](const TPedidoSalvarBackup &) { return alvo; });
    // The program has the file open meanwhile.
    fb::Database aberto;
    // An open connection must not hinder the backup; the user makes it from within the running
    // program.
    aberto.attach(m_file->path());
    QVERIFY(m_backup.FazerBackup(m_file->path()));
    aberto.detach();
    // The message must name the full path of the file, and it must be the sole message shown.
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("info: Backup efetuado com sucesso em ") + alvo});

    const QString restaurado = m_file->folder() + QStringLiteral("/r.zndb");
    // The backup is read back into a new file, as a success message alone would not prove that it
    // holds the 30 rows.
    TBackup r;
    QVERIFY(r.Restore(alvo, restaurado));
    QCOMPARE(contarLinhas(restaurado), 30);
}

// TBackup::Backup reports a missing database by throwing fb::Error. FazerBackup has to turn that
// into a false result and exactly one error message.
void tst_TBackupDB::fazerBackupFalhoMostraErro()
{
    const QString alvo = m_file->folder() + QStringLiteral("/meu.dbak");
    TrocarDialogo<TBackupDB>(&TDialogosBackup::SalvarBackup, [&](const TPedidoSalvarBackup &) { return alvo; });
    QVERIFY(!m_backup.FazerBackup(m_file->folder() + QStringLiteral("/nao-existe.zndb")));
    QCOMPARE(m_mensagens.size(), 1);
    // The error text has to name the database that could not be opened; the rest of the wording is
    // left open.
    QVERIFY2(m_mensagens.at(0).startsWith(QStringLiteral("erro: ")) && m_mensagens.at(0).contains(QStringLiteral("nao-existe")),
             qPrintable(m_mensagens.at(0)));
    QVERIFY(!QFile::exists(alvo));
}

// A safety copy is a database file, not a .dbak, so isql-fb can open it directly. The copy must
// hold what was committed when it was made, even with the source open and a change pending.
void tst_TBackupDB::copiaDeSegurancaDeArquivoAberto()
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb (firebird3.0-utils) is not installed");
    // The program has the file open with committed and uncommitted changes.
    fb::Database aberto;
    aberto.attach(m_file->path());
    aberto.executeImmediate(QStringLiteral("insert into T values (100, 'confirmada')"));
    fb::Transaction pendente(aberto);
    fb::Statement st(aberto, pendente);
    // Ten rows are deleted but not committed. Had the copy taken this in, it would hold 21 rows
    // instead of 31.
    st.prepare(QStringLiteral("delete from T where ID <= 10"));
    st.execute();

    // The copy's name is built from the clock as yyyyMMddHHmmss, so 14:05:09 on 3 March 2024 gives
    // bak_db_20240303140509.fdb.
    Relogio::Fixar(QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
    // Neither "seguranca" nor "nova" exists yet, so the routine has to create both levels.
    const QString pasta = m_file->folder() + QStringLiteral("/seguranca/nova");
    QString nome;
    QVERIFY(m_backup.FazerCopiaDeSeguranca(pasta, m_file->path(), nome));
    pendente.rollback();
    aberto.detach();
    QCOMPARE(nome, QDir(pasta).filePath(QStringLiteral("bak_db_20240303140509.fdb")));
    QCOMPARE(conteudo(pasta), QStringList{"bak_db_20240303140509.fdb"});
    // The copy holds all of the user's data, so its mode must let the owner alone read and write
    // it.
    QCOMPARE(modo(nome), 0600);

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql, {"-user", "sysdba", "-q", nome});
    QVERIFY(p.waitForStarted());
    // Count and sum are joined into one text so that a single search checks both: 1 to 30 add up
    // to 465, and row 100 makes it 565. A copy with the right number of wrong rows would still
    // fail.
    p.write("select count(*) || '/' || sum(ID) from T;\nquit;\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    const QString saida = QString::fromLocal8Bit(p.readAll());
    // 30 committed rows (1..30) and the committed 100; the uncommitted delete is not there.
    QVERIFY2(saida.contains(QStringLiteral("31/565")), qPrintable(saida));

    // A second copy within the same second takes the same name.
    QString outro;
    // The clock still stands at the same second, so the name is already taken. The routine must
    // replace that copy without an error or a second file.
    QVERIFY(m_backup.FazerCopiaDeSeguranca(pasta, m_file->path(), outro));
    QCOMPARE(outro, nome);
    QCOMPARE(conteudo(pasta), QStringList{"bak_db_20240303140509.fdb"});
}

void tst_TBackupDB::copiaDeSegurancaFalha()
{
    // Starts with a text so that the check below shows the routine clearing the name on failure; a
    // caller cannot then take an old value for a new copy.
    QString nome = QStringLiteral("antes");
    // A source that cannot be copied gives false without an exception, unlike the folder that
    // cannot be created in copiaDeSegurancaPastaInvalida. The listing then shows that no partial
    // copy stays behind.
    QVERIFY(!m_backup.FazerCopiaDeSeguranca(m_file->folder(), m_file->folder() + QStringLiteral("/nao-existe.zndb"), nome));
    QCOMPARE(nome, QString());
    QCOMPARE(conteudo(m_file->folder()), QStringList{"talvoro-fin.zndb"});
}

void tst_TBackupDB::copiaDeSegurancaPastaInvalida()
{
    const QString arquivo = m_file->folder() + QStringLiteral("/um-arquivo");
    // An ordinary file stands where a folder would be needed, so creating "sub" beneath it fails
    // whatever the user's rights.
    tocar(arquivo);
    const QString pasta = arquivo + QStringLiteral("/sub");
    QString nome = QStringLiteral("antes");
    try {
        m_backup.FazerCopiaDeSeguranca(pasta, m_file->path(), nome);
        QFAIL("a folder under a file was made");
    } catch (const fb::Error &e) {
        // The exact text matters here, with the folder asked for at its end.
        QCOMPARE(e.message(), QStringLiteral("Não foi possível criar o diretório para fazer a cópia de segurança: ") + pasta);
    }
    // The name is cleared on this path too, although the routine ends by throwing.
    QCOMPARE(nome, QString());
}

void tst_TBackupDB::restaurarCopiaDeSeguranca()
{
    QString copia;
    // The clock is not fixed here, so the test uses the name returned in copia instead of a known
    // one.
    QVERIFY(m_backup.FazerCopiaDeSeguranca(m_file->folder() + QStringLiteral("/seg"), m_file->path(), copia));
    {
        fb::Database db;
        db.attach(m_file->path());
        // Emptied after the copy was made and checked to be 0, so the 30 rows counted later must
        // come from the copy. The scope ends the connection first, because the restore is refused
        // while this process is connected.
        db.executeImmediate(QStringLiteral("delete from T"));
    }
    QCOMPARE(contarLinhas(m_file->path()), 0);
    QVERIFY(m_backup.RestaurarCopiaDeSeguranca(m_file->path(), copia));
    QCOMPARE(contarLinhas(m_file->path()), 30);
    // Restoring must leave the copy in place, so that it can be used again, and must not leave
    // work files beside the data file.
    QVERIFY(QFile::exists(copia));
    QCOMPARE(conteudo(m_file->folder()), (QStringList{"seg", "talvoro-fin.zndb"}));
}

void tst_TBackupDB::restaurarCopiaRecusada_data()
{
    QTest::addColumn<QString>("caso");
    // TBackup::Restore creates a missing data file, but putting a safety copy back is refused when
    // there is no file to replace.
    QTest::addRow("data file gone") << "sem-arquivo";
    QTest::addRow("copy is not a database") << "texto";
    QTest::addRow("copy missing") << "sem-copia";
    QTest::addRow("this process still connected") << "conectado";
}

// Each case must give false without an exception and leave the folder's listing unchanged. Where
// the data file exists, its 30 rows must still be there as well.
void tst_TBackupDB::restaurarCopiaRecusada()
{
    QFETCH(QString, caso);
    const QString copia = m_file->folder() + QStringLiteral("/seg/bak_db_20240303140509.fdb");
    QDir().mkpath(m_file->folder() + QStringLiteral("/seg"));
    if (caso == QLatin1String("texto")) {
        tocar(copia, "não é uma base de dados");
    } else if (caso != QLatin1String("sem-copia")) {
        QString nome;
        QVERIFY(m_backup.FazerCopiaDeSeguranca(m_file->folder() + QStringLiteral("/seg"), m_file->path(), nome));
        // The copy was named after the current time; the fixed name lets all the cases use the
        // same path. In the "sem-copia" case the folder exists but stays empty.
        QFile::rename(nome, copia);
    }
    if (caso == QLatin1String("sem-arquivo"))
        QVERIFY(QFile::remove(m_file->path()));
    // Declared for all cases but connected in just one, and kept open across the restore attempt.
    TConnection conexao;
    if (caso == QLatin1String("conectado"))
        conexao.Conectar(m_file->path());
    // Taken after the case is set up, so a data file removed on purpose counts as the starting
    // state and must not reappear.
    const QStringList antes = conteudo(m_file->folder());

    QVERIFY(!m_backup.RestaurarCopiaDeSeguranca(m_file->path(), copia));
    QCOMPARE(conteudo(m_file->folder()), antes);
    if (caso == QLatin1String("conectado"))
        conexao.Desconectar();
    if (caso != QLatin1String("sem-arquivo"))
        QCOMPARE(contarLinhas(m_file->path()), 30);
}

// The extension decides, in any mix of capitals, and it must come last with its dot: "x.dbak.zip"
// and a bare "dbak" are not backups.
void tst_TBackupDB::arquivoEhBackup_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("backup");
    QTest::addRow("lower") << "/a/b/x.dbak" << true;
    QTest::addRow("upper") << "X.DBAK" << true;
    QTest::addRow("mixed") << "c:x.DbAk" << true;
    QTest::addRow("other") << "x.fdb" << false;
    QTest::addRow("inside") << "x.dbak.zip" << false;
    QTest::addRow("none") << "dbak" << false;
}

void tst_TBackupDB::arquivoEhBackup()
{
    QFETCH(QString, nome);
    QFETCH(bool, backup);
    QCOMPARE(ArquivoEhBackup(nome), backup);
}

void tst_TBackupDB::extrairData_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QDateTime>("data");  // invalid: not an automatic backup
    const QDateTime invalida;
    // The name is 16 characters, 14 digits read as ddMMyyyyHHmmss and ".dbak", with any folder
    // ignored. After "talvoro-fin.zndb", 03032024140509 means 3 March 2024, 14:05:09.
    QTest::addRow("default name") << "/b/talvoro-fin.zndb03032024140509.dbak"
                                  << QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
    QTest::addRow("any 16 characters") << "abcdefghijklmnop31122023235959.dbak"
                                       << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59));
    // 13012024 has to be 13 January 2024. Reading the month first would give month 13 and no valid
    // date.
    QTest::addRow("day above 12 stays the day") << "talvoro-fin.zndb13012024000000.dbak"
                                               << QDateTime(QDate(2024, 1, 13), QTime(0, 0, 0));
    // Unlike ArquivoEhBackup, this check is strict about case, so ".DBAK" is refused here.
    QTest::addRow("capitals") << "talvoro-fin.zndb03032024140509.DBAK" << invalida;
    QTest::addRow("short") << "abc.dbak" << invalida;
    QTest::addRow("13 digits") << "talvoro-fin.zndb0303202414050.dbak" << invalida;
    QTest::addRow("15 digits") << "talvoro-fin.zndb030320241405091.dbak" << invalida;
    // Having 14 digits is not enough: 31 February and, in the next row, hour 25 must be refused
    // and not carried over into a later date or time.
    QTest::addRow("not a date") << "talvoro-fin.zndb31022024140509.dbak" << invalida;
    QTest::addRow("not a time") << "talvoro-fin.zndb03032024250509.dbak" << invalida;
    QTest::addRow("letters") << "talvoro-fin.zndb0303202414050x.dbak" << invalida;
    // The sign brings the field to 14 characters, and a number parser would take "+3" as 3, so
    // each character must be checked to be a digit.
    QTest::addRow("sign") << "talvoro-fin.zndb+3032024140509.dbak" << invalida;
}

void tst_TBackupDB::extrairData()
{
    QFETCH(QString, nome);
    QFETCH(QDateTime, data);
    // Starts from a valid date that no row uses, so a routine that returned true without setting
    // the result would be caught by the comparison below.
    QDateTime lida(QDate(1999, 1, 1), QTime(0, 0));
    QCOMPARE(ExtrairDataBackup(nome, lida), data.isValid());
    if (data.isValid())
        QCOMPARE(lida, data);
}

void tst_TBackupDB::listarBackupsAutomaticos()
{
    const QString pasta = m_file->folder() + QStringLiteral("/auto");
    // The name is that of a proper backup, but it belongs to a folder, so it must be missing from
    // the list.
    QDir().mkpath(pasta + QStringLiteral("/talvoro-fin.zndb05032024140509.dbak"));  // a folder
    // Created out of date order. Three of the six qualify; the capital extension, the short name
    // and the log file must be passed over without an error.
    for (const char *nome : {"talvoro-fin.zndb03032024140509.dbak", "talvoro-fin.zndb03032024140509.DBAK", "abc.dbak",
                             "talvoro-fin.zndb04032024090000.dbak", "talvoro-fin.zndb01012024000000.dbak",
                             "ultimo_erro.log"})
        tocar(pasta + QLatin1Char('/') + QLatin1String(nome));

    const QList<TBackupRecord> lista = ListarBackupsAutomaticos(pasta);
    QStringList nomes;
    for (const TBackupRecord &r : lista)
        nomes << QFileInfo(r.NomeBackup).fileName() + QLatin1Char(' ') + r.DataBackup.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Newest first: 4 March, 3 March, 1 January. Name and date are joined into one text so that a
    // date paired with the wrong file also fails.
    QCOMPARE(nomes, (QStringList{"talvoro-fin.zndb04032024090000.dbak 04/03/2024 09:00:00",
                                 "talvoro-fin.zndb03032024140509.dbak 03/03/2024 14:05:09",
                                 "talvoro-fin.zndb01012024000000.dbak 01/01/2024 00:00:00"}));
    // Records carry the full path, not just the file name compared above.
    QCOMPARE(lista.at(1).NomeBackup, pasta + QStringLiteral("/talvoro-fin.zndb03032024140509.dbak"));
    // A folder that does not exist counts as one without backups and gives an empty list, not an
    // error.
    QVERIFY(ListarBackupsAutomaticos(m_file->folder() + QStringLiteral("/nao-existe")).isEmpty());
}

// Supplies a main with a QCoreApplication, which is enough because the dialogs are replaced by
// functions and no window is opened.
QTEST_GUILESS_MAIN(tst_TBackupDB)
#include "tst_TBackupDB.moc"
