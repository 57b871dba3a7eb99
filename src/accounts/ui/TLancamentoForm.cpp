/*
 * Edits one income or expense, the current row of LancamentoData->qrLancamentos. The constructor
 * binds the controls to that row and FormShow adapts them to its account, type, origin and split
 * lines; the handlers then read and write the same row, so the dataset is the state they share.
 * LancamentoData must exist and stand on the right row before the form is created. Saving runs
 * validation, the invoice check and FGravar in that order, and only when none of them stops it
 * does the dialog end with 1. Changing the type or turning the entry into a transfer posts the row
 * straight away.
 */
#include "accounts/ui/TLancamentoForm.h"
#include "kit/CriarControle.h"
#include "schedules/ui/ConfirmarDataDistante.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/ui/TRateioValoresForm.h"

#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TClienteDataViews.h"
#include "data/Relogio.h"
#include "reports/TReciboData.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "kit/DBControls.h"
#include "kit/TImagensDm.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using kit::Rotulo;

namespace {

const QString MsgSemConta = QStringLiteral("Por favor, informe a Conta a qual pertence o lançamento.");
const QString MsgSemFatura = QStringLiteral("Por favor, informe a Fatura a qual pertence o lançamento.");
const QString MsgValor = QStringLiteral("O valor do lançamento não pode ser menor ou igual a 0,00.");
const QString MsgData = QStringLiteral("A Data informada está inválida. Por favor, entre com uma data válida.");
const QString MsgReceitaPositiva =
    QStringLiteral("Você colocou um valor positivo para uma receita. Deseja continuar mesmo assim?");
const QString MsgDespesaNegativa =
    QStringLiteral("Você colocou um valor negativo para uma despesa. Deseja continuar mesmo assim?");

// Treats NULL, 0 and negative ids alike as no reference, which also covers the -1 used here for a
// missing id.
bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

QLabel *campoOrigem(const QString &nome, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nome);
    return l;
}

} // namespace

TLancamentoForm::TLancamentoForm(QWidget *parent) : TCommonForm(parent)
{
    setObjectName(QStringLiteral("LancamentoForm"));
    setWindowTitle(QStringLiteral("Lançamento"));
    resize(620, 520);

    QWidget *p = pnConteudo;
    auto *raiz = new QVBoxLayout(p);
    auto *topo = new QHBoxLayout;
    imgTipo = new QLabel(p);
    imgTipo->setObjectName(QStringLiteral("imgTipo"));
    imgStatus = new QLabel(p);
    imgStatus->setObjectName(QStringLiteral("imgStatus"));
    imgReconciliado = new QLabel(p);
    imgReconciliado->setObjectName(QStringLiteral("imgReconciliado"));
    auto *pagina = new QLabel(QStringLiteral("Informações"), p);
    pagina->setObjectName(QStringLiteral("tsInformacoes"));
    topo->addWidget(imgTipo);
    topo->addWidget(pagina);
    topo->addStretch();
    topo->addWidget(imgStatus);
    topo->addWidget(imgReconciliado);
    raiz->addLayout(topo);

    auto *g = new QGridLayout;
    // The last widget placed on a grid line advances the counter with row++, so a new field on an
    // existing line must go before that one.
    int row = 0;
    lkpConta = new QComboBox(p);
    lkpConta->setObjectName(QStringLiteral("lkpConta"));
    lbConta = Rotulo(QStringLiteral("Conta"), lkpConta, p);
    lbConta->setObjectName(QStringLiteral("lbConta"));
    g->addWidget(lbConta, row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);

    lkpFatura = new QComboBox(p);
    lkpFatura->setObjectName(QStringLiteral("lkpFatura"));
    lbFatura = Rotulo(QStringLiteral("Fatura"), lkpFatura, p);
    lbFatura->setObjectName(QStringLiteral("lbFatura"));
    g->addWidget(lbFatura, row, 0);
    g->addWidget(lkpFatura, row++, 1, 1, 3);

    edtDescricao = new QLineEdit(p);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(100);
    lbDescricao = Rotulo(QStringLiteral("Descrição"), edtDescricao, p);
    g->addWidget(lbDescricao, row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);

    edtCliente = new QLineEdit(p);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    // The text is not typed freely: it follows the selected client, and the event filter turns key
    // presses into a search.
    edtCliente->setReadOnly(true);
    btOpenCliList = new TznButton(QStringLiteral("▾"), p);
    btOpenCliList->setObjectName(QStringLiteral("btOpenCliList"));
    btOpenCliList->setFixedWidth(24);
    btSelCliente = new TznButton(p);
    btSelCliente->setObjectName(QStringLiteral("btSelCliente"));
    btSelCliente->setToolTip(QStringLiteral("Pesquisar Cliente"));
    btSelCliente->setFixedWidth(24);
    lbCliente = Rotulo(QStringLiteral("Recebido de"), edtCliente, p);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    auto *cliente = new QHBoxLayout;
    cliente->setSpacing(1);
    cliente->addWidget(edtCliente, 1);
    cliente->addWidget(btOpenCliList);
    cliente->addWidget(btSelCliente);
    g->addWidget(lbCliente, row, 0);
    g->addLayout(cliente, row++, 1, 1, 3);

    edtData = new QLineEdit(p);
    edtData->setObjectName(QStringLiteral("edtData"));
    lbData = Rotulo(QStringLiteral("Em"), edtData, p);
    cedValor = new QLineEdit(p);
    cedValor->setObjectName(QStringLiteral("cedValor"));
    lbValor = Rotulo(QStringLiteral("Valor"), cedValor, p);
    g->addWidget(lbData, row, 0);
    g->addWidget(edtData, row, 1);
    g->addWidget(lbValor, row, 2);
    g->addWidget(cedValor, row++, 3);

    lkpPlanoConta = new TkxDBExtLookupComboBox(p);
    lkpPlanoConta->setObjectName(QStringLiteral("lkpPlanoConta"));
    lbPlanoConta = Rotulo(TermoCategoria, lkpPlanoConta, p);
    lbPlanoConta->setObjectName(QStringLiteral("lbPlanoConta"));
    btAddPlanConta = new TznButton(QStringLiteral("+"), p);
    btAddPlanConta->setObjectName(QStringLiteral("btAddPlanConta"));
    btAddPlanConta->setToolTip(QStringLiteral("Adicionar Categoria"));
    btAddPlanConta->setFixedWidth(24);
    auto *categoria = new QHBoxLayout;
    categoria->setSpacing(1);
    categoria->addWidget(lkpPlanoConta, 1);
    categoria->addWidget(btAddPlanConta);
    g->addWidget(lbPlanoConta, row, 0);
    g->addLayout(categoria, row++, 1, 1, 3);

    lkpCCusto = new TkxDBExtLookupComboBox(p);
    lkpCCusto->setObjectName(QStringLiteral("lkpCCusto"));
    lbCCusto = Rotulo(QStringLiteral("Centro de Custos"), lkpCCusto, p);
    btAddCCusto = new TznButton(QStringLiteral("+"), p);
    btAddCCusto->setObjectName(QStringLiteral("btAddCCusto"));
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row, 1, 1, 2);
    g->addWidget(btAddCCusto, row++, 3);

    btRateio = new TznButton(QStringLiteral("Rateio do valor..."), p);
    btRateio->setObjectName(QStringLiteral("btRateio"));
    g->addWidget(btRateio, row++, 1);

    edtNumero = new QLineEdit(p);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtNumero->setMaxLength(20);
    lbNumero = Rotulo(QStringLiteral("Número"), edtNumero, p);
    edtCompetencia = new QLineEdit(p);
    edtCompetencia->setObjectName(QStringLiteral("edtCompetencia"));
    lbCompetencia = Rotulo(QStringLiteral("Competência"), edtCompetencia, p);
    g->addWidget(lbNumero, row, 0);
    g->addWidget(edtNumero, row, 1);
    g->addWidget(lbCompetencia, row, 2);
    g->addWidget(edtCompetencia, row++, 3);

    mmObservacoes = new QPlainTextEdit(p);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setFixedHeight(60);
    lbObservacoes = Rotulo(QStringLiteral("Notas"), mmObservacoes, p);
    g->addWidget(lbObservacoes, row, 0);
    g->addWidget(mmObservacoes, row++, 1, 1, 3);

    edtCompensacao = new QLineEdit(p);
    edtCompensacao->setObjectName(QStringLiteral("edtCompensacao"));
    lbCompensacao = Rotulo(QStringLiteral("Compensação"), edtCompensacao, p);
    lbCotacao = new QLabel(p);
    lbCotacao->setObjectName(QStringLiteral("lbCotacao"));
    btCotacao = new TznButton(QStringLiteral("..."), p);
    btCotacao->setObjectName(QStringLiteral("btCotacao"));
    btCotacao->setToolTip(QStringLiteral("Atualizar Cotação"));
    btCotacao->setFixedWidth(24);
    auto *cotacao = new QHBoxLayout;
    cotacao->setSpacing(6);
    cotacao->addWidget(lbCotacao);
    cotacao->addWidget(btCotacao);
    cotacao->addStretch();
    g->addWidget(lbCompensacao, row, 0);
    g->addWidget(edtCompensacao, row, 1);
    g->addLayout(cotacao, row++, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);

    pnDocOrigem = new QWidget(p);
    pnDocOrigem->setObjectName(QStringLiteral("pnDocOrigem"));
    auto *og = new QGridLayout(pnDocOrigem);
    lbDocOrigem = new QLabel(QStringLiteral("Documento de origem: Programação"), pnDocOrigem);
    og->addWidget(lbDocOrigem, 0, 0, 1, 4);
    // Pairs each caption with the address of the member that will hold its label, so the loop
    // below can both create the label and assign the member.
    const QList<QPair<QString, QLabel **>> origem{
        {QStringLiteral("Tipo Documento"), &lbTipoDoc},   {QStringLiteral("Número Doc."), &lbNumeroDoc},
        {QStringLiteral("Meio Pgto"), &lbMeioPgto},       {QStringLiteral("Número"), &lbNumeroProg},
        {QStringLiteral("Emissão"), &lbEmissao},          {QStringLiteral("Vencimento"), &lbVencimento},
        {QStringLiteral("Valor original"), &lbValorOriginal}, {QStringLiteral("Juros(+)"), &lbJuros},
        {QStringLiteral("Multa(+)"), &lbMulta},           {QStringLiteral("Descontos(-)"), &lbDescontos},
        {QStringLiteral("Responsável"), &lbResponsavel}};
    // Read by the same index as the list above: both must have the same length and order, or the
    // labels get each other's names.
    const QStringList nomes{QStringLiteral("lbTipoDoc"), QStringLiteral("lbNumeroDoc"), QStringLiteral("lbMeioPgto"),
                            QStringLiteral("lbNumeroProg"), QStringLiteral("lbEmissao"), QStringLiteral("lbVencimento"),
                            QStringLiteral("lbValorOriginal"), QStringLiteral("lbJuros"), QStringLiteral("lbMulta"),
                            QStringLiteral("lbDescontos"), QStringLiteral("lbResponsavel")};
    for (int i = 0; i < origem.size(); ++i) {
        *origem[i].second = campoOrigem(nomes[i], pnDocOrigem);
        og->addWidget(Rotulo(origem[i].first, *origem[i].second, pnDocOrigem), 1 + i / 2, (i % 2) * 2);
        og->addWidget(*origem[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    raiz->addWidget(pnDocOrigem);
    raiz->addStretch();

    auto *botoes = new QHBoxLayout;
    btAddAnexo = TznButton::DialogButton(p, QStringLiteral("btAddAnexo"), QStringLiteral("Adicionar Anexo"), 0, daNone);
    btnRecibo = TznButton::DialogButton(p, QStringLiteral("btnRecibo"), QStringLiteral("Recibo"), 0, daNone);
    btMudarTipo = TznButton::DialogButton(p, QStringLiteral("btMudarTipo"), QStringLiteral("Mudar Operação"), 0, daNone);
    btMudarTipoMenu = new TznButton(QStringLiteral("▾"), p);
    btMudarTipoMenu->setObjectName(QStringLiteral("btMudarTipoMenu"));
    btMudarTipoMenu->setFixedSize(20, 28);
    // Save is given 0 where Cancel is given 2, because btnSalvarClick itself ends the dialog with
    // done(1) once everything has passed.
    btnSalvar = TznButton::DialogButton(p, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(p, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addWidget(btAddAnexo);
    botoes->addWidget(btnRecibo);
    botoes->addWidget(btMudarTipo);
    botoes->addWidget(btMudarTipoMenu);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    // The attachment area sits right above the buttons, as in the account editor.
    layout()->removeWidget(pnAnexos);
    raiz->addWidget(pnAnexos);
    raiz->addLayout(botoes);

    pmnMudarTipo = new QMenu(this);
    pmnMudarTipo->setObjectName(QStringLiteral("pmnMudarTipo"));
    MudarParaReceita1 = pmnMudarTipo->addAction(QStringLiteral("Mudar Para Receita"));
    MudarParaReceita1->setObjectName(QStringLiteral("MudarParaReceita1"));
    MudarParaDespesa1 = pmnMudarTipo->addAction(QStringLiteral("Mudar Para Despesa"));
    MudarParaDespesa1->setObjectName(QStringLiteral("MudarParaDespesa1"));
    Mudarparatransferncia1 = pmnMudarTipo->addAction(QStringLiteral("Mudar para transferência"));
    Mudarparatransferncia1->setObjectName(QStringLiteral("Mudarparatransferncia1"));

    // The edits write straight into the transaction's row.
    TDataSet &q = ds();
    // The account and date links are kept, because other controls must react when those two fields
    // are written.
    kit::DBLink *conta = kit::LigarLista(lkpConta, q, QStringLiteral("CONTA_ID"));
    kit::LigarLista(lkpFatura, q, QStringLiteral("FATURA_ID"));
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtCliente, q, QStringLiteral("Cli_NomeStr"));
    kit::DBLink *data = kit::LigarData(edtData, q, QStringLiteral("DATA"));
    kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::LigarArvore(lkpPlanoConta, q, QStringLiteral("PLANCONTA_ID"));
    kit::LigarArvore(lkpCCusto, q, QStringLiteral("CCUSTO_ID"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("NUMERO"));
    kit::LigarData(edtCompetencia, q, QStringLiteral("COMPETENCIA"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));
    kit::LigarData(edtCompensacao, q, QStringLiteral("COMPENSACAO"));

    kit::Ligar(data, &kit::DBLink::Written, this, [this] { edtDataPropertiesEditValueChanged(); });
    kit::Ligar(conta, &kit::DBLink::Written, this, [this] { lkpContaExit(); });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btRateio, &QAbstractButton::clicked, this, [this] { btRateioClick(); });
    kit::Ligar(btMudarTipo, &QAbstractButton::clicked, this, [this] { btMudarTipoClick(); });
    // Opens the menu at the lower left corner of the small arrow button.
    kit::Ligar(btMudarTipoMenu, &QAbstractButton::clicked, this,
            [this] { pmnMudarTipo->popup(btMudarTipoMenu->mapToGlobal(QPoint(0, btMudarTipoMenu->height()))); });
    // Both actions share one handler, which switches to the opposite type. VerTipo leaves visible
    // only the action that names that type.
    kit::Ligar(MudarParaReceita1, &QAction::triggered, this, [this] { btMudarTipoClick(); });
    kit::Ligar(MudarParaDespesa1, &QAction::triggered, this, [this] { btMudarTipoClick(); });
    kit::Ligar(Mudarparatransferncia1, &QAction::triggered, this, [this] { Mudarparatransferncia1Click(); });
    kit::Ligar(btAddPlanConta, &QAbstractButton::clicked, this, [this] { btAddPlanContaClick(); });
    kit::Ligar(btCotacao, &QAbstractButton::clicked, this, [this] { btCotacaoClick(); });
    kit::Ligar(btAddAnexo, &QAbstractButton::clicked, this, [this] { btAddAnexoClick(); });
    kit::Ligar(btnRecibo, &QAbstractButton::clicked, this, [this] { btnReciboClick(); });
    kit::Ligar(btOpenCliList, &QAbstractButton::clicked, this, [this] { btOpenCliListClick(); });
    kit::Ligar(btSelCliente, &QAbstractButton::clicked, this, [this] { btSelClienteClick2(); });
    edtCliente->installEventFilter(this);
    mmObservacoes->installEventFilter(this);

    // Creation: the lookups this dialog binds.
    if (ContaData)
        ContaData->AbrirContaView(true, false, -1);
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.open();
        CategoriaAux->qrViewTipoPag.open();
    }
    // Fills the combo from the account view opened just above, so the two steps cannot be swapped.
    PreencherContas();
    VerTipo();
    // The form is not visible yet, so this call settles only the invoice controls and returns
    // before touching the quote.
    lkpContaExit();
}

TLancamentoForm::~TLancamentoForm()
{
    // The queries belong to shared modules and would stay open after the form. The modules are
    // tested because one may be absent.
    if (LancamentoData)
        LancamentoData->qrHistoricoProg.close();
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.close();
        CategoriaAux->qrViewTipoPag.close();
    }
    if (FaturaContaData) {
        FaturaContaData->qrViewFatura->close();
        FaturaContaData->mtbViewFatura->close();
    }
}

// Not guarded against a null LancamentoData: the whole form relies on the module being there.
TDataSet &TLancamentoForm::ds() const { return LancamentoData->qrLancamentos; }

// Read from the row at each call, so it follows a type change at once. A type other than tlDespesa
// counts as income.
bool TLancamentoForm::Despesa() const { return ds().fieldByName(QStringLiteral("TIPO")).asInteger() == tlDespesa; }

bool TLancamentoForm::TemRateio() const
{
    // The active test comes first, so a closed split query counts as having no lines.
    return LancamentoData->qrLancamentosDiv.active() && !LancamentoData->qrLancamentosDiv.isEmpty();
}

// The entry's id, which also selects the schedule history, the receipts and the split lines.
int TLancamentoForm::GetRelID() { return ds().fieldByName(QStringLiteral("ID")).asInteger(); }

QString TLancamentoForm::GetTableName() { return QStringLiteral("LANCAMENTOS_ANEXOS"); }

// Escape and the window's close button end here. QDialog would return 0; this makes them equal to
// Cancel.
void TLancamentoForm::reject() { done(2); }

int TLancamentoForm::ShowLancamento(bool Novo, bool ExibirConta, const TLancamentoData::TGravar &aGravar)
{
    TLancamentoForm form;
    // These are set before exec() because FormShow and the handlers read them.
    form.FNovo = Novo;
    form.FExibirConta = ExibirConta;
    form.FGravar = aGravar;
    return form.exec();
}

void TLancamentoForm::PreencherContas()
{
    kit::PreencherLista(lkpConta, ContaData ? ContaData->qrViewConta : nullptr, QStringLiteral("NOME"));
}

void TLancamentoForm::PreencherFaturas()
{
    kit::PreencherLista(lkpFatura, FaturaContaData ? FaturaContaData->mtbViewFatura : nullptr,
                        QStringLiteral("VencimentoStr"));
}

void TLancamentoForm::VerTipo()
{
    const bool despesa = Despesa();
    // Offers only the change to the type the entry does not have.
    MudarParaReceita1->setVisible(despesa);
    MudarParaDespesa1->setVisible(!despesa);
    // The transfer editor is a registered callback. Without one the action is hidden, and its
    // handler tests for it again.
    Mudarparatransferncia1->setVisible(bool(TLancamentoData::Dialogos().EditorTransferencia));
    imgTipo->setText(despesa ? QStringLiteral("Despesa") : QStringLiteral("Receita"));
    QPalette pal = imgTipo->palette();
    pal.setColor(QPalette::WindowText, despesa ? QColor(185, 0, 0) : QColor(0, 128, 192));
    imgTipo->setPalette(pal);
}

// The invoices of the entry's own account, when it is a card.
void TLancamentoForm::lkpContaExit()
{
    // Hidden first, so an account that is no card, or no account, needs no branch of its own.
    lbFatura->hide();
    lkpFatura->hide();
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    if (!nuloOuZero(conta) && ContaData->ContaCartao(conta.asInteger()) && FaturaContaData) {
        lbFatura->show();
        lkpFatura->show();
        // FContaFaturas remembers whose invoices are loaded, so repeated calls for the same
        // account do not fetch the list again.
        if (FContaFaturas != conta.asInteger()) {
            FContaFaturas = conta.asInteger();
            FaturaContaData->PreencherMtbViewFatura(FContaFaturas);
            PreencherFaturas();
        }
    }
    // Stops the call made from the constructor. During showEvent the widget already counts as
    // visible, so the calls in FormShow go on to the quote.
    if (!isVisible())
        return;
    // A new entry takes the quote of the account chosen in the dialog.
    if (FNovo && ds().state() == dsInsert)
        ds().fieldByName(QStringLiteral("COTACAO"))
            .setAsMoney(LancamentoData->CotacaoPadrao(nuloOuZero(conta) ? -1 : conta.asInteger()));
    VerCotacao();
}

void TLancamentoForm::showEvent(QShowEvent *event)
{
    TCommonForm::showEvent(event);
    kit::Protegido([&] {
        // Only a show made by the program prepares the form; being restored by the window system
        // must not reset focus and fields.
        if (!event->spontaneous())
            FormShow();
    });
}

void TLancamentoForm::FormShow()
{
    TDataSet &q = ds();
    // Taken before the user can edit, so ValidarLancamento can tell an untouched date from a
    // changed one.
    FDataOriginal = q.fieldByName(QStringLiteral("DATA")).value();
    lbFatura->hide();
    lkpFatura->hide();
    if (ClienteData)
        TClienteDataViews::VerBtPesquisa(btSelCliente, edtCliente);
    // The cost centre and competence fields are created and bound but not offered here. They are
    // hidden at each show.
    lkpCCusto->hide();
    lbCCusto->hide();
    btAddCCusto->hide();
    lbCompetencia->hide();
    edtCompetencia->hide();
    lbPlanoConta->setText(TermoCategoria);

    const TField &conta = q.fieldByName(QStringLiteral("CONTA_ID"));
    // The account field appears when the entry has no account yet or when the caller asked for it.
    // Otherwise the account is fixed by the context and the focus goes to the description.
    if (nuloOuZero(conta) || FExibirConta) {
        const int contas = lkpConta->count();
        // With a single account and a new row there is nothing to choose, so it is selected and
        // the focus moves on.
        if (contas == 1 && q.state() == dsInsert && nuloOuZero(conta)) {
            lkpConta->setCurrentIndex(0);
            lkpContaExit();
            edtDescricao->setFocus();
        } else {
            lkpConta->setFocus();
            // With several accounts and none chosen the list drops open by itself. The zero timer
            // delays it until the show event is over, and the visibility test covers a dialog
            // closed meanwhile.
            if (contas > 1 && nuloOuZero(conta))
                QTimer::singleShot(0, this, [this] {
                    if (isVisible() && lkpConta->isVisible())
                        lkpConta->showPopup();
                });
        }
        lkpContaExit();
    } else {
        lbConta->hide();
        lkpConta->hide();
        lkpContaExit();
        edtDescricao->setFocus();
    }
    // Off in the variant for several schedules, where opening the entry must not bring in
    // suggestions from the client.
    if (FChecarClienteAoAbrir)
        ChecarCliente();
    lbCliente->setText(Despesa() ? QStringLiteral("Pago para") : QStringLiteral("Recebido de"));
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, Despesa());
    // Comes after the category list has been prepared for the entry's type, so the stored category
    // is set on the final list.
    if (!q.fieldByName(QStringLiteral("PLANCONTA_ID")).isNull())
        lkpPlanoConta->SetEditValue(q.fieldByName(QStringLiteral("PLANCONTA_ID")).asInteger());

    TIBQuery &hist = LancamentoData->qrHistoricoProg;
    // Closed before the parameter changes and opened again, so the result belongs to this entry
    // and not to one shown earlier.
    hist.close();
    hist.paramByName(QStringLiteral("pId")).setValue(GetRelID());
    hist.open();
    // A row in the history means the entry came from settling a schedule. The panel then shows
    // that document, and the type can no longer be switched from the buttons.
    const bool temOrigem = !hist.isEmpty();
    pnDocOrigem->setVisible(temOrigem);
    if (temOrigem) {
        btMudarTipo->hide();
        btMudarTipoMenu->hide();
        auto texto = [&hist](const char *campo) { return hist.fieldByName(QString::fromLatin1(campo)).displayText(); };
        // Looks up a description by id. A closed view or an unknown id gives an empty text; a
        // successful search moves the view's current row.
        auto nomeDe = [](TDataSet &view, int id) {
            return view.active() && view.locate(QStringLiteral("ID"), id)
                ? view.fieldByName(QStringLiteral("DESCRICAO")).asString()
                : QString();
        };
        if (CategoriaAux) {
            lbTipoDoc->setText(nomeDe(CategoriaAux->qrViewTipoDoc, hist.fieldByName(QStringLiteral("TIPODOC_ID")).asInteger()));
            lbMeioPgto->setText(nomeDe(CategoriaAux->qrViewTipoPag, hist.fieldByName(QStringLiteral("TIPOPGTO_ID")).asInteger()));
        }
        lbNumeroDoc->setText(texto("NUMERODOC"));
        lbNumeroProg->setText(texto("NUMERO"));
        lbEmissao->setText(texto("EMISSAO"));
        lbVencimento->setText(texto("VENCIMENTO"));
        lbValorOriginal->setText(Money::fromDouble(hist.fieldByName(QStringLiteral("VALOR_ORIGINAL")).asFloat()).toDisplay());
        lbJuros->setText(Money::fromDouble(hist.fieldByName(QStringLiteral("JUROS")).asFloat()).toDisplay());
        lbMulta->setText(Money::fromDouble(hist.fieldByName(QStringLiteral("MULTA")).asFloat()).toDisplay());
        lbDescontos->setText(Money::fromDouble(hist.fieldByName(QStringLiteral("DESCONTO")).asFloat()).toDisplay());
        lbResponsavel->setText(texto("RESP_NOME"));
    }

    const int status = q.fieldByName(QStringLiteral("STATUS")).asInteger();
    // Only cleared and cancelled entries are labelled; other states leave the text empty.
    imgStatus->setText(status == slCompensado ? QStringLiteral("Compensado")
                       : status == slCancelado ? QStringLiteral("Cancelado")
                                               : QString());
    imgReconciliado->setText(q.fieldByName(QStringLiteral("RECONCILIADO")).asInteger() == 1
                                 ? QStringLiteral("Reconciliado")
                                 : QString());
    VerRateio();
    VerCotacao();
    if (ReciboData)
        ReciboData->AbrirRecibos(GetRelID());
}

// Builds a receipt from the row as it stands, saved or not. The address has its CR LF pairs
// replaced before the lone line feeds, since the reverse order would leave stray carriage returns:
// "Rua A\r\nCentro" becomes "Rua A - Centro".
void TLancamentoForm::btnReciboClick()
{
    if (!ReciboData)
        return;
    TDataSet &q = ds();
    // Stay empty when the entry has no client, and the receipt is shown all the same.
    QString nome, endereco, documento;
    const TField &cliente = q.fieldByName(QStringLiteral("CLIENTE_ID"));
    if (ClienteData && !cliente.isNull() && cliente.asInteger() > 0) {
        // Loads the client into qrViewOneCli, which is read just below; the order matters.
        ClienteData->GetClienteDados(cliente.asInteger());
        const TDataSet &v = ClienteData->qrViewOneCli;
        if (v.active() && !v.isEmpty()) {
            nome = v.fieldByName(QStringLiteral("NOMESTRRS")).asString();
            documento = v.fieldByName(QStringLiteral("CPFSTR")).asString();
        }
        // The address's second line joins the first: the receipt keeps it on one.
        endereco = ClienteData->GetClienteEndereco(cliente.asInteger())
                       .replace(QStringLiteral("\r\n"), QStringLiteral(" - "))
                       .replace(QLatin1Char('\n'), QStringLiteral(" - "));
    }
    // The receipt carries today's date, not the date of the entry.
    ReciboData->ExibirRecibo(q.fieldByName(QStringLiteral("VALOR")).asMoney(), Relogio::Hoje(), nome, endereco,
                             documento, q.fieldByName(QStringLiteral("DESCRICAO")).asString(), GetRelID(), Despesa());
}

// Switches between a single category and split lines. With lines, the value comes from
// btRateioClick, so its edit is disabled, and the categories belong to the lines, so the single
// one is hidden.
void TLancamentoForm::VerRateio()
{
    const bool rateio = TemRateio();
    cedValor->setEnabled(!rateio);
    lkpPlanoConta->setVisible(!rateio);
    btAddPlanConta->setVisible(!rateio);
    btRateio->setText(QStringLiteral("Rateio do valor..."));
}

void TLancamentoForm::VerCotacao()
{
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    // -1 stands for no currency when there is no account, and the test below then hides the quote
    // before it is used.
    const int moeda = nuloOuZero(conta) ? -1 : ContaData->GetContaMoedaID(conta.asInteger());
    // An account in the default currency needs no conversion, so label and button disappear
    // together.
    if (nuloOuZero(conta) || moeda == ConfigData->MoedaDefID()) {
        lbCotacao->hide();
        btCotacao->hide();
        return;
    }
    const TField &cot = ds().fieldByName(QStringLiteral("COTACAO"));
    // The quote is chosen in three steps: the one stored in the row, else the currency's current
    // one, else 1. The failed lookup assigns 1 again because cotacao was passed to it as an
    // output.
    Money cotacao = Money::fromInt(1);
    QString sigla, nome;
    if (!cot.isNull())
        cotacao = cot.asMoney();
    else if (CategoriaAux && !CategoriaAux->GetMoeda(moeda, sigla, nome, cotacao))
        cotacao = Money::fromInt(1);
    // Shows two or three decimals after the default currency's symbol: with R$ as the default, a
    // quote of 5,25 reads "Cotação: R$ 5,25".
    lbCotacao->setText(QStringLiteral("Cotação: ") + (ConfigData ? ConfigData->MoedaDefSigla() : QString())
                       + QLatin1Char(' ') + DisplayFormat::formatFloat(cotacao.toDouble(), QStringLiteral("#,#,#0.00#")));
    lbCotacao->show();
    btCotacao->show();
}

// Moves a card entry to the invoice that fits its new date. It does nothing without an account, a
// valid date and a card.
void TLancamentoForm::edtDataPropertiesEditValueChanged()
{
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    const QDate data = ds().fieldByName(QStringLiteral("DATA")).asDate();
    if (nuloOuZero(conta) || !data.isValid() || !FaturaContaData || !ContaData->ContaCartao(conta.asInteger()))
        return;
    // The entry's own account decides how its invoice follows the date.
    const TLancamentoData::TAssociacaoFatura a = LancamentoData->AssociacaoFatura(conta.asInteger());
    // The other modes leave the invoice to the user.
    if (a.Modo != 1 && a.Modo != 2)
        return;
    // Receives the state of the invoice found, and starts as open.
    int situacao = sfAberta;
    const int fatura = FaturaContaData->FaturaParaData(conta.asInteger(), a.MelhorDia, a.DiaVencimento, data, &situacao);
    // The list is refilled before FATURA_ID is written, so the combo already works from the
    // current invoices when the new id arrives.
    PreencherFaturas();
    // Mode 2 takes the invoice whatever its state. Mode 1 takes it only when it is open or partly
    // paid; otherwise the row keeps the invoice it had, and the matter comes up again in
    // btnSalvarClick.
    if (a.Modo == 2 || situacao == sfAberta || situacao == sfPagaParcial) {
        EditarDataSet(ds());
        ds().fieldByName(QStringLiteral("FATURA_ID")).setAsInteger(fatura);
    }
}

void TLancamentoForm::ChecarCliente()
{
    // The suggestion is written to the row, and the category's text is refreshed only when
    // something was suggested.
    if (ClienteData && ClienteData->SugerirDoCliente(ds()))
        lkpPlanoConta->UpdateFullText();
}

void TLancamentoForm::btOpenCliListClick()
{
    if (ClienteData)
        TClienteDataViews::SelClienteList(edtCliente, btOpenCliList, btSelCliente, [this] { ChecarCliente(); },
                                    Despesa() ? 1 : 0, QStringLiteral("Cliente_ID"));
}

void TLancamentoForm::btSelClienteClick2()
{
    if (ClienteData)
        TClienteDataViews::PesquisarCliente(btSelCliente, edtCliente, [this] { ChecarCliente(); }, Despesa() ? 1 : 0,
                                      QStringLiteral("Cliente_ID"));
}

void TLancamentoForm::btRateioClick()
{
    TDataSet &q = ds();
    // Gives -1 for a NULL id, so that no category and no cost centre can be passed as plain
    // integers.
    auto idOu = [&q](const char *campo) {
        const TField &f = q.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? -1 : f.asInteger();
    };
    // Filled by the split editor with the total of the lines.
    Money final;
    try {
        const int r = TRateioValoresForm::EditarRateio(
            LancamentoData->qrLancamentosDiv, QStringLiteral("Lançamento"), GetRelID(), QStringLiteral("Lancamento_ID"),
            idOu("PLANCONTA_ID"), idOu("CCUSTO_ID"), q.fieldByName(QStringLiteral("VALOR")).asMoney(), final, Despesa(),
            true);
        // A result of 2 means the user cancelled, and the value stays. Otherwise the entry's value
        // becomes the lines' total: lines of 60,00 and 40,00 make it 100,00.
        if (r != 2) {
            EditarDataSet(q);
            q.fieldByName(QStringLiteral("VALOR")).setAsMoney(final);
        }
    } catch (...) {
        // The lines may have changed before the failure, so the controls are brought in line with
        // them, and the exception then goes on to the caller.
        VerRateio();
        throw;
    }
    VerRateio();
}

void TLancamentoForm::btAddPlanContaClick()
{
    if (!CategoriaData)
        return;
    // The category now selected is passed along with the request, or -1 when there is none.
    const QVariant atual = lkpPlanoConta->EditValue();
    int novo = -1;
    if (CategoriaData->FastAddPlanConta(novo, atual.isValid() && !atual.isNull() ? atual.toInt() : -1)) {
        // The list is prepared again before the new id goes into the row, since the old list does
        // not have the category just created.
        TCategoriaAuxViews::PrepararLookup(lkpPlanoConta, CategoriaAux->qrViewPlanConta);
        lkpPlanoConta->setFocus();
        EditarDataSet(ds());
        ds().fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(novo);
    }
}

void TLancamentoForm::btCotacaoClick()
{
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    if (nuloOuZero(conta) || !CategoriaData)
        return;
    // Starts at zero, and a quote that is still zero afterwards is not stored.
    Money cotacao;
    // This VerCotacao belongs to the categories module and asks for a quote. The form's method of
    // the same name, called below, only refreshes the label.
    if (CategoriaData->VerCotacao(ContaData->GetContaMoedaID(conta.asInteger()), QStringLiteral("Lançamento"), cotacao)
        && cotacao > Money()) {
        EditarDataSet(ds());
        ds().fieldByName(QStringLiteral("COTACAO")).setAsMoney(cotacao);
        VerCotacao();
    }
}

void TLancamentoForm::btAddAnexoClick()
{
    // A failed attachment is reported here and the dialog stays open with the entry untouched.
    try {
        AdicionarAnexo();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
    }
}

void TLancamentoForm::MudarTipo(int aNovoTipo)
{
    EditarDataSet(ds());
    // The type is written before anything else, because the list, the menu and the labels below
    // ask Despesa(), which reads it from the row.
    ds().fieldByName(QStringLiteral("TIPO")).setAsInteger(aNovoTipo);
    ds().post();
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, Despesa());
    VerTipo();
    lbCliente->setText(Despesa() ? QStringLiteral("Pago para") : QStringLiteral("Recebido de"));
    // Lets the form repaint with the new type at once. User input is held back so a second click
    // cannot start another change in the middle of this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLancamentoForm::btMudarTipoClick()
{
    // Kept in a local so that the question and the change refer to the same starting type.
    const bool despesa = Despesa();
    if (Confirmar(QStringLiteral("Deseja alterar o tipo do lançamento para ")
                  + (despesa ? QStringLiteral("Receita") : QStringLiteral("Despesa")))
        != 6)
        return;
    MudarTipo(despesa ? tlReceita : tlDespesa);
}

void TLancamentoForm::Mudarparatransferncia1Click()
{
    // Copied once, so the editor tested here is the one called below.
    const auto editorTransferencia = TLancamentoData::Dialogos().EditorTransferencia;
    if (!editorTransferencia)
        return;
    if (Confirmar(QStringLiteral("Deseja alterar o tipo do lançamento para transferência?")) != 6)
        return;
    TDataSet &q = ds();
    // Remembers NULL as -1, which lets the restoring code tell a field that was empty from one
    // that held an id.
    auto lembrar = [&q](const char *campo) {
        const TField &f = q.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? -1 : f.asInteger();
    };
    // The values are saved before the row is cleared and posted, as they are the only way back if
    // the transfer is not completed.
    const int tipo = lembrar("TIPO");
    const int conta = lembrar("CONTA_ID");
    const int cliente = lembrar("CLIENTE_ID");
    const int planConta = lembrar("PLANCONTA_ID");
    const int cCusto = lembrar("CCUSTO_ID");
    EditarDataSet(q);
    // An income's account is where the money arrived, so it becomes the destination: account 7
    // moves from CONTA_ID to CONTA_TRANSF_ID and the origin is left open. An expense in account 7
    // keeps it in CONTA_ID, as the origin.
    if (tipo == tlReceita) {
        q.fieldByName(QStringLiteral("CONTA_ID")).clear();
        if (conta > 0)
            q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).setAsInteger(conta);
    }
    q.fieldByName(QStringLiteral("TIPO")).setAsInteger(tlTransferencia);
    // The client, category and cost centre of an income or expense are not carried into the
    // transfer.
    q.fieldByName(QStringLiteral("CLIENTE_ID")).clear();
    q.fieldByName(QStringLiteral("PLANCONTA_ID")).clear();
    q.fieldByName(QStringLiteral("CCUSTO_ID")).clear();
    // The row is posted as a transfer before the transfer editor opens on it.
    q.post();
    hide();
    // The transfer editor gets the same FGravar, so on a result of 1 this dialog ends as saved
    // without running it again.
    if (editorTransferencia(false, false, FGravar) == 1) {
        done(1);
        return;
    }
    // The transfer was not completed, so the entry gets back its type and the ids remembered
    // above.
    EditarDataSet(q);
    q.fieldByName(QStringLiteral("TIPO")).setAsInteger(tipo);
    // The receiving account set above is not left on an income.
    if (tipo == tlReceita)
        q.fieldByName(QStringLiteral("CONTA_TRANSF_ID")).clear();
    // Only ids above zero are put back; for a field that was NULL this restore writes nothing.
    if (planConta > 0)
        q.fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(planConta);
    if (cCusto > 0)
        q.fieldByName(QStringLiteral("CCUSTO_ID")).setAsInteger(cCusto);
    if (cliente > 0)
        q.fieldByName(QStringLiteral("CLIENTE_ID")).setAsInteger(cliente);
    if (conta > 0)
        q.fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(conta);
    q.post();
    show();
}

// Checks the row from the plain requirements to the questions and stops at the first failure.
// Errors refuse outright, while questions let the user go on. It can also change the row, by
// clearing the categories of a split entry.
bool TLancamentoForm::ValidarLancamento()
{
    TDataSet &q = ds();
    // A hidden account field is not demanded, since the caller fixed the account. isVisibleTo asks
    // about the field within the form, whatever the state of the form itself.
    if (lkpConta->isVisibleTo(this) && q.fieldByName(QStringLiteral("CONTA_ID")).isNull()) {
        MostrarInformacao(MsgSemConta);
        lkpConta->setFocus();
        return false;
    }
    // The field is visible only for card accounts, so the invoice is required for those alone.
    if (lkpFatura->isVisibleTo(this) && q.fieldByName(QStringLiteral("FATURA_ID")).isNull()) {
        MostrarInformacao(MsgSemFatura);
        lkpFatura->setFocus();
        return false;
    }
    // Applies to split entries too: the total of their lines has to be above zero.
    if (q.fieldByName(QStringLiteral("VALOR")).asMoney() <= Money()) {
        MostrarInformacao(MsgValor);
        return false;
    }
    // The client is optional unless the configuration asks for it, and even then the user may go
    // on without one.
    if (ConfigData && ConfigData->VerCliente() && q.fieldByName(QStringLiteral("CLIENTE_ID")).isNull()) {
        const QString termo = TermoTipoCliente[Despesa() ? 1 : 0];
        if (ConfirmarPadraoNao(QStringLiteral("Não foi informado um ") + termo
                               + QStringLiteral(". Continuar assim mesmo?"))
            != 6)
            return false;
    }
    const QDate data = q.fieldByName(QStringLiteral("DATA")).asDate();
    // Catches years mistyped or cut short: 31/12/1999 is refused and 01/01/2000 passes.
    if (!data.isValid() || data.year() < 2000) {
        MostrarInformacao(MsgData);
        edtData->setFocus();
        return false;
    }
    // An existing entry whose date was not touched is not asked about again, even when that date
    // is far off.
    const bool dataIgual = !FNovo && q.fieldByName(QStringLiteral("DATA")).value() == FDataOriginal;
    if (!dataIgual && !ConfirmarDataDistante(data)) {
        edtData->setFocus();
        return false;
    }
    if (TemRateio()) {
        TDataSet &div = LancamentoData->qrLancamentosDiv;
        // The lines of a new entry are not questioned here.
        if (!FNovo) {
            // The column positions are looked up once, and the loop then reads the lines by
            // number.
            const int colTipo = div.fieldByName(QStringLiteral("PCONTATIPO")).index();
            const int colValor = div.fieldByName(QStringLiteral("VALOR")).index();
            for (int i = 0; i < div.recordCount(); ++i) {
                const int tipo = div.valueAt(i, colTipo).toInt();
                const Money valor = Money::fromDouble(div.valueAt(i, colValor).toDouble());
                QString pergunta;
                if (Despesa() && tipo == 0 && valor > Money())
                    pergunta = MsgReceitaPositiva;
                else if (!Despesa() && tipo == 1 && valor < Money())
                    pergunta = MsgDespesaNegativa;
                if (pergunta.isEmpty())
                    continue;
                if (Confirmar(pergunta) != 6)
                    return false;
                // One confirmation is enough: after the first line accepted by the user the rest
                // are not asked about.
                break;
            }
        }
        // An entry with split lines carries its categories only in the lines.
        if (!nuloOuZero(q.fieldByName(QStringLiteral("PLANCONTA_ID")))
            || !nuloOuZero(q.fieldByName(QStringLiteral("CCUSTO_ID")))) {
            // Reached only when there is something to clear, so a row already in order is not put
            // into edit state for nothing.
            EditarDataSet(q);
            q.fieldByName(QStringLiteral("PLANCONTA_ID")).clear();
            q.fieldByName(QStringLiteral("CCUSTO_ID")).clear();
        }
        // Leaves before the category checks below, which would otherwise complain about the
        // category that a split entry has no use for.
        return true;
    }
    const TField &planConta = q.fieldByName(QStringLiteral("PLANCONTA_ID"));
    // A missing category is questioned only when the configuration wants one. Refusing puts the
    // focus on the field to be filled.
    if (ConfigData && ConfigData->VerPlanConta() && planConta.isNull()) {
        if (ConfirmarPadraoNao(QStringLiteral("Não foi informado ") + TermoCategoria
                               + QStringLiteral(". Continuar assim mesmo?"))
            != 6) {
            lkpPlanoConta->setFocus();
            return false;
        }
    }
    if (!planConta.isNull() && CategoriaAux) {
        const int tipo = q.fieldByName(QStringLiteral("TIPO")).asInteger();
        // Compares the category's own type with that of the entry, which share the same codes.
        if (CategoriaAux->GetPlanContaTipo(planConta.asInteger()) != tipo) {
            const bool despesa = Despesa();
            // The arg call applies only to the second literal, so the category term is joined
            // unchanged. An expense with an income category reads "de Receita para uma Despesa".
            const QString texto = QStringLiteral("Voce escolheu ") + TermoCategoria
                + QStringLiteral(" de %1 para uma %2. Tem certeza que quer continuar?")
                      .arg(despesa ? QStringLiteral("Receita") : QStringLiteral("Despesa"),
                           despesa ? QStringLiteral("Despesa") : QStringLiteral("Receita"));
            if (ConfirmarPadraoNao(texto) != 6) {
                lkpPlanoConta->setFocus();
                return false;
            }
        }
    }
    return true;
}

// Runs the saving steps in a fixed order, each able to stop it and leave the dialog open:
// validation, the invoice suggestion, then FGravar.
void TLancamentoForm::btnSalvarClick()
{
    // Whatever runs when a field loses focus has to happen before the row is checked, such as the
    // client's suggestions made by ChecarCliente on FocusOut.
    DesfocarControleAtivo(this);
    // Stays 0 on the early returns below, so an attempt that failed is not taken for a save.
    setResult(0);
    if (!ValidarLancamento())
        return;
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    // Only mode 1 asks here, since in that mode the date handler may have left the entry on an
    // invoice other than the one matching its date.
    if (!nuloOuZero(conta) && FaturaContaData && LancamentoData->AssociacaoFatura(conta.asInteger()).Modo == 1) {
        const TField &fatura = ds().fieldByName(QStringLiteral("FATURA_ID"));
        // A missing invoice is passed as -1. A false answer stops the save and leaves the user in
        // the dialog.
        if (!FaturaContaData->UsarFaturaSugerida(fatura.isNull() ? -1 : fatura.asInteger(), ds()))
            return;
    }
    // On a failure everything typed stays in the dialog for another try.
    if (FGravar && !kit::Protegido(FGravar))
        return;
    // Also reached when no FGravar was given; storing the row is then up to the caller.
    done(1);
}

// Adds keyboard behaviour to the notes and the client field. Returning true swallows the key, and
// what is not handled goes on to the base class.
bool TLancamentoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mmObservacoes) {
        if (event->type() == QEvent::FocusIn)
            FReiniciarTab = true;
        else if (event->type() == QEvent::FocusOut)
            FReiniciarTab = false;
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
            // The notes edit would insert a tab character; here Tab leaves the field for the Save
            // button.
            btnSalvar->setFocus();
            return true;
        }
    }
    if (watched == edtCliente) {
        // Entering an empty client field opens the client list. Focus that comes back from a
        // closing popup or from activating the window is left out, or closing the list would open
        // it again.
        if (event->type() == QEvent::FocusIn && edtCliente->text().isEmpty() && ClienteData
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // Delayed until the focus change is complete, and dropped if the focus has moved
            // elsewhere by then.
            QTimer::singleShot(0, this, [this] {
                if (edtCliente->hasFocus())
                    kit::Protegido([this] { btOpenCliListClick(); });
            });
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the field is the moment to apply what the chosen client suggests.
            kit::Protegido([this] { ChecarCliente(); });
        } else if (event->type() == QEvent::KeyPress && ClienteData) {
            auto *k = static_cast<QKeyEvent *>(event);
            const QString t = k->text();
            // Only a single printable character starts a search. Enter, Backspace and the arrows
            // keep their normal handling.
            if (t.size() == 1 && t[0].isPrint()) {
                // The key first goes to the search from the edit; if that does not take it, the
                // client list opens.
                kit::Protegido([&] {
                    if (!TClienteDataViews::GoClienteEditKeyPress(edtCliente, t[0], btSelCliente))
                        TClienteDataViews::SelClienteList(edtCliente, btOpenCliList, btSelCliente,
                                                          [this] { ChecarCliente(); }, 0, QStringLiteral("Cliente_ID"));
                });
                // Consumed in both cases, so the character does not reach the edit as well.
                return true;
            }
        }
    }
    return TCommonForm::eventFilter(watched, event);
}
