/*
 * Passes the receiving-side rule to DBViews and builds the after-a-day condition with CondicaoSQL,
 * so neither is written out here.
 */
#include "reports/RelatoriosSql.h"

#include "data/CondicaoSQL.h"
#include "data/DBViews.h"

namespace RelatoriosSql {

QString ValorRecebido(const QString &anAlias) { return DBViews::ValorRecebido(anAlias); }

QString DepoisDe(const QString &aColuna, const QDate &aDia)
{
    return CondicaoSQL().DataDe(aColuna, aDia.addDays(1)).DataAte(aColuna, QDate(9999, 12, 31)).Texto();
}

} // namespace RelatoriosSql
