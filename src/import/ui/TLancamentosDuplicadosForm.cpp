/*
 * Lists entries found to be duplicates and lets the user tick which ones to import anyway. The
 * table model works directly on the data set given to the form: a tick is written at once to its
 * Importar field, and nothing is held back until the dialog closes. The caller therefore gets the
 * answer in two parts, the bool from TLancamentosDuplicadosForm::Importar and the Importar value
 * of each record. Cancelling does not undo ticks, so the bool must be looked at first.
 */
#include "import/ui/TLancamentosDuplicadosForm.h"

#include "accounts/ui/ContasFrameVisual.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/DataSet.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are the column numbers in the view, and cColunas, being last, is their count. A new
// column goes before it.
enum Coluna { cImportar, cTipo, cData, cNumero, cHistorico, cValor, cColunas };

} // namespace

// Field positions are looked up once here because the view calls data() for each visible cell and
// role; a lookup by name each time would be wasteful. The data set must have all six fields.
DuplicadosModel::DuplicadosModel(TDataSet &aDuplicados, QObject *parent)
    : QAbstractTableModel(parent), FDados(aDuplicados),
      FData(aDuplicados.fieldByName(QStringLiteral("Data")).index()),
      FTipo(aDuplicados.fieldByName(QStringLiteral("Tipo")).index()),
      FHistorico(aDuplicados.fieldByName(QStringLiteral("Histórico")).index()),
      FNumero(aDuplicados.fieldByName(QStringLiteral("NumeroDoc")).index()),
      FValor(aDuplicados.fieldByName(QStringLiteral("Valor")).index()),
      FImportar(aDuplicados.fieldByName(QStringLiteral("Importar")).index())
{
}

int DuplicadosModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gives 0; so does a data set that is not open.
    return parent.isValid() || !FDados.active() ? 0 : FDados.recordCount();
}

int DuplicadosModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : cColunas; }

QVariant DuplicadosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = index.row();
    switch (index.column()) {
    case cImportar:
        // This column answers only the check role, so the cell shows a box without text. Exactly 1
        // in the field means ticked; null reads as 0 and shows unticked.
        if (role == Qt::CheckStateRole)
            return FDados.valueAt(r, FImportar).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    case cTipo:
        if (role == Qt::DecorationRole)
            return contas::IconeTipo(FDados.valueAt(r, FTipo).toInt());
        // The type is drawn as an icon, so the tooltip carries its name: 1 is Despesa, any other
        // value Receita.
        if (role == Qt::ToolTipRole)
            return FDados.valueAt(r, FTipo).toInt() == 1 ? QStringLiteral("Despesa") : QStringLiteral("Receita");
        return {};
    case cValor:
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Only the alignment is special here; the text of the amount is made further down with the
        // other columns.
        [[fallthrough]];
    default:
        break;
    }
    if (role != Qt::DisplayRole)
        return {};
    // The check and type columns have already returned, so cValor is the one case left for the
    // last branch. Date and amount are formatted separately below, which leaves campo in use for
    // the number and the description.
    const int campo = index.column() == cData ? FData
                      : index.column() == cNumero ? FNumero
                      : index.column() == cHistorico ? FHistorico
                                                     : FValor;
    if (index.column() == cValor) {
        const QVariant v = FDados.valueAt(r, FValor);
        // A missing amount stays blank, so it cannot be mistaken for a zero.
        return v.isNull() ? QString() : Money::fromDouble(v.toDouble()).toString();
    }
    // A null date becomes an invalid QDate, which formats to an empty text.
    if (index.column() == cData)
        return FDados.valueAt(r, FData).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return FDados.valueAt(r, campo).toString();
}

bool DuplicadosModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != cImportar || role != Qt::CheckStateRole)
        return false;
    // Qt::Checked is 2, so a partial state of 1 is stored as unticked.
    Gravar(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags DuplicadosModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view would ignore clicks on the box, and setData would not be reached
    // from the screen.
    if (index.column() == cImportar)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant DuplicadosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case cData: return QStringLiteral("Data");
    case cNumero: return QStringLiteral("Número");
    case cHistorico: return QStringLiteral("Histórico");
    case cValor: return QStringLiteral("Valor");
    default: return QString();
    }
}

// Writes one record through the edit and post cycle and leaves the data set's cursor on that row.
// It emits no signal: setData and MarcarTodos each announce the change themselves, which lets the
// latter do so once for all rows.
void DuplicadosModel::Gravar(int aLinha, bool aMarcar)
{
    FDados.moveTo(aLinha);
    FDados.edit();
    FDados.fieldByName(QStringLiteral("Importar")).setAsInteger(aMarcar ? 1 : 0);
    FDados.post();
}

void DuplicadosModel::MarcarTodos(bool aMarcar)
{
    CursorOcupado ampulheta;
    const int n = rowCount();
    for (int r = 0; r < n; ++r)
        Gravar(r, aMarcar);
    // One signal covers the whole column: with 200 rows it spans rows 0 to 199. An empty table is
    // skipped because row -1 has no valid index.
    if (n > 0)
        emit dataChanged(index(0, cImportar), index(n - 1, cImportar), {Qt::CheckStateRole});
}

TLancamentosDuplicadosForm::TLancamentosDuplicadosForm(TDataSet &aDuplicados, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LancamentosDuplicadosForm"));
    setWindowTitle(QStringLiteral("Lançamentos Duplicados"));
    lbTitulo = new QLabel(QStringLiteral("Os seguintes registros foram encontrados no Talvoro"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont negrito = lbTitulo->font();
    negrito.setBold(true);
    lbTitulo->setFont(negrito);

    // The model is a child of the form and goes with it, while the data set belongs to the caller
    // and must outlive the dialog.
    Modelo = new DuplicadosModel(aDuplicados, this);
    grdDuplicados = new QTableView(this);
    grdDuplicados->setObjectName(QStringLiteral("grdDuplicados"));
    grdDuplicados->setModel(Modelo);
    grdDuplicados->verticalHeader()->hide();
    grdDuplicados->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Turns off text editors only; the check boxes still respond, since the delegate handles their
    // clicks before edit triggers are considered.
    grdDuplicados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDuplicados->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Section 4 is cHistorico, which takes the spare width. This must follow the call above, which
    // sets the mode of every section and would override it.
    grdDuplicados->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

    auto pequeno = [this](const QString &nome, const QString &dica, const QString &sinal) {
        auto *b = new QToolButton(this);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setText(sinal);
        b->setAutoRaise(true);
        return b;
    };
    btMarcarTodos = pequeno(QStringLiteral("btMarcarTodos"), QStringLiteral("Marcar Todos"), QStringLiteral("✔"));
    btDesmarcarTodos =
        pequeno(QStringLiteral("btDesmarcarTodos"), QStringLiteral("Desmarcar Todos"), QStringLiteral("✘"));
    kit::Ligar(btMarcarTodos, &QToolButton::clicked, this, [this] { Modelo->MarcarTodos(true); });
    kit::Ligar(btDesmarcarTodos, &QToolButton::clicked, this, [this] { Modelo->MarcarTodos(false); });

    btImportar = TznButton::DialogButton(this, QStringLiteral("btImportar"), QStringLiteral("Importar"), 1, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daCancel);

    auto *marcas = new QHBoxLayout;
    marcas->setSpacing(2);
    marcas->addWidget(btMarcarTodos);
    marcas->addWidget(btDesmarcarTodos);
    marcas->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btImportar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(grdDuplicados, 1);
    layout->addLayout(marcas);
    layout->addLayout(botoes);
    resize(640, 400);
}

// Blocks until the user decides. The 1 compared here is the number given to btImportar; leaving
// with Esc or the close box gives 0 and so returns false.
bool TLancamentosDuplicadosForm::Importar(TDataSet &aDuplicados)
{
    TLancamentosDuplicadosForm form(aDuplicados, kit::DesktopGateway::MainForm());
    return form.exec() == 1;
}
