// Linked into every test program that shows widgets: the kit's real windows stand behind
// the gateway, and a modal dialog that stays open with nobody to answer it (a missing
// responder, a forgotten driver) is closed after a while and the test fails, so the suite
// never waits for a person.

#include "ModalDriver.h"
#include "kit/DesktopGateway.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace {

int limitMs()
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("TALVORO_MODAL_LIMIT_MS", &ok);
    return ok && v > 0 ? v : 20000;
}

void installModalWatchdog()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    kit::DesktopGateway::Install();
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(250);
    auto *since = new QElapsedTimer;
    auto *watched = new QPointer<QWidget>;
    QObject::connect(timer, &QObject::destroyed, [since, watched] { delete since; delete watched; });
    QObject::connect(timer, &QTimer::timeout, [since, watched] {
        QWidget *now = kittest::ActiveModal();
        if (now != *watched) {
            *watched = now;
            since->start();
            return;
        }
        if (now && since->elapsed() > limitMs()) {
            const QString name = now->objectName().isEmpty() ? now->windowTitle() : now->objectName();
            // The base class's done() skips a dialog's own closing checks, which could ask
            // a further question and keep it open.
            if (auto *d = qobject_cast<QDialog *>(now))
                d->QDialog::done(QDialog::Rejected);
            else
                now->close();
            *watched = nullptr;
            kittest::ReportFailure(
                QStringLiteral("Modal dialog \"%1\" stayed open with nobody to answer it; closed by the watchdog").arg(name));
        }
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installModalWatchdog)
