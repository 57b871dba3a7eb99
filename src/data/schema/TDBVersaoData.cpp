/*
 * Runs a series' list of update steps, in list order, on the shared connection. For each step
 * DoUpdate first asks GuardAllows, so a guard sees the schema as the earlier steps left it. A
 * plain script then goes straight to SqlScript, while a versioned step is copied field by field
 * into a TStepScript and handed to TUpdateData. TStepScript takes out the CARREGAR statements for
 * SeedData and leaves the others to its base class.
 */
#include "data/schema/TDBVersaoData.h"
#include "data/schema/SqlScript.h"
#include "data/TConnection.h"
#include "data/THIBVersionUpdateScript.h"
#include "data/TUpdateData.h"
#include "data/SeedData.h"
#include "data/fb/FbTransaction.h"

#include <QRegularExpression>

namespace {

// A step's script may hold "CARREGAR <file> EM <TABLE>": the rows of a reference file
// built into the program go into the table with bound values, as one statement of the step.
class TStepScript : public THIBVersionUpdateScript
{
public:
    void ExecuteSQL(const QString &aSQL) override
    {
        // The pattern is anchored at both ends and case-sensitive, so a CARREGAR with anything
        // after the table name goes to the base class as ordinary SQL.
        static const QRegularExpression carregar(
            QStringLiteral("^\\s*CARREGAR\\s+([A-Za-z0-9_.]+)\\s+EM\\s+([A-Za-z][A-Za-z0-9_]*)\\s*$"));
        const auto m = carregar.match(aSQL);
        if (m.hasMatch())
            SeedData::LoadTable(*FDatabase, *FTransaction, m.captured(1), m.captured(2));
        else
            THIBVersionUpdateScript::ExecuteSQL(aSQL);
    }
};

} // namespace

bool TDBVersaoData::GuardAllows(const TUpdateGuard &aGuard)
{
    switch (aGuard.Tipo) {
    case TUpdateGuard::Sempre:
        return true;
    case TUpdateGuard::SemCampo:
        return !Connection->FieldExists(aGuard.Tabela, aGuard.Nome);
    case TUpdateGuard::ComCampo:
        return Connection->FieldExists(aGuard.Tabela, aGuard.Nome);
    case TUpdateGuard::SemDominio:
        return !Connection->DomainExists(aGuard.Nome);
    }
    // Reached only with a value outside the enum; the step is then skipped.
    return false;
}

void TDBVersaoData::DoUpdate(TUpdateData &aUpdateData) const
{
    for (const TUpdateStep &step : Steps()) {
        if (!GuardAllows(step.Guard))
            continue;
        if (!step.PlainName.isEmpty()) {
            // An exception here leaves the loop, so the steps after this one do not run.
            SqlScript::Execute(Connection->Database(), Connection->Transaction(), step.Script,
                               QString(step.Terminator));
            continue;
        }
        TStepScript script;
        // Major 3 with Release 4 gives "3.0.4".
        script.Description = QStringLiteral("%1.0.%2").arg(step.Major).arg(step.Release);
        script.SetIBDatabase(&Connection->Database(), &Connection->Transaction());
        script.VersionNumber.Major = step.Major;
        script.VersionNumber.Minor = 0;
        script.VersionNumber.Release = step.Release;
        script.AbortOnError = step.AbortOnError;
        script.ViewsToDrop = step.ViewsToDrop;
        script.Terminator = step.Terminator;
        script.Script = step.Script.split(QLatin1Char('\n'));
        if (step.AfterExecuteScript)
            script.OnAfterExecuteScript = step.AfterExecuteScript;
        aUpdateData.ExecutarScript(script);
    }
}
