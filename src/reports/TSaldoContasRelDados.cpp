#include "reports/TSaldoContasRelDados.h"

#include "data/CondicaoSQL.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "reports/RelatoriosSql.h"

namespace {

// Sums per account from two grouped passes over the transactions (paying side, receiving
// side) instead of four correlated sums per account. A transfer received with TRANSFERENCIA
// null counts as is in TOTALRECTRANSF0 (it used to vanish from the receiver while still
// leaving the sender).
const QString SqlResContas = QStringLiteral(
    "select ct.ID, ct.TIPOCONTA_ID, ct.BANCO_ID, ct.NOME, ct.NUM_CONTA, ct.DIG_NUM_CONTA, ct.NUM_AGENCIA,\n"
    " ct.DIG_NUM_AGENCIA, ct.INATIVO, ct.LIMITE, ct.MOEDA_ID, ct.DIA_VENCIMENTO, ct.MELHOR_DIA_COMPRA,\n"
    " ct.CRIADO, ct.ATUALIZADO, tc.DESCRICAO TIPO_CONTA, b.NOME NOME_BANCO, m.SIGLA MOEDA_SIGLA,\n"
    " coalesce(d.TOTALRECEITAS, 0) TOTALRECEITAS, coalesce(t.TOTALRECTRANSF0, 0) TOTALRECTRANSF0,\n"
    " coalesce(t.TOTALRECTRANSF1, 0) TOTALRECTRANSF1, coalesce(d.TOTALDESPESAS, 0) TOTALDESPESAS\n"
    "from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    " left join BANCO b on b.ID = ct.BANCO_ID\n"
    " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
    " left join (select lanc.CONTA_ID, sum(iif(lanc.TIPO = 0, lanc.VALOR, 0)) TOTALRECEITAS,\n"
    "   sum(iif(lanc.TIPO in (1, 2), lanc.VALOR, 0)) TOTALDESPESAS\n"
    "   from LANCAMENTOS lanc where lanc.STATUS in (0, 1) and %ConditionData \n"
    "   group by lanc.CONTA_ID) d on d.CONTA_ID = ct.ID\n"
    " left join (select lanc.CONTA_TRANSF_ID, sum(iif(lanc.TRANSFERENCIA = 1, 0, %1)) TOTALRECTRANSF0,\n"
    "   sum(iif(lanc.TRANSFERENCIA = 1, %1, 0)) TOTALRECTRANSF1\n"
    "   from LANCAMENTOS lanc where lanc.TIPO = 2 and lanc.STATUS in (0, 1) and %ConditionData \n"
    "   group by lanc.CONTA_TRANSF_ID) t on t.CONTA_TRANSF_ID = ct.ID\n"
    "where ct.INATIVO = 0 and %Condition1 \n"
    "order by %OrderFields \n")
                                  .arg(RelatoriosSql::ValorRecebido(QStringLiteral("lanc")));

Money dinheiro(TDataSet &ds, const char *aCampo) { return ds.fieldByName(QString::fromLatin1(aCampo)).asMoney(); }

} // namespace

TSaldoContasRelDados::TSaldoContasRelDados(QObject *parent) : QObject(parent)
{
    qrResContas = new THIBQuery(this);
    qrResContas->setObjectName(QStringLiteral("qrResContas"));
    qrResContas->setHSQL(SqlResContas);
    qrResContas->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    qrResContas->MacroByName(QStringLiteral("ConditionData")).setAsString(QStringLiteral("0=0"));
    qrResContas->MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("ct.Nome"));
    qrResContas->addCalcField(QStringLiteral("TotalRecReal"), ftFloat);
    qrResContas->addCalcField(QStringLiteral("Saldo"), ftFloat)
        .setDisplayFormat(QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)"));
    qrResContas->onCalcFields = [](TDataSet &ds) {
        const Money rec = dinheiro(ds, "TOTALRECEITAS") + dinheiro(ds, "TOTALRECTRANSF0") + dinheiro(ds, "TOTALRECTRANSF1");
        ds.fieldByName(QStringLiteral("TotalRecReal")).setAsMoney(rec);
        ds.fieldByName(QStringLiteral("Saldo")).setAsMoney(rec - dinheiro(ds, "TOTALDESPESAS"));
    };
    qrResContas->afterOpen = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("MOEDA_SIGLA")).setDisplayLabel(QStringLiteral("Moeda"));
    };
}

void TSaldoContasRelDados::Carregar(const QList<int> &aContas, const QDate &aAte)
{
    qrResContas->disableControls();
    try {
        qrResContas->MacroByName(QStringLiteral("ConditionData"))
            .setAsString(CondicaoSQL().DataAte(QStringLiteral("lanc.data"), aAte).Texto());
        qrResContas->MacroByName(QStringLiteral("Condition1"))
            .setAsString(CondicaoSQL().Em(QStringLiteral("ct.id"), aContas).Texto());
        qrResContas->close();
        qrResContas->open();
    } catch (...) {
        qrResContas->enableControls();
        throw;
    }
    qrResContas->enableControls();
}
