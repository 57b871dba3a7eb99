#pragma once
// "Resumo das Contas": the balance of each chosen account up to a date, grouped by
// currency (with several) and account type, as a table with group and grand totals or
// as a pie of the positive balances. Opened by the report centre with report number 0.

#include "reports/ui/TModelReportFrm.h"

#include <QList>

class QDateEdit;
class QStackedWidget;
class TDataSetModel;
class TGrafico;
class TSaldoContasRelDados;
class THIBQuery;
class TznButton;
namespace kit { class GridView; }

class TSaldoContasRelFrm : public TModelReportFrm
{
    Q_OBJECT
public:
    TSaldoContasRelFrm(QWidget *AnOwner, QWidget *AParent);
    ~TSaldoContasRelFrm() override;

    void OpenReport(int anID) override;
    // The table in "Relatório" mode, the pie in "Gráfico" mode.
    QWidget *GetDxConponent() override;

    QList<int> ContasEscolhidas() const { return FContas; }
    bool VariasMoedas() const { return FVariasMoedas; }

    // Handlers, public so that the report centre and tests reach them as a user would.
    void edDataAtePropertiesChange();
    void btContaClick();
    void btOpRelClick(TznButton *aBotao);

    THIBQuery *qrResContas = nullptr;
    QDateEdit *edDataAte = nullptr;
    TznButton *btRelatorio = nullptr;
    TznButton *btGrafico = nullptr;
    TznButton *btConta = nullptr;
    QStackedWidget *pgcRelatorio = nullptr;
    kit::GridView *grdResConta = nullptr;
    TGrafico *chvResContas = nullptr;

private:
    void carregar();
    void montarGrafico();

    TSaldoContasRelDados *FDados = nullptr;
    TDataSetModel *FModelo = nullptr;
    QList<int> FContas;
    bool FVariasMoedas = false;
};
