// The association dialog offscreen over a real data file with the clock set: its text and
// the kinds listed for each kind of transaction, the overdue buttons, every account grouped
// by account, a receivable settled by the transaction through the transactions module (the
// settlement dialog a stand-in), a card invoice paid through the real payment dialog, and a
// failed settlement that keeps the dialog open.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "GridLinhas.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "accounts/ui/TPagarFaturaForm.h"
#include "app/App.Consts.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "schedules/ui/TAssociarLancProgForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTreeView>

using kittest::DriveModal;
using kittest::DriveSequence;
using kittest::Find;

namespace {
// Every date here is an offset from this day, and init() fixes the clock to it, so the headings
// come out the same on each run: +1 day is a Saturday still under "Esta semana", +11 days is
// inside the dialog's window, and +25 days (24 December) is past it.
const QDate Hoje(2024, 11, 29);  // a Friday

void clicar(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

// "group > description" of every record row, in the order shown.
QStringList linhas(kit::GridView *v) { return kittest::GridLines(v, QStringLiteral("Descricao")); }

// The distinct "Tipo" values of the record rows, in ascending order. A view without records gives
// an empty list, which associarFatura() relies on.
QList<int> tipos(kit::GridView *v)
{
    QList<int> out;
    for (int r : v->RecordIndexes())
        if (!out.contains(v->Value(r, QStringLiteral("Tipo")).toInt()))
            out << v->Value(r, QStringLiteral("Tipo")).toInt();
    // The view orders its rows by date, not by kind, so without this sort the expected lists would
    // depend on the due dates of the test data.
    std::sort(out.begin(), out.end());
    return out;
}

// Focuses the row with that description.
void focar(kit::GridView *v, const QString &aDescricao)
{
    // The first match wins, so a test that calls this needs descriptions that are unique in the
    // list.
    for (int r : v->RecordIndexes())
        if (v->Value(r, QStringLiteral("Descricao")).toString() == aDescricao) {
            v->SetFocusedRecordIndex(r);
            return;
        }
    // QFAIL records the failure and leaves only this function; the caller's next lines still run.
    QFAIL(qPrintable(QStringLiteral("não listado: ") + aDescricao));
}
} // namespace

// Each test gets a new data file, message responder and set of dialog guards from init(). The
// dialog is opened in one of two ways: directly through abrir(), to look at what it lists, or
// through the transactions module with a replaced dialog entry, to check what an association
// writes.
class tst_TAssociarLancProgForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tiposListados_data();
    void tiposListados();
    void botoesDeVencidos();
    void todasAsContas();
    void associarContaAReceber();
    void associarFatura();
    void falhaMantemAberto();

private:
    // Inserts a one-off schedule (frequency 1) through the fixture, then sets the description with
    // an update of its own, because linhas() and focar() tell the rows apart by that text. Returns
    // the id of the schedule.
    int prog(int tipo, int c, const QDate &venc, const QString &descricao, double valor = 100)
    {
        const int id = d->programacao({.tipo = tipo, .conta = c, .vencimento = venc, .valor = valor, .frequencia = 1});
        d->exec(QStringLiteral("update PROGRAMACAO set DESCRICAO = :d where ID = :id"),
                {{QStringLiteral("d"), descricao}, {QStringLiteral("id"), id}});
        return id;
    }
    // A transaction of the account shown in the statement list, as the accounts screen has it.
    int lancamento(int tipo, double valor, int contaTransf = -1)
    {
        // Dated the day before Hoje. The counter-account stays -1 unless the transaction is a
        // transfer.
        const int id = d->lancamento(tipo, conta, Hoje.addDays(-1), valor, 0, contaTransf);
        d->exec(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'Extrato', NUMERO = 'N7' where ID = :id"),
                {{QStringLiteral("id"), id}});
        // Opened after the update, so the list reads the description and number just written. The
        // transaction has to be in this list before the dialog is asked to associate it.
        d->lanc->AbrirListaLancamentos(conta, false, {}, {}, -1, -1, false);
        return id;
    }
    // Runs the dialog modally and hands it to drive once it is up. The ids the dialog gives back
    // are dropped here; a test that needs them goes through the transactions module instead.
    bool abrir(int tipoLanc, int lancId, const std::function<void(TAssociarLancProgForm *)> &drive,
               int *resultado = nullptr)
    {
        return DriveModal(
            [&] {
                int hist = -1, novo = -1;
                const int r = TAssociarLancProgForm::AssociarProgramacao(tipoLanc, lancId, hist, novo);
                if (resultado)
                    *resultado = r;
            },
            [&](QWidget *w) {
                auto *dlg = qobject_cast<TAssociarLancProgForm *>(w);
                QVERIFY(dlg);
                drive(dlg);
                // The modal call returns only when the dialog closes. A drive that just checks
                // things, or one that a failed check cuts short, leaves it open, and this click on
                // Cancel ends it.
                if (dlg->isVisible())
                    clicar(dlg->btCancelar);
            });
    }
    int contar(const QString &sql) { return d->committed(sql).toInt(); }

    // Declared in the order init() creates them. Destruction runs the other way round, as in
    // cleanup(), so the fixture outlives the responder and the guards.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guardaProg;
    std::unique_ptr<GuardaDialogos<TLancamentoData>> guardaLanc;
    std::unique_ptr<GuardaDialogos<TFaturaContaData>> guardaFat;
    // "Banco", the account whose statement is open; "outra" is "Carteira", the other side of the
    // transfers. Both get their ids in init().
    int conta = 0;
    int outra = 0;
};

void tst_TAssociarLancProgForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    Relogio::Fixar(Hoje);
    user = std::make_unique<KitTestResponder>();
    // The guards are in place before a test body can replace a dialog entry of these three modules
    // with TrocarDialogo or SetDialogos.
    guardaProg = std::make_unique<GuardaDialogos<TProgramacaoData>>();
    guardaLanc = std::make_unique<GuardaDialogos<TLancamentoData>>();
    guardaFat = std::make_unique<GuardaDialogos<TFaturaContaData>>();
    // Clears the accounts the file starts with, so that only the two created below, and any card a
    // test adds, can show up in the lists and groups compared.
    d->exec(QStringLiteral("delete from CONTA"));
    conta = d->conta(QStringLiteral("Banco"));
    outra = d->conta(QStringLiteral("Carteira"));
    // Opened after both inserts, since locate has to find the new account. This leaves "Banco" as
    // the current record of the account list.
    d->contas->qrListConta->open();
    QVERIFY(d->contas->qrListConta->locate(QStringLiteral("ID"), conta));
}

void tst_TAssociarLancProgForm::cleanup()
{
    // An answer still queued means that a message the test expected was never shown, which would
    // otherwise go unnoticed.
    QCOMPARE(user->Pending(), 0);
    // The reverse of the order in init(): guards first, then the responder, and the fixture last.
    guardaFat.reset();
    guardaLanc.reset();
    guardaProg.reset();
    user.reset();
    d.reset();
}

void tst_TAssociarLancProgForm::tiposListados_data()
{
    // The same five scheduled items are used for every row of this table, so the difference
    // between the expected lists comes from the kind of transaction alone.
    QTest::addColumn<int>("tipoLanc");
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<QString>("favorecido");
    QTest::addColumn<QList<int>>("esperados");
    // Kinds 0 and 1 are those of "Aluguel" and "Luz"; the others come from the two transfers and
    // the invoice. The lists are ascending because tipos() sorts. The caption is read from the
    // program's own constant, so a change of term there does not break the row.
    QTest::newRow("receita") << 0 << "a conta a receber" << TermoTipoCliente[0] << QList<int>{0, 3};
    QTest::newRow("despesa") << 1 << "a conta a pagar" << TermoTipoCliente[1] << QList<int>{1, 2, 4};
    QTest::newRow("transferência") << 2 << "a transferência" << "Destino/Origem" << QList<int>{2, 4};
}

void tst_TAssociarLancProgForm::tiposListados()
{
    QFETCH(int, tipoLanc);
    QFETCH(QString, alvo);
    QFETCH(QString, favorecido);
    QFETCH(QList<int>, esperados);
    // One item for each way of getting into the list: a receivable, a payable, a transfer out of
    // the account, one into it and, further down, a card invoice. All fall due within the window,
    // so a kind missing from the list was left out for its kind and not for its date.
    prog(0, conta, Hoje, QStringLiteral("Aluguel"));
    prog(1, conta, Hoje, QStringLiteral("Luz"));
    d->transferencia(conta, outra, Hoje.addDays(2), 30);
    d->transferencia(outra, conta, Hoje.addDays(3), 40);
    // A card paid from the account, with an invoice due within the window.
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    // The invoice belongs to the card. This link to the paying account is what brings it into the
    // list of "Banco".
    d->exec(QStringLiteral("update CONTA set CONTAPGTO_ID = :b where ID = :c"),
            {{QStringLiteral("b"), conta}, {QStringLiteral("c"), cartao}});
    const int fat = d->fatura(cartao, Hoje.addDays(11));
    // The purchase of 300 is inserted while the parameters are built, before the update runs, and
    // the update then puts it on the invoice, which gives the invoice an amount to pay.
    d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :id"),
            {{QStringLiteral("f"), fat}, {QStringLiteral("id"), d->lancamento(1, cartao, Hoje, 300)}});
    // Only a transfer (2) has a counter-account; the other kinds pass -1.
    const int lanc = lancamento(tipoLanc, 10, tipoLanc == 2 ? outra : -1);
    QVERIFY(abrir(tipoLanc, lanc, [&](TAssociarLancProgForm *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Associar Lançamento"));
        QCOMPARE(dlg->lbTexto->text(),
                 QStringLiteral("Selecione %1 para fazer a associação com o lançamento").arg(alvo));
        QCOMPARE(tipos(dlg->tbvProgramacoes), esperados);
        QCOMPARE(dlg->tbvProgramacoes->ColumnByFieldName(QStringLiteral("Favorecido"))->Caption(), favorecido);
    }));
}

// The seven days at opening; released, no overdue item; "Mostrar Vencidos", all of them.
void tst_TAssociarLancProgForm::botoesDeVencidos()
{
    // The overdue items are 5, 10 and 40 days late, so each button gives a different list: 7 days
    // takes the first, 15 days the first two, and "all" takes the three. The item 25 days ahead
    // appears in none of them, since the buttons move only the overdue side.
    prog(1, conta, Hoje, QStringLiteral("Hoje"));
    prog(1, conta, Hoje.addDays(-5), QStringLiteral("Cinco dias"));
    prog(1, conta, Hoje.addDays(-10), QStringLiteral("Dez dias"));
    prog(1, conta, Hoje.addDays(-40), QStringLiteral("Quarenta dias"));
    prog(1, conta, Hoje.addDays(25), QStringLiteral("Depois da janela"));
    const int lanc = lancamento(1, 10);
    QVERIFY(abrir(1, lanc, [&](TAssociarLancProgForm *dlg) {
        QVERIFY(dlg->btVencidos7->Down());
        QCOMPARE(dlg->btVencidosTodos->toolTip(), QStringLiteral("Mostrar Vencidos"));
        QCOMPARE(linhas(dlg->tbvProgramacoes), (QStringList{"Vencidos > Cinco dias", "Para hoje > Hoje"}));
        // A click on the pressed button releases it, which is how the user gets to a list with no
        // overdue item at all.
        clicar(dlg->btVencidos7);
        QVERIFY(!dlg->btVencidos7->Down());
        QCOMPARE(linhas(dlg->tbvProgramacoes), (QStringList{"Para hoje > Hoje"}));
        clicar(dlg->btVencidosTodos);
        QVERIFY(dlg->btVencidosTodos->Down());
        // The buttons exclude one another: at most one is down.
        QVERIFY(!dlg->btVencidos7->Down());
        QCOMPARE(linhas(dlg->tbvProgramacoes),
                 (QStringList{"Vencidos > Quarenta dias", "Vencidos > Dez dias", "Vencidos > Cinco dias",
                              "Para hoje > Hoje"}));
        // Goes from one button to another without releasing the first. The 40-day item drops out
        // and the 10-day one stays, as 10 is within 15.
        clicar(dlg->btVencidos15);
        QCOMPARE(linhas(dlg->tbvProgramacoes),
                 (QStringList{"Vencidos > Dez dias", "Vencidos > Cinco dias", "Para hoje > Hoje"}));
    }));
}

void tst_TAssociarLancProgForm::todasAsContas()
{
    // One payable on each account, so the second shows up only while the box is checked.
    prog(1, conta, Hoje, QStringLiteral("Luz"));
    prog(1, outra, Hoje.addDays(1), QStringLiteral("Feira"));
    const int lanc = lancamento(1, 10);
    QVERIFY(abrir(1, lanc, [&](TAssociarLancProgForm *dlg) {
        QCOMPARE(linhas(dlg->tbvProgramacoes), (QStringList{"Para hoje > Luz"}));
        dlg->cbTodasContas->setChecked(true);
        // The account becomes the outermost group and the due-date group goes under it, hence
        // "Conta: Banco / Para hoje" in the lines below.
        QCOMPARE(dlg->tbvProgramacoes->GroupedColumns().first()->FieldName(), QStringLiteral("Conta"));
        QCOMPARE(linhas(dlg->tbvProgramacoes),
                 (QStringList{"Conta: Banco / Para hoje > Luz", "Conta: Carteira / Esta semana > Feira"}));
        // Clearing the box has to remove both the other account's rows and the grouping by
        // account.
        dlg->cbTodasContas->setChecked(false);
        QCOMPARE(linhas(dlg->tbvProgramacoes), (QStringList{"Para hoje > Luz"}));
    }));
}

// Through the transactions module: the receivable is settled by the transaction (no
// interest or fine, the value it has) and moves on; the transaction takes the record's
// payee.
void tst_TAssociarLancProgForm::associarContaAReceber()
{
    const int cliente = d->cliente(QStringLiteral("Inquilino"));
    const int aluguel = prog(0, conta, Hoje.addDays(-3), QStringLiteral("Aluguel"), 900);
    // Interest and fine are set on an item three days late, so the zeros expected in the record
    // show that the association leaves them out. The payee is set on the schedule alone, which
    // makes the one found later on the transaction come from there.
    d->exec(QStringLiteral("update PROGRAMACAO set JUROS = 1, MULTA = 2, CLIENTE_ID = :c where ID = :id"),
            {{QStringLiteral("c"), cliente}, {QStringLiteral("id"), aluguel}});
    // 850 against the 900 scheduled: the payment is 50 short, and that is what brings up the
    // question about the difference.
    const int lanc = lancamento(0, 850);
    // Replaces the settlement dialog with a function that returns 1 at once, so the settlement
    // goes ahead with no second window to drive.
    TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarProgramacao, [] { return 1; });
    int hist = 0;
    // Neither starting value can pass the checks below (hist above zero, novo exactly -1), so
    // passing them proves that the dialog wrote both.
    int novo = -7;
    // Calls the real dialog and copies its two output ids into the test, since
    // AssociarLancamentoComProgramacao does not hand them back.
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::AssociarProgramacao,
                                   [&](int aTipo, int aLanc, int &h, int &n) {
                                       const int r = TAssociarLancProgForm::AssociarProgramacao(aTipo, aLanc, h, n);
                                       hist = h;
                                       novo = n;
                                       return r;
                                   });
    // The residual question of a lower payment: none wanted.
    user->No(QStringLiteral("Criar um agendamento com o valor da diferença"));
    QVERIFY(DriveModal([&] { d->lanc->AssociarLancamentoComProgramacao(lanc, 0); },
                       [&](QWidget *w) {
                           auto *dlg = qobject_cast<TAssociarLancProgForm *>(w);
                           QVERIFY(dlg);
                           focar(dlg->tbvProgramacoes, QStringLiteral("Aluguel"));
                           clicar(dlg->btAssociar);
                       }));
    QVERIFY(hist > 0);
    QCOMPARE(novo, -1);
    // The paid value is the transaction's 850, not the schedule's 900, and the schedule's interest
    // of 1 and fine of 2 are both recorded as zero.
    QCOMPARE(d->rows(QStringLiteral("select LANCAMENTO_ID, PROGRAMACAO_ID, JUROS, MULTA, VALOR_PAGO from HISTORICO_PROG"
                                    " where ID = :id"),
                     {{QStringLiteral("id"), hist}}),
             (QList<QVariantList>{{lanc, aluguel, 0.0, 0.0, 850.0}}));
    QVERIFY(d->prog->ProgBaixada(aluguel));
    QCOMPARE(d->committed(QStringLiteral("select CLIENTE_ID from LANCAMENTOS where ID = :id"),
                          {{QStringLiteral("id"), lanc}})
                 .toInt(),
             cliente);
}

// An invoice row: the payment dialog pays it, the dialog gives -1 and the payment, the
// transaction gives way to the payment, and the invoice paid in full is no longer due.
void tst_TAssociarLancProgForm::associarFatura()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    d->exec(QStringLiteral("update CONTA set CONTAPGTO_ID = :b where ID = :c"),
            {{QStringLiteral("b"), conta}, {QStringLiteral("c"), cartao}});
    const int fat = d->fatura(cartao, Hoje.addDays(11));
    d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :id"),
            {{QStringLiteral("f"), fat}, {QStringLiteral("id"), d->lancamento(1, cartao, Hoje.addDays(-20), 300)}});
    // The same 300 as the purchase, so the payment covers the invoice in full.
    const int lanc = lancamento(1, 300);
    // Works on a copy of the current table and puts it back with one entry changed; starting from
    // an empty one would drop the module's other dialogs.
    TDialogosFatura fatura = TFaturaContaData::Dialogos();
    fatura.AssociarPagFatura = [](int aFaturaID, int aContaPgtoId, const QDate &aData, Money aValor,
                                  const QString &aNumero, const QString &aDescricao, const QString &anObs, int &LancID,
                                  TPagamentoFatura &aPagamento) {
        // The entry takes the payment by reference and the form takes a pointer, so this lambda
        // joins the two.
        return TPagarFaturaForm::AssociarPagFatura(aFaturaID, aContaPgtoId, aData, aValor, aNumero, aDescricao, anObs,
                                                   LancID, &aPagamento);
    };
    TFaturaContaData::SetDialogos(fatura);
    int hist = 0;
    int novo = 0;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::AssociarProgramacao,
                                   [&](int aTipo, int aLanc, int &h, int &n) {
                                       const int r = TAssociarLancProgForm::AssociarProgramacao(aTipo, aLanc, h, n);
                                       hist = h;
                                       novo = n;
                                       return r;
                                   });
    // Two windows, each with its own function, in the order they open: the click on "btAssociar"
    // in the first brings up the payment dialog that the second drives.
    QVERIFY(DriveSequence([&] { d->lanc->AssociarLancamentoComProgramacao(lanc, 1); },
                          {[&](QWidget *w) {
                               auto *dlg = qobject_cast<TAssociarLancProgForm *>(w);
                               QVERIFY(dlg);
                               QCOMPARE(tipos(dlg->tbvProgramacoes), QList<int>{taTransfFatOrigem});
                               focar(dlg->tbvProgramacoes, QStringLiteral("Pagamento de Fatura"));
                               clicar(dlg->btAssociar);
                           },
                           [&](QWidget *w) {
                               QVERIFY(qobject_cast<TPagarFaturaForm *>(w));
                               // The payment takes two clicks: "btPagar" and then "btConfirmar".
                               clicar(Find<TznButton>(w, QStringLiteral("btPagar")));
                               clicar(Find<TznButton>(w, QStringLiteral("btConfirmar")));
                           }}));
    QCOMPARE(hist, -1);
    QVERIFY(novo > 0);
    // The account is left with a single transaction, and its id is novo: the original is gone, and
    // the payment is a transfer (2) of 300 whose origin is the invoice.
    QCOMPARE(d->rows(QStringLiteral("select ID, TIPO, VALOR, TIPO_ORIGEM, ORIGEM_ID from LANCAMENTOS"
                                    " where CONTA_ID = :c order by ID"),
                     {{QStringLiteral("c"), conta}}),
             (QList<QVariantList>{{novo, 2, 300.0, 1, fat}}));
    QCOMPARE(d->committed(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = :id"),
                          {{QStringLiteral("id"), fat}})
                 .toInt(),
             3);
    // Opened with kind 1, the one that listed the invoice before, so the empty list is due to the
    // payment.
    QVERIFY(abrir(1, novo, [&](TAssociarLancProgForm *dlg) { QVERIFY(tipos(dlg->tbvProgramacoes).isEmpty()); }));
}

// A settlement the database refuses: the error is shown and the dialog stays open;
// cancelled afterwards, nothing is written.
void tst_TAssociarLancProgForm::falhaMantemAberto()
{
    const int luz = prog(1, conta, Hoje, QStringLiteral("Luz"));
    const int lanc = lancamento(1, 100);
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // Raises only on an update that sets STATUS to 1, the write that settles the schedule. Other
    // updates of the table still go through, so the failure comes in the middle of the
    // association.
    d->exec(QStringLiteral("create trigger T_TESTE for PROGRAMACAO before update as begin"
                           " if (new.STATUS = 1) then exception E_TESTE; end"));
    TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarProgramacao, [] { return 1; });
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::AssociarProgramacao,
                                   [](int aTipo, int aLanc, int &h, int &n) {
                                       return TAssociarLancProgForm::AssociarProgramacao(aTipo, aLanc, h, n);
                                   });
    // Queued before the click, because the message is modal and has to be answered while the click
    // is still being handled.
    user->Ok(QStringLiteral("recusado pelo teste"));
    // Inside the modal call the association must report false, since the dialog ends up cancelled.
    QVERIFY(DriveModal([&] { QVERIFY(!d->lanc->AssociarLancamentoComProgramacao(lanc, 1)); },
                       [&](QWidget *w) {
                           auto *dlg = qobject_cast<TAssociarLancProgForm *>(w);
                           QVERIFY(dlg);
                           focar(dlg->tbvProgramacoes, QStringLiteral("Luz"));
                           clicar(dlg->btAssociar);
                           QVERIFY(dlg->isVisible());
                           // After the failed attempt the dialog still holds no settlement record,
                           // so cancelling has nothing to hand to the caller.
                           QCOMPARE(dlg->HistoricoProgId(), -1);
                           clicar(dlg->btCancelar);
                       }));
    // The settlement record must not survive the refused update of the schedule: both belong to
    // one unit of work.
    QCOMPARE(contar(QStringLiteral("select count(*) from HISTORICO_PROG")), 0);
    QVERIFY(!d->prog->ProgBaixada(luz));
}

QTEST_MAIN(tst_TAssociarLancProgForm)
#include "tst_TAssociarLancProgForm.moc"
