#pragma once
// "Maiores Receitas e Despesas" (listed as "Maiores Rec. e Desp."): the categories of one
// side ranked by their realised total in a period, as a list with a footer total or as
// pies of 12 categories a page. Created by the report centre and opened with Open; the
// figures come from TRelPlanContaCompDados.

#include "reports/ui/TModelReportFrm.h"

#include <QList>

class QComboBox;
class QLabel;
class QStackedWidget;
class TDataSet;
class TDataSetModel;
class TGrafico;
class TRelPlanContaCompDados;
class TznButton;
namespace kit {
class GridView;
}

class TRelPlanContaCompFrm : public TModelReportFrm
{
    Q_OBJECT
public:
    TRelPlanContaCompFrm(QWidget *AnOwner, QWidget *AParent);
    ~TRelPlanContaCompFrm() override;

    using TModelReportFrm::Open;
    void Open() override;
    // The title line names the side.
    void UpdateFrame() override;
    void CloseFrame() override;
    // The list or the pies, whichever is shown.
    QWidget *GetDxConponent() override;

    int TipoLanc() const;
    int Itens() const;
    int MoedaId() const;
    QList<int> ContasEscolhidas() const { return FContas; }

    // Handlers, public so that the report centre and tests reach them as a user would.
    void btOpRelClick(TznButton *aBotao);
    void btContaClick();
    void cbTipoLancPropertiesEditValueChanged();
    void lkpMoedaPropertiesChange();

    TDataSet *mtbResReceitas = nullptr;
    TznButton *bt3 = nullptr;
    TznButton *bt6 = nullptr;
    TznButton *bt12 = nullptr;
    TznButton *btAnoAnterior = nullptr;
    TznButton *btAnoAtual = nullptr;
    QComboBox *cbTipoLanc = nullptr;
    QComboBox *cbQtdeItens = nullptr;
    QLabel *lbMoeda = nullptr;
    QComboBox *lkpMoeda = nullptr;
    TznButton *btRelatorio = nullptr;
    TznButton *btGrafico = nullptr;
    TznButton *btConta = nullptr;
    QLabel *lbInfo = nullptr;
    QStackedWidget *pgcRelatorio = nullptr;
    kit::GridView *grdResRec = nullptr;
    TGrafico *chartRecvsDesp = nullptr;

protected:
    void CarregarRelatorio() override { carregar(); }

private:
    // "Maiores Receitas" or "Maiores Despesas" over the list and the pies.
    void textoTitulo();
    void carregar();

    TRelPlanContaCompDados *FDados = nullptr;
    TDataSetModel *FModelo = nullptr;
    QList<int> FContas;
    bool FCarregando = false;
};
