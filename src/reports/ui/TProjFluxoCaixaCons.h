#pragma once
// "Projeção de Receitas e Despesas Consolidado": the cash flow the open scheduled receivables
// and payables of the chosen accounts will bring from this month on, from the accounts'
// present balance, as the same table and charts as the realised cash flow. The report centre
// shows it as its report 15.

#include "reports/ui/TFCConsolidadoFrm.h"

class TProjFluxoCaixaCons : public TFCConsolidadoFrm
{
    Q_OBJECT
public:
    TProjFluxoCaixaCons(QWidget *AnOwner, QWidget *AParent);

    void Open() override;

    void btUsarVencidosClick();
    void btSomarCCFatClick();
    void chUsarSaldoCtPropertiesEditValueChanged();

    // "V": the overdue items, counted in the first period.
    TznButton *btUsarVencidos = nullptr;
    TznButton *btSomarCCFat = nullptr;
    QCheckBox *chUsarSaldoCt = nullptr;

protected:
    void periodoBotao(int aTag, QDateTime &De, QDateTime &Ate) const override;
    QList<TznIntervalo> intervalos() const override;
    void calcularDados(TFiltroFluxoCaixa &aFiltro) override;
    QString hintPeriodo(int aTag) const override;
    QDateTime ajustarInicio(const QDateTime &De) const override;
};
