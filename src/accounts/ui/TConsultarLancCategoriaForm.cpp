/*
 * Shows the entries of one category or cost centre for a chosen period in a modal dialog and lets
 * the user edit or move them. ShowLancamentos builds the form, Preparar stores the origin, id and
 * name and sets the dates, and Aplicar has LancamentoController open the query for them. The rows
 * live in LancamentoData's qrLancPorCategoria, which the grid model, the row colouring and the
 * selection code all read directly. MudarPara and EditarFocado work on those rows and then open
 * the query again with the dates on screen. The destructor closes the query, so its contents last
 * only as long as the dialog.
 */
#include "accounts/ui/TConsultarLancCategoriaForm.h"

#include "accounts/TLancamentoController.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/ContasFrameVisual.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "kit/DesktopGateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <algorithm>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor CorDespesa(185, 0, 0);
const QColor CorNota(128, 128, 128);

// The type column as a picture with its word.
class LancCategoriaModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Translates the view column to a dataset field and steps in only for TIPO. The other fields,
    // and the remaining roles of TIPO itself, such as alignment or font, fall through to
    // TDataSetModel.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const TDataSet *ds = dataSet();
        const int f = fieldIndex(index.column());
        // The row is checked against the records loaded so far, since valueAt is called directly
        // here. A row beyond them is left to the base class.
        if (ds && f >= 0 && index.row() < ds->loadedRecordCount()
            && ds->field(f).fieldName() == QLatin1String("TIPO")) {
            const int tipo = ds->valueAt(index.row(), f).toInt();
            if (role == Qt::DecorationRole)
                return contas::IconeTipo(tipo);
            // Only 0 reads as "Receita"; any other number reads as "Despesa". The tooltip repeats
            // the word for a column too narrow to show it.
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                return tipo == 0 ? QStringLiteral("Receita") : QStringLiteral("Despesa");
        }
        return TDataSetModel::data(index, role);
    }
};

TznButton *botao(const QString &aTexto, const QString &aNome, QWidget *aPai)
{
    auto *b = new TznButton(aTexto, aPai);
    b->setObjectName(aNome);
    return b;
}

QDateEdit *editData(const QString &aNome, QWidget *aPai)
{
    auto *e = new QDateEdit(aPai);
    e->setObjectName(aNome);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

TConsultarLancCategoriaForm::TConsultarLancCategoriaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConsultarLancCategoriaForm"));
    resize(820, 520);

    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont grande = lbTitulo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    lbTitulo->setFont(grande);
    lbNomeCategoria = new QLabel(this);
    lbNomeCategoria->setObjectName(QStringLiteral("lbNomeCategoria"));
    QFont negrito = lbNomeCategoria->font();
    negrito.setBold(true);
    lbNomeCategoria->setFont(negrito);

    auto *lbDe = new QLabel(QStringLiteral("De:"), this);
    edtDe = editData(QStringLiteral("edtDe"), this);
    lbDe->setBuddy(edtDe);
    auto *lbAte = new QLabel(QStringLiteral("Até:"), this);
    edtAte = editData(QStringLiteral("edtAte"), this);
    lbAte->setBuddy(edtAte);
    btAplicar = botao(QStringLiteral("Aplicar"), QStringLiteral("btAplicar"), this);

    tbvLancamentos = new kit::GridView(this);
    tbvLancamentos->setObjectName(QStringLiteral("tbvLancamentos"));
    QTreeView *tree = tbvLancamentos->Tree();
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setRootIsDecorated(false);
    // The model accepts a missing data module by taking a null dataset, which is why data() tests
    // the pointer before using it.
    FModelo = new LancCategoriaModel(LancamentoData ? &LancamentoData->qrLancPorCategoria : nullptr, this);
    tbvLancamentos->BeginUpdate();
    // The order of this table is the order of the columns on screen. Each first entry is a field
    // name, by which a column is later looked up, so renaming a field in the query means changing
    // it here too.
    const struct
    {
        const char *campo;
        QString titulo;
        int largura;
    } colunas[] = {
        {"TIPO", QStringLiteral("Tipo"), 80},          {"CONTA_ORIGEM", QStringLiteral("Conta"), 120},
        {"NUMERO", QStringLiteral("Número"), 60},      {"DESCRICAO", QStringLiteral("Descrição"), 200},
        {"FavorecidoStr", QStringLiteral("Favorecido"), 140}, {"DATA", QStringLiteral("Data"), 80},
        {"ValorDisplay", QStringLiteral("Valor"), 90},
    };
    for (const auto &c : colunas) {
        kit::GridColumn *col = tbvLancamentos->AddColumn(QString::fromLatin1(c.campo), c.titulo);
        col->SetWidth(c.largura);
    }
    // The column is found by its field name, so this has to come after the loop that adds the
    // columns.
    tbvLancamentos->ColumnByFieldName(QStringLiteral("ValorDisplay"))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tbvLancamentos->SetPreviewField(QStringLiteral("OBSERVACOES"));
    tbvLancamentos->SetPreviewVisible(true);
    tbvLancamentos->SetPreviewColor(CorNota);
    tbvLancamentos->SetModel(FModelo);
    tbvLancamentos->EndUpdate();
    // Paints expense rows, those with TIPO 1, in red; nullopt leaves a row in its normal style.
    // The handler captures nothing and looks up LancamentoData at each call, so it still works
    // after the query is reopened and does nothing once the module is gone.
    tbvLancamentos->SetContentStyleHandler([](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        if (!LancamentoData)
            return std::nullopt;
        const TDataSet &ds = LancamentoData->qrLancPorCategoria;
        const int f = ds.fieldByName(QStringLiteral("TIPO")).index();
        if (row < 0 || row >= ds.loadedRecordCount() || ds.valueAt(row, f).toInt() != 1)
            return std::nullopt;
        kit::CellStyle st;
        st.textColor = CorDespesa;
        return st;
    });

    btMudarPara = botao(QStringLiteral("Mudar Para"), QStringLiteral("btMudarPara"), this);
    btFechar = botao(QStringLiteral("Fechar"), QStringLiteral("btFechar"), this);
    btFechar->SetModalResult(2);
    btFechar->SetDefaultAction(daCancel);

    auto *periodo = new QHBoxLayout;
    periodo->addWidget(lbDe);
    periodo->addWidget(edtDe);
    periodo->addWidget(lbAte);
    periodo->addWidget(edtAte);
    periodo->addWidget(btAplicar);
    periodo->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btMudarPara);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(lbNomeCategoria);
    layout->addLayout(periodo);
    layout->addWidget(tbvLancamentos, 1);
    layout->addLayout(botoes);

    kit::Ligar(btAplicar, &QAbstractButton::clicked, this, &TConsultarLancCategoriaForm::Aplicar);
    kit::Ligar(btMudarPara, &QAbstractButton::clicked, this, &TConsultarLancCategoriaForm::MudarPara);
    kit::Ligar(tbvLancamentos, &kit::GridView::RecordDoubleClicked, this, &TConsultarLancCategoriaForm::EditarFocado);
    // While a date has the focus, Enter applies the period.
    kit::Ligar(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        // The focus may sit on a child of the date control rather than on the control itself, so
        // descendants count as well. A null widget, as when the application loses the focus,
        // counts as not being in a date.
        const bool naData = agora && (agora == edtDe || edtDe->isAncestorOf(agora) || agora == edtAte
                                      || edtAte->isAncestorOf(agora));
        btAplicar->SetDefaultAction(naData ? daDefault : daNone);
    });
}

TConsultarLancCategoriaForm::~TConsultarLancCategoriaForm()
{
    // The form may outlive the data module at shutdown, hence the test.
    if (LancamentoData)
        LancamentoData->FecharLancDeCategoria();
}

// Has to run before the dialog is shown: it sets FOrigem, FCatId and FCatNome, which every later
// query and move relies on. Origin 1 gives the cost centre title and any other value the chart of
// accounts title.
void TConsultarLancCategoriaForm::Preparar(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)
{
    FOrigem = anOrigem;
    FCatId = aCategoriaId;
    FCatNome = aCategoriaNome;
    const QString titulo = anOrigem == 1 ? QStringLiteral("Centro de Custos") : QStringLiteral("Plano de Conta");
    lbTitulo->setText(titulo);
    setWindowTitle(titulo);
    lbNomeCategoria->setText(aCategoriaNome);
    // From the first day of the month two months back up to today.
    const QDate hoje = Relogio::Hoje();
    // addMonths shortens the day when the target month has fewer, and only the year and month are
    // kept afterwards. From 31 May it gives 31 March, so the period starts on 1 March; from 30
    // April it gives the end of February, so it starts on 1 February.
    const QDate inicio = hoje.addMonths(-2);
    edtDe->setDate(QDate(inicio.year(), inicio.month(), 1));
    edtAte->setDate(hoje);
    Aplicar();
}

// Opens the query again for the stored category and the dates now in the editors. Without the
// controller the list simply stays as it was.
void TConsultarLancCategoriaForm::Aplicar()
{
    if (LancamentoController)
        LancamentoController->AbrirLancDeCategoria(FOrigem, FCatId, edtDe->date(), edtAte->date());
}

// Turns the selected grid rows into record numbers and then into ids read from the dataset. The
// result is empty when nothing is selected or the data module is missing.
QList<int> TConsultarLancCategoriaForm::IdsSelecionados() const
{
    QList<int> out;
    if (!LancamentoData)
        return out;
    const TDataSet &ds = LancamentoData->qrLancPorCategoria;
    const int fId = ds.fieldByName(QStringLiteral("ID")).index();
    const QItemSelectionModel *sel = tbvLancamentos->Tree()->selectionModel();
    if (!sel)
        return out;
    QList<int> registros;
    // Asking for column 0 gives one index per selected row instead of one per cell. Group headings
    // stand for no entry of their own and are skipped, as are negative record numbers.
    for (const QModelIndex &i : sel->selectedRows(0)) {
        const int r = i.data(kit::GridGroupModel::RecordRole).toInt();
        if (r >= 0 && !i.data(kit::GridGroupModel::IsGroupRole).toBool())
            registros << r;
    }
    // The selection model lists rows in the order they were selected, so they are sorted by record
    // number. Rows picked as 5, 2, 9 come out as 2, 5, 9.
    std::sort(registros.begin(), registros.end());
    for (int r : registros)
        out << ds.valueAt(r, fId).toInt();
    return out;
}

// Moves the selected entries through the controller. Nothing is reported or reloaded when the
// selection is empty or the controller returns false.
void TConsultarLancCategoriaForm::MudarPara()
{
    const QList<int> ids = IdsSelecionados();
    if (ids.isEmpty() || !LancamentoController)
        return;
    if (!LancamentoController->MudarLancCategoria(FOrigem, FCatId, FCatNome, ids))
        return;
    // The message starts with the title set in Preparar, for example "Centro de Custos alterado
    // com sucesso!".
    InformationDialog(lbTitulo->text() + QStringLiteral(" alterado com sucesso!"), QString(), QStringLiteral("OK"),
                      QString());
    // The query is opened again so that the list reflects the move within the same period.
    Aplicar();
}

// Edits the entry under the focus. A focused index outside the loaded records, such as a negative
// one when no record has the focus, ends the call.
void TConsultarLancCategoriaForm::EditarFocado()
{
    if (!LancamentoData)
        return;
    const int r = tbvLancamentos->FocusedRecordIndex();
    const TDataSet &ds = LancamentoData->qrLancPorCategoria;
    if (r < 0 || r >= ds.loadedRecordCount())
        return;
    const int id = ds.valueAt(r, ds.fieldByName(QStringLiteral("ID")).index()).toInt();
    // The list is read again only when the editor reports a change, so a cancelled edit leaves the
    // grid and its position alone. The id is taken beforehand because reopening replaces the
    // records.
    if (LancamentoData->EditarLancamento(id, false)) {
        CursorOcupado ampulheta;
        LancamentoController->AbrirLancDeCategoria(FOrigem, FCatId, edtDe->date(), edtAte->date());
    }
}

// The form lives on the stack and exec() blocks until it is closed, so its destructor closes the
// query before this returns. Preparar comes first so that the dialog appears already filled.
void TConsultarLancCategoriaForm::ShowLancamentos(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)
{
    TConsultarLancCategoriaForm form(kit::DesktopGateway::MainForm());
    form.Preparar(anOrigem, aCategoriaId, aCategoriaNome);
    form.exec();
}
