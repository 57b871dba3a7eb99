/*
 * Shows one budget at a time as a grid of chart items by month, and turns clicks and commands into
 * calls on OrcamentoData, whose mdtOrcamento is the grid's data set. Open fills the look-up and
 * hands the default budget to CarregarOrcamento, where the handlers also end when another budget
 * is to be shown. A month command reads the focused cell, passes its value to RepetirValor and
 * puts the focus back. FCurrPlanOrcId holds the shown budget, -1 for none, and FAtualizandoOrc
 * stops one load from starting another. OrcamentoData must exist before the frame is built, since
 * the constructor binds the model to its data set.
 */
#include "reports/ui/TOrcamentoFrm.h"

#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "kit/BandedTableView.h"
#include "kit/CampoValidado.h"
#include "kit/ImageList.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "reports/TOrcamentoData.h"
#include "reports/ui/TBotoesPeriodo.h"
#include "reports/ui/TOrcamentoDataViews.h"
#include "reports/ui/TPlanOrcInativoForm.h"
#include "reports/ui/TRelatorioDataViews.h"
#include "reports/ui/TValorPercForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const QString DicaEditar = QStringLiteral("Clique duplo, ou Enter, no mês para editar o valor");
using CoresRelatorio::Azul;
using CoresRelatorio::Vermelho;
const QColor FundoCinza(250, 250, 250);
// In pixels; AjustarColunas widens a narrower column to this.
constexpr int LarguraMinima = 78;

TDataSet &grade() { return OrcamentoData->mdtOrcamento; }

// A row out of range gives an invalid QVariant, whose toInt() is 0. A bare test of TemFilhos for 0
// would therefore take a missing row for a leaf, which is why folha checks the range itself.
QVariant valorEm(int aLinha, const char *aCampo)
{
    TDataSet &m = grade();
    if (aLinha < 0 || aLinha >= m.loadedRecordCount())
        return QVariant();
    return m.valueAt(aLinha, m.fieldByName(QString::fromLatin1(aCampo)).index());
}

// The month (1..12) a field shows; 0 for the name and total columns.
int mesDoCampo(const QString &aNome)
{
    if (!aNome.startsWith(QStringLiteral("Valor_"), Qt::CaseInsensitive))
        return 0;
    // The prefix has six characters, so "Valor_12" leaves "12" and gives 12. A rest that is no
    // number gives 0, the same answer as for a column without a month.
    return aNome.mid(6).toInt();
}

// Only the leaves' months take input; the name and total columns never take the focus.
class ModeloOrcamento : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;

    int mes(int aColuna) const
    {
        // A grid column is turned into a field index first, as the two numberings need not agree;
        // a column without a field counts as no month.
        const int f = fieldIndex(aColuna);
        return f >= 0 ? mesDoCampo(dataSet()->field(f).fieldName()) : 0;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags fl = TDataSetModel::flags(index);
        if (mes(index.column()) == 0)
            return fl & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        // A parent's month can still be focused and selected, but opens no editor. The commands
        // keep to the same rule through folha.
        if (valorEm(index.row(), "TemFilhos").toInt() == 1)
            fl &= ~Qt::ItemIsEditable;
        return fl;
    }
};

// The month cells' money editor: the kit's amount rule as typed; what is typed is posted
// when the editor closes.
class EditorValor : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("edtValorMes"));
        // Owned by the line edit, so the validator goes away with its editor.
        e->setValidator(new kit::TValidadorValor(e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        const QVariant v = index.data(Qt::EditRole);
        // A null month opens as an empty field and not as a zero; other values show two decimals.
        // Selecting the text lets the first key typed replace the old amount.
        e->setText(v.isNull() ? QString() : BrFormat::formatNumber(v.toDouble(), 2));
        e->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString texto = static_cast<QLineEdit *>(editor)->text().trimmed();
        // An emptied field counts as 0, so clearing a month stores a zero. Text that parseNumber
        // cannot read yields no value; setData is then not called and the cell keeps its amount.
        const std::optional<double> v = texto.isEmpty() ? std::optional<double>(0.0) : BrFormat::parseNumber(texto);
        if (v)
            model->setData(index, *v, Qt::EditRole);
    }
};

// A leaf's name: the text and, before the cell's right end, the edit icon with its hint.
class NomeOrcamento : public QStyledItemDelegate
{
public:
    explicit NomeOrcamento(const TOrcamentoFrm *aFrame, QObject *parent) : QStyledItemDelegate(parent), FFrame(aFrame) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QStyledItemDelegate::paint(painter, opt, index);
        if (valorEm(index.row(), "TemFilhos").toInt() != 0 || !ImagensDm)
            return;
        const QPixmap icone = ImagensDm->imgStatus_16->Picture(10);
        // In a cell 200 pixels wide, starting at 0, right() is 199 and the icon covers x 179 to
        // 194. DicaCelula answers from x 178 on, so the hint zone takes in the whole icon; a
        // change to one of the two needs the other.
        const QRect r(option.rect.right() - 20, option.rect.center().y() - 8, 16, 16);
        painter->drawPixmap(r, icone);
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // The event's position is relative to the viewport; taking off the cell's corner gives the
        // point inside the cell that DicaCelula expects. An empty hint leaves the event to the
        // base class, which shows the model's own tool tip if there is one.
        const QString dica = FFrame->DicaCelula(index, event->pos() - option.rect.topLeft());
        if (dica.isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), dica, view);
        return true;
    }

private:
    // Not owned: the delegate is a child of the grid, and the grid a child of this frame.
    const TOrcamentoFrm *FFrame;
};

QAction *comando(QObject *aPai, const char *aNome, const QString &aTexto)
{
    auto *a = new QAction(aTexto, aPai);
    a->setObjectName(QString::fromLatin1(aNome));
    return a;
}

TznButton *botao(QWidget *aPai, const char *aNome, const QString &aTexto, const QString &aDica)
{
    auto *b = new TznButton(aTexto, aPai);
    b->setObjectName(QString::fromLatin1(aNome));
    b->setToolTip(aDica);
    return b;
}

} // namespace

// Lays out the bars and the grid from top to bottom, then connects the signals. No budget is
// loaded here; the frame stays without one until Open.
TOrcamentoFrm::TOrcamentoFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("OrcamentoFrm"));
    SetTitle(QStringLiteral("Orçamentos"));
    SetIsPortrait(false);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);

    // The budget toolbar.
    tbOrcamento = new QToolBar(this);
    tbOrcamento->setObjectName(QStringLiteral("tbOrcamento"));
    btNovo = botao(tbOrcamento, "btNovo", QStringLiteral("Orçamento"), QStringLiteral("Criar Orçamento"));
    btEditar = botao(tbOrcamento, "btEditar", QStringLiteral("Editar"), QStringLiteral("Editar os detalhes do Orçamento"));
    btApagar = botao(tbOrcamento, "btApagar", QStringLiteral("Apagar"), QStringLiteral("Apagar o Orçamento atual"));
    btInativos = botao(tbOrcamento, "btInativos", QStringLiteral("Orçamentos Inativos"), QString());
    btImprimir = botao(tbOrcamento, "btImprimir", QStringLiteral("Imprimir"), QString());
    for (TznButton *b : {btNovo, btEditar, btApagar, btInativos, btImprimir})
        tbOrcamento->addWidget(b);
    raiz->addWidget(tbOrcamento);

    // The budget bar, or in its place the empty state.
    pnBarra = new QFrame(this);
    pnBarra->setObjectName(QStringLiteral("pnBarra"));
    auto *barra = new QHBoxLayout(pnBarra);
    barra->setContentsMargins(0, 0, 0, 0);
    auto *lbOrc = new QLabel(QStringLiteral("Orçamento:"), pnBarra);
    lkpPlanOrc = new QComboBox(pnBarra);
    lkpPlanOrc->setObjectName(QStringLiteral("lkpPlanOrc"));
    lkpPlanOrc->setMinimumWidth(220);
    lbOrc->setBuddy(lkpPlanOrc);
    lbPeriodoStr = new QLabel(pnBarra);
    lbPeriodoStr->setObjectName(QStringLiteral("lbPeriodoStr"));
    lbOrcAtual = new QLabel(QStringLiteral("Orçamento Atual"), pnBarra);
    lbOrcAtual->setObjectName(QStringLiteral("lbOrcAtual"));
    btDefinirAtual = botao(pnBarra, "btDefinirAtual", QStringLiteral("Definir como atual"), QString());
    // The list's type is written out because labels, combo box and button are different pointer
    // types, from which a plain brace list could not be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{lbOrc, lkpPlanOrc, lbPeriodoStr, lbOrcAtual, btDefinirAtual})
        barra->addWidget(w);
    barra->addStretch(1);
    raiz->addWidget(pnBarra);
    pnSemOrcamento = new QFrame(this);
    pnSemOrcamento->setObjectName(QStringLiteral("pnSemOrcamento"));
    lbSemOrcamento = new QLabel(QStringLiteral("Clique em Criar Orçamento para iniciar um planejamento financeiro."),
                                pnSemOrcamento);
    lbSemOrcamento->setObjectName(QStringLiteral("lbSemOrcamento"));
    (new QHBoxLayout(pnSemOrcamento))->addWidget(lbSemOrcamento);
    // This panel and pnBarra stand in for each other: CarregarOrcamento shows one and hides the
    // other.
    pnSemOrcamento->setVisible(false);
    raiz->addWidget(pnSemOrcamento);

    // The detail toolbar and its pop-up menu.
    tbDetalhe = new QToolBar(this);
    tbDetalhe->setObjectName(QStringLiteral("tbDetalhe"));
    acUsarTodos = comando(this, "acUsarTodos", QStringLiteral("Usar o valor para todos os meses"));
    acRepetirInicio = comando(this, "acRepetirInicio", QStringLiteral("Repetir valor até início"));
    acRepetirFinal = comando(this, "acRepetirFinal", QStringLiteral("Repetir Valor até final"));
    acAum5 = comando(this, "acAum5", QStringLiteral("Aumentar 5% até o final"));
    acAum10 = comando(this, "acAum10", QStringLiteral("Aumentar 10% até o final"));
    acAumXX = comando(this, "acAumXX", QStringLiteral("Aumentar xx% até o final..."));
    acRed5 = comando(this, "acRed5", QStringLiteral("Reduzir 5% até final"));
    acRed10 = comando(this, "acRed10", QStringLiteral("Reduzir 10% até final"));
    acRedXX = comando(this, "acRedXX", QStringLiteral("Reduzir xx% até final..."));
    acAjustarColunas = comando(this, "acAjustarColunas", QStringLiteral("Ajustar Colunas"));
    acTotalVisivel = comando(this, "acTotalVisivel", QStringLiteral("Total sempre visível"));
    // Being checkable, it sends toggled with its new state, which decides below whether the Total
    // band is fixed.
    acTotalVisivel->setCheckable(true);
    pmOrcamento = new QMenu(this);
    pmOrcamento->setObjectName(QStringLiteral("pmOrcamento"));
    // The toolbar and the pop-up menu share the same QAction objects, so enabling or renaming a
    // command shows in both. The lambda copies the pointer, since the loop variable is gone by the
    // time the command is triggered.
    for (QAction *a : comandos()) {
        tbDetalhe->addAction(a);
        pmOrcamento->addAction(a);
        kit::Ligar(a, &QAction::triggered, this, [this, a] { ExecutarComando(a); });
    }
    tbDetalhe->addSeparator();
    tbDetalhe->addAction(acAjustarColunas);
    tbDetalhe->addAction(acTotalVisivel);
    raiz->addWidget(tbDetalhe);

    // The grid.
    grdOrcamento = new kit::BandedTableView(this);
    grdOrcamento->setObjectName(QStringLiteral("grdOrcamento"));
    tbvOrcamento = grdOrcamento;
    FModelo = new ModeloOrcamento(&OrcamentoData->mdtOrcamento, this);
    grdOrcamento->SetSourceModel(FModelo);
    grdOrcamento->AddBand(QStringLiteral("Categoria"), {QStringLiteral("PlanContaStr")}, kit::BandFixed::Left);
    QStringList meses;
    for (int k = 1; k <= 12; ++k)
        meses << QStringLiteral("Valor_%1").arg(k);
    grdOrcamento->AddBand(QStringLiteral("Meses"), meses);
    FBandaTotal = grdOrcamento->AddBand(QStringLiteral("Total"), {QStringLiteral("Total")});
    grdOrcamento->SetBandHeadersVisible(false);
    // LinhaFocada takes the view's row as the data set's record number and ExecutarComando moves
    // to it; sorting in the view would make the two differ.
    grdOrcamento->setSortingEnabled(false);
    grdOrcamento->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrcamento->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click or the platform's edit key opens the editor; Enter comes separately, through
    // the activated signal below.
    grdOrcamento->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    grdOrcamento->horizontalHeader()->setSectionsMovable(false);
    grdOrcamento->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdOrcamento->setContextMenuPolicy(Qt::CustomContextMenu);
    // Serves the columns that have no delegate of their own; the name column gets its own below.
    grdOrcamento->setItemDelegate(new EditorValor(grdOrcamento));
    auto *nome = new NomeOrcamento(this, grdOrcamento);
    const int colNome = FModelo->columnOf(QStringLiteral("PlanContaStr"));
    // The name band is fixed on the left and may be drawn by a view of its own, so the delegate is
    // set on both; otherwise the icon and hint could be missing where the name is really shown.
    for (QTableView *v : {static_cast<QTableView *>(grdOrcamento), grdOrcamento->FixedLeftView()})
        if (v)
            v->setItemDelegateForColumn(colNome, nome);
    grdOrcamento->SetRowHeightHandler([](int r) {
        const int isTotal = valorEm(r, "IsTotal").toInt();
        // The root total is tested by equality before the range test, so it keeps its 28 pixels
        // however the two constants are ordered.
        return isTotal == loTotalRaiz ? 28 : isTotal >= loResultadoFinal ? 32 : 26;
    });
    // Starts from red text for Tipo 1 and blue for the rest, then lets the kind of row override
    // it. The font is a copy of the frame's, so making it bold or larger affects this cell alone.
    grdOrcamento->SetContentStyleHandler([this](int r, int c) -> std::optional<kit::CellStyle> {
        TDataSet &m = grade();
        if (r < 0 || r >= m.loadedRecordCount())
            return std::nullopt;
        const int f = FModelo->fieldIndex(c);
        // Upper-cased so that the comparisons below do not depend on how the field name is
        // written.
        const QString campo = f >= 0 ? m.field(f).fieldName().toUpper() : QString();
        const int isTotal = valorEm(r, "IsTotal").toInt();
        const bool despesa = valorEm(r, "Tipo").toInt() == 1;
        kit::CellStyle s;
        QFont fonte = font();
        s.textColor = despesa ? Vermelho : Azul;
        if (isTotal == loTotalRaiz) {
            s.color = despesa ? CoresRelatorio::FundoTotalDespesa : CoresRelatorio::FundoTotalReceita;
            fonte.setBold(true);
        } else if (isTotal >= loResultadoFinal) {
            s.color = FundoCinza;
            fonte.setBold(true);
            fonte.setPointSizeF(fonte.pointSizeF() * 1.15);
            // Result rows are neither income nor expense, so they drop the blue and red of Tipo:
            // black, and red only for an amount below zero. With -150 the cell is red, with 0 it
            // stays black. The name cell is left out because it holds text.
            s.textColor = QColor(0, 0, 0);
            if (campo != QStringLiteral("PLANCONTASTR") && m.valueAt(r, f).toDouble() < 0)
                s.textColor = Vermelho;
        } else {
            if (valorEm(r, "TemFilhos").toInt() == 1)
                fonte.setBold(true);
            // Only ordinary rows set the Total column apart; in total and result rows the row's
            // own colour runs across it.
            if (campo == QStringLiteral("TOTAL"))
                s.color = FundoCinza;
        }
        s.font = fonte;
        return s;
    });
    raiz->addWidget(grdOrcamento, 1);

    kit::Ligar(btNovo, &TznButton::clicked, this, &TOrcamentoFrm::btNovoClick);
    kit::Ligar(btEditar, &TznButton::clicked, this, &TOrcamentoFrm::btEditarClick);
    kit::Ligar(btApagar, &TznButton::clicked, this, &TOrcamentoFrm::btApagarClick);
    kit::Ligar(btInativos, &TznButton::clicked, this, &TOrcamentoFrm::btInativosClick);
    kit::Ligar(btImprimir, &TznButton::clicked, this, &TOrcamentoFrm::btImprimirClick);
    kit::Ligar(btDefinirAtual, &TznButton::clicked, this, &TOrcamentoFrm::btDefinirAtualClick);
    kit::Ligar(lkpPlanOrc, &QComboBox::currentIndexChanged, this, [this] { lkpPlanOrcPropertiesChange(); });
    kit::Ligar(acAjustarColunas, &QAction::triggered, this, [this] { AjustarColunas(); });
    kit::Ligar(acTotalVisivel, &QAction::toggled, this, [this](bool aFixo) {
        // Fixed on the right, the band stays in sight while the months scroll; otherwise it
        // scrolls along after them.
        grdOrcamento->SetFixed(FBandaTotal, aFixo ? kit::BandFixed::Right : kit::BandFixed::None);
    });
    // Connected after SetSourceModel, because a Qt view gets a new selection model along with a
    // new model, and a connection to the former one would no longer follow the focus.
    kit::Ligar(grdOrcamento->selectionModel(), &QItemSelectionModel::currentChanged, this,
               [this] { atualizarComandos(); });
    // Enter on a leaf's month opens its editor.
    kit::Ligar(grdOrcamento, &QAbstractItemView::activated, this, [this](const QModelIndex &i) {
        // Parents' months are enabled but not editable, so the flag is tested before the editor is
        // asked for.
        if (i.isValid() && (i.flags() & Qt::ItemIsEditable))
            grdOrcamento->edit(i);
    });
    // Recalculating the grid resets its model: the focused cell is kept.
    kit::Ligar(FModelo, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Kept as plain numbers, since a reset invalidates the model indexes held from before it.
        FLinhaSalva = LinhaFocada();
        FMesSalvo = MesFocado();
    });
    kit::Ligar(FModelo, &QAbstractItemModel::modelReset, this, [this] {
        // The rows may be fewer after the reset: a saved row 9 is dropped when only 9 rows, 0 to
        // 8, are left. The saved pair is then cleared, so that it cannot be used for a later
        // reset.
        if (FMesSalvo > 0 && FLinhaSalva >= 0 && FLinhaSalva < FModelo->rowCount())
            FocarCelula(FLinhaSalva, FMesSalvo);
        FMesSalvo = 0;
        FLinhaSalva = -1;
    });
    kit::Ligar(grdOrcamento, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = grdOrcamento->indexAt(p);
        // Empty space, parents and total rows with children get no menu, as its commands apply to
        // leaves.
        if (!i.isValid() || !folha(i.row()))
            return;
        // Name and total cells are disabled and cannot take the focus, so only a month cell is
        // made current before the menu opens.
        if (i.flags() & Qt::ItemIsEnabled)
            grdOrcamento->setCurrentIndex(i);
        // A scroll area reports this point in its viewport's coordinates, so it is the viewport
        // that maps it to the screen.
        pmOrcamento->popup(grdOrcamento->viewport()->mapToGlobal(p));
    });
    // A failed save shows its error; the grid is back on what the data file holds.
    kit::Ligar(FModelo, &TDataSetModel::editFailed, this, [](const QString &aErro) {
        if (!aErro.isEmpty())
            MostrarErro(aErro);
    });
    // Nothing is focused yet, so this turns the month commands off from the start.
    atualizarComandos();
}

TOrcamentoFrm::~TOrcamentoFrm()
{
    // The grid lets go of the model before it is deleted. Deleting it here also takes it off the
    // frame's children, so the QObject clean-up that follows does not meet it again.
    grdOrcamento->SetSourceModel(nullptr);
    delete FModelo;
}

QWidget *TOrcamentoFrm::GetDxConponent() { return grdOrcamento; }

// The commands that need a focused leaf month, which atualizarComandos switches together. Fitting
// the columns and fixing the total are left out because they work without a focus.
QList<QAction *> TOrcamentoFrm::comandos() const
{
    return {acUsarTodos, acRepetirInicio, acRepetirFinal, acAum5, acAum10, acAumXX, acRed5, acRed10, acRedXX};
}

void TOrcamentoFrm::Open()
{
    TModelFrame::Open();
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    // Closing first makes the open read the list anew. It must be open before the look-up is
    // filled from it and before CarregarOrcamento locates the budget in it.
    lista.close();
    lista.open();
    TOrcamentoDataViews::PreencherOrcamentos(lkpPlanOrc);
    // A default id of 0 makes CarregarOrcamento return at once, and this -1 is then what stands.
    FCurrPlanOrcId = -1;
    CarregarOrcamento(ConfigData ? ConfigData->PlanOrcPadraoId() : -1);
}

void TOrcamentoFrm::CloseFrame()
{
    OrcamentoData->qrViewPlanOrc.close();
    TModelFrame::CloseFrame();
}

bool TOrcamentoFrm::folha(int aLinha) const
{
    return aLinha >= 0 && aLinha < grade().loadedRecordCount() && valorEm(aLinha, "TemFilhos").toInt() == 0;
}

int TOrcamentoFrm::LinhaFocada() const
{
    const QModelIndex i = grdOrcamento->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TOrcamentoFrm::MesFocado() const
{
    const QModelIndex i = grdOrcamento->currentIndex();
    // The cast holds because the constructor makes FModelo as a ModeloOrcamento and nothing
    // replaces it.
    return i.isValid() ? static_cast<ModeloOrcamento *>(FModelo)->mes(i.column()) : 0;
}

// aMes must be 1 to 12, as the field's name is built from it: 3 looks for Valor_3.
void TOrcamentoFrm::FocarCelula(int aLinha, int aMes)
{
    const int c = FModelo->columnOf(QStringLiteral("Valor_%1").arg(aMes));
    grdOrcamento->setCurrentIndex(grdOrcamento->model()->index(aLinha, c));
}

QString TOrcamentoFrm::DicaCelula(const QModelIndex &anIndex, const QPoint &aPontoNaCelula) const
{
    if (!anIndex.isValid() || !folha(anIndex.row()))
        return QString();
    if (FModelo->fieldIndex(anIndex.column()) != grade().fieldByName(QStringLiteral("PlanContaStr")).index())
        return QString();
    // The width must come from the view that shows the name column, which is the fixed one when it
    // is there and visible.
    const QTableView *v = grdOrcamento->FixedLeftView() && grdOrcamento->FixedLeftView()->isVisible()
        ? grdOrcamento->FixedLeftView()
        : grdOrcamento;
    const int largura = v->columnWidth(anIndex.column());
    // In a column 150 pixels wide the hint starts at x 128; further left the text alone is under
    // the mouse.
    return aPontoNaCelula.x() >= largura - 22 ? DicaEditar : QString();
}

void TOrcamentoFrm::CarregarOrcamento(int anId)
{
    if (anId == 0 || FAtualizandoOrc)
        return;
    // Putting the look-up on another budget can call its change handler, which gives up while this
    // is set. The guard below clears it on every way out, an exception included.
    FAtualizandoOrc = true;
    const auto fim = qScopeGuard([this] { FAtualizandoOrc = false; });
    FCurrPlanOrcId = anId;
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    // locate also leaves the list on the budget's row, so the period read next is that budget's. A
    // budget missing from the list clears the look-up and the period, yet is still passed to
    // AbrirOrcamento.
    if (anId > 0 && lista.active() && lista.locate(QStringLiteral("ID"), anId)) {
        TOrcamentoDataViews::SelecionarOrcamento(lkpPlanOrc, anId);
        lbPeriodoStr->setText(lista.fieldByName(QStringLiteral("PeriodoStr")).asString());
    } else {
        TOrcamentoDataViews::SelecionarOrcamento(lkpPlanOrc, -1);
        lbPeriodoStr->clear();
    }
    OrcamentoData->AbrirOrcamento(anId);
    // An id alone is not enough: the budget counts as shown only if qrPlanOrcSel came back with a
    // record.
    const bool tem = anId > 0 && OrcamentoData->qrPlanOrcSel.active() && !OrcamentoData->qrPlanOrcSel.isEmpty();
    pnSemOrcamento->setVisible(!tem);
    pnBarra->setVisible(tem);
    btEditar->setEnabled(tem);
    btApagar->setEnabled(tem);
    if (!tem) {
        // An id that opened nothing is not kept. With -1 the edit, delete and set-as-current
        // handlers return at once.
        FCurrPlanOrcId = -1;
        grade().close();
        grade().open();
    }
    // Needs the final FCurrPlanOrcId, so it comes after the fall-back to -1.
    marcadorAtual();
    grdOrcamento->ApplyRowHeights();
    AjustarColunas();
    // The captions quote the month fields' labels, so they are renewed after the data set was
    // opened.
    legendasComandos();
    // Each load starts with no cell focused. The commands are updated by hand as well, because no
    // currentChanged is sent when there was no current cell before.
    grdOrcamento->setCurrentIndex(QModelIndex());
    atualizarComandos();
}

void TOrcamentoFrm::marcadorAtual()
{
    // The test for a positive id matters: with no budget shown and no default, both are -1 and
    // would compare as equal.
    const bool atual = FCurrPlanOrcId > 0 && ConfigData && ConfigData->PlanOrcPadraoId() == FCurrPlanOrcId;
    lbOrcAtual->setVisible(atual);
    btDefinirAtual->setVisible(!atual);
}

void TOrcamentoFrm::AjustarColunas()
{
    grdOrcamento->BestFitColumns(0, 0);
    QHeaderView *h = grdOrcamento->horizontalHeader();
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        // A hidden column reports a width of 0 and would otherwise be given the minimum.
        if (h->isSectionHidden(c))
            continue;
        const int w = grdOrcamento->columnWidth(c);
        // A fitted width of 70 becomes 78, one of 100 becomes 106.
        grdOrcamento->setColumnWidth(c, w < LarguraMinima ? LarguraMinima : w + 6);
    }
}

// With a Valor_12 label of "Dez", acAum5 reads "Aumentar 5% até Dez". acUsarTodos keeps its
// caption, as it names no month.
void TOrcamentoFrm::legendasComandos()
{
    TDataSet &m = grade();
    const QString primeiro = m.fieldByName(QStringLiteral("Valor_1")).displayLabel();
    const QString ultimo = m.fieldByName(QStringLiteral("Valor_12")).displayLabel();
    acRepetirFinal->setText(QStringLiteral("Repetir o valor até ") + ultimo);
    acRepetirInicio->setText(QStringLiteral("Repetir o valor até ") + primeiro);
    acAum5->setText(QStringLiteral("Aumentar 5% até ") + ultimo);
    acAum10->setText(QStringLiteral("Aumentar 10% até ") + ultimo);
    acRed5->setText(QStringLiteral("Reduzir 5% até ") + ultimo);
    acRed10->setText(QStringLiteral("Reduzir 10% até ") + ultimo);
    acAumXX->setText(QStringLiteral("Aumentar xx% até ") + ultimo + QStringLiteral("..."));
    acRedXX->setText(QStringLiteral("Reduzir xx% até ") + ultimo + QStringLiteral("..."));
}

void TOrcamentoFrm::atualizarComandos()
{
    // All are switched off first, so the early return below leaves no command on for a parent or
    // an empty focus.
    for (QAction *a : comandos())
        a->setEnabled(false);
    const int k = MesFocado();
    if (k == 0 || !folha(LinhaFocada()))
        return;
    for (QAction *a : comandos())
        a->setEnabled(true);
    // The first month has none before it to fill, and the twelfth none after it.
    acRepetirInicio->setEnabled(k != 1);
    acRepetirFinal->setEnabled(k != 12);
}

void TOrcamentoFrm::ExecutarComando(QAction *aComando)
{
    const int linha = LinhaFocada(), k = MesFocado();
    if (k == 0 || !folha(linha) || !aComando || !aComando->isEnabled())
        return;
    TDataSet &m = grade();
    // The field reads below take the current record, so the data set must be on the focused row.
    m.moveTo(linha);
    const Money valor = m.fieldByName(QStringLiteral("Valor_%1").arg(k)).asMoney();
    // origem tells RepetirValor which months to fill: k for month k to the end, 100 + k back to
    // the first, -1 for all. From month 3 that is 3, 103 or -1. acRepetirFinal has no branch of
    // its own, because k with a zero percentage is just what it needs.
    int origem = k;
    Money perc;
    if (aComando == acUsarTodos) {
        origem = -1;
    } else if (aComando == acRepetirInicio) {
        origem = 100 + k;
    } else if (aComando == acAum5 || aComando == acAum10 || aComando == acRed5 || aComando == acRed10) {
        // A reduction is the same call with a negative percentage.
        const int p = aComando == acAum5 ? 5 : aComando == acAum10 ? 10 : aComando == acRed5 ? -5 : -10;
        perc = Money::fromInt(p);
    } else if (aComando == acAumXX) {
        const QString titulo = QStringLiteral("Aumentar o valor ");
        // A cancelled dialog ends the command before anything is written.
        if (!TValorPercForm::LerValor(titulo + QStringLiteral(" em "), titulo, perc))
            return;
    } else if (aComando == acRedXX) {
        const QString titulo = QStringLiteral("Reduzir o valor");
        if (!TValorPercForm::LerValor(titulo + QStringLiteral(" em "), titulo, perc))
            return;
        // The user types a plain 7 to reduce by 7%, and it is passed on as -7.
        perc = -perc;
    }
    // RepetirValor is given no row, so the data set is put on the focused one again right before
    // it; a dialog may have been open in between.
    m.moveTo(linha);
    OrcamentoData->RepetirValor(valor, origem, perc);
    FocarCelula(linha, k);
}

// Refills the look-up from the list as it stands, without reading the list again. Filling keeps
// the row number, which may now belong to another budget, so the shown one is selected by id.
void TOrcamentoFrm::recarregarLista()
{
    TOrcamentoDataViews::PreencherOrcamentos(lkpPlanOrc);
    if (FCurrPlanOrcId > 0)
        TOrcamentoDataViews::SelecionarOrcamento(lkpPlanOrc, FCurrPlanOrcId);
}

void TOrcamentoFrm::lkpPlanOrcPropertiesChange()
{
    // An index below 0 means no budget is selected, so there is no id to load.
    if (FAtualizandoOrc || lkpPlanOrc->currentIndex() < 0)
        return;
    CarregarOrcamento(lkpPlanOrc->currentData().toInt());
}

void TOrcamentoFrm::btNovoClick()
{
    int id = -1;
    if (!OrcamentoData->NovoOrcamento(id))
        return;
    // The first budget becomes the default by itself. This comes before the load, so that
    // marcadorAtual already finds it as the current one.
    if (OrcamentoData->qrViewPlanOrc.recordCount() == 1 && ConfigData)
        ConfigData->ChangePlanOrcPadrao(id);
    recarregarLista();
    CarregarOrcamento(id);
}

void TOrcamentoFrm::btEditarClick()
{
    if (FCurrPlanOrcId <= 0)
        return;
    const int id = FCurrPlanOrcId;
    bool inativado = false;
    if (!OrcamentoData->EditarOrcamento(id, inativado, true))
        return;
    recarregarLista();
    // A budget that stays active is loaded again, since its name, period or items may have
    // changed. A deactivated one has to give way to another.
    if (!inativado) {
        CarregarOrcamento(id);
        return;
    }
    const bool eraAtual = ConfigData && ConfigData->PlanOrcPadraoId() == id;
    CarregarPrimeiroOrcamento(eraAtual);
}

// After the shown budget left the list: the first one left is shown (and becomes the default
// when the one that left was), or none.
void TOrcamentoFrm::CarregarPrimeiroOrcamento(bool aEraPadrao)
{
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    if (!lista.isEmpty()) {
        lista.first();
        const int primeiro = lista.fieldByName(QStringLiteral("ID")).asInteger();
        // ConfigData is not tested here because both callers pass true only after finding it set.
        // The default changes before the load, so the marker comes out right.
        if (aEraPadrao)
            ConfigData->ChangePlanOrcPadrao(primeiro);
        CarregarOrcamento(primeiro);
    } else {
        // With no budget left the default is cleared too, whether or not the one that left was it.
        if (ConfigData)
            ConfigData->ChangePlanOrcPadrao(-1);
        CarregarOrcamento(-1);
    }
}

void TOrcamentoFrm::btApagarClick()
{
    if (FCurrPlanOrcId <= 0)
        return;
    if (ConfirmarPadraoNao(QStringLiteral("Tem certeza que quer apagar o Orçamento atual?")) != kit::mrYes)
        return;
    const int id = FCurrPlanOrcId;
    if (!OrcamentoData->ApagarOrcamento(id, true))
        return;
    const bool eraAtual = ConfigData && ConfigData->PlanOrcPadraoId() == id;
    // Cleared before the refill, so that recarregarLista does not look for the deleted budget.
    FCurrPlanOrcId = -1;
    recarregarLista();
    CarregarPrimeiroOrcamento(eraAtual);
}

void TOrcamentoFrm::btInativosClick()
{
    TPlanOrcInativoForm::ShowInativos();
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    // The shown budget stays as it is: only the list is read again, put back on its row and copied
    // to the look-up, without reloading the grid.
    if (FCurrPlanOrcId > 0) {
        lista.close();
        lista.open();
        lista.locate(QStringLiteral("ID"), FCurrPlanOrcId);
        recarregarLista();
        return;
    }
    lista.close();
    lista.open();
    recarregarLista();
    // With no budget shown, one that was made active again can fill the gap: the first in the list
    // becomes the default and is loaded.
    if (!lista.isEmpty()) {
        lista.first();
        const int primeiro = lista.fieldByName(QStringLiteral("ID")).asInteger();
        if (ConfigData)
            ConfigData->ChangePlanOrcPadrao(primeiro);
        CarregarOrcamento(primeiro);
    }
}

void TOrcamentoFrm::btImprimirClick()
{
    // The preview takes its heading from Title(), so the budget's name is put there first.
    SetTitle(QStringLiteral("Orçamento: ") + lkpPlanOrc->currentText());
    TRelatorioDataViews::Preview(grdOrcamento, Title(), QString(), false, 100);
}

void TOrcamentoFrm::btDefinirAtualClick()
{
    if (FCurrPlanOrcId <= 0)
        return;
    const QString pergunta = QStringLiteral("Definir o orçamento \"") + lkpPlanOrc->currentText()
        + QStringLiteral("\" como atual?");
    if (ConfirmarPadraoNao(pergunta) == kit::mrNo)
        return;
    if (ConfigData)
        ConfigData->ChangePlanOrcPadrao(FCurrPlanOrcId);
    // Only the label and the button depend on the default, so the grid is not loaded again.
    marcadorAtual();
}
