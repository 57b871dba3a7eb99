// The update steps of the real series: over a data file in the base layout that has rows
// in every base table, and single steps over copies of the template.
#include "TestDataFile.h"
#include "data/SeedData.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"
#include "data/schema/TDBVersao1Data.h"
#include "data/schema/TDBVersao2Data.h"
#include "data/schema/TDBVersao3Data.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {

// One row in every base table (more where a step's effect shows), and a column that
// another edition may already have added (step 2.0.18's guard).
const QString BaseRows = QStringLiteral(R"(
INSERT INTO CONFIG (MOEDA_DEF_ID, TIPO_ACESSO, OPCAO_CPF, CONF_CLIENTE, CONF_PLANCONTA) VALUES (1, 0, 0, 0, 0);
INSERT INTO CONFIG_COM (ID, CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO) VALUES (1, 0, 0);
INSERT INTO USUARIOS (ID, USUARIO, NOME, INATIVO) VALUES (1, 'adm', 'Administrador', 0);
INSERT INTO MOEDA (ID, NOME, SIGLA, COTACAO) VALUES (1, 'Real', 'R$', 1);
INSERT INTO BANCO (ID, COD_COMP, NOME) VALUES (1, '001', 'Banco do Brasil');
INSERT INTO TIPOCONTA (ID, DESCRICAO) VALUES (1, 'Cartão de Crédito');
INSERT INTO TIPOCONTA (ID, DESCRICAO) VALUES (2, 'Conta Corrente');
INSERT INTO TIPODOCUMENTO (ID, DESCRICAO) VALUES (1, 'Boleto');
INSERT INTO TIPOPAGAMENTO (ID, DESCRICAO) VALUES (1, 'Dinheiro');
INSERT INTO CARGO (ID, DESCRICAO) VALUES (1, 'Gerente');
INSERT INTO POTENCIAL (ID, DESCRICAO) VALUES (1, 'Alto');
INSERT INTO CATEGORIA_CLI (ID, DESCRICAO) VALUES (1, 'Varejo');
INSERT INTO ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) VALUES (35, 'SP', 'São Paulo', '35');
INSERT INTO CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) VALUES (3550308, 'São Paulo', '3550308', 35);
INSERT INTO FREQUENCIA (ID, NOME, FREQUENCIA, TIPO, VISIVEL) VALUES (5, 'Mensal', 1, 3, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (1, 'Receita', 0, 1, 1, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (2, 'Despesa', 1, 1, 2, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (3, 'Aluguel', 1, 2, 3, 0);
INSERT INTO CENTRO_CUSTO (ID, CCUSTO, INATIVO) VALUES (1, 'Casa', 0);
INSERT INTO EMPRESA (ID, NOME, SEXO, LOGO_EXT) VALUES (1, 'Minha empresa', 0, 'png');
INSERT INTO CLIENTE (ID, NOME, CEP, TIPO_CLIENTE) VALUES (1, 'Fulano', '12.345-678', 0);
INSERT INTO TELEFONES (ID, TIPO_ORIGEM, ORIGEM_ID, NUMERO) VALUES (1, 0, 1, '1234');
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID, MOSTRAR_PAGINICIAL, INCPREVISAOFIN) VALUES (1, 2, 'Banco', 0, 1, 1, 1);
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID) VALUES (2, NULL, 'Sem tipo', 0, 1);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, DATA, VALOR, RECONCILIADO) VALUES (1, 1, 1, 0, '2020-01-10', 50, 0);
INSERT INTO PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VALOR, VENCIMENTO, FREQUENCIA_ID) VALUES (1, 1, 0, 1, 80, '2020-02-01', 5);
INSERT INTO TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, NUMERO, VALOR) VALUES (1, 1, 2, 7, 10);
INSERT INTO HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID, NUMERO) VALUES (1, 1, 1, 42);
INSERT INTO PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) VALUES (1, 1, 1, 1, '2020-03-01');
ALTER TABLE CLIENTE ADD REGRA_FISCAL_ID FK_DOMAIN;
)");

// The module of the real series restricted to the named steps.
class SomeSteps : public TDBVersaoData
{
public:
    // Versions are written as major.0.release without leading zeros, such as "1.0.32"; "1.0.04"
    // would match no step.
    explicit SomeSteps(const QStringList &versions) : m_versions(versions) {}
    // The names only filter the list: steps come out in the order of the series, whatever order
    // the names were given in, and a name that matches nothing adds nothing and raises no error.
    QList<TUpdateStep> Steps() const override
    {
        // The three modules are joined in ascending order, so a selection such as 2.0.25 and
        // 3.0.10 can span two of them.
        QList<TUpdateStep> all = TDBVersao1Data().Steps() + TDBVersao2Data().Steps() + TDBVersao3Data().Steps();
        QList<TUpdateStep> out;
        for (const TUpdateStep &s : all)
            if (m_versions.contains(QStringLiteral("%1.0.%2").arg(s.Major).arg(s.Release)))
                out << s;
        return out;
    }

private:
    QStringList m_versions;
};

// Table columns with their domain, NOT NULL flag and whether they keep a default;
// view columns by name.
QStringList layout(fb::Database &db)
{
    fb::Transaction tr(db);
    QStringList out;
    // Each nullable piece is folded to a number: a null flag of null means nullable and becomes 0,
    // and view_blr is filled only for views. System names are padded, hence the trims. Sorting by
    // name makes the result independent of column position, so a column appended by a step
    // compares equal to one created with its table.
    const auto rows = fb::queryRows(db, tr, QStringLiteral(
        "select trim(r.rdb$relation_name), trim(f.rdb$field_name), trim(f.rdb$field_source), "
        "coalesce(f.rdb$null_flag, 0), iif(f.rdb$default_source is null, 0, 1), "
        "iif(r.rdb$view_blr is null, 0, 1) "
        "from rdb$relations r join rdb$relation_fields f on f.rdb$relation_name = r.rdb$relation_name "
        "where coalesce(r.rdb$system_flag, 0) = 0 order by 1, 2"));
    for (const QVariantList &r : rows) {
        // A view column contributes its name alone; domain, null flag and default go into the line
        // for table columns only. For the default, only its presence counts, not its text.
        const bool view = r.at(5).toInt() == 1;
        out << (view ? QStringLiteral("view %1.%2").arg(r.at(0).toString(), r.at(1).toString())
                     : QStringLiteral("%1.%2 %3 notnull=%4 default=%5").arg(r.at(0).toString(), r.at(1).toString(),
                                                                         r.at(2).toString(), r.at(3).toString(),
                                                                         r.at(4).toString()));
    }
    // Names starting with RDB$ belong to domains that Firebird generates for columns declared
    // without one, so they are left out. The character length is null for types that are not text
    // and is shown as 0.
    const auto domains = fb::queryRows(db, tr, QStringLiteral(
        "select trim(rdb$field_name), rdb$field_type, coalesce(rdb$character_length, 0), coalesce(rdb$null_flag, 0) "
        "from rdb$fields where coalesce(rdb$system_flag, 0) = 0 and rdb$field_name not starting with 'RDB$' order by 1"));
    for (const QVariantList &d : domains)
        out << QStringLiteral("domain %1 %2(%3) notnull=%4").arg(d.at(0).toString(), d.at(1).toString(),
                                                                d.at(2).toString(), d.at(3).toString());
    // Generators are compared by name; their current values take no part.
    for (const QString &g : db.generatorNames())
        out << QStringLiteral("generator ") + g;
    return out;
}

} // namespace

// Qt Test runs the slots in declaration order, and that order matters here. The slots up to
// templateConfigRowMatchesAnUpdatedOne share the updated base file through m_conn, while the step
// tests after it call openTemplateCopy, which replaces m_conn and m_update. A new check on the
// base rows therefore has to be declared before the first step test.
class tst_TDBVersaoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void baseFileRunsEveryStepWithoutError();
    void baseFileEndsWithTheTemplatesLayout();
    // Qt Test pairs this with rowsAreCarriedForward by the _data suffix and runs that slot once
    // for each row added here.
    void rowsAreCarriedForward_data();
    void rowsAreCarriedForward();
    void stepScriptsKeepTheirTerminators();
    void templateConfigRowMatchesAnUpdatedOne();
    void step_1_0_32_recordsCompleteAndDeletesNothing();
    void steps_2_0_25_and_3_0_10_fixInvoices();
    void step_3_0_4_renumbersInstallments();

private:
    QVariant value(const QString &sql);
    void openTemplateCopy(const QString &recordedVersion);

    // The data files have to outlive the connection that is open on them. Members are destroyed in
    // reverse order, which would drop m_copy before m_conn, so cleanupTestCase releases m_update
    // and m_conn first.
    std::unique_ptr<TestDataFile> m_baseFile;
    std::unique_ptr<TConnection> m_conn;
    std::unique_ptr<TUpdateData> m_update;
    std::unique_ptr<TestDataFile> m_copy;
};

void tst_TDBVersaoData::initTestCase()
{
    // When this fails, Qt Test skips the test slots, so none of them meets a null m_conn.
    QVERIFY(TestDataFile::templateExists());
    m_baseFile = std::make_unique<TestDataFile>();
    m_baseFile->createBaseLayout(BaseRows);
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_baseFile->path());
    // VerAtualizacaoBanco takes no argument, yet the errors of the run are read from m_update
    // afterwards, so this object has to exist before that call.
    m_update = std::make_unique<TUpdateData>();
    // The whole series runs here, once; the slots that follow only read its outcome.
    m_conn->VerAtualizacaoBanco();
}

void tst_TDBVersaoData::cleanupTestCase()
{
    // Both resets also work on null pointers, which is the state left when initTestCase stops at
    // its first check.
    m_update.reset();
    m_conn.reset();
}

// Runs on the shared connection, so it reads whichever file is open at the moment: the base file
// in the early slots, a template copy in the step tests.
QVariant tst_TDBVersaoData::value(const QString &sql)
{
    fb::Transaction &tr = m_conn->Transaction();
    const QVariant v = fb::queryValue(m_conn->Database(), tr, sql);
    // The value is already held in v, so the commit can come before the return and no transaction
    // stays open between two checks.
    tr.commit();
    return v;
}

void tst_TDBVersaoData::baseFileRunsEveryStepWithoutError()
{
    // Checked before the version so that a failing step shows its recorded messages instead of
    // just a wrong number.
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join(QStringLiteral("\n"))));
    // The form is major, 0, release and 999, the same four parts openTemplateCopy writes to V1 to
    // V4. A step added at the end of the series changes this literal.
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("6.0.19.999"));
}

void tst_TDBVersaoData::baseFileEndsWithTheTemplatesLayout()
{
    // Declared before tpl, so the database object is destroyed first and the file it is attached
    // to afterwards.
    TestDataFile copy;
    QVERIFY(copy.copyTemplate());
    fb::Database tpl;
    tpl.attach(copy.path());
    const QStringList expected = layout(tpl);
    const QStringList actual = layout(m_conn->Database());
    QCOMPARE(actual, expected);
}

void tst_TDBVersaoData::rowsAreCarriedForward_data()
{
    // The column names have to equal the names in QFETCH. The type inside the expected QVariant
    // matters too: text, double and integer are compared in different ways.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("expected");

    // BaseRows puts one row into this table, so 0 shows that the step removed it.
    QTest::addRow("1.0.4: occurrence cache emptied") << "select count(*) from PROGRAMACAO_CACHE" << QVariant(0);
    QTest::addRow("1.0.6: first-use flag 0") << "select PRIMEIRO_USO from CONFIG" << QVariant(0);
    QTest::addRow("1.0.7: configuration row 1") << "select ID from CONFIG" << QVariant(1);
    QTest::addRow("1.0.8: three credit situations") << "select count(*) from SIT_CREDITO" << QVariant(3);
    QTest::addRow("1.0.9: schedule origin 0") << "select ORIGEM from PROGRAMACAO" << QVariant(0);
    // The three flags add up to 1 + 1 + 1 = 3 for an account shown everywhere; min over both
    // seeded accounts makes the row fail if one of them has a flag at 0.
    QTest::addRow("1.0.10: accounts shown everywhere") << "select min(SHOW_LISTAS + SHOW_RES_FIN + SHOW_PROJ_PROG) from CONTA" << QVariant(3);
    QTest::addRow("1.0.11: automatic settlement off") << "select BAIXA_AUTOMATICA from TRANSFERENCIA" << QVariant(0);
    // The number was inserted as the integer 42; expecting a string selects the text comparison.
    QTest::addRow("1.0.14: settlement number kept as text") << "select NUMERO from HISTORICO_PROG" << QVariant("42");
    QTest::addRow("1.0.22: quote 1 where null") << "select COTACAO from LANCAMENTOS" << QVariant(1.0);
    QTest::addRow("1.0.22: conversion 0 where null") << "select TRANSFERENCIA from LANCAMENTOS" << QVariant(0);
    QTest::addRow("1.0.37: origin kind 0") << "select TIPO_ORIGEM from LANCAMENTOS" << QVariant(0);
    QTest::addRow("1.0.43: transfer number kept as text") << "select NUMERO from TRANSFERENCIA" << QVariant("7");
    QTest::addRow("2.0.1: old types become current accounts")
        << "select SUB_TIPO from TIPOCONTA where DESCRICAO = 'Conta Corrente'" << QVariant(1);
    // The old row keeps id 1 and only changes its name, which frees the plain name for the new
    // type checked in the next row.
    QTest::addRow("2.0.2: former card type renamed")
        << "select ID from TIPOCONTA where DESCRICAO = 'Cartão de Crédito - sem faturas'" << QVariant(1);
    QTest::addRow("2.0.2: new card type") << "select SUB_TIPO from TIPOCONTA where DESCRICAO = 'Cartão de Crédito'" << QVariant(2);
    QTest::addRow("2.0.2: investments type") << "select SUB_TIPO from TIPOCONTA where DESCRICAO = 'Investimentos'" << QVariant(4);
    QTest::addRow("2.0.7: invoice association off") << "select ASSOCIAR_FAT_AUTO from CONTA where ID = 1" << QVariant(0);
    // The seeded value is 12.345-678, so the dot and the hyphen have to go and the eight digits
    // stay.
    QTest::addRow("2.0.11: CEP digits only") << "select CEP from CLIENTE" << QVariant("12345678");
    QTest::addRow("2.0.12: country Brasil") << "select PAIS_CODIGO from CLIENTE" << QVariant(1058);
    // The expected count is read from the same CSV at run time, so a change to the country list
    // needs no change here.
    QTest::addRow("2.0.12: the countries") << "select count(*) from PAIS"
                                           << QVariant(int(SeedData::ReadCsv(QStringLiteral("paises.csv")).rows.size()));
    QTest::addRow("2.0.12: the foreign city") << "select ESTADO_ID from CIDADE where ID = 9999999" << QVariant(99);
    QTest::addRow("2.0.17: four-letter extensions") << "select rdb$character_length from rdb$fields where rdb$field_name = 'FILE_EXT_DOMAIN'" << QVariant(4);
    QTest::addRow("2.0.24: card balance flag 0") << "select SALDO_CARTAO from CONFIG" << QVariant(0);
    // 2.0.1 made every older type, the former card type (id 1) too, a current account.
    QTest::addRow("2.0.27: account without type gets the first current-account type")
        << "select TIPOCONTA_ID from CONTA where ID = 2" << QVariant(1);
    // Both roots were seeded with their own id as parent; null has to replace it.
    QTest::addRow("3.0.2: roots have no parent") << "select count(*) from PLAN_CONTA where ID in (1, 2) and PLANCONTA_ID is not null" << QVariant(0);
    // Account 3 was seeded as its own parent with TIPO 1, the same TIPO as root 2, and so ends up
    // below that root.
    QTest::addRow("3.0.2: own parent becomes the expense root") << "select PLANCONTA_ID from PLAN_CONTA where ID = 3" << QVariant(2);
    // One number checks two columns: 1 * 10 + 1 = 11, whereas installment 1 of 2 would give 21.
    QTest::addRow("3.0.4: installment 1 of 1") << "select QTDE_PARCELAS * 10 + NUM_PARCELA from LANCAMENTOS" << QVariant(11);
    // Beyond the rows above: the boleto catalogues of the one bank the file has (001) and
    // the title types (4.0.5), and every listed bank the file lacked (5.0.16).
    const auto rowsOf = [](const char *file, const QString &bank = QString()) {
        const SeedData::CsvTable t = SeedData::ReadCsv(QString::fromLatin1(file));
        // The column is read only when a bank is given, because the test for an empty bank comes
        // first in the sum; without a bank every row of the file counts.
        const int col = t.columnIndex(QStringLiteral("BANCO_COD_COMP"));
        qlonglong n = 0;
        for (const QStringList &r : t.rows)
            n += bank.isEmpty() || r.at(col) == bank;
        return n;
    };
    // The file already holds bank 001, so one bank of the list is not inserted and draws no id.
    const qlonglong catalogues = rowsOf("instrucoes_cobranca.csv", "001") + rowsOf("carteiras_cobranca.csv", "001")
                                 + rowsOf("tipotitulo.csv") + rowsOf("bancos.csv") - 1;
    // An increment of 0 reads the generator without moving it, so this check leaves the value as
    // it was. A seeded row more or less in the steps shifts the total.
    QTest::addRow("ids keep coming from the generator") << "select gen_id(ID_GENERATOR, 0) from rdb$database"
                                                        << QVariant(qlonglong(10000004) + catalogues);
}

void tst_TDBVersaoData::rowsAreCarriedForward()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, expected);
    const QVariant v = value(sql);
    // The text branch trims the value because fixed-length columns come back padded with blanks.
    if (expected.typeId() == QMetaType::QString)
        QCOMPARE(v.toString().trimmed(), expected.toString());
    else if (expected.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(), expected.toDouble());
    else
        QCOMPARE(v.toLongLong(), expected.toLongLong());
}

void tst_TDBVersaoData::stepScriptsKeepTheirTerminators()
{
    // Every step splits into the statements it was written with: no statement holds a
    // stray terminator and none is blank.
    const QList<TUpdateStep> all = TDBVersao1Data().Steps() + TDBVersao2Data().Steps() + TDBVersao3Data().Steps();
    // The counts per module, in series order. Adding a step means raising the matching number.
    QCOMPARE(all.size(), 39 + 27 + 10);
    QString last;
    for (const TUpdateStep &s : all) {
        // Padding to two digits makes text order equal to numeric order: "01.0.09" sorts before
        // "01.0.10", while unpadded "1.0.9" would sort after "1.0.10".
        const QString v = QStringLiteral("%1.0.%2").arg(s.Major, 2, 10, QLatin1Char('0')).arg(s.Release, 2, 10, QLatin1Char('0'));
        // Strictly greater also rules out two steps with the same version. The first step is
        // compared with an empty string, which any version exceeds.
        QVERIFY2(v > last, qPrintable(v));
        last = v;
        const QStringList parts = s.Script.split(s.Terminator);
        // The last part is whatever follows the final terminator and may be blank, so the loop
        // stops before it. With a semicolon, "A;B;" splits into three parts and two are checked,
        // while "A;;B" has an empty middle part and fails.
        for (int i = 0; i + 1 < parts.size(); ++i)
            QVERIFY2(!parts.at(i).trimmed().isEmpty(), qPrintable(v));
    }
}

void tst_TDBVersaoData::templateConfigRowMatchesAnUpdatedOne()
{
    // The template writes its CONFIG row after the steps; it must hold what the steps give
    // an existing row (a flag a step adds and sets needs the same value in the seed).
    TestDataFile copy;
    QVERIFY(copy.copyTemplate());
    fb::Database tpl;
    tpl.attach(copy.path());
    fb::Transaction tr(tpl);
    const QString sql = QStringLiteral("select * from CONFIG");
    // Two statements on two databases: a reads the template copy, b the updated base file in the
    // transaction of the shared connection.
    fb::Statement a(tpl, tr), b(m_conn->Database(), m_conn->Transaction());
    a.prepare(sql);
    b.prepare(sql);
    a.execute();
    b.execute();
    QVERIFY(a.fetch());
    QVERIFY(b.fetch());
    QCOMPARE(a.columnCount(), b.columnCount());
    // These columns still have to match in name and position; only their values are exempt.
    // PRIMEIRO_USO is checked on its own after the loop.
    const QStringList differ{"PRIMEIRO_USO", "CRIADO", "ATUALIZADO"};
    for (int i = 0; i < a.columnCount(); ++i) {
        const QString name = a.column(i).name;
        // This holds CONFIG to the same column order in both files, which layout() does not look
        // at because it sorts by name.
        QCOMPARE(b.column(i).name, name);
        if (differ.contains(name))
            continue;
        QVERIFY2(a.value(i) == b.value(b.columnIndex(name)), qPrintable(name));
    }
    // The template starts with the flag at 1, while the row that went through the steps has 0, as
    // the 1.0.6 row above expects.
    QCOMPARE(a.value(a.columnIndex("PRIMEIRO_USO")).toInt(), 1);
    // The cursors are closed before the commit that ends the transaction b was reading in.
    a.closeCursor();
    b.closeCursor();
    m_conn->Transaction().commit();
}

// Gives the calling test its own copy of the template that claims to be at an older version. Only
// DB_VERSAO is rewritten: the tables keep the template's layout, so a test whose step adds columns
// has to drop them first.
void tst_TDBVersaoData::openTemplateCopy(const QString &recordedVersion)
{
    // The update object and the connection go first, so that no connection is open on the previous
    // copy when m_copy is replaced.
    m_update.reset();
    m_conn.reset();
    m_copy = std::make_unique<TestDataFile>();
    QVERIFY(m_copy->copyTemplate());
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_copy->path());
    // "2.0.24" splits into 2, 0 and 24; the first and third parts are used and the result reads
    // 2.0.24.999.
    const QStringList v = recordedVersion.split(QLatin1Char('.'));
    fb::Transaction &tr = m_conn->Transaction();
    tr.startIfNeeded();
    fb::execSql(m_conn->Database(), tr, QStringLiteral("update DB_VERSAO set V1 = %1, V2 = 0, V3 = %2, V4 = 999")
                                            .arg(v.at(0).toInt()).arg(v.at(2).toInt()));
    tr.commit();
    // A new object per test starts without errors left by an earlier one.
    m_update = std::make_unique<TUpdateData>();
}

void tst_TDBVersaoData::step_1_0_32_recordsCompleteAndDeletesNothing()
{
    // The recorded version is the one just before the step under test, so that the step counts as
    // still due.
    openTemplateCopy(QStringLiteral("1.0.31"));
    fb::Transaction &tr = m_conn->Transaction();
    tr.startIfNeeded();
    // The one schedule in the file; it has to survive, which the count of 1 at the end confirms.
    fb::execSql(m_conn->Database(), tr, "insert into PROGRAMACAO (ID, TIPO, STATUS, PARCELA, BAIXA_AUTOMATICA, "
                                        "CONGELAR_BAIXA_AUTO) values (9, 1, 0, 1, 0, 0)");
    tr.commit();
    // Each step test calls this after the recorded version was changed and before DoUpdate; keep
    // that order.
    m_update->VerifcarTbVersao();
    SomeSteps({"1.0.32"}).DoUpdate(*m_update);
    QVERIFY(m_update->ErrosRegistrados.isEmpty());
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("1.0.32.999"));
    QCOMPARE(value("select count(*) from PROGRAMACAO").toInt(), 1);
}

void tst_TDBVersaoData::steps_2_0_25_and_3_0_10_fixInvoices()
{
    openTemplateCopy(QStringLiteral("2.0.24"));
    // The id of the card type is looked up by its SUB_TIPO, so the test does not depend on the id
    // the template gave it.
    const int cartao = value("select ID from TIPOCONTA where SUB_TIPO = 2").toInt();
    // Four entries cover the combinations of account and invoice. 40 is on the card without an
    // invoice and is deleted; 41 is on the card with invoice 30 and stays as it is; 42 is on
    // account 1 with an invoice and loses only the link; 43 is on account 1 without one and stays.
    const QString rows = QStringLiteral(R"(
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID, ASSOCIAR_FAT_AUTO) VALUES (20, %1, 'Cartão', 0, 1, 0);
INSERT INTO FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, SITUACAO) VALUES (30, 20, '2024-02-10', 0);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, VALOR, FATURA_ID) VALUES (40, 20, 1, 0, 0, 10, NULL);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, VALOR, FATURA_ID) VALUES (41, 20, 1, 0, 0, 10, 30);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, VALOR, FATURA_ID) VALUES (42, 1, 1, 0, 0, 10, 30);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, VALOR, FATURA_ID) VALUES (43, 1, 1, 0, 0, 10, NULL);
)").arg(cartao);
    SqlScript::Execute(m_conn->Database(), m_conn->Transaction(), rows);
    m_update->VerifcarTbVersao();
    // Only these two steps run; the ones between them are left out, and the recorded version still
    // moves from 2.0.24 to 3.0.10.
    SomeSteps({"2.0.25", "3.0.10"}).DoUpdate(*m_update);
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    // Firebird's list() does not promise an order by itself, so the ids are sorted in the inner
    // select.
    QCOMPARE(value("select list(ID, ',') from (select ID from LANCAMENTOS order by ID)").toString(), QStringLiteral("41,42,43"));
    QCOMPARE(value("select FATURA_ID from LANCAMENTOS where ID = 41").toInt(), 30);
    // Tested with isNull because toInt would turn a null into 0 and hide the difference.
    QVERIFY(value("select FATURA_ID from LANCAMENTOS where ID = 42").isNull());
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("3.0.10.999"));
}

void tst_TDBVersaoData::step_3_0_4_renumbersInstallments()
{
    openTemplateCopy(QStringLiteral("3.0.3"));
    // The template already has the three columns that are dropped, and adding an existing column
    // is an error, so they go before the step runs. Entries 50 to 52 share origin 50, the first
    // pointing at itself, and their notes are null, filled and empty. Entry 60 has no origin and
    // stands alone.
    SqlScript::Execute(m_conn->Database(), m_conn->Transaction(), QStringLiteral(R"(
ALTER TABLE LANCAMENTOS DROP QTDE_PARCELAS;
ALTER TABLE LANCAMENTOS DROP NUM_PARCELA;
ALTER TABLE CONFIG DROP USAR_VENCFATURA_RESFIN;
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, TIPO_ORIGEM, ORIGEM_ID, OBSERVACOES)
  VALUES (50, 1, 1, 0, 0, '2024-01-10', 30, 6, 50, NULL);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, TIPO_ORIGEM, ORIGEM_ID, OBSERVACOES)
  VALUES (51, 1, 1, 0, 0, '2024-02-03', 30, 6, 50, 'segunda');
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, TIPO_ORIGEM, ORIGEM_ID, OBSERVACOES)
  VALUES (52, 1, 1, 0, 0, '2024-02-20', 30, 6, 50, '');
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, RECONCILIADO, DATA, VALOR, TIPO_ORIGEM, ORIGEM_ID)
  VALUES (60, 1, 1, 0, 0, '2024-05-05', 30, 0, NULL);
)"));
    m_update->VerifcarTbVersao();
    SomeSteps({"3.0.4"}).DoUpdate(*m_update);
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    fb::Transaction &tr = m_conn->Transaction();
    const auto rows = fb::queryRows(m_conn->Database(), tr, QStringLiteral(
        "select ID, NUM_PARCELA, QTDE_PARCELAS, DATA, OBSERVACOES from LANCAMENTOS where ID in (50, 51, 52, 60) order by ID"));
    tr.commit();
    // Has to come before the loop, which indexes both lists by the same position.
    QCOMPARE(rows.size(), 4);
    // The shared origin makes 50, 51 and 52 installments 1, 2 and 3 of 3. Their dates follow the
    // first one month by month: 10 January, 10 February, 10 March. The replaced date, 3 February
    // for entry 51, is kept in the note, after a line break if the note already had text. Entry 60
    // becomes 1 of 1 and keeps its date and its empty note.
    const QList<QVariantList> expected{
        {50, 1, 3, QDate(2024, 1, 10), QStringLiteral("Data despesa: 10/01/2024")},
        {51, 2, 3, QDate(2024, 2, 10), QStringLiteral("segunda\r\nData despesa: 03/02/2024")},
        {52, 3, 3, QDate(2024, 3, 10), QStringLiteral("Data despesa: 20/02/2024")},
        {60, 1, 1, QDate(2024, 5, 5), QString()},
    };
    // The id is not compared: the query sorts by it and asks for exactly these four, so the
    // position identifies the row.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i][1].toInt(), expected[i][1].toInt());
        QCOMPARE(rows[i][2].toInt(), expected[i][2].toInt());
        QCOMPARE(rows[i][3].toDate(), expected[i][3].toDate());
        QCOMPARE(rows[i][4].toString(), expected[i][4].toString());
    }
    // Once recorded, the step and its renumbering do not run again.
    m_update->VerifcarTbVersao();
    // A second run of the renumbering would append another date line to the note, so an unchanged
    // note shows that the step was passed over.
    SomeSteps({"3.0.4"}).DoUpdate(*m_update);
    QCOMPARE(value("select OBSERVACOES from LANCAMENTOS where ID = 50").toString(), QStringLiteral("Data despesa: 10/01/2024"));
}

// Runs the tests without a GUI application object. The class is declared in this source file, so
// the moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_TDBVersaoData)
#include "tst_TDBVersaoData.moc"
