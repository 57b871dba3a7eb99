#include "base/SingleInstance.h"
#include "base/kxWindows.h"

#include <QLockFile>

#include <unistd.h>

namespace {

std::unique_ptr<QLockFile> newLock()
{
    auto lock = std::make_unique<QLockFile>(SingleInstance::LockFileName());
    // A running copy's lock never goes stale by age; only a dead owner's does.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

SingleInstance::SingleInstance() : m_lock(newLock()) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::MutexName() { return QStringLiteral("TalvoroQuarplus_5_0") + QStringLiteral("_mtx"); }

QString SingleInstance::LockFileName() { return GetRuntimeFolder() + MutexName(); }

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
