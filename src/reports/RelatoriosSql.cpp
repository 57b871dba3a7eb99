#include "reports/RelatoriosSql.h"

#include "data/DBViews.h"

namespace RelatoriosSql {

QString ValorRecebido(const QString &anAlias) { return DBViews::ValorRecebido(anAlias); }

} // namespace RelatoriosSql
