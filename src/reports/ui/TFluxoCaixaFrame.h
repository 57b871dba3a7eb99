#pragma once
// Module 15, "Fluxo de Caixa": a side bar of its views (today "Fluxo de Caixa Consolidado",
// the realised cash flow) and a content area with the view and a toolbar that prints it
// and exports its table to a spreadsheet.

#include "app/ui/TModelFrame.h"
#include "reports/ui/TFCConsolidadoFrm.h"

#include <QPointer>

class QAction;
class QToolBar;

class TFluxoCaixaFrame : public TModelFrame
{
    Q_OBJECT
public:
    TFluxoCaixaFrame(QWidget *AnOwner, QWidget *AParent);
    ~TFluxoCaixaFrame() override;

    using TModelFrame::Open;
    void Open() override;

    // The side bar's item of that tag becomes the view shown.
    void nvbConsolidadoClick(TznButton *anItem);
    void lbtImprimirClick();
    void lbtExpExcelClick();

    TFCConsolidadoFrm *Filho() const { return FFilho; }

    QWidget *nvbFluxoCaixa = nullptr;
    TznButton *nbiConsolidado = nullptr;
    QToolBar *tbFluxoCaixa = nullptr;
    QAction *lbtImprimir = nullptr;
    QAction *lbtExpExcel = nullptr;
    QWidget *pnlConteudo = nullptr;

private:
    QPointer<TznButton> FItemAtual;
    QPointer<TFCConsolidadoFrm> FFilho;
};
