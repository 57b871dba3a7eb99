/*
 * Runs one Firebird transaction at a time through m_tra, whose being null or not is the whole
 * active state. start builds the parameter block from m_params and opens the transaction; commit
 * and rollback both go through finish, which clears m_tra so that another start is possible.
 * Cursors with unread rows wait in m_readers, and every ending path drains them before it touches
 * the transaction, since an ended one can give no more rows.
 */
#include "data/fb/FbTransaction.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbPrivate.h"

namespace fb {

// Begins from concurrency, no_rec_version and wait, not from the struct's own defaults, so an
// empty list gives a waiting read-write snapshot. Unknown words are skipped and a later word
// overrides an earlier one: "read_committed", "nowait" gives ReadCommitted with recVersion false
// and wait false.
TransactionParams TransactionParams::fromWords(const QStringList &words)
{
    TransactionParams p;
    p.isolation = Concurrency;
    p.recVersion = false;
    p.wait = true;
    for (const QString &raw : words) {
        const QString w = raw.trimmed().toLower();
        if (w == u"read_committed") p.isolation = ReadCommitted;
        else if (w == u"concurrency") p.isolation = Concurrency;
        else if (w == u"consistency") p.isolation = Consistency;
        else if (w == u"rec_version") p.recVersion = true;
        else if (w == u"no_rec_version") p.recVersion = false;
        else if (w == u"nowait") p.wait = false;
        else if (w == u"wait") p.wait = true;
        else if (w == u"read") p.readOnly = true;
        else if (w == u"write") p.readOnly = false;
    }
    return p;
}

Transaction::Transaction(Database &db, const TransactionParams &params) : m_db(db), m_params(params) {}

Transaction::~Transaction()
{
    // A destructor must not throw, so a reader that fails here is dropped with the rest and the
    // rollback still runs.
    try {
        finishPendingReads();
    } catch (...) {
        m_readers.clear();
    }
    if (m_tra) {
        detail::Status st;
        m_tra->rollback(st());
        if (st.failed())
            m_tra->release();
        m_tra = nullptr;
    }
}

void Transaction::start()
{
    if (m_tra)
        return;
    if (!m_db.isAttached())
        throw Error(QStringLiteral("A base de dados não está conectada."));
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(m_params.readOnly ? isc_tpb_read : isc_tpb_write));
    switch (m_params.isolation) {
    case TransactionParams::ReadCommitted:
        tpb.append(char(isc_tpb_read_committed));
        tpb.append(char(m_params.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version));
        break;
    case TransactionParams::Concurrency: tpb.append(char(isc_tpb_concurrency)); break;
    case TransactionParams::Consistency: tpb.append(char(isc_tpb_consistency)); break;
    }
    tpb.append(char(m_params.wait ? isc_tpb_wait : isc_tpb_nowait));
    detail::Status st;
    Firebird::ITransaction *tra = m_db.attachment()->startTransaction(
        st(), unsigned(tpb.size()), reinterpret_cast<const unsigned char *>(tpb.constData()));
    st.check();
    // Set only after the check, so a failed start leaves the object inactive.
    m_tra = tra;
}

// Commit and rollback release the interface when they succeed; on failure the
// transaction stays, as the handle did.
void Transaction::addPendingReader(const void *owner, std::function<void()> finish)
{
    removePendingReader(owner);
    m_readers.emplace_back(owner, std::move(finish));
}

void Transaction::removePendingReader(const void *owner)
{
    for (auto it = m_readers.begin(); it != m_readers.end(); ++it)
        if (it->first == owner) {
            m_readers.erase(it);
            return;
        }
}

void Transaction::finishPendingReads()
{
    // Each reader removes itself when it has read its last row.
    while (!m_readers.empty()) {
        const void *owner = m_readers.front().first;
        // Copied because the call may erase this entry, and the function with it, while it runs.
        // If it throws, the entry stays registered.
        const std::function<void()> finish = m_readers.front().second;
        finish();
        removePendingReader(owner);
    }
}

void Transaction::finish(bool commit)
{
    finishPendingReads();
    if (!m_tra)
        return;
    detail::Status st;
    if (commit)
        m_tra->commit(st());
    else
        m_tra->rollback(st());
    st.check();
    // Reached only on success: after a failed commit isActive stays true and the caller can still
    // roll back.
    m_tra = nullptr;
}

void Transaction::commit() { finish(true); }

void Transaction::commitRetaining()
{
    finishPendingReads();
    if (!m_tra) return;
    detail::Status st;
    m_tra->commitRetaining(st());
    st.check();
}

void Transaction::rollback() { finish(false); }

void Transaction::rollbackRetaining()
{
    finishPendingReads();
    if (!m_tra) return;
    detail::Status st;
    m_tra->rollbackRetaining(st());
    st.check();
}

} // namespace fb
