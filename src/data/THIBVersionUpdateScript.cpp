/*
 * Applies an update script when the current version calls for it and writes the new version as it
 * goes. One ExecuteScript reads the current version from VersionTable and the other takes it from
 * the caller; both end in Run. Run asks Skipped, drops the listed views and tables, then hands the
 * statements to the inherited ExecuteFrom. That calls back into DoAfterExecuteSQL, which writes
 * the target version with the statement's position as build. Run writes a last build number when
 * FHasError is clear.
 */
#include "data/THIBVersionUpdateScript.h"
#include "fb/FbDatabase.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <QRegularExpression>
#include <exception>

namespace {

const QString SqlLerVersao = QStringLiteral("select %1, %2, %3, %4 from %5");
// RDB$RELATIONS holds views as well as tables, so one query serves both kinds; upper on both sides
// makes the match ignore case.
const QString SqlObjExiste = QStringLiteral(
    "select count(*) TableCount from RDB$RELATIONS where upper(RDB$RELATION_NAME) = upper(:pName)");
const QString SqlDropObj = QStringLiteral("Drop %1 %2");
// Each arg call fills the lowest marker left, so UpdateVersion must pass the table first and then
// name and value in pairs. There is no where clause: every row of the table is written.
const QString SqlAtualizarVersao = QStringLiteral("update %1  set %2 = %3, %4 = %5, %6 = %7, %8 = %9");

// Surrounding blanks are accepted, so " 12 " gives 12, while "12a" or an empty text throws.
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw fb::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

THIBVersionUpdateScript::THIBVersionUpdateScript() = default;

bool THIBVersionUpdateScript::Skipped(int curMajor, int curMinor, int curRelease, const TVersionNumber &s)
{
    // The build takes no part. With 2.3.4 current, a script for 2.3.4 is skipped (4 >= 4 and 2 >=
    // 2) and one for 2.3.5 runs.
    return curMajor > s.Major || curMinor > s.Minor || (curRelease >= s.Release && curMajor >= s.Major);
}

void THIBVersionUpdateScript::ExecuteScript()
{
    if (OnBeforeExecuteScript)
        OnBeforeExecuteScript(this);
    if (!FDatabase || !FTransaction)
        throw fb::Error(QStringLiteral("IBDatabase not assigned."));
    try {
        FTransaction->startIfNeeded();
        fb::Statement st(*FDatabase, *FTransaction);
        st.prepare(SqlLerVersao.arg(fb::plainIdentifier(FieldNames.Major), fb::plainIdentifier(FieldNames.Minor),
                                    fb::plainIdentifier(FieldNames.Release), fb::plainIdentifier(FieldNames.Build),
                                    fb::plainIdentifier(VersionTable)));
        st.execute();
        // With no row in the table the FCur fields keep the values they had, and Run decides on
        // those.
        if (st.fetch()) {
            FCurMajor = st.asInt(0);
            FCurMinor = st.asInt(1);
            FCurRelease = st.asInt(2);
            FCurBuild = st.asInt(3);
            st.closeCursor();
        }
    } catch (const std::exception &e) {
        FErrors << QStringLiteral("# Ler TB Versao:  -> ") + fb::errorText(e);
    }
    Run();
}

void THIBVersionUpdateScript::ExecuteScript(const TVersionNumber &aCurrentVersion)
{
    if (OnBeforeExecuteScript)
        OnBeforeExecuteScript(this);
    FCurMajor = aCurrentVersion.Major;
    FCurMinor = aCurrentVersion.Minor;
    FCurRelease = aCurrentVersion.Release;
    FCurBuild = wholeNumber(aCurrentVersion.Build);
    Run();
}

void THIBVersionUpdateScript::Run()
{
    // OnAfterExecuteScript does not fire for a skipped script, nor after a failed drop below.
    if (Skipped(FCurMajor, FCurMinor, FCurRelease, VersionNumber))
        return;
    // Views go first because Firebird refuses to drop a table that a view still depends on. A
    // failed view drop also keeps the tables from being tried.
    if (!DropObjects(ViewsToDrop, QStringLiteral("view")) || !DropObjects(TablesToDrop, QStringLiteral("table")))
        return;
    ExecuteFrom(0);
    // Replaces the build number left by the last successful statement.
    if (!FHasError)
        UpdateVersion(999);
    if (OnAfterExecuteScript)
        OnAfterExecuteScript(this);
}

bool THIBVersionUpdateScript::DropObjects(const QStringList &names, const QString &kind)
{
    for (const QString &name : names) {
        if (name.trimmed().isEmpty())
            continue;
        bool exists = false;
        try {
            const QVariant n = fb::queryValue(*FDatabase, *FTransaction, SqlObjExiste,
                                              {{QStringLiteral("pName"), name.trimmed()}});
            exists = n.toInt() > 0;
        } catch (const std::exception &e) {
            FErrors << QStringLiteral("# Has Obj:  -> ") + fb::errorText(e);
            FHasError = true;
        }
        if (!exists)
            continue;
        try {
            FTransaction->startIfNeeded();
            fb::execSql(*FDatabase, *FTransaction, SqlDropObj.arg(kind, fb::plainIdentifier(name)));
            // Each drop is committed by itself, whatever Commit says, so objects already dropped
            // stay dropped when a later name fails.
            FTransaction->commit();
        } catch (const std::exception &e) {
            if (FTransaction->isActive()) {
                try {
                    FTransaction->rollback();
                } catch (const std::exception &) {
                }
            }
            FErrors << QStringLiteral("# Drop Obj: -> ") + fb::errorText(e);
            FHasError = true;
            return false;
        }
    }
    return true;
}

void THIBVersionUpdateScript::UpdateVersion(int aBuild)
{
    try {
        FTransaction->startIfNeeded();
        fb::execSql(*FDatabase, *FTransaction,
                    SqlAtualizarVersao.arg(fb::plainIdentifier(VersionTable))
                        .arg(fb::plainIdentifier(FieldNames.Major)).arg(VersionNumber.Major)
                        .arg(fb::plainIdentifier(FieldNames.Minor)).arg(VersionNumber.Minor)
                        .arg(fb::plainIdentifier(FieldNames.Release)).arg(VersionNumber.Release)
                        .arg(fb::plainIdentifier(FieldNames.Build)).arg(aBuild));
        if (Commit)
            FTransaction->commit();
    } catch (const std::exception &e) {
        if (RollbackOnError && FTransaction->isActive()) {
            try {
                FTransaction->rollback();
            } catch (const std::exception &) {
            }
        }
        FErrors << QStringLiteral("# Atualizar TB Versao:  -> ") + fb::errorText(e);
    }
}

void THIBVersionUpdateScript::DoAfterExecuteSQL(const QString &, int aIndex, bool aFailed)
{
    // The index starts at 0, so the third statement writes build 3. A failed statement leaves the
    // recorded build alone. The inherited method is not called, so OnAfterExecuteSQL does not fire
    // for this class.
    if (!aFailed)
        UpdateVersion(aIndex + 1);
}
