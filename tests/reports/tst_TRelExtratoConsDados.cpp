// The rows and summary of "Extrato Consolidado" on a data file of their own: the running
// balance over cancelled rows, transfers between chosen accounts on both sides with the
// quote, the category filter, the summary and an empty account list.
#include "accounts/ContasFixture.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "reports/TRelExtratoConsDados.h"

#include <QCoreApplication>
#include <QTest>

using D = TRelExtratoConsDados;

// Compares the consolidated statement, read back as text, with literal rows. Before each test
// init() empties the tables and creates accounts A and B; the test inserts transactions with
// lancCat() or lanc(), adjusts the filter from filtro() and calls Carregar(), and after that
// linhas() and resumo() read the data sets held by dados. Each init() assigns ctA and ctB anew, so
// a filter has to be built after it.
class tst_TRelExtratoConsDados : public QObject, public ContasFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void saldoCorridoECancelados();
    void transferenciaNosDoisLados_data();
    void transferenciaNosDoisLados();
    void filtroDeCategoria_data();
    void filtroDeCategoria();
    void semContas();

private:
    int lancCat(int aConta, int aTipo, double aValor, const QDate &aData, int aCat = 0, int aStatus = 0);
    TFiltroExtratoCons filtro() const;
    // Each row as "FavorecidoText|PlanContaStr|ValorReal|Saldo".
    QStringList linhas() const;
    QStringList resumo() const;

    std::unique_ptr<D> dados;
    int ctA = 0, ctB = 0;
};

// A failed QVERIFY here makes Qt Test skip the test functions, so none of them runs without an
// open data file.
void tst_TRelExtratoConsDados::initTestCase() { QVERIFY(abrir()); }

void tst_TRelExtratoConsDados::cleanupTestCase()
{
    // The report object and its data sets are destroyed first, while what abrir() set up is still
    // there.
    dados.reset();
    fechar();
}

void tst_TRelExtratoConsDados::init()
{
    dados.reset();
    // Split lines go first, then their transactions, then the accounts, so no row is left
    // referring to a deleted one.
    ExecutarComando(QStringLiteral("delete from LANCAMENTOS_DIV"));
    ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
    ExecutarComando(QStringLiteral("delete from CONTA"));
    ctA = conta({QStringLiteral("Conta A")});
    ctB = conta({QStringLiteral("Conta B")});
    categoriasAux->PreparePlanContaCache(false);
    dados = std::make_unique<D>();
}

// Inserts through the fixture's lanc() and sets the category with a separate update, skipped when
// aCat is 0. The returned id lets a test attach split lines to the transaction.
int tst_TRelExtratoConsDados::lancCat(int aConta, int aTipo, double aValor, const QDate &aData, int aCat, int aStatus)
{
    NovoLanc l;
    l.conta = aConta;
    l.tipo = aTipo;
    l.valor = aValor;
    l.data = aData;
    l.status = aStatus;
    const int id = lanc(l);
    if (aCat > 0)
        ExecutarComando(QStringLiteral("update LANCAMENTOS set PLANCONTA_ID = :c where ID = :id"),
                        {{QStringLiteral("c"), aCat}, {QStringLiteral("id"), id}});
    return id;
}

TFiltroExtratoCons tst_TRelExtratoConsDados::filtro() const
{
    TFiltroExtratoCons f;
    f.De = QDate(2026, 10, 1);
    f.Ate = QDate(2026, 10, 31);
    f.Contas = {ctA, ctB};
    return f;
}

// The last part joins Saldo and TipoStr without a separator, as in "900C" or "-1050D".
// QString::number() keeps six significant digits, so a million would print as "1e+06"; test
// amounts have to stay below that.
QStringList tst_TRelExtratoConsDados::linhas() const
{
    QStringList r;
    TDataSet &q = *dados->qrExtrato;
    for (q.first(); !q.eof(); q.next())
        r << QStringList{q.fieldByName(QStringLiteral("FavorecidoText")).asString(),
                         q.fieldByName(QStringLiteral("PlanContaStr")).asString(),
                         QString::number(q.fieldByName(QStringLiteral("ValorReal")).asFloat()),
                         QString::number(q.fieldByName(QStringLiteral("Saldo")).asFloat()) + q.fieldByName(QStringLiteral("TipoStr")).asString()}
                 .join(QLatin1Char('|'));
    return r;
}

// Each row as "Margim|Descricao|Valor". Margim is filled on the first row only, so the others
// start with the bar.
QStringList tst_TRelExtratoConsDados::resumo() const
{
    QStringList r;
    TDataSet &t = *dados->mtbResumo;
    for (t.first(); !t.eof(); t.next())
        r << t.fieldByName(QStringLiteral("Margim")).asString() + QLatin1Char('|')
                 + t.fieldByName(QStringLiteral("Descricao")).asString() + QLatin1Char('|')
                 + QString::number(t.fieldByName(QStringLiteral("Valor")).asFloat());
    return r;
}

// Both accounts share one running balance: 1000 before the period, then 1000 - 100 = 900, the
// cancelled 300 listed but leaving 900, 900 + 50 = 950, and 950 - 2000 = -1050. The summary skips
// the cancelled row as well: expenses are 100 + 2000 = 2100, and 1000 + 50 - 2100 gives the same
// -1050.
void tst_TRelExtratoConsDados::saldoCorridoECancelados()
{
    lancCat(ctA, 0, 1000, QDate(2026, 9, 30), 1001);           // before: previous balance
    lancCat(ctA, 1, 100, QDate(2026, 10, 2), 1014);
    lancCat(ctB, 1, 300, QDate(2026, 10, 3), 1014, 2);         // cancelled
    lancCat(ctB, 0, 50, QDate(2026, 10, 4), 1001);
    lancCat(ctA, 1, 2000, QDate(2026, 10, 5), 0);
    lancCat(ctA, 0, 70, QDate(2026, 11, 1), 1001);             // after
    dados->Carregar(filtro());
    QCOMPARE(linhas(), (QStringList{QStringLiteral("|Moradia:Aluguel|-100|900C"),
                                    QStringLiteral("|Moradia:Aluguel|-300|900C"),
                                    QStringLiteral("|Salário|50|950C"),
                                    QStringLiteral("||-2000|-1050D")}));
    QCOMPARE(resumo(), (QStringList{QStringLiteral("Resumo|Saldo Anterior|1000"), QStringLiteral("|Total de Receitas|50"),
                                    QStringLiteral("|Total de Despesas|-2100"), QStringLiteral("|Saldo Final|-1050")}));
    // Reloading starts from the previous balance again.
    dados->Carregar(filtro());
    QCOMPARE(linhas().constFirst(), QStringLiteral("|Moradia:Aluguel|-100|900C"));
}

void tst_TRelExtratoConsDados::transferenciaNosDoisLados_data()
{
    QTest::addColumn<QVariant>("transferencia");
    QTest::addColumn<double>("recebido");
    // The value is 100 and the quote 2: with 1 the receiving side gets 100 * 2, with 0 it gets 100
    // / 2, and with null the quote is not applied. The sending side is -100 in all three.
    QTest::addRow("TRANSFERENCIA 1") << QVariant(1) << 200.0;
    QTest::addRow("TRANSFERENCIA 0") << QVariant(0) << 50.0;
    QTest::addRow("TRANSFERENCIA nula") << QVariant() << 100.0;
}

void tst_TRelExtratoConsDados::transferenciaNosDoisLados()
{
    QFETCH(QVariant, transferencia);
    QFETCH(double, recebido);
    NovoLanc t;
    t.conta = ctA;
    t.contaTransf = ctB;
    t.tipo = 2;
    t.valor = 100;
    t.cotacao = 2;
    t.transferencia = transferencia;
    t.data = QDate(2026, 10, 10);
    lanc(t);
    TFiltroExtratoCons f = filtro();
    dados->Carregar(f);
    QVERIFY(linhas().isEmpty());
    f.MostrarTransferencias = true;
    dados->Carregar(f);
    // One stored transfer gives two rows because both of its accounts are in the filter.
    QCOMPARE(linhas().size(), 2);
    // Both sides, whatever their order.
    QStringList lados;
    TDataSet &q = *dados->qrExtrato;
    for (q.first(); !q.eof(); q.next())
        lados << q.fieldByName(QStringLiteral("FavorecidoText")).asString() + QLatin1Char('=')
                     + QString::number(q.fieldByName(QStringLiteral("ValorReal")).asFloat());
    lados.sort();
    QCOMPARE(lados, (QStringList{QStringLiteral("< de: Conta A=") + QString::number(recebido),
                                 QStringLiteral("> para: Conta B=-100")}));
    // The summary's final balance is the accounts' own.
    QCOMPARE(dados->SaldoFinal().toDouble(), recebido - 100);
}

void tst_TRelExtratoConsDados::filtroDeCategoria_data()
{
    QTest::addColumn<int>("categoria");
    QTest::addColumn<QStringList>("esperado");
    QTest::addRow("(Todos)") << int(fcTodos) << QStringList{"Salário", "(rateio...)", "(rateio...)", ""};
    QTest::addRow("Associado") << int(fcAssociado) << QStringList{"Salário"};
    QTest::addRow("Somente Rateio") << int(fcSomenteRateio) << QStringList{"(rateio...)"};
    QTest::addRow("Associado e Com Rateio") << int(fcAssociadoComRateio) << QStringList{"(rateio...)"};
    // One row with an empty category text, which is not the same as an empty list.
    QTest::addRow("Não Associado") << int(fcNaoAssociado) << QStringList{""};
}

// Four transactions cover the combinations: category only (10), split lines only (20), both (30)
// and neither (40). Any split prints as "(rateio...)", whether or not the transaction has a
// category of its own. The final balance is 10 - 20 - 30 - 40 = -80 under every filter.
void tst_TRelExtratoConsDados::filtroDeCategoria()
{
    QFETCH(int, categoria);
    QFETCH(QStringList, esperado);
    lancCat(ctA, 0, 10, QDate(2026, 10, 1), 1001);
    const int soRateio = lancCat(ctA, 1, 20, QDate(2026, 10, 2), 0);
    const int comRateio = lancCat(ctA, 1, 30, QDate(2026, 10, 3), 1014);
    for (int id : {soRateio, comRateio})
        ExecutarComando(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, VALOR)"
                                       " values (:id, :l, 1015, 5)"),
                        {{QStringLiteral("id"), conn->IdGenerator()}, {QStringLiteral("l"), id}});
    lancCat(ctA, 1, 40, QDate(2026, 10, 4), 0);
    TFiltroExtratoCons f = filtro();
    f.Categoria = categoria;
    dados->Carregar(f);
    QStringList cats;
    TDataSet &q = *dados->qrExtrato;
    for (q.first(); !q.eof(); q.next())
        cats << q.fieldByName(QStringLiteral("PlanContaStr")).asString();
    QCOMPARE(cats, esperado);
    // The final balance ignores the filter.
    QCOMPARE(dados->SaldoFinal().toDouble(), -80.0);
}

void tst_TRelExtratoConsDados::semContas()
{
    lancCat(ctA, 0, 10, QDate(2026, 10, 1), 1001);
    TFiltroExtratoCons f = filtro();
    f.Contas.clear();
    // An empty "in ()" would not be valid SQL, so the condition falls back to the id -1, which
    // matches no account here. The summary still keeps its four lines.
    QVERIFY(D::Condicao(f).contains(QStringLiteral("in (-1)")));
    dados->Carregar(f);
    QVERIFY(linhas().isEmpty());
    QCOMPARE(resumo().size(), 4);
}

QTEST_GUILESS_MAIN(tst_TRelExtratoConsDados)
#include "tst_TRelExtratoConsDados.moc"
