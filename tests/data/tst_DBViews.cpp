// The fourteen views as the template holds them: their columns and their arithmetic on a
// small fixture of accounts, transactions, split lines, card invoices and schedules.
#include "TestDataFile.h"
#include "data/DBViews.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>
#include <memory>

// Works on a scratch copy of the template database, loads hand-made rows into it and compares what
// the views return with figures worked out from those rows. initTestCase opens the copy and
// commits the fixture one statement at a time; the data-driven tests then only read, each pairing
// a _data slot with the slot that runs its rows. The last two tests add rows of their own in the
// shared transaction and roll them back before comparing anything, so a failed comparison leaves
// the fixture as it was loaded. The expected figures depend on each other: one changed fixture row
// can shift balances, cash flow and row counts together.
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
    void occurrencesAsAWholeRowUnion();

private:
    void exec(const QString &sql);
    QVariant value(const QString &sql);

    // Declaration order matters: members are destroyed in reverse, so the transaction goes before
    // the connection it refers to, and the connection before the file object it was attached
    // through.
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Transaction> m_tr;
};

namespace {

// These prefixes must stay above FixtureRows. Objects at namespace scope in one source file are
// initialised from top to bottom, and the list concatenates them while it is being built. In the
// values that follow, TIPO 0 is income, 1 an expense and 2 a transfer, and STATUS 2 is a cancelled
// entry. For a transfer, TRANSFERENCIA 1 multiplies by COTACAO, 0 divides by it and null leaves
// the amount alone.
const QString LancCols = QStringLiteral(
    "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, PLANCONTA_ID, CCUSTO_ID, STATUS, DATA, VALOR, CONTA_TRANSF_ID, "
    "COTACAO, TRANSFERENCIA, TIPO_ORIGEM, FATURA_ID, RECONCILIADO) values ");
// PARCELA and TEM_PARCELA are easy to swap. PARCELA 1 marks an installment (202 and 203), which is
// an occurrence by itself; TEM_PARCELA 1 marks the parent (201), which is listed as an occurrence
// only if it has a cache row.
const QString ProgCols = QStringLiteral(
    "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, CLIENTE_ID, VENCIMENTO, VALOR, QTDE_PARCELAS, "
    "NUM_PARCELA, PARCELA, TEM_PARCELA, PROGRAMACAO_ID, FREQUENCIA_ID, RESPONSAVEL_ID, CONGELAR_BAIXA_AUTO) values ");

// The two SHOW flags choose which accounts enter the summary and projection totals. Card account
// 14 has both set, yet the summary total expected below leaves it out, so the flag alone does not
// decide there.
const QString ContaCols = QStringLiteral(
    "insert into CONTA (ID, NOME, TIPOCONTA_ID, SHOW_RES_FIN, SHOW_PROJ_PROG, CONTAPGTO_ID, MOEDA_ID, INATIVO, "
    "ASSOCIAR_FAT_AUTO) values ");

// Over a copy of the template, whose own rows hold no money. Accounts 11 to 14.
// Dates: D1 2024-01-05, D2 2024-01-06, D3 2024-01-07.
const QStringList FixtureRows = {
    "insert into TIPOCONTA (ID, DESCRICAO, SUB_TIPO) values (901, 'Carteira', 0)",
    "insert into TIPOCONTA (ID, DESCRICAO, SUB_TIPO) values (902, 'Conta corrente', 1)",
    "insert into TIPOCONTA (ID, DESCRICAO, SUB_TIPO) values (903, 'Cartão de Crédito', 2)",
    // id, name, type, in the summary, in the projection, paying account
    ContaCols + "(11, 'Caixa', 901, 1, 1, null, 1, 0, 0)",
    ContaCols + "(12, 'Banco', 902, 1, 0, null, 1, 0, 0)",
    ContaCols + "(13, 'Dólar', 902, 0, 1, null, 1, 0, 0)",
    ContaCols + "(14, 'Cartão', 903, 1, 1, 12, 1, 0, 0)",
    "insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) values (10, 'Salário', 0, 2, 1, 0)",
    "insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) values (20, 'Mercado', 1, 2, 2, 0)",
    "insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (7, 'Casa', 0)",
    "insert into CLIENTE (ID, NOME, RAZAO_SOCIAL) values (300, null, 'Luz S.A.')",
    "insert into CLIENTE (ID, NOME, RAZAO_SOCIAL) values (301, 'Ana', null)",
    "insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO) values (100, 14, '2024-02-10', 1)",
    "insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO) values (101, 14, '2024-03-10', 3)",
    "insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO) values (102, 14, '2024-04-10', 0)",
    // id, account, type, category, cost centre, status, date, value, to account, quote, conversion,
    // origin type, invoice
    LancCols + "(1, 11, 0, 10, 7, 0, '2024-01-05', 1000, null, 1, 0, 0, null, 0)",  // income
    LancCols + "(2, 11, 1, 20, null, 0, '2024-01-05', 300, null, 1, 0, 0, null, 0)",  // expense
    LancCols + "(3, 11, 2, null, null, 0, '2024-01-05', 100, 13, 2, 1, 0, null, 0)",  // transfer, multiply
    LancCols + "(4, 11, 2, null, null, 0, '2024-01-06', 100, 13, 2, 0, 0, null, 0)",  // transfer, divide
    LancCols + "(5, 12, 2, null, null, 0, '2024-01-06', 100, 13, 2, null, 0, null, 0)",  // transfer, no conversion
    LancCols + "(6, 11, 1, 20, null, 2, '2024-01-05', 999, null, 1, 0, 0, null, 0)",  // cancelled
    LancCols + "(7, 12, 0, 10, null, 0, '2024-01-05', 50, null, 1, 0, 0, null, 0)",  // income
    LancCols + "(8, 12, 0, null, null, 0, '2024-01-05', 50, null, 1, 0, 0, null, 0)",  // income split in one line of 50
    LancCols + "(9, 14, 1, 20, null, 0, '2024-01-05', 80, null, 1, 0, 0, 100, 0)",  // card expense
    LancCols + "(10, 14, 1, null, null, 0, '2024-01-06', 40, null, 1, 0, 0, 100, 0)",  // card expense, two equal lines
    LancCols + "(11, 12, 2, null, null, 0, '2024-01-06', 80, 14, 1, 1, 1, 100, 0)",  // invoice payment
    LancCols + "(12, 14, 0, 10, null, 0, '2024-01-06', 5, null, 1, 0, 0, 100, 0)",  // card refund
    LancCols + "(13, 14, 1, 20, null, 2, '2024-01-06', 7, null, 1, 0, 0, 100, 0)",  // cancelled card expense
    LancCols + "(14, 12, 1, null, null, 0, '2024-01-07', 60, null, 1, 0, 0, null, 0)",  // expense, lines 70 and -10
    LancCols + "(15, 11, 0, null, null, 0, '2024-01-07', 25, null, 1, 0, 0, null, 0)",  // income without category
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (1, 8, 10, 7, 50)",
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (2, 10, 20, 7, 20)",
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (3, 10, 20, 7, 20)",
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (4, 14, 20, null, 70)",
    "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, VALOR) values (5, 14, 10, null, -10)",
    // a repeating bill with two occurrences, an installment parent and its two installments
    // (the first also has a cache row of its own)
    ProgCols + "(200, 1, 0, 12, 300, '2024-02-01', 120, 1, 1, 0, 0, null, 4, 301, 0)",
    ProgCols + "(201, 1, 0, 12, 301, '2024-02-15', 50, 2, 0, 0, 1, null, 1, null, 0)",
    ProgCols + "(202, 1, 0, 12, 301, '2024-02-15', 50, 2, 1, 1, 0, 201, 1, null, 0)",
    ProgCols + "(203, 1, 0, 12, 301, '2024-03-15', 50, 2, 2, 1, 0, 201, 1, null, 0)",
    "insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, VALOR) values (1, 200, 100)",
    "insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, VALOR) values (2, 200, 20)",
    "insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, DESCRICAO, STATUS, VENCIMENTO, VALOR, FREQUENCIA_ID, "
    "TEM_PARCELA, QTDE_PARCELAS, PARCELA, NUM_PARCELA, CONGELAR_BAIXA_AUTO) "
    "values (400, 11, 13, 'Poupar', 0, '2024-02-05', 30, 4, 0, 1, 0, 1, 0)",
    "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (1, 1, 200, 1, '2024-02-01')",
    "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (2, 1, 200, 2, '2024-03-01')",
    "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (3, 1, 202, 1, '2024-02-15')",
    "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (4, 2, 400, 1, '2024-02-05')",
};

// The occurrences as a duplicate-removing union of whole rows over every branch: the view
// removes duplicates over keys and must list exactly these rows.
const QString WholeRowOccurrences = QStringLiteral(R"(select p.ID, p.TIPO, p.CLIENTE_ID, p.PLANCONTA_ID, p.CCUSTO_ID, p.CONTA_ID, cast(null as integer),
       coalesce(cli.NOME, cli.RAZAO_SOCIAL), p.DESCRICAO, cast(null as varchar(20)), p.STATUS, p.NUMERODOC,
       pc.VENCIMENTO, p.VALOR, p.MULTA, p.JUROS, p.CALC_JUROS, p.QTDE_PARCELAS, pc.NUM_PARCELA, p.PARCELA,
       p.FREQUENCIA_ID, (select count(*) from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID)
  from PROGRAMACAO_CACHE pc
  join PROGRAMACAO p on p.ID = pc.PROGRAMACAO_ID
  left join CLIENTE cli on cli.ID = p.CLIENTE_ID
 where pc.TIPO in (0, 1)
union
select p.ID, p.TIPO, p.CLIENTE_ID, p.PLANCONTA_ID, p.CCUSTO_ID, p.CONTA_ID, cast(null as integer),
       coalesce(cli.NOME, cli.RAZAO_SOCIAL), p.DESCRICAO, cast(null as varchar(20)), p.STATUS, p.NUMERODOC,
       p.VENCIMENTO, p.VALOR, p.MULTA, p.JUROS, p.CALC_JUROS, p.QTDE_PARCELAS, p.NUM_PARCELA, p.PARCELA,
       p.FREQUENCIA_ID, (select count(*) from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID)
  from PROGRAMACAO p
  left join CLIENTE cli on cli.ID = p.CLIENTE_ID
 where p.PARCELA = 1
union
select t.ID, pc.TIPO, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_DE_ID,
       t.CONTA_PARA_ID, '> para: ' || cp.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       pc.VENCIMENTO, t.VALOR, 0, 0, 0, 1, pc.NUM_PARCELA, 0, t.FREQUENCIA_ID, 0
  from PROGRAMACAO_CACHE pc
  join TRANSFERENCIA t on t.ID = pc.PROGRAMACAO_ID
  left join CONTA cp on cp.ID = t.CONTA_PARA_ID
 where pc.TIPO = 2
union
select t.ID, 3, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_PARA_ID,
       t.CONTA_DE_ID, '< de: ' || cd.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       pc.VENCIMENTO, t.VALOR, 0, 0, 0, 1, pc.NUM_PARCELA, 0, t.FREQUENCIA_ID, 0
  from PROGRAMACAO_CACHE pc
  join TRANSFERENCIA t on t.ID = pc.PROGRAMACAO_ID
  left join CONTA cd on cd.ID = t.CONTA_DE_ID
 where pc.TIPO = 2
union
select t.ID, 2, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_DE_ID,
       t.CONTA_PARA_ID, '> para: ' || cp.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       t.VENCIMENTO, t.VALOR, 0, 0, 0, 1, t.NUM_PARCELA, 1, t.FREQUENCIA_ID, 0
  from TRANSFERENCIA t
  left join CONTA cp on cp.ID = t.CONTA_PARA_ID
 where t.PARCELA = 1
union
select t.ID, 3, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_PARA_ID,
       t.CONTA_DE_ID, '< de: ' || cd.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       t.VENCIMENTO, t.VALOR, 0, 0, 0, 1, t.NUM_PARCELA, 1, t.FREQUENCIA_ID, 0
  from TRANSFERENCIA t
  left join CONTA cd on cd.ID = t.CONTA_DE_ID
 where t.PARCELA = 1
union
select f.ID, 4, cast(null as integer), cast(null as integer), cast(null as integer), cc.CONTAPGTO_ID,
       cc.ID, '> Pgto Fatura: ' || cc.NOME, 'Pagamento de Fatura', cast(null as varchar(20)), 0,
       cast(null as varchar(20)), f.VENCIMENTO,
       coalesce((select sum(l.VALOR) from LANCAMENTOS l
                  where l.TIPO in (1, 2) and l.STATUS <> 2 and l.CONTA_ID is distinct from cc.CONTAPGTO_ID
                    and (l.FATURA_ID = f.ID or l.FATURA_TRANSF_ID = f.ID)), 0)
       - coalesce((select sum(l.VALOR) from LANCAMENTOS l
                    where l.TIPO in (0, 3) and l.STATUS <> 2
                      and (l.TIPO_ORIGEM <> 1 or l.TIPO_ORIGEM is null) and l.FATURA_ID = f.ID), 0),
       0, 0, 0, 1, 1, 1, 1, 0
  from FATURA_CONTA f
  join CONTA cc on cc.ID = f.CONTA_ID
 where f.SITUACAO in (0, 1, 2)
union
select f.ID, 5, cast(null as integer), cast(null as integer), cast(null as integer), cc.ID,
       cc.CONTAPGTO_ID, '< Rec. Fatura: ' || cc.NOME, 'Recebimento de Fatura', cast(null as varchar(20)),
       f.SITUACAO, cast(null as varchar(20)), f.VENCIMENTO,
       coalesce((select sum(l.VALOR) from LANCAMENTOS l where l.TIPO = 1 and l.FATURA_ID = f.ID), 0)
       - coalesce((select sum(l.VALOR) from LANCAMENTOS l
                    where l.TIPO = 0 and l.TIPO_ORIGEM = 0 and l.FATURA_ID = f.ID), 0),
       0, 0, 0, 1, 1, 1, 1, 0
  from FATURA_CONTA f
  join CONTA cc on cc.ID = f.CONTA_ID
 where f.SITUACAO in (0, 1, 2))");

} // namespace

// Runs one statement in a transaction of its own and commits it, so the row stays for every later
// test. Tests that must leave no trace call fb::execSql on m_tr themselves and roll back instead.
void tst_DBViews::exec(const QString &sql)
{
    m_tr->startIfNeeded();
    fb::execSql(*m_db, *m_tr, sql);
    m_tr->commit();
}

// Reads a single value and ends the transaction before returning, so the comparison in the caller
// can fail and leave the slot without a transaction still open.
QVariant tst_DBViews::value(const QString &sql)
{
    m_tr->startIfNeeded();
    const QVariant v = fb::queryValue(*m_db, *m_tr, sql);
    m_tr->commit();
    return v;
}

// The order is fixed: copy the file, attach to it, then create the transaction on that connection.
// Qt Test runs none of the test slots when this one fails, so they can rely on the pointers being
// set and the fixture being present.
void tst_DBViews::initTestCase()
{
    m_file = std::make_unique<TestDataFile>();
    QVERIFY(m_file->copyTemplate());
    m_db = std::make_unique<fb::Database>();
    m_db->attach(m_file->path());
    m_tr = std::make_unique<fb::Transaction>(*m_db);
    // The template holds the views as the update run left them: the final forms.
    QCOMPARE(DBViews::Names().size(), 14);
    // QCOMPARE compares lists position by position, so the names are sorted to match the order
    // viewNames() is expected to give. As the whole lists are compared, a view too many in the
    // template fails here just as a missing one does.
    QStringList names = DBViews::Names();
    names.sort();
    QCOMPARE(m_db->viewNames(), names);
    // This looks at the SQL text that the code supplies, not at the view stored in the template. A
    // semicolon anywhere in it counts, even inside a literal or a comment.
    for (const QString &view : DBViews::Names())
        QVERIFY2(!DBViews::CreateSql(view).contains(u';'), qPrintable(view));  // scripts split at ";"
    // Rows go in as listed, with referenced rows ahead of those that name them: account types
    // before accounts, account 12 before card 14 that it pays for, invoices before their entries,
    // entries before their split lines.
    for (const QString &sql : FixtureRows)
        exec(sql);
}

// The transaction is released before its connection. Resetting an empty pointer does nothing, so
// this also works if initTestCase stopped before creating either of them.
void tst_DBViews::cleanupTestCase()
{
    m_tr.reset();
    m_db.reset();
}

// Each row holds a view name and its column names in order, separated by one space. Column order
// is part of the expectation, since a reordered view would break code that reads its columns by
// position.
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
    // These three views share one layout, so a column added to one of them has to be added to all
    // or the view moved to a row of its own. The same goes for the PROGCACHELIST pair below.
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

// Joining the names into one string checks names, number and order in a single comparison, and a
// failure prints both full lists.
void tst_DBViews::columns()
{
    QFETCH(QString, view);
    QFETCH(QString, columns);
    QCOMPARE(m_db->fieldNames(view).join(u' '), columns);
}

// Each row is a query giving one number and the figure worked out by hand from FixtureRows.
// Expenses are negative in some views and positive in others: cash expenses are -500 in RECVSDESP,
// while the monthly view gives 390 without a sign.
void tst_DBViews::sums_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");
    // fromLatin1 reads the query byte by byte, so the SQL in this table must stay plain ASCII; an
    // accented letter in a UTF-8 source would arrive as two wrong characters.
    const auto row = [](const char *name, const char *sql, double expected) {
        QTest::newRow(name) << QString::fromLatin1(sql) << expected;
    };
    // Balances: income, expenses, transfers out and in with their conversions; nothing cancelled.
    row("balance: cash", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 11", 525);
    // Entries 1, 2 and 3 fall on D1: 1000 - 300 - 100 = 600. The full balance of 525 then takes
    // off transfer 4 (100, D2) and adds income 15 (25, D3); cancelled entry 6 of 999 is in
    // neither.
    row("balance: cash up to D1", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 11 and DATA <= '2024-01-05'", 600);
    // Income 7 and 8 give 100; transfer 5 (100), invoice payment 11 (80) and expense 14 (60) take
    // away 240, which leaves -140. Entry 14 counts by its own value, not by its split lines.
    row("balance: bank", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 12", -140);
    // Transfer 3 sends 100 at quote 2 with TRANSFERENCIA 1, so 100 * 2 = 200 arrives, while the
    // sender loses the plain 100.
    row("balance: receiving, quote 2 multiply", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 13 and DATA = '2024-01-05'", 200);
    // Transfer 4 divides, 100 / 2 = 50, and transfer 5 has a null TRANSFERENCIA, so its 100
    // arrives unchanged in spite of the quote of 2: 150 together.
    row("balance: receiving, divide and none", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 13 and DATA = '2024-01-06'", 150);
    // Expenses 9 and 10 (-80 and -40), refund 12 (+5) and the payment received through transfer 11
    // (+80) make -35. Cancelled expense 13 adds nothing.
    row("balance: card", "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 14", -35);
    // This is not the sum of the account balances, which is 525 - 140 + 350 - 35 = 700. Income and
    // expenses alone give 650, so transfers have no net effect here and the 50 gained by account
    // 13 through conversion does not show.
    row("per date: all", "select sum(TOTAL) from TOTALLANCPORDATA", 650);
    row("per date: D1", "select sum(TOTAL) from TOTALLANCPORDATA where DATA = '2024-01-05'", 720);
    row("rec vs desp: cash receipts", "select sum(TOTALREC) from RECVSDESP where CONTA_ID = 11", 1025);
    row("rec vs desp: cash expenses", "select sum(TOTALDESP) from RECVSDESP where CONTA_ID = 11", -500);
    // Transfers 3, 4 and 5 bring 100 each at face value, against 350 in the balance view, which
    // converts them. The receiving side keeps TIPO 2 in this view, whereas LANCAMENTOSLIST shows
    // it as 3.
    row("rec vs desp: transfers in, unconverted", "select sum(TOTALREC) from RECVSDESP where CONTA_ID = 13 and TIPO = 2", 300);
    row("rec vs desp: card", "select sum(TOTALREC + TOTALDESP) from RECVSDESP where CONTA_ID = 14", -35);
    // Accounts 11 and 12: 525 - 140 = 385. Account 13 has its summary flag off, and the -35 of
    // card 14 is left out although its flag is on.
    row("summary: cash and bank, no cards", "select sum(TOTAL) from TOTALLANCPORDATA_RESFIN", 385);
    // Accounts 11, 13 and 14: 525 + 300 - 35 = 790. The dollar account enters with its transfers
    // at face value, 300 and not 350.
    row("projection: cash, dollar and card", "select sum(TOTAL) from TOTALLANCPORDATA_PROJ", 790);
    row("per month: receipts", "select sum(TOTALREC) from TOTALLANCPORMES", 1240);
    row("per month: expenses", "select sum(TOTALDESP) from TOTALLANCPORMES", 390);
    // The bank's income of 50 and the split line of 50 of another income on the same day
    // are two rows, not one.
    row("cash flow: bank receipts", "select sum(TOTALREC) from FXCAIXATOTAL where CONTA_ID = 12", 90);
    // The bank's transfers 5 and 11 are not part of this view. The -70 is the 70 line of entry 14,
    // and its -10 line is what brings the receipts above to 50 + 50 - 10 = 90.
    row("cash flow: bank expenses", "select sum(TOTALDESP) from FXCAIXATOTAL where CONTA_ID = 12", -70);
    // Expenses of 80 and 40 less the refund of 5. Payment 11 carries the same FATURA_ID but is a
    // transfer, so it does not reduce the figure, and cancelled entry 13 is left out.
    row("cash flow: card invoice", "select sum(TOTALREC + TOTALDESP) from FXCAIXATOTAL where FATURA_ID = 100", -115);
    row("cash flow: cash receipts", "select sum(TOTALREC) from FXCAIXATOTAL where CONTA_ID = 11", 1025);
    // Income 15 has neither a category nor split lines, so its 25 is missing here: 1000 against
    // the 1025 of FXCAIXATOTAL.
    row("cash flow with category: cash receipts", "select sum(TOTALREC) from FXCAIXATOTAL_NA where CONTA_ID = 11", 1000);
    row("cash flow with category: bank", "select sum(TOTALREC + TOTALDESP) from FXCAIXATOTAL_NA where CONTA_ID = 12", 20);
    row("cash flow with transfers: dollar", "select sum(TOTALREC) from FXCAIXATOTALTRANSF where CONTA_ID = 13", 300);
    row("cash flow with transfers: bank receipts", "select sum(TOTALREC) from FXCAIXATOTALTRANSF where CONTA_ID = 12", 100);
    // The outgoing transfers of 100 and 80 now count, together with the 70 line of entry 14.
    row("cash flow with transfers: bank expenses", "select sum(TOTALDESP) from FXCAIXATOTALTRANSF where CONTA_ID = 12", -250);
    // With transfers included the payment of 80 reaches the card, which brings the sum back to the
    // -35 of its balance.
    row("cash flow with transfers: card", "select sum(TOTALREC + TOTALDESP) from FXCAIXATOTALTRANSF where CONTA_ID = 14", -35);
    // Two equal split lines of one entry on one cost centre both count.
    row("cost centre: split lines", "select sum(VALOR) from LANCPORCCUSTO where TIPOREG = 1 and CCUSTO_ID = 7", 90);
    // The -10 line of entry 14 comes out with its sign turned, as a positive 10 of TIPO 1.
    row("cost centre: negative line as expense", "select sum(VALOR) from LANCPORCCUSTO where TIPOREG = 1 and TIPO = 1", 10);
    // The sum is 80 + 40 + 5 + 7 = 132: amounts are added without a sign, so the refund raises it,
    // and cancelled entry 13 counts. Only one 80 is in it, though expense 9 and payment 11 both
    // have that value and that invoice.
    row("cost centre: closed invoice", "select sum(VALOR) from LANCPORCCUSTO where TIPOREG = 0 and DATAFAT = '2024-02-10'", 132);
    // Occurrences: two of the repeating bill and both installments (the first only once).
    row("occurrences: payables", "select sum(VALOR) from PROGCACHELIST where TIPO = 1", 340);
    // What the paying account owes: 80 + 40 - 5 = 115. Cancelled entry 13 is skipped, and so is
    // payment 11, because it leaves from account 12, which is the paying account itself.
    row("occurrences: invoice payment", "select VALOR from PROGCACHELIST where TIPO = 4 and ID = 100", 115);
    // The receipt side differs from the payment of the same invoice because it does not filter by
    // status: 80 + 40 + 7 - 5 = 122, with the cancelled 7 included.
    row("occurrences: invoice receipt", "select VALOR from PROGCACHELIST where TIPO = 5 and ID = 100", 122);
    // Invoice 102 has no entries. A sum over no rows is null in SQL, so this row checks that the
    // view turns it into 0.
    row("occurrences: empty invoice", "select VALOR from PROGCACHELIST where TIPO = 4 and ID = 102", 0);
    row("occurrences without cards: payables", "select sum(VALOR) from PROGCACHELIST_SEMCARTAO where TIPO = 1", 340);
}

void tst_DBViews::sums()
{
    QFETCH(QString, sql);
    QFETCH(double, expected);
    const QVariant v = value(sql);
    // An invalid variant converts to 0.0, which would let the row expecting 0 pass without any
    // result; this check comes first for that reason.
    QVERIFY2(v.isValid(), "no value");
    // QCOMPARE allows a tiny relative difference between doubles, enough for rounding in a
    // division. Against an expected 0 there is no such margin, so that result has to be exactly 0.
    QCOMPARE(v.toDouble(), expected);
}

// Each query must give exactly one row, and the list holds its columns in select order. An invalid
// QVariant() stands for an expected null.
void tst_DBViews::listRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("expected");
    // The SQL is again limited to ASCII, but the expected texts may carry accents: a QVariant
    // built from a char literal reads it as UTF-8.
    const auto row = [](const char *name, const char *sql, const QVariantList &expected) {
        QTest::newRow(name) << QString::fromLatin1(sql) << expected;
    };
    // A transfer appears once for each account. The paying row keeps TIPO 2 and the receiving row
    // has 3, so a query for one side needs TIPO as well as ID.
    row("transfer listed twice", "select count(*) from LANCAMENTOSLIST where ID = 3", {2});
    row("receiving side of a transfer",
        "select CONTA_ID, PLANCONTA, CONTA_ORIGEM, CONTA_DESTINO from LANCAMENTOSLIST where ID = 3 and TIPO = 3",
        {13, "Transferencia", "Caixa", "Dólar"});
    row("paying side with category name", "select CONTA_ID, PLANCONTA from LANCAMENTOSLIST where ID = 2",
        {11, "Mercado"});
    // Fifteen entries plus a second row for each of the transfers 3, 4, 5 and 11 make 19.
    row("every entry plus one row per transfer", "select count(*) from LANCAMENTOSLIST", {19});
    row("cancelled entry listed", "select count(*) from LANCAMENTOSLIST where ID = 6", {1});
    row("cancelled entry in cost centres", "select count(*) from LANCPORCCUSTO where ID = 6", {1});
    row("entry of a closed invoice listed", "select count(*) from LANCPORCCUSTO where ID = 12", {1});
    // Schedules 200 to 203 and transfer 400. Unlike LANCAMENTOSLIST, this view lists a scheduled
    // transfer once, from its paying account.
    row("schedules and transfers", "select count(*) from PROGRAMACAOLIST", {5});
    // Client 300 has only a company name, and here the payee stays null. PROGCACHELIST falls back
    // to that name and gives 'Luz S.A.' for the same schedule.
    row("schedule with its split count", "select FAVORECIDO, RESP_NOME, TEM_RATEIO from PROGRAMACAOLIST where ID = 200",
        {QVariant(), "Ana", 2});
    row("scheduled transfer", "select TIPO, CONTA_ID, CONTA_PARA_ID, FAVORECIDO, TEM_RATEIO from PROGRAMACAOLIST where ID = 400",
        {2, 11, 13, "> para: Dólar", 0});
    // Two rows of bill 200, installments 202 and 203, both sides of transfer 400, and a payment
    // and a receipt for each of the invoices 100 and 102: 2 + 2 + 2 + 4 = 10. The cache row of 202
    // matches the installment itself and adds none. Without the four invoice rows, 6 remain.
    row("occurrences", "select count(*) from PROGCACHELIST", {10});
    row("occurrences without cards", "select count(*) from PROGCACHELIST_SEMCARTAO", {6});
    // Bill 200 has two occurrences with the same payee, so the query is cut to one row to satisfy
    // listRows.
    row("payee by company name", "select first 1 FAVORECIDO from PROGCACHELIST where ID = 200", {"Luz S.A."});
    row("transfer seen from the destination",
        "select CONTA_ID, CONTA_PARA_ID, FAVORECIDO from PROGCACHELIST where ID = 400 and TIPO = 3",
        {13, 11, "< de: Caixa"});
    row("invoice payment from the paying account",
        "select CONTA_ID, CONTA_PARA_ID, FAVORECIDO, HISTORICO, STATUS from PROGCACHELIST where ID = 100 and TIPO = 4",
        {12, 14, "> Pgto Fatura: Cartão", "Pagamento de Fatura", 0});
    row("invoice receipt with its situation",
        "select CONTA_ID, FAVORECIDO, HISTORICO, STATUS from PROGCACHELIST where ID = 100 and TIPO = 5",
        {14, "< Rec. Fatura: Cartão", "Recebimento de Fatura", 1});
    // Invoice 101 has SITUACAO 3, and only 0, 1 and 2 produce occurrences.
    row("paid invoice left out", "select count(*) from PROGCACHELIST where ID = 101", {0});
}

// Reads the row through m_tr directly, since value() returns a single column, and commits before
// the first comparison that could leave the function.
void tst_DBViews::listRows()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, expected);
    m_tr->startIfNeeded();
    const QList<QVariantList> rows = fb::queryRows(*m_db, *m_tr, sql);
    m_tr->commit();
    // Both size checks guard the loop: first() needs a row to exist, and at(i) needs as many
    // columns as there are expected values.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant &got = rows.first().at(i);
        // Nulls are tested apart because a null converts to an empty string and would otherwise
        // look the same as empty text. Everything else is compared as text, so integer types of
        // different width still match, and trimmed, because fixed-length SQL columns are padded
        // with spaces.
        if (!expected.at(i).isValid())
            QVERIFY2(got.isNull() || !got.isValid(), qPrintable(QStringLiteral("column %1").arg(i)));
        else
            QCOMPARE(got.toString().trimmed(), expected.at(i).toString());
    }
}

// TRANSFERENCIA 0 means dividing by the quote, so a quote of 0 would be a division by zero that
// fails the whole query, not just this entry. Both accounts must still give a balance.
void tst_DBViews::zeroQuoteDoesNotBreakBalances()
{
    m_tr->startIfNeeded();
    // Called on the open transaction and not through exec(), whose commit would keep entry 99 and
    // shift the counts and balances of other tests.
    fb::execSql(*m_db, *m_tr, QStringLiteral(
        "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, DATA, VALOR, CONTA_TRANSF_ID, COTACAO, TRANSFERENCIA, "
        "RECONCILIADO) values (99, 11, 2, 0, '2024-01-07', 10, 13, 0, 0, 0)"));
    const QVariant sender = fb::queryValue(*m_db, *m_tr, QStringLiteral(
        "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 11"));
    const QVariant receiver = fb::queryValue(*m_db, *m_tr, QStringLiteral(
        "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 13"));
    // Comes before the comparisons because a failing QCOMPARE returns at once and would leave
    // entry 99 pending in the shared transaction. The sender drops from 525 to 515 and the
    // receiver rises from 350 to 360.
    m_tr->rollback();
    QCOMPARE(sender.toDouble(), 515.0);
    // The 10 at quote 0 arrives unconverted (counted as quote 1), as in the statement.
    QCOMPARE(receiver.toDouble(), 360.0);
}

// Compares the view with a plain union written out in this file. SQL union drops rows that are
// equal in every column, so the two agree only if the view's keys merge full duplicates and
// nothing else.
void tst_DBViews::occurrencesAsAWholeRowUnion()
{
    m_tr->startIfNeeded();
    // Beside the fixture: a cache row repeated, a parent's own cache row, an installment
    // whose cache row differs from it in number, a scheduled transfer in installments with
    // its cache rows (one repeated, one of its own date) and a cancelled schedule.
    for (const QString &sql : QStringList{
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (10, 1, 200, 2, '2024-03-01')",
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (11, 1, 201, 1, '2024-02-15')",
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (12, 1, 203, 1, '2024-03-15')",
             ProgCols + "(204, 0, 1, 11, null, '2024-02-20', 75, 1, 1, 0, 0, null, 4, null, 0)",
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (13, 0, 204, 1, '2024-02-20')",
             "insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, DESCRICAO, STATUS, VENCIMENTO, VALOR, "
             "FREQUENCIA_ID, TEM_PARCELA, QTDE_PARCELAS, PARCELA, NUM_PARCELA, TRANSFERENCIA_ID, CONGELAR_BAIXA_AUTO) "
             "values (401, 12, 11, 'Parcela', 0, '2024-02-07', 15, 1, 0, 2, 1, 1, null, 0)",
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (14, 2, 401, 1, '2024-02-07')",
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (15, 2, 401, 1, '2024-02-07')",
             "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
             "values (16, 2, 400, 2, '2024-03-05')",
         })
        fb::execSql(*m_db, *m_tr, sql);
    // The names follow the column order of WholeRowOccurrences. They name the columns of the
    // derived table and also select from the views, so both results line up by position.
    const QString columns = QStringLiteral(
        "ID, TIPO, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, CONTA_ID, CONTA_PARA_ID, FAVORECIDO, HISTORICO, NUMERO, "
        "STATUS, NUMDOC, VENCIMENTO, VALOR, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, NUM_PARCELA, PARCELA, "
        "FREQUENCIA_ID, TEM_RATEIO");
    // Sorts by ID, TIPO, VENCIMENTO, NUM_PARCELA, PARCELA and CONTA_ID, given as positions. The
    // lists are compared in order, so ties must not be left open: transfer 401 has rows that
    // differ only in PARCELA, 0 from the cache and 1 from the transfer itself.
    const QString order = QStringLiteral(" order by 1, 2, 13, 19, 20, 6");
    const QList<QVariantList> expected = fb::queryRows(
        *m_db, *m_tr, QStringLiteral("select * from (") + WholeRowOccurrences + QStringLiteral(") w (") + columns + QStringLiteral(")") + order);
    const QList<QVariantList> got =
        fb::queryRows(*m_db, *m_tr, QStringLiteral("select ") + columns + QStringLiteral(" from PROGCACHELIST") + order);
    // The filter limits this comparison to schedules and transfers. That the view has no invoice
    // rows is covered by its count of 6 in listRows.
    const QList<QVariantList> gotSemCartao = fb::queryRows(
        *m_db, *m_tr,
        QStringLiteral("select ") + columns + QStringLiteral(" from PROGCACHELIST_SEMCARTAO where TIPO not in (4, 5)") + order);
    m_tr->rollback();
    // The 10 rows of the fixture grow by 9: one each for parent 201, installment 203 under its
    // other number and schedule 204, four for transfer 401 (two sides, from the cache and from
    // itself) and two for the second date of transfer 400. The repeated cache rows add none. The
    // fixed count also keeps two empty results from passing as equal.
    QCOMPARE(expected.size(), 19);
    QCOMPARE(got, expected);
    // Index 1 is TIPO, counted from 0 here but from 1 in the order clause. Dropping types 4 and 5
    // removes the four invoice rows and leaves 15 in their sorted order.
    QList<QVariantList> semFaturas;
    for (const QVariantList &r : expected)
        if (r.at(1).toInt() != 4 && r.at(1).toInt() != 5)
            semFaturas << r;
    QCOMPARE(gotSemCartao, semFaturas);
}

// The guiless variant starts a core application only, so the test runs without a display. The moc
// include below is needed because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_DBViews)
#include "tst_DBViews.moc"
