#pragma once
// The whole program started in a test as the user starts it: a private root folder for the
// program's folders with a set-up data file in its App folder, every data module, the main
// window wired, and, when the test ends, the program finished and the folders let go.
//
//   QVERIFY(programa::PrepararPastas(m_root));
//   QVERIFY(programa::Iniciar());
//   ...
//   programa::Encerrar();   // in cleanup()

class QTemporaryDir;

namespace programa {

// App/talvoro-fin.zndb in aRaiz, a copy of the template that has met the first-use wizard,
// and TALVORO_FOLDERS_ROOT and TALVORO_APP_DIR pointing there. False when it could not.
bool PrepararPastas(const QTemporaryDir &aRaiz);
// Creates the data modules, wires the main window and starts the program with no
// parameters, the news pop-up turned off. False (with the reason in the log) when the
// program did not start.
bool Iniciar();
// Finishes the program, unwires the main window, clears the session's current module and
// edit, and lets the folders' variables go, so that the next test starts clean.
void Encerrar();

} // namespace programa
