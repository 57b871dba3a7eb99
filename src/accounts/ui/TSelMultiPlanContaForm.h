#pragma once
// The chart-of-accounts picker: tick any number of active items in a tree.

#include "accounts/ui/TSelMultiArvoreForm.h"

class TSelMultiPlanContaForm : public TSelMultiArvoreForm
{
    Q_OBJECT
public:
    explicit TSelMultiPlanContaForm(QWidget *parent = nullptr);

    // The picker with its top at aTop and its left at aLeft (its middle when alCenter);
    // on 1 ("Aplicar") anIds holds the checked ids in tree order.
    static int ShowContas(int aLeft, int aTop, std::optional<QList<int>> &anIds, bool alCenter);

    TArvoreMarcavel *tvPlanConta;

protected:
    void LerItens(std::vector<std::unique_ptr<TznEntity>> &aObjetos) override;
    void PintarNo(QTreeWidgetItem *aNode) override;
};
