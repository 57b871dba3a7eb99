#pragma once
// The screen pieces of TCategoriaAux: the set-up of the chart-of-accounts and cost-centre
// tree combos over its views, and the trees of the two multi-select pickers.

#include "kit/GridView.h"

#include <QList>
#include <memory>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TCentroDeCusto;
class TDataSet;
class TPlanoDeConta;
class TkxDBExtLookupComboBox;
class TznEntity;

class TCategoriaAuxViews
{
public:
    // Tree combos: the lookup items of the chart of accounts and of the cost centres.
    // RecusarRaizes: the combo refuses the two roots (the category combos of the entry editors).
    static void ConfigurarLkpPlanoConta(TkxDBExtLookupComboBox *aControle, bool RecusarRaizes = true);
    static void ConfigurarLkpCentroCusto(TkxDBExtLookupComboBox *aControle);
    static void PrepareKXLookupComboBox(TkxDBExtLookupComboBox *aControle, bool DespesaPrimeiro);
    // Rebuilds a combo's tree from a fresh read of its view; the view ends as it was found
    // (open or closed).
    static void PrepararLookup(TkxDBExtLookupComboBox *aControle, TDataSet &aView);
    // The two roots (and no value) are refused in a category combo: the combo is emptied.
    static void lkpPlanoContaPropertiesValidate(TkxDBExtLookupComboBox *aControle);

    // The bank lookup (tvBancos): a drop-down grid of the banks' codes and names over an
    // open qrViewBanco, showing the name; each item's key is the bank's ID.
    static void PrepararLkpBanco(QComboBox *aCombo, TDataSet &aView);

    // Picker trees: the active items under aPai (the top level when null), checked when no
    // id list is given or their id is in it. The item objects go to aObjetos.
    static void LerPlanContaItens(const QList<int> *anIds, QTreeWidget *aTreeView, QTreeWidgetItem *aNode,
                                  TPlanoDeConta *aPlanContaPai, std::vector<std::unique_ptr<TznEntity>> &aObjetos);
    static void LerCCustosItens(const QList<int> *anIds, QTreeWidget *aTreeView, QTreeWidgetItem *aNode,
                                TCentroDeCusto *aCCustoPai, std::vector<std::unique_ptr<TznEntity>> &aObjetos);

    // Styles of the tree combos.
    struct TEstilos
    {
        kit::CellStyle stRootLevel, stPLReceita, stPLDespesa;
    };
    static const TEstilos &Estilos();
};
