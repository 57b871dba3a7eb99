/*
 * Turns each kind of message into a kit::MessageRequest, puts it to kit::Gateway and translates
 * the answer into a modal-result number or the state of the option box. The two-button questions
 * and the close-only messages fill their request through one builder, which settles the default,
 * Enter and Esc buttons, and they beep before asking. ConfirmYesNoCancel fills its own request,
 * with three buttons and no beep. Nothing is kept between calls.
 */
#include "base/znDialogs.h"

#include "base/Gateway.h"

namespace {

using kit::MessageButton;

const QString kTituloConfirmacao = QStringLiteral("Confirmação");

// The message dialog's own rules: the close button is always there, the confirm button
// when it has a caption; Enter presses the default button, Esc the close button unless
// that is the default; a dialog without a confirm button has the close button as default.
kit::MessageRequest request(kit::MessageKind kind, const QString &title, const QString &aMessage,
                            const QString &aSecondMessage, const QString &aConfirmText,
                            const QString &aCloseText, const QString &anOptionText, MessageButton defaultButton)
{
    kit::MessageRequest r;
    r.kind = kind;
    r.title = title;
    r.text = aMessage;
    r.secondText = aSecondMessage;
    r.optionText = anOptionText;
    // Without a confirm caption the caller's default is overridden, because Confirm would then
    // name a button that the list does not hold.
    if (!aConfirmText.isEmpty())
        r.buttons.append({MessageButton::Confirm, aConfirmText});
    else
        defaultButton = MessageButton::Close;
    r.buttons.append({MessageButton::Close, aCloseText});
    r.defaultButton = defaultButton;
    // A default of None still needs a target for Enter, so the first button takes it. That is
    // Confirm, since a request without a confirm button had its default changed to Close above.
    r.enterButton = defaultButton != MessageButton::None ? defaultButton : r.buttons.constFirst().role;
    r.escapeButton = defaultButton == MessageButton::Close ? MessageButton::None : MessageButton::Close;
    return r;
}

// Shared by the two plain questions, which differ only in their default button. Whatever comes
// back other than Confirm counts as No, so a role added to the gateway later would read as a
// refusal here.
int confirm(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
            const QString &aCloseText, bool aDefaultHot, MessageButton defaultButton)
{
    kit::MessageRequest r = request(kit::MessageKind::Question, kTituloConfirmacao, aMessage, aSecondMessage,
                                    aConfirmText, aCloseText, QString(), defaultButton);
    r.defaultHot = aDefaultHot;
    kit::Gateway::Beep(QStringLiteral("SYSTEMQUESTION"));
    return kit::Gateway::Ask(r) == MessageButton::Confirm ? kit::mrYes : kit::mrNo;
}

bool closeOnly(kit::MessageKind kind, const QString &title, const QString &sound, const QString &aMessage,
               const QString &aSecondMessage, const QString &aCloseText, const QString &anOptionText)
{
    // The empty confirm caption is what makes request() leave the close button alone in the
    // dialog.
    const kit::MessageRequest r = request(kind, title, aMessage, aSecondMessage, QString(), aCloseText,
                                          anOptionText, MessageButton::Close);
    kit::Gateway::Beep(sound);
    // Starts as false so that the result is defined even if the gateway leaves it untouched.
    bool checked = false;
    kit::Gateway::Ask(r, &checked);
    return checked;
}

} // namespace

int ConfirmDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                  const QString &aCloseText, bool aDefaultHot)
{
    return confirm(aMessage, aSecondMessage, aConfirmText, aCloseText, aDefaultHot, MessageButton::Confirm);
}

int ConfirmDialogDefaultClose(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                              const QString &aCloseText, bool aDefaultHot)
{
    return confirm(aMessage, aSecondMessage, aConfirmText, aCloseText, aDefaultHot, MessageButton::Close);
}

int ConfirmDialogOption(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                        const QString &aCloseText, const QString &anOptionText)
{
    // None marks neither button as the default; with a confirm caption given, request() still
    // points Enter at Confirm and Esc at Close.
    const kit::MessageRequest r = request(kit::MessageKind::Question, kTituloConfirmacao, aMessage, aSecondMessage,
                                          aConfirmText, aCloseText, anOptionText, MessageButton::None);
    kit::Gateway::Beep(QStringLiteral("SYSTEMQUESTION"));
    bool checked = false;
    const MessageButton pressed = kit::Gateway::Ask(r, &checked);
    // The box counts for both buttons, so a refusal with it checked gives 10 and not 7. A caller
    // that tests only for mrNo would miss that case.
    if (pressed == MessageButton::Confirm)
        return checked ? kit::mrRetry : kit::mrYes;
    return checked ? kit::mrYesToAll : kit::mrNo;
}

bool ErrorDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                 const QString &anOptionText)
{
    return closeOnly(kit::MessageKind::Error, QStringLiteral("Erro"), QStringLiteral("SYSTEMHAND"), aMessage,
                     aSecondMessage, aCloseText, anOptionText);
}

bool InformationDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                       const QString &anOptionText)
{
    return closeOnly(kit::MessageKind::Information, QStringLiteral("Informação"),
                     QStringLiteral("SYSTEMEXCLAMATION"), aMessage, aSecondMessage, aCloseText, anOptionText);
}

bool WarningDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                   const QString &anOptionText)
{
    return closeOnly(kit::MessageKind::Warning, QStringLiteral("Aviso"), QStringLiteral("SYSTEMEXCLAMATION"),
                     aMessage, aSecondMessage, aCloseText, anOptionText);
}

int ConfirmYesNoCancel(const QString &aMessage)
{
    // Filled by hand because request() knows only a confirm and a close button, and would point
    // Esc at Close, which means No here.
    kit::MessageRequest r;
    r.kind = kit::MessageKind::PlatformQuestion;
    r.title = kTituloConfirmacao;
    r.text = aMessage;
    // Qt's own captions in Portuguese, as its translated message box shows them.
    r.buttons = {{MessageButton::Confirm, QStringLiteral("&Sim")},
                 {MessageButton::Close, QStringLiteral("&Não")},
                 {MessageButton::Cancel, QStringLiteral("Cancelar")}};
    r.defaultButton = MessageButton::Confirm;
    r.enterButton = MessageButton::Confirm;
    r.escapeButton = MessageButton::Cancel;
    // The Close role carries the No caption in this box, so it must not be read as a dismissal.
    // Esc arrives as Cancel, and the default branch turns that and other roles into 2.
    switch (kit::Gateway::Ask(r)) {
    case MessageButton::Confirm: return kit::mrYes;
    case MessageButton::Close: return kit::mrNo;
    default: return kit::mrCancel;
    }
}
