/*
 * Presents a TDataSet to Qt views by translating between view columns and dataset fields and by
 * turning the dataset's signals into model notifications. The dataset holds the rows; the model
 * keeps a list of visible field numbers and a cache of name lookups, both rebuilt on each reset.
 * Reads go through fieldIndex to the dataset, and edits go back through setData. The dataset's
 * paired signals must arrive in order, the announcement before the change and the completion after
 * it, because each pair opens and closes one Qt model operation.
 */
#include "data/TDataSetModel.h"
#include "data/Abort.h"
#include "data/DataSet.h"
#include "fb/FbError.h"

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_ds(dataSet)
{
    rebuildColumns();
    connect(m_ds, &TDataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_ds, &TDataSet::resetDone, this, [this] {
        // The columns may change in number here, which views accept because it happens between
        // beginResetModel and endResetModel.
        rebuildColumns();
        endResetModel();
    });
    connect(m_ds, &TDataSet::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &TDataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(m_ds, &TDataSet::aboutToAppendRows, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(m_ds, &TDataSet::rowsAppended, this, [this] { endInsertRows(); });
    connect(m_ds, &TDataSet::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &TDataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(m_ds, &TDataSet::rowChanged, this, [this](int row) {
        // With no visible field the last column would be -1 and the index invalid. With five
        // columns, a change in row 3 covers (3, 0) to (3, 4).
        if (!m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
}

void TDataSetModel::rebuildColumns()
{
    m_columns.clear();
    // Cached columns are positions in the old list, so they must go with it.
    m_columnOf.clear();
    if (!m_ds)
        return;
    // With fields 0 to 3 and field 1 hidden the list becomes 0, 2, 3, so column 1 shows field 2.
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (m_ds->field(i).visible())
            m_columns << i;
}

int TDataSetModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column] : -1;
}

// Gives -1 for an unknown name and for a field that is not visible. Both answers are cached too,
// until the next reset.
int TDataSetModel::columnOf(const QString &fieldName) const
{
    if (!m_ds)
        return -1;
    // Views ask for the same few names for every cell they draw.
    const auto known = m_columnOf.constFind(fieldName);
    if (known != m_columnOf.constEnd())
        return *known;
    const TField *f = m_ds->findField(fieldName);
    const int column = f ? int(m_columns.indexOf(f->index())) : -1;
    m_columnOf.insert(fieldName, column);
    return column;
}

// Counts the rows loaded so far, not all those the query may return. A valid parent gives 0
// because table cells have no children.
int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->loadedRecordCount();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldIndex(index.column());
    // Views may ask while controls are disabled, before the reset that follows.
    if (!m_ds || f < 0 || f >= m_ds->fieldCount() || index.row() >= m_ds->loadedRecordCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_ds->displayTextAt(index.row(), f);
    case Qt::EditRole:
        return m_ds->valueAt(index.row(), f);
    case Qt::TextAlignmentRole: {
        const TFieldType t = m_ds->field(f).dataType();
        // Numeric types align right so that their digits line up; other types align left.
        const bool number = t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftFloat || t == ftCurrency;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const int f = fieldIndex(section);
        return f >= 0 && f < m_ds->fieldCount() ? m_ds->field(f).displayLabel() : QVariant();
    }
    // Row headers and other roles get Qt's defaults, such as row numbers counted from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldIndex(index.column());
    if (m_ds && f >= 0 && f < m_ds->fieldCount() && !m_ds->field(f).readOnly() && !m_ds->field(f).isCalculated())
        fl |= Qt::ItemIsEditable;
    return fl;
}

// Makes the edited row the dataset's current record, and it is not moved back afterwards. Returns
// true once post has succeeded.
bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = fieldIndex(index.column());
    if (role != Qt::EditRole || !m_ds || f < 0 || index.row() >= m_ds->loadedRecordCount())
        return false;
    // Cleared first so that an EAbort, which sets no text, reaches editFailed as an empty message
    // and not as the previous error.
    m_lastError.clear();
    try {
        m_ds->moveTo(index.row());
        m_ds->edit();
        m_ds->field(f).setValue(value);
        m_ds->post();
        return true;
    } catch (const EAbort &) {
    } catch (const fb::Error &e) {
        m_lastError = e.message();
    } catch (const std::exception &e) {
        m_lastError = QString::fromLocal8Bit(e.what());
    }
    // Reached after any caught exception: drops the unfinished edit so the dataset does not stay
    // in edit state with the refused value.
    m_ds->cancel();
    emit editFailed(m_lastError);
    return false;
}

bool TDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->fetchPending();
}

void TDataSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_ds)
        return;
    try {
        // No beginInsertRows is needed here: arriving rows are announced through the
        // aboutToAppendRows and rowsAppended connections.
        m_ds->fetchMore(0, 12);
    } catch (const std::exception &) {
        // Reported by the next operation that needs every row.
    }
}
