// TransacaoUnica: writes of several datasets and statements inside one unit are committed
// together by Confirmar, rolled back together when the unit ends unconfirmed (each dataset
// keeping its cached edits for a retry), and a nested unit leaves the commit to the outer one.
#include "TestDataFile.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "data/TUpdateSQL.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QTest>

namespace {
// Both update objects are shared by every test and stay constant; init casts the const away only
// because setUpdateObject takes a plain pointer.
const TUpdateSQL LancUpdate(QStringLiteral("insert into LANC (ID, DESCRICAO) values (:ID, :DESCRICAO)"),
                            QStringLiteral("update LANC set DESCRICAO = :DESCRICAO where ID = :OLD_ID"),
                            QStringLiteral("delete from LANC where ID = :OLD_ID"));
const TUpdateSQL DivUpdate(QStringLiteral("insert into DIV (ID, LANC_ID, VALOR) values (:ID, :LANC_ID, :VALOR)"),
                           QStringLiteral("update DIV set VALOR = :VALOR where ID = :OLD_ID"),
                           QStringLiteral("delete from DIV where ID = :OLD_ID"));
// The statement that makes a unit pass or fail at will: the LOG table checks N > 0, so n = 0
// raises an error and n = 1 goes in.
const QString SqlLog = QStringLiteral("insert into LOG (ID, N) values (:id, :n)");
} // namespace

class tst_TransacaoUnica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void falhaDesfazTudoEGuardaAsEdicoes();
    void unidadeInternaDeixaOCommitParaAExterna();

private:
    // Reads through a transaction of its own, which sees only what has been committed. Writes
    // still open in the transaction the units share do not show up here, so a count of 0 means
    // "not committed yet" or "rolled back".
    QVariant committed(const QString &sql)
    {
        fb::Transaction other(m_conn->Database());
        const QVariant v = fb::queryValue(m_conn->Database(), other, sql);
        other.commit();
        return v;
    }
    // One new row in each dataset, left posted and pending.
    void novasLinhas()
    {
        // Both rows stay in the datasets' caches until GravarDataSets writes them. The DIV row
        // points at LANC 1, so LANC has to be written before DIV or the foreign key refuses it.
        m_lanc.open();
        m_lanc.append();
        m_lanc.fieldByName(QStringLiteral("ID")).setAsInteger(1);
        m_lanc.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("aluguel"));
        m_lanc.post();
        m_div.open();
        m_div.append();
        m_div.fieldByName(QStringLiteral("ID")).setAsInteger(2);
        m_div.fieldByName(QStringLiteral("LANC_ID")).setAsInteger(1);
        m_div.fieldByName(QStringLiteral("VALOR")).setAsFloat(10);
        m_div.post();
    }

    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TConnection> m_conn;
    TIBQuery m_lanc;
    TIBQuery m_div;
};

// Runs before each test function, so every test starts from a new file with empty tables.
void tst_TransacaoUnica::init()
{
    m_file = std::make_unique<TestDataFile>();
    m_file->createEmpty();
    {
        // The tables are made through a separate handle whose scope ends before TConnection opens
        // the same file.
        fb::Database db;
        db.attach(m_file->path());
        db.executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
        db.executeImmediate(QStringLiteral("create table LANC (ID integer not null primary key, DESCRICAO varchar(20))"));
        db.executeImmediate(QStringLiteral(
            "create table DIV (ID integer not null primary key, LANC_ID integer references LANC(ID),"
            " VALOR double precision)"));
        // The check on N is what lets a test make the last write of a unit fail after the earlier
        // ones have gone through.
        db.executeImmediate(
            QStringLiteral("create table LOG (ID integer not null primary key, N integer check (N > 0))"));
    }
    m_conn = std::make_unique<TConnection>();
    m_conn->Conectar(m_file->path());
    // No row has ID -1, so the dataset opens empty and holds just the rows a test appends.
    m_lanc.setSQL(QStringLiteral("select * from LANC where ID = -1"));
    m_lanc.setUpdateObject(const_cast<TUpdateSQL *>(&LancUpdate));
    m_lanc.setCachedUpdates(true);
    m_div.setSQL(QStringLiteral("select * from DIV where ID = -1"));
    m_div.setUpdateObject(const_cast<TUpdateSQL *>(&DivUpdate));
    m_div.setCachedUpdates(true);
}

// Takes things down in the reverse order of use: the datasets close while their connection still
// exists, and the connection goes before the file under it.
void tst_TransacaoUnica::cleanup()
{
    m_lanc.close();
    m_div.close();
    m_conn.reset();
    m_file.reset();
}

void tst_TransacaoUnica::falhaDesfazTudoEGuardaAsEdicoes()
{
    novasLinhas();
    bool falhou = false;
    try {
        // The unit lives inside the try block, so the exception destroys it, unconfirmed, before
        // the catch body runs. The rollback is therefore over when the checks below read the
        // tables.
        TransacaoUnica unidade;
        GravarDataSets({&m_lanc});
        GravarDataSets({&m_div});
        ExecutarComando(SqlLog, {{QStringLiteral("id"), 3}, {QStringLiteral("n"), 0}});  // breaks the check
        unidade.Confirmar();
    } catch (const fb::Error &) {
        falhou = true;
    }
    // Without this check the zero counts below could not be put down to the failed statement.
    QVERIFY(falhou);
    // Nothing stayed, not even in the shared transaction.
    QCOMPARE(ConsultarValor(QStringLiteral("select count(*) from LANC")).toInt(), 0);
    QCOMPARE(ConsultarValor(QStringLiteral("select count(*) from DIV")).toInt(), 0);
    QVERIFY(m_lanc.updatesPending());
    QVERIFY(m_div.updatesPending());

    {
        // The retry appends nothing: it writes the same cached rows again. LOG can take ID 3 a
        // second time because the first attempt left no row.
        TransacaoUnica unidade;
        GravarDataSets({&m_lanc, &m_div});
        ExecutarComando(SqlLog, {{QStringLiteral("id"), 3}, {QStringLiteral("n"), 1}});
        unidade.Confirmar();
    }
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 1);
    QCOMPARE(committed(QStringLiteral("select VALOR from DIV where ID = 2")).toDouble(), 10.0);
    QCOMPARE(committed(QStringLiteral("select N from LOG where ID = 3")).toInt(), 1);
    QVERIFY(!m_lanc.updatesPending());
    QVERIFY(!m_div.updatesPending());
}

void tst_TransacaoUnica::unidadeInternaDeixaOCommitParaAExterna()
{
    novasLinhas();
    {
        TransacaoUnica externa;
        {
            TransacaoUnica interna;
            GravarDataSets({&m_lanc, &m_div});
            interna.Confirmar();
        }
        // The inner Confirmar has already returned here, yet another transaction still finds no
        // row, because the outer unit is open.
        QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 0);
        // This row satisfies the check (2 > 0), so its absence later comes from the missing
        // Confirmar and not from an error.
        ExecutarComando(SqlLog, {{QStringLiteral("id"), 4}, {QStringLiteral("n"), 2}});
        // Ends unconfirmed: the inner unit's writes go too.
    }
    QCOMPARE(committed(QStringLiteral("select count(*) from LANC")).toInt(), 0);
    QCOMPARE(committed(QStringLiteral("select count(*) from LOG")).toInt(), 0);
    // The edits are pending again although GravarDataSets had finished and the inner unit was
    // confirmed; the next block depends on that to write the same rows.
    QVERIFY(m_lanc.updatesPending());

    {
        TransacaoUnica externa;
        {
            TransacaoUnica interna;
            GravarDataSets({&m_lanc, &m_div});
            interna.Confirmar();
        }
        externa.Confirmar();
    }
    // One DIV row also proves the LANC row, since the foreign key would not let it exist alone.
    QCOMPARE(committed(QStringLiteral("select count(*) from DIV")).toInt(), 1);
    QVERIFY(!m_div.updatesPending());
}

QTEST_GUILESS_MAIN(tst_TransacaoUnica)
#include "tst_TransacaoUnica.moc"
