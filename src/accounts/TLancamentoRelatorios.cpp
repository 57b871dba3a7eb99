// The transaction reports of TLancamentoData: by payee, the category and cost-centre trees
// with their detail, and the small lists of a payee's or a category's transactions.
//
// Each tree and its detail count the same items, each once: a transaction (income or
// expense) on its own category or cost centre, and every split line on the line's. An item
// is income or expense by its effective type; an income is in the period by its date, an
// expense by its date unless it is on a card invoice, where the invoice decides (due date
// with UsarVencFatResDesp, closed invoices only with UsarFatFechadaRel). Roots follow the
// same rule as every other node.
#include "accounts/TLancamentoData.h"
#include "accounts/TCategoriaAux.h"
#include "app/TConfigData.h"
#include "base/kxFuncAuxUtils.h"
#include "data/CondicaoSQL.h"
#include "data/DB.Utils.h"
#include "data/TransacaoUnica.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <tuple>
#include <vector>

namespace {

const QString FmtArvore = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");
const QString FmtDespesaArvore = QStringLiteral("(#,#,#,#,0.00)");
const QString FmtDetalhe = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
const QString MsgNaoInformado = QStringLiteral("(Não informado)");
const QString CondicaoNenhum = QStringLiteral("lanc.id = -1");

// The effective type of a split line in the category tree: the transaction's, flipped for a
// negative line (a negative line of an expense is income).
const QString TipoDaLinha = QStringLiteral("iif(ld.VALOR < 0, 1 - lanc.TIPO, lanc.TIPO)");
// Amounts summed exactly, in 1/10,000 units.
QString emUnidades(const QString &aValor)
{
    return QStringLiteral("cast(round(") + aValor + QStringLiteral(" * 10000, 0) as bigint)");
}

// What one tree counts, as two selections with the same columns: the transactions and the
// split lines. Each reads its table once; an item on an invoice is judged by the invoice
// conditions (ConditionVenc, ConditionDVenc) when it is an expense, by the date conditions
// otherwise. aJuntar* add the joins the columns need.
//
// %Faixa repeats, outside the OR, what both branches require of a transaction's account and
// date, so that the engine reads the span through LANCAMENTOS_CONTA_DATA_IDX instead of every
// transaction. Split lines of categories (nearly every line has one) are reached from the
// transactions of that span (%DeLinhas); without a period in %Faixa, and for cost centres
// (few lines have one), every line is read with its transaction. %JuntarFatura is the invoice
// join, only when a condition reads the invoice.
struct Selecoes
{
    QString transacoes, linhas;
};

const QString DeTransacoes = QStringLiteral("from LANCAMENTOS lanc\n"
                                            "%JuntarFatura\n");
const QString DeLinhas = QStringLiteral("from LANCAMENTOS_DIV ld\n"
                                        "left join LANCAMENTOS lanc on lanc.ID = ld.LANCAMENTO_ID");
// The left join keeps the transactions first; the conditions on the line drop the rows
// without one.
const QString DeLinhasPorLancamento = QStringLiteral("from LANCAMENTOS lanc\n"
                                                     "left join LANCAMENTOS_DIV ld on ld.LANCAMENTO_ID = lanc.ID");
const QString JuntarFatura = QStringLiteral("left join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID");
// A transaction by its type, on its own category or cost centre.
QString ondeTransacoes(const QString &aColuna)
{
    return QStringLiteral("where lanc.STATUS <> 2 and lanc.TIPO in (0, 1) and ") + aColuna
        + QStringLiteral(" is not null\n"
                         "  and ( ( (lanc.TIPO = 0 or lanc.FATURA_ID is null) and %Condition1 )\n"
                         "     or ( lanc.TIPO = 1 and lanc.FATURA_ID is not null and %ConditionVenc ) )\n"
                         "  and %Faixa \n");
}
// A split line of effective type aTipo, on the line's category or cost centre; aFaixa adds
// %Faixa.
QString ondeLinhas(const QString &aColuna, const QString &aTipo, bool aFaixa)
{
    return QStringLiteral("where lanc.STATUS <> 2 and lanc.TIPO in (0, 1) and ") + aColuna
        + QStringLiteral(" is not null and ") + aTipo + QStringLiteral(" in (0, 1)\n  and ( ( (") + aTipo
        + QStringLiteral(" = 0 or lanc.FATURA_ID is null) and %ConditionDiv )\n     or ( ") + aTipo
        + QStringLiteral(" = 1 and lanc.FATURA_ID is not null and %ConditionDVenc ) )\n")
        + (aFaixa ? QStringLiteral("  and %Faixa \n") : QString());
}

Selecoes selecoesPlanConta(const QString &aColTransacao, const QString &aColLinha, const QString &aJuntarTransacao,
                           const QString &aJuntarLinha)
{
    return {QStringLiteral("select ") + aColTransacao + QStringLiteral("\n") + DeTransacoes + aJuntarTransacao
                + ondeTransacoes(QStringLiteral("lanc.PLANCONTA_ID")),
            QStringLiteral("select ") + aColLinha + QStringLiteral("\n%DeLinhas\n%JuntarFatura\n") + aJuntarLinha
                + ondeLinhas(QStringLiteral("ld.PLANCONTA_ID"), TipoDaLinha, true)};
}

// Cost centres: a split line is income or expense by its category's type.
Selecoes selecoesCCusto(const QString &aColTransacao, const QString &aColLinha, const QString &aJuntarTransacao,
                        const QString &aJuntarLinha)
{
    return {QStringLiteral("select ") + aColTransacao + QStringLiteral("\n") + DeTransacoes + aJuntarTransacao
                + ondeTransacoes(QStringLiteral("lanc.CCUSTO_ID")),
            QStringLiteral("select ") + aColLinha + QStringLiteral("\n") + DeLinhas + QStringLiteral("\n%JuntarFatura\n")
                + QStringLiteral("left join PLAN_CONTA lpc on lpc.ID = ld.PLANCONTA_ID\n") + aJuntarLinha
                + ondeLinhas(QStringLiteral("ld.CCUSTO_ID"), QStringLiteral("lpc.TIPO"), false)};
}

QString uniao(const Selecoes &s) { return s.transacoes + QStringLiteral("union all\n") + s.linhas; }

// Each item's own sums in 1/10,000 units, by item id (CAT). The chart is read apart: joined
// to this grouped query, the engine would run the grouping once per item.
QString sqlSomas(bool aCCusto)
{
    const QString v = emUnidades(QStringLiteral("lanc.VALOR")) + QStringLiteral(" as V");
    const QString vLinha = emUnidades(QStringLiteral("abs(ld.VALOR)")) + QStringLiteral(" as V");
    const Selecoes s = aCCusto
        ? selecoesCCusto(QStringLiteral("lanc.CCUSTO_ID as CAT, lanc.TIPO as E, ") + v,
                         QStringLiteral("ld.CCUSTO_ID as CAT, lpc.TIPO as E, ") + vLinha, QString(), QString())
        : selecoesPlanConta(QStringLiteral("lanc.PLANCONTA_ID as CAT, lanc.TIPO as E, ") + v,
                            QStringLiteral("ld.PLANCONTA_ID as CAT, ") + TipoDaLinha + QStringLiteral(" as E, ") + vLinha,
                            QString(), QString());
    return QStringLiteral("select k.CAT, sum(iif(k.E = 0, k.V, 0)) as RECEITA, sum(iif(k.E = 1, k.V, 0)) as DESPESA\n"
                          "from (\n")
        + uniao(s) + QStringLiteral(") k\ngroup by k.CAT");
}

// The chart or the cost centres, children by name.
const QString SqlItensPlanConta = QStringLiteral(
    "select ID, PLANCONTA, PLANCONTA_ID, TIPO, coalesce(INATIVO, 0) from PLAN_CONTA order by PLANCONTA collate PT_BR, ID");
const QString SqlItensCCusto = QStringLiteral(
    "select ID, CCUSTO, CCUSTO_ID, -1, coalesce(INATIVO, 0) from CENTRO_CUSTO order by CCUSTO collate PT_BR, ID");

// The account's and payee's names (CONTA_ORIGEM, CLI_NOMEFANTASIA, CLI_RAZAOSOCIAL) are
// calculated columns of the detail, read once for the accounts and payees its rows carry: two
// joins for every row cost the engine a fifth of the query.
const QString ColunasLanc = QStringLiteral(
    "lanc.ID, lanc.DATA, lanc.DESCRICAO, lanc.NUMERO, lanc.STATUS, lanc.CONTA_ID,\n"
    "  lanc.CLIENTE_ID, lanc.FATURA_ID, lanc.COTACAO");
const QString SqlNomesContas = QStringLiteral("select ID, NOME from CONTA where ID in (%1)");
const QString SqlNomesClientes = QStringLiteral("select ID, NOME, RAZAO_SOCIAL from CLIENTE where ID in (%1)");
const QString SqlCategoriasDoDetalhe = QStringLiteral("select ID, PLANCONTA_ID, PLANCONTA, TIPO, ROOT from PLAN_CONTA");
// The converted value, and the stored one (VALOR_LANC) that the tree adds up.
const QString ValorTransacao = QStringLiteral("lanc.VALOR * coalesce(lanc.COTACAO, 1) as VALOR, lanc.VALOR as VALOR_LANC");
const QString ValorLinha =
    QStringLiteral("abs(ld.VALOR) * coalesce(lanc.COTACAO, 1) as VALOR, abs(ld.VALOR) as VALOR_LANC");

// The rows the category tree counts: a transaction row (TIPOREG 0) or a split-line row
// (TIPOREG 1, DIV_ID the line), each with its category and its effective type. They come
// unsorted: ordenarDetalhe puts them in chart order, which costs the engine a third of the
// query when it sorts the wide rows.
//
// PLANCONTA_ID is the category when the chart has it, else null. The category's columns
// (PLANCONTA_PCID, PLANCONTA, PLANCONTA_TIPO, PLANCONTA_ROOT) are calculated from the chart, read
// once: a join for every row costs the engine a fifth of the query. %PlanContaLanc and
// %PlanContaLinha read the row's category id as it stands, and the chart is asked only when a
// row's category is missing from it (see planContasNoPlano).
QString sqlDetalhePlanConta()
{
    const Selecoes s = selecoesPlanConta(
        QStringLiteral("%PlanContaLanc as PLANCONTA_ID,\n  cast(0 as smallint) as TIPOREG, cast(null as integer) as DIV_ID,"
                       " lanc.TIPO, ")
            + ColunasLanc + QStringLiteral(", lanc.CCUSTO_ID, ") + ValorTransacao,
        QStringLiteral("%PlanContaLinha as PLANCONTA_ID,\n  cast(1 as smallint) as TIPOREG, ld.ID as DIV_ID, ") + TipoDaLinha
            + QStringLiteral(" as TIPO, ") + ColunasLanc + QStringLiteral(", ld.CCUSTO_ID, ") + ValorLinha,
        QString(), QString());
    return uniao(s);
}

// The category id of a detail row: as it stands, or looked up in the chart (null when the
// chart has no such category).
QString planContaDoDetalhe(const QString &aColuna, bool aNoPlano)
{
    return aNoPlano ? QStringLiteral("(select p.ID from PLAN_CONTA p where p.ID = ") + aColuna + QStringLiteral(")")
                    : aColuna;
}

QString sqlDetalheCCusto()
{
    const QString cc = QStringLiteral("cc.ID as CCUSTO_ID, cc.CCUSTO_ID as CCUSTO_PCID, cc.CCUSTO,\n  ");
    const Selecoes s = selecoesCCusto(
        cc + QStringLiteral("cast(0 as smallint) as TIPOREG, cast(null as integer) as DIV_ID, lanc.TIPO, ")
            + ColunasLanc + QStringLiteral(", lanc.PLANCONTA_ID, ") + ValorTransacao,
        cc + QStringLiteral("cast(1 as smallint) as TIPOREG, ld.ID as DIV_ID, lpc.TIPO, ") + ColunasLanc
            + QStringLiteral(", ld.PLANCONTA_ID, ") + ValorLinha,
        QStringLiteral("left join CENTRO_CUSTO cc on cc.ID = lanc.CCUSTO_ID\n"),
        QStringLiteral("left join CENTRO_CUSTO cc on cc.ID = ld.CCUSTO_ID\n"));
    return uniao(s);
}

// By payee: incomes by date, expenses by date or, on an invoice, by the invoice.
const QString ColunasPorCliente = QStringLiteral(
    "select lanc.ID, lanc.CONTA_ID, lanc.TIPO, lanc.DESCRICAO, lanc.PLANCONTA_ID, lanc.CCUSTO_ID, lanc.STATUS,\n"
    "  lanc.CLIENTE_ID, lanc.FAVORECIDO, lanc.NUMERO, lanc.DATA, lanc.OBSERVACOES, lanc.FATURA_ID, lanc.COTACAO,\n"
    "  lanc.VALOR * coalesce(lanc.COTACAO, 1) as VALOR, cli.NOME as CLI_NOMEFANTASIA,\n"
    "  cli.RAZAO_SOCIAL as CLI_RAZAOSOCIAL, ct.NOME as CONTA_ORIGEM, pc.PLANCONTA_ID as PLANCONTA_PCID,\n"
    "  pc.PLANCONTA\n"
    "from LANCAMENTOS lanc\n");
const QString NomesPorCliente = QStringLiteral("left join CLIENTE cli on cli.ID = lanc.CLIENTE_ID\n"
                                               "left join CONTA ct on ct.ID = lanc.CONTA_ID\n"
                                               "left join PLAN_CONTA pc on pc.ID = lanc.PLANCONTA_ID\n");
const QString SqlLancPorCliente = QStringLiteral("select r.* from (\n") + ColunasPorCliente + NomesPorCliente
    + QStringLiteral("where lanc.TIPO in (0, 1) and (lanc.TIPO = 0 or lanc.FATURA_ID is null) and %ConditionData \n"
                     "  and %Condition1 \n"
                     "union all\n")
    + ColunasPorCliente + QStringLiteral("join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID\n") + NomesPorCliente
    + QStringLiteral("where lanc.TIPO = 1 and %ConditionVenc \n  and %Condition1 \n"
                     ") r\norder by r.CLI_NOMEFANTASIA collate PT_BR, r.DATA, r.ID");

const QString SqlResLancamentos = QStringLiteral("select lanc.* from LANCAMENTOSLIST lanc\n"
                                                 "where %Condition1 \n"
                                                 "order by lanc.DATA, lanc.ID, lanc.TIPO");

const QString SqlViewLancamentos = QStringLiteral(
    "select lanc.*, cli.NOME as CLI_NOMEFANTASIA, cli.RAZAO_SOCIAL as CLI_RAZAOSOCIAL, ct.NOME as CONTA_ORIGEM,\n"
    "  pc.PLANCONTA\n"
    "from LANCAMENTOS lanc\n"
    "left join CLIENTE cli on cli.ID = lanc.CLIENTE_ID\n"
    "left join CONTA ct on ct.ID = lanc.CONTA_ID\n"
    "left join PLAN_CONTA pc on pc.ID = lanc.PLANCONTA_ID\n"
    "where %Condition1 \n"
    "order by lanc.DATA desc, lanc.ID desc");

const QString SqlLancPorCategoria = QStringLiteral(
    "select lanc.ID, lanc.TIPO, lanc.DATA, lanc.DESCRICAO, lanc.NUMERO, lanc.VALOR, lanc.STATUS, lanc.CONTA_ID,\n"
    "  lanc.CLIENTE_ID, lanc.PLANCONTA_ID, lanc.CCUSTO_ID, lanc.OBSERVACOES, cli.NOME as CLI_NOMEFANTASIA,\n"
    "  cli.RAZAO_SOCIAL as CLI_RAZAOSOCIAL, ct.NOME as CONTA_ORIGEM\n"
    "from LANCAMENTOS lanc\n"
    "left join CLIENTE cli on cli.ID = lanc.CLIENTE_ID\n"
    "left join CONTA ct on ct.ID = lanc.CONTA_ID\n"
    "where lanc.TIPO in (0, 1) and %Condition1 \n"
    "order by lanc.DATA, lanc.ID");

QString periodo(const QString &aColuna, const QDate &De, const QDate &Ate)
{
    return QStringLiteral("( ( ") + aColuna + QStringLiteral(" >= ") + DataParaSQL(De) + QStringLiteral(") and ( ")
        + aColuna + QStringLiteral(" <= ") + DataParaSQL(Ate) + QStringLiteral("))");
}

bool usarVencimento() { return ConfigData && ConfigData->UsarVencFatResDesp(); }
bool soFaturasFechadas() { return ConfigData && ConfigData->UsarFatFechadaRel(); }

// Every account id the transactions carry (those of deleted accounts too), each found by one
// step along LANCAMENTOS_CONTA_DATA_IDX; at most MaxContasFaixa of them.
constexpr int MaxContasFaixa = 200;
const QString SqlContasDosLancamentos = QStringLiteral(
    "with recursive c (ID, N) as (\n"
    "  select min(CONTA_ID), 1 from LANCAMENTOS\n"
    "  union all\n"
    "  select (select min(l.CONTA_ID) from LANCAMENTOS l where l.CONTA_ID >= c.ID + 1), c.N + 1 from c\n"
    "  where c.ID is not null and c.N <= %1)\n"
    "select ID from c where ID is not null")
                                                .arg(MaxContasFaixa);

// The %Faixa of a report: the accounts (the filter's, or every account and none) and, when
// both branches date an item by the transaction's date, the period. Without the period a
// reading by account would cover every transaction, so only an account filter is kept.
QString faixa(const TLancamentoData::TListaIds &aContas, const QDate &De, const QDate &Ate)
{
    if (aContas) {
        QString s = QStringLiteral("lanc.CONTA_ID in (") + ListaIdsParaSQL(*aContas) + QStringLiteral(")");
        if (!usarVencimento())
            s += QStringLiteral(" and ") + periodo(QStringLiteral("lanc.DATA"), De, Ate);
        return s;
    }
    if (usarVencimento())
        return QStringLiteral("0=0");
    QList<int> contas;
    for (const QVariantList &r : ConsultarLinhas(SqlContasDosLancamentos))
        contas << r.value(0).toInt();
    const QString periodoLanc = periodo(QStringLiteral("lanc.DATA"), De, Ate);
    if (contas.size() > MaxContasFaixa)
        return periodoLanc;
    return QStringLiteral("(lanc.CONTA_ID in (") + ListaIdsParaSQL(contas)
        + QStringLiteral(") or lanc.CONTA_ID is null) and ") + periodoLanc;
}

// The category and cost-centre lists, on the split line's columns or the transaction's.
QString listas(const TLancamentoData::TListaIds &aPlanContas, const TLancamentoData::TListaIds &aCCustos, bool aDiv)
{
    const QString t = aDiv ? QStringLiteral("ld") : QStringLiteral("lanc");
    QString s;
    if (aPlanContas)
        s += QStringLiteral(" and ( ") + t + QStringLiteral(".PlanConta_ID in (") + ListaIdsParaSQL(*aPlanContas)
            + QStringLiteral(")) ");
    if (aCCustos)
        s += QStringLiteral(" and ( ") + t + QStringLiteral(".CCusto_ID in (") + ListaIdsParaSQL(*aCCustos)
            + QStringLiteral(")) ");
    return s;
}

// The names of the accounts and payees some rows carry, by id (a null name as read).
struct NomesContaCliente
{
    QHash<int, QVariant> contas;
    QHash<int, std::pair<QVariant, QVariant>> clientes;

    // Reads the names for rows aPrimeira .. aPrimeira + aQtde - 1 of aDados, read from the source
    // (the first rows of an opening start afresh).
    void ler(TDataSet &aDados, int aPrimeira, int aQtde)
    {
        if (aPrimeira == 0) {
            contas.clear();
            clientes.clear();
        }
        const int iConta = aDados.fieldByName(QStringLiteral("CONTA_ID")).index();
        const int iCliente = aDados.fieldByName(QStringLiteral("CLIENTE_ID")).index();
        QSet<int> novasContas, novosClientes;
        for (int r = aPrimeira; r < aPrimeira + aQtde; ++r) {
            const QVariant c = aDados.loadedValue(r, iConta);
            if (!c.isNull() && !contas.contains(c.toInt()))
                novasContas.insert(c.toInt());
            const QVariant f = aDados.loadedValue(r, iCliente);
            if (!f.isNull() && !clientes.contains(f.toInt()))
                novosClientes.insert(f.toInt());
        }
        porPartes(novasContas, SqlNomesContas, [&](const QVariantList &l) { contas.insert(l.value(0).toInt(), l.value(1)); });
        porPartes(novosClientes, SqlNomesClientes,
                  [&](const QVariantList &l) { clientes.insert(l.value(0).toInt(), {l.value(1), l.value(2)}); });
    }

    // The rows of aSql for the ids, a thousand ids a statement (the engine takes 1,500 at most).
    static void porPartes(const QSet<int> &aIds, const QString &aSql, const std::function<void(const QVariantList &)> &aLinha)
    {
        const QList<int> ids(aIds.begin(), aIds.end());
        for (qsizetype i = 0; i < ids.size(); i += 1000)
            for (const QVariantList &l : ConsultarLinhas(aSql.arg(ListaIdsParaSQL(ids.mid(i, 1000)))))
                aLinha(l);
    }
};

// The chart's columns the category detail shows, by category id (values as read).
struct PlanoDoDetalhe
{
    struct Categoria
    {
        QVariant pai, nome, tipo, root;
    };
    QHash<int, Categoria> categorias;

    void ler(int aPrimeira)
    {
        if (aPrimeira != 0)
            return;
        categorias.clear();
        for (const QVariantList &l : ConsultarLinhas(SqlCategoriasDoDetalhe))
            categorias.insert(l.value(0).toInt(), {l.value(1), l.value(2), l.value(3), l.value(4)});
    }
};

// The calculated columns of the report queries, each filled when the query has it. Fields
// are found once per opening: by name for every row costs more than the rest. With nomes, the
// account's and payee's names are calculated too.
struct CamposRel
{
    bool lidos = false;
    std::shared_ptr<NomesContaCliente> nomes;
    std::shared_ptr<PlanoDoDetalhe> plano;
    TField *tipo{}, *valor{}, *nome{}, *razao{}, *planConta{}, *cCusto{}, *tipoReg{}, *pcTipo{}, *pcRoot{};
    TField *valorReal{}, *receita{}, *despesa{}, *favorecido{}, *planContaStr{}, *cCustoStr{}, *tipoRegStr{},
        *tipoImg{}, *valorDisplay{}, *contaId{}, *clienteId{}, *contaOrigem{}, *pcPai{}, *pcNome{};

    void ler(TDataSet &ds)
    {
        auto f = [&](const char *n) { return ds.findField(QString::fromLatin1(n)); };
        tipo = f("TIPO");
        valor = f("VALOR");
        nome = f("CLI_NOMEFANTASIA");
        razao = f("CLI_RAZAOSOCIAL");
        planConta = f("PLANCONTA_ID");
        cCusto = f("CCUSTO_ID");
        tipoReg = f("TIPOREG");
        pcTipo = f("PLANCONTA_TIPO");
        pcRoot = f("PLANCONTA_ROOT");
        valorReal = f("ValorReal");
        receita = f("Receita");
        despesa = f("Despesa");
        favorecido = f("FavorecidoStr");
        planContaStr = f("PlanContaStr");
        cCustoStr = f("CCustoStr");
        tipoRegStr = f("TipoRegStr");
        tipoImg = f("TipoImg");
        valorDisplay = f("ValorDisplay");
        contaId = f("CONTA_ID");
        clienteId = f("CLIENTE_ID");
        contaOrigem = f("CONTA_ORIGEM");
        pcPai = f("PLANCONTA_PCID");
        pcNome = f("PLANCONTA");
        lidos = true;
    }

    void calcular(TDataSet &ds)
    {
        if (!lidos)
            ler(ds);
        const int t = tipo ? tipo->asInteger() : 0;
        const Money v = valor ? valor->asMoney() : Money();
        const bool saida = t == 1 || t == 2;
        if (valorReal)
            valorReal->setAsMoney(saida ? -v : v);
        if (receita && (t == 0 || t == 3))
            receita->setAsMoney(v);
        if (despesa && saida)
            despesa->setAsMoney(-v);
        if (valorDisplay)
            valorDisplay->setAsMoney(t == 1 ? -v : v);
        if (nomes) {
            if (!contaId->isNull())
                if (const QVariant c = nomes->contas.value(contaId->asInteger()); !c.isNull())
                    contaOrigem->setAsString(c.toString());
            const auto cli = clienteId->isNull() ? std::pair<QVariant, QVariant>()
                                                 : nomes->clientes.value(clienteId->asInteger());
            if (!cli.first.isNull())
                nome->setAsString(cli.first.toString());
            if (!cli.second.isNull())
                razao->setAsString(cli.second.toString());
            favorecido->setAsString(TLancamentoData::FavorecidoStr(cli.first.toString(), cli.second.toString()));
        } else if (favorecido) {
            favorecido->setAsString(
                TLancamentoData::FavorecidoStr(nome ? nome->asString() : QString(), razao ? razao->asString() : QString()));
        }
        if (planContaStr && planConta && !planConta->isNull() && CategoriaAux)
            planContaStr->setAsString(CategoriaAux->GetPlanContaStr(planConta->asInteger()));
        if (cCustoStr && cCusto && !cCusto->isNull() && CategoriaAux)
            cCustoStr->setAsString(CategoriaAux->GetCCustoStr(cCusto->asInteger()));
        if (tipoRegStr && tipoReg)
            tipoRegStr->setAsString(tipoReg->asInteger() == 1 ? QStringLiteral("R") : QStringLiteral("L"));
        if (plano) {
            const auto c = planConta->isNull() ? PlanoDoDetalhe::Categoria()
                                               : plano->categorias.value(planConta->asInteger());
            auto escrever = [](TField *f, const QVariant &v) {
                if (!v.isNull())
                    f->setValue(v);
            };
            escrever(pcPai, c.pai);
            escrever(pcNome, c.nome);
            escrever(pcTipo, c.tipo);
            escrever(pcRoot, c.root);
            if (tipoImg)
                tipoImg->setAsInteger(c.tipo.toInt() + (c.root.toInt() == 1 ? 2 : 0));
        } else if (tipoImg && pcTipo) {
            tipoImg->setAsInteger(pcTipo->asInteger() + (pcRoot && pcRoot->asInteger() == 1 ? 2 : 0));
        }
    }
};

// aNomes: the query reads CONTA_ID and CLIENTE_ID, and the names are calculated (FavorecidoStr
// among aTexto). aPlano: the query reads PLANCONTA_ID, and the category's columns are calculated.
void comCalculados(TDataSet &ds, const QStringList &aMoeda, const QStringList &aTexto, const QStringList &aInteiros = {},
                   bool aNomes = false, bool aPlano = false)
{
    for (const QString &n : aMoeda)
        ds.addCalcField(n, ftFloat).setDisplayFormat(FmtDetalhe);
    for (const QString &n : aTexto)
        ds.addCalcField(n, ftString, 255);
    for (const QString &n : aInteiros)
        ds.addCalcField(n, ftInteger);
    auto campos = std::make_shared<CamposRel>();
    if (aNomes) {
        for (const char *n : {"CONTA_ORIGEM", "CLI_NOMEFANTASIA", "CLI_RAZAOSOCIAL"})
            ds.addCalcField(QString::fromLatin1(n), ftString, 100);
        campos->nomes = std::make_shared<NomesContaCliente>();
    }
    if (aPlano) {
        ds.addCalcField(QStringLiteral("PLANCONTA_PCID"), ftInteger);
        ds.addCalcField(QStringLiteral("PLANCONTA"), ftString, 100);
        ds.addCalcField(QStringLiteral("PLANCONTA_TIPO"), ftSmallint);
        ds.addCalcField(QStringLiteral("PLANCONTA_ROOT"), ftSmallint);
        campos->plano = std::make_shared<PlanoDoDetalhe>();
    }
    if (aNomes || aPlano)
        ds.beforeCalcLoaded = [campos](TDataSet &d, int primeira, int qtde) {
            if (campos->nomes)
                campos->nomes->ler(d, primeira, qtde);
            if (campos->plano)
                campos->plano->ler(primeira);
        };
    ds.beforeOpen = [campos](TDataSet &) { campos->lidos = false; };
    ds.onCalcFields = [campos](TDataSet &d) { campos->calcular(d); };
}

// The columns of a tree's memory table; aPai and aStr name the parent column and the
// indented name, aOutro the column of the other dimension.
void camposDaArvore(TDataSet &t, const QString &aNome, const QString &aPai, const QString &aStr,
                    const QString &aOutro, const QString &aTipo)
{
    t.addField(QStringLiteral("ID"), ftInteger);
    t.addField(aNome, ftString, 255);
    t.addField(aPai, ftInteger);
    t.addField(QStringLiteral("Nivel"), ftInteger);
    t.addCalcField(aStr, ftString, 255);
    t.addField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(FmtArvore);
    t.addField(QStringLiteral("Lanc_Id"), ftInteger);
    t.addField(QStringLiteral("Conta_Id"), ftInteger);
    t.addField(QStringLiteral("Descricao"), ftString, 100);
    t.addField(aOutro, ftInteger);
    t.addField(QStringLiteral("Cliente_Id"), ftInteger);
    t.addField(QStringLiteral("Data"), ftDate);
    t.addField(aTipo, ftInteger);
    t.addField(QStringLiteral("Receita"), ftCurrency).setDisplayFormat(FmtArvore);
    t.addField(QStringLiteral("Despesa"), ftCurrency).setDisplayFormat(FmtDespesaArvore);
    t.addCalcField(QStringLiteral("Resultado"), ftCurrency).setDisplayFormat(FmtArvore);
    t.addField(QStringLiteral("TemFilhos"), ftInteger);
    t.addCalcField(QStringLiteral("Root"), ftInteger);
    struct Campos
    {
        TField *nome, *pai, *nivel, *str, *receita, *despesa, *resultado, *root;
    };
    auto c = std::make_shared<Campos>(Campos{&t.fieldByName(aNome), &t.fieldByName(aPai),
                                            &t.fieldByName(QStringLiteral("Nivel")), &t.fieldByName(aStr),
                                            &t.fieldByName(QStringLiteral("Receita")),
                                            &t.fieldByName(QStringLiteral("Despesa")),
                                            &t.fieldByName(QStringLiteral("Resultado")),
                                            &t.fieldByName(QStringLiteral("Root"))});
    t.onCalcFields = [c](TDataSet &) {
        c->str->setAsString(EspacosAEsquerda(c->nivel->asInteger() * 3, c->nome->asString()));
        c->root->setAsInteger(c->pai->isNull() ? 1 : 0);
        c->resultado->setAsMoney(c->receita->asMoney() - c->despesa->asMoney());
    };
}

void camposDaCopia(TDataSet &t, const QString &aPai)
{
    t.addField(QStringLiteral("ID"), ftInteger);
    t.addField(aPai, ftInteger);
    t.addField(QStringLiteral("Nivel"), ftInteger);
    t.addField(QStringLiteral("Receita"), ftCurrency);
    t.addField(QStringLiteral("Despesa"), ftCurrency);
}

// The detail in the order the screens show it: by item in chart order (aItens, by name with
// the engine's collation, then id; rows of an unknown item first), then by date and type
// (aTipoPrimeiro: type first), then transaction and split line, a missing value first.
void ordenarDetalhe(TDataSet &aDetalhe, const QList<QVariantList> &aItens, const QString &aChave, bool aTipoPrimeiro)
{
    QHash<int, int> posicao;
    posicao.reserve(aItens.size());
    for (int i = 0; i < aItens.size(); ++i)
        posicao.insert(aItens[i].value(0).toInt(), i);
    const int iChave = aDetalhe.fieldByName(aChave).index();
    const int iData = aDetalhe.fieldByName(QStringLiteral("DATA")).index();
    const int iTipo = aDetalhe.fieldByName(QStringLiteral("TIPO")).index();
    const int iId = aDetalhe.fieldByName(QStringLiteral("ID")).index();
    const int iDiv = aDetalhe.fieldByName(QStringLiteral("DIV_ID")).index();
    auto numero = [&](int r, int c) {
        const QVariant v = aDetalhe.valueAt(r, c);
        return v.isNull() ? std::numeric_limits<qint64>::min() : v.toLongLong();
    };
    struct Chave
    {
        int item;
        qint64 data, tipo, id, div;
    };
    const int n = aDetalhe.recordCount();
    std::vector<Chave> chaves;
    chaves.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        const QVariant item = aDetalhe.valueAt(r, iChave);
        const QDate data = aDetalhe.valueAt(r, iData).toDate();
        chaves.push_back({item.isNull() ? -1 : posicao.value(item.toInt(), -1),
                          data.isValid() ? data.toJulianDay() : std::numeric_limits<qint64>::min(), numero(r, iTipo),
                          numero(r, iId), numero(r, iDiv)});
    }
    std::vector<int> ordem(static_cast<size_t>(n));
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const Chave &x = chaves[size_t(a)], &y = chaves[size_t(b)];
        return aTipoPrimeiro ? std::tie(x.item, x.tipo, x.data, x.id, x.div) < std::tie(y.item, y.tipo, y.data, y.id, y.div)
                             : std::tie(x.item, x.data, x.tipo, x.id, x.div) < std::tie(y.item, y.data, y.tipo, y.id, y.div);
    });
    aDetalhe.reorderRows(ordem);
}

// Whether every row's category (PLANCONTA_ID) is in the chart (aItens), or none.
bool planContasNoPlano(TDataSet &aDetalhe, const QList<QVariantList> &aItens)
{
    QSet<int> ids;
    ids.reserve(aItens.size());
    for (const QVariantList &i : aItens)
        ids.insert(i.value(0).toInt());
    const int c = aDetalhe.fieldByName(QStringLiteral("PLANCONTA_ID")).index();
    const int n = aDetalhe.recordCount();
    for (int r = 0; r < n; ++r)
        if (const QVariant v = aDetalhe.valueAt(r, c); !v.isNull() && !ids.contains(v.toInt()))
            return false;
    return true;
}

// Closes and refills a dataset with its views told once, at the end.
template <typename F>
void semControles(TDataSet &ds, F &&f)
{
    ds.disableControls();
    try {
        f();
    } catch (...) {
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

} // namespace

void TLancamentoData::PrepararRelatorios()
{
    qrLancPorCliente.setObjectName(QStringLiteral("qrLancPorCliente"));
    qrLancPorCliente.setHSQL(SqlLancPorCliente);
    qrLancPorCliente.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FmtDetalhe);
    comCalculados(qrLancPorCliente,
                  {QStringLiteral("ValorReal"), QStringLiteral("Receita"), QStringLiteral("Despesa")},
                  {QStringLiteral("FavorecidoStr"), QStringLiteral("PlanContaStr"), QStringLiteral("CCustoStr")});

    qrRootPlanConta.setObjectName(QStringLiteral("qrRootPlanConta"));
    qrRootPlanConta.setHSQL(sqlSomas(false));
    qrRootCCusto.setObjectName(QStringLiteral("qrRootCCusto"));
    qrRootCCusto.setHSQL(sqlSomas(true));

    qrLancPorPlanConta.setObjectName(QStringLiteral("qrLancPorPlanConta"));
    qrLancPorPlanConta.setHSQL(sqlDetalhePlanConta());
    qrLancPorPlanConta.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FmtDetalhe);
    comCalculados(qrLancPorPlanConta,
                  {QStringLiteral("ValorReal"), QStringLiteral("Receita"), QStringLiteral("Despesa")},
                  {QStringLiteral("FavorecidoStr")}, {QStringLiteral("TipoImg")}, true, true);

    qrLancPorCCustos.setObjectName(QStringLiteral("qrLancPorCCustos"));
    qrLancPorCCustos.setHSQL(sqlDetalheCCusto());
    qrLancPorCCustos.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FmtDetalhe);
    comCalculados(qrLancPorCCustos,
                  {QStringLiteral("ValorReal"), QStringLiteral("Receita"), QStringLiteral("Despesa")},
                  {QStringLiteral("FavorecidoStr"), QStringLiteral("PlanContaStr"), QStringLiteral("TipoRegStr")}, {},
                  true);

    qrResLancamentos.setObjectName(QStringLiteral("qrResLancamentos"));
    qrResLancamentos.setHSQL(SqlResLancamentos);
    qrResLancamentos.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FmtDetalhe);
    comCalculados(qrResLancamentos, {QStringLiteral("ValorReal")}, {});

    qrViewLancamentos.setObjectName(QStringLiteral("qrViewLancamentos"));
    qrViewLancamentos.setHSQL(SqlViewLancamentos);
    qrViewLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondicaoNenhum);
    qrViewLancamentos.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FmtDetalhe);
    comCalculados(qrViewLancamentos, {QStringLiteral("ValorReal")}, {});

    qrLancPorCategoria.setObjectName(QStringLiteral("qrLancPorCategoria"));
    qrLancPorCategoria.setHSQL(SqlLancPorCategoria);
    qrLancPorCategoria.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FmtDetalhe);
    comCalculados(qrLancPorCategoria, {QStringLiteral("ValorDisplay")}, {QStringLiteral("FavorecidoStr")});

    mdtRelPlanConta.setObjectName(QStringLiteral("mdtRelPlanConta"));
    camposDaArvore(mdtRelPlanConta, QStringLiteral("PlanConta_Nome"), QStringLiteral("PlanConta_Id"),
                   QStringLiteral("PlanContaStr"), QStringLiteral("CCusto_Id"), QStringLiteral("Tipo"));
    mdtRelCCusto.setObjectName(QStringLiteral("mdtRelCCusto"));
    camposDaArvore(mdtRelCCusto, QStringLiteral("CCusto_Nome"), QStringLiteral("CCusto_Id"),
                   QStringLiteral("CCustoStr"), QStringLiteral("PlanConta_Id"), QStringLiteral("TipoLanc"));
    mdtPlanContaTree.setObjectName(QStringLiteral("mdtPlanContaTree"));
    camposDaCopia(mdtPlanContaTree, QStringLiteral("PlanConta_Id"));
    mdtCCustoTree.setObjectName(QStringLiteral("mdtCCustoTree"));
    camposDaCopia(mdtCCustoTree, QStringLiteral("CCusto_Id"));
}

QString TLancamentoData::FavorecidoStr(const QString &aNome, const QString &aRazaoSocial)
{
    const QString nome = aNome.trimmed();
    if (!nome.isEmpty())
        return nome;
    const QString razao = aRazaoSocial.trimmed();
    return razao.isEmpty() ? MsgNaoInformado : razao;
}

// ---------------------------------------------------------------------------------------
// Conditions. The reports read transactions themselves (no outer join brings empty rows),
// so a filter has no "or ... is null" alternative: that would let every transaction without
// an account, type or payee through it.

QString TLancamentoData::CondicaoContas(const TListaIds &aContasId, int aTipo, int aClienteId)
{
    QStringList partes;
    if (aContasId)
        partes << QStringLiteral("( lanc.Conta_ID in (") + ListaIdsParaSQL(*aContasId) + QStringLiteral("))");
    if (aTipo >= 0)
        partes << QStringLiteral("( lanc.Tipo = ") + QString::number(aTipo) + QStringLiteral(")");
    if (aClienteId >= 0)
        partes << QStringLiteral("( lanc.Cliente_ID = ") + QString::number(aClienteId) + QStringLiteral(")");
    return partes.isEmpty() ? QStringLiteral("0=0") : partes.join(QStringLiteral(" and "));
}

QString TLancamentoData::CondicaoPlanContaData(const TFiltroRel &aFiltro, bool aDiv)
{
    return periodo(QStringLiteral("lanc.data"), aFiltro.De, aFiltro.Ate) + QStringLiteral(" and ")
        + CondicaoContas(aFiltro.Contas, aFiltro.Tipo, aFiltro.Cliente) + listas(aFiltro.PlanContas, aFiltro.CCustos, aDiv);
}

QString TLancamentoData::CondicaoPlanContaVenc(const TFiltroRel &aFiltro, bool aDiv)
{
    QString s = usarVencimento() ? periodo(QStringLiteral("ft.vencimento"), aFiltro.De, aFiltro.Ate)
                                 : periodo(QStringLiteral("lanc.data"), aFiltro.De, aFiltro.Ate);
    if (soFaturasFechadas())
        s += QStringLiteral(" and  ft.situacao <> 0");
    return s + QStringLiteral(" and ") + CondicaoContas(aFiltro.Contas, aFiltro.Tipo, aFiltro.Cliente)
        + listas(aFiltro.PlanContas, aFiltro.CCustos, aDiv);
}

// The cost-centre tree reads the same transactions and lines, so its conditions are the
// category tree's (the lists on a split line's own columns there too).
QString TLancamentoData::CondicaoCCustoData(const TFiltroRel &aFiltro, bool aDiv)
{
    return CondicaoPlanContaData(aFiltro, aDiv);
}

QString TLancamentoData::CondicaoCCustoVenc(const TFiltroRel &aFiltro, bool aDiv)
{
    return CondicaoPlanContaVenc(aFiltro, aDiv);
}

void TLancamentoData::DefinirCondicoes(THIBQuery &aQuery, const TFiltroRel &aFiltro, bool aCCusto)
{
    auto macro = [&](const char *n, const QString &v) { aQuery.MacroByName(QString::fromLatin1(n)).setValue(v); };
    macro("Faixa", faixa(aFiltro.Contas, aFiltro.De, aFiltro.Ate));
    macro("JuntarFatura", usarVencimento() || soFaturasFechadas() ? JuntarFatura : QString());
    if (!aCCusto)
        macro("DeLinhas", usarVencimento() ? DeLinhas : DeLinhasPorLancamento);
    if (aCCusto) {
        macro("Condition1", CondicaoCCustoData(aFiltro, false));
        macro("ConditionDiv", CondicaoCCustoData(aFiltro, true));
        macro("ConditionVenc", CondicaoCCustoVenc(aFiltro, false));
        macro("ConditionDVenc", CondicaoCCustoVenc(aFiltro, true));
    } else {
        macro("Condition1", CondicaoPlanContaData(aFiltro, false));
        macro("ConditionDiv", CondicaoPlanContaData(aFiltro, true));
        macro("ConditionVenc", CondicaoPlanContaVenc(aFiltro, false));
        macro("ConditionDVenc", CondicaoPlanContaVenc(aFiltro, true));
    }
}

// ---------------------------------------------------------------------------------------
// Reports

void TLancamentoData::AbrirRelLancamentos(const QDate &De, const QDate &Ate, int aTipo, const TListaIds &aContasId,
                                          int aClienteId)
{
    const QString data = periodo(QStringLiteral("lanc.data"), De, Ate);
    const QString venc = usarVencimento()
        ? QStringLiteral("(ft.vencimento >= ") + DataParaSQL(De) + QStringLiteral(" and ft.Vencimento <= ")
            + DataParaSQL(Ate) + QStringLiteral(")")
        : data;
    semControles(qrLancPorCliente, [&] {
        qrLancPorCliente.close();
        qrLancPorCliente.MacroByName(QStringLiteral("ConditionData")).setValue(data);
        qrLancPorCliente.MacroByName(QStringLiteral("ConditionVenc")).setValue(venc);
        qrLancPorCliente.MacroByName(QStringLiteral("Condition1"))
            .setValue(CondicaoContas(aContasId, aTipo, aClienteId));
        qrLancPorCliente.open();
    });
}

// Each item's own income and expense, from the grouped query.
TLancamentoData::TSomas TLancamentoData::SomasDaConsulta(THIBQuery &aSomas, const TFiltroRel &aFiltro,
                                                                    bool aCCusto)
{
    DefinirCondicoes(aSomas, aFiltro, aCCusto);
    aSomas.close();
    aSomas.open();
    QHash<int, std::pair<Money, Money>> somas;
    const TField &cat = aSomas.fieldByName(QStringLiteral("CAT"));
    const TField &receita = aSomas.fieldByName(QStringLiteral("RECEITA"));
    const TField &despesa = aSomas.fieldByName(QStringLiteral("DESPESA"));
    for (aSomas.first(); !aSomas.eof(); aSomas.next())
        if (!cat.isNull())
            somas.insert(cat.asInteger(), {Money::fromRaw(receita.isNull() ? 0 : receita.asLargeInt()),
                                           Money::fromRaw(despesa.isNull() ? 0 : despesa.asLargeInt())});
    aSomas.close();
    return somas;
}

// The same sums from the open detail, whose rows are what the tree counts: the detail is
// read once for both.
TLancamentoData::TSomas TLancamentoData::SomasDoDetalhe(TDataSet &aDetalhe, const QString &aChave)
{
    QHash<int, std::pair<Money, Money>> somas;
    const int chave = aDetalhe.fieldByName(aChave).index();
    const int tipo = aDetalhe.fieldByName(QStringLiteral("TIPO")).index();
    const int valor = aDetalhe.fieldByName(QStringLiteral("VALOR_LANC")).index();
    const int n = aDetalhe.recordCount();
    for (int r = 0; r < n; ++r) {
        auto &s = somas[aDetalhe.valueAt(r, chave).toInt()];
        const Money v = Money::fromDouble(aDetalhe.valueAt(r, valor).toDouble());
        if (aDetalhe.valueAt(r, tipo).toInt() == 0)
            s.first += v;
        else
            s.second += v;
    }
    return somas;
}

void TLancamentoData::MontarArvore(const TSomas &somas, const QList<QVariantList> &aItens, TDataSet &aArvore,
                                   TDataSet &aCopia, bool aCCusto, const TFiltroRel &aFiltro, bool RemoverZeros)
{
    struct Item
    {
        int id;
        QString nome;
        QVariant pai;
        int tipo;
        bool inativo;
        Money receita, despesa;
    };
    std::vector<Item> itens;
    for (const QVariantList &r : aItens) {
        const int id = r.value(0).toInt();
        const auto s = somas.value(id);
        itens.push_back({id, r.value(1).toString(), r.value(2), r.value(3).toInt(), r.value(4).toInt() != 0, s.first,
                         s.second});
    }

    // The chart as a tree, children by name (the query's order). Categories: roots by id and
    // only the listed items when a list is given; cost centres: the active roots by name,
    // every item (the list filters the sums only).
    const bool porLista = !aCCusto && aFiltro.PlanContas.has_value();
    const QSet<int> listados = porLista ? QSet<int>(aFiltro.PlanContas->begin(), aFiltro.PlanContas->end()) : QSet<int>();
    auto entra = [&](const Item &it) { return !porLista || listados.contains(it.id); };
    QHash<int, std::vector<int>> filhos;
    std::vector<int> raizes;
    for (int i = 0; i < int(itens.size()); ++i) {
        const Item &it = itens[size_t(i)];
        if (it.pai.isNull() || !it.pai.isValid()) {
            if (entra(it) && !(aCCusto && it.inativo))
                raizes.push_back(i);
        } else if (entra(it)) {
            filhos[it.pai.toInt()].push_back(i);
        }
    }
    if (!aCCusto)
        std::stable_sort(raizes.begin(), raizes.end(),
                         [&](int a, int b) { return itens[size_t(a)].id < itens[size_t(b)].id; });

    struct Linha
    {
        int item;
        int nivel;
        int pai;  // row of the parent, -1 for a root
        Money receita, despesa;
    };
    std::vector<Linha> linhas;
    QSet<int> vistos;
    std::function<void(int, int, int)> descer = [&](int i, int nivel, int linhaPai) {
        const Item &it = itens[size_t(i)];
        if (vistos.contains(it.id))
            return;  // a parent chain that loops is written once
        vistos.insert(it.id);
        const int minha = int(linhas.size());
        linhas.push_back({i, nivel, linhaPai, it.receita, it.despesa});
        for (int f : filhos.value(it.id))
            descer(f, nivel + 1, minha);
    };
    for (int r : raizes)
        descer(r, 0, -1);

    // The working copy with each node's own sums, then the roll-up into every ancestor.
    aCopia.close();
    aCopia.open();
    const QString colPai = aCCusto ? QStringLiteral("CCusto_Id") : QStringLiteral("PlanConta_Id");
    for (const Linha &l : linhas) {
        const Item &it = itens[size_t(l.item)];
        aCopia.append();
        aCopia.fieldByName(QStringLiteral("ID")).setAsInteger(it.id);
        if (l.pai >= 0)
            aCopia.fieldByName(colPai).setAsInteger(itens[size_t(linhas[size_t(l.pai)].item)].id);
        aCopia.fieldByName(QStringLiteral("Nivel")).setAsInteger(l.nivel);
        aCopia.fieldByName(QStringLiteral("Receita")).setAsMoney(it.receita);
        aCopia.fieldByName(QStringLiteral("Despesa")).setAsMoney(it.despesa);
        aCopia.post();
    }
    aCopia.first();
    for (const Linha &l : linhas)
        for (int a = l.pai; a >= 0; a = linhas[size_t(a)].pai) {
            linhas[size_t(a)].receita += itens[size_t(l.item)].receita;
            linhas[size_t(a)].despesa += itens[size_t(l.item)].despesa;
        }

    std::vector<bool> temFilhos(linhas.size(), false);
    for (const Linha &l : linhas)
        if (l.pai >= 0)
            temFilhos[size_t(l.pai)] = true;

    const QString colNome = aCCusto ? QStringLiteral("CCusto_Nome") : QStringLiteral("PlanConta_Nome");
    TField &fId = aArvore.fieldByName(QStringLiteral("ID"));
    TField &fNome = aArvore.fieldByName(colNome);
    TField &fPai = aArvore.fieldByName(colPai);
    TField &fNivel = aArvore.fieldByName(QStringLiteral("Nivel"));
    TField &fTipo = aArvore.fieldByName(aCCusto ? QStringLiteral("TipoLanc") : QStringLiteral("Tipo"));
    TField &fReceita = aArvore.fieldByName(QStringLiteral("Receita"));
    TField &fDespesa = aArvore.fieldByName(QStringLiteral("Despesa"));
    TField &fTemFilhos = aArvore.fieldByName(QStringLiteral("TemFilhos"));
    for (size_t k = 0; k < linhas.size(); ++k) {
        const Linha &l = linhas[k];
        if (RemoverZeros && l.receita == l.despesa)
            continue;
        const Item &it = itens[size_t(l.item)];
        aArvore.append();
        fId.setAsInteger(it.id);
        fNome.setAsString(it.nome);
        if (l.pai >= 0)
            fPai.setAsInteger(itens[size_t(linhas[size_t(l.pai)].item)].id);
        fNivel.setAsInteger(l.nivel);
        fTipo.setAsInteger(aCCusto ? -1 : it.tipo);
        fReceita.setAsMoney(l.receita);
        fDespesa.setAsMoney(l.despesa);
        fTemFilhos.setAsInteger(temFilhos[k] ? 1 : 0);
        aArvore.post();
    }
    aArvore.first();
}

void TLancamentoData::AbrirRelLancPorPlanConta(const QDate &De, const QDate &Ate, int aTipo,
                                               const TListaIds &aContasId, int aClienteId,
                                               const TListaIds &aPlanContasId, const TListaIds &aCCustosId,
                                               bool RemoveZeros, bool Analitico)
{
    const TFiltroRel filtro{De, Ate, aTipo, aContasId, aClienteId, aPlanContasId, aCCustosId};
    const QList<QVariantList> itens = ConsultarLinhas(SqlItensPlanConta);
    semControles(qrLancPorPlanConta, [&] {
        qrLancPorPlanConta.close();
        if (Analitico) {
            DefinirCondicoes(qrLancPorPlanConta, filtro, false);
            auto noPlano = [&](bool sim) {
                qrLancPorPlanConta.MacroByName(QStringLiteral("PlanContaLanc"))
                    .setValue(planContaDoDetalhe(QStringLiteral("lanc.PLANCONTA_ID"), sim));
                qrLancPorPlanConta.MacroByName(QStringLiteral("PlanContaLinha"))
                    .setValue(planContaDoDetalhe(QStringLiteral("ld.PLANCONTA_ID"), sim));
            };
            noPlano(false);
            qrLancPorPlanConta.open();
            if (!planContasNoPlano(qrLancPorPlanConta, itens)) {
                // A category no longer in the chart shows as none, as the chart says.
                qrLancPorPlanConta.close();
                noPlano(true);
                qrLancPorPlanConta.open();
            }
            ordenarDetalhe(qrLancPorPlanConta, itens, QStringLiteral("PLANCONTA_ID"), false);
        }
    });
    const auto somas = Analitico ? SomasDoDetalhe(qrLancPorPlanConta, QStringLiteral("PLANCONTA_ID"))
                                 : SomasDaConsulta(qrRootPlanConta, filtro, false);
    semControles(mdtRelPlanConta, [&] {
        mdtRelPlanConta.close();
        mdtRelPlanConta.open();
        MontarArvore(somas, itens, mdtRelPlanConta, mdtPlanContaTree, false, filtro, RemoveZeros);
    });
}

void TLancamentoData::AbrirRelLancPorCCustos(const QDate &De, const QDate &Ate, int aTipo, const TListaIds &aContasId,
                                             int aClienteId, const TListaIds &aPlanContasId,
                                             const TListaIds &aCCustosId, bool RemoverZeros, bool Analitico,
                                             bool /*UsarRetiradas*/)
{
    const TFiltroRel filtro{De, Ate, aTipo, aContasId, aClienteId, aPlanContasId, aCCustosId};
    const QList<QVariantList> itens = ConsultarLinhas(SqlItensCCusto);
    semControles(qrLancPorCCustos, [&] {
        qrLancPorCCustos.close();
        if (Analitico) {
            DefinirCondicoes(qrLancPorCCustos, filtro, true);
            qrLancPorCCustos.open();
            ordenarDetalhe(qrLancPorCCustos, itens, QStringLiteral("CCUSTO_ID"), true);
        }
    });
    const auto somas = Analitico ? SomasDoDetalhe(qrLancPorCCustos, QStringLiteral("CCUSTO_ID"))
                                 : SomasDaConsulta(qrRootCCusto, filtro, true);
    semControles(mdtRelCCusto, [&] {
        mdtRelCCusto.close();
        mdtRelCCusto.open();
        MontarArvore(somas, itens, mdtRelCCusto, mdtCCustoTree, true, filtro, RemoverZeros);
    });
}

// ---------------------------------------------------------------------------------------
// The smaller lists

void TLancamentoData::AbrirResLancamentos(const QDate &De, const QDate &Ate, int anIDCliente)
{
    // The platform's zero date stands for "no lower bound".
    const QDate de = De.isValid() ? De : QDate(1899, 12, 30);
    QString cond = QStringLiteral("( lanc.Data >= ") + DataParaSQL(de) + QStringLiteral(" and ")
        + QStringLiteral("  lanc.Data <= ") + DataParaSQL(Ate) + QStringLiteral(" ) ");
    if (anIDCliente >= 0)
        cond += QStringLiteral(" and lanc.Cliente_ID = ") + QString::number(anIDCliente);
    semControles(qrResLancamentos, [&] {
        qrResLancamentos.close();
        qrResLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(cond);
        qrResLancamentos.open();
    });
}

void TLancamentoData::AbrirViewLancDeCliente(int aClienteID)
{
    semControles(qrViewLancamentos, [&] {
        qrViewLancamentos.close();
        qrViewLancamentos.MacroByName(QStringLiteral("Condition1"))
            .setValue(QStringLiteral("lanc.cliente_id = ") + QString::number(aClienteID));
        qrViewLancamentos.open();
    });
}

void TLancamentoData::FecharViewLancamentos()
{
    semControles(qrViewLancamentos, [&] {
        qrViewLancamentos.close();
        qrViewLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondicaoNenhum);
    });
}

void TLancamentoData::FiltrarLancDeCategoria(int anorigem, int aCategoriaId, const QDate &De, const QDate &Ate)
{
    QString cond = QStringLiteral(" ( lanc.Data >= ") + DataParaSQL(De) + QStringLiteral(" and lanc.data <= ")
        + DataParaSQL(Ate) + QStringLiteral(" ) ");
    cond += anorigem != 0 ? QStringLiteral(" and lanc.ccusto_id = ") : QStringLiteral(" and lanc.planconta_id = ");
    cond += QString::number(aCategoriaId);
    semControles(qrLancPorCategoria, [&] {
        qrLancPorCategoria.close();
        qrLancPorCategoria.MacroByName(QStringLiteral("Condition1")).setValue(cond);
        qrLancPorCategoria.open();
    });
}

void TLancamentoData::FecharLancDeCategoria() { qrLancPorCategoria.close(); }
