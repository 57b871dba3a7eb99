#pragma once
// What the accounts screen calls in the subsystems built above this library (schedules,
// reports, import and export). Each subsystem fills its entries when it is linked into the
// program; a menu entry whose service is missing stays disabled.

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
namespace kit { class GridView; }

struct TServicosExternosContas
{
    // Schedules.
    std::function<void(int aLancamentoId, int aTipo)> CriarProgramacaoFromLancamento;
    std::function<void(int aLancamentoId)> CriarTransferenciaFromLancamento;
    std::function<bool(int aLancamentoId)> CriarProgramacaoFromEstornoLanc;
    std::function<int(int aLeft, int aTop, int aWidth, int aHeight, bool DeFatura, const QDate &De, const QDate &Ate)>
        VerProximasContas;

    // Reports.
    std::function<void(QWidget *aGrid, const QString &aTitulo, const QString &aFiltro, bool IsPortrait, int Scale)>
        Preview;
    std::function<void(const QString &aFiltro)> ImprimirExtrato;
    std::function<void(const QString &aFiltro)> ImprimirExtratoCompleto;

    // Import and export.
    std::function<bool(int anIdConta, int anIdFatura)> ImportarExtrato;
    std::function<void(const QString &anExtension, const QString &aTitle, const QString &aNomeArquivo,
                       kit::GridView *aGrid)>
        ExportarGrid;
    std::function<bool()> ExportarParaPersonalizado;
};

// The one set of services, read each time the screen enables its entries.
TServicosExternosContas &ServicosExternosContas();
