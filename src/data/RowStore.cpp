#include "data/RowStore.h"

#include <cstring>

void RowStore::reset(const std::vector<Kind> &kinds)
{
    m_cols.assign(kinds.size(), Column{});
    for (size_t i = 0; i < kinds.size(); ++i)
        m_cols[i].kind = kinds[i];
    m_pool.clear();
    m_blobs.clear();
    m_rows = 0;
}

void RowStore::clearRows()
{
    for (Column &c : m_cols) {
        c.cells.clear();
        c.nulls.clear();
    }
    m_pool.clear();
    m_blobs.clear();
    m_rows = 0;
}

void RowStore::reserve(int rows)
{
    for (Column &c : m_cols) {
        c.cells.reserve(size_t(rows));
        c.nulls.reserve(size_t(rows));
    }
}

int RowStore::addRow()
{
    for (Column &c : m_cols) {
        c.cells.push_back(0);
        c.nulls.push_back(1);
    }
    return m_rows++;
}

void RowStore::copyRow(int from, int to)
{
    if (from == to)
        return;
    for (Column &c : m_cols) {
        c.cells[size_t(to)] = c.cells[size_t(from)];
        c.nulls[size_t(to)] = c.nulls[size_t(from)];
    }
}

void RowStore::clearRow(int row)
{
    for (Column &c : m_cols)
        c.nulls[size_t(row)] = 1;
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
    const auto offset = size_t(c & 0xffffffffu);
    const auto length = qsizetype(c >> 32);
    return length ? QStringView(m_pool.data() + offset, length) : QStringView(u"");
}

void RowStore::setText(int row, int col, QStringView v)
{
    const size_t offset = m_pool.size();
    m_pool.insert(m_pool.end(), v.utf16(), v.utf16() + v.size());
    set(row, col, quint64(offset) | (quint64(v.size()) << 32));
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
    size_t n = m_pool.capacity() * sizeof(char16_t) + m_blobs.capacity() * sizeof(QByteArray);
    for (const Column &c : m_cols)
        n += c.cells.capacity() * sizeof(quint64) + c.nulls.capacity();
    for (const QByteArray &b : m_blobs)
        n += size_t(b.capacity());
    return n;
}
