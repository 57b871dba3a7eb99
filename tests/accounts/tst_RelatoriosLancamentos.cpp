// The transaction reports through a real data file: the category and cost-centre trees with
// their roll-up and detail, the invoice rules, the filters, the payee report and the small
// lists of a payee's and a category's transactions.
#include "DadosLancamento.h"

#include "data/DB.Utils.h"

#include <QTest>
#include <map>

namespace {

// The report period passed to almost every call. Both days belong to it, as
// contaEBordasDoPeriodo() checks, so the fixture's April row and a row dated 29 February stay
// outside.
const QDate De(2024, 3, 1);
const QDate Ate(2024, 3, 31);

// One LANCAMENTOS row to insert, with defaults for what a test leaves out: a normal expense dated
// 10 March at rate 1. The tests fill it by designated initializers, which C++ accepts only in
// declaration order, so moving a field here breaks those calls.
struct L
{
    int tipo = tlDespesa;
    // Zero or a negative id is stored as NULL by lanc(), so this default means a transaction on no
    // account. The -1 of the other ids works the same way.
    int conta = 0;
    QDate data = QDate(2024, 3, 10);
    double valor = 0;
    int planConta = -1;
    int cCusto = -1;
    int cliente = -1;
    int status = slNormal;
    double cotacao = 1;
    int fatura = -1;
    int contaTransf = -1;
};

// One row of a report tree as arvore() read it. It is filled by position in a braced list, so the
// order of these fields must match the order of the reads there. pos is the row's place in the
// traversal, and pai is -1 for a row whose parent is NULL.
struct No
{
    int pos, nivel, pai, temFilhos, root;
    double receita, despesa, resultado;
    QString str;
};

} // namespace

// Each test opens a report of d->lanc for March and compares its in-memory tree or its detail
// query with amounts worked out by hand from the rows that init() inserts. A change to one fixture
// row therefore shifts the expected totals of several tests at once.
class tst_RelatoriosLancamentos : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so a
    // data-driven test that writes gets a new file for each of its rows.
    void init();
    void cleanupTestCase();

    void arvoreDeCategorias();
    void detalheDeCategorias();
    void removerZeros_data();
    void removerZeros();
    void arvoreDeCentrosDeCusto();
    void faturas_data();
    void faturas();
    void filtros_data();
    void filtros();
    void contaEBordasDoPeriodo_data();
    void contaEBordasDoPeriodo();
    void categoriaForaDoPlano();
    void porFavorecido();
    void favorecidoStr_data();
    void favorecidoStr();
    void listasDoFavorecido();
    void lancamentosDeCategoria_data();
    void lancamentosDeCategoria();

private:
    // Inserts the row by plain SQL and returns its id. It does not set FGasto; a test that calls
    // it has to do so, or its row would change the totals seen by the tests after it.
    int lanc(const L &l)
    {
        const int id = d->novoId();
        // Ids up to zero become NULL. A positive id is written as it is, even when no such record
        // exists, which is how the tests put a transaction on a deleted account or category.
        auto idOuNulo = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
        d->exec(QStringLiteral(
                    "insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, CONTA_TRANSF_ID, DATA, VALOR, COTACAO,"
                    " PLANCONTA_ID, CCUSTO_ID, CLIENTE_ID, FATURA_ID, TRANSFERENCIA, RECONCILIADO, IMPORTADO,"
                    " TEM_DIVIDIDO, RES_FATURA, DESCRICAO)"
                    " values (:id, :t, :s, :c, :ct, :d, :v, :q, :p, :cc, :cli, :f, 0, 0, 0, 0, 0, 'x')"),
                {{QStringLiteral("id"), id}, {QStringLiteral("t"), l.tipo}, {QStringLiteral("s"), l.status},
                 {QStringLiteral("c"), idOuNulo(l.conta)}, {QStringLiteral("ct"), idOuNulo(l.contaTransf)},
                 {QStringLiteral("d"), l.data}, {QStringLiteral("v"), l.valor}, {QStringLiteral("q"), l.cotacao},
                 {QStringLiteral("p"), idOuNulo(l.planConta)}, {QStringLiteral("cc"), idOuNulo(l.cCusto)},
                 {QStringLiteral("cli"), idOuNulo(l.cliente)}, {QStringLiteral("f"), idOuNulo(l.fatura)}});
        return id;
    }
    // Adds a split line to a transaction. The value keeps its sign and the parent's VALOR is not
    // touched, so the caller chooses lines that add up to it.
    int linha(int lancId, int planConta, int cCusto, double valor)
    {
        const int id = d->novoId();
        d->exec(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR)"
                               " values (:id, :l, :p, :c, :v)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("l"), lancId},
                 {QStringLiteral("p"), planConta > 0 ? QVariant(planConta) : QVariant()},
                 {QStringLiteral("c"), cCusto > 0 ? QVariant(cCusto) : QVariant()}, {QStringLiteral("v"), valor}});
        return id;
    }
    int ccusto(const QString &nome, int pai = -1, int inativo = 0)
    {
        const int id = d->novoId();
        d->exec(QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, CCUSTO_ID, INATIVO) values (:id, :n, :p, :i)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome},
                 {QStringLiteral("p"), pai > 0 ? QVariant(pai) : QVariant()}, {QStringLiteral("i"), inativo}});
        // The row went in by SQL, past the object that caches the cost centres, so the cache has
        // to be dropped for the new centre to be seen.
        d->categoriasAux->InvalidarCCustoCache();
        return id;
    }
    // Sets the two invoice settings: whether an expense on an invoice goes by the invoice's due
    // date, and whether only closed invoices count. It must run before the report under test is
    // opened.
    void configurar(bool venc, bool fechada)
    {
        d->exec(QStringLiteral("update CONFIG set USAR_VENCFATURA_RESFIN = :v, FAT_FECHADA_REL = :f"),
                {{QStringLiteral("v"), venc ? 1 : 0}, {QStringLiteral("f"), fechada ? 1 : 0}});
        // The update bypasses the open view of CONFIG, which would otherwise go on showing the old
        // values.
        ReabrirDataSet(d->config->qrViewConfig);
    }
    // The tree's rows by id; the order of ids in aOrdem.
    static std::map<int, No> arvore(TDataSet &t, const QString &aPai, const QString &aStr, QList<int> *aOrdem = nullptr)
    {
        // Reading walks the dataset to its end, so a test that needs a certain row afterwards has
        // to locate it again. The map is keyed by id and loses the display order, which is why pos
        // is stored in each entry and aOrdem is offered beside it.
        std::map<int, No> out;
        int pos = 0;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName(QStringLiteral("ID")).asInteger();
            out[id] = No{pos++,
                         t.fieldByName(QStringLiteral("Nivel")).asInteger(),
                         t.fieldByName(aPai).isNull() ? -1 : t.fieldByName(aPai).asInteger(),
                         t.fieldByName(QStringLiteral("TemFilhos")).asInteger(),
                         t.fieldByName(QStringLiteral("Root")).asInteger(),
                         t.fieldByName(QStringLiteral("Receita")).asFloat(),
                         t.fieldByName(QStringLiteral("Despesa")).asFloat(),
                         t.fieldByName(QStringLiteral("Resultado")).asFloat(),
                         t.fieldByName(aStr).asString()};
            if (aOrdem)
                *aOrdem << id;
        }
        return out;
    }
    // Receita and Despesa summed over the roots of the category tree.
    QPair<double, double> totaisDasRaizes()
    {
        // Only roots are added, because they already hold the amounts below them; adding the
        // children too would count those twice. The plain fixture gives 1000 + 70 = 1070 of income
        // and 350 of expense.
        TDataSet &t = d->lanc->mdtRelPlanConta;
        double r = 0, dsp = 0;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName(QStringLiteral("Root")).asInteger() == 1) {
                r += t.fieldByName(QStringLiteral("Receita")).asFloat();
                dsp += t.fieldByName(QStringLiteral("Despesa")).asFloat();
            }
        return {r, dsp};
    }
    // Opens the category report for March without filters: -1 stands for any type or payee, and
    // nullopt for any account, category or cost centre. A list that is present but empty is
    // different and matches nothing, as filtros() shows.
    void abrirCategorias(bool removerZeros = false, bool analitico = true)
    {
        d->lanc->AbrirRelLancPorPlanConta(De, Ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, removerZeros,
                                          analitico);
    }

    // Owns the data file and the data modules in use. References such as d->lanc->mdtRelPlanConta
    // die with it, so none may be kept from one test to the next.
    std::unique_ptr<DadosLancamento> d;
    // Set on the first line of a test that writes, before any check: a failing QCOMPARE or QVERIFY
    // returns from the function at once, and a flag set later would be skipped, leaving altered
    // data to the next test.
    bool FGasto = false;
    // The shared fixture: accounts, payees, categories, cost centres and the March rows.
    int contaA = 0, contaUsd = 0, paula = 0, quitanda = 0;
    int vendas = 0, loja = 0, casa = 0, luz = 0, agua = 0, mercado = 0, zero = 0;
    int ccCasa = 0, ccReforma = 0, ccViagem = 0, ccLoja = 0;
    // Ids of the March transactions. The April row inserted between t6 and t8 has no field, since
    // no test looks for it by id.
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0, t6 = 0, t8 = 0, t9 = 0;
    // Ids of the four split lines of t5, compared with DIV_ID in the detail queries.
    int l5a = 0, l5b = 0, l5c = 0, l5d = 0;
};

// The tests that only read share one data file; a test that writes marks it spent, and the
// next test gets a fresh one.
void tst_RelatoriosLancamentos::init()
{
    // The ids in the fields belong to the current file, so they stay valid as long as it is kept.
    if (d && !FGasto)
        return;
    FGasto = false;
    // The old object is destroyed before the new one is built. Assigning the make_unique result
    // directly would have both alive for a moment.
    d.reset();
    d = std::make_unique<DadosLancamento>();
    configurar(false, false);
    contaA = d->conta(QStringLiteral("Banco A"));
    contaUsd = d->conta(QStringLiteral("Conta Dólar"), 1, d->moeda(QStringLiteral("US$"), 5));
    paula = d->cliente(QStringLiteral("Paula"));
    quitanda = d->cliente(QStringLiteral("Quitanda"));
    // The arguments are name, parent and type, with 0 for income and 1 for expense. Parents 1 and
    // 2 are the roots Receita and Despesa, already in the new file.
    vendas = d->categoria(QStringLiteral("Vendas T"), 1, 0);
    loja = d->categoria(QStringLiteral("Loja"), vendas, 0);
    casa = d->categoria(QStringLiteral("Casa"), 2, 1);
    luz = d->categoria(QStringLiteral("Luz"), casa, 1);
    agua = d->categoria(QStringLiteral("Água"), casa, 1);
    mercado = d->categoria(QStringLiteral("Mercado"), 2, 1);
    // This category ends with 50 of income from a split line and 50 of expense from t9. It has
    // movement but a zero result, the case removerZeros() needs.
    zero = d->categoria(QStringLiteral("Zero"), 2, 1);
    ccCasa = ccusto(QStringLiteral("Casa"));
    ccReforma = ccusto(QStringLiteral("Reforma"), ccCasa);
    // Inactive, to check that the cost-centre tree leaves it out.
    ccViagem = ccusto(QStringLiteral("Viagem"), -1, 1);
    ccLoja = ccusto(QStringLiteral("Loja"));

    // Income on a third-level category, so that both Vendas T and the root Receita get their 1000
    // only by roll-up.
    t1 = lanc({.tipo = tlReceita, .conta = contaA, .data = QDate(2024, 3, 5), .valor = 1000, .planConta = loja,
               .cCusto = ccLoja, .cliente = quitanda});
    t2 = lanc({.conta = contaA, .data = QDate(2024, 3, 10), .valor = 100, .planConta = luz, .cCusto = ccCasa,
               .cliente = paula});
    t3 = lanc({.conta = contaA, .data = QDate(2024, 3, 12), .valor = 40, .planConta = agua, .cCusto = ccReforma});
    t4 = lanc({.conta = contaA, .data = QDate(2024, 3, 15), .valor = 30, .planConta = 2});  // on the root itself
    // The transaction has no category or cost centre of its own; the lines carry them. They add up
    // to its value: 60 + 60 - 20 - 50 = 50.
    t5 = lanc({.conta = contaA, .data = QDate(2024, 3, 18), .valor = 50});                 // split
    l5a = linha(t5, mercado, ccCasa, 60);
    l5b = linha(t5, mercado, -1, 60);  // equal to the one before but for the cost centre
    l5c = linha(t5, luz, ccLoja, -20);  // a negative line of an expense
    l5d = linha(t5, zero, -1, -50);
    // Same category and payee as t2, so only the status tells them apart. The category reports
    // drop it, while the payee report and the small lists keep it.
    t6 = lanc({.conta = contaA, .data = QDate(2024, 3, 20), .valor = 500, .planConta = luz, .cliente = paula,
               .status = slCancelado});
    lanc({.conta = contaA, .data = QDate(2024, 4, 2), .valor = 40, .planConta = agua});  // after the period
    // Ten dollars at a rate of 5. The category tree counts it as 10, while the detail and the
    // payee report show 50, so the two sides of a report differ by 40 wherever this row takes
    // part.
    t8 = lanc({.conta = contaUsd, .data = QDate(2024, 3, 22), .valor = 10, .planConta = mercado, .cotacao = 5});
    t9 = lanc({.conta = contaA, .data = QDate(2024, 3, 25), .valor = 50, .planConta = zero});
}

void tst_RelatoriosLancamentos::cleanupTestCase() { d.reset(); }

void tst_RelatoriosLancamentos::arvoreDeCategorias()
{
    // With the last argument false only the tree is built, and the detail query must stay closed.
    abrirCategorias(false, false);
    QVERIFY(!d->lanc->qrLancPorPlanConta.active());
    QList<int> ordem;
    auto t = arvore(d->lanc->mdtRelPlanConta, QStringLiteral("PlanConta_Id"), QStringLiteral("PlanContaStr"), &ordem);
    struct Caso
    {
        int id, nivel, pai, temFilhos, root;
        double receita, despesa;
        QString str;
    };
    // The amounts add up from the leaves. Casa has 100 + 40 = 140 of expense and Luz's 20 of
    // income. The root Despesa has 30 of its own + 140 + 130 + 50 = 350 of expense, and 20 + 50 =
    // 70 of income from the two negative lines.
    const QList<Caso> casos = {
        // Roots carry what is below them; Resultado = Receita - Despesa.
        {1, 0, -1, 1, 1, 1000, 0, QStringLiteral("Receita")},
        {vendas, 1, 1, 1, 0, 1000, 0, QStringLiteral("   Vendas T")},  // movement only below it
        {loja, 2, vendas, 0, 0, 1000, 0, QStringLiteral("      Loja")},
        // The expense on the root counts once; the negative lines count as income.
        {2, 0, -1, 1, 1, 70, 350, QStringLiteral("Despesa")},
        {casa, 1, 2, 1, 0, 20, 140, QStringLiteral("   Casa")},
        {luz, 2, casa, 0, 0, 20, 100, QStringLiteral("      Luz")},  // the cancelled 500 left out
        {agua, 2, casa, 0, 0, 0, 40, QStringLiteral("      Água")},  // April left out
        {mercado, 1, 2, 0, 0, 0, 130, QStringLiteral("   Mercado")},  // two equal lines and 10 at VALOR
        {zero, 1, 2, 0, 0, 50, 50, QStringLiteral("   Zero")},
    };
    for (const Caso &c : casos) {
        // Checked first because at() throws for a missing id, while this fails with the category's
        // name in the message.
        QVERIFY2(t.count(c.id), qPrintable(c.str));
        const No &n = t.at(c.id);
        QCOMPARE(n.nivel, c.nivel);
        QCOMPARE(n.pai, c.pai);
        QCOMPARE(n.temFilhos, c.temFilhos);
        QCOMPARE(n.root, c.root);
        // QCOMPARE allows doubles a relative tolerance, which leaves no room around zero: an
        // expected 0 is matched only by an exact 0.
        QCOMPARE(n.receita, c.receita);
        QCOMPARE(n.despesa, c.despesa);
        QCOMPARE(n.resultado, c.receita - c.despesa);
        QCOMPARE(n.str, c.str);
    }
    // Roots by id, each followed by its subtree depth first, children by name.
    QVERIFY(t.at(1).pos < t.at(vendas).pos && t.at(loja).pos < t.at(2).pos);
    // Água comes before Luz although it was created after it, so siblings go by name and not by
    // id, and the accented letter sorts with A.
    QVERIFY(t.at(2).pos < t.at(casa).pos && t.at(casa).pos < t.at(agua).pos && t.at(agua).pos < t.at(luz).pos);
    QVERIFY(t.at(luz).pos < t.at(mercado).pos && t.at(mercado).pos < t.at(zero).pos);
    // The working copy keeps each node's own sums.
    TDataSet &copia = d->lanc->mdtPlanContaTree;
    // The report shows 350 for this root, but here it has just the 30 of t4, booked on the root
    // itself. Casa, with nothing booked on it directly, has 0 here against 140 in the report.
    QVERIFY(copia.locate(QStringLiteral("ID"), 2));
    QCOMPARE(copia.fieldByName(QStringLiteral("Despesa")).asFloat(), 30.0);
    QVERIFY(copia.locate(QStringLiteral("ID"), casa));
    QCOMPARE(copia.fieldByName(QStringLiteral("Despesa")).asFloat(), 0.0);

    // Formats: expense always in parentheses, a negative result in parentheses.
    TDataSet &m = d->lanc->mdtRelPlanConta;
    QVERIFY(m.locate(QStringLiteral("ID"), casa));
    // The tree stores expenses as positive numbers, so the parentheses come from the field's
    // format and not from a sign. Resultado does carry a sign: 20 - 140 = -120 is shown as
    // (120,00).
    QCOMPARE(m.fieldByName(QStringLiteral("Despesa")).displayText(), QStringLiteral("(140,00)"));
    QCOMPARE(m.fieldByName(QStringLiteral("Receita")).displayText(), QStringLiteral("20,00"));
    QCOMPARE(m.fieldByName(QStringLiteral("Resultado")).displayText(), QStringLiteral("(120,00)"));
    QVERIFY(m.locate(QStringLiteral("ID"), 1));
    QCOMPARE(m.fieldByName(QStringLiteral("Resultado")).displayText(), QStringLiteral("1.000,00"));
}

void tst_RelatoriosLancamentos::detalheDeCategorias()
{
    abrirCategorias();
    TDataSet &q = d->lanc->qrLancPorPlanConta;
    QVERIFY(q.active());
    // (category, transaction, line or 0, TIPO, VALOR, Receita, Despesa, TipoImg)
    QList<QVariantList> got;
    for (q.first(); !q.eof(); q.next()) {
        const TField &div = q.fieldByName(QStringLiteral("DIV_ID"));
        // Receita and Despesa are taken with value() and not asFloat(), so that an unset side can
        // be told from a real zero. A 0 in the third place means a whole transaction, one whose
        // DIV_ID is NULL.
        got << QVariantList{q.fieldByName(QStringLiteral("PLANCONTA_ID")).asInteger(),
                            q.fieldByName(QStringLiteral("ID")).asInteger(), div.isNull() ? 0 : div.asInteger(),
                            q.fieldByName(QStringLiteral("TIPO")).asInteger(),
                            q.fieldByName(QStringLiteral("VALOR")).asFloat(),
                            q.fieldByName(QStringLiteral("Receita")).value(),
                            q.fieldByName(QStringLiteral("Despesa")).value(),
                            q.fieldByName(QStringLiteral("TipoImg")).asInteger()};
    }
    // An invalid QVariant, expected on the side that a row leaves empty: Receita for an expense,
    // Despesa for an income.
    const QVariant nada;
    // Ordered by category name, date, type; every counted row once, nothing else.
    const QList<QVariantList> esperado = {
        {agua, t3, 0, 1, 40.0, nada, -40.0, 1},
        {2, t4, 0, 1, 30.0, nada, -30.0, 3},  // a root category: its image + 2
        {loja, t1, 0, 0, 1000.0, 1000.0, nada, 0},
        {luz, t2, 0, 1, 100.0, nada, -100.0, 1},
        {luz, t5, l5c, 0, 20.0, 20.0, nada, 1},  // the negative line of an expense is income
        {mercado, t5, l5a, 1, 60.0, nada, -60.0, 1},
        {mercado, t5, l5b, 1, 60.0, nada, -60.0, 1},  // equal lines both listed
        {mercado, t8, 0, 1, 50.0, nada, -50.0, 1},    // converted by COTACAO 5
        {zero, t5, l5d, 0, 50.0, 50.0, nada, 1},
        {zero, t9, 0, 1, 50.0, nada, -50.0, 1},
    };
    QCOMPARE(got, esperado);
    QVERIFY(q.locate(QStringLiteral("ID"), t2));
    QCOMPARE(q.fieldByName(QStringLiteral("FavorecidoStr")).asString(), QStringLiteral("Paula"));
    QCOMPARE(q.fieldByName(QStringLiteral("CLI_NOMEFANTASIA")).asString(), QStringLiteral("Paula"));
    // The payee was created with one name only, so FavorecidoStr above comes from
    // CLI_NOMEFANTASIA.
    QVERIFY(q.fieldByName(QStringLiteral("CLI_RAZAOSOCIAL")).isNull());
    QCOMPARE(q.fieldByName(QStringLiteral("CONTA_ORIGEM")).asString(), QStringLiteral("Banco A"));
    QCOMPARE(q.fieldByName(QStringLiteral("Despesa")).displayText(), QStringLiteral("(100,00)"));
    QCOMPARE(q.fieldByName(QStringLiteral("ValorReal")).asFloat(), -100.0);
    QVERIFY(q.locate(QStringLiteral("ID"), t3));
    // The text for a missing payee exists only in the computed field; the payee's own column stays
    // NULL.
    QCOMPARE(q.fieldByName(QStringLiteral("FavorecidoStr")).asString(), QStringLiteral("(Não informado)"));
    QVERIFY(q.fieldByName(QStringLiteral("CLI_NOMEFANTASIA")).isNull());
    QVERIFY(q.locate(QStringLiteral("ID"), t8));
    QCOMPARE(q.fieldByName(QStringLiteral("CONTA_ORIGEM")).asString(), QStringLiteral("Conta Dólar"));

    // Without Analitico the detail is closed again.
    abrirCategorias(false, false);
    QVERIFY(!q.active());
}

void tst_RelatoriosLancamentos::removerZeros_data()
{
    QTest::addColumn<bool>("remover");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("presente");
    const int semMovimento = 1014;  // an item of the template's chart
    // Qt Test builds this table before init() has run for its rows, so the ids of the fixture may
    // not exist yet. The markers -1 and -2 are replaced by them in the test itself.
    QTest::newRow("resultado zero sai") << true << -1 << false;
    QTest::newRow("vazia sai") << true << semMovimento << false;
    QTest::newRow("com resultado fica") << true << -2 << true;
    QTest::newRow("sem remover, zero fica") << false << -1 << true;
    QTest::newRow("sem remover, vazia fica") << false << semMovimento << true;
}

void tst_RelatoriosLancamentos::removerZeros()
{
    QFETCH(bool, remover);
    QFETCH(int, id);
    QFETCH(bool, presente);
    // -1 becomes the category with 50 against 50, and -2 becomes Casa, whose result is 20 - 140 =
    // -120. Any other value is used as an id.
    if (id == -1)
        id = zero;
    else if (id == -2)
        id = casa;
    abrirCategorias(remover, false);
    // locate() returns false when the row was removed, so its result is compared directly with the
    // expected presence.
    QCOMPARE(d->lanc->mdtRelPlanConta.locate(QStringLiteral("ID"), id), presente);
}

void tst_RelatoriosLancamentos::arvoreDeCentrosDeCusto()
{
    d->lanc->AbrirRelLancPorCCustos(De, Ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, true, true);
    QList<int> ordem;
    // The order is collected because the comparison below also proves that no further row is
    // there, and makes the later t.at() calls sure to find their ids.
    auto t = arvore(d->lanc->mdtRelCCusto, QStringLiteral("CCusto_Id"), QStringLiteral("CCustoStr"), &ordem);
    // Active roots by name with their subtrees; the inactive root left out.
    QCOMPARE(ordem, (QList<int>{ccCasa, ccReforma, ccLoja}));
    struct Caso
    {
        int id, nivel, root, temFilhos;
        double receita, despesa;
        QString str;
    };
    // Casa has 100 from t2 and 60 from a split line, plus the 40 of Reforma. The -20 line differs
    // from the category tree: there it is 20 of income, here 20 of expense on Loja. Lines without
    // a cost centre appear nowhere in this tree.
    const QList<Caso> casos = {
        // 100 of its own, the Mercado line 60; the child's 40 rolled up.
        {ccCasa, 0, 1, 1, 0, 200, QStringLiteral("Casa")},
        {ccReforma, 1, 0, 0, 0, 40, QStringLiteral("   Reforma")},
        // A split line counts by its category's type: Luz's -20 is an expense of 20 here.
        {ccLoja, 0, 1, 0, 1000, 20, QStringLiteral("Loja")},
    };
    for (const Caso &c : casos) {
        const No &n = t.at(c.id);
        QCOMPARE(n.nivel, c.nivel);
        QCOMPARE(n.root, c.root);
        QCOMPARE(n.temFilhos, c.temFilhos);
        QCOMPARE(n.receita, c.receita);
        QCOMPARE(n.despesa, c.despesa);
        QCOMPARE(n.resultado, c.receita - c.despesa);
        QCOMPARE(n.str, c.str);
    }
    TDataSet &m = d->lanc->mdtRelCCusto;
    for (m.first(); !m.eof(); m.next())
        QCOMPARE(m.fieldByName(QStringLiteral("TipoLanc")).asInteger(), -1);

    TDataSet &q = d->lanc->qrLancPorCCustos;
    QList<QVariantList> got;
    // TipoRegStr tells a whole transaction (L) from a split line (R). A split line shows the id of
    // its transaction, so t5 appears once for each of its lines that has a cost centre.
    for (q.first(); !q.eof(); q.next())
        got << QVariantList{q.fieldByName(QStringLiteral("CCUSTO_ID")).asInteger(),
                            q.fieldByName(QStringLiteral("ID")).asInteger(),
                            q.fieldByName(QStringLiteral("TipoRegStr")).asString(),
                            q.fieldByName(QStringLiteral("TIPO")).asInteger(),
                            q.fieldByName(QStringLiteral("VALOR")).asFloat(),
                            q.fieldByName(QStringLiteral("PlanContaStr")).asString()};
    // By cost centre name, type, date.
    const QList<QVariantList> esperado = {
        {ccCasa, t2, QStringLiteral("L"), 1, 100.0, QStringLiteral("Casa:Luz")},
        {ccCasa, t5, QStringLiteral("R"), 1, 60.0, QStringLiteral("Mercado")},
        {ccLoja, t1, QStringLiteral("L"), 0, 1000.0, QStringLiteral("Vendas T:Loja")},
        {ccLoja, t5, QStringLiteral("R"), 1, 20.0, QStringLiteral("Casa:Luz")},
        {ccReforma, t3, QStringLiteral("L"), 1, 40.0, QStringLiteral("Casa:Água")},
    };
    QCOMPARE(got, esperado);
}

void tst_RelatoriosLancamentos::faturas_data()
{
    QTest::addColumn<bool>("venc");
    QTest::addColumn<bool>("fechada");
    QTest::addColumn<double>("despesaLuz");
    // A bit mask: the test reads bit 1 for the March purchases and bit 2 for the February one.
    QTest::addColumn<int>("cartao");  // 1: the March purchase, 2: the February one, 3: both, 0: none
    // Luz starts at 100 from t2. By date the March purchase adds 70, giving 170; by due date the
    // February one adds 25, giving 125. With closed invoices only and no due dates, March is on an
    // open invoice and February is out of the period, which leaves 100. The 5 of the split
    // purchase is not included and is added in the test.
    QTest::newRow("pela data") << false << false << 170.0 << 1;
    QTest::newRow("pelo vencimento") << true << false << 125.0 << 2;
    QTest::newRow("so faturas fechadas") << false << true << 100.0 << 0;
    QTest::newRow("vencimento e fechadas") << true << true << 125.0 << 2;
}

void tst_RelatoriosLancamentos::faturas()
{
    FGasto = true;
    QFETCH(bool, venc);
    QFETCH(bool, fechada);
    QFETCH(double, despesaLuz);
    QFETCH(int, cartao);
    const int card = d->conta(QStringLiteral("Cartão"), 2);
    // The two invoices pull in opposite directions: a purchase dated in the period but due after
    // it, and one dated before the period but due in it. Each setting thus selects a different
    // row.
    const int fevereiro = d->fatura(card, QDate(2024, 3, 10), 1);  // closed, due in March
    const int marco = d->fatura(card, QDate(2024, 4, 10), 0);      // open, due in April
    // Dated in March, due in April; dated in February, due in March; a refund on the open
    // invoice (incomes go by their date whatever the settings).
    const int e1 = lanc({.conta = card, .data = QDate(2024, 3, 20), .valor = 70, .planConta = luz,
                         .cCusto = ccReforma, .fatura = marco});
    const int e2 = lanc({.conta = card, .data = QDate(2024, 2, 25), .valor = 25, .planConta = luz,
                         .cCusto = ccReforma, .fatura = fevereiro});
    // Expected in every data row, so Loja always has 1000 + 15 = 1015 of income, even when open
    // invoices are left out.
    const int estorno = lanc({.tipo = tlReceita, .conta = card, .data = QDate(2024, 3, 21), .valor = 15,
                              .planConta = loja, .fatura = marco});
    // A split card purchase follows the same rule.
    const int e3 = lanc({.conta = card, .data = QDate(2024, 3, 22), .valor = 5, .fatura = marco});
    linha(e3, luz, -1, 5);
    // Must come before the first report is opened. The next init() builds a new file and sets both
    // flags back to false.
    configurar(venc, fechada);

    abrirCategorias();
    auto t = arvore(d->lanc->mdtRelPlanConta, QStringLiteral("PlanConta_Id"), QStringLiteral("PlanContaStr"));
    const bool marcoConta = cartao & 1;
    // By date this is 170 + 5 = 175, the 5 coming from the split line of e3, whose transaction has
    // no category itself.
    QCOMPARE(t.at(luz).despesa, despesaLuz + (marcoConta ? 5 : 0));
    QCOMPARE(t.at(loja).receita, 1015.0);
    // The detail lists what the tree counts.
    QList<int> noCartao;
    TDataSet &q = d->lanc->qrLancPorPlanConta;
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("CONTA_ID")).asInteger() == card)
            noCartao << q.fieldByName(QStringLiteral("ID")).asInteger();
    QList<int> esperado;
    if (cartao & 2)
        esperado << e2;
    esperado << estorno;
    if (marcoConta)
        esperado << e1 << e3;
    // Only the set of ids matters here. The detail goes by category name and date, so both lists
    // are sorted by id before they are compared.
    std::sort(noCartao.begin(), noCartao.end());
    std::sort(esperado.begin(), esperado.end());
    QCOMPARE(noCartao, esperado);

    // The cost-centre tree follows the same rule.
    d->lanc->AbrirRelLancPorCCustos(De, Ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, false, false);
    auto c = arvore(d->lanc->mdtRelCCusto, QStringLiteral("CCusto_Id"), QStringLiteral("CCustoStr"));
    // Reforma starts with the 40 of t3. By date it has 40 + 70 = 110, by due date 40 + 25 = 65.
    // The line of e3 has no cost centre and adds nothing.
    QCOMPARE(c.at(ccReforma).despesa, 40.0 + (marcoConta ? 70 : 0) + (cartao & 2 ? 25 : 0));

    // The report by payee takes an expense on an invoice by the due date or by its own, as
    // set; it keeps open invoices.
    d->lanc->AbrirRelLancamentos(De, Ate, -1, QList<int>{card}, -1);
    QList<int> porFavorecido;
    TDataSet &p = d->lanc->qrLancPorCliente;
    for (p.first(); !p.eof(); p.next())
        porFavorecido << p.fieldByName(QStringLiteral("ID")).asInteger();
    std::sort(porFavorecido.begin(), porFavorecido.end());
    // Only the due-date setting changes this list. With closed invoices only, e1 and e3 are still
    // expected here, although the category tree leaves them out.
    QList<int> doFavorecido = venc ? QList<int>{e2, estorno} : QList<int>{estorno, e1, e3};
    std::sort(doFavorecido.begin(), doFavorecido.end());
    QCOMPARE(porFavorecido, doFavorecido);
}

void tst_RelatoriosLancamentos::filtros_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<double>("receita");
    QTest::addColumn<double>("despesa");
    // Reference totals for the other rows. Choosing contaA drops only the dollar row, which the
    // tree counts as 10, hence 340.
    QTest::newRow("nenhum") << "" << 1070.0 << 350.0;
    QTest::newRow("contas") << "contas" << 1070.0 << 340.0;
    QTest::newRow("lista de contas vazia") << "contas vazia" << 0.0 << 0.0;
    // The type filter looks at the transaction and not at the sign of a line. The 70 of income
    // from negative lines belongs to an expense, so it is missing here and appears in the next
    // row.
    QTest::newRow("tipo receita") << "tipo 0" << 1000.0 << 0.0;
    QTest::newRow("tipo despesa") << "tipo 1" << 70.0 << 350.0;
    QTest::newRow("favorecido") << "cliente" << 0.0 << 100.0;
    // Luz gives 20 of income and 100 of expense, and the root's own 30 makes 130. Água is not
    // listed, so its 40 is missing even from the roll-up of Casa.
    QTest::newRow("categorias") << "categorias" << 20.0 << 130.0;
    // The 100 of t2 and the split line of 60. The filter does not reach down to child centres: the
    // 40 on Reforma is left out.
    QTest::newRow("centros de custo") << "ccustos" << 0.0 << 160.0;
    QTest::newRow("lista de centros vazia") << "ccustos vazia" << 0.0 << 0.0;
}

void tst_RelatoriosLancamentos::filtros()
{
    QFETCH(QString, filtro);
    QFETCH(double, receita);
    QFETCH(double, despesa);
    // These begin as nullopt, meaning no filter. Assigning an empty QList makes a filter that
    // nothing passes, which is what the two "vazia" rows test.
    TLancamentoData::TListaIds contas, categorias, centros;
    int tipo = -1, cliente = -1;
    if (filtro == QLatin1String("contas"))
        contas = QList<int>{contaA};
    else if (filtro == QLatin1String("contas vazia"))
        contas = QList<int>{};
    else if (filtro == QLatin1String("tipo 0"))
        tipo = 0;
    else if (filtro == QLatin1String("tipo 1"))
        tipo = 1;
    else if (filtro == QLatin1String("cliente"))
        cliente = paula;
    else if (filtro == QLatin1String("categorias"))
        categorias = QList<int>{2, casa, luz};
    else if (filtro == QLatin1String("ccustos"))
        centros = QList<int>{ccCasa};
    else if (filtro == QLatin1String("ccustos vazia"))
        centros = QList<int>{};
    d->lanc->AbrirRelLancPorPlanConta(De, Ate, tipo, contas, cliente, categorias, centros, false, true);
    const auto [r, dsp] = totaisDasRaizes();
    QCOMPARE(r, receita);
    QCOMPARE(dsp, despesa);
    // The detail holds the same amounts.
    double rd = 0, dd = 0;
    TDataSet &q = d->lanc->qrLancPorPlanConta;
    for (q.first(); !q.eof(); q.next()) {
        rd += q.fieldByName(QStringLiteral("Receita")).asFloat();
        // Despesa is negative in the detail but positive in the tree, so it is subtracted to get
        // comparable sums.
        dd -= q.fieldByName(QStringLiteral("Despesa")).asFloat();
    }
    // t8 enters the detail converted (50 for its 10).
    const bool comT8 = despesa >= 350 || filtro == QLatin1String("tipo 1");
    QCOMPARE(rd, receita);
    QCOMPARE(dd, despesa + (comT8 ? 40 : 0));
    if (filtro == QLatin1String("categorias")) {
        // Only the listed items, below listed parents.
        QList<int> ids;
        TDataSet &t = d->lanc->mdtRelPlanConta;
        for (t.first(); !t.eof(); t.next())
            ids << t.fieldByName(QStringLiteral("ID")).asInteger();
        QCOMPARE(ids, (QList<int>{2, casa, luz}));
    }
    if (filtro == QLatin1String("ccustos")) {
        // The same filter on the cost-centre report. Casa falls from 200 to 160 because the
        // child's 40 is no longer summed, and Loja stays in the tree with its 1000 gone.
        d->lanc->AbrirRelLancPorCCustos(De, Ate, tipo, contas, cliente, categorias, centros, false, false, false);
        auto c = arvore(d->lanc->mdtRelCCusto, QStringLiteral("CCusto_Id"), QStringLiteral("CCustoStr"));
        // The list filters the sums, not the rows.
        QCOMPARE(c.size(), size_t(3));
        QCOMPARE(c.at(ccCasa).despesa, 160.0);
        QCOMPARE(c.at(ccLoja).receita, 0.0);
    }
}

// Every transaction of the period counts, on whatever account: none, or one deleted since
// (LANCAMENTOS keeps the id); on the first and last day and not a day outside.
void tst_RelatoriosLancamentos::contaEBordasDoPeriodo_data()
{
    QTest::addColumn<int>("conta");  // 0: none, -1: an id no account has, 1: contaA
    QTest::addColumn<QDate>("data");
    QTest::addColumn<bool>("entra");
    QTest::newRow("sem conta") << 0 << QDate(2024, 3, 15) << true;
    QTest::newRow("conta excluida") << -1 << QDate(2024, 3, 15) << true;
    QTest::newRow("primeiro dia") << 1 << De << true;
    QTest::newRow("ultimo dia") << 1 << Ate << true;
    QTest::newRow("dia antes") << 1 << De.addDays(-1) << false;
    QTest::newRow("dia depois, sem conta") << 0 << Ate.addDays(1) << false;
}

void tst_RelatoriosLancamentos::contaEBordasDoPeriodo()
{
    FGasto = true;
    QFETCH(int, conta);
    QFETCH(QDate, data);
    QFETCH(bool, entra);
    // The large number is an id that the fixture gives to no account, standing for a deleted one.
    // Zero is turned into NULL by lanc().
    const int contaId = conta == 1 ? contaA : conta == -1 ? 987654 : 0;
    // The same date and account are tried both as a whole transaction of 7 and as a split one of
    // 9, since the reports take a split transaction's amounts from its lines. Both fall on Água
    // and Reforma, which already have 40 from t3, so 16 more is expected when the date is inside
    // the period.
    const int e = lanc({.conta = contaId, .data = data, .valor = 7, .planConta = agua, .cCusto = ccReforma});
    const int s = lanc({.conta = contaId, .data = data, .valor = 9});
    const int ls = linha(s, agua, ccReforma, 9);
    const double mais = entra ? 16 : 0;

    abrirCategorias(false, false);
    auto t = arvore(d->lanc->mdtRelPlanConta, QStringLiteral("PlanConta_Id"), QStringLiteral("PlanContaStr"));
    QCOMPARE(t.at(agua).despesa, 40 + mais);
    // The report is opened again with its detail: the tree must give the same total whether or not
    // the detail is asked for.
    abrirCategorias();
    t = arvore(d->lanc->mdtRelPlanConta, QStringLiteral("PlanConta_Id"), QStringLiteral("PlanContaStr"));
    QCOMPARE(t.at(agua).despesa, 40 + mais);
    TDataSet &q = d->lanc->qrLancPorPlanConta;
    QCOMPARE(q.locate(QStringLiteral("ID"), e), entra);
    QCOMPARE(q.locate(QStringLiteral("DIV_ID"), ls), entra);
    // The order matters: the last pass is the one with the detail, so qrLancPorCCustos is open
    // when it is read after the loop.
    for (const bool analitico : {false, true}) {
        d->lanc->AbrirRelLancPorCCustos(De, Ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, analitico,
                                        false);
        auto c = arvore(d->lanc->mdtRelCCusto, QStringLiteral("CCusto_Id"), QStringLiteral("CCustoStr"));
        QCOMPARE(c.at(ccReforma).despesa, 40 + mais);
    }
    TDataSet &cc = d->lanc->qrLancPorCCustos;
    // When it succeeds, this also leaves the cursor on the split line, and the account name below
    // is read from that row.
    QCOMPARE(cc.locate(QStringLiteral("DIV_ID"), ls), entra);
    if (entra) {
        // The account's name, none for a transaction without one or on a deleted one.
        const TField &nome = cc.fieldByName(QStringLiteral("CONTA_ORIGEM"));
        QCOMPARE(nome.isNull(), conta != 1);
        QCOMPARE(nome.asString(), conta == 1 ? QStringLiteral("Banco A") : QString());
    }
}

// Transactions whose category the chart no longer has (split lines keep theirs by a foreign
// key): listed first in the detail with no category, counted in no node.
void tst_RelatoriosLancamentos::categoriaForaDoPlano()
{
    FGasto = true;
    const int semCategoria = 987655;
    // Two different missing categories, with the later date inserted first. The expected order f,
    // e shows that such rows go by date, not by the lost id or by insertion.
    const int e = lanc({.conta = contaA, .data = QDate(2024, 3, 8), .valor = 11, .planConta = semCategoria});
    const int f = lanc({.conta = contaA, .data = QDate(2024, 3, 7), .valor = 13, .planConta = semCategoria + 1});
    abrirCategorias();
    // The same totals as without these rows: their 11 and 13 reach no root.
    QCOMPARE(totaisDasRaizes(), qMakePair(1070.0, 350.0));
    TDataSet &q = d->lanc->qrLancPorPlanConta;
    QList<QVariantList> primeiras;
    q.first();
    // Only the first two rows matter. The eof() test stops a shorter result early, and the
    // comparison then fails on the size.
    for (int i = 0; i < 2 && !q.eof(); ++i, q.next()) {
        const TField &div = q.fieldByName(QStringLiteral("DIV_ID"));
        primeiras << QVariantList{q.fieldByName(QStringLiteral("ID")).asInteger(), div.isNull() ? 0 : div.asInteger(),
                                  q.fieldByName(QStringLiteral("PLANCONTA_ID")).isNull(),
                                  q.fieldByName(QStringLiteral("PLANCONTA")).isNull(),
                                  q.fieldByName(QStringLiteral("TipoImg")).asInteger()};
    }
    QCOMPARE(primeiras, (QList<QVariantList>{{f, 0, true, true, 0}, {e, 0, true, true, 0}}));
    // The others keep theirs.
    QVERIFY(q.locate(QStringLiteral("ID"), t4));
    QCOMPARE(q.fieldByName(QStringLiteral("PLANCONTA")).asString(), QStringLiteral("Despesa"));
    // A root has the root flag set and a NULL parent, while Luz, checked next, points to Casa as
    // its parent.
    QCOMPARE(q.fieldByName(QStringLiteral("PLANCONTA_ROOT")).asInteger(), 1);
    QVERIFY(q.fieldByName(QStringLiteral("PLANCONTA_PCID")).isNull());
    QVERIFY(q.locate(QStringLiteral("ID"), t2));
    QCOMPARE(q.fieldByName(QStringLiteral("PLANCONTA_PCID")).asInteger(), casa);
    QCOMPARE(q.fieldByName(QStringLiteral("PLANCONTA_TIPO")).asInteger(), 1);
}

void tst_RelatoriosLancamentos::porFavorecido()
{
    // This report lists transactions and builds no tree. The arguments after the period are type,
    // accounts and payee, with no filter set here.
    d->lanc->AbrirRelLancamentos(De, Ate, -1, std::nullopt, -1);
    TDataSet &q = d->lanc->qrLancPorCliente;
    QList<QVariantList> got;
    for (q.first(); !q.eof(); q.next())
        got << QVariantList{q.fieldByName(QStringLiteral("ID")).asInteger(),
                            q.fieldByName(QStringLiteral("FavorecidoStr")).asString(),
                            q.fieldByName(QStringLiteral("ValorReal")).asFloat()};
    const QString semNome = QStringLiteral("(Não informado)");
    // By payee name and date; the cancelled row kept; the dollar row converted.
    const QList<QVariantList> esperado = {
        {t3, semNome, -40.0}, {t4, semNome, -30.0}, {t5, semNome, -50.0}, {t8, semNome, -50.0},
        {t9, semNome, -50.0}, {t2, QStringLiteral("Paula"), -100.0}, {t6, QStringLiteral("Paula"), -500.0},
        {t1, QStringLiteral("Quitanda"), 1000.0},
    };
    QCOMPARE(got, esperado);
    QVERIFY(q.locate(QStringLiteral("ID"), t2));
    QCOMPARE(q.fieldByName(QStringLiteral("PlanContaStr")).asString(), QStringLiteral("Casa:Luz"));
    QCOMPARE(q.fieldByName(QStringLiteral("CCustoStr")).asString(), QStringLiteral("Casa"));
    QCOMPARE(q.fieldByName(QStringLiteral("CONTA_ORIGEM")).asString(), QStringLiteral("Banco A"));
    QCOMPARE(q.fieldByName(QStringLiteral("PLANCONTA_PCID")).asInteger(), casa);
    QCOMPARE(q.fieldByName(QStringLiteral("Despesa")).displayText(), QStringLiteral("(100,00)"));
    QVERIFY(q.fieldByName(QStringLiteral("Receita")).isNull());
    QVERIFY(q.locate(QStringLiteral("ID"), t1));
    QCOMPARE(q.fieldByName(QStringLiteral("Receita")).displayText(), QStringLiteral("1.000,00"));

    // One payee, one type, some accounts.
    d->lanc->AbrirRelLancamentos(De, Ate, tlDespesa, QList<int>{contaA, contaUsd}, paula);
    QCOMPARE(q.recordCount(), 2);
    d->lanc->AbrirRelLancamentos(De, Ate, tlReceita, QList<int>{contaA}, paula);
    QCOMPARE(q.recordCount(), 0);
}

void tst_RelatoriosLancamentos::favorecidoStr_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("esperado");
    // The first name wins when it has text. One made only of spaces counts as missing, and the
    // second is then used with its outer spaces removed.
    QTest::newRow("nome") << "Ana" << "Ana Ltda" << "Ana";
    QTest::newRow("nome em branco") << "   " << " Ana Ltda " << "Ana Ltda";
    QTest::newRow("os dois em branco") << " " << "  " << "(Não informado)";
    QTest::newRow("nenhum") << "" << "" << "(Não informado)";
}

void tst_RelatoriosLancamentos::favorecidoStr()
{
    QFETCH(QString, nome);
    QFETCH(QString, razao);
    QFETCH(QString, esperado);
    // A static function, so it is tested without opening any report.
    QCOMPARE(TLancamentoData::FavorecidoStr(nome, razao), esperado);
}

void tst_RelatoriosLancamentos::listasDoFavorecido()
{
    FGasto = true;
    // One transfer from contaA to contaUsd. The first list below shows it twice, as type 2 with
    // -200 on the source side and as type 3 with 200 on the target side.
    const int transf = lanc({.tipo = tlTransferencia, .conta = contaA, .data = QDate(2024, 3, 14), .valor = 200,
                             .cliente = paula, .contaTransf = contaUsd});
    lanc({.conta = contaA, .data = QDate(2024, 4, 14), .valor = 9, .cliente = paula});  // after Ate
    // No lower bound: a transfer on both sides, by date.
    d->lanc->AbrirResLancamentos(QDate(), Ate, paula);
    TDataSet &r = d->lanc->qrResLancamentos;
    QList<QVariantList> got;
    for (r.first(); !r.eof(); r.next())
        got << QVariantList{r.fieldByName(QStringLiteral("ID")).asInteger(),
                            r.fieldByName(QStringLiteral("TIPO")).asInteger(),
                            r.fieldByName(QStringLiteral("ValorReal")).asFloat()};
    QCOMPARE(got, (QList<QVariantList>{{t2, 1, -100.0}, {transf, 2, -200.0}, {transf, 3, 200.0}, {t6, 1, -500.0}}));
    // From 15 March on only t6 is left, since t2 and the transfer are dated earlier.
    d->lanc->AbrirResLancamentos(QDate(2024, 3, 15), Ate, paula);
    QCOMPARE(r.recordCount(), 1);

    // The payee's transactions, newest first, then closed empty.
    d->lanc->AbrirViewLancDeCliente(paula);
    TDataSet &v = d->lanc->qrViewLancamentos;
    QList<QVariantList> vistos;
    for (v.first(); !v.eof(); v.next())
        vistos << QVariantList{v.fieldByName(QStringLiteral("ID")).asInteger(),
                               v.fieldByName(QStringLiteral("ValorReal")).asFloat(),
                               v.fieldByName(QStringLiteral("PLANCONTA")).asString()};
    QCOMPARE(vistos.size(), 4);
    QCOMPARE(vistos[1], (QVariantList{t6, -500.0, QStringLiteral("Luz")}));
    QCOMPARE(vistos[2], (QVariantList{transf, -200.0, QString()}));
    QCOMPARE(vistos[3], (QVariantList{t2, -100.0, QStringLiteral("Luz")}));
    // Closing also sets the query's condition to an id that matches nothing, so that opening the
    // query again later gives an empty list and not the last payee's rows.
    d->lanc->FecharViewLancamentos();
    QVERIFY(!v.active());
    QCOMPARE(d->lanc->qrViewLancamentos.MacroByName(QStringLiteral("Condition1")).value().toString(),
             QStringLiteral("lanc.id = -1"));
    v.open();
    QVERIFY(v.isEmpty());
}

void tst_RelatoriosLancamentos::lancamentosDeCategoria_data()
{
    QTest::addColumn<int>("origem");
    QTest::addColumn<QString>("qual");
    // The first column selects what the id means: 0 for a category, 1 for a cost centre. The
    // second is a name because the fixture's ids may not exist yet when this table is built.
    QTest::newRow("categoria") << 0 << "luz";
    QTest::newRow("centro de custo") << 1 << "casa";
}

void tst_RelatoriosLancamentos::lancamentosDeCategoria()
{
    FGasto = true;
    QFETCH(int, origem);
    QFETCH(QString, qual);
    // A transfer marked with the category and cost centre stays out: incomes and expenses only.
    lanc({.tipo = tlTransferencia, .conta = contaA, .data = QDate(2024, 3, 3), .valor = 7, .planConta = luz,
          .cCusto = ccCasa, .contaTransf = contaUsd});
    const int receita = lanc({.tipo = tlReceita, .conta = contaA, .data = QDate(2024, 3, 4), .valor = 3,
                              .planConta = luz, .cCusto = ccCasa, .cliente = quitanda});
    const int id = qual == QLatin1String("luz") ? luz : ccCasa;
    d->lanc->FiltrarLancDeCategoria(origem, id, De, Ate);
    TDataSet &q = d->lanc->qrLancPorCategoria;
    QList<QVariantList> got;
    for (q.first(); !q.eof(); q.next())
        got << QVariantList{q.fieldByName(QStringLiteral("ID")).asInteger(),
                            q.fieldByName(QStringLiteral("ValorDisplay")).asFloat(),
                            q.fieldByName(QStringLiteral("FavorecidoStr")).asString()};
    // By date; split lines are not looked at (t5's line on Luz is not here).
    QList<QVariantList> esperado = {{receita, 3.0, QStringLiteral("Quitanda")}, {t2, -100.0, QStringLiteral("Paula")}};
    // The cancelled t6 is listed under Luz, although the category tree does not count it. It has
    // no cost centre, so the list for Casa ends with t2.
    if (origem == 0)
        esperado << QVariantList{t6, -500.0, QStringLiteral("Paula")};
    QCOMPARE(got, esperado);
    d->lanc->FecharLancDeCategoria();
    QVERIFY(!q.active());
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_RelatoriosLancamentos)
#include "tst_RelatoriosLancamentos.moc"
