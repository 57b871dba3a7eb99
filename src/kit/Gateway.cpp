/*
 * Routes file dialogs, URL and program launches, beeps and message questions through replaceable
 * handlers held in file-level pointers. The file and shell calls fall back to Qt's own desktop
 * services when no handler is set; a message has no such fallback, and Respond reports that
 * instead. The named file functions build a request and pass it to ChooseFiles, so a replaced
 * chooser sees them too. Handlers are borrowed: whoever sets one keeps it alive until it is
 * replaced or cleared with null.
 */
#include "kit/Gateway.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace kit {

namespace {

class DesktopFileChooser : public FileChooser
{
public:
    // An empty list stands for a cancelled dialog, so the single-file kinds must not return a list
    // that holds one empty string.
    QStringList Choose(const FileChooserRequest &r) override
    {
        switch (r.kind) {
        case FileChooserKind::Open: {
            const QString f = QFileDialog::getOpenFileName(r.parent, r.title, r.directory, r.filter);
            return f.isEmpty() ? QStringList() : QStringList{f};
        }
        case FileChooserKind::OpenMany:
            return QFileDialog::getOpenFileNames(r.parent, r.title, r.directory, r.filter);
        case FileChooserKind::Save: {
            // A dialog object is used because the static getSaveFileName has no parameter for a
            // default suffix. With the suffix "txt", a typed "notes" comes back as "notes.txt".
            QFileDialog dialog(r.parent, r.title, r.directory, r.filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(r.defaultSuffix);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return {};
            return {dialog.selectedFiles().constFirst()};
        }
        case FileChooserKind::Directory: {
            const QString d = QFileDialog::getExistingDirectory(r.parent, r.title, r.directory);
            return d.isEmpty() ? QStringList() : QStringList{d};
        }
        }
        return {};
    }
};

class DesktopShell : public Shell
{
public:
    bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString &program, const QStringList &arguments,
                      const QString &workingDirectory) override
    {
        // The program is detached, so it keeps running after this application exits, and the
        // result tells whether it started, not how it ended.
        return QProcess::startDetached(program, arguments, workingDirectory);
    }
    // The sound alias makes no difference here; a replaced shell still receives it.
    void Beep(const QString &) override { QApplication::beep(); }
};

MessageResponder *g_responder = nullptr;
FileChooser *g_fileChooser = nullptr;
Shell *g_shell = nullptr;
// A QPointer turns null when its widget is destroyed, so MainForm cannot hand out a dangling
// window.
QPointer<QWidget> g_mainForm;

FileChooser &chooser()
{
    // The fallback is built on first use and kept until exit. The choice is made at each call, so
    // a handler may be set or cleared between calls.
    static DesktopFileChooser desktop;
    return g_fileChooser ? *g_fileChooser : desktop;
}

Shell &shell()
{
    static DesktopShell desktop;
    return g_shell ? *g_shell : desktop;
}

QString first(const QStringList &list)
{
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

QString MessageRequest::caption(MessageButton role) const
{
    for (const MessageButtonInfo &b : buttons)
        if (b.role == role)
            return b.caption;
    // A button with an empty caption gives the same result as a missing one; hasButton tells the
    // two apart.
    return QString();
}

void Gateway::SetResponder(MessageResponder *responder) { g_responder = responder; }
MessageResponder *Gateway::Responder() { return g_responder; }
void Gateway::SetFileChooser(FileChooser *fileChooser) { g_fileChooser = fileChooser; }
void Gateway::SetShell(Shell *s) { g_shell = s; }

bool Gateway::Respond(const MessageRequest &request, MessageAnswer *answer)
{
    // On false the answer is left untouched, so the caller must check the result before reading
    // it.
    if (!g_responder)
        return false;
    *answer = g_responder->Answer(request);
    return true;
}

QStringList Gateway::ChooseFiles(const FileChooserRequest &request)
{
    return chooser().Choose(request);
}

QString Gateway::GetOpenFileName(QWidget *parent, const QString &title, const QString &directory,
                                 const QString &filter)
{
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

// fromLocalFile keeps characters such as # or % in a file name from being read as URL syntax.
bool Gateway::OpenFile(const QString &path) { return shell().OpenUrl(QUrl::fromLocalFile(path)); }

bool Gateway::StartProgram(const QString &program, const QStringList &arguments,
                           const QString &workingDirectory)
{
    return shell().StartProgram(program, arguments, workingDirectory);
}

void Gateway::Beep(const QString &soundAlias) { shell().Beep(soundAlias); }

void Gateway::SetMainForm(QWidget *form) { g_mainForm = form; }
QWidget *Gateway::MainForm() { return g_mainForm; }

} // namespace kit
