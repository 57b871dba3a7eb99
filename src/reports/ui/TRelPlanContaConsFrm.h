#pragma once
// "Receitas e Despesas por Categoria" (listed as "Rec. e Desp. por Período"): the chart of
// accounts down and up to twelve months across in a banded table, the category names in a
// band fixed at the left and the "Total" band fixed at the right while "Fixar Total" is
// down. Created by the report centre and opened with Open; the figures come from
// TRelPlanContaConsDados.

#include "reports/ui/TModelReportFrm.h"

#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class TDataSet;
class TDataSetModel;
class TRelPlanContaConsDados;
class TznButton;
namespace kit {
class BandedTableView;
}

class TRelPlanContaConsFrm : public TModelReportFrm
{
    Q_OBJECT
public:
    TRelPlanContaConsFrm(QWidget *AnOwner, QWidget *AParent);
    ~TRelPlanContaConsFrm() override;

    using TModelReportFrm::Open;
    void Open() override;
    void UpdateFrame() override;
    void CloseFrame() override;
    // The banded table.
    QWidget *GetDxConponent() override;

    int Colunas() const;
    int MoedaId() const;
    QList<int> ContasEscolhidas() const { return FContas; }
    std::optional<QList<int>> PlanContasEscolhidas() const { return FPlanContas; }

    // Handlers, public so that the report centre and tests reach them as a user would.
    void btContaClick();
    void btPlanContaClick();
    void lkpMoedaPropertiesChange();
    void chUsarSaldoCtPropertiesEditValueChanged();
    void chMostrarNAPropertiesEditValueChanged();
    void btFixarTotalClick();
    void btOcultarZeradosClick();

    TDataSet *mtbPCCons = nullptr;
    TznButton *bt3 = nullptr;
    TznButton *bt6 = nullptr;
    TznButton *bt12 = nullptr;
    TznButton *btAnoAnterior = nullptr;
    TznButton *btAnoAtual = nullptr;
    QLabel *lbMoeda = nullptr;
    QComboBox *lkpMoeda = nullptr;
    TznButton *btConta = nullptr;
    TznButton *btPlanConta = nullptr;
    QCheckBox *chUsarSaldoCt = nullptr;
    QCheckBox *chMostrarNA = nullptr;
    TznButton *btFixarTotal = nullptr;
    TznButton *btOcultarZerados = nullptr;
    QLabel *lbInfo = nullptr;
    kit::BandedTableView *grdPCCons = nullptr;
    kit::BandedTableView *tbvPCCons = nullptr;  // the same table: the grid and its view are one here

protected:
    void CarregarRelatorio() override { carregar(); }

private:
    void carregar();
    void aplicarLegendas();

    TRelPlanContaConsDados *FDados = nullptr;
    TDataSetModel *FModelo = nullptr;
    QList<int> FContas;
    std::optional<QList<int>> FPlanContas;
    bool FCarregando = false;
    int FBandaTotal = -1;
};
