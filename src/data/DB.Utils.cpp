#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/Params.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <QRegularExpression>

namespace {

const QString SqlExisteRegistro = QStringLiteral("select count(%2) RecCount from %1 where %2 = %3");
const QString SqlApagarPorId = QStringLiteral("delete from %1 where %2 = %3");
const QString SqlApagarPorCampo = QStringLiteral("DELETE FROM %1 WHERE %2 = :p%2");

} // namespace

QString SqlIdentifier(const QString &aName)
{
    return fb::plainIdentifier(aName);
}

void ParamIdOuNulo(TParam &aParam, int anId)
{
    if (anId <= 0)
        aParam.clear();
    else
        aParam.setAsInteger(anId);
}

std::unique_ptr<TIBQuery> CopiaParaLookup(TDataSet &aQuery, const QString &aCondition)
{
    std::unique_ptr<TIBQuery> copia;
    if (auto *macro = qobject_cast<THIBQuery *>(&aQuery)) {
        auto q = std::make_unique<THIBQuery>();
        q->setHSQL(macro->HSQL());
        q->MacroByName(QStringLiteral("Condition1")).setAsString(aCondition);
        copia = std::move(q);
    } else if (auto *plana = qobject_cast<TIBQuery *>(&aQuery)) {
        copia = std::make_unique<TIBQuery>();
        copia->setSQL(plana->sql());
        for (int i = 0; i < plana->params().count(); ++i)
            copia->paramByName(plana->params()[i].name()).setValue(plana->params()[i].value());
    } else {
        return nullptr;
    }
    auto &origem = static_cast<TIBQuery &>(aQuery);
    copia->setDatabase(&origem.database(), &origem.transaction());
    copia->setObjectName(aQuery.objectName() + QStringLiteral("Lista"));
    return copia;
}

void EditarDataSet(TDataSet &aQuery)
{
    if (aQuery.state() != dsEdit && aQuery.state() != dsInsert)
        aQuery.edit();
}

void AbrirComTag(TDataSet &aQuery, int aTag)
{
    if (aQuery.active())
        return;
    aQuery.setTag(aTag);
    aQuery.open();
}

void FecharComTag(TDataSet &aQuery, int aTag)
{
    if (aQuery.tag() != aTag)
        return;
    aQuery.close();
    aQuery.setTag(0);
}

void FecharDataSet(TDataSet &aDataSet)
{
    if (aDataSet.active())
        aDataSet.close();
}

namespace {
// Controls stay frozen while the dataset is rebuilt, and are released also on error.
struct FrozenControls
{
    TDataSet &ds;
    explicit FrozenControls(TDataSet &d) : ds(d) { ds.disableControls(); }
    ~FrozenControls() { ds.enableControls(); }
};
} // namespace

void ReabrirDataSet(TDataSet &aQuery)
{
    FrozenControls frozen(aQuery);
    aQuery.close();
    aQuery.open();
}

void ReabrirLocalizar(TDataSet &aDataSet, int anId, const QString &aKeyName)
{
    if (!aDataSet.active())
        return;
    FrozenControls frozen(aDataSet);
    const int remembered = aDataSet.isEmpty() ? -1 : aDataSet.fieldByName(aKeyName).asInteger();
    aDataSet.close();
    aDataSet.open();
    aDataSet.locate(aKeyName, anId < 0 ? remembered : anId);
}

void AtribuirId(TField &aField, int anId)
{
    if (anId > 0)
        aField.setAsInteger(anId);
}

void AtribuirTextoLimitado(TField &aField, const QVariant &aValue)
{
    if (aValue.isNull() || !aValue.isValid())
        return;
    QString text = aValue.toString();
    if (aField.size() > 0 && text.size() > aField.size())
        text.truncate(aField.size());
    aField.setAsString(text);
}

void SetCriadoAtualizado(TDataSet &aDataSet)
{
    const QDateTime now = Relogio::Agora();
    if (aDataSet.state() == dsInsert)
        if (TField *f = aDataSet.findField(QStringLiteral("CRIADO")))
            f->setAsDateTime(now);
    if (aDataSet.state() == dsInsert || aDataSet.state() == dsEdit)
        if (TField *f = aDataSet.findField(QStringLiteral("ATUALIZADO")))
            f->setAsDateTime(now);
}

QString ListaIdsParaSQL(const QList<int> &aIds)
{
    if (aIds.isEmpty())
        return QStringLiteral("-1");
    QStringList parts;
    parts.reserve(aIds.size());
    for (int id : aIds)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

bool ExisteRegistro(int anId, const QString &aTable, const QString &aColumn)
{
    TConnection &c = ConexaoAtual();
    const QVariant n = fb::queryValue(c.Database(), c.Transaction(),
                                      SqlExisteRegistro.arg(SqlIdentifier(aTable), SqlIdentifier(aColumn))
                                          .arg(anId));
    return n.toLongLong() > 0;
}

void ApagarPorId(int anId, const QString &aTable, const QString &aColumn, bool aCommit)
{
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    fb::execSql(c.Database(), c.Transaction(),
                SqlApagarPorId.arg(SqlIdentifier(aTable), SqlIdentifier(aColumn)).arg(anId));
    if (aCommit)
        c.Transaction().commitRetaining();
}

void ApagarPorCampo(const QString &aTable, const QString &aColumn, const QVariant &aValue, bool aCommit)
{
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    fb::Statement st(c.Database(), c.Transaction());
    st.prepare(SqlApagarPorCampo.arg(SqlIdentifier(aTable), SqlIdentifier(aColumn)));
    const bool integral = aValue.typeId() == QMetaType::Int || aValue.typeId() == QMetaType::LongLong
                          || aValue.typeId() == QMetaType::Short || aValue.typeId() == QMetaType::UInt;
    st.setParam(0, integral ? QVariant(aValue.toLongLong()) : QVariant(aValue.toString()));
    st.execute();
    if (aCommit)
        c.Transaction().commitRetaining();
}

void ExecutarSQL(const QString &aSQL, fb::Database &aDatabase, fb::Transaction &aTransaction)
{
    try {
        aTransaction.startIfNeeded();
        fb::execSql(aDatabase, aTransaction, aSQL);
        aTransaction.commitRetaining();
    } catch (const fb::Error &e) {
        throw fb::Error(e.message());
    }
}

void ExecutarSQL(const QString &aSQL) { ExecutarComando(aSQL); }

std::unique_ptr<fb::Statement> CriarIBSQL(const QString &aSQL)
{
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    auto st = std::make_unique<fb::Statement>(c.Database(), c.Transaction());
    st->prepare(aSQL);
    return st;
}
