/*
 * Builds the filter bar, a pivot grid and a column chart of receipts against expenses, and refills
 * both from a single load. The constructor creates the widgets and the data object, OpenReport
 * sets the starting state, and the filter handlers lead to carregar, which runs the load and
 * copies the two resulting datasets into the pivot model and the chart. The interval, currency and
 * transfer handlers do nothing while Opening() is true, because OpenReport makes one load of its
 * own after every filter has its value. Both views are filled by each successful load, so changing
 * page needs no new query.
 */
#include "reports/ui/TRecVsDespFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TModeloPivo.h"
#include "reports/TRecVsDespDados.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TGradePivo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

namespace {

// The section after the semicolon is for negative numbers: a result of -50 shows as 50 with two
// decimals inside parentheses, without a minus sign. Pivot and chart share it so that both write
// an amount the same way.
const QString Formato = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");

} // namespace

TRecVsDespFrm::TRecVsDespFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    // The four dataset pointers below are borrowed from FDados, so they are good only while it
    // exists.
    FDados = new TRecVsDespDados(this);
    qrRecVsDesp = FDados->qrRecVsDesp;
    qrRecVsDespChart = FDados->qrRecVsDespChart;
    mtbRecVsDesp = FDados->mtbRecVsDesp;
    mtbRecVsDespChart = FDados->mtbRecVsDespChart;
    FPeriodoNaDireita = true;

    criarPeriodos(true);
    QHBoxLayout *l = layoutFiltros();
    l->addSpacing(12);
    auto *lbIntervalo = new QLabel(QStringLiteral("Intervalo:"), pnlFiltros);
    cbIntervalo = new QComboBox(pnlFiltros);
    cbIntervalo->setObjectName(QStringLiteral("cbIntervalo"));
    // Intervalo() returns the index of the chosen item, so the order of these texts has to match
    // the ir* constants that carregar compares it with.
    cbIntervalo->addItems({QStringLiteral("Diário"), QStringLiteral("Semanal"), QStringLiteral("Mensal"),
                           QStringLiteral("Anual")});
    cbIntervalo->setCurrentIndex(irSemanal);
    lbIntervalo->setBuddy(cbIntervalo);
    l->addWidget(lbIntervalo);
    l->addWidget(cbIntervalo);
    chUsarTransf = new QCheckBox(QStringLiteral("Considerar Transferências"), pnlFiltros);
    chUsarTransf->setObjectName(QStringLiteral("chUsarTransf"));
    l->addWidget(chUsarTransf);
    lbMoeda = new QLabel(QStringLiteral("Moeda:"), pnlFiltros);
    lkpMoeda = new QComboBox(pnlFiltros);
    lkpMoeda->setObjectName(QStringLiteral("lkpMoeda"));
    lbMoeda->setBuddy(lkpMoeda);
    l->addWidget(lbMoeda);
    l->addWidget(lkpMoeda);
    l->addSpacing(12);
    btRelatorio = BotaoFiltro(pnlFiltros, QStringLiteral("btRelatorio"), QStringLiteral("Relatório"),
                              QStringLiteral("Mostrar Relatório"), 0);
    btGrafico = BotaoFiltro(pnlFiltros, QStringLiteral("btGrafico"), QStringLiteral("Gráfico"),
                            QStringLiteral("Mostrar Gráfico"), 1);
    l->addWidget(btRelatorio);
    l->addWidget(btGrafico);
    l->addStretch(1);

    layoutFiltros2()->addWidget(new QLabel(QStringLiteral("Filtros:"), pnlFiltros2));
    btConta = BotaoFiltro(pnlFiltros2, QStringLiteral("btConta"),
                          QStringLiteral("Contas"), QStringLiteral("Esclher Contas"), 0);
    layoutFiltros2()->addWidget(btConta);
    layoutFiltros2()->addStretch(1);
    pnlFiltros2->setVisible(true);

    pgcRelatorio = new QStackedWidget(pnlRelatorio);
    pgcRelatorio->setObjectName(QStringLiteral("pgcRelatorio"));
    layoutRelatorio()->addWidget(pgcRelatorio);

    pvtRecVsDesp = new TModeloPivo(this);
    pvtRecVsDesp->setObjectName(QStringLiteral("pvtRecVsDesp"));
    // The records built in carregar carry no field names. Their two row keys and three values must
    // come in the order given here and in the next call, or amounts land under the wrong heading.
    pvtRecVsDesp->SetCamposLinha({QStringLiteral("Tipo da Conta"), QStringLiteral("Conta")});
    pvtRecVsDesp->SetCamposDados({QStringLiteral("Receitas"), QStringLiteral("Despesas"), QStringLiteral("Saldo")});
    pvtRecVsDesp->SetTotalLinhas(true, QStringLiteral("Total"));
    pvtRecVsDesp->SetTotalColunas(true, QStringLiteral("Total"));
    pvtRecVsDesp->SetFormato(Formato);
    pvtRecVsDesp->CorNegativo = TRelatorioData::stProgRed.CorTexto;
    grdRecVsDesp = new TGradePivo(pgcRelatorio);
    grdRecVsDesp->setObjectName(QStringLiteral("grdRecVsDesp"));
    grdRecVsDesp->SetModelo(pvtRecVsDesp);
    pgcRelatorio->addWidget(grdRecVsDesp);

    chvRecVsDesp = new TGrafico(TGrafico::Tipo::Colunas, pgcRelatorio);
    chvRecVsDesp->setObjectName(QStringLiteral("chvRecVsDesp"));
    chvRecVsDesp->FormatoValor = Formato;
    pgcRelatorio->addWidget(chvRecVsDesp);

    // The signals are linked after the combos have been filled and given their default, so
    // building the form starts no load.
    kit::Ligar(btRelatorio, &QAbstractButton::clicked, this, [this] { btOpRelClick(btRelatorio); });
    kit::Ligar(btGrafico, &QAbstractButton::clicked, this, [this] { btOpRelClick(btGrafico); });
    kit::Ligar(btConta, &QAbstractButton::clicked, this, [this] { btContaClick(); });
    kit::Ligar(cbIntervalo, &QComboBox::currentIndexChanged, this, [this] { cbIntervaloPropertiesChange(); });
    kit::Ligar(lkpMoeda, &QComboBox::currentIndexChanged, this, [this] { lkpMoedaPropertiesChange(); });
    kit::Ligar(chUsarTransf, &QCheckBox::toggled, this, [this] { chUsarTransfClick(); });
}

int TRecVsDespFrm::Intervalo() const { return cbIntervalo->currentIndex(); }

// An empty combo, or an item without data, gives an invalid QVariant; currency 1 is used then.
int TRecVsDespFrm::MoedaId() const { return lkpMoeda->currentData().isValid() ? lkpMoeda->currentData().toInt() : 1; }

void TRecVsDespFrm::OpenReport(int anID)
{
    TModelReportFrm::OpenReport(anID);
    SetReportId(anID);
    // The page is set together with the down state of the two buttons further on, as the chart may
    // still be showing from an earlier opening.
    pgcRelatorio->setCurrentWidget(grdRecVsDesp);
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btConta});
    // The currencies come first because MoedaId() on the next line reads this combo; in the other
    // order the accounts would be fetched for a stale or default currency.
    PreencherMoedas(lkpMoeda, lbMoeda);
    FContas = ContaData ? ContaData->GetTodasContas(MoedaId(), true) : QList<int>();
    // carregar reads DataDe() and DataAte(), so the period has to be chosen before it runs.
    iniciarPeriodo(bt30);
    btRelatorio->SetDown(true);
    btGrafico->SetDown(false);
    SetIsPortrait(false);
    carregar();
    SetTitle(QStringLiteral("Receitas x Despesas"));
}

void TRecVsDespFrm::CloseFrame()
{
    FDados->Fechar();
    TModelReportFrm::CloseFrame();
}

QWidget *TRecVsDespFrm::GetDxConponent() { return pgcRelatorio->currentWidget(); }

void TRecVsDespFrm::btOpRelClick(TznButton *aBotao)
{
    alternarPagina(aBotao, btRelatorio, btGrafico, pgcRelatorio, grdRecVsDesp, chvRecVsDesp);
}

void TRecVsDespFrm::btContaClick()
{
    // A hidden currency combo sends -1 in place of a currency id. isVisible() is also false while
    // a parent widget is hidden, so the test makes sense only with the form on screen.
    if (escolherContas(btConta, lkpMoeda->isVisible() ? MoedaId() : -1, FContas))
        carregar();
}

void TRecVsDespFrm::cbIntervaloPropertiesChange()
{
    // Filling or resetting a combo while the form opens also emits its change signal; without this
    // test each of those would run the query again.
    if (!Opening())
        carregar();
}

void TRecVsDespFrm::lkpMoedaPropertiesChange()
{
    if (!Opening())
        carregar();
}

void TRecVsDespFrm::chUsarTransfClick()
{
    if (!Opening())
        carregar();
}

void TRecVsDespFrm::carregar()
{
    // A local object, so its destructor runs on each way out, including the rethrow below.
    CursorOcupado ampulheta;
    TFiltroRecVsDesp filtro;
    filtro.MoedaId = MoedaId();
    filtro.Contas = FContas;
    filtro.De = DataDe();
    filtro.Ate = DataAte();
    filtro.ConsiderarTransferencias = chUsarTransf->isChecked();
    // Without ConfigData both invoice options count as false.
    filtro.UsarVencFatura = ConfigData && ConfigData->UsarVencFatResDesp();
    filtro.SoFaturasFechadas = ConfigData && ConfigData->UsarFatFechadaRel();
    // Read once, so that the load and the column headings below work with the same interval.
    const int intervalo = Intervalo();
    try {
        FDados->Carregar(filtro, intervalo);
    } catch (...) {
        // A failed load empties both views before the error goes on to the caller; otherwise the
        // previous figures would stay on screen under the new filters.
        pvtRecVsDesp->Limpar();
        chvRecVsDesp->SetDados({}, {});
        throw;
    }
    QList<TModeloPivo::Registro> registros;
    TDataSet &t = *mtbRecVsDesp;
    for (t.first(); !t.eof(); t.next())
        registros.append({{t.fieldByName(QStringLiteral("TipoConta_Nome")).asString(),
                           t.fieldByName(QStringLiteral("Conta_Nome")).asString()},
                          t.fieldByName(QStringLiteral("Data")).value(),
                          {t.fieldByName(QStringLiteral("TotalRec")).asFloat(), t.fieldByName(QStringLiteral("TotalDesp")).asFloat(),
                           t.fieldByName(QStringLiteral("Saldo")).asFloat()}});
    // Daily and weekly columns both take the full date; a monthly column shows month and year, and
    // a yearly one for a day in 2024 shows just 2024.
    const QString mascara = intervalo == irMensal ? QStringLiteral("mmmm/yyyy")
                            : intervalo == irAnual ? QStringLiteral("yyyy")
                                                   : QStringLiteral("dd/mm/yyyy");
    // The mask is copied into the lambda because the model can call it after this method has
    // returned and the local is gone.
    pvtRecVsDesp->SetCampoColuna(QStringLiteral("Data"),
                                 [mascara](const QVariant &v) { return RelatorioFormatos::Data(v.toDate(), mascara); });
    pvtRecVsDesp->SetRegistros(registros);
    grdRecVsDesp->AjustarColunas();

    // The categories and the three value lists grow by one in each pass, so position i in a series
    // belongs to category i. A row skipped for one list would shift the rest of it.
    QStringList categorias;
    TSerieGrafico rec{QStringLiteral("Receitas"), {}, TRelatorioData::stBarRec.Fundo};
    TSerieGrafico desp{QStringLiteral("Despesas"), {}, TRelatorioData::stBarDesp.Fundo};
    TSerieGrafico saldo{QStringLiteral("Saldo"), {}, TRelatorioData::stBarRes.Fundo};
    TDataSet &c = *mtbRecVsDespChart;
    for (c.first(); !c.eof(); c.next()) {
        categorias << c.fieldByName(QStringLiteral("DataStr")).asString();
        rec.Valores << c.fieldByName(QStringLiteral("TotalRec")).asFloat();
        desp.Valores << c.fieldByName(QStringLiteral("TotalDesp")).asFloat();
        saldo.Valores << c.fieldByName(QStringLiteral("Saldo")).asFloat();
    }
    chvRecVsDesp->SetDados(categorias, {rec, desp, saldo});
}
