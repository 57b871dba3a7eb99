#pragma once
// Errors of the Firebird client library as C++ exceptions.

#include <QString>
#include <stdexcept>

namespace fb {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, int sqlCode = 0, long gdsCode = 0);

    // Firebird's own message text (all lines of its status vector).
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

} // namespace fb
