// A budget against what happened, through a real data file with the clock set (Friday,
// 10 May 2024): the six parts of what was realised under both invoice settings, cancelled
// entries, negative split lines, the budgeted sums without a group's stale amounts, empty
// account and item lists, and the month-by-month table with its result rows.
#include "KitTestResponder.h"
#include "schedules/ProgramacaoFixture.h"

#include "app/TSettings.h"
#include "data/DB.Utils.h"
#include "reports/TOrcamentoData.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives two places and a decimal point whatever the locale, so expected values can be written as
// "100.00".
QString texto(Money m) { return QString::number(m.toDouble(), 'f', 2); }

// The template's chart: 1 "Receita" with 1001 "Salário", 1003 "Renda Extra" over 1004 and
// 1005; 2 "Despesa" with 1013 "Moradia" over 1014 "Aluguel"; 1023 "Supermercado" under 1022.
constexpr int Receita = 1, Salario = 1001, RendaExtra = 1003, Avulsos = 1004, Vendas = 1005;
constexpr int Despesa = 2, Moradia = 1013, Aluguel = 1014, Supermercado = 1023;

} // namespace

// Tests write budgets, transactions and schedules straight into the tables, run the calculation
// and read its two results: the one-row summary through res() and the four-row month table through
// det(). One data file, with its connection, serves all tests; init() empties the tables they use
// and puts settings back. What a test changes elsewhere has to be undone there as well.
class tst_TOrcamentoDataRealizado : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void partesDoRealizado_data();
    void partesDoRealizado();
    void canceladaNaoConta();
    void orcadoSemGruposSuperados();
    void listasVazias();
    void mesAcimaDoOrcado();
    void somenteOMes();
    void ambasAsTabelasDeUmaVez_data();
    void ambasAsTabelasDeUmaVez();

private:
    // The end is stored as the first day of the twelfth month, eleven months after the start.
    // Returns the id that item() and the calculations need.
    int orcamento(const QDate &inicio)
    {
        const int id = d->novoId();
        d->exec(QStringLiteral("insert into PLAN_ORCAMENTO (ID, NOME, INICIO, FIM, INATIVO) values (:i, 'Casa', :a, :b, 0)"),
                {{QStringLiteral("i"), id}, {QStringLiteral("a"), inicio}, {QStringLiteral("b"), inicio.addMonths(11)}});
        return id;
    }
    // Stores the same amount in all twelve months, so a yearly sum is twelve times porMes.
    void item(int orc, int planConta, double porMes)
    {
        QString cols = QStringLiteral("ID, PLAN_ORC_ID, PLAN_CONTA_ID"), vals = QStringLiteral(":i, :o, :p");
        // Column names and values are built in the same pass, which keeps the two lists in step.
        for (int k = 1; k <= 12; ++k) {
            cols += QStringLiteral(", VALOR_%1").arg(k);
            vals += QStringLiteral(", %1").arg(porMes);
        }
        d->exec(QStringLiteral("insert into PLAN_ORC_PCONTA (%1) values (%2)").arg(cols, vals),
                {{QStringLiteral("i"), d->novoId()}, {QStringLiteral("o"), orc}, {QStringLiteral("p"), planConta}});
    }
    // Returns the id so that linha() can attach split lines. A planConta or fatura of -1 is stored
    // as null, and status 2 marks a cancelled entry. A split transaction has no item of its own:
    // pass -1 and set dividido.
    int lanc(int tipo, int conta, const QDate &data, double valor, int planConta, int status = 0, int fatura = -1,
             bool dividido = false)
    {
        const int id = d->novoId();
        d->exec(QStringLiteral("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, PLANCONTA_ID, FATURA_ID, DATA,"
                               " VALOR, COTACAO, RECONCILIADO, IMPORTADO, TEM_DIVIDIDO)"
                               " values (:id, :t, :s, :c, :p, :f, :d, :v, 1, 0, 0, :dv)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("t"), tipo}, {QStringLiteral("s"), status},
                 {QStringLiteral("c"), conta}, {QStringLiteral("p"), ProgramacaoFixture::idOuNulo(planConta)},
                 {QStringLiteral("f"), ProgramacaoFixture::idOuNulo(fatura)}, {QStringLiteral("d"), data},
                 {QStringLiteral("v"), valor}, {QStringLiteral("dv"), dividido ? 1 : 0}});
        return id;
    }
    // Adds one line to a split transaction. The transaction's own amount is not adjusted, so a
    // test chooses both independently.
    void linha(int lancId, int planConta, double valor)
    {
        d->exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR)"
                               " values (:i, :l, :p, :v)"),
                {{QStringLiteral("i"), d->novoId()}, {QStringLiteral("l"), lancId}, {QStringLiteral("p"), planConta},
                 {QStringLiteral("v"), valor}});
    }
    void config(const QString &sets)
    {
        d->exec(QStringLiteral("update CONFIG set ") + sets);
        // The settings are held in an open dataset; without reopening it the calculation would go
        // on using the values read before the update.
        ReabrirDataSet(d->config->qrViewConfig);
    }
    QList<int> todos() { return d->categoriasAux->GetPlanContasIds(); }
    // Reads the current row of the summary. Integer fields such as RecDifTipo are returned as they
    // are, the others as money with two places.
    QString res(const char *campo)
    {
        TField &f = orc->mdtResOrcamento.fieldByName(QString::fromLatin1(campo));
        return f.dataType() == ftInteger ? f.asString() : texto(f.asMoney());
    }
    // Rows are fixed: 0 income, 1 expense, 2 result, 3 running balance. "-" stands for a blank
    // cell, which differs from a calculated "0.00".
    QString det(int linha, const QString &campo)
    {
        TDataSet &t = orc->mdtResDetOrc;
        t.moveTo(linha);
        TField &f = t.fieldByName(campo);
        return f.isNull() ? QStringLiteral("-") : texto(f.asMoney());
    }
    // Every value of the summary row and of the month table, as text.
    QStringList valores()
    {
        // The field name in front of every value shows which field differs when two lists are
        // compared.
        QStringList r;
        for (TDataSet *t : {&orc->mdtResOrcamento, &orc->mdtResDetOrc})
            for (int l = 0; l < t->recordCount(); ++l)
                for (int c = 0; c < t->fieldCount(); ++c)
                    r << t->field(c).fieldName() + QLatin1Char('=') + t->displayTextAt(l, c);
        return r;
    }
    // The whole year 2024 for a budget from January.
    void calcAno(int id, const QList<int> &contas, const QList<int> &itens)
    {
        // Month 0 with false asks for the given span without limiting it to a month. Both calls
        // get the same arguments, so the summary and the table can be checked against each other.
        orc->CalcTotaisOrcRealizado(id, contas, itens, QDate(2024, 1, 1), QDate(2024, 12, 31), 0, false);
        orc->CalcTotaisDetOrc(id, contas, itens, QDate(2024, 1, 1), QDate(2024, 12, 31), 0, false);
    }

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TOrcamentoData> orc;
    // Created again by init() for each test, since the accounts are deleted with the rest.
    int banco = -1, cartao = -1;
};

void tst_TOrcamentoDataRealizado::initTestCase()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    root = std::make_unique<QTemporaryDir>();
    // Both variables point into the temporary directory and have to be set before
    // TSettings::Initialize, so that the test's folders are not the user's own.
    qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", (root->path() + QStringLiteral("/App")).toLocal8Bit());
    TSettings::Initialize(false, QString());
    d = std::make_unique<ProgramacaoFixture>();  // today is Friday, 10 May 2024
    orc = std::make_unique<TOrcamentoData>();
}

void tst_TOrcamentoDataRealizado::cleanupTestCase()
{
    // Takes things down in the reverse order of initTestCase(): the object under test, its data
    // file, the settings, and last the directory, which is removed from disk when reset.
    orc.reset();
    d.reset();
    TSettings::Finalize();
    qunsetenv("TALVORO_FOLDERS_ROOT");
    qunsetenv("TALVORO_APP_DIR");
    root.reset();
}

// Each case starts from a file without transactions, schedules, budgets or accounts but
// a bank account and a card.
void tst_TOrcamentoDataRealizado::init()
{
    // Tables that refer to others are emptied first: split lines before transactions, budget items
    // before budgets, and accounts at the end.
    for (const char *t : {"HISTORICO_PROG", "PROGRAMACAO_CACHE", "PROGRAMACAO", "LANCAMENTOS_DIV", "LANCAMENTOS",
                          "FATURA_CONTA", "PLAN_ORC_PCONTA", "PLAN_ORCAMENTO", "CONTA"})
        d->exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
    // One test makes this item inactive, and the chart of items is not emptied above, so the
    // change would carry over to later tests.
    d->exec(QStringLiteral("update PLAN_CONTA set INATIVO = 0 where ID = %1").arg(Aluguel));
    user = std::make_unique<KitTestResponder>();
    banco = d->conta(QStringLiteral("Banco"));
    cartao = d->conta(QStringLiteral("Cartão"), 2, 1, 10, 1);
    // Puts back the settings that partesDoRealizado changes, so the order of the tests does not
    // matter.
    config(QStringLiteral("FAT_FECHADA_REL = 0, USAR_VENCFATURA_RESFIN = 0"));
}

void tst_TOrcamentoDataRealizado::cleanup()
{
    // No test here expects a message to the user, so even a single request is a failure.
    if (user)
        QCOMPARE(user->Requests().size(), 0);
    user.reset();
}

void tst_TOrcamentoDataRealizado::partesDoRealizado_data()
{
    QTest::addColumn<int>("tipo");          // of the transaction
    QTest::addColumn<int>("parte");         // 1 plain, 2 positive line, 3 negative line
    QTest::addColumn<int>("situacao");      // of its invoice; -1 none
    QTest::addColumn<bool>("soFechadas");   // "FAT_FECHADA_REL"
    QTest::addColumn<QString>("receita");
    QTest::addColumn<QString>("despesa");
    // Builds 48 cases: two settings by two kinds by three parts, first without an invoice and then
    // with one in each of three states.
    for (bool fechadas : {false, true}) {
        const char *cfg = fechadas ? "só fechadas" : "todas";
        for (int tipo : {0, 1}) {
            // The expected amounts cover just the 100 that varies; the fixed line of 50 in split
            // transactions is added by the test itself.
            const QString r = tipo == 0 ? QStringLiteral("100.00") : QStringLiteral("0.00");
            const QString dsp = tipo == 1 ? QStringLiteral("100.00") : QStringLiteral("0.00");
            QTest::addRow("%s, tipo %d, lançamento", cfg, tipo) << tipo << 1 << -1 << fechadas << r << dsp;
            QTest::addRow("%s, tipo %d, linha positiva", cfg, tipo) << tipo << 2 << -1 << fechadas << r << dsp;
            // A negative line is a refund: it counts in the other kind, once.
            QTest::addRow("%s, tipo %d, linha negativa", cfg, tipo) << tipo << 3 << -1 << fechadas << dsp << r;
            for (int situacao : {0, 1, 3}) {
                // With the setting on, a transaction on an invoice in state 0 is left out, while
                // states 1 and 3 count. With it off, all three do.
                const bool conta = !fechadas || situacao != 0;
                const QString z = QStringLiteral("0.00");
                QTest::addRow("%s, tipo %d, fatura %d, lançamento", cfg, tipo, situacao)
                    << tipo << 1 << situacao << fechadas << (conta ? r : z) << (conta ? dsp : z);
                QTest::addRow("%s, tipo %d, fatura %d, linha positiva", cfg, tipo, situacao)
                    << tipo << 2 << situacao << fechadas << (conta ? r : z) << (conta ? dsp : z);
                // The two expected values are swapped here, because a negative line moves to the
                // other kind.
                QTest::addRow("%s, tipo %d, fatura %d, linha negativa", cfg, tipo, situacao)
                    << tipo << 3 << situacao << fechadas << (conta ? dsp : z) << (conta ? r : z);
            }
        }
    }
}

void tst_TOrcamentoDataRealizado::partesDoRealizado()
{
    QFETCH(int, tipo);
    QFETCH(int, parte);
    QFETCH(int, situacao);
    QFETCH(bool, soFechadas);
    QFETCH(QString, receita);
    QFETCH(QString, despesa);
    config(soFechadas ? QStringLiteral("FAT_FECHADA_REL = 1") : QStringLiteral("FAT_FECHADA_REL = 0"));
    const int id = orcamento(QDate(2024, 1, 1));
    // The invoice is dated April and the transaction March. The amount is expected in March, so
    // the transaction's own date decides the month under the settings used here.
    const int fatura = situacao >= 0 ? d->fatura(cartao, QDate(2024, 4, 10), situacao) : -1;
    const int conta = situacao >= 0 ? cartao : banco;
    const int itemDoTipo = tipo == 0 ? Salario : Aluguel;
    const QDate dia(2024, 3, 10);
    if (parte == 1) {
        lanc(tipo, conta, dia, 100, itemDoTipo, 0, fatura);
    } else {
        // The 150 on the split transaction itself is not expected anywhere; its lines are what
        // counts. With a negative second line they do not even add up to it.
        const int l = lanc(tipo, conta, dia, 150, -1, 1, fatura, true);
        linha(l, itemDoTipo, 50);
        // The varying line goes to another item of the same kind, so its sign alone decides
        // whether it counts as income or expense.
        linha(l, itemDoTipo == Salario ? Vendas : Moradia, parte == 2 ? 100 : -100);
    }
    calcAno(id, {banco, cartao}, todos());
    // Despite its name this adds 50 to the expected value. For an income transaction with a
    // negative line and no invoice, income goes from 0.00 to 50.00 while expense stays at 100.00.
    // Plain transactions, the other kind and invoices left out by the setting pass through
    // unchanged.
    const auto menosLinha50 = [&](const QString &v, int tipoLinha) {
        // The line of 50 is a positive line of the transaction's own kind.
        if (parte == 1 || tipoLinha != tipo || (situacao == 0 && soFechadas))
            return v;
        return texto(Money::fromDouble(v.toDouble() + 50));
    };
    QCOMPARE(res("RecReal"), menosLinha50(receita, 0));
    QCOMPARE(res("DespReal"), menosLinha50(despesa, 1));
    // The table's March holds the same.
    QCOMPARE(det(0, QStringLiteral("ValorReal_3")), menosLinha50(receita, 0));
    QCOMPARE(det(1, QStringLiteral("ValorReal_3")), menosLinha50(despesa, 1));
}

void tst_TOrcamentoDataRealizado::canceladaNaoConta()
{
    const int id = orcamento(QDate(2024, 1, 1));
    item(id, Salario, 100);
    // Status 2 on a plain transaction and, below, on a split one: lines follow the status of the
    // transaction they belong to.
    lanc(0, banco, QDate(2024, 2, 5), 1000, Salario, 2);
    const int l = lanc(0, banco, QDate(2024, 2, 6), 1000, -1, 2, -1, true);
    linha(l, Salario, 1000);
    calcAno(id, {banco}, todos());
    QCOMPARE(res("RecReal"), QStringLiteral("0.00"));
    QCOMPARE(res("RecOrc"), QStringLiteral("1200.00"));
    // Nothing was realised, so the whole budget of 12 times 100 is the difference, and RecDifTipo
    // is 0 because income did not exceed it.
    QCOMPARE(res("RecDif"), QStringLiteral("1200.00"));
    QCOMPARE(res("RecDifTipo"), QStringLiteral("0"));
    QCOMPARE(det(0, QStringLiteral("ValorReal_2")), QStringLiteral("0.00"));
}

void tst_TOrcamentoDataRealizado::orcadoSemGruposSuperados()
{
    const int id = orcamento(QDate(2024, 1, 1));
    item(id, Receita, 0);
    item(id, Salario, 100);
    item(id, RendaExtra, 999);  // amounts kept from when it was a leaf
    item(id, Avulsos, 20);
    item(id, Vendas, 30);
    item(id, Despesa, 0);
    item(id, Moradia, 10);      // its only budgeted child is inactive: the editor edits it
    item(id, Aluguel, 777);
    // With its child inactive, "Moradia" no longer counts as a group and its own 10 enters the
    // sum.
    d->exec(QStringLiteral("update PLAN_CONTA set INATIVO = 1 where ID = %1").arg(Aluguel));
    item(id, Supermercado, 40);  // never reached by the editor (1022 is not budgeted): counts
    // Aluguel is added to the list by hand, so its 777 counts although the item is inactive.
    calcAno(id, {banco}, todos() << Aluguel);
    // 100 + 20 + 30 is 150 a month, or 1800 a year. The 999 stored on the group would show at once
    // if it were included.
    QCOMPARE(res("RecOrc"), QStringLiteral("1800.00"));
    QCOMPARE(res("DespOrc"), texto(Money::fromInt(12 * (10 + 777 + 40))));
    QCOMPARE(det(0, QStringLiteral("ValorOrc_1")), QStringLiteral("150.00"));
    QCOMPARE(det(0, QStringLiteral("ValorOrc_T")), QStringLiteral("1800.00"));
    // The result rows.
    QCOMPARE(det(2, QStringLiteral("ValorOrc_1")), QStringLiteral("-677.00"));
    QCOMPARE(det(3, QStringLiteral("ValorOrc_2")), QStringLiteral("-1354.00"));
    QCOMPARE(det(3, QStringLiteral("ValorOrc_T")), QStringLiteral("-"));
    QCOMPARE(res("ResOrcado"), texto(Money::fromInt(1800 - 12 * 827)));
}

// An empty list means "none", not "no filter". The first calculation sets the amounts that have to
// disappear in the next two.
void tst_TOrcamentoDataRealizado::listasVazias()
{
    const int id = orcamento(QDate(2024, 1, 1));
    item(id, Salario, 100);
    item(id, Aluguel, 40);
    lanc(0, banco, QDate(2024, 2, 5), 70, Salario);
    lanc(1, banco, QDate(2024, 2, 5), 30, Aluguel);
    NovaProg p;
    p.tipo = 1;
    p.conta = banco;
    p.planConta = Aluguel;
    // Due after the test's today of 10 May 2024, so it is still to come.
    p.vencimento = QDate(2024, 6, 10);
    p.valor = 25;
    p.frequencia = 1;
    d->programacao(p);

    calcAno(id, {banco}, todos());
    QCOMPARE(res("RecReal"), QStringLiteral("70.00"));
    QCOMPARE(res("DespReal"), QStringLiteral("30.00"));
    QCOMPARE(res("DespProg"), QStringLiteral("25.00"));
    // The table has no separate column for schedules: June shows the 25 as realised, while the
    // summary keeps it apart in DespProg.
    QCOMPARE(det(1, QStringLiteral("ValorReal_6")), QStringLiteral("25.00"));

    // Without accounts there are no transactions or schedules to count, but the budget does not
    // depend on accounts and stays at 1200 and 480.
    calcAno(id, {}, todos());
    for (const char *c : {"RecReal", "RecProg", "DespReal", "DespProg"})
        QCOMPARE(res(c), QStringLiteral("0.00"));
    QCOMPARE(res("RecOrc"), QStringLiteral("1200.00"));
    QCOMPARE(res("DespOrc"), QStringLiteral("480.00"));
    QCOMPARE(det(0, QStringLiteral("ValorReal_T")), QStringLiteral("0.00"));
    QCOMPARE(det(1, QStringLiteral("ValorOrc_T")), QStringLiteral("480.00"));

    // Without items the budget falls to zero as well. The table's rows still exist and hold 0.00,
    // not blanks.
    calcAno(id, {banco}, {});
    for (const char *c : {"RecOrc", "RecReal", "RecProg", "DespOrc", "DespReal", "DespProg", "ResDifTotal"})
        QCOMPARE(res(c), QStringLiteral("0.00"));
    QCOMPARE(det(0, QStringLiteral("ValorOrc_T")), QStringLiteral("0.00"));
    QCOMPARE(det(1, QStringLiteral("ValorReal_T")), QStringLiteral("0.00"));
}

void tst_TOrcamentoDataRealizado::mesAcimaDoOrcado()
{
    const int id = orcamento(QDate(2024, 1, 1));
    item(id, Salario, 100);
    lanc(0, banco, QDate(2024, 3, 12), 80, Salario);
    // Open and overdue, due inside the month: counts as realised.
    NovaProg p;
    p.tipo = 0;
    p.conta = banco;
    p.planConta = Salario;
    p.vencimento = QDate(2024, 3, 20);
    p.valor = 50;
    p.frequencia = 1;
    d->programacao(p);

    // Limits both results to month 3, so the budget is one month's 100 rather than the year's
    // 1200.
    orc->CalcTotaisOrcRealizado(id, {banco}, todos(), QDate(2024, 3, 1), QDate(2024, 3, 31), 3, true);
    orc->CalcTotaisDetOrc(id, {banco}, todos(), QDate(2024, 3, 1), QDate(2024, 3, 31), 3, true);
    QCOMPARE(res("RecOrc"), QStringLiteral("100.00"));
    QCOMPARE(res("RecReal"), QStringLiteral("80.00"));
    QCOMPARE(res("RecProg"), QStringLiteral("50.00"));
    // 80 from the transaction and 50 from the overdue schedule.
    QCOMPARE(res("RecRealTotal"), QStringLiteral("130.00"));
    // The summary gives the difference without a sign and tells the direction in RecDifTipo, where
    // 1 means above the budget. The table keeps the sign instead: 100 - 130 is -30.
    QCOMPARE(res("RecDif"), QStringLiteral("30.00"));
    QCOMPARE(res("RecDifTipo"), QStringLiteral("1"));
    QCOMPARE(det(0, QStringLiteral("ValorOrc_3")), QStringLiteral("100.00"));
    QCOMPARE(det(0, QStringLiteral("ValorReal_3")), QStringLiteral("130.00"));
    QCOMPARE(det(0, QStringLiteral("ValorDif_3")), QStringLiteral("-30.00"));
    // Just one month is filled in, so the total equals that month.
    QCOMPARE(det(0, QStringLiteral("ValorDif_T")), QStringLiteral("-30.00"));
}

// Covers the ways a period can be asked for: the whole budget, the first months, one month alone
// and a span that begins inside a month.
void tst_TOrcamentoDataRealizado::ambasAsTabelasDeUmaVez_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("somenteMes");
    QTest::newRow("orçamento inteiro") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 0 << false;
    QTest::newRow("meses 1 a 3") << QDate(2024, 1, 1) << QDate(2024, 3, 31) << 3 << false;
    QTest::newRow("só o mês 3") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 3 << true;
    // Not whole months: the summary reads its own span.
    QTest::newRow("de meio de mês") << QDate(2024, 1, 15) << QDate(2024, 12, 31) << 0 << false;
}

void tst_TOrcamentoDataRealizado::ambasAsTabelasDeUmaVez()
{
    // Both tables at once hold what each gives on its own.
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(int, mes);
    QFETCH(bool, somenteMes);
    const int id = orcamento(QDate(2024, 1, 1));
    item(id, Salario, 100);
    item(id, Aluguel, 60);
    lanc(0, banco, QDate(2024, 1, 10), 90, Salario);
    lanc(0, banco, QDate(2024, 3, 2), 110, Salario);
    lanc(1, banco, QDate(2024, 3, 5), 70, Aluguel);
    const int dividido = lanc(1, banco, QDate(2024, 6, 8), 50, -1, 0, -1, true);
    // The lines go to both kinds: 30 is expense, and the negative line on an expense transaction
    // counts as 20 of income. This puts split lines into the comparison too.
    linha(dividido, Aluguel, 30);
    linha(dividido, Salario, -20);

    orc->CalcTotaisOrcRealizado(id, {banco}, todos(), de, ate, mes, somenteMes);
    orc->CalcTotaisDetOrc(id, {banco}, todos(), de, ate, mes, somenteMes);
    const QStringList separadas = valores();
    // Closed so that the combined call has to fill both tables itself; otherwise the old rows
    // could pass for its result.
    orc->mdtResOrcamento.close();
    orc->mdtResDetOrc.close();
    orc->CalcTotaisOrcEDet(id, {banco}, todos(), de, ate, mes, somenteMes);
    // Two empty or all-zero results would also be equal, so this first makes sure there is
    // something to compare.
    QVERIFY(orc->mdtResOrcamento.fieldByName(QStringLiteral("RecReal")).asMoney() > Money());
    QCOMPARE(valores(), separadas);
}

void tst_TOrcamentoDataRealizado::somenteOMes()
{
    const int id = orcamento(QDate(2024, 1, 1));
    item(id, Salario, 100);
    item(id, Aluguel, 60);
    lanc(0, banco, QDate(2024, 4, 2), 90, Salario);
    lanc(0, banco, QDate(2024, 5, 2), 110, Salario);

    // Fills the month table without calculating the summary first; neither call needs the other.
    orc->CalcTotaisDetOrc(id, {banco}, todos(), QDate(2024, 5, 1), QDate(2024, 5, 31), 5, true);
    QStringList meses;
    for (int k = 1; k <= 12; ++k)
        meses << det(0, QStringLiteral("ValorOrc_%1").arg(k));
    // Outside the chosen month the budget cells are blank, not zero.
    QCOMPARE(meses, QStringList({"-", "-", "-", "-", "100.00", "-", "-", "-", "-", "-", "-", "-"}));
    QCOMPARE(det(0, QStringLiteral("ValorReal_5")), QStringLiteral("110.00"));
    QCOMPARE(det(2, QStringLiteral("ValorOrc_5")), QStringLiteral("40.00"));
    // Unlike the income row, the result row holds 0.00 in a month that was not chosen. May gives
    // 100 - 60 = 40.
    QCOMPARE(det(2, QStringLiteral("ValorOrc_4")), QStringLiteral("0.00"));
    // The balance carries May's 40 through to December, and its realised 110 likewise, even though
    // those months are blank in the rows above.
    QCOMPARE(det(3, QStringLiteral("ValorOrc_12")), QStringLiteral("40.00"));
    QCOMPARE(det(3, QStringLiteral("ValorReal_9")), QStringLiteral("110.00"));

    // Months 1 to 5: April's income counted in its month.
    orc->CalcTotaisOrcRealizado(id, {banco}, todos(), QDate(2024, 1, 1), QDate(2024, 5, 31), 5, false);
    orc->CalcTotaisDetOrc(id, {banco}, todos(), QDate(2024, 1, 1), QDate(2024, 5, 31), 5, false);
    // Five months of 100. The realised 200 is April's 90 plus May's 110, which the balance reaches
    // in month 5.
    QCOMPARE(res("RecOrc"), QStringLiteral("500.00"));
    QCOMPARE(res("RecReal"), QStringLiteral("200.00"));
    QCOMPARE(det(0, QStringLiteral("ValorReal_4")), QStringLiteral("90.00"));
    QCOMPARE(det(0, QStringLiteral("ValorOrc_6")), QStringLiteral("-"));
    QCOMPARE(det(3, QStringLiteral("ValorReal_5")), QStringLiteral("200.00"));
    const QStringList nomes{"Total de Receitas", "Total de Despesas", "Resultado Final", "Saldo Acumulado"};
    for (int i = 0; i < 4; ++i) {
        orc->mdtResDetOrc.moveTo(i);
        QCOMPARE(orc->mdtResDetOrc.fieldByName(QStringLiteral("PlanConta_Nome")).asString(), nomes[i]);
        // IsTotal is 1 for both the income and the expense total, then 2 for the result and 3 for
        // the balance, so it cannot tell the first two rows apart.
        QCOMPARE(orc->mdtResDetOrc.fieldByName(QStringLiteral("IsTotal")).asInteger(), i < 2 ? 1 : i);
    }
}

QTEST_GUILESS_MAIN(tst_TOrcamentoDataRealizado)
#include "tst_TOrcamentoDataRealizado.moc"
