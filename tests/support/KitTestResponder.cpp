/*
 * Test doubles that install themselves in kit::Gateway when constructed and leave it when
 * destroyed, so the code under test gets scripted answers instead of real dialogs or programs. The
 * responder, file chooser and print dialogs record each request, then take the oldest queued
 * answer; with nothing queued they fail the test and still return a harmless reply. The shell has
 * no queue: it records calls and returns fixed results. Each object must live as long as the code
 * that may call it.
 */
#include "KitTestResponder.h"

#include <QTest>

namespace {
QString describe(const kit::MessageRequest &r)
{
    return QStringLiteral("\"%1\": \"%2\"").arg(r.title, r.text);
}
} // namespace

KitTestResponder::KitTestResponder()
{
    // The earlier responder is kept and put back on destruction, so responders can be nested as
    // long as they are destroyed in reverse order.
    m_previous = kit::Gateway::Responder();
    kit::Gateway::SetResponder(this);
}

KitTestResponder::~KitTestResponder()
{
    kit::Gateway::SetResponder(m_previous);
    // Left-over answers are reported only if the test has not failed already, since an earlier
    // failure may be why the messages never came.
    if (!m_queue.isEmpty() && !QTest::currentTestFailed()) {
        const QString msg = QStringLiteral("%1 queued answer(s) left: the expected message(s) never came")
                                .arg(m_queue.size());
        QTest::qFail(qPrintable(msg), __FILE__, __LINE__);
    }
}

// An empty expectedText accepts any message. Returning the object lets calls be chained in the
// order the messages will come.
KitTestResponder &KitTestResponder::Queue(kit::MessageAction action, bool optionChecked, const QString &expectedText)
{
    m_queue.append({{action, optionChecked}, expectedText});
    return *this;
}

// Gives a default-built request when no message has been recorded.
kit::MessageRequest KitTestResponder::Last() const
{
    return m_requests.isEmpty() ? kit::MessageRequest() : m_requests.constLast();
}

QStringList KitTestResponder::Titles() const
{
    QStringList out;
    for (const kit::MessageRequest &r : m_requests)
        out << r.title;
    return out;
}

QStringList KitTestResponder::Texts() const
{
    QStringList out;
    for (const kit::MessageRequest &r : m_requests)
        out << r.text;
    return out;
}

// Also drops answers still queued, so the destructor will not report them.
void KitTestResponder::Clear()
{
    m_queue.clear();
    m_requests.clear();
}

kit::MessageAnswer KitTestResponder::Answer(const kit::MessageRequest &request)
{
    m_requests.append(request);
    if (m_queue.isEmpty()) {
        const QString msg = QStringLiteral("Unexpected message %1").arg(describe(request));
        // qFail records the failure and returns, so the caller still needs an answer: Cancel for a
        // platform question, Close for other kinds.
        QTest::qFail(qPrintable(msg), __FILE__, __LINE__);
        return {request.kind == kit::MessageKind::PlatformQuestion ? kit::MessageAction::Cancel
                                                                    : kit::MessageAction::Close,
                false};
    }
    const Queued next = m_queue.takeFirst();
    // A match in either the text or the title is enough. On a mismatch the test fails, but the
    // queued answer is still returned and the code under test runs on.
    if (!next.expectedText.isEmpty() && !request.text.contains(next.expectedText)
        && !request.title.contains(next.expectedText)) {
        const QString msg = QStringLiteral("Message %1 does not contain \"%2\"").arg(describe(request), next.expectedText);
        QTest::qFail(qPrintable(msg), __FILE__, __LINE__);
    }
    return next.answer;
}

KitFakeFileChooser::KitFakeFileChooser()
{
    kit::Gateway::SetFileChooser(this);
}

KitFakeFileChooser::~KitFakeFileChooser()
{
    // Resets the gateway to null, not to an earlier chooser, so two of these should not overlap.
    kit::Gateway::SetFileChooser(nullptr);
}

KitFakeFileChooser &KitFakeFileChooser::Preset(const QString &path)
{
    m_presets.append(QStringList{path});
    return *this;
}

KitFakeFileChooser &KitFakeFileChooser::Preset(const QStringList &paths)
{
    m_presets.append(paths);
    return *this;
}

KitFakeFileChooser &KitFakeFileChooser::PresetCancel()
{
    // A cancelled chooser is an empty list of paths.
    m_presets.append(QStringList());
    return *this;
}

QStringList KitFakeFileChooser::Choose(const kit::FileChooserRequest &request)
{
    m_requests.append(request);
    if (m_presets.isEmpty()) {
        const QString msg = QStringLiteral("Unexpected file chooser \"%1\"").arg(request.title);
        QTest::qFail(qPrintable(msg), __FILE__, __LINE__);
        return {};
    }
    return m_presets.takeFirst();
}

KitFakePrintDialogs::KitFakePrintDialogs()
{
    kit::Gateway::SetPrintDialogs(this);
}

KitFakePrintDialogs::~KitFakePrintDialogs()
{
    kit::Gateway::SetPrintDialogs(nullptr);
    if (!m_presets.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail("preset print dialog answer(s) left: the dialog never came", __FILE__, __LINE__);
}

KitFakePrintDialogs &KitFakePrintDialogs::Preset(Answer answer)
{
    // The preset is a function run when the dialog is shown; it receives the request, and its
    // result becomes Show's result.
    m_presets.append(std::move(answer));
    return *this;
}

KitFakePrintDialogs &KitFakePrintDialogs::PresetCancel()
{
    // False stands for cancel, the same reply Show gives to an unexpected dialog.
    m_presets.append([](const kit::PrintDialogRequest &) { return false; });
    return *this;
}

bool KitFakePrintDialogs::Show(const kit::PrintDialogRequest &request)
{
    m_requests.append(request);
    if (m_presets.isEmpty()) {
        QTest::qFail("Unexpected print dialog", __FILE__, __LINE__);
        return false;
    }
    // Taken before it runs: an answer may open the next dialog.
    const Answer answer = m_presets.takeFirst();
    return answer(request);
}

KitFakeShell::KitFakeShell()
{
    kit::Gateway::SetShell(this);
}

KitFakeShell::~KitFakeShell()
{
    kit::Gateway::SetShell(nullptr);
}

bool KitFakeShell::OpenUrl(const QUrl &url)
{
    // Nothing is opened; a test sets OpenResult to choose the outcome the caller sees.
    OpenedUrls.append(url);
    return OpenResult;
}

bool KitFakeShell::StartProgram(const QString &program, const QStringList &arguments,
                                const QString &workingDirectory)
{
    // The program is only noted with its arguments and folder, and StartResult decides the
    // reported outcome.
    Started.append({program, arguments, workingDirectory});
    return StartResult;
}

void KitFakeShell::Beep(const QString &soundAlias)
{
    Beeps.append(soundAlias);
}
