// The compact row store: values over several blocks of rows and text chunks, a text longer
// than a chunk, copies and clears of rows, and a store filled again with memory another
// store gave back (no value or null of the earlier rows shows through).
#include "data/RowStore.h"

#include <QTest>

class tst_RowStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesAcrossBlocksAndChunks();
    void reusedMemoryStartsClean();
};

namespace {

QString textOf(int row) { return QStringLiteral("linha %1 ção ").repeated(1 + row % 7); }

void fill(RowStore &s, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const int slot = s.addRow();
        QCOMPARE(slot, r);
        if (r % 5 != 0)
            s.setInt(r, 0, qint64(r) * 1000003);
        s.setReal(r, 1, r / 8.0);
        if (r % 3 == 0) {
            const QByteArray latin1 = textOf(r).toLatin1();
            s.setLatin1(r, 2, latin1.constData(), latin1.size());
        } else {
            s.setText(r, 2, textOf(r));
        }
    }
}

} // namespace

void tst_RowStore::valuesAcrossBlocksAndChunks()
{
    RowStore s;
    s.reset({RowStore::Int, RowStore::Real, RowStore::Text});
    constexpr int Rows = 30000;  // many blocks of rows, several text chunks
    fill(s, Rows);
    const QStringView first = s.textView(1, 2);
    // A text longer than a whole chunk, then more after it.
    const QString longo(300000, QLatin1Char('x'));
    s.setText(7, 2, longo);
    s.setText(8, 2, QString());
    s.setText(9, 2, QStringLiteral("depois"));
    QCOMPARE(first, textOf(1));  // views stay valid as text is added
    QCOMPARE(s.rowCount(), Rows);
    for (int r = 0; r < Rows; ++r) {
        QCOMPARE(s.isNull(r, 0), r % 5 == 0);
        if (r % 5 != 0)
            QCOMPARE(s.intAt(r, 0), qint64(r) * 1000003);
        QCOMPARE(s.realAt(r, 1), r / 8.0);
        if (r < 7 || r > 9)
            QCOMPARE(s.textAt(r, 2), textOf(r));
    }
    QCOMPARE(s.textAt(7, 2), longo);
    QVERIFY(!s.isNull(8, 2));
    QVERIFY(s.textAt(8, 2).isEmpty());
    QCOMPARE(s.textAt(9, 2), QStringLiteral("depois"));

    s.copyRow(Rows - 1, 0);
    QCOMPARE(s.intAt(0, 0), qint64(Rows - 1) * 1000003);
    QCOMPARE(s.textAt(0, 2), textOf(Rows - 1));
    s.clearRow(1);
    for (int c = 0; c < 3; ++c)
        QVERIFY(s.isNull(1, c));
}

void tst_RowStore::reusedMemoryStartsClean()
{
    {
        RowStore a;
        a.reset({RowStore::Int, RowStore::Text});
        for (int r = 0; r < 5000; ++r) {
            a.addRow();
            a.setInt(r, 0, 42);
            a.setText(r, 1, QStringLiteral("antigo"));
        }
    }  // its blocks go back for the next store
    RowStore b;
    b.reset({RowStore::Int, RowStore::Text});
    for (int round = 0; round < 2; ++round) {
        for (int r = 0; r < 5000; ++r) {
            b.addRow();
            if (r % 2)
                b.setInt(r, 0, r);
        }
        for (int r = 0; r < 5000; ++r) {
            QCOMPARE(b.isNull(r, 0), r % 2 == 0);
            QVERIFY(b.isNull(r, 1));
        }
        b.clearRows();
        QCOMPARE(b.rowCount(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_RowStore)
#include "tst_RowStore.moc"
