// Schedules and transactions meeting through the data module on a real data file: a
// reversal made an open schedule again (the rates of the settled schedule, split lines, one
// schedule per record, nothing without a record), a transaction settling a receivable or a
// transfer (association) with a stand-in settlement dialog, a failed association undone
// inside the caller's transaction, and the settlement records of a transaction.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "data/TransacaoUnica.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

// Tests prepare schedules, transactions and settlement records with the helpers below, call one
// operation of d->prog and then check the tables. The settlement dialogs are replaced where an
// association needs them, so no window waits for a user. The members conta and abertos belong to
// one shared test object and are set again before each test.
class tst_ProgramacaoDeLancamento : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void estornoDeUmaBaixa();
    void estornoSemAgendamentoTemTaxasZero();
    void estornoDeBaixaEmLote();
    void estornoSemBaixaNaoFazNada();
    void associarContaAReceber_data();
    void associarContaAReceber();
    void associarTransferencia();
    void associacaoCanceladaNaoGrava();
    void falhaNaAssociacaoDesfeitaNaTransacaoDoChamador();
    void referenciasDoLancamento();

private:
    // Counts only what has been committed, which is what lets a test tell pending work from saved
    // work. Table and condition are pasted into the SQL text, so pass literals only.
    int contar(const QString &tabela, const QString &cond = QStringLiteral("1=1"))
    {
        return d->committed(QStringLiteral("select count(*) from %1 where %2").arg(tabela, cond)).toInt();
    }
    // Reads a single committed value; the SQL must use :id as its only parameter.
    QVariant ler(const QString &sql, int id) { return d->committed(sql, {{QStringLiteral("id"), id}}); }
    void taxas(int id, double juros, double multa, int calcJuros)
    {
        d->exec(QStringLiteral("update PROGRAMACAO set JUROS = :j, MULTA = :m, CALC_JUROS = :c where ID = :id"),
                {{QStringLiteral("j"), juros}, {QStringLiteral("m"), multa}, {QStringLiteral("c"), calcJuros},
                 {QStringLiteral("id"), id}});
    }
    // A settlement record as a settlement writes it.
    int registro(int prog, int lanc, double original, double pago, double juros, int planConta = -1,
                 const QString &numero = QStringLiteral("00012"))
    {
        const int id = d->novoId();
        // Due date 20/04 and issue date 01/04 are fixed, and the reversal test expects this due
        // date back. The original value and the paid value are separate: a late item of 100 paid
        // with 2 of interest is stored as 100 and 102. A planConta of -1 stands for no category.
        d->exec(QStringLiteral(
                    "insert into HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID, TIPO, VALOR_ORIGINAL, VALOR_PAGO,"
                    " JUROS, MULTA, VENCIMENTO, EMISSAO, DESCRICAO, NUMERO, NUMERODOC, CONTA_ID, PLANCONTA_ID)"
                    " values (:id, :p, :l, 1, :o, :v, :j, 0, :venc, :em, 'Luz', :n, 'NF 9', :c, :pc)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("p"), prog}, {QStringLiteral("l"), lanc},
                 {QStringLiteral("o"), original}, {QStringLiteral("v"), pago}, {QStringLiteral("j"), juros},
                 {QStringLiteral("venc"), QDate(2024, 4, 20)}, {QStringLiteral("em"), QDate(2024, 4, 1)},
                 {QStringLiteral("n"), numero}, {QStringLiteral("c"), conta},
                 {QStringLiteral("pc"), ProgramacaoFixture::idOuNulo(planConta)}});
        return id;
    }
    // Adds a split line to a transaction, always with the description 'linha', so a test can see
    // whether that text is carried over.
    void rateioLanc(int lanc, int planConta, double valor)
    {
        d->exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR, DESCRICAO)"
                               " values (:id, :l, :pc, :v, 'linha')"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("l"), lanc}, {QStringLiteral("pc"), planConta},
                 {QStringLiteral("v"), valor}});
    }
    // The schedules written by a reversal, by id.
    QList<QVariantList> estornos()
    {
        // Reversal schedules are recognised by the start of their notes. Tests read the columns by
        // position, for example 1 for VALOR, 9 for PLANCONTA_ID and 12 for NUMERO, so a new column
        // belongs at the end of the list.
        return d->rows(QStringLiteral("select ID, VALOR, VENCIMENTO, JUROS, MULTA, CALC_JUROS, STATUS, FREQUENCIA_ID,"
                                      " OBSERVACOES, PLANCONTA_ID, CLIENTE_ID, TEM_DIVIDIDO, NUMERO from PROGRAMACAO"
                                      " where OBSERVACOES starting with '> Estorno' order by ID"));
    }
    // Replaces both settlement dialogs with functions that count the call and return the given
    // result. The tests use 1 for an accepted dialog and 2 for a cancelled one. The result is
    // captured by value because the functions run after this helper has returned.
    void dialogoBaixa(int aResultado)
    {
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarProgramacao, [=, this] {
            ++abertos;
            return aResultado;
        });
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarTransferencia, [=, this](TDataSet &, bool) {
            ++abertos;
            return aResultado;
        });
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    // Created in init, before any test can replace a dialog, and the first to be released in
    // cleanup.
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guarda;
    int conta = 0;
    int abertos = 0;
};

void tst_ProgramacaoDeLancamento::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    guarda = std::make_unique<GuardaDialogos<TProgramacaoData>>();
    // The account is created again for each test because its id is only valid in the data file of
    // the current fixture.
    conta = d->conta(QStringLiteral("Banco"));
    abertos = 0;
}

void tst_ProgramacaoDeLancamento::cleanup()
{
    // A message queued in advance must have been used up, so a test that expects an error fails if
    // the error is never shown.
    QCOMPARE(user->Pending(), 0);
    guarda.reset();
    user.reset();
    d.reset();
}

// A record of 100,00 with 2,00 of interest, from a schedule with JUROS 0,1, reopens as a
// one-off of 100,00 with JUROS 0,1, due as it was, with the payee and the split lines.
void tst_ProgramacaoDeLancamento::estornoDeUmaBaixa()
{
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int agua = d->categoria(QStringLiteral("Água"), 2, 1);
    const int cemig = d->cliente(QStringLiteral("Cemig"));
    const int prog = d->programacao({.conta = conta, .frequencia = 5});
    taxas(prog, 0.1, 2, 1);
    // The transaction holds the amount paid, 100 plus 2 of interest, and its split lines of 60 and
    // 42 add up to the same 102.
    const int lanc = d->lancamento(1, conta, QDate(2024, 4, 25), 102);
    d->exec(QStringLiteral("update LANCAMENTOS set CLIENTE_ID = :c, COMPETENCIA = :comp where ID = :id"),
            {{QStringLiteral("c"), cemig}, {QStringLiteral("comp"), QDate(2024, 4, 1)}, {QStringLiteral("id"), lanc}});
    rateioLanc(lanc, luz, 60);
    rateioLanc(lanc, agua, 42);
    registro(prog, lanc, 100, 102, 2, luz, QStringLiteral("00012"));

    QVERIFY(d->prog->CriarProgramacaoFromEstornoLanc(lanc));
    const QList<QVariantList> novos = estornos();
    QCOMPARE(novos.size(), 1);
    const QVariantList &p = novos.first();
    // The value comes from the record's original amount, 100, not from the 102 paid. Otherwise the
    // interest would become part of the debt.
    QCOMPARE(p.value(1).toDouble(), 100.0);
    QCOMPARE(p.value(2).toDate(), QDate(2024, 4, 20));
    QCOMPARE(p.value(3).toDouble(), 0.1);
    QCOMPARE(p.value(4).toDouble(), 2.0);
    QCOMPARE(p.value(5).toInt(), 1);
    QCOMPARE(p.value(6).toInt(), saAberto);
    // The settled schedule is monthly, but the reopened one is a one-off. Keeping the frequency
    // would start a second series beside the first.
    QCOMPARE(p.value(7).toInt(), 1);
    // The text must match exactly, including the two spaces after "Estorno"; the number at its end
    // is the NUMERO of the settlement record.
    QCOMPARE(p.value(8).toString(), QStringLiteral("> Estorno  de lançamento: 00012"));
    QCOMPARE(p.value(9).toInt(), luz);
    QCOMPARE(p.value(10).toInt(), cemig);
    QCOMPARE(p.value(11).toInt(), 1);
    const int id = p.value(0).toInt();
    // The split lines keep their category, amount and order, but not their description: 'linha' on
    // the transaction becomes null on the schedule.
    QCOMPARE(d->rows(QStringLiteral("select PLANCONTA_ID, VALOR, DESCRICAO from PROGRAMACAO_DIV"
                                    " where PROGRAMACAO_ID = :id order by ID"),
                     {{QStringLiteral("id"), id}}),
             (QList<QVariantList>{{luz, 60.0, QVariant()}, {agua, 42.0, QVariant()}}));
    // The new schedule must also get its cache row, and just one, since it is a one-off.
    QCOMPARE(ler(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), id).toInt(), 1);
    QCOMPARE(ler(QStringLiteral("select COMPETENCIA from PROGRAMACAO where ID = :id"), id).toDate(),
             QDate(2024, 4, 1));
    // The settled schedule is left as it was.
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), prog).toInt(), saAberto);
}

// The rates are stored on the schedule and not on the settlement record. Once the schedule is gone
// there is no source for them, and the reversal must still succeed, with both rates and CALC_JUROS
// at zero.
void tst_ProgramacaoDeLancamento::estornoSemAgendamentoTemTaxasZero()
{
    const int prog = d->programacao({.conta = conta});
    taxas(prog, 0.5, 3, 1);
    const int lanc = d->lancamento(1, conta, QDate(2024, 4, 25), 102);
    registro(prog, lanc, 100, 102, 2);
    // The link is cleared before the schedule is deleted, so the record stays behind without a
    // schedule. No condition is needed, as the table holds this one record.
    d->exec(QStringLiteral("update HISTORICO_PROG set PROGRAMACAO_ID = null"));
    d->exec(QStringLiteral("delete from PROGRAMACAO where ID = :id"), {{QStringLiteral("id"), prog}});

    QVERIFY(d->prog->CriarProgramacaoFromEstornoLanc(lanc));
    const QVariantList p = estornos().value(0);
    QCOMPARE(p.value(3).toDouble(), 0.0);
    QCOMPARE(p.value(4).toDouble(), 0.0);
    QCOMPARE(p.value(5).toInt(), 0);
}

// Three schedules settled by one transaction: three one-offs, each of its record's value and
// category, without the transaction's split lines, numbered apart.
void tst_ProgramacaoDeLancamento::estornoDeBaixaEmLote()
{
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int lanc = d->lancamento(1, conta, QDate(2024, 4, 25), 60);
    // Builds schedules of 10, 20 and 30, which add up to the transaction's 60. Each gets its own
    // split line and its own settlement record.
    for (int i = 1; i <= 3; ++i) {
        const int prog = d->programacao({.conta = conta, .valor = 10.0 * i, .frequencia = 1});
        rateioLanc(lanc, luz, 10.0 * i);
        registro(prog, lanc, 10.0 * i, 10.0 * i, 0, luz, QString::number(i));
    }
    QVERIFY(d->prog->CriarProgramacaoFromEstornoLanc(lanc));
    const QList<QVariantList> novos = estornos();
    QCOMPARE(novos.size(), 3);
    // A set drops repeated values, so a size of 3 at the end proves that the three new schedules
    // have different numbers.
    QSet<int> numeros;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(novos[i].value(1).toDouble(), 10.0 * (i + 1));
        QCOMPARE(novos[i].value(9).toInt(), luz);
        // The split lines describe the whole payment of 60. Copied to each schedule they would not
        // fit its own value, so none is copied and the flag stays 0.
        QCOMPARE(novos[i].value(11).toInt(), 0);
        numeros.insert(novos[i].value(12).toInt());
    }
    QCOMPARE(numeros.size(), 3);
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO_DIV")), 0);
}

// Without a settlement record there is nothing to reopen: the call returns false and the number of
// schedules does not change.
void tst_ProgramacaoDeLancamento::estornoSemBaixaNaoFazNada()
{
    const int lanc = d->lancamento(1, conta, QDate(2024, 4, 25), 60);
    const int antes = contar(QStringLiteral("PROGRAMACAO"));
    QVERIFY(!d->prog->CriarProgramacaoFromEstornoLanc(lanc));
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO")), antes);
}

// Settling a one-off closes it and leaves its due date alone. Settling a monthly schedule keeps it
// open and moves it on by one period, from 01/05 to 01/06.
void tst_ProgramacaoDeLancamento::associarContaAReceber_data()
{
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<int>("status");
    QTest::addColumn<QDate>("vencimento");
    // Overdue with rates: the transaction pays what it paid, no interest or fine.
    QTest::newRow("única") << 1 << int(saQuitado) << QDate(2024, 5, 1);
    QTest::newRow("mensal") << 5 << int(saAberto) << QDate(2024, 6, 1);
}

void tst_ProgramacaoDeLancamento::associarContaAReceber()
{
    QFETCH(int, frequencia);
    QFETCH(int, status);
    QFETCH(QDate, vencimento);
    const int prog = d->programacao({.tipo = 0, .conta = conta, .vencimento = QDate(2024, 5, 1), .valor = 100,
                                     .frequencia = frequencia});
    // The payment on 08/05 comes seven days after the due date, so with these rates interest and
    // fine would not be zero if they were calculated. The record is expected to hold 0, 0 and the
    // 100 actually paid.
    taxas(prog, 1, 2, 0);
    const int lanc = d->lancamento(0, conta, QDate(2024, 5, 8), 100);
    dialogoBaixa(1);
    // On success the call returns the id of the new settlement record, which the next query uses
    // to find it.
    const int hist = d->prog->AssociarLancamento(lanc, prog, taCReceber, conta);
    QVERIFY(hist > 0);
    QCOMPARE(abertos, 1);
    QCOMPARE(d->rows(QStringLiteral("select LANCAMENTO_ID, PROGRAMACAO_ID, JUROS, MULTA, VALOR_PAGO, DATA_PAGAMENTO"
                                    " from HISTORICO_PROG where ID = :id"),
                     {{QStringLiteral("id"), hist}}),
             (QList<QVariantList>{{lanc, prog, 0.0, 0.0, 100.0, QDate(2024, 5, 8)}}));
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), prog).toInt(), status);
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), prog).toDate(), vencimento);
    // No transaction of its own is made.
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 1);
    // The call must leave the shared schedule datasets closed, so that later users do not find
    // this schedule still loaded.
    QVERIFY(!d->prog->qrProgramacao.active());
    QVERIFY(!d->prog->qrProgramacaoDiv.active());
}

void tst_ProgramacaoDeLancamento::associarTransferencia()
{
    const int outra = d->conta(QStringLiteral("Poupança"));
    const int transf = d->transferencia(conta, outra, QDate(2024, 5, 10), 50);
    // A transaction of type 2 moves money between two accounts; the association is made from the
    // account it leaves. It is dated one day before the transfer is due.
    const int lanc = d->lancamento(2, conta, QDate(2024, 5, 9), 50, 0, outra);
    dialogoBaixa(1);
    const int hist = d->prog->AssociarLancamento(lanc, transf, taTransfOrigem, conta);
    QVERIFY(hist > 0);
    // For a transfer the returned id belongs to HISTORICO_TRANSF, not HISTORICO_PROG, so the
    // caller has to know the kind to look it up.
    QCOMPARE(ler(QStringLiteral("select LANCAMENTO_ID from HISTORICO_TRANSF where ID = :id"), hist).toInt(), lanc);
    QCOMPARE(ler(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), transf).toInt(), saQuitado);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 1);
}

// Any path that ends without an accepted dialog must return -1, write no record and leave the
// schedule open.
void tst_ProgramacaoDeLancamento::associacaoCanceladaNaoGrava()
{
    const int prog = d->programacao({.tipo = 0, .conta = conta});
    const int lanc = d->lancamento(0, conta, QDate(2024, 5, 8), 100);
    dialogoBaixa(2);
    QCOMPARE(d->prog->AssociarLancamento(lanc, prog, taCReceber, conta), -1);
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QVERIFY(!d->prog->ProgBaixada(prog));
}

// The record was written when moving the schedule on failed: the error is shown, and what
// the caller commits afterwards does not take the half settlement along.
void tst_ProgramacaoDeLancamento::falhaNaAssociacaoDesfeitaNaTransacaoDoChamador()
{
    // The frequency matters here. Only a one-off gets STATUS 1 when it is settled; a monthly
    // schedule would stay open and the trigger below would not fire.
    const int prog = d->programacao({.tipo = 0, .conta = conta, .frequencia = 1});
    const int lanc = d->lancamento(0, conta, QDate(2024, 5, 8), 100);
    d->exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
    // Refuses just the update that closes a schedule, so the failure comes late, after the
    // settlement record has been inserted.
    d->exec(QStringLiteral("create trigger T_TESTE for PROGRAMACAO before update as begin"
                           " if (new.STATUS = 1) then exception E_TESTE; end"));
    dialogoBaixa(1);
    // The answer has to be queued before the call, because the error message appears while the
    // association is running.
    user->Ok(QStringLiteral("recusado pelo teste"));
    {
        TransacaoUnica unidade;
        QCOMPARE(d->prog->AssociarLancamento(lanc, prog, taCReceber, conta), -1);
        // A further write after the failure shows that the caller's transaction is still usable:
        // only the work of the association was undone, not the whole unit.
        ExecutarComando(QStringLiteral("update LANCAMENTOS set DESCRICAO = 'depois' where ID = :id"),
                        {{QStringLiteral("id"), lanc}});
        unidade.Confirmar();
    }
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QCOMPARE(ler(QStringLiteral("select DESCRICAO from LANCAMENTOS where ID = :id"), lanc).toString(),
             QStringLiteral("depois"));
    QVERIFY(!d->prog->ProgBaixada(prog));
}

// FindHistoricoAgIds lists every schedule the transaction settled; ApagarRefLancamento
// removes its records of both kinds, with the caller's transaction, and the schedules stay.
void tst_ProgramacaoDeLancamento::referenciasDoLancamento()
{
    // Schedules a and b are settled by the same transaction. Schedule c has a record from another
    // transaction and has to come through untouched.
    const int outra = d->conta(QStringLiteral("Poupança"));
    const int a = d->programacao({.conta = conta, .status = saQuitado});
    const int b = d->programacao({.conta = conta, .status = saQuitado});
    const int c = d->programacao({.conta = conta});
    const int lanc = d->lancamento(1, conta, QDate(2024, 5, 8), 30);
    const int outroLanc = d->lancamento(1, conta, QDate(2024, 5, 8), 30);
    registro(a, lanc, 10, 10, 0);
    registro(b, lanc, 20, 20, 0);
    registro(c, outroLanc, 30, 30, 0);
    const int transf = d->transferencia(conta, outra, QDate(2024, 5, 10), 50, saQuitado);
    d->exec(QStringLiteral("insert into HISTORICO_TRANSF (ID, TRANSFERENCIA_ID, LANCAMENTO_ID, VALOR)"
                           " values (:id, :t, :l, 50)"),
            {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("t"), transf}, {QStringLiteral("l"), lanc}});

    QCOMPARE(d->prog->FindHistoricoAgIds(lanc), (QList<int>{a, b}));
    QVERIFY(d->prog->ProgBaixada(a));
    // Schedule c has a settlement record but is still open, so the answer follows the status and
    // not the existence of a record.
    QVERIFY(!d->prog->ProgBaixada(c));
    QVERIFY(!d->prog->ProgBaixada(lanc));

    {
        // Nothing is committed until the caller's transaction is.
        TransacaoUnica unidade;
        d->prog->ApagarRefLancamento(lanc);
        // The deletion is already done inside the unit, but the count sees only committed rows and
        // still finds all three.
        QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 3);
    }
    // The unit went out of scope without Confirmar, so its deletion was rolled back.
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 3);
    // Called with no unit around it, the same deletion takes effect at once, in both history
    // tables.
    d->prog->ApagarRefLancamento(lanc);
    QVERIFY(d->prog->FindHistoricoAgIds(lanc).isEmpty());
    // The one record left is that of schedule c, written for the other transaction.
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 1);
    QCOMPARE(contar(QStringLiteral("HISTORICO_TRANSF")), 0);
    // Both schedules keep STATUS 1: removing the records does not reopen what they settled. A
    // caller that wants them open again has to do that separately.
    QCOMPARE(contar(QStringLiteral("PROGRAMACAO"), QStringLiteral("STATUS = 1")), 2);
}

// Unlike the cache tests, this main creates a full application object rather than a core one.
QTEST_MAIN(tst_ProgramacaoDeLancamento)
#include "tst_ProgramacaoDeLancamento.moc"
