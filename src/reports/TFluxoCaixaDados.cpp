/*
 * Computes the cash flow by week, month or year, either realized from the database views or
 * projected from the schedules. Both computations create the empty periods, add each row to its
 * period, chain the balances and then write two datasets: mtbTotalDt with one row for each period,
 * and mtbFcCons with one column for each period. Expenses are carried as negative amounts, so
 * results are sums and not differences. FSaldoAnt holds the opening balance at first and the
 * closing balance after the chaining, and montarTabela depends on that.
 */
#include "reports/TFluxoCaixaDados.h"

#include "accounts/TContaData.h"
#include "data/CondicaoSQL.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "reports/RelatorioFormatos.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The rows without invoice and those of paid invoices (situation 3) are disjoint, so every
// row counts: a duplicate-removing union merged equal rows of two invoices and lost money.
const QString SqlFxCaixa = QStringLiteral(
    "select fx.CONTA_ID, fx.DATA, fx.TOTALREC, fx.TOTALDESP\n"
    " from %TableName fx left join CONTA ct on ct.ID = fx.CONTA_ID\n"
    " where fx.FATURA_ID is null and %Condition1 \n"
    "union all\n"
    "select fx.CONTA_ID, %DataLanc DATA, fx.TOTALREC, fx.TOTALDESP\n"
    " from %TableName fx left join CONTA ct on ct.ID = fx.CONTA_ID\n"
    "  join FATURA_CONTA ft on ft.ID = fx.FATURA_ID\n"
    " where ft.SITUACAO = 3 and %ConditionVenc \n"
    "order by 2");
// The same rows when both parts are dated by the row's own date: one read of the view, the
// account and date conditions still reaching the transactions' index.
const QString SqlFxCaixaUmaLeitura = QStringLiteral(
    "select fx.CONTA_ID, fx.DATA, fx.TOTALREC, fx.TOTALDESP\n"
    " from %TableName fx left join CONTA ct on ct.ID = fx.CONTA_ID\n"
    "  left join FATURA_CONTA ft on ft.ID = fx.FATURA_ID\n"
    " where %Condition1 and ( fx.FATURA_ID is null or ft.SITUACAO = 3 ) \n"
    "order by 2");

const QString FormatoValor = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");

// Short form for field access by a Latin-1 name; it returns a reference into the dataset, which
// must outlive its use.
TField &F(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

void processarMensagens()
{
    // Keeps the window painting on a long span; no input arrives in a model test.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Creates the datasets with their fields and calculations; the query's macros get neutral defaults
// that CalcularRealizado replaces before it opens.
TFluxoCaixaDados::TFluxoCaixaDados(QObject *parent) : QObject(parent)
{
    qrFxCaixa = new THIBQuery(this);
    qrFxCaixa->setObjectName(QStringLiteral("qrFxCaixa"));
    qrFxCaixa->setHSQL(SqlFxCaixa);
    qrFxCaixa->MacroByName(QStringLiteral("TableName")).setAsString(QStringLiteral("FxCaixaTotal_na"));
    qrFxCaixa->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    qrFxCaixa->MacroByName(QStringLiteral("ConditionVenc")).setAsString(QStringLiteral("0=0"));
    qrFxCaixa->MacroByName(QStringLiteral("DataLanc")).setAsString(QStringLiteral("fx.data"));

    mtbResProgOrcFin = new TDataSet(this);
    mtbResProgOrcFin->setObjectName(QStringLiteral("mtbResProgOrcFin"));
    TProgramacaoData::CamposResumo(*mtbResProgOrcFin);
    mtbResProgOrcFin->addCalcField(QStringLiteral("ValorReceita"), ftCurrency).setDisplayLabel(QStringLiteral("Receber"));
    mtbResProgOrcFin->addCalcField(QStringLiteral("ValorDespesa"), ftCurrency).setDisplayLabel(QStringLiteral("Pagar"));
    // Puts the row's amount in one of the two columns and zero in the other, so a loop can add
    // both columns without looking at the kind. The amount keeps its sign.
    mtbResProgOrcFin->onCalcFields = [](TDataSet &ds) {
        const int tipo = F(ds, "Tipo").asInteger();
        const Money valor = F(ds, "ValorFinal").asMoney();
        const bool receita = tipo == taCReceber || tipo == taTransfDestino;
        F(ds, "ValorReceita").setAsMoney(receita ? valor : Money());
        F(ds, "ValorDespesa").setAsMoney(receita ? Money() : valor);
    };

    mtbTotalDt = new TDataSet(this);
    mtbTotalDt->setObjectName(QStringLiteral("mtbTotalDt"));
    mtbTotalDt->addField(QStringLiteral("Data"), ftDate);
    mtbTotalDt->addField(QStringLiteral("SaldoAnt"), ftCurrency);
    mtbTotalDt->addField(QStringLiteral("TotalRec"), ftCurrency).setDisplayLabel(QStringLiteral("Receitas"));
    mtbTotalDt->addField(QStringLiteral("TotalDesp"), ftCurrency).setDisplayLabel(QStringLiteral("Despesas"));
    mtbTotalDt->addCalcField(QStringLiteral("Resultado"), ftCurrency).setDisplayLabel(QStringLiteral("Resultado"));
    mtbTotalDt->addCalcField(QStringLiteral("SaldoAc"), ftCurrency).setDisplayLabel(QStringLiteral("Saldo Acumulado"));
    mtbTotalDt->addCalcField(QStringLiteral("TotalDespChart"), ftCurrency).setDisplayLabel(QStringLiteral("Despesas"));
    mtbTotalDt->addCalcField(QStringLiteral("DataStr"), ftString, 30);
    for (const char *c : {"SaldoAnt", "TotalRec", "TotalDesp", "Resultado", "SaldoAc", "TotalDespChart"})
        F(*mtbTotalDt, c).setDisplayFormat(FormatoValor);
    // Works out the derived columns from the three stored ones. With SaldoAnt 1000, TotalRec 500
    // and TotalDesp -300, Resultado is 200, SaldoAc 1200 and TotalDespChart 300, the expense
    // turned positive for the chart.
    mtbTotalDt->onCalcFields = [](TDataSet &ds) {
        const Money resultado = F(ds, "TotalRec").asMoney() + F(ds, "TotalDesp").asMoney();
        F(ds, "Resultado").setAsMoney(resultado);
        F(ds, "SaldoAc").setAsMoney(F(ds, "SaldoAnt").asMoney() + resultado);
        F(ds, "TotalDespChart").setAsMoney(-F(ds, "TotalDesp").asMoney());
        // The text follows the display format of Data, which gravarPeriodos sets to suit the
        // interval.
        F(ds, "DataStr").setAsString(F(ds, "Data").displayText());
    };

    mtbFcCons = new TDataSet(this);
    mtbFcCons->setObjectName(QStringLiteral("mtbFcCons"));
}

TFluxoCaixaDados::~TFluxoCaixaDados() = default;

// ---- spans and periods ---------------------------------------------------------------------

void TFluxoCaixaDados::PeriodoBotao(int aTag, const QDate &aHoje, QDateTime &De, QDateTime &Ate)
{
    // The first three choices cover whole past months and leave the current one out. For 15 March
    // 2025, tag 0 gives 1 December 2024 to the end of 28 February 2025. An unknown tag leaves De
    // and Ate as the caller passed them.
    const QDate mes = RelatorioFormatos::InicioMes(aHoje);
    switch (aTag) {
    case 0:
    case 1:
    case 2: {
        const int meses = aTag == 0 ? 3 : aTag == 1 ? 6 : 12;
        De = QDateTime(mes.addMonths(-meses), QTime(0, 0));
        Ate = RelatorioFormatos::FimDia(mes.addDays(-1));
        break;
    }
    case 3:
        De = QDateTime(QDate(aHoje.year() - 1, 1, 1), QTime(0, 0));
        Ate = RelatorioFormatos::FimDia(QDate(aHoje.year() - 1, 12, 31));
        break;
    case 4:
        De = QDateTime(QDate(aHoje.year(), 1, 1), QTime(0, 0));
        Ate = RelatorioFormatos::FimDia(QDate(aHoje.year(), 12, 31));
        break;
    default:
        break;
    }
}

void TFluxoCaixaDados::PeriodoBotaoProjecao(int aTag, const QDate &aHoje, QDateTime &De, QDateTime &Ate)
{
    // The current month counts in full here and the chosen number of months follows it: for 15
    // March 2025, tag 0 gives 1 March to the end of 30 June, four months in all.
    const QDate mes = RelatorioFormatos::InicioMes(aHoje);
    switch (aTag) {
    case 0:
    case 1:
    case 2: {
        const int meses = aTag == 0 ? 3 : aTag == 1 ? 6 : 12;
        De = QDateTime(mes, QTime(0, 0));
        Ate = RelatorioFormatos::FimMes(mes.addMonths(meses));
        break;
    }
    case 3:
        De = QDateTime(QDate(aHoje.year() + 1, 1, 1), QTime(0, 0));
        Ate = RelatorioFormatos::FimDia(QDate(aHoje.year() + 1, 12, 31));
        break;
    case 4:
        De = QDateTime(QDate(aHoje.year(), 1, 1), QTime(0, 0));
        Ate = RelatorioFormatos::FimDia(QDate(aHoje.year(), 12, 31));
        break;
    default:
        break;
    }
    // Applies to each tag, an unknown one included. It matters for tag 4, whose 1 January would
    // otherwise put months already past into the projection.
    De = InicioProjecao(De, aHoje);
}

// A start before today moves to the first of the current month, even when it lies inside that
// month: with today 15 March, both 10 January and 10 March become 1 March, while 20 March stays.
QDateTime TFluxoCaixaDados::InicioProjecao(const QDateTime &De, const QDate &aHoje)
{
    return De.date() < aHoje ? QDateTime(RelatorioFormatos::InicioMes(aHoje), QTime(0, 0)) : De;
}

QList<TznIntervalo> TFluxoCaixaDados::Intervalos(const QDateTime &De, const QDateTime &Ate)
{
    QList<TznIntervalo> r;
    const int meses = RelatorioFormatos::MesesInteiros(De, Ate);
    if (meses <= 3)
        r << TznIntervalo(tiSemanal, QStringLiteral("Semanal"));
    if (meses <= 36)
        r << TznIntervalo(tiMensal, QStringLiteral("Mensal"));
    if (RelatorioFormatos::AnosInteiros(De, Ate) >= 2)
        r << TznIntervalo(tiAnual, QStringLiteral("Anual"));
    return r;
}

// Monthly is offered for any span; yearly joins it from 365.25 days on.
QList<TznIntervalo> TFluxoCaixaDados::IntervalosProjecao(const QDateTime &De, const QDateTime &Ate)
{
    QList<TznIntervalo> r{TznIntervalo(tiMensal, QStringLiteral("Mensal"))};
    if (RelatorioFormatos::AnosInteiros(De, Ate) >= 1)
        r << TznIntervalo(tiAnual, QStringLiteral("Anual"));
    return r;
}

// Maps a date to the first day of its period, which serves as the period's key. Rows and empty
// periods must both use it, or a row would not find its period.
QDate TFluxoCaixaDados::InicioPeriodo(const QDate &aData, TznTipoIntervalo anIntervalo)
{
    switch (anIntervalo) {
    case tiSemanal: return RelatorioFormatos::InicioSemana(aData);
    case tiAnual: return RelatorioFormatos::InicioAno(aData);
    default: return RelatorioFormatos::InicioMes(aData);
    }
}

// Expects a start given by InicioPeriodo. Months and years then begin on day 1, so adding a month
// cannot hit a missing day.
QDate TFluxoCaixaDados::ProximoPeriodo(const QDate &anInicio, TznTipoIntervalo anIntervalo)
{
    switch (anIntervalo) {
    case tiSemanal: return anInicio.addDays(7);
    case tiAnual: return anInicio.addYears(1);
    default: return anInicio.addMonths(1);
    }
}

// Adds the year to the caption when the periods touch two years. The first period's start is
// compared, not the filter's: a weekly span from 1 January 2025 begins on Monday 30 December 2024
// and so shows years.
QString TFluxoCaixaDados::FormatoPeriodo(TznTipoIntervalo anIntervalo, const QDate &aPrimeiro, const QDate &aAte)
{
    const bool outroAno = aPrimeiro.year() != aAte.year();
    switch (anIntervalo) {
    case tiSemanal: return outroAno ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm");
    case tiAnual: return QStringLiteral("yyyy");
    default: return outroAno ? QStringLiteral("mmm/yyyy") : QStringLiteral("mmmm");
    }
}

// Gives the account part of the where clause. With SemLista the flag on the account table decides,
// which is why the queries join CONTA as ct, and aContas is ignored.
QString TFluxoCaixaDados::CondicaoContas(const QList<int> &aContas, bool SemLista)
{
    if (SemLista)
        return QStringLiteral("( ct.SHOW_PROJ_PROG = 1 )");
    // An empty list cannot go into "in ()", which is not valid SQL, so the condition asks for
    // account -1.
    if (aContas.isEmpty())
        return QStringLiteral("( fx.conta_id = -1 )");
    return QStringLiteral("( fx.conta_id in (") + ListaIdsParaSQL(aContas) + QStringLiteral("))");
}

// Steps down as the number of fields grows; the largest limit is tested first. Up to 7 fields give
// 100, 8 to 13 give 90, 14 to 18 give 70, and 19 or more give 50.
int TFluxoCaixaDados::Escala(int aCampos)
{
    if (aCampos >= 19)
        return 50;
    if (aCampos >= 14)
        return 70;
    if (aCampos >= 8)
        return 90;
    return 100;
}

// After a computation this is the number of periods plus three: the hidden row kind, the
// description and the total. Twelve months make 15.
int TFluxoCaixaDados::CamposTabela() const { return mtbFcCons->fieldCount(); }

// Lists the periods of the span in ascending order with zero amounts, so that one without movement
// still appears. The first may start before De: a weekly span from 1 to 15 January 2025 gives 30
// December, 6 January and 13 January. An invalid start gives an empty list.
QList<TFluxoCaixaDados::Periodo> TFluxoCaixaDados::periodosVazios(const TFiltroFluxoCaixa &aFiltro) const
{
    QList<Periodo> r;
    for (QDate d = InicioPeriodo(aFiltro.De, aFiltro.Intervalo); d.isValid() && d <= aFiltro.Ate;
         d = ProximoPeriodo(d, aFiltro.Intervalo))
        r.append({d, {}, {}, {}});
    return r;
}

// Finds a period by binary search, so the list must be sorted by date; a missing one is inserted
// at its place, which keeps it sorted. The insertion may move the elements, so the returned
// reference holds only until the next call.
TFluxoCaixaDados::Periodo &TFluxoCaixaDados::periodoDe(QList<Periodo> &aPeriodos, const QDate &anInicio)
{
    auto it = std::lower_bound(aPeriodos.begin(), aPeriodos.end(), anInicio,
                               [](const Periodo &p, const QDate &d) { return p.Data < d; });
    if (it == aPeriodos.end() || it->Data != anInicio)
        it = aPeriodos.insert(it, Periodo{anInicio, {}, {}, {}});
    return *it;
}

// ---- the computations -----------------------------------------------------------------------

void TFluxoCaixaDados::CalcularRealizado(const TFiltroFluxoCaixa &aFiltro)
{
    // The opening balance is that of the day before De: a span from 1 March starts with the
    // balance of the last day of February. It stays zero when no account is chosen, in line with a
    // condition that asks for no real account.
    FSaldoAnt = Money();
    const bool comContas = aFiltro.SemLista || !aFiltro.Contas.isEmpty();
    if (aFiltro.ConsiderarSaldo && comContas && ContaData)
        FSaldoAnt = ContaData->GetSaldoPorContas(aFiltro.SemLista ? ContaData->GetContasShowProgFx(-1) : aFiltro.Contas,
                                                 aFiltro.De.addDays(-1));

    const QString contas = CondicaoContas(aFiltro.Contas, aFiltro.SemLista);
    const QString periodo = QStringLiteral(" and ( fx.Data >= ") + DataParaSQL(aFiltro.De)
                            + QStringLiteral(" and fx.data <= ") + DataParaSQL(aFiltro.Ate) + QStringLiteral(")");
    qrFxCaixa->close();
    // Only invoice rows dated by their due date need the two-part query, since its halves then
    // filter on different columns. Otherwise one read gives the same rows.
    qrFxCaixa->setHSQL(aFiltro.UsarVencFatura ? SqlFxCaixa : SqlFxCaixaUmaLeitura);
    qrFxCaixa->MacroByName(QStringLiteral("Condition1")).setAsString(contas + periodo);
    if (aFiltro.UsarVencFatura) {
        // Paid invoices now enter the period of the due date: a purchase of 20 January on an
        // invoice due 10 February counts in February, and is found even if 20 January lies before
        // De.
        qrFxCaixa->MacroByName(QStringLiteral("DataLanc")).setAsString(QStringLiteral("ft.vencimento"));
        qrFxCaixa->MacroByName(QStringLiteral("ConditionVenc"))
            .setAsString(contas + QStringLiteral(" and ( ft.vencimento >= ") + DataParaSQL(aFiltro.De)
                         + QStringLiteral(" and ft.vencimento <= ") + DataParaSQL(aFiltro.Ate) + QStringLiteral(")"));
    } else {
        qrFxCaixa->MacroByName(QStringLiteral("DataLanc")).setAsString(QStringLiteral("fx.data"));
        qrFxCaixa->MacroByName(QStringLiteral("ConditionVenc")).setAsString(contas + periodo);
    }
    // The later test wins: with both flags set, FxCaixaTotal is read.
    QString tabela = QStringLiteral("FxCaixaTotal_na");
    if (aFiltro.ConsiderarTransferencias)
        tabela = QStringLiteral("FxCaixaTotalTransf");
    if (aFiltro.ConsiderarNaoClassificados)
        tabela = QStringLiteral("FxCaixaTotal");
    qrFxCaixa->MacroByName(QStringLiteral("TableName")).setAsString(tabela);

    QList<Periodo> periodos = periodosVazios(aFiltro);
    try {
        qrFxCaixa->open();
        // The field positions are looked up once, ahead of the loop, which then reads by row
        // number and column.
        const int data = F(*qrFxCaixa, "DATA").index();
        const int rec = F(*qrFxCaixa, "TOTALREC").index();
        const int desp = F(*qrFxCaixa, "TOTALDESP").index();
        // Everything is fetched before counting, so that recordCount covers the whole result and
        // not just the rows read so far.
        qrFxCaixa->fetchAll();
        const int n = qrFxCaixa->recordCount();
        for (int i = 0; i < n; ++i) {
            Periodo &p = periodoDe(periodos, InicioPeriodo(qrFxCaixa->valueAt(i, data).toDate(), aFiltro.Intervalo));
            p.TotalRec += Money::fromDouble(qrFxCaixa->valueAt(i, rec).toDouble());
            p.TotalDesp += Money::fromDouble(qrFxCaixa->valueAt(i, desp).toDouble());
            // Lets pending events run after rows 256, 512 and so on; doing it for each row would
            // slow a long span down.
            if (i % 256 == 255)
                processarMensagens();
        }
    } catch (...) {
        // The query is closed on failure too, and the error goes on to the caller before either
        // result dataset has been touched.
        qrFxCaixa->close();
        throw;
    }
    qrFxCaixa->close();

    // Each period opens with the balance the one before it closed with. From 1000, a period with
    // 500 and -300 closes at 1200, and the next with 0 and -400 closes at 800, which stays in
    // FSaldoAnt.
    for (Periodo &p : periodos) {
        p.SaldoAnt = FSaldoAnt;
        FSaldoAnt = p.SaldoAnt + p.TotalRec + p.TotalDesp;
    }
    // Without periods there is no first start to compare, so De takes its place.
    const QString formato = FormatoPeriodo(aFiltro.Intervalo, periodos.isEmpty() ? aFiltro.De : periodos.first().Data,
                                           aFiltro.Ate);
    gravarPeriodos(periodos, formato);
    montarTabela(periodos, formato,
                 {QStringLiteral("Saldo Anterior"), QStringLiteral("Receitas"), QStringLiteral("Despesas"),
                  QStringLiteral("Resultado (rec - desp)"), QStringLiteral("Saldo Acumulado")},
                 true);
}

void TFluxoCaixaDados::CalcularProjetado(const TFiltroFluxoCaixa &aFiltro)
{
    const QDate hoje = RelatorioFormatos::Hoje();
    FSaldoAnt = Money();
    // The starting point is the balance of today and not that of the day before De, because
    // scheduled amounts are still to be paid or received.
    if (aFiltro.ConsiderarSaldo && ContaData)
        FSaldoAnt = ContaData->GetSaldoPorContas(aFiltro.Contas, hoje);

    QList<Periodo> periodos = periodosVazios(aFiltro);
    TDataSet &resumo = *mtbResProgOrcFin;
    try {
        if (ProgramacaoData) {
            // The schedules are checked for the whole span before the summary that reads them is
            // opened.
            ProgramacaoData->VerificarProgCache(aFiltro.De, aFiltro.Ate);
            ProgramacaoData->AbrirResumoProgramacao(hoje, aFiltro.Ate, &resumo, aFiltro.Vencidos ? 3 : 0, 0,
                                                    aFiltro.Contas, -1, true, false, -1, -1, aFiltro.SomarCCFat,
                                                    false, -1);
        }
        // If the summary did not open, the periods stay at zero and the tables are still built.
        if (resumo.active()) {
            const int venc = F(resumo, "Vencimento").index();
            const int rec = F(resumo, "ValorReceita").index();
            const int desp = F(resumo, "ValorDespesa").index();
            const int n = resumo.recordCount();
            for (int i = 0; i < n; ++i) {
                QDate data = resumo.valueAt(i, venc).toDate();
                // A row due before the span is skipped unless overdue ones are wanted; then it
                // counts in the first period. With De at 1 March, an amount due on 20 February is
                // added to March.
                if (data < aFiltro.De) {
                    if (!aFiltro.Vencidos)
                        continue;
                    data = aFiltro.De;
                }
                Periodo &p = periodoDe(periodos, InicioPeriodo(data, aFiltro.Intervalo));
                p.TotalRec += Money::fromDouble(resumo.valueAt(i, rec).toDouble());
                p.TotalDesp += Money::fromDouble(resumo.valueAt(i, desp).toDouble());
                if (i % 256 == 255)
                    processarMensagens();
            }
        }
    } catch (...) {
        FecharDataSet(resumo);
        throw;
    }
    // The summary is only a working set for this computation, so it is closed on success as well
    // as on failure.
    FecharDataSet(resumo);

    // Every period chains from the accounts' balance, a year that began before this month too.
    for (Periodo &p : periodos) {
        p.SaldoAnt = FSaldoAnt;
        FSaldoAnt = p.SaldoAnt + p.TotalRec + p.TotalDesp;
    }
    const QString formato = FormatoPeriodo(aFiltro.Intervalo, periodos.isEmpty() ? aFiltro.De : periodos.first().Data,
                                           aFiltro.Ate);
    gravarPeriodos(periodos, formato);
    // The constructor's labels name realized amounts; the same fields hold scheduled ones here, so
    // they are renamed to match the row captions below.
    F(*mtbTotalDt, "TotalRec").setDisplayLabel(QStringLiteral("Contas a Receber"));
    F(*mtbTotalDt, "TotalDesp").setDisplayLabel(QStringLiteral("Contas a Pagar"));
    F(*mtbTotalDt, "Resultado").setDisplayLabel(QStringLiteral("Balanço"));
    F(*mtbTotalDt, "SaldoAc").setDisplayLabel(QStringLiteral("Balanço Acumulado"));
    F(*mtbTotalDt, "TotalDespChart").setDisplayLabel(QStringLiteral("Contas a Pagar"));
    // Without the accounts' balance the first row would hold no real balance, so it is left out
    // and the last row is called an accumulated result instead.
    montarTabela(periodos, formato,
                 {QStringLiteral("Saldo das Contas"), QStringLiteral("Contas a Receber"), QStringLiteral("Contas a Pagar"),
                  QStringLiteral("Balanço (rec - desp)"),
                  aFiltro.ConsiderarSaldo ? QStringLiteral("Saldo Acumulado") : QStringLiteral("Balanço Acumulado")},
                 aFiltro.ConsiderarSaldo);
}

// Writes only the stored columns; the result, the accumulated balance and the chart amounts come
// from the dataset's calculation hook.
void TFluxoCaixaDados::gravarPeriodos(const QList<Periodo> &aPeriodos, const QString &aFormato)
{
    TDataSet &t = *mtbTotalDt;
    t.close();
    // The format is set before rows are written, because DataStr is taken from the displayed date.
    F(t, "Data").setDisplayFormat(aFormato);
    t.open();
    // Holds back the attached views while rows are added, so they refresh once at the end.
    t.disableControls();
    for (const Periodo &p : aPeriodos) {
        t.append();
        F(t, "Data").setAsDate(p.Data);
        F(t, "SaldoAnt").setAsMoney(p.SaldoAnt);
        F(t, "TotalRec").setAsMoney(p.TotalRec);
        F(t, "TotalDesp").setAsMoney(p.TotalDesp);
        t.post();
    }
    t.first();
    t.enableControls();
}

void TFluxoCaixaDados::montarTabela(const QList<Periodo> &aPeriodos, const QString &aFormato,
                                    const QStringList &aDescricoes, bool aPrimeiraLinha)
{
    // New fields every time: the periods are the columns.
    auto *t = new TDataSet(this);
    t->setObjectName(QStringLiteral("mtbFcCons"));
    // Keeps the row's number from 0 to 4 even when row 0 is left out, so a row kind can be
    // recognized whatever its position.
    t->addField(QStringLiteral("TipoOperacao"), ftInteger).setVisible(false);
    t->addField(QStringLiteral("Descricao"), ftString, 100).setDisplayLabel(QString());
    QList<int> campos;
    for (const Periodo &p : aPeriodos) {
        // The start date makes the field name unique, such as Data01032025 for 1 March 2025; the
        // caption is formatted separately and may repeat.
        TField &f = t->addField(QStringLiteral("Data") + p.Data.toString(QStringLiteral("ddMMyyyy")), ftCurrency);
        f.setDisplayLabel(RelatorioFormatos::Data(p.Data, aFormato));
        f.setDisplayFormat(FormatoValor);
        // Positions are kept because the loop below reaches the period columns by number, without
        // building their names again.
        campos << f.index();
    }
    TField &campoTotal = t->addField(QStringLiteral("Total"), ftCurrency);
    campoTotal.setDisplayLabel(QStringLiteral("Total"));
    campoTotal.setDisplayFormat(FormatoValor);
    t->open();

    Money rec, desp;
    for (const Periodo &p : aPeriodos) {
        rec += p.TotalRec;
        desp += p.TotalDesp;
    }
    // The row number picks the caption, the amount and the total alike, so aDescricoes, valores
    // and the switch must keep the same order.
    for (int linha = aPrimeiraLinha ? 0 : 1; linha < 5; ++linha) {
        t->append();
        F(*t, "TipoOperacao").setAsInteger(linha);
        F(*t, "Descricao").setAsString(aDescricoes.at(linha));
        for (int i = 0; i < aPeriodos.size(); ++i) {
            const Periodo &p = aPeriodos.at(i);
            const Money resultado = p.TotalRec + p.TotalDesp;
            const Money valores[] = {p.SaldoAnt, p.TotalRec, p.TotalDesp, resultado, p.SaldoAnt + resultado};
            t->field(campos.at(i)).setAsMoney(valores[linha]);
        }
        TField &total = F(*t, "Total");
        switch (linha) {
        case 1: total.setAsMoney(rec); break;
        case 2: total.setAsMoney(desp); break;
        case 3: total.setAsMoney(rec + desp); break;
        // Accumulated balances cannot be added up, so the total is the closing balance the
        // chaining left in FSaldoAnt. Row 0 falls to the default and gets no total.
        case 4: total.setAsMoney(FSaldoAnt); break;
        default: break;
        }
        t->post();
    }
    t->first();
    // The member points to the new table before the old one is deleted, so it does not name a
    // destroyed dataset. Code that kept the old pointer must read mtbFcCons again after each
    // computation.
    TDataSet *antigo = mtbFcCons;
    mtbFcCons = t;
    delete antigo;
}

// The two result datasets stay open after a computation for the screens to show, and are closed
// here.
void TFluxoCaixaDados::Fechar()
{
    FecharDataSet(*mtbTotalDt);
    FecharDataSet(*mtbFcCons);
    FecharDataSet(*mtbResProgOrcFin);
}
