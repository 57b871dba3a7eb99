// The delete-order check over a tiny file: which restrict keys an order of emptying trips on,
// with a self reference, a key that sets null and a cascade whose child is itself referenced.
#include "OrdemExclusao.h"
#include "TestDataFile.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"

#include <QTest>

// All rows share one database file and one connection, and they only ask about its foreign keys,
// so no row depends on another having run.
class tst_OrdemExclusao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ordens_data();
    void ordens();

private:
    // Members are destroyed in reverse order, so the connection goes before the file even if
    // cleanupTestCase() is not reached.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

void tst_OrdemExclusao::initTestCase()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        // The inner scope ends this attachment before m_conn opens the same file.
        fb::Database db;
        db.attach(m_file->path());
        // Tables are created parents first, since a foreign key needs its target to exist: PAI
        // before its children, ANEXO before NOTA.
        for (const char *sql : {
                 "create table PAI (ID integer not null primary key, PAI_ID integer,"
                 " constraint FK_PAI_PAI foreign key (PAI_ID) references PAI (ID))",
                 "create table FILHA (ID integer not null primary key, PAI_ID integer,"
                 " constraint FK_FILHA_PAI foreign key (PAI_ID) references PAI (ID))",
                 "create table SOLTA (ID integer not null primary key, PAI_ID integer,"
                 " constraint FK_SOLTA_PAI foreign key (PAI_ID) references PAI (ID) on delete set null)",
                 "create table ANEXO (ID integer not null primary key, PAI_ID integer,"
                 " constraint FK_ANEXO_PAI foreign key (PAI_ID) references PAI (ID) on delete cascade)",
                 "create table NOTA (ID integer not null primary key, ANEXO_ID integer,"
                 " constraint FK_NOTA_ANEXO foreign key (ANEXO_ID) references ANEXO (ID) on delete no action)"})
            db.executeImmediate(QString::fromLatin1(sql));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
}

void tst_OrdemExclusao::cleanupTestCase()
{
    // The connection is released first, while the file under it still exists.
    m_conn.reset();
    m_file.reset();
}

void tst_OrdemExclusao::ordens_data()
{
    QTest::addColumn<QStringList>("ordem");
    QTest::addColumn<QStringList>("anuladas");
    QTest::addColumn<QStringList>("problemas");
    const QString filha = QStringLiteral("FILHA -> PAI (FK_FILHA_PAI)");
    const QString nota = QStringLiteral("NOTA -> ANEXO (FK_NOTA_ANEXO)");
    // Children come before parents. PAI's key to itself and SOLTA's set-null key are not reported,
    // here or in the other rows.
    QTest::newRow("sound") << QStringList{"NOTA", "FILHA", "PAI"} << QStringList{} << QStringList{};
    QTest::newRow("reversed") << QStringList{"PAI", "FILHA", "NOTA"} << QStringList{} << QStringList{filha, nota};
    QTest::newRow("names in any case") << QStringList{"nota", "Filha", "pai"} << QStringList{} << QStringList{};
    QTest::newRow("child left") << QStringList{"NOTA", "PAI"} << QStringList{} << QStringList{filha};
    // The cascade takes ANEXO's rows with PAI's, so a key into ANEXO counts at PAI's place.
    QTest::newRow("cascaded child referenced") << QStringList{"FILHA", "PAI"} << QStringList{} << QStringList{nota};
    // NOTA is in the list but too late: its rows still point at ANEXO when emptying PAI cascades
    // there.
    QTest::newRow("cascaded child emptied after") << QStringList{"FILHA", "PAI", "NOTA"} << QStringList{} << QStringList{nota};
    QTest::newRow("child table alone") << QStringList{"FILHA"} << QStringList{} << QStringList{};
    // A key whose column is set to null beforehand no longer blocks, so FILHA may be left out; the
    // column is matched in any case.
    QTest::newRow("key nulled first") << QStringList{"NOTA", "PAI"} << QStringList{"filha.pai_id"} << QStringList{};
    // Nulling SOLTA's column does not help FILHA, although both columns are called PAI_ID: the
    // table name counts.
    QTest::newRow("other column nulled") << QStringList{"NOTA", "PAI"} << QStringList{"SOLTA.PAI_ID"} << QStringList{filha};
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{};
}

void tst_OrdemExclusao::ordens()
{
    QFETCH(QStringList, ordem);
    QFETCH(QStringList, anuladas);
    QFETCH(QStringList, problemas);
    // Lists are compared in order, so the sequence in which keys are reported matters too.
    QCOMPARE(ChavesQueImpedemExclusao(ordem, anuladas), problemas);
}

QTEST_GUILESS_MAIN(tst_OrdemExclusao)
#include "tst_OrdemExclusao.moc"
