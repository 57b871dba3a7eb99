/*
 * Formats a month's caption through BrFormat, leaving out the year when it equals today's; an
 * invalid month gives an empty string.
 */
#include "reports/LegendaMes.h"

#include "data/BrFormat.h"
#include "data/Relogio.h"

QString LegendaMes(const QDate &aMes) { return LegendaMes(aMes, Relogio::Hoje()); }

QString LegendaMes(const QDate &aMes, const QDate &aHoje)
{
    if (!aMes.isValid())
        return QString();
    return BrFormat::format(aMes, aMes.year() == aHoje.year() ? u"MMM" : u"MMM/yy");
}
