// The lookups module through a real data file: the cache of full category names and the
// small lookups of currencies, cities, account types, banks,
// payment types and frequencies.
#include "CategoriasFixture.h"
#include "KitTestResponder.h"
#include "app/TConfigData.h"

#include <QHash>
#include <QSet>
#include <QTest>

// Checks category lookups, cached full names and period totals against a real data file that
// init() opens before a test and cleanup() closes after it. A test writes rows with SQL through
// the fixture fx, calls the lookups module fx.aux and compares the answers with values worked out
// by hand. Data and module are shared within a test, so its steps build on one another and their
// order matters. The totals tests fill a table in the module and read it back row by row; the last
// test reads the data file's own chart instead of the sample tree.
class tst_TCategoriaAux : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cacheDeNomes_data();
    void cacheDeNomes();
    void cacheAtualizadoItemAItem();
    void tipoEIdsDoPlano();
    void nomeDoCentroDeCusto();
    void moedas();
    void cidades();
    void tiposDeContaBancosEPagamentos();
    void totaisDoPeriodo();
    void totaisPorVencimentoDaFatura();
    void proximoVencimentoPorId_data();
    void proximoVencimentoPorId();
    void planoDoModelo();

private:
    CategoriasFixture fx;
};

void tst_TCategoriaAux::init()
{
    if (!fx.open())
        QSKIP("the template data file is not built");
    // planoDoModelo examines the chart the data file comes with, so the sample tree must stay out
    // of it. The match is by function name: renaming that test without changing this string would
    // put the sample rows into its counts. QByteArray makes the comparison one of text, not of
    // pointers.
    if (QByteArray(QTest::currentTestFunction()) != "planoDoModelo")
        fx.arvoreDeExemplo();
}

void tst_TCategoriaAux::cleanup()
{
    fx.close();
}

// A path leaves out the root: 102 gives "Casa:Luz:Conta" without "Despesa", while root 2 gives its
// own name. An inactive item has no entry, and an active child of one drops that parent from its
// path, so 105 gives "Resto".
void tst_TCategoriaAux::cacheDeNomes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("nome");
    QTest::addRow("raiz") << 2 << "Despesa";
    QTest::addRow("filho da raiz") << 100 << "Casa";
    QTest::addRow("neto da raiz") << 101 << "Casa:Luz";
    QTest::addRow("bisneto") << 102 << "Casa:Luz:Conta";
    QTest::addRow("receita") << 103 << "Salário";
    QTest::addRow("inativo") << 104 << "";
    QTest::addRow("ativo sob inativo") << 105 << "Resto";
    // Ids without an entry give an empty string, whether 0, negative or simply unknown.
    QTest::addRow("zero") << 0 << "";
    QTest::addRow("menos um") << -1 << "";
    QTest::addRow("inexistente") << 4711 << "";
}

void tst_TCategoriaAux::cacheDeNomes()
{
    QFETCH(int, id);
    QFETCH(QString, nome);
    QCOMPARE(fx.aux->GetPlanContaStr(id), nome);
}

void tst_TCategoriaAux::cacheAtualizadoItemAItem()
{
    TCategoriaAux &a = *fx.aux;
    // Renaming a parent updates its own entry only.
    fx.exec("update PLAN_CONTA set PLANCONTA = 'Lar' where ID = 100");
    // The SQL above goes past the module, so the cache still holds the old name until this call
    // reads the row again. The child 101 keeps the path composed earlier.
    a.UpdatePlanContaCache(100);
    QCOMPARE(a.GetPlanContaStr(100), QStringLiteral("Lar"));
    QCOMPARE(a.GetPlanContaStr(101), QStringLiteral("Casa:Luz"));
    // An inactive item gets its entry once updated; an unknown id changes nothing.
    a.UpdatePlanContaCache(104);
    QCOMPARE(a.GetPlanContaStr(104), QStringLiteral("Antigo"));
    a.UpdatePlanContaCache(4711);
    QCOMPARE(a.GetPlanContaStr(4711), QString());
    // Drops the cache entry, not the row in PLAN_CONTA: after the rebuild below, Luz is back in
    // the path of 102.
    a.DeletePlanContaCache(101);
    QCOMPARE(a.GetPlanContaStr(101), QString());
    // The full rebuild with inactive items.
    a.PreparePlanContaCache(true);
    // With inactive parents included, the path of 105 grows from "Resto" to "Antigo:Resto".
    QCOMPARE(a.GetPlanContaStr(105), QStringLiteral("Antigo:Resto"));
    QCOMPARE(a.GetPlanContaStr(102), QStringLiteral("Lar:Luz:Conta"));
    QVERIFY(!a.qrViewPlanConta.active());
}

void tst_TCategoriaAux::tipoEIdsDoPlano()
{
    TCategoriaAux &a = *fx.aux;
    QCOMPARE(a.GetPlanContaTipo(2), 1);
    QCOMPARE(a.GetPlanContaTipo(103), 0);
    // 0 is a real type (income), so an unknown id is told apart by -1.
    QCOMPARE(a.GetPlanContaTipo(4711), -1);
    // Creation order once the cache is built; inactive items left out.
    QCOMPARE(a.GetPlanContasIds(), (QList<int>{1, 2, 100, 101, 102, 103, 105}));
    // The view is left open here, whereas it is closed after a full cache rebuild. Code that
    // closes it must not count on one state for both paths.
    QVERIFY(a.qrViewPlanConta.active());
}

// Builds a parent with parent id 0 and a child under it. Here the path starts at the topmost item
// itself, so 500 gives "Obra" and 501 gives "Obra:Material".
void tst_TCategoriaAux::nomeDoCentroDeCusto()
{
    fx.ccusto(500, QStringLiteral("Obra"), 0);
    fx.ccusto(501, QStringLiteral("Material"), 500);
    QCOMPARE(fx.aux->GetCCustoStr(501), QStringLiteral("Obra:Material"));
    QCOMPARE(fx.aux->GetCCustoStr(500), QStringLiteral("Obra"));
    QCOMPARE(fx.aux->GetCCustoStr(0), QString());
    QCOMPARE(fx.aux->GetCCustoStr(4711), QString());
}

void tst_TCategoriaAux::moedas()
{
    TCategoriaAux &a = *fx.aux;
    fx.exec("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (7, 'Dólar', 'US$', 5.1234)");
    // Money's raw value counts ten-thousandths: a quote of 5.1234 is raw 51234.
    QCOMPARE(a.GetCotacao(7), Money::fromRaw(51234));
    QCOMPARE(a.GetCotacao(1), Money::fromInt(1));
    // An unknown currency quotes at 1, so multiplying by it leaves an amount as it was.
    QCOMPARE(a.GetCotacao(4711), Money::fromInt(1));

    // The variables start with values of their own so that a failed lookup shows what it touches:
    // both texts are emptied, the quote stays at 3.
    QString sigla = "x", nome = "y";
    Money cotacao = Money::fromInt(3);
    QVERIFY(!a.GetMoeda(4711, sigla, nome, cotacao));
    QVERIFY(sigla.isEmpty() && nome.isEmpty());
    QCOMPARE(cotacao, Money::fromInt(3));
    QVERIFY(a.GetMoeda(7, sigla, nome, cotacao));
    QCOMPARE(sigla, QStringLiteral("US$"));
    QCOMPARE(nome, QStringLiteral("Dólar"));
    QCOMPARE(cotacao, Money::fromRaw(51234));

    a.AbrirMoedasView(true);
    // Two currencies, 1 and 7, plus the "(Todas)" row with ID -1 that the argument true adds. With
    // false the count drops to 2.
    QCOMPARE(a.qrViewMoedaTodos.recordCount(), 3);
    QVERIFY(a.qrViewMoedaTodos.locate("ID", -1));
    QCOMPARE(a.qrViewMoedaTodos.fieldByName("SIGLA").asString(), QStringLiteral("(Todas)"));
    a.FecharMoedasView();
    a.AbrirMoedasView(false);
    QCOMPARE(a.qrViewMoedaTodos.recordCount(), 2);
    a.FecharMoedasView();
}

void tst_TCategoriaAux::cidades()
{
    TCategoriaAux &a = *fx.aux;
    fx.exec("insert into ESTADO (ID, SIGLA, NOME) values (990, 'ZZ', 'Zeta')");
    fx.exec("insert into CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) values (990001, 'Vila Ária', '9900001', 990)");
    // Closed so that the lookups below open the view again and see the rows just inserted.
    a.qrViewCidade.close();
    QCOMPARE(a.GetCidade(990001), QStringLiteral("Vila Ária"));
    QCOMPARE(a.GetCidadeEstado(990001), QStringLiteral("Vila Ária - ZZ"));
    QCOMPARE(a.GetCidade(-3), QString());
    QCOMPARE(a.GetCidadeEstado(-3), QString());
    // The search by name ignores case, accented letters included ("Ária" and "ária"), but needs
    // the whole name: "Vila" alone finds nothing and gives -1.
    QCOMPARE(a.FindCidadeByName(QStringLiteral("VILA ária")), 990001);
    QCOMPARE(a.FindCidadeByName(QStringLiteral("Vila")), -1);
    // The code is stored as text and searched for as a number.
    QCOMPARE(a.FindCidadeByCodIBGE(9900001), 990001);
    QCOMPARE(a.FindCidadeByCodIBGE(1), -1);
}

void tst_TCategoriaAux::tiposDeContaBancosEPagamentos()
{
    TCategoriaAux &a = *fx.aux;
    QCOMPARE(a.GetTipoContaID(QStringLiteral("Dinheiro"), 0), 1);
    // Same word in lower case and with another subtype: the existing type 1 is not taken, and a
    // new row is written with the name and subtype as given.
    const int novo = a.GetTipoContaID(QStringLiteral("dinheiro"), 3);
    QVERIFY(novo > 4);
    QCOMPARE(fx.count("TIPOCONTA", QStringLiteral("ID = %1 and DESCRICAO = 'dinheiro' and SUB_TIPO = 3").arg(novo)), 1);
    QVERIFY(!a.qrViewTipoConta.active());
    QCOMPARE(a.GetIdTipoCartao(), fx.committed("select min(ID) from TIPOCONTA where SUB_TIPO = 2").toInt());
    // Types still used by an account stay, so the delete may leave card types behind. The check
    // for -1 below therefore runs just when none is left.
    fx.exec("delete from TIPOCONTA where SUB_TIPO = 2 and ID not in (select TIPOCONTA_ID from CONTA)");
    if (fx.count("TIPOCONTA", "SUB_TIPO = 2") == 0)
        QCOMPARE(a.GetIdTipoCartao(), -1);

    fx.exec("insert into BANCO (ID, COD_COMP, NOME) values (900, '341', 'Banco Um')");
    fx.exec("insert into BANCO (ID, COD_COMP, NOME) values (901, null, 'Banco Dois')");
    QCOMPARE(a.GetNumBanco(900), 341);
    // Three outcomes: a bank's own code as a number, 1 for a bank without a code or for id 0, and
    // -1 for an id that has no bank.
    QCOMPARE(a.GetNumBanco(901), 1);
    QCOMPARE(a.GetNumBanco(0), 1);
    QCOMPARE(a.GetNumBanco(4711), -1);

    fx.exec("insert into TIPOPAGAMENTO (ID, DESCRICAO) values (80, 'pix')");
    fx.exec("insert into TIPOPAGAMENTO (ID, DESCRICAO) values (81, null)");
    // The short form is the first letter of the description in upper case, "pix" giving "P". A
    // null description, id 0 and an unknown id give an empty string.
    QCOMPARE(a.GetTipoPagSigla(80), QStringLiteral("P"));
    QCOMPARE(a.GetTipoPagSigla(81), QString());
    QCOMPARE(a.GetTipoPagSigla(0), QString());
    QCOMPARE(a.GetTipoPagSigla(4711), QString());
}

namespace {

// Order of the arguments: id, account, status, category, date, amount, invoice. The date has its
// quotes in the template; category and invoice have none, so the word null can be passed for them.
// TIPO is fixed at 1, an expense.
const QString Lanc = QStringLiteral(
    "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, PLANCONTA_ID, DATA, VALOR, FATURA_ID) "
    "values (%1, %2, 1, %3, 0, %4, '%5', %6, %7)");
const QString Div = QStringLiteral(
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR) values (%1, %2, %3, %4)");

struct LinhaTotal
{
    // nivel is the depth with the root at 0, filhos the number of direct children, subTotal the
    // item's own amounts, and total adds those of its descendants.
    int id, nivel, filhos;
    double subTotal, total;
};

// Walks the dataset with its own cursor and leaves it at the end, so callers must position it
// again before reading a field.
QList<LinhaTotal> linhasDe(TDataSet &t)
{
    QList<LinhaTotal> r;
    for (t.first(); !t.eof(); t.next())
        r.append({t.fieldByName("ID").asInteger(), t.fieldByName("Nivel").asInteger(), t.fieldByName("Filhos").asInteger(),
                  t.fieldByName("SubTotal").asFloat(), t.fieldByName("Total").asFloat()});
    return r;
}

} // namespace

void tst_TCategoriaAux::totaisDoPeriodo()
{
    const QString n = QStringLiteral("null");
    // SHOW_RES_FIN is 0 for this account. Were its entry 911 counted, Casa would have 110 of its
    // own instead of 10.
    fx.exec("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID, SHOW_LISTAS, SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA) values (2, 1, 'Oculta', 0, 1, 1, 0, 1, 0, 0)");
    for (const QString &sql : {
             Lanc.arg("901", "1", "0", "100", "2024-01-10", "10", n),   // Casa
             Lanc.arg("902", "1", "1", "101", "2024-01-11", "5", n),    // Luz, cleared
             Lanc.arg("903", "1", "2", "101", "2024-01-11", "7", n),    // cancelled: left out
             Lanc.arg("904", "1", "0", n, "2024-01-12", "5", n),        // split below
             Div.arg("905", "904", "102", "3"), Div.arg("906", "904", "102", "-2"), Div.arg("907", "904", n, "4"),
             Lanc.arg("908", "1", "0", n, "2024-01-13", "6", n),        // no category, no split
             Lanc.arg("909", "1", "0", "104", "2024-01-14", "8", n),    // inactive item: counted
             Lanc.arg("910", "1", "0", "100", "2024-02-10", "50", n),   // after the period
             Lanc.arg("911", "2", "0", "100", "2024-01-10", "100", n),  // account left out of summaries
         })
        fx.exec(sql);
    TCategoriaAux &a = *fx.aux;
    a.PreparePlanContaTreeDesp(QDate(2024, 1, 1), QDate(2024, 1, 31));
    const QList<LinhaTotal> desp = linhasDe(a.mdtPlanContaDesp);
    // Conta gets 5 from the splits 3 and -2, counted by size. Luz has 5 of its own and 10 in
    // total, Casa 10 and 20, and Antigo 8, so the root totals 28. The last row holds 10, the split
    // of 4 and the unsplit 6; neither the root's total nor its child count includes it.
    const QList<LinhaTotal> esperado{{2, 0, 2, 0, 28}, {104, 1, 1, 8, 8}, {105, 2, 0, 0, 0}, {100, 1, 1, 10, 20},
                                     {101, 2, 1, 5, 10}, {102, 3, 0, 5, 5}, {-1, 1, 0, 10, 10}};
    QCOMPARE(desp.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        const QString linha = QStringLiteral("linha %1").arg(i);
        QVERIFY2(desp[i].id == esperado[i].id, qPrintable(linha));
        QVERIFY2(desp[i].nivel == esperado[i].nivel, qPrintable(linha));
        QVERIFY2(desp[i].filhos == esperado[i].filhos, qPrintable(linha));
        // qFuzzyCompare works on relative difference and fails when one side is 0. Adding 1 to
        // both sides lets the zero rows be compared.
        QVERIFY2(qFuzzyCompare(desp[i].subTotal + 1, esperado[i].subTotal + 1), qPrintable(linha));
        QVERIFY2(qFuzzyCompare(desp[i].total + 1, esperado[i].total + 1), qPrintable(linha));
    }
    a.mdtPlanContaDesp.last();
    QCOMPARE(a.mdtPlanContaDesp.fieldByName("PlanConta").asString(), QStringLiteral("(Não Informado)"));
    QVERIFY(!a.qrPlanContaTotalLanc.active());

    // A period without income: every item and the uncategorised row at 0.
    a.PreparePlanContaTreeRec(QDate(2024, 1, 1), QDate(2024, 1, 31));
    const QList<LinhaTotal> rec = linhasDe(a.mdtPlanContaRec);
    // The income root, Salário and the uncategorised row.
    QCOMPARE(rec.size(), 3);
    for (const LinhaTotal &l : rec)
        QVERIFY(l.subTotal == 0 && l.total == 0);
    QVERIFY(a.mdtPlanContaRec.locate("ID", 103));
    // The text is indented by two spaces at level 1, and PlanContaID below holds the parent, here
    // the root 1.
    QCOMPARE(a.mdtPlanContaRec.fieldByName("PlanContaText").asString(), QStringLiteral("  Salário"));
    QCOMPARE(a.mdtPlanContaRec.fieldByName("PlanContaID").asInteger(), 1);

    // Run again: the table starts empty.
    a.PreparePlanContaTreeDesp(QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Seven rows as before; without emptying there would be fourteen. Just entry 910 falls in
    // February, hence the 50.
    QCOMPARE(a.mdtPlanContaDesp.recordCount(), 7);
    QVERIFY(a.mdtPlanContaDesp.locate("ID", 2));
    QCOMPARE(a.mdtPlanContaDesp.fieldByName("Total").asFloat(), 50.0);
}

void tst_TCategoriaAux::totaisPorVencimentoDaFatura()
{
    fx.exec("insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO) values (700, 1, '2024-01-15', 0)");
    fx.exec(Lanc.arg("901", "1", "0", "101", "2023-12-20", "20", "700"));
    // Prepares the table anew at each call, so a changed setting or invoice shows in the next
    // reading of Luz.
    auto luz = [this] {
        fx.aux->PreparePlanContaTreeDesp(QDate(2024, 1, 1), QDate(2024, 1, 31));
        fx.aux->mdtPlanContaDesp.locate("ID", 101);
        return fx.aux->mdtPlanContaDesp.fieldByName("SubTotal").asFloat();
    };
    QCOMPARE(luz(), 0.0);  // by the purchase's date
    fx.exec("update CONFIG set USAR_VENCFATURA_RESFIN = 1");
    {
        // Made after the update and alive during the reading, though it is passed to nothing. The
        // block ends it before the next setting is changed and read.
        TConfigData config;
        QCOMPARE(luz(), 20.0);  // by the invoice's due date
    }
    fx.exec("update CONFIG set FAT_FECHADA_REL = 1");
    TConfigData config;
    QCOMPARE(luz(), 0.0);  // open invoices left out
    fx.exec("update FATURA_CONTA set SITUACAO = 1 where ID = 700");
    QCOMPARE(luz(), 20.0);

    // By the purchase's date again, closed invoices only.
    fx.exec("update CONFIG set USAR_VENCFATURA_RESFIN = 0");
    fx.exec(Lanc.arg("902", "1", "0", "101", "2024-01-20", "5", "700"));
    TConfigData porData;
    // The invoice is closed, so its January purchase of 5 counts, while the December one of 20
    // falls outside the period. Reopening the invoice takes the 5 out as well.
    QCOMPARE(luz(), 5.0);
    fx.exec("update FATURA_CONTA set SITUACAO = 0 where ID = 700");
    QCOMPARE(luz(), 0.0);
}

void tst_TCategoriaAux::proximoVencimentoPorId_data()
{
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QDate>("esperado");  // invalid: the rule ends (interval 0)
    QTest::addRow("30: um mês de calendário") << 30 << QDate(2024, 2, 29);
    // From 31 January 2024 a calendar month is cut to 29 February, while 31 days reach 2 March.
    // Interval 30 is thus not counted as days.
    QTest::addRow("31: trinta e um dias") << 31 << QDate(2024, 3, 2);
    QTest::addRow("1: um dia") << 1 << QDate(2024, 2, 1);
    QTest::addRow("0: fim") << 0 << QDate();
}

void tst_TCategoriaAux::proximoVencimentoPorId()
{
    QFETCH(int, intervalo);
    QFETCH(QDate, esperado);
    fx.exec(QStringLiteral("insert into FREQUENCIA (ID, NOME, FREQUENCIA, TIPO, VISIVEL) values (90, 'x', %1, 1, 1)")
                .arg(intervalo));
    bool fim = false;
    const QDate proximo = fx.aux->ProximoVencimento(90, QDate(2024, 1, 31), fim);
    // fim decides whether the returned date means anything, so the date is compared just when the
    // rule goes on.
    QCOMPARE(fim, !esperado.isValid());
    if (!fim)
        QCOMPARE(proximo, esperado);
}

// A new data file's chart: a household chart of two levels under the roots, each item of
// its root's type, names unique within a type (the imports' finders match an item by its
// own name), found by the finders without creating anything.
void tst_TCategoriaAux::planoDoModelo()
{
    TCategoriaAux &a = *fx.aux;
    a.PreparePlanContaCache(false);
    QHash<int, int> pai, tipo, nivel;
    QSet<QString> nomes;
    // Reading by ID means a parent must have a lower id than its children; the check on
    // tipo.contains() below fails otherwise.
    for (const QVariantList &l : fb::queryRows(fx.conn->Database(), fx.conn->Transaction(),
                                               QStringLiteral("select ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO "
                                                              "from PLAN_CONTA order by ID"))) {
        const int id = l.at(0).toInt();
        tipo[id] = l.at(2).toInt();
        pai[id] = l.at(4).isNull() ? 0 : l.at(4).toInt();
        QCOMPARE(l.at(5).toInt(), 0);
        if (l.at(3).toInt() == 1)
            continue;
        QCOMPARE(l.at(3).toInt(), 2);
        QVERIFY2(tipo.contains(pai[id]), qPrintable(l.at(1).toString()));
        QCOMPARE(tipo[id], tipo[pai[id]]);
        // Ids 1 and 2 are the roots. An item right under them is at level 1, its children at level
        // 2, and anything deeper fails. Roots get no entry in nivel and so are not counted further
        // down.
        nivel[id] = pai[id] <= 2 ? 1 : nivel[pai[id]] + 1;
        QVERIFY(nivel[id] <= 2);
        // The type goes in front of the name, so one name may occur once as income and once as
        // expense.
        const QString chave = QString::number(tipo[id]) + l.at(1).toString().trimmed();
        QVERIFY2(!nomes.contains(chave), qPrintable(chave));
        nomes.insert(chave);
    }
    int receitas = 0, despesas = 0;
    for (auto it = nivel.cbegin(); it != nivel.cend(); ++it)
        (tipo[it.key()] == 0 ? receitas : despesas)++;
    QVERIFY(receitas >= 5);
    QVERIFY(despesas >= 30);

    TCategoriaData &d = *fx.data;
    // Taken before the finder runs: an equal count at the end proves that the paths were found and
    // not created.
    const int antes = fx.count("PLAN_CONTA");
    const struct { const char *caminho; int tipo; } itens[] = {
        {"Moradia:Aluguel", 1}, {"Alimentação:Supermercado", 1}, {"Transporte:Combustível", 1},
        {"Saúde:Farmácia", 1}, {"Salário", 0}};
    for (const auto &i : itens) {
        const QString caminho = QString::fromUtf8(i.caminho);
        const int id = d.PContaBuscaOuCadastra(caminho, i.tipo);
        QVERIFY2(id > 0 && id < 10000000, i.caminho);
        QCOMPARE(a.GetPlanContaStr(id), caminho);
        QCOMPARE(a.GetPlanContaTipo(id), i.tipo);
    }
    QCOMPARE(fx.count("PLAN_CONTA"), antes);
}

QTEST_GUILESS_MAIN(tst_TCategoriaAux)
#include "tst_TCategoriaAux.moc"
