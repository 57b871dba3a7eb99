/*
 * Checks TznButton by what it paints and by the signals it sends, plus the colour functions its
 * styles rest on. The painting tests put a button in a shown window through host, bring it into a
 * state with real or hand-made events, then grab it and compare single pixels. The others cover
 * image list fallback, mouse and key handling, modal results, and the destruction of a button that
 * has the focus. Expected fills mostly come from LightenColor, so its own table is the base for
 * the rest.
 */
#include "ModalDriver.h"

#include "kit/ImageList.h"
#include "kit/TWqColorUtil.h"
#include "kit/TznButton.h"
#include "kit/znColors.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// Grabbing renders the widget itself, so windows lying over it do not affect the pixels.
QImage render(TznButton *button)
{
    return button->grab().toImage();
}

// Comparing two QColor values also compares their colour model, so the pixel is brought to RGB
// first.
QColor at(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y).toRgb();
}

// Sends the enter event straight to the button, so the hot state does not depend on where the real
// pointer is.
void enter(TznButton *button)
{
    const QPointF p(5, 5);
    QEnterEvent e(p, p, button->mapToGlobal(p));
    QCoreApplication::sendEvent(button, &e);
}

QPixmap solid(QSize size, const QColor &color)
{
    QPixmap pix(size);
    pix.fill(color);
    return pix;
}

} // namespace

class tst_TznButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lightenColor_data();
    void lightenColor();
    void contrastTextColor_data();
    void contrastTextColor();
    void resultColor_data();
    void resultColor();
    void stateStyles_data();
    void stateStyles();
    void focusFrameAndRoundCorners();
    void glyphFromNormalStyleWhenHot();
    void imageIndexFallsBack();
    void mouseClickAndDragOut();
    void enterAndEscape();
    void modalResultClosesDialog();
    void destroyingFocusedButton();

private:
    QWidget *host(TznButton **button);
};

// Each channel gains percent of its distance to 255, and that gain is rounded with halves going to
// the even number. For 100, 150, 200 at 30 percent the gains are 46.5, 31.5 and 16.5, rounded to
// 46, 32 and 16, which gives 146, 182, 216.
void tst_TznButton::lightenColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("expected");
    QTest::addRow("preto 50: 127,5 arredonda para 128 (par)") << QColor(0, 0, 0) << 50 << QColor(128, 128, 128);
    QTest::addRow("2 por 50: 126,5 arredonda para 126 (par)") << QColor(2, 2, 2) << 50 << QColor(128, 128, 128);
    QTest::addRow("canais diferentes") << QColor(100, 150, 200) << 30 << QColor(146, 182, 216);
    QTest::addRow("0 por cento mantém") << QColor(10, 20, 30) << 0 << QColor(10, 20, 30);
    QTest::addRow("acima de 100 conta como 100") << QColor(10, 20, 30) << 150 << QColor(255, 255, 255);
    // The numeric form has red in the lowest byte: 155 * 65536 + 117 * 256 + 36 is 10188068.
    QTest::addRow("cor numérica da plataforma") << ColorFromTColor(10188068) << 0 << QColor(36, 117, 155);
}

void tst_TznButton::lightenColor()
{
    QFETCH(QColor, color);
    QFETCH(int, percent);
    QFETCH(QColor, expected);
    QCOMPARE(LightenColor(color, percent), expected);
    // The utility object must agree with the free function on every row.
    QCOMPARE(WqColorUtil().GetLightColor(color, percent), expected);
}

void tst_TznButton::contrastTextColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("expected");
    // The limit is on the sum of the three channels: 420 still gets white text, 421 the dark grey.
    QTest::addRow("soma 420: branco") << QColor(140, 140, 140) << QColor(255, 255, 255);
    QTest::addRow("soma 421: cinza escuro") << QColor(141, 140, 140) << QColor(82, 82, 82);
    QTest::addRow("preto: branco") << QColor(0, 0, 0) << QColor(255, 255, 255);
}

void tst_TznButton::contrastTextColor()
{
    QFETCH(QColor, color);
    QFETCH(QColor, expected);
    QCOMPARE(ContrastTextColor(color), expected);
}

void tst_TznButton::resultColor_data()
{
    QTest::addColumn<int>("lightTo");
    QTest::addColumn<QColor>("expected");
    QTest::addRow("0: a própria cor") << 0 << QColor(200, 0, 0);
    QTest::addRow("negativo: a própria cor") << -20 << QColor(200, 0, 0);
    // For 200 the gain is 27.5, rounded to 28, hence 228; for a channel of 0 it is 127.5, rounded
    // to 128.
    QTest::addRow("50") << 50 << QColor(228, 128, 128);
    QTest::addRow("150 dá branco") << 150 << QColor(255, 255, 255);
}

void tst_TznButton::resultColor()
{
    QFETCH(int, lightTo);
    QFETCH(QColor, expected);
    TznCustomStyle style;
    QSignalSpy changed(&style, &TznCustomStyle::OnChange);
    style.SetColor(QColor(200, 0, 0));
    style.SetLightToColor(lightTo);
    QCOMPARE(style.ResultColor(), expected);
    // The count is taken as a baseline, so the check does not depend on how many notifications the
    // setters above sent.
    const int fired = int(changed.count());
    style.SetColor(QColor(200, 0, 0)); // the same value: no change notification
    QCOMPARE(changed.count(), fired);
}

// The caller owns the returned window, and the button is its child and goes with it. The button
// refuses the focus, so the active frame does not disturb the border pixels. A window that is not
// exposed only gives a warning, because QVERIFY returns without a value and cannot be used in a
// function that returns one.
QWidget *tst_TznButton::host(TznButton **button)
{
    auto *w = new QWidget;
    w->resize(200, 60);
    *button = new TznButton(QStringLiteral("Salvar"), w);
    (*button)->setGeometry(10, 10, 90, 28);
    (*button)->setFocusPolicy(Qt::NoFocus);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("host window not exposed");
    return w;
}

void tst_TznButton::stateStyles_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("border");

    // Read at run time, because the highlight colour belongs to the desktop's palette and differs
    // between machines.
    const QColor highlight = kit::clHighlight();
    QTest::addRow("normal") << "normal" << QColor(225, 225, 225) << kit::clBtnShadow();
    QTest::addRow("hot (mouse em cima)") << "hot" << LightenColor(highlight, 85) << highlight;
    QTest::addRow("pressionado") << "pressed" << LightenColor(highlight, 60) << highlight;
    QTest::addRow("abaixado (Down)") << "down" << LightenColor(highlight, 65) << highlight;
    // When both states apply, hot wins over down: the expected lightening is 85, not 65.
    QTest::addRow("abaixado com o mouse em cima usa o hot") << "downHot" << LightenColor(highlight, 85) << highlight;
    QTest::addRow("desabilitado") << "disabled" << QColor(225, 225, 225) << kit::clBtnShadow();
    QTest::addRow("LightToColor 150 dá branco") << "white" << QColor(255, 255, 255) << kit::clBtnShadow();
}

void tst_TznButton::stateStyles()
{
    QFETCH(QString, state);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);

    TznButton *b = nullptr;
    std::unique_ptr<QWidget> w(host(&b));
    if (state == "hot") {
        enter(b);
        QVERIFY(b->IsHot());
    } else if (state == "pressed") {
        // The press is left open on purpose, since the pressed style is only painted while the
        // button is held.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 14));
        QVERIFY(b->IsPressed());
    } else if (state == "down") {
        b->SetDown(true);
    } else if (state == "downHot") {
        b->SetDown(true);
        enter(b);
    } else if (state == "disabled") {
        b->setEnabled(false);
    } else if (state == "white") {
        b->Style()->SetLightToColor(150);
    }

    const QImage img = render(b);
    // Sampled near two opposite corners, inside the border and away from the centred caption.
    QCOMPARE(at(img, 4, 4), fill);
    QCOMPARE(at(img, b->width() - 5, b->height() - 5), fill);
    QCOMPARE(at(img, 0, 0), border);
    QCOMPARE(at(img, b->width() - 1, b->height() / 2), border);
    // Inside the one-pixel border the fill starts at once (thin borders).
    QCOMPARE(at(img, 1, b->height() / 2), fill);
    // Ends the press before the window and its button are destroyed.
    if (state == "pressed")
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 14));
}

void tst_TznButton::focusFrameAndRoundCorners()
{
    TznButton *b = nullptr;
    std::unique_ptr<QWidget> w(host(&b));

    // The default button, with the focus elsewhere, draws the two-pixel default frame.
    auto *edit = new QLineEdit(w.get());
    edit->setGeometry(110, 10, 80, 24);
    edit->show();
    // The button is active here only through its default action, not through the focus.
    edit->setFocus();
    b->SetDefaultAction(daDefault);
    QVERIFY(b->IsActive());
    QImage img = render(b);
    QCOMPARE(at(img, 0, 0), kit::clHighlight());
    QCOMPARE(at(img, 1, 1), kit::clHighlight());
    // The frame covers pixels 0 and 1, so the normal fill starts at pixel 2.
    QCOMPARE(at(img, 2, 2), QColor(225, 225, 225));

    // The default action is removed first, so that the two-pixel frame is gone before the corners
    // are examined.
    b->SetDefaultAction(daNone);
    QVERIFY(!b->IsActive());
    b->SetRoundCorners(true);
    b->SetRoundValue(10);
    img = render(b);
    const QColor parentBackground = w->palette().color(QPalette::Window);
    // With rounded corners the outermost pixel lies outside the shape and must show the parent's
    // background.
    QCOMPARE(at(img, 0, 0), parentBackground);
    QCOMPARE(at(img, 5, b->height() / 2), QColor(225, 225, 225));
}

void tst_TznButton::glyphFromNormalStyleWhenHot()
{
    TznButton *b = nullptr;
    std::unique_ptr<QWidget> w(host(&b));
    // Without a caption, the pixel sampled to the right of the glyph can only be fill.
    b->setText(QString());
    b->SetAlignment(baLeft);
    // The glyph is set on the normal style alone; the hot style has none and must borrow it while
    // keeping its own fill.
    b->Style()->SetGlyph(solid(QSize(8, 8), Qt::red));
    enter(b);
    const QImage img = render(b);
    // Left alignment: inner left (3) + Margin (2); vertically centred.
    QCOMPARE(at(img, 3 + 2 + 1, b->height() / 2), QColor(255, 0, 0));
    // The glyph covers x from 5 to 12, so x = 6 above is red and x = 15 here is the hot fill.
    QCOMPARE(at(img, 3 + 2 + 8 + 2, b->height() / 2), LightenColor(kit::clHighlight(), 85));
}

void tst_TznButton::imageIndexFallsBack()
{
    // Declared before the button, so the list outlives the style that points to it.
    kit::ImageList small(QSize(16, 16));
    small.Add(solid(QSize(16, 16), Qt::blue));
    small.Add(solid(QSize(16, 16), Qt::green));
    TznButton b;
    // The index is set before there is a list. It reads as -1 once the list has only the indexes 0
    // and 1, instead of pointing past the end.
    b.Style()->SetImageIndex(5);
    b.Style()->SetImages(&small);
    QCOMPARE(b.Style()->ImageIndex(), -1);
    b.Style()->SetImageIndex(1);
    QCOMPARE(b.Style()->ImageIndex(), 1);
    QCOMPARE(b.Style()->GlyphPicture().toImage().pixelColor(3, 3), QColor(Qt::green));
    small.Clear();
    // Index 1 was valid until the list was emptied, so the range has to be checked at the time of
    // reading and not only when the index is set.
    QCOMPARE(b.Style()->ImageIndex(), -1);
    b.Style()->SetImages(nullptr);
    QVERIFY(b.Style()->GlyphPicture().isNull());
}

void tst_TznButton::mouseClickAndDragOut()
{
    TznButton *b = nullptr;
    std::unique_ptr<QWidget> w(host(&b));
    QSignalSpy clicked(b, &QAbstractButton::clicked);

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(clicked.count(), 1);
    // The pointer is still over the button after the release, so it stays hot.
    QVERIFY(b->IsHot());

    // Pressing, dragging out and releasing outside does not click.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10));
    // A move is built by hand because it has to carry the held left button; the event's own button
    // is none, as for every mouse move.
    QMouseEvent move(QEvent::MouseMove, QPointF(-20, 10), b->mapToGlobal(QPointF(-20, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &move);
    QVERIFY(!b->IsPressed());
    // While the button is held, leaving it ends the pressed look but not the hot one; the release
    // outside clears that too.
    QVERIFY(b->IsHot());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-20, 10));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!b->IsHot());

    // The right button neither presses nor clicks.
    QTest::mouseClick(b, Qt::RightButton, {}, QPoint(20, 10));
    QCOMPARE(clicked.count(), 1);
}

void tst_TznButton::enterAndEscape()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(&form);
    auto *ok = new TznButton(QStringLiteral("OK"), &form);
    auto *other = new TznButton(QStringLiteral("&Outro"), &form);
    auto *cancel = new TznButton(QStringLiteral("Cancelar"), &form);
    layout->addWidget(edit);
    layout->addWidget(ok);
    layout->addWidget(other);
    layout->addWidget(cancel);
    ok->SetDefaultAction(daDefault);
    cancel->SetDefaultAction(daCancel);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Keyboard focus needs an active window, and the checks on IsActive below depend on it.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();

    QSignalSpy okClicked(ok, &QAbstractButton::clicked);
    QSignalSpy otherClicked(other, &QAbstractButton::clicked);
    QSignalSpy cancelClicked(cancel, &QAbstractButton::clicked);
    // Starts as true, so the check also fails if the handler never runs.
    bool editHadFocusDuringClick = true;
    connect(ok, &QAbstractButton::clicked, this, [&] { editHadFocusDuringClick = edit->hasFocus(); });

    // The edit does not use Enter up, so the key reaches the form's default button. The click
    // handler must already find the edit without the focus.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(okClicked.count(), 1);
    QVERIFY2(!editHadFocusDuringClick, "the edit control loses the focus before the click");
    // Enter with Ctrl held is not a default key, so the count stays at 1.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(okClicked.count(), 1);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(cancelClicked.count(), 1);

    // With the focus on another kit button, Enter presses that one.
    other->setFocus();
    QVERIFY(other->IsActive());
    // Only one button looks like the default at a time: the focused kit button takes that role
    // from ok.
    QVERIFY(!ok->IsActive());
    QTest::keyClick(other, Qt::Key_Return);
    QCOMPARE(otherClicked.count(), 1);
    QCOMPARE(okClicked.count(), 1);
    // Space: pressed on key down, clicks on key up.
    QTest::keyPress(other, Qt::Key_Space);
    QVERIFY(other->IsPressed());
    QTest::keyRelease(other, Qt::Key_Space);
    QCOMPARE(otherClicked.count(), 2);

    // A disabled default button does not answer Enter.
    edit->setFocus();
    ok->setEnabled(false);
    // The key is sent to the edit again, with ok still marked as default; being disabled alone
    // must stop the click.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(okClicked.count(), 1);
}

void tst_TznButton::modalResultClosesDialog()
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *yes = new TznButton(QStringLiteral("&Sim"), &dialog);
    auto *refuse = new TznButton(QStringLiteral("Validar"), &dialog);
    layout->addWidget(yes);
    layout->addWidget(refuse);
    // The modal result becomes the return value of exec, while 0 means that the dialog stays open.
    yes->SetModalResult(6);
    refuse->SetModalResult(1);
    // A click handler can keep the dialog open by setting its result back to 0.
    connect(refuse, &QAbstractButton::clicked, &dialog, [&] { dialog.setResult(0); });

    // Starts at a value that neither button gives, so the final check proves that exec returned
    // with the result of yes.
    int result = -1;
    // exec blocks until the dialog closes, so the clicks are made from the second function, which
    // runs while the dialog is open.
    QVERIFY(kittest::DriveModal([&] { result = dialog.exec(); },
                                [&](QWidget *) {
                                    QTest::mouseClick(refuse, Qt::LeftButton);
                                    // Lets any pending close take effect before the dialog is
                                    // checked for being still visible.
                                    QCoreApplication::processEvents();
                                    QVERIFY(dialog.isVisible());
                                    QTest::mouseClick(yes, Qt::LeftButton);
                                }));
    QCOMPARE(result, 6);
}

// The focus moves while a focused button is being destroyed; the button must no longer
// hear about it (the sanitizer build reports a call into the half-destroyed object).
void tst_TznButton::destroyingFocusedButton()
{
    // Held by a unique_ptr because the test destroys the window itself, before the function ends.
    auto form = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(form.get());
    auto *edit = new QLineEdit(form.get());
    auto *first = new TznButton(QStringLiteral("Primeiro"), form.get());
    auto *second = new TznButton(QStringLiteral("Segundo"), form.get());
    layout->addWidget(edit);
    layout->addWidget(first);
    layout->addWidget(second);
    second->SetDefaultAction(daDefault);
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // Deleting the focused button makes Qt move the focus, the very moment under test. The button
    // also leaves its parent and layout, so the window does not delete it again.
    delete first;
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // With the focus in the edit, the default button must be active again, which shows that the
    // remaining button still follows focus changes.
    QVERIFY(second->IsActive());

    // The window goes with its focused button inside.
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    form.reset();
    // No widget may keep the focus once the window that held it is gone.
    QVERIFY(!QApplication::focusWidget());
}

QTEST_MAIN(tst_TznButton)
#include "tst_TznButton.moc"
