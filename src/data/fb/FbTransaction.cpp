#include "FbTransaction.h"
#include "FbDatabase.h"
#include "FbPrivate.h"

namespace fb {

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
    if (m_handle) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &m_handle);
        m_handle = 0;
    }
}

void Transaction::start()
{
    if (m_handle)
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
    ISC_STATUS_ARRAY st;
    isc_start_transaction(st, &m_handle, 1, m_db.handle(), short(tpb.size()), tpb.constData());
    detail::check(st);
}

void Transaction::commit()
{
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_commit_transaction(st, &m_handle);
    detail::check(st);
    m_handle = 0;
}

void Transaction::commitRetaining()
{
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_commit_retaining(st, &m_handle);
    detail::check(st);
}

void Transaction::rollback()
{
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_handle);
    detail::check(st);
    m_handle = 0;
}

void Transaction::rollbackRetaining()
{
    if (!m_handle) return;
    ISC_STATUS_ARRAY st;
    isc_rollback_retaining(st, &m_handle);
    detail::check(st);
}

} // namespace fb
