/*
 * Edits the active receipt row through line edits linked to its fields, with the number and the
 * amount in words shown read-only. The constructor makes the links, a write to the amount
 * refreshes the words, and accept() refuses a negative amount before the dialog can close with OK.
 * ds() dereferences ReciboData, so the module must exist before the dialog is built; ShowRecibo
 * checks that first. The row is neither posted nor cancelled here: the caller decides from the
 * result 1 or 2.
 */
#include "reports/ui/TReciboForm.h"

#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "data/TIBQuery.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"
#include "reports/TReciboData.h"
#include "reports/ValorExtenso.h"
#include "reports/ui/TReciboRelQR.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *edit(QWidget *p, const QString &aNome, bool SoLeitura = false)
{
    auto *e = new QLineEdit(p);
    e->setObjectName(aNome);
    e->setReadOnly(SoLeitura);
    return e;
}

} // namespace

TReciboForm::TReciboForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReciboForm"));
    setWindowTitle(QStringLiteral("Recibo"));
    setMinimumWidth(560);
    TDataSet &q = ds();

    edtNumero = edit(this, QStringLiteral("edtNumero"), true);
    cedValor = edit(this, QStringLiteral("cedValor"));
    edtFavorecido = edit(this, QStringLiteral("edtFavorecido"));
    edtValorStr = edit(this, QStringLiteral("edtValorStr"), true);
    edtDescricao = edit(this, QStringLiteral("edtDescricao"));
    lbClareza = new QLabel(QStringLiteral("e para clareza firmo (amos) o presente."), this);
    edtCidade = edit(this, QStringLiteral("edtCidade"));
    edtData = edit(this, QStringLiteral("edtData"));
    edtEmitente = edit(this, QStringLiteral("edtEmitente"));
    edtEndereco = edit(this, QStringLiteral("edtEndereco"));
    edtCNPJ = edit(this, QStringLiteral("edtCNPJ"));

    const TField &numero = q.fieldByName(QStringLiteral("NUMERO"));
    // Padded with zeros to at least four digits: 7 shows as 0007, while 12345 stays whole. A row
    // without a number leaves the box empty.
    edtNumero->setText(numero.isNull() ? QString() : QStringLiteral("%1").arg(numero.asInteger(), 4, 10, QLatin1Char('0')));
    kit::DBLink *valor = kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::LigarTexto(edtFavorecido, q, QStringLiteral("FAVORECIDO"));
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtCidade, q, QStringLiteral("CIDADE"));
    kit::LigarData(edtData, q, QStringLiteral("DATA"));
    kit::LigarTexto(edtEmitente, q, QStringLiteral("EMITENTE_NOME"));
    kit::LigarTexto(edtEndereco, q, QStringLiteral("EMITENTE_ENDERECO"));
    kit::LigarTexto(edtCNPJ, q, QStringLiteral("EMITENTE_CNPJ"));
    // The words follow the amount as it is typed.
    kit::Ligar(valor, &kit::DBLink::Written, this, [this] { atualizarExtenso(); });
    // Called once by hand, so that an amount already in the row has its words before anything is
    // typed.
    atualizarExtenso();

    auto *form = new QFormLayout;
    auto linha = [&](const QString &aRotulo, QWidget *aCampo) {
        auto *l = new QLabel(aRotulo, this);
        l->setBuddy(aCampo);
        form->addRow(l, aCampo);
    };
    linha(QStringLiteral("Número"), edtNumero);
    linha(QStringLiteral("Valor"), cedValor);
    linha(QStringLiteral("Recebi (emos) de"), edtFavorecido);
    linha(QStringLiteral("a quantia de"), edtValorStr);
    linha(QStringLiteral("Referente a"), edtDescricao);
    form->addRow(QString(), lbClareza);
    linha(QStringLiteral("Cidade"), edtCidade);
    linha(QStringLiteral("Data"), edtData);
    linha(QStringLiteral("Emitente"), edtEmitente);
    linha(QStringLiteral("Endereço"), edtEndereco);
    linha(QStringLiteral("CPF/CNPJ"), edtCNPJ);

    btImprimir = TznButton::DialogButton(this, QStringLiteral("btImprimir"), QStringLiteral("Imprimir"), 0, daNone);
    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), 0, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    // This reaches the override below, so the check on the amount runs before the dialog closes.
    kit::Ligar(btOK, &QAbstractButton::clicked, this, [this] { accept(); });
    // The report reads the row of ReciboData and not these widgets, so it prints what the links
    // have written there. The dialog stays open.
    kit::Ligar(btImprimir, &QAbstractButton::clicked, this, [] { TReciboRelQR::ImprimirRel(); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btImprimir);
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(form);
    raiz->addSpacing(8);
    raiz->addLayout(botoes);
}

TReciboForm::~TReciboForm() = default;

TDataSet &TReciboForm::ds() const { return *ReciboData->qrRecibos; }

void TReciboForm::atualizarExtenso()
{
    // Takes the amount from the row and not from the text of cedValor, so it has to run after the
    // link has written the field. A null amount clears the words.
    const TField &valor = ds().fieldByName(QStringLiteral("VALOR"));
    edtValorStr->setText(valor.isNull() ? QString() : ValorExtenso(valor.asMoney()));
    // setText leaves the cursor at the end, which would scroll a long text to its last words;
    // position 0 shows the beginning.
    edtValorStr->setCursorPosition(0);
}

void TReciboForm::accept()
{
    const TField &valor = ds().fieldByName(QStringLiteral("VALOR"));
    // An empty or zero amount passes; -0.01 does not. On refusal QDialog::accept() is not reached,
    // so the dialog stays open with the focus on the amount.
    if (!valor.isNull() && valor.asMoney() < Money()) {
        InformationDialog(QStringLiteral("O valor do recibo não pode ser negativo."), QString(), QStringLiteral("OK"),
                          QString());
        cedValor->setFocus();
        return;
    }
    QDialog::accept();
}

int TReciboForm::ShowRecibo()
{
    // With no module or no open query the answer is 2, the same as for a cancelled dialog, so the
    // caller cannot tell the two apart.
    if (!ReciboData || !ReciboData->qrRecibos->active())
        return 2;
    // A modal window already on screen becomes the parent, which keeps the receipt above it; the
    // main form serves when there is none.
    QWidget *dono = QApplication::activeModalWidget();
    TReciboForm form(dono ? dono : kit::DesktopGateway::MainForm());
    return form.exec() == QDialog::Accepted ? 1 : 2;
}
