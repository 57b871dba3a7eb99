/*
 * Groups several writes on the shared connection into one unit that is committed as a whole or
 * rolled back. A TransacaoUnica registers itself in g_atual for its lifetime; GravarDataSets and
 * ExecutarComando look there and leave the commit to the unit, or commit on their own when there
 * is none. Units nest through m_externa, and only the outermost ends the transaction. Confirmar
 * must be called before the object is destroyed, or the outermost unit rolls back.
 */
#include "data/TransacaoUnica.h"

#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

namespace {

TransacaoUnica *g_atual = nullptr;

TConnection &conexao() { return ConexaoAtual(); }

} // namespace

// The enclosing unit is remembered before the body replaces g_atual, so units must end in reverse
// order of creation.
TransacaoUnica::TransacaoUnica() : m_externa(g_atual)
{
    g_atual = this;
    conexao().Transaction().startIfNeeded();
}

TransacaoUnica::~TransacaoUnica()
{
    g_atual = m_externa;
    // An inner unit leaves the transaction to the outer one, whether or not it was confirmed
    // itself.
    if (m_externa || m_confirmada)
        return;
    try {
        fb::Transaction &tr = conexao().Transaction();
        if (tr.isActive())
            tr.rollbackRetaining();
    } catch (const std::exception &) {
        // The error that ended the unit is the one the caller needs to see.
    }
}

void TransacaoUnica::Confirmar()
{
    if (m_externa) {
        // The outer unit takes over the queries, because their cached changes may only be dropped
        // once the real commit has succeeded.
        m_externa->m_aplicados += m_aplicados;
        m_confirmada = true;
        return;
    }
    conexao().Transaction().commitRetaining();
    // Set right after the commit, so that a failure in commitUpdates() does not make the
    // destructor roll back. If the commit itself throws, the flag stays false.
    m_confirmada = true;
    // QPointer turns null when a query is destroyed between GravarDataSets and this point.
    for (const QPointer<TIBQuery> &q : m_aplicados)
        if (q)
            q->commitUpdates();
}

bool TransacaoUnica::Ativa() { return g_atual != nullptr; }

void GravarDataSets(const QList<TDataSet *> &aDataSets)
{
    TConnection &c = conexao();
    if (!g_atual) {
        c.ApplyUpdates(aDataSets);
        return;
    }
    for (TDataSet *ds : aDataSets) {
        if (!ds || !ds->active())
            continue;
        // A row still being edited is posted first, or its values would be missing from the cached
        // updates. An ID of zero or less counts as not yet assigned and takes a generated one.
        if (ds->state() == dsEdit || ds->state() == dsInsert) {
            TField *id = ds->findField(QStringLiteral("ID"));
            if (id && id->asInteger() <= 0)
                id->setAsInteger(c.IdGenerator());
            ds->post();
        }
        auto *q = qobject_cast<TIBQuery *>(ds);
        if (!q)
            throw fb::Error(QStringLiteral("O conjunto de dados %1 não pode ser gravado.").arg(ds->objectName()));
        // This sends the statements only; the query waits in m_aplicados for its commitUpdates().
        q->applyUpdates();
        g_atual->m_aplicados << q;
    }
}

qint64 ExecutarComando(const QString &aSQL, const QVariantMap &aParams)
{
    TConnection &c = conexao();
    c.Transaction().startIfNeeded();
    if (g_atual)
        return fb::execSql(c.Database(), c.Transaction(), aSQL, aParams);
    try {
        const qint64 n = fb::execSql(c.Database(), c.Transaction(), aSQL, aParams);
        c.Transaction().commitRetaining();
        return n;
    } catch (...) {
        // A failing rollback is swallowed so that the throw below passes on the command's own
        // error.
        try {
            c.Transaction().rollbackRetaining();
        } catch (const std::exception &) {
        }
        throw;
    }
}

QVariant ConsultarValor(const QString &aSQL, const QVariantMap &aParams)
{
    TConnection &c = conexao();
    // Reading neither commits nor rolls back, so inside a unit it works in the same transaction as
    // the unit's writes.
    c.Transaction().startIfNeeded();
    return fb::queryValue(c.Database(), c.Transaction(), aSQL, aParams);
}

QList<QVariantList> ConsultarLinhas(const QString &aSQL, const QVariantMap &aParams)
{
    TConnection &c = conexao();
    c.Transaction().startIfNeeded();
    return fb::queryRows(c.Database(), c.Transaction(), aSQL, aParams);
}

qint64 ExecutarComando(fb::Transaction *aTransacao, const QString &aSQL, const QVariantMap &aParams)
{
    // Null means the shared connection with the rules above. With a transaction given, nothing is
    // committed here: its owner ends it.
    if (!aTransacao)
        return ExecutarComando(aSQL, aParams);
    aTransacao->startIfNeeded();
    return fb::execSql(aTransacao->database(), *aTransacao, aSQL, aParams);
}

QVariant ConsultarValor(fb::Transaction *aTransacao, const QString &aSQL, const QVariantMap &aParams)
{
    if (!aTransacao)
        return ConsultarValor(aSQL, aParams);
    aTransacao->startIfNeeded();
    return fb::queryValue(aTransacao->database(), *aTransacao, aSQL, aParams);
}

QList<QVariantList> ConsultarLinhas(fb::Transaction *aTransacao, const QString &aSQL, const QVariantMap &aParams)
{
    if (!aTransacao)
        return ConsultarLinhas(aSQL, aParams);
    aTransacao->startIfNeeded();
    return fb::queryRows(aTransacao->database(), *aTransacao, aSQL, aParams);
}
