/*
 * Edits a purchase paid in installments, held as one row of LancamentoData->mtbDespesa. The
 * controls write into that row as the user works, and their signals keep the total, the number of
 * installments and the installment value in step. FNoFrom remembers which of the two values was
 * entered last, so that a new number of installments recalculates the other one. The account
 * decides whether an invoice is shown, and with some accounts the date selects it. Saving checks
 * the row and closes with 1; writing the installments is left to the caller. LancamentoData must
 * exist before the form is built.
 */
#include "accounts/ui/TAdicionarDespParcForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TClienteDataViews.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using kit::Rotulo;

namespace {

const QString MsgSemConta = QStringLiteral("Por favor, informe a Conta a qual pertence o lançamento.");
const QString MsgSemFatura = QStringLiteral("Por favor, informe a Fatura a qual pertence o lançamento.");
const QString MsgTotal = QStringLiteral("O Valor Total não pode ser menor ou igual a 0.");
const QString MsgParcelas = QStringLiteral("A Quantidade de parcelas tem que ser maior ou igual a 2.");
const QString MsgParcela = QStringLiteral("O Valor da Parcela não pode ser menor ou igual a 0.");

// Every read and write of the purchase goes through this row, so LancamentoData may not be null
// here.
TDataSet &ds() { return LancamentoData->mtbDespesa; }

TField &campo(const char *aNome) { return ds().fieldByName(QString::fromLatin1(aNome)); }

// Turns null into -1. Ids are tested with "<= 0" by the callers, which covers both a null and a
// zero id.
int inteiro(const char *aNome)
{
    const TField &f = campo(aNome);
    return f.isNull() ? -1 : f.asInteger();
}

QLineEdit *valorEdit(QWidget *parent, const char *nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    return e;
}

TznButton *botaoPequeno(const QString &texto, const char *nome, QWidget *parent)
{
    auto *b = new TznButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFixedWidth(24);
    return b;
}

} // namespace

// Builds the controls first, then binds them to the row, connects the signals and finally opens
// the lookups. FExibirConta is not known yet, so whatever depends on it waits for FormShow.
TAdicionarDespParcForm::TAdicionarDespParcForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdicionarDespParcForm"));
    setWindowTitle(QStringLiteral("Despesa Parcelada"));
    resize(560, 440);

    auto *g = new QGridLayout;
    int row = 0;
    lkpConta = new QComboBox(this);
    lkpConta->setObjectName(QStringLiteral("lkpConta"));
    lkpConta->setPlaceholderText(QStringLiteral("Conta"));
    lbConta = Rotulo(QStringLiteral("Conta"), lkpConta, this);
    lbConta->setObjectName(QStringLiteral("lbConta"));
    g->addWidget(lbConta, row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);

    lkpFatura = new QComboBox(this);
    lkpFatura->setObjectName(QStringLiteral("lkpFatura"));
    lbFatura = Rotulo(QStringLiteral("Fatura"), lkpFatura, this);
    lbFatura->setObjectName(QStringLiteral("lbFatura"));
    g->addWidget(lbFatura, row, 0);
    g->addWidget(lkpFatura, row++, 1, 1, 3);

    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(100);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), edtDescricao, this), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);

    edtCliente = new QLineEdit(this);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    // The name cannot be typed in directly: printable keys are caught by eventFilter and start a
    // search instead.
    edtCliente->setReadOnly(true);
    btOpenCliList = botaoPequeno(QStringLiteral("▾"), "btOpenCliList", this);
    btSelCliente = botaoPequeno(QString(), "btSelCliente", this);
    btSelCliente->setToolTip(QStringLiteral("Pesquisar Cliente"));
    lbCliente = Rotulo(QStringLiteral("Pagar para"), edtCliente, this);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    auto *cliente = new QHBoxLayout;
    cliente->setSpacing(1);
    cliente->addWidget(edtCliente, 1);
    cliente->addWidget(btOpenCliList);
    cliente->addWidget(btSelCliente);
    g->addWidget(lbCliente, row, 0);
    g->addLayout(cliente, row++, 1, 1, 3);

    lkpPlanoConta = new TkxDBExtLookupComboBox(this);
    lkpPlanoConta->setObjectName(QStringLiteral("lkpPlanoConta"));
    lbPlanoConta = Rotulo(TermoCategoria, lkpPlanoConta, this);
    lbPlanoConta->setObjectName(QStringLiteral("lbPlanoConta"));
    btAddPlanConta = botaoPequeno(QStringLiteral("+"), "btAddPlanConta", this);
    auto *categoria = new QHBoxLayout;
    categoria->setSpacing(1);
    categoria->addWidget(lkpPlanoConta, 1);
    categoria->addWidget(btAddPlanConta);
    g->addWidget(lbPlanoConta, row, 0);
    g->addLayout(categoria, row++, 1, 1, 3);

    lkpCCusto = new TkxDBExtLookupComboBox(this);
    lkpCCusto->setObjectName(QStringLiteral("lkpCCusto"));
    lbCCusto = Rotulo(QStringLiteral("Centro de Custos"), lkpCCusto, this);
    btAddCCusto = botaoPequeno(QStringLiteral("+"), "btAddCCusto", this);
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row, 1, 1, 2);
    g->addWidget(btAddCCusto, row++, 3);

    mmObservacoes = new QPlainTextEdit(this);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setFixedHeight(60);
    g->addWidget(Rotulo(QStringLiteral("Notas"), mmObservacoes, this), row, 0);
    g->addWidget(mmObservacoes, row++, 1, 1, 3);

    edtData = new QLineEdit(this);
    edtData->setObjectName(QStringLiteral("edtData"));
    g->addWidget(Rotulo(QStringLiteral("Em"), edtData, this), row, 0);
    g->addWidget(edtData, row++, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *grupo = new QGroupBox(QStringLiteral("Parcelar"), this);
    grupo->setObjectName(QStringLiteral("pnParcelar"));
    pnParcelar = grupo;
    cedValorTotal = valorEdit(grupo, "cedValorTotal");
    cedNoParcelas = new QSpinBox(grupo);
    cedNoParcelas->setObjectName(QStringLiteral("cedNoParcelas"));
    // FormShow clamps the stored number to these same limits; change both together.
    cedNoParcelas->setRange(2, 100);
    cedValorParcela = valorEdit(grupo, "cedValorParcela");
    auto *pg = new QGridLayout(grupo);
    pg->addWidget(Rotulo(QStringLiteral("Total de"), cedValorTotal, grupo), 0, 0);
    pg->addWidget(cedValorTotal, 0, 1);
    pg->addWidget(Rotulo(QStringLiteral("Dividir em"), cedNoParcelas, grupo), 1, 0);
    pg->addWidget(cedNoParcelas, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("parcelas"), grupo), 1, 2);
    pg->addWidget(Rotulo(QStringLiteral("No valor de"), cedValorParcela, grupo), 2, 0);
    pg->addWidget(cedValorParcela, 2, 1);
    pg->setColumnStretch(3, 1);

    // The save button carries 0 where the cancel button carries 2, because btnSalvarClick closes
    // the dialog itself once its checks pass.
    btnSalvar = TznButton::DialogButton(this, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(g);
    raiz->addWidget(grupo);
    raiz->addStretch();
    raiz->addLayout(botoes);

    // The edits write straight into the purchase's row.
    TDataSet &m = ds();
    // Four of the links are kept in variables because their Written signal drives further work;
    // the others only move data between control and row.
    kit::DBLink *conta = kit::LigarLista(lkpConta, m, QStringLiteral("Conta_Id"));
    kit::LigarLista(lkpFatura, m, QStringLiteral("Fatura_Id"));
    kit::LigarTexto(edtDescricao, m, QStringLiteral("Descricao"));
    kit::LigarTexto(edtCliente, m, QStringLiteral("Cli_NomeStr"));
    kit::LigarArvore(lkpPlanoConta, m, QStringLiteral("PlanConta_Id"));
    kit::LigarArvore(lkpCCusto, m, QStringLiteral("CCusto_Id"));
    kit::LigarMemo(mmObservacoes, m, QStringLiteral("Observacoes"));
    kit::DBLink *data = kit::LigarData(edtData, m, QStringLiteral("Data"));
    kit::DBLink *total = kit::LigarValor(cedValorTotal, m, QStringLiteral("ValorTotal"));
    kit::DBLink *parcela = kit::LigarValor(cedValorParcela, m, QStringLiteral("ValorParcela"));

    kit::Ligar(conta, &kit::DBLink::Written, this, [this] { lkpContaExit(); });
    kit::Ligar(data, &kit::DBLink::Written, this, [this] { edtDataPropertiesEditValueChanged(); });
    // What the user types works out the other side at once (leaving the edit does it again,
    // whole cents).
    kit::Ligar(total, &kit::DBLink::Written, this, [this] {
        // Typing marks the total as the value to hold, so a later change in the number of
        // installments recalculates the installment.
        cedValorTotalEnter();
        CalcularParcela();
    });
    kit::Ligar(parcela, &kit::DBLink::Written, this, [this] {
        // The same for the other side: from now on the installment is held and the total follows.
        cedValorParcelaEnter();
        CalcularTotal();
    });
    // The spin box has no link to the row; its handler writes NoParcelas.
    kit::Ligar(cedNoParcelas, &QSpinBox::valueChanged, this, [this] { cedNoParcelasPropertiesChange(); });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btAddPlanConta, &QAbstractButton::clicked, this, [this] { btAddPlanContaClick(); });
    kit::Ligar(btOpenCliList, &QAbstractButton::clicked, this, [this] { btOpenCliListClick(); });
    kit::Ligar(btSelCliente, &QAbstractButton::clicked, this, [this] { btSelClienteClick(); });
    // Only these four controls need their focus changes seen. The filter also takes the keys typed
    // in the payee edit.
    for (QWidget *w : std::initializer_list<QWidget *>{lkpConta, edtCliente, cedValorTotal, cedValorParcela})
        w->installEventFilter(this);

    // Creation: the lookups this dialog binds, then the account step.
    if (ContaData)
        ContaData->AbrirContaView(true, false, -1);
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.open();
        CategoriaAux->qrViewTipoPag.open();
    }
    // Before anything is typed the total is the value held, so changing the number first
    // recalculates the installment.
    FNoFrom = cedValorTotal;
    // Needs the account view opened above, as the list is filled from it.
    PreencherContas();
    lkpContaExit();
}

TAdicionarDespParcForm::~TAdicionarDespParcForm()
{
    // The payee view is closed only by the one that opened it with this mark.
    if (ClienteData)
        ClienteData->FecharViewCliente(15);
    // Closes the two lookups that the constructor opened, under the same condition.
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.close();
        CategoriaAux->qrViewTipoPag.close();
    }
    // Both invoice datasets are closed here, so no invoice list of this account stays open after
    // the dialog.
    if (FaturaContaData) {
        FaturaContaData->qrViewFatura->close();
        FaturaContaData->mtbViewFatura->close();
    }
}

// Returns 1 when the purchase was accepted and 2 when it was cancelled. The values themselves stay
// in the row, not in the form, which is gone on return.
int TAdicionarDespParcForm::AdicionarDespesa(bool ExibirConta)
{
    TAdicionarDespParcForm form;
    // Set between construction and exec; FormShow reads it when the window appears.
    form.FExibirConta = ExibirConta;
    return form.exec();
}

// Escape and the window's close button end here and give the cancel button's 2, not Qt's 0.
void TAdicionarDespParcForm::reject() { done(2); }

int TAdicionarDespParcForm::ContaId() const { return inteiro("Conta_Id"); }

// Without the data module a null dataset is passed on instead of dereferencing the module.
void TAdicionarDespParcForm::PreencherContas()
{
    kit::PreencherLista(lkpConta, ContaData ? ContaData->qrViewConta : nullptr, QStringLiteral("NOME"));
}

void TAdicionarDespParcForm::PreencherFaturas()
{
    kit::PreencherLista(lkpFatura, FaturaContaData ? FaturaContaData->mtbViewFatura : nullptr,
                        QStringLiteral("VencimentoStr"));
}

void TAdicionarDespParcForm::lkpContaEnter() { LimparDica(lkpConta); }

// The invoice row shows, with every invoice of the account, only for a card.
void TAdicionarDespParcForm::lkpContaExit()
{
    // Hidden first, so that every early return below leaves the invoice row out of sight.
    lbFatura->hide();
    lkpFatura->hide();
    const int conta = ContaId();
    if (conta <= 0 || !ContaData || !FaturaContaData || !ContaData->ContaCartao(conta))
        return;
    lbFatura->show();
    lkpFatura->show();
    // The invoices are loaded once per account. Choosing the same account again shows the row
    // without another load, which matters since this runs both from the constructor and from
    // FormShow.
    if (FContaFaturas == conta)
        return;
    FContaFaturas = conta;
    // The dataset has to be filled before the combo, which takes its items from it.
    FaturaContaData->PreencherMtbViewFatura(conta);
    PreencherFaturas();
}

// Only an account that keeps to the open invoice (mode 1) follows the date; the invoice of
// the date is taken whatever its state.
void TAdicionarDespParcForm::edtDataPropertiesEditValueChanged()
{
    const int conta = ContaId();
    const QDate data = campo("Data").asDate();
    // Needs a known account and a complete date; while either is missing the invoice already in
    // the row stays.
    if (conta <= 0 || !data.isValid() || !FaturaContaData || !LancamentoData)
        return;
    const TLancamentoData::TAssociacaoFatura a = LancamentoData->AssociacaoFatura(conta);
    if (a.Modo != 1)
        return;
    const int fatura = FaturaContaData->FaturaParaData(conta, a.MelhorDia, a.DiaVencimento, data);
    // The list is refreshed before the field is written, since a combo can only show an invoice
    // that is among its items.
    PreencherFaturas();
    // The row goes through EditarDataSet before a field is set; each direct write in this form
    // keeps to that order.
    EditarDataSet(ds());
    campo("Fatura_Id").setAsInteger(fatura);
}

// Values are whole cents: an installment is the total divided and truncated to the cent
// (the last installment takes the remainder when they are written), a total is the
// installment times the number.
void TAdicionarDespParcForm::CalcularParcela()
{
    // A total of 100.00 in 3 gives 33.33, the first of the parts returned. A null total leaves the
    // installment untouched rather than setting it to zero. The lower limit of 1 keeps the divisor
    // above zero, whatever the range of the spin box.
    const TField &total = campo("ValorTotal");
    if (total.isNull())
        return;
    EditarDataSet(ds());
    campo("ValorParcela").setAsMoney(DividirEmParcelas(total.asMoney(), std::max(1, cedNoParcelas->value())).constFirst());
}

// The installment being typed is left as it is; only the total follows it.
void TAdicionarDespParcForm::CalcularTotal()
{
    // With 25.50 and 4 installments the total becomes 102.00. The rounding is done before
    // multiplying, so that fractions of a cent are not multiplied too, and the rounded installment
    // is not written back.
    const TField &parcela = campo("ValorParcela");
    if (parcela.isNull())
        return;
    EditarDataSet(ds());
    campo("ValorTotal").setAsMoney(parcela.asMoney().rounded(2) * std::max(1, cedNoParcelas->value()));
}

// Runs when the edit loses the focus, through eventFilter, and repeats the calculation on the
// value then in the row.
void TAdicionarDespParcForm::cedValorTotalExit() { CalcularParcela(); }

void TAdicionarDespParcForm::cedValorParcelaExit()
{
    // On leaving, the installment itself is also cut to whole cents, which CalcularTotal avoids
    // while the user is typing. A null value stays null and the total is not touched.
    const TField &parcela = campo("ValorParcela");
    if (parcela.isNull())
        return;
    EditarDataSet(ds());
    campo("ValorParcela").setAsMoney(parcela.asMoney().rounded(2));
    CalcularTotal();
}

// Keeps the value entered last and recalculates the other. With a total of 120.00 going from 3 to
// 4 installments, the installment drops from 40.00 to 30.00. Had the installment of 40.00 been
// entered last, the total would rise to 160.00.
void TAdicionarDespParcForm::cedNoParcelasPropertiesChange()
{
    EditarDataSet(ds());
    // Written before the calculation, so the row's number and its values agree when this method
    // returns.
    campo("NoParcelas").setAsInteger(cedNoParcelas->value());
    if (FNoFrom == cedValorTotal)
        CalcularParcela();
    else
        CalcularTotal();
}

// Called on focus as well as on typing, so merely entering the edit makes its value the one that
// is held.
void TAdicionarDespParcForm::cedValorTotalEnter() { FNoFrom = cedValorTotal; }

void TAdicionarDespParcForm::cedValorParcelaEnter() { FNoFrom = cedValorParcela; }

// Called by both payee pickers and when the payee edit is left. SugerirDoCliente receives the
// whole row, and when it answers true the category text is refreshed to match.
void TAdicionarDespParcForm::ChecarCliente()
{
    if (ClienteData && ClienteData->SugerirDoCliente(ds()))
        lkpPlanoConta->UpdateFullText();
}

// Opens the list beside the edit and passes ChecarCliente as the follow-up, so a choice made there
// can bring its suggestions into the row.
void TAdicionarDespParcForm::btOpenCliListClick()
{
    if (ClienteData)
        TClienteDataViews::SelClienteList(edtCliente, btOpenCliList, btSelCliente, [this] { ChecarCliente(); }, 1,
                                          QStringLiteral("Cliente_ID"));
}

void TAdicionarDespParcForm::btSelClienteClick()
{
    if (ClienteData)
        TClienteDataViews::PesquisarCliente(btSelCliente, edtCliente, [this] { ChecarCliente(); }, 1,
                                            QStringLiteral("Cliente_ID"));
}

void TAdicionarDespParcForm::edtClienteEnter()
{
    // A payee already shown is left alone; the list opens by itself only for an empty edit.
    if (!edtCliente->text().isEmpty() || !ClienteData)
        return;
    // After the focus has settled, so that the picker does not steal it halfway.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on by the time the timer fires, so it is tested again. The call
        // runs outside eventFilter by then and needs its own kit::Protegido.
        if (edtCliente->hasFocus())
            kit::Protegido([this] { btOpenCliListClick(); });
    });
}

void TAdicionarDespParcForm::edtClienteExit() { ChecarCliente(); }

void TAdicionarDespParcForm::btAddPlanContaClick()
{
    if (!CategoriaData || !CategoriaAux)
        return;
    // Passes the current category to the fast-add dialog, or -1 when none is selected.
    const QVariant atual = lkpPlanoConta->EditValue();
    int novo = -1;
    if (CategoriaData->FastAddPlanConta(novo, atual.isValid() && !atual.isNull() ? atual.toInt() : -1)) {
        // The lookup is prepared again before the new id goes into the row, so that the combo can
        // find the category just added.
        TCategoriaAuxViews::PrepararLookup(lkpPlanoConta, CategoriaAux->qrViewPlanConta);
        lkpPlanoConta->setFocus();
        EditarDataSet(ds());
        campo("PlanConta_Id").setAsInteger(novo);
    }
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored. Skipping it keeps the focus and the visible rows as the user left them.
void TAdicionarDespParcForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        kit::Protegido([this] { FormShow(); });
}

// Adapts the form to the row and to FExibirConta, both known only now. Focus and visibility come
// first, then the invoice row and last the category combo.
void TAdicionarDespParcForm::FormShow()
{
    // This dialog does not offer the cost centre: its row is hidden although the combo remains
    // bound to CCusto_Id.
    lbCCusto->hide();
    lkpCCusto->hide();
    btAddCCusto->hide();
    btAddPlanConta->setToolTip(QStringLiteral("Adicionar Categoria"));
    lbPlanoConta->setText(TermoCategoria);
    if (ClienteData)
        TClienteDataViews::VerBtPesquisa(btSelCliente, edtCliente);
    {
        // Without the blocker, setting the number would run cedNoParcelasPropertiesChange and
        // recalculate values just because the window opened. A null number reads as -1 and shows
        // as 2; a stored 150 would show as 100.
        const QSignalBlocker bloqueio(cedNoParcelas);
        cedNoParcelas->setValue(std::clamp(inteiro("NoParcelas"), 2, 100));
    }
    // A missing account is always asked for, even when the caller wanted the row hidden.
    if (ContaId() <= 0 || FExibirConta) {
        lkpConta->setFocus();
        // The list drops down by itself only if there is a real choice: more than one account and
        // none selected yet. The timer waits until the window is on screen, and the visibility is
        // tested again because it may have closed meanwhile.
        if (lkpConta->count() > 1 && ContaId() <= 0)
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && lkpConta->isVisible())
                    lkpConta->showPopup();
            });
    } else {
        lbConta->hide();
        lkpConta->hide();
        edtDescricao->setFocus();
    }
    // Run again now that the window is being shown; the invoices of the same account are not
    // loaded a second time.
    lkpContaExit();
    // The combo's list is prepared before its value is set below, so the stored category has an
    // entry to match.
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, true);
    if (!campo("PlanConta_Id").isNull())
        lkpPlanoConta->SetEditValue(campo("PlanConta_Id").asInteger());
}

// Refuses at the first problem found, in the order of the screen. A missing payee is only a
// question, asked when the configuration calls for a payee; answer 6 lets the save go on and any
// other stops it.
bool TAdicionarDespParcForm::Validar()
{
    // Shows the message before moving the focus and returns false, so each check fits in one
    // return.
    auto recusar = [](const QString &aTexto, QWidget *aControle) {
        MostrarInformacao(aTexto);
        aControle->setFocus();
        return false;
    };
    // The account is demanded only if its row is shown. isVisibleTo tests the control against the
    // dialog, so the answer does not depend on the dialog itself being on screen.
    if (lkpConta->isVisibleTo(this) && campo("Conta_Id").isNull())
        return recusar(MsgSemConta, lkpConta);
    if (campo("Fatura_Id").isNull())
        return recusar(MsgSemFatura, lkpFatura);
    // A default Money is zero, so both zero and negative totals are refused.
    if (campo("ValorTotal").asMoney() <= Money())
        return recusar(MsgTotal, cedValorTotal);
    // Reads the row and not the spin box, so a number that never reached the row is refused as
    // null.
    if (campo("NoParcelas").isNull() || campo("NoParcelas").asInteger() <= 1)
        return recusar(MsgParcelas, cedNoParcelas);
    // Not covered by the check on the total: 0.01 divided by 2 truncates to 0.00 and stops here.
    if (campo("ValorParcela").asMoney() <= Money())
        return recusar(MsgParcela, cedValorParcela);
    // Focusing the empty payee edit would drop its picker: the user chooses from the buttons.
    return !(ConfigData && ConfigData->VerCliente() && campo("Cliente_id").isNull()
             && ConfirmarPadraoNao(QStringLiteral("Não foi informado um ") + TermoTipoCliente[1]
                                   + QStringLiteral(". Continuar assim mesmo?"))
                    != 6);
}

void TAdicionarDespParcForm::btnSalvarClick()
{
    // Leaving the active edit runs its exit step through eventFilter, so the cents are settled
    // before the row is checked.
    DesfocarControleAtivo(this);
    // Clears the result, so that a refusal below does not leave an accepting value behind.
    setResult(0);
    if (!Validar())
        return;
    const int conta = ContaId();
    // Only an account in mode 1, the one whose invoice follows the date, has its invoice checked
    // once more. If UsarFaturaSugerida answers false, the dialog stays open with the row as it is.
    if (conta > 0 && FaturaContaData && LancamentoData->AssociacaoFatura(conta).Modo == 1
        && !FaturaContaData->UsarFaturaSugerida(inteiro("Fatura_Id"), ds()))
        return;
    done(1);
}

// Turns focus changes into the enter and exit steps of the edits and sends keys typed on the payee
// to the search. Focus events are observed, not consumed, so the controls still receive them.
bool TAdicionarDespParcForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) {
        const bool entrou = tipo == QEvent::FocusIn;
        kit::Protegido([&] {
            // The account combo has an enter step only; lkpContaExit is driven by the link's
            // Written signal instead.
            if (watched == lkpConta && entrou)
                lkpContaEnter();
            else if (watched == cedValorTotal)
                entrou ? cedValorTotalEnter() : cedValorTotalExit();
            else if (watched == cedValorParcela)
                entrou ? cedValorParcelaEnter() : cedValorParcelaExit();
            else if (watched == edtCliente && entrou) {
                // A closing popup or a window that becomes active again also gives the focus back.
                // Ignoring those two reasons keeps the payee list from reopening as soon as it is
                // closed.
                const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
                if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
                    edtClienteEnter();
            } else if (watched == edtCliente)
                edtClienteExit();
        });
    } else if (tipo == QEvent::KeyPress && watched == edtCliente && ClienteData) {
        const QString t = static_cast<QKeyEvent *>(event)->text();
        // Takes single printable characters only. Tab, Backspace and keys without text go on to
        // the normal handling, so keyboard navigation still works.
        if (t.size() == 1 && t[0].isPrint()) {
            kit::Protegido([&] { TClienteDataViews::GoClienteEditKeyPress(edtCliente, t[0], btSelCliente); });
            // The key is consumed here, since the search has already received it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
