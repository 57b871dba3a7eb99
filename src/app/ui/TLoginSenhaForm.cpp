/*
 * Asks for the access password in a modal dialog and reports whether it was accepted. VerSenha
 * runs the dialog with a checking function, btContinuarClick passes the typed text to that
 * function, and MostrarErroSenha prepares the field for another try after a failure. Leaving by
 * any result other than OK passes through done, which asks for confirmation first.
 */
#include "app/ui/TLoginSenhaForm.h"

#include "app/App.Consts.h"
#include "app/ui/LockPicture.h"
#include "app/TConfigData.h"
#include "kit/TznButton.h"
#include "base/znDialogs.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Limit in characters for the password field; QLineEdit accepts no typing beyond it.
const int kMaxSenha = 20;
}

// The checking function is kept in FConfere, so the dialog itself does not know where the password
// is stored. The explicit window hints ask for just a title and a close button.
TLoginSenhaForm::TLoginSenhaForm(TConfereSenha aConfere, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FConfere(std::move(aConfere))
{
    setObjectName(QStringLiteral("LoginSenhaForm"));
    setWindowTitle(QStringLiteral("Senha | ") + TituloProduto);
    setMinimumWidth(440);

    imgCadeado = new QLabel(this);
    imgCadeado->setObjectName(QStringLiteral("imgCadeado"));
    imgCadeado->setPixmap(LockPicture(48));
    imgCadeado->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    lbMensagem = new QLabel(QStringLiteral("O acesso ao Talvoro foi protegido por senha."), this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    QFont bold = lbMensagem->font();
    bold.setBold(true);
    lbMensagem->setFont(bold);
    lbMensagem2 = new QLabel(QStringLiteral("Por favor, informe a senha para continuar."), this);
    lbMensagem2->setObjectName(QStringLiteral("lbMensagem2"));

    lbSenha = new QLabel(QStringLiteral("Senha"), this);
    lbSenha->setObjectName(QStringLiteral("lbSenha"));
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(kMaxSenha);
    lbSenha->setBuddy(edtSenha);

    lbDica = new QLabel(QStringLiteral("A verificação da senha faz distinção entre maiúsculas e minúsculas."), this);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    lbDica->setWordWrap(true);
    QFont small = lbDica->font();
    // Scales from the current font instead of fixing a size: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lbDica->setFont(small);
    lbDica->setStyleSheet(QStringLiteral("color: gray;"));

    lbErro = new QLabel(QStringLiteral("A senha está incorreta."), this);
    lbErro->setObjectName(QStringLiteral("lbErro"));
    lbErro->setStyleSheet(QStringLiteral("color: red; border: 1px solid red; padding: 3px;"));
    lbErro->setWordWrap(true);
    // Hidden until MostrarErroSenha supplies the message for a failed try.
    lbErro->hide();

    btContinuar = TznButton::DialogButton(this, QStringLiteral("btContinuar"), QStringLiteral("Continuar >"), kit::mrOk, daDefault, 100);
    btSair = TznButton::DialogButton(this, QStringLiteral("btSair"), QStringLiteral("Sair"), kit::mrCancel, daCancel);
    kit::Ligar(btContinuar, &TznButton::clicked, this, &TLoginSenhaForm::btContinuarClick);

    auto *fields = new QVBoxLayout;
    fields->addWidget(lbMensagem);
    fields->addWidget(lbMensagem2);
    fields->addSpacing(8);
    fields->addWidget(lbSenha);
    fields->addWidget(edtSenha);
    fields->addWidget(lbDica);
    fields->addWidget(lbErro);
    fields->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addWidget(imgCadeado, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(fields, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btContinuar);
    buttons->addWidget(btSair);

    auto *form = new QVBoxLayout(this);
    form->addLayout(top, 1);
    form->addSpacing(8);
    form->addLayout(buttons);

    edtSenha->setFocus();
}

// ConfigData is used when the check runs, not when the dialog opens, and must exist by then.
bool TLoginSenhaForm::VerSenha()
{
    return VerSenha([](const QString &aSenha) { return ConfigData->SenhaConfere(aSenha); });
}

// True only when the dialog ended with OK; leaving the prompt gives false, and the caller decides
// what follows.
bool TLoginSenhaForm::VerSenha(const TConfereSenha &aConfere)
{
    TLoginSenhaForm form(aConfere);
    return form.exec() == kit::mrOk;
}

// An empty field is turned down without calling FConfere, so the checking function never receives
// an empty password from here.
void TLoginSenhaForm::btContinuarClick()
{
    lbErro->hide();
    // The button has already set the OK result; a failed check takes it back.
    if (edtSenha->text().isEmpty()) {
        setResult(0);
        MostrarErroSenha(QStringLiteral("Por favor, entre com a senha."));
    } else if (!FConfere(edtSenha->text())) {
        setResult(0);
        MostrarErroSenha(QStringLiteral("A senha está incorreta!"));
    }
}

// Clears the rejected text and returns the focus, so the next attempt starts from an empty field.
void TLoginSenhaForm::MostrarErroSenha(const QString &aMensagem)
{
    lbErro->setText(aMensagem);
    lbErro->show();
    edtSenha->clear();
    edtSenha->setFocus();
}

// QDialog sends Esc and the window's close button through here as well, so they get the same
// question as "Sair". Returning without calling the base method keeps the dialog open; an OK
// result passes without a question.
void TLoginSenhaForm::done(int r)
{
    if (r != kit::mrOk
        && ConfirmarPadraoNao(QStringLiteral("Tem certeza que deseja sair do ") + TituloProduto + QStringLiteral("?"))
               != kit::mrYes)
        return;
    QDialog::done(r);
}
