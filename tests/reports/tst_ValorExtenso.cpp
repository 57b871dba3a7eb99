// The amount in words: the receipts' table of amounts, the largest amount, the error past
// it, amounts below half a centavo, fractions that round up into the reais, halves to even
// and negative amounts.

#include "reports/ValorExtenso.h"

#include <QtTest>

class tst_ValorExtenso : public QObject
{
    Q_OBJECT

private slots:
    void palavras_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        auto linha = [](const char *nome, double v, const char *t) { QTest::newRow(nome) << v << QString::fromUtf8(t); };
        linha("0", 0, "zero");
        linha("1", 1, "um real");
        linha("2", 2, "dois reais");
        linha("0.50", 0.50, "cinquenta centavos");
        linha("1.01", 1.01, "um real e um centavo");
        linha("21", 21, "vinte e um reais");
        linha("100", 100, "cem reais");
        linha("101", 101, "cento e um reais");
        linha("110", 110, "cento e dez reais");
        linha("1000", 1000, "um mil reais");
        linha("1001", 1001, "um mil, um real");
        linha("1500.75", 1500.75, "um mil, quinhentos reais e setenta e cinco centavos");
        linha("200100", 200100, "duzentos mil, cem reais");
        linha("1000000", 1000000, "um milhão de reais");
        linha("1000001", 1000001, "um milhão, um real");
        linha("2000000", 2000000, "dois milhões de reais");
        linha("1234567.89", 1234567.89,
              "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos");
        linha("3 bilhões", 3e9, "três bilhões de reais");
        linha("1 trilhão e 1 mil", 1e12 + 1000, "um trilhão, um mil reais");
        linha("0.01", 0.01, "um centavo");
        linha("0.99", 0.99, "noventa e nove centavos");
        linha("15.10", 15.10, "quinze reais e dez centavos");
        linha("abaixo de meio centavo", 0.004, "");
        linha("10.996 como 11", 10.996, "onze reais");
        linha("0.999 como 1", 0.999, "um real");
        linha("metade para o par, abaixo", 0.125, "doze centavos");
        linha("metade para o par, acima", 0.135, "quatorze centavos");
        linha("negativo", -1500.75, "um mil, quinhentos reais e setenta e cinco centavos");
        linha("um quatrilhão", 1e15, "Erro: valor superior a 999 trilhões.");
        linha("acima de um quatrilhão", 5e17, "Erro: valor superior a 999 trilhões.");
    }
    void palavras()
    {
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        QCOMPARE(ValorExtenso(valor), esperado);
        // The same from a money value, where it fits one.
        if (std::fabs(valor) < 1e14)
            QCOMPARE(ValorExtenso(Money::fromDouble(valor)), esperado);
    }

    void quinzeNoves()
    {
        const QString t = ValorExtenso(999999999999999.0);
        QVERIFY2(t.startsWith(QStringLiteral("novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, ")),
                 qPrintable(t));
        QVERIFY2(t.endsWith(QStringLiteral("novecentos e noventa e nove reais")), qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("centavo")));
    }
};

QTEST_GUILESS_MAIN(tst_ValorExtenso)
#include "tst_ValorExtenso.moc"
