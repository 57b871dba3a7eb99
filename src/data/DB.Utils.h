#pragma once
// Small routines around datasets and single statements on the shared connection. Table
// and column names are always the program's own constants (checked as plain identifiers);
// ids are integers; any other value is a bound parameter.

#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <memory>

class TDataSet;
class TField;
class TIBQuery;
class TParam;
namespace fb {
class Database;
class Statement;
class Transaction;
}

// Dataset routines.
void EditarDataSet(TDataSet &aQuery);
void AbrirComTag(TDataSet &aQuery, int aTag);
void FecharComTag(TDataSet &aQuery, int aTag);
void FecharDataSet(TDataSet &aDataSet);
void ReabrirDataSet(TDataSet &aQuery);
void ReabrirLocalizar(TDataSet &aDataSet, int anId, const QString &aKeyName);
void AtribuirId(TField &aField, int anId);
void AtribuirTextoLimitado(TField &aField, const QVariant &aValue);
void SetCriadoAtualizado(TDataSet &aDataSet);
// The parameter is null for an id of 0 or less, else the id.
void ParamIdOuNulo(TParam &aParam, int anId);
// A private copy of a lookup view on the same database, for a list of its own: a macro query
// gets the same template with its Condition1 := aCondition, a plain query the same text and
// parameters; nullptr (nothing made) for any other dataset. Not opened.
std::unique_ptr<TIBQuery> CopiaParaLookup(TDataSet &aQuery, const QString &aCondition);
// "3,8,11"; "-1" for an empty list.
QString ListaIdsParaSQL(const QList<int> &aIds);

// Statement routines on the shared connection.
bool ExisteRegistro(int anId, const QString &aTable, const QString &aColumn);
void ApagarPorId(int anId, const QString &aTable, const QString &aColumn, bool aCommit);
void ApagarPorCampo(const QString &aTable, const QString &aColumn, const QVariant &aValue, bool aCommit);
// Runs the text on the shared connection as ExecutarComando does (joins an open
// TransacaoUnica, commits at once otherwise).
void ExecutarSQL(const QString &aSQL);
// Runs the text on another connection and commits retaining; any error is raised again
// as a plain error with its message.
void ExecutarSQL(const QString &aSQL, fb::Database &aDatabase, fb::Transaction &aTransaction);
// A prepared statement on the shared database and transaction; the caller runs it.
std::unique_ptr<fb::Statement> CriarIBSQL(const QString &aSQL);

// The name itself when it is a plain SQL identifier; raises otherwise.
QString SqlIdentifier(const QString &aName);

// Clearing routines on the shared connection. Each runs its statements in the order of its
// list below: the rows that restrict foreign keys hold on a table go before the table's own.
// Inside an open TransacaoUnica they write without committing (the caller commits once);
// alone each statement commits at once and the first error is raised, the statements before
// it staying committed.
namespace ComandosApagar {
extern const QStringList Lancamentos;
extern const QStringList ProgramacoesTodas;
extern const QStringList ProgramacoesQuitadas;  // settled and cancelled only (STATUS <> 0)
extern const QStringList Contas;
extern const QStringList Clientes;
extern const QStringList DadosParaImportacao;
}
// The tables a statement list deletes from ("delete from X ..."), in order, upper case.
QStringList TabelasApagadas(const QStringList &aComandos);
// The "TABLE.COLUMN" a statement list sets to null ("update X set C = null ...").
QStringList ColunasAnuladas(const QStringList &aComandos);

void ApagarLancamentos();
void ApagarProgramacoes(bool aTodas);
void ApagarContas();
void ApagarClientes();
// Empties the transactions, schedules, accounts and chart before another product's data
// is imported. False at the first failing statement, its error in aErro (those before it
// stay committed when run alone); true when all ran.
bool ApagarDadosParaImportacao(QString *aErro = nullptr);
