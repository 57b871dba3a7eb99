// The figures of the account reports without a screen, on a real data file: the balance
// summary's sums (the transfer rule, cancelled and later rows, the chosen date, no account
// chosen) and the balance history's points and accumulated balances, checked against the
// accounts module's own balance.

#include "accounts/ContasFixture.h"

#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "reports/TSaldoContasRelDados.h"
#include "reports/TSaldoNoTempoDados.h"

#include <QtTest>

// Runs the two account report classes against a real data file and compares their figures with
// fixed numbers and with ContaData->GetSaldoConta. One file serves the whole run, and init empties
// it and makes two new accounts before each case. A test writes entries through the fixture, loads
// the report data and reads the resulting datasets or lists. The clock stays on 2024-03-20 from
// the first test to the last.
class tst_RelatoriosContasDados : public QObject
{
    Q_OBJECT
    ContasFixture fx;
    // The ids of the two accounts. They change with every case, because init creates the accounts
    // anew.
    int m_a = 0;
    int m_b = 0;

    // The summary's balance of each account, by name.
    static QMap<QString, double> saldos(TSaldoContasRelDados &aDados)
    {
        // Keyed by account name, so accounts in one test need different names, or the later row
        // replaces the earlier. The loop moves the dataset's own cursor to the end.
        QMap<QString, double> r;
        TDataSet &ds = *aDados.qrResContas;
        for (ds.first(); !ds.eof(); ds.next())
            r[ds.fieldByName(QStringLiteral("NOME")).asString()] = ds.fieldByName(QStringLiteral("Saldo")).asFloat();
        return r;
    }

private slots:
    void initTestCase()
    {
        // A skip here skips all the tests of the class, so a build without the template does not
        // count as a failure.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(fx.abrir());
        Relogio::Fixar(QDate(2024, 3, 20));
    }
    void cleanupTestCase()
    {
        Relogio::Soltar();
        fx.fechar();
    }
    // A helper in spite of its place among the slots: Qt Test runs only slots without parameters.
    // It leaves type and status at the defaults of NovoLanc.
    void receita(int aConta, double aValor, const QDate &aData)
    {
        NovoLanc l;
        l.conta = aConta;
        l.valor = aValor;
        l.data = aData;
        fx.lanc(l);
    }
    void init()
    {
        // Runs before every data row too, so no entry or account of one case can add to the
        // balances of the next.
        ExecutarComando(QStringLiteral("delete from LANCAMENTOS"));
        ExecutarComando(QStringLiteral("delete from CONTA"));
        m_a = fx.conta({QStringLiteral("Conta A")});
        m_b = fx.conta({QStringLiteral("Conta B")});
    }

    void transferenciaRecebidaPelaRegra_data();
    void transferenciaRecebidaPelaRegra();
    void canceladosPosterioresEDataEscolhida();
    void nenhumaContaEscolhida();
    void pontos_data();
    void pontos();
    void saldosAcumuladosIguaisAoModulo();
    void tabelaUmaLinhaPorPontoEConta();
};

void tst_RelatoriosContasDados::transferenciaRecebidaPelaRegra_data()
{
    QTest::addColumn<QVariant>("transferencia");
    QTest::addColumn<double>("cotacao");
    QTest::addColumn<double>("recebido");
    // For 100 sent at a quote of 2, rule 1 multiplies to 200, rule 0 divides to 50, and a null
    // rule ignores the quote and leaves 100. A quote of 0 counts as 1, so the amount arrives as
    // 100 and is not wiped out.
    QTest::addRow("multiplicada (1)") << QVariant(1) << 2.0 << 200.0;
    QTest::addRow("dividida (0)") << QVariant(0) << 2.0 << 50.0;
    QTest::addRow("sem regra (null)") << QVariant() << 2.0 << 100.0;
    QTest::addRow("cotação zero conta 1") << QVariant(1) << 0.0 << 100.0;
}

void tst_RelatoriosContasDados::transferenciaRecebidaPelaRegra()
{
    QFETCH(QVariant, transferencia);
    QFETCH(double, cotacao);
    QFETCH(double, recebido);
    NovoLanc t;
    t.conta = m_a;
    // Type 2 is a transfer: a single row that carries both accounts, so this one entry must move
    // both balances.
    t.tipo = 2;
    t.valor = 100;
    t.contaTransf = m_b;
    t.transferencia = transferencia;
    t.cotacao = cotacao;
    fx.lanc(t);

    TSaldoContasRelDados dados;
    dados.Carregar({m_a, m_b}, QDate(2024, 3, 20));
    const QMap<QString, double> s = saldos(dados);
    // The sender loses the amount as entered under every rule; only the receiving side is
    // converted.
    QCOMPARE(s.value(QStringLiteral("Conta A")), -100.0);
    QCOMPARE(s.value(QStringLiteral("Conta B")), recebido);
    // The same figure the accounts screen shows for B on that date.
    QCOMPARE(s.value(QStringLiteral("Conta B")), ContaData->GetSaldoConta(m_b, QDate(2024, 3, 20)).toDouble());
}

void tst_RelatoriosContasDados::canceladosPosterioresEDataEscolhida()
{
    const QDate dia(2024, 3, 10);
    // Hides the member of the same name inside this test, because a status is needed here and the
    // account is fixed.
    auto receita = [&](double v, const QDate &d, int status = 0) {
        NovoLanc l;
        l.conta = m_a;
        l.valor = v;
        l.data = d;
        l.status = status;
        fx.lanc(l);
    };
    receita(1000, dia.addDays(-5));
    receita(10, dia);                 // on the chosen date: counts
    receita(7, dia.addDays(1));       // later: does not
    receita(500, dia.addDays(-1), 2); // cancelled: does not
    NovoLanc despesa;
    despesa.conta = m_a;
    despesa.tipo = 1;
    despesa.valor = 250.5;
    despesa.data = dia;
    fx.lanc(despesa);
    // The same expense is entered again as cancelled. If it counted, the expense total would be
    // 501 instead of 250.5.
    despesa.status = 2;
    fx.lanc(despesa);

    TSaldoContasRelDados dados;
    dados.Carregar({m_a}, dia);
    QCOMPARE(dados.qrResContas->recordCount(), 1);
    // 1000 + 10 in incomes less 250.5 in expenses gives 759.5. The totals checked next are both
    // positive, so the expense total carries no minus sign.
    QCOMPARE(saldos(dados).value(QStringLiteral("Conta A")), 759.5);
    QCOMPARE(dados.qrResContas->fieldByName(QStringLiteral("TOTALRECEITAS")).asFloat(), 1010.0);
    QCOMPARE(dados.qrResContas->fieldByName(QStringLiteral("TOTALDESPESAS")).asFloat(), 250.5);
    QCOMPARE(saldos(dados).value(QStringLiteral("Conta A")), ContaData->GetSaldoConta(m_a, dia).toDouble());
}

void tst_RelatoriosContasDados::nenhumaContaEscolhida()
{
    TSaldoContasRelDados dados;
    dados.Carregar({}, QDate(2024, 3, 20));
    // An empty list in SQL, "in ()", is a syntax error. The id -1 keeps the statement valid and
    // matches no account.
    QCOMPARE(dados.qrResContas->MacroByName(QStringLiteral("Condition1")).asString(), QStringLiteral("( ct.id in (-1) )"));
    QCOMPARE(dados.qrResContas->recordCount(), 0);
    // Loading must leave the dataset's controls enabled also when it finds nothing, or a view
    // bound to it would stop updating.
    QVERIFY(!dados.qrResContas->controlsDisabled());
}

void tst_RelatoriosContasDados::pontos_data()
{
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QDateTime>("de");
    QTest::addColumn<QDateTime>("ate");
    QTest::addColumn<QList<QDate>>("esperados");
    const QDateTime quarta(QDate(2024, 3, 13), QTime(0, 0));
    const QDateTime hoje(QDate(2024, 3, 20), QTime(0, 0));
    // Both ends are points, so seven days apart give eight dates.
    QTest::addRow("diário, últimos 7 dias: 8 pontos")
        << int(isDiario) << quarta << hoje
        << QList<QDate>{QDate(2024, 3, 13), QDate(2024, 3, 14), QDate(2024, 3, 15), QDate(2024, 3, 16),
                        QDate(2024, 3, 17), QDate(2024, 3, 18), QDate(2024, 3, 19), QDate(2024, 3, 20)};
    // 13 March 2024 is a Wednesday, so the series starts on Monday the 11th. The next Monday after
    // the 18th is the 25th, past the end.
    QTest::addRow("semanal: segundas, a primeira antes do início")
        << int(isSemanal) << quarta << hoje << QList<QDate>{QDate(2024, 3, 11), QDate(2024, 3, 18)};
    // Each month touched gives its last day, so the final point, 31 March, lies after the end of
    // the period on the 20th.
    QTest::addRow("mensal: fim de cada mês")
        << int(isMensal) << QDateTime(QDate(2024, 1, 15), QTime(0, 0)) << hoje
        << QList<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)};
    // One month holds no whole quarter, so there is no point, although a month's end falls within
    // the period.
    QTest::addRow("trimestral no mês atual: nenhum")
        << int(isTrimestral) << QDateTime(QDate(2024, 3, 1), QTime(0, 0))
        << QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999)) << QList<QDate>{};
    // Steps of three months from the end of the starting month: these are not the ends of the
    // calendar quarters.
    QTest::addRow("trimestral no ano atual")
        << int(isTrimestral) << QDateTime(QDate(2024, 1, 1), QTime(0, 0))
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))
        << QList<QDate>{QDate(2024, 1, 31), QDate(2024, 4, 30), QDate(2024, 7, 31), QDate(2024, 10, 31)};
    QTest::addRow("período invertido: nenhum") << int(isDiario) << hoje << quarta << QList<QDate>{};
}

void tst_RelatoriosContasDados::pontos()
{
    QFETCH(int, intervalo);
    QFETCH(QDateTime, de);
    QFETCH(QDateTime, ate);
    QFETCH(QList<QDate>, esperados);
    QCOMPARE(TSaldoNoTempoDados::Pontos(de, ate, intervalo), esperados);
}

void tst_RelatoriosContasDados::saldosAcumuladosIguaisAoModulo()
{
    // Incomes, expenses, transfers of every rule both ways, cancelled rows and a row
    // before the first point, over two weeks.
    const QDate inicio(2024, 3, 1);
    // Dated 10 February, before the first point on 29 February, so the first balance must already
    // include it.
    NovoLanc l;
    l.conta = m_a;
    l.valor = 1000;
    l.data = inicio.addDays(-20);
    fx.lanc(l);
    const QList<QVariant> regras{QVariant(1), QVariant(0), QVariant()};
    // The direction of the transfers alternates with i % 2 and the rule with i % 3, so six rounds
    // cover every rule both ways. Entry 5 and transfer 9 are cancelled.
    for (int i = 0; i < 14; ++i) {
        NovoLanc m;
        m.conta = i % 3 == 0 ? m_b : m_a;
        m.tipo = i % 2;
        m.valor = 10 + i;
        m.data = inicio.addDays(i);
        m.status = i == 5 ? 2 : i % 2;
        fx.lanc(m);
        NovoLanc t;
        t.conta = i % 2 ? m_a : m_b;
        t.contaTransf = i % 2 ? m_b : m_a;
        t.tipo = 2;
        t.valor = 7.5 * (i + 1);
        t.cotacao = 2.5;
        t.transferencia = regras.at(i % 3);
        // The added i % 4 makes dates go back between rounds: the transfer of i = 3 falls on day
        // 6, that of i = 4 on day 4. The sums may therefore not rely on the order of entry.
        t.data = inicio.addDays(i + (i % 4));
        t.status = i == 9 ? 2 : 0;
        fx.lanc(t);
    }
    const QList<QDate> pontos = TSaldoNoTempoDados::Pontos(QDateTime(inicio.addDays(-1), QTime(0, 0)),
                                                           QDateTime(inicio.addDays(20), QTime(0, 0)), isDiario);
    // From 29 February to 21 March, both included.
    QCOMPARE(pontos.size(), 22);
    // Each account's list runs parallel to the points: the balance at index i belongs to the date
    // at index i.
    const QHash<int, QList<Money>> saldos = TSaldoNoTempoDados::SaldosNosPontos({m_a, m_b}, pontos);
    for (int conta : {m_a, m_b})
        for (int i = 0; i < pontos.size(); ++i)
            QVERIFY2(saldos.value(conta).value(i) == ContaData->GetSaldoConta(conta, pontos.at(i)),
                     qPrintable(QStringLiteral("conta %1 em %2: %3 / %4")
                                    .arg(conta)
                                    .arg(pontos.at(i).toString(Qt::ISODate))
                                    .arg(saldos.value(conta).value(i).toDouble())
                                    .arg(ContaData->GetSaldoConta(conta, pontos.at(i)).toDouble())));
    // Points out of order keep their places.
    const QHash<int, QList<Money>> invertidos =
        TSaldoNoTempoDados::SaldosNosPontos({m_a}, {pontos.constLast(), pontos.constFirst()});
    // The closing date is asked for first here, so index 0 must hold the closing balance.
    QVERIFY(invertidos.value(m_a).value(0) == saldos.value(m_a).constLast());
    QVERIFY(invertidos.value(m_a).value(1) == saldos.value(m_a).constFirst());
}

void tst_RelatoriosContasDados::tabelaUmaLinhaPorPontoEConta()
{
    receita(m_b, 40, QDate(2024, 3, 14));
    // A card account that is left out of the first load and asked for only in the second.
    const int cartao = fx.conta({QStringLiteral("Cartão"), 2, 1000, 10, 3});
    TSaldoNoTempoDados dados;
    dados.Carregar(1, {m_a, m_b}, QDateTime(QDate(2024, 3, 13), QTime(0, 0)), QDateTime(QDate(2024, 3, 15), QTime(0, 0)),
                   isDiario);
    // The currency limits the accounts as well as the chosen ids, so a chosen account in another
    // currency drops out.
    QCOMPARE(dados.qrContas->MacroByName(QStringLiteral("Condition1")).asString(),
             QStringLiteral("ct.moeda_ID = 1 and ( ct.id in (%1,%2) )").arg(m_a).arg(m_b));
    // The reference is used again after the second load, so it must still be the same dataset
    // then.
    TDataSet &t = *dados.mtbSaldoNoTempo;
    // Three days for two accounts. Each day lists both accounts before the next day starts, also
    // where nothing was entered.
    QCOMPARE(t.recordCount(), 6);
    QVERIFY(!t.controlsDisabled());
    QStringList linhas;
    for (t.first(); !t.eof(); t.next())
        linhas << t.fieldByName(QStringLiteral("Conta_Nome")).asString() + QLatin1Char(' ')
                      + t.fieldByName(QStringLiteral("Data")).asDate().toString(QStringLiteral("dd")) + QLatin1Char(' ')
                      + QString::number(t.fieldByName(QStringLiteral("SaldoAtual")).asFloat());
    // The 40 entered on the 14th shows from that day on and is carried to the 15th, which has no
    // entry of its own.
    QCOMPARE(linhas, (QStringList{"Conta A 13 0", "Conta B 13 0", "Conta A 14 0", "Conta B 14 40", "Conta A 15 0",
                                  "Conta B 15 40"}));
    // Another currency's accounts are not in the table.
    dados.Carregar(2, {m_a, m_b, cartao}, QDateTime(QDate(2024, 3, 13), QTime(0, 0)),
                   QDateTime(QDate(2024, 3, 15), QTime(0, 0)), isDiario);
    // A load that finds no account must also clear the six rows of the load before.
    QCOMPARE(t.recordCount(), 0);
}

QTEST_GUILESS_MAIN(tst_RelatoriosContasDados)
#include "tst_RelatoriosContasDados.moc"
