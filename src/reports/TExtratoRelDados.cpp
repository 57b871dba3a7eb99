/*
 * Feeds a statement query with the transaction list's condition and works out each row's figures
 * as the query calculates its fields. Opening the query triggers reiniciar, then calcular runs for
 * the rows and carries the balance and totals from one call to the next. The rows must therefore
 * be calculated once each and in the query's order, and the final balance and totals hold only
 * after the last row. The extended form adds the category and cost centre texts.
 */
#include "reports/TExtratoRelDados.h"

#include "accounts/ConversaoMoeda.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/THIBQuery.h"

namespace {

// The list view, as the transaction list shows it: the list leaves out the received side of
// a transfer from an account to itself (it already lists the sent side), so the report does
// too. The payee's company name stands in for an empty trade name, as on the screen.
const QString SqlColunas = QStringLiteral(
    "select lanc.ID, lanc.CONTA_ID, lanc.TIPO, lanc.DESCRICAO, lanc.PLANCONTA_ID, lanc.CCUSTO_ID, lanc.STATUS,\n"
    "  lanc.CLIENTE_ID, lanc.CLI_NOMEFANTASIA, lanc.FAVORECIDO, lanc.NUMERO, lanc.DATA, lanc.VALOR,\n"
    "  lanc.CONTA_TRANSF_ID, lanc.CONTA_ORIGEM, lanc.LANCAMENTO_ID, lanc.COMPENSACAO, lanc.OBSERVACOES,\n"
    "  lanc.COMPETENCIA, lanc.COTACAO, lanc.CRIADO, lanc.ATUALIZADO, lanc.ORIGEM_ID, lanc.CONTA_DESTINO,\n"
    "  lanc.RECONCILIADO, lanc.TRANSFERENCIA,\n"
    "  (select cli.RAZAO_SOCIAL from CLIENTE cli where cli.ID = lanc.CLIENTE_ID) as CLI_RAZAOSOCIAL");
// Joined to the column list only for the extended statement, the one form in which calcular reads
// TEM_DIV; the plain one is spared a count for each row.
const QString SqlTemDiv = QStringLiteral(
    ",\n  (select count(*) from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = lanc.ID) as TEM_DIV");
const QString SqlDe = QStringLiteral(
    "\nfrom LANCAMENTOSLIST lanc\n"
    "where ( %Condition1 )\n"
    "  and (lanc.TIPO <> 3 or not exists (select 1 from LANCAMENTOS s where s.ID = lanc.ID\n"
    "       and s.CONTA_ID = lanc.CONTA_ID))\n"
    "order by %OrderFields");
// Rows of one day and kind keep the order they were entered in, so a statement prints the
// same way each time.
const QString OrdemPadrao = QStringLiteral("lanc.data, lanc.tipo, lanc.id");

const QString FormatoValor = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");

} // namespace

// Sets up the query but does not open it. The condition starts as 0=1, so a query opened before
// Abrir returns no rows.
TExtratoRelDados::TExtratoRelDados(THIBQuery &aQuery, bool Estendido, QObject *parent)
    : QObject(parent), FQuery(aQuery), FEstendido(Estendido)
{
    FQuery.setHSQL(SqlColunas + (Estendido ? SqlTemDiv : QString()) + SqlDe);
    FQuery.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=1"));
    FQuery.MacroByName(QStringLiteral("OrderFields")).setAsString(OrdemPadrao);
    for (const char *nome : {"Receita", "Despesa", "ValorReal", "Saldo"})
        FQuery.addCalcField(QString::fromLatin1(nome), ftFloat).setDisplayFormat(FormatoValor);
    FQuery.addCalcField(QStringLiteral("FavorecidoText"), ftString, 200);
    FQuery.addCalcField(QStringLiteral("TipoRec"), ftString, 1);
    FQuery.addCalcField(QStringLiteral("StatusStr"), ftString, 1);
    FQuery.addCalcField(QStringLiteral("RecStr"), ftString, 1);
    FQuery.addCalcField(QStringLiteral("TipoStr"), ftString, 1);
    if (Estendido) {
        FQuery.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
        FQuery.addCalcField(QStringLiteral("CCustoStr"), ftString, 200);
    }
    // Both hooks capture this object, so the query must not be opened or calculated once it is
    // gone. Resetting in beforeOpen makes each opening start from zero, even one that does not
    // come through Abrir.
    FQuery.beforeOpen = [this](TDataSet &) { reiniciar(); };
    FQuery.onCalcFields = [this](TDataSet &) { calcular(); };
}

QString TExtratoRelDados::CreditoDebito(Money aSaldo)
{
    return aSaldo < Money() ? QStringLiteral("D") : QStringLiteral("C");
}

// FPrimeira makes the next calculated row fetch the opening balance; without rows both balances
// stay 0.
void TExtratoRelDados::reiniciar()
{
    FPrimeira = true;
    FSaldoAtual = Money();
    FSaldoAnterior = Money();
    FCreditos = Money();
    FDebitos = Money();
}

void TExtratoRelDados::Abrir(const QString &aCondicao)
{
    // The query is closed before its condition changes, so that open runs the new text and
    // beforeOpen resets the sums.
    FQuery.close();
    FQuery.MacroByName(QStringLiteral("Condition1")).setAsString(aCondicao);
    FQuery.open();
    FQuery.first();
}

void TExtratoRelDados::AbrirDaLista()
{
    // Cleared first, so that without an open account list the statement does not keep the name,
    // currency and limit of an earlier account.
    NomeConta.clear();
    MoedaSigla.clear();
    Limite = Money();
    if (ContaData && ContaData->qrListConta->active() && !ContaData->qrListConta->isEmpty()) {
        TDataSet &c = *ContaData->qrListConta;
        NomeConta = c.fieldByName(QStringLiteral("NOME")).asString();
        MoedaSigla = c.fieldByName(QStringLiteral("MOEDA_SIGLA")).asString();
        Limite = c.fieldByName(QStringLiteral("LIMITE")).asMoney();
    }
    // A list not open lists nothing: neither does its statement.
    QString condicao = QStringLiteral("0=1");
    // The condition is taken as the list has it now; a filter changed there later reaches the
    // statement only with another call.
    if (LancamentoData && LancamentoData->qrListLancamentos.active())
        condicao = LancamentoData->qrListLancamentos.MacroByName(QStringLiteral("Condition1")).asString();
    Abrir(condicao);
}

// Fills one row's calculated fields and moves the running sums forward. The amount's sign comes
// from the kind of row: with VALOR 50, an expense gives Despesa and ValorReal -50, an income gives
// Receita and ValorReal 50. A kind outside the four handled keeps VALOR as it stands and enters
// neither total.
void TExtratoRelDados::calcular()
{
    TDataSet &ds = FQuery;
    auto f = [&ds](const char *nome) -> TField & { return ds.fieldByName(QString::fromLatin1(nome)); };
    const int tipo = f("TIPO").asInteger();
    const Money valor = f("VALOR").asMoney();

    QString favorecido = f("CLI_NOMEFANTASIA").asString();
    if (favorecido.isEmpty())
        favorecido = f("CLI_RAZAOSOCIAL").asString();
    Money valorReal = valor;
    if (tipo == tlReceita || tipo == tlTransfEntrada) {
        Money receita = valor;
        if (tipo == tlTransfEntrada) {
            const TField &regra = f("TRANSFERENCIA");
            // A null TRANSFERENCIA goes on as an empty QVariant, because asInteger alone would not
            // keep it apart from a stored 0.
            receita = ConversaoMoeda::Recebido(valor, f("COTACAO").asMoney(),
                                               regra.isNull() ? QVariant() : QVariant(regra.asInteger()));
        }
        f("Receita").setAsMoney(receita);
        f("TipoRec").setAsString(QStringLiteral("+"));
        valorReal = receita;
    } else if (tipo == tlDespesa || tipo == tlTransferencia) {
        f("Despesa").setAsMoney(-valor);
        f("TipoRec").setAsString(QStringLiteral("-"));
        valorReal = -valor;
    }
    // For transfers the other account replaces the payee found above: the destination on the
    // sending side, the origin on the receiving side.
    if (tipo == tlTransferencia)
        favorecido = QStringLiteral("> para: %1").arg(f("CONTA_DESTINO").asString());
    else if (tipo == tlTransfEntrada)
        favorecido = QStringLiteral("< de: %1").arg(f("CONTA_ORIGEM").asString());
    f("FavorecidoText").setAsString(favorecido);
    f("ValorReal").setAsMoney(valorReal);

    // The opening balance is that of the day before the first row, for that row's account: a first
    // row on 5 March takes the balance of 4 March. This relies on the order by date; a later row
    // in first place would count earlier movements twice.
    if (FPrimeira) {
        FPrimeira = false;
        FSaldoAtual = ContaData ? ContaData->GetSaldoConta(f("CONTA_ID").asInteger(), f("DATA").asDate().addDays(-1))
                                : Money();
        FSaldoAnterior = FSaldoAtual;
    }
    const int status = f("STATUS").asInteger();
    // A cancelled row repeats the balance before it. From 100, an income of 50, a cancelled 30 and
    // an expense of 20 show 150, 150 and 130, with credits 50 and debits -20.
    if (status != slCancelado) {
        FSaldoAtual += valorReal;
        if (tipo == tlReceita || tipo == tlTransfEntrada)
            FCreditos += valorReal;
        else if (tipo == tlDespesa || tipo == tlTransferencia)
            FDebitos += valorReal;
    }
    f("Saldo").setAsMoney(FSaldoAtual);
    f("TipoStr").setAsString(CreditoDebito(FSaldoAtual));
    f("StatusStr").setAsString(status == slCompensado ? QStringLiteral("C")
                               : status == slCancelado ? QStringLiteral("X")
                                                       : QString());
    f("RecStr").setAsString(f("RECONCILIADO").asInteger() == 1 ? QStringLiteral("R") : QString());

    if (FEstendido) {
        QString planConta, cCusto;
        // The order of these tests matters: a transfer shows its fixed text even if it has split
        // lines, and a split row shows the split mark whatever category it carries. Without
        // CategoriaAux, other rows get empty texts.
        if (tipo == tlTransferencia || tipo == tlTransfEntrada) {
            planConta = cCusto = QStringLiteral("<Transferência>");
        } else if (f("TEM_DIV").asInteger() >= 1) {
            planConta = cCusto = QStringLiteral("(rateio...)");
        } else if (CategoriaAux) {
            const TField &pc = f("PLANCONTA_ID");
            const TField &cc = f("CCUSTO_ID");
            // A null category or cost centre is looked up as -1, so it is not mixed up with an id
            // of 0.
            planConta = CategoriaAux->GetPlanContaStr(pc.isNull() ? -1 : pc.asInteger());
            cCusto = CategoriaAux->GetCCustoStr(cc.isNull() ? -1 : cc.asInteger());
        }
        f("PlanContaStr").setAsString(planConta);
        f("CCustoStr").setAsString(cCusto);
    }
}
