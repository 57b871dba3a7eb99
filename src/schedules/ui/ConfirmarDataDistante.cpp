/*
 * Lets a date near today through without a question and asks the user about one beyond the limit.
 */
#include "schedules/ui/ConfirmarDataDistante.h"

#include "base/kxDialogs.h"
#include "data/Relogio.h"

#include <QDate>

bool ConfirmarDataDistante(const QDate &aData)
{
    // Day 62 passes and day 63 asks, in either direction; an invalid date counts as 0 days and
    // passes.
    if (qAbs(aData.daysTo(Relogio::Hoje())) < 63)
        return true;
    return ConfirmarPadraoNao(QStringLiteral("%1 está distante do período atual.\r\nTem certeza que quer continuar?")
                                  .arg(QStringLiteral("Data do Lançamento")))
        != 7;
}

bool ConfirmarVencimentoPassado(const QDate &aVencimento)
{
    // A future date gives a negative count, so it passes unasked.
    if (aVencimento.daysTo(Relogio::Hoje()) <= 62)
        return true;
    return ConfirmarPadraoNao(QStringLiteral("O Vencimento do Agendamento está no passado e muito distante do período "
                                             "atual.\r\nTem certeza que quer continuar?"))
        != 7;
}
