#pragma once
// A Firebird transaction with explicit parameters, started on demand.

#include <QStringList>
#include <functional>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace fb {

class Database;

struct TransactionParams
{
    enum Isolation { ReadCommitted, Concurrency, Consistency };
    Isolation isolation = ReadCommitted;
    bool recVersion = true;   // read_committed: see the last committed version
    bool wait = false;        // nowait: a lock conflict fails at once
    bool readOnly = false;

    // From the parameter words IBX-style components carry: "read_committed", "rec_version",
    // "no_rec_version", "nowait", "wait", "concurrency", "consistency", "read", "write".
    static TransactionParams fromWords(const QStringList &words);
};

class Transaction
{
public:
    explicit Transaction(Database &db, const TransactionParams &params = {});
    ~Transaction();  // rolls back when still active
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    Database &database() const { return m_db; }
    const TransactionParams &params() const { return m_params; }
    void setParams(const TransactionParams &params) { m_params = params; }

    void start();
    bool isActive() const { return m_tra != nullptr; }
    void startIfNeeded() { if (!isActive()) start(); }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Firebird::ITransaction *transaction() const { return m_tra; }

    // A reader whose cursor on this transaction still has rows to give registers here: it
    // reads them all before the transaction ends and before any statement writes in it, so
    // rows read later are the rows an immediate read would have given.
    void addPendingReader(const void *owner, std::function<void()> finish);
    void removePendingReader(const void *owner);
    void finishPendingReads();

private:
    void finish(bool commit);

    Database &m_db;
    TransactionParams m_params;
    Firebird::ITransaction *m_tra = nullptr;
    std::vector<std::pair<const void *, std::function<void()>>> m_readers;
};

} // namespace fb
