#pragma once
// The engine's services manager: backup and restore of database files. With no host it
// runs embedded in this process on local files ("service_mgr", no password); with a host
// it goes to that server's "host:service_mgr" and the file names are the server's.
// Every operation waits for the service to end; a failure raises fb::Error with the
// engine's own text.

#include <QString>
#include <functional>

namespace Firebird {
class IService;
}

namespace fb {

struct ServiceParams
{
    QString host;                            // empty: embedded
    QString user = QStringLiteral("SYSDBA");
    QString password;                        // sent only when set
};

struct RestoreOptions
{
    bool replace = false;     // overwrite an existing database (else the file must not exist)
    bool noValidity = false;  // leave out the validity constraints while loading rows
    int pageSize = 0;         // 0 keeps the page size the backup records
};

class Service
{
public:
    explicit Service(const ServiceParams &params = {});
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    // Writes a consistent snapshot of `database` (which may be open elsewhere in this
    // process) into `backupFile`.
    void backup(const QString &database, const QString &backupFile);
    // Creates `database` from the backup stream `backupFile`.
    void restore(const QString &backupFile, const QString &database, const RestoreOptions &options = {});

    // When set, the service runs verbose and every output line is passed here.
    std::function<void(const QString &line)> onLine;

    static QString serviceName(const QString &host);

private:
    void attach();
    void detach();
    void run(const QByteArray &spb);

    ServiceParams m_params;
    Firebird::IService *m_svc = nullptr;
};

} // namespace fb
