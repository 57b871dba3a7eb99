#pragma once
// "Receitas x Despesas": receipts, expenses and their result per account type, account and
// day, week, month or year of a period (a pivot table with row and column totals), or per
// bucket over all chosen accounts (a column chart). Opened by the report centre with
// report number 13.

#include "reports/ui/TModelReportFrm.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;
class TGradePivo;
class TGrafico;
class TModeloPivo;
class TRecVsDespDados;
class TDataSet;
class THIBQuery;

class TRecVsDespFrm : public TModelReportFrm
{
    Q_OBJECT
public:
    TRecVsDespFrm(QWidget *AnOwner, QWidget *AParent);

    void OpenReport(int anID) override;
    void CloseFrame() override;
    // The pivot in "Relatório" mode, the chart in "Gráfico" mode.
    QWidget *GetDxConponent() override;

    QList<int> ContasEscolhidas() const { return FContas; }
    int Intervalo() const;
    int MoedaId() const;

    void btOpRelClick(TznButton *aBotao);
    void btContaClick();
    void cbIntervaloPropertiesChange();
    void lkpMoedaPropertiesChange();
    void chUsarTransfClick();

    THIBQuery *qrRecVsDesp = nullptr;
    THIBQuery *qrRecVsDespChart = nullptr;
    TDataSet *mtbRecVsDesp = nullptr;
    TDataSet *mtbRecVsDespChart = nullptr;
    TModeloPivo *pvtRecVsDesp = nullptr;
    QComboBox *cbIntervalo = nullptr;
    QCheckBox *chUsarTransf = nullptr;
    QLabel *lbMoeda = nullptr;
    QComboBox *lkpMoeda = nullptr;
    TznButton *btRelatorio = nullptr;
    TznButton *btGrafico = nullptr;
    TznButton *btConta = nullptr;
    QStackedWidget *pgcRelatorio = nullptr;
    TGradePivo *grdRecVsDesp = nullptr;
    TGrafico *chvRecVsDesp = nullptr;

protected:
    void CarregarRelatorio() override { carregar(); }

private:
    void carregar();

    TRecVsDespDados *FDados = nullptr;
    QList<int> FContas;
};
