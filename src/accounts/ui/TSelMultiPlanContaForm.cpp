/*
 * Fills the shared tree picker with chart-of-accounts items: ShowContas runs it over the main
 * window, and the base class calls LerItens and PintarNo when it is shown.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TSelMultiPlanContaForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/TPlanoDeConta.h"
#include "base/Gateway.h"
#include "kit/kxTreeList.h"

TSelMultiPlanContaForm::TSelMultiPlanContaForm(QWidget *parent)
    : TSelMultiArvoreForm(QStringLiteral("tvPlanConta"), parent)
{
    setObjectName(QStringLiteral("SelMultiPlanContaForm"));
    resize(377, 436);
    tvPlanConta = arvore;
}

int TSelMultiPlanContaForm::ShowContas(int aLeft, int aTop, std::optional<QList<int>> &anIds, bool alCenter)
{
    TSelMultiPlanContaForm form(kit::DesktopGateway::MainForm());
    return Executar(form, aLeft, aTop, anIds, alCenter);
}

void TSelMultiPlanContaForm::LerItens(std::vector<std::unique_ptr<TznEntity>> &aObjetos)
{
    // Null means that the caller gave no list, as opposed to an empty one.
    TCategoriaAuxViews::LerPlanContaItens(FIds ? &*FIds : nullptr, tvPlanConta, nullptr, nullptr, aObjetos);
}

void TSelMultiPlanContaForm::PintarNo(QTreeWidgetItem *aNode)
{
    // A node with no entity, or with one of another class, fails the cast and keeps the default
    // colour. The rest are red for expenses and blue otherwise.
    if (auto *item = dynamic_cast<TPlanoDeConta *>(NodeEntity(aNode)))
        aNode->setForeground(0, item->Tipo() == pctDespesa ? QColor(185, 0, 0) : QColor(0, 128, 192));
    if (aNode->childCount() > 0) {
        QFont f = tvPlanConta->font();
        f.setFamily(QStringLiteral("Segoe UI Semibold"));
        aNode->setFont(0, f);
    }
}
