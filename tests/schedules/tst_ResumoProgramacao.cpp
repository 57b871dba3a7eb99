// The summary of upcoming and overdue occurrences through a real data file with the clock
// set: which rows enter, their signs, fine and interest, the running balances, the card
// items summed into their invoice's payment, and the projected-balance chart.
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "schedules/TznAgendamento.h"

#include <QTest>

namespace {
// Four decimals keep fractions of a cent visible, so a figure such as 2,6670 cannot pass for 2,67.
// The value comes from the row the dataset stands on, so callers position it first.
QString dinheiro(TDataSet &ds, const char *campo) { return ds.fieldByName(QString::fromLatin1(campo)).asMoney().toString(4); }
} // namespace

// Each test runs on a data file and clock of its own, made in init(). The tests fill the file
// through the fixture, open the summary with resumo(), and read the rows from the in-memory table
// mtbResumoProg.
class tst_ResumoProgramacao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void vencidosPorJanela_data();
    void vencidosPorJanela();
    void sinaisESaldos();
    void jurosEMultaDoAtrasado();
    void faturasNoResumo();
    void parcelaComLinhaPropriaUmaVez();
    void somarCartaoNaFatura();
    void graficoUmaLinhaPorDia();

private:
    // The summary's rows as (Tipo, Programacao_ID, Vencimento).
    struct Linha
    {
        int tipo;
        int id;
        QDate venc;
    };
    // Walks the whole table and leaves it at the end, so a test that reads fields afterwards has
    // to position it again with first() or locate().
    QList<Linha> linhas()
    {
        QList<Linha> out;
        TDataSet &t = d->prog->mtbResumoProg;
        for (t.first(); !t.eof(); t.next())
            out.append({t.fieldByName(QStringLiteral("Tipo")).asInteger(),
                        t.fieldByName(QStringLiteral("Programacao_ID")).asInteger(),
                        t.fieldByName(QStringLiteral("Vencimento")).asDate()});
        return out;
    }
    // Matches on the type as well as the ID, because the ID alone is not unique: a transfer gives
    // rows of types 2 and 3 with the same one, and a type 4 row carries an invoice's ID in that
    // column. On success the table stays on the row found.
    bool paraLinha(int tipo, int id)
    {
        TDataSet &t = d->prog->mtbResumoProg;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(QStringLiteral("Tipo")).asInteger() == tipo
                && t.fieldByName(QStringLiteral("Programacao_ID")).asInteger() == id)
                return true;
        return false;
    }
    // Opens the summary from today to "ate" for the accounts given. The defaults leave overdue
    // rows out and list card items on their own.
    void resumo(const QDate &ate, const QList<int> &contas, int incluirVencidos = 0, bool somarCC = false)
    {
        // The occurrences are brought up to the end date first, since the summary opened next is
        // expected to list them.
        d->prog->VerificarProgCache(Relogio::Hoje(), ate);
        d->prog->AbrirResumoProgramacao(Relogio::Hoje(), ate, nullptr, incluirVencidos, 0, contas, -1, false,
                                        false, -1, -1, somarCC, false, -1);
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
};

void tst_ResumoProgramacao::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
}

void tst_ResumoProgramacao::cleanup()
{
    // No test here expects a message, so a single recorded request fails the test that caused it.
    QCOMPARE(user->Requests().size(), 0);
    user.reset();
    d.reset();
}

// Both edges of each window: code 1 takes 7 days overdue and refuses 8, code 2 takes 15 and
// refuses 16, code 0 refuses even yesterday, and code 3 still takes 400 days.
void tst_ResumoProgramacao::vencidosPorJanela_data()
{
    QTest::addColumn<int>("incluir");
    QTest::addColumn<int>("atraso");
    QTest::addColumn<bool>("listado");
    QTest::addRow("0: ontem fora") << 0 << 1 << false;
    QTest::addRow("1: 7 dias") << 1 << 7 << true;
    QTest::addRow("1: 8 dias fora") << 1 << 8 << false;
    QTest::addRow("2: 15 dias") << 2 << 15 << true;
    QTest::addRow("2: 16 dias fora") << 2 << 16 << false;
    QTest::addRow("3: 400 dias") << 3 << 400 << true;
}

void tst_ResumoProgramacao::vencidosPorJanela()
{
    QFETCH(int, incluir);
    QFETCH(int, atraso);
    QFETCH(bool, listado);
    const int a = d->conta(QStringLiteral("A"));
    const QDate hoje = Relogio::Hoje();
    const int id = d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(-atraso), .frequencia = 1});
    // A control row: what is due today is not overdue, so it must be listed under each of the four
    // codes.
    const int hojeId = d->programacao({.tipo = 1, .conta = a, .vencimento = hoje, .frequencia = 1});
    resumo(hoje.addDays(30), {a}, incluir);
    QCOMPARE(paraLinha(1, id), listado);
    QVERIFY(paraLinha(1, hojeId));
}

// Two running balances are followed row by row: Saldo belongs to the row's account, SaldoFinal to
// all the listed accounts together.
void tst_ResumoProgramacao::sinaisESaldos()
{
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int outra = d->conta(QStringLiteral("Fora da lista"));
    const QDate hoje = Relogio::Hoje();
    d->lancamento(0, a, hoje.addDays(-3), 1000);
    d->lancamento(0, b, hoje.addDays(-3), 50);
    // A transaction after today counts in the account's own running balance, not in today's.
    d->lancamento(1, a, hoje.addDays(40), 10);
    const int rec = d->programacao({.tipo = 0, .conta = a, .vencimento = hoje.addDays(2), .valor = 200, .frequencia = 1});
    const int pag = d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(1), .valor = 80, .frequencia = 1});
    // One transfer gives two rows with the same ID: type 2 takes 300 out of A, type 3 puts 300
    // into B.
    const int tr = d->transferencia(a, b, hoje.addDays(3), 300);
    // A schedule in an account that is not asked for: it must add no row and move no balance until
    // the last call below, which names no account.
    d->programacao({.tipo = 1, .conta = outra, .vencimento = hoje.addDays(1), .valor = 5, .frequencia = 1});

    resumo(hoje.addDays(10), {a, b});
    TDataSet &t = d->prog->mtbResumoProg;
    // 1000 in A plus 50 in B. The 10 to be paid in 40 days is not taken off here.
    QCOMPARE(d->prog->SaldoAntesProjetado().toString(2), QStringLiteral("1.050,00"));
    struct Esperado
    {
        int tipo, id;
        QString valor, saldo, saldoFinal, conta;
    };
    // Saldo of A starts at 1000 - 10 = 990, then goes 990 - 80 = 910, 910 + 200 = 1110 and 1110 -
    // 300 = 810; B goes 50 + 300 = 350. SaldoFinal starts at 1050 and goes 970, 1170, 870 and back
    // to 1170, as the two sides of the transfer cancel out.
    const QList<Esperado> esperado{
        {1, pag, QStringLiteral("-80,0000"), QStringLiteral("910,0000"), QStringLiteral("970,0000"), QStringLiteral("A")},
        {0, rec, QStringLiteral("200,0000"), QStringLiteral("1.110,0000"), QStringLiteral("1.170,0000"), QStringLiteral("A")},
        {2, tr, QStringLiteral("-300,0000"), QStringLiteral("810,0000"), QStringLiteral("870,0000"), QStringLiteral("A")},
        {3, tr, QStringLiteral("300,0000"), QStringLiteral("350,0000"), QStringLiteral("1.170,0000"), QStringLiteral("B")},
    };
    // Checked before the loop, which steps through the table by the expected list and would not
    // notice extra rows at the end.
    QCOMPARE(t.recordCount(), esperado.size());
    t.first();
    for (const Esperado &e : esperado) {
        QCOMPARE(t.fieldByName(QStringLiteral("Tipo")).asInteger(), e.tipo);
        QCOMPARE(t.fieldByName(QStringLiteral("Programacao_ID")).asInteger(), e.id);
        QCOMPARE(dinheiro(t, "Valor"), e.valor);
        // Nothing is overdue, so no fine or interest separates the final value from the original
        // one.
        QCOMPARE(dinheiro(t, "ValorFinal"), e.valor);
        QCOMPARE(dinheiro(t, "Saldo"), e.saldo);
        QCOMPARE(dinheiro(t, "SaldoFinal"), e.saldoFinal);
        QCOMPARE(t.fieldByName(QStringLiteral("Conta")).asString(), e.conta);
        t.next();
    }
    // The projected balance has to agree with SaldoFinal of the last row.
    QCOMPARE(d->prog->SaldoProjetado().toString(2), QStringLiteral("1.170,00"));
    t.first();
    QCOMPARE(t.fieldByName(QStringLiteral("ValorDespesa")).asMoney().toString(2), QStringLiteral("-80,00"));
    QCOMPARE(t.fieldByName(QStringLiteral("TipoVencimento")).asInteger(), TProgramacaoData::TipoVencimento(hoje.addDays(1)));
    QCOMPARE(t.fieldByName(QStringLiteral("FrequenciaStr")).asString(), QStringLiteral("Uma única vez"));
    // The last row is the incoming side of the transfer: the amount stands in the income column
    // and the payee column names the account it came from.
    t.last();
    QCOMPARE(t.fieldByName(QStringLiteral("ValorReceita")).asMoney().toString(2), QStringLiteral("300,00"));
    QCOMPARE(t.fieldByName(QStringLiteral("PlanContaStr")).asString(), QStringLiteral("<Transferência>"));
    QCOMPARE(t.fieldByName(QStringLiteral("Favorecido")).asString(), QStringLiteral("< de: A"));

    // Every active account when none is named.
    d->prog->AbrirResumoProgramacao(hoje.addDays(10), nullptr, 0, 0, false);
    QCOMPARE(t.recordCount(), 5);
}

// The fine is 2% of 100 = 2. Interest of 2% a month is 2 / 30 = 0,0667 a day at four decimals, and
// ten days make 0,6670: together 2,6670. Rounding after the multiplication would give 2,6667,
// which the four-decimal comparison tells apart.
void tst_ResumoProgramacao::jurosEMultaDoAtrasado()
{
    const int a = d->conta(QStringLiteral("A"));
    const QDate hoje = Relogio::Hoje();
    const int id = d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(-10), .valor = 100, .frequencia = 1});
    // The rates are set by SQL on the row already made, and must be there before the summary is
    // opened.
    d->exec(QStringLiteral("update PROGRAMACAO set JUROS = 2, MULTA = 2, CALC_JUROS = 1 where ID = :id"),
            {{QStringLiteral("id"), id}});
    // Window 2 reaches back 15 days, enough for a schedule 10 days late.
    resumo(hoje.addDays(5), {a}, 2);
    TDataSet &t = d->prog->mtbResumoProg;
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(dinheiro(t, "MultaEJuros"), QStringLiteral("2,6670"));
    QCOMPARE(dinheiro(t, "Valor"), QStringLiteral("-100,0000"));
    // The charges go in the direction of the expense: -100 - 2,6670, not -100 + 2,6670.
    QCOMPARE(dinheiro(t, "ValorFinal"), QStringLiteral("-102,6670"));
    QCOMPARE(t.fieldByName(QStringLiteral("TipoVencimento")).asInteger(), int(tvVencido));
}

// Starts with a bank account alone, where no invoice row (type 4 or 5) may appear, then adds a
// card with one invoice that has a purchase and one that has none.
void tst_ResumoProgramacao::faturasNoResumo()
{
    const int banco = d->conta(QStringLiteral("Banco"));
    const QDate hoje = Relogio::Hoje();
    d->programacao({.tipo = 1, .conta = banco, .vencimento = hoje.addDays(1), .frequencia = 1});
    resumo(hoje.addDays(60), {banco});
    for (const Linha &l : linhas())
        QVERIFY(l.tipo != 4 && l.tipo != 5);

    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 20, 10);
    // The invoice's payment belongs to the account the card is paid from, so the card is linked to
    // the bank account before the summary is opened again.
    d->exec(QStringLiteral("update CONTA set CONTAPGTO_ID = :b where ID = :c"),
            {{QStringLiteral("b"), banco}, {QStringLiteral("c"), cartao}});
    // These dates are fixed while the period counts from today, so the test depends on the
    // fixture's clock: 20/05/2024 has to lie within the next 60 days.
    const int cheia = d->fatura(cartao, QDate(2024, 5, 20));
    const int vazia = d->fatura(cartao, QDate(2024, 6, 20));
    const int compra = d->lancamento(1, cartao, QDate(2024, 5, 2), 75);
    d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :l"),
            {{QStringLiteral("f"), cheia}, {QStringLiteral("l"), compra}});
    resumo(hoje.addDays(60), {banco, cartao});
    QVERIFY(paraLinha(4, cheia));
    // An invoice without purchases has nothing to pay and gets no row.
    QVERIFY(!paraLinha(4, vazia));
    for (const Linha &l : linhas())
        QVERIFY(l.tipo != 5);
    TDataSet &t = d->prog->mtbResumoProg;
    // linhas() left the table at its end, so the invoice's row has to be found again before its
    // fields are read.
    QVERIFY(t.locate(QStringLiteral("Tipo"), 4));
    QCOMPARE(dinheiro(t, "Valor"), QStringLiteral("-75,0000"));
    // The payee of the payment is the card account itself, not a contact.
    QCOMPARE(t.fieldByName(QStringLiteral("Favorecido_ID")).asInteger(), cartao);
    QCOMPARE(t.fieldByName(QStringLiteral("PlanContaStr")).asString(), QStringLiteral("<Pgto Fatura>"));
    QCOMPARE(t.fieldByName(QStringLiteral("FrequenciaStr")).asString(), QStringLiteral("Uma única vez"));
}

// An installment has a row of its own in PROGRAMACAO and here also an occurrence pointing at that
// row. The summary must not list it from both.
void tst_ResumoProgramacao::parcelaComLinhaPropriaUmaVez()
{
    const int a = d->conta(QStringLiteral("A"));
    const QDate hoje = Relogio::Hoje();
    const int pai = d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(1), .temParcela = 1,
                                    .qtdeParcelas = 2});
    const int p1 = d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(1), .valor = 50,
                                   .frequencia = 1, .parcela = 1, .programacaoId = pai, .numParcela = 1,
                                   .qtdeParcelas = 2});
    d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(31), .valor = 50, .frequencia = 1,
                    .parcela = 1, .programacaoId = pai, .numParcela = 2, .qtdeParcelas = 2});
    // The occurrence is written by hand under the installment's own ID, not its parent's.
    d->exec(QStringLiteral("insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO)"
                           " values (next value for seq_id_prog_cache, 1, :id, 1, :v)"),
            {{QStringLiteral("id"), p1}, {QStringLiteral("v"), hoje.addDays(1)}});
    // Opened directly instead of through resumo(), so that VerificarProgCache does not run over
    // the occurrence just written.
    d->prog->AbrirResumoProgramacao(hoje, hoje.addDays(60), nullptr, 0, 0, {a}, -1, false, false, -1, -1, false,
                                    false, -1);
    int vezes = 0;
    // The comparison adds 1 for each row with the installment's ID, whatever its type.
    for (const Linha &l : linhas())
        vezes += l.id == p1;
    QCOMPARE(vezes, 1);
    // The two installments and nothing else: the parent, due on the same day as the first one,
    // must not make a third row.
    QCOMPARE(d->prog->mtbResumoProg.recordCount(), 2);
    d->prog->mtbResumoProg.first();
    QCOMPARE(d->prog->mtbResumoProg.fieldByName(QStringLiteral("FrequenciaStr")).asString(),
             QStringLiteral("Parcela: 1/2"));
}

// Due day 5, closing day 28: an item of 30/03 falls after the March and April closings.
void tst_ResumoProgramacao::somarCartaoNaFatura()
{
    // The clock is moved before any data is made, so that the dates below lie ahead of today.
    Relogio::Fixar(QDate(2024, 3, 1));
    const int banco = d->conta(QStringLiteral("Banco"));
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 5, 28);
    d->exec(QStringLiteral("update CONTA set CONTAPGTO_ID = :b where ID = :c"),
            {{QStringLiteral("b"), banco}, {QStringLiteral("c"), cartao}});
    d->lancamento(0, banco, QDate(2024, 2, 1), 1000);
    const int maio = d->fatura(cartao, QDate(2024, 5, 5));
    // Dated after today, so it is not in the opening balance and reaches the projection through
    // the invoice's payment alone.
    const int compra = d->lancamento(1, cartao, QDate(2024, 4, 2), 40);
    d->exec(QStringLiteral("update LANCAMENTOS set FATURA_ID = :f where ID = :l"),
            {{QStringLiteral("f"), maio}, {QStringLiteral("l"), compra}});
    // The closing of 28/03 has passed by 30/03, so the item goes to the one of 28/04, whose
    // invoice is due on 05/05: the row made above.
    const int noCartao = d->programacao({.tipo = 1, .conta = cartao, .vencimento = QDate(2024, 3, 30), .valor = 60,
                                         .frequencia = 1});
    // June's invoice has no row yet: this item is listed on its own.
    const int semFatura = d->programacao({.tipo = 1, .conta = cartao, .vencimento = QDate(2024, 5, 10), .valor = 7,
                                          .frequencia = 1});
    resumo(QDate(2024, 6, 30), {banco, cartao}, 0, true);

    TDataSet &t = d->prog->mtbResumoProg;
    QVERIFY(!paraLinha(1, noCartao));
    QVERIFY(paraLinha(1, semFatura));
    QVERIFY(t.locate(QStringLiteral("Tipo"), 4));
    QCOMPARE(t.fieldByName(QStringLiteral("Programacao_ID")).asInteger(), maio);
    // The purchase of 40 already on the invoice plus the scheduled 60. ProgProj holds the
    // scheduled part by itself, without the minus sign.
    QCOMPARE(dinheiro(t, "Valor"), QStringLiteral("-100,0000"));
    QCOMPARE(dinheiro(t, "ValorFinal"), QStringLiteral("-100,0000"));
    QCOMPARE(dinheiro(t, "ProgProj"), QStringLiteral("60,0000"));
    t.last();
    QCOMPARE(d->prog->SaldoProjetado().toString(4), t.fieldByName(QStringLiteral("SaldoFinal")).asMoney().toString(4));
    // 1000 - 100 for the invoice - 7 for the item listed on its own. Counting the 60 twice would
    // give 833.
    QCOMPARE(d->prog->SaldoProjetado().toString(2), QStringLiteral("893,00"));
}

// The chart starts from 500. What is overdue (-20) and what is due today (-30) both fall on the
// first day: 450. Day 1 has no rows and repeats it; day 2 adds 100 and takes 1: 549, which holds
// to the end.
void tst_ResumoProgramacao::graficoUmaLinhaPorDia()
{
    const int a = d->conta(QStringLiteral("A"));
    const QDate hoje = Relogio::Hoje();
    d->lancamento(0, a, hoje.addDays(-1), 500);
    d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(-2), .valor = 20, .frequencia = 1});
    d->programacao({.tipo = 1, .conta = a, .vencimento = hoje, .valor = 30, .frequencia = 1});
    d->programacao({.tipo = 0, .conta = a, .vencimento = hoje.addDays(2), .valor = 100, .frequencia = 1});
    d->programacao({.tipo = 1, .conta = a, .vencimento = hoje.addDays(2), .valor = 1, .frequencia = 1});
    resumo(hoje.addDays(4), {a}, 3);
    TDataSet &origem = d->prog->mtbResumoProg;
    // Neither the first nor the last of the four rows, so that a cursor reset to either end by
    // building the chart would be noticed.
    origem.moveTo(2);
    TDataSet &grafico = d->prog->mtbResProgChart;
    d->prog->AtualizarResProgChart(hoje.addDays(4), origem, grafico, {a});
    QCOMPARE(origem.currentRow(), 2);
    const QStringList esperado{"450,00", "450,00", "549,00", "549,00", "549,00"};
    // Both ends of the period count: today and the four days after it make five points.
    QCOMPARE(grafico.recordCount(), esperado.size());
    grafico.first();
    for (int i = 0; i < esperado.size(); ++i, grafico.next()) {
        QCOMPARE(grafico.fieldByName(QStringLiteral("Data")).asDate(), hoje.addDays(i));
        QCOMPARE(grafico.fieldByName(QStringLiteral("Saldo")).asMoney().toString(2), esperado[i]);
    }
    grafico.first();
    QCOMPARE(grafico.fieldByName(QStringLiteral("DataStr")).asString(), hoje.toString(QStringLiteral("dd/MM")));
}

QTEST_GUILESS_MAIN(tst_ResumoProgramacao)
#include "tst_ResumoProgramacao.moc"
