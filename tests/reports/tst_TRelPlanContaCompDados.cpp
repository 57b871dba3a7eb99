// The ranking of "Maiores Receitas e Despesas" on a data file of its own: the largest N,
// "(Outros)", "(Sem Categoria)" by amount, split lines, accounts outside the financial
// summary, and the expense side.
#include "accounts/ContasFixture.h"
#include "data/DataSet.h"
#include "data/TransacaoUnica.h"
#include "reports/TRelPlanContaCompDados.h"

#include <QCoreApplication>
#include <QTest>

using D = TRelPlanContaCompDados;

// Checks the ranking table against transactions whose category totals are known in advance. init()
// rebuilds the categories as well as the accounts, since the tests use the ids 300 to 312 and 400
// to 401 as literals. A test then inserts through lancCat() and linha(), loads with a filter from
// filtro() and reads the table back with tabela(). Row order is part of the comparisons, because
// the ranking itself is under test.
class tst_TRelPlanContaCompDados : public QObject, public ContasFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void maioresEOutros_data();
    void maioresEOutros();
    void linhasERateio();
    void contaForaDoResumo();
    void semCategoriaPeloValor();
    void ladoDespesas();

private:
    int lancCat(int aConta, int aTipo, double aValor, int aCat, const QDate &aData = QDate(2026, 10, 5));
    void linha(int aLanc, int aCat, double aValor);
    TFiltroPlanContaComp filtro(int aTipo = 0, int aItens = 10) const;
    // The table as "name=total" in its order.
    QStringList tabela() const;

    std::unique_ptr<D> dados;
    int ct1 = 0, ctFora = 0;
};

void tst_TRelPlanContaCompDados::initTestCase() { QVERIFY(abrir()); }

void tst_TRelPlanContaCompDados::cleanupTestCase()
{
    dados.reset();
    fechar();
}

// Categories with ROOT 2 are replaced, while the two roots, 1 and 2, stay to serve as parents. The
// cache and the accounts follow once the categories are committed, and the report object is made
// last.
void tst_TRelPlanContaCompDados::init()
{
    dados.reset();
    ExecutarComando(QStringLiteral("delete from LANCAMENTOS_DIV"));
    ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
    ExecutarComando(QStringLiteral("delete from CONTA"));
    ExecutarComando(QStringLiteral("delete from PLAN_CONTA where ROOT = 2"));
    TransacaoUnica unidade;
    // Income categories C01..C13 (300..312), expense categories E1, E2 (400, 401).
    for (int i = 0; i < 13; ++i)
        ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                       " values (:id, :n, 0, 2, 1, 0)"),
                        {{QStringLiteral("id"), 300 + i}, {QStringLiteral("n"), QStringLiteral("C%1").arg(i + 1, 2, 10, QLatin1Char('0'))}});
    for (int i = 0; i < 2; ++i)
        ExecutarComando(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                                       " values (:id, :n, 1, 2, 2, 0)"),
                        {{QStringLiteral("id"), 400 + i}, {QStringLiteral("n"), QStringLiteral("E%1").arg(i + 1)}});
    unidade.Confirmar();
    categoriasAux->PreparePlanContaCache(false);
    ct1 = conta({QStringLiteral("Banco")});
    NovaConta fora{QStringLiteral("Fora do resumo")};
    // Keeps this account out of the figures even when a filter names it; contaForaDoResumo()
    // relies on that.
    fora.showResFin = 0;
    ctFora = conta(fora);
    dados = std::make_unique<D>();
}

int tst_TRelPlanContaCompDados::lancCat(int aConta, int aTipo, double aValor, int aCat, const QDate &aData)
{
    NovoLanc l;
    l.conta = aConta;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    const int id = lanc(l);
    if (aCat > 0)
        ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
                        {{QStringLiteral("c"), aCat}, {QStringLiteral("id"), id}});
    return id;
}

// An aCat of 0 writes a NULL category, which the report counts under "(Sem Categoria)".
void tst_TRelPlanContaCompDados::linha(int aLanc, int aCat, double aValor)
{
    ExecutarComando(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR)"
                                   " values (:id, :l, :c, :v)"),
                    {{QStringLiteral("id"), conn->IdGenerator()}, {QStringLiteral("l"), aLanc},
                     {QStringLiteral("c"), aCat > 0 ? QVariant(aCat) : QVariant()}, {QStringLiteral("v"), aValor}});
}

// Names both accounts, so that leaving out ctFora is the report's doing and not the filter's.
TFiltroPlanContaComp tst_TRelPlanContaCompDados::filtro(int aTipo, int aItens) const
{
    TFiltroPlanContaComp f;
    f.De = QDate(2026, 10, 1);
    f.Ate = QDate(2026, 10, 31);
    f.Tipo = aTipo;
    f.Itens = aItens;
    f.Contas = QList<int>{ct1, ctFora};
    return f;
}

// Reads mtbResReceitas for either side: ladoDespesas() finds its expenses in the same table.
QStringList tst_TRelPlanContaCompDados::tabela() const
{
    QStringList r;
    TDataSet &t = *dados->mtbResReceitas;
    for (t.first(); !t.eof(); t.next())
        r << t.fieldByName(QStringLiteral("PlanConta")).asString() + QLatin1Char('=')
                 + QString::number(t.fieldByName(QStringLiteral("Total")).asFloat());
    return r;
}

void tst_TRelPlanContaCompDados::maioresEOutros_data()
{
    QTest::addColumn<int>("itens");
    QTest::addColumn<QStringList>("esperado");
    QStringList dez;
    for (int i = 12; i >= 3; --i)
        dez << QStringLiteral("C%1=%2").arg(i, 2, 10, QLatin1Char('0')).arg(i * 10);
    QTest::addRow("10 itens") << 10 << (QStringList(dez) << QStringLiteral("(Outros)=30"));
    QStringList cinco = dez.mid(0, 5);
    QTest::addRow("5 itens") << 5 << (QStringList{QStringLiteral("(Outros)=280")} + cinco);
    QStringList todos = dez;
    todos << QStringLiteral("C02=20") << QStringLiteral("C01=10");
    QTest::addRow("(Todos)") << int(D::Todos) << todos;
}

void tst_TRelPlanContaCompDados::maioresEOutros()
{
    QFETCH(int, itens);
    QFETCH(QStringList, esperado);
    // C01..C12 with 10..120; C13 only before the period (0); a cancelled one on C06.
    TransacaoUnica unidade;
    for (int i = 1; i <= 12; ++i)
        lancCat(ct1, 0, i * 10, 299 + i);
    lancCat(ct1, 0, 50, 312, QDate(2026, 9, 30));
    NovoLanc c;
    c.conta = ct1;
    c.valor = 999;
    c.data = QDate(2026, 10, 6);
    c.status = 2;
    // The id 305 is C06: if the cancelled 999 counted, it would lift C06 from 60 to 1059 and put
    // it first.
    ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = 305 where ID = :id"),
                    {{QStringLiteral("id"), lanc(c)}});
    unidade.Confirmar();
    dados->Carregar(filtro(0, itens));
    // Outside the period and the zero-or-negative category count nowhere.
    QCOMPARE(tabela(), esperado);
}

void tst_TRelPlanContaCompDados::linhasERateio()
{
    // A split receipt that also keeps a category of its own counts once, through its lines;
    // the negative line (of an income category) counts with its sign changed.
    const int r = lancCat(ct1, 0, 100, 300);
    linha(r, 301, 70);
    linha(r, 302, -30);
    linha(r, 0, 60);
    dados->Carregar(filtro(0, D::Todos));
    QCOMPARE(tabela(), (QStringList{QStringLiteral("C02=70"), QStringLiteral("(Sem Categoria)=60"),
                                    QStringLiteral("C03=30")}));
}

// Being out of the summary wins over being in the filter: both the 500 and the uncategorised 40
// vanish.
void tst_TRelPlanContaCompDados::contaForaDoResumo()
{
    lancCat(ctFora, 0, 500, 300);
    lancCat(ctFora, 0, 40, 0);
    lancCat(ct1, 0, 20, 301);
    lancCat(0, 0, 70, 302);   // without account: no account to be in the summary
    dados->Carregar(filtro());
    QCOMPARE(tabela(), QStringList{QStringLiteral("C02=20")});
    // With no account list the accounts shown in projections are read: the same.
    TFiltroPlanContaComp f = filtro();
    // A reset Contas and an empty one are different filters: unset falls back to the report's own
    // choice of accounts, empty selects none.
    f.Contas.reset();
    dados->Carregar(f);
    QCOMPARE(tabela(), QStringList{QStringLiteral("C02=20")});
    // An empty list: nothing.
    f.Contas = QList<int>{};
    dados->Carregar(f);
    QVERIFY(tabela().isEmpty());
}

// With two items only C01 and C02 are named, and C03 and C04 add up to 50 + 40 = 90 in "(Outros)".
// The row "(Sem Categoria)" takes neither of the two places; otherwise C02 would have been pushed
// into "(Outros)".
void tst_TRelPlanContaCompDados::semCategoriaPeloValor()
{
    lancCat(ct1, 0, 300, 300);
    lancCat(ct1, 0, 100, 301);
    lancCat(ct1, 0, 50, 302);
    lancCat(ct1, 0, 40, 303);
    lancCat(ct1, 0, 200, 0);
    lancCat(ct1, 1, 900, 0);  // an expense without category is not a receipt
    dados->Carregar(filtro(0, 2));
    QCOMPARE(tabela(), (QStringList{QStringLiteral("C01=300"), QStringLiteral("(Sem Categoria)=200"),
                                    QStringLiteral("C02=100"), QStringLiteral("(Outros)=90")}));
}

// By purchase date E1 is 30 + 25 = 55. By due date the card's 25 moves to 10 November, outside the
// filter, and leaves 30. The income of 500 shows in neither load.
void tst_TRelPlanContaCompDados::ladoDespesas()
{
    lancCat(ct1, 1, 30, 400);
    lancCat(ct1, 1, 80, 401);
    lancCat(ct1, 0, 500, 300);
    // A card purchase on an invoice due in November: by date in October, by due date not.
    const NovaConta cartao{QStringLiteral("Cartão"), 2};
    const int cc = conta(cartao);
    const int fat = fatura(cc, QDate(2026, 11, 10));
    NovoLanc l;
    l.conta = cc;
    l.tipo = 1;
    l.valor = 25;
    l.data = QDate(2026, 10, 20);
    l.fatura = fat;
    const int id = lanc(l);
    ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = 400 where ID = :id"), {{QStringLiteral("id"), id}});
    TFiltroPlanContaComp f = filtro(1);
    // The list from filtro() does not name the card, so it is replaced to bring the purchase in.
    f.Contas = QList<int>{ct1, cc};
    dados->Carregar(f);
    QCOMPARE(tabela(), (QStringList{QStringLiteral("E2=80"), QStringLiteral("E1=55")}));
    f.UsarVencFatura = true;
    dados->Carregar(f);
    QCOMPARE(tabela(), (QStringList{QStringLiteral("E2=80"), QStringLiteral("E1=30")}));
}

QTEST_GUILESS_MAIN(tst_TRelPlanContaCompDados)
#include "tst_TRelPlanContaCompDados.moc"
