/*
 * Edits a transfer, or the payment of a card invoice, directly in the current row of the shared
 * entries dataset, so the caller must have placed that row before the dialog is built. The first
 * show reopens the shared account view, fills the account lists and decides which side's amount to
 * show. Saving validates the row, takes a new transfer through its invoice and currency steps and
 * runs the caller's save function. Changing the type rewrites the row as a single entry, passes it
 * to TLancamentoForm and restores the old values if that is not saved.
 */
#include "accounts/ui/TTransferenciaDetalheForm.h"
#include "kit/CriarControle.h"
#include "schedules/ui/ConfirmarDataDistante.h"

#include "accounts/ConversaoMoeda.h"
#include "accounts/TConta.h"
#include "accounts/TContaData.h"
#include "base/Protegido.h"
#include "data/Relogio.h"
#include "reports/TReciboData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/ui/TConversaoMoedaForm.h"
#include "accounts/ui/TLancamentoForm.h"
#include "accounts/ui/TSelecionarFaturaForm.h"
#include "base/kxDialogs.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using kit::Rotulo;

namespace {

const QString MsgSemOrigem = QStringLiteral("Por favor informe uma conta de origem");
const QString MsgSemDestino = QStringLiteral("Por favor informe uma conta de destino");
const QString MsgMesmaConta = QStringLiteral("A conta \"Para\" tem que ser diferente da \"De\"");
const QString MsgValor = QStringLiteral("O valor do recebimento não pode ser zero");
const QString MsgData = QStringLiteral("A Data informada está inválida. Por favor, entre com uma data válida.");
const QString MsgFaturaOrigem = QStringLiteral("Escolha a Fatura do Cartão de origem:");
const QString NotaCotacao = QStringLiteral("> Cotação utilizada: ");

// Returns the same pointer, so a widget can be created, named and assigned in one expression.
template <class W>
W *nomeado(W *w, const QString &nome)
{
    w->setObjectName(nome);
    return w;
}

// The account the user is viewing on the accounts screen; -1 when it was never opened.
int contaEmVista()
{
    // An empty list counts like a closed one. FormShow needs an id above 0 before it shows the
    // received amount, so -1 leaves the plain amount in place.
    if (!ContaData || !ContaData->qrListConta->active() || ContaData->qrListConta->isEmpty())
        return -1;
    return ContaData->qrListConta->fieldByName(QStringLiteral("ID")).asInteger();
}

// The reverse of Campo: an id of 0 or below is written as null instead of as a number that names
// no account.
QVariant valorOuNulo(int anId) { return anId > 0 ? QVariant(anId) : QVariant(); }

} // namespace

// Builds the controls and binds them to the dataset's current row. Modes such as FNovo and
// FPagarFat are set after construction, so what depends on them waits for FormShow.
TTransferenciaDetalheForm::TTransferenciaDetalheForm(QWidget *parent) : TCommonForm(parent)
{
    setObjectName(QStringLiteral("TransferenciaDetalheForm"));
    setWindowTitle(QStringLiteral("Transferência"));
    resize(560, 440);

    QWidget *p = pnConteudo;
    auto *raiz = new QVBoxLayout(p);
    auto *topo = new QHBoxLayout;
    imgStatus = nomeado(new QLabel(p), QStringLiteral("imgStatus"));
    imgReconciliado = nomeado(new QLabel(p), QStringLiteral("imgReconciliado"));
    topo->addStretch();
    topo->addWidget(imgStatus);
    topo->addWidget(imgReconciliado);
    raiz->addLayout(topo);

    auto *g = new QGridLayout;
    int row = 0;
    lkpContaDe = nomeado(new QComboBox(p), QStringLiteral("lkpContaDe"));
    lbContaDe = nomeado(Rotulo(QStringLiteral("Da Conta"), lkpContaDe, p), QStringLiteral("lbContaDe"));
    g->addWidget(lbContaDe, row, 0);
    // The row counter moves on with the last widget of each line; the span of 3 stretches this one
    // over columns 1 to 3.
    g->addWidget(lkpContaDe, row++, 1, 1, 3);
    lkpContaPara = nomeado(new QComboBox(p), QStringLiteral("lkpContaPara"));
    lbContaPara = nomeado(Rotulo(QStringLiteral("Para Conta"), lkpContaPara, p), QStringLiteral("lbContaPara"));
    g->addWidget(lbContaPara, row, 0);
    g->addWidget(lkpContaPara, row++, 1, 1, 3);

    edtDescricao = nomeado(new QLineEdit(p), QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(100);
    g->addWidget(Rotulo(QStringLiteral("Descrição"), edtDescricao, p), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);

    edtData = nomeado(new QLineEdit(p), QStringLiteral("edtData"));
    cedValor = nomeado(new QLineEdit(p), QStringLiteral("cedValor"));
    // Not bound to a field, unlike cedValor: FormShow fills it with the converted amount, and
    // btnSalvarClick converts an edited text back into VALOR.
    cedValorConv = nomeado(new QLineEdit(p), QStringLiteral("cedValorConv"));
    cedValorConv->setAlignment(Qt::AlignRight);
    cedValorConv->hide();
    lbValor = nomeado(Rotulo(QStringLiteral("Valor"), cedValor, p), QStringLiteral("lbValor"));
    auto *valor = new QHBoxLayout;
    valor->setContentsMargins(0, 0, 0, 0);
    valor->addWidget(cedValor);
    valor->addWidget(cedValorConv);
    g->addWidget(Rotulo(QStringLiteral("Em"), edtData, p), row, 0);
    g->addWidget(edtData, row, 1);
    g->addWidget(lbValor, row, 2);
    g->addLayout(valor, row++, 3);

    edtNumero = nomeado(new QLineEdit(p), QStringLiteral("edtNumero"));
    edtNumero->setMaxLength(20);
    g->addWidget(Rotulo(QStringLiteral("Número"), edtNumero, p), row, 0);
    g->addWidget(edtNumero, row++, 1);

    mmObservacoes = nomeado(new QPlainTextEdit(p), QStringLiteral("mmObservacoes"));
    mmObservacoes->setFixedHeight(60);
    g->addWidget(Rotulo(QStringLiteral("Notas"), mmObservacoes, p), row, 0);
    g->addWidget(mmObservacoes, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);

    // The invoice a payment belongs to, read-only.
    pnDocOrigem = nomeado(new QWidget(p), QStringLiteral("pnDocOrigem"));
    auto *og = new QGridLayout(pnDocOrigem);
    lbDocOrigem = nomeado(new QLabel(QStringLiteral("Origem: Fatura de Cartão de Crédito"), pnDocOrigem),
                          QStringLiteral("lbDocOrigem"));
    og->addWidget(lbDocOrigem, 0, 0, 1, 4);
    // Puts the caption in column c and the value label beside it in c + 1: row 3, column 2 places
    // the due date's caption in column 2 and its value in column 3.
    auto campo = [this, og](const QString &texto, const QString &nome, int r, int c) {
        auto *l = nomeado(new QLabel(pnDocOrigem), nome);
        og->addWidget(Rotulo(texto, l, pnDocOrigem), r, c);
        og->addWidget(l, r, c + 1);
        return l;
    };
    lbFatConta = campo(QStringLiteral("Conta / Cartão"), QStringLiteral("lbFatConta"), 1, 0);
    lbFatTipo = campo(QStringLiteral("Tipo"), QStringLiteral("lbFatTipo"), 2, 0);
    lbFatBanco = nomeado(new QLabel(pnDocOrigem), QStringLiteral("lbFatBanco"));
    og->addWidget(lbFatBanco, 2, 2, 1, 2);
    lbFatFechamento = campo(QStringLiteral("Fechamento"), QStringLiteral("lbFatFechamento"), 3, 0);
    lbFatVencimento = campo(QStringLiteral("Vencimento"), QStringLiteral("lbFatVencimento"), 3, 2);
    lbFatCreditos = campo(QStringLiteral("Créditos/pgtos"), QStringLiteral("lbFatCreditos"), 4, 0);
    lbFatDespesas = campo(QStringLiteral("Despesas/débitos"), QStringLiteral("lbFatDespesas"), 4, 2);
    lbFatTotal = campo(QStringLiteral("Total da Fatura"), QStringLiteral("lbFatTotal"), 5, 2);
    raiz->addWidget(pnDocOrigem);
    raiz->addStretch();

    auto *botoes = new QHBoxLayout;
    btAddAnexo = TznButton::DialogButton(p, QStringLiteral("btAddAnexo"), QStringLiteral("Adicionar Anexo"), 0, daNone);
    btnRecibo = TznButton::DialogButton(p, QStringLiteral("btnRecibo"), QStringLiteral("Recibo"), 0, daNone);
    btMudarTipo = TznButton::DialogButton(p, QStringLiteral("btMudarTipo"), QStringLiteral("Mudar Tipo"), 0, daNone);
    // Has no closing result: btnSalvarClick calls done(1) itself once the save has worked, so a
    // failed check leaves the dialog open.
    btnSalvar = TznButton::DialogButton(p, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(p, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addWidget(btAddAnexo);
    botoes->addWidget(btnRecibo);
    botoes->addWidget(btMudarTipo);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    // The attachments panel comes from the base class and already sits in the form's layout; it
    // leaves that one before joining this column above the buttons.
    layout()->removeWidget(pnAnexos);
    raiz->addWidget(pnAnexos);
    raiz->addLayout(botoes);

    pmnMudarTipo = nomeado(new QMenu(this), QStringLiteral("pmnMudarTipo"));
    MudarParaReceita1 = nomeado(pmnMudarTipo->addAction(QStringLiteral("Mudar Para Receita")),
                                QStringLiteral("MudarParaReceita1"));
    // The menu item carries the new entry type, which lets both items share one handler.
    MudarParaReceita1->setData(int(tlReceita));
    MudarParaDespesa1 = nomeado(pmnMudarTipo->addAction(QStringLiteral("Mudar Para Despesa")),
                                QStringLiteral("MudarParaDespesa1"));
    MudarParaDespesa1->setData(int(tlDespesa));

    // The edits write straight into the transfer's row.
    TDataSet &q = ds();
    // The account lists are still empty at this point. PreencherContas fills them later and
    // refreshes their links so that they show the row's accounts.
    kit::LigarLista(lkpContaDe, q, QStringLiteral("CONTA_ID"));
    kit::LigarLista(lkpContaPara, q, QStringLiteral("CONTA_TRANSF_ID"));
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarData(edtData, q, QStringLiteral("DATA"));
    kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("NUMERO"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));

    connect(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btMudarTipo, &QAbstractButton::clicked, this,
            [this] { pmnMudarTipo->popup(btMudarTipo->mapToGlobal(QPoint(0, btMudarTipo->height()))); });
    for (QAction *item : {MudarParaReceita1, MudarParaDespesa1})
        connect(item, &QAction::triggered, this, [this, item] { MudarParaReceita1Click(item); });
    connect(btAddAnexo, &QAbstractButton::clicked, this, [this] { btAddAnexoClick(); });
    // btnReciboClick has no catch of its own, so it is wrapped here; an exception must not travel
    // through Qt's event loop.
    connect(btnRecibo, &QAbstractButton::clicked, this, [this] { kit::Protegido([this] { btnReciboClick(); }); });
}

TTransferenciaDetalheForm::~TTransferenciaDetalheForm()
{
    // The shared views are put back as they were found.
    FViewConta.Restaurar();
    // The flag is set by MostrarFatura, so an invoice query opened elsewhere is not closed from
    // here.
    if (FaturaContaData && FFaturaAberta)
        FaturaContaData->qrFaturaPag->close();
}

// The whole form reads and writes this one shared row; there is no private copy to discard on
// cancel.
TDataSet &TTransferenciaDetalheForm::ds() const { return LancamentoData->qrLancamentos; }

// Null becomes -1, so a test such as "> 0" rejects null, 0 and negative ids together.
int TTransferenciaDetalheForm::Campo(const char *aCampo) const
{
    const TField &f = ds().fieldByName(QString::fromLatin1(aCampo));
    return f.isNull() ? -1 : f.asInteger();
}

int TTransferenciaDetalheForm::GetRelID() { return ds().fieldByName(QStringLiteral("ID")).asInteger(); }

QString TTransferenciaDetalheForm::GetTableName() { return QStringLiteral("LANCAMENTOS_ANEXOS"); }

// Escape and the close box give 2 as well, the same result as the cancel button.
void TTransferenciaDetalheForm::reject() { done(2); }

// Novo sends the row through PassosDeNovaTransferencia on save. aGravar does the actual saving
// when the button is pressed; a result of 1 means that it has already run.
int TTransferenciaDetalheForm::ShowLancamento(bool Novo, const TLancamentoData::TGravar &aGravar)
{
    TTransferenciaDetalheForm form;
    form.FNovo = Novo;
    form.FPagarFat = false;
    form.FGravar = aGravar;
    return form.exec();
}

// The same dialog with FPagarFat set: the account lists are opened as for an invoice payment, and
// the receiving card cannot be changed.
int TTransferenciaDetalheForm::ShowPagarFatura(bool Novo, const TLancamentoData::TGravar &aGravar)
{
    TTransferenciaDetalheForm form;
    form.FNovo = Novo;
    form.FPagarFat = true;
    form.FGravar = aGravar;
    return form.exec();
}

void TTransferenciaDetalheForm::showEvent(QShowEvent *event)
{
    TCommonForm::showEvent(event);
    // FormShow runs once per dialog. A second run would take an already edited date for the
    // original one and save the account view in the state this form left it in.
    if (!event->spontaneous() && !FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

void TTransferenciaDetalheForm::FormShow()
{
    TDataSet &q = ds();
    // Kept before any editing, so ValidarTransferencia can tell whether the date of an existing
    // transfer was changed.
    FDataOriginal = q.fieldByName(QStringLiteral("DATA")).value();
    // True for a row already recorded as an invoice payment, whereas FPagarFat marks a payment
    // being made now.
    const bool pagamento = Campo("TIPO_ORIGEM") == toPagamentoFatura;
    if (ContaData) {
        // The saved state has to be taken before the view is reopened below; the destructor puts
        // it back.
        FViewConta.Guardar();
        // A payment has a card on the receiving side, so its list must take cards in. Other
        // transfers use the list without cards.
        if (FPagarFat || pagamento)
            ContaData->AbrirContaView(true, false, -1);
        else
            ContaData->AbrirContaViewSemCartao(true, -1);
    }
    // Comes after the view is opened, because the lists are copied from its rows.
    PreencherContas();
    if (FPagarFat) {
        // The card being paid is fixed.
        lkpContaPara->setEnabled(false);
    } else if (pagamento) {
        lkpContaDe->setEnabled(false);
        lkpContaPara->setEnabled(false);
    } else {
        lkpContaPara->setFocus();
    }

    const int emVista = contaEmVista();
    // True when the user is looking at the receiving account. With account 7 in view, a transfer
    // from 3 to 7 shows the amount that 7 received; with 3 in view, or no account, it shows VALOR,
    // the amount sent.
    FConvValor = emVista > 0 && Campo("CONTA_ID") != emVista && Campo("CONTA_TRANSF_ID") == emVista;
    cedValor->setVisible(!FConvValor);
    cedValorConv->setVisible(FConvValor);
    lbValor->setBuddy(FConvValor ? cedValorConv : cedValor);
    if (FConvValor) {
        const Money recebido = ConversaoMoeda::Recebido(q.fieldByName(QStringLiteral("VALOR")).asMoney(),
                                                        q.fieldByName(QStringLiteral("COTACAO")).asMoney(),
                                                        q.fieldByName(QStringLiteral("TRANSFERENCIA")).value());
        // The shown text is remembered so that saving can see whether it was edited. An untouched
        // amount is not converted back, which keeps rounding to two decimals from altering VALOR.
        FValorConvMostrado = recebido.toString(2);
        cedValorConv->setText(FValorConvMostrado);
    }

    MostrarFatura();
    // A null status reads as -1 and, like other states without a label here, leaves the text
    // empty.
    const int status = Campo("STATUS");
    imgStatus->setText(status == slCompensado ? QStringLiteral("Compensado")
                       : status == slCancelado ? QStringLiteral("Cancelado")
                                               : QString());
    imgReconciliado->setText(Campo("RECONCILIADO") == 1 ? QStringLiteral("Reconciliado") : QString());
    if (ReciboData)
        ReciboData->AbrirRecibos(GetRelID());
}

// The company issues the receipt to the receiving account.
void TTransferenciaDetalheForm::btnReciboClick()
{
    if (!ReciboData)
        return;
    TDataSet &q = ds();
    // The name on screen comes first. If the list has no current item, the account is looked up by
    // the id in the row; if that fails too, the receipt gets an empty name.
    QString para = lkpContaPara->currentIndex() >= 0 ? lkpContaPara->currentText() : QString();
    if (para.isEmpty() && ContaData && Campo("CONTA_TRANSF_ID") > 0)
        if (const std::unique_ptr<TConta> conta = ContaData->FindConta(Campo("CONTA_TRANSF_ID")))
            para = conta->Nome();
    ReciboData->ExibirRecibo(q.fieldByName(QStringLiteral("VALOR")).asMoney(), Relogio::Hoje(), para, QString(),
                             QString(), q.fieldByName(QStringLiteral("DESCRICAO")).asString(), GetRelID(), false);
}

// Fills both combos from the open account view, adds accounts the row names but the view leaves
// out, then lets the links select the row's values. A closed view gives empty lists plus those
// added accounts.
void TTransferenciaDetalheForm::PreencherContas()
{
    QList<QPair<QString, int>> contas;
    if (ContaData && ContaData->qrViewConta->active()) {
        const TDataSet &v = *ContaData->qrViewConta;
        const int colId = v.fieldByName(QStringLiteral("ID")).index();
        const int colNome = v.fieldByName(QStringLiteral("NOME")).index();
        for (int i = 0; i < v.recordCount(); ++i)
            contas << qMakePair(v.valueAt(i, colNome).toString(), v.valueAt(i, colId).toInt());
    }
    for (QComboBox *combo : {lkpContaDe, lkpContaPara}) {
        // clear and the first addItem change the combo's current index. With signals on, that
        // would look like a choice by the user and could overwrite the account in the row.
        combo->blockSignals(true);
        combo->clear();
        for (const auto &[nome, id] : std::as_const(contas))
            combo->addItem(nome, id);
    }
    // An account the row already names shows even when the list leaves it out (a card, a
    // hidden account), rather than a blank that looks like no account.
    for (auto [combo, campo] : {std::pair{lkpContaDe, "CONTA_ID"}, std::pair{lkpContaPara, "CONTA_TRANSF_ID"}}) {
        // A null account gives -1 and adds nothing. An id the list already has is not added twice.
        const int id = Campo(campo);
        if (id > 0 && combo->findData(id) < 0 && ContaData)
            if (const auto conta = ContaData->FindConta(id))
                combo->addItem(conta->Nome(), id);
        combo->blockSignals(false);
        // Done after signals are back on: filling the list moved the index, and the refresh brings
        // it back to the row's account.
        if (kit::DBLink *link = kit::DBLink::Of(combo))
            link->Refresh();
    }
}

// Shows the paid invoice for payments and hides the panel otherwise. A payment is tied to its
// invoice, so the button that changes the type is hidden for it.
void TTransferenciaDetalheForm::MostrarFatura()
{
    const bool fatura = Campo("TIPO_ORIGEM") == toPagamentoFatura;
    pnDocOrigem->setVisible(fatura);
    btMudarTipo->setVisible(!fatura);
    if (!fatura || !FaturaContaData)
        return;
    // An ORIGEM_ID of 58 makes the condition "fc.id = 58"; a null one makes it "fc.id = -1".
    THIBQuery &f = *FaturaContaData->qrFaturaPag;
    f.close();
    // The macro carries only a number this code formats.
    f.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("fc.id = %1").arg(Campo("ORIGEM_ID")));
    f.open();
    // Set after open has succeeded; it tells the destructor to close the query.
    FFaturaAberta = true;
    auto texto = [&f](const char *c) { return f.fieldByName(QString::fromLatin1(c)).asString(); };
    auto valor = [&f](const char *c) { return f.fieldByName(QString::fromLatin1(c)).asMoney().toDisplay(); };
    lbFatConta->setText(texto("CONTA_NOME"));
    lbFatTipo->setText(texto("TIPOCONTA_NOME"));
    lbFatBanco->setText(texto("BANCO_NOME"));
    lbFatFechamento->setText(BrFormat::formatDate(f.fieldByName(QStringLiteral("Fechamento")).asDate()));
    lbFatVencimento->setText(BrFormat::formatDate(f.fieldByName(QStringLiteral("VENCIMENTO")).asDate()));
    lbFatCreditos->setText(valor("TotalCreditos"));
    lbFatDespesas->setText(valor("TOTALDESP"));
    lbFatTotal->setText(valor("TOTALCOMPRAS"));
}

// Stops at the first failed check, shows its message and puts the focus on the control to correct.
// It reads the row, not the controls, so btnSalvarClick must have pushed pending text into the row
// first.
bool TTransferenciaDetalheForm::ValidarTransferencia()
{
    TDataSet &q = ds();
    const int de = Campo("CONTA_ID");
    const int para = Campo("CONTA_TRANSF_ID");
    if (de <= 0) {
        MostrarInformacao(MsgSemOrigem);
        lkpContaDe->setFocus();
        return false;
    }
    if (para <= 0) {
        MostrarInformacao(MsgSemDestino);
        lkpContaPara->setFocus();
        return false;
    }
    if (para == de) {
        MostrarInformacao(MsgMesmaConta);
        lkpContaPara->setFocus();
        return false;
    }
    // Refuses zero and negative amounts. The focus goes to whichever amount edit is visible.
    if (q.fieldByName(QStringLiteral("VALOR")).asMoney() <= Money()) {
        MostrarInformacao(MsgValor);
        (FConvValor ? cedValorConv : cedValor)->setFocus();
        return false;
    }
    // A row without a date would drop out of every dated list and balance.
    const QDate data = q.fieldByName(QStringLiteral("DATA")).asDate();
    if (!data.isValid()) {
        MostrarInformacao(MsgData);
        edtData->setFocus();
        return false;
    }
    // An existing transfer whose date was not touched skips the distant-date question; a new one
    // is checked even if its date was never edited.
    const bool dataIgual = !FNovo && q.fieldByName(QStringLiteral("DATA")).value() == FDataOriginal;
    if (!dataIgual && !ConfirmarDataDistante(data)) {
        edtData->setFocus();
        return false;
    }
    return true;
}

// Completes a new transfer with what its two accounts need: the right invoice fields, a conversion
// between currencies and an invoice for each card. It relies on ValidarTransferencia having
// ensured two different accounts and a valid date. A cancelled sub-dialog returns false, which
// stops the save and leaves the form open.
bool TTransferenciaDetalheForm::PassosDeNovaTransferencia()
{
    TDataSet &q = ds();
    const int de = Campo("CONTA_ID");
    const int para = Campo("CONTA_TRANSF_ID");
    const QDate data = q.fieldByName(QStringLiteral("DATA")).asDate();

    // FATURA_ID is the receiving card's invoice: an invoice of the sending card (the one
    // in view when the transfer was started from a card's statement) belongs in
    // FATURA_TRANSF_ID, and one of neither account goes.
    const int fatura = Campo("FATURA_ID");
    // From card 4 to account 9, an invoice of card 4 found in FATURA_ID moves to FATURA_TRANSF_ID,
    // unless that field is already filled. An invoice of account 9 stays where it is.
    if (fatura > 0 && ContaData->GetContaDeFatura(fatura) != para) {
        EditarDataSet(q);
        if (ContaData->GetContaDeFatura(fatura) == de && Campo("FATURA_TRANSF_ID") <= 0)
            q.fieldByName(QStringLiteral("FATURA_TRANSF_ID")).setAsInteger(fatura);
        q.fieldByName(QStringLiteral("FATURA_ID")).clear();
    }

    if (ContaData->GetContaMoedaID(de) != ContaData->GetContaMoedaID(para)) {
        Money cotacao, valor;
        bool invertida = false;
        QString descricao;
        // The conversion dialog fills local variables, so cancelling it leaves the row's amount,
        // quote and rule as they were.
        if (TConversaoMoedaForm::ConverterValor(this, cotacao, invertida, valor, descricao) != 1)
            return false;
        EditarDataSet(q);
        // Quote, rule and amount are written together: ConversaoMoeda needs the first two to work
        // out the received amount from VALOR later.
        q.fieldByName(QStringLiteral("COTACAO")).setAsMoney(cotacao);
        q.fieldByName(QStringLiteral("TRANSFERENCIA")).setAsInteger(invertida ? 1 : 0);
        q.fieldByName(QStringLiteral("VALOR")).setAsMoney(valor);
        AtribuirTextoLimitado(q.fieldByName(QStringLiteral("OBSERVACOES")),
                              q.fieldByName(QStringLiteral("OBSERVACOES")).asString() + NotaCotacao + descricao);
    } else {
        // The same currency on both sides: the amount arrives as sent (a new row starts with
        // the sending currency's own quote, which would divide it).
        EditarDataSet(q);
        q.fieldByName(QStringLiteral("COTACAO")).setAsMoney(Money::fromInt(1));
        q.fieldByName(QStringLiteral("TRANSFERENCIA")).setAsInteger(0);
    }

    // Tested after the correction above, so a receiving card whose FATURA_ID was just cleared gets
    // the question. The empty text makes the picker show its standard prompt.
    if (ContaData->ContaCartao(para) && Campo("FATURA_ID") <= 0) {
        int escolhida = -1;
        if (TSelecionarFaturaForm::SelecionarFatura(para, data, escolhida, QString(), false) != 1)
            return false;
        EditarDataSet(q);
        q.fieldByName(QStringLiteral("FATURA_ID")).setAsInteger(escolhida);
    }
    // A sending card's invoice may already be known, often because it was moved over at the start;
    // then there is nothing to ask.
    if (!ContaData->ContaCartao(de) || Campo("FATURA_TRANSF_ID") > 0)
        return true;
    int escolhida = -1;
    // Uses its own prompt, because a transfer between two cards can open this picker twice in a
    // row and the user has to tell the two questions apart.
    if (TSelecionarFaturaForm::SelecionarFatura(de, data, escolhida, MsgFaturaOrigem, false) != 1)
        return false;
    EditarDataSet(q);
    q.fieldByName(QStringLiteral("FATURA_TRANSF_ID")).setAsInteger(escolhida);
    return true;
}

// An empty function counts as success, since there is nothing to run. btnSalvarClick closes the
// dialog on true.
bool TTransferenciaDetalheForm::Gravar(const TLancamentoData::TGravar &aGravar)
{
    // On a failure everything typed stays in the dialog for another try.
    return !aGravar || kit::Protegido(aGravar);
}

// The order matters: pending text goes into the row, an edited received amount is converted into
// VALOR, then the row is validated, and the steps for a new transfer follow. Each one relies on
// what the previous one left in the row.
void TTransferenciaDetalheForm::btnSalvarClick()
{
    // Takes the focus from the control being typed in, so that its text reaches the row before the
    // checks read it.
    DesfocarControleAtivo(this);
    setResult(0);
    try {
        TDataSet &q = ds();
        // The received amount typed goes back into VALOR by the transfer's own rule.
        if (FConvValor && cedValorConv->text() != FValorConvMostrado) {
            // Text that cannot be read as an amount counts as zero.
            const Money recebido = Money::fromText(cedValorConv->text()).value_or(Money());
            EditarDataSet(q);
            q.fieldByName(QStringLiteral("VALOR"))
                .setAsMoney(ConversaoMoeda::Enviado(recebido, q.fieldByName(QStringLiteral("COTACAO")).asMoney(),
                                                    q.fieldByName(QStringLiteral("TRANSFERENCIA")).value()));
        }
        if (!ValidarTransferencia())
            return;
        if (FNovo && !PassosDeNovaTransferencia())
            return;
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    if (Gravar(FGravar))
        done(1);
}

// Turns the transfer into one income or expense, lets the user finish it in TLancamentoForm and
// has the other side created in the same save. The row is changed and posted before that form
// opens, so the paths that do not save put the old values back through voltar.
void TTransferenciaDetalheForm::MudarParaReceita1Click(QAction *anItem)
{
    const int novoTipo = anItem->data().toInt();
    const bool receita = novoTipo == tlReceita;
    // 6 is the "yes" answer; any other leaves the transfer untouched.
    if (Confirmar(QStringLiteral("Deseja alterar o tipo do lançamento para ")
                  + (receita ? QStringLiteral("Receita") : QStringLiteral("Despesa")) + QStringLiteral("?"))
        != 6)
        return;
    DesfocarControleAtivo(this);
    TDataSet &q = ds();
    // The transfer as it is, to put back when the change is not saved.
    const QStringList campos{QStringLiteral("CONTA_ID"),     QStringLiteral("CONTA_TRANSF_ID"),
                             QStringLiteral("TIPO"),         QStringLiteral("DESCRICAO"),
                             QStringLiteral("VALOR"),        QStringLiteral("COTACAO"),
                             QStringLiteral("TRANSFERENCIA"), QStringLiteral("FATURA_ID"),
                             QStringLiteral("FATURA_TRANSF_ID"), QStringLiteral("CLIENTE_ID"),
                             QStringLiteral("PLANCONTA_ID"), QStringLiteral("CCUSTO_ID")};
    // Holds the values in the same order as campos, so one index serves both lists. The customer,
    // chart item and cost centre are not changed in this method, but the entry form may fill them
    // in, so they are kept as well.
    QVariantList antes;
    for (const QString &c : campos)
        antes << q.fieldByName(c).value();
    // Accounts, quote, rule and amount are read before the row is rewritten; the conversions below
    // need the transfer's own figures.
    const int de = Campo("CONTA_ID");
    const int para = Campo("CONTA_TRANSF_ID");
    const Money cotacao = q.fieldByName(QStringLiteral("COTACAO")).asMoney();
    const QVariant regra = q.fieldByName(QStringLiteral("TRANSFERENCIA")).value();
    const Money valor = q.fieldByName(QStringLiteral("VALOR")).asMoney();
    // Writes back the whole snapshot and posts it, undoing the post made below.
    auto voltar = [&] {
        EditarDataSet(q);
        for (int i = 0; i < campos.size(); ++i)
            q.fieldByName(campos[i]).setValue(antes[i]);
        q.post();
    };

    try {
        // The entry stays on one side: an income on the receiving account in its currency,
        // an expense on the sending account; the other side becomes a quick entry.
        const int conta = receita ? para : de;
        // For a transfer from 3 to 7, an income keeps account 7 and leaves 3 for the other entry;
        // an expense keeps 3 and leaves 7.
        const int outraConta = receita ? de : para;
        EditarDataSet(q);
        q.fieldByName(QStringLiteral("CONTA_ID")).setValue(valorOuNulo(conta));
        q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).clear();
        q.fieldByName(QStringLiteral("TIPO")).setAsInteger(novoTipo);
        // An income takes the received amount in place of the sent one, and its FATURA_ID already
        // belongs to the receiving side. An expense keeps VALOR, which is the amount sent.
        if (receita) {
            q.fieldByName(QStringLiteral("VALOR")).setAsMoney(ConversaoMoeda::Recebido(valor, cotacao, regra));
        } else {
            // The sending card's invoice is the expense's invoice.
            q.fieldByName(QStringLiteral("FATURA_ID")).setValue(antes[campos.indexOf(QStringLiteral("FATURA_TRANSF_ID"))]);
        }
        q.fieldByName(QStringLiteral("FATURA_TRANSF_ID")).clear();
        // The row now stands on one account, so it gets that account's default quote and no
        // inverted rule. The transfer's own quote and rule live on in cotacao and regra for the
        // other side.
        q.fieldByName(QStringLiteral("COTACAO")).setAsMoney(LancamentoData->CotacaoPadrao(conta));
        q.fieldByName(QStringLiteral("TRANSFERENCIA")).setAsInteger(0);
        // "Aluguel" becomes "Aluguel - TF". The other side's description is read from this row, so
        // it carries the mark too unless the user edits it away.
        AtribuirTextoLimitado(q.fieldByName(QStringLiteral("DESCRICAO")),
                              q.fieldByName(QStringLiteral("DESCRICAO")).asString() + QStringLiteral(" - TF"));
        q.post();

        // Saving the changed entry writes it and the other side in one transaction.
        const TLancamentoData::TGravar gravar = [this, receita, outraConta, cotacao, regra] {
            // Read when the user saves, not when the type is changed, so edits made in the entry
            // form carry over to the other side.
            TDataSet &r = ds();
            const Money v = r.fieldByName(QStringLiteral("VALOR")).asMoney();
            // Goes the opposite way to the kept entry: an income holds the received amount, so the
            // other side is the amount sent; an expense holds the sent amount, so the other side
            // is what was received.
            const Money outroValor = receita ? ConversaoMoeda::Enviado(v, cotacao, regra)
                                             : ConversaoMoeda::Recebido(v, cotacao, regra);
            const QDate data = r.fieldByName(QStringLiteral("DATA")).asDate();
            const QString descricao = r.fieldByName(QStringLiteral("DESCRICAO")).asString();
            TransacaoUnica unidade;
            // The save function of this dialog's caller takes precedence, run here inside the
            // shared transaction.
            if (FGravar)
                FGravar();
            else
                LancamentoData->SalvarLancamento();
            // The other side gets the opposite type: an income here leaves an expense on the
            // sending account, an expense here leaves an income on the receiving one.
            LancamentoData->AdicionarLancRapido(outroValor, data, descricao, receita ? tlDespesa : tlReceita,
                                                outraConta);
            // Reached when both writes have gone through; an exception in either one leaves the
            // block before the confirmation.
            unidade.Confirmar();
        };
        // A result of 1 means both entries are written, so this dialog closes with 1 as well.
        // Otherwise the row becomes the transfer again and the dialog stays open.
        if (TLancamentoForm::ShowLancamento(false, true, gravar) == 1) {
            done(1);
            return;
        }
        voltar();
    } catch (const std::exception &e) {
        // A second failure while restoring is swallowed, so that the user sees the error that
        // started it.
        try {
            voltar();
        } catch (const std::exception &) {
        }
        MostrarErro(QString::fromUtf8(e.what()));
    }
}

void TTransferenciaDetalheForm::btAddAnexoClick()
{
    // A failed attachment is reported and the dialog stays open with its edits.
    try {
        AdicionarAnexo();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
    }
}
