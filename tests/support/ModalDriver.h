#pragma once
// Running a real modal dialog in a test: `open` shows it (and returns when it closes);
// as soon as it is up, `drive` gets it and works its widgets by object name. A dialog
// still open `timeoutMs` after `drive` returned is closed and the test fails, so a
// test never hangs.
//
//   DriveModal([&] { result = dialog.ShowDialog(); },
//              [](QWidget *d) { QTest::keyClick(d, Qt::Key_Return); });

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace kittest {

// False when no modal dialog appeared or it had to be closed by the watchdog.
bool DriveModal(const std::function<void()> &open, const std::function<void(QWidget *dialog)> &drive,
                int timeoutMs = 5000);

// The visible modal dialog on top, if any.
QWidget *ActiveModal();

// Runs `open` and gives each modal dialog that becomes the active one, in turn, to the next
// driver (a dialog that comes back on top after a nested one closed counts again); true
// when every driver ran.
bool DriveSequence(const std::function<void()> &open, QList<std::function<void(QWidget *)>> drivers);

// The dialog's child of type T named `name`; fails the test (and returns nullptr) when
// there is none.
QObject *FindNamed(QWidget *dialog, const QString &name, const QMetaObject &type);
template <class T>
T *Find(QWidget *dialog, const QString &name)
{
    return static_cast<T *>(FindNamed(dialog, name, T::staticMetaObject));
}

// The global watchdog that closes any modal dialog left open with no driver (see
// ModalWatchdog.cpp) reports through this; a test of the watchdog itself replaces it.
using FailureReporter = std::function<void(const QString &message)>;
void SetFailureReporter(FailureReporter reporter);
void ReportFailure(const QString &message);

} // namespace kittest
