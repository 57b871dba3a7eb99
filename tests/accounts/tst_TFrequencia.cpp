// The repetition rule: the next due date of every kind, the due dates of installments, and
// the kinds read from numbers.
#include "accounts/TFrequencia.h"

#include <QTest>

// Kinds go in as plain numbers in most rows: 1 steps by days, 2 by weeks, 3 by months, 4 by years,
// and 0 does not repeat. Two rules are kept apart here: ProximoVencimento() steps from the date it
// is given, while VencimentosDasParcelas() counts from the first date.
class tst_TFrequencia : public QObject
{
    Q_OBJECT

private slots:
    void proximoVencimento_data();
    void proximoVencimento();
    void serieMensalGuardaODiaEncurtado();
    void vencimentosDasParcelas_data();
    void vencimentosDasParcelas();
    void tipoPorNumero_data();
    void tipoPorNumero();
};

void tst_TFrequencia::proximoVencimento_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("esperado");
    QTest::addRow("mensal, fim de janeiro em ano bissexto") << 3 << 1 << QDate(2024, 1, 31) << QDate(2024, 2, 29);
    QTest::addRow("mensal, fim de janeiro") << 3 << 1 << QDate(2023, 1, 31) << QDate(2023, 2, 28);
    // The day is cut to the length of the target month: December plus two is February 2024, which
    // has no 31st, so the result is the 29th.
    QTest::addRow("bimestral, 31 de dezembro") << 3 << 2 << QDate(2023, 12, 31) << QDate(2024, 2, 29);
    QTest::addRow("semestral, vira o ano") << 3 << 6 << QDate(2024, 8, 31) << QDate(2025, 2, 28);
    QTest::addRow("anual, 29 de fevereiro") << 4 << 1 << QDate(2024, 2, 29) << QDate(2025, 2, 28);
    QTest::addRow("a cada 4 anos, 29 de fevereiro") << 4 << 4 << QDate(2024, 2, 29) << QDate(2028, 2, 29);
    QTest::addRow("diário") << 1 << 1 << QDate(2024, 2, 28) << QDate(2024, 2, 29);
    QTest::addRow("a cada 10 dias") << 1 << 10 << QDate(2024, 12, 25) << QDate(2025, 1, 4);
    QTest::addRow("a cada 28 dias") << 1 << 28 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::addRow("semanal") << 2 << 1 << QDate(2024, 3, 4) << QDate(2024, 3, 11);
    // The label says 15 days, but kind 2 with interval 2 means two weeks: 14 days from Monday 4
    // March is Monday 18 March.
    QTest::addRow("a cada 15 dias, de segunda a segunda") << 2 << 2 << QDate(2024, 3, 4) << QDate(2024, 3, 18);
    QTest::addRow("intervalo 0 conta como 1, mensal") << 3 << 0 << QDate(2024, 3, 4) << QDate(2024, 4, 4);
    QTest::addRow("intervalo negativo conta como 1, diário") << 1 << -3 << QDate(2024, 3, 4) << QDate(2024, 3, 5);
    // A kind that does not repeat gives back the date it received; the unknown kinds 7 and -1
    // below behave the same way, whatever their interval.
    QTest::addRow("uma única vez") << 0 << 1 << QDate(2024, 3, 4) << QDate(2024, 3, 4);
    QTest::addRow("tipo desconhecido") << 7 << 1 << QDate(2024, 3, 4) << QDate(2024, 3, 4);
    QTest::addRow("tipo negativo") << -1 << 3 << QDate(2024, 3, 4) << QDate(2024, 3, 4);
}

void tst_TFrequencia::proximoVencimento()
{
    QFETCH(int, tipo);
    QFETCH(int, intervalo);
    QFETCH(QDate, de);
    QFETCH(QDate, esperado);
    QCOMPARE(TFrequencia(0, QStringLiteral("x"), tipo, intervalo, true).ProximoVencimento(de), esperado);
}

void tst_TFrequencia::serieMensalGuardaODiaEncurtado()
{
    const TFrequencia mensal(tfMensal, 1);
    QDate d(2024, 1, 31);
    QList<QDate> serie;
    // Each result is the start of the next step, so the 31st is lost after February: 29/02 leads
    // to 29/03, not 31/03.
    for (int i = 0; i < 3; ++i)
        serie << (d = mensal.ProximoVencimento(d));
    QCOMPARE(serie, (QList<QDate>{QDate(2024, 2, 29), QDate(2024, 3, 29), QDate(2024, 4, 29)}));
}

void tst_TFrequencia::vencimentosDasParcelas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QList<QDate>>("esperado");
    using D = QDate;
    // The day is cut for each month on its own, so 31/03 follows 29/02. Chained calls to
    // ProximoVencimento() would give 29/03 instead.
    QTest::addRow("mensal de 31/01/2024 em 6")
        << 3 << 1 << D(2024, 1, 31)
        << QList<D>{D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 31), D(2024, 4, 30), D(2024, 5, 31), D(2024, 6, 30)};
    QTest::addRow("mensal de 31/01/2023 em 4")
        << 3 << 1 << D(2023, 1, 31) << QList<D>{D(2023, 1, 31), D(2023, 2, 28), D(2023, 3, 31), D(2023, 4, 30)};
    QTest::addRow("mensal de 30/01/2024 em 4")
        << 3 << 1 << D(2024, 1, 30) << QList<D>{D(2024, 1, 30), D(2024, 2, 29), D(2024, 3, 30), D(2024, 4, 30)};
    QTest::addRow("bimestral de 31/12/2023 em 3")
        << 3 << 2 << D(2023, 12, 31) << QList<D>{D(2023, 12, 31), D(2024, 2, 29), D(2024, 4, 30)};
    // Counting from the first date brings the 29th back in 2028, after three years cut to the
    // 28th.
    QTest::addRow("anual de 29/02/2024 em 5")
        << 4 << 1 << D(2024, 2, 29)
        << QList<D>{D(2024, 2, 29), D(2025, 2, 28), D(2026, 2, 28), D(2027, 2, 28), D(2028, 2, 29)};
    QTest::addRow("semanal de sábado 20/01/2024 em 6")
        << 2 << 1 << D(2024, 1, 20)
        << QList<D>{D(2024, 1, 20), D(2024, 1, 27), D(2024, 2, 3), D(2024, 2, 10), D(2024, 2, 17), D(2024, 2, 24)};
    QTest::addRow("diário de 30/01/2024 em 3")
        << 1 << 1 << D(2024, 1, 30) << QList<D>{D(2024, 1, 30), D(2024, 1, 31), D(2024, 2, 1)};
    QTest::addRow("uma só") << 3 << 1 << D(2024, 1, 31) << QList<D>{D(2024, 1, 31)};
    // The expected list also sets how many dates are asked for, so an empty list here asks for 0
    // installments and must get an empty list back.
    QTest::addRow("nenhuma") << 3 << 1 << D(2024, 1, 31) << QList<D>{};
}

void tst_TFrequencia::vencimentosDasParcelas()
{
    QFETCH(int, tipo);
    QFETCH(int, intervalo);
    QFETCH(QDate, primeiro);
    QFETCH(QList<QDate>, esperado);
    const TFrequencia f(0, QStringLiteral("x"), tipo, intervalo, true);
    QCOMPARE(f.VencimentosDasParcelas(primeiro, int(esperado.size())), esperado);
}

void tst_TFrequencia::tipoPorNumero_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("repete");
    for (int i = 1; i <= 4; ++i)
        QTest::addRow("%d", i) << i << i << true;
    // Numbers outside 1 to 4 are read as tfUnica, so TipoAsInteger() gives back that kind and not
    // the number passed in.
    QTest::addRow("0") << 0 << int(tfUnica) << false;
    QTest::addRow("5") << 5 << int(tfUnica) << false;
    QTest::addRow("-2") << -2 << int(tfUnica) << false;
}

void tst_TFrequencia::tipoPorNumero()
{
    QFETCH(int, numero);
    QFETCH(int, tipo);
    QFETCH(bool, repete);
    // Interval 2 must survive even where the kind falls back to tfUnica.
    const TFrequencia f(9, QStringLiteral("Regra"), numero, 2, false);
    QCOMPARE(f.TipoAsInteger(), tipo);
    QCOMPARE(f.Repete(), repete);
    QCOMPARE(f.ID(), 9);
    QCOMPARE(f.Intervalo(), 2);
    QVERIFY(!f.Editavel());
}

// Runs without an application object, which plain date arithmetic does not need.
QTEST_APPLESS_MAIN(tst_TFrequencia)
#include "tst_TFrequencia.moc"
