#pragma once
// The data of the realised and the projected cash flow: the spans of the period buttons, the
// intervals a span offers, the periods (weeks from Monday, months, years) a span is cut
// into, and the five-row table of the periods with their totals. The realised figures come
// from the per-day views of transactions (FXCAIXATOTAL*); the projected ones from the open
// scheduled receivables and payables. One computation reads one query; the periods are
// made in memory.

#include "base/znDateUtils.h"
#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class TDataSet;
class THIBQuery;

// What a computation uses.
struct TFiltroFluxoCaixa
{
    QDate De;
    QDate Ate;
    TznTipoIntervalo Intervalo = tiMensal;
    // The chosen accounts; without a list, those flagged for projections.
    QList<int> Contas;
    bool SemLista = false;
    // Realised: start from the balance before the span; projected: from today's balance.
    bool ConsiderarSaldo = true;
    bool ConsiderarTransferencias = false;
    bool ConsiderarNaoClassificados = false;
    bool UsarVencFatura = false;  // paid card invoices at their due date
    // Projected: the overdue items (in the first period) and the card items added to their invoice.
    bool Vencidos = true;
    bool SomarCCFat = false;
};

class TFluxoCaixaDados : public QObject
{
    Q_OBJECT
public:
    explicit TFluxoCaixaDados(QObject *parent = nullptr);
    ~TFluxoCaixaDados() override;

    // The span of a period button (tags 0 "3", 1 "6", 2 "12", 3 the other year, 4 the
    // current year) on aHoje: the past months for the realised flow, the coming ones (never
    // before the current month) for the projection. The end is the day's last moment.
    static void PeriodoBotao(int aTag, const QDate &aHoje, QDateTime &De, QDateTime &Ate);
    static void PeriodoBotaoProjecao(int aTag, const QDate &aHoje, QDateTime &De, QDateTime &Ate);
    // A projected span starts no earlier than the first day of the current month.
    static QDateTime InicioProjecao(const QDateTime &De, const QDate &aHoje);
    // The intervals a span offers: "Semanal" up to 3 whole months, "Mensal" up to 36,
    // "Anual" from 2 whole years; the projection "Mensal" always, "Anual" from 1 whole year.
    static QList<TznIntervalo> Intervalos(const QDateTime &De, const QDateTime &Ate);
    static QList<TznIntervalo> IntervalosProjecao(const QDateTime &De, const QDateTime &Ate);
    // The start of a date's period, and the start of the next period.
    static QDate InicioPeriodo(const QDate &aData, TznTipoIntervalo anIntervalo);
    static QDate ProximoPeriodo(const QDate &anInicio, TznTipoIntervalo anIntervalo);
    // The label pattern of the periods: "dd/mm" or "mmmm", with the year ("dd/mm/yyyy",
    // "mmm/yyyy") when the first period's year is not the last date's; "yyyy" for years.
    static QString FormatoPeriodo(TznTipoIntervalo anIntervalo, const QDate &aPrimeiro, const QDate &aAte);
    // The accounts' WHERE fragment.
    static QString CondicaoContas(const QList<int> &aContas, bool SemLista);
    // The print scale by the table's number of fields.
    static int Escala(int aCampos);

    // Realised: the per-day view's rows of the span (macros TableName, Condition1,
    // ConditionVenc, DataLanc), without invoice and of paid invoices, every row counted.
    THIBQuery *qrFxCaixa = nullptr;
    // Projected: the summary of the open scheduled items with ValorReceita and ValorDespesa.
    TDataSet *mtbResProgOrcFin = nullptr;
    // The periods: Data, SaldoAnt, TotalRec, TotalDesp (negative), and calculated
    // Resultado, SaldoAc, TotalDespChart, DataStr.
    TDataSet *mtbTotalDt = nullptr;
    // The table shown: TipoOperacao, Descricao, "Data" + ddmmyyyy per period, Total. Made
    // anew by every computation.
    TDataSet *mtbFcCons = nullptr;

    // Fill mtbTotalDt and mtbFcCons; the query and the summary are closed in every case.
    void CalcularRealizado(const TFiltroFluxoCaixa &aFiltro);
    void CalcularProjetado(const TFiltroFluxoCaixa &aFiltro);
    void Fechar();

    // The balance the last period ends with.
    Money SaldoFinal() const { return FSaldoAnt; }
    // Fields of the table (periods + 3).
    int CamposTabela() const;

private:
    struct Periodo
    {
        QDate Data;
        Money SaldoAnt;
        Money TotalRec;
        Money TotalDesp;
    };
    QList<Periodo> periodosVazios(const TFiltroFluxoCaixa &aFiltro) const;
    static Periodo &periodoDe(QList<Periodo> &aPeriodos, const QDate &anInicio);
    void gravarPeriodos(const QList<Periodo> &aPeriodos, const QString &aFormato);
    void montarTabela(const QList<Periodo> &aPeriodos, const QString &aFormato, const QStringList &aDescricoes,
                      bool aPrimeiraLinha);

    Money FSaldoAnt;
};
