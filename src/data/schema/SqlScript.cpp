/*
 * Cuts a script into statements in one pass over its characters and runs them one by one. Quoted
 * text is copied whole and comments are blanked out, so only a terminator in plain code ends a
 * statement. SET TERM is used up during the cut and governs the text after it. When a statement
 * fails, those before it stay committed.
 */
#include "data/schema/SqlScript.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QRegularExpression>

namespace SqlScript {

QStringList Split(const QString &text, const QString &terminator)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = terminator;
    QString current;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto finish = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch())
            term = m.captured(1);
        else
            out << stmt;
    };
    while (i < n) {
        const QChar c = text.at(i);
        // A doubled quote needs no case of its own: 'a''b' is read as two quoted pieces side by
        // side and comes out unchanged. An unclosed quote takes the rest of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += text.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
            // The line break is kept so that the words around the comment do not run together.
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
        } else if (text.mid(i, term.size()) == term) {
            i += term.size();
            finish();
        } else {
            current += c;
            ++i;
        }
    }
    finish();
    return out;
}

void Execute(fb::Database &db, fb::Transaction &tr, const QString &text, const QString &terminator)
{
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &stmt : Split(text, terminator)) {
        if (commit.match(stmt).hasMatch()) {
            if (tr.isActive())
                tr.commit();
            continue;
        }
        try {
            tr.startIfNeeded();
            fb::execSql(db, tr, stmt);
            // Firebird lets later statements use a new table or column only once its DDL is
            // committed.
            tr.commit();
        } catch (const fb::Error &e) {
            if (tr.isActive())
                tr.rollback();
            throw fb::Error(e.message() + QStringLiteral("\r\n") + stmt, e.sqlCode(), e.gdsCode());
        }
    }
}

} // namespace SqlScript
