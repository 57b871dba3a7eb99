#include "FbStatement.h"
#include "FbDatabase.h"
#include "FbPrivate.h"
#include "FbTransaction.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fb {

namespace {

XSQLDA *allocSqlda(int n)
{
    n = std::max(n, 1);
    auto *da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

int baseType(const XSQLVAR &v) { return v.sqltype & ~1; }

// Replaces ":NAME" by "?" outside strings, quoted names and comments. Statements with
// PSQL bodies are left alone: there ":NAME" is a local variable, not a parameter.
QString parseParams(const QString &sql, QStringList &names, std::vector<int> &positions)
{
    static const QRegularExpression psql(QStringLiteral(
        "^\\s*(create|alter|recreate|execute\\s+block|set\\s+term)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (psql.match(sql).hasMatch())
        return sql;
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            int j = int(sql.indexOf(u'\n', i));
            if (j < 0) j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            int idx = int(names.indexOf(name));
            if (idx < 0) { idx = int(names.size()); names << name; }
            positions.push_back(idx);
            out += u'?';
            i = j;
        } else if (c == u'?') {
            // A positional parameter gets a name of its own.
            const QString name = QStringLiteral("%1").arg(positions.size() + 1);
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

struct InputSlot
{
    short type, len, scale, subtype;  // as described by the server
    QByteArray data;
    short ind = 0;
    ISC_QUAD blob{};
};

} // namespace

struct Statement::Impl
{
    Database &db;
    Transaction &tr;
    isc_stmt_handle stmt = 0;
    QString sql;
    int stmtType = 0;
    XSQLDA *in = nullptr;
    XSQLDA *out = nullptr;
    std::vector<char> outBuf;
    std::vector<short> outInd;
    QList<Column> columns;
    QHash<QString, int> columnByName;
    QStringList names;
    std::vector<int> positions;  // '?' index -> name index
    QVariantList values;         // per name
    std::vector<InputSlot> inputs;
    bool cursorOpen = false;
    bool singletonPending = false;

    Impl(Database &d, Transaction &t) : db(d), tr(t) {}
    ~Impl() { release(); }

    void release()
    {
        if (stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
            stmt = 0;
        }
        std::free(in); in = nullptr;
        std::free(out); out = nullptr;
        cursorOpen = singletonPending = false;
    }

    const XSQLVAR &var(int i) const
    {
        if (!out || i < 0 || i >= out->sqld)
            throw Error(QStringLiteral("Coluna inexistente: %1").arg(i));
        return out->sqlvar[i];
    }

    void prepareOutput()
    {
        columns.clear();
        columnByName.clear();
        size_t size = 0;
        std::vector<size_t> offsets(out->sqld);
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR &v = out->sqlvar[i];
            size_t len = size_t(v.sqllen) + (baseType(v) == SQL_VARYING ? 2 : 0);
            offsets[i] = size;
            size += (len + 7) & ~size_t(7);
        }
        outBuf.assign(size + 8, 0);
        outInd.assign(size_t(std::max<int>(out->sqld, 1)), 0);
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR &v = out->sqlvar[i];
            Column c;
            c.nullable = v.sqltype & 1;
            v.sqltype |= 1;
            v.sqldata = outBuf.data() + offsets[i];
            v.sqlind = &outInd[size_t(i)];
            c.field = QString::fromLatin1(v.sqlname, v.sqlname_length);
            c.name = v.aliasname_length ? QString::fromLatin1(v.aliasname, v.aliasname_length) : c.field;
            c.relation = QString::fromLatin1(v.relname, v.relname_length);
            c.scale = -v.sqlscale;
            c.length = v.sqllen;
            switch (baseType(v)) {
            case SQL_SHORT: c.type = v.sqlscale < 0 ? ColumnType::Numeric : ColumnType::SmallInt; break;
            case SQL_LONG: c.type = v.sqlscale < 0 ? ColumnType::Numeric : ColumnType::Integer; break;
            case SQL_INT64: c.type = v.sqlscale < 0 ? ColumnType::Numeric : ColumnType::BigInt; break;
            case SQL_FLOAT: c.type = ColumnType::Float; break;
            case SQL_DOUBLE: case SQL_D_FLOAT: c.type = ColumnType::Double; break;
            case SQL_TYPE_DATE: c.type = ColumnType::Date; break;
            case SQL_TYPE_TIME: c.type = ColumnType::Time; break;
            case SQL_TIMESTAMP: c.type = ColumnType::Timestamp; break;
            case SQL_TEXT: c.type = ColumnType::Char; break;
            case SQL_VARYING: c.type = ColumnType::VarChar; break;
            case SQL_BLOB: c.type = v.sqlsubtype == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob; break;
            case SQL_BOOLEAN: c.type = ColumnType::Boolean; break;
            default: c.type = ColumnType::Unknown; break;
            }
            columnByName.insert(c.name.toUpper(), i);
            columns << c;
        }
    }

    void bindInputs()
    {
        for (size_t p = 0; p < inputs.size(); ++p) {
            InputSlot &s = inputs[p];
            XSQLVAR &v = in->sqlvar[p];
            const QVariant &val = values.at(positions[p]);
            const int orig = s.type & ~1;
            v.sqlscale = 0;
            v.sqlsubtype = s.subtype;
            s.ind = 0;
            auto setData = [&](int type, const void *src, int len) {
                s.data = QByteArray(static_cast<const char *>(src), len);
                v.sqltype = short(type | 1);
                v.sqllen = short(len);
            };
            if (val.isNull() || !val.isValid()) {
                s.ind = -1;
                s.data = QByteArray(std::max<int>(s.len, 0) + 2, '\0');
                v.sqltype = short(s.type | 1);
                v.sqllen = s.len;
                v.sqlscale = s.scale;
            } else if (orig == SQL_BLOB) {
                const QByteArray bytes = val.typeId() == QMetaType::QByteArray ? val.toByteArray()
                                                                               : val.toString().toLatin1();
                s.blob = writeBlob(bytes);
                setData(SQL_BLOB, &s.blob, sizeof(ISC_QUAD));
            } else {
                switch (val.typeId()) {
                case QMetaType::Bool: {
                    if (orig == SQL_BOOLEAN) { char b = val.toBool(); setData(SQL_BOOLEAN, &b, 1); }
                    else { short b = val.toBool(); setData(SQL_SHORT, &b, 2); }
                    break;
                }
                case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
                case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
                case QMetaType::Long: case QMetaType::ULong: {
                    ISC_INT64 n = val.toLongLong();
                    setData(SQL_INT64, &n, 8);
                    break;
                }
                case QMetaType::Double: case QMetaType::Float: {
                    double d = val.toDouble();
                    setData(SQL_DOUBLE, &d, 8);
                    break;
                }
                case QMetaType::QDate: {
                    ISC_DATE d = detail::encodeDate(val.toDate());
                    setData(SQL_TYPE_DATE, &d, 4);
                    break;
                }
                case QMetaType::QTime: {
                    ISC_TIME t = detail::encodeTime(val.toTime());
                    setData(SQL_TYPE_TIME, &t, 4);
                    break;
                }
                case QMetaType::QDateTime: {
                    const QDateTime dt = val.toDateTime();
                    ISC_TIMESTAMP ts{detail::encodeDate(dt.date()), detail::encodeTime(dt.time())};
                    setData(SQL_TIMESTAMP, &ts, 8);
                    break;
                }
                case QMetaType::QByteArray: {
                    const QByteArray b = val.toByteArray();
                    setData(SQL_TEXT, b.constData(), int(b.size()));
                    break;
                }
                default: {
                    // Text outside ISO-8859-1 becomes '?', never an error.
                    const QByteArray b = val.toString().toLatin1();
                    if (orig != SQL_TEXT && orig != SQL_VARYING)
                        v.sqlsubtype = 0;
                    setData(SQL_TEXT, b.constData(), int(b.size()));
                    break;
                }
                }
            }
            v.sqldata = s.data.data();
            v.sqlind = &s.ind;
        }
    }

    ISC_QUAD writeBlob(const QByteArray &bytes)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        ISC_QUAD id{};
        isc_create_blob2(st, db.handle(), tr.handle(), &bh, &id, 0, nullptr);
        detail::check(st);
        for (qsizetype off = 0; off < bytes.size(); off += 32768) {
            const auto len = std::min<qsizetype>(32768, bytes.size() - off);
            isc_put_segment(st, &bh, ushort(len), bytes.constData() + off);
            if (st[0] == 1 && st[1]) {
                ISC_STATUS_ARRAY st2;
                isc_cancel_blob(st2, &bh);
                detail::check(st);
            }
        }
        isc_close_blob(st, &bh);
        detail::check(st);
        return id;
    }

    QByteArray readBlob(const ISC_QUAD &cid) const
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        ISC_QUAD id = cid;
        isc_open_blob2(st, db.handle(), tr.handle(), &bh, &id, 0, nullptr);
        detail::check(st);
        QByteArray out;
        char buf[32768];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(st, &bh, &got, sizeof buf, buf);
            if (r == isc_segstr_eof)
                break;
            if (r != 0 && r != isc_segment) {
                ISC_STATUS_ARRAY st2;
                isc_close_blob(st2, &bh);
                detail::check(st);
            }
            out.append(buf, got);
        }
        isc_close_blob(st, &bh);
        detail::check(st);
        return out;
    }
};

Statement::Statement(Database &db, Transaction &tr) : d(std::make_unique<Impl>(db, tr)) {}
Statement::~Statement() = default;

void Statement::prepare(const QString &sql)
{
    d->release();
    d->names.clear();
    d->positions.clear();
    d->sql = sql;
    const QByteArray text = parseParams(sql, d->names, d->positions).toLatin1();
    d->values = QVariantList(d->names.size());
    d->tr.startIfNeeded();

    ISC_STATUS_ARRAY st;
    isc_dsql_allocate_statement(st, d->db.handle(), &d->stmt);
    detail::check(st);
    d->out = allocSqlda(20);
    isc_dsql_prepare(st, d->tr.handle(), &d->stmt, 0, text.constData(), SQL_DIALECT_V6, d->out);
    if (st[0] == 1 && st[1]) {
        const Error e = detail::makeError(st);
        d->release();
        throw e;
    }
    if (d->out->sqld > d->out->sqln) {
        const int n = d->out->sqld;
        std::free(d->out);
        d->out = allocSqlda(n);
        isc_dsql_describe(st, &d->stmt, SQL_DIALECT_V6, d->out);
        detail::check(st);
    }
    d->in = allocSqlda(int(d->positions.size()));
    isc_dsql_describe_bind(st, &d->stmt, SQL_DIALECT_V6, d->in);
    detail::check(st);
    if (d->in->sqld > d->in->sqln) {
        const int n = d->in->sqld;
        std::free(d->in);
        d->in = allocSqlda(n);
        isc_dsql_describe_bind(st, &d->stmt, SQL_DIALECT_V6, d->in);
        detail::check(st);
    }
    if (size_t(d->in->sqld) != d->positions.size())
        throw Error(QStringLiteral("Parâmetros não reconhecidos na instrução SQL."));
    d->inputs.assign(size_t(d->in->sqld), InputSlot{});
    for (int i = 0; i < d->in->sqld; ++i) {
        const XSQLVAR &v = d->in->sqlvar[i];
        d->inputs[size_t(i)] = InputSlot{v.sqltype, v.sqllen, v.sqlscale, v.sqlsubtype, {}, 0, {}};
    }

    char item = isc_info_sql_stmt_type;
    char info[16];
    isc_dsql_sql_info(st, &d->stmt, 1, &item, sizeof info, info);
    detail::check(st);
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        d->stmtType = int(isc_vax_integer(info + 3, len));
    }
    d->prepareOutput();
}

bool Statement::isPrepared() const { return d->stmt != 0; }
QString Statement::sql() const { return d->sql; }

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
    closeCursor();
    d->tr.startIfNeeded();
    d->bindInputs();
    ISC_STATUS_ARRAY st;
    XSQLDA *in = d->inputs.empty() ? nullptr : d->in;
    if (isSelect()) {
        isc_dsql_execute(st, d->tr.handle(), &d->stmt, SQL_DIALECT_V6, in);
        detail::check(st);
        d->cursorOpen = true;
    } else if (d->out->sqld > 0) {
        // EXECUTE PROCEDURE or INSERT ... RETURNING: one row comes back at once.
        isc_dsql_execute2(st, d->tr.handle(), &d->stmt, SQL_DIALECT_V6, in, d->out);
        detail::check(st);
        d->singletonPending = true;
    } else {
        isc_dsql_execute(st, d->tr.handle(), &d->stmt, SQL_DIALECT_V6, in);
        detail::check(st);
    }
}

bool Statement::fetch()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        return true;
    }
    if (!d->cursorOpen)
        return false;
    ISC_STATUS_ARRAY st;
    const ISC_STATUS r = isc_dsql_fetch(st, &d->stmt, SQL_DIALECT_V6, d->out);
    if (r == 100) {
        closeCursor();
        return false;
    }
    if (r != 0) {
        const Error e = detail::makeError(st);
        closeCursor();
        throw e;
    }
    return true;
}

void Statement::closeCursor()
{
    if (d->cursorOpen) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &d->stmt, DSQL_close);
        d->cursorOpen = false;
    }
    d->singletonPending = false;
}

qint64 Statement::rowsAffected()
{
    char item = isc_info_sql_records;
    char info[128];
    ISC_STATUS_ARRAY st;
    isc_dsql_sql_info(st, &d->stmt, 1, &item, sizeof info, info);
    detail::check(st);
    if (info[0] != isc_info_sql_records)
        return 0;
    qint64 total = 0;
    const char *p = info + 3;
    while (*p != isc_info_end && p < info + sizeof info) {
        const char tag = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const qint64 n = isc_vax_integer(p, len);
        p += len;
        if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count
            || tag == isc_info_req_delete_count)
            total += n;
    }
    return total;
}

int Statement::columnCount() const { return d->out ? d->out->sqld : 0; }
const Column &Statement::column(int i) const { return d->columns.at(i); }

int Statement::columnIndex(const QString &name) const
{
    return d->columnByName.value(name.toUpper(), -1);
}

bool Statement::isNull(int i) const { return *d->var(i).sqlind < 0; }

qint64 Statement::asInt64(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return 0;
    if (v.sqlscale < 0)
        return qint64(std::llround(asDouble(i)));
    switch (baseType(v)) {
    case SQL_SHORT: return *reinterpret_cast<short *>(v.sqldata);
    case SQL_LONG: return *reinterpret_cast<ISC_LONG *>(v.sqldata);
    case SQL_INT64: return *reinterpret_cast<ISC_INT64 *>(v.sqldata);
    case SQL_FLOAT: return qint64(std::llround(*reinterpret_cast<float *>(v.sqldata)));
    case SQL_DOUBLE: case SQL_D_FLOAT: return qint64(std::llround(*reinterpret_cast<double *>(v.sqldata)));
    case SQL_BOOLEAN: return *v.sqldata ? 1 : 0;
    case SQL_TEXT: case SQL_VARYING: return asString(i).trimmed().toLongLong();
    default: return 0;
    }
}

double Statement::asDouble(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return 0;
    double value = 0;
    switch (baseType(v)) {
    case SQL_SHORT: value = *reinterpret_cast<short *>(v.sqldata); break;
    case SQL_LONG: value = *reinterpret_cast<ISC_LONG *>(v.sqldata); break;
    case SQL_INT64: value = double(*reinterpret_cast<ISC_INT64 *>(v.sqldata)); break;
    case SQL_FLOAT: return *reinterpret_cast<float *>(v.sqldata);
    case SQL_DOUBLE: case SQL_D_FLOAT: return *reinterpret_cast<double *>(v.sqldata);
    case SQL_TEXT: case SQL_VARYING: return asString(i).trimmed().toDouble();
    default: return 0;
    }
    static const double pow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const int scale = -v.sqlscale;
    return scale > 0 && scale <= 18 ? value / pow10[scale] : value;
}

QString Statement::asString(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return QString();
    switch (baseType(v)) {
    case SQL_TEXT: return QString::fromLatin1(v.sqldata, v.sqllen);
    case SQL_VARYING:
        return QString::fromLatin1(v.sqldata + 2, *reinterpret_cast<short *>(v.sqldata));
    case SQL_BLOB: return QString::fromLatin1(asBytes(i));
    case SQL_TYPE_DATE: return asDate(i).toString(Qt::ISODate);
    case SQL_TYPE_TIME: return asTime(i).toString(Qt::ISODateWithMs);
    case SQL_TIMESTAMP: return asDateTime(i).toString(Qt::ISODateWithMs);
    case SQL_BOOLEAN: return *v.sqldata ? QStringLiteral("true") : QStringLiteral("false");
    default:
        if (v.sqlscale < 0 || baseType(v) == SQL_DOUBLE || baseType(v) == SQL_FLOAT)
            return QString::number(asDouble(i), 'g', 17);
        return QString::number(asInt64(i));
    }
}

QDate Statement::asDate(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return QDate();
    switch (baseType(v)) {
    case SQL_TYPE_DATE: return detail::decodeDate(*reinterpret_cast<ISC_DATE *>(v.sqldata));
    case SQL_TIMESTAMP: return detail::decodeDate(reinterpret_cast<ISC_TIMESTAMP *>(v.sqldata)->timestamp_date);
    default: return QDate();
    }
}

QTime Statement::asTime(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return QTime();
    switch (baseType(v)) {
    case SQL_TYPE_TIME: return detail::decodeTime(*reinterpret_cast<ISC_TIME *>(v.sqldata));
    case SQL_TIMESTAMP: return detail::decodeTime(reinterpret_cast<ISC_TIMESTAMP *>(v.sqldata)->timestamp_time);
    default: return QTime();
    }
}

QDateTime Statement::asDateTime(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return QDateTime();
    const int t = baseType(v);
    if (t == SQL_TYPE_DATE)
        return QDateTime(asDate(i), QTime(0, 0));
    if (t != SQL_TIMESTAMP)
        return QDateTime();
    QDateTime dt(asDate(i), asTime(i));
    if (!dt.isValid())  // a wall time that falls in a daylight-saving gap
        dt = QDateTime(asDate(i), asTime(i), Qt::UTC);
    return dt;
}

QByteArray Statement::asBytes(int i) const
{
    const XSQLVAR &v = d->var(i);
    if (*v.sqlind < 0)
        return QByteArray();
    switch (baseType(v)) {
    case SQL_BLOB: return d->readBlob(*reinterpret_cast<ISC_QUAD *>(v.sqldata));
    case SQL_TEXT: return QByteArray(v.sqldata, v.sqllen);
    case SQL_VARYING: return QByteArray(v.sqldata + 2, *reinterpret_cast<short *>(v.sqldata));
    default: return asString(i).toLatin1();
    }
}

QVariant Statement::value(int i) const
{
    if (isNull(i))
        return QVariant();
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

QVariant queryValue(Database &db, Transaction &tr, const QString &sql, const QVariantMap &params)
{
    const auto rows = queryRows(db, tr, sql, params);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

qint64 execSql(Database &db, Transaction &tr, const QString &sql, const QVariantMap &params)
{
    Statement st(db, tr);
    st.prepare(sql);
    bindAll(st, params);
    st.execute();
    return st.isSelect() ? 0 : st.rowsAffected();
}

} // namespace fb
