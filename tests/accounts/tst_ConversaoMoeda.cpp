// The arithmetic of a transfer between currencies: the quote from two stored quotes in
// either direction, each side's value from the other, and the received amount of a stored
// transfer and back, with the guards for quotes of 0 or less.
#include "accounts/ConversaoMoeda.h"

#include <QTest>

// Lets Money travel inside a QVariant, which is how the data columns and QFETCH carry it.
Q_DECLARE_METATYPE(Money)

namespace {
// Takes a decimal comma, as in "0,2". The result is dereferenced unchecked, so the text must be a
// valid amount.
Money m(const char *texto) { return *Money::fromText(QString::fromLatin1(texto)); }
} // namespace

// Qt Test runs each slot once for every row of the _data slot with the same name, so a new case
// needs just a new row.
class tst_ConversaoMoeda : public QObject
{
    Q_OBJECT

private slots:
    void cotacao_data();
    void cotacao();
    void valores_data();
    void valores();
    void transferenciaGuardada_data();
    void transferenciaGuardada();
};

// The quote is dest / orig, or orig / dest when invertida, kept to four places: 6,1 / 5,25 =
// 1,16190... gives 1,1619.
void tst_ConversaoMoeda::cotacao_data()
{
    QTest::addColumn<Money>("orig");
    QTest::addColumn<Money>("dest");
    QTest::addColumn<bool>("invertida");
    QTest::addColumn<Money>("esperada");
    QTest::addRow("real para dólar a 5") << m("1") << m("5") << false << m("5");
    QTest::addRow("real para dólar a 5, trocada") << m("1") << m("5") << true << m("0,2");
    QTest::addRow("1/3 com quatro casas") << m("3") << m("1") << false << m("0,3333");
    // 0,66666... must end in 7; the 1/3 row above could not tell rounding from cutting off.
    QTest::addRow("2/3 arredonda") << m("3") << m("2") << false << m("0,6667");
    QTest::addRow("entre duas estrangeiras") << m("5,25") << m("6,1") << false << m("1,1619");
    // A quote of 0 or less is replaced by 1 before dividing: here 5 / 1 = 5, and in the next row 4
    // / 1 = 4.
    QTest::addRow("cotação de origem 0 conta 1") << m("0") << m("5") << false << m("5");
    QTest::addRow("cotação de destino negativa conta 1") << m("4") << m("-2") << true << m("4");
}

void tst_ConversaoMoeda::cotacao()
{
    QFETCH(Money, orig);
    QFETCH(Money, dest);
    QFETCH(bool, invertida);
    QFETCH(Money, esperada);
    QCOMPARE(ConversaoMoeda::Cotacao(orig, dest, invertida), esperada);
}

// Destino divides by the quote, or multiplies when invertida, and Origem does the opposite.
void tst_ConversaoMoeda::valores_data()
{
    QTest::addColumn<Money>("origem");
    QTest::addColumn<Money>("cotacao");
    QTest::addColumn<bool>("invertida");
    QTest::addColumn<Money>("destino");
    QTest::addColumn<Money>("deVolta");  // origin computed back from the destination
    QTest::addRow("divide pela cotação") << m("100") << m("5") << false << m("20") << m("100");
    QTest::addRow("multiplica quando trocada") << m("100") << m("0,2") << true << m("20") << m("100");
    // 100 / 3 is stored as 33,3333, and 33,3333 x 3 = 99,9999, so the way back loses 0,0001.
    QTest::addRow("dízima fica em quatro casas") << m("100") << m("3") << false << m("33,3333") << m("99,9999");
    QTest::addRow("cotação 0 deixa o valor") << m("100") << m("0") << false << m("100") << m("100");
    QTest::addRow("cotação negativa deixa o valor") << m("100") << m("-1") << true << m("100") << m("100");
}

void tst_ConversaoMoeda::valores()
{
    QFETCH(Money, origem);
    QFETCH(Money, cotacao);
    QFETCH(bool, invertida);
    QFETCH(Money, destino);
    QFETCH(Money, deVolta);
    QCOMPARE(ConversaoMoeda::Destino(origem, cotacao, invertida), destino);
    // Starts from the row's rounded destino, which is why deVolta has a column of its own.
    QCOMPARE(ConversaoMoeda::Origem(destino, cotacao, invertida), deVolta);
}

void tst_ConversaoMoeda::transferenciaGuardada_data()
{
    QTest::addColumn<Money>("valor");
    QTest::addColumn<Money>("cotacao");
    QTest::addColumn<QVariant>("regra");
    QTest::addColumn<Money>("recebido");
    QTest::addRow("regra 0 divide") << m("100") << m("5") << QVariant(0) << m("20");
    QTest::addRow("regra 1 multiplica") << m("100") << m("0,2") << QVariant(1) << m("20");
    // A null rule ignores the quote: 100 stays 100 although the quote is 5.
    QTest::addRow("sem regra, como as vistas de saldo") << m("100") << m("5") << QVariant() << m("100");
    QTest::addRow("cotação 0 conta 1") << m("100") << m("0") << QVariant(0) << m("100");
    QTest::addRow("cotação negativa conta 1") << m("100") << m("-3") << QVariant(1) << m("100");
}

void tst_ConversaoMoeda::transferenciaGuardada()
{
    QFETCH(Money, valor);
    QFETCH(Money, cotacao);
    QFETCH(QVariant, regra);
    QFETCH(Money, recebido);
    QCOMPARE(ConversaoMoeda::Recebido(valor, cotacao, regra), recebido);
    // Expects exactly valor again, so rows here must convert without a remainder; 100 at a quote
    // of 3 would not come back whole.
    QCOMPARE(ConversaoMoeda::Enviado(recebido, cotacao, regra), valor);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_ConversaoMoeda)
#include "tst_ConversaoMoeda.moc"
