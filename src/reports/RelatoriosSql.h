#pragma once
// SQL pieces every report query of this subsystem shares, so that a report counts money
// exactly as the balance views, the account list and the statement do.

#include <QDate>
#include <QString>

namespace RelatoriosSql {

// What a transfer brings to its receiving account, for the transactions' alias given:
// VALOR x COTACAO when TRANSFERENCIA is 1, VALOR / COTACAO when 0, VALOR as is when null,
// a COTACAO of 0 or less counting as 1 (the program's one rule, DBViews).
QString ValorRecebido(const QString &anAlias);

// The rows of a DATE column after a day: "col >= 'day+1' and col <= '9999-12-31'". Both
// bounds let an index on (account, date) be read from the day on; with a lower bound
// alone Firebird 3 reads the account's whole range.
QString DepoisDe(const QString &aColuna, const QDate &aDia);

} // namespace RelatoriosSql
