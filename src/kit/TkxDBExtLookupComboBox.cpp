#include "kit/TkxDBExtLookupComboBox.h"

#include "kit/kxTreeList.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSet>
#include <QStandardItemModel>

namespace {

int intOf(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

} // namespace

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

int TkxProperties::memColumn(const QString &name) const
{
    return kit::ModelFieldColumn(dxMemData, name);
}

void TkxProperties::Prepare()
{
    if (!dxMemData) {
        m_ownMemData = std::make_unique<QStandardItemModel>();
        dxMemData = m_ownMemData.get();
    }
    dxMemData->removeRows(0, dxMemData->rowCount());
    for (const QString &name : {KeyField, FieldList, FieldSearch, TypeField, RootField, KeyParent}) {
        if (name.isEmpty() || memColumn(name) >= 0)
            continue;
        const int c = dxMemData->columnCount();
        dxMemData->setColumnCount(c + 1);
        dxMemData->setHeaderData(c, Qt::Horizontal, name, Qt::DisplayRole);
        dxMemData->setHeaderData(c, Qt::Horizontal, name, kit::FieldNameRole);
    }

    ItemsList.clear();
    FullNameTreeList.clear();
    m_store.clear();

    const QAbstractItemModel *src = DataSetValues;
    if (src) {
        const int idCol = kit::ModelFieldColumn(src, KeyField);
        const int nameCol = kit::ModelFieldColumn(src, FieldList);
        const int parentCol = kit::ModelFieldColumn(src, KeyParent);
        const int typeCol = kit::ModelFieldColumn(src, TypeField);
        const int rootCol = kit::ModelFieldColumn(src, RootField);
        if (idCol >= 0 && nameCol >= 0) {
            for (int r = 0; r < src->rowCount(); ++r) {
                const int parentId = parentCol >= 0 ? intOf(src->index(r, parentCol).data(Qt::EditRole)) : 0;
                if (parentId != 0)
                    continue;
                auto item = std::make_unique<TkxItem>();
                item->Id = intOf(src->index(r, idCol).data(Qt::EditRole));
                item->Value = src->index(r, nameCol).data(Qt::EditRole).toString();
                item->IdParent = 0;
                if (typeCol >= 0)
                    item->TType = src->index(r, typeCol).data(Qt::EditRole);
                if (rootCol >= 0)
                    item->Root = src->index(r, rootCol).data(Qt::EditRole);
                FullNameTreeList.insert(item->Id, item->Value);
                ItemsList.append(item.get());
                m_store.push_back(std::move(item));
            }
            for (TkxItem *root : ItemsList) {
                attachChildren(root, idCol, nameCol, parentCol, typeCol, rootCol);
                appendRows(root, 0);
            }
        }
    }

    if (StyleRootLevel && !ContentStyle) {
        const int keyCol = memColumn(KeyField);
        ContentStyle = [this, keyCol](int memRow) -> std::optional<kit::CellStyle> {
            if (HasChilds(intOf(dxMemData->index(memRow, keyCol).data(Qt::EditRole))))
                return StyleRootLevel;
            return std::nullopt;
        };
    }
    if (ContentStyle) {
        for (int r = 0; r < dxMemData->rowCount(); ++r) {
            const auto style = ContentStyle(r);
            if (!style)
                continue;
            for (int c = 0; c < dxMemData->columnCount(); ++c) {
                QStandardItem *cell = dxMemData->item(r, c);
                if (!cell)
                    continue;
                if (style->font)
                    cell->setFont(*style->font);
                if (style->color.isValid())
                    cell->setBackground(style->color);
                if (style->textColor.isValid())
                    cell->setForeground(style->textColor);
            }
        }
    }
    ColumnKey = memColumn(KeyField);
}

void TkxProperties::attachChildren(TkxItem *anItem, int idCol, int nameCol, int parentCol, int typeCol, int rootCol)
{
    const QAbstractItemModel *src = DataSetValues;
    if (parentCol < 0)
        return;
    for (int r = 0; r < src->rowCount(); ++r) {
        if (intOf(src->index(r, parentCol).data(Qt::EditRole)) != anItem->Id)
            continue;
        const int id = intOf(src->index(r, idCol).data(Qt::EditRole));
        // A row that names itself or one of its ancestors as parent would loop forever.
        bool cycle = false;
        for (const TkxItem *p = anItem; p; p = p->Parent)
            if (p->Id == id)
                cycle = true;
        if (cycle)
            continue;
        auto child = std::make_unique<TkxItem>();
        child->Id = id;
        child->Value = src->index(r, nameCol).data(Qt::EditRole).toString();
        child->IdParent = anItem->Id;
        child->Parent = anItem;
        if (typeCol >= 0)
            child->TType = src->index(r, typeCol).data(Qt::EditRole);
        if (rootCol >= 0)
            child->Root = src->index(r, rootCol).data(Qt::EditRole);
        TkxItem *raw = child.get();
        m_store.push_back(std::move(child));
        anItem->Childs.append(raw);
        FullNameTreeList.insert(raw->Id, raw->GetName());
        attachChildren(raw, idCol, nameCol, parentCol, typeCol, rootCol);
    }
}

void TkxProperties::appendRows(const TkxItem *anItem, int depth)
{
    const int row = dxMemData->rowCount();
    dxMemData->insertRow(row);
    auto put = [&](const QString &field, const QVariant &value) {
        const int c = memColumn(field);
        if (field.isEmpty() || c < 0)
            return;
        auto *cell = new QStandardItem;
        cell->setData(value, Qt::EditRole);
        cell->setEditable(false);
        dxMemData->setItem(row, c, cell);
    };
    put(KeyField, anItem->Id);
    put(FieldList, QString(2 * depth, QLatin1Char(' ')) + anItem->Value);
    put(FieldSearch, anItem->Value);
    put(KeyParent, anItem->IdParent);
    if (!TypeField.isEmpty())
        put(TypeField, anItem->TType);
    if (!RootField.isEmpty())
        put(RootField, anItem->Root);
    for (const TkxItem *child : anItem->Childs)
        appendRows(child, depth + 1);
}

bool TkxProperties::HasChilds(int AKeyValue) const
{
    for (const auto &item : m_store)
        if (item->Id == AKeyValue)
            return !item->Childs.isEmpty();
    return false;
}

// ---- combo --------------------------------------------------------------------------

TkxDBExtLookupComboBox::TkxDBExtLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    m_overlay = new QLineEdit(this);
    m_overlay->setObjectName(QStringLiteral("edtFullText"));
    m_overlay->setReadOnly(true);
    m_overlay->setFocusPolicy(Qt::NoFocus);
    m_overlay->installEventFilter(this);
    m_overlay->hide();
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        const int key = m_properties.ColumnKey;
        const QVariant v = key >= 0 && model() ? model()->index(row, key).data(Qt::EditRole) : QVariant();
        if (v != m_value) {
            m_value = v;
            emit EditValueChanged(m_value);
        }
    });
}

TkxDBExtLookupComboBox::~TkxDBExtLookupComboBox()
{
    // The combo's model may be the properties' own store, which goes first.
    setModel(new QStandardItemModel(this));
}

void TkxDBExtLookupComboBox::PrepareControls()
{
    m_properties.Prepare();
    setModel(m_properties.dxMemData);
    setModelColumn(std::max(0, kit::ModelFieldColumn(m_properties.dxMemData, m_properties.FieldList)));
    m_properties.TableView = view();
    m_prepared = true;
    m_overlay->setFocusPolicy(Qt::StrongFocus);
    placeOverlay();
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
    if (changed)
        emit EditValueChanged(m_value);
}

void TkxDBExtLookupComboBox::selectRowOfValue()
{
    const int key = m_properties.ColumnKey;
    int row = -1;
    if (key >= 0 && model() && m_value.isValid() && !m_value.isNull())
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->index(r, key).data(Qt::EditRole).toInt() == m_value.toInt()) {
                row = r;
                break;
            }
    const QSignalBlocker block(this);
    setCurrentIndex(row);
}

void TkxDBExtLookupComboBox::UpdateFullText()
{
    m_overlay->show();
    m_overlay->raise();
    m_overlay->setFocusPolicy(Qt::StrongFocus);
    m_overlay->clear();
    if (m_value.isValid() && !m_value.isNull()) {
        const auto it = m_properties.FullNameTreeList.constFind(m_value.toInt());
        if (it != m_properties.FullNameTreeList.constEnd())
            m_overlay->setText(*it);
    }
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
    m_overlay->hide();
    m_overlay->setFocusPolicy(Qt::NoFocus);
    QComboBox::focusInEvent(event);
}

void TkxDBExtLookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && m_prepared)
        UpdateFullText();
}

bool TkxDBExtLookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && event->type() == QEvent::FocusIn) {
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
