#pragma once
// Background tasks: a screen hands a piece of work to a task, which runs a moment later on
// the main thread (after the handler that asked for it has returned, one task at a time,
// in the order asked), and a monitor polling every 50 ms fires the task's end event.
// A body that throws still ends: its end event fires with the error (ErrorMessage), and
// the error is shown through the kit's error dialog unless the end event takes it.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

enum TTaskStatus { tsNone, tsRunning, tsComplete };

class TAsyncTask;
// Tasks are held by reference count: the monitor's, the closures' and the caller's.
using IAsyncTask = std::shared_ptr<TAsyncTask>;
using TTaskEvent = std::function<void(const IAsyncTask &)>;

class TAsyncTask : public std::enable_shared_from_this<TAsyncTask>
{
public:
    TAsyncTask() = default;
    virtual ~TAsyncTask() = default;

    QVariantMap &Params() { return FNamedParams; }
    QString TaskName() const { return FTaskName; }
    void SetTaskName(const QString &value) { FTaskName = value; }
    QVariant Data() const { return FData; }
    void SetData(const QVariant &value) { FData = value; }
    int Result() const { return FResult; }
    void SetResult(int value) { FResult = value; }
    TTaskEvent OnStart() const { return FOnStart; }
    void SetOnStart(TTaskEvent value) { FOnStart = std::move(value); }
    TTaskEvent OnExecute() const { return FOnExecute; }
    void SetOnExecute(TTaskEvent value) { FOnExecute = std::move(value); }
    TTaskEvent OnFinish() const { return FOnFinish; }
    void SetOnFinish(TTaskEvent value) { FOnFinish = std::move(value); }
    TTaskStatus Status() const { return FStatus; }
    void SetStatus(TTaskStatus value) { FStatus = value; }

    // The error of a body that threw; empty when it ran to its end.
    bool Failed() const { return FFailed; }
    QString ErrorMessage() const { return FErrorMessage; }
    // The end event takes the error to report it itself; the monitor then shows nothing.
    QString TakeError();
    void SetError(const QString &message);

    void Run() { DoExecute(); }

protected:
    virtual void DoExecute();
    virtual void DoStart();
    virtual void DoFinish();

private:
    QString FTaskName;
    QVariantMap FNamedParams;
    TTaskEvent FOnFinish;
    TTaskEvent FOnStart;
    int FResult = 0;
    QVariant FData;
    TTaskStatus FStatus = tsNone;
    TTaskEvent FOnExecute;
    bool FFailed = false;
    QString FErrorMessage;
};

class TTaskMonitor : public QObject
{
    Q_OBJECT
public:
    explicit TTaskMonitor(QObject *parent = nullptr);
    ~TTaskMonitor() override;

    // Each stores the events given on the task (those not given stay as they are) and
    // queues it. OnStart is kept on the task but not called.
    void RunTask(const IAsyncTask &ATask, TTaskEvent AOnFinish);
    void RunTask(const IAsyncTask &ATask, TTaskEvent AOnExecute, TTaskEvent AOnFinish);
    void RunTask(const IAsyncTask &ATask, TTaskEvent AOnStart, TTaskEvent AOnExecute, TTaskEvent AOnFinish);
    template <class TaskClass = TAsyncTask>
    IAsyncTask RunTask(TTaskEvent AOnExecute, TTaskEvent AOnFinish)
    {
        IAsyncTask task = std::make_shared<TaskClass>();
        RunTask(task, std::move(AOnExecute), std::move(AOnFinish));
        return task;
    }

    // Tasks not yet ended and reported.
    int PendingCount() const { return int(fRunners.size()); }

    void CheckTasks();

private:
    void start(const IAsyncTask &task);
    static void execute(const IAsyncTask &task);

    QList<IAsyncTask> fRunners;
    QTimer fTimer;
};

// The global monitor: made when the application object is made, gone with it.
extern TTaskMonitor *TaskMonitor;

// Starts a task on the global monitor; nothing (and a null task) when there is none.
template <class TaskClass = TAsyncTask>
IAsyncTask RunAsyncTask(TTaskEvent AOnExecute, TTaskEvent AOnFinish)
{
    if (!TaskMonitor)
        return nullptr;
    return TaskMonitor->RunTask<TaskClass>(std::move(AOnExecute), std::move(AOnFinish));
}
