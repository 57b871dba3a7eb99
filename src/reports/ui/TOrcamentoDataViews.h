#pragma once
// The screen pieces of TOrcamentoData: the check tree from which the budget dialog picks a
// budget's chart items.

#include <memory>
#include <vector>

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
};
