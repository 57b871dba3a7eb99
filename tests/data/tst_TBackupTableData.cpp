// The migration run over a previous-generation data file built at test time: the archive
// is unzipped and restored with gbak as "db1.fdb", carried into a copy of the template, and
// the result read back table by table.

#include "GeracaoAnterior.h"
#include "TestDataFile.h"
#include "data/Backup.TableData.h"
#include "data/Relations.Classes.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the current data file after a run.
class Leitor
{
public:
    // The default initializer of m_tr runs before this body, so the transaction object is already
    // built over m_db when attach() opens the file.
    explicit Leitor(const QString &aArquivo) { m_db.attach(aArquivo); }
    // The transaction is dropped by hand because detach() runs in this body, before the members
    // are destroyed; without the reset it would still exist over a closed database.
    ~Leitor()
    {
        m_tr.reset();
        m_db.detach();
    }
    // The keys of aParams are parameter names without their colon: the card type read below binds
    // :D with the key "D".
    QVariant valor(const QString &aSql, const QVariantMap &aParams = {})
    {
        return fb::queryValue(m_db, *m_tr, aSql, aParams);
    }
    // aOnde is a bare condition without the word "where", pasted into the statement as it stands;
    // when it is empty the whole table is counted.
    qint64 contar(const QString &aTabela, const QString &aOnde = QString())
    {
        return valor(QStringLiteral("select count(*) from ") + aTabela
                     + (aOnde.isEmpty() ? QString() : QStringLiteral(" where ") + aOnde))
            .toLongLong();
    }
    // Gives the first row, or an empty list when nothing matches. Callers pick columns with
    // value(n), which yields an invalid QVariant past the end instead of reading outside the list.
    QVariantList linha(const QString &aSql, const QVariantMap &aParams = {})
    {
        const auto rows = fb::queryRows(m_db, *m_tr, aSql, aParams);
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    // Commits at once, so that the change is there for the migration, which opens the same file
    // through a connection of its own.
    void executar(const QString &aSql)
    {
        fb::execSql(m_db, *m_tr, aSql);
        m_tr->commit();
    }

private:
    fb::Database m_db;
    // Must stay declared after m_db: its initializer takes m_db, and members are built in the
    // order of declaration.
    std::unique_ptr<fb::Transaction> m_tr = std::make_unique<fb::Transaction>(m_db);
};

} // namespace

// Each test starts from a fresh copy of the template and takes its old data from the single
// generated set in m_geracao, so what one test changes in its files does not reach the next.
class tst_TBackupTableData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runCarriesTheArchive();
    void keptRowsAndTheCacheOfVanishedItems();
    void pagesOfAnOldTable();
    void missingInvoicesLeaveTheRunGoing();
    void failuresEndTheRunWithTheirText_data();
    void failuresEndTheRunWithTheirText();

private:
    // A copy of the old file in aAtual's folder, changed by aComandos (each on its own).
    QString antigo(TestDataFile &aAtual, const QStringList &aComandos = {});
    // A template copy migrated from an old file changed by aComandos; false with the error.
    bool migrar(TestDataFile &aAtual, const QStringList &aComandos, QString &aErro);

    // Holds the generated old files for the whole run; QTemporaryDir deletes the folder when the
    // test object is destroyed.
    QTemporaryDir m_pasta;
    // Filled once in initTestCase(). antigo() copies its Banco file before changing anything, and
    // runCarriesTheArchive() unzips its Arquivo.
    TGeracaoAnterior m_geracao;
};

void tst_TBackupTableData::initTestCase()
{
    // Comes first because building the old file needs both tools; a skip in initTestCase() skips
    // all the tests of the class.
    if (!FerramentasGeracaoAnterior())
        QSKIP("isql-fb and gbak (firebird3.0-utils) are not installed");
    QVERIFY(TestDataFile::templateExists());
    // The migration looks up relation classes in a registry, and a class missing there ends the
    // run with MsgNaoRegistrada, as the "class not registered" row shows.
    RegistrarClassesRelacao();
    // Values are bound, so a user's decimal comma changes nothing.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_geracao = CriarGeracaoAnterior(m_pasta.filePath(QStringLiteral("origem")));
}

// The copy has a fixed name in aAtual's folder, and QFile::copy() does not overwrite, so a second
// call for the same aAtual throws.
QString tst_TBackupTableData::antigo(TestDataFile &aAtual, const QStringList &aComandos)
{
    const QString copia = aAtual.folder() + QStringLiteral("/antigo.fdb");
    if (!QFile::copy(m_geracao.Banco, copia))
        throw std::runtime_error("cannot copy the old file");
    // QFile::copy() carries the source's permissions over; the copy must be writable for aComandos
    // and for Firebird to open it normally.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    fb::Database db;
    db.attach(copia);
    for (const QString &c : aComandos)
        db.executeImmediate(c);
    // Closed before the path is returned, as the migration attaches the same file itself.
    db.detach();
    return copia;
}

// Trouble in the preparation throws, so a false result can only come from the migration itself.
// failuresEndTheRunWithTheirText() relies on that difference when it expects false.
bool tst_TBackupTableData::migrar(TestDataFile &aAtual, const QStringList &aComandos, QString &aErro)
{
    if (!aAtual.copyTemplate())
        throw std::runtime_error("no template");
    const QString velho = antigo(aAtual, aComandos);
    TBackupTableData dados;
    return dados.ImportarBancoAntigo(velho, aAtual.path(), aErro);
}

// Makes one full run and then only reads. Row counts come first, then single values, remapped ids,
// the generator and the fix-ups, so a wrong count shows before the finer checks.
void tst_TBackupTableData::runCarriesTheArchive()
{
    // The way a restore gets there: the archive's entries into a work folder, the backup
    // among them restored as db1.fdb.
    QTemporaryDir trabalho;
    QVERIFY(ExtrairZip(m_geracao.Arquivo, trabalho.path()));
    const QString db1 = trabalho.filePath(QStringLiteral("db1.fdb"));
    RestaurarComGbak(trabalho.filePath(QStringLiteral("FINANCAS.FBK")), db1);
    TestDataFile atual;
    QVERIFY(atual.copyTemplate());

    TBackupTableData dados;
    QString erro;
    QVERIFY2(dados.ImportarBancoAntigo(db1, atual.path(), erro), qPrintable(erro));
    // Both connection members must be empty after the run: the result is then read by a separate
    // connection.
    QVERIFY(!dados.ibDatabase && !dados.ibOstrelDatabase);

    Leitor l(atual.path());
    // PROGRAMACAO takes the rows of two old tables, here schedules 200, 210, 211 and 212.
    // LANCAMENTOS has one row fewer than the 501 of MOVCONTA, because the TIPO 3 row is not
    // written.
    const QList<QPair<const char *, int>> contagens = {
        {"POTENCIAL", 2}, {"CATEGORIA_CLI", 1}, {"CARGO", 1}, {"TIPOCONTA", 4}, {"TIPODOCUMENTO", 1},
        {"TIPOPAGAMENTO", 1}, {"MOEDA", 2}, {"CONTA", 3}, {"FATURA_CONTA", 2}, {"ESTADO", 1}, {"CIDADE", 1},
        {"CLIENTE", 2}, {"PLAN_CONTA", 7}, {"CENTRO_CUSTO", 3}, {"LANCAMENTOS", 500}, {"LANCAMENTOS_DIV", 2},
        {"PROGRAMACAO", 4}, {"PROGRAMACAO_DIV", 3}, {"TRANSFERENCIA", 1}, {"HISTORICO_PROG", 4}, {"EMPRESA", 1},
        {"FREQUENCIA", 12},
    };
    // The message carries the table's name and its real count, since a failure inside the loop
    // would not show which table was wrong.
    for (const auto &[tabela, n] : contagens)
        QVERIFY2(l.contar(QString::fromLatin1(tabela)) == n,
                 qPrintable(QStringLiteral("%1: %2").arg(tabela).arg(l.contar(QString::fromLatin1(tabela)))));

    // Every old row of MOVCONTA but the TIPO 3 one, with its id.
    QCOMPARE(l.contar(QStringLiteral("LANCAMENTOS"), QStringLiteral("TIPO = 3 or ID = 101")), 0);
    // 1000 to 1495 inclusive is 496 ids; with the 4 kept rows outside that range they make up the
    // 500 counted above.
    QCOMPARE(l.contar(QStringLiteral("LANCAMENTOS"), QStringLiteral("ID between 1000 and 1495")), 496);

    // Values arrive exact: quotes, dates, stamps and decimals.
    QCOMPARE(l.valor(QStringLiteral("select NOME from CLIENTE where ID = 40")).toString(), QStringLiteral("D'Avila"));
    // The indexes used below follow the order of this select. Column 6, PLANCONTA_ID, is checked
    // further down, once the new id of its category is known.
    const QVariantList l100 = l.linha(QStringLiteral(
        "select DESCRICAO, DATA, VALOR, STATUS, RECONCILIADO, FATURA_ID, PLANCONTA_ID, TEM_DIVIDIDO, TRANSFERENCIA "
        "from LANCAMENTOS where ID = 100"));
    QCOMPARE(l100.value(0).toString(), QStringLiteral("D'Avila"));
    QCOMPARE(l100.value(1).toDate(), QDate(2024, 3, 3));
    QCOMPARE(l100.value(2).toDouble(), 1234.5);
    QCOMPARE(l100.value(3).toInt(), 1);
    QCOMPARE(l100.value(4).toInt(), 1);
    QCOMPARE(l100.value(5).toInt(), 30);  // the invoice only the TIPO 3 row knew
    QCOMPARE(l100.value(7).toInt(), 1);
    QCOMPARE(l100.value(8).toInt(), 0);
    QCOMPARE(l.valor(QStringLiteral("select CRIADO from LANCAMENTOS_DIV where ID = 111")).toDateTime(),
             QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9)));
    // A null stamp must stay null and not become the time of the run.
    QVERIFY(l.valor(QStringLiteral("select CRIADO from LANCAMENTOS_DIV where ID = 110")).isNull());
    const QVariantList l103 =
        l.linha(QStringLiteral("select TRANSFERENCIA, COTACAO, FATURA_ID, STATUS, RECONCILIADO from LANCAMENTOS where ID = 103"));
    // The QVariant() stands for SQL null: a row without an invoice must have an empty FATURA_ID,
    // not 0.
    QCOMPARE(l103, (QVariantList{1, 1.0, QVariant(), 1, 1}));

    // The chart: today's roots stay 1 and 2; the old account 2 took a new id and everything
    // that named it followed.
    QCOMPARE(l.linha(QStringLiteral("select PLANCONTA, ROOT, TIPO from PLAN_CONTA where ID = 1")),
             (QVariantList{QStringLiteral("Receita"), 1, 0}));
    QCOMPARE(l.linha(QStringLiteral("select PLANCONTA, ROOT, TIPO from PLAN_CONTA where ID = 2")),
             (QVariantList{QStringLiteral("Despesa"), 1, 1}));
    // Looked up by name because the new id is not known beforehand; the checks that follow compare
    // against whatever id the run gave it.
    const QVariantList alimentacao =
        l.linha(QStringLiteral("select ID, PLANCONTA_ID, ROOT from PLAN_CONTA where PLANCONTA = 'Alimentação'"));
    const int novo = alimentacao.value(0).toInt();
    // Ids 1 and 2 belong to the two roots, so the moved account must have got a higher one.
    QVERIFY(novo > 2);
    // The moved account now hangs under root 2, Despesa, and its ROOT is 2 where the roots
    // themselves have 1.
    QCOMPARE(alimentacao.value(1).toInt(), 2);
    QCOMPARE(alimentacao.value(2).toInt(), 2);
    // The new id is followed into five tables: a child account, a transaction, a transaction
    // split, a schedule and a schedule split. A reference that was missed would still hold 2,
    // which exists, and would silently point at Despesa.
    QCOMPARE(l.valor(QStringLiteral("select PLANCONTA_ID from PLAN_CONTA where ID = 50")).toInt(), novo);
    QCOMPARE(l100.value(6).toInt(), novo);
    QCOMPARE(l.valor(QStringLiteral("select PLANCONTA_ID from LANCAMENTOS_DIV where ID = 110")).toInt(), novo);
    QCOMPARE(l.valor(QStringLiteral("select PLANCONTA_ID from PROGRAMACAO where ID = 212")).toInt(), novo);
    QCOMPARE(l.valor(QStringLiteral("select PLANCONTA_ID from PROGRAMACAO_DIV where ID = 410")).toInt(), novo);
    QCOMPARE(l.valor(QStringLiteral("select PLANCONTA_ID from PLAN_CONTA where ID = 51")).toInt(), 1);
    QCOMPARE(l.contar(QStringLiteral("CENTRO_CUSTO"), QStringLiteral("ID = 62")), 0);
    QCOMPARE(l.valor(QStringLiteral("select INATIVO from CENTRO_CUSTO where ID = 61")).toInt(), 0);

    // The standard frequencies and the schedules' codes.
    QCOMPARE(l.valor(QStringLiteral("select list(ID, ',') from (select ID from FREQUENCIA order by ID)")).toString(),
             QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    QCOMPARE(l.valor(QStringLiteral("select NOME from FREQUENCIA where ID = 1")).toString(), QStringLiteral("Uma única vez"));
    // Payables have TIPO 1 and receivables TIPO 0 in the shared table, and both keep their old
    // ids: 210 to 212 are payables, 200 is a receivable.
    QCOMPARE(l.linha(QStringLiteral("select TIPO, FREQUENCIA_ID, STATUS, TEM_PARCELA from PROGRAMACAO where ID = 210")),
             (QVariantList{1, 5, 1, 1}));
    // PARCELA must arrive as 0 while TEM_PARCELA and FREQUENCIA_ID stay null, so zero and null are
    // told apart here.
    QCOMPARE(l.linha(QStringLiteral("select TIPO, STATUS, PARCELA, TEM_PARCELA, FREQUENCIA_ID from PROGRAMACAO where ID = 211")),
             (QVariantList{1, 9, 0, QVariant(), QVariant()}));
    QCOMPARE(l.linha(QStringLiteral("select TIPO, FREQUENCIA_ID, STATUS, TEM_DIVIDIDO from PROGRAMACAO where ID = 200")),
             (QVariantList{0, 5, 1, 1}));
    QCOMPARE(l.valor(QStringLiteral("select TEM_DIVIDIDO from PROGRAMACAO where ID = 212")).toInt(), 1);

    // The generator is above the old one and every id kept in today's file.
    const qint64 gerador = l.valor(QStringLiteral("select gen_id(ID_GENERATOR, 0) from RDB$DATABASE")).toLongLong();
    // gen_id with a step of 0 reads the generator without advancing it.
    QVERIFY2(gerador >= 12000001, qPrintable(QString::number(gerador)));
    // An id above the generator in one of these tables would clash with a number handed out later.
    // coalesce turns the null maximum of an empty table into 0, which passes.
    for (const char *t : {"SIT_CREDITO", "BANCO", "DRE_BASE", "CONTA_EMAIL", "TIPOCONTA", "HISTORICO_PROG"})
        QVERIFY(l.valor(QStringLiteral("select coalesce(max(ID), 0) from ") + QString::fromLatin1(t)).toLongLong() <= gerador);

    // The fix-ups.
    const QVariantList cartao = l.linha(QStringLiteral("select ID, SUB_TIPO from TIPOCONTA where DESCRICAO = :D"),
                                        {{QStringLiteral("D"), TBackupTableData::DescricaoCartaoFaturas}});
    QCOMPARE(cartao.value(1).toInt(), 2);
    // Account 12 is moved to the card type. When FATURA_CARTAO is missing it keeps type 8, as
    // missingInvoicesLeaveTheRunGoing() checks, so this move depends on the old invoices.
    QCOMPARE(l.valor(QStringLiteral("select TIPOCONTA_ID from CONTA where ID = 12")).toInt(), cartao.value(0).toInt());
    QCOMPARE(l.valor(QStringLiteral("select TIPOCONTA_ID from CONTA where ID = 10")).toInt(), 6);
    QCOMPARE(l.valor(QStringLiteral("select SUB_TIPO from TIPOCONTA where ID = 7")).toInt(), 0);
    QCOMPARE(l.valor(QStringLiteral("select SUB_TIPO from TIPOCONTA where ID = 6")).toInt(), 1);
    QVERIFY(l.valor(QStringLiteral("select DIG_NUM_AGENCIA from CONTA where ID = 10")).isNull());
    QCOMPARE(l.valor(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = 31")).toInt(), 1);
    QCOMPARE(l.valor(QStringLiteral("select SITUACAO from FATURA_CONTA where ID = 30")).toInt(), 0);
    // The id and the frequency are tested in one condition, so a count of 1 proves both that the
    // row came and that it has frequency 1.
    QCOMPARE(l.contar(QStringLiteral("TRANSFERENCIA"), QStringLiteral("ID = 221 and FREQUENCIA_ID = 1")), 1);
    // The leading zero shows that the postal code travelled as text; as a number it would have
    // come back one digit short.
    QCOMPARE(l.valor(QStringLiteral("select CEP from CLIENTE where ID = 40")).toString(), QStringLiteral("01234567"));
    QCOMPARE(l.linha(QStringLiteral("select TIPO_PESSOA, ESTADO_CIVIL, CIDADE_ID from CLIENTE where ID = 40")),
             (QVariantList{1, 2, 36}));
    QCOMPARE(l.valor(QStringLiteral("select MOEDA_DEF_ID from CONFIG")).toInt(), 2);
    QCOMPARE(l.valor(QStringLiteral("select COTACAO from MOEDA where ID = 2")).toDouble(), 1.0);

    // Both old payment tables' rows, each with an id of its own and its schedule's data.
    QCOMPARE(l.contar(QStringLiteral("HISTORICO_PROG"), QStringLiteral("ID = 300")), 0);
    // Payments get new ids, so the row is found through its schedule. The transaction id is the
    // old one, 1001.
    QCOMPARE(l.linha(QStringLiteral("select TIPO, LANCAMENTO_ID, CONTA_ID, PLANCONTA_ID, CCUSTO_ID, VALOR_PAGO "
                                    "from HISTORICO_PROG where PROGRAMACAO_ID = 210")),
             (QVariantList{1, 1001, 10, 50, 60, 11.0}));
    QCOMPARE(l.linha(QStringLiteral("select TIPO, LANCAMENTO_ID, NOTAS from HISTORICO_PROG where PROGRAMACAO_ID = 200")),
             (QVariantList{0, 102, QStringLiteral("Recebido")}));
    // Payments of a transaction that did not come keep their record without it.
    QCOMPARE(l.contar(QStringLiteral("HISTORICO_PROG"),
                      QStringLiteral("PROGRAMACAO_ID in (211, 212) and LANCAMENTO_ID is null and TIPO = 1")),
             2);
}

// Plants three rows in the template copy before the run: a schedule the old file does not have, a
// cache item for it, and a cache item for schedule 210, which the old file does bring.
void tst_TBackupTableData::keptRowsAndTheCacheOfVanishedItems()
{
    TestDataFile atual;
    QVERIFY(atual.copyTemplate());
    qint64 antes = 0;
    {
        // The reader lives in its own block so that it is detached before the migration opens the
        // file.
        Leitor l(atual.path());
        l.executar(QStringLiteral("insert into PROGRAMACAO (ID, TIPO, STATUS, VENCIMENTO, VALOR, CONGELAR_BAIXA_AUTO) "
                                  "values (999, 1, 0, '2024-05-01', 10, 0)"));
        l.executar(QStringLiteral("insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
                                  "values (1, 1, 999, 1, '2024-05-01')"));
        l.executar(QStringLiteral("insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) "
                                  "values (2, 1, 210, 1, '2024-05-01')"));
        // The rows above were inserted with explicit ids, which leave the generator alone, so this
        // is still the template's own value.
        antes = l.valor(QStringLiteral("select gen_id(ID_GENERATOR, 0) from RDB$DATABASE")).toLongLong();
    }
    // An old generator far below today's must not pull it back.
    const QString velho = antigo(atual, {QStringLiteral("ALTER SEQUENCE ID_MANAGER RESTART WITH 5")});
    TBackupTableData dados;
    QString erro;
    QVERIFY2(dados.ImportarBancoAntigo(velho, atual.path(), erro), qPrintable(erro));

    Leitor l(atual.path());
    QCOMPARE(l.contar(QStringLiteral("PROGRAMACAO"), QStringLiteral("ID = 999")), 0);
    // Both planted items must go, also the one whose schedule number exists again after the
    // import.
    QCOMPARE(l.contar(QStringLiteral("PROGRAMACAO_CACHE")), 0);
    const qint64 depois = l.valor(QStringLiteral("select gen_id(ID_GENERATOR, 0) from RDB$DATABASE")).toLongLong();
    // Strictly greater: with the old sequence restarted at 5, taking over its value would have
    // lowered the generator.
    QVERIFY2(depois > antes, qPrintable(QStringLiteral("%1 -> %2").arg(antes).arg(depois)));
    // The payments' new ids must lie above the earlier generator value, clear of ids handed out
    // before.
    QVERIFY(l.valor(QStringLiteral("select max(ID) from HISTORICO_PROG")).toLongLong() > antes);
}

// Drives the steps of the migration one by one, to read the page count after each table.
void tst_TBackupTableData::pagesOfAnOldTable()
{
    TestDataFile atual;
    QVERIFY(atual.copyTemplate());
    const QString velho = antigo(atual, {QStringLiteral("CREATE TABLE VAZIA (ID INTEGER, DESCRICAO VARCHAR(10))")});
    TBackupTableData dados;
    dados.ConectarArquivo(velho, atual.path());
    dados.LimparDados();
    // An old table without rows is a success with no pages, not a failure.
    QVERIFY(dados.ImportarDados(TImportTypes::itTipoDoc, QStringLiteral("VAZIA")));
    QCOMPARE(dados.PaginasLidas(), 0);
    // Accounts and invoices go in before MOVCONTA because the transactions refer to them.
    dados.ImportarDados(TImportTypes::itConta, QStringLiteral("CONTA"));
    dados.ImportarDados(TImportTypes::itFaturaConta, QStringLiteral("FATURA_CARTAO"));
    // 501 rows: two pages; the TIPO 3 row is not written.
    QVERIFY(dados.ImportarDados(TImportTypes::itLancamento, QStringLiteral("MOVCONTA")));
    // 501 rows take two pages and 500 take one, so a page holds 500 rows and a table that fills it
    // exactly does not count an empty second page.
    QCOMPARE(dados.PaginasLidas(), 2);

    // 500 rows: one page; rows whose id is there already replace it.
    fb::execSql(*dados.ibDatabase, *dados.ibTransaction, QStringLiteral("delete from MOVCONTA where ID = 1495"));
    fb::execSql(*dados.ibDatabase, *dados.ibTransaction,
                QStringLiteral("update MOVCONTA set HISTORICO = 'Trocado' where ID = 1000"));
    // Makes the two changes permanent but keeps the transaction open, so the next import can go on
    // using it.
    dados.ibTransaction->commitRetaining();
    QVERIFY(dados.ImportarDados(TImportTypes::itLancamento, QStringLiteral("MOVCONTA")));
    QCOMPARE(dados.PaginasLidas(), 1);
    dados.Desconectar();

    Leitor l(atual.path());
    // The second import writes 499 rows over those already there. Row 1495, deleted only from the
    // old table, stays from the first import, which again makes 500.
    QCOMPARE(l.contar(QStringLiteral("LANCAMENTOS")), 500);
    QCOMPARE(l.valor(QStringLiteral("select DESCRICAO from LANCAMENTOS where ID = 1000")).toString(),
             QStringLiteral("Trocado"));
    QCOMPARE(l.contar(QStringLiteral("TIPODOCUMENTO")), 0);
}

// A missing FATURA_CARTAO is tolerated, while a missing TRANSF_PROG ends the run in the failure
// table below.
void tst_TBackupTableData::missingInvoicesLeaveTheRunGoing()
{
    TestDataFile atual;
    QString erro;
    QVERIFY2(migrar(atual, {QStringLiteral("DROP TABLE FATURA_CARTAO")}, erro), qPrintable(erro));
    Leitor l(atual.path());
    QCOMPARE(l.contar(QStringLiteral("FATURA_CONTA")), 0);
    QCOMPARE(l.contar(QStringLiteral("LANCAMENTOS")), 500);
    QCOMPARE(l.contar(QStringLiteral("LANCAMENTOS"), QStringLiteral("FATURA_ID is not null")), 0);
    QCOMPARE(l.valor(QStringLiteral("select TIPOCONTA_ID from CONTA where ID = 12")).toInt(), 8);
}

// comandos alters the old copy, semClasse names a class to take out of the registry (empty for
// none), and texto lists the pieces that the error must contain.
void tst_TBackupTableData::failuresEndTheRunWithTheirText_data()
{
    QTest::addColumn<QStringList>("comandos");
    QTest::addColumn<QString>("semClasse");
    QTest::addColumn<QStringList>("texto");
    QTest::newRow("missing old table") << QStringList{QStringLiteral("DROP TABLE TRANSF_PROG")} << QString()
                                       << QStringList{QStringLiteral("TRANSF_PROG")};
    // Receivable 200 is already in the old file. Both kinds end up in PROGRAMACAO under their old
    // ids, so a payable with the same id cannot be kept apart from it.
    QTest::newRow("payable with a receivable's id")
        << QStringList{QStringLiteral("INSERT INTO CPAGAR (ID, STATUS) VALUES (200, 0)")} << QString()
        << QStringList{QStringLiteral("CPAGAR"), TBackupTableData::MsgIdRepetido.arg(200)};
    QTest::newRow("class not registered") << QStringList() << QStringLiteral("TRelCargo")
                                          << QStringList{QStringLiteral("CARGO"),
                                                         RegistroRelacoes::MsgNaoRegistrada.arg("TRelCargo")};
}

void tst_TBackupTableData::failuresEndTheRunWithTheirText()
{
    QFETCH(QStringList, comandos);
    QFETCH(QString, semClasse);
    QFETCH(QStringList, texto);
    if (!semClasse.isEmpty())
        RegistroRelacoes::Remover(semClasse);
    TestDataFile atual;
    QString erro;
    const bool ok = migrar(atual, comandos, erro);
    // The registry is shared by the whole process. It is filled again before the first check,
    // because a failing QVERIFY leaves the function at once and later rows would then miss the
    // class.
    RegistrarClassesRelacao();
    QVERIFY(!ok);
    for (const QString &t : texto)
        QVERIFY2(erro.contains(t), qPrintable(erro));
}

QTEST_GUILESS_MAIN(tst_TBackupTableData)
#include "tst_TBackupTableData.moc"
