#pragma once
// The one way out to the user and the desktop: message dialogs, file choosers, opening a
// URL or a file, starting another program, beeps. Nothing calls QMessageBox, QFileDialog,
// QDesktopServices, QProcess::startDetached or QApplication::beep directly; each goes
// through here, so a test can stand in for the user (a responder answers messages) and
// for the desktop (fakes record what was asked). This door has no widgets: the screen
// tier installs the message presenter and the file chooser that show real windows
// (kit/DesktopGateway.h), so the model asks its questions here and runs without screens.

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QUrl;
class QWidget;

namespace kit {

// What kind of message: the icon it shows. PlatformQuestion is the platform's own
// Yes/No/Cancel box.
enum class MessageKind { Information, Warning, Error, Question, PlatformQuestion };

// A button of a message, by its part: the confirm button (Yes), the close button
// (OK, No), the extra button, and Cancel (only in the platform's Yes/No/Cancel box).
enum class MessageButton { None, Confirm, Close, Extra, Cancel };

struct MessageButtonInfo
{
    MessageButton role = MessageButton::None;
    QString caption;
};

// Everything a message shows, as plain data.
struct MessageRequest
{
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    QString secondText;
    QString optionText;                 // empty when there is no option box
    QList<MessageButtonInfo> buttons;   // visible buttons, in tab order
    MessageButton enterButton = MessageButton::None;  // pressed by Enter (the default)
    MessageButton escapeButton = MessageButton::None; // pressed by Esc; None: Esc does nothing
    MessageButton defaultButton = MessageButton::None; // the button drawn as the default
    bool defaultHot = false;            // the default button is tinted

    bool hasButton(MessageButton role) const;
    QString caption(MessageButton role) const;
};

// What the user did: pressed a button, or a key that the dialog resolves.
enum class MessageAction { Confirm, Close, Extra, Cancel, Enter, Escape };

struct MessageAnswer
{
    MessageAction action = MessageAction::Close;
    bool optionChecked = false;
};

// Answers messages instead of a person (tests install one).
class MessageResponder
{
public:
    virtual ~MessageResponder() = default;
    virtual MessageAnswer Answer(const MessageRequest &request) = 0;
};

// Shows a message to a person and returns what they did (the kit's message dialog).
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual MessageAnswer Present(const MessageRequest &request) = 0;
};

enum class FileChooserKind { Open, OpenMany, Save, Directory };

struct FileChooserRequest
{
    FileChooserKind kind = FileChooserKind::Open;
    QWidget *parent = nullptr;
    QString title;
    QString directory;      // folder, or a proposed file name with its folder
    QString filter;         // Qt form: "Arquivos CSV (*.csv);;Todos os arquivos (*.*)"
    QString defaultSuffix;  // added to a saved name typed without one
    QString acceptLabel;    // caption of the accept button; empty keeps the platform's
    bool nonNative = false; // Qt's own dialog, where the caption and filters behave the same everywhere
};

// Chooses files and folders; an empty list means the user cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual QStringList Choose(const FileChooserRequest &request) = 0;
};

enum class PrintDialogKind { Print, PageSetup };

// The print dialog (printer, copies, range) or the page set-up of a printer; an accepted
// dialog has changed the printer.
struct PrintDialogRequest
{
    PrintDialogKind kind = PrintDialogKind::Print;
    QWidget *parent = nullptr;
    QPrinter *printer = nullptr;
    QString title;
};

// Shows print dialogs; true when the user accepted.
class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;
    virtual bool Show(const PrintDialogRequest &request) = 0;
};

// Opens URLs and files with the desktop, starts programs, beeps.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool OpenUrl(const QUrl &url) = 0;
    // The program gets its arguments as a list; no shell is involved.
    virtual bool StartProgram(const QString &program, const QStringList &arguments,
                              const QString &workingDirectory) = 0;
    // A system sound by its alias ("SYSTEMHAND", "SYSTEMEXCLAMATION", "SYSTEMQUESTION").
    virtual void Beep(const QString &soundAlias) = 0;
};

class Gateway
{
public:
    // Installed stand-ins; nullptr restores the real desktop. Not owned.
    static void SetResponder(MessageResponder *responder);
    static MessageResponder *Responder();
    static void SetFileChooser(FileChooser *chooser);
    static void SetShell(Shell *shell);
    static void SetPrintDialogs(PrintDialogs *dialogs);

    // A message answered by the installed responder; false when there is none (the
    // caller then shows the real window).
    static bool Respond(const MessageRequest &request, MessageAnswer *answer);

    // The screen tier's presenter and desktop; nullptr leaves a program without screens,
    // where a message gets its Esc answer (or Close) and no file is chosen. Not owned.
    static void SetPresenter(MessagePresenter *presenter);
    static void SetDesktopFileChooser(FileChooser *chooser);
    static void SetDesktopShell(Shell *shell);
    static void SetDesktopPrintDialogs(PrintDialogs *dialogs);

    // A message answered by the responder, else shown by the presenter. The answer names
    // a button that the request has (an Esc or Enter without one is asked again).
    static MessageButton Ask(const MessageRequest &request, bool *optionChecked = nullptr);

    static QString GetOpenFileName(QWidget *parent, const QString &title, const QString &directory,
                                   const QString &filter);
    static QStringList GetOpenFileNames(QWidget *parent, const QString &title, const QString &directory,
                                        const QString &filter);
    static QString GetSaveFileName(QWidget *parent, const QString &title, const QString &directory,
                                   const QString &filter, const QString &defaultSuffix = QString());
    static QString GetExistingDirectory(QWidget *parent, const QString &title, const QString &directory);
    static QStringList ChooseFiles(const FileChooserRequest &request);

    // Print dialogs; without screens nothing is shown and the answer is false.
    static bool ShowPrintDialog(const PrintDialogRequest &request);

    static bool OpenUrl(const QUrl &url);
    static bool OpenFile(const QString &path);
    static bool StartProgram(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory = QString());
    static void Beep(const QString &soundAlias = QString());
};

} // namespace kit
