/*
 * Checks the status window that TStatusForm manages through static calls. ShowStatus and
 * SetCaption both create the single instance when there is none, but only ShowStatus makes it
 * visible. HideStatus drops the instance, so the next call starts with a new window.
 */
#include "kit/TStatusForm.h"

#include <QLabel>
#include <QTest>

class tst_TStatusForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showKeepsCaptionWhenBlank();
    void hideWithoutWindow();
};

void tst_TStatusForm::showKeepsCaptionWhenBlank()
{
    TStatusForm::ShowStatus("Gerando o relatório...", "Relatórios");
    TStatusForm *form = TStatusForm::Instance();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->size(), QSize(591, 85));
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form->findChild<QLabel *>("lblCaption")->text(), QStringLiteral("Relatórios"));

    // A caption of spaces counts as blank: the message changes, the caption stays, and the same
    // window is reused.
    TStatusForm::ShowStatus("Quase pronto...", "   ");
    QCOMPARE(TStatusForm::Instance(), form);
    QCOMPARE(form->Caption(), QStringLiteral("Relatórios"));
    QCOMPARE(form->Message(), QStringLiteral("Quase pronto..."));

    TStatusForm::SetCaption("Outro título");
    QCOMPARE(form->Caption(), QStringLiteral("Outro título"));
    TStatusForm::HideStatus();
    QVERIFY(!TStatusForm::Instance());

    // SetCaption alone makes the window (not shown yet).
    TStatusForm::SetCaption("Só o título");
    QVERIFY(TStatusForm::Instance());
    QVERIFY(!TStatusForm::Instance()->isVisible());
    TStatusForm::HideStatus();
}

void tst_TStatusForm::hideWithoutWindow()
{
    // The test before must have dropped its window, since the instance is shared by the whole
    // process. Hiding with no window must do nothing and must not create one.
    QVERIFY(!TStatusForm::Instance());
    TStatusForm::HideStatus();
    QVERIFY(!TStatusForm::Instance());
}

QTEST_MAIN(tst_TStatusForm)
#include "tst_TStatusForm.moc"
