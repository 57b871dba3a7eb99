/*
 * Settles one scheduled bill, payable or receivable, by editing the module's row in mtbHistorico.
 * The upper group shows the scheduled values and the lower one, built by the base class
 * TDialogoBaixa, edits the settlement; both are bound to the same row, so handlers compute from
 * its fields. FormShow adapts captions, category and split button to that row. Leaving an amount
 * recalculates, the split dialog can replace the amount paid, and "Baixar" first validates, then
 * asks for a quote when the account's currency is not the default one. BaixarProgramacao runs all
 * this and returns 1 or 2.
 */
#include "schedules/ui/TBaixarProgForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TConta.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TRateioValoresForm.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "contacts/TClienteData.h"
#include "data/DB.Utils.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using kit::Criar;
using kit::Rotulo;

namespace {

const QString MsgRateioDiferente =
    QStringLiteral("O Valor Total da lançamento é diferente do total do Rateio do Agendamento.")
    + QStringLiteral("\r\n\r\n")
    + QStringLiteral("É preciso corrigir o Valor Total ou o editar Rateio para ajustar os valores.");
// Shared by FormShow and eventFilter, which show the same hint at opening and after the box is
// left empty.
const QString DicaDescricao = QStringLiteral("Descrição");

bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

Money valor(const TDataSet &ds, const char *nome) { return ds.fieldByName(QString::fromLatin1(nome)).asMoney(); }

} // namespace

// The row in mtbHistorico must be prepared before this runs, because the account list and the
// bindings read it here.
TBaixarProgForm::TBaixarProgForm(QWidget *parent) : TDialogoBaixa(parent)
{
    setObjectName(QStringLiteral("BaixarProgForm"));
    setWindowTitle(QStringLiteral("Lançar Conta Programada"));
    resize(620, 600);

    auto *raiz = new QVBoxLayout(this);

    // What was scheduled, shown and not edited.
    gbProgramacao = Criar<QGroupBox>(this, "gbProgramacao");
    gbProgramacao->setTitle(QStringLiteral("Conta a Pagar Programada"));
    auto *g = new QGridLayout(gbProgramacao);
    int row = 0;
    edtCliente = Criar<QLineEdit>(gbProgramacao, "edtCliente");
    lbCliente = Rotulo(QStringLiteral("Pagar para"), edtCliente, gbProgramacao, "lbCliente");
    g->addWidget(lbCliente, row, 0);
    g->addWidget(edtCliente, row++, 1, 1, 3);
    edtDescricaoOri = Criar<QLineEdit>(gbProgramacao, "edtDescricaoOri");
    g->addWidget(Rotulo(QStringLiteral("Descrição"), edtDescricaoOri, gbProgramacao), row, 0);
    g->addWidget(edtDescricaoOri, row++, 1, 1, 3);
    edtVencimento = Criar<QLineEdit>(gbProgramacao, "edtVencimento");
    cedValor = Criar<QLineEdit>(gbProgramacao, "cedValor");
    g->addWidget(Rotulo(QStringLiteral("Vencimento"), edtVencimento, gbProgramacao), row, 0);
    g->addWidget(edtVencimento, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Valor "), cedValor, gbProgramacao), row, 2);
    g->addWidget(cedValor, row++, 3);
    lkpTipoDocOri = Criar<QComboBox>(gbProgramacao, "lkpTipoDocOri");
    g->addWidget(Rotulo(QStringLiteral("Tipo Doc."), lkpTipoDocOri, gbProgramacao), row, 0);
    g->addWidget(lkpTipoDocOri, row++, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // These boxes are bound to the row being settled, so disabling them is what keeps the
    // scheduled values from being changed by typing.
    for (QWidget *w : std::initializer_list<QWidget *>{edtCliente, edtDescricaoOri, edtVencimento, cedValor,
                                                       lkpTipoDocOri})
        w->setEnabled(false);
    raiz->addWidget(gbProgramacao);

    // The settlement, as it will be written; the split's button beside the category, the
    // due date's beside the date.
    auto rateio = [this](QGroupBox *gb) {
        btRateio = new TznButton(QStringLiteral("Rateio do valor..."), gb);
        btRateio->setObjectName(QStringLiteral("btRateio"));
        return btRateio;
    };
    auto vencimento = [this](QGroupBox *gb) {
        btDataVenc = new TznButton(QStringLiteral("⟲"), gb);
        btDataVenc->setObjectName(QStringLiteral("btDataVenc"));
        btDataVenc->setToolTip(QStringLiteral("Usar data do vencimento"));
        btDataVenc->setFixedWidth(24);
        return btDataVenc;
    };
    // btRateio and btDataVenc are set inside the two functions passed here, and edtDescricao
    // belongs to the group this call builds; it must come before the lines that use them and
    // before the connections at the end.
    raiz->addWidget(CriarGrupoBaixa(rateio, vencimento), 1);
    edtDescricao->setMaxLength(100);
    // Sends the focus events of the description to eventFilter, which shows and removes the hint.
    edtDescricao->installEventFilter(this);
    CriarBotoes(raiz);

    // The lookups this dialog shows, released when it goes.
    AbrirListas();
    // Comes after AbrirListas, since it looks in lkpConta for the settlement's account, and before
    // the bindings, so that the account is in the list when the combo is tied to the row.
    PreencherListas();

    TDataSet &h = ds();
    kit::LigarTexto(edtDescricaoOri, h, QStringLiteral("DescricaoOri"));
    kit::LigarData(edtVencimento, h, QStringLiteral("VENCIMENTO"));
    kit::LigarValor(cedValor, h, QStringLiteral("VALOR"));
    kit::LigarLista(lkpTipoDocOri, h, QStringLiteral("TipoDoc_IdOri"));
    LigarGrupoBaixa(h, QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("NumLancamento"));

    // The amounts are in the row as they are typed (the kit writes each keystroke that reads
    // as an amount), so leaving an edit computes from what the user sees, not from its text.
    for (QLineEdit *e : {cedMulta, cedJuros, cedDesconto})
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] { CalcularValorPago(); });
    // The amount paid has a handler of its own: here the user typed the total itself, while the
    // three edits above are parts from which the total is computed.
    kit::Ligar(cedValorPago, &QLineEdit::editingFinished, this, [this] { ValorPagoAlterado(); });
    kit::Ligar(btBaixar, &QAbstractButton::clicked, this, [this] { btBaixarClick(); });
    kit::Ligar(btRateio, &QAbstractButton::clicked, this, [this] { btRateioClick(); });
    kit::Ligar(btDataVenc, &QAbstractButton::clicked, this, [this] { btDataVencClick(); });
}

TDataSet &TBaixarProgForm::ds() const { return ProgramacaoData->mtbHistorico; }

// Any kind other than taCPagar is treated as a receivable, in the captions as well as in the split
// dialog.
bool TBaixarProgForm::Despesa() const { return ds().fieldByName(QStringLiteral("TIPO")).asInteger() == taCPagar; }

int TBaixarProgForm::BaixarProgramacao(bool BaixaAutomatica)
{
    // An automatic settlement needs no answer from the user, so no dialog is created and the row
    // goes on as the module prepared it.
    if (BaixaAutomatica)
        return 1;
    TBaixarProgForm form;
    const int r = form.exec();
    // The lists were opened by the constructor and are closed here for either outcome, while the
    // form still exists.
    form.FecharListas();
    return r == 1 ? 1 : 2;
}

void TBaixarProgForm::PreencherListas()
{
    // The account the settlement names shows even when the list leaves it out.
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    // With account 12 in the row and findData(12) giving -1, the name is fetched from FindConta
    // and the item is added. If no such account is found, the list stays as it is. Signals are
    // blocked so that the addition does not look like a choice.
    if (!nuloOuZero(conta) && lkpConta->findData(conta.asInteger()) < 0 && ContaData)
        if (const auto c = ContaData->FindConta(conta.asInteger())) {
            lkpConta->blockSignals(true);
            lkpConta->addItem(c->Nome(), conta.asInteger());
            lkpConta->blockSignals(false);
        }
    if (!CategoriaAux)
        return;
    kit::PreencherLista(lkpTipoDocOri, &CategoriaAux->qrViewTipoDoc, QStringLiteral("DESCRICAO"));
}

void TBaixarProgForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Skips the show events sent by the window system, such as on restoring a minimised window,
    // which would run FormShow again and move the focus.
    if (!event->spontaneous())
        kit::Protegido([this] { FormShow(); });
}

void TBaixarProgForm::FormShow()
{
    TDataSet &h = ds();
    const bool despesa = Despesa();
    AjustarTipo(despesa);
    gbProgramacao->setTitle(despesa ? QStringLiteral("Conta a Pagar Programada")
                                    : QStringLiteral("Conta a Receber Programada"));
    lbCliente->setText(despesa ? QStringLiteral("Pagar para") : QStringLiteral("Receber de"));
    const TField &cliente = h.fieldByName(QStringLiteral("CLIENTE_ID"));
    // Stays blank when the row has no contact id or the contacts module is not there.
    edtCliente->setText(!nuloOuZero(cliente) && ClienteData ? ClienteData->GetClienteNome(cliente.asInteger())
                                                            : QString());
    if (!h.fieldByName(QStringLiteral("PLANCONTA_ID")).isNull())
        lkpPlanoConta->SetEditValue(h.fieldByName(QStringLiteral("PLANCONTA_ID")).asInteger());

    // A split carries its own categories, so the single category is hidden and the split button
    // takes its place; without split rows it is the other way round.
    const bool rateio = TemRateio();
    btRateio->setVisible(rateio);
    lkpPlanoConta->setVisible(!rateio);
    lbPlanoConta->setVisible(!rateio);
    // The hint is shown just for an empty box, as it would otherwise take the place of a real
    // description.
    if (edtDescricao->text().isEmpty())
        ExibirDicaEdit(edtDescricao, DicaDescricao, true);
    // The account is required by the checks, so the focus starts there when it is missing, and on
    // the date otherwise.
    if (nuloOuZero(h.fieldByName(QStringLiteral("CONTA_ID"))))
        lkpConta->setFocus();
    else
        edtData->setFocus();
}

bool TBaixarProgForm::eventFilter(QObject *watched, QEvent *event)
{
    // The grey hint "Descrição" while the description is empty and not being typed in.
    if (watched == edtDescricao) {
        if (event->type() == QEvent::FocusIn && DicaExibida(edtDescricao)) {
            LimparDica(edtDescricao);
            // The row tells a hint from a real text: with DESCRICAO null the box is emptied, so
            // typing starts from blank and not after the word "Descrição".
            if (ds().fieldByName(QStringLiteral("DESCRICAO")).isNull())
                edtDescricao->clear();
        } else if (event->type() == QEvent::FocusOut && edtDescricao->text().isEmpty()) {
            ExibirDicaEdit(edtDescricao, DicaDescricao, true);
        }
    }
    // The event is passed on and not consumed; the edit must still handle its own focus changes,
    // or the cursor and editingFinished would suffer.
    return QDialog::eventFilter(watched, event);
}

bool TBaixarProgForm::TemRateio() const
{
    // A closed dataset and an open one without rows both mean that there is no split.
    const TDataSet &div = ProgramacaoData->mtbHistoricoDiv;
    return div.active() && !div.isEmpty();
}

Money TBaixarProgForm::TotalRateio() const
{
    const TDataSet &div = ProgramacaoData->mtbHistoricoDiv;
    Money total;
    if (!div.active())
        return total;
    const int col = div.fieldByName(QStringLiteral("VALOR")).index();
    // Reads by row index and adds as Money, the type Validar compares with: shares of 60.00 and
    // 40.00 give 100.00. A closed split gives zero.
    for (int i = 0; i < div.recordCount(); ++i)
        total += Money::fromDouble(div.valueAt(i, col).toDouble());
    return total;
}

// The base amount is the scheduled VALOR of the row, not the amount paid, so repeated calls do not
// add the fine or interest twice.
void TBaixarProgForm::CalcularValorPago() { CalcularTotal(ds(), valor(ds(), "VALOR")); }

void TBaixarProgForm::ValorPagoAlterado() { TotalAlterado(ds(), valor(ds(), "VALOR")); }

void TBaixarProgForm::btDataVencClick()
{
    TDataSet &h = ds();
    EditarDataSet(h);
    h.fieldByName(QStringLiteral("DATA_PAGAMENTO")).setValue(h.fieldByName(QStringLiteral("VENCIMENTO")).value());
}

void TBaixarProgForm::btRateioClick()
{
    TDataSet &h = ds();
    // A null id goes to the split dialog as -1; other values are passed unchanged.
    auto idOu = [&h](const char *campo) {
        const TField &f = h.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? -1 : f.asInteger();
    };
    Money final;
    // The split dialog works directly on the rows of mtbHistoricoDiv and starts from the amount
    // now paid. A result of 2 leaves VALOR_PAGO alone; otherwise the amount it returns in final
    // replaces it, for example 110.00 where 100.00 stood.
    if (TRateioValoresForm::EditarRateio(ProgramacaoData->mtbHistoricoDiv, QStringLiteral("Agendamento"),
                                         idOu("PROGRAMACAO_ID"), QStringLiteral("Programacao_ID"),
                                         idOu("PLANCONTA_ID"), idOu("CCUSTO_ID"), valor(h, "VALOR_PAGO"), final,
                                         Despesa(), false)
        == 2)
        return;
    EditarDataSet(h);
    h.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(final);
}

bool TBaixarProgForm::Validar()
{
    TDataSet &h = ds();
    if (!ValidarContaEValor(h))
        return false;
    // With 100.00 paid and shares of 60.00 and 30.00 the total is 90.00 and the settlement is
    // refused. TemRateio has to be asked first: without split rows the total is zero and any other
    // amount would be refused.
    if (TemRateio() && valor(h, "VALOR_PAGO") != TotalRateio()) {
        MostrarInformacao(MsgRateioDiferente);
        cedValorPago->setFocus();
        return false;
    }
    return true;
}

void TBaixarProgForm::btBaixarClick()
{
    // The order matters: the quote is asked for after the checks pass, so the user is not asked in
    // vain and the account has already been checked when its currency is looked up.
    ConfirmarBaixa(this, ds(), [this] { return Validar() && PedirCotacao(); });
}

// Returns true at once when no quote is needed: with default currency 1, an account in 1 passes
// and an account in 2 opens the quote dialog. A currency of -1, used when the accounts module is
// absent, passes as well.
bool TBaixarProgForm::PedirCotacao()
{
    TDataSet &h = ds();
    const int conta = h.fieldByName(QStringLiteral("CONTA_ID")).asInteger();
    const int moeda = ContaData ? ContaData->GetContaMoedaID(conta) : -1;
    if (ConfigData && moeda >= 0 && moeda != ConfigData->MoedaDefID()) {
        Money cotacao;
        // A cancelled quote keeps the settlement open.
        if (!CategoriaData || !CategoriaData->VerCotacao(moeda, QStringLiteral("Agendamento"), cotacao)) {
            // The focus goes to the account because choosing one in the default currency is the
            // other way to go on.
            lkpConta->setFocus();
            return false;
        }
        // A quote of zero is accepted but not written, so Cotacao keeps the value the row already
        // had.
        if (cotacao > Money()) {
            EditarDataSet(h);
            h.fieldByName(QStringLiteral("Cotacao")).setAsMoney(cotacao);
        }
    }
    return true;
}
