/*
 * Prepares the figures of the financial summary: account and card balances, income and expense by
 * category, and the upcoming items. Balances come from two queries whose calculated fields are
 * worked out row by row; for cards, the next invoices are first gathered in FFaturas, which the
 * calculation then only looks up. The category figures start from a tree built by CategoriaAux,
 * which is cut down to a sorted list, a short chart and a total. The upcoming items are written by
 * ProgramacaoData into a table laid out in the constructor. CategoriaAux, ContaData and
 * ProgramacaoData must exist before the matching Abrir methods are called, while FaturaContaData
 * and ConfigData may be null.
 */
#include "reports/TResFinanceiroData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "app/TConfigData.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <algorithm>

TResFinanceiroData *ResFinanceiroData = nullptr;

namespace {

// Each account's all-time totals of the transactions that are not cancelled, whatever their
// date, come from TOTAIS_CONTA, which the data file keeps by the program's one rule for a
// received transfer (the account list and the account reports read the same): multiplied
// ones in REC_TRANSF1, divided ones and those without a rule in REC_TRANSF0. A few rows per
// account instead of every transaction.
const QString SqlTotais = QStringLiteral(
    " coalesce(t.RECEITAS, 0) TOTALRECEITAS, coalesce(t.REC_TRANSF0, 0) TOTALRECTRANSF0,\n"
    " coalesce(t.REC_TRANSF1, 0) TOTALRECTRANSF1, coalesce(t.DESPESAS, 0) TOTALDESPESAS\n"
    "from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    " left join BANCO bc on bc.ID = ct.BANCO_ID\n"
    " left join MOEDA md on md.ID = ct.MOEDA_ID\n"
    " left join (select CONTA_ID, sum(RECEITAS) RECEITAS, sum(DESPESAS) DESPESAS, sum(REC_TRANSF0) REC_TRANSF0,\n"
    "   sum(REC_TRANSF1) REC_TRANSF1 from TOTAIS_CONTA group by CONTA_ID) t on t.CONTA_ID = ct.ID\n");
// This piece ends in a comma and SqlTotais begins with more columns, so the parts join only in
// this order, with each query's own column in between also ending in a comma.
const QString SqlColunasConta = QStringLiteral(
    "select ct.ID, ct.TIPOCONTA_ID, tc.DESCRICAO TIPO_CONTA, tc.SUB_TIPO, ct.BANCO_ID, bc.NOME NOME_BANCO, ct.NOME,\n"
    " ct.NUM_CONTA, ct.DIG_NUM_CONTA, ct.NUM_AGENCIA, ct.DIG_NUM_AGENCIA, ct.INATIVO, ct.LIMITE, ct.MOEDA_ID,\n"
    " md.SIGLA MOEDA_SIGLA, ct.DIA_VENCIMENTO, ct.MELHOR_DIA_COMPRA, ct.CRIADO, ct.ATUALIZADO,\n");
// An account without a type counts as cash, as in the accounts module.
const QString SqlResContas = SqlColunasConta + QStringLiteral(" ct.SOMA_SALDO,\n") + SqlTotais
    + QStringLiteral("where ct.INATIVO = 0 and ct.SHOW_RES_FIN = 1 and coalesce(tc.SUB_TIPO, 0) <> 2 and %Condition1 \n"
                     "order by %OrderFields \n");
// There is no coalesce here, so an account without a type fails the comparison and stays out of
// the cards. With the opposite test in SqlResContas, an active account marked for the summary
// falls into exactly one of the two lists.
const QString SqlResCartao = SqlColunasConta + QStringLiteral(" ct.ICON_IMG,\n") + SqlTotais
    + QStringLiteral("where ct.INATIVO = 0 and ct.SHOW_RES_FIN = 1 and tc.SUB_TIPO = 2 and %Condition1 \n"
                     "order by %OrderFields \n");

// The filter repeats the fixed part of SqlResContas, so a change to which accounts are listed must
// be made in both. count(distinct) skips nulls: accounts without a currency do not add one.
const QString SqlCountMoedas = QStringLiteral(
    "select count(distinct ct.MOEDA_ID) QTDEMOEDAS from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    "where ct.INATIVO = 0 and ct.SHOW_RES_FIN = 1 and coalesce(tc.SUB_TIPO, 0) <> 2");
// The same count for cards, with the fixed filter of SqlResCartao.
const QString SqlCountMoedasCartao = QStringLiteral(
    "select count(distinct ct.MOEDA_ID) QTDEMOEDAS from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    "where ct.INATIVO = 0 and ct.SHOW_RES_FIN = 1 and tc.SUB_TIPO = 2");

const QString FmtSaldo = QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)");
const QString FmtValorProg = QStringLiteral("#,#,#,#,#,#0.00;(#,#,#,#,#,#0.00)");
const QString TextoOutros = QStringLiteral("(Outros)");
// The number of categories shown under their own name in a chart; the rest share one further row,
// so a chart has at most nine.
constexpr int LinhasGrafico = 8;
// The chart row of "(Outros)" stands for several categories, so it carries none.
constexpr int IdOutros = 0;

TField &F(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }
Money dinheiro(TDataSet &ds, const char *aNome) { return F(ds, aNome).asMoney(); }

// The two transfer totals cover separate groups of transactions, so adding both counts each
// received transfer once.
Money totalRecReal(TDataSet &ds)
{
    return dinheiro(ds, "TOTALRECEITAS") + dinheiro(ds, "TOTALRECTRANSF0") + dinheiro(ds, "TOTALRECTRANSF1");
}

// Lays out both kinds of category table. Only the summary lists get Footer, and escreverLinhas
// tells the two kinds apart by that field.
void camposResumoPlanConta(TDataSet &t, bool Resumo)
{
    t.addField(QStringLiteral("ID"), ftInteger);
    t.addField(QStringLiteral("PlanConta"), ftString, 100);
    TField &total = t.addField(QStringLiteral("Total"), ftCurrency);
    if (Resumo) {
        total.setDisplayFormat(FmtSaldo);
        t.addField(QStringLiteral("Footer"), ftSmallint);
    }
}

// Only appends, so the caller must have opened the table and cleared the rows of an earlier run.
void escreverLinhas(TDataSet &t, const QList<TItemResPlanConta> &aLinhas)
{
    // findField gives null for the chart tables, which have no Footer; the write below is then
    // skipped.
    TField *footer = t.findField(QStringLiteral("Footer"));
    for (const TItemResPlanConta &l : aLinhas) {
        t.append();
        F(t, "ID").setAsInteger(l.Id);
        F(t, "PlanConta").setAsString(l.PlanConta);
        F(t, "Total").setAsMoney(l.Total);
        if (footer)
            footer->setAsInteger(0);
        t.post();
    }
}

} // namespace

TResFinanceiroData::TResFinanceiroData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TResFinanceiroData"));

    qrResContas.setObjectName(QStringLiteral("qrResContas"));
    qrResContas.setHSQL(SqlResContas);
    qrResCartao.setObjectName(QStringLiteral("qrResCartao"));
    qrResCartao.setHSQL(SqlResCartao);
    for (THIBQuery *q : {&qrResContas, &qrResCartao}) {
        // The macro stands after an "and" in the SQL, so it needs a complete condition even when
        // nothing is filtered; an empty text would break the statement.
        q->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
        q->MacroByName(QStringLiteral("OrderFields")).setAsString(QStringLiteral("ct.Nome"));
        q->addCalcField(QStringLiteral("TotalRecReal"), ftCurrency);
        q->addCalcField(QStringLiteral("Saldo"), ftCurrency).setDisplayFormat(FmtSaldo);
        q->afterOpen = [](TDataSet &ds) { F(ds, "MOEDA_SIGLA").setDisplayLabel(QStringLiteral("Moeda")); };
    }

    qrResContas.addCalcField(QStringLiteral("Negativo"), ftInteger);
    qrResContas.addCalcField(QStringLiteral("SaldoSomado"), ftCurrency).setDisplayFormat(FmtSaldo);
    // The balance is all receipts less all expenses. With receipts of 1000, transfers of 200 and
    // 50 and expenses of 1300, Saldo is -50 and Negativo is 1; SaldoSomado is -50 only if
    // SOMA_SALDO is 1, otherwise zero, so the column can be added up without the accounts left out
    // of the sum.
    qrResContas.onCalcFields = [](TDataSet &ds) {
        const Money rec = totalRecReal(ds);
        const Money saldo = rec - dinheiro(ds, "TOTALDESPESAS");
        F(ds, "TotalRecReal").setAsMoney(rec);
        F(ds, "Saldo").setAsMoney(saldo);
        F(ds, "Negativo").setAsInteger(saldo < Money() ? 1 : 0);
        // SOMA_SALDO null counts as not summed.
        F(ds, "SaldoSomado").setAsMoney(!F(ds, "SOMA_SALDO").isNull() && F(ds, "SOMA_SALDO").asInteger() == 1 ? saldo
                                                                                                             : Money());
    };

    TField &proxFatura = qrResCartao.addCalcField(QStringLiteral("ProxFatura"), ftDate);
    proxFatura.setDisplayLabel(QStringLiteral("Próx. Fatura"));
    proxFatura.setDisplayFormat(QStringLiteral("dd/mmm"));
    qrResCartao.addCalcField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(QStringLiteral("#,#,#,#0.00"));
    qrResCartao.addCalcField(QStringLiteral("LimitePerc"), ftCurrency);
    // This assignment replaces the handler given in the loop above, which is why the currency
    // label is set again here.
    qrResCartao.afterOpen = [](TDataSet &ds) {
        F(ds, "MOEDA_SIGLA").setDisplayLabel(QStringLiteral("Moeda"));
        F(ds, "LIMITE").setDisplayLabel(QStringLiteral("Limite"));
        F(ds, "LIMITE").setDisplayFormat(FmtSaldo);
    };
    // The next invoices are read before the rows' calculation, not inside it (the invoices
    // module may create one).
    qrResCartao.beforeOpen = [this](TDataSet &) { FFaturas.clear(); };
    // Receives a range of loaded rows and adds their invoices to the map. The clearing belongs in
    // beforeOpen, because clearing here would drop the invoices of a range handled earlier in the
    // same opening.
    qrResCartao.beforeCalcLoaded = [this](TDataSet &ds, int aPrimeira, int aQuantas) {
        lerFaturas(ds, aPrimeira, aQuantas);
    };
    qrResCartao.onCalcFields = [this](TDataSet &ds) {
        const Money rec = totalRecReal(ds);
        const Money limite = dinheiro(ds, "LIMITE");
        // For a card the limit is added, so Saldo is the credit still available rather than the
        // account's balance. With a limit of 1000, receipts of 200 and expenses of 500 it is 700.
        const Money saldo = rec - dinheiro(ds, "TOTALDESPESAS") + limite;
        F(ds, "TotalRecReal").setAsMoney(rec);
        F(ds, "Saldo").setAsMoney(saldo);
        // The used share of the limit; an empty bar for a card without a limit.
        Money perc;
        // The test also keeps the division from meeting a zero limit. In the example above (1000 -
        // 700) / 1000 gives 30. The clamp holds a card with more receipts than expenses at 0 and
        // one over its limit at 100.
        if (limite > Money())
            perc = std::clamp((limite - saldo) / limite * 100, Money(), Money::fromInt(100));
        F(ds, "LimitePerc").setAsMoney(perc);
        // Without a next invoice both stay empty.
        const auto fatura = FFaturas.constFind(F(ds, "ID").asInteger());
        if (fatura != FFaturas.constEnd()) {
            F(ds, "ProxFatura").setAsDate(fatura->Vencimento);
            F(ds, "Total").setAsMoney(fatura->Valor);
        }
    };

    qrCountMoedas.setObjectName(QStringLiteral("qrCountMoedas"));
    qrCountMoedas.setSQL(SqlCountMoedas);
    qrCountMoedasCartao.setObjectName(QStringLiteral("qrCountMoedasCartao"));
    qrCountMoedasCartao.setSQL(SqlCountMoedasCartao);

    mtbResReceitas.setObjectName(QStringLiteral("mtbResReceitas"));
    mtbResDespesas.setObjectName(QStringLiteral("mtbResDespesas"));
    mtbResGraphRec.setObjectName(QStringLiteral("mtbResGraphRec"));
    mtbResGraphDesp.setObjectName(QStringLiteral("mtbResGraphDesp"));
    camposResumoPlanConta(mtbResReceitas, true);
    camposResumoPlanConta(mtbResDespesas, true);
    camposResumoPlanConta(mtbResGraphRec, false);
    camposResumoPlanConta(mtbResGraphDesp, false);

    // The upcoming items in the layout of the schedules' summary table.
    TDataSet &p = mtbResFinProg;
    p.setObjectName(QStringLiteral("mtbResFinProg"));
    // Adds one stored column and returns it, so a call can override the defaults given here, such
    // as the currency format. Labels are read as UTF-8 because they carry accents; the field names
    // are plain ASCII.
    auto campo = [&p](const char *aNome, TFieldType aTipo, int aTam = 0, const char *aRotulo = nullptr) -> TField & {
        TField &f = p.addField(QString::fromLatin1(aNome), aTipo, aTam);
        if (aRotulo)
            f.setDisplayLabel(QString::fromUtf8(aRotulo));
        if (aTipo == ftCurrency)
            f.setDisplayFormat(FmtValorProg);
        return f;
    };
    campo("Tipo", ftSmallint, 0, "Cód. Tipo").setVisible(false);
    campo("TipoStr", ftString, 50, "Tipo");
    campo("Status", ftInteger);
    campo("Programacao_ID", ftInteger);
    campo("Conta", ftString, 100);
    campo("Descricao", ftString, 100, "Descrição");
    campo("Favorecido", ftString, 120);
    campo("Vencimento", ftDate).setDisplayFormat(QStringLiteral("dd/mmm"));
    p.addCalcField(QStringLiteral("VencimentoStr"), ftString, 30);
    p.addCalcField(QStringLiteral("ShortVencimento"), ftString, 10);
    campo("Competencia", ftDateTime).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    campo("Valor", ftCurrency);
    campo("Saldo", ftCurrency).setVisible(false);
    campo("SaldoFinal", ftCurrency, 0, "Saldo");
    p.addCalcField(QStringLiteral("Aviso"), ftString, 100);
    campo("Frequencia", ftInteger);
    campo("FrequenciaStr", ftString, 50, "Frequência");
    campo("NumeroDoc", ftString, 30, "Num Doc");
    campo("Conta_ID", ftInteger);
    campo("PlanConta_ID", ftInteger);
    campo("PlanContaStr", ftString, 200, "Plano de Conta");
    campo("CentroCusto_ID", ftInteger);
    campo("CCustoStr", ftString, 300, "Centro de Custos");
    campo("Favorecido_ID", ftInteger);
    campo("Residuo", ftCurrency);
    campo("TipoDoc_ID", ftInteger);
    campo("MultaEJuros", ftCurrency, 0, "Multa / Juros");
    campo("ValorFinal", ftCurrency, 0, "Valor Total");
    campo("Moeda_ID", ftInteger);
    campo("Cotacao", ftCurrency);
    campo("TipoVencimento", ftSmallint);
    campo("Responsavel", ftString, 100);
    p.addCalcField(QStringLiteral("ValorRec"), ftCurrency).setDisplayFormat(FmtValorProg);
    p.addCalcField(QStringLiteral("ValorDesp"), ftCurrency).setDisplayFormat(FmtValorProg);
    campo("TipoFreq", ftInteger);
    campo("VencOriginal", ftDate);
    campo("Conta_Para_Id", ftInteger);
    campo("ProgProj", ftCurrency);
    // Fills just one of the two columns, so the other stays empty in the row. A receivable or the
    // receiving side of a transfer with Valor 80 puts 80 in ValorRec; all other types go to
    // ValorDesp.
    p.onCalcFields = [](TDataSet &ds) {
        const int tipo = F(ds, "Tipo").asInteger();
        const bool entra = tipo == taCReceber || tipo == taTransfDestino || tipo == taTransfFatDestino;
        F(ds, entra ? "ValorRec" : "ValorDesp").setAsMoney(dinheiro(ds, "Valor"));
    };

    mtbResProgChart.setObjectName(QStringLiteral("mtbResProgChart"));
    mtbResProgChart.addField(QStringLiteral("Data"), ftDate).setDisplayFormat(QStringLiteral("dd/mm"));
    mtbResProgChart.addField(QStringLiteral("Saldo"), ftCurrency).setDisplayFormat(QStringLiteral("#,#,#,#0;(#,#,#,#0)"));
    mtbResProgChart.addCalcField(QStringLiteral("DataStr"), ftString, 10);
    mtbResProgChart.onCalcFields = [](TDataSet &ds) {
        const QDate d = F(ds, "Data").asDate();
        // In Qt's date patterns the month is the capital MM, unlike in the field's display format
        // above.
        F(ds, "DataStr").setAsString(d.isValid() ? d.toString(QStringLiteral("dd/MM")) : QString());
    };

    // Published last, once the queries and tables have their fields and handlers.
    ResFinanceiroData = this;
}

TResFinanceiroData::~TResFinanceiroData()
{
    // Clears the global pointer only if it still refers to this instance, so a later one stays
    // reachable.
    if (ResFinanceiroData == this)
        ResFinanceiroData = nullptr;
}

// ---- accounts and cards ------------------------------------------------------------------------

void TResFinanceiroData::lerFaturas(TDataSet &ds, int aPrimeira, int aQuantas)
{
    // Without the invoices module the map stays empty, and the cards simply show no next invoice.
    if (!FaturaContaData)
        return;
    // loadedValue addresses a cell by row and field index, so the indexes are looked up once
    // before the loop.
    const int id = F(ds, "ID").index();
    const int diaVenc = F(ds, "DIA_VENCIMENTO").index();
    const int melhorDia = F(ds, "MELHOR_DIA_COMPRA").index();
    // The invoice the next purchase falls into, or the first open one.
    const bool proxima = !ConfigData || ConfigData->ResFinProxFatCartao() != 0;
    // aQuantas is a count, not a last row: starting at 100 with 50 rows, the loop covers 100 to
    // 149.
    for (int i = aPrimeira; i < aPrimeira + aQuantas; ++i) {
        const int conta = ds.loadedValue(i, id).toInt();
        // Declared inside the loop so that each card starts with an invalid date and a zero
        // amount; otherwise one card's invoice could be taken over by the next.
        QDate venc;
        Money valor;
        if (proxima)
            FaturaContaData->BuscarValorProxFatura(conta, ds.loadedValue(i, diaVenc).toInt(),
                                                   ds.loadedValue(i, melhorDia).toInt(), venc, valor, Relogio::Hoje());
        else
            FaturaContaData->BuscarValorProxFatAberta(conta, venc, valor);
        // An invalid due date means no invoice was found. The card then gets no entry, which is
        // how the calculation knows to leave ProxFatura and Total empty.
        if (venc.isValid())
            FFaturas.insert(conta, {venc, valor});
    }
}

// Tells whether the listed accounts, or cards, use more than one currency. Accounts without any
// currency count as none, so a list made only of those gives false.
bool TResFinanceiroData::TemVariasMoedas(bool Cartao)
{
    TIBQuery &q = Cartao ? qrCountMoedasCartao : qrCountMoedas;
    // Closing first makes each call count afresh instead of reading an earlier result.
    q.close();
    try {
        q.open();
        const bool varias = F(q, "QTDEMOEDAS").asInteger() > 1;
        q.close();
        return varias;
    } catch (...) {
        // The query is closed on failure too, and the error still reaches the caller.
        q.close();
        throw;
    }
}

// ---- income and expense by category -------------------------------------------------------------

void TResFinanceiroData::Periodo(int aPeriodo, const QDate &aHoje, QDate &De, QDate &Ate)
{
    // Period 1 reaches back 30 days and ends today, so it touches 31 dates: on 31 March it runs
    // from 1 to 31 March. Any other value means the whole current month, including the days still
    // to come: on 15 February 2024 it runs from the 1st to the 29th.
    if (aPeriodo == 1) {
        De = aHoje.addDays(-30);
        Ate = aHoje;
    } else {
        De = QDate(aHoje.year(), aHoje.month(), 1);
        Ate = QDate(aHoje.year(), aHoje.month(), aHoje.daysInMonth());
    }
}

// Works on plain lists, with no table involved: it filters and adds up, sorts from the largest
// down, then splits off the chart. Categories at zero or below are left out of the list, the chart
// and the total alike, so the total is not a net figure.
TResPlanConta TResFinanceiroData::PreencherResPlanConta(const QList<TItemResPlanConta> &aLinhas)
{
    TResPlanConta r;
    for (const TItemResPlanConta &l : aLinhas)
        if (l.Total > Money()) {
            r.Resumo << l;
            r.Total += l.Total;
        }
    // The stable sort keeps categories with equal totals in the order they came in, so the list
    // does not change between runs on the same data.
    std::stable_sort(r.Resumo.begin(), r.Resumo.end(),
                     [](const TItemResPlanConta &a, const TItemResPlanConta &b) { return a.Total > b.Total; });
    // The ninth category opens the "(Outros)" row, and later ones are added to it as the last row,
    // so the order of the branches matters. With ten categories of 100, 90 and so on down to 10,
    // the chart gets 100 to 30 under their names and "(Outros)" with 20 + 10 = 30. The chart still
    // adds up to the full total of 550.
    for (int i = 0; i < r.Resumo.size(); ++i) {
        if (i < LinhasGrafico)
            r.Grafico << r.Resumo[i];
        else if (i == LinhasGrafico)
            r.Grafico << TItemResPlanConta{IdOutros, TextoOutros, r.Resumo[i].Total};
        else
            r.Grafico.last().Total += r.Resumo[i].Total;
    }
    return r;
}

void TResFinanceiroData::PreencherResPlanConta(TDataSet &aArvore, TDataSet &aResumo, TDataSet &aGrafico,
                                               Money &TotalLanc)
{
    // Only rows at level 1 are collected, so an amount in a deeper row counts only if the tree has
    // already included it in its level 1 row.
    QList<TItemResPlanConta> nivel1;
    // The fields are looked up once; each reference gives the value of whichever row the loop has
    // reached. The loop leaves the tree positioned at its end.
    TField &nivel = F(aArvore, "Nivel");
    TField &id = F(aArvore, "ID");
    TField &nome = F(aArvore, "PlanConta");
    TField &total = F(aArvore, "Total");
    for (aArvore.first(); !aArvore.eof(); aArvore.next())
        if (nivel.asInteger() == 1)
            nivel1.append({id.asInteger(), nome.asString(), total.asMoney()});
    const TResPlanConta r = PreencherResPlanConta(nivel1);

    // Closing and reopening starts the table over, since escreverLinhas only appends.
    aResumo.close();
    aResumo.open();
    escreverLinhas(aResumo, r.Resumo);
    // Controls bound to the chart table are held still while its rows are replaced. Every disable
    // needs its enable, so it is repeated in the error path before the exception goes on.
    aGrafico.disableControls();
    try {
        aGrafico.close();
        aGrafico.open();
        escreverLinhas(aGrafico, r.Grafico);
        aGrafico.first();
    } catch (...) {
        aGrafico.enableControls();
        throw;
    }
    aGrafico.enableControls();
    // Set only after both tables are filled; if an exception occurs earlier, the caller's variable
    // keeps its former value.
    TotalLanc = r.Total;
    aResumo.first();
}

void TResFinanceiroData::AbrirRes(bool Receitas, Money &TotalLanc, int aPeriodo)
{
    TDataSet &resumo = Receitas ? mtbResReceitas : mtbResDespesas;
    // Closed before the tree is built, so a failure there does not leave the figures of an earlier
    // period on show.
    resumo.close();
    QDate de, ate;
    Periodo(aPeriodo, Relogio::Hoje(), de, ate);
    // The tree must be prepared for the period before it is read below. Income and expense have
    // separate trees, and each call must read the one it has just prepared.
    if (Receitas)
        CategoriaAux->PreparePlanContaTreeRec(de, ate);
    else
        CategoriaAux->PreparePlanContaTreeDesp(de, ate);
    PreencherResPlanConta(Receitas ? CategoriaAux->mdtPlanContaRec : CategoriaAux->mdtPlanContaDesp, resumo,
                          Receitas ? mtbResGraphRec : mtbResGraphDesp, TotalLanc);
}

void TResFinanceiroData::AbrirResReceitas(Money &TotalLanc, int aPeriodo) { AbrirRes(true, TotalLanc, aPeriodo); }

void TResFinanceiroData::AbrirResDespesas(Money &TotalLanc, int aPeriodo) { AbrirRes(false, TotalLanc, aPeriodo); }

void TResFinanceiroData::FecharResMensal()
{
    FecharDataSet(mtbResReceitas);
    FecharDataSet(mtbResDespesas);
}

// ---- upcoming items ---------------------------------------------------------------------------------

void TResFinanceiroData::AbrirResProgramacao(const QDate &Ate, bool IncluirVenc)
{
    const QList<int> contas = ContaData->GetContasShowResFin(-1, true);
    // The schedule cache is checked before the summary is opened, over a span from seven days ago
    // up to Ate.
    ProgramacaoData->VerificarProgCache(Relogio::Agora().addDays(-7).date(), Ate);
    // Fills the table laid out in the constructor, limited to the accounts gathered above; a
    // change to those columns must keep matching what ProgramacaoData writes.
    ProgramacaoData->AbrirResumoProgramacao(Ate, &mtbResFinProg, IncluirVenc ? 1 : 0, 1, contas, -1, false);
}

void TResFinanceiroData::FecharResProgramacao() { FecharDataSet(mtbResFinProg); }
