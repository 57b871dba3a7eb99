/*
 * Edits the account in the current row of ContaData's qrConta. The constructor builds the controls
 * and binds them to fields through ContaCampos; on the first showing, prepararTipo picks the page
 * for the account's kind, the fields are loaded into the controls and atualizarSaldo fills in the
 * balance. FTipoConta, set by prepararTipo, steers the balance line and the validation on saving.
 * ShowConta runs the dialog and returns its result; posting or cancelling the row is left to the
 * caller.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TContaForm.h"

#include "accounts/ui/ContaCampos.h"
#include "accounts/ContaLookups.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TAjustarSaldoForm.h"
#include "accounts/TContaData.h"
#include "contacts/TAnexosData.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor CorNegativo(185, 0, 0);
const QString SaldoInicial = QStringLiteral("(Saldo Inicial)");
const int AlturaBase = 520;
const int LarguraBase = 760;

// Names the widget and hands back the same pointer, so creation, naming and assignment fit in one
// expression. The object names are plain Latin-1 literals.
template <class W>
W *nomeado(W *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Lists the banks keyed by ID and shown as code and name: a row with COD_COMP 123 and NOME Central
// reads "123 - Central". Each call builds its own list, one for each page that has a bank.
QComboBox *comboBanco(ContaLookups *lk, const char *nome, QWidget *parent)
{
    auto *cb = nomeado(new QComboBox(parent), nome);
    cb->setPlaceholderText(QStringLiteral("Banco da Conta"));
    ContaCampos::Preencher(cb, *lk->qrViewBanco, QStringLiteral("ID"), [](TDataSet &ds) {
        return ds.fieldByName(QStringLiteral("COD_COMP")).asString() + QStringLiteral(" - ")
               + ds.fieldByName(QStringLiteral("NOME")).asString();
    });
    return cb;
}

// Gives each item the value primeiroValor plus its position. With dias() and 1, the item "30" sits
// at position 29 and carries 30; with 0, the second choice of cbPagarFatura carries 1. The order
// of the texts therefore fixes the stored values, and inserting one in the middle would change the
// meaning of existing rows.
QComboBox *comboItens(const QStringList &textos, int primeiroValor, const char *nome, QWidget *parent)
{
    auto *cb = nomeado(new QComboBox(parent), nome);
    for (int i = 0; i < textos.size(); ++i)
        cb->addItem(textos[i], primeiroValor + i);
    // Adding the first item to an empty combo box selects it, so the selection is cleared to avoid
    // showing a choice nobody made.
    cb->setCurrentIndex(-1);
    return cb;
}

// The texts run from 1 to 30. Callers pass 1 as the first value, so text and stored number are the
// same.
QStringList dias()
{
    QStringList d;
    for (int i = 1; i <= 30; ++i)
        d << QString::number(i);
    return d;
}

// The label is created without a parent; the form layout takes it over when the row is added to
// the page.
void addLinha(QFormLayout *form, const QString &caption, QWidget *campo)
{
    auto *l = new QLabel(caption);
    l->setBuddy(campo);
    form->addRow(l, campo);
}

} // namespace

// ContaData must exist already, since the field bindings are created over its qrConta in the
// initialiser list. Nothing is loaded from the row here: that waits for the first showing, when
// the kind of account is known.
TContaForm::TContaForm(QWidget *parent)
    : TCommonForm(parent), m_lookups(new ContaLookups(this)), m_campos(new ContaCampos(*ContaData->qrConta, this))
{
    setObjectName(QStringLiteral("ContaForm"));
    setWindowTitle(QStringLiteral("Conta"));

    // Header.
    edtNome = nomeado(new QLineEdit(this), "edtNome");
    edtNome->setPlaceholderText(QStringLiteral("Nome da Conta"));
    lbNome = nomeado(new QLabel(QStringLiteral("Nome"), this), "lbNome");
    lbNome->setBuddy(edtNome);
    cbTipo = nomeado(new QComboBox(this), "cbTipo");
    cbTipo->setPlaceholderText(QStringLiteral("Tipo da conta"));
    ContaCampos::Preencher(cbTipo, *m_lookups->qrViewTipoConta, QStringLiteral("ID"),
                           [](TDataSet &ds) { return ds.fieldByName(QStringLiteral("DESCRICAO")).asString(); });
    cbTipo->setEnabled(false);  // an account's type never changes after its creation
    lbTipo = nomeado(new QLabel(QStringLiteral("Tipo"), this), "lbTipo");
    lbTipo->setBuddy(cbTipo);
    cbMoeda = nomeado(new QComboBox(this), "cbMoeda");
    cbMoeda->setPlaceholderText(QStringLiteral("Moeda"));
    ContaCampos::Preencher(cbMoeda, *m_lookups->qrViewMoeda, QStringLiteral("ID"), [](TDataSet &ds) {
        return ds.fieldByName(QStringLiteral("SIGLA")).asString() + QStringLiteral(" - ")
               + ds.fieldByName(QStringLiteral("NOME")).asString();
    });
    lbMoeda = nomeado(new QLabel(QStringLiteral("Moeda"), this), "lbMoeda");
    lbMoeda->setBuddy(cbMoeda);
    lbSaldoCaption = nomeado(new QLabel(QStringLiteral("Saldo atual"), this), "lbSaldoCaption");
    lbSaldo = nomeado(new QLabel(this), "lbSaldo");
    lbSaldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btAjustarSaldo = nomeado(new TznButton(QStringLiteral("S"), this), "btAjustarSaldo");
    btAjustarSaldo->setToolTip(QStringLiteral("Alterar Saldo Inicial"));
    btAjustarSaldo->setFixedWidth(24);
    kit::Ligar(btAjustarSaldo, &TznButton::clicked, this, [this] { ajustarSaldo(); });

    // The page of the account's kind.
    pcTipos = nomeado(new QStackedWidget(this), "pcTipos");
    // The three pages are always built, whatever the account's kind, so the bindings below can
    // refer to all their controls. prepararTipo only chooses which one is visible.
    tsCC = nomeado(new QWidget(pcTipos), "tsCC");
    tsCC->setWindowTitle(QStringLiteral("C/C"));
    cbBancoCC = comboBanco(m_lookups, "cbBancoCC", tsCC);
    edtAgencia = nomeado(new QLineEdit(tsCC), "edtAgencia");
    edtDigAgencia = nomeado(new QLineEdit(tsCC), "edtDigAgencia");
    edtConta = nomeado(new QLineEdit(tsCC), "edtConta");
    edtDigConta = nomeado(new QLineEdit(tsCC), "edtDigConta");
    edtLimiteCC = nomeado(new TMoneyEdit(tsCC), "edtLimiteCC");
    edtVencLimite = nomeado(new QDateEdit(tsCC), "edtVencLimite");
    edtVencLimite->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtVencLimite->setCalendarPopup(true);
    // A date editor shows its special text when it stands at its minimum, so 1 January 1900
    // appears as a blank and stands for having no due date on screen. The text is a space because
    // Qt ignores an empty special value.
    edtVencLimite->setMinimumDate(QDate(1900, 1, 1));
    edtVencLimite->setSpecialValueText(QStringLiteral(" "));
    {
        auto *f = new QFormLayout(tsCC);
        addLinha(f, QStringLiteral("Banco"), cbBancoCC);
        auto *ag = new QHBoxLayout;
        ag->addWidget(edtAgencia);
        ag->addWidget(new QLabel(QStringLiteral("-")));
        ag->addWidget(edtDigAgencia);
        auto *lbAg = new QLabel(QStringLiteral("Agência"));
        lbAg->setBuddy(edtAgencia);
        f->addRow(lbAg, ag);
        auto *ct = new QHBoxLayout;
        ct->addWidget(edtConta);
        ct->addWidget(new QLabel(QStringLiteral("-")));
        ct->addWidget(edtDigConta);
        auto *lbCt = new QLabel(QStringLiteral("Conta"));
        lbCt->setBuddy(edtConta);
        f->addRow(lbCt, ct);
        addLinha(f, QStringLiteral("Limite"), edtLimiteCC);
        addLinha(f, QStringLiteral("Vencimento"), edtVencLimite);
    }
    tsCred = nomeado(new QWidget(pcTipos), "tsCred");
    tsCred->setWindowTitle(QStringLiteral("Cred"));
    edtLimiteTotal = nomeado(new TMoneyEdit(tsCred), "edtLimiteTotal");
    cbDiaVencimento = comboItens(dias(), 1, "cbDiaVencimento", tsCred);
    cbMelhorDia = comboItens(dias(), 1, "cbMelhorDia", tsCred);
    cbBancoCred = comboBanco(m_lookups, "cbBancoCred", tsCred);
    // Stays empty here. The list depends on the card being edited, so prepararTipo fills it, and
    // only for credit cards.
    cbContaPgto = nomeado(new QComboBox(tsCred), "cbContaPgto");
    cbContaPgto->setToolTip(QStringLiteral("Conta utilizada para pagamento das faturas."));
    // The position in this list is the stored value: 0 for the same invoice and 1 for the next
    // one.
    cbPagarFatura = comboItens({QStringLiteral("Lançar na mesma Fatura"), QStringLiteral("Lançar na próxima Fatura")}, 0,
                               "cbPagarFatura", tsCred);
    // No brand pictures ship with the program; the brands are named instead.
    cbBandeira = comboItens({QStringLiteral("(Nenhuma)"), QStringLiteral("Visa"), QStringLiteral("Master"),
                             QStringLiteral("Elo"), QStringLiteral("Hiper"), QStringLiteral("Diners"),
                             QStringLiteral("Amex")},
                            0, "cbBandeira", tsCred);
    cbAssociarFat = comboItens({QStringLiteral("Não associar"), QStringLiteral("Fatura Aberta"),
                                QStringLiteral("Qualquer Fatura")},
                               0, "cbAssociarFat", tsCred);
    {
        auto *f = new QFormLayout(tsCred);
        addLinha(f, QStringLiteral("Limite total"), edtLimiteTotal);
        addLinha(f, QStringLiteral("Dia do Vencimento"), cbDiaVencimento);
        addLinha(f, QStringLiteral("Melhor dia de compra"), cbMelhorDia);
        addLinha(f, QStringLiteral("Inst. Financ."), cbBancoCred);
        addLinha(f, QStringLiteral("Conta Pgto"), cbContaPgto);
        auto *nota = new QLabel(QStringLiteral("Conta utilizada para pagamento das faturas."));
        f->addRow(QString(), nota);
        addLinha(f, QStringLiteral("Pagar Fatura"), cbPagarFatura);
        addLinha(f, QStringLiteral("Bandeira"), cbBandeira);
        auto *lbAssoc = new QLabel(QStringLiteral("Associar Fat. Auto."));
        lbAssoc->setToolTip(QStringLiteral("Associar Fatura Automaticamente"));
        lbAssoc->setBuddy(cbAssociarFat);
        f->addRow(lbAssoc, cbAssociarFat);
    }
    tsDin = nomeado(new QWidget(pcTipos), "tsDin");
    tsDin->setWindowTitle(QStringLiteral("Din."));
    cbBancoDin = comboBanco(m_lookups, "cbBancoDin", tsDin);
    {
        auto *f = new QFormLayout(tsDin);
        addLinha(f, QStringLiteral("Inst. Financ."), cbBancoDin);
    }
    pcTipos->addWidget(tsCC);
    pcTipos->addWidget(tsCred);
    pcTipos->addWidget(tsDin);

    // Common panel.
    edtContato = nomeado(new QLineEdit(this), "edtContato");
    edtTelefone = nomeado(new QLineEdit(this), "edtTelefone");
    edtCelular = nomeado(new QLineEdit(this), "edtCelular");
    edtOutro = nomeado(new QLineEdit(this), "edtOutro");
    edtFax = nomeado(new QLineEdit(this), "edtFax");
    edtMail = nomeado(new QLineEdit(this), "edtMail");
    edtWeb = nomeado(new QLineEdit(this), "edtWeb");
    memNotas = nomeado(new QPlainTextEdit(this), "memNotas");
    auto *grupoExibicao = new QGroupBox(QStringLiteral("Opções de exibição"), this);
    chkOcultarListas = nomeado(new QCheckBox(QStringLiteral("Ocultar conta nas listas"), grupoExibicao), "chkOcultarListas");
    chkOcultarResFin = nomeado(new QCheckBox(QStringLiteral("Ocultar conta no Resumo Financeiro"), grupoExibicao),
                               "chkOcultarResFin");
    chkOcultarProjecao = nomeado(new QCheckBox(QStringLiteral("Ocultar na Projeção das Contas"), grupoExibicao),
                                 "chkOcultarProjecao");
    chkNaoSomarSaldo = nomeado(new QCheckBox(QStringLiteral("Não somar o saldo desta conta nas listas"), grupoExibicao),
                               "chkNaoSomarSaldo");
    chkEncerrada = nomeado(new QCheckBox(QStringLiteral("Conta Encerrada"), this), "chkEncerrada");
    {
        auto *v = new QVBoxLayout(grupoExibicao);
        v->addWidget(chkOcultarListas);
        v->addWidget(chkOcultarResFin);
        v->addWidget(chkOcultarProjecao);
        v->addWidget(chkNaoSomarSaldo);
    }

    btAdicionarAnexo = nomeado(new TznButton(QStringLiteral("Adicionar Anexo"), this), "btAdicionarAnexo");
    // Without the attachments module the button is hidden, so its handler can't be started from
    // the screen.
    btAdicionarAnexo->setVisible(AnexosData != nullptr);
    kit::Ligar(btAdicionarAnexo, &TznButton::clicked, this, [this] {
        // Qt does not support exceptions passing out of a handler into its event loop, so a
        // failure to attach is shown as a message and the dialog stays open.
        try {
            AdicionarAnexo();
        } catch (const std::exception &e) {
            MostrarErro(QString::fromUtf8(e.what()));
        }
    });
    // Salvar carries result 1 and Cancelar 2, the values that ShowConta passes on to its caller.
    btSalvar = nomeado(new TznButton(QStringLiteral("Salvar"), this), "btSalvar");
    btSalvar->SetDefaultAction(daDefault);
    btSalvar->SetModalResult(1);
    btCancelar = nomeado(new TznButton(QStringLiteral("Cancelar"), this), "btCancelar");
    btCancelar->SetDefaultAction(daCancel);
    btCancelar->SetModalResult(2);
    // When validar() refuses the data, the result becomes 0, which is neither Salvar's 1 nor
    // Cancelar's 2.
    kit::Ligar(btSalvar, &TznButton::clicked, this, [this] {
        if (!validar())
            setResult(0);
    });

    auto *cabecalho = new QGridLayout;
    cabecalho->addWidget(lbNome, 0, 0);
    cabecalho->addWidget(edtNome, 0, 1, 1, 3);
    cabecalho->addWidget(lbTipo, 1, 0);
    cabecalho->addWidget(cbTipo, 1, 1);
    cabecalho->addWidget(lbMoeda, 1, 2);
    cabecalho->addWidget(cbMoeda, 1, 3);
    auto *saldo = new QHBoxLayout;
    saldo->addStretch();
    saldo->addWidget(lbSaldoCaption);
    saldo->addWidget(lbSaldo);
    saldo->addWidget(btAjustarSaldo);
    cabecalho->addLayout(saldo, 2, 0, 1, 4);
    auto *comum = new QFormLayout;
    addLinha(comum, QStringLiteral("Contato"), edtContato);
    addLinha(comum, QStringLiteral("Telefone"), edtTelefone);
    addLinha(comum, QStringLiteral("Celular"), edtCelular);
    addLinha(comum, QStringLiteral("Outro"), edtOutro);
    addLinha(comum, QStringLiteral("Fax"), edtFax);
    addLinha(comum, QStringLiteral("Mail"), edtMail);
    addLinha(comum, QStringLiteral("Web"), edtWeb);
    addLinha(comum, QStringLiteral("Notas"), memNotas);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(chkEncerrada);
    botoes->addStretch();
    botoes->addWidget(btAdicionarAnexo);
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    // The attachment area sits right above the buttons.
    this->layout()->removeWidget(pnAnexos);
    // The content panel gets its own layout, which also takes in the attachment panel just removed
    // from the form's outer layout. A widget should be in one layout at a time, so the removal has
    // to come first.
    auto *layout = new QVBoxLayout(pnConteudo);
    layout->addLayout(cabecalho);
    // The page of the kind at the side of the contacts and notes.
    auto *corpo = new QHBoxLayout;
    auto *lado = new QVBoxLayout;
    lado->addWidget(pcTipos);
    lado->addStretch();
    corpo->addLayout(lado, 1);
    auto *direita = new QVBoxLayout;
    direita->addLayout(comum);
    direita->addWidget(grupoExibicao);
    corpo->addLayout(direita, 1);
    layout->addLayout(corpo);
    layout->addWidget(pnAnexos);
    layout->addLayout(botoes);
    // The full height suits the credit card page; prepararTipo reduces it for the shorter pages.
    resize(LarguraBase, AlturaBase);

    // Long bank names must not widen the dialog.
    for (QComboBox *cb : findChildren<QComboBox *>()) {
        // The loop finds combo boxes by searching the form, so it has to stay below the creation
        // of all of them. The lists keep their full texts; only the width asked for is limited.
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(12);
        cb->setMinimumWidth(120);
    }
    // From here each control is tied to its field in qrConta. The controls must exist by now, and
    // the values arrive later through m_campos->Carregar().
    m_campos->Texto(edtNome, QStringLiteral("NOME"));
    m_campos->Lista(cbTipo, QStringLiteral("TIPOCONTA_ID"));
    m_campos->Lista(cbMoeda, QStringLiteral("MOEDA_ID"));
    // Three combo boxes share BANCO_ID because each page has its own bank list, and only the page
    // of the account's kind is on screen. A new page with a bank needs its own binding here.
    m_campos->Lista(cbBancoCC, QStringLiteral("BANCO_ID"));
    m_campos->Lista(cbBancoCred, QStringLiteral("BANCO_ID"));
    m_campos->Lista(cbBancoDin, QStringLiteral("BANCO_ID"));
    m_campos->Texto(edtAgencia, QStringLiteral("NUM_AGENCIA"));
    m_campos->Texto(edtDigAgencia, QStringLiteral("DIG_NUM_AGENCIA"));
    m_campos->Texto(edtConta, QStringLiteral("NUM_CONTA"));
    m_campos->Texto(edtDigConta, QStringLiteral("DIG_NUM_CONTA"));
    // LIMITE serves two kinds of account: the overdraft limit on the current account page and the
    // total limit on the card page, where edtLimiteTotal is bound to the same field.
    m_campos->Dinheiro(edtLimiteCC, QStringLiteral("LIMITE"));
    m_campos->Data(edtVencLimite, QStringLiteral("VENCIMENTO_LIMITE"));
    m_campos->Dinheiro(edtLimiteTotal, QStringLiteral("LIMITE"));
    m_campos->Lista(cbDiaVencimento, QStringLiteral("DIA_VENCIMENTO"));
    m_campos->Lista(cbMelhorDia, QStringLiteral("MELHOR_DIA_COMPRA"));
    m_campos->Lista(cbContaPgto, QStringLiteral("CONTAPGTO_ID"));
    m_campos->Lista(cbPagarFatura, QStringLiteral("PAGAR_FATURA"));
    m_campos->Lista(cbBandeira, QStringLiteral("ICON_IMG"));
    m_campos->Lista(cbAssociarFat, QStringLiteral("ASSOCIAR_FAT_AUTO"));
    m_campos->Texto(edtContato, QStringLiteral("RESPONSAVEL"));
    m_campos->Texto(edtTelefone, QStringLiteral("FONE1"));
    m_campos->Texto(edtCelular, QStringLiteral("FONE2"));
    m_campos->Texto(edtOutro, QStringLiteral("FONE3"));
    m_campos->Texto(edtFax, QStringLiteral("FAX"));
    m_campos->Texto(edtMail, QStringLiteral("EMAIL1"));
    m_campos->Texto(edtWeb, QStringLiteral("WEB"));
    m_campos->Memo(memNotas, QStringLiteral("OBSERVACOES"));
    // These captions speak of hiding or not adding while the fields speak of showing or adding, so
    // the pair is 0, 1. Ticking "Ocultar conta nas listas" thus corresponds to SHOW_LISTAS 0.
    m_campos->Marcador(chkOcultarListas, QStringLiteral("SHOW_LISTAS"), 0, 1);
    m_campos->Marcador(chkOcultarResFin, QStringLiteral("SHOW_RES_FIN"), 0, 1);
    m_campos->Marcador(chkOcultarProjecao, QStringLiteral("SHOW_PROJ_PROG"), 0, 1);
    m_campos->Marcador(chkNaoSomarSaldo, QStringLiteral("SOMA_SALDO"), 0, 1);
    // Here caption and field agree, so the pair is the other way round: a closed account has
    // INATIVO 1.
    m_campos->Marcador(chkEncerrada, QStringLiteral("INATIVO"), 1, 0);
}

// Closes qrViewConta only when this form opened it for the paying account, so a view opened by
// someone else for another kind of account is left alone. ContaData is tested because it may be
// gone at shutdown.
TContaForm::~TContaForm()
{
    if (FAbriuViewConta && ContaData)
        ContaData->qrViewConta->close();
}

// Escape and the window's close button end in reject(), whose default result is 0. Returning 2
// makes them equal to Cancelar and keeps them apart from the 0 set by a failed validation.
void TContaForm::reject() { done(2); }

// Read from the current row at each call rather than stored, so the answer follows qrConta if it
// moves.
int TContaForm::GetRelID() { return ContaData->qrConta->fieldByName(QStringLiteral("ID")).asInteger(); }

QString TContaForm::GetTableName() { return QStringLiteral("CONTA_ANEXOS"); }

// Finds the kind of account from its type and shows the matching page. For a card it also fills
// the list of paying accounts, which must happen before the fields are loaded, or CONTAPGTO_ID
// would have no item to select. It sets FTipoConta, which atualizarSaldo and validar depend on.
void TContaForm::prepararTipo()
{
    TDataSet &conta = *ContaData->qrConta;
    const int tipoId = conta.fieldByName(QStringLiteral("TIPOCONTA_ID")).asInteger();
    // A missing type reads as 0 and is not looked up, leaving FTipoConta at 0.
    FTipoConta = tipoId > 0 ? ContaData->TipoContaSubTipo(tipoId) : 0;
    int reducao = 0;
    switch (FTipoConta) {
    case stContaCorrente:
    case stPoupanca:
    case stInvestimentos:
    case stCobranca:
        pcTipos->setCurrentWidget(tsCC);
        // The bank page is shorter than the card page, so the dialog opens at 520 - 80 = 440
        // pixels high.
        reducao = 80;
        break;
    case stCartaoCredito: {
        pcTipos->setCurrentWidget(tsCred);
        // The paying account: any account shown in lists but this card.
        const int id = conta.fieldByName(QStringLiteral("ID")).asInteger();
        ContaData->AbrirContaView(false, false, id);
        // Tells the destructor that the view is this form's to close. It is set after the call, so
        // a failed opening does not mark it.
        FAbriuViewConta = true;
        ContaCampos::Preencher(cbContaPgto, *ContaData->qrViewConta, QStringLiteral("ID"),
                               [](TDataSet &ds) { return ds.fieldByName(QStringLiteral("NOME")).asString(); });
        break;
    }
    // Every kind not named above gets the page with just the institution, and the height becomes
    // 520 - 100 = 420.
    default:
        pcTipos->setCurrentWidget(tsDin);
        reducao = 100;
        break;
    }
    // The height is adjusted once at most, so a size chosen by the user is not overwritten. Cards
    // have no reduction and keep the full height.
    if (!FResized && reducao > 0) {
        resize(LarguraBase, AlturaBase - reducao);
        FResized = true;
    }
}

// Fills the balance line, or hides it for a new account. It reads FTipoConta, so prepararTipo must
// have run first; it runs again after the opening balance is changed.
void TContaForm::atualizarSaldo()
{
    const bool visivel = !FNovo;
    lbSaldoCaption->setVisible(visivel);
    lbSaldo->setVisible(visivel);
    // An opening balance goes to a stored account; a new one takes it in the first step.
    btAjustarSaldo->setVisible(visivel && FTipoConta != stCartaoCredito);
    if (!visivel)
        return;
    TDataSet &conta = *ContaData->qrConta;
    if (FTipoConta == stCartaoCredito) {
        lbSaldoCaption->setText(QStringLiteral("Limite disponível"));
        // A card shows its available limit, taken from the row itself, instead of a balance
        // calculated from the entries.
        FSaldo = conta.fieldByName(QStringLiteral("LimiteDisp")).asMoney();
    } else {
        lbSaldoCaption->setText(QStringLiteral("Saldo atual"));
        // The far end date keeps any later entry from being cut off, so entries dated in the
        // future count too.
        FSaldo = ContaData->GetSaldoConta(conta.fieldByName(QStringLiteral("ID")).asInteger(), QDate(9999, 12, 31));
    }
    lbSaldo->setText(FSaldo.toDisplay());
    // Money() is zero, so only a negative amount turns red; exactly zero keeps the normal text
    // colour. The normal colour is set explicitly so that a balance that was red returns to it
    // after an adjustment.
    const QColor cor = FSaldo < Money() ? CorNegativo : palette().color(QPalette::WindowText);
    for (QLabel *l : {lbSaldoCaption, lbSaldo}) {
        // Each label's own palette is copied and only its text colour replaced, which keeps its
        // other colours.
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, cor);
        l->setPalette(p);
    }
}

// Asks for an opening balance and stores it as an ordinary entry described as "(Saldo Inicial)",
// dated with what PrimeiroLanc gives for the account. The entry is added at once, so cancelling
// the account dialog afterwards does not take it back through this form.
void TContaForm::ajustarSaldo()
{
    const int id = ContaData->qrConta->fieldByName(QStringLiteral("ID")).asInteger();
    const QDate data = ContaData->PrimeiroLanc(id);
    // The button's lower right corner in screen coordinates, where the small dialog is placed. The
    // call below takes the vertical position before the horizontal one.
    const QPoint canto = btAjustarSaldo->mapToGlobal(QPoint(btAjustarSaldo->width(), btAjustarSaldo->height()));
    Money valor;
    // Any result but 1 counts as cancelled, and a zero amount would add an entry with no effect,
    // so both leave the account as it was.
    if (TAjustarSaldoForm::AlterarSaldoInicial(canto.y(), canto.x(), data, valor) != 1 || valor.isZero())
        return;
    // The amount is stored without its sign, which goes into the type instead: 150 becomes 150
    // with type 0, and -150 becomes 150 with type 1.
    LancamentoData->AdicionarLancRapido(valor.abs(), data, SaldoInicial, valor > Money() ? 0 : 1, id);
    atualizarSaldo();
}

// Loads the form on its first showing, in a fixed order: the kind and its lists, then the field
// values, then the balance. Waiting until now lets ShowConta set FNovo after the constructor has
// run.
void TContaForm::showEvent(QShowEvent *event)
{
    TCommonForm::showEvent(event);
    kit::Protegido([&] {
        // Only the first showing prepares the row; a window shown again keeps what the user did.
        if (FMostrado)
            return;
        // Set before the work starts, so a failure halfway is not repeated at the next showing.
        FMostrado = true;
        prepararTipo();
        m_campos->Carregar();
        atualizarSaldo();
    });
}

// Checks what the account's kind requires and, at the first gap, shows a message, moves the focus
// to the control concerned and returns false.
bool TContaForm::validar()
{
    // The checks read qrConta, not the controls. Taking the focus away first lets the control
    // being edited hand its value to the field; otherwise a day just chosen could still count as
    // missing.
    DesfocarControleAtivo(this);
    // Only cards have required fields here: the due day and the best purchase day. The other kinds
    // pass without further checks.
    if (FTipoConta != stCartaoCredito)
        return true;
    const TDataSet &conta = *ContaData->qrConta;
    // The test is for null, meaning no day was ever chosen; the range is already limited by the
    // items of the list.
    if (conta.fieldByName(QStringLiteral("DIA_VENCIMENTO")).isNull()) {
        MostrarInformacao(QStringLiteral("É preciso informar o Dia do Vencimento"));
        cbDiaVencimento->setFocus();
        return false;
    }
    if (conta.fieldByName(QStringLiteral("MELHOR_DIA_COMPRA")).isNull()) {
        MostrarInformacao(QStringLiteral("É preciso informar o Melhor dia de compra"));
        cbMelhorDia->setFocus();
        return false;
    }
    return true;
}

// Runs the dialog over the current row of qrConta, which the caller must have placed or inserted
// beforehand. FNovo is set before exec() because the first showing reads it to decide whether the
// balance appears. The result is 1 for Salvar and 2 for Cancelar, Escape or closing the window.
int TContaForm::ShowConta(bool Nova)
{
    TContaForm form(kit::DesktopGateway::MainForm());
    form.FNovo = Nova;
    return form.exec();
}
