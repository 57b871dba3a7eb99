/*
 * Lets the user split a grid's columns between a list of hidden ones and a list of shown ones,
 * order the shown ones and write the result back. Preencher fills both lists from the grid on the
 * first show, and each item carries its column's pointer. The buttons and the drag-and-drop
 * handlers share MoverSelecionados, and the grid stays unchanged until OK runs Aplicar, so the
 * columns must outlive the open dialog. The two free routines at the end hide and restore a
 * grouped column, with its Tag as the memory between them.
 */
#include "kit/DesktopGateway.h"
#include "kit/TConfigColunasForm.h"

#include "base/Gateway.h"
#include "kit/GridView.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

const char *const DragFormat = "application/x-talvoro-colunas";
// The item data under this role is the raw column pointer. It follows the item between lists
// because copying a QListWidgetItem copies its data.
constexpr int ColumnRole = Qt::UserRole + 1;
constexpr int DropHintRole = Qt::UserRole + 2;

// A list that takes drags only from its partner list and shows a hint item at its end
// while one hovers over it.
class ColumnList : public QListWidget
{
public:
    ColumnList(const QString &dropHint, QWidget *parent) : QListWidget(parent), m_dropHint(dropHint)
    {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
        setMinimumSize(249, 274);
    }

    QListWidget *partner = nullptr;
    std::function<void()> onDrop;

protected:
    // Adds this list's object name to the normal drag data, so that fromPartner on the receiving
    // side can tell where the drag began. Both lists therefore need distinct object names.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        QMimeData *data = QListWidget::mimeData(items);
        data->setData(QString::fromLatin1(DragFormat), objectName().toUtf8());
        return data;
    }

    // A drag begun in this same list carries its own name and fails the comparison, which leaves
    // reordering to the Para Cima and Para Baixo buttons. Without a partner every drag is refused.
    bool fromPartner(const QMimeData *data) const
    {
        return partner && data && data->hasFormat(QString::fromLatin1(DragFormat))
            && data->data(QString::fromLatin1(DragFormat)) == partner->objectName().toUtf8();
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (!fromPartner(event->mimeData())) {
            event->ignore();
            return;
        }
        // Clears any hint still in the list first, so that at most one is present.
        removeHint();
        auto *hint = new QListWidgetItem(m_dropHint, this);
        hint->setData(DropHintRole, true);
        // Without the selectable flag the hint cannot be selected, so MoverSelecionados does not
        // take it for a column.
        hint->setFlags(Qt::ItemIsEnabled);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    // Accepts at any position without asking the base class, since the place of the drop does not
    // matter: moved items go to the end.
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!fromPartner(event->mimeData())) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    void dragLeaveEvent(QDragLeaveEvent *event) override
    {
        removeHint();
        event->accept();
    }

    void dropEvent(QDropEvent *event) override
    {
        // The hint has to go before onDrop runs. Otherwise the moved columns would land after it,
        // and it would stay as an item without a column pointer, which Aplicar would dereference.
        removeHint();
        if (!fromPartner(event->mimeData())) {
            event->ignore();
            return;
        }
        // Copy, so the source list does not remove the items itself: the move below does.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (onDrop)
            onDrop();
    }

private:
    void removeHint()
    {
        // Runs from the end because taking an item shifts the rows after it. takeItem hands over
        // ownership, hence the delete.
        for (int i = count() - 1; i >= 0; --i)
            if (item(i)->data(DropHintRole).toBool())
                delete takeItem(i);
    }

    QString m_dropHint;
};

TznButton *makeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new TznButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TConfigColunasForm::TConfigColunasForm(kit::GridView *aTableView, int aStartIndex, QWidget *parent)
    : QDialog(parent), FTableView(aTableView), FStartIndex(aStartIndex)
{
    setObjectName(QStringLiteral("ConfigColunasForm"));
    setWindowTitle(QStringLiteral("Configurar colunas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(719, 407);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *disp = new ColumnList(QStringLiteral("-> Solte para remover <-"), this);
    disp->setObjectName(QStringLiteral("lbColunasDisp"));
    auto *show = new ColumnList(QStringLiteral("-> Solte para adicionar <-"), this);
    show->setObjectName(QStringLiteral("lbColunasToShow"));
    disp->partner = show;
    show->partner = disp;
    // The lambdas read the list members when a drop happens, so it does not matter that both
    // members are assigned only after this. Each list's handler moves items into that list.
    disp->onDrop = [this] { MoverSelecionados(lbColunasToShow, lbColunasDisp); };
    show->onDrop = [this] { MoverSelecionados(lbColunasDisp, lbColunasToShow); };
    lbColunasDisp = disp;
    lbColunasToShow = show;

    auto *lbDisp = new QLabel(QStringLiteral("Colunas disponíveis"), this);
    lbDisp->setBuddy(lbColunasDisp);
    auto *lbShow = new QLabel(QStringLiteral("Colunas para exibir"), this);
    lbShow->setBuddy(lbColunasToShow);

    btAdicionar = makeButton(QStringLiteral("Adicionar >"), QStringLiteral("btAdicionar"), this);
    btRemover = makeButton(QStringLiteral("< Remover"), QStringLiteral("btRemover"), this);
    btParaCima = makeButton(QStringLiteral("Para Cima"), QStringLiteral("btParaCima"), this);
    btParaBaixo = makeButton(QStringLiteral("Para Baixo"), QStringLiteral("btParaBaixo"), this);
    if (ImagensDm) {
        btParaCima->Style()->SetImages(ImagensDm->cxImageList_16);
        btParaCima->Style()->SetImageIndex(39);
        btParaBaixo->Style()->SetImages(ImagensDm->cxImageList_16);
        btParaBaixo->Style()->SetImageIndex(38);
    }
    btOK = makeButton(QStringLiteral("OK"), QStringLiteral("btOK"), this);
    btOK->SetDefaultAction(daDefault);
    btOK->SetModalResult(1);
    btCancelar = makeButton(QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), this);
    btCancelar->SetDefaultAction(daCancel);
    btCancelar->SetModalResult(2);

    auto *grid = new QGridLayout;
    grid->addWidget(lbDisp, 0, 0);
    grid->addWidget(lbShow, 0, 2);
    grid->addWidget(lbColunasDisp, 1, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btAdicionar);
    middle->addWidget(btRemover);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(lbColunasToShow, 1, 2);
    auto *side = new QVBoxLayout;
    side->addStretch();
    side->addWidget(btParaCima);
    side->addWidget(btParaBaixo);
    side->addStretch();
    grid->addLayout(side, 1, 3);

    auto *foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(btOK);
    foot->addWidget(btCancelar);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(foot);

    connect(btAdicionar, &QAbstractButton::clicked, this, [this] { MoverSelecionados(lbColunasDisp, lbColunasToShow); });
    connect(btRemover, &QAbstractButton::clicked, this, [this] { MoverSelecionados(lbColunasToShow, lbColunasDisp); });
    connect(btParaCima, &QAbstractButton::clicked, this, &TConfigColunasForm::ParaCima);
    connect(btParaBaixo, &QAbstractButton::clicked, this, &TConfigColunasForm::ParaBaixo);
    connect(btOK, &QAbstractButton::clicked, this, &TConfigColunasForm::Aplicar);
}

int TConfigColunasForm::ConfigurarColunas(kit::GridView *aTableView, int aStartIndex)
{
    TConfigColunasForm form(aTableView, aStartIndex, kit::DesktopGateway::MainForm());
    return form.exec();
}

// Escape and the window's close button also arrive here. The base class would end with 0, so this
// ends with 2, the same result as Cancelar.
void TConfigColunasForm::reject()
{
    done(2);
}

// Filling waits for the first show, and m_filled keeps a later show from discarding moves already
// made. The dialog is then centred on the main window: with that at (100, 100) sized 1000 x 800
// the centre is (599, 499), and a 719 x 407 dialog moves to (240, 296).
void TConfigColunasForm::showEvent(QShowEvent *event)
{
    if (!m_filled)
        Preencher();
    QDialog::showEvent(event);
    if (QWidget *main = kit::DesktopGateway::MainForm())
        move(main->geometry().center() - rect().center());
}

void TConfigColunasForm::Preencher()
{
    m_filled = true;
    lbColunasDisp->clear();
    lbColunasToShow->clear();
    if (!FTableView)
        return;
    for (kit::GridColumn *c : FTableView->Columns()) {
        // Such columns enter neither list, so Aplicar leaves their visibility and index alone.
        if (!c->VisibleForCustomization())
            continue;
        const QString caption = c->AlternateCaption().isEmpty() ? c->Caption() : c->AlternateCaption();
        // Passing the list to the constructor appends the item, so both lists start in the grid's
        // column order.
        auto *item = new QListWidgetItem(caption, c->Visible() ? lbColunasToShow : lbColunasDisp);
        item->setData(ColumnRole, QVariant::fromValue<void *>(c));
    }
}

void TConfigColunasForm::MoverSelecionados(QListWidget *aSource, QListWidget *aTarget)
{
    if (aSource->count() == 0 || aSource->selectedItems().isEmpty())
        return;
    // Afterwards only the moved items are selected in the target, so Para Cima or Para Baixo can
    // act on just those.
    aTarget->clearSelection();
    QList<QListWidgetItem *> moving;
    // Collected by row, since selectedItems() promises no order: rows 4 and 1, clicked in that
    // order, still move as 1, 4.
    for (int i = 0; i < aSource->count(); ++i)
        if (aSource->item(i)->isSelected())
            moving.append(aSource->item(i));
    for (QListWidgetItem *item : moving) {
        // The copy belongs to no list yet and does not carry the selection, so it can be selected
        // only after addItem.
        auto *copy = new QListWidgetItem(*item);
        aTarget->addItem(copy);
        copy->setSelected(true);
    }
    for (QListWidgetItem *item : moving)
        delete aSource->takeItem(aSource->row(item));
}

// Going from the top keeps the selected items in their relative order. In A B C D with B and C
// selected, B moves first (B A C D), then C (B C A D). If the first row is selected the loop stops
// at once and nothing moves, so a block at the top is not shuffled.
void TConfigColunasForm::ParaCima()
{
    QListWidget *list = lbColunasToShow;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isSelected())
            continue;
        if (i == 0)
            break;
        QListWidgetItem *item = list->takeItem(i);
        list->insertItem(i - 1, item);
        // Taking the item out of the list dropped its selection; restoring it lets repeated clicks
        // carry the same items further.
        item->setSelected(true);
    }
}

// Mirror of ParaCima, from the bottom: A B C D with B and C selected becomes A B D C, then A D B
// C. Going downwards would meet the moved item again in the next row and carry it to the end. A
// selected last row stops everything.
void TConfigColunasForm::ParaBaixo()
{
    QListWidget *list = lbColunasToShow;
    for (int i = list->count() - 1; i >= 0; --i) {
        if (!list->item(i)->isSelected())
            continue;
        if (i == list->count() - 1)
            break;
        QListWidgetItem *item = list->takeItem(i);
        list->insertItem(i + 1, item);
        item->setSelected(true);
    }
}

void TConfigColunasForm::Aplicar()
{
    if (!FTableView)
        return;
    // Brackets the whole batch of column changes; EndUpdate has to follow on every path after this
    // line.
    FTableView->BeginUpdate();
    for (int i = 0; i < lbColunasToShow->count(); ++i) {
        auto *c = static_cast<kit::GridColumn *>(lbColunasToShow->item(i)->data(ColumnRole).value<void *>());
        c->SetVisible(true);
        // Positions are offset by the start index: with FStartIndex 2, three shown columns take 2,
        // 3 and 4. Going upwards puts each column after those already placed.
        c->SetIndex(FStartIndex + i);
    }
    for (int i = 0; i < lbColunasDisp->count(); ++i)
        static_cast<kit::GridColumn *>(lbColunasDisp->item(i)->data(ColumnRole).value<void *>())->SetVisible(false);
    FTableView->EndUpdate();
}

// A column that was already hidden gets no mark, so RestaurarColunaAgrupada leaves it hidden.
// Calling this twice keeps the first call's mark, because the column is no longer visible the
// second time.
void OcultarColunaAgrupada(kit::GridColumn *aColumn, int aGroupIndex)
{
    if (aColumn->Visible()) {
        aColumn->SetTag(1);
        aColumn->SetVisible(false);
    }
    aColumn->SetGroupIndex(aGroupIndex);
    aColumn->SetCaption(QString());
}

// Only visibility and the mark are undone. The group index and the emptied caption stay as they
// are, so a caller that needs other values must set them.
void RestaurarColunaAgrupada(kit::GridColumn *aColumn)
{
    if (aColumn->Tag() == 1) {
        aColumn->SetVisible(true);
        aColumn->SetTag(0);
    }
}
