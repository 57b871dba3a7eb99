/*
 * Asks for a destination account and moves the current entry of the transactions list there. The
 * static MoverParaConta is the way in: it notes the entry's ID, runs the dialog modally, and hands
 * the entry, destination and source to LancamentoData, which does the move. The dialog itself
 * writes nothing to the entry; it only fills the two combos from ContaData's queries and confirms
 * a change of currency before it accepts.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TMoverContaForm.h"

#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "base/Protegido.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TMoverContaForm::TMoverContaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MoverContaForm"));
    setWindowTitle(QStringLiteral("Mover para Conta"));

    // Must run before the destination combo is filled below, which reads its rows from
    // qrViewConta. The destructor closes that query again.
    ContaData->AbrirContaView(false, false, -1);
    mtbTemp = new TDataSet(this);
    mtbTemp->setObjectName(QStringLiteral("mtbTemp"));
    mtbTemp->addField(QStringLiteral("ContaId"), ftInteger);
    mtbTemp->open();
    // Gives the change handler below a row to edit.
    mtbTemp->append();

    lbContaDe = new QLabel(QStringLiteral("Conta de Origem:"), this);
    lkpContaDe = new QComboBox(this);
    lkpContaDe->setObjectName(QStringLiteral("lkpContaDe"));
    lkpContaDe->setEnabled(false);
    lbContaDe->setBuddy(lkpContaDe);
    lbContaPara = new QLabel(QStringLiteral("Conta de Destino:"), this);
    lkpContaPara = new QComboBox(this);
    lkpContaPara->setObjectName(QStringLiteral("lkpContaPara"));
    lkpContaPara->setMinimumWidth(260);
    lbContaPara->setBuddy(lkpContaPara);

    // The source is the account in view; the destination any account of the lookup.
    const TDataSet &lista = *ContaData->qrListConta;
    if (lista.active() && !lista.isEmpty()) {
        FContaDe = lista.fieldByName(QStringLiteral("ID")).asInteger();
        FMoedaDe = lista.fieldByName(QStringLiteral("MOEDA_ID")).asInteger();
        lkpContaDe->addItem(lista.fieldByName(QStringLiteral("NOME")).asString(), FContaDe);
    }
    const TDataSet &view = *ContaData->qrViewConta;
    const int fId = view.fieldByName(QStringLiteral("ID")).index();
    const int fNome = view.fieldByName(QStringLiteral("NOME")).index();
    const int fMoeda = view.fieldByName(QStringLiteral("MOEDA_ID")).index();
    // Rows are read by position, so the query's cursor stays put. The combo starts empty, so item
    // r is row r, which lets setItemData add the currency to the item just appended: the ID sits
    // in Qt::UserRole, the currency one role above.
    for (int r = 0; r < view.recordCount(); ++r) {
        lkpContaPara->addItem(view.valueAt(r, fNome).toString(), view.valueAt(r, fId));
        lkpContaPara->setItemData(r, view.valueAt(r, fMoeda), Qt::UserRole + 1);
    }
    // QComboBox selects the first item added to it, so this forces a deliberate choice. It comes
    // before the handler is connected, so mtbTemp is not touched by it.
    lkpContaPara->setCurrentIndex(-1);
    kit::Ligar(lkpContaPara, &QComboBox::currentIndexChanged, this, [this](int i) {
        mtbTemp->edit();
        if (i < 0)
            mtbTemp->fieldByName(QStringLiteral("ContaId")).clear();
        else
            mtbTemp->fieldByName(QStringLiteral("ContaId")).setValue(lkpContaPara->itemData(i));
        mtbTemp->post();
    });

    btMover = new TznButton(QStringLiteral("Mover para Conta"), this);
    btMover->setObjectName(QStringLiteral("btMover"));
    btMover->SetDefaultAction(daDefault);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetModalResult(2);
    btCancelar->SetDefaultAction(daCancel);
    // Goes through the accept override, so the dialog closes only when its checks pass.
    kit::Ligar(btMover, &QAbstractButton::clicked, this, &TMoverContaForm::accept);

    auto *form = new QFormLayout;
    form->addRow(lbContaDe, lkpContaDe);
    form->addRow(lbContaPara, lkpContaPara);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btMover);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(botoes);
}

TMoverContaForm::~TMoverContaForm()
{
    mtbTemp->close();
    if (ContaData)
        ContaData->qrViewConta->close();
}

void TMoverContaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The popup waits until the show event has been handled. The visibility test covers a dialog
    // closed before the timer fires.
    QTimer::singleShot(0, lkpContaPara, [this] {
        if (isVisible())
            lkpContaPara->showPopup();
    });
}

void TMoverContaForm::accept()
{
    const int i = lkpContaPara->currentIndex();
    // With no destination chosen the dialog simply stays open.
    if (i < 0)
        return;
    const int moedaPara = lkpContaPara->itemData(i, Qt::UserRole + 1).toInt();
    // Equal currencies skip the question: from 1 to 1 accepts at once, from 1 to 2 asks. Any
    // answer but Yes returns to the dialog with the choice kept.
    if (moedaPara != FMoedaDe
        && ConfirmarPadraoNao(QStringLiteral("A Conta de Destino é de uma moeda diferente da Conta de Origem.\r\n"
                                             "Quer alterar a conta assim mesmo?"))
               != kit::mrYes)
        return;
    QDialog::accept();
}

bool TMoverContaForm::MoverParaConta(QWidget *anOwner)
{
    if (!LancamentoData || !LancamentoData->qrListLancamentos.active() || LancamentoData->qrListLancamentos.isEmpty())
        return false;
    // Read before the dialog runs its own event loop, so the entry moved is the one that was
    // current when the command started.
    const int lancId = LancamentoData->qrListLancamentos.fieldByName(QStringLiteral("ID")).asInteger();
    int destino = -1;
    int contaDe = -1;
    {
        // The inner block destroys the form, and so closes qrViewConta, before the move starts;
        // both accounts are copied out first.
        TMoverContaForm form(anOwner ? anOwner->window() : kit::DesktopGateway::MainForm());
        if (form.exec() != QDialog::Accepted)
            return false;
        destino = form.lkpContaPara->currentData().toInt();
        contaDe = form.FContaDe;
    }
    return LancamentoData->LancMoverConta(lancId, destino, contaDe);
}
