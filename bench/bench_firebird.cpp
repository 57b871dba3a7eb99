// Insert and fetch rates of the Firebird layer beside the engine doing the same work alone.
#include "TestDataFile.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
constexpr int Rows = 100000;
const QString Table = QStringLiteral(
    "create table %1 (ID integer not null primary key, CONTA_ID integer, DATA date,"
    " VALOR double precision, DESCRICAO varchar(100), STATUS smallint)");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestDataFile file;
    fb::Database db;
    db.create(file.path());
    db.executeImmediate(Table.arg(QStringLiteral("LANC_LAYER")));
    db.executeImmediate(Table.arg(QStringLiteral("LANC_ENGINE")));

    const QDate start(2020, 1, 1);
    QElapsedTimer t;

    // Our layer: one prepared statement, executed per row, one transaction.
    t.start();
    {
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("insert into LANC_LAYER (ID, CONTA_ID, DATA, VALOR, DESCRICAO, STATUS)"
                                  " values (:ID, :CONTA_ID, :DATA, :VALOR, :DESCRICAO, :STATUS)"));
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
    const double layerMs = t.nsecsElapsed() / 1e6;

    // The engine alone: the same rows from one EXECUTE BLOCK.
    t.start();
    db.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "insert into LANC_ENGINE (ID, CONTA_ID, DATA, VALOR, DESCRICAO, STATUS) values "
        "(:i, mod(:i, 20) + 1, dateadd(mod(:i, 1800) day to date '2020-01-01'), mod(:i, 100000) / 100.0, "
        "'Lançamento de teste com descrição razoavelmente longa número ' || :i, mod(:i, 3)); "
        "i = i + 1; end end").arg(Rows));
    const double engineMs = t.nsecsElapsed() / 1e6;

    // Fetch everything back through the layer (typed getters, no variants); the first
    // pass warms the page cache, the second is measured.
    qint64 check = 0;
    int fetched = 0;
    auto fetchAll = [&] {
        check = 0;
        fetched = 0;
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("select ID, CONTA_ID, DATA, VALOR, DESCRICAO, STATUS from LANC_LAYER"));
        st.execute();
        while (st.fetch()) {
            check += st.asInt(0) + st.asInt(1) + st.asDate(2).day() + qint64(st.asDouble(3))
                     + st.asString(4).size() + st.asInt(5);
            ++fetched;
        }
        tr.commit();
    };
    fetchAll();
    t.start();
    fetchAll();
    const double fetchMs = t.nsecsElapsed() / 1e6;

    std::printf("rows: %d\n", Rows);
    std::printf("insert, our layer:   %8.0f ms  %9.0f rows/s\n", layerMs, Rows / layerMs * 1000);
    std::printf("insert, engine alone:%8.0f ms  %9.0f rows/s\n", engineMs, Rows / engineMs * 1000);
    std::printf("layer / engine rate: %8.0f %%   (target >= 40 %%)\n", engineMs / layerMs * 100);
    std::printf("fetch %d rows:   %8.0f ms       (target <= 150 ms)  [%lld]\n", fetched, fetchMs, check);
    return 0;
}
