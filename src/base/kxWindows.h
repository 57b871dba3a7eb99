#pragma once
// Folders, user name, file versions, file copies and work folders, as both programs ask
// the system for them. Every folder routine ends its answer with a path delimiter.
//
// Tests move every folder into a private place through two environment variables, read at
// each call:
//   TALVORO_APP_DIR       the program folder (template data file, machine-wide settings)
//   TALVORO_FOLDERS_ROOT  the user's folders: <root>/Documents, <root>/LocalAppData,
//                         <root>/CommonAppData, <root>/Desktop, <root>/Temp, <root>/Run

#include <QRect>
#include <QString>

QString GetAppPath();
QString GetTempFolder();
QString GetCommonAppDataFolder();
QString GetLocalAppDataFolder();
QString GetDocumentsFolder();
QString GetDesktopFolder();
// The per-session runtime folder (where the single-instance lock lives); the temp folder
// when the system has none.
QString GetRuntimeFolder();

// Plain copy that replaces an existing target; false on any failure, never throws.
bool CopyFileTo(const QString &aSource, const QString &aTarget);
// The login name of the process owner, without surrounding blanks and control characters.
QString GetWindowsUserName();
// A new private folder under the temp folder named "qvr.imp." + date and time; throws
// std::runtime_error "Não foi possível criar a pasta: <path>" when it cannot be made.
QString CreateTempWorkFolder();
// "major.minor.release.build" from the version record our programs carry; empty when the
// file has none; "1.0" when the record cannot be read.
QString GetFileVersionString(const QString &aFileName);
// No window of another process can be found on this platform: kept for the program body,
// which calls it when another copy is running; it does nothing.
void ActivateRunningInstance(const QString &aClassName, const QString &aWindowName);
// The primary screen less panels and task bars.
QRect GetDesktopWorkRect();

// The version record of the running program (the build's version).
QString ProgramFileVersion();
