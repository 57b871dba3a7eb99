#include "reports/ui/TSaldoNoTempoRelFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "app/ui/TSelPeriodoForm.h"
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

const QString ComCentavos = QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)");
const QString SemCentavos = QStringLiteral("#,#,#,#,#,0;(#,#,#,#,#,0)");

TznButton *botao(QWidget *aPai, const QString &aNome, const QString &aTexto, const QString &aDica, int aTag)
{
    auto *b = new TznButton(aTexto, aPai);
    b->setObjectName(aNome);
    b->setToolTip(aDica);
    b->setProperty("Tag", aTag);
    return b;
}

// The hourglass for the length of a load, restored in every case.
struct Ampulheta
{
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TSaldoNoTempoRelFrm::TSaldoNoTempoRelFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    FDados = new TSaldoNoTempoDados(this);
    qrContas = FDados->qrContas;
    mtbSaldoNoTempo = FDados->mtbSaldoNoTempo;

    QHBoxLayout *l = layoutFiltros();
    l->addWidget(new QLabel(QStringLiteral("Períodos:"), pnlFiltros));
    bt7 = botao(pnlFiltros, QStringLiteral("bt7"), QStringLiteral("7"), QStringLiteral("Últimos 7 dias"), 0);
    bt30 = botao(pnlFiltros, QStringLiteral("bt30"), QStringLiteral("30"), QStringLiteral("Últimos 30 dias"), 1);
    bt60 = botao(pnlFiltros, QStringLiteral("bt60"), QStringLiteral("60"), QStringLiteral("Últimos 60 dias"), 2);
    btMes = botao(pnlFiltros, QStringLiteral("btMes"), QString(), QStringLiteral("Mês atual"), 4);
    btAno = botao(pnlFiltros, QStringLiteral("btAno"), QString(), QStringLiteral("Ano atual"), 5);
    btFiltroPersonalizado = botao(pnlFiltros, QStringLiteral("btFiltroPersonalizado"), QStringLiteral("..."),
                                  QStringLiteral("Personalizado..."), 6);
    for (TznButton *b : {bt7, bt30, bt60, btMes, btAno, btFiltroPersonalizado})
        l->addWidget(b);
    for (TznButton *b : {bt7, bt30, bt60, btMes, btAno})
        kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { FiltrarPeriodo(b); });
    kit::Ligar(btFiltroPersonalizado, &QAbstractButton::clicked, this, [this] { btFiltroPersonalizadoClick(); });

    l->addSpacing(12);
    auto *lbIntervalo = new QLabel(QStringLiteral("Intervalo:"), pnlFiltros);
    cbIntervalo = new QComboBox(pnlFiltros);
    cbIntervalo->setObjectName(QStringLiteral("cbIntervalo"));
    cbIntervalo->addItems({QStringLiteral("Diário"), QStringLiteral("Semanal"), QStringLiteral("Mensal"),
                           QStringLiteral("Trimestral")});
    lbIntervalo->setBuddy(cbIntervalo);
    l->addWidget(lbIntervalo);
    l->addWidget(cbIntervalo);
    chCentavos = new QCheckBox(QStringLiteral("Mostrar Centavos"), pnlFiltros);
    chCentavos->setObjectName(QStringLiteral("chCentavos"));
    chCentavos->setChecked(true);
    l->addWidget(chCentavos);
    lbMoeda = new QLabel(QStringLiteral("Moeda:"), pnlFiltros);
    lkpMoeda = new QComboBox(pnlFiltros);
    lkpMoeda->setObjectName(QStringLiteral("lkpMoeda"));
    lbMoeda->setBuddy(lkpMoeda);
    l->addWidget(lbMoeda);
    l->addWidget(lkpMoeda);
    l->addSpacing(12);
    btRelatorio = botao(pnlFiltros, QStringLiteral("btRelatorio"), QStringLiteral("Relatório"),
                        QStringLiteral("Mostrar Relatório"), 0);
    btGrafico = botao(pnlFiltros, QStringLiteral("btGrafico"), QStringLiteral("Gráfico"),
                      QStringLiteral("Mostrar Gráfico"), 1);
    l->addWidget(btRelatorio);
    l->addWidget(btGrafico);
    l->addStretch(1);

    layoutFiltros2()->addWidget(new QLabel(QStringLiteral("Filtros:"), pnlFiltros2));
    btConta = botao(pnlFiltros2, QStringLiteral("btConta"), QStringLiteral("Contas"), QStringLiteral("Esclher Contas"), 0);
    layoutFiltros2()->addWidget(btConta);
    layoutFiltros2()->addStretch(1);
    pnlFiltros2->setVisible(true);

    pgcRelatorio = new QStackedWidget(pnlRelatorio);
    pgcRelatorio->setObjectName(QStringLiteral("pgcRelatorio"));
    layoutRelatorio()->addWidget(pgcRelatorio);

    pvtSaldoNoTempo = new TModeloPivo(this);
    pvtSaldoNoTempo->setObjectName(QStringLiteral("pvtSaldoNoTempo"));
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

int TSaldoNoTempoRelFrm::MoedaId() const { return lkpMoeda->currentData().isValid() ? lkpMoeda->currentData().toInt() : 1; }

void TSaldoNoTempoRelFrm::OpenReport(int anID)
{
    TModelReportFrm::OpenReport(anID);
    SetReportId(anID);
    pgcRelatorio->setCurrentWidget(grdSaldoNoTempo);
    const QDate hoje = Relogio::Hoje();
    if (ResourcesData) {
        ResourcesData->AtualizarDataBtFiltros(nullptr, btMes, btAno, hoje);
        ResourcesData->SetActiveBtColor({btConta, btFiltroPersonalizado});
    } else {
        btMes->setText(BrFormat::format(hoje, u"MMM"));
        btAno->setText(BrFormat::format(hoje, u"yyyy"));
    }

    // The currencies by code, the default one chosen; shown only with several in use.
    lkpMoeda->clear();
    if (CategoriaAux) {
        TDataSet &moedas = CategoriaAux->qrViewMoeda;
        moedas.close();
        moedas.open();
        for (moedas.first(); !moedas.eof(); moedas.next())
            lkpMoeda->addItem(moedas.fieldByName(QStringLiteral("SIGLA")).asString(),
                              moedas.fieldByName(QStringLiteral("ID")).asInteger());
    }
    const int padrao = ConfigData ? ConfigData->MoedaDefID() : 1;
    lkpMoeda->setCurrentIndex(std::max(0, lkpMoeda->findData(padrao > 0 ? padrao : 1)));
    const bool variasMoedas = ContaData && ContaData->TemVariasMoedas();
    lbMoeda->setVisible(variasMoedas);
    lkpMoeda->setVisible(variasMoedas);

    FContas = ContaData ? ContaData->GetTodasContas(MoedaId(), true) : QList<int>();

    if (FBtPeriodo)
        FBtPeriodo->SetDown(false);
    FBtPeriodo = bt7;
    bt7->SetDown(true);
    definirPeriodo(0);
    textoFiltro(0);
    btRelatorio->SetDown(true);
    btGrafico->SetDown(false);
    SetIsPortrait(false);
    carregar();
    SetTitle(QStringLiteral("Histórico de Saldo"));
}

void TSaldoNoTempoRelFrm::CloseFrame()
{
    if (CategoriaAux)
        CategoriaAux->qrViewMoeda.close();
    mtbSaldoNoTempo->close();
    qrContas->close();
    pvtSaldoNoTempo->Limpar();
    TModelReportFrm::CloseFrame();
}

QWidget *TSaldoNoTempoRelFrm::GetDxConponent() { return pgcRelatorio->currentWidget(); }

void TSaldoNoTempoRelFrm::definirPeriodo(int aTag)
{
    const QDate hoje = Relogio::Hoje();
    QDateTime de(hoje.addDays(-30), QTime(0, 0));
    QDateTime ate(hoje, QTime(0, 0));
    switch (aTag) {
    case 0: de = QDateTime(hoje.addDays(-7), QTime(0, 0)); break;
    case 1: de = QDateTime(hoje.addDays(-30), QTime(0, 0)); break;
    case 2: de = QDateTime(hoje.addDays(-60), QTime(0, 0)); break;
    case 4:
        de = QDateTime(RelatorioFormatos::InicioMes(hoje), QTime(0, 0));
        ate = RelatorioFormatos::FimMes(hoje);
        break;
    case 5:
        de = QDateTime(RelatorioFormatos::InicioAno(hoje), QTime(0, 0));
        ate = RelatorioFormatos::FimDia(QDate(hoje.year(), 12, 31));
        break;
    default: break;
    }
    setDataFiltro(de, ate);
}

void TSaldoNoTempoRelFrm::textoFiltro(int aTag)
{
    const QString de = BrFormat::format(DataDe().date(), u"dd/MM/yyyy");
    if (aTag == 6) {
        SetFilterText(QStringLiteral("De ") + de + QStringLiteral(" até ") + BrFormat::format(DataAte().date(), u"dd/MM/yyyy"));
        return;
    }
    const QList<TznButton *> botoes{bt7, bt30, bt60, btMes, btAno};
    QString texto;
    for (TznButton *b : botoes)
        if (b->property("Tag").toInt() == aTag)
            texto = b->toolTip();
    if (aTag >= 0 && aTag <= 2)
        texto += QStringLiteral(", desde ") + de;
    SetFilterText(texto);
}

void TSaldoNoTempoRelFrm::pressionar(TznButton *aBotao)
{
    if (FBtPeriodo && FBtPeriodo != aBotao)
        FBtPeriodo->SetDown(false);
    FBtPeriodo = aBotao;
    if (aBotao)
        aBotao->SetDown(true);
}

void TSaldoNoTempoRelFrm::FiltrarPeriodo(TznButton *aBotao)
{
    if (!aBotao || aBotao == FBtPeriodo)
        return;
    pressionar(aBotao);
    const int tag = aBotao->property("Tag").toInt();
    definirPeriodo(tag);
    textoFiltro(tag);
    carregar();
}

void TSaldoNoTempoRelFrm::btFiltroPersonalizadoClick()
{
    TznButton *anterior = FBtPeriodo;
    const QDateTime deAntes = DataDe(), ateAntes = DataAte();
    pressionar(btFiltroPersonalizado);
    QDate de = DataDe().date(), ate = DataAte().date();
    if (anterior != btFiltroPersonalizado) {
        de = Relogio::Hoje().addDays(-30);
        ate = RelatorioFormatos::FimMes(Relogio::Hoje()).date();
    }
    repaint();
    const QPoint abaixo = btFiltroPersonalizado->mapToGlobal(QPoint(0, btFiltroPersonalizado->height()));
    const QPoint barra = pnlFiltros->mapToGlobal(QPoint(0, 0));
    if (TSelPeriodoForm::ShowPeriodo(barra.x(), abaixo.y(), de, ate, false, apaLeft, 0) == 1) {
        setDataFiltro(QDateTime(de, QTime(0, 0)), QDateTime(ate, QTime(0, 0)));
        textoFiltro(6);
        carregar();
        return;
    }
    // Cancelled: the previous button and its period, as they were.
    btFiltroPersonalizado->SetDown(false);
    FBtPeriodo = nullptr;
    pressionar(anterior);
    setDataFiltro(deAntes, ateAntes);
    textoFiltro(anterior ? anterior->property("Tag").toInt() : 6);
}

void TSaldoNoTempoRelFrm::btOpRelClick(TznButton *aBotao)
{
    if (!aBotao || aBotao->Down())
        return;
    const bool grafico = aBotao == btGrafico;
    btRelatorio->SetDown(!grafico);
    btGrafico->SetDown(grafico);
    pgcRelatorio->setCurrentWidget(grafico ? static_cast<QWidget *>(chvSaldoNoTempo) : grdSaldoNoTempo);
}

void TSaldoNoTempoRelFrm::btContaClick()
{
    if (!ContaData)
        return;
    btConta->SetDown(true);
    bool escolheu = false;
    try {
        const QPoint abaixo = btConta->mapToGlobal(QPoint(0, btConta->height()));
        escolheu = ContaData->SelMultiConta(lkpMoeda->isVisible() ? MoedaId() : -1, &FContas, abaixo.x(), abaixo.y(),
                                            false, false, false);
    } catch (...) {
        btConta->SetDown(false);
        throw;
    }
    btConta->SetDown(false);
    if (escolheu)
        carregar();
}

void TSaldoNoTempoRelFrm::cbIntervaloPropertiesChange()
{
    if (!Opening())
        carregar();
}

void TSaldoNoTempoRelFrm::chCentavosPropertiesChange()
{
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
    if (TField *f = mtbSaldoNoTempo->findField(QStringLiteral("SaldoAtual")))
        f->setDisplayFormat(formato);
    pvtSaldoNoTempo->SetFormato(formato);
    chvSaldoNoTempo->FormatoValor = formato;
}

void TSaldoNoTempoRelFrm::carregar()
{
    Ampulheta ampulheta;
    const int intervalo = Intervalo();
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
    for (int r = 0; r < ds.recordCount(); ++r)
        registros.append({{ds.valueAt(r, fTipo).toString(), ds.valueAt(r, fConta).toString()},
                          ds.valueAt(r, fData),
                          {ds.valueAt(r, fSaldo).toDouble()}});
    const bool porDia = intervalo == isDiario || intervalo == isSemanal;
    pvtSaldoNoTempo->SetCampoColuna(QStringLiteral("Data"), [porDia](const QVariant &v) {
        return porDia ? BrFormat::format(v.toDate(), u"dd/MM/yyyy") : RelatorioFormatos::Data(v.toDate(), QStringLiteral("mmmm/yyyy"));
    });
    pvtSaldoNoTempo->SetRegistros(registros);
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
        s.Nome = pvtSaldoNoTempo->ChaveLinha(r).value(1);
        for (int c = 0; c < colunas; ++c)
            s.Valores << pvtSaldoNoTempo->Valor(r, c).toDouble();
        series << s;
    }
    chvSaldoNoTempo->SetDados(pvtSaldoNoTempo->TextosColuna(), series);
}
