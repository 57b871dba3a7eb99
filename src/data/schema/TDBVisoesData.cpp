/*
 * Compares the stored source of each listed view with the text DBViews builds today and recreates
 * those that differ. Garantir reads the source from the system tables, VistaAtual judges it, and
 * SqlScript runs the new definition on the same connection and transaction.
 */
#include "TDBVisoesData.h"
#include "SqlScript.h"
#include "data/DBViews.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

QStringList TDBVisoesData::Vistas()
{
    return {QStringLiteral("TOTALLANCPORCONTADATA"), QStringLiteral("PROGCACHELIST"),
            QStringLiteral("PROGCACHELIST_SEMCARTAO"), QStringLiteral("FXCAIXATOTAL"),
            QStringLiteral("FXCAIXATOTAL_NA"), QStringLiteral("FXCAIXATOTALTRANSF")};
}

bool TDBVisoesData::VistaAtual(const QString &aVista, const QString &aFonte)
{
    // The engine keeps the text after "as"; spacing aside, it is ours or an older one.
    const QString definicao = DBViews::CreateSql(aVista);
    // Skips the five characters of the marker to reach the body. Without the marker the view
    // counts as outdated and is redefined on each run.
    const qsizetype corpo = definicao.indexOf(QStringLiteral(") as\n"));
    return corpo >= 0 && aFonte.simplified() == definicao.mid(corpo + 5).simplified();
}

void TDBVisoesData::Garantir(TUpdateData &aUpdateData)
{
    for (const QString &v : Vistas()) {
        try {
            const QVariant fonte = fb::queryValue(
                Connection->Database(), Connection->Transaction(),
                QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = :n"),
                {{QStringLiteral("n"), v}});
            // Ends the read for a current view too, before the loop moves on or the definition is
            // run.
            Connection->Transaction().commit();
            if (VistaAtual(v, fonte.toString()))
                continue;
            SqlScript::Execute(Connection->Database(), Connection->Transaction(),
                               DBViews::CreateSql(v) + QLatin1Char(';'));
        } catch (const std::exception &e) {
            aUpdateData.ReportarErro(QStringLiteral("visão ") + v, fb::errorText(e));
        }
    }
}
