#pragma once
// The main program's single-instance lock: a lock file named after the program's mutex
// ("TalvoroQuarplus_5_0_mtx") in the runtime folder. A lock left by a crashed copy is taken
// over. The backup program, the restore and the clearing of data ask HeldByAnotherProcess
// before they replace or empty the data file.

#include <QString>
#include <memory>

class QLockFile;

class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    static QString MutexName();
    static QString LockFileName();

    // Takes the lock, waiting up to waitMs for another copy to let it go.
    bool TryLock(int waitMs = 0);
    bool IsLocked() const;
    void Unlock();

    // True when a running copy of the main program other than this process holds the lock.
    static bool HeldByAnotherProcess();

private:
    std::unique_ptr<QLockFile> m_lock;
};
