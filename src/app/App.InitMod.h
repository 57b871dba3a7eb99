#pragma once
// Creating the data modules in their fixed order, and the main window.
//
// InitDataModules makes TUpdateData and TConnection (which opens or creates the data file
// and brings its schema up to date), then, unless that failed, every further module in the
// program's module table, in table order. The program body hands the table in with
// DefinirModulosDados (app/ui/ModulosDoPrograma.h: it holds the kit's TResourcesData
// too), so a test can start the body with only the modules it needs.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
struct TAberturaDados;

struct TModuloDados
{
    QString Nome;  // the class name
    // Creates the module owned by aOwner and stores it in its global instance variable.
    std::function<QObject *(QObject *aOwner)> Criar;
};

void DefinirModulosDados(const QList<TModuloDados> &aModulos);

void InitDataModules();
// How the program opens its data file: the settings' name, folder and template, the
// product's name for the messages and the kit's error dialog.
TAberturaDados AberturaArquivoDados();
// Reopens every open dataset of the data modules (after the connection was closed and
// opened again, perhaps on another file); datasets still editing are left alone.
void ReabrirDataSetsAbertos();
// Makes the main window; installed by the screen tier (a program without screens has none).
void DefinirCriacaoJanelaPrincipal(std::function<QObject *()> aCriar);
// Creates the main window (not shown yet), which becomes the application's main form and the
// owner of dialogs.
void InitMainForm();
// The main window made by InitMainForm, if any.
QObject *MainForm();

// The class names of the data modules that exist, in creation order.
QStringList ModulosCriados();
// Frees the main window, then the data modules, the last made first (the end of the program).
void LiberarDataModules();
