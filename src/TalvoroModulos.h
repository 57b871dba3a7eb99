#pragma once
// The data modules that follow the connection, in the order in which the program creates
// them: later modules rely on the earlier ones. Each module goes in at its place in this
// order:
//   TConfigData, TConfigController, TConfigCliForController, TResourcesData, TEmpresaData,
//   TBackupDB, TBackupTableData, TCategoriaData, TCategoriaAux, TReciboData, TTarefasData,
//   TContaData, TContasController, TClienteData, TPessoasController, TProgramacaoData,
//   TAgendamentosController, TLancamentoData, TFaturaContaData, TLancamentoController,
//   TImportacaoData, TExportacaoData, TAnexosData, TRelatorioData, TPesquisaData,
//   TEnderecosData, TResFinanceiroData, TOrcamentoData
// as one entry each:
//   {QStringLiteral("TContaData"), [](QObject *o) -> QObject * { return new TContaData(o); }},
// (each module sets its global instance variable in its constructor).
// Included by the program's main() and by tests of the whole program only.

#include "app/App.InitMod.h"
#include "app/TConfigController.h"
#include "app/TConfigData.h"
#include "contacts/TConfigCliForController.h"
#include "contacts/TPessoasController.h"
#include "kit/TResourcesData.h"

inline QList<TModuloDados> ModulosDoPrograma()
{
    return {
        {QStringLiteral("TConfigData"), [](QObject *o) -> QObject * { return new TConfigData(o); }},
        {QStringLiteral("TConfigController"), [](QObject *o) -> QObject * { return new TConfigController(o); }},
        {QStringLiteral("TConfigCliForController"), [](QObject *o) -> QObject * { return new TConfigCliForController(o); }},
        {QStringLiteral("TResourcesData"), [](QObject *o) -> QObject * { return new TResourcesData(o); }},
        {QStringLiteral("TPessoasController"), [](QObject *o) -> QObject * { return new TPessoasController(o); }},
    };
}
