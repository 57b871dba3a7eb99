// Dividing a schedule into installments and editing them, through the real editors offscreen
// over a real data file: the division dialog's table, a new payable divided and saved (plain
// and with split lines), the divide button's rules and refusals, the installment editor with
// its split lines, deleting and filtering installments, the parent kept in step and the way
// from an installment to its parent.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "accounts/TFrequencia.h"
#include "data/DB.Utils.h"
#include "kit/GridView.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/TParcelarForm.h"
#include "schedules/ui/TProgramacaoForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using kittest::DriveModal;
using kittest::DriveSequence;
using kittest::Find;

namespace {

// Replaces the whole text of a field the way a user would: focus, select all, type over the
// selection. The closing Tab moves the focus on, so whatever the dialog does when a field is left
// has happened before the next step of a test.
void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    // keyClicks with an empty string sends no key at all, which would leave the selected text in
    // place; Delete is what empties the field.
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Finds the button by object name and sends a mouse click to its centre. Qt does not deliver mouse
// input to a disabled widget, so a test that clicks also depends on the button being enabled at
// that moment.
void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

// Asks the dialog for its own focus widget, not the application's, so the answer does not depend
// on which window is active. With no focus widget it returns an empty string, and a comparison
// with a control's name then fails without touching a null pointer.
QString focado(QWidget *d) { return d->focusWidget() ? d->focusWidget()->objectName() : QString(); }

// For statements without placeholders, where the query helper still gets a parameter map.
const QVariantMap semParams;

} // namespace

// Every test runs on a fresh fixture holding one account and one category. Tests on an existing
// schedule build it with parcelado(), open it through EditarProgramacao and steer it from the
// second callback of DriveModal, while the first callback is still blocked inside the dialog.
// Results are read back from the tables once the dialog has closed, because the editor holds its
// changes until the schedule is saved.
class tst_Parcelamento : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and also around each data row, so
    // no row sees what another one wrote.
    void init();
    void cleanup();

    // Qt Test pairs a function with its rows by the _data suffix; renaming one without the other
    // leaves the test without its columns.
    void parcelarForm_data();
    void parcelarForm();
    void dividirNovaContaPagar_data();
    void dividirNovaContaPagar();
    void botaoDividir();
    void parcelaComRateio();
    void cancelarNaoGravaRateio();
    void apagarEFiltrarParcelas();
    void ultimaParcelaApagadaQuitaOPai();
    void adicionarParcela();
    void verParcelamento();
    void atualizarPaiDepoisDaBaixa();

private:
    // The ids of one divided schedule. parcelas is in installment order, so parcelas[i] is
    // installment number i + 1.
    struct Parcelado
    {
        int pai = 0;
        QList<int> parcelas;
        QList<int> linhas;  // of the second installment
    };
    // A payable numbered 12 in three installments due 10/06, 10/07 and 10/08/2024 (33,33,
    // 33,33 and 33,34) with their occurrences; the second has split lines of 20,00 and 13,33.
    Parcelado parcelado(const QList<int> &status = {0, 0, 0})
    {
        // The argument gives one status per installment, 0 for open and 1 for settled: {1, 0, 0}
        // is a schedule whose first installment is already paid.
        Parcelado p;
        NovaProg pai;
        pai.conta = conta;
        pai.temParcela = 1;
        pai.numero = 12;
        pai.qtdeParcelas = 3;
        // The parent holds the value and due date of one installment, not the total of 100,00. It
        // is written as the first installment's whatever the statuses are, so a test that starts
        // with a settled first installment can watch the parent move to the next open one.
        pai.valor = 33.33;
        pai.vencimento = QDate(2024, 6, 10);
        // The parent goes in first because each installment stores its id in programacaoId.
        p.pai = d->programacao(pai);
        // The odd cent sits in the last installment: 33,33 + 33,33 + 33,34 = 100,00.
        const QList<double> valores{33.33, 33.33, 33.34};
        for (int i = 0; i < 3; ++i) {
            NovaProg n;
            n.conta = conta;
            n.parcela = 1;
            n.programacaoId = p.pai;
            n.numParcela = i + 1;
            n.qtdeParcelas = 3;
            n.numero = 12;
            n.frequencia = 1;
            n.valor = valores[i];
            // value(i) gives 0, an open installment, when the list is shorter than three.
            n.status = status.value(i);
            n.vencimento = QDate(2024, 6 + i, 10);
            p.parcelas << d->programacao(n);
            // Occurrences are built for open installments alone, so the tests can expect one for
            // each open installment and none for the parent.
            if (n.status == 0)
                d->prog->ReconstruirProgCache(p.parcelas.last(), taCPagar, 1, TFrequencia(tfUnica, 1), n.vencimento);
        }
        // 20,00 + 13,33 = 33,33, exactly the value of the second installment. The lines must add
        // up to it, since the installment's value is locked to their sum.
        for (double v : {20.0, 13.33}) {
            const int id = d->novoId();
            d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, DESCRICAO, VALOR)"
                                   " values (:id, :p, :c, :d, :v)"),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("p"), p.parcelas[1]},
                     {QStringLiteral("c"), categoria},
                     {QStringLiteral("d"), QStringLiteral("Linha %1").arg(v)},
                     {QStringLiteral("v"), v}});
            // Kept in insertion order: linhas[0] is the 20,00 line and linhas[1] the 13,33 one.
            p.linhas << id;
        }
        return p;
    }
    // Ordered by ID, so a caller that compares the values as a list also checks the order in which
    // the lines were created.
    QList<QVariantList> linhasDe(int progId)
    {
        return d->rows(QStringLiteral("select ID, VALOR from PROGRAMACAO_DIV where PROGRAMACAO_ID = :p order by ID"),
                       {{QStringLiteral("p"), progId}});
    }
    // Number of occurrence rows of one schedule. An open installment is expected to have 1; a
    // divided parent has 0, because its installments carry the occurrences.
    int cacheDe(int id)
    {
        return d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                            {{QStringLiteral("id"), id}})
            .toInt();
    }
    // The query behind the installments grid, shared with the open editor. The edit and delete
    // buttons act on its current row, so tests call locate on it before clicking them.
    TIBQuery &parcelas() { return d->prog->qrParcela; }
    // Reaches the editor's own methods, such as ProxParcelaID and GerarParcelas, that no widget
    // exposes. The cast gives null for any other kind of dialog, so pass it the window of the
    // schedule editor and not one of the dialogs opened from it.
    static TProgramacaoForm *editor(QWidget *dlg) { return qobject_cast<TProgramacaoForm *>(dlg); }

    std::unique_ptr<ProgramacaoFixture> d;
    // Holds the answers queued for message boxes. Each Ok, Yes or No names the exact text expected
    // and has to be queued before the click that raises the message.
    std::unique_ptr<KitTestResponder> user;
    int conta = 0;
    int categoria = 0;
};

void tst_Parcelamento::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // Leaves the account created below as the sole one. dividirNovaContaPagar relies on this: it
    // never picks an account, yet expects the installments to carry this one.
    d->exec(QStringLiteral("delete from CONTA"));
    // Pins both settings so that the tests do not depend on what the data file starts with.
    d->exec(QStringLiteral("update CONFIG set CONF_CLIENTE = 0, CONF_PLANCONTA = 0"));
    conta = d->conta(QStringLiteral("Banco"));
    categoria = d->categoria(QStringLiteral("Aluguel"), 2, 1);
}

void tst_Parcelamento::cleanup()
{
    // An answer still queued means that an expected message never appeared, so this check covers
    // every test that queues one.
    QCOMPARE(user->Pending(), 0);
    // The responder goes before the fixture, the reverse of the order in which init creates them.
    user.reset();
    d.reset();
}

// An empty mensagem marks a row that must be accepted. In the refused rows the last three columns
// are fillers, since the refusal branch does not read them.
void tst_Parcelamento::parcelarForm_data()
{
    QTest::addColumn<QString>("total");    // typed over the 100,00 given; empty keeps it
    QTest::addColumn<QString>("numero");   // typed count; empty keeps 2
    QTest::addColumn<QString>("parcela");  // typed installment value; empty keeps the computed one
    QTest::addColumn<bool>("semData");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("valorParcela");
    QTest::addColumn<double>("valorTotal");
    // 100,00 / 4 = 25,00 with nothing left over.
    QTest::addRow("100,00 em 4") << "" << "4" << "" << false << "" << "" << 4 << 25.0 << 100.0;
    // 100,00 / 3 gives 33,33 per installment, and 3 x 33,33 is 99,99; the total must still come
    // back as 100,00 and not as the product.
    QTest::addRow("100,00 em 3, em centavos") << "" << "3" << "" << false << "" << "" << 3 << 33.33 << 100.0;
    // Typing the installment value works the other way round: 4 x 30,00 turns the total into
    // 120,00.
    QTest::addRow("parcela de 30,00") << "" << "4" << "30" << false << "" << "" << 4 << 30.0 << 120.0;
    // Nothing is typed, so the dialog's starting count of 2 is used: the lowest count accepted,
    // next to the refused 1 and 0 below.
    QTest::addRow("duas aceitas") << "" << "" << "" << false << "" << "" << 2 << 50.0 << 100.0;
    QTest::addRow("uma recusada") << "" << "1" << "" << false << "O número de parcelas deve ser superior a dois."
                                  << "spnNumParcelas" << 0 << 0.0 << 0.0;
    QTest::addRow("zero recusado") << "" << "0" << "" << false << "O número de parcelas deve ser superior a dois."
                                   << "spnNumParcelas" << 0 << 0.0 << 0.0;
    QTest::addRow("sem data") << "" << "" << "" << true << "Informe a data do vencimento da primeira parcela."
                              << "edtVencimento" << 0 << 0.0 << 0.0;
    QTest::addRow("total zero") << "0" << "" << "" << false << "O Valor total deve ser maior que zero."
                                << "cedValorTotal" << 0 << 0.0 << 0.0;
    // 0,01 over two installments is half a cent each, which is no whole cent, so the refusal
    // points at the installment value although the total is above zero.
    QTest::addRow("parcela sem centavos") << "0,01" << "" << "" << false
                                          << "O valor das parcelas devem ser maior que zero." << "cedValorParcela"
                                          << 0 << 0.0 << 0.0;
}

// A refusal keeps the dialog open with its control focused and writes nothing back.
void tst_Parcelamento::parcelarForm()
{
    QFETCH(QString, total);
    QFETCH(QString, numero);
    QFETCH(QString, parcela);
    QFETCH(bool, semData);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    QFETCH(int, n);
    QFETCH(double, valorParcela);
    QFETCH(double, valorTotal);
    // -1 is a value the dialog would not produce, so finding it afterwards proves that a cancelled
    // dialog did not write to its output arguments.
    int num = -1;
    Money valor = Money::fromInt(-1), soma = Money::fromInt(-1);
    QDate venc(2024, 5, 31);
    int r = 0;
    // The first callback blocks inside ShowParcelar until the second one closes the dialog, so r
    // and the output arguments are ready once DriveModal returns. A failed QCOMPARE inside the
    // second callback leaves that callback alone, not the whole test.
    QVERIFY(DriveModal(
        [&] { r = TParcelarForm::ShowParcelar(100, 600, Money::fromInt(100), num, valor, soma, venc); },
        [&](QWidget *dlg) {
            QCOMPARE(edit(dlg, QStringLiteral("cedValorTotal"))->text(), QStringLiteral("100,00"));
            // The starting count is 2, hence 50,00 for a total of 100,00.
            QCOMPARE(edit(dlg, QStringLiteral("cedValorParcela"))->text(), QStringLiteral("50,00"));
            QCOMPARE(edit(dlg, QStringLiteral("edtVencimento"))->text(), QStringLiteral("31/05/2024"));
            // The second argument of ShowParcelar is the right edge to align to. QRect::right() is
            // the last pixel inside the rectangle, one less than left + width, hence the + 1.
            QCOMPARE(dlg->geometry().right() + 1, 600);
            if (!total.isEmpty())
                digitar(edit(dlg, QStringLiteral("cedValorTotal")), total);
            if (!numero.isEmpty()) {
                auto *spn = Find<QSpinBox>(dlg, QStringLiteral("spnNumParcelas"));
                spn->setFocus();
                spn->selectAll();
                // No Tab follows, so the dialog must recalculate while the number is being typed.
                QTest::keyClicks(spn, numero);
            }
            // Typed after the count on purpose: a later change of the count would compute the
            // installment value again and overwrite this one.
            if (!parcela.isEmpty())
                digitar(edit(dlg, QStringLiteral("cedValorParcela")), parcela);
            if (semData)
                digitar(edit(dlg, QStringLiteral("edtVencimento")), QString());
            if (mensagem.isEmpty()) {
                // Compared as an amount, so the check does not hang on how the field formats it.
                // In the 30,00 row this is where the total must already read 120,00, before the
                // button is pressed.
                QCOMPARE(Money::fromText(edit(dlg, QStringLiteral("cedValorTotal"))->text())->toDouble(), valorTotal);
                clicar(dlg, QStringLiteral("btParcelar"));
                return;
            }
            user->Ok(mensagem);
            clicar(dlg, QStringLiteral("btParcelar"));
            QCOMPARE(user->Last().text, mensagem);
            QVERIFY(dlg->isVisible());
            QCOMPARE(focado(dlg), foco);
            // The refused dialog is still running its modal loop; cancelling it is what lets
            // ShowParcelar return.
            clicar(dlg, QStringLiteral("btCancelar"));
        }));
    // ShowParcelar returns 1 when the division is accepted and 2 when it is cancelled.
    if (mensagem.isEmpty()) {
        QCOMPARE(r, 1);
        QCOMPARE(num, n);
        QCOMPARE(valor.toDouble(), valorParcela);
        QCOMPARE(soma.toDouble(), valorTotal);
        QCOMPARE(venc, QDate(2024, 5, 31));
    } else {
        QCOMPARE(r, 2);
        QCOMPARE(num, -1);
        QCOMPARE(valor, Money::fromInt(-1));
    }
}

void tst_Parcelamento::dividirNovaContaPagar_data()
{
    QTest::addColumn<bool>("rateio");
    QTest::newRow("sem rateio") << false;
    QTest::newRow("rateio de 60,00 e 40,00") << true;
}

// 100,00 monthly from 31/05 in 3: 33,33 + 33,33 + 33,34 due 31/05, 30/06, 31/07; split lines
// go to the installments in the same cents, each installment the sum of its lines.
void tst_Parcelamento::dividirNovaContaPagar()
{
    QFETCH(bool, rateio);
    // The second split line needs a category of its own, distinct from the one set up in init.
    const int outra = d->categoria(QStringLiteral("Condomínio"), 2, 1);
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaContaPagar(); }, [&](QWidget *dlg) {
        auto *freq = Find<QComboBox>(dlg, QStringLiteral("lkpFrequencia"));
        // findData looks the entry up by its stored value, so the test does not depend on its
        // position in the list. 5 is the monthly frequency that makes the divide button available.
        freq->setCurrentIndex(freq->findData(5));
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Reforma"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("100"));
        Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->SetEditValue(categoria);
        // The split has to exist before the division, because its lines are shared out among the
        // installments at that point. 60 and 40 add up to the 100 typed above.
        if (rateio)
            DriveModal([&] { clicar(dlg, QStringLiteral("btRateio")); },
                       [&](QWidget *r) {
                           for (const auto &[cat, valor] : {std::pair{categoria, "60"}, std::pair{outra, "40"}}) {
                               Find<TkxDBExtLookupComboBox>(r, QStringLiteral("lkpPlanoConta"))->SetEditValue(cat);
                               digitar(edit(r, QStringLiteral("cedValor")), QString::fromLatin1(valor));
                               clicar(r, QStringLiteral("btAdicionar"));
                           }
                           clicar(r, QStringLiteral("btOK"));
                       });
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btParcelar")); },
                           [&](QWidget *p) {
                               QCOMPARE(edit(p, QStringLiteral("cedValorTotal"))->text(), QStringLiteral("100,00"));
                               auto *spn = Find<QSpinBox>(p, QStringLiteral("spnNumParcelas"));
                               spn->setFocus();
                               spn->selectAll();
                               QTest::keyClicks(spn, QStringLiteral("3"));
                               // Read straight after the keystroke, with the focus still in the
                               // spin box: the installment value follows the count as it is typed.
                               QCOMPARE(edit(p, QStringLiteral("cedValorParcela"))->text(), QStringLiteral("33,33"));
                               digitar(edit(p, QStringLiteral("edtVencimento")), QStringLiteral("31/05/2024"));
                               clicar(p, QStringLiteral("btParcelar"));
                           }));
        // The installments show on their page; the value and due date are the parent's.
        QCOMPARE(Find<QTabWidget>(dlg, QStringLiteral("pcDados"))->currentWidget()->objectName(),
                 QStringLiteral("tsParcelas"));
        auto *grade = Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"));
        QCOMPARE(grade->RecordCount(), 3);
        QCOMPARE(grade->FooterText(grade->ColumnByFieldName(QStringLiteral("VALOR"))), QStringLiteral("100,00"));
        // With split lines a row has no single category to name, so the grid shows a fixed text in
        // its place.
        QCOMPARE(grade->Value(grade->RecordIndexes().constFirst(), QStringLiteral("PlanContaText")).toString(),
                 rateio ? QStringLiteral("(rateio...)") : QStringLiteral("Aluguel"));
        // Once divided, the schedule's value is no longer typed by hand and the divide button
        // disappears, so the same schedule cannot be divided again from here.
        QVERIFY(!edit(dlg, QStringLiteral("cedValor"))->isEnabled());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btParcelar"))->isVisible());
        // All three installments are open, so the next one to pay is the first row.
        QCOMPARE(editor(dlg)->ProxParcelaID(), ProgramacaoFixture::ids(parcelas()).constFirst());
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    const QVariantMap pid{{QStringLiteral("id"), id}};
    const QList<QVariantList> pai =
        d->rows(QStringLiteral("select TEM_PARCELA, QTDE_PARCELAS, VALOR, VENCIMENTO, STATUS, NUMERO, PLANCONTA_ID"
                               " from PROGRAMACAO where ID = :id"),
                pid);
    QCOMPARE(pai.size(), 1);
    // The parent stores the first installment's 33,33 and 31/05, not the 100,00 that was divided.
    // The number and the category are left out of this comparison because one is generated and the
    // other depends on the data row.
    QCOMPARE(pai[0].mid(0, 5), (QVariantList{1, 3, 33.33, QDate(2024, 5, 31), 0}));
    const int numero = pai[0][5].toInt();
    QVERIFY(numero > 0);
    // A split schedule keeps no category on the parent; a null variant stands for the empty
    // column.
    QCOMPARE(pai[0][6], rateio ? QVariant() : QVariant(categoria));
    // The parent keeps neither occurrences nor split lines: both now belong to the installments,
    // and leaving them here too would count the same money twice.
    QCOMPARE(cacheDe(id), 0);
    QVERIFY(linhasDe(id).isEmpty());

    const QList<QVariantList> filhas = d->rows(
        QStringLiteral("select ID, VALOR, NUMERO, NUMERODOC, VENCIMENTO, PARCELA, NUM_PARCELA, QTDE_PARCELAS, STATUS,"
                       " DESCRICAO, CONTA_ID from PROGRAMACAO where PROGRAMACAO_ID = :id order by NUM_PARCELA"),
        pid);
    QCOMPARE(filhas.size(), 3);
    const QList<double> valores{33.33, 33.33, 33.34};
    // Each date is counted from the first one, not from the one before it: 31/05 shortens to
    // 30/06, yet the third is 31/07 and not 30/07.
    const QList<QDate> datas{QDate(2024, 5, 31), QDate(2024, 6, 30), QDate(2024, 7, 31)};
    // Each line is divided by itself: 60,00 / 3 = 20,00 and 40,00 / 3 = 13,33 with one cent left,
    // which goes to the last installment. There 20,00 + 13,34 = 33,34, matching its value.
    const QList<QList<double>> linhas{{20, 13.33}, {20, 13.33}, {20, 13.34}};
    for (int i = 0; i < 3; ++i) {
        const int parcela = filhas[i][0].toInt();
        // mid(1) skips the generated ID. NUMERO is the parent's, shared by all three, while
        // NUMERODOC tells them apart as 1/3, 2/3 and 3/3.
        QCOMPARE(filhas[i].mid(1),
                 (QVariantList{valores[i], numero, QStringLiteral("%1/3").arg(i + 1), datas[i], 1, i + 1, 3, 0,
                               QStringLiteral("Reforma"), conta}));
        QCOMPARE(cacheDe(parcela), 1);
        QList<double> suas;
        for (const QVariantList &l : linhasDe(parcela))
            suas << l[1].toDouble();
        QCOMPARE(suas, rateio ? linhas[i] : QList<double>{});
    }
}

// Goes through the refusals in the order the checks run: first the account, then the value. Each
// step repairs one thing so that the next check is reached.
void tst_Parcelamento::botaoDividir()
{
    // With a second account beside the one from init, the editor opens with none chosen, which the
    // first refusal needs.
    d->conta(QStringLiteral("Carteira"));
    QVERIFY(DriveModal([&] { d->prog->NovaContaPagar(); }, [&](QWidget *dlg) {
        auto *dividir = Find<TznButton>(dlg, QStringLiteral("btParcelar"));
        // The trailing spaces belong to the caption and the comparison is exact.
        QCOMPARE(dividir->text(), QStringLiteral("Dividir em Parcelas  "));
        QVERIFY(dividir->isVisible());
        QVERIFY(!dividir->isEnabled());
        auto *freq = Find<QComboBox>(dlg, QStringLiteral("lkpFrequencia"));
        freq->setCurrentIndex(freq->findData(5));
        QVERIFY(dividir->isEnabled());
        // The button follows the frequency in both directions: going back to value 1 must disable
        // it again, not just leave it as the last change set it.
        freq->setCurrentIndex(freq->findData(1));
        QVERIFY(!dividir->isEnabled());
        freq->setCurrentIndex(freq->findData(5));

        // No account: refused before the drop-down, and by the division itself.
        user->Ok(QStringLiteral("Informe uma Conta para realizar o parcelamento."));
        clicar(dlg, QStringLiteral("btParcelar"));
        QCOMPARE(focado(dlg), QStringLiteral("lkpConta"));
        user->Ok(QStringLiteral("Informe uma conta para parcelar o agendamento."));
        // Called directly because the button stops at its own account check and never gets this
        // far. GerarParcelas repeats the check with a different message and returns false.
        QVERIFY(!editor(dlg)->GerarParcelas(3, QDate(2024, 6, 1)));
        QCOMPARE(focado(dlg), QStringLiteral("lkpConta"));
        auto *contas = Find<QComboBox>(dlg, QStringLiteral("lkpConta"));
        contas->setCurrentIndex(contas->findData(conta));
        // The account is now set and the value still empty, so the same call gets past the first
        // check and stops at the second.
        user->Ok(QStringLiteral("O valor para parcelamento deve ser maior que zero."));
        QVERIFY(!editor(dlg)->GerarParcelas(3, QDate(2024, 6, 1)));
        QCOMPARE(focado(dlg), QStringLiteral("cedValor"));
        // Neither refusal may leave part of a division behind in the query.
        QCOMPARE(parcelas().recordCount(), 0);
        // A cancelled drop-down divides nothing.
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("90"));
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btParcelar")); },
                           [&](QWidget *p) { clicar(p, QStringLiteral("btCancelar")); }));
        QCOMPARE(parcelas().recordCount(), 0);
        // Still visible means the schedule still counts as undivided, so the user can try again.
        QVERIFY(dividir->isVisible());
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    // The editor was cancelled after all this, so the table must still be empty; init's fixture
    // starts without schedules.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO")).toInt(), 0);
}

// The installment editor: its number text, the value locked by split lines (not on a sibling
// without them), a split line removed and another added, written when the schedule is saved.
void tst_Parcelamento::parcelaComRateio()
{
    const Parcelado p = parcelado();
    // EditarProgramacao returns 1 when the editor is saved. The tests here also see 2 for a
    // cancelled editor and 4 for one left through the link to the parent.
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(p.pai, QDate(), false, true), 1); },
                       [&](QWidget *dlg) {
                           // Moves the shared query to the second installment, the one with split
                           // lines; the edit button opens whichever row is current.
                           QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[1]));
                           QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btEditParcela")); }, [&](QWidget *pf) {
                               QCOMPARE(pf->windowTitle(), QStringLiteral("Parcela a Pagar | Agendamento"));
                               // The schedule number padded to five digits, then the installment
                               // number and the count: 12, second of three.
                               QCOMPARE(edit(pf, QStringLiteral("edtNumParcela"))->text(), QStringLiteral("00012-2/3"));
                               // The value is the sum of the split lines, so typing over it would
                               // break that equality.
                               QVERIFY(!edit(pf, QStringLiteral("cedValor"))->isEnabled());
                               QVERIFY(!edit(pf, QStringLiteral("edtCliente"))->isEnabled());
                               DriveModal([&] { clicar(pf, QStringLiteral("btRateio")); }, [&](QWidget *r) {
                                   // The delete buttons are looked up after this click, once the
                                   // lines are open for editing.
                                   clicar(r, QStringLiteral("btEditarRateio"));
                                   const auto apagar = r->findChildren<TznButton *>(QStringLiteral("btApagarLinha"));
                                   QCOMPARE(apagar.size(), 2);
                                   user->Yes(QStringLiteral("Tem certeza que quer apagar o item atual?"));
                                   // Both delete buttons carry the same object name, so clicar
                                   // could not tell them apart. Index 1 is the 13,33 line, which
                                   // leaves 20,00 and 33,33 - 20,00 = 13,33 still to assign.
                                   QTest::mouseClick(apagar[1], Qt::LeftButton);
                                   // The new line takes what is left, 13,33.
                                   Find<TkxDBExtLookupComboBox>(r, QStringLiteral("lkpPlanoConta"))->SetEditValue(categoria);
                                   digitar(edit(r, QStringLiteral("edtDescricao")), QStringLiteral("Nova"));
                                   clicar(r, QStringLiteral("btAdicionar"));
                                   clicar(r, QStringLiteral("btOK"));
                               });
                               clicar(pf, QStringLiteral("btnSalvar"));
                           }));
                           // Nothing reaches the file before the schedule is saved.
                           QCOMPARE(linhasDe(p.parcelas[1]).size(), 2);
                           // The third installment has no split lines, so its value must stay open
                           // to editing even though its sibling was just handled in the same
                           // session.
                           QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[2]));
                           QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btEditParcela")); }, [&](QWidget *pf) {
                               QCOMPARE(edit(pf, QStringLiteral("edtNumParcela"))->text(), QStringLiteral("00012-3/3"));
                               QVERIFY(edit(pf, QStringLiteral("cedValor"))->isEnabled());
                               clicar(pf, QStringLiteral("btnCancelar"));
                           }));
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    // Sorted by value, so the untouched 20,00 line comes first whatever ids the rows have.
    const QList<QVariantList> linhas = d->rows(
        QStringLiteral("select ID, DESCRICAO, VALOR from PROGRAMACAO_DIV where PROGRAMACAO_ID = :p order by VALOR desc"),
        {{QStringLiteral("p"), p.parcelas[1]}});
    QCOMPARE(linhas.size(), 2);
    // The same ID shows that the line left alone was kept and not deleted and written again.
    QCOMPARE(linhas[0], (QVariantList{p.linhas[0], QStringLiteral("Linha 20"), 20.0}));
    // The new line has the same 13,33 as the deleted one, so the ID is what proves that one row
    // was removed and another inserted.
    QVERIFY(linhas[1][0].toInt() != p.linhas[1]);
    QCOMPARE(linhas[1].mid(1), (QVariantList{QStringLiteral("Nova"), 13.33}));
}

// A cancelled schedule editor writes none of its installments' split-line changes.
void tst_Parcelamento::cancelarNaoGravaRateio()
{
    const Parcelado p = parcelado();
    // Takes in the whole table, not just the second installment's lines, so a stray row written
    // for any schedule would show up too.
    const auto estado = [&] {
        return d->rows(QStringLiteral("select ID, PROGRAMACAO_ID, VALOR from PROGRAMACAO_DIV order by ID"), semParams);
    };
    const QList<QVariantList> antes = estado();
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(p.pai, QDate(), false, true), 2); },
                       [&](QWidget *dlg) {
                           QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[1]));
                           QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btEditParcela")); }, [&](QWidget *pf) {
                               // Cancels at the innermost level as well: a line is deleted, then
                               // the split dialog is abandoned, the installment is saved and the
                               // schedule is cancelled.
                               DriveModal([&] { clicar(pf, QStringLiteral("btRateio")); }, [&](QWidget *r) {
                                   clicar(r, QStringLiteral("btEditarRateio"));
                                   user->Yes(QStringLiteral("Tem certeza que quer apagar o item atual?"));
                                   QTest::mouseClick(r->findChildren<TznButton *>(QStringLiteral("btApagarLinha"))[0],
                                                     Qt::LeftButton);
                                   clicar(r, QStringLiteral("btCancelar"));
                               });
                               // The value is still locked, so the installment still counts as
                               // split after the deletion was abandoned.
                               QVERIFY(edit(pf, QStringLiteral("cedValor"))->isEnabled() == false);
                               clicar(pf, QStringLiteral("btnSalvar"));
                           }));
                           // The installment editor was saved, but that save reaches no further
                           // than the open schedule; cancelling here must discard it.
                           clicar(dlg, QStringLiteral("btnCancelar"));
                       }));
    QCOMPARE(estado(), antes);
}

// "Em aberto" hides settled rows; the bold row is the next open one; "Apagar " removes an
// installment at the save, with its occurrence and split lines, and the parent follows.
void tst_Parcelamento::apagarEFiltrarParcelas()
{
    // The first installment is settled, so the second is the next one to pay from the start.
    const Parcelado p = parcelado({1, 0, 0});
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(p.pai, QDate(), false, true), 1); },
                       [&](QWidget *dlg) {
                           auto *grade = Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"));
                           QCOMPARE(grade->RecordCount(), 3);
                           QCOMPARE(editor(dlg)->ProxParcelaID(), p.parcelas[1]);
                           // A settled installment can be neither edited nor deleted.
                           QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[0]));
                           // The buttons are enabled or disabled by the current row, so moving the
                           // query is enough to change them.
                           QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btDelParcela"))->isEnabled());
                           QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btEditParcela"))->isEnabled());
                           // The button is a toggle: 3 rows, then the 2 open ones, then 3 again.
                           clicar(dlg, QStringLiteral("btEmAberto"));
                           QCOMPARE(grade->RecordCount(), 2);
                           clicar(dlg, QStringLiteral("btEmAberto"));
                           QCOMPARE(grade->RecordCount(), 3);

                           // Positions the query again, because the filter changed the set of rows
                           // and may have moved the current one.
                           QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[1]));
                           // Answering no must leave the row where it is; the same question is
                           // then answered with yes.
                           user->No(QStringLiteral("Deseja apagar a parcela selecionada?"));
                           clicar(dlg, QStringLiteral("btDelParcela"));
                           QCOMPARE(grade->RecordCount(), 3);
                           user->Yes(QStringLiteral("Deseja apagar a parcela selecionada?"));
                           clicar(dlg, QStringLiteral("btDelParcela"));
                           QCOMPARE(grade->RecordCount(), 2);
                           // With the second installment gone and the first settled, the third is
                           // the one left to pay.
                           QCOMPARE(editor(dlg)->ProxParcelaID(), p.parcelas[2]);
                           // Still in the file until the save.
                           QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where ID = :id"),
                                                 {{QStringLiteral("id"), p.parcelas[1]}})
                                        .toInt(),
                                    1);
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where ID = :id"),
                          {{QStringLiteral("id"), p.parcelas[1]}})
                 .toInt(),
             0);
    QVERIFY(linhasDe(p.parcelas[1]).isEmpty());
    QCOMPARE(cacheDe(p.parcelas[1]), 0);
    // The neighbour keeps its occurrence: the deletion must not reach beyond the chosen
    // installment.
    QCOMPARE(cacheDe(p.parcelas[2]), 1);
    QCOMPARE(cacheDe(p.pai), 0);
    // The parent now mirrors the third installment, 33,34 due 10/08. QTDE_PARCELAS counts the open
    // ones: three, less one settled and one deleted, is 1.
    QCOMPARE(d->rows(QStringLiteral("select STATUS, VALOR, VENCIMENTO, QTDE_PARCELAS from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{0, 33.34, QDate(2024, 8, 10), 1}}));
}

// With two installments settled, deleting the last open one leaves nothing to pay, so the parent
// must end up settled although no payment was made in this session.
void tst_Parcelamento::ultimaParcelaApagadaQuitaOPai()
{
    const Parcelado p = parcelado({1, 1, 0});
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(p.pai, QDate(), false, true), 1); },
                       [&](QWidget *dlg) {
                           QVERIFY(parcelas().locate(QStringLiteral("ID"), p.parcelas[2]));
                           user->Yes(QStringLiteral("Deseja apagar a parcela selecionada?"));
                           clicar(dlg, QStringLiteral("btDelParcela"));
                           // -1 stands for no open installment left.
                           QCOMPARE(editor(dlg)->ProxParcelaID(), -1);
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    QCOMPARE(d->committed(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"),
                          {{QStringLiteral("id"), p.pai}})
                 .toInt(),
             1);
    // The two settled installments stay as a record of what was paid; only the open one is
    // removed.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO where PROGRAMACAO_ID = :id"),
                          {{QStringLiteral("id"), p.pai}})
                 .toInt(),
             2);
}

// A new installment is numbered after the highest one, also when a lower one was deleted;
// its editor checks the account and the value.
void tst_Parcelamento::adicionarParcela()
{
    const Parcelado p = parcelado();
    // Leaves numbers 2 and 3. Counting the rows and adding one would give 3 again and clash with
    // an existing installment; the highest number plus one gives 4.
    d->exec(QStringLiteral("delete from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), p.parcelas[0]}});
    QVERIFY(DriveModal([&] { QCOMPARE(d->prog->EditarProgramacao(p.pai, QDate(), false, true), 1); },
                       [&](QWidget *dlg) {
                           QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btAddParcela")); }, [&](QWidget *pf) {
                               // The count after the slash stays 3, so the new installment reads
                               // 4/3.
                               QCOMPARE(edit(pf, QStringLiteral("edtNumParcela"))->text(), QStringLiteral("00012-4/3"));
                               // The test never types a due date, so this proposed one is what the
                               // saved row is expected to hold.
                               QCOMPARE(edit(pf, QStringLiteral("edtVencimento"))->text(), QStringLiteral("10/05/2024"));
                               auto *contas = Find<QComboBox>(pf, QStringLiteral("lkpConta"));
                               QCOMPARE(contas->currentData().toInt(), conta);
                               // Index -1 clears the account that was filled in, to provoke the
                               // first refusal. The account is checked before the value, so the
                               // two messages come one at a time.
                               contas->setCurrentIndex(-1);
                               user->Ok(QStringLiteral("Por favor informe a conta para pagamento"));
                               clicar(pf, QStringLiteral("btnSalvar"));
                               QCOMPARE(focado(pf), QStringLiteral("lkpConta"));
                               contas->setCurrentIndex(contas->findData(conta));
                               user->Ok(QStringLiteral("O valor do pagamento deve ser maior que zero."));
                               clicar(pf, QStringLiteral("btnSalvar"));
                               QCOMPARE(focado(pf), QStringLiteral("cedValor"));
                               digitar(edit(pf, QStringLiteral("cedValor")), QStringLiteral("10"));
                               clicar(pf, QStringLiteral("btnSalvar"));
                           }));
                           // The new one is due first: it becomes the next open installment.
                           QCOMPARE(editor(dlg)->ProxParcelaID(), ProgramacaoFixture::ids(parcelas()).constLast());
                           clicar(dlg, QStringLiteral("btnSalvar"));
                       }));
    // Sorted by installment number, so the last row is the new number 4. It takes the schedule
    // number 12 from its parent.
    QCOMPARE(d->rows(QStringLiteral("select NUM_PARCELA, VALOR, VENCIMENTO, NUMERO, PARCELA from PROGRAMACAO"
                                    " where PROGRAMACAO_ID = :id order by NUM_PARCELA"),
                     {{QStringLiteral("id"), p.pai}})
                 .constLast(),
             (QVariantList{4, 10.0, QDate(2024, 5, 10), 12, 1}));
    // The parent moves to the new installment's 10,00 and 10/05, and its count is 3 again: the two
    // that were left plus the new one.
    QCOMPARE(d->rows(QStringLiteral("select VALOR, VENCIMENTO, QTDE_PARCELAS from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), p.pai}}),
             (QList<QVariantList>{{10.0, QDate(2024, 5, 10), 3}}));
}

// "Ver parcelamento..." closes the installment's editor and opens its parent's.
void tst_Parcelamento::verParcelamento()
{
    const Parcelado p = parcelado();
    int r = 0;
    // Takes one callback per dialog, in order. The two editors follow each other and are not
    // nested: the first must close before the second is driven, which DriveModal's single callback
    // does not cover.
    QVERIFY(DriveSequence([&] { r = d->prog->EditarProgramacao(p.parcelas[0], QDate(2024, 9, 1), false, true); },
                          {[&](QWidget *dlg) {
                               QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnAviso"))->isVisible());
                               QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbAviso"))->text(),
                                        QStringLiteral("Este agendamento faz parte de um conjunto de parcelas."));
                               auto *ver = Find<TznButton>(dlg, QStringLiteral("btVerGrupo"));
                               QVERIFY(ver->isVisible());
                               QCOMPARE(ver->text(), QStringLiteral("Ver parcelamento..."));
                               // An installment can be neither divided again nor given a frequency
                               // of its own.
                               QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btParcelar"))->isVisible());
                               QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpFrequencia"))->isVisible());
                               clicar(dlg, QStringLiteral("btVerGrupo"));
                           },
                           [&](QWidget *dlg) {
                               // The shared schedule query now stands on the parent, which shows
                               // that the second editor was opened on it and not on the
                               // installment again.
                               QCOMPARE(d->prog->qrProgramacao.fieldByName(QStringLiteral("ID")).asInteger(), p.pai);
                               QCOMPARE(Find<kit::GridView>(dlg, QStringLiteral("grdParcelas"))->RecordCount(), 3);
                               clicar(dlg, QStringLiteral("btnCancelar"));
                           }}));
    // 4 tells the caller that the first editor was left for the parent, and it is returned even
    // though the second editor was then cancelled.
    QCOMPARE(r, 4);
}

// After a settlement elsewhere: the parent in the file follows qrParcela when it is open on
// it, and is settled once no installment is open.
void tst_Parcelamento::atualizarPaiDepoisDaBaixa()
{
    const Parcelado p = parcelado({1, 0, 0});
    // Reads the parent afresh on each call, so the same lambda serves before and after every
    // update.
    const auto pai = [&] {
        return d->rows(QStringLiteral("select STATUS, VALOR, VENCIMENTO, QTDE_PARCELAS from PROGRAMACAO where ID = :id"),
                       {{QStringLiteral("id"), p.pai}});
    };
    const QList<QVariantList> antes = pai();
    // qrParcela is not open yet, so there are no installments to count and the parent must stay
    // exactly as it was, still showing the first installment's 10/06 and a count of 3.
    d->prog->AtualizarQtdeParcelas(p.pai);
    QCOMPARE(pai(), antes);
    // The parameter decides whose installments the query loads, so it has to be set before open().
    parcelas().paramByName(QStringLiteral("pProgramacao_id")).setValue(p.pai);
    parcelas().open();
    d->prog->AtualizarQtdeParcelas(p.pai);
    // Now the parent follows the second installment: due 10/07, with two still open. Its value
    // stays 33,33 because the first two installments are equal.
    QCOMPARE(pai(), (QList<QVariantList>{{0, 33.33, QDate(2024, 7, 10), 2}}));
    // Closed again so that VerParcelas below is tried without an open query to lean on.
    parcelas().close();

    // Two installments are still open, so the parent must not be settled yet.
    d->prog->VerParcelas(p.pai);
    QCOMPARE(pai()[0][0].toInt(), 0);
    // Settles every installment directly in the table, bypassing the editor, as a payment made
    // elsewhere would; the parent's own status does not change until VerParcelas runs.
    d->exec(QStringLiteral("update PROGRAMACAO set STATUS = 1 where PROGRAMACAO_ID = :id"), {{QStringLiteral("id"), p.pai}});
    d->prog->VerParcelas(p.pai);
    QCOMPARE(pai()[0][0].toInt(), 1);
}

// Creates the application object the widgets need and runs the private slots in the order they are
// declared. The .moc include has to follow the class, because Q_OBJECT is used in a source file
// and not in a header.
QTEST_MAIN(tst_Parcelamento)
#include "tst_Parcelamento.moc"
