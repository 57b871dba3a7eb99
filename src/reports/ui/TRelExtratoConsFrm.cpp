/*
 * Shows transactions from several accounts in a list grouped by DataMes, with a small summary grid
 * below it, both reading datasets taken from FDados. The constructor builds the filters, columns,
 * row styles and links; Open restores the user's layout, sets currency, accounts and period, and
 * calls carregar, which the filters and the edit action also use to reload. FCarregando stops a
 * load from starting inside another, and Opening() silences the filter handlers while the form
 * opens. CloseFrame stores the layout and closes the data, and the destructor detaches the grids
 * before the datasets go.
 */
#include "reports/ui/TRelExtratoConsFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/ContasFrameVisual.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "data/TDataSetModel.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelExtratoConsDados.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using CoresRelatorio::Vermelho;
// Grey is for cancelled rows; the two Futuro shades are for rows dated after today.
const QColor Cinza(160, 160, 160);
const QColor FuturoAzul(90, 110, 150);
const QColor FuturoVermelho(215, 120, 120);

// Reads a given row through a const dataset, without moving its current record, which painting
// must not disturb. An unknown field gives an invalid QVariant, whose toInt() is 0 and whose
// toDate() is an invalid date.
QVariant valorEm(const TDataSet &ds, int aLinha, const char *aCampo)
{
    const TField *f = ds.findField(QString::fromLatin1(aCampo));
    return f ? ds.valueAt(aLinha, f->index()) : QVariant();
}

} // namespace

TRelExtratoConsFrm::TRelExtratoConsFrm(QWidget *AnOwner, QWidget *AParent) : TModelReportFrm(AnOwner, AParent)
{
    setObjectName(QStringLiteral("RelExtratoConsFrm"));
    FDados = new TRelExtratoConsDados(this);
    qrExtrato = FDados->qrExtrato;
    mtbResumo = FDados->mtbResumo;

    QHBoxLayout *l = layoutFiltros();
    // Each runs from its first day to the last moment of its last.
    const auto periodo = [](auto aDias) {
        // Turns a function from today's date to a first and last day into one that fills the two
        // moments. Today comes in as a parameter, so the range is worked out when the function is
        // called and not when the form is built. aDias is copied because the result is used after
        // periodo has returned.
        return [aDias](const QDate &hoje, QDateTime &de, QDateTime &ate) {
            const auto [inicio, fim] = aDias(hoje);
            de = QDateTime(inicio, QTime(0, 0));
            ate = RelatorioFormatos::FimDia(fim);
        };
    };
    const auto d = TPeriodoRel::Descricao::DicaDeAte;
    const QList<TPeriodoRel> tabela{
        {QStringLiteral("btHoje"), QString(), QStringLiteral("Hoje"), 0,
         periodo([](const QDate &h) { return std::pair(h, h); }), d},
        {QStringLiteral("bt7"), QStringLiteral("7"), QStringLiteral("Últimos 7 dias"), 1,
         periodo([](const QDate &h) { return std::pair(h.addDays(-7), h); }), d},
        {QStringLiteral("bt30"), QStringLiteral("30"), QStringLiteral("Últimos 30 dias"), 2,
         periodo([](const QDate &h) { return std::pair(h.addDays(-30), h); }), d},
        {QStringLiteral("btMesAnterior"), QString(), QStringLiteral("Mês anterior"), 3,
         periodo([](const QDate &h) {
             // For 15 March the month starts on 1 March: one month back gives 1 February, and one
             // day back gives the last day of February, be it the 28th or the 29th.
             const QDate inicio = RelatorioFormatos::InicioMes(h);
             return std::pair(inicio.addMonths(-1), inicio.addDays(-1));
         }), d},
        {QStringLiteral("btMes"), QString(), QStringLiteral("Mês atual"), 4,
         periodo([](const QDate &h) {
             // The end is found from the first of the next month less one day, so no month length
             // is needed: in February 2024 it gives the 1st to the 29th. Days still to come are
             // part of the range.
             const QDate inicio = RelatorioFormatos::InicioMes(h);
             return std::pair(inicio, inicio.addMonths(1).addDays(-1));
         }), d},
        {QStringLiteral("btAno"), QString(), QStringLiteral("Ano atual"), 5,
         periodo([](const QDate &h) { return std::pair(QDate(h.year(), 1, 1), QDate(h.year(), 12, 31)); }), d},
    };
    TPeriodoPersonalizado personalizado;
    // Follows on from the numbers 0 to 5 of the fixed periods in the table.
    personalizado.Tag = 6;
    personalizado.LimiteMeses = 12;
    personalizado.AteFimDoDia = true;
    // Index 3 is the place of btMesAnterior in the table, counted from zero. Putting a period
    // before it means changing this number, or another button gets the month's name in Open.
    btMesAnterior = criarPeriodos(tabela, personalizado).at(3);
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
    l2->addWidget(btConta);
    chUsarTransferencia = new QCheckBox(QStringLiteral("Mostrar Transferências"), pnlFiltros2);
    chUsarTransferencia->setObjectName(QStringLiteral("chUsarTransferencia"));
    l2->addWidget(chUsarTransferencia);
    lbTipoPlanConta = new QLabel(TermoCategoria + QLatin1Char(':'), pnlFiltros2);
    cbTipoPlanConta = new QComboBox(pnlFiltros2);
    cbTipoPlanConta->setObjectName(QStringLiteral("cbTipoPlanConta"));
    cbTipoPlanConta->addItem(QStringLiteral("(Todos)"), int(fcTodos));
    cbTipoPlanConta->addItem(QStringLiteral("Associado"), int(fcAssociado));
    cbTipoPlanConta->addItem(QStringLiteral("Somente Rateio"), int(fcSomenteRateio));
    cbTipoPlanConta->addItem(QStringLiteral("Associado e Com Rateio"), int(fcAssociadoComRateio));
    cbTipoPlanConta->addItem(QStringLiteral("Não Associado"), int(fcNaoAssociado));
    lbTipoPlanConta->setBuddy(cbTipoPlanConta);
    l2->addWidget(lbTipoPlanConta);
    l2->addWidget(cbTipoPlanConta);
    l2->addStretch(1);
    pnlFiltros2->setVisible(true);

    lbInfo = new QLabel(QStringLiteral("Resultado obtido a partir das receitas e despesas realizadas. Isto inclui contas a "
                                       "pagar e receber que foram baixadas, assim como lançamentos registrados diretamente "
                                       "nas contas. "),
                        pnlTitulo);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    pnlTitulo->layout()->addWidget(lbInfo);

    // The list.
    grdExtrato = new kit::GridView(pnlRelatorio);
    grdExtrato->setObjectName(QStringLiteral("tbvListLancamentos"));
    // Both names point at the same widget.
    tbvListLancamentos = grdExtrato;
    FModelo = new contas::LancListModel(qrExtrato, this);
    kit::GridView *g = grdExtrato;
    g->BeginUpdate();
    struct Col
    {
        const char *campo;
        QString titulo;
        int largura;
        bool visivel;
        bool direita;
    };
    // Five narrow columns without a heading come first, and Open passes 5 to SetColStartIndex; a
    // column added or removed at the front means looking at that number too.
    const QList<Col> cols = {
        {"TIPO", QString(), 26, true, false},
        {"STATUS", QString(), 22, true, false},
        {"RECONCILIADO", QString(), 22, true, false},
        {"IMPORTADO", QString(), 22, true, false},
        {"QTDEANEXO", QString(), 22, true, false},
        {"DATA", QStringLiteral("Data"), 84, true, false},
        {"COMPENSACAO", QStringLiteral("Compensado"), 84, false, false},
        {"COMPETENCIA", QStringLiteral("Competência"), 84, false, false},
        {"NUMERO", QStringLiteral("Número"), 60, false, false},
        {"CONTA_NOME", QStringLiteral("Conta"), 120, true, false},
        {"DESCRICAO", QStringLiteral("Descrição"), 170, true, false},
        {"FavorecidoText", TermoFavorecido, 150, true, false},
        {"PlanContaStr", TermoCategoria, 170, true, false},
        {"Receita", QStringLiteral("Receita"), 90, true, true},
        {"Despesa", QStringLiteral("Despesa"), 90, true, true},
        {"Saldo", QStringLiteral("Saldo"), 95, true, true},
        {"TipoStr", QStringLiteral("C/D"), 32, false, false},
        {"OBSERVACOES", QStringLiteral("Observações"), 150, true, false},
        {"VALOR", QStringLiteral("Valor"), 90, false, true},
        {"CLI_NOMEFANTASIA", TermoFavorecido + QStringLiteral(" (nome)"), 150, false, false},
        {"CLI_RAZAOSOCIAL", QStringLiteral("Razão Social"), 150, false, false},
        {"DataMes", QString(), 80, false, false},
    };
    for (const Col &c : cols) {
        kit::GridColumn *col = g->AddColumn(QString::fromLatin1(c.campo), c.titulo);
        col->SetWidth(c.largura);
        col->SetVisible(c.visivel);
        if (c.direita)
            col->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const char *nome : {"TIPO", "STATUS", "RECONCILIADO", "IMPORTADO", "QTDEANEXO"})
        g->ColumnByFieldName(QString::fromLatin1(nome))->SetFiltering(false);
    // These headings are blank, so the alternate caption is what gives each column a readable
    // name.
    g->ColumnByFieldName(QStringLiteral("TIPO"))->SetAlternateCaption(QStringLiteral("Tipo"));
    g->ColumnByFieldName(QStringLiteral("STATUS"))->SetAlternateCaption(QStringLiteral("Situação"));
    g->ColumnByFieldName(QStringLiteral("RECONCILIADO"))->SetAlternateCaption(QStringLiteral("Reconciliado"));
    g->ColumnByFieldName(QStringLiteral("IMPORTADO"))->SetAlternateCaption(QStringLiteral("Importado"));
    g->ColumnByFieldName(QStringLiteral("QTDEANEXO"))->SetAlternateCaption(QStringLiteral("Anexo"));
    // DataMes is there to group the rows, not to be read as a column, so the user is not offered
    // it when customizing the grid.
    g->ColumnByFieldName(QStringLiteral("DataMes"))->SetVisibleForCustomization(false);
    g->ColumnByFieldName(QStringLiteral("DataMes"))->SetGroupIndex(0);
    // The footer's sums feed the summary; the footer itself stays hidden.
    g->ColumnByFieldName(QStringLiteral("Receita"))->SetFooterKind(kit::SummaryKind::Sum);
    g->ColumnByFieldName(QStringLiteral("Receita"))->SetSummaryFormatter(
        [](const QVariant &v) { return DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("R: #,#,#,#0.00")); });
    // The parentheses stand in the only section of the mask, so they also surround a positive sum;
    // they mark an expense and not a negative number.
    g->ColumnByFieldName(QStringLiteral("Despesa"))->SetFooterKind(kit::SummaryKind::Sum);
    g->ColumnByFieldName(QStringLiteral("Despesa"))->SetSummaryFormatter(
        [](const QVariant &v) { return DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("D: (#,#,#,#0.00)")); });
    g->SetPreviewField(QStringLiteral("OBSERVACOES"));
    g->SetPreviewVisible(true);
    g->SetModel(FModelo);
    g->EndUpdate();
    // Decides the look of a row from its values at the moment it is asked. Returning nullopt
    // leaves the grid's own style in place.
    g->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        const TDataSet &ds = *qrExtrato;
        // The index is checked against the records loaded so far, so that valorEm is not asked for
        // a row the dataset does not hold.
        if (row < 0 || row >= ds.loadedRecordCount())
            return std::nullopt;
        const int tipo = valorEm(ds, row, "TIPO").toInt();
        const bool cancelado = valorEm(ds, row, "STATUS").toInt() == 2;
        const QDate data = valorEm(ds, row, "DATA").toDate();
        // A row dated today does not count as future, and neither does one without a valid date.
        const bool futuro = data.isValid() && data > Relogio::Hoje();
        const bool vermelho = tipo == 1 || tipo == 2;
        kit::CellStyle st;
        QFont f = grdExtrato->font();
        // Cancelled goes before the other colours, while the italics for a future date are added
        // separately. A cancelled row dated tomorrow is grey, struck out and italic; an
        // uncancelled one of TIPO 1 with that date is in the pale red and italic.
        if (cancelado) {
            st.textColor = Cinza;
            f.setStrikeOut(true);
        } else if (vermelho) {
            st.textColor = futuro ? FuturoVermelho : Vermelho;
        } else if (futuro) {
            st.textColor = FuturoAzul;
        }
        if (futuro)
            f.setItalic(true);
        // The font is set only when something in it changed, so ordinary rows keep following the
        // font of the grid.
        if (cancelado || futuro)
            st.font = f;
        if (!st.textColor.isValid() && !st.font)
            return std::nullopt;
        return st;
    });
    layoutRelatorio()->addWidget(grdExtrato, 1);

    dmnEditar = new QAction(QStringLiteral("Editar..."), grdExtrato);
    dmnEditar->setObjectName(QStringLiteral("dmnEditar"));
    dmnEditar->setToolTip(QStringLiteral("Editar"));
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action to the tree is enough to show it.
    grdExtrato->Tree()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdExtrato->Tree()->addAction(dmnEditar);

    // The summary under the list.
    grdResumo = new kit::GridView(pnlRelatorio);
    grdResumo->setObjectName(QStringLiteral("grdResumo"));
    FModeloResumo = new TDataSetModel(mtbResumo, this);
    grdResumo->AddColumn(QStringLiteral("Margim"), QString())->SetWidth(90);
    grdResumo->AddColumn(QStringLiteral("Descricao"), QString())->SetWidth(180);
    kit::GridColumn *valor = grdResumo->AddColumn(QStringLiteral("Valor"), QString());
    valor->SetWidth(130);
    valor->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The summary has a fixed shape: its columns can be neither filtered nor chosen by the user.
    for (kit::GridColumn *c : grdResumo->Columns()) {
        c->SetFiltering(false);
        c->SetVisibleForCustomization(false);
    }
    grdResumo->SetModel(FModeloResumo);
    grdResumo->Tree()->header()->hide();
    grdResumo->setMaximumHeight(130);
    grdResumo->SetContentStyleHandler([this](int row, const kit::GridColumn *col) -> std::optional<kit::CellStyle> {
        // Only the amount is styled; the margin and description columns keep the default look.
        if (!col || col->FieldName() != QLatin1String("Valor") || row < 0 || row >= mtbResumo->loadedRecordCount())
            return std::nullopt;
        kit::CellStyle st;
        QFont f = grdResumo->font();
        f.setBold(true);
        st.font = f;
        // Zero counts with the positive amounts and is shown in blue.
        st.textColor = valorEm(*mtbResumo, row, "Valor").toDouble() < 0 ? Vermelho : CoresRelatorio::Azul;
        return st;
    });
    layoutRelatorio()->addWidget(grdResumo);

    // Linked after the combos have been filled, so that building the form starts no load.
    kit::Ligar(btConta, &QAbstractButton::clicked, this, [this] { btContaClick(); });
    kit::Ligar(chUsarTransferencia, &QCheckBox::toggled, this, [this] { chUsarTransferenciaClick(); });
    kit::Ligar(cbTipoPlanConta, &QComboBox::currentIndexChanged, this, [this] { cbTipoPlanContaPropertiesChange(); });
    kit::Ligar(lkpMoeda, &QComboBox::currentIndexChanged, this, [this] { lkpMoedaPropertiesChange(); });
    kit::Ligar(dmnEditar, &QAction::triggered, this, [this] { dmnEditarClick(); });
    // The row passed by the signal is ignored, since dmnEditarClick asks the grid for its focused
    // record; menu and double click thus share one path.
    kit::Ligar(grdExtrato, &kit::GridView::RecordDoubleClicked, this, [this](int) { dmnEditarClick(); });
}

TRelExtratoConsFrm::~TRelExtratoConsFrm()
{
    // The grids and their models let go of the datasets before they go.
    grdExtrato->SetModel(nullptr);
    grdResumo->SetModel(nullptr);
    // Deleted by hand because QObject would delete the children only after this body, and FDados,
    // created before the models, could then go first and leave them with dangling datasets.
    delete FModelo;
    delete FModeloResumo;
}

int TRelExtratoConsFrm::MoedaId() const
{
    // An empty combo or an item without data falls back to currency 1.
    return lkpMoeda->currentData().isValid() ? lkpMoeda->currentData().toInt() : 1;
}

void TRelExtratoConsFrm::Open()
{
    TModelReportFrm::Open();
    SetIsPortrait(false);
    SetTitle(QStringLiteral("Extrato Consolidado"));
    lbTitulo->setText(Title());
    SetCustomPrint(true);
    SetConfigCols(true);
    SetColStartIndex(5);

    // The user's layout first; then what the program fixes whatever it says.
    RestoreGridLayout(grdExtrato);
    // Set only once the layout has been read; if RestoreGridLayout throws, it stays false and
    // CloseFrame leaves the stored layout alone.
    FLayoutLido = true;
    grdExtrato->SetFooterVisible(false);
    // A stored layout may carry older captions, so the program's current terms are put back over
    // it.
    grdExtrato->ColumnByFieldName(QStringLiteral("PlanContaStr"))->SetCaption(TermoCategoria);
    grdExtrato->ColumnByFieldName(QStringLiteral("FavorecidoText"))->SetCaption(TermoFavorecido);
    kit::GridColumn *razao = grdExtrato->ColumnByFieldName(QStringLiteral("CLI_RAZAOSOCIAL"));
    razao->SetVisible(false);
    razao->SetVisibleForCustomization(false);
    // The grouping is set again because the restored layout may have dropped or moved it.
    grdExtrato->ColumnByFieldName(QStringLiteral("DataMes"))->SetGroupIndex(0);
    grdExtrato->ColumnByFieldName(QStringLiteral("DataMes"))->SetVisible(false);

    // Must come before GetTodasContas below, which is given the currency read from this combo.
    PreencherMoedas(lkpMoeda, lbMoeda);

    const QDate hoje = Relogio::Hoje();
    if (ResourcesData) {
        ResourcesData->AtualizarDataBtFiltros(btHoje, btMes, btAno, hoje);
        ResourcesData->SetActiveBtColor({btConta, btFiltroPersonalizado});
    } else {
        // Without ResourcesData the buttons get their texts here: on 5 March 2024 the day button
        // shows 05 and the year button 2024.
        btHoje->setText(BrFormat::format(hoje, u"dd"));
        btMes->setText(BrFormat::format(hoje, u"MMM"));
        btAno->setText(BrFormat::format(hoje, u"yyyy"));
    }
    // Date arithmetic handles the turn of the year: in January it gives month 12, where
    // subtracting 1 from the month number would give 0. From 31 March it lands on the last day of
    // February, still the right month.
    btMesAnterior->setText(RelatorioFormatos::MesAbreviado(hoje.addMonths(-1).month()));

    FContas = ContaData ? ContaData->GetTodasContas(MoedaId(), true) : QList<int>();
    // carregar reads the period, so a starting one has to be chosen first.
    iniciarPeriodo(bt7);
    carregar();
}

void TRelExtratoConsFrm::CloseFrame()
{
    TModelReportFrm::CloseFrame();
    // Stored only once a layout was read: an opening that failed stores nothing.
    if (FLayoutLido)
        StoreGridLayout(grdExtrato);
    // Cleared so that closing again without a new opening does not store the layout a second time.
    FLayoutLido = false;
    if (CategoriaAux)
        CategoriaAux->qrViewMoeda.close();
    FDados->Fechar();
    // Open fetches the account list again, so a selection does not survive closing the form.
    FContas.clear();
}

QWidget *TRelExtratoConsFrm::GetDxConponent() { return grdExtrato; }

kit::GridView *TRelExtratoConsFrm::GetDxTableView() { return grdExtrato; }

void TRelExtratoConsFrm::Imprimir()
{
    TModelReportFrm::Imprimir();
    // Both grids go into one preview, which puts the summary in the same printout as the list.
    TRelatorioDataViews::PreviewCompositeGrids({grdExtrato, grdResumo}, Title(), FilterText(), false, 100, false);
}

void TRelExtratoConsFrm::btContaClick()
{
    // -1 stands in for the currency id while the combo is hidden. A reload follows only when
    // escolherContas returns true.
    if (escolherContas(btConta, lkpMoeda->isVisible() ? MoedaId() : -1, FContas))
        carregar();
}

void TRelExtratoConsFrm::chUsarTransferenciaClick()
{
    if (!FCarregando && !Opening())
        carregar();
}

void TRelExtratoConsFrm::cbTipoPlanContaPropertiesChange()
{
    if (!Opening())
        carregar();
}

void TRelExtratoConsFrm::lkpMoedaPropertiesChange()
{
    // Open fills this combo, which can change its index and emit the signal; the load at the end
    // of Open is the one wanted then.
    if (!Opening())
        carregar();
}

void TRelExtratoConsFrm::dmnEditarClick()
{
    if (!LancamentoData || qrExtrato->isEmpty() || !qrExtrato->active())
        return;
    const int rec = grdExtrato->FocusedRecordIndex();
    // A negative index means that no record has the focus, so there is nothing to edit.
    if (rec < 0)
        return;
    // ID has no column in the list, so it is asked for by field name. A missing value becomes 0
    // and is stopped by the test below.
    const int id = grdExtrato->Value(rec, QStringLiteral("ID")).toInt();
    // An edit can change the amount, the date or the category, and with them the groups and the
    // summary, so everything is loaded again when the editor reports true.
    if (id > 0 && LancamentoData->EditarLancamento(id, false))
        carregar();
}

void TRelExtratoConsFrm::carregar()
{
    // A nested call leaves before it touches the cursor or the grid, so it cannot undo what the
    // outer load has set up.
    if (FCarregando)
        return;
    FCarregando = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdExtrato->BeginUpdate();
    // Runs on each way out, also when the load throws, and so pairs with the BeginUpdate and the
    // wait cursor set just before. The groups are expanded after EndUpdate, once the grid takes
    // changes again. FCarregando is cleared last, so that nothing set off by these steps can start
    // another load.
    const auto restaurar = qScopeGuard([this] {
        grdExtrato->EndUpdate();
        grdExtrato->FullExpand();
        QApplication::restoreOverrideCursor();
        textoPeriodo();
        FCarregando = false;
    });
    TFiltroExtratoCons f;
    // Only the dates go into the filter; the times of day held by the period are dropped.
    f.De = DataDe().date();
    f.Ate = DataAte().date();
    f.Contas = FContas;
    f.MostrarTransferencias = chUsarTransferencia->isChecked();
    // This is the fc* value stored with the item, not its position in the list.
    f.Categoria = cbTipoPlanConta->currentData().toInt();
    FDados->Carregar(f);
}
