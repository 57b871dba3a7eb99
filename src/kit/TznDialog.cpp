/*
 * Builds a modal message box and returns the number of the button that ended it: 6 for confirm, 4
 * for extra, 2 for close. The constructor creates all the widgets, and the setters fill them and
 * show or hide the optional ones. ShowDialog then calls LayOut, which reads that visibility to
 * settle widths, focus, default button and size. After that the form is run or, if Gateway has a
 * responder, Request describes the laid-out form and answerFromResponder turns the reply into the
 * same numbers without running it.
 */
#include "kit/TznDialog.h"

#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "kit/znColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

namespace {

// Esc closes the dialog only through a cancel button; without one it does nothing.
class ZnDialogForm : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QDialog's own handler would call reject() on Esc, which ShowDialog reports as 2, as if
        // the close button had been pressed. The key is swallowed here; other keys keep QDialog's
        // handling.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// A message label that breaks its lines between words and, for a word longer than the
// line (a long account name, a path), inside the word; its height follows its width.
class ZnMessageLabel : public QLabel
{
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override { return true; }
    // The margins are taken off before the text is measured and added back to its height. A main
    // label 360 wide with margins 18, 12, 18, 3 wraps its text at 324 and needs the text height
    // plus 15.
    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        return textHeight(width - m.left() - m.right()) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int width = fontMetrics().averageCharWidth() * 40 + m.left() + m.right();
        return QSize(width, heightForWidth(width));
    }
    // Only one average character of width is demanded, so a long word cannot force the dialog
    // wider; it is broken instead.
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        return QSize(m.left() + m.right() + fontMetrics().averageCharWidth(), heightForWidth(width()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect r = contentsRect();
        // Painting goes through the same displayText and lay as textHeight, so the lines break
        // where they did when the height was measured. A change to only one of them would clip the
        // text or leave a gap.
        QTextLayout layout(displayText(), font());
        lay(layout, r.width());
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        layout.draw(&p, r.topLeft());
    }

private:
    QString displayText() const
    {
        QString t = text();
        // The pair is replaced before the single '\r', so "a\r\nb" gives one break and not two.
        // QTextLayout starts a new line at LineSeparator, hence the last replacement.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    static qreal lay(QTextLayout &layout, int width)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width left after the margins can be zero or negative while the label is still
            // very narrow, so at least 1 is used. It is set before height() is read, as the line
            // gets its contents from it.
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }
    int textHeight(int width) const
    {
        QTextLayout layout(displayText(), font());
        // Rounded up so that a fractional last row is not cut off: 50.2 becomes 51.
        return qCeil(lay(layout, width));
    }
};

QFont sizedFont(int pointSize)
{
    QFont f = QApplication::font();
    f.setPointSize(pointSize);
    return f;
}

// The button's fonts live in its four state styles, so all four get the size; otherwise the
// caption could change size between states. LayOut measures captions with the normal style's font
// alone and relies on the sizes being equal.
void setButtonFonts(TznButton *bt, int pointSize)
{
    for (TznCustomButtonStyle *s : {static_cast<TznCustomButtonStyle *>(bt->Style()),
                                    static_cast<TznCustomButtonStyle *>(bt->HotStyle()),
                                    static_cast<TznCustomButtonStyle *>(bt->PressedStyle()),
                                    static_cast<TznCustomButtonStyle *>(bt->DownStyle())}) {
        QFont f = s->Font();
        f.setPointSize(pointSize);
        s->SetFont(f);
    }
}

QPixmap iconPicture(TznIconContext context)
{
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    switch (context) {
    case icInfo: which = QStyle::SP_MessageBoxInformation; break;
    case icWarning: which = QStyle::SP_MessageBoxWarning; break;
    case icError: which = QStyle::SP_MessageBoxCritical; break;
    case icQuestion: which = QStyle::SP_MessageBoxQuestion; break;
    }
    // The icon may come out smaller than 48 by 48. At 48 it fits the icon panel, whose width of 80
    // less margins of 18 and 6 leaves 56.
    return QApplication::style()->standardIcon(which).pixmap(48, 48);
}

kit::MessageKind kindOf(TznIconContext context)
{
    switch (context) {
    case icWarning: return kit::MessageKind::Warning;
    case icError: return kit::MessageKind::Error;
    case icQuestion: return kit::MessageKind::Question;
    case icInfo: break;
    }
    return kit::MessageKind::Information;
}

} // namespace

TznDialog::TznDialog(QWidget *anOwner)
{
    // CustomizeWindowHint drops the default title bar controls and only the title is asked for
    // again, so the user is led to the buttons.
    m_form = new ZnDialogForm(anOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::WindowStaysOnTopHint);
    m_form->setObjectName(QStringLiteral("TznDialogForm"));
    m_form->resize(440, 140);
    m_form->setFont(sizedFont(11));
    QPalette white = m_form->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_form->setPalette(white);
    m_form->setAutoFillBackground(true);

    auto *formBox = new QVBoxLayout(m_form);
    formBox->setContentsMargins(0, 0, 0, 0);
    formBox->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    formBox->addLayout(top, 1);

    m_iconPanel = new QWidget(m_form);
    m_iconPanel->setObjectName(QStringLiteral("pnlIcon"));
    m_iconPanel->setFixedWidth(80);
    auto *iconBox = new QVBoxLayout(m_iconPanel);
    iconBox->setContentsMargins(6 + 12, 6 + 12, 6, 6 + 3);
    m_iconImage = new QLabel(m_iconPanel);
    m_iconImage->setObjectName(QStringLiteral("imgIcon"));
    m_iconImage->setFixedHeight(60);
    m_iconImage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    iconBox->addWidget(m_iconImage);
    iconBox->addStretch(1);
    top->addWidget(m_iconPanel);

    m_contentPanel = new QWidget(m_form);
    m_contentPanel->setObjectName(QStringLiteral("pnlContent"));
    auto *content = new QVBoxLayout(m_contentPanel);
    content->setContentsMargins(0, 0, 0, 12);
    content->setSpacing(0);
    top->addWidget(m_contentPanel, 1);

    // The labels carry their margins, so a hidden one takes no room at all.
    m_mainLabel = new ZnMessageLabel(m_contentPanel);
    m_mainLabel->setObjectName(QStringLiteral("lblMessage"));
    m_mainLabel->setTextFormat(Qt::PlainText);
    m_mainLabel->setContentsMargins(18, 12, 18, 3);
    content->addWidget(m_mainLabel);

    m_secondLabel = new ZnMessageLabel(m_contentPanel);
    m_secondLabel->setObjectName(QStringLiteral("lblSecondMessage"));
    m_secondLabel->setTextFormat(Qt::PlainText);
    m_secondLabel->setFont(sizedFont(10));
    m_secondLabel->setContentsMargins(26, 6, 18, 3);
    m_secondLabel->hide();
    content->addWidget(m_secondLabel);

    m_optionPanel = new QWidget(m_contentPanel);
    auto *optionBox = new QVBoxLayout(m_optionPanel);
    optionBox->setContentsMargins(26, 12, 18, 12);
    m_optionBox = new QCheckBox(m_optionPanel);
    m_optionBox->setObjectName(QStringLiteral("chkOption"));
    m_optionBox->setFont(sizedFont(10));
    optionBox->addWidget(m_optionBox);
    m_optionPanel->hide();
    content->addWidget(m_optionPanel);
    content->addStretch(1);

    m_bottomPanel = new QWidget(m_form);
    m_bottomPanel->setObjectName(QStringLiteral("pnlBottom"));
    m_bottomPanel->setFixedHeight(48);
    m_bottomPanel->setFont(sizedFont(10));
    QPalette strip = m_bottomPanel->palette();
    strip.setColor(QPalette::Window, LightenColor(kit::clBtnFace(), 30));
    m_bottomPanel->setPalette(strip);
    m_bottomPanel->setAutoFillBackground(true);
    formBox->addWidget(m_bottomPanel);

    // Buttons start hidden. The confirm and extra buttons appear once their setters get a caption
    // that is not empty; the close button is shown right away.
    auto makeButton = [this](const char *name, int modalResult) {
        auto *bt = new TznButton(m_bottomPanel);
        bt->setObjectName(QString::fromLatin1(name));
        bt->setFixedHeight(30);
        setButtonFonts(bt, 10);
        bt->SetModalResult(modalResult);
        bt->setFocusPolicy(Qt::StrongFocus);
        bt->hide();
        return bt;
    };
    m_closeBt = makeButton("btClose", 2);
    m_closeBt->SetDefaultAction(daCancel);
    m_closeBt->show();
    m_confirmBt = makeButton("btConfirm", 6);
    m_extraBt = makeButton("btExtra", 4);

    // The starting texts go through the setters so that the stored strings and the widgets agree,
    // which is why this comes after the widgets exist.
    SetTitle(QStringLiteral("Information"));
    SetMessageText(QStringLiteral("Message Text"));
    SetCloseBtText(QStringLiteral("OK"));
}

TznDialog::~TznDialog()
{
    // The panels, labels and buttons are children of the form, directly or through a panel, and go
    // with it.
    delete m_form;
}

void TznDialog::SetTitle(const QString &value)
{
    m_title = value;
    m_form->setWindowTitle(value);
}

void TznDialog::SetMessageText(const QString &value)
{
    m_messageText = value;
    m_mainLabel->setText(value);
}

void TznDialog::SetSecondMessagText(const QString &value)
{
    m_secondMessageText = value;
    m_secondLabel->setText(value);
    m_secondLabel->setVisible(!value.isEmpty());
}

void TznDialog::SetOptionText(const QString &value)
{
    m_optionText = value;
    m_optionBox->setText(value);
    // The panel is hidden rather than just the box, since the panel's layout margins of 12 above
    // and below would otherwise leave a gap.
    m_optionPanel->setVisible(!value.isEmpty());
}

void TznDialog::SetCloseBtText(const QString &value)
{
    m_closeBtText = value;
    m_closeBt->setText(value);
}

void TznDialog::SetConfirmBtText(const QString &value)
{
    m_confirmBtText = value;
    m_confirmBt->setText(value);
    m_confirmBt->setVisible(!value.isEmpty());
}

void TznDialog::SetExtraBtText(const QString &value)
{
    m_extraBtText = value;
    m_extraBt->setText(value);
    m_extraBt->setVisible(!value.isEmpty());
}

// Gives null for dbNone. The button returned may be a hidden one, so Request checks its
// visibility.
TznButton *TznDialog::defaultButtonWidget() const
{
    switch (m_defaultButton) {
    case dbCloseBt: return m_closeBt;
    case dbConfirmBt: return m_confirmBt;
    case dbExtraBt: return m_extraBt;
    case dbNone: break;
    }
    return nullptr;
}

void TznDialog::LayOut()
{
    // The form is not on screen yet, so isVisible() would be false for every button; isVisibleTo
    // tells whether a button will appear with the form.
    const bool confirmShown = m_confirmBt->isVisibleTo(m_form);
    const bool extraShown = m_extraBt->isVisibleTo(m_form);


    // Button widths: caption width + 22, and 100 when that is 100 or less, or 340 or more.
    for (TznButton *bt : {m_closeBt, m_confirmBt, m_extraBt}) {
        // A caption 90 wide gives a button of 112; one 60 wide gives 82, which becomes 100.
        int w = MedirLarguraTexto(bt->text(), bt->Style()->Font()) + 22;
        if (w <= 100 || w >= 340)
            w = 100;
        bt->setFixedWidth(w);
        bt->setFocusPolicy(Qt::StrongFocus);
    }

    int width = m_hideIcon ? 400 : 440;

    // The bottom strip is laid out anew: extra on the left, confirm and close on the
    // right, or the close button alone in the middle.
    QLayout *old = m_bottomPanel->layout();
    // A widget holds one layout at a time, so the one from an earlier call must go before a new
    // one is set. Deleting a layout leaves its widgets alive, and on the first call the pointer is
    // null.
    delete old;
    auto *bottom = new QHBoxLayout(m_bottomPanel);
    bottom->setContentsMargins(9, 9, 9, 9);
    bottom->setSpacing(0);
    if (extraShown) {
        bottom->addSpacing(16);
        bottom->addWidget(m_extraBt);
    }
    bottom->addStretch(1);
    if (confirmShown) {
        // When the two buttons need more than half the dialog, it grows by a third. Two buttons of
        // 112 make 224, over the 220 of a 440 wide dialog, which becomes 586; two of 100 leave it
        // at 440.
        if (width / 2 < m_confirmBt->width() + m_closeBt->width())
            width += width / 3;
        bottom->addSpacing(3);
        bottom->addWidget(m_confirmBt);
        bottom->addSpacing(3 + 3);
        bottom->addWidget(m_closeBt);
        bottom->addSpacing(3 + 12);
    } else {
        bottom->addWidget(m_closeBt);
        bottom->addStretch(1);
        // With no confirm button the close button is the default whatever was chosen. This must be
        // settled before defaultButtonWidget is called below.
        m_defaultButton = dbCloseBt;
    }

    // Tab order: confirm, close, extra, check box; the default button comes first.
    TznButton *def = defaultButtonWidget();
    QList<QWidget *> order{m_confirmBt, m_closeBt, m_extraBt, m_optionBox};
    if (def) {
        order.removeOne(def);
        order.prepend(def);
    }
    // Each call links one pair, so the chain follows the list. With the close button as default it
    // runs close, confirm, extra, check box. The first one visible then gets the focus.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget *w : order) {
        if (w->isVisibleTo(m_form)) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }

    if (def) {
        // A button has a single action, so a close button that is the default trades daCancel for
        // daDefault, and Esc then has no button to press.
        def->SetDefaultAction(daDefault);
        if (confirmShown && m_defaultHot)
            def->Style()->SetColor(LightenColor(kit::clHighlight(), 70));
    }

    // This follows the default button's highlight, so a close button that is also the default ends
    // up red. The lightening falls from 60 to 50 to 40, making the fill stronger when hot and
    // stronger again when pressed.
    if (m_closeBtRed) {
        const std::pair<TznCustomButtonStyle *, int> reds[] = {
            {m_closeBt->Style(), 60}, {m_closeBt->HotStyle(), 50}, {m_closeBt->PressedStyle(), 40}};
        for (const auto &[style, percent] : reds) {
            style->SetBorderColor(kit::clRed());
            style->SetColor(kit::clRed());
            style->SetLightToColor(percent);
            style->SetFontColor(kit::clWhite());
        }
    }

    m_iconPanel->setVisible(!m_hideIcon);
    m_iconImage->setPixmap(iconPicture(m_iconContext));

    // Height: what the layout needs at this width for the messages, the box and the
    // bottom strip, measured from the widths it really gives them; at least 140.
    m_form->setMinimumSize(0, 0);
    m_form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Cached sizes are dropped so that the current texts, fonts and hidden parts are measured. A
    // needed height of 110 becomes 140, while 230 stays as it is.
    m_form->layout()->invalidate();
    const int height = qMax(140, m_form->layout()->totalHeightForWidth(width));
    m_form->setFixedSize(width, height);
}

// Describes the form as the user would meet it, with hidden texts empty and hidden buttons left
// out. It depends on LayOut having run, since that settles the focus, the default button and the
// button actions read here.
kit::MessageRequest TznDialog::Request() const
{
    kit::MessageRequest r;
    r.kind = kindOf(m_iconContext);
    r.title = m_title;
    r.text = m_messageText;
    r.secondText = m_secondLabel->isVisibleTo(m_form) ? m_secondMessageText : QString();
    r.optionText = m_optionBox->isVisibleTo(m_form) ? m_optionText : QString();
    const std::pair<TznButton *, kit::MessageButton> buttons[] = {
        {m_confirmBt, kit::MessageButton::Confirm}, {m_closeBt, kit::MessageButton::Close},
        {m_extraBt, kit::MessageButton::Extra}};
    // Enter presses the button that has the focus when the dialog opens; Esc the cancel button.
    QWidget *first = m_form->focusWidget();
    for (const auto &[bt, role] : buttons) {
        if (!bt->isVisibleTo(m_form))
            continue;
        r.buttons.append({role, bt->text()});
        if (bt == first)
            r.enterButton = role;
        if (bt->DefaultAction() == daCancel)
            r.escapeButton = role;
    }
    // A visible default button overrides the focused one as the Enter button. With dbNone, the
    // focused button found above stands.
    if (TznButton *def = defaultButtonWidget(); def && def->isVisibleTo(m_form)) {
        for (const auto &[bt, role] : buttons)
            if (bt == def)
                r.enterButton = role;
    }
    return r;
}

// Plays the user's part: it asks the responder which button or key to press and returns that
// button's ModalResult. The request is built once and reused for each round.
int TznDialog::answerFromResponder()
{
    const kit::MessageRequest request = Request();
    auto buttonFor = [&](kit::MessageButton role) -> TznButton * {
        // A button that is not in the request cannot be pressed; the null makes the loop ask
        // again.
        if (!request.hasButton(role))
            return nullptr;
        switch (role) {
        case kit::MessageButton::Confirm: return m_confirmBt;
        case kit::MessageButton::Close: return m_closeBt;
        case kit::MessageButton::Extra: return m_extraBt;
        default: return nullptr;
        }
    };
    // A key the dialog ignores (Esc without a cancel button) leaves it open: ask again.
    for (int round = 0; round < 10; ++round) {
        kit::MessageAnswer answer;
        kit::Gateway::Respond(request, &answer);
        TznButton *pressed = nullptr;
        switch (answer.action) {
        case kit::MessageAction::Confirm: pressed = buttonFor(kit::MessageButton::Confirm); break;
        case kit::MessageAction::Close: pressed = buttonFor(kit::MessageButton::Close); break;
        case kit::MessageAction::Extra: pressed = buttonFor(kit::MessageButton::Extra); break;
        case kit::MessageAction::Cancel: break;
        case kit::MessageAction::Enter: pressed = buttonFor(request.enterButton); break;
        case kit::MessageAction::Escape: pressed = buttonFor(request.escapeButton); break;
        }
        if (pressed) {
            // The tick counts only if the check box was part of the request. It is also put on the
            // box itself, so the widget and m_optionChecked agree.
            m_optionChecked = !request.optionText.isEmpty() && answer.optionChecked;
            m_optionBox->setChecked(m_optionChecked);
            return pressed->ModalResult();
        }
    }
    // Ten answers that pressed nothing end the loop with the close button's number;
    // m_optionChecked keeps its earlier value.
    return 2;
}

int TznDialog::ShowDialog()
{
    // Layout comes first on both paths, as Request reads what it settles.
    LayOut();
    if (kit::Gateway::Responder())
        return answerFromResponder();
    int result = m_form->exec();
    // The box is read however the dialog was closed, so a tick is also reported along with the
    // close button's result.
    m_optionChecked = m_optionBox->isChecked();
    // Closed by the window manager rather than a button: the close button's result.
    if (result == QDialog::Rejected)
        result = 2;
    return result;
}
