/*
 * Runs a screen with the account list on the left and the focused account's entries on the right,
 * above a summary bar. The constructor builds widgets and actions; Open then resets the filters
 * and loads, and CloseFrame closes the queries and stores the layout. A new account focus goes
 * through contaFocadaMudou to mostrarConta, which picks the statement or the invoice view, and a
 * statement load ends in aposAbrirLista. Flags set by Guarda keep signals raised by a reload from
 * starting another. Operations such as NovaReceita save through the data module and then call
 * AtualizarMantendoPosicao.
 */
#include "accounts/ui/TContasFrame.h"

#include "accounts/ui/ContasFrameVisual.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoController.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TMoverContaForm.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "app/ui/TSelPeriodoForm.h"
#include "app/TSettings.h"
#include "data/Abort.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/AcoesDisponiveis.h"
#include "kit/FlowLayout.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TConfigColunasForm.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "import/TExportacaoData.h"
#include "import/TImportacaoData.h"
#include "import/ui/TExportacaoDataViews.h"
#include "base/znDateUtils.h"
#include "base/znDialogs.h"
#include "kit/znFilterEdit.h"
#include "reports/ui/TExtratoExRelQR.h"
#include "reports/ui/TExtratoRelQR.h"
#include "reports/ui/TRelatorioDataViews.h"
#include "schedules/ui/TProximasContasDetalhe.h"
#include "base/znMemIniFileUtils.h"
#include "data/TransacaoUnica.h"
#include "schedules/TProgramacaoData.h"
#include "base/Protegido.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Outlive the screen (the program's run).
int g_contaFoco = -1;
// True until the first Open has finished. While it is true AplicarFiltroConta stays on the first
// account of the list; afterwards it looks for g_contaFoco, so a screen opened again returns to
// the account last shown.
bool g_primeiraAbertura = true;

// Settings section that holds ListWidth and Agrupamento. Open reads both and CloseFrame writes
// them, so another text here would leave the users' stored values unread.
const QString SecaoContas = QStringLiteral("Contas");
// The account list's width when nothing usable is stored, and the least that shows names.
constexpr int LarguraContasPadrao = 285;
constexpr int LarguraContasMinima = 200;
// Milliseconds after a statement's first screen before its totals are asked for the rows not yet read.
constexpr int EsperaTotais = 200;
// Serves both as the grid's object name and as the prefix of its layout keys. armazenarLayout and
// restaurarLayout replace this prefix with one per account, so a new name would orphan the layouts
// already stored.
const QString NomeVisaoLanc = QStringLiteral("tbvListLancamentos");

const QColor CorAzul(0, 128, 192);
const QColor CorVermelho(185, 0, 0);
const QColor CorPainelAzul(193, 235, 255);
const QColor CorPainelVermelho(255, 215, 215);
const QColor CorBotaoAtivo(36, 117, 155);
const QColor CorCinza(140, 140, 140);

const QString TextoTodos = QStringLiteral("(todos os lançamentos)");
const QString TextoVazio = QStringLiteral("<Nenhum Lançamento para o período escolhido>");

QString fmtData(const QDate &d) { return BrFormat::format(d, u"dd/MM/yyyy"); }

// The hourglass for as long as it lives.
// Sets a guard flag for as long as it lives.
struct Guarda
{
    // Held by reference, so the flag has to outlive the guard. Here the flags are members of the
    // frame and the guards are locals of its methods.
    bool &flag;
    // The value found on entry is put back, not false. With two nested guards on one flag the
    // inner one restores true, and the flag drops to false only when the outer one ends.
    bool antes;
    explicit Guarda(bool &f) : flag(f), antes(f) { flag = true; }
    ~Guarda() { flag = antes; }
};

// Builds a filter button whose pressed look comes from DownStyle. Nothing here makes the button
// stay down: the click handlers call SetDown themselves, which lets a second click release a
// filter and lets a cancelled dialog restore the former button. aTag is kept as a property that
// the handlers read back.
TznButton *botaoFiltro(QWidget *parent, const QString &aTexto, const QString &aDica, int aTag,
                       const QString &aNome)
{
    auto *bt = new TznButton(aTexto, parent);
    bt->setObjectName(aNome);
    bt->setToolTip(aDica);
    bt->setProperty("Tag", aTag);
    // A click leaves the keyboard focus where it was, for example on a grid, so the arrow keys go
    // on moving through its rows after a filter is clicked.
    bt->setFocusPolicy(Qt::NoFocus);
    bt->Style()->SetColor(Qt::white);
    bt->Style()->SetBorderColor(QColor(200, 200, 200));
    bt->HotStyle()->SetColor(QColor(229, 241, 251));
    bt->HotStyle()->SetBorderColor(QColor(150, 190, 220));
    bt->DownStyle()->SetColor(CorBotaoAtivo);
    bt->DownStyle()->SetLightToColor(0);
    bt->DownStyle()->SetBorderColor(CorBotaoAtivo);
    bt->DownStyle()->SetFontColor(Qt::white);
    bt->SetRoundCorners(true);
    bt->SetRoundValue(3);
    bt->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bt->setFixedHeight(26);
    // The width follows the text with a floor of 30 pixels: a text 8 pixels wide would need 24 and
    // gets 30, one of 60 pixels gets 76. A button created with no text starts at 30 and has to be
    // widened once its text is known.
    bt->setFixedWidth(std::max(30, bt->fontMetrics().horizontalAdvance(aTexto) + 16));
    return bt;
}

void corTexto(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

TField &campo(const TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

QVariant valorEm(const TDataSet &ds, int aRow, const char *aNome)
{
    const TField *f = ds.findField(QString::fromLatin1(aNome));
    return f && aRow >= 0 && aRow < ds.loadedRecordCount() ? ds.valueAt(aRow, f->index()) : QVariant();
}

int moedaPadrao() { return ConfigData->MoedaDefID(); }

} // namespace

// ---------------------------------------------------------------------------------------
// Building the screen

TContasFrame::TContasFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("ContasFrame"));
    SetTitle(QStringLiteral("Contas e Lançamentos"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    spContas = new QSplitter(Qt::Horizontal, this);
    spContas->setObjectName(QStringLiteral("spContas"));
    // Neither panel can be dragged shut, so the minimum width set on the account panel holds while
    // the user moves the handle.
    spContas->setChildrenCollapsible(false);
    spContas->setHandleWidth(5);
    raiz->addWidget(spContas);

    // The order matters. A child created on the splitter takes the next position, so the accounts
    // are index 0 and the entries index 1 for the stretch factors below. montarResumo appends to
    // the layout that montarLancamentos made, and ligarAcoes needs the entries' toolbar and grid.
    montarContas();
    montarLancamentos();
    montarResumo();
    ligarAcoes();
    montarFaturas();
    ligarAcoesFatura();
    // Extra window width goes to the entries; the account list keeps the width the user gave it.
    spContas->setStretchFactor(0, 0);
    spContas->setStretchFactor(1, 1);
    // A group's sum may take at most half of the list, so the balance column has to be measured
    // again when the panel changes width.
    kit::Ligar(spContas, &QSplitter::splitterMoved, this, [this] { ajustarColunaSaldo(); });
}

TContasFrame::~TContasFrame() = default;

// Creates an action and ties it to a method, run through executar. With a null aSlot nothing is
// connected and the action is declared as not existing; the caller then connects it by hand and
// definirExistencias gives it a real test, as happens with actEditar.
QAction *TContasFrame::acao(const QString &aTexto, const QString &aDica, const QKeySequence &anAtalho,
                            void (TContasFrame::*aSlot)())
{
    auto *a = new QAction(aTexto, this);
    if (!aDica.isEmpty())
        a->setToolTip(aDica);
    if (!anAtalho.isEmpty()) {
        a->setShortcut(anAtalho);
        // The shortcut works while the focus is in this frame or in one of its children, so the
        // same keys stay free for other screens. Qt also needs the action added to a widget, which
        // the next line does; a toolbar or menu entry alone would not tie it to the frame.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    if (aSlot)
        kit::Ligar(a, &QAction::triggered, this, [this, aSlot] { executar([this, aSlot] { (this->*aSlot)(); }); });
    else
        kit::DefinirExiste(a, [] { return false; });
    return a;
}

// Builds the account panel from top to bottom: toolbar, filter and grouping buttons, list, total.
// Signals from the list are connected last, when the columns and the model are in place, so that
// filling the grid here does not reach contaFocadaMudou.
void TContasFrame::montarContas()
{
    pnContas = new QFrame(spContas);
    pnContas->setObjectName(QStringLiteral("pnContas"));
    pnContas->setMinimumWidth(LarguraContasMinima);
    contas::PintarFundo(pnContas, QColor(247, 249, 251));
    auto *lay = new QVBoxLayout(pnContas);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(4);

    ContasToolBar = new QToolBar(pnContas);
    ContasToolBar->setObjectName(QStringLiteral("ContasToolBar"));
    ContasToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ContasToolBar->setIconSize(QSize(16, 16));
    actCriarConta = acao(QStringLiteral("Criar Conta"), QStringLiteral("Adicionar Conta"), {}, &TContasFrame::CriarConta);
    actCriarConta->setIcon(contas::IconeBotao(QStringLiteral("+"), QColor(46, 160, 67)));
    actEditarConta = acao(QStringLiteral("Editar"), QStringLiteral("Editar Conta"), {}, &TContasFrame::EditarConta);
    actEditarConta->setIcon(contas::IconeBotao(QStringLiteral("E"), CorBotaoAtivo));
    actApagarConta = acao(QStringLiteral("Apagar"), QStringLiteral("Apagar Conta"), {}, &TContasFrame::ApagarConta);
    actApagarConta->setIcon(contas::IconeBotao(QStringLiteral("×"), QColor(200, 45, 45)));
    ContasToolBar->addAction(actCriarConta);
    ContasToolBar->addAction(actEditarConta);
    ContasToolBar->addSeparator();
    ContasToolBar->addAction(actApagarConta);
    lay->addWidget(ContasToolBar);

    auto *barra = new QHBoxLayout;
    barra->setSpacing(4);
    btFiltroConta = botaoFiltro(pnContas, QStringLiteral("Contas"), QString(), 0, QStringLiteral("btFiltroConta"));
    pmFiltroConta = new QMenu(btFiltroConta);
    pmFiltroConta->setObjectName(QStringLiteral("pmFiltroConta"));
    mnContas = pmFiltroConta->addAction(QStringLiteral("Contas"));
    mnContas->setProperty("Tag", 0);
    mnContasOcultas = pmFiltroConta->addAction(QStringLiteral("Contas Ocultas"));
    // The tags are the numbers that AplicarFiltroConta switches on, not menu positions: the second
    // entry carries 2 and the third carries 1.
    mnContasOcultas->setProperty("Tag", 2);
    mnContasEncerradas = pmFiltroConta->addAction(QStringLiteral("Contas Encerradas"));
    mnContasEncerradas->setProperty("Tag", 1);
    for (QAction *a : {mnContas, mnContasOcultas, mnContasEncerradas}) {
        a->setCheckable(true);
        kit::Ligar(a, &QAction::triggered, this, [this, a] {
            executar([this, a] { AplicarFiltroConta(a->property("Tag").toInt()); });
        });
    }
    kit::Ligar(btFiltroConta, &QAbstractButton::clicked, this, [this] {
        pmFiltroConta->popup(btFiltroConta->mapToGlobal(QPoint(0, btFiltroConta->height())));
    });
    btAgrupar = botaoFiltro(pnContas, QStringLiteral("Agrupar"), QStringLiteral("Agrupar Contas"), 0,
                            QStringLiteral("btAgrupar"));
    pmAgrupar = new QMenu(btAgrupar);
    pmAgrupar->setObjectName(QStringLiteral("pmAgrupar"));
    // The position in this list is the grouping number that AplicarAgrupamento switches on and
    // that CloseFrame stores, so a new grouping belongs at the end. Inserting one in the middle
    // would change the meaning of the numbers already stored.
    const QStringList grupos = {QStringLiteral("Tipo"), QStringLiteral("Comportamento"),
                                QStringLiteral("Comportamento e Tipo"), QStringLiteral("Tipo e Comportamento")};
    for (int i = 0; i < grupos.size(); ++i) {
        QAction *a = pmAgrupar->addAction(grupos.at(i));
        a->setCheckable(true);
        a->setProperty("Tag", i);
        mnAgrupar << a;
        kit::Ligar(a, &QAction::triggered, this, [this, i] { executar([this, i] { AplicarAgrupamento(i); }); });
    }
    kit::Ligar(btAgrupar, &QAbstractButton::clicked, this, [this] {
        pmAgrupar->popup(btAgrupar->mapToGlobal(QPoint(0, btAgrupar->height())));
    });
    barra->addWidget(btFiltroConta);
    barra->addStretch(1);
    barra->addWidget(btAgrupar);
    lay->addLayout(barra);

    tbvListConta = new kit::GridView(pnContas);
    tbvListConta->setObjectName(QStringLiteral("tbvListConta"));
    QTreeView *tree = tbvListConta->Tree();
    tree->setHeaderHidden(true);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setIndentation(10);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setItemDelegate(new contas::ContasGridDelegate(tree, 40));
    tree->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->header()->setStretchLastSection(false);
    // The model reads the account query directly. Without the data module it gets a null source,
    // and the style handler and the loading methods test ContaData for the same reason.
    FContaModel = new contas::ContaListModel(ContaData ? ContaData->qrListConta : nullptr, this);
    // Columns and model are set between BeginUpdate and EndUpdate, so the grid is laid out once
    // and not after each column.
    tbvListConta->BeginUpdate();
    kit::GridColumn *cNome = tbvListConta->AddColumn(QStringLiteral("NOME"), QStringLiteral("Conta"));
    cNome->SetWidth(170);
    kit::GridColumn *cSaldo = tbvListConta->AddColumn(QStringLiteral("SaldoSomado"), QStringLiteral("Saldo"));
    cSaldo->SetWidth(104);
    cSaldo->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cSaldo->SetGroupSummaryKind(kit::SummaryKind::Sum);
    // A group whose balances add up to exactly 0 shows no sum.
    cSaldo->SetSummaryFormatter([](const QVariant &v) {
        const Money m = Money::fromDouble(v.toDouble());
        return m.isZero() ? QString() : m.toDisplay();
    });
    kit::GridColumn *cNeg = tbvListConta->AddColumn(QStringLiteral("Negativo"), QString());
    cNeg->SetWidth(20);
    for (const char *g : {"MOEDA_SIGLA", "TIPO_CONTA", "TipoContaAgr"}) {
        // These three columns are for grouping and stay hidden as columns. AplicarAgrupamento
        // finds them by field name and gives them a group level.
        kit::GridColumn *c = tbvListConta->AddColumn(QString::fromLatin1(g), QString());
        c->SetVisible(false);
        c->SetCaption(QString());
    }
    tbvListConta->SetPreviewField(QStringLiteral("LimiteDisp"));
    tbvListConta->SetPreviewVisible(true);
    tbvListConta->SetPreviewColor(CorCinza);
    tbvListConta->SetModel(FContaModel);
    tbvListConta->EndUpdate();
    // The name takes what the balance and the warning leave.
    kit::Ligar(tbvListConta, &kit::GridView::LayoutChanged, this, [this] {
        QHeaderView *h = tbvListConta->Tree()->header();
        if (h->count() > 0)
            h->setSectionResizeMode(0, QHeaderView::Stretch);
        ajustarColunaSaldo();
    });
    // The handler above runs from the next layout change on; this line covers the columns that are
    // laid out already.
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tbvListConta->SetContentStyleHandler([this](int row, const kit::GridColumn *col) -> std::optional<kit::CellStyle> {
        if (!ContaData)
            return std::nullopt;
        const TDataSet &ds = *ContaData->qrListConta;
        const QVariant saldo = valorEm(ds, row, "Saldo");
        // A null balance is not negative, so an account without one keeps the normal colour.
        const bool negativo = !saldo.isNull() && saldo.isValid() && saldo.toDouble() < 0;
        kit::CellStyle st;
        if (col && col->FieldName() == QLatin1String("SaldoSomado")) {
            // A null or missing SOMA_SALDO counts as 1, the same test as in CalcularSaldoTotal, so
            // the look of a balance tells whether it is part of the total. A balance of -50 is
            // bold red with SOMA_SALDO 1 and pale red, not bold, with 0.
            const QVariant soma = valorEm(ds, row, "SOMA_SALDO");
            const bool somaSaldo = soma.isNull() || !soma.isValid() || soma.toInt() == 1;
            if (!somaSaldo) {
                st.textColor = negativo ? QColor(230, 130, 130) : QColor(170, 170, 170);
                return st;
            }
            st.textColor = negativo ? CorVermelho : CorAzul;
            // Bold text is wider than the list's normal font. ajustarColunaSaldo measures in bold
            // because of this style; without that the widest balances would be cut.
            QFont f = tbvListConta->font();
            f.setBold(true);
            st.font = f;
            return st;
        }
        if (negativo) {
            st.textColor = CorVermelho;
            return st;
        }
        return std::nullopt;
    });
    lay->addWidget(tbvListConta, 1);

    // The context menu holds the same action objects as the toolbar, so enabling or hiding one
    // shows in both places.
    pmContas = new QMenu(this);
    pmContas->setObjectName(QStringLiteral("pmContas"));
    pmContas->addAction(actCriarConta);
    pmContas->addAction(actEditarConta);
    pmContas->addSeparator();
    pmContas->addAction(actApagarConta);
    kit::Ligar(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint &p) { pmContas->popup(tree->viewport()->mapToGlobal(p)); });

    auto *pnTotal = new QFrame(pnContas);
    pnTotal->setObjectName(QStringLiteral("pnSaldoTotal"));
    pnTotal->setFrameShape(QFrame::NoFrame);
    auto *lt = new QVBoxLayout(pnTotal);
    lt->setContentsMargins(6, 4, 6, 2);
    lt->setSpacing(0);
    lbSaldoTotalCaption = contas::Rotulo(pnTotal, QStringLiteral("saldo total disponível"), QStringLiteral("lbSaldoTotalCaption"),
                                 0, false, CorCinza);
    lbSaldoTotal = contas::Rotulo(pnTotal, QString(), QStringLiteral("lbSaldoTotal"), 14, true, CorAzul);
    lbSaldoTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbSaldoTotalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lt->addWidget(lbSaldoTotalCaption);
    lt->addWidget(lbSaldoTotal);
    lay->addWidget(pnTotal);

    kit::Ligar(tbvListConta, &kit::GridView::FocusedRecordChanged, this, [this] { contaFocadaMudou(); });
    kit::Ligar(tbvListConta, &kit::GridView::RecordDoubleClicked, this, [this] {
        // A double click during a load is dropped, since the editor would open on a row that the
        // load is about to replace.
        if (!FAbrindoConta && !FAtualizandoLancs)
            executar([this] { EditarConta(); });
    });
}

void TContasFrame::montarLancamentos()
{
    pnLancamentos = new QFrame(spContas);
    pnLancamentos->setObjectName(QStringLiteral("pnLancamentos"));
    contas::PintarFundo(pnLancamentos, Qt::white);
    auto *lay = new QVBoxLayout(pnLancamentos);
    lay->setContentsMargins(8, 6, 8, 0);
    lay->setSpacing(4);

    // The header, the filters and the summary wrap onto a second row on a narrow window
    // rather than widen the screen past it.
    auto *cab = new FlowLayout(nullptr, 6, 2);
    lbNomeConta = contas::Rotulo(pnLancamentos, QString(), QStringLiteral("lbNomeConta"), 15, true, QColor(40, 60, 80));
    lbExtrato = contas::Rotulo(pnLancamentos, QStringLiteral("Extrato:"), QStringLiteral("lbExtrato"), 0, false, CorCinza);
    lbExtratoFatura = contas::Rotulo(pnLancamentos, QStringLiteral("Extrato da Fatura"), QStringLiteral("lbExtratoFatura"));
    lbExtratoFatura->setFixedWidth(140);
    lbExtratoFatura->hide();
    cab->addWidget(lbNomeConta);
    cab->addSpacing(6);
    cab->addWidget(lbExtrato);
    cab->addWidget(lbExtratoFatura);
    cab->addStretch();
    lay->addLayout(cab);

    pnFiltros = new QFrame(pnLancamentos);
    pnFiltros->setObjectName(QStringLiteral("pnFiltros"));
    contas::PintarFundo(pnFiltros, QColor(243, 246, 249));
    auto *filtros = new FlowLayout(pnFiltros, 14, 3);
    filtros->setContentsMargins(6, 4, 6, 4);
    // Returns the layout of a new holder widget. The caller gets the widget back with parentWidget
    // and adds it to the flow layout as one piece, so a label and its buttons wrap to the next row
    // together.
    auto grupo = [this](const char *aNome) {
        auto *w = new QWidget(pnFiltros);
        w->setObjectName(QString::fromLatin1(aNome));
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(3);
        return l;
    };
    QHBoxLayout *fl = grupo("pnPeriodos");
    lbPeriodos = contas::Rotulo(pnFiltros, QStringLiteral("Períodos:"), QStringLiteral("lbPeriodos"));
    fl->addWidget(lbPeriodos);
    // The three lists run in parallel by tag. The last three texts are empty because they depend
    // on the date: Open has them filled by AtualizarDataBtFiltros and then sets the widths again.
    const QStringList textos = {QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("60"), QString(), QString(),
                                QString()};
    const QStringList dicas = {QStringLiteral("Últimos 7 dias"), QStringLiteral("Últimos 30 dias"),
                               QStringLiteral("Últimos 60 dias"), QStringLiteral("Hoje"), QStringLiteral("Mês atual"),
                               QStringLiteral("Ano atual")};
    const QStringList nomes = {QStringLiteral("btFiltro7"), QStringLiteral("btFiltro30"), QStringLiteral("btFiltro60"),
                               QStringLiteral("btFiltroHoje"), QStringLiteral("btFiltroMes"),
                               QStringLiteral("btFiltroAno")};
    // The tag is at once the index in btPeriodos and the case in aplicarPeriodo, so the buttons
    // have to be created in this order.
    for (int tag = 0; tag < 6; ++tag) {
        TznButton *bt = botaoFiltro(pnFiltros, textos.at(tag), dicas.at(tag), tag, nomes.at(tag));
        btPeriodos << bt;
        fl->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, tag] { executar([this, tag] { ClicarPeriodo(tag); }); });
    }
    // Tag 6 is not in btPeriodos. Code that loops over the period buttons, such as Open and
    // mudarParaExtrato, has to handle this one separately.
    btPersonalizado = botaoFiltro(pnFiltros, QStringLiteral("..."), QStringLiteral("Personalizado..."), 6,
                                  QStringLiteral("btPersonalizado"));
    fl->addWidget(btPersonalizado);
    kit::Ligar(btPersonalizado, &QAbstractButton::clicked, this, [this] { executar([this] { ClicarPersonalizado(); }); });

    filtros->addWidget(fl->parentWidget());
    fl = grupo("pnExibir");
    lbExibir = contas::Rotulo(pnFiltros, QStringLiteral("Exibir:"), QStringLiteral("lbExibir"));
    fl->addWidget(lbExibir);
    // The tag is the status value that ClicarFiltroStatus stores in FStatus and CarregarExtrato
    // hands to the list query: 1 here, 2 for the cancelled button and 0 for the not cleared one.
    btCompensados = botaoFiltro(pnFiltros, QStringLiteral("C"), QStringLiteral("Mostrar Compensados"), 1,
                                QStringLiteral("btCompensados"));
    btCancelados = botaoFiltro(pnFiltros, QStringLiteral("X"), QStringLiteral("Mostrar Cancelados"), 2,
                               QStringLiteral("btCancelados"));
    btNaoCompensados = botaoFiltro(pnFiltros, QStringLiteral("C"), QStringLiteral("Mostrar Não Compensados"), 0,
                                   QStringLiteral("btNaoCompensados"));
    btNaoCompensados->Style()->SetFontColor(CorCinza);
    btReconciliados = botaoFiltro(pnFiltros, QStringLiteral("R"), QStringLiteral("Mostrar Reconciliados"), 1,
                                  QStringLiteral("btReconciliados"));
    btNaoReconciliados = botaoFiltro(pnFiltros, QStringLiteral("NR"), QStringLiteral("Mostrar Não Reconciliados"), 0,
                                     QStringLiteral("btNaoReconciliados"));
    for (TznButton *bt : {btCompensados, btCancelados, btNaoCompensados}) {
        fl->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, bt] {
            executar([this, bt] { ClicarFiltroStatus(bt->property("Tag").toInt()); });
        });
    }
    fl->addSpacing(6);
    // A group apart from the status buttons, with its own field FReconciliado. One button of each
    // group can be down together, and the list is then filtered by both.
    for (TznButton *bt : {btReconciliados, btNaoReconciliados}) {
        fl->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, bt] {
            executar([this, bt] { ClicarFiltroReconciliado(bt->property("Tag").toInt()); });
        });
    }
    filtros->addWidget(fl->parentWidget());
    edtPesquisa = new TznFilterEdit(pnLancamentos);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->SetTipText(QStringLiteral("Localizar em Lançamentos"));
    edtPesquisa->ClearFilter();
    edtPesquisa->setCursorPosition(0);
    edtPesquisa->setFixedWidth(180);
    // The search box and its neighbour move to the next row together.
    auto *pesquisa = new QWidget(pnLancamentos);
    pesquisa->setObjectName(QStringLiteral("pnPesquisa"));
    auto *pl = new QHBoxLayout(pesquisa);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(6);
    pl->addWidget(edtPesquisa);
    btLancAgendados = botaoFiltro(pnLancamentos, QStringLiteral("Lançamentos Agendados"),
                                  QStringLiteral("Próximas Contas a Pagar e Receber"), 0,
                                  QStringLiteral("btLancAgendados"));
    pl->addWidget(btLancAgendados);
    kit::Ligar(btLancAgendados, &QAbstractButton::clicked, this,
               [this] { executar([this] { LancamentosAgendados(); }); });
    cab->addWidget(pesquisa);
    lay->addWidget(pnFiltros);

    LancamentosToolBar = new QToolBar(pnLancamentos);
    LancamentosToolBar->setObjectName(QStringLiteral("LancamentosToolBar"));
    LancamentosToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LancamentosToolBar->setIconSize(QSize(16, 16));
    lay->addWidget(LancamentosToolBar);

    tbvListLancamentos = new kit::GridView(pnLancamentos);
    tbvListLancamentos->setObjectName(NomeVisaoLanc);
    lay->addWidget(tbvListLancamentos, 1);
    montarColunasLancamentos();
}

// Sets up the entries grid: tree options, model, columns, the row styles and the label for an
// empty list. Initial visibility is decided here; mostrarConta later applies the layout stored for
// the account over it.
void TContasFrame::montarColunasLancamentos()
{
    QTreeView *tree = tbvListLancamentos->Tree();
    // Several rows can be selected at once. atualizarSelecao gathers their ids in FIdArray, which
    // deleting and marking then work on.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setAlternatingRowColors(true);
    // The month groups cannot be closed, so a group row never hides entries that are counted in
    // the totals below.
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setIndentation(6);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setItemDelegate(new contas::ContasGridDelegate(tree, 0));
    tree->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"
                                       "QTreeView { alternate-background-color: #f6f9fc; }"));
    // A click on a header does not sort. The running balance column reads correctly only in the
    // order in which the query delivers the rows.
    tree->header()->setSectionsClickable(false);
    tree->header()->setSortIndicatorShown(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    FLancModel = new contas::LancListModel(LancamentoData ? &LancamentoData->qrListLancamentos : nullptr, this);
    // A statement read on demand: once its last row is there, the summary and the totals
    // are the rows' own.
    if (LancamentoData)
        kit::Ligar(&LancamentoData->qrListLancamentos, &TDataSet::fetchFinished, this, [this] {
            // During a load aposAbrirLista makes these same two calls at its end, with the guard
            // still held, so a read that finishes inside the load needs no refresh here.
            if (FAtualizandoLancs)
                return;
            // After a last chunk read in the background, in a pass of its own.
            TDataSet &ds = LancamentoData->qrListLancamentos;
            if (ds.inBackgroundChunk())
                ds.runBetweenChunks(this, [this] {
                    atualizarResumo();
                    atualizarSelecao();
                });
            else {
                atualizarResumo();
                atualizarSelecao();
            }
        });
    kit::GridView *g = tbvListLancamentos;
    g->BeginUpdate();
    // One row per column: visivel shows it at the start, oferecida lets the user pick it in the
    // column setup, direita aligns it to the right. VALOR, for example, starts hidden but is
    // offered, while COMPETENCIA is neither shown nor offered.
    struct Col
    {
        const char *campo;
        QString titulo;
        int largura;
        bool visivel;
        bool oferecida;
        bool direita;
    };
    const QList<Col> cols = {
        {"TIPO", QString(), 26, true, true, false},
        {"STATUS", QString(), 22, true, true, false},
        {"RECONCILIADO", QString(), 22, true, true, false},
        {"IMPORTADO", QStringLiteral("Importado"), 24, false, true, false},
        {"QTDEANEXO", QStringLiteral("Anexo"), 24, false, true, false},
        {"DATA", QStringLiteral("Data"), 84, true, true, false},
        {"COMPENSACAO", QStringLiteral("Compensado"), 84, false, true, false},
        {"COMPETENCIA", QStringLiteral("Competência"), 84, false, false, false},
        {"NUMERO", QStringLiteral("Número"), 56, true, true, false},
        {"DESCRICAO", QStringLiteral("Descrição"), 150, true, true, false},
        {"FavorecidoText", QStringLiteral("Favorecido"), 130, true, true, false},
        {"PlanContaStr", TermoCategoria, 170, false, true, false},
        {"CCustoStr", QStringLiteral("Centro de Custos"), 130, false, false, false},
        {"Receita", QStringLiteral("Receita"), 88, true, true, true},
        {"Despesa", QStringLiteral("Despesa"), 88, true, true, true},
        {"Saldo", QStringLiteral("Saldo"), 92, true, true, true},
        {"TipoStr", QStringLiteral("C/D"), 32, true, true, false},
        {"VALOR", QStringLiteral("Valor"), 95, false, true, true},
        {"FAVORECIDO", QStringLiteral("Favorecido (texto)"), 150, false, false, false},
        {"DataMes", QString(), 80, false, false, false},
    };
    for (const Col &c : cols) {
        kit::GridColumn *col = g->AddColumn(QString::fromLatin1(c.campo), c.titulo);
        col->SetCaption(c.titulo);
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
        col->SetVisibleForCustomization(c.oferecida);
        if (c.direita)
            col->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const char *nome : {"TIPO", "STATUS", "RECONCILIADO", "IMPORTADO", "QTDEANEXO"}) {
        kit::GridColumn *c = g->ColumnByFieldName(QString::fromLatin1(nome));
        c->SetFiltering(false);
        // TIPO, STATUS and RECONCILIADO are narrow columns with no title, so they get a name here
        // for places that need one. The other two have a title of their own and get an empty
        // alternate.
        c->SetAlternateCaption(QString::fromLatin1(nome) == QLatin1String("TIPO")           ? QStringLiteral("Tipo")
                               : QString::fromLatin1(nome) == QLatin1String("STATUS")       ? QStringLiteral("Situação")
                               : QString::fromLatin1(nome) == QLatin1String("RECONCILIADO") ? QStringLiteral("Reconciliado")
                                                                                            : QString());
    }
    // The hidden DataMes column groups the entries. mostrarConta sets this again after it restores
    // a layout, since it clears the grouping of the other columns at that point.
    g->ColumnByFieldName(QStringLiteral("DataMes"))->SetGroupIndex(0);
    g->SetPreviewField(QStringLiteral("OBSERVACOES"));
    g->SetPreviewVisible(true);
    g->SetPreviewColor(CorCinza);
    g->SetModel(FLancModel);
    g->EndUpdate();

    g->SetContentStyleHandler([this](int row, const kit::GridColumn *col) -> std::optional<kit::CellStyle> {
        if (!LancamentoData)
            return std::nullopt;
        const TDataSet &ds = LancamentoData->qrListLancamentos;
        const int tipo = valorEm(ds, row, "TIPO").toInt();
        const int status = valorEm(ds, row, "STATUS").toInt();
        const QDate data = valorEm(ds, row, "DATA").toDate();
        // An entry counts as future when its date is after the day of the load, or when RES_FATURA
        // is 1 whatever the date. With FHoje at 10/05, an entry of 10/05 is normal and one of
        // 11/05 is italic.
        const bool futuro = (data.isValid() && data > FHoje) || valorEm(ds, row, "RES_FATURA").toInt() == 1;
        // The same split as in atualizarSelecao, where types 0 and 3 add to the credits and the
        // other types to the debits.
        const bool vermelho = tipo == 1 || tipo == 2;
        const bool cancelado = status == 2;
        kit::CellStyle st;
        QFont f = tbvListLancamentos->font();
        // The balance column ignores the colour of the entry: an expense that leaves a positive
        // balance is red in the other columns and plain in this one. A cancelled entry is struck
        // out here too.
        if (col && col->FieldName() == QLatin1String("Saldo")) {
            if (cancelado) {
                st.textColor = QColor(160, 160, 160);
                f.setStrikeOut(true);
                st.font = f;
            } else if (valorEm(ds, row, "Saldo").toDouble() < 0) {
                st.textColor = CorVermelho;
            }
            return st;
        }
        // The order sets the precedence. A cancelled expense is grey and struck out, not red, and
        // a future expense is pale red rather than the blue grey of other future entries.
        if (cancelado) {
            st.textColor = QColor(160, 160, 160);
            f.setStrikeOut(true);
        } else if (vermelho) {
            st.textColor = futuro ? QColor(215, 120, 120) : CorVermelho;
        } else if (futuro) {
            st.textColor = QColor(90, 110, 150);
        }
        if (futuro)
            f.setItalic(true);
        if (cancelado || futuro)
            st.font = f;
        if (!st.textColor.isValid() && !st.font)
            return std::nullopt;
        return st;
    });

    // The label lies on the viewport, over the place of the rows, and no layout manages it. Its
    // geometry has to be set by hand whenever the width may have changed, both in the handler
    // below and in atualizarSelecao.
    FVazio = new QLabel(TextoVazio, tree->viewport());
    QLabel *vazio = FVazio;
    vazio->setObjectName(QStringLiteral("lbNenhumLancamento"));
    vazio->setAlignment(Qt::AlignCenter);
    corTexto(vazio, CorCinza);
    vazio->hide();
    kit::Ligar(g, &kit::GridView::LayoutChanged, this, [this, vazio, tree] {
        vazio->setGeometry(0, 0, tree->viewport()->width(), 60);
        vazio->setVisible(tbvListLancamentos->LoadedRecordCount() == 0);
    });
}

void TContasFrame::montarResumo()
{
    pnResumo = new QFrame(pnLancamentos);
    pnResumo->setObjectName(QStringLiteral("pnResumo"));
    contas::PintarFundo(pnResumo, QColor(243, 246, 249));
    auto *rl = new FlowLayout(pnResumo, 6, 5);
    rl->setContentsMargins(6, 5, 6, 5);

    // Returns the panel and hands its two labels back through the reference parameters, so one
    // call fills three members. The blue set here is a start value: atualizarResumo repaints the
    // balance and available panels by the sign of their amount.
    auto painel = [this](const QString &aNome, const QString &aCaption, QLabel *&aCap, QLabel *&aValor) {
        auto *p = new QFrame(pnResumo);
        p->setObjectName(QStringLiteral("pn") + aNome);
        p->setMinimumWidth(110);
        contas::PintarFundo(p, CorPainelAzul);
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(8, 3, 8, 3);
        l->setSpacing(0);
        aCap = contas::Rotulo(p, aCaption, QStringLiteral("lb") + aNome + QStringLiteral("Caption"), 0, false, CorAzul);
        aValor = contas::Rotulo(p, QString(), QStringLiteral("lb") + aNome, 12, true, CorAzul);
        aValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(aCap);
        l->addWidget(aValor);
        return p;
    };
    pnSaldo = painel(QStringLiteral("Saldo"), QStringLiteral("saldo"), lbSaldoCaption, lbSaldo);
    pnDisponivel = painel(QStringLiteral("Disponivel"), QStringLiteral("disponível"), lbDisponivelCaption, lbDisponivel);
    pnLimite = painel(QStringLiteral("Limite"), QStringLiteral("limite"), lbLimiteCaption, lbLimite);
    // atualizarResumo changes the text of this panel but not its colours, so the grey set here
    // stays.
    contas::PintarFundo(pnLimite, QColor(236, 238, 241));
    corTexto(lbLimiteCaption, QColor(90, 90, 90));
    corTexto(lbLimite, QColor(60, 60, 60));
    rl->addWidget(pnSaldo);
    rl->addWidget(pnDisponivel);
    rl->addWidget(pnLimite);

    pbLimite = new QProgressBar(pnResumo);
    pbLimite->setObjectName(QStringLiteral("pbLimite"));
    // The bar takes whole percentages from 0 to 100. atualizarResumo clamps the value to this
    // range and puts the unclamped figure in the tooltip.
    pbLimite->setRange(0, 100);
    pbLimite->setFixedWidth(130);
    pbLimite->setTextVisible(true);
    pbLimite->setFormat(QStringLiteral("%p% usado"));
    pbLimite->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(130,234,162); border: 1px solid #bbb;"
                                           " border-radius: 3px; text-align: center; }"
                                           "QProgressBar::chunk { background: rgb(244,115,149); }"));
    pbLimite->hide();
    rl->addWidget(pbLimite);
    rl->addStretch();

    // Like painel, but without a background: the holder is returned and the caption and value
    // labels come back by reference. The tooltips given here are replaced in atualizarSelecao when
    // the totals are those of a selection.
    auto total = [this](const QString &aNome, const QString &aCaption, const QString &aDica, QLabel *&aCap,
                        QLabel *&aValor) {
        auto *w = new QWidget(pnResumo);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(4, 0, 4, 0);
        l->setSpacing(0);
        aCap = contas::Rotulo(w, aCaption, QStringLiteral("lb") + aNome + QStringLiteral("Caption"), 0, false, CorCinza);
        aCap->setToolTip(aDica);
        aValor = contas::Rotulo(w, QString(), QStringLiteral("lb") + aNome, 10, true);
        aValor->setToolTip(aDica);
        aCap->setAlignment(Qt::AlignRight);
        aValor->setAlignment(Qt::AlignRight);
        l->addWidget(aCap);
        l->addWidget(aValor);
        return w;
    };
    rl->addWidget(total(QStringLiteral("TotalCreditos"), QStringLiteral("total créditos"),
                        QStringLiteral("total de créditos"), lbTotalCreditosCaption, lbTotalCreditos));
    rl->addWidget(total(QStringLiteral("TotalDebitos"), QStringLiteral("total débitos"),
                        QStringLiteral("total de débitos"), lbTotalDebitosCaption, lbTotalDebitos));
    corTexto(lbTotalCreditos, CorAzul);
    corTexto(lbTotalDebitos, CorVermelho);
    auto *contagem = new QWidget(pnResumo);
    auto *cl = new QVBoxLayout(contagem);
    cl->setContentsMargins(8, 0, 4, 0);
    cl->setSpacing(0);
    lbItens = contas::Rotulo(contagem, QString(), QStringLiteral("lbItens"), 0, false, QColor(70, 70, 70));
    lbSelecionados = contas::Rotulo(contagem, QString(), QStringLiteral("lbSelecionados"), 0, true, CorBotaoAtivo);
    lbItens->setAlignment(Qt::AlignRight);
    lbSelecionados->setAlignment(Qt::AlignRight);
    cl->addWidget(lbItens);
    cl->addWidget(lbSelecionados);
    rl->addWidget(contagem);

    // Added to the layout after the grid, so the bar sits below it. The grid has the stretch
    // factor and takes the spare height.
    pnLancamentos->layout()->addWidget(pnResumo);
}

// Creates the actions and menus of the entries, puts them in the toolbar and the context menu, and
// connects the grid. An action used in several places is one object, so its state is set once in
// atualizarSelecao or habilitarServicos.
void TContasFrame::ligarAcoes()
{
    actReceita = acao(QStringLiteral("Receita"), QStringLiteral("Adicionar Receita"), QKeySequence(Qt::CTRL | Qt::Key_R),
                      &TContasFrame::NovaReceita);
    actReceita->setIcon(contas::IconeTipo(0));
    actDespesa = acao(QStringLiteral("Despesa"), QStringLiteral("Adicionar Despesa"), QKeySequence(Qt::CTRL | Qt::Key_D),
                      &TContasFrame::NovaDespesa);
    actDespesa->setIcon(contas::IconeTipo(1));
    actTransferencia = acao(QStringLiteral("Transferência"), QStringLiteral("Adicionar Transferência"),
                            QKeySequence(Qt::CTRL | Qt::Key_T), &TContasFrame::NovaTransferencia);
    actTransferencia->setIcon(contas::IconeTipo(2));
    actReceitaModelo = acao(QStringLiteral("Receita de Modelo"), QString(), QKeySequence(Qt::CTRL | Qt::Key_K),
                            &TContasFrame::NovaReceitaDeModelo);
    // No method pointer is given because EditarLancamento takes an argument; the signal is
    // connected below instead. acao first marks the action as not existing, and definirExistencias
    // later replaces that with a test on the focused entry.
    actEditar = acao(QStringLiteral("Editar"), QStringLiteral("Editar Lançamento"), QKeySequence(Qt::CTRL | Qt::Key_E),
                     nullptr);
    actEditar->setIcon(contas::IconeBotao(QStringLiteral("E"), CorBotaoAtivo));
    kit::Ligar(actEditar, &QAction::triggered, this, [this] { executar([this] { EditarLancamento(false); }); });
    actEditarM = acao(QStringLiteral("Editar M"), QString(), QKeySequence(Qt::CTRL | Qt::Key_O), nullptr);
    kit::Ligar(actEditarM, &QAction::triggered, this, [this] { executar([this] { EditarLancamento(true); }); });

    // Marking.
    pmMarcar = new QMenu(this);
    pmMarcar->setObjectName(QStringLiteral("pmMarcar"));
    // aMarca and aAcao are passed on to Marcar. The mark is 0 for cleared, 1 for cancelled and 2
    // for reconciled; the action is 0 to follow the item's own check, 1 to mark and 2 to unmark.
    auto item = [this](QMenu *aMenu, const QString &aTexto, int aMarca, int aAcao) {
        QAction *a = aMenu->addAction(aTexto);
        kit::Ligar(a, &QAction::triggered, this, [this, aMarca, aAcao] { executar([this, aMarca, aAcao] { Marcar(aMarca, aAcao); }); });
        return a;
    };
    auto subMenu = [this, &item](const QString &aTexto, int aMarca, QAction *&todos, QAction *&nenhum) {
        auto *m = new QMenu(aTexto, this);
        todos = item(m, QStringLiteral("Marcar Todos"), aMarca, 1);
        nenhum = item(m, QStringLiteral("Desmarcar Todos"), aMarca, 2);
        return m;
    };
    actCompensado = item(pmMarcar, QStringLiteral("Compensado"), 0, 0);
    // Qt flips the check of a checkable action before it sends triggered, so Marcar finds in
    // isChecked the state the user asked for, not the former one.
    actCompensado->setCheckable(true);
    // addMenu returns the action that stands for the submenu, kept so that it can be hidden.
    // atualizarSelecao shows the submenus with two or more rows selected and the single items with
    // fewer.
    actCompensadoSub = pmMarcar->addMenu(subMenu(QStringLiteral("Compensado"), 0, actCompensadoTodos, actCompensadoNenhum));
    actCancelado = item(pmMarcar, QStringLiteral("Cancelado"), 1, 0);
    actCancelado->setCheckable(true);
    actCanceladoSub = pmMarcar->addMenu(subMenu(QStringLiteral("Cancelado"), 1, actCanceladoTodos, actCanceladoNenhum));
    pmMarcar->addSeparator();
    actEstornar = pmMarcar->addAction(QStringLiteral("Estonar Lançamento"));
    kit::Ligar(actEstornar, &QAction::triggered, this, [this] { executar([this] { EstornarLancamento(); }); });
    pmMarcar->addSeparator();
    actReconciliado = item(pmMarcar, QStringLiteral("Reconciliado"), 2, 0);
    actReconciliado->setCheckable(true);
    actReconciliadoSub = pmMarcar->addMenu(
        subMenu(QStringLiteral("Reconciliado"), 2, actReconciliadoTodos, actReconciliadoNenhum));
    actMarcar = new QAction(QStringLiteral("Marcar"), this);
    actMarcar->setMenu(pmMarcar);
    actMarcar->setIcon(contas::IconeBotao(QStringLiteral("✓"), QColor(46, 160, 67)));

    actApagar = acao(QStringLiteral("Apagar"), QStringLiteral("Apagar Lançamento"), QKeySequence(Qt::Key_Delete),
                     &TContasFrame::ApagarLancamentos);
    actApagar->setIcon(contas::IconeBotao(QStringLiteral("×"), QColor(200, 45, 45)));
    actAtualizar = acao(QStringLiteral("Atualizar"), QString(), {}, &TContasFrame::recarregarVista);

    // Tools.
    pmFerramentas = new QMenu(this);
    pmFerramentas->setObjectName(QStringLiteral("pmFerramentas"));
    actAgendarReceber = new QAction(QStringLiteral("Agendar Conta a Receber..."), this);
    // The tag is the type that AgendarConta passes on when it creates the schedule: 0 for an
    // amount to receive and 1 for one to pay.
    actAgendarReceber->setProperty("Tag", 0);
    actAgendarPagar = new QAction(QStringLiteral("Agendar Conta a Pagar..."), this);
    actAgendarPagar->setProperty("Tag", 1);
    for (QAction *a : {actAgendarReceber, actAgendarPagar})
        kit::Ligar(a, &QAction::triggered, this,
                   [this, a] { executar([this, a] { AgendarConta(a->property("Tag").toInt()); }); });
    actAgendarTransferencia = acao(QStringLiteral("Agendar Transferência..."), QString(), {},
                                   &TContasFrame::AgendarTransferencia);
    actAssociar = acao(QStringLiteral("Associar com Programação"), QString(), QKeySequence(Qt::CTRL | Qt::Key_A),
                       &TContasFrame::AssociarComProgramacao);
    actCopiar = acao(QStringLiteral("Copiar Lançamento"), QString(), QKeySequence(Qt::CTRL | Qt::Key_C),
                     &TContasFrame::CopiarLancamento);
    actMudarConta = acao(QStringLiteral("Mudar para Conta"), QStringLiteral("Mover para outra Conta"),
                         QKeySequence(Qt::CTRL | Qt::Key_M), &TContasFrame::MudarParaConta);
    auto *pmExportar = new QMenu(QStringLiteral("Exportar"), this);
    actExportarExcel = pmExportar->addAction(QStringLiteral("Para Excel"));
    actExportarCSV = pmExportar->addAction(QStringLiteral("Para CSV"));
    pmExportar->addSeparator();
    actExportarPersonalizado = pmExportar->addAction(QStringLiteral("Personalizado"));
    kit::Ligar(actExportarExcel, &QAction::triggered, this, [this] { ExportarPara(QStringLiteral("xls")); });
    kit::Ligar(actExportarCSV, &QAction::triggered, this, [this] { ExportarPara(QStringLiteral("csv")); });
    kit::Ligar(actExportarPersonalizado, &QAction::triggered, this, [] {
        if (LancamentoController)
            LancamentoController->ExportarParaPersonalizado();
    });
    // The check is also the filter's state: CarregarExtrato, mostrarConta and atualizarResumo ask
    // isChecked, and no separate field repeats it.
    actSemClassificacao = new QAction(QStringLiteral("Lançamentos sem Classificação"), this);
    actSemClassificacao->setCheckable(true);
    kit::Ligar(actSemClassificacao, &QAction::triggered, this,
            [this](bool on) { executar([this, on] { AlternarSemClassificacao(on); }); });
    pmFerramentas->addAction(actAgendarReceber);
    pmFerramentas->addAction(actAgendarPagar);
    pmFerramentas->addAction(actAgendarTransferencia);
    pmFerramentas->addSeparator();
    pmFerramentas->addAction(actAssociar);
    pmFerramentas->addAction(actCopiar);
    pmFerramentas->addAction(actMudarConta);
    pmFerramentas->addSeparator();
    actExportar = pmFerramentas->addMenu(pmExportar);
    pmFerramentas->addSeparator();
    pmFerramentas->addAction(actSemClassificacao);
    actFerramentas = new QAction(QStringLiteral("Ferramentas"), this);
    actFerramentas->setMenu(pmFerramentas);
    actFerramentas->setIcon(contas::IconeBotao(QStringLiteral("…"), QColor(120, 120, 120)));

    actImportarExtrato = acao(QStringLiteral("Importar Extrato"), QString(), {}, &TContasFrame::ImportarExtrato);
    pmImprimir = new QMenu(this);
    actImprimirGrid = pmImprimir->addAction(QStringLiteral("Imprimir"));
    actImprimirExtrato = pmImprimir->addAction(QStringLiteral("Imprimir Extrato"));
    actImprimirExtrato->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actImprimirExtrato->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action lives in a popup menu. Adding it to the frame as well lets its shortcut work
    // while the menu is closed.
    addAction(actImprimirExtrato);
    actExtratoCompleto = pmImprimir->addAction(QStringLiteral("Extrato Completo"));
    kit::Ligar(actImprimirExtrato, &QAction::triggered, this,
               [this] { executar([this] { TExtratoRelQR::ImprimirRel(FFiltro); }); });
    kit::Ligar(actExtratoCompleto, &QAction::triggered, this,
               [this] { executar([this] { TExtratoExRelQR::ImprimirRel(FFiltro); }); });
    actImprimir = new QAction(QStringLiteral("Imprimir"), this);
    actImprimir->setMenu(pmImprimir);
    // The toolbar button and the first entry of its menu do the same thing, so a click on the
    // button prints the grid without opening the menu.
    for (QAction *a : {actImprimir, actImprimirGrid})
        kit::Ligar(a, &QAction::triggered, this, [this] { Imprimir(); });
    actConfigurarColunas = acao(QStringLiteral("Configurar Colunas"), QString(), {}, &TContasFrame::ConfigurarColunas);
    // This names nearly the whole set of actions and both tool menus, so it has to run after they
    // have been created.
    definirExistencias();

    QToolBar *tb = LancamentosToolBar;
    tb->addAction(actReceita);
    tb->addAction(actDespesa);
    tb->addAction(actTransferencia);
    tb->addAction(actReceitaModelo);
    tb->addAction(actEditar);
    tb->addAction(actEditarM);
    tb->addSeparator();
    tb->addAction(actMarcar);
    tb->addSeparator();
    tb->addAction(actApagar);
    tb->addSeparator();
    tb->addAction(actAtualizar);
    tb->addAction(actFerramentas);
    tb->addAction(actImportarExtrato);
    tb->addSeparator();
    tb->addAction(actImprimir);
    tb->addSeparator();
    tb->addAction(actConfigurarColunas);
    // widgetForAction finds a button only after the action is in the toolbar, hence the position
    // after the addAction calls. Marking and tools open their menu with a click anywhere on the
    // button; printing has a separate arrow because its button has an action of its own.
    for (QAction *a : {actMarcar, actFerramentas, actImprimir})
        if (auto *b = qobject_cast<QToolButton *>(tb->widgetForAction(a)))
            b->setPopupMode(a == actImprimir ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    actAtualizar->setVisible(false);

    // Context menu of the grid.
    pmLancamentos = new QMenu(this);
    pmLancamentos->setObjectName(QStringLiteral("pmLancamentos"));
    pmLancamentos->addAction(actEditar);
    pmLancamentos->addSeparator();
    pmAgendar = new QMenu(QStringLiteral("Agendar"), this);
    pmAgendar->addAction(actAgendarReceber);
    pmAgendar->addAction(actAgendarPagar);
    pmAgendar->addAction(actAgendarTransferencia);
    pmLancamentos->addMenu(pmAgendar);
    pmLancamentos->addAction(actAssociar);
    pmLancamentos->addAction(actCopiar);
    pmLancamentos->addAction(actMudarConta);
    pmLancamentos->addSeparator();
    // Both the single item and the submenu of each mark are added. Their visibility, set by the
    // number of selected rows, decides which one the user sees.
    pmLancamentos->addAction(actCompensado);
    pmLancamentos->addAction(actCompensadoSub);
    pmLancamentos->addAction(actCancelado);
    pmLancamentos->addAction(actCanceladoSub);
    pmLancamentos->addAction(actEstornar);
    pmLancamentos->addAction(actReconciliado);
    pmLancamentos->addAction(actReconciliadoSub);
    pmLancamentos->addSeparator();
    pmLancamentos->addAction(actApagar);
    QTreeView *tree = tbvListLancamentos->Tree();
    kit::Ligar(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint &p) { pmLancamentos->popup(tree->viewport()->mapToGlobal(p)); });

    kit::Ligar(tbvListLancamentos, &kit::GridView::FocusedRecordChanged, this, [this] { lancamentoFocadoMudou(); });
    // Qt gives a view a new selection model when its model is set, so this connection has to come
    // after the grid has its model. Made earlier, it would stay with the old selection model and
    // the totals would not follow the selection.
    kit::Ligar(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { atualizarSelecao(); });
    // A layout change can alter which rows are shown, for example through the search box, so count
    // and totals are worked out again even if the selection did not change.
    kit::Ligar(tbvListLancamentos, &kit::GridView::LayoutChanged, this, [this] { atualizarSelecao(); });
    kit::Ligar(tbvListLancamentos, &kit::GridView::RecordDoubleClicked, this, [this] {
        // The double click follows the state of the edit action, so it cannot open an editor that
        // the toolbar refuses.
        if (actEditar->isVisible() && actEditar->isEnabled())
            executar([this] { EditarLancamento(false); });
    });
    edtPesquisa->SetTableView(tbvListLancamentos);
}

// Open may run before the frame is visible, and aplicarLarguraContas then waits. Showing the frame
// gives the stored width its next chance.
void TContasFrame::showEvent(QShowEvent *event)
{
    TModelFrame::showEvent(event);
    kit::Protegido([&] {
        aplicarLarguraContas();
    });
}

// A frame that was too narrow for the stored width may have grown enough now. The balance column
// comes second because its limit depends on the width the list ends up with.
void TContasFrame::resizeEvent(QResizeEvent *event)
{
    TModelFrame::resizeEvent(event);
    aplicarLarguraContas();
    ajustarColunaSaldo();
}

// The stored width of the account panel is set once the screen is laid out at its size.
void TContasFrame::aplicarLarguraContas()
{
    // Waits until the entries would keep more than 200 pixels: a stored width of 285 needs a
    // splitter wider than 485. Below that the value stays pending for a later resize.
    if (FLarguraContas <= 0 || !isVisible() || spContas->width() <= FLarguraContas + 200)
        return;
    spContas->setSizes({FLarguraContas, spContas->width() - FLarguraContas});
    // Zero means that nothing is pending. Without it each resize would undo a width that the user
    // has dragged since.
    FLarguraContas = 0;
}

// Counts the rows loaded so far, which can be fewer than the statement has while it is still
// arriving. A closed query gives 0, and that makes the empty label appear.
int TContasFrame::linhasVisiveis() const
{
    return LancamentoData && LancamentoData->qrListLancamentos.active() ? tbvListLancamentos->LoadedRecordCount() : 0;
}

// ---------------------------------------------------------------------------------------
// Life cycle

int TContasFrame::ContaFoco() { return g_contaFoco; }
bool TContasFrame::PrimeiraAbertura() { return g_primeiraAbertura; }
// Puts the state that outlives the frame back to that of a fresh start. The next Open then begins
// on the first account instead of the one shown last.
void TContasFrame::ReiniciarEstadoPrograma()
{
    g_contaFoco = -1;
    g_primeiraAbertura = true;
}

kit::GridView *TContasFrame::GetDxTableView() { return tbvListLancamentos; }

void TContasFrame::Imprimir()
{
    // The account's name goes into the print title. With the list closed or no account selected
    // the name is empty and the fixed part is printed alone.
    const QString conta = ContaData && ContaData->qrListConta->active() && ContaSelecionada() > 0
                              ? campo(*ContaData->qrListConta, "NOME").asString()
                              : QString();
    TRelatorioDataViews::Preview(tbvListLancamentos, QStringLiteral("Lançamentos | ") + conta, FFiltro, true, 100);
}

void TContasFrame::ExportarPara(const QString &anExtension)
{
    const bool xls = anExtension == QLatin1String("xls");
    TExportacaoDataViews::ExportarGrid(anExtension,
                                       xls ? QStringLiteral("Exportar para MS Excel") : QStringLiteral("Exportar para CSV"),
                                       QStringLiteral("Lançamentos"), tbvListLancamentos);
}

// The common way in for work started by buttons, menus and list focus, so that it gets the same
// treatment from kit::Protegido. passoTotais passes a lambda that holds references to its own
// parameters, so anAcao has to run before this returns.
void TContasFrame::executar(const std::function<void()> &anAcao)
{
    kit::Protegido(anAcao);
}

// Puts filters, buttons and counters back to their start, restores the stored width and grouping,
// and only then loads. The load reads FUsarData, FStatus and FReconciliado, so these must be set
// before AplicarFiltroConta is called.
void TContasFrame::Open()
{
    TModelFrame::Open();
    // The frame can be opened again after CloseFrame. A guard flag left true would make
    // contaFocadaMudou ignore the user's clicks on the accounts.
    FAbrindo = FAbrindoConta = FAbrindoFatura = FAtualizandoConta = FAtualizandoLancs = false;
    FFiltrandoConta = FEditando = FLimpandoFiltro = false;
    FComFaturas = false;
    FFiltroConta = nullptr;
    Guarda abrindo(FAbrindo);

    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btLancAgendados, btPersonalizado});
    btPersonalizado->DownStyle()->SetColor(CorBotaoAtivo);
    lbExtratoFatura->setFixedWidth(140);
    kit::GridView *g = tbvListLancamentos;
    g->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);
    g->ColumnByFieldName(QStringLiteral("CCustoStr"))->SetVisible(false);
    g->ColumnByFieldName(QStringLiteral("CCustoStr"))->SetVisibleForCustomization(false);
    g->ColumnByFieldName(QStringLiteral("COMPETENCIA"))->SetVisibleForCustomization(false);

    // A stored width too narrow to show the names (a list squeezed by a small window in an
    // earlier run) is not restored.
    int largura = Settings ? Settings->LoadIntUserProp(SecaoContas, QStringLiteral("ListWidth"), LarguraContasPadrao)
                           : LarguraContasPadrao;
    if (largura < LarguraContasMinima)
        largura = LarguraContasPadrao;
    FLarguraContas = largura;
    aplicarLarguraContas();

    // The statement starts with the last 30 days.
    const QDate hoje = QDate::currentDate();
    for (TznButton *bt : btPeriodos)
        bt->SetDown(false);
    btPersonalizado->SetDown(false);
    FDataDe = QDateTime(hoje.addDays(-30), QTime(0, 0));
    // The end is left open, so entries dated after today are listed too. It also lets
    // atualizarResumo take the balance from the last row instead of asking for it with a query.
    FDataAte = MaiorDataHora();
    FFiltroDataBt = btPeriodos.at(1);
    FFiltroDataBt->SetDown(true);
    FUsarData = true;
    // The same text that aplicarPeriodo builds for tag 1. The two have to stay alike, or the
    // heading would change when the user releases the button and presses it again.
    FFiltro = btPeriodos.at(1)->toolTip().toLower() + QStringLiteral(", desde ") + fmtData(FDataDe.date());
    mostrarTextoExtrato();
    // The value -1 means no filter. It cannot be 0, because 0 is itself a filter: not cleared in
    // FStatus and not reconciled in FReconciliado.
    FStatus = FReconciliado = -1;
    for (TznButton *bt : {btCompensados, btCancelados, btNaoCompensados, btReconciliados, btNaoReconciliados})
        bt->SetDown(false);
    FFiltroStatus = FFiltroRec = nullptr;
    FSelCount = 0;
    FSelRec = FSelDesp = Money();
    FIdArray.clear();
    actAtualizar->setVisible(false);
    for (QAction *a : std::as_const(mnAgrupar))
        a->setChecked(a->property("Tag").toInt() == 1);

    FContaGrp = Settings ? Settings->LoadIntUserProp(SecaoContas, QStringLiteral("Agrupamento"), 1) : 1;
    // A stored number outside 0 to 3 falls back to 1, so that one of the menu entries is checked
    // and the same number is written back on closing.
    if (FContaGrp < 0 || FContaGrp > 3)
        FContaGrp = 1;
    // Forced because nothing is loaded yet. This opens the account query and, through
    // mostrarConta, the entries. g_primeiraAbertura is read inside, which is why it is cleared at
    // the end of Open and not at the start.
    AplicarFiltroConta(0, true);
    AplicarAgrupamento(FContaGrp);

    if (ResourcesData)
        ResourcesData->AtualizarDataBtFiltros(btPeriodos.at(3), btPeriodos.at(4), btPeriodos.at(5));
    // The texts of these three buttons exist only after the call above, so the widths given at
    // creation no longer fit. A text of 40 pixels gives 74.
    for (int i = 3; i < 6; ++i)
        btPeriodos.at(i)->setFixedWidth(std::max(36, btPeriodos.at(i)->fontMetrics().horizontalAdvance(btPeriodos.at(i)->text()) + 34));
    habilitarServicos();
    g_primeiraAbertura = false;
}

void TContasFrame::UpdateFrame()
{
    TModelFrame::UpdateFrame();
    // Data changed elsewhere (an account added from the main window's menu).
    if (ContaData && ContaData->qrListConta->active())
        AtualizarMantendoPosicao();
}

void TContasFrame::CloseFrame()
{
    // Closing the account query can move the list's focus. With the flag set contaFocadaMudou
    // returns at once, so no entries are loaded on the way out.
    Guarda fechando(FAtualizandoConta);
    if (LancamentoData)
        LancamentoData->qrListLancamentos.close();
    if (ContaData)
        ContaData->qrListConta->close();
    if (FaturaContaData)
        FaturaContaData->qrListFaturas->close();
    if (FFiltroDataBt) {
        FFiltroDataBt->SetDown(false);
        FFiltroDataBt = nullptr;
    }
    // The columns are still in the grid after its query is closed, so the layout of the account
    // last shown can be read here. Earlier accounts were stored when mostrarConta left them.
    if (g_contaFoco > 0)
        armazenarLayout(g_contaFoco);
    if (Settings) {
        Settings->StoreIntUserProp(SecaoContas, QStringLiteral("ListWidth"), pnContas->width());
        Settings->StoreIntUserProp(SecaoContas, QStringLiteral("Agrupamento"), FContaGrp);
    }
    TModelFrame::CloseFrame();
}

// ---------------------------------------------------------------------------------------
// Account list

int TContasFrame::FiltroContaTag() const
{
    return FFiltroConta ? FFiltroConta->property("Tag").toInt() : -1;
}

// Returns the id on the query's current row, or -1 when the query is closed or empty. It follows
// the data and not the grid's highlight, so it is right even while the grid is being rebuilt.
// Callers treat 0 and below as no account.
int TContasFrame::ContaSelecionada() const
{
    if (!ContaData || !ContaData->qrListConta->active() || ContaData->qrListConta->isEmpty())
        return -1;
    return campo(*ContaData->qrListConta, "ID").asInteger();
}

// Reopens the account query with the condition for the chosen filter, finds the account again, and
// refreshes total, grid and entries. Without Forcar a click on the filter in force does nothing;
// CriarConta forces it because the rows have changed under the same filter.
void TContasFrame::AplicarFiltroConta(int aTag, bool Forcar)
{
    QAction *itemEscolhido = aTag == 1 ? mnContasEncerradas : aTag == 2 ? mnContasOcultas : mnContas;
    if (itemEscolhido == FFiltroConta && !Forcar)
        return;
    FFiltroConta = itemEscolhido;
    for (QAction *a : {mnContas, mnContasOcultas, mnContasEncerradas})
        a->setChecked(a == itemEscolhido);

    QString cond;
    // The conditions do not overlap. An account with inativo = 1 and show_listas = 0 is listed
    // under tag 1 only, since both other conditions ask for inativo = 0.
    switch (aTag) {
    case 1: cond = QStringLiteral("ct.inativo = 1"); break;
    case 2: cond = QStringLiteral("ct.inativo = 0 and ct.show_listas = 0"); break;
    default: cond = QStringLiteral("ct.show_listas = 1 and ct.inativo = 0"); break;
    }
    cond += QStringLiteral(" and 0=0");

    {
        Guarda g(FFiltrandoConta);
        CursorOcupado ampulheta;
        THIBQuery &q = *ContaData->qrListConta;
        q.disableControls();
        // Destroyed before the guard above, as locals go in reverse order. The signals that
        // enableControls may set off therefore still find FFiltrandoConta set. It also runs when
        // opening the query throws, so the controls do not stay disabled.
        auto reabilitar = qScopeGuard([&q] { q.enableControls(); });
        q.close();
        // The macro becomes part of the query's text, so it is set between close and open.
        q.MacroByName(QStringLiteral("Condition1")).setAsString(cond);
        q.open();
        q.first();
        // On the first opening the list stays on its first row. Later it looks for the account
        // last shown, and when the new filter does not list that one, it goes back to the first
        // row.
        if (!g_primeiraAbertura && g_contaFoco >= 0 && !q.locate(QStringLiteral("ID"), g_contaFoco))
            q.first();
    }
    btFiltroConta->setText(itemEscolhido->text());
    btFiltroConta->setFixedWidth(btFiltroConta->fontMetrics().horizontalAdvance(itemEscolhido->text()) + 30);
    CalcularSaldoTotal();
    tbvListConta->FullExpand();
    // The grid is told which row is current only after the groups are expanded, when the row has a
    // place on screen.
    if (ContaData->qrListConta->currentRow() >= 0)
        tbvListConta->SetFocusedRecordIndex(ContaData->qrListConta->currentRow());
    // Called directly because the guard silenced the focus signals above. It loads the entries
    // even if the account is still the same.
    mostrarConta();
}

// Clears the group levels and gives them out again in the order of the chosen grouping. The number
// is kept in FContaGrp, which CloseFrame stores. A value other than 0, 2 or 3 groups as 1 does.
void TContasFrame::AplicarAgrupamento(int aContaGrp)
{
    FContaGrp = aContaGrp;
    for (QAction *a : std::as_const(mnAgrupar))
        a->setChecked(a->property("Tag").toInt() == aContaGrp);
    kit::GridView *g = tbvListConta;
    g->BeginUpdate();
    for (kit::GridColumn *c : g->Columns())
        c->SetGroupIndex(-1);
    // Counts the levels used so far. With several currencies and grouping 2 the currency gets
    // level 0, TipoContaAgr 1 and TIPO_CONTA 2; with a single currency the last two get 0 and 1.
    int nivel = 0;
    if (ContaData && ContaData->TemVariasMoedas())
        g->ColumnByFieldName(QStringLiteral("MOEDA_SIGLA"))->SetGroupIndex(nivel++);
    kit::GridColumn *tipo = g->ColumnByFieldName(QStringLiteral("TIPO_CONTA"));
    kit::GridColumn *agr = g->ColumnByFieldName(QStringLiteral("TipoContaAgr"));
    switch (aContaGrp) {
    case 0: tipo->SetGroupIndex(nivel++); break;
    case 2: agr->SetGroupIndex(nivel++); tipo->SetGroupIndex(nivel++); break;
    case 3: tipo->SetGroupIndex(nivel++); agr->SetGroupIndex(nivel++); break;
    default: agr->SetGroupIndex(nivel++); break;
    }
    {
        // EndUpdate rebuilds the groups and expanding them moves rows, which can report a focus
        // change. The guard keeps that from loading the entries again.
        Guarda guard(FAtualizandoConta);
        g->EndUpdate();
        g->FullExpand();
    }
}

// Adds up the balances of the listed accounts that take part in the total, then widens the column
// if needed. The filter in force counts: with closed accounts listed, the total is that of the
// closed ones.
void TContasFrame::CalcularSaldoTotal()
{
    if (!ContaData || !ContaData->qrListConta->active())
        return;
    const TDataSet &ds = *ContaData->qrListConta;
    const int moeda = moedaPadrao();
    Money total;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant soma = valorEm(ds, r, "SOMA_SALDO");
        if (!(soma.isNull() || !soma.isValid() || soma.toInt() == 1))
            continue;
        // Amounts in other currencies are left out, not converted. Balances of 100 and 50 in the
        // default currency and 30 in another give 150.
        if (valorEm(ds, r, "MOEDA_ID").toInt() != moeda)
            continue;
        const QVariant saldo = valorEm(ds, r, "Saldo");
        if (saldo.isValid() && !saldo.isNull())
            total += Money::fromDouble(saldo.toDouble());
    }
    FSaldoContas = total;
    QString texto = total.toDisplay();
    if (ContaData->TemVariasMoedas() && ConfigData)
        texto = ConfigData->MoedaDefSigla() + QLatin1Char(' ') + texto;
    lbSaldoTotal->setText(texto);
    // The comparison is strict, so a total of exactly 0 is blue.
    corTexto(lbSaldoTotal, total < Money() ? CorVermelho : CorAzul);
    ajustarColunaSaldo();
}

// The balance column is as wide as its widest value (in bold), so the name keeps the rest.
void TContasFrame::ajustarColunaSaldo()
{
    QTreeView *tree = tbvListConta->Tree();
    QAbstractItemModel *m = tree->model();
    QHeaderView *h = tree->header();
    // Sections are searched by position because the user's layout may move columns. The value
    // stays -1 when the column is not shown, and the method then returns.
    int secao = -1;
    for (int i = 0; i < h->count(); ++i)
        if (const kit::GridColumn *c = tbvListConta->ColumnAtPosition(i); c && c->FieldName() == QLatin1String("SaldoSomado"))
            secao = i;
    if (!m || secao < 0)
        return;
    QFont negrito = tree->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    // Starts from a typical amount, so an empty list or one with small balances still gets a
    // column of reasonable width.
    int contas = fm.horizontalAdvance(QStringLiteral("0.000,00"));
    // Groups are measured apart because their width is capped. With accounts up to 80 pixels, a
    // group sum of 200 and a viewport of 300, the column gets max(80, min(200, 150)) + 10 = 160
    // pixels.
    int grupos = 0;
    // Walks the grouped tree in depth: group rows can hold further groups, and the accounts are
    // the rows at the bottom. It has to be a std::function because the lambda calls itself.
    std::function<void(const QModelIndex &)> medir = [&](const QModelIndex &pai) {
        for (int r = 0; r < m->rowCount(pai); ++r) {
            const QModelIndex linha = m->index(r, 0, pai);
            const int w = fm.horizontalAdvance(m->index(r, secao, pai).data().toString());
            if (linha.data(kit::GridGroupModel::IsGroupRole).toBool())
                grupos = qMax(grupos, w);
            else
                contas = qMax(contas, w);
            medir(linha);
        }
    };
    medir(QModelIndex());
    // Every account's balance whole; a group's sum beyond half the list is cut rather than
    // the names.
    const int largura = qMax(contas, qMin(grupos, tree->viewport()->width() / 2)) + 10;
    if (h->sectionSize(secao) != largura)
        h->resizeSection(secao, largura);
}

// Loads the entries when the user moves to another account. The flags cover the times when a
// reload or an editor moves the focus; the code that set them calls mostrarConta itself if it is
// needed.
void TContasFrame::contaFocadaMudou()
{
    if (FAbrindoConta || FAtualizandoConta || FFiltrandoConta || FAtualizandoLancs || FEditando)
        return;
    QTreeView *tree = tbvListConta->Tree();
    const QModelIndex atual = tree->currentIndex();
    // A group row hands the focus on to its first account.
    if (atual.isValid() && atual.data(kit::GridGroupModel::IsGroupRole).toBool()) {
        // Goes down through nested groups to the first account. Setting it as current reports a
        // new focus change, which comes back here with an account row, so this call stops after
        // that. A group without children leaves the focus where it is.
        QModelIndex filho = atual;
        while (filho.isValid() && filho.data(kit::GridGroupModel::IsGroupRole).toBool())
            filho = tree->model()->index(0, 0, filho);
        if (filho.isValid())
            tree->setCurrentIndex(filho);
        return;
    }
    const int conta = ContaSelecionada();
    // Comparing with FContaMostrada avoids a second load when the focus returns to the account
    // already on screen.
    if (conta > 0 && conta != FContaMostrada)
        executar([this] { mostrarConta(); });
}

// Each account's layout of the entries grid under "tbvListLancamentos_<id>". The values last
// read or written are kept, so that moving between accounts writes the file only when a
// layout changed.
void TContasFrame::armazenarLayout(int anIdConta)
{
    if (!Settings || anIdConta <= 0)
        return;
    // The grid names its values after itself, such as tbvListLancamentos.X. For account 12 the key
    // becomes tbvListLancamentos_12.X; keys with another start are kept as they are.
    const QString de = NomeVisaoLanc + QLatin1Char('.');
    const QString para = NomeVisaoLanc + QLatin1Char('_') + QString::number(anIdConta) + QLatin1Char('.');
    QList<QPair<QString, QString>> valores = tbvListLancamentos->LayoutValues();
    for (auto &[chave, valor] : valores)
        if (chave.startsWith(de))
            chave = para + chave.mid(de.size());
    auto guardado = FLayouts.constFind(anIdConta);
    if (guardado != FLayouts.constEnd() && *guardado == valores)
        return;
    MemIniFile ini(Settings->UserSettingFileName());
    for (const auto &[chave, valor] : std::as_const(valores))
        ini.writeString(GetSecaoConfig(), chave, valor);
    ini.updateFile();
    // Remembered after updateFile, so if the write throws, the comparison above still sees a
    // difference and the layout is written the next time.
    FLayouts.insert(anIdConta, valores);
}

// Applies an account's layout from memory if it was read or written before, otherwise from the
// settings file. An account with neither keeps the columns as the account before it left them.
void TContasFrame::restaurarLayout(int anIdConta)
{
    if (!Settings || anIdConta <= 0)
        return;
    const QString de = NomeVisaoLanc + QLatin1Char('.');
    const QString para = NomeVisaoLanc + QLatin1Char('_') + QString::number(anIdConta) + QLatin1Char('.');
    auto guardado = FLayouts.constFind(anIdConta);
    if (guardado != FLayouts.constEnd()) {
        // The stored texts are turned into numbers once. A text that is not a number is left out,
        // and the grid is then told that there is no value for that key.
        QHash<QString, int> porChave;
        for (const auto &[chave, valor] : *guardado)
            if (const auto v = IniTextToInt(valor))
                porChave.insert(chave, *v);
        tbvListLancamentos->ApplyLayoutValues([&](const QString &aChave) -> std::optional<int> {
            const auto it = porChave.constFind(aChave.startsWith(de) ? para + aChave.mid(de.size()) : aChave);
            return it == porChave.constEnd() ? std::nullopt : std::optional<int>(*it);
        });
        return;
    }
    const MemIniFile ini(Settings->UserSettingFileName());
    const QString secao = GetSecaoConfig();
    // Tells whether the file held at least one key for this account. If it held none, nothing is
    // remembered, and the next armazenarLayout writes the layout for the first time.
    bool algum = false;
    tbvListLancamentos->ApplyLayoutValues([&](const QString &aChave) -> std::optional<int> {
        const QString k = aChave.startsWith(de) ? para + aChave.mid(de.size()) : aChave;
        if (!ini.valueExists(secao, k))
            return std::nullopt;
        algum = true;
        return IniTextToInt(ini.readString(secao, k, QString()));
    });
    if (algum) {
        // The values are read back from the grid instead of being kept as the file had them.
        // armazenarLayout compares with LayoutValues, so both sides have to come from the same
        // source to be equal.
        QList<QPair<QString, QString>> valores = tbvListLancamentos->LayoutValues();
        for (auto &[chave, valor] : valores)
            if (chave.startsWith(de))
                chave = para + chave.mid(de.size());
        FLayouts.insert(anIdConta, valores);
    }
}

// Switches the entries side to the account on the query's current row: stores the old layout,
// restores the new one, adapts the columns to the kind of account and opens the statement or the
// invoices. It also runs with no account, to clear the title and disable the actions.
void TContasFrame::mostrarConta()
{
    if (FAtualizandoLancs || !ContaData)
        return;
    const int conta = ContaSelecionada();
    // The previous account's entries go first: the grid would lay them out again for nothing.
    if (LancamentoData && conta != FContaMostrada) {
        // Closing the query changes the grid's rows. The flag is held only for that moment, as the
        // load further down sets it again for itself.
        Guarda guard(FAtualizandoLancs);
        LancamentoData->qrListLancamentos.close();
    }
    kit::GridView *g = tbvListLancamentos;
    g->BeginUpdate();
    {
        // The grid leaves its update at the end of this block, before the entries are loaded, and
        // does so even if restoring the layout throws.
        auto fim = qScopeGuard([g] { g->EndUpdate(); });
        // This has to come before the columns are touched, since the layout is read from the grid
        // as it stands. After it g_contaFoco takes the new account.
        if (g_contaFoco > 0 && g_contaFoco != conta)
            armazenarLayout(g_contaFoco);
        g_contaFoco = conta;
        FContaMostrada = conta;
        // The balance columns a card took away come back for the next account (its own
        // layout, when it has one, decides after).
        if (FSubTipoConta == stCartaoCredito)
            for (const char *nome : {"Saldo", "TipoStr"})
                g->ColumnByFieldName(QString::fromLatin1(nome))->SetVisible(true);
        if (conta > 0) {
            const TField &restore = campo(*ContaData->qrListConta, "RESTORE_COLS");
            if (!restore.isNull() && restore.asInteger() == 1) {
                // The stored layout is ignored once and the flag cleared.
                ContaData->UpdateRestoreCols(conta);
                // Reading the account list again moves its focus. Without the flag this would call
                // mostrarConta from inside itself.
                Guarda guard(FAtualizandoConta);
                ContaData->ReabrirListaContas(conta);
            } else {
                restaurarLayout(conta);
            }
        }
        // Hidden and withdrawn from the column setup whatever the restored layout says, so a
        // layout that showed it has no effect.
        kit::GridColumn *fav = g->ColumnByFieldName(QStringLiteral("FAVORECIDO"));
        fav->SetVisible(false);
        fav->SetVisibleForCustomization(false);
        // A restored layout may bring its own grouping or sorting. Both are cleared so that the
        // entries stay in the query's order, grouped by month alone.
        for (kit::GridColumn *c : g->Columns()) {
            c->SetGroupIndex(-1);
            c->SetSortOrder(kit::GridSortOrder::None);
        }
        g->ColumnByFieldName(QStringLiteral("DataMes"))->SetGroupIndex(0);
        FSubTipoConta = conta > 0 ? campo(*ContaData->qrListConta, "SUB_TIPO_CONTA").asInteger() : -1;
        // A card has no balance column: its entries are read invoice by invoice.
        const bool cartao = FSubTipoConta == stCartaoCredito;
        // For a card the two columns are hidden and not offered. For other accounts they are only
        // offered, and their visibility is left to the layout restored above.
        for (const char *nome : {"Saldo", "TipoStr"}) {
            kit::GridColumn *c = g->ColumnByFieldName(QString::fromLatin1(nome));
            if (cartao)
                c->SetVisible(false);
            c->SetVisibleForCustomization(!cartao);
        }
    }
    kit::Habilitar(actReceita, conta > 0);
    kit::Habilitar(actDespesa, conta > 0);
    kit::Habilitar(actImportarExtrato, conta > 0);
    kit::Habilitar(actTransferencia, conta > 0);
    habilitarServicos();
    lbNomeConta->setText(conta > 0 ? campo(*ContaData->qrListConta, "NOME").asString() : QString());
    // The filter for unclassified entries works on a statement, so while it is on even a card is
    // shown as a statement. AlternarSemClassificacao applies the same rule when the filter
    // changes.
    if (FSubTipoConta == stCartaoCredito && !actSemClassificacao->isChecked())
        mudarParaFaturas();
    else
        mudarParaExtrato();
}

// Reads the account list again after a change and returns to the same account, invoice and entry.
// The entries' summary is not refreshed here, which is why callers follow with atualizarResumo.
void TContasFrame::AtualizarMantendoPosicao()
{
    if (!ContaData)
        return;
    const int conta = ContaSelecionada();
    // Ids are kept, not row numbers, because a change can add, remove or move rows. The entry's id
    // has to be taken before the list is read again.
    const int lanc = LancamentoSelecionado();
    {
        Guarda g1(FAtualizandoConta);
        Guarda g2(FAtualizandoLancs);
        tbvListConta->BeginUpdate();
        // Declared after the two guards, so it ends the update before they are released, and focus
        // signals from the rebuilt list are still ignored.
        auto fim = qScopeGuard([this] { tbvListConta->EndUpdate(); });
        ContaData->ReabrirListaContas(conta);
    }
    CalcularSaldoTotal();
    tbvListConta->FullExpand();
    // A card's invoice totals and states change with its entries: back to the same invoice.
    if (FComFaturas)
        mudarParaFaturas(faturaSelecionada());
    // A statement is not read again at this point, only placed back on its entry. ImportarExtrato
    // calls CarregarExtrato itself for that reason. If the entry is gone, the first row becomes
    // current.
    if (LancamentoData && LancamentoData->qrListLancamentos.active()) {
        TDataSet &ds = LancamentoData->qrListLancamentos;
        if (lanc < 0 || !ds.locate(QStringLiteral("ID"), lanc))
            ds.first();
    }
}

// ---------------------------------------------------------------------------------------
// Account operations

void TContasFrame::CriarConta()
{
    const int id = ContaData->AdicionarConta(QString(), false);
    if (id <= 0)
        return;
    // AplicarFiltroConta looks for g_contaFoco, so this makes the list open on the new account. If
    // the filter in force does not list it, the first account is taken.
    g_contaFoco = id;
    FContaMostrada = -1;
    const int tag = FiltroContaTag() < 0 ? 0 : FiltroContaTag();
    AplicarFiltroConta(tag, true);
}

// Opens the editor with focus signals silenced, then compares the current account with the one
// edited. If it is the same, the name and the summary are enough; if the edit took it out of the
// list, for example by closing it, the account now current is shown.
void TContasFrame::EditarConta()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    {
        Guarda g(FEditando);
        ContaData->EditarConta(conta);
    }
    CalcularSaldoTotal();
    tbvListConta->FullExpand();
    if (ContaSelecionada() == conta) {
        lbNomeConta->setText(campo(*ContaData->qrListConta, "NOME").asString());
        atualizarResumo();
    } else {
        mostrarConta();
    }
}

void TContasFrame::ApagarConta()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    if (ContaData->qrListConta->recordCount() == 1) {
        MostrarInformacao(QStringLiteral("Não é possível apagar a conta, pois é preciso ter ao menos uma registrada."));
        return;
    }
    // The name is read while the account is still the current row, for the message below.
    const QString nome = campo(*ContaData->qrListConta, "NOME").asString();
    if (ContaData->ContaTemProgramacao(conta)) {
        MostrarInformacao(QStringLiteral("Não é possível apagar a conta \"") + nome
                          + QStringLiteral("\". Ela está sendo utilizada em algum Agendamento."));
        return;
    }
    {
        Guarda g(FEditando);
        ContaData->ExcluirConta(conta);
    }
    CalcularSaldoTotal();
    tbvListConta->FullExpand();
    // After a deletion another account is current and its entries are loaded. If the account was
    // not deleted, it is still the one shown and nothing more is read.
    if (ContaSelecionada() != FContaMostrada)
        mostrarConta();
}

// ---------------------------------------------------------------------------------------
// Statement: period and filters

int TContasFrame::FiltroDataTag() const
{
    return FFiltroDataBt ? FFiltroDataBt->property("Tag").toInt() : -1;
}

void TContasFrame::mostrarTextoExtrato()
{
    lbExtrato->setText(QStringLiteral("Extrato: ") + FFiltro);
}

// Works out the dates and the heading text for a period and does not load anything. Callers set
// FUsarData and call CarregarExtrato afterwards. aTag has to lie between 0 and 6, as values below
// 6 are used as an index in btPeriodos.
void TContasFrame::aplicarPeriodo(int aTag, bool Pressionado)
{
    const QDate hoje = QDate::currentDate();
    // The dates are left as they were; FUsarData is false in this case and the load ignores them.
    if (!Pressionado) {
        FFiltro = TextoTodos;
        return;
    }
    // The caller has already put the chosen dates in FDataDe and FDataAte, so only the text is
    // built.
    if (aTag == 6) {
        FFiltro = QStringLiteral(" de ") + fmtData(FDataDe.date()) + QStringLiteral(" até ") + fmtData(FDataAte.date());
        return;
    }
    FDataAte = MaiorDataHora();
    if (aTag != 5)
        FDataDe = MenorDataHora();
    const QString dica = btPeriodos.at(aTag)->toolTip().toLower();
    switch (aTag) {
    case 0:
    case 1:
    case 2:
        // Counts back from today at midnight and leaves the end open. On 10/05 tag 0 starts at
        // 03/05, so today and the seven days before it are included, along with later entries.
        FDataDe = QDateTime(hoje.addDays(aTag == 0 ? -7 : aTag == 1 ? -30 : -60), QTime(0, 0));
        FFiltro = dica + QStringLiteral(", desde ") + fmtData(FDataDe.date());
        break;
    case 3:
        FDataDe = QDateTime(hoje, QTime(0, 0));
        FDataAte = FimDoDia(hoje);
        FFiltro = dica;
        break;
    case 4:
        // Covers the whole month, not just the days up to today. On 15/02/2024 this runs from
        // 01/02 to the end of 29/02.
        FDataDe = QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
        FDataAte = FimDoDia(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
        FFiltro = dica;
        break;
    default:
        FDataDe = QDateTime(QDate(hoje.year(), 1, 1), QTime(0, 0));
        FDataAte = FimDoDia(QDate(hoje.year(), 12, 31));
        FFiltro = dica;
        break;
    }
}

// The period buttons work as a group in which one can also be released. Pressing another button
// raises the former one; pressing the one in force raises it too, and the statement then shows the
// entries of the account without a period.
void TContasFrame::ClicarPeriodo(int aTag)
{
    if (FLimpandoFiltro || aTag < 0 || aTag > 5)
        return;
    TznButton *bt = btPeriodos.at(aTag);
    if (FFiltroDataBt && FFiltroDataBt != bt)
        FFiltroDataBt->SetDown(false);
    bt->SetDown(!bt->Down());
    const bool pressionado = bt->Down();
    FFiltroDataBt = pressionado ? bt : nullptr;
    // Builds the text before mostrarTextoExtrato shows it. FUsarData follows, as CarregarExtrato
    // reads it to decide whether the dates apply.
    aplicarPeriodo(aTag, pressionado);
    FUsarData = pressionado;
    mostrarTextoExtrato();
    CarregarExtrato();
}

void TContasFrame::ClicarPersonalizado()
{
    if (FLimpandoFiltro)
        return;
    // A weak pointer, because the dialog runs before it is used again: if the button were
    // destroyed meanwhile, it would read as null.
    QPointer<TznButton> anterior = FFiltroDataBt;
    const bool jaEmVigor = anterior == btPersonalizado;
    if (anterior && !jaEmVigor)
        anterior->SetDown(false);
    btPersonalizado->SetDown(true);
    // With a custom period in force the dialog starts with its dates. Otherwise it proposes 30
    // days back to the end of the current month: on 10/05 that is 10/04 to 31/05.
    QDate de = FDataDe.date();
    QDate ate = FDataAte.date();
    if (!jaEmVigor) {
        const QDate hoje = QDate::currentDate();
        de = hoje.addDays(-30);
        ate = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
    }
    const QPoint pos = pnFiltros->mapToGlobal(QPoint(0, btPersonalizado->geometry().bottom() + 2));
    // de and ate go in as the proposal and hold the user's choice afterwards. FDataDe and FDataAte
    // are not touched before the result is known, so cancelling leaves the period as it was.
    const int r = TSelPeriodoForm::ShowPeriodo(pos.x(), pos.y(), de, ate, false, apaLeft, 0);
    if (r != 1) {
        // Cancelled: the button in force before comes back, nothing is reloaded.
        if (!jaEmVigor) {
            btPersonalizado->SetDown(false);
            if (anterior)
                anterior->SetDown(true);
        }
        return;
    }
    FFiltroDataBt = btPersonalizado;
    FDataDe = QDateTime(de, QTime(0, 0));
    // The end of the day is used, so that entries with a time on the last day are still inside the
    // period.
    FDataAte = FimDoDia(ate);
    aplicarPeriodo(6, true);
    FUsarData = true;
    mostrarTextoExtrato();
    CarregarExtrato();
}

// Chooses one status or none: a second click on the same button sets FStatus back to -1. It works
// in the statement and in the invoice view, as recarregarVista picks the load by FComFaturas.
void TContasFrame::ClicarFiltroStatus(int aTag)
{
    TznButton *bt = aTag == 1 ? btCompensados : aTag == 2 ? btCancelados : btNaoCompensados;
    if (FFiltroStatus && FFiltroStatus != bt)
        FFiltroStatus->SetDown(false);
    bt->SetDown(!bt->Down());
    FFiltroStatus = bt->Down() ? bt : nullptr;
    FStatus = bt->Down() ? aTag : -1;
    recarregarVista();
}

// The same steps as ClicarFiltroStatus with fields of its own, so the status filter in force is
// kept.
void TContasFrame::ClicarFiltroReconciliado(int aTag)
{
    TznButton *bt = aTag == 1 ? btReconciliados : btNaoReconciliados;
    if (FFiltroRec && FFiltroRec != bt)
        FFiltroRec->SetDown(false);
    bt->SetDown(!bt->Down());
    FFiltroRec = bt->Down() ? bt : nullptr;
    FReconciliado = bt->Down() ? aTag : -1;
    recarregarVista();
}

// Reads the entries again without changing view, account or filters. The choice depends on
// FComFaturas, which is set when the view is switched.
void TContasFrame::recarregarVista()
{
    if (FComFaturas)
        CarregarFatura();
    else
        CarregarExtrato();
}

void TContasFrame::mudarParaExtrato()
{
    // Cleared before the load, because faturaSelecionada and atualizarResumo read it: with the old
    // value the summary would take the branch meant for invoices.
    FComFaturas = false;
    lbExtrato->show();
    lbExtratoFatura->hide();
    pnFiltros->show();
    lbPeriodos->show();
    for (TznButton *bt : std::as_const(btPeriodos))
        bt->show();
    btPersonalizado->show();
    LancamentosToolBar->show();
    // These widgets are created by montarFaturas, so this method may run only after the
    // constructor has finished.
    for (QWidget *w : std::initializer_list<QWidget *>{pnFiltrosFatura, pnFatura, FaturaToolBar})
        w->hide();
    FVazio->setText(TextoVazio);
    if (FaturaContaData && FaturaContaData->qrListFaturas->active())
        FaturaContaData->qrListFaturas->close();
    if (ContaData && ContaData->qrListConta->active())
        CarregarExtrato();
}

// Opens the entries of the current account with the filters in force. With no account the query is
// closed, and the steps in aposAbrirLista still run, so that totals and labels do not keep the
// former account's figures.
void TContasFrame::CarregarExtrato()
{
    if (!LancamentoData || !ContaData)
        return;
    const int conta = ContaSelecionada();
    CursorOcupado ampulheta;
    // Held to the end of the method, including aposAbrirLista. While it is set contaFocadaMudou,
    // mostrarConta and the handler for a finished read return at once.
    Guarda g(FAtualizandoLancs);
    // Today is read once per load: the clock goes through the time zone files each time.
    FHoje = QDate::currentDate();
    FLancModel->SetHoje(FHoje);
    tbvListLancamentos->BeginUpdate();
    auto fim = qScopeGuard([this] { tbvListLancamentos->EndUpdate(); });
    if (conta <= 0) {
        LancamentoData->qrListLancamentos.close();
    } else {
        // Without a period the widest dates are passed together with FUsarData false, so the
        // arguments are valid dates in both cases.
        const QDate ate = FUsarData ? FDataAte.date() : MaiorDataHora().date();
        const QDate de = FUsarData ? FDataDe.date() : MenorDataHora().date();
        LancamentoData->AbrirListaLancamentos(conta, FUsarData, de, ate, FStatus, FReconciliado,
                                              actSemClassificacao->isChecked());
    }
    // The update is normally ended here by hand, because aposAbrirLista counts the rows the grid
    // shows. The scope guard covers the case in which opening the query throws; dismissing it
    // avoids a second EndUpdate.
    fim.dismiss();
    tbvListLancamentos->EndUpdate();
    aposAbrirLista();
}

void TContasFrame::aposAbrirLista()
{
    FTotaisLidos = false;
    // A serial number for the load, compared by work that runs later. If load 7 starts the timer
    // and load 8 begins before it fires, 7 no longer equals FCargaExtrato and the totals of the
    // old statement are dropped.
    const int carga = ++FCargaExtrato;
    if (LancamentoData->qrListLancamentos.fetchPending())
        // A statement whose rows are not all there a moment after its first screen shows
        // its count and totals from the rows read plus a query over the rest: most
        // statements end before, and add their own rows up with no query at all. The query
        // takes the place of a chunk, so input never waits for both.
        QTimer::singleShot(EsperaTotais, this, [this, carga] {
            if (carga == FCargaExtrato && LancamentoData && LancamentoData->qrListLancamentos.fetchPending())
                LancamentoData->qrListLancamentos.runBetweenChunks(this, [this, carga] {
                    passoTotais(carga, std::make_shared<TLancamentoData::TTotaisPorPartes>(LancamentoData));
                });
        });
    // Runs at once, without waiting for the remaining rows. If rows are still missing, count and
    // totals stay blank because FTotaisLidos was cleared above.
    atualizarResumo();
    lancamentoFocadoMudou();
    atualizarSelecao();
}

// One step of the totals of a statement still arriving; the next takes the place of a
// later chunk. Dropped once the statement is another or all its rows are there.
void TContasFrame::passoTotais(int aCarga, const std::shared_ptr<TLancamentoData::TTotaisPorPartes> &aPartes)
{
    if (aCarga != FCargaExtrato || !LancamentoData || !LancamentoData->qrListLancamentos.fetchPending())
        return;
    executar([&] {
        // Passo does one part of the work and returns true while more remains. The shared pointer
        // keeps the partial sums alive from one step to the next, as the lambda of the next step
        // holds a copy of it.
        if (aPartes->Passo()) {
            LancamentoData->qrListLancamentos.runBetweenChunks(
                this, [this, aCarga, aPartes] { passoTotais(aCarga, aPartes); });
            return;
        }
        const TLancamentoData::TTotaisLista &t = aPartes->Totais();
        // The results go to members before FTotaisLidos is set, as atualizarSelecao reads them
        // from there as long as rows are arriving. Once the last row is in, it adds up the rows
        // themselves.
        FQtdeLista = t.Quantidade;
        FCreditosLista = t.Creditos;
        FDebitosLista = t.Debitos;
        FTotaisLidos = true;
        atualizarSelecao();
    });
}

// ---------------------------------------------------------------------------------------
// Summary bar and selection

void TContasFrame::atualizarResumo()
{
    // Works out balance, limit and available amount, then shows the panels that suit the kind of
    // account. The balance has several sources because asking the database for it costs more than
    // reading a value already loaded.
    const int conta = ContaSelecionada();
    if (conta <= 0) {
        FSaldo = FLimite = FSaldoDisponivel = Money();
        for (QWidget *w : std::initializer_list<QWidget *>{pnSaldo, pnDisponivel, pnLimite, pbLimite})
            w->hide();
        return;
    }
    const QDate ate = FUsarData ? FDataAte.date() : MaiorDataHora().date();
    // A statement that runs to the latest date with no mark filter ends on that balance: its
    // last running balance is the account's balance, with no further pass over the data.
    const TDataSet &lista = LancamentoData->qrListLancamentos;
    // True for a period with an open end. The button for the last 30 days qualifies; the one for
    // the month ends on its last day, so its balance is asked for up to that date.
    const bool ateOFim = !FUsarData || FDataAte >= MaiorDataHora();
    const TField &saldoDaConta = campo(*ContaData->qrListConta, "Saldo");
    if (FComFaturas) {
        // An invoice's entries are not the whole account: the balance is the account's own.
        FSaldo = saldoDaConta.isNull() ? ContaData->GetSaldoConta(conta, MaiorDataHora().date()) : saldoDaConta.asMoney();
    } else if (ateOFim && FStatus < 0 && FReconciliado < 0 && !actSemClassificacao->isChecked() && lista.active()
        && !lista.isEmpty()) {
        // While its rows are still arriving, the same balance as the account list has it.
        if (!lista.fetchPending())
            FSaldo = Money::fromDouble(valorEm(lista, lista.recordCount() - 1, "Saldo").toDouble());
        else if (!FUsarData && !saldoDaConta.isNull())
            FSaldo = saldoDaConta.asMoney();
        else
            FSaldo = ContaData->GetSaldoConta(conta, ate);
    } else {
        FSaldo = ContaData->GetSaldoConta(conta, ate);
    }
    FLimite = campo(*ContaData->qrListConta, "LIMITE").asMoney();
    // The available amount is the balance plus the limit: a balance of -300 with a limit of 1000
    // leaves 700.
    FSaldoDisponivel = FSaldo + FLimite;

    auto pintar = [](QFrame *p, QLabel *cap, QLabel *val, Money v) {
        const bool neg = v < Money();
        contas::PintarFundo(p, neg ? CorPainelVermelho : CorPainelAzul);
        corTexto(cap, neg ? CorVermelho : CorAzul);
        corTexto(val, neg ? CorVermelho : CorAzul);
        val->setText(v.toDisplay());
    };
    const int kind = FSubTipoConta;
    if (kind == stCartaoCredito) {
        pnSaldo->hide();
        pnDisponivel->show();
        pnLimite->show();
        lbDisponivelCaption->setToolTip(QStringLiteral("limite disponivel"));
        pnDisponivel->setToolTip(QStringLiteral("limite disponivel"));
        pintar(pnDisponivel, lbDisponivelCaption, lbDisponivel, FSaldoDisponivel);
        lbLimite->setText(FLimite.toDisplay());
        // The used share is the limit less the available amount, over the limit. With a limit of
        // 1000 and 700 available it is 30. A limit of 0 stays at 0, which avoids the division.
        int usado = 0;
        if (!FLimite.isZero())
            usado = int(((FLimite - FSaldoDisponivel).toDouble() / FLimite.toDouble()) * 100.0);
        // A card over its limit goes past 100: with a limit of 1000 and -200 available the share
        // is 120. The bar stops at 100 and the tooltip says 120.
        pbLimite->setValue(std::clamp(usado, 0, 100));
        pbLimite->setToolTip(QStringLiteral("%1% do limite usado").arg(usado));
        pbLimite->show();
    } else if (kind == stContaCorrente || kind == stPoupanca || kind == stInvestimentos || kind == stCobranca) {
        pnSaldo->show();
        pnSaldo->setToolTip(QStringLiteral("saldo atual"));
        pintar(pnSaldo, lbSaldoCaption, lbSaldo, FSaldo);
        pnDisponivel->show();
        pnDisponivel->setToolTip(QStringLiteral("disponível(saldo + limite)"));
        pintar(pnDisponivel, lbDisponivelCaption, lbDisponivel, FSaldoDisponivel);
        pnLimite->show();
        lbLimite->setText(FLimite.toDisplay());
        pbLimite->hide();
    } else {
        // The remaining kinds show their balance alone. Limit and available amount are computed
        // above for them as well but not displayed.
        pnSaldo->show();
        pnSaldo->setToolTip(QStringLiteral("saldo atual"));
        pintar(pnSaldo, lbSaldoCaption, lbSaldo, FSaldo);
        pnDisponivel->hide();
        pnLimite->hide();
        pbLimite->hide();
    }
}

// Turns the selected grid rows into row numbers of the data set, leaving out the month rows. The
// numbers hold until the query is read again; code that needs the rows after a reload has to keep
// ids, as Marcar does.
QList<int> TContasFrame::registrosSelecionados() const
{
    QList<int> out;
    const QItemSelectionModel *sel = tbvListLancamentos->Tree()->selectionModel();
    if (!sel)
        return out;
    for (const QModelIndex &i : sel->selectedRows(0)) {
        const int r = i.data(kit::GridGroupModel::RecordRole).toInt();
        if (r >= 0 && !i.data(kit::GridGroupModel::IsGroupRole).toBool())
            out << r;
    }
    return out;
}

// Returns the id of the focused entry, which need not be the selected one when several rows are
// marked. It gives -1 when the query is closed or the focus is on no entry.
int TContasFrame::LancamentoSelecionado() const
{
    if (!LancamentoData || !LancamentoData->qrListLancamentos.active())
        return -1;
    const int r = tbvListLancamentos->FocusedRecordIndex();
    if (r < 0)
        return -1;
    return valorEm(LancamentoData->qrListLancamentos, r, "ID").toInt();
}

// Selects entries by id after a reload has moved or renumbered them. Ids that are no longer in the
// list, or whose row the grid does not show, are passed over without notice.
void TContasFrame::SelecionarLancamentos(const QList<int> &anIds)
{
    if (!LancamentoData)
        return;
    const TDataSet &ds = LancamentoData->qrListLancamentos;
    QTreeView *tree = tbvListLancamentos->Tree();
    QItemSelection sel;
    QModelIndex primeiro;
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (!anIds.contains(valorEm(ds, r, "ID").toInt()))
            continue;
        const QModelIndex i = tbvListLancamentos->GroupModel()->IndexOfRecord(r);
        if (!i.isValid())
            continue;
        if (!primeiro.isValid())
            primeiro = i;
        sel.select(i, i);
    }
    // Moves the focus with NoUpdate, so the selection is left alone, and the line after it
    // replaces the selection as a whole. A plain setCurrentIndex on the view would change the
    // selection as well.
    if (primeiro.isValid())
        tree->selectionModel()->setCurrentIndex(primeiro, QItemSelectionModel::NoUpdate);
    tree->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    atualizarSelecao();
}

// Brings what depends on the selection up to date: enabled actions, the list of ids, the sums, the
// count and the check marks. It runs on selection changes, on layout changes and after loads, so
// it has to give the right result from the present state alone.
void TContasFrame::atualizarSelecao()
{
    // Taking the month rows out of the selection below reports a selection change, which would
    // call this method again from inside.
    if (FAjustandoSelecao)
        return;
    Guarda g(FAjustandoSelecao);
    QTreeView *tree = tbvListLancamentos->Tree();
    // Group rows are never selected.
    if (QItemSelectionModel *sm = tree->selectionModel()) {
        QItemSelection grupos;
        for (const QModelIndex &i : sm->selectedRows(0))
            if (i.data(kit::GridGroupModel::IsGroupRole).toBool())
                grupos.select(i, i);
        if (!grupos.isEmpty())
            sm->select(grupos, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }

    const QList<int> regs = registrosSelecionados();
    const int n = int(regs.size());
    FSelCount = n;
    const bool aberto = LancamentoData && LancamentoData->qrListLancamentos.active();
    // These actions work on one entry, so they need exactly one selected row. habilitarServicos,
    // called at the end, narrows the association further by what the entry holds.
    kit::Habilitar(actEditar, n == 1);
    kit::Habilitar(actEditarM, n == 1);
    kit::Habilitar(actCopiar, n == 1);
    kit::Habilitar(actMudarConta, n == 1);
    for (QAction *a : {actAgendarReceber, actAgendarPagar, actAgendarTransferencia})
        kit::Habilitar(a, n == 1);
    // With no row selected the single items stay visible but disabled, so the menu keeps its
    // shape. From two rows on, the submenus take their place, since one check could not stand for
    // rows with different marks.
    for (QAction *a : {actCompensado, actCancelado, actReconciliado}) {
        kit::Habilitar(a, n >= 1);
        a->setVisible(n < 2);
    }
    for (QAction *a : {actCompensadoSub, actCanceladoSub, actReconciliadoSub}) {
        kit::Habilitar(a, n >= 2);
        a->setVisible(n >= 2);
    }
    kit::Habilitar(actApagar, n >= 1);

    FIdArray.clear();
    FSelRec = FSelDesp = Money();
    // Field positions once: the sums below may run over tens of thousands of rows.
    const TDataSet *lds = aberto ? &LancamentoData->qrListLancamentos : nullptr;
    // The positions are -1 when the query is closed. They are not used then, as the loops that
    // read them run only when it is open.
    const int fId = lds ? campo(*lds, "ID").index() : -1;
    const int fStatus = lds ? campo(*lds, "STATUS").index() : -1;
    const int fTipo = lds ? campo(*lds, "TIPO").index() : -1;
    const int fValorReal = lds ? campo(*lds, "ValorReal").index() : -1;
    const int fReceita = lds ? campo(*lds, "Receita").index() : -1;
    const int fReceitaSum = lds ? campo(*lds, "ReceitaSum").index() : -1;
    const int fDespesa = lds ? campo(*lds, "Despesa").index() : -1;
    if (aberto) {
        const TDataSet &ds = *lds;
        for (int r : regs) {
            FIdArray << ds.valueAt(r, fId).toInt();
            // A cancelled entry keeps its id in FIdArray, so it can be deleted or unmarked, but it
            // adds nothing to the sums. Selecting a credit of 100 and a cancelled one of 50 gives
            // two ids and a sum of 100.
            if (ds.valueAt(r, fStatus).toInt() == 2)
                continue;
            const int tipo = ds.valueAt(r, fTipo).toInt();
            const Money v = Money::fromDouble(ds.valueAt(r, fValorReal).toDouble());
            if (tipo == 0 || tipo == 3)
                FSelRec += v;
            else
                FSelDesp += v;
        }
    }

    if (FVazio) {
        FVazio->setGeometry(0, 0, tbvListLancamentos->Tree()->viewport()->width(), 60);
        FVazio->setVisible(linhasVisiveis() == 0);
    }
    lbSelecionados->setVisible(n >= 2);
    lbSelecionados->setText(QString::number(n) + QStringLiteral(" selecionados"));
    // A statement still arriving counts and adds up from its aggregate (blank until read).
    const bool chegando = aberto && tbvListLancamentos->FetchPending();
    // Picks the source of the count: 0 for a closed query, the query's own total while rows
    // arrive, and the grid's count once they are all there.
    const int linhas = !aberto ? 0 : chegando ? FQtdeLista : tbvListLancamentos->RecordCount();
    lbItens->setText(chegando && !FTotaisLidos
                         ? QString()
                         : QString::number(linhas) + (linhas < 2 ? QStringLiteral(" item") : QStringLiteral(" itens")));

    Money creditos, debitos;
    // A single selected row still shows the totals of the list. The sums of the selection replace
    // them from two rows on, with captions and tooltips that say so.
    if (n < 2) {
        if (chegando) {
            creditos = FCreditosLista;
            debitos = FDebitosLista;
        } else if (aberto) {
            const TDataSet &ds = LancamentoData->qrListLancamentos;
            // Credits and debits of the rows shown, cancelled rows left out and incoming
            // transfers counted, so that the balance before the period plus both is the
            // balance the summary bar and the account list show.
            for (int r : tbvListLancamentos->RecordIndexes()) {
                if (ds.valueAt(r, fStatus).toInt() == 2)
                    continue;
                const int tipo = ds.valueAt(r, fTipo).toInt();
                if (tipo == 3)
                    creditos += Money::fromDouble(ds.valueAt(r, fReceita).toDouble());
                else if (tipo == 0)
                    creditos += Money::fromDouble(ds.valueAt(r, fReceitaSum).toDouble());
                else
                    debitos += Money::fromDouble(ds.valueAt(r, fDespesa).toDouble());
            }
        }
        lbTotalCreditosCaption->setText(QStringLiteral("total créditos"));
        lbTotalDebitosCaption->setText(QStringLiteral("total débitos"));
        for (QLabel *l : {lbTotalCreditosCaption, lbTotalCreditos})
            l->setToolTip(QStringLiteral("total de créditos"));
        for (QLabel *l : {lbTotalDebitosCaption, lbTotalDebitos})
            l->setToolTip(QStringLiteral("total de débitos"));
    } else {
        creditos = FSelRec;
        debitos = FSelDesp;
        lbTotalCreditosCaption->setText(QStringLiteral("total créditos (sel.)"));
        lbTotalDebitosCaption->setText(QStringLiteral("total débitos (sel.)"));
        for (QLabel *l : {lbTotalCreditosCaption, lbTotalCreditos})
            l->setToolTip(QStringLiteral("total de créditos selecionados"));
        for (QLabel *l : {lbTotalDebitosCaption, lbTotalDebitos})
            l->setToolTip(QStringLiteral("total de débitos selecionados"));
    }
    // Blank rather than 0 while the totals are unknown, so that nobody takes a statement still
    // loading for an empty one. The sums of a selection are known at once and are shown.
    const bool emBranco = n < 2 && chegando && !FTotaisLidos;
    lbTotalCreditos->setText(emBranco ? QString() : creditos.toDisplay());
    lbTotalDebitos->setText(emBranco ? QString() : debitos.toDisplay());

    bool comp = false, canc = false, rec = false;
    if (n == 1 && aberto) {
        const TDataSet &ds = LancamentoData->qrListLancamentos;
        const int st = valorEm(ds, regs.first(), "STATUS").toInt();
        comp = st == 1;
        canc = st == 2;
        rec = valorEm(ds, regs.first(), "RECONCILIADO").toInt() == 1;
    }
    // setChecked does not send triggered, so updating the marks from here does not run Marcar.
    actCompensado->setChecked(comp);
    actCancelado->setChecked(canc);
    actReconciliado->setChecked(rec);
    habilitarServicos();
}

// Adapts the menu to the type of the focused entry: receivable and payable schedules for types 0
// and 1, a transfer schedule for the others. The action names change with it.
void TContasFrame::lancamentoFocadoMudou()
{
    if (!LancamentoData || !LancamentoData->qrListLancamentos.active())
        return;
    QTreeView *tree = tbvListLancamentos->Tree();
    const QModelIndex atual = tree->currentIndex();
    // A month row passes the focus to its first entry, and the focus change that follows runs the
    // rest of this method for that entry. This is skipped while atualizarSelecao is adjusting the
    // selection, so the two do not act on each other.
    if (atual.isValid() && atual.data(kit::GridGroupModel::IsGroupRole).toBool() && !FAjustandoSelecao) {
        QModelIndex filho = tree->model()->index(0, 0, atual);
        while (filho.isValid() && filho.data(kit::GridGroupModel::IsGroupRole).toBool())
            filho = tree->model()->index(0, 0, filho);
        if (filho.isValid()) {
            tree->setCurrentIndex(filho);
            return;
        }
    }
    const int r = tbvListLancamentos->FocusedRecordIndex();
    const TDataSet &ds = LancamentoData->qrListLancamentos;
    // Without a focused entry the type counts as 0, so the menu shows the entries for ordinary
    // income and not an undefined mix.
    const int tipo = r >= 0 ? valorEm(ds, r, "TIPO").toInt() : 0;
    if (tipo == 0 || tipo == 1) {
        actAssociar->setText(tipo == 0 ? QStringLiteral("Associar com Conta a Receber")
                                       : QStringLiteral("Associar com Conta a Pagar"));
        actAgendarTransferencia->setVisible(false);
        actAgendarReceber->setVisible(true);
        actAgendarPagar->setVisible(true);
    } else {
        actAssociar->setText(QStringLiteral("Associar com Transferência Programada"));
        actAgendarTransferencia->setVisible(true);
        actAgendarReceber->setVisible(false);
        actAgendarPagar->setVisible(false);
    }
    habilitarServicos();
}

// What each entry runs, where it may be missing: an editor the screens did not install, or
// a subsystem not built (schedules, reports, import: nothing is wired to them).
void TContasFrame::definirExistencias()
{
    // Asks for the dialogs each time a test runs instead of keeping a copy, so an editor installed
    // after this screen was built is still found.
    const auto dialogos = [] { return TLancamentoData::Dialogos(); };
    for (QAction *a : {actReceita, actDespesa, actReceitaModelo})
        kit::DefinirExiste(a, [dialogos] { return bool(dialogos().EditorLancamento); });
    kit::DefinirExiste(actTransferencia, [dialogos] { return bool(dialogos().EditorTransferencia); });
    // The focused entry's editor: a transfer's own, else the transaction editor.
    for (QAction *a : {actEditar, actEditarM})
        kit::DefinirExiste(a, [this, dialogos] {
            const bool aberto = LancamentoData && LancamentoData->qrListLancamentos.active();
            const int r = aberto ? tbvListLancamentos->FocusedRecordIndex() : -1;
            // With no focused entry the type is -1, which leads to the transaction editor: the
            // edit action is then judged by the editor that ordinary entries use.
            const int tipo = r >= 0 ? valorEm(LancamentoData->qrListLancamentos, r, "TIPO").toInt() : -1;
            return tipo == tlTransferencia || tipo == tlTransfEntrada ? bool(dialogos().EditorTransferencia)
                                                         : bool(dialogos().EditorLancamento);
        });
    kit::DefinirExiste(actAssociar, [dialogos] { return bool(dialogos().AssociarProgramacao); });
    kit::DefinirExiste(actImportarExtrato,
                       [] { return ImportacaoData && bool(TImportacaoData::Dialogos().AbrirArquivo); });
    for (QAction *a : {actAgendarReceber, actAgendarPagar})
        kit::DefinirExiste(a, [] { return ProgramacaoData && bool(TProgramacaoData::Dialogos().EditorProgramacao); });
    kit::DefinirExiste(actAgendarTransferencia,
                       [] { return ProgramacaoData && bool(TProgramacaoData::Dialogos().EditorTransferencia); });
    kit::DefinirExiste(actEstornar, [] { return ProgramacaoData != nullptr; });
    kit::DefinirExiste(actExportarPersonalizado, [] { return LancamentoController != nullptr; });
    for (QAction *a : {actExportarExcel, actExportarCSV})
        kit::DefinirExiste(a, [] { return ExportacaoData != nullptr; });
    kit::HabilitarPeloMenu(actExportar, actExportar->menu());
    kit::HabilitarPeloMenu(actFerramentas, pmFerramentas);
    kit::HabilitarPeloMenu(actImprimir, pmImprimir);
}

// What depends on the focused entry and the selection.
void TContasFrame::habilitarServicos()
{
    const bool aberto = LancamentoData && LancamentoData->qrListLancamentos.active();
    const int r = aberto ? tbvListLancamentos->FocusedRecordIndex() : -1;
    const TDataSet *ds = aberto ? &LancamentoData->qrListLancamentos : nullptr;
    // Without a focused row both values are 0. The association is still refused in that case
    // unless exactly one row is selected, because um is tested with them.
    const int temProg = r >= 0 ? valorEm(*ds, r, "TEM_PROGRAMACAO").toInt() : 0;
    const int temDiv = r >= 0 ? valorEm(*ds, r, "TEM_DIV").toInt() : 0;
    const bool um = FSelCount == 1;
    // An entry that already has a schedule, or for which TEM_DIV is not 0, cannot be associated.
    kit::Habilitar(actAssociar, um && temProg == 0 && temDiv == 0);
    kit::Habilitar(actEditar, um);
    kit::Habilitar(actEditarM, um);
}

// ---------------------------------------------------------------------------------------
// Entry operations

int TContasFrame::faturaSelecionada() const
{
    // Gives -1 in the statement view even for a card, so new entries made there are passed on
    // without an invoice.
    if (!FComFaturas || !FaturaContaData || !FaturaContaData->qrListFaturas->active()
        || FaturaContaData->qrListFaturas->isEmpty())
        return -1;
    return campo(*FaturaContaData->qrListFaturas, "ID").asInteger();
}

// The invoice questions: only for a card, and only on an invoice in one of the states.
bool TContasFrame::perguntarFatura(const QList<int> &aSituacoes, const QString &aTexto)
{
    // True means go on. Where no question applies the answer is true at once, so callers can put
    // this in a single condition.
    if (FSubTipoConta != stCartaoCredito || faturaSelecionada() < 0)
        return true;
    const int situacao = campo(*FaturaContaData->qrListFaturas, "SITUACAO").asInteger();
    if (!aSituacoes.contains(situacao))
        return true;
    return ConfirmarPadraoNao(aTexto) == kit::mrYes;
}

void TContasFrame::NovaReceita()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    // Income asks only on a paid invoice. The expense methods below ask on a closed one as well.
    if (!perguntarFatura({sfPaga}, QStringLiteral("A Fatura selecionada já está Encerrada. Você quer continuar mesmo assim?")))
        return;
    LancamentoData->NovaReceita(conta, faturaSelecionada(), 0, -1, Money(), QString());
    // Called whether or not an entry was saved, since the result is not looked at here. The
    // summary comes after it because it reads the balance from the refreshed account list.
    AtualizarMantendoPosicao();
    atualizarResumo();
}

void TContasFrame::NovaDespesa()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    if (!perguntarFatura({sfFechada, sfPaga},
                         QStringLiteral("A Fatura selecionada já está Fechada/Encerrada. Você quer continuar mesmo assim?")))
        return;
    LancamentoData->NovaDespesa(conta, faturaSelecionada());
    AtualizarMantendoPosicao();
    atualizarResumo();
}

void TContasFrame::NovaDespesaParcelada()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    if (!perguntarFatura({sfFechada, sfPaga},
                         QStringLiteral("A Fatura selecionada já está Fechada/Encerrada. Você quer continuar mesmo assim?")))
        return;
    LancamentoData->NovaDespesaParcelada(conta, faturaSelecionada());
    AtualizarMantendoPosicao();
    atualizarResumo();
}

void TContasFrame::NovaTransferencia()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    LancamentoData->NovaTransferencia(conta, -1, faturaSelecionada(), 0, -1, Money(), QString());
    AtualizarMantendoPosicao();
    atualizarResumo();
}

void TContasFrame::NovaReceitaDeModelo()
{
    const int conta = ContaSelecionada();
    if (conta <= 0)
        return;
    if (!perguntarFatura({sfPaga}, QStringLiteral("A Fatura selecionada já está Encerrada. Você quer continuar mesmo assim?")))
        return;
    LancamentoData->NovaReceitaDeModelo(-1, conta, faturaSelecionada(), 0, -1, Money::fromInt(60), QString());
    AtualizarMantendoPosicao();
    atualizarResumo();
}

// Edits the focused entry after up to two questions, one about the invoice and one about the
// reconciled mark. The lists are read again only when something was saved, so leaving the editor
// does not cost a reload.
void TContasFrame::EditarLancamento(bool ComM)
{
    // Shortcuts and double clicks lead here too, and the action's state tells whether exactly one
    // row is selected.
    if (!actEditar->isEnabled())
        return;
    const int r = tbvListLancamentos->FocusedRecordIndex();
    if (r < 0)
        return;
    if (!perguntarFatura({sfFechada, sfPaga},
                         QStringLiteral("A Fatura selecionada já está Fechada. Você quer continuar mesmo assim?")))
        return;
    const TDataSet &ds = LancamentoData->qrListLancamentos;
    if (valorEm(ds, r, "RECONCILIADO").toInt() == 1
        && ConfirmarPadraoNao(QStringLiteral("O Lançamento está marcado como Reconciliado.\r\n\r\n"
                                             "Tem certeza que quer editar as informações dele?"))
               != kit::mrYes)
        return;
    // The id is taken before the editor opens, because saving may move the entry to another row.
    const int id = valorEm(ds, r, "ID").toInt();
    bool salvo = false;
    {
        Guarda g(FAtualizandoLancs);
        salvo = LancamentoData->EditarLancamento(id, ComM);
    }
    if (salvo) {
        AtualizarMantendoPosicao();
        atualizarResumo();
        atualizarSelecao();
    }
}

// Works on FIdArray, which atualizarSelecao filled from the selection, so one call deletes several
// entries. The guard keeps the list from reacting while rows disappear.
void TContasFrame::ApagarLancamentos()
{
    if (FIdArray.isEmpty())
        return;
    bool apagado = false;
    {
        Guarda g(FAtualizandoLancs);
        apagado = LancamentoData->ExcluirLancamento(FIdArray, true);
    }
    if (apagado) {
        AtualizarMantendoPosicao();
        atualizarResumo();
        atualizarSelecao();
    }
}

void TContasFrame::MudarParaConta()
{
    if (LancamentoSelecionado() < 0)
        return;
    bool movido = false;
    {
        Guarda g(FAtualizandoLancs);
        movido = TMoverContaForm::MoverParaConta(this);
    }
    if (movido) {
        AtualizarMantendoPosicao();
        atualizarResumo();
        atualizarSelecao();
    }
}

void TContasFrame::ImportarExtrato()
{
    const int conta = ContaSelecionada();
    if (conta <= 0 || !ImportacaoData)
        return;
    const int fatura = faturaSelecionada();
    // In the invoice view the import needs an invoice to put the entries in. In the statement view
    // fatura is -1 and the import goes to the account alone.
    if (FComFaturas && fatura <= 0) {
        MostrarInformacao(QStringLiteral("Nenhuma fatura selecionada para efetuar a importação.\n\n"
                                         "Por favor, alterne entre os filtros de faturas para escolher uma na qual"
                                         " deseja importar o extrato."));
        return;
    }
    // Whatever the import answers, the list shows what the file now holds.
    ImportacaoData->ImportarExtrato(conta, fatura);
    AtualizarMantendoPosicao();
    // A card's invoice was read again above; a statement is read here.
    if (!FComFaturas)
        CarregarExtrato();
    atualizarResumo();
}

void TContasFrame::CopiarLancamento()
{
    const int id = LancamentoSelecionado();
    if (id < 0)
        return;
    int copia = 0;
    {
        Guarda g(FAtualizandoLancs);
        copia = LancamentoData->DuplicarLancamentos(id);
    }
    if (copia > 0) {
        // The focus moves to the copy first. AtualizarMantendoPosicao takes the entry to return to
        // from the grid's focus, so in the other order the screen would go back to the original.
        const int cur = LancamentoData->qrListLancamentos.currentRow();
        if (cur >= 0)
            tbvListLancamentos->SetFocusedRecordIndex(cur);
        AtualizarMantendoPosicao();
        atualizarResumo();
        atualizarSelecao();
    }
}

void TContasFrame::AssociarComProgramacao()
{
    const int r = tbvListLancamentos->FocusedRecordIndex();
    if (r < 0)
        return;
    const TDataSet &ds = LancamentoData->qrListLancamentos;
    LancamentoData->AssociarLancamentoComProgramacao(valorEm(ds, r, "ID").toInt(), valorEm(ds, r, "TIPO").toInt());
    atualizarResumo();
}

void TContasFrame::AgendarConta(int aTipo)
{
    const int id = LancamentoSelecionado();
    if (id < 0 || !ProgramacaoData)
        return;
    ProgramacaoData->CriarProgramacaoFromLancamento(id, aTipo);
}

void TContasFrame::AgendarTransferencia()
{
    const int id = LancamentoSelecionado();
    if (id < 0 || !ProgramacaoData)
        return;
    ProgramacaoData->CriarTransferenciaFromLancamento(id);
}

void TContasFrame::EstornarLancamento()
{
    // The action can be triggered with any number of rows, so the count is checked here. The later
    // steps use the focused entry, which is clear only when one row is selected.
    if (FSelCount != 1) {
        InformationDialog(QStringLiteral("O estorno só pode ser feito com um lançamento selecionado."), QString(),
                          QStringLiteral("OK"), QString());
        return;
    }
    const int id = LancamentoSelecionado();
    if (id < 0 || !ProgramacaoData)
        return;
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer Estonar o Lançamento selecionado?"),
                                  QStringLiteral("Ao fazer o Estorno, o Lançamento será Cancelado e será recriado o "
                                                 "agendamento com vencimento e valor originais."),
                                  QStringLiteral("Estornar lançamentos"), QStringLiteral("Cancelar"), false)
        != kit::mrYes)
        return;
    {
        Guarda g(FAtualizandoLancs);
        // The schedule made open again and the transaction cancelled land together.
        TransacaoUnica unidade;
        // The schedule comes first. If it cannot be made open again, the method leaves before
        // Confirmar and the entry is not cancelled.
        if (!ProgramacaoData->CriarProgramacaoFromEstornoLanc(id))
            return;
        LancamentoData->MudarStatus({id}, slCancelado, false, false, QStringLiteral("> ESTORNADO <"));
        unidade.Confirmar();
    }
    AtualizarMantendoPosicao();
    atualizarResumo();
    // Selects the entry again after the refresh, so the user sees the result of the reversal.
    SelecionarLancamentos({id});
}

void TContasFrame::Marcar(int aMarca, int aAcao)
{
    // A copy is needed: the changes below refresh the grid, and atualizarSelecao empties FIdArray
    // and fills it anew. The copy also serves to restore the selection at the end.
    const QList<int> ids = FIdArray;
    if (ids.isEmpty())
        return;
    {
        Guarda g(FAtualizandoLancs);
        tbvListLancamentos->BeginUpdate();
        auto fim = qScopeGuard([this] { tbvListLancamentos->EndUpdate(); });
        switch (aMarca) {
        // Action 0 follows the check that the click has just set on the item. Actions 1 and 2 come
        // from the submenus and state the result outright, whatever marks the selected entries
        // have.
        case 0:
            if (aAcao == 0)
                actCompensado->isChecked() ? LancamentoData->MudarStatus(ids, slCompensado, false, true, QString())
                                           : LancamentoData->MudarStatus(ids, slCompensado, true, false, QString());
            else if (aAcao == 1)
                LancamentoData->MudarStatus(ids, slCompensado, false, true, QString());
            else
                LancamentoData->MudarStatus(ids, slNormal, true, false, QString());
            break;
        case 1:
            if (aAcao == 0)
                actCancelado->isChecked() ? LancamentoData->MudarStatus(ids, slCancelado, false, false, QString())
                                          : LancamentoData->MudarStatus(ids, slCancelado, true, false, QString());
            else if (aAcao == 1)
                LancamentoData->MudarStatus(ids, slCancelado, false, false, QString());
            else
                LancamentoData->MudarStatus(ids, slNormal, true, false, QString());
            break;
        default:
            // The second argument is true to take the mark off. Action 2 passes true and action 1
            // false; action 0 passes true when the click has just cleared the check.
            if (aAcao == 0)
                LancamentoData->Reconciliar(ids, !actReconciliado->isChecked());
            else
                LancamentoData->Reconciliar(ids, aAcao == 2);
            break;
        }
    }
    AtualizarMantendoPosicao();
    atualizarResumo();
    SelecionarLancamentos(ids);
}

void TContasFrame::ConfigurarColunas()
{
    TConfigColunasForm::ConfigurarColunas(tbvListLancamentos, 5);
}

// The menu has set the check already; setting it here makes the method work for other callers too.
// It must hold before the view is switched, since CarregarExtrato reads it for the query.
void TContasFrame::AlternarSemClassificacao(bool aMarcado)
{
    actSemClassificacao->setChecked(aMarcado);
    if (!aMarcado && FSubTipoConta == stCartaoCredito)
        mudarParaFaturas();
    else
        mudarParaExtrato();
}


void TContasFrame::LancamentosAgendados()
{
    if (ContaSelecionada() <= 0)
        return;
    // For a card, the 30 days up to the selected invoice's closing date.
    const bool cartao = FSubTipoConta == stCartaoCredito;
    // Stays invalid unless a card's invoice is selected. In that case a closing date of 25/05
    // gives the range 25/04 to 25/05; otherwise the window is told not to use the dates.
    QDate ate;
    if (cartao && faturaSelecionada() > 0)
        ate = campo(*FaturaContaData->qrListFaturas, "Fechamento").asDate();
    const QDate de = ate.isValid() ? ate.addDays(-30) : QDate();
    // Over the entries, from the left of the filter bar, just below the button.
    const QPoint canto(pnFiltros->mapToGlobal(QPoint(0, 0)).x(),
                       btLancAgendados->mapToGlobal(QPoint(0, btLancAgendados->height())).y());
    // The button stays down while the window is open. The scope guard raises it again even if the
    // window ends with an exception.
    btLancAgendados->SetDown(true);
    auto fim = qScopeGuard([this] { btLancAgendados->SetDown(false); });
    TProximasContasDetalhe::VerProximasContas(canto.x(), canto.y(), pnLancamentos->width(), pnLancamentos->height(),
                                              cartao && ate.isValid(), de, ate);
    // Runs however the window was closed, so that changes made to the data in the meantime show in
    // the account balances.
    AtualizarMantendoPosicao();
}
