// The card-invoice view of the accounts screen offscreen on a real data file: the current
// invoice made when missing, the filters by state kept between cards, the panel by state,
// the invoice's entries, and paying, closing, reopening, adding and deleting invoices
// through the real dialogs.
#include "ContasFrameFixture.h"

#include "data/BrFormat.h"
#include "data/THIBQuery.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>

using kittest::Find;

namespace {

// Sends a real left click to the TznButton with this name inside d, so the test passes through the
// widget's own mouse handling instead of calling the action behind it.
void clicar(QWidget *d, const char *botao)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton);
}

// The current due date for the arguments 10 and 3. They have to agree with the cards the fixture
// creates, because cartaoMostraFaturas compares this date with the VENCIMENTO the program wrote by
// itself.
QDate vencimentoAtual() { return TFaturaContaData::VencimentoAtual(10, 3); }

} // namespace

// QtTest runs init before and cleanup after each test function, and around each data row too, so
// no test sees accounts or invoices left by another. Tests act on the frame or on a real dialog,
// then check both the widgets and the rows in the data file, since either one alone could be right
// while the other is stale.
class tst_TContasFrameFaturas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cartaoMostraFaturas();
    void filtroMantidoEntreCartoes();
    void painelPorSituacao_data();
    void painelPorSituacao();
    void lancamentosDaFatura();
    void despesaParcelada();
    void pagarFatura();
    void fecharEReabrir();
    void adicionarFatura();
    void apagarFatura();

private:
    // Counts the rows in FATURA_CONTA and not the list in view, so an invoice hidden by the state
    // filter still counts.
    int faturas(int conta)
    {
        return f.valor(QStringLiteral("select count(*) from FATURA_CONTA where CONTA_ID = :c"), {{"c", conta}}).toInt();
    }
    // A null read through toInt() gives 0, which is also the state of an open invoice, so ask this
    // only about an invoice known to exist.
    int situacao(int fat)
    {
        return f.valor(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = :f"), {{"f", fat}}).toInt();
    }

    // Shared by the test functions and usable only between abrir in init and fechar in cleanup.
    cf::Fixture f;
};

// When the data file can't be opened, the failed check here makes QtTest skip the body of the test
// function, so the bodies needn't check it again.
void tst_TContasFrameFaturas::init() { QVERIFY(f.abrir()); }
void tst_TContasFrameFaturas::cleanup() { f.fechar(); }

void tst_TContasFrameFaturas::cartaoMostraFaturas()
{
    // An account that is not a card has to be the one shown at the start, because the first checks
    // below expect the frame without invoices.
    f.conta(QStringLiteral("Banco"));
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    TContasFrame *fr = f.mostrar();
    QVERIFY(!fr->ComFaturas());
    QVERIFY(fr->FaturaToolBar->isHidden());
    // -1 means that no state filter is in force, as an ordinary account has no invoices to filter.
    QCOMPARE(fr->FiltroFaturaTag(), -1);

    // A card without invoices gets its current one, under "Faturas Abertas".
    f.escolherConta(QStringLiteral("Visa"));
    QVERIFY(fr->ComFaturas());
    QCOMPARE(fr->FiltroFaturaTag(), 0);
    QVERIFY(fr->btFaturasAbertas->Down());
    // The fixture created the card without an invoice, so the single row was written by choosing
    // the card.
    QCOMPARE(faturas(card), 1);
    QVERIFY(fr->FaturaSelecionada() > 0);
    QCOMPARE(f.valor(QStringLiteral("select VENCIMENTO from FATURA_CONTA where ID = :f"), {{"f", fr->FaturaSelecionada()}})
                 .toDate(),
             vencimentoAtual());
    // isHidden() tells whether the widget itself was hidden, whatever its parents' state. The
    // negated isVisible() would also be true for a widget inside a hidden panel.
    QVERIFY(!fr->lbExtratoFatura->isHidden());
    QVERIFY(fr->lbExtrato->isHidden());
    QVERIFY(fr->btPeriodos.at(1)->isHidden());
    QVERIFY(!fr->btCompensados->isHidden());  // the status filters apply to invoices too
    QVERIFY(fr->LancamentosToolBar->isHidden());
    QVERIFY(!fr->FaturaToolBar->isHidden());
    // The panel names the invoice by month and year, while the lookup shows the full due date.
    QCOMPARE(fr->lbVencimentoStr->text(), BrFormat::format(vencimentoAtual(), u"MMM/yyyy"));
    QCOMPARE(fr->lkpFatura->currentText(), BrFormat::formatDate(vencimentoAtual()));
    QVERIFY(fr->actReceita->isEnabled());
    // The empty-list message is a label placed on the tree's viewport, so it has to be looked up
    // there by its object name.
    QCOMPARE(fr->tbvListLancamentos->Tree()->viewport()->findChild<QLabel *>("lbNenhumLancamento")->text(),
             QStringLiteral("<Nenhum Lançamento para a Fatura escolhida>"));
    QVERIFY(fr->actDespParcelada->isEnabled());
    // Import and print stay off until their subsystems exist.
    QVERIFY(!fr->actImportarExtrato->isEnabled());

    // Back to an account that is not a card: the statement again.
    f.escolherConta(QStringLiteral("Banco"));
    QVERIFY(!fr->ComFaturas());
    // Leaving the card also closes the invoice list, so code that runs for other accounts can't
    // count on that dataset being open.
    QVERIFY(!FaturaContaData->qrListFaturas->active());
    QVERIFY(!fr->btPeriodos.at(1)->isHidden());
    QVERIFY(fr->FaturaToolBar->isHidden());
    QCOMPARE(fr->tbvListLancamentos->Tree()->viewport()->findChild<QLabel *>("lbNenhumLancamento")->text(),
             QStringLiteral("<Nenhum Lançamento para o período escolhido>"));

    // Without the entry editor and the payment dialog the card offers neither.
    GuardaDialogos<TFaturaContaData> guarda;
    // Both hooks are emptied before the card is chosen again, so that the choice finds them
    // missing.
    TrocarDialogo<TFaturaContaData>(&TDialogosFatura::VerFatura, nullptr);
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorLancamento, nullptr);
    f.escolherConta(QStringLiteral("Visa"));
    // The invoice is still selected, which shows that the disabled actions below come from the
    // missing dialogs and not from an empty selection.
    QVERIFY(fr->FaturaSelecionada() > 0);
    QVERIFY(!fr->actReceita->isEnabled());
    QVERIFY(!fr->actDespesa->isEnabled());
    QVERIFY(!fr->actPagarFatura->isEnabled());
    QVERIFY(!fr->btPagarFatura->isEnabled());
    // Closing needs only a question, neither of the two dialogs, so it stays available.
    QVERIFY(fr->actFecharFatura->isEnabled());
}

void tst_TContasFrameFaturas::filtroMantidoEntreCartoes()
{
    const int a = f.conta(QStringLiteral("A Cartão"), 2, 1000);
    const int b = f.conta(QStringLiteral("B Cartão"), 2, 1000);
    // State 3 puts this invoice under filter 3, and it is the one record expected there for the
    // first card.
    f.fatura(a, vencimentoAtual().addMonths(-1), 3);
    TContasFrame *fr = f.mostrar();
    // The rest of the test relies on the frame opening on the first card, so that is checked
    // before a filter is clicked.
    QCOMPARE(fr->ContaSelecionada(), a);
    fr->ClicarFiltroFatura(3);
    QVERIFY(fr->btFaturasPagas->Down());
    QVERIFY(!fr->btFaturasAbertas->Down());
    QCOMPARE(FaturaContaData->qrListFaturas->recordCount(), 1);

    // The other card under the same filter: its current invoice is made, but not listed.
    f.escolherConta(QStringLiteral("B Cartão"));
    QCOMPARE(fr->FiltroFaturaTag(), 3);
    // The row exists in the file, yet the list below has none: the new invoice is open (0) and the
    // filter kept from the other card is 3.
    QCOMPARE(faturas(b), 1);
    QCOMPARE(FaturaContaData->qrListFaturas->recordCount(), 0);
    QCOMPARE(fr->FaturaSelecionada(), -1);
    QCOMPARE(fr->tbvListLancamentos->Tree()->viewport()->findChild<QLabel *>("lbNenhumLancamento")->text(),
             QStringLiteral("<Nenhum Lançamento para exibir>"));
    // With no invoice selected these actions have nothing to work on. The action's text goes into
    // the failure message, as the loop would otherwise not show which one was left enabled.
    for (QAction *act : {fr->actReceita, fr->actDespesa, fr->actPagarFatura, fr->actFecharFatura, fr->actApagarFatura})
        QVERIFY2(!act->isEnabled(), qPrintable(act->text()));
    QVERIFY(!fr->btPagarFatura->isEnabled());
}

// sit is the state given to the invoice and filtro the filter under which it is listed; the other
// columns are the expected visibility of parts of the panel. State and filter differ in one row: a
// partly paid invoice (2) is listed with the open ones (0).
void tst_TContasFrameFaturas::painelPorSituacao_data()
{
    QTest::addColumn<int>("sit");
    QTest::addColumn<int>("filtro");
    QTest::addColumn<bool>("fechada");
    QTest::addColumn<bool>("carimbo");
    QTest::addColumn<bool>("botoes");
    QTest::addColumn<bool>("pagar");
    QTest::addColumn<bool>("fechar");
    QTest::addColumn<bool>("limite");
    QTest::addColumn<bool>("mnReabrir");
    QTest::addColumn<bool>("mnFechar");
    // An open invoice shows both buttons and the limit, and the menu offers closing but not
    // reopening.
    QTest::addRow("aberta") << 0 << 0 << false << false << true << true << true << true << false << true;
    // A closed invoice can still be paid, so the button panel stays while the close button goes,
    // and the menu swaps closing for reopening.
    QTest::addRow("fechada") << 1 << 1 << true << false << true << true << false << false << true << false;
    // Partly paid has the stamp but not the closed label. The buttons are gone, yet the menu still
    // offers closing.
    QTest::addRow("paga em parte") << 2 << 0 << false << true << false << false << false << false << false << true;
    // A paid invoice shows both the closed label and the stamp. Like the closed one, it can be
    // reopened from the menu.
    QTest::addRow("paga") << 3 << 3 << true << true << false << false << false << false << true << false;
}

// Runs once for each row of the table. QTEST compares the value with the column of that name in
// the current row, so the strings here must match those in painelPorSituacao_data.
void tst_TContasFrameFaturas::painelPorSituacao()
{
    QFETCH(int, sit);
    QFETCH(int, filtro);
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int fat = f.fatura(card, vencimentoAtual(), sit);
    f.lanc({.tipo = 1, .conta = card, .valor = 250, .fatura = fat});
    TContasFrame *fr = f.mostrar();
    // The filter has to suit the state or the invoice would not be listed: 0 and 2 go under 0, 1
    // under 1 and 3 under 3.
    fr->ClicarFiltroFatura(filtro);
    QCOMPARE(fr->FaturaSelecionada(), fat);
    QTEST(!fr->lbFaturaFechada->isHidden(), "fechada");
    QTEST(!fr->imgPaga->isHidden(), "carimbo");
    QTEST(!fr->pnBotoesFatura->isHidden(), "botoes");
    QTEST(!fr->btPagarFatura->isHidden(), "pagar");
    QTEST(!fr->btFecharFatura->isHidden(), "fechar");
    QTEST(!fr->pnLimiteFatura->isHidden(), "limite");
    QTEST(fr->actReabrirFatura->isVisible(), "mnReabrir");
    QTEST(fr->actFecharFatura->isVisible(), "mnFechar");
    QCOMPARE(fr->lbTotalDespesas->text(), QStringLiteral("250,00"));
    QCOMPARE(fr->lbTotalFatura->text(), QStringLiteral("250,00"));
    QCOMPARE(fr->lbTotalAgendado->text(), QStringLiteral("0,00"));
    // The label holds the closing date of the invoice, as day and month without the year.
    QCOMPARE(fr->lbMelhorDia->text(), BrFormat::format(TFaturaContaData::GetDataFechamento(vencimentoAtual(), 3), u"dd/MM"));
}

void tst_TContasFrameFaturas::lancamentosDaFatura()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int banco = f.conta(QStringLiteral("Banco"));
    const int atual = f.fatura(card, vencimentoAtual());
    const int proxima = f.fatura(card, vencimentoAtual().addMonths(1));
    f.lanc({.tipo = 1, .conta = card, .valor = 40, .fatura = atual});
    f.lanc({.tipo = 1, .conta = card, .valor = 60, .status = 1, .fatura = atual});
    f.lanc({.tipo = 1, .conta = card, .valor = 70, .fatura = proxima});
    // A payment of the invoice: a transfer of 15 from the bank to the card, tied to the invoice by
    // both origem and fatura. It belongs among the invoice's entries though its account is the
    // bank.
    f.lanc({.tipo = 2, .conta = banco, .valor = 15, .contaTransf = card, .tipoOrigem = 1, .origem = atual,
            .fatura = atual});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Visa"));
    QCOMPARE(fr->FaturaSelecionada(), atual);
    // The expenses of 40 and 60 and the payment of 15. The 70 belongs to the next invoice and
    // stays out.
    QCOMPARE(f.linhas(), 3);
    // The status filter applies; the period does not.
    fr->ClicarFiltroStatus(1);
    QCOMPARE(f.coluna("VALOR"), QVariantList{60.0});
    // A second click on the filter in force releases it, so the three rows come back.
    fr->ClicarFiltroStatus(1);
    QCOMPARE(f.linhas(), 3);
    // Choosing another invoice in the lookup.
    fr->lkpFatura->setCurrentIndex(fr->lkpFatura->findData(proxima));
    emit fr->lkpFatura->activated(fr->lkpFatura->currentIndex());
    QCOMPARE(fr->FaturaSelecionada(), proxima);
    QCOMPARE(f.coluna("VALOR"), QVariantList{70.0});
    QCOMPARE(fr->lbTotalDespesas->text(), QStringLiteral("70,00"));
    // A new expense goes to the invoice in view, and the panel's total follows.
    f.lancamento.campos = {{"VALOR", 5.0}, {"DESCRICAO", "Café"}};
    fr->actDespesa->trigger();
    QCOMPARE(f.valor(QStringLiteral("select FATURA_ID from LANCAMENTOS where DESCRICAO = 'Café'")).toInt(), proxima);
    QCOMPARE(fr->FaturaSelecionada(), proxima);
    QCOMPARE(f.linhas(), 2);
    // The 70 already there plus the new 5.
    QCOMPARE(fr->lbTotalDespesas->text(), QStringLiteral("75,00"));
}

// "Desp. Parcelada" on the invoice in view; a closed or ended invoice asks first.
void tst_TContasFrameFaturas::despesaParcelada()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int fechada = f.fatura(card, vencimentoAtual(), sfFechada);
    // One pair of account and invoice for each time the editor opens, so an empty list proves that
    // it never did.
    QList<std::pair<int, int>> pedidos;
    // Takes the place of the editor: it notes what was prepared in mtbDespesa, fills in what a
    // user would type, and returns 1 to accept.
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorDespesaParcelada, [&](bool) {
        TDataSet &m = LancamentoData->mtbDespesa;
        pedidos << std::pair{m.fieldByName(QStringLiteral("Conta_Id")).asInteger(),
                             m.fieldByName(QStringLiteral("Fatura_Id")).asInteger()};
        m.fieldByName(QStringLiteral("ValorTotal")).setAsFloat(90);
        m.fieldByName(QStringLiteral("NoParcelas")).setAsInteger(3);
        m.fieldByName(QStringLiteral("Descricao")).setAsString(QStringLiteral("Bicicleta"));
        return 1;
    });
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Visa"));
    // A closed invoice is listed under filter 1, so the filter comes before the check of the
    // selection.
    fr->ClicarFiltroFatura(1);
    QCOMPARE(fr->FaturaSelecionada(), fechada);
    const QString pergunta =
        QStringLiteral("A Fatura selecionada já está Fechada/Encerrada. Você quer continuar mesmo assim?");
    KitTestResponder user;
    user.No(pergunta);
    fr->actDespParcelada->trigger();
    // Answering No must stop the action before the editor opens, not merely discard its result.
    QVERIFY(pedidos.isEmpty());
    user.Yes(pergunta);
    fr->actDespParcelada->trigger();
    QCOMPARE(pedidos, (QList<std::pair<int, int>>{{card, fechada}}));
    // 90 in 3 instalments gives three entries of 30.
    QCOMPARE(f.valor(QStringLiteral("select count(*) from LANCAMENTOS where DESCRICAO = 'Bicicleta'")).toInt(), 3);
    // One instalment is on the invoice in view; the other two were written but do not belong to
    // it.
    QCOMPARE(f.coluna("VALOR"), (QVariantList{30.0}));
    // Pending() at zero means that each expected question was really asked; an answer left over
    // would show that one was skipped.
    QCOMPARE(user.Pending(), 0);
}

void tst_TContasFrameFaturas::pagarFatura()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int banco = f.conta(QStringLiteral("Banco"));
    // Gives the card its paying account beforehand, as the payment dialog is confirmed below
    // without choosing one.
    f.exec(QStringLiteral("update CONTA set CONTAPGTO_ID = :b where ID = :c"), {{"b", banco}, {"c", card}});
    const int fat = f.fatura(card, vencimentoAtual());
    f.lanc({.tipo = 1, .conta = card, .valor = 500, .fatura = fat});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Visa"));
    QCOMPARE(fr->FaturaSelecionada(), fat);
    // The click doesn't return until the modal dialog closes, so DriveModal takes the opening as
    // one function and the work inside the dialog as another.
    QVERIFY(kittest::DriveModal([&] { clicar(fr, "btPagarFatura"); },
                                [](QWidget *d) {
                                    QCOMPARE(Find<QLabel>(d, "lbTotalCaption")->text(), QStringLiteral("Total Proj. Fatura"));
                                    clicar(d, "btConfirmar");
                                }));
    QCOMPARE(situacao(fat), 3);
    // Once paid (3), the invoice would no longer be listed under filter 0. The frame moves to
    // filter 3 so that the same invoice stays in view.
    QCOMPARE(fr->FiltroFaturaTag(), 3);
    QVERIFY(fr->btFaturasPagas->Down());
    QCOMPARE(fr->FaturaSelecionada(), fat);
    QVERIFY(!fr->imgPaga->isHidden());
    QCOMPARE(f.linhas(), 2);  // the expense and its payment

    // Paying an invoice already ended asks first; No leaves it.
    KitTestResponder user;
    // The answer has to be queued before the trigger, because the question is modal and appears
    // inside it.
    user.No(QStringLiteral("A Fatura selecionada já está Encerrada. Você quer continuar mesmo assim?"));
    fr->actPagarFatura->trigger();
    QCOMPARE(user.Pending(), 0);
    // Only the transfer made by the first payment is there.
    QCOMPARE(f.valor(QStringLiteral("select count(*) from LANCAMENTOS where TIPO = 2")).toInt(), 1);
}

// Follows one invoice from open to closed and back, with the filter changing along with the state
// (0, 1, 0) so that the invoice stays selected. Closing is tried from both the action and the
// panel's button.
void tst_TContasFrameFaturas::fecharEReabrir()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int fat = f.fatura(card, vencimentoAtual());
    TContasFrame *fr = f.mostrar();
    KitTestResponder user;
    user.No(QStringLiteral("Tem certeza que quer Fechar a Fatura selecionada?"));
    fr->actFecharFatura->trigger();
    // After No, neither the state nor the filter may move.
    QCOMPARE(situacao(fat), 0);
    QCOMPARE(fr->FiltroFaturaTag(), 0);
    user.Yes(QStringLiteral("Tem certeza que quer Fechar a Fatura selecionada?"));
    clicar(fr, "btFecharFatura");
    QCOMPARE(situacao(fat), 1);
    QCOMPARE(fr->FiltroFaturaTag(), 1);
    QCOMPARE(fr->FaturaSelecionada(), fat);
    user.Yes(QStringLiteral("Tem certeza que quer Abrir novamente a Fatura selecionada?"));
    fr->actReabrirFatura->trigger();
    QCOMPARE(situacao(fat), 0);
    QCOMPARE(fr->FiltroFaturaTag(), 0);
    QCOMPARE(fr->FaturaSelecionada(), fat);
    QCOMPARE(user.Pending(), 0);
}

void tst_TContasFrameFaturas::adicionarFatura()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int atual = f.fatura(card, vencimentoAtual());
    TContasFrame *fr = f.mostrar();
    // One month after the only invoice the card has, which is what the dialog should suggest.
    const QDate esperado = vencimentoAtual().addMonths(1);
    QVERIFY(kittest::DriveModal([&] { fr->actAdicionarFatura->trigger(); },
                                [&](QWidget *d) {
                                    // The combo's index starts at 0 and months at 1: December is
                                    // index 11. When the current invoice is December's, index 0
                                    // and the following year are expected, so the year is checked
                                    // as well.
                                    QCOMPARE(Find<QComboBox>(d, "cbMes")->currentIndex() + 1, esperado.month());
                                    QCOMPARE(Find<QSpinBox>(d, "edtAno")->value(), esperado.year());
                                    clicar(d, "btAdicionar");
                                }));
    QCOMPARE(faturas(card), 2);
    QVERIFY(fr->FaturaSelecionada() != atual);
    // The list must be left on the new record, not just contain it.
    QCOMPARE(FaturaContaData->qrListFaturas->fieldByName(QStringLiteral("VENCIMENTO")).asDate(), esperado);
    // Cancelled: back on the invoice it was on.
    fr->EscolherFatura(atual);
    QVERIFY(kittest::DriveModal([&] { fr->actAdicionarFatura->trigger(); },
                                [](QWidget *d) { clicar(d, "btCancelar"); }));
    QCOMPARE(faturas(card), 2);
    QCOMPARE(fr->FaturaSelecionada(), atual);
}

void tst_TContasFrameFaturas::apagarFatura()
{
    const int card = f.conta(QStringLiteral("Visa"), 2, 1000);
    const int anterior = f.fatura(card, vencimentoAtual().addMonths(-1));
    const int atual = f.fatura(card, vencimentoAtual());
    const int proxima = f.fatura(card, vencimentoAtual().addMonths(1));
    // The only invoice in state 3, kept for the last step, where it stands alone under its filter.
    f.fatura(card, vencimentoAtual().addMonths(-2), 3);
    // Status 2, so that the filter on status 1 leaves the grid empty while the invoice still has
    // an entry.
    f.lanc({.tipo = 1, .conta = card, .valor = 30, .status = 2, .fatura = atual});
    TContasFrame *fr = f.mostrar();
    // The frame opens on the current invoice, though an earlier and a later one are open too.
    QCOMPARE(fr->FaturaSelecionada(), atual);
    KitTestResponder user;

    // With entries, even ones the status filter hides.
    fr->ClicarFiltroStatus(1);
    // With an empty grid, the refusal below can only come from a check that ignores the status
    // filter.
    QCOMPARE(f.linhas(), 0);
    user.Ok(QStringLiteral("Não é possível apagar este fatura pois ela tem lançamentos associados a ela.\r\n"
                           "Apague todos os lançamentos para então apagar a fatura."));
    fr->actApagarFatura->trigger();
    QCOMPARE(faturas(card), 4);

    // No to the question: nothing goes.
    fr->EscolherFatura(proxima);
    // The question names the invoice by month and year, so the whole text also proves which one is
    // about to go.
    user.No(QStringLiteral("Tem certeza que deseja apagar a fatura ") + BrFormat::format(vencimentoAtual().addMonths(1), u"MMM/yyyy")
            + QStringLiteral("?"));
    fr->actApagarFatura->trigger();
    QCOMPARE(faturas(card), 4);
    QCOMPARE(fr->FaturaSelecionada(), proxima);

    // Yes: gone, and the previous invoice shown.
    user.Yes(QStringLiteral("Tem certeza que deseja apagar a fatura "));
    fr->actApagarFatura->trigger();
    QCOMPARE(faturas(card), 3);
    QCOMPARE(fr->FaturaSelecionada(), atual);

    // The only invoice listed under the filter stays, though others exist.
    fr->ClicarFiltroFatura(3);
    // Three invoices remain on the card but one is listed, and it is the listed ones that decide
    // the refusal.
    QCOMPARE(FaturaContaData->qrListFaturas->recordCount(), 1);
    user.Ok(QStringLiteral("Não é possível apagar a fatura. É preciso ter ao menos uma fatura para contas de Cartão de"
                           " Crédito.\r\n\r\nAo apagar a Conta esta fatura será excluída."));
    fr->actApagarFatura->trigger();
    QCOMPARE(faturas(card), 3);
    QCOMPARE(user.Pending(), 0);
    // Its id isn't checked, but its row is part of the counts of four and three above.
    Q_UNUSED(anterior);
}

// The Q_OBJECT class is defined in this .cpp, so its moc file has to be included here, after the
// class.
QTEST_MAIN(tst_TContasFrameFaturas)
#include "tst_TContasFrameFaturas.moc"
