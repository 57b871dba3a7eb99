#pragma once
// The data module of budgets: a named run of twelve months (PLAN_ORCAMENTO) with, for each
// chosen chart item, one amount per month (PLAN_ORC_PCONTA); the grid the budget editor
// shows (mdtOrcamento) with its roll-up along the chart tree, a total per root, the result
// and the running balance; repeating a value over the months or growing it by a percentage;
// the budget against what was realised and is still scheduled, in a span of its months.

#include "data/DataSet.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "data/TUpdateSQL.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <optional>

// The budget dialog, installed by the screen tier (tests install stand-ins): edits the
// budget of qrPlanOrc and its items in qrPOrcPContaEdit (both open on the budget when it is
// called; on save it calls DeletePOrcPConta and InsertUpdatePOrcPConta) and returns the
// modal result (1 saved). A missing dialog counts as cancelled.
struct TDialogosOrcamento
{
    std::function<int(bool Novo)> EditOrcamento;
};

// mdtOrcamento.IsTotal.
enum TLinhaOrcamento { loComum = 0, loTotalRaiz = 1, loResultadoFinal = 2, loSaldoAcumulado = 3 };

class TOrcamentoData : public QObject
{
    Q_OBJECT
public:
    explicit TOrcamentoData(QObject *parent = nullptr);
    ~TOrcamentoData() override;

    // A new budget through the dialog: true when saved; IdPlanOrc is its id, -1 when not saved.
    bool NovoOrcamento(int &IdPlanOrc);
    // The budget through the dialog: true when saved, Inativado whether it is now inactive;
    // false without a dialog when there is no such budget.
    bool EditarOrcamento(int anId, bool &Inativado, bool UpdateView);
    // The budget with its items, in one transaction. A failure is shown, rolled back and
    // answers false.
    bool ApagarOrcamento(int anId, bool UpdateView);
    // Loads qrPlanOrcSel and builds the grid of that budget (nothing for an id of 0 or less).
    void AbrirOrcamento(int aPlanOrcId);
    // The budget's rows of the listed items in qrPOrcPContaEdit: new ones start at 0, all
    // get their month dates from anInicio. Nothing is written until the dialog's caller saves.
    void InsertUpdatePOrcPConta(int anOrcId, const QList<int> &aPContaList, const QDate &anInicio);
    void DeletePOrcPConta(const QList<int> &aPContaList);
    // Fills months of the grid's current row from aValor: anOrigem -1 all months, k (1..12)
    // from month k to the end growing or shrinking by anAcrescimo percent a month, 100 + k
    // from month k back to the first. Other origins change nothing. The row is saved.
    void RepetirValor(Money aValor, int anOrigem, Money anAcrescimo);
    // Whether any active budget exists.
    bool TemOrcamento();

    // The chart items of one parent (none: the roots) that the budget's check tree shows:
    // active items by kind and name, each with whether the budget holds it.
    struct ItemPlanConta
    {
        int Id;
        QString Nome;
        int Tipo;
        bool NoOrcamento;
    };
    QList<ItemPlanConta> ItensPlanConta(int aPlanOrcId, int aPaiId);

    // Budget against actual, over the listed accounts and chart items: aMes 0 the whole
    // budget, k (1..12) its months 1 to k, or month k alone with SomenteMes; aDataDe and
    // aDataAte the first and last day of that span. The summary row of mdtResOrcamento
    // keeps realised and scheduled apart; the four rows of mdtResDetOrc give budgeted and
    // realised (settled plus still scheduled) month by month. Errors reach the caller.
    void CalcTotaisOrcRealizado(int aPlanOrcId, const QList<int> &aContas, const QList<int> &aPlanContas,
                                const QDate &aDataDe, const QDate &aDataAte, int aMes, bool SomenteMes);
    void CalcTotaisDetOrc(int aPlanOrcId, const QList<int> &aContas, const QList<int> &aPlanContas,
                          const QDate &aDataDe, const QDate &aDataAte, int aMes, bool SomenteMes);
    // Both, as the budget screen shows them: what was realised is read once when the summary's
    // span is the months the table reads.
    void CalcTotaisOrcEDet(int aPlanOrcId, const QList<int> &aContas, const QList<int> &aPlanContas,
                           const QDate &aDataDe, const QDate &aDataAte, int aMes, bool SomenteMes);
    // Budgeted amount of one kind in the month range, over the items that hold amounts of
    // their own (a group the editor sums from budgeted children does not count twice).
    Money GetTotalOrcado(int aTipo, int aPlanOrcId, const QList<int> &aPlanContas, int aMes, bool SomenteMes);
    // Settled and open transactions of one kind from De to Ate (cancelled ones never), card
    // entries by their invoice's settings, negative split lines in the other kind.
    Money GetTotalRealizado(int aTipo, const QList<int> &aContas, const QList<int> &aPlanContas, const QDate &De,
                            const QDate &Ate);

    static void SetDialogos(const TDialogosOrcamento &aDialogos);
    static const TDialogosOrcamento &Dialogos();

    TIBQuery qrViewPlanOrc;
    TIBQuery qrPlanOrcInativos;
    TIBQuery qrPlanOrc;
    TUpdateSQL updPlanOrc;
    TIBQuery qrPlanOrcSel;
    TIBQuery qrPOrcPConta;
    TIBQuery qrPOrcPContaEdit;
    TUpdateSQL updPOrcPConta;
    TIBQuery qrRootOrcPC;
    TDataSet mdtOrcamento;
    THIBQuery qrTotalOrc;
    THIBQuery qrTotalDetOrc;
    THIBQuery qrTotalRecDesp;
    TDataSet mdtResOrcamento;
    TDataSet mdtResDetOrc;

private:
    void MontarOrcamento(int aPlanOrcId);
    void AdicionarLinhaOrc(int anOrcId, int anId, int aPaiId, const QString &aNome, int aTipo, int aNivel,
                           int anIsTotal, const QVariantList &aValores);
    bool AdicionarFilhosOrc(int anOrcId, int aPaiId, int aNivel);
    void GravarLinhaOrc(int anOrcId, int anId);
    void CalcTotaisOrcamento();
    void AbrirTotaisDetOrc(int aTipo, int aPlanOrcId, const QList<int> &aPlanContas, int aMes, bool SomenteMes);
    void AdicionarTotalDetOrc(int aTipo, const QString &aNome, int aPlanOrcId, const QDate &aDataDe, int aMes,
                              bool SomenteMes, const QHash<int, Money> *aRealizado,
                              const QHash<int, Money> *aProgramado);
    QHash<int, Money> realizadoPorMes(const QList<int> &aContas, const QList<int> &aPlanContas, const QDate &De,
                                      const QDate &Ate);
    // realizadoPorMes, read at most once while CalcTotaisOrcEDet shares it between the tables.
    QHash<int, Money> realizadoDoIntervalo(const QList<int> &aContas, const QList<int> &aPlanContas, const QDate &De,
                                           const QDate &Ate);
    bool FCompartilharRealizado = false;
    std::optional<QHash<int, Money>> FRealizadoLido;
    void CalcResultadoDetOrc();
    void criarTabelasRealizado();
    void macrosOrcado(THIBQuery &q, int aTipo, int aPlanOrcId, const QList<int> &aPlanContas);
    void salvarLinha();
    void abrirEdicao(int anId);
    void descartarEdicao();
    bool editar(bool Novo, bool &Inativado, bool UpdateView, int anId);

    bool FPreparing = false;
    bool FCalcTotal = false;
};

// The one global instance (set while a TOrcamentoData exists).
extern TOrcamentoData *OrcamentoData;
