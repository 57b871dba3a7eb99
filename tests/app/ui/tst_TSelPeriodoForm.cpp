/*
 * Drives the period dialog through its static ShowPeriodo call and checks both the code it returns
 * and the two dates it writes back through its arguments. The modal tests start the call in the
 * first lambda given to DriveModal and act on the open dialog in the second, finding widgets by
 * object name; datesKeptInOrder builds the form itself instead. The codes expected here are 1 for
 * applied, 2 for cancelled and 3 for cleared. initTestCase has to run first, because the bounds
 * expected by limits depend on the day it sets.
 */
#include "app/ui/TSelPeriodoForm.h"

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "kit/TznButton.h"
#include "base/znDateUtils.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

class tst_TSelPeriodoForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void chosenPeriod();
    void endBeforeStartTakesTheNextDay();
    void clearedGivesTheWidestDates();
    void cancelledLeavesTheDates_data();
    void cancelledLeavesTheDates();
    void limits_data();
    void limits();
    void datesKeptInOrder();
    void typedDateMovesItsCalendar();
    void placedByAlignment_data();
    void placedByAlignment();
};

// Sends real mouse events to the button with this object name, so its own mouse handling is tested
// along with the dialog's reaction.
static void click(QWidget *dialog, const char *button)
{
    QTest::mouseClick(Find<TznButton>(dialog, QString::fromLatin1(button)), Qt::LeftButton);
}

void tst_TSelPeriodoForm::initTestCase()
{
    // A fixed day instead of today lets the limits rows name literal bounds, 01/01/2006 and
    // 31/12/2039, whatever the date of the run.
    DefinirDatasPermitidas(QDate(2024, 5, 10));
}

void tst_TSelPeriodoForm::chosenPeriod()
{
    QDate de(2024, 3, 1), ate(2024, 3, 10);
    int result = 0;
    QVERIFY(DriveModal([&] { result = TSelPeriodoForm::ShowPeriodo(100, 100, de, ate, false, apaLeft, 0); },
                       [](QWidget *d) {
                           QCOMPARE(Find<QCalendarWidget>(d, "calDataDe")->selectedDate(), QDate(2024, 3, 1));
                           QCOMPARE(Find<QLineEdit>(d, "edDataAte")->text(), QString("10/03/2024"));
                           QVERIFY(!Find<TznButton>(d, "btLimpar")->isVisible());
                           // Only the start is moved. 1 February is still before the end, so the
                           // end must come back as 10 March, unchanged.
                           Find<QCalendarWidget>(d, "calDataDe")->setSelectedDate(QDate(2024, 2, 1));
                           click(d, "btAplicar");
                       }));
    QCOMPARE(result, 1);
    QCOMPARE(de, QDate(2024, 2, 1));
    QCOMPARE(ate, QDate(2024, 3, 10));
}

void tst_TSelPeriodoForm::endBeforeStartTakesTheNextDay()
{
    // Dates that came in out of order and were applied untouched.
    QDate de(2024, 3, 10), ate(2024, 3, 1);
    int result = 0;
    QVERIFY(DriveModal([&] { result = TSelPeriodoForm::ShowPeriodo(0, 0, de, ate, false, apaLeft, 0); },
                       [](QWidget *d) { click(d, "btAplicar"); }));
    QCOMPARE(result, 1);
    QCOMPARE(de, QDate(2024, 3, 10));
    // No calendar was touched, yet the order rule still holds: the start wins and the end becomes
    // the day after it, 10 March giving 11 March.
    QCOMPARE(ate, QDate(2024, 3, 11));
}

void tst_TSelPeriodoForm::clearedGivesTheWidestDates()
{
    QDate de(2024, 3, 1), ate(2024, 3, 10);
    int result = 0;
    QVERIFY(DriveModal([&] { result = TSelPeriodoForm::ShowPeriodo(0, 0, de, ate, true, false, 0); },
                       [](QWidget *d) {
                           QVERIFY(Find<TznButton>(d, "btLimpar")->isVisible());
                           click(d, "btLimpar");
                       }));
    QCOMPARE(result, 3);
    // Both dates lie far outside the range tested in limits, so clearing must not go through that
    // check.
    QCOMPARE(de, QDate(100, 1, 1));
    QCOMPARE(ate, QDate(9999, 12, 31));
}

void tst_TSelPeriodoForm::cancelledLeavesTheDates_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("Cancelar") << "button";
    QTest::addRow("Esc") << "escape";
    QTest::addRow("click outside") << "outside";
    QTest::addRow("click on another window") << "window";
}

void tst_TSelPeriodoForm::cancelledLeavesTheDates()
{
    QFETCH(QString, how);
    // A second top-level window for the "window" row. At x 700 it stays clear of the dialog, which
    // opens at x 0 and is 498 wide by the figures in placedByAlignment_data.
    QWidget other;
    other.setGeometry(700, 0, 200, 200);
    other.show();
    // The last branch below clicks on this window's native handle, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    QDate de(2024, 3, 1), ate(2024, 3, 10);
    int result = 0;
    QVERIFY(DriveModal([&] { result = TSelPeriodoForm::ShowPeriodo(0, 0, de, ate, false, apaLeft, 0); },
                       [&](QWidget *d) {
                           // Changes the start before cancelling. Without an edit to discard, the
                           // date checks at the end would pass even if cancelling wrote the
                           // calendars back.
                           Find<QCalendarWidget>(d, "calDataDe")->setSelectedDate(QDate(2024, 1, 1));
                           // A click inside leaves it open.
                           QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
                           QVERIFY(d->isVisible());
                           // The outside click goes to the dialog itself, at a point 50 pixels
                           // past its right edge, while the final branch clicks in the other
                           // window. Both must count as a cancel, like the button and Esc.
                           if (how == "button")
                               click(d, "btCancelar");
                           else if (how == "escape")
                               QTest::keyClick(Find<QCalendarWidget>(d, "calDataDe"), Qt::Key_Escape);
                           else if (how == "outside")
                               QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() + 50, 10));
                           else
                               QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
                       }));
    QCOMPARE(result, 2);
    QCOMPARE(de, QDate(2024, 3, 1));
    QCOMPARE(ate, QDate(2024, 3, 10));
}

// Each refused row is paired with an accepted one just inside the same limit. A maxMeses of 0 sets
// no month limit, since nearly 13 years pass with it.
void tst_TSelPeriodoForm::limits_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<int>("maxMeses");
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::addRow("13 whole years") << QDate(2010, 1, 1) << QDate(2023, 6, 1) << 0 << "O intervalo é muito longo. É maior que 12 anos, o que pode degradar o desempenho do ";
    // Only whole years count: 12 years and 364 days is still 12, which is not more than 12.
    QTest::addRow("12 years and 364 days") << QDate(2015, 1, 1) << QDate(2027, 12, 31) << 0 << "";
    // 1 January to 31 July is 212 days and is refused; the next row ends on 30 June, 181 days, and
    // passes.
    QTest::addRow("about 7 months, limit 6") << QDate(2024, 1, 1) << QDate(2024, 7, 31) << 6 << "O intervalo máximo permitido é de 6 meses.";
    QTest::addRow("about 6 months, limit 6") << QDate(2024, 1, 1) << QDate(2024, 6, 30) << 6 << "";
    QTest::addRow("start before the earliest") << QDate(2005, 12, 31) << QDate(2006, 6, 1) << 0 << "A data inicial é anterior a menor data permitida( 01/01/2006 ).";
    // The bounds are inclusive: 01/01/2006 passes, while one day earlier is refused.
    QTest::addRow("start on the earliest") << QDate(2006, 1, 1) << QDate(2006, 6, 1) << 0 << "";
    QTest::addRow("end after the latest") << QDate(2039, 1, 1) << QDate(2040, 1, 1) << 0 << "A data final é posterior a maior data permitida( 31/12/2039 ).";
    QTest::addRow("end on the latest") << QDate(2039, 1, 1) << QDate(2039, 12, 31) << 0 << "";
}

void tst_TSelPeriodoForm::limits()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(int, maxMeses);
    QFETCH(QString, message);
    KitTestResponder user;
    // The answer has to be registered before the dialog runs, because the message appears in the
    // middle of the modal call.
    if (!message.isEmpty())
        user.Ok(message);
    QDate outDe = de, outAte = ate;
    int result = 0;
    QVERIFY(DriveModal([&] { result = TSelPeriodoForm::ShowPeriodo(0, 0, outDe, outAte, false, apaLeft, maxMeses); },
                       [&](QWidget *d) {
                           click(d, "btAplicar");
                           QCoreApplication::processEvents();
                           // An accepted dialog is already closing, so d is not used again.
                           if (message.isEmpty())
                               return;
                           QVERIFY(d->isVisible());   // refused: still open
                           // A refused dialog stays open and the modal call would not return, so
                           // it is cancelled here. That is why refused rows expect 2.
                           click(d, "btCancelar");
                       }));
    if (message.isEmpty()) {
        QCOMPARE(result, 1);
        QVERIFY(user.Requests().isEmpty());
    } else {
        QCOMPARE(result, 2);
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().title, QString("Informação"));
        // The rows hold only the beginning of some messages, hence startsWith.
        QVERIFY(user.Last().text.startsWith(message));
    }
}

void tst_TSelPeriodoForm::datesKeptInOrder()
{
    TSelPeriodoForm form;
    form.calDataDe->setSelectedDate(QDate(2024, 3, 1));
    form.calDataAte->setSelectedDate(QDate(2024, 3, 10));
    // Moving the start past the end pushes the end to the following day, 20 March giving 21 March,
    // and the text fields follow.
    form.calDataDe->setSelectedDate(QDate(2024, 3, 20));
    QCOMPARE(form.calDataAte->selectedDate(), QDate(2024, 3, 21));
    QCOMPARE(form.edDataAte->text(), QString("21/03/2024"));
    QCOMPARE(form.edDataDe->text(), QString("20/03/2024"));
    // The rule also works the other way: an end of 5 February pulls the start back to 4 February.
    form.calDataAte->setSelectedDate(QDate(2024, 2, 5));
    QCOMPARE(form.calDataDe->selectedDate(), QDate(2024, 2, 4));
    QCOMPARE(form.edDataDe->text(), QString("04/02/2024"));
    // A later end leaves the start alone.
    form.calDataAte->setSelectedDate(QDate(2024, 4, 1));
    QCOMPARE(form.calDataDe->selectedDate(), QDate(2024, 2, 4));
}

void tst_TSelPeriodoForm::typedDateMovesItsCalendar()
{
    QDate de(2024, 3, 1), ate(2024, 3, 10);
    QVERIFY(DriveModal([&] { TSelPeriodoForm::ShowPeriodo(0, 0, de, ate, false, apaLeft, 0); },
                       [](QWidget *d) {
                           auto *edit = Find<QLineEdit>(d, "edDataAte");
                           auto *cal = Find<QCalendarWidget>(d, "calDataAte");
                           edit->setFocus();
                           // Focus may arrive only after events are processed, and the typed keys
                           // are meant for a focused field.
                           QTRY_VERIFY(edit->hasFocus());
                           edit->selectAll();
                           QTest::keyClicks(edit, "25/12/2024");
                           QCOMPARE(cal->selectedDate(), QDate(2024, 12, 25));
                           // Not a date: the calendar stays.
                           edit->selectAll();
                           QTest::keyClicks(edit, "31/02/2024");
                           QCOMPARE(cal->selectedDate(), QDate(2024, 12, 25));
                           click(d, "btAplicar");
                       }));
    // The impossible 31/02/2024 typed last does not reach the result; the last valid date does.
    QCOMPARE(ate, QDate(2024, 12, 25));
}

void tst_TSelPeriodoForm::placedByAlignment_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("expectedLeft");
    QTest::addRow("left") << int(apaLeft) << 600;
    // The given x becomes the dialog's right edge: 600 less its width of 498 puts the left side at
    // 102.
    QTest::addRow("right") << int(apaRight) << 600 - 498;
    // Half the width, 249, is taken off, so the dialog is centred on x 600 and starts at 351.
    QTest::addRow("centre of left") << int(apaCenterOfLeft) << 600 - 249;
}

void tst_TSelPeriodoForm::placedByAlignment()
{
    QFETCH(int, align);
    QFETCH(int, expectedLeft);
    QDate de(2024, 3, 1), ate(2024, 3, 10);
    QPoint at;
    QVERIFY(DriveModal([&] { TSelPeriodoForm::ShowPeriodo(600, 40, de, ate, false, TapAlign(align), 0); },
                       [&](QWidget *d) {
                           // Read while the dialog is still open; the comparison waits until the
                           // modal call has returned.
                           at = d->pos();
                           click(d, "btCancelar");
                       }));
    QCOMPARE(at, QPoint(expectedLeft, 40));
}

QTEST_MAIN(tst_TSelPeriodoForm)
#include "tst_TSelPeriodoForm.moc"
