/*
 * Drives a filter box tied to a three-column grid with real key and focus events and reads the
 * outcome from the grid's record count. The form and model are built afresh for each test, and the
 * focus is parked on a neighbouring line edit so that a test enters the box itself. Typing starts
 * the box's timer and the grid is filtered when it runs out, so the tests poll after typing.
 * Calling FilterTableView directly filters at once, and there a plain comparison is enough.
 */
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/znFilterEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using kit::GridColumn;
using kit::GridView;

class tst_znFilterEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filtersOnceAfterTheLastKeystroke();
    void searchesVisibleAndGroupedColumns_data();
    void searchesVisibleAndGroupedColumns();
    void emptyingShowsEveryRowAndLeavingShowsTheTip();
    void tipText();

private:
    QWidget *form = nullptr;
    QLineEdit *other = nullptr;
    TznFilterEdit *box = nullptr;
    QStandardItemModel *model = nullptr;
    GridView *view = nullptr;
};

void tst_znFilterEdit::init()
{
    // The model has no parent, so the form does not take it along and cleanup has to delete it.
    model = new QStandardItemModel(0, 3);
    model->setHorizontalHeaderLabels({"NOME", "CIDADE", "OBS"});
    const QList<QStringList> rows{{"Ana", "Recife", "cliente antigo"},
                                  {"Bruno", "Natal", ""},
                                  {"Carla", "recife", "fornecedora"}};
    for (const QStringList &r : rows)
        model->appendRow({new QStandardItem(r[0]), new QStandardItem(r[1]), new QStandardItem(r[2])});
    form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    box = new TznFilterEdit(form);
    box->setObjectName("edtPesquisa");
    other = new QLineEdit(form);
    view = new GridView(form);
    view->SetModel(model);
    view->AddColumn("NOME");
    view->AddColumn("CIDADE");
    // The hidden column holds the only text with "fornec", so a hit on it shows that the column
    // was searched.
    view->AddColumn("OBS")->SetVisible(false);
    box->SetTableView(view);
    layout->addWidget(box);
    layout->addWidget(other);
    layout->addWidget(view);
    form->show();
    // Focus events reach a widget only in an active window, so nothing can be tested before this.
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The window gives its first control the focus; the user starts elsewhere.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
}

void tst_znFilterEdit::cleanup()
{
    // The form goes first and takes the view with it, so the view never outlives the model it
    // shows.
    delete form;
    delete model;
}

void tst_znFilterEdit::filtersOnceAfterTheLastKeystroke()
{
    QVERIFY(box->TipShowing());
    QCOMPARE(box->text(), QString("Enter text filter"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(box->text().isEmpty());   // the tip went away on entering

    int filtered = 0;
    // A filtering shows up as a reset of the group model, so counting resets counts filterings.
    connect(view->GroupModel(), &QAbstractItemModel::modelReset, this, [&] { ++filtered; });
    // Each keystroke starts the wait again; nothing is filtered while typing goes on.
    for (char c : {'r', 'e', 'C'}) {
        QTest::keyClick(box, c);
        QVERIFY(box->Timer()->isActive());
        QCOMPARE(filtered, 0);
    }
    QVERIFY(box->ClearButton()->isVisible());
    QCOMPARE(view->RecordCount(), 3);   // not yet
    // "reC" finds "Recife" and "recife" but not "Natal", so two of three rows stay and case does
    // not matter.
    QTRY_COMPARE(view->RecordCount(), 2);
    QVERIFY(!box->Timer()->isActive());
    QCOMPARE(view->FilterText(), QString("reC"));
    QCOMPARE(filtered, 1);
}

void tst_znFilterEdit::searchesVisibleAndGroupedColumns_data()
{
    QTest::addColumn<bool>("groupByObs");
    QTest::addColumn<int>("rows");
    QTest::addRow("hidden column is not searched") << false << 0;
    QTest::addRow("grouped hidden column is searched") << true << 1;
}

void tst_znFilterEdit::searchesVisibleAndGroupedColumns()
{
    QFETCH(bool, groupByObs);
    QFETCH(int, rows);
    if (groupByObs)
        view->ColumnByFieldName("OBS")->SetGroupIndex(0);
    FilterTableView(view, "fornec");
    QCOMPARE(view->RecordCount(), rows);
    // A column switched off for filtering is never searched.
    view->ColumnByFieldName("CIDADE")->SetFiltering(false);
    // "natal" stands only in Bruno's CIDADE, so switching that column off leaves no hit.
    FilterTableView(view, "natal");
    QCOMPARE(view->RecordCount(), 0);
    // A null value lifts the filter.
    FilterTableView(view, QVariant());
    QCOMPARE(view->RecordCount(), 3);
}

void tst_znFilterEdit::emptyingShowsEveryRowAndLeavingShowsTheTip()
{
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, "ana");
    QTRY_COMPARE(view->RecordCount(), 1);
    box->ClearButton()->trigger();
    QVERIFY(box->text().isEmpty());
    QVERIFY(!box->ClearButton()->isVisible());
    // The text is gone at once but the rows come back later, hence the polling.
    QTRY_COMPARE(view->RecordCount(), 3);
    other->setFocus();
    QTRY_VERIFY(box->TipShowing());
    QCOMPARE(box->text(), QString("Enter text filter"));
    QVERIFY(!box->ClearButton()->isVisible());
    QVERIFY(box->font().italic());

    // Leaving a box with text keeps the text.
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, "bru");
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(!box->TipShowing());
    QCOMPARE(box->text(), QString("bru"));
}

void tst_znFilterEdit::tipText()
{
    box->SetTipText("Pesquisar favorecido");
    // The tip was showing: the box keeps the old one until ClearFilter.
    box->ClearFilter();
    QCOMPARE(box->text(), QString("Pesquisar favorecido"));

    // The user's text is replaced by the new tip; the grid's filter stays.
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, "carla");
    QTRY_COMPARE(view->RecordCount(), 1);
    box->SetTipText("Outra dica");
    QVERIFY(box->TipShowing());
    QCOMPARE(box->text(), QString("Outra dica"));
    // The tip is set as the box's text; were that taken for typing, the grid would soon be
    // filtered by the words of the tip.
    QVERIFY(!box->Timer()->isActive());  // no filtering on its way
    QCOMPARE(view->RecordCount(), 1);
}

QTEST_MAIN(tst_znFilterEdit)
#include "tst_znFilterEdit.moc"
