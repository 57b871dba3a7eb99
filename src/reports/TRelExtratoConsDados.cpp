/*
 * Builds a statement over several accounts: the rows with a running balance and a summary of four
 * lines. Carregar fetches the opening and final balances, sets the condition and opens qrExtrato;
 * beforeOpen starts the running balance at the opening one, and calcular adds each row to it. The
 * totals are then summed from the calculated columns and mtbResumo is refilled. The running
 * balance lives in members, so it holds only if calcular meets the rows once per opening and in
 * the query's order. The final balance comes from ContaData, not from the last row, so the two can
 * differ when the filter leaves rows out.
 */
#include "reports/TRelExtratoConsDados.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"

namespace {

// The part after the semicolon shows negative amounts in parentheses instead of with a minus sign.
const QString FormatoValor = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
const QString FormatoSaldo = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");

// A macro's name ends at a blank or a line end.
const QString SqlExtrato = QStringLiteral(
    "select lanc.*, ct.NOME as CONTA_NOME, cli.RAZAO_SOCIAL as CLI_RAZAOSOCIAL, coalesce(lo.IMPORTADO, 0) as IMPORTADO,\n"
    "  iif(lanc.TIPO = 2, (select count(*) from HISTORICO_TRANSF ht where ht.LANCAMENTO_ID = lanc.ID),\n"
    "      (select count(*) from HISTORICO_PROG hp where hp.LANCAMENTO_ID = lanc.ID)) as TEM_PROGRAMACAO,\n"
    "  (select count(*) from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = lanc.ID) as TEM_DIV,\n"
    "  (select count(*) from LANCAMENTOS_ANEXOS a where a.REL_ID = lanc.ID) as QTDEANEXO\n"
    "from LANCAMENTOSLIST lanc\n"
    " left join CONTA ct on ct.ID = lanc.CONTA_ID\n"
    " left join CLIENTE cli on cli.ID = lanc.CLIENTE_ID\n"
    " left join LANCAMENTOS lo on lo.ID = lanc.ID\n"
    "where %Condition1 \n"
    "order by %OrderFields ");

// Counts the parts a transaction is split into. It refers to the outer row as lanc, so it works
// only inside a query with that alias, as SqlExtrato has.
const QString ContaDivisoes = QStringLiteral("(select count(lcd.id) from lancamentos_div lcd where lcd.lancamento_id = lanc.id)");

} // namespace

TRelExtratoConsDados::TRelExtratoConsDados(QObject *parent) : QObject(parent)
{
    qrExtrato = new THIBQuery(this);
    qrExtrato->setObjectName(QStringLiteral("qrExtrato"));
    qrExtrato->setHSQL(SqlExtrato);
    // Lets the query open before a filter is set: this condition accepts every row.
    qrExtrato->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    // The running balance follows this order. The id settles rows of the same date, so their
    // balances come out the same at each opening.
    qrExtrato->MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("lanc.data, lanc.id"));
    qrExtrato->addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    qrExtrato->addCalcField(QStringLiteral("FavorecidoText"), ftString, 200);
    qrExtrato->addCalcField(QStringLiteral("DataMes"), ftDate).setDisplayFormat(QStringLiteral("mmmm"));
    qrExtrato->addCalcField(QStringLiteral("Receita"), ftCurrency).setDisplayFormat(FormatoValor);
    qrExtrato->addCalcField(QStringLiteral("Despesa"), ftCurrency).setDisplayFormat(FormatoValor);
    qrExtrato->addCalcField(QStringLiteral("ValorReal"), ftCurrency).setDisplayFormat(FormatoValor);
    qrExtrato->addCalcField(QStringLiteral("Saldo"), ftCurrency).setDisplayFormat(FormatoSaldo);
    qrExtrato->addCalcField(QStringLiteral("TipoStr"), ftString, 1);
    // Without this reset a second opening would go on from the last balance of the first.
    // FSaldoAnterior must therefore be set before the query opens.
    qrExtrato->beforeOpen = [this](TDataSet &) {
        FSaldo = FSaldoAnterior;
        FUltimo = FSaldoAnterior;
    };
    qrExtrato->onCalcFields = [this](TDataSet &ds) { calcular(ds); };

    mtbResumo = new TDataSet(this);
    mtbResumo->setObjectName(QStringLiteral("mtbResumo"));
    mtbResumo->addField(QStringLiteral("Margim"), ftString, 20);
    mtbResumo->addField(QStringLiteral("Descricao"), ftString, 50);
    mtbResumo->addField(QStringLiteral("Valor"), ftCurrency).setDisplayFormat(FormatoValor);
}

// With a value of 100 and a rate of 5, aTransferencia 1 gives 500 and 0 gives 20; a value other
// than 1 divides.
double TRelExtratoConsDados::ValorRecebido(double aValor, const QVariant &aCotacao, const QVariant &aTransferencia)
{
    if (aTransferencia.isNull() || !aTransferencia.isValid())
        return aValor;
    double cotacao = aCotacao.isNull() ? 1 : aCotacao.toDouble();
    // Prevents a division by zero and a change of sign through a negative rate.
    if (cotacao <= 0)
        cotacao = 1;
    return aTransferencia.toInt() == 1 ? aValor * cotacao : aValor / cotacao;
}

QString TRelExtratoConsDados::Condicao(const TFiltroExtratoCons &f)
{
    // Each later condition is appended with "and", so it can only narrow the period and the
    // accounts chosen here.
    QString c = QStringLiteral(" ( ")
        + CondicaoSQL().DataDe(QStringLiteral("lanc.Data"), f.De).DataAte(QStringLiteral("lanc.data"), f.Ate).Texto()
        + QStringLiteral(") and ") + CondicaoSQL().Em(QStringLiteral("lanc.conta_id"), f.Contas).Texto();
    // Leaves out types 2 and 3, the two sides of a transfer.
    if (!f.MostrarTransferencias)
        c += QStringLiteral(" and lanc.tipo in (0,1)");
    // Two tests are combined: whether the transaction has its own category and whether it is
    // split. One with a null planconta_id and 3 parts passes only fcSomenteRateio among these four
    // cases; fcTodos adds no condition.
    switch (f.Categoria) {
    case fcAssociado:
        c += QStringLiteral(" and not (lanc.planconta_id is null) and ") + ContaDivisoes + QStringLiteral(" = 0 ");
        break;
    case fcSomenteRateio:
        c += QStringLiteral(" and (lanc.planconta_id is null) and ") + ContaDivisoes + QStringLiteral(" > 0 ");
        break;
    case fcAssociadoComRateio:
        c += QStringLiteral(" and not (lanc.planconta_id is null) and ") + ContaDivisoes + QStringLiteral(" > 0 ");
        break;
    case fcNaoAssociado:
        c += QStringLiteral(" and (lanc.planconta_id is null) and ") + ContaDivisoes + QStringLiteral(" = 0 ");
        break;
    default: break;
    }
    return c;
}

void TRelExtratoConsDados::calcular(TDataSet &ds)
{
    // Types 0 and 3 add to the balance, 1 and 2 take from it; 2 is the sending side of a transfer
    // and 3 the receiving one.
    const int tipo = ds.fieldByName(QStringLiteral("TIPO")).asInteger();
    const double valor = ds.fieldByName(QStringLiteral("VALOR")).asFloat();
    QString cat;
    // The order matters: a transfer is labelled as such even if it has parts, and a split row
    // shows the split label even if it has a category of its own.
    if (tipo == 2 || tipo == 3)
        cat = QStringLiteral("<Transferência>");
    else if (ds.fieldByName(QStringLiteral("TEM_DIV")).asInteger() > 0)
        cat = QStringLiteral("(rateio...)");
    else if (CategoriaAux && !ds.fieldByName(QStringLiteral("PLANCONTA_ID")).isNull())
        cat = CategoriaAux->GetPlanContaStr(ds.fieldByName(QStringLiteral("PLANCONTA_ID")).asInteger());
    ds.fieldByName(QStringLiteral("PlanContaStr")).setAsString(cat);

    // CLI_NOMEFANTASIA comes first and CLI_RAZAOSOCIAL fills in when it is empty. For a transfer
    // the other account replaces both.
    QString fav = ds.fieldByName(QStringLiteral("CLI_NOMEFANTASIA")).asString();
    if (fav.isEmpty())
        fav = ds.fieldByName(QStringLiteral("CLI_RAZAOSOCIAL")).asString();
    if (tipo == 2)
        fav = QStringLiteral("> para: %1").arg(ds.fieldByName(QStringLiteral("CONTA_DESTINO")).asString());
    else if (tipo == 3)
        fav = QStringLiteral("< de: %1").arg(ds.fieldByName(QStringLiteral("CONTA_ORIGEM")).asString());
    ds.fieldByName(QStringLiteral("FavorecidoText")).setAsString(fav);

    // Rows of one month share one value: 5 and 20 March 2024 both give 1 March 2024. A row without
    // a date leaves it unset.
    const QDate dia = ds.fieldByName(QStringLiteral("DATA")).asDate();
    if (dia.isValid())
        ds.fieldByName(QStringLiteral("DataMes")).setAsDate(QDate(dia.year(), dia.month(), 1));

    // Stays zero for a type outside 0 to 3, which then leaves the balance as it was.
    Money real;
    if (tipo == 0 || tipo == 3) {
        // Only the receiving side of a transfer is converted; an ordinary receipt and the sending
        // side use VALOR unchanged.
        const Money receita = Money::fromDouble(
            tipo == 0 ? valor
                      : ValorRecebido(valor, ds.fieldByName(QStringLiteral("COTACAO")).value(),
                                      ds.fieldByName(QStringLiteral("TRANSFERENCIA")).value()));
        ds.fieldByName(QStringLiteral("Receita")).setAsMoney(receita);
        real = receita;
    } else if (tipo == 1 || tipo == 2) {
        // Expenses are negative, so one addition serves both directions: a balance of 1000 and an
        // expense of 200 give -200 here and 800 below.
        real = -Money::fromDouble(valor);
        ds.fieldByName(QStringLiteral("Despesa")).setAsMoney(real);
    }
    ds.fieldByName(QStringLiteral("ValorReal")).setAsMoney(real);

    // A cancelled row shows the balance before it and changes nothing.
    if (ds.fieldByName(QStringLiteral("STATUS")).asInteger() != 2) {
        FSaldo += real;
        FUltimo = FSaldo;
    }
    ds.fieldByName(QStringLiteral("Saldo")).setAsMoney(FUltimo);
    // A balance of exactly zero counts as "C".
    ds.fieldByName(QStringLiteral("TipoStr")).setAsString(FUltimo.raw() < 0 ? QStringLiteral("D") : QStringLiteral("C"));
}

// Only the tables are closed; the balances and totals keep the values of the last load.
void TRelExtratoConsDados::Fechar()
{
    qrExtrato->close();
    mtbResumo->close();
}

void TRelExtratoConsDados::Carregar(const TFiltroExtratoCons &aFiltro)
{
    // The opening balance is taken at the day before the period: for 1 March 2024, at 29 February.
    // Without ContaData both balances are zero.
    FSaldoAnterior = ContaData ? ContaData->GetSaldoPorContas(aFiltro.Contas, aFiltro.De.addDays(-1)) : Money();
    FSaldoFinal = ContaData ? ContaData->GetSaldoPorContas(aFiltro.Contas, aFiltro.Ate) : Money();
    qrExtrato->MacroByName(QStringLiteral("Condition1")).setAsString(Condicao(aFiltro));
    // An open query is closed first so that the new condition is run and beforeOpen starts the
    // balance afresh.
    qrExtrato->close();
    qrExtrato->open();

    // The totals of what the list shows; cancelled rows count in neither.
    FReceitas = Money();
    FDespesas = Money();
    TDataSet &q = *qrExtrato;
    // Rows are read by number and column index, without moving the current row.
    const int n = q.recordCount();
    const int fStatus = q.fieldByName(QStringLiteral("STATUS")).index();
    const int fReceita = q.fieldByName(QStringLiteral("Receita")).index();
    const int fDespesa = q.fieldByName(QStringLiteral("Despesa")).index();
    for (int r = 0; r < n; ++r) {
        if (q.valueAt(r, fStatus).toInt() == 2)
            continue;
        // A row fills at most one of the two columns; the other is null and adds 0. Despesa is
        // already negative, so the expense total is negative as well.
        FReceitas += Money::fromDouble(q.valueAt(r, fReceita).toDouble());
        FDespesas += Money::fromDouble(q.valueAt(r, fDespesa).toDouble());
    }
    q.first();

    TDataSet &t = *mtbResumo;
    // The lines below are only appended, so the table is restarted first to keep an earlier
    // summary from remaining.
    t.close();
    t.open();
    auto linha = [&t](const QString &aMargem, const QString &aDescricao, Money aValor) {
        t.append();
        t.fieldByName(QStringLiteral("Margim")).setAsString(aMargem);
        t.fieldByName(QStringLiteral("Descricao")).setAsString(aDescricao);
        t.fieldByName(QStringLiteral("Valor")).setAsMoney(aValor);
        t.post();
    };
    // The lines appear in the order they are appended. With nothing filtered out, 1000, 500 and
    // -200 would lead to a final balance of 1300.
    linha(QStringLiteral("Resumo"), QStringLiteral("Saldo Anterior"), FSaldoAnterior);
    linha(QString(), QStringLiteral("Total de Receitas"), FReceitas);
    linha(QString(), QStringLiteral("Total de Despesas"), FDespesas);
    linha(QString(), QStringLiteral("Saldo Final"), FSaldoFinal);
    t.first();
}
