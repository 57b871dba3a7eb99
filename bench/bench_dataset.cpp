// The dataset layer: opening rows of 20 columns shaped like the transaction list (time and
// resident memory of the rows) beside the Firebird layer fetching the same rows, at 25,000
// to 200,000 rows, and applying 10,000 cached inserts in one transaction. Target: the
// opening within 10 % of the raw fetch. Usage: bench_dataset [--sizes 25000,...] | --size N.
#include "BenchTamanhos.h"
#include "TestDataFile.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "data/TUpdateSQL.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <ctime>

namespace {

// Measures reading and writing through the dataset classes on a temporary database that umTamanho
// builds for one row count. The engine fills LANC by itself; a TConnection then opens the file,
// and the same select runs through a bare fb::Statement and through a TIBQuery in alternating
// rounds. LANC_NOVOS has the same columns but stays empty until the cached inserts are applied to
// it. Wall and processor times are gathered side by side and reduced to medians, and the checksums
// printed last make use of the values read.
constexpr int Inserts = 10000;
constexpr int Rodadas = 5;

// Holds just the parenthesised column list, so both tables are created with an identical layout.
// Its names must match those in ColumnNames.
const QString Columns = QStringLiteral(
    "(ID integer not null primary key, CONTA_ID integer, TIPO smallint, DESCRICAO varchar(100),"
    " PLANCONTA_ID integer, CCUSTO_ID integer, STATUS smallint, CLIENTE_ID integer,"
    " FAVORECIDO varchar(100), NUMERO varchar(20), DATA date, VALOR double precision,"
    " CONTA_TRANSF_ID integer, COMPENSACAO date, COTACAO double precision, CRIADO timestamp,"
    " ATUALIZADO timestamp, CLI_NOMEFANTASIA varchar(100), CONTA_ORIGEM varchar(100), PLANCONTA varchar(100))");
// The order must follow the value list of the block that fills LANC, which is matched by position.
// The separator must stay a comma and one space, also where two literals meet, because the list is
// later split on exactly that to make the insert parameters.
const QString ColumnNames = QStringLiteral(
    "ID, CONTA_ID, TIPO, DESCRICAO, PLANCONTA_ID, CCUSTO_ID, STATUS, CLIENTE_ID, FAVORECIDO, NUMERO, DATA,"
    " VALOR, CONTA_TRANSF_ID, COMPENSACAO, COTACAO, CRIADO, ATUALIZADO, CLI_NOMEFANTASIA, CONTA_ORIGEM, PLANCONTA");

// Returns the process's resident memory in kB, or -1 when the status file cannot be opened or has
// no VmRSS line.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The file is read whole because /proc files report a size of 0, which makes end-of-file tests
    // unreliable. From "VmRSS:   51200 kB", mid(6) drops the label, trimmed the padding, and the
    // first word gives 51200.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int umTamanho(int Rows)
{
    // Declared first, so it is destroyed only after the connections to its path are gone.
    TestDataFile file;
    {
        // This connection lives only for the setup block and is closed before TConnection opens
        // the same file.
        fb::Database db;
        db.create(file.path());
        db.executeImmediate(QStringLiteral("create table LANC ") + Columns);
        db.executeImmediate(QStringLiteral("create table LANC_NOVOS ") + Columns);
        db.executeImmediate(QStringLiteral("create sequence ID_GENERATOR"));
        // One statement makes all the rows inside the engine, with no round trip per row. The mod
        // terms repeat values in cycles: row 2000 gets CONTA_ID 9 (2000 mod 12 is 8, plus 1), DATA
        // 200 days after the start, 2020-07-19, and VALOR 20.00. CONTA_TRANSF_ID and COMPENSACAO
        // stay null, so the reading loop meets two nulls per row.
        db.executeImmediate(QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= %1) do begin "
            "insert into LANC (%2) values (:i, mod(:i, 12) + 1, mod(:i, 2), "
            "'Compra no supermercado do bairro, parcela ' || :i, mod(:i, 300) + 3, mod(:i, 7), mod(:i, 3), "
            "mod(:i, 500), 'Favorecido ' || mod(:i, 500), mod(:i, 1000), "
            "dateadd(mod(:i, 1800) day to date '2020-01-01'), mod(:i, 100000) / 100.0, null, null, 1, "
            "timestamp '2024-01-01 10:00:00', timestamp '2024-01-02 11:30:00', 'Fantasia ' || mod(:i, 500), "
            "'Conta corrente ' || mod(:i, 12), 'Despesas:Alimentação:Mercado'); "
            "i = i + 1; end end").arg(Rows).arg(ColumnNames));
    }

    TConnection connection;
    connection.Conectar(file.path());
    const QString select = QStringLiteral("select %1 from LANC order by ID").arg(ColumnNames);

    // Warm the page cache once (timed: the first opening in the process, with the engine's
    // cache cold and memory the system has still to hand out), then measure fresh datasets.
    double primeira = 0;
    {
        // The block destroys this query, so its rows are released before the measured rounds
        // begin.
        TIBQuery warm;
        warm.setSQL(select);
        QElapsedTimer t;
        t.start();
        warm.open();
        primeira = t.nsecsElapsed() / 1e6;
    }
    // The Firebird layer alone (the same rows fetched and each value read, nothing kept) and
    // a fresh dataset opened on them, taken in turns.
    std::vector<double> fetch, fetchCpu, abrir, abrirCpu;
    // These results are reset or overwritten in each round, so what is printed comes from the last
    // round and is not a total.
    qint64 fetched = 0;
    qint64 rss = 0;
    double sum = 0;
    int linhas = 0, colunas = 0;
    for (int r = 0; r < Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        double c0 = bench::cpuMs();
        fetched = 0;
        {
            // The inner block ends before the clock is read, so preparing, executing and
            // destroying the statement all count as raw fetch time.
            fb::Statement st(connection.Database(), connection.Transaction());
            st.prepare(select);
            st.execute();
            while (st.fetch()) {
                for (int c = 0; c < st.columnCount(); ++c) {
                    if (st.isNull(c))
                        continue;
                    // Each type goes through its own getter, and the result is added to a checksum
                    // so that the read has a use. The integer and smallint columns take the
                    // default branch.
                    switch (st.column(c).type) {
                    case fb::ColumnType::VarChar: fetched += st.asString(c).size(); break;
                    case fb::ColumnType::Double: fetched += qint64(st.asDouble(c)); break;
                    case fb::ColumnType::Date: fetched += st.asDate(c).day(); break;
                    case fb::ColumnType::Timestamp: fetched += st.asDate(c).day() + st.asTime(c).minute(); break;
                    default: fetched += st.asInt64(c); break;
                    }
                }
            }
        }
        fetch.push_back(t.nsecsElapsed() / 1e6);
        fetchCpu.push_back(bench::cpuMs() - c0);

        // Taken before the query exists and compared while it still holds its rows. Without a
        // VmRSS figure both readings are -1 and the difference is 0.
        const qint64 rssBefore = residentKb();
        TIBQuery q;
        q.setSQL(select);
        t.start();
        c0 = bench::cpuMs();
        q.open();
        // The clock is read before the memory check and the walk over the rows, so neither is part
        // of the opening time.
        abrir.push_back(t.nsecsElapsed() / 1e6);
        abrirCpu.push_back(bench::cpuMs() - c0);
        rss = residentKb() - rssBefore;
        sum = 0;
        // Visits each row outside the timing. With 25,000 rows VALOR adds up to 3,125,125.00, a
        // quick check that none was lost.
        for (q.first(); !q.eof(); q.next())
            sum += q.fieldByName(QStringLiteral("VALOR")).asFloat();
        linhas = q.recordCount();
        colunas = q.fieldCount();
    }

    // 10,000 cached inserts applied in one transaction.
    TIBQuery novos;
    // The table is empty, so opening gives the dataset its fields without loading rows.
    novos.setSQL(QStringLiteral("select %1 from LANC_NOVOS").arg(ColumnNames));
    QStringList params;
    // Turns each column name into a parameter of the same name, as in ":ID" and ":CONTA_ID", in
    // the order of the column list.
    for (const QString &c : ColumnNames.split(QStringLiteral(", ")))
        params << QLatin1Char(':') + c.trimmed();
    TUpdateSQL up(QStringLiteral("insert into LANC_NOVOS (%1) values (%2)").arg(ColumnNames, params.join(u',')),
                  QString(), QString());
    novos.setUpdateObject(&up);
    novos.setCachedUpdates(true);
    novos.open();
    const QDateTime now = QDateTime::currentDateTime();
    // Sets 10 of the 20 fields. IDs run from 1 without repeats, as the primary key demands; row
    // 365 gets CONTA_ID 6, DATA 2024-01-01 (365 % 365 is 0) and VALOR 3.65.
    for (int i = 1; i <= Inserts; ++i) {
        novos.append();
        novos.fieldByName(QStringLiteral("ID")).setAsInteger(i);
        novos.fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(i % 12 + 1);
        novos.fieldByName(QStringLiteral("TIPO")).setAsInteger(1);
        novos.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Importado %1").arg(i));
        novos.fieldByName(QStringLiteral("STATUS")).setAsInteger(0);
        novos.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2024, 1, 1).addDays(i % 365));
        novos.fieldByName(QStringLiteral("VALOR")).setAsFloat(i / 100.0);
        novos.fieldByName(QStringLiteral("COTACAO")).setAsFloat(1);
        novos.fieldByName(QStringLiteral("CRIADO")).setAsDateTime(now);
        novos.fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(now);
        novos.post();
    }
    QElapsedTimer t;
    // Started after the last post, so building the rows in memory is left out of the rate.
    t.start();
    const double c0 = bench::cpuMs();
    connection.ApplyUpdates(&novos);
    const double applyMs = t.nsecsElapsed() / 1e6;
    const double applyCpu = bench::cpuMs() - c0;

    std::printf("open %d rows x %d columns into a dataset\n", linhas, colunas);
    bench::figura("abrir", QStringLiteral("  opening (median of %1)").arg(Rodadas), bench::mediana(abrir), "ms", QString());
    bench::figura("fetch", QStringLiteral("  the Firebird layer alone fetching the same rows (median)"),
                  bench::mediana(fetch), "ms", QString());
    // A ratio of two medians: an opening of 220 ms against a fetch of 200 ms gives 110 %, just at
    // the limit.
    bench::figura("razao", QStringLiteral("  opening / raw fetch"), bench::mediana(abrir) / bench::mediana(fetch) * 100,
                  "%", QStringLiteral("<= 110 %"));
    bench::figura("primeira", QStringLiteral("  the first opening in the process (cold)"), primeira, "ms", QString());
    bench::figura("razaoCpu", QStringLiteral("  the same in processor time"),
                  bench::mediana(abrirCpu) / bench::mediana(fetchCpu) * 100, "%", QString());
    bench::figura("memoria", QStringLiteral("resident memory of the rows"), rss / 1024.0, "MB", QString());
    // Milliseconds become seconds before the division: 10,000 inserts in 500 ms are 20,000 rows/s,
    // and the target is met up to 1000 ms.
    bench::figura("apply", QStringLiteral("apply %1 cached inserts").arg(Inserts), Inserts / (applyMs / 1000.0), "rows/s",
                  QStringLiteral(">= 10,000 rows/s"));
    std::printf("(checksums %.2f %lld, apply processor %.1f ms)\n", sum, fetched, applyCpu);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {25000, 50000, 100000, 200000}, umTamanho);
}
