// The update steps of series 4 to 6: the whole run over a data file in the base layout
// with rows, which must end at the template's schema; what the later steps do to rows;
// their guards and plain scripts over copies of the template.
#include "TestDataFile.h"
#include "data/SchemaListing.h"
#include "data/SeedData.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"
#include "data/schema/TDBVersao4Data.h"
#include "data/schema/TDBVersao5Data.h"
#include "data/schema/TDBVersao6Data.h"
#include "data/schema/TDBIndicesData.h"
#include "data/schema/TDBTotaisContaData.h"
#include "data/schema/TDBVisoesData.h"
#include "data/DBViews.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace {

// A row in every base table, with what the later steps work on: banks listed and not
// listed, card names, clients with and without an address, an installment parent, a
// value with more than two decimals, a transaction dated only by its accrual date.
const QString BaseRows = QStringLiteral(R"(
INSERT INTO CONFIG (MOEDA_DEF_ID, TIPO_ACESSO, OPCAO_CPF, CONF_CLIENTE, CONF_PLANCONTA) VALUES (1, 0, 0, 0, 0);
INSERT INTO CONFIG_COM (ID, CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO) VALUES (1, 0, 0);
INSERT INTO USUARIOS (ID, USUARIO, NOME, INATIVO) VALUES (1, 'adm', 'Administrador', 0);
INSERT INTO MOEDA (ID, NOME, SIGLA, COTACAO) VALUES (1, 'Real', 'R$', 1);
INSERT INTO BANCO (ID, COD_COMP, NOME) VALUES (1, '001', 'BB');
INSERT INTO BANCO (ID, COD_COMP, NOME) VALUES (2, '004', 'BNB');
INSERT INTO BANCO (ID, COD_COMP, NOME) VALUES (3, '999', 'Banco Antigo');
INSERT INTO TIPOCONTA (ID, DESCRICAO) VALUES (1, 'Conta Corrente');
INSERT INTO TIPODOCUMENTO (ID, DESCRICAO) VALUES (1, 'Boleto');
INSERT INTO TIPOPAGAMENTO (ID, DESCRICAO) VALUES (1, 'Dinheiro');
INSERT INTO CARGO (ID, DESCRICAO) VALUES (1, 'Gerente');
INSERT INTO POTENCIAL (ID, DESCRICAO) VALUES (1, 'Alto');
INSERT INTO CATEGORIA_CLI (ID, DESCRICAO) VALUES (1, 'Varejo');
INSERT INTO ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) VALUES (35, 'SP', 'São Paulo', '35');
INSERT INTO CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) VALUES (3550308, 'São Paulo', '3550308', 35);
INSERT INTO FREQUENCIA (ID, NOME, FREQUENCIA, TIPO, VISIVEL) VALUES (5, 'Mensal', 1, 3, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (1, 'Receita', 0, 1, NULL, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (2, 'Despesa', 1, 1, NULL, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (3, 'Aluguel', 1, 2, 2, 0);
INSERT INTO CENTRO_CUSTO (ID, CCUSTO, INATIVO) VALUES (1, 'Casa', 0);
INSERT INTO EMPRESA (ID, NOME, SEXO, CNPJ, CIDADE_ID) VALUES (1, 'Minha empresa', 0, '11222333000181', 3550308);
INSERT INTO CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, ENDERECO, ENDERECO_NUM, BAIRRO, CIDADE_ID, CEP)
  VALUES (1, 'Fulano', 0, 0, 'Rua A', '10', 'Centro', 3550308, '01001000');
INSERT INTO CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA) VALUES (2, 'Fornecedor', 1, 1);
INSERT INTO CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA) VALUES (3, 'Colaborador', 2, 0);
INSERT INTO TELEFONES (ID, TIPO_ORIGEM, ORIGEM_ID, NUMERO) VALUES (1, 0, 1, '1234');
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID) VALUES (1, 1, 'Banco', 0, 1);
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID) VALUES (2, 1, 'Visa Gold', 0, 1);
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID) VALUES (3, 1, 'ELO', 0, 1);
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID) VALUES (4, 1, 'Cartão Elo', 0, 1);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, DATA, VALOR, RECONCILIADO) VALUES (1, 1, 1, 0, '2020-01-10', 50, 0);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, COMPETENCIA, VALOR, RECONCILIADO) VALUES (2, 1, 1, 0, '2020-05-01', 10.456, 0);
INSERT INTO PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VALOR, VENCIMENTO, FREQUENCIA_ID) VALUES (1, 1, 0, 1, 80, '2020-02-01', 5);
INSERT INTO PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VALOR, VENCIMENTO, TEM_PARCELA, PARCELA) VALUES (2, 1, 0, 1, 100, '2020-02-01', 1, 0);
INSERT INTO PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VALOR, VENCIMENTO, PARCELA, NUM_PARCELA, PROGRAMACAO_ID, PLANCONTA_ID, CCUSTO_ID)
  VALUES (3, 1, 0, 1, 50, '2020-02-01', 1, 1, 2, 3, 1);
INSERT INTO TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, NUMERO, VALOR) VALUES (1, 1, 2, 7, 10);
INSERT INTO HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID, NUMERO) VALUES (1, 1, 1, 42);
INSERT INTO PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) VALUES (1, 1, 1, 1, '2020-03-01');
)");

// Counts the rows of a seed CSV that belong to one bank code. The expected numbers thus follow the
// lists, and a longer list needs no change in the test.
qlonglong rowsOfBank(const char *file, const char *bank)
{
    const SeedData::CsvTable t = SeedData::ReadCsv(QString::fromLatin1(file));
    const int col = t.columnIndex(QStringLiteral("BANCO_COD_COMP"));
    qlonglong n = 0;
    // The comparison gives true or false, which adds 1 or 0.
    for (const QStringList &r : t.rows)
        n += r.at(col) == QLatin1String(bank);
    return n;
}

// Series 4 to 6 restricted to the named steps; the plain scripts are left out.
class SomeSteps : public TDBVersaoData
{
public:
    explicit SomeSteps(const QStringList &versions) : m_versions(versions) {}
    // Versions are matched as "major.0.release", for example "4.0.11". A step with a PlainName is
    // skipped even if its version is in the list, so DoUpdate() runs nothing but the named steps.
    QList<TUpdateStep> Steps() const override
    {
        QList<TUpdateStep> out;
        for (const TUpdateStep &s : TDBVersao4Data().Steps() + TDBVersao5Data().Steps() + TDBVersao6Data().Steps())
            if (s.PlainName.isEmpty() && m_versions.contains(QStringLiteral("%1.0.%2").arg(s.Major).arg(s.Release)))
                out << s;
        return out;
    }

private:
    QStringList m_versions;
};

// Opens the file on a connection of its own and returns the schema as text, which can be compared
// line by line.
QString listingOf(const QString &path)
{
    fb::Database db;
    db.attach(path);
    return SchemaListing::Listing(db);
}

} // namespace

// The tests depend on their order. The first three read the updated base file through m_conn, but
// openTemplateCopy() replaces m_conn and m_update for good, so tests about the base file must be
// declared before those that call it.
class tst_TDBVersao4a6Data : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void baseFileRunsEveryStep();
    void baseFileEndsWithTheTemplatesSchema();
    void rowsAfterTheSteps_data();
    void rowsAfterTheSteps();
    void stepsAreInOrder();
    void completeFileRunsNothingAndChangesNothing();
    void step_4_0_11_dropsTheColumnOnlyWhenThere();
    void step_6_0_13_inactivatesUnnamedItems();
    void isqlReadsTheTemplatesRows();
    void ownIndexesReachAFileWithoutThem_data();
    void ownIndexesReachAFileWithoutThem();
    void olderReceivedTransferRuleIsReplaced();

private:
    QVariant value(const QString &sql);
    void exec(const QString &sql);
    void openTemplateCopy(const QString &recordedVersion);

    // Must outlive the connection opened on it in initTestCase(); it is kept to the end, even
    // after the tests have moved on to template copies.
    std::unique_ptr<TestDataFile> m_baseFile;
    std::unique_ptr<TConnection> m_conn;
    // Belongs to the current m_conn: it is always released before the connection and created after
    // it.
    std::unique_ptr<TUpdateData> m_update;
    // The template copy that m_conn is open on after openTemplateCopy(); each call replaces it,
    // once the old connection is closed.
    std::unique_ptr<TestDataFile> m_copy;
};

// Runs the whole update once, and the tests that follow only read its result. m_update is created
// before VerAtualizacaoBanco() because the errors of that run are later read from it.
void tst_TDBVersao4a6Data::initTestCase()
{
    QVERIFY(TestDataFile::templateExists());
    m_baseFile = std::make_unique<TestDataFile>();
    m_baseFile->createBaseLayout(BaseRows);
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_baseFile->path());
    m_update = std::make_unique<TUpdateData>();
    QElapsedTimer timer;
    timer.start();
    m_conn->VerAtualizacaoBanco();
    // The time is only logged; no limit is checked.
    qInfo("update run from the base layout: %lld ms", static_cast<long long>(timer.elapsed()));
}

// The update object goes before the connection it works on, and the files are removed afterwards
// with the members.
void tst_TDBVersao4a6Data::cleanupTestCase()
{
    m_update.reset();
    m_conn.reset();
}

// Commits even after a plain read, so that no open transaction stays behind to hold up a later
// schema change.
QVariant tst_TDBVersao4a6Data::value(const QString &sql)
{
    fb::Transaction &tr = m_conn->Transaction();
    const QVariant v = fb::queryValue(m_conn->Database(), tr, sql);
    tr.commit();
    return v;
}

// Each statement is a transaction of its own. startIfNeeded() is there because the commit of the
// call before has ended the previous one.
void tst_TDBVersao4a6Data::exec(const QString &sql)
{
    fb::Transaction &tr = m_conn->Transaction();
    tr.startIfNeeded();
    fb::execSql(m_conn->Database(), tr, sql);
    tr.commit();
}

void tst_TDBVersao4a6Data::baseFileRunsEveryStep()
{
    // The joined error texts become the failure message, so a broken step can be found from the
    // test's output.
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join(QStringLiteral("\n"))));
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("6.0.19.999"));
}

// Updating from the base layout and copying the template must lead to the same schema; a step that
// differs from the template in a column, view or trigger shows up here.
void tst_TDBVersao4a6Data::baseFileEndsWithTheTemplatesSchema()
{
    TestDataFile copy;
    QVERIFY(copy.copyTemplate());
    const QStringList expected = listingOf(copy.path()).split(u'\n');
    const QStringList actual = SchemaListing::Listing(m_conn->Database()).split(u'\n');
    // The lines are compared first, up to the shorter length, so that a failure shows the first
    // line that differs. The size check after the loop catches lines missing or added at the end.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

void tst_TDBVersao4a6Data::rowsAfterTheSteps_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("expected");
    // The type of the expected value matters: rowsAfterTheSteps() chooses text, decimal or
    // whole-number comparison by it. A decimal result therefore needs 1.0 here and not 1.
    const auto row = [](const char *name, const char *sql, const QVariant &expected) {
        QTest::newRow(name) << QString::fromUtf8(sql) << expected;
    };
    // A maximum of 0 covers all accounts in one value; the checks that use min() further down work
    // the same way from the other side.
    row("4.0.4: no account issues boletos", "select max(EMITE_BOLETO) from CONTA", 0);
    row("4.0.5: instructions of bank 001", "select count(*) from INSTRUCOES_COBRANCA where BANCO_ID = 1",
        rowsOfBank("instrucoes_cobranca.csv", "001"));
    row("4.0.5: wallets of bank 001", "select count(*) from CARTEIRA_COBRANCA where BANCO_ID = 1 and ATIVA = 1",
        rowsOfBank("carteiras_cobranca.csv", "001"));
    // The base file also holds bank 999, which must not receive instructions. The CSV may hold
    // banks that the file lacks, and their rows must not come in either.
    row("4.0.5: nothing for banks the file lacks",
        "select count(*) from INSTRUCOES_COBRANCA i left join BANCO b on b.ID = i.BANCO_ID where b.COD_COMP not in ('001', '004')",
        0);
    // LIST() has no order of its own, so the rows are sorted in the inner select first.
    row("4.0.5: title types", "select list(SIGLA, ',') from (select SIGLA from TIPOTITULO order by ID)",
        "DM,DP,NP,ND,NR,RC,AP,CH,DS,NS,LC,DMI,OU");
    row("4.0.5: stamped", "select count(*) from TIPOTITULO where CRIADO is null", 0);
    // Two facts in one text: 12 lines whose order equals their id, and 27 as the sum of their
    // OPERACAO.
    row("4.0.6: income statement lines", "select count(*) || '|' || sum(OPERACAO) from DRE_BASE where ORDEM = ID", "12|27");
    row("6.0.7: line 12", "select ITEM from DRE_BASE where ID = 12", QStringLiteral("LUCRO/PREJUÍZO LÍQUIDO DO EXERCÍCIO"));
    row("4.0.10: instructions of bank 004", "select count(*) from INSTRUCOES_COBRANCA where BANCO_ID = 2", 4);
    // Installment 3 belongs to parent 2 and has category 3 and cost centre 1, so the parent must
    // give 3 * 10 + 1 = 31.
    row("4.0.12: parent takes its first installment's category",
        "select PLANCONTA_ID * 10 + CCUSTO_ID from PROGRAMACAO where ID = 2", 31);
    row("4.0.16: saved columns restored once", "select min(RESTORE_COLS) from CONTA", 1);
    row("4.0.22: Visa Gold", "select ICON_IMG from CONTA where ID = 2", 1);
    row("4.0.22: ELO", "select ICON_IMG from CONTA where ID = 3", 3);
    // The brand's name stands here only at the end of the account's name, and the icon stays 0;
    // "Visa Gold", which starts with its brand, gets one.
    row("4.0.22: Cartão Elo is no brand", "select ICON_IMG from CONTA where ID = 4", 0);
    row("4.0.26: balances summed", "select min(SOMA_SALDO) from CONTA", 1);
    // The base row has 10.456, which becomes 10.46 with two decimals.
    row("4.0.29: value rounded", "select VALOR from LANCAMENTOS where ID = 2", 10.46);
    // The base row has a COMPETENCIA but no DATA, so the date can only have come from the accrual
    // date.
    row("4.0.29: date from the accrual date", "select DATA from LANCAMENTOS where ID = 2", "2020-05-01");
    row("5.0.1: company is a legal person", "select TIPO_PESSOA from EMPRESA", 1);
    // 10 means TIPO1 = 1 and TIPO2 = 0. The factors keep the flags apart, so a single number shows
    // both.
    row("5.0.2: contact becomes client", "select TIPO1 * 10 + TIPO2 from CLIENTE where ID = 1", 10);
    // The old kind 1 must leave TIPO_CLIENTE 0, TIPO1 0 and TIPO2 1, that is 0 * 100 + 0 * 10 + 1
    // = 1.
    row("5.0.2: kind 1 becomes supplier", "select TIPO_CLIENTE * 100 + TIPO1 * 10 + TIPO2 from CLIENTE where ID = 2", 1);
    // TIPO_CLIENTE is still 2 and TIPO1 is 0, which gives 20.
    row("5.0.2: collaborator stays", "select TIPO_CLIENTE * 10 + TIPO1 from CLIENTE where ID = 3", 20);
    // In SQL a null in any part makes the whole concatenation null, so one field that was not
    // copied fails the check.
    row("5.0.3: address copied", "select NOME || '|' || LOGRADOURO || '|' || NUMERO || '|' || BAIRRO || '|' || CIDADE_ID || '|' || CEP "
        "from ENDERECOS where CLIENTE_ID = 1", "Residencial|Rua A|10|Centro|3550308|01001000");
    row("5.0.3: main address", "select count(*) from CLIENTE c join ENDERECOS e on e.ID = c.END_PRINCIPAL_ID where c.ID = 1", 1);
    // Clients 2 and 3 were inserted without an address and must not get an empty one.
    row("5.0.3: no address, none made", "select count(*) from ENDERECOS where CLIENTE_ID <> 1", 0);
    row("5.0.3: address labels", "select CLI_END_PRI_LB || CLI_END_ENT_LB || CLI_END_FIN_LB from CONFIG", "PrincipalEntregaFinanceiro");
    row("5.0.10: reports by the service account", "select CT_EMAIL_REL_ID from CONFIG", -2);
    row("5.0.13: four texts", "select count(*) from RESOURCE_STR", 4);
    // The final 1 is the PART_COMP flag joined to the name. The base row was called "BB", so the
    // name has been replaced from the list.
    row("5.0.16: listed bank takes the list's name and flag", "select NOME || PART_COMP from BANCO where ID = 1",
        "Banco do Brasil S.A.1");
    row("5.0.16: unlisted bank keeps its name, flag 0", "select NOME || PART_COMP from BANCO where ID = 3", "Banco Antigo0");
    // Leaving out bank 999, the count must equal the rows of the CSV: banks already there are
    // updated and not added twice, and the rest are inserted.
    row("5.0.16: every listed bank", "select count(*) from BANCO where COD_COMP <> '999'",
        qlonglong(SeedData::ReadCsv(QStringLiteral("bancos.csv")).rows.size()));
    // State 35 is not stored in the company row; it is reached through the company's city,
    // 3550308.
    row("5.0.22: company profile in its city's state", "select NOME || '|' || ESTADO_ID || '|' || CNPJ from PERFIL_ATOR_DFE where ID = 1",
        "Minha empresa|35|11222333000181");
    // Payment 1 names transaction 1, which is dated 2020-01-10; the schedule's own due date,
    // 2020-02-01, would be the wrong source.
    row("5.0.27: payment date from the transaction", "select DATA_PAGAMENTO from HISTORICO_PROG where ID = 1", "2020-01-10");
    row("6.0.4: schedules in the account's currency", "select min(COTACAO) from PROGRAMACAO", 1.0);
    row("6.0.9: sells with schedules", "select min(VENDE_COM_AG) from CLIENTE", 1);
    row("6.0.12: payee form rules off", "select CLI_CONTATO_NOT_NULL + CLI_CCUSTO_NOT_NULL from CONFIG", 0);
    // Only the three accounts inserted by BaseRows may be there after the run.
    row("no step adds chart items", "select list(ID, ',') from (select ID from PLAN_CONTA order by ID)", "1,2,3");
    row("6.0.19: REINDEX granted", "select count(*) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = 'REINDEX' "
        "and RDB$PRIVILEGE = 'X' and RDB$USER = 'SYSDBA'", 1);
}

void tst_TDBVersao4a6Data::rowsAfterTheSteps()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, expected);
    const QVariant v = value(sql);
    // Text is trimmed, so the blanks that pad a fixed-length column make no difference. A date
    // read as text comes out in the ISO form that the table expects.
    if (expected.typeId() == QMetaType::QString)
        QCOMPARE(v.toString().trimmed(), expected.toString());
    else if (expected.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(), expected.toDouble());
    else
        QCOMPARE(v.toLongLong(), expected.toLongLong());
}

// Works on the lists of steps alone, without a data file, so a gap or a swapped step is found even
// if it would run without an error.
void tst_TDBVersao4a6Data::stepsAreInOrder()
{
    // Versions rise through the three modules, missing only 4.0.8, 4.0.13 and 4.0.14;
    // each plain script stands where it runs; no statement is blank.
    QStringList order;
    for (const TUpdateStep &s : TDBVersao4Data().Steps() + TDBVersao5Data().Steps() + TDBVersao6Data().Steps()) {
        order << (s.PlainName.isEmpty() ? QStringLiteral("%1.0.%2").arg(s.Major).arg(s.Release) : s.PlainName);
        // The last part is what follows the final terminator, so the loop stops before it. The
        // check after the loop makes sure that the script does end with its terminator and no
        // statement is left open.
        const QStringList parts = s.Script.split(s.Terminator);
        for (int i = 0; i + 1 < parts.size(); ++i)
            QVERIFY2(!parts.at(i).trimmed().isEmpty(), qPrintable(order.last()));
        QVERIFY2(s.Script.trimmed().endsWith(s.Terminator), qPrintable(order.last()));
    }
    QStringList expected;
    for (int r = 1; r <= 31; ++r)
        if (r != 8 && r != 13 && r != 14)
            expected << QStringLiteral("4.0.%1").arg(r);
    expected << "ibsVerificarCampoEmiteBoleto";
    // The plain scripts are expected right before the step named in the condition: ibsCreateBlob
    // stands between 5.0.21 and 5.0.22, ibsCreateVarChar11 between 5.0.22 and 5.0.23.
    for (int r = 1; r <= 27; ++r) {
        if (r == 22)
            expected << "ibsCreateBlob";
        if (r == 23)
            expected << "ibsCreateVarChar11";
        expected << QStringLiteral("5.0.%1").arg(r);
    }
    expected << "ibsTarefasSolId";
    for (int r = 1; r <= 19; ++r) {
        if (r == 5)
            expected << "ibsCreateVarChar2000";
        expected << QStringLiteral("6.0.%1").arg(r);
    }
    // The whole list is compared, so a new step must also be added to the expected sequence here:
    // 28 versions of series 4, 27 of series 5 and 19 of series 6, plus 5 plain scripts.
    QCOMPARE(order, expected);
}

void tst_TDBVersao4a6Data::openTemplateCopy(const QString &recordedVersion)
{
    // The old objects are released in this order, update, connection and then file, before the new
    // copy takes their place.
    m_update.reset();
    m_conn.reset();
    m_copy = std::make_unique<TestDataFile>();
    QVERIFY(m_copy->copyTemplate());
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_copy->path());
    const QStringList v = recordedVersion.split(QLatin1Char('.'));
    // The second number is always written as 0 and the fourth as 999, whatever recordedVersion has
    // in its middle part.
    exec(QStringLiteral("update DB_VERSAO set V1 = %1, V2 = 0, V3 = %2, V4 = 999").arg(v.at(0).toInt()).arg(v.at(2).toInt()));
    m_update = std::make_unique<TUpdateData>();
    // Comes after the version row has been rewritten and committed, so the check meets the changed
    // version and not the template's.
    m_update->VerifcarTbVersao();
}

void tst_TDBVersao4a6Data::completeFileRunsNothingAndChangesNothing()
{
    // At 6.0.19.999 no versioned step is due; the plain scripts' guards still run and
    // find their domains and columns there (BLOB_DOMAIN is not created again).
    openTemplateCopy(QStringLiteral("6.0.19"));
    const QString before = SchemaListing::Listing(m_conn->Database());
    // The modules are called directly, in the order of their series, and not through
    // VerAtualizacaoBanco(), so that nothing but these steps can touch the schema.
    TDBVersao4Data().DoUpdate(*m_update);
    TDBVersao5Data().DoUpdate(*m_update);
    TDBVersao6Data().DoUpdate(*m_update);
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    QCOMPARE(SchemaListing::Listing(m_conn->Database()), before);
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("6.0.19.999"));
}

// The same step is run twice on files recorded as 4.0.10: first without the column, where the
// guard holds it back and the version stays, then with it, where it runs and the version moves on.
void tst_TDBVersao4a6Data::step_4_0_11_dropsTheColumnOnlyWhenThere()
{
    openTemplateCopy(QStringLiteral("4.0.10"));
    SomeSteps({"4.0.11"}).DoUpdate(*m_update);
    QVERIFY(m_update->ErrosRegistrados.isEmpty());
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("4.0.10.999"));  // guard: nothing to drop, not run

    openTemplateCopy(QStringLiteral("4.0.10"));
    // The template has no such column any more, so it is put back; exec() commits, which makes it
    // visible to the step's guard.
    exec(QStringLiteral("ALTER TABLE BANCO ADD EMITE_BOLETO STATUS_DOMAIN DEFAULT 0"));
    QVERIFY(m_conn->FieldExists(QStringLiteral("BANCO"), QStringLiteral("EMITE_BOLETO")));
    SomeSteps({"4.0.11"}).DoUpdate(*m_update);
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    QVERIFY(!m_conn->FieldExists(QStringLiteral("BANCO"), QStringLiteral("EMITE_BOLETO")));
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("4.0.11.999"));
}

// Sets up one account without a name (50) and one with a name (51), each used by a line of the
// same budget, to show that only the unnamed one is affected.
void tst_TDBVersao4a6Data::step_6_0_13_inactivatesUnnamedItems()
{
    openTemplateCopy(QStringLiteral("6.0.12"));
    const QString rows = QStringLiteral(R"(
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (50, NULL, 1, 2, 2, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (51, 'Luz', 1, 2, 2, 0);
INSERT INTO PLAN_ORCAMENTO (ID, NOME, INATIVO) VALUES (60, '2024', 0);
INSERT INTO PLAN_ORC_PCONTA (ID, PLAN_ORC_ID, PLAN_CONTA_ID, VALOR_1) VALUES (70, 60, 50, 10);
INSERT INTO PLAN_ORC_PCONTA (ID, PLAN_ORC_ID, PLAN_CONTA_ID, VALOR_1) VALUES (71, 60, 51, 20);
)");
    // Goes through SqlScript because the text holds several statements, while exec() sends its
    // text as a single one.
    SqlScript::Execute(m_conn->Database(), m_conn->Transaction(), rows);
    SomeSteps({"6.0.13"}).DoUpdate(*m_update);
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    // Account 50 must be inactive and account 51 still active: 1 * 10 + 0 = 10.
    QCOMPARE(value(QStringLiteral("select INATIVO * 10 + (select INATIVO from PLAN_CONTA where ID = 51) from PLAN_CONTA where ID = 50")).toInt(), 10);
    QCOMPARE(value(QStringLiteral("select list(ID) from PLAN_ORC_PCONTA")).toString(), QStringLiteral("71"));
}

void tst_TDBVersao4a6Data::isqlReadsTheTemplatesRows()
{
    // An outside reader sees the template's version, catalogue rows, first-use flag,
    // views and procedure.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb (firebird3.0-utils) is not installed");
    TestDataFile copy;
    QVERIFY(copy.copyTemplate());
    QProcess p;
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("sysdba"), copy.path()});
    QVERIFY(p.waitForStarted());
    // In list mode isql prints a column per line as a name and a value, which the simple split
    // below can read.
    p.write("set list on;\n"
            "select (select V1 || '.' || V2 || '.' || V3 || '.' || V4 from DB_VERSAO) as VERSAO,\n"
            "  (select count(*) from PAIS) as PAISES, (select count(*) from BANCO) as BANCOS,\n"
            "  (select count(*) from ESTADO) as ESTADOS, (select count(*) from CIDADE) as CIDADES,\n"
            "  (select PRIMEIRO_USO from CONFIG) as PRIMEIRO_USO,\n"
            "  (select count(*) from RDB$RELATIONS where RDB$VIEW_BLR is not null and RDB$SYSTEM_FLAG = 0) as VISOES,\n"
            "  (select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'REINDEX') as REINDEX\n"
            "from RDB$DATABASE;\n");
    // The end of the input makes isql finish; without it waitForFinished() would wait for the
    // whole minute.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    QMap<QString, QString> got;
    for (const QString &line : out.split(u'\n')) {
        // simplified() reduces the padding between name and value to one blank. Lines that do not
        // then have exactly two words, such as empty ones, are passed over.
        const QStringList kv = line.simplified().split(u' ');
        if (kv.size() == 2)
            got.insert(kv.at(0), kv.at(1));
    }
    const auto rows = [](const char *file) { return QString::number(SeedData::ReadCsv(QString::fromLatin1(file)).rows.size()); };
    // The "Exterior" state and city come with step 2.0.12.
    const QMap<QString, QString> expected{
        {"VERSAO", "6.0.19.999"},
        {"PAISES", rows("paises.csv")},
        {"BANCOS", rows("bancos.csv")},
        {"ESTADOS", QString::number(rows("estados.csv").toInt() + 1)},
        {"CIDADES", QString::number(rows("cidades.csv").toInt() + 1)},
        {"PRIMEIRO_USO", "1"},
        {"VISOES", "14"},
        {"REINDEX", "1"},
    };
    // Whole maps are compared, so a name missing from the output fails the test just like a wrong
    // value.
    QCOMPARE(got, expected);
}


// The second row has a version above the last step of series 6, so no versioned step is due and
// the indexes and totals must arrive without one.
void tst_TDBVersao4a6Data::ownIndexesReachAFileWithoutThem_data()
{
    QTest::addColumn<QString>("recorded");
    QTest::addRow("file of this series") << "6.0.19";
    QTest::addRow("file of a newer series") << "7.0.2";
}

// Takes a complete file, removes the indexes, the totals trigger and the totals table, writes rows
// and lets the normal start put everything back.
void tst_TDBVersao4a6Data::ownIndexesReachAFileWithoutThem()
{
    // A file made before the indexes and the account totals existed gets them at the next
    // start, the totals counted from its rows; its recorded version is left as it was.
    QFETCH(QString, recorded);
    openTemplateCopy(recorded);
    // Taken before anything is dropped; the file must return to exactly this listing.
    const QString complete = SchemaListing::Listing(m_conn->Database());
    for (const TDBIndice &i : TDBIndicesData::Indices()) {
        // Each index must be in the template first, otherwise the comparison at the end would say
        // nothing about it.
        QVERIFY2(complete.contains(QStringLiteral("INDEX %1 ON ").arg(i.Nome)), qPrintable(i.Nome));
        exec(QStringLiteral("DROP INDEX ") + i.Nome);
    }
    // The trigger goes before the table, because Firebird refuses to drop a table that another
    // object still depends on.
    exec(QStringLiteral("DROP TRIGGER ") + TDBTotaisContaData::Gatilho);
    exec(QStringLiteral("DROP TABLE ") + TDBTotaisContaData::Tabela);
    // Makes sure that the drops really changed the schema before the repair is tested.
    QVERIFY(SchemaListing::Listing(m_conn->Database()) != complete);
    // Rows written before: one per kind, a cancelled one, transfers by each rule.
    const char *linhas[] = {
        "1, 10, null, 0, 0, 100, 1, null, 0", "2, 10, null, 1, 1, 40, 1, null, 0", "3, 10, null, 1, 2, 999, 1, null, 0",
        "4, 10, 20, 2, 0, 50, 2, 0, 1", "5, 10, 20, 2, 0, 30, 3, 1, 0", "6, 20, 10, 2, 1, 8, 1, null, 0"};
    // The rows are written while the trigger is gone, so the totals read below can only come from
    // the count made at the next start. Each text gives the first nine values in column order: row
    // 4 moves 50 from account 10 to 20 at quote 2, rule 0 and origin 1.
    for (const char *l : linhas)
        exec(QStringLiteral("insert into LANCAMENTOS (ID, CONTA_ID, CONTA_TRANSF_ID, TIPO, STATUS, VALOR, COTACAO,"
                            " TRANSFERENCIA, TIPO_ORIGEM, RECONCILIADO, TEM_DIVIDIDO) values (%1, 0, 0)").arg(QString::fromLatin1(l)));

    m_conn->VerAtualizacaoBanco();
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    QCOMPARE(SchemaListing::Listing(m_conn->Database()), complete);
    // The recorded version must come back unchanged, also when it is newer than this program's own
    // steps.
    QCOMPARE(m_conn->DBVersao(), recorded + QStringLiteral(".999"));
    fb::Transaction &tr = m_conn->Transaction();
    const auto totais = fb::queryRows(m_conn->Database(), tr, TDBTotaisContaData::SqlTotais + QStringLiteral(" order by 1"));
    tr.commit();
    QCOMPARE(totais.size(), 2);
    // Account 10: 100 in; 40, 50 and 30 out (the cancelled row left out); 170 of origin 0;
    // 8 received with no rule. Account 20: 8 out; 50 / 2 by rule 0, 30 x 3 by rule 1.
    QCOMPARE(totais[0].mid(0, 6), (QVariantList{10, 100.0, 120.0, 170.0, 8.0, 0.0}));
    // Only the first six columns are compared. The 8 sent by account 20 in row 6 is the same 8
    // that account 10 received.
    QCOMPARE(totais[1].mid(0, 6), (QVariantList{20, 0.0, 8.0, 8.0, 25.0, 90.0}));
}

void tst_TDBVersao4a6Data::olderReceivedTransferRuleIsReplaced()
{
    // A file whose balance view and totals trigger convert received transfers by an older
    // rule (the trigger here counts nothing, so its totals are stale) gets today's at the next
    // start and is counted again; the template's own definitions count as today's, so a file
    // that has them is neither redefined nor counted again.
    openTemplateCopy(QStringLiteral("6.0.19"));
    const QString complete = SchemaListing::Listing(m_conn->Database());
    // Reads one definition's source text and commits, so that no read transaction stays open
    // across the redefinitions that follow.
    const auto fonte = [&](const QString &sql) {
        fb::Transaction &tr = m_conn->Transaction();
        const QString texto = fb::queryValue(m_conn->Database(), tr, sql).toString();
        tr.commit();
        return texto;
    };
    const QString sqlGatilho = QStringLiteral("select RDB$TRIGGER_SOURCE from RDB$TRIGGERS where RDB$TRIGGER_NAME = '%1'")
                                   .arg(TDBTotaisContaData::Gatilho);
    const QString sqlVisao = QStringLiteral(
        "select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = 'TOTALLANCPORCONTADATA'");
    // The template's own text must be recognised before any change; otherwise the false results
    // checked below would prove nothing.
    QVERIFY(TDBTotaisContaData::GatilhoAtual(fonte(sqlGatilho)));
    QVERIFY(TDBVisoesData::VistaAtual(QStringLiteral("TOTALLANCPORCONTADATA"), fonte(sqlVisao)));

    QString antiga = DBViews::CreateSql(QStringLiteral("TOTALLANCPORCONTADATA"));
    // Puts the older formula in place of the current one. If the text to replace were not found,
    // the view would stay as it is and the check that it is no longer current would fail.
    antiga.replace(DBViews::ValorRecebido(QStringLiteral("l")), QStringLiteral("l.VALOR / nullif(l.COTACAO, 0)"));
    exec(antiga);
    // With an empty body the trigger lets the rows inserted below pass without counting them, so
    // right totals at the end need a full recount.
    exec(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR LANCAMENTOS ACTIVE AFTER INSERT OR UPDATE OR DELETE"
                        " POSITION 32000 AS BEGIN END").arg(TDBTotaisContaData::Gatilho));
    QVERIFY(!TDBTotaisContaData::GatilhoAtual(fonte(sqlGatilho)));
    QVERIFY(!TDBVisoesData::VistaAtual(QStringLiteral("TOTALLANCPORCONTADATA"), fonte(sqlVisao)));
    // The occurrences as an older file has them: one union of whole rows.
    const QString sqlOcorrencias = QStringLiteral(
        "select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = 'PROGCACHELIST'");
    QVERIFY(TDBVisoesData::VistaAtual(QStringLiteral("PROGCACHELIST"), fonte(sqlOcorrencias)));
    // union drops duplicate rows and union all keeps them, so the view is valid either way but
    // differs from today's definition.
    exec(DBViews::CreateSql(QStringLiteral("PROGCACHELIST")).replace(QStringLiteral("union all"), QStringLiteral("union")));
    QVERIFY(!TDBVisoesData::VistaAtual(QStringLiteral("PROGCACHELIST"), fonte(sqlOcorrencias)));
    // The cash flow's views in another text than today's.
    const QStringList fluxo{QStringLiteral("FXCAIXATOTAL"), QStringLiteral("FXCAIXATOTAL_NA"),
                            QStringLiteral("FXCAIXATOTALTRANSF")};
    const auto fonteDe = [&](const QString &v) {
        return fonte(QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(v));
    };
    for (const QString &v : fluxo) {
        QVERIFY2(TDBVisoesData::VistaAtual(v, fonteDe(v)), qPrintable(v));
        // "left outer join" means the same as "left join" in SQL. The view gives the same rows, so
        // this shows that VistaAtual() goes by the text and not by the result.
        exec(DBViews::CreateSql(v).replace(QStringLiteral("left join PLAN_CONTA"), QStringLiteral("left outer join PLAN_CONTA")));
        QVERIFY2(!TDBVisoesData::VistaAtual(v, fonteDe(v)), qPrintable(v));
    }
    // Received transfers of 100 into account 20 by each rule and quote.
    const char *linhas[] = {"1, 2, 1", "2, 2, 0", "3, 2, null", "4, 0, 0", "5, -1, 1", "6, null, 0"};
    // Each text gives the id, the quote and the rule; the rest is the same for all six rows: a
    // transfer of 100 from account 10 to account 20.
    for (const char *l : linhas)
        exec(QStringLiteral("insert into LANCAMENTOS (ID, COTACAO, TRANSFERENCIA, CONTA_ID, CONTA_TRANSF_ID, TIPO,"
                            " STATUS, VALOR, TIPO_ORIGEM, RECONCILIADO, TEM_DIVIDIDO, DATA)"
                            " values (%1, 10, 20, 2, 0, 100, 0, 0, 0, '2024-03-01')").arg(QString::fromLatin1(l)));

    m_conn->VerAtualizacaoBanco();
    QVERIFY2(m_update->ErrosRegistrados.isEmpty(), qPrintable(m_update->ErrosRegistrados.join('\n')));
    // Once the run is over, views and trigger must read as they did in the untouched template.
    QCOMPARE(SchemaListing::Listing(m_conn->Database()), complete);
    QVERIFY(TDBVisoesData::VistaAtual(QStringLiteral("PROGCACHELIST"), fonte(sqlOcorrencias)));
    for (const QString &v : fluxo)
        QVERIFY2(TDBVisoesData::VistaAtual(v, fonteDe(v)), qPrintable(v));
    // The definitions are replaced without a versioned step, so the recorded version does not
    // move.
    QCOMPARE(m_conn->DBVersao(), QStringLiteral("6.0.19.999"));
    fb::Transaction &tr = m_conn->Transaction();
    const auto totais = fb::queryRows(m_conn->Database(), tr, TDBTotaisContaData::SqlTotais + QStringLiteral(" order by 1"));
    // Reads the same transfers through the balance view, which works them out from the rows, while
    // the totals table holds stored sums; both must follow one rule.
    const double visao = fb::queryValue(m_conn->Database(), tr, QStringLiteral(
        "select sum(TOTAL) from TOTALLANCPORCONTADATA where CONTA_ID = 20")).toDouble();
    tr.commit();
    // 200 by rule 1 at quote 2, 50 and 100 by rule 0 and none; the quotes 0, -1 and none as 1.
    QCOMPARE(totais.size(), 2);
    // By rule 0 or none: 100 / 2 = 50, then 100 unconverted, then 100 twice with the quotes 0 and
    // null taken as 1, together 350. By rule 1: 100 * 2 = 200 and 100 * 1 for the quote -1,
    // together 300.
    QCOMPARE(totais[1].mid(0, 6), (QVariantList{20, 0.0, 0.0, 0.0, 350.0, 300.0}));
    // The view does not split by rule, so it must give 350 + 300 = 650.
    QCOMPARE(visao, 650.0);
}

QTEST_GUILESS_MAIN(tst_TDBVersao4a6Data)
#include "tst_TDBVersao4a6Data.moc"
