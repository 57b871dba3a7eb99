#pragma once
// A drop-down over a tree (categories, cost centres): the list shows the items indented
// by level; while the box is not being used it shows the chosen item's full name (the
// names from the root down, joined by ":") in an overlay edit.

#include "kit/GridView.h"

#include <QComboBox>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QLineEdit;
class TDataSet;
class TDataSetModel;

class TkxItem
{
public:
    int Id = 0;
    QString Value;
    int IdParent = 0;
    TkxItem *Parent = nullptr;
    // Child items; the list does not free them (the properties' store does).
    QList<TkxItem *> Childs;
    QVariant TType;
    QVariant Root;

    QString GetName() const;
};

class TkxProperties
{
public:
    TkxProperties();
    ~TkxProperties();

    QString KeyField;       // id column
    QString FieldList;      // name column shown in the list (indented)
    QString FieldSearch;    // column holding the plain name
    QString KeyParent;      // parent-id column
    QString TypeField;      // optional integer columns copied through
    QString RootField;
    TDataSet *DataSetValues = nullptr;   // the source query: reopened to build, closed after
    TDataSet *dxMemData = nullptr;       // the memory table the list shows; made when none
    std::optional<kit::CellStyle> StyleRootLevel;  // for rows that have children
    // The list's own row styles (a row of dxMemData); when none is set, Prepare installs
    // one giving StyleRootLevel to the rows with children.
    std::function<std::optional<kit::CellStyle>(int memRow)> ContentStyle;

    QAbstractItemView *TableView = nullptr;
    int ColumnKey = -1;                      // the list model's column of KeyField
    QList<TkxItem *> ItemsList;              // the root items
    QHash<int, QString> FullNameTreeList;    // id -> full name

    void Prepare();
    bool HasChilds(int AKeyValue) const;

private:
    struct SourceFields { int id, name, parent, type, root; };
    std::unique_ptr<TkxItem> readItem(int row, const SourceFields &f) const;
    void attachChildren(TkxItem *anItem, const SourceFields &f);
    void appendRows(const TkxItem *anItem, int depth);

    std::vector<std::unique_ptr<TkxItem>> m_store;
    std::unique_ptr<TDataSet> m_ownMemData;
};

class TkxDBExtLookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TkxDBExtLookupComboBox(QWidget *parent = nullptr);
    ~TkxDBExtLookupComboBox() override;

    TkxProperties *kxProperties() { return &m_properties; }
    QLineEdit *OverlayEdit() const { return m_overlay; }

    // The chosen id (null when none). A value that is not in the tree is kept, and the
    // overlay then stays empty.
    QVariant EditValue() const { return m_value; }
    void SetEditValue(const QVariant &value);

    void PrepareControls();
    void UpdateFullText();
    void ShowControls();
    void Hide();

signals:
    void EditValueChanged(const QVariant &value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverlay();
    void selectRowOfValue();
    QVariant keyOfRow(int row) const;

    TkxProperties m_properties;
    TDataSetModel *m_listModel = nullptr;
    QAbstractItemModel *m_styledModel = nullptr;
    QLineEdit *m_overlay;
    QVariant m_value;
    bool m_prepared = false;
};
