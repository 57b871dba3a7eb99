// The statement's entries that meet the schedules, offscreen on a real data file with the
// real schedule and transfer editors: a payable scheduled from an expense with split lines
// (saved and cancelled), a transfer scheduled from last month's transfer, the reversal of a
// settlement (one record, three records, a failure at the marking, nothing to reverse), the
// association entry, and deleting a settling transaction.
#include "ContasFrameFixture.h"
#include "DialogosTeste.h"

#include "kit/GridLookupCombo.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "schedules/TAgendamentosController.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/InstalarDialogosProgramacao.h"
#include "schedules/ui/TAssociarLancProgForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using kittest::DriveModal;
using kittest::Find;

namespace {

// Clicks the TznButton of this name in the dialog; used inside the functions handed to DriveModal,
// while the dialog is open.
void clicar(QWidget *d, const char *botao)
{
    QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(botao)), Qt::LeftButton);
}

// Writes a date the way the editors' date fields show it, for comparison with their text.
QString data(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// Each test writes accounts, entries and schedules straight into the data file, opens the bank's
// statement through extrato() with the entries selected, and triggers an action of the frame.
// Results are mostly read by gravadas(), which sees only committed rows, so a change left in an
// open transaction makes the test fail.
class tst_TContasFrameProgramacao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void agendarContaAPagar();
    void agendarTransferencia();
    void estornar_data();
    void estornar();
    void estornoFalhaAoMarcar();
    void estornoSemBaixaOuComVarios();
    void associarPeloExtrato();
    void apagarLancamentoDeBaixa();

private:
    // Inserts a customer with just the fields the tests need and returns its id, to be linked to
    // an entry.
    int cliente(const QString &nome)
    {
        const int id = f.conn->IdGenerator();
        f.exec(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO)"
                              " values (:id, :n, 0, 0, 0)"),
               {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}});
        return id;
    }
    // Adds one split line to an entry. It doesn't check the sum, so the caller has to make the
    // lines add up to the entry's value.
    void rateio(int lanc, int planConta, double valor)
    {
        f.exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR, DESCRICAO)"
                              " values (:id, :l, :pc, :v, 'linha do lançamento')"),
               {{QStringLiteral("id"), f.conn->IdGenerator()}, {QStringLiteral("l"), lanc},
                {QStringLiteral("pc"), planConta}, {QStringLiteral("v"), valor}});
    }
    // A settlement record of the schedule by the transaction, as a settlement writes it.
    void registro(int prog, int lanc, double original, double juros, const QString &numero)
    {
        // The paid value is derived: 100 with 2 of interest is stored as 102. The due date is
        // fixed at ten days ago, and estornar expects the reopened schedule to have exactly that
        // date.
        f.exec(QStringLiteral("insert into HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID, TIPO, VALOR_ORIGINAL,"
                              " VALOR_PAGO, JUROS, MULTA, VENCIMENTO, DESCRICAO, NUMERO, CONTA_ID)"
                              " values (:id, :p, :l, 1, :o, :v, :j, 0, :venc, 'Luz', :n, :c)"),
               {{QStringLiteral("id"), f.conn->IdGenerator()}, {QStringLiteral("p"), prog},
                {QStringLiteral("l"), lanc}, {QStringLiteral("o"), original}, {QStringLiteral("v"), original + juros},
                {QStringLiteral("j"), juros}, {QStringLiteral("venc"), QDate::currentDate().addDays(-10)},
                {QStringLiteral("n"), numero}, {QStringLiteral("c"), banco}});
    }
    // A null also comes out as 0, so a check for 0 on a STATUS needs a row known to exist.
    int contar(const QString &sql, const QVariantMap &p = {}) { return f.valor(sql, p).toInt(); }
    // Rows as another connection sees them: only what was committed.
    QList<QVariantList> gravadas(const QString &sql, const QVariantMap &p = {})
    {
        // A new transaction on each call, so that it sees whatever was committed up to then and
        // nothing still pending in the program's own.
        fb::Transaction outra(f.conn->Database());
        const QList<QVariantList> r = fb::queryRows(f.conn->Database(), outra, sql, p);
        outra.commit();
        return r;
    }
    // The statement of the bank with every date, the entries selected.
    TContasFrame *extrato(const QList<int> &aSelecao)
    {
        TContasFrame *fr = f.mostrar();
        f.escolherConta(QStringLiteral("Banco"));
        // Clicking the period in force releases it, and a negative tag means none is. Without this
        // an entry dated last month, as in agendarTransferencia, could be left out of the list and
        // not be selectable.
        if (fr->FiltroDataTag() >= 0)
            fr->ClicarPeriodo(fr->FiltroDataTag());
        // The selection comes last, after the account and period have settled which rows are
        // listed.
        fr->SelecionarLancamentos(aSelecao);
        return fr;
    }

    // Declared before the guards and so destroyed after them, the same order that cleanup follows
    // by hand.
    cf::Fixture f;
    // Held by pointer because a guard has to be made and released for each test, while this object
    // lives through them all.
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guardaProg;
    std::unique_ptr<GuardaDialogos<TAgendamentosController>> guardaAg;
    // The id of the account the tests work on, set again by init for each data file.
    int banco = 0;
};

void tst_TContasFrameProgramacao::init()
{
    QVERIFY(f.abrir());
    // Both modules are handed to f.modulos and not deleted here. They have to exist before the
    // guards and the dialogs that refer to them.
    new TProgramacaoData(f.modulos.get());
    new TAgendamentosController(f.modulos.get());
    // The guards come before InstalarDialogosProgramacao, so they are in place when the hooks
    // change.
    guardaProg = std::make_unique<GuardaDialogos<TProgramacaoData>>();
    guardaAg = std::make_unique<GuardaDialogos<TAgendamentosController>>();
    // The real editors, and the association dialog behind the transactions module.
    InstalarDialogosProgramacao();
    f.exec(QStringLiteral("update CONFIG set CONF_CLIENTE = 0, CONF_PLANCONTA = 0"));
    banco = f.conta(QStringLiteral("Banco"));
}

void tst_TContasFrameProgramacao::cleanup()
{
    // Released in the reverse order of their creation, and before fechar ends the fixture that
    // holds their modules.
    guardaAg.reset();
    guardaProg.reset();
    f.fechar();
}

// Goes from a split expense to the schedule editor and on to the saved rows, then does it again
// with cancel. The editor must open already filled in from the entry, since the test saves without
// typing.
void tst_TContasFrameProgramacao::agendarContaAPagar()
{
    const int luz = f.categoria(QStringLiteral("Luz"), 2);
    const int agua = f.categoria(QStringLiteral("Água"), 2);
    const int gas = f.categoria(QStringLiteral("Gás"), 2);
    const int cemig = cliente(QStringLiteral("Cemig"));
    const QDate dia = QDate::currentDate().addDays(-3);
    const int lanc = f.lanc({.tipo = 1, .conta = banco, .data = dia, .valor = 150});
    // The fixture's lanc was given neither customer nor category, so they are set afterwards,
    // before the statement is read.
    f.exec(QStringLiteral("update LANCAMENTOS set CLIENTE_ID = :c, PLANCONTA_ID = :pc where ID = :id"),
           {{QStringLiteral("c"), cemig}, {QStringLiteral("pc"), luz}, {QStringLiteral("id"), lanc}});
    // The three lines of 50, 60 and 40 make up the full 150 of the entry.
    rateio(lanc, luz, 50);
    rateio(lanc, agua, 60);
    rateio(lanc, gas, 40);
    TContasFrame *fr = extrato({lanc});
    QVERIFY(fr->actAgendarPagar->isVisible());
    QVERIFY(fr->actAgendarPagar->isEnabled());
    // The entry's type decides which scheduling action is shown: payable for an expense, transfer
    // for a transfer.
    QVERIFY(!fr->actAgendarTransferencia->isVisible());

    QVERIFY(DriveModal([&] { fr->actAgendarPagar->trigger(); }, [&](QWidget *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Conta a Pagar | Agendamento"));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("cedValor"))->text(), QStringLiteral("150,00"));
        // A payable keeps the entry's own date, though it is three days past.
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtVencimento"))->text(), data(dia));
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtCliente"))->text(), QStringLiteral("Cemig"));
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpConta"))->currentData().toInt(), banco);
        // The entry's main category, the same as that of its first split line.
        QCOMPARE(Find<TkxDBExtLookupComboBox>(dlg, QStringLiteral("lkpPlanoConta"))->EditValue().toInt(), luz);
        clicar(dlg, "btnSalvar");
    }));
    const QList<QVariantList> progs = gravadas(
        QStringLiteral("select ID, TIPO, VALOR, VENCIMENTO, CONTA_ID, CLIENTE_ID, TEM_DIVIDIDO from PROGRAMACAO"));
    QCOMPARE(progs.size(), 1);
    const int id = progs.first().value(0).toInt();
    // The id is new on each run, so mid(1) drops it. The final 1 marks the schedule as split.
    QCOMPARE(progs.first().mid(1), (QVariantList{1, 150.0, dia, banco, cemig, 1}));
    // Ordered by id to check that the lines keep their order. Their descriptions stay null: the
    // text that rateio gave the entry's lines isn't carried over.
    QCOMPARE(gravadas(QStringLiteral("select PLANCONTA_ID, VALOR, DESCRICAO from PROGRAMACAO_DIV"
                                       " where PROGRAMACAO_ID = :id order by ID"),
                        {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{luz, 50.0, QVariant()}, {agua, 60.0, QVariant()}, {gas, 40.0, QVariant()}}));
    // Saving must also fill the cache of the schedule's occurrences; how many depends on the date,
    // so only their presence is checked.
    QVERIFY(contar(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                   {{QStringLiteral("id"), id}})
            > 0);

    // Cancelled, nothing is written.
    QVERIFY(DriveModal([&] { fr->actAgendarPagar->trigger(); }, [](QWidget *dlg) { clicar(dlg, "btnCancelar"); }));
    // Still the one schedule and three lines of the first round.
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO")), 1);
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO_DIV")), 3);
}

void tst_TContasFrameProgramacao::agendarTransferencia()
{
    const int poupanca = f.conta(QStringLiteral("Poupança"));
    const QDate hoje = QDate::currentDate();
    // The day before the first of this month: on 15 March it goes to 1 March and then to the last
    // day of February. It falls in the previous month on any day the test runs.
    const QDate mesPassado = QDate(hoje.year(), hoje.month(), 1).addDays(-1);
    const int lanc = f.lanc({.tipo = 2, .conta = banco, .data = mesPassado, .valor = 75, .contaTransf = poupanca});
    TContasFrame *fr = extrato({lanc});
    QVERIFY(fr->actAgendarTransferencia->isVisible());
    QVERIFY(!fr->actAgendarPagar->isVisible());
    QVERIFY(DriveModal([&] { fr->actAgendarTransferencia->trigger(); }, [&](QWidget *dlg) {
        // The due date offered is today, not the date of last month's transfer.
        QCOMPARE(Find<QLineEdit>(dlg, QStringLiteral("edtVencimento"))->text(), data(hoje));
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaDe"))->currentData().toInt(), banco);
        QCOMPARE(Find<QComboBox>(dlg, QStringLiteral("lkpContaPara"))->currentData().toInt(), poupanca);
        clicar(dlg, "btnSalvar");
    }));
    // The transfer goes to its own table, TRANSFERENCIA, as an open one (0).
    QCOMPARE(gravadas(QStringLiteral("select VENCIMENTO, VALOR, CONTA_DE_ID, CONTA_PARA_ID, STATUS from TRANSFERENCIA")),
             (QList<QVariantList>{{hoje, 75.0, banco, poupanca, 0}}));
}

void tst_TContasFrameProgramacao::estornar_data()
{
    QTest::addColumn<QString>("notas");
    QTest::addColumn<QString>("notasDepois");
    // Without earlier notes the mark stands alone, with no empty line before it.
    QTest::newRow("sem notas") << QString() << QStringLiteral("> ESTORNADO <");
    // Existing notes are kept and the mark goes on a line of its own after them.
    QTest::newRow("com notas") << QStringLiteral("pago no caixa")
                               << QStringLiteral("pago no caixa\r\n> ESTORNADO <");
}

// A record of 100,00 with 2,00 of interest, from a schedule with JUROS 0,1: an open one-off
// of 100,00 due as it was, with JUROS 0,1; the transaction cancelled with the note.
void tst_TContasFrameProgramacao::estornar()
{
    QFETCH(QString, notas);
    QFETCH(QString, notasDepois);
    const int prog = f.programacao(banco, 1, 100, 1);
    // JUROS here is the schedule's rate, 0.1, while the record further down has an amount of 2.
    // They differ so that the check can tell which one was copied.
    f.exec(QStringLiteral("update PROGRAMACAO set JUROS = 0.1, MULTA = 2, CALC_JUROS = 0 where ID = :id"),
           {{QStringLiteral("id"), prog}});
    // The value paid, 100 plus the 2 of interest, which must not become the value of the reopened
    // schedule.
    const int lanc = f.lanc({.tipo = 1, .conta = banco, .data = QDate::currentDate().addDays(-2), .valor = 102,
                             .obs = notas});
    registro(prog, lanc, 100, 2, QStringLiteral("00012"));
    TContasFrame *fr = extrato({lanc});
    QVERIFY(fr->actEstornar->isEnabled());
    KitTestResponder user;
    user.Yes(QStringLiteral("Tem certeza que quer Estonar o Lançamento selecionado?"));
    fr->actEstornar->trigger();
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(user.Last().secondText,
             QStringLiteral("Ao fazer o Estorno, o Lançamento será Cancelado e será recriado o agendamento com "
                            "vencimento e valor originais."));
    // Leaves out the original schedule, so the one row is the reopened one: 100 and not 102, the
    // due date of the record, rate and fine of the schedule, and the record's number in the notes.
    QCOMPARE(gravadas(QStringLiteral("select VALOR, VENCIMENTO, STATUS, FREQUENCIA_ID, JUROS, MULTA, OBSERVACOES"
                                       " from PROGRAMACAO where ID <> :p"),
                        {{QStringLiteral("p"), prog}}),
             (QList<QVariantList>{{100.0, QDate::currentDate().addDays(-10), 0, 1, 0.1, 2.0,
                                   QStringLiteral("> Estorno  de lançamento: 00012")}}));
    // The transaction is cancelled (2) and not deleted, and carries the mark from the data row.
    QCOMPARE(gravadas(QStringLiteral("select STATUS, OBSERVACOES from LANCAMENTOS where ID = :id"),
                        {{QStringLiteral("id"), lanc}}),
             (QList<QVariantList>{{2, notasDepois}}));
    // The grid must show the new status without being reopened.
    QCOMPARE(f.coluna("STATUS"), QVariantList{2});
}

// The marking refused by the database: the reopened schedule goes too.
void tst_TContasFrameProgramacao::estornoFalhaAoMarcar()
{
    const int prog = f.programacao(banco, 1, 100, 1);
    const int lanc = f.lanc({.tipo = 1, .conta = banco, .data = QDate::currentDate().addDays(-2), .valor = 100});
    registro(prog, lanc, 100, 0, QStringLiteral("7"));
    f.exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // Refuses just the update that sets STATUS to 2, so the failure comes at the marking and the
    // earlier steps of the reversal go through.
    f.exec(QStringLiteral("create trigger T_TESTE for LANCAMENTOS before update as begin"
                          " if (new.STATUS = 2) then exception E_TESTE; end"));
    TContasFrame *fr = extrato({lanc});
    KitTestResponder user;
    // Two answers in order: Yes to the question, then Ok to the message with the database's error
    // text.
    user.Yes(QStringLiteral("Estonar o Lançamento"));
    user.Ok(QStringLiteral("recusado pelo teste"));
    fr->actEstornar->trigger();
    QCOMPARE(user.Pending(), 0);
    // One is the original alone. Two would mean that the reopened schedule was committed apart
    // from the marking.
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO")), 1);
    QCOMPARE(contar(QStringLiteral("select STATUS from LANCAMENTOS where ID = :id"), {{QStringLiteral("id"), lanc}}),
             0);
}

// Two entries selected: only the message. A transaction of three schedules: three open
// schedules. One that settled nothing: nothing changes.
void tst_TContasFrameProgramacao::estornoSemBaixaOuComVarios()
{
    // Its 60 is the sum of the three records below: 10, 20 and 30.
    const int lote = f.lanc({.tipo = 1, .conta = banco, .data = QDate::currentDate().addDays(-2), .valor = 60});
    // Each round makes one settled schedule and its record, all pointing to the same transaction.
    for (int i = 1; i <= 3; ++i)
        registro(f.programacao(banco, 1, 10.0 * i, 1), lote, 10.0 * i, 0, QString::number(i));
    const int avulso = f.lanc({.tipo = 1, .conta = banco, .data = QDate::currentDate().addDays(-1), .valor = 5});
    TContasFrame *fr = extrato({lote, avulso});
    KitTestResponder user;
    // No Yes is queued here, as with two entries selected the action must stop at this message
    // without asking.
    user.Ok(QStringLiteral("O estorno só pode ser feito com um lançamento selecionado."));
    fr->actEstornar->trigger();

    fr->SelecionarLancamentos({lote});
    user.Yes(QStringLiteral("Estonar o Lançamento"));
    fr->actEstornar->trigger();
    // The notes that begin with the reversal text separate the reopened schedules from those made
    // above, one for each record.
    QCOMPARE(gravadas(QStringLiteral("select VALOR from PROGRAMACAO where STATUS = 0 and OBSERVACOES starting with"
                                       " '> Estorno' order by VALOR")),
             (QList<QVariantList>{{10.0}, {20.0}, {30.0}}));

    fr->SelecionarLancamentos({avulso});
    user.Yes(QStringLiteral("Estonar o Lançamento"));
    fr->actEstornar->trigger();
    QCOMPARE(user.Pending(), 0);
    // The three originals and the three reopened. The loose entry added none, even though its
    // question was answered Yes.
    QCOMPARE(contar(QStringLiteral("select count(*) from PROGRAMACAO")), 6);
    QCOMPARE(contar(QStringLiteral("select STATUS from LANCAMENTOS where ID = :id"), {{QStringLiteral("id"), avulso}}),
             0);
}

// "Associar com Programação" opens the dialog for the entry; once linked, the entry can
// no longer be associated.
void tst_TContasFrameProgramacao::associarPeloExtrato()
{
    const int aluguel = f.programacao(banco, 0, 900);
    // Due today and not repeating, so that a single settlement is enough to finish it.
    f.exec(QStringLiteral("update PROGRAMACAO set VENCIMENTO = :d, FREQUENCIA_ID = 1 where ID = :id"),
           {{QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("id"), aluguel}});
    const int lanc = f.lanc({.tipo = 0, .conta = banco, .data = QDate::currentDate().addDays(-1), .valor = 900});
    // Replaces the settlement dialog that init installed with one that accepts at once, leaving
    // the association dialog as the only one to drive.
    TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarProgramacao, [] { return 1; });
    TContasFrame *fr = extrato({lanc});
    // The caption follows the entry's type; this one is an income (0), so it speaks of a
    // receivable.
    QCOMPARE(fr->actAssociar->text(), QStringLiteral("Associar com Conta a Receber"));
    QVERIFY(fr->actAssociar->isEnabled());
    QVERIFY(DriveModal([&] { fr->actAssociar->trigger(); }, [&](QWidget *w) {
        auto *dlg = qobject_cast<TAssociarLancProgForm *>(w);
        QVERIFY(dlg);
        // The schedule is offered even though it is due a day after the entry.
        QCOMPARE(dlg->tbvProgramacoes->RecordCount(), 1);
        clicar(dlg, "btAssociar");
    }));
    QCOMPARE(contar(QStringLiteral("select count(*) from HISTORICO_PROG where LANCAMENTO_ID = :l and PROGRAMACAO_ID = :p"),
                    {{QStringLiteral("l"), lanc}, {QStringLiteral("p"), aluguel}}),
             1);
    // The link also settles the schedule, taking it from open to 1.
    QCOMPARE(contar(QStringLiteral("select STATUS from PROGRAMACAO where ID = :p"), {{QStringLiteral("p"), aluguel}}),
             1);
    // Selected again so that the action is judged on the entry as it stands after the link.
    fr->SelecionarLancamentos({lanc});
    QVERIFY(!fr->actAssociar->isEnabled());
}

// The settlement records go with the transaction; the schedules stay as they were.
void tst_TContasFrameProgramacao::apagarLancamentoDeBaixa()
{
    // One schedule settled and one open, both with a record of the same transaction, so a change
    // to either state would show at the end.
    const int a = f.programacao(banco, 1, 10, 1);
    const int b = f.programacao(banco, 1, 20, 0);
    const int lanc = f.lanc({.tipo = 1, .conta = banco, .data = QDate::currentDate().addDays(-2), .valor = 30});
    registro(a, lanc, 10, 0, QStringLiteral("1"));
    registro(b, lanc, 20, 0, QStringLiteral("2"));
    // Confirms that both records are found through the transaction before it is deleted; otherwise
    // the zero count below would prove nothing.
    QCOMPARE(ProgramacaoData->FindHistoricoAgIds(lanc), (QList<int>{a, b}));
    TContasFrame *fr = extrato({lanc});
    KitTestResponder user;
    user.Yes(QStringLiteral("apagar o lançamento selecionado?"));
    fr->actApagar->trigger();
    QCOMPARE(user.Pending(), 0);
    QCOMPARE(contar(QStringLiteral("select count(*) from HISTORICO_PROG")), 0);
    // Unlike a reversal, deleting reopens nothing and creates no schedule: the same two rows with
    // the same states.
    QCOMPARE(gravadas(QStringLiteral("select ID, STATUS from PROGRAMACAO order by ID")),
             (QList<QVariantList>{{a, 1}, {b, 0}}));
}

// The moc file is included after the Q_OBJECT class because the class is defined in this .cpp and
// not in a header.
QTEST_MAIN(tst_TContasFrameProgramacao)
#include "tst_TContasFrameProgramacao.moc"
