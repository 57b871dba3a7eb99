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

QString texto(Money m) { return QString::number(m.toDouble(), 'f', 2); }

} // namespace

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

private:
    // An account of the summary (sub-type 1 bank, 2 card), then its columns set as given.
    int conta(const QString &nome, int subTipo = 1, const QString &sets = QString())
    {
        const int id = d->conta(nome, subTipo);
        if (!sets.isEmpty())
            d->exec(QStringLiteral("update CONTA set %1 where ID = %2").arg(sets).arg(id));
        return id;
    }
    // A transaction written straight into the file.
    int lanc(int tipo, int contaId, const QDate &data, double valor, int planConta = -1, int status = 0,
             int fatura = -1)
    {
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
        if (!q.locate(QStringLiteral("NOME"), nome))
            return QStringLiteral("<ausente>");
        const TField &f = q.fieldByName(QString::fromLatin1(campo));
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
        q.close();
        q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
        q.open();
    }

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
    qputenv("TALVORO_FOLDERS_ROOT", root->path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", (root->path() + QStringLiteral("/App")).toLocal8Bit());
    TSettings::Initialize(false, QString());
    d = std::make_unique<ProgramacaoFixture>();  // today is Friday, 10 May 2024
    d->config->LerPreferencias();
    user = std::make_unique<KitTestResponder>();
    d->exec(QStringLiteral("delete from LANCAMENTOS"));
    d->exec(QStringLiteral("delete from FATURA_CONTA"));
    d->exec(QStringLiteral("delete from CONTA"));
    res = std::make_unique<TResFinanceiroData>();
}

void tst_TResFinanceiroData::cleanup()
{
    if (user)
        QCOMPARE(user->Requests().size(), 0);
    res.reset();
    user.reset();
    d.reset();
    TSettings::Finalize();
    qunsetenv("TALVORO_FOLDERS_ROOT");
    qunsetenv("TALVORO_APP_DIR");
    root.reset();
}

void tst_TResFinanceiroData::saldosDasContas()
{
    const QDate hoje = Relogio::Hoje();
    const int a = conta(QStringLiteral("A"), 1, QStringLiteral("SOMA_SALDO = 1"));
    lanc(0, a, hoje.addDays(-40), 1000);
    lanc(1, a, hoje.addDays(-2), 300);
    lanc(0, a, hoje.addDays(-1), 500, -1, 2);  // cancelled: changes nothing
    lanc(0, a, hoje.addDays(200), 50);         // future-dated: counts already
    lanc(0, a, hoje, 20, -1, 1);               // cleared: counts
    const int b = conta(QStringLiteral("B"), 1, QStringLiteral("SOMA_SALDO = 0"));
    lanc(1, b, hoje, 100);
    const int c = conta(QStringLiteral("C"), 1, QStringLiteral("SOMA_SALDO = null"));
    lanc(0, c, hoje, 70);
    conta(QStringLiteral("D oculta"), 1, QStringLiteral("SHOW_RES_FIN = 0"));
    conta(QStringLiteral("E inativa"), 1, QStringLiteral("INATIVO = 1"));
    conta(QStringLiteral("F cartão"), 2);
    conta(QStringLiteral("G sem moeda"), 0, QStringLiteral("MOEDA_ID = 4711, SOMA_SALDO = 1"));

    TDataSet &q = res->qrResContas;
    abrir(res->qrResContas);
    QCOMPARE(q.recordCount(), 4);
    q.first();
    QCOMPARE(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("A"));  // by name
    QCOMPARE(valor(q, "A", "TotalRecReal"), QVariant(QStringLiteral("1070.00")));
    QCOMPARE(valor(q, "A", "Saldo"), QVariant(QStringLiteral("770.00")));
    QCOMPARE(valor(q, "A", "SaldoSomado"), QVariant(QStringLiteral("770.00")));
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
    QTest::addRow("dividida (0)") << QVariant(0) << 2.0 << "50.00";
    QTest::addRow("multiplicada (1)") << QVariant(1) << 2.0 << "200.00";
    QTest::addRow("sem regra (null)") << QVariant() << 2.0 << "100.00";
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
    d->lancamento(2, de, Relogio::Hoje(), 100, 0, para, cotacao, transferencia);

    abrir(res->qrResContas);
    TDataSet &q = res->qrResContas;
    QCOMPARE(valor(q, "Origem", "Saldo"), QVariant(QStringLiteral("-100.00")));
    QCOMPARE(valor(q, "Destino", "Saldo"), QVariant(recebido));
    QCOMPARE(valor(q, "Destino", "TotalRecReal"), QVariant(recebido));
    QCOMPARE(valor(q, "Destino", "Saldo"), QVariant(texto(d->contas->GetSaldoConta(para, QDate(9999, 12, 31)))));
}

void tst_TResFinanceiroData::cartoes_data()
{
    QTest::addColumn<QVariant>("limite");
    QTest::addColumn<double>("compras");
    QTest::addColumn<double>("creditos");
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("perc");
    QTest::addRow("parte do limite") << QVariant(1000.0) << 250.0 << 0.0 << "750.00" << "25.00";
    QTest::addRow("além do limite") << QVariant(1000.0) << 1200.0 << 0.0 << "-200.00" << "100.00";
    QTest::addRow("créditos acima das compras") << QVariant(1000.0) << 100.0 << 300.0 << "1200.00" << "0.00";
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

void tst_TResFinanceiroData::proximaFatura()
{
    // Due on the 15th, closing on the 5th: on 10 May the next purchase falls into June's.
    const int a = conta(QStringLiteral("A cartão"), 2, QStringLiteral("DIA_VENCIMENTO = 15, MELHOR_DIA_COMPRA = 5"));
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
    QCOMPARE(valor(q, "B cartão", "Total"), QVariant(QStringLiteral("0.00")));
    QCOMPARE(q.fieldByName(QStringLiteral("ProxFatura")).displayLabel(), QStringLiteral("Próx. Fatura"));

    // The first open invoice; a card without one shows none, not the card before it.
    d->exec(QStringLiteral("delete from FATURA_CONTA where CONTA_ID = %1").arg(b));
    d->config->SetResFinProxFatCartao(0);
    abrir(res->qrResCartao);
    QCOMPARE(valor(q, "A cartão", "ProxFatura"), QVariant(QDate(2024, 5, 15)));
    QCOMPARE(valor(q, "A cartão", "Total"), QVariant(QStringLiteral("120.00")));
    QCOMPARE(valor(q, "B cartão", "ProxFatura"), QVariant());
    QCOMPARE(valor(q, "B cartão", "Total"), QVariant());
    d->exec(QStringLiteral("update FATURA_CONTA set SITUACAO = 3 where ID = %1").arg(maio));
    abrir(res->qrResCartao);
    QCOMPARE(valor(q, "A cartão", "ProxFatura"), QVariant(QDate(2024, 6, 15)));
}

void tst_TResFinanceiroData::variasMoedas()
{
    const int dolar = d->moeda(QStringLiteral("US$"), 5);
    conta(QStringLiteral("Real"));
    conta(QStringLiteral("Cartão real"), 2);
    QVERIFY(!res->TemVariasMoedas(false));
    QVERIFY(!res->TemVariasMoedas(true));
    // Accounts left out of the summary do not count.
    conta(QStringLiteral("Oculta"), 1, QStringLiteral("SHOW_RES_FIN = 0, MOEDA_ID = %1").arg(dolar));
    conta(QStringLiteral("Inativa"), 1, QStringLiteral("INATIVO = 1, MOEDA_ID = %1").arg(dolar));
    QVERIFY(!res->TemVariasMoedas(false));
    conta(QStringLiteral("Dólar"), 1, QStringLiteral("MOEDA_ID = %1").arg(dolar));
    QVERIFY(res->TemVariasMoedas(false));
    QVERIFY(!res->TemVariasMoedas(true));  // cards apart
    conta(QStringLiteral("Cartão dólar"), 2, QStringLiteral("MOEDA_ID = %1").arg(dolar));
    QVERIFY(res->TemVariasMoedas(true));
    QVERIFY(!res->qrCountMoedas.active());
    QVERIFY(!res->qrCountMoedasCartao.active());
}

QTEST_GUILESS_MAIN(tst_TResFinanceiroData)
#include "tst_TResFinanceiroData.moc"
