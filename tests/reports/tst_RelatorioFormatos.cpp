// The report helpers: amounts and dates under the reports' display patterns, and the
// periods on a fixed clock.

#include "data/Relogio.h"
#include "reports/RelatorioFormatos.h"

#include <QtTest>

using namespace RelatorioFormatos;

// Checks the report helpers as plain functions: a value and a display pattern go in and the exact
// text is compared, or dates go in and a period limit or a count comes out. Most tests come in
// pairs, where the _data slot fills a table and the slot of the same name runs once for each of
// its rows. No data file is needed. The one shared state is the program's clock, which the last
// test fixes and cleanup releases.
class tst_RelatorioFormatos : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test and every data row, also after a failed comparison, so a
    // fixed clock cannot leak into the next case.
    void cleanup() { Relogio::Soltar(); }

    void valores_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("texto");
        // The part after the semicolon is the pattern for negative amounts. An amount that rounds
        // to zero uses the first part: -0.001 gives "0,00" and not "(0,00)".
        const QString dinheiro = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
        QTest::newRow("money") << 1234567.891 << dinheiro << "1.234.567,89";
        QTest::newRow("money negative in brackets") << -1234.5 << dinheiro << "(1.234,50)";
        QTest::newRow("money zero") << 0.0 << dinheiro << "0,00";
        QTest::newRow("money below a cent negative") << -0.001 << dinheiro << "0,00";
        // As a double 2.005 lies slightly below its written value, so rounding the raw binary
        // number would give 2,00. The expected 2,01 needs rounding on the decimal value.
        QTest::newRow("half a cent away from zero") << 2.005 << dinheiro << "2,01";
        QTest::newRow("footer text") << 1500.0 << "Receitas: #,#,#0.00" << "Receitas: 1.500,00";
        QTest::newRow("footer negative section")
            << -42.1 << "Despesas: #,#,#,#0.00;Despesas: (#,#,#,#,#0.00)" << "Despesas: (42,10)";
        // Without a negative section the minus sign goes before the whole text, the literal label
        // included.
        QTest::newRow("footer without negative section") << -3.0 << "Saldo: #,#,#,#0.00" << "-Saldo: 3,00";
        QTest::newRow("running number") << 7.0 << "#0000" << "0007";
        QTest::newRow("running number wider") << 123456.0 << "#0000" << "123456";
    }
    void valores()
    {
        QFETCH(double, valor);
        QFETCH(QString, mascara);
        QFETCH(QString, texto);
        QCOMPARE(Valor(valor, mascara), texto);
    }

    void datas_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("texto");
        // Day, month, hour, minute and second are all different single digits, so a swapped part
        // or a lost leading zero shows in the text.
        const QDateTime d(QDate(2026, 3, 5), QTime(14, 7, 9));
        QTest::newRow("dd/mmm") << d << "dd/mmm" << "05/mar";
        QTest::newRow("mmm/yy") << d << "mmm/yy" << "mar/26";
        QTest::newRow("mmm/yyyy") << QDateTime(QDate(2025, 12, 1), QTime()) << "mmm/yyyy" << "dez/2025";
        QTest::newRow("mmmm") << QDateTime(QDate(2026, 2, 1), QTime()) << "mmmm" << "fevereiro";
        QTest::newRow("mmmm/yyyy") << d << "mmmm/yyyy" << "março/2026";
        // Minutes are nn, because mm already stands for the month.
        QTest::newRow("print moment") << d << "dd/mm/yyyy hh:nn:ss" << "05/03/2026 14:07:09";
        QTest::newRow("yyyy") << d << "yyyy" << "2026";
        QTest::newRow("dd/mm") << d << "dd/mm" << "05/03";
    }
    void datas()
    {
        QFETCH(QDateTime, momento);
        QFETCH(QString, mascara);
        QFETCH(QString, texto);
        QCOMPARE(DataHora(momento, mascara), texto);
        // Data gets no time of day, so it can only match when the pattern has no hour or the
        // moment is midnight. This leaves out the "print moment" row.
        if (momento.time() == QTime(0, 0) || !mascara.contains(u'h'))
            QCOMPARE(Data(momento.date(), mascara), texto);
    }

    void nomesDosMeses()
    {
        const QStringList curtos{"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(MesAbreviado(m), curtos.at(m - 1));
        QCOMPARE(MesExtenso(3), QStringLiteral("março"));
        QCOMPARE(MesExtenso(12), QStringLiteral("dezembro"));
        // Numbers outside 1 to 12 give an empty string instead of reading past the names.
        QCOMPARE(MesAbreviado(0), QString());
        QCOMPARE(MesExtenso(13), QString());
    }

    void periodos_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QDate>("semana");
        QTest::addColumn<QDate>("mes");
        QTest::addColumn<QDate>("ano");
        QTest::addColumn<QDateTime>("fimMes");
        QTest::newRow("thursday") << QDate(2026, 3, 5) << QDate(2026, 3, 2) << QDate(2026, 3, 1) << QDate(2026, 1, 1)
                                  << QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 999));
        QTest::newRow("monday itself") << QDate(2026, 3, 2) << QDate(2026, 3, 2) << QDate(2026, 3, 1)
                                       << QDate(2026, 1, 1) << QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 999));
        // Weeks start on Monday, so Sunday 2023-01-01 belongs to the week begun on 2022-12-26.
        QTest::newRow("sunday goes back six days, over a year")
            << QDate(2023, 1, 1) << QDate(2022, 12, 26) << QDate(2023, 1, 1) << QDate(2023, 1, 1)
            << QDateTime(QDate(2023, 1, 31), QTime(23, 59, 59, 999));
        QTest::newRow("leap february") << QDate(2024, 2, 10) << QDate(2024, 2, 5) << QDate(2024, 2, 1)
                                       << QDate(2024, 1, 1) << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    }
    void periodos()
    {
        QFETCH(QDate, data);
        QFETCH(QDate, semana);
        QFETCH(QDate, mes);
        QFETCH(QDate, ano);
        QFETCH(QDateTime, fimMes);
        QCOMPARE(InicioSemana(data), semana);
        QCOMPARE(InicioMes(data), mes);
        QCOMPARE(InicioAno(data), ano);
        QCOMPARE(FimMes(data), fimMes);
        QCOMPARE(FimDia(data), QDateTime(data, QTime(23, 59, 59, 999)));
        // An invalid date must stay invalid and not turn into some real day.
        QVERIFY(!InicioSemana(QDate()).isValid());
        QVERIFY(!FimMes(QDate()).isValid());
    }

    void mesesEAnosInteiros_data()
    {
        QTest::addColumn<QDateTime>("de");
        QTest::addColumn<QDateTime>("ate");
        QTest::addColumn<int>("meses");
        QTest::addColumn<int>("anos");
        auto dia = [](int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(0, 0)); };
        // The rows fit average lengths of 30.4375 days a month and 365.25 a year, with the
        // fraction dropped. 33 days are 1.08 months and count 1, while 30 days are 0.99 and count
        // 0.
        QTest::newRow("33 days is one month") << dia(2026, 1, 15) << dia(2026, 2, 17) << 1 << 0;
        QTest::newRow("30 days is no month") << dia(2026, 1, 1) << dia(2026, 1, 31) << 0 << 0;
        QTest::newRow("to the end of a quarter") << dia(2026, 1, 1) << FimDia(QDate(2026, 3, 31))
                                               << 2 << 0;
        // 365 days are 11.99 average months and just under one average year, hence 11 and 0. The
        // 366 days of 2024 pass both limits.
        QTest::newRow("a year of 365 days is not a whole year") << dia(2025, 1, 1) << dia(2026, 1, 1) << 11 << 0;
        QTest::newRow("a leap year is") << dia(2024, 1, 1) << dia(2025, 1, 1) << 12 << 1;
        QTest::newRow("three years to the last moment")
            << dia(2023, 1, 1) << FimDia(QDate(2025, 12, 31)) << 36 << 3;
        // 59 days back are -1.94 months. The fraction is cut towards zero, so the result is -1 and
        // not -2.
        QTest::newRow("backwards") << dia(2026, 3, 1) << dia(2026, 1, 1) << -1 << 0;
    }
    void mesesEAnosInteiros()
    {
        QFETCH(QDateTime, de);
        QFETCH(QDateTime, ate);
        QFETCH(int, meses);
        QFETCH(int, anos);
        QCOMPARE(MesesInteiros(de, ate), meses);
        QCOMPARE(AnosInteiros(de, ate), anos);
    }

    void noRelogioDoPrograma()
    {
        Relogio::Fixar(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(Hoje(), QDate(2026, 3, 5));
        QCOMPARE(MomentoImpressao(), QStringLiteral("05/03/2026 14:07:09"));
        QCOMPARE(InicioSemana(Hoje()), QDate(2026, 3, 2));
    }
};

QTEST_GUILESS_MAIN(tst_RelatorioFormatos)
#include "tst_RelatorioFormatos.moc"
