// The calculator of the global search: values as the search shows them, undefined values
// as "NAN", and texts that are no expression refused rather than guessed at.

#include "base/ParseExpr.h"

#include <QtTest>

class tst_ParseExpr : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs valores() once for each row added here.
    void valores_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");  // empty: no expression
        QTest::addRow("soma") << "10+5" << "15";
        QTest::addRow("potência") << "2^10" << "1024";
        // Powers group from the right: 2^(3^2) is 2^9 = 512, while grouping from the left would
        // give 8^2 = 64.
        QTest::addRow("potência à direita") << "2^3^2" << "512";
        QTest::addRow("sinal abaixo da potência") << "-2^2" << "-4";
        QTest::addRow("parênteses") << "(1+2)*3" << "9";
        QTest::addRow("precedência") << "1+2*3" << "7";
        QTest::addRow("raiz") << "sqrt(16)" << "4";
        QTest::addRow("quadrado") << "sqr(3)" << "9";
        QTest::addRow("arredonda meio para cima") << "round(2.5)" << "3";
        QTest::addRow("arredonda meio negativo") << "round(-2.5)" << "-3";
        // Rounding -0.4 in floating point gives a negative zero, which must not be shown as "-0".
        QTest::addRow("arredonda para zero sem sinal") << "round(-0.4)" << "0";
        QTest::addRow("divisão com vírgula") << "10/4" << "2,5";
        QTest::addRow("ponto decimal") << "1.5*2" << "3";
        QTest::addRow("espaços e maiúsculas") << " SQRT( 9 ) + 1 " << "4";
        QTest::addRow("menos tipográfico") << "10\u22124" << "6";
        QTest::addRow("dez dígitos") << "2/3" << "0,6666666667";
        QTest::addRow("número grande") << "10^20" << "1e+20";
        QTest::addRow("número só") << "1500" << "1500";
        // An undefined result is still a value: these three texts give "NAN", not the empty
        // optional of a refused text.
        QTest::addRow("divisão por zero") << "1/0" << "NAN";
        QTest::addRow("zero por zero") << "0/0" << "NAN";
        QTest::addRow("raiz negativa") << "sqrt(-1)" << "NAN";
        QTest::addRow("nome") << "Maria" << "";
        QTest::addRow("vírgula decimal") << "1,5+1" << "";
        QTest::addRow("função desconhecida") << "exp(1)" << "";
        QTest::addRow("parêntese aberto") << "(1+2" << "";
        QTest::addRow("operador sobrando") << "1+" << "";
        QTest::addRow("dois pontos") << "1.2.3" << "";
        // The hyphen could pass for a minus, but 123.456.789 has two points and is no number, so a
        // CPF is not taken for a subtraction.
        QTest::addRow("CPF") << "123.456.789-09" << "";
        QTest::addRow("vazio") << "" << "";
        // Well formed and worth 1, yet refused: a parser that calls itself for each parenthesis
        // could run out of stack without a limit on nesting.
        QTest::addRow("aninhamento sem fim") << QString(5000, u'(') + "1" + QString(5000, u')') << "";
    }
    void valores()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        const std::optional<QString> v = ParseExpr(texto);
        // An empty expectation demands an empty optional. In the other branch a placeholder
        // replaces a missing value, so the failure message shows that the text was refused.
        if (esperado.isEmpty())
            QVERIFY2(!v, qPrintable(v.value_or(QString())));
        else
            QCOMPARE(v.value_or(QStringLiteral("<nenhum>")), esperado);
    }
};

QTEST_GUILESS_MAIN(tst_ParseExpr)
#include "tst_ParseExpr.moc"
