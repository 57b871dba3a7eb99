/*
 * Runs a modal tree picker whose nodes and looks come from a subclass. Executar copies the
 * caller's list into FIds and runs the window; showing it rebuilds the tree through LerItens and
 * PintarNo, and the confirm button walks the tree to collect ids into FIds, which Executar hands
 * back when the result is 1. The tree class turns presses on a node's state icon into check
 * changes and leaves other presses to Qt. Nodes refer to entities owned by FObjetos, so the tree
 * has to be emptied before those objects go.
 */
#include "accounts/ui/TSelMultiArvoreForm.h"

#include "data/TznEntity.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "kit/kxTreeList.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Scope guard for slow tree work: wait cursor on and widget disabled until the block ends, also
// when it ends by an exception. Qt stacks override cursors, so each set needs its restore, but the
// enabled flag is not counted: the destructor turns the widget on whatever its state was before.
struct Ampulheta
{
    QWidget *w;
    explicit Ampulheta(QWidget *aWidget) : w(aWidget)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        w->setEnabled(false);
    }
    ~Ampulheta()
    {
        w->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
};

// Visits the node before its children, and siblings from top to bottom. btConfirmarClick relies on
// this order for its list of ids. The child count is read again on each pass, so f should not add
// or remove nodes.
void paraCadaNo(QTreeWidgetItem *aNode, const std::function<void(QTreeWidgetItem *)> &f)
{
    f(aNode);
    for (int i = 0; i < aNode->childCount(); ++i)
        paraCadaNo(aNode->child(i), f);
}

void paraCadaNo(QTreeWidget *aTree, const std::function<void(QTreeWidgetItem *)> &f)
{
    for (int i = 0; i < aTree->topLevelItemCount(); ++i)
        paraCadaNo(aTree->topLevelItem(i), f);
}

QFont fonte(const QString &familia, int pixels)
{
    QFont f(familia);
    f.setPixelSize(pixels);
    return f;
}

} // namespace

// ---- check tree ----------------------------------------------------------------------------------

TArvoreMarcavel::TArvoreMarcavel(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Stops the user from opening or closing branches; expandAll in FormShow still works from
    // code.
    setItemsExpandable(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFont(fonte(QStringLiteral("Segoe UI"), 13));
}

// Rebuilds the style option for the node and asks the current style where the check mark goes, so
// the hit area follows the platform's look. A node outside this tree gives an empty rectangle,
// which contains no point, and the click then goes to Qt.
QRect TArvoreMarcavel::StateIconRect(QTreeWidgetItem *aNode) const
{
    const QModelIndex idx = indexFromItem(aNode);
    if (!idx.isValid())
        return QRect();
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(idx);
    // The style reserves room for a check mark when this feature is set; without it there would be
    // no icon area to hit.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.text = aNode->text(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

void TArvoreMarcavel::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *no = itemAt(event->position().toPoint());
    // A press on the icon is used up here, so the base class does not handle it as well and the
    // node toggles once per press.
    if (no && StateIconRect(no).contains(event->position().toPoint())) {
        setCurrentItem(no);
        ToggleCheckState(no);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TArvoreMarcavel::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidgetItem *no = itemAt(event->position().toPoint());
    // The press on the icon never reached the base class, so its release is held back too.
    if (no && StateIconRect(no).contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TArvoreMarcavel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click neither collapses a node nor edits its text; on the icon it toggles again.
    QTreeWidgetItem *no = itemAt(event->position().toPoint());
    // Qt sends the second press of a quick pair as a double click instead of a press. Toggling
    // here makes two fast clicks count as two.
    if (no && StateIconRect(no).contains(event->position().toPoint()))
        ToggleCheckState(no);
    event->accept();
}

// ---- picker ---------------------------------------------------------------------------------------

TSelMultiArvoreForm::TSelMultiArvoreForm(const QString &aNomeArvore, QWidget *parent) : TActivePanelForm(parent)
{
    setWindowTitle(QStringLiteral("Escolher Conta"));

    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnlConteudo"));
    painel->setAutoFillBackground(true);
    QPalette pal = painel->palette();
    pal.setColor(QPalette::Window, QColor(245, 245, 245));
    painel->setPalette(pal);

    lblInstrucao = new QLabel(QStringLiteral("Marque os itens que deseja utilizar:"), painel);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    lblInstrucao->setFont(fonte(QStringLiteral("Segoe UI"), 15));
    arvore = new TArvoreMarcavel(painel);
    arvore->setObjectName(aNomeArvore);
    lblInstrucao->setBuddy(arvore);

    btSelAll = new QToolButton(painel);
    btSelAll->setObjectName(QStringLiteral("btSelAll"));
    btSelAll->setToolTip(QStringLiteral("Marcar Todos"));
    btSelAll->setAccessibleName(QStringLiteral("Marcar Todos"));
    btUnselAll = new QToolButton(painel);
    btUnselAll->setObjectName(QStringLiteral("btUnselAll"));
    btUnselAll->setToolTip(QStringLiteral("Desmarcar Todos"));
    btUnselAll->setAccessibleName(QStringLiteral("Desmarcar Todos"));
    btSelAll->setProperty("Tag", 2);
    btUnselAll->setProperty("Tag", 1);
    // Without the image module the buttons stay bare, and their tooltips still tell them apart.
    if (ImagensDm) {
        btSelAll->setIcon(QIcon(ImagensDm->cxImageList_16->Picture(48)));
        btUnselAll->setIcon(QIcon(ImagensDm->cxImageList_16->Picture(49)));
    }
    btConfirmar = new TznButton(QStringLiteral("Aplicar"), painel);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btConfirmar->SetModalResult(1);
    btConfirmar->SetDefaultAction(daDefault);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), painel);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetModalResult(2);
    btCancelar->SetDefaultAction(daCancel);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(btSelAll);
    rodape->addWidget(btUnselAll);
    rodape->addStretch();
    rodape->addWidget(btConfirmar);
    rodape->addWidget(btCancelar);
    auto *interno = new QVBoxLayout(painel);
    interno->addWidget(lblInstrucao);
    interno->addWidget(arvore, 1);
    interno->addLayout(rodape);
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(1, 1, 1, 1);
    externo->addWidget(painel);

    // The numbers are check states passed on to SetNodeCheckState: 2 marks and 1 unmarks, the same
    // values as the Tag properties above.
    kit::Ligar(btSelAll, &QToolButton::clicked, this, [this] { btSelAllClick(2); });
    kit::Ligar(btUnselAll, &QToolButton::clicked, this, [this] { btSelAllClick(1); });
    // Runs before the button's result closes the window.
    kit::Ligar(btConfirmar, &QAbstractButton::clicked, this, &TSelMultiArvoreForm::btConfirmarClick);
}

TSelMultiArvoreForm::~TSelMultiArvoreForm()
{
    // The nodes point at the objects: the tree goes first.
    arvore->clear();
}

// With alCenter, aLeft is the middle of the window: 500 with a width of 367 puts the left edge at
// 500 - 183 = 317. On a result other than 1 the caller's list keeps its old content, whatever was
// ticked.
int TSelMultiArvoreForm::Executar(TSelMultiArvoreForm &aForm, int aLeft, int aTop, std::optional<QList<int>> &anIds,
                                  bool alCenter)
{
    aForm.FIds = anIds;
    aForm.move(alCenter ? aLeft - aForm.width() / 2 : aLeft, aTop);
    const int resultado = aForm.exec();
    if (resultado == 1)
        anIds = aForm.FIds;
    return resultado;
}

void TSelMultiArvoreForm::showEvent(QShowEvent *event)
{
    TActivePanelForm::showEvent(event);
    kit::Protegido([&] {
        // Spontaneous shows come from the window system, such as a restore after minimising.
        // Reloading on those would throw away the ticks made so far.
        if (!event->spontaneous())
            FormShow();
    });
}

void TSelMultiArvoreForm::FormShow()
{
    Ampulheta ampulheta(arvore);
    // The nodes go before the entities they refer to; the other order would leave nodes pointing
    // at destroyed objects.
    arvore->clear();
    FObjetos.clear();
    LerItens(FObjetos);
    paraCadaNo(arvore, [this](QTreeWidgetItem *no) {
        // Only a click on the state icon changes a node.
        no->setFlags(no->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEditable));
        PintarNo(no);
    });
    arvore->expandAll();
    if (arvore->topLevelItemCount() > 0)
        arvore->scrollToItem(arvore->topLevelItem(0));
}

void TSelMultiArvoreForm::btSelAllClick(int aEstado)
{
    Ampulheta ampulheta(arvore);
    paraCadaNo(arvore, [aEstado](QTreeWidgetItem *no) { SetNodeCheckState(no, aEstado, false, false); });
}

void TSelMultiArvoreForm::btConfirmarClick()
{
    // A missing list means "all checked" on the next opening, so confirming creates one: an empty
    // list then says that nothing was ticked.
    if (!FIds)
        FIds.emplace();
    Ampulheta ampulheta(arvore);
    FIds->clear();
    paraCadaNo(arvore, [this](QTreeWidgetItem *no) {
        // Nodes in any other state, or without an entity, add nothing. Ids 4 ticked, 7 unticked
        // and 9 ticked give 4, 9.
        if (NodeCheckState(no) == csMarcado)
            if (TznEntity *e = NodeEntity(no))
                FIds->append(e->ID());
    });
}
