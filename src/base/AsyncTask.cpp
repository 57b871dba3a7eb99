/*
 * Runs tasks from the event loop and reports their end from a timer. RunTask stores the events it
 * is given, then start lists the task in fRunners and posts execute, which runs the body and marks
 * the task complete. CheckTasks, fired by the timer, takes completed tasks off the list, calls
 * their end event and shows an error still left on the task.
 */
#include "base/AsyncTask.h"

#include "base/kxDialogs.h"

#include <QCoreApplication>
#include <exception>

TTaskMonitor *TaskMonitor = nullptr;

namespace {

QString messageOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

void createGlobalMonitor()
{
    // The constructor stores the new monitor in TaskMonitor, so nothing is assigned here; the
    // application object owns it.
    if (!TaskMonitor)
        new TTaskMonitor(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(createGlobalMonitor)

void TAsyncTask::DoExecute()
{
    if (FOnExecute)
        FOnExecute(shared_from_this());
}

void TAsyncTask::DoStart()
{
    if (FOnStart)
        FOnStart(shared_from_this());
}

void TAsyncTask::DoFinish()
{
    if (FOnFinish)
        FOnFinish(shared_from_this());
}

QString TAsyncTask::TakeError()
{
    const QString message = FErrorMessage;
    // FFailed stays set, so Failed() still returns true after the error has been taken.
    FErrorMessage.clear();
    return message;
}

void TAsyncTask::SetError(const QString &message)
{
    FFailed = true;
    FErrorMessage = message;
}

TTaskMonitor::TTaskMonitor(QObject *parent)
    : QObject(parent)
{
    fTimer.setInterval(50);
    connect(&fTimer, &QTimer::timeout, this, &TTaskMonitor::CheckTasks);
    if (!TaskMonitor)
        TaskMonitor = this;
}

TTaskMonitor::~TTaskMonitor()
{
    if (TaskMonitor == this)
        TaskMonitor = nullptr;
}

void TTaskMonitor::RunTask(const IAsyncTask &ATask, TTaskEvent AOnFinish)
{
    if (AOnFinish)
        ATask->SetOnFinish(std::move(AOnFinish));
    start(ATask);
}

void TTaskMonitor::RunTask(const IAsyncTask &ATask, TTaskEvent AOnExecute, TTaskEvent AOnFinish)
{
    if (AOnExecute)
        ATask->SetOnExecute(std::move(AOnExecute));
    RunTask(ATask, std::move(AOnFinish));
}

void TTaskMonitor::RunTask(const IAsyncTask &ATask, TTaskEvent AOnStart, TTaskEvent AOnExecute, TTaskEvent AOnFinish)
{
    if (AOnStart)
        ATask->SetOnStart(std::move(AOnStart));
    RunTask(ATask, std::move(AOnExecute), std::move(AOnFinish));
}

void TTaskMonitor::start(const IAsyncTask &task)
{
    if (!task)
        return;
    task->SetStatus(tsRunning);
    fRunners.append(task);
    // The work runs from the event loop, after the handler that asked for it returns.
    QMetaObject::invokeMethod(this, [task] { execute(task); }, Qt::QueuedConnection);
    if (!fTimer.isActive())
        fTimer.start();
}

void TTaskMonitor::execute(const IAsyncTask &task)
{
    // Qt lets no exception cross its event loop: the error is kept on the task.
    try {
        task->Run();
    } catch (const std::exception &e) {
        task->SetError(messageOf(e));
    } catch (...) {
        task->SetError(QStringLiteral("Erro desconhecido."));
    }
    // Reached after a throw too: CheckTasks picks up only tsComplete, so a failed task would
    // otherwise stay in fRunners and keep the timer running.
    task->SetStatus(tsComplete);
}

void TTaskMonitor::CheckTasks()
{
    fTimer.stop();
    // End events may queue new tasks and so change fRunners; the completed ones are copied out
    // before any event runs.
    QList<IAsyncTask> done;
    for (const IAsyncTask &task : std::as_const(fRunners))
        if (task->Status() == tsComplete)
            done.append(task);
    for (const IAsyncTask &task : std::as_const(done)) {
        fRunners.removeOne(task);
        QString error;
        try {
            if (task->OnFinish())
                task->OnFinish()(task);
            // Read after the end event: if that called TakeError, the text is empty and no dialog
            // appears. If the event throws, its message is shown instead of the body's.
            error = task->ErrorMessage();
        } catch (const std::exception &e) {
            error = messageOf(e);
        } catch (...) {
            error = QStringLiteral("Erro desconhecido.");
        }
        if (!error.isEmpty())
            MostrarErro(error);
    }
    // Polls only while there is something to wait for.
    if (!fRunners.isEmpty())
        fTimer.start();
}
