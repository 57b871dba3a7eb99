/*
 * Builds a ranking screen with two pages, a grid and a pie chart, both fed from the one table that
 * the data object holds. The constructor creates the widgets and connects them; Open then sets
 * currency, accounts and period, in that order, and runs the first load. Filter changes lead to
 * carregar, which copies the widgets' state into a filter record, has the table refilled and
 * rebuilds the pie from its rows. The combo handlers stay idle while Opening() is true.
 */
#include "reports/ui/TRelPlanContaCompFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelPlanContaCompDados.h"
#include "reports/ui/KitGraficos.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Two sections split by a semicolon, the second putting negative amounts in parentheses. The
// grid's footer and the pie share it, so a total reads the same in both.
const QString FormatoFooter = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");

} // namespace

TRelPlanContaCompFrm::TRelPlanContaCompFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    setObjectName(QStringLiteral("RelPlanContaCompFrm"));
    FDados = new TRelPlanContaCompDados(this);
    // Borrowed from FDados, which keeps ownership; the grid's model and the pie loop in carregar
    // read this same table.
    mtbResReceitas = FDados->mtbResReceitas;

    QHBoxLayout *l = layoutFiltros();
    const QList<TznButton *> periodos = criarPeriodos(periodosMensais(), personalizadoMensal(0));
    // The buttons are taken by position, so a change in the order of the period list must be
    // matched here.
    bt3 = periodos.at(0);
    bt6 = periodos.at(1);
    bt12 = periodos.at(2);
    btAnoAnterior = periodos.at(3);
    btAnoAtual = periodos.at(4);
    l->addSpacing(12);
    btRelatorio = BotaoFiltro(pnlFiltros, QStringLiteral("btRelatorio"), QStringLiteral("Relatório"),
                              QStringLiteral("Mostrar Relatório"), 0);
    btGrafico = BotaoFiltro(pnlFiltros, QStringLiteral("btGrafico"), QStringLiteral("Gráfico"),
                            QStringLiteral("Mostrar Gráfico de Receitas x Despesas"), 1);
    l->addWidget(btRelatorio);
    l->addWidget(btGrafico);
    l->addStretch(1);

    QHBoxLayout *l2 = layoutFiltros2();
    l2->addWidget(new QLabel(QStringLiteral("Filtros:"), pnlFiltros2));
    btConta = BotaoFiltro(pnlFiltros2, QStringLiteral("btConta"),
                          QStringLiteral("Contas"), QStringLiteral("Esclher Contas"), 0);
    l2->addWidget(btConta);
    auto *lbTipo = new QLabel(QStringLiteral("Tipo de Lançamento:"), pnlFiltros2);
    cbTipoLanc = new QComboBox(pnlFiltros2);
    cbTipoLanc->setObjectName(QStringLiteral("cbTipoLanc"));
    // The second argument is what TipoLanc() returns, 0 for income and 1 for expenses; the title
    // and the text colour both test for 0.
    cbTipoLanc->addItem(QStringLiteral("Receitas"), 0);
    cbTipoLanc->addItem(QStringLiteral("Despesas"), 1);
    lbTipo->setBuddy(cbTipoLanc);
    auto *lbItens = new QLabel(QStringLiteral("Qtde de itens:"), pnlFiltros2);
    cbQtdeItens = new QComboBox(pnlFiltros2);
    cbQtdeItens->setObjectName(QStringLiteral("cbQtdeItens"));
    for (int n : {5, 10, 15, 20})
        cbQtdeItens->addItem(QString::number(n), n);
    cbQtdeItens->addItem(QStringLiteral("(Todos)"), int(TRelPlanContaCompDados::Todos));
    // Index 1 is the item for 10 rows. Open does not set it again, only the constructor does.
    cbQtdeItens->setCurrentIndex(1);
    lbItens->setBuddy(cbQtdeItens);
    lbMoeda = new QLabel(QStringLiteral("Moeda:"), pnlFiltros2);
    lkpMoeda = new QComboBox(pnlFiltros2);
    lkpMoeda->setObjectName(QStringLiteral("lkpMoeda"));
    lbMoeda->setBuddy(lkpMoeda);
    for (QWidget *w : std::initializer_list<QWidget *>{lbTipo, cbTipoLanc, lbItens, cbQtdeItens, lbMoeda, lkpMoeda})
        l2->addWidget(w);
    l2->addStretch(1);
    pnlFiltros2->setVisible(true);

    lbInfo = new QLabel(QStringLiteral("Resultado obtido a partir das receitas e despesas realizadas. Isto inclui contas a "
                                       "pagar e receber baixadas, assim como lançametnos registrados diretamente nas "
                                       "contas. É possível considerar ou não as transferências no resultado."),
                        pnlTitulo);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    pnlTitulo->layout()->addWidget(lbInfo);

    pgcRelatorio = new QStackedWidget(pnlRelatorio);
    pgcRelatorio->setObjectName(QStringLiteral("pgcRelatorio"));
    layoutRelatorio()->addWidget(pgcRelatorio);

    grdResRec = new kit::GridView(pgcRelatorio);
    grdResRec->setObjectName(QStringLiteral("grdResRec"));
    FModelo = new TDataSetModel(mtbResReceitas, this);
    grdResRec->SetModel(FModelo);
    kit::GridColumn *cat = grdResRec->AddColumn(QStringLiteral("PlanConta"), TermoCategoria);
    cat->SetWidth(420);
    cat->SetFooterKind(kit::SummaryKind::Count);
    // The count is only a means to get a footer cell under this column: the formatter ignores the
    // number and writes the label for the sum beside it.
    cat->SetSummaryFormatter([](const QVariant &) { return QStringLiteral("Total"); });
    kit::GridColumn *total = grdResRec->AddColumn(QStringLiteral("Total"), QStringLiteral("Total"));
    total->SetWidth(160);
    total->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->SetFooterKind(kit::SummaryKind::Sum);
    total->SetSummaryFormatter([](const QVariant &v) { return DisplayFormat::formatFloat(v.toDouble(), FormatoFooter); });
    // Must follow both AddColumn calls, as it reaches only the columns that exist by now.
    for (kit::GridColumn *c : grdResRec->Columns()) {
        c->SetFiltering(false);
        c->SetVisibleForCustomization(false);
    }
    grdResRec->SetFooterVisible(true);
    // The colour comes from the combo and not from the row, because a load brings one side only.
    // The handler asks TipoLanc() at each call, so it needs no update when the side changes.
    grdResRec->SetContentStyleHandler([this](int, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        kit::CellStyle s;
        s.textColor = TipoLanc() == 0 ? CoresRelatorio::Azul : CoresRelatorio::Vermelho;
        return s;
    });
    pgcRelatorio->addWidget(grdResRec);

    chartRecvsDesp = new TGrafico(TGrafico::Tipo::Pizza, pgcRelatorio);
    chartRecvsDesp->setObjectName(QStringLiteral("chartRecvsDesp"));
    chartRecvsDesp->FormatoValor = FormatoFooter;
    chartRecvsDesp->ClareamentoPizza = 18;
    // With 20 rows the chart has two pages, of 12 and 8 categories.
    chartRecvsDesp->SetCategoriasPorPagina(12);
    pgcRelatorio->addWidget(chartRecvsDesp);

    // Connected last: adding the first item to an empty combo and setCurrentIndex both change the
    // current index, and would otherwise call the handlers while the grid and chart are not yet
    // built.
    kit::Ligar(btRelatorio, &QAbstractButton::clicked, this, [this] { btOpRelClick(btRelatorio); });
    kit::Ligar(btGrafico, &QAbstractButton::clicked, this, [this] { btOpRelClick(btGrafico); });
    kit::Ligar(btConta, &QAbstractButton::clicked, this, [this] { btContaClick(); });
    kit::Ligar(cbTipoLanc, &QComboBox::currentIndexChanged, this, [this] { cbTipoLancPropertiesEditValueChanged(); });
    kit::Ligar(cbQtdeItens, &QComboBox::currentIndexChanged, this, [this] { cbTipoLancPropertiesEditValueChanged(); });
    kit::Ligar(lkpMoeda, &QComboBox::currentIndexChanged, this, [this] { lkpMoedaPropertiesChange(); });
}

TRelPlanContaCompFrm::~TRelPlanContaCompFrm()
{
    // The grid and its model let go of the memory table before it goes.
    grdResRec->SetModel(nullptr);
    // Deleted by hand because the frame's children go only after this body, and FDados, created
    // before the model, could then be destroyed while the model still refers to its table.
    delete FModelo;
}

int TRelPlanContaCompFrm::TipoLanc() const { return cbTipoLanc->currentData().toInt(); }

int TRelPlanContaCompFrm::Itens() const { return cbQtdeItens->currentData().toInt(); }

int TRelPlanContaCompFrm::MoedaId() const
{
    // An empty combo returns invalid data, which toInt() would turn into 0; currency 1 is used
    // instead.
    return lkpMoeda->currentData().isValid() ? lkpMoeda->currentData().toInt() : 1;
}

// The order matters: the currency combo is filled before MoedaId() picks the accounts, and the
// period is set before carregar reads its dates.
void TRelPlanContaCompFrm::Open()
{
    TModelReportFrm::Open();
    SetIsPortrait(true);
    SetTitle(QStringLiteral("Maiores Receitas e Despesas"));
    // Both buttons and the page are set together, so a frame reopened after showing the pie starts
    // on the list with matching buttons.
    btRelatorio->SetDown(true);
    btGrafico->SetDown(false);
    pgcRelatorio->setCurrentWidget(grdResRec);

    PreencherMoedas(lkpMoeda, lbMoeda);
    // Applied at each opening, since the column took its caption from TermoCategoria when the
    // constructor ran.
    if (kit::GridColumn *c = grdResRec->ColumnByFieldName(QStringLiteral("PlanConta")))
        c->SetCaption(TermoCategoria);

    const QDate hoje = Relogio::Hoje();
    if (ResourcesData) {
        ResourcesData->AtualizarAnoBtFiltro(hoje.addYears(-1), btAnoAnterior);
        ResourcesData->AtualizarAnoBtFiltro(hoje, btAnoAtual);
        ResourcesData->SetActiveBtColor({btConta, btFiltroPersonalizado});
    } else {
        // Without the shared resources only the year is written: on a day in 2025 the buttons read
        // 2024 and 2025.
        btAnoAnterior->setText(QString::number(hoje.year() - 1));
        btAnoAtual->setText(QString::number(hoje.year()));
    }
    FContas = ContaData ? ContaData->GetContasShowProgFx(MoedaId()) : QList<int>();

    iniciarPeriodo(bt6);
    carregar();
}

void TRelPlanContaCompFrm::UpdateFrame()
{
    TModelReportFrm::UpdateFrame();
    textoTitulo();
    textoPeriodo();
}

// The account choice does not outlast the frame: the list is emptied here and Open fills it again
// for the current currency.
void TRelPlanContaCompFrm::CloseFrame()
{
    TModelReportFrm::CloseFrame();
    if (CategoriaAux)
        CategoriaAux->qrViewMoeda.close();
    FDados->Fechar();
    FContas.clear();
}

QWidget *TRelPlanContaCompFrm::GetDxConponent() { return pgcRelatorio->currentWidget(); }

void TRelPlanContaCompFrm::textoTitulo()
{
    const QString lado = TipoLanc() == 0 ? QStringLiteral("Receitas") : QStringLiteral("Despesas");
    lbTitulo->setText(QStringLiteral("Maiores ") + lado);
    chartRecvsDesp->SetTitulo(QStringLiteral("Maiores ") + lado);
}

// Only swaps the page. No load is needed, because carregar fills the grid and the chart every
// time, whichever is shown.
void TRelPlanContaCompFrm::btOpRelClick(TznButton *aBotao)
{
    alternarPagina(aBotao, btRelatorio, btGrafico, pgcRelatorio, grdResRec, chartRecvsDesp);
}

void TRelPlanContaCompFrm::btContaClick()
{
    // A hidden currency combo sends -1 in place of an id. isVisible() is also false while a parent
    // is hidden, so the test counts on the frame being on screen.
    if (escolherContas(btConta, lkpMoeda->isVisible() ? MoedaId() : -1, FContas))
        carregar();
}

// Serves both the side combo and the row count combo.
void TRelPlanContaCompFrm::cbTipoLancPropertiesEditValueChanged()
{
    if (!Opening())
        carregar();
}

void TRelPlanContaCompFrm::lkpMoedaPropertiesChange()
{
    if (!Opening())
        carregar();
}

void TRelPlanContaCompFrm::carregar()
{
    // The load processes events while it runs, so a timer or queued call could come back in here.
    // Such a nested call is dropped, not queued.
    if (FCarregando)
        return;
    FCarregando = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdResRec->BeginUpdate();
    // Runs on every way out, including the rethrow below. Override cursors stack, so each one set
    // needs one restore, and the flag is cleared last to keep nested calls out until the end.
    const auto restaurar = qScopeGuard([this] {
        grdResRec->EndUpdate();
        QApplication::restoreOverrideCursor();
        textoTitulo();
        textoPeriodo();
        FCarregando = false;
    });
    TFiltroPlanContaComp f;
    f.De = DataDe().date();
    f.Ate = DataAte().date();
    f.Tipo = TipoLanc();
    f.Itens = Itens();
    f.Contas = FContas;
    // Both settings count as off when there is no ConfigData.
    f.UsarVencFatura = ConfigData && ConfigData->UsarVencFatResDesp();
    f.SoFaturasFechadas = ConfigData && ConfigData->UsarFatFechadaRel();
    try {
        FDados->Carregar(f, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (...) {
        // Empties the pie so that slices of an earlier load do not stay up after a failed one; the
        // error still goes on to the caller.
        chartRecvsDesp->SetDados({}, {});
        throw;
    }
    // The pie: one slice per row, in the table's (descending) order.
    QStringList nomes;
    TSerieGrafico serie;
    serie.Nome = QStringLiteral("Total");
    TDataSet &t = *mtbResReceitas;
    // The slices are named from PlanContaChart, while the grid shows PlanConta. Indexes are looked
    // up once, ahead of the loop.
    const int fNome = t.fieldByName(QStringLiteral("PlanContaChart")).index();
    const int fTotal = t.fieldByName(QStringLiteral("Total")).index();
    for (int r = 0; r < t.recordCount(); ++r) {
        // Names and values are appended in step, since the chart pairs them by position. An empty
        // table gives no names and a series without values.
        nomes << t.valueAt(r, fNome).toString();
        serie.Valores << t.valueAt(r, fTotal).toDouble();
    }
    chartRecvsDesp->SetDados(nomes, {serie});
}
