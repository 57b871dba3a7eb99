#pragma once
// The macro query: an SQL template (HSQL) in which "%Name" macros are replaced as text by
// the values in Macros before each opening and execution. A macro carries only text that
// our code builds (conditions from ids, dates and constants, order lists, table names);
// values from users or files are bound parameters.

#include "data/TIBQuery.h"

class THIBQuery : public TIBQuery
{
    Q_OBJECT
public:
    explicit THIBQuery(QObject *parent = nullptr);

    QStringList HSQL() const { return m_hsql; }
    void setHSQL(const QStringList &lines);
    void setHSQL(const QString &text);  // split into lines
    // A query in parts (see TIBQuery::setMergeKeys): the first template and the others,
    // their macros shared.
    void setHSQLParts(const QStringList &templates);
    QStringList RecordCountSQL() const { return m_countSql; }
    void setRecordCountSQL(const QStringList &lines) { m_countSql = lines; }
    void setRecordCountSQL(const QString &text);
    QString MainTableAlias() const { return m_mainTableAlias; }
    void setMainTableAlias(const QString &alias) { m_mainTableAlias = alias; }
    QChar MacroCharacter() const { return m_macroChar; }
    void setMacroCharacter(QChar c) { m_macroChar = c; }

    TParams &Macros() { return m_macros; }
    // Copies the values of same-named macros; names not present here are ignored.
    void setMacros(const TParams &macros);
    TParam &MacroByName(const QString &aName) { return m_macros.paramByName(aName); }

    // The template with every macro replaced: the SQL that runs.
    QString ExpandSQL(const QStringList &lines) const;
    // Rows of RecordCountSQL's field "RecordCount"; 0 when that field is missing or anything fails.
    int GetHRecordCount();

protected:
    QString finalSQL() override { return ExpandSQL(m_hsql); }
    QStringList finalSQLParts() override;

private:
    void refreshMacros();

    QStringList m_hsql;
    QList<QStringList> m_otherParts;
    QStringList m_countSql;
    QString m_mainTableAlias;
    QChar m_macroChar = QLatin1Char('%');
    TParams m_macros;
};
