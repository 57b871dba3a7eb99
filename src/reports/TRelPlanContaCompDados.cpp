/*
 * Ranks categories by what was posted to them in a period and writes the ranking to a memory
 * table. The SQL text is built once with its macros left open; Carregar turns the filter into
 * conditions, sets them on both queries, reads the categories, then the uncategorised sum, and
 * writes the table last. Both queries are built on the same union of whole transactions and split
 * lines, so a rule changed there changes both. The condition texts use the aliases lanc, ct and
 * ft, which that union has to keep joining.
 */
#include "reports/TRelPlanContaCompDados.h"

#include "accounts/TCategoriaAux.h"
#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/Money.h"
#include "data/THIBQuery.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString FormatoTotal = QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)");

// Scaling each amount to a whole number before it is summed keeps the sum exact and lets
// Money::fromRaw take the result as it is: 12.34 becomes 123400.
QString unidades(const QString &aValor)
{
    return QStringLiteral("cast(round(") + aValor + QStringLiteral(" * 10000, 0) as bigint)");
}

const QString SemDivisao = QStringLiteral("not exists (select 1 from LANCAMENTOS_DIV dv where dv.LANCAMENTO_ID = lanc.ID)");

// The six parts as one pass over the transactions and one over the split lines (the
// transactions table has no index by category, so a sum per category would read it whole
// once per category and part): a transaction without split lines adds its VALOR, a split
// line its VALOR made positive; an entry without invoice meets "DateCondition", one with
// an invoice "VencCondition". aCatLanc and aCatLinha select the category column's rows;
// the selection gives CAT and V (1/10,000 units). A macro's name ends at a blank or a
// line end.
QString entradas(const QString &aCatLanc, const QString &aCatLinha)
{
    // The invoice join is a left join so that entries without an invoice stay in. The account join
    // is one too, but ct.SHOW_RES_FIN = 1 in the where clause still drops an entry that has no
    // account row.
    const QString juntar = QStringLiteral(" left join CONTA ct on ct.ID = lanc.CONTA_ID"
                                          " left join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID\n");
    // The two branches exclude each other by FATURA_ID. An entry whose FATURA_ID finds no invoice
    // row meets neither and is not counted.
    const QString quando = QStringLiteral("  and ( ( lanc.FATURA_ID is null and %DateCondition )"
                                          " or ( ft.ID is not null and %VencCondition ) )\n");
    return QStringLiteral(" select lanc.PLANCONTA_ID as CAT, ") + unidades(QStringLiteral("lanc.VALOR"))
        + QStringLiteral(" as V\n from LANCAMENTOS lanc") + juntar
        + QStringLiteral(" where lanc.STATUS in (0, 1) and ct.SHOW_RES_FIN = 1 and ") + aCatLanc + QStringLiteral(" and ")
        + SemDivisao + QStringLiteral("\n") + quando + QStringLiteral(" union all\n select ld.PLANCONTA_ID, ")
        + unidades(QStringLiteral("abs(ld.VALOR)"))
        + QStringLiteral("\n from LANCAMENTOS_DIV ld join LANCAMENTOS lanc on lanc.ID = ld.LANCAMENTO_ID") + juntar
        + QStringLiteral(" where lanc.STATUS in (0, 1) and ct.SHOW_RES_FIN = 1 and ld.VALOR <> 0 and ") + aCatLinha
        + QStringLiteral("\n") + quando;
}

// Only categories with entries: the sums are read once and the chart by its key (joined
// the other way round the engine would sum again for every category).
const QString SqlResReceitas =
    QStringLiteral("select pl.ID, pl.PLANCONTA, pl.TIPO, pl.ROOT, pl.PLANCONTA_ID, s.TOTAL\n"
                   "from (select e.CAT, sum(e.V) as TOTAL from (\n")
    + entradas(QStringLiteral("lanc.PLANCONTA_ID is not null"), QStringLiteral("ld.PLANCONTA_ID is not null"))
    + QStringLiteral(") e group by e.CAT) s\n"
                     "join PLAN_CONTA pl on pl.ID = s.CAT\n"
                     "where %Condition1 \norder by 6 desc, pl.ID");

// What has no category, of the transactions of the side ("Condition1" on lanc.TIPO).
const QString SqlSemCatTotalLanc =
    QStringLiteral("select cast('(Sem Categoria)' as varchar(20)) as PLANCONTA, coalesce(sum(e.V), 0) as TOTAL from (\n")
    + entradas(QStringLiteral("lanc.PLANCONTA_ID is null and %Condition1 "),
               QStringLiteral("ld.PLANCONTA_ID is null and %Condition1 "))
    + QStringLiteral(") e");

// Each macro starts as 0=0, a condition that is true for every row, so the SQL is complete before
// Carregar puts the real conditions in.
THIBQuery *consulta(QObject *aDono, const QString &aNome, const QString &aSql)
{
    auto *q = new THIBQuery(aDono);
    q->setObjectName(aNome);
    q->setHSQL(aSql);
    for (const char *m : {"Condition1", "DateCondition", "VencCondition"})
        q->MacroByName(QString::fromLatin1(m)).setAsString(QStringLiteral("0=0"));
    return q;
}

QString periodo(const QString &aColuna, const TFiltroPlanContaComp &f)
{
    return CondicaoSQL().DataDe(aColuna, f.De).DataAte(aColuna, f.Ate).Texto();
}

} // namespace

TRelPlanContaCompDados::TRelPlanContaCompDados(QObject *parent) : QObject(parent)
{
    qrResReceitas = consulta(this, QStringLiteral("qrResReceitas"), SqlResReceitas);
    qrSemCatTotalLanc = consulta(this, QStringLiteral("qrSemCatTotalLanc"), SqlSemCatTotalLanc);

    mtbResReceitas = new TDataSet(this);
    mtbResReceitas->setObjectName(QStringLiteral("mtbResReceitas"));
    mtbResReceitas->addField(QStringLiteral("ID"), ftInteger).setVisible(false);
    mtbResReceitas->addField(QStringLiteral("PlanConta"), ftString, 300).setDisplayLabel(QStringLiteral("Categoria"));
    mtbResReceitas->addField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(FormatoTotal);
    mtbResReceitas->addField(QStringLiteral("PlanContaChart"), ftString, 100).setVisible(false);
}

// No list falls back on the accounts flagged SHOW_PROJ_PROG, while an empty list asks for account
// -1. The empty case has its own branch so that choosing no account is not taken for choosing no
// restriction.
QString TRelPlanContaCompDados::CondicaoContas(const TFiltroPlanContaComp &f)
{
    if (!f.Contas)
        return QStringLiteral("( ct.SHOW_PROJ_PROG = 1 )");
    if (f.Contas->isEmpty())
        return QStringLiteral("( lanc.conta_id = -1 )");
    return CondicaoSQL().Em(QStringLiteral("lanc.conta_id"), *f.Contas).Texto();
}

QString TRelPlanContaCompDados::DateCondition(const TFiltroPlanContaComp &f)
{
    return CondicaoContas(f) + QStringLiteral(" and ") + periodo(QStringLiteral("lanc.Data"), f);
}

// The test on ft.situacao is added in both date modes, so an entry on an invoice in situation 0 is
// left out even when entries count by their own date. The text names ft and fits only a query that
// joins the invoice under that alias.
QString TRelPlanContaCompDados::VencCondition(const TFiltroPlanContaComp &f)
{
    QString t = f.UsarVencFatura ? CondicaoContas(f) + QStringLiteral(" and ") + periodo(QStringLiteral("ft.vencimento"), f)
                                 : DateCondition(f);
    if (f.SoFaturasFechadas)
        t += QStringLiteral(" and  ft.situacao <> 0");
    return t;
}

void TRelPlanContaCompDados::Fechar()
{
    qrResReceitas->close();
    qrSemCatTotalLanc->close();
    mtbResReceitas->close();
}

// Rows are gathered in linhas first, and the table is closed and refilled only after both queries
// have been read, so an exception while reading leaves the previous rows in place.
void TRelPlanContaCompDados::Carregar(const TFiltroPlanContaComp &aFiltro, const std::function<void()> &aAvancar)
{
    struct Linha
    {
        int id;
        QString planConta, chart;
        Money total;
    };
    std::vector<Linha> linhas;
    TDataSet &t = *mtbResReceitas;
    t.disableControls();
    // The cleanup sits in a destructor so that it also runs when a query or aAvancar throws;
    // otherwise the controls would stay disabled.
    struct Restaurar
    {
        TRelPlanContaCompDados *d;
        ~Restaurar()
        {
            d->qrResReceitas->close();
            d->qrSemCatTotalLanc->close();
            d->mtbResReceitas->enableControls();
        }
    } restaurar{this};

    const QString data = DateCondition(aFiltro), venc = VencCondition(aFiltro);
    for (THIBQuery *q : {qrResReceitas, qrSemCatTotalLanc}) {
        q->MacroByName(QStringLiteral("DateCondition")).setAsString(data);
        q->MacroByName(QStringLiteral("VencCondition")).setAsString(venc);
    }
    // The side is the category's type here. Entries without a category have no such type, so the
    // other query tests the transaction's own TIPO.
    qrResReceitas->MacroByName(QStringLiteral("Condition1"))
        .setAsString(CondicaoSQL().Igual(QStringLiteral("pl.TIPO"), aFiltro.Tipo).Texto());
    qrSemCatTotalLanc->MacroByName(QStringLiteral("Condition1"))
        .setAsString(CondicaoSQL().Igual(QStringLiteral("lanc.TIPO"), aFiltro.Tipo).Texto());

    qrResReceitas->close();
    qrResReceitas->open();
    TDataSet &q = *qrResReceitas;
    const TField &fId = q.fieldByName(QStringLiteral("ID"));
    const TField &fNome = q.fieldByName(QStringLiteral("PLANCONTA"));
    // The query sorts by column position 6, which is TOTAL; a column added before it in the select
    // would change the ranking.
    const TField &fTotal = q.fieldByName(QStringLiteral("TOTAL"));
    Money outros;
    for (q.first(); !q.eof(); q.next()) {
        const Money total = Money::fromRaw(fTotal.asLargeInt());
        // A category whose sum is zero or negative gets no row and does not enter "(Outros)"
        // either.
        if (total.raw() > 0) {
            // Rows arrive by descending total, so the first Itens of them are the largest. With
            // Itens = 2 and totals 500, 300, 200 and 100, the first two get rows and outros ends
            // at 300.
            if (int(linhas.size()) < aFiltro.Itens) {
                const int id = fId.asInteger();
                // Without CategoriaAux, or when it gives an empty path, the category's own name is
                // used. The cuts to 300 and 100 match the sizes of the two string fields.
                const QString caminho = CategoriaAux ? CategoriaAux->GetPlanContaStr(id) : QString();
                linhas.push_back({id, (caminho.isEmpty() ? fNome.asString() : caminho).left(300), fNome.asString().left(100),
                                  total});
            } else {
                outros += total;
            }
        }
        if (aAvancar)
            aAvancar();
    }
    if (outros.raw() > 0)
        linhas.push_back({0, QStringLiteral("(Outros)"), QStringLiteral("(Outros)"), outros});
    qrSemCatTotalLanc->close();
    // A sum without group by returns one row even when nothing matches, and coalesce turns its
    // null into 0, so TOTAL can be read without testing for an empty result.
    qrSemCatTotalLanc->open();
    const Money semCat = Money::fromRaw(qrSemCatTotalLanc->fieldByName(QStringLiteral("TOTAL")).asLargeInt());
    // Added last, so the stable sort puts it after a category or "(Outros)" with the same total.
    if (semCat.raw() > 0)
        linhas.push_back({-1, QStringLiteral("(Sem Categoria)"), QStringLiteral("(Sem Categoria)"), semCat});
    // The table stays in descending order of total: "(Outros)" and "(Sem Categoria)" take their places.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) { return a.total > b.total; });

    t.close();
    t.open();
    for (const Linha &l : linhas) {
        t.append();
        t.fieldByName(QStringLiteral("ID")).setAsInteger(l.id);
        t.fieldByName(QStringLiteral("PlanConta")).setAsString(l.planConta);
        t.fieldByName(QStringLiteral("Total")).setAsMoney(l.total);
        t.fieldByName(QStringLiteral("PlanContaChart")).setAsString(l.chart);
        t.post();
    }
    t.first();
}
