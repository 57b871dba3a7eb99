#include "FbError.h"
#include "FbPrivate.h"

namespace fb {

Error::Error(const QString &message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode)
{
}

namespace detail {

Error makeError(const ISC_STATUS *status)
{
    const int sqlCode = int(isc_sqlcode(status));
    const long gdsCode = status[1];
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromLatin1(buffer);
    return Error(lines.join(QLatin1Char('\n')), sqlCode, gdsCode);
}

void check(const ISC_STATUS *status)
{
    if (status[0] == 1 && status[1] != 0)
        throw makeError(status);
}

} // namespace detail
} // namespace fb
