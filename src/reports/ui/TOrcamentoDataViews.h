#pragma once
// The screen pieces of TOrcamentoData: the check tree from which the budget dialog picks a
// budget's chart items, and the budget look-up of the planning screens.

#include <memory>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TPlanoDeConta;
class TznEntity;

class TOrcamentoDataViews
{
public:
    // The active chart items under aPai (the top level when null), by kind and name, checked
    // where the budget holds the item, each node carrying its TPlanoDeConta (kept in aObjetos).
    static void MontarPlanContaTree(int aPlanOrcId, QTreeWidget *aTreeView,
                                    std::vector<std::unique_ptr<TznEntity>> &aObjetos,
                                    QTreeWidgetItem *aNode = nullptr, TPlanoDeConta *aPai = nullptr);
    // The active budgets of qrViewPlanOrc (by start, then name) as the look-up's items: the
    // name as text, the id as data, the years ("PeriodoStr") as the item's tool tip. The
    // list's current row is kept; the look-up sends no signal while it is filled.
    static void PreencherOrcamentos(QComboBox *aLookup);
    // Puts the look-up on that budget without a signal; false when it is not listed.
    static bool SelecionarOrcamento(QComboBox *aLookup, int anId);
};
