/*
 * Stores typed columns in fixed-size blocks and hands those blocks round between stores through a
 * process-wide pool. addRow() opens a block per column when the last one is full, setters write 64
 * bits and drop the null mark, and getters turn those bits back into a number, a text reference or
 * a blob index. Text and blobs are only appended, so replaced values keep their room until
 * clearRows(). The pool is guarded by a mutex, the store itself has no lock.
 */
#include "RowStore.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// 1024 rows of an 8-byte cell and a null byte, 9216 bytes. The row count is repeated because
// BlockRows is private to the class; addRow() asserts that both agree.
constexpr size_t BlockBytes = size_t(1024) * (sizeof(quint64) + 1);
constexpr size_t ChunkBytes = size_t(1 << 17) * sizeof(char16_t);
constexpr size_t PoolCap = size_t(128) << 20;

// Blocks and chunks given back by stores that closed, shared by every store.
struct Pool
{
    std::mutex mutex;
    std::vector<void *> blocks;
    std::vector<void *> chunks;
    size_t bytes = 0;
};

Pool &pool()
{
    static Pool *p = new Pool;  // never destroyed: stores may end after static destructors run
    return *p;
}

// The lists hold bare pointers, so size must be the piece size of that list. A reused piece still
// has its old contents, and the caller must set whatever it will read.
void *take(std::vector<void *> Pool::*list, size_t size)
{
    Pool &p = pool();
    {
        const std::lock_guard<std::mutex> lock(p.mutex);
        std::vector<void *> &l = p.*list;
        if (!l.empty()) {
            void *piece = l.back();
            l.pop_back();
            p.bytes -= size;
            return piece;
        }
    }
    return ::operator new(size);
}

// Keeps pieces while the shared total stays within PoolCap and frees the rest after the lock is
// released, so other stores don't wait for the deletes.
void give(std::vector<void *> Pool::*list, size_t size, const std::vector<void *> &pieces)
{
    if (pieces.empty())
        return;
    Pool &p = pool();
    size_t kept = 0;
    {
        const std::lock_guard<std::mutex> lock(p.mutex);
        std::vector<void *> &l = p.*list;
        while (kept < pieces.size() && p.bytes + size <= PoolCap) {
            l.push_back(pieces[kept++]);
            p.bytes += size;
        }
    }
    for (size_t i = kept; i < pieces.size(); ++i)
        ::operator delete(pieces[i]);
}

} // namespace

RowStore::~RowStore() { clearRows(); }

void RowStore::reset(const std::vector<Kind> &kinds)
{
    clearRows();
    m_cols.clear();
    m_cols.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        m_cols[i].kind = kinds[i];
}

// Columns and their kinds stay, so rows can be added again at once. Text views handed out earlier
// dangle from here on.
void RowStore::clearRows()
{
    std::vector<void *> pieces;
    for (Column &c : m_cols) {
        pieces.insert(pieces.end(), c.cells.begin(), c.cells.end());
        c.cells.clear();
        c.nulls.clear();
    }
    give(&Pool::blocks, BlockBytes, pieces);
    pieces.clear();
    // Chunks made for one long text have their own length and came from new[], so they can't join
    // the pool of equal pieces.
    for (size_t i = 0; i < m_chunks.size(); ++i)
        if (m_ownChunk[i])
            delete[] m_chunks[i];
        else
            pieces.push_back(m_chunks[i]);
    give(&Pool::chunks, ChunkBytes, pieces);
    m_chunks.clear();
    m_ownChunk.clear();
    m_chunkUsed = 0;
    // With size and used both 0, the next text that isn't empty finds no room and takes a chunk.
    m_chunkSize = 0;
    m_textChars = 0;
    m_chunkChars = 0;
    m_blobs.clear();
    m_rows = 0;
}

int RowStore::addRow()
{
    static_assert(BlockBytes == size_t(BlockRows) * (sizeof(quint64) + 1) && ChunkBytes == size_t(ChunkChars) * 2);
    const int row = m_rows;
    const size_t at = size_t(row & (BlockRows - 1));
    // Row 1024 gives slot 0 and so opens block 1; row 1500 then lies in block 1, slot 476.
    if (at == 0)
        for (Column &c : m_cols) {
            auto *block = static_cast<quint64 *>(take(&Pool::blocks, BlockBytes));
            c.cells.push_back(block);
            c.nulls.push_back(reinterpret_cast<quint8 *>(block + BlockRows));
        }
    // A reused block carries old null bytes, so the marks must be set here; the cells may stay
    // stale because a null hides them.
    for (Column &c : m_cols)
        c.nulls.back()[at] = 1;
    return m_rows++;
}

void RowStore::copyRow(int from, int to)
{
    if (from == to)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        // Text references and blob indexes are copied as plain bits, so both rows share the
        // content. A later set on either row appends a new value and leaves the other row alone.
        const Column &col = m_cols[size_t(c)];
        col.cells[size_t(to >> BlockBits)][size_t(to & (BlockRows - 1))] =
            col.cells[size_t(from >> BlockBits)][size_t(from & (BlockRows - 1))];
        nullRef(to, c) = nullRef(from, c);
    }
}

void RowStore::clearRow(int row)
{
    for (int c = 0; c < columnCount(); ++c)
        nullRef(row, c) = 1;
}

double RowStore::realAt(int row, int col) const
{
    const quint64 bits = cell(row, col);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void RowStore::setReal(int row, int col, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof v);
    set(row, col, bits);
}

QStringView RowStore::textView(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const quint64 c = cell(row, col);
    const auto length = qsizetype(c >> 37);
    // An empty text is stored as 0 and must return a non-null view, to stay distinct from the null
    // view above.
    if (!length)
        return QStringView(u"");
    const size_t chunk = size_t(c & 0xfffff);
    const auto offset = qsizetype((c >> 20) & 0x1ffff);
    return QStringView(m_chunks[chunk] + offset, length);
}

char16_t *RowStore::reserveText(qsizetype length, quint64 &ref)
{
    // Whatever is left in the last chunk is given up when the text doesn't fit. A chunk of its own
    // is full at once, so the next text opens another.
    if (length > m_chunkSize - m_chunkUsed) {
        // A text longer than a chunk gets a chunk of its own size.
        const bool own = length > ChunkChars;
        m_chunkSize = own ? length : ChunkChars;
        m_chunks.push_back(own ? new char16_t[size_t(length)]
                               : static_cast<char16_t *>(take(&Pool::chunks, ChunkBytes)));
        m_ownChunk.push_back(own);
        m_chunkChars += size_t(m_chunkSize);
        m_chunkUsed = 0;
    }
    const qsizetype offset = m_chunkUsed;
    m_chunkUsed += length;
    m_textChars += size_t(length);
    // Chunk 2, offset 100 and length 5 pack as 2 | 100 << 20 | 5 << 37, which textView() takes
    // apart with the same shifts.
    ref = quint64(m_chunks.size() - 1) | (quint64(offset) << 20) | (quint64(length) << 37);
    return m_chunks.back() + offset;
}

void RowStore::setText(int row, int col, QStringView v)
{
    if (v.isEmpty()) {
        set(row, col, 0);
        return;
    }
    quint64 ref;
    char16_t *to = reserveText(v.size(), ref);
    std::memcpy(to, v.utf16(), size_t(v.size()) * sizeof(char16_t));
    set(row, col, ref);
}

void RowStore::setLatin1(int row, int col, const char *data, qsizetype length)
{
    if (length <= 0) {
        set(row, col, 0);
        return;
    }
    quint64 ref;
    char16_t *to = reserveText(length, ref);
    for (qsizetype i = 0; i < length; ++i)
        to[i] = char16_t(static_cast<unsigned char>(data[i]));
    set(row, col, ref);
}

QByteArray RowStore::bytesAt(int row, int col) const
{
    return isNull(row, col) ? QByteArray() : m_blobs[size_t(cell(row, col))];
}

void RowStore::setBytes(int row, int col, const QByteArray &v)
{
    m_blobs.push_back(v);
    set(row, col, quint64(m_blobs.size() - 1));
}

size_t RowStore::bytesUsed() const
{
    // Every column gets its blocks in the same addRow() call, so the first column's count holds
    // for all.
    const size_t blocks = m_cols.empty() ? 0 : m_cols.front().cells.size();
    size_t n = blocks * m_cols.size() * BlockRows * (sizeof(quint64) + 1);
    n += m_chunkChars * sizeof(char16_t);
    n += m_blobs.capacity() * sizeof(QByteArray);
    for (const QByteArray &b : m_blobs)
        n += size_t(b.capacity());
    return n;
}
