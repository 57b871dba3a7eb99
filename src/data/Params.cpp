/*
 * Keeps named values in a vector and finds the names in SQL text by a single scan. Lookups ignore
 * case and return pointers or references into the vector, so they hold only until a parameter is
 * added or the list is replaced or cleared.
 */
#include "data/Params.h"
#include "fb/FbError.h"

TParam *TParams::findParam(const QString &name)
{
    for (TParam &p : m_items)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TParam *TParams::findParam(const QString &name) const
{
    return const_cast<TParams *>(this)->findParam(name);
}

TParam &TParams::paramByName(const QString &name)
{
    TParam *p = findParam(name);
    if (!p)
        throw fb::Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    return *p;
}

// Appends without looking for the name; if it is repeated, findParam keeps finding the earlier
// one.
TParam &TParams::createParam(const QString &name, const QVariant &value)
{
    m_items.emplace_back(name, value);
    return m_items.back();
}

QStringList TParams::names() const
{
    QStringList out;
    for (const TParam &p : m_items)
        out << p.name();
    return out;
}

void TParams::resetNames(const QStringList &names)
{
    // Built apart because findParam still reads the old values from m_items during the loop.
    std::vector<TParam> items;
    for (const QString &n : names) {
        const TParam *old = findParam(n);
        items.emplace_back(n, old ? old->value() : QVariant());
    }
    m_items = std::move(items);
}

QStringList TParams::parseNames(const QString &sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && sql[j] != c)
                ++j;
            // A doubled quote reads as two adjacent literals, so 'it''s :x' hides :x correctly. An
            // unclosed literal puts i past the end and stops the scan.
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            // The name keeps its first spelling: ":pId" followed by ":PID" gives just "pId".
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}
