/*
 * Packs items into rows as wide as the space given, and moves on to a new row when the next item
 * would overflow. One routine, arrange, does the packing for both questions Qt asks:
 * heightForWidth runs it dry to learn the height and setGeometry runs it again to place the
 * widgets, so the two agree as long as neither gets packing rules of its own. Adding or taking an
 * item goes through invalidate, which asks the parent widget for a new layout.
 */
#include "kit/FlowLayout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing, int rowSpacing)
    : QLayout(parent), m_spacing(spacing), m_rowSpacing(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt hands the item's ownership to its caller, so the loop deletes it. The widget inside a
    // widget item belongs to its parent widget and is not deleted here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addSpacing(int width)
{
    addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void FlowLayout::addStretch()
{
    addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    // The height passed in is 0 because the packing depends on the width alone. With width 100, no
    // margins, spacing 3 and items 40, 40 and 30 wide, the first row uses 83; the third item would
    // bring it to 116 and starts a second row.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest single item (a wider one is cut at the row's end).
    QSize size;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty() && !item->spacerItem())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0, height = 0;
    bool first = true;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty() && !item->spacerItem())
            continue;
        const QSize hint = item->sizeHint();
        // A gap goes before an item that is neither the first nor a spacer, as in arrange: 40, a
        // spacer of 10 and 40 with spacing 3 give 93.
        width += hint.width() + (first || item->spacerItem() ? 0 : m_spacing);
        height = qMax(height, hint.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::invalidate()
{
    QLayout::invalidate();
    // A box layout asks again only when it was laid out since its last request; a row that
    // wraps must be laid out again whenever an item's size changes.
    if (QWidget *w = parentWidget(); w && w->layout() == this)
        QCoreApplication::postEvent(w, new QEvent(QEvent::LayoutRequest));
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int width = qMax(1, area.width());

    // Rows of items with their widths; a spacer never starts a row.
    struct Row
    {
        QList<QLayoutItem *> items;
        QList<int> widths;
        int used = 0;
        int height = 0;
    };
    QList<Row> rows(1);
    for (QLayoutItem *item : m_items) {
        const bool spacer = item->spacerItem() != nullptr;
        if (item->isEmpty() && !spacer)
            continue;
        const int w = qMin(item->sizeHint().width(), width);
        Row *row = &rows.last();
        const int gap = row->items.isEmpty() || spacer ? 0 : m_spacing;
        // An item that begins a row is not tested, so one wider than the area, already cut to the
        // area's width, still gets a row.
        if (!spacer && !row->items.isEmpty() && row->used + gap + w > width) {
            // Trailing spacers of the full row give their room back.
            while (!row->items.isEmpty() && row->items.last()->spacerItem()) {
                row->used -= row->widths.last();
                row->items.removeLast();
                row->widths.removeLast();
            }
            rows.append(Row());
            // The append may move the rows in memory, so the pointer is taken afresh.
            row = &rows.last();
        }
        if (spacer && row->items.isEmpty())
            continue;
        row->used += (row->items.isEmpty() || spacer ? 0 : m_spacing) + w;
        row->items.append(item);
        row->widths.append(w);
        if (!spacer)
            row->height = qMax(row->height, item->sizeHint().height());
    }

    int y = area.top();
    bool firstRow = true;
    for (Row &row : rows) {
        if (row.items.isEmpty())
            continue;
        if (!firstRow)
            y += m_rowSpacing;
        firstRow = false;
        int stretches = 0;
        for (QLayoutItem *item : row.items)
            if (item->spacerItem() && (item->expandingDirections() & Qt::Horizontal))
                ++stretches;
        int free = qMax(0, width - row.used);
        if (apply) {
            int x = area.left();
            for (int i = 0; i < row.items.size(); ++i) {
                QLayoutItem *item = row.items.at(i);
                const bool spacer = item->spacerItem() != nullptr;
                int w = row.widths.at(i);
                if (spacer && stretches > 0 && (item->expandingDirections() & Qt::Horizontal)) {
                    // Dividing what is left by the stretches still to come uses up the rounding:
                    // 10 free pixels over 3 stretches give 3, 3 and 4.
                    const int extra = free / stretches;
                    w += extra;
                    free -= extra;
                    --stretches;
                }
                if (i > 0 && !spacer)
                    x += m_spacing;
                if (!spacer) {
                    const int h = qMin(item->sizeHint().height(), row.height);
                    // A lower item is centred in its row: 20 high in a row of 30 starts 5 pixels
                    // down.
                    item->setGeometry(QRect(x, y + (row.height - h) / 2, w, h));
                }
                x += w;
            }
        }
        y += row.height;
    }
    return y - area.top() + m.top() + m.bottom();
}
