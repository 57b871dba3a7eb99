#pragma once
// The two models between a grid's source model and its tree: a proxy that filters and
// sorts the source rows, and a tree model that lays the rows out in groups and shows
// only the visible columns, in their order.

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>

#include <memory>
#include <vector>

namespace kit {

class GridColumn;
class GridView;
enum class SummaryKind;

class GridFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridFilterProxy(GridView *view);
    // Re-reads the view's filter.
    void Refilter();

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    GridView *m_view;
};

class GridGroupModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        RecordRole = Qt::UserRole + 200,  // source row of a record row; -1 on a group row
        IsGroupRole,
        GroupLevelRole,                   // 0 for the outermost groups
        GroupValueRole,                   // the grouped column's value on a group row
        GroupRecordCountRole,             // records under a group row
        PreviewRole,                      // the notes line of a record row
    };

    explicit GridGroupModel(GridView *view);
    ~GridGroupModel() override;

    // Lays the filtered, sorted rows out again (columns, groups, records).
    void Rebuild();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool IsGroup(const QModelIndex &index) const;
    void SetGroupRowsSelectable(bool value) { m_groupsSelectable = value; }
    // Source rows under an index (itself for a record row), in the order shown.
    QList<int> Records(const QModelIndex &index) const;
    QModelIndex IndexOfRecord(int sourceRow) const;
    // Identifies a group by its values from the outermost level, so a group keeps its
    // expanded state across rebuilds.
    QString GroupKey(const QModelIndex &index) const;
    QVariant GroupSummary(const QModelIndex &group, const GridColumn *column) const;
    // Every group index, depth first.
    QList<QModelIndex> GroupIndexes() const;
    bool HasGroupSummaries() const;
    QList<GridColumn *> ShownColumns() const { return m_columns; }

    // Rows read on demand that arrive below a full visible area wait, and are laid out in
    // batches at least as large as the rows already shown and a tenth of a second apart:
    // the tree lays itself out and repaints once per batch instead of once per chunk read,
    // and the scrollbar grows as the batches come. Rows arriving where they would be seen
    // are laid out at once.
    // A batch due while a chunk read in the background is delivered is laid out in a pass
    // of its own, so that no single pass does both.
    bool HasHeldRows() const { return m_held > 0; }
    void LayOutHeldRows();
    void LayOutHeldRowsApart();

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    bool m_groupsSelectable = true;
    void buildGroups(Node *parent, const QList<int> &records, int level);
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    // Rows added at the end whose groups come at or after the last ones are laid out in
    // place; false when only a full layout can place them.
    bool appendRecords(int first, int last);
    // Lays out the rows after those shown up to the proxy's row last, in place when they
    // can be, else with the rest again.
    void layOutUpTo(int last);
    void appendUnder(Node *parent, int level, const QList<int> &records, const std::vector<QVariantList> &values,
                     qsizetype from, qsizetype to, QList<QModelIndex> &newGroups);
    QModelIndex indexOfNode(Node *node) const;

    GridView *m_view;
    std::unique_ptr<Node> m_root;
    QList<GridColumn *> m_columns;   // shown columns in order
    QList<GridColumn *> m_grouped;   // grouped columns, outermost first
    std::vector<Node *> m_recordNodes; // by source row (null when filtered out)
    int m_held = 0;                    // proxy rows after the last one laid out, waiting
    bool m_layoutAsked = false;        // a batch is asked for between two chunks
    QElapsedTimer m_sinceLaidOut;
};

// Order of two cell values: nulls first, texts in Portuguese order ignoring case.
int CompareValues(const QVariant &a, const QVariant &b);

// Summary of one column over source rows.
QVariant GridSummary(const QAbstractItemModel *source, int sourceColumn, const QList<int> &records, SummaryKind kind);

} // namespace kit
