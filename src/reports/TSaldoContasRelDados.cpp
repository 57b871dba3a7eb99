/*
 * Gives each active account its totals up to a chosen date through one query that is built once
 * and reopened on request. The statement starts from the all-time totals and subtracts what four
 * subselects find after the date; two calculated fields then turn the four totals into the income
 * sum and the balance. The constructor fills the macros with neutral conditions, and Carregar puts
 * the real date and accounts in their place before it reopens the query.
 */
#include "reports/TSaldoContasRelDados.h"

#include "data/CondicaoSQL.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "reports/RelatoriosSql.h"

namespace {

// Each account's all-time totals come from TOTAIS_CONTA, which the data file keeps (the
// account list reads the same), less the rows after the chosen date, read through the
// indexes on (CONTA_ID, DATA) and (CONTA_TRANSF_ID, DATA): few rows for a recent date. A
// transfer received with TRANSFERENCIA null counts as is in TOTALRECTRANSF0 (it used to
// vanish from the receiver while still leaving the sender).
const QString SqlApos = QStringLiteral(
    "coalesce((select sum(%1) from LANCAMENTOS lanc where lanc.%2 = ct.ID and %3 and lanc.STATUS in (0, 1)"
    " and %ConditionApos ), 0)");

// aConta picks the side of the entry that must match the account: CONTA_ID for the paying side,
// CONTA_TRANSF_ID for the receiving one.
QString apos(const QString &aSoma, const QString &aConta, const QString &aCondicao)
{
    // arg() replaces only a % followed by digits, so %ConditionApos passes through untouched and
    // stays a macro for the query.
    return SqlApos.arg(aSoma, aConta, aCondicao);
}

// Built from SqlApos at start-up, so SqlApos has to stay defined above it. The subselects run per
// account, while the totals are grouped first, so that several TOTAIS_CONTA rows of one account
// cannot multiply its line. The coalesce makes an account without totals count from 0.
const QString SqlResContas =
    QStringLiteral(
        "select ct.ID, ct.TIPOCONTA_ID, ct.BANCO_ID, ct.NOME, ct.NUM_CONTA, ct.DIG_NUM_CONTA, ct.NUM_AGENCIA,\n"
        " ct.DIG_NUM_AGENCIA, ct.INATIVO, ct.LIMITE, ct.MOEDA_ID, ct.DIA_VENCIMENTO, ct.MELHOR_DIA_COMPRA,\n"
        " ct.CRIADO, ct.ATUALIZADO, tc.DESCRICAO TIPO_CONTA, b.NOME NOME_BANCO, m.SIGLA MOEDA_SIGLA,\n"
        " coalesce(t.RECEITAS, 0) - %1 TOTALRECEITAS,\n"
        " coalesce(t.REC_TRANSF0, 0) - %2 TOTALRECTRANSF0,\n"
        " coalesce(t.REC_TRANSF1, 0) - %3 TOTALRECTRANSF1,\n"
        " coalesce(t.DESPESAS, 0) - %4 TOTALDESPESAS\n"
        "from CONTA ct\n"
        " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
        " left join BANCO b on b.ID = ct.BANCO_ID\n"
        " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
        " left join (select CONTA_ID, sum(RECEITAS) RECEITAS, sum(DESPESAS) DESPESAS, sum(REC_TRANSF0) REC_TRANSF0,\n"
        "   sum(REC_TRANSF1) REC_TRANSF1 from TOTAIS_CONTA group by CONTA_ID) t on t.CONTA_ID = ct.ID\n"
        "where ct.INATIVO = 0 and %Condition1 \n"
        "order by %OrderFields \n")
        .arg(apos(QStringLiteral("lanc.VALOR"), QStringLiteral("CONTA_ID"), QStringLiteral("lanc.TIPO = 0")),
             apos(QStringLiteral("iif(lanc.TRANSFERENCIA = 1, 0, %1)").arg(RelatoriosSql::ValorRecebido(QStringLiteral("lanc"))),
                  QStringLiteral("CONTA_TRANSF_ID"), QStringLiteral("lanc.TIPO = 2")),
             apos(QStringLiteral("iif(lanc.TRANSFERENCIA = 1, %1, 0)").arg(RelatoriosSql::ValorRecebido(QStringLiteral("lanc"))),
                  QStringLiteral("CONTA_TRANSF_ID"), QStringLiteral("lanc.TIPO = 2")),
             apos(QStringLiteral("lanc.VALOR"), QStringLiteral("CONTA_ID"), QStringLiteral("lanc.TIPO in (1, 2)")));

Money dinheiro(TDataSet &ds, const char *aCampo) { return ds.fieldByName(QString::fromLatin1(aCampo)).asMoney(); }

} // namespace

TSaldoContasRelDados::TSaldoContasRelDados(QObject *parent) : QObject(parent)
{
    qrResContas = new THIBQuery(this);
    qrResContas->setObjectName(QStringLiteral("qrResContas"));
    qrResContas->setHSQL(SqlResContas);
    // With "0=0" and "0=1" the statement is complete before Carregar runs: every active account,
    // and nothing taken off its all-time totals.
    qrResContas->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    qrResContas->MacroByName(QStringLiteral("ConditionApos")).setAsString(QStringLiteral("0=1"));
    qrResContas->MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("ct.Nome"));
    qrResContas->addCalcField(QStringLiteral("TotalRecReal"), ftFloat);
    qrResContas->addCalcField(QStringLiteral("Saldo"), ftFloat)
        .setDisplayFormat(QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)"));
    // Incomes of 1000, transfers received of 200 and 50 and expenses of 700 give TotalRecReal 1250
    // and Saldo 550. Transfers sent need no term of their own, since the expense side covers types
    // 1 and 2.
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
    // The disable is matched by one enable on either way out: in the catch, before the exception
    // goes on to the caller, or after a normal reopening.
    qrResContas->disableControls();
    try {
        // What lies after the date is taken off the totals.
        qrResContas->MacroByName(QStringLiteral("ConditionApos"))
            .setAsString(RelatoriosSql::DepoisDe(QStringLiteral("lanc.DATA"), aAte));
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
