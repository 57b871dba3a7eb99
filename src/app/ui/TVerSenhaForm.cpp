/*
 * Asks for a password in a modal box and hands the typed text to the caller without checking it
 * against anything. LerSenha runs the box and looks at its result, while btOKClick refuses an
 * empty field before that result can count as a confirmation. The error label starts hidden and is
 * filled only by that refusal.
 */
#include "app/ui/TVerSenhaForm.h"

#include "app/ui/LockPicture.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "base/Protegido.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TVerSenhaForm::TVerSenhaForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("VerSenhaForm"));
    setWindowTitle(QStringLiteral("Senha"));
    setMinimumWidth(360);

    imgCadeado = new QLabel(this);
    imgCadeado->setObjectName(QStringLiteral("imgCadeado"));
    imgCadeado->setPixmap(LockPicture(48));
    imgCadeado->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    lbMensagem = new QLabel(QStringLiteral("Para continuar entre com a senha atual"), this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbSenha = new QLabel(QStringLiteral("Senha"), this);
    lbSenha->setObjectName(QStringLiteral("lbSenha"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    // Typing and pasting stop at 20 characters, so a longer password can't be entered here.
    edtSenha->setMaxLength(20);
    lbSenha->setBuddy(edtSenha);

    lbDica = new QLabel(QStringLiteral("A verificação da senha faz distinção entre maiúsculas e minúsculas."), this);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    lbDica->setWordWrap(true);
    QFont small = lbDica->font();
    // Scales the inherited size instead of fixing one: a 10-point font gives 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lbDica->setFont(small);
    lbDica->setStyleSheet(QStringLiteral("color: gray;"));

    lbErro = new QLabel(this);
    lbErro->setObjectName(QStringLiteral("lbErro"));
    lbErro->setStyleSheet(QStringLiteral("color: red; border: 1px solid red; padding: 3px;"));
    // A hidden label takes no room in the layout; showing it later pushes the fields to make
    // space.
    lbErro->hide();

    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel, daCancel);
    kit::Ligar(btOK, &TznButton::clicked, this, &TVerSenhaForm::btOKClick);

    auto *fields = new QVBoxLayout;
    fields->addWidget(lbMensagem);
    fields->addWidget(lbSenha);
    fields->addWidget(edtSenha);
    fields->addWidget(lbDica);
    fields->addWidget(lbErro);
    auto *top = new QHBoxLayout;
    top->addWidget(imgCadeado, 0, Qt::AlignTop);
    top->addLayout(fields, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancelar);
    auto *form = new QVBoxLayout(this);
    form->addLayout(top, 1);
    form->addSpacing(8);
    form->addLayout(buttons);

    // The box isn't visible yet; Qt remembers this widget and gives it the focus when the window
    // becomes active.
    edtSenha->setFocus();
}

// Senha is written only on kit::mrOk; on any other result it keeps what the caller passed in. The
// text goes out as typed, with no trimming.
bool TVerSenhaForm::LerSenha(QString &Senha)
{
    TVerSenhaForm form;
    if (form.exec() != kit::mrOk)
        return false;
    Senha = form.edtSenha->text();
    return true;
}

void TVerSenhaForm::btOKClick()
{
    // Hides the message of an earlier refused attempt before the field is judged again.
    lbErro->hide();
    if (!edtSenha->text().isEmpty())
        return;
    // Clears the confirmation for an empty field, so LerSenha doesn't take it as accepted. A field
    // holding only spaces isn't empty and passes.
    setResult(0);
    lbErro->setText(QStringLiteral("É preciso informar uma senha."));
    lbErro->show();
    edtSenha->clear();
    edtSenha->setFocus();
}
