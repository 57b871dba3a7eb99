// The home summary's figures through a real data file with the clock set: account and card
// balances (cancelled and future rows, the transfer rule, the sum flag, the card's limit and
// next invoice), the currencies, income and expense by top-level category with the chart's
// "(Outros)", the period, and the upcoming scheduled items.
#include "KitTestResponder.h"
#include "schedules/ProgramacaoFixture.h"

#include "app/TSettings.h"
#include "reports/TResFinanceiroData.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Two decimals with a dot, so a figure compares as plain text: 1070 becomes "1070.00". A mismatch
// then prints readable amounts.
QString texto(Money m) { return QString::number(m.toDouble(), 'f', 2); }

// A summary or chart table as "name=total, ..." in its order.
QString linhas(TDataSet &t)
{
    // Walks the table from the first row and leaves the cursor past the last one, so a caller that
    // wants a single row afterwards must locate it again.
    QStringList r;
    for (t.first(); !t.eof(); t.next())
        r << t.fieldByName(QStringLiteral("PlanConta")).asString() + QLatin1Char('=')
                + texto(t.fieldByName(QStringLiteral("Total")).asMoney());
    return r.join(QStringLiteral(", "));
}

} // namespace

// Each test builds its own accounts, transactions and schedules through the small helpers below,
// opens one part of the summary and compares it with figures worked out by hand. Qt Test runs init
// and cleanup around every data row, so no row sees what another one wrote.
class tst_TResFinanceiroData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saldosDasContas();
    void transferenciaRecebida_data();
    void transferenciaRecebida();
    void cartoes_data();
    void cartoes();
    void proximaFatura();
    void variasMoedas();
    void preencherResPlanConta_data();
    void preencherResPlanConta();
    void categoriasDoMes();
    void periodo_data();
    void periodo();
    void resProgramacao_data();
    void resProgramacao();

private:
    // An account of the summary (sub-type 1 bank, 2 card), then its columns set as given.
    int conta(const QString &nome, int subTipo = 1, const QString &sets = QString())
    {
        // The fixture creates the account and a second statement changes its columns. The text in
        // sets goes into the SQL as it stands, so it must be valid assignments such as "SOMA_SALDO
        // = 1, MOEDA_ID = 5"; a value that may be null is better bound, as cartoes does.
        const int id = d->conta(nome, subTipo);
        if (!sets.isEmpty())
            d->exec(QStringLiteral("update CONTA set %1 where ID = %2").arg(sets).arg(id));
        return id;
    }
    // A transaction written straight into the file.
    int lanc(int tipo, int contaId, const QDate &data, double valor, int planConta = -1, int status = 0,
             int fatura = -1)
    {
        // Type 0 adds to the account and type 1 takes from it; status 2 is a cancelled row. The
        // default -1 stands for no category or no invoice. The rate is fixed at 1 and there is no
        // destination account, so transfers go through the fixture's lancamento instead.
        const int id = d->novoId();
        d->exec(QStringLiteral("insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, PLANCONTA_ID, FATURA_ID, DATA,"
                               " VALOR, COTACAO, RECONCILIADO, IMPORTADO, TEM_DIVIDIDO)"
                               " values (:id, :t, :s, :c, :p, :f, :d, :v, 1, 0, 0, 0)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("t"), tipo}, {QStringLiteral("s"), status},
                 {QStringLiteral("c"), contaId}, {QStringLiteral("p"), ProgramacaoFixture::idOuNulo(planConta)},
                 {QStringLiteral("f"), ProgramacaoFixture::idOuNulo(fatura)}, {QStringLiteral("d"), data},
                 {QStringLiteral("v"), valor}});
        return id;
    }
    // The summary's value of a column for the account of that name.
    QVariant valor(TDataSet &q, const QString &nome, const char *campo)
    {
        // Leaves the cursor on the row it found, and several tests rely on that by reading a
        // further field directly after the call. A missing account gives a text that no expected
        // figure equals, so the comparison fails and shows why.
        if (!q.locate(QStringLiteral("NOME"), nome))
            return QStringLiteral("<ausente>");
        const TField &f = q.fieldByName(QString::fromLatin1(campo));
        // Null is told apart before the type is looked at, and comes back as an empty QVariant.
        // Without this step a card with no invoice could not be distinguished from one whose
        // invoice totals 0.00.
        if (f.isNull())
            return QVariant();
        if (f.dataType() == ftDate)
            return f.asDate();
        if (f.dataType() == ftString)
            return f.asString();
        return texto(f.asMoney());
    }
    void abrir(THIBQuery &q)
    {
        // Closing first makes a second open read the file again, which proximaFatura needs after
        // it changes a setting or an invoice. The macro is filled with a condition that is true
        // for each row, so the query is not narrowed further.
        q.close();
        q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
        q.open();
    }

    // Declared first and therefore destroyed last: the objects below may still use files in this
    // directory.
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<ProgramacaoFixture> d;
    std::unique_ptr<KitTestResponder> user;
    std::unique_ptr<TResFinanceiroData> res;
};

void tst_TResFinanceiroData::init()
{
    if (!TestDataFile::templateExists())
        QSKIP("the template data file is not built");
    root = std::make_unique<QTemporaryDir>();
    // Both variables point into the temporary directory and are set before the settings start, so
    // the test does not work on the folders of the user running it.
    qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", (root->path() + QStringLiteral("/App")).toLocal8Bit());
    TSettings::Initialize(false, QString());
    d = std::make_unique<ProgramacaoFixture>();  // today is Friday, 10 May 2024
    d->config->LerPreferencias();
    user = std::make_unique<KitTestResponder>();
    // Rows that refer to others go first: transactions point to invoices and accounts, invoices to
    // accounts. With the template's own rows gone, the tests can compare exact record counts and
    // totals.
    d->exec(QStringLiteral("delete from LANCAMENTOS"));
    d->exec(QStringLiteral("delete from FATURA_CONTA"));
    d->exec(QStringLiteral("delete from CONTA"));
    // Comes last because its queries work on the data file that the fixture has opened.
    res = std::make_unique<TResFinanceiroData>();
}

void tst_TResFinanceiroData::cleanup()
{
    // The responder is still null when init stopped at the skip. Otherwise no test here is
    // expected to have raised a request to the user.
    if (user)
        QCOMPARE(user->Requests().size(), 0);
    // Reverse order of init: the queries go before the data file they read, and the directory goes
    // after everything that was placed in it.
    res.reset();
    user.reset();
    d.reset();
    TSettings::Finalize();
    qunsetenv("TALVORO_FOLDERS_ROOT");
    qunsetenv("TALVORO_APP_DIR");
    root.reset();
}

// Account A carries the arithmetic, B and C the sum flag, D to F the rows that must not be listed,
// and G a currency that does not exist.
void tst_TResFinanceiroData::saldosDasContas()
{
    const QDate hoje = Relogio::Hoje();
    const int a = conta(QStringLiteral("A"), 1, QStringLiteral("SOMA_SALDO = 1"));
    // Received is 1000 + 50 + 20 = 1070, as the cancelled 500 is left out; less the 300 spent, the
    // balance is 770.
    lanc(0, a, hoje.addDays(-40), 1000);
    lanc(1, a, hoje.addDays(-2), 300);
    lanc(0, a, hoje.addDays(-1), 500, -1, 2);  // cancelled: changes nothing
    lanc(0, a, hoje.addDays(200), 50);         // future-dated: counts already
    lanc(0, a, hoje, 20, -1, 1);               // cleared: counts
    const int b = conta(QStringLiteral("B"), 1, QStringLiteral("SOMA_SALDO = 0"));
    lanc(1, b, hoje, 100);
    // A null flag must act like 0: the account shows its own balance of 70 but adds 0 to the
    // summed column.
    const int c = conta(QStringLiteral("C"), 1, QStringLiteral("SOMA_SALDO = null"));
    lanc(0, c, hoje, 70);
    conta(QStringLiteral("D oculta"), 1, QStringLiteral("SHOW_RES_FIN = 0"));
    conta(QStringLiteral("E inativa"), 1, QStringLiteral("INATIVO = 1"));
    conta(QStringLiteral("F cartão"), 2);
    // Sub-type 0 belongs with the bank accounts in this list, and no currency row has this id, so
    // the query must not drop the account for want of a match.
    conta(QStringLiteral("G sem moeda"), 0, QStringLiteral("MOEDA_ID = 4711, SOMA_SALDO = 1"));

    TDataSet &q = res->qrResContas;
    abrir(res->qrResContas);
    // A, B, C and G remain; the hidden account, the inactive one and the card are gone.
    QCOMPARE(q.recordCount(), 4);
    q.first();
    QCOMPARE(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("A"));  // by name
    QCOMPARE(valor(q, "A", "TotalRecReal"), QVariant(QStringLiteral("1070.00")));
    QCOMPARE(valor(q, "A", "Saldo"), QVariant(QStringLiteral("770.00")));
    QCOMPARE(valor(q, "A", "SaldoSomado"), QVariant(QStringLiteral("770.00")));
    // Reads the row of A, where the valor calls above left the cursor. The same reading after B
    // gives 1.
    QCOMPARE(q.fieldByName(QStringLiteral("Negativo")).asInteger(), 0);
    QCOMPARE(q.fieldByName(QStringLiteral("MOEDA_SIGLA")).displayLabel(), QStringLiteral("Moeda"));
    QVERIFY(!q.fieldByName(QStringLiteral("MOEDA_SIGLA")).asString().isEmpty());
    QCOMPARE(valor(q, "B", "Saldo"), QVariant(QStringLiteral("-100.00")));
    QCOMPARE(valor(q, "B", "SaldoSomado"), QVariant(QStringLiteral("0.00")));
    QCOMPARE(q.fieldByName(QStringLiteral("Negativo")).asInteger(), 1);
    QCOMPARE(valor(q, "C", "Saldo"), QVariant(QStringLiteral("70.00")));
    QCOMPARE(valor(q, "C", "SaldoSomado"), QVariant(QStringLiteral("0.00")));
    // A currency without its row still lists, with an empty symbol.
    QCOMPARE(valor(q, "G sem moeda", "Saldo"), QVariant(QStringLiteral("0.00")));
    QCOMPARE(q.fieldByName(QStringLiteral("MOEDA_SIGLA")).displayText(), QString());
    // The same balance the accounts screen shows.
    QCOMPARE(valor(q, "A", "Saldo"), QVariant(texto(d->contas->GetSaldoConta(a, QDate(9999, 12, 31)))));
}

void tst_TResFinanceiroData::transferenciaRecebida_data()
{
    QTest::addColumn<QVariant>("transferencia");
    QTest::addColumn<double>("cotacao");
    QTest::addColumn<QString>("recebido");
    // The rule decides how the 100 sent reaches the other account at a rate of 2: 0 divides,
    // giving 50, and 1 multiplies, giving 200. With no rule the amount arrives unchanged.
    QTest::addRow("dividida (0)") << QVariant(0) << 2.0 << "50.00";
    QTest::addRow("multiplicada (1)") << QVariant(1) << 2.0 << "200.00";
    QTest::addRow("sem regra (null)") << QVariant() << 2.0 << "100.00";
    // A rate of zero or below is not applied whatever the rule says, so 100 arrives: no division
    // by zero, no amount wiped out and no change of sign.
    QTest::addRow("cotação zero, dividida") << QVariant(0) << 0.0 << "100.00";
    QTest::addRow("cotação zero, multiplicada") << QVariant(1) << 0.0 << "100.00";
    QTest::addRow("cotação negativa") << QVariant(0) << -3.0 << "100.00";
}

void tst_TResFinanceiroData::transferenciaRecebida()
{
    QFETCH(QVariant, transferencia);
    QFETCH(double, cotacao);
    QFETCH(QString, recebido);
    const int de = conta(QStringLiteral("Origem"));
    const int para = conta(QStringLiteral("Destino"));
    // Type 2 is a transfer: one row that names both accounts, so a single record has to move two
    // balances.
    d->lancamento(2, de, Relogio::Hoje(), 100, 0, para, cotacao, transferencia);

    abrir(res->qrResContas);
    TDataSet &q = res->qrResContas;
    // The source loses the amount as entered, 100, in each case; rate and rule touch only the
    // receiving side.
    QCOMPARE(valor(q, "Origem", "Saldo"), QVariant(QStringLiteral("-100.00")));
    QCOMPARE(valor(q, "Destino", "Saldo"), QVariant(recebido));
    QCOMPARE(valor(q, "Destino", "TotalRecReal"), QVariant(recebido));
    // The accounts function must apply the same rate rule, otherwise the summary and the accounts
    // screen would disagree on a transfer.
    QCOMPARE(valor(q, "Destino", "Saldo"), QVariant(texto(d->contas->GetSaldoConta(para, QDate(9999, 12, 31)))));
}

void tst_TResFinanceiroData::cartoes_data()
{
    QTest::addColumn<QVariant>("limite");
    QTest::addColumn<double>("compras");
    QTest::addColumn<double>("creditos");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("perc");
    // A card's balance is what is left of the limit: 1000 - 250 = 750, with 25% used.
    QTest::addRow("parte do limite") << QVariant(1000.0) << 250.0 << 0.0 << "750.00" << "25.00";
    // The balance may go below zero, 1000 - 1200 = -200, but the percentage stops at 100 rather
    // than showing 120.
    QTest::addRow("além do limite") << QVariant(1000.0) << 1200.0 << 0.0 << "-200.00" << "100.00";
    // Credits raise the balance above the limit, 1000 - 100 + 300 = 1200. The net use would be
    // -20%, and the percentage is held at 0.
    QTest::addRow("créditos acima das compras") << QVariant(1000.0) << 100.0 << 300.0 << "1200.00" << "0.00";
    // Without a limit there is nothing to divide by, so the percentage is 0 while the balance
    // still shows the debt. A null limit gives the same figures as zero.
    QTest::addRow("limite zero") << QVariant(0.0) << 100.0 << 0.0 << "-100.00" << "0.00";
    QTest::addRow("sem limite") << QVariant() << 100.0 << 0.0 << "-100.00" << "0.00";
}

void tst_TResFinanceiroData::cartoes()
{
    QFETCH(QVariant, limite);
    QFETCH(double, compras);
    QFETCH(double, creditos);
    QFETCH(QString, saldo);
    QFETCH(QString, perc);
    const int cartao = conta(QStringLiteral("Cartão"), 2);
    // Bound as a parameter so that the empty QVariant of the last data row is stored as a null
    // limit.
    d->exec(QStringLiteral("update CONTA set LIMITE = :l where ID = :id"),
            {{QStringLiteral("l"), limite}, {QStringLiteral("id"), cartao}});
    conta(QStringLiteral("Banco"));
    lanc(1, cartao, Relogio::Hoje(), compras);
    if (creditos > 0)
        lanc(0, cartao, Relogio::Hoje(), creditos);

    abrir(res->qrResCartao);
    TDataSet &q = res->qrResCartao;
    QCOMPARE(q.recordCount(), 1);  // cards only
    QCOMPARE(valor(q, "Cartão", "Saldo"), QVariant(saldo));
    QCOMPARE(valor(q, "Cartão", "LimitePerc"), QVariant(perc));
    QCOMPARE(q.fieldByName(QStringLiteral("LIMITE")).displayLabel(), QStringLiteral("Limite"));
    abrir(res->qrResContas);
    QCOMPARE(res->qrResContas.recordCount(), 1);  // no card
}

// Covers both settings of the next-invoice column, with card A holding two invoices and card B
// none. The setting is read when the query opens, so each change of it or of the invoices is
// followed by a fresh abrir.
void tst_TResFinanceiroData::proximaFatura()
{
    // Due on the 15th, closing on the 5th: on 10 May the next purchase falls into June's.
    const int a = conta(QStringLiteral("A cartão"), 2, QStringLiteral("DIA_VENCIMENTO = 15, MELHOR_DIA_COMPRA = 5"));
    // May holds the purchase of 120 and June the one of 80, so the total alone tells which invoice
    // was picked.
    const int maio = d->fatura(a, QDate(2024, 5, 15));
    const int junho = d->fatura(a, QDate(2024, 6, 15));
    lanc(1, a, QDate(2024, 4, 20), 120, -1, 0, maio);
    lanc(1, a, QDate(2024, 5, 8), 80, -1, 0, junho);
    const int b = conta(QStringLiteral("B cartão"), 2, QStringLiteral("DIA_VENCIMENTO = 15, MELHOR_DIA_COMPRA = 5"));
    TDataSet &q = res->qrResCartao;

    // The invoice the next purchase falls into (created for the card that has none).
    d->config->SetResFinProxFatCartao(1);
    abrir(res->qrResCartao);
    QCOMPARE(valor(q, "A cartão", "ProxFatura"), QVariant(QDate(2024, 6, 15)));
    QCOMPARE(valor(q, "A cartão", "Total"), QVariant(QStringLiteral("80.00")));
    QCOMPARE(valor(q, "B cartão", "ProxFatura"), QVariant(QDate(2024, 6, 15)));
    // The invoice made for B has no purchases yet, so its total is 0.00 and not null.
    QCOMPARE(valor(q, "B cartão", "Total"), QVariant(QStringLiteral("0.00")));
    QCOMPARE(q.fieldByName(QStringLiteral("ProxFatura")).displayLabel(), QStringLiteral("Próx. Fatura"));

    // The first open invoice; a card without one shows none, not the card before it.
    d->exec(QStringLiteral("delete from FATURA_CONTA where CONTA_ID = %1").arg(b));
    // B's invoice had to be deleted first because the previous mode had just created one;
    // otherwise B would show June here too.
    d->config->SetResFinProxFatCartao(0);
    abrir(res->qrResCartao);
    // May is still open although the next purchase would go to June, so this mode shows the
    // earlier invoice and its 120.
    QCOMPARE(valor(q, "A cartão", "ProxFatura"), QVariant(QDate(2024, 5, 15)));
    QCOMPARE(valor(q, "A cartão", "Total"), QVariant(QStringLiteral("120.00")));
    QCOMPARE(valor(q, "B cartão", "ProxFatura"), QVariant());
    QCOMPARE(valor(q, "B cartão", "Total"), QVariant());
    // Status 3 takes the May invoice out of the open ones, and the column moves on to June.
    d->exec(QStringLiteral("update FATURA_CONTA set SITUACAO = 3 where ID = %1").arg(maio));
    abrir(res->qrResCartao);
    QCOMPARE(valor(q, "A cartão", "ProxFatura"), QVariant(QDate(2024, 6, 15)));
}

// The answer is built up account by account: false looks at the bank accounts and true at the
// cards, and each group needs two different currencies among its own listed accounts.
void tst_TResFinanceiroData::variasMoedas()
{
    const int dolar = d->moeda(QStringLiteral("US$"), 5);
    conta(QStringLiteral("Real"));
    conta(QStringLiteral("Cartão real"), 2);
    QVERIFY(!res->TemVariasMoedas(false));
    QVERIFY(!res->TemVariasMoedas(true));
    // Accounts left out of the summary do not count.
    conta(QStringLiteral("Oculta"), 1, QStringLiteral("SHOW_RES_FIN = 0, MOEDA_ID = %1").arg(dolar));
    // Would make two currencies if it were counted; being inactive, it must not.
    conta(QStringLiteral("Inativa"), 1, QStringLiteral("INATIVO = 1, MOEDA_ID = %1").arg(dolar));
    QVERIFY(!res->TemVariasMoedas(false));
    conta(QStringLiteral("Dólar"), 1, QStringLiteral("MOEDA_ID = %1").arg(dolar));
    QVERIFY(res->TemVariasMoedas(false));
    QVERIFY(!res->TemVariasMoedas(true));  // cards apart
    conta(QStringLiteral("Cartão dólar"), 2, QStringLiteral("MOEDA_ID = %1").arg(dolar));
    QVERIFY(res->TemVariasMoedas(true));
    // The method closes its counting queries itself, so the next call counts afresh instead of
    // reading an old result.
    QVERIFY(!res->qrCountMoedas.active());
    QVERIFY(!res->qrCountMoedasCartao.active());
}

void tst_TResFinanceiroData::preencherResPlanConta_data()
{
    // Top-level totals in tree order, named C1, C2, ...
    QTest::addColumn<QList<int>>("totais");
    QTest::addColumn<QString>("resumo");
    QTest::addColumn<QString>("grafico");
    QTest::addColumn<QString>("total");
    // With nothing above zero both lists are empty and the total is 0.00, not -5.00.
    QTest::addRow("nenhuma positiva") << QList<int>{0, -5} << "" << "" << "0.00";
    // The total adds only the rows that are kept: 50 + 30 = 80. Taking the -20 in would give 60.
    QTest::addRow("negativa e zero fora") << QList<int>{50, -20, 0, 30} << "C1=50.00, C4=30.00"
                                          << "C1=50.00, C4=30.00" << "80.00";
    // C1 and C3 both have 5 and keep their tree order, so the sort by falling total has to be
    // stable.
    QTest::addRow("empate mantém a ordem") << QList<int>{5, 7, 5} << "C2=7.00, C1=5.00, C3=5.00"
                                           << "C2=7.00, C1=5.00, C3=5.00" << "17.00";
    // Eight entries still fit the chart one by one, so it equals the summary and no "(Outros)"
    // appears.
    QTest::addRow("oito") << QList<int>{10, 20, 30, 40, 50, 60, 70, 80}
                          << "C8=80.00, C7=70.00, C6=60.00, C5=50.00, C4=40.00, C3=30.00, C2=20.00, C1=10.00"
                          << "C8=80.00, C7=70.00, C6=60.00, C5=50.00, C4=40.00, C3=30.00, C2=20.00, C1=10.00"
                          << "360.00";
    // From nine entries on, the chart keeps the eight largest and puts the rest into "(Outros)",
    // even when the rest is a single category. The summary keeps the real name, C1.
    QTest::addRow("nove: a nona é (Outros)")
        << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}
        << "C9=90.00, C8=80.00, C7=70.00, C6=60.00, C5=50.00, C4=40.00, C3=30.00, C2=20.00, C1=10.00"
        << "C9=90.00, C8=80.00, C7=70.00, C6=60.00, C5=50.00, C4=40.00, C3=30.00, C2=20.00, (Outros)=10.00"
        << "450.00";
    // The four smallest, 40 + 30 + 20 + 10, make the 100 of "(Outros)". It stays last although it
    // is larger than C12 with 60, since it is appended after the sort.
    QTest::addRow("doze: (Outros) soma da nona à décima segunda")
        << QList<int>{120, 10, 110, 20, 100, 30, 90, 40, 80, 50, 70, 60}
        << "C1=120.00, C3=110.00, C5=100.00, C7=90.00, C9=80.00, C11=70.00, C12=60.00, C10=50.00, C8=40.00, "
           "C6=30.00, C4=20.00, C2=10.00"
        << "C1=120.00, C3=110.00, C5=100.00, C7=90.00, C9=80.00, C11=70.00, C12=60.00, C10=50.00, (Outros)=100.00"
        << "780.00";
}

void tst_TResFinanceiroData::preencherResPlanConta()
{
    QFETCH(QList<int>, totais);
    QFETCH(QString, resumo);
    QFETCH(QString, grafico);
    QFETCH(QString, total);
    QList<TItemResPlanConta> entrada;
    for (int i = 0; i < totais.size(); ++i)
        entrada.append({i + 1, QStringLiteral("C%1").arg(i + 1), Money::fromInt(totais[i])});
    // A static function over plain lists, so the ordering and grouping rules are checked here
    // without any table being opened.
    const TResPlanConta r = TResFinanceiroData::PreencherResPlanConta(entrada);
    auto juntar = [](const QList<TItemResPlanConta> &l) {
        QStringList s;
        for (const TItemResPlanConta &x : l)
            s << x.PlanConta + QLatin1Char('=') + texto(x.Total);
        return s.join(QStringLiteral(", "));
    };
    QCOMPARE(juntar(r.Resumo), resumo);
    QCOMPARE(juntar(r.Grafico), grafico);
    QCOMPARE(texto(r.Total), total);
    // Eight named entries and at most one "(Outros)".
    QVERIFY(r.Grafico.size() <= 9);
}

void tst_TResFinanceiroData::categoriasDoMes()
{
    const int a = conta(QStringLiteral("Banco"));
    const QDate dia(2024, 5, 6);
    // Nine expense categories; "Casa" gets its child's amount too.
    QList<int> cats;
    for (int i = 1; i <= 9; ++i)
        cats << d->categoria(QStringLiteral("Cat %1").arg(i), 2, 1);
    const int casa = cats[0];
    d->exec(QStringLiteral("update PLAN_CONTA set PLANCONTA = 'Casa' where ID = %1").arg(casa));
    // A child of "Casa": its 45 must climb to the top-level row, making 145, and "Luz" must not be
    // listed itself.
    const int luz = d->categoria(QStringLiteral("Luz"), casa, 1);
    lanc(1, a, dia, 100, casa);
    lanc(1, a, dia, 45, luz);
    // Starts at 1 because "Casa" has its amounts already. The falling values fix the order of the
    // result.
    for (int i = 1; i < 9; ++i)
        lanc(1, a, dia, 10 * (10 - i), cats[i]);  // 90, 80, ... 20
    lanc(1, a, dia, 3);                            // without category
    lanc(1, a, dia.addMonths(-1), 500, cats[8]);   // last month
    lanc(1, a, dia, 999, cats[8], 2);              // cancelled
    // Refunds above spending, written straight into the file: left out.
    const int reembolso = d->categoria(QStringLiteral("Reembolsos"), 2, 1);
    // The category nets to -30, so it is missing from both tables and is not taken off the total
    // either.
    lanc(1, a, dia, -30, reembolso);

    // Starts at a value that cannot be the result, which proves that the call sets the total
    // rather than adding to it.
    Money totalDesp = Money::fromInt(-1);
    res->AbrirResDespesas(totalDesp, 0);
    QCOMPARE(linhas(res->mtbResDespesas),
             QStringLiteral("Casa=145.00, Cat 2=90.00, Cat 3=80.00, Cat 4=70.00, Cat 5=60.00, Cat 6=50.00, Cat 7=40.00,"
                            " Cat 8=30.00, Cat 9=20.00, (Não Informado)=3.00"));
    // 145 for "Casa", 440 for the eight others (90 down to 20) and 3 without category make 588.
    QCOMPARE(texto(totalDesp), QStringLiteral("588.00"));
    // After the eight largest, "Cat 9" with 20 and the uncategorised 3 are left, hence 23.
    QCOMPARE(linhas(res->mtbResGraphDesp),
             QStringLiteral("Casa=145.00, Cat 2=90.00, Cat 3=80.00, Cat 4=70.00, Cat 5=60.00, Cat 6=50.00, Cat 7=40.00,"
                            " Cat 8=30.00, (Outros)=23.00"));
    QVERIFY(res->mtbResDespesas.locate(QStringLiteral("PlanConta"), QStringLiteral("(Não Informado)")));
    // The row for transactions without category has no real id, so it carries -1.
    QCOMPARE(res->mtbResDespesas.fieldByName(QStringLiteral("ID")).asInteger(), -1);
    QCOMPARE(res->mtbResDespesas.fieldByName(QStringLiteral("Footer")).asInteger(), 0);
    QCOMPARE(res->mtbResDespesas.fieldByName(QStringLiteral("Total")).displayText(), QStringLiteral("3,00"));

    // No income in the month: both tables empty.
    Money totalRec = Money::fromInt(-1);
    res->AbrirResReceitas(totalRec, 0);
    // The table is open even with no rows, so a grid bound to it shows an empty list.
    QVERIFY(res->mtbResReceitas.active());
    QCOMPARE(res->mtbResReceitas.recordCount(), 0);
    QCOMPARE(res->mtbResGraphRec.recordCount(), 0);
    QCOMPARE(texto(totalRec), QStringLiteral("0.00"));

    res->FecharResMensal();
    QVERIFY(!res->mtbResReceitas.active());
    QVERIFY(!res->mtbResDespesas.active());
}

void tst_TResFinanceiroData::periodo_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QString>("total");
    // Incomes of 1 on 9 April, 2 on 10 April, 4 today (10 May), 8 on 11 May and 16 on 1 June.
    QTest::addRow("mês corrente") << 0 << QDate(2024, 5, 1) << QDate(2024, 5, 31) << "12.00";
    // Both ends are included: 10 April gives 2 and today 4, while 9 April falls just outside. Days
    // after today are left out.
    QTest::addRow("últimos 30 dias") << 1 << QDate(2024, 4, 10) << QDate(2024, 5, 10) << "6.00";
}

void tst_TResFinanceiroData::periodo()
{
    QFETCH(int, periodo);
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QString, total);
    QDate pDe, pAte;
    // The limits are checked on their own first; further down the same period goes through the
    // full query, which shows that the SQL includes both end days.
    TResFinanceiroData::Periodo(periodo, Relogio::Hoje(), pDe, pAte);
    QCOMPARE(pDe, de);
    QCOMPARE(pAte, ate);

    const int a = conta(QStringLiteral("Banco"));
    const int salario = d->categoria(QStringLiteral("Salário extra"), 1, 0);
    // Doubling values give each set of days its own sum, so a wrong total tells which day slipped
    // in or out: 7 instead of 6 would mean 9 April was counted.
    int valor = 1;
    for (const QDate &dia : {QDate(2024, 4, 9), QDate(2024, 4, 10), QDate(2024, 5, 10), QDate(2024, 5, 11),
                             QDate(2024, 6, 1)}) {
        lanc(0, a, dia, valor, salario);
        valor *= 2;
    }
    Money totalRec;
    res->AbrirResReceitas(totalRec, periodo);
    QCOMPARE(texto(totalRec), total);
    QCOMPARE(linhas(res->mtbResReceitas), QStringLiteral("Salário extra=") + total);
}

void tst_TResFinanceiroData::resProgramacao_data()
{
    // Rows as "due date type value balance-of-account running-balance".
    QTest::addColumn<bool>("incluirVenc");
    QTest::addColumn<QStringList>("esperado");
    // The account opens at 1000. The fourth figure follows each account separately, so the card
    // starts from 0 and reaches -30, while the fifth runs over the accounts together: 850 - 30 =
    // 820. The type grows with distance: 0 overdue, 1 today, 2 this week, 3 this month, 4 later.
    QTest::addRow("com vencidos") << true
                                  << QStringList{"05-05 0 -100.00 900.00 900.00", "05-10 1 -50.00 850.00 850.00",
                                                 "05-12 2 -30.00 -30.00 820.00", "05-20 3 300.00 1150.00 1120.00",
                                                 "06-03 4 200.00 1350.00 1320.00"};
    // Leaving out the overdue item also leaves its 100 in the balances, so each later figure of
    // the bank account and of the running balance is 100 higher than above.
    QTest::addRow("sem vencidos") << false
                                  << QStringList{"05-10 1 -50.00 950.00 950.00", "05-12 2 -30.00 -30.00 920.00",
                                                 "05-20 3 300.00 1250.00 1220.00", "06-03 4 200.00 1450.00 1420.00"};
}

void tst_TResFinanceiroData::resProgramacao()
{
    QFETCH(bool, incluirVenc);
    QFETCH(QStringList, esperado);
    // Friday, 10 May 2024: the 12th is this week, the 20th this month, 3 June later.
    const int banco = conta(QStringLiteral("Banco"));
    const int cartao = conta(QStringLiteral("Cartão"), 2);
    const int oculta = conta(QStringLiteral("Oculta"), 1, QStringLiteral("SHOW_RES_FIN = 0"));
    lanc(0, banco, QDate(2024, 5, 1), 1000);
    // Schedules one item and returns its id; only the overdue one is needed later, to recognise
    // the first row.
    auto agendar = [this](int tipo, int contaId, const QDate &venc, double valor) {
        NovaProg p;
        p.tipo = tipo;
        p.conta = contaId;
        p.vencimento = venc;
        p.valor = valor;
        p.frequencia = 1;
        return d->programacao(p);
    };
    const int vencida = agendar(1, banco, QDate(2024, 5, 5), 100);
    agendar(1, banco, QDate(2024, 5, 10), 50);
    agendar(1, cartao, QDate(2024, 5, 12), 30);
    agendar(0, banco, QDate(2024, 5, 20), 300);
    agendar(0, banco, QDate(2024, 6, 3), 200);
    agendar(1, oculta, QDate(2024, 5, 11), 999);   // account left out of the summary
    agendar(1, banco, QDate(2024, 7, 1), 70);      // after the end

    // The end date cuts off the item of 1 July.
    res->AbrirResProgramacao(QDate(2024, 6, 30), incluirVenc);
    TDataSet &t = res->mtbResFinProg;
    QStringList linhasProg;
    for (t.first(); !t.eof(); t.next())
        linhasProg << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(t.fieldByName(QStringLiteral("Vencimento")).asDate().toString(QStringLiteral("MM-dd")))
                          .arg(t.fieldByName(QStringLiteral("TipoVencimento")).asInteger())
                          .arg(texto(t.fieldByName(QStringLiteral("Valor")).asMoney()),
                               texto(t.fieldByName(QStringLiteral("Saldo")).asMoney()),
                               texto(t.fieldByName(QStringLiteral("SaldoFinal")).asMoney()));
    QCOMPARE(linhasProg, esperado);

    // A payable is an expense of the row, a receivable an income.
    t.first();
    // The overdue item is the first row exactly when overdue items were asked for, so one
    // comparison serves both data rows.
    QCOMPARE(t.fieldByName(QStringLiteral("Programacao_ID")).asInteger() == vencida, incluirVenc);
    QVERIFY(t.fieldByName(QStringLiteral("ValorRec")).isNull());
    // The expense is stored with its minus sign, and the column of the other direction stays null
    // rather than zero.
    QVERIFY(t.fieldByName(QStringLiteral("ValorDesp")).asMoney() < Money());
    QVERIFY(t.locate(QStringLiteral("Vencimento"), QDate(2024, 5, 20)));
    QCOMPARE(texto(t.fieldByName(QStringLiteral("ValorRec")).asMoney()), QStringLiteral("300.00"));
    QVERIFY(t.fieldByName(QStringLiteral("ValorDesp")).isNull());
    QCOMPARE(t.fieldByName(QStringLiteral("Conta")).asString(), QStringLiteral("Banco"));

    // The projection chart the screen fills from these rows: one point a day from today.
    d->prog->AtualizarResProgChart(QDate(2024, 5, 20), t, res->mtbResProgChart,
                                   d->contas->GetContasShowResFin(-1, true));
    TDataSet &g = res->mtbResProgChart;
    // 10 to 20 May with both ends counted is eleven points.
    QCOMPARE(g.recordCount(), 11);
    g.last();
    QCOMPARE(g.fieldByName(QStringLiteral("DataStr")).asString(), QStringLiteral("20/05"));
    // The row of 20 May is at index 3 with the overdue item and at 2 without it. Its fifth word is
    // the running balance, 1120.00 or 1220.00, which the last point of the chart must reach.
    QCOMPARE(texto(g.fieldByName(QStringLiteral("Saldo")).asMoney()), esperado[incluirVenc ? 3 : 2].section(QLatin1Char(' '), 4));

    res->FecharResProgramacao();
    QVERIFY(!t.active());
}

// Needs no window system, since only data objects are used. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TResFinanceiroData)
#include "tst_TResFinanceiroData.moc"
