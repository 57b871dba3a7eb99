// Reference data files: the CSV reader, the built-in copy, and loading into a real data file.
#include "TestDataFile.h"
#include "data/SeedData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using SeedData::CsvTable;

// Checks the seed files in three steps: the CSV rules on small files written for the purpose, the
// contents of the files built into the program, and the loading of two of them into hand-made
// tables. ReadCsv takes both full paths and bare file names, and the tests use both.
class tst_SeedData : public QObject
{
    Q_OBJECT

private slots:
    void readCsv_data();
    void readCsv();
    void readCsvRefusesBrokenFiles_data();
    void readCsvRefusesBrokenFiles();
    void builtInFiles_data();
    void builtInFiles();
    void loadIntoTables();

private:
    QString writeFile(const QByteArray &bytes);
    // Removes itself and its files when the fixture goes.
    QTemporaryDir m_dir;
    int m_count = 0;
};

// The counter gives each call a new file name, so one case cannot read what another wrote. The
// bytes are written as they are, without text mode, so the line breaks under test arrive
// unchanged.
QString tst_SeedData::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("f%1.csv").arg(++m_count));
    QFile f(path);
    // qFatal because the check macros return without a value, which a function returning a path
    // cannot do.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

void tst_SeedData::readCsv_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addRow("plain, LF") << QByteArray("A,B\n1,x\n2,y\n") << QStringList{"A", "B"}
                               << QList<QStringList>{{"1", "x"}, {"2", "y"}};
    QTest::addRow("CRLF, no final break") << QByteArray("A,B\r\n1,x\r\n2,y") << QStringList{"A", "B"}
                                          << QList<QStringList>{{"1", "x"}, {"2", "y"}};
    // Inside quotes a comma and a line break belong to the field, and a doubled quote stands for
    // one. The second record therefore covers two lines of the file but is still one row.
    QTest::addRow("quoted comma, quote, break")
        << QByteArray("A,B\n\"a, b\",\"diz \"\"oi\"\"\"\n\"l1\nl2\",z\n") << QStringList{"A", "B"}
        << QList<QStringList>{{"a, b", "diz \"oi\""}, {"l1\nl2", "z"}};
    // A line of two commas is a row of three empty fields, while a line with nothing on it is
    // skipped, so four lines after the header give two rows.
    QTest::addRow("empty fields, blank line") << QByteArray("A,B,C\n,,\n\n1,,3\n") << QStringList{"A", "B", "C"}
                                              << QList<QStringList>{{"", "", ""}, {"1", "", "3"}};
    // The o after \xa3 is not a hex digit, so the escape ends there and the two bytes form one
    // accented letter.
    QTest::addRow("accents in UTF-8") << QByteArray("NOME\nS\xc3\xa3o Paulo\n") << QStringList{"NOME"}
                                      << QList<QStringList>{{QStringLiteral("São Paulo")}};
}

void tst_SeedData::readCsv()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, columns);
    QFETCH(QList<QStringList>, rows);
    const CsvTable t = SeedData::ReadCsv(writeFile(text));
    QCOMPARE(t.columns, columns);
    QCOMPARE(t.rows, rows);
}

void tst_SeedData::readCsvRefusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::addRow("short row") << QByteArray("A,B\n1,2\n3\n") << "Linha 3 com 1 campos, esperados 2";
    QTest::addRow("long row") << QByteArray("A,B\n1,2,3\n") << "Linha 2 com 3 campos, esperados 2";
    QTest::addRow("open quote") << QByteArray("A\n\"abc\n") << "Aspas não fechadas";
    QTest::addRow("empty file") << QByteArray() << "Arquivo vazio";
}

void tst_SeedData::readCsvRefusesBrokenFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    try {
        SeedData::ReadCsv(writeFile(text));
        QFAIL("no error");
    } catch (const fb::Error &e) {
        // contains() and not equality, so the message may say more, such as which file was read.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // A missing file raises the same error type as a malformed one, so callers need only one
    // handler.
    QVERIFY_THROWS_EXCEPTION(fb::Error, SeedData::ReadCsv(QStringLiteral("nao_existe.csv")));
}

// Row counts and one known record for each file. Adding or removing seed rows means changing the
// count here, and for the states also in loadIntoTables().
void tst_SeedData::builtInFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addRow("countries") << "paises.csv" << 249 << "CODIGO" << "1058" << "NOME" << "Brasil";
    QTest::addRow("banks") << "bancos.csv" << 374 << "COD_COMP" << "001" << "NOME" << "Banco do Brasil S.A.";
    QTest::addRow("states") << "estados.csv" << 27 << "SIGLA" << "SP" << "ID" << "35";
    QTest::addRow("cities") << "cidades.csv" << 5570 << "ID" << "3550308" << "NOME" << "São Paulo";
    QTest::addRow("title types") << "tipotitulo.csv" << 13 << "SIGLA" << "DMI" << "DESCRICAO"
                                 << "Duplicata Mercantil por Indicação";
    QTest::addRow("income statement") << "dre_base.csv" << 12 << "ID" << "12" << "ITEM"
                                      << "LUCRO/PREJUÍZO LÍQUIDO DO EXERCÍCIO";
}

void tst_SeedData::builtInFiles()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(QString, keyColumn);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, value);
    // The bare file names below are looked up in this folder, so the test first makes sure it is
    // the built-in one and not a folder on disk.
    QCOMPARE(SeedData::Folder(), QStringLiteral(":/seed"));
    const CsvTable t = SeedData::ReadCsv(file);
    QCOMPARE(t.rows.size(), rows);
    const int k = t.columnIndex(keyColumn), c = t.columnIndex(column);
    // A column that is not there has a negative index, which must be caught before r.at() uses it.
    QVERIFY(k >= 0 && c >= 0);
    QString found;
    for (const QStringList &r : t.rows)
        if (r.at(k) == key)
            found = r.at(c);
    // If no row has the key, found is still empty and the comparison fails.
    QCOMPARE(found, value);
}

void tst_SeedData::loadIntoTables()
{
    TestDataFile file;
    file.createEmpty();
    fb::Database db;
    db.attach(file.path());
    // The file starts empty, so only what the two loads need is created: the generator, the two
    // target tables, and the bank table that the second load looks into.
    db.executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
    db.executeImmediate(QStringLiteral(
        "create table ESTADO (ID integer not null primary key, SIGLA varchar(2), NOME varchar(50), CODIGO_IBGE varchar(10))"));
    db.executeImmediate(QStringLiteral("create table BANCO (ID integer not null, COD_COMP varchar(10), NOME varchar(100))"));
    db.executeImmediate(QStringLiteral(
        "create table INSTRUCOES_COBRANCA (ID integer not null, BANCO_ID integer, CODIGO varchar(2) not null, "
        "DESCRICAO varchar(100), CRIADO timestamp, ATUALIZADO timestamp)"));
    // The load has only the clearing code 004 and must turn it into this bank's ID, 10.
    db.executeImmediate(QStringLiteral("insert into BANCO values (10, '004', 'Banco do Nordeste')"));

    fb::Transaction tr(db);
    // Here the insert statement is not given, only the table. The call returns the number of rows
    // loaded.
    QCOMPARE(SeedData::LoadTable(db, tr, QStringLiteral("estados.csv"), QStringLiteral("ESTADO")), 27);
    // Ids from the generator, the bank by its clearing code, stamped now.
    const QString sqlInstrucao = QStringLiteral(
        "insert into INSTRUCOES_COBRANCA (ID, BANCO_ID, CODIGO, DESCRICAO, CRIADO, ATUALIZADO) "
        "values (gen_id(ID_GENERATOR, 1), (select ID from BANCO where COD_COMP = :BANCO_COD_COMP), "
        ":CODIGO, :DESCRICAO, current_timestamp, current_timestamp)");
    // The names after the colons are columns of the CSV file, filled anew for each of its four
    // rows. The other values come from the database itself.
    QCOMPARE(SeedData::Load(db, tr, QStringLiteral("instrucoes_cobranca_004.csv"), sqlInstrucao), 4);
    tr.commit();

    QCOMPARE(fb::queryValue(db, tr, QStringLiteral("select NOME from ESTADO where SIGLA = 'SP'")).toString(),
             QStringLiteral("São Paulo"));
    QCOMPARE(fb::queryValue(db, tr, QStringLiteral("select count(*) from INSTRUCOES_COBRANCA "
                                                   "where BANCO_ID = 10 and CRIADO is not null")).toInt(), 4);
    // The generator is new and is used only by this load, so the four rows take the IDs 1 to 4.
    QCOMPARE(fb::queryValue(db, tr, QStringLiteral("select max(ID) from INSTRUCOES_COBRANCA")).toInt(), 4);

    // A parameter the file does not have fails before any row is written.
    fb::Transaction tr2(db);
    // ID is a column of the file and NAO_EXISTE is not, so one unknown name is enough to refuse
    // the whole load.
    QVERIFY_THROWS_EXCEPTION(fb::Error, SeedData::Load(db, tr2, QStringLiteral("estados.csv"),
        QStringLiteral("insert into ESTADO (ID, NOME) values (:ID, :NAO_EXISTE)")));
    tr2.rollback();
    // Read through the first transaction after the second is rolled back: the 27 states loaded
    // before are still there, and no others.
    QCOMPARE(fb::queryValue(db, tr, QStringLiteral("select count(*) from ESTADO")).toInt(), 27);
    tr.commit();
}

QTEST_GUILESS_MAIN(tst_SeedData)
#include "tst_SeedData.moc"
