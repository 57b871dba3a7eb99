/*
 * Shows how account balances develop over a period, as a pivot table with accounts in rows and
 * dates in columns, or as a line chart. carregar does the loading: FDados fills mtbSaldoNoTempo,
 * its rows are copied into the pivot, and montarGrafico draws from the pivot, not from the table,
 * so the pivot must be filled first. The interval, cents and currency handlers skip the load while
 * Opening() is true, and OpenReport ends its preparation with a load of its own.
 */
#include "reports/ui/TSaldoNoTempoRelFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "app/ui/TSelPeriodoForm.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TModeloPivo.h"
#include "reports/TRelatorioData.h"
#include "reports/TSaldoNoTempoDados.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TGradePivo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

namespace {

// Amounts with and without cents, negatives in parentheses. aplicarFormato picks one and gives it
// to the table field, the pivot and the chart alike.
const QString ComCentavos = QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)");
const QString SemCentavos = QStringLiteral("#,#,#,#,#,0;(#,#,#,#,#,0)");

} // namespace

TSaldoNoTempoRelFrm::TSaldoNoTempoRelFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    FDados = new TSaldoNoTempoDados(this);
    qrContas = FDados->qrContas;
    mtbSaldoNoTempo = FDados->mtbSaldoNoTempo;

    criarPeriodos(false);
    QHBoxLayout *l = layoutFiltros();
    l->addSpacing(12);
    auto *lbIntervalo = new QLabel(QStringLiteral("Intervalo:"), pnlFiltros);
    cbIntervalo = new QComboBox(pnlFiltros);
    cbIntervalo->setObjectName(QStringLiteral("cbIntervalo"));
    // The order of the items is significant: Intervalo() returns the index, which goes to FDados
    // and is compared with isDiario and isSemanal. Moving an item changes what gets loaded.
    cbIntervalo->addItems({QStringLiteral("Diário"), QStringLiteral("Semanal"), QStringLiteral("Mensal"),
                           QStringLiteral("Trimestral")});
    lbIntervalo->setBuddy(cbIntervalo);
    l->addWidget(lbIntervalo);
    l->addWidget(cbIntervalo);
    chCentavos = new QCheckBox(QStringLiteral("Mostrar Centavos"), pnlFiltros);
    chCentavos->setObjectName(QStringLiteral("chCentavos"));
    // Set before toggled is connected, so this initial tick starts no load.
    chCentavos->setChecked(true);
    l->addWidget(chCentavos);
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

    pvtSaldoNoTempo = new TModeloPivo(this);
    pvtSaldoNoTempo->setObjectName(QStringLiteral("pvtSaldoNoTempo"));
    // The order here must match the keys built in carregar, type first and account second;
    // montarGrafico relies on it too when it takes key 1 as the name of a line.
    pvtSaldoNoTempo->SetCamposLinha({QStringLiteral("Tipo de Conta"), QStringLiteral("Conta")});
    pvtSaldoNoTempo->SetCamposDados({QStringLiteral("Saldo")});
    pvtSaldoNoTempo->SetTotalLinhas(true, QStringLiteral("Saldo do período"));
    pvtSaldoNoTempo->SetTotalColunas(false, QString());
    pvtSaldoNoTempo->CorNegativo = TRelatorioData::stProgRed.CorTexto;
    grdSaldoNoTempo = new TGradePivo(pgcRelatorio);
    grdSaldoNoTempo->setObjectName(QStringLiteral("grdSaldoNoTempo"));
    grdSaldoNoTempo->SetModelo(pvtSaldoNoTempo);
    pgcRelatorio->addWidget(grdSaldoNoTempo);

    chvSaldoNoTempo = new TGrafico(TGrafico::Tipo::Linhas, pgcRelatorio);
    chvSaldoNoTempo->setObjectName(QStringLiteral("chvSaldoNoTempo"));
    chvSaldoNoTempo->LarguraLinha = 2;
    chvSaldoNoTempo->TamanhoMarcador = 8;
    chvSaldoNoTempo->MarcadorQuadrado = true;
    pgcRelatorio->addWidget(chvSaldoNoTempo);

    kit::Ligar(btRelatorio, &QAbstractButton::clicked, this, [this] { btOpRelClick(btRelatorio); });
    kit::Ligar(btGrafico, &QAbstractButton::clicked, this, [this] { btOpRelClick(btGrafico); });
    kit::Ligar(btConta, &QAbstractButton::clicked, this, [this] { btContaClick(); });
    kit::Ligar(cbIntervalo, &QComboBox::currentIndexChanged, this, [this] { cbIntervaloPropertiesChange(); });
    kit::Ligar(chCentavos, &QCheckBox::toggled, this, [this] { chCentavosPropertiesChange(); });
    kit::Ligar(lkpMoeda, &QComboBox::currentIndexChanged, this, [this] { lkpMoedaPropertiesEditValueChanged(); });
}

int TSaldoNoTempoRelFrm::Intervalo() const { return cbIntervalo->currentIndex(); }

// An empty currency box has no valid current data; id 1 is used then, so callers get an id in any
// case.
int TSaldoNoTempoRelFrm::MoedaId() const { return lkpMoeda->currentData().isValid() ? lkpMoeda->currentData().toInt() : 1; }

void TSaldoNoTempoRelFrm::OpenReport(int anID)
{
    TModelReportFrm::OpenReport(anID);
    SetReportId(anID);
    pgcRelatorio->setCurrentWidget(grdSaldoNoTempo);
    iniciarPeriodo(bt7);
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btConta});

    // The currencies by code, the default one chosen; shown only with several in use.
    PreencherMoedas(lkpMoeda, lbMoeda);

    // Has to follow PreencherMoedas, because MoedaId() reads the currency box and would otherwise
    // give the fallback or an earlier choice.
    FContas = ContaData ? ContaData->GetTodasContas(MoedaId(), true) : QList<int>();

    btRelatorio->SetDown(true);
    btGrafico->SetDown(false);
    SetIsPortrait(false);
    // Period, currency and accounts must be in place by now, as carregar reads all three.
    carregar();
    SetTitle(QStringLiteral("Histórico de Saldo"));
}

void TSaldoNoTempoRelFrm::CloseFrame()
{
    if (CategoriaAux)
        CategoriaAux->qrViewMoeda.close();
    mtbSaldoNoTempo->close();
    qrContas->close();
    // The pivot holds its own copy of the rows, so closing the table alone would leave the old
    // figures in it.
    pvtSaldoNoTempo->Limpar();
    TModelReportFrm::CloseFrame();
}

QWidget *TSaldoNoTempoRelFrm::GetDxConponent() { return pgcRelatorio->currentWidget(); }

void TSaldoNoTempoRelFrm::btOpRelClick(TznButton *aBotao)
{
    alternarPagina(aBotao, btRelatorio, btGrafico, pgcRelatorio, grdSaldoNoTempo, chvSaldoNoTempo);
}

void TSaldoNoTempoRelFrm::btContaClick()
{
    // The account choice is tied to the selected currency only while the currency box is on
    // screen; otherwise -1 is passed. In Qt, isVisible() is also false when a parent widget is
    // hidden.
    if (escolherContas(btConta, lkpMoeda->isVisible() ? MoedaId() : -1, FContas))
        carregar();
}

void TSaldoNoTempoRelFrm::cbIntervaloPropertiesChange()
{
    // Keeps changes made to the box during opening from starting a load before the other filters
    // are ready.
    if (!Opening())
        carregar();
}

void TSaldoNoTempoRelFrm::chCentavosPropertiesChange()
{
    // The whole load is repeated, and the new format is applied as part of it.
    if (!Opening())
        carregar();
}

void TSaldoNoTempoRelFrm::lkpMoedaPropertiesEditValueChanged()
{
    if (!Opening())
        carregar();
}

void TSaldoNoTempoRelFrm::aplicarFormato()
{
    const QString formato = chCentavos->isChecked() ? ComCentavos : SemCentavos;
    // The field may not exist, for instance when a load failed before the table was built; the
    // pivot and the chart still get the format.
    if (TField *f = mtbSaldoNoTempo->findField(QStringLiteral("SaldoAtual")))
        f->setDisplayFormat(formato);
    pvtSaldoNoTempo->SetFormato(formato);
    chvSaldoNoTempo->FormatoValor = formato;
}

void TSaldoNoTempoRelFrm::carregar()
{
    CursorOcupado ampulheta;
    const int intervalo = Intervalo();
    // The destructor of this local guard runs on every way out, a rethrown exception included. It
    // is destroyed before ampulheta, which was declared earlier, so the columns are fitted before
    // the busy cursor object goes.
    struct Restaurar
    {
        TSaldoNoTempoRelFrm *f;
        ~Restaurar()
        {
            // The format and the table's fields as the user chose them, in every case.
            f->aplicarFormato();
            f->grdSaldoNoTempo->AjustarColunas();
        }
    } restaurar{this};
    try {
        // Painting goes on while the table fills; clicks wait for the load to end.
        FDados->Carregar(MoedaId(), FContas, DataDe(), DataAte(), intervalo,
                         [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (...) {
        // After a failed load the pivot is emptied and the chart redrawn from it, so neither shows
        // figures that belong to earlier filters. The error then goes on to the caller.
        pvtSaldoNoTempo->Limpar();
        montarGrafico();
        throw;
    }
    QList<TModeloPivo::Registro> registros;
    TDataSet &ds = *mtbSaldoNoTempo;
    const int fTipo = ds.fieldByName(QStringLiteral("Tipo_Conta")).index();
    const int fConta = ds.fieldByName(QStringLiteral("Conta_Nome")).index();
    const int fData = ds.fieldByName(QStringLiteral("Data")).index();
    const int fSaldo = ds.fieldByName(QStringLiteral("SaldoAtual")).index();
    registros.reserve(ds.recordCount());
    // Each table row becomes one record: the two row keys, the date as column value and the
    // balance as the only data value.
    for (int r = 0; r < ds.recordCount(); ++r)
        registros.append({{ds.valueAt(r, fTipo).toString(), ds.valueAt(r, fConta).toString()},
                          ds.valueAt(r, fData),
                          {ds.valueAt(r, fSaldo).toDouble()}});
    // Daily and weekly columns need the full date, as in 31/03/2024; monthly and quarterly ones
    // show just the month and year. The flag is captured by value, so the function given to the
    // pivot does not depend on a local variable of this method.
    const bool porDia = intervalo == isDiario || intervalo == isSemanal;
    pvtSaldoNoTempo->SetCampoColuna(QStringLiteral("Data"), [porDia](const QVariant &v) {
        return porDia ? BrFormat::format(v.toDate(), u"dd/MM/yyyy") : RelatorioFormatos::Data(v.toDate(), QStringLiteral("mmmm/yyyy"));
    });
    pvtSaldoNoTempo->SetRegistros(registros);
    // The guard applies the format again on leaving, but that comes after the chart has received
    // its data; this call puts the format in place beforehand.
    aplicarFormato();
    montarGrafico();
}

void TSaldoNoTempoRelFrm::montarGrafico()
{
    // The pivot's columns are the chart's categories; one line per account.
    QList<TSerieGrafico> series;
    const int colunas = int(pvtSaldoNoTempo->ValoresColuna().size());
    for (int r = 0; r < pvtSaldoNoTempo->LinhasDados(); ++r) {
        TSerieGrafico s;
        // Key 0 is the account type and key 1 the account, following SetCamposLinha.
        s.Nome = pvtSaldoNoTempo->ChaveLinha(r).value(1);
        // Walks the pivot's columns so that point c of each line belongs to column text c. Two
        // accounts over three dates give two series of three values; a cell without a value counts
        // as 0.
        for (int c = 0; c < colunas; ++c)
            s.Valores << pvtSaldoNoTempo->Valor(r, c).toDouble();
        series << s;
    }
    // With an emptied pivot there are no rows to walk, so the chart receives an empty list of
    // series.
    chvSaldoNoTempo->SetDados(pvtSaldoNoTempo->TextosColuna(), series);
}
