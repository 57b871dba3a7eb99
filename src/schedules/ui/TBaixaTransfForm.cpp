/*
 * Settles one scheduled transfer by editing the pending row in qrHistoricoTransf. The upper group
 * shows what was scheduled, read from FTransferencia when the window appears; the lower group is
 * bound to the pending row, so edits go to the row and the checks read it there instead of from
 * the controls. The constructor depends on its order: save the shared account view, reopen it
 * without cards, fill the account combos, then bind them. "Transferir" goes through ConfirmarBaixa
 * with Validar as its check, and the destructor puts the account view back.
 */
#include "schedules/ui/TBaixaTransfForm.h"

#include "accounts/TContaData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/THIBQuery.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TDialogoBaixa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using kit::Criar;
using kit::Rotulo;

namespace {

const QString MsgSemOrigem = QStringLiteral("Por favor informe a conta de origem");
const QString MsgSemDestino = QStringLiteral("Por favor informe a conta de destino");

// Null, 0 and negative ids such as -1 all count as no account chosen.
bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

// Gives an empty text when the dataset is closed or lacks the column, so a source without one of
// the names still opens the dialog, with that box blank.
QString texto(const TDataSet &ds, const char *nome)
{
    const TField *f = ds.active() ? ds.findField(QString::fromLatin1(nome)) : nullptr;
    return f ? f->asString() : QString();
}

} // namespace

// Only a reference to aTransferencia is kept, so the caller's dataset must outlive the dialog. The
// pending row must be ready too, since the combos are filled and bound from it here.
TBaixaTransfForm::TBaixaTransfForm(TDataSet &aTransferencia, QWidget *parent)
    : QDialog(parent), FTransferencia(aTransferencia)
{
    setObjectName(QStringLiteral("BaixaTransfForm"));
    setWindowTitle(QStringLiteral("Lan;car Transferência Programada"));
    resize(560, 460);
    auto *raiz = new QVBoxLayout(this);

    // The scheduled transfer, shown and not edited.
    gbProgramada = Criar<QGroupBox>(this, "gbProgramada");
    gbProgramada->setTitle(QStringLiteral("Transferência Programada"));
    auto *g = new QGridLayout(gbProgramada);
    edtProgContaDe = Criar<QLineEdit>(gbProgramada, "edtProgContaDe");
    edtProgContaPara = Criar<QLineEdit>(gbProgramada, "edtProgContaPara");
    edtProgVencimento = Criar<QLineEdit>(gbProgramada, "edtProgVencimento");
    edtProgValor = Criar<QLineEdit>(gbProgramada, "edtProgValor");
    edtProgValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(Rotulo(QStringLiteral("Da Conta"), edtProgContaDe, gbProgramada), 0, 0);
    g->addWidget(edtProgContaDe, 0, 1);
    g->addWidget(Rotulo(QStringLiteral("Para Conta"), edtProgContaPara, gbProgramada), 0, 2);
    g->addWidget(edtProgContaPara, 0, 3);
    g->addWidget(Rotulo(QStringLiteral("Vencimento"), edtProgVencimento, gbProgramada), 1, 0);
    g->addWidget(edtProgVencimento, 1, 1);
    g->addWidget(Rotulo(QStringLiteral("Valor"), edtProgValor, gbProgramada), 1, 2);
    g->addWidget(edtProgValor, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    for (QLineEdit *e : {edtProgContaDe, edtProgContaPara, edtProgVencimento, edtProgValor})
        e->setEnabled(false);
    raiz->addWidget(gbProgramada);

    gbDados = Criar<QGroupBox>(this, "gbDados");
    gbDados->setTitle(QStringLiteral("Dados da Transferência"));
    g = new QGridLayout(gbDados);
    // The last widget of each line advances the counter with row++, which still places that widget
    // on the current line: date and value are on 0, the accounts on 1, description on 2, number on
    // 3 and notes on 4.
    int row = 0;
    edtData = Criar<QLineEdit>(gbDados, "edtData");
    btDataVenc = new TznButton(QStringLiteral("⟲"), gbDados);
    btDataVenc->setObjectName(QStringLiteral("btDataVenc"));
    btDataVenc->setToolTip(QStringLiteral("Usar data do vencimento"));
    btDataVenc->setFixedWidth(24);
    auto *data = new QHBoxLayout;
    data->setSpacing(1);
    data->addWidget(edtData, 1);
    data->addWidget(btDataVenc);
    cedValor = Criar<QLineEdit>(gbDados, "cedValor");
    g->addWidget(Rotulo(QStringLiteral("Data"), edtData, gbDados), row, 0);
    g->addLayout(data, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Valor"), cedValor, gbDados), row, 2);
    g->addWidget(cedValor, row++, 3);
    lkpContaDe = Criar<QComboBox>(gbDados, "lkpContaDe");
    lkpContaPara = Criar<QComboBox>(gbDados, "lkpContaPara");
    g->addWidget(Rotulo(QStringLiteral("Da Conta"), lkpContaDe, gbDados), row, 0);
    g->addWidget(lkpContaDe, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Para Conta"), lkpContaPara, gbDados), row, 2);
    g->addWidget(lkpContaPara, row++, 3);
    edtDescricao = Criar<QLineEdit>(gbDados, "edtDescricao");
    edtDescricao->setMaxLength(100);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), edtDescricao, gbDados), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);
    edtNumero = Criar<QLineEdit>(gbDados, "edtNumero");
    edtNumero->setMaxLength(20);
    g->addWidget(Rotulo(QStringLiteral("Número"), edtNumero, gbDados), row, 0);
    g->addWidget(edtNumero, row++, 1);
    mmNotas = Criar<QPlainTextEdit>(gbDados, "mmNotas");
    g->addWidget(Rotulo(QStringLiteral("Notas"), mmNotas, gbDados), row, 0, Qt::AlignTop);
    g->addWidget(mmNotas, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(gbDados, 1);

    auto *botoes = new QHBoxLayout;
    // Created with 0 where the cancel button has 2: the click goes to btTransferirClick, so that
    // the checks run before the dialog can end with 1.
    btTransferir =
        TznButton::DialogButton(this, QStringLiteral("btTransferir"), QStringLiteral("Transferir"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btTransferir);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // The accounts without credit cards; the view is put back as found when the dialog goes.
    if (ContaData) {
        // Must come before the view is reopened on the next line; afterwards the state to put back
        // would already be gone.
        FViewConta.Guardar();
        ContaData->AbrirContaViewSemCartao(true, -1);
    }
    // Needs the view opened just above, and must precede LigarLista below so that the combos
    // already hold the accounts the row names.
    PreencherContas();

    TDataSet &h = ds();
    kit::LigarData(edtData, h, QStringLiteral("DATA_TRANSFERENCIA"));
    kit::LigarValor(cedValor, h, QStringLiteral("VALOR"));
    kit::LigarLista(lkpContaDe, h, QStringLiteral("CONTA_DE_ID"));
    kit::LigarLista(lkpContaPara, h, QStringLiteral("CONTA_PARA_ID"));
    kit::LigarTexto(edtDescricao, h, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtNumero, h, QStringLiteral("NUMERO"));
    kit::LigarMemo(mmNotas, h, QStringLiteral("NOTAS"));
    kit::Ligar(btTransferir, &QAbstractButton::clicked, this, [this] { btTransferirClick(); });
    kit::Ligar(btDataVenc, &QAbstractButton::clicked, this, [this] { btDataVencClick(); });
}

TBaixaTransfForm::~TBaixaTransfForm() { FViewConta.Restaurar(); }

TDataSet &TBaixaTransfForm::ds() const { return ProgramacaoData->qrHistoricoTransf; }

int TBaixaTransfForm::BaixarTransferencia(TDataSet &aTransferencia, bool /*Parcelado*/)
{
    TBaixaTransfForm form(aTransferencia);
    // Any result but 1, such as the 0 QDialog gives when the window is closed, is reported as 2.
    return form.exec() == 1 ? 1 : 2;
}

// Copies names and ids from the open account view into a list, then fills both combos from it,
// with the id as the item's data. With no open view the list is empty, and each combo gets at most
// the account its own row column names.
void TBaixaTransfForm::PreencherContas()
{
    QList<QPair<QString, int>> contas;
    if (ContaData && ContaData->qrViewConta->active()) {
        const TDataSet &v = *ContaData->qrViewConta;
        const int colId = v.fieldByName(QStringLiteral("ID")).index();
        const int colNome = v.fieldByName(QStringLiteral("NOME")).index();
        for (int i = 0; i < v.recordCount(); ++i)
            contas << qMakePair(v.valueAt(i, colNome).toString(), v.valueAt(i, colId).toInt());
    }
    for (auto [combo, campo, nome] : {std::tuple{lkpContaDe, "CONTA_DE_ID", "CONTA_DE_NOME"},
                                      std::tuple{lkpContaPara, "CONTA_PARA_ID", "CONTA_PARA_NOME"}}) {
        // Clearing a combo and adding its first item both change the current index; blocking the
        // signals keeps those changes from passing for a choice by the user.
        combo->blockSignals(true);
        combo->clear();
        for (const auto &[n, id] : std::as_const(contas))
            combo->addItem(n, id);
        // The scheduled account shows even when the list leaves it out.
        const TField &f = ds().fieldByName(QString::fromLatin1(campo));
        // The id comes from the pending row and the name from the scheduled transfer. If the row
        // names account 7 and the view left it out, findData gives -1 and 7 is added at the end of
        // the list.
        if (!nuloOuZero(f) && combo->findData(f.asInteger()) < 0)
            combo->addItem(texto(FTransferencia, nome), f.asInteger());
        // QComboBox selects the first item added to an empty list. Going back to -1 keeps an
        // account nobody chose from being shown; the binding made later works from the row.
        combo->setCurrentIndex(-1);
        combo->blockSignals(false);
    }
}

void TBaixaTransfForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; handling them would move the focus back to the date while the user is working
    // elsewhere.
    if (event->spontaneous())
        return;
    kit::Protegido([this] {
        const TDataSet &t = FTransferencia;
        edtProgContaDe->setText(texto(t, "CONTA_DE_NOME"));
        edtProgContaPara->setText(texto(t, "CONTA_PARA_NOME"));
        // Two cases leave the box blank: a closed dataset or missing column gives a null pointer,
        // and a field that is there may itself be null.
        const TField *venc = t.active() ? t.findField(QStringLiteral("VENCIMENTO")) : nullptr;
        edtProgVencimento->setText(venc && !venc->isNull() ? BrFormat::formatDate(venc->asDate()) : QString());
        const TField *valor = t.active() ? t.findField(QStringLiteral("VALOR")) : nullptr;
        edtProgValor->setText(valor && !valor->isNull() ? valor->asMoney().toString(2) : QString());
        edtData->setFocus();
    });
}

bool TBaixaTransfForm::Validar()
{
    // The origin is checked before the destination and the first refusal returns, so the user sees
    // one message at a time, with the focus on the combo to correct.
    if (nuloOuZero(ds().fieldByName(QStringLiteral("CONTA_DE_ID")))) {
        MostrarInformacao(MsgSemOrigem);
        lkpContaDe->setFocus();
        return false;
    }
    if (nuloOuZero(ds().fieldByName(QStringLiteral("CONTA_PARA_ID")))) {
        MostrarInformacao(MsgSemDestino);
        lkpContaPara->setFocus();
        return false;
    }
    return true;
}

void TBaixaTransfForm::btTransferirClick()
{
    // The checks are handed over as a function together with the pending row, the same way
    // TBaixarProgForm does it, which keeps the confirming steps of both dialogs in one routine.
    ConfirmarBaixa(this, ds(), [this] { return Validar(); });
}

void TBaixaTransfForm::btDataVencClick()
{
    const TField *venc = FTransferencia.active() ? FTransferencia.findField(QStringLiteral("VENCIMENTO")) : nullptr;
    if (!venc)
        return;
    // The row has to be in edit mode before the field is set. The date goes into the row, not into
    // edtData, which is bound to that column.
    EditarDataSet(ds());
    ds().fieldByName(QStringLiteral("DATA_TRANSFERENCIA")).setValue(venc->value());
}
