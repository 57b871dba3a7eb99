/*
 * Shows the starting date of a balance and asks for a new opening value, next to a position given
 * by the caller. The constructor builds and sizes the panel; AlterarSaldoInicial fills in the
 * date, places it, runs it modally and hands back the amount. Nothing is stored here: the caller
 * gets the result code and the value.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TAjustarSaldoForm.h"

#include "accounts/ui/ContaCampos.h"
#include "data/BrFormat.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TAjustarSaldoForm::TAjustarSaldoForm(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("AjustarSaldoForm"));
    setWindowTitle(QStringLiteral("Ajustar Saldo"));
    lbTitulo = new QLabel(QStringLiteral("Alterar o saldo inicial da conta"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setBold(true);
    lbTitulo->setFont(f);
    lbDataCaption = new QLabel(QStringLiteral("Data inicial do saldo"), this);
    lbDataInicial = new QLabel(this);
    lbDataInicial->setObjectName(QStringLiteral("lbDataInicial"));
    edtSaldo = new TMoneyEdit(this);
    edtSaldo->setObjectName(QStringLiteral("edtSaldo"));
    lbSaldo = new QLabel(QStringLiteral("Novo saldo inicial"), this);
    lbSaldo->setBuddy(edtSaldo);
    btAplicar = new TznButton(QStringLiteral("Aplicar"), this);
    btAplicar->setObjectName(QStringLiteral("btAplicar"));
    btAplicar->SetDefaultAction(daDefault);
    btAplicar->SetModalResult(1);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetDefaultAction(daCancel);
    btCancelar->SetModalResult(2);

    auto *form = new QFormLayout;
    form->addRow(lbDataCaption, lbDataInicial);
    form->addRow(lbSaldo, edtSaldo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btAplicar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addLayout(form);
    layout->addLayout(botoes);
    // Fixing the size also resizes the panel at once, so width() is already right when
    // AlterarSaldoInicial positions it before exec().
    setFixedSize(sizeHint().expandedTo(QSize(260, 130)));
}

// Esc gives 2, the same result as btCancelar, instead of QDialog's 0.
void TAjustarSaldoForm::reject() { done(2); }

int TAjustarSaldoForm::AlterarSaldoInicial(int aTop, int aLeft, const QDate &aDataInicial, Money &aSaldo)
{
    TAjustarSaldoForm form(kit::DesktopGateway::MainForm());
    form.lbDataInicial->setText(BrFormat::formatDate(aDataInicial));
    // The right edge is the anchor: with aLeft 900 and a width of 260, the panel starts at x =
    // 640.
    form.move(aLeft - form.width(), aTop);
    form.edtSaldo->setFocus();
    const int result = form.exec();
    // On any result other than 1 aSaldo keeps the value the caller passed in.
    if (result == 1)
        aSaldo = form.edtSaldo->value();
    return result;
}
