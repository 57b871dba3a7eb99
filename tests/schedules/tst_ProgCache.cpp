// The occurrence cache through a real data file with the clock set: the rows a rebuild
// stores, the extension up to a period's end, the period totals, the due-date class and
// the interest and fine due on a late item.
#include "KitTestResponder.h"
#include "ProgramacaoFixture.h"

#include "accounts/TFrequencia.h"
#include "schedules/TznAgendamento.h"

#include <QTest>

namespace {
// The query has no filter on TIPO, so an id used by both a schedule (1) and a transfer (2) returns
// the rows of both. The third column lets a test check which kind it got.
const QString SqlCache = QStringLiteral(
    "select NUM_PARCELA, VENCIMENTO, TIPO from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id order by NUM_PARCELA");
} // namespace

// Each test sets up its items through the fixture, calls the data module behind d->prog, and reads
// the cache table back instead of trusting return values alone. The data functions feed one row at
// a time to the test of the same name, and every row starts from a new fixture, so cached rows and
// numbering never carry over.
class tst_ProgCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tipoVencimento_data();
    void tipoVencimento();
    void reconstruir_data();
    void reconstruir();
    void reconstruirSubstituiSoAsDoItem();
    void estender_data();
    void estender();
    void estenderPassoAPasso();
    void verificarIgnoraFechadosEParcelas();
    void jurosEMulta_data();
    void jurosEMulta();
    void totais();
    void totalProgramadoDaFatura();

private:
    // Returns number and due date in installment order, so a whole list can be compared by
    // position. The kind is dropped here, so use it only for ids whose rows are all of one kind.
    // An id without rows gives an empty list.
    QList<QPair<int, QDate>> cache(int id)
    {
        QList<QPair<int, QDate>> out;
        for (const QVariantList &r : d->rows(SqlCache, {{QStringLiteral("id"), id}}))
            out << qMakePair(r[0].toInt(), r[1].toDate());
        return out;
    }
    // Writes a cache row directly, without the code under test, so a test can begin with rows that
    // are stale, foreign or already complete. A tipo of 1 marks a schedule's row and 2 a
    // transfer's.
    void cachear(int id, int tipo, int num, const QDate &venc)
    {
        d->exec(QStringLiteral("insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO)"
                               " values (next value for seq_id_prog_cache, :t, :id, :n, :v)"),
                {{QStringLiteral("t"), tipo}, {QStringLiteral("id"), id}, {QStringLiteral("n"), num},
                 {QStringLiteral("v"), venc}});
    }

    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
};

// Qt Test calls this before each test function and again before each data row, so every row of a
// table gets its own fixture and responder.
void tst_ProgCache::init()
{
    d = std::make_unique<ProgramacaoFixture>();
    user = std::make_unique<KitTestResponder>();
}

void tst_ProgCache::cleanup()
{
    // The responder has to be read before it is released. No test in this class expects a message
    // to the user, so a single request fails the test.
    QCOMPARE(user->Requests().size(), 0);
    user.reset();
    d.reset();
}

// The rows fix the order in which the classes are tried: past, today, the week up to Sunday, the
// rest of the month, then the future. Friday 15/03/2024 gives this week for the 16th and 17th, but
// this month from Monday the 18th.
void tst_ProgCache::tipoVencimento_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<int>("esperado");
    const QDate sexta(2024, 3, 15);
    QTest::addRow("sexta: ontem") << sexta << QDate(2024, 3, 14) << int(tvVencido);
    QTest::addRow("sexta: muito antes") << sexta << QDate(2023, 12, 1) << int(tvVencido);
    QTest::addRow("sexta: hoje") << sexta << sexta << int(tvHoje);
    QTest::addRow("sexta: sábado") << sexta << QDate(2024, 3, 16) << int(tvEstaSemana);
    QTest::addRow("sexta: domingo") << sexta << QDate(2024, 3, 17) << int(tvEstaSemana);
    QTest::addRow("sexta: segunda") << sexta << QDate(2024, 3, 18) << int(tvEsteMes);
    QTest::addRow("sexta: fim do mês") << sexta << QDate(2024, 3, 31) << int(tvEsteMes);
    QTest::addRow("sexta: mês seguinte") << sexta << QDate(2024, 4, 1) << int(tvFuturo);
    // Sunday closes the week: seen from Sunday 17/03, the next day already belongs to the
    // following week and falls back to the month class.
    QTest::addRow("domingo: segunda") << QDate(2024, 3, 17) << QDate(2024, 3, 18) << int(tvEsteMes);
    // The week is tested before the month. From Friday 29/11, Sunday 01/12 is still this week
    // although the month has changed, while Monday 02/12 is in neither and counts as future.
    QTest::addRow("sexta no fim do mês: domingo") << QDate(2024, 11, 29) << QDate(2024, 12, 1) << int(tvEstaSemana);
    QTest::addRow("sexta no fim do mês: segunda") << QDate(2024, 11, 29) << QDate(2024, 12, 2) << int(tvFuturo);
    // One week across a month's end, split in two loops because the month changes after 29/02 in a
    // leap year. All six days after Monday 26/02 must give the same class.
    for (int dia = 27; dia <= 29; ++dia)
        QTest::addRow("segunda: %d/02", dia) << QDate(2024, 2, 26) << QDate(2024, 2, dia) << int(tvEstaSemana);
    for (int dia = 1; dia <= 3; ++dia)
        QTest::addRow("segunda: %d/03", dia) << QDate(2024, 2, 26) << QDate(2024, 3, dia) << int(tvEstaSemana);
    QTest::addRow("segunda: 04/03") << QDate(2024, 2, 26) << QDate(2024, 3, 4) << int(tvFuturo);
}

void tst_ProgCache::tipoVencimento()
{
    QFETCH(QDate, hoje);
    QFETCH(QDate, vencimento);
    QFETCH(int, esperado);
    // TipoVencimento receives only the due date and takes today from the clock, so the clock must
    // be fixed before the call.
    Relogio::Fixar(hoje);
    QCOMPARE(TProgramacaoData::TipoVencimento(vencimento), esperado);
}

// Every series starts on 10/01/2024, and the last date is the start plus the step times one less
// than the row count. Weekly gives 26 rows, so the last is 7 * 25 = 175 days later, on 03/07/2024.
void tst_ProgCache::reconstruir_data()
{
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QDate>("ultima");
    QTest::addRow("semanal") << 3 << 26 << QDate(2024, 1, 10).addDays(7 * 25);
    // The step is 14 days in spite of the row's name: 13 rows end 14 * 12 = 168 days after the
    // start, on 26/06/2024.
    QTest::addRow("a cada 15 dias") << 4 << 13 << QDate(2024, 1, 10).addDays(14 * 12);
    QTest::addRow("mensal") << 5 << 12 << QDate(2024, 12, 10);
    QTest::addRow("a cada 10 dias") << 10 << 9 << QDate(2024, 1, 10).addDays(80);
    QTest::addRow("a cada 28 dias") << 11 << 3 << QDate(2024, 1, 10).addDays(56);
    // Steps of four months from January give 10/01, 10/05 and 10/09, and the series stops before
    // the next January.
    QTest::addRow("quadrimestral") << 12 << 3 << QDate(2024, 9, 10);
    QTest::addRow("semestral") << 8 << 2 << QDate(2024, 7, 10);
    QTest::addRow("anual") << 9 << 1 << QDate(2024, 1, 10);
    QTest::addRow("uma única vez") << 1 << 1 << QDate(2024, 1, 10);
    QTest::addRow("diário") << 2 << 90 << QDate(2024, 1, 10).addDays(89);
}

void tst_ProgCache::reconstruir()
{
    QFETCH(int, frequencia);
    QFETCH(int, linhas);
    QFETCH(QDate, ultima);
    const int id = d->programacao({.vencimento = QDate(2024, 1, 10), .frequencia = frequencia});
    // This old row has number 1 and a date in 2023. If the rebuild only added rows, it would come
    // first in the list and break both the count and the first-row check.
    cachear(id, 1, 1, QDate(2023, 1, 1));  // replaced
    const std::shared_ptr<TFrequencia> f = d->categorias->FrequenciaById(frequencia);
    // The arguments after the id are the kind, the number of the first row, the frequency and the
    // first due date. The return value is the number of rows written.
    QCOMPARE(d->prog->ReconstruirProgCache(id, 1, 4, *f, QDate(2024, 1, 10)), linhas);
    const auto rows = cache(id);
    QCOMPARE(rows.size(), linhas);
    QCOMPARE(rows.first(), qMakePair(4, QDate(2024, 1, 10)));
    // Numbers run on without gaps from the 4 passed in: the monthly series of 12 rows ends at 4 +
    // 12 - 1 = 15, on 10/12/2024.
    QCOMPARE(rows.last(), qMakePair(4 + linhas - 1, ultima));
}

// A rebuild and a delete must match on both id and kind. The test places a row of another schedule
// and a transfer row under the same id next to the rebuilt one, and both have to survive.
void tst_ProgCache::reconstruirSubstituiSoAsDoItem()
{
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int prog = d->programacao({.frequencia = 9});
    const int outro = d->programacao({.frequencia = 9});
    const int transf = d->transferencia(a, b, QDate(2024, 1, 1), 10);
    cachear(outro, 1, 1, QDate(2024, 2, 2));
    // A transfer row with the schedule's id (migrated data) is not the schedule's.
    cachear(prog, 2, 1, QDate(2024, 3, 3));
    const TFrequencia anual(tfAnual, 2);  // "2 anos": one row
    QCOMPARE(d->prog->ReconstruirProgCache(prog, 1, 1, anual, QDate(2024, 5, 5)), 1);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id and TIPO = 2"),
                          {{QStringLiteral("id"), prog}})
                 .toInt(),
             1);
    QCOMPARE(cache(outro).size(), 1);
    // Starting on the 31st also shows what happens in shorter months: the second row lands on
    // 29/02/2024, the last day of February, and does not spill into March.
    QCOMPARE(d->prog->ReconstruirProgCache(transf, 2, 1, TFrequencia(tfMensal, 0), QDate(2024, 1, 31)), 12);
    const auto rows = d->rows(QStringLiteral("select VENCIMENTO from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"
                                             " and TIPO = 2 order by NUM_PARCELA"),
                              {{QStringLiteral("id"), transf}});
    QCOMPARE(rows.size(), 12);
    QCOMPARE(rows[1][0].toDate(), QDate(2024, 2, 29));  // interval 0 steps by 1
    // At this point the id has two rows, the rebuilt one of kind 1 and the planted one of kind 2.
    // The count below has no kind filter, so 1 means that only the schedule's own row went.
    d->prog->DelFromProgCache(prog);
    QCOMPARE(d->committed(QStringLiteral("select count(*) from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :id"),
                          {{QStringLiteral("id"), prog}})
                 .toInt(),
             1);  // the transfer's row stays
}

// The new dates continue from the last cached row, or from the due date itself when there is none,
// and stop at the end of the period. The start of the period does not limit them, so earlier dates
// are filled in too.
void tst_ProgCache::estender_data()
{
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<QDate>("cacheAte");  // invalid: no rows
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QList<QDate>>("novas");
    QTest::addRow("mensal até 15/01, período fev-mar")
        << 5 << QDate(2024, 1, 15) << QDate(2024, 1, 15) << QDate(2024, 2, 1) << QDate(2024, 3, 20)
        << QList<QDate>{QDate(2024, 2, 15), QDate(2024, 3, 15)};
    // The period opens in March, but 15/02 is still expected. Leaving it out would put a hole in
    // the series and give the March row number 2 instead of 3.
    QTest::addRow("mensal até 15/01, período começa em março")
        << 5 << QDate(2024, 1, 15) << QDate(2024, 1, 15) << QDate(2024, 3, 1) << QDate(2024, 3, 20)
        << QList<QDate>{QDate(2024, 2, 15), QDate(2024, 3, 15)};
    QTest::addRow("bimestral até 15/01/2025")
        << 6 << QDate(2025, 1, 15) << QDate(2025, 1, 15) << QDate(2025, 3, 1) << QDate(2025, 3, 31)
        << QList<QDate>{QDate(2025, 3, 15)};
    QTest::addRow("mensal sem linhas, vencido antes do período")
        << 5 << QDate(2024, 1, 10) << QDate() << QDate(2024, 3, 1) << QDate(2024, 3, 31)
        << QList<QDate>{QDate(2024, 1, 10), QDate(2024, 2, 10), QDate(2024, 3, 10)};
    // A one-off that already has its row gets no second one, however long the period is. The next
    // row shows that the same item without a row gets exactly one.
    QTest::addRow("uma única vez com linha") << 1 << QDate(2024, 1, 10) << QDate(2024, 1, 10) << QDate(2024, 1, 1)
                                             << QDate(2025, 1, 1) << QList<QDate>{};
    QTest::addRow("uma única vez sem linha") << 1 << QDate(2024, 1, 10) << QDate() << QDate(2024, 1, 1)
                                             << QDate(2025, 1, 1) << QList<QDate>{QDate(2024, 1, 10)};
    // The last cached date equals the end of the period, which counts as covered.
    QTest::addRow("já cobre o período") << 5 << QDate(2024, 1, 15) << QDate(2024, 4, 15) << QDate(2024, 1, 1)
                                        << QDate(2024, 4, 15) << QList<QDate>{};
    // The first due date, 01/06, is one day after the period's end, so an item can rightly be left
    // without any cache row.
    QTest::addRow("sem linhas, vence depois do período") << 5 << QDate(2024, 6, 1) << QDate() << QDate(2024, 1, 1)
                                                         << QDate(2024, 5, 31) << QList<QDate>{};
}

void tst_ProgCache::estender()
{
    QFETCH(int, frequencia);
    QFETCH(QDate, vencimento);
    QFETCH(QDate, cacheAte);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QList<QDate>, novas);
    const int id = d->programacao({.vencimento = vencimento, .frequencia = frequencia});
    // Counts the rows expected so far. A planted row takes number 1 and the new ones go on from 2;
    // with no planted row the new ones start at 1.
    int numero = 0;
    if (cacheAte.isValid())
        cachear(id, 1, ++numero, cacheAte);
    d->prog->VerificarProgCache(de, ate);
    QList<QPair<int, QDate>> esperado;
    if (cacheAte.isValid())
        esperado << qMakePair(1, cacheAte);
    for (const QDate &n : novas)
        esperado << qMakePair(++numero, n);
    QCOMPARE(cache(id), esperado);
    // Nothing more to add.
    d->prog->VerificarProgCache(de, ate);
    QCOMPARE(cache(id), esperado);
}

// Each date is computed from the one before, not from the first. From 31/01 the series goes to
// 29/02 and then 29/03, so the day lost in February is not regained in March.
void tst_ProgCache::estenderPassoAPasso()
{
    const int id = d->programacao({.vencimento = QDate(2024, 1, 31)});
    QCOMPARE(d->prog->EstenderProgCache(id, 1, QDate(2024, 3, 31), 1, TFrequencia(tfMensal, 1), QDate(2024, 1, 31)),
             3);
    QCOMPARE(cache(id), (QList<QPair<int, QDate>>{qMakePair(1, QDate(2024, 1, 31)), qMakePair(2, QDate(2024, 2, 29)),
                                                  qMakePair(3, QDate(2024, 3, 29))}));
    // The first date to write, 01/04, is already past the limit of 31/03, so nothing is stored and
    // the count is 0.
    QCOMPARE(d->prog->EstenderProgCache(id, 1, QDate(2024, 3, 31), 4, TFrequencia(tfMensal, 1), QDate(2024, 4, 1)), 0);
}

// Settled items, a schedule with installments, the installment itself and a closed transfer must
// get no rows. An open transfer is included to show that the call did work on this period.
void tst_ProgCache::verificarIgnoraFechadosEParcelas()
{
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int quitado = d->programacao({.vencimento = QDate(2024, 1, 10), .status = 1});
    const int pai = d->programacao({.vencimento = QDate(2024, 1, 10), .temParcela = 1});
    const int parcela = d->programacao({.vencimento = QDate(2024, 1, 10), .frequencia = 1, .parcela = 1,
                                        .programacaoId = pai});
    const int transf = d->transferencia(a, b, QDate(2024, 1, 10), 10);
    // Frequency 5 makes the transfer monthly, so the period from 01/01 to 28/02 must give it two
    // rows, 10/01 and 10/02, both of kind 2.
    d->exec(QStringLiteral("update TRANSFERENCIA set FREQUENCIA_ID = 5 where ID = :id"), {{QStringLiteral("id"), transf}});
    const int transfFechada = d->transferencia(a, b, QDate(2024, 1, 10), 10, 1);
    d->prog->VerificarProgCache(QDate(2024, 1, 1), QDate(2024, 2, 28));
    for (int id : {quitado, pai, parcela, transfFechada})
        QVERIFY(cache(id).isEmpty());
    const auto rows = d->rows(SqlCache, {{QStringLiteral("id"), transf}});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][2].toInt(), 2);
    QCOMPARE(rows[1][1].toDate(), QDate(2024, 2, 10));
}

void tst_ProgCache::jurosEMulta_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("juros");
    QTest::addColumn<bool>("mensal");
    QTest::addColumn<double>("multa");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("esperado");
    QTest::addRow("0,1%% ao dia, 1 dia") << 100.0 << 0.1 << false << 0.0 << 1 << "0,1000";
    QTest::addRow("3%% ao mês, 10 dias") << 150.0 << 3.0 << true << 0.0 << 10 << "1,5000";
    // A monthly rate is spread over 30 days and one day's interest is rounded to four decimals
    // before it is multiplied. Here 2 / 30 % of 100 is 0.0667 a day, 0.6670 in ten days, and the
    // 2.00 fine makes 2.6670. Rounding only at the end would give 2.6667.
    QTest::addRow("2%% ao mês e 2%% de multa, 10 dias") << 100.0 << 2.0 << true << 2.0 << 10 << "2,6670";
    // With zero days late neither interest nor fine is charged, although both rates are set.
    QTest::addRow("vence hoje") << 100.0 << 2.0 << true << 2.0 << 0 << "0,0000";
    // One day's interest is 0.5 * 0.01 % = 0.00005, exactly half of the fourth decimal. Rounded to
    // the even digit it is 0.0000, and 100 days keep it at zero. In the next row 0.00025 becomes
    // 0.0002, giving 0.02 and not 0.03.
    QTest::addRow("metade para o par, abaixo") << 0.5 << 0.01 << false << 0.0 << 100 << "0,0000";
    QTest::addRow("metade para o par, acima") << 2.5 << 0.01 << false << 0.0 << 100 << "0,0200";
    // The fine is charged once, whatever the number of days: 10 % of 80 is 8.00 for three days
    // late.
    QTest::addRow("só multa") << 80.0 << 0.0 << false << 10.0 << 3 << "8,0000";
}

void tst_ProgCache::jurosEMulta()
{
    QFETCH(double, valor);
    QFETCH(double, juros);
    QFETCH(bool, mensal);
    QFETCH(double, multa);
    QFETCH(int, dias);
    QFETCH(QString, esperado);
    const QDate venc(2024, 5, 1);
    const Money total = TProgramacaoData::CalcularJurosEMulta(venc, venc.addDays(dias), Money::fromDouble(valor),
                                                              Money::fromDouble(juros), Money::fromDouble(multa),
                                                              mensal);
    QCOMPARE(total.toString(4), esperado);
}

// No cache row is planted, so the totals also depend on the cache being extended by the calls
// themselves. In the first one, 100 falls on 10/05, 10/06 and 10/07, and the single 30 on 20/05
// brings it to 330. The 7 belongs to the other account and stays out.
void tst_ProgCache::totais()
{
    const int a = d->conta(QStringLiteral("A"));
    const int b = d->conta(QStringLiteral("B"));
    const int luz = d->categoria(QStringLiteral("Luz"), 2, 1);
    const int agua = d->categoria(QStringLiteral("Água"), 2, 1);
    const int salario = d->categoria(QStringLiteral("Salário"), 1, 0);
    d->programacao({.tipo = 1, .conta = a, .vencimento = QDate(2024, 5, 10), .valor = 100, .planConta = luz});
    d->programacao({.tipo = 1, .conta = a, .vencimento = QDate(2024, 5, 20), .valor = 30, .planConta = agua,
                    .frequencia = 1});
    d->programacao({.tipo = 1, .conta = b, .vencimento = QDate(2024, 5, 10), .valor = 7, .planConta = luz});
    d->programacao({.tipo = 0, .conta = a, .vencimento = QDate(2024, 5, 5), .valor = 1000, .planConta = salario});
    // From an empty cache: monthly items reach the period's end.
    QCOMPARE(d->prog->GetTotalProcDesp(QDate(2024, 5, 1), QDate(2024, 7, 10), {a}, {luz, agua}).toString(2),
             QStringLiteral("330,00"));
    // The period lies between two due dates of the monthly items, 10/05 and 10/06, so only the
    // one-off of 20/05 counts, even with both accounts listed.
    QCOMPARE(d->prog->GetTotalProcDesp(QDate(2024, 5, 11), QDate(2024, 6, 9), {a, b}, {luz, agua}).toString(2),
             QStringLiteral("30,00"));
    // Both ends of the period are included: the salary of 1000 falls on 05/05 and on 05/06.
    QCOMPARE(d->prog->GetTotalProcRec(QDate(2024, 5, 5), QDate(2024, 6, 5), {a}, {salario}).toString(2),
             QStringLiteral("2.000,00"));
    // An empty account list means no account, not all of them, so the total is zero.
    QCOMPARE(d->prog->GetTotalProcRec(QDate(2024, 5, 5), QDate(2024, 6, 5), {}, {salario}).toString(2),
             QStringLiteral("0,00"));
    QCOMPARE(d->prog->GetTotalProgFat(QDate(2024, 5, 10), QDate(2024, 5, 10), b).toString(2), QStringLiteral("7,00"));
}

void tst_ProgCache::totalProgramadoDaFatura()
{
    const int cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 20, 10);
    const int fatura = d->fatura(cartao, QDate(2024, 6, 20));
    // Closing 10/06: pending card expenses from 11/05 to 10/06 count.
    d->programacao({.tipo = 1, .conta = cartao, .vencimento = QDate(2024, 6, 1), .valor = 45, .frequencia = 1});
    // Due one day after the closing date, so its 99 must not reach this invoice's total.
    d->programacao({.tipo = 1, .conta = cartao, .vencimento = QDate(2024, 6, 11), .valor = 99, .frequencia = 1});
    d->prog->VerificarProgCache(QDate(2024, 5, 1), QDate(2024, 7, 1));
    // The condition is pasted into the query text as a macro, so it has to be set before the query
    // is opened.
    d->faturas->qrListFaturas->MacroByName(QStringLiteral("Condition1"))
        .setValue(QStringLiteral("fc.id = ") + QString::number(fatura));
    d->faturas->qrListFaturas->open();
    QCOMPARE(d->faturas->qrListFaturas->fieldByName(QStringLiteral("TotalProg")).asMoney().toString(2),
             QStringLiteral("45,00"));
}

// The tests need no windows, so this main creates only a core application. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ProgCache)
#include "tst_ProgCache.moc"
