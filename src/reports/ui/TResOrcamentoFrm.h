#pragma once
// "Resumo Atual" of the planning module: for one active budget and a span of its months,
// what was budgeted, realised and is still scheduled, for income and expense, with what is
// missing or exceeded, as two 100 % bar charts, and a month-by-month banded table of
// budgeted against realised amounts. The figures come from TOrcamentoData.

#include "app/ui/TModelFrame.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class TDataSetModel;
class TGrafico;
class TznButton;
namespace kit {
class BandedTableView;
}

class TResOrcamentoFrm : public TModelFrame
{
    Q_OBJECT
public:
    TResOrcamentoFrm(QWidget *AnOwner, QWidget *AParent);
    ~TResOrcamentoFrm() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    QWidget *GetDxConponent() override;

    int CurrPlanOrcId() const { return FCurrPlanOrcId; }
    QList<int> Contas() const { return FContas; }
    QList<int> PlanContas() const { return FPlanContas; }
    // The period item a budget starting on anInicio opens on, today being aHoje: the month
    // of the budget that holds today, else 0 ("Período completo").
    static int PeriodoInicial(const QDate &anInicio, const QDate &aHoje);

    // Handlers, public so that tests reach them as a user would.
    void SelecionarOrcamento(int anId);
    void lkpPlanOrcPropertiesChange();
    void cbPeriodoPropertiesChange();
    void chSomenteMesPropertiesChange();
    void btContasClick();
    void btPlanContasClick();

    QFrame *pnSemOrcamento = nullptr;
    QLabel *lbSemOrcamento = nullptr;
    QComboBox *lkpPlanOrc = nullptr;
    QLabel *lbPeriodoStr = nullptr;
    QComboBox *cbPeriodo = nullptr;
    QCheckBox *chSomenteMes = nullptr;
    QLabel *lbOrcAtual = nullptr;
    TznButton *btContas = nullptr;
    TznButton *btPlanContas = nullptr;
    QLabel *lbFiltro = nullptr;
    // "Orçado x Realizado".
    QLabel *lbRecOrc = nullptr;
    QLabel *lbDespOrc = nullptr;
    QLabel *lbResOrcado = nullptr;
    QLabel *lbRecRealTotal = nullptr;
    QLabel *lbDespRealTotal = nullptr;
    QLabel *lbResRealizado = nullptr;
    QLabel *lbResDifTotal = nullptr;
    QFrame *pnResOrcado = nullptr;
    QFrame *pnResRealizado = nullptr;
    // The charts and their totals.
    TGrafico *chartRec = nullptr;
    TGrafico *chartDesp = nullptr;
    QLabel *lbRecOrcGraf = nullptr;
    QLabel *lbRecReal = nullptr;
    QLabel *lbRecProg = nullptr;
    QLabel *lbRecDif = nullptr;
    QLabel *lbRecDifCap = nullptr;
    QFrame *pnRecDif = nullptr;
    QLabel *lbDespOrcGraf = nullptr;
    QLabel *lbDespReal = nullptr;
    QLabel *lbDespProg = nullptr;
    QLabel *lbDespDif = nullptr;
    QLabel *lbDespDifCap = nullptr;
    QFrame *pnDespDif = nullptr;
    kit::BandedTableView *grdResDetOrc = nullptr;

private:
    void atualizar();
    void reabrirLista();
    void preencherPeriodos(const QDate &anInicio, const QDate &aFim);
    void habilitar(bool aSim);
    void mostrarValores();

    TDataSetModel *FModelo = nullptr;
    int FCurrPlanOrcId = -1;
    QDate FInicio;
    QDate FFim;
    QList<int> FContas;
    QList<int> FPlanContas;
    bool FPreparandoOrc = false;
    bool FAtualizandoOrc = false;
    QList<int> FBandasMes;
    int FBandaTotal = -1;
};
