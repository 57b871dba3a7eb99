/*
 * Shows a record's attachments as a wrapping strip of icons, with one of three stacked pages in
 * front: the list, a hint for an empty record, or a drop target during a drag. CarregarAnexos
 * turns the rows of the dataset from AnexosQuery into list items, and AtualizarFrame then picks
 * the page from the number of items. Each item carries the ID of its row, and the menu actions
 * work from that ID, not from the item's position. Viewing, opening and saving are handed to
 * methods this class does not define itself, while removal deletes the rows here and then tells
 * the owner through OnDeleteAnexo.
 */
#include "contacts/ui/TAnexosFrm.h"

#include "app/TSettings.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TAnexosData.h"
#include "kit/TImagensDm.h"
#include "base/Protegido.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Background behind a filled list and behind the drop page; the empty states use white. The three
// channels are equal, so the number reads the same in RGB and BGR order.
const QColor CorLista(0xF8, 0xF8, 0xF8);   // 16316664

// Without a Settings object this is false, so the hint stays visible by default.
bool ocultarMsgAnexos() { return Settings && Settings->OcultarMsgAnexos() == 1; }

} // namespace

// Builds the three pages, the popup menu and the connections in code. The icon size and the
// colours are set last because they need the list and both size actions to exist.
TAnexosFrm::TAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar)
    : TCustomAnexosFrm(anOwner, aTableName, aRelID, aPodeEditar)
{
    setObjectName(QStringLiteral("TAnexosFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcAnexos = new QStackedWidget(this);
    pcAnexos->setObjectName(QStringLiteral("pcAnexos"));
    layout->addWidget(pcAnexos);

    tsLista = new QWidget(pcAnexos);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    tsLista->setAutoFillBackground(true);
    auto *lLista = new QVBoxLayout(tsLista);
    lLista->setContentsMargins(0, 0, 0, 0);
    lvAnexos = new QListWidget(tsLista);
    lvAnexos->setObjectName(QStringLiteral("lvAnexos"));
    lvAnexos->setViewMode(QListView::ListMode);
    // Left to right with wrapping makes rows of items, and Adjust lays them out again when the
    // width changes.
    lvAnexos->setFlow(QListView::LeftToRight);
    lvAnexos->setWrapping(true);
    lvAnexos->setResizeMode(QListView::Adjust);
    // Several items can be selected for opening and removing; viewing and saving act on exactly
    // one, see idSelecionado.
    lvAnexos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAnexos->setFrameShape(QFrame::NoFrame);
    // Needed for customContextMenuRequested to be emitted; under the default policy the popup
    // connected below would not open.
    lvAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
    lLista->addWidget(lvAnexos);
    pcAnexos->addWidget(tsLista);

    tsAviso = new QWidget(pcAnexos);
    tsAviso->setObjectName(QStringLiteral("tsAviso"));
    auto *lAviso = new QHBoxLayout(tsAviso);
    lAviso->setContentsMargins(8, 2, 8, 2);
    lbAviso = new QLabel(QStringLiteral("Arraste arquivo(s) aqui para adicionar como anexo"), tsAviso);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setStyleSheet(QStringLiteral("color: gray;"));
    btOcultarAviso = new QToolButton(tsAviso);
    btOcultarAviso->setObjectName(QStringLiteral("btOcultarAviso"));
    btOcultarAviso->setText(QStringLiteral("X"));
    btOcultarAviso->setToolTip(QStringLiteral("Clique aqui para ocultar mensagem de anexos"));
    btOcultarAviso->setAutoRaise(true);
    lAviso->addWidget(lbAviso, 1);
    lAviso->addWidget(btOcultarAviso);
    pcAnexos->addWidget(tsAviso);

    tsDrop = new QWidget(pcAnexos);
    tsDrop->setObjectName(QStringLiteral("tsDrop"));
    auto *lDrop = new QVBoxLayout(tsDrop);
    lDrop->setContentsMargins(4, 2, 4, 2);
    lbDrop = new QLabel(QStringLiteral("Solte o(s) arquivo(s) para adicionar como anexo"), tsDrop);
    lbDrop->setObjectName(QStringLiteral("lbDrop"));
    lbDrop->setAlignment(Qt::AlignCenter);
    lbDrop->setStyleSheet(QStringLiteral("border: 1px dotted gray;"));
    lDrop->addWidget(lbDrop);
    pcAnexos->addWidget(tsDrop);

    pmAnexos = new QMenu(this);
    pmAnexos->setObjectName(QStringLiteral("pmAnexos"));
    actVisualizar = pmAnexos->addAction(QStringLiteral("Visualizar..."));
    actVisualizar->setObjectName(QStringLiteral("actVisualizar"));
    pmAnexos->setDefaultAction(actVisualizar);
    actAbrir = pmAnexos->addAction(QStringLiteral("Abrir..."));
    actAbrir->setObjectName(QStringLiteral("actAbrir"));
    actSalvarComo = pmAnexos->addAction(QStringLiteral("Salvar Como..."));
    actSalvarComo->setObjectName(QStringLiteral("actSalvarComo"));
    pmAnexos->addSeparator();
    actRemover = pmAnexos->addAction(QStringLiteral("Remover Anexo"));
    actRemover->setObjectName(QStringLiteral("actRemover"));
    pmAnexos->addSeparator();
    // An action group is exclusive by default, so checking one icon size unchecks the other.
    auto *tamanhos = new QActionGroup(this);
    actIconesGrandes = pmAnexos->addAction(QStringLiteral("Ícones grandes"));
    actIconesGrandes->setObjectName(QStringLiteral("actIconesGrandes"));
    actIconesGrandes->setCheckable(true);
    actIconesGrandes->setChecked(true);
    actIconesPequenos = pmAnexos->addAction(QStringLiteral("Ícones pequenos"));
    actIconesPequenos->setObjectName(QStringLiteral("actIconesPequenos"));
    actIconesPequenos->setCheckable(true);
    tamanhos->addAction(actIconesGrandes);
    tamanhos->addAction(actIconesPequenos);

    // The menu is brought up to date each time it opens, so nothing has to track selection changes
    // in between.
    kit::Ligar(pmAnexos, &QMenu::aboutToShow, this, [this] { AtualizarMenu(); });
    // For a scroll area the point arrives in viewport coordinates, hence the mapping through
    // viewport() and not through the list itself.
    kit::Ligar(lvAnexos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmAnexos->popup(lvAnexos->viewport()->mapToGlobal(p)); });
    kit::Ligar(lvAnexos, &QListWidget::itemActivated, this, [this] { Visualizar(); });
    kit::Ligar(actVisualizar, &QAction::triggered, this, [this] { Visualizar(); });
    kit::Ligar(actAbrir, &QAction::triggered, this, [this] { Abrir(); });
    kit::Ligar(actSalvarComo, &QAction::triggered, this, [this] { SalvarComo(); });
    kit::Ligar(actRemover, &QAction::triggered, this, [this] { RemoverAnexos(); });
    kit::Ligar(actIconesGrandes, &QAction::triggered, this, [this] { UsarIconesGrandes(true); });
    kit::Ligar(actIconesPequenos, &QAction::triggered, this, [this] { UsarIconesGrandes(false); });
    kit::Ligar(btOcultarAviso, &QToolButton::clicked, this, [this] { OcultarAviso(); });

    UsarIconesGrandes(true);
    colorir(this, Qt::white);
    colorir(tsLista, Qt::white);
}

// The result never exceeds 20 characters: a name of 20 is kept whole, one of 21 becomes its first
// 17 plus three dots. The full name stays available as the item's tooltip.
QString TAnexosFrm::LegendaAnexo(const QString &aNome)
{
    return aNome.size() <= 20 ? aNome : aNome.left(17) + QStringLiteral("...");
}

// A plain child widget does not paint its own background unless autoFillBackground is on, so the
// flag is set along with the colour. Window covers ordinary widgets and Base covers item views,
// which paint with that role.
void TAnexosFrm::colorir(QWidget *w, const QColor &c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// Rebuilds the list from scratch. It is cleared before the dataset is checked, so a missing or
// closed dataset leaves an empty list and not the items of an earlier load.
void TAnexosFrm::CarregarAnexos()
{
    lvAnexos->clear();
    TDataSet *q = AnexosQuery();
    if (!q || !q->active())
        return;
    const int colId = q->fieldByName(QStringLiteral("ID")).index();
    const int colNome = q->fieldByName(QStringLiteral("NOME")).index();
    for (int i = 0; i < q->recordCount(); ++i) {
        const QString nome = q->valueAt(i, colNome).toString();
        // Passing the list to the constructor appends the item and gives the list ownership;
        // clear() deletes it on the next load.
        auto *item = new QListWidgetItem(LegendaAnexo(nome), lvAnexos);
        item->setToolTip(nome);
        // This ID is the link back to the dataset row; idSelecionado, Abrir and RemoverAnexos read
        // it from the same role.
        item->setData(Qt::UserRole, q->valueAt(i, colId).toInt());
        const int tipo = TipoArquivo(ExtensaoAnexo(nome));
        item->setData(Qt::UserRole + 1, tipo);
        if (ImagensDm) {
            // Both picture sizes go into one icon, so UsarIconesGrandes only changes the icon size
            // and need not reload the items.
            QIcon icone;
            icone.addPixmap(ImagensDm->imgTipoArquivos->Picture(tipo));
            icone.addPixmap(ImagensDm->imgTipoArquivos_16->Picture(tipo));
            item->setIcon(icone);
        }
    }
}

// Chooses the page after the base class has done its part. The decision rests on the list's item
// count, so the list must be current by then.
void TAnexosFrm::AtualizarFrame()
{
    TCustomAnexosFrm::AtualizarFrame();
    const bool tem = lvAnexos->count() > 0;
    // The condition groups as (tem || hidden) ? list : hint. With 0 items and the hint switched
    // off, the list page is still chosen and shows as a blank white area, because the list widget
    // on it is hidden below.
    pcAnexos->setCurrentWidget(tem || ocultarMsgAnexos() ? tsLista : tsAviso);
    lvAnexos->setVisible(tem);
    colorir(tsLista, tem ? CorLista : QColor(Qt::white));
}

void TAnexosFrm::ExibirAvisoAnexos()
{
    // The drop page does not fill its own background, so the frame's colour shows through it.
    colorir(this, CorLista);
    pcAnexos->setCurrentWidget(tsDrop);
}

// Undoes ExibirAvisoAnexos when the drag ends. The page set here ignores whether there are items;
// AtualizarFrame has the last word and returns to the list if there are.
void TAnexosFrm::TerminarAvisoAnexos()
{
    colorir(this, Qt::white);
    pcAnexos->setCurrentWidget(ocultarMsgAnexos() ? tsLista : tsAviso);
    AtualizarFrame();
}

// Gives 0 both for no selection and for several items, so callers treat 0 as "no single
// attachment" and do nothing.
int TAnexosFrm::idSelecionado() const
{
    const QList<QListWidgetItem *> sel = lvAnexos->selectedItems();
    return sel.size() == 1 ? sel.first()->data(Qt::UserRole).toInt() : 0;
}

// View and save need exactly one item. The remove caption follows the same rule as RemoverAnexos:
// with a selection it covers those items, without one it covers the whole list.
void TAnexosFrm::AtualizarMenu()
{
    const int selecionados = int(lvAnexos->selectedItems().size());
    actSalvarComo->setEnabled(selecionados == 1);
    actVisualizar->setEnabled(selecionados == 1);
    actRemover->setText(selecionados > 0 ? QStringLiteral("Remover Anexo(s) Selecionado(s)")
                                         : QStringLiteral("Remover Todos os Anexos"));
    actRemover->setVisible(PodeEditar());
}

void TAnexosFrm::Visualizar()
{
    // An activated item arrives here through the selection, so with two or more items selected
    // nothing is shown.
    if (const int id = idSelecionado())
        kit::Protegido([&] { VisualizarAnexo(id); });
}

void TAnexosFrm::Abrir()
{
    // Every selected file goes to the desktop.
    const QList<QListWidgetItem *> sel = lvAnexos->selectedItems();
    kit::Protegido([&] {
        for (QListWidgetItem *item : sel)
            AbrirAnexo(item->data(Qt::UserRole).toInt());
    });
}

void TAnexosFrm::SalvarComo()
{
    if (const int id = idSelecionado())
        kit::Protegido([&] { SalvarAnexoComo(id); });
}

// Removes the selected attachments, or all of them when none is selected, after a question that
// names which of the two will happen.
void TAnexosFrm::RemoverAnexos()
{
    TDataSet *q = AnexosQuery();
    // The menu hides the action when editing is not allowed, but the method is public, so the
    // permission is checked again here.
    if (!PodeEditar() || !q || !q->active())
        return;
    kit::Protegido([&] {
        const QList<QListWidgetItem *> sel = lvAnexos->selectedItems();
        const QString pergunta = sel.isEmpty()
                                     ? QStringLiteral("Tem certeza de que deseja remover todos os anexos?")
                                     : QStringLiteral("Tem certeza de que deseja remover o(s) anexo(s) selecionado(s)?");
        if (Confirmar(pergunta) == kit::mrNo)
            return;
        // The IDs are gathered before the first delete, so the loop below depends neither on list
        // positions nor on the selection. With items 4, 7 and 9 and only 7 selected the list is
        // {7}; with none selected it is {4, 7, 9}.
        QList<int> ids;
        for (int i = 0; i < lvAnexos->count(); ++i)
            if (sel.isEmpty() || lvAnexos->item(i)->isSelected())
                ids << lvAnexos->item(i)->data(Qt::UserRole).toInt();
        // Each row is looked up by ID just before its deletion; an ID no longer in the dataset is
        // skipped.
        for (int id : std::as_const(ids))
            if (q->locate(QStringLiteral("ID"), id))
                q->deleteRecord();
        // The frame is refreshed once, after the last deletion and before the owner is told, so
        // the callback finds the strip already up to date.
        AtualizarFrame();
        if (OnDeleteAnexo)
            OnDeleteAnexo();
    });
}

void TAnexosFrm::OcultarAviso()
{
    kit::Protegido([&] {
        if (Confirmar(QStringLiteral("Tem certeza que quer ocultar a mensagem de anexo?\n\nÉ possível habilitar "
                                     "novamente na janela de configurações."))
            == kit::mrNo)
            return;
        // With no Settings object there is nowhere to keep the choice, and the hint remains.
        if (Settings)
            Settings->SetOcultarMsgAnexos(1);
        // Reads the setting again through ocultarMsgAnexos, which is what replaces the hint by the
        // empty list page.
        AtualizarFrame();
    });
}

// setChecked emits toggled but not triggered, so marking the action here does not call this method
// again through its connection.
void TAnexosFrm::UsarIconesGrandes(bool aGrandes)
{
    FIconesGrandes = aGrandes;
    (aGrandes ? actIconesGrandes : actIconesPequenos)->setChecked(true);
    const int lado = aGrandes ? 32 : 16;
    lvAnexos->setIconSize(QSize(lado, lado));
}
