// Rows read on demand: a query that opens with its first rows (and one merged from ordered
// parts) gives the same rows, calculated fields and grid groups as one read whole, and every
// operation that needs all rows reads the rest first. Through a real data file and a grid.
#include "TestDataFile.h"
#include "data/TConnection.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace kit;

namespace {

constexpr int Rows = 3000;

// Account 1's own rows, and rows of other accounts sent to it (read as kind 3), each part
// ordered by date and id; the whole read is one sorted UNION of the same rows.
const QString ParteProprias = QStringLiteral(
    "select l.ID, l.CONTA, l.TIPO, l.DATA, l.VALOR, l.NOTA from MOV l where l.CONTA = %Conta order by l.DATA, l.ID");
const QString ParteRecebidas = QStringLiteral(
    "select l.ID, l.CONTA2 as CONTA, 3 as TIPO, l.DATA, l.VALOR, l.NOTA from MOV l"
    " where l.CONTA2 = %Conta and l.CONTA is distinct from %Conta order by l.DATA, l.ID");
const QString Tudo = QStringLiteral(
    "select * from (select l.ID, l.CONTA, l.TIPO, l.DATA, l.VALOR, l.NOTA from MOV l where l.CONTA = %Conta"
    " union all select l.ID, l.CONTA2, 3, l.DATA, l.VALOR, l.NOTA from MOV l"
    " where l.CONTA2 = %Conta and l.CONTA is distinct from %Conta) order by 4, 1");

} // namespace

class tst_OnDemandRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameRowsAsAWholeRead_data();
    void sameRowsAsAWholeRead();
    void operationsNeedingEveryRow_data();
    void operationsNeedingEveryRow();
    void backgroundReadOnTheEventLoop();
    void workBetweenChunks();
    void gridGroupsRowsAsTheyArrive();
    void gridFilledInTheBackgroundAsAtOnce_data();
    void gridFilledInTheBackgroundAsAtOnce();
    void gridRowsBelowTheViewWhenNeeded_data();
    void gridRowsBelowTheViewWhenNeeded();
    void gridOperationsNeedingEveryRow_data();
    void gridOperationsNeedingEveryRow();

private:
    // A grid of DATA, ID and VALOR grouped by month, shown; with sums, group rows do not
    // span the row.
    static void setUpGrid(GridView &grid, bool sums);
    // The tree's rows from top to bottom as (group value or record, span, expanded).
    static QList<QVariantList> treeRows(GridView &grid);
    // A query of account 1 with a running balance (calculated in row order) and its month.
    std::unique_ptr<THIBQuery> query(int firstRows, bool merged);
    static QList<QVariantList> rowsOf(TDataSet &ds);

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
};

void tst_OnDemandRows::initTestCase()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        fb::Database db;
        db.attach(m_file->path());
        db.executeImmediate(QStringLiteral(
            "create table MOV (ID integer not null primary key, CONTA integer, CONTA2 integer, TIPO smallint,"
            " DATA date, VALOR double precision, NOTA varchar(40))"));
        db.executeImmediate(QStringLiteral("create index MOV_CONTA on MOV (CONTA, DATA, ID)"));
        db.executeImmediate(QStringLiteral("create index MOV_CONTA2 on MOV (CONTA2, DATA, ID)"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    fb::Statement ins(m_conn->Database(), m_conn->Transaction());
    ins.prepare(QStringLiteral("insert into MOV values (:ID, :C, :C2, :T, :D, :V, :N)"));
    QRandomGenerator rnd(7);
    for (int i = 0; i < Rows; ++i) {
        // Ids out of date order, many rows on one date, some sent from account 1 to itself.
        const int conta = rnd.bounded(3) == 0 ? 2 : 1;
        ins.setParam(0, 100000 - i * 7 % 99991);
        ins.setParam(1, conta);
        ins.setParam(2, rnd.bounded(4) == 0 ? QVariant(conta == 2 ? 1 : int(rnd.bounded(1, 3))) : QVariant());
        ins.setParam(3, int(rnd.bounded(3)));
        ins.setParam(4, QDate(2022, 1, 1).addDays(rnd.bounded(700)));
        ins.setParam(5, double(rnd.bounded(1, 100000)) / 100.0);
        ins.setParam(6, QStringLiteral("nota %1").arg(i));
        ins.execute();
    }
    m_conn->Transaction().commit();
}

void tst_OnDemandRows::cleanupTestCase()
{
    m_conn.reset();
}

std::unique_ptr<THIBQuery> tst_OnDemandRows::query(int firstRows, bool merged)
{
    auto q = std::make_unique<THIBQuery>();
    q->setObjectName(QStringLiteral("qrMov"));
    if (merged) {
        q->setHSQLParts({ParteProprias, ParteRecebidas});
        q->setMergeKeys({QStringLiteral("DATA"), QStringLiteral("ID")});
    } else {
        q->setHSQL(Tudo);
    }
    q->MacroByName(QStringLiteral("Conta")).setValue(QStringLiteral("1"));
    q->setFetchOnDemand(firstRows);
    q->setBackgroundFetchMs(0);
    q->addCalcField(QStringLiteral("Saldo"), ftFloat);
    q->addCalcField(QStringLiteral("Mes"), ftDate);
    auto saldo = std::make_shared<double>(0);
    q->beforeOpen = [saldo](TDataSet &) { *saldo = 0; };
    q->onCalcFields = [saldo](TDataSet &ds) {
        const double v = ds.fieldByName(QStringLiteral("VALOR")).asFloat();
        *saldo += ds.fieldByName(QStringLiteral("TIPO")).asInteger() == 1 ? -v : v;
        ds.fieldByName(QStringLiteral("Saldo")).setAsFloat(*saldo);
        const QDate d = ds.fieldByName(QStringLiteral("DATA")).asDate();
        ds.fieldByName(QStringLiteral("Mes")).setAsDate(QDate(d.year(), d.month(), 1));
    };
    return q;
}

QList<QVariantList> tst_OnDemandRows::rowsOf(TDataSet &ds)
{
    QList<QVariantList> out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < ds.fieldCount(); ++f)
            row << ds.valueAt(r, f);
        out << row;
    }
    return out;
}

void tst_OnDemandRows::sameRowsAsAWholeRead_data()
{
    QTest::addColumn<int>("firstRows");
    QTest::addColumn<bool>("merged");
    for (const int n : {1, 50, Rows})
        for (const bool merged : {false, true})
            QTest::addRow("%d first rows%s", n, merged ? ", merged" : "") << n << merged;
    QTest::addRow("whole, merged") << 0 << true;
}

void tst_OnDemandRows::sameRowsAsAWholeRead()
{
    QFETCH(int, firstRows);
    QFETCH(bool, merged);
    auto whole = query(0, false);
    whole->open();
    const QList<QVariantList> expected = rowsOf(*whole);
    QVERIFY(expected.size() > 1000);

    auto q = query(firstRows, merged);
    q->open();
    QCOMPARE(q->fieldNames(), whole->fieldNames());
    if (firstRows > 0 && firstRows < expected.size()) {
        QCOMPARE(q->loadedRecordCount(), firstRows);
        QVERIFY(q->fetchPending());
    }
    // Walking with next() reads on as it goes, in chunks when asked for.
    q->fetchMore(7);
    int n = 0;
    for (q->first(); !q->eof(); q->next()) {
        QCOMPARE(q->fieldByName(QStringLiteral("ID")).value(), expected.at(n).at(0));
        ++n;
    }
    QCOMPARE(n, expected.size());
    QVERIFY(!q->fetchPending());
    QCOMPARE(rowsOf(*q), expected);
}

void tst_OnDemandRows::operationsNeedingEveryRow_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *op : {"recordCount", "last", "locate late row", "edit", "append", "filter", "write on the transaction",
                           "commit", "close"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

void tst_OnDemandRows::operationsNeedingEveryRow()
{
    QFETCH(QString, operation);
    auto whole = query(0, true);
    whole->open();
    const QList<QVariantList> expected = rowsOf(*whole);
    whole->close();

    auto q = query(20, true);
    q->open();
    QVERIFY(q->fetchPending());
    fb::Transaction &tr = m_conn->Transaction();
    if (operation == u"recordCount") {
        QCOMPARE(q->recordCount(), expected.size());
    } else if (operation == u"last") {
        q->last();
        QCOMPARE(q->fieldByName(QStringLiteral("ID")).value(), expected.last().at(0));
    } else if (operation == u"locate late row") {
        QVERIFY(q->locate(QStringLiteral("ID"), expected.at(expected.size() - 3).at(0)));
        QCOMPARE(q->currentRow(), int(expected.size()) - 3);
    } else if (operation == u"edit") {
        q->edit();
        q->cancel();
    } else if (operation == u"append") {
        q->append();
        q->cancel();
    } else if (operation == u"filter") {
        q->setFilter([](TDataSet &) { return true; });
        q->setFiltered(true);
    } else if (operation == u"write on the transaction") {
        // The rows still to come are read before the write: the list is what it was at
        // the open, as a whole read would have it.
        fb::execSql(m_conn->Database(), tr, QStringLiteral("update MOV set VALOR = -1"));
    } else if (operation == u"commit") {
        tr.commit();
    } else if (operation == u"close") {
        q->close();
        QVERIFY(!q->fetchPending());
        QCOMPARE(q->loadedRecordCount(), 0);
        tr.commit();  // nothing of the closed query is read any more
        return;
    }
    QVERIFY(!q->fetchPending());
    QCOMPARE(q->loadedRecordCount(), expected.size());
    QCOMPARE(rowsOf(*q), expected);
    tr.rollback();
}

void tst_OnDemandRows::backgroundReadOnTheEventLoop()
{
    auto q = query(10, true);
    q->setBackgroundFetchMs(2);
    TDataSetModel model(q.get());
    QSignalSpy appended(q.get(), &TDataSet::rowsAppended);
    QSignalSpy finished(q.get(), &TDataSet::fetchFinished);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    q->open();
    resets.clear();
    QCOMPARE(model.rowCount(), 10);
    QVERIFY(model.canFetchMore(QModelIndex()));
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!appended.isEmpty());
    QCOMPARE(resets.size(), 0);  // rows joined the model, nothing laid out again
    QCOMPARE(model.rowCount(), q->recordCount());
    QVERIFY(!model.canFetchMore(QModelIndex()));
}

void tst_OnDemandRows::workBetweenChunks()
{
    // Work asked for while rows come in the background runs in place of the next chunk (no
    // row read between asking and running), also once the last rows are in; its context
    // gone, it does not run; with no background reading it runs at once.
    auto q = query(10, true);
    q->setBackgroundFetchMs(2);
    q->open();
    QList<std::pair<int, int>> asked; // rows loaded when asked, and when run
    const auto ask = [&] {
        const int n = int(asked.size());
        asked.append({q->loadedRecordCount(), -1});
        q->runBetweenChunks(q.get(), [&, n] { asked[n].second = q->loadedRecordCount(); });
    };
    ask();
    auto gone = std::make_unique<QObject>();
    bool ranGone = false;
    q->runBetweenChunks(gone.get(), [&] { ranGone = true; });
    gone.reset();
    int chunks = 0;
    connect(q.get(), &TDataSet::rowsAppended, this, [&] {
        if (++chunks % 3 == 0)
            ask();
    });
    connect(q.get(), &TDataSet::fetchFinished, this, ask);
    QTRY_VERIFY(!q->fetchPending());
    QTRY_COMPARE(asked.last().second, asked.last().first);
    QVERIFY(asked.size() >= 3);
    for (const auto &[atAsk, atRun] : std::as_const(asked))
        QCOMPARE(atRun, atAsk);
    QVERIFY(!ranGone);
    QCOMPARE(q->loadedRecordCount(), q->recordCount());

    auto now = query(10, true);
    now->open();
    bool ran = false;
    now->runBetweenChunks(now.get(), [&] { ran = true; });
    QVERIFY(ran);
}

void tst_OnDemandRows::gridGroupsRowsAsTheyArrive()
{
    // The same grid, grouped by month with sums, over a whole read and over one that reads
    // on demand, step by step.
    auto whole = query(0, true);
    TDataSetModel wholeModel(whole.get());
    GridView wholeGrid;
    auto q = query(30, true);
    TDataSetModel model(q.get());
    GridView grid;
    for (GridView *g : {&wholeGrid, &grid}) {
        g->AddColumn(QStringLiteral("DATA"));
        g->AddColumn(QStringLiteral("ID"));
        g->AddColumn(QStringLiteral("VALOR"))->SetGroupSummaryKind(SummaryKind::Sum);
        g->AddColumn(QStringLiteral("Mes"))->SetGroupIndex(0);
    }
    whole->open();
    wholeGrid.SetModel(&wholeModel);
    q->open();
    grid.SetModel(&model);
    grid.resize(600, 400);
    grid.show();
    QVERIFY(grid.FetchPending());
    QCOMPARE(grid.LoadedRecordCount(), 30);

    QSignalSpy resets(grid.GroupModel(), &QAbstractItemModel::modelReset);
    GridGroupModel *groups = grid.GroupModel();
    int before = groups->rowCount();
    while (q->fetchMore(250)) {
        QVERIFY(groups->rowCount() >= before);
        before = groups->rowCount();
        // Every group there is expanded and shows its rows.
        const QModelIndex last = groups->index(groups->rowCount() - 1, 0);
        QVERIFY(grid.Tree()->isExpanded(last));
    }
    QCOMPARE(resets.size(), 0);
    QCOMPARE(grid.LoadedRecordCount(), wholeGrid.RecordCount());
    QCOMPARE(groups->rowCount(), wholeGrid.GroupModel()->rowCount());
    const GridColumn *valor = grid.ColumnByFieldName(QStringLiteral("VALOR"));
    const GridColumn *wholeValor = wholeGrid.ColumnByFieldName(QStringLiteral("VALOR"));
    for (int g = 0; g < groups->rowCount(); ++g) {
        const QModelIndex a = groups->index(g, 0);
        const QModelIndex b = wholeGrid.GroupModel()->index(g, 0);
        QCOMPARE(a.data(GridGroupModel::GroupValueRole), b.data(GridGroupModel::GroupValueRole));
        QCOMPARE(groups->Records(a), wholeGrid.GroupModel()->Records(b));
        QCOMPARE(groups->GroupSummary(a, valor), wholeGrid.GroupModel()->GroupSummary(b, wholeValor));
    }
    QCOMPARE(groups->IndexOfRecord(grid.LoadedRecordCount() - 1).data(GridGroupModel::RecordRole).toInt(),
             grid.LoadedRecordCount() - 1);
}

void tst_OnDemandRows::setUpGrid(GridView &grid, bool sums)
{
    grid.AddColumn(QStringLiteral("DATA"));
    grid.AddColumn(QStringLiteral("ID"));
    GridColumn *valor = grid.AddColumn(QStringLiteral("VALOR"));
    if (sums)
        valor->SetGroupSummaryKind(SummaryKind::Sum);
    grid.AddColumn(QStringLiteral("Mes"))->SetGroupIndex(0);
    grid.resize(500, 300);
    grid.show();
}

QList<QVariantList> tst_OnDemandRows::treeRows(GridView &grid)
{
    QList<QVariantList> out;
    QTreeView *tree = grid.Tree();
    for (QModelIndex i = grid.GroupModel()->index(0, 0); i.isValid(); i = tree->indexBelow(i)) {
        const bool group = grid.GroupModel()->IsGroup(i);
        out.append({group ? i.data(GridGroupModel::GroupValueRole) : i.data(GridGroupModel::RecordRole),
                    tree->isFirstColumnSpanned(i.row(), i.parent()), group && tree->isExpanded(i),
                    group ? i.siblingAtColumn(2).data() : QVariant()});
    }
    return out;
}

void tst_OnDemandRows::gridFilledInTheBackgroundAsAtOnce_data()
{
    QTest::addColumn<bool>("sums");
    QTest::newRow("group rows across") << false;
    QTest::newRow("group sums under the columns") << true;
}

void tst_OnDemandRows::gridFilledInTheBackgroundAsAtOnce()
{
    // Rows that arrive below a full view are laid out later, in batches: in the end the
    // tree shows the same rows, groups, spans and sums as one filled at once, and the
    // focus set while rows were still coming stays on its record.
    QFETCH(bool, sums);
    auto whole = query(0, true);
    TDataSetModel wholeModel(whole.get());
    GridView wholeGrid;
    setUpGrid(wholeGrid, sums);
    whole->open();
    wholeGrid.SetModel(&wholeModel);

    auto q = query(30, true);
    q->setBackgroundFetchMs(2);
    TDataSetModel model(q.get());
    GridView grid;
    setUpGrid(grid, sums);
    q->open();
    grid.SetModel(&model);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.FetchPending());
    QTRY_VERIFY(q->loadedRecordCount() > 300);
    const int focused = q->loadedRecordCount() - 1;
    grid.SetFocusedRecordIndex(focused);
    QCOMPARE(grid.FocusedRecordIndex(), focused);
    // The last batch is laid out in a pass of its own after the last chunk.
    QTRY_VERIFY(!grid.FetchPending() && !grid.GroupModel()->HasHeldRows());
    QCOMPARE(grid.FocusedRecordIndex(), focused);
    QCOMPARE(grid.GroupModel()->Records(QModelIndex()), wholeGrid.GroupModel()->Records(QModelIndex()));
    const QList<QVariantList> rows = treeRows(grid);
    QCOMPARE(rows.size(), whole->recordCount() + wholeGrid.GroupModel()->rowCount());
    QCOMPARE(rows, treeRows(wholeGrid));
}

void tst_OnDemandRows::gridRowsBelowTheViewWhenNeeded_data()
{
    QTest::addColumn<QString>("need");
    for (const char *need : {"scrolled to the end", "rows in order", "focus on a late row"})
        QTest::newRow(need) << QString::fromLatin1(need);
}

void tst_OnDemandRows::gridRowsBelowTheViewWhenNeeded()
{
    // Rows read but not yet laid out are there as soon as something needs them.
    QFETCH(QString, need);
    auto q = query(30, true);
    TDataSetModel model(q.get());
    GridView grid;
    setUpGrid(grid, false);
    q->open();
    grid.SetModel(&model);
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (int i = 0; i < 4; ++i)
        q->fetchMore(300);
    QVERIFY(grid.FetchPending());
    const int loaded = q->loadedRecordCount();
    if (need == u"scrolled to the end") {
        QScrollBar *bar = grid.Tree()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(grid.GroupModel()->Records(QModelIndex()).size() >= loaded);
    } else if (need == u"rows in order") {
        QCOMPARE(grid.RecordIndexes().size(), q->recordCount());
    } else {
        grid.SetFocusedRecordIndex(loaded - 1);
        QCOMPARE(grid.FocusedRecordIndex(), loaded - 1);
    }
    QCOMPARE(grid.GroupModel()->IndexOfRecord(loaded - 1).data(GridGroupModel::RecordRole).toInt(), loaded - 1);
}

void tst_OnDemandRows::gridOperationsNeedingEveryRow_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *op : {"record count", "sort by a column", "text filter", "select all", "group by another column"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

void tst_OnDemandRows::gridOperationsNeedingEveryRow()
{
    QFETCH(QString, operation);
    auto q = query(30, true);
    TDataSetModel model(q.get());
    GridView grid;
    grid.AddColumn(QStringLiteral("DATA"));
    grid.AddColumn(QStringLiteral("ID"));
    grid.AddColumn(QStringLiteral("NOTA"));
    grid.AddColumn(QStringLiteral("Mes"))->SetGroupIndex(0);
    q->open();
    grid.SetModel(&model);
    QVERIFY(grid.FetchPending());
    if (operation == u"record count") {
        const int count = grid.RecordCount();
        QCOMPARE(count, q->loadedRecordCount());
    } else if (operation == u"sort by a column") {
        grid.ColumnByFieldName(QStringLiteral("ID"))->SetSortOrder(GridSortOrder::Descending);
    } else if (operation == u"text filter") {
        grid.SetTextFilter({grid.ColumnByFieldName(QStringLiteral("NOTA"))}, QStringLiteral("nota 1"));
    } else if (operation == u"select all") {
        grid.Tree()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid.Tree()->selectAll();
        const QModelIndex last = grid.GroupModel()->IndexOfRecord(q->loadedRecordCount() - 1);
        QVERIFY(grid.Tree()->selectionModel()->isSelected(last));
    } else if (operation == u"group by another column") {
        // Rows in date order fall into NOTA's groups anywhere: the grid reads them all.
        grid.ColumnByFieldName(QStringLiteral("Mes"))->SetGroupIndex(-1);
        grid.ColumnByFieldName(QStringLiteral("NOTA"))->SetGroupIndex(0);
        q->fetchMore(100);
        QTRY_VERIFY(!grid.FetchPending());
        QCOMPARE(grid.GroupModel()->Records(QModelIndex()).size(), q->loadedRecordCount());
    }
    QVERIFY(!grid.FetchPending());
    QCOMPARE(q->loadedRecordCount(), q->recordCount());
    QVERIFY(q->loadedRecordCount() > 1000);
}

QTEST_MAIN(tst_OnDemandRows)
#include "tst_OnDemandRows.moc"
