/*
 * Shows the balance of each chosen account up to a date, as a grouped table or as a pie of the
 * positive balances. Both views read the same query: carregar fills it through FDados, regroups
 * the table and then has montarGrafico rebuild the pie from the loaded rows. A changed date or an
 * accepted account choice leads to carregar. OpenReport has to set FContas before it touches the
 * date, because the date handler loads at once with whatever accounts are there.
 */
#include "reports/ui/TSaldoContasRelFrm.h"

#include "accounts/TContaData.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/TSaldoContasRelDados.h"
#include "reports/ui/KitGraficos.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The part after the semicolon formats negative amounts, which appear in parentheses instead of
// with a minus sign. The table's totals and the pie share this text, so a change here alters both.
const QString FormatoSaldo = QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)");

} // namespace

// Builds the widgets and connects them, but loads nothing; the first figures come with OpenReport.
// The handlers are connected last, when each widget they use exists.
TSaldoContasRelFrm::TSaldoContasRelFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    FDados = new TSaldoContasRelDados(this);
    qrResContas = FDados->qrResContas;

    auto *lbData = new QLabel(QStringLiteral("Saldo até:"), pnlFiltros);
    edDataAte = new QDateEdit(pnlFiltros);
    edDataAte->setObjectName(QStringLiteral("edDataAte"));
    edDataAte->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edDataAte->setCalendarPopup(true);
    lbData->setBuddy(edDataAte);
    btRelatorio = BotaoFiltro(pnlFiltros, QStringLiteral("btRelatorio"), QStringLiteral("Relatório"),
                              QStringLiteral("Mostrar Relatório"), 0);
    btGrafico = BotaoFiltro(pnlFiltros, QStringLiteral("btGrafico"), QStringLiteral("Gráfico"),
                            QStringLiteral("Mostrar Gráfico"), 1);
    layoutFiltros()->addWidget(lbData);
    layoutFiltros()->addWidget(edDataAte);
    layoutFiltros()->addSpacing(16);
    layoutFiltros()->addWidget(btRelatorio);
    layoutFiltros()->addWidget(btGrafico);
    layoutFiltros()->addStretch(1);

    // The second bar carries the account choice.
    auto *lbFiltros = new QLabel(QStringLiteral("Filtros:"), pnlFiltros2);
    btConta = BotaoFiltro(pnlFiltros2, QStringLiteral("btConta"),
                          QStringLiteral("Contas"), QStringLiteral("Esclher Contas"), 0);
    layoutFiltros2()->addWidget(lbFiltros);
    layoutFiltros2()->addWidget(btConta);
    layoutFiltros2()->addStretch(1);
    pnlFiltros2->setVisible(true);

    pgcRelatorio = new QStackedWidget(pnlRelatorio);
    pgcRelatorio->setObjectName(QStringLiteral("pgcRelatorio"));
    layoutRelatorio()->addWidget(pgcRelatorio);

    grdResConta = new kit::GridView(pgcRelatorio);
    grdResConta->setObjectName(QStringLiteral("grdResConta"));
    FModelo = new TDataSetModel(qrResContas, this);
    grdResConta->SetModel(FModelo);
    kit::GridColumn *moeda = grdResConta->AddColumn(QStringLiteral("MOEDA_SIGLA"), QStringLiteral("Moeda"));
    moeda->SetVisible(false);
    kit::GridColumn *tipo = grdResConta->AddColumn(QStringLiteral("TIPO_CONTA"), QStringLiteral("Tipo da conta"));
    tipo->SetVisible(false);
    // Level 1 leaves level 0 free for the currency, which carregar places above the account type
    // when several currencies are in use.
    tipo->SetGroupIndex(1);
    kit::GridColumn *nome = grdResConta->AddColumn(QStringLiteral("NOME"), QStringLiteral("Conta"));
    nome->SetWidth(320);
    // The footer's caption under the account column.
    nome->SetFooterKind(kit::SummaryKind::Count);
    // The formatter ignores the count it receives and returns fixed text, so the summary kind
    // serves to give this column a footer cell, not to show a number.
    nome->SetSummaryFormatter([](const QVariant &) { return QStringLiteral("Saldo Total"); });
    kit::GridColumn *saldo = grdResConta->AddColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"));
    saldo->SetWidth(160);
    saldo->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    saldo->SetFooterKind(kit::SummaryKind::Sum);
    saldo->SetGroupSummaryKind(kit::SummaryKind::Sum);
    saldo->SetSummaryFormatter([](const QVariant &v) { return DisplayFormat::formatFloat(v.toDouble(), FormatoSaldo); });
    // Runs after the last AddColumn so that it reaches the two hidden grouping columns as well.
    for (kit::GridColumn *c : grdResConta->Columns()) {
        c->SetFiltering(false);
        c->SetVisibleForCustomization(false);
    }
    grdResConta->SetFooterVisible(true);
    pgcRelatorio->addWidget(grdResConta);

    chvResContas = new TGrafico(TGrafico::Tipo::Pizza, pgcRelatorio);
    chvResContas->setObjectName(QStringLiteral("chvResContas"));
    chvResContas->FormatoValor = FormatoSaldo;
    chvResContas->PizzaComValor = true;
    pgcRelatorio->addWidget(chvResContas);

    kit::Ligar(edDataAte, &QDateEdit::dateChanged, this, [this] { edDataAtePropertiesChange(); });
    kit::Ligar(btConta, &QAbstractButton::clicked, this, [this] { btContaClick(); });
    kit::Ligar(btRelatorio, &QAbstractButton::clicked, this, [this] { btOpRelClick(btRelatorio); });
    kit::Ligar(btGrafico, &QAbstractButton::clicked, this, [this] { btOpRelClick(btGrafico); });
}

TSaldoContasRelFrm::~TSaldoContasRelFrm()
{
    // The grid lets go of the model before the query goes.
    grdResConta->SetModel(nullptr);
}

void TSaldoContasRelFrm::OpenReport(int anID)
{
    TModelReportFrm::OpenReport(anID);
    SetReportId(anID);
    FVariasMoedas = false;
    // The -1 goes where TSaldoNoTempoRelFrm passes a currency id, since this report is not tied to
    // one currency. Without ContaData the list is empty.
    FContas = ContaData ? ContaData->GetTodasContas(-1, true) : QList<int>();
    btRelatorio->SetDown(true);
    btGrafico->SetDown(false);
    pgcRelatorio->setCurrentWidget(grdResConta);
    SetIsPortrait(true);
    SetTitle(QStringLiteral("Resumo das Contas"));
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btConta});
    const QDate hoje = Relogio::Hoje();
    // QDateEdit emits dateChanged only when the value really changes. If the frame is reopened on
    // the same day, setDate would do nothing and the old figures would stay, so the handler is
    // called directly. Either branch leads to one load.
    if (edDataAte->date() == hoje)
        edDataAtePropertiesChange();
    else
        edDataAte->setDate(hoje);   // the change handler loads
}

QWidget *TSaldoContasRelFrm::GetDxConponent()
{
    return pgcRelatorio->currentWidget();
}

void TSaldoContasRelFrm::edDataAtePropertiesChange()
{
    SetFilterText(QStringLiteral("Saldo até: ") + BrFormat::format(edDataAte->date(), u"dd/MM/yyyy"));
    carregar();
}

// The order matters: the query is filled first, then FVariasMoedas is refreshed, and only then are
// the table and the pie arranged, since both depend on that flag.
void TSaldoContasRelFrm::carregar()
{
    FDados->Carregar(FContas, edDataAte->date());
    FVariasMoedas = ContaData && ContaData->TemVariasMoedas();
    grdResConta->BeginUpdate();
    // Index 0 makes the currency the outer group, above the account type at 1; -1 takes it out of
    // the grouping.
    grdResConta->ColumnByFieldName(QStringLiteral("MOEDA_SIGLA"))->SetGroupIndex(FVariasMoedas ? 0 : -1);
    // A grand total over several currencies would add unlike amounts, such as 100 in one and 50 in
    // another to 150, so only the group sums remain then.
    grdResConta->SetFooterVisible(!FVariasMoedas);
    grdResConta->EndUpdate();
    grdResConta->FullExpand();
    montarGrafico();
}

void TSaldoContasRelFrm::montarGrafico()
{
    // A pie per currency with several; balances of 0 or less cannot be drawn as a slice
    // and stay in the table only.
    QMap<QString, double> porConta;   // categories sorted ascending
    QStringList moedas;
    QMap<QPair<QString, QString>, double> valores;
    TDataSet &ds = *qrResContas;
    // Field positions are looked up once; the loop then reads by row number.
    const int fNome = ds.fieldByName(QStringLiteral("NOME")).index();
    const int fMoeda = ds.fieldByName(QStringLiteral("MOEDA_SIGLA")).index();
    const int fSaldo = ds.fieldByName(QStringLiteral("Saldo")).index();
    for (int r = 0; r < ds.recordCount(); ++r) {
        const double saldo = ds.valueAt(r, fSaldo).toDouble();
        if (saldo <= 0)
            continue;
        const QString nome = ds.valueAt(r, fNome).toString();
        // With a single currency the key stays empty, so the rows all fall into one series, which
        // is named "Saldo" further down.
        const QString moeda = FVariasMoedas ? ds.valueAt(r, fMoeda).toString() : QString();
        porConta[nome] += saldo;
        if (!moedas.contains(moeda))
            moedas << moeda;
        // Accounts with the same name and currency are added together: two of 100 and 50 become
        // one slice of 150.
        valores[{moeda, nome}] += saldo;
    }
    const QStringList categorias = porConta.keys();
    QList<TSerieGrafico> series;
    for (const QString &moeda : std::as_const(moedas)) {
        TSerieGrafico s;
        s.Nome = moeda.isEmpty() ? QStringLiteral("Saldo") : moeda;
        // Each series needs one value per category, in the same order. A missing pair yields 0:
        // with A holding 100 in the first currency and B 50 in the second, the series are (100, 0)
        // and (0, 50).
        for (const QString &c : categorias)
            s.Valores << valores.value({moeda, c});
        series << s;
    }
    // Also called when no balance is positive; both lists are then empty.
    chvResContas->SetDados(categorias, series);
}

void TSaldoContasRelFrm::btContaClick()
{
    // FContas is both handed to the choice and used by carregar; a false result leaves the loaded
    // figures as they are.
    if (escolherContas(btConta, -1, FContas))
        carregar();
}

void TSaldoContasRelFrm::btOpRelClick(TznButton *aBotao)
{
    alternarPagina(aBotao, btRelatorio, btGrafico, pgcRelatorio, grdResConta, chvResContas);
}
