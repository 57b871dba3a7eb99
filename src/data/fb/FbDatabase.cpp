/*
 * Opens, creates and closes one Firebird attachment and runs catalogue queries and single
 * statements on it. attach and create encode their settings as a parameter block and pass it to
 * open, which stores the handle the other methods work through. The name lists and the version
 * query share trimmedColumn, with its own read-only transaction; executeImmediate starts and
 * commits a separate one. An explicit detach reports failure by throwing, the destructor does not.
 */
#include "data/fb/FbDatabase.h"
#include "data/fb/FbPrivate.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

namespace fb {

namespace {

// Appends tag, length and bytes: "SYSDBA" becomes the tag, 6 and six characters. The length is a
// single byte, so a value must not exceed 255 bytes.
void addString(QByteArray &dpb, char tag, const QByteArray &value)
{
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

QByteArray connectDpb(const ConnectParams &params)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    addString(dpb, isc_dpb_user_name, params.user.toLatin1());
    if (!params.password.isEmpty())
        addString(dpb, isc_dpb_password, params.password.toLatin1());
    addString(dpb, isc_dpb_lc_ctype, params.charset.toLatin1());
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(1));
    dpb.append(char(SQL_DIALECT_V6));
    if (params.forcedWrites >= 0) {
        dpb.append(char(isc_dpb_force_write));
        dpb.append(char(1));
        dpb.append(char(params.forcedWrites ? 1 : 0));
    }
    return dpb;
}

QStringList trimmedColumn(Database &db, const QString &sql, const QVariantMap &params = {})
{
    TransactionParams ro;
    ro.readOnly = true;
    Transaction tr(db, ro);
    Statement st(db, tr);
    st.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QStringList out;
    // Catalogue names are fixed-width columns padded with blanks, so each value is trimmed before
    // callers compare it.
    while (st.fetch())
        out << st.asString(0).trimmed();
    tr.commit();
    return out;
}

} // namespace

Database::~Database()
{
    // A destructor must not throw, so a failed detach only drops the interface reference. A
    // successful detach releases the interface itself.
    if (m_att) {
        detail::Status st;
        m_att->detach(st());
        if (st.failed())
            m_att->release();
        m_att = nullptr;
    }
}

void Database::open(const QString &path, const QByteArray &dpb, bool create)
{
    // An earlier attachment is closed first. If the new one then fails, the object stays detached
    // and path() still gives the old path.
    if (m_att)
        detach();
    const QByteArray name = path.toLocal8Bit();
    detail::Status st;
    Firebird::IProvider *provider = detail::master()->getDispatcher();
    const auto *bytes = reinterpret_cast<const unsigned char *>(dpb.constData());
    Firebird::IAttachment *att = create ? provider->createDatabase(st(), name.constData(), unsigned(dpb.size()), bytes)
                                        : provider->attachDatabase(st(), name.constData(), unsigned(dpb.size()), bytes);
    // Released before the check, so an exception does not leak the provider. The handle and path
    // are stored only after the check passes.
    provider->release();
    st.check();
    m_att = att;
    m_path = path;
}

void Database::attach(const QString &path, const ConnectParams &params)
{
    open(path, connectDpb(params), false);
}

void Database::create(const QString &path, const ConnectParams &params, int pageSize)
{
    QByteArray dpb = connectDpb(params);
    dpb.append(char(isc_dpb_page_size));
    dpb.append(char(4));
    // Four bytes, lowest first: 8192 is 0x2000 and is written as 00 20 00 00.
    for (int i = 0; i < 4; ++i)
        dpb.append(char((pageSize >> (8 * i)) & 0xff));
    addString(dpb, isc_dpb_set_db_charset, params.charset.toLatin1());
    dpb.append(char(isc_dpb_set_db_sql_dialect));
    dpb.append(char(1));
    dpb.append(char(SQL_DIALECT_V6));
    open(path, dpb, true);
}

void Database::detach()
{
    if (!m_att)
        return;
    Firebird::IAttachment *att = m_att;
    // Cleared before the call, so even when check throws below, the object counts as detached and
    // the destructor does not try again.
    m_att = nullptr;
    detail::Status st;
    att->detach(st());
    if (st.failed()) {
        att->release();
        st.check();
    }
}

void Database::executeImmediate(const QString &sql)
{
    if (!m_att)
        throw Error(QStringLiteral("A base de dados não está conectada."));
    Transaction tr(*this);
    tr.start();
    const QByteArray text = sql.toLatin1();
    detail::Status st;
    m_att->execute(st(), tr.transaction(), unsigned(text.size()), text.constData(), SQL_DIALECT_V6, nullptr, nullptr,
                   nullptr, nullptr);
    // An error throws here, so the commit below is reached only after the statement succeeded.
    st.check();
    tr.commit();
}

QStringList Database::tableNames(bool withSystem)
{
    // rdb$view_blr is null for tables and filled for views. The coalesce counts a null system flag
    // as a user's object.
    return trimmedColumn(*this, withSystem
        ? QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is null order by 1")
        : QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is null "
                         "and coalesce(rdb$system_flag, 0) = 0 order by 1"));
}

QStringList Database::viewNames()
{
    return trimmedColumn(*this, QStringLiteral(
        "select rdb$relation_name from rdb$relations where rdb$view_blr is not null "
        "and coalesce(rdb$system_flag, 0) = 0 order by 1"));
}

QStringList Database::fieldNames(const QString &table)
{
    // The name is bound as a value and compared exactly, so it must have the stored case, upper
    // case for names created without quotes.
    return trimmedColumn(*this, QStringLiteral(
        "select rdb$field_name from rdb$relation_fields where rdb$relation_name = :T "
        "order by rdb$field_position"), {{QStringLiteral("T"), table}});
}

QStringList Database::generatorNames(bool withSystem)
{
    return trimmedColumn(*this, withSystem
        ? QStringLiteral("select rdb$generator_name from rdb$generators order by 1")
        : QStringLiteral("select rdb$generator_name from rdb$generators where rdb$system_flag = 0 order by 1"));
}

QStringList Database::domainNames(bool withSystem)
{
    // Columns declared with a plain type get automatic domains named RDB$ and a number; the name
    // test leaves those out.
    return trimmedColumn(*this, withSystem
        ? QStringLiteral("select rdb$field_name from rdb$fields order by 1")
        : QStringLiteral("select rdb$field_name from rdb$fields where coalesce(rdb$system_flag, 0) = 0 "
                         "and rdb$field_name not starting with 'RDB$' order by 1"));
}

QString Database::engineVersion()
{
    const QStringList v = trimmedColumn(*this, QStringLiteral(
        "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"));
    return v.value(0);
}

namespace {

int vetarDesligamentoPorSinal(const int reason, const int, void *)
{
    // A nonzero answer vetoes the shutdown. Reasons other than a signal get 0 and go ahead.
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void leaveSignalsToProgram()
{
    // The static initializer registers the callback once, however often this function is called.
    static const bool registrado = [] {
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, vetarDesligamentoPorSinal, fb_shut_confirmation, nullptr);
        return status[1] == 0;
    }();
    Q_UNUSED(registrado);
}

} // namespace fb
