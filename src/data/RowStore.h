#pragma once
// Rows of a dataset held compactly: one 8-byte cell per value and one null byte per value,
// per column, in blocks of rows; text in a shared UTF-16 pool of chunks and blobs in a side
// list. Nothing is moved as rows are added (no block or chunk is ever reallocated), so
// reading many rows costs no copying of what is already there. A cell's text never changes
// in place (a new value is appended), so copying a row copies references. Blocks and chunks
// of a store that closes are kept (up to a cap) for the next store that fills: writing into
// memory the process already has costs far less than memory the system hands out page by page.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class RowStore
{
public:
    enum Kind : quint8 { Int, Real, Text, Bytes };

    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    void reset(const std::vector<Kind> &kinds);
    void clearRows();
    void reserve(int) {}

    int columnCount() const { return int(m_cols.size()); }
    int rowCount() const { return m_rows; }
    Kind kind(int col) const { return m_cols[size_t(col)].kind; }

    int addRow();  // every value null
    void copyRow(int from, int to);
    void clearRow(int row);

    bool isNull(int row, int col) const { return nullRef(row, col) != 0; }
    void setNull(int row, int col) { nullRef(row, col) = 1; }

    qint64 intAt(int row, int col) const { return qint64(cell(row, col)); }
    void setInt(int row, int col, qint64 v) { set(row, col, quint64(v)); }
    double realAt(int row, int col) const;
    void setReal(int row, int col, double v);
    QStringView textView(int row, int col) const;  // stays valid while the store holds its rows
    QString textAt(int row, int col) const { return textView(row, col).toString(); }
    void setText(int row, int col, QStringView v);
    // ISO-8859-1 text straight from a fetch buffer.
    void setLatin1(int row, int col, const char *data, qsizetype length);
    QByteArray bytesAt(int row, int col) const;
    void setBytes(int row, int col, const QByteArray &v);

    size_t bytesUsed() const;

private:
    static constexpr int BlockBits = 10;
    static constexpr int BlockRows = 1 << BlockBits;
    static constexpr qsizetype ChunkChars = 1 << 17;

    struct Column
    {
        Kind kind = Int;
        // Per block: BlockRows cells, then BlockRows null bytes, in one piece.
        std::vector<quint64 *> cells;
        std::vector<quint8 *> nulls;
    };

    quint64 cell(int row, int col) const
    {
        return m_cols[size_t(col)].cells[size_t(row >> BlockBits)][size_t(row & (BlockRows - 1))];
    }
    quint8 &nullRef(int row, int col) const
    {
        return m_cols[size_t(col)].nulls[size_t(row >> BlockBits)][size_t(row & (BlockRows - 1))];
    }
    void set(int row, int col, quint64 bits)
    {
        const Column &c = m_cols[size_t(col)];
        c.cells[size_t(row >> BlockBits)][size_t(row & (BlockRows - 1))] = bits;
        c.nulls[size_t(row >> BlockBits)][size_t(row & (BlockRows - 1))] = 0;
    }
    // Room for a text of this length: its chunk and offset.
    char16_t *reserveText(qsizetype length, quint64 &ref);

    std::vector<Column> m_cols;
    // Text cells hold chunk (20 bits), offset in the chunk (17 bits) and length (27 bits).
    std::vector<char16_t *> m_chunks;
    std::vector<bool> m_ownChunk;  // a text longer than a chunk, in a piece of its own
    qsizetype m_chunkUsed = ChunkChars;  // of the last chunk
    qsizetype m_chunkSize = 0;           // of the last chunk
    size_t m_textChars = 0;
    size_t m_chunkChars = 0;  // of every chunk
    std::vector<QByteArray> m_blobs;
    int m_rows = 0;
};
