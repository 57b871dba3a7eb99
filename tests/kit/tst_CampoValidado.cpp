// What an amount and a date field let in as typed, and the field's hint that names a refused value.
#include "kit/CampoValidado.h"

#include <QLineEdit>
#include <QTest>

// Each data-driven check takes its rows from the slot of the same name ending in _data; Qt Test
// fetches one row per run of the check.
class tst_CampoValidado : public QObject
{
    Q_OBJECT

private slots:
    void valor_data();
    void valor();
    void data_data();
    void data();
    void avisoDevolveADicaPropria();
};

// Pairs a typed text with whether the amount validator must answer Acceptable to it. What may
// still grow into an amount counts as accepted too, such as a lone sign or a comma with no digit
// before it.
void tst_CampoValidado::valor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    // The text serves both as the row's name in the test log and, decoded from UTF-8, as the value
    // to validate.
    const auto row = [](const char *t, bool ok) { QTest::newRow(t) << QString::fromUtf8(t) << ok; };
    row("", true);
    row("1.234,56", true);
    row("-12,5", true);
    row("+3", true);
    row(" -", true);
    row("(1.234,56)", true);
    row(",5", true);
    row("12a", false);
    row("1,2,3", false);
    // A thousands dot may stand before the decimal comma, as in 1.234,56, but not after it.
    row("1,2.3", false);
    row("5-", false);
    row("--5", false);
    row("-(5)", false);
    row("(5)1", false);
    row("5)", false);
    row("R$ 5", false);
    row("1e5", false);
    row("١٢", false);  // digits of another script
}

void tst_CampoValidado::valor()
{
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    kit::TValidadorValor v;
    int pos = 0;
    // Intermediate and Invalid both count as refused here, so an unfinished text listed as true
    // must come back as Acceptable, not as Intermediate.
    QCOMPARE(v.validate(texto, pos) == QValidator::Acceptable, aceito);
}

void tst_CampoValidado::data_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    const auto row = [](const char *t, bool ok) { QTest::newRow(t) << QString::fromUtf8(t) << ok; };
    row("", true);
    row("31/02/2026", true);  // a date that does not exist is refused on leaving, not as typed
    row("1/2/26", true);
    row("1/", true);
    row("3a", false);
    row("1/2/3/4", false);
    // Digits are limited per part: three for the day are refused here, and five for the year in
    // the next row.
    row("123/1/2026", false);
    row("1/2/20261", false);
    row("1-2-2026", false);
}

void tst_CampoValidado::data()
{
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    kit::TValidadorData v;
    int pos = 0;
    QCOMPARE(v.validate(texto, pos) == QValidator::Acceptable, aceito);
}

void tst_CampoValidado::avisoDevolveADicaPropria()
{
    QLineEdit e;
    e.setToolTip(QStringLiteral("Valor do lançamento"));
    kit::AvisarCampo(&e, QStringLiteral("primeiro"));
    // A second notice replaces the first but must not take it for the field's own hint, or
    // clearing would bring back "primeiro".
    kit::AvisarCampo(&e, QStringLiteral("segundo"));
    QCOMPARE(e.toolTip(), QStringLiteral("segundo"));
    QCOMPARE(kit::AvisoCampo(&e), QStringLiteral("segundo"));
    kit::LimparAvisoCampo(&e);
    QCOMPARE(e.toolTip(), QStringLiteral("Valor do lançamento"));
    QCOMPARE(kit::AvisoCampo(&e), QString());
    // Clearing with no notice set must leave the field's own hint alone.
    kit::LimparAvisoCampo(&e);
    QCOMPARE(e.toolTip(), QStringLiteral("Valor do lançamento"));
}

QTEST_MAIN(tst_CampoValidado)
#include "tst_CampoValidado.moc"
