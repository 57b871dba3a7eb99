#pragma once
// The grid kit: a list grid over any table model (the dataset layer's table model
// among them). Columns are bound by field name and may be hidden, reordered, sized,
// sorted and grouped (group rows with counts and sums); a footer shows sums and counts;
// a notes line can show one field under each row; a text filter searches the columns;
// the layout is kept in and restored from a section of an INI file. Screens only
// configure it.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QHeaderView;
class QModelIndex;
class QTreeView;
class TDataSet;

namespace kit {

class GridFilterProxy;
class GridGroupModel;
class GridView;
class GridFooter;
class GridTree;

// The header role under which a source model names its columns (the dataset's field
// names); a model without it is read by its DisplayRole header.
constexpr int FieldNameRole = Qt::UserRole + 100;

enum class SummaryKind { None, Sum, Count, Min, Max, Average };
enum class GridSortOrder { None, Ascending, Descending };

// Look of a row or a cell given by a content-style handler; unset parts keep the default.
struct CellStyle
{
    QColor color;        // background
    QColor textColor;
    std::optional<QFont> font;
};

class GridColumn
{
public:
    QString FieldName() const { return m_fieldName; }
    // The column of the source model with this field name; -1 when there is none.
    int SourceColumn() const;
    GridView *View() const { return m_view; }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    // The name the column dialog shows when not empty.
    QString AlternateCaption() const { return m_alternateCaption; }
    void SetAlternateCaption(const QString &value) { m_alternateCaption = value; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    // Position among all the view's columns, visible or not.
    int Index() const;
    void SetIndex(int value);
    // Level of grouping (0 outermost); -1 when the view is not grouped by this column.
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }
    int Width() const { return m_width; }
    void SetWidth(int value);
    // The column takes part in the text filter.
    bool Filtering() const { return m_filtering; }
    void SetFiltering(bool value) { m_filtering = value; }
    // The column dialog lists the column.
    bool VisibleForCustomization() const { return m_visibleForCustomization; }
    void SetVisibleForCustomization(bool value) { m_visibleForCustomization = value; }
    GridSortOrder SortOrder() const { return m_sortOrder; }
    void SetSortOrder(GridSortOrder value);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment value);

    // The footer's summary of the column over the filtered rows, and the summary shown
    // in each group row.
    SummaryKind FooterKind() const { return m_footerKind; }
    void SetFooterKind(SummaryKind value);
    SummaryKind GroupSummaryKind() const { return m_groupKind; }
    void SetGroupSummaryKind(SummaryKind value);
    // The field whose values the group summary takes; empty: the column's own.
    QString GroupSummaryField() const { return m_groupSummaryField; }
    void SetGroupSummaryField(const QString &value);
    // The field whose values the footer takes; empty: the column's own.
    QString FooterSummaryField() const { return m_footerSummaryField; }
    void SetFooterSummaryField(const QString &value);
    // How a summary value is written; the default writes counts as whole numbers and
    // other numbers with two decimals, Brazilian style.
    using Formatter = std::function<QString(const QVariant &)>;
    void SetSummaryFormatter(Formatter f) { m_formatter = std::move(f); }
    QString FormatSummary(const QVariant &value, SummaryKind kind) const;

private:
    friend class GridView;
    GridColumn(GridView *view, const QString &fieldName, const QString &caption);
    void changed(bool structural);

    GridView *m_view;
    QString m_fieldName;
    QString m_caption;
    QString m_alternateCaption;
    bool m_visible = true;
    int m_groupIndex = -1;
    int m_tag = 0;
    int m_width = 100;
    bool m_filtering = true;
    bool m_visibleForCustomization = true;
    GridSortOrder m_sortOrder = GridSortOrder::None;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    SummaryKind m_footerKind = SummaryKind::None;
    SummaryKind m_groupKind = SummaryKind::None;
    QString m_groupSummaryField;
    QString m_footerSummaryField;
    Formatter m_formatter;
};

class GridView : public QWidget
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // Any table model; over the dataset layer's table model the focused row and the
    // dataset's current row follow each other.
    void SetModel(QAbstractItemModel *source);
    QAbstractItemModel *Model() const { return m_source; }

    // Columns, in their order (Index).
    GridColumn *AddColumn(const QString &fieldName, const QString &caption = QString());
    int ColumnCount() const { return int(m_columns.size()); }
    GridColumn *Column(int index) const { return m_columns.value(index); }
    GridColumn *ColumnByFieldName(const QString &fieldName) const;
    // Removes every column (a table whose columns change with its data builds them anew).
    void ClearColumns();
    QList<GridColumn *> Columns() const { return m_columns; }
    QList<GridColumn *> VisibleColumns() const;
    // Grouped columns, outermost first.
    QList<GridColumn *> GroupedColumns() const;

    // Changes made between these calls are laid out once, at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // Text filter: rows where some listed column's text contains the text, ignoring
    // case. Setting it replaces the columns and the text and activates it;
    // deactivating keeps them.
    void SetTextFilter(const QList<GridColumn *> &columns, const QString &text);
    void SetFilterActive(bool active);
    bool FilterActive() const { return m_filterActive; }
    QString FilterText() const { return m_filterText; }
    QStringList FilterFields() const { return m_filterFields; }

    // Records are the source model's rows. A source that reads rows on demand shows them as
    // they arrive; what needs every row (counts, the rows in order, summaries, sorting by a
    // column, the text filter, selecting all, rows out of the groups' order) reads the rest first.
    bool FetchPending() const;
    TDataSet *DataSet() const;
    void CompleteFetch();
    int LoadedRecordCount() const;           // rows there so far that pass the filter
    int RecordCount() const;                 // rows that pass the filter
    QList<int> RecordIndexes() const;        // those rows, in the order shown
    QVariant Value(int recordIndex, const GridColumn *column) const;
    QVariant Value(int recordIndex, const QString &fieldName) const;
    int FocusedRecordIndex() const;          // -1 when no record row is focused
    void SetFocusedRecordIndex(int recordIndex);

    // Summaries over the filtered rows.
    QVariant FooterValue(const GridColumn *column) const;
    QString FooterText(const GridColumn *column) const;
    bool FooterVisible() const { return m_footerVisible; }
    void SetFooterVisible(bool value);

    // The notes line: a field's text under each row that has one.
    void SetPreviewField(const QString &fieldName);
    QString PreviewField() const { return m_previewField; }
    bool PreviewVisible() const { return m_previewVisible; }
    void SetPreviewVisible(bool value);
    QColor PreviewColor() const { return m_previewColor; }
    void SetPreviewColor(const QColor &value);

    // When false, group rows can be neither focused nor selected: the focus passes them by
    // to the next record row (expanding the group).
    void SetGroupRowsFocusable(bool value);
    bool GroupRowsFocusable() const { return m_groupRowsFocusable; }

    // When true, a group row's text runs across the row and ends with the group summaries
    // of every column (a count as the group's number of records), instead of showing them
    // under their columns.
    void SetGroupSummariesInCaption(bool value);
    bool GroupSummariesInCaption() const { return m_groupSummariesInCaption; }

    // Groups start expanded; a collapsed group stays collapsed while its value lasts.
    void FullExpand();
    void FullCollapse();

    // Colours and fonts of rows (sourceRow) or cells; return nothing to keep the default.
    using ContentStyleHandler = std::function<std::optional<CellStyle>(int sourceRow, const GridColumn *column)>;
    void SetContentStyleHandler(ContentStyleHandler handler);
    const ContentStyleHandler &ContentStyle() const { return m_contentStyle; }
    // Colours of group rows by their level (0 outermost) and grouped value.
    using GroupStyleHandler = std::function<std::optional<CellStyle>(int level, const QVariant &value)>;
    void SetGroupStyleHandler(GroupStyleHandler handler);
    const GroupStyleHandler &GroupStyle() const { return m_groupStyle; }

    // Layout: visibility, order, width, grouping and sorting of each column, under keys
    // "<view name>.<field>.<property>" in the screen's section.
    // "Users_Settings.ini" is written through the same INI routines as the user settings.
    bool StoreToIniFile(const QString &fileName, const QString &section) const;
    void RestoreFromIniFile(const QString &fileName, const QString &section);
    // The same as key and value pairs, for any INI writer; a key the reader does not
    // know leaves that property as it is.
    QString LayoutKey(const GridColumn *column, const QString &property) const;
    QList<QPair<QString, QString>> LayoutValues() const;
    void ApplyLayoutValues(const std::function<std::optional<int>(const QString &key)> &read);

    QTreeView *Tree() const;
    GridGroupModel *GroupModel() const { return m_groups; }
    GridFilterProxy *FilterProxy() const { return m_filter; }
    // The column shown at a position of the tree (visible columns in order).
    GridColumn *ColumnAtPosition(int position) const;

signals:
    void FocusedRecordChanged(int recordIndex);
    void RecordDoubleClicked(int recordIndex);
    void LayoutChanged();

private:
    friend class GridColumn;
    friend class GridGroupModel;
    void columnChanged(bool structural);
    void relayout();
    void refreshFooter();
    void updateRowHeights();
    void applySorting();
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionClicked(int logical);
    void beforeGroupsRebuilt();
    void afterGroupsRebuilt();
    void focusedRecordMoved(int recordIndex);
    void groupsAppended(const QList<QModelIndex> &groups, const QList<int> &records);
    bool appendedRowsOutOfSight() const;

    QAbstractItemModel *m_source = nullptr;
    QPointer<TDataSet> m_dataSet;
    bool m_followingDataSet = false;
    QList<GridColumn *> m_columns;
    GridFilterProxy *m_filter = nullptr;
    GridGroupModel *m_groups = nullptr;
    GridTree *m_tree = nullptr;
    GridFooter *m_footer = nullptr;

    int m_updateLock = 0;
    bool m_dirty = false;
    bool m_relayingOut = false;
    int m_focusToRestore = -1;
    bool m_filterActive = false;
    QString m_filterText;
    QStringList m_filterFields;
    bool m_footerVisible = false;
    QString m_previewField;
    bool m_previewVisible = false;
    bool m_groupRowsFocusable = true;
    bool m_groupSummariesInCaption = false;
    QColor m_previewColor = QColor(0, 0, 255);
    QSet<QString> m_collapsed;
    ContentStyleHandler m_contentStyle;
    GroupStyleHandler m_groupStyle;
};

// The source model's column for a field name (FieldNameRole, else DisplayRole header);
// -1 when none.
int ModelFieldColumn(const QAbstractItemModel *model, const QString &fieldName);

} // namespace kit
