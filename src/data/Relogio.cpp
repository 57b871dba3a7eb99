/*
 * Hoje() and Agora() share one stored moment, which starts invalid, so the system clock answers
 * until Fixar() sets it.
 */
#include "data/Relogio.h"

namespace {
QDateTime g_fixo;
}

namespace Relogio {

QDate Hoje() { return g_fixo.isValid() ? g_fixo.date() : QDate::currentDate(); }

QDateTime Agora() { return g_fixo.isValid() ? g_fixo : QDateTime::currentDateTime(); }

void Fixar(const QDateTime &aMomento) { g_fixo = aMomento; }

} // namespace Relogio
