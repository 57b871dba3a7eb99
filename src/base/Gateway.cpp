#include "base/Gateway.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QProcess>
#include <QUrl>

namespace kit {

namespace {

// Without screens: programs start and URLs open, there is nothing to beep with.
class PlainShell : public Shell
{
public:
    bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString &program, const QStringList &arguments,
                      const QString &workingDirectory) override
    {
        // The result tells only whether the program started; it then runs on independently of this
        // one.
        return QProcess::startDetached(program, arguments, workingDirectory);
    }
    void Beep(const QString &) override {}
};

class NoFileChooser : public FileChooser
{
public:
    QStringList Choose(const FileChooserRequest &) override { return {}; }
};

MessageResponder *g_responder = nullptr;
MessagePresenter *g_presenter = nullptr;
FileChooser *g_fileChooser = nullptr;
FileChooser *g_desktopChooser = nullptr;
Shell *g_shell = nullptr;
Shell *g_desktopShell = nullptr;
PrintDialogs *g_printDialogs = nullptr;
PrintDialogs *g_desktopPrintDialogs = nullptr;

FileChooser &chooser()
{
    // Gives callers a valid reference when nothing is installed; its empty list reads as a
    // cancelled choice.
    static NoFileChooser none;
    if (g_fileChooser)
        return *g_fileChooser;
    return g_desktopChooser ? *g_desktopChooser : none;
}

Shell &shell()
{
    static PlainShell plain;
    if (g_shell)
        return *g_shell;
    return g_desktopShell ? *g_desktopShell : plain;
}

QString first(const QStringList &list)
{
    // constFirst must not be called on an empty list, so a cancelled choice becomes a null string
    // here.
    return list.isEmpty() ? QString() : list.constFirst();
}

} // namespace

bool MessageRequest::hasButton(MessageButton role) const
{
    for (const MessageButtonInfo &b : buttons)
        if (b.role == role)
            return true;
    return false;
}

// An empty result can mean a missing button or one without a caption; hasButton tells them apart.
QString MessageRequest::caption(MessageButton role) const
{
    for (const MessageButtonInfo &b : buttons)
        if (b.role == role)
            return b.caption;
    return QString();
}

void Gateway::SetResponder(MessageResponder *responder) { g_responder = responder; }
MessageResponder *Gateway::Responder() { return g_responder; }
void Gateway::SetFileChooser(FileChooser *fileChooser) { g_fileChooser = fileChooser; }
void Gateway::SetShell(Shell *s) { g_shell = s; }
void Gateway::SetPrintDialogs(PrintDialogs *dialogs) { g_printDialogs = dialogs; }

bool Gateway::Respond(const MessageRequest &request, MessageAnswer *answer)
{
    // With no responder, *answer is left untouched. Unlike Ask, this neither resolves Enter and
    // Escape nor checks that the request has the button.
    if (!g_responder)
        return false;
    *answer = g_responder->Answer(request);
    return true;
}

Q_LOGGING_CATEGORY(lcMensagens, "talvoro.mensagens")

// A message the real window shows also goes to the program's log (standard error by
// default), so support sees what the user saw.
static void logShown(const MessageRequest &request)
{
    auto umaLinha = [](QString t) {
        // The two-character break is replaced first, so "a\r\nb" becomes "a / b" with no stray
        // "\r" left before the separator.
        return t.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    };
    QString linha = request.title + QStringLiteral(": ") + umaLinha(request.text);
    if (!request.secondText.isEmpty())
        linha += QStringLiteral(" | ") + umaLinha(request.secondText);
    qCInfo(lcMensagens).noquote() << linha;
}

void Gateway::SetPresenter(MessagePresenter *presenter) { g_presenter = presenter; }
void Gateway::SetDesktopFileChooser(FileChooser *chooser) { g_desktopChooser = chooser; }
void Gateway::SetDesktopShell(Shell *s) { g_desktopShell = s; }
void Gateway::SetDesktopPrintDialogs(PrintDialogs *dialogs) { g_desktopPrintDialogs = dialogs; }

// Asks the responder, else the presenter, and accepts only a button the request holds. The limit
// of ten rounds keeps a responder that repeats an unusable answer from looping forever.
MessageButton Gateway::Ask(const MessageRequest &request, bool *optionChecked)
{
    // A key the dialog ignores (Esc without a cancel button) leaves it open: ask again.
    for (int round = 0; round < 10; ++round) {
        // Made anew each round, so an option ticked in a rejected answer does not carry over.
        MessageAnswer answer;
        if (g_responder)
            answer = g_responder->Answer(request);
        else if (g_presenter) {
            // Logged in the first round only, so a message that is presented again gives one log
            // entry.
            if (round == 0)
                logShown(request);
            answer = g_presenter->Present(request);
        }
        else {
            qWarning("Mensagem sem janela: %s", qPrintable(request.text));
            // With nobody to ask, the Esc button decides: if escapeButton is Cancel and the
            // request has that button, the first round returns Cancel; if it is None, Close is
            // tried.
            answer.action = request.escapeButton != MessageButton::None ? MessageAction::Escape
                                                                        : MessageAction::Close;
        }
        MessageButton pressed = MessageButton::None;
        switch (answer.action) {
        case MessageAction::Confirm: pressed = MessageButton::Confirm; break;
        case MessageAction::Close: pressed = MessageButton::Close; break;
        case MessageAction::Extra: pressed = MessageButton::Extra; break;
        case MessageAction::Cancel: pressed = MessageButton::Cancel; break;
        // Enter and Escape name no button themselves; the request maps them, and a None there
        // leads to another round.
        case MessageAction::Enter: pressed = request.enterButton; break;
        case MessageAction::Escape: pressed = request.escapeButton; break;
        }
        // None is tested separately because a MessageButtonInfo has that role by default, so
        // hasButton(None) could be true.
        if (pressed != MessageButton::None && request.hasButton(pressed)) {
            // A tick counts only when the request offered an option box; otherwise the caller gets
            // false whatever the answer says.
            if (optionChecked)
                *optionChecked = !request.optionText.isEmpty() && answer.optionChecked;
            return pressed;
        }
    }
    if (optionChecked)
        *optionChecked = false;
    // After ten unusable answers the result is Close, whichever buttons the request has.
    return MessageButton::Close;
}

QStringList Gateway::ChooseFiles(const FileChooserRequest &request)
{
    return chooser().Choose(request);
}

bool Gateway::ShowPrintDialog(const PrintDialogRequest &request)
{
    if (g_printDialogs)
        return g_printDialogs->Show(request);
    return g_desktopPrintDialogs && g_desktopPrintDialogs->Show(request);
}

QString Gateway::GetOpenFileName(QWidget *parent, const QString &title, const QString &directory,
                                 const QString &filter)
{
    // The values fill FileChooserRequest by position, so reordering its fields would mix them up;
    // acceptLabel and nonNative keep their defaults.
    return first(ChooseFiles({FileChooserKind::Open, parent, title, directory, filter, QString()}));
}

QStringList Gateway::GetOpenFileNames(QWidget *parent, const QString &title, const QString &directory,
                                      const QString &filter)
{
    return ChooseFiles({FileChooserKind::OpenMany, parent, title, directory, filter, QString()});
}

QString Gateway::GetSaveFileName(QWidget *parent, const QString &title, const QString &directory,
                                 const QString &filter, const QString &defaultSuffix)
{
    return first(ChooseFiles({FileChooserKind::Save, parent, title, directory, filter, defaultSuffix}));
}

QString Gateway::GetExistingDirectory(QWidget *parent, const QString &title, const QString &directory)
{
    return first(ChooseFiles({FileChooserKind::Directory, parent, title, directory, QString(), QString()}));
}

bool Gateway::OpenUrl(const QUrl &url) { return shell().OpenUrl(url); }

// fromLocalFile treats the whole text as a path, so the "#" in "/tmp/a#b.pdf" stays in the file
// name instead of starting a URL fragment.
bool Gateway::OpenFile(const QString &path) { return shell().OpenUrl(QUrl::fromLocalFile(path)); }

bool Gateway::StartProgram(const QString &program, const QStringList &arguments,
                           const QString &workingDirectory)
{
    return shell().StartProgram(program, arguments, workingDirectory);
}

void Gateway::Beep(const QString &soundAlias) { shell().Beep(soundAlias); }


} // namespace kit
