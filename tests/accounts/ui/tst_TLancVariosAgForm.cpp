// An entry that settled several schedules, opened from the transactions module through the
// dialog the screen tier installs, offscreen on a real data file: the schedules listed with
// their total, the value the settlement paid kept, and the transaction editor's checks.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "schedules/ProgramacaoFixture.h"

#include "accounts/TBaixaAg.h"
#include "accounts/TContasController.h"
#include "contacts/TPessoasController.h"
#include "kit/TznButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

// Each test runs on a fixture that init() builds afresh: baixaDeTres() creates the settlement,
// EditarLancamento opens it, and a callback drives the dialog while that call is still blocked.
// Answers to message boxes are queued on user before the click that raises them. What was or
// wasn't written is read from the database after the dialog has closed.
class tst_TLancVariosAgForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tresAgendamentos();
    void cancelarNaoGrava();

private:
    // A payment of 180,00 (5,00 of interest) of three payables of 100, 50 and 25, the last
    // one of an income category, with its settlement records; the transaction's id.
    int baixaDeTres();

    // Created first and released last, because the data file it holds is used while the objects
    // below it are set up.
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<TContasController> contas;
    std::unique_ptr<TPessoasController> pessoas;
    std::unique_ptr<KitTestResponder> user;
    // Schedule ids in creation order, filled by baixaDeTres(); progs[i] is also the schedule
    // expected on row i of the grid.
    QList<int> progs;
};

void tst_TLancVariosAgForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    contas = std::make_unique<TContasController>();
    pessoas = std::make_unique<TPessoasController>();
    user = std::make_unique<KitTestResponder>();
    d->exec(QStringLiteral("update CONFIG set CONF_CLIENTE = 0, CONF_PLANCONTA = 0"));
    // The update above went straight to the table, so the open dataset still holds the old row;
    // closing and reopening it makes the new values visible.
    d->config->qrViewConfig.close();
    d->config->qrViewConfig.open();
}

void tst_TLancVariosAgForm::cleanup()
{
    // An answer still queued means a question the test expected was never asked, so the test fails
    // here even if its own checks passed.
    QCOMPARE(user->Pending(), 0);
    // Reverse order of init(): the controllers go before the fixture they were built on.
    user.reset();
    pessoas.reset();
    contas.reset();
    d.reset();
}

// Returns -1 when the settlement is refused, which is why callers check for an id above zero
// before opening the dialog.
int tst_TLancVariosAgForm::baixaDeTres()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    const int aluguel = d->categoria(QStringLiteral("Aluguel"), 2, 1);
    const int venda = d->categoria(QStringLiteral("Venda"), 1, 0);
    const int padaria = d->cliente(QStringLiteral("Padaria"));
    // The numbers 3, 1, 2 are out of sequence on purpose for the grid check: rows must come in
    // creation order, not by number. Just the first has a contact, so the other two must show a
    // blank one.
    progs = {d->programacao({.conta = banco, .valor = 100, .cliente = padaria, .planConta = aluguel, .numero = 3}),
             d->programacao({.conta = banco, .valor = 50, .planConta = aluguel, .numero = 1}),
             d->programacao({.conta = banco, .valor = 25, .planConta = venda, .numero = 2})};
    TBaixaAg baixa;
    const QList<std::pair<int, double>> itens{{aluguel, 100}, {aluguel, 50}, {venda, 25}};
    // The parts are described as "Parte 1" to "Parte 3", while the grid is expected to show
    // "Agendamento" and the id, so a grid filled from the parts instead of the schedules would
    // fail.
    for (int i = 0; i < 3; ++i)
        baixa.Agendamentos << TznAgendamentoBaixa{.ID = progs[i], .Tipo = 1, .PlanoDeContaId = itens[i].first,
                                                  .Descricao = QStringLiteral("Parte %1").arg(i + 1),
                                                  .Valor = Money::fromDouble(itens[i].second)};
    baixa.ContaId = banco;
    baixa.Descricao = QStringLiteral("Pagamento agrupado");
    baixa.DataBaixa = QDate(2024, 5, 10);
    // 100 + 50 + 25 = 175 is owed; with 5 of interest, 180 is paid. Keeping the two apart lets the
    // test tell the schedules' total from the value paid.
    baixa.ValorOriginal = Money::fromInt(175);
    baixa.Juros = Money::fromInt(5);
    baixa.Valor = Money::fromInt(180);
    if (!d->lanc->LancarBaixaAgendamento(baixa))
        return -1;
    // The settlement records, as the settlement of the schedules writes them.
    for (int i = 0; i < 3; ++i)
        d->exec(QStringLiteral("insert into HISTORICO_PROG (ID, LANCAMENTO_ID, PROGRAMACAO_ID, VALOR_PAGO)"
                               " values (:id, :l, :p, :v)"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), baixa.LancamentoID},
                 {QStringLiteral("p"), progs[i]}, {QStringLiteral("v"), itens[i].second}});
    // Nothing in this method sets LancamentoID; it is read after LancarBaixaAgendamento has
    // succeeded.
    return baixa.LancamentoID;
}

void tst_TLancVariosAgForm::tresAgendamentos()
{
    const int lanc = baixaDeTres();
    QVERIFY(lanc > 0);
    // Starts false, so a true afterwards can come from EditarLancamento alone.
    bool salvo = false;
    QVERIFY(DriveModal([&] { salvo = d->lanc->EditarLancamento(lanc, false); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->objectName(), QStringLiteral("LancVariosAgForm"));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Lançamento"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbQtdeAg"))->text(), QStringLiteral("3 agendamentos"));
        // The sum of the three schedules, without the 5 of interest.
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtTotal"))->text(), QStringLiteral("175,00"));
        // What the settlement paid stays in the value, interest included.
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("cedValor"))->text(), QStringLiteral("180,00"));
        auto *grade = Find<QTableWidget>(dlg, QStringLiteral("tbvAgendamentos"));
        QCOMPARE(grade->rowCount(), 3);
        // Column 0 carries the schedule's id. It is hidden from the user, but the loop below reads
        // it too, so each expected row has seven cells and starts with the id.
        QVERIFY(grade->isColumnHidden(0));
        QList<QStringList> linhas;
        for (int r = 0; r < 3; ++r) {
            QStringList l;
            // item() returns null for a cell that was never given an item, so blank cells must
            // hold an empty one.
            for (int c = 0; c < grade->columnCount(); ++c)
                l << grade->item(r, c)->text();
            linhas << l;
        }
        const QString desc = QStringLiteral("Agendamento %1");
        QCOMPARE(linhas, (QList<QStringList>{
                             {QString::number(progs[0]), "3", "", "Padaria", desc.arg(progs[0]), "10/05/2024", "100,00"},
                             {QString::number(progs[1]), "1", "", "", desc.arg(progs[1]), "10/05/2024", "50,00"},
                             {QString::number(progs[2]), "2", "", "", desc.arg(progs[2]), "10/05/2024", "25,00"}}));
        // No origin panel of one schedule, no type change, no quote.
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("pnDocOrigem"))->isVisible());
        QVERIFY(Find<QWidget>(dlg, QStringLiteral("pnAgendamentos"))->isVisible());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btMudarTipo"))->isVisible());
        QVERIFY(!Find<QWidget>(dlg, QStringLiteral("btCotacao"))->isVisible());
        // Queued before the click, because the question is raised while the click is being
        // handled. Venda, with 25, is the one income part.
        user->Yes(QStringLiteral("Você colocou um valor positivo para uma receita. Deseja continuar mesmo assim?"));
        QTest::mouseClick(Find<TznButton>(dlg, QStringLiteral("btnSalvar")), Qt::LeftButton);
    }));
    QVERIFY(salvo);
    // The income question was the single message; saving raised nothing else.
    QCOMPARE(user->Texts().size(), 1);
    QCOMPARE(d->rows(QStringLiteral("select VALOR, TEM_DIVIDIDO, DESCRICAO from LANCAMENTOS where ID = :id"),
                     {{QStringLiteral("id"), lanc}}),
             (QList<QVariantList>{{180.0, 1, QStringLiteral("Pagamento agrupado")}}));
    // The split parts still add up to 175 while the transaction keeps 180: saving must not spread
    // the interest over them.
    QCOMPARE(d->committed(QStringLiteral("select sum(VALOR) from LANCAMENTOS_DIV where LANCAMENTO_ID = :id"),
                          {{QStringLiteral("id"), lanc}})
                 .toDouble(),
             175.0);
}

// Refusing the question keeps the dialog open; cancelling writes nothing.
void tst_TLancVariosAgForm::cancelarNaoGrava()
{
    const int lanc = baixaDeTres();
    QVERIFY(lanc > 0);
    // Read before the dialog opens, to compare after cancelling: an unchanged ATUALIZADO shows
    // that the row was not rewritten, even with the same data.
    const QVariant atualizado =
        d->committed(QStringLiteral("select ATUALIZADO from LANCAMENTOS where ID = :id"), {{QStringLiteral("id"), lanc}});
    // Starts true, so the final check proves that EditarLancamento returned false.
    bool salvo = true;
    QVERIFY(DriveModal([&] { salvo = d->lanc->EditarLancamento(lanc, false); }, [&](QWidget *dlg) {
        // Leaves a real edit pending; without it, an unchanged description at the end would prove
        // nothing.
        QTest::keyClicks(Find<QLineEdit>(dlg, QStringLiteral("edtDescricao")), QStringLiteral(" (editado)"));
        user->No(QStringLiteral("Você colocou um valor positivo para uma receita."));
        QTest::mouseClick(Find<TznButton>(dlg, QStringLiteral("btnSalvar")), Qt::LeftButton);
        QVERIFY(dlg->isVisible());
        QTest::mouseClick(Find<TznButton>(dlg, QStringLiteral("btnCancelar")), Qt::LeftButton);
    }));
    QVERIFY(!salvo);
    // The typed suffix must be absent, although saving was tried once before the cancel.
    QCOMPARE(d->rows(QStringLiteral("select DESCRICAO, ATUALIZADO from LANCAMENTOS where ID = :id"),
                     {{QStringLiteral("id"), lanc}}),
             (QList<QVariantList>{{QStringLiteral("Pagamento agrupado"), atualizado}}));
}

QTEST_MAIN(tst_TLancVariosAgForm)
#include "tst_TLancVariosAgForm.moc"
