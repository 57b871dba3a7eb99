/*
 * Builds and runs the lists-and-categories screen: a navigation bar on the left picks a catalogue,
 * and the right side shows it either as a grid or as the chart-of-accounts tree. AbrirCategoria is
 * the one way in; it closes the edit form, then hands over to abrirArvore or abrirGrade, which set
 * FDataSet, FVisao or FArvore, and FControlePrint. The toolbar, focus and print methods work from
 * that shared state, with FArvore and FVisao telling which kind of view is current. Chart and
 * frequency rows are edited through the data module, the other catalogues through the form under
 * the grid. The data module must exist before the frame is built, because the tree model takes the
 * address of its chart query.
 */
#include "accounts/ui/TCategoriaFrame.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "import/TImportacaoData.h"
#include "accounts/ui/CategoriaFrameVisual.h"
#include "app/App.Consts.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/DataSet.h"
#include "data/TIBQuery.h"
#include "kit/AcoesDisponiveis.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using categorias::CampoForm;
using categorias::ItemLista;

namespace {

// Catalogue ids (the navigation items' Tag).
enum : int {
    // These numbers tie the parts together: they are the buttons' Tag property, the keys of
    // nbiItens, the value of FCategoria and the cases of queryDe. An id added here needs a
    // navigation item and a query as well. 8 is not assigned.
    catCargos = 1, catPotencial = 2, catCategoriaCli = 3, catMoedas = 4, catBancos = 5, catTipoConta = 6,
    catPlanConta = 7, catTipoDoc = 9, catTipoPag = 10, catFrequencias = 11, catSitCredito = 12, catEstados = 13,
    catCidades = 14
};

// The trailing number is the same grey as a single integer: 245 * 65536 + 245 * 256 + 245 =
// 16119285.
const QColor CorNavegacao(245, 245, 245);   // 16119285
// The same blue as #24759b in the navigation style sheet (0x24 = 36, 0x75 = 117, 0x9b = 155);
// change both together.
const QColor CorSelecao(36, 117, 155);
const QString MsgDependentes = QStringLiteral("O item tem dependentes. Primeiro é preciso apagar os dependentes.");

// Serves both the SUB_TIPO column of the grid and the list in the edit form, so the two show the
// same texts and icons.
QList<ItemLista> itensSubTipoConta()
{
    // The collection-account kind (5) is not offered; savings come before credit cards.
    QList<ItemLista> out;
    // The list order is only the display order; the number in each pair is the field's value.
    // Savings stand third but keep the value 3, so pairs may be moved but not renumbered.
    const QList<std::pair<int, const char *>> tipos{{0, "Dinheiro, Carteira, Cofre, outro"},
                                                    {1, "Conta Corrente Bancária"},
                                                    {3, "Poupança"},
                                                    {2, "Cartão de Crédito"},
                                                    {4, "Investimentos"}};
    for (const auto &[valor, texto] : tipos)
        out << ItemLista{valor, QString::fromUtf8(texto), categorias::IconeSubTipoConta(valor)};
    return out;
}

// Here the value is the position in the array: "Semana(s)" is 2. Inserting or moving a text would
// change the meaning of rows already saved.
QList<ItemLista> itensFrequencia()
{
    QList<ItemLista> out;
    const char *tipos[] = {"Uma única vez", "Dia(s)", "Semana(s)", "Mês(es)", "Ano(s)"};
    // The bound is written by hand and must match the number of texts above.
    for (int i = 0; i < 5; ++i)
        out << ItemLista{i, QString::fromUtf8(tipos[i]), QIcon()};
    return out;
}

// As with the frequencies, the value is the array position, and it also picks the icon: "Bloquear
// movimento" is 2. New texts can only go at the end, with the loop bound raised.
QList<ItemLista> itensSitCredito()
{
    QList<ItemLista> out;
    const char *tipos[] = {"Normal", "Exibir alerta", "Bloquear movimento"};
    for (int i = 0; i < 3; ++i)
        out << ItemLista{i, QString::fromUtf8(tipos[i]), categorias::IconeSitCredito(i)};
    return out;
}

// Dereferences the global on each call without a null test, so the data module has to outlive
// every use of the frame's methods.
TCategoriaData &dados() { return *CategoriaData; }

// The states of the lookups' view as "SP - São Paulo", by id (the view open).
QList<ItemLista> itensEstados()
{
    // The result is empty when the auxiliary module does not exist; callers then show no state
    // names instead of failing.
    QList<ItemLista> out;
    if (!CategoriaAux)
        return out;
    TIBQuery &e = CategoriaAux->qrViewEstado;
    // An open view is used as it stands, so the edit form gets the rows already read. A caller
    // that needs fresh states closes and reopens the view first, as abrirGrade does for the
    // cities.
    if (!e.active())
        e.open();
    // The loop below counts loaded records only, so the rest of the rows must be brought in first
    // or the later states would be lacking.
    e.fetchAll();
    // The field positions are looked up once, outside the loop, and the rows are then read by
    // number rather than by moving the view's current record.
    const int id = e.fieldByName(QStringLiteral("ID")).index();
    const int sigla = e.fieldByName(QStringLiteral("SIGLA")).index();
    const int nome = e.fieldByName(QStringLiteral("NOME")).index();
    for (int r = 0; r < e.loadedRecordCount(); ++r)
        out << ItemLista{e.valueAt(r, id).toInt(),
                         e.valueAt(r, sigla).toString() + QStringLiteral(" - ") + e.valueAt(r, nome).toString(), QIcon()};
    return out;
}

// Turns the list into the id-to-text table the grid model uses for ESTADO_ID. The edit form takes
// the list itself, because it needs the order, which a hash does not keep.
QHash<int, QString> textosEstados()
{
    QHash<int, QString> out;
    for (const ItemLista &i : itensEstados())
        out.insert(i.valor.toInt(), i.texto);
    return out;
}

// The returned query belongs to the data module and must not be deleted by the caller. An unknown
// id gives null, on which abrirGrade returns without touching the current view.
TIBQuery *queryDe(int aCategoria)
{
    TCategoriaData &d = dados();
    switch (aCategoria) {
    case catCargos: return &d.qrCargos;
    case catPotencial: return &d.qrPotencial;
    case catCategoriaCli: return &d.qrCategoriaCli;
    case catMoedas: return &d.qrMoeda;
    case catBancos: return &d.qrBanco;
    case catTipoConta: return &d.qrTipoConta;
    case catPlanConta: return &d.qrPlanConta;
    case catTipoDoc: return &d.qrTipoDoc;
    case catTipoPag: return &d.qrTipoPag;
    case catFrequencias: return &d.qrFrequencia;
    case catSitCredito: return &d.qrSitCredito;
    case catEstados: return &d.qrEstado;
    case catCidades: return &d.qrCidade;
    default: return nullptr;
    }
}

QFont fonteNavegacao(bool Semibold)
{
    QFont f(Semibold ? QStringLiteral("Segoe UI Semibold") : QStringLiteral("Segoe UI"), 11);
    f.setWeight(Semibold ? QFont::DemiBold : QFont::Normal);
    return f;
}

// Enter and F2 on a grid or the tree edit the focused row.
class TeclasEdicao : public QObject
{
public:
    // The parent is the watched view, so the filter is destroyed with it; this matters for the
    // generic view, which is deleted and made again.
    TeclasEdicao(QObject *parent, std::function<void()> anEditar) : QObject(parent), m_editar(std::move(anEditar)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            // Return is the main key and Enter the one on the numeric pad; Qt reports them as
            // different keys.
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2) {
                kit::Protegido(m_editar);
                // The key is swallowed so that the view does not also act on it, for instance by
                // activating the row.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_editar;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Building the screen

TCategoriaFrame::TCategoriaFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("CategoriaFrame"));
    SetTitle(QStringLiteral("Listas  e Categorias"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    spCategorias = new QSplitter(Qt::Horizontal, this);
    spCategorias->setObjectName(QStringLiteral("spCategorias"));
    spCategorias->setChildrenCollapsible(false);
    spCategorias->setHandleWidth(4);
    raiz->addWidget(spCategorias);

    // The order matters: a widget created with the splitter as parent joins it at once, so the
    // navigation becomes index 0 and the content index 1, which the stretch factors below rely on.
    montarNavegacao();
    montarConteudo();
    // Extra width goes entirely to the content; the navigation has a fixed width.
    spCategorias->setStretchFactor(0, 0);
    spCategorias->setStretchFactor(1, 1);
}

// Walks the keys of FModelos, so a view must leave that table before it is deleted, as abrirGrade
// does with the generic one; otherwise this loop would use a dead pointer.
TCategoriaFrame::~TCategoriaFrame()
{
    // The views go before the models they show.
    for (kit::GridView *v : FModelos.keys())
        v->SetModel(nullptr);
}

// Makes an action owned by the frame and binds it to one of its methods. An empty hint falls back
// to the action's text. The toolbar and the context menu share these objects, so hiding or
// disabling one takes effect in both.
QAction *TCategoriaFrame::acao(const QString &aTexto, const QString &aDica, const QIcon &anIcone,
                               void (TCategoriaFrame::*aSlot)())
{
    auto *a = new QAction(anIcone, aTexto, this);
    a->setToolTip(aDica.isEmpty() ? aTexto : aDica);
    kit::Ligar(a, &QAction::triggered, this, [this, aSlot] { (this->*aSlot)(); });
    return a;
}

void TCategoriaFrame::montarNavegacao()
{
    nvbCategorias = new QFrame(spCategorias);
    nvbCategorias->setObjectName(QStringLiteral("nvbCategorias"));
    nvbCategorias->setFixedWidth(222);
    nvbCategorias->setAutoFillBackground(true);
    QPalette pal = nvbCategorias->palette();
    pal.setColor(QPalette::Window, CorNavegacao);
    nvbCategorias->setPalette(pal);
    // The selectors go by object name, so all item buttons are called "nbi" and both group buttons
    // "nvg". The names therefore do not tell buttons apart; the Tag and NomeGrupo properties do.
    nvbCategorias->setStyleSheet(QStringLiteral(
        "QToolButton#nbi { border: none; border-radius: 3px; padding: 5px 8px; text-align: left; color: #333; }"
        "QToolButton#nbi:hover { background: #e3eef6; }"
        "QToolButton#nbi:checked { background: #24759b; color: white; }"
        "QToolButton#nvg { border: none; border-top: 1px solid #d6d6d6; padding: 8px 10px; text-align: left;"
        " color: #333; background: #ececec; }"
        "QToolButton#nvg:hover { background: #e3eef6; }"
        "QToolButton#nvg:checked { background: #dde9f1; color: #24759b; }"
        "QLabel#lbNavHeader { background: #24759b; color: white; padding: 8px 10px; }"));

    auto *lay = new QVBoxLayout(nvbCategorias);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lbNavHeader = new QLabel(nvbCategorias);
    lbNavHeader->setObjectName(QStringLiteral("lbNavHeader"));
    lay->addWidget(lbNavHeader);

    // The text is read as UTF-8 and the sign as Latin-1 further down, so accented words belong in
    // the text only.
    struct Item { int id; const char *texto; const char *sinal; QColor cor; };
    const QColor azul(36, 117, 155), verde(76, 160, 76), laranja(234, 170, 106), roxo(120, 90, 170),
        vermelho(200, 60, 50), cinza(110, 110, 110), petroleo(20, 150, 140);
    const QList<Item> financeiro{{catMoedas, "Moedas", "$", verde},
                                 {catBancos, "Bancos", "B", azul},
                                 {catTipoConta, "Tipos de Conta", "T", roxo},
                                 {catTipoDoc, "Tipos de Documento", "D", cinza},
                                 {catTipoPag, "Meios de Pagamento", "P", laranja},
                                 {catPlanConta, "Categoria", "C", vermelho},
                                 {catFrequencias, "Frequências", "F", petroleo}};
    const QList<Item> favorecidos{{catCargos, "Cargos", "C", azul},
                                  {catPotencial, "Potencial", "P", verde},
                                  {catCategoriaCli, "Categoria de Clientes", "K", roxo},
                                  {catSitCredito, "Situação de Crédito", "S", vermelho},
                                  {catEstados, "Estados", "E", laranja},
                                  {catCidades, "Cidades", "M", petroleo}};

    auto *paginas = new QStackedWidget(nvbCategorias);
    paginas->setObjectName(QStringLiteral("pnNavItens"));
    // Builds one page of item buttons in the order of the list and enters each button in nbiItens
    // under its catalogue id.
    const auto pagina = [&](const QList<Item> &itens) {
        auto *p = new QWidget(paginas);
        auto *pl = new QVBoxLayout(p);
        pl->setContentsMargins(6, 8, 6, 8);
        pl->setSpacing(2);
        for (const Item &it : itens) {
            auto *bt = new QToolButton(p);
            bt->setObjectName(QStringLiteral("nbi"));
            bt->setText(QString::fromUtf8(it.texto));
            bt->setIcon(categorias::IconeItem(QString::fromLatin1(it.sinal), it.cor));
            bt->setIconSize(QSize(16, 16));
            bt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            bt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            bt->setCheckable(true);
            bt->setFont(fonteNavegacao(false));
            bt->setProperty("Tag", it.id);
            bt->setCursor(Qt::PointingHandCursor);
            kit::Ligar(bt, &QToolButton::clicked, this, [this, bt] {
                // Qt has already toggled the button when the click arrives, so its mark is first
                // put back to match the open catalogue. With 4 open, a click on 5 unchecks 5 again
                // and AbrirCategoria checks it only if the change goes through; a click on 4
                // itself stays checked.
                bt->setChecked(bt->property("Tag").toInt() == FCategoria);
                AbrirCategoria(bt->property("Tag").toInt());
            });
            nbiItens.insert(it.id, bt);
            pl->addWidget(bt);
        }
        // The stretch at the end keeps the buttons together at the top of the page.
        pl->addStretch();
        paginas->addWidget(p);
        return p;
    };
    QWidget *pgFinanceiro = pagina(financeiro);
    QWidget *pgFavorecidos = pagina(favorecidos);
    // Kept apart from the table because Open gives this button the text of TermoCategoria instead
    // of the one in the list.
    nbiPlanConta = nbiItens.value(catPlanConta);
    lay->addWidget(paginas, 1);

    // Builds a group button under the pages. The button carries its page in a property, so
    // ativarGrupo needs no table of groups and pages.
    const auto grupo = [&](const QString &aTexto, const char *aNome, QWidget *aPagina) {
        auto *bt = new QToolButton(nvbCategorias);
        bt->setObjectName(QStringLiteral("nvg"));
        bt->setAccessibleName(QString::fromLatin1(aNome));
        bt->setProperty("NomeGrupo", QString::fromLatin1(aNome));
        bt->setText(aTexto);
        bt->setCheckable(true);
        bt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bt->setFont(fonteNavegacao(true));
        bt->setCursor(Qt::PointingHandCursor);
        // Stored as a QObject pointer, and ativarGrupo must read it back as exactly that type
        // before casting to a widget.
        bt->setProperty("Pagina", QVariant::fromValue(static_cast<QObject *>(aPagina)));
        kit::Ligar(bt, &QToolButton::clicked, this, [this, bt] { ativarGrupo(bt); });
        lay->addWidget(bt);
        return bt;
    };
    nvgFinanceiro = grupo(QStringLiteral("Financeiro"), "nvgFinanceiro", pgFinanceiro);
    nvgFavorecidos = grupo(TermoFavorecidos, "nvgFavorecidos", pgFavorecidos);
    // Comes after both groups exist, since ativarGrupo marks one and unmarks the other.
    ativarGrupo(nvgFinanceiro);
}

// Shows a group's items and its name in the header. It only turns the page: the open catalogue,
// FCategoria and the content on the right stay as they are.
void TCategoriaFrame::ativarGrupo(QToolButton *aGrupo)
{
    FGrupoAtivo = aGrupo;
    // The buttons are made exclusive by hand; this also checks again a group that a click on
    // itself has just unchecked.
    for (QToolButton *g : {nvgFinanceiro, nvgFavorecidos})
        if (g)
            g->setChecked(g == aGrupo);
    lbNavHeader->setText(aGrupo->text());
    auto *pagina = qobject_cast<QWidget *>(aGrupo->property("Pagina").value<QObject *>());
    // The stack is found as the page's parent, because QStackedWidget takes over the pages added
    // to it.
    if (auto *paginas = qobject_cast<QStackedWidget *>(pagina ? pagina->parentWidget() : nullptr))
        paginas->setCurrentWidget(pagina);
}

// Creates a grid view with the behaviour common to the catalogues and adds it to the stack,
// without columns or model. Called once for each fixed view and again whenever the generic view is
// remade, so any setting all grids need belongs here.
kit::GridView *TCategoriaFrame::novaVisao(const QString &aNome)
{
    auto *v = new kit::GridView(grdCategorias);
    v->setObjectName(aNome);
    QTreeView *t = v->Tree();
    t->setItemDelegate(new categorias::LinhaDelegate(t));
    t->header()->setStretchLastSection(true);
    t->setAlternatingRowColors(false);
    t->setFrameShape(QFrame::NoFrame);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    kit::Ligar(t, &QWidget::customContextMenuRequested, this,
               [this, t](const QPoint &p) { pmCategorias->popup(t->viewport()->mapToGlobal(p)); });
    t->installEventFilter(new TeclasEdicao(t, [this] { EditarBarBtClick(); }));
    // Each view reports its own events, but only the current one may act on the actions or start
    // an edit; a view being filled or emptied in the background is ignored.
    kit::Ligar(v, &kit::GridView::FocusedRecordChanged, this, [this, v] {
        if (v == FVisao)
            tbvCategoriasFocusedRecordChanged();
    });
    kit::Ligar(v, &kit::GridView::RecordDoubleClicked, this, [this, v] {
        if (v == FVisao)
            gradeDblClick();
    });
    grdCategorias->addWidget(v);
    return v;
}

// Builds the toolbar, the context menu, the grid page with its edit form, and the tree page.
// grdCategorias has to exist before the first novaVisao, which adds its view to it.
void TCategoriaFrame::montarConteudo()
{
    auto *conteudo = new QWidget(spCategorias);
    conteudo->setObjectName(QStringLiteral("pnConteudo"));
    QFont fonte(QStringLiteral("Segoe UI"));
    fonte.setPixelSize(15);
    conteudo->setFont(fonte);
    auto *lay = new QVBoxLayout(conteudo);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    BarCategorias = new QToolBar(conteudo);
    BarCategorias->setObjectName(QStringLiteral("BarCategorias"));
    BarCategorias->setMovable(false);
    BarCategorias->setFloatable(false);
    BarCategorias->setIconSize(QSize(24, 24));
    BarCategorias->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BarCategorias->setStyleSheet(QStringLiteral("QToolBar { border-bottom: 1px solid #dcdcdc; spacing: 4px;"
                                                " padding: 3px; background: #fafafa; }"));
    using categorias::IconeBarra;
    NovoBarBt = acao(QStringLiteral("Novo"), QStringLiteral("Adicionar Categoria"),
                     IconeBarra(QStringLiteral("+"), QColor(46, 160, 67)), &TCategoriaFrame::NovoBarBtClick);
    NovoBarBt->setObjectName(QStringLiteral("NovoBarBt"));
    NovoFilhoBt = acao(QStringLiteral("Novo sub"), QString(), IconeBarra(QStringLiteral("+"), QColor(20, 150, 140)),
                       &TCategoriaFrame::NovoFilhoBtClick);
    NovoFilhoBt->setObjectName(QStringLiteral("NovoFilhoBt"));
    EditarBarBt = acao(QStringLiteral("Editar"), QStringLiteral("Editar Categoria"),
                       IconeBarra(QStringLiteral("E"), CorSelecao), &TCategoriaFrame::EditarBarBtClick);
    EditarBarBt->setObjectName(QStringLiteral("EditarBarBt"));
    ExcluirBarBt = acao(QStringLiteral("Apagar"), QStringLiteral("Apagar Categoria"),
                        IconeBarra(QStringLiteral("×"), QColor(200, 45, 45)), &TCategoriaFrame::ExcluirBarBtClick);
    ExcluirBarBt->setObjectName(QStringLiteral("ExcluirBarBt"));
    btImportar = acao(QStringLiteral("Importar"), QString(), IconeBarra(QStringLiteral("↓"), QColor(120, 90, 170)),
                      &TCategoriaFrame::btImportarClick);
    btImportar->setObjectName(QStringLiteral("btImportar"));
    btImprimir = acao(QStringLiteral("Imprimir"), QString(), IconeBarra(QStringLiteral("P"), QColor(110, 110, 110)),
                      &TCategoriaFrame::btImprimirClick);
    btImprimir->setObjectName(QStringLiteral("btImprimir"));
    dmnExpandir = acao(QStringLiteral("Expandir Tudo"), QString(), IconeBarra(QStringLiteral("▾"), QColor(90, 90, 200)),
                       &TCategoriaFrame::dmnExpandirClick);
    dmnExpandir->setObjectName(QStringLiteral("dmnExpandir"));
    dmnFechar = acao(QStringLiteral("Recolher Tudo"), QString(), IconeBarra(QStringLiteral("▸"), QColor(90, 90, 200)),
                     &TCategoriaFrame::dmnFecharClick);
    dmnFechar->setObjectName(QStringLiteral("dmnFechar"));
    // This list sets the order on the toolbar; the context menu below has an order of its own,
    // with the sub-item first.
    for (QAction *a : {NovoBarBt, NovoFilhoBt, EditarBarBt, ExcluirBarBt, btImportar, btImprimir, dmnExpandir, dmnFechar})
        BarCategorias->addAction(a);
    lay->addWidget(BarCategorias);

    pmCategorias = new QMenu(this);
    pmCategorias->setObjectName(QStringLiteral("pmCategorias"));
    pmCategorias->addAction(NovoFilhoBt);
    pmCategorias->addAction(NovoBarBt);
    pmCategorias->addAction(EditarBarBt);
    pmCategorias->addAction(ExcluirBarBt);

    pgcCategorias = new QStackedWidget(conteudo);
    pgcCategorias->setObjectName(QStringLiteral("pgcCategorias"));
    lay->addWidget(pgcCategorias, 1);

    tsGrid = new QWidget(pgcCategorias);
    tsGrid->setObjectName(QStringLiteral("tsGrid"));
    auto *lg = new QVBoxLayout(tsGrid);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setSpacing(0);
    grdCategorias = new QStackedWidget(tsGrid);
    grdCategorias->setObjectName(QStringLiteral("grdCategorias"));
    lg->addWidget(grdCategorias, 1);
    FForm = new categorias::FormularioEdicao(tsGrid);
    lg->addWidget(FForm);
    // Ends what editarNaLinha began: the grid is released and the actions are worked out again.
    // The grid is enabled before the focus is set, since a disabled widget cannot take it.
    kit::Ligar(FForm, &categorias::FormularioEdicao::Fechado, this, [this] {
        grdCategorias->setEnabled(true);
        atualizarAcoes();
        if (FVisao)
            FVisao->Tree()->setFocus();
    });
    pgcCategorias->addWidget(tsGrid);

    tbvMoedas = novaVisao(QStringLiteral("tbvMoedas"));
    tbvMoedas->AddColumn(QStringLiteral("NOME"), QStringLiteral("Moeda"))->SetWidth(377);
    tbvMoedas->AddColumn(QStringLiteral("SIGLA"), QStringLiteral("Sigla"))->SetWidth(94);
    tbvMoedas->AddColumn(QStringLiteral("COTACAO"), QStringLiteral("Cotação"))->SetWidth(93);
    tbvMoedas->AddColumn(QStringLiteral("DATA_COTACAO"), QStringLiteral("Data Cotação"))->SetWidth(94);

    // Left without columns, because abrirGrade replaces this view on each use and makes the
    // columns from the fields of the dataset.
    tbvCategorias = novaVisao(QStringLiteral("tbvCategorias"));

    tbvTipoConta = novaVisao(QStringLiteral("tbvTipoConta"));
    tbvTipoConta->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Tipo de Conta"))->SetWidth(356);
    tbvTipoConta->AddColumn(QStringLiteral("SUB_TIPO"), QStringLiteral("Comportamento"))->SetWidth(242);

    tbvTipoPgto = novaVisao(QStringLiteral("tbvTipoPgto"));
    tbvTipoPgto->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Meio de Pagamento"))->SetWidth(476);
    // The payment kind of electronic invoices is not used in this edition.
    kit::GridColumn *nfe = tbvTipoPgto->AddColumn(QStringLiteral("TPAG_NFE"), QStringLiteral("Tipo de Pgto (NF-e)"));
    nfe->SetWidth(150);
    nfe->SetVisible(false);

    tbvFrequencias = novaVisao(QStringLiteral("tbvFrequencias"));
    tbvFrequencias->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"))->SetWidth(300);
    tbvFrequencias->AddColumn(QStringLiteral("FREQUENCIA"), QStringLiteral("Intervalo"))->SetWidth(90);
    tbvFrequencias->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"))->SetWidth(150);

    tbvCategoriaCli = novaVisao(QStringLiteral("tbvCategoriaCli"));
    tbvCategoriaCli->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Categoria"))->SetWidth(534);
    kit::GridColumn *pdv = tbvCategoriaCli->AddColumn(QStringLiteral("USANOPDV"), QStringLiteral("Usar no PDV"));
    pdv->SetWidth(100);
    pdv->SetAlignment(Qt::AlignCenter);

    tbvSitCredito = novaVisao(QStringLiteral("tbvSitCredito"));
    tbvSitCredito->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))->SetWidth(372);
    tbvSitCredito->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"))->SetWidth(226);
    tbvSitCredito->Tree()->header()->setSectionsMovable(false);

    tbvCidades = novaVisao(QStringLiteral("tbvCidades"));
    // Grouped by state; the state shows in the group rows, not as a column.
    kit::GridColumn *estado = tbvCidades->AddColumn(QStringLiteral("ESTADO_ID"), QStringLiteral("Estado"));
    estado->SetGroupIndex(0);
    estado->SetVisible(false);
    tbvCidades->AddColumn(QStringLiteral("NOME"), QStringLiteral("Cidade"))->SetWidth(423);
    tbvCidades->AddColumn(QStringLiteral("CODIGO_IBGE"), QStringLiteral("Cód. IBGE"))->SetWidth(118);

    tsPlanConta = new QWidget(pgcCategorias);
    tsPlanConta->setObjectName(QStringLiteral("tsPlanConta"));
    auto *lt = new QVBoxLayout(tsPlanConta);
    lt->setContentsMargins(0, 0, 0, 0);
    dbTreePlanConta = new QTreeView(tsPlanConta);
    dbTreePlanConta->setObjectName(QStringLiteral("dbTreePlanConta"));
    dbTreePlanConta->setFrameShape(QFrame::NoFrame);
    dbTreePlanConta->setHeaderHidden(true);
    dbTreePlanConta->setRootIsDecorated(false);
    dbTreePlanConta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbTreePlanConta->setSelectionMode(QAbstractItemView::SingleSelection);
    dbTreePlanConta->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbTreePlanConta->setItemDelegate(new categorias::LinhaDelegate(dbTreePlanConta));
    dbTreePlanConta->setContextMenuPolicy(Qt::CustomContextMenu);
    dbTreePlanConta->setIndentation(22);
    kit::Ligar(dbTreePlanConta, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        pmCategorias->popup(dbTreePlanConta->viewport()->mapToGlobal(p));
    });
    dbTreePlanConta->installEventFilter(new TeclasEdicao(dbTreePlanConta, [this] { EditarBarBtClick(); }));
    // The model is tied to the data module's chart query for the life of the frame, which is why
    // the code that changes catalogues leaves that query open.
    FPlanContaModel = new categorias::PlanContaModel(&dados().qrPlanConta, this);
    FPlanContaModel->DefinirFonte(dbTreePlanConta->font());
    dbTreePlanConta->setModel(FPlanContaModel);
    // Must follow setModel, as the tree has no columns to hide before it has a model.
    dbTreePlanConta->setColumnHidden(1, true);
    // A rebuilt tree keeps its open nodes and its focused item.
    connect(FPlanContaModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Ids are kept instead of indexes, because model indexes are no longer valid after a
        // reset. They are collected here, in the last moment at which the old ones can still be
        // read.
        FExpandidos.clear();
        for (const QModelIndex &i : FPlanContaModel->Todos())
            if (dbTreePlanConta->isExpanded(i))
                FExpandidos << FPlanContaModel->IdDe(i);
        // Without a focused item the earlier id is kept, so two rebuilds in a row do not lose the
        // place.
        if (const int id = PlanContaSelecionada(); id > 0)
            FIdFoco = id;
    });
    // Connected after setModel, and Qt runs slots in the order of connection: the tree has done
    // its own reset by now. Connected earlier, the nodes opened here would be closed again.
    connect(FPlanContaModel, &QAbstractItemModel::modelReset, this, [this] {
        // Putting the focus back leaves the chart's current row where the module put it.
        struct Restaurando { bool &f; ~Restaurando() { f = false; } } restaurando{FRestaurando};
        // While this is set, dbTreePlanContaFocusedNodeChanged does not move the dataset; the
        // guard above clears it on any way out, including an exception.
        FRestaurando = true;
        for (int id : std::as_const(FExpandidos))
            dbTreePlanConta->setExpanded(FPlanContaModel->IndexDoId(id), true);
        if (FIdFoco > 0)
            SelecionarPlanConta(FIdFoco);
        atualizarAcoes();
    });
    // The selection model is created by setModel, so this connection has to come after it; giving
    // the tree another model would require connecting again.
    kit::Ligar(dbTreePlanConta->selectionModel(), &QItemSelectionModel::currentChanged, this,
               [this] { dbTreePlanContaFocusedNodeChanged(); });
    kit::Ligar(dbTreePlanConta, &QAbstractItemView::doubleClicked, this, [this] { dbTreePlanContaDblClick(); });
    lt->addWidget(dbTreePlanConta);
    pgcCategorias->addWidget(tsPlanConta);

    // These actions belong to the tree alone; abrirArvore shows them and AbrirCategoria hides them
    // before each change.
    for (QAction *a : {NovoFilhoBt, btImportar, dmnExpandir, dmnFechar})
        a->setVisible(false);
    EditarBarBt->setEnabled(false);
    ExcluirBarBt->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TCategoriaFrame::Open()
{
    TModelFrame::Open();
    // Forgets the last catalogue, or AbrirCategoria would take the currency list for already open
    // when the frame is shown again and return without reading it.
    FCategoria = -1;
    // The texts and fonts are set again at each opening, so the terms in force at that moment are
    // shown. The item's text also becomes the title of the printout.
    if (nbiPlanConta)
        nbiPlanConta->setText(TermoCategoria);
    nvgFavorecidos->setText(TermoFavorecidos);
    lbNavHeader->setFont(fonteNavegacao(true));
    for (QToolButton *g : {nvgFinanceiro, nvgFavorecidos})
        g->setFont(fonteNavegacao(true));
    for (QToolButton *bt : std::as_const(nbiItens))
        bt->setFont(fonteNavegacao(false));
    ativarGrupo(nvgFinanceiro);
    AbrirCategoria(catMoedas);
}

// The states' view may have been opened by itensEstados or for the cities grid; it stays open
// between uses and is closed here.
void TCategoriaFrame::CloseFrame()
{
    kit::Protegido([this] { FForm->Fechar(); });
    if (CategoriaAux)
        CategoriaAux->qrViewEstado.close();
    TModelFrame::CloseFrame();
}

// Gives the tree or the grid, whichever was opened last; the print button uses the same field.
QWidget *TCategoriaFrame::GetDxConponent() { return FControlePrint; }

// Null while the tree is shown, so callers must be ready for no grid.
kit::GridView *TCategoriaFrame::GetDxTableView() { return FVisao; }

// The title is the text of the navigation button, and empty when no catalogue is open (FCategoria
// is then -1, which has no button).
QString TCategoriaFrame::tituloCategoria() const
{
    const QToolButton *bt = nbiItens.value(FCategoria);
    return bt ? bt->text() : QString();
}

// ---------------------------------------------------------------------------------------
// Opening a catalogue

void TCategoriaFrame::AbrirCategoria(int aCategoria)
{
    if (aCategoria == FCategoria)
        return;
    // A row being edited is saved or dropped first (the user is asked when it changed).
    if (!FForm->Fechar())
        return;
    CursorOcupado cursor;
    // Clears the flag on every way out, so a failed opening does not leave the focus events
    // ignored for good.
    struct Abrindo { bool &f; ~Abrindo() { f = false; } } abrindo{FAbrindo};
    FAbrindo = true;
    // Cleared before anything is loaded: atualizarAcoes looks at FArvore first, and a leftover
    // tree would make it judge a grid by the tree's selection.
    FArvore = nullptr;
    FCategoria = aCategoria;
    for (auto it = nbiItens.cbegin(); it != nbiItens.cend(); ++it)
        it.value()->setChecked(it.key() == aCategoria);
    EditarBarBt->setEnabled(false);
    ExcluirBarBt->setEnabled(false);
    for (QAction *a : {NovoFilhoBt, btImportar, dmnExpandir, dmnFechar})
        a->setVisible(false);
    if (aCategoria == catPlanConta)
        abrirArvore();
    else
        abrirGrade(aCategoria);
    // Done once at the end, because focus changes during the opening are skipped through FAbrindo.
    atualizarAcoes();
}

void TCategoriaFrame::abrirArvore()
{
    // Only another catalogue's dataset is closed. An already open chart is kept with its rows.
    if (FDataSet && FDataSet != &dados().qrPlanConta)
        FDataSet->close();
    NovoFilhoBt->setText(QStringLiteral("Nova subcategoria"));
    NovoFilhoBt->setToolTip(QStringLiteral("Nova subcategoria"));
    pgcCategorias->setCurrentWidget(tsPlanConta);
    // With no current view, late events from the grids match nothing and are dropped.
    FVisao = nullptr;
    FDataSet = &dados().qrPlanConta;
    // Drops the item remembered from an earlier visit, so a model reset during the opening does
    // not jump back to it.
    FIdFoco = -1;
    if (!FDataSet->active())
        FDataSet->open();
    // Set only after the dataset is open, so focus changes while the tree fills do not touch the
    // actions.
    FArvore = dbTreePlanConta;
    btImportar->setVisible(true);
    for (QAction *a : {NovoFilhoBt, dmnExpandir, dmnFechar})
        a->setVisible(true);
    dbTreePlanConta->expandAll();
    // An item still focused from before is kept; otherwise the first root is taken, which leaves
    // edit and delete disabled because roots cannot be changed.
    if (!dbTreePlanConta->currentIndex().isValid() && FPlanContaModel->rowCount() > 0)
        dbTreePlanConta->setCurrentIndex(FPlanContaModel->index(0, 0));
    FControlePrint = dbTreePlanConta;
}

// Puts a catalogue into its grid: the old one is released, the view chosen, the query read afresh,
// and the first record focused. Five catalogues (positions, potential, banks, document types,
// states) share the generic view; the others have a view with fixed columns.
void TCategoriaFrame::abrirGrade(int aCategoria)
{
    TIBQuery *query = queryDe(aCategoria);
    if (!query)
        return;
    // From another grid, its dataset is closed and its model detached. From the tree FVisao is
    // null and the chart is left open, since the tree's model remains on it: going from
    // "Categoria" to "Bancos" closes nothing.
    if (FVisao) {
        if (FDataSet && FDataSet->active())
            FDataSet->close();
        FVisao->SetModel(nullptr);
    } else if (FDataSet && FDataSet != &dados().qrPlanConta && FDataSet->active()) {
        FDataSet->close();
    }
    pgcCategorias->setCurrentWidget(tsGrid);

    kit::GridView *visao = nullptr;
    switch (aCategoria) {
    case catMoedas: visao = tbvMoedas; break;
    case catTipoConta: visao = tbvTipoConta; break;
    case catTipoPag: visao = tbvTipoPgto; break;
    case catFrequencias: visao = tbvFrequencias; break;
    case catCategoriaCli: visao = tbvCategoriaCli; break;
    case catSitCredito: visao = tbvSitCredito; break;
    case catCidades: visao = tbvCidades; break;
    default: {
        // The generic view's columns are made again from the catalogue's fields.
        FModelos.remove(tbvCategorias);
        tbvCategorias->SetModel(nullptr);
        // The entry in FModelos has to be gone by now, or modeloDe and the destructor would meet a
        // deleted view.
        delete tbvCategorias;
        tbvCategorias = novaVisao(QStringLiteral("tbvCategorias"));
        visao = tbvCategorias;
        break;
    }
    }
    grdCategorias->setCurrentWidget(visao);
    // When the previous catalogue was also a generic one, FVisao has pointed at the deleted view
    // up to this line, so nothing above may use it after the delete.
    FVisao = visao;
    FDataSet = query;

    categorias::CatalogoModel *modelo = modeloDe(visao, query);
    {
        // The grid is laid out once, when the catalogue is in place.
        visao->BeginUpdate();
        // EndUpdate runs when the block is left, also when opening the query throws, so the grid
        // is not left frozen.
        struct Liberar { kit::GridView *v; ~Liberar() { v->EndUpdate(); } } liberar{visao};
        // The states are read again because they can be edited in their own catalogue during the
        // same session. The texts must be in the model before the view receives it, as the cities
        // are grouped by them.
        if (visao == tbvCidades && CategoriaAux) {
            TIBQuery &estados = CategoriaAux->qrViewEstado;
            estados.close();
            estados.open();
            modelo->DefinirLookup(QStringLiteral("ESTADO_ID"), textosEstados());
        }
        // Closing first forces a new read even when the query was already open.
        query->close();
        query->open();
        visao->SetModel(modelo);
        // Comes after the query is open, when its fields are there to make columns from; FDataSet
        // already points to it.
        if (visao == tbvCategorias)
            criarColunasDosCampos();
    }
    visao->FullExpand();
    // The first row as the grid shows it (the groups put the rows in their order).
    QModelIndex primeiro = visao->GroupModel()->index(0, 0);
    // In the cities grid the first top row is a state, so the loop goes down to its first city; in
    // a grid without groups it does not run. An empty grid gives an invalid index and no record is
    // focused.
    while (primeiro.isValid() && visao->GroupModel()->IsGroup(primeiro))
        primeiro = visao->GroupModel()->index(0, 0, primeiro);
    // The view wants the record number, which the role supplies; with groups it need not equal the
    // row position in the grid.
    if (primeiro.isValid())
        visao->SetFocusedRecordIndex(primeiro.data(kit::GridGroupModel::RecordRole).toInt());
    visao->Tree()->scrollToTop();
    FControlePrint = visao;
}

// Returns the view's model, making one when there is none or when it stands on another dataset.
// Fixed views keep theirs from one visit to the next; the generic view always gets a new one,
// since its entry is removed first.
categorias::CatalogoModel *TCategoriaFrame::modeloDe(kit::GridView *aVisao, TDataSet *aDataSet)
{
    categorias::CatalogoModel *modelo = FModelos.value(aVisao);
    if (modelo && modelo->dataSet() == aDataSet)
        return modelo;
    modelo = new categorias::CatalogoModel(aDataSet, aVisao);
    FModelos.insert(aVisao, modelo);
    // These lists are constant, so setting them once per model is enough. The states are not, and
    // abrirGrade sets them on each opening.
    if (aVisao == tbvTipoConta)
        modelo->DefinirItens(QStringLiteral("SUB_TIPO"), itensSubTipoConta());
    else if (aVisao == tbvFrequencias)
        modelo->DefinirItens(QStringLiteral("TIPO"), itensFrequencia());
    else if (aVisao == tbvSitCredito)
        modelo->DefinirItens(QStringLiteral("TIPO"), itensSitCredito());
    else if (aVisao == tbvCategoriaCli)
        modelo->DefinirMarca(QStringLiteral("USANOPDV"));
    return modelo;
}

// Makes one column per visible field. The edit form builds its fields from these columns, so
// hiding a field also takes it out of the form.
void TCategoriaFrame::criarColunasDosCampos()
{
    for (int i = 0; i < FDataSet->fieldCount(); ++i) {
        const TField &f = FDataSet->field(i);
        if (!f.visible())
            continue;
        kit::GridColumn *c = tbvCategorias->AddColumn(f.fieldName(), f.displayLabel());
        // Sizes 1 to 10 get a narrow column and the rest a wide one: size 2 gives 140, size 60
        // gives 320, and a field that reports size 0 also gives 320.
        c->SetWidth(f.size() > 0 && f.size() <= 10 ? 140 : 320);
    }
}

// ---------------------------------------------------------------------------------------
// Focus and the enabled actions

void TCategoriaFrame::atualizarAcoes()
{
    bool habilitar = false;
    if (FArvore) {
        const QModelIndex i = dbTreePlanConta->currentIndex();
        // An item without a parent is one of the roots, which may not be edited or deleted.
        habilitar = i.isValid() && i.parent().isValid();
    } else if (FVisao) {
        habilitar = FVisao->Model() && FVisao->RecordCount() > 0;
    }
    EditarBarBt->setEnabled(habilitar);
    ExcluirBarBt->setEnabled(habilitar);
}

void TCategoriaFrame::tbvCategoriasFocusedRecordChanged()
{
    // During an opening the grid and its data may not match yet, so the decision is left to the
    // end of AbrirCategoria.
    if (!FAbrindo)
        atualizarAcoes();
}

// Callers take a result of zero or less as "nothing selected".
int TCategoriaFrame::PlanContaSelecionada() const { return FPlanContaModel->IdDe(dbTreePlanConta->currentIndex()); }

// Opens the ancestors, so that the item can be seen, and focuses it. An id that is not in the tree
// leaves the focus as it was. The focus change in turn moves the chart's current row, except
// during a rebuild.
void TCategoriaFrame::SelecionarPlanConta(int anId)
{
    const QModelIndex i = FPlanContaModel->IndexDoId(anId);
    if (!i.isValid())
        return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        dbTreePlanConta->expand(p);
    dbTreePlanConta->setCurrentIndex(i);
    dbTreePlanConta->scrollTo(i);
}

void TCategoriaFrame::dbTreePlanContaFocusedNodeChanged()
{
    const int id = PlanContaSelecionada();
    // Remembered for the next rebuild; losing the focus for a moment does not erase it.
    if (id > 0)
        FIdFoco = id;
    // The chart's current row follows the focused node, as the module works on it.
    TIBQuery &q = dados().qrPlanConta;
    // The row is moved only in browse state, so a record being edited or inserted is not left by a
    // mere focus change, and only when it differs, which saves a search.
    if (!FRestaurando && id > 0 && q.active() && q.state() == dsBrowse && q.fieldByName(QStringLiteral("ID")).asInteger() != id)
        q.locate(QStringLiteral("ID"), id);
    if (FArvore)
        atualizarAcoes();
}

void TCategoriaFrame::dbTreePlanContaDblClick()
{
    const QModelIndex i = dbTreePlanConta->currentIndex();
    // Only items without children are edited, because a double click on the others already opens
    // or closes them in the tree. Children hang on column 0, hence the sibling.
    if (i.isValid() && FPlanContaModel->rowCount(i.siblingAtColumn(0)) == 0)
        EditarBarBtClick();
}

void TCategoriaFrame::gradeDblClick() { EditarBarBtClick(); }

// ---------------------------------------------------------------------------------------
// Toolbar

void TCategoriaFrame::editarNaLinha(bool Novo)
{
    if (!FVisao || !FDataSet || !FDataSet->active())
        return;
    QList<CampoForm> campos;
    int colunas = 2;
    // Shorthand for a plain text field: the field name is Latin-1 and the caption UTF-8.
    const auto texto = [](const char *c, const char *l) { return CampoForm{QString::fromLatin1(c), QString::fromUtf8(l)}; };
    if (FVisao == tbvMoedas) {
        // The form may offer more than the grid shows: the two EXTENSO fields are not columns of
        // the currency grid.
        campos << texto("NOME", "Moeda") << texto("SIGLA", "Sigla")
               << CampoForm{QStringLiteral("COTACAO"), QStringLiteral("Cotação"), CampoForm::Valor}
               << CampoForm{QStringLiteral("DATA_COTACAO"), QStringLiteral("Data Cotação"), CampoForm::Data}
               << texto("EXTENSO", "Extenso") << texto("EXTENSOPLURAL", "Extenso Plural");
    } else if (FVisao == tbvTipoConta) {
        campos << texto("DESCRICAO", "Tipo de Conta")
               << CampoForm{QStringLiteral("SUB_TIPO"), QStringLiteral("Comportamento"), CampoForm::Lista,
                            itensSubTipoConta()};
    } else if (FVisao == tbvTipoPgto) {
        campos << texto("DESCRICAO", "Meio de Pagamento");
        colunas = 1;
    } else if (FVisao == tbvCategoriaCli) {
        campos << texto("DESCRICAO", "Categoria")
               << CampoForm{QStringLiteral("USANOPDV"), QStringLiteral("Usar no PDV"), CampoForm::Marca};
    } else if (FVisao == tbvSitCredito) {
        campos << texto("DESCRICAO", "Descrição")
               << CampoForm{QStringLiteral("TIPO"), QStringLiteral("Tipo"), CampoForm::Lista, itensSitCredito()};
    } else if (FVisao == tbvCidades) {
        const QList<ItemLista> estados = itensEstados();
        campos << CampoForm{QStringLiteral("ESTADO_ID"), QStringLiteral("Estado"), CampoForm::Lista, estados}
               << texto("NOME", "Cidade") << texto("CODIGO_IBGE", "Cód. IBGE");
        colunas = 3;
    } else if (FVisao == tbvCategorias) {
        for (kit::GridColumn *c : tbvCategorias->Columns()) {
            const TField *f = FDataSet->findField(c->FieldName());
            // The three whole-number types get an integer editor. A column without a matching
            // field is treated as text.
            const bool inteiro = f && (f->dataType() == ftSmallint || f->dataType() == ftInteger
                                       || f->dataType() == ftLargeint);
            campos << CampoForm{c->FieldName(), c->Caption(), inteiro ? CampoForm::Inteiro : CampoForm::Texto};
        }
        // One form column per field, from 1 to 3: two fields give 2, seven give 3, and none gives
        // 1.
        colunas = std::min<int>(3, std::max<int>(1, int(campos.size())));
    } else {
        return;
    }
    // Editing needs a row, while a new record can be started in an empty list.
    if (!Novo && FDataSet->isEmpty())
        return;
    // The grid is locked while the form is open, so the focused row cannot change under the edit.
    // The form's Fechado signal unlocks it.
    grdCategorias->setEnabled(false);
    try {
        FForm->Abrir(*FDataSet, campos, colunas, Novo);
    } catch (...) {
        // If the form fails to open, no closing signal can be counted on, so the grid is released
        // here before the error goes on.
        grdCategorias->setEnabled(true);
        throw;
    }
    // Also stops Enter, F2 and double clicks, since EditarBarBtClick checks this state. The
    // Fechado handler sets both actions again.
    EditarBarBt->setEnabled(false);
    ExcluirBarBt->setEnabled(false);
}

void TCategoriaFrame::NovoBarBtClick()
{
    // A pending edit is settled first; if the form does not close, no new record is started.
    if (!FForm->Fechar())
        return;
    if (FCategoria == catFrequencias) {
        dados().AdicionarFrequencia();
    } else if (FCategoria == catPlanConta) {
        // Here -1 is passed in place of a parent id; NovoFilhoBtClick passes the selected item's.
        // After a success the chart's current row is read as the new one and focused in the tree.
        if (dados().AdicionarPlanConta(-1))
            SelecionarPlanConta(dados().qrPlanConta.fieldByName(QStringLiteral("ID")).asInteger());
    } else {
        editarNaLinha(true);
        // Leaves without atualizarAcoes, which would enable edit and delete again while the form
        // is open.
        return;
    }
    atualizarAcoes();
}

// Adds an item under the selected one. Roots are accepted as parents here, although they cannot be
// edited or deleted themselves.
void TCategoriaFrame::NovoFilhoBtClick()
{
    if (FCategoria != catPlanConta)
        return;
    const int pai = PlanContaSelecionada();
    if (pai <= 0)
        return;
    if (dados().AdicionarPlanConta(pai))
        SelecionarPlanConta(dados().qrPlanConta.fieldByName(QStringLiteral("ID")).asInteger());
    atualizarAcoes();
}

void TCategoriaFrame::EditarBarBtClick()
{
    // Keys and double clicks call this method directly, past the disabled action, so the state is
    // tested here. That covers the roots, an empty grid and a form already open.
    if (!EditarBarBt->isEnabled())
        return;
    if (FCategoria == catFrequencias) {
        // The test for an empty list comes first, as there is no ID to read without a row.
        if (FDataSet && !FDataSet->isEmpty())
            dados().EditarFrequencia(FDataSet->fieldByName(QStringLiteral("ID")).asInteger());
    } else if (FCategoria == catPlanConta) {
        const int id = PlanContaSelecionada();
        if (id > 0)
            dados().EditarPlanConta(id);
    } else {
        editarNaLinha(false);
        // As for a new record, the actions must stay as editarNaLinha has set them.
        return;
    }
    atualizarAcoes();
}

void TCategoriaFrame::ExcluirBarBtClick()
{
    if (FArvore) {
        // Taken at column 0, where the children and the id of the row are found.
        const QModelIndex i = dbTreePlanConta->currentIndex().siblingAtColumn(0);
        if (!i.isValid() || !i.parent().isValid())
            return;
        // Items are deleted from the leaves upwards; one with children is refused with a message.
        if (FPlanContaModel->rowCount(i) > 0) {
            MostrarInformacao(MsgDependentes);
            return;
        }
        // The neighbour is noted as an id before the deletion, because the indexes do not survive
        // a rebuild of the tree.
        const int anterior = FPlanContaModel->IdDe(FPlanContaModel->Anterior(i));
        const int id = FPlanContaModel->IdDe(i);
        TIBQuery &q = dados().qrPlanConta;
        // The chart has to stand on the row to be deleted. The search is made only when it does
        // not, and an id that cannot be found ends the operation.
        if (q.fieldByName(QStringLiteral("ID")).asInteger() != id && !q.locate(QStringLiteral("ID"), id))
            return;
        if (dados().ExcluirPlanConta(id) && anterior > 0) {
            // Set before the selection, so that a later rebuild returns to the neighbour and not
            // to the deleted item.
            FIdFoco = anterior;
            SelecionarPlanConta(anterior);
        }
        atualizarAcoes();
        return;
    }
    if (!FForm->Fechar())
        return;
    // The data module receives the open dataset of the current catalogue, so one call serves all
    // the grids; an empty or closed one is skipped.
    if (FVisao && FDataSet && FDataSet->active() && !FDataSet->isEmpty())
        dados().DeleteItem(FDataSet);
    atualizarAcoes();
}

// The tests run from left to right: without the module nothing is imported, and the tree is
// unfolded only after a successful import while it is still the current view.
void TCategoriaFrame::btImportarClick()
{
    // The new rows join the shared chart dataset the tree shows.
    if (ImportacaoData && ImportacaoData->ImportarPlanoDeContasCSV() && FArvore == dbTreePlanConta)
        dbTreePlanConta->expandAll();
}

// Prints whatever FControlePrint holds, tree or grid, under the catalogue's name, so abrirArvore
// and abrirGrade must both set that field.
void TCategoriaFrame::btImprimirClick()
{
    TRelatorioDataViews::Preview(FControlePrint, tituloCategoria(), QString(), true, 100);
}

void TCategoriaFrame::dmnExpandirClick() { dbTreePlanConta->expandAll(); }

void TCategoriaFrame::dmnFecharClick() { dbTreePlanConta->collapseAll(); }
