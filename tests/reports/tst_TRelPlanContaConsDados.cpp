// The figures of "Receitas e Despesas por Categoria" on a data file of their own: the month
// columns, the roll-up along the tree, the cross rows, the rows without category, the totals
// and the running balance; the grouped query against the per-column queries.
#include "accounts/ContasFixture.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "reports/TRelPlanContaConsDados.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>

using D = TRelPlanContaConsDados;

// Checks the category-by-month report cell by cell. init() rebuilds categories, accounts and the
// fixed date; a test inserts transactions, calls Carregar() with a filter and reads single cells
// with valor() or the whole table with tabela(). Carregar() can get its figures in two ways,
// chosen by its second argument, and several tests hold both to the same expectations;
// agrupadaIgualPorColuna() compares them on generated data. The column, period and caption
// functions depend on dates alone and are tested without any transactions.
class tst_TRelPlanContaConsDados : public QObject, public ContasFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void colunas_data();
    void colunas();
    void periodos_data();
    void periodos();
    void figurasDoMes();
    void linhasECartoes_data();
    void linhasECartoes();
    void intervaloSemLacuna();
    void contasEscolhidas();
    void categoriasEscolhidas();
    void agrupadaIgualPorColuna_data();
    void agrupadaIgualPorColuna();
    void ocultarZerados();

private:
    // Income root 1: Salário (100), Extras (101) > Vendas (102); expense root 2: Casa (200)
    // > Luz (201), Água (202); Lazer (203); Antigo (204, inactive).
    void arvore();
    int lancCat(int aConta, int aTipo, double aValor, const QDate &aData, int aCat, int aFatura = 0, int aStatus = 0);
    void linha(int aLanc, int aCat, double aValor);
    TFiltroPlanContaCons filtro(const QDate &de, const QDate &ate) const;
    // The value of the row with that id and IsTotal in column aCol; an invalid value when
    // the cell is empty, the string "sem linha" when there is no such row.
    QVariant valor(int anId, int aCol, int anIsTotal = 0) const;
    QString nome(int anId, int anIsTotal) const;
    // The grouped query's table against the per-column queries' table.
    QList<QVariantList> tabela(const TFiltroPlanContaCons &f, bool porColuna);

    std::unique_ptr<D> dados;
    int ct1 = 0, ct2 = 0, cartao = 0;
};

void tst_TRelPlanContaConsDados::initTestCase() { QVERIFY(abrir()); }

void tst_TRelPlanContaConsDados::cleanupTestCase()
{
    dados.reset();
    Relogio::Soltar();
    fechar();
}

void tst_TRelPlanContaConsDados::init()
{
    dados.reset();
    ExecutarComando(QStringLiteral("delete from LANCAMENTOS_DIV"));
    ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
    ExecutarComando(QStringLiteral("delete from FATURA_CONTA"));
    ExecutarComando(QStringLiteral("delete from CONTA"));
    arvore();
    ct1 = conta({QStringLiteral("Banco")});
    ct2 = conta({QStringLiteral("Outro")});
    NovaConta c{QStringLiteral("Cartão"), 2};
    c.diaVenc = 10;
    c.diaFechamento = 3;
    cartao = conta(c);
    // Fixed before the report object is built, so nothing it reads through Relogio depends on the
    // day the tests run.
    Relogio::Fixar(QDate(2026, 12, 14));
    dados = std::make_unique<D>();
}

// Parents stand before their children in the list, so each PLANCONTA_ID points to a row already
// there. Rows 1 and 2, the income and expense roots, are not among those deleted. Vendas under
// Extras, and Luz and Água under Casa, give both sides a second level to roll up.
void tst_TRelPlanContaConsDados::arvore()
{
    ExecutarComando(QStringLiteral("delete from PLAN_CONTA where ROOT = 2"));
    struct I { int id; const char *nome; int tipo, pai, inativo; };
    for (const I &i : {I{100, "Salário", 0, 1, 0}, I{101, "Extras", 0, 1, 0}, I{102, "Vendas", 0, 101, 0},
                       I{200, "Casa", 1, 2, 0}, I{201, "Luz", 1, 200, 0}, I{202, "Água", 1, 200, 0},
                       I{203, "Lazer", 1, 2, 0}, I{204, "Antigo", 1, 2, 1}})
        ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                       " values (:id, :n, :t, 2, :p, :i)"),
                        {{QStringLiteral("id"), i.id}, {QStringLiteral("n"), QString::fromUtf8(i.nome)},
                         {QStringLiteral("t"), i.tipo}, {QStringLiteral("p"), i.pai}, {QStringLiteral("i"), i.inativo}});
}

// An aStatus of 2 marks the transaction as cancelled, and an aFatura of 0 means no invoice. The
// category is set on the transaction whether or not split lines are added later, so one
// transaction can have both, a case linhasECartoes() needs.
int tst_TRelPlanContaConsDados::lancCat(int aConta, int aTipo, double aValor, const QDate &aData, int aCat,
                                        int aFatura, int aStatus)
{
    NovoLanc l;
    l.conta = aConta;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    l.fatura = aFatura;
    l.status = aStatus;
    const int id = lanc(l);
    if (aCat > 0)
        ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
                        {{QStringLiteral("c"), aCat}, {QStringLiteral("id"), id}});
    return id;
}

// An aCat of 0 stores NULL. The amount keeps its sign, and nothing here checks that the lines add
// up to the transaction's value, so tests can write negative, zero or unbalanced lines.
void tst_TRelPlanContaConsDados::linha(int aLanc, int aCat, double aValor)
{
    ExecutarComando(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR)"
                                   " values (:id, :l, :c, :v)"),
                    {{QStringLiteral("id"), conn->IdGenerator()}, {QStringLiteral("l"), aLanc},
                     {QStringLiteral("c"), aCat > 0 ? QVariant(aCat) : QVariant()}, {QStringLiteral("v"), aValor}});
}

// Turns the previous balance off, so "Acumulado" starts at 0 unless a test asks otherwise. All
// three accounts are listed; transactions without account count whatever the list holds.
TFiltroPlanContaCons tst_TRelPlanContaConsDados::filtro(const QDate &de, const QDate &ate) const
{
    TFiltroPlanContaCons f;
    f.De = de;
    f.Ate = ate;
    f.Contas = {ct1, ct2, cartao};
    f.MostrarSaldoAnterior = false;
    return f;
}

// ID alone does not identify a row: a root's header and its total row share the root's id, and the
// two closing rows share -1. The IsTotal value tells them apart: 0 for headers and categories, 1
// for a root's total, 2 for "Resultado Final", 3 for "Acumulado". So valor(1, 2, 1) is the income
// total of the second month. Column 0 reads the Total field, 1 to 12 read Valor_1 to Valor_12.
QVariant tst_TRelPlanContaConsDados::valor(int anId, int aCol, int anIsTotal) const
{
    TDataSet &t = *dados->mtbPCCons;
    for (int r = 0; r < t.recordCount(); ++r) {
        t.moveTo(r);
        if (t.fieldByName(QStringLiteral("ID")).asInteger() == anId
            && t.fieldByName(QStringLiteral("IsTotal")).asInteger() == anIsTotal) {
            const TField &f = aCol == 0 ? t.fieldByName(QStringLiteral("Total"))
                                        : t.fieldByName(QStringLiteral("Valor_") + QString::number(aCol));
            // Empty and zero are different results: tests expect zero for a category in a month
            // without movement, and empty for a root header or a month beyond the span.
            return f.isNull() ? QVariant() : QVariant(f.asFloat());
        }
    }
    return QStringLiteral("sem linha");
}

QString tst_TRelPlanContaConsDados::nome(int anId, int anIsTotal) const
{
    TDataSet &t = *dados->mtbPCCons;
    for (int r = 0; r < t.recordCount(); ++r) {
        t.moveTo(r);
        if (t.fieldByName(QStringLiteral("ID")).asInteger() == anId
            && t.fieldByName(QStringLiteral("IsTotal")).asInteger() == anIsTotal)
            return t.fieldByName(QStringLiteral("PlanContaStr")).asString();
    }
    return QString();
}

// A column runs from the start day to the day before it in the next month, so 15 January to 14
// March makes two. A remainder shorter than a month widens the last column instead of adding one:
// 1 January to 10 March is January and then 1 February to 10 March. A single day still gives one
// column.
void tst_TRelPlanContaConsDados::colunas_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<QDate>>("fins");
    QTest::addRow("três meses inteiros") << QDate(2026, 9, 1) << QDate(2026, 11, 30) << 3
                                         << QList<QDate>{QDate(2026, 9, 30), QDate(2026, 10, 31), QDate(2026, 11, 30)};
    QTest::addRow("do dia 15 ao 14") << QDate(2026, 1, 15) << QDate(2026, 3, 14) << 2
                                     << QList<QDate>{QDate(2026, 2, 14), QDate(2026, 3, 14)};
    QTest::addRow("sobra no último") << QDate(2026, 1, 1) << QDate(2026, 3, 10) << 2
                                     << QList<QDate>{QDate(2026, 1, 31), QDate(2026, 3, 10)};
    QTest::addRow("um dia") << QDate(2026, 5, 5) << QDate(2026, 5, 5) << 1 << QList<QDate>{QDate(2026, 5, 5)};
    QTest::addRow("ano bissexto") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 12
                                  << QList<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31),
                                                  QDate(2024, 4, 30), QDate(2024, 5, 31), QDate(2024, 6, 30),
                                                  QDate(2024, 7, 31), QDate(2024, 8, 31), QDate(2024, 9, 30),
                                                  QDate(2024, 10, 31), QDate(2024, 11, 30), QDate(2024, 12, 31)};
}

void tst_TRelPlanContaConsDados::colunas()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(int, n);
    QFETCH(QList<QDate>, fins);
    QCOMPARE(D::NumeroColunas(de, ate), n);
    QDate esperado = de;
    for (int i = 1; i <= n; ++i) {
        // Each column starts the day after the one before ends: no day lost, none twice.
        QCOMPARE(D::InicioColuna(de, i), esperado);
        QCOMPARE(D::FimColuna(de, ate, i, n), fins.at(i - 1));
        QCOMPARE(D::ColunaDoDia(de, ate, n, fins.at(i - 1)), i);
        esperado = fins.at(i - 1).addDays(1);
    }
    // A day outside the period belongs to no column, and 0 can say so because columns count from
    // 1.
    QCOMPARE(D::ColunaDoDia(de, ate, n, ate.addDays(1)), 0);
    QCOMPARE(D::ColunaDoDia(de, ate, n, de.addDays(-1)), 0);
}

// With today at 14 December 2026 the "Últimos" periods end on 30 November: the current month is
// not included. The year appears in every caption when the period starts in a year other than
// today's, hence "jan/26" in the twelve months from December 2025, while periods starting in 2026
// show the month alone.
void tst_TRelPlanContaConsDados::periodos_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QStringList>("legendas");
    QTest::addRow("Últimos 3 meses") << 0 << QDate(2026, 9, 1) << QDate(2026, 11, 30)
                                     << QStringList{QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov")};
    QTest::addRow("Últimos 6 meses") << 1 << QDate(2026, 6, 1) << QDate(2026, 11, 30)
                                     << QStringList{QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
                                                    QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov")};
    QStringList doze;
    for (const char *m : {"dez/25", "jan/26", "fev/26", "mar/26", "abr/26", "mai/26", "jun/26", "jul/26", "ago/26",
                          "set/26", "out/26", "nov/26"})
        doze << QString::fromLatin1(m);
    QTest::addRow("Últimos 12 meses") << 2 << QDate(2025, 12, 1) << QDate(2026, 11, 30) << doze;
    QStringList anterior, atual;
    for (const char *m : {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"}) {
        anterior << QString::fromLatin1(m) + QStringLiteral("/25");
        atual << QString::fromLatin1(m);
    }
    QTest::addRow("Ano anterior") << 3 << QDate(2025, 1, 1) << QDate(2025, 12, 31) << anterior;
    QTest::addRow("Ano atual") << 4 << QDate(2026, 1, 1) << QDate(2026, 12, 31) << atual;
}

void tst_TRelPlanContaConsDados::periodos()
{
    QFETCH(int, tag);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QStringList, legendas);
    QDateTime d0, d1;
    D::Periodo(tag, QDate(2026, 12, 14), d0, d1);
    QCOMPARE(d0, QDateTime(de, QTime(0, 0)));
    QCOMPARE(d1.date(), ate);
    // The end reaches the last millisecond of the day, so a time of day on that date still falls
    // inside the period.
    QCOMPARE(d1.time(), QTime(23, 59, 59, 999));
    const int n = D::NumeroColunas(d0.date(), d1.date());
    QStringList obtidas;
    for (int i = 1; i <= n; ++i)
        obtidas << D::Legenda(d0.date(), i, QDate(2026, 12, 14));
    QCOMPARE(obtidas, legendas);
}

// The months work out as follows. September: income 1000, expenses 150 + 50 + 12 = 212, result
// 788. October: income 200 + 30 = 230, expenses 40, result 190. November: income 8, expenses 70 +
// 25 = 95, result -87. Together they give 891. None of these sums contains the cancelled 999, the
// 77 on the inactive category or the transfer of 500.
void tst_TRelPlanContaConsDados::figurasDoMes()
{
    // September to November 2026.
    lancCat(ct1, 0, 1000, QDate(2026, 9, 5), 100);      // salary
    lancCat(ct1, 0, 200, QDate(2026, 10, 5), 102);      // sale, rolls up into Extras
    lancCat(ct1, 1, 150, QDate(2026, 9, 10), 201);      // electricity, rolls up into Casa
    lancCat(ct1, 1, 50, QDate(2026, 9, 12), 202);
    lancCat(ct1, 1, 70, QDate(2026, 11, 1), 203);
    lancCat(ct1, 0, 30, QDate(2026, 10, 2), 203);       // a receipt on an expense category
    lancCat(ct1, 1, 40, QDate(2026, 10, 3), 100);       // an expense on an income category
    lancCat(ct1, 1, 999, QDate(2026, 9, 20), 201, 0, 2); // cancelled
    lancCat(ct1, 1, 77, QDate(2026, 9, 21), 204);       // inactive category: nowhere
    lancCat(0, 1, 25, QDate(2026, 11, 3), 203);         // no account: counts anyway
    NovoLanc tr;                                        // a transfer: never
    tr.conta = ct1;
    tr.contaTransf = ct2;
    tr.tipo = 2;
    tr.valor = 500;
    tr.data = QDate(2026, 10, 10);
    lanc(tr);
    lancCat(ct1, 1, 12, QDate(2026, 9, 30), 0);         // without category
    lancCat(ct1, 0, 8, QDate(2026, 11, 30), 0);
    lancCat(ct1, 0, 5000, QDate(2026, 8, 31), 100);     // before the period: previous balance
    lancCat(ct1, 1, 100, QDate(2026, 12, 1), 201);      // after: not in the report

    TFiltroPlanContaCons f = filtro(QDate(2026, 9, 1), QDate(2026, 11, 30));
    f.MostrarNaoAssociados = true;
    dados->Carregar(f);
    QCOMPARE(dados->Colunas(), 3);

    QCOMPARE(valor(100, 1), QVariant(1000.0));
    QCOMPARE(valor(102, 2), QVariant(200.0));
    QCOMPARE(valor(101, 2), QVariant(200.0));  // the parent sums its child
    QCOMPARE(valor(201, 1), QVariant(-150.0));
    QCOMPARE(valor(200, 1), QVariant(-200.0));
    QCOMPARE(valor(203, 3), QVariant(-95.0));
    QCOMPARE(valor(203, 2), QVariant(0.0));    // the receipt is not in its category ...
    QCOMPARE(valor(D::IdRecEmDesp, 2), QVariant(30.0));  // ... but under the income root
    QCOMPARE(valor(100, 2), QVariant(0.0));
    QCOMPARE(valor(D::IdDespEmRec, 2), QVariant(-40.0));
    QCOMPARE(valor(D::IdNaoAssocRec, 3), QVariant(8.0));
    QCOMPARE(valor(D::IdNaoAssocDesp, 1), QVariant(-12.0));
    QCOMPARE(valor(204, 1), QVariant(QStringLiteral("sem linha")));
    // A root header stays empty; its total row carries the sums.
    QCOMPARE(valor(1, 1), QVariant());
    QCOMPARE(valor(1, 0), QVariant());
    QCOMPARE(valor(1, 1, 1), QVariant(1000.0));
    QCOMPARE(valor(1, 2, 1), QVariant(230.0));
    QCOMPARE(valor(2, 1, 1), QVariant(-212.0));
    QCOMPARE(valor(2, 2, 1), QVariant(-40.0));
    QCOMPARE(valor(-1, 1, 2), QVariant(788.0));
    QCOMPARE(valor(-1, 2, 2), QVariant(190.0));
    QCOMPARE(valor(-1, 3, 2), QVariant(-87.0));
    QCOMPARE(valor(-1, 0, 2), QVariant(891.0));
    // Without the previous balance "Acumulado" starts at 0 with its plain name, and has no Total.
    QCOMPARE(valor(-1, 1, 3), QVariant(788.0));
    // The running balance goes 788, then 788 + 190 = 978, then 978 - 87 = 891, so the last month
    // equals the Total of the result row.
    QCOMPARE(valor(-1, 3, 3), QVariant(891.0));
    QCOMPARE(valor(-1, 0, 3), QVariant());
    QCOMPARE(nome(-1, 3), QStringLiteral("Acumulado"));
    QCOMPARE(nome(102, 0), QStringLiteral("      Vendas"));
    QCOMPARE(nome(2, 1), QStringLiteral("Total Despesa"));
    // Months beyond the span stay empty.
    QCOMPARE(valor(100, 4), QVariant());

    f.MostrarSaldoAnterior = true;
    dados->Carregar(f);
    QCOMPARE(dados->SaldoAnterior().toDouble(), 5000.0);
    // The first month is 5000 + 788. The row's name carries the previous balance and two trailing
    // spaces, which trimmed() removes in the order check below.
    QCOMPARE(valor(-1, 1, 3), QVariant(5788.0));
    QCOMPARE(nome(-1, 3), QStringLiteral("Acumulado | ant: 5.000,00  "));

    // The rows' order: root header, its tree, the cross row, "(Não associado)", its total.
    QStringList ordem;
    TDataSet &t = *dados->mtbPCCons;
    for (t.first(); !t.eof(); t.next())
        ordem << t.fieldByName(QStringLiteral("PlanContaStr")).asString().trimmed();
    // Siblings come in alphabetical order rather than by id, Extras (101) before Salário (100),
    // and Água precedes Luz although its accented letter has a higher character code. The inactive
    // Antigo is absent.
    QCOMPARE(ordem, (QStringList{QStringLiteral("Receita"), QStringLiteral("Extras"), QStringLiteral("Vendas"),
                                 QStringLiteral("Salário"), QStringLiteral("(Receitas em Despesas)"),
                                 QStringLiteral("(Não associado)"), QStringLiteral("Total Receita"),
                                 QStringLiteral("Despesa"), QStringLiteral("Casa"), QStringLiteral("Água"),
                                 QStringLiteral("Luz"), QStringLiteral("Lazer"), QStringLiteral("(Despesas em Receitas)"),
                                 QStringLiteral("(Não associado)"), QStringLiteral("Total Despesa"),
                                 QStringLiteral("Resultado Final"), QStringLiteral("Acumulado | ant: 5.000,00")}));
}

// Luz is the only figure that moves. By date, September has the split line of 100 and the card's
// 80, in all -180; by due date the 80 goes to October, when its invoice falls due; with closed
// invoices only, it drops out of both months.
void tst_TRelPlanContaConsDados::linhasECartoes_data()
{
    QTest::addColumn<bool>("vencimento");
    QTest::addColumn<bool>("fechadas");
    QTest::addColumn<QVariantList>("esperados");  // Luz m1, m2; Salário m1; Vendas m1; Água m1; (Despesas em Receitas) m1
    QTest::addRow("pela data") << false << false << QVariantList{-180.0, 0.0, 50.0, 20.0, -60.0, 0.0};
    QTest::addRow("pelo vencimento") << true << false << QVariantList{-100.0, -80.0, 50.0, 20.0, -60.0, 0.0};
    QTest::addRow("só faturas fechadas") << false << true << QVariantList{-100.0, 0.0, 50.0, 20.0, -60.0, 0.0};
}

void tst_TRelPlanContaConsDados::linhasECartoes()
{
    QFETCH(bool, vencimento);
    QFETCH(bool, fechadas);
    QFETCH(QVariantList, esperados);
    // A split expense with a category of its own: only its lines count, each in its
    // category; its negative line is a receipt of Salário.
    const int d = lancCat(ct1, 1, 100, QDate(2026, 9, 10), 203);
    linha(d, 201, 100);
    linha(d, 202, 60);
    // Salário gains 50 from this line, and the cross row for expenses on income categories stays
    // at 0, because the line no longer counts as an expense.
    linha(d, 100, -50);
    linha(d, 0, -10);   // without category: "(Não associado)" when shown
    // A split receipt without a category of its own.
    const int r = lancCat(ct1, 0, 20, QDate(2026, 9, 11), 0);
    linha(r, 102, 20);
    // A card purchase bought in September on the October invoice, and a split one.
    const int fat = fatura(cartao, QDate(2026, 10, 10), 0);
    lancCat(cartao, 1, 80, QDate(2026, 9, 25), 201, fat);
    // This invoice is closed, so the last case does not drop the purchase on the invoice's
    // account; what keeps the 999 out is the zero line alone.
    const int fatFechada = fatura(cartao, QDate(2026, 9, 10), 1);
    const int p = lancCat(cartao, 1, 999, QDate(2026, 9, 2), 201, fatFechada);
    linha(p, 201, 0);   // a zero line makes it split; nothing counts

    TFiltroPlanContaCons f = filtro(QDate(2026, 9, 1), QDate(2026, 10, 31));
    f.UsarVencFatura = vencimento;
    f.SoFaturasFechadas = fechadas;
    for (bool porColuna : {false, true}) {
        dados->Carregar(f, porColuna);
        const QVariantList obtidos{valor(201, 1), valor(201, 2), valor(100, 1), valor(102, 1), valor(202, 1),
                                   valor(D::IdDespEmRec, 1)};
        QCOMPARE(obtidos, esperados);
        // The transaction's own category (Lazer) gets nothing.
        QCOMPARE(valor(203, 1), QVariant(0.0));
    }
}

// Amounts are ten times the day, so each column adds up to 200 + 100 = 300. 10 February belongs to
// the first column and 10 March to the second, since columns turn on the 15th and not with the
// calendar month.
void tst_TRelPlanContaConsDados::intervaloSemLacuna()
{
    for (const QDate &d : {QDate(2026, 1, 20), QDate(2026, 2, 10), QDate(2026, 2, 20), QDate(2026, 3, 10)})
        lancCat(ct1, 1, 10 * d.day(), d, 203);
    const TFiltroPlanContaCons f = filtro(QDate(2026, 1, 15), QDate(2026, 3, 14));
    for (bool porColuna : {false, true}) {
        dados->Carregar(f, porColuna);
        QCOMPARE(dados->Colunas(), 2);
        QCOMPARE(valor(203, 1), QVariant(-300.0));   // 20/01 and 10/02
        QCOMPARE(valor(203, 2), QVariant(-300.0));   // 20/02 and 10/03
        QCOMPARE(valor(203, 0), QVariant(-600.0));
    }
}

// Transactions without account are added to whatever accounts are chosen: 20 + 40 = 60 with ct2,
// and 40 alone with an empty list. The 10 of ct1 stays out of both.
void tst_TRelPlanContaConsDados::contasEscolhidas()
{
    lancCat(ct1, 1, 10, QDate(2026, 9, 5), 203);
    lancCat(ct2, 1, 20, QDate(2026, 9, 5), 203);
    lancCat(0, 1, 40, QDate(2026, 9, 5), 203);
    TFiltroPlanContaCons f = filtro(QDate(2026, 9, 1), QDate(2026, 9, 30));
    f.Contas = {ct2};
    dados->Carregar(f);
    QCOMPARE(valor(203, 1), QVariant(-60.0));
    // No account chosen: only what has no account.
    f.Contas.clear();
    dados->Carregar(f);
    QCOMPARE(valor(203, 1), QVariant(-40.0));
}

void tst_TRelPlanContaConsDados::categoriasEscolhidas()
{
    lancCat(ct1, 1, 10, QDate(2026, 9, 5), 201);
    lancCat(ct1, 1, 20, QDate(2026, 9, 5), 202);
    lancCat(ct1, 0, 5, QDate(2026, 9, 6), 202);
    TFiltroPlanContaCons f = filtro(QDate(2026, 9, 1), QDate(2026, 9, 30));
    // Leaves out the income root and Água. Casa then sums only its chosen child, 10 instead of 30,
    // and the receipt of 5 on Água shows nowhere, because the cross row it would go to belongs to
    // the income root.
    f.PlanContas = QList<int>{2, 200, 201};
    for (bool porColuna : {false, true}) {
        dados->Carregar(f, porColuna);
        // The tree stops at unchosen categories; the cross row ignores the choice.
        QCOMPARE(valor(1, 1), QVariant(QStringLiteral("sem linha")));
        QCOMPARE(valor(202, 1), QVariant(QStringLiteral("sem linha")));
        QCOMPARE(valor(201, 1), QVariant(-10.0));
        QCOMPARE(valor(200, 1), QVariant(-10.0));
        QCOMPARE(valor(2, 1, 1), QVariant(-10.0));
        QCOMPARE(valor(D::IdRecEmDesp, 1), QVariant(QStringLiteral("sem linha")));
    }
}

// Empty cells are kept as they come, so a cell that is empty in one table and zero in the other
// counts as a difference. All twelve months are copied, those beyond the span too; Total is not.
QList<QVariantList> tst_TRelPlanContaConsDados::tabela(const TFiltroPlanContaCons &f, bool porColuna)
{
    dados->Carregar(f, porColuna);
    QList<QVariantList> linhas;
    TDataSet &t = *dados->mtbPCCons;
    for (t.first(); !t.eof(); t.next()) {
        QVariantList l{t.fieldByName(QStringLiteral("PlanContaStr")).asString()};
        for (int i = 1; i <= 12; ++i)
            l << t.fieldByName(QStringLiteral("Valor_") + QString::number(i)).value();
        linhas << l;
    }
    return linhas;
}

void tst_TRelPlanContaConsDados::agrupadaIgualPorColuna_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<bool>("na");
    QTest::addColumn<bool>("vencimento");
    QTest::addColumn<bool>("fechadas");
    QTest::addColumn<bool>("categorias");
    QTest::addRow("ano") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true << false << false << false;
    QTest::addRow("vencimento") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true << true << false << false;
    QTest::addRow("fechadas") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << false << true << true << false;
    QTest::addRow("do dia 15") << QDate(2026, 1, 15) << QDate(2026, 7, 14) << true << false << false << false;
    QTest::addRow("categorias") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true << false << false << true;
}

void tst_TRelPlanContaConsDados::agrupadaIgualPorColuna()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(bool, na);
    QFETCH(bool, vencimento);
    QFETCH(bool, fechadas);
    QFETCH(bool, categorias);
    // A year of everything that counts differently, from a fixed seed.
    // Written in one transaction: a commit per row would take most of the test's time.
    TransacaoUnica unidade;
    QRandomGenerator rnd(58);
    // Here 0 leaves a transaction or line without category, 204 is the inactive one, and parents
    // such as 101 and 200 receive amounts of their own besides their children's.
    const int cats[] = {0, 100, 101, 102, 200, 201, 202, 203, 204};
    QList<int> faturas;
    for (int m = 1; m <= 12; ++m)
        faturas << fatura(cartao, QDate(2026, m, 10), m % 3 == 0 ? 0 : 3);
    for (int k = 0; k < 300; ++k) {
        const QDate dia = QDate(2026, 1, 1).addDays(int(rnd.bounded(365)));
        const int cat = cats[rnd.bounded(9)];
        const int tipo = int(rnd.bounded(2));
        // The upper limit of bounded() is excluded, so values run from 0.01 to 999.99 and are
        // never zero.
        const double v = double(rnd.bounded(1, 100000)) / 100;
        const int quem = int(rnd.bounded(10));
        // Of the ten possible draws, 0 gives no account, 1 to 4 give ct1, 5 to 7 ct2, and 8 and 9
        // the card.
        const int contaId = quem == 0 ? 0 : quem < 5 ? ct1 : quem < 8 ? ct2 : cartao;
        const int fat = contaId == cartao ? faturas.at(int(rnd.bounded(12))) : 0;
        const int id = lancCat(contaId, tipo, v, dia, cat, fat, rnd.bounded(8) == 0 ? 2 : 0);
        // About a quarter get two split lines that do not add up to the value. About a third of
        // the second lines are negative, which changes the side they count on.
        if (rnd.bounded(4) == 0) {
            linha(id, cats[rnd.bounded(9)], v / 2);
            linha(id, cats[rnd.bounded(9)], rnd.bounded(3) == 0 ? -v / 3 : v / 4);
        }
    }
    unidade.Confirmar();
    TFiltroPlanContaCons f = filtro(de, ate);
    // Leaving out ct2 means both ways also have to skip the same transactions.
    f.Contas = {ct1, cartao};
    f.MostrarNaoAssociados = na;
    f.UsarVencFatura = vencimento;
    f.SoFaturasFechadas = fechadas;
    // Chooses 101 without its child 102, and 200 with 202 but without 201, so partial roll-ups are
    // compared too.
    if (categorias)
        f.PlanContas = QList<int>{1, 2, 100, 101, 200, 202, 203};
    const QList<QVariantList> agrupada = tabela(f, false);
    const QList<QVariantList> porColuna = tabela(f, true);
    // Sizes come first: a failed QCOMPARE leaves the function, so the loop cannot index past the
    // end of a shorter table.
    QCOMPARE(agrupada.size(), porColuna.size());
    for (int r = 0; r < agrupada.size(); ++r)
        QCOMPARE(agrupada.at(r), porColuna.at(r));
    // Something was counted.
    QVERIFY(valor(-1, 0, 2).toDouble() != 0);
}

// Rows with nothing but zeros or empty cells go, root headers included; the totals and closing
// rows stay even at zero, as "Total Receita" does here. Casa survives through the 10 rolled up
// from Luz.
void tst_TRelPlanContaConsDados::ocultarZerados()
{
    lancCat(ct1, 1, 10, QDate(2026, 9, 5), 201);
    dados->Carregar(filtro(QDate(2026, 9, 1), QDate(2026, 9, 30)));
    dados->OcultarZerados();
    QStringList ficaram;
    TDataSet &t = *dados->mtbPCCons;
    for (t.first(); !t.eof(); t.next())
        ficaram << t.fieldByName(QStringLiteral("PlanContaStr")).asString().trimmed();
    QCOMPARE(ficaram, (QStringList{QStringLiteral("Total Receita"), QStringLiteral("Casa"), QStringLiteral("Luz"),
                                   QStringLiteral("Total Despesa"), QStringLiteral("Resultado Final"),
                                   QStringLiteral("Acumulado")}));
}

QTEST_GUILESS_MAIN(tst_TRelPlanContaConsDados)
#include "tst_TRelPlanContaConsDados.moc"
