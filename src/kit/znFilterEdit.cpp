/*
 * Runs a line edit that shows a grey italic tip while unused and filters a grid once typing
 * pauses. Focus swaps tip and text through BoxEntered and BoxLeft; each text change passes
 * BoxTextChanged, which restarts the timer, and FilterTimer hands the text to FilterTableView. The
 * flag m_tipShowing separates the tip from typed text, so it must be set before the text is
 * changed.
 */
#include "kit/znFilterEdit.h"

#include "kit/GridView.h"
#include "kit/znColors.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace {

// A magnifier drawn in code: the kit has no picture for it yet.
QIcon magnifierIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(128, 128, 128), 2));
    // The circle has centre (6, 6) and radius 4; its outer edge on the diagonal, with half the pen
    // width, lies near 9.5, where the handle starts.
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}

} // namespace

TznFilterEdit::TznFilterEdit(QWidget *parent) : QLineEdit(parent)
{
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    setFixedWidth(170);
    setStyleSheet(QStringLiteral("TznFilterEdit { border: 1px solid silver; }"));

    m_searchAction = addAction(magnifierIcon(), QLineEdit::LeadingPosition);
    // Disabled because the magnifier is only a picture; it has no handler.
    m_searchAction->setEnabled(false);
    m_clearAction = addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_clearAction->setObjectName(QStringLiteral("btLimparFiltro"));
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, [this] { clear(); });

    m_timer = new QTimer(this);
    m_timer->setInterval(300);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, [this] { FilterTimer(); });
    connect(this, &QLineEdit::textChanged, this, [this] { BoxTextChanged(); });
    ShowTip();
}

void TznFilterEdit::SetTipText(const QString &value)
{
    if (value == m_tipText)
        return;
    m_tipText = value;
    if (!m_tipShowing)
        ShowTip();
    BoxLeft();
}

void TznFilterEdit::ClearFilter()
{
    ShowTip();
}

// The flag goes up first: setText emits textChanged, and BoxTextChanged would otherwise take the
// tip for a search text.
void TznFilterEdit::ShowTip()
{
    m_tipShowing = true;
    m_keptTextColor = palette().color(QPalette::Text);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, QColor(128, 128, 128));
    setPalette(pal);
    QFont f = font();
    f.setItalic(true);
    setFont(f);
    setText(m_tipText);
}

// With the flag already down, clear() counts as an edit and starts the timer, so a filter left on
// the grid is switched off 300 ms later.
void TznFilterEdit::HideTip()
{
    m_tipShowing = false;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, kit::clHighlight());
    setPalette(pal);
    QFont f = font();
    f.setItalic(false);
    setFont(f);
    clear();
}

// Does nothing when real text is present, so a search survives leaving the box and coming back.
void TznFilterEdit::BoxEntered()
{
    if (m_tipShowing)
        HideTip();
}

void TznFilterEdit::BoxLeft()
{
    if (!m_tipShowing && text().isEmpty())
        ShowTip();
}

void TznFilterEdit::BoxTextChanged()
{
    if (m_tipShowing)
        m_timer->stop();
    else {
        // Stop and start begin the 300 ms anew, so fast typing causes one filter run and not one
        // for each key.
        m_timer->stop();
        m_timer->start();
    }
    m_clearAction->setVisible(!text().isEmpty() && !m_tipShowing);
}

void TznFilterEdit::FilterTimer()
{
    if (!m_tipShowing && m_tableView)
        FilterTableView(m_tableView, text());
    // The timer repeats by itself; without this stop the grid would be filtered again every 300
    // ms.
    m_timer->stop();
}

void TznFilterEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    BoxEntered();
}

void TznFilterEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    BoxLeft();
}

void FilterTableView(kit::GridView *aView, const QVariant &aText)
{
    if (!aView)
        return;
    const QString text = aText.isNull() ? QString() : aText.toString();
    if (text.isEmpty()) {
        aView->SetFilterActive(false);
        return;
    }
    QList<kit::GridColumn *> columns;
    for (kit::GridColumn *c : aView->Columns())
        if (c->Filtering() && (c->Visible() || c->GroupIndex() >= 0))
            columns.append(c);
    aView->SetTextFilter(columns, text);
}
