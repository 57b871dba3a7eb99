/*
 * Edits one installment in place: the controls are bound straight to the current row of
 * qrParcelaTransf, so what is typed lands in the row and not in the form. ShowParcela runs the
 * dialog and then, for an existing row still in edit, posts or cancels it according to the result;
 * a new row stays pending for the caller. The current row must therefore be the wanted one before
 * the dialog is created. Saving checks the row and then runs the optional write callback, while
 * settling hands the same row to the schedules module.
 */
#include "schedules/ui/TTransfParcelaForm.h"

#include "accounts/TContaData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/ConfirmarDataDistante.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using kit::Criar;

namespace {

TDataSet &parcela() { return ProgramacaoData->qrParcelaTransf; }

// Ids start at 1 here: null, 0 and -1 all count as "no account chosen", while 1 passes.
bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

} // namespace

TTransfParcelaForm::TTransfParcelaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransfParcelaForm"));
    setWindowTitle(QStringLiteral("Transferência"));
    resize(520, 380);

    auto *raiz = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    // The row counter advances with the last widget of each grid line, so a control added to a
    // line must go before the one that carries row++.
    int row = 0;
    auto rotulo = [this](const QString &texto, QWidget *buddy) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(buddy);
        return l;
    };
    edtVencimento = Criar<QLineEdit>(this, "edtVencimento");
    cedValor = Criar<QLineEdit>(this, "cedValor");
    g->addWidget(rotulo(QStringLiteral("Vencimento"), edtVencimento), row, 0);
    g->addWidget(edtVencimento, row, 1);
    g->addWidget(rotulo(QStringLiteral("Valor"), cedValor), row, 2);
    g->addWidget(cedValor, row++, 3);
    lkpContaDe = Criar<QComboBox>(this, "lkpContaDe");
    lkpContaPara = Criar<QComboBox>(this, "lkpContaPara");
    for (QComboBox *c : {lkpContaDe, lkpContaPara}) {
        // Editable only to carry the grey hint; the accounts follow the parent.
        c->setEditable(true);
        c->setEnabled(false);
    }
    g->addWidget(rotulo(QStringLiteral("De"), lkpContaDe), row, 0);
    g->addWidget(lkpContaDe, row, 1);
    g->addWidget(rotulo(QStringLiteral("Para"), lkpContaPara), row, 2);
    g->addWidget(lkpContaPara, row++, 3);
    edtDescricao = Criar<QLineEdit>(this, "edtDescricao");
    edtDescricao->setMaxLength(100);
    g->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricao), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);
    edtNumero = Criar<QLineEdit>(this, "edtNumero");
    edtNumero->setMaxLength(20);
    chkBaixaAuto = new QCheckBox(QStringLiteral("Baixa automática"), this);
    chkBaixaAuto->setObjectName(QStringLiteral("chkBaixaAuto"));
    g->addWidget(rotulo(QStringLiteral("Número"), edtNumero), row, 0);
    g->addWidget(edtNumero, row, 1);
    g->addWidget(chkBaixaAuto, row++, 2, 1, 2);
    mmObservacoes = Criar<QPlainTextEdit>(this, "mmObservacoes");
    g->addWidget(rotulo(QStringLiteral("Notas"), mmObservacoes), row, 0, Qt::AlignTop);
    g->addWidget(mmObservacoes, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g, 1);

    auto *botoes = new QHBoxLayout;
    btTransferir = TznButton::DialogButton(this, QStringLiteral("btTransferir"), QStringLiteral("Transferir"), 0, daNone);
    btnSalvar = TznButton::DialogButton(this, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addWidget(btTransferir);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // The two account combos are left out of these bindings: FormShow fills them by hand, so
    // nothing chosen there can reach the row.
    TDataSet &q = parcela();
    kit::LigarData(edtVencimento, q, QStringLiteral("VENCIMENTO"));
    kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("NUMERO"));
    kit::LigarCheck(chkBaixaAuto, q, QStringLiteral("BAIXA_AUTOMATICA"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btTransferir, &QAbstractButton::clicked, this, [this] { btTransferirClick(); });

    // The view is opened only if it was closed, and the flag records that. An already open view is
    // used with the rows it has and is left open by the destructor.
    if (ContaData && !ContaData->qrViewConta->active()) {
        ContaData->AbrirContaViewSemCartao(true, -1);
        FAbriuViewConta = true;
    }
}

TTransfParcelaForm::~TTransfParcelaForm()
{
    if (FAbriuViewConta && ContaData)
        ContaData->qrViewConta->close();
}

int TTransfParcelaForm::ShowParcela(bool Nova, const TDialogosProgramacao::TGravar &aGravar)
{
    TDataSet &q = parcela();
    // Starts as the cancel result, 2; exec() replaces it with what the dialog ended with.
    int r = 2;
    {
        // The form lives in this inner block so that it and its bound controls are gone before the
        // row is posted or cancelled below.
        TTransfParcelaForm form;
        form.FNova = Nova;
        form.FGravar = aGravar;
        r = form.exec();
    }
    // A row that is no longer in edit has nothing pending, so it is neither posted nor cancelled,
    // whatever the result.
    if (!Nova && q.state() == dsEdit) {
        if (r == 1)
            q.post();
        else
            q.cancel();
    }
    return r;
}

void TTransfParcelaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not refill the combos or move the focus.
    if (!event->spontaneous())
        kit::Protegido([this] { FormShow(); });
}

void TTransfParcelaForm::FormShow()
{
    // The accounts by name: the row's own names, else the account view's.
    const TDataSet *v = ContaData ? ContaData->qrViewConta : nullptr;
    // Each combo ends up with one item at most, the row's own account, or with just the hint when
    // the field is null.
    for (auto [combo, campo, nomeCampo, dica] :
         {std::tuple{lkpContaDe, "CONTA_DE_ID", "CONTA_DE_NOME", "Conta Origem"},
          std::tuple{lkpContaPara, "CONTA_PARA_ID", "CONTA_PARA_NOME", "Conta Destino"}}) {
        const TField &f = parcela().fieldByName(QString::fromLatin1(campo));
        combo->clear();
        if (f.isNull()) {
            ExibirDicaLookup(combo, QString::fromLatin1(dica), true);
            continue;
        }
        QString nome = parcela().fieldByName(QString::fromLatin1(nomeCampo)).asString();
        // The view is searched only when the row carries no name. An id found in neither place
        // gives an item with blank text that still holds the id.
        if (nome.isEmpty() && v && v->active()) {
            const int colId = v->fieldByName(QStringLiteral("ID")).index();
            const int colNome = v->fieldByName(QStringLiteral("NOME")).index();
            for (int i = 0; i < v->recordCount(); ++i)
                if (v->valueAt(i, colId).toInt() == f.asInteger())
                    nome = v->valueAt(i, colNome).toString();
        }
        LimparDica(combo);
        combo->addItem(nome, f.asInteger());
        combo->setCurrentIndex(0);
    }
    // Only an installment already in the list, and still open, can be settled here.
    btTransferir->setVisible(!FNova);
    btTransferir->setEnabled(parcela().fieldByName(QStringLiteral("STATUS")).asInteger() == saAberto);
    edtDescricao->setFocus();
}

// Stops at the first failing check, in the order value, due date, past date. A past date is a
// question and not a refusal: with today at 10 March, 9 March asks for confirmation and 10 March
// passes without one.
bool TTransfParcelaForm::Validar()
{
    TDataSet &q = parcela();
    if (q.fieldByName(QStringLiteral("VALOR")).asMoney() <= Money()) {
        MostrarInformacao(QStringLiteral("O valor tem que ser maior que zero"));
        cedValor->setFocus();
        return false;
    }
    const QDate vencimento = q.fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    if (!vencimento.isValid()) {
        MostrarInformacao(QStringLiteral("Por favor informe a data do vencimento"));
        edtVencimento->setFocus();
        return false;
    }
    if (vencimento < Relogio::Hoje() && !ConfirmarVencimentoPassado(vencimento)) {
        edtVencimento->setFocus();
        return false;
    }
    return true;
}

void TTransfParcelaForm::btTransferirClick()
{
    // The focus leaves the active control before the row is read, so that text still being typed
    // counts.
    DesfocarControleAtivo(this);
    setResult(0);
    TDataSet &q = parcela();
    if (nuloOuZero(q.fieldByName(QStringLiteral("CONTA_DE_ID")))) {
        MostrarInformacao(QStringLiteral("Por favor informe a conta de origem"));
        return;
    }
    if (nuloOuZero(q.fieldByName(QStringLiteral("CONTA_PARA_ID")))) {
        MostrarInformacao(QStringLiteral("Por favor informe a conta de destino"));
        return;
    }
    // A result of 0 or less means nothing was settled, and the dialog stays open with the button
    // still enabled.
    int r = -1;
    try {
        r = ProgramacaoData->BaixarTransferencia(q, true, true, false, -1);
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    if (r <= 0)
        return;
    // Disabled at once because the dialog may stay open, and the same installment must not be
    // settled a second time from it.
    btTransferir->setEnabled(false);
    const TDataSet &transf = ProgramacaoData->qrTransferencia;
    // A closed or empty qrTransferencia counts like a transfer without installments and closes the
    // dialog too.
    if (!transf.active() || transf.isEmpty() || transf.fieldByName(QStringLiteral("TEM_PARCELA")).asInteger() != 1)
        done(1);
}

void TTransfParcelaForm::btnSalvarClick()
{
    DesfocarControleAtivo(this);
    setResult(0);
    if (!Validar())
        return;
    // Without a callback there is nothing to write here: the accepted result alone makes
    // ShowParcela post an edited row.
    if (FGravar) {
        try {
            // An EAbort ends the attempt silently and other standard exceptions show their
            // message. Both return before done(1), so the typed values remain for another try.
            FGravar();
        } catch (const EAbort &) {
            return;
        } catch (const std::exception &e) {
            MostrarErro(QString::fromUtf8(e.what()));
            return;
        }
    }
    done(1);
}
