#pragma once
// The message dialog every user message goes through: a large icon, a main message, an
// optional second message, an optional check box and up to three kit buttons on a
// tinted bottom strip. Built in code; shown modally by ShowDialog.

#include <QString>
#include <memory>

class QCheckBox;
class QDialog;
class QLabel;
class QWidget;
class TznButton;
namespace kit { struct MessageRequest; }

enum TznDefaultButton { dbNone, dbCloseBt, dbConfirmBt, dbExtraBt };
enum TznIconContext { icInfo, icWarning, icError, icQuestion };

class TznDialog
{
public:
    explicit TznDialog(QWidget *anOwner = nullptr);
    ~TznDialog();
    TznDialog(const TznDialog &) = delete;
    TznDialog &operator=(const TznDialog &) = delete;

    TznDefaultButton DefaultButton() const { return m_defaultButton; }
    void SetDefaultButton(TznDefaultButton value) { m_defaultButton = value; }
    bool DefaultHot() const { return m_defaultHot; }
    void SetDefaultHot(bool value) { m_defaultHot = value; }
    bool CloseBtRed() const { return m_closeBtRed; }
    void SetCloseBtRed(bool value) { m_closeBtRed = value; }
    TznIconContext IconContext() const { return m_iconContext; }
    void SetIconContext(TznIconContext value) { m_iconContext = value; }
    bool HideIcon() const { return m_hideIcon; }
    void SetHideIcon(bool value) { m_hideIcon = value; }

    QString Title() const { return m_title; }
    void SetTitle(const QString &value);
    QString MessageText() const { return m_messageText; }
    void SetMessageText(const QString &value);
    QString SecondMessagText() const { return m_secondMessageText; }
    void SetSecondMessagText(const QString &value);
    QString OptionText() const { return m_optionText; }
    void SetOptionText(const QString &value);
    QString CloseBtText() const { return m_closeBtText; }
    void SetCloseBtText(const QString &value);
    QString ConfirmBtText() const { return m_confirmBtText; }
    void SetConfirmBtText(const QString &value);
    QString ExtraBtText() const { return m_extraBtText; }
    void SetExtraBtText(const QString &value);
    bool OptionChecked() const { return m_optionChecked; }

    // Lays the dialog out, shows it modally (or asks the installed responder) and
    // returns the modal result: 6 confirm, 2 close or Esc, 4 extra.
    int ShowDialog();

    // The layout step of ShowDialog on its own, and the request it makes of it.
    void LayOut();
    kit::MessageRequest Request() const;

    QDialog *Form() const { return m_form; }
    TznButton *CloseButton() const { return m_closeBt; }
    TznButton *ConfirmButton() const { return m_confirmBt; }
    TznButton *ExtraButton() const { return m_extraBt; }

private:
    int answerFromResponder();
    TznButton *defaultButtonWidget() const;

    TznDefaultButton m_defaultButton = dbNone;
    bool m_defaultHot = false;
    bool m_closeBtRed = false;
    TznIconContext m_iconContext = icInfo;
    bool m_hideIcon = false;
    QString m_title;
    QString m_messageText;
    QString m_secondMessageText;
    QString m_optionText;
    QString m_closeBtText;
    QString m_confirmBtText;
    QString m_extraBtText;
    bool m_optionChecked = false;

    QDialog *m_form = nullptr;
    QWidget *m_iconPanel = nullptr;
    QLabel *m_iconImage = nullptr;
    QWidget *m_contentPanel = nullptr;
    QWidget *m_bottomPanel = nullptr;
    QLabel *m_mainLabel = nullptr;
    QLabel *m_secondLabel = nullptr;
    QWidget *m_optionPanel = nullptr;
    QCheckBox *m_optionBox = nullptr;
    TznButton *m_closeBt = nullptr;
    TznButton *m_confirmBt = nullptr;
    TznButton *m_extraBt = nullptr;
};

// A dialog with the close button only, not shown; owned by the main form. The second
// message and the option box are set only when their text is not empty.
std::unique_ptr<TznDialog> NewDialog(const QString &aTitle, const QString &aMessage, const QString &aSecondMessage,
                                     const QString &aCloseText, const QString &anOptionText);
