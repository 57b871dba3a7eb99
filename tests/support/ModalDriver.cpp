/*
 * Runs callers' drivers against modal Qt dialogs while the call that opened them is still blocked.
 * Since open() returns only after the dialog closes, a 10 ms QTimer fires inside the dialog's own
 * event loop and looks for the active modal there. The single-dialog run adds a time limit once
 * its driver has returned; the sequence run queues one driver for each newly active dialog.
 * Failures go through one replaceable reporter, with QTest as the fallback.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace kittest {

namespace {
FailureReporter g_reporter;

void closeDialog(QWidget *w)
{
    // A QDialog ends its exec() with the Rejected result; another kind of modal window has no such
    // result and is only closed.
    if (auto *d = qobject_cast<QDialog *>(w))
        d->done(QDialog::Rejected);
    else
        w->close();
}
} // namespace

void SetFailureReporter(FailureReporter reporter)
{
    g_reporter = std::move(reporter);
}

void ReportFailure(const QString &message)
{
    if (g_reporter)
        g_reporter(message);
    else
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

QWidget *ActiveModal()
{
    if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible())
        return w;
    // activeModalWidget() can be null or name a hidden window, so a visible modal top-level widget
    // is looked for next.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w->isVisible() && w->isModal())
            return w;
    return nullptr;
}

QObject *FindNamed(QWidget *dialog, const QString &name, const QMetaObject &type)
{
    if (!dialog) {
        ReportFailure(QStringLiteral("No dialog to find \"%1\" in").arg(name));
        return nullptr;
    }
    // The search covers all descendants, and several may share the name. The first that casts to
    // the type wins, which is what makes the static_cast in Find valid.
    const QList<QObject *> all = dialog->findChildren<QObject *>(name);
    for (QObject *o : all)
        if (type.cast(o))
            return o;
    ReportFailure(QStringLiteral("\"%1\" has no %2 named \"%3\"")
                      .arg(dialog->objectName(), QString::fromLatin1(type.className()), name));
    return nullptr;
}

bool DriveModal(const std::function<void()> &open, const std::function<void(QWidget *)> &drive, int timeoutMs)
{
    // A modal already open when a nested run begins must not be taken for the new dialog.
    QWidget *before = ActiveModal();
    QPointer<QWidget> dialog;
    bool driven = false;
    bool timedOut = false;
    QElapsedTimer sinceDriven;

    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!driven) {
            QWidget *now = ActiveModal();
            if (!now || now == before)
                return;
            dialog = now;
            driven = true;
            drive(now);
            sinceDriven.start();
            return;
        }
        // Not while the driver itself still runs (its click may run an event loop).
        if (!sinceDriven.isValid())
            return;
        if (dialog && dialog->isVisible() && sinceDriven.elapsed() > timeoutMs) {
            timedOut = true;
            // The name is read before closing, since closing may delete the dialog.
            const QString name = dialog->objectName().isEmpty() ? dialog->windowTitle() : dialog->objectName();
            closeDialog(dialog);
            ReportFailure(QStringLiteral("Dialog \"%1\" was left open; closed by the watchdog").arg(name));
        }
    });
    poll.start();
    open();
    poll.stop();

    if (!driven) {
        ReportFailure(QStringLiteral("No modal dialog appeared"));
        return false;
    }
    return !timedOut;
}

bool DriveSequence(const std::function<void()> &open, QList<std::function<void(QWidget *)>> drivers)
{
    // A QPointer goes null when its dialog is destroyed, so a later dialog built at the same
    // address still counts as new.
    QPointer<QWidget> ultimo;
    int proximo = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *agora = ActiveModal();
        if (!agora || agora == ultimo || proximo >= drivers.size())
            return;
        ultimo = agora;
        // Run from the queue, not from the timer: a timer is not called again while its own
        // call runs, and a driver's click may open the next dialog inside that call.
        QTimer::singleShot(0, &poll, [driver = drivers[proximo++], dialogo = QPointer<QWidget>(agora)] {
            if (dialogo)
                driver(dialogo);
        });
    });
    poll.start();
    open();
    poll.stop();
    return proximo == drivers.size();
}

} // namespace kittest
