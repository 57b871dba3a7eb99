/*
 * Opens a pop-up panel and a one-date dialog modally, acts on them while they are open, and
 * compares the result code and the date left in the caller's variable. Since exec blocks, the
 * modal tests hand DriveModal two lambdas: one opens the dialog and stores its result, the other
 * receives the open widget, clicks in it and has to bring about its closing. The date bounds and
 * month names need no window and are compared directly with literal values from their rows.
 */
#include "kit/TActivePanelForm.h"
#include "kit/TSelDataForm.h"
#include "kit/TznButton.h"
#include "base/znDateUtils.h"

#include "ModalDriver.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using kittest::DriveModal;
using kittest::Find;

// The pop-up base, the one-date dialog and the date bounds they share.
class tst_TActivePanelForm : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot with the _data suffix first, then the slot of the same name once per
    // row.
    void popupClosesOnAClickOutside_data();
    void popupClosesOnAClickOutside();
    void replacedOutsideHandler();
    void dateDialog_data();
    void dateDialog();
    void allowedDates_data();
    void allowedDates();
    void monthNames_data();
    void monthNames();
};

void tst_TActivePanelForm::popupClosesOnAClickOutside_data()
{
    // The test branches on this text, and any value other than "outside" or "window" takes the
    // inside path. Result 2 is a dismissed panel, 1 the OK button's own modal result.
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("result");
    QTest::addRow("outside its bounds") << "outside" << 2;
    QTest::addRow("on another window") << "window" << 2;
    QTest::addRow("inside, then its own button") << "inside" << 1;
}

void tst_TActivePanelForm::popupClosesOnAClickOutside()
{
    QFETCH(QString, where);
    QFETCH(int, result);
    // Placed at x 600, clear of the panel at 0 to 199, so a click in it cannot land on the panel.
    // It has to be shown first, because windowHandle() is null until the native window exists.
    QWidget other;
    other.setGeometry(600, 0, 200, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    TActivePanelForm panel;
    panel.setGeometry(0, 0, 200, 120);
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(36, 117, 155));
    auto *layout = new QVBoxLayout(&panel);
    auto *edit = new QLineEdit(&panel);
    auto *ok = new TznButton("OK", &panel);
    ok->setObjectName("btOK");
    // Nothing is connected to the button here: this modal result alone makes its click end exec
    // with 1.
    ok->SetModalResult(1);
    layout->addWidget(edit);
    layout->addWidget(ok);

    int got = 0;
    QVERIFY(DriveModal([&] { got = panel.exec(); }, [&](QWidget *d) {
        // A failed check returns from this lambda only, skipping the clicks after it.
        QCOMPARE(d, &panel);
        if (where == "outside")
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() + 30, 10));
        else if (where == "window")
            QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        else {
            // Neither a click on a child nor one on the panel's bare corner may close it; only the
            // button does.
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(2, 2));
            QVERIFY(d->isVisible());
            QTest::mouseClick(Find<TznButton>(d, "btOK"), Qt::LeftButton);
        }
    }));
    QCOMPARE(got, result);
}

void tst_TActivePanelForm::replacedOutsideHandler()
{
    TActivePanelForm panel;
    panel.resize(100, 100);
    int outside = 0;
    // The replacement has to close the panel itself, or exec would not return. Its 7 differs from
    // the usual 2, so the result tells which handler ran.
    panel.OnMouseClickOutside = [&] { ++outside; panel.done(7); };
    int got = 0;
    QVERIFY(DriveModal([&] { got = panel.exec(); },
                       [](QWidget *d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(-5, -5)); }));
    QCOMPARE(outside, 1);
    QCOMPARE(got, 7);
}

void tst_TActivePanelForm::dateDialog_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    // An empty title gives a caption without "de", while the message still has it; a given title
    // is put after "Data" in both.
    QTest::addRow("default texts, OK") << "" << true << "Data Compensação" << "Por favor, confirme a data de compensação:";
    QTest::addRow("own title, OK") << "de vencimento" << true << "Data de vencimento" << "Por favor, confirme a data de vencimento:";
    QTest::addRow("cancelled") << "de compensação" << false << "Data de compensação" << "Por favor, confirme a data de compensação:";
}

void tst_TActivePanelForm::dateDialog()
{
    QFETCH(QString, title);
    QFETCH(bool, confirm);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    // No date given: the dialog starts at today.
    QDate semData;
    QVERIFY(DriveModal([&] { TSelDataForm::GetData(semData, title); }, [&](QWidget *d) {
        QCOMPARE(Find<QDateEdit>(d, "edtData")->date(), QDate::currentDate());
        QTest::mouseClick(Find<TznButton>(d, "btCancelar"), Qt::LeftButton);
    }));
    // This date must survive a cancel, so it differs from the one typed below: OK leaves
    // 2024-03-05 in the variable, Cancel leaves 2000-01-01.
    QDate data(2000, 1, 1);
    int result = 0;
    QVERIFY(DriveModal([&] { result = TSelDataForm::GetData(data, title); }, [&](QWidget *d) {
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(Find<QLabel>(d, "lbMensagem")->text(), message);
        auto *edit = Find<QDateEdit>(d, "edtData");
        QCOMPARE(edit->date(), QDate(2000, 1, 1));
        QCOMPARE(Find<QLabel>(d, "lbData")->buddy(), edit);
        edit->setDate(QDate(2024, 3, 5));
        QTest::mouseClick(Find<TznButton>(d, confirm ? "btOK" : "btCancelar"), Qt::LeftButton);
    }));
    QCOMPARE(result, confirm ? 1 : 2);
    QCOMPARE(data, confirm ? QDate(2024, 3, 5) : QDate(2000, 1, 1));
}

void tst_TActivePanelForm::allowedDates_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QDate>("maximum");
    // The bounds are whole years counted from the given day's year: 2024 - 18 = 2006 and 2024 + 15
    // = 2039. Day and month play no part, as the two year-end rows show.
    QTest::addRow("in 2024") << QDate(2024, 5, 10) << QDate(2006, 1, 1) << QDate(2039, 12, 31);
    QTest::addRow("first of January") << QDate(2024, 1, 1) << QDate(2006, 1, 1) << QDate(2039, 12, 31);
    QTest::addRow("last of December") << QDate(2023, 12, 31) << QDate(2005, 1, 1) << QDate(2038, 12, 31);
}

void tst_TActivePanelForm::allowedDates()
{
    QFETCH(QDate, today);
    QFETCH(QDate, minimum);
    QFETCH(QDate, maximum);
    DefinirDatasPermitidas(today);
    QCOMPARE(DataMinimaPermitida, QDateTime(minimum, QTime(0, 0)));
    // The upper bound is the last millisecond of its day, so any time on 31 December still falls
    // within it.
    QCOMPARE(DataMaximaPermitida, QDateTime(maximum, QTime(23, 59, 59, 999)));
    QCOMPARE(MenorDataHora(), QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    QCOMPARE(MaiorDataHora(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
}

void tst_TActivePanelForm::monthNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::addRow("March") << QDate(2024, 3, 15) << "Março";
    QTest::addRow("January") << QDate(2024, 1, 1) << "Janeiro";
    QTest::addRow("December") << QDate(2024, 12, 31) << "Dezembro";
    // A null date gives an empty name.
    QTest::addRow("no date") << QDate() << "";
}

void tst_TActivePanelForm::monthNames()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(NomeMes(date), name);
}

QTEST_MAIN(tst_TActivePanelForm)
#include "tst_TActivePanelForm.moc"
