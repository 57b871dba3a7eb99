#pragma once
// The message routines. Each describes its message and asks the gateway, which has the
// installed responder answer it or the screen tier show it in the kit's message dialog,
// and returns a result in the platform's modal-result numbers: 6 Yes, 7 No, 2 Cancel, and
// 4 / 10 for a confirm / close with the option box checked.

#include <QString>

// "Confirmação": confirm (default) gives 6, anything else 7.
int ConfirmDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                  const QString &aCloseText, bool aDefaultHot);
// As ConfirmDialog, but the close button is the default (Enter answers No, Esc does nothing).
int ConfirmDialogDefaultClose(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                              const QString &aCloseText, bool aDefaultHot);
// Confirm: 6, or 4 with the box checked; close: 7, or 10 with the box checked.
int ConfirmDialogOption(const QString &aMessage, const QString &aSecondMessage, const QString &aConfirmText,
                        const QString &aCloseText, const QString &anOptionText);
// "Erro", "Informação", "Aviso": the close button only; the result is the option box's state.
bool ErrorDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                 const QString &anOptionText);
bool InformationDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                       const QString &anOptionText);
bool WarningDialog(const QString &aMessage, const QString &aSecondMessage, const QString &aCloseText,
                   const QString &anOptionText);
// The platform's own Yes/No/Cancel box: 6, 7 or 2.
int ConfirmYesNoCancel(const QString &aMessage);

namespace kit {
// The modal-result numbers the routines return.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                   mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };
}
