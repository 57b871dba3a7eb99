// The fourteen views: their columns and their arithmetic on a small fixture of accounts,
// transactions, split lines, card invoices and schedules.
#include "TestDataFile.h"
#include "data/DBViews.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>
#include <memory>

class tst_DBViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void columns_data();
    void columns();
    void sums_data();
    void sums();
    void listRows_data();
    void listRows();
    void zeroQuoteDoesNotBreakBalances();

private:
    void exec(const QString &sql);
    QVariant value(const QString &sql);

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Transaction> m_tr;
};

namespace {

// The base tables as far as the views read them.
const QStringList FixtureSchema = {
    "create domain MONEY_DOMAIN as double precision",
    "create table TIPOCONTA (ID integer not null primary key, DESCRICAO varchar(100), SUB_TIPO smallint)",
    "create table CONTA (ID integer not null primary key, NOME varchar(100), TIPOCONTA_ID integer, "
    "SHOW_RES_FIN smallint, SHOW_PROJ_PROG smallint, CONTAPGTO_ID integer)",
    "create table PLAN_CONTA (ID integer not null primary key, PLANCONTA varchar(100), TIPO smallint)",
    "create table CLIENTE (ID integer not null primary key, NOME varchar(100), RAZAO_SOCIAL varchar(100))",
    "create table FATURA_CONTA (ID integer not null primary key, CONTA_ID integer, VENCIMENTO date, SITUACAO smallint)",
    "create table LANCAMENTOS (ID integer not null primary key, CONTA_ID integer, TIPO smallint not null, "
    "DESCRICAO varchar(100), PLANCONTA_ID integer, CCUSTO_ID integer, STATUS smallint not null, CLIENTE_ID integer, "
    "FAVORECIDO varchar(100), NUMERO varchar(20), DATA date, VALOR double precision, CONTA_TRANSF_ID integer, "
    "LANCAMENTO_ID integer, COMPENSACAO date, OBSERVACOES varchar(2000), COMPETENCIA date, COTACAO double precision, "
    "CRIADO timestamp, ATUALIZADO timestamp, ORIGEM_ID integer, TRANSFERENCIA smallint, RECONCILIADO smallint, "
    "TIPO_ORIGEM smallint default 0, FATURA_ID integer, FATURA_TRANSF_ID integer, TEM_DIVIDIDO smallint default 0)",
    "create table LANCAMENTOS_DIV (ID integer not null primary key, LANCAMENTO_ID integer, PLANCONTA_ID integer, "
    "CCUSTO_ID integer, VALOR double precision)",
    "create table PROGRAMACAO (ID integer not null primary key, TIPO smallint, STATUS smallint, CONTA_ID integer, "
    "CLIENTE_ID integer, PLANCONTA_ID integer, CCUSTO_ID integer, DESCRICAO varchar(100), NUMERODOC varchar(20), "
    "VENCIMENTO date, VALOR double precision, MULTA double precision, JUROS double precision, CALC_JUROS smallint, "
    "QTDE_PARCELAS integer, NUM_PARCELA integer, PARCELA smallint, TEM_PARCELA smallint, PROGRAMACAO_ID integer, "
    "FREQUENCIA_ID integer, RESPONSAVEL_ID integer, CRIADO timestamp, ATUALIZADO timestamp)",
    "create table PROGRAMACAO_DIV (ID integer not null primary key, PROGRAMACAO_ID integer, VALOR double precision)",
    "create table PROGRAMACAO_CACHE (ID integer not null primary key, TIPO smallint, PROGRAMACAO_ID integer, "
    "NUM_PARCELA integer, VENCIMENTO date)",
    "create table TRANSFERENCIA (ID integer not null primary key, CONTA_DE_ID integer, CONTA_PARA_ID integer, "
    "DESCRICAO varchar(100), NUMERO varchar(20), STATUS smallint, VENCIMENTO date, VALOR double precision, "
    "FREQUENCIA_ID integer, TEM_PARCELA smallint, QTDE_PARCELAS integer, PARCELA smallint, NUM_PARCELA integer, "
    "RESPONSAVEL_ID integer, CRIADO timestamp, ATUALIZADO timestamp)",
};

const QString LancCols = QStringLiteral(
    "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, PLANCONTA_ID, CCUSTO_ID, STATUS, DATA, VALOR, CONTA_TRANSF_ID, "
    "COTACAO, TRANSFERENCIA, TIPO_ORIGEM, FATURA_ID) values ");
const QString ProgCols = QStringLiteral(
    "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, CLIENTE_ID, VENCIMENTO, VALOR, QTDE_PARCELAS, "
    "NUM_PARCELA, PARCELA, TEM_PARCELA, PROGRAMACAO_ID, FREQUENCIA_ID, RESPONSAVEL_ID) values ");

// Dates: D1 2024-01-05, D2 2024-01-06, D3 2024-01-07.
const QStringList FixtureRows = {
    "insert into TIPOCONTA values (1, 'Carteira', 0)",
    "insert into TIPOCONTA values (2, 'Conta corrente', 1)",
    "insert into TIPOCONTA values (3, 'Cartão de Crédito', 2)",
    // id, name, type, in the summary, in the projection, paying account
    "insert into CONTA values (1, 'Caixa', 1, 1, 1, null)",
    "insert into CONTA values (2, 'Banco', 2, 1, 0, null)",
    "insert into CONTA values (3, 'Dólar', 2, 0, 1, null)",
    "insert into CONTA values (4, 'Cartão', 3, 1, 1, 2)",
    "insert into PLAN_CONTA values (10, 'Salário', 0)",
    "insert into PLAN_CONTA values (20, 'Mercado', 1)",
    "insert into CLIENTE values (300, null, 'Luz S.A.')",
    "insert into CLIENTE values (301, 'Ana', null)",
    "insert into FATURA_CONTA values (100, 4, '2024-02-10', 1)",
    "insert into FATURA_CONTA values (101, 4, '2024-03-10', 3)",
    "insert into FATURA_CONTA values (102, 4, '2024-04-10', 0)",
    // id, account, type, category, cost centre, status, date, value, to account, quote, conversion,
    // origin type, invoice
    LancCols + "(1, 1, 0, 10, 7, 0, '2024-01-05', 1000, null, 1, 0, 0, null)",  // income
    LancCols + "(2, 1, 1, 20, null, 0, '2024-01-05', 300, null, 1, 0, 0, null)",  // expense
    LancCols + "(3, 1, 2, null, null, 0, '2024-01-05', 100, 3, 2, 1, 0, null)",  // transfer, multiply
    LancCols + "(4, 1, 2, null, null, 0, '2024-01-06', 100, 3, 2, 0, 0, null)",  // transfer, divide
    LancCols + "(5, 2, 2, null, null, 0, '2024-01-06', 100, 3, 2, null, 0, null)",  // transfer, no conversion
    LancCols + "(6, 1, 1, 20, null, 2, '2024-01-05', 999, null, 1, 0, 0, null)",  // cancelled
    LancCols + "(7, 2, 0, 10, null, 0, '2024-01-05', 50, null, 1, 0, 0, null)",  // income
    LancCols + "(8, 2, 0, null, null, 0, '2024-01-05', 50, null, 1, 0, 0, null)",  // income split in one line of 50
    LancCols + "(9, 4, 1, 20, null, 0, '2024-01-05', 80, null, 1, 0, 0, 100)",  // card expense
    LancCols + "(10, 4, 1, null, null, 0, '2024-01-06', 40, null, 1, 0, 0, 100)",  // card expense, two equal lines
    LancCols + "(11, 2, 2, null, null, 0, '2024-01-06', 80, 4, 1, 1, 1, 100)",  // invoice payment
    LancCols + "(12, 4, 0, 10, null, 0, '2024-01-06', 5, null, 1, 0, 0, 100)",  // card refund
    LancCols + "(13, 4, 1, 20, null, 2, '2024-01-06', 7, null, 1, 0, 0, 100)",  // cancelled card expense
    LancCols + "(14, 2, 1, null, null, 0, '2024-01-07', 60, null, 1, 0, 0, null)",  // expense, lines 70 and -10
    LancCols + "(15, 1, 0, null, null, 0, '2024-01-07', 25, null, 1, 0, 0, null)",  // income without category
    "insert into LANCAMENTOS_DIV values (1, 8, 10, 7, 50)",
    "insert into LANCAMENTOS_DIV values (2, 10, 20, 7, 20)",
    "insert into LANCAMENTOS_DIV values (3, 10, 20, 7, 20)",
    "insert into LANCAMENTOS_DIV values (4, 14, 20, null, 70)",
    "insert into LANCAMENTOS_DIV values (5, 14, 10, null, -10)",
    // a repeating bill with two occurrences, an installment parent and its two installments
    // (the first also has a cache row of its own)
    ProgCols + "(200, 1, 0, 2, 300, '2024-02-01', 120, 1, 1, 0, 0, null, 4, 301)",
    ProgCols + "(201, 1, 0, 2, 301, '2024-02-15', 50, 2, 0, 0, 1, null, 1, null)",
    ProgCols + "(202, 1, 0, 2, 301, '2024-02-15', 50, 2, 1, 1, 0, 201, 1, null)",
    ProgCols + "(203, 1, 0, 2, 301, '2024-03-15', 50, 2, 2, 1, 0, 201, 1, null)",
    "insert into PROGRAMACAO_DIV values (1, 200, 100)",
    "insert into PROGRAMACAO_DIV values (2, 200, 20)",
    "insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, DESCRICAO, STATUS, VENCIMENTO, VALOR, FREQUENCIA_ID, "
    "TEM_PARCELA, QTDE_PARCELAS, PARCELA, NUM_PARCELA) values (400, 1, 3, 'Poupar', 0, '2024-02-05', 30, 4, 0, 1, 0, 1)",
    "insert into PROGRAMACAO_CACHE values (1, 1, 200, 1, '2024-02-01')",
    "insert into PROGRAMACAO_CACHE values (2, 1, 200, 2, '2024-03-01')",
    "insert into PROGRAMACAO_CACHE values (3, 1, 202, 1, '2024-02-15')",
    "insert into PROGRAMACAO_CACHE values (4, 2, 400, 1, '2024-02-05')",
};

} // namespace

void tst_DBViews::exec(const QString &sql)
{
    m_tr->startIfNeeded();
    fb::execSql(*m_db, *m_tr, sql);
    m_tr->commit();
}

QVariant tst_DBViews::value(const QString &sql)
{
    m_tr->startIfNeeded();
    const QVariant v = fb::queryValue(*m_db, *m_tr, sql);
    m_tr->commit();
    return v;
}

void tst_DBViews::initTestCase()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    m_db = std::make_unique<fb::Database>();
    m_db->attach(m_file->path());
    m_tr = std::make_unique<fb::Transaction>(*m_db);
    for (const QString &sql : FixtureSchema)
        m_db->executeImmediate(sql);
    QCOMPARE(DBViews::Names().size(), 14);
    for (const QString &view : DBViews::Names()) {
        const QString sql = DBViews::CreateSql(view);
        QVERIFY2(!sql.contains(u';'), qPrintable(view));  // scripts split at ";"
        try {
            m_db->executeImmediate(sql);
        } catch (const fb::Error &e) {
            QFAIL(qPrintable(view + ": " + e.message()));
        }
    }
    for (const QString &sql : FixtureRows)
        exec(sql);
}

void tst_DBViews::cleanupTestCase()
{
    m_tr.reset();
    m_db.reset();
}

void tst_DBViews::columns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("columns");
    QTest::newRow("TOTALLANCPORCONTADATA") << "TOTALLANCPORCONTADATA" << "CONTA_ID DATA TOTAL";
    QTest::newRow("TOTALLANCPORDATA") << "TOTALLANCPORDATA" << "DATA TOTAL";
    QTest::newRow("RECVSDESP") << "RECVSDESP" << "CONTA_ID TIPO FATURA_ID DATA TOTALREC TOTALDESP";
    QTest::newRow("TOTALLANCPORDATA_RESFIN") << "TOTALLANCPORDATA_RESFIN" << "DATA TOTAL";
    QTest::newRow("TOTALLANCPORDATA_PROJ") << "TOTALLANCPORDATA_PROJ" << "DATA TOTAL";
    QTest::newRow("TOTALLANCPORMES") << "TOTALLANCPORMES" << "DATA TOTALREC TOTALDESP";
    for (const char *v : {"FXCAIXATOTAL", "FXCAIXATOTAL_NA", "FXCAIXATOTALTRANSF"})
        QTest::newRow(v) << v << "CONTA_ID FATURA_ID DATA TOTALREC TOTALDESP";
    QTest::newRow("LANCPORCCUSTO") << "LANCPORCCUSTO"
        << "TIPOREG ICONE ID CONTA_ID TIPO DESCRICAO CCUSTO_ID PLANCONTA_ID STATUS CLIENTE_ID NUMERO DATA "
           "CONTA_TRANSF_ID LANCAMENTO_ID COMPETENCIA COTACAO ORIGEM_ID VALOR DATAFAT";
    QTest::newRow("LANCAMENTOSLIST") << "LANCAMENTOSLIST"
        << "ID CONTA_ID TIPO DESCRICAO PLANCONTA_ID CCUSTO_ID STATUS CLIENTE_ID CLI_NOMEFANTASIA FAVORECIDO "
           "NUMERO DATA VALOR CONTA_TRANSF_ID FATURA_TRANSF_ID CONTA_ORIGEM LANCAMENTO_ID COMPENSACAO OBSERVACOES "
           "COMPETENCIA COTACAO CRIADO ATUALIZADO ORIGEM_ID CONTA_DESTINO RECONCILIADO TRANSFERENCIA FATURA_ID "
           "PLANCONTA TEM_DIVIDIDO";
    QTest::newRow("PROGRAMACAOLIST") << "PROGRAMACAOLIST"
        << "ID TIPO CLIENTE_ID PLANCONTA_ID CCUSTO_ID CONTA_ID CONTA_PARA_ID FAVORECIDO HISTORICO NUMERO STATUS "
           "NUMDOC VENCIMENTO VALOR MULTA JUROS CALC_JUROS QTDE_PARCELAS NUM_PARCELA PARCELA TEM_PARCELA CPAGAR_ID "
           "FREQUENCIA_ID RESPONSAVEL_ID RESP_NOME CRIADO ATUALIZADO TEM_RATEIO";
    for (const char *v : {"PROGCACHELIST", "PROGCACHELIST_SEMCARTAO"})
        QTest::newRow(v) << v
            << "ID TIPO CLIENTE_ID PLANCONTA_ID CCUSTO_ID CONTA_ID CONTA_PARA_ID FAVORECIDO HISTORICO NUMERO "
               "STATUS NUMDOC VENCIMENTO VALOR MULTA JUROS CALC_JUROS QTDE_PARCELAS NUM_PARCELA PARCELA "
               "FREQUENCIA_ID TEM_RATEIO";
}

void tst_DBViews::columns()
{
    QFETCH(QString, view);
    QFETCH(QString, columns);
    QCOMPARE(m_db->fieldNames(view).join(u' '), columns);
}

void tst_DBViews::sums_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");
    const auto row = [](const char *name, const char *sql, double expected) {
        QTest::newRow(name) << QString::fromLatin1(sql) << expected;
    };
    // Balances: income, expenses, transfers out and in with their conversions; nothing cancelled.
    row("balance: cash", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 1", 525);
    row("balance: cash up to D1", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 1 and DATA <= '2024-01-05'", 600);
    row("balance: bank", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 2", -140);
    row("balance: receiving, quote 2 multiply", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 3 and DATA = '2024-01-05'", 200);
    row("balance: receiving, divide and none", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 3 and DATA = '2024-01-06'", 150);
    row("balance: card", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 4", -35);
    row("per date: all", "select sum(TOTAL) from TOTALLANCPORDATA", 650);
    row("per date: D1", "select sum(TOTAL) from TOTALLANCPORDATA where DATA = '2024-01-05'", 720);
    row("rec vs desp: cash receipts", "select sum(TOTALREC) from RECVSDESP where CONTA_ID = 1", 1025);
    row("rec vs desp: cash expenses", "select sum(TOTALDESP) from RECVSDESP where CONTA_ID = 1", -500);
    row("rec vs desp: transfers in, unconverted", "select sum(TOTALREC) from RECVSDESP where CONTA_ID = 3 and TIPO = 2", 300);
    row("rec vs desp: card", "select sum(TOTALREC + TOTALDESP) from RECVSDESP where CONTA_ID = 4", -35);
    row("summary: cash and bank, no cards", "select sum(TOTAL) from TOTALLANCPORDATA_RESFIN", 385);
    row("projection: cash, dollar and card", "select sum(TOTAL) from TOTALLANCPORDATA_PROJ", 790);
    row("per month: receipts", "select sum(TOTALREC) from TOTALLANCPORMES", 1240);
    row("per month: expenses", "select sum(TOTALDESP) from TOTALLANCPORMES", 390);
    // The bank's income of 50 and the split line of 50 of another income on the same day
    // are two rows, not one.
    row("cash flow: bank receipts", "select sum(TOTALREC) from FXCAIXATOTAL where CONTA_ID = 2", 90);
    row("cash flow: bank expenses", "select sum(TOTALDESP) from FXCAIXATOTAL where CONTA_ID = 2", -70);
    row("cash flow: card invoice", "select sum(TOTALREC + TOTALDESP) from FXCAIXATOTAL where FATURA_ID = 100", -115);
    row("cash flow: cash receipts", "select sum(TOTALREC) from FXCAIXATOTAL where CONTA_ID = 1", 1025);
    row("cash flow with category: cash receipts", "select sum(TOTALREC) from FXCAIXATOTAL_NA where CONTA_ID = 1", 1000);
    row("cash flow with category: bank", "select sum(TOTALREC + TOTALDESP) from FXCAIXATOTAL_NA where CONTA_ID = 2", 20);
    row("cash flow with transfers: dollar", "select sum(TOTALREC) from FXCAIXATOTALTRANSF where CONTA_ID = 3", 300);
    row("cash flow with transfers: bank receipts", "select sum(TOTALREC) from FXCAIXATOTALTRANSF where CONTA_ID = 2", 100);
    row("cash flow with transfers: bank expenses", "select sum(TOTALDESP) from FXCAIXATOTALTRANSF where CONTA_ID = 2", -250);
    row("cash flow with transfers: card", "select sum(TOTALREC + TOTALDESP) from FXCAIXATOTALTRANSF where CONTA_ID = 4", -35);
    // Two equal split lines of one entry on one cost centre both count.
    row("cost centre: split lines", "select sum(VALOR) from LANCPORCCUSTO where TIPOREG = 1 and CCUSTO_ID = 7", 90);
    row("cost centre: negative line as expense", "select sum(VALOR) from LANCPORCCUSTO where TIPOREG = 1 and TIPO = 1", 10);
    row("cost centre: closed invoice", "select sum(VALOR) from LANCPORCCUSTO where TIPOREG = 0 and DATAFAT = '2024-02-10'", 132);
    // Occurrences: two of the repeating bill and both installments (the first only once).
    row("occurrences: payables", "select sum(VALOR) from PROGCACHELIST where TIPO = 1", 340);
    row("occurrences: invoice payment", "select VALOR from PROGCACHELIST where TIPO = 4 and ID = 100", 115);
    row("occurrences: invoice receipt", "select VALOR from PROGCACHELIST where TIPO = 5 and ID = 100", 122);
    row("occurrences: empty invoice", "select VALOR from PROGCACHELIST where TIPO = 4 and ID = 102", 0);
    row("occurrences without cards: payables", "select sum(VALOR) from PROGCACHELIST_SEMCARTAO where TIPO = 1", 340);
}

void tst_DBViews::sums()
{
    QFETCH(QString, sql);
    QFETCH(double, expected);
    const QVariant v = value(sql);
    QVERIFY2(v.isValid(), "no value");
    QCOMPARE(v.toDouble(), expected);
}

void tst_DBViews::listRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("expected");
    const auto row = [](const char *name, const char *sql, const QVariantList &expected) {
        QTest::newRow(name) << QString::fromLatin1(sql) << expected;
    };
    row("transfer listed twice", "select count(*) from LANCAMENTOSLIST where ID = 3", {2});
    row("receiving side of a transfer",
        "select CONTA_ID, PLANCONTA, CONTA_ORIGEM, CONTA_DESTINO from LANCAMENTOSLIST where ID = 3 and TIPO = 3",
        {3, "Transferencia", "Caixa", "Dólar"});
    row("paying side with category name", "select CONTA_ID, PLANCONTA from LANCAMENTOSLIST where ID = 2",
        {1, "Mercado"});
    row("every entry plus one row per transfer", "select count(*) from LANCAMENTOSLIST", {19});
    row("cancelled entry listed", "select count(*) from LANCAMENTOSLIST where ID = 6", {1});
    row("cancelled entry in cost centres", "select count(*) from LANCPORCCUSTO where ID = 6", {1});
    row("entry of a closed invoice listed", "select count(*) from LANCPORCCUSTO where ID = 12", {1});
    row("schedules and transfers", "select count(*) from PROGRAMACAOLIST", {5});
    row("schedule with its split count", "select FAVORECIDO, RESP_NOME, TEM_RATEIO from PROGRAMACAOLIST where ID = 200",
        {QVariant(), "Ana", 2});
    row("scheduled transfer", "select TIPO, CONTA_ID, CONTA_PARA_ID, FAVORECIDO, TEM_RATEIO from PROGRAMACAOLIST where ID = 400",
        {2, 1, 3, "> para: Dólar", 0});
    row("occurrences", "select count(*) from PROGCACHELIST", {10});
    row("occurrences without cards", "select count(*) from PROGCACHELIST_SEMCARTAO", {6});
    row("payee by company name", "select first 1 FAVORECIDO from PROGCACHELIST where ID = 200", {"Luz S.A."});
    row("transfer seen from the destination",
        "select CONTA_ID, CONTA_PARA_ID, FAVORECIDO from PROGCACHELIST where ID = 400 and TIPO = 3",
        {3, 1, "< de: Caixa"});
    row("invoice payment from the paying account",
        "select CONTA_ID, CONTA_PARA_ID, FAVORECIDO, HISTORICO, STATUS from PROGCACHELIST where ID = 100 and TIPO = 4",
        {2, 4, "> Pgto Fatura: Cartão", "Pagamento de Fatura", 0});
    row("invoice receipt with its situation",
        "select CONTA_ID, FAVORECIDO, HISTORICO, STATUS from PROGCACHELIST where ID = 100 and TIPO = 5",
        {4, "< Rec. Fatura: Cartão", "Recebimento de Fatura", 1});
    row("paid invoice left out", "select count(*) from PROGCACHELIST where ID = 101", {0});
}

void tst_DBViews::listRows()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, expected);
    m_tr->startIfNeeded();
    const QList<QVariantList> rows = fb::queryRows(*m_db, *m_tr, sql);
    m_tr->commit();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant &got = rows.first().at(i);
        if (!expected.at(i).isValid())
            QVERIFY2(got.isNull() || !got.isValid(), qPrintable(QStringLiteral("column %1").arg(i)));
        else
            QCOMPARE(got.toString().trimmed(), expected.at(i).toString());
    }
}

void tst_DBViews::zeroQuoteDoesNotBreakBalances()
{
    m_tr->startIfNeeded();
    fb::execSql(*m_db, *m_tr, QStringLiteral(
        "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, DATA, VALOR, CONTA_TRANSF_ID, COTACAO, TRANSFERENCIA) "
        "values (99, 1, 2, 0, '2024-01-07', 10, 3, 0, 0)"));
    const QVariant sender = fb::queryValue(*m_db, *m_tr, QStringLiteral(
        "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 1"));
    const QVariant receiver = fb::queryValue(*m_db, *m_tr, QStringLiteral(
        "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 3"));
    m_tr->rollback();
    QCOMPARE(sender.toDouble(), 515.0);
    QCOMPARE(receiver.toDouble(), 350.0);
}

QTEST_GUILESS_MAIN(tst_DBViews)
#include "tst_DBViews.moc"
