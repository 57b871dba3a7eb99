/*
 * Lists the invoices of one account in a modal dialog and returns the chosen id and due date. It
 * borrows the shared query qrViewFatura: carregar notes whether it was open and with which
 * condition before reopening it for this account, and the destructor puts that back.
 * SelFaturaComVenc sets the account, date and filter before carregar reads them, then copies the
 * choice out when the result is 1.
 */
#include "accounts/ui/TSelecionarFaturaForm.h"
#include "base/Protegido.h"

#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "base/kxDialogs.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TSelecionarFaturaForm::TSelecionarFaturaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelecionarFaturaForm"));
    setWindowTitle(QStringLiteral("Escolher Fatura"));
    lbDescricao = new QLabel(QStringLiteral("Escolha a Fatura que deseja utilizar:"), this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setWordWrap(true);
    lstFaturas = new QListWidget(this);
    lstFaturas->setObjectName(QStringLiteral("lstFaturas"));
    lstFaturas->setMinimumHeight(160);
    kit::Ligar(lstFaturas, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    btSelecionar = new TznButton(QStringLiteral("Selecionar"), this);
    btSelecionar->setObjectName(QStringLiteral("btSelecionar"));
    btSelecionar->SetDefaultAction(daDefault);
    // The button has no modal result of its own, so it and the double click both go through
    // accept, which checks that an invoice is selected.
    kit::Ligar(btSelecionar, &QAbstractButton::clicked, this, &TSelecionarFaturaForm::accept);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetDefaultAction(daCancel);
    btCancelar->SetModalResult(2);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btSelecionar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbDescricao);
    layout->addWidget(lstFaturas, 1);
    layout->addLayout(botoes);
    resize(300, 280);
}

// Closes the query and, if it was open before, reopens it with the saved condition so the dialog
// underneath gets its rows back. The null test covers a form destroyed after the data module.
TSelecionarFaturaForm::~TSelecionarFaturaForm()
{
    if (!FaturaContaData)
        return;
    THIBQuery &v = *FaturaContaData->qrViewFatura;
    v.close();
    if (FViewAtiva) {
        v.MacroByName(QStringLiteral("Condition1")).setValue(FViewCondicao);
        v.open();
    }
}

void TSelecionarFaturaForm::carregar()
{
    THIBQuery &v = *FaturaContaData->qrViewFatura;
    // Noted before AbrirFaturaView, which works on the same query.
    FViewAtiva = v.active();
    FViewCondicao = v.MacroByName(QStringLiteral("Condition1")).value();
    FaturaContaData->AbrirFaturaView(FContaId, FSomenteAbertas);
    const QDate sugerido = TFaturaContaData::VencimentoSugerido(ContaData->DiaVencimento(FContaId), FData);
    const int fId = v.fieldByName(QStringLiteral("ID")).index();
    const int fVenc = v.fieldByName(QStringLiteral("VENCIMENTO")).index();
    const int fTexto = v.fieldByName(QStringLiteral("VencimentoStr")).index();
    for (int r = 0; r < v.recordCount(); ++r) {
        auto *item = new QListWidgetItem(v.valueAt(r, fTexto).toString(), lstFaturas);
        item->setData(Qt::UserRole, v.valueAt(r, fId));
        const QDate venc = v.valueAt(r, fVenc).toDate();
        item->setData(Qt::UserRole + 1, venc);
        // The first row with the suggested due date is preselected. The validity test matters
        // because two invalid QDates compare equal: without it, an invoice with no date would
        // match a missing suggestion.
        if (sugerido.isValid() && venc == sugerido && !lstFaturas->currentItem())
            lstFaturas->setCurrentItem(item);
    }
    // With no match nothing is preselected, so the user has to choose rather than confirm an
    // arbitrary invoice.
    if (!lstFaturas->currentItem())
        lstFaturas->setCurrentRow(-1);
}

void TSelecionarFaturaForm::accept()
{
    QListWidgetItem *item = lstFaturas->currentItem();
    // In Qt an item can stay current after being deselected, so both conditions are tested. On
    // failure the dialog stays open.
    if (!item || !item->isSelected()) {
        MostrarInformacao(QStringLiteral("É preciso escolher uma Fatura."));
        lstFaturas->setFocus();
        return;
    }
    FFaturaId = item->data(Qt::UserRole).toInt();
    FVencimento = item->data(Qt::UserRole + 1).toDate();
    done(1);
}

// Escape and the window's close box end here as well in Qt, so they return the same 2 as the
// cancel button instead of QDialog's 0.
void TSelecionarFaturaForm::reject() { done(2); }

// FaturaId is reset before anything can fail, while Vencimento keeps the caller's value unless an
// invoice is chosen. Without the data modules the call returns 2, just like a cancel.
int TSelecionarFaturaForm::SelFaturaComVenc(int aContaId, const QDate &aData, int &FaturaId, QDate &Vencimento,
                                            const QString &aDescricao, bool SomenteAbertas)
{
    FaturaId = -1;
    if (!FaturaContaData || !ContaData)
        return 2;
    TSelecionarFaturaForm form(kit::DesktopGateway::MainForm());
    form.FContaId = aContaId;
    form.FData = aData;
    form.FSomenteAbertas = SomenteAbertas;
    if (!aDescricao.isEmpty())
        form.lbDescricao->setText(aDescricao);
    form.carregar();
    const int resultado = form.exec();
    if (resultado == 1) {
        FaturaId = form.FFaturaId;
        Vencimento = form.FVencimento;
    }
    return resultado;
}

int TSelecionarFaturaForm::SelecionarFatura(int aContaId, const QDate &aData, int &FaturaId,
                                            const QString &aDescricao, bool SomenteAbertas)
{
    QDate vencimento;
    return SelFaturaComVenc(aContaId, aData, FaturaId, vencimento, aDescricao, SomenteAbertas);
}
