/*
 * Asks for a percentage in a small modal dialog and hands it back as Money. LerValor builds the
 * form on the stack, runs it and copies the number out only when exec returns kit::mrOk, so a
 * cancelled dialog leaves the caller's PercValor as it was. The apply handler accepts values above
 * zero; anything else resets the dialog's result, shows a message and returns the focus to the
 * field.
 */
#include "reports/ui/TValorPercForm.h"

#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "kit/TznButton.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

TValorPercForm::TValorPercForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ValorPercForm"));
    setMinimumWidth(300);
    lbMensagem = new QLabel(this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    edtValor = new QDoubleSpinBox(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    // The Brazilian locale makes the comma the decimal mark, as in 2,5.
    edtValor->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    edtValor->setDecimals(3);
    // Zero and negative numbers can be typed here; btAplicarClick is what turns them down, with a
    // message.
    edtValor->setRange(-1000000, 1000000);
    edtValor->setValue(0);
    edtValor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtValor->setAlignment(Qt::AlignRight);
    lbMensagem->setBuddy(edtValor);
    lbPerc = new QLabel(QStringLiteral("%"), this);
    btAplicar = TznButton::DialogButton(this, QStringLiteral("btAplicar"), QStringLiteral("Aplicar"), kit::mrOk, daDefault);
    btCancelar =
        TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel, daCancel);
    kit::Ligar(btAplicar, &TznButton::clicked, this, &TValorPercForm::btAplicarClick);

    auto *valor = new QHBoxLayout;
    valor->addWidget(edtValor, 1);
    valor->addWidget(lbPerc);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btAplicar);
    botoes->addWidget(btCancelar);
    auto *form = new QVBoxLayout(this);
    form->addWidget(lbMensagem);
    form->addLayout(valor);
    form->addSpacing(8);
    form->addLayout(botoes);
    edtValor->setFocus();
    edtValor->selectAll();
}

void TValorPercForm::btAplicarClick()
{
    // Text still being typed is parsed first, so that the test below judges what the field shows.
    edtValor->interpretText();
    if (edtValor->value() > 0)
        return;
    setResult(0);
    MostrarInformacao(QStringLiteral("O valor tem que ser maior que 0."));
    edtValor->setFocus();
}

bool TValorPercForm::LerValor(const QString &aMensagem, const QString &aTitulo, Money &PercValor)
{
    TValorPercForm form;
    form.setWindowTitle(aTitulo);
    form.lbMensagem->setText(aMensagem);
    if (form.exec() != kit::mrOk)
        return false;
    PercValor = Money::fromDouble(form.edtValor->value());
    return true;
}
