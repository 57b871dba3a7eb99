// The realised and projected cash flow without a screen, on a real data file with today
// 15 May 2024: the spans of the period buttons, the intervals offered, the periods and
// their labels, the five-row table, card invoices, every view row counted once, an empty
// account list, the print scale, and the projection's overdue items, span and yearly bucket.
#include "KitTestResponder.h"
#include "schedules/ProgramacaoFixture.h"

#include "app/TSettings.h"
#include "data/DataSet.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TFluxoCaixaDados.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The single "today" of all tests: init pins the clock to it and the button tests pass it in, so
// changing it shifts nearly all the expected dates below.
const QDate Hoje(2024, 5, 15);

// Two decimals with a dot whatever the system locale, so the cell texts compare the same on any
// machine.
QString texto(double v) { return QString::number(v, 'f', 2); }

// A row of the table as "Descricao|cell|cell|...|Total".
QString linha(TDataSet &t, int aLinha)
{
    // Hidden fields are skipped, and a null number gives an empty cell rather than 0.00. That is
    // how the expected rows tell "no total" (a trailing bar) from a total of zero.
    QStringList r;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const TField &f = t.field(i);
        if (!f.visible())
            continue;
        const QVariant v = t.valueAt(aLinha, i);
        r << (f.dataType() == ftString ? v.toString() : v.isNull() ? QString() : texto(v.toDouble()));
    }
    return r.join(QLatin1Char('|'));
}

QStringList tabela(TDataSet &t)
{
    QStringList r;
    for (int i = 0; i < t.recordCount(); ++i)
        r << linha(t, i);
    return r;
}

// Leaves out Descricao whatever its letter case, so the list holds the period columns and Total,
// in field order.
QStringList cabecalhos(TDataSet &t)
{
    QStringList r;
    for (int i = 0; i < t.fieldCount(); ++i)
        if (t.field(i).visible() && t.field(i).fieldName().compare(QLatin1String("Descricao"), Qt::CaseInsensitive) != 0)
            r << t.field(i).displayLabel();
    return r;
}

// Moves the dataset's cursor and leaves it at the end, so a caller that wants a current record
// afterwards must position it again.
QList<QDate> periodos(TDataSet &t)
{
    QList<QDate> r;
    for (t.first(); !t.eof(); t.next())
        r << t.fieldByName(QStringLiteral("Data")).asDate();
    return r;
}

QStringList nomes(const QList<TznIntervalo> &l)
{
    QStringList r;
    for (const TznIntervalo &i : l)
        r << i.Descricao();
    return r;
}

} // namespace

// QtTest runs init before each test function, and before each data row of the driven ones, so
// every case builds its own accounts and transactions on an emptied data file and none depends on
// the order of the tests.
class tst_TFluxoCaixaDados : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void periodoBotao_data();
    void periodoBotao();
    void intervalos();
    void escala_data();
    void escala();
    void realizadoTresMeses();
    void realizadoSemanalEPersonalizado();
    void faturasDeCartao();
    void linhasIguaisContamDuasVezes();
    void linhasDeDivisao_data();
    void linhasDeDivisao();
    void semContas();
    void projetadoLinhas();
    void projetadoVencidos();
    void projetadoAnual();
    void tipoDoResumo_data();
    void tipoDoResumo();

private:
    // Both flags are set by SQL after the insert. semContas depends on this, since a filter
    // without a list picks its accounts by flag.
    int conta(const QString &nome, int subTipo = 1)
    {
        const int id = d->conta(nome, subTipo);
        d->exec(QStringLiteral("update CONTA set SHOW_PROJ_PROG = 1, SOMA_SALDO = 1 where ID = :id"), {{"id", id}});
        return id;
    }
    // A classified transaction (the default view counts only those).
    int lanc(int tipo, int contaId, const QDate &data, double valor, int fatura = -1)
    {
        // The fixture inserts the row first, then the update gives it a category by kind: type 0
        // gets the income one, any other type the expense one. The default -1 stands for no
        // invoice. Tests that need an unclassified row call d->lancamento directly.
        const int id = d->lancamento(tipo, contaId, data, valor);
        d->exec(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :p, FATURA_ID = :f where ID = :id"),
                {{"p", tipo == 0 ? FReceita : FDespesa}, {"f", ProgramacaoFixture::idOuNulo(fatura)}, {"id", id}});
        return id;
    }
    // The value is stored with the sign given, and the parent transaction is not touched. The
    // caller has to make the lines add up to it, as 100 and -20 do for an expense of 80.
    void linhaDiv(int lancId, int planContaId, double valor)
    {
        d->exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR) values (:id, :l, :p, :v)"),
                {{"id", d->novoId()}, {"l", lancId}, {"p", planContaId}, {"v", valor}});
    }
    // Sets the span, interval and accounts and leaves the other options at their defaults. Tests
    // lean on those: the opening balance and the overdue items count unless switched off,
    // unclassified rows do not unless switched on.
    TFiltroFluxoCaixa filtro(const QDate &de, const QDate &ate, TznTipoIntervalo intervalo, const QList<int> &contas)
    {
        TFiltroFluxoCaixa f;
        f.De = de;
        f.Ate = ate;
        f.Intervalo = intervalo;
        f.Contas = contas;
        return f;
    }
    // Callers pass a positive value for both kinds; the sign in the table comes from the type, so
    // a payable of 100 shows as -100.00.
    void prog(int tipo, int contaId, const QDate &venc, double valor)
    {
        NovaProg p;
        p.tipo = tipo;
        p.conta = contaId;
        p.vencimento = venc;
        p.valor = valor;
        p.frequencia = 1;
        d->programacao(p);
    }

    // Declared in the order init creates them, so even without cleanup they are destroyed in
    // reverse: the calculator before the data file, and the temporary folder last.
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TFluxoCaixaDados> fx;
    // Ids of the two categories that init creates anew for each test; lanc and the split lines use
    // them.
    int FReceita = 0;
    int FDespesa = 0;
};

void tst_TFluxoCaixaDados::init()
{
    // Leaves before anything is created, so the pointers can still be null afterwards; cleanup
    // checks user for that reason.
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    root = std::make_unique<QTemporaryDir>();
    // Both variables are set before the settings and the fixture start, so whatever these read
    // from them at start-up points into the temporary folder.
    qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", (root->path() + QStringLiteral("/App")).toLocal8Bit());
    TSettings::Initialize(false, QString());
    d = std::make_unique<ProgramacaoFixture>();
    // The calculations take no "today" argument, so the pinned clock is what keeps overdue items
    // and the current month the same on any day the test runs.
    Relogio::Fixar(QDateTime(Hoje, QTime(10, 0)));
    user = std::make_unique<KitTestResponder>();
    // Transactions go before the accounts they refer to. With both tables empty, the totals come
    // from the rows of the test alone.
    d->exec(QStringLiteral("delete from LANCAMENTOS"));
    d->exec(QStringLiteral("delete from CONTA"));
    FReceita = d->categoria(QStringLiteral("Vendas"), 1, 0);
    FDespesa = d->categoria(QStringLiteral("Compras"), 2, 1);
    fx = std::make_unique<TFluxoCaixaDados>();
}

void tst_TFluxoCaixaDados::cleanup()
{
    // The calculations are expected to run without asking the user anything; a single recorded
    // request fails the test.
    if (user)
        QCOMPARE(user->Requests().size(), 0);
    // Taken down in reverse of init: the calculator goes while its data file and settings still
    // exist, and the folder goes once nothing uses it.
    fx.reset();
    user.reset();
    d.reset();
    TSettings::Finalize();
    qunsetenv("TALVORO_FOLDERS_ROOT");
    qunsetenv("TALVORO_APP_DIR");
    root.reset();
}

void tst_TFluxoCaixaDados::periodoBotao_data()
{
    QTest::addColumn<bool>("projecao");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    // Realised spans of 3, 6 and 12 months are whole months that end with the last complete one.
    // In mid May that is 30 April, so three months begin on 1 February.
    QTest::addRow("3") << false << 0 << QDate(2024, 2, 1) << QDate(2024, 4, 30);
    QTest::addRow("6") << false << 1 << QDate(2023, 11, 1) << QDate(2024, 4, 30);
    QTest::addRow("12") << false << 2 << QDate(2023, 5, 1) << QDate(2024, 4, 30);
    QTest::addRow("ano anterior") << false << 3 << QDate(2023, 1, 1) << QDate(2023, 12, 31);
    QTest::addRow("ano atual") << false << 4 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    // Projected spans begin with the current month and run the given number of months beyond it,
    // so "3" covers four calendar months, May to August.
    QTest::addRow("proj 3") << true << 0 << QDate(2024, 5, 1) << QDate(2024, 8, 31);
    QTest::addRow("proj 6") << true << 1 << QDate(2024, 5, 1) << QDate(2024, 11, 30);
    QTest::addRow("proj 12") << true << 2 << QDate(2024, 5, 1) << QDate(2025, 5, 31);
    QTest::addRow("proj próximo ano") << true << 3 << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    // Tag 4 differs between the two functions: the realised span takes the whole year from
    // January, the projected one starts at the current month.
    QTest::addRow("proj ano atual, deste mês") << true << 4 << QDate(2024, 5, 1) << QDate(2024, 12, 31);
}

void tst_TFluxoCaixaDados::periodoBotao()
{
    QFETCH(bool, projecao);
    QFETCH(int, tag);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QDateTime d1, d2;
    if (projecao)
        TFluxoCaixaDados::PeriodoBotaoProjecao(tag, Hoje, d1, d2);
    else
        TFluxoCaixaDados::PeriodoBotao(tag, Hoje, d1, d2);
    // The start must be exactly midnight, while for the end only the date and the hour are
    // checked.
    QCOMPARE(d1, QDateTime(de, QTime(0, 0)));
    QCOMPARE(d2.date(), ate);
    QCOMPARE(d2.time().hour(), 23);
}

void tst_TFluxoCaixaDados::intervalos()
{
    QDateTime de, ate;
    TFluxoCaixaDados::PeriodoBotao(0, Hoje, de, ate);
    // The parentheses around the braced list keep the macro from splitting it at its comma; lists
    // of one name do without them.
    QCOMPARE(nomes(TFluxoCaixaDados::Intervalos(de, ate)), (QStringList{"Semanal", "Mensal"}));
    TFluxoCaixaDados::PeriodoBotao(4, Hoje, de, ate);
    QCOMPARE(nomes(TFluxoCaixaDados::Intervalos(de, ate)), QStringList{"Mensal"});
    // An invalid QTime next to a valid date gives midnight. Three years offer months and years,
    // whereas the fourteen years below are too long for months.
    QCOMPARE(nomes(TFluxoCaixaDados::Intervalos(QDateTime(QDate(2021, 1, 1), QTime()),
                                                RelatorioFormatos::FimDia(QDate(2023, 12, 31)))),
             (QStringList{"Mensal", "Anual"}));
    QCOMPARE(nomes(TFluxoCaixaDados::Intervalos(QDateTime(QDate(2010, 1, 1), QTime()),
                                                RelatorioFormatos::FimDia(QDate(2023, 12, 31)))),
             QStringList{"Anual"});
    // The projected four months offer no weeks, though the realised three months did. The 13
    // months of the "12" button are enough to add the yearly interval.
    TFluxoCaixaDados::PeriodoBotaoProjecao(0, Hoje, de, ate);
    QCOMPARE(nomes(TFluxoCaixaDados::IntervalosProjecao(de, ate)), QStringList{"Mensal"});
    TFluxoCaixaDados::PeriodoBotaoProjecao(2, Hoje, de, ate);
    QCOMPARE(nomes(TFluxoCaixaDados::IntervalosProjecao(de, ate)), (QStringList{"Mensal", "Anual"}));
}

void tst_TFluxoCaixaDados::escala_data()
{
    QTest::addColumn<int>("campos");
    QTest::addColumn<int>("escala");
    // The pairs sit on both sides of each step: 7 fields still print at 100, 8 drop to 90, 13 stay
    // there, 14 drop to 70, 18 stay, 19 drop to 50, and 40 go no lower. The first pair is spelled
    // out so the compiler can deduce the type of the rest.
    for (auto [c, e] : {std::pair{7, 100}, {8, 90}, {13, 90}, {14, 70}, {18, 70}, {19, 50}, {40, 50}})
        QTest::addRow("%d campos", c) << c << e;
}

void tst_TFluxoCaixaDados::escala()
{
    QFETCH(int, campos);
    QFETCH(int, escala);
    QCOMPARE(TFluxoCaixaDados::Escala(campos), escala);
}

void tst_TFluxoCaixaDados::realizadoTresMeses()
{
    const int a = conta(QStringLiteral("A"));
    const int b = conta(QStringLiteral("B"));
    lanc(0, a, QDate(2024, 1, 5), 500);    // before the span
    lanc(0, a, QDate(2024, 3, 10), 1000);
    lanc(1, a, QDate(2024, 4, 20), 300);
    lanc(1, a, QDate(2024, 5, 2), 99);     // after it
    lanc(0, b, QDate(2024, 3, 11), 7777);  // another account
    // Created as a normal classified expense and then given status 2, so the status alone keeps
    // its 40 out of March.
    const int cancelado = lanc(1, a, QDate(2024, 3, 12), 40);
    d->exec(QStringLiteral("update LANCAMENTOS set STATUS = 2 where ID = :id"), {{"id", cancelado}});
    // Goes straight to the fixture because lanc would give it a category.
    d->lancamento(1, a, QDate(2024, 2, 3), 60);  // without a category: only with the box

    QDateTime de, ate;
    TFluxoCaixaDados::PeriodoBotao(0, Hoje, de, ate);
    TFiltroFluxoCaixa f = filtro(de.date(), ate.date(), tiMensal, {a});
    fx->CalcularRealizado(f);
    TDataSet &t = *fx->mtbFcCons;
    QCOMPARE(cabecalhos(t), (QStringList{"fevereiro", "março", "abril", "Total"}));
    // The January 500 opens February, March adds 1000 to make 1500, and April takes 300 to leave
    // 1200. Each month's Saldo Anterior is the Saldo Acumulado of the month before. The opening
    // row has no total, and the accumulated row repeats its last month there.
    QCOMPARE(tabela(t), (QStringList{"Saldo Anterior|500.00|500.00|1500.00|",
                                     "Receitas|0.00|1000.00|0.00|1000.00",
                                     "Despesas|0.00|0.00|-300.00|-300.00",
                                     "Resultado (rec - desp)|0.00|1000.00|-300.00|700.00",
                                     "Saldo Acumulado|500.00|1500.00|1200.00|1200.00"}));
    // One more than the five visible columns, which are the description, three months and Total.
    QCOMPARE(fx->CamposTabela(), 6);
    QCOMPARE(fx->SaldoFinal(), Money::fromInt(1200));
    // A period's field is named Data plus its first day as ddMMyyyy, and the readable name is in
    // the label.
    QCOMPARE(t.fieldByName(QStringLiteral("Data01032024")).displayLabel(), QStringLiteral("março"));
    // Read without positioning first, so this also checks that the calculation leaves the period
    // table on its first record.
    QCOMPARE(fx->mtbTotalDt->fieldByName(QStringLiteral("DataStr")).asString(), QStringLiteral("fevereiro"));

    // Without the balance before: from 0; with the unclassified ones: the February expense.
    f.ConsiderarSaldo = false;
    f.ConsiderarNaoClassificados = true;
    fx->CalcularRealizado(f);
    // February opens at 0 and the expense of 60 takes it to -60. March's 1000 makes 940 and
    // April's 300 leaves 640, now without the 500 from January.
    QCOMPARE(tabela(*fx->mtbFcCons).first(), QStringLiteral("Saldo Anterior|0.00|-60.00|940.00|"));
    QCOMPARE(tabela(*fx->mtbFcCons).last(), QStringLiteral("Saldo Acumulado|-60.00|940.00|640.00|640.00"));
    // The query is closed again after the calculation, so the results are read from the in-memory
    // tables.
    QVERIFY(!fx->qrFxCaixa->active());
}

void tst_TFluxoCaixaDados::realizadoSemanalEPersonalizado()
{
    const int a = conta(QStringLiteral("A"));
    lanc(0, a, QDate(2023, 12, 28), 10);
    lanc(0, a, QDate(2024, 1, 9), 20);
    // A custom span over the new year: months with their year, from 1 December.
    fx->CalcularRealizado(filtro(QDate(2023, 12, 20), QDate(2024, 1, 10), tiMensal, {a}));
    // The span starts on 20 December, but the period is the whole month, so its date goes back to
    // the 1st.
    QCOMPARE(periodos(*fx->mtbTotalDt), (QList<QDate>{QDate(2023, 12, 1), QDate(2024, 1, 1)}));
    QCOMPARE(cabecalhos(*fx->mtbFcCons), (QStringList{"dez/2023", "jan/2024", "Total"}));
    QCOMPARE(tabela(*fx->mtbFcCons).at(1), QStringLiteral("Receitas|10.00|20.00|30.00"));

    // Weeks start on Mondays, the first one before the span's first day.
    fx->CalcularRealizado(filtro(QDate(2024, 2, 1), QDate(2024, 2, 29), tiSemanal, {a}));
    const QList<QDate> semanas = periodos(*fx->mtbTotalDt);
    // 1 February 2024 is a Thursday, so its week starts on Monday 29 January. The five Mondays run
    // from there to 26 February, whose week holds the 29th.
    QCOMPARE(semanas.first(), QDate(2024, 1, 29));
    for (const QDate &s : semanas)
        QCOMPARE(s.dayOfWeek(), 1);
    QCOMPARE(semanas.size(), 5);
    QCOMPARE(cabecalhos(*fx->mtbFcCons).first(), QStringLiteral("29/01"));
}

void tst_TFluxoCaixaDados::faturasDeCartao()
{
    const int cartao = conta(QStringLiteral("Cartão"), 2);
    const int fatura = d->fatura(cartao, QDate(2024, 4, 10), 0);
    lanc(1, cartao, QDate(2024, 3, 5), 100, fatura);
    TFiltroFluxoCaixa f = filtro(QDate(2024, 2, 1), QDate(2024, 4, 30), tiMensal, {cartao});
    f.ConsiderarSaldo = false;
    fx->CalcularRealizado(f);
    // An open invoice keeps its purchases out of the table altogether. Row 2 is Despesas because
    // the realised table keeps its Saldo Anterior row, filled from 0, even when the balance is
    // switched off.
    QCOMPARE(tabela(*fx->mtbFcCons).at(2), QStringLiteral("Despesas|0.00|0.00|0.00|0.00"));
    // Paid: on its own date, or on the invoice's due date with the setting.
    d->exec(QStringLiteral("update FATURA_CONTA set SITUACAO = 3 where ID = :id"), {{"id", fatura}});
    fx->CalcularRealizado(f);
    QCOMPARE(tabela(*fx->mtbFcCons).at(2), QStringLiteral("Despesas|0.00|-100.00|0.00|-100.00"));
    f.UsarVencFatura = true;
    fx->CalcularRealizado(f);
    // The purchase of 5 March moves to April, since the invoice is due on 10 April.
    QCOMPARE(tabela(*fx->mtbFcCons).at(2), QStringLiteral("Despesas|0.00|0.00|-100.00|-100.00"));
}

void tst_TFluxoCaixaDados::linhasIguaisContamDuasVezes()
{
    // Two paid invoices of one card due the same day, each with a purchase of 50 on the same
    // date, and a plain expense of 50 on that due date: rows equal in account, date and
    // totals, every one of them money.
    const int cartao = conta(QStringLiteral("Cartão"), 2);
    // The last argument is the invoice's situation; 3 is the paid state that faturasDeCartao sets
    // by SQL.
    const int f1 = d->fatura(cartao, QDate(2024, 4, 10), 3);
    const int f2 = d->fatura(cartao, QDate(2024, 4, 10), 3);
    lanc(1, cartao, QDate(2024, 3, 1), 50, f1);
    lanc(1, cartao, QDate(2024, 3, 1), 50, f2);
    lanc(1, cartao, QDate(2024, 4, 10), 50);
    for (bool naoClassificados : {false, true}) {
        TFiltroFluxoCaixa f = filtro(QDate(2024, 3, 1), QDate(2024, 4, 30), tiMensal, {cartao});
        f.ConsiderarSaldo = false;
        f.ConsiderarNaoClassificados = naoClassificados;
        f.UsarVencFatura = true;
        fx->CalcularRealizado(f);
        // All three fall on 10 April here, so 3 x 50 = 150. A query that merged equal rows would
        // give only 50.
        QCOMPARE(tabela(*fx->mtbFcCons).at(2), QStringLiteral("Despesas|0.00|-150.00|-150.00"));
        f.UsarVencFatura = false;
        fx->CalcularRealizado(f);
        // By their own dates the two purchases stay in March as 100 and the plain expense in April
        // as 50. Merging equal rows would halve March.
        QCOMPARE(tabela(*fx->mtbFcCons).at(2), QStringLiteral("Despesas|-100.00|-50.00|-150.00"));
    }
    TFiltroFluxoCaixa t = filtro(QDate(2024, 3, 1), QDate(2024, 4, 30), tiMensal, {cartao});
    // Repeats the check with transfers included, where equal rows could be lost just as easily.
    t.ConsiderarTransferencias = true;
    t.UsarVencFatura = true;
    fx->CalcularRealizado(t);
    QCOMPARE(tabela(*fx->mtbFcCons).at(2), QStringLiteral("Despesas|0.00|-150.00|-150.00"));
}

void tst_TFluxoCaixaDados::linhasDeDivisao_data()
{
    QTest::addColumn<bool>("transferencias");
    QTest::addColumn<bool>("naoClassificados");
    QTest::addColumn<QStringList>("esperado");
    // Classified or not, a split transaction counts by its lines, each once and by its
    // category's kind; with transfers, expenses and transfers count whole from the paying
    // account, transfers whole into the receiving one, and income by its lines.
    const QStringList porLinhas{"Receitas|50.00|-20.00|30.00", "Despesas|-100.00|-100.00|-200.00"};
    // In March the 60 and 40 lines make -100. In April the -20 line lands under Receitas although
    // its transaction is an expense, because its category is income, and the 100 line makes -100.
    // The transfer of 25 does not appear.
    QTest::newRow("classificados") << false << false << porLinhas;
    QTest::newRow("todos") << false << true << porLinhas;
    QTest::newRow("transferencias") << true << false
                                    << QStringList{"Receitas|50.00|25.00|75.00", "Despesas|-100.00|-125.00|-225.00"};
}

void tst_TFluxoCaixaDados::linhasDeDivisao()
{
    QFETCH(bool, transferencias);
    QFETCH(bool, naoClassificados);
    QFETCH(QStringList, esperado);
    const int a = conta(QStringLiteral("A"));
    const int b = conta(QStringLiteral("B"));
    // The transaction itself is unclassified but its lines are not, so it must count when
    // unclassified ones are left out, and must not count twice when they are let in.
    const int despesa = d->lancamento(1, a, QDate(2024, 3, 10), 100);  // no category of its own
    linhaDiv(despesa, FDespesa, 60);
    linhaDiv(despesa, FDespesa, 40);
    const int receita = lanc(0, a, QDate(2024, 3, 12), 50);
    linhaDiv(receita, FReceita, 50);
    const int comNegativa = lanc(1, a, QDate(2024, 4, 8), 80);
    linhaDiv(comNegativa, FDespesa, 100);
    linhaDiv(comNegativa, FReceita, -20);
    // Both accounts are in the filter below, so with transfers on, the sending and the receiving
    // side both show.
    d->lancamento(2, a, QDate(2024, 4, 3), 25, 0, b);
    TFiltroFluxoCaixa f = filtro(QDate(2024, 3, 1), QDate(2024, 4, 30), tiMensal, {a, b});
    f.ConsiderarSaldo = false;
    f.ConsiderarTransferencias = transferencias;
    f.ConsiderarNaoClassificados = naoClassificados;
    fx->CalcularRealizado(f);
    // Takes rows 1 and 2, Receitas and Despesas, and leaves out the balance rows.
    QCOMPARE(tabela(*fx->mtbFcCons).mid(1, 2), esperado);
}

void tst_TFluxoCaixaDados::semContas()
{
    const int a = conta(QStringLiteral("A"));
    lanc(0, a, QDate(2024, 1, 5), 500);
    lanc(0, a, QDate(2024, 3, 10), 1000);
    fx->CalcularRealizado(filtro(QDate(2024, 2, 1), QDate(2024, 4, 30), tiMensal, {}));
    // The sums that could leak in are 500, 1000 and 1500, each with a 1 or a 5 in it, so looking
    // for these two digits finds any of them. No row label contains a digit.
    for (const QString &l : tabela(*fx->mtbFcCons))
        QVERIFY2(!l.contains(QLatin1Char('1')) && !l.contains(QLatin1Char('5')), qPrintable(l));
    QCOMPARE(fx->SaldoFinal(), Money());
    // An empty list must become a condition that matches no account. Dropping the condition
    // instead would bring in all accounts.
    QVERIFY(fx->qrFxCaixa->MacroByName(QStringLiteral("Condition1")).asString().startsWith(
        QStringLiteral("( fx.conta_id = -1 )")));
    // Without a list: the accounts flagged for projections.
    TFiltroFluxoCaixa f = filtro(QDate(2024, 2, 1), QDate(2024, 4, 30), tiMensal, {});
    // Tells "no list given" apart from "an empty list". The account made by conta carries the
    // flags, so 500 + 1000 = 1500 comes back.
    f.SemLista = true;
    fx->CalcularRealizado(f);
    QCOMPARE(fx->SaldoFinal(), Money::fromInt(1500));
}

void tst_TFluxoCaixaDados::projetadoLinhas()
{
    const int a = conta(QStringLiteral("A"));
    // A realised transaction dated before today; it supplies the accounts' balance from which the
    // projection starts.
    lanc(0, a, QDate(2024, 5, 1), 1000);
    prog(0, a, QDate(2024, 6, 10), 300);
    prog(1, a, QDate(2024, 7, 10), 100);
    QDateTime de, ate;
    TFluxoCaixaDados::PeriodoBotaoProjecao(0, Hoje, de, ate);
    TFiltroFluxoCaixa f = filtro(de.date(), ate.date(), tiMensal, {a});
    fx->CalcularProjetado(f);
    QCOMPARE(cabecalhos(*fx->mtbFcCons), (QStringList{"maio", "junho", "julho", "agosto", "Total"}));
    // The balance of 1000 carries through May, June's receivable makes 1300, July's payable leaves
    // 1200 and August changes nothing. As in the realised table, each month opens with the
    // accumulated balance of the one before.
    QCOMPARE(tabela(*fx->mtbFcCons),
             (QStringList{"Saldo das Contas|1000.00|1000.00|1300.00|1200.00|",
                          "Contas a Receber|0.00|300.00|0.00|0.00|300.00",
                          "Contas a Pagar|0.00|0.00|-100.00|0.00|-100.00",
                          "Balanço (rec - desp)|0.00|300.00|-100.00|0.00|200.00",
                          "Saldo Acumulado|1000.00|1300.00|1200.00|1200.00|1200.00"}));
    // The period table's own field label changes to the projection's wording as well.
    QCOMPARE(fx->mtbTotalDt->fieldByName(QStringLiteral("TotalRec")).displayLabel(), QStringLiteral("Contas a Receber"));
    QVERIFY(!fx->mtbResProgOrcFin->active());

    f.ConsiderarSaldo = false;
    fx->CalcularProjetado(f);
    const QStringList t = tabela(*fx->mtbFcCons);
    // Unlike the realised table, the projection drops its balance row when the balance is off,
    // which leaves four rows, moves Contas a Pagar to index 1 and renames the last row. It then
    // accumulates from 0: 0, 300, 200, 200.
    QCOMPARE(t.size(), 4);
    QVERIFY(t.first().startsWith(QStringLiteral("Contas a Receber|")));
    QCOMPARE(t.last(), QStringLiteral("Balanço Acumulado|0.00|300.00|200.00|200.00|200.00"));
}

void tst_TFluxoCaixaDados::projetadoVencidos()
{
    const int a = conta(QStringLiteral("A"));
    prog(1, a, QDate(2024, 3, 10), 80);   // overdue
    prog(1, a, QDate(2024, 5, 20), 10);   // this month
    prog(1, a, QDate(2024, 6, 20), 20);   // before the custom span
    TFiltroFluxoCaixa f = filtro(QDate(2024, 5, 1), QDate(2024, 8, 31), tiMensal, {a});
    f.ConsiderarSaldo = false;
    fx->CalcularProjetado(f);
    // The overdue 80 joins the 10 of 20 May in the first month, giving 90, and June keeps its 20.
    // Without overdue items May falls back to 10.
    QCOMPARE(tabela(*fx->mtbFcCons).at(1), QStringLiteral("Contas a Pagar|-90.00|-20.00|0.00|0.00|-110.00"));
    f.Vencidos = false;
    fx->CalcularProjetado(f);
    QCOMPARE(tabela(*fx->mtbFcCons).at(1), QStringLiteral("Contas a Pagar|-10.00|-20.00|0.00|0.00|-30.00"));

    // From 1 July: what falls due before it goes to July with "V", else is left out.
    TFiltroFluxoCaixa j = filtro(QDate(2024, 7, 1), QDate(2024, 9, 30), tiMensal, {a});
    j.ConsiderarSaldo = false;
    fx->CalcularProjetado(j);
    // All three are due before July, so 80 + 10 + 20 = 110 lands there, including the two that are
    // not yet overdue on 15 May. What counts is the start of the span, not today.
    QCOMPARE(tabela(*fx->mtbFcCons).at(1), QStringLiteral("Contas a Pagar|-110.00|0.00|0.00|-110.00"));
    j.Vencidos = false;
    fx->CalcularProjetado(j);
    QCOMPARE(tabela(*fx->mtbFcCons).at(1), QStringLiteral("Contas a Pagar|0.00|0.00|0.00|0.00"));
}

void tst_TFluxoCaixaDados::projetadoAnual()
{
    const int a = conta(QStringLiteral("A"));
    lanc(0, a, QDate(2024, 5, 1), 1000);
    prog(0, a, QDate(2025, 2, 10), 300);
    QDateTime de, ate;
    TFluxoCaixaDados::PeriodoBotaoProjecao(2, Hoje, de, ate);
    fx->CalcularProjetado(filtro(de.date(), ate.date(), tiAnual, {a}));
    // The span runs from 1 May 2024 to 31 May 2025, but each yearly bucket is dated 1 January, so
    // the first one starts before the span does.
    QCOMPARE(periodos(*fx->mtbTotalDt), (QList<QDate>{QDate(2024, 1, 1), QDate(2025, 1, 1)}));
    QCOMPARE(cabecalhos(*fx->mtbFcCons), (QStringList{"2024", "2025", "Total"}));
    // The first year, begun before this month, carries the accounts' balance.
    QCOMPARE(tabela(*fx->mtbFcCons).first(), QStringLiteral("Saldo das Contas|1000.00|1000.00|"));
    // 2024 ends with the balance of 1000, and the receivable of February 2025 raises it to 1300.
    QCOMPARE(tabela(*fx->mtbFcCons).last(), QStringLiteral("Saldo Acumulado|1000.00|1300.00|1300.00"));
}

void tst_TFluxoCaixaDados::tipoDoResumo_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("receita");
    QTest::addColumn<double>("despesa");
    QTest::addRow("a receber") << 0 << 10.0 << 10.0 << 0.0;
    QTest::addRow("a pagar") << 1 << -10.0 << 0.0 << -10.0;
    QTest::addRow("transferência sai") << 2 << -10.0 << 0.0 << -10.0;
    QTest::addRow("transferência entra") << 3 << 10.0 << 10.0 << 0.0;
    // The type chooses the column and the value keeps its sign. Type 5 is the case to watch: a
    // positive amount still goes to the expense side, where it lowers the total to pay.
    QTest::addRow("fatura paga") << 4 << -10.0 << 0.0 << -10.0;
    QTest::addRow("fatura recebida, em a pagar") << 5 << 10.0 << 0.0 << 10.0;
}

void tst_TFluxoCaixaDados::tipoDoResumo()
{
    QFETCH(int, tipo);
    QFETCH(double, valor);
    QFETCH(double, receita);
    QFETCH(double, despesa);
    // Works on the summary table directly, with no calculation run, so the test has to open and
    // close it itself.
    TDataSet &t = *fx->mtbResProgOrcFin;
    t.open();
    t.append();
    t.fieldByName(QStringLiteral("Tipo")).setAsInteger(tipo);
    t.fieldByName(QStringLiteral("ValorFinal")).setAsFloat(valor);
    t.post();
    // Neither field is assigned here; both are derived from Tipo and ValorFinal once the record is
    // posted.
    QCOMPARE(t.fieldByName(QStringLiteral("ValorReceita")).asFloat(), receita);
    QCOMPARE(t.fieldByName(QStringLiteral("ValorDespesa")).asFloat(), despesa);
    t.close();
}

// Supplies main with the application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_TFluxoCaixaDados)
#include "tst_TFluxoCaixaDados.moc"
