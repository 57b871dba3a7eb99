/*
 * Builds the settlement box shared by the dialogs that settle schedules and ties it to one dataset
 * row. A deriving dialog first calls CriarGrupoBaixa and CriarBotoes, because the other methods
 * use the control pointers these set. AbrirListas then fills the combos, LigarGrupoBaixa binds the
 * controls to the row, and AjustarTipo words them for a payment or a receipt. The sums and checks
 * read the row and not the controls, so typed text has to reach the row before they run.
 * ConfirmarBaixa is the way out with result 1.
 */
#include "schedules/ui/TDialogoBaixa.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "app/App.Consts.h"
#include "base/kxDialogs.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/Money.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using kit::Criar;
using kit::Rotulo;

namespace {

const QString MsgSemConta = QStringLiteral("Informar uma conta.");
const QString MsgValorZero = QStringLiteral("O valor não pode ser zero.");

Money valor(const TDataSet &ds, const char *nome) { return ds.fieldByName(QString::fromLatin1(nome)).asMoney(); }

} // namespace

void ConfirmarBaixa(QDialog *aDialogo, TDataSet &aDados, const std::function<bool()> &aValidar)
{
    // An editor may hand its text to the row only when it loses focus, so focus is taken away
    // before aValidar reads the row.
    DesfocarControleAtivo(aDialogo);
    // Clears any result left by an earlier attempt; when aValidar fails the dialog stays open with
    // 0.
    aDialogo->setResult(0);
    if (!aValidar())
        return;
    // Posts the pending edit. It comes before done(1), so an exception while posting leaves the
    // dialog open.
    aDados.checkBrowseMode();
    aDialogo->done(1);
}

TDialogoBaixa::TDialogoBaixa(QWidget *parent) : QDialog(parent) {}

// Runs before the QDialog base destroys the child controls, so the combos still exist while their
// views are released.
TDialogoBaixa::~TDialogoBaixa() { FecharListas(); }

// The grid has four columns: label, control, label, control. A control that fills the line spans
// columns 1 to 3, and row++ sits on the last widget of each line, so a line added in between must
// keep that pattern.
QGroupBox *TDialogoBaixa::CriarGrupoBaixa(const Anexo &aoLadoCategoria, const Anexo &aoLadoData)
{
    gbBaixa = Criar<QGroupBox>(this, "gbBaixa");
    gbBaixa->setTitle(QStringLiteral("Dados do Pagamento"));
    auto *g = new QGridLayout(gbBaixa);
    int row = 0;
    lkpConta = Criar<QComboBox>(gbBaixa, "lkpConta");
    g->addWidget(Rotulo(QStringLiteral("Conta"), lkpConta, gbBaixa), row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);
    edtDescricao = Criar<QLineEdit>(gbBaixa, "edtDescricao");
    g->addWidget(Rotulo(QStringLiteral("Descrição"), edtDescricao, gbBaixa), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);
    lkpPlanoConta = Criar<TkxDBExtLookupComboBox>(gbBaixa, "lkpPlanoConta");
    lbPlanoConta = Rotulo(TermoCategoria, lkpPlanoConta, gbBaixa, "lbPlanoConta");
    auto *categoria = new QHBoxLayout;
    categoria->addWidget(lkpPlanoConta, 1);
    // An empty std::function tests false here, while calling it would throw; aoLadoData is empty
    // by default.
    if (aoLadoCategoria)
        categoria->addWidget(aoLadoCategoria(gbBaixa));
    g->addWidget(lbPlanoConta, row, 0);
    g->addLayout(categoria, row++, 1, 1, 3);
    lkpCCusto = Criar<TkxDBExtLookupComboBox>(gbBaixa, "lkpCCusto");
    lbCCusto = Rotulo(QStringLiteral("Centro de Custos"), lkpCCusto, gbBaixa);
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row++, 1, 1, 3);
    lkpTipoDoc = Criar<QComboBox>(gbBaixa, "lkpTipoDoc");
    lkpTipoPagamento = Criar<QComboBox>(gbBaixa, "lkpTipoPagamento");
    g->addWidget(Rotulo(QStringLiteral("Tipo Documento"), lkpTipoDoc, gbBaixa), row, 0);
    g->addWidget(lkpTipoDoc, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Meio de Pgto"), lkpTipoPagamento, gbBaixa), row, 2);
    g->addWidget(lkpTipoPagamento, row++, 3);
    edtNumeroDoc = Criar<QLineEdit>(gbBaixa, "edtNumeroDoc");
    edtNumeroDoc->setMaxLength(20);
    edtNumero = Criar<QLineEdit>(gbBaixa, "edtNumero");
    edtNumero->setMaxLength(20);
    g->addWidget(Rotulo(QStringLiteral("Núm. Doc."), edtNumeroDoc, gbBaixa), row, 0);
    g->addWidget(edtNumeroDoc, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Número"), edtNumero, gbBaixa), row, 2);
    g->addWidget(edtNumero, row++, 3);
    edtData = Criar<QLineEdit>(gbBaixa, "edtData");
    auto *data = new QHBoxLayout;
    data->setSpacing(1);
    data->addWidget(edtData, 1);
    if (aoLadoData)
        data->addWidget(aoLadoData(gbBaixa));
    edtCompetencia = Criar<QLineEdit>(gbBaixa, "edtCompetencia");
    lbCompetencia = Rotulo(QStringLiteral("Competência"), edtCompetencia, gbBaixa);
    g->addWidget(Rotulo(QStringLiteral("Data"), edtData, gbBaixa), row, 0);
    g->addLayout(data, row, 1);
    g->addWidget(lbCompetencia, row, 2);
    g->addWidget(edtCompetencia, row++, 3);
    cedMulta = Criar<QLineEdit>(gbBaixa, "cedMulta");
    cedJuros = Criar<QLineEdit>(gbBaixa, "cedJuros");
    g->addWidget(Rotulo(QStringLiteral("Multa(+)"), cedMulta, gbBaixa), row, 0);
    g->addWidget(cedMulta, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Juros(+)"), cedJuros, gbBaixa), row, 2);
    g->addWidget(cedJuros, row++, 3);
    cedDesconto = Criar<QLineEdit>(gbBaixa, "cedDesconto");
    cedValorPago = Criar<QLineEdit>(gbBaixa, "cedValorPago");
    // font() returns a const reference, so a copy is made bold and set back.
    QFont negrito = cedValorPago->font();
    negrito.setBold(true);
    cedValorPago->setFont(negrito);
    g->addWidget(Rotulo(QStringLiteral("Descontos(-)"), cedDesconto, gbBaixa), row, 0);
    g->addWidget(cedDesconto, row, 1);
    g->addWidget(Rotulo(QStringLiteral("Valor Total"), cedValorPago, gbBaixa), row, 2);
    g->addWidget(cedValorPago, row++, 3);
    mmNotas = Criar<QPlainTextEdit>(gbBaixa, "mmNotas");
    mmNotas->setFixedHeight(56);
    g->addWidget(Rotulo(QStringLiteral("Notas"), mmNotas, gbBaixa), row, 0, Qt::AlignTop);
    g->addWidget(mmNotas, row++, 1, 1, 3);
    // The two control columns share the spare width equally while the label columns keep their
    // natural size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return gbBaixa;
}

void TDialogoBaixa::CriarBotoes(QVBoxLayout *aRaiz)
{
    auto *botoes = new QHBoxLayout;
    btBaixar = TznButton::DialogButton(this, QStringLiteral("btBaixar"), QStringLiteral("Pagar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btBaixar);
    botoes->addWidget(btnCancelar);
    aRaiz->addLayout(botoes);
}

void TDialogoBaixa::AbrirListas()
{
    if (ContaData) {
        // The state of the shared account view is kept before AbrirContaView changes it; in the
        // other order FecharListas would restore this dialog's own setting.
        FViewConta.Guardar();
        ContaData->AbrirContaView(false, false, -1);
        kit::PreencherLista(lkpConta, ContaData->qrViewConta, QStringLiteral("NOME"));
    }
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.AbrirUso();
        CategoriaAux->qrViewTipoPag.AbrirUso();
        // Set once both views are open and before the combos are filled, so that an exception
        // while filling still lets the destructor release them.
        FListasAbertas = true;
        kit::PreencherLista(lkpTipoDoc, &CategoriaAux->qrViewTipoDoc, QStringLiteral("DESCRICAO"));
        kit::PreencherLista(lkpTipoPagamento, &CategoriaAux->qrViewTipoPag, QStringLiteral("DESCRICAO"));
    }
}

void TDialogoBaixa::FecharListas()
{
    // The flag goes down before the releases, so a second call, such as the destructor's after an
    // explicit one, does not release the views twice.
    if (FListasAbertas && CategoriaAux) {
        FListasAbertas = false;
        CategoriaAux->qrViewTipoDoc.FecharUso();
        CategoriaAux->qrViewTipoPag.FecharUso();
    }
    // Outside the test above because the account view is kept even when CategoriaAux is null.
    FViewConta.Restaurar();
}

void TDialogoBaixa::LigarGrupoBaixa(TDataSet &aDados, const QString &aCampoData, const QString &aCampoNumero)
{
    kit::LigarLista(lkpConta, aDados, QStringLiteral("CONTA_ID"));
    kit::LigarTexto(edtDescricao, aDados, QStringLiteral("DESCRICAO"));
    kit::LigarArvore(lkpPlanoConta, aDados, QStringLiteral("PLANCONTA_ID"));
    kit::LigarArvore(lkpCCusto, aDados, QStringLiteral("CCUSTO_ID"));
    kit::LigarLista(lkpTipoDoc, aDados, QStringLiteral("TipoDoc_ID"));
    kit::LigarLista(lkpTipoPagamento, aDados, QStringLiteral("TIPOPGTO_ID"));
    kit::LigarTexto(edtNumeroDoc, aDados, QStringLiteral("NumeroDoc"));
    kit::LigarMemo(mmNotas, aDados, QStringLiteral("NOTAS"));
    kit::LigarData(edtData, aDados, aCampoData);
    kit::LigarTexto(edtNumero, aDados, aCampoNumero);
    kit::LigarData(edtCompetencia, aDados, QStringLiteral("COMPETENCIA"));
    kit::LigarValor(cedMulta, aDados, QStringLiteral("MULTA"));
    kit::LigarValor(cedJuros, aDados, QStringLiteral("JUROS"));
    kit::LigarValor(cedDesconto, aDados, QStringLiteral("DESCONTO"));
    kit::LigarValor(cedValorPago, aDados, QStringLiteral("VALOR_PAGO"));
}

// Needs both the box and the buttons to exist already, since it changes the title of gbBaixa and
// the caption of btBaixar.
void TDialogoBaixa::AjustarTipo(bool aDespesa)
{
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, aDespesa);
    // These controls are hidden, not removed, so their bindings to CCUSTO_ID and COMPETENCIA
    // remain.
    lbCCusto->hide();
    lkpCCusto->hide();
    lbCompetencia->hide();
    edtCompetencia->hide();
    gbBaixa->setTitle(aDespesa ? QStringLiteral("Dados do Pagamento") : QStringLiteral("Dados do Recebimento"));
    btBaixar->setText(aDespesa ? QStringLiteral("Pagar") : QStringLiteral("Receber"));
}

// With aValor 100.00, MULTA 2.00, JUROS 1.50 and DESCONTO 0.50, VALOR_PAGO becomes 103.00.
void TDialogoBaixa::CalcularTotal(TDataSet &aDados, const Money &aValor)
{
    const Money pago = aValor + valor(aDados, "MULTA") + valor(aDados, "JUROS") - valor(aDados, "DESCONTO");
    // An unchanged total leaves the row out of edit mode. A null VALOR_PAGO is still written, even
    // when the sum equals what the null reads as.
    if (pago == valor(aDados, "VALOR_PAGO") && !aDados.fieldByName(QStringLiteral("VALOR_PAGO")).isNull())
        return;
    EditarDataSet(aDados);
    aDados.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(pago);
}

// With aValor 100.00, MULTA 2.00 and JUROS 1.00 the amount due is 103.00. Typing 95.00 sets
// DESCONTO to 8.00, replacing any earlier discount, and CalcularTotal then arrives at 95.00 again,
// so the typed value stands.
void TDialogoBaixa::TotalAlterado(TDataSet &aDados, const Money &aValor)
{
    const Money devido = aValor + valor(aDados, "MULTA") + valor(aDados, "JUROS");
    const Money pago = valor(aDados, "VALOR_PAGO");
    // A paid value equal to or above the amount due leaves both DESCONTO and VALOR_PAGO as they
    // are.
    if (!(pago < devido))
        return;
    EditarDataSet(aDados);
    aDados.fieldByName(QStringLiteral("DESCONTO")).setAsMoney(devido - pago);
    CalcularTotal(aDados, aValor);
}

bool TDialogoBaixa::ValidarContaEValor(const TDataSet &aDados)
{
    const TField &conta = aDados.fieldByName(QStringLiteral("CONTA_ID"));
    // An id of zero or below counts as no account, just like null.
    if (conta.isNull() || conta.asInteger() <= 0) {
        MostrarInformacao(MsgSemConta);
        lkpConta->setFocus();
        return false;
    }
    // Negative totals are refused along with zero, for instance when the discount is larger than
    // the value with fine and interest.
    if (valor(aDados, "VALOR_PAGO") <= Money()) {
        MostrarInformacao(MsgValorZero);
        cedValorPago->setFocus();
        return false;
    }
    return true;
}
