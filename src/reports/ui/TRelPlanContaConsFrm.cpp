/*
 * Shows amounts by category in a banded table, with a category band on the left, one column per
 * period step and a total band. The constructor creates the largest number of value columns once,
 * and each load shows only as many as the period needs. Open resets the filters and runs the first
 * load; later filter changes come back to carregar, which labels the columns and has the data
 * object fill the table. Row heights and cell styles are then worked out from flags stored in the
 * rows.
 */
#include "reports/ui/TRelPlanContaConsFrm.h"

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
#include "reports/RelatorioFormatos.h"
#include "reports/TRelPlanContaConsDados.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

using CoresRelatorio::Vermelho;
// Backgrounds for rows with IsTotal 1, for rows with IsTotal 2 or more, and for the Total column
// of ordinary rows, in that order.
const QColor FundoSubTotal(242, 242, 242);
const QColor FundoTotal(221, 235, 247);
const QColor FundoColunaTotal(248, 248, 248);

} // namespace

TRelPlanContaConsFrm::TRelPlanContaConsFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    setObjectName(QStringLiteral("RelPlanContaConsFrm"));
    FDados = new TRelPlanContaConsDados(this);
    mtbPCCons = FDados->mtbPCCons;

    QHBoxLayout *l = layoutFiltros();
    // MaxColunas goes along because the table below has just that many value columns, and a longer
    // period would have months with no place to go.
    const QList<TznButton *> periodos = criarPeriodos(periodosMensais(), personalizadoMensal(TRelPlanContaConsDados::MaxColunas));
    // Taken by position, so the order of the period list must stay in step with these members.
    bt3 = periodos.at(0);
    bt6 = periodos.at(1);
    bt12 = periodos.at(2);
    btAnoAnterior = periodos.at(3);
    btAnoAtual = periodos.at(4);
    l->addSpacing(12);
    lbMoeda = new QLabel(QStringLiteral("Moeda:"), pnlFiltros);
    lkpMoeda = new QComboBox(pnlFiltros);
    lkpMoeda->setObjectName(QStringLiteral("lkpMoeda"));
    lbMoeda->setBuddy(lkpMoeda);
    l->addWidget(lbMoeda);
    l->addWidget(lkpMoeda);
    l->addStretch(1);

    QHBoxLayout *l2 = layoutFiltros2();
    l2->addWidget(new QLabel(QStringLiteral("Filtros:"), pnlFiltros2));
    btConta = BotaoFiltro(pnlFiltros2, QStringLiteral("btConta"),
                          QStringLiteral("Contas"), QStringLiteral("Esclher Contas"), 0);
    btPlanConta = BotaoFiltro(pnlFiltros2, QStringLiteral("btPlanConta"), TermoCategorias,
                              QStringLiteral("Escolher Planos de Contas"), 0);
    chUsarSaldoCt = new QCheckBox(QStringLiteral("Mostrar Saldo Anterior"), pnlFiltros2);
    chUsarSaldoCt->setObjectName(QStringLiteral("chUsarSaldoCt"));
    chUsarSaldoCt->setChecked(true);
    chMostrarNA = new QCheckBox(QStringLiteral("Mostrar (Não Associados)"), pnlFiltros2);
    chMostrarNA->setObjectName(QStringLiteral("chMostrarNA"));
    btFixarTotal = BotaoFiltro(pnlFiltros2, QStringLiteral("btFixarTotal"),
                               QStringLiteral("Fixar Total"), QString(), 0);
    btOcultarZerados = BotaoFiltro(pnlFiltros2, QStringLiteral("btOcultarZerados"), QStringLiteral("Ocultar Zerados"),
                                   QString(), 0);
    // The last two buttons are left out of this list because they go in after the stretch, which
    // pushes them to the right end of the row.
    for (QWidget *w : std::initializer_list<QWidget *>{btConta, btPlanConta, chUsarSaldoCt, chMostrarNA})
        l2->addWidget(w);
    l2->addStretch(1);
    l2->addWidget(btFixarTotal);
    l2->addWidget(btOcultarZerados);
    pnlFiltros2->setVisible(true);

    lbInfo = new QLabel(QStringLiteral("Resultado obtido a partir das receitas e despesas realizadas. Isto inclui contas a "
                                       "pagar e receber que foram baixadas, assim como lançamentos registrados diretamente "
                                       "nas contas. "),
                        pnlTitulo);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    pnlTitulo->layout()->addWidget(lbInfo);

    grdPCCons = new kit::BandedTableView(pnlRelatorio);
    grdPCCons->setObjectName(QStringLiteral("grdPCCons"));
    tbvPCCons = grdPCCons;
    FModelo = new TDataSetModel(mtbPCCons, this);
    grdPCCons->SetSourceModel(FModelo);
    // Fixed on the left so that the category stays in view while the months scroll sideways.
    grdPCCons->AddBand(QStringLiteral("Categoria"), {QStringLiteral("PlanContaStr")}, kit::BandFixed::Left);
    QStringList meses;
    // Field names count from 1, not 0. aplicarLegendas builds the same names, so both loops must
    // keep to the table's naming.
    for (int i = 1; i <= TRelPlanContaConsDados::MaxColunas; ++i)
        meses << QStringLiteral("Valor_") + QString::number(i);
    grdPCCons->AddBand(QStringLiteral("Meses"), meses);
    // The band's handle is kept because Open and btFixarTotalClick change its fixing later.
    FBandaTotal = grdPCCons->AddBand(QStringLiteral("Total"), {QStringLiteral("Total")});
    grdPCCons->SetBandHeadersVisible(false);
    layoutRelatorio()->addWidget(grdPCCons);

    // Row heights and styles by the kind of row.
    const auto campo = [this](int aLinha, const char *aNome) {
        // Looks the field up by name at each call, so the handlers do not depend on the order of
        // the table's fields.
        return mtbPCCons->valueAt(aLinha, mtbPCCons->fieldByName(QString::fromLatin1(aNome)).index());
    };
    grdPCCons->SetRowHeightHandler([campo](int r) {
        const int isTotal = campo(r, "IsTotal").toInt();
        // Only IsTotal 2 and 3 get the taller row; subtotals with 1 keep the ordinary 26.
        return isTotal == 2 || isTotal == 3 ? 30 : 26;
    });
    grdPCCons->SetContentStyleHandler([this, campo](int r, int c) -> std::optional<kit::CellStyle> {
        // The view can ask about a row that the table does not hold, for instance while it is
        // being refilled. Such a cell gets no style, and valueAt is not reached.
        if (r < 0 || r >= mtbPCCons->loadedRecordCount())
            return std::nullopt;
        const int isTotal = campo(r, "IsTotal").toInt();
        const bool despesa = campo(r, "Tipo").toInt() == 1;
        // Turns the column into a field index. A negative result leaves the name empty, and the
        // tests on the name below then all fail.
        const int fCampo = FModelo->fieldIndex(c);
        const QString nome = fCampo >= 0 ? mtbPCCons->field(fCampo).fieldName() : QString();
        kit::CellStyle s;
        QFont negrito = font();
        negrito.setBold(true);
        // Subtotals turn red as a whole row, label included, when they belong to the expense side.
        if (isTotal == 1) {
            s.color = FundoSubTotal;
            s.font = negrito;
            if (despesa)
                s.textColor = Vermelho;
        } else if (isTotal >= 2) {
            s.color = FundoTotal;
            s.font = negrito;
            // Here the sign of each cell decides, not the side: in one total row -150 is red while
            // 80 keeps the normal colour. The name test also keeps a negative field index away
            // from valueAt, as an empty name matches neither pattern.
            const bool valor = nome.startsWith(QStringLiteral("Valor_")) || nome == QStringLiteral("Total");
            if (valor && mtbPCCons->valueAt(r, fCampo).toDouble() < 0)
                s.textColor = Vermelho;
        } else {
            // A category that has children is set in bold to stand out from the ones under it.
            if (campo(r, "TemFilhos").toInt() == 1)
                s.font = negrito;
            if (despesa)
                s.textColor = Vermelho;
            if (nome == QStringLiteral("Total"))
                s.color = FundoColunaTotal;
        }
        return s;
    });

    // Connected after the widgets have their initial state, so the setChecked above does not call
    // a handler.
    kit::Ligar(btConta, &QAbstractButton::clicked, this, [this] { btContaClick(); });
    kit::Ligar(btPlanConta, &QAbstractButton::clicked, this, [this] { btPlanContaClick(); });
    kit::Ligar(lkpMoeda, &QComboBox::currentIndexChanged, this, [this] { lkpMoedaPropertiesChange(); });
    kit::Ligar(chUsarSaldoCt, &QCheckBox::toggled, this, [this] { chUsarSaldoCtPropertiesEditValueChanged(); });
    kit::Ligar(chMostrarNA, &QCheckBox::toggled, this, [this] { chMostrarNAPropertiesEditValueChanged(); });
    kit::Ligar(btFixarTotal, &QAbstractButton::clicked, this, [this] { btFixarTotalClick(); });
    kit::Ligar(btOcultarZerados, &QAbstractButton::clicked, this, [this] { btOcultarZeradosClick(); });
}

TRelPlanContaConsFrm::~TRelPlanContaConsFrm()
{
    // The table and its model let go of the memory table before it goes.
    grdPCCons->SetSourceModel(nullptr);
    // Not left to the frame's own clean-up, which runs after this body and could destroy FDados,
    // the older child, before the model that reads its table.
    delete FModelo;
}

int TRelPlanContaConsFrm::Colunas() const { return FDados->Colunas(); }

int TRelPlanContaConsFrm::MoedaId() const
{
    // Falls back to currency 1 when the combo is empty and has no item data.
    return lkpMoeda->currentData().isValid() ? lkpMoeda->currentData().toInt() : 1;
}

// Currencies come before accounts, because the account list is asked for by currency id, and the
// period comes before carregar, which reads its dates.
void TRelPlanContaConsFrm::Open()
{
    TModelReportFrm::Open();
    SetIsPortrait(false);
    SetTitle(QStringLiteral("Receitas e Despesas por Categoria"));
    lbTitulo->setText(Title());
    btPlanConta->setText(TermoCategorias);

    PreencherMoedas(lkpMoeda, lbMoeda);

    const QDate hoje = Relogio::Hoje();
    if (ResourcesData) {
        ResourcesData->AtualizarAnoBtFiltro(hoje.addYears(-1), btAnoAnterior);
        ResourcesData->AtualizarAnoBtFiltro(hoje, btAnoAtual);
        ResourcesData->SetActiveBtColor({btConta, btPlanConta, btFiltroPersonalizado});
    } else {
        btAnoAnterior->setText(QString::number(hoje.year() - 1));
        btAnoAtual->setText(QString::number(hoje.year()));
    }

    FContas = ContaData ? ContaData->GetContasShowProgFx(MoedaId()) : QList<int>();
    // Each opening starts without a category choice, along with a fresh account list.
    FPlanContas.reset();
    // The button's state and the band's fixing are reset together; btFixarTotalClick derives one
    // from the other, so they must agree from the start.
    btFixarTotal->SetDown(false);
    grdPCCons->SetFixed(FBandaTotal, kit::BandFixed::None);

    iniciarPeriodo(bt6);
    carregar();
}

void TRelPlanContaConsFrm::UpdateFrame()
{
    TModelReportFrm::UpdateFrame();
}

void TRelPlanContaConsFrm::CloseFrame()
{
    TModelReportFrm::CloseFrame();
    if (CategoriaAux)
        CategoriaAux->qrViewMoeda.close();
    FDados->Fechar();
    FContas.clear();
    FPlanContas.reset();
}

QWidget *TRelPlanContaConsFrm::GetDxConponent() { return grdPCCons; }

void TRelPlanContaConsFrm::btContaClick()
{
    // The chosen accounts come back in FContas, and the load runs only on a true result. With the
    // currency combo hidden, -1 is passed as the id.
    if (escolherContas(btConta, lkpMoeda->isVisible() ? MoedaId() : -1, FContas))
        carregar();
}

void TRelPlanContaConsFrm::btPlanContaClick()
{
    if (!CategoriaAux)
        return;
    btPlanConta->SetDown(true);
    // Releases the button however the selection ends, by a choice, a cancel or an exception.
    const auto solta = qScopeGuard([this] { btPlanConta->SetDown(false); });
    // The middle of the button's lower edge in screen coordinates: for a button 100 wide and 28
    // high, the local point is (50, 28).
    const QPoint abaixo = btPlanConta->mapToGlobal(QPoint(btPlanConta->width() / 2, btPlanConta->height()));
    if (CategoriaAux->SelMultiPlanConta(FPlanContas, abaixo.x(), abaixo.y(), true))
        carregar();
}

void TRelPlanContaConsFrm::lkpMoedaPropertiesChange()
{
    if (!Opening())
        carregar();
}

void TRelPlanContaConsFrm::chUsarSaldoCtPropertiesEditValueChanged()
{
    if (!Opening())
        carregar();
}

void TRelPlanContaConsFrm::chMostrarNAPropertiesEditValueChanged()
{
    if (!Opening())
        carregar();
}

// Changes the layout only, so no load is needed: pressed fixes the total band on the right,
// released lets it scroll with the months.
void TRelPlanContaConsFrm::btFixarTotalClick()
{
    btFixarTotal->SetDown(!btFixarTotal->Down());
    grdPCCons->SetFixed(FBandaTotal, btFixarTotal->Down() ? kit::BandFixed::Right : kit::BandFixed::None);
}

void TRelPlanContaConsFrm::btOcultarZeradosClick()
{
    FDados->OcultarZerados();
    // Heights depend on each row's flags, so they are applied again once the set of rows may have
    // changed.
    grdPCCons->ApplyRowHeights();
    // Stays off until the next load, whose scope guard enables it again.
    btOcultarZerados->setEnabled(false);
}

void TRelPlanContaConsFrm::aplicarLegendas()
{
    const int n = TRelPlanContaConsDados::NumeroColunas(DataDe().date(), DataAte().date());
    const QDate hoje = Relogio::Hoje();
    // Goes through all the columns, not just the first n, because an earlier, longer period may
    // have left more of them visible. With n = 6, Valor_1 to Valor_6 are shown with their
    // captions, and the rest are hidden with empty ones.
    for (int i = 1; i <= TRelPlanContaConsDados::MaxColunas; ++i) {
        const QString nome = QStringLiteral("Valor_") + QString::number(i);
        mtbPCCons->fieldByName(nome).setDisplayLabel(
            i <= n ? TRelPlanContaConsDados::Legenda(DataDe().date(), i, hoje) : QString());
        // The view wants the model's column, which columnOf finds from the field name.
        grdPCCons->SetColumnVisible(FModelo->columnOf(nome), i <= n);
    }
}

void TRelPlanContaConsFrm::carregar()
{
    // Events are processed before and during the load, so a call can arrive while one is running;
    // it is dropped.
    if (FCarregando)
        return;
    FCarregando = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on success and on an exception alike. Painting is turned on again first, then heights
    // and widths are fitted to the rows now in the table, and the flag is cleared last so that
    // nothing re-enters during these steps.
    const auto restaurar = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        btOcultarZerados->setEnabled(true);
        grdPCCons->setUpdatesEnabled(true);
        grdPCCons->ApplyRowHeights();
        grdPCCons->BestFitColumns(8, 80);
        FCarregando = false;
    });
    // Lets waiting repaints finish before the next line stops the table from painting; in the
    // opposite order they would not reach it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    grdPCCons->setUpdatesEnabled(false);
    TFiltroPlanContaCons f;
    f.De = DataDe().date();
    f.Ate = DataAte().date();
    f.Contas = FContas;
    f.PlanContas = FPlanContas;
    f.MostrarSaldoAnterior = chUsarSaldoCt->isChecked();
    f.MostrarNaoAssociados = chMostrarNA->isChecked();
    // Both settings count as off when there is no ConfigData.
    f.UsarVencFatura = ConfigData && ConfigData->UsarVencFatResDesp();
    f.SoFaturasFechadas = ConfigData && ConfigData->UsarFatFechadaRel();
    // Works from the same two dates as the filter, so the captions and the amounts cover the same
    // period.
    aplicarLegendas();
    // Painting goes on while the table fills; clicks wait for the load to end.
    FDados->Carregar(f, false, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}
