/*
 * Compares a budget with what was realised and scheduled, over its whole span, up to a chosen
 * month or in that month alone. Open refills the budget list and selects the configured default;
 * SelecionarOrcamento loads that budget's dates and month list, then picks the current month,
 * whose change event runs atualizar. There OrcamentoData computes into two shared datasets:
 * mostrarValores copies one into labels and charts, while the table reads the other through its
 * model. FPreparandoOrc and FAtualizandoOrc keep change events from calculating on a half-set
 * selection. The index of cbPeriodo doubles as the budget month: 0 is the whole span, 1 to 12
 * count from FInicio.
 */
#include "reports/ui/TResOrcamentoFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "kit/BandedTableView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/TOrcamentoData.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TBotoesPeriodo.h"
#include "reports/ui/TOrcamentoDataViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString TextoSemOrcamento = QStringLiteral(
    "Você ainda não elaborou nenhum Orçamento. Vá para Orçamentos para fazer um novo planejamento.");

// Text and background of a result that is zero or positive; a negative one takes Vermelho on
// FundoVermelho.
const QColor AzulValor(0, 128, 192);
const QColor FundoAzul(193, 235, 255);
using CoresRelatorio::Vermelho;
const QColor FundoVermelho(255, 215, 215);
// Mark a difference that exceeds the budget, one for income and one for expense. Each colours both
// the difference panel and the third chart series, so the two match.
const QColor AlertaReceita(255, 221, 187);
const QColor AlertaDespesa(212, 212, 212);
const QColor Branco(255, 255, 255);
// The series: realised, scheduled, missing, for income and for expense.
const QColor CoresRec[3] = {QColor(0, 128, 192), QColor(118, 182, 245), QColor(217, 235, 249)};
// The order must follow the series built in mostrarValores. Entry 2 is used while an amount is
// still missing; an excess replaces it with the alert colour.
const QColor CoresDesp[3] = {QColor(185, 0, 0), QColor(232, 0, 0), QColor(255, 149, 149)};
const QColor FundoResultado(250, 250, 250);

// A plain widget does not paint its Window colour unless autoFillBackground is on, so the palette
// alone would leave the background unchanged. The palette is copied and altered, which keeps its
// other roles.
void colorir(QWidget *w, const QColor &aFundo, const QColor &aTexto)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, aFundo);
    p.setColor(QPalette::WindowText, aTexto);
    w->setPalette(p);
}

// Makes an empty bold label for an amount, right-aligned so that figures in a column line up. The
// text comes later, from mostrarValores.
QLabel *valor(QWidget *aPai, const char *aNome)
{
    auto *l = new QLabel(aPai);
    l->setObjectName(QString::fromLatin1(aNome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A caption over its value, in a panel of its own.
QFrame *painel(QWidget *aPai, const char *aNome, QLabel *aLegenda, QLabel *aValor)
{
    // The labels may arrive without a parent or with another one; moving them into the frame makes
    // it their owner, so they go when it goes.
    auto *p = new QFrame(aPai);
    p->setObjectName(QString::fromLatin1(aNome));
    p->setFrameShape(QFrame::StyledPanel);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(6, 3, 6, 3);
    l->setSpacing(0);
    aLegenda->setParent(p);
    aValor->setParent(p);
    l->addWidget(aLegenda);
    l->addWidget(aValor);
    return p;
}

// With the year, March 2024 gives the month name followed by " / 2024"; without it, the name
// alone. preencherPeriodos asks for the year when a budget crosses into another one, where a bare
// month name would not tell which year is meant.
QString nomeMes(const QDate &d, bool comAno)
{
    return comAno ? BrFormat::format(d, u"MMMM / yyyy") : BrFormat::format(d, u"MMMM");
}

} // namespace

TResOrcamentoFrm::TResOrcamentoFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("ResOrcamentoFrm"));
    SetTitle(QStringLiteral("Resumo Atual"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);

    pnSemOrcamento = new QFrame(this);
    pnSemOrcamento->setObjectName(QStringLiteral("pnSemOrcamento"));
    lbSemOrcamento = new QLabel(TextoSemOrcamento, pnSemOrcamento);
    lbSemOrcamento->setObjectName(QStringLiteral("lbSemOrcamento"));
    lbSemOrcamento->setWordWrap(true);
    (new QHBoxLayout(pnSemOrcamento))->addWidget(lbSemOrcamento);
    colorir(pnSemOrcamento, QColor(255, 255, 225), QColor(0, 0, 0));
    // Hidden until SelecionarOrcamento fails to find a budget. Open hides it again before each new
    // attempt.
    pnSemOrcamento->setVisible(false);
    raiz->addWidget(pnSemOrcamento);

    // The budget, the span and the filters.
    auto *topo = new QHBoxLayout;
    auto *lbOrc = new QLabel(QStringLiteral("Orçamento:"), this);
    lkpPlanOrc = new QComboBox(this);
    lkpPlanOrc->setObjectName(QStringLiteral("lkpPlanOrc"));
    lkpPlanOrc->setMinimumWidth(200);
    lbOrc->setBuddy(lkpPlanOrc);
    lbPeriodoStr = new QLabel(this);
    lbPeriodoStr->setObjectName(QStringLiteral("lbPeriodoStr"));
    auto *lbPer = new QLabel(QStringLiteral("Período:"), this);
    cbPeriodo = new QComboBox(this);
    cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
    cbPeriodo->setMinimumWidth(180);
    lbPer->setBuddy(cbPeriodo);
    chSomenteMes = new QCheckBox(QStringLiteral("Ver somente o mês"), this);
    chSomenteMes->setObjectName(QStringLiteral("chSomenteMes"));
    chSomenteMes->setVisible(false);
    lbOrcAtual = new QLabel(QStringLiteral("Orçamento Atual"), this);
    lbOrcAtual->setObjectName(QStringLiteral("lbOrcAtual"));
    lbOrcAtual->setVisible(false);
    btContas = new TznButton(QStringLiteral("Contas"), this);
    btContas->setObjectName(QStringLiteral("btContas"));
    btContas->setToolTip(QStringLiteral("Escolher Contas"));
    btPlanContas = new TznButton(TermoCategorias, this);
    btPlanContas->setObjectName(QStringLiteral("btPlanContas"));
    btPlanContas->setToolTip(QStringLiteral("Escolher Planos de Contas"));
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which no common type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{lbOrc, lkpPlanOrc, lbPeriodoStr, lbPer, cbPeriodo, chSomenteMes,
                                                       lbOrcAtual})
        topo->addWidget(w);
    topo->addStretch(1);
    topo->addWidget(btContas);
    topo->addWidget(btPlanContas);
    raiz->addLayout(topo);
    lbFiltro = new QLabel(this);
    lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
    raiz->addWidget(lbFiltro);

    // "Orçado x Realizado" at the left, the charts at the right.
    auto *resultados = new QHBoxLayout;
    auto *gbOrcReal = new QGroupBox(QStringLiteral("Orçado x Realizado"), this);
    gbOrcReal->setObjectName(QStringLiteral("gbOrcReal"));
    auto *g = new QGridLayout(gbOrcReal);
    g->addWidget(new QLabel(QStringLiteral("orçado"), gbOrcReal), 0, 1, Qt::AlignRight);
    auto *cabReal = new QLabel(QStringLiteral("realizado <small>(real. + agend. )</small>"), gbOrcReal);
    g->addWidget(cabReal, 0, 2, Qt::AlignRight);
    lbRecOrc = valor(gbOrcReal, "lbRecOrc");
    lbDespOrc = valor(gbOrcReal, "lbDespOrc");
    lbRecRealTotal = valor(gbOrcReal, "lbRecRealTotal");
    lbDespRealTotal = valor(gbOrcReal, "lbDespRealTotal");
    g->addWidget(new QLabel(QStringLiteral("receitas"), gbOrcReal), 1, 0);
    g->addWidget(lbRecOrc, 1, 1);
    g->addWidget(lbRecRealTotal, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("despesas"), gbOrcReal), 2, 0);
    g->addWidget(lbDespOrc, 2, 1);
    g->addWidget(lbDespRealTotal, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("resultado"), gbOrcReal), 3, 0);
    lbResOrcado = valor(gbOrcReal, "lbResOrcado");
    lbResRealizado = valor(gbOrcReal, "lbResRealizado");
    // The caption is left empty: the row already has its own label, and painel needs two labels to
    // build its layout.
    pnResOrcado = painel(gbOrcReal, "pnResOrcado", new QLabel, lbResOrcado);
    pnResRealizado = painel(gbOrcReal, "pnResRealizado", new QLabel, lbResRealizado);
    g->addWidget(pnResOrcado, 3, 1);
    g->addWidget(pnResRealizado, 3, 2);
    g->addWidget(new QLabel(QStringLiteral("diferença"), gbOrcReal), 4, 0);
    lbResDifTotal = valor(gbOrcReal, "lbResDifTotal");
    g->addWidget(lbResDifTotal, 4, 2);
    // The empty row 5 takes the spare height, so the figures stay together at the top of the box.
    g->setRowStretch(5, 1);
    resultados->addWidget(gbOrcReal, 1);

    auto *gbDesempenho =
        new QGroupBox(QStringLiteral("Desempenho das Receitas e Despesas de acordo com o Orçamento"), this);
    gbDesempenho->setObjectName(QStringLiteral("gbDesempenho"));
    auto *dl = new QVBoxLayout(gbDesempenho);
    // Builds one side, income or expense: a chart over a row of four value panels. The pointers
    // come in by reference, so the lambda fills the form's own members, which mostrarValores uses
    // later. aPrefixo yields the object names: "lbRec" gives lbRecOrcGraf, lbRecReal, lbRecProg
    // and lbRecDif.
    const auto lado = [&](TGrafico *&aGrafico, const char *aNomeGrafico, const char *aTitulo, QLabel *&aOrc,
                          QLabel *&aReal, QLabel *&aProg, QLabel *&aDif, QLabel *&aDifCap, QFrame *&aPnDif,
                          const char *aPrefixo) {
        const QString p = QString::fromLatin1(aPrefixo);
        aGrafico = new TGrafico(TGrafico::Tipo::Barras100, gbDesempenho);
        aGrafico->setObjectName(QString::fromLatin1(aNomeGrafico));
        aGrafico->SetTitulo(QString::fromUtf8(aTitulo));
        aGrafico->MostrarLegenda = true;
        aGrafico->setMinimumHeight(110);
        dl->addWidget(aGrafico, 1);
        auto *linha = new QHBoxLayout;
        aOrc = valor(gbDesempenho, (p + QStringLiteral("OrcGraf")).toLatin1().constData());
        aReal = valor(gbDesempenho, (p + QStringLiteral("Real")).toLatin1().constData());
        aProg = valor(gbDesempenho, (p + QStringLiteral("Prog")).toLatin1().constData());
        aDif = valor(gbDesempenho, (p + QStringLiteral("Dif")).toLatin1().constData());
        // Created without a parent; painel adopts it below. The caption is a starting value that
        // mostrarValores switches between "faltando" and "excedente".
        aDifCap = new QLabel(QStringLiteral("faltando"));
        aDifCap->setObjectName(p + QStringLiteral("DifCap"));
        linha->addWidget(painel(gbDesempenho, "", new QLabel(QStringLiteral("orçado")), aOrc), 1);
        linha->addWidget(painel(gbDesempenho, "", new QLabel(QStringLiteral("realizado")), aReal), 1);
        linha->addWidget(painel(gbDesempenho, "", new QLabel(QStringLiteral("agendado")), aProg), 1);
        aPnDif = painel(gbDesempenho, "", aDifCap, aDif);
        // Dropping the first two letters turns the label prefix into a panel name: "lbRec" becomes
        // "Rec", then pnRecDif.
        aPnDif->setObjectName(QStringLiteral("pn") + p.mid(2) + QStringLiteral("Dif"));
        linha->addWidget(aPnDif, 1);
        dl->addLayout(linha);
    };
    lado(chartRec, "chartRec", "Receitas", lbRecOrcGraf, lbRecReal, lbRecProg, lbRecDif, lbRecDifCap, pnRecDif, "lbRec");
    lado(chartDesp, "chartDesp", "Despesas", lbDespOrcGraf, lbDespReal, lbDespProg, lbDespDif, lbDespDifCap, pnDespDif,
         "lbDesp");
    resultados->addWidget(gbDesempenho, 1);
    raiz->addLayout(resultados, 1);

    // The month-by-month table.
    grdResDetOrc = new kit::BandedTableView(this);
    grdResDetOrc->setObjectName(QStringLiteral("grdResDetOrc"));
    grdResDetOrc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without OrcamentoData there is no model and the table stays empty. The style handler tests
    // both pointers for the same reason.
    if (OrcamentoData) {
        FModelo = new TDataSetModel(&OrcamentoData->mdtResDetOrc, this);
        grdResDetOrc->SetSourceModel(FModelo);
    }
    grdResDetOrc->AddBand(QString(), {QStringLiteral("PlanConta_Nome")}, kit::BandFixed::Left);
    // FBandasMes[k - 1] holds the band of budget month k, whose fields end in _k. The suffix
    // counts from the start of the budget, not from January, so these calendar captions are
    // provisional: for a budget starting in March, atualizar renames band 1 to March.
    for (int k = 1; k <= 12; ++k)
        FBandasMes << grdResDetOrc->AddBand(BrFormat::monthShortName(k),
                                            {QStringLiteral("ValorOrc_%1").arg(k), QStringLiteral("ValorReal_%1").arg(k),
                                             QStringLiteral("ValorDif_%1").arg(k)});
    FBandaTotal = grdResDetOrc->AddBand(QStringLiteral("Total"),
                                        {QStringLiteral("ValorOrc_T"), QStringLiteral("ValorReal_T"),
                                         QStringLiteral("ValorDif_T")},
                                        kit::BandFixed::Right);
    grdResDetOrc->SetBandHeadersVisible(true);
    grdResDetOrc->SetRowHeightHandler([](int) { return 32; });
    // Runs for each cell the table styles, so it works from the row's record without moving the
    // dataset's current one. Tipo picks the look of the whole row: 0 is income, 1 is expense, and
    // other values count as a result row, in bold on a neutral background.
    grdResDetOrc->SetContentStyleHandler([this](int r, int c) -> std::optional<kit::CellStyle> {
        if (!OrcamentoData || !FModelo)
            return std::nullopt;
        TDataSet &t = OrcamentoData->mdtResDetOrc;
        // The row may lie outside the records loaded at that moment, for instance while the
        // dataset is being refilled; such a cell keeps the default style.
        if (r < 0 || r >= t.loadedRecordCount())
            return std::nullopt;
        // Column and field numbers can differ, so the model translates. A column without a field
        // gets an empty name, which matches none of the tests below.
        const int fCampo = FModelo->fieldIndex(c);
        const QString nome = fCampo >= 0 ? t.field(fCampo).fieldName().toUpper() : QString();
        const int tipo = t.valueAt(r, t.fieldByName(QStringLiteral("Tipo")).index()).toInt();
        kit::CellStyle s;
        QFont fonte = font();
        // Difference columns are italic in each kind of row. Upper-casing the name above makes
        // this test independent of how the field name is written.
        if (nome.startsWith(QStringLiteral("VALORDIF_")))
            fonte.setItalic(true);
        if (tipo == 0) {
            s.color = CoresRelatorio::FundoTotalReceita;
            s.textColor = CoresRelatorio::Azul;
        } else if (tipo == 1) {
            s.color = CoresRelatorio::FundoTotalDespesa;
            s.textColor = Vermelho;
        } else {
            s.color = FundoResultado;
            fonte.setBold(true);
            if (nome == QStringLiteral("VALORORC_T") && t.valueAt(r, fCampo).toDouble() < 0)
                s.textColor = Vermelho;
        }
        s.font = fonte;
        return s;
    });
    raiz->addWidget(grdResDetOrc, 1);

    // Connected last, when the widgets the handlers touch already exist. The two combos, the check
    // box and the two buttons all end up in atualizar, the budget combo by way of
    // SelecionarOrcamento.
    kit::Ligar(lkpPlanOrc, &QComboBox::currentIndexChanged, this, [this] { lkpPlanOrcPropertiesChange(); });
    kit::Ligar(cbPeriodo, &QComboBox::currentIndexChanged, this, [this] { cbPeriodoPropertiesChange(); });
    kit::Ligar(chSomenteMes, &QCheckBox::toggled, this, [this] { chSomenteMesPropertiesChange(); });
    kit::Ligar(btContas, &QAbstractButton::clicked, this, [this] { btContasClick(); });
    kit::Ligar(btPlanContas, &QAbstractButton::clicked, this, [this] { btPlanContasClick(); });
}

TResOrcamentoFrm::~TResOrcamentoFrm()
{
    // The table lets go of the model before the model dies, so it is never left pointing at a
    // deleted one. Deleting a QObject also takes it off its parent's child list, so the form does
    // not delete it a second time.
    grdResDetOrc->SetSourceModel(nullptr);
    delete FModelo;
}

QWidget *TResOrcamentoFrm::GetDxConponent() { return grdResDetOrc; }

int TResOrcamentoFrm::PeriodoInicial(const QDate &anInicio, const QDate &aHoje)
{
    // Counts whole months from the start and adds 1, ignoring the day. For a budget starting in
    // November 2023, February 2024 gives 12 + 2 - 11 + 1 = 4, the fourth month.
    const int k = (aHoje.year() - anInicio.year()) * 12 + aHoje.month() - anInicio.month() + 1;
    // Outside the twelve months the answer is 0, the whole span: for that same budget, November
    // 2024 gives 13 and October 2023 gives 0.
    return k >= 1 && k <= 12 ? k : 0;
}

void TResOrcamentoFrm::Open()
{
    pnSemOrcamento->setVisible(false);
    TModelFrame::Open();
    if (OrcamentoData)
        reabrirLista();
    // The account and category filters start afresh at each opening, so choices made with the
    // buttons do not outlast it. They must be set before SelecionarOrcamento below, since that
    // call ends in a calculation that uses them.
    FContas = ContaData ? ContaData->GetContasShowResFin(-1, true) : QList<int>();
    FPlanContas = CategoriaAux ? CategoriaAux->GetPlanContasIds() : QList<int>();
    const QDate hoje = Relogio::Hoje();
    // A provisional span, the current calendar year. atualizar replaces it with the dates of the
    // chosen period, but it stands when no budget is found.
    setDataFiltro(QDateTime(QDate(hoje.year(), 1, 1), QTime(0, 0)), QDateTime(QDate(hoje.year(), 12, 31), QTime(23, 59, 59)));
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btContas, btPlanContas});
    btPlanContas->setText(TermoCategorias);
    btPlanContas->setFixedWidth(84);
    // Both flags must be down before the selection, because either one would make the calculation
    // return at once.
    FPreparandoOrc = false;
    FAtualizandoOrc = false;
    FCurrPlanOrcId = -1;
    // Without ConfigData the id is -1, which no budget matches, so the page shows the notice
    // instead of figures.
    SelecionarOrcamento(ConfigData ? ConfigData->PlanOrcPadraoId() : -1);
}

// Needs OrcamentoData, which Open checks first. The list is left open on purpose:
// SelecionarOrcamento locates the budget in it and reads its dates from there.
void TResOrcamentoFrm::reabrirLista()
{
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    lista.close();
    lista.open();
    TOrcamentoDataViews::PreencherOrcamentos(lkpPlanOrc);
}

void TResOrcamentoFrm::CloseFrame()
{
    FContas.clear();
    FPlanContas.clear();
    if (OrcamentoData) {
        OrcamentoData->qrViewPlanOrc.close();
        // The two result datasets are opened again at once, so the table's model still has an open
        // dataset behind it. The budget list stays closed until Open calls reabrirLista.
        OrcamentoData->mdtResOrcamento.close();
        OrcamentoData->mdtResOrcamento.open();
        OrcamentoData->mdtResDetOrc.close();
        OrcamentoData->mdtResDetOrc.open();
    }
    TModelFrame::CloseFrame();
}

void TResOrcamentoFrm::habilitar(bool aSim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{lkpPlanOrc, cbPeriodo, btContas, btPlanContas})
        w->setEnabled(aSim);
}

// Makes anId the current budget and brings the whole page in line with it. An id of 0 is ignored
// and leaves the page as it was; a negative or unknown id disables the controls and shows the
// notice.
void TResOrcamentoFrm::SelecionarOrcamento(int anId)
{
    if (FPreparandoOrc || anId == 0 || !OrcamentoData)
        return;
    // From here on, a change event of lkpPlanOrc or cbPeriodo returns without doing anything, so
    // filling the combos neither selects a budget again nor calculates.
    FPreparandoOrc = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undoes the flag and the cursor on each way out, including the early return for a budget that
    // was not found. Override cursors stack, so each one set needs exactly one restore.
    const auto fim = qScopeGuard([this] {
        FPreparandoOrc = false;
        QApplication::restoreOverrideCursor();
    });
    SetFilterText(QString());
    lbFiltro->clear();
    FCurrPlanOrcId = anId;
    TDataSet &lista = OrcamentoData->qrViewPlanOrc;
    // locate also moves the list to the budget's record, and the field reads below depend on that
    // position.
    const bool achou = anId > 0 && lista.active() && lista.locate(QStringLiteral("ID"), anId);
    if (!achou) {
        habilitar(false);
        chSomenteMes->setVisible(false);
        lbOrcAtual->setVisible(false);
        pnSemOrcamento->setVisible(true);
        // Clearing the combo leaves its index at -1, and atualizar refuses to calculate with that,
        // so no figures are computed while no budget is chosen.
        const QSignalBlocker quieto(cbPeriodo);
        cbPeriodo->clear();
        return;
    }
    pnSemOrcamento->setVisible(false);
    TOrcamentoDataViews::SelecionarOrcamento(lkpPlanOrc, anId);
    lbPeriodoStr->setText(lista.fieldByName(QStringLiteral("PeriodoStr")).asString());
    // The "Orçamento Atual" mark appears just for the budget set as default in the configuration.
    lbOrcAtual->setVisible(ConfigData && ConfigData->PlanOrcPadraoId() == anId);
    habilitar(true);
    FInicio = lista.fieldByName(QStringLiteral("INICIO")).asDate();
    FFim = lista.fieldByName(QStringLiteral("FIM")).asDate();
    preencherPeriodos(FInicio, FFim);
    const int inicial = PeriodoInicial(FInicio, Relogio::Hoje());
    // Lowered before the guard does it, because the calculation started below would otherwise
    // return at its first test.
    FPreparandoOrc = false;
    if (cbPeriodo->currentIndex() == inicial)
        atualizar();
    else
        cbPeriodo->setCurrentIndex(inicial);  // computes through its change event
}

// Item 0 is the whole span and item k is budget month k, the numbering that PeriodoInicial and
// atualizar rely on. Twelve months are listed from the start; aFim only decides whether their
// names carry the year.
void TResOrcamentoFrm::preencherPeriodos(const QDate &anInicio, const QDate &aFim)
{
    const QSignalBlocker quieto(cbPeriodo);
    cbPeriodo->clear();
    cbPeriodo->addItem(QStringLiteral("Período completo"));
    const bool comAno = anInicio.year() != aFim.year();
    for (int k = 0; k < 12; ++k)
        cbPeriodo->addItem(QStringLiteral("  > ") + nomeMes(anInicio.addMonths(k), comAno));
    // Qt selects the first item added to an empty combo by itself. Going back to -1 makes the
    // later choice of any index from 0 to 12 a real change, which fires the event that calculates.
    cbPeriodo->setCurrentIndex(-1);
}

void TResOrcamentoFrm::lkpPlanOrcPropertiesChange()
{
    // An index of -1 comes from an emptied or unselected combo and has no budget id behind it.
    if (FPreparandoOrc || lkpPlanOrc->currentIndex() < 0)
        return;
    SelecionarOrcamento(lkpPlanOrc->currentData().toInt());
}

void TResOrcamentoFrm::cbPeriodoPropertiesChange() { atualizar(); }

void TResOrcamentoFrm::chSomenteMesPropertiesChange() { atualizar(); }

// Recalculates and redraws the page for the current budget, period and filters. It does nothing
// while a budget is being prepared, while another run is under way or while no period is selected.
void TResOrcamentoFrm::atualizar()
{
    if (FAtualizandoOrc || FPreparandoOrc || cbPeriodo->currentIndex() < 0 || !OrcamentoData)
        return;
    FAtualizandoOrc = true;
    // When SelecionarOrcamento calls, the wait cursor is already showing. The flag records whether
    // this run set its own, so that the guard restores just that one.
    const bool cursor = QApplication::overrideCursor() == nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Holds back painting while values, captions and column visibility change one after another,
    // so no mixture of old and new figures shows. The guard below turns it on again.
    chartRec->setUpdatesEnabled(false);
    chartDesp->setUpdatesEnabled(false);
    grdResDetOrc->setUpdatesEnabled(false);
    const auto fim = qScopeGuard([this, cursor] {
        chartRec->setUpdatesEnabled(true);
        chartDesp->setUpdatesEnabled(true);
        grdResDetOrc->setUpdatesEnabled(true);
        if (cursor)
            QApplication::restoreOverrideCursor();
        FAtualizandoOrc = false;
    });

    const int k = cbPeriodo->currentIndex();
    chSomenteMes->setVisible(k > 0);
    // The check box keeps its state while hidden, so k > 0 is tested too; a tick left from an
    // earlier month has no effect on the whole span.
    const bool somenteMes = k > 0 && chSomenteMes->isChecked();
    QDate de, ate;
    QString filtro;
    if (k == 0) {
        de = FInicio;
        // Gives the last day of FFim's month whatever its day: one month on, then back by that
        // date's own day number. 2024-01-31 becomes 2024-02-29, and 29 days back is 2024-01-31;
        // 2024-12-01 becomes 2025-01-01, and one day back is 2024-12-31.
        ate = FFim.addMonths(1).addDays(-FFim.addMonths(1).day());
        filtro = BrFormat::format(FInicio, u"MMM/yyyy") + QStringLiteral(" até ") + BrFormat::format(FFim, u"MMM/yyyy");
    } else {
        // Month k lies k - 1 months after the start: with a budget from March, k = 3 is May. The
        // span then runs from March to the end of May, or covers May alone when the box is ticked.
        const QDate m = FInicio.addMonths(k - 1);
        ate = QDate(m.year(), m.month(), m.daysInMonth());
        if (somenteMes) {
            de = QDate(m.year(), m.month(), 1);
            filtro = BrFormat::format(m, u"MMMM") + QStringLiteral(" de ") + QString::number(m.year());
        } else {
            de = FInicio;
            filtro = BrFormat::format(FInicio, u"MMM/yyyy") + QStringLiteral(" até ") + BrFormat::format(m, u"MMM/yyyy");
        }
    }
    // The end is the last second of the day, so movements on the final day fall inside the span.
    setDataFiltro(QDateTime(de, QTime(0, 0)), QDateTime(ate, QTime(23, 59, 59)));
    SetFilterText(filtro);
    lbFiltro->setText(filtro);

    // Must come before mostrarValores, which only reads the results. k and somenteMes go along
    // with the dates, so the calculation works on the same months that the bands below will show.
    OrcamentoData->CalcTotaisOrcEDet(FCurrPlanOrcId, FContas, FPlanContas, de, ate, k, somenteMes);
    mostrarValores();

    // Follows the span shown, not the whole budget. For one from November 2023 to October 2024, k
    // = 2 ends in December and needs no year in the captions, while k = 3 reaches January and
    // does.
    const bool anosDiferentes = de.year() != ate.year();
    for (int p = 1; p <= 12; ++p) {
        // With k = 4, bands 1 to 4 are visible, or band 4 alone when the box is ticked; k = 0
        // shows the twelve.
        const bool visivel = k == 0 || (somenteMes ? p == k : p <= k);
        const QDate mes = FInicio.addMonths(p - 1);
        grdResDetOrc->SetBandCaption(FBandasMes[p - 1], anosDiferentes ? BrFormat::format(mes, u"MMM/yy")
                                                                       : BrFormat::format(mes, u"MMM"));
        for (int c : grdResDetOrc->BandColumns(FBandasMes[p - 1]))
            grdResDetOrc->SetColumnVisible(c, visivel);
    }
    // With a single month on view the total band is hidden, as there are no months to add up.
    for (int c : grdResDetOrc->BandColumns(FBandaTotal))
        grdResDetOrc->SetColumnVisible(c, !somenteMes);
    grdResDetOrc->ApplyRowHeights();
    grdResDetOrc->BestFitColumns(6, 0);
}

// Copies the current record of mdtResOrcamento to the labels and charts. It calculates nothing
// itself, so it is right only after CalcTotaisOrcEDet has run.
void TResOrcamentoFrm::mostrarValores()
{
    TDataSet &r = OrcamentoData->mdtResOrcamento;
    const auto texto = [&r](const char *aCampo) { return r.fieldByName(QString::fromLatin1(aCampo)).displayText(); };
    const auto dinheiro = [&r](const char *aCampo) { return r.fieldByName(QString::fromLatin1(aCampo)).asMoney(); };
    lbRecOrc->setText(texto("RecOrc"));
    lbDespOrc->setText(texto("DespOrc"));
    lbResOrcado->setText(texto("ResOrcado"));
    lbRecRealTotal->setText(texto("RecRealTotal"));
    lbDespRealTotal->setText(texto("DespRealTotal"));
    lbResRealizado->setText(texto("ResRealizado"));
    lbResDifTotal->setText(texto("ResDifTotal"));
    for (QFrame *pn : {pnResOrcado, pnResRealizado}) {
        // Compared with an empty Money, so a result of exactly zero counts as not negative and is
        // shown in blue.
        const bool negativo = dinheiro(pn == pnResOrcado ? "ResOrcado" : "ResRealizado") < Money();
        colorir(pn, negativo ? FundoVermelho : FundoAzul, negativo ? Vermelho : AzulValor);
        QLabel *l = pn == pnResOrcado ? lbResOrcado : lbResRealizado;
        // The label is coloured along with its panel because it fills its own background once it
        // has been through colorir; leaving it out would keep the colours of an earlier result.
        colorir(l, negativo ? FundoVermelho : FundoAzul, negativo ? Vermelho : AzulValor);
    }

    const auto lado = [&](const char *aPrefixo, TGrafico *aGrafico, QLabel *aOrc, QLabel *aReal, QLabel *aProg,
                          QLabel *aDif, QLabel *aDifCap, QFrame *aPnDif, const QColor *aCores, const QColor &anAlerta) {
        const QString p = QString::fromLatin1(aPrefixo);
        // Builds the field name from the side's prefix: "Rec" with "Dif" reads RecDif, "Desp" with
        // "Dif" reads DespDif. Both sides therefore need the same set of fields in the dataset.
        const auto campo = [&](const char *c) { return r.fieldByName(p + QString::fromLatin1(c)); };
        aOrc->setText(campo("Orc").displayText());
        aReal->setText(campo("Real").displayText());
        aProg->setText(campo("Prog").displayText());
        aDif->setText(campo("Dif").displayText());
        // DifTipo tells how to read Dif: 1 means the budget was exceeded by that amount, another
        // value that it is still missing. Caption, panel colour and the third series all follow
        // this one test.
        const bool excedente = campo("DifTipo").asInteger() == 1;
        const QString legenda = excedente ? QStringLiteral("excedente") : QStringLiteral("faltando");
        aDifCap->setText(legenda);
        colorir(aPnDif, excedente ? anAlerta : Branco, QColor(0, 0, 0));
        // A single unnamed category with three series of one value each, stacked in this order.
        // The third reuses the panel's caption, so legend and panel say the same.
        aGrafico->SetDados({QString()},
                           {{QStringLiteral("realizado"), {campo("Real").asMoney().toDouble()}, aCores[0]},
                            {QStringLiteral("agendado"), {campo("Prog").asMoney().toDouble()}, aCores[1]},
                            {legenda, {campo("Dif").asMoney().toDouble()}, excedente ? anAlerta : aCores[2]}});
    };
    lado("Rec", chartRec, lbRecOrcGraf, lbRecReal, lbRecProg, lbRecDif, lbRecDifCap, pnRecDif, CoresRec, AlertaReceita);
    lado("Desp", chartDesp, lbDespOrcGraf, lbDespReal, lbDespProg, lbDespDif, lbDespDifCap, pnDespDif, CoresDesp,
         AlertaDespesa);
}

void TResOrcamentoFrm::btContasClick()
{
    if (!ContaData)
        return;
    btContas->SetDown(true);
    // Releases the button on each way out, after the recalculation too, so it cannot stay pressed.
    const auto solta = qScopeGuard([this] { btContas->SetDown(false); });
    const QPoint abaixo = btContas->mapToGlobal(QPoint(0, btContas->height()));
    // The list is handed over by address for the picker to change, and the page recalculates only
    // when the call returns true. The point passed is the button's lower left corner on the
    // screen, so the picker can open below it.
    if (ContaData->SelMultiConta(-1, &FContas, abaixo.x(), abaixo.y(), false, false, false))
        atualizar();
}

void TResOrcamentoFrm::btPlanContasClick()
{
    if (!CategoriaAux)
        return;
    btPlanContas->SetDown(true);
    const auto solta = qScopeGuard([this] { btPlanContas->SetDown(false); });
    const QPoint abaixo = btPlanContas->mapToGlobal(QPoint(0, btPlanContas->height()));
    // Works on a copy, so FPlanContas stays as it was when the picker returns false.
    std::optional<QList<int>> ids = FPlanContas;
    if (CategoriaAux->SelMultiPlanConta(ids, abaixo.x(), abaixo.y(), false)) {
        // An empty optional after a confirmed choice stands for no restriction, so the full list
        // of category ids takes its place. An engaged but empty list is kept as it is.
        FPlanContas = ids ? *ids : CategoriaAux->GetPlanContasIds();
        atualizar();
    }
}
