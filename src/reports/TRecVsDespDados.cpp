/*
 * Loads receipts against expenses into two in-memory tables, one with a row per account and
 * period, the other with a row per period over the selected accounts for a chart. Carregar turns
 * the filter into SQL conditions, puts them into the macros of two queries built on the same
 * union, sums the rows in sorted maps by the period start that Balde gives, and writes the maps
 * out. Both queries get the same macros, so table and chart cover the same entries. They differ in
 * the sign of expenses: the detail query passes them as stored, the chart query negates them.
 */
#include "reports/TRecVsDespDados.h"

#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "reports/RelatorioFormatos.h"

#include <QMap>

#include <tuple>

namespace {

// The first half takes entries outside any invoice, dated by themselves. The second takes invoice
// entries, whose date column is itself a macro because it may come from the entry or from the
// invoice. FATURA_CONTA is joined only there, so conditions on ft may go into ConditionVenc but
// not into Condition1.
const QString SqlPartes = QStringLiteral(
    "select rd.CONTA_ID, ct.TIPOCONTA_ID, tc.DESCRICAO TIPOCONTA_NOME, ct.NOME CONTA_NOME, rd.DATA,\n"
    "  rd.TOTALREC, rd.TOTALDESP\n"
    " from RECVSDESP rd join CONTA ct on ct.ID = rd.CONTA_ID left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    " where rd.FATURA_ID is null and %Condition1 \n"
    "union all\n"
    "select rd.CONTA_ID, ct.TIPOCONTA_ID, tc.DESCRICAO TIPOCONTA_NOME, ct.NOME CONTA_NOME, %DataLanc DATA,\n"
    "  rd.TOTALREC, rd.TOTALDESP\n"
    " from RECVSDESP rd join CONTA ct on ct.ID = rd.CONTA_ID left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    "  left join FATURA_CONTA ft on ft.ID = rd.FATURA_ID\n"
    " where rd.FATURA_ID is not null and %ConditionVenc \n");

// The order is by position because the rows come from a union; column 5 is DATA. Both statements
// concatenate SqlPartes during static initialisation, so it has to stay defined above them.
const QString SqlRecVsDesp = SqlPartes + QStringLiteral("order by 5");
// Adds up all selected accounts per date. TOTALDESP is negated here, so stored sums of 100 and -40
// come out as 100 and 40, with a balance of 60.
const QString SqlRecVsDespChart = QStringLiteral(
    "select x.DATA, sum(x.TOTALREC) TOTALREC, -sum(x.TOTALDESP) TOTALDESP, sum(x.TOTALREC) + sum(x.TOTALDESP) SALDO\n"
    "from (\n") + SqlPartes + QStringLiteral(") x group by x.DATA order by x.DATA");

// The second section shows negative amounts in parentheses.
const QString FormatoValor = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");

// Fills the three macros that both statements share. They are pieces of SQL text, not parameter
// values, and have to be set before the query is opened.
void macros(THIBQuery *q, const QString &aCond1, const QString &aCondVenc, const QString &aDataLanc)
{
    q->MacroByName(QStringLiteral("Condition1")).setAsString(aCond1);
    q->MacroByName(QStringLiteral("ConditionVenc")).setAsString(aCondVenc);
    q->MacroByName(QStringLiteral("DataLanc")).setAsString(aDataLanc);
}

} // namespace

TRecVsDespDados::TRecVsDespDados(QObject *parent) : QObject(parent)
{
    qrRecVsDesp = new THIBQuery(this);
    qrRecVsDesp->setObjectName(QStringLiteral("qrRecVsDesp"));
    qrRecVsDesp->setHSQL(SqlRecVsDesp);
    qrRecVsDespChart = new THIBQuery(this);
    qrRecVsDespChart->setObjectName(QStringLiteral("qrRecVsDespChart"));
    qrRecVsDespChart->setHSQL(SqlRecVsDespChart);
    // Neutral conditions make the statements complete before the first Carregar.
    for (THIBQuery *q : {qrRecVsDesp, qrRecVsDespChart})
        macros(q, QStringLiteral("0=0"), QStringLiteral("0=0"), QStringLiteral("rd.data"));

    mtbRecVsDesp = new TDataSet(this);
    mtbRecVsDesp->setObjectName(QStringLiteral("mtbRecVsDesp"));
    mtbRecVsDesp->addField(QStringLiteral("TipoConta_Id"), ftInteger);
    mtbRecVsDesp->addField(QStringLiteral("Conta_ID"), ftInteger);
    mtbRecVsDesp->addField(QStringLiteral("TipoConta_Nome"), ftString, 100).setDisplayLabel(QStringLiteral("Tipo Conta"));
    mtbRecVsDesp->addField(QStringLiteral("Conta_Nome"), ftString, 100).setDisplayLabel(QStringLiteral("Conta"));
    mtbRecVsDesp->addField(QStringLiteral("Data"), ftDate);
    mtbRecVsDesp->addField(QStringLiteral("TotalRec"), ftCurrency).setDisplayLabel(QStringLiteral("Receitas"));
    mtbRecVsDesp->addField(QStringLiteral("TotalDesp"), ftCurrency).setDisplayLabel(QStringLiteral("Despesas"));
    mtbRecVsDesp->addField(QStringLiteral("TotalDesp2"), ftCurrency).setDisplayLabel(QStringLiteral("Despesas"));
    mtbRecVsDesp->addField(QStringLiteral("Saldo"), ftCurrency);
    mtbRecVsDespChart = new TDataSet(this);
    mtbRecVsDespChart->setObjectName(QStringLiteral("mtbRecVsDespChart"));
    mtbRecVsDespChart->addField(QStringLiteral("Data"), ftDate);
    mtbRecVsDespChart->addField(QStringLiteral("DataStr"), ftString, 30).setDisplayLabel(QStringLiteral("Data"));
    mtbRecVsDespChart->addField(QStringLiteral("TotalRec"), ftCurrency).setDisplayLabel(QStringLiteral("Receitas"));
    mtbRecVsDespChart->addField(QStringLiteral("TotalDesp"), ftCurrency).setDisplayLabel(QStringLiteral("Despesas"));
    mtbRecVsDespChart->addField(QStringLiteral("Saldo"), ftCurrency);
    // The chart table has no TotalDesp2, hence the lookup with findField and the test for null.
    for (TDataSet *t : {mtbRecVsDesp, mtbRecVsDespChart})
        for (const char *campo : {"TotalRec", "TotalDesp", "TotalDesp2", "Saldo"})
            if (TField *f = t->findField(QString::fromLatin1(campo)))
                f->setDisplayFormat(FormatoValor);
}

// Maps a date to the start of its period, which then serves as grouping key and as the stored
// Data. An interval other than weekly, monthly or yearly keeps the date itself, so grouping is by
// day.
QDate TRecVsDespDados::Balde(const QDate &aData, int anIntervalo)
{
    switch (anIntervalo) {
    case irSemanal: return RelatorioFormatos::InicioSemana(aData);
    case irMensal: return RelatorioFormatos::InicioMes(aData);
    case irAnual: return RelatorioFormatos::InicioAno(aData);
    default: return aData;
    }
}

void TRecVsDespDados::Fechar()
{
    qrRecVsDesp->close();
    qrRecVsDespChart->close();
    mtbRecVsDespChart->close();
}

void TRecVsDespDados::Carregar(const TFiltroRecVsDesp &aFiltro, int anIntervalo)
{
    CondicaoSQL base;
    // These terms use only ct and rd, which both halves of the union have, so one base serves
    // both. The date limits go onto copies of it, so those of one half don't end up in the other.
    base.Igual(QStringLiteral("ct.moeda_ID"), aFiltro.MoedaId).Em(QStringLiteral("ct.id"), aFiltro.Contas);
    // Without transfers only kinds 0 and 1 remain; with them the kind is not restricted.
    if (!aFiltro.ConsiderarTransferencias)
        base.Em(QStringLiteral("rd.tipo"), {0, 1});
    const QDate de = aFiltro.De.date(), ate = aFiltro.Ate.date();
    const QString cond1 = CondicaoSQL(base).DataDe(QStringLiteral("rd.Data"), de).DataAte(QStringLiteral("rd.data"), ate).Texto();
    QString dataLanc = QStringLiteral("rd.data");
    QString condVenc = cond1;
    // Date shown and date filtered must change together. An entry of 28 January on an invoice due
    // 10 February then counts in February, and is selected only if the due date lies within the
    // limits.
    if (aFiltro.UsarVencFatura) {
        dataLanc = QStringLiteral("ft.Vencimento");
        condVenc = CondicaoSQL(base)
                       .DataDe(QStringLiteral("ft.vencimento"), de)
                       .DataAte(QStringLiteral("ft.vencimento"), ate)
                       .Texto();
    }
    // Affects invoice entries alone; those without an invoice still come through the first half.
    if (aFiltro.SoFaturasFechadas)
        condVenc += QStringLiteral(" and  ft.situacao <> 0");

    struct Chave
    {
        QString Tipo, Conta;
        int TipoId, ContaId;
        QDate Balde;
        // The names are left out of the comparison: they only travel with the key to be written
        // later. Rows come out by account type id, account id and period, not alphabetically.
        bool operator<(const Chave &o) const
        {
            return std::tie(TipoId, ContaId, Balde) < std::tie(o.TipoId, o.ContaId, o.Balde);
        }
    };
    struct Somas
    {
        Money Rec, Desp;
    };
    // Each disable needs its enable on both ways out, the normal end and the catch block.
    mtbRecVsDesp->disableControls();
    mtbRecVsDespChart->disableControls();
    try {
        macros(qrRecVsDesp, cond1, condVenc, dataLanc);
        macros(qrRecVsDespChart, cond1, condVenc, dataLanc);
        qrRecVsDesp->close();
        qrRecVsDesp->open();
        QMap<Chave, Somas> porConta;
        TDataSet &q = *qrRecVsDesp;
        for (q.first(); !q.eof(); q.next()) {
            Somas &s = porConta[{q.fieldByName(QStringLiteral("TIPOCONTA_NOME")).asString(),
                                 q.fieldByName(QStringLiteral("CONTA_NOME")).asString(),
                                 q.fieldByName(QStringLiteral("TIPOCONTA_ID")).asInteger(),
                                 q.fieldByName(QStringLiteral("CONTA_ID")).asInteger(),
                                 Balde(q.fieldByName(QStringLiteral("DATA")).asDate(), anIntervalo)}];
            s.Rec = s.Rec + q.fieldByName(QStringLiteral("TOTALREC")).asMoney();
            s.Desp = s.Desp + q.fieldByName(QStringLiteral("TOTALDESP")).asMoney();
        }
        // Reopened only after the query has been read through, so a query that fails leaves the
        // former rows in place.
        mtbRecVsDesp->close();
        mtbRecVsDesp->open();
        for (auto it = porConta.cbegin(); it != porConta.cend(); ++it) {
            mtbRecVsDesp->append();
            mtbRecVsDesp->fieldByName(QStringLiteral("TipoConta_Id")).setAsInteger(it.key().TipoId);
            mtbRecVsDesp->fieldByName(QStringLiteral("Conta_ID")).setAsInteger(it.key().ContaId);
            mtbRecVsDesp->fieldByName(QStringLiteral("TipoConta_Nome")).setAsString(it.key().Tipo);
            mtbRecVsDesp->fieldByName(QStringLiteral("Conta_Nome")).setAsString(it.key().Conta);
            mtbRecVsDesp->fieldByName(QStringLiteral("Data")).setAsDate(it.key().Balde);
            mtbRecVsDesp->fieldByName(QStringLiteral("TotalRec")).setAsMoney(it->Rec);
            mtbRecVsDesp->fieldByName(QStringLiteral("TotalDesp")).setAsMoney(it->Desp);
            // Expenses are kept with both signs. With Rec 100 and Desp -40, TotalDesp is -40,
            // TotalDesp2 is 40 and Saldo is 100 + -40 = 60.
            mtbRecVsDesp->fieldByName(QStringLiteral("TotalDesp2")).setAsMoney(-it->Desp);
            mtbRecVsDesp->fieldByName(QStringLiteral("Saldo")).setAsMoney(it->Rec + it->Desp);
            mtbRecVsDesp->post();
        }
        mtbRecVsDesp->first();

        qrRecVsDespChart->close();
        qrRecVsDespChart->open();
        // The query has one row per date, so longer periods are summed here: with monthly
        // grouping, 3 and 17 March share one key. A period without entries gets no row.
        QMap<QDate, Somas> porBalde;
        TDataSet &c = *qrRecVsDespChart;
        for (c.first(); !c.eof(); c.next()) {
            Somas &s = porBalde[Balde(c.fieldByName(QStringLiteral("DATA")).asDate(), anIntervalo)];
            s.Rec = s.Rec + c.fieldByName(QStringLiteral("TOTALREC")).asMoney();
            s.Desp = s.Desp + c.fieldByName(QStringLiteral("TOTALDESP")).asMoney();
        }
        mtbRecVsDespChart->close();
        mtbRecVsDespChart->open();
        // Weekly and daily rows are labelled with a full date, for a week that of its start.
        const QString mascara = anIntervalo == irMensal ? QStringLiteral("mmmm/yyyy")
                                : anIntervalo == irAnual ? QStringLiteral("yyyy")
                                                         : QStringLiteral("dd/mm/yyyy");
        for (auto it = porBalde.cbegin(); it != porBalde.cend(); ++it) {
            mtbRecVsDespChart->append();
            mtbRecVsDespChart->fieldByName(QStringLiteral("Data")).setAsDate(it.key());
            mtbRecVsDespChart->fieldByName(QStringLiteral("DataStr")).setAsString(RelatorioFormatos::Data(it.key(), mascara));
            mtbRecVsDespChart->fieldByName(QStringLiteral("TotalRec")).setAsMoney(it->Rec);
            mtbRecVsDespChart->fieldByName(QStringLiteral("TotalDesp")).setAsMoney(it->Desp);
            // Subtracts, unlike the detail table, because the chart query has already made
            // expenses positive: 100 - 40 = 60.
            mtbRecVsDespChart->fieldByName(QStringLiteral("Saldo")).setAsMoney(it->Rec - it->Desp);
            mtbRecVsDespChart->post();
        }
        mtbRecVsDespChart->first();
    } catch (...) {
        // Closes the queries and restores the controls before the error goes on to the caller.
        qrRecVsDesp->close();
        qrRecVsDespChart->close();
        mtbRecVsDesp->enableControls();
        mtbRecVsDespChart->enableControls();
        throw;
    }
    qrRecVsDesp->close();
    qrRecVsDespChart->close();
    mtbRecVsDesp->enableControls();
    mtbRecVsDespChart->enableControls();
}
