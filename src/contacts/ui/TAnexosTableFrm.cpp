/*
 * Shows a record's attachments in a two-column grid bound to the dataset from AnexosQuery, with
 * buttons to add, view and delete. CarregarAnexos binds the grid once per dataset and from then on
 * the model carries the changes, so AtualizarFrame has work only while no model exists. Moving to
 * another row in the grid moves the dataset too. The actions ask linhaAtual for the row, which
 * prefers the grid's position to the dataset's, and idAtual turns that row into an ID.
 */
#include "contacts/ui/TAnexosTableFrm.h"

#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TAnexosData.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The Icon column as the small file-type picture.
class IconeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in two steps: the base class draws the cell with its selection state but no text,
    // then the picture goes on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The cell's value is a number that must not appear as text. The base class gets an empty
        // index for the same reason: from the real one it would read the text again.
        opt.text.clear();
        QStyledItemDelegate::paint(painter, opt, QModelIndex());
        if (!ImagensDm)
            return;
        const QPixmap p = ImagensDm->imgTipoArquivos_16->Picture(index.data(Qt::EditRole).toInt());
        // The picture is centred by stepping back half its size: a 16x16 picture in a cell centred
        // at (12, 10) is drawn from (4, 2). A null picture leaves the cell blank.
        if (!p.isNull())
            painter->drawPixmap(option.rect.center() - QPoint(p.width() / 2, p.height() / 2), p);
    }
};

} // namespace

TAnexosTableFrm::TAnexosTableFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar)
    : TCustomAnexosFrm(anOwner, aTableName, aRelID, aPodeEditar)
{
    setObjectName(QStringLiteral("TAnexosTableFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *botoes = new QHBoxLayout;
    btAdicionar = new TznButton(QStringLiteral("Adicionar"), this);
    btAdicionar->setObjectName(QStringLiteral("btAdicionar"));
    btVisualizar = new TznButton(QStringLiteral("Visualizar"), this);
    btVisualizar->setObjectName(QStringLiteral("btVisualizar"));
    btApagar = new TznButton(QStringLiteral("Apagar "), this);
    btApagar->setObjectName(QStringLiteral("btApagar"));
    botoes->addWidget(btAdicionar);
    botoes->addWidget(btVisualizar);
    botoes->addWidget(btApagar);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    grdAnexos = new QTableView(this);
    grdAnexos->setObjectName(QStringLiteral("grdAnexos"));
    grdAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAnexos->verticalHeader()->hide();
    grdAnexos->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdAnexos, 1);
    // Only adding and deleting depend on the edit permission; viewing stays enabled for read-only
    // records.
    btAdicionar->setEnabled(aPodeEditar);
    btApagar->setEnabled(aPodeEditar);

    kit::Ligar(btAdicionar, &TznButton::clicked, this, [this] { Adicionar(); });
    kit::Ligar(btVisualizar, &TznButton::clicked, this, [this] { Visualizar(); });
    kit::Ligar(btApagar, &TznButton::clicked, this, [this] { Apagar(); });
    kit::Ligar(grdAnexos, &QTableView::doubleClicked, this, [this] { Visualizar(); });
}

// Binds the grid to the dataset. The steps are ordered: field visibility and captions are set
// before the model is built on them, and the delegate, column order and selection signal come
// after setModel.
void TAnexosTableFrm::CarregarAnexos()
{
    TCustomAnexosFrm::CarregarAnexos();
    TDataSet *q = AnexosQuery();
    // A dataset that is already bound is left alone, which keeps the grid's row and column layout
    // and avoids connecting the row signal again.
    if (!q || (FModelo && FModelo->dataSet() == q))
        return;
    // Only the picture and the name are shown, the picture first.
    for (int i = 0; i < q->fieldCount(); ++i) {
        // Hiding a field affects only the grid; ID stays in the dataset, where idAtual reads it.
        TField &f = q->field(i);
        f.setVisible(f.fieldName() == QLatin1String("Icon") || f.fieldName() == QLatin1String("NOME"));
    }
    q->fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome"));
    q->fieldByName(QStringLiteral("Icon")).setDisplayLabel(QString());
    // Reached with a model only when the dataset object has changed; on the first load the pointer
    // is null and delete does nothing.
    delete FModelo;
    FModelo = new TDataSetModel(q, this);
    grdAnexos->setModel(FModelo);
    const int icone = FModelo->columnOf(QStringLiteral("Icon"));
    grdAnexos->setItemDelegateForColumn(icone, new IconeDelegate(grdAnexos));
    // Moving a section changes only where the column is seen, not its logical number. If Icon is
    // logical column 3 it shows first but is still column 3, so the width below goes to the right
    // column.
    grdAnexos->horizontalHeader()->moveSection(grdAnexos->horizontalHeader()->visualIndex(icone), 0);
    grdAnexos->setColumnWidth(icone, 24);
    // setModel gives the view a new selection model, so this connection has to be made after it.
    // The row comparison skips the move when the dataset already stands on that row.
    kit::Ligar(grdAnexos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [q](const QModelIndex &atual) {
                if (atual.isValid() && q->active() && q->currentRow() != atual.row())
                    q->moveTo(atual.row());
            });
}

void TAnexosTableFrm::AtualizarFrame()
{
    // The grid follows the dataset; only a first load binds it.
    if (!FModelo)
        CarregarAnexos();
}

// Gives the row to act on, or -1 when the dataset is missing, closed or empty.
int TAnexosTableFrm::linhaAtual() const
{
    TDataSet *q = AnexosQuery();
    if (!q || !q->active() || q->isEmpty())
        return -1;
    // The grid's row is what the user points at.
    const QModelIndex atual = grdAnexos->currentIndex();
    // A grid row outside the dataset falls back to the dataset's own position: with 3 records,
    // grid row 2 is used as it is, while row 3 or no current cell yields currentRow().
    return atual.isValid() && atual.row() < q->recordCount() ? atual.row() : q->currentRow();
}

// Gives 0 when there is no row, which Visualizar and Apagar take as nothing to do.
int TAnexosTableFrm::idAtual() const
{
    const int linha = linhaAtual();
    if (linha < 0)
        return 0;
    // No null check is needed here, as linhaAtual has already returned -1 for a missing dataset.
    TDataSet *q = AnexosQuery();
    return q->valueAt(linha, q->fieldByName(QStringLiteral("ID")).index()).toInt();
}

void TAnexosTableFrm::Adicionar()
{
    kit::Protegido([&] {
        // Once a model is bound, the refresh adds nothing, since the grid follows the dataset; it
        // matters when the first load has not happened yet.
        if (AdicionarArquivos({}))
            AtualizarFrame();
    });
}

void TAnexosTableFrm::Visualizar()
{
    if (const int id = idAtual())
        kit::Protegido([&] { VisualizarAnexo(id); });
}

void TAnexosTableFrm::Apagar()
{
    TDataSet *q = AnexosQuery();
    // A non-zero ID also proves that the dataset exists, is open and has a row, so q is used below
    // without further checks.
    if (!PodeEditar() || !idAtual())
        return;
    kit::Protegido([&] {
        if (ConfirmDialog(QStringLiteral("Tem certeza de que deseja remover o anexo selecionado?"), QString(),
                          QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
            == kit::mrNo)
            return;
        // The grid and the dataset can stand on different rows, and deleteRecord takes no row, so
        // the dataset is first moved to the row the grid points at.
        q->moveTo(linhaAtual());
        q->deleteRecord();
        AtualizarFrame();
        // The owner is told last, after the row is gone and the frame refreshed.
        if (OnDeleteAnexo)
            OnDeleteAnexo();
    });
}
