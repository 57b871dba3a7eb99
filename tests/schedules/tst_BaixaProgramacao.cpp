// Settling schedules and transfers through the data module on a real data file, with a
// stand-in for the settlement dialog: the proposed interest and fine, the record and the
// transaction written, the item moved on, residuals, a failure that leaves nothing behind,
// skipping a due date, and transfers.
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "data/DB.Utils.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

namespace {

// Reaches the pending settlement row through the global ProgramacaoData, not through the test's
// fixture, so it works only while the data module is alive and has filled mtbHistorico.
TField &hist(const char *nome) { return ProgramacaoData->mtbHistorico.fieldByName(QString::fromLatin1(nome)); }

// What the user types in the dialog.
void digitar(const char *nome, const QVariant &v)
{
    // The row is put in edit before the value is set and is not posted here; the module has to
    // take the value up once the dialog returns. Typing 80 against a schedule of 100 leads to a
    // residual of 20.
    EditarDataSet(ProgramacaoData->mtbHistorico);
    hist(nome).setValue(v);
}

} // namespace

// Each test scripts the dialog's answer, and any message box's, before calling the module, then
// checks the return value and reads the tables back. Qt Test runs init and cleanup around every
// test function and every data row, so no test sees another's data, clock or replaced dialogs.
class tst_BaixaProgramacao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proposta_data();
    void proposta();
    void pagarGravaRegistroELancamento();
    void numeroDaBaixa_data();
    void numeroDaBaixa();
    void residuoDeProgramacaoMensal();
    void residuoDeParcela();
    void ultimaParcelaQuitaOPai();
    void falhaNoRateioNaoGravaNadaERepeteUmaVez();
    void avisoDeOcorrenciaPosterior();
    void pularVencimento();
    void transferenciaRepetidaAvancaUmPeriodo();
    void parcelaDeTransferenciaRecontaOPai();

private:
    // The settlement dialog: runs aAntes on the pending row, then answers aResultado.
    void dialogo(int aResultado, std::function<void()> aAntes = {})
    {
        // The lambda copies its captures because the module calls it long after this method has
        // returned. A result of 1 settles and 2 cancels. The replacement stays in force for later
        // settlements in the same test until another takes its place.
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarProgramacao, [=] {
            ++abertos;
            if (aAntes)
                aAntes();
            return aResultado;
        });
    }
    void dialogoTransf(int aResultado)
    {
        // Transfers open a different dialog, whose two arguments are ignored. It shares the
        // abertos counter, so one count covers both kinds.
        TrocarDialogo<TProgramacaoData>(&TDialogosProgramacao::BaixarTransferencia, [=](TDataSet &, bool) {
            ++abertos;
            return aResultado;
        });
    }
    // The table and condition are pasted into the SQL text, since a table name cannot be a bound
    // parameter; pass only literals written in the tests.
    int contar(const QString &tabela, const QString &cond = QStringLiteral("1=1"))
    {
        return d->committed(QStringLiteral("select count(*) from %1 where %2").arg(tabela, cond)).toInt();
    }
    // For queries that yield a single value and use :id as their only parameter.
    QVariant ler(const QString &sql, int id)
    {
        return d->committed(sql, {{QStringLiteral("id"), id}});
    }
    // Both rates are percentages. With calcJuros 0 the interest is per day, with 1 it is per
    // month; the fine is charged once and does not depend on it.
    void taxas(int id, double juros, double multa, int calcJuros)
    {
        d->exec(QStringLiteral("update PROGRAMACAO set JUROS = :j, MULTA = :m, CALC_JUROS = :c where ID = :id"),
                {{QStringLiteral("j"), juros}, {QStringLiteral("m"), multa}, {QStringLiteral("c"), calcJuros},
                 {QStringLiteral("id"), id}});
    }
    void rateio(int prog, int planConta, double v)
    {
        // Adds one split line. Call it once per category with values that add up to the schedule's
        // own, such as 60 and 40 for 100.
        d->exec(QStringLiteral("insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, VALOR, DESCRICAO)"
                               " values (:id, :p, :pc, :v, 'linha')"),
                {{QStringLiteral("id"), d->novoId()}, {QStringLiteral("p"), prog}, {QStringLiteral("pc"), planConta},
                 {QStringLiteral("v"), v}});
        // The fixture inserts schedules with this flag at 0, so it has to be raised along with the
        // line.
        d->exec(QStringLiteral("update PROGRAMACAO set TEM_DIVIDIDO = 1 where ID = :id"), {{QStringLiteral("id"), prog}});
    }
    // A parent of n installments of 100,00 due monthly from aPrimeiro, numbered 31; the
    // parent's id and its installments'.
    QList<int> parcelado(int n, const QDate &aPrimeiro)
    {
        // The parent repeats monthly and carries the installment count, while each installment is
        // a one-off linked to it by programacaoId. In the returned list index 0 is the parent and
        // index i is installment i.
        const int pai = d->programacao({.conta = conta, .vencimento = aPrimeiro, .frequencia = 5, .numero = 31,
                                        .temParcela = 1, .qtdeParcelas = n});
        QList<int> out{pai};
        // Each due date is counted from the first one and not from the previous installment, so a
        // short month does not shift the rest: a start on 31 January gives 28 or 29 February and
        // then 31 March.
        for (int i = 1; i <= n; ++i)
            out << d->programacao({.conta = conta, .vencimento = aPrimeiro.addMonths(i - 1), .frequencia = 1,
                                   .numero = 31, .parcela = 1, .programacaoId = pai, .numParcela = i,
                                   .qtdeParcelas = n});
        return out;
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<GuardaDialogos<TProgramacaoData>> guarda;
    int conta = 0;
    // Dialogs opened in the current test, which tells a settlement refused before its dialog from
    // one cancelled inside it.
    int abertos = 0;
};

void tst_BaixaProgramacao::init()
{
    // The fixture comes first because it creates the data file and the module; the account is then
    // inserted through it and used by every schedule in the test.
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
    guarda = std::make_unique<GuardaDialogos<TProgramacaoData>>();
    conta = d->conta(QStringLiteral("Banco"));
    abertos = 0;
}

void tst_BaixaProgramacao::cleanup()
{
    // An answer still queued means that a message the test expected was never shown, so the test
    // fails even when its own checks passed.
    QCOMPARE(user->Pending(), 0);
    guarda.reset();
    user.reset();
    d.reset();
}

// The expected amounts are text in the Brazilian format, so the rounding to cents is compared
// exactly and not through doubles.
void tst_BaixaProgramacao::proposta_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("juros");
    QTest::addColumn<int>("mensal");
    QTest::addColumn<double>("multa");
    QTest::addColumn<int>("atraso");
    QTest::addColumn<QString>("jurosEsperado");
    QTest::addColumn<QString>("multaEsperada");
    QTest::addColumn<QString>("total");

    // Daily rate: 100 x 0.1% x 1 day gives 0.10, and the fine of 2% gives 2.00, hence 102.10.
    QTest::addRow("0,1%/dia e 2%, 1 dia") << 100.0 << 0.1 << 0 << 2.0 << 1 << "0,10" << "2,00" << "102,10";
    // A monthly rate is spread over 30 days: 150 x 3% / 30 x 10 gives 1.50.
    QTest::addRow("3%/mês, 10 dias") << 150.0 << 3.0 << 1 << 0.0 << 10 << "1,50" << "0,00" << "151,50";
    // 100 x 2% / 30 x 10 is 0.666..., rounded to 0.67; the fine is taken on the original value and
    // not on value plus interest.
    QTest::addRow("2%/mês e 2%, 10 dias") << 100.0 << 2.0 << 1 << 2.0 << 10 << "0,67" << "2,00" << "102,67";
    // 5 x 0.1% is exactly half a cent, which must go up to 0.01. The next row does the same for
    // the fine, with 0.25 x 2%.
    QTest::addRow("meio centavo de juros sobe") << 5.0 << 0.1 << 0 << 0.0 << 1 << "0,01" << "0,00" << "5,01";
    QTest::addRow("meio centavo de multa sobe") << 0.25 << 0.0 << 0 << 2.0 << 1 << "0,00" << "0,01" << "0,26";
    QTest::addRow("1%/mês, 15 dias") << 100.0 << 1.0 << 1 << 0.0 << 15 << "0,50" << "0,00" << "100,50";
    // Due today is not late, so neither interest nor the fine applies although both rates are set.
    QTest::addRow("vence hoje") << 100.0 << 2.0 << 1 << 2.0 << 0 << "0,00" << "0,00" << "100,00";
}

void tst_BaixaProgramacao::proposta()
{
    QFETCH(double, valor);
    QFETCH(double, juros);
    QFETCH(int, mensal);
    QFETCH(double, multa);
    QFETCH(int, atraso);
    QFETCH(QString, jurosEsperado);
    QFETCH(QString, multaEsperada);
    QFETCH(QString, total);

    const QDate hoje = Relogio::Hoje();
    const int id = d->programacao({.conta = conta, .vencimento = hoje.addDays(-atraso), .valor = valor, .frequencia = 1});
    taxas(id, juros, multa, mensal);
    QString vistos[4];
    // The proposal is copied while the dialog is open and compared afterwards, because a failing
    // QCOMPARE inside the lambda would return only from the lambda and let the test go on.
    dialogo(2, [&] {
        vistos[0] = hist("JUROS").asMoney().toString();
        vistos[1] = hist("MULTA").asMoney().toString();
        vistos[2] = hist("VALOR_PAGO").asMoney().toString();
        vistos[3] = hist("DESCONTO").asMoney().toString();
    });
    // The null date means that no particular occurrence was asked for, so no question about a
    // later one comes up.
    QVERIFY(!d->prog->BaixarProgramacao(id, false, QDate()));
    QCOMPARE(abertos, 1);
    QCOMPARE(vistos[0], jurosEsperado);
    QCOMPARE(vistos[1], multaEsperada);
    QCOMPARE(vistos[2], total);
    QCOMPARE(vistos[3], QStringLiteral("0,00"));
    // Cancelled: nothing written.
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), id).toInt(), int(saAberto));
}

void tst_BaixaProgramacao::pagarGravaRegistroELancamento()
{
    const int id = d->programacao({.conta = conta, .vencimento = Relogio::Hoje().addDays(-1), .frequencia = 1});
    // One day late at 0.1% a day plus a 2% fine: 100 + 0.10 + 2.00 makes the 102.10 expected
    // below.
    taxas(id, 0.1, 2, 0);
    d->exec(QStringLiteral("update PROGRAMACAO set OBSERVACOES = 'nota do agendamento' where ID = :id"),
            {{QStringLiteral("id"), id}});
    // The typed description must end up in the transaction only; the settlement record keeps the
    // schedule's own description and takes its notes from OBSERVACOES.
    dialogo(1, [] { digitar("DESCRICAO", QStringLiteral("pago no caixa")); });
    QVERIFY(d->prog->BaixarProgramacao(id, false, QDate()));

    const QList<QVariantList> h = d->rows(QStringLiteral(
        "select VALOR_ORIGINAL, JUROS, MULTA, VALOR_PAGO, DESCRICAO, NOTAS, LANCAMENTO_ID, DATA_PAGAMENTO, CONTA_ID"
        " from HISTORICO_PROG where PROGRAMACAO_ID = :id"), {{QStringLiteral("id"), id}});
    QCOMPARE(h.size(), 1);
    QCOMPARE(h[0][0].toDouble(), 100.0);
    QCOMPARE(h[0][1].toDouble(), 0.10);
    QCOMPARE(h[0][2].toDouble(), 2.0);
    QCOMPARE(h[0][3].toDouble(), 102.10);
    QCOMPARE(h[0][4].toString(), QStringLiteral("Agendamento %1").arg(id));
    QCOMPARE(h[0][5].toString(), QStringLiteral("nota do agendamento"));
    // A manual settlement is dated today, not on yesterday's due date.
    QCOMPARE(h[0][7].toDate(), Relogio::Hoje());
    QCOMPARE(h[0][8].toInt(), conta);
    // The record's LANCAMENTO_ID is followed to the transaction, which proves the link as well as
    // the values. The transaction carries the total paid, fees included.
    const QList<QVariantList> l = d->rows(
        QStringLiteral("select VALOR, DESCRICAO, TIPO, CONTA_ID, DATA from LANCAMENTOS where ID = :id"),
        {{QStringLiteral("id"), h[0][6]}});
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0][0].toDouble(), 102.10);
    QCOMPARE(l[0][1].toString(), QStringLiteral("pago no caixa"));
    QCOMPARE(l[0][2].toInt(), int(taCPagar));
    QCOMPARE(l[0][3].toInt(), conta);
    // A one-off schedule is settled and leaves the projection.
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), id).toInt(), int(saQuitado));
    QCOMPARE(ler(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), id).toInt(), 0);
}

// The number is padded with zeros to five digits, with "-n" added for an installment. A longer
// number is kept whole and not cut.
void tst_BaixaProgramacao::numeroDaBaixa_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("numParcela");
    QTest::addColumn<QString>("esperado");
    QTest::addRow("simples") << 12 << 0 << "00012";
    QTest::addRow("parcela") << 31 << 4 << "00031-4";
    QTest::addRow("seis dígitos") << 123456 << 0 << "123456";
}

void tst_BaixaProgramacao::numeroDaBaixa()
{
    QFETCH(int, numero);
    QFETCH(int, numParcela);
    QFETCH(QString, esperado);
    // The plain case still stores NUM_PARCELA 1, the NovaProg default, so its missing suffix shows
    // that the installment number alone does not add one.
    const int id = numParcela > 0
        ? d->programacao({.conta = conta, .frequencia = 1, .numero = numero, .parcela = 1, .numParcela = numParcela})
        : d->programacao({.conta = conta, .frequencia = 1, .numero = numero});
    QString visto;
    dialogo(2, [&] { visto = hist("Numero").asString(); });
    // The return value is ignored: the dialog cancels, and only the number shown in it matters.
    d->prog->BaixarProgramacao(id, numParcela > 0, QDate());
    QCOMPARE(visto, esperado);
}

void tst_BaixaProgramacao::residuoDeProgramacaoMensal()
{
    // Today is moved onto the due date so that no interest or fine blurs the difference: 100 - 80
    // leaves exactly 20.
    Relogio::Fixar(QDate(2025, 3, 10));
    const int id = d->programacao({.conta = conta, .vencimento = QDate(2025, 3, 10), .frequencia = 5, .numero = 77});
    dialogo(1, [] { digitar("VALOR_PAGO", 80.0); });
    user->Yes(QStringLiteral("O valor baixado é menor que o valor programado.\r\n"
                             "Criar um agendamento com o valor da diferença: 20,00?"));
    QVERIFY(d->prog->BaixarProgramacao(id, false, QDate()));
    QCOMPARE(user->Last().text, QStringLiteral("O valor baixado é menor que o valor programado.\r\n"
                                               "Criar um agendamento com o valor da diferença: 20,00?"));

    // The partial payment still closes this occurrence, so the original moves on one month and
    // stays open; the missing 20 lives only in the residual.
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), id).toDate(),
             QDate(2025, 4, 10));
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), id).toInt(), int(saAberto));
    // The file holds just one schedule before the settlement, so any other id is the residual. It
    // keeps the number and the old due date but is a one-off (frequency 1), or the difference
    // would be charged again every month.
    const QList<QVariantList> r = d->rows(QStringLiteral(
        "select ID, VALOR, VENCIMENTO, OBSERVACOES, FREQUENCIA_ID, NUMERO, STATUS from PROGRAMACAO where ID <> :id"),
        {{QStringLiteral("id"), id}});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][1].toDouble(), 20.0);
    QCOMPARE(r[0][2].toDate(), QDate(2025, 3, 10));
    QCOMPARE(r[0][3].toString(), QStringLiteral("Resíduo"));
    QCOMPARE(r[0][4].toInt(), 1);
    QCOMPARE(r[0][5].toInt(), 77);
    QCOMPARE(r[0][6].toInt(), int(saAberto));
    // Being a one-off, the residual has a single cached occurrence, on its own due date.
    const QList<QVariantList> cache = d->rows(
        QStringLiteral("select VENCIMENTO from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
        {{QStringLiteral("id"), r[0][0]}});
    QCOMPARE(cache.size(), 1);
    QCOMPARE(cache[0][0].toDate(), QDate(2025, 3, 10));
    // The original's occurrences start at its new due date.
    QCOMPARE(ler(QStringLiteral("select min(VENCIMENTO) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), id)
                 .toDate(),
             QDate(2025, 4, 10));
}

void tst_BaixaProgramacao::residuoDeParcela()
{
    // Three installments due one month apart from today. BaixarProxParcela is given the parent's
    // id and settles the earliest open one, p[1].
    const QList<int> p = parcelado(3, Relogio::Hoje());
    dialogo(1, [] { digitar("VALOR_PAGO", 60.0); });
    user->Yes(QStringLiteral("Criar uma parcela com o valor da diferença: 40,00?"));
    QVERIFY(d->prog->BaixarProxParcela(p[0]));

    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), p[1]).toInt(), int(saQuitado));
    // Leaving out the three known installments leaves the residual, which takes the next free
    // number, 3 + 1 = 4, under the same parent.
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select VALOR, NUM_PARCELA, PARCELA, PROGRAMACAO_ID, OBSERVACOES, VENCIMENTO, NUMERO"
                       " from PROGRAMACAO where PROGRAMACAO_ID = :id and ID not in (%1, %2, %3)")
            .arg(p[1]).arg(p[2]).arg(p[3]),
        {{QStringLiteral("id"), p[0]}});
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toDouble(), 40.0);
    QCOMPARE(r[0][1].toInt(), 4);
    QCOMPARE(r[0][2].toInt(), 1);
    QCOMPARE(r[0][4].toString(), QStringLiteral("Resíduo"));
    QCOMPARE(r[0][5].toDate(), Relogio::Hoje());
    QCOMPARE(r[0][6].toInt(), 31);
    // The parent follows its open installments: the residual is the next one.
    const QList<QVariantList> pai = d->rows(
        QStringLiteral("select STATUS, QTDE_PARCELAS, VALOR, VENCIMENTO from PROGRAMACAO where ID = :id"),
        {{QStringLiteral("id"), p[0]}});
    QCOMPARE(pai[0][0].toInt(), int(saAberto));
    // The parent's count covers open installments only: three, less the settled one, plus the
    // residual, is three again. Its value and due date come from the residual because the other
    // two fall due later.
    QCOMPARE(pai[0][1].toInt(), 3);
    QCOMPARE(pai[0][2].toDouble(), 40.0);
    QCOMPARE(pai[0][3].toDate(), Relogio::Hoje());
}

void tst_BaixaProgramacao::ultimaParcelaQuitaOPai()
{
    const QList<int> p = parcelado(2, Relogio::Hoje());
    // Set once and used by both settlements below; the third call must return false before any
    // dialog opens, which is why abertos ends at 2.
    dialogo(1);
    QVERIFY(d->prog->BaixarProxParcela(p[0]));
    // With one of the two settled the parent shows one left, due next month, and closes only when
    // that one is settled too.
    QCOMPARE(ler(QStringLiteral("select QTDE_PARCELAS from PROGRAMACAO where ID = :id"), p[0]).toInt(), 1);
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), p[0]).toDate(),
             Relogio::Hoje().addMonths(1));
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), p[0]).toInt(), int(saAberto));
    QVERIFY(d->prog->BaixarProxParcela(p[0]));
    QCOMPARE(ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), p[0]).toInt(), int(saQuitado));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 2);
    // Nothing left to settle.
    QVERIFY(!d->prog->BaixarProxParcela(p[0]));
    QCOMPARE(abertos, 2);
}

void tst_BaixaProgramacao::falhaNoRateioNaoGravaNadaERepeteUmaVez()
{
    const int desp = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int desp2 = d->categoria(QStringLiteral("Água"), 2, 1);
    const int id = d->programacao({.conta = conta, .vencimento = Relogio::Hoje(), .frequencia = 5});
    // The two lines add up to the schedule's 100, so the settlement has two split rows to write.
    rateio(id, desp, 60);
    rateio(id, desp2, 40);
    // The cache is filled before the snapshot, so that the comparison has real occurrences to lose
    // if the failed settlement left them changed.
    d->prog->VerificarProgCache(Relogio::Hoje(), Relogio::Hoje().addMonths(2));
    // The division by zero fails the insert of a split row, so whatever the settlement had written
    // up to that point has to be undone.
    d->exec(QStringLiteral("create trigger TST_FALHA_DIV for LANCAMENTOS_DIV before insert as begin"
                           " new.ID = 1 / 0; end"));
    // Reads everything a settlement touches: row counts, the due date, the status and the cached
    // dates. The inner query orders the dates so that list() gives comparable text before and
    // after.
    const auto retrato = [&] {
        return QList<QVariant>{
            contar(QStringLiteral("LANCAMENTOS")), contar(QStringLiteral("LANCAMENTOS_DIV")),
            contar(QStringLiteral("HISTORICO_PROG")),
            ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), id),
            ler(QStringLiteral("select STATUS from PROGRAMACAO where ID = :id"), id),
            ler(QStringLiteral("select list(VENCIMENTO) from (select VENCIMENTO from PROGRAMACAO_CACHE"
                                 " where PROGRAMACAO_ID = :id order by VENCIMENTO)"), id)};
    };
    const QList<QVariant> antes = retrato();
    dialogo(1);
    user->Ok();  // the split line's error
    QVERIFY(!d->prog->BaixarProgramacao(id, false, QDate()));
    QCOMPARE(retrato(), antes);

    d->exec(QStringLiteral("drop trigger TST_FALHA_DIV"));
    // The same module is used again without being rebuilt, so the failure must leave no state
    // behind in it. The counts below would show 2 records or 4 split rows if the first attempt had
    // survived.
    QVERIFY(d->prog->BaixarProgramacao(id, false, QDate()));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 1);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 1);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS_DIV")), 2);
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), id).toDate(),
             Relogio::Hoje().addMonths(1));
}

void tst_BaixaProgramacao::avisoDeOcorrenciaPosterior()
{
    // Due today but asked to settle next month's occurrence. The module warns that the first open
    // due date is the one affected, and a No must end the call before the dialog, hence abertos at
    // 0.
    const int id = d->programacao({.conta = conta, .vencimento = Relogio::Hoje(), .frequencia = 5});
    dialogo(1);
    user->No(QStringLiteral("A baixa do agendamento será aplicada ao PRIMEIRO VENCIMENTO aberto."));
    QVERIFY(!d->prog->BaixarProgramacao(id, false, Relogio::Hoje().addMonths(1)));
    QCOMPARE(abertos, 0);
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);

    const int b = d->conta(QStringLiteral("Poupança"));
    const int t = d->transferencia(conta, b, Relogio::Hoje(), 50);
    // The fixture inserts transfers as one-offs; this one needs to repeat for a later occurrence
    // to exist.
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = 5 where ID = :id"), {{QStringLiteral("id"), t}});
    dialogoTransf(1);
    user->No(QStringLiteral("A baixa da transferÊncia agendada será aplicada no primeiro vencimento aberto."));
    QVERIFY(!d->prog->BaixarTransferencia(t, false, Relogio::Hoje().addMonths(1)));
    QCOMPARE(abertos, 0);
    QCOMPARE(contar(QStringLiteral("HISTORICO_TRANSF")), 0);
    // No is the default of both questions.
    QCOMPARE(user->Requests().size(), 2);
    for (const kit::MessageRequest &r : user->Requests())
        QCOMPARE(r.defaultButton, kit::MessageButton::Close);
}

void tst_BaixaProgramacao::pularVencimento()
{
    const int mensal = d->programacao({.conta = conta, .vencimento = QDate(2025, 1, 31), .frequencia = 5});
    const int unica = d->programacao({.conta = conta, .vencimento = QDate(2025, 1, 31), .frequencia = 1});
    const int b = d->conta(QStringLiteral("Poupança"));
    const int t = d->transferencia(conta, b, QDate(2025, 1, 15), 50);
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = 5 where ID = :id"), {{QStringLiteral("id"), t}});

    QVERIFY(d->prog->PularVencimento(mensal));
    // 31 January plus one month falls on the last day of February, 28 in 2025, and the cache must
    // start from that same date.
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), mensal).toDate(),
             QDate(2025, 2, 28));
    QCOMPARE(ler(QStringLiteral("select min(VENCIMENTO) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"), mensal)
                 .toDate(),
             QDate(2025, 2, 28));
    // A one-off has no next date: the call still returns true, but the due date stays where it
    // was.
    QVERIFY(d->prog->PularVencimento(unica));
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from PROGRAMACAO where ID = :id"), unica).toDate(),
             QDate(2025, 1, 31));
    // The same method takes a transfer's id. Schedules and transfers both draw their ids from
    // novoId, so no separate argument says which table is meant.
    QVERIFY(d->prog->PularVencimento(t));
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from TRANSFERENCIA where ID = :id"), t).toDate(),
             QDate(2025, 2, 15));
    // Cached occurrences of transfers share the table with those of schedules and keep the
    // transfer's id in PROGRAMACAO_ID; TIPO 2 tells them apart.
    QCOMPARE(ler(QStringLiteral("select min(VENCIMENTO) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"
                                  " and TIPO = 2"), t)
                 .toDate(),
             QDate(2025, 2, 15));
    // An id that belongs to no row gives false.
    QVERIFY(!d->prog->PularVencimento(d->novoId()));
    QCOMPARE(contar(QStringLiteral("HISTORICO_PROG")), 0);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 0);
}

void tst_BaixaProgramacao::transferenciaRepetidaAvancaUmPeriodo()
{
    const int b = d->conta(QStringLiteral("Poupança"));
    const int t = d->transferencia(conta, b, Relogio::Hoje(), 50);
    // The repeating frequency makes the transfer move on instead of closing, and the description
    // is there to be found later in the transaction.
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = 5, DESCRICAO = 'Reserva' where ID = :id"),
            {{QStringLiteral("id"), t}});
    dialogoTransf(1);
    QVERIFY(d->prog->BaixarTransferencia(t, false, QDate()));
    QCOMPARE(abertos, 1);
    QCOMPARE(ler(QStringLiteral("select VENCIMENTO from TRANSFERENCIA where ID = :id"), t).toDate(),
             Relogio::Hoje().addMonths(1));
    QCOMPARE(ler(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), t).toInt(), int(saAberto));
    QCOMPARE(ler(QStringLiteral("select min(VENCIMENTO) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"
                                  " and TIPO = 2"), t)
                 .toDate(),
             Relogio::Hoje().addMonths(1));
    // A single transaction stands for both sides of the transfer: CONTA_ID is the account the
    // money leaves and CONTA_TRANSF_ID the one that receives it.
    const QList<QVariantList> h = d->rows(
        QStringLiteral("select h.VALOR, h.LANCAMENTO_ID, l.CONTA_ID, l.CONTA_TRANSF_ID, l.VALOR, l.DESCRICAO"
                       " from HISTORICO_TRANSF h join LANCAMENTOS l on l.ID = h.LANCAMENTO_ID"
                       " where h.TRANSFERENCIA_ID = :id"),
        {{QStringLiteral("id"), t}});
    QCOMPARE(h.size(), 1);
    QCOMPARE(h[0][0].toDouble(), 50.0);
    QCOMPARE(h[0][2].toInt(), conta);
    QCOMPARE(h[0][3].toInt(), b);
    QCOMPARE(h[0][4].toDouble(), 50.0);
    QCOMPARE(h[0][5].toString(), QStringLiteral("Reserva"));

    // Cancelled: nothing.
    dialogoTransf(2);
    // The transfer is still open with a new due date, so only the dialog's answer stops this
    // second settlement; the counts stay at the 1 left by the first.
    QVERIFY(!d->prog->BaixarTransferencia(t, false, QDate()));
    QCOMPARE(contar(QStringLiteral("HISTORICO_TRANSF")), 1);
    QCOMPARE(contar(QStringLiteral("LANCAMENTOS")), 1);
}

void tst_BaixaProgramacao::parcelaDeTransferenciaRecontaOPai()
{
    const int b = d->conta(QStringLiteral("Poupança"));
    const int pai = d->transferencia(conta, b, Relogio::Hoje(), 30);
    // The fixture writes transfers without installments, so the parent is marked here before its
    // two installments are added.
    d->exec(QStringLiteral("update TRANSFERENCIA set TEM_PARCELA = 1, QTDE_PARCELAS = 2 where ID = :id"),
            {{QStringLiteral("id"), pai}});
    const int p1 = d->transferencia(conta, b, Relogio::Hoje(), 30, 0, 1, pai, 1);
    // The value differs from the first installment's 30 on purpose: a parent showing 70 afterwards
    // must have taken it from this row.
    const int p2 = d->transferencia(conta, b, Relogio::Hoje().addMonths(1), 70, 0, 1, pai, 2);
    dialogoTransf(1);
    QVERIFY(d->prog->BaixarProxParcelaTransf(pai));
    QCOMPARE(ler(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), p1).toInt(), int(saQuitado));
    const QList<QVariantList> r = d->rows(
        QStringLiteral("select STATUS, QTDE_PARCELAS, VALOR, VENCIMENTO from TRANSFERENCIA where ID = :id"),
        {{QStringLiteral("id"), pai}});
    QCOMPARE(r[0][0].toInt(), int(saAberto));
    QCOMPARE(r[0][1].toInt(), 1);
    QCOMPARE(r[0][2].toDouble(), 70.0);
    QCOMPARE(r[0][3].toDate(), Relogio::Hoje().addMonths(1));
    // Settling the last open installment closes the parent as well; the dialog set above answers
    // both calls.
    QVERIFY(d->prog->BaixarProxParcelaTransf(pai));
    QCOMPARE(ler(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), p2).toInt(), int(saQuitado));
    QCOMPARE(ler(QStringLiteral("select STATUS from TRANSFERENCIA where ID = :id"), pai).toInt(), int(saQuitado));
    QCOMPARE(contar(QStringLiteral("HISTORICO_TRANSF")), 2);
}

// Supplies main, which runs every private slot except init, cleanup and the _data functions. The
// moc file is included after it because the Q_OBJECT class is declared in a .cpp and not in a
// header.
QTEST_MAIN(tst_BaixaProgramacao)
#include "tst_BaixaProgramacao.moc"
