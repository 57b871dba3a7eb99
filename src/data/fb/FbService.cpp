/*
 * Runs backups and restores through Firebird's service manager. Both operations encode an action
 * tag, file names and options into a start block and give it to run, which attaches, starts the
 * service, polls its output to the end and detaches. onLine receives the output and also decides
 * whether verbose output is requested, so it must be set before the operation starts. Failures
 * arrive as exceptions, and run gives up its attachment in either case.
 */
#include "data/fb/FbService.h"
#include "data/fb/FbPrivate.h"

namespace fb {

namespace {

// Attachment parameters: one-byte lengths.
void addAttachString(QByteArray &spb, char tag, const QByteArray &value)
{
    spb.append(tag);
    spb.append(char(value.size()));
    spb.append(value);
}

// Start parameters: two-byte lengths, four-byte numbers, little-endian.
void addString(QByteArray &spb, char tag, const QByteArray &value)
{
    // A value of 300 bytes, 0x012c, gets the length bytes 2c 01.
    spb.append(tag);
    spb.append(char(value.size() & 0xff));
    spb.append(char((value.size() >> 8) & 0xff));
    spb.append(value);
}

void addNumber(QByteArray &spb, char tag, quint32 value)
{
    // No length is written, since the number has a fixed size: 8192 becomes 00 20 00 00 after the
    // tag.
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

QByteArray fileName(const QString &name)
{
    const QByteArray bytes = name.toLocal8Bit();
    // 0xffff is the largest length the two bytes in addString can hold, so longer names are
    // refused before anything is sent.
    if (bytes.isEmpty() || bytes.size() > 0xffff)
        throw Error(QStringLiteral("Nome de arquivo inválido: %1").arg(name));
    return bytes;
}

} // namespace

Service::Service(const ServiceParams &params) : m_params(params) {}

Service::~Service()
{
    if (m_svc) {
        detail::Status st;
        m_svc->detach(st());
        if (st.failed())
            m_svc->release();
        m_svc = nullptr;
    }
}

QString Service::serviceName(const QString &host)
{
    // An empty host means the local service manager; "srv" gives "srv:service_mgr".
    return host.isEmpty() ? QStringLiteral("service_mgr") : host + QStringLiteral(":service_mgr");
}

void Service::attach()
{
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    addAttachString(spb, char(isc_spb_user_name), m_params.user.toLatin1());
    if (!m_params.password.isEmpty())
        addAttachString(spb, char(isc_spb_password), m_params.password.toLatin1());
    const QByteArray name = serviceName(m_params.host).toLocal8Bit();
    detail::Status st;
    Firebird::IProvider *provider = detail::master()->getDispatcher();
    Firebird::IService *svc = provider->attachServiceManager(
        st(), name.constData(), unsigned(spb.size()), reinterpret_cast<const unsigned char *>(spb.constData()));
    // The provider is released before the check, so a failed attach does not leak it, and m_svc is
    // set only on success.
    provider->release();
    st.check();
    m_svc = svc;
}

void Service::detach()
{
    if (!m_svc)
        return;
    Firebird::IService *svc = m_svc;
    // Cleared first so the handle is not used again. Unlike Database::detach, a failure here is
    // not raised, which lets run call this while handling another error without replacing it.
    m_svc = nullptr;
    detail::Status st;
    svc->detach(st());
    if (st.failed())
        svc->release();
}

void Service::run(const QByteArray &spb)
{
    // One attachment per operation: a service manager attachment serves one running service.
    detach();
    attach();
    try {
        detail::Status st;
        m_svc->start(st(), unsigned(spb.size()), reinterpret_cast<const unsigned char *>(spb.constData()));
        st.check();

        // Read the output until the service says it has ended; its failure comes with the
        // status of the query that finds the end.
        const unsigned char item = isc_info_svc_line;
        // The engine takes the buffer's length as 16 bits.
        std::vector<unsigned char> buffer(32 * 1024);
        for (bool running = true; running;) {
            m_svc->query(st(), 0, nullptr, 1, &item, unsigned(buffer.size()), buffer.data());
            st.check();
            // Assume the service has ended; a line with text, a truncated buffer or data not ready
            // yet asks for another query.
            running = false;
            const unsigned char *p = buffer.data();
            const unsigned char *end = p + buffer.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line) {
                    // Stop if the two length bytes do not fit in what is left of the buffer.
                    if (end - p < 2)
                        break;
                    const int length = int(isc_portable_integer(p, 2));
                    p += 2;
                    // An empty line does not keep the loop going: length 0 is how the service
                    // marks the end of its output.
                    if (length > 0) {
                        running = true;
                        if (onLine)
                            onLine(QString::fromLocal8Bit(reinterpret_cast<const char *>(p), length));
                    }
                    p += length;
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    running = true;
                } else {
                    break;
                }
            }
        }
    } catch (...) {
        // Also reached when onLine throws, so the attachment is closed before the exception goes
        // on to the caller.
        detach();
        throw;
    }
    detach();
}

void Service::backup(const QString &database, const QString &backupFile)
{
    QByteArray spb;
    spb.append(char(isc_action_svc_backup));
    addString(spb, char(isc_spb_dbname), fileName(database));
    addString(spb, char(isc_spb_bkp_file), fileName(backupFile));
    // Without a listener the verbose tag is left out, so no progress lines are requested.
    if (onLine)
        spb.append(char(isc_spb_verbose));
    run(spb);
}

void Service::restore(const QString &backupFile, const QString &database, const RestoreOptions &options)
{
    QByteArray spb;
    spb.append(char(isc_action_svc_restore));
    addString(spb, char(isc_spb_bkp_file), fileName(backupFile));
    addString(spb, char(isc_spb_dbname), fileName(database));
    // With the create flag the engine refuses a database that already exists; with replace it
    // overwrites it.
    quint32 flags = options.replace ? isc_spb_res_replace : isc_spb_res_create;
    if (options.noValidity)
        flags |= isc_spb_res_no_validity;
    addNumber(spb, char(isc_spb_options), flags);
    // Zero or less sends no page size, and the restored file takes the one recorded in the backup.
    if (options.pageSize > 0)
        addNumber(spb, char(isc_spb_res_page_size), quint32(options.pageSize));
    if (onLine)
        spb.append(char(isc_spb_verbose));
    run(spb);
}

} // namespace fb
