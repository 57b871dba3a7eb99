/*
 * Builds the modal message boxes: questions that return a kit::mr* code and notices that return
 * the state of their option. All but ConfirmYesNoCancel start from NewDialog, which only prepares
 * the dialog; the icon, the sound, the showing and the reading of the answer follow in the calling
 * function. ConfirmYesNoCancel uses a QMessageBox instead and first lets kit::Gateway answer in
 * its place. Each dialog lives for one call, so its option has to be read before the function
 * returns.
 */
#include "kit/znDialogs.h"

#include "kit/Gateway.h"
#include "kit/TznDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kTituloConfirmacao = QStringLiteral("Confirmação");

// Reduces the answer to two codes: a result other than mrYes, however the dialog was left, becomes
// mrNo, so callers can test for one value. The empty option text makes NewDialog leave the option
// unset.
int confirm(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
            const QString &aCloseText, bool aDefaultHot, TznDefaultButton defaultButton)
{
    auto dialog = NewDialog(kTituloConfirmacao, aMessage, aSecondMessage, aCloseText, QString());
    dialog->SetIconContext(icQuestion);
    dialog->SetConfirmBtText(aConfirmText);
    dialog->SetDefaultButton(defaultButton);
    dialog->SetDefaultHot(aDefaultHot);
    // The sound comes before ShowDialog because that call returns only once there is an answer.
    kit::Gateway::Beep(QStringLiteral("SYSTEMQUESTION"));
    return dialog->ShowDialog() == kit::mrYes ? kit::mrYes : kit::mrNo;
}

// The result of ShowDialog is dropped, since a notice asks nothing; what goes back is whether the
// option was ticked.
bool closeOnly(const QString &title, TznIconContext icon, const QString &sound, const QString &aMessage,
               const QString &aSecondMessage, const QString &aCloseText, const QString &anOptionText)
{
    auto dialog = NewDialog(title, aMessage, aSecondMessage, aCloseText, anOptionText);
    dialog->SetIconContext(icon);
    kit::Gateway::Beep(sound);
    dialog->ShowDialog();
    return dialog->OptionChecked();
}

} // namespace

// Hands over a dialog that is filled but not yet shown; the caller owns it through the unique_ptr.
// The icon set here is a default that the callers in this file replace with their own.
std::unique_ptr<TznDialog> NewDialog(const QString &aTitle, const QString &aMessage, const QString &aSecondMessage,
                                     const QString &aCloseText, const QString &anOptionText)
{
    auto dialog = std::make_unique<TznDialog>(kit::Gateway::MainForm());
    dialog->SetTitle(aTitle);
    dialog->SetMessageText(aMessage);
    dialog->SetCloseBtText(aCloseText);
    dialog->SetIconContext(icInfo);
    // An empty second message or option text means that part is not wanted, so its setter is not
    // called at all.
    if (!aSecondMessage.isEmpty())
        dialog->SetSecondMessagText(aSecondMessage);
    if (!anOptionText.isEmpty())
        dialog->SetOptionText(anOptionText);
    return dialog;
}

int ConfirmDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                  const QString &aCloseText, bool aDefaultHot)
{
    return confirm(aMessage, aSecondMessage, aConfirmText, aCloseText, aDefaultHot, dbConfirmBt);
}

// Differs from ConfirmDialog only in the default button, which is the close button here.
int ConfirmDialogDefaultClose(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                              const QString &aCloseText, bool aDefaultHot)
{
    return confirm(aMessage, aSecondMessage, aConfirmText, aCloseText, aDefaultHot, dbCloseBt);
}

// Packs the button and the option into one code. Confirm gives mrYes, or mrRetry with the option
// ticked; otherwise the result is mrNo, or mrYesToAll with it ticked. A caller must therefore
// accept mrRetry as well as mrYes for consent, and read mrYesToAll as a refusal.
int ConfirmDialogOption(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                        const QString &aCloseText, const QString &anOptionText)
{
    auto dialog = NewDialog(kTituloConfirmacao, aMessage, aSecondMessage, aCloseText, anOptionText);
    dialog->SetIconContext(icQuestion);
    dialog->SetConfirmBtText(aConfirmText);
    dialog->SetDefaultButton(dbNone);
    kit::Gateway::Beep(QStringLiteral("SYSTEMQUESTION"));
    const int result = dialog->ShowDialog();
    const bool checked = dialog->OptionChecked();
    if (result == kit::mrYes)
        return checked ? kit::mrRetry : kit::mrYes;
    return checked ? kit::mrYesToAll : kit::mrNo;
}

bool ErrorDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                 const QString &anOptionText)
{
    return closeOnly(QStringLiteral("Erro"), icError, QStringLiteral("SYSTEMHAND"), aMessage, aSecondMessage,
                     aCloseText, anOptionText);
}

// Plays the same sound as WarningDialog; the title and the icon tell the two apart.
bool InformationDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                       const QString &anOptionText)
{
    return closeOnly(QStringLiteral("Informação"), icInfo, QStringLiteral("SYSTEMEXCLAMATION"), aMessage,
                     aSecondMessage, aCloseText, anOptionText);
}

bool WarningDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                   const QString &anOptionText)
{
    return closeOnly(QStringLiteral("Aviso"), icWarning, QStringLiteral("SYSTEMEXCLAMATION"), aMessage,
                     aSecondMessage, aCloseText, anOptionText);
}

// The QMessageBox is built even when the gateway answers, because the request takes its button
// captions from it.
int ConfirmYesNoCancel(const QString &aMessage)
{
    QMessageBox box(QMessageBox::Question, kTituloConfirmacao, aMessage,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, kit::Gateway::MainForm());
    box.setObjectName(QStringLiteral("ConfirmYesNoCancel"));
    box.setDefaultButton(QMessageBox::Yes);
    // Esc or closing the window then counts as Cancel and not as No.
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setObjectName(QStringLiteral("btYes"));
    box.button(QMessageBox::No)->setObjectName(QStringLiteral("btNo"));
    box.button(QMessageBox::Cancel)->setObjectName(QStringLiteral("btCancel"));

    kit::MessageRequest request;
    request.kind = kit::MessageKind::PlatformQuestion;
    request.title = kTituloConfirmacao;
    request.text = aMessage;
    request.buttons = {{kit::MessageButton::Confirm, box.button(QMessageBox::Yes)->text()},
                       {kit::MessageButton::Close, box.button(QMessageBox::No)->text()},
                       {kit::MessageButton::Cancel, box.button(QMessageBox::Cancel)->text()}};
    // These two must match the box's default and escape buttons above, so that an answer through
    // the gateway means the same as a key pressed in the box.
    request.enterButton = kit::MessageButton::Confirm;
    request.escapeButton = kit::MessageButton::Cancel;

    kit::MessageAnswer answer;
    // When Respond returns true, its answer is used and exec is not reached. Enter counts as yes
    // because Confirm is the enter button; an action not listed here becomes mrCancel.
    if (kit::Gateway::Respond(request, &answer)) {
        switch (answer.action) {
        case kit::MessageAction::Confirm:
        case kit::MessageAction::Enter: return kit::mrYes;
        case kit::MessageAction::Close: return kit::mrNo;
        default: return kit::mrCancel;
        }
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return kit::mrYes;
    case QMessageBox::No: return kit::mrNo;
    default: return kit::mrCancel;
    }
}
