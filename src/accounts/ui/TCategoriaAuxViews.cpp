/*
 * Prepares the lookup combos for accounts, cost centres and banks, and loads the account and
 * cost-centre hierarchies into check trees. The Configurar routines only tell a combo which view
 * and fields to use; PrepararLookup then makes it read the rows, and PrepareKXLookupComboBox does
 * both with a filter and an optional order. The tree readers call themselves for each node's
 * children and share one list that owns the objects, while the tree nodes are given plain
 * pointers. The views belong to CategoriaAux, which must exist before these routines use them.
 */
#include "accounts/ui/TCategoriaAuxViews.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCentroDeCusto.h"
#include "accounts/TPlanoDeConta.h"
#include "data/DataSet.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/kxTreeList.h"
#include "base/Protegido.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace {

const QString CondicaoAtivos = QStringLiteral("inativo = 0");

bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

QFont fonte(int pixels, bool negrito)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

} // namespace

// Built once, on the first call, and shared from then on, so the returned reference stays valid
// for later painting.
const TCategoriaAuxViews::TEstilos &TCategoriaAuxViews::Estilos()
{
    static const TEstilos estilos = [] {
        TEstilos e;
        e.stRootLevel.font = fonte(13, true);
        e.stPLReceita.font = fonte(12, true);
        e.stPLReceita.color = QColor(245, 245, 245);
        e.stPLReceita.textColor = QColor(0, 171, 253);
        e.stPLDespesa.font = fonte(12, true);
        e.stPLDespesa.color = QColor(245, 245, 245);
        e.stPLDespesa.textColor = QColor(185, 0, 0);
        return e;
    }();
    return estilos;
}

// Sets names and handlers but reads no rows; PrepararLookup has to follow. The same combo may be
// configured more than once.
void TCategoriaAuxViews::ConfigurarLkpPlanoConta(TkxDBExtLookupComboBox *aControle, bool RecusarRaizes)
{
    TkxProperties *p = aControle->kxProperties();
    p->KeyField = QStringLiteral("ID");
    p->FieldList = QStringLiteral("PLANCONTA");
    p->FieldSearch = QStringLiteral("PLANCONTA_ORIGINAL");
    p->KeyParent = QStringLiteral("PLANCONTA_ID");
    p->TypeField = QStringLiteral("TIPO");
    p->RootField = QStringLiteral("ROOT");
    p->DataSetValues = &CategoriaAux->qrViewPlanConta;
    p->StyleRootLevel = Estilos().stRootLevel;
    // The roots take the income or expense style; this handler replaces the bold rows of the
    // combo's own one.
    p->ContentStyle = [p](int memRow) -> std::optional<kit::CellStyle> {
        // The row set is fetched through p at each call, because the combo's data may not exist
        // yet when the handler is installed. With no data or no ROOT or TIPO field, the row gets
        // no special style.
        const TDataSet *m = p->dxMemData;
        const TField *root = m ? m->findField(p->RootField) : nullptr;
        const TField *tipo = m ? m->findField(p->TypeField) : nullptr;
        if (!root || !tipo || m->valueAt(memRow, root->index()).toInt() != 1)
            return std::nullopt;
        // Among roots, TIPO 1 takes the expense style and any other value the income style.
        return m->valueAt(memRow, tipo->index()).toInt() == 1 ? Estilos().stPLDespesa : Estilos().stPLReceita;
    };
    // The dynamic property marks the combo as connected; without it, each further configuration
    // would add another validation handler.
    if (RecusarRaizes && !aControle->property("talvoroLkpPlanoConta").toBool()) {
        aControle->setProperty("talvoroLkpPlanoConta", true);
        kit::Ligar(aControle, &TkxDBExtLookupComboBox::EditValueChanged, aControle,
                         [aControle] { lkpPlanoContaPropertiesValidate(aControle); });
    }
}

void TCategoriaAuxViews::ConfigurarLkpCentroCusto(TkxDBExtLookupComboBox *aControle)
{
    TkxProperties *p = aControle->kxProperties();
    p->KeyField = QStringLiteral("ID");
    p->FieldList = QStringLiteral("CCUSTO");
    p->FieldSearch = QStringLiteral("CCUSTO_ORIGINAL");
    p->KeyParent = QStringLiteral("CCUSTO_ID");
    p->DataSetValues = &CategoriaAux->qrViewCCusto;
    p->StyleRootLevel = Estilos().stRootLevel;
}

// Clears a choice whose id is 2 or less: 2 is emptied, 3 stays. If emptying the combo raises the
// signal again, the null test ends the second pass.
void TCategoriaAuxViews::lkpPlanoContaPropertiesValidate(TkxDBExtLookupComboBox *aControle)
{
    const QVariant v = aControle->EditValue();
    if (!nulo(v) && v.toInt() <= 2)
        aControle->SetEditValue(QVariant());
}

void TCategoriaAuxViews::PrepararLookup(TkxDBExtLookupComboBox *aControle, TDataSet &aView)
{
    // The combo reads its view afresh and closes it; a screen that had it open keeps it.
    const bool estavaAberta = aView.active();
    aControle->kxProperties()->DataSetValues = &aView;
    aControle->PrepareControls();
    if (estavaAberta && !aView.active())
        aView.open();
}

void TCategoriaAuxViews::PrepareKXLookupComboBox(TkxDBExtLookupComboBox *aControle, bool DespesaPrimeiro)
{
    ConfigurarLkpPlanoConta(aControle);
    // The macros must be set before PrepararLookup, since the combo reads the view there.
    CategoriaAux->qrViewPlanConta.MacroByName(QStringLiteral("Condition1")).setAsString(CondicaoAtivos);
    TParam &ordem = CategoriaAux->qrViewPlanConta.MacroByName(QStringLiteral("OrderFields"));
    const QString lembrada = ordem.asString();
    if (DespesaPrimeiro)
        ordem.setAsString(QStringLiteral("tipo desc, planconta"));
    // The destructor puts the previous order back however the function is left, even by an
    // exception, so the expense-first order does not leak into other uses of this shared view.
    struct Restaurar
    {
        TParam &p;
        QString v;
        ~Restaurar() { p.setAsString(v); }
    } restaurar{ordem, lembrada};
    PrepararLookup(aControle, CategoriaAux->qrViewPlanConta);
}

namespace {

QTreeWidgetItem *adicionarNo(QTreeWidget *aTree, QTreeWidgetItem *aNode, const QString &aTexto, int aEstado,
                             TznEntity *aDado)
{
    if (aNode)
        return AddCheckChild(aNode, aTexto, aEstado, aDado);
    // The kit adds children only; a top-level node is made as a child and moved up.
    QTreeWidgetItem temporario;
    AddCheckChild(&temporario, aTexto, aEstado, aDado);
    // takeChild detaches the node; otherwise the temporary parent would delete it on leaving the
    // function.
    QTreeWidgetItem *no = temporario.takeChild(0);
    aTree->addTopLevelItem(no);
    return no;
}

} // namespace

// Reads one level per call, with -1 as the parent id for the top level, and goes down into each
// account before its next sibling. The recursion ends at an account without children. Both
// aPlanContaPai and aNode are null for a full read.
void TCategoriaAuxViews::LerPlanContaItens(const QList<int> *anIds, QTreeWidget *aTreeView, QTreeWidgetItem *aNode,
                                           TPlanoDeConta *aPlanContaPai, std::vector<std::unique_ptr<TznEntity>> &aObjetos)
{
    const auto rows = CategoriaAux->ItensPlanConta(aPlanContaPai ? aPlanContaPai->ID() : -1);
    for (const QVariantList &r : rows) {
        auto item = TPlanoDeConta::CriarFromInt(r[0].toInt(), r[2].toString(), r[4].toInt());
        TPlanoDeConta *obj = item.get();
        // obj is taken before the move because item is empty afterwards. Growth of the vector
        // moves only the owning pointers, so obj stays valid; aObjetos must outlive any use of the
        // tree's data.
        aObjetos.push_back(std::move(item));
        if (aPlanContaPai)
            aPlanContaPai->AdicionarFilho(obj);
        // A null list ticks everything, an empty one nothing. With ids 5 and 7, account 7 is
        // ticked and account 8 is not.
        const int estado = !anIds || anIds->contains(obj->ID()) ? csMarcado : csDesmarcado;
        QTreeWidgetItem *no = adicionarNo(aTreeView, aNode, obj->Nome(), estado, obj);
        // No yield to the event loop here: a click on "Aplicar" while the tree is half read
        // would return a partial list, and a chart of accounts reads in milliseconds.
        LerPlanContaItens(anIds, aTreeView, no, obj, aObjetos);
    }
}

// Works like LerPlanContaItens, except that the parent is given to Create instead of the child
// being added to it afterwards.
void TCategoriaAuxViews::LerCCustosItens(const QList<int> *anIds, QTreeWidget *aTreeView, QTreeWidgetItem *aNode,
                                         TCentroDeCusto *aCCustoPai, std::vector<std::unique_ptr<TznEntity>> &aObjetos)
{
    const auto rows = CategoriaAux->ItensCCusto(aCCustoPai ? aCCustoPai->ID() : -1);
    for (const QVariantList &r : rows) {
        auto item = TCentroDeCusto::Create(r[0].toInt(), r[2].toString(), aCCustoPai);
        TCentroDeCusto *obj = item.get();
        aObjetos.push_back(std::move(item));
        const int estado = !anIds || anIds->contains(obj->ID()) ? csMarcado : csDesmarcado;
        QTreeWidgetItem *no = adicionarNo(aTreeView, aNode, obj->Nome(), estado, obj);
        LerCCustosItens(anIds, aTreeView, no, obj, aObjetos);
    }
}

// Copies the view's rows into a model of the combo's own, so later changes in the view need a new
// call. A closed view gives an empty list. The combo owns the model, so setModel in a later call
// deletes the old one.
void TCategoriaAuxViews::PrepararLkpBanco(QComboBox *aCombo, TDataSet &aView)
{
    auto *modelo = new QStandardItemModel(0, 2, aCombo);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    if (aView.active()) {
        const int colId = aView.fieldByName(QStringLiteral("ID")).index();
        const int colCod = aView.fieldByName(QStringLiteral("COD_COMP")).index();
        const int colNome = aView.fieldByName(QStringLiteral("NOME")).index();
        for (int i = 0; i < aView.recordCount(); ++i) {
            auto *cod = new QStandardItem(aView.valueAt(i, colCod).toString());
            auto *nome = new QStandardItem(aView.valueAt(i, colNome).toString());
            // The bank's id sits on the name item because column 1 is the model column, the one
            // the combo's currentData reads.
            nome->setData(aView.valueAt(i, colId).toInt(), Qt::UserRole);
            modelo->appendRow({cod, nome});
        }
    }
    auto *grade = new QTableView(aCombo);
    grade->setObjectName(QStringLiteral("tvBancos"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setShowGrid(false);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    // setModel selects the first row by itself; with signals on, listeners would take that for a
    // choice by the user. The index is set back to -1 before they are enabled again.
    aCombo->blockSignals(true);
    aCombo->setModel(modelo);
    aCombo->setView(grade);
    aCombo->setModelColumn(1);
    aCombo->setCurrentIndex(-1);
    aCombo->blockSignals(false);
    grade->setMinimumWidth(360);
    grade->resizeColumnToContents(0);
    // Comes last, when the rows are in place and the selection has been cleared.
    if (kit::DBLink *link = kit::DBLink::Of(aCombo))
        link->Refresh();
}
