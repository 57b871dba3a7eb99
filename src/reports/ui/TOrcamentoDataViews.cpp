/*
 * Fills the account plan tree and the budget list from OrcamentoData. The tree is built by
 * recursion, one level of accounts per call, and each account becomes an entity kept in aObjetos
 * and a node with a check box. Nodes and parent accounts refer to those entities by plain
 * pointers, so aObjetos must outlive the tree's use of them.
 */
#include "reports/ui/TOrcamentoDataViews.h"

#include "accounts/TPlanoDeConta.h"
#include "kit/kxTreeList.h"
#include "data/DataSet.h"
#include "reports/TOrcamentoData.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

QTreeWidgetItem *adicionarNo(QTreeWidget *aTree, QTreeWidgetItem *aNode, const QString &aTexto, int aEstado,
                             TznEntity *aDado)
{
    if (aNode)
        return AddCheckChild(aNode, aTexto, aEstado, aDado);
    // The kit adds children only; a top-level node is made as a child and moved up.
    QTreeWidgetItem temporario;
    AddCheckChild(&temporario, aTexto, aEstado, aDado);
    // Detached before the temporary parent goes out of scope, since its destructor deletes the
    // children it still holds.
    QTreeWidgetItem *no = temporario.takeChild(0);
    aTree->addTopLevelItem(no);
    return no;
}

} // namespace

void TOrcamentoDataViews::MontarPlanContaTree(int aPlanOrcId, QTreeWidget *aTreeView,
                                              std::vector<std::unique_ptr<TznEntity>> &aObjetos,
                                              QTreeWidgetItem *aNode, TPlanoDeConta *aPai)
{
    // The top level is asked for with -1. An account without children gives an empty list, which
    // ends the recursion.
    for (const TOrcamentoData::ItemPlanConta &i : OrcamentoData->ItensPlanConta(aPlanOrcId, aPai ? aPai->ID() : -1)) {
        auto item = TPlanoDeConta::CriarFromInt(i.Id, i.Nome, i.Tipo);
        // Taken before the move, which leaves item empty.
        TPlanoDeConta *obj = item.get();
        aObjetos.push_back(std::move(item));
        if (aPai)
            aPai->AdicionarFilho(obj);
        QTreeWidgetItem *no = adicionarNo(aTreeView, aNode, i.Nome, i.NoOrcamento ? csMarcado : csDesmarcado, obj);
        // No yield to the event loop: a save while the tree is half read would drop items.
        MontarPlanContaTree(aPlanOrcId, aTreeView, aObjetos, no, obj);
    }
}

void TOrcamentoDataViews::PreencherOrcamentos(QComboBox *aLookup)
{
    const QSignalBlocker quieto(aLookup);
    aLookup->clear();
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    if (!lista.active())
        return;
    // The list's cursor is shared, so its row is remembered and restored after the loop.
    const int linha = lista.currentRow();
    for (lista.first(); !lista.eof(); lista.next()) {
        aLookup->addItem(lista.fieldByName(QStringLiteral("NOME")).asString(),
                         lista.fieldByName(QStringLiteral("ID")).asInteger());
        aLookup->setItemData(aLookup->count() - 1, lista.fieldByName(QStringLiteral("PeriodoStr")).asString(),
                             Qt::ToolTipRole);
    }
    if (linha >= 0 && linha < lista.recordCount())
        lista.moveTo(linha);
    // Qt selects the first item added to an empty combo box; this clears that choice.
    aLookup->setCurrentIndex(-1);
}

bool TOrcamentoDataViews::SelecionarOrcamento(QComboBox *aLookup, int anId)
{
    const QSignalBlocker quieto(aLookup);
    // An unknown ID gives -1, which clears the selection and returns false.
    const int i = aLookup->findData(anId);
    aLookup->setCurrentIndex(i);
    return i >= 0;
}
