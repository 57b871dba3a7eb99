/*
 * Asks for a new password twice in a modal dialog and, when an existing one is being changed, for
 * the current password first. ReceberSenha builds the form on the stack, runs it and copies the
 * new password out only after an OK result. btOKClick makes the checks and takes that result back
 * when one fails. The current password is tested through the function given to the constructor, so
 * the form holds no copy of the stored one.
 */
#include "app/ui/TSenhaForm.h"

#include "app/ui/LockPicture.h"
#include "app/TConfigData.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "base/Protegido.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const int kMaxSenha = 20;

// Sets up the password boxes alike: the typed text is masked and cut at kMaxSenha, so of a pasted
// text of 25 characters only the first 20 stay.
QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kMaxSenha);
    return e;
}

// The label becomes a sibling of the edit, so the edit must already have its parent when this is
// called.
QLabel *captionFor(QLineEdit *edit, const QString &text, const char *name)
{
    auto *l = new QLabel(text, edit->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(edit);
    return l;
}

QLabel *lock(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(LockPicture(48));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFixedWidth(56);
    return l;
}

} // namespace

// aConfere is called only when Alterar is set, so it may be empty for a new password.
TSenhaForm::TSenhaForm(QWidget *AOwner, bool Alterar, TConfereSenha aConfere)
    : QDialog(AOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FAlterar(Alterar)
    , FConfere(std::move(aConfere))
{
    setObjectName(QStringLiteral("SenhaForm"));
    setWindowTitle(Alterar ? QStringLiteral("Alterar Senha") : QStringLiteral("Senha"));
    setMinimumWidth(380);

    pnlSenhaAtual = new QWidget(this);
    pnlSenhaAtual->setObjectName(QStringLiteral("pnlSenhaAtual"));
    imgCadeadoAtual = lock(pnlSenhaAtual, "imgCadeadoAtual");
    edtSenhaAtual = passwordEdit(pnlSenhaAtual, "edtSenhaAtual");
    lbSenhaAtual = captionFor(edtSenhaAtual, QStringLiteral("Senha atual"), "lbSenhaAtual");
    lbInfoAlterar = new QLabel(
        QStringLiteral("Para alterar a senha, primeiro entre com a senha atual e a seguir com a nova senha."),
        pnlSenhaAtual);
    lbInfoAlterar->setObjectName(QStringLiteral("lbInfoAlterar"));
    lbInfoAlterar->setWordWrap(true);
    {
        auto *fields = new QVBoxLayout;
        fields->addWidget(lbInfoAlterar);
        fields->addWidget(lbSenhaAtual);
        fields->addWidget(edtSenhaAtual);
        auto *box = new QHBoxLayout(pnlSenhaAtual);
        box->setContentsMargins(0, 0, 0, 8);
        box->addWidget(imgCadeadoAtual, 0, Qt::AlignTop);
        box->addLayout(fields, 1);
    }

    auto *lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("pnlNovaSenha"));
    imgCadeado = lock(lower, "imgCadeado");
    edtNovaSenha = passwordEdit(lower, "edtNovaSenha");
    lbNovaSenha = captionFor(edtNovaSenha, QStringLiteral("Nova senha"), "lbNovaSenha");
    edtRepetirSenha = passwordEdit(lower, "edtRepetirSenha");
    lbRepetirSenha = captionFor(edtRepetirSenha, QStringLiteral("Repetir senha"), "lbRepetirSenha");
    {
        auto *fields = new QVBoxLayout;
        fields->addWidget(lbNovaSenha);
        fields->addWidget(edtNovaSenha);
        fields->addWidget(lbRepetirSenha);
        fields->addWidget(edtRepetirSenha);
        auto *box = new QHBoxLayout(lower);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(imgCadeado, 0, Qt::AlignTop);
        box->addLayout(fields, 1);
    }

    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel, daCancel);
    kit::Ligar(btOK, &TznButton::clicked, this, &TSenhaForm::btOKClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancelar);

    auto *form = new QVBoxLayout(this);
    form->addWidget(pnlSenhaAtual);
    form->addWidget(lower);
    form->addSpacing(8);
    form->addLayout(buttons);
    // The window keeps to the size its layout asks for: it comes out lower when pnlSenhaAtual is
    // hidden, and the user cannot resize it.
    form->setSizeConstraint(QLayout::SetFixedSize);

    // Changing: the upper panel holds the lock; a new password: the lower fields do.
    pnlSenhaAtual->setVisible(Alterar);
    // One lock is visible at a time. With this one hidden, the lower fields take the full width of
    // their panel.
    imgCadeado->setVisible(!Alterar);
    (Alterar ? edtSenhaAtual : edtNovaSenha)->setFocus();
}

bool TSenhaForm::ReceberSenha(QWidget *AOwner, bool Alterar, QString &Senha)
{
    // ConfigData is read when OK is pressed, not here, and only if Alterar is set. In that case it
    // must not be null by then.
    return ReceberSenha(AOwner, Alterar, Senha,
                        [](const QString &aSenha) { return ConfigData->ConfSenhaConfere(aSenha); });
}

// On any result but OK, Senha stays as the caller passed it.
bool TSenhaForm::ReceberSenha(QWidget *AOwner, bool Alterar, QString &Senha, const TConfereSenha &aConfere)
{
    TSenhaForm form(AOwner, Alterar, aConfere);
    if (form.exec() != kit::mrOk)
        return false;
    Senha = form.edtNovaSenha->text();
    return true;
}

// Stops at the first failed check, so one message is shown at a time. With "abc" in both new boxes
// the size is 3, below MinimoDigitos (4), and the length message appears; "abcd" and "abce" pass
// the length and fail on the repetition.
void TSenhaForm::btOKClick()
{
    QString erro;
    // FAlterar is tested first, which keeps an empty FConfere from being called.
    if (FAlterar && !FConfere(edtSenhaAtual->text()))
        erro = QStringLiteral("A Senha Atual não confere.");
    else if (edtNovaSenha->text().size() < MinimoDigitos)
        erro = QStringLiteral("A Nova senha deve ter ao menos ") + QString::number(MinimoDigitos)
               + QStringLiteral(" dígitos.");
    else if (edtNovaSenha->text() != edtRepetirSenha->text())
        erro = QStringLiteral("A Nova senha não confere com a senha Repetida.");
    // Leaving here keeps the OK result, and ReceberSenha then reads edtNovaSenha.
    if (erro.isEmpty())
        return;
    // The button has already set the OK result; a failed check keeps the dialog open.
    setResult(0);
    MostrarInformacao(erro);
}
