/*
 * Builds SQL from line templates whose macros are replaced as text when the query opens or
 * executes. Setting a template also registers its macros in m_macros and its parameter names in
 * the base query, so a caller sets the template first and the macro values after it. At open the
 * base class asks finalSQLParts for the expanded texts, one per part, and the parts share a single
 * macro list. GetHRecordCount sends a separate count text through the same expansion and parameter
 * binding.
 */
#include "data/THIBQuery.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

namespace {

const QString NeutralCondition = QStringLiteral("0=0");

QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

QStringList splitLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A closing line break would otherwise add an empty last line: "a\r\nb\r\n" gives two lines,
    // and an empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

THIBQuery::THIBQuery(QObject *parent) : TIBQuery(parent) {}

void THIBQuery::setHSQL(const QStringList &lines)
{
    m_hsql = lines;
    m_otherParts.clear();
    refreshMacros();
    setParamNames(TParams::parseNames(joinLines(m_hsql)));
}

void THIBQuery::setHSQL(const QString &text) { setHSQL(splitLines(text)); }

void THIBQuery::setHSQLParts(const QStringList &templates)
{
    // Must come before the loop, because setHSQL empties m_otherParts. The parameter names it sets
    // cover the first part only and are set again below from the text of all parts.
    setHSQL(templates.value(0));
    QString all = joinLines(m_hsql);
    for (qsizetype i = 1; i < templates.size(); ++i) {
        m_otherParts << splitLines(templates.at(i));
        all += joinLines(m_otherParts.last());
    }
    refreshMacros();
    setParamNames(TParams::parseNames(all));
}

QStringList THIBQuery::finalSQLParts()
{
    QStringList out{ExpandSQL(m_hsql)};
    for (const QStringList &p : std::as_const(m_otherParts))
        out << ExpandSQL(p);
    return out;
}

void THIBQuery::setRecordCountSQL(const QString &text) { m_countSql = splitLines(text); }

// A name runs from the macro character to the first NUL, line feed, carriage return or blank.
void THIBQuery::refreshMacros()
{
    QString text = joinLines(m_hsql);
    for (const QStringList &p : std::as_const(m_otherParts))
        text += joinLines(p);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != m_macroChar)
            continue;
        qsizetype j = i + 1;
        while (j < n && text[j] != QChar(0) && text[j] != u'\n' && text[j] != u'\r' && text[j] != u' ')
            ++j;
        const QString name = text.mid(i + 1, j - i - 1);
        // A macro that is already listed keeps its value when a template is set again. A new one
        // starts as 0=0, which is true for every row, so a condition nobody sets filters nothing.
        if (!m_macros.findParam(name))
            m_macros.createParam(name, NeutralCondition);
        i = j;
    }
}

void THIBQuery::setMacros(const TParams &macros)
{
    for (int i = 0; i < macros.count(); ++i)
        if (TParam *p = m_macros.findParam(macros[i].name()))
            p->setValue(macros[i].value());
}

// Each macro, in list order, is replaced in one pass, so a value that holds its own
// reference ends instead of growing without end.
QString THIBQuery::ExpandSQL(const QStringList &lines) const
{
    QString text = joinLines(lines);
    // List order matters: a reference to a later macro inside an earlier macro's value is still
    // expanded, while the reverse stays as text.
    for (int i = 0; i < m_macros.count(); ++i) {
        const TParam &m = m_macros[i];
        text.replace(m_macroChar + m.name(), m.asString(), Qt::CaseSensitive);
    }
    return text;
}

int THIBQuery::GetHRecordCount()
{
    try {
        fb::Transaction &tr = transaction();
        tr.startIfNeeded();
        fb::Statement st(database(), tr);
        st.prepare(ExpandSQL(m_countSql));
        bindParams(st);
        st.execute();
        const int col = st.columnIndex(QStringLiteral("RecordCount"));
        if (col < 0 || !st.fetch())
            return 0;
        const int count = st.asInt(col);
        st.closeCursor();
        return count;
    } catch (const std::exception &) {
        return 0;
    }
}
