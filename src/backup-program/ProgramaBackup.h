#pragma once
// The backup program's body: the settings, its three modules and the backup window as the
// main window, then the message loop. main() makes the application object and calls
// ExecutarProgramaBackup; tests run the start and the end around their own steps.

class TBackupForm;

// The relation classes, the session, the settings, TBackupTableData, TBackupDB,
// TImagensDm and the window (opened, not shown). The window belongs to the caller.
TBackupForm *IniciarProgramaBackup();
// Frees the modules and the settings.
void FinalizarProgramaBackup();
// The whole program; the exit code.
int ExecutarProgramaBackup();
