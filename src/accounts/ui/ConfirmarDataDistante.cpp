/*
 * Compares the date with today in either direction; an invalid date gives a distance of 0 and
 * passes unasked.
 */
#include "accounts/ui/ConfirmarDataDistante.h"

#include "base/kxDialogs.h"

#include <QDate>

bool ConfirmarDataDistante(const QDate &aData)
{
    if (qAbs(aData.daysTo(QDate::currentDate())) < 63)
        return true;
    return ConfirmarPadraoNao(QStringLiteral("%1 está distante do período atual.\r\nTem certeza que quer continuar?")
                                  .arg(QStringLiteral("Data do Lançamento")))
        != 7;
}
