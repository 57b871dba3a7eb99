#include "data/SingleInstance.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::unique_ptr<QLockFile> newLock()
{
    auto lock = std::make_unique<QLockFile>(SingleInstance::LockFileName());
    // A running copy's lock never goes stale by age; only a dead owner's does.
    lock->setStaleLockTime(0);
    return lock;
}

QString withDelimiter(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("/");
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

SingleInstance::SingleInstance() : m_lock(newLock()) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::MutexName() { return QStringLiteral("TalvoroQuarplus_5_0") + QStringLiteral("_mtx"); }

QString SingleInstance::LockFileName() { return RuntimeFolder() + MutexName(); }

QString SingleInstance::RuntimeFolder()
{
    const QString root = qEnvironmentVariable("TALVORO_FOLDERS_ROOT");
    QString folder;
    if (!root.isEmpty()) {
        folder = QDir::cleanPath(QDir(root).filePath(QStringLiteral("Run")));
        QDir().mkpath(folder);
    } else {
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (!root.isEmpty()) {
            folder = QDir::cleanPath(QDir(root).filePath(QStringLiteral("Temp")));
            QDir().mkpath(folder);
        } else {
            folder = QDir::tempPath();
        }
    }
    return withDelimiter(folder);
}

bool SingleInstance::TryLock(int waitMs)
{
    if (m_lock->isLocked())
        return true;
    m_lock = newLock();  // the runtime folder may have moved since this object was made
    return m_lock->tryLock(waitMs);
}

bool SingleInstance::IsLocked() const { return m_lock->isLocked(); }

void SingleInstance::Unlock() { m_lock->unlock(); }

bool SingleInstance::HeldByAnotherProcess()
{
    auto probe = newLock();
    if (probe->tryLock(0)) {
        probe->unlock();
        return false;
    }
    qint64 pid = 0;
    QString host, app;
    if (probe->getLockInfo(&pid, &host, &app) && pid == qint64(getpid()))
        return false;
    return probe->error() == QLockFile::LockFailedError;
}

bool SingleInstance::DataFileInUse(const QString &aDatabaseName)
{
    if (HeldByAnotherProcess())
        return true;
    if (TConnection::NomeDeServidor(aDatabaseName) || !QFileInfo(aDatabaseName).isFile())
        return false;
    // An engine that has the file open holds a lock on it: when no one does, the file is
    // free, found without attaching (an attachment writes to the file's header).
    const int fd = ::open(QFile::encodeName(aDatabaseName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool livre = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    if (livre)
        return false;
    // Held: this process's engine shares the file with its own attachments; another
    // engine instance (another process) refuses the attachment.
    try {
        fb::Database probe;
        probe.attach(aDatabaseName);
        probe.detach();
        return false;
    } catch (const fb::Error &e) {
        return TConnection::ErroArquivoEmUso(e);
    }
}
