// The shared dataset and delete routines, through a real data file.
#include "TestDataFile.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QSignalSpy>
#include <QTest>

// Each test works on a new file with four payees and one attachment row, already committed. Many
// routines here take no connection argument, so init() has to open the TConnection before they are
// called.
class tst_DBUtils : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listaIdsParaSQL_data();
    void listaIdsParaSQL();
    void textAndIdAssignment();
    void criadoAtualizadoByState();
    void reabrirLocalizar();
    void tagsGuardSharedQueries();
    void copiaParaLookup();
    void deleteRoutines();
    void executarSQL();
    void namesMustBePlainIdentifiers();

private:
    // Counts in a transaction of its own, so a delete still open in the shared transaction does
    // not show. deleteRoutines() relies on this to tell pending from committed.
    int count(const QString &table)
    {
        fb::Transaction other(m_conn->Database());
        const int n = fb::queryValue(m_conn->Database(), other, QStringLiteral("select count(*) from ") + table).toInt();
        other.commit();
        return n;
    }

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

void tst_DBUtils::init()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        fb::Database db;
        db.attach(m_file->path());
        // CRIADO and ATUALIZADO are the two stamps that SetCriadoAtualizado() fills. ANEXO has
        // neither, which makes it the case of a dataset without them.
        db.executeImmediate(QStringLiteral(
            "create table CLIENTE (ID integer not null primary key, NOME varchar(100), CRIADO timestamp,"
            " ATUALIZADO timestamp, DOC varchar(20))"));
        db.executeImmediate(QStringLiteral("create table ANEXO (ID integer not null primary key, REL_ID integer)"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    // DOC is D1 for ids 1 and 3 and D0 for ids 2 and 4, so a delete or a parameter on DOC hits
    // exactly two rows.
    for (int i = 1; i <= 4; ++i)
        fb::execSql(m_conn->Database(), m_conn->Transaction(),
                    QStringLiteral("insert into CLIENTE (ID, NOME, DOC) values (%1, 'Cliente %1', 'D%2')").arg(i).arg(i % 2));
    fb::execSql(m_conn->Database(), m_conn->Transaction(), QStringLiteral("insert into ANEXO values (1, 2)"));
    // Commits the rows so that count() sees them, and keeps the shared transaction open for the
    // queries that follow.
    m_conn->Transaction().commitRetaining();
}

void tst_DBUtils::cleanup()
{
    m_conn.reset();
    m_file.reset();
}

void tst_DBUtils::listaIdsParaSQL_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("expected");
    QTest::addRow("three in order") << QList<int>{3, 8, 11} << "3,8,11";
    QTest::addRow("one") << QList<int>{5} << "5";
    // An empty list gives -1 because "in ()" is not valid SQL; with -1 the statement stays valid
    // and matches no row that has an ordinary id.
    QTest::addRow("empty") << QList<int>{} << "-1";
}

void tst_DBUtils::listaIdsParaSQL()
{
    QFETCH(QList<int>, ids);
    QFETCH(QString, expected);
    QCOMPARE(ListaIdsParaSQL(ids), expected);
}

void tst_DBUtils::textAndIdAssignment()
{
    // Create() gives back a query that is already open, so the test can go straight to editing.
    auto q = TIBQuery::Create(QStringLiteral("select * from CLIENTE where ID = 1"));
    EditarDataSet(*q);
    QCOMPARE(q->state(), dsEdit);
    TField &nome = q->fieldByName(QStringLiteral("NOME"));
    // The limit comes from the column, varchar(100), and is counted in characters. The 120 letters
    // below are cut to 100 instead of being refused.
    QCOMPARE(nome.size(), 100);
    AtribuirTextoLimitado(nome, QString(120, QLatin1Char('x')));
    QCOMPARE(nome.asString(), QString(100, QLatin1Char('x')));
    AtribuirTextoLimitado(nome, QVariant());
    QCOMPARE(nome.asString(), QString(100, QLatin1Char('x')));  // null leaves the value
    // A number is turned into its text before it goes into the text field.
    AtribuirTextoLimitado(q->fieldByName(QStringLiteral("DOC")), 12345);
    QCOMPARE(q->fieldByName(QStringLiteral("DOC")).asString(), QStringLiteral("12345"));

    TField &id = q->fieldByName(QStringLiteral("ID"));
    // Ids of 0 or less mean no id and leave the field as it was, so it still holds 1 until 9 is
    // assigned.
    AtribuirId(id, 0);
    AtribuirId(id, -1);
    QCOMPARE(id.asInteger(), 1);
    AtribuirId(id, 9);
    QCOMPARE(id.asInteger(), 9);
    // Drops the edits, so the changed key does not reach the file.
    q->cancel();
}

void tst_DBUtils::criadoAtualizadoByState()
{
    auto q = TIBQuery::Create(QStringLiteral("select * from CLIENTE order by ID"));
    SetCriadoAtualizado(*q);  // browse: nothing
    QVERIFY(q->fieldByName(QStringLiteral("CRIADO")).isNull());
    QVERIFY(q->fieldByName(QStringLiteral("ATUALIZADO")).isNull());
    q->edit();
    // On an edit just ATUALIZADO is set. CRIADO stays null even though this row never had a value
    // in it.
    SetCriadoAtualizado(*q);
    QVERIFY(q->fieldByName(QStringLiteral("CRIADO")).isNull());
    QVERIFY(!q->fieldByName(QStringLiteral("ATUALIZADO")).isNull());
    q->cancel();
    q->append();
    SetCriadoAtualizado(*q);
    // A new record gets both stamps from a single reading of the clock; two readings could differ
    // and break this comparison.
    QCOMPARE(q->fieldByName(QStringLiteral("CRIADO")).asDateTime(), q->fieldByName(QStringLiteral("ATUALIZADO")).asDateTime());
    // Leaves five seconds for a slow machine.
    QVERIFY(qAbs(q->fieldByName(QStringLiteral("CRIADO")).asDateTime().secsTo(QDateTime::currentDateTime())) < 5);
    q->cancel();
    // A dataset without the stamps is left alone.
    auto anexo = TIBQuery::Create(QStringLiteral("select * from ANEXO"));
    anexo->append();
    SetCriadoAtualizado(*anexo);
    anexo->cancel();
}

void tst_DBUtils::reabrirLocalizar()
{
    auto q = TIBQuery::Create(QStringLiteral("select * from CLIENTE order by ID"));
    // The spy is connected after the query was opened, so it counts just the resets that come from
    // reopening.
    QSignalSpy reset(q.get(), &TDataSet::resetDone);
    q->locate(QStringLiteral("ID"), 3);
    // The new row sorts first and moves the others down by one. Going back to the old row number
    // would land on ID 2, so the check below proves that the row is found by its key.
    fb::execSql(m_conn->Database(), m_conn->Transaction(),
                QStringLiteral("insert into CLIENTE (ID, NOME) values (0, 'Primeiro')"));
    // With -1 the routine takes the id of the current row before closing; a real id, as in the
    // next call, names the row to go to.
    ReabrirLocalizar(*q, -1, QStringLiteral("ID"));
    QCOMPARE(q->recordCount(), 5);
    QCOMPARE(q->fieldByName(QStringLiteral("ID")).asInteger(), 3);  // the row that was current
    QCOMPARE(reset.count(), 1);  // controls frozen: one reset at the end
    ReabrirLocalizar(*q, 4, QStringLiteral("ID"));
    QCOMPARE(q->fieldByName(QStringLiteral("ID")).asInteger(), 4);
    q->close();
    // A closed dataset must stay closed: this routine refreshes what is shown and does not open
    // anything.
    ReabrirLocalizar(*q, 4, QStringLiteral("ID"));
    QVERIFY(!q->active());
    q->open();
    ReabrirDataSet(*q);
    QVERIFY(q->active());
    QVERIFY(!q->controlsDisabled());
    // Controls are released also when the reopen fails.
    q->close();
    // The failing statement is set while the query is closed, so the error comes from the open
    // inside ReabrirDataSet(). Without the release, the views on this dataset would stay frozen.
    q->setSQL(QStringLiteral("select * from NO_TABLE"));
    QVERIFY_THROWS_EXCEPTION(fb::Error, ReabrirDataSet(*q));
    QVERIFY(!q->controlsDisabled());
    // The dataset is already closed after the failed reopen, and closing it once more must do no
    // harm.
    FecharDataSet(*q);
}

void tst_DBUtils::tagsGuardSharedQueries()
{
    TIBQuery q;
    q.setSQL(QStringLiteral("select * from CLIENTE"));
    // The first caller to open the query leaves its tag on it, and the query can then be closed
    // just with the same tag. Closing sets the tag back to 0, ready for another opener.
    AbrirComTag(q, 7);
    QCOMPARE(q.tag(), 7);
    AbrirComTag(q, 8);  // already open: untouched
    QCOMPARE(q.tag(), 7);
    FecharComTag(q, 8);  // not the opener
    QVERIFY(q.active());
    FecharComTag(q, 7);
    QVERIFY(!q.active());
    QCOMPARE(q.tag(), 0);
}

// A lookup's private copy reads what its view reads (a macro query with its own condition,
// a plain one with the same parameters) and leaves the view alone; an id of 0 or less
// binds null.
void tst_DBUtils::copiaParaLookup()
{
    THIBQuery macro;
    macro.setObjectName(QStringLiteral("qrView"));
    macro.setHSQL(QStringLiteral("select ID, NOME from CLIENTE where %Condition1 order by ID"));
    // The view shows one row and the copy gets a different condition, so the two record counts, 1
    // and 2, tell whether the macro value was shared.
    macro.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("ID = 1"));
    macro.open();
    std::unique_ptr<TIBQuery> copia = CopiaParaLookup(macro, QStringLiteral("ID > 2"));
    QVERIFY(copia && qobject_cast<THIBQuery *>(copia.get()));
    // The copy comes back closed, so the caller decides when it is read.
    QVERIFY(!copia->active());
    copia->open();
    QCOMPARE(copia->recordCount(), 2);
    QCOMPARE(copia->fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Cliente 3"));
    QCOMPARE(macro.recordCount(), 1);

    TIBQuery plana;
    // A plain query has no macro to replace, so the copy must bring the value of :pDoc along. D0
    // matches ids 2 and 4.
    plana.setSQL(QStringLiteral("select ID from CLIENTE where DOC = :pDoc"));
    plana.paramByName(QStringLiteral("pDoc")).setAsString(QStringLiteral("D0"));
    // This text is no valid condition, so opening the copy would fail if it had been put into the
    // SQL.
    copia = CopiaParaLookup(plana, QStringLiteral("ignored"));
    copia->open();
    QCOMPARE(copia->recordCount(), 2);

    TDataSet memoria;
    // A dataset that is not a query has no SQL to copy, and the result is a null pointer that the
    // caller must check.
    QVERIFY(!CopiaParaLookup(memoria, QString()));

    for (const auto &[id, nulo] : {std::pair{0, true}, {-1, true}, {7, false}}) {
        // The parameter starts with 99, so a null afterwards shows that the old value was really
        // cleared.
        TParam p(QStringLiteral("pId"), 99);
        ParamIdOuNulo(p, id);
        QCOMPARE(p.isNull(), nulo);
        if (!nulo)
            QCOMPARE(p.asInteger(), id);
    }
}

void tst_DBUtils::deleteRoutines()
{
    // The single ANEXO row has REL_ID 2, so 2 is found and 3 is not.
    QVERIFY(ExisteRegistro(2, QStringLiteral("ANEXO"), QStringLiteral("REL_ID")));
    QVERIFY(!ExisteRegistro(3, QStringLiteral("ANEXO"), QStringLiteral("REL_ID")));

    // With false the delete stays in the shared transaction, where the caller can still undo it,
    // as the rollback below does. With true the routine commits it.
    ApagarPorId(1, QStringLiteral("CLIENTE"), QStringLiteral("ID"), false);
    QCOMPARE(count(QStringLiteral("CLIENTE")), 4);  // not committed yet
    m_conn->Transaction().rollbackRetaining();
    QCOMPARE(count(QStringLiteral("CLIENTE")), 4);
    ApagarPorId(1, QStringLiteral("CLIENTE"), QStringLiteral("ID"), true);
    QCOMPARE(count(QStringLiteral("CLIENTE")), 3);

    ApagarPorCampo(QStringLiteral("CLIENTE"), QStringLiteral("DOC"), QStringLiteral("D0"), true);  // ids 2 and 4
    QCOMPARE(count(QStringLiteral("CLIENTE")), 1);
    // The value may be a number as well as text, as it is passed as a variant and bound to the
    // column.
    ApagarPorCampo(QStringLiteral("ANEXO"), QStringLiteral("REL_ID"), 2, true);
    QCOMPARE(count(QStringLiteral("ANEXO")), 0);
    // A value with a quote is a value, never SQL.
    ApagarPorCampo(QStringLiteral("CLIENTE"), QStringLiteral("NOME"), QStringLiteral("x' or '1'='1"), true);
    // The payee left is ID 3. Had the quote ended the text, the condition would have matched every
    // row and the count would be 0.
    QCOMPARE(count(QStringLiteral("CLIENTE")), 1);
    QVERIFY_THROWS_EXCEPTION(fb::Error, ApagarPorId(1, QStringLiteral("NO_TABLE"), QStringLiteral("ID"), true));
}

void tst_DBUtils::executarSQL()
{
    ExecutarSQL(QStringLiteral("update CLIENTE set NOME = 'X'"));
    // Started after the update and separate from the shared transaction, so finding the four
    // changed rows shows that ExecutarSQL() commits by itself.
    fb::Transaction other(m_conn->Database());
    QCOMPARE(fb::queryValue(m_conn->Database(), other, QStringLiteral("select count(*) from CLIENTE where NOME = 'X'")).toInt(), 4);
    other.commit();
    try {
        ExecutarSQL(QStringLiteral("delete from NO_TABLE"));
        QFAIL("no error");
    } catch (const fb::Error &e) {
        // The error text has to name the table, so the user or a log can tell which statement
        // failed.
        QVERIFY(e.message().contains(QStringLiteral("NO_TABLE")));
    }
    // The statement comes back ready for its parameters; the caller sets them, executes and
    // fetches. Ids 3 and 4 are above 2, hence the count of 2.
    auto st = CriarIBSQL(QStringLiteral("select count(*) from CLIENTE where ID > :pId"));
    st->setParam(QStringLiteral("pId"), 2);
    st->execute();
    QVERIFY(st->fetch());
    QCOMPARE(st->asInt(0), 2);
}

void tst_DBUtils::namesMustBePlainIdentifiers()
{
    // Table and column names cannot be bound as parameters and end up in the SQL text, so anything
    // but a plain identifier must be refused before a statement runs.
    QVERIFY_THROWS_EXCEPTION(fb::Error, ApagarPorId(1, QStringLiteral("CLIENTE; drop table ANEXO"), QStringLiteral("ID"), true));
    QVERIFY_THROWS_EXCEPTION(fb::Error, ExisteRegistro(1, QStringLiteral("ANEXO"), QStringLiteral("ID) or (1=1")));
    // The table still exists with its row, so no part of the refused text was executed.
    QCOMPARE(count(QStringLiteral("ANEXO")), 1);
}

QTEST_GUILESS_MAIN(tst_DBUtils)
#include "tst_DBUtils.moc"
