// The automatic-settlement window offscreen over a real data file, opened by the data
// module as the program does once per run: its texts, the choices each row offers and the
// value each stores, the row colours, "Concluir" carrying the choices out and "Cancelar" (or
// closing the window) changing nothing; and the id helper of its module.
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramacaoFixture.h"

#include "kit/TznButton.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/TBaixaAutomaticaForm.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using kittest::DriveModal;
using kittest::Find;

namespace {

void clicar(QWidget *d, const QString &nome) { QTest::mouseClick(Find<TznButton>(d, nome), Qt::LeftButton); }

// The row of the grid whose "Conta" column reads aConta.
int linhaDe(QTableWidget *g, const QString &aFavorecido)
{
    // Column 3 shows the payee of a schedule ("Luz") and, for a transfer, the destination account
    // ("Poupança"). The first match wins, so the tests give each row a name of its own.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 3)->text() == aFavorecido)
            return r;
    // No such row.
    return -1;
}

// The texts of the combo box in column 1, in index order, since the tests choose by index. A cell
// without a combo box gives an empty list.
QStringList opcoes(QTableWidget *g, int r)
{
    QStringList out;
    if (auto *c = qobject_cast<QComboBox *>(g->cellWidget(r, 1)))
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    return out;
}

} // namespace

// Most checks go through VerBaixaAutomatica() of the data module, which fills the window and
// carries out the choices. The window is called directly only to see its own result code and its
// list of actions.
class tst_TBaixaAutomaticaForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void janelaEEscolhas();
    void cancelarOuFecharNaoMuda();
    void atribuirIdOuNulo_data();
    void atribuirIdOuNulo();

private:
    // Takes the schedule by value, so filling in the account and payee leaves the caller's object
    // alone. The payee is created from the given name, which is the text linhaDe() later looks
    // for, and the automatic flag is set with an update after the insert.
    int automatica(NovaProg p, const QString &aFavorecido)
    {
        p.conta = banco;
        p.cliente = d->cliente(aFavorecido);
        const int id = d->programacao(p);
        d->exec(QStringLiteral("update PROGRAMACAO set BAIXA_AUTOMATICA = 1 where ID = :id"), {{QStringLiteral("id"), id}});
        return id;
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    int banco = 0;
    int poupanca = 0;
};

void tst_TBaixaAutomaticaForm::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    // Removes the accounts the file starts with, leaving the two created here.
    d->exec(QStringLiteral("delete from CONTA"));
    banco = d->conta(QStringLiteral("Banco"));
    poupanca = d->conta(QStringLiteral("Poupança"));
}

void tst_TBaixaAutomaticaForm::cleanup()
{
    // Fails the test if a message it had prepared an answer for was never shown.
    QCOMPARE(user->Pending(), 0);
    // The responder goes before the fixture, the reverse of init().
    user.reset();
    d.reset();
}

// Each kind offers its choices (three for a repeating row, two for a one-off or an
// installment); payables and transfers are drawn dark red; "Concluir" settles the payable on
// its due date, freezes the receivable and skips the transfer.
void tst_TBaixaAutomaticaForm::janelaEEscolhas()
{
    // The four due dates run from 7 to 10 May and are inserted out of order, so the transfer of 7
    // May in row 0 shows that the grid sorts by date.
    const int pagar = automatica({.tipo = taCPagar, .vencimento = QDate(2024, 5, 10), .valor = 55, .frequencia = 5},
                                 QStringLiteral("Luz"));
    const int receber = automatica({.tipo = taCReceber, .vencimento = QDate(2024, 5, 8), .frequencia = 5},
                                   QStringLiteral("Aluguel"));
    automatica({.tipo = taCPagar, .vencimento = QDate(2024, 5, 9), .frequencia = 1}, QStringLiteral("Única"));
    const int transf = d->transferencia(banco, poupanca, QDate(2024, 5, 7), 30);
    // The fixture's call takes neither the automatic flag nor a frequency, so both are set here.
    // Without the repeating frequency the transfer would not be offered "Pular".
    d->exec(QStringLiteral("update TRANSFERENCIA set BAIXA_AUTOMATICA = 1, FREQUENCIA_ID = 5 where ID = :id"),
            {{QStringLiteral("id"), transf}});

    // Starts false, so the check after the window closes proves that the call returned true.
    bool r = false;
    QVERIFY(DriveModal([&] { r = d->prog->VerBaixaAutomatica(); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Baixa automática de programações"));
        QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbTitulo"))->text(),
                 QStringLiteral("Programações com baixa automática"));
        QCOMPARE(Find<QLabel>(dlg, QStringLiteral("lbInstrucao"))->text(),
                 QStringLiteral("Escolha abaixo a Ação para cada programação e então clique em Concluir para finalizar."));
        auto *g = Find<QTableWidget>(dlg, QStringLiteral("grdProgramacoes"));
        QCOMPARE(g->rowCount(), 4);
        // Oldest first.
        QCOMPARE(g->item(0, 3)->text(), QStringLiteral("Poupança"));
        const QString pular = QStringLiteral("Pular p/ próximo vencimento");
        const QString nada = QStringLiteral("Não fazer nada");
        // The index is what the test selects by further down: 0 carries out the item, 1 does
        // nothing, 2 skips to the next due date.
        QCOMPARE(opcoes(g, linhaDe(g, QStringLiteral("Luz"))), (QStringList{QStringLiteral("Pagar"), nada, pular}));
        QCOMPARE(opcoes(g, linhaDe(g, QStringLiteral("Aluguel"))),
                 (QStringList{QStringLiteral("Receber"), nada, pular}));
        // A one-off has no next due date to skip to, so index 2 does not exist here.
        QCOMPARE(opcoes(g, linhaDe(g, QStringLiteral("Única"))), (QStringList{QStringLiteral("Pagar"), nada}));
        QCOMPARE(opcoes(g, 0), (QStringList{QStringLiteral("Transferir"), nada, pular}));
        // An installment of a monthly schedule is due once: two choices.
        QCOMPARE(TBaixaAutomaticaForm::Acoes(taCPagar, 1, 5), (QStringList{QStringLiteral("Pagar"), nada}));
        // The colour is compared exactly on a payable and on the transfer; for the receivable it
        // is enough that it differs.
        const QColor vermelho(185, 0, 0);
        QCOMPARE(g->item(linhaDe(g, QStringLiteral("Luz")), 2)->foreground().color(), vermelho);
        QCOMPARE(g->item(0, 2)->foreground().color(), vermelho);
        QVERIFY(g->item(linhaDe(g, QStringLiteral("Aluguel")), 2)->foreground().color() != vermelho);

        // The transfer is skipped (2), while the receivable and the one-off are left alone (1).
        // "Luz" is not touched and keeps its first choice, "Pagar", so the run covers all three
        // outcomes.
        qobject_cast<QComboBox *>(g->cellWidget(0, 1))->setCurrentIndex(2);
        qobject_cast<QComboBox *>(g->cellWidget(linhaDe(g, QStringLiteral("Aluguel")), 1))->setCurrentIndex(1);
        qobject_cast<QComboBox *>(g->cellWidget(linhaDe(g, QStringLiteral("Única")), 1))->setCurrentIndex(1);
        clicar(dlg, QStringLiteral("btConcluir"));
    }));
    QVERIFY(r);
    // A single record, for "Luz": paid with its due date of 10 May and its full 55. The one-off
    // left alone produced none.
    QCOMPARE(d->rows(QStringLiteral("select PROGRAMACAO_ID, DATA_PAGAMENTO, VALOR_PAGO from HISTORICO_PROG")),
             (QList<QVariantList>{{pagar, QDate(2024, 5, 10), 55.0}}));
    // "Não fazer nada" raises the freeze flag and leaves the due date where it was.
    QCOMPARE(d->rows(QStringLiteral("select CONGELAR_BAIXA_AUTO, VENCIMENTO from PROGRAMACAO where ID = :id"),
                     {{QStringLiteral("id"), receber}}),
             (QList<QVariantList>{{1, QDate(2024, 5, 8)}}));
    // Skipping moves the monthly transfer from 7 May to 7 June without freezing it, and the next
    // check confirms that it leaves no history.
    QCOMPARE(d->rows(QStringLiteral("select VENCIMENTO, CONGELAR_BAIXA_AUTO from TRANSFERENCIA where ID = :id"),
                     {{QStringLiteral("id"), transf}}),
             (QList<QVariantList>{{QDate(2024, 6, 7), 0}}));
    QCOMPARE(d->committed(QStringLiteral("select count(*) from HISTORICO_TRANSF")).toInt(), 0);

    // The frozen receivable comes back with "Não fazer nada" chosen.
    QVERIFY(DriveModal([&] { d->prog->VerBaixaAutomatica(); }, [&](QWidget *dlg) {
        auto *g = Find<QTableWidget>(dlg, QStringLiteral("grdProgramacoes"));
        // The choice stored by the first run is read back as the row's initial selection, so
        // "Concluir" would leave the item alone again.
        QCOMPARE(qobject_cast<QComboBox *>(g->cellWidget(linhaDe(g, QStringLiteral("Aluguel")), 1))->currentText(),
                 QStringLiteral("Não fazer nada"));
        clicar(dlg, QStringLiteral("btCancelar"));
    }));
}

// "Cancelar", Esc and the window's close: 2 from the window, true from the check, and the
// file as it was.
void tst_TBaixaAutomaticaForm::cancelarOuFecharNaoMuda()
{
    // Monthly, so that its combo box has the skip entry at index 2 that the loop selects.
    const int id = automatica({.vencimento = QDate(2024, 5, 10), .frequencia = 5}, QStringLiteral("Luz"));
    // Queries the file anew at each call, so the comparison sees what was stored and not a cached
    // row.
    const auto estado = [&] {
        return d->rows(QStringLiteral("select VENCIMENTO, STATUS, CONGELAR_BAIXA_AUTO from PROGRAMACAO where ID = :id"),
                       {{QStringLiteral("id"), id}});
    };
    const QList<QVariantList> antes = estado();
    const QList<std::function<void(QWidget *)>> fechar{
        [](QWidget *dlg) { clicar(dlg, QStringLiteral("btCancelar")); },
        [](QWidget *dlg) { QTest::keyClick(dlg, Qt::Key_Escape); },
        [](QWidget *dlg) { dlg->close(); }};
    for (const auto &f : fechar) {
        // Declared inside the loop, so that a true left over from one way of closing cannot pass
        // for the next.
        bool r = false;
        QVERIFY(DriveModal([&] { r = d->prog->VerBaixaAutomatica(); }, [&](QWidget *dlg) {
            // Chooses the skip first; with the initial choice untouched, closing would have
            // nothing to throw away and the test would prove less.
            qobject_cast<QComboBox *>(Find<QTableWidget>(dlg, QStringLiteral("grdProgramacoes"))->cellWidget(0, 1))
                ->setCurrentIndex(2);
            f(dlg);
        }));
        // Cancelling is not a failure for the caller: the check returns true although nothing was
        // carried out.
        QVERIFY(r);
        QCOMPARE(estado(), antes);
    }
    QCOMPARE(d->committed(QStringLiteral("select count(*) from LANCAMENTOS")).toInt(), 0);

    // VerProgramacoes() is called here without VerBaixaAutomatica(), so the test opens the
    // module's result table itself and closes it afterwards.
    d->prog->mtbBaixaAutoResProg.open();
    QVERIFY(DriveModal([&] { QCOMPARE(TBaixaAutomaticaForm::VerProgramacoes(), 2); },
                       [](QWidget *dlg) { clicar(dlg, QStringLiteral("btCancelar")); }));
    d->prog->mtbBaixaAutoResProg.close();
}

void tst_TBaixaAutomaticaForm::atribuirIdOuNulo_data()
{
    QTest::addColumn<int>("id");
    // A null QVariant stands for "the field must end up null".
    QTest::addColumn<QVariant>("gravado");
    // Zero and negative numbers are not ids: both have to be stored as null, never as the number
    // given.
    QTest::addRow("zero") << 0 << QVariant();
    QTest::addRow("negativo") << -3 << QVariant();
    QTest::addRow("id") << 5 << QVariant(5);
}

void tst_TBaixaAutomaticaForm::atribuirIdOuNulo()
{
    QFETCH(int, id);
    QFETCH(QVariant, gravado);
    TDataSet t;
    t.addField(QStringLiteral("CONTA_ID"), ftInteger);
    t.open();
    t.append();
    // The field starts with 9, so a null afterwards proves that it was cleared and a 5 that it was
    // overwritten. On a fresh field the null cases would pass even if the helper did nothing.
    t.fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(9);
    // Called between append and post, while the record can still be changed.
    AtribuirIdOuNulo(t.fieldByName(QStringLiteral("CONTA_ID")), id);
    t.post();
    QCOMPARE(t.fieldByName(QStringLiteral("CONTA_ID")).isNull(), gravado.isNull());
    // The number is compared only when one is expected, because a null variant converts to 0 and
    // would say nothing.
    if (!gravado.isNull())
        QCOMPARE(t.fieldByName(QStringLiteral("CONTA_ID")).asInteger(), gravado.toInt());
}

QTEST_MAIN(tst_TBaixaAutomaticaForm)
#include "tst_TBaixaAutomaticaForm.moc"
