/*
 * Shows the rows of a source model as a grid drawn by a tree view: rows pass through a filter and
 * sort proxy, then through a group model that the tree displays, with a painted footer strip
 * below. A column setter stores its value and reports to the view, which repaints or lays the grid
 * out again; between BeginUpdate and EndUpdate it just marks the grid dirty. A relayout reads
 * pending rows if sorting or filtering needs them, sorts the proxy and rebuilds the groups.
 * Records are named by their source row number, which sorting and grouping do not change. While
 * m_relayingOut is set, the tree's and header's handlers ignore changes the view itself makes.
 */
#include "kit/GridView.h"

#include "data/Abort.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"

#include "kit/GridModels.h"
#include "base/kxDialogs.h"
#include "base/znMemIniFileUtils.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

// Gives -1 for a missing model, an empty name or no match. A dataset model is asked directly;
// another model is searched through its horizontal headers, ignoring case, and the first match
// wins.
int ModelFieldColumn(const QAbstractItemModel *model, const QString &fieldName)
{
    if (!model || fieldName.isEmpty())
        return -1;
    if (auto *dataSetModel = qobject_cast<const TDataSetModel *>(model))
        return dataSetModel->columnOf(fieldName);
    const int n = model->columnCount();
    for (int c = 0; c < n; ++c) {
        // The title stands in for the field name when the role gives nothing valid. A valid but
        // empty name is compared as it is, and the title is not tried.
        const QVariant named = model->headerData(c, Qt::Horizontal, FieldNameRole);
        const QString name = named.isValid() ? named.toString()
                                             : model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// ---- column -------------------------------------------------------------------------

GridColumn::GridColumn(GridView *view, const QString &fieldName, const QString &caption)
    : m_view(view), m_fieldName(fieldName), m_caption(caption)
{
}

// Looked up again at each call, so it follows a change of model; -1 when the source has no such
// field.
int GridColumn::SourceColumn() const
{
    return ModelFieldColumn(m_view->Model(), m_fieldName);
}

// True asks for a full relayout, false for a repaint of headers, cells and footer.
void GridColumn::changed(bool structural)
{
    m_view->columnChanged(structural);
}

void GridColumn::SetCaption(const QString &value)
{
    if (m_caption == value)
        return;
    m_caption = value;
    changed(true);
}

void GridColumn::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    changed(true);
}

// Counts hidden columns too, so it can differ from the position on screen.
int GridColumn::Index() const
{
    return int(m_view->m_columns.indexOf(const_cast<GridColumn *>(this)));
}

// Out-of-range positions go to the nearest end: in A B C D, moving A to 9 is taken as 3 and gives
// B C D A. The column must be in the view's list, as clamp needs an upper bound of at least 0.
void GridColumn::SetIndex(int value)
{
    QList<GridColumn *> &cols = m_view->m_columns;
    const int from = Index();
    const int to = std::clamp(value, 0, int(cols.size()) - 1);
    if (from == to)
        return;
    cols.move(from, to);
    changed(true);
}

// Values below -1 become -1, which stands for not grouped.
void GridColumn::SetGroupIndex(int value)
{
    value = std::max(-1, value);
    if (m_groupIndex == value)
        return;
    m_groupIndex = value;
    changed(true);
}

// A width of 0 or less is stored but not applied: afterGroupsRebuilt then leaves the header
// section at the size it has.
void GridColumn::SetWidth(int value)
{
    if (m_width == value)
        return;
    m_width = value;
    changed(true);
}

// Grouped columns keep their own order, and applySorting passes them over as well. The other
// columns' fields are cleared directly, not through this setter, so one change costs one relayout.
void GridColumn::SetSortOrder(GridSortOrder value)
{
    if (m_sortOrder == value)
        return;
    // One sorted column at a time: sorting by this one ends the others' order.
    if (value != GridSortOrder::None)
        for (GridColumn *c : m_view->m_columns)
            if (c != this && c->m_groupIndex < 0)
                c->m_sortOrder = GridSortOrder::None;
    m_sortOrder = value;
    changed(true);
}

void GridColumn::SetAlignment(Qt::Alignment value)
{
    m_alignment = value;
    changed(false);
}

void GridColumn::SetFooterKind(SummaryKind value)
{
    m_footerKind = value;
    changed(false);
}

// Structural, unlike the footer's kind: afterGroupsRebuilt asks whether there are group summaries
// to decide if a group's caption spans the row.
void GridColumn::SetGroupSummaryKind(SummaryKind value)
{
    m_groupKind = value;
    changed(true);
}

void GridColumn::SetGroupSummaryField(const QString &value)
{
    m_groupSummaryField = value;
    changed(true);
}

void GridColumn::SetFooterSummaryField(const QString &value)
{
    m_footerSummaryField = value;
    changed(false);
}

// A null value gives empty text. The column's formatter comes next and receives the value without
// its kind, so it handles counts too. Without one, a count of 1234 reads 1.234 and an amount of
// -1234.5 reads (1.234,50).
QString GridColumn::FormatSummary(const QVariant &value, SummaryKind kind) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (m_formatter)
        return m_formatter(value);
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (kind == SummaryKind::Count)
        return br.toString(value.toLongLong());
    // Whole numbers of these types also get two decimals unless the kind is a count: 7 reads 7,00.
    // Other types fall through to their plain text.
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::LongLong || type == QMetaType::Int) {
        const double d = value.toDouble();
        // Amounts on screen: negatives in parentheses.
        const QString text = br.toString(std::abs(d), 'f', 2);
        return d < 0 ? QStringLiteral("(%1)").arg(text) : text;
    }
    return value.toString();
}

// ---- tree with its notes line ---------------------------------------------------------

namespace {

// Shared by sizeHint and drawRow, which must agree: the first reserves the strip that the second
// cuts off the bottom of the row.
int noteHeight(const QWidget *w)
{
    return w->fontMetrics().height() + 4;
}

class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(QTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // A row is as tall as its tallest cell, so adding the note to column 0 is enough. With a font
    // 16 high and a smaller base hint, a cell gets 22 and a row with a note 22 + 20 = 42.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), m_tree->fontMetrics().height() + 6));
        if (index.column() == 0 && !index.data(GridGroupModel::PreviewRole).toString().isEmpty())
            s.setHeight(s.height() + noteHeight(m_tree));
        return s;
    }

private:
    QTreeView *m_tree;
};

} // namespace

class GridTree : public QTreeView
{
public:
    explicit GridTree(QWidget *parent) : QTreeView(parent) {}

    // Selecting all selects every row: the rows still to come are read first.
    void selectAll() override
    {
        // The tree is created as a direct child of the view, and the view's layout keeps it there,
        // so the parent leads back to the grid.
        if (auto *view = qobject_cast<GridView *>(parentWidget()); view && view->FetchPending()) {
            view->CompleteFetch();
            // The tree puts off laying out rows that have just arrived; this does it now, so that
            // the base call covers them.
            executeDelayedItemsLayout();
        }
        QTreeView::selectAll();
    }

protected:
    // Ctrl+End goes to the last row of all, not of those read so far.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveEnd)
            if (auto *view = qobject_cast<GridView *>(parentWidget()); view && view->FetchPending()) {
                view->CompleteFetch();
                // Without this the base call could still look for the end in the layout made
                // before the new rows came.
                executeDelayedItemsLayout();
            }
        return QTreeView::moveCursor(action, modifiers);
    }

    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The note is read from column 0 whichever cell the index points to, matching the column
        // where sizeHint reserves its height.
        const QString note = index.siblingAtColumn(0).data(GridGroupModel::PreviewRole).toString();
        if (note.isEmpty()) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        // The cells take the top of the row; the note runs under them across the row.
        const int nh = noteHeight(this);
        QStyleOptionViewItem cells(option);
        // For a row at 100 that is 42 high with a note of 20, the cells take 100 to 121 and the
        // strip starts at 122. The + 1 below is needed because a rectangle's bottom is its last
        // pixel, not the one after.
        cells.rect.setHeight(option.rect.height() - nh);
        QTreeView::drawRow(painter, cells, index);

        const QRect strip(option.rect.left(), cells.rect.bottom() + 1, option.rect.width(), nh);
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        // Saved and restored so that the note's pen does not carry over to what is painted next.
        painter->save();
        painter->fillRect(strip, selected ? palette().highlight() : palette().base());
        const auto *view = qobject_cast<const GridView *>(parentWidget());
        painter->setPen(selected ? palette().highlightedText().color()
                                 : view ? view->PreviewColor() : QColor(0, 0, 255));
        // Lines the note up with the indented content of column 0: with an indentation of 20 and a
        // level of 1 it starts 40 to the right of the column. When the column is scrolled off to
        // the left, the max below keeps the note inside the strip.
        const int left = columnViewportPosition(0) + indentation() * (1 + index.data(GridGroupModel::GroupLevelRole).toInt());
        const QRect textRect = strip.adjusted(std::max(0, left - strip.left()) + 4, 0, -4, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          fontMetrics().elidedText(note, Qt::ElideRight, textRect.width()));
        painter->restore();
    }
};

// ---- footer -------------------------------------------------------------------------

class GridFooter : public QWidget
{
public:
    explicit GridFooter(GridView *view) : QWidget(view), m_view(view)
    {
        setObjectName(QStringLiteral("footer"));
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
    }

protected:
    // Places the texts by the header's positions at the moment of painting and keeps none of them.
    // It therefore depends on the update calls tied to header changes, resizing and horizontal
    // scrolling.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(240, 240, 240));
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, 0, width(), 0);
        QTreeView *tree = m_view->Tree();
        QHeaderView *header = tree->header();
        // The left edge of the tree's viewport in the footer's own coordinates; tree and footer
        // are both children of the view. With an origin of 1, a section at 100 that is 80 wide
        // gets a text area starting at 105 and 72 wide.
        const int origin = tree->geometry().x() + tree->viewport()->geometry().x() - x();
        p.setPen(palette().windowText().color());
        const QList<GridColumn *> shown = m_view->GroupModel()->ShownColumns();
        // The shown columns are the tree model's columns in the same order, so i serves both as
        // place in this list and as header section.
        for (int i = 0; i < shown.size(); ++i) {
            const GridColumn *c = shown.at(i);
            if (c->FooterKind() == SummaryKind::None || header->isSectionHidden(i))
                continue;
            const QRect r(origin + header->sectionViewportPosition(i) + 4, 0, header->sectionSize(i) - 8, height());
            p.drawText(r, int(c->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, m_view->FooterText(c));
        }
    }

private:
    GridView *m_view;
};

// ---- view ---------------------------------------------------------------------------

GridView::GridView(QWidget *parent) : QWidget(parent)
{
    m_filter = new GridFilterProxy(this);
    m_groups = new GridGroupModel(this);
    m_tree = new GridTree(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setItemDelegate(new GridDelegate(m_tree));
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    // A row at a time, as record grids scroll: rows of differing heights (a notes line) are
    // then measured only where shown, not all of them again each time rows arrive.
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setModel(m_groups);
    QHeaderView *header = m_tree->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    // The arrow is display only: the tree's own sorting is not switched on, and clicks are sorted
    // through onSectionClicked. Section -1 means no arrow.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_footer = new GridFooter(this);
    m_footer->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tree);
    layout->addWidget(m_footer);

    connect(header, &QHeaderView::sectionMoved, this, &GridView::onSectionMoved);
    connect(header, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    connect(header, &QHeaderView::sectionClicked, this, &GridView::onSectionClicked);
    connect(header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // Scrolled to the end of rows a source reads on demand: the next chunk now, not when
    // the background gets to it. (The tree's own fetching would read while it lays out.)
    // Rows waiting below are laid out first.
    connect(m_tree->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Queued so that rows are not added in the middle of the scrollbar's own change. The state
        // may be different by the time the call runs, so its conditions are asked again there.
        if (value == m_tree->verticalScrollBar()->maximum() && (FetchPending() || m_groups->HasHeldRows()))
            QMetaObject::invokeMethod(this, [this] {
                if (m_groups->HasHeldRows())
                    m_groups->LayOutHeldRows();
                else if (m_source && FetchPending())
                    m_source->fetchMore(QModelIndex());
            }, Qt::QueuedConnection);
    });
    // m_collapsed keeps the keys of closed groups, not their indexes, because indexes do not
    // outlive a rebuild. A group whose key is not in it opens when it is laid out.
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (!m_relayingOut)
            m_collapsed.insert(m_groups->GroupKey(i));
    });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        if (!m_relayingOut)
            m_collapsed.remove(m_groups->GroupKey(i));
    });
    connect(m_tree, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        // The validity test matters because an invalid index has no data, and an empty variant
        // converts to record 0. Group rows give -1 and are not reported.
        const int record = i.data(GridGroupModel::RecordRole).toInt();
        if (i.isValid() && record >= 0)
            emit RecordDoubleClicked(record);
    });
    // Must come after setModel, which gives the tree a new selection model; a connection made
    // earlier would stay with the old one.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
        if (m_relayingOut)
            return;
        if (!m_groupRowsFocusable && current.isValid() && m_groups->IsGroup(current)) {
            // The focus passes a group row by, in the direction it was going.
            bool subindo = previous.isValid() && m_tree->visualRect(previous).top() > m_tree->visualRect(current).top();
            QModelIndex i = current;
            // Two passes: on in the direction of travel, then back the other way if no record lies
            // there. Going up from the first record onto the topmost group finds nothing above, so
            // the second pass returns to that record. If neither finds a record, the group row
            // keeps the focus.
            for (int volta = 0; volta < 2; ++volta) {
                QModelIndex j = i;
                do {
                    // A closed group hides its records from indexBelow, so it is opened before
                    // stepping on.
                    if (m_groups->IsGroup(j) && !m_tree->isExpanded(j))
                        m_tree->expand(j);
                    j = subindo ? m_tree->indexAbove(j) : m_tree->indexBelow(j);
                } while (j.isValid() && m_groups->IsGroup(j));
                if (j.isValid()) {
                    // This runs the same handler again with a record row, and that inner call
                    // moves the dataset and reports the change; hence the return right after.
                    m_tree->setCurrentIndex(j);
                    return;
                }
                subindo = !subindo;
            }
        }
        // The dataset moves before the signal, so receivers find it on the new row. The index is
        // then read again, because a refused move puts the focus back.
        focusedRecordMoved(FocusedRecordIndex());
        emit FocusedRecordChanged(FocusedRecordIndex());
    });
}

// Left to the base class, the tree would be deleted after this body had already freed the columns.
GridView::~GridView()
{
    // The tree and models go before the columns they read.
    delete m_tree;
    m_tree = nullptr;
    delete m_groups;
    m_groups = nullptr;
    qDeleteAll(m_columns);
}

QTreeView *GridView::Tree() const
{
    return m_tree;
}

void GridView::SetGroupRowsFocusable(bool value)
{
    m_groupRowsFocusable = value;
    m_groups->SetGroupRowsSelectable(value);
}

void GridView::SetGroupSummariesInCaption(bool value)
{
    if (m_groupSummariesInCaption == value)
        return;
    m_groupSummariesInCaption = value;
    columnChanged(true);
}

// The source goes into the proxy before relayout, which looks up sort columns and rows through it.
// The dataset's row is focused last, once there is an index for it.
void GridView::SetModel(QAbstractItemModel *source)
{
    // Otherwise row changes in the previous dataset would still move the focus here.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_source = source;
    m_filter->setSourceModel(source);
    // Over a dataset the focused row and the dataset's current row follow each other.
    auto *dataSetModel = qobject_cast<TDataSetModel *>(source);
    m_dataSet = dataSetModel ? dataSetModel->dataSet() : nullptr;
    if (m_dataSet) {
        // The flag breaks the circle: when the grid itself moves the dataset, the signal that
        // comes back must not move the focus again.
        connect(m_dataSet, &TDataSet::currentRowChanged, this, [this](int row) {
            if (!m_followingDataSet && row != FocusedRecordIndex())
                SetFocusedRecordIndex(row);
        });
        // A last chunk that adds no row still ends the wait of those held.
        connect(m_dataSet, &TDataSet::fetchFinished, this, [this] { m_groups->LayOutHeldRowsApart(); });
    }
    relayout();
    if (m_dataSet && m_dataSet->currentRow() >= 0)
        SetFocusedRecordIndex(m_dataSet->currentRow());
}

// Group rows arrive as -1 and leave the dataset where it is, as does a row the dataset is already
// on.
void GridView::focusedRecordMoved(int recordIndex)
{
    if (!m_dataSet || recordIndex < 0 || recordIndex == m_dataSet->currentRow() || !m_dataSet->active())
        return;
    m_followingDataSet = true;
    try {
        m_dataSet->moveTo(recordIndex);
        m_followingDataSet = false;
    } catch (const std::exception &e) {
        // A pending edit the dataset refused keeps its row: the grid goes back to it, and
        // the refusal is told (a silent abort has told it already).
        m_followingDataSet = false;
        // Moving the focus back comes through this method again with the dataset's own row and
        // ends at the first test, so the refused move is not tried a second time.
        SetFocusedRecordIndex(m_dataSet->currentRow());
        if (!dynamic_cast<const EAbort *>(&e))
            MostrarErro(QString::fromUtf8(e.what()));
    }
}

// The view owns the column, and the pointer is good until ClearColumns or the view's end. An add
// lays the grid out at once, so several belong between BeginUpdate and EndUpdate.
GridColumn *GridView::AddColumn(const QString &fieldName, const QString &caption)
{
    auto *c = new GridColumn(this, fieldName, caption.isEmpty() ? fieldName : caption);
    m_columns.append(c);
    columnChanged(true);
    return c;
}

// Pointers handed out earlier by AddColumn or ColumnByFieldName are no longer valid after this
// call.
void GridView::ClearColumns()
{
    // Laid out without them at once, whatever the update lock: the tree must not read a
    // column that is gone.
    const QList<GridColumn *> old = m_columns;
    m_columns.clear();
    relayout();
    qDeleteAll(old);
}

GridColumn *GridView::ColumnByFieldName(const QString &fieldName) const
{
    for (GridColumn *c : m_columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QList<GridColumn *> GridView::VisibleColumns() const
{
    QList<GridColumn *> out;
    for (GridColumn *c : m_columns)
        if (c->Visible())
            out.append(c);
    return out;
}

// Group indexes may have gaps: 2 and 5 make two levels with 2 outermost. Columns with the same
// index keep their column order, thanks to the stable sort. Hidden columns count too.
QList<GridColumn *> GridView::GroupedColumns() const
{
    QList<GridColumn *> out;
    for (GridColumn *c : m_columns)
        if (c->GroupIndex() >= 0)
            out.append(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const GridColumn *a, const GridColumn *b) { return a->GroupIndex() < b->GroupIndex(); });
    return out;
}

// Positions count the shown columns; one out of range gives null, which callers must check.
GridColumn *GridView::ColumnAtPosition(int position) const
{
    return m_groups->ShownColumns().value(position);
}

void GridView::BeginUpdate()
{
    ++m_updateLock;
}

// Updates nest: after two BeginUpdate calls and a change, the first EndUpdate takes the lock from
// 2 to 1 and does nothing, and the second lays out. A call without a matching BeginUpdate is
// ignored.
void GridView::EndUpdate()
{
    if (m_updateLock > 0 && --m_updateLock == 0 && m_dirty)
        relayout();
}

// Under the lock the kind of change is not remembered, so even a mere repaint becomes a full
// relayout at the end.
void GridView::columnChanged(bool structural)
{
    if (m_updateLock > 0) {
        m_dirty = true;
        return;
    }
    if (structural)
        relayout();
    else {
        // With no columns the last section would be -1, which is not a valid range to announce.
        if (m_groups->columnCount() > 0)
            emit m_groups->headerDataChanged(Qt::Horizontal, 0, m_groups->columnCount() - 1);
        m_tree->viewport()->update();
        refreshFooter();
    }
}

// The first ungrouped sorted column whose field exists in the source decides. Restored layouts can
// leave several columns marked as sorted, and column order then settles it. Sorting by -1 puts the
// source's own order back.
void GridView::applySorting()
{
    for (GridColumn *c : m_columns) {
        if (c->SortOrder() != GridSortOrder::None && c->GroupIndex() < 0 && c->SourceColumn() >= 0) {
            m_filter->sort(c->SourceColumn(), c->SortOrder() == GridSortOrder::Descending ? Qt::DescendingOrder
                                                                                         : Qt::AscendingOrder);
            return;
        }
    }
    m_filter->sort(-1);
}

void GridView::relayout()
{
    // A sorted or filtered layout is made over every row.
    const bool sorted = std::any_of(m_columns.begin(), m_columns.end(), [](const GridColumn *c) {
        return c->SortOrder() != GridSortOrder::None && c->GroupIndex() < 0;
    });
    if (sorted || (m_filterActive && !m_filterText.isEmpty()))
        CompleteFetch();
    m_dirty = false;
    m_relayingOut = true;
    {
        // The proxy's reordering is not announced, since Rebuild right below lays out the rows in
        // their new order once.
        const QSignalBlocker block(m_filter);
        applySorting();
    }
    m_relayingOut = false;
    m_groups->Rebuild();
    emit LayoutChanged();
}

// The tree's current index does not outlive a rebuild, so the focus is kept as a source row. The
// handlers stay muted until afterGroupsRebuilt, so the two must be called as a pair.
void GridView::beforeGroupsRebuilt()
{
    m_focusToRestore = FocusedRecordIndex();
    m_relayingOut = true;
}

// Puts widths, sort arrow, caption spans, open groups and focus back on the rebuilt tree. Handlers
// stay muted meanwhile, so that resizing sections or opening groups here is not taken for the
// user's doing.
void GridView::afterGroupsRebuilt()
{
    m_relayingOut = true;
    QHeaderView *header = m_tree->header();
    const QList<GridColumn *> shown = m_groups->ShownColumns();
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i)->Width() > 0)
            header->resizeSection(i, shown.at(i)->Width());
    // Stays -1, with no arrow, when the sorted column is hidden, even though the rows are still
    // sorted by it.
    int sortedAt = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i)->SortOrder() != GridSortOrder::None && shown.at(i)->GroupIndex() < 0) {
            sortedAt = i;
            order = shown.at(i)->SortOrder() == GridSortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
            break;
        }
    header->setSortIndicator(sortedAt, order);

    const bool grouped = !GroupedColumns().isEmpty();
    m_tree->setRootIsDecorated(grouped);
    // A caption takes the whole row unless group summaries need cells of their own beside it.
    const bool span = m_groupSummariesInCaption || !m_groups->HasGroupSummaries();
    // Expanding group by group lays the whole tree out again each time: with no group
    // collapsed, one expansion of everything does it once.
    const QList<QModelIndex> grupos = m_groups->GroupIndexes();
    bool algumFechado = false;
    for (const QModelIndex &g : grupos) {
        m_tree->setFirstColumnSpanned(g.row(), g.parent(), span);
        algumFechado = algumFechado || m_collapsed.contains(m_groups->GroupKey(g));
    }
    if (!algumFechado)
        m_tree->expandAll();
    else
        for (const QModelIndex &g : grupos)
            m_tree->setExpanded(g, !m_collapsed.contains(m_groups->GroupKey(g)));
    // The focused record stays focused when the rows are laid out again; over a dataset,
    // its current row is the focused one.
    if (m_dataSet && m_dataSet->active())
        m_focusToRestore = m_dataSet->currentRow();
    const QModelIndex focus = m_groups->IndexOfRecord(m_focusToRestore);
    if (focus.isValid())
        m_tree->setCurrentIndex(focus);
    m_relayingOut = false;
    // If the record was filtered out or removed, the focus is now on another row or on none. The
    // handlers were muted, so the change is passed on here.
    if (FocusedRecordIndex() != m_focusToRestore) {
        focusedRecordMoved(FocusedRecordIndex());
        emit FocusedRecordChanged(FocusedRecordIndex());
    }
    m_focusToRestore = -1;
    refreshFooter();
}

// The lighter counterpart of afterGroupsRebuilt for rows added in place: it opens and spans just
// the new groups and leaves column widths, sort arrow and older groups as they are.
void GridView::groupsAppended(const QList<QModelIndex> &groups, const QList<int> &records)
{
    m_relayingOut = true;
    // Expanded while the tree's layout for the new rows is still to come (only noted then);
    // spanning lays the tree out at once, so it comes after, and only when needed.
    for (const QModelIndex &g : groups)
        if (!m_collapsed.contains(m_groups->GroupKey(g)))
            m_tree->expand(g);
    if (!m_groups->HasGroupSummaries())
        for (const QModelIndex &g : groups)
            m_tree->setFirstColumnSpanned(g.row(), g.parent(), true);
    // A row posted at the end becomes the dataset's current row: the grid follows.
    if (m_dataSet && m_dataSet->active() && records.contains(m_dataSet->currentRow())
        && m_dataSet->currentRow() != FocusedRecordIndex()) {
        const QModelIndex focus = m_groups->IndexOfRecord(m_dataSet->currentRow());
        if (focus.isValid())
            m_tree->setCurrentIndex(focus);
    }
    m_relayingOut = false;
    refreshFooter();
}

// Rows appended after the last one laid out are out of sight while the visible area is full
// to its bottom and not scrolled to the end; only rows still to come from a dataset wait.
bool GridView::appendedRowsOutOfSight() const
{
    // False means the new rows could be seen, or that it cannot be told cheaply, and they should
    // not wait. A plain model, a finished read, a hidden tree or a closed group is enough for
    // that.
    if (!m_dataSet || !m_dataSet->fetchPending() || !m_tree->isVisible() || !m_collapsed.isEmpty())
        return false;
    // Asked first: it lays out what is pending, which brings the scrollbar up to date.
    if (!m_tree->indexAt(QPoint(0, m_tree->viewport()->height() - 1)).isValid())
        return false;
    const QScrollBar *bar = m_tree->verticalScrollBar();
    return bar->value() < bar->maximum();
}

TDataSet *GridView::DataSet() const
{
    return m_dataSet;
}

bool GridView::FetchPending() const
{
    return m_dataSet ? m_dataSet->fetchPending() : (m_source && m_source->canFetchMore(QModelIndex()));
}

// A plain model is asked for chunks until it reports no more, so it must stop reporting more at
// some point. Rows read on the way may have been held back, which is why the held ones are laid
// out last.
void GridView::CompleteFetch()
{
    if (m_dataSet)
        m_dataSet->fetchAll();
    else
        while (m_source && m_source->canFetchMore(QModelIndex()))
            m_source->fetchMore(QModelIndex());
    m_groups->LayOutHeldRows();
}

// Counts rows that pass the filter among those read so far; unlike RecordCount it does not trigger
// reading the rest.
int GridView::LoadedRecordCount() const
{
    return m_filter->rowCount();
}

void GridView::refreshFooter()
{
    m_footer->setVisible(m_footerVisible);
    m_footer->update();
}

void GridView::onSectionMoved(int logical, int oldVisual, int newVisual)
{
    if (m_relayingOut)
        return;
    QHeaderView *header = m_tree->header();
    // The move is taken as a new column order; the header itself stays in model order.
    {
        // Moving the section back would otherwise raise sectionMoved and enter this handler again.
        const QSignalBlocker block(header);
        header->moveSection(newVisual, oldVisual);
    }
    // The header is back in model order, so logical and visual numbers both index the shown
    // columns. Going through the target's Index accounts for hidden ones: with A, hidden B, C, D,
    // dragging A to the last place aims at D's index 3 and gives B C D A.
    GridColumn *moved = ColumnAtPosition(logical);
    GridColumn *target = ColumnAtPosition(newVisual);
    if (moved && target && moved != target)
        moved->SetIndex(target->Index());
}

void GridView::onSectionResized(int logical, int, int newSize)
{
    if (m_relayingOut)
        return;
    // The field is written directly because SetWidth would lay out the whole grid at each step of
    // a drag.
    if (GridColumn *c = ColumnAtPosition(logical))
        c->m_width = newSize;
    m_footer->update();
}

void GridView::onSectionClicked(int logical)
{
    GridColumn *c = ColumnAtPosition(logical);
    if (!c)
        return;
    // An unsorted or descending column becomes ascending and an ascending one descending; clicking
    // does not lead back to unsorted.
    c->SetSortOrder(c->SortOrder() == GridSortOrder::Ascending ? GridSortOrder::Descending : GridSortOrder::Ascending);
}

// Field names are kept instead of column pointers, so the filter outlives ClearColumns. Refilter
// comes last because it reads the fields set just before it. Empty text also switches the filter
// on, but relayout does not count that as filtering.
void GridView::SetTextFilter(const QList<GridColumn *> &columns, const QString &text)
{
    if (!text.isEmpty())
        CompleteFetch();
    m_filterFields.clear();
    for (const GridColumn *c : columns)
        m_filterFields.append(c->FieldName());
    m_filterText = text;
    m_filterActive = true;
    m_filter->Refilter();
}

// The text and fields stay stored while the filter is off, so switching it on again brings the
// same filter back.
void GridView::SetFilterActive(bool active)
{
    if (m_filterActive == active)
        return;
    if (active)
        CompleteFetch();
    m_filterActive = active;
    m_filter->Refilter();
}

// Reads the rows still to come before counting, which changes the view despite the const and can
// take long on a large source. The count covers the rows that pass the filter.
int GridView::RecordCount() const
{
    const_cast<GridView *>(this)->CompleteFetch();
    return m_filter->rowCount();
}

// Gives source rows in the order shown; the invalid index stands for the root, so groups do not
// limit the list.
QList<int> GridView::RecordIndexes() const
{
    const_cast<GridView *>(this)->CompleteFetch();
    return m_groups->Records(QModelIndex());
}

// Reads the source directly, so rows hidden by the filter can be asked for too, but not rows still
// unread. The edit role gives the value itself and not its display text. An unknown record or
// field gives an invalid variant.
QVariant GridView::Value(int recordIndex, const GridColumn *column) const
{
    if (!m_source || !column || recordIndex < 0 || recordIndex >= m_source->rowCount())
        return {};
    const int col = column->SourceColumn();
    return col < 0 ? QVariant() : m_source->index(recordIndex, col).data(Qt::EditRole);
}

QVariant GridView::Value(int recordIndex, const QString &fieldName) const
{
    if (!m_source || recordIndex < 0 || recordIndex >= m_source->rowCount())
        return {};
    const int col = ModelFieldColumn(m_source, fieldName);
    return col < 0 ? QVariant() : m_source->index(recordIndex, col).data(Qt::EditRole);
}

// A focused group row gives -1, the same as no focus at all.
int GridView::FocusedRecordIndex() const
{
    const QModelIndex i = m_tree->currentIndex();
    if (!i.isValid())
        return -1;
    return i.data(GridGroupModel::RecordRole).toInt();
}

// A record that is filtered out or not yet read leaves the focus where it is.
void GridView::SetFocusedRecordIndex(int recordIndex)
{
    QModelIndex i = m_groups->IndexOfRecord(recordIndex);
    // The record may have been read but still be waiting for its batch, so the held rows are laid
    // out before giving up.
    if (!i.isValid() && m_groups->HasHeldRows()) {
        m_groups->LayOutHeldRows();
        i = m_groups->IndexOfRecord(recordIndex);
    }
    if (!i.isValid())
        return;
    // Opening the groups above the record also drops their keys from m_collapsed through the
    // expanded signal, so they stay open after the next rebuild.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        m_tree->expand(p);
    m_tree->setCurrentIndex(i);
}

// The summary may come from another field than the one displayed. It is worked out again for each
// repaint of the footer, so its cost grows with the number of rows.
QVariant GridView::FooterValue(const GridColumn *column) const
{
    if (!column)
        return {};
    // Over the rows there so far: the footer is drawn again as rows arrive.
    const int source = column->FooterSummaryField().isEmpty() ? column->SourceColumn()
                                                              : ModelFieldColumn(m_source, column->FooterSummaryField());
    return GridSummary(m_source, source, m_groups->Records(QModelIndex()), column->FooterKind());
}

QString GridView::FooterText(const GridColumn *column) const
{
    return column ? column->FormatSummary(FooterValue(column), column->FooterKind()) : QString();
}

void GridView::SetFooterVisible(bool value)
{
    m_footerVisible = value;
    refreshFooter();
}

void GridView::SetPreviewField(const QString &fieldName)
{
    m_previewField = fieldName;
    // Set before columnChanged so that the relayout already measures rows in the right way.
    updateRowHeights();
    columnChanged(true);
}

void GridView::SetPreviewVisible(bool value)
{
    if (m_previewVisible == value)
        return;
    m_previewVisible = value;
    updateRowHeights();
    columnChanged(true);
}

// Without a notes line every row has the same height: the tree then never measures rows
// one by one (placing the focus deep in a long list would measure every row above it).
void GridView::updateRowHeights()
{
    m_tree->setUniformRowHeights(!m_previewVisible || m_previewField.isEmpty());
}

void GridView::SetPreviewColor(const QColor &value)
{
    m_previewColor = value;
    m_tree->viewport()->update();
}

// A rebuild opens and closes groups by m_collapsed, so the set is emptied here directly and not
// left to the tree's signals.
void GridView::FullExpand()
{
    m_collapsed.clear();
    m_tree->expandAll();
}

// Closes the groups there are now: one that first appears later has no key in the set and comes up
// open.
void GridView::FullCollapse()
{
    for (const QModelIndex &g : m_groups->GroupIndexes())
        m_collapsed.insert(m_groups->GroupKey(g));
    m_tree->collapseAll();
}

void GridView::SetContentStyleHandler(ContentStyleHandler handler)
{
    m_contentStyle = std::move(handler);
    m_tree->viewport()->update();
}

void GridView::SetGroupStyleHandler(GroupStyleHandler handler)
{
    m_groupStyle = std::move(handler);
    m_tree->viewport()->update();
}

// ---- layout in an INI section --------------------------------------------------------

namespace {
// The order must match the values array in LayoutValues, and the spellings must match the keys
// that ApplyLayoutValues asks for.
const char *const layoutProperties[] = {"Visible", "Index", "Width", "GroupIndex", "SortOrder"};
} // namespace

// A grid named orders with a column on field total stores its width under orders.total.Width.
// Unnamed grids share the prefix Grid, so grids kept in one section need names of their own.
QString GridView::LayoutKey(const GridColumn *column, const QString &property) const
{
    const QString name = objectName().isEmpty() ? QStringLiteral("Grid") : objectName();
    return name + QLatin1Char('.') + column->FieldName() + QLatin1Char('.') + property;
}

QList<QPair<QString, QString>> GridView::LayoutValues() const
{
    QList<QPair<QString, QString>> out;
    for (const GridColumn *c : m_columns) {
        // The sort order is stored as the enum's number, so renumbering the enum would change what
        // saved layouts mean.
        const int values[] = {c->Visible() ? 1 : 0, c->Index(), c->Width(), c->GroupIndex(), int(c->SortOrder())};
        for (int i = 0; i < 5; ++i)
            out.append({LayoutKey(c, QLatin1String(layoutProperties[i])), QString::number(values[i])});
    }
    return out;
}

// A key without a value leaves that property as it is. Fields are written directly: SetIndex would
// reorder the list while it is being walked, and SetSortOrder would clear the order of other
// columns.
void GridView::ApplyLayoutValues(const std::function<std::optional<int>(const QString &key)> &read)
{
    BeginUpdate();
    // Saved positions first (in saved order); columns the file does not know keep their
    // place relative to each other after them.
    QList<QPair<int, GridColumn *>> placed;
    // With columns A B C D and saved positions 0 for C and 1 for A, the result is C A B D.
    QList<GridColumn *> rest;
    for (GridColumn *c : m_columns) {
        if (const auto index = read(LayoutKey(c, QStringLiteral("Index"))))
            placed.append({*index, c});
        else
            rest.append(c);
        if (const auto visible = read(LayoutKey(c, QStringLiteral("Visible"))))
            c->m_visible = *visible != 0;
        if (const auto width = read(LayoutKey(c, QStringLiteral("Width"))); width && *width > 0)
            c->m_width = *width;
        if (const auto group = read(LayoutKey(c, QStringLiteral("GroupIndex"))))
            c->m_groupIndex = std::max(-1, *group);
        // Numbers outside 0 to 2 are ignored, as the cast would make an order the enum does not
        // have.
        if (const auto sort = read(LayoutKey(c, QStringLiteral("SortOrder"))); sort && *sort >= 0 && *sort <= 2)
            c->m_sortOrder = GridSortOrder(*sort);
    }
    // Columns saved with equal positions keep their present order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    m_columns.clear();
    for (const auto &p : placed)
        m_columns.append(p.second);
    m_columns.append(rest);
    // Direct writes do not mark the grid, so without this EndUpdate would not lay it out. Inside a
    // caller's own update, the layout waits for the outer EndUpdate.
    m_dirty = true;
    EndUpdate();
}

bool GridView::StoreToIniFile(const QString &fileName, const QString &section) const
{
    MemIniFile ini(fileName);
    for (const auto &[key, value] : LayoutValues())
        ini.writeString(section, key, value);
    return ini.updateFile();
}

void GridView::RestoreFromIniFile(const QString &fileName, const QString &section)
{
    const MemIniFile ini(fileName);
    ApplyLayoutValues([&](const QString &key) -> std::optional<int> {
        // A key missing from the file is told apart from a stored 0, so a column the file does not
        // know keeps its current settings.
        if (!ini.valueExists(section, key))
            return std::nullopt;
        return IniTextToInt(ini.readString(section, key, QString()));
    });
}

} // namespace kit
