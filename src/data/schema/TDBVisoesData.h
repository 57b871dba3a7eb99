#pragma once
// Views whose definition of ours has changed after the last versioned step that defines
// them (the balance by account and date converts every received transfer by
// DBViews::SqlValorRecebido; the occurrence views remove duplicates over keys instead of
// whole rows; the cash flow's views read each transaction once with its split lines). They are not part of any versioned step: after the update run
// each one whose stored text is not today's is redefined, and DB_VERSAO stays where the
// series left it.

#include <QString>
#include <QStringList>

class TUpdateData;

class TDBVisoesData
{
public:
    static QStringList Vistas();
    // Whether a view source as the engine keeps it (RDB$VIEW_SOURCE) is today's for the view.
    static bool VistaAtual(const QString &aVista, const QString &aFonte);
    // Redefines every view of Vistas() whose text differs; a failure is reported through the
    // update run's error hook and the rest go on.
    static void Garantir(TUpdateData &aUpdateData);
};
