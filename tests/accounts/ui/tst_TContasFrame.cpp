// The accounts screen offscreen on a real data file: the account list with its filters,
// grouping and totals, the statement with its periods, filters, running balance and
// selection totals, the entry operations of the toolbar and menus, and the grid layout
// kept per account.
#include "DialogosTeste.h"
#include "ContasFrameFixture.h"

#include "accounts/ui/TMoverContaForm.h"
#include "app/ui/TSelPeriodoForm.h"
#include "data/BrFormat.h"
#include "kit/GridModels.h"
#include "kit/TSelDataForm.h"
#include "base/znDateUtils.h"
#include "kit/znFilterEdit.h"
#include "base/znMemIniFileUtils.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTreeView>

using kittest::Find;

namespace {

// Finds the child button by its object name and sends it a real left mouse click, so the button
// must be shown and enabled for the click to count. The modal dialogs of the tests are answered
// through this.
void clicar(QWidget *d, const char *botao)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton);
}

// Expected text goes through the same Money formatting as the screen: 1045 becomes "1.045,00" and
// a negative amount stands in brackets, as in "(150,00)" for -150.
QString br(double v) { return Money::fromDouble(v).toDisplay(); }

} // namespace

// Each test builds its accounts and entries through the fixture first and then calls mostrar(), so
// that the frame loads them when it opens. After that the tests press the frame's own buttons and
// actions and compare three things: the labels and getters of the frame, the rows of the grid,
// and, where something was written, the database itself. Rows changed directly by SQL after
// mostrar() reach the screen only when the test makes the frame reload.
class tst_TContasFrame : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test reserves the names init and cleanup and runs them around every test function, and
    // around every row of a data-driven one.
    void init();
    void cleanup();

    void aberturaEReabertura();
    void filtroDeContas();
    // A slot ending in _data supplies the rows for the slot of the same name without the suffix;
    // renaming one without the other breaks the pair.
    void apagarConta_data();
    void apagarConta();
    void agrupamentoESaldoTotal();
    void saldoCartao();
    void periodos_data();
    void periodos();
    void periodoPersonalizado();
    void filtrosDeSituacao_data();
    void filtrosDeSituacao();
    void saldoCorrenteETotais();
    void totaisDaSelecao();
    void itensPeloLancamentoFocado();
    void novosLancamentos();
    void editar();
    void apagarLancamentos();
    void marcarEReconciliar();
    void moverParaConta();
    void layoutPorConta();
    void pesquisaNaGrade();
    void extratoLongoAteOFimEAgrupado();

private:
    // The one piece of state the tests share. It is opened in init and closed in cleanup, so ids
    // returned by conta() or lanc() have meaning only inside the test that created them.
    cf::Fixture f;
};

void tst_TContasFrame::init()
{
    // A failure here makes Qt Test skip the test function, so no test runs against a fixture that
    // did not open.
    QVERIFY(f.abrir());
}

void tst_TContasFrame::cleanup()
{
    // Runs after a failed comparison too, since QCOMPARE and QVERIFY merely return from the test
    // function; closing therefore belongs here and not at the end of each test.
    f.fechar();
}

// Two accounts with a single entry on the second tell the selections apart by row count: 0 rows
// means Alfa is shown, 1 row means Beta.
void tst_TContasFrame::aberturaEReabertura()
{
    const int a = f.conta(QStringLiteral("Alfa"));
    const int b = f.conta(QStringLiteral("Beta"));
    f.lanc({.tipo = 0, .conta = b, .valor = 10});
    TContasFrame *fr = f.mostrar();
    // The first opening puts the list on its first account.
    QCOMPARE(fr->ContaSelecionada(), a);
    // ContaFoco and PrimeiraAbertura are called on the class and not on the frame: the account
    // last shown and the first-opening mark do not belong to one frame object.
    QCOMPARE(TContasFrame::ContaFoco(), a);
    QVERIFY(!TContasFrame::PrimeiraAbertura());
    // Tag 1 is the button for 30 days, the period in force when the screen opens. Many later tests
    // rely on it, because entries created without a date fall inside it.
    QCOMPARE(fr->FiltroDataTag(), 1);
    QVERIFY(fr->btPeriodos.at(1)->Down());
    QCOMPARE(fr->lbExtrato->text(), QStringLiteral("Extrato: últimos 30 dias, desde ")
                                        + BrFormat::formatDate(QDate::currentDate().addDays(-30)));
    QCOMPARE(f.linhas(), 0);
    QVERIFY(fr->tbvListLancamentos->Tree()->viewport()->findChild<QLabel *>("lbNenhumLancamento")->isVisible());

    f.escolherConta(QStringLiteral("Beta"));
    QCOMPARE(TContasFrame::ContaFoco(), b);
    QCOMPARE(f.linhas(), 1);
    QCOMPARE(fr->lbNomeConta->text(), QStringLiteral("Beta"));

    // Leaving and coming back returns to the account last shown.
    fr->CloseFrame();
    // Closing the frame also closes the account dataset, so the return below has to load the list
    // again; Open comes before ShowFrame.
    QVERIFY(!ContaData->qrListConta->active());
    fr->Open();
    fr->ShowFrame();
    QCOMPARE(fr->ContaSelecionada(), b);
    QCOMPARE(f.linhas(), 1);
}

// The three accounts differ in the closed and shown flags, the fourth and fifth arguments of
// conta(): open and shown by default, open but not shown (0, 0), and closed (1, 1). Each filter
// must list exactly one of them.
void tst_TContasFrame::filtroDeContas()
{
    f.conta(QStringLiteral("Ativa"));
    f.conta(QStringLiteral("Oculta"), 1, 0, 0, 0);
    f.conta(QStringLiteral("Encerrada"), 1, 0, 1, 1);
    TContasFrame *fr = f.mostrar();
    QCOMPARE(f.contasListadas(), QStringList{"Ativa"});
    QCOMPARE(fr->btFiltroConta->text(), QStringLiteral("Contas"));

    // The filters replace one another instead of adding up: the list holds the hidden account
    // alone, the button takes the caption of the filter, and the check mark leaves the previous
    // item.
    fr->mnContasOcultas->trigger();
    QCOMPARE(f.contasListadas(), QStringList{"Oculta"});
    QCOMPARE(fr->btFiltroConta->text(), QStringLiteral("Contas Ocultas"));
    QVERIFY(fr->mnContasOcultas->isChecked());
    QVERIFY(!fr->mnContas->isChecked());

    fr->mnContasEncerradas->trigger();
    QCOMPARE(f.contasListadas(), QStringList{"Encerrada"});
    // The statement follows the list: the account shown before is no longer listed, so the one
    // account left becomes the selected one without a click.
    QCOMPARE(fr->lbNomeConta->text(), QStringLiteral("Encerrada"));
}

void tst_TContasFrame::apagarConta_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addRow("única conta encerrada listada") << "unica";
    QTest::addRow("conta com agendamento") << "agendada";
    QTest::addRow("conta apagada") << "apagada";
}

// One body serves three outcomes: two refusals that leave the account in place, and a confirmed
// deletion. The case name decides the data built, the filter or selection used and the message
// expected.
void tst_TContasFrame::apagarConta()
{
    QFETCH(QString, caso);
    f.conta(QStringLiteral("Ativa"));
    // The first case needs a closed account, so that the closed filter lists it alone. The other
    // two use an open account listed beside "Ativa".
    const int alvo = caso == "unica" ? f.conta(QStringLiteral("Velha"), 1, 0, 1) : f.conta(QStringLiteral("Zeta"));
    if (caso == "agendada")
        f.programacao(alvo, 1, 100);
    TContasFrame *fr = f.mostrar();
    if (caso == "unica")
        fr->mnContasEncerradas->trigger();
    else
        f.escolherConta(QStringLiteral("Zeta"));
    QCOMPARE(fr->ContaSelecionada(), alvo);

    // The answers are queued before the action runs, because the message boxes appear while
    // trigger() is still executing.
    KitTestResponder user;
    // The refusal comes although "Ativa" still exists under the other filter: with the closed
    // filter on, the target is the single account listed.
    if (caso == "unica")
        user.Ok(QStringLiteral("Não é possível apagar a conta, pois é preciso ter ao menos uma registrada."));
    else if (caso == "agendada")
        user.Ok(QStringLiteral("Não é possível apagar a conta \"Zeta\". Ela está sendo utilizada em algum Agendamento."));
    else
        user.Yes(QStringLiteral("Tem certeza de que quer apagar a conta \"Zeta\"?"));
    fr->actApagarConta->trigger();
    // Nothing pending proves that the expected message really appeared; without this check an
    // action that silently did nothing would pass the two refusal cases.
    QCOMPARE(user.Pending(), 0);
    // Counted in the database by id, so the check does not depend on which filter the list has on.
    const int restantes = f.valor(QStringLiteral("select count(*) from CONTA where ID = :id"), {{"id", alvo}}).toInt();
    QCOMPARE(restantes, caso == "apagada" ? 0 : 1);
    if (caso == "apagada") {
        QCOMPARE(f.contasListadas(), QStringList{"Ativa"});
        QCOMPARE(fr->lbNomeConta->text(), QStringLiteral("Ativa"));
    }
}

// The accounts are chosen so that each rule of the total has one that would break it: one in
// another currency, one left out of the total, one whose entries cancel out, and one with a
// negative balance.
void tst_TContasFrame::agrupamentoESaldoTotal()
{
    const int dolar = f.moeda(QStringLiteral("US$"), 5);
    const int banco = f.conta(QStringLiteral("Banco"));
    const int carteira = f.conta(QStringLiteral("Carteira"), 0);
    // The sixth argument 0 keeps this account out of the summed balances, so its 1000 must appear
    // neither in the total nor in its group.
    const int fora = f.conta(QStringLiteral("Reserva"), 3, 0, 0, 1, 0);
    const int zero = f.conta(QStringLiteral("Poupa"), 3);
    const int exterior = f.conta(QStringLiteral("Exterior"), 1, 0, 0, 1, 1, dolar);
    f.lanc({.tipo = 0, .conta = banco, .valor = 500});
    f.lanc({.tipo = 1, .conta = carteira, .valor = 80});
    f.lanc({.tipo = 0, .conta = fora, .valor = 1000});
    f.lanc({.tipo = 0, .conta = zero, .valor = 30});
    f.lanc({.tipo = 1, .conta = zero, .valor = 30});
    f.lanc({.tipo = 0, .conta = exterior, .valor = 7});
    TContasFrame *fr = f.mostrar();

    // Two currencies: the currency is the first level and the total counts only the default one.
    QCOMPARE(fr->ContaGrp(), 1);
    kit::GridView *g = fr->tbvListConta;
    QCOMPARE(g->GroupedColumns().size(), 2);
    QCOMPARE(g->GroupedColumns().at(0)->FieldName(), QStringLiteral("MOEDA_SIGLA"));
    QCOMPARE(g->GroupedColumns().at(1)->FieldName(), QStringLiteral("TipoContaAgr"));
    // Traced: 500 from Banco, minus 80 from Carteira, plus 30 - 30 from Poupa gives 420. The 1000
    // of Reserva is not summed and the 7 of Exterior is in another currency.
    QCOMPARE(fr->SaldoContas(), Money::fromInt(420));
    QVERIFY(fr->lbSaldoTotal->text().endsWith(QStringLiteral(" 420,00")));
    // A text longer than the amount shows that something precedes it; the test leaves open what
    // that is.
    QVERIFY(fr->lbSaldoTotal->text().size() > QStringLiteral(" 420,00").size());

    // Group rows: captions of the kind, sums of the summed balances, empty for exactly 0.
    QStringList somas;
    kit::GridGroupModel *gm = g->GroupModel();
    // Level 0 is the currency and level 1 the kind of account, so only level 1 rows are collected.
    // The sum is read from column 1 of the same row under the same parent, because a group's
    // caption and its sum sit in different columns.
    for (const QModelIndex &grupo : gm->GroupIndexes())
        if (grupo.data(kit::GridGroupModel::GroupLevelRole).toInt() == 1)
            somas << grupo.data().toString() + QLatin1Char('=') + gm->index(grupo.row(), 1, grupo.parent()).data().toString();
    // Sorting makes the comparison independent of the order in which the groups are shown.
    somas.sort();
    // "Conta corrente" appears twice because the kind is grouped inside each currency: 500 for
    // Banco and 7 for Exterior. The savings group is empty, since Poupa sums to 0 and Reserva is
    // not counted.
    QCOMPARE(somas, (QStringList{"Conta corrente=500,00", "Conta corrente=7,00", "Dinheiro, Carteira=(80,00)",
                                 "Poupança="}));

    // The grouping modes change the levels below the currency, which stays first: mode 0 uses
    // TIPO_CONTA, mode 1 TipoContaAgr, and mode 3 both, in that order, which makes three levels.
    fr->mnAgrupar.at(0)->trigger();
    QCOMPARE(fr->ContaGrp(), 0);
    QCOMPARE(g->GroupedColumns().at(1)->FieldName(), QStringLiteral("TIPO_CONTA"));
    fr->mnAgrupar.at(3)->trigger();
    QCOMPARE(g->GroupedColumns().size(), 3);
    QCOMPARE(g->GroupedColumns().at(1)->FieldName(), QStringLiteral("TIPO_CONTA"));
    QCOMPARE(g->GroupedColumns().at(2)->FieldName(), QStringLiteral("TipoContaAgr"));
    fr->CloseFrame();
    // The mode is read back after CloseFrame, with -1 as the default so that a value never stored
    // cannot pass for a mode.
    QCOMPARE(Settings->LoadIntUserProp(QStringLiteral("Contas"), QStringLiteral("Agrupamento"), -1), 3);
}

// Covers a card without a limit, the same card with one, and the change to an ordinary account,
// which must undo what the card hid.
void tst_TContasFrame::saldoCartao()
{
    const int cartao = f.conta(QStringLiteral("Visa"), 2, 0);
    f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 1, .conta = cartao, .valor = 300});
    TContasFrame *fr = f.mostrar();
    f.escolherConta(QStringLiteral("Visa"));
    QCOMPARE(fr->ContaSelecionada(), cartao);
    // A card with no limit uses a share of 0 and shows no balance column.
    QVERIFY(fr->pbLimite->isVisible());
    // With a limit of 0 the used share would be a division by zero, so 0 is expected even though
    // 300 has been spent.
    QCOMPARE(fr->pbLimite->value(), 0);
    QVERIFY(!fr->pnSaldo->isVisible());
    QVERIFY(!fr->tbvListLancamentos->ColumnByFieldName(QStringLiteral("Saldo"))->Visible());
    // The balance column is also withdrawn from the column chooser, so a user cannot bring it back
    // while a card is shown.
    QVERIFY(!fr->tbvListLancamentos->ColumnByFieldName(QStringLiteral("Saldo"))->VisibleForCustomization());
    // Available is the limit less what was spent: 0 - 300 gives -300, shown in brackets.
    QCOMPARE(fr->lbDisponivel->text(), QStringLiteral("(300,00)"));

    f.exec(QStringLiteral("update CONTA set LIMITE = 1000 where ID = :id"), {{"id", cartao}});
    // The limit was changed behind the frame's back. The account list is refreshed first, keeping
    // its position, and then the statement is loaded again for the same account.
    fr->AtualizarMantendoPosicao();
    fr->CarregarExtrato();
    QCOMPARE(fr->Limite(), Money::fromInt(1000));
    QCOMPARE(fr->SaldoDisponivel(), Money::fromInt(700));
    // 300 spent of a limit of 1000 is 30 percent, which leaves 700 available.
    QCOMPARE(fr->pbLimite->value(), 30);
    QCOMPARE(fr->lbLimite->text(), QStringLiteral("1.000,00"));

    // The next account that is not a card shows its balance columns again.
    f.escolherConta(QStringLiteral("Banco"));
    QVERIFY(fr->tbvListLancamentos->ColumnByFieldName(QStringLiteral("Saldo"))->Visible());
    QVERIFY(fr->tbvListLancamentos->ColumnByFieldName(QStringLiteral("TipoStr"))->VisibleForCustomization());
    QVERIFY(fr->pnSaldo->isVisible());
    QVERIFY(!fr->pbLimite->isVisible());
}

// Each row gives the button to press, the rows expected, the period text and the balance. A count
// of -1 means that the number depends on today's date and is not checked.
void tst_TContasFrame::periodos_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("saldo");
    const QDate hoje = QDate::currentDate();
    // Rows: 100 days ago 1000, 45 days ago -200, 10 days ago -50, today -5, next month +300.
    QTest::addRow("7 dias") << 0 << 2 << "últimos 7 dias, desde " + BrFormat::formatDate(hoje.addDays(-7)) << 1045.0;
    // Button 1 is already down when the screen opens, so pressing it releases it and removes the
    // period: all 5 entries are listed.
    QTest::addRow("30 dias pressionado de novo") << 1 << 5 << "(todos os lançamentos)" << 1045.0;
    QTest::addRow("60 dias") << 2 << 4 << "últimos 60 dias, desde " + BrFormat::formatDate(hoje.addDays(-60)) << 1045.0;
    // This period ends today, so next month's 300 stays out of the balance: 1000 - 200 - 50 - 5 =
    // 745. The list shows just today's entry, but the balance still includes the earlier ones.
    QTest::addRow("hoje") << 3 << 1 << "hoje" << 745.0;
    // Whether the entry of 10 days ago lies in this month depends on the day the test runs, so the
    // row count is left open. The balance does not depend on it.
    QTest::addRow("mês atual") << 4 << -1 << "mês atual" << 745.0;
    // The balance here is a placeholder; the test works it out from today's date, because next
    // month may belong to next year.
    QTest::addRow("ano atual") << 5 << -1 << "ano atual" << -1.0;
}

void tst_TContasFrame::periodos()
{
    QFETCH(int, tag);
    QFETCH(int, linhas);
    QFETCH(QString, texto);
    QFETCH(double, saldo);
    const QDate hoje = QDate::currentDate();
    const int c = f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 0, .conta = c, .data = hoje.addDays(-100), .valor = 1000});
    f.lanc({.tipo = 1, .conta = c, .data = hoje.addDays(-45), .valor = 200});
    f.lanc({.tipo = 1, .conta = c, .data = hoje.addDays(-10), .valor = 50});
    f.lanc({.tipo = 1, .conta = c, .data = hoje, .valor = 5});
    // The third day of next month, reached from the first of this month. Adding a month to day 1
    // cannot run into a shorter month: 31 January gives 1 February and then 3 February.
    const QDate proxMes = QDate(hoje.year(), hoje.month(), 1).addMonths(1).addDays(2);
    f.lanc({.tipo = 0, .conta = c, .data = proxMes, .valor = 300});
    TContasFrame *fr = f.mostrar();
    // The 30-day period in force at opening shows the entries of 10 days ago, today and next
    // month.
    QCOMPARE(f.linhas(), 3);

    fr->btPeriodos.at(tag)->click();
    if (linhas >= 0)
        QCOMPARE(f.linhas(), linhas);
    QCOMPARE(fr->Filtro(), texto);
    QCOMPARE(fr->lbExtrato->text(), QStringLiteral("Extrato: ") + texto);
    QCOMPARE(fr->UsarData(), tag != 1);
    // A tag of -1 stands for no period at all, which is the state after the pressed button is
    // released.
    QCOMPARE(fr->FiltroDataTag(), tag == 1 ? -1 : tag);
    // The summary balance is the balance at the end of the period (all dates without one).
    if (tag == 5)
        saldo = proxMes.year() == hoje.year() ? 1045 : 745;
    QCOMPARE(fr->Saldo(), Money::fromDouble(saldo));
    QCOMPARE(fr->lbSaldo->text(), br(saldo));
    // The upper bound is the end of the month's last day and not its start, so entries on that day
    // with a time still fall inside.
    if (tag == 4)
        QCOMPARE(fr->DataAte(), FimDoDia(QDate(hoje.year(), hoje.month(), hoje.daysInMonth())));
}

// The custom period opens a modal dialog, so both outcomes are tested: cancelling must restore the
// earlier state completely, and applying must take over from the period buttons.
void tst_TContasFrame::periodoPersonalizado()
{
    const int c = f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 0, .conta = c, .data = QDate(2023, 5, 10), .valor = 40});
    f.lanc({.tipo = 0, .conta = c, .data = QDate(2023, 6, 10), .valor = 60});
    TContasFrame *fr = f.mostrar();
    // Holds the number of records in the statement before the dialog opens, to compare after it is
    // cancelled.
    const int carregamentosAntes = f.lista().recordCount();

    // Cancelled: the button in force comes back and nothing is reloaded.
    QVERIFY(kittest::DriveModal([&] { fr->btPersonalizado->click(); },
                                [](QWidget *d) { clicar(d, "btCancelar"); }));
    QVERIFY(fr->btPeriodos.at(1)->Down());
    QVERIFY(!fr->btPersonalizado->Down());
    QCOMPARE(fr->FiltroDataTag(), 1);
    QCOMPARE(f.lista().recordCount(), carregamentosAntes);

    QVERIFY(kittest::DriveModal([&] { fr->btPersonalizado->click(); },
                                [](QWidget *d) {
                                    Find<QCalendarWidget>(d, "calDataDe")->setSelectedDate(QDate(2023, 5, 1));
                                    Find<QCalendarWidget>(d, "calDataAte")->setSelectedDate(QDate(2023, 5, 31));
                                    clicar(d, "btAplicar");
                                }));
    // Tag 6 is the custom period, one past the fixed periods, whose tags run from 0 to 5.
    QCOMPARE(fr->FiltroDataTag(), 6);
    QVERIFY(!fr->btPeriodos.at(1)->Down());
    QCOMPARE(fr->Filtro(), QStringLiteral(" de 01/05/2023 até 31/05/2023"));
    QCOMPARE(f.linhas(), 1);
    // The period ends on 31 May, so the balance has the 40 of 10 May but not the 60 of 10 June.
    QCOMPARE(fr->Saldo(), Money::fromInt(40));
}

// For status and reconciled, -1 means that the filter is off. The buttons are pressed in the order
// given, so one row can test a change of filter.
void tst_TContasFrame::filtrosDeSituacao_data()
{
    QTest::addColumn<QStringList>("botoes");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("reconciliado");
    QTest::addRow("compensados") << QStringList{"btCompensados"} << 1 << 1 << -1;
    QTest::addRow("cancelados") << QStringList{"btCancelados"} << 1 << 2 << -1;
    // Not cleared means status 0, so the cancelled entry is not among the 2 rows: they are the
    // plain 10 and the reconciled 20.
    QTest::addRow("não compensados") << QStringList{"btNaoCompensados"} << 2 << 0 << -1;
    // The status buttons exclude one another: after both clicks just the second filter holds,
    // giving status 2 and the single cancelled row.
    QTest::addRow("um substitui o outro") << QStringList{"btCompensados", "btCancelados"} << 1 << 2 << -1;
    QTest::addRow("clicado de novo solta") << QStringList{"btCancelados", "btCancelados"} << 4 << -1 << -1;
    QTest::addRow("reconciliados") << QStringList{"btReconciliados"} << 1 << -1 << 1;
    // Status and reconciled are separate filters that narrow the list together. Of the two entries
    // with status 0, the one of 20 is reconciled, which leaves the 10.
    QTest::addRow("não reconciliados e não compensados") << QStringList{"btNaoReconciliados", "btNaoCompensados"} << 1
                                                         << 0 << 0;
}

void tst_TContasFrame::filtrosDeSituacao()
{
    QFETCH(QStringList, botoes);
    QFETCH(int, linhas);
    QFETCH(int, status);
    QFETCH(int, reconciliado);
    const int c = f.conta(QStringLiteral("Banco"));
    // Four entries, one for each situation the filters must separate: plain, reconciled, cleared
    // (status 1) and cancelled (status 2). Their dates all fall inside the period the screen opens
    // with.
    f.lanc({.tipo = 0, .conta = c, .valor = 10});
    f.lanc({.tipo = 0, .conta = c, .valor = 20, .reconciliado = 1});
    f.lanc({.tipo = 0, .conta = c, .valor = 30, .status = 1});
    f.lanc({.tipo = 0, .conta = c, .valor = 40, .status = 2});
    TContasFrame *fr = f.mostrar();
    QCOMPARE(f.linhas(), 4);
    for (const QString &b : botoes)
        fr->findChild<TznButton *>(b)->click();
    QCOMPARE(f.linhas(), linhas);
    QCOMPARE(fr->Status(), status);
    QCOMPARE(fr->Reconciliado(), reconciliado);
}

// The running balance starts from the balance before the first row, a cancelled row keeps
// the balance, and the statement's last balance, the summary bar and the account list agree.
void tst_TContasFrame::saldoCorrenteETotais()
{
    const QDate hoje = QDate::currentDate();
    const int c = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    const int dolar = f.moeda(QStringLiteral("US$"), 5);
    const int exterior = f.conta(QStringLiteral("Exterior"), 1, 0, 0, 1, 1, dolar);
    // Lies outside the 30 days, so it is not listed but gives the opening balance of 1000 from
    // which the first row starts.
    f.lanc({.tipo = 0, .conta = c, .data = hoje.addDays(-90), .valor = 1000});
    f.lanc({.tipo = 1, .conta = c, .data = hoje.addDays(-20), .valor = 50, .status = 2});
    f.lanc({.tipo = 1, .conta = c, .data = hoje.addDays(-15), .valor = 100});
    f.lanc({.tipo = 2, .conta = c, .data = hoje.addDays(-10), .valor = 200, .contaTransf = outra});
    f.lanc({.tipo = 2, .conta = outra, .data = hoje.addDays(-5), .valor = 70, .contaTransf = c});
    // The amount is in the currency of the source account. With the conversion rule 1 it is
    // multiplied by the quote on arrival: 10 x 5 = 50.
    f.lanc({.tipo = 2, .conta = exterior, .data = hoje.addDays(-4), .valor = 10, .contaTransf = c, .cotacao = 5,
            .transferencia = 1});
    f.lanc({.tipo = 0, .conta = c, .data = hoje.addDays(-3), .valor = 25.5, .status = 1});
    // No conversion rule: the amount comes in as is, in the statement as in the account list.
    f.lanc({.tipo = 2, .conta = exterior, .data = hoje.addDays(-2), .valor = 8, .contaTransf = c, .cotacao = 2,
            .transferencia = QVariant()});
    TContasFrame *fr = f.mostrar();

    QCOMPARE(f.linhas(), 7);
    // Traced from the opening 1000: cancelled 50 keeps 1000, -100 gives 900, -200 gives 700, +70
    // gives 770, +50 gives 820, +25.5 gives 845.5 and +8 gives 853.5. The last figure must match
    // the summary, the account dataset and GetSaldoConta below.
    QCOMPARE(f.saldos(), (QList<double>{1000, 900, 700, 770, 820, 845.5, 853.5}));
    // A transfer is stored once and seen from both sides, so the text depends on the account
    // shown: row 2 leaves this account and row 3 arrives in it.
    QCOMPARE(f.coluna("FavorecidoText").at(2).toString(), QStringLiteral("> para: Outra"));
    QCOMPARE(f.coluna("FavorecidoText").at(3).toString(), QStringLiteral("< de: Outra"));
    QCOMPARE(f.coluna("TipoStr").at(0).toString(), QStringLiteral("C"));
    QCOMPARE(fr->Saldo(), Money::fromDouble(853.5));
    QCOMPARE(fr->lbSaldo->text(), QStringLiteral("853,50"));
    QCOMPARE(ContaData->GetSaldoConta(c, hoje), Money::fromDouble(853.5));
    const TDataSet &contas = *ContaData->qrListConta;
    QCOMPARE(Money::fromDouble(contas.fieldByName("Saldo").asFloat()), Money::fromDouble(853.5));
    // Totals of the rows shown: credits without the cancelled, debits as negatives; the
    // balance before the period plus both is the balance.
    QCOMPARE(fr->lbTotalCreditos->text(), QStringLiteral("153,50"));
    QCOMPARE(fr->lbTotalDebitos->text(), QStringLiteral("(300,00)"));
    QCOMPARE(fr->lbItens->text(), QStringLiteral("7 itens"));

    // A list whose first row is cancelled starts from the balance before the period.
    fr->btPeriodos.at(1)->click();  // all dates
    QCOMPARE(f.linhas(), 8);
    fr->btPeriodos.at(1)->click();  // 30 days again
    // Direct SQL, so the frame learns of it from the next period change, which loads the statement
    // again.
    f.exec(QStringLiteral("update LANCAMENTOS set STATUS = 2 where CONTA_ID = :c and VALOR = 100"), {{"c", c}});
    fr->btPeriodos.at(0)->click();  // 7 days: transfer in 70, 10x5, 25.5
    fr->btPeriodos.at(2)->click();  // 60 days: cancelled 50, cancelled 100, ...
    // The first two rows are both cancelled and keep the opening 1000; the transfer of 200 then
    // gives 800. A running balance taken from the first row's own amount would fail here.
    QCOMPARE(f.saldos().mid(0, 3), (QList<double>{1000, 1000, 800}));
}

// With several rows selected the totals describe the selection; with one row they go back to the
// whole list. The cancelled entry of 10 must count in neither case, though it is one of the 3
// selected.
void tst_TContasFrame::totaisDaSelecao()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int r = f.lanc({.tipo = 0, .conta = c, .valor = 100});
    const int d = f.lanc({.tipo = 1, .conta = c, .valor = 40});
    const int x = f.lanc({.tipo = 0, .conta = c, .valor = 10, .status = 2});
    TContasFrame *fr = f.mostrar();
    fr->SelecionarLancamentos({r, d, x});
    QCOMPARE(fr->SelCount(), 3);
    QCOMPARE(fr->lbTotalCreditosCaption->text(), QStringLiteral("total créditos (sel.)"));
    QCOMPARE(fr->lbTotalCreditos->text(), QStringLiteral("100,00"));
    QCOMPARE(fr->lbTotalDebitosCaption->text(), QStringLiteral("total débitos (sel.)"));
    QCOMPARE(fr->lbTotalDebitos->text(), QStringLiteral("(40,00)"));
    QCOMPARE(fr->lbTotalDebitos->toolTip(), QStringLiteral("total de débitos selecionados"));
    QVERIFY(fr->lbSelecionados->isVisible());
    QVERIFY(fr->lbSelecionados->text().startsWith(QStringLiteral("3")));
    QCOMPARE(fr->IdArray().size(), 3);
    // Several rows: the marking submenus, not the check items; one row: "Editar".
    QVERIFY(!fr->actEditar->isEnabled());
    QVERIFY(fr->actCompensadoSub->isVisible());
    QVERIFY(!fr->actCompensado->isVisible());
    // Deleting works on several rows at once, unlike editing, which needs exactly one.
    QVERIFY(fr->actApagar->isEnabled());

    // "Estonar Lançamento" with more than one entry refuses.
    KitTestResponder user;
    user.Ok(QStringLiteral("O estorno só pode ser feito com um lançamento selecionado."));
    // The refusal must come before anything is written; the queued answer covers just the message
    // and not a further question.
    fr->EstornarLancamento();
    QCOMPARE(user.Pending(), 0);

    fr->SelecionarLancamentos({x});
    QCOMPARE(fr->SelCount(), 1);
    QVERIFY(fr->actEditar->isEnabled());
    QVERIFY(fr->actCancelado->isChecked());
    QVERIFY(!fr->actCompensado->isChecked());
    QCOMPARE(fr->lbTotalCreditosCaption->text(), QStringLiteral("total créditos"));
    // The selected entry is the cancelled one, which adds nothing, so 100,00 can only be the total
    // of all rows.
    QCOMPARE(fr->lbTotalCreditos->text(), QStringLiteral("100,00"));
    QVERIFY(!fr->lbSelecionados->isVisible());
}

// The captions and the scheduling items depend on the kind of the focused entry: a transfer offers
// the scheduled transfer, while an expense offers the payable and receivable items.
void tst_TContasFrame::itensPeloLancamentoFocado()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    const int t = f.lanc({.tipo = 2, .conta = c, .data = QDate::currentDate().addDays(-2), .valor = 5,
                          .contaTransf = outra});
    const int d = f.lanc({.tipo = 1, .conta = c, .valor = 7});
    TContasFrame *fr = f.mostrar();
    fr->SelecionarLancamentos({t});
    QCOMPARE(fr->actAssociar->text(), QStringLiteral("Associar com Transferência Programada"));
    QVERIFY(fr->actAgendarTransferencia->isVisible());
    QVERIFY(!fr->actAgendarPagar->isVisible());
    fr->SelecionarLancamentos({d});
    QCOMPARE(fr->actAssociar->text(), QStringLiteral("Associar com Conta a Pagar"));
    QVERIFY(fr->actAgendarReceber->isVisible());
    QVERIFY(fr->actAgendarPagar->isVisible());
    QVERIFY(!fr->actAgendarTransferencia->isVisible());
    // Services of subsystems not linked in stay disabled; export comes with the import subsystem.
    QVERIFY(!fr->actExportarExcel->isEnabled());
    QVERIFY(!fr->actImportarExtrato->isEnabled());
    // Visible and enabled are separate: the item was visible above because the entry is an
    // expense, yet it cannot be used.
    QVERIFY(!fr->actAgendarPagar->isEnabled());
    QVERIFY(fr->actCopiar->isEnabled());
    QVERIFY(fr->actMudarConta->isEnabled());
}

void tst_TContasFrame::novosLancamentos()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    TContasFrame *fr = f.mostrar();
    f.lancamento.campos = {{"VALOR", 150.0}, {"DESCRICAO", "Mercado"}};
    fr->actDespesa->trigger();
    QCOMPARE(f.lancamento.chamadas, 1);
    QCOMPARE(f.linhas(), 1);
    QCOMPARE(f.saldos(), QList<double>{-150});
    QCOMPARE(fr->lbSaldo->text(), QStringLiteral("(150,00)"));
    // The account list must show the new balance too, not just the statement, without the test
    // asking for a refresh.
    QCOMPARE(Money::fromDouble(ContaData->qrListConta->fieldByName("Saldo").asFloat()), Money::fromInt(-150));

    // A new transfer opens with the selected account as source and no destination.
    int origem = -1;
    QVariant destino;
    f.transferencia.campos = {{"VALOR", 20.0}};
    // Replaces the transfer editor by one that reads the source and destination before filling
    // them, as that is the state a user would find on opening. Calling g() saves the record, and
    // the result 1 means accepted. The captures are references to locals of this test, so the
    // replacement must not be called after it ends.
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorTransferencia, [&](bool, bool, const TLancamentoData::TGravar &g) {
        origem = LancamentoData->qrLancamentos.fieldByName("CONTA_ID").asInteger();
        destino = LancamentoData->qrLancamentos.fieldByName("CONTA_TRANSF_ID").value();
        LancamentoData->qrLancamentos.fieldByName("CONTA_TRANSF_ID").setAsInteger(outra);
        LancamentoData->qrLancamentos.fieldByName("VALOR").setAsFloat(20);
        g();
        return 1;
    });
    fr->actTransferencia->trigger();
    QCOMPARE(origem, c);
    // An invalid value and a null one both mean that no destination is set.
    QVERIFY(!destino.isValid() || destino.isNull());
    QCOMPARE(f.linhas(), 2);
    // -150 for the expense and -20 for the transfer going out.
    QCOMPARE(fr->Saldo(), Money::fromInt(-170));

    // "Copiar Lançamento" makes a copy in the editor and shows it.
    fr->SelecionarLancamentos({f.coluna("ID").at(0).toInt()});
    // With no fields to write, the copy keeps the values of its original. The first row is the
    // expense of 150, so the balance goes from -170 to -320.
    f.lancamento.campos = {};
    fr->actCopiar->trigger();
    QCOMPARE(f.linhas(), 3);
    QCOMPARE(fr->Saldo(), Money::fromInt(-320));
}

void tst_TContasFrame::editar()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int id = f.lanc({.tipo = 1, .conta = c, .valor = 40, .reconciliado = 1});
    TContasFrame *fr = f.mostrar();
    fr->SelecionarLancamentos({id});
    f.lancamento.campos = {{"VALOR", 45.0}};

    // A reconciled entry asks first; No changes nothing.
    KitTestResponder user;
    // Answers may be matched by a part of the message: the whole text is checked here, and further
    // on one word is enough.
    user.No(QStringLiteral("O Lançamento está marcado como Reconciliado.\r\n\r\nTem certeza que quer editar as informações dele?"));
    fr->actEditar->trigger();
    // The editor must not even open after a No, so the number of calls is checked and not just the
    // stored value.
    QCOMPARE(f.lancamento.chamadas, 0);

    user.Yes(QStringLiteral("Reconciliado"));
    fr->actEditar->trigger();
    QCOMPARE(f.lancamento.chamadas, 1);
    QVERIFY(!f.lancamento.novo);
    QCOMPARE(f.valor("select VALOR from LANCAMENTOS where ID = :id", {{"id", id}}).toDouble(), 45.0);
    // Saving an edit also stamps the update time of the entry, which was not asked for in the
    // editor's fields.
    QVERIFY(!f.valor("select ATUALIZADO from LANCAMENTOS where ID = :id", {{"id", id}}).isNull());
    QCOMPARE(f.saldos(), QList<double>{-45});
    QCOMPARE(fr->Saldo(), Money::fromInt(-45));
    // The statement is loaded again after saving, and the edited entry must still be the selected
    // one.
    QCOMPARE(fr->LancamentoSelecionado(), id);

    // A cancelled editor keeps the row.
    f.lancamento.resultado = 2;
    // The entry is still reconciled after the edit, so the question comes again before the editor
    // opens. The result 2 set above stands for a cancelled editor.
    user.Yes();
    fr->actEditar->trigger();
    QCOMPARE(f.valor("select VALOR from LANCAMENTOS where ID = :id", {{"id", id}}).toDouble(), 45.0);
}

// The three entries differ in what hangs on them: a payment tied to a card invoice, an expense
// with a settlement record, a split line and a receipt, and a plain income. Deleting must treat
// each by its own rule within a single operation.
void tst_TContasFrame::apagarLancamentos()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int cartao = f.conta(QStringLiteral("Visa"), 2, 2000);
    // The invoice starts in situation 3 and the payment below points to it; deleting that payment
    // must bring it back to 0.
    const int fat = f.fatura(cartao, QDate::currentDate().addDays(10), 3);
    const int pagto = f.lanc({.tipo = 2, .conta = c, .valor = 300, .contaTransf = cartao, .tipoOrigem = 1,
                              .origem = fat, .fatura = fat});
    const int quitado = f.lanc({.tipo = 1, .conta = c, .valor = 120});
    const int simples = f.lanc({.tipo = 0, .conta = c, .valor = 10});
    const int prog = f.programacao(c, 1, 120, 1);
    f.exec("insert into HISTORICO_PROG (ID, LANCAMENTO_ID, PROGRAMACAO_ID, VALOR_PAGO) values (:id, :l, :p, 120)",
           {{"id", f.conn->IdGenerator()}, {"l", quitado}, {"p", prog}});
    f.exec("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, VALOR) values (:id, :l, 60)",
           {{"id", f.conn->IdGenerator()}, {"l", quitado}});
    f.exec("insert into RECIBO (ID, LANCAMENTO_ID, VALOR, NUMERO) values (:id, :l, 120, 1)",
           {{"id", f.conn->IdGenerator()}, {"l", quitado}});
    TContasFrame *fr = f.mostrar();
    QCOMPARE(f.linhas(), 3);

    // No to the question: nothing goes.
    KitTestResponder user;
    // The selection is made again before each attempt, so that no attempt depends on what the one
    // before left selected.
    fr->SelecionarLancamentos({pagto, quitado, simples});
    user.No(QStringLiteral("Tem certeza de que quer apagar os lançamentos selecionados?"));
    fr->actApagar->trigger();
    QCOMPARE(f.linhas(), 3);

    // Yes, but No to the invoice question: that payment stays, the others go with their
    // receipts, split lines and settlement records.
    fr->SelecionarLancamentos({pagto, quitado, simples});
    user.Yes(QStringLiteral("apagar os lançamentos selecionados"));
    // The answers are used in the order queued: the general question first, then the one about the
    // invoice. Answering No to the second spares that one entry and does not stop the deletion of
    // the others.
    user.No(QStringLiteral("é referente ao pagamento da Fatura de \"") + BrFormat::formatDate(QDate::currentDate().addDays(10)));
    fr->actApagar->trigger();
    QCOMPARE(user.Pending(), 0);
    // The remaining row is named by its id, which proves that the right entry was spared and not
    // merely that one row is left.
    QCOMPARE(f.coluna("ID"), QVariantList{pagto});
    QCOMPARE(f.valor("select count(*) from HISTORICO_PROG where PROGRAMACAO_ID = :p", {{"p", prog}}).toInt(), 0);
    QCOMPARE(f.valor("select count(*) from RECIBO").toInt(), 0);
    QCOMPARE(f.valor("select count(*) from LANCAMENTOS_DIV").toInt(), 0);
    QCOMPARE(f.valor("select SITUACAO from FATURA_CONTA where ID = :f", {{"f", fat}}).toInt(), 3);
    // The 120 and the 10 are gone, which leaves the transfer of 300.
    QCOMPARE(fr->Saldo(), Money::fromInt(-300));

    // Yes to both: the invoice is open again.
    fr->SelecionarLancamentos({pagto});
    user.Yes(QStringLiteral("apagar o lançamento selecionado?"));
    user.Yes(QStringLiteral("Ao apagar este lançamento a Fatura ficará Em Aberto novamente."));
    fr->actApagar->trigger();
    QCOMPARE(f.linhas(), 0);
    QCOMPARE(f.valor("select SITUACAO from FATURA_CONTA where ID = :f", {{"f", fat}}).toInt(), 0);
    QCOMPARE(fr->Saldo(), Money());
}

// With one entry selected the check items switch a mark on and off; with several, the submenus set
// or clear it for all of them. The results are read from the database, so a mark shown but not
// saved would fail.
void tst_TContasFrame::marcarEReconciliar()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int a = f.lanc({.tipo = 0, .conta = c, .valor = 10, .obs = QStringLiteral("nota")});
    const int b = f.lanc({.tipo = 1, .conta = c, .valor = 4});
    TContasFrame *fr = f.mostrar();
    auto status = [&](int id) { return f.valor("select STATUS from LANCAMENTOS where ID = :id", {{"id", id}}).toInt(); };
    // Returns an invalid date when the column is null, which is how the tests below recognise a
    // cleared date.
    auto compensacao = [&](int id) {
        return f.valor("select COMPENSACAO from LANCAMENTOS where ID = :id", {{"id", id}}).toDate();
    };

    // "Compensado" asks the clearing date.
    fr->SelecionarLancamentos({a});
    // A leap day, well away from today: the stored date must be the one typed in the dialog and
    // not the current date.
    const QDate dia(2024, 2, 29);
    QVERIFY(kittest::DriveModal([&] { fr->actCompensado->trigger(); },
                                [&](QWidget *d) {
                                    QCOMPARE(d->windowTitle(), QStringLiteral("Data Compensação"));
                                    Find<QDateEdit>(d, "edtData")->setDate(dia);
                                    clicar(d, "btOK");
                                }));
    QCOMPARE(status(a), 1);
    QCOMPARE(compensacao(a), dia);
    QVERIFY(fr->actCompensado->isChecked());
    // Marking loads the statement again, yet the same entry must stay selected, as the steps that
    // follow act on it without selecting it anew.
    QCOMPARE(fr->IdArray(), QList<int>{a});

    // Unchecked: back to normal, the date cleared.
    fr->actCompensado->trigger();
    // Removing the mark needs no date, so no dialog opens and trigger() is called without
    // DriveModal.
    QCOMPARE(status(a), 0);
    QVERIFY(!compensacao(a).isValid());

    // A cancelled date dialog marks nothing.
    QVERIFY(kittest::DriveModal([&] { fr->actCompensado->trigger(); }, [](QWidget *d) { clicar(d, "btCancelar"); }));
    QCOMPARE(status(a), 0);

    fr->actCancelado->trigger();
    QCOMPARE(status(a), 2);
    // The cancelled 10 no longer counts, so its row keeps the opening balance of 0 and the next
    // one shows -4.
    QCOMPARE(f.saldos(), (QList<double>{0, -4}));
    QCOMPARE(fr->Saldo(), Money::fromInt(-4));

    fr->actReconciliado->trigger();
    QCOMPARE(f.valor("select RECONCILIADO from LANCAMENTOS where ID = :id", {{"id", a}}).toInt(), 1);

    // Several rows: the submenus.
    fr->SelecionarLancamentos({a, b});
    QVERIFY(fr->actReconciliadoSub->isVisible());
    // The item clears the status of all selected entries: a goes from 2 to 0, and b, already at 0,
    // stays there.
    fr->actCanceladoNenhum->trigger();
    QCOMPARE(status(a), 0);
    QCOMPARE(status(b), 0);
    fr->SelecionarLancamentos({a, b});
    fr->actReconciliadoTodos->trigger();
    QCOMPARE(f.valor("select count(*) from LANCAMENTOS where RECONCILIADO = 1").toInt(), 2);
    fr->SelecionarLancamentos({a, b});
    fr->actReconciliadoNenhum->trigger();
    QCOMPARE(f.valor("select count(*) from LANCAMENTOS where RECONCILIADO = 1").toInt(), 0);
    // Both entries are still selected after the change, so a further mark could follow at once.
    QCOMPARE(fr->SelCount(), 2);
    // The marks above must write only their own columns; the note given at the start shows that
    // the rest of the entry was not overwritten.
    QCOMPARE(f.valor("select OBSERVACOES from LANCAMENTOS where ID = :id", {{"id", a}}).toString(),
             QStringLiteral("nota"));
}

// Moving is tried first towards an account in another currency, which asks a question, and then
// towards one in the same currency, which goes through without one.
void tst_TContasFrame::moverParaConta()
{
    const int c = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    const int dolar = f.moeda(QStringLiteral("US$"), 5);
    f.conta(QStringLiteral("Exterior"), 1, 0, 0, 1, 1, dolar);
    const int id = f.lanc({.tipo = 1, .conta = c, .valor = 30});
    TContasFrame *fr = f.mostrar();
    fr->SelecionarLancamentos({id});

    // The list is closed before the index is set, so that an open popup cannot hold the choice.
    // findText gives -1 for a name that is not offered, and that would clear the selection.
    auto escolher = [](QWidget *d, const QString &nome) {
        auto *cb = Find<QComboBox>(d, "lkpContaPara");
        cb->hidePopup();
        cb->setCurrentIndex(cb->findText(nome));
    };
    // Another currency asks first; No keeps the dialog open, Cancelar closes it.
    KitTestResponder user;
    user.No(QStringLiteral("A Conta de Destino é de uma moeda diferente da Conta de Origem."));
    QVERIFY(kittest::DriveModal([&] { fr->actMudarConta->trigger(); },
                                [&](QWidget *d) {
                                    QCOMPARE(Find<QComboBox>(d, "lkpContaDe")->currentText(), QStringLiteral("Banco"));
                                    escolher(d, QStringLiteral("Exterior"));
                                    clicar(d, "btMover");
                                    // After the No the dialog must still be open, so that another
                                    // destination can be chosen; it is then closed by Cancelar and
                                    // the entry stays where it was.
                                    QVERIFY(d->isVisible());
                                    clicar(d, "btCancelar");
                                }));
    QCOMPARE(f.linhas(), 1);

    QVERIFY(kittest::DriveModal([&] { fr->actMudarConta->trigger(); },
                                [&](QWidget *d) {
                                    escolher(d, QStringLiteral("Outra"));
                                    clicar(d, "btMover");
                                }));
    // Checked in the database first: an entry that vanished from the list could just as well have
    // been deleted.
    QCOMPARE(f.valor("select CONTA_ID from LANCAMENTOS where ID = :id", {{"id", id}}).toInt(), outra);
    QCOMPARE(f.linhas(), 0);
    QCOMPARE(fr->Saldo(), Money());
    f.escolherConta(QStringLiteral("Outra"));
    QCOMPARE(f.coluna("ID"), QVariantList{id});
    // The destination's balance carries the expense the source no longer has.
    QCOMPARE(fr->Saldo(), Money::fromDouble(-30));
    QCOMPARE(f.saldos(), QList<double>{-30});
}

// Each account keeps its own layout of the entries grid; an account marked to restore its
// columns shows the current layout once and loses the mark.
void tst_TContasFrame::layoutPorConta()
{
    const int a = f.conta(QStringLiteral("Alfa"));
    const int b = f.conta(QStringLiteral("Beta"));
    // Alfa is the first account and is selected on opening, so the changes made below belong to
    // it. Leaving an account stores its layout, and entering one applies the layout stored for it,
    // if there is one.
    TContasFrame *fr = f.mostrar();
    kit::GridView *g = fr->tbvListLancamentos;
    kit::GridColumn *numero = g->ColumnByFieldName(QStringLiteral("NUMERO"));
    kit::GridColumn *categoria = g->ColumnByFieldName(QStringLiteral("PlanContaStr"));
    QVERIFY(numero->Visible());
    numero->SetVisible(false);
    categoria->SetVisible(true);
    categoria->SetWidth(211);

    f.escolherConta(QStringLiteral("Beta"));
    // Beta never stored a layout: the grid stays as it was.
    QVERIFY(!numero->Visible());
    // The opposite of Alfa's settings, so that going back and forth shows at once whose layout is
    // in force.
    numero->SetVisible(true);
    categoria->SetVisible(false);

    f.escolherConta(QStringLiteral("Alfa"));
    QVERIFY(!numero->Visible());
    QVERIFY(categoria->Visible());
    // The width of 211 is set for Alfa alone, so finding it again shows that more than the
    // visibility of the columns is restored.
    QCOMPARE(categoria->Width(), 211);
    // The grouping by month also survives the exchange of layouts.
    QCOMPARE(g->GroupedColumns().size(), 1);
    QCOMPARE(g->GroupedColumns().first()->FieldName(), QStringLiteral("DataMes"));
    f.escolherConta(QStringLiteral("Beta"));
    QVERIFY(numero->Visible());
    QVERIFY(!categoria->Visible());
    const QString arquivo = Settings->UserSettingFileName();
    // The account id is part of the key, which keeps the layouts apart. The default -1 tells a
    // missing key from a stored 0.
    QCOMPARE(ReadIniInteger(arquivo, "ContasFrame", QStringLiteral("tbvListLancamentos_%1.NUMERO.Visible").arg(a), -1), 0);
    QCOMPARE(ReadIniInteger(arquivo, "ContasFrame", QStringLiteral("tbvListLancamentos_%1.NUMERO.Visible").arg(b), -1), 1);

    f.exec("update CONTA set RESTORE_COLS = 1 where ID = :a", {{"a", a}});
    // The account list still holds the old value of the mark, so it is refreshed while Beta stays
    // selected; the change to Alfa then finds the mark.
    fr->AtualizarMantendoPosicao();
    f.escolherConta(QStringLiteral("Alfa"));
    QVERIFY(numero->Visible());  // Beta's layout, kept
    // The mark is cleared in the database as soon as it is used, so Alfa's layout is skipped this
    // one time.
    QCOMPARE(f.valor("select RESTORE_COLS from CONTA where ID = :a", {{"a", a}}).toInt(), 0);
    QCOMPARE(fr->ContaSelecionada(), a);
}

void tst_TContasFrame::pesquisaNaGrade()
{
    const int c = f.conta(QStringLiteral("Banco"));
    f.lanc({.tipo = 1, .conta = c, .valor = 30, .descricao = QStringLiteral("Padaria")});
    f.lanc({.tipo = 1, .conta = c, .valor = 40, .descricao = QStringLiteral("Farmácia")});
    TContasFrame *fr = f.mostrar();
    // The lower-case part of a word finds "Padaria", so the search ignores case and matches
    // fragments.
    FilterTableView(fr->tbvListLancamentos, QStringLiteral("padar"));
    QCOMPARE(f.linhas(), 1);
    // An empty selection makes the summary count what the grid shows. The row filtered out, with
    // its 40, must be missing from the item count and from the debits.
    fr->SelecionarLancamentos({});
    QCOMPARE(fr->lbItens->text(), QStringLiteral("1 item"));
    QCOMPARE(fr->lbTotalDebitos->text(), QStringLiteral("(30,00)"));
}

void tst_TContasFrame::extratoLongoAteOFimEAgrupado()
{
    // 40,000 rows: income, expenses, transfers out and in (each conversion rule), cleared and
    // cancelled rows, several a day over four years. The statement arrives as the grid scrolls;
    // at its end and grouped by another column its rows and totals are those of every row.
    constexpr int Linhas = 40000;
    const int banco = f.conta(QStringLiteral("Banco"));
    const int outra = f.conta(QStringLiteral("Outra"));
    const QDate hoje = QDate::currentDate();
    // The expected figures are built up beside the inserts, independently of the SQL and of the
    // screen, and serve for all the comparisons below.
    Money creditos, debitos;
    QMap<int, int> porSituacao;
    QMap<QDate, int> porMes;
    {
        // The block ends the life of the statement before the frame opens its own datasets on the
        // same connection.
        fb::Statement ins(f.conn->Database(), f.conn->Transaction());
        ins.prepare(QStringLiteral(
            "insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR, COTACAO,"
            " TRANSFERENCIA, RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA, DESCRICAO, TIPO_ORIGEM,"
            " NUM_PARCELA, QTDE_PARCELAS)"
            " values (gen_id(ID_GENERATOR, 1), :t, :s, :c, :ct, :d, :v, :q, :tr, 0, 0, 0, 0, :desc, 0, 1, 1)"));
        // Index 0 is no rule, index 1 the rule 0 (divide by the quote) and index 2 the rule 1
        // (multiply by it).
        const QList<QVariant> regras{QVariant(), 0, 1};
        for (int i = 0; i < Linhas; ++i) {
            const int k = i % 10;
            // In every ten rows, 0 to 3 are income, 4 to 6 expenses, 7 a transfer out, and 8 and 9
            // transfers in.
            const int tipo = k < 4 ? 0 : k < 7 ? 1 : 2;
            const bool recebida = k >= 8;
            // The test for 17 comes first, so a row divisible by both, such as 85, is cancelled
            // and not cleared.
            const int status = i % 17 == 0 ? 2 : i % 5 == 0 ? 1 : 0;
            // Whole amounts and quotes of powers of two: every sum is exact.
            const double valor = 1 + i * 37 % 500;
            const double cotacao = k == 9 ? 4 : i % 3 == 0 ? 0.5 : 2;
            // The rule changes every ten rows, so the transfers in take each rule in turn. For i =
            // 18 the rule is 0 and the quote 0.5, so 167 arrives as 334; for i = 28 the rule is 1
            // and the quote 2, so 37 arrives as 74.
            const QVariant regra = recebida ? regras.at(i / 10 % 3) : QVariant(0);
            // Whole-number division spreads the rows evenly and never goes back in time: row 0 is
            // 1460 days ago and the last row is yesterday, with about 27 rows a day.
            const QDate data = hoje.addDays(-1460 + qint64(i) * 1460 / Linhas);
            // Parameters are numbered from 0 in the order of the markers in the SQL. The id comes
            // from the generator and has no number.
            ins.setParam(0, tipo);
            ins.setParam(1, status);
            // A transfer in is stored under the other account with this one as destination; it
            // must still appear in the statement of Banco.
            ins.setParam(2, recebida ? outra : banco);
            ins.setParam(3, tipo == 2 ? QVariant(recebida ? banco : outra) : QVariant());
            ins.setParam(4, data);
            ins.setParam(5, valor);
            ins.setParam(6, cotacao);
            ins.setParam(7, regra);
            ins.setParam(8, QStringLiteral("linha %1").arg(i));
            ins.execute();
            // Counted before the cancelled rows are skipped: they add no money but do appear as
            // rows in their groups.
            ++porSituacao[status];
            ++porMes[QDate(data.year(), data.month(), 1)];
            if (status == 2)
                continue;
            if (!recebida)
                (tipo == 0 ? creditos : debitos) += Money::fromDouble(valor);
            else
                creditos += Money::fromDouble(regra.isNull() ? valor : regra.toInt() == 0 ? valor / cotacao
                                                                                         : valor * cotacao);
        }
        // Commits the inserted rows but keeps the transaction open for the work that follows.
        f.conn->Transaction().commitRetaining();
    }
    const QString itens = QStringLiteral("%1 itens").arg(Linhas);

    f.conta(QStringLiteral("Vazia"));
    TContasFrame *fr = f.mostrar();
    kit::GridView *g = fr->tbvListLancamentos;
    TDataSet &lista = f.lista();
    // Only scrolling reads more here.
    lista.setBackgroundFetchMs(0);
    // The period is removed while the empty account is shown, so the long statement is first
    // loaded without a period when Banco is selected below.
    f.escolherConta(QStringLiteral("Vazia"));
    fr->btPeriodos.at(1)->click();  // all dates
    f.escolherConta(QStringLiteral("Banco"));
    QVERIFY(g->FetchPending());
    QVERIFY(lista.loadedRecordCount() < 1000);
    // Count and totals come from the aggregate while rows arrive.
    QTRY_COMPARE(fr->lbItens->text(), itens);
    QVERIFY(g->FetchPending());
    QCOMPARE(fr->lbTotalCreditos->text(), creditos.toDisplay());
    QCOMPARE(fr->lbTotalDebitos->text(), (-debitos).toDisplay());

    // Scrolled down, the rows come a chunk at a time; Ctrl+End goes to the very last row.
    QTreeView *tree = g->Tree();
    QScrollBar *barra = tree->verticalScrollBar();
    // The maximum is read again each time, since it grows with the rows loaded. Three rounds show
    // that the end of one chunk asks for the next and that the statement is still not complete.
    for (int vez = 0; vez < 3; ++vez) {
        const int antes = lista.loadedRecordCount();
        barra->setValue(barra->maximum());
        QTRY_VERIFY(lista.loadedRecordCount() > antes);
        QVERIFY(g->FetchPending());
    }
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_End, Qt::ControlModifier);
    // Checked without waiting: the key press itself must have loaded the rest by the time it
    // returns.
    QVERIFY(!g->FetchPending());
    QCOMPARE(lista.loadedRecordCount(), Linhas);
    QCOMPARE(f.linhas(), Linhas);
    const int ultimo = g->FocusedRecordIndex();
    QCOMPARE(ultimo, Linhas - 1);
    // Without a period nothing precedes the first row, so the running balance on the last row is
    // simply credits less debits, carried through all the loaded chunks.
    QCOMPARE(Money::fromDouble(g->Value(ultimo, QStringLiteral("Saldo")).toDouble()), creditos - debitos);
    QCOMPARE(fr->Saldo(), creditos - debitos);
    // Refreshes the summary now that all rows are loaded; the figures must equal those shown while
    // rows were still arriving.
    fr->SelecionarLancamentos({});
    QCOMPARE(fr->lbItens->text(), itens);
    QCOMPARE(fr->lbTotalCreditos->text(), creditos.toDisplay());
    QCOMPARE(fr->lbTotalDebitos->text(), (-debitos).toDisplay());
    kit::GridGroupModel *grupos = g->GroupModel();
    // One group for each month that has rows. The group value, used as the key below, is expected
    // to be the first day of the month, the form in which porMes counts.
    QCOMPARE(grupos->rowCount(), int(porMes.size()));
    for (int r = 0; r < grupos->rowCount(); ++r) {
        const QModelIndex mes = grupos->index(r, 0);
        const QDate chave = mes.data(kit::GridGroupModel::GroupValueRole).toDate();
        QCOMPARE(grupos->Records(mes).size(), porMes.value(chave));
    }

    // Grouped by its situation instead of the month: every row in one of the three groups,
    // the totals unchanged.
    g->ColumnByFieldName(QStringLiteral("DataMes"))->SetGroupIndex(-1);
    g->ColumnByFieldName(QStringLiteral("STATUS"))->SetGroupIndex(0);
    QCOMPARE(grupos->rowCount(), 3);
    for (int r = 0; r < grupos->rowCount(); ++r) {
        const QModelIndex grupo = grupos->index(r, 0);
        // The sizes follow from the rule above: 2353 rows are divisible by 17 and cancelled, 8000
        // by 5 less the 471 also divisible by 17 gives 7529 cleared, and 30118 remain with status
        // 0.
        QCOMPARE(grupos->Records(grupo).size(), porSituacao.value(grupo.data(kit::GridGroupModel::GroupValueRole).toInt()));
    }
    fr->SelecionarLancamentos({});
    QCOMPARE(fr->lbItens->text(), itens);
    QCOMPARE(fr->lbTotalCreditos->text(), creditos.toDisplay());
    QCOMPARE(fr->lbTotalDebitos->text(), (-debitos).toDisplay());
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_TContasFrame)
#include "tst_TContasFrame.moc"
