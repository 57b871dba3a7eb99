/*
 * Fills the shared tree picker with cost centres: ShowCCustos runs it over the main window, and
 * the base class calls LerItens and PintarNo when it is shown.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TSelMultiCCustoForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "base/Gateway.h"

TSelMultiCCustoForm::TSelMultiCCustoForm(QWidget *parent) : TSelMultiArvoreForm(QStringLiteral("tvCCusto"), parent)
{
    setObjectName(QStringLiteral("SelMultiCCustoForm"));
    resize(367, 436);
    tvCCusto = arvore;
}

int TSelMultiCCustoForm::ShowCCustos(int aLeft, int aTop, std::optional<QList<int>> &anIds, bool alCenter)
{
    TSelMultiCCustoForm form(kit::DesktopGateway::MainForm());
    return Executar(form, aLeft, aTop, anIds, alCenter);
}

void TSelMultiCCustoForm::LerItens(std::vector<std::unique_ptr<TznEntity>> &aObjetos)
{
    // A null pointer stands for "no list", which differs from a pointer to an empty list.
    TCategoriaAuxViews::LerCCustosItens(FIds ? &*FIds : nullptr, tvCCusto, nullptr, nullptr, aObjetos);
}

void TSelMultiCCustoForm::PintarNo(QTreeWidgetItem *aNode)
{
    if (aNode->childCount() > 0) {
        // Starting from the tree's own font keeps its pixel size; parents differ in family alone.
        QFont f = tvCCusto->font();
        f.setFamily(QStringLiteral("Segoe UI Semibold"));
        aNode->setFont(0, f);
    }
}
