#pragma once
// The update steps as data: each series of versioned steps is one module holding an
// ordered list of steps; a step is its version, its flags, the views it drops first,
// its script text and, for a few, a guard or an action that runs after its script.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TUpdateData;
class THIBScript;

// A condition tested just before a step or plain script, at that moment of the run.
struct TUpdateGuard
{
    enum Kind { Sempre, SemCampo, ComCampo, SemDominio };
    Kind Tipo = Sempre;
    QString Tabela;   // SemCampo / ComCampo
    QString Nome;     // the column, or the domain for SemDominio

    static TUpdateGuard CampoAusente(const QString &tabela, const QString &campo) { return {SemCampo, tabela, campo}; }
    static TUpdateGuard CampoPresente(const QString &tabela, const QString &campo) { return {ComCampo, tabela, campo}; }
    static TUpdateGuard DominioAusente(const QString &dominio) { return {SemDominio, QString(), dominio}; }
};

struct TUpdateStep
{
    int Major = 0;                // minor is always 0
    int Release = 0;
    bool AbortOnError = false;    // "stops": the statements end at the first failure
    QStringList ViewsToDrop;
    QString Script;               // statements, each ended by Terminator
    QChar Terminator = QLatin1Char(';');
    TUpdateGuard Guard;
    // Runs after the step's script, only when the step ran.
    std::function<void(THIBScript *)> AfterExecuteScript;
    // Set for a plain script: no version, runs at every start when its guard allows;
    // its text may change the terminator with SET TERM.
    QString PlainName;
};

class TDBVersaoData
{
public:
    virtual ~TDBVersaoData() = default;
    virtual QList<TUpdateStep> Steps() const = 0;

    // Runs the module's steps in order through TUpdateData::ExecutarScript, testing each
    // guard just before its step; plain scripts run directly and their errors raise.
    void DoUpdate(TUpdateData &aUpdateData) const;

    static bool GuardAllows(const TUpdateGuard &aGuard);
};
