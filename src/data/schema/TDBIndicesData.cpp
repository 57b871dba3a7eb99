#include "TDBIndicesData.h"
#include "SqlScript.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbError.h"

QList<TDBIndice> TDBIndicesData::Indices()
{
    return {
        // Payees in name order without sorting the whole list, and the look-up of a name
        // the imports make for every line.
        {QStringLiteral("CLIENTE_NOME_IDX"), QStringLiteral("CREATE INDEX CLIENTE_NOME_IDX ON CLIENTE (NOME)")},
        // An account's own rows in statement order, read a screen at a time; the balance
        // up to a date as a range of it.
        {QStringLiteral("LANCAMENTOS_CONTA_DATA_IDX"),
         QStringLiteral("CREATE INDEX LANCAMENTOS_CONTA_DATA_IDX ON LANCAMENTOS (CONTA_ID, DATA, ID)")},
        // The same rows from the latest backwards (last date, last screen).
        {QStringLiteral("LANCAMENTOS_CONTA_DATA_DESC_IDX"),
         QStringLiteral("CREATE DESCENDING INDEX LANCAMENTOS_CONTA_DATA_DESC_IDX ON LANCAMENTOS (CONTA_ID, DATA, ID)")},
        // Transfers into an account, in the same order, merged with its own rows.
        {QStringLiteral("LANCAMENTOS_TRANSF_DATA_IDX"),
         QStringLiteral("CREATE INDEX LANCAMENTOS_TRANSF_DATA_IDX ON LANCAMENTOS (CONTA_TRANSF_ID, DATA, ID)")},
    };
}

void TDBIndicesData::Garantir(TUpdateData &aUpdateData)
{
    for (const TDBIndice &i : Indices()) {
        try {
            if (Connection->IndexExists(i.Nome))
                continue;
            SqlScript::Execute(Connection->Database(), Connection->Transaction(), i.Sql + QLatin1Char(';'));
        } catch (const std::exception &e) {
            aUpdateData.ReportarErro(QStringLiteral("índice ") + i.Nome, fb::errorText(e));
        }
    }
}
