/*
 * Checks the grid's columns, grouping, summaries, filter, sorting, stored layout and focus. Before
 * each case init() builds a small model and a GridView over it, and cleanup() deletes both, so a
 * case may change data and columns freely. Settings go in through GridView and GridColumn; results
 * are read from the GridGroupModel, whose indexes stand for groups or records, and from the tree
 * that shows it. Record indexes are source rows counted from 0, so the record with ID 3 is record
 * 2. The last case puts a dataset model under a grid of its own.
 */
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "base/znMemIniFileUtils.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace kit;

// Goes from the focused record to its ID through the grid, so a comparison covers both the focus
// and the value lookup.
static int ValorFocado(const GridView &grid)
{
    return grid.Value(grid.FocusedRecordIndex(), "ID").toInt();
}

class tst_GridView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsFollowFieldNames();
    void groupsWithCountsAndSums();
    void summariesInCaptionAndUnfocusableGroups();
    void footerSumsAreExact();
    void textFilter_data();
    void textFilter();
    void sortingByHeaderClick();
    void headerDragReordersColumns();
    void notesLineUnderRows();
    void layoutStoredAndRestored();
    void collapsedGroupStaysCollapsed();
    void overADataSet();

private:
    // Both are made anew in init() and freed in cleanup(); neither has a parent that would delete
    // it.
    QStandardItemModel *model = nullptr;
    GridView *view = nullptr;
};

// ID, NOME, CATEGORIA, VALOR, OBS
static void addRow(QStandardItemModel *m, int id, const QString &nome, const QString &cat, double valor,
                   const QString &obs = QString())
{
    QList<QStandardItem *> items;
    // A null category is stored as an invalid variant, not as an empty string. That record forms
    // the group without category and is left out of that column's footer count.
    for (const QVariant &v : {QVariant(id), QVariant(nome), cat.isNull() ? QVariant() : QVariant(cat),
                              QVariant(valor), QVariant(obs)}) {
        auto *item = new QStandardItem;
        // The values keep their types, int and double, so that sorting and sums work on numbers
        // and not on text.
        item->setData(v, Qt::EditRole);
        items.append(item);
    }
    // The model takes over the items, so nothing here deletes them.
    m->appendRow(items);
}

// Leaves five records: three in Casa, one in Lazer and one without category. The expected counts,
// sums and orders in the cases are worked out from these values, so a change here reaches most of
// them.
void tst_GridView::init()
{
    model = new QStandardItemModel(0, 5);
    // These names go into the header under FieldNameRole, which is how a grid column finds its
    // source column. Their order must match the values given by addRow.
    const QStringList fields{"ID", "NOME", "CATEGORIA", "VALOR", "OBS"};
    for (int c = 0; c < fields.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, fields[c], FieldNameRole);
    addRow(model, 1, "Luz", "Casa", 120.10, "conta de março");
    addRow(model, 2, "Água", "Casa", 80.20);
    addRow(model, 3, "Cinema", "Lazer", 40.30);
    addRow(model, 4, "Aluguel", "Casa", 1500.00);
    addRow(model, 5, "Padaria", QString(), 12.05);
    view = new GridView;
    view->setObjectName("tbvTeste");
    view->resize(600, 400);
    view->SetModel(model);
    view->AddColumn("ID", "Código");
    view->AddColumn("NOME", "Nome");
    view->AddColumn("CATEGORIA", "Categoria");
    view->AddColumn("VALOR", "Valor");
    // OBS exists as a column but stays hidden, which is why the group model shows four columns.
    // The notes line later reads this field.
    GridColumn *obs = view->AddColumn("OBS", "Observação");
    obs->SetVisible(false);
}

void tst_GridView::cleanup()
{
    // The view goes first because it still refers to the model.
    delete view;
    delete model;
}

void tst_GridView::columnsFollowFieldNames()
{
    GridGroupModel *g = view->GroupModel();
    QCOMPARE(g->columnCount(), 4);
    QCOMPARE(g->headerData(3, Qt::Horizontal).toString(), QString("Valor"));
    // The lookup by field name ignores case: "valor" finds VALOR, at source column 3.
    QCOMPARE(view->ColumnByFieldName("valor")->SourceColumn(), 3);
    QCOMPARE(g->index(1, 1).data().toString(), QString("Água"));
    // A field the model does not have still gives a column, with source -1. It takes position 4,
    // after the four visible ones, and its cells hold no value.
    GridColumn *missing = view->AddColumn("NAO_EXISTE");
    QCOMPARE(missing->SourceColumn(), -1);
    QVERIFY(!g->index(0, 4).data().isValid());
}

void tst_GridView::groupsWithCountsAndSums()
{
    GridColumn *cat = view->ColumnByFieldName("CATEGORIA");
    GridColumn *valor = view->ColumnByFieldName("VALOR");
    valor->SetGroupSummaryKind(SummaryKind::Sum);
    cat->SetGroupIndex(0);

    GridGroupModel *g = view->GroupModel();
    // Groups come in order of their value, with the missing category ahead of the named ones. Casa
    // is therefore row 1 in this and the next cases.
    QCOMPARE(g->rowCount(), 3);   // no category, Casa, Lazer
    const QModelIndex none = g->index(0, 0);
    const QModelIndex casa = g->index(1, 0);
    QVERIFY(g->IsGroup(casa));
    QCOMPARE(casa.data().toString(), QString("Categoria: Casa"));
    QCOMPARE(casa.data(GridGroupModel::GroupRecordCountRole).toInt(), 3);
    QCOMPARE(none.data(GridGroupModel::GroupRecordCountRole).toInt(), 1);
    QCOMPARE(g->rowCount(casa), 3);
    // Casa holds records 0, 1 and 3: 120.10 + 80.20 + 1500.00 = 1700.30. The next check reads the
    // same sum as text from the group row's cell under VALOR.
    QCOMPARE(g->GroupSummary(casa, valor).toDouble(), 1700.30);
    QCOMPARE(g->index(1, 3).data().toString(), QString("1.700,30"));
    QVERIFY(view->Tree()->isExpanded(casa));

    // Two levels: by category, then by name.
    view->ColumnByFieldName("NOME")->SetGroupIndex(1);
    // Regrouping changes the rows, so the index of Casa is fetched again; the earlier one must not
    // be used past this point.
    const QModelIndex casa2 = g->index(1, 0);
    QCOMPARE(g->rowCount(casa2), 3);
    // Água sorts ahead of Aluguel, as the accented letter ranks with A and g comes before l. Its
    // subgroup holds one record, source row 1.
    const QModelIndex agua = g->index(0, 0, casa2);
    QVERIFY(g->IsGroup(agua));
    QCOMPARE(agua.data().toString(), QString("Nome: Água"));
    QCOMPARE(g->rowCount(agua), 1);
    QCOMPARE(g->index(0, 0, agua).data(GridGroupModel::RecordRole).toInt(), 1);

    // Ungrouping gives the plain list back.
    view->BeginUpdate();
    cat->SetGroupIndex(-1);
    view->ColumnByFieldName("NOME")->SetGroupIndex(-1);
    view->EndUpdate();
    QCOMPARE(g->rowCount(), 5);
    QVERIFY(!g->IsGroup(g->index(0, 0)));

    // A data change moves a record to its new group.
    cat->SetGroupIndex(0);
    // Cinema was the only record in Lazer. Moved to Casa, it leaves Lazer empty, so that group
    // disappears (3 groups become 2) and Casa grows from 3 records to 4.
    model->item(2, 2)->setData("Casa", Qt::EditRole);
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->index(1, 0).data(GridGroupModel::GroupRecordCountRole).toInt(), 4);
}

// A screen may put the group summaries into the group row's caption (which then spans the
// row) and keep the focus off group rows; rows are of one height without a notes line.
void tst_GridView::summariesInCaptionAndUnfocusableGroups()
{
    QVERIFY(view->Tree()->uniformRowHeights());
    GridColumn *cat = view->ColumnByFieldName("CATEGORIA");
    GridColumn *nome = view->ColumnByFieldName("NOME");
    nome->SetGroupSummaryKind(SummaryKind::Count);
    // The formatter turns the count 3 into "(3)". With the column caption emptied below, the
    // "Categoria: " lead goes too, and the group row reads "Casa (3)".
    nome->SetSummaryFormatter([](const QVariant &v) { return QString("(%1)").arg(v.toLongLong()); });
    view->SetGroupSummariesInCaption(true);
    view->SetGroupRowsFocusable(false);
    cat->SetCaption(QString());
    cat->SetGroupIndex(0);

    GridGroupModel *g = view->GroupModel();
    const QModelIndex casa = g->index(1, 0);
    QCOMPARE(casa.data().toString(), QString("Casa (3)"));
    // With the summary moved into the caption, the cell under NOME must be empty, as the spanned
    // caption covers it.
    QVERIFY(!g->index(1, 1).data().isValid());
    QVERIFY(view->Tree()->isFirstColumnSpanned(1, QModelIndex()));
    QVERIFY(!(g->flags(casa) & Qt::ItemIsSelectable));

    // Down from the last row of one group passes its neighbour's group row by; up again too.
    const QModelIndex ultimaSemCategoria = g->index(0, 0, g->index(0, 0));
    view->Tree()->setCurrentIndex(ultimaSemCategoria);
    // Making the group row current coming from above must pass the focus on to a record inside
    // Casa.
    view->Tree()->setCurrentIndex(casa);
    QCOMPARE(view->Tree()->currentIndex().parent(), casa);
    QVERIFY(view->FocusedRecordIndex() >= 0);
    // From the first record of Casa, the same step onto its group row must go upwards instead, to
    // record 4 in the group above. The direction depends on the row that was current before.
    view->Tree()->setCurrentIndex(g->index(0, 0, casa));
    view->Tree()->setCurrentIndex(casa);
    QCOMPARE(view->FocusedRecordIndex(), ultimaSemCategoria.data(GridGroupModel::RecordRole).toInt());

    // A notes line gives each row its own height.
    view->SetPreviewField("OBS");
    view->SetPreviewVisible(true);
    QVERIFY(!view->Tree()->uniformRowHeights());
}

void tst_GridView::footerSumsAreExact()
{
    GridColumn *valor = view->ColumnByFieldName("VALOR");
    GridColumn *id = view->ColumnByFieldName("ID");
    GridColumn *cat = view->ColumnByFieldName("CATEGORIA");
    valor->SetFooterKind(SummaryKind::Sum);
    id->SetFooterKind(SummaryKind::Count);
    cat->SetFooterKind(SummaryKind::Count);
    view->SetFooterVisible(true);
    // 120.10 + 80.20 + 40.30 + 1500.00 + 12.05 = 1752.65, over all five records.
    QCOMPARE(view->FooterValue(valor).toDouble(), 1752.65);
    QCOMPARE(view->FooterText(valor), QString("1.752,65"));
    QCOMPARE(view->FooterText(id), QString("5"));
    QCOMPARE(view->FooterText(cat), QString("4"));   // the empty category is not counted
    QCOMPARE(view->FooterValue(id).toLongLong(), 5);

    // Ten cents added ten times are one real, not 0.9999999.
    QStandardItemModel cents(0, 1);
    cents.setHeaderData(0, Qt::Horizontal, "V", FieldNameRole);
    for (int i = 0; i < 10; ++i)
        cents.appendRow(new QStandardItem(QString()));
    for (int i = 0; i < 10; ++i)
        cents.item(i)->setData(0.1, Qt::EditRole);
    QCOMPARE(GridSummary(&cents, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, SummaryKind::Sum).toDouble(), 1.0);

    // The footer follows the filter; negatives show in parentheses.
    view->SetTextFilter({view->ColumnByFieldName("NOME")}, "cinema");
    QCOMPARE(view->FooterText(valor), QString("40,30"));
    // The sum must follow a change in the source data while the filter is on; Cinema is still the
    // one record shown.
    model->item(2, 3)->setData(-40.3, Qt::EditRole);
    QCOMPARE(view->FooterText(valor), QString("(40,30)"));
    // GridSummary works on the source rows it is given and knows nothing of the view's filter,
    // which hides both of these. The average is (120.10 + 80.20) / 2 = 100.15.
    QCOMPARE(GridSummary(model, 3, {0, 1}, SummaryKind::Max).toDouble(), 120.10);
    QCOMPARE(GridSummary(model, 3, {0, 1}, SummaryKind::Average).toDouble(), 100.15);
}

// Each row gives the columns to search, the text, and the source rows that must remain, in
// ascending order.
void tst_GridView::textFilter_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("rows");
    QTest::addRow("ignores case") << QStringList{"NOME"} << "LUZ" << QList<int>{0};
    // Luz has no "a" in its name and gets in through Casa; Padaria has no category and gets in
    // through its name. One matching column is enough.
    QTest::addRow("any listed column") << QStringList{"NOME", "CATEGORIA"} << "a" << QList<int>{0, 1, 2, 3, 4};
    QTest::addRow("part of a word") << QStringList{"NOME", "CATEGORIA"} << "laz" << QList<int>{2};
    // The match is on the plain number text: "1500" is found although the grid would show
    // 1.500,00.
    QTest::addRow("numbers by their text") << QStringList{"VALOR"} << "1500" << QList<int>{3};
    // An empty column list with a text must hide all records, not switch the filter off.
    QTest::addRow("no column finds nothing") << QStringList{} << "a" << QList<int>{};
    QTest::addRow("wildcards are plain text") << QStringList{"NOME"} << "%" << QList<int>{};
}

void tst_GridView::textFilter()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    QFETCH(QList<int>, rows);
    QList<GridColumn *> cols;
    for (const QString &f : fields)
        cols.append(view->ColumnByFieldName(f));
    view->SetTextFilter(cols, text);
    QList<int> shown = view->RecordIndexes();
    // RecordIndexes() follows the order on screen; sorting leaves just the question of which
    // records passed.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, rows);
    QCOMPARE(view->RecordCount(), rows.size());

    view->SetFilterActive(false);
    QCOMPARE(view->RecordCount(), 5);
    QCOMPARE(view->FilterText(), text);   // kept for the next activation
}

void tst_GridView::sortingByHeaderClick()
{
    QHeaderView *header = view->Tree()->header();
    view->show();
    // The clicks need a header that is laid out, so the window must be on screen before positions
    // are asked for.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const int valorPos = 3;
    // Ten pixels into the section keeps the click off its edge, where the mouse would resize
    // instead of sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(valorPos) + 10, header->height() / 2));
    QCOMPARE(view->ColumnByFieldName("VALOR")->SortOrder(), GridSortOrder::Ascending);
    // By rising value: 12.05, 40.30, 80.20, 120.10, 1500.00, which are records 4, 2, 1, 0 and 3.
    // The second click reverses this.
    QCOMPARE(view->RecordIndexes(), (QList<int>{4, 2, 1, 0, 3}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(valorPos) + 10, header->height() / 2));
    QCOMPARE(view->RecordIndexes(), (QList<int>{3, 0, 1, 2, 4}));
    // Sorting by another column ends this one's order.
    view->ColumnByFieldName("NOME")->SetSortOrder(GridSortOrder::Ascending);
    QCOMPARE(view->ColumnByFieldName("VALOR")->SortOrder(), GridSortOrder::None);
    // Água, Aluguel, Cinema, Luz, Padaria. Ordering by character code would put Água last.
    QCOMPARE(view->RecordIndexes(), (QList<int>{1, 3, 2, 0, 4}));
}

void tst_GridView::headerDragReordersColumns()
{
    QHeaderView *header = view->Tree()->header();
    // Moving the section in code sends the header's same signal as a drag by mouse, so no mouse
    // events are needed.
    header->moveSection(3, 0);   // "Valor" dragged to the front
    QCOMPARE(view->Column(0)->FieldName(), QString("VALOR"));
    QCOMPARE(view->GroupModel()->headerData(0, Qt::Horizontal).toString(), QString("Valor"));
    // The grid takes the move into its own column order and puts the header back, so that logical
    // and visual positions stay equal. Code that uses a section number as a column position
    // depends on this.
    QCOMPARE(header->visualIndex(0), 0);   // the header stays in model order
    QCOMPARE(view->GroupModel()->index(0, 0).data(Qt::EditRole).toDouble(), 120.10);

    // A width set on the header must reach the column at that position, counted in the new order.
    header->resizeSection(1, 222);
    QCOMPARE(view->ColumnAtPosition(1)->Width(), 222);
}

void tst_GridView::notesLineUnderRows()
{
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    GridGroupModel *g = view->GroupModel();
    QTreeView *tree = view->Tree();
    // Measured before the notes line is switched on, to compare with both kinds of row afterwards.
    const int plain = tree->visualRect(g->index(0, 0)).height();
    view->SetPreviewField("OBS");
    view->SetPreviewVisible(true);
    QCOMPARE(g->index(0, 0).data(GridGroupModel::PreviewRole).toString(), QString("conta de março"));
    QVERIFY(g->index(1, 0).data(GridGroupModel::PreviewRole).toString().isEmpty());
    // Forces the pending layout to run now; visualRect() would otherwise be asked before the new
    // row heights are in place.
    tree->doItemsLayout();
    QVERIFY(tree->visualRect(g->index(0, 0)).height() > plain);
    // A record with no note keeps the plain height, so the extra space depends on the text and not
    // just on the setting.
    QCOMPARE(tree->visualRect(g->index(1, 0)).height(), plain);
    QVERIFY(!view->grab().isNull());   // paints the notes line
}

void tst_GridView::layoutStoredAndRestored()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Users_Settings.ini");
    // The changes cover what a layout stores: visibility, position, width, grouping and sorting.
    // OBS is already hidden by init(), which must survive as well.
    view->BeginUpdate();
    view->ColumnByFieldName("ID")->SetVisible(false);
    view->ColumnByFieldName("VALOR")->SetIndex(0);
    view->ColumnByFieldName("NOME")->SetWidth(250);
    view->ColumnByFieldName("CATEGORIA")->SetGroupIndex(0);
    view->ColumnByFieldName("NOME")->SetSortOrder(GridSortOrder::Descending);
    view->EndUpdate();
    WriteIniInteger(ini, "TContasFrame", "DetPanelShow", 1);   // other settings of the section stay
    QVERIFY(view->StoreToIniFile(ini, "TContasFrame"));
    // The key is made of the view's object name, the field name and the property. The second grid
    // therefore needs the same object name to find these entries.
    QCOMPARE(ReadIniInteger(ini, "TContasFrame", "tbvTeste.NOME.Width", 0), 250);
    QCOMPARE(ReadIniInteger(ini, "TContasFrame", "DetPanelShow", 0), 1);

    // A separate grid over the same model, with its columns added in another order and one extra,
    // so that what matches below must have come from the file.
    GridView other;
    other.setObjectName("tbvTeste");
    other.SetModel(model);
    other.AddColumn("ID", "Código");
    other.AddColumn("NOME", "Nome");
    other.AddColumn("NOVA", "Coluna nova");   // not in the file: keeps its place after the saved ones
    other.AddColumn("CATEGORIA", "Categoria");
    other.AddColumn("VALOR", "Valor");
    other.AddColumn("OBS", "Observação");
    other.RestoreFromIniFile(ini, "TContasFrame");

    QStringList order;
    for (GridColumn *c : other.Columns())
        order << c->FieldName();
    // The saved order is VALOR, ID, NOME, CATEGORIA, OBS. NOVA was added third but goes last,
    // since the file does not place it.
    QCOMPARE(order, (QStringList{"VALOR", "ID", "NOME", "CATEGORIA", "OBS", "NOVA"}));
    QVERIFY(!other.ColumnByFieldName("ID")->Visible());
    QVERIFY(!other.ColumnByFieldName("OBS")->Visible());
    QVERIFY(other.ColumnByFieldName("NOVA")->Visible());
    QCOMPARE(other.ColumnByFieldName("NOME")->Width(), 250);
    QCOMPARE(other.ColumnByFieldName("CATEGORIA")->GroupIndex(), 0);
    QCOMPARE(other.GroupModel()->rowCount(), 3);
    // ID is hidden, so after VALOR at section 0 the next visible column is NOME, with its stored
    // width of 250.
    QCOMPARE(other.Tree()->header()->sectionSize(1), 250);
    // Descending by name inside each group: Luz, Aluguel, Água under "Casa".
    const QModelIndex casa = other.GroupModel()->index(1, 0);
    QCOMPARE(other.GroupModel()->index(0, 0, casa).data(GridGroupModel::RecordRole).toInt(), 0);
    QCOMPARE(other.GroupModel()->index(2, 0, casa).data(GridGroupModel::RecordRole).toInt(), 1);
}

void tst_GridView::collapsedGroupStaysCollapsed()
{
    view->ColumnByFieldName("CATEGORIA")->SetGroupIndex(0);
    GridGroupModel *g = view->GroupModel();
    // One group is collapsed and the focus is put in another, so that a new row could disturb
    // both.
    view->Tree()->collapse(g->index(1, 0));   // Casa
    view->SetFocusedRecordIndex(2);           // Cinema
    // The new record enters Lazer, the group holding the focus. Its count goes to 2, while Casa
    // stays collapsed and the focus stays on record 2.
    addRow(model, 6, "Teatro", "Lazer", 60);
    QCOMPARE(g->rowCount(g->index(2, 0)), 2);
    QVERIFY(!view->Tree()->isExpanded(g->index(1, 0)));
    QVERIFY(view->Tree()->isExpanded(g->index(2, 0)));
    QCOMPARE(view->FocusedRecordIndex(), 2);
    view->FullExpand();
    QVERIFY(view->Tree()->isExpanded(g->index(1, 0)));
}

// The dataset layer's table model: columns found by field name (not by their labels),
// money summed exactly, the focused row and the dataset's current row kept together.
void tst_GridView::overADataSet()
{
    // The dataset, its model and the grid are declared in this order so that they are destroyed in
    // reverse, each user before what it uses.
    TDataSet ds;
    ds.addField("ID", ftInteger).setDisplayLabel("Código");
    ds.addField("CATEGORIA", ftString, 20).setDisplayLabel("Categoria");
    ds.addField("VALOR", ftCurrency).setDisplayLabel("Valor (R$)");
    ds.open();
    const QList<std::tuple<int, QString, double>> rows{
        {1, "Casa", 120.10}, {2, "Lazer", 40.30}, {3, "Casa", 80.20}, {4, "Casa", 0.05}};
    // A record goes in through append, field values and post, in that order; the values belong to
    // the row being inserted until post() completes it.
    for (const auto &[id, cat, valor] : rows) {
        ds.append();
        ds.fieldByName("ID").setAsInteger(id);
        ds.fieldByName("CATEGORIA").setAsString(cat);
        ds.fieldByName("VALOR").setAsFloat(valor);
        ds.post();
    }
    TDataSetModel dsModel(&ds);
    GridView grid;
    grid.SetModel(&dsModel);
    GridColumn *valor = grid.AddColumn("VALOR", "Valor");
    grid.AddColumn("ID", "Código");
    GridColumn *cat = grid.AddColumn("CATEGORIA", "Categoria");
    // VALOR is the first grid column but the third dataset field, so source 2 shows that the
    // binding goes by name and not by position.
    QCOMPARE(valor->SourceColumn(), 2);
    valor->SetFooterKind(SummaryKind::Sum);
    valor->SetGroupSummaryKind(SummaryKind::Sum);
    // 120.10 + 40.30 + 80.20 + 0.05 = 240.65. Casa alone, without the 40.30 of Lazer, gives the
    // 200.35 checked below.
    QCOMPARE(grid.FooterValue(valor).toDouble(), 240.65);
    cat->SetGroupIndex(0);
    // No record lacks a category here, so Casa is group row 0, not 1 as in the other cases.
    const QModelIndex casa = grid.GroupModel()->index(0, 0);
    QCOMPARE(grid.GroupModel()->GroupSummary(casa, valor).toDouble(), 200.35);

    // The grid follows the dataset, and the dataset follows the grid.
    ds.locate("ID", 2);
    QCOMPARE(grid.FocusedRecordIndex(), 1);
    // IndexOfRecord turns source row 2 into its place in the grouped tree. Making it current must
    // move the dataset to that row, whose ID is 3.
    grid.Tree()->setCurrentIndex(grid.GroupModel()->IndexOfRecord(2));
    QCOMPARE(ds.fieldByName("ID").asInteger(), 3);
    QCOMPARE(ValorFocado(grid), 3);

    // A new row lands in its group and keeps the dataset's current row focused.
    ds.append();
    ds.fieldByName("ID").setAsInteger(5);
    ds.fieldByName("CATEGORIA").setAsString("Lazer");
    ds.fieldByName("VALOR").setAsFloat(10);
    ds.post();
    // Lazer is group row 1 and now holds IDs 2 and 5. The footer grows by the new 10, from 240.65
    // to 250.65.
    QCOMPARE(grid.GroupModel()->index(1, 0).data(GridGroupModel::GroupRecordCountRole).toInt(), 2);
    QCOMPARE(grid.FocusedRecordIndex(), ds.currentRow());
    QCOMPARE(grid.FooterValue(valor).toDouble(), 250.65);
}

QTEST_MAIN(tst_GridView)
#include "tst_GridView.moc"
