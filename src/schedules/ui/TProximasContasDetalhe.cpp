/*
 * Shows a pop-up of the scheduled items due in a chosen period and settles them one at a time. The
 * constructor builds the grid and buttons, Preparar() then fixes the accounts and the starting
 * period, and the first show runs Carregar(), which later filter changes run again. The in-memory
 * table mtbProximas is the shared state: Carregar() fills it, the grid's model and style handler
 * read it, and BaixarLinha() removes a settled row from it. Record numbers given by the grid are
 * used directly as row numbers of that table.
 */
#include "schedules/ui/TProximasContasDetalhe.h"

#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "app/App.Consts.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "data/Relogio.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int Largura = 876;
constexpr int Altura = 445;
// Marks the invoice button. The other period tags are numbers of days, so a button for a 99-day
// period would be taken by Carregar() for the invoice one.
constexpr int TagFatura = 99;
const QColor Vermelho(185, 0, 0);
const QColor Azul(0, 89, 179);

// Indexed by the number stored in "Tipo", so the order is fixed: 0 reads "Conta a Receber" and 5
// "Recebimento Fatura". A new kind needs its word here and a wider clamp in data().
const char *const TiposTexto[] = {"Conta a Receber", "Conta a Pagar", "Transferência para", "Transferência de",
                                  "Pagamento Fatura", "Recebimento Fatura"};
// Indexed by the number in "TipoVencimento"; the five entries match the 0 to 4 range that
// TextoVencimento() accepts.
const char *const VencimentosTexto[] = {"Vencidos", "Hoje", "Esta semana", "Este mês", "Próximos meses"};

// The kind and the due-date class read as their words.
class ModeloProximas : public TDataSetModel
{
public:
    ModeloProximas(TDataSet *ds, QObject *parent) : TDataSetModel(ds, parent)
    {
        // After a reset the fields may sit in other columns, so the remembered positions are
        // dropped. -2 means "not looked up yet" and differs from the -1 of an invalid Qt index.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_colTipo = m_colVenc = -2; });
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && dataSet() && index.row() < dataSet()->loadedRecordCount()) {
            if (m_colTipo == -2) {
                m_colTipo = columnOf(QStringLiteral("Tipo"));
                m_colVenc = columnOf(QStringLiteral("TipoVencimento"));
            }
            if (index.column() == m_colTipo || index.column() == m_colVenc) {
                // The stored number is read through the edit role of the base class; calling this
                // override with the display role would come straight back here.
                const QVariant v = TDataSetModel::data(index, Qt::EditRole);
                if (v.isNull())
                    return QString();
                // A kind outside 0 to 5 is clamped so that the array is not overrun: 9 reads as
                // entry 5. A due-date class out of range gives an empty text instead.
                return index.column() == m_colTipo ? QString::fromUtf8(TiposTexto[std::clamp(v.toInt(), 0, 5)])
                                                   : TProximasContasDetalhe::TextoVencimento(v.toInt());
            }
        }
        return TDataSetModel::data(index, role);
    }

private:
    // Mutable because data() is const and looks the columns up on its first display request.
    mutable int m_colTipo = -2;
    mutable int m_colVenc = -2;
};

// The settle button drawn in the "Acao" column (the view's own delegate draws the rest).
class BotaoBaixarDelegate : public QStyledItemDelegate
{
public:
    // Keeps the delegate the tree has at this moment, so the object must be built before it is
    // installed with setItemDelegate(); afterwards the tree would hand back this very delegate.
    BotaoBaixarDelegate(TProximasContasDetalhe *aForm, kit::GridView *aView)
        : QStyledItemDelegate(aView), m_form(aForm), m_view(aView), m_base(aView->Tree()->itemDelegate())
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_base ? m_base->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!botao(index)) {
            if (m_base)
                m_base->paint(p, option, index);
            else
                QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionButton bt;
        // The button is drawn two pixels inside the cell on each side: a cell of 70 by 22 gives a
        // button of 66 by 18.
        bt.rect = option.rect.adjusted(2, 2, -2, -2);
        bt.text = index.data(Qt::DisplayRole).toString();
        bt.state = QStyle::State_Enabled | QStyle::State_Raised;
        // This only paints a button and no widget exists in the cell, which is why the click is
        // caught through the tree's clicked signal in the form's constructor.
        QApplication::style()->drawControl(QStyle::CE_PushButton, &bt, p);
    }
    // Whether the cell is a row's settle button.
    bool botao(const QModelIndex &index) const
    {
        // Group rows are refused first, as they stand for several records and have nothing of
        // their own to settle.
        if (index.data(kit::GridGroupModel::IsGroupRole).toBool())
            return false;
        const kit::GridColumn *c = m_view->ColumnAtPosition(index.column());
        return c && c->FieldName() == QLatin1String("Acao");
    }

private:
    TProximasContasDetalhe *m_form;
    kit::GridView *m_view;
    // Turns null if the original delegate is destroyed; paint() and sizeHint() then fall back on
    // QStyledItemDelegate.
    QPointer<QAbstractItemDelegate> m_base;
};

// Builds a period button. The "Tag" property is the length of the period in days, read back by
// Carregar(); 0 stands for the rest of the month. Without a focus policy a click leaves the
// keyboard focus where it was.
TznButton *botaoFiltro(QWidget *parent, const QString &aTexto, const QString &aDica, int aTag, const char *aNome)
{
    auto *bt = new TznButton(aTexto, parent);
    bt->setObjectName(QString::fromLatin1(aNome));
    bt->setToolTip(aDica);
    bt->setProperty("Tag", aTag);
    bt->setFocusPolicy(Qt::NoFocus);
    bt->setMinimumWidth(40);
    return bt;
}

} // namespace

TProximasContasDetalhe::TProximasContasDetalhe(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("ProximasContasDetalhe"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(Largura, Altura);

    mtbProximas.setObjectName(QStringLiteral("mtbProximas"));
    TProgramacaoData::CamposResumo(mtbProximas);
    // The caption column is added by this form on top of the summary's fields, and Carregar()
    // fills it row by row.
    mtbProximas.addField(QStringLiteral("Acao"), ftString, 20);

    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    lbTitulo = new QLabel(QStringLiteral("Próximos Lançamentos Agendados"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lbTitulo->setFont(f);
    topo->addWidget(lbTitulo);
    topo->addStretch();
    // Created without text: Preparar() labels it for the current month.
    btMes = botaoFiltro(this, QString(), QStringLiteral("Mês Atual"), 0, "btMes");
    btQuinzeDias = botaoFiltro(this, QStringLiteral("S"), QStringLiteral("Próximos 15 dias"), 15, "btQuinzeDias");
    bt30Dias = botaoFiltro(this, QStringLiteral("30"), QStringLiteral("Próximos 30 dias"), 30, "bt30Dias");
    btFatura = botaoFiltro(this, QStringLiteral("Fatura"), QStringLiteral("Para vencimento da fatura"), TagFatura,
                           "btFatura");
    btVencidos = botaoFiltro(this, QStringLiteral("Vencidos"), QStringLiteral("Mostrar Vencidos a 15 dias"), 0,
                             "btVencidos");
    // Starts pressed, so the first load already reaches back to overdue items.
    btVencidos->SetDown(true);
    btFatura->hide();
    // These four exclude one another through FiltroClick(). btVencidos is left out of the loop
    // because it switches on and off by itself and combines with whichever period is pressed.
    for (TznButton *b : {btMes, btQuinzeDias, bt30Dias, btFatura}) {
        topo->addWidget(b);
        kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { FiltroClick(b); });
    }
    topo->addWidget(btVencidos);
    kit::Ligar(btVencidos, &QAbstractButton::clicked, this, [this] {
        btVencidos->SetDown(!btVencidos->Down());
        Carregar();
    });
    raiz->addLayout(topo);
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btMes, btQuinzeDias, bt30Dias, btFatura, btVencidos});

    tbvProximas = new kit::GridView(this);
    tbvProximas->setObjectName(QStringLiteral("tbvProximas"));
    QTreeView *t = tbvProximas->Tree();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    tbvProximas->SetGroupRowsFocusable(false);
    struct Coluna { const char *campo; QString legenda; int largura; };
    // Widths that fit the pop-up's 876 pixels.
    const Coluna colunas[] = {{"Tipo", QString(), 105},
                              {"Conta", QStringLiteral("Conta"), 120},
                              {"Favorecido", TermoFavorecido, 125},
                              {"PlanContaStr", TermoCategoria, 110},
                              {"Descricao", QStringLiteral("Descrição"), 120},
                              {"Vencimento", QStringLiteral("Vencimento"), 75},
                              {"Valor", QStringLiteral("Valor"), 70},
                              {"MultaEJuros", QStringLiteral("Multa/Juros"), 70},
                              {"ValorFinal", QStringLiteral("Valor Final"), 75},
                              {"Acao", QString(), 70},
                              {"TipoVencimento", QString(), 80}};
    tbvProximas->BeginUpdate();
    for (const Coluna &c : colunas) {
        kit::GridColumn *col = tbvProximas->AddColumn(QString::fromLatin1(c.campo), c.legenda);
        col->SetCaption(c.legenda);
        col->SetWidth(c.largura);
    }
    // With one account its name would repeat on each row, so the column is hidden until
    // TodasContasClick() groups by it. The widths add up to 1020; less Conta (120) and the
    // grouping column TipoVencimento (80) they come to 820, within the 876.
    tbvProximas->ColumnByFieldName(QStringLiteral("Conta"))->SetVisible(false);
    for (const char *c : {"Valor", "MultaEJuros", "ValorFinal"})
        tbvProximas->ColumnByFieldName(QString::fromLatin1(c))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tbvProximas->ColumnByFieldName(QStringLiteral("TipoVencimento"))->SetGroupIndex(0);
    // Marks in red the kinds payable, outgoing transfer and invoice payment. The handler runs per
    // cell and reads by row number, so it does not move the table's current record.
    tbvProximas->SetContentStyleHandler([this](int aLinha, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        const int tipo = mtbProximas.valueAt(aLinha, mtbProximas.fieldByName(QStringLiteral("Tipo")).index()).toInt();
        if (tipo == taCPagar || tipo == taTransfOrigem || tipo == taTransfFatOrigem)
            return kit::CellStyle{QColor(), Vermelho, std::nullopt};
        return std::nullopt;
    });
    FModelo = new ModeloProximas(&mtbProximas, this);
    tbvProximas->SetModel(FModelo);
    tbvProximas->EndUpdate();
    auto *botoes = new BotaoBaixarDelegate(this, tbvProximas);
    t->setItemDelegate(botoes);
    // A click on a row's button settles it; settling removes the row, so after the click.
    kit::Ligar(t, &QAbstractItemView::clicked, this, [this, botoes](const QModelIndex &i) {
        if (!botoes->botao(i))
            return;
        // The record number is taken now, as a plain integer, because a QModelIndex should not be
        // kept until the queued call runs. With the form as context, Qt drops that call if the
        // form is destroyed first.
        const int registro = i.data(kit::GridGroupModel::RecordRole).toInt();
        QMetaObject::invokeMethod(
            this, [this, registro] { kit::Protegido([this, registro] { BaixarLinha(registro); }); },
            Qt::QueuedConnection);
    });
    raiz->addWidget(tbvProximas, 1);

    pmProximas = new QMenu(this);
    pmProximas->setObjectName(QStringLiteral("pmProximas"));
    actBaixar = pmProximas->addAction(QStringLiteral("Pagar"));
    actBaixar->setObjectName(QStringLiteral("actBaixar"));
    kit::Ligar(actBaixar, &QAction::triggered, this, [this] { BaixarLinha(); });
    kit::Ligar(t, &QWidget::customContextMenuRequested, this, [this, t](const QPoint &p) {
        // Refreshed just before the menu opens, so the caption follows the record focused at that
        // moment.
        AtualizarMenu();
        pmProximas->popup(t->viewport()->mapToGlobal(p));
    });
    kit::Ligar(tbvProximas, &kit::GridView::FocusedRecordChanged, this, [this] { AtualizarMenu(); });
    kit::Ligar(tbvProximas, &kit::GridView::RecordDoubleClicked, this, [this](int r) { BaixarLinha(r); });

    auto *rodape = new QHBoxLayout;
    cbTodasContas = new QCheckBox(QStringLiteral("Mostrar todas as contas"), this);
    cbTodasContas->setObjectName(QStringLiteral("cbTodasContas"));
    btFechar = TznButton::DialogButton(this, QStringLiteral("btFechar"), QStringLiteral("Fechar"), 2, daCancel);
    rodape->addWidget(cbTodasContas);
    rodape->addStretch();
    rodape->addWidget(btFechar);
    raiz->addLayout(rodape);
    kit::Ligar(cbTodasContas, &QCheckBox::toggled, this, [this] { TodasContasClick(); });
}

TProximasContasDetalhe::~TProximasContasDetalhe()
{
    // The table is a member and dies before the child widgets do, so the grid is detached from the
    // model that reads it first.
    tbvProximas->SetModel(nullptr);
    if (mtbProximas.active())
        mtbProximas.close();
}

int TProximasContasDetalhe::VerProximasContas(int aLeft, int aTop, int aWidth, int aHeight, bool DeFatura,
                                              const QDate &De, const QDate &Ate)
{
    // Declared outside the inner block so that the form outlives the busy cursor: the cursor is
    // restored before exec() starts the modal loop.
    std::unique_ptr<TProximasContasDetalhe> form;
    {
        const CursorOcupado cursor;
        form = std::make_unique<TProximasContasDetalhe>();
        form->move(aLeft, aTop);
        form->Preparar(DeFatura, De, Ate);
        // A size of zero or less means "no limit from the caller": 600 by 0 opens at 600 by 445,
        // and 1000 by 300 at 876 by 300.
        form->resize(aWidth > 0 ? std::min(aWidth, Largura) : Largura,
                     aHeight > 0 ? std::min(aHeight, Altura) : Altura);
    }
    return form->exec();
}

// Must run before the form is shown, since the first show loads with the accounts and the pressed
// button set here.
void TProximasContasDetalhe::Preparar(bool DeFatura, const QDate &De, const QDate &Ate)
{
    FDeFatura = DeFatura;
    FDe = De;
    FAte = Ate;
    FContasId.clear();
    // The account is remembered once, on opening. With no open or filled account list it stays -1
    // and FContasId stays empty.
    if (ContaData && ContaData->qrListConta->active() && !ContaData->qrListConta->isEmpty())
        FContaFocada = ContaData->qrListConta->fieldByName(QStringLiteral("ID")).asInteger();
    if (FContaFocada > 0)
        FContasId << FContaFocada;
    btFatura->setVisible(FDeFatura);
    // The starting button is pressed by hand and not through FiltroClick(), which would load the
    // items before the form is shown.
    FFiltroBtResProg = FDeFatura ? btFatura : btMes;
    FFiltroBtResProg->SetDown(true);
    if (ResourcesData)
        ResourcesData->AtualizarMesBtFiltro(Relogio::Hoje(), btMes, true);
    else
        btMes->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(Relogio::Hoje().month()));
}

void TProximasContasDetalhe::showEvent(QShowEvent *event)
{
    TActivePanelForm::showEvent(event);
    // Loads once. Spontaneous show events come from the window system, for instance when a
    // minimised window is restored, and must not read everything again.
    if (!event->spontaneous() && !FOpened) {
        FOpened = true;
        kit::Protegido([this] { Carregar(); });
    }
}

// Kinds without a branch of their own, the invoice ones among them, read "Pagar".
QString TProximasContasDetalhe::TextoAcao(int aTipo)
{
    if (aTipo == taCReceber)
        return QStringLiteral("Receber");
    if (aTipo == taTransfOrigem || aTipo == taTransfDestino)
        return QStringLiteral("Transferir");
    return QStringLiteral("Pagar");
}

// Unlike the kind, a class out of range is not forced to a neighbour: 1 gives "Hoje" and 7 gives
// an empty text.
QString TProximasContasDetalhe::TextoVencimento(int aTipoVencimento)
{
    return aTipoVencimento >= 0 && aTipoVencimento <= 4 ? QString::fromUtf8(VencimentosTexto[aTipoVencimento])
                                                        : QString();
}

// Works out the period, refills mtbProximas and writes the button captions. On 20 March the month
// button lists up to 31 March and the 15-day one up to 4 April; with the overdue button pressed
// both start on 5 March.
void TProximasContasDetalhe::Carregar()
{
    if (!ProgramacaoData)
        return;
    const CursorOcupado cursor;
    const QDate hoje = Relogio::Hoje();
    const int tag = FFiltroBtResProg ? FFiltroBtResProg->property("Tag").toInt() : 0;
    QDate ate = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
    if (tag > 0)
        ate = hoje.addDays(tag);
    // The start is compared by its date: what is due today is listed.
    QDate de = hoje;
    // Tested after the day count on purpose: 99 is also above zero, so the end date set just
    // before has to be replaced by the invoice's own.
    if (tag == TagFatura) {
        de = FDe;
        ate = FAte;
    }
    const bool vencidos = btVencidos->Down();
    if (vencidos)
        de = de.addDays(-15);
    // Comes after the start has been moved back, so that the cache check and the query below cover
    // the same range, overdue days included.
    ProgramacaoData->VerificarProgCache(de, ate);
    tbvProximas->BeginUpdate();
    // Ends the grid's update on every way out, an exception from the query included; otherwise the
    // grid would be left in the middle of an update.
    struct Liberar
    {
        kit::GridView *v;
        ~Liberar() { v->EndUpdate(); }
    } liberar{tbvProximas};
    ProgramacaoData->AbrirResumoProgramacao(de, ate, &mtbProximas, vencidos ? 2 : 0, 0, FContasId, -1, false, true,
                                            -1, -1, false, tag == TagFatura, -1);
    // The settle button's caption of each row.
    TField &acao = mtbProximas.fieldByName(QStringLiteral("Acao"));
    TField &tipo = mtbProximas.fieldByName(QStringLiteral("Tipo"));
    // Each row is edited and posted in the loop, so the controls are cut off meanwhile and
    // reconnected once the table is back on its first row.
    mtbProximas.disableControls();
    for (mtbProximas.first(); !mtbProximas.eof(); mtbProximas.next()) {
        mtbProximas.edit();
        acao.setAsString(TextoAcao(tipo.asInteger()));
        mtbProximas.post();
    }
    mtbProximas.first();
    mtbProximas.enableControls();
    tbvProximas->FullExpand();
    // The first record is taken from the grid's own order, because grouping can place another
    // record above row 0 of the table.
    const QList<int> registros = tbvProximas->RecordIndexes();
    if (!registros.isEmpty())
        tbvProximas->SetFocusedRecordIndex(registros.first());
}

// Makes the period buttons behave as a radio group. Clicking the pressed one does nothing, so it
// does not reload; FFiltroBtResProg has to change before Carregar(), which reads its tag.
void TProximasContasDetalhe::FiltroClick(TznButton *aBotao)
{
    if (aBotao == FFiltroBtResProg)
        return;
    if (FFiltroBtResProg)
        FFiltroBtResProg->SetDown(false);
    FFiltroBtResProg = aBotao;
    aBotao->SetDown(true);
    Carregar();
}

// Switches both the grouping and the accounts asked for. With the box ticked the account is the
// outer level and the due-date class the inner one; unticked, the class returns to level 0.
void TProximasContasDetalhe::TodasContasClick()
{
    tbvProximas->BeginUpdate();
    if (cbTodasContas->isChecked()) {
        tbvProximas->ColumnByFieldName(QStringLiteral("Conta"))->SetGroupIndex(0);
        tbvProximas->ColumnByFieldName(QStringLiteral("TipoVencimento"))->SetGroupIndex(1);
        FContasId = ContaData ? ContaData->GetTodasContas(-1, false) : QList<int>();
    } else {
        tbvProximas->ColumnByFieldName(QStringLiteral("Conta"))->SetGroupIndex(-1);
        tbvProximas->ColumnByFieldName(QStringLiteral("TipoVencimento"))->SetGroupIndex(0);
        // Goes back to the account remembered by Preparar(), not to whatever the accounts screen
        // has focused by now.
        FContasId.clear();
        if (FContaFocada > 0)
            FContasId << FContaFocada;
    }
    tbvProximas->EndUpdate();
    Carregar();
}

void TProximasContasDetalhe::AtualizarMenu()
{
    const int r = tbvProximas->FocusedRecordIndex();
    if (r < 0)
        return;
    const int tipo = tbvProximas->Value(r, QStringLiteral("Tipo")).toInt();
    if (tipo == taCReceber)
        actBaixar->setText(QStringLiteral("Receber"));
    else if (tipo == taCPagar)
        actBaixar->setText(QStringLiteral("Pagar"));
}

// Settles by kind and returns whether it was done. The button click and the double click pass a
// record number, while the menu action passes none and so uses the focused record.
bool TProximasContasDetalhe::BaixarLinha(int aRegistro)
{
    const int r = aRegistro >= 0 ? aRegistro : tbvProximas->FocusedRecordIndex();
    // The range is checked again here because the call from a button click is queued, and the list
    // may have shrunk in between.
    if (r < 0 || r >= mtbProximas.recordCount() || !ProgramacaoData)
        return false;
    auto valor = [this, r](const char *c) {
        return mtbProximas.valueAt(r, mtbProximas.fieldByName(QString::fromLatin1(c)).index());
    };
    const QVariant id = valor("Programacao_ID");
    if (id.isNull())
        return false;
    const int tipo = valor("Tipo").toInt();
    // The field is a flag kept as a number; a null or any value but 1 counts as not being an
    // instalment.
    const bool parcela = valor("Parcela").toInt() == 1;
    const QDate vencimento = valor("Vencimento").toDate();
    // Stays false when the service reports failure, when the kind has no branch below, or when
    // FaturaContaData is missing for an invoice; the row then remains listed.
    bool feito = false;
    if (tipo == taCReceber || tipo == taCPagar)
        feito = ProgramacaoData->BaixarProgramacao(id.toInt(), parcela, vencimento);
    else if (tipo == taTransfOrigem || tipo == taTransfDestino)
        feito = ProgramacaoData->BaixarTransferencia(id.toInt(), parcela, vencimento);
    else if (tipo == taTransfFatOrigem && FaturaContaData)
        feito = FaturaContaData->PagarFatura(id.toInt(), false, false, Money());
    // The row goes only after the settlement succeeded. It is removed from the in-memory list
    // alone, which saves a new query and keeps the rest of the list as it was.
    if (feito) {
        mtbProximas.moveTo(r);
        mtbProximas.deleteRecord();
    }
    return feito;
}
