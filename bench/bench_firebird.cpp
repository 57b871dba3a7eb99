// Insert and fetch rates of the Firebird layer beside the engine doing the same work alone,
// at 25,000 to 200,000 rows of 6 columns. Targets: fetching 100,000 rows through the layer
// <= 165 ms; inserts through the layer at least 50 % of the engine's rate in every run.
// Usage: bench_firebird [--sizes 25000,...] | --size N.
#include "BenchTamanhos.h"
#include "TestDataFile.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int Rodadas = 5;
const QString Table = QStringLiteral(
    "create table %1 (ID integer not null primary key, CONTA_ID integer, DATA date,"
    " VALOR double precision, DESCRICAO varchar(100), STATUS smallint)");

int umTamanho(int Rows)
{
    TestDataFile file;
    fb::Database db;
    // Commits do not wait for the disk: the figures are the layer's and the engine's work.
    fb::ConnectParams rapido;
    rapido.forcedWrites = 0;
    db.create(file.path(), rapido);
    const QDate start(2020, 1, 1);
    std::vector<double> razao, razaoCpu;
    double layerMs = 0, engineMs = 0;
    for (int r = 0; r < Rodadas; ++r) {
        const QString layer = QStringLiteral("LANC_LAYER_%1").arg(r);
        const QString engine = QStringLiteral("LANC_ENGINE_%1").arg(r);
        db.executeImmediate(Table.arg(layer));
        db.executeImmediate(Table.arg(engine));

        // Our layer: one prepared statement, executed per row, one transaction.
        QElapsedTimer t;
        t.start();
        double c0 = bench::cpuMs();
        {
            fb::Transaction tr(db);
            fb::Statement st(db, tr);
            st.prepare(QStringLiteral("insert into %1 (ID, CONTA_ID, DATA, VALOR, DESCRICAO, STATUS)"
                                      " values (:ID, :CONTA_ID, :DATA, :VALOR, :DESCRICAO, :STATUS)").arg(layer));
            const QString text = QStringLiteral("Lançamento de teste com descrição razoavelmente longa número ");
            for (int i = 1; i <= Rows; ++i) {
                st.setParam(0, i);
                st.setParam(1, i % 20 + 1);
                st.setParam(2, start.addDays(i % 1800));
                st.setParam(3, (i % 100000) / 100.0);
                st.setParam(4, text + QString::number(i));
                st.setParam(5, i % 3);
                st.execute();
            }
            tr.commit();
        }
        layerMs = t.nsecsElapsed() / 1e6;
        const double layerCpu = bench::cpuMs() - c0;

        // The engine alone: the same rows from one EXECUTE BLOCK.
        t.start();
        c0 = bench::cpuMs();
        db.executeImmediate(QStringLiteral(
            "execute block as declare i integer = 1; begin "
            "while (i <= %1) do begin "
            "insert into %2 (ID, CONTA_ID, DATA, VALOR, DESCRICAO, STATUS) values "
            "(:i, mod(:i, 20) + 1, dateadd(mod(:i, 1800) day to date '2020-01-01'), mod(:i, 100000) / 100.0, "
            "'Lançamento de teste com descrição razoavelmente longa número ' || :i, mod(:i, 3)); "
            "i = i + 1; end end").arg(Rows).arg(engine));
        engineMs = t.nsecsElapsed() / 1e6;
        const double engineCpu = bench::cpuMs() - c0;
        razao.push_back(engineMs / layerMs * 100);
        razaoCpu.push_back(engineCpu / layerCpu * 100);
        std::printf("  run %d: layer %.0f ms, engine %.0f ms: %.0f %% (processor %.0f %%)\n", r + 1, layerMs, engineMs,
                    razao.back(), razaoCpu.back());
    }

    // Fetch everything back through the layer (typed getters, no variants); the first pass
    // warms the page cache, the others are measured.
    std::vector<double> fetch, fetchCpu;
    qint64 check = 0;
    for (int r = 0; r <= Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = bench::cpuMs();
        check = 0;
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("select ID, CONTA_ID, DATA, VALOR, DESCRICAO, STATUS from LANC_LAYER_0"));
        st.execute();
        while (st.fetch())
            check += st.asInt(0) + st.asInt(1) + st.asDate(2).day() + qint64(st.asDouble(3)) + st.asString(4).size()
                     + st.asInt(5);
        tr.commit();
        if (r > 0) {
            fetch.push_back(t.nsecsElapsed() / 1e6);
            fetchCpu.push_back(bench::cpuMs() - c0);
        }
    }
    std::printf("rows: %d (checksum %lld)\n", Rows, check);
    bench::figura("insertMin", QStringLiteral("inserts, layer rate / engine rate, lowest of %1 runs").arg(Rodadas),
                  *std::min_element(razao.begin(), razao.end()), "%", QStringLiteral(">= 50 % in every run"));
    bench::figura("insertCpuMin", QStringLiteral("  the same in processor time, lowest"),
                  *std::min_element(razaoCpu.begin(), razaoCpu.end()), "%", QString());
    bench::figura("fetch", QStringLiteral("fetching every row through the layer (median)"), bench::mediana(fetch), "ms",
                  QStringLiteral("<= 165 ms at 100,000"));
    bench::figura("fetchCpu", QStringLiteral("  processor time (median)"), bench::mediana(fetchCpu), "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {25000, 50000, 100000, 200000}, umTamanho);
}
