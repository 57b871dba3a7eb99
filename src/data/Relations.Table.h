#pragma once
// Rows of a previous-generation data file on their way into the current one: a row object
// renames the old columns, adds defaults and converts values; a row list may reorder or
// complete a table's rows before they are written. Values are always bound as parameters.

#include "data/DataSet.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <vector>

namespace fb {
class Database;
class Transaction;
struct Column;
} // namespace fb

// The dataset layer's field type of a column the server describes.
TFieldType TipoDaColuna(const fb::Column &aColuna);

struct TFieldValue
{
    QString Name;
    TFieldType FieldType = TFieldType::ftUnknown;
    QVariant Value;
    // False: read for ordering or conversion only, never written.
    bool Persist = true;

    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    // The value read as a whole number (0 for null or text that is not one).
    qint64 AsInteger() const;
};

class TRelation
{
public:
    TRelation() = default;
    TRelation(fb::Database *AnIBDatabase, fb::Transaction *AnIBTransaction);
    virtual ~TRelation();
    TRelation(const TRelation &) = delete;
    TRelation &operator=(const TRelation &) = delete;

    QList<TFieldValue> Values;
    // Old column name -> target column name, for the columns that are written.
    QHash<QString, QString> Fields;
    // Old column name -> value name, for the columns read without being written.
    QHash<QString, QString> RelFields;
    // The current data file, for new ids.
    fb::Database *FIBDatabase = nullptr;
    fb::Transaction *FIBTransaction = nullptr;

    // Adds the default columns; the base adds CRIADO and ATUALIZADO = now when absent.
    virtual void AdicionarPadroes();
    virtual QString NomeTabela() const = 0;

    // The row's statement with named parameters only: "update or insert ... matching (ID)"
    // when the row has an ID, a plain insert otherwise. Adds the defaults first (once).
    QString AsInsert();
    // The written values in the statement's order, to bind under their names.
    QList<QPair<QString, QVariant>> ValoresGravados() const;

    TFieldValue *FindField(const QString &aFieldName);
    const TFieldValue *FindField(const QString &aFieldName) const;
    static TFieldValue NovoValor(const QString &aName, TFieldType aType, const QVariant &aValue);
    // Adds the value, or replaces the one of that name.
    void DefinirValor(const QString &aName, TFieldType aType, const QVariant &aValue);
    // A class default: added when the row has no value of that name or a null one (the
    // defaults fill NOT NULL columns, which an old null would otherwise make refuse the row).
    void AdicionarPadrao(const QString &aName, TFieldType aType, const QVariant &aValue);
    // One column of the old row: kept under its mapped name (the first value of a name wins),
    // or as a read-only value when RelFields names it; other columns are ignored.
    void LerColuna(const QString &aColuna, TFieldType aTipo, const QVariant &aValor);
    // A new id from the current file's ID_GENERATOR.
    int NovoId();

protected:
    void Mapear(std::initializer_list<std::pair<const char *, const char *>> aCampos);

private:
    bool FPadroesAdicionados = false;
};

class TRelations
{
public:
    TRelations() = default;
    virtual ~TRelations();
    TRelations(const TRelations &) = delete;
    TRelations &operator=(const TRelations &) = delete;

    std::vector<std::unique_ptr<TRelation>> Relations;
    virtual void Order() {}
};

// The kinds of old tables, with their row class and row-list class names.
enum class TImportTypes {
    itPlanConta, itClientes, itPotencial, itCatCliente, itCargo, itTipoConta, itConta,
    itLancamento, itCCusto, itTipoDoc, itTipoPag, itProgramacao, itTransferencia, itEstado,
    itCidade, itMoeda, itHistoricoProg, itEmpresa, itFaturaConta, itLancamentoDiv,
    itProgRecDiv, itProgDespDiv
};

// The class registry: names to factories, filled at start-up by each program.
using TFabricaRelacao = std::function<std::unique_ptr<TRelation>(fb::Database *, fb::Transaction *)>;
using TFabricaRelacoes = std::function<std::unique_ptr<TRelations>()>;

namespace RegistroRelacoes {
void RegistrarRelacao(const QString &aNome, const TFabricaRelacao &aFabrica);
void RegistrarRelacoes(const QString &aNome, const TFabricaRelacoes &aFabrica);
void Remover(const QString &aNome);
bool Registrada(const QString &aNome);
// Raise std::runtime_error with MsgNaoRegistrada when the name is unknown.
std::unique_ptr<TRelation> CriarRelacao(const QString &aNome, fb::Database *aDb, fb::Transaction *aTr);
std::unique_ptr<TRelations> CriarRelacoes(const QString &aNome);
extern const QString MsgNaoRegistrada;  // "A classe %1 não está registrada."
} // namespace RegistroRelacoes

// Registers the 21 row classes and the row lists (both programs call it at start-up).
void RegistrarClassesRelacao();
