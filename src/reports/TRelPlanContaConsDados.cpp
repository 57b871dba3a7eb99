/*
 * Builds a table of results by category, with one column per month-long stretch of the period,
 * totals and a running balance. Carregar makes the rows in memory from the category tree, adds
 * amounts to them by row and column, works out the totals and only then writes mtbPCCons. The
 * amounts come by one of two routes that fill the same rows: queries run again for each column, or
 * one query over the whole period whose days ColunaDoDia spreads over the columns. Expenses are
 * added with their sign changed, so plain sums give results. OcultarZerados prunes the finished
 * table and needs Carregar first.
 */
#include "reports/TRelPlanContaConsDados.h"

#include "accounts/TContaData.h"
#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "reports/RelatorioFormatos.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString FormatoValor = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");
const QString FormatoAnterior = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");

// Amounts summed exactly, in 1/10,000 units.
QString unidades(const QString &aValor)
{
    return QStringLiteral("cast(round(") + aValor + QStringLiteral(" * 10000, 0) as bigint)");
}

// Leaves out the transactions that have split lines, because their amounts are read from the
// lines. Without it such a transaction would count once whole and again through its parts.
const QString SemDivisao = QStringLiteral("not exists (select 1 from LANCAMENTOS_DIV dv where dv.LANCAMENTO_ID = lanc.ID)");
// A split line is an expense when positive on an expense or negative on a receipt.
const QString LinhaDespesa = QStringLiteral("((ld.VALOR > 0 and lanc.TIPO = 1) or (ld.VALOR < 0 and lanc.TIPO = 0))");

// A sum over no rows is null, and one null would make the whole addition in partes null, hence the
// coalesce. The blank before the closing bracket matters: aOnde ends in a macro, whose name must
// end at a blank.
QString soma(const QString &aValor, const QString &aDe, const QString &aOnde)
{
    return QStringLiteral("coalesce((select sum(") + unidades(aValor) + QStringLiteral(") ") + aDe
        + QStringLiteral(" where lanc.STATUS <> 2 and ") + aOnde + QStringLiteral(" ), 0)");
}

const QString DeLanc = QStringLiteral("from LANCAMENTOS lanc");
const QString DeLancFatura = QStringLiteral("from LANCAMENTOS lanc join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID");
const QString DeLinha = QStringLiteral("from LANCAMENTOS_DIV ld join LANCAMENTOS lanc on lanc.ID = ld.LANCAMENTO_ID");
const QString DeLinhaFatura = DeLinha + QStringLiteral(" join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID");

// The receipt and expense parts of one column, for a category expression (pc.ID, or
// "is null" for what has no category). A transaction with split lines counts through its
// lines only, on an invoice too; a split line counts on one side only.
struct Partes
{
    QString receita, despesa;
};

// Splits by sign as well as by type, so a line of the opposite sign moves to the other side. An
// expense of 100 split into 120 and -20 gives 120 as expense through d2 and 20 as receipt through
// r3; receipt minus expense is still -100.
Partes partes(const QString &aCatLanc, const QString &aCatLinha)
{
    const QString r1 = soma(QStringLiteral("lanc.VALOR"), DeLanc,
                            aCatLanc + QStringLiteral(" and lanc.TIPO = 0 and ") + SemDivisao + QStringLiteral(" and %Condition1"));
    const QString r2 = soma(QStringLiteral("ld.VALOR"), DeLinha,
                            aCatLinha + QStringLiteral(" and ld.VALOR > 0 and lanc.TIPO = 0 and %ConditionDiv"));
    const QString r3 = soma(QStringLiteral("-ld.VALOR"), DeLinha,
                            aCatLinha + QStringLiteral(" and ld.VALOR < 0 and lanc.TIPO = 1 and %ConditionDiv"));
    // Expenses are divided by invoice: d1 to d3 take those without one, by the transaction's date,
    // and d4 and d5 those with one, by the invoice conditions. Receipts have no such division, so
    // a receipt on an invoice counts by its own date.
    const QString d1 = soma(QStringLiteral("lanc.VALOR"), DeLanc,
                            aCatLanc + QStringLiteral(" and lanc.TIPO = 1 and lanc.FATURA_ID is null and ") + SemDivisao
                                + QStringLiteral(" and %Condition1"));
    const QString d2 = soma(QStringLiteral("ld.VALOR"), DeLinha,
                            aCatLinha + QStringLiteral(" and ld.VALOR > 0 and lanc.TIPO = 1 and lanc.FATURA_ID is null"
                                                       " and %ConditionDiv"));
    const QString d3 = soma(QStringLiteral("abs(ld.VALOR)"), DeLinha,
                            aCatLinha + QStringLiteral(" and ld.VALOR < 0 and lanc.TIPO = 0 and lanc.FATURA_ID is null"
                                                       " and %ConditionDiv"));
    const QString d4 = soma(QStringLiteral("lanc.VALOR"), DeLancFatura,
                            aCatLanc + QStringLiteral(" and lanc.TIPO = 1 and ") + SemDivisao + QStringLiteral(" and %ConditionVenc"));
    // Covers in one part the two kinds of expense line that d2 and d3 take separately. The lines
    // on a receipt are negative, hence abs.
    const QString d5 = soma(QStringLiteral("abs(ld.VALOR)"), DeLinhaFatura,
                            aCatLinha + QStringLiteral(" and ") + LinhaDespesa + QStringLiteral(" and %ConditionDVenc"));
    return {r1 + QStringLiteral("\n + ") + r2 + QStringLiteral("\n + ") + r3,
            d1 + QStringLiteral("\n + ") + d2 + QStringLiteral("\n + ") + d3 + QStringLiteral("\n + ") + d4
                + QStringLiteral("\n + ") + d5};
}

// aLadoReceita: the category type whose receipts are read (0 in the category query, 1 in
// the cross query); expenses are read from the other type.
QString sqlPorCategoria(int aLadoReceita, bool aComFiltro)
{
    // The parts are subqueries tied to pc.ID, so a category without entries still returns a row,
    // with 0.
    const Partes p = partes(QStringLiteral("lanc.PLANCONTA_ID = pc.ID"), QStringLiteral("ld.PLANCONTA_ID = pc.ID"));
    // With aLadoReceita 0, type 0 categories give RECEITA and type 1 give DESPESA; with 1 it is
    // the reverse. arg is applied to the literal pieces alone, before the parts that carry their
    // own % macros are joined on.
    return QStringLiteral("select pc.ID, pc.TIPO,\n iif(pc.TIPO = %1, ").arg(aLadoReceita) + p.receita
        + QStringLiteral(", 0) as RECEITA,\n iif(pc.TIPO = %1, ").arg(1 - aLadoReceita) + p.despesa
        + QStringLiteral(", 0) as DESPESA\nfrom PLAN_CONTA pc\nwhere coalesce(pc.INATIVO, 0) = 0")
        + (aComFiltro ? QStringLiteral(" and %ConditionPC") : QString()) + QStringLiteral("\norder by pc.ID");
}

QString sqlNaoAssociado()
{
    // RDB$DATABASE is Firebird's one-row system table, so the query returns exactly one row, which
    // Carregar reads without a loop.
    const Partes p = partes(QStringLiteral("lanc.PLANCONTA_ID is null"), QStringLiteral("ld.PLANCONTA_ID is null"));
    return QStringLiteral("select ") + p.receita + QStringLiteral(" as RECEITA,\n ") + p.despesa
        + QStringLiteral(" as DESPESA\nfrom RDB$DATABASE");
}

// Every entry of the span once, by category, side and day. %DiaLanc and %DiaLinha give the
// day a card expense counts on. A macro's name ends at a blank or a line end.
const QString SqlMeses = QStringLiteral(
    "select e.CAT, e.E, e.DIA, sum(e.V) as V from (\n"
    " select lanc.PLANCONTA_ID as CAT, lanc.TIPO as E, %DiaLanc as DIA, ")
    + unidades(QStringLiteral("lanc.VALOR")) + QStringLiteral(
    " as V\n"
    " from LANCAMENTOS lanc left join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID\n"
    " where lanc.STATUS <> 2 and lanc.TIPO in (0, 1) and ") + SemDivisao + QStringLiteral("\n"
    "  and ( ( (lanc.TIPO = 0 or lanc.FATURA_ID is null) and %Condition1 )\n"
    "     or ( lanc.TIPO = 1 and ft.ID is not null and %ConditionVenc ) )\n"
    " union all\n"
    " select ld.PLANCONTA_ID, iif(") + LinhaDespesa + QStringLiteral(", 1, 0), %DiaLinha , ")
    + unidades(QStringLiteral("abs(ld.VALOR)")) + QStringLiteral(
    "\n from LANCAMENTOS_DIV ld join LANCAMENTOS lanc on lanc.ID = ld.LANCAMENTO_ID\n"
    "  left join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID\n"
    " where lanc.STATUS <> 2 and lanc.TIPO in (0, 1) and ld.VALOR <> 0\n"
    "  and ( ( not ") + LinhaDespesa + QStringLiteral(" and %ConditionDiv )\n"
    "     or ( ") + LinhaDespesa + QStringLiteral(" and lanc.FATURA_ID is null and %ConditionDiv )\n"
    "     or ( ") + LinhaDespesa + QStringLiteral(" and ft.ID is not null and %ConditionDVenc ) )\n"
    ") e\ngroup by e.CAT, e.E, e.DIA");

// Child rows keep this order by name, with ID deciding between equal names. An inactive category
// is not returned, so in Carregar it has neither a row nor a known type.
const QString SqlCategorias = QStringLiteral(
    "select ID, PLANCONTA, PLANCONTA_ID, TIPO from PLAN_CONTA where coalesce(INATIVO, 0) = 0"
    " order by PLANCONTA collate PT_BR, ID");

QString periodo(const QString &aColuna, const QDate &aDe, const QDate &aAte)
{
    return QStringLiteral("( ") + CondicaoSQL().DataDe(aColuna, aDe).DataAte(aColuna, aAte).Texto()
        + QStringLiteral(" )");
}

// Entries without an account pass whatever accounts are chosen. The outer brackets keep the "or"
// inside this condition; without them it would let such entries past the date test as well.
QString contas(const TFiltroPlanContaCons &f)
{
    return QStringLiteral(" and ( ") + CondicaoSQL().Em(QStringLiteral("lanc.Conta_ID"), f.Contas).Texto()
        + QStringLiteral(" or ( lanc.Conta_ID is null ) )");
}

// Returns an empty text, not a true condition, when nothing is to be filtered. The text therefore
// carries its own leading " and " and can only follow another condition.
QString categorias(const TFiltroPlanContaCons &f, const QString &aColuna, bool aComCategorias)
{
    if (!aComCategorias || !f.PlanContas)
        return QString();
    return QStringLiteral(" and ") + CondicaoSQL().Em(aColuna, *f.PlanContas).Texto();
}

// The date test for expenses on an invoice: due date or transaction date, as the filter says. The
// test on the invoice's situation applies in both modes, so the query must join ft even when
// ft.vencimento is not used.
QString venc(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte)
{
    QString t = f.UsarVencFatura ? periodo(QStringLiteral("ft.vencimento"), aDe, aAte)
                                 : periodo(QStringLiteral("lanc.data"), aDe, aAte);
    if (f.SoFaturasFechadas)
        t += QStringLiteral(" and  ft.situacao <> 0");
    return t;
}

// Sets the four conditions together for one span. A macro left over from the previous column would
// mix two periods in the same result.
void macros(THIBQuery &q, const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte, bool aComCategorias)
{
    using D = TRelPlanContaConsDados;
    q.MacroByName(QStringLiteral("Condition1")).setAsString(D::Condition1(f, aDe, aAte, aComCategorias));
    q.MacroByName(QStringLiteral("ConditionDiv")).setAsString(D::ConditionDiv(f, aDe, aAte, aComCategorias));
    q.MacroByName(QStringLiteral("ConditionVenc")).setAsString(D::ConditionVenc(f, aDe, aAte, aComCategorias));
    q.MacroByName(QStringLiteral("ConditionDVenc")).setAsString(D::ConditionDVenc(f, aDe, aAte, aComCategorias));
}

// The four shared macros start as 0=0 so that the SQL is complete before the first load. Macros
// that belong to a single query are set by the constructor instead.
THIBQuery *consulta(QObject *aDono, const QString &aNome, const QString &aSql)
{
    auto *q = new THIBQuery(aDono);
    q->setObjectName(aNome);
    q->setHSQL(aSql);
    for (const char *m : {"Condition1", "ConditionDiv", "ConditionVenc", "ConditionDVenc"})
        q->MacroByName(QString::fromLatin1(m)).setAsString(QStringLiteral("0=0"));
    return q;
}

// Field names count from 1, while the value arrays in Carregar count from 0: column i is Valor_i
// in the table and v[i - 1] in the row.
QString nomeValor(int i) { return QStringLiteral("Valor_") + QString::number(i); }

} // namespace

TRelPlanContaConsDados::TRelPlanContaConsDados(QObject *parent) : QObject(parent)
{
    qrLancPlanConta = consulta(this, QStringLiteral("qrLancPlanConta"), sqlPorCategoria(0, true));
    // Only this query is built with ConditionPC. The cross query reads all active categories,
    // whichever ones are chosen.
    qrLancPlanConta->MacroByName(QStringLiteral("ConditionPC")).setAsString(QStringLiteral("0=0"));
    qrLancPlanContaRD = consulta(this, QStringLiteral("qrLancPlanContaRD"), sqlPorCategoria(1, false));
    qrLancPlanContaNA = consulta(this, QStringLiteral("qrLancPlanContaNA"), sqlNaoAssociado());
    qrLancPlanContaMeses = consulta(this, QStringLiteral("qrLancPlanContaMeses"), SqlMeses);
    // Both day macros start at the transaction's date; Carregar replaces them once it knows
    // whether invoices count by due date.
    qrLancPlanContaMeses->MacroByName(QStringLiteral("DiaLanc")).setAsString(QStringLiteral("lanc.DATA"));
    qrLancPlanContaMeses->MacroByName(QStringLiteral("DiaLinha")).setAsString(QStringLiteral("lanc.DATA"));
    for (THIBQuery *q : {qrLancPlanConta, qrLancPlanContaRD}) {
        q->addCalcField(QStringLiteral("Resultado"), ftCurrency);
        // In each of these two queries a category has one side filled and 0 on the other, so the
        // difference is either the receipts or the expenses made negative: RECEITA 0 and DESPESA
        // 1234500 give -123.45.
        q->onCalcFields = [](TDataSet &ds) {
            ds.fieldByName(QStringLiteral("Resultado"))
                .setAsMoney(Money::fromRaw(ds.fieldByName(QStringLiteral("RECEITA")).asLargeInt()
                                           - ds.fieldByName(QStringLiteral("DESPESA")).asLargeInt()));
        };
    }

    mtbPCCons = new TDataSet(this);
    mtbPCCons->setObjectName(QStringLiteral("mtbPCCons"));
    TDataSet &t = *mtbPCCons;
    t.addField(QStringLiteral("ID"), ftInteger);
    t.addField(QStringLiteral("PlanConta_Id"), ftInteger);
    t.addField(QStringLiteral("Tipo"), ftInteger);
    t.addField(QStringLiteral("Nivel"), ftInteger);
    t.addField(QStringLiteral("TemFilhos"), ftInteger);
    t.addField(QStringLiteral("PlanConta_Nome"), ftString, 100);
    t.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200).setDisplayLabel(QStringLiteral("Categoria"));
    // The fields exist for all MaxColunas columns whatever the period. Carregar fills the values
    // of the first n and keeps n in FColunas.
    for (int i = 1; i <= MaxColunas; ++i)
        t.addField(QStringLiteral("Data_") + QString::number(i), ftDate);
    for (int i = 1; i <= MaxColunas; ++i)
        t.addField(nomeValor(i), ftCurrency).setDisplayFormat(FormatoValor);
    t.addCalcField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(FormatoValor);
    t.addCalcField(QStringLiteral("Root"), ftInteger);
    t.addField(QStringLiteral("IsTotal"), ftInteger);
    // Works out the indented name, the root flag and the row total from the stored fields. A row
    // at level 2 gets six blanks before its name, and a row without PlanConta_Id is a root.
    t.onCalcFields = [](TDataSet &ds) {
        const int nivel = ds.fieldByName(QStringLiteral("Nivel")).asInteger();
        ds.fieldByName(QStringLiteral("PlanContaStr"))
            .setAsString(QString(3 * std::max(nivel, 0), QLatin1Char(' ')) + ds.fieldByName(QStringLiteral("PlanConta_Nome")).asString());
        const bool raiz = ds.fieldByName(QStringLiteral("PlanConta_Id")).isNull();
        ds.fieldByName(QStringLiteral("Root")).setAsInteger(raiz ? 1 : 0);
        const int isTotal = ds.fieldByName(QStringLiteral("IsTotal")).asInteger();
        // Total stays null on two kinds of row: the running balance, where adding up balances
        // would mean nothing, and the root headers, which hold no values. The root totals and the
        // final result go on and get theirs.
        if (isTotal == 3 || (raiz && isTotal == 0))
            return;
        Money total;
        for (int i = 1; i <= MaxColunas; ++i)
            total += ds.fieldByName(nomeValor(i)).asMoney();
        ds.fieldByName(QStringLiteral("Total")).setAsMoney(total);
    };
}

// Presets 0 to 2 end on the day before the current month. If InicioMes gives 1 May, the default
// runs from 1 February to 30 April and tag 1 starts on 1 November. An unknown tag gets the default
// of three months.
void TRelPlanContaConsDados::Periodo(int aTag, const QDate &aHoje, QDateTime &DataDe, QDateTime &DataAte)
{
    const QDate inicioMes = RelatorioFormatos::InicioMes(aHoje);
    QDate de = inicioMes.addMonths(-3);
    QDate ate = inicioMes.addDays(-1);
    switch (aTag) {
    case 1: de = inicioMes.addMonths(-6); break;
    case 2: de = inicioMes.addMonths(-12); break;
    case 3:
        de = QDate(aHoje.year() - 1, 1, 1);
        ate = QDate(aHoje.year() - 1, 12, 31);
        break;
    // The whole current year up to 31 December, days still to come included.
    case 4:
        de = QDate(aHoje.year(), 1, 1);
        ate = QDate(aHoje.year(), 12, 31);
        break;
    default: break;
    }
    DataDe = QDateTime(de, QTime(0, 0));
    DataAte = RelatorioFormatos::FimDia(ate);
}

// Divides the days between the two dates by an average month, 365.25 / 12. From 1 January to 31
// December there are 364 days in a common year, 11.96 months, so 12 columns. Two weeks round to 0
// and are raised to 1. The upper limit keeps column numbers inside the arrays of MaxColunas
// values.
int TRelPlanContaConsDados::NumeroColunas(const QDate &aDe, const QDate &aAte)
{
    const int n = int(std::lround(double(aDe.daysTo(aAte)) / 30.4375));
    return std::clamp(n, 1, MaxColunas);
}

// Counted from aDe for each column and not from the previous one, because QDate::addMonths cuts to
// the month's length: from 31 January, column 2 starts on the last day of February but column 3 on
// 31 March again.
QDate TRelPlanContaConsDados::InicioColuna(const QDate &aDe, int i) { return aDe.addMonths(i - 1); }

// A column ends the day before the next one starts, so there are no gaps or overlaps. The last one
// runs to aAte whatever its length: 1 January to 10 April rounds to 3 columns, and the third
// covers 1 March to 10 April.
QDate TRelPlanContaConsDados::FimColuna(const QDate &aDe, const QDate &aAte, int i, int n)
{
    if (i >= n)
        return aAte;
    return std::min(aDe.addMonths(i).addDays(-1), aAte);
}

// Gives 1 to n, or 0 for an invalid day or one outside the period. It uses the same limits as the
// queries run per column, which keeps both routes of Carregar in step.
int TRelPlanContaConsDados::ColunaDoDia(const QDate &aDe, const QDate &aAte, int n, const QDate &aDia)
{
    if (!aDia.isValid() || aDia < aDe || aDia > aAte)
        return 0;
    for (int i = 1; i <= n; ++i)
        if (aDia >= InicioColuna(aDe, i) && aDia <= FimColuna(aDe, aAte, i, n))
            return i;
    return 0;
}

// The year is shown when the period starts in another year than today's. The test uses aDe and not
// the column's own start, so all columns of a report share one format.
QString TRelPlanContaConsDados::Legenda(const QDate &aDe, int i, const QDate &aHoje)
{
    return RelatorioFormatos::Data(InicioColuna(aDe, i),
                                   aDe.year() == aHoje.year() ? QStringLiteral("mmm") : QStringLiteral("mmm/yy"));
}

// For whole transactions by their own date; the category is tested on the transaction.
QString TRelPlanContaConsDados::Condition1(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte,
                                           bool aComCategorias)
{
    return periodo(QStringLiteral("lanc.data"), aDe, aAte) + contas(f)
        + categorias(f, QStringLiteral("lanc.PlanConta_ID"), aComCategorias);
}

// For split lines: the date and the account are the transaction's, but the category is the line's
// own, since each line may go to a different one.
QString TRelPlanContaConsDados::ConditionDiv(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte,
                                             bool aComCategorias)
{
    return periodo(QStringLiteral("lanc.data"), aDe, aAte) + contas(f)
        + categorias(f, QStringLiteral("ld.PlanConta_ID"), aComCategorias);
}

// For whole expenses on an invoice. It may name ft, so it belongs only in SQL that joins the
// invoice.
QString TRelPlanContaConsDados::ConditionVenc(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte,
                                              bool aComCategorias)
{
    return venc(f, aDe, aAte) + contas(f) + categorias(f, QStringLiteral("lanc.PlanConta_ID"), aComCategorias);
}

// As ConditionVenc, but for split lines, with the category taken from the line.
QString TRelPlanContaConsDados::ConditionDVenc(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte,
                                               bool aComCategorias)
{
    return venc(f, aDe, aAte) + contas(f) + categorias(f, QStringLiteral("ld.PlanConta_ID"), aComCategorias);
}

void TRelPlanContaConsDados::Fechar()
{
    for (THIBQuery *q : {qrLancPlanConta, qrLancPlanContaRD, qrLancPlanContaNA, qrLancPlanContaMeses})
        q->close();
    mtbPCCons->close();
}

// PorColuna chooses the route that reads the amounts; the rows, the totals and the writing of the
// table are the same for both. Rows are addressed by their index in linhas, because a pointer to
// one could dangle when the vector grows.
void TRelPlanContaConsDados::Carregar(const TFiltroPlanContaCons &aFiltro, bool PorColuna,
                                      const std::function<void()> &aAvancar)
{
    const QDate de = aFiltro.De, ate = aFiltro.Ate;
    const int n = NumeroColunas(de, ate);
    FColunas = n;
    auto avancar = [&aAvancar] {
        if (aAvancar)
            aAvancar();
    };

    // The report's lines, made as the memory table will hold them.
    struct Linha
    {
        int id;
        QVariant pai;  // the parent row's id
        // isTotal is 0 for category and special rows, 1 for a root's total, 2 for the final result
        // and 3 for the running balance. The calculated Total and OcultarZerados both depend on
        // these values.
        int tipo, nivel, temFilhos, isTotal;
        QString nome;
        bool vazia;    // a root header: no values
        Money v[MaxColunas];
    };
    std::vector<Linha> linhas;
    struct Item
    {
        int id;
        QString nome;
        QVariant pai;
        int tipo;
    };
    std::vector<Item> itens;
    // Holds the type of every active category, chosen or not, because entries on the wrong side
    // count in the special rows even when their category is not chosen.
    QHash<int, int> tipoDaCategoria;
    for (const QVariantList &r : ConsultarLinhas(SqlCategorias)) {
        itens.push_back({r.value(0).toInt(), r.value(1).toString(), r.value(2), r.value(3).toInt()});
        tipoDaCategoria.insert(r.value(0).toInt(), r.value(3).toInt());
    }
    const QSet<int> escolhidas = aFiltro.PlanContas ? QSet<int>(aFiltro.PlanContas->begin(), aFiltro.PlanContas->end())
                                                    : QSet<int>();
    // A chosen category appears only if its ancestors up to the root are chosen too, since the
    // rows are made by descending from the roots.
    auto entra = [&](const Item &it) { return !aFiltro.PlanContas || escolhidas.contains(it.id); };
    QHash<int, std::vector<int>> filhos;  // children by name (the query's order)
    std::vector<int> raizes;
    for (int i = 0; i < int(itens.size()); ++i) {
        const Item &it = itens[size_t(i)];
        if (!entra(it))
            continue;
        if (it.pai.isNull() || !it.pai.isValid())
            raizes.push_back(i);
        else
            filhos[it.pai.toInt()].push_back(i);
    }
    // Roots go by id, unlike their children, which keep the order by name.
    std::stable_sort(raizes.begin(), raizes.end(), [&](int a, int b) { return itens[size_t(a)].id < itens[size_t(b)].id; });

    QHash<int, int> linhaDoId;  // category id -> its row
    QSet<int> vistos;
    // Writes a category before its children, so the order of linhas is the order on the report.
    // The row's index is noted before the row is added, when it equals the current size.
    std::function<void(int, int)> descer = [&](int i, int nivel) {
        const Item &it = itens[size_t(i)];
        if (vistos.contains(it.id))
            return;  // a parent chain that loops is written once
        vistos.insert(it.id);
        const std::vector<int> meus = filhos.value(it.id);
        linhaDoId.insert(it.id, int(linhas.size()));
        linhas.push_back({it.id, it.pai, it.tipo, nivel, meus.empty() ? 0 : 1, 0, it.nome, false, {}});
        for (int f : meus)
            descer(f, nivel + 1);
    };
    // Makes a row that is not in the category table and returns its index. Its level 1 brings it
    // into the side's total, and its type decides which side.
    auto especial = [&](int id, int pai, int tipo, const QString &nome) {
        linhas.push_back({id, pai, tipo, 1, 1, 0, nome, false, {}});
        return int(linhas.size()) - 1;
    };
    // These stay -1 until the matching root is met, or for good if there is none or the row is not
    // wanted; somarLinha ignores a negative index.
    int rRecEmDesp = -1, rDespEmRec = -1, rNaRec = -1, rNaDesp = -1;
    std::vector<int> totaisRaiz;
    for (int r : raizes) {
        const Item &raiz = itens[size_t(r)];
        vistos.insert(raiz.id);
        linhaDoId.insert(raiz.id, int(linhas.size()));
        // The header carries a name only. Its sum appears in the total row, added after the
        // children and the special rows.
        linhas.push_back({raiz.id, QVariant(), raiz.tipo, 0, 1, 0, raiz.nome, true, {}});
        for (int f : filhos.value(raiz.id))
            descer(f, 1);
        if (raiz.tipo == 0)
            rRecEmDesp = especial(IdRecEmDesp, 1, 0, QStringLiteral("(Receitas em Despesas)"));
        else
            rDespEmRec = especial(IdDespEmRec, 2, 1, QStringLiteral("(Despesas em Receitas)"));
        if (aFiltro.MostrarNaoAssociados) {
            if (raiz.tipo == 0)
                rNaRec = especial(IdNaoAssocRec, 1, 0, QStringLiteral("(Não associado)"));
            else
                rNaDesp = especial(IdNaoAssocDesp, 2, 1, QStringLiteral("(Não associado)"));
        }
        totaisRaiz.push_back(int(linhas.size()));
        linhas.push_back({raiz.id, QVariant(), raiz.tipo, 0, 1, 1, QStringLiteral("Total ") + raiz.nome, false, {}});
    }
    const int rFinal = int(linhas.size());
    linhas.push_back({-1, QVariant(), 0, 0, 1, 2, QStringLiteral("Resultado Final"), false, {}});
    const int rAcumulado = int(linhas.size());
    linhas.push_back({-1, QVariant(), 0, 0, 1, 3, QStringLiteral("Acumulado"), false, {}});

    // A category's result into its row and every ancestor's; a root header stays empty.
    auto somarCategoria = [&](int aCat, int aCol, Money aValor) {
        // Climbs from the category through its parents: -50 on a level 3 category adds -50 to the
        // rows at levels 3, 2 and 1 and stops at the root. A category without a row gives -1 and
        // is skipped, which is how unchosen ones drop out.
        int r = linhaDoId.value(aCat, -1);
        // Stops the climb if the parent links form a loop, which would otherwise never end.
        QSet<int> passou;
        while (r >= 0 && !passou.contains(r)) {
            passou.insert(r);
            Linha &l = linhas[size_t(r)];
            if (!l.vazia)
                l.v[aCol - 1] += aValor;
            if (l.pai.isNull() || !l.pai.isValid())
                break;
            r = linhaDoId.value(l.pai.toInt(), -1);
        }
    };
    auto somarLinha = [&](int aLinha, int aCol, Money aValor) {
        if (aLinha >= 0)
            linhas[size_t(aLinha)].v[aCol - 1] += aValor;
    };

    mtbPCCons->disableControls();
    // Enables the controls again on every way out, an exception from a query included.
    struct Religar
    {
        TDataSet *t;
        ~Religar() { t->enableControls(); }
    } religar{mtbPCCons};

    const bool comCategorias = aFiltro.PlanContas.has_value();
    if (PorColuna) {
        qrLancPlanConta->MacroByName(QStringLiteral("ConditionPC"))
            .setAsString(comCategorias ? QStringLiteral(" ( ") + CondicaoSQL().Em(QStringLiteral("pc.id"), *aFiltro.PlanContas).Texto()
                                             + QStringLiteral(")")
                                       : QStringLiteral("0=0"));
        // Runs the queries again for each column with that column's own limits, so the cost grows
        // with the number of columns.
        for (int i = 1; i <= n; ++i) {
            const QDate d0 = InicioColuna(de, i), d1 = FimColuna(de, ate, i, n);
            macros(*qrLancPlanConta, aFiltro, d0, d1, true);
            qrLancPlanConta->close();
            qrLancPlanConta->open();
            for (qrLancPlanConta->first(); !qrLancPlanConta->eof(); qrLancPlanConta->next())
                somarCategoria(qrLancPlanConta->fieldByName(QStringLiteral("ID")).asInteger(), i,
                               qrLancPlanConta->fieldByName(QStringLiteral("Resultado")).asMoney());
            qrLancPlanConta->close();
            // No category filter here: the two cross rows take in all active categories, as they
            // do on the other route.
            macros(*qrLancPlanContaRD, aFiltro, d0, d1, false);
            qrLancPlanContaRD->close();
            qrLancPlanContaRD->open();
            for (qrLancPlanContaRD->first(); !qrLancPlanContaRD->eof(); qrLancPlanContaRD->next()) {
                const int tipo = qrLancPlanContaRD->fieldByName(QStringLiteral("TIPO")).asInteger();
                // A receipt on an expense category (type 1) goes to "(Receitas em Despesas)" as a
                // positive amount, an expense on a receipt category to the other row as a negative
                // one.
                if (tipo == 1)
                    somarLinha(rRecEmDesp, i, Money::fromRaw(qrLancPlanContaRD->fieldByName(QStringLiteral("RECEITA")).asLargeInt()));
                else
                    somarLinha(rDespEmRec, i, -Money::fromRaw(qrLancPlanContaRD->fieldByName(QStringLiteral("DESPESA")).asLargeInt()));
            }
            qrLancPlanContaRD->close();
            if (aFiltro.MostrarNaoAssociados) {
                macros(*qrLancPlanContaNA, aFiltro, d0, d1, false);
                qrLancPlanContaNA->close();
                qrLancPlanContaNA->open();
                somarLinha(rNaRec, i, Money::fromRaw(qrLancPlanContaNA->fieldByName(QStringLiteral("RECEITA")).asLargeInt()));
                somarLinha(rNaDesp, i, -Money::fromRaw(qrLancPlanContaNA->fieldByName(QStringLiteral("DESPESA")).asLargeInt()));
                qrLancPlanContaNA->close();
            }
            avancar();
        }
    } else {
        // The day given back has to be the one ConditionVenc tests. With due dates in use, a
        // purchase of 20 January on an invoice due 10 February passes the test by its February
        // date and must also fall in the February column.
        const QString diaFatura = aFiltro.UsarVencFatura ? QStringLiteral("ft.VENCIMENTO") : QStringLiteral("lanc.DATA");
        qrLancPlanContaMeses->MacroByName(QStringLiteral("DiaLanc"))
            .setAsString(QStringLiteral("iif(lanc.TIPO = 1 and lanc.FATURA_ID is not null, ") + diaFatura
                         + QStringLiteral(", lanc.DATA)"));
        qrLancPlanContaMeses->MacroByName(QStringLiteral("DiaLinha"))
            .setAsString(QStringLiteral("iif(") + LinhaDespesa + QStringLiteral(" and lanc.FATURA_ID is not null, ")
                         + diaFatura + QStringLiteral(", lanc.DATA)"));
        // Covers the whole period in one read, without the category filter; unchosen categories
        // are dropped later, when they turn out to have no row.
        macros(*qrLancPlanContaMeses, aFiltro, de, ate, false);
        qrLancPlanContaMeses->close();
        qrLancPlanContaMeses->open();
        TDataSet &q = *qrLancPlanContaMeses;
        const TField &fCat = q.fieldByName(QStringLiteral("CAT"));
        const TField &fE = q.fieldByName(QStringLiteral("E"));
        const TField &fDia = q.fieldByName(QStringLiteral("DIA"));
        const TField &fV = q.fieldByName(QStringLiteral("V"));
        int lidas = 0;
        for (q.first(); !q.eof(); q.next()) {
            // One row may stand for a single day of a category, so progress is reported every 256
            // rows and once more at the end.
            if (++lidas % 256 == 0)
                avancar();
            const int col = ColunaDoDia(de, ate, n, fDia.asDate());
            if (col == 0)
                continue;
            const bool receita = fE.asInteger() == 0;
            const Money v = Money::fromRaw(fV.asLargeInt());
            // A null category means the entry has none. It has to be tested before asInteger,
            // which returns a plain number and cannot show the difference.
            if (fCat.isNull()) {
                if (aFiltro.MostrarNaoAssociados)
                    somarLinha(receita ? rNaRec : rNaDesp, col, receita ? v : -v);
                continue;
            }
            const int cat = fCat.asInteger();
            if (!tipoDaCategoria.contains(cat))
                continue;  // an inactive category counts nowhere
            const int tipoCat = tipoDaCategoria.value(cat);
            // Entries whose side matches the category's type go into the tree, the others into the
            // two cross rows. A receipt of 30 on an expense category adds 30 to "(Receitas em
            // Despesas)" and leaves the category's own row alone.
            if (receita && tipoCat == 0)
                somarCategoria(cat, col, v);
            else if (!receita && tipoCat == 1)
                somarCategoria(cat, col, -v);
            else if (receita)
                somarLinha(rRecEmDesp, col, v);
            else
                somarLinha(rDespEmRec, col, -v);
        }
        q.close();
        avancar();
    }

    // Totals per root, the final result and the running balance.
    FSaldoAnterior = Money();
    // The opening balance is asked for the day before the period starts. If it is not wanted, or
    // ContaData is not there, the running balance starts from zero.
    if (aFiltro.MostrarSaldoAnterior && ContaData)
        FSaldoAnterior = ContaData->GetSaldoPorContas(aFiltro.Contas, de.addDays(-1));
    Money acumulado = FSaldoAnterior;
    for (int i = 0; i < n; ++i) {
        Money rec, desp;
        // Level 1 rows already hold everything below them, so adding deeper levels would count
        // amounts twice. The special rows are at level 1 too and enter here, while headers and
        // totals are at level 0.
        for (const Linha &l : linhas)
            if (l.nivel == 1 && l.isTotal == 0)
                (l.tipo == 0 ? rec : desp) += l.v[i];
        for (int t : totaisRaiz)
            linhas[size_t(t)].v[i] = linhas[size_t(t)].tipo == 0 ? rec : desp;
        // desp is already negative, so adding is enough. With an opening balance of 200, receipts
        // of 1000 and expenses of -700 give a result of 300 and a balance of 500; a next column of
        // 400 and -600 gives -200 and 300.
        linhas[size_t(rFinal)].v[i] = rec + desp;
        acumulado += rec + desp;
        linhas[size_t(rAcumulado)].v[i] = acumulado;
    }
    if (aFiltro.MostrarSaldoAnterior)
        linhas[size_t(rAcumulado)].nome = QStringLiteral("Acumulado | ant: ")
            + RelatorioFormatos::Valor(FSaldoAnterior.toDouble(), FormatoAnterior) + QStringLiteral("  ");

    // The memory table, in the rows' order; the row that was current stays current.
    const int atual = mtbPCCons->active() ? mtbPCCons->currentRow() : -1;
    // The current row's position has to be read before this point, as the table is emptied and
    // filled anew from here.
    mtbPCCons->close();
    mtbPCCons->open();
    TDataSet &t = *mtbPCCons;
    TField &fId = t.fieldByName(QStringLiteral("ID"));
    TField &fPai = t.fieldByName(QStringLiteral("PlanConta_Id"));
    TField &fTipo = t.fieldByName(QStringLiteral("Tipo"));
    TField &fNivel = t.fieldByName(QStringLiteral("Nivel"));
    TField &fFilhos = t.fieldByName(QStringLiteral("TemFilhos"));
    TField &fNome = t.fieldByName(QStringLiteral("PlanConta_Nome"));
    TField &fIsTotal = t.fieldByName(QStringLiteral("IsTotal"));
    std::vector<TField *> fValor;
    for (int i = 1; i <= MaxColunas; ++i)
        fValor.push_back(&t.fieldByName(nomeValor(i)));
    for (const Linha &l : linhas) {
        t.append();
        fId.setAsInteger(l.id);
        // The parent is left null for roots and total rows, and the calculated Root field relies
        // on that null.
        if (!l.pai.isNull() && l.pai.isValid())
            fPai.setAsInteger(l.pai.toInt());
        fTipo.setAsInteger(l.tipo);
        fNivel.setAsInteger(l.nivel);
        fFilhos.setAsInteger(l.temFilhos);
        fNome.setAsString(l.nome.left(100));
        fIsTotal.setAsInteger(l.isTotal);
        // Root headers keep null values instead of zeros, and so do the columns after n in every
        // row.
        if (!l.vazia)
            for (int i = 0; i < n; ++i)
                fValor[size_t(i)]->setAsMoney(l.v[i]);
        t.post();
    }
    // The place is restored by position, not by category, so after a change of filter another row
    // may be there. If the new table is shorter, it goes to the first row.
    if (atual >= 0 && atual < t.recordCount())
        t.moveTo(atual);
    else
        t.first();
}

// Works on the loaded table alone: the deleted rows return with the next Carregar, and the totals
// keep the values worked out there.
void TRelPlanContaConsDados::OcultarZerados()
{
    TDataSet &t = *mtbPCCons;
    if (!t.active())
        return;
    t.disableControls();
    struct Religar
    {
        TDataSet *t;
        ~Religar() { t->enableControls(); }
    } religar{&t};
    // Both references follow the current row, so they are fetched once and read again at each step
    // of the loop.
    const TField &isTotal = t.fieldByName(QStringLiteral("IsTotal"));
    const TField &total = t.fieldByName(QStringLiteral("Total"));
    t.first();
    while (!t.eof()) {
        // Rows with IsTotal above 0 stay even at zero. Root headers have IsTotal 0 and a null
        // Total, so they are removed as well.
        if (isTotal.asInteger() == 0 && (total.isNull() || total.asMoney().isZero()))
            t.deleteRecord();
        else
            t.next();
    }
    t.first();
}
