// The transfer editor and the currency conversion dialog through their widgets offscreen,
// on a data file of the test's own: the validation, transfers in one currency and between
// currencies (the quote in both directions, a quote of 0 refused), a transfer seen from its
// receiving side, the card invoices a new transfer asks for, an invoice payment shown with
// its invoice, the change of a transfer into an income or expense (saved, cancelled, failing
// on its second write), and the transaction editor's change into a transfer. After each
// case the account list's balances agree with both statements; a received transfer of any
// quote and rule counts alike in the balance view, the list, the statement and the editor.
#include "DadosLancamento.h"
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/ui/TTransferenciaDetalheForm.h"
#include "data/THIBQuery.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Leaving a field needs a window that really has the focus: a dialog just shown may not be
// active yet on a slow run.
void digitar(QLineEdit *e, const QString &texto)
{
    // A failed check in this helper returns from the helper alone. The case is marked as failed,
    // but the caller goes on with its next line.
    e->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e->window()));
    e->setFocus();
    // The focus-in moves the cursor; select only after it arrived, or the text is appended.
    QTRY_VERIFY(e->hasFocus());
    e->selectAll();
    QTest::keyClicks(e, texto);
    // Tab takes the focus away, so whatever the form does on leaving a field has its chance before
    // the caller looks at other widgets. The conversion dialog's cases rely on this: they type one
    // field and then read another.
    QTest::keyClick(e, Qt::Key_Tab);
}

// The click is delivered synchronously. When the button opens a modal dialog, this call comes back
// only after that dialog has closed, which is why such clicks are wrapped in DriveModal and why
// expected answers are queued beforehand.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }
QString texto(QWidget *d, const QString &nome) { return Find<QLabel>(d, nome)->text(); }

// Picks an account by its id, which the combo keeps as item data, so the cases depend neither on
// the order of the list nor on the name shown.
void escolher(QWidget *d, const QString &combo, int conta)
{
    auto *c = Find<QComboBox>(d, combo);
    // findData gives -1 for an account the combo doesn't offer. Setting that index would silently
    // clear the selection, so the check stops here and names the combo.
    const int i = c->findData(conta);
    QVERIFY2(i >= 0, qPrintable(combo));
    c->setCurrentIndex(i);
}

// Selects the invoice by the id kept in each item's UserRole and confirms. An id that isn't in the
// list leaves the chooser's own selection as it was, so the callers compare the stored invoice
// columns afterwards.
void escolherFatura(QWidget *chooser, int fatura)
{
    auto *lista = Find<QListWidget>(chooser, QStringLiteral("lstFaturas"));
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->data(Qt::UserRole).toInt() == fatura)
            lista->setCurrentRow(i);
    clicar(chooser, QStringLiteral("btSelecionar"));
}

// Read once at program start, so that dates written by a case and dates it expects stay equal even
// if the run passes midnight.
const QDate Hoje = QDate::currentDate();

} // namespace

// Qt Test runs each private slot as a case. A slot ending in _data fills the table for the slot of
// the same name, and init and cleanup surround every row of it, so each row starts on new data.
// The cases share the two private helpers that open the editor, then check the stored row through
// linha and the balances through saldos.
class tst_TTransferenciaDetalheForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validacao_data();
    void validacao();
    void mesmaMoeda();
    void outraMoeda();
    void cotacaoTrocadaECotacaoZero();
    void ladoQueRecebe();
    void recebidaPorQualquerCotacao_data();
    void recebidaPorQualquerCotacao();
    void faturasDeCartao();
    void pagamentoDeFatura();
    void mudarParaReceitaOuDespesa_data();
    void mudarParaReceitaOuDespesa();
    void mudarTipoCanceladoOuFalhando();
    void despesaViraTransferencia();

private:
    // Gives the id of the saved transfer, -1 when the editor was cancelled, or -2 when DriveModal
    // failed. An account of -1 leaves that combo without a choice.
    int novaTransferencia(int de, int para, const std::function<void(QWidget *)> &drive);
    // True when the entry was saved.
    bool editar(int id, const std::function<void(QWidget *)> &drive);
    // The account list, the statement and the dated balance of each account, against the expected.
    void saldos(const QList<QPair<int, double>> &esperados);
    // The named columns of one entry, in the order asked for, or an empty list when the id has no
    // row.
    QVariantList linha(int id, const QString &colunas);

    // Members are destroyed in reverse order, so the responder goes before the data, the same
    // order cleanup uses.
    std::unique_ptr<DadosLancamento> d;
    std::unique_ptr<KitTestResponder> user;
};

void tst_TTransferenciaDetalheForm::init()
{
    d = std::make_unique<DadosLancamento>();
    user = std::make_unique<KitTestResponder>();
}

void tst_TTransferenciaDetalheForm::cleanup()
{
    // Every answer a case queued must have been used up. A message that was expected but never
    // appeared is caught here, even if the case itself didn't look for it.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// Opens the editor for a new transfer and lets drive work on it while the call inside is still
// waiting for the dialog.
int tst_TTransferenciaDetalheForm::novaTransferencia(int de, int para, const std::function<void(QWidget *)> &drive)
{
    int id = 0;
    // After the two accounts come the values that pagamentoDeFatura fills in: invoice, kind and id
    // of the origin, amount and description. Here they are left empty, so whatever a case expects
    // in the row was typed in the dialog.
    if (!DriveModal([&] { id = d->lanc->NovaTransferencia(de, para, -1, 0, -1, Money(), QString()); }, drive))
        return -2;
    return id;
}

bool tst_TTransferenciaDetalheForm::editar(int id, const std::function<void(QWidget *)> &drive)
{
    bool salvo = false;
    // False covers both an editor left without saving and a DriveModal that failed. Cases that
    // expect false therefore also make checks inside drive, where a failure marks the case
    // directly.
    if (!DriveModal([&] { salvo = d->lanc->EditarLancamento(id, false); }, drive))
        return false;
    return salvo;
}

QVariantList tst_TTransferenciaDetalheForm::linha(int id, const QString &colunas)
{
    // Column names can't be bound as parameters, so they are put into the SQL text. The id is
    // bound.
    const QList<QVariantList> r = d->rows(QStringLiteral("select %1 from LANCAMENTOS where ID = :id").arg(colunas),
                                          {{QStringLiteral("id"), id}});
    // value(0) yields an empty list when nothing was found, so a comparison fails cleanly instead
    // of reading past the end.
    return r.value(0);
}

// Compares three separate ways of reaching a balance: the account list's Saldo, the running Saldo
// on the statement's last row, and GetSaldoConta. An account left out of the list given here is
// not checked at all.
void tst_TTransferenciaDetalheForm::saldos(const QList<QPair<int, double>> &esperados)
{
    THIBQuery &lista = *d->contas->qrListConta;
    // Closing first makes open run the query again. A dataset still open from before the save
    // would keep showing the old balances.
    lista.close();
    lista.open();
    for (const auto &[conta, saldo] : esperados) {
        // Compared as Money rather than double, so binary rounding of the sums can't make equal
        // amounts differ.
        const Money esperado = Money::fromDouble(saldo);
        QVERIFY(lista.locate(QStringLiteral("ID"), conta));
        QCOMPARE(lista.fieldByName(QStringLiteral("Saldo")).asMoney(), esperado);
        // With false and empty dates the statement isn't limited to a period, so its last running
        // balance covers all entries of the account. recebidaPorQualquerCotacao passes true with
        // two dates for the limited form.
        d->lanc->AbrirListaLancamentos(conta, false, QDate(), QDate(), -1, -1, false);
        TDataSet &extrato = d->lanc->qrListLancamentos;
        extrato.last();
        QCOMPARE(extrato.fieldByName(QStringLiteral("Saldo")).asMoney(), esperado);
        // A date one year ahead lies beyond every date the cases use, the furthest being an
        // invoice two months away, so nothing is cut off by the date.
        QCOMPARE(d->contas->GetSaldoConta(conta, Hoje.addYears(1)), esperado);
    }
    d->lanc->qrListLancamentos.close();
    // No account stays "in view" for the next dialog.
    lista.close();
}

void tst_TTransferenciaDetalheForm::validacao_data()
{
    // Each row breaks a single rule and fills in the rest properly, so the message and the focused
    // field can be traced to that rule.
    QTest::addColumn<bool>("comOrigem");
    QTest::addColumn<int>("destino");  // 0 none, 1 the source itself, 2 another account
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::addRow("sem origem") << false << 2 << QStringLiteral("10") << QStringLiteral("Por favor informe uma conta de origem")
                                << QStringLiteral("lkpContaDe");
    QTest::addRow("sem destino") << true << 0 << QStringLiteral("10")
                                 << QStringLiteral("Por favor informe uma conta de destino") << QStringLiteral("lkpContaPara");
    QTest::addRow("mesma conta") << true << 1 << QStringLiteral("10")
                                 << QStringLiteral("A conta \"Para\" tem que ser diferente da \"De\"")
                                 << QStringLiteral("lkpContaPara");
    QTest::addRow("valor zero") << true << 2 << QStringLiteral("0")
                                << QStringLiteral("O valor do recebimento não pode ser zero") << QStringLiteral("cedValor");
    // A negative amount gets the same message as zero: the check wants an amount above 0, not
    // merely one that differs from 0.
    QTest::addRow("valor negativo") << true << 2 << QStringLiteral("-5")
                                    << QStringLiteral("O valor do recebimento não pode ser zero") << QStringLiteral("cedValor");
}

void tst_TTransferenciaDetalheForm::validacao()
{
    QFETCH(bool, comOrigem);
    QFETCH(int, destino);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    const int a = d->conta(QStringLiteral("Banco A"));
    const int b = d->conta(QStringLiteral("Banco B"));
    // The destination is opened empty in all rows and chosen inside the dialog. That way "mesma
    // conta" reaches the state of equal accounts through the combo, as a user would.
    const int id = novaTransferencia(comOrigem ? a : -1, -1, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Transferência"));
        if (destino)
            escolher(dlg, QStringLiteral("lkpContaPara"), destino == 1 ? a : b);
        digitar(edit(dlg, QStringLiteral("cedValor")), valor);
        // Queued before the click, because the message box is answered while the click is still in
        // progress.
        user->Ok(mensagem);
        clicar(dlg, QStringLiteral("btnSalvar"));
        // A refused save must leave the editor open with the focus on the field to correct. The
        // focus may arrive a little later, hence the waiting check on the next line.
        QVERIFY(dlg->isVisible());
        QTRY_VERIFY2(Find<QWidget>(dlg, foco)->hasFocus(), qPrintable(foco));
        clicar(dlg, QStringLiteral("btnCancelar"));
    });
    // The cancel that ends the dialog gives -1. A result of -2 would mean that the dialog was
    // never driven properly.
    QCOMPARE(id, -1);
    QCOMPARE(user->Texts(), QStringList{mensagem});
    // Neither the refused save nor the cancel may leave a row behind.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
}

void tst_TTransferenciaDetalheForm::mesmaMoeda()
{
    const int a = d->conta(QStringLiteral("Banco A"));
    const int b = d->conta(QStringLiteral("Banco B"));
    const int id = novaTransferencia(a, -1, [&](QWidget *dlg) {
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaDe"))->currentData().toInt(), a);
        // No destination is proposed. The user has to choose one, which is what the "sem destino"
        // row of validacao relies on.
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaPara"))->currentIndex(), -1);
        // The converted amount belongs to the receiving side's view, so a new transfer doesn't
        // show it.
        QVERIFY(!edit(dlg, QStringLiteral("cedValorConv"))->isVisible());
        escolher(dlg, QStringLiteral("lkpContaPara"), b);
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Reserva"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("250,00"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // No currency question; the amount arrives as sent.
    QCOMPARE(user->Requests().size(), 0);
    // TIPO 2 is a transfer. Without a conversion the quote is stored as 1 with rule 0 (divide), so
    // the receiving side gets 250 / 1 = 250. Empty notes are stored as NULL, not as an empty text.
    QCOMPARE(linha(id, QStringLiteral("TIPO, CONTA_ID, CONTA_TRANSF_ID, VALOR, COTACAO, TRANSFERENCIA, DESCRICAO, OBSERVACOES")),
             (QVariantList{2, a, b, 250.0, 1.0, 0, QStringLiteral("Reserva"), QVariant()}));
    saldos({{a, -250}, {b, 250}});
}

void tst_TTransferenciaDetalheForm::outraMoeda()
{
    // The currency carries a quote of 5, which the conversion dialog later proposes: 5 reais for
    // one dollar.
    const int usd = d->moeda(QStringLiteral("US$"), 5);
    const int reais = d->conta(QStringLiteral("Reais"));
    const int dolares = d->conta(QStringLiteral("Dólares"), 1, usd);
    const int id = novaTransferencia(reais, -1, [&](QWidget *dlg) {
        escolher(dlg, QStringLiteral("lkpContaPara"), dolares);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("100"));
        Find<QPlainTextEdit>(dlg, QStringLiteral("mmObservacoes"))->setPlainText(QStringLiteral("viagem"));
        // A cancelled conversion keeps the editor open.
        DriveModal([&] { clicar(dlg, QStringLiteral("btnSalvar")); },
                   [&](QWidget *conv) { clicar(conv, QStringLiteral("btCancelar")); });
        // Neither the accounts nor the amount are entered again before the second click, so the
        // cancelled conversion must also have left the typed values in place.
        QVERIFY(dlg->isVisible());
        DriveModal([&] { clicar(dlg, QStringLiteral("btnSalvar")); },
                   [&](QWidget *conv) {
                       QCOMPARE(conv->windowTitle(), QStringLiteral("Conversão de Moeda"));
                       QCOMPARE(texto(conv, QStringLiteral("lbMoedaOrig")), QStringLiteral("R$"));
                       QCOMPARE(texto(conv, QStringLiteral("lbMoedaDest")), QStringLiteral("US$"));
                       // The label tells the direction of the quote. With one dollar priced in
                       // reais, the destination is the amount divided by the quote: 100 / 5 = 20.
                       QCOMPARE(texto(conv, QStringLiteral("lbCotacaoDesc")), QStringLiteral("US$ 1,00 = R$"));
                       QCOMPARE(edit(conv, QStringLiteral("cedValor"))->text(), QStringLiteral("100,00"));
                       QCOMPARE(edit(conv, QStringLiteral("cedCotacao"))->text(), QStringLiteral("5,00"));
                       QCOMPARE(edit(conv, QStringLiteral("cedValorDest"))->text(), QStringLiteral("20,00"));
                       clicar(conv, QStringLiteral("btOK"));
                   });
    });
    QVERIFY(id > 0);
    // TRANSFERENCIA 0 records the dividing direction and VALOR stays in the sender's currency. The
    // quote used is appended to the notes after "> ", behind the text the user typed.
    QCOMPARE(linha(id, QStringLiteral("VALOR, COTACAO, TRANSFERENCIA, OBSERVACOES")),
             (QVariantList{100.0, 5.0, 0, QStringLiteral("viagem> Cotação utilizada: US$ 1,00 = R$ 5,00")}));
    saldos({{reais, -100}, {dolares, 20}});
}

void tst_TTransferenciaDetalheForm::cotacaoTrocadaECotacaoZero()
{
    const int usd = d->moeda(QStringLiteral("US$"), 5);
    const int reais = d->conta(QStringLiteral("Reais"));
    const int dolares = d->conta(QStringLiteral("Dólares"), 1, usd);
    const int id = novaTransferencia(reais, dolares, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("100"));
        DriveModal([&] { clicar(dlg, QStringLiteral("btnSalvar")); },
                   [&](QWidget *conv) {
                       // A quote of 0 shows the destination equal to the origin, and is refused.
                       digitar(edit(conv, QStringLiteral("cedCotacao")), QStringLiteral("0"));
                       // With a quote of 0 there is nothing to divide by, so the amount is carried
                       // over unconverted: 100 stays 100.
                       QCOMPARE(edit(conv, QStringLiteral("cedValorDest"))->text(), QStringLiteral("100,00"));
                       user->Ok(QStringLiteral("O Valor da Cotação a ser utilizada deve ser maior que 0,00."));
                       clicar(conv, QStringLiteral("btOK"));
                       // The refusal closes neither dialog, and the swap that follows starts from
                       // this same state.
                       QVERIFY(conv->isVisible());
                       QTRY_VERIFY(edit(conv, QStringLiteral("cedCotacao"))->hasFocus());
                       // The other way round: one real in dollars.
                       clicar(conv, QStringLiteral("btTrocarCot"));
                       // Swapping shows 1 / 5 = 0,20, so it works from the currency's quote of 5
                       // and not from the 0 just typed. The rule changes to multiplying with it:
                       // 100 * 0,20 = 20, the same destination as before.
                       QCOMPARE(texto(conv, QStringLiteral("lbCotacaoDesc")), QStringLiteral("R$ 1,00 = US$"));
                       QCOMPARE(edit(conv, QStringLiteral("cedCotacao"))->text(), QStringLiteral("0,20"));
                       QCOMPARE(edit(conv, QStringLiteral("cedValorDest"))->text(), QStringLiteral("20,00"));
                       // The destination typed gives the origin back.
                       digitar(edit(conv, QStringLiteral("cedValorDest")), QStringLiteral("30"));
                       // Worked backwards under the multiplying rule: 30 / 0,20 = 150. The amount
                       // of 100 typed in the editor is replaced by it.
                       QCOMPARE(edit(conv, QStringLiteral("cedValor"))->text(), QStringLiteral("150,00"));
                       clicar(conv, QStringLiteral("btOK"));
                   });
    });
    QVERIFY(id > 0);
    // Quote and rule are stored as a pair: 150 * 0.2 = 30 with TRANSFERENCIA 1. Read with rule 0,
    // the same quote would give 750. With no notes typed, the text begins at the "> " mark.
    QCOMPARE(linha(id, QStringLiteral("VALOR, COTACAO, TRANSFERENCIA, OBSERVACOES")),
             (QVariantList{150.0, 0.2, 1, QStringLiteral("> Cotação utilizada: R$ 1,00 = US$ 0,20")}));
    saldos({{reais, -150}, {dolares, 30}});
}

void tst_TTransferenciaDetalheForm::ladoQueRecebe()
{
    const int usd = d->moeda(QStringLiteral("US$"), 5);
    const int reais = d->conta(QStringLiteral("Reais"));
    const int dolares = d->conta(QStringLiteral("Dólares"), 1, usd);
    // The last two arguments are the quote and the rule: 100 reais at 5, dividing, arrive as 20
    // dollars.
    const int id = d->lancamento(tlTransferencia, reais, Hoje, 100, 0, dolares, 5, 0);
    // The accounts screen is on the receiving account.
    d->contas->qrListConta->open();
    // The editor takes its side from the account list's current row. Standing on the receiving
    // account makes it show cedValorConv in place of cedValor.
    QVERIFY(d->contas->qrListConta->locate(QStringLiteral("ID"), dolares));
    QVERIFY(editar(id, [&](QWidget *dlg) {
        QVERIFY(!edit(dlg, QStringLiteral("cedValor"))->isVisible());
        auto *conv = edit(dlg, QStringLiteral("cedValorConv"));
        QVERIFY(conv->isVisible());
        // VALOR 100 divided by the quote of 5.
        QCOMPARE(conv->text(), QStringLiteral("20,00"));
        digitar(conv, QStringLiteral("30"));
        // An edited transfer asks nothing about currencies.
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    // The received 30 is turned back into the sender's currency before saving: 30 * 5 = 150. Quote
    // and rule stay as they were, so converting again gives the 30 that was typed.
    QCOMPARE(linha(id, QStringLiteral("VALOR, COTACAO, TRANSFERENCIA")), (QVariantList{150.0, 5.0, 0}));
    saldos({{reais, -150}, {dolares, 30}});

    // Seen from its sending side the amount is VALOR.
    QVERIFY(editar(id, [&](QWidget *dlg) {
        // saldos has closed the account list, so no receiving account is selected any more and the
        // editor shows the sender's amount.
        QCOMPARE(edit(dlg, QStringLiteral("cedValor"))->text(), QStringLiteral("150,00"));
        QVERIFY(!edit(dlg, QStringLiteral("cedValorConv"))->isVisible());
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    // Saving without a change must not convert the amount a second time.
    QCOMPARE(linha(id, QStringLiteral("VALOR")), QVariantList{150.0});
}

void tst_TTransferenciaDetalheForm::recebidaPorQualquerCotacao_data()
{
    // The quote and the rule are QVariant columns because an empty QVariant stands for a NULL in
    // the table, which a double or an int couldn't express.
    QTest::addColumn<QVariant>("cotacao");
    QTest::addColumn<QVariant>("regra");
    QTest::addColumn<double>("recebido");
    // For an amount of 100, rule 1 gives 100 * 2 = 200 and rule 0 gives 100 / 2 = 50. Without a
    // rule the quote is ignored and 100 arrives.
    QTest::addRow("cotação 2, multiplica") << QVariant(2.0) << QVariant(1) << 200.0;
    QTest::addRow("cotação 2, divide") << QVariant(2.0) << QVariant(0) << 50.0;
    QTest::addRow("cotação 2, sem regra") << QVariant(2.0) << QVariant() << 100.0;
    // A quote of 0 or less, or none, counts as 1: the amount arrives unconverted.
    QTest::addRow("cotação 0, divide") << QVariant(0.0) << QVariant(0) << 100.0;
    QTest::addRow("cotação 0, multiplica") << QVariant(0.0) << QVariant(1) << 100.0;
    QTest::addRow("cotação -1, divide") << QVariant(-1.0) << QVariant(0) << 100.0;
    QTest::addRow("cotação -1, multiplica") << QVariant(-1.0) << QVariant(1) << 100.0;
    QTest::addRow("sem cotação, divide") << QVariant() << QVariant(0) << 100.0;
    QTest::addRow("sem cotação, multiplica") << QVariant() << QVariant(1) << 100.0;
}

void tst_TTransferenciaDetalheForm::recebidaPorQualquerCotacao()
{
    // Two received transfers of 100, ten days apart: every place that converts them gives
    // the same amount, the statement's opening balance included.
    QFETCH(QVariant, cotacao);
    QFETCH(QVariant, regra);
    QFETCH(double, recebido);
    const int origem = d->conta(QStringLiteral("Origem"));
    const int destino = d->conta(QStringLiteral("Destino"));
    QList<int> ids;
    for (const QDate &data : {Hoje.addDays(-10), Hoje}) {
        ids << d->novoId();
        // Written straight into the table, because the conversion dialog refuses a quote of 0 and
        // these rows also need negative and NULL values.
        d->exec(QStringLiteral("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR,"
                               " COTACAO, TRANSFERENCIA, RECONCILIADO, IMPORTADO, TEM_DIVIDIDO, RES_FATURA)"
                               " values (:id, 2, 0, :c, :ct, :d, 100, :q, :tr, 0, 0, 0, 0)"),
                {{QStringLiteral("id"), ids.last()}, {QStringLiteral("c"), origem}, {QStringLiteral("ct"), destino},
                 {QStringLiteral("d"), data}, {QStringLiteral("q"), cotacao}, {QStringLiteral("tr"), regra}});
    }
    // What one transfer brings in. With quote 2 dividing, this is 50, so two of them make 100 in
    // the checks below.
    const Money um = Money::fromDouble(recebido);
    // The view is asked directly, so a difference in its own conversion rule shows up here before
    // the screens built on the balances are compared.
    QCOMPARE(Money::fromDouble(d->committed(QStringLiteral("select sum(TOTAL) from TOTALLANCPORCONTADATA"
                                                           " where CONTA_ID = :c"),
                                            {{QStringLiteral("c"), destino}})
                                   .toDouble()),
             um + um);
    // The account list, the whole statement's last balance and the dated balance.
    saldos({{origem, -200}, {destino, 2 * recebido}});

    // A statement from a later date: its opening balance holds the first transfer, its row
    // the second, converted alike, and its totals count the row alone.
    d->lanc->AbrirListaLancamentos(destino, true, Hoje.addDays(-5), Hoje, -1, -1, false);
    TDataSet &extrato = d->lanc->qrListLancamentos;
    extrato.first();
    // Receita is the amount of the row itself, while Saldo already includes the opening balance.
    // In the example of 50 each, the row shows 50 and its balance 100.
    QCOMPARE(extrato.fieldByName(QStringLiteral("Receita")).asMoney(), um);
    QCOMPARE(extrato.fieldByName(QStringLiteral("Saldo")).asMoney(), um + um);
    // The opening balance must stay out of the totals, otherwise the earlier transfer would be
    // counted as a credit of this period.
    QCOMPARE(d->lanc->TotaisLista().Creditos, um);
    d->lanc->qrListLancamentos.close();

    // The editor on the receiving side shows the same amount.
    d->contas->qrListConta->open();
    // Selects the receiving account so that the editor opens on that side and shows the converted
    // field.
    QVERIFY(d->contas->qrListConta->locate(QStringLiteral("ID"), destino));
    QVERIFY(!editar(ids.last(), [&](QWidget *dlg) {
        QCOMPARE(edit(dlg, QStringLiteral("cedValorConv"))->text(), um.toString(2));
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    d->contas->qrListConta->close();
}

void tst_TTransferenciaDetalheForm::faturasDeCartao()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    // The 2 makes this account a card, where the plain accounts use 1. Its invoices have to exist
    // before a transfer on it can be saved with one.
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    // A second invoice follows on the next line, so the chooser has a real choice and the stored
    // id proves that the selected one was used.
    const int fatura = d->fatura(cartao, Hoje.addMonths(1));
    d->fatura(cartao, Hoje.addMonths(2));

    // Into a card without an invoice: the chooser with its own caption.
    const int paraCartao = novaTransferencia(banco, cartao, [&](QWidget *dlg) {
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaPara"))->currentText(), QStringLiteral("Cartão"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("50"));
        DriveModal([&] { clicar(dlg, QStringLiteral("btnSalvar")); },
                   [&](QWidget *c) {
                       QCOMPARE(texto(c, QStringLiteral("lbDescricao")), QStringLiteral("Escolha a Fatura que deseja utilizar:"));
                       escolherFatura(c, fatura);
                   });
    });
    QVERIFY(paraCartao > 0);
    // For a transfer into a card the invoice goes into FATURA_ID, although CONTA_ID is the bank.
    // FATURA_TRANSF_ID stays NULL.
    QCOMPARE(linha(paraCartao, QStringLiteral("FATURA_ID, FATURA_TRANSF_ID")), (QVariantList{fatura, QVariant()}));

    // From a card: the source card's invoice, asked again after a cancelled choice.
    const int doCartao = novaTransferencia(cartao, -1, [&](QWidget *dlg) {
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaDe"))->currentText(), QStringLiteral("Cartão"));
        escolher(dlg, QStringLiteral("lkpContaPara"), banco);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("20"));
        DriveModal([&] { clicar(dlg, QStringLiteral("btnSalvar")); },
                   [&](QWidget *c) { clicar(c, QStringLiteral("btCancelar")); });
        QVERIFY(dlg->isVisible());
        DriveModal([&] { clicar(dlg, QStringLiteral("btnSalvar")); },
                   [&](QWidget *c) {
                       QCOMPARE(texto(c, QStringLiteral("lbDescricao")), QStringLiteral("Escolha a Fatura do Cartão de origem:"));
                       escolherFatura(c, fatura);
                   });
    });
    QVERIFY(doCartao > 0);
    // For a transfer out of a card the columns are the other way round: CONTA_ID is the card, yet
    // its invoice is stored in FATURA_TRANSF_ID. Code that pairs FATURA_ID with CONTA_ID would
    // attach the entry to the wrong side.
    QCOMPARE(linha(doCartao, QStringLiteral("CONTA_ID, FATURA_ID, FATURA_TRANSF_ID")),
             (QVariantList{cartao, QVariant(), fatura}));

    // An edited transfer asks for no invoice (a chooser would be left to the watchdog).
    QVERIFY(editar(doCartao, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("25"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    // The edit changes the amount and must keep the invoice chosen at creation.
    QCOMPARE(linha(doCartao, QStringLiteral("VALOR, FATURA_TRANSF_ID")), (QVariantList{25.0, fatura}));
    QCOMPARE(user->Requests().size(), 0);
    // The bank sent 50 to the card and received 25 from it, the amount after the edit and not the
    // original 20.
    saldos({{banco, -50 + 25}});
}

void tst_TTransferenciaDetalheForm::pagamentoDeFatura()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    const int cartao = d->conta(QStringLiteral("Cartão Azul"), 2, 1, 10, 3);
    const int fatura = d->fatura(cartao, Hoje.addDays(5));
    // A purchase and a refund on the invoice; payments count as its credits.
    for (const int lanc : {d->lancamento(tlDespesa, cartao, Hoje.addDays(-20), 300),
                           d->lancamento(tlReceita, cartao, Hoje.addDays(-10), 30)})
        d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :id"),
                {{QStringLiteral("f"), fatura}, {QStringLiteral("id"), lanc}});
    d->exec(QStringLiteral("update CONTA set PAGAR_FATURA = 1 where ID = :id"), {{QStringLiteral("id"), cartao}});
    // Creates the payment without opening the editor, so the panel below is checked on an entry
    // that already exists.
    const int pagamento = d->lanc->NovaTransfFatura(banco, cartao, fatura, fatura, Hoje, Money::fromInt(120),
                                                    QStringLiteral("Pagamento"), QString(), QString(), -1);
    QVERIFY(pagamento > 0);
    QVERIFY(!editar(pagamento, [&](QWidget *dlg) {
        QCOMPARE(dlg->objectName(), QStringLiteral("TransferenciaDetalheForm"));
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnDocOrigem"))->isVisible());
        QCOMPARE(texto(dlg, QStringLiteral("lbDocOrigem")), QStringLiteral("Origem: Fatura de Cartão de Crédito"));
        QCOMPARE(texto(dlg, QStringLiteral("lbFatConta")), QStringLiteral("Cartão Azul"));
        QCOMPARE(texto(dlg, QStringLiteral("lbFatVencimento")), Hoje.addDays(5).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(texto(dlg, QStringLiteral("lbFatDespesas")), QStringLiteral("300,00"));
        // Credits are the refund and the payment together: 30 + 120 = 150.
        QCOMPARE(texto(dlg, QStringLiteral("lbFatCreditos")), QStringLiteral("150,00"));
        // The total is 300 - 30 = 270. The payment counts among the credits but isn't taken off
        // the total, so the three labels don't add up by simple subtraction.
        QCOMPARE(texto(dlg, QStringLiteral("lbFatTotal")), QStringLiteral("270,00"));
        // On a stored payment both accounts are locked, since changing either would separate the
        // payment from its invoice. A new payment, further down, still lets the user choose the
        // paying account.
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpContaPara"))->isEnabled());
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaPara"))->currentText(), QStringLiteral("Cartão Azul"));
        // A payment of an invoice can't be turned into an income or expense, so the button is
        // hidden.
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btMudarTipo"))->isVisible());
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    // A new payment in the editor: the card is fixed and its invoice kept, nothing asked.
    int novo = 0;
    QVERIFY(DriveModal([&] {
        novo = d->lanc->NovaTransferencia(banco, cartao, fatura, toPagamentoFatura, fatura, Money::fromInt(50),
                                          QStringLiteral("Pagamento"));
    },
                       [&](QWidget *dlg) {
                           QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnDocOrigem"))->isVisible());
                           QVERIFY(Find<QWidget>(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
                           QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpContaPara"))->isEnabled());
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    QVERIFY(novo > 0);
    // The payment keeps its invoice twice: in FATURA_ID, as any transfer into a card does, and as
    // its origin in TIPO_ORIGEM and ORIGEM_ID. The origin is what makes the editor show the
    // invoice panel.
    QCOMPARE(linha(novo, QStringLiteral("CONTA_ID, CONTA_TRANSF_ID, FATURA_ID, FATURA_TRANSF_ID, TIPO_ORIGEM, ORIGEM_ID")),
             (QVariantList{banco, cartao, fatura, QVariant(), 1, fatura}));
    // The two payments, 120 and 50. The transfer of 10 below is entered after this check.
    saldos({{banco, -170}});

    // An ordinary transfer has neither the panel nor fixed accounts.
    const int outra = d->conta(QStringLiteral("Outra"));
    const int transf = d->lancamento(tlTransferencia, banco, Hoje, 10, 0, outra);
    QVERIFY(!editar(transf, [&](QWidget *dlg) {
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("pnDocOrigem"))->isVisible());
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("lkpContaDe"))->isEnabled());
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("btMudarTipo"))->isVisible());
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
}

void tst_TTransferenciaDetalheForm::mudarParaReceitaOuDespesa_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addRow("receita") << int(tlReceita);
    QTest::addRow("despesa") << int(tlDespesa);
}

void tst_TTransferenciaDetalheForm::mudarParaReceitaOuDespesa()
{
    QFETCH(int, tipo);
    const bool receita = tipo == tlReceita;
    const int a = d->conta(QStringLiteral("Conta A"));
    const int b = d->conta(QStringLiteral("Conta B"));
    const int id = d->lancamento(tlTransferencia, a, Hoje, 100, 0, b);
    // A known description makes the " - TF" suffix visible: "Acerto" has to become "Acerto - TF"
    // on both resulting entries.
    d->exec(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'Acerto' where ID = :id"), {{QStringLiteral("id"), id}});
    const QString pergunta = QStringLiteral("Deseja alterar o tipo do lançamento para %1?")
                                 .arg(receita ? QStringLiteral("Receita") : QStringLiteral("Despesa"));
    QVERIFY(editar(id, [&](QWidget *dlg) {
        // The first round answers No. No further dialog may open then, and the second round must
        // start from an unchanged transfer.
        user->No(pergunta);
        // Triggering the action works without opening the menu it sits in. A disabled action would
        // ignore the trigger, and the queued answer would be left over for cleanup to notice.
        dlg->findChild<QAction *>(receita ? QStringLiteral("MudarParaReceita1") : QStringLiteral("MudarParaDespesa1"))
            ->trigger();
        user->Yes(pergunta);
        DriveModal([&] {
            dlg->findChild<QAction *>(receita ? QStringLiteral("MudarParaReceita1") : QStringLiteral("MudarParaDespesa1"))
                ->trigger();
        },
                   [&](QWidget *lanc) {
                       QCOMPARE(lanc->objectName(), QStringLiteral("LancamentoForm"));
                       // The account row shows, on the side the entry stays on.
                       auto *conta = Find<QComboBox>(lanc, QStringLiteral("lkpConta"));
                       QVERIFY(conta->isVisible());
                       // An income remains on the receiving account b, an expense on the sending
                       // account a. The other account gets its own entry when this one is saved.
                       QCOMPARE(conta->currentData().toInt(), receita ? b : a);
                       QCOMPARE(edit(lanc, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Acerto - TF"));
                       clicar(lanc, QStringLiteral("btnSalvar"));
                   });
    }));
    QCOMPARE(user->Texts().size(), 2);
    // The entry keeps its id and becomes one-sided: CONTA_TRANSF_ID is cleared, and the amount
    // stays positive because TIPO carries the direction.
    QCOMPARE(linha(id, QStringLiteral("TIPO, CONTA_ID, CONTA_TRANSF_ID, VALOR, DESCRICAO")),
             (QVariantList{tipo, receita ? b : a, QVariant(), 100.0, QStringLiteral("Acerto - TF")}));
    const QList<QVariantList> outro = d->rows(
        QStringLiteral("select TIPO, CONTA_ID, VALOR, DESCRICAO, DATA from LANCAMENTOS where ID <> :id"),
        {{QStringLiteral("id"), id}});
    // Exactly one other entry may exist, of the opposite type on the opposite account. When the
    // transfer became an income on b (TIPO 0), this is an expense on a (TIPO 1), with the same
    // amount, date and description.
    QCOMPARE(outro, (QList<QVariantList>{{receita ? 1 : 0, receita ? a : b, 100.0, QStringLiteral("Acerto - TF"), Hoje}}));
    // Two separate entries must leave both balances just where the single transfer had them.
    saldos({{a, -100}, {b, 100}});
}

void tst_TTransferenciaDetalheForm::mudarTipoCanceladoOuFalhando()
{
    const int a = d->conta(QStringLiteral("Conta A"));
    const int b = d->conta(QStringLiteral("Conta B"));
    const int id = d->lancamento(tlTransferencia, a, Hoje, 100, 0, b);
    d->exec(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'Acerto' where ID = :id"), {{QStringLiteral("id"), id}});
    // The quick entry on the other account, the second write, is refused.
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // The trigger fires on inserts alone, so changing the existing entry still works and the new
    // entry for the other account is refused. It must be created after the transfer, whose own
    // insert it would otherwise stop, and after the exception it names.
    d->exec(QStringLiteral("create trigger T_TESTE for LANCAMENTOS before insert as begin exception E_TESTE; end"));
    // The whole row is kept, so a change in any column shows up later, including those the editor
    // doesn't display.
    const QVariantList antes = linha(id, QStringLiteral("*"));
    const QString pergunta = QStringLiteral("Deseja alterar o tipo do lançamento para Receita?");
    QVERIFY(!editar(id, [&](QWidget *dlg) {
        auto *item = dlg->findChild<QAction *>(QStringLiteral("MudarParaReceita1"));
        // Cancelled in the transaction editor: the transfer is back as it was.
        user->Yes(pergunta);
        // The same action is triggered twice in this dialog, so the first cancel must also leave
        // the editor able to start the change again.
        DriveModal([&] { item->trigger(); }, [&](QWidget *lanc) { clicar(lanc, QStringLiteral("btnCancelar")); });
        QVERIFY(dlg->isVisible());
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaDe"))->currentData().toInt(), a);
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaPara"))->currentData().toInt(), b);
        QCOMPARE(edit(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Acerto"));
        // The dataset behind the editor is checked as well as the widgets, since a TIPO left
        // changed here would be written by the next save.
        TDataSet &q = d->lanc->qrLancamentos;
        QCOMPARE(q.fieldByName(QStringLiteral("TIPO")).asInteger(), int(tlTransferencia));

        // Saved, but the second write fails: the error shows, nothing lands, and cancelling
        // puts the transfer back.
        user->Yes(pergunta);
        DriveModal([&] { item->trigger(); },
                   [&](QWidget *lanc) {
                       // The text comes from the database exception and has to reach the user
                       // through the message. It is queued before the click that causes it.
                       user->Ok(QStringLiteral("recusado pelo teste"));
                       clicar(lanc, QStringLiteral("btnSalvar"));
                       QCOMPARE(user->Last().kind, kit::MessageKind::Error);
                       QVERIFY(lanc->isVisible());
                       // Checked while the transaction editor is still open: the change to the
                       // first entry must be undone together with the refused insert, not left
                       // until the user cancels.
                       QCOMPARE(linha(id, QStringLiteral("*")), antes);
                       clicar(lanc, QStringLiteral("btnCancelar"));
                   });
        QCOMPARE(q.fieldByName(QStringLiteral("TIPO")).asInteger(), int(tlTransferencia));
        // Turning a transfer into an income clears the second account, so its return shows that
        // the restored dataset holds both sides again.
        QCOMPARE(q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).asInteger(), b);
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(linha(id, QStringLiteral("*")), antes);
    // Just the original transfer remains; neither attempt left a second entry.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 1);
    saldos({{a, -100}, {b, 100}});
}

void tst_TTransferenciaDetalheForm::despesaViraTransferencia()
{
    const int a = d->conta(QStringLiteral("Conta A"));
    const int b = d->conta(QStringLiteral("Conta B"));
    int id = 0;
    // Nothing in this driver presses the expense editor's own save button. Saving the transfer has
    // to end both dialogs, and NovaDespesa must still hand back the id of what was stored.
    QVERIFY(DriveModal([&] { id = d->lanc->NovaDespesa(a, -1); },
                       [&](QWidget *lanc) {
                           auto *mudar = lanc->findChild<QAction *>(QStringLiteral("Mudarparatransferncia1"));
                           QVERIFY(mudar->isVisible());
                           // Description and amount are typed before the change and not saved
                           // first, so they have to travel from one editor's fields to the
                           // other's.
                           digitar(edit(lanc, QStringLiteral("edtDescricao")), QStringLiteral("Reserva"));
                           digitar(edit(lanc, QStringLiteral("cedValor")), QStringLiteral("40"));
                           user->Yes(QStringLiteral("Deseja alterar o tipo do lançamento para transferência?"));
                           DriveModal([&] { mudar->trigger(); },
                                      [&](QWidget *dlg) {
                                          QCOMPARE(dlg->objectName(), QStringLiteral("TransferenciaDetalheForm"));
                                          // The account of the expense becomes the sending side,
                                          // as the money leaves it in both cases. The destination
                                          // is the one thing left to choose.
                                          QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaDe"))->currentData().toInt(), a);
                                          QCOMPARE(edit(dlg, QStringLiteral("cedValor"))->text(), QStringLiteral("40,00"));
                                          escolher(dlg, QStringLiteral("lkpContaPara"), b);
                                          clicar(dlg, QStringLiteral("btnSalvar"));
                                      });
                       }));
    QVERIFY(id > 0);
    // One entry of TIPO 2 with both accounts filled in, carrying the description typed in the
    // first editor.
    QCOMPARE(linha(id, QStringLiteral("TIPO, CONTA_ID, CONTA_TRANSF_ID, VALOR, DESCRICAO")),
             (QVariantList{2, a, b, 40.0, QStringLiteral("Reserva")}));
    saldos({{a, -40}, {b, 40}});
}

// Supplies main with the application object the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_TTransferenciaDetalheForm)
#include "tst_TTransferenciaDetalheForm.moc"
