#pragma once
// The main program's body: one running copy, the command line, the settings, the data
// modules, the main window and the message loop. main() only makes the application object
// and calls ExecutarPrograma; tests run the steps one by one, headless.

#include <QString>
#include <QStringList>

enum class TInicio {
    Iniciado,             // the data modules exist; the main window too when there is one
    OutraCopiaEmExecucao, // another copy holds the lock: nothing was read or shown
    Falhou,               // the data file could not be made available (the message was shown)
    AcessoRecusado,       // the data file's access password was not given: no main window
};

// "-customdb" in any letter case followed by a path, and nothing else: true and the path.
bool LerCustomDB(const QStringList &aParametros, QString &aCaminho);

// Every step up to the message loop. aParametros are the command-line parameters without
// the program's own name.
TInicio IniciarPrograma(const QStringList &aParametros);
// Frees the data modules and the settings and lets the lock go.
void FinalizarPrograma();
// The whole program: start-up, the loop while a main window is open, the end. The exit code.
int ExecutarPrograma(const QStringList &aParametros);

// Starts the program again with the same parameters and ends this copy's loop; the new
// copy waits a few seconds for this copy's lock. False when the program could not start.
bool ReiniciarPrograma();

// How long a restarted copy waits for the old copy's lock.
constexpr int EsperaReinicioMs = 10000;
