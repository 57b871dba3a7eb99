/*
 * Runs the lookup combo over a small tree table that is refilled each time its dataset opens.
 * PrepareControls turns the rows into an indented list and a map of full names, and the tests read
 * both, along with the row styles and the overlay edit that shows the full name while the combo is
 * not in use. Two further tests need no dataset: one builds node names by hand, the other toggles
 * check states in a tree widget.
 */
#include "data/DataSet.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/kxTreeList.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

class tst_TkxDBExtLookupComboBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listIndentedByLevel();
    void fullNames_data();
    void fullNames();
    void rootRowsStyled();
    void overlayShowsTheFullName();
    void nodeNames();
    void toggleCheckStates();

private:
    // Only collects the row; it reaches the dataset at the next open, so rows have to be added
    // before PrepareControls is called.
    void add(int id, const QString &name, const QVariant &parent, int tipo, int root);
    // The chart view: rows read afresh on every open, as a query's are.
    TDataSet *source = nullptr;
    QList<QVariantList> rows;
    int opens = 0;
};

void tst_TkxDBExtLookupComboBox::add(int id, const QString &name, const QVariant &parent, int tipo, int root)
{
    rows.append({id, name, parent, tipo, root});
}

// Qt Test runs this before each test function and each data row, so every run starts with the same
// eight rows and an open count of 0.
void tst_TkxDBExtLookupComboBox::init()
{
    rows.clear();
    opens = 0;
    source = new TDataSet;
    const QStringList names{"ID", "PLANCONTA", "PLANCONTA_ID", "TIPO", "ROOT"};
    for (const QString &n : names)
        source->addField(n, n == "PLANCONTA" ? ftString : ftInteger, 100);
    // The handler runs long after init has returned, so names is captured by value. The rows are
    // read through this, which lets a test add some between two opens.
    source->afterOpen = [this, names](TDataSet &ds) {
        ++opens;
        for (const QVariantList &r : rows) {
            ds.append();
            for (int i = 0; i < names.size(); ++i)
                ds.fieldByName(names[i]).setValue(r[i]);
            ds.post();
        }
        // Appending leaves the cursor on the last row, so it is moved back for a reader that
        // starts at the current row.
        ds.first();
    };
    // The parent links give Receita with Salário below it, and Despesa with Casa, which in turn
    // holds Luz and Água. The row order deliberately differs from the tree order.
    add(1, "Receita", QVariant(), 0, 1);
    add(2, "Despesa", QVariant(), 1, 1);
    add(10, "Casa", 2, 1, 2);
    add(11, "Luz", 10, 1, 2);
    add(12, "Salário", 1, 0, 2);
    add(13, "Água", 10, 1, 2);
    add(14, "Órfã", 99, 1, 2);   // its parent is no row
    add(15, "Laço", 15, 1, 2);   // names itself as parent
}

void tst_TkxDBExtLookupComboBox::cleanup()
{
    // The combo of a test is a local or the child of one, so it is already gone when its dataset
    // is deleted.
    delete source;
}

// Properties must be set before PrepareControls, which builds the list from them.
// PLANCONTA_ORIGINAL is no field of the source; the combo's own dxMemData carries it and holds the
// name without the indent.
static void configure(TkxDBExtLookupComboBox &combo, TDataSet *source)
{
    TkxProperties *p = combo.kxProperties();
    p->KeyField = "ID";
    p->FieldList = "PLANCONTA";
    p->FieldSearch = "PLANCONTA_ORIGINAL";
    p->KeyParent = "PLANCONTA_ID";
    p->TypeField = "TIPO";
    p->RootField = "ROOT";
    p->DataSetValues = source;
}

void tst_TkxDBExtLookupComboBox::listIndentedByLevel()
{
    TkxDBExtLookupComboBox combo;
    configure(combo, source);
    combo.PrepareControls();
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    // Children follow their parent with two spaces per level, and siblings keep the source order.
    // Órfã and Laço are left out because neither can be reached from a root, so eight rows give
    // six entries.
    QCOMPARE(shown, (QStringList{"Receita", "  Salário", "Despesa", "  Casa", "    Luz", "    Água"}));
    TDataSet *mem = combo.kxProperties()->dxMemData;
    // Rows count from 0, so 4 is Luz, the fifth entry of the list above.
    mem->moveTo(4);
    QCOMPARE(mem->fieldByName("PLANCONTA_ORIGINAL").asString(), QString("Luz"));
    QCOMPARE(mem->fieldByName("PLANCONTA_ID").asInteger(), 10);
    QCOMPARE(mem->fieldByName("TIPO").asInteger(), 1);
    QCOMPARE(opens, 1);
    QVERIFY(!source->active());   // read afresh and closed again
    QVERIFY(combo.kxProperties()->HasChilds(10));
    QVERIFY(!combo.kxProperties()->HasChilds(11));
    QCOMPARE(combo.kxProperties()->ItemsList.size(), 2);

    // Prepared again from a changed source, the list is rebuilt, not added to.
    add(16, "Gás", 10, 1, 2);
    combo.PrepareControls();
    QCOMPARE(combo.count(), 7);
}

void tst_TkxDBExtLookupComboBox::fullNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addRow("root") << 2 << "Despesa";
    QTest::addRow("first level") << 10 << "Despesa:Casa";
    QTest::addRow("second level") << 11 << "Despesa:Casa:Luz";
    // The orphan and the loop have no path to a root. The lookup gives an empty string for a
    // missing key as well, so the result is the same whether the name is absent or blank.
    QTest::addRow("orphan") << 14 << "";
    QTest::addRow("loop") << 15 << "";
}

void tst_TkxDBExtLookupComboBox::fullNames()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    TkxDBExtLookupComboBox combo;
    configure(combo, source);
    combo.PrepareControls();
    // The map is keyed by ID and joins the names from the root down with ":".
    QCOMPARE(combo.kxProperties()->FullNameTreeList.value(id), name);
}

void tst_TkxDBExtLookupComboBox::rootRowsStyled()
{
    QFont bold;
    bold.setBold(true);
    {
        TkxDBExtLookupComboBox combo;
        configure(combo, source);
        // Both colours are left invalid, so the style differs from a plain row only in its bold
        // font.
        combo.kxProperties()->StyleRootLevel = kit::CellStyle{QColor(), QColor(), bold};
        combo.PrepareControls();
        QAbstractItemModel *m = combo.model();
        // Asks the model for the font, as a view does when it paints, so the popup need not be
        // open.
        auto isBold = [&](int row) { return m->index(row, combo.modelColumn()).data(Qt::FontRole).value<QFont>().bold(); };
        QVERIFY(isBold(0));    // Receita
        QVERIFY(!isBold(1));   // Salário
        QVERIFY(isBold(3));    // Casa has children
        QVERIFY(!isBold(4));
    }
    {
        // The list's own style handler wins: the roots by type, the rest plain.
        TkxDBExtLookupComboBox combo;
        configure(combo, source);
        combo.kxProperties()->StyleRootLevel = kit::CellStyle{QColor(), QColor(), bold};
        // Gets the list row and reads dxMemData at that row. Returning nullopt leaves the row
        // plain, even where StyleRootLevel alone would apply: Casa has children but is not bold
        // here.
        combo.kxProperties()->ContentStyle = [&](int row) -> std::optional<kit::CellStyle> {
            TDataSet *mem = combo.kxProperties()->dxMemData;
            if (mem->valueAt(row, mem->fieldByName("ROOT").index()).toInt() != 1)
                return std::nullopt;
            const bool receita = mem->valueAt(row, mem->fieldByName("TIPO").index()).toInt() == 0;
            return kit::CellStyle{QColor(245, 245, 245), receita ? QColor(0, 171, 253) : QColor(185, 0, 0), bold};
        };
        combo.PrepareControls();
        QAbstractItemModel *m = combo.model();
        // Row 0 is Receita with TIPO 0 and takes the blue; row 2 is Despesa with TIPO 1 and takes
        // the red.
        QCOMPARE(m->index(0, combo.modelColumn()).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 171, 253));
        QCOMPARE(m->index(2, combo.modelColumn()).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(185, 0, 0));
        QVERIFY(!m->index(3, combo.modelColumn()).data(Qt::FontRole).value<QFont>().bold());   // Casa
    }
}

void tst_TkxDBExtLookupComboBox::overlayShowsTheFullName()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *combo = new TkxDBExtLookupComboBox(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(combo);
    layout->addWidget(other);
    configure(*combo, source);
    // The value is set before the list exists; PrepareControls must still resolve 11 to its full
    // name.
    combo->SetEditValue(11);
    combo->PrepareControls();
    form.show();
    // Focus changes only take effect in an active window, and the overlay depends on them.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    other->setFocus();   // the window focused its first control
    QLineEdit *overlay = combo->OverlayEdit();
    QTRY_VERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QString("Despesa:Casa:Luz"));
    // The overlay leaves 16 pixels of the combo's width uncovered.
    QCOMPARE(overlay->width(), combo->width() - 16);

    // In use, the combo shows itself; on leaving, the overlay shows the new choice.
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    QVERIFY(!overlay->isVisible());
    QSignalSpy changed(combo, &TkxDBExtLookupComboBox::EditValueChanged);
    // Setting the index from code does not emit activated, so the user's choice is imitated by
    // emitting it by hand. Row 5 is Água with ID 13, and the spy must see one change only.
    combo->setCurrentIndex(5);
    emit combo->activated(5);
    QCOMPARE(combo->EditValue().toInt(), 13);
    QCOMPARE(changed.size(), 1);
    other->setFocus();
    QTRY_VERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QString("Despesa:Casa:Água"));

    // Set from outside; a value not in the tree leaves the overlay empty.
    combo->SetEditValue(12);
    QCOMPARE(overlay->text(), QString("Receita:Salário"));
    // Row 14 is the orphan, which is not in the list. The value is still kept, although no entry
    // is selected, so an unlisted key is not lost.
    combo->SetEditValue(14);
    QVERIFY(overlay->text().isEmpty());
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->EditValue().toInt(), 14);

    // Entering the empty overlay opens the list.
    overlay->setFocus();
    QTRY_VERIFY(combo->view()->isVisible());
    // An open popup may hold the focus itself, so either widget is accepted; the point is that the
    // overlay has passed it on.
    QVERIFY(combo->hasFocus() || combo->view()->hasFocus());
    combo->hidePopup();

    // Hide must take the overlay along with the combo.
    combo->Hide();
    QVERIFY(!overlay->isVisible());
    combo->ShowControls();
    QVERIFY(combo->isVisible());
}

void tst_TkxDBExtLookupComboBox::nodeNames()
{
    // The arguments are ID, name, parent ID and parent node. GetName climbs the parent pointers
    // and does not need Childs: luz is in no Childs list, yet its full path comes out.
    TkxNode despesas(2, "Despesas", 0);
    TkxNode casa(10, "Casa", 2, &despesas);
    TkxNode luz(11, "Luz", 10, &casa);
    TkxNode vazio(12, "", 11, &luz);
    despesas.Childs << &casa;
    QCOMPARE(luz.GetName(), QString("Despesas:Casa:Luz"));
    QCOMPARE(vazio.GetName(), QString("Despesas:Casa:Luz"));   // an empty name adds no ":"
    QCOMPARE(despesas.GetName(), QString("Despesas"));
}

void tst_TkxDBExtLookupComboBox::toggleCheckStates()
{
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, QStringList{"Despesa"});
    SetNodeCheckState(root, csMarcado, false, false);
    // The state is kept on the item and mirrored in the check box of column 0, which the checks
    // through checkState confirm.
    QTreeWidgetItem *casa = AddCheckChild(root, "Casa", csMarcado);
    QTreeWidgetItem *luz = AddCheckChild(casa, "Luz", csMarcado);
    QTreeWidgetItem *fixo = AddCheckChild(casa, "Fixo", csFixo);
    QTreeWidgetItem *sobFixo = AddCheckChild(fixo, "Sob o fixo", csMarcado);
    QCOMPARE(casa->text(0), QString("Casa"));
    QCOMPARE(luz->checkState(0), Qt::Checked);

    // Unchecking passes over the fixed branch and leaves the checked parent checked.
    ToggleCheckState(casa);
    // The toggle goes down from casa to luz but stops at fixo, so sobFixo keeps its old state even
    // though its grandparent was unchecked.
    QCOMPARE(NodeCheckState(casa), int(csDesmarcado));
    QCOMPARE(NodeCheckState(luz), int(csDesmarcado));
    QCOMPARE(NodeCheckState(fixo), int(csFixo));
    QCOMPARE(NodeCheckState(sobFixo), int(csMarcado));
    QCOMPARE(NodeCheckState(root), int(csMarcado));
    QCOMPARE(luz->checkState(0), Qt::Unchecked);

    // Checking an unchecked leaf checks every ancestor.
    SetNodeCheckState(root, csDesmarcado, false, false);
    ToggleCheckState(luz);
    QCOMPARE(NodeCheckState(luz), int(csMarcado));
    QCOMPARE(NodeCheckState(casa), int(csMarcado));
    QCOMPARE(NodeCheckState(root), int(csMarcado));

    // A fixed node toggled becomes checked with its subtree.
    ToggleCheckState(fixo);
    QCOMPARE(NodeCheckState(fixo), int(csMarcado));
    QCOMPARE(NodeCheckState(sobFixo), int(csMarcado));
    // No entity was given to AddCheckChild, so the item reports null.
    QCOMPARE(NodeEntity(luz), nullptr);
}

QTEST_MAIN(tst_TkxDBExtLookupComboBox)
#include "tst_TkxDBExtLookupComboBox.moc"
