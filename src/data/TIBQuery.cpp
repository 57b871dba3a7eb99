/*
 * Runs a query, copies its rows into the dataset's store and writes edits back through the SQL of
 * an update object. internalOpen prepares and executes one statement per SQL part, maps result
 * columns to fields and leaves the cursors in a Reader. internalFetch then merges rows from those
 * cursors, in one go or in portions, until dropReader closes them. The transaction holds a
 * callback for a query with rows still to read, so dropReader must also withdraw it. Writing goes
 * through Writer, either row by row in writeNow or in bulk in applyUpdates. A master dataset can
 * drive the parameters and reopen the query.
 */
#include "data/TIBQuery.h"
#include "data/RowStore.h"
#include "data/TConnection.h"
#include "data/TUpdateSQL.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

namespace {

TFieldType fieldType(const fb::Column &c)
{
    switch (c.type) {
    case fb::ColumnType::SmallInt: return ftSmallint;
    case fb::ColumnType::Integer: return ftInteger;
    case fb::ColumnType::BigInt: return ftLargeint;
    case fb::ColumnType::Float: case fb::ColumnType::Double: return ftFloat;
    // A scale of 2 gives ftFloat and a scale of 0 gives ftLargeint, so whole numbers keep full
    // 64-bit precision.
    case fb::ColumnType::Numeric: return c.scale > 0 ? ftFloat : ftLargeint;
    case fb::ColumnType::Date: return ftDate;
    case fb::ColumnType::Time: return ftTime;
    case fb::ColumnType::Timestamp: return ftDateTime;
    case fb::ColumnType::Char: case fb::ColumnType::VarChar: return ftString;
    case fb::ColumnType::TextBlob: return ftMemo;
    case fb::ColumnType::BinaryBlob: return ftBlob;
    case fb::ColumnType::Boolean: return ftBoolean;
    case fb::ColumnType::Unknown: break;
    }
    return ftUnknown;
}

} // namespace

// One prepared update statement and, per parameter, the field and whether it takes the
// row's original value.
struct TIBQuery::Writer
{
    struct Bind
    {
        const TField *field;
        bool old;
    };
    fb::Statement st;
    std::vector<Bind> binds;

    Writer(TIBQuery &q, const QString &sql) : st(q.database(), q.transaction())
    {
        st.prepare(sql);
        for (const QString &name : st.paramNames()) {
            const TField *f = nullptr;
            bool old = false;
            // OLD_ID binds field ID from the row's original values, which lets a where clause find
            // the row after its key was edited. If there is no field ID, the whole name OLD_ID is
            // looked up as an ordinary field.
            if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
                f = q.findField(name.mid(4));
                old = f != nullptr;
            }
            if (!f)
                f = &q.fieldByName(name);
            binds.push_back({f, old});
        }
    }

    void run(TIBQuery &q, int newSlot, int oldSlot)
    {
        for (size_t i = 0; i < binds.size(); ++i)
            st.setParam(int(i), q.slotValue(binds[i].old ? oldSlot : newSlot, *binds[i].field));
        st.execute();
    }
};

TIBQuery::TIBQuery(QObject *parent) : TDataSet(parent) {}

// Withdraws the callback registered in internalOpen, which captures this query and must not
// outlive it.
TIBQuery::~TIBQuery() { dropReader(); }

std::unique_ptr<TIBQuery> TIBQuery::Create(const QString &sql)
{
    auto q = std::make_unique<TIBQuery>();
    q->setSQL(sql);
    q->open();
    return q;
}

void TIBQuery::setDatabase(fb::Database *db, fb::Transaction *tr)
{
    m_db = db;
    m_tr = tr;
}

fb::Database &TIBQuery::database() const
{
    if (m_db)
        return *m_db;
    return ConexaoAtual().Database();
}

fb::Transaction &TIBQuery::transaction() const
{
    if (m_tr)
        return *m_tr;
    return ConexaoAtual().Transaction();
}

void TIBQuery::setSQL(const QString &sql)
{
    m_sql = sql;
    setParamNames(TParams::parseNames(sql));
}

void TIBQuery::bindParams(fb::Statement &st) const
{
    const QStringList names = st.paramNames();
    for (int i = 0; i < names.size(); ++i) {
        const TParam *p = m_params.findParam(names[i]);
        // Binding follows the statement's own names, so each part of a query can use a different
        // subset of the parameters. A name not found in m_params is bound as null.
        st.setParam(i, p ? p->value() : QVariant());
    }
}

// The open cursors of a query whose rows are still being read: one per part, each on
// its next row; the part with the lowest merge keys gives the next row of the list.
struct TIBQuery::Reader
{
    struct Part
    {
        std::unique_ptr<fb::Statement> st;
        std::vector<int> keys;  // result columns of the merge keys
        bool has = false;       // st holds a row not yet taken
    };
    struct Loader
    {
        int col;
        int src;
        TFieldType type;
    };
    fb::Transaction *tr = nullptr;
    std::vector<Part> parts;
    std::vector<Loader> loaders;
    std::exception_ptr failed;

    // Must order values as each part's ORDER BY does, or the merged list comes out unsorted. Nulls
    // come first, which is Firebird's default for ascending order, and two nulls are equal. The
    // type is taken from the first operand, so a key column needs the same kind of type in each
    // part.
    static int compare(const Part &a, int ka, const Part &b, int kb)
    {
        const fb::Statement &x = *a.st;
        const fb::Statement &y = *b.st;
        const bool nx = x.isNull(ka), ny = y.isNull(kb);
        if (nx || ny)
            return nx == ny ? 0 : (nx ? -1 : 1);
        auto cmp = [](const auto &l, const auto &r) { return l < r ? -1 : (r < l ? 1 : 0); };
        switch (x.column(ka).type) {
        case fb::ColumnType::SmallInt: case fb::ColumnType::Integer: case fb::ColumnType::BigInt:
        case fb::ColumnType::Boolean:
            return cmp(x.asInt64(ka), y.asInt64(kb));
        case fb::ColumnType::Numeric: case fb::ColumnType::Float: case fb::ColumnType::Double:
            return cmp(x.asDouble(ka), y.asDouble(kb));
        case fb::ColumnType::Date:
            return cmp(x.asDate(ka), y.asDate(kb));
        case fb::ColumnType::Time:
            return cmp(x.asTime(ka), y.asTime(kb));
        case fb::ColumnType::Timestamp:
            return cmp(x.asDateTime(ka), y.asDateTime(kb));
        default:
            return x.asString(ka).compare(y.asString(kb));
        }
    }

    // The part with the next row; -1 when every part is at its end.
    int nextPart() const
    {
        int best = -1;
        for (int p = 0; p < int(parts.size()); ++p) {
            if (!parts[size_t(p)].has)
                continue;
            if (best < 0) {
                best = p;
                continue;
            }
            const Part &a = parts[size_t(p)];
            const Part &b = parts[size_t(best)];
            int c = 0;
            for (size_t k = 0; k < a.keys.size() && c == 0; ++k)
                c = compare(a, a.keys[k], b, b.keys[k]);
            // Only a strictly lower key replaces the best, so ties go to the earlier part: with 5,
            // 3 and 3 waiting, the second part is taken. Without merge keys c stays 0 and the
            // parts are read one after the other.
            if (c < 0)
                best = p;
        }
        return best;
    }
};

// Reads rows into the store until maxRows rows (0: no limit) or the deadline; true while
// rows remain.
bool TIBQuery::internalFetch(int maxRows, const QDeadlineTimer &deadline)
{
    if (!m_reader)
        return false;
    Reader &r = *m_reader;
    // After a failed read each later call throws the same error again, rather than carrying on
    // from a half-copied row or reporting the list as complete.
    if (r.failed)
        std::rethrow_exception(r.failed);
    RowStore &s = store();
    int n = 0;
    try {
        for (;;) {
            const int p = r.nextPart();
            if (p < 0) {
                dropReader();
                return false;
            }
            fb::Statement &st = *r.parts[size_t(p)].st;
            // Typed copy of each cell straight from the fetch buffer.
            const int slot = newLoadedRow();
            for (const Reader::Loader &l : r.loaders) {
                // A null cell is not written and stays as newLoadedRow left it.
                if (st.isNull(l.src))
                    continue;
                switch (l.type) {
                case ftSmallint: case ftInteger: case ftLargeint:
                    s.setInt(slot, l.col, st.asInt64(l.src));
                    break;
                case ftBoolean: s.setInt(slot, l.col, st.asInt64(l.src) != 0); break;
                case ftFloat: case ftCurrency: s.setReal(slot, l.col, st.asDouble(l.src)); break;
                // Dates are stored as Julian day numbers and times as milliseconds since midnight,
                // so 01:00 becomes 3600000.
                case ftDate: s.setInt(slot, l.col, st.asDate(l.src).toJulianDay()); break;
                case ftTime: s.setInt(slot, l.col, st.asTime(l.src).msecsSinceStartOfDay()); break;
                case ftDateTime: s.setInt(slot, l.col, packDateTime(st.asDate(l.src), st.asTime(l.src))); break;
                case ftString: case ftMemo: {
                    const char *texto;
                    int tamanho;
                    if (st.textBytes(l.src, texto, tamanho))
                        s.setLatin1(slot, l.col, texto, tamanho);
                    else
                        s.setText(slot, l.col, st.asString(l.src));
                    break;
                }
                case ftBlob: s.setBytes(slot, l.col, st.asBytes(l.src)); break;
                case ftUnknown: break;
                }
            }
            // Advances only the part whose row was taken, and only after its cells are copied,
            // because the fetch reuses the buffer they were read from.
            r.parts[size_t(p)].has = st.fetch();
            ++n;
            if (maxRows > 0 && n >= maxRows)
                break;
            // The clock is checked once every 16 rows to keep its cost out of the loop, so a call
            // can run up to 15 rows past the deadline.
            if ((n & 15) == 0 && deadline.hasExpired())
                break;
        }
    } catch (...) {
        r.failed = std::current_exception();
        throw;
    }
    // Reached when a limit stopped the loop. Since each part has already fetched ahead, a limit of
    // 50 on a result of exactly 50 rows is seen here as finished, with nothing left pending.
    for (const Reader::Part &part : r.parts)
        if (part.has)
            return true;
    dropReader();
    return false;
}

void TIBQuery::dropReader()
{
    if (!m_reader)
        return;
    // m_reader is emptied before the transaction is called, so a nested call finds nothing to
    // drop. The cursors close when r goes out of scope, after the callback is withdrawn.
    std::unique_ptr<Reader> r = std::move(m_reader);
    if (r->tr)
        r->tr->removePendingReader(this);
}

void TIBQuery::internalOpen()
{
    dropReader();
    fb::Transaction &tr = transaction();
    tr.startIfNeeded();
    auto reader = std::make_unique<Reader>();
    // Kept in the reader because transaction() may give another object later, and dropReader must
    // unregister from the one used here.
    reader->tr = &tr;
    // The reader stays local until it is complete, so an error in any part discards the cursors
    // opened so far and leaves m_reader empty.
    for (const QString &sql : finalSQLParts()) {
        Reader::Part part;
        part.st = std::make_unique<fb::Statement>(database(), tr);
        part.st->prepare(sql);
        bindParams(*part.st);
        part.st->execute();
        reader->parts.push_back(std::move(part));
    }
    const fb::Statement &st = *reader->parts.front().st;

    std::vector<ResultColumn> columns;
    columns.reserve(size_t(st.columnCount()));
    for (int i = 0; i < st.columnCount(); ++i) {
        const fb::Column &c = st.column(i);
        const TFieldType t = fieldType(c);
        columns.push_back({c.name, t, t == ftString ? c.length : 0});
    }
    bindResultColumns(columns);
    // A field with no result column behind it gets no loader. The type comes from the field, not
    // the column, and decides how internalFetch reads the cell.
    for (int i = 0; i < fieldCount(); ++i)
        if (sourceOf(field(i)) >= 0)
            reader->loaders.push_back({i, sourceOf(field(i)), field(i).dataType()});
    if (reader->parts.size() > 1) {
        for (Reader::Part &part : reader->parts) {
            if (part.st->columnCount() != st.columnCount())
                throw fb::Error(QStringLiteral("As partes da consulta %1 não têm as mesmas colunas.").arg(objectName()));
            // Key positions are looked up per part, because the same column may stand at a
            // different index in each.
            for (const QString &k : m_mergeKeys) {
                const int c = part.st->columnIndex(k);
                if (c < 0)
                    throw fb::Error(QStringLiteral("Campo '%1' não encontrado.").arg(k));
                part.keys.push_back(c);
            }
        }
    }
    // nextPart compares waiting rows, so each part needs its first one before the merge starts.
    for (Reader::Part &part : reader->parts)
        part.has = part.st->fetch();
    m_reader = std::move(reader);
    // The first portion has no deadline; with m_firstRows at 0 it reads to the end and nothing
    // stays pending.
    const bool more = internalFetch(m_firstRows, QDeadlineTimer(QDeadlineTimer::Forever));
    setFetchPending(more);
    if (more)
        tr.addPendingReader(this, [this] { fetchAll(); });
}

void TIBQuery::internalClose() { dropReader(); }

void TIBQuery::execSQL()
{
    fb::Transaction &tr = transaction();
    tr.startIfNeeded();
    fb::Statement st(database(), tr);
    st.prepare(finalSQL());
    bindParams(st);
    st.execute();
    // A select reports 0 here, so the count speaks only of changed rows.
    m_rowsAffected = st.isSelect() ? 0 : st.rowsAffected();
}

namespace {
const QString &sqlFor(const TUpdateSQL &u, int kind)
{
    return kind == usInserted ? u.InsertSQL : kind == usModified ? u.ModifySQL : u.DeleteSQL;
}
const QString MsgNoUpdateSql = QStringLiteral("Não há instrução SQL de atualização para %1.");
} // namespace

void TIBQuery::applyUpdates()
{
    checkBrowseMode();
    const auto pending = pendingRows();
    if (pending.empty())
        return;
    if (!m_update)
        throw fb::Error(MsgNoUpdateSql.arg(objectName()));
    transaction().startIfNeeded();
    // Indexed by status minus usModified, which relies on the three statuses being consecutive. A
    // statement is prepared when its first row turns up, so 300 modified rows prepare one update.
    // An error leaves the rows already written uncommitted in the transaction.
    std::unique_ptr<Writer> writers[3];  // by TUpdateStatus: modified, inserted, deleted
    for (const Pending &p : pending) {
        auto &w = writers[p.status - usModified];
        if (!w) {
            const QString &sql = sqlFor(*m_update, p.status);
            if (sql.trimmed().isEmpty())
                throw fb::Error(MsgNoUpdateSql.arg(objectName()));
            w = std::make_unique<Writer>(*this, sql);
        }
        w->run(*this, p.slot, p.oldSlot);
    }
}

void TIBQuery::writeNow(WriteKind kind, int newSlot, int oldSlot)
{
    const int status = kind == WriteKind::Insert ? usInserted : kind == WriteKind::Modify ? usModified : usDeleted;
    // Needs an update object; canWriteNow reports whether there is one.
    const QString &sql = sqlFor(*m_update, status);
    if (sql.trimmed().isEmpty())
        throw fb::Error(MsgNoUpdateSql.arg(objectName()));
    // The commit at the end covers this whole transaction, so other uncommitted work on it becomes
    // permanent too. Retaining keeps the transaction and its open cursors alive, which a query
    // still reading rows depends on.
    fb::Transaction &tr = transaction();
    tr.startIfNeeded();
    Writer w(*this, sql);
    w.run(*this, newSlot, oldSlot);
    // Immediate writes are committed at once, so that no later rollback takes them away.
    tr.commitRetaining();
}

void TIBQuery::setMasterSource(TDataSet *master, const QList<QPair<QString, QString>> &paramToField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterLinks = paramToField;
    // Forgets the old master's values so that they are not compared with the new one's. The
    // parameters are first filled when the master next signals, not here.
    m_masterValues.clear();
    if (!master)
        return;
    connect(master, &TDataSet::currentRowChanged, this, &TIBQuery::masterMoved);
    connect(master, &TDataSet::resetDone, this, &TIBQuery::masterMoved);
    connect(master, &TDataSet::rowChanged, this, &TIBQuery::masterMoved);
    connect(master, &TDataSet::destroyed, this, [this] { m_master = nullptr; });
}

void TIBQuery::masterMoved()
{
    if (!m_master)
        return;
    QVariantList values;
    // With the master closed or empty the links become null, so an open detail is reopened with
    // null parameters instead of keeping the last row's data.
    const bool onRow = m_master->active() && !m_master->isEmpty();
    for (const auto &link : m_masterLinks)
        values << (onRow ? m_master->fieldByName(link.second).value() : QVariant());
    // An edit that leaves the link values alone does not reopen the detail. A closed detail goes
    // on, so its parameters already match the master when it is opened later.
    if (values == m_masterValues && active())
        return;
    m_masterValues = values;
    for (int i = 0; i < m_masterLinks.size(); ++i)
        paramByName(m_masterLinks[i].first).setValue(values[i]);
    // Parameters are bound only in internalOpen, so new values take effect through a reopen.
    if (active()) {
        close();
        open();
    }
}

void TIBQuery::AbrirUso()
{
    if (!active())
        open();
    setTag(tag() + 1);
}

void TIBQuery::FecharUso()
{
    // After two AbrirUso calls Tag is 2: the first FecharUso only lowers it to 1, the second
    // closes the query and leaves 0.
    if (tag() == 1)
        close();
    setTag(tag() - 1);
}

void TIBQuery::Editar()
{
    if (state() != dsEdit && state() != dsInsert)
        edit();
}
