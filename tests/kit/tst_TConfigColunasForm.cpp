/*
 * Checks the form that lets the user choose which grid columns are shown and in what order,
 * through its buttons, its move methods and drag events sent to its two lists. A fresh six-column
 * grid is built for each test; the form fills its lists from that grid, and the modal tests then
 * read the grid's columns back to see what OK or Cancel did to them. The last test leaves the form
 * aside and checks how a column hidden for grouping is later restored.
 */
#include "kit/GridView.h"
#include "kit/TConfigColunasForm.h"
#include "kit/TznButton.h"

#include "ModalDriver.h"

#include <QListWidget>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>

using kit::GridColumn;
using kit::GridView;
using kittest::DriveModal;
using kittest::Find;

class tst_TConfigColunasForm : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each data row too, so
    // no test sees columns changed by another.
    void init();
    void cleanup();
    void listsFollowTheColumns();
    void okShowsAndOrdersAfterTheFixedColumns();
    void cancelChangesNothing();
    void upAndDown_data();
    void upAndDown();
    void draggingBetweenTheLists();
    void groupedColumnHiddenAndRestored();

private:
    QStringList texts(QListWidget *list) const;
    QStringList order() const;
    QStandardItemModel *model = nullptr;
    GridView *view = nullptr;
};

void tst_TConfigColunasForm::init()
{
    model = new QStandardItemModel(1, 6);
    // The header labels are the same texts that AddColumn takes below as field names.
    model->setHorizontalHeaderLabels({"ID", "TIPO", "NOME", "VALOR", "DATA", "OBS"});
    view = new GridView;
    view->SetModel(model);
    // ID and TIPO are kept out of both lists. They are the two fixed columns that the tests count
    // when they pass 2 to the form.
    view->AddColumn("ID", "Código")->SetVisibleForCustomization(false);
    view->AddColumn("TIPO", "Tipo")->SetVisibleForCustomization(false);
    view->AddColumn("NOME", "Nome");
    // The form lists this column under the alternate caption, not under "Valor".
    view->AddColumn("VALOR", "Valor")->SetAlternateCaption("Valor do lançamento");
    view->AddColumn("DATA", "Data")->SetVisible(false);
    view->AddColumn("OBS", "Observação")->SetVisible(false);
}

void tst_TConfigColunasForm::cleanup()
{
    // Neither object has a parent, so both are deleted here, the view first while the model it was
    // given still exists.
    delete view;
    delete model;
}

QStringList tst_TConfigColunasForm::texts(QListWidget *list) const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives the field names in column order, with "-" after a hidden one, so a single comparison
// covers both order and visibility.
QStringList tst_TConfigColunasForm::order() const
{
    QStringList out;
    for (GridColumn *c : view->Columns())
        out << c->FieldName() + (c->Visible() ? "" : "-");
    return out;
}

void tst_TConfigColunasForm::listsFollowTheColumns()
{
    TConfigColunasForm form(view, 2);
    form.show();
    QCOMPARE(texts(form.lbColunasToShow), (QStringList{"Nome", "Valor do lançamento"}));
    QCOMPARE(texts(form.lbColunasDisp), (QStringList{"Data", "Observação"}));
    QCOMPARE(form.windowTitle(), QString("Configurar colunas"));
}

void tst_TConfigColunasForm::okShowsAndOrdersAfterTheFixedColumns()
{
    int result = 0;
    QVERIFY(DriveModal([&] { result = TConfigColunasForm::ConfigurarColunas(view, 2); },
                       [&](QWidget *d) {
                           auto *disp = Find<QListWidget>(d, "lbColunasDisp");
                           auto *show = Find<QListWidget>(d, "lbColunasToShow");
                           disp->item(1)->setSelected(true);   // Observação
                           QTest::mouseClick(Find<TznButton>(d, "btAdicionar"), Qt::LeftButton);
                           QCOMPARE(texts(show), (QStringList{"Nome", "Valor do lançamento", "Observação"}));
                           // The added item arrives selected and stays so while it moves, which is
                           // why the two clicks on btParaCima need no new selection: Observação
                           // goes from row 2 to 1 to 0.
                           QVERIFY(show->item(2)->isSelected());
                           QTest::mouseClick(Find<TznButton>(d, "btParaCima"), Qt::LeftButton);
                           QTest::mouseClick(Find<TznButton>(d, "btParaCima"), Qt::LeftButton);
                           // Observação is still selected, so without this btRemover would take it
                           // away along with Valor.
                           show->clearSelection();
                           show->item(2)->setSelected(true);   // Valor
                           QTest::mouseClick(Find<TznButton>(d, "btRemover"), Qt::LeftButton);
                           QCOMPARE(texts(disp), (QStringList{"Data", "Valor do lançamento"}));
                           QTest::mouseClick(Find<TznButton>(d, "btOK"), Qt::LeftButton);
                       }));
    QCOMPARE(result, 1);
    // The shown columns follow the two fixed ones in list order, then come the hidden ones. VALOR
    // stands before DATA here although the list of available columns had Data first.
    QCOMPARE(order(), (QStringList{"ID", "TIPO", "OBS", "NOME", "VALOR-", "DATA-"}));
    // Row 0 of the list plus the two fixed columns gives index 2.
    QCOMPARE(view->ColumnByFieldName("OBS")->Index(), 2);
    QCOMPARE(view->ColumnByFieldName("NOME")->Index(), 3);
}

void tst_TConfigColunasForm::cancelChangesNothing()
{
    const QStringList before = order();
    int result = 0;
    QVERIFY(DriveModal([&] { result = TConfigColunasForm::ConfigurarColunas(view, 2); },
                       [&](QWidget *d) {
                           auto *show = Find<QListWidget>(d, "lbColunasToShow");
                           // Emptying the list touches only the form; the grid's columns change on
                           // OK, so Cancel has nothing to undo.
                           show->selectAll();
                           QTest::mouseClick(Find<TznButton>(d, "btRemover"), Qt::LeftButton);
                           QCOMPARE(show->count(), 0);
                           QTest::mouseClick(Find<TznButton>(d, "btCancelar"), Qt::LeftButton);
                       }));
    QCOMPARE(result, 2);
    QCOMPARE(order(), before);
}

void tst_TConfigColunasForm::upAndDown_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("expected");
    // One selected item already at the edge stops the whole move: with rows 0 and 2 selected, C
    // stays put as well, although it has room above.
    QTest::addRow("up, first among the selected: nothing") << QList<int>{0, 2} << true << QStringList{"A", "B", "C", "D"};
    QTest::addRow("up, two together") << QList<int>{1, 2} << true << QStringList{"B", "C", "A", "D"};
    // Separate items each pass their own neighbour: B goes over A and D over C, giving B, A, D, C.
    QTest::addRow("up, apart") << QList<int>{1, 3} << true << QStringList{"B", "A", "D", "C"};
    QTest::addRow("down, last among the selected: nothing") << QList<int>{1, 3} << false << QStringList{"A", "B", "C", "D"};
    // Neighbouring items move as a block: D passes both B and C, which keep their order.
    QTest::addRow("down, two together") << QList<int>{1, 2} << false << QStringList{"A", "D", "B", "C"};
}

void tst_TConfigColunasForm::upAndDown()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, expected);
    // With no grid the form's list starts empty, so the rows are exactly the four letters added
    // next.
    TConfigColunasForm form(nullptr, 0);
    form.lbColunasToShow->addItems({"A", "B", "C", "D"});
    for (int i : selected)
        form.lbColunasToShow->item(i)->setSelected(true);
    up ? form.ParaCima() : form.ParaBaixo();
    QCOMPARE(texts(form.lbColunasToShow), expected);
    // The selection travels with the items, so the same ones can be moved again.
    QCOMPARE(form.lbColunasToShow->selectedItems().size(), selected.size());
}

// Drags go through the lists' own drag and drop handlers with the data a drag from the
// other list carries.
void tst_TConfigColunasForm::draggingBetweenTheLists()
{
    TConfigColunasForm form(view, 2);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QListWidget *show = form.lbColunasToShow;
    QListWidget *disp = form.lbColunasDisp;
    show->selectAll();

    // The data names only the source list. What moves is whatever is selected in that list at the
    // time of the drop, so the selection has to be set beforehand.
    auto mime = [](QListWidget *from) {
        auto *m = new QMimeData;
        m->setData("application/x-talvoro-colunas", from->objectName().toUtf8());
        return m;
    };
    // Drag events do not own their mime data, so it is kept alive here for the enter and drop
    // events that use it.
    std::unique_ptr<QMimeData> fromShow(mime(show));
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, fromShow.get(), Qt::LeftButton, {});
    // Events are sent to the viewport, since that is the widget of a scroll area that receives
    // drags and passes them to the list's handlers.
    QCoreApplication::sendEvent(disp->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // The hint is a real row at the end of the list while the drag is over it, so both leaving and
    // dropping have to take it out again.
    QCOMPARE(texts(disp).last(), QString("-> Solte para remover <-"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(disp->viewport(), &leave);
    QCOMPARE(texts(disp), (QStringList{"Data", "Observação"}));

    // Entering again puts the hint back, so the drop is tested in the state a real drag would
    // leave.
    QCoreApplication::sendEvent(disp->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, fromShow.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(disp->viewport(), &drop);
    QCOMPARE(drop.dropAction(), Qt::CopyAction);   // the source list must not remove them again
    QCOMPARE(texts(disp), (QStringList{"Data", "Observação", "Nome", "Valor do lançamento"}));
    QCOMPARE(show->count(), 0);

    // A list takes nothing dragged from itself or from elsewhere.
    std::unique_ptr<QMimeData> fromDisp(mime(disp));
    // This data carries the name of the very list it is dragged over, so it is refused; the plain
    // text below is refused for lacking the columns format.
    QDragEnterEvent own(at, Qt::CopyAction, fromDisp.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(disp->viewport(), &own);
    QVERIFY(!own.isAccepted());
    QMimeData text;
    text.setText("x");
    QDragEnterEvent foreign(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(show->viewport(), &foreign);
    QVERIFY(!foreign.isAccepted());
    QCOMPARE(show->count(), 0);

    // The other way, with its own hint.
    disp->clearSelection();
    // Row 0 is Data, now the only selected item, so it alone moves although the list holds four.
    disp->item(0)->setSelected(true);
    QDragEnterEvent enterShow(at, Qt::CopyAction, fromDisp.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(show->viewport(), &enterShow);
    QCOMPARE(texts(show), (QStringList{"-> Solte para adicionar <-"}));
    QDropEvent dropShow(at, Qt::CopyAction, fromDisp.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(show->viewport(), &dropShow);
    QCOMPARE(texts(show), (QStringList{"Data"}));
}

void tst_TConfigColunasForm::groupedColumnHiddenAndRestored()
{
    GridColumn *nome = view->ColumnByFieldName("NOME");
    GridColumn *data = view->ColumnByFieldName("DATA");
    // The tag records that grouping did the hiding: NOME was visible, so it gets 1, while DATA was
    // hidden from the start and keeps 0.
    OcultarColunaAgrupada(nome, 0);
    QVERIFY(!nome->Visible());
    QCOMPARE(nome->Tag(), 1);
    QCOMPARE(nome->GroupIndex(), 0);
    QVERIFY(nome->Caption().isEmpty());
    OcultarColunaAgrupada(data, 1);   // hidden already: stays unmarked
    QCOMPARE(data->Tag(), 0);
    QCOMPARE(data->GroupIndex(), 1);

    // Restoring shows only a column marked with 1 and clears the mark, so DATA stays hidden as the
    // user had it.
    RestaurarColunaAgrupada(nome);
    RestaurarColunaAgrupada(data);
    QVERIFY(nome->Visible());
    QCOMPARE(nome->Tag(), 0);
    QVERIFY(!data->Visible());
}

QTEST_MAIN(tst_TConfigColunasForm)
#include "tst_TConfigColunasForm.moc"
