/*
 * Shows the schedules screen: a navigation bar chooses between a projection with running balances,
 * the list of schedules, the cancelled ones and the history of settlements, each in its own grid
 * with shared filters and totals. SelecionarItem sends the chosen item to AbrirProjecao,
 * AbrirLista or ExibirHistorico, which store the layout being left, set up the bars, and then call
 * CarregarProjecao, carregarLista or abrirHistorico to refill the dataset, group the grid and show
 * the totals. Filters change their member first and reload through Recarregar, so the loaders read
 * the period, accounts, payee and grouping from the frame. FExecFiltro keeps one filter action
 * from starting inside another, and FAbrindo silences the selection handlers while a grid is
 * refilled. FLastId carries the row to focus into the next projection or list load. The build
 * methods have an order as well, since later ones attach to widgets and menus made by earlier
 * ones.
 */
#include "schedules/ui/TProgramacaoFrame.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/CategoriaFrameVisual.h"
#include "accounts/ui/ContasFrameVisual.h"
#include "app/App.Consts.h"
#include "app/TSettings.h"
#include "app/ui/TSelPeriodoForm.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/znDateUtils.h"
#include "base/znDialogs.h"
#include "contacts/TClienteData.h"
#include "data/Abort.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "import/TImportacaoData.h"
#include "import/ui/TExportacaoDataViews.h"
#include "kit/AcoesDisponiveis.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TConfigColunasForm.h"
#include "kit/TResourcesData.h"
#include "kit/TSelDataForm.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "kit/znColors.h"
#include "kit/znFilterEdit.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TRelatorioDataViews.h"
#include "schedules/TAgendamentosController.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TContaPagaForm.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QCategoryAxis>
#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The shared colours of the screen. Red marks money going out, overdue groups and negative
// balances; blue marks what falls due soon and the incoming groups.
const QColor CorNavegacao(245, 245, 245);
const QColor CorBotaoAtivo(36, 117, 155);
const QColor CorVermelho(185, 0, 0);
const QColor CorAzul(0, 89, 179);
const QString SecaoAgendamentos = QStringLiteral("Agendamentos");
// The part after the semicolon is the pattern for negative amounts, which are put in parentheses
// instead of taking a minus sign.
const QString FmtValor = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
const QString TextoRateio = QStringLiteral("(rateio...)");

// The position in this array is the button's Tag, and DefinirPeriodoProjecao decides the end date
// by it, so reordering these entries changes what the buttons do. The text of positions 3, 4 and 5
// is refreshed in Open by AtualizarDataBtFiltros.
const char *const PeriodosProj[] = {"S", "30", "60", "7", "", ""};
// Same order as the texts above. The tooltip doubles as wording for the screen title:
// DefinirPeriodoProjecao appends it in lower case.
const char *const DicasProj[] = {"Esta semana", "Próximos 30 dias", "Próximos 60 dias", "Hoje", "Mês atual",
                                 "Ano atual"};
// The history has its own numbering: "Hoje" is 2 here but 3 in the projection, and there is no
// 60-day entry. DefinirPeriodoHistorico switches on these positions.
const char *const PeriodosHist[] = {"S", "30", "7", "", ""};
const char *const DicasHist[] = {"Últimos 7 dias", "Últimos 30 dias", "Hoje", "Mês atual", "Ano atual"};
// The position is the value of FBtVencidos: 0 starts the projection today, 1 goes back 7 days, 2
// goes back 15 and 3 goes back to the lowest date. The text is also shown in the title for the
// "today", "month" and "year" periods.
const char *const Vencidos[] = {"Não mostrar vencidos", "Vencidos a 7 dias", "Vencidos a 15 dias",
                                "Todos os vencidos"};
// One past the last preset Tag, because the custom button is kept outside btPeriodosProj and has
// to be told apart from 0 to 5. Adding a preset means moving this number too.
constexpr int TagPersonalizadoProj = 6;
constexpr int TagPersonalizadoHist = 5;

// Projection groupings by Tag; the payee and category items take the user's words.
QString legendaAgrupamento(int aTag)
{
    // These numbers are kept in FResAgrupamento and FAgrupamento, and the first is also passed to
    // the data module when the projection loads. There is no 7; an unknown number gives an empty
    // text.
    switch (aTag) {
    case 0: return QStringLiteral("Sem agrupamento");
    case 1: return QStringLiteral("Vencimento");
    case 2: return QStringLiteral("Data do vencimento");
    case 3: return QStringLiteral("Conta");
    case 4: return QStringLiteral("Conta e vencimento");
    case 5: return TermoFavorecido;
    case 6: return TermoCategoria;
    case 8: return QStringLiteral("Responsável");
    case 9: return QStringLiteral("Semana do vencimento");
    case 10: return QStringLiteral("Responsável e Favorecido");
    default: return QString();
    }
}
// The order of the menu, which differs from the numbers. It is also the set of groupings the
// projection accepts, since AgruparProjecao turns a tag without a menu item into 0.
const int OrdemAgrupamentos[] = {0, 1, 2, 9, 4, 3, 5, 8, 10, 6};

QString textoTipo(int aTipo)
{
    // The kinds used all over this screen. 0, 3 and 5 bring money in, 1, 2 and 4 take it out; 0
    // and 1 are plain schedules, 2 and 3 transfers, 4 and 5 card invoices. A null kind reaches
    // here as -1 and gives no text.
    switch (aTipo) {
    case 0: return QStringLiteral("A Receber");
    case 1: return QStringLiteral("A Pagar");
    case 2: return QStringLiteral("Transferência (saída)");
    case 3: return QStringLiteral("Transferência (entrada)");
    case 4: return QStringLiteral("Fatura a Pagar");
    case 5: return QStringLiteral("Fatura a Receber");
    default: return QString();
    }
}

QString textoVencimento(int aTipoVencimento)
{
    // The due-date windows, from the nearest to the farthest. Their numeric order matters to the
    // group colours, which treat 0 as overdue and everything up to 2 as near.
    switch (aTipoVencimento) {
    case 0: return QStringLiteral("Vencidos");
    case 1: return QStringLiteral("Vencem hoje");
    case 2: return QStringLiteral("Vencem nesta semana");
    case 3: return QStringLiteral("Vencem neste mês");
    default: return QStringLiteral("Vencem depois deste mês");
    }
}

// Kinds as pictures: incomes and transfers in, expenses and transfers out.
QIcon iconeTipo(int aTipo)
{
    // Same numbering as textoTipo. The two invoice kinds share the letter F and differ by colour,
    // red to pay and green to receive.
    switch (aTipo) {
    case 0: return contas::IconeTipo(0);
    case 1: return contas::IconeTipo(1);
    case 2: return contas::IconeTipo(2);
    case 3: return contas::IconeTipo(3);
    case 4: return categorias::IconeItem(QStringLiteral("F"), QColor(200, 45, 45));
    case 5: return categorias::IconeItem(QStringLiteral("F"), QColor(46, 160, 67));
    default: return {};
    }
}

// A null or missing value counts as zero, so totals can add columns with gaps without a test at
// each call.
Money dinheiro(const QVariant &v) { return v.isNull() || !v.isValid() ? Money() : Money::fromDouble(v.toDouble()); }

// Adds one column by row index over the rows loaded so far. A closed dataset or a field it doesn't
// have gives zero instead of an error, so the totals boxes can be filled at any time.
Money somar(const TDataSet &ds, const char *aCampo)
{
    if (!ds.active())
        return Money();
    const TField *f = ds.findField(QString::fromLatin1(aCampo));
    if (!f)
        return Money();
    Money total;
    // Taken once before the loop, and counting loaded rows, so that each index given to valueAt is
    // one the dataset already holds.
    const int n = ds.loadedRecordCount();
    for (int r = 0; r < n; ++r)
        total += dinheiro(ds.valueAt(r, f->index()));
    return total;
}

// The rows of a dataset with a few columns shown as words or pictures: the kind as a
// picture with its word (which also captions the kind's group), the category as
// "(rateio...)" for split rows, the due-date window as words.
class ModeloProgramacao : public TDataSetModel
{
public:
    // The field names come from the caller because the projection spells them "Tipo" and the lists
    // "TIPO". An empty aRateio turns off the split text, and Baixas swaps the words for kinds to
    // those of settlements.
    ModeloProgramacao(TDataSet *ds, const char *aTipo, const char *aRateio, QObject *parent, bool Baixas = false)
        : TDataSetModel(ds, parent), m_campoTipo(QString::fromLatin1(aTipo)), m_campoRateio(QString::fromLatin1(aRateio)),
          m_baixas(Baixas)
    {
        // A reset may bring another set of fields, so the column positions are looked up again on
        // the next data() call.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_resolvido = false; });
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = dataSet();
        // Only display and decoration are translated, and only for rows already loaded. The edit
        // role falls through to the base class, so sorting, sums and the handlers of this frame
        // keep seeing the raw numbers.
        if ((role == Qt::DisplayRole || role == Qt::DecorationRole) && ds && index.row() < ds->loadedRecordCount()) {
            resolver();
            const int c = index.column();
            if (c == m_colTipo) {
                // Read through the base class with the edit role: it gives the stored number,
                // where a call to this method's display role would come back as a word.
                const QVariant v = TDataSetModel::data(index, Qt::EditRole);
                const int tipo = v.isNull() ? -1 : v.toInt();
                // In the history a kind of 1 reads "Pagamento" and the others "Recebimento". The
                // picture still comes from iconeTipo below.
                if (m_baixas && role == Qt::DisplayRole)
                    return tipo == 1 ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento");
                return role == Qt::DisplayRole ? QVariant(textoTipo(tipo)) : QVariant(iconeTipo(tipo));
            }
            // A split schedule has several categories, so its own category column shows a fixed
            // text when the split flag of the same row is above zero. Without a split column,
            // m_colRateio is -1 and the stored name is shown.
            if (role == Qt::DisplayRole && c == m_colPlanConta && m_colRateio >= 0
                && TDataSetModel::data(this->index(index.row(), m_colRateio), Qt::EditRole).toInt() > 0)
                return TextoRateio;
            if (role == Qt::DisplayRole && c == m_colTipoVenc)
                return textoVencimento(TDataSetModel::data(index, Qt::EditRole).toInt());
            // 1 is settled and 2 cancelled; any other value, a null included, reads as open.
            if (role == Qt::DisplayRole && c == m_colStatus) {
                switch (TDataSetModel::data(index, Qt::EditRole).toInt()) {
                case 1: return QStringLiteral("Quitado");
                case 2: return QStringLiteral("Cancelado");
                default: return QStringLiteral("Aberto");
                }
            }
        }
        return TDataSetModel::data(index, role);
    }

private:
    // Finds the columns once and keeps them, because data() runs for each painted cell and a
    // search by name there would be repeated thousands of times.
    void resolver() const
    {
        if (m_resolvido)
            return;
        m_resolvido = true;
        m_colTipo = columnOf(m_campoTipo);
        // -1 stands for "no such column" and can't match a real index, so the tests in data() skip
        // that translation.
        m_colRateio = m_campoRateio.isEmpty() ? -1 : columnOf(m_campoRateio);
        m_colPlanConta = columnOf(QStringLiteral("PlanContaStr"));
        m_colTipoVenc = columnOf(QStringLiteral("TipoVencimento"));
        // The status is put in words for the list of schedules alone: the projection passes
        // "Tipo", which differs in case from "TIPO", and the history sets m_baixas.
        m_colStatus = m_campoTipo == QLatin1String("TIPO") && !m_baixas ? columnOf(QStringLiteral("STATUS")) : -1;
    }

    QString m_campoTipo;
    QString m_campoRateio;
    bool m_baixas = false;
    // The cached positions are mutable because they are filled from data(), which Qt declares
    // const.
    mutable bool m_resolvido = false;
    mutable int m_colTipo = -1;
    mutable int m_colRateio = -1;
    mutable int m_colPlanConta = -1;
    mutable int m_colTipoVenc = -1;
    mutable int m_colStatus = -1;
};

// The installments of the parent focused in the list.
class FiltroParcelas : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Changes the parent and filters again at once. atualizarComandosLista calls it whenever the
    // focused row of the list changes, with -1 when there is none.
    void SetPai(int anId)
    {
        m_pai = anId;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // The column is found by field name, so the filter doesn't depend on the order of the
        // fields. Without that column, or without a parent above zero, no row passes.
        const int c = kit::ModelFieldColumn(sourceModel(), QStringLiteral("PROGRAMACAO_ID"));
        return c >= 0 && m_pai > 0 && sourceModel()->index(row, c, parent).data(Qt::EditRole).toInt() == m_pai;
    }

private:
    // Starts without a parent, so the installment grid is empty until a row of the list has the
    // focus.
    int m_pai = -1;
};

// Makes one of the flat buttons of the filter bar. The Tag property carries the number the period
// methods read back from the active button, and the Down style is what shows a filter as active.
TznButton *botaoFiltro(QWidget *parent, const QString &aTexto, const QString &aDica, int aTag, const QString &aNome)
{
    auto *bt = new TznButton(aTexto, parent);
    bt->setObjectName(aNome);
    bt->setToolTip(aDica);
    bt->setProperty("Tag", aTag);
    // Clicking a filter leaves the keyboard focus where it was, for instance in the search box or
    // the grid.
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
    // Fits the text with 8 pixels on each side but at least 30 wide: a 10-pixel "S" would need 26
    // and gets 30, a 60-pixel text gets 76. Open recomputes the width of buttons whose text
    // changes later.
    bt->setFixedWidth(std::max(30, bt->fontMetrics().horizontalAdvance(aTexto) + 16));
    return bt;
}

QLabel *rotulo(QWidget *parent, const QString &aTexto, const QString &aNome, int aPixels = 0, bool Negrito = false)
{
    auto *l = new QLabel(aTexto, parent);
    l->setObjectName(aNome);
    // Without a size or bold, the label is left with the inherited font; setting a copy would stop
    // it from following later changes of its parent's font.
    if (aPixels > 0 || Negrito) {
        QFont f = l->font();
        if (aPixels > 0)
            f.setPixelSize(aPixels);
        f.setBold(Negrito);
        l->setFont(f);
    }
    return l;
}

// A totals box: its caption above, its amount below.
QFrame *caixaTotal(QWidget *parent, const QString &aNome, QLabel *&aCaption, QLabel *&aValor, const QString &aTexto)
{
    // Builds the frame and hands back its two labels through the reference parameters. The caption
    // is needed later only by boxes whose wording changes with the view.
    auto *f = new QFrame(parent);
    f->setObjectName(aNome);
    f->setAutoFillBackground(true);
    // The selector uses the object name so that the border belongs to this frame and isn't drawn
    // around the labels, which are frames too in Qt. The name must therefore be a valid style
    // sheet identifier.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #dcdcdc; border-radius: 3px; }").arg(aNome));
    auto *l = new QVBoxLayout(f);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(0);
    aCaption = rotulo(f, aTexto, aNome + QStringLiteral("Caption"), 12);
    aValor = rotulo(f, QString(), aNome + QStringLiteral("Valor"), 17, true);
    aValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(aCaption);
    l->addWidget(aValor);
    return f;
}

void corCaixa(QFrame *aCaixa, const QColor &aTexto, const QColor &aFundo)
{
    // Sets background and text together on the frame, then gives the same palette to each label
    // inside it, so the caption and the amount change colour along with the box.
    QPalette pal = aCaixa->palette();
    pal.setColor(QPalette::Window, aFundo);
    pal.setColor(QPalette::WindowText, aTexto);
    aCaixa->setPalette(pal);
    for (QLabel *l : aCaixa->findChildren<QLabel *>())
        l->setPalette(pal);
}

void corResultado(QFrame *aCaixa, Money aValor)
{
    // Zero counts as a good result and gets the blue box; red starts below zero.
    if (aValor < Money())
        corCaixa(aCaixa, CorVermelho, QColor(255, 215, 215));
    else
        corCaixa(aCaixa, QColor(0, 128, 192), QColor(193, 235, 255));
}

// Raises a flag for the length of a scope and then puts back the value it had, not simply false.
// When one guarded method runs inside another, the flag stays raised until the outer one ends, and
// early returns and exceptions lower it as well.
struct Guarda
{
    // The old value is saved before the flag is raised; m_b refers to the caller's variable, which
    // must outlive this object.
    explicit Guarda(bool &b) : m_b(b), m_antes(b) { m_b = true; }
    ~Guarda() { m_b = m_antes; }
    bool &m_b;
    bool m_antes;
};

// Hourglass and a disabled navigation bar while a view loads, restored in every case.
struct Carregando
{
    // Disabling the bar stops the user from choosing another view in the middle of a load. A null
    // bar is accepted, and then only the cursor changes.
    explicit Carregando(QWidget *aNavegacao) : m_nav(aNavegacao)
    {
        if (m_nav)
            m_nav->setEnabled(false);
    }
    ~Carregando()
    {
        if (m_nav)
            m_nav->setEnabled(true);
    }
    CursorOcupado m_cursor;
    // Becomes null by itself if the bar is destroyed during the load, so the destructor won't
    // touch a dead widget.
    QPointer<QWidget> m_nav;
};

// The grids take no repaint while they are refilled.
struct GradesCongeladas
{
    // BeginUpdate and EndUpdate have to come in pairs; tying them to a scope keeps a grid from
    // staying frozen when a query throws. The loaders close this scope before they expand and
    // focus rows.
    explicit GradesCongeladas(const QList<kit::GridView *> &aGrades) : m_grades(aGrades)
    {
        for (kit::GridView *g : m_grades)
            g->BeginUpdate();
    }
    ~GradesCongeladas()
    {
        for (kit::GridView *g : m_grades)
            g->EndUpdate();
    }
    QList<kit::GridView *> m_grades;
};

// A fixed day/month/year form, independent of the system's language. An invalid date gives an
// empty text.
QString fmtData(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// ---------------------------------------------------------------------------------------
// Building the screen

TProgramacaoFrame::TProgramacaoFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    // Builds everything in the order the parts depend on each other, then restores the user's
    // chart settings. No data is loaded here; that begins in Open.
    setObjectName(QStringLiteral("ProgramacaoFrame"));
    SetTitle(QStringLiteral("Agendamento de Contas"));
    SetConfigCols(true);
    SetColStartIndex(2);
    FExecFiltro = false;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Each build method creates the member that the next line puts in the layout, so it has to run
    // first.
    montarNavegacao();
    raiz->addWidget(nvbProgramacao);
    auto *conteudo = new QWidget(this);
    conteudo->setObjectName(QStringLiteral("pnConteudo"));
    QFont fonte(QStringLiteral("Segoe UI"));
    fonte.setPixelSize(14);
    conteudo->setFont(fonte);
    auto *lay = new QVBoxLayout(conteudo);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    montarBarra(conteudo);
    lay->addWidget(BarProgramacao);
    // Creates the search boxes, which montarGrades needs a few lines below to attach the
    // projection grid.
    montarFiltros(conteudo);
    lay->addWidget(pnFiltros);
    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    auto *grades = new QWidget(conteudo);
    montarGrades(grades);
    meio->addWidget(grades, 1);
    montarTotais(conteudo);
    meio->addWidget(pnTotais);
    lay->addLayout(meio, 1);
    raiz->addWidget(conteudo, 1);

    // The chart toggle and its panel's height are the user's.
    FGraficoPressionado = !Settings || Settings->LoadIntUserProp(SecaoAgendamentos, QStringLiteral("ProjGrafico"), 1) != 0;
    // A height of 170 is used when nothing is stored or there are no settings; values under 40
    // pixels are also replaced by it, since the chart would be too low to read.
    FAlturaGrafico = Settings ? Settings->LoadIntUserProp(SecaoAgendamentos, QStringLiteral("ProjGraficoHeight"), 170) : 170;
    if (FAlturaGrafico < 40)
        FAlturaGrafico = 170;
    // The toggle has to be set before exibirGrafico, which shows or hides the panel from the
    // button's state.
    btGrafico->SetDown(FGraficoPressionado);
    exibirGrafico();
}

TProgramacaoFrame::~TProgramacaoFrame()
{
    // The views go before the models they show.
    for (kit::GridView *g : {tbvResumoProg, tbvProgramacao, tbvParcelas, tbvHistoricoProg})
        if (g)
            g->SetModel(nullptr);
}

void TProgramacaoFrame::montarNavegacao()
{
    // The bar on the left. Each entry becomes a checkable button kept in nbiItens under its item
    // number, and that map is where captions and tooltips are later read from.
    nvbProgramacao = new QFrame(this);
    nvbProgramacao->setObjectName(QStringLiteral("nvbProgramacao"));
    nvbProgramacao->setFixedWidth(215);
    nvbProgramacao->setAutoFillBackground(true);
    QPalette pal = nvbProgramacao->palette();
    pal.setColor(QPalette::Window, CorNavegacao);
    nvbProgramacao->setPalette(pal);
    // The buttons share one object name so that a single rule styles them all, and the checked
    // state paints the current item. Their accessible names carry the item number and tell them
    // apart.
    nvbProgramacao->setStyleSheet(QStringLiteral(
        "QToolButton#nbi { border: none; border-radius: 3px; padding: 5px 8px; text-align: left; color: #333; }"
        "QToolButton#nbi:hover { background: #e3eef6; }"
        "QToolButton#nbi:checked { background: #24759b; color: white; }"
        "QLabel#nvgProgramacao { background: #24759b; color: white; padding: 8px 10px; }"
        "QFrame#nbiSeparador { background: #d0d0d0; }"));
    auto *lay = new QVBoxLayout(nvbProgramacao);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    nvgProgramacao = rotulo(nvbProgramacao, QStringLiteral("Programação"), QStringLiteral("nvgProgramacao"), 15, true);
    lay->addWidget(nvgProgramacao);
    auto *itens = new QVBoxLayout;
    itens->setContentsMargins(6, 8, 6, 8);
    itens->setSpacing(2);
    struct Entrada { int item; const char *texto; const char *dica; const char *sinal; QColor cor; };
    // The order here is the order on screen. The texts start with a space to stand off the icon,
    // so users of captionItem either rely on that space or trim it.
    const Entrada entradas[] = {
        {ItemProjecao, "", "Projeção", "P", CorBotaoAtivo},
        {ItemLista, " Lista de agendamentos", "Lista de todas as contas agendadas", "L", QColor(110, 110, 110)},
        {ItemReceber, " Contas a Receber", "Contas a Receber", "+", QColor(46, 160, 67)},
        {ItemPagar, " Contas a Pagar", "Contas a Pagar", "-", QColor(200, 45, 45)},
        {ItemTransferencias, " Transferências", "Transferências", "T", QColor(36, 117, 155)},
        {0, nullptr, nullptr, nullptr, QColor()},
        {ItemPagas, " Contas Pagas", "Contas Pagas", "-", QColor(200, 45, 45)},
        {ItemCanceladas, " Canceladas", "Agendamentos cancelados", "X", QColor(140, 140, 140)},
        {ItemRecebidas, " Contas Recebidas", "Contas Recebidas", "+", QColor(46, 160, 67)}};
    for (const Entrada &e : entradas) {
        // An entry without text is the dividing line between open and finished schedules; it gets
        // no button and no place in nbiItens.
        if (!e.texto) {
            auto *sep = new QFrame(nvbProgramacao);
            sep->setObjectName(QStringLiteral("nbiSeparador"));
            sep->setFixedHeight(1);
            itens->addSpacing(4);
            itens->addWidget(sep);
            itens->addSpacing(4);
            continue;
        }
        auto *bt = new QToolButton(nvbProgramacao);
        bt->setObjectName(QStringLiteral("nbi"));
        bt->setAccessibleName(QStringLiteral("nbi%1").arg(e.item));
        // The projection's caption is taken from TermoProjecao rather than from the table, and
        // Open writes it again.
        bt->setText(e.item == ItemProjecao ? QStringLiteral(" ") + TermoProjecao : QString::fromUtf8(e.texto));
        bt->setToolTip(QString::fromUtf8(e.dica));
        bt->setIcon(categorias::IconeItem(QString::fromUtf8(e.sinal), e.cor));
        bt->setIconSize(QSize(16, 16));
        bt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bt->setCheckable(true);
        bt->setProperty("Tag", e.item);
        bt->setCursor(Qt::PointingHandCursor);
        const int item = e.item;
        kit::Ligar(bt, &QToolButton::clicked, this, [this, bt, item] {
            // A click has already toggled the checkable button. The mark is put back to the item
            // really shown, and SelecionarItem moves it only if it accepts the change, so a
            // refused click leaves the bar correct.
            bt->setChecked(item == FItemAtual);
            ExecutarOperacao([this, item] { SelecionarItem(item); });
        });
        nbiItens.insert(item, bt);
        itens->addWidget(bt);
    }
    lay->addLayout(itens);
    lay->addStretch();
}

void TProgramacaoFrame::montarBarra(QWidget *aPai)
{
    // Creates the actions with their commands and then the menus that reuse them. Because the
    // toolbar and the pop-up menus share the same QAction objects, enabling or renaming one, as
    // legendaBaixar does, shows in all places at once.
    BarProgramacao = new QToolBar(aPai);
    BarProgramacao->setObjectName(QStringLiteral("BarProgramacao"));
    BarProgramacao->setMovable(false);
    BarProgramacao->setFloatable(false);
    BarProgramacao->setIconSize(QSize(20, 20));
    BarProgramacao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BarProgramacao->setStyleSheet(QStringLiteral("QToolBar { border-bottom: 1px solid #dcdcdc; spacing: 4px;"
                                                 " padding: 3px; background: #fafafa; }"));
    using categorias::IconeBarra;
    btContaReceber = CriarAcao(QStringLiteral("Conta a Receber"), QStringLiteral("btContaReceber"),
                               IconeBarra(QStringLiteral("+"), QColor(46, 160, 67)), &TProgramacaoFrame::NovaContaReceber);
    btContaPagar = CriarAcao(QStringLiteral("Conta a Pagar"), QStringLiteral("btContaPagar"),
                             IconeBarra(QStringLiteral("-"), QColor(200, 45, 45)), &TProgramacaoFrame::NovaContaPagar);
    btTransferencia = CriarAcao(QStringLiteral("Transferência"), QStringLiteral("btTransferencia"),
                                IconeBarra(QStringLiteral("T"), CorBotaoAtivo), &TProgramacaoFrame::NovaTransferencia);
    // Has no command of its own: exibirBotoesNovo stores in its "Unico" property the action it
    // stands for, which the connection below triggers.
    btNova = CriarAcao(QStringLiteral("Nova"), QStringLiteral("btNova"), QIcon(), nullptr);
    // "Nova" does what the one new-item command it stands for does.
    kit::Ligar(btNova, &QAction::triggered, this, [this] {
        // The cast gives null while the property is empty, and then the click does nothing.
        if (auto *unico = qobject_cast<QAction *>(btNova->property("Unico").value<QObject *>()))
            unico->trigger();
    });
    btMostrarDetalhes = CriarAcao(QStringLiteral("Mostrar Detalhes"), QStringLiteral("btMostrarDetalhes"),
                                  IconeBarra(QStringLiteral("D"), CorBotaoAtivo), &TProgramacaoFrame::MostrarDetalhes);
    btEditarLancamento = CriarAcao(QStringLiteral("Editar Lançamento"), QStringLiteral("btEditarLancamento"),
                                   IconeBarra(QStringLiteral("E"), CorBotaoAtivo), &TProgramacaoFrame::EditarLancamentoHistorico);
    btEditar = CriarAcao(QStringLiteral("Editar"), QStringLiteral("btEditar"), IconeBarra(QStringLiteral("E"), CorBotaoAtivo),
                         &TProgramacaoFrame::Editar);
    btApagar = CriarAcao(QStringLiteral("Apagar"), QStringLiteral("btApagar"),
                         IconeBarra(QStringLiteral("×"), QColor(200, 45, 45)), nullptr);
    kit::Ligar(btApagar, &QAction::triggered, this, [this] {
        // One button with two meanings: in the history it deletes the settlement with its
        // transaction, elsewhere the schedule itself.
        ExecutarOperacao([this] { historico() ? ApagarBaixa() : Apagar(); });
    });
    btImprimir = CriarAcao(QStringLiteral("Imprimir"), QStringLiteral("btImprimir"),
                           IconeBarra(QStringLiteral("P"), QColor(110, 110, 110)), &TProgramacaoFrame::Imprimir);
    btBaixar = CriarAcao(QStringLiteral("Baixar"), QStringLiteral("btBaixar"),
                         IconeBarra(QStringLiteral("$"), QColor(46, 160, 67)), &TProgramacaoFrame::Baixar);
    btFerramentas = CriarAcao(QStringLiteral("Ferramentas"), QStringLiteral("btFerramentas"),
                              IconeBarra(QStringLiteral("F"), QColor(110, 110, 110)), nullptr);
    pmFerramentas = new QMenu(this);
    pmFerramentas->setObjectName(QStringLiteral("pmFerramentas"));
    mnCopiarAgendamento = CriarAcao(QStringLiteral("Copiar Agendamento"), QStringLiteral("mnCopiarAgendamento"), QIcon(),
                                    &TProgramacaoFrame::CopiarAgendamento);
    mnAlterarVencimento = CriarAcao(QStringLiteral("Alterar Vencimento"), QStringLiteral("mnAlterarVencimento"), QIcon(),
                                    &TProgramacaoFrame::AlterarVencimento);
    mnPularVencimento = CriarAcao(QStringLiteral("Pular Vencimento"), QStringLiteral("mnPularVencimento"), QIcon(),
                                  &TProgramacaoFrame::PularVencimento);
    mnAgruparAgendamentos = CriarAcao(QStringLiteral("Agrupar Agendamentos"), QStringLiteral("mnAgruparAgendamentos"),
                                      QIcon(), nullptr);
    mnImportarCSV = CriarAcao(QStringLiteral("Importar CSV"), QStringLiteral("mnImportarCSV"), QIcon(),
                              &TProgramacaoFrame::ImportarCSV);
    pmExportar = new QMenu(QStringLiteral("Exportar "), this);
    pmExportar->setObjectName(QStringLiteral("pmExportar"));
    mnParaExcel = pmExportar->addAction(QStringLiteral("Para Excel"));
    mnParaExcel->setObjectName(QStringLiteral("mnParaExcel"));
    mnParaCSV = pmExportar->addAction(QStringLiteral("Para CSV"));
    mnParaCSV->setObjectName(QStringLiteral("mnParaCSV"));
    // Both export entries share ExportarPara, and the extension chosen here decides the format and
    // the dialog title.
    kit::Ligar(mnParaExcel, &QAction::triggered, this, [this] { ExecutarOperacao([this] { ExportarPara(QStringLiteral("xls")); }); });
    kit::Ligar(mnParaCSV, &QAction::triggered, this, [this] { ExecutarOperacao([this] { ExportarPara(QStringLiteral("csv")); }); });
    for (QAction *a : {mnCopiarAgendamento, mnAlterarVencimento, mnPularVencimento, mnAgruparAgendamentos,
                       mnImportarCSV})
        pmFerramentas->addAction(a);
    mnExportar = pmFerramentas->addMenu(pmExportar);
    mnExportar->setObjectName(QStringLiteral("mnExportar"));
    btFerramentas->setMenu(pmFerramentas);
    // The grouping of schedules is not offered on this screen.
    kit::DefinirExiste(mnAgruparAgendamentos, [] { return false; });
    btConfigColunas = CriarAcao(QStringLiteral("Configurar Colunas"), QStringLiteral("btConfigColunas"),
                                IconeBarra(QStringLiteral("≡"), QColor(90, 90, 200)), &TProgramacaoFrame::ConfigurarColunas);

    for (QAction *a : {btContaReceber, btContaPagar, btTransferencia, btNova, btMostrarDetalhes, btEditarLancamento,
                       btEditar, btApagar, btImprimir, btBaixar, btFerramentas, btConfigColunas})
        BarProgramacao->addAction(a);
    // The tool has no action of its own, so a click anywhere on the button opens the menu. The
    // button exists only after the action was added to the bar, hence the place of this step.
    if (auto *b = qobject_cast<QToolButton *>(BarProgramacao->widgetForAction(btFerramentas)))
        b->setPopupMode(QToolButton::InstantPopup);
    // Printing and the columns show their picture only: the bar fits beside the totals.
    for (QAction *a : {btImprimir, btConfigColunas}) {
        // The text moves to the tooltip because the button will show just its picture.
        a->setToolTip(a->text());
        if (auto *b = qobject_cast<QToolButton *>(BarProgramacao->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    kit::HabilitarPeloMenu(btFerramentas, pmFerramentas);
    kit::HabilitarPeloMenu(mnExportar, pmExportar);
    // Hidden until a view with a single kind of new item asks for it.
    btNova->setVisible(false);

    // The pop-up menus of the grids.
    pmProjecao = new QMenu(this);
    pmProjecao->setObjectName(QStringLiteral("pmProjecao"));
    // The same actions as in the toolbar, in the order that suits the projection. Deleting isn't
    // in this menu, though the toolbar offers it.
    for (QAction *a : {btEditar, mnAlterarVencimento, btBaixar, mnPularVencimento, mnCopiarAgendamento})
        pmProjecao->addAction(a);
    pmLista = new QMenu(this);
    pmLista->setObjectName(QStringLiteral("pmLista"));
    for (QAction *a : {btEditar, btBaixar, mnCopiarAgendamento, btApagar})
        pmLista->addAction(a);
    pmHistorico = new QMenu(this);
    pmHistorico->setObjectName(QStringLiteral("pmHistorico"));
    for (QAction *a : {btMostrarDetalhes, btEditarLancamento, btApagar})
        pmHistorico->addAction(a);
}

void TProgramacaoFrame::montarFiltros(QWidget *aPai)
{
    // Builds the controls of all views in one panel; mostrarBarraFiltros later shows those that
    // belong to the current view. The first row holds periods and filters, the second grouping,
    // search and the chart button.
    pnFiltros = new QFrame(aPai);
    pnFiltros->setObjectName(QStringLiteral("pnFiltros"));
    pnFiltros->setAutoFillBackground(true);
    QPalette pal = pnFiltros->palette();
    pal.setColor(QPalette::Window, QColor(243, 246, 249));
    pnFiltros->setPalette(pal);
    auto *lay = new QVBoxLayout(pnFiltros);
    lay->setContentsMargins(8, 4, 8, 4);
    lay->setSpacing(3);

    // The title of the active filters, and the line of the extra filters with its "X".
    lbTitulo = rotulo(pnFiltros, QString(), QStringLiteral("lbTitulo"), 15, true);
    lay->addWidget(lbTitulo);
    pnFiltroExtra = new QFrame(pnFiltros);
    pnFiltroExtra->setObjectName(QStringLiteral("pnFiltroExtra"));
    auto *extra = new QHBoxLayout(pnFiltroExtra);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(6);
    lbFiltroExtra = rotulo(pnFiltroExtra, QString(), QStringLiteral("lbFiltroExtra"));
    btRemoverFiltro = botaoFiltro(pnFiltroExtra, QStringLiteral("X"), QStringLiteral("Remover filtro"), 0,
                                  QStringLiteral("btRemoverFiltro"));
    kit::Ligar(btRemoverFiltro, &QAbstractButton::clicked, this, [this] { ExecutarOperacao([this] { RemoverFiltro(); }); });
    extra->addWidget(lbFiltroExtra);
    extra->addWidget(btRemoverFiltro);
    extra->addStretch();
    lay->addWidget(pnFiltroExtra);
    // Shown again by AtualizarDescricaoFiltro as soon as a payee, responsible, kind or document
    // type narrows the view.
    pnFiltroExtra->hide();

    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(3);
    // Projection periods.
    pnPeriodoProj = new QWidget(pnFiltros);
    pnPeriodoProj->setObjectName(QStringLiteral("pnPeriodoProj"));
    auto *pp = new QHBoxLayout(pnPeriodoProj);
    pp->setContentsMargins(0, 0, 0, 0);
    pp->setSpacing(3);
    // The loop counter is at once the index in the text arrays, the Tag of the button and its
    // position in btPeriodosProj. The three must stay equal, because the click handler and
    // DefinirPeriodoProjecao go from one to the other.
    for (int tag = 0; tag < 6; ++tag) {
        TznButton *bt = botaoFiltro(pnPeriodoProj, QString::fromUtf8(PeriodosProj[tag]), QString::fromUtf8(DicasProj[tag]),
                                    tag, QStringLiteral("btPeriodoProj%1").arg(tag));
        btPeriodosProj << bt;
        pp->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, tag] { ExecutarOperacao([this, tag] { ClicarPeriodoProjecao(tag); }); });
    }
    // Not added to btPeriodosProj, so code that presses or releases the presets has to treat this
    // button separately.
    btPersonalizadoProj = botaoFiltro(pnPeriodoProj, QStringLiteral("..."), QStringLiteral("Personalizado..."),
                                      TagPersonalizadoProj, QStringLiteral("btPersonalizadoProj"));
    pp->addWidget(btPersonalizadoProj);
    kit::Ligar(btPersonalizadoProj, &QAbstractButton::clicked, this,
               [this] { ExecutarOperacao([this] { ClicarPersonalizadoProjecao(); }); });
    btVencidos = botaoFiltro(pnPeriodoProj, QStringLiteral("Vencidos"), QStringLiteral("Vencidos"), 0,
                             QStringLiteral("btVencidos"));
    pmVencidos = new QMenu(this);
    pmVencidos->setObjectName(QStringLiteral("pmVencidos"));
    for (int tag = 0; tag < 4; ++tag) {
        QAction *a = pmVencidos->addAction(QString::fromUtf8(Vencidos[tag]));
        a->setObjectName(QStringLiteral("mnVencidos%1").arg(tag));
        a->setCheckable(true);
        a->setProperty("Tag", tag);
        // A checkable action changes its own tick when clicked; EscolherVencidos sets all four
        // ticks again so that exactly one stays.
        kit::Ligar(a, &QAction::triggered, this, [this, tag] { ExecutarOperacao([this, tag] { EscolherVencidos(tag); }); });
        mnVencidos << a;
    }
    // This button opens its menu directly, just below itself. Nothing is reloaded until an entry
    // is chosen.
    kit::Ligar(btVencidos, &QAbstractButton::clicked, this, [this] {
        pmVencidos->popup(btVencidos->mapToGlobal(QPoint(0, btVencidos->height())));
    });
    pp->addSpacing(6);
    pp->addWidget(btVencidos);
    linha->addWidget(pnPeriodoProj);

    // History periods.
    pnPeriodoHist = new QWidget(pnFiltros);
    pnPeriodoHist->setObjectName(QStringLiteral("pnPeriodoHist"));
    auto *ph = new QHBoxLayout(pnPeriodoHist);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(3);
    // Five presets here, with the same rule of Tag equal to position as in the projection.
    for (int tag = 0; tag < 5; ++tag) {
        TznButton *bt = botaoFiltro(pnPeriodoHist, QString::fromUtf8(PeriodosHist[tag]), QString::fromUtf8(DicasHist[tag]),
                                    tag, QStringLiteral("btPeriodoHist%1").arg(tag));
        btPeriodosHist << bt;
        ph->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, tag] { ExecutarOperacao([this, tag] { ClicarPeriodoHistorico(tag); }); });
    }
    btPersonalizadoHist = botaoFiltro(pnPeriodoHist, QStringLiteral("..."), QStringLiteral("Personalizado..."),
                                      TagPersonalizadoHist, QStringLiteral("btPersonalizadoHist"));
    ph->addWidget(btPersonalizadoHist);
    kit::Ligar(btPersonalizadoHist, &QAbstractButton::clicked, this,
               [this] { ExecutarOperacao([this] { ClicarPersonalizadoHistorico(); }); });
    linha->addWidget(pnPeriodoHist);
    linha->addSpacing(10);

    // Accounts, payee, responsible, categories, document type, card totals.
    btContas = botaoFiltro(pnFiltros, QStringLiteral("Contas"), QStringLiteral("Escolher Contas"), 0,
                           QStringLiteral("btContas"));
    kit::Ligar(btContas, &QAbstractButton::clicked, this, [this] { ExecutarOperacao([this] { FiltrarContas(); }); });
    btFavorecido = botaoFiltro(pnFiltros, TermoFavorecido, TermoFavorecido, 0, QStringLiteral("btFavorecido"));
    kit::Ligar(btFavorecido, &QAbstractButton::clicked, this, [this] { ExecutarOperacao([this] { FiltrarFavorecido(); }); });
    btResponsavel = botaoFiltro(pnFiltros, QStringLiteral("Responsável"), QStringLiteral("Responsável"), 0,
                                QStringLiteral("btResponsavel"));
    btCategorias = botaoFiltro(pnFiltros, TermoCategorias, QStringLiteral("Planos de Contas"), 0,
                               QStringLiteral("btCategorias"));
    kit::Ligar(btCategorias, &QAbstractButton::clicked, this, [this] { ExecutarOperacao([this] { FiltrarCategorias(); }); });
    lkpTipoDoc = new QComboBox(pnFiltros);
    lkpTipoDoc->setObjectName(QStringLiteral("lkpTipoDoc"));
    lkpTipoDoc->setToolTip(QStringLiteral("Tipo de Documento"));
    lkpTipoDoc->setMinimumWidth(140);
    // The signal also comes when code fills or resets the list. FAjustandoTipoDoc is raised in
    // those cases so that they don't start a reload of their own.
    kit::Ligar(lkpTipoDoc, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FAjustandoTipoDoc)
            ExecutarOperacao([this] { FiltrarTipoDoc(tipoDocSelecionado()); });
    });
    btSomarCCFat = botaoFiltro(pnFiltros, QStringLiteral("Somar CC Fat"),
                               QStringLiteral("Somar agendamentos de Cartão de Crédito na Fatura"), 0,
                               QStringLiteral("btSomarCCFat"));
    kit::Ligar(btSomarCCFat, &QAbstractButton::clicked, this, [this] { ExecutarOperacao([this] { AlternarSomarCCFat(); }); });
    chkExibirParcelas = new QCheckBox(QStringLiteral("Exibir Parcelas"), pnFiltros);
    chkExibirParcelas->setObjectName(QStringLiteral("chkExibirParcelas"));
    // The check box reports its new state, which AlternarParcelas uses for showing the lower grid.
    kit::Ligar(chkExibirParcelas, &QCheckBox::toggled, this,
               [this](bool v) { ExecutarOperacao([this, v] { AlternarParcelas(v); }); });
    for (QWidget *w : std::initializer_list<QWidget *>{btContas, btFavorecido, btResponsavel, btCategorias, lkpTipoDoc,
                                                       btSomarCCFat, chkExibirParcelas})
        linha->addWidget(w);
    linha->addStretch();

    // Grouping, search and chart.
    auto grupoMenu = [this](TznButton *&aBotao, QMenu *&aMenu, QHash<int, QAction *> &aItens, const QList<int> &aTags,
                            const QString &aNome, bool aProjecao) {
        // Builds a button with its menu for one family of views and returns them through the
        // reference parameters. Dropping the "bt" of the name gives the others: "btAgruparProj"
        // yields "pmAgruparProj" and, for tag 4, "mnAgruparProj4".
        aBotao = botaoFiltro(pnFiltros, QString(), QString(), 0, aNome);
        aMenu = new QMenu(this);
        aMenu->setObjectName(QStringLiteral("pm") + aNome.mid(2));
        for (int tag : aTags) {
            QAction *a = aMenu->addAction(legendaAgrupamento(tag));
            a->setObjectName(QStringLiteral("mn%1%2").arg(aNome.mid(2)).arg(tag));
            a->setCheckable(true);
            a->setProperty("Tag", tag);
            kit::Ligar(a, &QAction::triggered, this, [this, tag, aProjecao] {
                ExecutarOperacao([this, tag, aProjecao] {
                    if (!aProjecao) {
                        AgruparLista(tag);
                        return;
                    }
                    // The grouping is also the order of the load: by account first for 3 and 4.
                    const bool porConta = FResAgrupamento == 3 || FResAgrupamento == 4;
                    AgruparProjecao(tag);
                    // Reloads when the grouping crosses between by-account and not, because the
                    // rows must then be read in another order. Going from 1 to 4 reloads; going
                    // from 3 to 4 or from 1 to 2 just regroups. The old grouping was read before
                    // AgruparProjecao replaced it.
                    if (porConta != (tag == 3 || tag == 4) && projecao())
                        CarregarProjecao();
                });
            });
            aItens.insert(tag, a);
        }
        // Local copies for the lambda below, which runs long after the reference parameters of
        // this function are gone.
        TznButton *bt = aBotao;
        QMenu *menu = aMenu;
        kit::Ligar(bt, &QAbstractButton::clicked, this, [bt, menu] { menu->popup(bt->mapToGlobal(QPoint(0, bt->height()))); });
    };
    grupoMenu(btAgruparProj, pmAgruparProj, mnAgruparProj, QList<int>(std::begin(OrdemAgrupamentos), std::end(OrdemAgrupamentos)),
              QStringLiteral("btAgruparProj"), true);
    // The same three tags that AgruparLista accepts: none, account and payee. The list and the
    // history share this menu.
    grupoMenu(btAgruparLista, pmAgruparLista, mnAgruparLista, {0, 3, 5}, QStringLiteral("btAgruparLista"), false);
    edtPesquisaProj = new TznFilterEdit(pnFiltros);
    edtPesquisaProj->setObjectName(QStringLiteral("edtPesquisaProj"));
    edtPesquisaProj->setFixedWidth(240);
    edtPesquisa = new TznFilterEdit(pnFiltros);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setFixedWidth(280);
    btGrafico = botaoFiltro(pnFiltros, QStringLiteral("Gráfico"), QStringLiteral("Exibir Gráfico"), 0,
                            QStringLiteral("btGrafico"));
    kit::Ligar(btGrafico, &QAbstractButton::clicked, this, [this] { ExecutarOperacao([this] { AlternarGrafico(); }); });
    auto *linha2 = new QHBoxLayout;
    linha2->setContentsMargins(0, 0, 0, 0);
    linha2->setSpacing(6);
    // Both pairs are placed side by side, as mostrarBarraFiltros leaves one grouping button and
    // one search box visible at a time.
    for (QWidget *w : std::initializer_list<QWidget *>{btAgruparProj, btAgruparLista, edtPesquisaProj, edtPesquisa})
        linha2->addWidget(w);
    linha2->addStretch();
    linha2->addWidget(btGrafico);
    lay->addLayout(linha);
    lay->addLayout(linha2);
}

void TProgramacaoFrame::montarGrades(QWidget *aPai)
{
    // Stacks the opening balance, the grids and the chart. The three grids live in one stacked
    // widget, so a view is changed by choosing its page; the chart sits below them in a splitter
    // the user can drag.
    auto *lay = new QVBoxLayout(aPai);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    pnSaldoAnterior = new QFrame(aPai);
    pnSaldoAnterior->setObjectName(QStringLiteral("pnSaldoAnterior"));
    auto *sa = new QHBoxLayout(pnSaldoAnterior);
    sa->setContentsMargins(8, 3, 8, 3);
    lbSaldoAnteriorCaption = rotulo(pnSaldoAnterior, QStringLiteral("saldo anterior"), QStringLiteral("lbSaldoAnteriorCaption"));
    lbSaldoAnterior = rotulo(pnSaldoAnterior, QString(), QStringLiteral("lbSaldoAnterior"), 0, true);
    sa->addStretch();
    sa->addWidget(lbSaldoAnteriorCaption);
    sa->addWidget(lbSaldoAnterior);
    lay->addWidget(pnSaldoAnterior);

    spGrafico = new QSplitter(Qt::Vertical, aPai);
    spGrafico->setObjectName(QStringLiteral("spGrafico"));
    // Neither part can be dragged to nothing, so the stored chart height keeps a usable value.
    spGrafico->setChildrenCollapsible(false);
    pgGrades = new QStackedWidget(spGrafico);
    pgGrades->setObjectName(QStringLiteral("pgGrades"));
    // The three methods create the pages that are added to the stack right after them.
    montarResumoProg();
    montarListaProg();
    montarHistorico();
    pgGrades->addWidget(tbvResumoProg);
    pgGrades->addWidget(pnLista);
    pgGrades->addWidget(tbvHistoricoProg);
    pnGrafico = new QFrame(spGrafico);
    pnGrafico->setObjectName(QStringLiteral("pnGrafico"));
    auto *gl = new QVBoxLayout(pnGrafico);
    gl->setContentsMargins(0, 0, 0, 0);
    chtProjecao = new TGrafico(TGrafico::Tipo::Areas, pnGrafico);
    chtProjecao->setObjectName(QStringLiteral("chtProjecao"));
    chtProjecao->MostrarLegenda = false;
    chtProjecao->MostrarRotulos = false;
    chtProjecao->FormatoValor = QStringLiteral("#,#,#,#0;(#,#,#,#0)");
    gl->addWidget(chtProjecao);
    spGrafico->addWidget(pgGrades);
    spGrafico->addWidget(pnGrafico);
    // Extra height goes to the grid when the window grows, while the chart keeps the height the
    // user gave it.
    spGrafico->setStretchFactor(0, 1);
    spGrafico->setStretchFactor(1, 0);
    lay->addWidget(spGrafico, 1);
}

void TProgramacaoFrame::montarResumoProg()
{
    // One grid serves the four projection views: the general one, to receive, to pay and
    // transfers. Their column layouts are kept apart by restaurarLayout and armazenarLayout.
    tbvResumoProg = new kit::GridView(this);
    tbvResumoProg->setObjectName(QStringLiteral("tbvResumoProg"));
    QTreeView *t = tbvResumoProg->Tree();
    t->setFrameShape(QFrame::NoFrame);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Several rows can be selected, which feeds the selection totals, the settlement of several
    // rows and the change of due dates.
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    t->setStyleSheet(QStringLiteral("QTreeView::item { padding-top: 1px; padding-bottom: 2px; }"));
    tbvResumoProg->SetGroupRowsFocusable(false);
    tbvResumoProg->SetGroupSummariesInCaption(true);
    tbvResumoProg->SetFooterVisible(true);
    struct Coluna { const char *campo; QString legenda; int largura; bool visivel; };
    // The hidden columns aren't spare: Programacao_ID, TipoFreq, VencOriginal and ProgProj are
    // read by the commands, and TipoVencimento and DataSemana are grouped on. Removing one breaks
    // the code that asks for it by name.
    const Coluna colunas[] = {
        {"Tipo", QStringLiteral("Tipo"), 150, true},
        {"Conta", QStringLiteral("Conta"), 150, true},
        {"Favorecido", TermoFavorecido, 180, true},
        {"PlanContaStr", TermoCategoria, 200, true},
        {"Vencimento", QStringLiteral("Vencimento"), 95, true},
        {"Valor", QStringLiteral("Valor"), 100, true},
        {"MultaEJuros", QStringLiteral("Multa e Juros"), 90, true},
        {"ValorFinal", QStringLiteral("Valor Final"), 105, true},
        {"SaldoFinal", QStringLiteral("Saldo geral"), 110, true},
        {"Saldo", QStringLiteral("Saldo conta"), 110, false},
        {"FrequenciaStr", QStringLiteral("Frequência"), 110, false},
        {"Competencia", QStringLiteral("Competência"), 95, false},
        {"Responsavel", QStringLiteral("Responsável"), 130, false},
        {"CCustoStr", QStringLiteral("Centro de Custo"), 150, false},
        {"TipoVencimento", QStringLiteral("Vencimento"), 120, false},
        {"DataSemana", QStringLiteral("Semana"), 95, false},
        {"VencOriginal", QStringLiteral("Venc. Original"), 95, false},
        {"Origem", QStringLiteral("Origem"), 80, false},
        {"Origem_Numero", QStringLiteral("Núm. Origem"), 90, false},
        {"TipoFreq", QStringLiteral("Tipo Freq."), 60, false},
        {"Favorecido_Id", QStringLiteral("Id Favorecido"), 60, false},
        {"ProgProj", QStringLiteral("Projetado"), 100, false},
        {"Programacao_ID", QStringLiteral("Id"), 60, false},
        {"ValorReceita", QStringLiteral("A Receber"), 100, false},
        {"ValorDespesa", QStringLiteral("A Pagar"), 100, false}};
    // The columns and the model are set up within one update, so the grid is laid out once at the
    // end.
    tbvResumoProg->BeginUpdate();
    for (const Coluna &c : colunas) {
        kit::GridColumn *col = tbvResumoProg->AddColumn(QString::fromLatin1(c.campo), c.legenda);
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
        // Kept apart from the caption, which the grouping methods empty for a grouped column.
        col->SetAlternateCaption(c.legenda);
    }
    tbvResumoProg->ColumnByFieldName(QStringLiteral("Tipo"))->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const char *n : {"Valor", "MultaEJuros", "ValorFinal", "SaldoFinal", "Saldo", "ProgProj", "ValorReceita",
                          "ValorDespesa"})
        tbvResumoProg->ColumnByFieldName(QString::fromLatin1(n))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Columns only the screen reads stay out of the column dialog.
    for (const char *n : {"TipoFreq", "Favorecido_Id", "ProgProj", "Programacao_ID", "ValorReceita", "ValorDespesa",
                          "TipoVencimento", "DataSemana"})
        tbvResumoProg->ColumnByFieldName(QString::fromLatin1(n))->SetVisibleForCustomization(false);
    kit::GridColumn *id = tbvResumoProg->ColumnByFieldName(QStringLiteral("Programacao_ID"));
    // Counting on the id column gives the number of rows; the formatter shows it as a whole
    // number.
    id->SetFooterKind(kit::SummaryKind::Count);
    id->SetSummaryFormatter([](const QVariant &v) { return QString::number(v.toLongLong()); });
    kit::GridColumn *rec = tbvResumoProg->ColumnByFieldName(QStringLiteral("ValorReceita"));
    // The sums appear in the caption of each group. The columns themselves are hidden, as each row
    // already shows its own value.
    rec->SetGroupSummaryKind(kit::SummaryKind::Sum);
    rec->SetSummaryFormatter([](const QVariant &v) {
        const double d = v.toDouble();
        return d < 0 ? QStringLiteral("A Receber+: ") + DisplayFormat::formatFloat(d, FmtValor)
                     : QStringLiteral("A Receber: ") + DisplayFormat::formatFloat(d, FmtValor);
    });
    kit::GridColumn *desp = tbvResumoProg->ColumnByFieldName(QStringLiteral("ValorDespesa"));
    desp->SetGroupSummaryKind(kit::SummaryKind::Sum);
    desp->SetSummaryFormatter([](const QVariant &v) {
        return QStringLiteral("A Pagar : ") + DisplayFormat::formatFloat(v.toDouble(), FmtValor);
    });
    for (const char *n : {"Valor", "ValorFinal"}) {
        kit::GridColumn *c = tbvResumoProg->ColumnByFieldName(QString::fromLatin1(n));
        c->SetFooterKind(kit::SummaryKind::Sum);
    }
    // Without the data module the grid keeps its columns but has no rows, so the screen can still
    // be built.
    if (ProgramacaoData) {
        FModeloResumo = new ModeloProgramacao(&ProgramacaoData->mtbResumoProg, "Tipo", "TemRateio", this);
        tbvResumoProg->SetModel(FModeloResumo);
    }
    tbvResumoProg->EndUpdate();
    // Taken before any stored layout is applied. restaurarLayout starts from these values, which
    // keeps a change made in one projection view from leaking into another.
    FLayoutPadrao = tbvResumoProg->LayoutValues();
    // Runs per cell. A negative final balance is painted red in its own cell whatever the kind,
    // then the outgoing kinds turn their whole row red.
    tbvResumoProg->SetContentStyleHandler([this](int aRow, const kit::GridColumn *aColuna) -> std::optional<kit::CellStyle> {
        if (!ProgramacaoData || !ProgramacaoData->mtbResumoProg.active())
            return std::nullopt;
        const TDataSet &ds = ProgramacaoData->mtbResumoProg;
        if (aColuna && aColuna->FieldName() == QLatin1String("SaldoFinal")
            && dinheiro(ds.valueAt(aRow, ds.fieldByName(QStringLiteral("SaldoFinal")).index())) < Money())
            return kit::CellStyle{QColor(), CorVermelho, std::nullopt};
        const int tipo = ds.valueAt(aRow, ds.fieldByName(QStringLiteral("Tipo")).index()).toInt();
        // The outgoing kinds: to pay, transfer out and invoice to pay. A receivable stays in the
        // normal colour even when it is late.
        if (tipo == 1 || tipo == 2 || tipo == 4)
            return kit::CellStyle{QColor(), CorVermelho, std::nullopt};
        return std::nullopt;
    });
    // Group rows: overdue dates and windows in red, today's and this week's in blue, the kinds
    // in the colours of their rows.
    tbvResumoProg->SetGroupStyleHandler([this](int aNivel, const QVariant &aValor) -> std::optional<kit::CellStyle> {
        if (aValor.isNull() || !aValor.isValid())
            return std::nullopt;
        const int g = FResAgrupamento;
        kit::CellStyle s;
        s.color = Qt::white;
        // Grouped by date: a group before today is overdue and red, while today's and later ones
        // keep the default style.
        if (g == 2 && aNivel == 0) {
            if (aValor.toDate() >= hoje())
                return std::nullopt;
            s.textColor = CorVermelho;
            return s;
        }
        // Grouped by category, the first level is the kind; the second, the category name, gets no
        // style of its own.
        if (g == 6 && aNivel == 0) {
            const int tipo = aValor.toInt();
            s.textColor = tipo == 1 || tipo == 2 || tipo == 4 ? CorVermelho : CorAzul;
            return s;
        }
        // The window number is on the first level when grouping by due date alone, and on the
        // second when the account comes first.
        if ((g == 1 && aNivel == 0) || (g == 4 && aNivel == 1)) {
            const int janela = aValor.toInt();
            // 0 is overdue and red, 1 and 2 are today and this week and blue, 3 and 4 take the
            // normal text colour.
            s.textColor = janela == 0 ? CorVermelho
                          : janela <= 2 ? CorAzul
                                        : palette().color(QPalette::WindowText);
            return s;
        }
        return std::nullopt;
    });
    kit::Ligar(t, &QWidget::customContextMenuRequested, this,
               [this, t](const QPoint &p) { pmProjecao->popup(t->viewport()->mapToGlobal(p)); });
    kit::Ligar(tbvResumoProg, &kit::GridView::RecordDoubleClicked, this, [this] { ExecutarOperacao([this] { Editar(); }); });
    // While FAbrindo is raised the grid is being filled and its signals would give half-made
    // totals; CarregarProjecao calls AtualizarSelecao once when it is done. The focus signal below
    // follows the same rule.
    kit::Ligar(t->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!FAbrindo)
            AtualizarSelecao();
    });
    kit::Ligar(tbvResumoProg, &kit::GridView::FocusedRecordChanged, this, [this] {
        if (!FAbrindo)
            AtualizarSelecao();
    });
    // Bound once for good, as this box always searches the projection. edtPesquisa, by contrast,
    // is bound again by each list or history view.
    edtPesquisaProj->SetTableView(tbvResumoProg);
}

void TProgramacaoFrame::montarListaProg()
{
    // Builds the page with two grids in a splitter: the schedules above, the installments of the
    // focused parent below. It is used for the open list and for the cancelled one.
    pnLista = new QWidget(this);
    pnLista->setObjectName(QStringLiteral("pnLista"));
    auto *lay = new QVBoxLayout(pnLista);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *sp = new QSplitter(Qt::Vertical, pnLista);
    sp->setChildrenCollapsible(false);
    tbvProgramacao = new kit::GridView(sp);
    tbvProgramacao->setObjectName(QStringLiteral("tbvProgramacao"));
    QTreeView *t = tbvProgramacao->Tree();
    t->setFrameShape(QFrame::NoFrame);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    tbvProgramacao->SetGroupRowsFocusable(false);
    tbvProgramacao->SetGroupSummariesInCaption(true);
    tbvProgramacao->SetFooterVisible(true);
    struct Coluna { const char *campo; QString legenda; int largura; bool visivel; };
    // TEM_PARCELA and PARCELA aren't columns here, though the commands read them with Value; the
    // field has to exist in the query all the same.
    const Coluna colunas[] = {
        {"TIPO", QStringLiteral("Tipo"), 150, true},
        {"CONTA_NOME", QStringLiteral("Conta"), 150, true},
        {"FAVORECIDO", TermoFavorecido, 180, true},
        {"PlanContaStr", TermoCategoria, 200, true},
        {"NUMDOC", QStringLiteral("Núm. Doc."), 90, true},
        {"ORIGEM", QStringLiteral("Origem"), 80, false},
        {"ORIGEM_NUMERO", QStringLiteral("Núm. Origem"), 90, false},
        {"VENCIMENTO", QStringLiteral("Vencimento"), 95, true},
        {"VALOR", QStringLiteral("Valor"), 105, true},
        {"Frequencia_Str", QStringLiteral("Frequência"), 130, true},
        {"COMPETENCIA", QStringLiteral("Competência"), 95, false},
        {"STATUS", QStringLiteral("Situação"), 90, false},
        {"RESP_NOME", QStringLiteral("Responsável"), 130, false},
        {"CCustoStr", QStringLiteral("Centro de Custo"), 150, false},
        {"HISTORICO", QStringLiteral("Descrição"), 200, false},
        {"ID", QStringLiteral("Id"), 60, false},
        {"ValorRec", QStringLiteral("A Receber"), 100, false},
        {"ValorDesp", QStringLiteral("A Pagar"), 100, false},
        {"ValorDespRec", QStringLiteral("Valor (+/-)"), 100, false}};
    tbvProgramacao->BeginUpdate();
    for (const Coluna &c : colunas) {
        kit::GridColumn *col = tbvProgramacao->AddColumn(QString::fromLatin1(c.campo), c.legenda);
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
        col->SetAlternateCaption(c.legenda);
    }
    tbvProgramacao->ColumnByFieldName(QStringLiteral("TIPO"))->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const char *n : {"VALOR", "ValorRec", "ValorDesp", "ValorDespRec"})
        tbvProgramacao->ColumnByFieldName(QString::fromLatin1(n))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const char *n : {"ID", "ValorRec", "ValorDesp", "ValorDespRec"})
        tbvProgramacao->ColumnByFieldName(QString::fromLatin1(n))->SetVisibleForCustomization(false);
    // As in the projection, the count sits on the hidden id column.
    kit::GridColumn *id = tbvProgramacao->ColumnByFieldName(QStringLiteral("ID"));
    id->SetFooterKind(kit::SummaryKind::Count);
    id->SetSummaryFormatter([](const QVariant &v) { return DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("#,#,#,#0")); });
    tbvProgramacao->ColumnByFieldName(QStringLiteral("VALOR"))->SetFooterKind(kit::SummaryKind::Sum);
    if (ProgramacaoData) {
        FModeloLista = new ModeloProgramacao(&ProgramacaoData->qrListProgramacao, "TIPO", "TEM_RATEIO", this);
        tbvProgramacao->SetModel(FModeloLista);
    }
    tbvProgramacao->EndUpdate();
    // Cancelled rows come first: they are grey and struck through whatever their kind. Only the
    // others can get the red of money going out.
    tbvProgramacao->SetContentStyleHandler([](int aRow, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        if (!ProgramacaoData || !ProgramacaoData->qrListProgramacao.active())
            return std::nullopt;
        const TDataSet &ds = ProgramacaoData->qrListProgramacao;
        if (ds.valueAt(aRow, ds.fieldByName(QStringLiteral("STATUS")).index()).toInt() == 2) {
            QFont f;
            f.setStrikeOut(true);
            return kit::CellStyle{QColor(), QColor(128, 128, 128), f};
        }
        const int tipo = ds.valueAt(aRow, ds.fieldByName(QStringLiteral("TIPO")).index()).toInt();
        // The outgoing kinds of this list, to pay and transfer out; invoices appear in red in the
        // projection's handler.
        if (tipo == 1 || tipo == 2)
            return kit::CellStyle{QColor(), CorVermelho, std::nullopt};
        return std::nullopt;
    });

    // The installments of the focused parent, while "Exibir Parcelas" is checked.
    tbvParcelas = new kit::GridView(sp);
    tbvParcelas->setObjectName(QStringLiteral("tbvParcelas"));
    tbvParcelas->Tree()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvParcelas->BeginUpdate();
    const Coluna parcelas[] = {{"NUM_PARCELA", QStringLiteral("Parcela"), 70, true},
                               {"NUMERODOC", QStringLiteral("Núm. Doc."), 100, true},
                               {"PLANCONTA_NOME", TermoCategoria, 220, true},
                               {"VENCIMENTO", QStringLiteral("Vencimento"), 95, true},
                               {"VALOR", QStringLiteral("Valor"), 105, true},
                               {"ID", QStringLiteral("Id"), 60, false}};
    for (const Coluna &c : parcelas) {
        kit::GridColumn *col = tbvParcelas->AddColumn(QString::fromLatin1(c.campo), c.legenda);
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
    }
    tbvParcelas->ColumnByFieldName(QStringLiteral("VALOR"))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (ProgramacaoData) {
        // The source holds the installments of all parents, loaded once by carregarLista. Moving
        // through the list changes just the filter on top, with no new query per row.
        FModeloParcelas = new TDataSetModel(&ProgramacaoData->qrParcelasMasterDetail, this);
        auto *filtro = new FiltroParcelas(this);
        filtro->setObjectName(QStringLiteral("FiltroParcelas"));
        filtro->setSourceModel(FModeloParcelas);
        tbvParcelas->SetModel(filtro);
    }
    tbvParcelas->EndUpdate();
    tbvParcelas->hide();
    kit::Ligar(tbvParcelas, &kit::GridView::RecordDoubleClicked, this, [this](int aRecord) {
        ExecutarOperacao([this, aRecord] {
            if (!ProgramacaoData)
                return;
            // The grid gives a record index, so the id and the due date are read by field name. An
            // id of zero opens nothing, and the list reloads only when the dialog reports a save
            // with 1.
            const int id = tbvParcelas->Value(aRecord, QStringLiteral("ID")).toInt();
            const QDate venc = tbvParcelas->Value(aRecord, QStringLiteral("VENCIMENTO")).toDate();
            if (id > 0 && ProgramacaoData->EditarProgramacao(id, venc, false, true) == 1)
                carregarLista();
        });
    });
    sp->addWidget(tbvProgramacao);
    sp->addWidget(tbvParcelas);
    // Three parts of the extra height go to the schedules and one to the installments.
    sp->setStretchFactor(0, 3);
    sp->setStretchFactor(1, 1);
    lay->addWidget(sp);

    kit::Ligar(t, &QWidget::customContextMenuRequested, this,
               [this, t](const QPoint &p) { pmLista->popup(t->viewport()->mapToGlobal(p)); });
    kit::Ligar(tbvProgramacao, &kit::GridView::RecordDoubleClicked, this, [this] { ExecutarOperacao([this] { Editar(); }); });
    // Silent during a load for the same reason as in the projection; carregarLista calls
    // atualizarComandosLista itself at the end.
    kit::Ligar(tbvProgramacao, &kit::GridView::FocusedRecordChanged, this, [this] {
        if (!FAbrindo)
            atualizarComandosLista();
    });
    // The module reopens the list after its own changes (a new schedule): the totals and
    // the counter follow it without a reload of the screen.
    if (FModeloLista)
        kit::Ligar(FModeloLista, &QAbstractItemModel::modelReset, this, [this] {
            // The totals are queued so that they run after the reset has been handled by everyone,
            // not in the middle of it. During carregarLista nothing is queued, because that method
            // shows the totals itself.
            if (!FAbrindo)
                QMetaObject::invokeMethod(this, [this] { totaisDaLista(); }, Qt::QueuedConnection);
        });
}

void TProgramacaoFrame::montarHistorico()
{
    // Builds the grid of settlements, shared by "Contas Pagas" and "Contas Recebidas". The kind
    // wanted is given to the query, so the two views differ in data, title and payee caption, not
    // in columns.
    tbvHistoricoProg = new kit::GridView(this);
    tbvHistoricoProg->setObjectName(QStringLiteral("tbvHistoricoProg"));
    QTreeView *t = tbvHistoricoProg->Tree();
    t->setFrameShape(QFrame::NoFrame);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    tbvHistoricoProg->SetGroupRowsFocusable(false);
    tbvHistoricoProg->SetGroupSummariesInCaption(true);
    tbvHistoricoProg->SetFooterVisible(true);
    struct Coluna { const char *campo; QString legenda; int largura; bool visivel; };
    const Coluna colunas[] = {
        {"TIPO", QStringLiteral("Tipo"), 130, true},
        {"QTDEANEXO", QStringLiteral("Anexos"), 60, true},
        {"NUMERO", QStringLiteral("Número"), 70, true},
        {"CONTA_NOME", QStringLiteral("Conta"), 150, true},
        {"FAVORECIDO", TermoFavorecido, 180, true},
        {"DESCRICAO", QStringLiteral("Descrição"), 200, true},
        {"VENCIMENTO", QStringLiteral("Vencimento"), 95, true},
        {"VALOR_ORIGINAL", QStringLiteral("Valor Original"), 105, true},
        {"LANC_NUMERO", QStringLiteral("Num. Lanc."), 80, true},
        {"DATA_PAGAMENTO", QStringLiteral("Data Pgto"), 95, true},
        {"VALOR_PAGO", QStringLiteral("Valor Pgto"), 105, true},
        {"LANC_OBSERVACOES", QStringLiteral("Notas Lanc."), 200, false},
        {"MultaEJuros", QStringLiteral("Multa e Juros"), 90, false},
        {"LANCAMENTO_ID", QStringLiteral("Id Lanc."), 60, false},
        {"ValorSoma", QStringLiteral("Valor"), 100, false},
        {"ValorRec", QStringLiteral("Recebido"), 100, false},
        {"ValorDesp", QStringLiteral("Pago"), 100, false}};
    tbvHistoricoProg->BeginUpdate();
    for (const Coluna &c : colunas) {
        kit::GridColumn *col = tbvHistoricoProg->AddColumn(QString::fromLatin1(c.campo), c.legenda);
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
        col->SetAlternateCaption(c.legenda);
    }
    tbvHistoricoProg->ColumnByFieldName(QStringLiteral("TIPO"))->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const char *n : {"VALOR_ORIGINAL", "VALOR_PAGO", "MultaEJuros", "ValorSoma", "ValorRec", "ValorDesp"})
        tbvHistoricoProg->ColumnByFieldName(QString::fromLatin1(n))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const char *n : {"LANCAMENTO_ID", "ValorSoma", "ValorRec", "ValorDesp"})
        tbvHistoricoProg->ColumnByFieldName(QString::fromLatin1(n))->SetVisibleForCustomization(false);
    // The footers count what was paid: a cancelled transaction counts nothing.
    kit::GridColumn *pago = tbvHistoricoProg->ColumnByFieldName(QStringLiteral("VALOR_PAGO"));
    pago->SetFooterKind(kit::SummaryKind::Sum);
    // The footer stands under the paid value but adds ValorSoma, so the visible column and its
    // total come from different fields.
    pago->SetFooterSummaryField(QStringLiteral("ValorSoma"));
    for (const char *n : {"ValorRec", "ValorDesp"})
        tbvHistoricoProg->ColumnByFieldName(QString::fromLatin1(n))->SetFooterKind(kit::SummaryKind::Sum);
    kit::GridColumn *soma = tbvHistoricoProg->ColumnByFieldName(QStringLiteral("ValorSoma"));
    soma->SetGroupSummaryKind(kit::SummaryKind::Sum);
    soma->SetSummaryFormatter([](const QVariant &v) {
        return QStringLiteral("T : ") + DisplayFormat::formatFloat(v.toDouble(), FmtValor);
    });
    if (ProgramacaoData) {
        // The empty split name turns off the "(rateio...)" text, and the last argument selects the
        // words for settlements.
        FModeloHistorico = new ModeloProgramacao(&ProgramacaoData->qrListHistorico, "TIPO", "", this, true);
        tbvHistoricoProg->SetModel(FModeloHistorico);
    }
    tbvHistoricoProg->EndUpdate();
    tbvHistoricoProg->SetContentStyleHandler([](int aRow, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        if (!ProgramacaoData || !ProgramacaoData->qrListHistorico.active())
            return std::nullopt;
        const TDataSet &ds = ProgramacaoData->qrListHistorico;
        // A cancelled transaction stays in the list, grey and struck through, so its amount can be
        // seen without being counted.
        if (ds.valueAt(aRow, ds.fieldByName(QStringLiteral("LANC_STATUS")).index()).toInt() == 2) {
            QFont f;
            f.setStrikeOut(true);
            return kit::CellStyle{QColor(), QColor(128, 128, 128), f};
        }
        return std::nullopt;
    });
    kit::Ligar(t, &QWidget::customContextMenuRequested, this,
               [this, t](const QPoint &p) { pmHistorico->popup(t->viewport()->mapToGlobal(p)); });
    kit::Ligar(tbvHistoricoProg, &kit::GridView::RecordDoubleClicked, this,
               [this] { ExecutarOperacao([this] { MostrarDetalhes(); }); });
}

void TProgramacaoFrame::montarTotais(QWidget *aPai)
{
    // Builds the boxes on the right. The upper ones are filled by ExibirTotais and shown or hidden
    // by arrumarTotais; the lower group belongs to a selection of several rows and is handled by
    // AtualizarSelecao.
    pnTotais = new QFrame(aPai);
    pnTotais->setObjectName(QStringLiteral("pnTotais"));
    pnTotais->setFixedWidth(230);
    pnTotais->setAutoFillBackground(true);
    QPalette pal = pnTotais->palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 250));
    pnTotais->setPalette(pal);
    auto *lay = new QVBoxLayout(pnTotais);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    // Receives the captions that don't change after this point. Those of the first two boxes are
    // members, because the views rename them, for example from "a receber" to "recebido".
    QLabel *caption = nullptr;
    pnAReceber = caixaTotal(pnTotais, QStringLiteral("pnAReceber"), lbAReceberCaption, lbAReceber, QStringLiteral("a receber"));
    pnAPagar = caixaTotal(pnTotais, QStringLiteral("pnAPagar"), lbAPagarCaption, lbAPagar, QStringLiteral("a pagar"));
    pnResultado = caixaTotal(pnTotais, QStringLiteral("pnResultado"), caption, lbResultado, QStringLiteral("resultado previsto"));
    pnSaldoProjetado = caixaTotal(pnTotais, QStringLiteral("pnSaldoProjetado"), caption, lbSaldoProjetado,
                                  QStringLiteral("saldo projetado"));
    lbItens = rotulo(pnTotais, QString(), QStringLiteral("lbItens"));
    lbItens->setAlignment(Qt::AlignRight);
    for (QWidget *w : std::initializer_list<QWidget *>{pnAReceber, pnAPagar, pnResultado, pnSaldoProjetado, lbItens})
        lay->addWidget(w);

    // The selection: its count, receivables, payables and the projected balance after it.
    pnSelecao = new QFrame(pnTotais);
    pnSelecao->setObjectName(QStringLiteral("pnSelecao"));
    pnSelecao->setAutoFillBackground(true);
    QPalette ps = pnSelecao->palette();
    ps.setColor(QPalette::Window, LightenColor(palette().color(QPalette::Highlight), 30));
    pnSelecao->setPalette(ps);
    auto *sl = new QVBoxLayout(pnSelecao);
    sl->setContentsMargins(6, 6, 6, 6);
    sl->setSpacing(4);
    lbSelecionados = rotulo(pnSelecao, QString(), QStringLiteral("lbSelecionados"), 13, true);
    pnSelReceber = caixaTotal(pnSelecao, QStringLiteral("pnSelReceber"), caption, lbSelReceber, QStringLiteral("a receber"));
    pnSelPagar = caixaTotal(pnSelecao, QStringLiteral("pnSelPagar"), caption, lbSelPagar, QStringLiteral("a pagar"));
    pnSelSaldo = caixaTotal(pnSelecao, QStringLiteral("pnSelSaldo"), caption, lbSelSaldo, QStringLiteral("saldo projetado"));
    for (QWidget *w : std::initializer_list<QWidget *>{lbSelecionados, pnSelReceber, pnSelPagar, pnSelSaldo})
        sl->addWidget(w);
    lay->addWidget(pnSelecao);
    // Appears once two or more projection rows are selected.
    pnSelecao->hide();
    lay->addStretch();
}

// ---------------------------------------------------------------------------------------
// Life cycle

QDate TProgramacaoFrame::hoje() const { return Relogio::Hoje(); }

// Puts the screen in its starting state each time it is opened: no filters, overdue rows of 7
// days, grouping by due date and the next 30 days, in the general projection. Layout and chart
// settings are the user's and aren't reset here.
void TProgramacaoFrame::Open()
{
    TModelFrame::Open();
    // -1 means "no filter" in these members, for the kind, the payee and the responsible alike.
    FResTipo = -1;
    FResTipoDesc = QStringLiteral("Todos");
    edtPesquisa->setFixedWidth(240);
    FForceTipo = -1;
    FLastId = -1;
    FBaixarVarios = false;
    FClienteId = FRespId = -1;
    FCliNome.clear();
    FRespNome.clear();
    FPlanContaIds.reset();
    lbFiltroExtra->clear();

    QList<TznButton *> botoes = btPeriodosProj;
    botoes << btPersonalizadoProj << btPeriodosHist << btPersonalizadoHist << btSomarCCFat << btGrafico;
    if (ResourcesData) {
        ResourcesData->SetActiveBtColor(botoes);
        // Positions 3, 4 and 5 are today, month and year; in the history the same three are 2, 3
        // and 4. The list positions must follow the text arrays at the top.
        ResourcesData->AtualizarDataBtFiltros(btPeriodosProj.at(3), btPeriodosProj.at(4), btPeriodosProj.at(5), hoje());
        ResourcesData->AtualizarDataBtFiltros(btPeriodosHist.at(2), btPeriodosHist.at(3), btPeriodosHist.at(4), hoje());
    }
    // A pressed button without the look of the active colour: the custom one keeps its own.
    btPersonalizadoProj->DownStyle()->SetColor(CorBotaoAtivo);
    btPersonalizadoHist->DownStyle()->SetColor(CorBotaoAtivo);
    // The day, month and year buttons carry a calendar picture beside their text.
    for (TznButton *bt : {btPeriodosProj.at(3), btPeriodosProj.at(4), btPeriodosProj.at(5), btPeriodosHist.at(2),
                          btPeriodosHist.at(3), btPeriodosHist.at(4)})
        bt->setFixedWidth(std::max(36, bt->fontMetrics().horizontalAdvance(bt->text()) + 34));
    // The words for payee, category and projection are read again at each opening, and the widths
    // follow, because the constructor's captions may no longer match them.
    nbiItens.value(ItemProjecao)->setText(QStringLiteral(" ") + TermoProjecao);
    btFavorecido->setText(TermoFavorecido);
    btFavorecido->setFixedWidth(btFavorecido->fontMetrics().horizontalAdvance(TermoFavorecido) + 16);
    btCategorias->setText(TermoCategorias);
    btCategorias->setFixedWidth(btCategorias->fontMetrics().horizontalAdvance(TermoCategorias) + 16);
    tbvResumoProg->ColumnByFieldName(QStringLiteral("Favorecido"))->SetCaption(TermoFavorecido);
    tbvResumoProg->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);
    tbvProgramacao->ColumnByFieldName(QStringLiteral("FAVORECIDO"))->SetCaption(TermoFavorecido);
    tbvProgramacao->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);

    // Hidden when the screen opens: the responsible filter and grouping, the grouping of
    // schedules, the origin columns; some columns are not offered.
    btResponsavel->hide();
    mnAgruparProj.value(8)->setVisible(false);
    mnAgruparAgendamentos->setVisible(false);
    for (kit::GridView *g : {tbvResumoProg, tbvProgramacao}) {
        // The same field is spelled differently in the two grids, so both spellings are tried and
        // a column that isn't found is skipped.
        for (const char *n : {"Origem", "Origem_Numero", "ORIGEM", "ORIGEM_NUMERO"})
            if (kit::GridColumn *c = g->ColumnByFieldName(QString::fromLatin1(n))) {
                c->SetVisible(false);
                c->SetVisibleForCustomization(false);
            }
        for (const char *n : {"Responsavel", "RESP_NOME", "CCustoStr", "Competencia", "COMPETENCIA"})
            if (kit::GridColumn *c = g->ColumnByFieldName(QString::fromLatin1(n)))
                c->SetVisibleForCustomization(false);
    }

    // Defaults: overdue 7 days, grouped by due date, lists by account, the next 30 days.
    FBtVencidos = 1;
    for (QAction *a : std::as_const(mnVencidos))
        a->setChecked(a->property("Tag").toInt() == FBtVencidos);
    // These numbers are set before the load: AbrirProjecao passes FResAgrupamento to the query and
    // then groups by it. FAgrupamento waits for the first list or history.
    FResAgrupamento = 1;
    FAgrupamento = 3;
    for (QAction *a : std::as_const(mnAgruparLista))
        a->setChecked(a->property("Tag").toInt() == FAgrupamento);
    for (TznButton *bt : std::as_const(btPeriodosProj))
        bt->SetDown(false);
    btPersonalizadoProj->SetDown(false);
    // AbrirProjecao takes the period from the Tag of this button, so choosing the 30-day button
    // here is what sets the period; DefinirPeriodoProjecao then presses it.
    FFiltroBtRes = btPeriodosProj.at(1);
    FFiltroBtHist = nullptr;
    // 0 stands for no view. It keeps AbrirProjecao from taking the projection as already open, and
    // armazenarLayout from storing a layout under it.
    FCurrListId = 0;
    FItemAtual = ItemProjecao;
    marcarItem(ItemProjecao);
    AbrirProjecao(ItemProjecao, false);
    AtualizarDescricaoFiltro();
    // Lowered only after the first projection stands; until then there is no layout of the user's
    // to store.
    FPrimeiraAbertura = false;
}

// Stores the layout of the view on screen and the chart settings before the base class closes the
// frame.
void TProgramacaoFrame::CloseFrame()
{
    if (Created() && !FPrimeiraAbertura)
        armazenarLayout();
    if (Settings) {
        Settings->StoreIntUserProp(SecaoAgendamentos, QStringLiteral("ProjGrafico"), btGrafico->Down() ? 1 : 0);
        // A hidden chart has no useful height of its own, so the last one known is stored again.
        const int altura = pnGrafico->isVisible() && pnGrafico->height() > 0 ? pnGrafico->height() : FAlturaGrafico;
        Settings->StoreIntUserProp(SecaoAgendamentos, QStringLiteral("ProjGraficoHeight"), altura);
        FAlturaGrafico = altura;
    }
    FCurrListId = -1;
    if (ProgramacaoData)
        ProgramacaoData->qrViewTipoDoc.close();
    TModelFrame::CloseFrame();
}

void TProgramacaoFrame::UpdateFrame() { TModelFrame::UpdateFrame(); }

QWidget *TProgramacaoFrame::GetDxConponent() { return GradeAtual(); }

kit::GridView *TProgramacaoFrame::GetDxTableView() { return GradeAtual(); }

// The one place that maps the current view to its grid. Commands, printing, export and the row
// counter go through it, and everything that is neither projection nor history falls to the list.
kit::GridView *TProgramacaoFrame::GradeAtual() const
{
    if (projecao())
        return tbvResumoProg;
    if (historico())
        return tbvHistoricoProg;
    return tbvProgramacao;
}

// ---------------------------------------------------------------------------------------
// Navigation and views

void TProgramacaoFrame::marcarItem(int anItem)
{
    // Sets every button, so the old mark goes and the new one comes in a single pass.
    for (QToolButton *bt : std::as_const(nbiItens))
        bt->setChecked(bt->property("Tag").toInt() == anItem);
}

QString TProgramacaoFrame::captionItem(int anItem) const
{
    // The text comes with its leading space: AbrirLista joins it to "Localizar em" as it is, while
    // export and print trim it. An unknown item gives an empty text.
    const QToolButton *bt = nbiItens.value(anItem);
    return bt ? bt->text() : QString();
}

QString TProgramacaoFrame::dicaItem(int anItem) const
{
    // The tooltip starts the title of a filtered view, such as "Contas Pagas: ".
    const QToolButton *bt = nbiItens.value(anItem);
    return bt ? bt->toolTip() : QString();
}

// Central switch of the navigation. It ignores the item already shown, unknown items, and any
// request while a filter action is running.
void TProgramacaoFrame::SelecionarItem(int anItem)
{
    if (anItem == FItemAtual || FExecFiltro || !nbiItens.contains(anItem))
        return;
    // Set before the view opens, because the loaders read it: carregarLista, for one, compares it
    // with ItemCanceladas to choose the status.
    FItemAtual = anItem;
    marcarItem(anItem);
    switch (anItem) {
    case ItemLista: AbrirLista(false); break;
    case ItemCanceladas: AbrirLista(true); break;
    case ItemPagas: ExibirHistorico(1); break;
    case ItemRecebidas: ExibirHistorico(0); break;
    // The remaining items are the four projection views, and their number is used directly as the
    // view id.
    default: AbrirProjecao(anItem, false); break;
    }
}

void TProgramacaoFrame::armazenarLayout()
{
    // Keeps the columns of the view being left. It must run before FCurrListId or the grid's
    // content changes, since it uses both to know what it is storing.
    kit::GridView *g = GradeAtual();
    if (!g || FCurrListId == 0)
        return;
    // Kept without the grouping (which hides its columns); each load groups again.
    g->BeginUpdate();
    for (kit::GridColumn *c : g->Columns()) {
        if (c->GroupIndex() >= 0)
            c->SetGroupIndex(-1);
        RestaurarColunaAgrupada(c);
    }
    g->EndUpdate();
    try {
        if (g == tbvResumoProg) {
            // The four projection views share one grid, so its object name is replaced by the view
            // id while storing, which gives each view an entry of its own. The real name comes
            // back afterwards.
            const QString nome = g->objectName();
            g->setObjectName(QString::number(FCurrListId));
            StoreGridLayout(g);
            g->setObjectName(nome);
        } else {
            StoreGridLayout(g);
        }
    } catch (...) {
        // A layout that cannot be kept is not worth an error.
    }
}

void TProgramacaoFrame::restaurarLayout(kit::GridView *aGrade, int aViewId)
{
    // For the projection, first the grid's own default layout and then whatever is stored for this
    // view on top of it. The other grids serve a single layout and just restore it.
    if (aGrade == tbvResumoProg) {
        // A view never laid out by the user starts from the grid's own layout, not from
        // the view shown before.
        QHash<QString, int> padrao;
        for (const auto &[chave, valor] : std::as_const(FLayoutPadrao))
            padrao.insert(chave, valor.toInt());
        // Looks each key up in the defaults; a key that isn't there is answered with no value.
        aGrade->ApplyLayoutValues([&padrao](const QString &aChave) -> std::optional<int> {
            const auto it = padrao.constFind(aChave);
            return it == padrao.cend() ? std::nullopt : std::optional<int>(*it);
        });
        const QString nome = aGrade->objectName();
        // Must be the same name that armazenarLayout used for this view, or the stored layout
        // wouldn't be found.
        aGrade->setObjectName(QString::number(aViewId));
        RestoreGridLayout(aGrade);
        aGrade->setObjectName(nome);
    } else {
        RestoreGridLayout(aGrade);
    }
}

// With no argument the three new-item commands are shown; with one, they give way to a single
// "Nova" that borrows that action's icon and uses its text as tooltip.
void TProgramacaoFrame::exibirBotoesNovo(QAction *aUnico)
{
    if (!aUnico) {
        btNova->setVisible(false);
        btNova->setProperty("Unico", QVariant());
        for (QAction *a : {btContaReceber, btContaPagar, btTransferencia})
            a->setVisible(true);
        return;
    }
    for (QAction *a : {btContaReceber, btContaPagar, btTransferencia})
        a->setVisible(false);
    btNova->setText(QStringLiteral("Nova"));
    btNova->setIcon(aUnico->icon());
    btNova->setToolTip(aUnico->text());
    // Stored as a QObject pointer, which is the type the click handler takes out again.
    btNova->setProperty("Unico", QVariant::fromValue(static_cast<QObject *>(aUnico)));
    btNova->setVisible(true);
}

void TProgramacaoFrame::arrumarTotais(bool aReceber, bool aPagar, bool aResultado, bool aSaldo)
{
    pnAReceber->setVisible(aReceber);
    pnAPagar->setVisible(aPagar);
    pnResultado->setVisible(aResultado);
    pnSaldoProjetado->setVisible(aSaldo);
}

// The bar of each kind of view: 0 projection, 1 list, 2 cancelled list, 3 history.
void TProgramacaoFrame::mostrarBarraFiltros(int aVisao)
{
    // Shows what belongs to one kind of view and hides the rest. It sets visibility only; data,
    // captions and enabled states are left to the loaders.
    const bool proj = aVisao == 0;
    const bool hist = aVisao == 3;
    const bool lista = aVisao == 1 || aVisao == 2;
    pnPeriodoProj->setVisible(proj);
    pnPeriodoHist->setVisible(hist);
    lkpTipoDoc->setVisible(proj);
    btSomarCCFat->setVisible(proj);
    btCategorias->setVisible(hist);
    chkExibirParcelas->setVisible(aVisao == 1);
    btAgruparProj->setVisible(proj);
    btAgruparLista->setVisible(!proj);
    edtPesquisaProj->setVisible(proj);
    edtPesquisa->setVisible(!proj);
    // The installments need both the open list and the check box; the cancelled list hides them
    // even when the box is ticked.
    tbvParcelas->setVisible(aVisao == 1 && chkExibirParcelas->isChecked());

    // Toolbars: new-item commands in the projection and the list; the history's own
    // commands; none in the cancelled list.
    BarProgramacao->setVisible(aVisao != 2);
    // This makes all three new-item commands visible, also in a view with a single kind.
    // AbrirProjecao therefore calls exibirBotoesNovo again after this method.
    for (QAction *a : {btContaReceber, btContaPagar, btTransferencia})
        a->setVisible(proj || lista);
    if (!proj)
        btNova->setVisible(false);
    for (QAction *a : {btEditar, btBaixar})
        a->setVisible(!hist);
    for (QAction *a : {btMostrarDetalhes, btEditarLancamento})
        a->setVisible(hist);
    mnCopiarAgendamento->setVisible(!hist);
    // Hidden in all views at first; AtualizarSelecao shows it when more than one projection row is
    // selected.
    mnAlterarVencimento->setVisible(false);
    mnPularVencimento->setVisible(proj);
    pgGrades->setCurrentWidget(proj ? static_cast<QWidget *>(tbvResumoProg)
                                    : hist ? static_cast<QWidget *>(tbvHistoricoProg) : pnLista);
    // The selection totals and the chart belong to the projection. There the chart is left to
    // exibirGrafico, which also looks at the toggle.
    if (!proj) {
        pnSelecao->hide();
        btGrafico->hide();
        pnGrafico->hide();
    }
}

void TProgramacaoFrame::exibirGrafico()
{
    // isVisibleTo asks whether the button would show once the frame does, so the answer is right
    // even before the screen is displayed. A view that hides the button thereby hides the chart
    // too.
    const bool mostrar = btGrafico->isVisibleTo(this) && btGrafico->Down();
    pnGrafico->setVisible(mostrar);
    if (mostrar) {
        // Before the first layout the splitter has little or no height. With a stored height of
        // 170 the total is then taken as 290, giving 120 to the grid and 170 to the chart; at 600
        // the grid gets 430.
        const int total = std::max(spGrafico->height(), FAlturaGrafico + 120);
        spGrafico->setSizes({total - FAlturaGrafico, FAlturaGrafico});
    }
}

void TProgramacaoFrame::recarregarTiposDoc()
{
    if (!ProgramacaoData)
        return;
    // Clearing and refilling the combo changes its index several times. The guard keeps each of
    // those changes from starting a reload.
    Guarda g(FAjustandoTipoDoc);
    TDataSet &q = ProgramacaoData->qrViewTipoDoc;
    q.close();
    q.open();
    lkpTipoDoc->clear();
    const int fId = q.fieldByName(QStringLiteral("ID")).index();
    const int fDesc = q.fieldByName(QStringLiteral("DESCRICAO")).index();
    for (int r = 0; r < q.recordCount(); ++r)
        lkpTipoDoc->addItem(q.valueAt(r, fDesc).toString(), q.valueAt(r, fId));
    // The entry with -1 means no filter, so each refill also takes the document filter off. If it
    // isn't in the list the combo has no choice, which tipoDocSelecionado reads as -1 as well.
    lkpTipoDoc->setCurrentIndex(lkpTipoDoc->findData(-1));
}

int TProgramacaoFrame::tipoDocSelecionado() const
{
    // Without a choice, or with a null id, the answer is -1: the loaders receive one value for
    // "all types".
    const QVariant v = lkpTipoDoc->currentData();
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

// Opens one of the projection views. With Manter false it sets the view up from scratch, with its
// layout, bars, accounts and period; with true it reloads the same view after a change, keeping
// those.
void TProgramacaoFrame::AbrirProjecao(int aViewId, bool Manter)
{
    // Choosing the open view again does nothing, unless the caller asks for the reload with
    // Manter.
    if (aViewId == FCurrListId && !Manter)
        return;
    Carregando carregando(nvbProgramacao);
    recarregarTiposDoc();
    if (!Manter) {
        // The searches are cleared before the new view loads, so that its rows aren't hidden by a
        // text typed for the previous one.
        edtPesquisaProj->ClearFilter();
        edtPesquisa->ClearFilter();
        tbvResumoProg->SetFilterActive(false);
        switch (aViewId) {
        case ItemReceber: exibirBotoesNovo(btContaReceber); break;
        case ItemPagar: exibirBotoesNovo(btContaPagar); break;
        case ItemTransferencias: exibirBotoesNovo(btTransferencia); break;
        default: exibirBotoesNovo(nullptr); break;
        }
        // Runs while FCurrListId still names the view being left. On the very first opening there
        // is nothing to keep.
        if (!FPrimeiraAbertura)
            armazenarLayout();
    }
    // Changed after the old layout is stored and before the new one is restored; the methods
    // called below read it as the view in force.
    FCurrListId = aViewId;
    if (!Manter) {
        // Receivables show their own box without the one to pay, payables the reverse, transfers
        // neither of them. The projected balance appears in all four views.
        arrumarTotais(aViewId == ItemProjecao || aViewId == ItemReceber,
                      aViewId == ItemProjecao || aViewId == ItemPagar, aViewId == ItemProjecao, true);
        restaurarLayout(tbvResumoProg, aViewId);
        kit::GridColumn *freq = tbvResumoProg->ColumnByFieldName(QStringLiteral("FrequenciaStr"));
        // The frequency can be added by the user in the single-kind views, but the general
        // projection hides it even if a stored layout had it visible.
        freq->SetVisibleForCustomization(aViewId != ItemProjecao);
        if (aViewId == ItemProjecao)
            freq->SetVisible(false);
        tbvResumoProg->ColumnByFieldName(QStringLiteral("VencOriginal"))->SetVisible(false);
        mostrarBarraFiltros(0);
        // Needed a second time, because mostrarBarraFiltros has just made the three commands
        // visible.
        exibirBotoesNovo(aViewId == ItemReceber ? btContaReceber
                         : aViewId == ItemPagar ? btContaPagar
                         : aViewId == ItemTransferencias ? btTransferencia : nullptr);
        // exibirGrafico tests the visibility of this button, so it has to be settled first.
        btGrafico->setVisible(aViewId == ItemProjecao);
        exibirGrafico();
        FContasId = ContaData ? ContaData->GetContasShowProgFx(-1) : QList<int>();
        // The general view forces no kind. The others take their distance from ItemReceber: 0 to
        // receive, 1 to pay and 2 for transfers, which relies on those three items having
        // consecutive numbers in that order.
        FForceTipo = aViewId == ItemProjecao ? -1 : aViewId - ItemReceber;
        // Transfers have no payee filter, so one chosen in another view is dropped on entering.
        if (aViewId == ItemTransferencias) {
            FClienteId = FRespId = -1;
            FCliNome.clear();
            FRespNome.clear();
        }
        // The period chosen before stays in force between projection views; it is worked out again
        // because the title names the new view.
        DefinirPeriodoProjecao(FFiltroBtRes ? FFiltroBtRes->property("Tag").toInt() : 1);
    }
    CarregarProjecao();
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::DefinirPeriodoProjecao(int aTag)
{
    // value() gives null for a position that doesn't exist, and the method then leaves the current
    // period alone.
    TznButton *bt = aTag == TagPersonalizadoProj ? btPersonalizadoProj : btPeriodosProj.value(aTag);
    if (!bt)
        return;
    // A custom period brings its own first day, so the choice of overdue days has no part in it
    // and its button is disabled.
    btVencidos->setEnabled(aTag != TagPersonalizadoProj);
    if (FFiltroBtRes && FFiltroBtRes != bt)
        FFiltroBtRes->SetDown(false);
    bt->SetDown(true);
    FFiltroBtRes = bt;
    FFiltro = FCurrListId == ItemProjecao ? QStringLiteral("Contas agendadas: ") : dicaItem(FCurrListId) + QStringLiteral(": ");
    const QDate d = hoje();
    // The presets compute both dates from today. For the custom period FDataDe and FDataAte must
    // already be set by the caller; this method then writes only the title.
    if (aTag != TagPersonalizadoProj) {
        // The overdue choice decides how far back the period starts, whatever the preset, which
        // only sets the end. "Próximos 30 dias" with choice 1 thus covers 7 days back and 30
        // ahead.
        switch (FBtVencidos) {
        case 0: FDataDe = Relogio::Agora(); break;
        case 1: FDataDe = Relogio::Agora().addDays(-7); break;
        case 2: FDataDe = Relogio::Agora().addDays(-15); break;
        default: FDataDe = MenorDataHora(); break;
        }
        FDataAte = QDateTime(d, QTime(0, 0));
        switch (aTag) {
        // The week ends on Sunday: Qt numbers Monday as 1 and Sunday as 7, so a Wednesday (3) adds
        // 4 days and a Sunday adds none.
        case 0: FDataAte = FimDoDia(d.addDays(7 - d.dayOfWeek())); break;
        case 1: FDataAte = QDateTime(d.addDays(30), QTime(0, 0)); break;
        case 2: FDataAte = QDateTime(d.addDays(60), QTime(0, 0)); break;
        // "Hoje" keeps the end set above, today itself.
        case 3: break;
        case 4: FDataAte = FimDoDia(QDate(d.year(), d.month(), d.daysInMonth())); break;
        case 5: FDataAte = FimDoDia(QDate(d.year(), 12, 31)); break;
        default: break;
        }
        FFiltro += bt->toolTip().toLower();
        // The first three presets show their last day. The others already name their span, so the
        // overdue choice is added instead, unless it is 0.
        if (aTag <= 2)
            FFiltro += QStringLiteral(", até ") + fmtData(FDataAte.date());
        else if (FBtVencidos > 0)
            FFiltro += QStringLiteral(" | ") + mnVencidos.at(FBtVencidos)->text();
    } else {
        FFiltro += QStringLiteral("de ") + fmtData(FDataDe.date()) + QStringLiteral(" até ") + fmtData(FDataAte.date());
    }
}

void TProgramacaoFrame::ClicarPeriodoProjecao(int aTag)
{
    if (FExecFiltro || aTag < 0 || aTag > 5)
        return;
    TznButton *bt = btPeriodosProj.at(aTag);
    // The active preset can't be switched off by clicking it again: it is pressed once more and
    // nothing is reloaded. The history behaves differently and releases the button.
    if (bt == FFiltroBtRes) {
        bt->SetDown(true);
        return;
    }
    // While it lasts, other filter clicks, the navigation and the document combo are ignored.
    Guarda g(FExecFiltro);
    DefinirPeriodoProjecao(aTag);
    CarregarProjecao();
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::ClicarPersonalizadoProjecao()
{
    if (FExecFiltro)
        return;
    Guarda g(FExecFiltro);
    // The period dialog lets events run, so the previous button is held by a pointer that turns
    // null if the button is destroyed meanwhile.
    QPointer<TznButton> anterior = FFiltroBtRes;
    const bool jaEmVigor = anterior == btPersonalizadoProj;
    if (anterior && !jaEmVigor)
        anterior->SetDown(false);
    btPersonalizadoProj->SetDown(true);
    QDate de = FDataDe.date();
    QDate ate = FDataAte.date();
    // On the first use the dialog proposes 30 days back to the end of this month. If a custom
    // period is in force, it starts from those dates.
    if (!jaEmVigor) {
        const QDate d = hoje();
        de = d.addDays(-30);
        ate = QDate(d.year(), d.month(), d.daysInMonth());
    }
    const QPoint pos = pnFiltros->mapToGlobal(QPoint(0, pnPeriodoProj->geometry().bottom() + 2));
    const int r = TSelPeriodoForm::ShowPeriodo(pos.x(), pos.y(), de, ate, false, apaLeft, 0);
    // Anything but 1 is a cancel: the former preset is pressed again and the dates haven't been
    // touched. If the custom period was already in force, its button stays down.
    if (r != 1) {
        if (!jaEmVigor) {
            btPersonalizadoProj->SetDown(false);
            if (anterior)
                anterior->SetDown(true);
        }
        return;
    }
    FDataDe = QDateTime(de, QTime(0, 0));
    // The last day is included up to its end. Both dates have to be stored before the next call,
    // which reads them for the title.
    FDataAte = FimDoDia(ate);
    DefinirPeriodoProjecao(TagPersonalizadoProj);
    CarregarProjecao();
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::EscolherVencidos(int aTag)
{
    if (aTag < 0 || aTag > 3)
        return;
    // Puts the tick back on the choice in force before any return. Without it, picking the current
    // entry again would leave the menu with no tick.
    for (QAction *a : std::as_const(mnVencidos))
        a->setChecked(a->property("Tag").toInt() == FBtVencidos);
    if (aTag == FBtVencidos || FExecFiltro)
        return;
    Guarda g(FExecFiltro);
    FBtVencidos = aTag;
    for (QAction *a : std::as_const(mnVencidos))
        a->setChecked(a->property("Tag").toInt() == aTag);
    // Works out the dates again with the same preset and the new overdue choice.
    DefinirPeriodoProjecao(FFiltroBtRes ? FFiltroBtRes->property("Tag").toInt() : 1);
    CarregarProjecao();
    AtualizarDescricaoFiltro();
}

// Refills the projection from the members of the frame: cache check, opening balance, query,
// grouping, totals and chart, then the focus. The grid is frozen for the first part and released
// before rows are expanded and selected.
void TProgramacaoFrame::CarregarProjecao()
{
    if (!ProgramacaoData)
        return;
    const CursorOcupado cursor;
    Guarda abrindo(FAbrindo);
    {
        GradesCongeladas congeladas({tbvResumoProg});
        chtProjecao->setUpdatesEnabled(false);
        // Gives the chart its repaints back however the block is left, an exception in the query
        // included.
        struct Liberar
        {
            QWidget *w;
            ~Liberar() { w->setUpdatesEnabled(true); }
        } liberar{chtProjecao};
        // The kind forced by the view wins over the kind filter, which is used in the general
        // projection only.
        const int tipo = FForceTipo >= 0 ? FForceTipo : FResTipo;
        const int tipoDoc = tipoDocSelecionado();
        TDataSet &tabela = ProgramacaoData->mtbResumoProg;
        tabela.close();
        // The cache is checked for the whole period before the summary that is read from it is
        // opened.
        ProgramacaoData->VerificarProgCache(FDataDe.date(), FDataAte.date());
        AtualizarSaldoAnterior();
        // FResAgrupamento is passed as well, because the query orders its rows by it and the
        // account groupings need another order.
        ProgramacaoData->AbrirResumoProgramacao(FDataDe.date(), FDataAte.date(), &tabela, FBtVencidos, FResAgrupamento,
                                                FContasId, FClienteId, true, true, tipo, FRespId, FSomarCCFat, false,
                                                tipoDoc);
        pgGrades->setCurrentWidget(tbvResumoProg);
        AgruparProjecao(FResAgrupamento);
        // The totals come from the rows just loaded, so they follow every filter in force.
        // ExibirTotais also reads the projected balance that the load produced.
        ExibirTotais(somar(tabela, "ValorReceita"), somar(tabela, "ValorDespesa"), QStringLiteral("a receber"),
                     QStringLiteral("a pagar"));
        // A hidden chart costs nothing here; AlternarGrafico fills it when the user shows it.
        if (pnGrafico->isVisibleTo(this))
            atualizarGrafico();
    }
    tbvResumoProg->FullExpand();
    // Looks for the row the last command worked on. The first match is taken; without one, the
    // focus goes to the first row of the grid.
    int linha = -1;
    if (FLastId > 0) {
        const TDataSet &ds = ProgramacaoData->mtbResumoProg;
        const int f = ds.fieldByName(QStringLiteral("Programacao_ID")).index();
        for (int r : tbvResumoProg->RecordIndexes())
            if (ds.valueAt(r, f).toInt() == FLastId) {
                linha = r;
                break;
            }
    }
    if (linha < 0) {
        const QList<int> linhas = tbvResumoProg->RecordIndexes();
        linha = linhas.isEmpty() ? -1 : linhas.first();
    }
    if (linha >= 0) {
        tbvResumoProg->SetFocusedRecordIndex(linha);
        // The record number has to be turned into an index of the grouped model. Selecting it as
        // well as focusing it matters, since AtualizarSelecao counts selected rows.
        const QModelIndex i = tbvResumoProg->GroupModel()->IndexOfRecord(linha);
        tbvResumoProg->Tree()->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const bool temLinhas = !tbvResumoProg->RecordIndexes().isEmpty();
    btEditar->setEnabled(temLinhas);
    btApagar->setEnabled(temLinhas);
    // The handlers may work again from here; the guard still restores the earlier value when the
    // method ends.
    FAbrindo = false;
    // Stands in for all the selection signals ignored during the load and settles which commands
    // are enabled.
    AtualizarSelecao();
    // Used for one load only, so that a later reload doesn't jump back to an old row.
    FLastId = -1;
}

// Builds the balance line from the projection rows. It has to run after they are loaded, because
// the chart table is derived from them.
void TProgramacaoFrame::atualizarGrafico()
{
    if (!ProgramacaoData)
        return;
    TDataSet &chart = ProgramacaoData->mtbResProgChart;
    ProgramacaoData->AtualizarResProgChart(FDataAte.date(), ProgramacaoData->mtbResumoProg, chart, FContasId);
    QStringList categorias;
    TSerieGrafico serie;
    serie.Nome = QStringLiteral("Saldo");
    serie.Cor = QColor(0, 128, 192);
    // With the table closed, the chart is given an empty series, which clears what it showed.
    if (chart.active()) {
        const int fData = chart.fieldByName(QStringLiteral("DataStr")).index();
        const int fSaldo = chart.fieldByName(QStringLiteral("Saldo")).index();
        for (int r = 0; r < chart.recordCount(); ++r) {
            categorias << chart.valueAt(r, fData).toString();
            serie.Valores << chart.valueAt(r, fSaldo).toDouble();
        }
    }
    chtProjecao->SetDados(categorias, {serie});
    // A point a day, but a label only every few days, so that the dates can be read.
    QChart *c = chtProjecao->chart();
    // A single point has no span to divide, so the axis made by SetDados stays.
    if (!c || categorias.size() < 2)
        return;
    // The chart's own horizontal axis would print one label per day. It is kept but hidden, and a
    // second axis with fewer labels is laid over the same points.
    for (QAbstractAxis *eixo : c->axes(Qt::Horizontal)) {
        eixo->setLabelsVisible(false);
        eixo->setGridLineVisible(false);
    }
    auto *x = new QCategoryAxis;
    const int n = int(categorias.size());
    // Rounds up so that about eight labels remain: 30 points give (30 + 7) / 8 = 4, and labels
    // start at points 0, 4, 8 and so on up to 28. With 8 points or fewer the step is 1.
    const int passo = std::max(1, (n + 7) / 8);
    x->setStartValue(0);
    // Each label covers the span up to the next one. The last is cut at n - 1: with 30 points the
    // label of point 28 ends at 29.
    for (int i = 0; i < n - 1; i += passo)
        x->append(categorias.at(i), std::min(i + passo, n - 1));
    // The points sit at 0 to n - 1, so this range makes the labels line up with them. The series
    // must also be attached to the axis, or it would ignore it.
    x->setRange(0, n - 1);
    x->setGridLineVisible(false);
    c->addAxis(x, Qt::AlignBottom);
    for (QAbstractSeries *serieGrafico : c->series())
        serieGrafico->attachAxis(x);
}

void TProgramacaoFrame::AtualizarSaldoAnterior()
{
    const int g = FResAgrupamento;
    // The balance before the period makes sense when one running balance goes through all rows.
    // These are the same groupings for which AgruparProjecao leaves the "Saldo geral" column
    // visible.
    const bool mostrar = projecao() && (g == 0 || g == 1 || g == 2 || g == 9);
    pnSaldoAnterior->setVisible(mostrar);
    if (!mostrar)
        return;
    // The balance of the filtered accounts as of today, without the overdue days the period may
    // start with.
    const Money saldo = ContaData ? ContaData->GetSaldoPorContas(FContasId, hoje()) : Money();
    lbSaldoAnterior->setText(DisplayFormat::formatFloat(saldo.toDouble(), FmtValor));
    QPalette pal = lbSaldoAnterior->palette();
    pal.setColor(QPalette::WindowText, saldo < Money() ? CorVermelho : palette().color(QPalette::WindowText));
    lbSaldoAnterior->setPalette(pal);
}

void TProgramacaoFrame::pintarValor(QLabel *aLabel, Money aValor)
{
    FormatarLabelValor(aLabel, QStringLiteral("R$"), aValor);
}

void TProgramacaoFrame::ExibirTotais(Money aReceber, Money aPagar, const QString &aCaptionReceber,
                                     const QString &aCaptionPagar)
{
    // The captions come from the caller because the same boxes serve open, cancelled and settled
    // amounts.
    lbAReceberCaption->setText(aCaptionReceber);
    pnAReceber->setToolTip(aCaptionReceber);
    lbAPagarCaption->setText(aCaptionPagar);
    pnAPagar->setToolTip(aCaptionPagar);
    pintarValor(lbAReceber, aReceber);
    pintarValor(lbAPagar, aPagar);
    // Amounts to pay must arrive with a minus sign, so the result is a plain sum: 500 to receive
    // and -300 to pay give 200. A caller passing them as positive would inflate the result.
    const Money resultado = aReceber + aPagar;
    pintarValor(lbResultado, resultado);
    corResultado(pnResultado, resultado);
    // Comes from the data module, not from the two parameters, so in the projection the load has
    // to be finished before this call.
    const Money saldo = ProgramacaoData ? ProgramacaoData->SaldoProjetado() : Money();
    pintarValor(lbSaldoProjetado, saldo);
    corResultado(pnSaldoProjetado, saldo);
}

// Regroups the projection without reading it again. It first undoes the former grouping, then
// groups the new columns, chooses which balance makes sense and updates the button, the menu ticks
// and the opening balance.
void TProgramacaoFrame::AgruparProjecao(int aTag)
{
    // A number without a menu item falls back to no grouping.
    if (!mnAgruparProj.contains(aTag))
        aTag = 0;
    kit::GridView *g = tbvResumoProg;
    g->BeginUpdate();
    // Every column is ungrouped and shown again before the new grouping, or a column from the last
    // one would stay hidden.
    for (kit::GridColumn *c : g->Columns()) {
        if (c->GroupIndex() >= 0)
            c->SetGroupIndex(-1);
        RestaurarColunaAgrupada(c);
    }
    auto col = [g](const char *n) { return g->ColumnByFieldName(QString::fromLatin1(n)); };
    // The captions are written again because the former grouping left those of its columns empty.
    col("Conta")->SetCaption(QStringLiteral("Conta"));
    col("Vencimento")->SetCaption(QStringLiteral("Vencimento"));
    col("Favorecido")->SetCaption(TermoFavorecido);
    col("Tipo")->SetCaption(QStringLiteral("Tipo"));
    col("PlanContaStr")->SetCaption(TermoCategoria);
    col("Responsavel")->SetCaption(QStringLiteral("Responsável"));
    col("TipoVencimento")->SetCaption(QString());
    col("DataSemana")->SetCaption(QStringLiteral("Semana"));
    col("Saldo")->SetVisible(false);
    kit::GridColumn *final = col("ValorFinal");
    final->SetGroupSummaryKind(kit::SummaryKind::None);
    // Three outcomes: one running balance for all rows, a balance per account, or no running
    // balance but a sum per group. The cases below pick one of them.
    bool geral = true;
    bool conta = false;
    bool rodape = false;
    switch (aTag) {
    case 1: OcultarColunaAgrupada(col("TipoVencimento"), 0); break;
    case 2: OcultarColunaAgrupada(col("Vencimento"), 0); break;
    case 9: OcultarColunaAgrupada(col("DataSemana"), 0); break;
    // Two levels: accounts outside, due-date windows inside. Each account runs its own balance, so
    // the general one is hidden.
    case 4:
        OcultarColunaAgrupada(col("Conta"), 0);
        OcultarColunaAgrupada(col("TipoVencimento"), 1);
        geral = false;
        conta = true;
        break;
    case 3:
        OcultarColunaAgrupada(col("Conta"), 0);
        geral = false;
        conta = true;
        break;
    // Rows of one payee don't follow each other in time, so no running balance is shown and the
    // group gets a total.
    case 5:
        OcultarColunaAgrupada(col("Favorecido"), 0);
        geral = false;
        rodape = true;
        break;
    case 8:
        OcultarColunaAgrupada(col("Responsavel"), 0);
        geral = false;
        rodape = true;
        break;
    case 10:
        OcultarColunaAgrupada(col("Responsavel"), 0);
        OcultarColunaAgrupada(col("Favorecido"), 1);
        geral = false;
        rodape = true;
        break;
    // The kind goes on the outer level so that a category's income and expenses aren't added into
    // one total.
    case 6:
        OcultarColunaAgrupada(col("Tipo"), 0);
        OcultarColunaAgrupada(col("PlanContaStr"), 1);
        geral = false;
        rodape = true;
        break;
    default: break;
    }
    // The group captions name their value alone.
    for (kit::GridColumn *c : g->GroupedColumns())
        c->SetCaption(QString());
    // At most one of the two balances is visible, and the last groupings show neither.
    col("SaldoFinal")->SetVisible(geral);
    col("Saldo")->SetVisible(conta);
    if (rodape) {
        final->SetGroupSummaryKind(kit::SummaryKind::Sum);
        final->SetSummaryFormatter([](const QVariant &v) {
            return QStringLiteral("T : ") + DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)"));
        });
    }
    g->EndUpdate();
    // Stored after the grid is done; AtualizarSaldoAnterior, a few lines down, depends on the new
    // value.
    FResAgrupamento = aTag;
    // A clicked action has toggled its own tick, so all ticks are set again from the grouping in
    // force.
    for (QAction *a : std::as_const(mnAgruparProj))
        a->setChecked(a->property("Tag").toInt() == aTag);
    const QString legenda = legendaAgrupamento(aTag);
    btAgruparProj->setText(legenda);
    // The 30 extra pixels leave room beside the caption, whose length changes with the grouping.
    btAgruparProj->setFixedWidth(btAgruparProj->fontMetrics().horizontalAdvance(legenda) + 30);
    btAgruparProj->setToolTip(aTag == 0 ? legenda : QStringLiteral("Agrupar por ") + legenda.toLower());
    AtualizarSaldoAnterior();
    g->FullExpand();
}

void TProgramacaoFrame::AgruparLista(int aTag)
{
    // Accepts none, account and payee; every other tag counts as none.
    if (aTag != 0 && aTag != 3 && aTag != 5)
        aTag = 0;
    // The list and the history share this method and the chosen grouping, so a grouping set in one
    // is carried over to the other.
    kit::GridView *g = historico() ? tbvHistoricoProg : tbvProgramacao;
    g->BeginUpdate();
    for (kit::GridColumn *c : g->Columns()) {
        if (c->GroupIndex() >= 0)
            c->SetGroupIndex(-1);
        RestaurarColunaAgrupada(c);
    }
    kit::GridColumn *conta = g->ColumnByFieldName(QStringLiteral("CONTA_NOME"));
    kit::GridColumn *fav = g->ColumnByFieldName(QStringLiteral("FAVORECIDO"));
    conta->SetCaption(QStringLiteral("Conta"));
    conta->SetVisible(true);
    // The payee column takes back its alternate caption. In the history that is the word
    // ExibirHistorico set for the kind shown, not the general term.
    fav->SetCaption(fav->AlternateCaption().isEmpty() ? TermoFavorecido : fav->AlternateCaption());
    fav->SetVisible(true);
    // The group rows sum the values: signed in the list of all schedules.
    if (g == tbvProgramacao) {
        // The full list mixes income and expenses, so its groups add the signed column. The
        // cancelled list adds the plain value.
        const bool todos = FItemAtual == ItemLista;
        // Both sums are switched off first, since the other list may have left its own switched on
        // in this shared grid.
        for (const char *n : {"VALOR", "ValorDespRec"})
            g->ColumnByFieldName(QString::fromLatin1(n))->SetGroupSummaryKind(kit::SummaryKind::None);
        kit::GridColumn *soma = g->ColumnByFieldName(todos ? QStringLiteral("ValorDespRec") : QStringLiteral("VALOR"));
        if (aTag != 0) {
            soma->SetGroupSummaryKind(kit::SummaryKind::Sum);
            soma->SetSummaryFormatter([](const QVariant &v) {
                return QStringLiteral("T : ") + DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("#,#,#,#0.00"));
            });
        }
    }
    if (aTag == 3)
        OcultarColunaAgrupada(conta, 0);
    else if (aTag == 5)
        OcultarColunaAgrupada(fav, 0);
    g->EndUpdate();
    FAgrupamento = aTag;
    for (QAction *a : std::as_const(mnAgruparLista))
        a->setChecked(a->property("Tag").toInt() == aTag);
    const QString legenda = legendaAgrupamento(aTag);
    btAgruparLista->setText(legenda);
    btAgruparLista->setFixedWidth(btAgruparLista->fontMetrics().horizontalAdvance(legenda) + 30);
    btAgruparLista->setToolTip(QStringLiteral("Agrupar por ") + legenda);
    AtualizarSaldoAnterior();
    g->FullExpand();
}

// Opens the list of schedules or, with Cancelados, the cancelled ones. Both use the same grid and
// loader and differ in title, bars and status.
void TProgramacaoFrame::AbrirLista(bool Cancelados)
{
    if (FExecFiltro || !ProgramacaoData)
        return;
    Guarda exec(FExecFiltro);
    Carregando carregando(nvbProgramacao);
    const int item = Cancelados ? ItemCanceladas : ItemLista;
    FFiltro = Cancelados ? QStringLiteral("Agendamentos cancelados") : dicaItem(ItemLista);
    // The layout of the view being left is stored before that of the list is put on the grid.
    armazenarLayout();
    RestoreGridLayout(tbvProgramacao);
    edtPesquisaProj->ClearFilter();
    // No space at the end of the text: the caption brings its own at the start.
    edtPesquisa->SetTipText(QStringLiteral("Localizar em") + captionItem(item));
    edtPesquisa->setCursorPosition(0);
    // The search box is shared with the history, so it is pointed to this grid before its filter
    // is cleared.
    edtPesquisa->SetTableView(tbvProgramacao);
    edtPesquisa->ClearFilter();
    tbvProgramacao->SetFilterActive(false);
    arrumarTotais(true, true, false, false);
    mostrarBarraFiltros(Cancelados ? 2 : 1);
    chkExibirParcelas->setEnabled(!Cancelados);
    // -1 marks the two list views, which have no projection id. FItemAtual tells one from the
    // other.
    FCurrListId = -1;
    carregarLista();
    AtualizarDescricaoFiltro();
}

// Reloads the list shown, open or cancelled, keeping its layout, then groups it, sums it and finds
// the row to focus.
void TProgramacaoFrame::carregarLista()
{
    if (!ProgramacaoData)
        return;
    const bool cancelados = FItemAtual == ItemCanceladas;
    Guarda abrindo(FAbrindo);
    {
        GradesCongeladas congeladas({tbvProgramacao, tbvParcelas});
        // The installments are read only when they are going to be shown, which is why ticking the
        // box has to reload the list.
        if (chkExibirParcelas->isChecked() && !cancelados) {
            TDataSet &p = ProgramacaoData->qrParcelasMasterDetail;
            p.close();
            // A condition that is true for every row: all installments are loaded, and
            // FiltroParcelas shows those of the focused parent.
            ProgramacaoData->qrParcelasMasterDetail.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("0=0"));
            p.open();
        }
        // The last argument is the status wanted: 2 for cancelled, 0 for open.
        ProgramacaoData->AbrirListaProgramacao(FContasId, FClienteId, cancelados ? 2 : 0);
        pgGrades->setCurrentWidget(pnLista);
        AgruparLista(FAgrupamento);
        totaisDaLista();
    }
    tbvProgramacao->FullExpand();
    int linha = -1;
    // FLastId is set by the commands that want their row back; otherwise, or if the row is gone,
    // the first one gets the focus.
    if (FLastId > 0) {
        const TDataSet &ds = ProgramacaoData->qrListProgramacao;
        const int f = ds.fieldByName(QStringLiteral("ID")).index();
        for (int r : tbvProgramacao->RecordIndexes())
            if (ds.valueAt(r, f).toInt() == FLastId)
                linha = r;
    }
    if (linha < 0) {
        const QList<int> linhas = tbvProgramacao->RecordIndexes();
        linha = linhas.isEmpty() ? -1 : linhas.first();
    }
    if (linha >= 0)
        tbvProgramacao->SetFocusedRecordIndex(linha);
    FLastId = -1;
    // Lowered before the commands are updated, which also hands the focused parent to the
    // installment filter.
    FAbrindo = false;
    atualizarComandosLista();
}

void TProgramacaoFrame::totaisDaLista()
{
    // The call may have been queued by a reset of the list and arrive after the user moved to
    // another view, whose totals it must not overwrite.
    if (!ProgramacaoData || projecao() || historico())
        return;
    const bool cancelados = FItemAtual == ItemCanceladas;
    const TDataSet &ds = ProgramacaoData->qrListProgramacao;
    ExibirTotais(somar(ds, "ValorRec"), somar(ds, "ValorDesp"),
                 cancelados ? QStringLiteral("receita") : QStringLiteral("a receber"),
                 cancelados ? QStringLiteral("pagamento") : QStringLiteral("a pagar"));
    atualizarContador();
}

void TProgramacaoFrame::atualizarComandosLista()
{
    // The projection and the history set these commands in their own methods.
    if (projecao() || historico())
        return;
    const bool temLinhas = tbvProgramacao->RecordCount() > 0;
    btEditar->setEnabled(temLinhas);
    btApagar->setEnabled(temLinhas);
    const int r = tbvProgramacao->FocusedRecordIndex();
    const int tipo = r >= 0 ? tbvProgramacao->Value(r, QStringLiteral("TIPO")).toInt() : 0;
    // Kinds above 1 are transfers. One that has installments can't be settled from its parent row,
    // so the button is disabled there.
    const bool paiTransf = r >= 0 && tbvProgramacao->Value(r, QStringLiteral("TEM_PARCELA")).toInt() == 1 && tipo > 1;
    legendaBaixar(tipo);
    btBaixar->setEnabled(r >= 0 && !paiTransf);
    mnCopiarAgendamento->setEnabled(r >= 0);
    // The filter class has no Q_OBJECT macro, hence dynamic_cast instead of qobject_cast. The cast
    // also fails quietly when the grid has no model.
    if (auto *f = dynamic_cast<FiltroParcelas *>(tbvParcelas->Model()))
        f->SetPai(r >= 0 ? tbvProgramacao->Value(r, QStringLiteral("ID")).toInt() : -1);
    atualizarContador();
}

// Opens the settlements, with aTipo 1 for paid and 0 for received. Each entry starts again with
// the first period and all accounts, while the payee and category filters stay.
void TProgramacaoFrame::ExibirHistorico(int aTipo)
{
    if (!ProgramacaoData)
        return;
    Carregando carregando(nvbProgramacao);
    const int item = aTipo == 1 ? ItemPagas : ItemRecebidas;
    mostrarBarraFiltros(3);
    armazenarLayout();
    RestoreGridLayout(tbvHistoricoProg);
    kit::GridColumn *fav = tbvHistoricoProg->ColumnByFieldName(QStringLiteral("FAVORECIDO"));
    // The payee column is named by the side of the business shown, index 1 for payments and 0 for
    // receipts. The alternate caption is set too, as AgruparLista reads it back.
    const QString palavra = aTipo == 1 ? TermoTipoCliente[1] : TermoTipoCliente[0];
    fav->SetCaption(palavra);
    fav->SetAlternateCaption(palavra);
    edtPesquisaProj->ClearFilter();
    edtPesquisa->SetTipText(QStringLiteral("Localizar"));
    edtPesquisa->SetTableView(tbvHistoricoProg);
    edtPesquisa->ClearFilter();
    tbvHistoricoProg->SetFilterActive(false);
    FContasId = ContaData ? ContaData->GetTodasContas(-1, false) : QList<int>();
    // Set before the load: abrirHistorico takes the kind from it.
    FCurrListId = item;
    if (FFiltroBtHist)
        FFiltroBtHist->SetDown(false);
    btPersonalizadoHist->SetDown(false);
    // The button is pressed directly rather than through DefinirPeriodoHistorico, which would
    // release it if it were already down.
    FFiltroBtHist = btPeriodosHist.at(0);
    FFiltroBtHist->SetDown(true);
    FFiltro = dicaItem(item) + QStringLiteral(": ");
    FHistDataDe = QDateTime(hoje().addDays(-7), QTime(0, 0));
    const QDate d = hoje();
    // The period runs from 7 days ago to the end of this month, so settlements dated later in the
    // month are included.
    FHistDataAte = FimDoDia(QDate(d.year(), d.month(), d.daysInMonth()));
    FFiltro += btPeriodosHist.at(0)->toolTip().toLower() + QStringLiteral(", de ") + fmtData(FHistDataDe.date())
        + QStringLiteral(" até ") + fmtData(FHistDataAte.date());
    abrirHistorico();
    // Grouped after the load, with the grouping last used in the list or the history.
    AgruparLista(FAgrupamento);
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::abrirHistorico(bool Manter)
{
    if (!ProgramacaoData)
        return;
    const int tipo = FCurrListId == ItemPagas ? 1 : 0;
    // Read before the dataset is closed and refilled. With Manter the same settlement gets the
    // focus again, as long as it is still in the result.
    const int focado = Manter ? valorFocado(QStringLiteral("ID")).toInt() : 0;
    Guarda abrindo(FAbrindo);
    {
        GradesCongeladas congeladas({tbvHistoricoProg});
        // Paid accounts show one box and received accounts the other; result and projected balance
        // don't apply to what is already settled.
        arrumarTotais(tipo == 0, tipo == 1, false, false);
        ProgramacaoData->AbrirContasPagas(FHistDataDe.date(), FHistDataAte.date(), FContasId,
                                          FPlanContaIds ? &*FPlanContaIds : nullptr, tipo, FClienteId);
        pgGrades->setCurrentWidget(tbvHistoricoProg);
        const TDataSet &ds = ProgramacaoData->qrListHistorico;
        ExibirTotais(somar(ds, "ValorRec"), somar(ds, "ValorDesp"), QStringLiteral("recebido"), QStringLiteral("pago"));
    }
    tbvHistoricoProg->FullExpand();
    const QList<int> linhas = tbvHistoricoProg->RecordIndexes();
    int linha = linhas.isEmpty() ? -1 : linhas.first();
    if (focado > 0)
        for (int r : linhas)
            if (tbvHistoricoProg->Value(r, QStringLiteral("ID")).toInt() == focado) {
                linha = r;
                break;
            }
    if (linha >= 0)
        tbvHistoricoProg->SetFocusedRecordIndex(linha);
    // The three commands of the history follow from whether there are rows, because the focus is
    // always put on one when there are.
    const bool temLinhas = !linhas.isEmpty();
    btEditarLancamento->setEnabled(temLinhas);
    btApagar->setEnabled(temLinhas);
    btMostrarDetalhes->setEnabled(temLinhas);
    FAbrindo = false;
    atualizarContador();
}

void TProgramacaoFrame::DefinirPeriodoHistorico(int aTag)
{
    // An unknown Tag changes nothing. The custom button isn't in this list and is handled by
    // ClicarPersonalizadoHistorico.
    TznButton *bt = btPeriodosHist.value(aTag);
    if (!bt)
        return;
    if (FFiltroBtHist && FFiltroBtHist != bt)
        FFiltroBtHist->SetDown(false);
    // The presets work as switches: clicking the active one releases it, and the history then has
    // no period at all.
    const bool pressionado = !bt->Down();
    bt->SetDown(pressionado);
    FFiltroBtHist = pressionado ? bt : nullptr;
    FFiltro = dicaItem(FCurrListId) + QStringLiteral(": ");
    const QDate d = hoje();
    // Start values for the presets below: a case that sets only its first day keeps the end of
    // this month as the last.
    FHistDataDe = QDateTime(d.addDays(-7), QTime(0, 0));
    FHistDataAte = FimDoDia(QDate(d.year(), d.month(), d.daysInMonth()));
    // Without a period, the widest dates are used and the title says "(todas)".
    if (!pressionado) {
        FHistDataDe = MenorDataHora();
        FHistDataAte = MaiorDataHora();
        FFiltro += QStringLiteral("(todas)");
        return;
    }
    switch (aTag) {
    case 0: FHistDataDe = QDateTime(d.addDays(-7), QTime(0, 0)); break;
    case 1: FHistDataDe = QDateTime(d.addDays(-30), QTime(0, 0)); break;
    case 2:
        FHistDataDe = QDateTime(d, QTime(0, 0));
        FHistDataAte = FimDoDia(d);
        break;
    case 3: FHistDataDe = QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0)); break;
    // The year preset is the default case and covers January 1 to December 31, months still to
    // come included.
    default:
        FHistDataDe = QDateTime(QDate(d.year(), 1, 1), QTime(0, 0));
        FHistDataAte = FimDoDia(QDate(d.year(), 12, 31));
        break;
    }
    FFiltro += bt->toolTip().toLower() + QStringLiteral(", de ") + fmtData(FHistDataDe.date()) + QStringLiteral(" até ")
        + fmtData(FHistDataAte.date());
}

void TProgramacaoFrame::ClicarPeriodoHistorico(int aTag)
{
    // Also refused outside the history, as these dates are read by no other view.
    if (FExecFiltro || !historico())
        return;
    Guarda g(FExecFiltro);
    btPersonalizadoHist->SetDown(false);
    DefinirPeriodoHistorico(aTag);
    abrirHistorico();
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::ClicarPersonalizadoHistorico()
{
    if (FExecFiltro || !historico())
        return;
    Guarda g(FExecFiltro);
    QPointer<TznButton> anterior = FFiltroBtHist;
    const bool jaEmVigor = anterior == btPersonalizadoHist;
    if (anterior && !jaEmVigor)
        anterior->SetDown(false);
    btPersonalizadoHist->SetDown(true);
    QDate de = FHistDataDe.date();
    QDate ate = FHistDataAte.date();
    // Without a period in force the current dates are the widest possible and useless as a
    // proposal, so 30 days back to the end of the month are offered. Otherwise the dialog starts
    // from the present period.
    if (!anterior) {
        const QDate d = hoje();
        de = d.addDays(-30);
        ate = QDate(d.year(), d.month(), d.daysInMonth());
    }
    const QPoint pos = pnFiltros->mapToGlobal(QPoint(0, pnPeriodoHist->geometry().bottom() + 2));
    // The dialog answers 1 for chosen dates and 3 for no period at all; the remaining answers
    // count as a cancel.
    const int r = TSelPeriodoForm::ShowPeriodo(pos.x(), pos.y(), de, ate, jaEmVigor, apaLeft, 0);
    FFiltro = dicaItem(FCurrListId) + QStringLiteral(": ");
    if (r == 1) {
        FFiltroBtHist = btPersonalizadoHist;
        FHistDataDe = QDateTime(de, QTime(0, 0));
        FHistDataAte = FimDoDia(ate);
        FFiltro += QStringLiteral("de ") + fmtData(de) + QStringLiteral(" até ") + fmtData(ate);
    } else if (r == 3) {
        btPersonalizadoHist->SetDown(false);
        FFiltroBtHist = nullptr;
        FHistDataDe = MenorDataHora();
        FHistDataAte = MaiorDataHora();
        FFiltro += QStringLiteral("(todas)");
    } else {
        // Cancelled: the button in force before comes back, nothing is reloaded.
        if (!jaEmVigor) {
            btPersonalizadoHist->SetDown(false);
            if (anterior)
                anterior->SetDown(true);
        }
        // The title was already being rewritten above. The label still shows the one in force, so
        // it is copied back and the text stays in step with the unchanged data.
        FFiltro = lbTitulo->text();
        return;
    }
    abrirHistorico();
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::Recarregar()
{
    // Reloads whichever view is shown with the present filters. It doesn't touch layouts, periods
    // or bars, which makes it the common end of the filter methods.
    if (projecao())
        CarregarProjecao();
    else if (historico())
        abrirHistorico();
    else
        carregarLista();
    AtualizarDescricaoFiltro();
}

void TProgramacaoFrame::AtualizarDescricaoFiltro()
{
    // The main title comes ready in FFiltro; the second line is put together here from the filters
    // that narrow the view and disappears when there are none.
    SetFilterText(FFiltro);
    lbTitulo->setText(FFiltro);
    QStringList partes;
    // The kind filter is named only when the view doesn't force a kind itself.
    if (FForceTipo < 0 && FResTipo >= 0)
        partes << QStringLiteral("Tipo: ") + FResTipoDesc;
    if (FClienteId >= 0)
        partes << (FTipoCli.isEmpty() ? TermoFavorecido : FTipoCli) + QStringLiteral(": ") + FCliNome;
    if (FRespId >= 0)
        partes << QStringLiteral("Responsável: ") + FRespNome;
    if (projecao() && tipoDocSelecionado() >= 0)
        partes << QStringLiteral("Tipo Doc.: ") + lkpTipoDoc->currentText();
    lbFiltroExtra->setText(partes.join(QStringLiteral(" | ")));
    pnFiltroExtra->setVisible(!partes.isEmpty());
    atualizarContador();
}

void TProgramacaoFrame::atualizarContador()
{
    // Counts the rows of the grid in view. Zero and one both use the singular: "0 item", "1 item",
    // "2 itens".
    const int n = GradeAtual() ? GradeAtual()->RecordCount() : 0;
    lbItens->setText(QString::number(n) + (n < 2 ? QStringLiteral(" item") : QStringLiteral(" itens")));
}

// ---------------------------------------------------------------------------------------
// Selection

QList<int> TProgramacaoFrame::RegistrosSelecionados() const
{
    // Returns the selected projection rows as record numbers, from top to bottom as displayed.
    QList<int> out;
    const QItemSelectionModel *sel = tbvResumoProg->Tree()->selectionModel();
    if (!sel)
        return out;
    QList<QModelIndex> linhas = sel->selectedRows(0);
    // Qt gives the selected rows in no promised order, so they are sorted by their position on
    // screen. The commands then work on them in the order the user sees.
    std::sort(linhas.begin(), linhas.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return tbvResumoProg->Tree()->visualRect(a).top() < tbvResumoProg->Tree()->visualRect(b).top();
    });
    for (const QModelIndex &i : linhas) {
        // Group rows can be part of a selection but have no record behind them, so they are left
        // out.
        const int r = i.data(kit::GridGroupModel::RecordRole).toInt();
        if (r >= 0 && !i.data(kit::GridGroupModel::IsGroupRole).toBool())
            out << r;
    }
    return out;
}

int TProgramacaoFrame::linhaFocada() const
{
    kit::GridView *g = GradeAtual();
    return g ? g->FocusedRecordIndex() : -1;
}

QVariant TProgramacaoFrame::valorFocado(const QString &aCampo) const
{
    // Without a focused row the result is an empty value, which the callers turn into 0 or an
    // invalid date.
    const int r = linhaFocada();
    return r < 0 ? QVariant() : GradeAtual()->Value(r, aCampo);
}

void TProgramacaoFrame::legendaBaixar(int aTipo)
{
    // Names the settlement by kind: 1 and 4 are paid, 2 and 3 transferred, and the rest, 0 and 5,
    // received.
    btBaixar->setText(aTipo == 1 || aTipo == 4 ? QStringLiteral("Pagar")
                      : aTipo == 2 || aTipo == 3 ? QStringLiteral("Transferir")
                                                 : QStringLiteral("Receber"));
}

// Decides after each change of selection or focus which commands apply to the projection and, with
// two or more rows, shows their totals. It starts from "not several" and raises FBaixarVarios
// again only if the rows allow it.
void TProgramacaoFrame::AtualizarSelecao()
{
    if (!projecao() || !ProgramacaoData)
        return;
    FBaixarVarios = false;
    const TDataSet &ds = ProgramacaoData->mtbResumoProg;
    const QList<int> sel = ds.active() ? RegistrosSelecionados() : QList<int>();
    const int foco = tbvResumoProg->FocusedRecordIndex();
    // One row is meant either when exactly one is selected or when none is and the focus stands on
    // one. With several selected, the commands for a single row are disabled.
    const bool um = sel.size() == 1 || (sel.isEmpty() && foco >= 0);
    const int linha = sel.size() == 1 ? sel.first() : foco;
    auto valor = [&](int r, const char *c) { return tbvResumoProg->Value(r, QString::fromLatin1(c)); };
    btEditar->setEnabled(um);
    btApagar->setEnabled(um);
    btBaixar->setEnabled(um);
    mnCopiarAgendamento->setEnabled(um);
    bool pular = false;
    if (um && linha >= 0) {
        const int tipo = valor(linha, "Tipo").toInt();
        legendaBaixar(tipo);
        // A due date can be skipped on schedules and transfers that repeat, and only while the row
        // still has its original date. A one-time schedule has no next date to go to.
        pular = tipo >= 0 && tipo <= 3 && valor(linha, "TipoFreq").toInt() != 0
            && valor(linha, "Vencimento").toDate() == valor(linha, "VencOriginal").toDate();
        // Invoice rows are deleted from their card.
        if (tipo == 4 || tipo == 5)
            btApagar->setEnabled(false);
    }
    mnPularVencimento->setEnabled(pular);
    // Changing due dates works on several rows at a time, so the entry appears with the second
    // selected row.
    mnAlterarVencimento->setVisible(sel.size() > 1);
    if (sel.size() < 2) {
        pnSelecao->hide();
        atualizarContador();
        return;
    }
    Money receber, pagar;
    // -2 means that no row was seen yet and -1 that the kinds differ. Kinds 1, 1 end as 1; kinds
    // 1, 0, 1 go 1, -1, -1, since a mixed selection can't become uniform again.
    int tipoComum = -2;
    bool repete = false;
    for (int r : sel) {
        const int tipo = valor(r, "Tipo").toInt();
        const Money v = dinheiro(valor(r, "ValorFinal"));
        // The incoming kinds; all others go to the payables with the sign they carry.
        if (tipo == 0 || tipo == 3 || tipo == 5)
            receber += v;
        else
            pagar += v;
        tipoComum = tipoComum == -2 || tipoComum == tipo ? tipo : -1;
        repete = repete || valor(r, "TipoFreq").toInt() != 0;
    }
    lbSelecionados->setText(QStringLiteral(" ") + QString::number(sel.size()) + QStringLiteral(" selecionados"));
    pintarValor(lbSelReceber, receber);
    pintarValor(lbSelPagar, pagar);
    // The balance before the projection plus the selected rows alone. The payables are negative,
    // so they are added too: 1000, 200 and -300 give 900.
    const Money saldo = ProgramacaoData->SaldoAntesProjetado() + receber + pagar;
    pintarValor(lbSelSaldo, saldo);
    corResultado(pnSelSaldo, saldo);
    // Several rows can be settled together if all are receivables or all payables and none
    // repeats. The button was disabled above because more than one row is selected, so it is
    // enabled again here.
    if ((tipoComum == 0 || tipoComum == 1) && !repete) {
        FBaixarVarios = true;
        btBaixar->setEnabled(true);
        btBaixar->setText(tipoComum == 1 ? QStringLiteral("Pagar") : QStringLiteral("Receber"));
    }
    pnSelReceber->setVisible(FCurrListId == ItemProjecao || FCurrListId == ItemReceber);
    pnSelPagar->setVisible(FCurrListId != ItemReceber);
    // The balance box follows its column: in groupings without a general running balance it is
    // hidden too.
    pnSelSaldo->setVisible(tbvResumoProg->ColumnByFieldName(QStringLiteral("SaldoFinal"))->Visible());
    pnSelecao->show();
    atualizarContador();
}

// ---------------------------------------------------------------------------------------
// Filters

QPoint TProgramacaoFrame::posicaoFiltro(QWidget *aBotao, bool Centralizar) const
{
    // The filter windows open below the button. In the history they are centred on it, in the
    // other views they start at the left edge of the filter panel.
    const QPoint embaixo = aBotao->mapToGlobal(QPoint(0, aBotao->height()));
    if (Centralizar)
        return QPoint(embaixo.x() + aBotao->width() / 2, embaixo.y());
    return QPoint(pnFiltros->mapToGlobal(QPoint(0, 0)).x(), embaixo.y());
}

void TProgramacaoFrame::FiltrarContas()
{
    if (FExecFiltro || !ContaData)
        return;
    Guarda g(FExecFiltro);
    btContas->SetDown(true);
    // Releases the button when the method ends, whether the user chose, cancelled or an error came
    // up. The other filter methods use the same device.
    struct Soltar { TznButton *b; ~Soltar() { b->SetDown(false); } } soltar{btContas};
    const QPoint p = posicaoFiltro(btContas, historico());
    // The dialog edits a copy, so a cancel leaves the accounts in force as they were.
    QList<int> ids = FContasId;
    if (ContaData->SelMultiConta(-1, &ids, p.x(), p.y(), historico(), false, false)) {
        FContasId = ids;
        Recarregar();
    }
}

void TProgramacaoFrame::FiltrarFavorecido()
{
    if (FExecFiltro || !ClienteData)
        return;
    // Also keeps the document combo and the navigation from reacting while the choice and the
    // reload are running.
    Guarda g(FExecFiltro);
    btFavorecido->SetDown(true);
    struct Soltar { TznButton *b; ~Soltar() { b->SetDown(false); } } soltar{btFavorecido};
    const QPoint p = posicaoFiltro(btFavorecido, historico());
    int id = FClienteId;
    QString tipo, nome;
    // A cancel returns here without touching the filter. An accepted choice with no valid id goes
    // on and removes it.
    if (!ClienteData->SelCliente(id, tipo, nome, p.x(), p.y(), historico(), false))
        return;
    // -1 is the one value for "no payee" here; name and type are emptied with it, so the title
    // can't show a payee that no longer filters.
    FClienteId = id > 0 ? id : -1;
    FCliNome = FClienteId > 0 ? nome : QString();
    FTipoCli = FClienteId > 0 ? tipo : QString();
    Recarregar();
}

void TProgramacaoFrame::FiltrarCategorias()
{
    if (FExecFiltro || !CategoriaAux || !historico())
        return;
    Guarda g(FExecFiltro);
    btCategorias->SetDown(true);
    struct Soltar { TznButton *b; ~Soltar() { b->SetDown(false); } } soltar{btCategorias};
    const QPoint p = posicaoFiltro(btCategorias, true);
    // A copy again, and an optional one: no value means no category filter, which the dialog can
    // also give back.
    std::optional<QList<int>> ids = FPlanContaIds;
    if (CategoriaAux->SelMultiPlanConta(ids, p.x(), p.y(), true)) {
        FPlanContaIds = ids;
        Recarregar();
    }
}

// The argument isn't needed, because CarregarProjecao reads the type from the combo itself.
void TProgramacaoFrame::FiltrarTipoDoc(int)
{
    if (FExecFiltro || !projecao())
        return;
    Guarda g(FExecFiltro);
    Recarregar();
}

void TProgramacaoFrame::AlternarSomarCCFat()
{
    if (FExecFiltro)
        return;
    Guarda g(FExecFiltro);
    FSomarCCFat = !FSomarCCFat;
    // The button mirrors the flag instead of keeping its own state, so the two can't drift apart.
    btSomarCCFat->SetDown(FSomarCCFat);
    Recarregar();
}

void TProgramacaoFrame::RemoverFiltro()
{
    if (FExecFiltro)
        return;
    Guarda g(FExecFiltro);
    // Clears the filters listed in the extra line: payee, responsible, kind and document type.
    // Period, accounts and categories have their own buttons and stay.
    FClienteId = FRespId = FResTipo = -1;
    FCliNome.clear();
    FRespNome.clear();
    FResTipoDesc = QStringLiteral("Todos");
    {
        // Resetting the combo sends its change signal; the guard swallows it, as one reload
        // follows at the end anyway.
        Guarda t(FAjustandoTipoDoc);
        lkpTipoDoc->setCurrentIndex(lkpTipoDoc->findData(-1));
    }
    lbFiltroExtra->clear();
    pnFiltroExtra->hide();
    Recarregar();
}

void TProgramacaoFrame::AlternarGrafico()
{
    // The state is turned over here, and exibirGrafico applies it to the panel.
    btGrafico->SetDown(!btGrafico->Down());
    // The height is noted before the panel is hidden, so that the chart comes back as tall as the
    // user left it.
    if (!btGrafico->Down() && pnGrafico->isVisible() && pnGrafico->height() > 0)
        FAlturaGrafico = pnGrafico->height();
    exibirGrafico();
    // The last load skipped the chart while it was hidden, so it is filled now.
    if (btGrafico->Down() && FCurrListId == ItemProjecao)
        atualizarGrafico();
}

void TProgramacaoFrame::AlternarParcelas(bool aExibir)
{
    tbvParcelas->setVisible(aExibir && FItemAtual == ItemLista);
    // The installments aren't read while the box is off, so ticking it needs a reload to have
    // something to show.
    if (FCurrListId == -1 && FItemAtual == ItemLista)
        carregarLista();
}

// ---------------------------------------------------------------------------------------
// Commands

void TProgramacaoFrame::NovaContaReceber()
{
    // Reloads the projection only. When the list is open, the module's own change resets its
    // model, and the totals follow from that signal.
    if (ProgramacaoData && ProgramacaoData->NovaContaReceber() > 0 && projecao())
        AbrirProjecao(FCurrListId, true);
}

void TProgramacaoFrame::NovaContaPagar()
{
    if (ProgramacaoData && ProgramacaoData->NovaContaPagar() > 0 && projecao())
        AbrirProjecao(FCurrListId, true);
}

void TProgramacaoFrame::NovaTransferencia()
{
    if (ProgramacaoData && ProgramacaoData->NovaTransferencia() > 0 && projecao())
        AbrirProjecao(FCurrListId, true);
}

void TProgramacaoFrame::Editar()
{
    // The state of the action is tested because a double click on a row gets here without passing
    // through the toolbar.
    if (!btEditar->isEnabled() || !ProgramacaoData || historico())
        return;
    const int r = linhaFocada();
    if (r < 0)
        return;
    const bool proj = projecao();
    // The projection and the list name the same fields differently, so each name is chosen by the
    // view. The later commands do the same.
    const int id = valorFocado(proj ? QStringLiteral("Programacao_ID") : QStringLiteral("ID")).toInt();
    const int tipo = valorFocado(proj ? QStringLiteral("Tipo") : QStringLiteral("TIPO")).toInt();
    const QDate venc = valorFocado(proj ? QStringLiteral("Vencimento") : QStringLiteral("VENCIMENTO")).toDate();
    // Lets the next load focus this schedule again. In the list it is set only after a successful
    // edit.
    if (proj)
        FLastId = id;
    try {
        int resultado = 0;
        // 0 and 1 open the schedule, 2 and 3 the transfer, and 4 goes to the payment of the
        // invoice. An invoice to receive matches none of these, so the result stays 0 and nothing
        // happens.
        if (tipo == 0 || tipo == 1)
            resultado = ProgramacaoData->EditarProgramacao(id, venc, false, true);
        else if (tipo == 2 || tipo == 3)
            resultado = ProgramacaoData->EditarTransferencia(id, venc);
        else if (tipo == 4 && FaturaContaData)
            resultado = FaturaContaData->PagarFatura(id, true, FSomarCCFat, dinheiro(valorFocado(QStringLiteral("ProgProj"))))
                ? 1
                : 0;
        // 1 means that something was saved; after a cancel the rows are still current and no
        // reload is needed.
        if (resultado != 1)
            return;
        if (proj) {
            AbrirProjecao(FCurrListId, true);
        } else {
            FLastId = id;
            carregarLista();
        }
    } catch (const EAbort &) {
        // An EAbort goes on to the caller without a message, unlike the other errors, which are
        // shown here and end here.
        throw;
    } catch (const std::exception &e) {
        // Shown once here; nothing more goes up.
        ErrorDialog(QString::fromUtf8(e.what()), QString(), QStringLiteral("OK"), QString());
    }
}

void TProgramacaoFrame::Apagar()
{
    if (!btApagar->isEnabled() || !ProgramacaoData || historico())
        return;
    if (linhaFocada() < 0)
        return;
    const bool proj = projecao();
    const int id = valorFocado(proj ? QStringLiteral("Programacao_ID") : QStringLiteral("ID")).toInt();
    const int tipo = valorFocado(proj ? QStringLiteral("Tipo") : QStringLiteral("TIPO")).toInt();
    const QDate venc = valorFocado(proj ? QStringLiteral("Vencimento") : QStringLiteral("VENCIMENTO")).toDate();
    // Invoice rows have no schedule of their own to delete. The button is disabled for them too,
    // when they are the only row selected.
    if (tipo == 4 || tipo == 5)
        return;
    // Transfers go through their own method; both get the due date as well as the id, which tells
    // which occurrence the user was on.
    const bool apagou = tipo > 1 ? ProgramacaoData->ExcluirTransferencia(id, venc)
                                 : ProgramacaoData->ExcluirProgramacao(id, venc);
    if (!apagou)
        return;
    if (proj)
        AbrirProjecao(FCurrListId, true);
    else
        carregarLista();
}

void TProgramacaoFrame::Baixar()
{
    if (!btBaixar->isEnabled() || !ProgramacaoData || historico())
        return;
    if (projecao()) {
        // Set by AtualizarSelecao for the present selection, so it already guarantees one common
        // kind, 0 or 1, and no repeating rows.
        if (FBaixarVarios) {
            // Several rows become one transaction through the schedules controller.
            if (!AgendamentosController)
                return;
            // The same schedule can stand behind more than one selected row; each id goes in once,
            // in the order shown on screen.
            QList<int> ids;
            for (int r : RegistrosSelecionados()) {
                const int id = tbvResumoProg->Value(r, QStringLiteral("Programacao_ID")).toInt();
                if (!ids.contains(id))
                    ids << id;
            }
            const TListaAgendamentos lista = AgendamentosController->AgendamentosList(ids);
            if (!lista.empty() && AgendamentosController->BaixarAgendamentos(lista))
                AbrirProjecao(FCurrListId, true);
            return;
        }
        const int r = linhaFocada();
        if (r < 0)
            return;
        const int id = valorFocado(QStringLiteral("Programacao_ID")).toInt();
        const int tipo = valorFocado(QStringLiteral("Tipo")).toInt();
        const bool parcela = valorFocado(QStringLiteral("Parcela")).toInt() == 1;
        const QDate venc = valorFocado(QStringLiteral("Vencimento")).toDate();
        // Stays false when no branch applies, as for an invoice to receive, and then the view
        // isn't reloaded.
        bool feito = false;
        if (tipo == 0 || tipo == 1)
            feito = ProgramacaoData->BaixarProgramacao(id, parcela, venc);
        else if (tipo == 2 || tipo == 3)
            feito = ProgramacaoData->BaixarTransferencia(id, parcela, venc);
        else if (tipo == 4 && FaturaContaData)
            feito = FaturaContaData->PagarFatura(id, false, false, Money());
        if (feito)
            AbrirProjecao(FCurrListId, true);
        return;
    }
    const int r = linhaFocada();
    if (r < 0)
        return;
    const int id = valorFocado(QStringLiteral("ID")).toInt();
    const int tipo = valorFocado(QStringLiteral("TIPO")).toInt();
    const bool pai = valorFocado(QStringLiteral("TEM_PARCELA")).toInt() == 1;
    const bool parcela = valorFocado(QStringLiteral("PARCELA")).toInt() == 1;
    const QDate venc = valorFocado(QStringLiteral("VENCIMENTO")).toDate();
    // On the row of a parent the next open installment is settled, so the date of that row isn't
    // passed on. On any other row the date says which occurrence is meant.
    bool feito;
    if (pai)
        feito = tipo > 1 ? ProgramacaoData->BaixarProxParcelaTransf(id) : ProgramacaoData->BaixarProxParcela(id);
    else
        feito = tipo > 1 ? ProgramacaoData->BaixarTransferencia(id, parcela, venc)
                         : ProgramacaoData->BaixarProgramacao(id, parcela, venc);
    if (feito)
        carregarLista();
}

void TProgramacaoFrame::CopiarAgendamento()
{
    if (!mnCopiarAgendamento->isEnabled() || !ProgramacaoData || historico() || linhaFocada() < 0)
        return;
    const bool proj = projecao();
    const int id = valorFocado(proj ? QStringLiteral("Programacao_ID") : QStringLiteral("ID")).toInt();
    const int tipo = valorFocado(proj ? QStringLiteral("Tipo") : QStringLiteral("TIPO")).toInt();
    if (tipo == 4 || tipo == 5)
        return;
    // Both methods report whether a copy was made; without one, the view stays as it is.
    const bool copiou = tipo > 1 ? ProgramacaoData->DuplicarTransferencia(id) : ProgramacaoData->DuplicarProgramacao(id);
    if (!copiou)
        return;
    // The general projection is reloaded without marking a row, so its first row gets the focus.
    // The other views return to the schedule that was copied.
    if (FCurrListId == ItemProjecao) {
        AbrirProjecao(FCurrListId, true);
    } else if (proj) {
        FLastId = id;
        AbrirProjecao(FCurrListId, true);
    } else {
        FLastId = id;
        carregarLista();
    }
}

void TProgramacaoFrame::AlterarVencimento()
{
    // The question comes first, and the selection is examined after a yes.
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer alterar o vencimento dos agendamentos selecionados?"),
                                  QStringLiteral("Atenção: Esta operação não poderá ser desfeita"),
                                  QStringLiteral("Alterar Vencimento"), QStringLiteral("Não alterar agora"), true)
        != kit::mrYes)
        return;
    if (!projecao() || !AgendamentosController)
        return;
    // Transfers and invoices keep their own dates: only schedules move.
    QList<int> ids;
    for (int r : RegistrosSelecionados()) {
        const int tipo = tbvResumoProg->Value(r, QStringLiteral("Tipo")).toInt();
        const int id = tbvResumoProg->Value(r, QStringLiteral("Programacao_ID")).toInt();
        // Rows of the same schedule add a single id. If the selection held only transfers and
        // invoices the list stays empty and the command ends.
        if ((tipo == 0 || tipo == 1) && !ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return;
    // The date dialog opens with a proposal ten days from today.
    QDate data = hoje().addDays(10);
    if (TSelDataForm::GetData(data, QStringLiteral("do Vencimento")) != kit::mrOk)
        return;
    if (!AgendamentosController->AlterarVencimento(ids, data))
        return;
    WarningDialog(QStringLiteral("Vencimentos alterados com sucesso!"), QString(), QStringLiteral("OK"), QString());
    AbrirProjecao(FCurrListId, true);
}

void TProgramacaoFrame::PularVencimento()
{
    if (!mnPularVencimento->isEnabled() || !ProgramacaoData || !projecao() || linhaFocada() < 0)
        return;
    if (ConfirmDialogDefaultClose(
            QStringLiteral("Tem certeza que deseja avançar o vencimento do agendamento para o próximo vencimento?"),
            QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), true)
        != kit::mrYes)
        return;
    // The id is read after the confirmation, from the row still in focus.
    ProgramacaoData->PularVencimento(valorFocado(QStringLiteral("Programacao_ID")).toInt());
    AbrirProjecao(FCurrListId, true);
}

void TProgramacaoFrame::ExportarPara(const QString &anExtension)
{
    // Only the wording depends on this; the extension itself goes on to the exporter. The view's
    // caption, without its leading space, names the export, and the grid is the one on screen.
    const bool xls = anExtension == QLatin1String("xls");
    TExportacaoDataViews::ExportarGrid(anExtension,
                                       xls ? QStringLiteral("Exportar para MS Excel") : QStringLiteral("Exportar para CSV"),
                                       captionItem(FItemAtual).trimmed(), GradeAtual());
}

void TProgramacaoFrame::Imprimir()
{
    // Prints the visible grid together with the totals panel, under the caption of the view and
    // the text of its filter.
    TRelatorioDataViews::PreviewComposite({GradeAtual(), pnTotais}, captionItem(FItemAtual).trimmed(), FFiltro, false,
                                          100);
}

void TProgramacaoFrame::ConfigurarColunas()
{
    TConfigColunasForm::ConfigurarColunas(GradeAtual(), 2);
}

void TProgramacaoFrame::ImportarCSV()
{
    // New items take the kind of the view shown; elsewhere the file says it.
    const int tipo = FItemAtual == ItemReceber ? 0 : FItemAtual == ItemPagar ? 1 : -1;
    // Reloads the current view only after the import reports success.
    if (ImportacaoData && ImportacaoData->ImportarProgramacaoCSV(tipo))
        Recarregar();
}

void TProgramacaoFrame::MostrarDetalhes()
{
    if (!historico() || !ProgramacaoData)
        return;
    const int r = linhaFocada();
    TDataSet &q = ProgramacaoData->qrListHistorico;
    // moveTo needs a loaded row of an open dataset, so the record number of the grid is checked
    // against it first.
    if (r < 0 || !q.active() || r >= q.loadedRecordCount())
        return;
    // The window shows the settlement list's current row.
    q.moveTo(r);
    // The window takes no argument: it works on the row the dataset was just moved to.
    TContaPagaForm::MostrarContaPaga();
    // Reloaded in any case, as the settlement may have been changed in the window. The argument
    // brings the focus back to the same one.
    abrirHistorico(true);
}

void TProgramacaoFrame::EditarLancamentoHistorico()
{
    if (!historico() || !LancamentoData || linhaFocada() < 0)
        return;
    // A settlement without a linked transaction gives 0 here, and then there is nothing to edit.
    const int lanc = valorFocado(QStringLiteral("LANCAMENTO_ID")).toInt();
    if (lanc > 0 && LancamentoData->EditarLancamento(lanc, false))
        abrirHistorico(true);
}

void TProgramacaoFrame::ApagarBaixa()
{
    if (!historico() || !LancamentoData || linhaFocada() < 0)
        return;
    const int lanc = valorFocado(QStringLiteral("LANCAMENTO_ID")).toInt();
    if (lanc <= 0)
        return;
    // Asked here in words about the settlement, because what is really deleted below is its
    // transaction, by that transaction's id.
    if (ConfirmDialogDefaultClose(
            QStringLiteral("Ao apagar uma baixa, será excluído também o lançamento associado a baixa.\r\n\r\n"
                           "Tem certeza de que quer apagar o registro de baixa selecionado?"),
            QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), true)
        != kit::mrYes)
        return;
    // Reloaded without keeping the focus, since the focused row is the one that was removed; the
    // first row takes it.
    if (LancamentoData->ExcluirLancamento({lanc}, false))
        abrirHistorico();
}

// The Tag of the active projection period, with 6 for the custom one and -1 before any is set.
int TProgramacaoFrame::FiltroBtRes() const { return FFiltroBtRes ? FFiltroBtRes->property("Tag").toInt() : -1; }

// Here -1 is a normal state: the history shows all dates when no period button is pressed.
int TProgramacaoFrame::FiltroBtHist() const { return FFiltroBtHist ? FFiltroBtHist->property("Tag").toInt() : -1; }
