/*
 * Supplies the desktop side of Gateway: file choosers, print dialogs, opening of URLs and
 * programs, and messages. Install registers one object for each service, and a request made
 * through Gateway then becomes a modal Qt dialog or a TznDialog whose result is turned back into
 * the request's own answer type. Message dialogs take the form given to SetMainForm as parent,
 * while file and print dialogs use the parent in their request.
 */
#include "kit/DesktopGateway.h"

#include "base/Gateway.h"
#include "base/znDialogs.h"
#include "kit/TznDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace kit {
namespace {

// Does not own the form, and turns null by itself when the form is destroyed, so later messages
// simply have no parent.
QPointer<QWidget> g_mainForm;

// The masks of a filter such as "Extratos(*.ofx;*.qif,*.txt)": Qt splits them at blanks
// only, and the Windows form separates them with ";" (and a slip with ",").
QStringList MascarasDoFiltro(const QString &aFiltro)
{
    // The last pair of parentheses counts, so a description may hold others before it. Without a
    // pair the list is empty.
    const qsizetype abre = aFiltro.lastIndexOf(u'('), fecha = aFiltro.lastIndexOf(u')');
    if (abre < 0 || fecha < abre)
        return {};
    static const QRegularExpression separador(QStringLiteral("[;, ]"));
    // "Extratos(*.ofx;*.qif,*.txt)" gives "*.ofx", "*.qif" and "*.txt"; empty parts from repeated
    // separators are dropped.
    return aFiltro.mid(abre + 1, fecha - abre - 1).split(separador, Qt::SkipEmptyParts);
}

// Builds a new dialog for each request and blocks until it closes. Cancelling returns an empty
// list, and kinds other than OpenMany return at most one path.
class DesktopFileChooser : public FileChooser
{
public:
    QStringList Choose(const FileChooserRequest &r) override
    {
        QFileDialog dialog(r.parent, r.title, r.directory, r.filter);
        switch (r.kind) {
        case FileChooserKind::Open: dialog.setFileMode(QFileDialog::ExistingFile); break;
        case FileChooserKind::OpenMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
        case FileChooserKind::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(r.defaultSuffix);
            break;
        case FileChooserKind::Directory:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        if (r.nonNative) {
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // Qt's own dialog lists files through its model: the masks go there after Qt
            // applied its reading of the chosen filter.
            if (auto *modelo = dialog.findChild<QFileSystemModel *>(); modelo && r.kind != FileChooserKind::Directory) {
                auto aplicar = [modelo](const QString &filtro) {
                    const QStringList mascaras = MascarasDoFiltro(filtro);
                    // With no masks found, Qt's own reading of the filter stays in force.
                    if (!mascaras.isEmpty())
                        modelo->setNameFilters(mascaras);
                };
                // The model is the context object, so the connection ends with it.
                QObject::connect(&dialog, &QFileDialog::filterSelected, modelo, aplicar);
                // filterSelected fires only when the user picks another filter, so the initial one
                // is applied by hand.
                aplicar(dialog.selectedNameFilter());
            }
        }
        if (!r.acceptLabel.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, r.acceptLabel);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList chosen = dialog.selectedFiles();
        if (r.kind == FileChooserKind::OpenMany || chosen.isEmpty())
            return chosen;
        return {chosen.constFirst()};
    }
};

class DesktopPrintDialogs : public PrintDialogs
{
public:
    bool Show(const PrintDialogRequest &r) override
    {
        // Without a printer there is nothing to set up, and the answer is the same as for a
        // cancelled dialog.
        if (!r.printer)
            return false;
        if (r.kind == PrintDialogKind::PageSetup) {
            QPageSetupDialog dialog(r.printer, r.parent);
            if (!r.title.isEmpty())
                dialog.setWindowTitle(r.title);
            return dialog.exec() == QDialog::Accepted;
        }
        QPrintDialog dialog(r.printer, r.parent);
        if (!r.title.isEmpty())
            dialog.setWindowTitle(r.title);
        return dialog.exec() == QDialog::Accepted;
    }
};

class DesktopShell : public Shell
{
public:
    bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString &program, const QStringList &arguments,
                      const QString &workingDirectory) override
    {
        return QProcess::startDetached(program, arguments, workingDirectory);
    }
    void Beep(const QString &) override { QApplication::beep(); }
};

// Information and any value not listed get the information icon.
TznIconContext iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return icWarning;
    case MessageKind::Error: return icError;
    case MessageKind::Question:
    case MessageKind::PlatformQuestion: return icQuestion;
    case MessageKind::Information: break;
    }
    return icInfo;
}

// A role without a button of its own in TznDialog means no default button.
TznDefaultButton defaultOf(MessageButton role)
{
    switch (role) {
    case MessageButton::Confirm: return dbConfirmBt;
    case MessageButton::Close: return dbCloseBt;
    case MessageButton::Extra: return dbExtraBt;
    default: return dbNone;
    }
}

// Unlike the TznDialog path, this one tells No from Cancel: Yes becomes Confirm, No becomes Close,
// and Escape or closing the box becomes Cancel. The object names let the box and its buttons be
// found by name.
MessageAnswer platformQuestion(const MessageRequest &request)
{
    QMessageBox box(QMessageBox::Question, request.title, request.text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DesktopGateway::MainForm());
    box.setObjectName(QStringLiteral("ConfirmYesNoCancel"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setObjectName(QStringLiteral("btYes"));
    box.button(QMessageBox::No)->setObjectName(QStringLiteral("btNo"));
    box.button(QMessageBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    MessageAnswer answer;
    switch (box.exec()) {
    case QMessageBox::Yes: answer.action = MessageAction::Confirm; break;
    case QMessageBox::No: answer.action = MessageAction::Close; break;
    default: answer.action = MessageAction::Cancel; break;
    }
    return answer;
}

// Platform questions go to QMessageBox; the other kinds are shown in a TznDialog built by
// NewDialog and then adjusted from the request.
class DialogPresenter : public MessagePresenter
{
public:
    MessageAnswer Present(const MessageRequest &request) override
    {
        if (request.kind == MessageKind::PlatformQuestion)
            return platformQuestion(request);
        auto dialog = NewDialog(request.title, request.text, request.secondText,
                                request.caption(MessageButton::Close), request.optionText);
        // Replaces the information icon that NewDialog sets.
        dialog->SetIconContext(iconOf(request.kind));
        dialog->SetConfirmBtText(request.caption(MessageButton::Confirm));
        dialog->SetExtraBtText(request.caption(MessageButton::Extra));
        dialog->SetDefaultButton(defaultOf(request.defaultButton));
        dialog->SetDefaultHot(request.defaultHot);
        MessageAnswer answer;
        // Results other than mrYes and mrRetry, including a dismissed dialog, count as Close, so a
        // question is confirmed only by its confirm button.
        switch (dialog->ShowDialog()) {
        case mrYes: answer.action = MessageAction::Confirm; break;
        case mrRetry: answer.action = MessageAction::Extra; break;
        default: answer.action = MessageAction::Close; break;
        }
        // Read after ShowDialog returns, so it reflects the user's last choice, whichever button
        // ended the dialog.
        answer.optionChecked = dialog->OptionChecked();
        return answer;
    }
};

} // namespace

// Must run before desktop services are requested through Gateway. The objects are static because
// Gateway is handed their bare addresses, which have to outlive this call; a second call registers
// the same objects again.
void DesktopGateway::Install()
{
    static DesktopFileChooser chooser;
    static DesktopShell shell;
    static DialogPresenter presenter;
    static DesktopPrintDialogs printDialogs;
    Gateway::SetDesktopPrintDialogs(&printDialogs);
    Gateway::SetDesktopFileChooser(&chooser);
    Gateway::SetDesktopShell(&shell);
    Gateway::SetPresenter(&presenter);
}

void DesktopGateway::SetMainForm(QWidget *form) { g_mainForm = form; }
QWidget *DesktopGateway::MainForm() { return g_mainForm; }

} // namespace kit

// The caller owns the dialog and may adjust it further before showing it. The second message and
// the option are set only when their text is not empty.
std::unique_ptr<TznDialog> NewDialog(const QString &aTitle, const QString &aMessage, const QString &aSecondMessage,
                                     const QString &aCloseText, const QString &anOptionText)
{
    auto dialog = std::make_unique<TznDialog>(kit::DesktopGateway::MainForm());
    dialog->SetTitle(aTitle);
    dialog->SetMessageText(aMessage);
    dialog->SetCloseBtText(aCloseText);
    dialog->SetIconContext(icInfo);
    if (!aSecondMessage.isEmpty())
        dialog->SetSecondMessagText(aSecondMessage);
    if (!anOptionText.isEmpty())
        dialog->SetOptionText(anOptionText);
    return dialog;
}

