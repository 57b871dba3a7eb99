/*
 * Checks helpers for widgets: money labels, grey hint texts, dropping the focus, toolbar items and
 * whole numbers read from grid rows. Each test builds its own small widgets, calls the helpers and
 * reads the widgets back. Within a test the steps build on one another, so their order matters.
 */
#include "kit/GridView.h"
#include "kit/kxControlsUtils.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

// Only formatarLabelValor is driven by a table; the other slots are plain sequences.
class tst_kxControlsUtils : public QObject
{
    Q_OBJECT
private slots:
    void formatarLabelValor_data();
    void formatarLabelValor();
    void hints();
    void desfocarControleAtivoPostsTheEdit();
    void toolbarItems();
    void integerValuesOfGridRows();
};

// The caption loses its decimals from 100.000 on, while the hint keeps them. So 123456,50 shows as
// R$ 123.457 with the exact amount in the hint. Negative amounts go in parentheses without a minus
// sign, and a leading blank comes before the prefix if there is one.
void tst_kxControlsUtils::formatarLabelValor_data()
{
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addRow("99.999,00 keeps decimals") << "R$" << "99999" << "R$ 99.999,00" << "R$ 99.999,00";
    QTest::addRow("100.000,00 drops them") << "R$" << "100000" << "R$ 100.000" << "R$ 100.000,00";
    QTest::addRow("large, rounded half up") << "R$" << "123456,50" << "R$ 123.457" << "R$ 123.456,50";
    QTest::addRow("negative after blank and prefix") << "R$" << "-1234,5" << " R$(1.234,50)" << " R$(1.234,50)";
    QTest::addRow("large negative") << "R$" << "-250000" << " R$(250.000)" << " R$(250.000,00)";
    // An empty prefix still leaves the blank that separates it from a positive number.
    QTest::addRow("no prefix") << "" << "12,3" << " 12,30" << " 12,30";
    QTest::addRow("no prefix, negative") << "" << "-12,3" << "(12,30)" << "(12,30)";
    QTest::addRow("zero") << "R$" << "0" << "R$ 0,00" << "R$ 0,00";
}

void tst_kxControlsUtils::formatarLabelValor()
{
    QFETCH(QString, prefixo);
    QFETCH(QString, valor);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QLabel label;
    // Each valor must be a text that Money::fromText can read, since its result is dereferenced at
    // once.
    FormatarLabelValor(&label, prefixo, *Money::fromText(valor));
    QCOMPARE(label.text(), caption);
    QCOMPARE(label.toolTip(), hint);
}

// Follows one edit through hint off, on, repeated and cleared, then tries the other variants.
void tst_kxControlsUtils::hints()
{
    QLineEdit edit;
    ExibirDicaEdit(&edit, "Informe o nome", false);   // the edit shows something else: nothing
    QVERIFY(edit.text().isEmpty());
    QVERIFY(!DicaExibida(&edit));
    ExibirDicaEdit(&edit, "Informe o nome", true);
    QCOMPARE(edit.text(), QString("Informe o nome"));
    QVERIFY(edit.font().italic());
    QCOMPARE(edit.palette().color(QPalette::Text), QColor(192, 192, 192));
    QVERIFY(DicaExibida(&edit));
    ExibirDicaEdit(&edit, "Informe o nome", false);   // already showing it: shown again
    QVERIFY(edit.font().italic());

    // Clearing removes the hint look and state, not the text.
    LimparDica(&edit);
    QVERIFY(!edit.font().italic());
    QVERIFY(!DicaExibida(&edit));
    QCOMPARE(edit.text(), QString("Informe o nome"));   // the text is the caller's to clear

    QLineEdit button;
    ExibirDicaButtonEdit(&button, "Pesquisar", false);
    QVERIFY(button.text().isEmpty());
    ExibirDicaTextEdit(&button, "Pesquisar", true);
    QCOMPARE(button.text(), QString("Pesquisar"));

    QComboBox combo;
    combo.setEditable(true);
    ExibirDicaLookup(&combo, "Escolha", true);
    QCOMPARE(combo.currentText(), QString("Escolha"));
    QVERIFY(DicaExibida(&combo));
    LimparDica(&combo);
    QVERIFY(!DicaExibida(&combo));
    // A combo box that is not editable has no line edit to hold a hint, so the call only has to
    // return.
    QComboBox fixed;   // no edit text: nothing happens
    ExibirDicaLookup(&fixed, "Escolha", true);
}

void tst_kxControlsUtils::desfocarControleAtivoPostsTheEdit()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(&form);
    layout->addWidget(edit);
    form.show();
    // A widget gets the keyboard focus only in an active window, so without this wait the focus
    // check below could fail.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    int posted = 0;
    connect(edit, &QLineEdit::editingFinished, this, [&] { ++posted; });
    QTest::keyClicks(edit, "abc");
    // Losing the focus makes the line edit emit editingFinished, which is how typed text reaches
    // its handlers; it must happen exactly once.
    DesfocarControleAtivo(&form);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(posted, 1);
    DesfocarControleAtivo(&form);   // nothing focused: nothing happens
}

// Tracks the bar step by step, since each call works on the result of the last.
void tst_kxControlsUtils::toolbarItems()
{
    QToolBar bar;
    auto *a = bar.addAction("a");
    auto *z = bar.addAction("z");
    QAction x("x"), y("y");
    // The action a is already on the bar and keeps its place: a z becomes a x y z.
    InserirItensBarra(&bar, {&x, &y, a}, 1);
    QCOMPARE(bar.actions(), (QList<QAction *>{a, &x, &y, z}));
    RemoverItensBarra(&bar, {&x, z});
    QCOMPARE(bar.actions(), (QList<QAction *>{a, &y}));
    InserirItensBarra(&bar, {&x}, 99);   // past the end: appended
    QCOMPARE(bar.actions().last(), &x);
    ExibirItensBarra({a, &y}, false);
    QVERIFY(!a->isVisible() && !y.isVisible());
    ExibirItemBarra(a, true);
    QVERIFY(a->isVisible());
}

// The value is -1 whenever there is no number to read: no rows, no focused row, or a null cell.
void tst_kxControlsUtils::integerValuesOfGridRows()
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({"ID", "CONTA_ID"});
    // Uses the edit role with a QVariant, so an invalid one leaves the cell null instead of 0. The
    // model takes ownership of the items.
    auto row = [&](const QVariant &id, const QVariant &conta) {
        auto *i = new QStandardItem;
        i->setData(id, Qt::EditRole);
        auto *c = new QStandardItem;
        c->setData(conta, Qt::EditRole);
        model.appendRow({i, c});
    };
    kit::GridView view;
    view.SetModel(&model);
    view.AddColumn("ID");
    kit::GridColumn *conta = view.AddColumn("CONTA_ID");
    QCOMPARE(ValorInteiroFocado(&view, conta), -1);   // no rows
    row(7, 70);
    row(8, QVariant());
    QCOMPARE(ValorInteiroGrid(&view, 0, "CONTA_ID"), 70);
    QCOMPARE(ValorInteiroGrid(&view, 1, "CONTA_ID"), -1);
    QCOMPARE(ValorInteiroFocado(&view, conta), -1);   // nothing focused
    view.SetFocusedRecordIndex(0);
    QCOMPARE(ValorInteiroFocado(&view, conta), 70);
    // This row exists and has the focus, so the -1 comes from its null cell.
    view.SetFocusedRecordIndex(1);
    QCOMPARE(ValorInteiroFocado(&view, conta), -1);
}

QTEST_MAIN(tst_kxControlsUtils)
#include "tst_kxControlsUtils.moc"
