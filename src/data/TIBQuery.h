#pragma once
// A dataset filled by an SQL query on the shared connection (or on a database and
// transaction of its own). Every row is read at open, or only the first ones when reading
// on demand (the rest follow, see TDataSet); edits are written through an update object,
// at once (immediate mode) or later by TConnection::ApplyUpdates (cached updates).
// A query may have several parts with the same columns, each ordered by the merge keys:
// their rows are read as one list in that order.

#include "data/DataSet.h"
#include "data/Params.h"

#include <QPair>
#include <memory>

namespace fb {
class Database;
class Statement;
class Transaction;
}
class TUpdateSQL;

class TIBQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TIBQuery(QObject *parent = nullptr);
    ~TIBQuery() override;

    // A query with no owner on the shared connection, with that SQL, opened at once.
    static std::unique_ptr<TIBQuery> Create(const QString &sql);

    // Without a database of its own the query uses TConnection's Database and Transaction.
    void setDatabase(fb::Database *db, fb::Transaction *tr);
    fb::Database &database() const;
    fb::Transaction &transaction() const;

    QString sql() const { return m_sql; }
    void setSQL(const QString &sql);
    TParams &params() { return m_params; }
    TParam &paramByName(const QString &name) { return m_params.paramByName(name); }

    // Reading on demand: the open reads this many rows (0, the default: every row).
    void setFetchOnDemand(int firstRows) { m_firstRows = firstRows; }
    int fetchOnDemand() const { return m_firstRows; }
    // Fields every part is ordered by, ascending; parts are merged on them.
    void setMergeKeys(const QStringList &fields) { m_mergeKeys = fields; }
    QStringList mergeKeys() const { return m_mergeKeys; }

    // Runs a statement that returns no rows; commits nothing.
    void execSQL();
    qint64 rowsAffected() const { return m_rowsAffected; }

    TUpdateSQL *updateObject() const { return m_update; }
    void setUpdateObject(TUpdateSQL *update) { m_update = update; }

    // Writes the pending cached edits in the query's transaction, each statement prepared once.
    // Commits nothing and keeps the pending marks: commitUpdates forgets them after the commit.
    void applyUpdates();

    // A detail query: whenever the master moves to a row whose link values differ, the detail
    // (when open) is reopened with each parameter set from its master field.
    void setMasterSource(TDataSet *master, const QList<QPair<QString, QString>> &paramToField);

    // Use-counted open and close in Tag: only the last user's close closes the query.
    void AbrirUso();
    void FecharUso();
    // Puts the query into edit state unless it is already editing or inserting.
    void Editar();

protected:
    // The SQL text that runs (a macro query expands its template here); several texts for
    // a query in parts.
    virtual QString finalSQL() { return m_sql; }
    virtual QStringList finalSQLParts() { return {finalSQL()}; }
    void setParamNames(const QStringList &names) { m_params.resetNames(names); }
    void bindParams(fb::Statement &st) const;

    void internalOpen() override;
    void internalClose() override;
    bool internalFetch(int maxRows, const QDeadlineTimer &deadline) override;
    bool canWriteNow() const override { return m_update != nullptr; }
    void writeNow(WriteKind kind, int newSlot, int oldSlot) override;

private:
    struct Writer;
    struct Reader;
    void masterMoved();
    void dropReader();

    QString m_sql;
    TParams m_params;
    fb::Database *m_db = nullptr;
    fb::Transaction *m_tr = nullptr;
    TUpdateSQL *m_update = nullptr;
    qint64 m_rowsAffected = 0;
    TDataSet *m_master = nullptr;
    QList<QPair<QString, QString>> m_masterLinks;
    QVariantList m_masterValues;
    int m_firstRows = 0;
    QStringList m_mergeKeys;
    std::unique_ptr<Reader> m_reader;  // open cursors while rows are pending
};
