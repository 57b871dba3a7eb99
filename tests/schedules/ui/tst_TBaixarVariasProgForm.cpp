// The bulk-settlement dialog offscreen over a real data file, opened by the schedules
// controller as the schedules screen does: what it shows of the schedules, the transaction
// and records written on "Pagar", a discount spread over the records, the common payee, a
// long description cut on writing, and the refusals that keep it open.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "accounts/TContasController.h"
#include "contacts/TPessoasController.h"
#include "kit/TznButton.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/TBaixarVariasProgForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Replaces a field's whole content the way a user would. The text is typed over a selection, then
// Tab takes the focus out of the field, so the edit is finished before the caller reads the values
// that depend on it.
void digitar(QLineEdit *e, const QString &texto)
{
    QWidget *janela = e->window();
    // Focus changes reach a widget only in the active window, so the dialog is activated first. A
    // failing QVERIFY returns from this helper alone, and the calling test goes on with the
    // failure recorded.
    if (!janela->isActiveWindow()) {
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela));
    }
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }
QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }
QString texto(QWidget *d, const QString &nome) { return edit(d, nome)->text(); }
QString rotulo(QWidget *d, const QString &nome) { return Find<QLabel>(d, nome)->text(); }

// The text must match the controller's message exactly, because tests queue it as the expected
// answer.
const QString MsgSucesso = QStringLiteral("Baixa de agendamentos efetuada com sucesso!");

} // namespace

class tst_TBaixarVariasProgForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tresContasAPagar();
    void descontoRepartido();
    void numerosDeDocumento();
    void favorecidos_data();
    void favorecidos();
    void descricaoLongaCortadaAoGravar();
    void recusasMantemODialogo();

private:
    // Adds a schedule on the shared account and returns its ID. A tipo of 1 is a payable and 0 a
    // receivable, and a cliente of -1 means no payee. The default due date is the one the dialog
    // later shows as its payment date.
    int programacao(double valor, const QString &numDoc, int cliente = -1, int tipo = 1,
                    const QDate &venc = QDate(2024, 5, 10))
    {
        const int id = d->programacao({.tipo = tipo, .conta = conta, .vencimento = venc, .valor = valor,
                                       .cliente = cliente, .frequencia = 1});
        d->exec(QStringLiteral("update PROGRAMACAO set NUMERODOC = :n where ID = :id"),
                {{QStringLiteral("n"), numDoc}, {QStringLiteral("id"), id}});
        return id;
    }
    // Opens the dialog for the given schedules and lets drive act on it. True needs both a
    // completed drive and a settlement reported by the controller, so cancelling gives false.
    bool baixar(const QList<int> &ids, const std::function<void(QWidget *)> &drive)
    {
        bool r = false;
        const TListaAgendamentos lista = d->controller->AgendamentosList(ids);
        // BaixarAgendamentos blocks until the dialog closes, so r is set only after drive has
        // ended it. Capturing by reference is sound because both variables outlive the DriveModal
        // call.
        if (!DriveModal([&] { r = d->controller->BaixarAgendamentos(lista); }, drive))
            return false;
        return r;
    }
    int contar(const QString &tabela)
    {
        // A table name can't be a bound parameter, so it is placed into the SQL text. Pass only
        // literal names here.
        return d->committed(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }

    // The fixture is declared first so that, with members destroyed in reverse order, it outlives
    // the controllers and the responder.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TContasController> contas;
    std::unique_ptr<TPessoasController> pessoas;
    int conta = 0;
};

void tst_TBaixarVariasProgForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    contas = std::make_unique<TContasController>();
    pessoas = std::make_unique<TPessoasController>();
    // Clears the existing accounts, so that the one added next is the only choice when the tests
    // compare the dialog's account with conta.
    d->exec(QStringLiteral("delete from CONTA"));
    conta = d->conta(QStringLiteral("Banco"));
}

void tst_TBaixarVariasProgForm::cleanup()
{
    // An answer still queued means that a message the test expected never appeared.
    QCOMPARE(user->Pending(), 0);
    // Released in the reverse order of init, with the data fixture last.
    pessoas.reset();
    contas.reset();
    user.reset();
    d.reset();
}

void tst_TBaixarVariasProgForm::tresContasAPagar()
{
    const QList<int> ids{programacao(100, QStringLiteral("11")), programacao(50, QStringLiteral("12")),
                         programacao(25.5, QStringLiteral("13"))};
    // The message comes up while baixar is still running, so its answer has to be queued
    // beforehand.
    user->Ok(MsgSucesso);
    QVERIFY(baixar(ids, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Lançar Contas Agendadas"));
        QCOMPARE(rotulo(dlg, QStringLiteral("lbTitulo")), QStringLiteral("Contas a Pagar Programadas"));
        QCOMPARE(rotulo(dlg, QStringLiteral("lbFavorecido")), QStringLiteral("Pagar para"));
        QCOMPARE(rotulo(dlg, QStringLiteral("lbQtde")), QStringLiteral("3 agendamentos"));
        QCOMPARE(Find<QGroupBox>(dlg, QStringLiteral("gbBaixa"))->title(), QStringLiteral("Dados do Pagamento"));
        QCOMPARE(Find<TznButton>(dlg, QStringLiteral("btBaixar"))->text(), QStringLiteral("Pagar"));
        // The total is 100 + 50 + 25,50 = 175,50, and the amount to pay starts out equal to it.
        QCOMPARE(texto(dlg, QStringLiteral("edtTotal")), QStringLiteral("175,50"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("175,50"));
        QCOMPARE(texto(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Vários pagamentos ( 11 - 12 - 13 )"));
        QCOMPARE(texto(dlg, QStringLiteral("edtData")), QStringLiteral("10/05/2024"));
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpConta"))->currentData().toInt(), conta);
        auto *grade = Find<QTableWidget>(dlg, QStringLiteral("grdAgendamentos"));
        QCOMPARE(grade->rowCount(), 3);
        // Rows follow the order of the IDs here: row 2 is the third schedule, with its document
        // number in column 1 and its value in column 5.
        QCOMPARE(grade->item(2, 1)->text(), QStringLiteral("13"));
        QCOMPARE(grade->item(2, 5)->text(), QStringLiteral("25,50"));
        QCOMPARE(grade->item(0, 0)->text(), QStringLiteral("Banco"));
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    // Three schedules give a single transaction for the whole sum, and the split rows below tie
    // each part to its schedule.
    const QList<QVariantList> lanc = d->rows(QStringLiteral("select ID, VALOR, DESCRICAO from LANCAMENTOS"));
    QCOMPARE(lanc.size(), 1);
    QCOMPARE(lanc[0][1].toDouble(), 175.5);
    QCOMPARE(lanc[0][2].toString(), QStringLiteral("Vários pagamentos ( 11 - 12 - 13 )"));
    // The three values differ, so sorting by value gives a fixed order that matches ids.
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID, VALOR from LANCAMENTOS_DIV where LANCAMENTO_ID = :l"
                                    " order by VALOR desc"),
                     {{QStringLiteral("l"), lanc[0][0]}}),
             (QList<QVariantList>{{ids[0], 100.0}, {ids[1], 50.0}, {ids[2], 25.5}}));
    // With no discount the settlement records add up to the full total, and every schedule moves
    // to STATUS 1.
    QCOMPARE(d->committed(QStringLiteral("select sum(VALOR_PAGO) from HISTORICO_PROG")).toDouble(), 175.5);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where STATUS = 1")).toInt(), 3);
}

// 170,00 typed as the total: a discount of 5,50, spread over the records by their values.
void tst_TBaixarVariasProgForm::descontoRepartido()
{
    const QList<int> ids{programacao(100, QStringLiteral("11")), programacao(50, QStringLiteral("12")),
                         programacao(25.5, QStringLiteral("13"))};
    user->Ok(MsgSucesso);
    QVERIFY(baixar(ids, [&](QWidget *dlg) {
        // Leaving the field makes the dialog derive the discount: 175,50 - 170,00 = 5,50. The
        // typed total must survive that recalculation.
        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("170,00"));
        QCOMPARE(texto(dlg, QStringLiteral("cedDesconto")), QStringLiteral("5,50"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("170,00"));
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    // Each discount is 5,50 x value / 175,50, rounded to cents: 3,13 for 100, 1,57 for 50 and 0,80
    // for 25,50. They add up to 5,50 exactly, and the paid amounts 96,87 + 48,43 + 24,70 to
    // 170,00.
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID, VALOR_ORIGINAL, VALOR_PAGO, DESCONTO from HISTORICO_PROG"
                                    " order by VALOR_ORIGINAL desc")),
             (QList<QVariantList>{{ids[0], 100.0, 96.87, 3.13}, {ids[1], 50.0, 48.43, 1.57},
                                  {ids[2], 25.5, 24.7, 0.8}}));
    QCOMPARE(d->committed(QStringLiteral("select VALOR from LANCAMENTOS")).toDouble(), 170.0);
}

void tst_TBaixarVariasProgForm::numerosDeDocumento()
{
    // Calls the joining function directly, with no dialog. An empty number at the start adds
    // nothing, but one after some text still adds its separator: "12", then "12 - ", then "12 -  -
    // 13".
    TListaAgendamentos ags;
    for (const char *n : {"", "12", "", "13"}) {
        ags.push_back(TznAgendamento::Create(1, taCPagar));
        ags.back()->NumeroDoc = QString::fromLatin1(n);
    }
    QCOMPARE(TBaixarVariasProgForm::JuntarNumDocs(ags), QStringLiteral("12 -  - 13"));
}

void tst_TBaixarVariasProgForm::favorecidos_data()
{
    QTest::addColumn<QStringList>("pessoas");  // one per schedule; empty: none
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("gravado");  // the transaction's payee; empty: none
    // Schedules without a payee don't count against a common one: two for Padaria and one blank
    // still give Padaria.
    QTest::newRow("um e sem favorecido") << QStringList{"Padaria", "Padaria", ""} << "Padaria" << "Padaria";
    // With two different payees the field shows a fixed text, and the transaction is stored with
    // no payee.
    QTest::newRow("dois favorecidos") << QStringList{"Padaria", "Mercado"} << "(Vários Favorecidos)" << "";
    QTest::newRow("nenhum") << QStringList{"", ""} << "(Nenhum Favorecido)" << "";
}

void tst_TBaixarVariasProgForm::favorecidos()
{
    // Within this method the local list hides the member of the same name, which is the contacts
    // controller.
    QFETCH(QStringList, pessoas);
    QFETCH(QString, mostrado);
    QFETCH(QString, gravado);
    QHash<QString, int> ids;
    QList<int> progs;
    for (const QString &p : pessoas) {
        // Each name is registered once, so repeated names share one client ID. Two IDs under the
        // same name would count as different payees.
        if (!p.isEmpty() && !ids.contains(p))
            ids.insert(p, d->cliente(p));
        progs << programacao(10, QString(), p.isEmpty() ? -1 : ids.value(p));
    }
    user->Ok(MsgSucesso);
    QVERIFY(baixar(progs, [&](QWidget *dlg) {
        QCOMPARE(texto(dlg, QStringLiteral("edtFavorecido")), mostrado);
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    // An empty expected name is compared with an empty QVariant, meaning that CLIENTE_ID was left
    // null.
    QCOMPARE(d->committed(QStringLiteral("select CLIENTE_ID from LANCAMENTOS")),
             gravado.isEmpty() ? QVariant() : QVariant(ids.value(gravado)));
}

// Sixty numbers make a description far beyond the transaction's 100 characters: shown whole,
// stored cut.
void tst_TBaixarVariasProgForm::descricaoLongaCortadaAoGravar()
{
    QList<int> ids;
    // Each number has 19 characters, from DOC-000-ABCDEFGHIJK to DOC-059-ABCDEFGHIJK. Sixty of
    // them with 59 separators of 3 make 1317 characters before the surrounding words, well past
    // the 1000 checked below.
    for (int i = 0; i < 60; ++i)
        ids << programacao(1, QStringLiteral("DOC-%1-ABCDEFGHIJK").arg(i, 3, 10, QLatin1Char('0')));
    QString mostrada;
    user->Ok(MsgSucesso);
    QVERIFY(baixar(ids, [&](QWidget *dlg) {
        mostrada = texto(dlg, QStringLiteral("edtDescricao"));
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    QVERIFY(mostrada.size() > 1000);
    // The stored text must be exactly the first 100 characters of what was shown, with no ellipsis
    // or other mark.
    QCOMPARE(d->committed(QStringLiteral("select DESCRICAO from LANCAMENTOS")).toString(), mostrada.left(100));
    // Cutting the description leaves the settlement itself whole: all sixty schedules get their
    // record.
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 60);
}

// No account and a total of zero each keep the dialog open on their control; cancelling
// afterwards writes nothing. A receivable's captions.
void tst_TBaixarVariasProgForm::recusasMantemODialogo()
{
    // Both schedules have tipo 0, which turns the captions and the description to the receiving
    // side.
    const QList<int> ids{programacao(10, QStringLiteral("1"), -1, 0), programacao(20, QStringLiteral("2"), -1, 0)};
    QVERIFY(!baixar(ids, [&](QWidget *dlg) {
        QCOMPARE(rotulo(dlg, QStringLiteral("lbTitulo")), QStringLiteral("Contas a Receber Programadas"));
        QCOMPARE(rotulo(dlg, QStringLiteral("lbFavorecido")), QStringLiteral("Receber de"));
        QCOMPARE(Find<QGroupBox>(dlg, QStringLiteral("gbBaixa"))->title(), QStringLiteral("Dados do Recebimento"));
        QCOMPARE(Find<TznButton>(dlg, QStringLiteral("btBaixar"))->text(), QStringLiteral("Receber"));
        QCOMPARE(texto(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Vários recebimentos ( 1 - 2 )"));

        auto *contasLista = Find<QComboBox>(dlg, QStringLiteral("lkpConta"));
        // Index -1 leaves the combo with no account selected, which is the first refusal.
        contasLista->setCurrentIndex(-1);
        user->Ok(QStringLiteral("Informar uma conta."));
        clicar(dlg, QStringLiteral("btBaixar"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->focusWidget(), contasLista);
        // The account is chosen again by its ID, not by position, so that the next click gets past
        // the account check and reaches the one on the value.
        contasLista->setCurrentIndex(contasLista->findData(conta));

        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("0"));
        // Queued after the typing and just before the click, so the answer belongs to the attempt
        // to settle.
        user->Ok(QStringLiteral("O valor não pode ser zero."));
        clicar(dlg, QStringLiteral("btBaixar"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->focusWidget(), edit(dlg, QStringLiteral("cedValorPago")));
        // Cancelling ends the modal call, which is what makes baixar return false.
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    // STATUS 0 marks a schedule still open, and both must keep it after the refusals.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where STATUS = 0")).toInt(), 2);
}

// The test class is declared in this .cpp, so its moc output has to be included after it. Without
// that include the Q_OBJECT members would have no definition.
QTEST_MAIN(tst_TBaixarVariasProgForm)
#include "tst_TBaixarVariasProgForm.moc"
