/*
 * Follows a task from RunAsyncTask() to its end event through the global TaskMonitor. The body is
 * posted to the event loop and runs after the calling code returns; a later call of CheckTasks()
 * then finds it complete, fires the end event and drops the task. Errors thrown by a body are kept
 * in the task and shown to the user unless the end event takes them. The tests share that one
 * monitor, and the one that deletes it puts a new one in its place for the test that follows.
 */
#include "KitTestResponder.h"

#include "base/AsyncTask.h"
#include "kit/TStatusForm.h"

#include <QTest>
#include <stdexcept>

// Lambdas capture the tests' locals by reference, so a task must have ended before its test
// returns.
class tst_AsyncTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoTasksRunAfterTheHandlerInOrder();
    void endEventWithinTheNextTick();
    void bodyThatThrowsStillEnds();
    void endEventTakesTheError();
    void onStartIsKeptButNotCalled();
    void noMonitorDoesNothing();
    void statusWindowAroundATask();
};

void tst_AsyncTask::twoTasksRunAfterTheHandlerInOrder()
{
    QVERIFY(TaskMonitor);
    QStringList log;
    // As an event handler would: both started, then the handler returns.
    RunAsyncTask([&](const IAsyncTask &) { log << "exec A"; }, [&](const IAsyncTask &) { log << "fim A"; });
    IAsyncTask b = RunAsyncTask([&](const IAsyncTask &t) { log << "exec B"; t->SetResult(7); },
                                [&](const IAsyncTask &) { log << "fim B"; });
    log << "handler returned";
    // The task counts as running from the moment it is started, although its body has not yet been
    // entered.
    QCOMPARE(b->Status(), tsRunning);
    QTRY_COMPARE(TaskMonitor->PendingCount(), 0);
    // Both bodies come before either end event: they are queued one after the other, while the
    // ends wait for the monitor's tick.
    QCOMPARE(log, (QStringList{"handler returned", "exec A", "exec B", "fim A", "fim B"}));
    QCOMPARE(b->Status(), tsComplete);
    QCOMPARE(b->Result(), 7);
    QVERIFY(!b->Failed());
    // Each end event fires once, however many ticks follow.
    TaskMonitor->CheckTasks();
    TaskMonitor->CheckTasks();
    QCOMPARE(log.count("fim A"), 1);
    QCOMPARE(log.count("fim B"), 1);
}

void tst_AsyncTask::endEventWithinTheNextTick()
{
    bool ran = false;
    bool finished = false;
    RunAsyncTask([&](const IAsyncTask &) { ran = true; }, [&](const IAsyncTask &) { finished = true; });
    // The body runs from the loop's queue; its end is reported by the monitor's next tick.
    QCoreApplication::sendPostedEvents(TaskMonitor);
    QVERIFY(ran);
    QVERIFY(!finished);
    TaskMonitor->CheckTasks();
    QVERIFY(finished);
    QCOMPARE(TaskMonitor->PendingCount(), 0);
}

void tst_AsyncTask::bodyThatThrowsStillEnds()
{
    KitTestResponder user;
    user.Ok("Falha ao carregar o resumo");
    IAsyncTask seen;
    // A weak reference does not keep the task alive. With t gone at the end of the block, the
    // monitor and then seen are what hold it.
    std::weak_ptr<TAsyncTask> watch;
    {
        IAsyncTask t = RunAsyncTask([](const IAsyncTask &) { throw std::runtime_error("Falha ao carregar o resumo"); },
                                    [&](const IAsyncTask &task) { seen = task; });
        watch = t;
    }
    QTRY_VERIFY(seen);
    QVERIFY(seen->Failed());
    QCOMPARE(seen->ErrorMessage(), QStringLiteral("Falha ao carregar o resumo"));
    QCOMPARE(seen->Status(), tsComplete);
    // The error reached the user through the error dialog.
    QCOMPARE(user.Titles(), QStringList{"Erro"});
    QCOMPARE(TaskMonitor->PendingCount(), 0);
    // Freed once the last reference goes.
    seen.reset();
    // The monitor let go when the task ended, so seen was the last owner; a reference kept
    // anywhere else would fail here.
    QVERIFY(watch.expired());
}

void tst_AsyncTask::endEventTakesTheError()
{
    KitTestResponder user; // no message expected: the end event reports the error itself
    QString taken;
    // TakeError() hands over the text and marks it as dealt with, which is why no dialog follows.
    RunAsyncTask([](const IAsyncTask &) { throw std::runtime_error("sem conexão"); },
                 [&](const IAsyncTask &task) { taken = task->TakeError(); });
    QTRY_COMPARE(taken, QStringLiteral("sem conexão"));
    QTRY_COMPARE(TaskMonitor->PendingCount(), 0);
    QVERIFY(user.Requests().isEmpty());

    // An end event that throws is reported too, and the monitor keeps working.
    user.Ok("falha no fim");
    bool after = false;
    RunAsyncTask([](const IAsyncTask &) {}, [](const IAsyncTask &) { throw std::runtime_error("falha no fim"); });
    QTRY_COMPARE(user.Requests().size(), 1);
    RunAsyncTask([](const IAsyncTask &) {}, [&](const IAsyncTask &) { after = true; });
    QTRY_VERIFY(after);
}

void tst_AsyncTask::onStartIsKeptButNotCalled()
{
    bool started = false;
    bool finished = false;
    // Built by hand because the name and parameters must be in place before RunTask(), whose three
    // functions are start, body and end, in that order.
    auto task = std::make_shared<TAsyncTask>();
    task->SetTaskName("painel");
    task->Params().insert("conta", 3);
    TaskMonitor->RunTask(task, [&](const IAsyncTask &) { started = true; }, [](const IAsyncTask &) {},
                         [&](const IAsyncTask &t) { finished = t->Params().value("conta").toInt() == 3; });
    QTRY_VERIFY(finished);
    QVERIFY(task->OnStart());
    QVERIFY(!started);
}

void tst_AsyncTask::noMonitorDoesNothing()
{
    TTaskMonitor *global = TaskMonitor;
    // Read before the delete, so that the replacement can be given the same parent.
    QObject *owner = global->parent();
    delete global;
    QVERIFY(!TaskMonitor);
    bool ran = false;
    // With no monitor the call returns a null task and drops the body; the event loop is then run
    // to show that nothing was queued.
    QVERIFY(!RunAsyncTask([&](const IAsyncTask &) { ran = true; }, nullptr));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    // The constructor sets the global pointer again, so the result needs no storing.
    new TTaskMonitor(owner);
    QVERIFY(TaskMonitor);
}

void tst_AsyncTask::statusWindowAroundATask()
{
    TStatusForm::ShowStatus("Enviando a mensagem...", "Aguarde");
    QVERIFY(TStatusForm::Instance() && TStatusForm::Instance()->isVisible());
    bool visibleDuringWork = false;
    bool done = false;
    RunAsyncTask([&](const IAsyncTask &) { visibleDuringWork = TStatusForm::Instance() && TStatusForm::Instance()->isVisible(); },
                 [&](const IAsyncTask &) { TStatusForm::HideStatus(); done = true; });
    // done is set after HideStatus(), so once the wait ends the window must already be gone.
    QTRY_VERIFY(done);
    QVERIFY(visibleDuringWork);
    QVERIFY(!TStatusForm::Instance());
}

QTEST_MAIN(tst_AsyncTask)
#include "tst_AsyncTask.moc"
