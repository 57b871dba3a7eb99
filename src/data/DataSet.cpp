#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/RowStore.h"
#include "fb/FbError.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

const QString MsgClosed = QStringLiteral("Não é possível realizar esta operação em um conjunto de dados fechado.");
const QString MsgNotEditing = QStringLiteral("O conjunto de dados não está em modo de edição ou inserção.");
const QString MsgEmpty = QStringLiteral("Não é possível realizar esta operação em um conjunto de dados vazio.");
const QString MsgFieldNotFound = QStringLiteral("Campo '%1' não encontrado.");
const QString MsgRequired = QStringLiteral("O campo '%1' deve ter um valor.");
const QString MsgReadOnly = QStringLiteral("O campo '%1' não pode ser modificado.");
const QString MsgInvalidValue = QStringLiteral("'%1' não é um valor válido para o campo '%2'.");

constexpr qint64 MsecsPerDay = 86400000;

RowStore::Kind storeKind(TFieldType t)
{
    switch (t) {
    case ftFloat: case ftCurrency: return RowStore::Real;
    case ftString: case ftMemo: return RowStore::Text;
    case ftBlob: return RowStore::Bytes;
    default: return RowStore::Int;
    }
}

bool isIntegral(TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftBoolean; }

QDateTime unpackDateTime(qint64 v)
{
    const QDate d = QDate::fromJulianDay(v / MsecsPerDay);
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(v % MsecsPerDay));
    QDateTime dt(d, t);
    if (!dt.isValid())  // a wall time in a daylight-saving gap
        dt = QDateTime(d, t, Qt::UTC);
    return dt;
}

bool isNumericVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 TDataSet::packDateTime(const QDate &d, const QTime &t)
{
    return d.toJulianDay() * MsecsPerDay + (t.isValid() ? t.msecsSinceStartOfDay() : 0);
}

// ---------------------------------------------------------------- TField

TField::TField(TDataSet *ds, const QString &name, TFieldType type, int size, TFieldKind kind)
    : m_ds(ds), m_name(name), m_type(type), m_kind(kind), m_size(size)
{
}

bool TField::isNull() const
{
    const int slot = m_ds->activeSlot();
    return slot < 0 || m_ds->store().isNull(slot, m_index);
}

QVariant TField::value() const
{
    const int slot = m_ds->activeSlot();
    return slot < 0 ? QVariant() : m_ds->slotValue(slot, *this);
}

qint64 TField::asLargeInt() const
{
    const int slot = m_ds->activeSlot();
    if (slot < 0 || m_ds->store().isNull(slot, m_index))
        return 0;
    const RowStore &s = m_ds->store();
    switch (s.kind(m_index)) {
    case RowStore::Int: return isIntegral(m_type) ? s.intAt(slot, m_index) : 0;
    case RowStore::Real: return qint64(std::llround(s.realAt(slot, m_index)));
    case RowStore::Text: return s.textView(slot, m_index).trimmed().toLongLong();
    case RowStore::Bytes: return 0;
    }
    return 0;
}

int TField::asInteger() const { return int(asLargeInt()); }

double TField::asFloat() const
{
    const int slot = m_ds->activeSlot();
    if (slot < 0 || m_ds->store().isNull(slot, m_index))
        return 0;
    const RowStore &s = m_ds->store();
    switch (s.kind(m_index)) {
    case RowStore::Int: return isIntegral(m_type) ? double(s.intAt(slot, m_index)) : 0;
    case RowStore::Real: return s.realAt(slot, m_index);
    case RowStore::Text: {
        const QString t = s.textAt(slot, m_index).trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? d : QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
    case RowStore::Bytes: return 0;
    }
    return 0;
}

bool TField::asBoolean() const
{
    if (m_type == ftString || m_type == ftMemo) {
        const QString t = asString().trimmed().toLower();
        return t == u"true" || t == u"1" || t == u"t" || t == u"s" || t == u"sim";
    }
    return asFloat() != 0;
}

QString TField::asString() const
{
    const int slot = m_ds->activeSlot();
    if (slot < 0 || m_ds->store().isNull(slot, m_index))
        return QString();
    if (m_type == ftString || m_type == ftMemo)
        return m_ds->store().textAt(slot, m_index);
    return DisplayFormat::defaultText(m_ds->slotValue(slot, *this), m_type);
}

QDate TField::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return QDate();
}

QTime TField::asTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return QTime();
}

QDateTime TField::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString)
        return QDateTime::fromString(v.toString(), Qt::ISODate);
    return QDateTime();
}

QByteArray TField::asBytes() const
{
    const int slot = m_ds->activeSlot();
    if (slot < 0 || m_ds->store().isNull(slot, m_index))
        return QByteArray();
    if (m_ds->store().kind(m_index) == RowStore::Bytes)
        return m_ds->store().bytesAt(slot, m_index);
    return asString().toLatin1();
}

QString TField::displayText() const
{
    const int slot = m_ds->activeSlot();
    return slot < 0 ? QString() : DisplayFormat::format(m_ds->slotValue(slot, *this), m_type, m_displayFormat);
}

QVariant TField::oldValue() const
{
    const TDataSet &ds = *m_ds;
    if (ds.m_cur < 0 || (ds.m_state != dsBrowse && ds.m_state != dsEdit))
        return QVariant();
    const int slot = ds.m_view[size_t(ds.m_cur)];
    const int orig = ds.m_info[size_t(slot)].orig;
    return ds.slotValue(orig >= 0 ? orig : slot, *this);
}

void TField::clear()
{
    m_ds->checkWritable(*this);
    m_ds->store().setNull(m_ds->activeSlot(), m_index);
    m_ds->fieldWritten(*this);
}

void TField::setAsLargeInt(qint64 v)
{
    if (!isIntegral(m_type) || m_type == ftBoolean)
        return setValue(QVariant(v));
    m_ds->checkWritable(*this);
    m_ds->store().setInt(m_ds->activeSlot(), m_index, v);
    m_ds->fieldWritten(*this);
}

void TField::setAsFloat(double v)
{
    if (m_type != ftFloat && m_type != ftCurrency)
        return setValue(QVariant(v));
    m_ds->checkWritable(*this);
    m_ds->store().setReal(m_ds->activeSlot(), m_index, v);
    m_ds->fieldWritten(*this);
}

void TField::setAsBoolean(bool v) { setValue(QVariant(v)); }

void TField::setAsString(const QString &v)
{
    if (m_type != ftString && m_type != ftMemo)
        return setValue(QVariant(v));
    m_ds->checkWritable(*this);
    // Empty text is stored as null, as the platform's query fields do.
    if (v.isEmpty())
        m_ds->store().setNull(m_ds->activeSlot(), m_index);
    else
        m_ds->store().setText(m_ds->activeSlot(), m_index, v);
    m_ds->fieldWritten(*this);
}

void TField::setAsDate(const QDate &v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
void TField::setAsTime(const QTime &v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
void TField::setAsDateTime(const QDateTime &v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
void TField::setAsBytes(const QByteArray &v) { setValue(QVariant(v)); }

void TField::setValue(const QVariant &v)
{
    m_ds->checkWritable(*this);
    RowStore &s = m_ds->store();
    const int slot = m_ds->activeSlot();
    if (v.isNull() || !v.isValid()) {
        s.setNull(slot, m_index);
        m_ds->fieldWritten(*this);
        return;
    }
    auto invalid = [&] { return fb::Error(MsgInvalidValue.arg(v.toString(), m_name)); };
    bool ok = true;
    switch (m_type) {
    case ftSmallint: case ftInteger: case ftLargeint: {
        qint64 n = 0;
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            n = qint64(std::llround(v.toDouble()));
        else if (v.typeId() == QMetaType::QString)
            n = v.toString().trimmed().toLongLong(&ok);
        else
            n = v.toLongLong(&ok);
        if (!ok)
            throw invalid();
        s.setInt(slot, m_index, n);
        break;
    }
    case ftBoolean:
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed().toLower();
            s.setInt(slot, m_index, t == u"true" || t == u"1" || t == u"sim" || t == u"s");
        } else {
            s.setInt(slot, m_index, v.toBool());
        }
        break;
    case ftFloat: case ftCurrency: {
        double d;
        if (v.typeId() == QMetaType::QString) {
            QString t = v.toString().trimmed();
            d = t.toDouble(&ok);
            if (!ok) {
                const auto parsed = DisplayFormat::parseNumber(t);
                ok = parsed.has_value();
                d = parsed.value_or(0);
            }
        } else {
            d = v.toDouble(&ok);
        }
        if (!ok)
            throw invalid();
        s.setReal(slot, m_index, d);
        break;
    }
    case ftDate: {
        QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                : v.typeId() == QMetaType::QString  ? QDate::fromString(v.toString().left(10), Qt::ISODate)
                                                    : v.toDate();
        if (!d.isValid())
            throw invalid();
        s.setInt(slot, m_index, d.toJulianDay());
        break;
    }
    case ftTime: {
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        if (!t.isValid())
            throw invalid();
        s.setInt(slot, m_index, t.msecsSinceStartOfDay());
        break;
    }
    case ftDateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QString)
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        else
            dt = v.toDateTime();
        if (!dt.isValid())
            throw invalid();
        s.setInt(slot, m_index, TDataSet::packDateTime(dt.date(), dt.time()));
        break;
    }
    case ftString: case ftMemo: {
        const QString text = isNumericVariant(v) && v.typeId() != QMetaType::Bool
                                 ? DisplayFormat::defaultText(v, m_type) : v.toString();
        if (text.isEmpty())
            s.setNull(slot, m_index);
        else
            s.setText(slot, m_index, text);
        break;
    }
    case ftBlob:
        s.setBytes(slot, m_index, v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toLatin1());
        break;
    case ftUnknown:
        throw invalid();
    }
    m_ds->fieldWritten(*this);
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject *parent) : QObject(parent), m_store(std::make_unique<RowStore>()) {}

TDataSet::~TDataSet() = default;

TField &TDataSet::addField(const QString &name, TFieldType type, int size)
{
    if (findField(name))
        throw fb::Error(QStringLiteral("Campo '%1' duplicado.").arg(name));
    if (active())
        throw fb::Error(QStringLiteral("Não é possível criar campos em um conjunto de dados aberto."));
    m_fields.push_back(std::unique_ptr<TField>(new TField(this, name.toUpper(), type, size, fkData)));
    m_fieldIndexValid = false;
    m_fields.back()->m_declared = true;
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    return *m_fields.back();
}

TField &TDataSet::addCalcField(const QString &name, TFieldType type, int size)
{
    TField &f = addField(name, type, size);
    f.m_kind = fkCalculated;
    f.m_name = name;  // calculated fields keep the case they are given
    m_fieldIndexValid = false;
    return f;
}

TField *TDataSet::findField(const QString &name) const
{
    if (!m_fieldIndexValid) {
        m_fieldIndex.clear();
        m_fieldIndex.reserve(qsizetype(m_fields.size()));
        for (const auto &f : m_fields) {
            const QString chave = f->m_name.toCaseFolded();
            if (!m_fieldIndex.contains(chave))
                m_fieldIndex.insert(chave, f.get());
        }
        m_fieldIndexValid = true;
    }
    return m_fieldIndex.value(name.toCaseFolded(), nullptr);
}

TField &TDataSet::fieldByName(const QString &name) const
{
    TField *f = findField(name);
    if (!f)
        throw fb::Error(MsgFieldNotFound.arg(name));
    return *f;
}

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->m_name;
    return names;
}

void TDataSet::bindResultColumns(const std::vector<ResultColumn> &columns)
{
    for (auto &f : m_fields)
        f->m_source = -1;
    std::vector<std::unique_ptr<TField>> ordered;
    ordered.reserve(columns.size() + m_fields.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const ResultColumn &c = columns[i];
        auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const std::unique_ptr<TField> &f) {
            return f && f->m_name.compare(c.name, Qt::CaseInsensitive) == 0;
        });
        if (it != m_fields.end() && (*it)->m_kind == fkCalculated)
            continue;
        std::unique_ptr<TField> f;
        if (it != m_fields.end()) {
            f = std::move(*it);
            if (!f->m_declared) {
                f->m_type = c.type;
                f->m_size = c.size;
            } else if (f->m_size == 0) {
                f->m_size = c.size;
            }
        } else {
            f.reset(new TField(this, c.name, c.type, c.size, fkData));
        }
        f->m_source = int(i);
        ordered.push_back(std::move(f));
    }
    for (auto &f : m_fields) {
        if (!f)
            continue;
        if (f->m_kind == fkCalculated)
            ordered.push_back(std::move(f));
        else if (f->m_declared)
            throw fb::Error(MsgFieldNotFound.arg(f->m_name));
    }
    m_fields = std::move(ordered);
    m_fieldIndexValid = false;
    rebuildStore();
}

void TDataSet::rebuildStore()
{
    std::vector<RowStore::Kind> kinds;
    kinds.reserve(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        kinds.push_back(storeKind(m_fields[i]->m_type));
    }
    m_store->reset(kinds);
    m_info.clear();
    m_all.clear();
    m_view.clear();
    m_free.clear();
    m_deleted.clear();
    m_buffer = allocSlot();
    m_scratch = -1;
    m_storeReady = true;
}

int TDataSet::allocSlot()
{
    if (!m_free.empty()) {
        const int s = m_free.back();
        m_free.pop_back();
        m_store->clearRow(s);
        m_info[size_t(s)] = RowInfo{};
        return s;
    }
    const int s = m_store->addRow();
    m_info.push_back(RowInfo{});
    return s;
}

// Rows are never given a recycled slot: the apply goes in slot order, which must be the
// order in which rows were made. Recycled slots hold original values only.
int TDataSet::newRowSlot(TUpdateStatus status)
{
    const int s = m_store->addRow();
    m_info.push_back(RowInfo{quint8(1 + status), -1, -1});
    return s;
}

int TDataSet::newLoadedRow()
{
    const int s = newRowSlot(usUnmodified);
    m_all.push_back(s);
    return s;
}

void TDataSet::releaseOrig(int slot)
{
    RowInfo &info = m_info[size_t(slot)];
    if (info.orig >= 0) {
        m_free.push_back(info.orig);
        info.orig = -1;
    }
}

int TDataSet::activeSlot() const
{
    switch (m_state) {
    case dsEdit: case dsInsert: return m_buffer;
    case dsCalcFields: case dsFilter: return m_scratch;
    case dsBrowse: return m_cur >= 0 ? m_view[size_t(m_cur)] : -1;
    case dsInactive: return -1;
    }
    return -1;
}

void TDataSet::checkActive() const
{
    if (m_state == dsInactive)
        throw fb::Error(MsgClosed);
}

void TDataSet::checkWritable(const TField &f) const
{
    const bool calcWrite = f.m_kind == fkCalculated && m_state == dsCalcFields;
    if (!calcWrite && m_state != dsEdit && m_state != dsInsert)
        throw fb::Error(MsgNotEditing);
    if (f.m_readOnly && !calcWrite)
        throw fb::Error(MsgReadOnly.arg(f.m_name));
}

void TDataSet::fieldWritten(TField &f)
{
    if (controlsDisabled())
        return;
    if (m_state == dsEdit && m_cur >= 0)
        emit rowChanged(m_cur);
    if (m_state == dsEdit || m_state == dsInsert)
        emit fieldChanged(&f);
}

void TDataSet::setState(TDataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    if (!controlsDisabled())
        emit stateChanged(s);
}

QVariant TDataSet::slotValue(int slot, const TField &f) const
{
    const RowStore &s = *m_store;
    const int c = f.m_index;
    if (slot < 0 || s.isNull(slot, c))
        return QVariant();
    switch (f.m_type) {
    case ftSmallint: case ftInteger: return int(s.intAt(slot, c));
    case ftLargeint: return s.intAt(slot, c);
    case ftBoolean: return s.intAt(slot, c) != 0;
    case ftFloat: case ftCurrency: return s.realAt(slot, c);
    case ftDate: return QDate::fromJulianDay(s.intAt(slot, c));
    case ftTime: return QTime::fromMSecsSinceStartOfDay(int(s.intAt(slot, c)));
    case ftDateTime: return unpackDateTime(s.intAt(slot, c));
    case ftString: case ftMemo: return s.textAt(slot, c);
    case ftBlob: return s.bytesAt(slot, c);
    case ftUnknown: break;
    }
    return QVariant();
}

QVariant TDataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    const int slot = (m_state == dsEdit && row == m_cur) ? m_buffer : m_view[size_t(row)];
    return slotValue(slot, *m_fields[size_t(fieldIndex)]);
}

QVariant TDataSet::loadedValue(int position, int fieldIndex) const
{
    if (position < 0 || position >= int(m_all.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return QVariant();
    return slotValue(m_all[size_t(position)], *m_fields[size_t(fieldIndex)]);
}

QString TDataSet::displayTextAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return QString();
    const TField &f = *m_fields[size_t(fieldIndex)];
    return DisplayFormat::format(valueAt(row, fieldIndex), f.m_type, f.m_displayFormat);
}

void TDataSet::beginReset()
{
    if (!controlsDisabled())
        emit aboutToReset();
}

void TDataSet::endReset()
{
    if (!controlsDisabled())
        emit resetDone();
}

void TDataSet::open()
{
    if (active())
        return;
    fire(beforeOpen);
    beginReset();
    m_storeReady = false;
    try {
        internalOpen();
        if (!m_storeReady)
            rebuildStore();
        m_state = dsBrowse;
        if (beforeCalcLoaded && !m_all.empty())
            beforeCalcLoaded(*this, 0, int(m_all.size()));
        if (onCalcFields && std::any_of(m_fields.begin(), m_fields.end(),
                                        [](const auto &f) { return f->m_kind == fkCalculated; }))
            for (int slot : m_all)
                runCalc(slot);
        rebuildView();
        // Rows read on demand: the first visible row is there before the open ends.
        if (m_view.empty() && m_fetchPending) {
            m_opening = true;
            ensureRow(0);
            m_opening = false;
        }
    } catch (...) {
        m_opening = false;
        m_state = dsInactive;
        m_fetchPending = false;
        m_store->clearRows();
        m_info.clear();
        m_all.clear();
        m_view.clear();
        m_deleted.clear();
        m_free.clear();
        m_cur = -1;
        endReset();
        throw;
    }
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    endReset();
    if (!controlsDisabled())
        emit stateChanged(dsBrowse);
    fire(afterOpen);
    doScroll();
    scheduleBackgroundFetch();
}

void TDataSet::close()
{
    if (!active())
        return;
    fire(beforeClose);
    beginReset();
    if (m_fetchTimer && m_betweenChunks.empty())
        m_fetchTimer->stop();
    m_fetchPending = false;
    internalClose();
    m_state = dsInactive;
    m_store->clearRows();
    m_info.clear();
    m_all.clear();
    m_view.clear();
    m_deleted.clear();
    m_free.clear();
    m_buffer = m_scratch = -1;
    m_cur = -1;
    m_bof = m_eof = true;
    endReset();
    if (!controlsDisabled())
        emit stateChanged(dsInactive);
    fire(afterClose);
}

void TDataSet::runCalc(int slot)
{
    if (!onCalcFields)
        return;
    bool any = false;
    for (const auto &f : m_fields)
        if (f->m_kind == fkCalculated) {
            m_store->setNull(slot, f->m_index);
            any = true;
        }
    if (!any)
        return;
    const TDataSetState saved = m_state;
    const int savedScratch = m_scratch;
    m_state = dsCalcFields;
    m_scratch = slot;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_scratch = savedScratch;
        throw;
    }
    m_state = saved;
    m_scratch = savedScratch;
}

bool TDataSet::passesFilter(int slot)
{
    if (!m_filtered || !m_filter)
        return true;
    const TDataSetState saved = m_state;
    const int savedScratch = m_scratch;
    m_state = dsFilter;
    m_scratch = slot;
    bool ok;
    try {
        ok = m_filter(*this);
    } catch (...) {
        m_state = saved;
        m_scratch = savedScratch;
        throw;
    }
    m_state = saved;
    m_scratch = savedScratch;
    return ok;
}

void TDataSet::rebuildView()
{
    if (!m_filtered || !m_filter) {
        m_view = m_all;
        return;
    }
    m_view.clear();
    for (int slot : m_all)
        if (passesFilter(slot))
            m_view.push_back(slot);
}

int TDataSet::recordCount() const
{
    if (!active())
        return 0;
    // Counting needs every row: the rows still pending are read first.
    if (m_fetchPending)
        const_cast<TDataSet *>(this)->fetchAll();
    return int(m_view.size());
}

bool TDataSet::isEmpty() const
{
    if (!active())
        return true;
    if (m_view.empty() && m_fetchPending)
        const_cast<TDataSet *>(this)->ensureRow(0);
    return m_view.empty();
}

// ---------------------------------------------------------------- rows on demand

bool TDataSet::fetchChunk(int maxRows, const QDeadlineTimer &deadline)
{
    if (!m_fetchPending || m_state == dsInactive || m_fetching)
        return m_fetchPending;
    m_fetching = true;
    const size_t fromAll = m_all.size();
    std::vector<int> added;
    bool more = false;
    try {
        if (beforeFetch && !beforeFetch(*this, deadline)) {
            m_fetching = false;
            return true;
        }
        more = internalFetch(maxRows, deadline);
        if (beforeCalcLoaded && m_all.size() > fromAll)
            beforeCalcLoaded(*this, int(fromAll), int(m_all.size() - fromAll));
        const bool calc = onCalcFields && std::any_of(m_fields.begin(), m_fields.end(),
                                                       [](const auto &f) { return f->m_kind == fkCalculated; });
        for (size_t i = fromAll; i < m_all.size(); ++i) {
            const int slot = m_all[i];
            if (calc)
                runCalc(slot);
            if (passesFilter(slot))
                added.push_back(slot);
        }
    } catch (...) {
        m_fetching = false;
        throw;
    }
    m_fetchPending = more;
    const bool tell = !controlsDisabled() && !m_opening;
    if (!added.empty()) {
        const int first = int(m_view.size());
        const int last = first + int(added.size()) - 1;
        if (tell)
            emit aboutToAppendRows(first, last);
        m_view.insert(m_view.end(), added.begin(), added.end());
        if (tell)
            emit rowsAppended(first, last);
    }
    m_fetching = false;
    if (!more) {
        if (m_fetchTimer && m_betweenChunks.empty())
            m_fetchTimer->stop();
        if (tell)
            emit fetchFinished();
    }
    return more;
}

bool TDataSet::fetchMore(int maxRows, int maxMs)
{
    return fetchChunk(maxRows, maxMs > 0 ? QDeadlineTimer(maxMs) : QDeadlineTimer(QDeadlineTimer::Forever));
}

void TDataSet::fetchAll()
{
    while (m_fetchPending && active() && !m_fetching)
        fetchChunk(0, QDeadlineTimer(QDeadlineTimer::Forever));
}

bool TDataSet::ensureRow(int row)
{
    while (row >= int(m_view.size()) && m_fetchPending && !m_fetching)
        fetchChunk(256, QDeadlineTimer(QDeadlineTimer::Forever));
    return row < int(m_view.size());
}

void TDataSet::runBetweenChunks(QObject *context, std::function<void()> work)
{
    if (m_backgroundMs <= 0) {
        work();
        return;
    }
    m_betweenChunks.emplace_back(context, std::move(work));
    scheduleBackgroundFetch();
}

void TDataSet::scheduleBackgroundFetch()
{
    if ((!m_fetchPending && m_betweenChunks.empty()) || m_backgroundMs <= 0)
        return;
    if (!m_fetchTimer) {
        m_fetchTimer = new QTimer(this);
        m_fetchTimer->setSingleShot(true);
        m_fetchTimer->setInterval(0);
        connect(m_fetchTimer, &QTimer::timeout, this, [this] {
            if (!m_betweenChunks.empty()) {
                auto [context, work] = std::move(m_betweenChunks.front());
                m_betweenChunks.erase(m_betweenChunks.begin());
                m_fetchTimer->start();
                try {
                    if (context)
                        work();
                } catch (...) {
                    // Such work reports its own faults; the reading goes on.
                }
                return;
            }
            if (!m_fetchPending || !active())
                return;
            try {
                // Editing states read everything first; a chunk never lands in the middle of one.
                m_inBackgroundChunk = true;
                const bool more = m_state == dsBrowse && fetchMore(0, m_backgroundMs);
                m_inBackgroundChunk = false;
                if (more || !m_betweenChunks.empty())
                    m_fetchTimer->start();
            } catch (...) {
                m_inBackgroundChunk = false;
                // Left for the next operation that needs every row, which reports it.
            }
        });
    }
    m_fetchTimer->start();
}

void TDataSet::doScroll()
{
    fire(afterScroll);
    if (!controlsDisabled())
        emit currentRowChanged(m_cur);
}

void TDataSet::moveToInternal(int row, bool scrolled)
{
    m_cur = row;
    if (scrolled)
        doScroll();
}

void TDataSet::first()
{
    checkActive();
    checkBrowseMode();
    m_bof = true;
    m_eof = m_view.empty();
    moveToInternal(m_view.empty() ? -1 : 0, true);
}

void TDataSet::last()
{
    checkActive();
    checkBrowseMode();
    completeFetch();
    m_eof = true;
    m_bof = m_view.empty();
    moveToInternal(int(m_view.size()) - 1, true);
}

void TDataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (ensureRow(m_cur + 1)) {
        m_bof = false;
        m_eof = false;
        moveToInternal(m_cur + 1, true);
    } else {
        m_eof = true;
    }
}

void TDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_cur > 0) {
        m_bof = false;
        m_eof = false;
        moveToInternal(m_cur - 1, true);
    } else {
        m_bof = true;
    }
}

void TDataSet::moveTo(int row)
{
    checkActive();
    checkBrowseMode();
    ensureRow(row);
    if (m_view.empty())
        return;
    row = std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
    if (row != m_cur)
        moveToInternal(row, true);
}

TDataSet::TBookmark TDataSet::bookmark() const
{
    return m_state == dsBrowse || m_state == dsEdit ? (m_cur >= 0 ? m_view[size_t(m_cur)] : -1) : -1;
}

bool TDataSet::bookmarkValid(TBookmark b) const { return b >= 0 && viewIndexOfSlot(b) >= 0; }

void TDataSet::gotoBookmark(TBookmark b)
{
    const int row = viewIndexOfSlot(b);
    if (row < 0)
        throw fb::Error(QStringLiteral("Registro não encontrado."));
    moveTo(row);
}

int TDataSet::viewIndexOfSlot(int slot) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), slot);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

namespace {
bool sameValue(const QVariant &have, const QVariant &want, TLocateOptions options)
{
    if (want.isNull() || !want.isValid())
        return have.isNull() || !have.isValid();
    if (have.isNull() || !have.isValid())
        return false;
    if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString) {
        const QString a = have.toString();
        const QString b = want.toString();
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return (options & loPartialKey) ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
    }
    if (isNumericVariant(have) && isNumericVariant(want))
        return have.toDouble() == want.toDouble();
    if (have.typeId() == QMetaType::QDateTime && want.typeId() == QMetaType::QDate)
        return have.toDateTime() == QDateTime(want.toDate(), QTime(0, 0));
    return QVariant::compare(have, want) == QPartialOrdering::Equivalent;
}
} // namespace

bool TDataSet::locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    checkActive();
    checkBrowseMode();
    std::vector<const TField *> fields;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(&fieldByName(name.trimmed()));
    QVariantList values;
    if (fields.size() == 1)
        values << keyValues;
    else
        values = keyValues.toList();
    if (values.size() != qsizetype(fields.size()))
        throw fb::Error(QStringLiteral("Número de valores diferente do número de campos em Locate."));
    for (size_t row = 0; ensureRow(int(row)); ++row) {
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k)
            match = sameValue(slotValue(m_view[row], *fields[k]), values[qsizetype(k)], options);
        if (match) {
            m_bof = m_eof = false;
            moveToInternal(int(row), true);
            return true;
        }
    }
    return false;
}

void TDataSet::append()
{
    checkActive();
    checkBrowseMode();
    completeFetch();
    fire(beforeInsert);
    m_insertPos = int(m_all.size());
    m_store->clearRow(m_buffer);
    setState(dsInsert);
    fire(onNewRecord);
    fire(afterInsert);
}

void TDataSet::insert()
{
    checkActive();
    checkBrowseMode();
    completeFetch();
    fire(beforeInsert);
    if (m_cur < 0) {
        m_insertPos = int(m_all.size());
    } else {
        const int slot = m_view[size_t(m_cur)];
        m_insertPos = int(std::find(m_all.begin(), m_all.end(), slot) - m_all.begin());
    }
    m_store->clearRow(m_buffer);
    setState(dsInsert);
    fire(onNewRecord);
    fire(afterInsert);
}

void TDataSet::edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    completeFetch();
    if (m_view.empty())
        return insert();
    fire(beforeEdit);
    m_store->copyRow(m_view[size_t(m_cur)], m_buffer);
    setState(dsEdit);
    fire(afterEdit);
}

void TDataSet::checkRequired()
{
    for (const auto &f : m_fields)
        if (f->m_required && f->m_kind == fkData && m_store->isNull(m_buffer, f->m_index))
            throw fb::Error(MsgRequired.arg(f->displayLabel()));
}

void TDataSet::insertIntoAll(int allPos, int slot)
{
    allPos = std::clamp(allPos, 0, int(m_all.size()));
    m_all.insert(m_all.begin() + allPos, slot);
}

void TDataSet::removeFromAll(int slot)
{
    const auto it = std::find(m_all.begin(), m_all.end(), slot);
    if (it != m_all.end())
        m_all.erase(it);
}

void TDataSet::post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    fire(beforePost);
    checkRequired();
    const bool inserting = m_state == dsInsert;
    const int rowSlot = inserting ? -1 : m_view[size_t(m_cur)];
    if (!m_cached && canWriteNow()) {
        const int oldSlot = inserting ? m_buffer
                                      : (m_info[size_t(rowSlot)].orig >= 0 ? m_info[size_t(rowSlot)].orig : rowSlot);
        writeNow(inserting ? WriteKind::Insert : WriteKind::Modify, m_buffer, oldSlot);
    }
    if (inserting) {
        const int slot = newRowSlot(m_cached ? usInserted : usUnmodified);
        m_store->copyRow(m_buffer, slot);
        const int allPos = std::clamp(m_insertPos, 0, int(m_all.size()));
        insertIntoAll(allPos, slot);
        m_state = dsBrowse;
        runCalc(slot);
        if (passesFilter(slot)) {
            int viewPos = allPos;
            if (m_filtered && m_filter) {
                viewPos = 0;
                for (int i = 0; i < allPos; ++i)
                    if (viewIndexOfSlot(m_all[size_t(i)]) >= 0)
                        ++viewPos;
            }
            if (!controlsDisabled())
                emit aboutToInsertRow(viewPos);
            m_view.insert(m_view.begin() + viewPos, slot);
            m_cur = viewPos;
            if (!controlsDisabled())
                emit rowInserted(viewPos);
        }
    } else {
        if (m_cached && m_info[size_t(rowSlot)].status == 1 + usUnmodified) {
            const int orig = allocSlot();  // may grow m_info: no reference held across it
            m_store->copyRow(rowSlot, orig);
            m_info[size_t(rowSlot)].orig = orig;
            m_info[size_t(rowSlot)].status = 1 + usModified;
        }
        m_store->copyRow(m_buffer, rowSlot);
        m_state = dsBrowse;
        runCalc(rowSlot);
        if (!passesFilter(rowSlot)) {
            removeViewRow(m_cur);
        } else if (!controlsDisabled()) {
            emit rowChanged(m_cur);
        }
    }
    m_bof = m_eof = m_view.empty();
    if (!controlsDisabled())
        emit stateChanged(dsBrowse);
    fire(afterPost);
}

void TDataSet::removeViewRow(int row)
{
    if (!controlsDisabled())
        emit aboutToRemoveRow(row);
    m_view.erase(m_view.begin() + row);
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    if (!controlsDisabled())
        emit rowRemoved(row);
}

void TDataSet::cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    fire(beforeCancel);
    const bool editing = m_state == dsEdit;
    setState(dsBrowse);
    if (editing && m_cur >= 0 && !controlsDisabled())
        emit rowChanged(m_cur);
    fire(afterCancel);
}

void TDataSet::checkBrowseMode()
{
    if (m_state == dsEdit || m_state == dsInsert)
        post();
}

void TDataSet::deleteRecord()
{
    checkActive();
    if (m_state == dsInsert)
        return cancel();
    completeFetch();
    if (m_view.empty())
        throw fb::Error(MsgEmpty);
    fire(beforeDelete);
    const int slot = m_view[size_t(m_cur)];
    RowInfo &info = m_info[size_t(slot)];
    if (!m_cached && canWriteNow())
        writeNow(WriteKind::Delete, slot, info.orig >= 0 ? info.orig : slot);
    const int allPos = int(std::find(m_all.begin(), m_all.end(), slot) - m_all.begin());
    m_all.erase(m_all.begin() + allPos);
    if (m_cached && info.status != 1 + usInserted) {
        info.status = 1 + usDeleted;
        info.delPos = allPos;
        m_deleted.push_back(slot);
    } else {
        info.status = 0;
        releaseOrig(slot);
    }
    m_state = dsBrowse;
    removeViewRow(m_cur);
    m_bof = m_eof = m_view.empty();
    if (!controlsDisabled())
        emit stateChanged(dsBrowse);
    fire(afterDelete);
    doScroll();
}

void TDataSet::setCachedUpdates(bool on) { m_cached = on; }

bool TDataSet::updatesPending() const
{
    if (!m_deleted.empty())
        return true;
    return std::any_of(m_info.begin(), m_info.end(), [](const RowInfo &i) {
        return i.status == 1 + usModified || i.status == 1 + usInserted;
    });
}

TUpdateStatus TDataSet::updateStatus() const
{
    if (m_state == dsInsert)
        return usInserted;
    if (m_cur < 0)
        return usUnmodified;
    const quint8 st = m_info[size_t(m_view[size_t(m_cur)])].status;
    return st ? TUpdateStatus(st - 1) : usUnmodified;
}

std::vector<TDataSet::Pending> TDataSet::pendingRows() const
{
    std::vector<Pending> out;
    for (size_t s = 0; s < m_info.size(); ++s) {
        const RowInfo &i = m_info[s];
        if (i.status == 1 + usModified || i.status == 1 + usInserted || i.status == 1 + usDeleted)
            out.push_back({TUpdateStatus(i.status - 1), int(s), i.orig >= 0 ? i.orig : int(s)});
    }
    return out;
}

void TDataSet::commitUpdates()
{
    for (size_t s = 0; s < m_info.size(); ++s) {
        RowInfo &i = m_info[s];
        if (i.status == 1 + usModified || i.status == 1 + usInserted) {
            i.status = 1 + usUnmodified;
            releaseOrig(int(s));
        } else if (i.status == 1 + usDeleted) {
            i.status = 0;
            releaseOrig(int(s));
        }
    }
    m_deleted.clear();
}

void TDataSet::cancelUpdates()
{
    if (!active())
        return;
    cancel();
    completeFetch();
    beginReset();
    for (size_t s = 0; s < m_info.size(); ++s) {
        RowInfo &i = m_info[s];
        if (i.status == 1 + usInserted) {
            removeFromAll(int(s));
            i.status = 0;
        } else if (i.status == 1 + usModified) {
            m_store->copyRow(i.orig, int(s));
            releaseOrig(int(s));
            i.status = 1 + usUnmodified;
            runCalc(int(s));
        }
    }
    for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it) {
        RowInfo &i = m_info[size_t(*it)];
        if (i.orig >= 0) {
            m_store->copyRow(i.orig, *it);
            releaseOrig(*it);
            runCalc(*it);
        }
        i.status = 1 + usUnmodified;
        insertIntoAll(i.delPos, *it);
    }
    m_deleted.clear();
    rebuildView();
    m_cur = std::min(std::max(m_cur, 0), int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    endReset();
    doScroll();
}

void TDataSet::setFilter(FilterFunc filter)
{
    m_filter = std::move(filter);
    if (m_filtered)
        refilter();
}

void TDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    refilter();
}

void TDataSet::refilter()
{
    if (!active())
        return;
    checkBrowseMode();
    completeFetch();
    beginReset();
    rebuildView();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    endReset();
    doScroll();
}

void TDataSet::reorderRows(const std::vector<int> &order)
{
    checkActive();
    checkBrowseMode();
    completeFetch();
    if (m_filtered && m_filter)
        throw fb::Error(QStringLiteral("Não é possível reordenar um conjunto de dados filtrado."));
    if (updatesPending())
        throw fb::Error(QStringLiteral("Não é possível reordenar um conjunto de dados com alterações pendentes."));
    const size_t n = m_all.size();
    if (order.size() != n)
        throw fb::Error(QStringLiteral("A nova ordem não corresponde aos registros."));
    std::vector<int> all(n);
    std::vector<bool> seen(n, false);
    for (size_t k = 0; k < n; ++k) {
        const int from = order[k];
        if (from < 0 || size_t(from) >= n || seen[size_t(from)])
            throw fb::Error(QStringLiteral("A nova ordem não corresponde aos registros."));
        seen[size_t(from)] = true;
        all[k] = m_all[size_t(from)];
    }
    beginReset();
    m_all = std::move(all);
    rebuildView();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    endReset();
    doScroll();
}

void TDataSet::disableControls() { ++m_disableCount; }

void TDataSet::enableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0) {
        emit aboutToReset();
        emit resetDone();
        emit stateChanged(m_state);
        emit currentRowChanged(m_cur);
    }
}
