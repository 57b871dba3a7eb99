/*
 * Asks, in a modal dialog, how to settle a split whose total differs from the expected value.
 * ConfirmarRateio builds the form, puts the origin's name into its texts and returns the result of
 * exec.
 */
#include "accounts/ui/TRateioOpcaoForm.h"

#include "kit/TznButton.h"

#include <QLabel>
#include <QVBoxLayout>

TRateioOpcaoForm::TRateioOpcaoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RateioOpcaoForm"));
    setWindowTitle(QStringLiteral("Escolha uma opção"));
    auto *layout = new QVBoxLayout(this);
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setWordWrap(true);
    // The caption stays empty here because it names the origin, known only to ConfirmarRateio.
    btAlterarValor = TznButton::DialogButton(this, QStringLiteral("btAlterarValor"), QString(), 1, daDefault, 300);
    btVoltar = TznButton::DialogButton(this, QStringLiteral("btVoltar"),
                                       QStringLiteral("Voltar e continuar editando o rateio"), 2, daCancel, 300);
    layout->addWidget(lbTitulo);
    layout->addWidget(btAlterarValor);
    layout->addWidget(btVoltar);
    resize(380, 160);
}

int TRateioOpcaoForm::ConfirmarRateio(const QString &anOrigem)
{
    TRateioOpcaoForm form;
    form.lbTitulo->setText(QStringLiteral("O Total do Rateio está diferente do Valor do %1. Por favor, escolha a seguir"
                                          " o que quer fazer:")
                               .arg(anOrigem));
    form.btAlterarValor->setText(QStringLiteral("Alterar o Valor do %1 e conluir o rateio").arg(anOrigem));
    // Closing the window from its frame gives QDialog's 0, so callers should test for 1.
    return form.exec();
}
