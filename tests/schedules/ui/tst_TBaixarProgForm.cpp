// The settlement dialog of a schedule offscreen over a real data file, opened by the data
// module as the user would: the interest and fine proposed for late payments, the paid value
// as fine, interest and paid value are typed, the split-line and other refusals, a quote for
// another currency, and settling from the schedule editor (a new schedule, a one-off, a
// schedule divided into installments in the same dialog).
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "data/DB.Utils.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/TProgramacaoForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

// The day the dialog takes as today: proposta() expects it in "edtData" as 10/05/2024. The clock
// is not set in this file, so the constant has to agree with the date the fixture works with.
const QDate Hoje(2024, 5, 10);

// As a person types: into the edit, everything selected, then Tab out.
void digitar(QLineEdit *e, const QString &texto)
{
    // Leaving an edit is what commits fine, interest and paid value: the window must be the
    // active one for the focus to move, as it is for a person.
    QWidget *janela = e->window();
    // Asks for activation only when needed, then waits, because the window becomes active
    // asynchronously.
    if (!janela->isActiveWindow()) {
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela));
    }
    e->setFocus();
    // With everything selected, the first key replaces the old text instead of being inserted into
    // it.
    e->selectAll();
    QTest::keyClicks(e, texto);
    // Tab moves the focus on, and that is when the dialog recalculates; a check made before it
    // would still see the old total.
    QTest::keyClick(e, Qt::Key_Tab);
}

void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

QLineEdit *edit(QWidget *d, const QString &nome) { return Find<QLineEdit>(d, nome); }

QString texto(QWidget *d, const QString &nome) { return edit(d, nome)->text(); }

// The name of the child that has the focus within this window, or an empty string if there is
// none. QWidget::focusWidget() answers for the window even while it is not the active one, which
// suits an offscreen run.
QString focado(QWidget *d) { return d->focusWidget() ? d->focusWidget()->objectName() : QString(); }

} // namespace

// Two groups of tests share this fixture. The first settles an existing schedule with
// BaixarProgramacao(); the "editor" ones start from the schedule editor and reach the same dialog
// through its "btBaixar" button.
class tst_TBaixarProgForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proposta_data();
    void proposta();
    void pagarGravaOQueODialogoMostra();
    void valorPagoDigitado();
    void rateioERecusas();
    void outraMoeda();
    void editorNovaProgramacaoUnica();
    void editorParceladoFicaAberto();
    void editorSemProximaParcela();

private:
    // Inserts a schedule on the current "conta", then sets what the late-payment calculation
    // reads: the interest rate, the fine and whether the rate is per day (0) or per month (1). The
    // default frequency, 5, is monthly.
    int programacao(double valor, const QDate &vencimento, double juros, int calcJuros, double multa, int freq = 5)
    {
        NovaProg p;
        p.conta = conta;
        p.valor = valor;
        p.vencimento = vencimento;
        p.frequencia = freq;
        // Shows up as "00012" in the settlement record, while the transaction takes the number
        // typed in the dialog.
        p.numero = 12;
        const int id = d->programacao(p);
        d->exec(QStringLiteral("update PROGRAMACAO set JUROS = :j, MULTA = :m, CALC_JUROS = :c,"
                               " OBSERVACOES = 'Notas da conta' where ID = :id"),
                {{QStringLiteral("j"), juros}, {QStringLiteral("m"), multa}, {QStringLiteral("c"), calcJuros},
                 {QStringLiteral("id"), id}});
        return id;
    }
    // Adds one split line and marks the schedule as split. The lines alone are not enough: the
    // flag on the schedule goes with them, so both are written here.
    void rateio(int prog, int planConta, double v)
    {
        d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, VALOR, DESCRICAO)"
                               " values (:id, :p, :pc, :v, 'linha')"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), prog}, {QStringLiteral("pc"), planConta},
                 {QStringLiteral("v"), v}});
        d->exec(QStringLiteral("update PROGRAMACAO set TEM_DIVIDIDO = 1 where ID = :id"), {{QStringLiteral("id"), prog}});
    }
    // The table name goes in as text because SQL parameters can carry values only, not
    // identifiers.
    int contar(const QString &tabela)
    {
        return d->committed(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }
    // The driver receives a plain QWidget; the cast gives access to the editor's own calls, such
    // as GerarParcelas() and ProxParcelaID().
    static TProgramacaoForm *editor(QWidget *dlg) { return qobject_cast<TProgramacaoForm *>(dlg); }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    // The account programacao() uses. outraMoeda() points it at another account before creating
    // its schedule.
    int conta = 0;
};

void tst_TBaixarProgForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // Leaves "Banco" as the only account, so the account list of the dialog holds just what the
    // test created.
    d->exec(QStringLiteral("delete from CONTA"));
    conta = d->conta(QStringLiteral("Banco"));
}

void tst_TBaixarProgForm::cleanup()
{
    // A queued answer that was never used means an expected refusal or question did not appear.
    QCOMPARE(user->Pending(), 0);
    user.reset();
    d.reset();
}

void tst_TBaixarProgForm::proposta_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("juros");
    // 0 when the rate is per day, 1 when it is per month.
    QTest::addColumn<int>("mensal");
    QTest::addColumn<double>("multa");
    QTest::addColumn<int>("diasAtraso");
    QTest::addColumn<QString>("jurosTexto");
    QTest::addColumn<QString>("multaTexto");
    QTest::addColumn<QString>("total");
    // 100 at 0.1% a day for 1 day gives 0.10, and the 2% fine gives 2.00, so the total is 102.10.
    QTest::newRow("0,1%/dia e multa, 1 dia") << 100.0 << 0.1 << 0 << 2.0 << 1 << "0,10" << "2,00" << "102,10";
    // 3% of 150 is 4.50 a month; 10 days of a 30-day month take a third of it, 1.50.
    QTest::newRow("3%/mês, 10 dias") << 150.0 << 3.0 << 1 << 0.0 << 10 << "1,50" << "0,00" << "151,50";
    // 2% of 100 is 2.00 a month, and 10/30 of it is 0.666..., rounded to 0.67. The fine is a flat
    // 2.00 whatever the number of days.
    QTest::newRow("2%/mês e multa, 10 dias") << 100.0 << 2.0 << 1 << 2.0 << 10 << "0,67" << "2,00" << "102,67";
    // 0.1% of 5.00 is exactly 0.005, which has to round up to 0.01. A binary fraction just below
    // the half would give 0.00.
    QTest::addRow("meio centavo de juros sobe") << 5.0 << 0.1 << 0 << 0.0 << 1 << "0,01" << "0,00" << "5,01";
    // The same half cent on the fine: 2% of 0.25 is 0.005 and becomes 0.01.
    QTest::addRow("meio centavo de multa sobe") << 0.25 << 0.0 << 0 << 2.0 << 1 << "0,00" << "0,01" << "0,26";
    // 1% of 100 is 1.00 a month, and 15 of 30 days give 0.50.
    QTest::newRow("1%/mês, 15 dias") << 100.0 << 1.0 << 1 << 0.0 << 15 << "0,50" << "0,00" << "100,50";
    // On the due date itself nothing is late, so neither interest nor fine applies although both
    // rates are set.
    QTest::addRow("vence hoje") << 100.0 << 2.0 << 1 << 2.0 << 0 << "0,00" << "0,00" << "100,00";
}

// What the dialog proposes for an item due d days ago, settled today; cancelling writes nothing.
void tst_TBaixarProgForm::proposta()
{
    QFETCH(double, valor);
    QFETCH(double, juros);
    QFETCH(int, mensal);
    QFETCH(double, multa);
    QFETCH(int, diasAtraso);
    QFETCH(QString, jurosTexto);
    QFETCH(QString, multaTexto);
    QFETCH(QString, total);
    const int id = programacao(valor, Hoje.addDays(-diasAtraso), juros, mensal, multa);
    // Starts true, so the check after the dialog proves that cancelling returned false.
    bool r = true;
    QVERIFY(DriveModal([&] { r = d->prog->BaixarProgramacao(id, false, QDate()); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Lançar Conta Programada"));
        QCOMPARE(texto(dlg, QStringLiteral("cedJuros")), jurosTexto);
        QCOMPARE(texto(dlg, QStringLiteral("cedMulta")), multaTexto);
        QCOMPARE(texto(dlg, QStringLiteral("cedDesconto")), QStringLiteral("0,00"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), total);
        QCOMPARE(texto(dlg, QStringLiteral("edtData")), QStringLiteral("10/05/2024"));
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QVERIFY(!r);
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

// "Pagar" writes what the dialog shows: the record and the transaction, the schedule's own
// description and notes on the record, the description typed on the transaction.
void tst_TBaixarProgForm::pagarGravaOQueODialogoMostra()
{
    // One day late at 0.1% a day with a 2% fine, as in the first row of proposta_data(): 0.10 +
    // 2.00 on top of 100 makes the 102.10 stored below.
    const int id = programacao(100, Hoje.addDays(-1), 0.1, 0, 2);
    bool r = false;
    QVERIFY(DriveModal([&] { r = d->prog->BaixarProgramacao(id, false, QDate()); }, [&](QWidget *dlg) {
        QCOMPARE(Find<QGroupBox>(dlg, QStringLiteral("gbProgramacao"))->title(),
                 QStringLiteral("Conta a Pagar Programada"));
        QCOMPARE(Find<QGroupBox>(dlg, QStringLiteral("gbBaixa"))->title(), QStringLiteral("Dados do Pagamento"));
        QCOMPARE(Find<TznButton>(dlg, QStringLiteral("btBaixar"))->text(), QStringLiteral("Pagar"));
        QCOMPARE(texto(dlg, QStringLiteral("edtDescricaoOri")), QStringLiteral("Agendamento %1").arg(id));
        // The schedule's own description is shown but cannot be edited; the one that can is
        // "edtDescricao".
        QVERIFY(!edit(dlg, QStringLiteral("edtDescricaoOri"))->isEnabled());
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpConta"))->currentData().toInt(), conta);
        // The split button is for schedules with split lines, and this one has none.
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btRateio"))->isVisible());
        // The description and number typed differ from the schedule's, so the two queries below
        // show which table receives which.
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Luz de abril"));
        digitar(edit(dlg, QStringLiteral("edtNumero")), QStringLiteral("77"));
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    QVERIFY(r);
    // The amounts are stored apart, not only as a total: 100 original, 0.10 interest, 2.00 fine,
    // no discount. Description, notes and number are those of the schedule.
    QCOMPARE(d->rows(QStringLiteral("select VALOR_ORIGINAL, JUROS, MULTA, DESCONTO, VALOR_PAGO, DESCRICAO, NOTAS,"
                                    " NUMERO, PROGRAMACAO_ID from HISTORICO_PROG")),
             (QList<QVariantList>{{100.0, 0.1, 2.0, 0.0, 102.1, QStringLiteral("Agendamento %1").arg(id),
                                   QStringLiteral("Notas da conta"), QStringLiteral("00012"), id}}));
    // Dated on the day of payment, not on the due date of the day before.
    QCOMPARE(d->rows(QStringLiteral("select VALOR, DESCRICAO, NUMERO, DATA, CONTA_ID from LANCAMENTOS")),
             (QList<QVariantList>{{102.1, QStringLiteral("Luz de abril"), QStringLiteral("77"), Hoje, conta}}));
}

// Fine and interest typed add up on leaving their edits; a lower paid value typed becomes a
// discount, a higher one stays as typed; the record keeps what the dialog showed.
void tst_TBaixarProgForm::valorPagoDigitado()
{
    // Due today with no rates, so interest, fine and discount start at zero and every later figure
    // comes from what is typed.
    const int id = programacao(100, Hoje, 0, 0, 0);
    QVERIFY(DriveModal([&] { QVERIFY(d->prog->BaixarProgramacao(id, false, QDate())); }, [&](QWidget *dlg) {
        digitar(edit(dlg, QStringLiteral("cedMulta")), QStringLiteral("2,00"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("102,00"));
        // Typed key by key, with its trailing zero, as a person does.
        digitar(edit(dlg, QStringLiteral("cedJuros")), QStringLiteral("1,50"));
        QCOMPARE(texto(dlg, QStringLiteral("cedJuros")), QStringLiteral("1,50"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("103,50"));
        // 100.00 is 3.50 below the 103.50 due, and the gap goes to the discount.
        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("100,00"));
        QCOMPARE(texto(dlg, QStringLiteral("cedDesconto")), QStringLiteral("3,50"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("100,00"));
        // Typing more than the amount due leaves the interest, the fine and the earlier 3.50
        // discount alone.
        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("110,00"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("110,00"));
        QCOMPARE(texto(dlg, QStringLiteral("cedDesconto")), QStringLiteral("3,50"));
        // Back to 100, this time without decimals. The figures add up again: 100 + 2 + 1.50 -
        // 3.50.
        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("100"));
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    QCOMPARE(d->rows(QStringLiteral("select MULTA, JUROS, DESCONTO, VALOR_PAGO from HISTORICO_PROG")),
             (QList<QVariantList>{{2.0, 1.5, 3.5, 100.0}}));
    QCOMPARE(d->committed(QStringLiteral("select VALOR from LANCAMENTOS")).toDouble(), 100.0);
}

// Each refusal keeps the dialog open on its control: no account, a paid value of zero, a paid
// value other than the split lines' total (60 + 40 refuse 103,50 and take 100,00).
void tst_TBaixarProgForm::rateioERecusas()
{
    const int id = programacao(100, Hoje, 0, 0, 0);
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int agua = d->categoria(QStringLiteral("Água"), 2, 1);
    // The two lines total 100, the schedule's value; that is the only paid value the dialog will
    // accept.
    rateio(id, luz, 60);
    rateio(id, agua, 40);
    QVERIFY(DriveModal([&] { QVERIFY(d->prog->BaixarProgramacao(id, false, QDate())); }, [&](QWidget *dlg) {
        // A split schedule has several categories, so the button to the split takes the place of
        // the single category list.
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("btRateio"))->isVisible());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("lkpPlanoConta"))->isVisible());

        auto *contas = Find<QComboBox>(dlg, QStringLiteral("lkpConta"));
        contas->setCurrentIndex(-1);
        // Queued before the click: the message is modal, so the click does not return until it has
        // been answered.
        user->Ok(QStringLiteral("Informar uma conta."));
        clicar(dlg, QStringLiteral("btBaixar"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(focado(dlg), QStringLiteral("lkpConta"));
        // The refusal left the dialog without an account, so it is chosen again; otherwise the
        // next click would stop at the same check.
        contas->setCurrentIndex(contas->findData(conta));

        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("0"));
        user->Ok(QStringLiteral("O valor não pode ser zero."));
        clicar(dlg, QStringLiteral("btBaixar"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(focado(dlg), QStringLiteral("cedValorPago"));

        // The zero typed as paid value turned the whole amount into a discount. Clearing it first
        // lets the total come out as 100 + 2 + 1.50 = 103.50.
        digitar(edit(dlg, QStringLiteral("cedDesconto")), QStringLiteral("0"));
        digitar(edit(dlg, QStringLiteral("cedMulta")), QStringLiteral("2"));
        digitar(edit(dlg, QStringLiteral("cedJuros")), QStringLiteral("1,5"));
        QCOMPARE(texto(dlg, QStringLiteral("cedValorPago")), QStringLiteral("103,50"));
        user->Ok(QStringLiteral("O Valor Total da lançamento é diferente do total do Rateio do Agendamento.\r\n\r\n"
                                "É preciso corrigir o Valor Total ou o editar Rateio para ajustar os valores."));
        clicar(dlg, QStringLiteral("btBaixar"));
        QVERIFY(dlg->isVisible());
        QCOMPARE(focado(dlg), QStringLiteral("cedValorPago"));
        // Three refusals so far and no transaction written.
        QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);

        // 100.00 agrees with 60 + 40 again; the 3.50 of fine and interest is offset by the
        // discount.
        digitar(edit(dlg, QStringLiteral("cedValorPago")), QStringLiteral("100,00"));
        clicar(dlg, QStringLiteral("btBaixar"));
    }));
    QCOMPARE(d->rows(QStringLiteral("select PLANCONTA_ID, VALOR from LANCAMENTOS_DIV order by VALOR")),
             (QList<QVariantList>{{agua, 40.0}, {luz, 60.0}}));
    QCOMPARE(d->committed(QStringLiteral("select VALOR_PAGO from HISTORICO_PROG")).toDouble(), 100.0);
}

// An account in another currency asks the quote: cancelling it keeps the settlement open,
// the quote given goes to the transaction.
void tst_TBaixarProgForm::outraMoeda()
{
    const int usd = d->moeda(QStringLiteral("US$"), 5.25);
    // Assigned before programacao() runs, since that is where the schedule picks up its account.
    conta = d->conta(QStringLiteral("Conta em dólares"), 1, usd);
    const int id = programacao(100, Hoje, 0, 0, 0);
    QVERIFY(DriveModal([&] { QVERIFY(d->prog->BaixarProgramacao(id, false, QDate())); }, [&](QWidget *dlg) {
        // A second modal drive inside the first: the click on "btBaixar" opens the quote window
        // over the settlement and returns once that window is closed.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btBaixar")); },
                           [&](QWidget *cot) { clicar(cot, QStringLiteral("btCancelar")); }));
        QVERIFY(dlg->isVisible());
        QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btBaixar")); }, [&](QWidget *cot) {
            // Different from the currency's registered 5.25, so the 5.5 found on the transaction
            // can only be the quote typed.
            digitar(edit(cot, QStringLiteral("cedCotacao")), QStringLiteral("5,5"));
            clicar(cot, QStringLiteral("btOk"));
        }));
    }));
    QCOMPARE(d->rows(QStringLiteral("select CONTA_ID, VALOR, COTACAO from LANCAMENTOS")),
             (QList<QVariantList>{{conta, 100.0, 5.5}}));
}

// "Pagar" on a new one-off schedule saves it first, settles it and closes the editor with 1;
// the schedule is settled and has no occurrences left.
void tst_TBaixarProgForm::editorNovaProgramacaoUnica()
{
    int id = 0;
    QVERIFY(DriveModal([&] { id = d->prog->NovaContaPagar(); }, [&](QWidget *dlg) {
        auto *pagar = Find<TznButton>(dlg, QStringLiteral("btBaixar"));
        QVERIFY(pagar->isVisible());
        QCOMPARE(pagar->text(), QStringLiteral("Pagar"));
        digitar(edit(dlg, QStringLiteral("edtDescricao")), QStringLiteral("Conserto"));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("80"));
        // The settlement opens over the editor. Its confirmation closes both, which is why no
        // "btnSalvar" is clicked here.
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btBaixar")); }, [&](QWidget *baixa) {
            // The schedule is in the file while its settlement is shown.
            QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), 1);
            QCOMPARE(texto(baixa, QStringLiteral("cedValorPago")), QStringLiteral("80,00"));
            clicar(baixa, QStringLiteral("btBaixar"));
        }));
    }));
    QVERIFY(id > 0);
    QCOMPARE(d->rows(QStringLiteral("select STATUS, DESCRICAO, VALOR from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{saQuitado, QStringLiteral("Conserto"), 80.0}}));
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID, VALOR_PAGO from HISTORICO_PROG")),
             (QList<QVariantList>{{id, 80.0}}));
    // The occurrences kept for the schedule must be gone, or a settled one-off would still be
    // listed as due.
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE")).toInt(), 0);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 1);
}

// A schedule divided in the editor keeps "Pagar": it saves everything, settles the first
// installment and stays open with the second one bold; the parent follows it.
void tst_TBaixarProgForm::editorParceladoFicaAberto()
{
    int id = 0;
    // Kept outside the lambda because the ids are compared with the file after the editor has
    // closed.
    QList<int> parcelas;
    QVERIFY(DriveModal([&] { id = d->prog->NovaContaPagar(); }, [&](QWidget *dlg) {
        auto *freq = Find<QComboBox>(dlg, QStringLiteral("lkpFrequencia"));
        // Installments need a repeating schedule; 5 is the monthly one, which puts the second on
        // 10 June.
        freq->setCurrentIndex(freq->findData(5));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("300"));
        // 300 in three parts from 10 May, so the settlement below has to show 100,00 and not the
        // whole value.
        QVERIFY(editor(dlg)->GerarParcelas(3, QDate(2024, 5, 10)));
        parcelas = ProgramacaoFixture::ids(d->prog->qrParcela);
        QCOMPARE(parcelas.size(), 3);
        QVERIFY(DriveModal([&] { clicar(dlg, QStringLiteral("btBaixar")); },
                           [&](QWidget *baixa) {
                               QCOMPARE(texto(baixa, QStringLiteral("cedValorPago")), QStringLiteral("100,00"));
                               clicar(baixa, QStringLiteral("btBaixar"));
                           }));
        QVERIFY(dlg->isVisible());
        QCOMPARE(editor(dlg)->ProxParcelaID(), parcelas[1]);
        // The installment query has moved as well, so the current row is the next one to pay.
        QCOMPARE(d->prog->qrParcela.fieldByName(QStringLiteral("ID")).asInteger(), parcelas[1]);
        // The editor stayed open after the settlement, so the test has to close it for the modal
        // call to return.
        clicar(dlg, QStringLiteral("btnSalvar"));
    }));
    QVERIFY(id > 0);
    QCOMPARE(d->rows(QStringLiteral("select ID, STATUS from PROGRAMACAO where PROGRAMACAO_ID = :id order by NUM_PARCELA"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{parcelas[0], saQuitado}, {parcelas[1], saAberto}, {parcelas[2], saAberto}}));
    // The parent stays open with two installments left and takes the due date of the second, 10
    // June.
    QCOMPARE(d->rows(QStringLiteral("select STATUS, QTDE_PARCELAS, VENCIMENTO from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{saAberto, 2, QDate(2024, 6, 10)}}));
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID, NUMERO from HISTORICO_PROG")).size(), 1);
    // The record belongs to the first installment, not to the parent schedule.
    QCOMPARE(d->committed(QStringLiteral("select PROGRAMACAO_ID from HISTORICO_PROG")).toInt(), parcelas[0]);
}

// With no open installment left to find, nothing is settled and the dialog stays open.
void tst_TBaixarProgForm::editorSemProximaParcela()
{
    QVERIFY(DriveModal([&] { d->prog->NovaContaReceber(); }, [&](QWidget *dlg) {
        auto *freq = Find<QComboBox>(dlg, QStringLiteral("lkpFrequencia"));
        freq->setCurrentIndex(freq->findData(5));
        digitar(edit(dlg, QStringLiteral("cedValor")), QStringLiteral("50"));
        // A single installment, deleted right below, leaves a divided schedule with nothing left
        // to receive.
        QVERIFY(editor(dlg)->GerarParcelas(1, QDate(2024, 5, 10)));
        user->Yes(QStringLiteral("Deseja apagar a parcela selecionada?"));
        clicar(dlg, QStringLiteral("btDelParcela"));
        QCOMPARE(Find<TznButton>(dlg, QStringLiteral("btBaixar"))->text(), QStringLiteral("Receber"));
        // The word follows the kind of schedule: this one is a receivable, so both the button and
        // the refusal speak of receiving.
        user->Ok(QStringLiteral("Não foi possível receber a parcela"));
        clicar(dlg, QStringLiteral("btBaixar"));
        QVERIFY(dlg->isVisible());
        // Nothing was settled and the editor is still open, so it is closed by cancelling before
        // the tables are counted.
        clicar(dlg, QStringLiteral("btnCancelar"));
    }));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

QTEST_MAIN(tst_TBaixarProgForm)
#include "tst_TBaixarProgForm.moc"
