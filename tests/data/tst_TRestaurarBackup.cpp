// The restore thread on real files: a gbak-made ".dbak" restored over a data file, a file
// that is no backup refused with the data file unchanged, the previous generation's archive
// extracted, restored and migrated, and archives that are broken, hold no backup or try to
// write outside the work folder. The archive extraction alone is checked on zips built here.

#include "GeracaoAnterior.h"
#include "TestDataFile.h"
#include "data/Relations.Table.h"
#include "data/TConnection.h"
#include "data/TRestaurarBackup.h"
#include "data/ExtracaoZip.h"
#include "data/kxBackup.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

// One entry of a zip built for a test: its name, its content, and how it is marked.
struct Item
{
    // Stored in the zip as given, so a test can put "..", backslashes or an absolute path in it.
    QString nome;
    // For a link this is the path it points to; for a folder it is not used.
    QByteArray conteudo;
    // Defaults to a plain file, so an item needs just a name and content.
    enum Tipo { Arquivo, Pasta, Link, Cifrado } tipo = Arquivo;
};
// Lets a list of items travel through the QTest data columns; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Item)

namespace {

// Builds the zip aArquivo from the items; false when libzip cannot make one of them
// (encryption support is optional in libzip).
bool criarZip(const QString &aArquivo, const QList<Item> &aItens)
{
    int erro = 0;
    // ZIP_TRUNCATE drops what an existing file of that name holds, so the archive has these items
    // and no others.
    zip_t *z = zip_open(QFile::encodeName(aArquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const Item &i : aItens) {
        const QByteArray nome = i.nome.toUtf8();
        // Stays negative on failure whichever branch runs, so a single check below covers folders
        // and files.
        zip_int64_t indice = -1;
        if (i.tipo == Item::Pasta) {
            indice = zip_dir_add(z, nome.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip frees the copy with the source.
            void *dados = ::malloc(size_t(qMax<qsizetype>(1, i.conteudo.size())));
            ::memcpy(dados, i.conteudo.constData(), size_t(i.conteudo.size()));
            // The final 1 hands the buffer to libzip. The allocation is at least one byte because
            // malloc(0) may return null, while the length given here is the true one and may be 0.
            zip_source_t *src = zip_source_buffer(z, dados, zip_uint64_t(i.conteudo.size()), 1);
            indice = src ? zip_file_add(z, nome.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // belongs to this function.
            if (indice < 0 && src)
                zip_source_free(src);
        }
        if (indice < 0) {
            // Closes the archive without writing anything, and releases the sources added so far.
            zip_discard(z);
            return false;
        }
        // The upper 16 bits of the attributes carry the Unix mode: S_IFLNK | 0777 is 0xA1FF,
        // shifted to 0xA1FF0000. That mode alone makes the entry a link.
        if (i.tipo == Item::Link
            && zip_file_set_external_attributes(z, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX,
                                                zip_uint32_t(S_IFLNK | 0777) << 16)
                   != 0) {
            zip_discard(z);
            return false;
        }
        // Fails where libzip was built without encryption; the extraction test turns that into a
        // skip.
        if (i.tipo == Item::Cifrado
            && zip_file_set_encryption(z, zip_uint64_t(indice), ZIP_EM_AES_256, "senha") != 0) {
            zip_discard(z);
            return false;
        }
    }
    // The items are read and the file is written only now, which is why their content had to be
    // copied to memory that outlives the loop.
    return zip_close(z) == 0;
}

// SHA-1 of the file's content, used to tell whether a restore changed a single byte; empty when
// the file cannot be opened.
QByteArray soma(const QString &aArquivo)
{
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

// Every name under aPasta, folders included, relative to it.
QStringList tudoEm(const QString &aPasta)
{
    QStringList r;
    // Hidden and System bring in dot files and broken links, so a stray file cannot go unnoticed.
    QDirIterator it(aPasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(aPasta).relativeFilePath(it.next());
    // Directory order is not fixed; sorting lets the result be compared with a written list.
    r.sort();
    return r;
}

// Reads one value over an attachment of its own and lets go of the file again, so that a restore
// can replace it afterwards.
QVariant valor(const QString &aBanco, const QString &aSql)
{
    fb::Database db;
    db.attach(aBanco);
    QVariant v;
    {
        // The inner block ends the transaction object before the detach, which needs it gone.
        fb::Transaction tr(db);
        v = fb::queryValue(db, tr, aSql);
        tr.commit();
    }
    db.detach();
    return v;
}

// Runs and commits one statement on its own attachment, so the next call already sees its effect.
void executar(const QString &aBanco, const QString &aSql)
{
    fb::Database db;
    db.attach(aBanco);
    {
        fb::Transaction tr(db);
        fb::execSql(db, tr, aSql);
        tr.commit();
    }
    db.detach();
}

QString gbak() { return QStandardPaths::findExecutable(QStringLiteral("gbak")); }

// A data file with a marker account, backed up with gbak into aBackup.
void criarBackupGbak(const QString &aPasta, const QString &aBackup)
{
    const QString origem = QDir(aPasta).filePath(QStringLiteral("origem.zndb"));
    // QFile::copy never overwrites, so the folder must not hold an origem.zndb yet. A failed
    // QVERIFY in this helper marks the test as failed but returns only from the helper.
    QVERIFY(QFile::copy(TestDataFile::templatePath(), origem));
    // The copy takes over the template's permissions; without owner write access a read-only
    // template could not be changed below.
    QFile::setPermissions(origem, QFile::ReadOwner | QFile::WriteOwner);
    // Creating and filling the table are separate calls because Firebird needs the new table
    // committed before a statement can use it.
    executar(origem, QStringLiteral("create table MARCA_RESTAURO (ID integer)"));
    executar(origem, QStringLiteral("insert into MARCA_RESTAURO values (74)"));
    QProcess p;
    // Puts gbak's error output into the same stream, so the message below shows why it failed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gbak(), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("sysdba"), origem, aBackup});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
}

} // namespace

// Each restore works on a fresh copy of the template, so the tests do not affect one another's
// data file. The previous generation's archive is costly to build and is made once for the run.
class tst_TRestaurarBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;   // the process's temporary folder: what a restore leaves is seen
    // Holds the archive and the gbak backup. It is created before TMPDIR is changed, so it lies
    // outside m_temp.
    QTemporaryDir m_pasta;
    // Filled in initTestCase; the tests use the path of its archive as input to the restore.
    TGeracaoAnterior m_geracao;

    // Runs a restore of aBackup over aBanco on its thread; its one report.
    QPair<bool, QString> restaurar(const QString &aBackup, const QString &aBanco)
    {
        // Has no parent and is not deleted here, because the thread object frees itself.
        auto *thread = new TRestaurarBackup(aBackup, aBanco);
        // Both spies are connected before the start, or a quick failure could report before anyone
        // listens.
        QSignalSpy relatorio(thread, &TRestaurarBackup::OnFinalizouRestauracao);
        QSignalSpy fim(thread, &QObject::destroyed);
        thread->start();
        // Waiting runs the event loop, which the thread's report and its later deletion depend on.
        // The two minutes are a limit, not a delay.
        if (!relatorio.wait(120000))
            return {false, QStringLiteral("no report")};
        // It frees itself once the thread has ended.
        if (!fim.wait(10000))
            return {false, QStringLiteral("not freed")};
        // Counted after the object is gone, so a second report sent late is caught as well.
        if (relatorio.size() != 1)
            return {false, QStringLiteral("%1 reports").arg(relatorio.size())};
        return {relatorio[0][0].toBool(), relatorio[0][1].toString()};
    }

    // Work folders of the restore left in the temporary folder.
    QStringList sobrasTemporarias() const
    {
        // Other temporary folders of the tests land here too, hence the search by name. Hidden is
        // needed for the pattern that begins with a dot.
        return QDir(m_temp.path()).entryList({QStringLiteral("talvoro-importacao-*"), QStringLiteral(".talvoro-*"), QStringLiteral("*.fdb")},
                                             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so the tests below can rely on gbak being
        // there.
        if (!FerramentasGeracaoAnterior())
            QSKIP("isql-fb and gbak (firebird3.0-utils) are not installed");
        QVERIFY(TestDataFile::templateExists());
        // Qt reads TMPDIR when asked for the temporary path, so it must be set before the first
        // restore for its leftovers to land in m_temp.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        RegistrarClassesRelacao();
        m_geracao = CriarGeracaoAnterior(m_pasta.filePath(QStringLiteral("geracao")));
    }

    void extracao_data()
    {
        QTest::addColumn<QList<Item>>("itens");
        QTest::addColumn<int>("maxEntradas");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("erro");          // empty: extracted
        QTest::addColumn<QStringList>("arquivos");  // what the work folder then holds
        // An absolute path whose folder is never created, so its mere existence would show that an
        // entry got out.
        const QString fora = m_pasta.filePath(QStringLiteral("fora/evil.txt"));
        // The folder entry leaves nothing behind, and backup/dados/FINANCAS.FBK lands as
        // FINANCAS.FBK directly in the work folder.
        QTest::newRow("base names only, no folders")
            << QList<Item>{{"backup/", {}, Item::Pasta}, {"backup/dados/FINANCAS.FBK", "gbak"}, {"leia.txt", "oi"}}
            << 1000 << qint64(1 << 20) << QString() << QStringList{"FINANCAS.FBK", "leia.txt"};
        // The harmless ok.txt comes first, yet the work folder must end up empty: one bad entry
        // refuses the whole archive.
        QTest::newRow("parent folder") << QList<Item>{{"ok.txt", "a"}, {"../evil.txt", "x"}} << 1000
                                       << qint64(1 << 20) << "aponta para fora" << QStringList{};
        // Backslashes count as separators on every platform: one step into "a" and two up end
        // above the work folder.
        QTest::newRow("parent folder, backslashes")
            << QList<Item>{{"a\\..\\..\\evil.txt", "x"}} << 1000 << qint64(1 << 20) << "aponta para fora"
            << QStringList{};
        QTest::newRow("absolute name") << QList<Item>{{fora, "x"}} << 1000 << qint64(1 << 20)
                                       << "caminho absoluto" << QStringList{};
        QTest::newRow("drive letter") << QList<Item>{{"C:\\evil.txt", "x"}} << 1000 << qint64(1 << 20)
                                      << "caminho absoluto" << QStringList{};
        QTest::newRow("link") << QList<Item>{{"atalho", fora.toUtf8(), Item::Link}} << 1000 << qint64(1 << 20)
                              << "link" << QStringList{};
        QTest::newRow("encrypted") << QList<Item>{{"FINANCAS.FBK", "gbak", Item::Cifrado}} << 1000
                                   << qint64(1 << 20) << "protegido por senha" << QStringList{};
        // Without their folders both entries would be x.fbk, and the second would replace the
        // first.
        QTest::newRow("same base name twice") << QList<Item>{{"a/x.fbk", "1"}, {"b/x.fbk", "2"}} << 1000
                                              << qint64(1 << 20) << "repete o nome" << QStringList{};
        // Three entries against a limit of two; the text names the limit, not the number found.
        QTest::newRow("too many entries") << QList<Item>{{"1", "a"}, {"2", "b"}, {"3", "c"}} << 2 << qint64(1 << 20)
                                          << "mais de 2 itens" << QStringList{};
        // 4096 equal bytes pack into far fewer than 1000, so the limit has to apply to the
        // unpacked size.
        QTest::newRow("too many bytes") << QList<Item>{{"grande", QByteArray(4096, 'x')}} << 1000 << qint64(1000)
                                        << "passa de" << QStringList{};
    }
    void extracao()
    {
        QFETCH(QList<Item>, itens);
        QFETCH(int, maxEntradas);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, erro);
        QFETCH(QStringList, arquivos);
        QTemporaryDir raiz;
        const QString zip = raiz.filePath(QStringLiteral("arquivo.zip"));
        if (!criarZip(zip, itens)) {
            // Only the encrypted row may be skipped; for the others a zip that cannot be built is
            // a failure.
            if (QByteArray(QTest::currentDataTag()) == "encrypted")
                QSKIP("this libzip cannot encrypt");
            QFAIL("cannot build the zip");
        }
        // Two levels deep, so that an entry climbing out with ".." would still land under raiz,
        // where the listing below finds it.
        const QString trabalho = raiz.filePath(QStringLiteral("trabalho/interno"));
        QVERIFY(QDir().mkpath(trabalho));
        QString motivo;
        const bool ok = ExtrairArquivoZip(zip, trabalho, motivo, TLimitesExtracao{maxEntradas, maxBytes});
        QCOMPARE(ok, erro.isEmpty());
        // The reason stays empty on success; on failure it must contain the row's fragment.
        QVERIFY2(erro.isEmpty() ? motivo.isEmpty() : motivo.contains(erro), qPrintable(motivo));
        QCOMPARE(tudoEm(trabalho), arquivos);
        // Nothing beside the work folder, nor where an absolute name or a link pointed.
        QStringList esperado{"arquivo.zip", "trabalho", "trabalho/interno"};
        for (const QString &a : arquivos)
            esperado << "trabalho/interno/" + a;
        esperado.sort();
        QCOMPARE(tudoEm(raiz.path()), esperado);
        QVERIFY(!QFileInfo::exists(m_pasta.filePath(QStringLiteral("fora"))));
        // In Qt's permission bits 0x0077 covers group and others, so an extracted file must be
        // open to its owner alone. The success row lists files, so first() has one to return.
        if (ok)
            QCOMPARE(QFile(QDir(trabalho).filePath(arquivos.first())).permissions() & 0x0077, QFile::Permissions());
    }

    void brokenArchive()
    {
        QTemporaryDir raiz;
        const QString zip = raiz.filePath(QStringLiteral("quebrado.zip"));
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Begins like a zip entry but lacks the directory at the end that libzip needs to open an
        // archive.
        f.write("PK\x03\x04 isto não é um zip inteiro");
        // Closing writes the buffered bytes out before the extraction reads the file.
        f.close();
        QString motivo;
        // Called without limits, so the defaults apply.
        QVERIFY(!ExtrairArquivoZip(zip, raiz.path(), motivo));
        QVERIFY2(motivo.startsWith(QStringLiteral("o arquivo não é um arquivo compactado válido")), qPrintable(motivo));
    }

    void dbakRestored()
    {
        TestDataFile atual;
        QVERIFY(atual.copyTemplate());
        const QString backup = m_pasta.filePath(QStringLiteral("gbak.dbak"));
        criarBackupGbak(m_pasta.path(), backup);
        const auto [ok, erro] = restaurar(backup, atual.path());
        QVERIFY2(ok, qPrintable(erro));
        QVERIFY(erro.isEmpty());
        // The template has no such table, so reading 74 proves that the content came from the
        // backup and not from the old data file.
        QCOMPARE(valor(atual.path(), QStringLiteral("select ID from MARCA_RESTAURO")).toInt(), 74);
        QVERIFY2(sobrasTemporarias().isEmpty(), qPrintable(sobrasTemporarias().join(QLatin1Char(','))));
    }

    // Each failure reports once, with its text, and leaves the data file as it was.
    void failuresLeaveTheDataFile_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<bool>("copiaImp");  // the "bak_imp_" copy was made first
        // The empty text means that any message will do. This kind of file fails before a
        // "bak_imp_" copy is made.
        QTest::newRow("a .dbak that is no backup") << "texto.dbak" << "" << false;
        // No file of this name is created by the test. The copy of the data file is expected even
        // so, since it comes before the archive is read.
        QTest::newRow("a missing archive") << "sumiu.bkp" << TRestaurarBackup::MsgCopiaArquivo << true;
        QTest::newRow("a broken archive") << "quebrado.bkp"
                                          << TRestaurarBackup::MsgExtrair + "o arquivo não é um arquivo compactado"
                                          << true;
        // The message must name the offending entry, so that the user can see what is wrong with
        // the archive.
        QTest::newRow("an archive reaching out") << "fora.bkp"
                                                 << TRestaurarBackup::MsgExtrair + "o item \"../evil.txt\"" << true;
        // Nothing restores as db1.fdb: the migration cannot open it.
        QTest::newRow("an archive without a backup") << "sem-backup.bkp" << "db1.fdb" << true;
    }
    void failuresLeaveTheDataFile()
    {
        QFETCH(QString, backup);
        QFETCH(QString, erro);
        QFETCH(bool, copiaImp);
        QTemporaryDir origem;
        const QString arquivo = origem.filePath(backup);
        {
            // The block closes both files at its end, so their content is on disk before the
            // restore reads it.
            QFile texto(origem.filePath(QStringLiteral("texto.dbak")));
            QVERIFY(texto.open(QIODevice::WriteOnly));
            texto.write("isto não é um backup\n");
            QFile quebrado(origem.filePath(QStringLiteral("quebrado.bkp")));
            QVERIFY(quebrado.open(QIODevice::WriteOnly));
            quebrado.write("PK\x03\x04 nada");
        }
        // The backup entry is listed first, so a restore that used it before checking the rest
        // would be noticed.
        QVERIFY(criarZip(origem.filePath(QStringLiteral("fora.bkp")),
                         {{"FINANCAS.FBK", "x"}, {"../evil.txt", "fora"}}));
        QVERIFY(criarZip(origem.filePath(QStringLiteral("sem-backup.bkp")), {{"leia-me.txt", "nenhum backup aqui"}}));

        TestDataFile atual;
        QVERIFY(atual.copyTemplate());
        // The added row makes this data file differ from the template, so replacing it with a
        // fresh template copy would show in the count.
        executar(atual.path(), QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (7400, 'Marca', 0)"));
        const qint64 centros = valor(atual.path(), QStringLiteral("select count(*) from CENTRO_CUSTO")).toLongLong();
        // Taken after the last attachment, because even a plain read transaction can alter a
        // Firebird file's header.
        const QByteArray antes = soma(atual.path());

        const auto [ok, texto] = restaurar(arquivo, atual.path());
        QVERIFY(!ok);
        QVERIFY2(erro.isEmpty() ? !texto.isEmpty() : texto.contains(erro), qPrintable(texto));
        const QStringList copias = QDir(atual.folder()).entryList({QStringLiteral("bak_imp_*.fdb")}, QDir::Files);
        QCOMPARE(copias.size(), copiaImp ? 1 : 0);
        // Compared before the file is attached again below, for the same reason. The archive
        // without a backup is held to the row count alone, the others to identical bytes.
        if (backup != QLatin1String("sem-backup.bkp"))
            QCOMPARE(soma(atual.path()), antes);
        QCOMPARE(valor(atual.path(), QStringLiteral("select count(*) from CENTRO_CUSTO")).toLongLong(), centros);
        if (copiaImp) {
            const QString copia = QDir(atual.folder()).filePath(copias.first());
            // The copy holds the user's data, so group and others must have no access to it.
            QCOMPARE(QFile(copia).permissions() & 0x0077, QFile::Permissions());
            // The added row must be in the copy too: it was taken from the current data file and
            // can be opened.
            QCOMPARE(valor(copia, QStringLiteral("select count(*) from CENTRO_CUSTO")).toLongLong(), centros);
        }
        QVERIFY2(sobrasTemporarias().isEmpty(), qPrintable(sobrasTemporarias().join(QLatin1Char(','))));
        // One level above the archive's own folder, where the entry would land if it were
        // extracted beside the archive.
        QVERIFY(!QFileInfo::exists(origem.filePath(QStringLiteral("../evil.txt"))));
        QCOMPARE(tudoEm(atual.folder()).filter(QStringLiteral("evil")), QStringList());
    }

    void archiveRestoredAndMigrated()
    {
        TestDataFile atual;
        QVERIFY(atual.copyTemplate());
        const auto [ok, erro] = restaurar(m_geracao.Arquivo, atual.path());
        QVERIFY2(ok, qPrintable(erro));
        // These counts come from the archive; the template has no LANCAMENTOS, as the copy checked
        // below shows.
        QCOMPARE(valor(atual.path(), QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 500);
        QCOMPARE(valor(atual.path(), QStringLiteral("select count(*) from CONTA")).toInt(), 3);
        // The copy of the data file as it was stays beside it; the work folder is gone.
        const QStringList copias = QDir(atual.folder()).entryList({QStringLiteral("bak_imp_*.fdb")}, QDir::Files);
        QCOMPARE(copias.size(), 1);
        // Zero rows means the copy was made before the restored data took the place of the old
        // file.
        QCOMPARE(valor(QDir(atual.folder()).filePath(copias.first()), QStringLiteral("select count(*) from LANCAMENTOS"))
                     .toInt(),
                 0);
        QVERIFY2(sobrasTemporarias().isEmpty(), qPrintable(sobrasTemporarias().join(QLatin1Char(','))));
    }

    // The connection still open on the data file: neither kind of restore touches it.
    void dataFileInUse_data()
    {
        QTest::addColumn<bool>("arquivoAntigo");
        QTest::newRow(".dbak") << false;
        QTest::newRow("archive") << true;
    }
    void dataFileInUse()
    {
        QFETCH(bool, arquivoAntigo);
        TestDataFile atual;
        QVERIFY(atual.copyTemplate());
        QString backup = m_geracao.Arquivo;
        // The .dbak row needs a fresh gbak backup, made in the data file's own folder; the archive
        // row uses the shared one.
        if (!arquivoAntigo) {
            backup = atual.folder() + QStringLiteral("/gbak.dbak");
            criarBackupGbak(atual.folder(), backup);
        }
        // Written before the connection opens; it is the row that must still be there after the
        // refused restore.
        executar(atual.path(), QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (7400, 'Marca', 0)"));
        TConnection conexao;
        // Stays open through the whole restore and is what makes it fail: the data file may not be
        // replaced while in use.
        conexao.Conectar(atual.path());
        const auto [ok, erro] = restaurar(backup, atual.path());
        // Closed before the first check, since a failing check leaves the function at once.
        conexao.Desconectar();
        QVERIFY(!ok);
        // Both kinds of restore must give the same message, although they take different paths.
        QCOMPARE(erro, TBackup::MsgExcluirBaseAntiga);
        QCOMPARE(valor(atual.path(), QStringLiteral("select CCUSTO from CENTRO_CUSTO where ID = 7400")).toString(),
                 QStringLiteral("Marca"));
        // With the file in use the refusal comes before the "bak_imp_" copy, so unlike the
        // failures inside an archive it leaves nothing behind.
        QCOMPARE(QDir(atual.folder()).entryList({QStringLiteral("bak_imp_*")}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_TRestaurarBackup)
#include "tst_TRestaurarBackup.moc"
