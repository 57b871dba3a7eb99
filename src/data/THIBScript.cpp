/*
 * Cuts a script into statements and runs them in order on the assigned transaction, collecting
 * error texts instead of stopping the caller. ExecuteScript wraps ExecuteFrom with the script
 * events, and ExecuteFrom takes the pieces from GetScriptList and passes each to ExecuteSQL.
 * SetIBDatabase has to be called first, since ExecuteFrom throws without both pointers.
 */
#include "data/THIBScript.h"
#include "fb/FbDatabase.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <exception>
#include <memory>

THIBScript::THIBScript() = default;
THIBScript::~THIBScript() = default;

void THIBScript::SetIBDatabase(fb::Database *aDatabase, fb::Transaction *aTransaction)
{
    FDatabase = aDatabase;
    FTransaction = aTransaction;
}

QStringList THIBScript::GetScriptList() const
{
    QStringList list;
    const QString text = Script.join(QStringLiteral("\r\n"));
    QString current;
    for (const QChar c : text) {
        // The terminator is dropped but line breaks stay: the lines "A;" and "B;" give the pieces
        // "A" and "\r\nB".
        if (c == Terminator) {
            list << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // Text after the last terminator is not a statement.
    return list;
}

void THIBScript::ExecuteSQL(const QString &aSQL)
{
    fb::Statement st(*FDatabase, *FTransaction);
    st.prepare(aSQL);
    st.execute();
}

void THIBScript::ExecuteFrom(int aIndex)
{
    if (!FDatabase || !FTransaction)
        throw fb::Error(QStringLiteral("IBDatabase not assigned."));
    const QStringList list = GetScriptList();
    FErrors.clear();
    FHasError = false;
    bool failed = false;
    for (int i = aIndex; i < list.size(); ++i) {
        const QString &sql = list.at(i);
        failed = false;
        if (OnBeforeExecuteSQL)
            OnBeforeExecuteSQL(sql, this);
        try {
            FTransaction->startIfNeeded();
            ExecuteSQL(sql);
            if (Commit)
                FTransaction->commit();
        } catch (const std::exception &e) {
            // A failed commit lands here too. With Commit off, the rollback also undoes earlier
            // statements still uncommitted in this transaction. An error from the rollback itself
            // is swallowed so that the original one is recorded.
            if (RollbackOnError && FTransaction->isActive()) {
                try {
                    FTransaction->rollback();
                } catch (const std::exception &) {
                }
            }
            FErrors << QStringLiteral("# %1 -> %2").arg(i).arg(fb::errorText(e));
            failed = true;
        }
        // Set before the hook so that a handler sees the result of this statement. The flag tells
        // of the latest statement, while FErrors keeps a line for each failure.
        FHasError = failed;
        DoAfterExecuteSQL(sql, i, failed);
        if (AbortOnError && failed)
            break;
    }
    FHasError = failed;
}

void THIBScript::DoAfterExecuteSQL(const QString &aSQL, int aIndex, bool aFailed)
{
    if (OnAfterExecuteSQL)
        OnAfterExecuteSQL(aSQL, aIndex, aFailed, this);
}

void THIBScript::ExecuteScript()
{
    if (OnBeforeExecuteScript)
        OnBeforeExecuteScript(this);
    ExecuteFrom(0);
    if (OnAfterExecuteScript)
        OnAfterExecuteScript(this);
}
