/*
 * Draws a push button by hand and gives it dialog behaviour: a modal result, a default or cancel
 * role, and Enter and Esc handling. Mouse and key events set the flags m_hot, m_pressed, m_held
 * and m_down, and paintEvent picks one of four style objects from them. Each button also filters
 * the key events of its window and follows focus changes, so that the buttons agree on which one
 * Enter presses. A click first stores the modal result, then runs the window's handlers, and
 * closes the dialog last. CriarBotoesDeLinha builds a ready pair of small buttons.
 */
#include "kit/TznButton.h"

#include "kit/znColors.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Used for measuring, since the mnemonic mark is not drawn: "&Sim & Não" is measured as "Sim &
// Não".
QString withoutFirstAmpersand(const QString &text)
{
    QString s = text;
    const int i = int(s.indexOf(QLatin1Char('&')));
    if (i >= 0)
        s.remove(i, 1);
    return s;
}

bool isEnterKey(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The keypad modifier is not among those tested, so Enter on the numeric keypad counts as plain.
bool plainKey(const QKeyEvent *e)
{
    return !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

// A picture recoloured in one colour, keeping its shape (alpha).
QPixmap silhouette(const QPixmap &pix, const QColor &color)
{
    QImage shape = pix.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(shape.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(color);
    QPainter p(&out);
    // Keeps the filled colour in proportion to the picture's alpha: clear pixels become clear,
    // soft edges stay soft.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, shape);
    p.end();
    return QPixmap::fromImage(out);
}

QColor themeBase(TznThemeColor theme)
{
    switch (theme) {
    case tcBlue: return QColor(51, 122, 183);
    case tcGreen: return QColor(76, 160, 76);
    case tcRed: return QColor(200, 60, 50);
    case tcCream: return QColor(230, 205, 150);
    case tcNormal: break;
    }
    return QColor(190, 190, 190);
}

} // namespace

TznButton::TznButton(QWidget *parent)
    : QAbstractButton(parent)
{
    init();
}

TznButton::TznButton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent)
{
    init();
    setText(caption);
}

// The parent owns the button. The role is set after the button has its parent, because
// SetDefaultAction looks at the focus of the surrounding window.
TznButton *TznButton::DialogButton(QWidget *parent, const QString &objectName, const QString &caption,
                                   int modalResult, TznButtonDefaultAction action, int minWidth)
{
    auto *button = new TznButton(caption, parent);
    button->setObjectName(objectName);
    button->SetModalResult(modalResult);
    button->SetDefaultAction(action);
    button->setMinimumSize(minWidth, 28);
    return button;
}

TznButton::~TznButton()
{
    // QWidget's destructor moves the focus on and the application announces it; by then
    // this object is no longer a TznButton.
    disconnect(m_focusConnection);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void TznButton::init()
{
    resize(90, 28);
    setFocusPolicy(Qt::StrongFocus);
    m_defaultBorderColor = kit::clHighlight();
    setFont(TznCustomStyle::DefaultFont());

    // The four styles are children of the button and are freed with it.
    m_style = new TznMainButtonStyle(this);
    m_hotStyle = new TznButtonStyle(this);
    m_pressedStyle = new TznButtonStyle(this);
    m_downStyle = new TznButtonStyle(this);

    m_style->SetLightToColor(0);
    m_style->SetThemeColor(tcNormal);

    m_downStyle->SetBorderColor(kit::clHighlight());
    m_downStyle->SetColor(kit::clHighlight());
    m_downStyle->SetLightToColor(65);

    m_hotStyle->SetBorderColor(kit::clHighlight());
    m_hotStyle->SetColor(kit::clHighlight());
    m_hotStyle->SetLightToColor(85);
    // Copied from the normal style, so that style must be set up before this one; the pressed
    // style below copies the hot colour in the same way.
    m_hotStyle->SetFontColor(m_style->FontColor());
    m_hotStyle->SetThinBorder(true);
    m_hotStyle->SetThemeColor(tcBlue);

    m_pressedStyle->SetBorderColor(kit::clHighlight());
    m_pressedStyle->SetColor(m_hotStyle->Color());
    m_pressedStyle->SetLightToColor(60);
    m_pressedStyle->SetFontColor(kit::clBtnText());
    m_pressedStyle->SetThemeColor(tcBlue);

    for (TznCustomButtonStyle *s : {static_cast<TznCustomButtonStyle *>(m_style), static_cast<TznCustomButtonStyle *>(m_hotStyle),
                                    static_cast<TznCustomButtonStyle *>(m_pressedStyle), static_cast<TznCustomButtonStyle *>(m_downStyle)}) {
        s->SetFont(font());
        s->ResetAssignedValues();
    }

    // Connected after the presets above, which therefore cause no repaint or font change while the
    // button is half built.
    connect(m_style, &TznCustomStyle::OnChange, this, &TznButton::StyleChanged);
    connect(m_hotStyle, &TznCustomStyle::OnChange, this, &TznButton::StyleChanged);
    connect(m_downStyle, &TznCustomStyle::OnChange, this, &TznButton::StyleChanged);
    connect(m_style, &TznCustomStyle::FontChanged, this, &TznButton::StyleFontChanged);

    // Connected first, so the window's result is set before any other click handler runs.
    connect(this, &QAbstractButton::clicked, this, &TznButton::onClicked);
    connectCloseLast();
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget *, QWidget *now) { onFocusChanged(now); });
}

QSize TznButton::sizeHint() const
{
    // For example, a caption 100 pixels wide with a caption margin of 4 needs 100 + 2 * (3 + 4) +
    // 8 = 122 pixels, plus the picture and its margin if there is one. The result is at least 90
    // wide.
    const QFontMetrics fm(m_style->Font());
    int w = fm.horizontalAdvance(withoutFirstAmpersand(text())) + 2 * (3 + m_captionMargin) + 8;
    const QPixmap glyph = m_style->GlyphPicture();
    if (!glyph.isNull())
        w += glyph.width() + m_margin;
    return QSize(qMax(90, w), 28);
}

// ---- properties -------------------------------------------------------------------

void TznButton::SetAlignment(TznButtonAlignment value) { m_alignment = value; update(); }
void TznButton::SetMargin(int value) { m_margin = value; update(); }
void TznButton::SetCaptionMargin(int value) { m_captionMargin = value; update(); }
void TznButton::SetCaptionVisible(bool value) { m_captionVisible = value; update(); }
void TznButton::SetDefaultBorderColor(const QColor &value) { m_defaultBorderColor = value; update(); }
void TznButton::SetDown(bool value) { m_down = value; update(); }
void TznButton::SetRoundCorners(bool value) { m_roundCorners = value; update(); }
void TznButton::SetRoundValue(int value) { m_roundValue = value; update(); }
void TznButton::SetTemplate(TznButtonTemplate value) { m_template = value; update(); }

void TznButton::SetDefaultAction(TznButtonDefaultAction value)
{
    m_defaultAction = value;
    // The window announces its focus again, so the buttons settle which one is active.
    QWidget *focus = window()->focusWidget();
    // In a window that is not on screen yet, no visible control has the focus, so the role alone
    // decides and a default button starts active.
    if (focus && focus->isVisible())
        onFocusChanged(focus);
    else
        m_active = (value == daDefault);
    update();
}

// ---- active button, Enter and Esc ----------------------------------------------------

void TznButton::onFocusChanged(QWidget *now)
{
    // When the focus leaves the application or goes to another window, the active button stays as
    // it was.
    if (!now || now->window() != window())
        return;
    // A focused TznButton takes over from the default one: with the focus on Cancelar, OK is
    // inactive and Enter presses Cancelar. Once the focus moves to an edit field, OK is active
    // again.
    const bool active = now == this || (!qobject_cast<TznButton *>(now) && m_defaultAction == daDefault);
    if (active != m_active) {
        m_active = active;
        update();
    }
}

void TznButton::watchWindow()
{
    QWidget *w = window();
    // A top-level button has no window of its own to watch, and a window already watched needs no
    // second filter.
    if (w == m_watchedWindow || w == this)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = w;
    // The window gets the keys its focused control ignored, and the filter sees them there. The
    // old window's filter is removed first, so a moved button no longer answers keys of the window
    // it left.
    w->installEventFilter(this);
}

bool TznButton::canTakeFocus() const
{
    return isVisible() && isEnabled();
}

void TznButton::pressFromKeyboard()
{
    // The control being edited loses the focus first, so that it commits its text.
    QPointer<QWidget> editing = QApplication::focusWidget();
    if (editing && editing != this && editing->window() == window())
        editing->clearFocus();
    else
        editing = nullptr;
    // A handler may close the window or destroy the edited control, which is why that control is
    // held in a QPointer.
    click();
    // The focus goes back just when the click left it nowhere; a handler that moved it to a field
    // with an error keeps its choice.
    if (editing && editing->isVisible() && !QApplication::focusWidget())
        editing->setFocus(Qt::OtherFocusReason);
}

bool TznButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (plainKey(key) && canTakeFocus()) {
            // Enter needs the default button to be active as well, while Esc below works wherever
            // the focus is.
            if (isEnterKey(key) && m_defaultAction == daDefault && m_active) {
                pressFromKeyboard();
                // Stops the key here, so QDialog does not act on the same Enter or Esc a second
                // time.
                return true;
            }
            if (key->key() == Qt::Key_Escape && m_defaultAction == daCancel) {
                pressFromKeyboard();
                return true;
            }
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void TznButton::onClicked()
{
    // 0 marks an ordinary button that leaves its window's result alone.
    if (m_modalResult == 0)
        return;
    auto *dialog = qobject_cast<QDialog *>(window());
    if (!dialog)
        return;
    // Stores the result without closing. A click handler that runs later can set it back to 0 to
    // keep the dialog open.
    dialog->setResult(m_modalResult);
}

void TznButton::closeWindow()
{
    if (m_modalResult == 0)
        return;
    auto *dialog = qobject_cast<QDialog *>(window());
    // Uses the result as the handlers left it. If OK stored 1 and a handler reset it to 0 after a
    // failed check, the dialog stays; a dialog a handler has already hidden is not finished twice.
    if (dialog && dialog->isVisible() && dialog->result() != 0)
        dialog->done(dialog->result());
}

void TznButton::connectCloseLast()
{
    // After every click handler the window connected so far, so that a handler's check
    // (and the message it shows) comes before the close and can keep the window open.
    disconnect(this, &QAbstractButton::clicked, this, &TznButton::closeWindow);
    // Qt calls slots in the order of connection, so disconnecting and connecting again moves
    // closeWindow to the end and still leaves a single connection.
    connect(this, &QAbstractButton::clicked, this, &TznButton::closeWindow);
}

// ---- keyboard and mouse -----------------------------------------------------------

void TznButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnterKey(event) && plainKey(event)) {
        // canTakeFocus repeats the visible and enabled test of the window filter, so both ways of
        // pressing by Enter follow the same condition.
        if (m_active && canTakeFocus()) {
            pressFromKeyboard();
            event->accept();
            return;
        }
        // An ignored Enter travels up to the window, where the filter of the active default button
        // can pick it up.
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The window's cancel button answers it.
        event->ignore();
        return;
    }
    // Sets the look alone; the base class makes the click when Space is released. Auto-repeat is
    // skipped so a held key does not flicker.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_pressed = true;
        update();
    }
    QAbstractButton::keyPressEvent(event);
}

void TznButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_pressed = false;
        update();
    }
    QAbstractButton::keyReleaseEvent(event);
}

void TznButton::enterEvent(QEnterEvent *event)
{
    // While some widget holds the mouse, for example during a drag, passing over this button does
    // not light it.
    if (isEnabled() && !m_hot && !QWidget::mouseGrabber()) {
        m_hot = true;
        m_inside = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void TznButton::leaveEvent(QEvent *event)
{
    m_hot = false;
    m_inside = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TznButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        m_held = true;
        // paintEvent tests m_hot before m_pressed, so the hot flag must go or the pressed look
        // would not appear.
        m_hot = false;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void TznButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_held) {
        // Dragging off a held button swaps the pressed look for the hot one, and dragging back
        // restores it, which shows whether a release would count.
        const bool inside = pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
        m_pressed = inside;
        m_hot = !inside;
        update();
    } else if (!rect().contains(pos) && (m_hot || m_inside)) {
        m_hot = false;
        m_inside = false;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void TznButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The flags are settled before the base class handles the release and sends clicked, so a
    // handler that opens a dialog does not leave the button drawn as pressed.
    if (event->button() == Qt::LeftButton && m_held) {
        m_pressed = false;
        m_held = false;
        if (rect().contains(event->position().toPoint())) {
            m_hot = true;
        } else {
            m_hot = false;
            m_inside = false;
        }
        update();
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void TznButton::focusInEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void TznButton::focusOutEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

void TznButton::showEvent(QShowEvent *event)
{
    // Handlers connected between construction and showing are now ahead of the close. Those
    // connected after the last show run behind it.
    connectCloseLast();
    watchWindow();
    QAbstractButton::showEvent(event);
}

void TznButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // A button disabled in the middle of a press may miss the release or leave that would
            // clear these flags, and would come back looking pressed or hot.
            m_hot = m_pressed = m_held = m_inside = false;
        }
        update();
    }
    QAbstractButton::changeEvent(event);
}

bool TznButton::event(QEvent *event)
{
    // A hidden button that changes parent is left to its next showEvent.
    if (event->type() == QEvent::ParentChange && isVisible())
        watchWindow();
    return QAbstractButton::event(event);
}

// ---- drawing ------------------------------------------------------------------------

void TznButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The order is the priority: hot covers pressed, and pressed covers down. The mouse handlers
    // rely on it when they set these flags.
    if (m_hot)
        PaintHot(p);
    else if (m_pressed)
        PaintPressed(p);
    else if (m_down)
        PaintDown(p);
    else
        PaintNormal(p);
}

// The last argument is the style asked for a picture when the first has none.
void TznButton::PaintDown(QPainter &p) { DrawButton(p, m_downStyle, m_hotStyle); }
void TznButton::PaintHot(QPainter &p) { DrawButton(p, m_hotStyle, m_style); }
void TznButton::PaintNormal(QPainter &p) { DrawButton(p, m_style, nullptr); }
void TznButton::PaintPressed(QPainter &p) { DrawButton(p, m_pressedStyle, m_hotStyle); }
void TznButton::StyleChanged() { update(); }
// Passes the normal style's font to the widget, so code that asks the button for its font gets the
// one its caption is measured with in sizeHint.
void TznButton::StyleFontChanged() { setFont(m_style->Font()); update(); }

void TznButton::DrawButton(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle)
{
    const QWidget *bg = parentWidget() ? parentWidget() : this;
    // Rounded shapes do not reach the corners, so the parent's background is laid down first; a
    // button without a parent uses its own.
    p.fillRect(rect(), bg->palette().color(bg->backgroundRole()));
    p.setPen(QPen(aStyle->BorderColor(), 1, Qt::SolidLine));
    p.setFont(aStyle->Font());

    // A disabled button takes the framed path even when it has a template, so its greyed look does
    // not depend on a theme colour.
    if (m_template == btNormal || !isEnabled()) {
        if (m_template != btNormal) {
            m_roundCorners = true;
            m_roundValue = 3;
        }
        // DrawFrame takes its fill from the painter's brush, so this must come before it.
        p.setBrush(aStyle->ResultColor());
        DrawFrame(p, aStyle);
        DrawBackground(p, aStyle);
    } else if (m_active && !m_hot && !m_pressed) {
        // The active button at rest borrows the hot theme colour, made 20 lighter, to stand out
        // from its neighbours before the mouse touches it.
        DrawTemplate(p, m_hotStyle->ThemeColor(), 20);
    } else {
        DrawTemplate(p, aStyle->ThemeColor(), 0);
    }

    if (isEnabled())
        DrawGlyph(p, aStyle, aSecondStyle);
    else
        DrawDisabledGlyph(p);
    if (m_captionVisible)
        DrawCaption(p, aStyle, aSecondStyle);
}

void TznButton::DrawFrame(QPainter &p, TznCustomButtonStyle *aStyle)
{
    const bool focusFrame = hasFocus() || m_active;
    // The rounded outline also fills the body with the current brush, so this path needs no
    // fillRect.
    if (m_roundCorners && aStyle->DrawBorder()) {
        DrawRoundFrame(p, aStyle);
        if (focusFrame)
            DrawDefaultFrame(p);
        return;
    }
    p.fillRect(rect(), p.brush());
    if (aStyle->DrawBorder()) {
        if (aStyle->Flat())
            DrawFlatBorder(p, aStyle);
        else
            Draw3DBorder(p, aStyle);
    }
    // Drawn after the normal border, which it covers.
    if (focusFrame)
        DrawDefaultFrame(p);
}

void TznButton::DrawFlatBorder(QPainter &p, TznCustomButtonStyle *aStyle)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(isEnabled() ? aStyle->BorderColor() : kit::clBtnShadow());
    // A one-pixel outline reaches one pixel beyond the rectangle's size, hence the -1: a 90 x 28
    // button gets its lines at columns 0 and 89 and rows 0 and 27.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!aStyle->ThinBorder() && isEnabled()) {
        const int l = 1, t = 1, r = width() - 2, b = height() - 2;
        // The inner line uses 60 at the left and top and 30 at the right and bottom. A press
        // exchanges the two values, which makes the button look sunken.
        p.setPen(LightenColor(aStyle->BorderColor(), m_pressed ? 30 : 60));
        p.drawLine(l, b, l, t);
        p.drawLine(l, t, r, t);
        p.setPen(LightenColor(aStyle->BorderColor(), m_pressed ? 60 : 30));
        p.drawLine(r, t, r, b);
        p.drawLine(r, b, l, b);
    }
    p.restore();
}

void TznButton::DrawRoundFrame(QPainter &p, TznCustomButtonStyle *aStyle)
{
    p.save();
    // m_roundValue is treated as a diameter: 3 gives a radius of 1.5.
    const qreal radius = m_roundValue / 2.0;
    p.setPen(isEnabled() ? aStyle->BorderColor() : kit::clBtnShadow());
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), radius, radius);
    if (!aStyle->ThinBorder() && isEnabled()) {
        p.setPen(LightenColor(aStyle->BorderColor(), m_pressed ? 30 : 60));
        p.drawRoundedRect(rect().adjusted(1, 1, -2, -2), radius, radius);
    }
    p.restore();
}

void TznButton::Draw3DBorder(QPainter &p, TznCustomButtonStyle *)
{
    p.save();
    const int r = width() - 1, b = height() - 1;
    // Light falls on the left and top edges at rest and on the right and bottom edges when
    // pressed.
    p.setPen(m_pressed ? kit::clBtnShadow() : kit::clBtnHighlight());
    p.drawLine(0, b, 0, 0);
    p.drawLine(0, 0, r, 0);
    p.setPen(m_pressed ? kit::clBtnHighlight() : kit::clBtnShadow());
    p.drawLine(r, 0, r, b);
    p.drawLine(r, b, 0, b);
    p.restore();
}

void TznButton::DrawDefaultFrame(QPainter &p)
{
    p.save();
    // The body is already painted; a brush here would fill over it.
    p.setBrush(Qt::NoBrush);
    p.setPen(m_defaultBorderColor);
    const bool thin = m_style->ThinBorder();
    if (m_roundCorners) {
        const qreal radius = m_roundValue / 2.0;
        p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), radius, radius);
        // With a thin border both lines share one colour, otherwise the inner one is lighter.
        p.setPen(thin ? m_defaultBorderColor : LightenColor(m_defaultBorderColor, 40));
        p.drawRoundedRect(rect().adjusted(1, 1, -2, -2), radius, radius);
    } else {
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const int l = 1, t = 1, r = width() - 2, b = height() - 2;
        p.setPen(thin ? m_defaultBorderColor : LightenColor(m_defaultBorderColor, 60));
        p.drawLine(l, b, l, t);
        p.drawLine(l, t, r, t);
        p.setPen(thin ? m_defaultBorderColor : LightenColor(m_defaultBorderColor, 30));
        p.drawLine(r, t, r, b);
        p.drawLine(r, b, l, b);
    }
    p.restore();
}

void TznButton::DrawFocus(QPainter &p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    if (m_roundCorners) {
        p.setPen(m_style->Color());
        p.drawRoundedRect(rect().adjusted(3, 3, -4, -4), m_roundValue / 2.0, m_roundValue / 2.0);
    } else {
        p.setPen(QPen(kit::clWindowText(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
    p.restore();
}

void TznButton::DrawBackground(QPainter &p, TznCustomButtonStyle *aStyle)
{
    QPixmap background = aStyle->Background();
    // A state without its own background shows the normal style's. The picture is drawn unscaled
    // from the top left corner.
    if (background.isNull())
        background = m_style->Background();
    if (!background.isNull())
        p.drawPixmap(0, 0, background);
}

void TznButton::DrawTemplate(QPainter &p, TznThemeColor aThemeColor, int aLuma)
{
    // The skin templates: a rounded, softly shaded body in the theme's colour.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = themeBase(aThemeColor);
    QLinearGradient gradient(0, 0, 0, height());
    // The top is lightened by 45 more than the bottom. With the active button's aLuma of 20 the
    // values are 65 and 20.
    gradient.setColorAt(0, LightenColor(base, 45 + aLuma));
    gradient.setColorAt(1, LightenColor(base, aLuma));
    p.setBrush(gradient);
    p.setPen(base.darker(115));
    // The half-pixel inset puts the antialiased outline on pixel centres, so it stays one sharp
    // line instead of two faint ones.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.restore();
}

// Searches the state's style, then the second one, and ends at the normal style. DrawGlyph and
// DrawCaption both ask here, so the caption leaves room for the very picture that is drawn.
TznCustomButtonStyle *TznButton::glyphSource(TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle) const
{
    if (aStyle->HasGlyphSource())
        return aStyle;
    if (aSecondStyle && aSecondStyle->HasGlyphSource())
        return aSecondStyle;
    return m_style;
}

QPoint TznButton::glyphPosition(QSize glyph) const
{
    const int w = glyph.width(), h = glyph.height();
    const int innerLeft = 3, innerTop = 3, innerRight = width() - 3, innerBottom = height() - 3;
    int left = (width() - w) / 2;
    int top = (height() - h) / 2;
    switch (m_alignment) {
    case baCenter:
        if (m_captionVisible && !text().isEmpty()) {
            const int tw = QFontMetrics(m_style->Font()).horizontalAdvance(withoutFirstAmpersand(text()));
            // Picture and caption are centred as one group. With width 100, picture 16, text 40
            // and margin 4 the picture starts at (100 - 16 - 40) / 2 - 4 = 18.
            left = (width() - w - tw) / 2 - m_captionMargin;
        }
        break;
    case baLeft:
        left = innerLeft + m_margin;
        break;
    case baRight:
        left = innerRight - w - m_margin;
        break;
    case baTop:
        left = (innerRight - w) / 2;
        top = innerTop + m_margin;
        break;
    case baBottom:
        left = (innerRight - w) / 2;
        top = innerBottom - h - m_margin;
        break;
    }
    return QPoint(left, top);
}

void TznButton::DrawGlyph(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle)
{
    const TznCustomButtonStyle *source = glyphSource(aStyle, aSecondStyle);
    QPixmap glyph = source->GlyphPicture();
    if (glyph.isNull())
        return;
    if (source->TransparentBmp() && !glyph.hasAlphaChannel()) {
        const QImage img = glyph.toImage();
        // The bottom left pixel names the colour that becomes transparent. Pictures with their own
        // alpha skip this and keep it.
        glyph.setMask(glyph.createMaskFromColor(img.pixelColor(0, img.height() - 1)));
    }
    QPoint pos = glyphPosition(glyph.size());
    // Moves with the caption by one pixel while pressed, unless the pressed style is flat.
    if (m_pressed && !m_pressedStyle->Flat())
        pos += QPoint(1, 1);
    p.drawPixmap(pos, glyph);
}

void TznButton::DrawDisabledGlyph(QPainter &p)
{
    // Neither a template nor a background picture gets the engraved copy.
    if (m_template != btNormal || !m_style->Background().isNull())
        return;
    const QPixmap glyph = m_style->GlyphPicture();
    if (glyph.isNull())
        return;
    const QPoint pos = glyphPosition(glyph.size());
    // The light copy goes down first and the dark one over it, one pixel up and left, which gives
    // an engraved look.
    p.drawPixmap(pos, silhouette(glyph, kit::clBtnHighlight()));
    p.drawPixmap(pos - QPoint(1, 1), silhouette(glyph, kit::clBtnShadow()));
}

void TznButton::DrawCaption(QPainter &p, TznCustomButtonStyle *aStyle, TznCustomButtonStyle *aSecondStyle)
{
    p.save();
    p.setFont(aStyle->Font());
    const QFontMetrics fm(aStyle->Font());
    // A blank stands in for an empty caption, so the measurements below still have a text to work
    // on.
    const QString caption = text().isEmpty() ? QStringLiteral(" ") : text();
    const int th = fm.height();
    const int tw = fm.horizontalAdvance(withoutFirstAmpersand(caption));
    const QPixmap glyph = glyphSource(aStyle, aSecondStyle)->GlyphPicture();
    const bool hasGlyph = !glyph.isNull();
    const int w = hasGlyph ? glyph.width() : 0;
    const int h = hasGlyph ? glyph.height() : 0;
    int m = m_captionMargin + (hasGlyph ? m_margin : 0);
    const int innerLeft = 3, innerTop = 3, innerRight = width() - 3, innerBottom = height() - 3;

    int left = innerLeft;
    int top = innerTop;
    switch (m_alignment) {
    case baCenter:
        m = hasGlyph ? m_captionMargin : 0;
        // Matches glyphPosition. With width 100, picture 16, text 40 and margin 4 this gives 16 +
        // 22 + 2 = 40, to the right of a picture that covers 18 to 33. Without a picture it is
        // (100 - 40) / 2 = 30.
        left = w + (width() - tw - w) / 2 + m / 2;
        top = (height() - th) / 2;
        break;
    case baLeft:
        left = innerLeft + w + m;
        top = (height() - th) / 2;
        break;
    case baRight:
        // The picture stands at the right edge with the caption before it. With width 100, picture
        // 16, text 40, caption margin 4 and picture margin 3 the text starts at 97 - 7 - 40 - 16 =
        // 34 and ends 4 pixels before the picture at 78.
        left = innerRight - m - tw - w;
        top = (height() - th) / 2;
        break;
    case baTop:
        left = (width() - tw) / 2;
        top = innerTop + m + h;
        break;
    case baBottom:
        left = (width() - tw) / 2;
        top = innerBottom - th - m - h;
        break;
    }

    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::TextExpandTabs;
    // At least one pixel wider than the measured text, so a caption too long for the button runs
    // past the edge and is clipped instead of wrapping to a second line.
    QRect r(left, top, qMax(tw + 1, innerRight - left), qMax(th, innerBottom - top));
    r.setSize(fm.boundingRect(r, flags, caption).size());
    // A button that is held down by SetDown shifts its caption as well, unless the down style is
    // flat.
    if ((m_pressed && !m_pressedStyle->Flat()) || (m_down && !m_downStyle->Flat()))
        r.translate(1, 1);

    if (isEnabled()) {
        p.setPen(aStyle->FontColor());
        p.drawText(r, flags, caption);
    } else {
        p.setPen(kit::clBtnHighlight());
        // The light copy lies one pixel down and right under the dark one, the same engraving as
        // the disabled picture.
        p.drawText(r.translated(1, 1), flags, caption);
        p.setPen(kit::clBtnShadow());
        p.drawText(r, flags, caption);
    }
    p.restore();
}

// The panel belongs to parent and the buttons to the panel, so the returned pointers own nothing
// while parent is set. Placing the panel and connecting the buttons are left to the caller.
TznBotoesDeLinha CriarBotoesDeLinha(QWidget *parent)
{
    auto *painel = new QWidget(parent);
    auto *bl = new QHBoxLayout(painel);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(2);
    auto botao = [painel, bl](const QString &aTexto, const char *aNome, const QString &aDica) {
        auto *b = new TznButton(aTexto, painel);
        b->setObjectName(QString::fromLatin1(aNome));
        b->setToolTip(aDica);
        // A fixed size overrides sizeHint, whose minimum width of 90 would be far too wide for a
        // table row.
        b->setFixedSize(24, 20);
        bl->addWidget(b);
        return b;
    };
    TznButton *editar = botao(QStringLiteral("..."), "btEditarLinha", QStringLiteral("Editar"));
    TznButton *apagar = botao(QStringLiteral("X"), "btApagarLinha", QStringLiteral("Apagar"));
    return {painel, editar, apagar};
}
