#pragma once
// "Today" and "now" of the program: the system clock, or a fixed moment that a test sets,
// so that defaults, stamps and due dates can be checked against a known day.

#include <QDate>
#include <QDateTime>

namespace Relogio {

QDate Hoje();
QDateTime Agora();
// Fixes the clock at that moment; an invalid moment goes back to the system clock.
void Fixar(const QDateTime &aMomento);
inline void Fixar(const QDate &aDia) { Fixar(QDateTime(aDia, QTime(12, 0))); }
inline void Soltar() { Fixar(QDateTime()); }

} // namespace Relogio
