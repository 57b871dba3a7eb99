#pragma once
// Errors of the Firebird client library as C++ exceptions.

#include <QList>
#include <QString>
#include <stdexcept>

namespace fb {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, int sqlCode = 0, long gdsCode = 0);
    Error(const QString &message, int sqlCode, const QList<long> &gdsCodes, int osError);

    // Firebird's own message text (all lines of its status vector).
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // Every engine code of the error, the first being gdsCode(), and the operating
    // system's error number the engine reported with it (0 when none).
    const QList<long> &gdsCodes() const { return m_gdsCodes; }
    bool hasCode(long gdsCode) const { return m_gdsCodes.contains(gdsCode); }
    int osError() const { return m_osError; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
    QList<long> m_gdsCodes;
    int m_osError = 0;
};

// The message of any error: Firebird's own text for fb::Error, what() for the rest.
QString errorText(const std::exception &e);

// A table, column or generator name that reaches SQL as an identifier: only plain names
// (letters, digits, "_", "$") pass; anything else raises. Returns the name trimmed.
QString plainIdentifier(const QString &name);

} // namespace fb
