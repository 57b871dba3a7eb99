#pragma once
// "Histórico de Saldo": the balance of each chosen account at every day, week, month or
// quarter of a period, as a pivot table (account types and accounts down, points across,
// the total of each point at the bottom) or as a line chart with one line per account.
// Opened by the report centre with report number 1.

#include "reports/ui/TModelReportFrm.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;
class TGradePivo;
class TGrafico;
class TModeloPivo;
class TSaldoNoTempoDados;
class TDataSet;
class THIBQuery;
class TznButton;

class TSaldoNoTempoRelFrm : public TModelReportFrm
{
    Q_OBJECT
public:
    TSaldoNoTempoRelFrm(QWidget *AnOwner, QWidget *AParent);

    void OpenReport(int anID) override;
    void CloseFrame() override;
    // The pivot in "Relatório" mode, the chart in "Gráfico" mode.
    QWidget *GetDxConponent() override;

    QList<int> ContasEscolhidas() const { return FContas; }
    int Intervalo() const;
    int MoedaId() const;

    // Handlers, public so that the report centre and tests reach them as a user would.
    void btOpRelClick(TznButton *aBotao);
    void btContaClick();
    void cbIntervaloPropertiesChange();
    void chCentavosPropertiesChange();
    void lkpMoedaPropertiesEditValueChanged();

    THIBQuery *qrContas = nullptr;
    TDataSet *mtbSaldoNoTempo = nullptr;
    TModeloPivo *pvtSaldoNoTempo = nullptr;
    QComboBox *cbIntervalo = nullptr;
    QCheckBox *chCentavos = nullptr;
    QLabel *lbMoeda = nullptr;
    QComboBox *lkpMoeda = nullptr;
    TznButton *btRelatorio = nullptr;
    TznButton *btGrafico = nullptr;
    TznButton *btConta = nullptr;
    QStackedWidget *pgcRelatorio = nullptr;
    TGradePivo *grdSaldoNoTempo = nullptr;
    TGrafico *chvSaldoNoTempo = nullptr;

protected:
    void CarregarRelatorio() override { carregar(); }

private:
    void carregar();
    void montarGrafico();
    void aplicarFormato();

    TSaldoNoTempoDados *FDados = nullptr;
    QList<int> FContas;
};
