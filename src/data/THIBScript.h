#pragma once
// Runs an SQL script statement by statement: the script is cut at every terminator
// character (no quoting rules) and each piece runs, and by default commits, on its own.

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Database;
class Transaction;
}

class THIBScript;

using THBeforeExecuteScript = std::function<void(THIBScript *Sender)>;
using THAfterExecuteScript = std::function<void(THIBScript *Sender)>;
using THBeforeExecuteSQL = std::function<void(const QString &SQL, THIBScript *Sender)>;
using THAfterExecuteSQL = std::function<void(const QString &SQL, int Index, bool Failed, THIBScript *Sender)>;

class THIBScript
{
public:
    THIBScript();
    virtual ~THIBScript();
    THIBScript(const THIBScript &) = delete;
    THIBScript &operator=(const THIBScript &) = delete;

    QStringList Script;
    QChar Terminator = QLatin1Char(';');
    bool Commit = true;
    bool RollbackOnError = true;
    bool AbortOnError = false;
    QString Description;

    // The database and the transaction its statements run on (the database's default one).
    void SetIBDatabase(fb::Database *aDatabase, fb::Transaction *aTransaction);
    fb::Database *IBDatabase() const { return FDatabase; }
    fb::Transaction *IBTransaction() const { return FTransaction; }

    const QStringList &Errors() const { return FErrors; }
    bool HasError() const { return FHasError; }

    THBeforeExecuteScript OnBeforeExecuteScript;
    THAfterExecuteScript OnAfterExecuteScript;
    THBeforeExecuteSQL OnBeforeExecuteSQL;
    THAfterExecuteSQL OnAfterExecuteSQL;

    virtual QStringList GetScriptList() const;
    virtual void ExecuteSQL(const QString &aSQL);
    virtual void ExecuteFrom(int aIndex);
    virtual void ExecuteScript();

protected:
    // Fires OnAfterExecuteSQL; a descendant may take the event for itself.
    virtual void DoAfterExecuteSQL(const QString &aSQL, int aIndex, bool aFailed);

    fb::Database *FDatabase = nullptr;
    fb::Transaction *FTransaction = nullptr;
    QStringList FErrors;
    bool FHasError = false;
};
