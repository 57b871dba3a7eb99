/*
 * Turns a flat query of ids, names and parent ids into a tree, and offers the tree as a drop-down
 * list. Prepare reads the source into TkxItem objects, then writes them depth first into a memory
 * table, which the combo shows through a list model and a styling proxy. The combo's value is an
 * id held in m_value, apart from the current row, so it can be set before the list exists. An
 * overlay edit covers the box while it lacks the focus, and gives way when either of them receives
 * it.
 */
#include "kit/TkxDBExtLookupComboBox.h"

#include "kit/kxTreeList.h"

#include "data/DataSet.h"
#include "data/TDataSetModel.h"

#include <QAbstractItemView>
#include <QIdentityProxyModel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSet>
#include <QStandardItemModel>

namespace {

// Null counts as 0, so a row with a null parent id and one with parent id 0 are both roots.
int intOf(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

} // namespace

// Ancestors are gathered from the nearest upwards: for C under B under A the list is B, A. The
// Parent links must therefore be complete before this is called.
QString TkxItem::GetName() const
{
    QStringList ancestors;
    for (const TkxItem *p = Parent; p; p = p->Parent)
        ancestors.append(p->Value);
    return JuntarNomeArvore(Value, ancestors);
}

// ---- properties -----------------------------------------------------------------------

TkxProperties::TkxProperties() = default;
TkxProperties::~TkxProperties() = default;

namespace {

// Gives -1 for a null data set, a blank name or an unknown field; callers test for that before
// they read an optional column.
int fieldIndexOf(const TDataSet *ds, const QString &name)
{
    if (!ds || name.isEmpty())
        return -1;
    const TField *f = ds->findField(name);
    return f ? f->index() : -1;
}

} // namespace

// The id and name columns must exist, which Prepare checks first. Missing optional columns leave
// the item's defaults, with 0 as parent.
std::unique_ptr<TkxItem> TkxProperties::readItem(int row, const SourceFields &f) const
{
    auto item = std::make_unique<TkxItem>();
    item->Id = intOf(DataSetValues->valueAt(row, f.id));
    item->Value = DataSetValues->valueAt(row, f.name).toString();
    item->IdParent = f.parent >= 0 ? intOf(DataSetValues->valueAt(row, f.parent)) : 0;
    if (f.type >= 0)
        item->TType = DataSetValues->valueAt(row, f.type);
    if (f.root >= 0)
        item->Root = DataSetValues->valueAt(row, f.root);
    return item;
}

void TkxProperties::Prepare()
{
    if (!dxMemData) {
        m_ownMemData = std::make_unique<TDataSet>();
        dxMemData = m_ownMemData.get();
    }
    dxMemData->close();
    const std::pair<QString, TFieldType> defs[] = {{KeyField, ftInteger}, {FieldList, ftString},
                                                   {FieldSearch, ftString}, {TypeField, ftInteger},
                                                   {RootField, ftInteger}, {KeyParent, ftInteger}};
    // Fields already in the table are kept, so a second Prepare, or a table supplied with its own
    // fields, gets no duplicates. The optional names left blank create no column.
    for (const auto &[name, type] : defs)
        if (!name.isEmpty() && !dxMemData->findField(name))
            dxMemData->addField(name, type, type == ftString ? 300 : 0);

    // ItemsList and the Childs lists hold bare pointers into m_store, so the list is emptied
    // together with its owner; pointers a caller kept from an earlier Prepare are invalid from
    // here on.
    ItemsList.clear();
    FullNameTreeList.clear();
    m_store.clear();

    dxMemData->disableControls();
    dxMemData->open();
    if (DataSetValues) {
        DataSetValues->close();
        DataSetValues->open();
        const SourceFields f{fieldIndexOf(DataSetValues, KeyField), fieldIndexOf(DataSetValues, FieldList),
                             fieldIndexOf(DataSetValues, KeyParent), fieldIndexOf(DataSetValues, TypeField),
                             fieldIndexOf(DataSetValues, RootField)};
        // Without an id or a name column no items are read, and the list gets no rows.
        if (f.id >= 0 && f.name >= 0) {
            const int n = DataSetValues->recordCount();
            for (int r = 0; r < n; ++r) {
                // This pass takes the roots. The other rows are reached from their parents, so a
                // row whose parent id matches no item stays out of the tree.
                if (f.parent >= 0 && intOf(DataSetValues->valueAt(r, f.parent)) != 0)
                    continue;
                auto item = readItem(r, f);
                item->IdParent = 0;
                FullNameTreeList.insert(item->Id, item->Value);
                ItemsList.append(item.get());
                // Moving the unique_ptr hands over ownership but leaves the item at its address,
                // so the pointer just put in ItemsList stays good.
                m_store.push_back(std::move(item));
            }
            // A root's whole branch is attached before its rows are written, which gives the list
            // the order root, first child, that child's children, second child, next root.
            for (TkxItem *root : ItemsList) {
                attachChildren(root, f);
                appendRows(root, 0);
            }
        }
        DataSetValues->close();
    }
    dxMemData->first();
    dxMemData->enableControls();

    // A handler set by the caller wins. The one installed here captures this, so it is tied to
    // this properties object, and it reads StyleRootLevel at each call, so later changes to that
    // style still count.
    if (StyleRootLevel && !ContentStyle) {
        ContentStyle = [this](int memRow) -> std::optional<kit::CellStyle> {
            if (HasChilds(intOf(dxMemData->valueAt(memRow, fieldIndexOf(dxMemData, KeyField)))))
                return StyleRootLevel;
            return std::nullopt;
        };
    }
}

// Scans the whole source for each item, so the cost grows with items times rows; siblings keep the
// order of the query.
void TkxProperties::attachChildren(TkxItem *anItem, const SourceFields &f)
{
    if (f.parent < 0)
        return;
    const int n = DataSetValues->recordCount();
    for (int r = 0; r < n; ++r) {
        if (intOf(DataSetValues->valueAt(r, f.parent)) != anItem->Id)
            continue;
        auto child = readItem(r, f);
        // A row that names itself or one of its ancestors as parent would loop forever.
        bool cycle = false;
        // The walk begins at anItem itself. For example, under a root with id 1, a second row with
        // id 1 and parent 1 is dropped.
        for (const TkxItem *p = anItem; p; p = p->Parent)
            cycle = cycle || p->Id == child->Id;
        if (cycle)
            continue;
        // Must be set before GetName below, which climbs these links to build the full name.
        child->Parent = anItem;
        TkxItem *raw = child.get();
        m_store.push_back(std::move(child));
        anItem->Childs.append(raw);
        FullNameTreeList.insert(raw->Id, raw->GetName());
        attachChildren(raw, f);
    }
}

// Writes one row and then its children, one level deeper. The recursion ends at items without
// children.
void TkxProperties::appendRows(const TkxItem *anItem, int depth)
{
    dxMemData->append();
    auto put = [&](const QString &field, const QVariant &value) {
        if (!field.isEmpty())
            dxMemData->fieldByName(field).setValue(value);
    };
    put(KeyField, anItem->Id);
    // Two blanks per level: "Luz" at depth 2 is stored with four blanks in front. FieldSearch gets
    // the name without them.
    put(FieldList, QString(2 * depth, QLatin1Char(' ')) + anItem->Value);
    put(FieldSearch, anItem->Value);
    put(KeyParent, anItem->IdParent);
    put(TypeField, anItem->TType);
    put(RootField, anItem->Root);
    dxMemData->post();
    for (const TkxItem *child : anItem->Childs)
        appendRows(child, depth + 1);
}

// An unknown id gives false, the same answer as an item without children.
bool TkxProperties::HasChilds(int AKeyValue) const
{
    for (const auto &item : m_store)
        if (item->Id == AKeyValue)
            return !item->Childs.isEmpty();
    return false;
}

// The list's rows with the styles of the properties' content-style handler.
class TkxStyledList : public QIdentityProxyModel
{
public:
    TkxStyledList(TkxProperties *properties, QObject *parent) : QIdentityProxyModel(parent), m_properties(properties) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The identity proxy keeps row numbers, so the view's row is passed on as the memory
        // table's row. Parts the style leaves unset fall through to the source model.
        if ((role == Qt::FontRole || role == Qt::BackgroundRole || role == Qt::ForegroundRole)
            && m_properties->ContentStyle) {
            if (const auto style = m_properties->ContentStyle(index.row())) {
                if (role == Qt::FontRole && style->font)
                    return *style->font;
                if (role == Qt::BackgroundRole && style->color.isValid())
                    return QBrush(style->color);
                if (role == Qt::ForegroundRole && style->textColor.isValid())
                    return QBrush(style->textColor);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    TkxProperties *m_properties;
};

// ---- combo --------------------------------------------------------------------------

TkxDBExtLookupComboBox::TkxDBExtLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    m_overlay = new QLineEdit(this);
    m_overlay->setObjectName(QStringLiteral("edtFullText"));
    m_overlay->setReadOnly(true);
    m_overlay->setFocusPolicy(Qt::NoFocus);
    m_overlay->installEventFilter(this);
    m_overlay->hide();
    // Qt sends activated for a choice by the user, not for setCurrentIndex, so selecting a row
    // from code does not come back here. Picking the row already chosen announces nothing.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        const QVariant v = keyOfRow(row);
        if (v != m_value) {
            m_value = v;
            emit EditValueChanged(m_value);
        }
    });
}

TkxDBExtLookupComboBox::~TkxDBExtLookupComboBox()
{
    // The list models read the properties' memory table, which goes first.
    setModel(new QStandardItemModel(this));
}

// Gives an invalid value, read as "none", when there is no table or key column or the row is out
// of range, such as the -1 of an empty selection.
QVariant TkxDBExtLookupComboBox::keyOfRow(int row) const
{
    TDataSet *mem = m_properties.dxMemData;
    const TField *key = mem ? mem->findField(m_properties.KeyField) : nullptr;
    if (!key || row < 0 || row >= mem->recordCount())
        return QVariant();
    return mem->valueAt(row, key->index());
}

void TkxDBExtLookupComboBox::PrepareControls()
{
    m_properties.Prepare();
    // The models are kept across calls and replaced when dxMemData has been exchanged, since the
    // list model is bound to one table.
    if (!m_listModel || m_listModel->dataSet() != m_properties.dxMemData) {
        // The combo frees its previous model, and the list model with it.
        auto *styled = new TkxStyledList(&m_properties, this);
        auto *listModel = new TDataSetModel(m_properties.dxMemData, styled);
        styled->setSourceModel(listModel);
        setModel(styled);
        m_listModel = listModel;
        m_styledModel = styled;
    }
    // A negative column, from a name the model does not find, is raised to 0 so that the combo
    // still has a column to show.
    setModelColumn(std::max(0, m_listModel->columnOf(m_properties.FieldList)));
    m_properties.ColumnKey = m_listModel->columnOf(m_properties.KeyField);
    m_properties.TableView = view();
    m_prepared = true;
    m_overlay->setFocusPolicy(Qt::StrongFocus);
    placeOverlay();
    // A value set before the list existed finds its row now.
    selectRowOfValue();
    UpdateFullText();
}

void TkxDBExtLookupComboBox::SetEditValue(const QVariant &value)
{
    const bool changed = value != m_value;
    m_value = value;
    selectRowOfValue();
    // Set from outside while not in use: the overlay shows the new name at once.
    if (!hasFocus() && m_prepared)
        UpdateFullText();
    // Announced last, so a handler already sees the new value and row.
    if (changed)
        emit EditValueChanged(m_value);
}

void TkxDBExtLookupComboBox::selectRowOfValue()
{
    int row = -1;
    // Ids are compared as integers and the first match is taken. Before PrepareControls, or for a
    // null or unknown id, row stays -1 and the selection is cleared.
    if (m_listModel && m_value.isValid() && !m_value.isNull())
        for (int r = 0; r < m_listModel->rowCount(); ++r)
            if (keyOfRow(r).toInt() == m_value.toInt()) {
                row = r;
                break;
            }
    // Listeners of the combo's own index signals hear nothing; the change is reported through
    // EditValueChanged instead.
    const QSignalBlocker block(this);
    setCurrentIndex(row);
}

void TkxDBExtLookupComboBox::UpdateFullText()
{
    m_overlay->show();
    m_overlay->raise();
    // Lets Tab and clicks land on the overlay, whose FocusIn the event filter turns into focus for
    // the combo.
    m_overlay->setFocusPolicy(Qt::StrongFocus);
    m_overlay->clear();
    if (m_value.isValid() && !m_value.isNull()) {
        const auto it = m_properties.FullNameTreeList.constFind(m_value.toInt());
        if (it != m_properties.FullNameTreeList.constEnd())
            m_overlay->setText(*it);
    }
    // A name longer than the box is shown from its beginning.
    m_overlay->setCursorPosition(0);
}

void TkxDBExtLookupComboBox::ShowControls()
{
    show();
}

void TkxDBExtLookupComboBox::Hide()
{
    hide();
}

void TkxDBExtLookupComboBox::placeOverlay()
{
    // The drop-down button stays uncovered.
    m_overlay->setGeometry(0, 0, std::max(0, width() - 16), height());
    m_overlay->setFont(font());
}

void TkxDBExtLookupComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    placeOverlay();
}

void TkxDBExtLookupComboBox::focusInEvent(QFocusEvent *event)
{
    // Uncovers the combo itself while it is in use, also when the focus came straight to it and
    // not through the overlay.
    m_overlay->hide();
    m_overlay->setFocusPolicy(Qt::NoFocus);
    QComboBox::focusInEvent(event);
}

void TkxDBExtLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // Opening the drop-down also takes the focus away, but the box is then still in use and must
    // stay uncovered.
    if (event->reason() != Qt::PopupFocusReason && m_prepared)
        UpdateFullText();
}

bool TkxDBExtLookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && event->type() == QEvent::FocusIn) {
        // Read before the focus moves. With no name shown the user has yet to choose, so the list
        // opens straight away.
        const bool empty = m_overlay->text().isEmpty();
        m_overlay->hide();
        m_overlay->setFocusPolicy(Qt::NoFocus);
        setFocus(Qt::OtherFocusReason);
        if (empty)
            showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
