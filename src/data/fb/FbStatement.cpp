/*
 * Runs one SQL statement against a Firebird attachment and converts between the engine's message
 * buffers and Qt values. prepare() rewrites named parameters to "?", has the server prepare the
 * text and records where each output and input field lies. execute() then encodes the stored
 * values into the input buffer and either opens a cursor or runs the statement at once. fetch()
 * puts a row in the output buffer, which the typed getters decode on demand, so they describe
 * whichever row was fetched last. Statement::Impl holds the engine handles, both buffers and one
 * status object that its engine calls share, so an error has to be copied out before the next
 * call. The free functions at the end wrap this sequence for statements used once.
 */
#include "data/fb/FbStatement.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbPrivate.h"
#include "data/fb/FbTransaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <cstring>
#include <vector>

namespace fb {

using Firebird::IMessageMetadata;
using Firebird::IStatus;

namespace {

// Replaces ":NAME" by "?" outside strings, quoted names and comments. Statements with
// PSQL bodies are left alone: there ":NAME" is a local variable, not a parameter.
QString parseParams(const QString &sql, QStringList &names, std::vector<int> &positions)
{
    // Only the start of the text is tested, so a statement with a comment before its first keyword
    // goes through the scan below. When this matches, names and positions stay empty, and
    // prepare() then rejects the statement if the server reports inputs.
    static const QRegularExpression psql(QStringLiteral(
        "^\\s*(create|alter|recreate|execute\\s+block|set\\s+term)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (psql.match(sql).hasMatch())
        return sql;
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    // Each pass copies one whole token and moves i past it. For "A = :ID or B = :id and C = :X"
    // the result has three "?", names holds ID and X, and positions holds 0, 0, 1.
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped one, so the literal goes on: in 'it''s :X' the
                    // :X stays text.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unterminated literal leaves j at n, and the min keeps the copied length inside
            // the text.
            out += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline is not part of the copied comment; the next pass copies it as an
            // ordinary character.
            int j = int(sql.indexOf(u'\n', i));
            if (j < 0) j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            // A letter or underscore must follow the colon, so something like "1:3" is copied
            // unchanged.
            i = j;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            // A repeated name reuses its index, so one setParam() feeds each of its places while
            // every "?" still has its own entry in positions.
            int idx = int(names.indexOf(name));
            if (idx < 0) { idx = int(names.size()); names << name; }
            positions.push_back(idx);
            out += u'?';
            i = j;
        } else if (c == u'?') {
            // A positional parameter gets a name of its own.
            const QString name = QStringLiteral("%1").arg(positions.size() + 1);
            // The name is the 1-based place among all parameters, named ones included: "?, :A, ?"
            // gives the names 1, A and 3.
            names << name;
            positions.push_back(int(names.size()) - 1);
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// One field of a message as the statement describes it or as we bind it.
struct FieldType
{
    unsigned type = 0;  // SQL_* without the nullable bit
    unsigned length = 0;
    int scale = 0;
    int subType = 0;
    unsigned charSet = 0;
    bool operator==(const FieldType &) const = default;
};

// Where a field sits in a message.
struct Slot
{
    FieldType t;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Clears the pointer as well, so a second call on the same pointer does nothing.
template <class T> void releaseRef(T *&p)
{
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Text is sent as VARCHAR; its declared size grows in steps, so a statement executed with
// texts of many lengths builds its input description only a few times.
constexpr unsigned MaxVarying = 32765;
// Rounds up to a multiple of 32 and does not shrink below the current size, up to the cap. With
// needed 33 and current 0 the result is 64; a later text of 10 keeps 64. A need of 32760 rounds to
// 32768 and is cut to 32765.
unsigned varyingLength(unsigned needed, unsigned current)
{
    const unsigned want = std::max(needed, current);
    return std::min(MaxVarying, std::max(32u, (want + 31u) & ~31u));
}

} // namespace

// Owns the engine interfaces it points to and gives them back in release(). The database and
// transaction are held only by reference, so both must outlive the statement.
struct Statement::Impl
{
    Database &db;
    Transaction &tr;
    detail::Status status;
    Firebird::IStatement *stmt = nullptr;
    Firebird::IResultSet *cursor = nullptr;
    QString sql;
    unsigned stmtType = 0;

    // Describes the layout of outBuf. It is passed to the engine when a cursor is opened or a row
    // is returned, so the offsets in outSlots match what arrives.
    IMessageMetadata *outMeta = nullptr;
    std::vector<Slot> outSlots;
    std::vector<unsigned char> outBuf;
    QList<Column> columns;
    QHash<QString, int> columnByName;

    // Kept for the life of the prepared statement, because each new input description is built
    // from it.
    IMessageMetadata *inDescribed = nullptr;
    IMessageMetadata *inMeta = nullptr;  // the description the current values are sent in
    std::vector<FieldType> inWanted;      // the server's own description, per '?'
    // The layout of inBuf under inMeta. The types kept here are those of the last binding and are
    // what the next one is compared with.
    std::vector<Slot> inSlots;
    std::vector<unsigned char> inBuf;
    std::vector<FieldType> nextTypes;     // scratch of bindInputs
    QStringList names;
    std::vector<int> positions;  // '?' index -> name index
    QVariantList values;         // per name
    // Set when execute() has already put the single returned row in outBuf; the next fetch() hands
    // it over without a cursor.
    bool singletonPending = false;

    Impl(Database &d, Transaction &t) : db(d), tr(t) {}
    ~Impl() { release(); }

    Firebird::CheckStatusWrapper *st() { return status(); }

    // A successful close() also gives up the reference, so release() is called only when it
    // failed; calling both would release twice. Does nothing when no cursor is open, apart from
    // dropping a row that was not fetched.
    void closeCursor()
    {
        if (cursor) {
            cursor->close(st());
            // After a hard commit the cursor is gone on the server: only our reference is left.
            if (status.failed())
                cursor->release();
            cursor = nullptr;
        }
        singletonPending = false;
    }

    // The cursor goes before the statement it came from. As with the cursor, a successful free()
    // consumes the reference. It can be called repeatedly, which lets prepare() use it both to
    // start over and to clean up after a failure.
    void release()
    {
        closeCursor();
        if (stmt) {
            stmt->free(st());
            if (status.failed())
                stmt->release();
            stmt = nullptr;
        }
        releaseRef(outMeta);
        releaseRef(inDescribed);
        releaseRef(inMeta);
        outSlots.clear();
        inSlots.clear();
        inWanted.clear();
    }

    // The getters go through this check, so a bad index, or any index before prepare(), raises an
    // error instead of reading outside the buffer.
    const Slot &slot(int i) const
    {
        if (i < 0 || size_t(i) >= outSlots.size())
            throw Error(QStringLiteral("Coluna inexistente: %1").arg(i));
        return outSlots[size_t(i)];
    }
    const unsigned char *data(const Slot &s) const { return outBuf.data() + s.offset; }
    bool null(const Slot &s) const
    {
        return *reinterpret_cast<const short *>(outBuf.data() + s.nullOffset) != 0;
    }
    // Copies the bytes instead of casting the pointer, so alignment does not matter. T must have
    // the size of the field's SQL type, as the callers' switches on the type ensure.
    template <class T> T get(const Slot &s) const
    {
        T v;
        std::memcpy(&v, data(s), sizeof v);
        return v;
    }

    static FieldType describe(Firebird::CheckStatusWrapper *w, IMessageMetadata *m, unsigned i)
    {
        FieldType t;
        // The lowest bit of the engine's type code only says that the field may be null. Clearing
        // it lets the switches compare against the plain SQL_* constants.
        t.type = m->getType(w, i) & ~1u;
        t.length = m->getLength(w, i);
        t.scale = m->getScale(w, i);
        t.subType = m->getSubType(w, i);
        t.charSet = m->getCharSet(w, i);
        return t;
    }

    void prepareOutput()
    {
        columns.clear();
        columnByName.clear();
        outMeta = stmt->getOutputMetadata(st());
        status.check();
        Firebird::CheckStatusWrapper *w = st();
        const unsigned n = outMeta->getCount(w);
        outSlots.assign(n, Slot{});
        for (unsigned i = 0; i < n; ++i) {
            Slot &s = outSlots[i];
            s.t = describe(w, outMeta, i);
            s.offset = outMeta->getOffset(w, i);
            s.nullOffset = outMeta->getNullOffset(w, i);
            Column c;
            c.nullable = outMeta->isNullable(w, i);
            c.field = QString::fromLatin1(outMeta->getField(w, i));
            const QString alias = QString::fromLatin1(outMeta->getAlias(w, i));
            c.name = alias.isEmpty() ? c.field : alias;
            c.relation = QString::fromLatin1(outMeta->getRelation(w, i));
            // The engine gives a negative power of ten, while Column counts decimals: a scale of
            // -2 becomes 2.
            c.scale = -s.t.scale;
            c.length = int(s.t.length);
            switch (s.t.type) {
            // Exact numerics are stored as scaled integers, so only the scale tells a NUMERIC from
            // a plain integer of the same width.
            case SQL_SHORT: c.type = s.t.scale < 0 ? ColumnType::Numeric : ColumnType::SmallInt; break;
            case SQL_LONG: c.type = s.t.scale < 0 ? ColumnType::Numeric : ColumnType::Integer; break;
            case SQL_INT64: c.type = s.t.scale < 0 ? ColumnType::Numeric : ColumnType::BigInt; break;
            case SQL_FLOAT: c.type = ColumnType::Float; break;
            case SQL_DOUBLE: case SQL_D_FLOAT: c.type = ColumnType::Double; break;
            case SQL_TYPE_DATE: c.type = ColumnType::Date; break;
            case SQL_TYPE_TIME: c.type = ColumnType::Time; break;
            case SQL_TIMESTAMP: c.type = ColumnType::Timestamp; break;
            case SQL_TEXT: c.type = ColumnType::Char; break;
            case SQL_VARYING: c.type = ColumnType::VarChar; break;
            // Sub type 1 is the engine's text blob; every other sub type is treated as bytes.
            case SQL_BLOB: c.type = s.t.subType == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob; break;
            case SQL_BOOLEAN: c.type = ColumnType::Boolean; break;
            default: c.type = ColumnType::Unknown; break;
            }
            // With duplicate names the later column replaces the earlier one: for two columns both
            // called ID at 0 and 1, columnIndex("ID") gives 1.
            columnByName.insert(c.name.toUpper(), int(i));
            columns << c;
        }
        const unsigned length = outMeta->getMessageLength(w);
        status.check();
        outBuf.assign(length + 8, 0);
    }

    // The type each value goes in: the server's own for NULL and blobs, else the value's.
    FieldType wantedType(size_t p, const QVariant &val, const FieldType &current) const
    {
        const FieldType &described = inWanted[p];
        // A null carries no type of its own, so it keeps the one last used for this slot.
        // Alternating nulls and values therefore doesn't force a new description each time.
        if (val.isNull() || !val.isValid())
            return current.type ? current : described;
        if (described.type == SQL_BLOB)
            return described;
        FieldType t;
        switch (val.typeId()) {
        case QMetaType::Bool:
            // A column that is not BOOLEAN receives true and false as the numbers 1 and 0.
            if (described.type == SQL_BOOLEAN) { t.type = SQL_BOOLEAN; t.length = 1; }
            else { t.type = SQL_SHORT; t.length = 2; }
            return t;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Long: case QMetaType::ULong:
            // Every integer width goes as 64 bits with scale 0, and the server converts it to the
            // target's type. Changing from an int to a qint64 value thus keeps the description.
            t.type = SQL_INT64; t.length = 8;
            return t;
        case QMetaType::Double: case QMetaType::Float:
            t.type = SQL_DOUBLE; t.length = 8;
            return t;
        case QMetaType::QDate: t.type = SQL_TYPE_DATE; t.length = 4; return t;
        case QMetaType::QTime: t.type = SQL_TYPE_TIME; t.length = 4; return t;
        case QMetaType::QDateTime: t.type = SQL_TIMESTAMP; t.length = 8; return t;
        default: {
            const bool textColumn = described.type == SQL_TEXT || described.type == SQL_VARYING;
            // The text is later sent as Latin-1, one byte for each QChar, so size() is already the
            // byte count.
            const unsigned needed = unsigned(val.typeId() == QMetaType::QByteArray ? val.toByteArray().size()
                                                                                   : val.toString().size());
            t.type = SQL_VARYING;
            t.charSet = textColumn ? described.charSet : 0;
            // The current length counts only if the slot was already VARCHAR in the same character
            // set; otherwise sizing starts afresh.
            t.length = varyingLength(needed, current.type == SQL_VARYING && current.charSet == t.charSet
                                                 ? current.length : 0);
            return t;
        }
        }
    }

    // A new input description for the wanted types (only when a type or size changed).
    void describeInputs()
    {
        Firebird::CheckStatusWrapper *w = st();
        Firebird::IMetadataBuilder *b = inDescribed->getBuilder(w);
        status.check();
        for (unsigned i = 0; i < nextTypes.size(); ++i) {
            const FieldType &t = nextTypes[i];
            // The nullable bit is set again here, so that the indicator can mark any parameter as
            // NULL.
            b->setType(w, i, t.type | 1u);
            b->setSubType(w, i, t.subType);
            b->setLength(w, i, t.length);
            b->setScale(w, i, t.scale);
            b->setCharSet(w, i, t.charSet);
        }
        // The builder is released before the status is checked, so an exception doesn't leak it.
        // The previous inMeta stays in place until its replacement exists.
        IMessageMetadata *m = status.failed() ? nullptr : b->getMetadata(w);
        b->release();
        status.check();
        releaseRef(inMeta);
        inMeta = m;
        w = st();
        // The engine lays out the new message itself, so offsets must be read back after each
        // rebuild: one longer text can move the fields that follow it.
        for (unsigned i = 0; i < nextTypes.size(); ++i) {
            inSlots[i].t = nextTypes[i];
            inSlots[i].offset = inMeta->getOffset(w, i);
            inSlots[i].nullOffset = inMeta->getNullOffset(w, i);
        }
        const unsigned length = inMeta->getMessageLength(w);
        status.check();
        inBuf.assign(length + 8, 0);
    }

    // Works in two passes. All types are settled first, because a rebuild moves the offsets and
    // clears inBuf; only then are the values written. Every slot is rewritten on each call, so
    // nothing from the previous execution remains in use.
    void bindInputs()
    {
        const size_t n = inSlots.size();
        if (n == 0)
            return;
        nextTypes.resize(n);
        bool changed = inMeta == nullptr;
        for (size_t p = 0; p < n; ++p) {
            nextTypes[p] = wantedType(p, values.at(positions[p]), inSlots[p].t);
            changed = changed || !(nextTypes[p] == inSlots[p].t);
        }
        if (changed)
            describeInputs();
        for (size_t p = 0; p < n; ++p) {
            const Slot &s = inSlots[p];
            const QVariant &val = values.at(positions[p]);
            unsigned char *dst = inBuf.data() + s.offset;
            short *ind = reinterpret_cast<short *>(inBuf.data() + s.nullOffset);
            if (val.isNull() || !val.isValid()) {
                *ind = -1;
                continue;
            }
            *ind = 0;
            // Copies exactly the size of its argument's type, so the casts below matter: a plain
            // int would write 4 bytes into a 2-byte SMALLINT field.
            auto put = [dst](const auto &v) { std::memcpy(dst, &v, sizeof v); };
            switch (s.t.type) {
            case SQL_BLOB: {
                const QByteArray bytes = val.typeId() == QMetaType::QByteArray ? val.toByteArray()
                                                                               : val.toString().toLatin1();
                // The message carries only the blob's id. The content is written first, in the
                // same transaction that will run the statement.
                put(writeBlob(bytes));
                break;
            }
            case SQL_BOOLEAN: *dst = val.toBool() ? 1 : 0; break;
            // wantedType() chooses SQL_SHORT only for a bool, hence the conversion through
            // toBool().
            case SQL_SHORT: put(short(val.toBool())); break;
            case SQL_INT64: put(ISC_INT64(val.toLongLong())); break;
            case SQL_DOUBLE: put(val.toDouble()); break;
            case SQL_TYPE_DATE: put(detail::encodeDate(val.toDate())); break;
            case SQL_TYPE_TIME: put(detail::encodeTime(val.toTime())); break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = val.toDateTime();
                put(ISC_TIMESTAMP{detail::encodeDate(dt.date()), detail::encodeTime(dt.time())});
                break;
            }
            default: {
                // Text outside ISO-8859-1 becomes '?', never an error.
                const QByteArray b = val.typeId() == QMetaType::QByteArray ? val.toByteArray()
                                                                           : val.toString().toLatin1();
                // wantedType() has already made room for the text up to the VARCHAR limit, so this
                // stops only what exceeds the cap: 40000 bytes against a length of 32765.
                if (unsigned(b.size()) > s.t.length)
                    throw Error(QStringLiteral("Texto longo demais para um parâmetro: %1 caracteres.").arg(b.size()));
                // A VARCHAR field is a 2-byte length followed by the bytes. "AB" writes the length
                // 2 and then the two characters at dst + 2.
                const unsigned short len = static_cast<unsigned short>(b.size());
                std::memcpy(dst, &len, 2);
                std::memcpy(dst + 2, b.constData(), len);
                break;
            }
            }
        }
    }

    // Creates a blob in the current transaction and returns its id. An empty array skips the loop
    // and gives an empty blob, which is not the same as NULL.
    ISC_QUAD writeBlob(const QByteArray &bytes)
    {
        ISC_QUAD id{};
        Firebird::IBlob *blob = db.attachment()->createBlob(st(), tr.transaction(), &id, 0, nullptr);
        status.check();
        // A segment's length must fit in 16 bits, so the content goes in pieces: 70000 bytes
        // become 32768, 32768 and 4464.
        for (qsizetype off = 0; off < bytes.size(); off += 32768) {
            const auto len = std::min<qsizetype>(32768, bytes.size() - off);
            blob->putSegment(st(), unsigned(len), bytes.constData() + off);
            if (status.failed()) {
                // The error is copied before cancel(), which reports into the same status and
                // would replace it. A successful cancel() or close() consumes the reference, so
                // release() follows only a failed one.
                const Error e = status.error();
                blob->cancel(st());
                if (status.failed())
                    blob->release();
                throw e;
            }
        }
        blob->close(st());
        if (status.failed()) {
            const Error e = status.error();
            blob->release();
            throw e;
        }
        return id;
    }

    // Reads the whole blob into memory through the statement's transaction, so that transaction
    // must still be active when a getter asks for a blob.
    QByteArray readBlob(const ISC_QUAD &cid)
    {
        ISC_QUAD id = cid;
        Firebird::IBlob *blob = db.attachment()->openBlob(st(), tr.transaction(), &id, 0, nullptr);
        status.check();
        QByteArray out;
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st(), sizeof buf, buf, &got);
            if (r == IStatus::RESULT_NO_DATA)
                break;
            // RESULT_SEGMENT means that the segment is longer than buf and more of it follows. The
            // bytes received are still valid, so both results append and go on.
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) {
                const Error e = status.error();
                blob->close(st());
                if (status.failed())
                    blob->release();
                throw e;
            }
            out.append(buf, qsizetype(got));
        }
        blob->close(st());
        if (status.failed()) {
            const Error e = status.error();
            blob->release();
            throw e;
        }
        return out;
    }
};

Statement::Statement(Database &db, Transaction &tr) : d(std::make_unique<Impl>(db, tr)) {}
// Defined here because unique_ptr needs the complete Impl to delete it; ~Impl then closes the
// cursor and frees the statement.
Statement::~Statement() = default;

// Drops the previous statement before anything can fail, so after an exception isPrepared() is
// false and the old statement can't be run by mistake.
void Statement::prepare(const QString &sql)
{
    d->release();
    d->names.clear();
    d->positions.clear();
    d->sql = sql;
    const QByteArray text = parseParams(sql, d->names, d->positions).toLatin1();
    // One invalid QVariant per distinct name, so a parameter that is not set goes as NULL.
    d->values = QVariantList(d->names.size());
    if (!d->db.isAttached())
        throw Error(QStringLiteral("A base de dados não está conectada."));
    // The engine prepares within a transaction, so the handle used below must exist by now.
    d->tr.startIfNeeded();

    Firebird::IStatement *stmt = d->db.attachment()->prepare(d->st(), d->tr.transaction(), unsigned(text.size()),
                                                             text.constData(), SQL_DIALECT_V6,
                                                             Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    d->status.check();
    d->stmt = stmt;
    try {
        d->stmtType = d->stmt->getType(d->st());
        d->status.check();
        d->inDescribed = d->stmt->getInputMetadata(d->st());
        d->status.check();
        Firebird::CheckStatusWrapper *w = d->st();
        const unsigned n = d->inDescribed->getCount(w);
        d->status.check();
        // bindInputs() uses positions to find the value for each server input, so the two counts
        // must agree. An EXECUTE BLOCK with "?" inputs ends here, because parseParams() doesn't
        // scan it.
        if (size_t(n) != d->positions.size())
            throw Error(QStringLiteral("Parâmetros não reconhecidos na instrução SQL."));
        d->inWanted.assign(n, FieldType{});
        d->inSlots.assign(n, Slot{});
        w = d->st();
        for (unsigned i = 0; i < n; ++i)
            d->inWanted[i] = Impl::describe(w, d->inDescribed, i);
        d->status.check();
        d->prepareOutput();
    } catch (...) {
        d->release();
        throw;
    }
}

bool Statement::isPrepared() const { return d->stmt != nullptr; }
QString Statement::sql() const { return d->sql; }

// Goes by the type the server reported at prepare. A statement that returns a single row directly,
// such as INSERT ... RETURNING, gives false here and still has a row to fetch.
bool Statement::isSelect() const
{
    return d->stmtType == isc_info_sql_stmt_select || d->stmtType == isc_info_sql_stmt_select_for_upd;
}

QStringList Statement::paramNames() const { return d->names; }
bool Statement::hasParam(const QString &name) const { return d->names.contains(name.toUpper()); }

void Statement::setParam(const QString &name, const QVariant &value)
{
    const int idx = int(d->names.indexOf(name.toUpper()));
    if (idx < 0)
        throw Error(QStringLiteral("Parâmetro inexistente: %1").arg(name));
    d->values[idx] = value;
}

// The index counts distinct names, not "?" marks: in "A = :X or B = :X and C = :Y", index 1 is Y.
void Statement::setParam(int index, const QVariant &value)
{
    if (index < 0 || index >= d->values.size())
        throw Error(QStringLiteral("Parâmetro inexistente: %1").arg(index));
    d->values[index] = value;
}

void Statement::clearParams()
{
    for (QVariant &v : d->values)
        v = QVariant();
}

void Statement::execute()
{
    if (!d->stmt)
        throw Error(QStringLiteral("Instrução SQL não preparada."));
    // A cursor left from the previous run is closed first, since d->cursor can hold only one and
    // the new run reuses the buffers.
    closeCursor();
    if (!isSelect())
        d->tr.finishPendingReads();
    // Must come before bindInputs(), which may create blobs in this transaction, and before the
    // handle is read below.
    d->tr.startIfNeeded();
    d->bindInputs();
    // Without parameters bindInputs() builds no description, and the engine gets null for both
    // metadata and buffer.
    IMessageMetadata *in = d->inSlots.empty() ? nullptr : d->inMeta;
    void *inBuf = in ? d->inBuf.data() : nullptr;
    Firebird::ITransaction *tra = d->tr.transaction();
    if (isSelect()) {
        Firebird::IResultSet *rs = d->stmt->openCursor(d->st(), tra, in, inBuf, d->outMeta, 0);
        // The cursor is stored only once the call is known to have succeeded, so a failed open
        // leaves none to close.
        d->status.check();
        d->cursor = rs;
    } else if (!d->outSlots.empty()) {
        // EXECUTE PROCEDURE or INSERT ... RETURNING: one row comes back at once.
        d->stmt->execute(d->st(), tra, in, inBuf, d->outMeta, d->outBuf.data());
        d->status.check();
        d->singletonPending = true;
    } else {
        d->stmt->execute(d->st(), tra, in, inBuf, nullptr, nullptr);
        d->status.check();
    }
}

// Overwrites outBuf with each cursor row, which ends the validity of pointers from textBytes().
// After the single returned row, or once the cursor is closed, further calls give false.
bool Statement::fetch()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        return true;
    }
    if (!d->cursor)
        return false;
    const int r = d->cursor->fetchNext(d->st(), d->outBuf.data());
    if (r == IStatus::RESULT_OK)
        return true;
    if (r == IStatus::RESULT_NO_DATA) {
        closeCursor();
        return false;
    }
    // Copied first because closing the cursor uses the same status.
    const Error e = d->status.error();
    closeCursor();
    throw e;
}

void Statement::closeCursor() { d->closeCursor(); }

qint64 Statement::rowsAffected()
{
    if (!d->stmt)
        return 0;
    const unsigned char item = isc_info_sql_records;
    unsigned char info[128];
    d->stmt->getInfo(d->st(), 1, &item, sizeof info, info);
    d->status.check();
    if (info[0] != isc_info_sql_records)
        return 0;
    qint64 total = 0;
    // The reply starts with the item code and a 2-byte length, hence the 3. After them come
    // entries of a tag, a 2-byte length and a little-endian number: an update tag followed by 4,
    // 0, 5, 0, 0, 0 adds 5.
    const char *p = reinterpret_cast<const char *>(info) + 3;
    const char *end = reinterpret_cast<const char *>(info) + sizeof info;
    while (p < end && *p != isc_info_end) {
        const char tag = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const qint64 n = isc_vax_integer(p, len);
        p += len;
        // Other counters in the reply, such as rows selected, are stepped over. A statement that
        // both inserts and updates gives the sum.
        if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count
            || tag == isc_info_req_delete_count)
            total += n;
    }
    return total;
}

int Statement::columnCount() const { return int(d->outSlots.size()); }
const Column &Statement::column(int i) const { return d->columns.at(i); }

int Statement::columnIndex(const QString &name) const
{
    return d->columnByName.value(name.toUpper(), -1);
}

bool Statement::isNull(int i) const { return d->null(d->slot(i)); }

// NULL gives 0, so callers that must tell them apart ask isNull() first. Halves round away from
// zero: a stored 1250 with scale -2 is 12.5 and gives 13. Text that is not a whole number gives 0.
qint64 Statement::asInt64(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return 0;
    if (s.t.scale < 0)
        return qint64(std::llround(asDouble(i)));
    switch (s.t.type) {
    case SQL_SHORT: return d->get<short>(s);
    case SQL_LONG: return d->get<ISC_LONG>(s);
    case SQL_INT64: return d->get<ISC_INT64>(s);
    case SQL_FLOAT: return qint64(std::llround(d->get<float>(s)));
    case SQL_DOUBLE: case SQL_D_FLOAT: return qint64(std::llround(d->get<double>(s)));
    case SQL_BOOLEAN: return *d->data(s) ? 1 : 0;
    case SQL_TEXT: case SQL_VARYING: return asString(i).trimmed().toLongLong();
    default: return 0;
    }
}

double Statement::asDouble(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return 0;
    double value = 0;
    switch (s.t.type) {
    case SQL_SHORT: value = d->get<short>(s); break;
    case SQL_LONG: value = d->get<ISC_LONG>(s); break;
    case SQL_INT64: value = double(d->get<ISC_INT64>(s)); break;
    case SQL_FLOAT: return d->get<float>(s);
    case SQL_DOUBLE: case SQL_D_FLOAT: return d->get<double>(s);
    case SQL_TEXT: case SQL_VARYING: return asString(i).trimmed().toDouble();
    default: return 0;
    }
    // Indexed by the number of decimals, 0 to 18. These powers are exact as doubles, so dividing
    // rounds only once: 1250 with two decimals gives 12.5.
    static const double pow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const int scale = -s.t.scale;
    return scale > 0 && scale <= 18 ? value / pow10[scale] : value;
}

// NULL gives a null QString. CHAR keeps its padding blanks; the numeric getters trim them before
// converting.
QString Statement::asString(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return QString();
    const char *p = reinterpret_cast<const char *>(d->data(s));
    switch (s.t.type) {
    case SQL_TEXT: return QString::fromLatin1(p, qsizetype(s.t.length));
    // The length prefix says how many bytes belong to this row; s.t.length is only the declared
    // maximum.
    case SQL_VARYING: return QString::fromLatin1(p + 2, d->get<unsigned short>(s));
    case SQL_BLOB: return QString::fromLatin1(asBytes(i));
    case SQL_TYPE_DATE: return asDate(i).toString(Qt::ISODate);
    case SQL_TYPE_TIME: return asTime(i).toString(Qt::ISODateWithMs);
    case SQL_TIMESTAMP: return asDateTime(i).toString(Qt::ISODateWithMs);
    case SQL_BOOLEAN: return *p ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // 17 significant digits are enough to read the same double back, at the price of 0.1
        // appearing as 0.10000000000000001. Trailing zeros are dropped, so a NUMERIC 12.50 reads
        // "12.5".
        if (s.t.scale < 0 || s.t.type == SQL_DOUBLE || s.t.type == SQL_FLOAT)
            return QString::number(asDouble(i), 'g', 17);
        return QString::number(asInt64(i));
    }
}

// A TIMESTAMP gives its date part; NULL and other types, text included, give an invalid QDate.
QDate Statement::asDate(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return QDate();
    switch (s.t.type) {
    case SQL_TYPE_DATE: return detail::decodeDate(d->get<ISC_DATE>(s));
    case SQL_TIMESTAMP: return detail::decodeDate(d->get<ISC_TIMESTAMP>(s).timestamp_date);
    default: return QDate();
    }
}

QTime Statement::asTime(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return QTime();
    switch (s.t.type) {
    case SQL_TYPE_TIME: return detail::decodeTime(d->get<ISC_TIME>(s));
    case SQL_TIMESTAMP: return detail::decodeTime(d->get<ISC_TIMESTAMP>(s).timestamp_time);
    default: return QTime();
    }
}

QDateTime Statement::asDateTime(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return QDateTime();
    // A plain DATE becomes midnight of that day.
    if (s.t.type == SQL_TYPE_DATE)
        return QDateTime(asDate(i), QTime(0, 0));
    if (s.t.type != SQL_TIMESTAMP)
        return QDateTime();
    QDateTime dt(asDate(i), asTime(i));
    // UTC has no such gaps, so the stored date and clock time survive, though the result is then
    // marked as UTC instead of local time.
    if (!dt.isValid())  // a wall time that falls in a daylight-saving gap
        dt = QDateTime(asDate(i), asTime(i), Qt::UTC);
    return dt;
}

QByteArray Statement::asBytes(int i) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return QByteArray();
    const char *p = reinterpret_cast<const char *>(d->data(s));
    switch (s.t.type) {
    case SQL_BLOB: return d->readBlob(d->get<ISC_QUAD>(s));
    case SQL_TEXT: return QByteArray(p, qsizetype(s.t.length));
    case SQL_VARYING: return QByteArray(p + 2, d->get<unsigned short>(s));
    // Other types go through their text form. asString() calls back here only for blobs, which are
    // handled above, so the two don't recurse endlessly.
    default: return asString(i).toLatin1();
    }
}

// Points straight into outBuf without copying. When it returns false, data and length are left
// untouched.
bool Statement::textBytes(int i, const char *&data, int &length) const
{
    const Slot &s = d->slot(i);
    if (d->null(s))
        return false;
    const char *p = reinterpret_cast<const char *>(d->data(s));
    if (s.t.type == SQL_TEXT) {
        data = p;
        length = int(s.t.length);
        return true;
    }
    if (s.t.type == SQL_VARYING) {
        data = p + 2;
        length = d->get<unsigned short>(s);
        return true;
    }
    return false;
}

QVariant Statement::value(int i) const
{
    // Tested first because the getters turn NULL into 0 or an empty value, which would hide it.
    if (isNull(i))
        return QVariant();
    // Uses the column's type rather than the raw SQL type, so a scaled integer takes the Numeric
    // branch and keeps its decimals instead of being rounded by asInt().
    switch (d->columns.at(i).type) {
    case ColumnType::SmallInt: case ColumnType::Integer: return asInt(i);
    case ColumnType::BigInt: return asInt64(i);
    case ColumnType::Numeric: case ColumnType::Float: case ColumnType::Double: return asDouble(i);
    case ColumnType::Date: return asDate(i);
    case ColumnType::Time: return asTime(i);
    case ColumnType::Timestamp: return asDateTime(i);
    case ColumnType::Char: case ColumnType::VarChar: case ColumnType::TextBlob: return asString(i);
    case ColumnType::BinaryBlob: return asBytes(i);
    case ColumnType::Boolean: return bool(asInt64(i));
    case ColumnType::Unknown: break;
    }
    return QVariant();
}

// Runs the statement itself, so parameters must be set beforehand. A statement without output
// gives an empty list.
QList<QVariantList> Statement::fetchAll()
{
    execute();
    QList<QVariantList> rows;
    while (fetch()) {
        QVariantList row;
        row.reserve(columnCount());
        for (int c = 0; c < columnCount(); ++c)
            row << value(c);
        rows << row;
    }
    return rows;
}

namespace {
// A key the statement doesn't have raises an error, while a parameter missing from the map stays
// NULL.
void bindAll(Statement &st, const QVariantMap &params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
}
} // namespace

QList<QVariantList> queryRows(Database &db, Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Statement st(db, tr);
    st.prepare(sql);
    bindAll(st, params);
    return st.fetchAll();
}

// Reads the whole result and keeps the first column of the first row, so the SQL should limit the
// rows itself. No row and a NULL value both give an invalid QVariant.
QVariant queryValue(Database &db, Transaction &tr, const QString &sql, const QVariantMap &params)
{
    const auto rows = queryRows(db, tr, sql, params);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

// For a SELECT the count is 0, and its cursor is closed when st is destroyed.
qint64 execSql(Database &db, Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Statement st(db, tr);
    st.prepare(sql);
    bindAll(st, params);
    st.execute();
    return st.isSelect() ? 0 : st.rowsAffected();
}

} // namespace fb
