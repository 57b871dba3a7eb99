#pragma once
// The cost-centre picker: tick any number of active cost centres in a tree.

#include "accounts/ui/TSelMultiArvoreForm.h"

class TSelMultiCCustoForm : public TSelMultiArvoreForm
{
    Q_OBJECT
public:
    explicit TSelMultiCCustoForm(QWidget *parent = nullptr);

    static int ShowCCustos(int aLeft, int aTop, std::optional<QList<int>> &anIds, bool alCenter);

    TArvoreMarcavel *tvCCusto;

protected:
    void LerItens(std::vector<std::unique_ptr<TznEntity>> &aObjetos) override;
    void PintarNo(QTreeWidgetItem *aNode) override;
};
