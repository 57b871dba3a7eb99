/*
 * Builds fb::Error from Firebird status vectors, gives the text of exceptions and checks SQL
 * identifiers. makeError walks a vector twice, first for the codes and then for the message lines;
 * Status::check throws what it returns.
 */
#include "data/fb/FbError.h"
#include "data/fb/FbPrivate.h"

#include <QRegularExpression>

namespace fb {

Error::Error(const QString &message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode)
{
    // Zero means no engine code, so the list stays empty and hasCode(0) is false.
    if (gdsCode != 0)
        m_gdsCodes << gdsCode;
}

Error::Error(const QString &message, int sqlCode, const QList<long> &gdsCodes, int osError)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCodes.value(0)), m_gdsCodes(gdsCodes), m_osError(osError)
{
}

QString errorText(const std::exception &e)
{
    if (const auto *fe = dynamic_cast<const Error *>(&e))
        return fe->message();
    return QString::fromUtf8(e.what());
}

QString plainIdentifier(const QString &name)
{
    // One letter plus up to 62 more characters, 63 in all. Blanks around the name are trimmed
    // before the match.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    const QString trimmed = name.trimmed();
    if (!plain.match(trimmed).hasMatch())
        throw Error(QStringLiteral("Nome inválido: %1").arg(name));
    return trimmed;
}

namespace detail {

Firebird::IMaster *master()
{
    static Firebird::IMaster *const m = Firebird::fb_get_master_interface();
    return m;
}

Error makeError(const intptr_t *status)
{
    const ISC_STATUS *vector = reinterpret_cast<const ISC_STATUS *>(status);
    const int sqlCode = int(isc_sqlcode(vector));
    QList<long> codes;
    int osError = 0;
    // Entries are a tag and one value, two slots, except isc_arg_cstring, which has a length and a
    // pointer and takes three. A wrong step would read values as tags.
    for (const ISC_STATUS *a = vector; *a != isc_arg_end;) {
        switch (a[0]) {
        case isc_arg_gds:
            codes << long(a[1]);
            a += 2;
            break;
        case isc_arg_unix:
            if (osError == 0)
                osError = int(a[1]);
            a += 2;
            break;
        case isc_arg_cstring:
            a += 3;
            break;
        default:
            a += 2;
            break;
        }
    }
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *p = vector;
    // fb_interpret moves p past what it has read and returns 0 when no message is left.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromLatin1(buffer);
    return Error(lines.join(QLatin1Char('\n')), sqlCode, codes, osError);
}

} // namespace detail
} // namespace fb
