// The figures of "Receitas x Despesas" without a screen, on a real data file: transfers
// left out or counted at the sender's amount, equal rows counted each once, card purchases
// at their invoice's due date and only on closed invoices, and the buckets.

#include "accounts/ContasFixture.h"

#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "reports/TRecVsDespDados.h"

#include <QtTest>

// Checks the totals that Carregar works out for chosen accounts over a period: each test that
// loads data writes its entries, loads them with a filter and an interval, and compares the
// resulting rows as text. The data file is opened once for the whole run, while init empties and
// refills the tables before each test, so no test sees another's entries. linhas reads the table
// split by account and bucket, and grafico the one summed over the accounts.
class tst_TRecVsDespDados : public QObject
{
    Q_OBJECT
    ContasFixture fx;
    int m_a = 0, m_b = 0, m_cartao = 0;

    // "conta bucket rec desp saldo" per row of the pivot's table, and "bucket rec desp saldo" of the chart's.
    QStringList linhas(TRecVsDespDados &d)
    {
        // arg(double) drops trailing zeros, so 80.0 is compared as "80". Rows are taken in the
        // table's own order, which the expected lists therefore depend on too.
        QStringList r;
        TDataSet &t = *d.mtbRecVsDesp;
        for (t.first(); !t.eof(); t.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(t.fieldByName(QStringLiteral("Conta_Nome")).asString(),
                          t.fieldByName(QStringLiteral("Data")).asDate().toString(QStringLiteral("dd/MM")))
                     .arg(t.fieldByName(QStringLiteral("TotalRec")).asFloat())
                     .arg(t.fieldByName(QStringLiteral("TotalDesp")).asFloat())
                     .arg(t.fieldByName(QStringLiteral("Saldo")).asFloat());
        return r;
    }
    QStringList grafico(TRecVsDespDados &d)
    {
        // The label comes ready-made from DataStr and follows the interval: "março/2024" for a
        // month, "06/03/2024" for a day. Expenses are positive here but negative in the pivot's
        // table.
        QStringList r;
        TDataSet &t = *d.mtbRecVsDespChart;
        for (t.first(); !t.eof(); t.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(t.fieldByName(QStringLiteral("DataStr")).asString())
                     .arg(t.fieldByName(QStringLiteral("TotalRec")).asFloat())
                     .arg(t.fieldByName(QStringLiteral("TotalDesp")).asFloat())
                     .arg(t.fieldByName(QStringLiteral("Saldo")).asFloat());
        return r;
    }
    TFiltroRecVsDesp filtro(const QList<int> &aContas)
    {
        // The period covers March and April, so that purchases made in March and an invoice due on
        // 10 April both fall inside it. The other options keep their defaults until a test sets
        // them.
        TFiltroRecVsDesp f;
        f.Contas = aContas;
        f.De = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        f.Ate = QDateTime(QDate(2024, 4, 30), QTime(0, 0));
        return f;
    }
    void lancar(int aConta, int aTipo, double aValor, const QDate &aData, int aDestino = 0, int aFatura = 0)
    {
        NovoLanc l;
        l.conta = aConta;
        l.tipo = aTipo;
        l.valor = aValor;
        l.data = aData;
        l.contaTransf = aDestino;
        // Without a destination the mark stays null rather than 0, and the entry is an ordinary
        // one.
        l.transferencia = aDestino ? QVariant(1) : QVariant();
        l.cotacao = 3;   // transfers count at the sender's amount whatever the quote
        l.fatura = aFatura;
        fx.lanc(l);
    }

private slots:
    void initTestCase()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(fx.abrir());
    }
    void cleanupTestCase() { fx.fechar(); }
    void init()
    {
        // Entries and invoices go before the accounts they refer to. The accounts are then created
        // again, so their ids hold for one test only.
        ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
        ExecutarComando(QStringLiteral("delete from FATURA_CONTA"));
        ExecutarComando(QStringLiteral("delete from CONTA"));
        m_a = fx.conta({QStringLiteral("A")});
        m_b = fx.conta({QStringLiteral("B")});
        m_cartao = fx.conta({QStringLiteral("Cartão"), 2, 1000, 10, 3});
    }

    void transferencias();
    void linhasIguaisContamCadaUma();
    void cartaoNoVencimentoEFaturaFechada();
    void baldes_data();
    void baldes();
};

void tst_TRecVsDespDados::transferencias()
{
    lancar(m_a, 2, 80, QDate(2024, 3, 6), m_b);
    TRecVsDespDados d;
    d.Carregar(filtro({m_a, m_b}), irMensal);
    QCOMPARE(linhas(d), QStringList{});
    // With its only entry left out, the load gives no rows and leaves the query closed.
    QVERIFY(!d.qrRecVsDesp->active());
    TFiltroRecVsDesp f = filtro({m_a, m_b});
    f.ConsiderarTransferencias = true;
    d.Carregar(f, irMensal);
    // A loses 80 and B gains 80; multiplied by the quote of 3 they would show 240.
    QCOMPARE(linhas(d), (QStringList{"A 01/03 0 -80 -80", "B 01/03 80 0 80"}));
    QCOMPARE(grafico(d), QStringList{"março/2024 80 80 0"});
}

void tst_TRecVsDespDados::linhasIguaisContamCadaUma()
{
    // A merge of equal rows would show here: B receives 50 as income and 50 by transfer on the
    // same day, A pays 50 twice, and each side must reach 100, not 50.
    lancar(m_b, 0, 50, QDate(2024, 3, 6));
    lancar(m_a, 2, 50, QDate(2024, 3, 6), m_b);
    lancar(m_a, 1, 50, QDate(2024, 3, 6));
    TFiltroRecVsDesp f = filtro({m_a, m_b});
    f.ConsiderarTransferencias = true;
    TRecVsDespDados d;
    d.Carregar(f, irDiario);
    QCOMPARE(linhas(d), (QStringList{"A 06/03 0 -100 -100", "B 06/03 100 0 100"}));
    QCOMPARE(grafico(d), QStringList{"06/03/2024 100 100 0"});
}

void tst_TRecVsDespDados::cartaoNoVencimentoEFaturaFechada()
{
    // The invoice starts open, with SITUACAO 0, and is due on 10 April, outside the month of both
    // purchases. The date of a row thus tells which rule placed it: 01/03 by purchase, 10/04 by
    // due date.
    const int abril = fx.fatura(m_cartao, QDate(2024, 4, 10), 0);
    lancar(m_cartao, 1, 30, QDate(2024, 3, 5), 0, abril);
    lancar(m_cartao, 1, 30, QDate(2024, 3, 12), 0, abril);
    TRecVsDespDados d;
    d.Carregar(filtro({m_cartao}), irMensal);
    QCOMPARE(linhas(d), QStringList{"Cartão 01/03 0 -60 -60"});
    TFiltroRecVsDesp f = filtro({m_cartao});
    f.UsarVencFatura = true;
    d.Carregar(f, irDiario);
    QCOMPARE(linhas(d), QStringList{"Cartão 10/04 0 -60 -60"});
    f.SoFaturasFechadas = true;
    d.Carregar(f, irDiario);
    QCOMPARE(linhas(d), QStringList{});
    // Only the invoice changes, not the filter, so the return of the same -60 is due to its
    // closing alone.
    ExecutarComando(QStringLiteral("update FATURA_CONTA set SITUACAO = 1 where ID = :id"), {{QStringLiteral("id"), abril}});
    d.Carregar(f, irDiario);
    QCOMPARE(linhas(d), QStringList{"Cartão 10/04 0 -60 -60"});
}

void tst_TRecVsDespDados::baldes_data()
{
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QDate>("esperado");
    QTest::addRow("diário") << int(irDiario) << QDate(2024, 3, 14);
    // 14 March 2024 is a Thursday, so its week starts on Monday the 11th.
    QTest::addRow("semanal: segunda") << int(irSemanal) << QDate(2024, 3, 11);
    QTest::addRow("mensal") << int(irMensal) << QDate(2024, 3, 1);
    QTest::addRow("anual") << int(irAnual) << QDate(2024, 1, 1);
}

void tst_TRecVsDespDados::baldes()
{
    QFETCH(int, intervalo);
    QFETCH(QDate, esperado);
    QCOMPARE(TRecVsDespDados::Balde(QDate(2024, 3, 14), intervalo), esperado);
}

QTEST_GUILESS_MAIN(tst_TRecVsDespDados)
#include "tst_TRecVsDespDados.moc"
