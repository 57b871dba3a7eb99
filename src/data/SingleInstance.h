#pragma once
// The main program's single-instance lock: a lock file named after the program's mutex
// ("TalvoroQuarplus_5_0_mtx") in the runtime folder. A lock left by a crashed copy is taken
// over. The backup program, the restore and the clearing of data ask DataFileInUse before
// they replace or empty the data file.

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
    // The per-session runtime folder with its trailing "/" (the temp folder when the
    // system has none); under TALVORO_FOLDERS_ROOT/Run in tests.
    static QString RuntimeFolder();

    // Takes the lock, waiting up to waitMs for another copy to let it go.
    bool TryLock(int waitMs = 0);
    bool IsLocked() const;
    void Unlock();

    // True when a running copy of the main program other than this process holds the lock.
    static bool HeldByAnotherProcess();
    // True when another process holds the data file: the lock above, or an attachment
    // refused because another engine instance has the file open. A missing file, or one
    // only this process has open, is not in use. A "host:path" name answers the lock only.
    static bool DataFileInUse(const QString &aDatabaseName);

private:
    std::unique_ptr<QLockFile> m_lock;
};
