#include "LancamentoVizinhos.h"

#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"

namespace {

const QString SqlMoedaDef = QStringLiteral("select first 1 MOEDA_DEF_ID from CONFIG");
const QString SqlPlanConta = QStringLiteral("select PLANCONTA, PLANCONTA_ID, ROOT from PLAN_CONTA where ID = :pId");
const QString SqlPlanContaTipo = QStringLiteral("select TIPO from PLAN_CONTA where ID = :pId");
const QString SqlCotacao = QStringLiteral("select COTACAO from MOEDA where ID = :pId");
const QString SqlSaldoConta =
    QStringLiteral("select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = :pConta and DATA <= :pAte");
const QString SqlContaMoeda = QStringLiteral("select MOEDA_ID from CONTA where ID = :pId");
const QString SqlContaSubTipo = QStringLiteral(
    "select t.SUB_TIPO from CONTA c join TIPOCONTA t on t.ID = c.TIPOCONTA_ID where c.ID = :pId");

QVariant valor(const QString &sql, const QVariantMap &params = {})
{
    return fb::queryValue(Connection->Database(), Connection->Transaction(), sql, params);
}

} // namespace

int MoedaDefID()
{
    const QVariant v = valor(SqlMoedaDef);
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

// The names below the root down to the item, joined with ":".
QString PlanContaStr(int aPlanContaId)
{
    if (aPlanContaId <= 0)
        return QString();
    QString nome;
    int id = aPlanContaId;
    for (int passo = 0; passo < 64 && id > 0; ++passo) {
        const QList<QVariantList> rows = fb::queryRows(Connection->Database(), Connection->Transaction(),
                                                       SqlPlanConta, {{QStringLiteral("pId"), id}});
        if (rows.isEmpty())
            break;
        const QVariantList &r = rows.first();
        if (passo > 0 && r.value(2).toInt() == 1)
            break;
        nome = passo == 0 ? r.value(0).toString() : r.value(0).toString() + QLatin1Char(':') + nome;
        id = r.value(1).isNull() ? -1 : r.value(1).toInt();
    }
    return nome;
}

QString CCustoStr(int /*aCCustoId*/) { return QString(); }

int PlanContaTipo(int aPlanContaId)
{
    const QVariant v = valor(SqlPlanContaTipo, {{QStringLiteral("pId"), aPlanContaId}});
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

Money Cotacao(int aMoedaId)
{
    const QVariant v = valor(SqlCotacao, {{QStringLiteral("pId"), aMoedaId}});
    return v.isValid() && !v.isNull() ? Money::fromDouble(v.toDouble()) : Money::fromInt(1);
}

Money SaldoConta(int anIDConta, const QDate &Ate)
{
    const QVariant v = valor(SqlSaldoConta, {{QStringLiteral("pConta"), anIDConta}, {QStringLiteral("pAte"), Ate}});
    return v.isValid() && !v.isNull() ? Money::fromDouble(v.toDouble()) : Money();
}

int ContaMoedaID(int aContaID)
{
    if (aContaID <= 0)
        return -1;
    const QVariant v = valor(SqlContaMoeda, {{QStringLiteral("pId"), aContaID}});
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

bool ContaCartao(int aContaId)
{
    if (aContaId <= 0)
        return false;
    const QVariant v = valor(SqlContaSubTipo, {{QStringLiteral("pId"), aContaId}});
    return v.isValid() && !v.isNull() && v.toInt() == 2;
}

QString ClienteNome(int aClienteId) { return ClienteData ? ClienteData->GetClienteNome(aClienteId) : QString(); }

TDataSet *AnexosDoLancamento() { return AnexosData ? &AnexosData->qrAnexo : nullptr; }
