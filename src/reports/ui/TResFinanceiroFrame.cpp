/*
 * Builds and feeds a one-page financial summary: account balances, credit card tiles, upcoming
 * scheduled items with a projection chart, income and expense of a period, and an analysis of the
 * month. The constructor creates the widgets and grid models but loads no data; Open runs the
 * queries and fills the bands. The bands share FSaldoAtual, FReceber and FPagar, so accounts and
 * schedule must load before AtualizarAnaliseMes adds them up. The two grids show datasets of
 * ResFinanceiroData directly, while cards, charts and totals are copies that go stale until
 * reloaded. Filter buttons, NovoLancamento and a timer trigger later reloads.
 */
#include "reports/ui/TResFinanceiroFrame.h"

#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/CategoriaFrameVisual.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "base/AsyncTask.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "kit/znColors.h"
#include "reports/TResFinanceiroData.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TBotoesPeriodo.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

// Blue stands for zero and above or money coming in, red for below zero or money going out; the
// pale pair fills the box behind a value of the same sign. As static members they also serve the
// helpers and models of the unnamed namespace, which hold no frame.
const QColor TResFinanceiroFrame::CorPositivo(0, 128, 192);
const QColor TResFinanceiroFrame::CorNegativo(185, 0, 0);
const QColor TResFinanceiroFrame::FundoPositivo(193, 235, 255);
const QColor TResFinanceiroFrame::FundoNegativo(255, 215, 215);

namespace {

// AjustarPainelCartao reads this section and key with 1 as the default, and mnOcultarCartaoClick
// writes 0 to it. Both must go on using the same pair, or hiding the panel would not last.
const QString SecaoResFinanceiro = QStringLiteral("ResFinanceiro");
const QString ChaveShowResCartao = QStringLiteral("ShowResCartao");
// Panel widths in pixels. With the cards hidden, AjustarPainelCartao widens the accounts panel to
// 292 + 330 / 2 = 457.
constexpr int LarguraContas = 292;
constexpr int LarguraCartoes = 330;
const QColor CorFundoLimite(130, 234, 162);
const QColor CorBarraLimite(244, 115, 149);
// For balances whose SOMA_SALDO is not 1: grey from zero up, light red below zero, so they stand
// apart from the balances that enter the total.
const QColor CorSaldoNaoSomado(212, 212, 212);
const QColor CorSaldoNaoSomadoNeg(255, 149, 149);
const QColor CorTitulo(80, 80, 80);

// Indexed by the TipoVencimento value, 0 to 4, so the order is part of the meaning; the group
// colours in criarProgramacao rely on the same numbers. The text is UTF-8, hence fromUtf8 where it
// is read.
const char *const GruposVencimento[] = {"Vencidos", "Para hoje", "Esta semana", "Este mês", "Próximos meses"};

// Shorthand for reading a field of the current record. The result is a reference into the dataset,
// so its value changes as the cursor moves.
TField &F(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

// Decides which schedule rows are painted red. The two origin types count as spending beside the
// payable one; a type not named here, including one added later, keeps the grid's normal colour.
bool despesa(int aTipo) { return aTipo == taCPagar || aTipo == taTransfOrigem || aTipo == taTransfFatOrigem; }

QLabel *titulo(QWidget *aPai, const QString &aNome, const QString &aTexto)
{
    auto *l = new QLabel(aTexto, aPai);
    l->setObjectName(aNome);
    QFont f = l->font();
    f.setPointSize(12);
    f.setBold(true);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, CorTitulo);
    l->setPalette(pal);
    return l;
}

// Wraps BotaoFiltro to give the buttons of this page a common minimum height. The tag carries a
// filter's meaning, as with 15 for a period in days.
TznButton *botao(QWidget *aPai, const QString &aNome, const QString &aTexto, const QString &aDica = QString(),
                 int aTag = 0)
{
    TznButton *b = BotaoFiltro(aPai, aNome, aTexto, aDica, aTag);
    b->setMinimumHeight(26);
    return b;
}

// Gives 0 for a null object and for one without a numeric Tag property. AtualizarResProgramacao
// takes 0 as "to the end of the month", so an untagged button falls back to that period.
int tag(const QObject *o) { return o ? o->property("Tag").toInt() : 0; }

// Makes a white box with a small caption over a bold value. The widgets belong to aPai through Qt
// parenting and the returned struct just holds pointers to them, so copying it copies no widget.
// The caller still has to put Caixa into a layout. The object names derive from aNome: "Pago"
// gives cxPago, lbTitPago and lbPago.
TCaixaValor caixa(QWidget *aPai, const QString &aNome, const QString &aTitulo)
{
    TCaixaValor c;
    c.Caixa = new QFrame(aPai);
    c.Caixa->setObjectName(QStringLiteral("cx") + aNome);
    // Without this a child widget does not paint its own Window colour, and neither the white here
    // nor the tint from pintarSinal would show.
    c.Caixa->setAutoFillBackground(true);
    QPalette pal = c.Caixa->palette();
    pal.setColor(QPalette::Window, Qt::white);
    c.Caixa->setPalette(pal);
    auto *l = new QVBoxLayout(c.Caixa);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(0);
    c.Titulo = new QLabel(aTitulo, c.Caixa);
    c.Titulo->setObjectName(QStringLiteral("lbTit") + aNome);
    QPalette tp = c.Titulo->palette();
    tp.setColor(QPalette::WindowText, QColor(110, 110, 110));
    c.Titulo->setPalette(tp);
    c.Valor = new QLabel(c.Caixa);
    c.Valor->setObjectName(QStringLiteral("lb") + aNome);
    QFont f = c.Valor->font();
    f.setPointSize(13);
    f.setBold(true);
    c.Valor->setFont(f);
    c.Titulo->setBuddy(c.Valor);
    l->addWidget(c.Titulo);
    l->addWidget(c.Valor);
    return c;
}

void corTexto(QLabel *aLabel, const QColor &aCor)
{
    QPalette pal = aLabel->palette();
    pal.setColor(QPalette::WindowText, aCor);
    aLabel->setPalette(pal);
}

// A balance or result: its colour by sign, and with aFundo the box's too.
void pintarSinal(const TCaixaValor &c, Money aValor, bool aFundo)
{
    // Zero counts as positive, so an empty month shows blue and not red. The box background is
    // left as it was when aFundo is false.
    const bool positivo = aValor >= Money();
    corTexto(c.Valor, positivo ? TResFinanceiroFrame::CorPositivo : TResFinanceiroFrame::CorNegativo);
    if (aFundo) {
        QPalette pal = c.Caixa->palette();
        pal.setColor(QPalette::Window, positivo ? TResFinanceiroFrame::FundoPositivo : TResFinanceiroFrame::FundoNegativo);
        c.Caixa->setPalette(pal);
    }
}

void valor(const TCaixaValor &c, Money aValor) { FormatarLabelValor(c.Valor, QString(), aValor); }

// An empty state laid over its grid or chart: a white panel with its text and buttons,
// aTopo pixels below the top.
QWidget *painelVazio(QWidget *aPai, const QString &aNome, const QString &aTexto, int aTopo)
{
    auto *p = new QWidget(aPai);
    p->setObjectName(aNome);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    // Callers cast layout() back to QVBoxLayout to append their buttons and a final stretch, so
    // this layout type must not change without them.
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(4, aTopo, 4, 4);
    l->setSpacing(8);
    auto *t = new QLabel(aTexto, p);
    t->setObjectName(aNome + QStringLiteral("Texto"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    corTexto(t, QColor(140, 140, 140));
    l->addWidget(t);
    return p;
}

// aConteudo with aVazio laid over it (both take the container's whole area).
QWidget *sobrepor(QWidget *aPai, QWidget *aConteudo, QWidget *aVazio)
{
    // Both widgets may arrive without a parent; adding them to the layout makes them children of
    // the container, which then owns them. In StackAll mode the layout does not hide the widget
    // that is not current, so showing or hiding aVazio alone switches between the empty state and
    // the content.
    auto *w = new QWidget(aPai);
    auto *s = new QStackedLayout(w);
    s->setStackingMode(QStackedLayout::StackAll);
    s->addWidget(aConteudo);
    s->addWidget(aVazio);
    // The first widget added becomes the current one and QStackedLayout puts later ones beneath
    // it, so without this the empty state would lie hidden under the content.
    aVazio->raise();
    return w;
}

// The accounts' rows: name, balance and the warning picture of a negative balance.
class ModeloContas : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Replaces the flag in the Negativo column by a picture: a red "!" when the value is 1,
    // nothing otherwise. The display text is blanked so the number does not appear beside it.
    // Other columns and roles fall through to the base model. The field name is compared without
    // regard to case because the dataset may hold it in another case than the code.
    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = dataSet();
        if (ds && index.isValid() && fieldIndex(index.column()) >= 0
            && ds->field(fieldIndex(index.column())).fieldName().compare(QLatin1String("Negativo"), Qt::CaseInsensitive) == 0) {
            // Asks the base class, not this override, and with the edit role, so that the raw
            // value is tested and not the blanked text.
            const bool negativo = TDataSetModel::data(index, Qt::EditRole).toInt() == 1;
            if (role == Qt::DecorationRole)
                return negativo ? categorias::IconeItem(QStringLiteral("!"), TResFinanceiroFrame::CorNegativo) : QVariant();
            if (role == Qt::DisplayRole)
                return QString();
        }
        return TDataSetModel::data(index, role);
    }
};

// The upcoming items: the kind as its picture, the due-date class as its group caption.
class ModeloProg : public TDataSetModel
{
public:
    // The pictures are made once here because data() runs for each cell painted. The list position
    // is the Tipo value: 0 gives the blue R, 1 the red P, 5 the blue F. A new type needs its
    // picture at the matching position.
    ModeloProg(TDataSet *ds, QObject *parent) : TDataSetModel(ds, parent)
    {
        const QColor azul = TResFinanceiroFrame::CorPositivo;
        const QColor vermelho = TResFinanceiroFrame::CorNegativo;
        m_icones = {categorias::IconeItem(QStringLiteral("R"), azul),     categorias::IconeItem(QStringLiteral("P"), vermelho),
                    categorias::IconeItem(QStringLiteral("T"), vermelho), categorias::IconeItem(QStringLiteral("T"), azul),
                    categorias::IconeItem(QStringLiteral("F"), vermelho), categorias::IconeItem(QStringLiteral("F"), azul)};
    }
    // Handles the two fields that need translating, TIPOSTR and TIPOVENCIMENTO, and leaves the
    // rest to the base model. An invalid index or a missing dataset gives f = -1 and goes straight
    // to the base.
    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = dataSet();
        const int f = index.isValid() && ds ? fieldIndex(index.column()) : -1;
        if (f >= 0) {
            // The dataset keeps field names in capitals.
            const QString nome = ds->field(f).fieldName().toUpper();
            if (nome == QLatin1String("TIPOSTR") && (role == Qt::DisplayRole || role == Qt::DecorationRole)) {
                if (role == Qt::DisplayRole)
                    return QString();
                // The picture depends on the numeric Tipo of the same row, not on the text field
                // of this column. It is read by row number so the dataset's cursor stays where it
                // is. A type outside the list yields no picture.
                const int tipo = ds->valueAt(index.row(), F(*ds, "Tipo").index()).toInt();
                return tipo >= 0 && tipo < m_icones.size() ? QVariant(m_icones.at(tipo)) : QVariant();
            }
            // The text blanked in the cell stays available as the tooltip, so the picture can
            // still be read in words.
            if (nome == QLatin1String("TIPOSTR") && role == Qt::ToolTipRole)
                return TDataSetModel::data(index, Qt::DisplayRole);
            if (nome == QLatin1String("TIPOVENCIMENTO") && role == Qt::DisplayRole) {
                const QVariant v = TDataSetModel::data(index, Qt::EditRole);
                const int t = v.toInt();
                // Null is tested on its own because toInt would turn it into 0 and the row would
                // be captioned "Vencidos". A 3 gives "Este mês"; a value outside 0 to 4 gives an
                // empty caption.
                return !v.isNull() && t >= 0 && t <= 4 ? QString::fromUtf8(GruposVencimento[t]) : QString();
            }
        }
        return TDataSetModel::data(index, role);
    }

private:
    QList<QIcon> m_icones;
};

// The tile of one card of the cards panel.
QFrame *novoCartao(QWidget *aPai, TDataSet &q, const QString &aLegendaFatura)
{
    // Builds the tile from the record q stands on, so the caller must position the cursor first.
    // The values are copied into labels: later changes in the dataset do not reach the tile, and
    // AbrirResCartao replaces it instead. The object name set here is what Cartoes() searches for.
    auto *c = new QFrame(aPai);
    c->setObjectName(QStringLiteral("cartao"));
    c->setProperty("ID", F(q, "ID").asInteger());
    c->setFrameShape(QFrame::StyledPanel);
    c->setAutoFillBackground(true);
    QPalette pal = c->palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 250));
    c->setPalette(pal);
    auto *g = new QGridLayout(c);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(2);

    auto *nome = new QLabel(c);
    nome->setObjectName(QStringLiteral("lbNomeCartao"));
    // A card without an icon number takes the first colour.
    const int icone = F(q, "ICON_IMG").isNull() ? 0 : F(q, "ICON_IMG").asInteger();
    const QColor cores[] = {QColor(36, 117, 155), QColor(196, 62, 81), QColor(76, 160, 76), QColor(234, 140, 60),
                            QColor(120, 90, 170)};
    nome->setPixmap(QPixmap());
    nome->setText(F(q, "NOME").asString());
    QFont fn = nome->font();
    fn.setBold(true);
    nome->setFont(fn);
    auto *img = new QLabel(c);
    img->setObjectName(QStringLiteral("imgCartao"));
    // The number is folded into the five colours: 7 % 5 gives index 2, the green. The absolute
    // value keeps a negative number from producing a negative index. The divisor must match the
    // length of cores.
    img->setPixmap(categorias::IconeItem(QStringLiteral("C"), cores[std::abs(icone) % 5]).pixmap(16, 16));
    auto *topo = new QHBoxLayout;
    topo->addWidget(img);
    topo->addWidget(nome, 1);
    g->addLayout(topo, 0, 0, 1, 2);

    // Makes a value label in bold or a caption in grey; the parent is the tile, so the labels go
    // when the tile is deleted.
    auto rotulo = [c](const QString &aNome, const QString &aTexto, bool aNegrito = false) {
        auto *l = new QLabel(aTexto, c);
        l->setObjectName(aNome);
        if (aNegrito) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        } else {
            corTexto(l, QColor(120, 120, 120));
        }
        return l;
    };
    g->addWidget(rotulo(QStringLiteral("lbTitLimite"), QStringLiteral("Limite")), 1, 0);
    g->addWidget(rotulo(QStringLiteral("lbTitDisponivel"), QStringLiteral("Disponível")), 1, 1);
    g->addWidget(rotulo(QStringLiteral("lbLimite"), F(q, "LIMITE").displayText(), true), 2, 0);
    QLabel *disp = rotulo(QStringLiteral("lbDisponivel"), F(q, "Saldo").displayText(), true);
    // Applied after rotulo so that it sets the final colour: an available limit of zero is still
    // blue, below zero it turns red.
    corTexto(disp, F(q, "Saldo").asMoney() < Money() ? TResFinanceiroFrame::CorNegativo : TResFinanceiroFrame::CorPositivo);
    g->addWidget(disp, 2, 1);

    auto *barra = new QProgressBar(c);
    barra->setObjectName(QStringLiteral("pbLimite"));
    barra->setRange(0, 100);
    // The bar takes whole numbers, so the percentage is rounded and not cut: 66.7 becomes 67.
    barra->setValue(int(std::lround(F(q, "LimitePerc").asFloat())));
    barra->setTextVisible(false);
    barra->setFixedHeight(8);
    barra->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                        " QProgressBar::chunk { background: %2; }")
                             .arg(CorFundoLimite.name(), CorBarraLimite.name()));
    g->addWidget(barra, 3, 0, 1, 2);

    g->addWidget(rotulo(QStringLiteral("lbTitFatura"), aLegendaFatura), 4, 0, 1, 2);
    g->addWidget(rotulo(QStringLiteral("lbProxFatura"), F(q, "ProxFatura").displayText(), true), 5, 0);
    g->addWidget(rotulo(QStringLiteral("lbTotalFatura"), F(q, "Total").displayText(), true), 5, 1);
    return c;
}

} // namespace

// ---- building the page ------------------------------------------------------------------

TResFinanceiroFrame::TResFinanceiroFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    // Lays out two bands, accounts, cards and schedule above, income, expense and analysis below.
    // Each criar method assigns the panel member it builds, so it has to run before that panel is
    // added to a layout.
    setObjectName(QStringLiteral("ResFinanceiroFrame"));
    SetTitle(QStringLiteral("Resumo Financeiro"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    pgcResFinanceiro = new QStackedWidget(this);
    pgcResFinanceiro->setObjectName(QStringLiteral("pgcResFinanceiro"));
    raiz->addWidget(pgcResFinanceiro);
    tbsResumo = new QWidget(pgcResFinanceiro);
    tbsResumo->setObjectName(QStringLiteral("tbsResumo"));
    pgcResFinanceiro->addWidget(tbsResumo);

    auto *pagina = new QVBoxLayout(tbsResumo);
    pagina->setContentsMargins(8, 4, 8, 8);
    pagina->setSpacing(6);
    lbSaudacao = new QLabel(tbsResumo);
    lbSaudacao->setObjectName(QStringLiteral("lbSaudacao"));
    QFont fs = lbSaudacao->font();
    fs.setPointSize(11);
    lbSaudacao->setFont(fs);
    corTexto(lbSaudacao, QColor(120, 120, 120));
    pagina->addWidget(lbSaudacao);

    pnTopo = new QWidget(tbsResumo);
    pnTopo->setObjectName(QStringLiteral("pnTopo"));
    auto *topo = new QHBoxLayout(pnTopo);
    topo->setContentsMargins(0, 0, 0, 0);
    topo->setSpacing(10);
    criarContas(pnTopo);
    criarCartoes(pnTopo);
    criarProgramacao(pnTopo);
    topo->addWidget(pnResContas);
    topo->addWidget(pnResCartao);
    // The stretch goes to the schedule alone; accounts and cards have fixed widths, so the
    // schedule takes the room left over or freed when the cards are hidden.
    topo->addWidget(pnResProg, 1);
    pagina->addWidget(pnTopo);

    pnBaixo = new QWidget(tbsResumo);
    pnBaixo->setObjectName(QStringLiteral("pnBaixo"));
    auto *baixo = new QHBoxLayout(pnBaixo);
    baixo->setContentsMargins(0, 0, 0, 0);
    baixo->setSpacing(10);
    criarRecDesp(pnBaixo);
    criarAnalise(pnBaixo);
    baixo->addWidget(pnRecDesp, 1);
    baixo->addWidget(pnAnaliseMes);
    pagina->addWidget(pnBaixo, 1);

    // Checks at once whether due items wait for the automatic settlement; it runs once both
    // bands have loaded, once per run of the program.
    tmBaixaAuto = new QTimer(this);
    tmBaixaAuto->setObjectName(QStringLiteral("tmBaixaAuto"));
    // Polls five times a second until tmBaixaAutoTimer stops it; a tick that finds the page still
    // loading or a dialog open simply waits for the next.
    tmBaixaAuto->setInterval(200);
    kit::Ligar(tmBaixaAuto, &QTimer::timeout, this, &TResFinanceiroFrame::tmBaixaAutoTimer);
    tmBaixaAuto->start();
}

TResFinanceiroFrame::~TResFinanceiroFrame()
{
    // Covers a frame destroyed without CloseFrame, which clears FObservando. Left registered, the
    // frame would be called through a dangling pointer.
    if (FObservando && LancamentoData)
        LancamentoData->RemoveLancObserver(this);
    // The views go before the models they show.
    tbvResContas->SetModel(nullptr);
    tbvResProg->SetModel(nullptr);
}

// Builds the accounts grid with the available balance box below it. The MOEDA_SIGLA column is
// created hidden, and AbrirResContas groups by it when there is more than one currency; it looks
// the column up without a null test, so the column must exist.
void TResFinanceiroFrame::criarContas(QWidget *aPai)
{
    pnResContas = new QWidget(aPai);
    pnResContas->setObjectName(QStringLiteral("pnResContas"));
    pnResContas->setFixedWidth(LarguraContas);
    auto *l = new QVBoxLayout(pnResContas);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(titulo(pnResContas, QStringLiteral("lbTitResContas"), QStringLiteral("Saldos das contas")));

    tbvResContas = new kit::GridView(pnResContas);
    tbvResContas->setObjectName(QStringLiteral("tbvResContas"));
    tbvResContas->Tree()->header()->hide();
    tbvResContas->SetGroupRowsFocusable(false);
    // Without the data module the grid stays without a model, and the page can still be built.
    if (ResFinanceiroData) {
        FModeloContas = new ModeloContas(&ResFinanceiroData->qrResContas, this);
        tbvResContas->SetModel(FModeloContas);
    }
    kit::GridColumn *nome = tbvResContas->AddColumn(QStringLiteral("NOME"), QStringLiteral("Conta"));
    nome->SetWidth(160);
    kit::GridColumn *saldo = tbvResContas->AddColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"));
    saldo->SetWidth(95);
    saldo->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The group total sums the SaldoSomado field and not the Saldo shown in the cells, so it may
    // differ from the sum of the visible balances.
    saldo->SetGroupSummaryKind(kit::SummaryKind::Sum);
    saldo->SetGroupSummaryField(QStringLiteral("SaldoSomado"));
    // The part of the mask after the semicolon is for negatives, which appear in parentheses in
    // place of a minus sign.
    saldo->SetSummaryFormatter([](const QVariant &v) {
        return DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)"));
    });
    tbvResContas->AddColumn(QStringLiteral("Negativo"), QString())->SetWidth(24);
    kit::GridColumn *moeda = tbvResContas->AddColumn(QStringLiteral("MOEDA_SIGLA"), QString());
    moeda->SetCaption(QString());
    moeda->SetVisible(false);
    // Works out the text colour in two steps. A negative balance first turns the row red; then, in
    // the Saldo cell alone, an account with SOMA_SALDO other than 1 gets the paler colour. So -50
    // left out of the sum shows its name in red and its amount in light red, while +50 left out
    // shows a grey amount and a normal name. With no colour chosen, the grid's own style applies.
    tbvResContas->SetContentStyleHandler([](int aLinha, const kit::GridColumn *aColuna) -> std::optional<kit::CellStyle> {
        if (!ResFinanceiroData)
            return std::nullopt;
        TDataSet &q = ResFinanceiroData->qrResContas;
        const Money saldo = Money::fromDouble(q.valueAt(aLinha, F(q, "Saldo").index()).toDouble());
        kit::CellStyle s;
        if (saldo < Money())
            s.textColor = CorNegativo;
        if (aColuna && aColuna->FieldName().compare(QLatin1String("Saldo"), Qt::CaseInsensitive) == 0
            && q.valueAt(aLinha, F(q, "SOMA_SALDO").index()).toInt() != 1)
            s.textColor = saldo < Money() ? CorSaldoNaoSomadoNeg : CorSaldoNaoSomado;
        if (!s.textColor.isValid())
            return std::nullopt;
        return s;
    });
    l->addWidget(tbvResContas, 1);

    cxSaldoDisponivel = caixa(pnResContas, QStringLiteral("SaldoDisponivel"), QStringLiteral("saldo disponível"));
    l->addWidget(cxSaldoDisponivel.Caixa);
}

// Builds the cards panel: heading with an options menu, a scrolling list for the tiles, and an
// empty state with a button to add a card. The tiles themselves come from AbrirResCartao.
void TResFinanceiroFrame::criarCartoes(QWidget *aPai)
{
    pnResCartao = new QWidget(aPai);
    pnResCartao->setObjectName(QStringLiteral("pnResCartao"));
    pnResCartao->setFixedWidth(LarguraCartoes);
    auto *l = new QVBoxLayout(pnResCartao);
    l->setContentsMargins(0, 0, 0, 0);
    auto *cab = new QHBoxLayout;
    cab->addWidget(titulo(pnResCartao, QStringLiteral("lbTitResCartao"), QStringLiteral("Cartões de Crédito")), 1);
    btOpcoesCartao = botao(pnResCartao, QStringLiteral("btOpcoesCartao"), QStringLiteral("..."));
    btOpcoesCartao->setFixedWidth(30);
    cab->addWidget(btOpcoesCartao);
    l->addLayout(cab);

    pmnCartao = new QMenu(this);
    pmnCartao->setObjectName(QStringLiteral("pmnCartao"));
    mnOcultarCartao = pmnCartao->addAction(QStringLiteral("Ocultar painel de Cartões de Crédito"));
    mnOcultarCartao->setObjectName(QStringLiteral("mnOcultarCartao"));
    kit::Ligar(mnOcultarCartao, &QAction::triggered, this, &TResFinanceiroFrame::mnOcultarCartaoClick);
    kit::Ligar(btOpcoesCartao, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btOpcoesCartaoClick);

    cvResCartao = new QScrollArea;
    cvResCartao->setObjectName(QStringLiteral("cvResCartao"));
    cvResCartao->setWidgetResizable(true);
    cvResCartao->setFrameShape(QFrame::NoFrame);
    FListaCartoes = new QWidget;
    FListaCartoes->setObjectName(QStringLiteral("pnListaCartoes"));
    auto *lista = new QVBoxLayout(FListaCartoes);
    lista->setContentsMargins(0, 0, 4, 0);
    // This stretch stays the last item of the list. AbrirResCartao inserts tiles in front of it,
    // which keeps a few cards at the top instead of spread over the height.
    lista->addStretch(1);
    cvResCartao->setWidget(FListaCartoes);

    pnSemCartao = painelVazio(nullptr, QStringLiteral("pnSemCartao"), QStringLiteral("<Nenhum Cartão cadastrado>"), 30);
    btAdicionarCartao = botao(pnSemCartao, QStringLiteral("btAdicionarCartao"), QStringLiteral("Adicionar Cartão..."));
    static_cast<QVBoxLayout *>(pnSemCartao->layout())->addWidget(btAdicionarCartao, 0, Qt::AlignHCenter);
    static_cast<QVBoxLayout *>(pnSemCartao->layout())->addStretch(1);
    kit::Ligar(btAdicionarCartao, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btAdicionarCartaoClick);
    // An explicit hide before the panel gets its parent keeps it hidden when the page is shown;
    // otherwise it would appear over the list along with its siblings.
    pnSemCartao->hide();
    l->addWidget(sobrepor(pnResCartao, cvResCartao, pnSemCartao), 1);
}

// Builds the schedule band: filter buttons, a column of totals, the grouped grid and a projection
// chart under it. btMesAtualProg and bt15Dias exclude each other, while btVencidos and
// btGraficoProj are independent toggles.
void TResFinanceiroFrame::criarProgramacao(QWidget *aPai)
{
    pnResProg = new QWidget(aPai);
    pnResProg->setObjectName(QStringLiteral("pnResProg"));
    auto *l = new QVBoxLayout(pnResProg);
    l->setContentsMargins(0, 0, 0, 0);
    auto *cab = new QHBoxLayout;
    cab->addWidget(
        titulo(pnResProg, QStringLiteral("lbTitResProg"), QStringLiteral("Próximos lançamentos agendados")), 1);
    // The last argument is the period: 0 means up to the end of the month, while 15 on the next
    // button is a number of days from today.
    btMesAtualProg = botao(pnResProg, QStringLiteral("btMesAtualProg"), QString(), QStringLiteral("Mês Atual"), 0);
    bt15Dias = botao(pnResProg, QStringLiteral("bt15Dias"), QStringLiteral("15"), QStringLiteral("Próximos 15 dias"), 15);
    btVencidos = botao(pnResProg, QStringLiteral("btVencidos"), QStringLiteral("Vencidos"),
                       QStringLiteral("Mostrar Vencidos a 7 dias"));
    btGraficoProj = botao(pnResProg, QStringLiteral("btGraficoProj"), QStringLiteral("Gráfico"),
                          QStringLiteral("Mostrar gráfico de projeção de saldos"));
    for (TznButton *b : {btMesAtualProg, bt15Dias, btVencidos, btGraficoProj})
        cab->addWidget(b);
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btMesAtualProg, bt15Dias, btVencidos, btGraficoProj});
    // The pressed button and FFiltroBtResProg must agree: the click handler ignores a click on the
    // button held in the field, and the query takes its period from that button's tag.
    btMesAtualProg->SetDown(true);
    FFiltroBtResProg = btMesAtualProg;
    l->addLayout(cab);
    kit::Ligar(btMesAtualProg, &QAbstractButton::clicked, this, [this] { btFiltroResProgClick(btMesAtualProg); });
    kit::Ligar(bt15Dias, &QAbstractButton::clicked, this, [this] { btFiltroResProgClick(bt15Dias); });
    kit::Ligar(btVencidos, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btVencidosClick);
    kit::Ligar(btGraficoProj, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btGraficoProjClick);

    auto *corpo = new QHBoxLayout;
    corpo->setSpacing(2);
    pnTotaisProg = new QWidget(pnResProg);
    pnTotaisProg->setObjectName(QStringLiteral("pnTotaisProg"));
    auto *totais = new QVBoxLayout(pnTotaisProg);
    totais->setContentsMargins(0, 0, 0, 0);
    cxAReceber = caixa(pnTotaisProg, QStringLiteral("AReceber"), QStringLiteral("a receber"));
    cxAPagar = caixa(pnTotaisProg, QStringLiteral("APagar"), QStringLiteral("a pagar"));
    cxResultadoPrevisto = caixa(pnTotaisProg, QStringLiteral("ResultadoPrevisto"), QStringLiteral("resultado previsto"));
    corTexto(cxAReceber.Valor, CorPositivo);
    corTexto(cxAPagar.Valor, CorNegativo);
    for (const TCaixaValor *c : {&cxAReceber, &cxAPagar, &cxResultadoPrevisto})
        totais->addWidget(c->Caixa);
    totais->addStretch(1);
    pnTotaisProg->setFixedWidth(160);
    corpo->addWidget(pnTotaisProg);

    splProjecao = new QSplitter(Qt::Vertical, pnResProg);
    splProjecao->setObjectName(QStringLiteral("splProjecao"));
    tbvResProg = new kit::GridView;
    tbvResProg->setObjectName(QStringLiteral("tbvResProg"));
    tbvResProg->SetGroupRowsFocusable(false);
    if (ResFinanceiroData) {
        FModeloProg = new ModeloProg(&ResFinanceiroData->mtbResFinProg, this);
        tbvResProg->SetModel(FModeloProg);
    }
    // Columns cannot be dragged and headers do not sort, so the user cannot reorder the rows,
    // whose SaldoFinal column is headed as an accumulated balance.
    tbvResProg->Tree()->header()->setSectionsMovable(false);
    tbvResProg->Tree()->setSortingEnabled(false);
    kit::GridColumn *tipo = tbvResProg->AddColumn(QStringLiteral("TipoStr"), QString());
    tipo->SetCaption(QString());
    tipo->SetWidth(26);
    tbvResProg->AddColumn(QStringLiteral("Vencimento"), QStringLiteral("Venc."))->SetWidth(60);
    tbvResProg->AddColumn(QStringLiteral("Favorecido"), TermoFavorecido)->SetWidth(170);
    kit::GridColumn *valorFinal = tbvResProg->AddColumn(QStringLiteral("ValorFinal"), QStringLiteral("Valor"));
    valorFinal->SetWidth(95);
    valorFinal->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kit::GridColumn *saldoFinal = tbvResProg->AddColumn(QStringLiteral("SaldoFinal"), QStringLiteral("Saldo ac."));
    saldoFinal->SetWidth(95);
    saldoFinal->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tbvResProg->AddColumn(QStringLiteral("PlanContaStr"), TermoCategoria)->SetVisible(false);
    // Never shown, but needed: AtualizarResProgramacao reads the footer sums of ValorRec and
    // ValorDesp to fill the total boxes. Removing either column, or its Sum footer, would break
    // those totals.
    kit::GridColumn *rec = tbvResProg->AddColumn(QStringLiteral("ValorRec"), QString());
    rec->SetVisible(false);
    rec->SetFooterKind(kit::SummaryKind::Sum);
    kit::GridColumn *desp = tbvResProg->AddColumn(QStringLiteral("ValorDesp"), QString());
    desp->SetVisible(false);
    desp->SetFooterKind(kit::SummaryKind::Sum);
    // The hidden column groups the rows by due-date class. It holds the number, ModeloProg turns
    // it into the caption, and the group style handler below reads the number to pick a colour.
    kit::GridColumn *venc = tbvResProg->AddColumn(QStringLiteral("TipoVencimento"), QString());
    venc->SetCaption(QString());
    venc->SetVisible(false);
    venc->SetGroupIndex(0);
    for (kit::GridColumn *c : tbvResProg->Columns())
        c->SetFiltering(false);
    tbvResProg->SetPreviewField(QStringLiteral("Conta"));
    tbvResProg->SetPreviewVisible(true);
    tbvResProg->SetPreviewColor(QColor(120, 120, 120));
    tbvResProg->SetContentStyleHandler([](int aLinha, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        if (!ResFinanceiroData)
            return std::nullopt;
        TDataSet &t = ResFinanceiroData->mtbResFinProg;
        if (!despesa(t.valueAt(aLinha, F(t, "Tipo").index()).toInt()))
            return std::nullopt;
        kit::CellStyle s;
        s.textColor = CorNegativo;
        return s;
    });
    // Colours the first-level headings by class: 0 (overdue) red, 1 and 2 (today, this week) blue,
    // 3 and 4 the palette's normal text colour. Deeper levels and null groups keep the default
    // style.
    tbvResProg->SetGroupStyleHandler([](int aNivel, const QVariant &aValor) -> std::optional<kit::CellStyle> {
        if (aNivel != 0 || aValor.isNull())
            return std::nullopt;
        kit::CellStyle s;
        s.color = Qt::white;
        const int t = aValor.toInt();
        s.textColor = t == 0                ? CorNegativo
                      : t == 1 || t == 2    ? CoresRelatorio::Azul
                                            : QApplication::palette().color(QPalette::WindowText);
        return s;
    });
    // The groups stay expanded.
    connect(tbvResProg->Tree(), &QTreeView::collapsed, tbvResProg->Tree(), &QTreeView::expand);

    pnSemProg = painelVazio(nullptr, QStringLiteral("pnSemProg"),
                            QStringLiteral("<Nenhuma conta agendada para o período>"), 20);
    FBotoesAgendar = new QWidget(pnSemProg);
    FBotoesAgendar->setObjectName(QStringLiteral("pnBotoesAgendar"));
    // A plain QBoxLayout and not a QHBoxLayout, because ajustarBotoesAgendar switches its
    // direction when the panel is narrow.
    auto *bts = new QBoxLayout(QBoxLayout::LeftToRight, FBotoesAgendar);
    bts->setContentsMargins(0, 0, 0, 0);
    bts->setSpacing(8);
    btAgendarReceita = botao(FBotoesAgendar, QStringLiteral("btAgendarReceita"), QStringLiteral("Agendar Receita..."));
    btAgendarDespesa = botao(FBotoesAgendar, QStringLiteral("btAgendarDespesa"), QStringLiteral("Agendar Despesa..."));
    // ajustarBotoesAgendar reads this minimum width back to decide whether both buttons fit side
    // by side.
    for (TznButton *b : {btAgendarReceita, btAgendarDespesa})
        b->setMinimumWidth(130);
    bts->addWidget(btAgendarReceita);
    bts->addWidget(btAgendarDespesa);
    static_cast<QVBoxLayout *>(pnSemProg->layout())->addWidget(FBotoesAgendar, 0, Qt::AlignHCenter);
    static_cast<QVBoxLayout *>(pnSemProg->layout())->addStretch(1);
    kit::Ligar(btAgendarReceita, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btAgendarReceitaClick);
    kit::Ligar(btAgendarDespesa, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btAgendarDespesaClick);
    pnSemProg->hide();
    FAreaProg = sobrepor(splProjecao, tbvResProg, pnSemProg);
    splProjecao->addWidget(FAreaProg);

    chtProjecao = new TGrafico(TGrafico::Tipo::Areas, splProjecao);
    chtProjecao->setObjectName(QStringLiteral("chtProjecao"));
    chtProjecao->FormatoValor = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
    chtProjecao->LarguraLinha = 4;
    chtProjecao->TamanhoMarcador = 8;
    chtProjecao->MostrarLegenda = false;
    chtProjecao->setMinimumHeight(80);
    splProjecao->addWidget(chtProjecao);
    // Hidden until the user presses btGraficoProj. AtualizarResProgramacao fills it even while
    // hidden, so showing it needs no query.
    chtProjecao->hide();
    corpo->addWidget(splProjecao, 1);
    l->addLayout(corpo, 1);
}

// Builds the income and expense band: two period buttons, a column of totals and two bar charts,
// each with its own empty state.
void TResFinanceiroFrame::criarRecDesp(QWidget *aPai)
{
    pnRecDesp = new QWidget(aPai);
    pnRecDesp->setObjectName(QStringLiteral("pnRecDesp"));
    auto *l = new QVBoxLayout(pnRecDesp);
    l->setContentsMargins(0, 0, 0, 0);
    auto *cab = new QHBoxLayout;
    lbTituloRecDesp = titulo(pnRecDesp, QStringLiteral("lbTituloRecDesp"), QStringLiteral("Receitas e Despesas do mês atual"));
    cab->addWidget(lbTituloRecDesp, 1);
    btMesAtualRecDesp = botao(pnRecDesp, QStringLiteral("btMesAtualRecDesp"), QString(), QStringLiteral("Mês Atual"), 0);
    bt30Dias = botao(pnRecDesp, QStringLiteral("bt30Dias"), QStringLiteral("30"), QStringLiteral("Últimos 30 dias"), 1);
    cab->addWidget(btMesAtualRecDesp);
    cab->addWidget(bt30Dias);
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btMesAtualRecDesp, bt30Dias});
    // The buttons' Down state is the only record of the chosen period here; AbrirResRecDesp looks
    // at bt30Dias and takes anything else as the current month.
    btMesAtualRecDesp->SetDown(true);
    l->addLayout(cab);
    kit::Ligar(btMesAtualRecDesp, &QAbstractButton::clicked, this, [this] { btFiltroRecDespClick(btMesAtualRecDesp); });
    kit::Ligar(bt30Dias, &QAbstractButton::clicked, this, [this] { btFiltroRecDespClick(bt30Dias); });

    auto *corpo = new QHBoxLayout;
    corpo->setSpacing(10);
    pnTotaisRecDesp = new QWidget(pnRecDesp);
    pnTotaisRecDesp->setObjectName(QStringLiteral("pnTotaisRecDesp"));
    auto *totais = new QVBoxLayout(pnTotaisRecDesp);
    totais->setContentsMargins(0, 0, 0, 0);
    cxRecebido = caixa(pnTotaisRecDesp, QStringLiteral("Recebido"), QStringLiteral("recebido"));
    cxPago = caixa(pnTotaisRecDesp, QStringLiteral("Pago"), QStringLiteral("pago"));
    cxResultadoMes = caixa(pnTotaisRecDesp, QStringLiteral("ResultadoMes"), QStringLiteral("resultado do mês"));
    corTexto(cxRecebido.Valor, CorPositivo);
    corTexto(cxPago.Valor, CorNegativo);
    for (const TCaixaValor *c : {&cxRecebido, &cxPago, &cxResultadoMes})
        totais->addWidget(c->Caixa);
    totais->addStretch(1);
    pnTotaisRecDesp->setFixedWidth(160);
    corpo->addWidget(pnTotaisRecDesp);

    // Makes one chart together with its empty state. The panel and its button go out through the
    // reference parameters into the frame's members; the pair returned holds the chart, which
    // receives the data, and the container that goes into the layout. The panel must be made
    // before the button, which is its child.
    auto grafico = [this](const QString &aNome, const std::array<QColor, 9> &aCores, const QString &aVazio,
                          const QString &aNomeVazio, TznButton *&aBotao, const QString &aNomeBotao,
                          const QString &aTextoBotao, QWidget *&aPainel) {
        auto *g = new TBarrasHorizontais;
        g->setObjectName(aNome);
        g->SetPaleta(QList<QColor>(aCores.begin(), aCores.end()));
        aPainel = painelVazio(nullptr, aNomeVazio, aVazio, 10);
        aBotao = botao(aPainel, aNomeBotao, aTextoBotao);
        static_cast<QVBoxLayout *>(aPainel->layout())->addWidget(aBotao, 0, Qt::AlignHCenter);
        static_cast<QVBoxLayout *>(aPainel->layout())->addStretch(1);
        aPainel->hide();
        return std::make_pair(g, sobrepor(pnRecDesp, g, aPainel));
    };
    auto rec = grafico(QStringLiteral("chtReceitas"), CoresReceitas, QStringLiteral("<Nenhuma Receita lançada este mês>"),
                       QStringLiteral("pnSemReceitas"), btLancarReceita, QStringLiteral("btLancarReceita"),
                       QStringLiteral("Lançar Receita..."), pnSemReceitas);
    auto desp = grafico(QStringLiteral("chtDespesas"), CoresDespesas,
                        QStringLiteral("<Nenhuma Despesa lançada este mês>"), QStringLiteral("pnSemDespesas"),
                        btLancarDespesa, QStringLiteral("btLancarDespesa"), QStringLiteral("Lançar Despesa..."),
                        pnSemDespesas);
    chtReceitas = rec.first;
    chtDespesas = desp.first;
    corpo->addWidget(rec.second, 1);
    corpo->addWidget(desp.second, 1);
    // Connected after both calls of grafico, since these members point to buttons created there.
    kit::Ligar(btLancarReceita, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btLancarReceitaClick);
    kit::Ligar(btLancarDespesa, &QAbstractButton::clicked, this, &TResFinanceiroFrame::btLancarDespesaClick);
    l->addLayout(corpo, 1);
}

// Builds the four boxes of the monthly analysis. Their values are not queried but computed from
// the other bands in AtualizarAnaliseMes.
void TResFinanceiroFrame::criarAnalise(QWidget *aPai)
{
    pnAnaliseMes = new QWidget(aPai);
    pnAnaliseMes->setObjectName(QStringLiteral("pnAnaliseMes"));
    pnAnaliseMes->setFixedWidth(230);
    auto *l = new QVBoxLayout(pnAnaliseMes);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(titulo(pnAnaliseMes, QStringLiteral("lbTitAnaliseMes"), QStringLiteral("Análise para o mês atual")));
    cxSaldoAtual = caixa(pnAnaliseMes, QStringLiteral("SaldoAtual"), QStringLiteral("saldo atual"));
    cxAnaliseReceber = caixa(pnAnaliseMes, QStringLiteral("AnaliseReceber"), QStringLiteral("a receber"));
    cxAnalisePagar = caixa(pnAnaliseMes, QStringLiteral("AnalisePagar"), QStringLiteral("a pagar"));
    cxBalanco = caixa(pnAnaliseMes, QStringLiteral("Balanco"), QStringLiteral("balanço para o mês"));
    corTexto(cxAnaliseReceber.Valor, CorPositivo);
    corTexto(cxAnalisePagar.Valor, CorNegativo);
    for (const TCaixaValor *c : {&cxSaldoAtual, &cxAnaliseReceber, &cxAnalisePagar, &cxBalanco})
        l->addWidget(c->Caixa);
    l->addStretch(1);
}

QList<QFrame *> TResFinanceiroFrame::Cartoes() const
{
    // Finds the tiles by the object name novoCartao gives them. The name matters because QLabel
    // also derives from QFrame, so a search by type alone could take in labels; looking at direct
    // children keeps the search out of the tiles.
    return FListaCartoes->findChildren<QFrame *>(QStringLiteral("cartao"), Qt::FindDirectChildrenOnly);
}

// ---- life cycle -------------------------------------------------------------------------

void TResFinanceiroFrame::Open()
{
    // Reloads the whole page and can run again on an open frame, as tmBaixaAutoTimer does after a
    // settlement. The schedule filter returns to the current month, while btVencidos and the
    // income and expense period keep their state.
    TModelFrame::Open();
    FSaldoAtual = FPagar = FReceber = FBalanco = Money();
    pnSemCartao->hide();

    const QDate hoje = Relogio::Hoje();
    if (ResourcesData) {
        ResourcesData->AtualizarMesBtFiltro(hoje, btMesAtualProg, true);
        ResourcesData->AtualizarMesBtFiltro(hoje, btMesAtualRecDesp, true);
    } else {
        // Without the resources module the buttons show the bare month number, for instance 3 in
        // March.
        btMesAtualProg->setText(QString::number(hoje.month()));
        btMesAtualRecDesp->setText(QString::number(hoje.month()));
    }
    pgcResFinanceiro->setCurrentWidget(tbsResumo);
    bt15Dias->SetDown(false);
    btMesAtualProg->SetDown(true);
    // Set before the bands load, since AtualizarResProgramacao takes its period from this button.
    FFiltroBtResProg = btMesAtualProg;
    if (LancamentoData) {
        LancamentoData->AddLancObserver(this);
        FObservando = true;
    }
    if (kit::GridColumn *c = tbvResProg->ColumnByFieldName(QStringLiteral("Favorecido")))
        c->SetCaption(TermoFavorecido);
    if (kit::GridColumn *c = tbvResProg->ColumnByFieldName(QStringLiteral("PlanContaStr")))
        c->SetCaption(TermoCategoria);
    lbSaudacao->setText(GetSaudacao());

    // While either flag is false, tmBaixaAutoTimer does nothing, so a tick that arrives during the
    // load cannot start a settlement and enter Open a second time.
    FAbriuResumo = false;
    // The order counts. The card panel's visibility also sets the width of the accounts panel;
    // AbrirResContas computes FSaldoAtual, AtualizarResProgramacao fills FPagar and FReceber, and
    // AtualizarAnaliseMes adds the three. Called earlier, the analysis would show the zeros set
    // above.
    AjustarPainelCartao();
    AbrirResCartao();
    AbrirResContas();
    AtualizarResProgramacao();
    AtualizarAnaliseMes();
    FAbriuResumo = true;

    FAbriuRecDesp = false;
    AbrirResRecDesp();
    pnRecDesp->show();
    FAbriuRecDesp = true;

    tbvResProg->FullExpand();
    // The test is needed because first() must not be called on an empty list, which is what a
    // period with no items gives.
    if (!tbvResProg->RecordIndexes().isEmpty())
        tbvResProg->SetFocusedRecordIndex(tbvResProg->RecordIndexes().first());
}

void TResFinanceiroFrame::CloseFrame()
{
    // Closes the schedule and monthly data and stops observing, so a closed frame no longer
    // reloads itself on new entries. Clearing FObservando keeps the destructor from removing the
    // observer again. The base class goes last, the reverse of Open.
    if (ResFinanceiroData) {
        ResFinanceiroData->FecharResProgramacao();
        ResFinanceiroData->FecharResMensal();
    }
    if (LancamentoData)
        LancamentoData->RemoveLancObserver(this);
    FObservando = false;
    TModelFrame::CloseFrame();
}

void TResFinanceiroFrame::UpdateFrame()
{
    // Refreshes the cards alone; the other bands are not queried again here.
    TModelFrame::UpdateFrame();
    AjustarPainelCartao();
    // isHidden looks at the panel's own state. isVisible would also be false while a parent is not
    // shown, and the cards would then miss their reload.
    if (!pnResCartao->isHidden())
        AbrirResCartao();
}

QString TResFinanceiroFrame::GetSaudacao() const { return Saudacao(Relogio::Agora().time()); }

// The upper band's height and the direction of the schedule buttons are computed by hand, so they
// must follow each change of size.
void TResFinanceiroFrame::resizeEvent(QResizeEvent *event)
{
    TModelFrame::resizeEvent(event);
    ajustarTopo();
    ajustarBotoesAgendar();
}

void TResFinanceiroFrame::ajustarTopo()
{
    // Half the client height, in whole tenths.
    pnTopo->setFixedHeight(std::max(0, height() / 10 * 5));
}

// Puts the two buttons side by side if they fit with their gap, else one above the other. With a
// minimum width of 130 the limit is 2 * 130 + 8 = 268: a panel of 269 pixels keeps them in a row,
// one of 268 stacks them.
void TResFinanceiroFrame::ajustarBotoesAgendar()
{
    auto *l = static_cast<QBoxLayout *>(FBotoesAgendar->layout());
    const int largura = btAgendarReceita->minimumWidth();
    const bool lado = pnSemProg->width() > 2 * largura + 8;
    l->setDirection(lado ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    l->setSpacing(lado ? 8 : 6);
}

// ---- the bands --------------------------------------------------------------------------

void TResFinanceiroFrame::AbrirResContas()
{
    // Reloads the accounts, recomputes FSaldoAtual and fills the available balance box. The
    // analysis also depends on FSaldoAtual but is not redrawn here; callers that need it current
    // call AtualizarAnaliseMes afterwards.
    if (!ResFinanceiroData)
        return;
    THIBQuery &q = ResFinanceiroData->qrResContas;
    q.close();
    // A condition that is true for every row, so the query runs without an extra filter. It must
    // be set before open, as it becomes part of the SQL text.
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    q.open();
    const bool varias = ResFinanceiroData->TemVariasMoedas(false);
    // Index 0 makes the currency the first grouping level; -1 removes the grouping, so a single
    // currency gives a plain list.
    tbvResContas->ColumnByFieldName(QStringLiteral("MOEDA_SIGLA"))->SetGroupIndex(varias ? 0 : -1);
    tbvResContas->SetFooterVisible(false);

    // Without configuration, the currency with id 1 is taken as the default.
    const int moedaPadrao = ConfigData ? ConfigData->MoedaDefID() : 1;
    FSaldoAtual = Money();
    // Keeps the grid from following the cursor through the loop. The call must be balanced by
    // enableControls, which is why the catch block restores it before passing the exception on.
    q.disableControls();
    try {
        // Adds accounts that are flagged for the sum and held in the default currency, as amounts
        // in different currencies cannot be added. With 100 flagged, 50 not flagged and 30 flagged
        // in another currency, the result is 100.
        for (q.first(); !q.eof(); q.next())
            if (F(q, "SOMA_SALDO").asInteger() == 1 && F(q, "MOEDA_ID").asInteger() == moedaPadrao)
                FSaldoAtual += F(q, "Saldo").asMoney();
        q.first();
    } catch (...) {
        q.enableControls();
        throw;
    }
    q.enableControls();
    tbvResContas->FullExpand();
    if (!tbvResContas->RecordIndexes().isEmpty())
        tbvResContas->SetFocusedRecordIndex(tbvResContas->RecordIndexes().first());

    // Quoted, so that no character of the symbol reads as part of the mask.
    const QString prefixo = varias && ConfigData
                                ? QLatin1Char('"') + ConfigData->MoedaDefSigla() + QStringLiteral(" \"")
                                : QString();
    // The prefix goes into both halves of the mask, so a negative amount shows the currency too.
    // With a single currency it is empty and the amount stands alone.
    cxSaldoDisponivel.Valor->setText(DisplayFormat::formatFloat(
        FSaldoAtual.toDouble(), prefixo + QStringLiteral("#,#,#,#0.00;") + prefixo + QStringLiteral("(#,#,#,#0.00)")));
    cxSaldoDisponivel.Valor->setToolTip(cxSaldoDisponivel.Valor->text());
    pintarSinal(cxSaldoDisponivel, FSaldoAtual, true);
}

void TResFinanceiroFrame::AjustarPainelCartao()
{
    // The panel shows when there is a card account and the user has not hidden it; a setting never
    // stored counts as 1, visible. With ContaData or Settings missing it stays hidden.
    const bool visivel = ContaData && ContaData->TemContaCartao() && Settings
                         && Settings->LoadIntUserProp(SecaoResFinanceiro, ChaveShowResCartao, 1) == 1;
    pnResCartao->setVisible(visivel);
    // Hidden, the cards panel passes half its width to the accounts, 292 + 165 = 457, and the
    // layout gives the rest to the schedule.
    pnResContas->setFixedWidth(visivel ? LarguraContas : LarguraContas + pnResCartao->width() / 2);
}

// Runs the card query again and rebuilds the tiles from scratch, one per record, with no attempt
// to update existing ones.
void TResFinanceiroFrame::AbrirResCartao()
{
    if (!ResFinanceiroData)
        return;
    THIBQuery &q = ResFinanceiroData->qrResCartao;
    q.close();
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    q.open();
    const QString legenda = !ConfigData || ConfigData->ResFinProxFatCartao() != 0 ? QStringLiteral("Prox. Fatura")
                                                                                    : QStringLiteral("Fat. Aberta");
    // The old tiles are deleted at once and not later through the event loop, so they have left
    // the layout before new ones go in and Cartoes() never returns a mix.
    qDeleteAll(Cartoes());
    auto *lista = static_cast<QVBoxLayout *>(FListaCartoes->layout());
    int n = 0;
    for (q.first(); !q.eof(); q.next())
        lista->insertWidget(n++, novoCartao(FListaCartoes, q, legenda));
    q.first();
    pnSemCartao->setVisible(n == 0);
}

// Reloads the schedule for the chosen period, then derives from it the empty state, the total
// boxes and the projection chart. The analysis boxes are not touched, so a change of filter leaves
// them as they are.
void TResFinanceiroFrame::AtualizarResProgramacao()
{
    if (!ResFinanceiroData)
        return;
    CursorOcupado ampulheta;
    QDate ate;
    {
        tbvResProg->BeginUpdate();
        // The guard calls EndUpdate when the block ends, also if a query throws. The inner scope
        // closes before the grid is expanded and its footers are read, so both happen with
        // updating enabled again.
        struct Liberar
        {
            kit::GridView *g;
            ~Liberar() { g->EndUpdate(); }
        } liberar{tbvResProg};

        const QDate hoje = Relogio::Hoje();
        // The default limit is the last day of this month; a tag above 0 replaces it. On 10 March
        // that gives 31 March for tag 0 and 25 March for tag 15; on 28 March, tag 15 reaches into
        // April, to the 12th.
        ate = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
        if (tag(FFiltroBtResProg) > 0)
            ate = hoje.addDays(tag(FFiltroBtResProg));
        ResFinanceiroData->AbrirResProgramacao(ate, btVencidos->Down());
        TDataSet &prog = ResFinanceiroData->mtbResFinProg;
        pnSemProg->setVisible(prog.recordCount() == 0);
        // The chart data is derived from the items just loaded, so this has to follow
        // AbrirResProgramacao.
        if (ProgramacaoData && ContaData)
            ProgramacaoData->AtualizarResProgChart(ate, prog, ResFinanceiroData->mtbResProgChart,
                                                   ContaData->GetContasShowResFin(-1, true));
    }
    tbvResProg->FullExpand();
    if (!tbvResProg->RecordIndexes().isEmpty())
        tbvResProg->SetFocusedRecordIndex(tbvResProg->RecordIndexes().first());
    // Takes the sum the grid has already worked out for a hidden column. A null or invalid footer
    // value counts as zero.
    const auto soma = [this](const char *aCampo) {
        const QVariant v = tbvResProg->FooterValue(tbvResProg->ColumnByFieldName(QString::fromLatin1(aCampo)));
        return v.isNull() || !v.isValid() ? Money() : Money::fromDouble(v.toDouble());
    };
    // The payable sum goes first and the receivable second; both are Money, so the compiler would
    // not notice a swap.
    AtualizarTotaisProg(soma("ValorDesp"), soma("ValorRec"));

    QStringList dias;
    TSerieGrafico saldo{QStringLiteral("Saldo"), {}, CorPositivo};
    TDataSet &chart = ResFinanceiroData->mtbResProgChart;
    // Labels and values are appended together, so a point's day and balance share the same index.
    for (chart.first(); !chart.eof(); chart.next()) {
        dias << F(chart, "DataStr").asString();
        saldo.Valores << F(chart, "Saldo").asFloat();
    }
    chtProjecao->SetDados(dias, {saldo});
}

void TResFinanceiroFrame::AtualizarTotaisProg(Money aPagar, Money aReceber)
{
    // Keeps both sums for AtualizarAnaliseMes as well as showing them. They are added and not
    // subtracted, so aPagar has to arrive with its negative sign: 500 receivable and -300 payable
    // give a result of 200.
    FPagar = aPagar;
    FReceber = aReceber;
    valor(cxAReceber, FReceber);
    valor(cxAPagar, FPagar);
    valor(cxResultadoPrevisto, FReceber + FPagar);
    pintarSinal(cxResultadoPrevisto, FReceber + FPagar, true);
    // Measured last, because the width depends on the texts just set.
    ajustarColunaTotais(pnTotaisProg, cxAReceber.Valor, cxAPagar.Valor);
}

void TResFinanceiroFrame::ajustarColunaTotais(QWidget *aColuna, QLabel *aPrimeiro, QLabel *aSegundo)
{
    // Widens the column when an amount would not fit. From 136 pixels of text the width is the
    // text plus 24, which at 136 equals the normal 160, so it grows without a jump: 150 pixels
    // give 174. Shorter texts bring the column back to 160.
    const int largura = std::max(MedirLarguraTexto(aPrimeiro->text(), aPrimeiro->font()),
                                 MedirLarguraTexto(aSegundo->text(), aSegundo->font()));
    aColuna->setFixedWidth(largura >= 136 ? largura + 24 : 160);
}

void TResFinanceiroFrame::AbrirResRecDesp()
{
    if (!ResFinanceiroData)
        return;
    // Loads the income and expense for the period, 0 for the current month and 1 for the last 30
    // days. The two Abrir calls return their totals through the first argument; the charts are
    // drawn afterwards by mostrarGraficos.
    CursorOcupado ampulheta;
    int periodo = 0;
    lbTituloRecDesp->setText(QStringLiteral("Receitas e Despesas do mês atual"));
    if (bt30Dias->Down()) {
        lbTituloRecDesp->setText(QStringLiteral("Receitas e Despesas dos últimos 30 dias"));
        periodo = 1;
    }
    Money receitas, despesas;
    ResFinanceiroData->AbrirResReceitas(receitas, periodo);
    valor(cxRecebido, receitas);
    ResFinanceiroData->AbrirResDespesas(despesas, periodo);
    // Here the expenses come as a positive total, unlike the schedule's payable sum. They are
    // negated for display and subtracted in the result: 1000 and 400 show as 1000, -400 and 600.
    valor(cxPago, -despesas);
    valor(cxResultadoMes, receitas - despesas);
    pintarSinal(cxResultadoMes, receitas - despesas, true);
    mostrarGraficos();
    ajustarColunaTotais(pnTotaisRecDesp, cxRecebido.Valor, cxPago.Valor);
}

void TResFinanceiroFrame::mostrarGraficos()
{
    // Copies one table into a chart and shows the empty state when it has no rows.
    // ResFinanceiroData is not tested in this method; AbrirResRecDesp has done so before calling.
    const auto encher = [](TDataSet &t, TBarrasHorizontais *g, QWidget *aVazio) {
        QStringList nomes;
        QList<double> valores;
        for (t.first(); !t.eof(); t.next()) {
            nomes << F(t, "PlanConta").asString();
            valores << F(t, "Total").asFloat();
        }
        t.first();
        g->SetDados(nomes, valores);
        aVazio->setVisible(nomes.isEmpty());
    };
    encher(ResFinanceiroData->mtbResGraphRec, chtReceitas, pnSemReceitas);
    encher(ResFinanceiroData->mtbResGraphDesp, chtDespesas, pnSemDespesas);
}

void TResFinanceiroFrame::AtualizarAnaliseMes()
{
    // Shows values other methods left in the fields and runs no query, so it must follow them.
    // FPagar is already negative: 1000 + 500 + (-300) gives a balance of 1200. Of the
    // sign-coloured boxes, the current balance changes its text colour and the final balance its
    // background too.
    valor(cxSaldoAtual, FSaldoAtual);
    pintarSinal(cxSaldoAtual, FSaldoAtual, false);
    valor(cxAnaliseReceber, FReceber);
    valor(cxAnalisePagar, FPagar);
    FBalanco = FSaldoAtual + FReceber + FPagar;
    valor(cxBalanco, FBalanco);
    pintarSinal(cxBalanco, FBalanco, true);
}

// ---- events -----------------------------------------------------------------------------

void TResFinanceiroFrame::NovoLancamento(int Tipo)
{
    // The type makes no difference, as an entry of any kind can change both the balances and the
    // period totals.
    Q_UNUSED(Tipo);
    // After the dialog has closed: the accounts, then the income and expense with the analysis.
    QPointer<TResFinanceiroFrame> eu(this);
    // The task holds a QPointer, which turns null if the frame is deleted before the task runs; a
    // captured this would be left dangling.
    RunAsyncTask(
        [eu](const IAsyncTask &) {
            if (eu)
                eu->AbrirResContas();
        },
        [](const IAsyncTask &) {});
    // The analysis reads FSaldoAtual, which the first task recomputes, so this one has to come
    // after it.
    RunAsyncTask(
        [eu](const IAsyncTask &) {
            if (!eu)
                return;
            eu->AbrirResRecDesp();
            eu->AtualizarAnaliseMes();
        },
        [](const IAsyncTask &) {});
}

void TResFinanceiroFrame::tmBaixaAutoTimer()
{
    // Once the settlement has run, by this frame or elsewhere, there is nothing left to wait for
    // and the timer stops for good.
    if (!ProgramacaoData || ProgramacaoData->BaixaAutoExecutada()) {
        tmBaixaAuto->stop();
        return;
    }
    // Not over a dialog the user has open (it may be editing the same schedules): later.
    if (!FAbriuResumo || !FAbriuRecDesp || QApplication::activeModalWidget())
        return;
    // Stopped before the call, so that no further tick can enter here while it is running. A true
    // result reloads the page through Open.
    tmBaixaAuto->stop();
    if (ProgramacaoData->VerBaixaAutomatica())
        Open();
}

void TResFinanceiroFrame::btFiltroResProgClick(TznButton *aBotao)
{
    // A click on the active filter changes nothing and saves the query.
    if (aBotao == FFiltroBtResProg)
        return;
    if (FFiltroBtResProg)
        FFiltroBtResProg->SetDown(false);
    aBotao->SetDown(true);
    // Must be set before the reload, which reads the period from this field.
    FFiltroBtResProg = aBotao;
    AtualizarResProgramacao();
}

void TResFinanceiroFrame::btVencidosClick()
{
    // The button switches by hand, and AtualizarResProgramacao passes its Down state to the query.
    // The tooltip names what the next click will do.
    btVencidos->SetDown(!btVencidos->Down());
    btVencidos->setToolTip(btVencidos->Down() ? QStringLiteral("Ocultar Vencidos") : QStringLiteral("Exibir Vencidos"));
    AtualizarResProgramacao();
}

void TResFinanceiroFrame::btGraficoProjClick()
{
    btGraficoProj->SetDown(!btGraficoProj->Down());
    const bool mostrar = btGraficoProj->Down();
    chtProjecao->setVisible(mostrar);
    if (mostrar) {
        const int conteudo = splProjecao->height();
        // Leaves the grid roughly the height of the three total boxes beside it and gives the rest
        // to the chart, at least 80 pixels. With 600 pixels in all and boxes of 50, the chart gets
        // 600 - 150 - 20 = 430 and the grid 170. The grid's share is held at zero or above when
        // the splitter is very low.
        const int altura = std::max(80, conteudo - 3 * cxAReceber.Caixa->sizeHint().height() - 20);
        splProjecao->setSizes({std::max(0, conteudo - altura), altura});
    }
}

void TResFinanceiroFrame::btFiltroRecDespClick(TznButton *aBotao)
{
    // Both states are derived from the button clicked, so exactly one is down. Unlike the schedule
    // filter, clicking the active button loads the data again.
    btMesAtualRecDesp->SetDown(aBotao == btMesAtualRecDesp);
    bt30Dias->SetDown(aBotao == bt30Dias);
    AbrirResRecDesp();
}

void TResFinanceiroFrame::btOpcoesCartaoClick()
{
    btOpcoesCartao->SetDown(true);
    // exec() runs its own event loop until the menu closes. The guard releases the button on each
    // way out, and the QPointer covers the button being destroyed in the meantime.
    struct Soltar
    {
        QPointer<TznButton> b;
        ~Soltar()
        {
            if (b)
                b->SetDown(false);
        }
    } soltar{btOpcoesCartao};
    const QPoint canto = btOpcoesCartao->mapToGlobal(QPoint(btOpcoesCartao->width(), btOpcoesCartao->height()));
    // Starts from the button's lower right corner and moves left by the menu's width, so the right
    // edges line up: a corner at x = 500 and a menu of 220 open it at 280.
    pmnCartao->exec(canto - QPoint(pmnCartao->sizeHint().width(), 0));
}

void TResFinanceiroFrame::mnOcultarCartaoClick()
{
    if (Settings)
        Settings->StoreIntUserProp(SecaoResFinanceiro, ChaveShowResCartao, 0);
    // Reads back the setting just stored, which hides the panel and widens the accounts.
    AjustarPainelCartao();
}

void TResFinanceiroFrame::btAdicionarCartaoClick()
{
    // Only a result above 0 causes a reload. The accounts are loaded again as well as the cards,
    // since the new card is itself an account.
    if (ContaData && ContaData->AdicionarConta(QString(), true) > 0) {
        AbrirResCartao();
        AbrirResContas();
    }
}

void TResFinanceiroFrame::btAgendarReceitaClick()
{
    if (!ProgramacaoData)
        return;
    ProgramacaoData->NovaContaReceber();
    // Reloads whatever the outcome of the call, as no result is checked.
    AtualizarResProgramacao();
}

void TResFinanceiroFrame::btAgendarDespesaClick()
{
    if (!ProgramacaoData)
        return;
    ProgramacaoData->NovaContaPagar();
    AtualizarResProgramacao();
}

void TResFinanceiroFrame::btLancarReceitaClick()
{
    // No reload here, in contrast to the scheduling buttons: the refresh after an entry is in
    // NovoLancamento, for which Open registers this frame as an observer.
    if (LancamentoData)
        LancamentoData->NovaReceita(-1, -1, 0, -1, Money(), QString());
}

void TResFinanceiroFrame::btLancarDespesaClick()
{
    if (LancamentoData)
        LancamentoData->NovaDespesa(-1, -1);
}
