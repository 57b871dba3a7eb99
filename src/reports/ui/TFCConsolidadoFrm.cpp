/*
 * Shows income, expenses and balance over a chosen period, as a table or as one of two charts.
 * Open resets the controls and presses the six-month button; a period change passes through
 * definirPeriodo, which stores the dates, rebuilds the interval list and calls Calcular, while the
 * other filters call Calcular directly. Calcular gathers the controls into a filter, has FDados
 * compute it, then fills the table from mtbFcCons and both charts from mtbTotalDt. The flags
 * FOpening, FChangeDates and FFiltering hold back control handlers while the code itself is
 * changing things.
 */
#include "reports/ui/TFCConsolidadoFrm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "app/ui/TSelPeriodoForm.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TFluxoCaixaDados.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TBotoesPeriodo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor CorTexto(39, 39, 39);
const QColor CorPersonalizado(36, 117, 155);

TznButton *botao(QWidget *aPai, const QString &aNome, const QString &aTexto, const QString &aDica, int aTag)
{
    TznButton *b = BotaoFiltro(aPai, aNome, aTexto, aDica, aTag);
    b->setMinimumSize(34, 26);
    return b;
}

// A null object gives -1, which no button here uses as its tag; an object without the property
// reads as 0.
int tag(const QObject *o) { return o ? o->property("Tag").toInt() : -1; }

} // namespace

TFCConsolidadoFrm::TFCConsolidadoFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("FCConsolidadoFrm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    FDados = new TFluxoCaixaDados(this);
    FTituloGrafico1 = QStringLiteral("Receitas e Despesas");
    FCorRec = QColor(0, 151, 223);
    FCorDesp = QColor(255, 102, 102);
    FCorRes = QColor(213, 237, 247);
    FCorSaldo = QColor(0, 151, 223);
    FFundoLinha = QColor(247, 251, 253);
    FFundoSaldo = QColor(213, 237, 247);
    FFundoSelecao = QColor(235, 244, 250);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont ft = lbTitulo->font();
    ft.setPointSize(14);
    ft.setBold(true);
    lbTitulo->setFont(ft);
    lbDescricao = new QLabel(this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setWordWrap(true);
    raiz->addWidget(lbTitulo);
    raiz->addWidget(lbDescricao);

    pnlFiltros = new QWidget(this);
    pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
    auto *f = new QHBoxLayout(pnlFiltros);
    f->setContentsMargins(0, 4, 0, 4);
    // The last argument is the tag. Tags 0 to 4 pick the span in periodoBotao and the wording in
    // hintPeriodo; 5 has wording only, because its dates come from the period dialog.
    bt3 = botao(pnlFiltros, QStringLiteral("bt3"), QStringLiteral("3"), QString(), 0);
    bt6 = botao(pnlFiltros, QStringLiteral("bt6"), QStringLiteral("6"), QString(), 1);
    bt12 = botao(pnlFiltros, QStringLiteral("bt12"), QStringLiteral("12"), QString(), 2);
    btAno1 = botao(pnlFiltros, QStringLiteral("btAno1"), QString(), QString(), 3);
    btAno2 = botao(pnlFiltros, QStringLiteral("btAno2"), QString(), QString(), 4);
    btPersonalizado = botao(pnlFiltros, QStringLiteral("btPersonalizado"), QStringLiteral("..."),
                            QStringLiteral("Personalizado..."), 5);
    FBotoesPeriodo = {bt3, bt6, bt12, btAno1, btAno2, btPersonalizado};
    for (TznButton *b : FBotoesPeriodo) {
        f->addWidget(b);
        // The custom button gets its own handler, since it has to ask for dates before a period
        // can be set.
        if (b != btPersonalizado)
            kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { VerBtPerFiltro(b); });
    }
    kit::Ligar(btPersonalizado, &QAbstractButton::clicked, this, &TFCConsolidadoFrm::btFiltroPersonalizadoClick);
    f->addSpacing(10);
    lbIntervalo = new QLabel(QStringLiteral("Intervalo:"), pnlFiltros);
    cbIntervalo = new QComboBox(pnlFiltros);
    cbIntervalo->setObjectName(QStringLiteral("cbIntervalo"));
    lbIntervalo->setBuddy(cbIntervalo);
    f->addWidget(lbIntervalo);
    f->addWidget(cbIntervalo);
    chUsarTransf = new QCheckBox(QStringLiteral("Considerar Transferências"), pnlFiltros);
    chUsarTransf->setObjectName(QStringLiteral("chUsarTransf"));
    chSaldoAnt = new QCheckBox(QStringLiteral("Considerar Saldo Anterior"), pnlFiltros);
    chSaldoAnt->setObjectName(QStringLiteral("chSaldoAnt"));
    // Ticked before its signal is connected further down, so this starts no calculation.
    chSaldoAnt->setChecked(true);
    chNaoclassificados = new QCheckBox(QStringLiteral("Considerar Não Classificados"), pnlFiltros);
    chNaoclassificados->setObjectName(QStringLiteral("chNaoclassificados"));
    for (QCheckBox *c : {chUsarTransf, chSaldoAnt, chNaoclassificados})
        f->addWidget(c);
    lbMoeda = new QLabel(QStringLiteral("Moeda:"), pnlFiltros);
    lkpMoeda = new QComboBox(pnlFiltros);
    lkpMoeda->setObjectName(QStringLiteral("lkpMoeda"));
    lbMoeda->setBuddy(lkpMoeda);
    f->addWidget(lbMoeda);
    f->addWidget(lkpMoeda);
    btConta = botao(pnlFiltros, QStringLiteral("btConta"), QStringLiteral("Contas"), QStringLiteral("Esclher Contas"), 0);
    f->addWidget(btConta);
    f->addStretch(1);
    // These three tags are a separate numbering from the period buttons: they index the pages in
    // btOpRelClick.
    btRelatorio = botao(pnlFiltros, QStringLiteral("btRelatorio"), QStringLiteral("Relatório"),
                        QStringLiteral("Mostrar Relatório"), 0);
    btGrafico1 = botao(pnlFiltros, QStringLiteral("btGrafico1"), QStringLiteral("Gráfico 1"),
                       QStringLiteral("Mostrar Gráfico de Receitas x Despesas"), 1);
    btGrafico2 = botao(pnlFiltros, QStringLiteral("btGrafico2"), QStringLiteral("Gráfico 2"),
                       QStringLiteral("Mostrar Gráfico de Saldo Acumulado"), 2);
    for (TznButton *b : {btRelatorio, btGrafico1, btGrafico2}) {
        f->addWidget(b);
        kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { btOpRelClick(b); });
    }
    raiz->addWidget(pnlFiltros);
    kit::Ligar(btConta, &QAbstractButton::clicked, this, &TFCConsolidadoFrm::btContaClick);
    kit::Ligar(cbIntervalo, &QComboBox::currentIndexChanged, this, &TFCConsolidadoFrm::cbIntervaloPropertiesChange);
    kit::Ligar(chUsarTransf, &QCheckBox::toggled, this, &TFCConsolidadoFrm::chUsarTransfPropertiesChange);
    kit::Ligar(chSaldoAnt, &QCheckBox::toggled, this, &TFCConsolidadoFrm::chSaldoAntPropertiesChange);
    kit::Ligar(chNaoclassificados, &QCheckBox::toggled, this,
               &TFCConsolidadoFrm::chNaoclassificadosPropertiesChange);
    kit::Ligar(lkpMoeda, &QComboBox::currentIndexChanged, this, &TFCConsolidadoFrm::lkpMoedaPropertiesChange);

    lbFiltro = new QLabel(this);
    lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
    raiz->addWidget(lbFiltro);

    grdFcCons = new QStackedWidget(this);
    grdFcCons->setObjectName(QStringLiteral("grdFcCons"));
    tbvFcCons = new kit::GridView(grdFcCons);
    tbvFcCons->setObjectName(QStringLiteral("tbvFcCons"));
    tbvFcCons->Tree()->header()->setSectionsMovable(false);
    // Rows stay in the order the dataset holds them, which keeps the balance rows in their place.
    tbvFcCons->Tree()->setSortingEnabled(false);
    tbvFcCons->Tree()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvFcCons->Tree()->setStyleSheet(QStringLiteral("QTreeView::item { height: 50px; border-bottom: 1px solid white; }"));
    // Styles a cell from mtbFcCons, looked up by row and field index: the kind of row gives the
    // background, the sign of the value the text colour.
    tbvFcCons->SetContentStyleHandler([this](int aLinha, const kit::GridColumn *aColuna) -> std::optional<kit::CellStyle> {
        TDataSet *t = FDados->mtbFcCons;
        // With no open dataset, as before the first calculation or after CloseFrame, the grid's
        // default style applies.
        if (!t || !t->active())
            return std::nullopt;
        kit::CellStyle s;
        const int tipo = t->valueAt(aLinha, t->fieldByName(QStringLiteral("TipoOperacao")).index()).toInt();
        // Rows with TipoOperacao 4 get the balance background; the others share the normal one.
        s.color = tipo == 4 ? FFundoSaldo : FFundoLinha;
        s.textColor = CorTexto;
        // The description holds text, so it has no sign to colour and keeps the neutral tone.
        if (aColuna && aColuna->FieldName().compare(QLatin1String("Descricao"), Qt::CaseInsensitive) != 0) {
            const TField *f = t->findField(aColuna->FieldName());
            const QVariant v = f ? t->valueAt(aLinha, f->index()) : QVariant();
            // An empty cell stays neutral too. Zero is not below zero, so it comes out blue like a
            // positive value, while -0.01 is red.
            if (!v.isNull() && v.isValid())
                s.textColor = v.toDouble() < 0 ? CoresRelatorio::Vermelho : CoresRelatorio::Azul;
        }
        return s;
    });
    grdFcCons->addWidget(tbvFcCons);
    chtRecDesp = new TGrafico(TGrafico::Tipo::Colunas, grdFcCons);
    chtRecDesp->setObjectName(QStringLiteral("chtRecDesp"));
    chtRecDesp->SetCategoriasPorPagina(12);
    chtRecDesp->FormatoValor = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");
    grdFcCons->addWidget(chtRecDesp);
    chtSaldoAc = new TGrafico(TGrafico::Tipo::Areas, grdFcCons);
    chtSaldoAc->setObjectName(QStringLiteral("chtSaldoAc"));
    chtSaldoAc->MostrarLegenda = false;
    chtSaldoAc->FormatoValor = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");
    grdFcCons->addWidget(chtSaldoAc);
    raiz->addWidget(grdFcCons, 1);
}

// The child objects are deleted by the base destructors, after this body has run, so the grid is
// detached while its model and dataset are still whole.
TFCConsolidadoFrm::~TFCConsolidadoFrm()
{
    // The view goes before the model it shows.
    tbvFcCons->SetModel(nullptr);
}

// The cast holds because the constructor gives pnlFiltros a QHBoxLayout; another kind of layout
// there would break it.
QHBoxLayout *TFCConsolidadoFrm::layoutFiltros() const { return static_cast<QHBoxLayout *>(pnlFiltros->layout()); }

// Serves both the buttons' tooltips and the start of the filter text in atualizarFiltro. Any tag
// outside 0 to 4 gets the custom wording.
QString TFCConsolidadoFrm::hintPeriodo(int aTag) const
{
    switch (aTag) {
    case 0: return QStringLiteral("Últimos 3 meses");
    case 1: return QStringLiteral("Últimos 6 meses");
    case 2: return QStringLiteral("Últimos 12 meses");
    case 3: return QStringLiteral("Ano anterior");
    case 4: return QStringLiteral("Ano atual");
    default: return QStringLiteral("Personalizado...");
    }
}

void TFCConsolidadoFrm::periodoBotao(int aTag, QDateTime &De, QDateTime &Ate) const
{
    TFluxoCaixaDados::PeriodoBotao(aTag, RelatorioFormatos::Hoje(), De, Ate);
}

// Works from the dates already stored, so setDataFiltro has to run first, as it does in
// definirPeriodo.
QList<TznIntervalo> TFCConsolidadoFrm::intervalos() const { return TFluxoCaixaDados::Intervalos(DataDe(), DataAte()); }

// Completes the filter, in which Calcular has already put dates, interval and accounts, with the
// three check boxes and runs the calculation. An exception goes up to Calcular, which empties the
// table.
void TFCConsolidadoFrm::calcularDados(TFiltroFluxoCaixa &aFiltro)
{
    aFiltro.ConsiderarSaldo = chSaldoAnt->isChecked();
    aFiltro.ConsiderarTransferencias = chUsarTransf->isChecked();
    aFiltro.ConsiderarNaoClassificados = chNaoclassificados->isChecked();
    FDados->CalcularRealizado(aFiltro);
}

// Called last by Calcular, once the table and charts are filled, and not at all when the
// calculation fails. Nothing is added here.
void TFCConsolidadoFrm::aposCalcular() {}

// ---- life cycle -------------------------------------------------------------------------------

void TFCConsolidadoFrm::Open()
{
    TModelFrame::Open();
    SetIsPortrait(false);
    // Title and description get these defaults only while they are empty, so texts set before Open
    // are kept.
    if (Title().isEmpty())
        SetTitle(QStringLiteral("Receitas e Despesas Consolidado"));
    lbTitulo->setText(Title());
    if (lbDescricao->text().isEmpty())
        lbDescricao->setText(QStringLiteral(
            "Resultado obtido a partir das receitas e despesas realizadas. Isto inclui contas a pagar e receber "
            "baixadas, assim como lançametnos registrados diretamente nas contas. É possível considerar ou não as "
            "transferências no resultado."));
    for (TznButton *b : FBotoesPeriodo)
        b->setToolTip(hintPeriodo(tag(b)));
    // Each opening starts on the table. FBtVisao has to agree with the page shown, because
    // btOpRelClick ignores a click on the button it holds.
    btRelatorio->SetDown(true);
    btGrafico1->SetDown(false);
    btGrafico2->SetDown(false);
    FBtVisao = btRelatorio;
    grdFcCons->setCurrentWidget(tbvFcCons);

    // Filling the list changes its current index; blocking the signals keeps
    // lkpMoedaPropertiesChange from calculating before accounts and period are set.
    lkpMoeda->blockSignals(true);
    PreencherMoedas(lkpMoeda, lbMoeda);
    lkpMoeda->blockSignals(false);

    const QDate hoje = RelatorioFormatos::Hoje();
    if (ResourcesData) {
        QDateTime de, ate;
        // Tag 3 is the previous year, so the start of its span supplies the year shown on btAno1.
        // The other branch does the same and writes the numbers as plain text.
        periodoBotao(3, de, ate);
        ResourcesData->AtualizarAnoBtFiltro(de.date(), btAno1);
        ResourcesData->AtualizarAnoBtFiltro(hoje, btAno2);
        ResourcesData->SetActiveBtColor(FBotoesPeriodo + QList<TznButton *>{btConta, btRelatorio, btGrafico1, btGrafico2});
    } else {
        QDateTime de, ate;
        periodoBotao(3, de, ate);
        btAno1->setText(QString::number(de.date().year()));
        btAno2->setText(QString::number(hoje.year()));
    }
    // Comes after PreencherMoedas because the accounts are asked for by the currency now selected.
    // Without ContaData the list is empty.
    FContas = ContaData ? ContaData->GetContasShowProgFx(lkpMoeda->currentData().toInt()) : QList<int>();
    for (TznButton *b : FBotoesPeriodo)
        b->SetDown(false);
    // On a second opening this could still be bt6, and VerBtPerFiltro would return at once with
    // nothing calculated.
    FBtPeriodo = nullptr;
    VerBtPerFiltro(bt6);
}

void TFCConsolidadoFrm::UpdateFrame()
{
    TModelFrame::UpdateFrame();
    // From here on the check boxes and combos recalculate; while this flag is set their handlers
    // return without doing so.
    FOpening = false;
}

void TFCConsolidadoFrm::CloseFrame()
{
    TModelFrame::CloseFrame();
    FDados->Fechar();
    // Open asks for the accounts again, so a selection made by the user lasts only until the frame
    // is closed.
    FContas.clear();
}

// Follows the chosen view: the table or whichever chart is on top.
QWidget *TFCConsolidadoFrm::GetDxConponent() { return grdFcCons->currentWidget(); }

int TFCConsolidadoFrm::GetPSScale() const { return TFluxoCaixaDados::Escala(FDados->CamposTabela()); }

TznTipoIntervalo TFCConsolidadoFrm::Intervalo() const
{
    // An empty combo has index -1 and no data, which would convert to 0; monthly is used instead.
    return cbIntervalo->currentIndex() >= 0 ? TznTipoIntervalo(cbIntervalo->currentData().toInt()) : tiMensal;
}

// ---- periods ---------------------------------------------------------------------------------

void TFCConsolidadoFrm::VerBtPerFiltro(TznButton *aBotao)
{
    // Pressing the button already in force changes nothing and skips the calculation.
    if (!aBotao || aBotao == FBtPeriodo)
        return;
    QDateTime de, ate;
    periodoBotao(tag(aBotao), de, ate);
    definirPeriodo(aBotao, de, ate);
}

void TFCConsolidadoFrm::btFiltroPersonalizadoClick()
{
    // Remembered so that cancelling can restore it. It may be btPersonalizado itself, which is
    // then released and pressed again. QPointer turns null if the button is destroyed while the
    // dialog is open.
    QPointer<TznButton> anterior = FBtPeriodo;
    if (anterior)
        anterior->SetDown(false);
    btPersonalizado->DownStyle()->SetColor(CorPersonalizado);
    btPersonalizado->SetDown(true);
    // The dialog starts from the dates in force and writes the chosen ones back into these copies,
    // so cancelling leaves the stored period alone.
    QDate de = DataDe().date();
    QDate ate = DataAte().date();
    // The button's geometry is relative to pnlFiltros, so the panel does the conversion to screen
    // coordinates; the dialog opens just below the button.
    const QPoint canto = pnlFiltros->mapToGlobal(QPoint(0, btPersonalizado->geometry().bottom()));
    if (TSelPeriodoForm::ShowPeriodo(canto.x(), canto.y(), de, ate, false, false, 0) == 1) {
        // The dialog deals in whole days: the start becomes midnight and the end goes through
        // FimDia. This doesn't pass through VerBtPerFiltro, so one custom period can follow
        // another although the button stays the same.
        definirPeriodo(btPersonalizado, QDateTime(de, QTime(0, 0)), RelatorioFormatos::FimDia(ate));
        return;
    }
    // Cancelled: the previous button again, nothing recomputed.
    btPersonalizado->SetDown(false);
    if (anterior)
        anterior->SetDown(true);
}

void TFCConsolidadoFrm::definirPeriodo(TznButton *aBotao, const QDateTime &De, const QDateTime &Ate)
{
    FChangeDates = true;
    // Lowers the flag on every way out, including an exception from Calcular; left raised, it
    // would make the interval combo stop responding.
    const auto fim = qScopeGuard([this] { FChangeDates = false; });
    if (FBtPeriodo && FBtPeriodo != aBotao)
        FBtPeriodo->SetDown(false);
    aBotao->SetDown(true);
    // Set before atualizarFiltro, which words the text according to the active button.
    FBtPeriodo = aBotao;
    // The order matters: the interval list and the filter text read the stored dates, and Calcular
    // reads both the dates and the interval selected from that list.
    setDataFiltro(ajustarInicio(De), Ate);
    montarIntervalos();
    atualizarFiltro();
    Calcular();
}

void TFCConsolidadoFrm::montarIntervalos()
{
    const QList<TznIntervalo> lista = intervalos();
    // clear() and the first addItem move the current index, and each move would otherwise reach
    // cbIntervaloPropertiesChange.
    cbIntervalo->blockSignals(true);
    cbIntervalo->clear();
    int mensal = -1;
    for (const TznIntervalo &i : lista) {
        // count() before adding is the position the item is about to take: with two entries
        // already in the list, the monthly one gets 2.
        if (i.Tipo() == tiMensal)
            mensal = cbIntervalo->count();
        cbIntervalo->addItem(i.Descricao(), int(i.Tipo()));
    }
    // Monthly when offered, otherwise the first entry. An interval the user picked earlier is
    // therefore not carried over to a new period.
    cbIntervalo->setCurrentIndex(mensal >= 0 ? mensal : 0);
    cbIntervalo->blockSignals(false);
    // With a single choice the combo is hidden, yet it still holds the entry that Intervalo()
    // reads.
    const bool varios = lista.size() > 1;
    cbIntervalo->setVisible(varios);
    lbIntervalo->setVisible(varios);
}

void TFCConsolidadoFrm::atualizarFiltro()
{
    const QString de = DataDe().date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString ate = DataAte().date().toString(QStringLiteral("dd/MM/yyyy"));
    QString texto = QStringLiteral("De ") + de + QStringLiteral(" até ") + ate;
    // A preset puts its name first, as in "Últimos 6 meses, de ... até ..."; a custom period has
    // just "De ... até ...".
    if (FBtPeriodo != btPersonalizado)
        texto = hintPeriodo(tag(FBtPeriodo)) + QStringLiteral(", de ") + de + QStringLiteral(" até ") + ate;
    SetFilterText(texto);
    lbFiltro->setText(texto);
}

// ---- computing --------------------------------------------------------------------------------

void TFCConsolidadoFrm::Calcular()
{
    // Keeps the interval combo's handler from starting another calculation inside this one.
    FFiltering = true;
    CursorOcupado ampulheta;
    tbvFcCons->BeginUpdate();
    // Pairs EndUpdate with the BeginUpdate above even when an exception leaves the method; without
    // it the grid would stay in its update state.
    const auto fim = qScopeGuard([this] {
        tbvFcCons->EndUpdate();
        FFiltering = false;
    });
    TFiltroFluxoCaixa filtro;
    filtro.De = DataDe().date();
    filtro.Ate = DataAte().date();
    filtro.Intervalo = Intervalo();
    filtro.Contas = FContas;
    // Without ConfigData the option counts as off.
    filtro.UsarVencFatura = ConfigData && ConfigData->UsarVencFatResDesp();
    try {
        calcularDados(filtro);
    } catch (...) {
        // An empty table rather than the figures of another span.
        tbvFcCons->ClearColumns();
        tbvFcCons->SetModel(nullptr);
        delete FModelo;
        // mostrarTabela deletes FModelo again on the next calculation, so a stale pointer here
        // would be freed twice.
        FModelo = nullptr;
        throw;
    }
    mostrarTabela();
    mostrarGraficos();
    // Orientation follows the number of table fields: 8 still prints in portrait, 9 turns to
    // landscape.
    SetIsPortrait(FDados->CamposTabela() < 9);
    aposCalcular();
}

void TFCConsolidadoFrm::mostrarTabela()
{
    tbvFcCons->ClearColumns();
    // The grid lets go of the old model before it is deleted, so it never points at a destroyed
    // one. Columns and model are both rebuilt on every calculation, from the fields mtbFcCons has
    // at that moment.
    tbvFcCons->SetModel(nullptr);
    delete FModelo;
    FModelo = new TDataSetModel(FDados->mtbFcCons, this);
    tbvFcCons->SetModel(FModelo);
    TDataSet &t = *FDados->mtbFcCons;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const TField &f = t.field(i);
        // Hidden fields get no column, but remain in the dataset for lookups by name.
        if (!f.visible())
            continue;
        kit::GridColumn *c = tbvFcCons->AddColumn(f.fieldName(), f.displayLabel());
        c->SetFiltering(false);
        if (f.fieldName().compare(QLatin1String("Descricao"), Qt::CaseInsensitive) == 0) {
            // No header on screen; the spreadsheet names it.
            c->SetCaption(QString());
            c->SetAlternateCaption(QStringLiteral("Descrição"));
            c->SetWidth(170);
        } else {
            c->SetWidth(110);
            c->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void TFCConsolidadoFrm::mostrarGraficos()
{
    // The period labels and the four series grow together, one entry per row of mtbTotalDt, so the
    // same position in each belongs to the same period.
    QStringList periodos;
    TSerieGrafico rec{FDados->mtbTotalDt->fieldByName(QStringLiteral("TotalRec")).displayLabel(), {}, FCorRec};
    TSerieGrafico desp{FDados->mtbTotalDt->fieldByName(QStringLiteral("TotalDespChart")).displayLabel(), {}, FCorDesp};
    TSerieGrafico res{FDados->mtbTotalDt->fieldByName(QStringLiteral("Resultado")).displayLabel(), {}, FCorRes};
    TSerieGrafico saldo{FTituloGrafico2, {}, FCorSaldo};
    TDataSet &t = *FDados->mtbTotalDt;
    for (t.first(); !t.eof(); t.next()) {
        periodos << t.fieldByName(QStringLiteral("DataStr")).asString();
        rec.Valores << t.fieldByName(QStringLiteral("TotalRec")).asFloat();
        desp.Valores << t.fieldByName(QStringLiteral("TotalDespChart")).asFloat();
        res.Valores << t.fieldByName(QStringLiteral("Resultado")).asFloat();
        saldo.Valores << t.fieldByName(QStringLiteral("SaldoAc")).asFloat();
    }
    // The loop leaves the dataset past its last row; this puts it back at the start for the next
    // reader.
    t.first();
    chtRecDesp->SetTitulo(FTituloGrafico1);
    chtRecDesp->SetDados(periodos, {rec, desp, res});
    chtSaldoAc->SetTitulo(FTituloGrafico2);
    chtSaldoAc->SetDados(periodos, {saldo});
}

// ---- the other controls -----------------------------------------------------------------------

void TFCConsolidadoFrm::btOpRelClick(TznButton *aBotao)
{
    // A click on the view already shown changes nothing.
    if (!aBotao || aBotao == FBtVisao)
        return;
    for (TznButton *b : {btRelatorio, btGrafico1, btGrafico2})
        b->SetDown(b == aBotao);
    FBtVisao = aBotao;
    // The order must match the tags 0, 1 and 2 given in the constructor; clamp keeps any other tag
    // inside the array. Switching needs no calculation, because Calcular fills all three pages.
    QWidget *paginas[] = {tbvFcCons, chtRecDesp, chtSaldoAc};
    grdFcCons->setCurrentWidget(paginas[std::clamp(tag(aBotao), 0, 2)]);
}

void TFCConsolidadoFrm::btContaClick()
{
    if (!ContaData)
        return;
    btConta->SetDown(true);
    // Releases the button however the selection ends: accepted, cancelled or by an exception.
    const auto solta = qScopeGuard([this] { btConta->SetDown(false); });
    const QPoint abaixo = pnlFiltros->mapToGlobal(QPoint(0, btConta->geometry().bottom()));
    // The selector works on a copy, so cancelling leaves FContas and the figures on screen as they
    // were.
    QList<int> contas = FContas;
    // With the currency combo hidden, -1 is passed in place of a currency.
    if (ContaData->SelMultiConta(lkpMoeda->isVisible() ? lkpMoeda->currentData().toInt() : -1, &contas, abaixo.x(),
                                 abaixo.y(), false, false, false)) {
        FContas = contas;
        Calcular();
    }
}

void TFCConsolidadoFrm::cbIntervaloPropertiesChange()
{
    // Besides opening, this handler also checks the other two flags, because its combo is refilled
    // during a period change.
    if (FOpening || FChangeDates || FFiltering)
        return;
    Calcular();
}

void TFCConsolidadoFrm::chUsarTransfPropertiesChange()
{
    // The box's state isn't passed along: calcularDados reads all three boxes whenever it runs.
    if (!FOpening)
        Calcular();
}

void TFCConsolidadoFrm::chSaldoAntPropertiesChange()
{
    if (!FOpening)
        Calcular();
}

void TFCConsolidadoFrm::chNaoclassificadosPropertiesChange()
{
    if (!FOpening)
        Calcular();
}

void TFCConsolidadoFrm::lkpMoedaPropertiesChange()
{
    if (!FOpening)
        Calcular();
}
