// The schema listing: its form on a small hand-made data file, and the template against
// the golden listing kept in the repository.
#include "TestDataFile.h"
#include "data/SchemaListing.h"
#include "data/fb/FbDatabase.h"

#include <QFile>
#include <QTest>

// Builds real data files from statements, lists them and compares plain text. The small schema
// fixes the form of each kind of line, a second build with other generated names must give the
// same text, and the template is held against the golden file line by line.
class tst_SchemaListing : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryKindOfObject();
    void generatedNamesDoNotShow();
    void templateMatchesGolden();
};

namespace {

// The order matters: domains come before the tables that use them, and PAI before the foreign key
// that refers to it. Each entry is run as one statement, so the semicolons inside the procedure
// body do no harm. The stray blanks and the empty line in the view are there to be tidied by the
// listing.
const QStringList SmallSchema = {
    "create domain PK_DOMAIN as integer not null",
    "create domain NOME_DOMAIN as varchar(50) character set ISO8859_1",
    "create domain ANEXO_DOMAIN as blob sub_type 0 segment size 100",
    "create sequence ID_GENERATOR",
    "create table PAI (ID PK_DOMAIN, NOME NOME_DOMAIN default 'x', VALOR numeric(15,2), primary key (ID))",
    "create table FILHO (ID PK_DOMAIN, PAI_ID integer, ARQUIVO ANEXO_DOMAIN, QUANDO timestamp not null, "
    "primary key (ID))",
    "alter table FILHO add foreign key (PAI_ID) references PAI (ID) on delete cascade",
    "create descending index FILHO_QUANDO_IDX on FILHO (QUANDO, PAI_ID)",
    "create view NOMES (ID, NOME) as\nselect ID, NOME from PAI   \n\nwhere ID > 0",
    "create procedure DOBRO (X integer) returns (Y integer) as begin Y = X * 2; suspend; end",
    "grant execute on procedure DOBRO to SYSDBA",
};

// Kinds come in a fixed order and objects by name within each kind, so FILHO is listed before PAI
// although it was created later. Columns keep their table order, and keys show no constraint name.
const char *SmallListing =
    "DOMAIN ANEXO_DOMAIN BLOB SUB_TYPE 0 SEGMENT SIZE 100\n"
    "DOMAIN NOME_DOMAIN VARCHAR(50) CHARACTER SET ISO8859_1\n"
    "DOMAIN PK_DOMAIN INTEGER NOT NULL\n"
    "GENERATOR ID_GENERATOR\n"
    "TABLE FILHO\n"
    "  COLUMN ID PK_DOMAIN (INTEGER) NOT NULL\n"
    "  COLUMN PAI_ID INTEGER\n"
    "  COLUMN ARQUIVO ANEXO_DOMAIN (BLOB SUB_TYPE 0 SEGMENT SIZE 100)\n"
    "  COLUMN QUANDO TIMESTAMP NOT NULL\n"
    "  FOREIGN KEY (PAI_ID) REFERENCES PAI (ID) ON DELETE CASCADE\n"
    "  PRIMARY KEY (ID)\n"
    "TABLE PAI\n"
    "  COLUMN ID PK_DOMAIN (INTEGER) NOT NULL\n"
    "  COLUMN NOME NOME_DOMAIN (VARCHAR(50) CHARACTER SET ISO8859_1) default 'x'\n"
    "  COLUMN VALOR NUMERIC(15,2)\n"
    "  PRIMARY KEY (ID)\n"
    "INDEX FILHO_QUANDO_IDX ON FILHO DESCENDING (QUANDO, PAI_ID)\n"
    "VIEW NOMES\n"
    "  COLUMN ID PK_DOMAIN (INTEGER)\n"
    "  COLUMN NOME NOME_DOMAIN (VARCHAR(50) CHARACTER SET ISO8859_1)\n"
    "  AS\n"
    "    select ID, NOME from PAI\n"
    "    where ID > 0\n"
    "PROCEDURE DOBRO\n"
    "  INPUT X INTEGER\n"
    "  OUTPUT Y INTEGER\n"
    "  GRANT EXECUTE TO SYSDBA\n"
    "  AS\n"
    "    begin Y = X * 2; suspend; end\n";

QString listingOf(const QString &path)
{
    fb::Database db;
    db.attach(path);
    return SchemaListing::Listing(db);
}

// Runs the statements one by one on an empty file. The connection closes on return, before
// listingOf opens its own.
void build(TestDataFile &file, const QStringList &statements)
{
    file.createEmpty();
    fb::Database db;
    db.attach(file.path());
    for (const QString &sql : statements)
        db.executeImmediate(sql);
}

} // namespace

void tst_SchemaListing::listsEveryKindOfObject()
{
    TestDataFile file;
    build(file, SmallSchema);
    QCOMPARE(listingOf(file.path()), QString::fromUtf8(SmallListing));
}

void tst_SchemaListing::generatedNamesDoNotShow()
{
    // A table made and dropped first shifts every generated constraint and index name.
    QStringList other = SmallSchema;
    // OUTRA must come first: its key, not null and unique constraints use up generated names
    // before the real tables ask for theirs. Dropping it at the end removes the table, but the
    // later names stay shifted.
    other.prepend("create table OUTRA (ID integer not null primary key, X integer unique)");
    other << "drop table OUTRA";
    TestDataFile a, b;
    build(a, SmallSchema);
    build(b, other);
    QCOMPARE(listingOf(b.path()), listingOf(a.path()));
}

void tst_SchemaListing::templateMatchesGolden()
{
    QVERIFY(TestDataFile::templateExists());
    const QString goldenPath = QStringLiteral(TALVORO_DB_DIR "/schema.golden.txt");
    QFile golden(goldenPath);
    QVERIFY(golden.open(QIODevice::ReadOnly));
    TestDataFile file;
    // The listing is made from a copy, so the test never attaches to the template itself.
    QVERIFY(file.copyTemplate());
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
    // Compared as lines and not as one text, so that a failure shows a single line instead of two
    // whole listings.
    const QStringList actual = listingOf(file.path()).split(u'\n');
    // The first differing line tells what changed; rewrite the golden file with
    // "cmake --build build --target schema-golden" when the change is meant.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    // The loop stops at the shorter list, so a listing that only lacks its last lines, or has
    // extra ones, is caught here. It comes last because a differing line says more than a
    // differing count.
    QCOMPARE(actual.size(), expected.size());
}

QTEST_GUILESS_MAIN(tst_SchemaListing)
#include "tst_SchemaListing.moc"
