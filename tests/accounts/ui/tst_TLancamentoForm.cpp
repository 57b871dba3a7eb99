// The road of one request: a new expense from the "Novo item" menu, through the transaction
// editor's widgets offscreen, saved with its split lines and attachment in one write, the
// observer told, the list reopened on the new row; and the editor's other roads: the card
// invoice, the suggested invoice, another currency, the split choice, cancelling, a failing
// save kept open for a retry, and the validation's questions.
#include "DialogosTeste.h"
#include "DadosLancamento.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "accounts/ILancObserver.h"
#include "accounts/ui/TLancamentoForm.h"
#include "kit/CampoValidado.h"
#include "kit/GridView.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Keeps the type of every notification in order of arrival, so a test can compare both how many
// came and which kind. Comparing with {1} therefore also rules out a second notification.
struct Observador : ILancObserver
{
    QList<int> tipos;
    void NovoLancamento(int Tipo) override { tipos << Tipo; }
};

// Replaces the content of a field as a user would: selecting everything makes the first key
// overwrite the old text, and the final Tab leaves the field, which is when a value is checked and
// taken over. Without the Tab the dialog could still be working with the earlier value.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Sends a real click instead of calling a slot, so a disabled button does not react and the test
// notices it.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

// The account list drops down at once when there are several accounts to choose from.
void escolherConta(QWidget *d, int conta)
{
    auto *combo = Find<QComboBox>(d, QStringLiteral("lkpConta"));
    // The list opens from the event loop, so the check waits for it. It is closed before the index
    // is set, since an open popup would keep taking the mouse and keyboard input meant for the
    // dialog.
    QTRY_VERIFY(combo->view()->isVisible());
    combo->hidePopup();
    // The account id is stored as item data, so the choice does not depend on the order of the
    // list.
    combo->setCurrentIndex(combo->findData(conta));
}

// Read once at program start, so dates typed, stored and expected all derive from the same day.
const QDate Hoje = QDate::currentDate();

} // namespace

// Each test works on fresh data built by init(). The dialog under test is modal, so the call that
// opens it does not return until it closes; the steps inside it are given to DriveModal as a
// function, and dialogs opened from there are driven by nested calls. Messages are answered by
// user, whose answers are queued before the click that triggers them. After the dialog closes, the
// test reads the returned id, the tables and the observer's record.
class tst_TLancamentoForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void caminhoDeUmaDespesa();
    void cartaoSemFatura();
    void faturaSugerida();
    void outraMoeda();
    void rateioDiferenteDoValor();
    void cancelar();
    void camposRecusamOQueNaoEValor();
    void falhaAoGravarMantemODialogo();
    void validacao_data();
    void validacao();
    void umaSoContaEMudarTipo();
    void editarExistente();
    void mudarParaTransferenciaCancelada();

private:
    int novaDespesa(int conta, const std::function<void(QWidget *)> &drive);

    // Owns the data and the lanc object that the tests call. It is released last in cleanup(),
    // after the responder.
    std::unique_ptr<DadosLancamento> d;
    // Answers message boxes during one test. A new one each time means that neither queued answers
    // nor recorded texts carry over.
    std::unique_ptr<KitTestResponder> user;
    // A plain member, because lanc is given its address: it outlives every DadosLancamento
    // registered with it.
    Observador obs;
};

// The record is emptied before the observer is registered, so tests can compare tipos with an
// exact list.
void tst_TLancamentoForm::init()
{
    d = std::make_unique<DadosLancamento>();
    user = std::make_unique<KitTestResponder>();
    obs.tipos.clear();
    d->lanc->AddLancObserver(&obs);
}

// An answer still waiting means that an expected question was never asked, so this check applies
// to all tests without being repeated in them.
void tst_TLancamentoForm::cleanup()
{
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

// Opens a new expense and runs drive inside the dialog. The result is the id of the saved row, -1
// when cancelled, or -2 when DriveModal reports failure, so that a dialog which could not be
// driven is not mistaken for a cancelled one. A conta of -1 opens the dialog without a given
// account.
int tst_TLancamentoForm::novaDespesa(int conta, const std::function<void(QWidget *)> &drive)
{
    int id = 0;
    if (!DriveModal([&] { id = d->lanc->NovaDespesa(conta, -1); }, drive))
        return -2;
    return id;
}

// Follows a complete entry and fixes the numbers in advance: 150.50 split into 100.00 and 50.50,
// on an account that starts with an income of 500.
void tst_TLancamentoForm::caminhoDeUmaDespesa()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    // A second account, so that the dialog has a choice to offer and its account list drops down.
    d->conta(QStringLiteral("Carteira"), 0);
    const int mercado = d->categoria(QStringLiteral("Mercado"), 2, 1);
    const int feira = d->categoria(QStringLiteral("Feira"), mercado, 1);
    const int limpeza = d->categoria(QStringLiteral("Limpeza"), 2, 1);
    // The payee is tied to feira, a subcategory of mercado; choosing the payee must bring this
    // category into the entry.
    const int sacolao = d->cliente(QStringLiteral("Sacolão do Zé"), feira);
    const int antigo = d->lancamento(tlReceita, banco, Hoje.addDays(-3), 500);
    // The list is opened before the entry is made and stands on the old row, so the later checks
    // can show that saving reopened it and moved it to the new one.
    d->lanc->AbrirListaLancamentos(banco, false, QDate(), QDate(), -1, -1, false);
    QCOMPARE(d->lanc->qrListLancamentos.fieldByName(QStringLiteral("ID")).asInteger(), antigo);

    QTemporaryDir pasta;
    const QString nota = pasta.filePath(QStringLiteral("nota.pdf"));
    {
        // The inner block closes the file and flushes its content before the dialog reads it as an
        // attachment.
        QFile f(nota);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF nota fiscal");
    }
    KitFakeFileChooser arquivos;
    // The file dialog is replaced: the add-attachment button receives this path without any window
    // being shown.
    arquivos.Preset(nota);

    QDateTime antes;
    const int id = novaDespesa(-1, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Lançamento"));
        escolherConta(dlg, banco);
        // Neither account is a card: no invoice row.
        QVERIFY(!Find<QComboBox>(dlg, QStringLiteral("lkpFatura"))->isVisible());
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Feira da semana"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCliente"))->text(), QStringLiteral("Pago para"));
        // The payee from the list picker brings its category.
        DriveModal([&] { clicar(dlg, QStringLiteral("btOpenCliList")); },
                   [&](QWidget *picker) {
                       // Part of the name in lower case is enough to find the payee.
                       QTest::keyClicks(Find<QLineEdit>(picker, QStringLiteral("edtPesquisa")), QStringLiteral("sac"));

                       // The filter may act a moment after typing, so the count is awaited.
                       // Pressing the choose button earlier could pick another row.
                       QTRY_COMPARE(Find<kit::GridView>(picker, QStringLiteral("tbvClientes"))->RecordCount(), 1);
                       clicar(picker, QStringLiteral("btEscolher"));
                   });
        QCOMPARE(edit(dlg, QStringLiteral("edtCliente"))->text(), QStringLiteral("Sacolão do Zé"));
        // The category was never chosen in the dialog; it arrived with the payee.
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().toInt(), feira);
        QCOMPARE(Find<TznButton>(dlg, QStringLiteral("btSelCliente"))->property("Tag").toInt(), 1);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("150,50"));
        digitar(edit(dlg, QStringLiteral("edtNumero")), QStringLiteral("NF 123"));
        // Split over two categories: the value edit is then locked.
        DriveModal([&] { clicar(dlg, QStringLiteral("btRateio")); },
                   [&](QWidget *rateio) {
                       // The split starts with the whole amount still to be distributed.
                       QCOMPARE(edit(rateio, QStringLiteral("cedValor"))->text(), QStringLiteral("150,50"));
                       // The first line takes 100 and keeps the category that came from the payee.
                       // Nothing is typed as value for the second line: the split offers the
                       // remainder, 150.50 - 100 = 50.50, and that is what gets stored.
                       digitar(edit(rateio, QStringLiteral("cedValor")), QStringLiteral("100"));
                       clicar(rateio, QStringLiteral("btAdicionar"));
                       // The category is set before adding, since the button takes the line as the
                       // fields stand at that moment.
                       Find<TkxDBExtLookupComboBox>(rateio, QStringLiteral("lkpPlanoConta"))->SetEditValue(limpeza);
                       digitar(edit(rateio, QStringLiteral("edtDescricao")), QStringLiteral("detergente"));
                       clicar(rateio, QStringLiteral("btAdicionar"));
                       clicar(rateio, QStringLiteral("btOK"));
                   });
        QVERIFY(!edit(dlg, QStringLiteral("cedValor"))->isEnabled());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpPlanoConta"))->isVisible());
        clicar(dlg, QStringLiteral("btAddAnexo"));
        // The attachment strip sits above the button row.
        auto *anexos = Find<QWidget>(dlg, QStringLiteral("pnAnexos"));
        QTRY_VERIFY(anexos->isVisible());
        // Compares the lower edge of the strip with the upper edge of the save button, both
        // converted to dialog coordinates because the two widgets may have different parents. The
        // wait allows the layout to settle, and the text shows top + height / button top when it
        // fails.
        QTRY_VERIFY2(anexos->mapTo(dlg, QPoint(0, anexos->height())).y()
                         <= Find<QWidget>(dlg, QStringLiteral("btnSalvar"))->mapTo(dlg, QPoint(0, 0)).y(),
                     qPrintable(QStringLiteral("%1+%2 / %3").arg(anexos->mapTo(dlg, QPoint(0, 0)).y())
                                    .arg(anexos->height())
                                    .arg(Find<QWidget>(dlg, QStringLiteral("btnSalvar"))->mapTo(dlg, QPoint(0, 0)).y())));
        // Taken right before the save and set back by one second, so a stored time with less
        // precision does not fall before it.
        antes = QDateTime::currentDateTime().addSecs(-1);
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // Exactly one notification for an expense, although the entry was written with lines and an
    // attachment.
    QCOMPARE(obs.tipos, QList<int>{1});

    const QList<QVariantList> r = d->rows(
        QStringLiteral("select TIPO, STATUS, CONTA_ID, DESCRICAO, CLIENTE_ID, PLANCONTA_ID, VALOR, NUMERO, DATA,"
                       " COTACAO, TEM_DIVIDIDO, CRIADO, ATUALIZADO from LANCAMENTOS where ID = :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(r.size(), 1);
    // An entry with split lines keeps its categories in the lines only.
    QCOMPARE(r[0].mid(0, 11), (QVariantList{1, 0, banco, QStringLiteral("Feira da semana"), sacolao, QVariant(),
                                            150.5, QStringLiteral("NF 123"), Hoje, 1.0, 1}));
    // The creation time must come from the save and not from an earlier moment such as the opening
    // of the dialog.
    QVERIFY(r[0][11].toDateTime() >= antes);
    // On a new row both stamps are equal; a difference would mean that it was inserted and then
    // updated.
    QCOMPARE(r[0][11], r[0][12]);
    // Descending order puts the 100 line first. Its description is null because none was typed in
    // the split, and the text of the transaction is not copied into it.
    QCOMPARE(d->rows(QStringLiteral("select PLANCONTA_ID, DESCRICAO, VALOR from LANCAMENTOS_DIV"
                                    " where LANCAMENTO_ID = :id order by VALOR desc"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{feira, QVariant(), 100.0}, {limpeza, QStringLiteral("detergente"), 50.5}}));
    // Only the file name is kept, without its folder, together with the unchanged bytes.
    QCOMPARE(d->rows(QStringLiteral("select NOME, ARQUIVO from LANCAMENTOS_ANEXOS where REL_ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{QStringLiteral("nota.pdf"), QByteArray("%PDF nota fiscal")}}));
    // The list of the account shows the new row, with the balance moved.
    TDataSet &lista = d->lanc->qrListLancamentos;
    QCOMPARE(lista.fieldByName(QStringLiteral("ID")).asInteger(), id);
    // 500 of income less 150.50 gives 349.50.
    QCOMPARE(lista.fieldByName(QStringLiteral("Saldo")).asFloat(), 349.5);
    // A split entry has no single category to show, so the list displays this fixed text.
    QCOMPARE(lista.fieldByName(QStringLiteral("PlanContaStr")).asString(), QStringLiteral("(rateio...)"));
    QVERIFY(!d->lanc->qrLancamentos.active());
}

// Shows that a card entry needs an invoice: the first save is refused with a message and leaves
// the dialog open, the second succeeds once the invoice is chosen.
void tst_TLancamentoForm::cartaoSemFatura()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3);
    const int fat = d->fatura(cartao, Hoje.addMonths(1));
    const int id = novaDespesa(cartao, [&](QWidget *dlg) {
        // The account is given: no account row, but the card's invoices.
        QVERIFY(!Find<QComboBox>(dlg, QStringLiteral("lkpConta"))->isVisible());
        auto *fatura = Find<QComboBox>(dlg, QStringLiteral("lkpFatura"));
        QVERIFY(fatura->isVisible());
        // The card has one invoice, but it is offered without being selected, otherwise the first
        // save would already pass.
        QCOMPARE(fatura->count(), 1);
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("42"));
        // The message appears during the click, so its answer must be queued first.
        user->Ok(QStringLiteral("Por favor, informe a Fatura a qual pertence o lançamento."));
        clicar(dlg, QStringLiteral("btnSalvar"));
        QVERIFY(dlg->isVisible());
        fatura->setCurrentIndex(fatura->findData(fat));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // The query has no filter: the refused attempt must not have left a row of its own.
    QCOMPARE(d->rows(QStringLiteral("select CONTA_ID, FATURA_ID, VALOR from LANCAMENTOS")),
             (QList<QVariantList>{{cartao, fat, 42.0}}));
}

void tst_TLancamentoForm::faturaSugerida()
{
    // A card that associates the open invoice: a date picks the invoice it falls in.
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 3, 1);
    const QDate compra = Hoje.addDays(-1);
    // The expected due date is worked out with the same 10 and 3 that the card was created with,
    // so the test stays valid on whatever day it runs.
    const QDate venc = TFaturaContaData::VencimentoParaData(10, 3, compra);
    const int id = novaDespesa(cartao, [&](QWidget *dlg) {
        auto *fatura = Find<QComboBox>(dlg, QStringLiteral("lkpFatura"));
        // The card has no invoice yet, and none is suggested until a date is entered.
        QCOMPARE(fatura->count(), 0);
        // Leaving the date field is what brings the suggestion into the list.
        digitar(edit(dlg, QStringLiteral("edtData")), compra.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(fatura->count(), 1);
        // The suffix marks an invoice that exists only as a suggestion; nothing has been written
        // at this point.
        QVERIFY(fatura->currentText().endsWith(QStringLiteral(" (Nova)")));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("10"));
        // Saving asks before creating the invoice. Agreeing writes the invoice and the transaction
        // that refers to it.
        user->Yes(QStringLiteral("sugerida, não existe. Criar a nova Fatura"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    const QList<QVariantList> f = d->rows(QStringLiteral("select ID, VENCIMENTO, SITUACAO from FATURA_CONTA"));
    QCOMPARE(f.size(), 1);
    // One invoice with the calculated due date and state 0, the state of a newly created one.
    QCOMPARE(f[0].mid(1), (QVariantList{venc, 0}));
    // The transaction must point to the invoice just created, whose id did not exist while the
    // dialog was being filled in.
    QCOMPARE(d->rows(QStringLiteral("select FATURA_ID, DATA from LANCAMENTOS")),
             (QList<QVariantList>{{f[0][0], compra}}));
}

// The quote of an entry is its own copy: it starts at the currency's 5.25, is changed to 5.50 in
// the dialog and is stored with the transaction, while the currency stays at 5.25.
void tst_TLancamentoForm::outraMoeda()
{
    const int usd = d->moeda(QStringLiteral("US$"), 5.25);
    const int conta = d->conta(QStringLiteral("Conta em dólares"), 1, usd);
    int id = 0;
    // Amount and description are passed to the call, so the dialog opens with them filled in and
    // the quote is the one thing the test changes.
    DriveModal([&] { id = d->lanc->NovaReceita(conta, -1, 0, -1, Money::fromInt(20), QStringLiteral("Serviço")); },
               [&](QWidget *dlg) {
                   QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCotacao"))->text(), QStringLiteral("Cotação: R$ 5,25"));
                   QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCliente"))->text(), QStringLiteral("Recebido de"));
                   DriveModal([&] { clicar(dlg, QStringLiteral("btCotacao")); },
                              [&](QWidget *cot) {
                                  // Typed as 5,5 and shown as 5,50: the label formats the number
                                  // instead of repeating the input.
                                  digitar(edit(cot, QStringLiteral("cedCotacao")), QStringLiteral("5,5"));
                                  clicar(cot, QStringLiteral("btOk"));
                              });
                   QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCotacao"))->text(), QStringLiteral("Cotação: R$ 5,50"));
                   clicar(dlg, QStringLiteral("btnSalvar"));
               });
    QVERIFY(id > 0);
    QCOMPARE(d->rows(QStringLiteral("select VALOR, COTACAO, DESCRICAO from LANCAMENTOS")),
             (QList<QVariantList>{{20.0, 5.5, QStringLiteral("Serviço")}}));
    // The currency keeps its stored quote unless the user asked to update it.
    QCOMPARE(d->committed(QStringLiteral("select COTACAO from MOEDA where ID = :id"), {{QStringLiteral("id"), usd}})
                 .toDouble(),
             5.25);
}

// Covers a split whose total is not the amount of the entry: 120.01 against 100.00. Choosing to
// change the amount must carry the total of the split back to the entry.
void tst_TLancamentoForm::rateioDiferenteDoValor()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("100"));
        DriveModal([&] { clicar(dlg, QStringLiteral("btRateio")); },
                   [&](QWidget *rateio) {
                       Find<TkxDBExtLookupComboBox>(rateio, QStringLiteral("lkpPlanoConta"))->SetEditValue(cat);
                       digitar(edit(rateio, QStringLiteral("cedValor")), QStringLiteral("120,01"));
                       clicar(rateio, QStringLiteral("btAdicionar"));
                       // Pressing OK does not close the split when the totals differ; it opens a
                       // third dialog on top, so this call is nested inside the one that drives
                       // the split.
                       DriveModal([&] { clicar(rateio, QStringLiteral("btOK")); },
                                  [](QWidget *opcao) { clicar(opcao, QStringLiteral("btAlterarValor")); });
                   });
        // The main dialog already shows the new amount before saving, so the user sees what will
        // be written.
        QCOMPARE(edit(dlg, QStringLiteral("cedValor"))->text(), QStringLiteral("120,01"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    QCOMPARE(d->committed(QStringLiteral("select VALOR from LANCAMENTOS")).toDouble(), 120.01);
}

// Covers both ways out, the button and the Esc key. Neither writes a row, and both return -1.
void tst_TLancamentoForm::cancelar()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("9"));
        clicar(dlg, QStringLiteral("btnCancelar"));
    });
    QCOMPARE(id, -1);
    // The observer is told even though the entry was cancelled: a notification says that a new
    // entry was opened, not that one was stored.
    QCOMPARE(obs.tipos, QList<int>{1});
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
    // Esc cancels too.
    QCOMPARE(novaDespesa(conta, [](QWidget *dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }), -1);
    QCOMPARE(obs.tipos, (QList<int>{1, 1}));
}

// Letters never reach the amount or the date; a value the field cannot take when it is
// left (an amount of "-", the date 31/02/2026) gives way to the last one, and the field's
// hint says what was refused until the field is edited again.
void tst_TLancamentoForm::camposRecusamOQueNaoEValor()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const QDate ontem = Hoje.addDays(-1);
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        // Leaving a field needs a field that has the focus: the dialog is the active window.
        dlg->activateWindow();
        // Offscreen windows also become active with a delay, and hasFocus() stays false until
        // then.
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QLineEdit *valor = edit(dlg, QStringLiteral("cedValor"));
        valor->setFocus();
        QVERIFY(valor->hasFocus());
        valor->selectAll();
        // What passes is 1, 2, 3, the first comma, 4 and 5. The letters, the second comma and a
        // minus in the middle are dropped key by key, which leaves 123,45.
        QTest::keyClicks(valor, QStringLiteral("1a2b3,4,5-x"));
        QCOMPARE(valor->text(), QStringLiteral("123,45"));
        valor->selectAll();
        // A minus is allowed at the start because it could begin a number. Whether it became one
        // can be judged only when the field is left, and then the last good amount returns.
        QTest::keyClicks(valor, QStringLiteral("-"));
        QTest::keyClick(valor, Qt::Key_Tab);
        QCOMPARE(valor->text(), QStringLiteral("123,45"));
        QCOMPARE(valor->toolTip(), kit::AvisoValorInvalido(QStringLiteral("-")));

        QLineEdit *data = edit(dlg, QStringLiteral("edtData"));
        digitar(data, ontem.toString(QStringLiteral("dd/MM/yyyy")));
        // Read back from the field instead of using the typed text, so the comparison is with the
        // field's own way of writing the date.
        const QString antes = data->text();
        data->setFocus();
        data->selectAll();
        // The whole text is selected here, so an accepted letter would have replaced the date.
        // Refused keys must leave the selected text in place.
        QTest::keyClicks(data, QStringLiteral("ab"));
        QCOMPARE(data->text(), antes);
        // Has the shape of a date and so can be typed in full, but February has no 31st day; it is
        // refused on leaving the field.
        digitar(data, QStringLiteral("31/02/2026"));
        QCOMPARE(data->text(), antes);
        QCOMPARE(data->toolTip(), kit::AvisoDataInvalida(QStringLiteral("31/02/2026")));
        QVERIFY(data->toolTip().contains(QStringLiteral("31/02/2026")));
        // The next edit gives the field its own hint back.
        digitar(data, antes);
        // Both are checked: the notice kept for the field is empty, and the hint on display no
        // longer mentions the refused date.
        QCOMPARE(kit::AvisoCampo(data), QString());
        QVERIFY(!data->toolTip().contains(QStringLiteral("31/02/2026")));
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Compra"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // The stored values are the last valid ones, so the refused input never reached the data
    // behind the fields.
    QCOMPARE(d->rows(QStringLiteral("select VALOR, DATA from LANCAMENTOS")),
             (QList<QVariantList>{{123.45, ontem}}));
}

// Makes the database refuse a split line and checks that a failed save can be repeated from the
// same open dialog, without losing input or storing anything twice.
void tst_TLancamentoForm::falhaAoGravarMantemODialogo()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Mercado"), 2, 1);
    // The exception has to exist before the trigger that names it.
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // The trigger reacts to one description only, so the failure can be cured from the dialog by
    // editing that text, with no change to the database.
    d->exec(QStringLiteral("create trigger T_TESTE for LANCAMENTOS_DIV before insert as begin"
                           " if (new.DESCRICAO = 'falha') then exception E_TESTE; end"));
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Compra"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("30"));
        DriveModal([&] { clicar(dlg, QStringLiteral("btRateio")); },
                   [&](QWidget *rateio) {
                       Find<TkxDBExtLookupComboBox>(rateio, QStringLiteral("lkpPlanoConta"))->SetEditValue(cat);
                       digitar(edit(rateio, QStringLiteral("edtDescricao")), QStringLiteral("falha"));
                       clicar(rateio, QStringLiteral("btAdicionar"));
                       clicar(rateio, QStringLiteral("btOK"));
                   });
        // The text raised by the database must reach the user in the message.
        user->Ok(QStringLiteral("recusado pelo teste"));
        clicar(dlg, QStringLiteral("btnSalvar"));
        // It must be shown as an error, not as a plain notice.
        QCOMPARE(user->Last().kind, kit::MessageKind::Error);
        // Nothing landed, and everything typed is still there.
        QVERIFY(dlg->isVisible());
        // The refused row is the split line, so an empty LANCAMENTOS shows that the entry is not
        // kept without its lines.
        QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);
        QCOMPARE(edit(dlg, QStringLiteral("edtDescricao"))->text(), QStringLiteral("Compra"));
        // The line is corrected in the split and the save tried again.
        DriveModal([&] { clicar(dlg, QStringLiteral("btRateio")); },
                   [&](QWidget *rateio) {
                       // Loads the existing line back into the fields. The add button then puts
                       // the corrected line in its place instead of creating a second one.
                       clicar(rateio, QStringLiteral("btEditarRateio"));
                       digitar(edit(rateio, QStringLiteral("edtDescricao")), QStringLiteral("ok"));
                       clicar(rateio, QStringLiteral("btAdicionar"));
                       clicar(rateio, QStringLiteral("btOK"));
                   });
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // One row after two attempts: the failed save left nothing behind that the second could
    // duplicate.
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, VALOR from LANCAMENTOS")),
             (QList<QVariantList>{{QStringLiteral("Compra"), 30.0}}));
    // The line carries the id returned by the call, so the retry kept the line and its transaction
    // together.
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, LANCAMENTO_ID from LANCAMENTOS_DIV")),
             (QList<QVariantList>{{QStringLiteral("ok"), id}}));
}

// Each row changes one thing in an otherwise acceptable expense and names the message it should
// cause. An empty list means that saving asks nothing.
void tst_TLancamentoForm::validacao_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("categoria");  // 0 none, 1 expense, 2 income
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("salvo");
    const QString hoje = Hoje.toString(QStringLiteral("dd/MM/yyyy"));
    // Zero itself is refused, not just negative amounts.
    QTest::addRow("valor zero") << QStringLiteral("0") << hoje << 1
                                << QStringList{QStringLiteral("O valor do lançamento não pode ser menor ou igual a 0,00.")}
                                << false;
    // The last day of 1999 is a real date, so the field accepts it and the refusal comes from the
    // validation on saving.
    QTest::addRow("data de 1999") << QStringLiteral("5") << QStringLiteral("31/12/1999") << 1
                                  << QStringList{QStringLiteral("A Data informada está inválida.")} << false;
    // Calculated from today, because the question depends on the distance: 70 days ahead is far
    // enough to be asked about.
    QTest::addRow("data distante, não") << QStringLiteral("5") << Hoje.addDays(70).toString(QStringLiteral("dd/MM/yyyy"))
                                        << 1 << QStringList{QStringLiteral("Data do Lançamento está distante")} << false;
    QTest::addRow("categoria de receita, não")
        << QStringLiteral("5") << hoje << 2
        << QStringList{QStringLiteral("Voce escolheu Categoria de Receita para uma Despesa. Tem certeza que quer continuar?")}
        << false;
    // A missing category is accepted without a question, unlike one of the wrong kind.
    QTest::addRow("sem categoria") << QStringLiteral("5") << hoje << 0 << QStringList() << true;
}

// Fills in the row's values, answers each expected message with "no" and saves. A refusal must
// leave the dialog open.
void tst_TLancamentoForm::validacao()
{
    QFETCH(QString, valor);
    QFETCH(QString, data);
    QFETCH(int, categoria);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, salvo);
    const int conta = d->conta(QStringLiteral("Banco"));
    const int despesa = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    const int receita = d->categoria(QStringLiteral("Salário"), 1, 0);
    const int id = novaDespesa(conta, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedValor")), valor);
        digitar(edit(dlg, QStringLiteral("edtData")), data);
        // With 0 the category field is not touched, so the entry is saved with the field as the
        // dialog opened it.
        if (categoria)
            Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))
                ->SetEditValue(categoria == 1 ? despesa : receita);
        for (const QString &m : std::as_const(mensagens))
            user->No(m);
        clicar(dlg, QStringLiteral("btnSalvar"));
        // A refused save does not end the modal dialog, so it is cancelled here; otherwise
        // NovaDespesa would never return.
        if (!salvo) {
            QVERIFY(dlg->isVisible());
            clicar(dlg, QStringLiteral("btnCancelar"));
        }
    });
    QCOMPARE(id > 0, salvo);
    // The number of messages must match as well, so an extra, unexpected question fails the test.
    QCOMPARE(user->Texts().size(), mensagens.size());
}

void tst_TLancamentoForm::umaSoContaEMudarTipo()
{
    // With one account a new entry takes it, and the description has the focus.
    d->exec(QStringLiteral("delete from CONTA"));
    const int conta = d->conta(QStringLiteral("Única"));
    const int id = novaDespesa(-1, [&](QWidget *dlg) {
        // No account was passed, yet the single one is already selected and the user does not have
        // to choose.
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpConta"))->currentData().toInt(), conta);
        QTRY_VERIFY(edit(dlg, QStringLiteral("edtDescricao"))->hasFocus());
        // Answered with "no" first: the label must still be that of an expense. The same question
        // is then answered with "yes", and the label changes to that of an income.
        user->No(QStringLiteral("Deseja alterar o tipo do lançamento para Receita"));
        clicar(dlg, QStringLiteral("btMudarTipo"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCliente"))->text(), QStringLiteral("Pago para"));
        user->Yes(QStringLiteral("Deseja alterar o tipo do lançamento para Receita"));
        clicar(dlg, QStringLiteral("btMudarTipo"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbCliente"))->text(), QStringLiteral("Recebido de"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("1"));
        clicar(dlg, QStringLiteral("btnSalvar"));
    });
    QVERIFY(id > 0);
    // TIPO 0 is the income; the change made in the dialog is what gets stored.
    QCOMPARE(d->rows(QStringLiteral("select TIPO, CONTA_ID from LANCAMENTOS")), (QList<QVariantList>{{0, conta}}));
    // The dialog opened as an expense: the observers hear of an expense.
    QCOMPARE(obs.tipos, QList<int>{1});
}

// Opens the dialog directly on a stored transaction. The caller has to load the datasets first and
// supply the function that writes them, two steps that novaDespesa() leaves to lanc.
void tst_TLancamentoForm::editarExistente()
{
    // An entry of long ago that settled a schedule, split with a line of an income category.
    const int conta = d->conta(QStringLiteral("Banco"));
    const int aluguel = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    const int venda = d->categoria(QStringLiteral("Venda"), 1, 0);
    const int id = d->lancamento(tlDespesa, conta, Hoje.addDays(-200), 100);
    // The entry starts with a category of its own, so the null found at the end is the result of
    // saving.
    d->exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p where ID = :id"),
            {{QStringLiteral("p"), aluguel}, {QStringLiteral("id"), id}});
    // The two lines, 80 and 20, add up to the 100 of the entry, so no difference has to be
    // settled.
    d->lanc->NovoLancamentoDiv(id, aluguel, -1, Money::fromInt(80), QStringLiteral("a"));
    d->lanc->NovoLancamentoDiv(id, venda, -1, Money::fromInt(20), QStringLiteral("b"));
    // The settlement record supplies the document number and the original value shown in the
    // dialog: 95 plus 5 of interest makes the 100 paid.
    d->exec(QStringLiteral("insert into HISTORICO_PROG (ID, LANCAMENTO_ID, NUMERODOC, VALOR_ORIGINAL, JUROS)"
                           " values (:h, :id, 'DOC-9', 95, 5)"),
            {{QStringLiteral("h"), d->novoId()}, {QStringLiteral("id"), id}});
    // ShowLancamento takes no id: it edits the row already loaded in qrLancamentos, so this must
    // come first.
    d->lanc->ColocarLancEmEdicao({id});
    // The parameter is set before opening, since the query uses it to select the lines of this
    // transaction.
    d->lanc->qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(id);
    d->lanc->qrLancamentosDiv.open();
    int r = 0;
    // The function passed in does the saving. Both datasets go into one ApplyUpdates call, so the
    // entry and its lines are written together.
    DriveModal([&] { r = TLancamentoForm::ShowLancamento(false, false, [this] {
                     d->conn->ApplyUpdates({&d->lanc->qrLancamentos, &d->lanc->qrLancamentosDiv});
                 }); },
               [&](QWidget *dlg) {
                   QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnDocOrigem"))->isVisible());
                   QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbNumeroDoc"))->text(), QStringLiteral("DOC-9"));
                   QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbValorOriginal"))->text(), QStringLiteral("95,00"));
                   // The button for changing the type is hidden for this existing entry, whereas a
                   // new one offers it.
                   QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btMudarTipo"))->isVisible());
                   // The date was not changed: no question about it; the income line asks.
                   user->No(QStringLiteral("Você colocou um valor positivo para uma receita."));
                   clicar(dlg, QStringLiteral("btnSalvar"));
                   // "No" returns the user to the dialog, and the next save asks the same question
                   // again instead of remembering the answer.
                   QVERIFY(dlg->isVisible());
                   user->Yes(QStringLiteral("Você colocou um valor positivo para uma receita."));
                   clicar(dlg, QStringLiteral("btnSalvar"));
               });
    // 1 is the result of a confirmed dialog; a cancelled one gives 2 in the replaced editors.
    QCOMPARE(r, 1);
    // With split lines the entry itself has no category.
    QCOMPARE(d->committed(QStringLiteral("select PLANCONTA_ID from LANCAMENTOS where ID = :id"),
                          {{QStringLiteral("id"), id}}),
             QVariant());
}

// Changing an income into a transfer rearranges its fields before the transfer editor opens.
// Cancelling there must bring all of them back, including those that a transfer does not use.
void tst_TLancamentoForm::mudarParaTransferenciaCancelada()
{
    const int conta = d->conta(QStringLiteral("Banco"));
    const int cat = d->categoria(QStringLiteral("Salário"), 1, 0);
    const int cli = d->cliente(QStringLiteral("Empresa"));
    const int id = d->lancamento(tlReceita, conta, Hoje, 10);
    // Category and payee are filled in because the change to a transfer must set them aside; with
    // empty fields a lost value would go unnoticed.
    d->exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p, CLIENTE_ID = :c where ID = :id"),
            {{QStringLiteral("p"), cat}, {QStringLiteral("c"), cli}, {QStringLiteral("id"), id}});
    QVariantList naTransferencia;
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorTransferencia, [&](bool novo, bool, const TLancamentoData::TGravar &) {
        TDataSet &q = d->lanc->qrLancamentos;
        naTransferencia = {novo, q.fieldByName(QStringLiteral("TIPO")).value(),
                           q.fieldByName(QStringLiteral("CONTA_ID")).value(),
                           q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).value(),
                           q.fieldByName(QStringLiteral("CLIENTE_ID")).value()};
        return 2;
    });
    d->lanc->ColocarLancEmEdicao({id});
    d->lanc->qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(id);
    d->lanc->qrLancamentosDiv.open();
    // No saving function is passed, since the dialog is left with the cancel button and nothing is
    // to be written.
    DriveModal([&] { TLancamentoForm::ShowLancamento(false, false); },
               [&](QWidget *dlg) {
                   user->Yes(QStringLiteral("Deseja alterar o tipo do lançamento para transferência?"));
                   // The change is started from a menu action, so it is triggered directly instead
                   // of through a button.
                   dlg->findChild<QAction *>(QStringLiteral("Mudarparatransferncia1"))->trigger();
                   // Cancelling the transfer editor leads back to this dialog and does not close
                   // it.
                   QVERIFY(dlg->isVisible());
                   clicar(dlg, QStringLiteral("btnCancelar"));
               });
    TrocarDialogo<TLancamentoData>(&TDialogosLancamento::EditorTransferencia, nullptr);
    // An income becomes a transfer into its account; cancelled, it is the income it was.
    QCOMPARE(naTransferencia, (QVariantList{false, 2, QVariant(), conta, QVariant()}));
    // The values are read from the dataset in memory, not from the database: the point is that the
    // row being edited was put back, which an unchanged table would not show.
    TDataSet &q = d->lanc->qrLancamentos;
    // TIPO is 0 again, the account is back in CONTA_ID with CONTA_TRANSF_ID null, and the payee
    // and category have their former ids.
    QCOMPARE((QVariantList{q.fieldByName(QStringLiteral("TIPO")).value(), q.fieldByName(QStringLiteral("CONTA_ID")).value(),
                           q.fieldByName(QStringLiteral("CLIENTE_ID")).value(),
                           q.fieldByName(QStringLiteral("PLANCONTA_ID")).value(),
                           q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).value()}),
             (QVariantList{0, conta, cli, cat, QVariant()}));
}

// The application object comes from QTEST_MAIN, and the .moc file is included last because the
// test class is declared in this source file.
QTEST_MAIN(tst_TLancamentoForm)
#include "tst_TLancamentoForm.moc"
