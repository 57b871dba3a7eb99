/*
 * Turns a flat source model into the tree a grid shows. Rows pass the view's filter and the sort
 * in the proxy; the group model reads them in proxy order, nests them under a node per group value
 * and keeps their source row numbers, through which cells, styles and summaries are read. New rows
 * at the end are added to the standing tree when their order allows it, and may be held back until
 * enough have gathered; other structural changes rebuild the tree. Sorting, grouping and minimum
 * or maximum share CompareValues, so a change to it moves them together.
 */
#include "kit/GridModels.h"

#include "data/Money.h"
#include "data/DataSet.h"
#include "kit/GridView.h"

#include <QCollator>
#include <QFont>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace kit {

// ---- filter and sort ------------------------------------------------------------------

GridFilterProxy::GridFilterProxy(GridView *view)
    : QSortFilterProxyModel(view), m_view(view)
{
    // Sorting reads the edit values, so numbers and dates sort as such and not by their formatted
    // text.
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

bool GridFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Qt swaps the two sides for a descending sort, so nulls come first when ascending and last
    // when descending.
    return CompareValues(left.data(sortRole()), right.data(sortRole())) < 0;
}

void GridFilterProxy::Refilter()
{
    // The filter text and fields live in the view, where the proxy cannot notice a change, so the
    // rows are tested again on request.
    invalidateFilter();
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_view->FilterActive())
        return true;
    const QString text = m_view->FilterText();
    if (text.isEmpty())
        return true;
    // With no column to search nothing can contain the text, so no row shows.
    const QAbstractItemModel *src = sourceModel();
    for (const QString &field : m_view->FilterFields()) {
        const int col = ModelFieldColumn(src, field);
        if (col < 0)
            continue;
        // The search runs on the text as displayed, not on the raw value, and one matching field
        // is enough to keep the row.
        const QString cell = src->index(sourceRow, col, sourceParent).data(Qt::DisplayRole).toString();
        if (cell.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// ---- summaries ----------------------------------------------------------------------

namespace {

// Tells which values GridSummary may add as whole numbers; a bool counts as 0 or 1. Other types,
// text included, go through a conversion to double.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// Only the sign of the result carries meaning, since the last fallback may return values beyond -1
// and 1. Two nulls are equal, and a null comes before a value.
int CompareValues(const QVariant &a, const QVariant &b)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // One text side is enough to compare both as text: the numbers 10 and 9 give 1, but 10 and the
    // text "9" give -1, because "1" sorts before "9".
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString) {
        // Portuguese order whatever the machine's locale: "Água" before "Aluguel".
        static const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        const int c = collator.compare(a.toString(), b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    if (o == QPartialOrdering::Equivalent)
        return 0;
    // Reached when Qt finds no order between the two, as with types it cannot compare; the text
    // form then decides.
    return QString::compare(a.toString(), b.toString());
}

// Works out one summary over the given source rows, reading edit values and skipping nulls. The
// result's type follows the data: a sum of whole numbers stays a whole number, and one fractional
// value turns it into a double. A sum over nothing is 0, while an average, minimum or maximum over
// nothing is an invalid value.
QVariant GridSummary(const QAbstractItemModel *source, int sourceColumn, const QList<int> &records, SummaryKind kind)
{
    if (kind == SummaryKind::None || !source)
        return {};
    // Without a column a count means records; with one it means filled cells. Three records with
    // one null cell give 3 here and 2 below.
    if (sourceColumn < 0)
        return kind == SummaryKind::Count ? QVariant(qlonglong(records.size())) : QVariant();

    qlonglong count = 0;
    qint64 intSum = 0;
    Money moneySum;
    bool fractional = false;
    QVariant best;
    for (int row : records) {
        const QVariant v = source->index(row, sourceColumn).data(Qt::EditRole);
        if (isNull(v))
            continue;
        ++count;
        if (kind == SummaryKind::Min || kind == SummaryKind::Max) {
            const int c = CompareValues(v, best);
            // A null best compares below a real value, so without the null test a minimum would
            // never take its first value.
            if (isNull(best) || (kind == SummaryKind::Min ? c < 0 : c > 0))
                best = v;
            continue;
        }
        if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
            if (isIntegral(v)) {
                intSum += v.toLongLong();
            } else {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok)
                    continue;
                // Amounts are added as exact fixed-point values, so sums of cents stay exact.
                fractional = true;
                moneySum += Money::fromDouble(d);
            }
        }
    }
    switch (kind) {
    case SummaryKind::Count:
        return count;
    case SummaryKind::Min:
    case SummaryKind::Max:
        return best;
    case SummaryKind::Sum:
        if (!fractional)
            return qlonglong(intSum);
        // The whole and fractional parts are added up apart and joined here: 10, 0.10 and 0.20
        // give 10 and 0.30, so 10.30.
        return (moneySum + Money::fromInt(intSum)).toDouble();
    case SummaryKind::Average:
        if (count == 0)
            return {};
        return (moneySum + Money::fromInt(intSum)).toDouble() / double(count);
    case SummaryKind::None:
        break;
    }
    return {};
}

// ---- groups -------------------------------------------------------------------------

struct GridGroupModel::Node
{
    // A plain back pointer; ownership runs downwards through children, and the model holds the
    // root.
    Node *parent = nullptr;
    // The position in the parent's children. Model indexes are built from it, so it must match the
    // real position; nodes are added at the end, which keeps earlier ones right.
    int row = 0;
    int sourceRow = -1;      // a record row; -1 for a group and the root
    int level = -1;
    QVariant value;
    QString text;
    // The group's path, made of the value texts from the top level down, each after a U+001F
    // separator. Equal values under different parents therefore get different keys, and since a
    // key holds no pointer it still means the same after a rebuild.
    QString key;
    // Model indexes carry the raw address of a node. Held by unique_ptr, a node stays at its
    // address when this vector grows, so appending leaves existing indexes usable.
    std::vector<std::unique_ptr<Node>> children;
    // For a group, the source rows of its records at every depth below it, in display order; for
    // the root, the records laid out so far. A record's own node leaves it empty.
    QList<int> records;
};

GridGroupModel::GridGroupModel(GridView *view)
    : QAbstractItemModel(view), m_view(view), m_root(std::make_unique<Node>())
{
    // The model listens to the proxy and not to the source, so a filter change reaches it as rows
    // that come or go. Removed or moved rows can shift the row numbers stored in the nodes, hence
    // the full rebuild for them.
    GridFilterProxy *proxy = view->FilterProxy();
    connect(proxy, &QAbstractItemModel::modelReset, this, &GridGroupModel::Rebuild);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, &GridGroupModel::Rebuild);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &GridGroupModel::onRowsInserted);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &GridGroupModel::Rebuild);
    connect(proxy, &QAbstractItemModel::rowsMoved, this, &GridGroupModel::Rebuild);
    connect(proxy, &QAbstractItemModel::dataChanged, this, &GridGroupModel::onSourceDataChanged);
}

GridGroupModel::~GridGroupModel() = default;

void GridGroupModel::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        m_held = 0;
        Rebuild();
        return;
    }
    // The root's record count says how many proxy rows the tree covers, and m_held how many after
    // those are waiting. Rows are held only when they follow both without a gap.
    const int laid = int(m_root->records.size());
    if (first == laid + m_held && m_view->appendedRowsOutOfSight()) {
        m_held += last - first + 1;
        // The batch grows with the list, which keeps the number of layouts low: with nothing laid
        // out 256 rows are awaited, with 1000 laid out another 1000. At least 100 ms must also
        // have passed since the last layout. Rows still held after the last insert show up once
        // LayOutHeldRows is called or a rebuild runs.
        if (m_held < std::max(laid, 256) || m_sinceLaidOut.elapsed() < 100)
            return;
        if (m_view->DataSet() && m_view->DataSet()->inBackgroundChunk()) {
            LayOutHeldRowsApart();
            return;
        }
    }
    // For an insert in the middle, last falls short of the proxy's end, so appendRecords refuses
    // and a rebuild follows: with 10 rows laid out and one inserted at 3, the proxy has 11 rows
    // and not 4.
    layOutUpTo(last);
}

void GridGroupModel::LayOutHeldRows()
{
    if (m_held > 0)
        layOutUpTo(m_view->FilterProxy()->rowCount() - 1);
}

// Lays out the held rows at once outside a background chunk; inside one it passes the work to the
// data set, to be run between chunks.
void GridGroupModel::LayOutHeldRowsApart()
{
    TDataSet *ds = m_view->DataSet();
    if (!ds || !ds->inBackgroundChunk()) {
        LayOutHeldRows();
        return;
    }
    // One request is enough, because it lays out whatever is held by the time it runs.
    if (m_held == 0 || m_layoutAsked)
        return;
    m_layoutAsked = true;
    ds->runBetweenChunks(this, [this] {
        // Cleared before the layout, so rows that arrive during it can ask again. If a rebuild has
        // taken the held rows in the meantime, the call below finds none and does nothing.
        m_layoutAsked = false;
        LayOutHeldRows();
    });
}

// Starts at the end of the tree and not at the newest insert, so rows held earlier are taken
// along.
void GridGroupModel::layOutUpTo(int last)
{
    m_held = 0;
    m_sinceLaidOut.start();
    if (appendRecords(int(m_root->records.size()), last))
        return;
    Rebuild();
    // Rows that arrive out of the groups' order need the whole list: it is read now, in
    // one go, and laid out once more.
    if (m_view->FetchPending())
        QMetaObject::invokeMethod(m_view, [view = m_view] { view->CompleteFetch(); }, Qt::QueuedConnection);
}

QModelIndex GridGroupModel::indexOfNode(Node *node) const
{
    // The root has no index of its own: Qt stands for it with the invalid index, which is also
    // what a parent of top-level rows must be.
    if (!node || node == m_root.get() || m_columns.isEmpty())
        return {};
    return createIndex(node->row, 0, node);
}

// Adds the proxy rows first to last to the standing tree, or returns false when they do not simply
// continue it. The tree is not touched until the last test has passed, so after a false the caller
// can rebuild from a consistent state.
bool GridGroupModel::appendRecords(int first, int last)
{
    const QAbstractProxyModel *proxy = m_view->FilterProxy();
    const QAbstractItemModel *src = m_view->Model();
    // Only rows added after the last one, in source order, into the same columns and groups.
    if (!src || m_columns.isEmpty() || first != int(m_root->records.size()) || proxy->rowCount() != last + 1
        || m_columns != m_view->VisibleColumns() || m_grouped != m_view->GroupedColumns())
        return false;
    // A sort on a column outside the groups could place a new row among the old ones, so it rules
    // out appending.
    for (const GridColumn *c : m_view->Columns())
        if (c->SortOrder() != GridSortOrder::None && c->GroupIndex() < 0)
            return false;
    QList<int> records;
    records.reserve(last - first + 1);
    for (int r = first; r <= last; ++r) {
        const int row = proxy->mapToSource(proxy->index(r, 0)).row();
        // Source rows must rise strictly, also against the last record already laid out; a lower
        // number means the row belongs earlier.
        if (!m_root->records.isEmpty() && row <= (records.isEmpty() ? m_root->records.last() : records.last()))
            return false;
        records.append(row);
    }
    // The group values of each new row; every row's groups must come at or after the
    // groups before it, level by level.
    QList<int> groupedColumns;
    for (const GridColumn *c : std::as_const(m_grouped))
        groupedColumns.append(c->SourceColumn());
    std::vector<QVariantList> values(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        for (const int col : std::as_const(groupedColumns))
            values[size_t(i)].append(col >= 0 ? src->index(records[i], col).data(Qt::EditRole) : QVariant());
    QVariantList previous;
    // Walks down the last group of each level to collect the values a new row has to follow. In an
    // ungrouped or empty tree the list stays empty, so the first row is not held to anything.
    for (const Node *n = m_root.get(); !n->children.empty() && n->children.back()->sourceRow < 0;)
        previous.append((n = n->children.back().get())->value);
    for (const QVariantList &v : values) {
        // The first level that differs decides. After (Rio, 2021), a row (Rio, 2020) is refused
        // when both levels ascend, while (Salvador, 2019) passes, because its higher first level
        // opens a new branch.
        for (qsizetype level = 0; level < previous.size(); ++level) {
            const bool descending = m_grouped.at(level)->SortOrder() == GridSortOrder::Descending;
            int c = CompareValues(v.at(level), previous.at(level));
            if (descending)
                c = -c;
            if (c < 0)
                return false;
            if (c > 0)
                break;
        }
        previous = v;
    }

    // Indexed by source row, so it covers the whole source; rows that the filter hides keep a null
    // entry.
    m_recordNodes.resize(size_t(src->rowCount()), nullptr);
    m_root->records += records;
    QList<QModelIndex> newGroups;
    // appendUnder extends the records of the groups below but not those of the parent it is given,
    // so the root's were extended above.
    appendUnder(m_root.get(), 0, records, values, 0, records.size(), newGroups);
    m_view->groupsAppended(newGroups, records);
    return true;
}

// Places the records from up to but not including to under parent, one group level per call.
// values runs parallel to records, and within the range equal group values must stand together,
// which the order test in appendRecords sees to.
void GridGroupModel::appendUnder(Node *parent, int level, const QList<int> &records,
                                 const std::vector<QVariantList> &values, qsizetype from, qsizetype to,
                                 QList<QModelIndex> &newGroups)
{
    const QModelIndex parentIndex = indexOfNode(parent);
    // Below the last grouped column come the records themselves, announced to the views as one
    // block.
    if (level >= m_grouped.size()) {
        const int n = int(parent->children.size());
        beginInsertRows(parentIndex, n, n + int(to - from) - 1);
        for (qsizetype i = from; i < to; ++i) {
            auto node = std::make_unique<Node>();
            node->parent = parent;
            node->row = int(parent->children.size());
            node->sourceRow = records[i];
            node->level = level;
            m_recordNodes[size_t(records[i])] = node.get();
            parent->children.push_back(std::move(node));
        }
        endInsertRows();
        return;
    }
    const auto key = [](const QVariant &v) { return isNull(v) ? QStringLiteral("\x01") : v.toString(); };
    qsizetype i = from;
    // Rows of the last group already there join it.
    if (!parent->children.empty()) {
        Node *lastGroup = parent->children.back().get();
        qsizetype j = i;
        while (j < to && CompareValues(values[size_t(j)].at(level), lastGroup->value) == 0)
            ++j;
        if (j > i) {
            lastGroup->records += records.mid(i, j - i);
            appendUnder(lastGroup, level + 1, records, values, i, j, newGroups);
            const QModelIndex g = indexOfNode(lastGroup);
            // The group's own row is repainted across its columns, since its summaries now cover
            // more records.
            emit dataChanged(g, g.siblingAtColumn(int(m_columns.size()) - 1));
            i = j;
        }
    }
    const GridColumn *column = m_grouped.at(level);
    const int col = column->SourceColumn();
    const QAbstractItemModel *src = m_view->Model();
    while (i < to) {
        qsizetype j = i + 1;
        // A run of equal values makes one new group: values A, A, B give a group of two and a
        // group of one.
        while (j < to && CompareValues(values[size_t(j)].at(level), values[size_t(i)].at(level)) == 0)
            ++j;
        const QVariant value = values[size_t(i)].at(level);
        const QString text = col >= 0 ? src->index(records[i], col).data(Qt::DisplayRole).toString() : QString();
        const int n = int(parent->children.size());
        // A new group is announced as a single row. Its subtree is built before endInsertRows, so
        // views find the children in place and need no signals for them.
        beginInsertRows(parentIndex, n, n);
        auto node = std::make_unique<Node>();
        node->parent = parent;
        node->row = n;
        node->level = level;
        node->value = value;
        node->text = column->Caption().isEmpty() ? text : column->Caption() + QStringLiteral(": ") + text;
        node->key = parent->key + QChar(0x1f) + key(value);
        node->records = records.mid(i, j - i);
        Node *raw = node.get();
        parent->children.push_back(std::move(node));
        buildGroups(raw, raw->records, level + 1);
        endInsertRows();
        newGroups.append(indexOfNode(raw));
        // Groups inside a new group are new too.
        std::function<void(Node *)> inner = [&](Node *g) {
            for (const auto &c : g->children)
                if (c->sourceRow < 0) {
                    newGroups.append(indexOfNode(c.get()));
                    inner(c.get());
                }
        };
        inner(raw);
        i = j;
    }
}

void GridGroupModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // Group values and summaries may have moved: lay out again. Without groups a record
    // row just repaints.
    if (!m_grouped.isEmpty()) {
        Rebuild();
        return;
    }
    const QAbstractProxyModel *proxy = m_view->FilterProxy();
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        // The signal counts proxy rows, while nodes are found by source row. A row still held back
        // has no node, gives an invalid index and is skipped.
        const int src = proxy->mapToSource(proxy->index(r, 0)).row();
        const QModelIndex i = IndexOfRecord(src);
        if (i.isValid() && !m_columns.isEmpty())
            emit dataChanged(i, i.siblingAtColumn(int(m_columns.size()) - 1));
    }
    // The footer is refreshed once after the loop and not per row.
    m_view->refreshFooter();
}

// Throws the tree away and builds it from what the proxy holds now. The view is called before the
// reset, while the old nodes still exist, and again once the new ones are ready; indexes taken
// before it must not be used afterwards.
void GridGroupModel::Rebuild()
{
    // The loop below reads the proxy to its end, held rows included, so nothing is left waiting.
    m_held = 0;
    m_sinceLaidOut.start();
    m_view->beforeGroupsRebuilt();
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_columns = m_view->VisibleColumns();
    m_grouped = m_view->GroupedColumns();
    // Its pointers lead to nodes destroyed with the old root, so it must be emptied along with it.
    m_recordNodes.clear();

    const QAbstractProxyModel *proxy = m_view->FilterProxy();
    QList<int> records;
    if (proxy->sourceModel()) {
        const int n = proxy->rowCount();
        records.reserve(n);
        for (int r = 0; r < n; ++r)
            records.append(proxy->mapToSource(proxy->index(r, 0)).row());
        // Sized before buildGroups runs, which fills in an entry only where one exists.
        m_recordNodes.assign(size_t(proxy->sourceModel()->rowCount()), nullptr);
    }
    m_root->records = records;
    buildGroups(m_root.get(), records, 0);
    endResetModel();
    m_view->afterGroupsRebuilt();
}

// Fills parent with groups, or with records below the last grouped column, and calls itself for
// each group. It sends no row signals, so the caller must have a model reset or a row insert open
// around it.
void GridGroupModel::buildGroups(Node *parent, const QList<int> &records, int level)
{
    const QAbstractItemModel *src = m_view->Model();
    if (level >= m_grouped.size()) {
        for (int row : records) {
            auto node = std::make_unique<Node>();
            node->parent = parent;
            node->row = int(parent->children.size());
            node->sourceRow = row;
            node->level = level;
            if (row >= 0 && size_t(row) < m_recordNodes.size())
                m_recordNodes[size_t(row)] = node.get();
            parent->children.push_back(std::move(node));
        }
        return;
    }

    const GridColumn *column = m_grouped.at(level);
    const int col = column->SourceColumn();
    // Records gather in buckets by value. A bucket keeps them in arrival order, so a sort made by
    // the proxy lasts inside each group.
    struct Bucket { QVariant value; QString text; QList<int> rows; };
    std::vector<Bucket> buckets;
    // Holds positions and not pointers, because the vector moves its buckets as it grows. The
    // positions go stale with the sort below and are not used after it.
    QHash<QString, size_t> byKey;
    for (int row : records) {
        QVariant value;
        QString text;
        // A grouped column without a source column leaves the value null, so its records end up in
        // one group.
        if (col >= 0) {
            const QModelIndex i = src->index(row, col);
            value = i.data(Qt::EditRole);
            text = i.data(Qt::DisplayRole).toString();
        }
        const QString key = isNull(value) ? QStringLiteral("\x01") : value.toString();
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, buckets.size());
            buckets.push_back({value, text, {}});
        }
        buckets[*it].rows.append(row);
    }
    const bool descending = column->SortOrder() == GridSortOrder::Descending;
    // The descending case turns the test round instead of reversing the result, so equal values
    // keep the order they were first seen in. Values B, A, B make buckets B and A, which sort to
    // A, B or, descending, to B, A.
    std::stable_sort(buckets.begin(), buckets.end(), [descending](const Bucket &a, const Bucket &b) {
        const int c = CompareValues(a.value, b.value);
        return descending ? c > 0 : c < 0;
    });

    for (Bucket &b : buckets) {
        auto node = std::make_unique<Node>();
        node->parent = parent;
        node->row = int(parent->children.size());
        node->level = level;
        node->value = b.value;
        node->text = column->Caption().isEmpty() ? b.text : column->Caption() + QStringLiteral(": ") + b.text;
        node->key = parent->key + QChar(0x1f) + (isNull(b.value) ? QStringLiteral("\x01") : b.value.toString());
        node->records = b.rows;
        Node *raw = node.get();
        parent->children.push_back(std::move(node));
        buildGroups(raw, b.rows, level + 1);
    }
}

GridGroupModel::Node *GridGroupModel::nodeOf(const QModelIndex &index) const
{
    // The invalid index stands for the root, so callers can ask about the top level without a case
    // of their own.
    if (!index.isValid())
        return m_root.get();
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex GridGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *p = nodeOf(parent);
    if (row < 0 || column < 0 || column >= columnCount() || size_t(row) >= p->children.size())
        return {};
    // The cells of a row share one node; only the column number differs.
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex GridGroupModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Node *n = nodeOf(child);
    if (!n->parent || n->parent == m_root.get())
        return {};
    // Qt expects a parent in column 0, and the root is reported as no parent.
    return createIndex(n->parent->row, 0, n->parent);
}

int GridGroupModel::rowCount(const QModelIndex &parent) const
{
    // Children hang under column 0 alone, the usual rule for tree models; otherwise a view would
    // find the same subtree under every cell.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int GridGroupModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

bool GridGroupModel::IsGroup(const QModelIndex &index) const
{
    return index.isValid() && nodeOf(index)->sourceRow < 0;
}

// Answers group rows entirely in the first half, so the code after it can rely on a real source
// row. Record rows take their data from the source model, with the view's styles laid over it.
QVariant GridGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Node *n = nodeOf(index);
    const GridColumn *column = m_columns.at(index.column());

    if (n->sourceRow < 0) {
        switch (role) {
        case IsGroupRole: return true;
        case RecordRole: return -1;
        case GroupLevelRole: return n->level;
        case GroupValueRole: return n->value;
        case GroupRecordCountRole: return int(n->records.size());
        case Qt::DisplayRole:
            if (index.column() == 0 && m_view->GroupSummariesInCaption()) {
                QString text = n->text;
                // The caption gathers summaries from the view's full column list, so a column that
                // is not shown can still add its own.
                for (const GridColumn *c : m_view->Columns()) {
                    const SummaryKind kind = c->GroupSummaryKind();
                    if (kind == SummaryKind::None)
                        continue;
                    // A count in the caption is the number of records in the group, null cells
                    // included, and so needs no source column.
                    text += QLatin1Char(' ')
                        + c->FormatSummary(kind == SummaryKind::Count ? QVariant(qlonglong(n->records.size()))
                                                                      : GroupSummary(index, c),
                                           kind);
                }
                return text;
            }
            if (index.column() == 0)
                return n->text;
            // The summaries already stand in the caption, so the other cells stay blank instead of
            // repeating them.
            if (m_view->GroupSummariesInCaption())
                return {};
            if (column->GroupSummaryKind() != SummaryKind::None)
                return column->FormatSummary(GroupSummary(index, column), column->GroupSummaryKind());
            return {};
        case Qt::FontRole: {
            QFont f = m_view->font();
            f.setBold(true);
            return f;
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (m_view->GroupStyle())
                if (const auto style = m_view->GroupStyle()(n->level, n->value)) {
                    if (role == Qt::BackgroundRole && style->color.isValid())
                        return style->color;
                    if (role == Qt::ForegroundRole && style->textColor.isValid())
                        return style->textColor;
                }
            // Light grey marks group rows when the style callback is missing, returns nothing or
            // leaves the colour invalid.
            return role == Qt::BackgroundRole ? QVariant(QColor(245, 245, 245)) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                       : QVariant(int(column->Alignment()));
        default: return {};
        }
    }

    switch (role) {
    case IsGroupRole: return false;
    case RecordRole: return n->sourceRow;
    case GroupLevelRole: return n->level;
    case PreviewRole: {
        if (!m_view->PreviewVisible() || m_view->PreviewField().isEmpty())
            return {};
        const int pc = ModelFieldColumn(m_view->Model(), m_view->PreviewField());
        return pc < 0 ? QVariant() : m_view->Model()->index(n->sourceRow, pc).data(Qt::DisplayRole);
    }
    default: break;
    }

    const int col = column->SourceColumn();
    // A column without a source column shows nothing, and the style callback is not asked about
    // it.
    if (col < 0)
        return {};
    if (role == Qt::FontRole || role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        // A style may set just some of its parts; what it leaves out is taken from the source
        // model below.
        if (m_view->ContentStyle()) {
            if (const auto style = m_view->ContentStyle()(n->sourceRow, column)) {
                if (role == Qt::FontRole && style->font)
                    return *style->font;
                if (role == Qt::BackgroundRole && style->color.isValid())
                    return style->color;
                if (role == Qt::ForegroundRole && style->textColor.isValid())
                    return style->textColor;
            }
        }
    }
    const QVariant v = m_view->Model()->index(n->sourceRow, col).data(role);
    // An alignment given by the source model wins over the column's own setting.
    if (role == Qt::TextAlignmentRole && !v.isValid())
        return int(column->Alignment());
    return v;
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const GridColumn *column = m_columns.at(section);
    if (role == Qt::DisplayRole)
        return column->Caption();
    if (role == Qt::TextAlignmentRole)
        return int(column->Alignment());
    // Lets a view find the field behind a section even when captions repeat or are empty.
    if (role == FieldNameRole)
        return column->FieldName();
    return {};
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // An unselectable group stays enabled, so it is not drawn as disabled.
    if (!m_groupsSelectable && nodeOf(index)->sourceRow < 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// A record gives itself, a group its records at every depth, and the invalid index the records
// laid out so far, which leaves out held rows.
QList<int> GridGroupModel::Records(const QModelIndex &index) const
{
    const Node *n = nodeOf(index);
    if (n->sourceRow >= 0)
        return {n->sourceRow};
    return n->records;
}

// Looks the node up directly instead of searching the tree. The index is invalid for a row that is
// filtered out, still held or out of range.
QModelIndex GridGroupModel::IndexOfRecord(int sourceRow) const
{
    if (sourceRow < 0 || size_t(sourceRow) >= m_recordNodes.size() || m_columns.isEmpty())
        return {};
    Node *n = m_recordNodes[size_t(sourceRow)];
    return n ? createIndex(n->row, 0, n) : QModelIndex();
}

QString GridGroupModel::GroupKey(const QModelIndex &index) const
{
    return nodeOf(index)->key;
}

QVariant GridGroupModel::GroupSummary(const QModelIndex &group, const GridColumn *column) const
{
    // A column may summarise another field than the one it shows; with no field named it uses its
    // own.
    const int source = column->GroupSummaryField().isEmpty()
                           ? column->SourceColumn()
                           : ModelFieldColumn(m_view->Model(), column->GroupSummaryField());
    return GridSummary(m_view->Model(), source, Records(group), column->GroupSummaryKind());
}

// Lists the groups from top to bottom, a parent before its children: group A holding A1 and A2,
// followed by B, gives A, A1, A2, B.
QList<QModelIndex> GridGroupModel::GroupIndexes() const
{
    QList<QModelIndex> out;
    if (m_grouped.isEmpty() || m_columns.isEmpty())
        return out;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const int n = rowCount(parent);
        for (int r = 0; r < n; ++r) {
            const QModelIndex i = index(r, 0, parent);
            // Siblings are either groups or records, never mixed, so the first record ends the
            // level without a walk through the rest.
            if (!IsGroup(i))
                return;
            out.append(i);
            walk(i);
        }
    };
    walk(QModelIndex());
    return out;
}

bool GridGroupModel::HasGroupSummaries() const
{
    // Looks at the visible columns alone, unlike the group caption, which also takes in hidden
    // ones.
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [](const GridColumn *c) { return c->GroupSummaryKind() != SummaryKind::None; });
}

} // namespace kit
