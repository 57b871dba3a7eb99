/*
 * Asks for a month and a year and turns them into a new invoice for one account. When shown, the
 * dialog proposes the month that MesProposto derives from the account's UltVencFatura; accept()
 * then builds the due date and refuses it if the account has no due day or already has an invoice
 * for that date. The date travels back in FVencimento, and the static AdicionarFatura stores the
 * invoice after the dialog is gone.
 */
#include "accounts/ui/TAdicionarFaturaForm.h"
#include "base/Protegido.h"

#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "base/kxDialogs.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TAdicionarFaturaForm::TAdicionarFaturaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdicionarFaturaForm"));
    setWindowTitle(QStringLiteral("Adicionar Fatura"));
    lbTexto = new QLabel(QStringLiteral("Adicionar Fatura para o mês de"), this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    // The order matters: the index is the month minus one, so showEvent subtracts 1 and accept()
    // adds it back.
    cbMes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                     QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"),
                     QStringLiteral("Agosto"), QStringLiteral("Setembro"), QStringLiteral("Outubro"),
                     QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    edtAno = new QSpinBox(this);
    edtAno->setObjectName(QStringLiteral("edtAno"));
    edtAno->setRange(2010, 2050);
    btAdicionar = new TznButton(QStringLiteral("Adicionar"), this);
    btAdicionar->setObjectName(QStringLiteral("btAdicionar"));
    btAdicionar->SetDefaultAction(daDefault);
    // Wired to accept() instead of being given a modal result as btCancelar is, so a refused month
    // leaves the dialog open.
    kit::Ligar(btAdicionar, &QAbstractButton::clicked, this, &TAdicionarFaturaForm::accept);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetDefaultAction(daCancel);
    btCancelar->SetModalResult(2);

    auto *linha = new QHBoxLayout;
    linha->addWidget(cbMes, 1);
    linha->addWidget(edtAno);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btAdicionar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTexto);
    layout->addLayout(linha);
    layout->addSpacing(8);
    layout->addLayout(botoes);
}

// Reads FContaId, so the account must be set before exec(). A proposed year outside 2010 to 2050
// is clamped by the spin box.
void TAdicionarFaturaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QDate proposto = TFaturaContaData::MesProposto(FaturaContaData->UltVencFatura(FContaId));
    cbMes->setCurrentIndex(proposto.month() - 1);
    edtAno->setValue(proposto.year());
}

void TAdicionarFaturaForm::accept()
{
    const int dia = ContaData->DiaVencimento(FContaId);
    // A card without a due day has no due date to give the invoice.
    if (dia < 1) {
        MostrarInformacao(QStringLiteral("É preciso informar o Dia do Vencimento"));
        return;
    }
    // With "Fevereiro" (index 1) and 2024 chosen, the call asks for month 2 of 2024 and the
    // account's due day.
    const QDate venc = TFaturaContaData::DiaNoMes(edtAno->value(), cbMes->currentIndex() + 1, dia);
    if (FaturaContaData->BuscarFatura(FContaId, venc) >= 0) {
        MostrarInformacao(QStringLiteral("Já existe uma fatura para o mês informado."));
        cbMes->setFocus();
        return;
    }
    FVencimento = venc;
    done(1);
}

// QDialog's own reject would return 0; callers expect 2, also when the dialog is closed with Esc.
void TAdicionarFaturaForm::reject() { done(2); }

int TAdicionarFaturaForm::AdicionarFatura(int aContaId, int &FaturaId)
{
    FaturaId = -1;
    // Without both modules the call counts as cancelled; showEvent and accept() rely on this test
    // and use the pointers directly.
    if (!FaturaContaData || !ContaData)
        return 2;
    QDate vencimento;
    int resultado = 2;
    {
        // The inner block destroys the form before the invoice is stored, so the date is copied
        // out first.
        TAdicionarFaturaForm form(kit::DesktopGateway::MainForm());
        form.FContaId = aContaId;
        resultado = form.exec();
        vencimento = form.FVencimento;
    }
    if (resultado == 1)
        FaturaId = FaturaContaData->AdicionarFatura(aContaId, vencimento);
    return resultado;
}
