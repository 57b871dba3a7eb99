// The invoice dialogs offscreen on a real data file, as the screen tier installs them: the
// chooser's preselection and its checks, the payment dialog's defaults, checks and writes
// (also through TFaturaContaData.PagarFatura and AssociarPagarFatTransf, all or nothing),
// and the add-invoice dialog.
#include "ContasFixture.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "accounts/ILancObserver.h"
#include "accounts/ui/TAdicionarFaturaForm.h"
#include "accounts/ui/TPagarFaturaForm.h"
#include "accounts/ui/TSelecionarFaturaForm.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

using kittest::Find;

namespace {

// Finds the button by object name and sends a real left click. The click is handled synchronously,
// so when it opens another modal dialog, the call must itself run inside a nested DriveModal, as
// pagamentoDeOutroCartao does.
void clicar(QWidget *d, const char *botao)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton);
}

// Chooses by the item's data, such as an account id, so tests do not depend on display text or
// order. A value that is not offered fails here, but QVERIFY2 returns only from this helper, not
// from the calling test.
void escolher(QComboBox *cb, const QVariant &valor)
{
    const int i = cb->findData(valor);
    QVERIFY2(i >= 0, qPrintable(valor.toString()));
    cb->setCurrentIndex(i);
}

// Replaces the content through key events, as a user would, so that input validation and the edit
// signals take part; setText would skip both. The old text has to go first, or the keys would be
// added to the default value already in the field.
void digitar(QLineEdit *e, const QString &texto)
{
    e->selectAll();
    e->del();
    QTest::keyClicks(e, texto);
}

// Texts of the chooser's list in display order, so a comparison checks both which invoices are
// offered and their sequence.
QStringList itens(QWidget *d)
{
    QStringList out;
    auto *lista = Find<QListWidget>(d, "lstFaturas");
    for (int i = 0; i < lista->count(); ++i)
        out << lista->item(i)->text();
    return out;
}

// A QListWidget can have a current row that is not selected, so both are required before a row
// counts as chosen. An empty string means that no invoice is chosen.
QString escolhida(QWidget *d)
{
    auto *lista = Find<QListWidget>(d, "lstFaturas");
    return lista->currentItem() && lista->currentItem()->isSelected() ? lista->currentItem()->text() : QString();
}

// Keeps the entry types in the order they were announced, so a test can check both that a
// notification came and that it came exactly once.
struct Observador : ILancObserver
{
    QList<int> tipos;
    void NovoLancamento(int aTipo) override { tipos << aTipo; }
};

} // namespace

// Each test prepares accounts, invoices and entries through the fixture, then runs a dialog with
// kittest::DriveModal: the first callable opens the dialog and blocks until it closes, the second
// acts on the dialog while it is open. Results are then checked in the returned values and in the
// stored rows. A failed check inside a callable leaves only that callable.
class tst_FaturaDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row as well as around each plain test, so
    // the rows of a table do not share an open fixture. If opening fails, the QVERIFY in init
    // keeps the test body from running.
    void init();
    void cleanup();

    void escolhaPreSelecionada_data();
    void escolhaPreSelecionada();
    void escolhaExigeFatura();
    void escolhaDevolveAVisaoEmprestada();
    void escolhaAoMoverParaCartao();

    void pagamentoValoresIniciais();
    void pagamentoProjetadoELancamentos();
    void pagamentoRecusado_data();
    void pagamentoRecusado();
    void pagamentoDeOutroCartao();
    void pagamentoNaProximaFatura();
    void pagamentoComFalhaNaGravacao();

    void pagarFaturaTotal();
    void pagarFaturaMenor_data();
    void pagarFaturaMenor();
    void pagarFaturaTudoOuNada();
    void associarPagamento();

    void adicionarFatura_data();
    void adicionarFatura();
    void adicionarFaturaRecusada();

private:
    // The default card closes on day 3 and is due on day 10, which the expected months depend on:
    // a purchase on 25/02 belongs to the invoice due 10/03, one on 05/03 already to that of 10/04.
    // A diaVenc of 0 makes a card without a due day.
    int cartao(int diaVenc = 10, int fec = 3, const QString &nome = QStringLiteral("Cartão"))
    {
        return f.conta({.nome = nome, .subTipo = 2, .limite = 1000, .diaVenc = diaVenc, .diaFechamento = fec});
    }
    // Writes straight to the card's row, past any check on the account, which lets
    // pagamentoRecusado store a card that pays itself. aPagarFatura 1 makes the payment dialog
    // start with the credit on the next invoice.
    void definirContaPgto(int aCartao, int aConta, int aPagarFatura = 0)
    {
        ExecutarComando(QStringLiteral("update CONTA set CONTAPGTO_ID = :p, PAGAR_FATURA = :pf where ID = :id"),
                        {{QStringLiteral("p"), aConta}, {QStringLiteral("pf"), aPagarFatura}, {QStringLiteral("id"), aCartao}});
    }
    // A database error raised by a trigger while the condition holds.
    void falharQuando(const QString &aTabela, const QString &aEvento, const QString &aCondicao)
    {
        // The exception has to exist before the trigger that names it can be created. Both names
        // are fixed, so this can be called only once per database. pagamentoComFalhaNaGravacao
        // looks for this message text in the error shown.
        ExecutarComando(QStringLiteral("create exception E_TESTE 'falha forçada'"));
        // aEvento carries the timing and the operation, such as "before insert". aCondicao is
        // pasted in as SQL and can use new and old, which lets a test fail one kind of write while
        // the others pass.
        ExecutarComando(QStringLiteral("create trigger TR_TESTE for %1 active %2 as begin if (%3) then exception E_TESTE; end")
                            .arg(aTabela, aEvento, aCondicao));
    }
    // Reads one stored number. QVariant::toInt gives 0 for a null or non-numeric value, so an
    // expected 0 does not by itself prove that a row exists.
    int contar(const QString &sql, const QVariantMap &p = {}) { return f.gravado(sql, p).toInt(); }
    // State of the invoice as stored. The tests rely on 0 for a newly added invoice, and on 2 and
    // 3 for the two outcomes of a payment below the total.
    int situacao(int fat)
    {
        return contar(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), fat}});
    }
    // Payments are stored as transfers, TIPO 2. The count covers the whole table and not one
    // invoice, so it works only while a test creates no other transfers.
    int pagamentos() { return contar(QStringLiteral("select count(*) from LANCAMENTOS where TIPO = 2")); }

    // Shared by the tests and the helpers above, which are usable only between init and cleanup,
    // while it is open.
    ContasFixture f;
};

void tst_FaturaDialogs::init() { QVERIFY(f.abrir()); }
void tst_FaturaDialogs::cleanup() { f.fechar(); }

// ---- chooser

void tst_FaturaDialogs::escolhaPreSelecionada_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("esperada");
    // With closing on day 3, the March invoice takes purchases up to its closing on 03/03, so
    // 25/02 is proposed March. From 05/03 on the proposal is April, whether or not the March due
    // date of 10/03 has passed.
    QTest::addRow("25/02: março") << 10 << QDate(2024, 2, 25) << "mar/2024";
    QTest::addRow("05/03: abril") << 10 << QDate(2024, 3, 5) << "abr/2024";
    QTest::addRow("11/03: abril") << 10 << QDate(2024, 3, 11) << "abr/2024";
    QTest::addRow("dia 30 em fevereiro") << 30 << QDate(2024, 2, 5) << "fev/2024";
    // The test creates invoices for February to April only. A date in late May fits none of them,
    // and the chooser must then leave the choice open instead of falling back to the last one.
    QTest::addRow("sem fatura no mês: nenhuma") << 10 << QDate(2024, 5, 20) << "";
    QTest::addRow("sem dia de vencimento: nenhuma") << 0 << QDate(2024, 2, 25) << "";
}

void tst_FaturaDialogs::escolhaPreSelecionada()
{
    QFETCH(int, dia);
    QFETCH(QDate, data);
    QFETCH(QString, esperada);
    const int card = cartao(dia);
    // Ids are collected in month order, February to April, so the position of a label in the
    // expected list is also the position of its id here.
    QList<int> faturas;
    // The due date comes from DiaNoMes because day 30 does not exist in February; a plain
    // QDate(2024, 2, 30) would be invalid.
    for (int m = 2; m <= 4; ++m)
        faturas << f.fatura(card, TFaturaContaData::DiaNoMes(2024, m, dia));
    int escolhidaId = 0;
    int resultado = 0;
    QVERIFY(kittest::DriveModal(
        [&] { resultado = TSelecionarFaturaForm::SelecionarFatura(card, data, escolhidaId, QString(), false); },
        [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Escolher Fatura"));
            QCOMPARE(Find<QLabel>(d, "lbDescricao")->text(), QStringLiteral("Escolha a Fatura que deseja utilizar:"));
            QCOMPARE(itens(d), (QStringList{"fev/2024", "mar/2024", "abr/2024"}));
            QCOMPARE(escolhida(d), esperada);
            // Without a preselection there is nothing to accept, so the dialog is cancelled.
            // Otherwise Return alone must accept the proposed row, with no click on the list.
            if (esperada.isEmpty())
                clicar(d, "btCancelar");
            else
                QTest::keyClick(d, Qt::Key_Return);
        }));
    // The result is 1 for a choice and 2 for a cancel. On cancel the id is set to -1, which
    // differs from the 0 it started with, so the check shows that the dialog wrote it.
    if (esperada.isEmpty()) {
        QCOMPARE(resultado, 2);
        QCOMPARE(escolhidaId, -1);
    } else {
        // For "abr/2024" the index is 2, and faturas.at(2) is the id of the April invoice.
        QCOMPARE(resultado, 1);
        QCOMPARE(escolhidaId, faturas.at(QStringList({"fev/2024", "mar/2024", "abr/2024"}).indexOf(esperada)));
    }
}

void tst_FaturaDialogs::escolhaExigeFatura()
{
    const int card = cartao();
    // This closed invoice is there only to be left out: the last argument of the call below is
    // true, which limits the list to open invoices.
    f.fatura(card, QDate(2024, 1, 10), sfFechada);
    const int aberta = f.fatura(card, QDate(2024, 2, 10));
    KitTestResponder user;
    // Answers are queued before the dialog opens, because the message comes up in the middle of
    // the click. Pending() being 0 at the end proves that it was really shown.
    user.Ok(QStringLiteral("É preciso escolher uma Fatura."));
    int id = 0;
    QDate venc;
    int resultado = 0;
    QVERIFY(kittest::DriveModal(
        [&] {
            // No invoice fits 01/08, so nothing is preselected and the first click on btSelecionar
            // meets an empty choice. This variant also returns the due date of the chosen invoice.
            resultado = TSelecionarFaturaForm::SelFaturaComVenc(card, QDate(2024, 8, 1), id, venc,
                                                                QStringLiteral("Escolha já:"), true);
        },
        [&](QWidget *d) {
            QCOMPARE(Find<QLabel>(d, "lbDescricao")->text(), QStringLiteral("Escolha já:"));
            // Only the open invoices.
            QCOMPARE(itens(d), QStringList{"fev/2024"});
            // Refused with the queued message; the dialog must stay open, so that the second
            // click, now with a row chosen, can succeed.
            clicar(d, "btSelecionar");
            QVERIFY(d->isVisible());
            auto *lista = Find<QListWidget>(d, "lstFaturas");
            lista->setCurrentRow(0);
            clicar(d, "btSelecionar");
        }));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(resultado, 1);
    QCOMPARE(id, aberta);
    QCOMPARE(venc, QDate(2024, 2, 10));
}

void tst_FaturaDialogs::escolhaDevolveAVisaoEmprestada()
{
    // An editor's invoice view of one card stays as it was after choosing for another.
    const int a = cartao(10, 3, QStringLiteral("A"));
    // Card A gets two invoices and card B one, so the record count alone already tells whose
    // invoices the view holds afterwards.
    const int b = cartao(10, 3, QStringLiteral("B"));
    f.fatura(a, QDate(2024, 2, 10));
    f.fatura(a, QDate(2024, 3, 10));
    f.fatura(b, QDate(2024, 2, 10));
    // qrViewFatura is shared by the module, and the chooser needs it for the other card. Opening
    // it here for A stands for an editor that is using it at the same time.
    f.faturas->AbrirFaturaView(a, false);
    int id = 0;
    // Leaving with Escape checks the way out without a choice, where giving the view back is
    // easiest to forget.
    QVERIFY(kittest::DriveModal([&] { TSelecionarFaturaForm::SelecionarFatura(b, QDate(2024, 1, 20), id, QString(), false); },
                                [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }));
    QVERIFY(f.faturas->qrViewFatura->active());
    QCOMPARE(f.faturas->qrViewFatura->recordCount(), 2);
    QCOMPARE(f.faturas->qrViewFatura->fieldByName(QStringLiteral("CONTA_ID")).asInteger(), a);
}

void tst_FaturaDialogs::escolhaAoMoverParaCartao()
{
    // The chooser the screen tier installs for an entry that moves to a card.
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int card = cartao();
    f.fatura(card, QDate(2024, 3, 10));
    const int abril = f.fatura(card, QDate(2024, 4, 10));
    // Dated 05/03, after the March closing on 03/03, so the chooser must propose the April invoice
    // although one for March exists.
    const int id = f.lanc({.conta = banco, .tipo = 1, .valor = 9, .data = QDate(2024, 3, 5)});
    bool movido = false;
    QVERIFY(kittest::DriveModal([&] { movido = f.lancamentos->LancMoverConta(id, card, banco); },
                                [](QWidget *d) {
                                    QCOMPARE(Find<QLabel>(d, "lbDescricao")->text(),
                                             QStringLiteral("Escolha a Fatura que deseja utilizar:"));
                                    QCOMPARE(escolhida(d), QStringLiteral("abr/2024"));
                                    clicar(d, "btSelecionar");
                                }));
    QVERIFY(movido);
    // Account and invoice are read back from the same stored row: a moved entry must carry the new
    // card and the chosen invoice together.
    QCOMPARE(f.gravadas(QStringLiteral("select CONTA_ID, FATURA_ID from LANCAMENTOS where ID = :id"),
                        {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{card, abril}}));
}

// ---- payment dialog

void tst_FaturaDialogs::pagamentoValoresIniciais()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int outro = f.conta({.nome = QStringLiteral("Outro")});
    // The 1 is what makes "Na próxima fatura" the initial choice of cbLancarPgto further down.
    definirContaPgto(card, banco, 1);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    // Expenses of 520 less credits of 20 give the total of 500, which is also the default payment
    // value.
    f.lanc({.conta = card, .tipo = 1, .valor = 520, .data = QDate(2024, 3, 20), .fatura = fat});
    f.lanc({.conta = card, .tipo = 0, .valor = 20, .data = QDate(2024, 3, 21), .fatura = fat});
    Money valorFatura, valorPago;
    QDate data;
    int resultado = 0;
    QVERIFY(kittest::DriveModal(
        [&] { resultado = TPagarFaturaForm::VerFatura(fat, valorFatura, valorPago, data, true, false, Money()); },
        [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Fatura de Cartão de Crédito"));
            QCOMPARE(Find<QLabel>(d, "lbConta")->text(), QStringLiteral("Cartão"));
            QCOMPARE(Find<QLabel>(d, "lbVencimento")->text(), QStringLiteral("10/04/2024"));
            QCOMPARE(Find<QLabel>(d, "lbFechamento")->text(), QStringLiteral("03/04/2024"));
            QCOMPARE(Find<QLabel>(d, "lbDespesas")->text(), QStringLiteral("520,00"));
            QCOMPARE(Find<QLabel>(d, "lbCreditos")->text(), QStringLiteral("20,00"));
            QCOMPARE(Find<QLabel>(d, "lbTotalCaption")->text(), QStringLiteral("Total desta Fatura"));
            QCOMPARE(Find<QLabel>(d, "lbTotal")->text(), QStringLiteral("500,00"));
            QVERIFY(!Find<QLabel>(d, "lbAgendados")->isVisible());
            QCOMPARE(Find<QStackedWidget>(d, "pgPaginas")->currentWidget()->objectName(), QStringLiteral("tsPagamento"));
            QVERIFY(!Find<TznButton>(d, "btPagar")->isVisible());
            QCOMPARE(Find<TznButton>(d, "btFechar")->text(), QStringLiteral("Cancelar"));
            auto *contas = Find<QComboBox>(d, "lkpContaPgto");
            QCOMPARE(contas->currentData().toInt(), banco);
            QVERIFY(contas->findData(card) < 0);  // the card itself is not offered
            QVERIFY(contas->findData(outro) >= 0);
            QCOMPARE(Find<QLineEdit>(d, "edtHistorico")->text(), QStringLiteral("Pagamento fatura 10/04/2024"));
            // The date starts as today and not as the due date; btDataVenc is the shortcut that
            // puts the due date in. The test uses it so that the stored date does not depend on
            // the day it runs.
            QCOMPARE(Find<QLineEdit>(d, "edtData")->text(), BrFormat::formatDate(QDate::currentDate()));
            QCOMPARE(Find<QLineEdit>(d, "edtValor")->text(), QStringLiteral("500,00"));
            QCOMPARE(Find<QComboBox>(d, "cbLancarPgto")->currentText(), QStringLiteral("Na próxima fatura"));
            clicar(d, "btDataVenc");
            QCOMPARE(Find<QLineEdit>(d, "edtData")->text(), QStringLiteral("10/04/2024"));
            escolher(contas, outro);
            // Item 0 credits the payment to this same invoice, which is why FATURA_ID is expected
            // to be fat in the stored row.
            escolher(Find<QComboBox>(d, "cbLancarPgto"), 0);
            digitar(Find<QLineEdit>(d, "edtValor"), QStringLiteral("300,50"));
            digitar(Find<QLineEdit>(d, "edtNumero"), QStringLiteral("77"));
            clicar(d, "btConfirmar");
        }));
    QCOMPARE(resultado, 1);
    // The two amounts are separate results: valorFatura stays at the invoice total of 500, while
    // valorPago is what the user typed. Callers need both to tell a partial payment from a full
    // one.
    QCOMPARE(valorFatura, Money::fromInt(500));
    QCOMPARE(valorPago, *Money::fromText(QStringLiteral("300,50")));
    QCOMPARE(data, QDate(2024, 4, 10));
    // The transfer goes from the paying account, CONTA_ID, to the card, CONTA_TRANSF_ID. FATURA_ID
    // nevertheless holds the card's invoice, and FATURA_TRANSF_ID stays null because the paying
    // account is a bank account without invoices.
    QCOMPARE(f.gravadas(QStringLiteral("select CONTA_ID, CONTA_TRANSF_ID, FATURA_ID, FATURA_TRANSF_ID, VALOR, NUMERO,"
                                       " DESCRICAO, DATA, TIPO_ORIGEM from LANCAMENTOS where TIPO = 2")),
             (QList<QVariantList>{{outro, card, fat, QVariant(), 300.5, QStringLiteral("77"),
                                   QStringLiteral("Pagamento fatura 10/04/2024"), QDate(2024, 4, 10), 1}}));
}

void tst_FaturaDialogs::pagamentoProjetadoELancamentos()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    definirContaPgto(card, banco);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 100, .data = QDate(2024, 3, 5), .fatura = fat});
    // Status 2 keeps this entry out of the sums but not out of the list: the grid shows 3 records,
    // yet the expense footer stops at 100.
    f.lanc({.conta = card, .tipo = 1, .valor = 50, .data = QDate(2024, 3, 6), .status = 2, .fatura = fat});
    f.lanc({.conta = card, .tipo = 0, .valor = 30, .data = QDate(2024, 2, 28), .fatura = fat});
    f.lanc({.conta = card, .tipo = 1, .valor = 999, .data = QDate(2024, 3, 7)});  // another invoice's
    Money valorFatura, valorPago;
    QDate data;
    int resultado = 0;
    QVERIFY(kittest::DriveModal(
        [&] {
            // The projected total adds the scheduled amount passed in: 100 of expenses less 30 of
            // credits plus 45 scheduled gives 115. The 50 with status 2 and the 999 outside the
            // invoice do not count.
            resultado = TPagarFaturaForm::VerFatura(fat, valorFatura, valorPago, data, false, true, Money::fromInt(45));
        },
        [&](QWidget *d) {
            QCOMPARE(Find<QLabel>(d, "lbTotalCaption")->text(), QStringLiteral("Total Proj. Fatura"));
            QCOMPARE(Find<QLabel>(d, "lbTotal")->text(), QStringLiteral("115,00"));
            QVERIFY(Find<QLabel>(d, "lbAgendados")->isVisible());
            QCOMPARE(Find<QLabel>(d, "lbAgendados")->text(), QStringLiteral("45,00"));
            QCOMPARE(Find<QStackedWidget>(d, "pgPaginas")->currentWidget()->objectName(), QStringLiteral("tsLancamentos"));
            auto *grade = Find<kit::GridView>(d, "tbvLancamentos");
            QCOMPARE(grade->RecordCount(), 3);
            QCOMPARE(grade->FooterText(grade->ColumnByFieldName(QStringLiteral("Receita"))), QStringLiteral("C: 30,00"));
            QCOMPARE(grade->FooterText(grade->ColumnByFieldName(QStringLiteral("Despesa"))), QStringLiteral("D: (100,00)"));
            QVERIFY(!Find<TznButton>(d, "btConfirmar")->isVisible());
            QCOMPARE(Find<TznButton>(d, "btFechar")->text(), QStringLiteral("Fechar"));
            // Paying from the list page swaps the page inside the same dialog, and the buttons
            // follow: btPagar disappears, btConfirmar appears and "Fechar" becomes "Cancelar".
            clicar(d, "btPagar");
            QCOMPARE(Find<QStackedWidget>(d, "pgPaginas")->currentWidget()->objectName(), QStringLiteral("tsPagamento"));
            QVERIFY(!Find<TznButton>(d, "btPagar")->isVisible());
            QVERIFY(Find<TznButton>(d, "btConfirmar")->isVisible());
            QCOMPARE(Find<TznButton>(d, "btFechar")->text(), QStringLiteral("Cancelar"));
            clicar(d, "btFechar");
        }));
    // Leaving from the payment page counts as not paid: result 2 and no transfer stored.
    QCOMPARE(resultado, 2);
    QCOMPARE(pagamentos(), 0);
    // The payment dialog reads the entries on its own: the screen's list is untouched.
    QVERIFY(!LancamentoData->qrListLancamentos.active());
}

void tst_FaturaDialogs::pagamentoRecusado_data()
{
    QTest::addColumn<int>("caso");  // 0 no account, 1 the card, 2 zero, 3 negative
    QTest::addColumn<QString>("mensagem");
    QTest::addRow("sem conta") << 0 << "Informar uma Conta para débito da fatura.";
    QTest::addRow("o próprio cartão") << 1 << "A Conta para débito do pagamento não pode ser a mesma do Cartão.";
    QTest::addRow("valor zero") << 2 << "O valor não pode ser zero.";
    // Negative values share the message for zero, so the rule tested is that the value must be
    // greater than zero.
    QTest::addRow("valor negativo") << 3 << "O valor não pode ser zero.";
}

void tst_FaturaDialogs::pagamentoRecusado()
{
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    // The account list does not offer the card itself, so this case is prepared in the card's row.
    // Case 0 stores no account at all and so tests the empty choice.
    if (caso == 1)
        definirContaPgto(card, card);  // a card set to pay itself
    else if (caso >= 2)
        definirContaPgto(card, banco);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 80, .fatura = fat});
    KitTestResponder user;
    user.Ok(mensagem);
    Money a, b;
    QDate data;
    int resultado = 0;
    QVERIFY(kittest::DriveModal([&] { resultado = TPagarFaturaForm::VerFatura(fat, a, b, data, true, false, Money()); },
                                [&](QWidget *d) {
                                    // The value starts as the invoice total of 80, so it has to be
                                    // overwritten to reach the amount check. The account is valid
                                    // in these cases, which leaves the amount as the only thing to
                                    // refuse.
                                    if (caso >= 2)
                                        digitar(Find<QLineEdit>(d, "edtValor"), caso == 2 ? "0" : "-5");
                                    clicar(d, "btConfirmar");
                                    // A refused confirmation must not close the dialog; only the
                                    // following click on btFechar ends it, with result 2.
                                    QVERIFY(d->isVisible());
                                    clicar(d, "btFechar");
                                }));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(resultado, 2);
    QCOMPARE(pagamentos(), 0);
}

void tst_FaturaDialogs::pagamentoDeOutroCartao()
{
    const int card = cartao(10, 3, QStringLiteral("Cartão"));
    const int pagador = cartao(20, 12, QStringLiteral("Pagador"));
    // When the paying account is itself a card, the payment is also an entry on that card and
    // needs one of its invoices, so confirming opens the chooser on top of the payment dialog.
    definirContaPgto(card, pagador);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 80, .fatura = fat});
    // The paying card gets a closed, an open and a paid invoice; only the open one, abr/2024, may
    // be offered.
    f.fatura(pagador, QDate(2024, 3, 20), sfFechada);
    const int aberta = f.fatura(pagador, QDate(2024, 4, 20));
    f.fatura(pagador, QDate(2024, 5, 20), sfPaga);
    Money a, b;
    QDate data;
    int resultado = 0;
    // Cancelling the paying card's invoice keeps the dialog open and writes nothing.
    QVERIFY(kittest::DriveModal(
        [&] { resultado = TPagarFaturaForm::VerFatura(fat, a, b, data, true, false, Money()); },
        [&](QWidget *d) {
            // Nested drive: the click does not return until the chooser closes, so the inner
            // callable works on the chooser c while the payment dialog d waits below it.
            QVERIFY(kittest::DriveModal([&] { clicar(d, "btConfirmar"); },
                                        [&](QWidget *c) {
                                            QCOMPARE(Find<QLabel>(c, "lbDescricao")->text(),
                                                     QStringLiteral("Escolha a Fatura do Cartão da Conta de Pgto:"));
                                            QCOMPARE(itens(c), QStringList{"abr/2024"});
                                            clicar(c, "btCancelar");
                                        }));
            QVERIFY(d->isVisible());
            QCOMPARE(pagamentos(), 0);
            QVERIFY(kittest::DriveModal([&] { clicar(d, "btConfirmar"); },
                                        [&](QWidget *c) {
                                            // The row is chosen explicitly, so the test does not
                                            // depend on what the chooser proposes for the payment
                                            // date.
                                            Find<QListWidget>(c, "lstFaturas")->setCurrentRow(0);
                                            clicar(c, "btSelecionar");
                                        }));
        }));
    QCOMPARE(resultado, 1);
    // Both invoices end up in one row: FATURA_ID is the invoice being paid, FATURA_TRANSF_ID the
    // paying card's invoice that takes the charge.
    QCOMPARE(f.gravadas(QStringLiteral("select CONTA_ID, FATURA_ID, FATURA_TRANSF_ID from LANCAMENTOS where TIPO = 2")),
             (QList<QVariantList>{{pagador, fat, aberta}}));
}

void tst_FaturaDialogs::pagamentoNaProximaFatura()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    // With 1 the credit goes to the next invoice, which does not exist yet: only 10/01 is created,
    // so confirming has to make the one for 10/02.
    definirContaPgto(card, banco, 1);
    const int fat = f.fatura(card, QDate(2024, 1, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 80, .fatura = fat});
    // Leaving after the next invoice was made keeps it; the payment is credited there.
    KitTestResponder user;
    user.Ok(QStringLiteral("O valor não pode ser zero."));
    QVERIFY(kittest::DriveModal([&] { f.faturas->PagarFatura(fat, false, false, Money()); },
                                [&](QWidget *d) {
                                    // The checks come first: a refused value makes no invoice.
                                    digitar(Find<QLineEdit>(d, "edtValor"), "0");
                                    clicar(d, "btConfirmar");
                                    QCOMPARE(contar(QStringLiteral("select count(*) from FATURA_CONTA")), 1);
                                    clicar(d, "btFechar");
                                }));
    QCOMPARE(contar(QStringLiteral("select count(*) from FATURA_CONTA")), 1);
    // Set only now, after the dialog with the refused value. It blocks the insert of the transfer
    // alone, so making the next invoice still works and the failure comes right after it.
    falharQuando(QStringLiteral("LANCAMENTOS"), QStringLiteral("before insert"), QStringLiteral("new.TIPO = 2"));
    user.Ok(QStringLiteral("Não foi possível gravar o pagamento da fatura."));
    QVERIFY(kittest::DriveModal([&] { QVERIFY(!f.faturas->PagarFatura(fat, false, false, Money())); },
                                [&](QWidget *d) {
                                    clicar(d, "btConfirmar");
                                    QVERIFY(d->isVisible());
                                    clicar(d, "btFechar");
                                }));
    // The February invoice made before the failed insert remains, while the payment is absent and
    // the January invoice is still in state 0. Compare pagarFaturaTudoOuNada, where the failure
    // comes after the dialog and no new invoice may remain.
    QCOMPARE(f.gravadas(QStringLiteral("select VENCIMENTO from FATURA_CONTA order by VENCIMENTO")),
             (QList<QVariantList>{{QDate(2024, 1, 10)}, {QDate(2024, 2, 10)}}));
    QCOMPARE(pagamentos(), 0);
    QCOMPARE(situacao(fat), 0);
}

void tst_FaturaDialogs::pagamentoComFalhaNaGravacao()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    definirContaPgto(card, banco);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 80, .fatura = fat});
    // The failure depends on the description, so changing that field in the same open dialog is
    // enough for the second attempt to pass.
    falharQuando(QStringLiteral("LANCAMENTOS"), QStringLiteral("before insert"),
                 QStringLiteral("new.DESCRICAO = 'falha'"));
    KitTestResponder user;
    user.Ok(QStringLiteral("Não foi possível gravar o pagamento da fatura."));
    Money a, b;
    QDate data;
    int resultado = 0;
    QVERIFY(kittest::DriveModal([&] { resultado = TPagarFaturaForm::VerFatura(fat, a, b, data, true, false, Money()); },
                                [&](QWidget *d) {
                                    digitar(Find<QLineEdit>(d, "edtHistorico"), QStringLiteral("falha"));
                                    clicar(d, "btConfirmar");
                                    // The error is shown and the dialog stays to try again.
                                    QVERIFY(d->isVisible());
                                    // The message shown must carry the database's own error text
                                    // and not only the general sentence.
                                    QVERIFY(user.Last().text.contains(QStringLiteral("falha forçada")));
                                    digitar(Find<QLineEdit>(d, "edtHistorico"), QStringLiteral("Pago"));
                                    clicar(d, "btConfirmar");
                                }));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(resultado, 1);
    // One transfer, not two: the failed attempt left nothing behind that the second one could
    // duplicate.
    QCOMPARE(pagamentos(), 1);
}

// ---- through the invoices module

void tst_FaturaDialogs::pagarFaturaTotal()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    definirContaPgto(card, banco);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 500, .fatura = fat});
    Observador obs;
    // The observer is a local registered by address, so it is taken off again once the payment
    // dialog has closed.
    LancamentoData->AddLancObserver(&obs);
    bool pago = false;
    // The default value equals the total of 500, so confirming unchanged is a full payment: no
    // question about a remainder is expected, and the invoice goes to sfPaga.
    QVERIFY(kittest::DriveModal([&] { pago = f.faturas->PagarFatura(fat, false, true, Money()); },
                                [](QWidget *d) { clicar(d, "btConfirmar"); }));
    LancamentoData->RemoveLancObserver(&obs);
    QVERIFY(pago);
    QCOMPARE(situacao(fat), int(sfPaga));
    QCOMPARE(pagamentos(), 1);
    // Exactly one notification, of type 2, for the one transfer written.
    QCOMPARE(obs.tipos, QList<int>{2});
}

void tst_FaturaDialogs::pagarFaturaMenor_data()
{
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("transportar");
    QTest::addColumn<int>("situacao");
    // The rows cross the answer with the option. The answer alone decides the state, 3 for Confirm
    // and 2 for Close; the option alone decides whether the rest is carried.
    QTest::addRow("fechar") << int(kit::MessageAction::Confirm) << false << 3;
    QTest::addRow("fechar e transportar") << int(kit::MessageAction::Confirm) << true << 3;
    QTest::addRow("manter aberta") << int(kit::MessageAction::Close) << false << 2;
    QTest::addRow("manter aberta e transportar") << int(kit::MessageAction::Close) << true << 2;
}

void tst_FaturaDialogs::pagarFaturaMenor()
{
    QFETCH(int, resposta);
    QFETCH(bool, transportar);
    QFETCH(int, situacao);
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    definirContaPgto(card, banco);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 500, .fatura = fat});
    KitTestResponder user;
    // Queues the answer, the state of the option box and a text the message has to match. The
    // option must be settable with either answer.
    user.Queue(kit::MessageAction(resposta), transportar, QStringLiteral("O valor do pagamento está menor"));
    bool pago = false;
    QVERIFY(kittest::DriveModal([&] { pago = f.faturas->PagarFatura(fat, false, false, Money()); },
                                [](QWidget *d) {
                                    // 500,00 less 498,99 leaves 1,01, the amount expected in the
                                    // option's text and, when carried, in the stored entry. The
                                    // odd cents would show a rounding error.
                                    digitar(Find<QLineEdit>(d, "edtValor"), QStringLiteral("498,99"));
                                    clicar(d, "btConfirmar");
                                }));
    QVERIFY(pago);
    QCOMPARE(user.Last().optionText, QStringLiteral("Transportar saldo de 1,01 para a próxima fatura."));
    // The this-> is needed because the local variable fetched from the table hides the method of
    // the same name.
    QCOMPARE(this->situacao(fat), situacao);
    // RES_FATURA 1 marks the entry that carries the rest, so the payment itself is not counted.
    QCOMPARE(contar(QStringLiteral("select count(*) from LANCAMENTOS where RES_FATURA = 1 and VALOR = 1.01")),
             transportar ? 1 : 0);
}

void tst_FaturaDialogs::pagarFaturaTudoOuNada()
{
    const int card = cartao();
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    definirContaPgto(card, banco);
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 500, .fatura = fat});
    // The state cannot be written: the transfer and the carried rest go too.
    falharQuando(QStringLiteral("FATURA_CONTA"), QStringLiteral("before update"),
                 QStringLiteral("new.SITUACAO <> old.SITUACAO"));
    KitTestResponder user;
    // Keeping the invoice open and carrying the rest asks for the most writes: the transfer, the
    // carried 100 and the change from state 0 to 2, which is the one that fails.
    user.Queue(kit::MessageAction::Close, true);
    bool lancou = false;
    QVERIFY(kittest::DriveModal(
        [&] {
            // The error of the state change comes out of PagarFatura as an exception. Catching it
            // here lets DriveModal return normally, so that the stored data can be checked
            // afterwards.
            try {
                f.faturas->PagarFatura(fat, false, false, Money());
            } catch (const std::exception &) {
                lancou = true;
            }
        },
        [](QWidget *d) {
            digitar(Find<QLineEdit>(d, "edtValor"), QStringLiteral("400"));
            clicar(d, "btConfirmar");
        }));
    QVERIFY(lancou);
    // Only the original expense of 500 and the original invoice may remain. The single invoice
    // also shows that none was left behind to receive the carried rest.
    QCOMPARE(contar(QStringLiteral("select count(*) from LANCAMENTOS")), 1);
    QCOMPARE(contar(QStringLiteral("select count(*) from FATURA_CONTA")), 1);
    QCOMPARE(situacao(fat), 0);
}

void tst_FaturaDialogs::associarPagamento()
{
    const int card = cartao();
    // The card gets no stored payment account, so finding banco selected in the dialog proves that
    // it came from the argument.
    const int banco = f.conta({.nome = QStringLiteral("Banco")});
    const int fat = f.fatura(card, QDate(2024, 4, 10));
    f.lanc({.conta = card, .tipo = 1, .valor = 500, .fatura = fat});
    int id = 0;
    QVERIFY(kittest::DriveModal(
        [&] {
            id = f.faturas->AssociarPagarFatTransf(fat, banco, QDate(2024, 4, 9), Money::fromInt(123), QStringLiteral("N1"),
                                                   QStringLiteral("Conta agendada"), QStringLiteral("obs"));
        },
        [&](QWidget *d) {
            QCOMPARE(Find<QStackedWidget>(d, "pgPaginas")->currentWidget()->objectName(), QStringLiteral("tsLancamentos"));
            // This entry point opens on the list of entries; the values passed in must survive the
            // switch to the payment page.
            clicar(d, "btPagar");
            QCOMPARE(Find<QComboBox>(d, "lkpContaPgto")->currentData().toInt(), banco);
            QCOMPARE(Find<QLineEdit>(d, "edtData")->text(), QStringLiteral("09/04/2024"));
            QCOMPARE(Find<QLineEdit>(d, "edtValor")->text(), QStringLiteral("123,00"));
            QCOMPARE(Find<QLineEdit>(d, "edtNumero")->text(), QStringLiteral("N1"));
            QCOMPARE(Find<QLineEdit>(d, "edtHistorico")->text(), QStringLiteral("Conta agendada"));
            QCOMPARE(Find<QPlainTextEdit>(d, "edtNotas")->toPlainText(), QStringLiteral("obs"));
            clicar(d, "btConfirmar");
        }));
    QVERIFY(id > 0);
    // The returned id must be that of the transfer just written, since the caller uses it to link
    // the payment.
    QCOMPARE(f.gravadas(QStringLiteral("select ID, VALOR, DESCRICAO from LANCAMENTOS where TIPO = 2")),
             (QList<QVariantList>{{id, 123.0, QStringLiteral("Conta agendada")}}));
    // Closed without paying: -1.
    QVERIFY(kittest::DriveModal(
        [&] {
            id = f.faturas->AssociarPagarFatTransf(fat, banco, QDate(2024, 4, 9), Money::fromInt(1), QString(), QString(),
                                                   QString());
        },
        [](QWidget *d) { clicar(d, "btFechar"); }));
    // The variable still held the id of the first payment, so -1 shows that a dialog closed
    // without paying overwrites it. The count stays at the one earlier payment.
    QCOMPARE(id, -1);
    QCOMPARE(pagamentos(), 1);
}

// ---- add-invoice dialog

void tst_FaturaDialogs::adicionarFatura_data()
{
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("ultima");   // invalid: none
    QTest::addColumn<int>("mes");        // 0: the one proposed
    QTest::addColumn<int>("ano");
    QTest::addColumn<QDate>("esperado");
    QTest::addRow("mês depois da última") << 10 << QDate(2024, 3, 10) << 0 << 0 << QDate(2024, 4, 10);
    // A due day past the end of the month is brought back to its last day: day 30 becomes 29 in
    // February 2024, a leap year, and 28 in 2023.
    QTest::addRow("fevereiro com dia 30") << 30 << QDate(2024, 1, 30) << 0 << 0 << QDate(2024, 2, 29);
    // The month typed lies before the last invoice, 30/01/2024, and is still accepted: the last
    // invoice only sets the proposal and is no lower limit.
    QTest::addRow("fevereiro de 2023") << 30 << QDate(2024, 1, 30) << 2 << 2023 << QDate(2023, 2, 28);
    // Without earlier invoices the proposal follows the current date, so the expected value is
    // computed from today instead of being fixed.
    const QDate prox = QDate::currentDate().addMonths(1);
    QTest::addRow("sem faturas: mês que vem") << 10 << QDate() << 0 << 0 << TFaturaContaData::DiaNoMes(prox.year(), prox.month(), 10);
}

void tst_FaturaDialogs::adicionarFatura()
{
    QFETCH(int, dia);
    QFETCH(QDate, ultima);
    QFETCH(int, mes);
    QFETCH(int, ano);
    QFETCH(QDate, esperado);
    const int card = cartao(dia);
    // An invalid date stands for a card with no invoices yet.
    if (ultima.isValid())
        f.fatura(card, ultima);
    int id = 0;
    int resultado = 0;
    QVERIFY(kittest::DriveModal([&] { resultado = TAdicionarFaturaForm::AdicionarFatura(card, id); },
                                [&](QWidget *d) {
                                    QCOMPARE(d->windowTitle(), QStringLiteral("Adicionar Fatura"));
                                    auto *meses = Find<QComboBox>(d, "cbMes");
                                    auto *anos = Find<QSpinBox>(d, "edtAno");
                                    QCOMPARE(meses->count(), 12);
                                    QCOMPARE(anos->minimum(), 2010);
                                    QCOMPARE(anos->maximum(), 2050);
                                    // With mes 0 the proposal itself is checked and then accepted
                                    // untouched. Combo positions start at 0 and months at 1, so
                                    // April is expected at index 3.
                                    if (mes == 0) {
                                        QCOMPARE(meses->currentIndex() + 1, esperado.month());
                                        QCOMPARE(anos->value(), esperado.year());
                                    } else {
                                        meses->setCurrentIndex(mes - 1);
                                        anos->setValue(ano);
                                    }
                                    clicar(d, "btAdicionar");
                                }));
    QCOMPARE(resultado, 1);
    // Read by the returned id, so this checks both the due date and that the id belongs to the new
    // row.
    QCOMPARE(f.gravado(QStringLiteral("select VENCIMENTO from FATURA_CONTA where ID = :id"), {{QStringLiteral("id"), id}})
                 .toDate(),
             esperado);
    QCOMPARE(situacao(id), 0);
}

void tst_FaturaDialogs::adicionarFaturaRecusada()
{
    const int card = cartao(10);
    f.fatura(card, QDate(2024, 3, 10));
    KitTestResponder user;
    // The answer for the second refusal is queued later on the same responder, so the single
    // Pending() check at the end covers both messages.
    user.Ok(QStringLiteral("Já existe uma fatura para o mês informado."));
    int id = 0;
    int resultado = 0;
    QVERIFY(kittest::DriveModal([&] { resultado = TAdicionarFaturaForm::AdicionarFatura(card, id); },
                                [&](QWidget *d) {
                                    // Index 2 is March. With 2024 it meets the invoice already due
                                    // on 10/03/2024; the year is set as well, so that the case
                                    // does not rest on the proposal.
                                    Find<QComboBox>(d, "cbMes")->setCurrentIndex(2);
                                    Find<QSpinBox>(d, "edtAno")->setValue(2024);
                                    clicar(d, "btAdicionar");
                                    QVERIFY(d->isVisible());
                                    QTest::keyClick(d, Qt::Key_Escape);
                                }));
    QCOMPARE(resultado, 2);
    // After the refusal and Escape the id is -1, not the id of the invoice that already exists.
    QCOMPARE(id, -1);
    // A card without a due day.
    const int semDia = cartao(0);
    // Without a due day no due date can be formed, so adding is refused whatever month is chosen.
    user.Ok(QStringLiteral("É preciso informar o Dia do Vencimento"));
    QVERIFY(kittest::DriveModal([&] { resultado = TAdicionarFaturaForm::AdicionarFatura(semDia, id); },
                                [&](QWidget *d) {
                                    clicar(d, "btAdicionar");
                                    QVERIFY(d->isVisible());
                                    clicar(d, "btCancelar");
                                }));
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(resultado, 2);
    // Still only the March invoice created at the start: neither refusal, on either card, stored
    // anything.
    QCOMPARE(contar(QStringLiteral("select count(*) from FATURA_CONTA")), 1);
}

// The test class is declared in this source file with Q_OBJECT, so its moc output has to be
// included here, after the class.
QTEST_MAIN(tst_FaturaDialogs)
#include "tst_FaturaDialogs.moc"
