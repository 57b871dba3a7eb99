#pragma once
// The data of the home summary: the balances of the accounts and credit cards flagged for
// it (with each card's available limit and next invoice), the period's income and expense
// by top-level category with the chart of the eight largest and "(Outros)", and the
// upcoming scheduled items. It owns no table and writes nothing itself; the categories,
// invoices and schedules modules do their part.

#include "data/DataSet.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// One top-level category and its total in the period.
struct TItemResPlanConta
{
    int Id = 0;
    QString PlanConta;
    Money Total;
};

// The summary of one kind: the categories above 0, largest first; the chart rows (the
// eight largest as they are, then one "(Outros)" with the sum of all the rest, the ninth
// alone included); and the sum of the summary.
struct TResPlanConta
{
    QList<TItemResPlanConta> Resumo;
    QList<TItemResPlanConta> Grafico;
    Money Total;
};

class TResFinanceiroData : public QObject
{
    Q_OBJECT
public:
    explicit TResFinanceiroData(QObject *parent = nullptr);
    ~TResFinanceiroData() override;

    // The period's income (expense) by top-level category into mtbResReceitas and
    // mtbResGraphRec (mtbResDespesas, mtbResGraphDesp); the current month, or with aPeriodo
    // 1 the last 30 days up to today. TotalLanc: the sum of the categories above 0.
    void AbrirResReceitas(Money &TotalLanc, int aPeriodo);
    void AbrirResDespesas(Money &TotalLanc, int aPeriodo);
    // The open scheduled items of the summary's accounts (cards included) due up to Ate,
    // with the ones overdue by at most 7 days when IncluirVenc, into mtbResFinProg.
    void AbrirResProgramacao(const QDate &Ate, bool IncluirVenc);
    void FecharResMensal();
    void FecharResProgramacao();
    // Whether the summary's accounts (Cartao: its cards) are in more than one currency.
    bool TemVariasMoedas(bool Cartao);

    // The period of aPeriodo (0 the month of aHoje, 1 the 31 days up to aHoje).
    static void Periodo(int aPeriodo, const QDate &aHoje, QDate &De, QDate &Ate);
    // The rule of the summary tables and the chart over the top-level rows, in tree order:
    // rows of 0 or less are left out; equal totals keep their order.
    static TResPlanConta PreencherResPlanConta(const QList<TItemResPlanConta> &aLinhas);

    // The screen sets Condition1 ("0=0") and opens these itself.
    THIBQuery qrResContas;
    THIBQuery qrResCartao;
    TIBQuery qrCountMoedas;
    TIBQuery qrCountMoedasCartao;

    TDataSet mtbResReceitas;
    TDataSet mtbResDespesas;
    TDataSet mtbResGraphRec;
    TDataSet mtbResGraphDesp;
    TDataSet mtbResFinProg;
    TDataSet mtbResProgChart;

private:
    void AbrirRes(bool Receitas, Money &TotalLanc, int aPeriodo);
    // The top-level rows of a category tree of TCategoriaAux into a summary table and its chart.
    void PreencherResPlanConta(TDataSet &aArvore, TDataSet &aResumo, TDataSet &aGrafico, Money &TotalLanc);
    void lerFaturas(TDataSet &ds, int aPrimeira, int aQuantas);

    struct ProxFatura
    {
        QDate Vencimento;
        Money Valor;
    };
    QHash<int, ProxFatura> FFaturas;  // per card, read as qrResCartao's rows come in
};

// The one global instance (set while a TResFinanceiroData exists).
extern TResFinanceiroData *ResFinanceiroData;
