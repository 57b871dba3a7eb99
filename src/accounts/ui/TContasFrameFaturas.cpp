// The card-invoice side of the accounts screen: the invoice filters, the invoice panel with
// its menu, the invoice toolbar and the invoice operations.
#include "accounts/ui/TContasFrame.h"
#include "base/Protegido.h"

#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/ContasFrameVisual.h"
#include "accounts/ui/TAdicionarFaturaForm.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/AcoesDisponiveis.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One colour for each invoice status. botaoFatura uses it for the button's border and text, and as
// the fill when pressed, and the strip under the filters later takes the same colour from the
// chosen button.
const QColor CorAbertas(46, 160, 67);
const QColor CorFechadas(230, 140, 0);
const QColor CorPagas(36, 117, 155);
const QColor CorCinza(140, 140, 140);

// Reads the field from the dataset's current record, so the result depends on where the cursor
// stands when it is called.
TField &campo(const TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

// Shows the wait cursor for the lifetime of the object. Qt keeps override cursors on a stack, so
// nested objects balance as long as each set has its restore, which the destructor gives on early
// returns too.
struct Ampulheta
{
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

// Sets a flag to true for a scope and puts back the value it had before, not plain false. With two
// nested guards on one flag, the inner one leaves it true and only the outer one clears it.
struct Guarda
{
    bool &flag;
    bool antes;
    explicit Guarda(bool &f) : flag(f), antes(f) { flag = true; }
    ~Guarda() { flag = antes; }
};

// Builds a filter button: white with a coloured outline at rest, filled with the colour when down.
// The Tag property carries the invoice status that the click handler passes to the filter. The
// width follows the text plus 24 pixels, so a text of 90 pixels gives a button of 114.
TznButton *botaoFatura(QWidget *parent, const QString &aTexto, int aTag, const QColor &aCor, const QString &aNome)
{
    auto *bt = new TznButton(aTexto, parent);
    bt->setObjectName(aNome);
    bt->setProperty("Tag", aTag);
    bt->setFocusPolicy(Qt::NoFocus);
    bt->Style()->SetColor(Qt::white);
    bt->Style()->SetBorderColor(aCor);
    bt->Style()->SetFontColor(aCor);
    bt->HotStyle()->SetColor(QColor(245, 248, 250));
    bt->HotStyle()->SetBorderColor(aCor);
    bt->DownStyle()->SetColor(aCor);
    bt->DownStyle()->SetLightToColor(0);
    bt->DownStyle()->SetBorderColor(aCor);
    bt->DownStyle()->SetFontColor(Qt::white);
    bt->SetRoundCorners(true);
    bt->SetRoundValue(3);
    bt->setFixedHeight(26);
    bt->setFixedWidth(bt->fontMetrics().horizontalAdvance(aTexto) + 24);
    return bt;
}

} // namespace

// Builds the three invoice widgets once and leaves them hidden until mudarParaFaturas shows them.
// pnFiltros and LancamentosToolBar must already be in the layout of pnLancamentos, since the new
// widgets are placed relative to them.
void TContasFrame::montarFaturas()
{
    auto *lay = qobject_cast<QVBoxLayout *>(pnLancamentos->layout());

    pnFiltrosFatura = new QFrame(pnLancamentos);
    pnFiltrosFatura->setObjectName(QStringLiteral("pnFiltrosFatura"));
    auto *fv = new QVBoxLayout(pnFiltrosFatura);
    fv->setContentsMargins(0, 2, 0, 0);
    fv->setSpacing(0);
    auto *fl = new QHBoxLayout;
    fl->setSpacing(3);
    // The tags 0, 1 and 3 are the values escolherFiltroFatura tells apart. The operations below
    // pass sfAberta, sfFechada and sfPaga in the same place, so the two sets of values have to
    // agree.
    btFaturasAbertas = botaoFatura(pnFiltrosFatura, QStringLiteral("Faturas Abertas"), 0, CorAbertas,
                                   QStringLiteral("btFaturasAbertas"));
    btFaturasFechadas = botaoFatura(pnFiltrosFatura, QStringLiteral("Faturas Fechadas"), 1, CorFechadas,
                                    QStringLiteral("btFaturasFechadas"));
    btFaturasPagas = botaoFatura(pnFiltrosFatura, QStringLiteral("Faturas Pagas/Encerradas"), 3, CorPagas,
                                 QStringLiteral("btFaturasPagas"));
    for (TznButton *bt : {btFaturasAbertas, btFaturasFechadas, btFaturasPagas}) {
        fl->addWidget(bt);
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, bt] {
            executar([this, bt] { ClicarFiltroFatura(bt->property("Tag").toInt()); });
        });
    }
    fl->addStretch(1);
    fv->addLayout(fl);
    // Thin strip under the filter buttons that takes the colour of the active filter. It starts
    // with the colour of the open invoices, the filter mudarParaFaturas falls back on.
    pnLinhaFiltroFat = new QFrame(pnFiltrosFatura);
    pnLinhaFiltroFat->setObjectName(QStringLiteral("pnLinhaFiltroFat"));
    pnLinhaFiltroFat->setFixedHeight(3);
    contas::PintarFundo(pnLinhaFiltroFat, CorAbertas);
    fv->addWidget(pnLinhaFiltroFat);

    pnFatura = new QFrame(pnLancamentos);
    pnFatura->setObjectName(QStringLiteral("pnFatura"));
    contas::PintarFundo(pnFatura, QColor(247, 249, 251));
    // With this policy a right click emits customContextMenuRequested, which ligarAcoesFatura
    // answers with pmFatura.
    pnFatura->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *pl = new QHBoxLayout(pnFatura);
    pl->setContentsMargins(8, 6, 8, 6);
    pl->setSpacing(18);

    auto *c1 = new QVBoxLayout;
    auto *escolha = new QHBoxLayout;
    escolha->addWidget(contas::Rotulo(pnFatura, QStringLiteral("Fatura:")));
    lkpFatura = new QComboBox(pnFatura);
    lkpFatura->setObjectName(QStringLiteral("lkpFatura"));
    lkpFatura->setMinimumWidth(110);
    escolha->addWidget(lkpFatura);
    c1->addLayout(escolha);
    lbVencimentoStr = contas::Rotulo(pnFatura, QString(), QStringLiteral("lbVencimentoStr"), 18, true, QColor(40, 60, 80));
    c1->addWidget(lbVencimentoStr);
    pl->addLayout(c1);

    auto *c2 = new QGridLayout;
    c2->addWidget(contas::Rotulo(pnFatura, QStringLiteral("Vencimento"), QString(), 0, false, CorCinza), 0, 0);
    lbVencimentoFat = contas::Rotulo(pnFatura, QString(), QStringLiteral("lbVencimentoFat"), 0, true);
    c2->addWidget(lbVencimentoFat, 0, 1);
    c2->addWidget(contas::Rotulo(pnFatura, QStringLiteral("Melhor dia:"), QString(), 0, false, CorCinza), 1, 0);
    lbMelhorDia = contas::Rotulo(pnFatura, QString(), QStringLiteral("lbMelhorDia"), 0, true);
    c2->addWidget(lbMelhorDia, 1, 1);
    pl->addLayout(c2);

    auto *c3 = new QGridLayout;
    c3->addWidget(contas::Rotulo(pnFatura, QStringLiteral("Total despesas"), QString(), 0, false, CorCinza), 0, 0);
    lbTotalDespesas = contas::Rotulo(pnFatura, QString(), QStringLiteral("lbTotalDespesas"));
    c3->addWidget(lbTotalDespesas, 0, 1, Qt::AlignRight);
    c3->addWidget(contas::Rotulo(pnFatura, QStringLiteral("Total agendado"), QString(), 0, false, CorCinza), 1, 0);
    lbTotalAgendado = contas::Rotulo(pnFatura, QString(), QStringLiteral("lbTotalAgendado"));
    c3->addWidget(lbTotalAgendado, 1, 1, Qt::AlignRight);
    c3->addWidget(contas::Rotulo(pnFatura, QStringLiteral("Total da Fatura"), QString(), 0, true), 2, 0);
    lbTotalFatura = contas::Rotulo(pnFatura, QString(), QStringLiteral("lbTotalFatura"), 0, true, QColor(185, 0, 0));
    c3->addWidget(lbTotalFatura, 2, 1, Qt::AlignRight);
    pl->addLayout(c3);

    auto *c4 = new QVBoxLayout;
    // The texts of these two stamps never change here. mostrarFatura only shows or hides them by
    // status.
    lbFaturaFechada = contas::Rotulo(pnFatura, QStringLiteral("FATURA FECHADA"), QStringLiteral("lbFaturaFechada"), 11, true,
                             QColor(200, 45, 45));
    imgPaga = contas::Rotulo(pnFatura, QStringLiteral("PAGA"), QStringLiteral("imgPaga"), 14, true, QColor(46, 160, 67));
    imgPaga->setStyleSheet(QStringLiteral("QLabel { border: 2px solid rgb(46,160,67); border-radius: 4px;"
                                          " padding: 2px 8px; }"));
    imgPaga->setAlignment(Qt::AlignCenter);
    c4->addWidget(lbFaturaFechada);
    c4->addWidget(imgPaga);
    pl->addLayout(c4);
    pl->addStretch(1);

    pnLimiteFatura = new QFrame(pnFatura);
    pnLimiteFatura->setObjectName(QStringLiteral("pnLimiteFatura"));
    auto *lim = new QGridLayout(pnLimiteFatura);
    lim->setContentsMargins(0, 0, 0, 0);
    lim->addWidget(contas::Rotulo(pnLimiteFatura, QStringLiteral("Limite"), QString(), 0, false, CorCinza), 0, 0);
    lbLimiteFat = contas::Rotulo(pnLimiteFatura, QString(), QStringLiteral("lbLimiteFat"));
    lim->addWidget(lbLimiteFat, 0, 1, Qt::AlignRight);
    lim->addWidget(contas::Rotulo(pnLimiteFatura, QStringLiteral("Disponível"), QString(), 0, false, CorCinza), 1, 0);
    lbDisponivelFat = contas::Rotulo(pnLimiteFatura, QString(), QStringLiteral("lbDisponivelFat"), 0, true);
    lim->addWidget(lbDisponivelFat, 1, 1, Qt::AlignRight);
    pl->addWidget(pnLimiteFatura);

    pnBotoesFatura = new QFrame(pnFatura);
    pnBotoesFatura->setObjectName(QStringLiteral("pnBotoesFatura"));
    auto *bl = new QVBoxLayout(pnBotoesFatura);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(4);
    btFecharFatura = new TznButton(QStringLiteral("Fechar Fatura"), pnBotoesFatura);
    btFecharFatura->setObjectName(QStringLiteral("btFecharFatura"));
    btPagarFatura = new TznButton(QStringLiteral("Pagar Fatura"), pnBotoesFatura);
    btPagarFatura->setObjectName(QStringLiteral("btPagarFatura"));
    // The buttons take no focus, so clicking one leaves the keyboard focus where it was.
    for (TznButton *bt : {btFecharFatura, btPagarFatura}) {
        bt->setMinimumWidth(110);
        bt->setFocusPolicy(Qt::NoFocus);
        bl->addWidget(bt);
    }
    kit::Ligar(btFecharFatura, &QAbstractButton::clicked, this, [this] { executar([this] { FecharFatura(); }); });
    kit::Ligar(btPagarFatura, &QAbstractButton::clicked, this, [this] { executar([this] { PagarFatura(); }); });
    pl->addWidget(pnBotoesFatura);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex. The
    // flags also keep a choice from being handled while the invoices or their entries are being
    // loaded.
    kit::Ligar(lkpFatura, &QComboBox::activated, this, [this](int i) {
        if (FAbrindoFatura || FAtualizandoLancs || !CanExecOperation() || i < 0)
            return;
        // The ID is taken from the item before the work starts, so the operation does not depend
        // on the row, which changes meaning when the list is filled again.
        const int id = lkpFatura->itemData(i).toInt();
        executar([this, id] { EscolherFatura(id); });
    });

    // The filters go right below pnFiltros and the invoice panel below them: with pnFiltros at
    // index 1, they land at 2 and 3.
    const int posFiltros = lay->indexOf(pnFiltros);
    lay->insertWidget(posFiltros + 1, pnFiltrosFatura);
    lay->insertWidget(posFiltros + 2, pnFatura);
    FaturaToolBar = new QToolBar(pnLancamentos);
    FaturaToolBar->setObjectName(QStringLiteral("FaturaToolBar"));
    FaturaToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FaturaToolBar->setIconSize(QSize(16, 16));
    // The index of LancamentosToolBar is asked for here, after the two inserts, because they may
    // have pushed it down. The two toolbars sit side by side in the layout, and mudarParaFaturas
    // swaps which one is visible.
    lay->insertWidget(lay->indexOf(LancamentosToolBar) + 1, FaturaToolBar);
    for (QWidget *w : std::initializer_list<QWidget *>{pnFiltrosFatura, pnFatura, FaturaToolBar})
        w->hide();
}

// Creates the invoice actions, their two menus and the content of the invoice toolbar. It has to
// run after montarFaturas, which creates pnFatura and FaturaToolBar, and after the shared actions
// such as actReceita and actApagar exist.
void TContasFrame::ligarAcoesFatura()
{
    actDespParcelada = acao(QStringLiteral("Desp. Parcelada"), QStringLiteral("Adicionar Despesa Parcelada"), {},
                            &TContasFrame::NovaDespesaParcelada);
    // Ties the action to whether a dialog for it has been registered. The condition is handed over
    // as a function, not as a value taken now.
    kit::DefinirExiste(actDespParcelada, [] { return bool(TLancamentoData::Dialogos().EditorDespesaParcelada); });
    actPagarFatura = acao(QStringLiteral("Pagar Fatura"), QString(), {}, &TContasFrame::PagarFatura);
    kit::DefinirExiste(actPagarFatura, [] { return bool(TFaturaContaData::Dialogos().VerFatura); });
    actFecharFatura = acao(QStringLiteral("Fechar Fatura"), QString(), {}, &TContasFrame::FecharFatura);
    actReabrirFatura = acao(QStringLiteral("Reabrir Fatura"), QString(), {}, &TContasFrame::ReabrirFatura);
    actAdicionarFatura = acao(QStringLiteral("Adicionar Fatura"), QString(), {}, &TContasFrame::AdicionarFatura);
    actApagarFatura = acao(QStringLiteral("Apagar"), QStringLiteral("Apagar Fatura"), {}, &TContasFrame::ApagarFatura);
    // Menu behind the toolbar's invoice button. It shares its QAction objects with pmFatura below,
    // so the enabling and hiding done once in mostrarFatura reaches both menus.
    pmFaturaTb = new QMenu(this);
    pmFaturaTb->setObjectName(QStringLiteral("pmFaturaTb"));
    pmFaturaTb->addAction(actPagarFatura);
    pmFaturaTb->addAction(actFecharFatura);
    pmFaturaTb->addAction(actReabrirFatura);
    pmFaturaTb->addSeparator();
    pmFaturaTb->addAction(actAdicionarFatura);
    pmFaturaTb->addSeparator();
    pmFaturaTb->addAction(actApagarFatura);
    actFatura = new QAction(QStringLiteral("Fatura"), this);
    actFatura->setMenu(pmFaturaTb);
    actFatura->setIcon(contas::IconeBotao(QStringLiteral("F"), CorPagas));

    // Shorter menu for a right click on the invoice panel, without adding or deleting an invoice.
    pmFatura = new QMenu(this);
    pmFatura->setObjectName(QStringLiteral("pmFatura"));
    pmFatura->addAction(actFecharFatura);
    pmFatura->addAction(actPagarFatura);
    pmFatura->addSeparator();
    pmFatura->addAction(actReabrirFatura);
    // The point arrives in the coordinates of pnFatura and a menu needs screen coordinates, hence
    // the mapping.
    kit::Ligar(pnFatura, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmFatura->popup(pnFatura->mapToGlobal(p)); });

    QToolBar *tb = FaturaToolBar;
    tb->addAction(actReceita);
    tb->addAction(actDespesa);
    tb->addAction(actDespParcelada);
    tb->addAction(actEditar);
    tb->addSeparator();
    tb->addAction(actMarcar);
    tb->addSeparator();
    tb->addAction(actApagar);
    tb->addSeparator();
    tb->addAction(actFatura);
    tb->addAction(actFerramentas);
    tb->addAction(actImportarExtrato);
    tb->addSeparator();
    tb->addAction(actAtualizar);
    tb->addSeparator();
    tb->addAction(actImprimirExtrato);
    tb->addSeparator();
    tb->addAction(actConfigurarColunas);
    // These buttons open their menu on a plain click. actFatura has no handler of its own here, so
    // without this a click on its main part would do nothing. The cast skips an action whose
    // widget is not a tool button.
    for (QAction *a : {actMarcar, actFatura, actFerramentas})
        if (auto *b = qobject_cast<QToolButton *>(tb->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
}

// Status of the active filter, or -1 as long as no filter has been chosen. mudarParaFaturas sets a
// default before it asks, so it gets a real status.
int TContasFrame::FiltroFaturaTag() const { return FBtFiltroFat ? FBtFiltroFat->property("Tag").toInt() : -1; }

// Turns the entries area into the invoice view: swaps the visible controls, opens the invoices of
// the account under the active filter, moves to anIdFatura if it is listed, and loads its entries.
// It is also the way to reload the view after an operation. It does nothing while
// FAtualizandoLancs is set, so callers must let their own guard on that flag end first.
void TContasFrame::mudarParaFaturas(int anIdFatura)
{
    if (FAtualizandoLancs || !FaturaContaData || !LancamentoData)
        return;
    // Must be set before CarregarFatura is reached, which returns at once without it.
    FComFaturas = true;
    lbExtrato->hide();
    lbExtratoFatura->show();
    // The statement's period does not apply to an invoice; its status filters do.
    lbPeriodos->hide();
    for (TznButton *bt : std::as_const(btPeriodos))
        bt->hide();
    btPersonalizado->hide();
    LancamentosToolBar->hide();
    pnFiltrosFatura->show();
    pnFatura->show();
    FaturaToolBar->show();
    // First entry into the view: the open invoices are the default. The button is set directly,
    // because escolherFiltroFatura would see FComFaturas set and call this method again.
    if (!FBtFiltroFat) {
        FBtFiltroFat = btFaturasAbertas;
        FBtFiltroFat->SetDown(true);
        contas::PintarFundo(pnLinhaFiltroFat, FBtFiltroFat->DownStyle()->BorderColor());
    }
    {
        // The entries still belong to the former view, so they are closed before the invoices
        // change, with the flag telling the other handlers that the list is being updated.
        Guarda g(FAtualizandoLancs);
        LancamentoData->qrListLancamentos.close();
    }
    {
        Guarda g(FAbrindoFatura);
        THIBQuery &lista = *FaturaContaData->qrListFaturas;
        FaturaContaData->AbrirListaFaturas(ContaSelecionada(), FiltroFaturaTag());
        // An ID of 0 or less asks for no particular invoice, and the cursor then stays where
        // opening the list left it. An ID the filter does not list is no error either.
        if (!lista.isEmpty() && anIdFatura > 0)
            lista.locate(QStringLiteral("ID"), anIdFatura);
        preencherLkpFatura();
    }
    CarregarFatura();
}

// Copies the invoice list into the combo, with the due date as text and the ID as item data.
// Signals are blocked because clearing and filling would report index changes that no user made.
// An inactive list leaves the combo empty.
void TContasFrame::preencherLkpFatura()
{
    const TDataSet &lista = *FaturaContaData->qrListFaturas;
    QSignalBlocker bloqueio(lkpFatura);
    lkpFatura->clear();
    if (!lista.active())
        return;
    // The column indexes are looked up once, and valueAt then reads by row. The loop thus never
    // moves the current record, which the last line needs to select the matching item.
    const int fId = campo(lista, "ID").index();
    const int fVenc = campo(lista, "VENCIMENTO").index();
    for (int r = 0; r < lista.recordCount(); ++r)
        lkpFatura->addItem(BrFormat::formatDate(lista.valueAt(r, fVenc).toDate()), lista.valueAt(r, fId));
    lkpFatura->setCurrentIndex(lista.isEmpty() ? -1 : lkpFatura->findData(campo(lista, "ID").asInteger()));
}

// A click by the user asks for no particular invoice and does not reload when the filter is
// already active.
void TContasFrame::ClicarFiltroFatura(int aTag) { escolherFiltroFatura(aTag, -1, false); }

// After an invoice operation the view is loaded again also when the filter stays, on the
// invoice operated on when the filter lists it.
void TContasFrame::escolherFiltroFatura(int aTag, int anIdFatura, bool Recarregar)
{
    // Tag 1 selects the closed invoices and 3 the paid ones; any other value, 0 or 2 for instance,
    // falls to the open ones.
    TznButton *bt = aTag == 1 ? btFaturasFechadas : aTag == 3 ? btFaturasPagas : btFaturasAbertas;
    if (bt == FBtFiltroFat) {
        // Sets the button down again, so that a click on the active filter cannot leave it raised.
        bt->SetDown(true);
        if (Recarregar && FComFaturas)
            mudarParaFaturas(anIdFatura);
        return;
    }
    if (FBtFiltroFat)
        FBtFiltroFat->SetDown(false);
    // The new button must be stored before mudarParaFaturas runs, since the list is opened with
    // the tag of FBtFiltroFat.
    FBtFiltroFat = bt;
    bt->SetDown(true);
    contas::PintarFundo(pnLinhaFiltroFat, bt->DownStyle()->BorderColor());
    // Outside the invoice view only the choice is kept; it takes effect the next time the view is
    // entered.
    if (FComFaturas)
        mudarParaFaturas(anIdFatura);
}

// Moves to an invoice already in the open list and loads its entries, without querying the
// invoices again. An ID that is not in the list leaves combo and entries as they are. Both the
// combo and a deletion that did not go through end up here.
void TContasFrame::EscolherFatura(int anIdFatura)
{
    if (!FComFaturas)
        return;
    THIBQuery &lista = *FaturaContaData->qrListFaturas;
    {
        Guarda g(FAbrindoFatura);
        if (!lista.locate(QStringLiteral("ID"), anIdFatura))
            return;
        lkpFatura->setCurrentIndex(lkpFatura->findData(anIdFatura));
    }
    CarregarFatura();
}

// Fills the panel from the current invoice and sets which operations are offered. It reads the
// dataset's cursor, so the right record must be current before the call. With no invoice the texts
// are emptied and the status is -1.
void TContasFrame::mostrarFatura()
{
    const TDataSet &lista = *FaturaContaData->qrListFaturas;
    const bool tem = lista.active() && !lista.isEmpty();
    const int situacao = tem ? campo(lista, "SITUACAO").asInteger() : -1;
    const Money totalCompras = tem ? campo(lista, "TOTALCOMPRAS").asMoney() : Money();
    for (QAction *a : {actDespesa, actDespParcelada, actReceita, actImportarExtrato, actPagarFatura, actFecharFatura, actApagarFatura})
        kit::Habilitar(a, tem);
    btFecharFatura->setEnabled(tem);
    // Read back from the action instead of from tem, so the button follows the state that
    // Habilitar gave the action.
    btPagarFatura->setEnabled(actPagarFatura->isEnabled());
    // Partly paid and paid invoices both get the paid stamp. A closed invoice shows only the
    // closed label, a partly paid one only the stamp, and a paid one shows both.
    const bool carimbo = situacao == sfPagaParcial || situacao == sfPaga;
    lbFaturaFechada->setVisible(situacao == sfFechada || situacao == sfPaga);
    imgPaga->setVisible(carimbo);
    pnBotoesFatura->setVisible(situacao == sfAberta || situacao == sfFechada);
    // An invoice whose purchases total 0,00 gets no pay button in the panel, even when it is open
    // or closed.
    btPagarFatura->setVisible((situacao == sfAberta || situacao == sfFechada) && !carimbo && totalCompras > Money());
    btFecharFatura->setVisible(situacao == sfAberta);
    pnLimiteFatura->setVisible(situacao == sfAberta && tem);
    // The menus reach further than the panel's buttons: a partly paid invoice hides the button box
    // but can still be closed from the menu, and a paid one can be reopened.
    actReabrirFatura->setVisible(situacao == sfFechada || situacao == sfPaga);
    actFecharFatura->setVisible(situacao == sfAberta || situacao == sfPagaParcial);
    lbVencimentoStr->setText(tem ? campo(lista, "VencimentoStr").asString() : QString());
    lbVencimentoFat->setText(tem ? BrFormat::formatDate(campo(lista, "VENCIMENTO").asDate()) : QString());
    // Only day and month are shown, so a Fechamento of 5 March appears as 05/03.
    lbMelhorDia->setText(tem ? BrFormat::format(campo(lista, "Fechamento").asDate(), u"dd/MM") : QString());
    lbTotalDespesas->setText(tem ? totalCompras.toString(2) : QString());
    lbTotalAgendado->setText(tem ? campo(lista, "TotalProg").asMoney().toString(2) : QString());
    lbTotalFatura->setText(tem ? campo(lista, "TotalFat").asMoney().toString(2) : QString());
}

// Shows the current invoice and opens its entries. It works on the record the list stands on, so
// mudarParaFaturas and EscolherFatura place the cursor first and then call it.
void TContasFrame::CarregarFatura()
{
    if (!FComFaturas || !FaturaContaData || !LancamentoData)
        return;
    Ampulheta ampulheta;
    imgPaga->hide();
    const TDataSet &lista = *FaturaContaData->qrListFaturas;
    const bool tem = lista.active() && !lista.isEmpty();
    // The text for an empty grid tells an invoice without entries from having no invoice at all.
    FVazio->setText(tem ? QStringLiteral("<Nenhum Lançamento para a Fatura escolhida>")
                        : QStringLiteral("<Nenhum Lançamento para exibir>"));
    mostrarFatura();
    {
        Guarda g(FAtualizandoLancs);
        Guarda abrindo(FAbrindoFatura);
        // Today's date is taken again on each load and given to the model before the entries
        // arrive, so a screen left open past midnight does not keep yesterday's date.
        FHoje = QDate::currentDate();
        FLancModel->SetHoje(FHoje);
        tbvListLancamentos->BeginUpdate();
        // EndUpdate runs even if opening the list throws, so the grid is not left frozen. Being
        // declared last, it runs before the two guards put their flags back.
        auto fim = qScopeGuard([this] { tbvListLancamentos->EndUpdate(); });
        if (tem)
            LancamentoData->AbrirListaLancFatura(ContaSelecionada(), campo(lista, "ID").asInteger(), false,
                                                 FDataDe.date(), FDataAte.date(), FStatus, FReconciliado);
        else
            LancamentoData->qrListLancamentos.close();
    }
    // Called once the guards have ended. The limit labels are filled after it, from FLimite and
    // FSaldoDisponivel as they stand then.
    aposAbrirLista();
    lbLimiteFat->setText(FLimite.toString(2));
    lbDisponivelFat->setText(FSaldoDisponivel.toString(2));
}

// ---- operations

void TContasFrame::PagarFatura()
{
    const int fatura = faturaSelecionada();
    if (fatura < 0)
        return;
    const TDataSet &lista = *FaturaContaData->qrListFaturas;
    // Only a paid invoice asks for confirmation; for the other statuses the second condition is
    // not evaluated and no question appears.
    if (campo(lista, "SITUACAO").asInteger() == sfPaga
        && ConfirmarPadraoNao(QStringLiteral("A Fatura selecionada já está Encerrada. Você quer continuar mesmo assim?"))
               != kit::mrYes)
        return;
    const Money totalProg = campo(lista, "TotalProg").asMoney();
    bool pago = false;
    {
        // The guard covers just the payment. It has to end before the filter changes below,
        // because mudarParaFaturas returns without loading while this flag is set.
        Guarda g(FAtualizandoLancs);
        pago = FaturaContaData->PagarFatura(fatura, false, true, totalProg);
    }
    if (pago) {
        // From another filter this switches to the paid invoices and loads this one. If that
        // filter is already active nothing is reloaded here, and the refresh is left to the next
        // call, which runs in both cases.
        escolherFiltroFatura(sfPaga, fatura, false);
        AtualizarMantendoPosicao();
    }
}

void TContasFrame::FecharFatura()
{
    const int fatura = faturaSelecionada();
    if (fatura < 0)
        return;
    // On success the view follows the invoice to its new status: closing one listed under the open
    // filter switches to the closed ones and selects it there. Reloading is asked for in case that
    // filter was already active.
    if (FaturaContaData->FecharFatura(fatura, campo(*FaturaContaData->qrListFaturas, "SITUACAO").asInteger()))
        escolherFiltroFatura(sfFechada, fatura, true);
}

void TContasFrame::ReabrirFatura()
{
    const int fatura = faturaSelecionada();
    if (fatura < 0)
        return;
    // Counterpart of FecharFatura: the view goes to the open invoices and looks for the reopened
    // one there. When AbrirFatura reports failure the view is left as it was.
    if (FaturaContaData->AbrirFatura(fatura, campo(*FaturaContaData->qrListFaturas, "SITUACAO").asInteger()))
        escolherFiltroFatura(sfAberta, fatura, true);
}

void TContasFrame::AdicionarFatura()
{
    const int conta = ContaSelecionada();
    if (conta <= 0 || !FComFaturas)
        return;
    // The current invoice is remembered because the list is reloaded whether or not the form added
    // one. With nova still at -1 the view comes back to this invoice.
    const int atual = faturaSelecionada();
    int nova = -1;
    TAdicionarFaturaForm::AdicionarFatura(conta, nova);
    mudarParaFaturas(nova > 0 ? nova : atual);
}

void TContasFrame::ApagarFatura()
{
    const int fatura = faturaSelecionada();
    if (fatura < 0)
        return;
    // Entries hidden by the status filters count too: the invoice cannot go while any refers to it.
    if (FaturaContaData->QtdeLancamentos(fatura) > 0) {
        MostrarInformacao(QStringLiteral("Não é possível apagar este fatura pois ela tem lançamentos associados a ela.\r\n"
                                         "Apague todos os lançamentos para então apagar a fatura."));
        return;
    }
    THIBQuery &lista = *FaturaContaData->qrListFaturas;
    if (lista.recordCount() == 1) {
        MostrarInformacao(QStringLiteral("Não é possível apagar a fatura. É preciso ter ao menos uma fatura para contas"
                                         " de Cartão de Crédito.\r\n\r\nAo apagar a Conta esta fatura será excluída."));
        return;
    }
    // Picks the neighbour to show after the deletion: the previous invoice, or the next when there
    // is none before. With IDs 7, 8 and 9, deleting 8 gives 7, while deleting 7 leaves prior on 7
    // and next moves to 8.
    int anterior = -1;
    {
        Guarda g(FAbrindoFatura);
        lista.prior();
        if (campo(lista, "ID").asInteger() == fatura)
            lista.next();
        anterior = campo(lista, "ID").asInteger();
        // The cursor goes back to the invoice to be deleted before ExcluirFatura is called. The
        // guard keeps these moves from being taken for a choice of invoice.
        lista.locate(QStringLiteral("ID"), fatura);
    }
    // A deletion reloads the list on the neighbour; otherwise the same invoice is selected and
    // loaded again.
    if (FaturaContaData->ExcluirFatura(fatura, true))
        mudarParaFaturas(anterior);
    else
        EscolherFatura(fatura);
}
