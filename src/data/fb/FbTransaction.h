#pragma once
// A Firebird transaction with explicit parameters, started on demand.

#include <QStringList>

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
    bool isActive() const { return m_handle != 0; }
    void startIfNeeded() { if (!isActive()) start(); }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    unsigned int *handle() { return &m_handle; }

private:
    Database &m_db;
    TransactionParams m_params;
    unsigned int m_handle = 0;  // isc_tr_handle
};

} // namespace fb
