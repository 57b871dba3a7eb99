/*
 * Turns one old row at a time into a parameterised SQL statement for the current data file, and
 * keeps the name-to-factory registry that creates row and row-list objects. A row class fills its
 * column maps, LerColuna collects the old values in Values, and AsInsert adds the defaults and
 * builds the text. ValoresGravados then supplies the values to bind, so it belongs after AsInsert,
 * which may still add columns. The registry's two tables share one mutex, and factories run
 * outside it.
 */
#include "data/Relations.Table.h"
#include "data/Relogio.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QMutex>
#include <QMutexLocker>
#include <stdexcept>

TFieldType TipoDaColuna(const fb::Column &aColuna)
{
    switch (aColuna.type) {
    case fb::ColumnType::SmallInt: return TFieldType::ftSmallint;
    case fb::ColumnType::Integer: return TFieldType::ftInteger;
    case fb::ColumnType::BigInt: return TFieldType::ftLargeint;
    case fb::ColumnType::Float: case fb::ColumnType::Double: return TFieldType::ftFloat;
    // Scaled numbers become floating point here, so exact decimal digits are not guaranteed beyond
    // this mapping.
    case fb::ColumnType::Numeric: return TFieldType::ftFloat;
    case fb::ColumnType::Date: return TFieldType::ftDate;
    case fb::ColumnType::Time: return TFieldType::ftTime;
    case fb::ColumnType::Timestamp: return TFieldType::ftDateTime;
    case fb::ColumnType::Char: case fb::ColumnType::VarChar: return TFieldType::ftString;
    case fb::ColumnType::TextBlob: return TFieldType::ftMemo;
    case fb::ColumnType::BinaryBlob: return TFieldType::ftBlob;
    case fb::ColumnType::Boolean: return TFieldType::ftBoolean;
    // Without a default label the compiler can point out an enumerator that has no case; Unknown
    // falls through to ftUnknown below.
    case fb::ColumnType::Unknown: break;
    }
    return TFieldType::ftUnknown;
}

qint64 TFieldValue::AsInteger() const
{
    if (IsNull())
        return 0;
    bool ok = false;
    const qint64 v = Value.toLongLong(&ok);
    if (ok)
        return v;
    // Text such as "12.7" fails the whole-number read, is then read as 12.7 and cut towards zero
    // to 12; "abc" fails both reads and gives 0.
    const double d = Value.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

// --- TRelation ---------------------------------------------------------------------------

TRelation::TRelation(fb::Database *AnIBDatabase, fb::Transaction *AnIBTransaction)
    : FIBDatabase(AnIBDatabase), FIBTransaction(AnIBTransaction)
{
}

TRelation::~TRelation() = default;

void TRelation::Mapear(std::initializer_list<std::pair<const char *, const char *>> aCampos)
{
    // ID is mapped before the caller's pairs, so a pair whose old name is also ID replaces this
    // entry.
    Fields.insert(QStringLiteral("ID"), QStringLiteral("ID"));
    for (const auto &[antigo, novo] : aCampos)
        Fields.insert(QString::fromLatin1(antigo), QString::fromLatin1(novo));
}

void TRelation::AdicionarPadroes()
{
    // One clock reading serves both columns, so a row that lacks both gets identical times.
    const QDateTime agora = Relogio::Agora();
    // Only absence counts here: a CRIADO that was read as null stays null, unlike with
    // AdicionarPadrao.
    if (!FindField(QStringLiteral("CRIADO")))
        Values << NovoValor(QStringLiteral("CRIADO"), TFieldType::ftDateTime, agora);
    if (!FindField(QStringLiteral("ATUALIZADO")))
        Values << NovoValor(QStringLiteral("ATUALIZADO"), TFieldType::ftDateTime, agora);
}

QString TRelation::AsInsert()
{
    // Defaults must be in Values before the columns are gathered; the flag keeps a second call
    // from running them again.
    if (!FPadroesAdicionados) {
        AdicionarPadroes();
        FPadroesAdicionados = true;
    }
    QStringList colunas;
    QStringList parametros;
    for (const TFieldValue &v : std::as_const(Values)) {
        if (!v.Persist)
            continue;
        colunas << v.Name;
        // The parameter carries the column's own name: ID and NOME give "(ID, NOME) values (:ID,
        // :NOME)".
        parametros << QLatin1Char(':') + v.Name;
    }
    const QString tabela = fb::plainIdentifier(NomeTabela());
    for (const QString &c : std::as_const(colunas))
        fb::plainIdentifier(c);
    const QString corpo = QStringLiteral(" (%1) values (%2)").arg(colunas.join(QStringLiteral(", ")),
                                                                parametros.join(QStringLiteral(", ")));
    const TFieldValue *id = FindField(QStringLiteral("ID"));
    // With a written ID, a row already stored under that key is updated instead of failing on a
    // duplicate key.
    if (id && id->Persist)
        return QStringLiteral("update or insert into ") + tabela + corpo + QStringLiteral(" matching (ID)");
    return QStringLiteral("insert into ") + tabela + corpo;
}

QList<QPair<QString, QVariant>> TRelation::ValoresGravados() const
{
    QList<QPair<QString, QVariant>> out;
    // The Persist filter and the order must stay the same as in AsInsert, or the bound values no
    // longer fit its parameters.
    for (const TFieldValue &v : Values) {
        if (v.Persist)
            out.append({v.Name, v.IsNull() ? QVariant() : v.Value});
    }
    return out;
}

// Matches the exact, case-sensitive name and also finds read-only values. The pointer refers into
// Values, so appending to the list can invalidate it.
TFieldValue *TRelation::FindField(const QString &aFieldName)
{
    for (TFieldValue &v : Values) {
        if (v.Name == aFieldName)
            return &v;
    }
    return nullptr;
}

const TFieldValue *TRelation::FindField(const QString &aFieldName) const
{
    return const_cast<TRelation *>(this)->FindField(aFieldName);
}

TFieldValue TRelation::NovoValor(const QString &aName, TFieldType aType, const QVariant &aValue)
{
    TFieldValue v;
    v.Name = aName;
    v.FieldType = aType;
    v.Value = aValue;
    return v;
}

void TRelation::DefinirValor(const QString &aName, TFieldType aType, const QVariant &aValue)
{
    // Persist is left as it was, so a read-only value that is replaced here is still not written.
    if (TFieldValue *v = FindField(aName)) {
        v->FieldType = aType;
        v->Value = aValue;
        return;
    }
    Values << NovoValor(aName, aType, aValue);
}

void TRelation::AdicionarPadrao(const QString &aName, TFieldType aType, const QVariant &aValue)
{
    const TFieldValue *v = FindField(aName);
    // A read-only value of that name blocks the default even when it is null.
    if (!v || (v->Persist && v->IsNull()))
        DefinirValor(aName, aType, aValue);
}

void TRelation::LerColuna(const QString &aColuna, TFieldType aTipo, const QVariant &aValor)
{
    if (const auto f = Fields.constFind(aColuna); f != Fields.constEnd() && !FindField(*f))
        Values << NovoValor(*f, aTipo, aValor);
    // Checked independently of the first map, so a column named in both yields a written and a
    // read-only entry.
    if (const auto r = RelFields.constFind(aColuna); r != RelFields.constEnd()) {
        TFieldValue v = NovoValor(*r, aTipo, aValor);
        v.Persist = false;
        Values << v;
    }
}

int TRelation::NovoId()
{
    if (!FIBDatabase || !FIBTransaction)
        throw std::runtime_error("TRelation::NovoId without a connection");
    // RDB$DATABASE holds a single row, so the generator advances once per call. Generators stand
    // outside transaction control: a rollback does not give the number back, and gaps in the ids
    // are normal.
    return fb::queryValue(*FIBDatabase, *FIBTransaction,
                          QStringLiteral("SELECT GEN_ID(ID_GENERATOR, 1) ID FROM RDB$DATABASE"))
        .toInt();
}

TRelations::~TRelations() = default;

// --- the registry --------------------------------------------------------------------------

namespace RegistroRelacoes {

const QString MsgNaoRegistrada = QStringLiteral("A classe %1 não está registrada.");

namespace {

struct Registro
{
    QMutex mutex;
    QHash<QString, TFabricaRelacao> relacoes;
    QHash<QString, TFabricaRelacoes> listas;
};

Registro &registro()
{
    // Built on first use, so the tables exist whenever the first registration happens.
    static Registro r;
    return r;
}

[[noreturn]] void naoRegistrada(const QString &aNome)
{
    throw std::runtime_error(MsgNaoRegistrada.arg(aNome).toStdString());
}

} // namespace

void RegistrarRelacao(const QString &aNome, const TFabricaRelacao &aFabrica)
{
    QMutexLocker lock(&registro().mutex);
    // Registering a name again replaces its earlier factory.
    registro().relacoes.insert(aNome, aFabrica);
}

void RegistrarRelacoes(const QString &aNome, const TFabricaRelacoes &aFabrica)
{
    QMutexLocker lock(&registro().mutex);
    registro().listas.insert(aNome, aFabrica);
}

void Remover(const QString &aNome)
{
    QMutexLocker lock(&registro().mutex);
    registro().relacoes.remove(aNome);
    registro().listas.remove(aNome);
}

bool Registrada(const QString &aNome)
{
    QMutexLocker lock(&registro().mutex);
    // True for a name in either table, so it does not tell which of the two Criar functions will
    // accept it.
    return registro().relacoes.contains(aNome) || registro().listas.contains(aNome);
}

std::unique_ptr<TRelation> CriarRelacao(const QString &aNome, fb::Database *aDb, fb::Transaction *aTr)
{
    TFabricaRelacao f;
    {
        QMutexLocker lock(&registro().mutex);
        // An absent name yields an empty function, which the test below turns into the exception.
        // The factory is copied so the lock can end before it runs; the mutex is not recursive,
        // and a factory that used the registry under it would deadlock.
        f = registro().relacoes.value(aNome);
    }
    if (!f)
        naoRegistrada(aNome);
    return f(aDb, aTr);
}

std::unique_ptr<TRelations> CriarRelacoes(const QString &aNome)
{
    TFabricaRelacoes f;
    {
        QMutexLocker lock(&registro().mutex);
        f = registro().listas.value(aNome);
    }
    if (!f)
        naoRegistrada(aNome);
    return f();
}

} // namespace RegistroRelacoes
