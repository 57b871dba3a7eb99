#pragma once
// Rows of a dataset held compactly: one 8-byte cell per value in per-column vectors, one
// null byte per value, text in a shared UTF-16 pool and blobs in a side list. A cell's text
// never changes in place (a new value is appended), so copying a row copies references.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class RowStore
{
public:
    enum Kind : quint8 { Int, Real, Text, Bytes };

    void reset(const std::vector<Kind> &kinds);
    void clearRows();
    void reserve(int rows);

    int columnCount() const { return int(m_cols.size()); }
    int rowCount() const { return m_rows; }
    Kind kind(int col) const { return m_cols[size_t(col)].kind; }

    int addRow();  // every value null
    void copyRow(int from, int to);
    void clearRow(int row);

    bool isNull(int row, int col) const { return m_cols[size_t(col)].nulls[size_t(row)] != 0; }
    void setNull(int row, int col) { m_cols[size_t(col)].nulls[size_t(row)] = 1; }

    qint64 intAt(int row, int col) const { return qint64(cell(row, col)); }
    void setInt(int row, int col, qint64 v) { set(row, col, quint64(v)); }
    double realAt(int row, int col) const;
    void setReal(int row, int col, double v);
    QStringView textView(int row, int col) const;  // valid until the next setText
    QString textAt(int row, int col) const { return textView(row, col).toString(); }
    void setText(int row, int col, QStringView v);
    QByteArray bytesAt(int row, int col) const;
    void setBytes(int row, int col, const QByteArray &v);

    size_t bytesUsed() const;

private:
    struct Column
    {
        Kind kind = Int;
        std::vector<quint64> cells;
        std::vector<quint8> nulls;
    };

    quint64 cell(int row, int col) const { return m_cols[size_t(col)].cells[size_t(row)]; }
    void set(int row, int col, quint64 bits)
    {
        Column &c = m_cols[size_t(col)];
        c.cells[size_t(row)] = bits;
        c.nulls[size_t(row)] = 0;
    }

    std::vector<Column> m_cols;
    std::vector<char16_t> m_pool;
    std::vector<QByteArray> m_blobs;
    int m_rows = 0;
};
