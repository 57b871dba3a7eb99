/*
 * Edits one schedule directly on the current row of qrProgramacao, which the caller has already
 * opened or inserted. The constructor binds the controls to that dataset, FormShow then shapes
 * them by the row's kind (plain, divided into installments, itself an installment, cancelled), and
 * handlers write back through EditarDataSet. Saving runs in a fixed order: take in pending input,
 * Validar, post, then the caller's FGravar through Gravar. Installments live in qrParcela and
 * split lines in qrProgramacaoDiv, both shared with the data module, so ProgramacaoData must exist
 * before the form does. FProxParcelaID carries the next installment between the grid and Baixar.
 */
#include "schedules/ui/TProgramacaoForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/ui/TContaDataViews.h"
#include "accounts/ui/TRateioValoresForm.h"
#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TClienteDataViews.h"
#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/TDataSetModel.h"
#include "kit/DBControls.h"
#include "kit/GridLookupCombo.h"
#include "kit/GridView.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TznAgendamento.h"
#include "schedules/ui/ConfirmarDataDistante.h"
#include "schedules/ui/TParcelarForm.h"
#include "schedules/ui/TProgParcelaForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Null, zero and negative ids all count as nothing chosen, so callers can test a lookup field once
// without caring which of the three it holds.
bool nuloOuZero(const TField &f) { return f.isNull() || f.asInteger() <= 0; }

QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *parent, const QString &nome = QString())
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

template <class W>
W *criar(QWidget *parent, const char *nome)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// A combo of (key, text) rows of an open view.
void preencher(QComboBox *aCombo, const TDataSet *aView, const char *aTexto)
{
    kit::PreencherLista(aCombo, aView, QString::fromLatin1(aTexto));
}

// A check box over a 1/0 column (null shows unticked).
void ligarMarca(QCheckBox *aCheck, TDataSet &aDataSet, const QString &aCampo)
{
    // The "mostrando" property tells a tick set by mostrarMarca from one made by the user; without
    // it, merely showing a row would put the dataset in edit. The dataset is captured by reference
    // and has to outlive the check box.
    kit::Ligar(aCheck, &QCheckBox::toggled, aCheck, [aCheck, &aDataSet, aCampo](bool marcado) {
        if (aCheck->property("mostrando").toBool() || !aDataSet.active())
            return;
        EditarDataSet(aDataSet);
        aDataSet.fieldByName(aCampo).setAsInteger(marcado ? 1 : 0);
    });
}

// Shows the column without writing it back: the flag is raised around setChecked, whose toggled
// signal would otherwise reach the handler of ligarMarca. Values other than 1 show unticked.
void mostrarMarca(QCheckBox *aCheck, TDataSet &aDataSet, const QString &aCampo)
{
    aCheck->setProperty("mostrando", true);
    aCheck->setChecked(aDataSet.fieldByName(aCampo).asInteger() == 1);
    aCheck->setProperty("mostrando", false);
}

} // namespace

// Works in this order: widgets, field bindings, signals, lookup views, lists, then the
// installments grid. FNovo and the other flags are assigned by ShowProgramacao after construction,
// so whatever depends on them belongs in FormShow and not here.
TProgramacaoForm::TProgramacaoForm(QWidget *parent) : TCommonForm(parent)
{
    setObjectName(QStringLiteral("ProgramacaoForm"));
    setWindowTitle(QStringLiteral("Agendamento"));
    resize(680, 620);

    QWidget *p = pnConteudo;
    auto *raiz = new QVBoxLayout(p);
    auto *topo = new QHBoxLayout;
    imgTipo = criar<QLabel>(p, "imgTipo");
    auto *pagina = new QLabel(QStringLiteral("Informações"), p);
    pagina->setObjectName(QStringLiteral("tsInformacoes"));
    topo->addWidget(imgTipo);
    topo->addWidget(pagina);
    topo->addStretch();
    raiz->addLayout(topo);

    pnAviso = criar<QWidget>(p, "pnAviso");
    auto *aviso = new QHBoxLayout(pnAviso);
    aviso->setContentsMargins(0, 0, 0, 0);
    lbAviso = new QLabel(QStringLiteral("Este agendamento faz parte de um conjunto de parcelas."), pnAviso);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    btVerGrupo = new TznButton(QStringLiteral("Ver parcelamento..."), pnAviso);
    btVerGrupo->setObjectName(QStringLiteral("btVerGrupo"));
    aviso->addWidget(lbAviso, 1);
    aviso->addWidget(btVerGrupo);
    raiz->addWidget(pnAviso);

    auto *g = new QGridLayout;
    // The last widget placed on a grid line advances row with row++, which still yields the old
    // number for that widget. A field added to a line must keep the increment on the last one, or
    // the following controls land in the wrong row.
    int row = 0;
    edtDescricao = criar<QLineEdit>(p, "edtDescricao");
    edtDescricao->setMaxLength(100);
    edtDescricao->setPlaceholderText(QStringLiteral("Descrição"));
    lbDescricao = rotulo(QStringLiteral("Descrição"), edtDescricao, p);
    g->addWidget(lbDescricao, row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);

    edtCliente = criar<QLineEdit>(p, "edtCliente");
    edtCliente->setReadOnly(true);
    btOpenCliList = new TznButton(QStringLiteral("▾"), p);
    btOpenCliList->setObjectName(QStringLiteral("btOpenCliList"));
    btOpenCliList->setToolTip(QStringLiteral("Pesquisar Cliente"));
    btOpenCliList->setFixedWidth(24);
    btSelCliente = new TznButton(p);
    btSelCliente->setObjectName(QStringLiteral("btSelCliente"));
    btSelCliente->setToolTip(QStringLiteral("Pesquisar Cliente"));
    btSelCliente->setFixedWidth(24);
    lbCliente = rotulo(QStringLiteral("Pagar para"), edtCliente, p, QStringLiteral("lbCliente"));
    auto *cliente = new QHBoxLayout;
    cliente->setSpacing(1);
    cliente->addWidget(edtCliente, 1);
    cliente->addWidget(btOpenCliList);
    cliente->addWidget(btSelCliente);
    g->addWidget(lbCliente, row, 0);
    g->addLayout(cliente, row++, 1, 1, 3);

    cedValor = criar<QLineEdit>(p, "cedValor");
    lbValor = rotulo(QStringLiteral("Valor"), cedValor, p);
    edtVencimento = criar<QLineEdit>(p, "edtVencimento");
    lbVencimento = rotulo(QStringLiteral("Vencimento"), edtVencimento, p);
    g->addWidget(lbValor, row, 0);
    g->addWidget(cedValor, row, 1);
    g->addWidget(lbVencimento, row, 2);
    g->addWidget(edtVencimento, row++, 3);

    lkpFrequencia = criar<QComboBox>(p, "lkpFrequencia");
    lbFrequencia = rotulo(QStringLiteral("Repetir"), lkpFrequencia, p, QStringLiteral("lbFrequencia"));
    edtParcela = criar<QLineEdit>(p, "edtParcela");
    edtParcela->setEnabled(false);
    lbParcela = rotulo(QStringLiteral("Parcela"), edtParcela, p, QStringLiteral("lbParcela"));
    btParcelar = new TznButton(QStringLiteral("Dividir em Parcelas  "), p);
    btParcelar->setObjectName(QStringLiteral("btParcelar"));
    btParcelar->setToolTip(QStringLiteral("Parcelar o agendamento"));
    auto *repetir = new QHBoxLayout;
    repetir->addWidget(lbFrequencia);
    repetir->addWidget(lkpFrequencia, 1);
    repetir->addWidget(lbParcela);
    repetir->addWidget(edtParcela, 1);
    repetir->addWidget(btParcelar);
    g->addLayout(repetir, row++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addLayout(g);

    // The rest of the data on its page; a parent's installments on the other.
    pcDados = criar<QTabWidget>(p, "pcDados");
    tsDados = new QWidget;
    tsDados->setObjectName(QStringLiteral("tsDados"));
    pcDados->addTab(tsDados, QStringLiteral("Dados"));
    g = new QGridLayout(tsDados);
    row = 0;

    // "Conta" drops down the account lookup grid: accounts grouped by type, cards last.
    auto *contas = criar<kit::GridLookupCombo>(p, "lkpConta");
    contas->View()->setObjectName(QStringLiteral("tbvRepConta"));
    if (ContaData)
        TContaDataViews::PrepararViewConta(contas->View());
    lkpConta = contas;
    lbConta = rotulo(QStringLiteral("Conta"), lkpConta, p, QStringLiteral("lbConta"));
    g->addWidget(lbConta, row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);

    lkpPlanoConta = criar<TkxDBExtLookupComboBox>(p, "lkpPlanoConta");
    lbPlanoConta = rotulo(QStringLiteral("Plano de Conta"), lkpPlanoConta, p, QStringLiteral("lbPlanoConta"));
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

    lkpCCusto = criar<TkxDBExtLookupComboBox>(p, "lkpCCusto");
    lbCCusto = rotulo(QStringLiteral("Centro de Custos"), lkpCCusto, p);
    btAddCCusto = new TznButton(QStringLiteral("+"), p);
    btAddCCusto->setObjectName(QStringLiteral("btAddCCusto"));
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row, 1, 1, 2);
    g->addWidget(btAddCCusto, row++, 3);

    btRateio = new TznButton(QStringLiteral("Rateio do valor..."), p);
    btRateio->setObjectName(QStringLiteral("btRateio"));
    g->addWidget(btRateio, row++, 1);

    lkpTipoDoc = criar<QComboBox>(p, "lkpTipoDoc");
    lbTipoDoc = rotulo(QStringLiteral("Tipo Documento"), lkpTipoDoc, p);
    lkpTipoPagamento = criar<QComboBox>(p, "lkpTipoPagamento");
    lbMeioPgto = rotulo(QStringLiteral("Meio de Pgto"), lkpTipoPagamento, p);
    g->addWidget(lbTipoDoc, row, 0);
    g->addWidget(lkpTipoDoc, row, 1);
    g->addWidget(lbMeioPgto, row, 2);
    g->addWidget(lkpTipoPagamento, row++, 3);

    edtNumeroDoc = criar<QLineEdit>(p, "edtNumeroDoc");
    edtNumeroDoc->setMaxLength(20);
    lbNumeroDoc = rotulo(QStringLiteral("Núm. Doc."), edtNumeroDoc, p);
    edtNumero = criar<QLineEdit>(p, "edtNumero");
    edtNumero->setValidator(new QIntValidator(1, 999999999, edtNumero));
    lbNumero = rotulo(QStringLiteral("Número"), edtNumero, p);
    g->addWidget(lbNumeroDoc, row, 0);
    g->addWidget(edtNumeroDoc, row, 1);
    g->addWidget(lbNumero, row, 2);
    g->addWidget(edtNumero, row++, 3);

    edtEmissao = criar<QLineEdit>(p, "edtEmissao");
    lbEmissao = rotulo(QStringLiteral("Emissão"), edtEmissao, p);
    chkBaixaAuto = new QCheckBox(QStringLiteral("Baixa automática"), p);
    chkBaixaAuto->setObjectName(QStringLiteral("chkBaixaAuto"));
    edtCompetencia = criar<QLineEdit>(p, "edtCompetencia");
    lbCompetencia = rotulo(QStringLiteral("Competência"), edtCompetencia, p);
    g->addWidget(lbEmissao, row, 0);
    g->addWidget(edtEmissao, row, 1);
    // Shares its cells with the Competência label and edit placed next. FormShow hides that pair;
    // showing it again would draw it over this check box, so one of the two would have to move.
    g->addWidget(chkBaixaAuto, row, 2, 1, 2);
    g->addWidget(lbCompetencia, row, 2);
    g->addWidget(edtCompetencia, row++, 3);

    cedMulta = criar<QLineEdit>(p, "cedMulta");
    lbMulta = rotulo(QStringLiteral("Multa(%)"), cedMulta, p);
    cedJuros = criar<QLineEdit>(p, "cedJuros");
    lbJuros = rotulo(QStringLiteral("Juros(%)"), cedJuros, p);
    chkCalcMensal = new QCheckBox(QStringLiteral("Calc. mensal"), p);
    chkCalcMensal->setObjectName(QStringLiteral("chkCalcMensal"));
    auto *juros = new QHBoxLayout;
    juros->addWidget(cedJuros, 1);
    juros->addWidget(chkCalcMensal);
    g->addWidget(lbMulta, row, 0);
    g->addWidget(cedMulta, row, 1);
    g->addWidget(lbJuros, row, 2);
    g->addLayout(juros, row++, 3);

    lkpResponsavel = criar<QComboBox>(p, "lkpResponsavel");
    lbResponsavel = rotulo(QStringLiteral("Responsável"), lkpResponsavel, p);
    g->addWidget(lbResponsavel, row, 0);
    g->addWidget(lkpResponsavel, row++, 1, 1, 3);

    // The payee's bank data.
    edtTitular = criar<QLineEdit>(p, "edtTitular");
    edtTitular->setMaxLength(100);
    lbTitular = rotulo(QStringLiteral("Titular"), edtTitular, p);
    g->addWidget(lbTitular, row, 0);
    g->addWidget(edtTitular, row++, 1, 1, 3);
    cbTipoPessoa = criar<QComboBox>(p, "cbTipoPessoa");
    // The item data, not the position, is what the list binding works with: 0 is the person kind
    // for which MascaraCpfCnpj chooses the CPF mask.
    cbTipoPessoa->addItem(QStringLiteral("Física"), 0);
    cbTipoPessoa->addItem(QStringLiteral("Jurídica"), 1);
    // A combo selects its first item as soon as it gets one. Going back to -1 keeps a row with no
    // person kind from looking like "Física".
    cbTipoPessoa->setCurrentIndex(-1);
    lbTipoPessoa = rotulo(QStringLiteral("Pessoa"), cbTipoPessoa, p);
    edtCpfCnpj = criar<QLineEdit>(p, "edtCpfCnpj");
    lbCpfCnpj = rotulo(QStringLiteral("CNPJ"), edtCpfCnpj, p, QStringLiteral("lbCpfCnpj"));
    g->addWidget(lbTipoPessoa, row, 0);
    g->addWidget(cbTipoPessoa, row, 1);
    g->addWidget(lbCpfCnpj, row, 2);
    g->addWidget(edtCpfCnpj, row++, 3);
    lkpBanco = criar<QComboBox>(p, "lkpBanco");
    lbBanco = rotulo(QStringLiteral("Banco"), lkpBanco, p);
    g->addWidget(lbBanco, row, 0);
    g->addWidget(lkpBanco, row++, 1, 1, 3);
    edtAgencia = criar<QLineEdit>(p, "edtAgencia");
    edtAgencia->setMaxLength(10);
    lbAgencia = rotulo(QStringLiteral("Agência"), edtAgencia, p);
    edtNumConta = criar<QLineEdit>(p, "edtNumConta");
    edtNumConta->setMaxLength(20);
    lbNumConta = rotulo(QStringLiteral("Num. Conta"), edtNumConta, p);
    g->addWidget(lbAgencia, row, 0);
    g->addWidget(edtAgencia, row, 1);
    g->addWidget(lbNumConta, row, 2);
    g->addWidget(edtNumConta, row++, 3);

    mmObservacoes = criar<QPlainTextEdit>(p, "mmObservacoes");
    mmObservacoes->setFixedHeight(56);
    lbObservacoes = rotulo(QStringLiteral("Notas"), mmObservacoes, p);
    g->addWidget(lbObservacoes, row, 0);
    g->addWidget(mmObservacoes, row++, 1, 1, 3);

    lbCotacao = criar<QLabel>(p, "lbCotacao");
    lbCotacao->setText(QStringLiteral("Cotação: 0,00"));
    btCotacao = new TznButton(QStringLiteral("Atualizar Cotação"), p);
    btCotacao->setObjectName(QStringLiteral("btCotacao"));
    auto *cotacao = new QHBoxLayout;
    cotacao->setSpacing(6);
    cotacao->addWidget(lbCotacao);
    cotacao->addWidget(btCotacao);
    cotacao->addStretch();
    g->addLayout(cotacao, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // After the last row++ this is the empty row below the fields. Giving it the stretch makes it
    // take the spare height, so the fields stay packed at the top.
    g->setRowStretch(row, 1);

    tsParcelas = new QWidget;
    tsParcelas->setObjectName(QStringLiteral("tsParcelas"));
    auto *lp = new QVBoxLayout(tsParcelas);
    auto *barra = new QHBoxLayout;
    btAddParcela = new TznButton(QStringLiteral("Adicionar"), tsParcelas);
    btAddParcela->setObjectName(QStringLiteral("btAddParcela"));
    btEditParcela = new TznButton(QStringLiteral("Editar"), tsParcelas);
    btEditParcela->setObjectName(QStringLiteral("btEditParcela"));
    btDelParcela = new TznButton(QStringLiteral("Apagar "), tsParcelas);
    btDelParcela->setObjectName(QStringLiteral("btDelParcela"));
    btEmAberto = new TznButton(QStringLiteral("Em aberto"), tsParcelas);
    btEmAberto->setObjectName(QStringLiteral("btEmAberto"));
    btEmAberto->setToolTip(QStringLiteral("Exibir somente parcelas em aberto"));
    for (TznButton *b : {btAddParcela, btEditParcela, btDelParcela, btEmAberto})
        barra->addWidget(b);
    barra->addStretch();
    lp->addLayout(barra);
    grdParcelas = new kit::GridView(tsParcelas);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    lp->addWidget(grdParcelas, 1);
    pcDados->addTab(tsParcelas, QStringLiteral("Parcelas"));
    raiz->addWidget(pcDados, 1);

    auto *botoes = new QHBoxLayout;
    // Pagar and Salvar carry 0 and end the dialog from their own handlers, once the checks and the
    // save went through. Cancelar carries 2, the value reject() also closes with, and gets no
    // handler below.
    btBaixar = TznButton::DialogButton(p, QStringLiteral("btBaixar"), QStringLiteral("Pagar"), 0, daNone);
    btOutros = new TznButton(QStringLiteral("▾"), p);
    btOutros->setObjectName(QStringLiteral("btOutros"));
    btOutros->setFixedSize(20, 28);
    btnSalvar = TznButton::DialogButton(p, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(p, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addWidget(btBaixar);
    botoes->addWidget(btOutros);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    // The attachments panel comes from the base form and sits in its outer layout. It is taken out
    // there before being added between the pages and the buttons, so that two layouts do not
    // manage one widget.
    layout()->removeWidget(pnAnexos);
    raiz->addWidget(pnAnexos);
    raiz->addLayout(botoes);

    pmnOutros = new QMenu(this);
    pmnOutros->setObjectName(QStringLiteral("pmnOutros"));
    AdicionarAnexo1 = pmnOutros->addAction(QStringLiteral("Adicionar Anexo"));
    AdicionarAnexo1->setObjectName(QStringLiteral("AdicionarAnexo1"));
    CancelarAgendamento1 = pmnOutros->addAction(QStringLiteral("Cancelar Agendamento"));
    CancelarAgendamento1->setObjectName(QStringLiteral("CancelarAgendamento1"));

    // Stays hidden until FormShow knows whether the row is divided or cancelled.
    btBaixar->hide();

    // These calls dereference the data module without a test. The links of account, frequency and
    // person kind are kept in variables because a change in those three drives other controls; the
    // remaining bindings need nothing further here.
    TDataSet &q = ds();
    kit::DBLink *conta = kit::LigarLista(lkpConta, q, QStringLiteral("CONTA_ID"));
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarTexto(edtCliente, q, QStringLiteral("CLI_NOMESTR"));
    kit::LigarValor(cedValor, q, QStringLiteral("VALOR"));
    kit::LigarData(edtVencimento, q, QStringLiteral("VENCIMENTO"));
    kit::LigarArvore(lkpPlanoConta, q, QStringLiteral("PLANCONTA_ID"));
    kit::LigarArvore(lkpCCusto, q, QStringLiteral("CCUSTO_ID"));
    kit::DBLink *freq = kit::LigarLista(lkpFrequencia, q, QStringLiteral("FREQUENCIA_ID"));
    kit::LigarTexto(edtParcela, q, QStringLiteral("NUM_PARCELA"));
    kit::LigarLista(lkpTipoDoc, q, QStringLiteral("TIPODOC_ID"));
    kit::LigarLista(lkpTipoPagamento, q, QStringLiteral("TIPOPAGAMENTO_ID"));
    kit::LigarTexto(edtNumeroDoc, q, QStringLiteral("NUMERODOC"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("NUMERO"));
    kit::LigarData(edtEmissao, q, QStringLiteral("EMISSAO"));
    kit::LigarData(edtCompetencia, q, QStringLiteral("COMPETENCIA"));
    kit::LigarValor(cedMulta, q, QStringLiteral("MULTA"));
    kit::LigarValor(cedJuros, q, QStringLiteral("JUROS"));
    kit::LigarTexto(edtTitular, q, QStringLiteral("TIT_NOME"));
    kit::DBLink *pessoa = kit::LigarLista(cbTipoPessoa, q, QStringLiteral("TIT_TIPOPESSOA"));
    kit::LigarLista(lkpBanco, q, QStringLiteral("BANCO_ID"));
    kit::LigarTexto(edtAgencia, q, QStringLiteral("AGENCIA"));
    kit::LigarTexto(edtNumConta, q, QStringLiteral("NUMCONTA"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));
    ligarMarca(chkBaixaAuto, q, QStringLiteral("BAIXA_AUTOMATICA"));
    ligarMarca(chkCalcMensal, q, QStringLiteral("CALC_JUROS"));
    // The holder's document is kept without the mask's dots and dashes.
    kit::Ligar(edtCpfCnpj, &QLineEdit::textEdited, this, [this] {
        if (!ds().active())
            return;
        // Typing in the masked edit gives text with separators, for example 123.456.789-01, which
        // is compared and stored as 12345678901. Comparing the bare form first keeps the dataset
        // out of edit when nothing but the mask differs.
        QString puro = edtCpfCnpj->text();
        puro.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        TField &f = ds().fieldByName(QStringLiteral("TIT_CPF_CNPJ"));
        if (f.asString() == puro)
            return;
        EditarDataSet(ds());
        // An emptied edit is stored as null rather than as an empty text.
        if (puro.isEmpty())
            f.clear();
        else
            f.setAsString(puro.toUpper());
    });

    // These three handlers read the dataset field, not the combo, so they are tied to the link's
    // Written signal instead of the combo's own change signal, which could reach them before the
    // field has its new value.
    kit::Ligar(conta, &kit::DBLink::Written, this, [this] { lkpContaChange(); });
    kit::Ligar(freq, &kit::DBLink::Written, this, [this] { lkpFrequenciaChange(); });
    kit::Ligar(pessoa, &kit::DBLink::Written, this, [this] { cbTipoPessoaChange(); });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btBaixar, &QAbstractButton::clicked, this, [this] { Baixar(); });
    kit::Ligar(btRateio, &QAbstractButton::clicked, this, [this] { btRateioClick(); });
    kit::Ligar(btAddPlanConta, &QAbstractButton::clicked, this, [this] { btAddPlanContaClick(); });
    kit::Ligar(btCotacao, &QAbstractButton::clicked, this, [this] { btCotacaoClick(); });
    kit::Ligar(btOpenCliList, &QAbstractButton::clicked, this, [this] { btOpenCliListClick(); });
    kit::Ligar(btSelCliente, &QAbstractButton::clicked, this, [this] { btSelClienteClick(); });
    kit::Ligar(btOutros, &QAbstractButton::clicked, this,
               [this] { pmnOutros->popup(btOutros->mapToGlobal(QPoint(0, btOutros->height()))); });
    kit::Ligar(btParcelar, &QAbstractButton::clicked, this, [this] { btParcelarClick(); });
    kit::Ligar(btVerGrupo, &QAbstractButton::clicked, this, [this] { btVerGrupoClick(); });
    kit::Ligar(btAddParcela, &QAbstractButton::clicked, this, [this] { btAddParcelaClick(); });
    kit::Ligar(btEditParcela, &QAbstractButton::clicked, this, [this] { btEditParcelaClick(); });
    kit::Ligar(btDelParcela, &QAbstractButton::clicked, this, [this] { btDelParcelaClick(); });
    kit::Ligar(btEmAberto, &QAbstractButton::clicked, this, [this] { btEmAbertoClick(); });
    // A double click obeys the enabled state of the edit button, so the rule on which installments
    // can be edited stays in AjustarBotoesParcela.
    kit::Ligar(grdParcelas, &kit::GridView::RecordDoubleClicked, this, [this] {
        if (btEditParcela->isEnabled())
            btEditParcelaClick();
    });
    kit::Ligar(grdParcelas, &kit::GridView::FocusedRecordChanged, this, [this] { AjustarBotoesParcela(); });
    kit::Ligar(AdicionarAnexo1, &QAction::triggered, this, [this] { AdicionarAnexo1Click(); });
    kit::Ligar(CancelarAgendamento1, &QAction::triggered, this, [this] { CancelarAgendamento1Click(); });
    edtCliente->installEventFilter(this);

    // The lookups this dialog binds, released when it closes.
    if (ContaData)
        ContaData->AbrirContaView(false, false, -1);
    // The four AbrirUso calls are paired with the FecharUso calls of the destructor. A view added
    // to this block needs its counterpart there, under the same test of CategoriaAux.
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.AbrirUso();
        CategoriaAux->qrViewTipoPag.AbrirUso();
        CategoriaAux->qrViewFrequencias.AbrirUso();
        CategoriaAux->qrViewBanco.AbrirUso();
    }
    // Comes after the views are opened, since the combos are filled from the rows those views hold
    // at this point.
    PreencherListas();

    // The installments: rows marked for deletion never show; "Em aberto" leaves the open ones.
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    FModeloParcelas = new TDataSetModel(&parcelas, this);
    grdParcelas->BeginUpdate();
    grdParcelas->AddColumn(QStringLiteral("SituacaoStr"), QString())->SetWidth(70);
    grdParcelas->AddColumn(QStringLiteral("NUM_PARCELA"), QStringLiteral("N. Parcela"))->SetWidth(70);
    grdParcelas->AddColumn(QStringLiteral("CONTA_NOME"), QStringLiteral("Conta"))->SetWidth(140);
    grdParcelas->AddColumn(QStringLiteral("PlanContaText"), TermoCategoria)->SetWidth(160);
    kit::GridColumn *venc = grdParcelas->AddColumn(QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"));
    venc->SetWidth(90);
    // The grid starts in due date order. This is the order of display only; which installment is
    // next is asked of ProgramacaoData in AtualizarProxParcela.
    venc->SetSortOrder(kit::GridSortOrder::Ascending);
    kit::GridColumn *valor = grdParcelas->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    valor->SetWidth(90);
    valor->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valor->SetFooterKind(kit::SummaryKind::Sum);
    valor->SetSummaryFormatter([](const QVariant &v) {
        return DisplayFormat::formatFloat(v.toDouble(), QStringLiteral("#,#,#,#,0.00"));
    });
    grdParcelas->SetFooterVisible(true);
    grdParcelas->SetModel(FModeloParcelas);
    grdParcelas->EndUpdate();
    // Runs while the grid paints, so it reads the cells with valueAt by row number and leaves the
    // dataset's current row alone. Moving the cursor here would change the selection during
    // painting.
    grdParcelas->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        const TDataSet &ds = ProgramacaoData->qrParcela;
        // A repaint can ask for a row after the dataset was closed or shrank, so the row number is
        // checked against the rows loaded now.
        if (!ds.active() || row < 0 || row >= ds.loadedRecordCount())
            return std::nullopt;
        const int status = ds.valueAt(row, ds.fieldByName(QStringLiteral("STATUS")).index()).toInt();
        const int id = ds.valueAt(row, ds.fieldByName(QStringLiteral("ID")).index()).toInt();
        // Starting from the grid's own font keeps its family and size; only the strike-out of
        // closed rows or the bold of the next one is added.
        QFont f = grdParcelas->font();
        kit::CellStyle st;
        if (status == saQuitado || status == saCancelado) {
            st.textColor = QColor(128, 128, 128);
            f.setStrikeOut(true);
        } else if (id == FProxParcelaID && id > 0) {
            // The next installment to settle stands out in bold. A closed row never gets here, as
            // the test above comes first, and the test for a positive id keeps rows without a
            // stored id from matching an empty FProxParcelaID.
            f.setBold(true);
        } else {
            return std::nullopt;
        }
        st.font = f;
        return st;
    });
    // Moving, reloading and removing rows can each change which installment is current, or leave
    // none, so all three signals refresh the buttons. The connections end with the form, while the
    // dataset lives on in the data module.
    kit::Ligar(&parcelas, &TDataSet::currentRowChanged, this, [this] { AjustarBotoesParcela(); });
    kit::Ligar(&parcelas, &TDataSet::resetDone, this, [this] { AjustarBotoesParcela(); });
    kit::Ligar(&parcelas, &TDataSet::rowRemoved, this, [this] { AjustarBotoesParcela(); });
    // Installs the filter already on opening, with btEmAberto as it starts.
    FiltrarParcelas();
}

TProgramacaoForm::~TProgramacaoForm()
{
    // The data module's installments are seen whole again.
    if (ProgramacaoData) {
        // The filter goes only when the form is destroyed, which means it is still on whenever
        // FGravar is called. Code run by that callback meets qrParcela with its filter set.
        ProgramacaoData->qrParcela.setFiltered(false);
        ProgramacaoData->qrParcela.setFilter({});
    }
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.FecharUso();
        CategoriaAux->qrViewTipoPag.FecharUso();
        CategoriaAux->qrViewFrequencias.FecharUso();
        CategoriaAux->qrViewBanco.FecharUso();
    }
}

// Dereferences ProgramacaoData unchecked, and nearly all the methods here go through it. The tests
// for ProgramacaoData elsewhere do not make the form usable without the data module.
TDataSet &TProgramacaoForm::ds() const { return ProgramacaoData->qrProgramacao; }

// A row whose TIPO is not taCPagar is treated as a receivable throughout the form, in texts,
// colours and client lists.
bool TProgramacaoForm::Despesa() const { return ds().fieldByName(QStringLiteral("TIPO")).asInteger() == taCPagar; }

bool TProgramacaoForm::Cancelado() const
{
    return ds().fieldByName(QStringLiteral("STATUS")).asInteger() == saCancelado;
}

// True for a schedule divided into installments, whose amounts, dates and categories are in the
// rows of qrParcela. Parcela() below tells the opposite end, a row that is itself one installment
// of such a set.
bool TProgramacaoForm::Pai() const { return ds().fieldByName(QStringLiteral("TEM_PARCELA")).asInteger() == 1; }

bool TProgramacaoForm::Parcela() const { return ds().fieldByName(QStringLiteral("PARCELA")).asInteger() == 1; }

// A closed split table counts as having no split, so this can be asked before the table is opened.
bool TProgramacaoForm::TemRateio() const
{
    const TDataSet &div = ProgramacaoData->qrProgramacaoDiv;
    return div.active() && !div.isEmpty();
}

bool TProgramacaoForm::TemGrupo() const
{
    return ds().fieldByName(QStringLiteral("QTDE_GRUPO_ORIGEM")).asInteger() > 0
        || ds().fieldByName(QStringLiteral("QTDE_GRUPO_NOVO")).asInteger() > 0;
}

int TProgramacaoForm::GetRelID() { return ds().fieldByName(QStringLiteral("ID")).asInteger(); }

QString TProgramacaoForm::GetTableName() { return QStringLiteral("PROGRAMACAO_ANEXOS"); }

// Escape ends here too. QDialog's own reject would close with 0, but callers of this form expect 2
// for leaving without saving.
void TProgramacaoForm::reject() { done(2); }

// Returns how the dialog ended: 1 when the schedule was saved, cancelled or settled, 2 when it was
// left without saving, 4 to have its set of installments shown and 5 to have its group shown. The
// flags are set between construction and exec, in time for FormShow. aGravar may be empty; the
// dialog then reports success without storing anything itself.
int TProgramacaoForm::ShowProgramacao(bool Novo, bool OrigemBoleto, bool PodeVerOrigem, bool PodeEditGrupo,
                                      const TDialogosProgramacao::TGravar &aGravar)
{
    TProgramacaoForm form;
    form.FNovo = Novo;
    form.FOrigemBoleto = OrigemBoleto;
    form.FPodeVerOrigem = PodeVerOrigem;
    form.FPodeEditGrupo = PodeEditGrupo;
    form.FGravar = aGravar;
    return form.exec();
}

void TProgramacaoForm::PreencherListas()
{
    preencher(lkpConta, ContaData ? ContaData->qrViewConta : nullptr, "NOME");
    if (!CategoriaAux)
        return;
    preencher(lkpTipoDoc, &CategoriaAux->qrViewTipoDoc, "DESCRICAO");
    preencher(lkpTipoPagamento, &CategoriaAux->qrViewTipoPag, "DESCRICAO");
    preencher(lkpFrequencia, &CategoriaAux->qrViewFrequencias, "NOME");
    TCategoriaAuxViews::PrepararLkpBanco(lkpBanco, CategoriaAux->qrViewBanco);
}

void TProgramacaoForm::showEvent(QShowEvent *event)
{
    TCommonForm::showEvent(event);
    kit::Protegido([&] {
        // A spontaneous show comes from the window system, for example when a minimised window is
        // restored. Running FormShow again then would reset the page and the focus while the user
        // is working.
        if (!event->spontaneous())
            FormShow();
    });
}

// Shapes the dialog for the current row. The order counts: AjustarControles sets the controls by
// the row's kind, and only afterwards may AjustarRateio hide what a split replaces, because
// AjustarControles shows the category again on a schedule that is not divided.
void TProgramacaoForm::FormShow()
{
    TDataSet &q = ds();
    lkpCCusto->hide();
    lbCCusto->hide();
    btAddCCusto->hide();
    lbCompetencia->hide();
    edtCompetencia->hide();
    lbResponsavel->hide();
    lkpResponsavel->hide();
    lbPlanoConta->setText(TermoCategoria);

    const bool despesa = Despesa();
    imgTipo->setText(despesa ? QStringLiteral("Conta a Pagar") : QStringLiteral("Conta a Receber"));
    QPalette pal = imgTipo->palette();
    pal.setColor(QPalette::WindowText, despesa ? QColor(185, 0, 0) : QColor(0, 128, 192));
    imgTipo->setPalette(pal);
    setWindowTitle(despesa ? QStringLiteral("Conta a Pagar | Agendamento") : QStringLiteral("Conta a Receber | Agendamento"));
    btBaixar->setText(despesa ? QStringLiteral("Pagar") : QStringLiteral("Receber"));

    SelecionarContaUnica();
    if (ClienteData)
        TClienteDataViews::VerBtPesquisa(btSelCliente, edtCliente);
    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, despesa);
    // The binding was made in the constructor, before the category tree was prepared for this kind
    // of schedule, so the stored category is put into the combo again now that its rows are there.
    if (!q.fieldByName(QStringLiteral("PLANCONTA_ID")).isNull())
        lkpPlanoConta->SetEditValue(q.fieldByName(QStringLiteral("PLANCONTA_ID")).asInteger());
    // The two check boxes have no link that shows the field; ligarMarca only writes. Their state
    // has to be brought over by hand here.
    mostrarMarca(chkBaixaAuto, q, QStringLiteral("BAIXA_AUTOMATICA"));
    mostrarMarca(chkCalcMensal, q, QStringLiteral("CALC_JUROS"));
    AjustarControles();

    const bool grupo = TemGrupo();
    pnAviso->setVisible(Parcela() || grupo);
    // A row can be both an installment and a member of a group. The group wins, both in this text
    // and in btVerGrupoClick, and its button further depends on FPodeEditGrupo.
    if (grupo) {
        lbAviso->setText(QStringLiteral("Este agendamento faz parte de um Grupo de Agendamentos."));
        btVerGrupo->setText(QStringLiteral("Ver Grupo..."));
        btVerGrupo->setVisible(FPodeEditGrupo);
    }
    if (Parcela()) {
        lbFrequencia->hide();
        lkpFrequencia->hide();
    }
    if (Pai()) {
        AtualizarProxParcela(false);
        MostrarPaginaParcelas(true);
    } else {
        MostrarPaginaParcelas(false);
        // Called last on purpose, as it overrides the visible category and the enabled amount left
        // by AjustarControles.
        AjustarRateio(TemRateio());
    }
    ExibirCotacao();
    // A schedule divided later in this dialog keeps the button: its installments settle.
    btBaixar->setVisible(!Pai() && !Cancelado());
    if (lkpConta->isEnabled() && nuloOuZero(q.fieldByName(QStringLiteral("CONTA_ID"))))
        lkpConta->setFocus();
    else
        edtDescricao->setFocus();
}

// Saves the user a choice when the list holds a single account. It acts only while the row is
// being inserted and has no account yet, so opening a stored schedule never changes it.
// lkpContaChange is then called so that the quote follows the account.
void TProgramacaoForm::SelecionarContaUnica()
{
    TDataSet &q = ds();
    if (lkpConta->count() == 1 && q.state() == dsInsert && nuloOuZero(q.fieldByName(QStringLiteral("CONTA_ID")))) {
        lkpConta->setCurrentIndex(0);
        lkpContaChange();
    }
}

// Sets enabled and visible states in both directions from the row as it is now, because it runs on
// showing and again when the schedule is divided in the open dialog. It does not look at split
// lines; where they can exist, AjustarRateio has to follow.
void TProgramacaoForm::AjustarControles()
{
    TDataSet &q = ds();
    const bool cancelado = Cancelado();
    const bool pai = Pai();
    const bool parcela = Parcela();
    CancelarAgendamento1->setVisible(!cancelado);
    btOutros->setVisible(!pai);
    lbCliente->setText(Despesa() ? QStringLiteral("Pagar para") : QStringLiteral("Receber de"));
    lkpConta->setEnabled(!cancelado);
    lkpConta->setVisible(!pai);
    lbConta->setVisible(!pai);

    AjustarCliente();

    // On a divided schedule the amount and the due date are only shown, in bold, since the
    // installments own them. The font is set back to normal weight otherwise.
    for (QLineEdit *e : {edtVencimento, cedValor}) {
        e->setEnabled(!cancelado && !pai);
        QFont f = e->font();
        f.setBold(pai);
        e->setFont(f);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{edtCompetencia, edtDescricao, lkpPlanoConta, btAddPlanConta,
                                                       lkpCCusto, lkpTipoDoc})
        w->setEnabled(!cancelado);
    lbPlanoConta->setVisible(!pai);
    btRateio->setVisible(!pai);
    lkpPlanoConta->setVisible(!pai);
    btAddPlanConta->setVisible(!pai);
    lkpFrequencia->setEnabled(!pai);
    btParcelar->setVisible(!pai && !parcela);
    // Dividing needs a frequency other than 1. The same test is in lkpFrequenciaChange, which
    // applies it while the user edits, so the two have to change together.
    btParcelar->setEnabled(!nuloOuZero(q.fieldByName(QStringLiteral("FREQUENCIA_ID")))
                           && q.fieldByName(QStringLiteral("FREQUENCIA_ID")).asInteger() != 1);
    lbParcela->setVisible(parcela);
    edtParcela->setVisible(parcela);
    MascaraCpfCnpj();
}

// The client can be changed only while none of the installments is closed and the row is neither
// cancelled nor itself an installment. The data module is asked only about stored rows: with FNovo
// set or an id of zero the answer is taken as no closed installments. Baixar calls this again,
// since a settlement can change the answer.
void TProgramacaoForm::AjustarCliente()
{
    const int id = ds().fieldByName(QStringLiteral("ID")).asInteger();
    const bool fechadas = ProgramacaoData && !FNovo && id > 0 && ProgramacaoData->TemParcelasFechadas(id);
    const bool clienteLivre = !fechadas && !Cancelado() && !Parcela();
    edtCliente->setEnabled(clienteLivre);
    btOpenCliList->setVisible(clienteLivre);
    btSelCliente->setVisible(clienteLivre);
}

// A null person kind falls to the CNPJ mask; only a stored 0 gives the CPF one. Changing the mask
// reworks the text already in the edit, so the value is fetched from the field again once the new
// mask is in place.
void TProgramacaoForm::MascaraCpfCnpj()
{
    const TField &tipo = ds().fieldByName(QStringLiteral("TIT_TIPOPESSOA"));
    const bool cpf = !tipo.isNull() && tipo.asInteger() == 0;
    lbCpfCnpj->setText(cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    // The CNPJ may carry letters in its first twelve characters; a CPF is digits only.
    edtCpfCnpj->setInputMask(cpf ? QStringLiteral("000.000.000-00") : QStringLiteral(">nn.nnn.nnn/nnnn-00;_"));
    MostrarCpfCnpj();
}

void TProgramacaoForm::MostrarCpfCnpj()
{
    // Setting the text from code does not emit textEdited, so the writing handler stays quiet. The
    // field holds the bare characters and the mask puts in the separators: 12345678901 shows as
    // 123.456.789-01 under the CPF mask.
    edtCpfCnpj->setText(ds().fieldByName(QStringLiteral("TIT_CPF_CNPJ")).asString());
}

void TProgramacaoForm::cbTipoPessoaChange() { MascaraCpfCnpj(); }

void TProgramacaoForm::lkpFrequenciaChange()
{
    const TField &f = ds().fieldByName(QStringLiteral("FREQUENCIA_ID"));
    btParcelar->setEnabled(!nuloOuZero(f) && f.asInteger() != 1);
}

// With a split, the lines carry the categories and the amount comes from the split editor, so the
// category controls disappear and the amount is locked. btRateio stays, otherwise the split could
// not be opened again to change or remove it.
void TProgramacaoForm::AjustarRateio(bool aTemRateio)
{
    cedValor->setEnabled(!aTemRateio && !Cancelado() && !Pai());
    lkpPlanoConta->setVisible(!aTemRateio);
    btAddPlanConta->setVisible(!aTemRateio);
    btRateio->setVisible(!Pai());
}

// Runs after the account is written to the row. A stored schedule keeps its COTACAO when the
// account changes and only has the display refreshed; on a new one the field is overwritten, with
// -1 standing for no account in the call to CotacaoPadrao.
void TProgramacaoForm::lkpContaChange()
{
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    // A new schedule takes the quote of the account chosen.
    if (FNovo && ProgramacaoData) {
        EditarDataSet(ds());
        ds().fieldByName(QStringLiteral("COTACAO"))
            .setAsMoney(ProgramacaoData->CotacaoPadrao(nuloOuZero(conta) ? -1 : conta.asInteger()));
    }
    if (isVisible())
        ExibirCotacao();
}

// The quote matters only when the account's currency differs from the default one. Without an
// account, or without the configuration to compare with, label and button are hidden together. The
// method only displays and never writes COTACAO.
void TProgramacaoForm::ExibirCotacao()
{
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    const int moeda = nuloOuZero(conta) || !ContaData ? -1 : ContaData->GetContaMoedaID(conta.asInteger());
    if (nuloOuZero(conta) || !ConfigData || moeda == ConfigData->MoedaDefID()) {
        lbCotacao->hide();
        btCotacao->hide();
        return;
    }
    const TField &cot = ds().fieldByName(QStringLiteral("COTACAO"));
    // The quote is taken from the first source that has one: the row's own COTACAO, then the
    // currency's, then 1. GetMoeda fills the variable by reference, so 1 is assigned again after
    // it fails instead of relying on what it left there.
    Money cotacao = Money::fromInt(1);
    QString sigla, nome;
    if (!cot.isNull())
        cotacao = cot.asMoney();
    else if (!CategoriaAux || !CategoriaAux->GetMoeda(moeda, sigla, nome, cotacao))
        cotacao = Money::fromInt(1);
    lbCotacao->setText(QStringLiteral("Cotação: ") + ConfigData->MoedaDefSigla() + QLatin1Char(' ')
                       + DisplayFormat::formatFloat(cotacao.toDouble(), QStringLiteral("#,#,#0.00#")));
    lbCotacao->show();
    btCotacao->show();
}

// The row is touched only when a quote came back and is above zero. A refused or zero quote leaves
// COTACAO as it was, and the dataset is not put in edit for nothing.
void TProgramacaoForm::btCotacaoClick()
{
    const TField &conta = ds().fieldByName(QStringLiteral("CONTA_ID"));
    if (nuloOuZero(conta) || !CategoriaData || !ContaData)
        return;
    Money cotacao;
    if (CategoriaData->VerCotacao(ContaData->GetContaMoedaID(conta.asInteger()), QStringLiteral("Agendamento"), cotacao)
        && cotacao > Money()) {
        EditarDataSet(ds());
        ds().fieldByName(QStringLiteral("COTACAO")).setAsMoney(cotacao);
        ExibirCotacao();
    }
}

// Runs after a client is picked and also whenever edtCliente loses focus, so it has to cope with
// being called repeatedly for the same client. The combo's text is refreshed only when
// SugerirDoCliente returns true.
void TProgramacaoForm::SugerirCategoria()
{
    if (ClienteData && ClienteData->SugerirDoCliente(ds()))
        lkpPlanoConta->UpdateFullText();
}

// The list is asked for kind 1 on a payable and 0 on a receivable. Once it returns,
// CopiarFavorecidoParcelas carries the client now in the row to the installments;
// btSelClienteClick follows the same two steps.
void TProgramacaoForm::btOpenCliListClick()
{
    if (ClienteData)
        TClienteDataViews::SelClienteList(edtCliente, btOpenCliList, btSelCliente, [this] { SugerirCategoria(); },
                                          Despesa() ? 1 : 0, QStringLiteral("Cliente_ID"));
    CopiarFavorecidoParcelas();
}

void TProgramacaoForm::btSelClienteClick()
{
    if (ClienteData)
        TClienteDataViews::PesquisarCliente(btSelCliente, edtCliente, [this] { SugerirCategoria(); },
                                            Despesa() ? 1 : 0, QStringLiteral("Cliente_ID"));
    CopiarFavorecidoParcelas();
}

// Hands qrProgramacaoDiv to the split editor together with the row's category and cost centre,
// null ones as -1. The editor works on the table itself and gives back the total in final.
void TProgramacaoForm::btRateioClick()
{
    TDataSet &q = ds();
    auto idOu = [&q](const char *campo) {
        const TField &f = q.fieldByName(QString::fromLatin1(campo));
        return f.isNull() ? -1 : f.asInteger();
    };
    Money final;
    try {
        const int r = TRateioValoresForm::EditarRateio(
            ProgramacaoData->qrProgramacaoDiv, QStringLiteral("Agendamento"), GetRelID(),
            QStringLiteral("Programacao_ID"), idOu("PLANCONTA_ID"), idOu("CCUSTO_ID"),
            q.fieldByName(QStringLiteral("VALOR")).asMoney(), final, Despesa(), true);
        // A result of 2 means the editor was left without accepting, and final is then ignored.
        // Otherwise the schedule's amount becomes the total of the editor. The controls are
        // adjusted on the error path as well, because the lines may have changed before the
        // exception came.
        if (r != 2) {
            EditarDataSet(q);
            q.fieldByName(QStringLiteral("VALOR")).setAsMoney(final);
        }
    } catch (...) {
        AjustarRateio(TemRateio());
        throw;
    }
    AjustarRateio(TemRateio());
}

// Offers the current category as the starting point of the new one, or -1 when none is chosen.
void TProgramacaoForm::btAddPlanContaClick()
{
    if (!CategoriaData || !CategoriaAux)
        return;
    const QVariant atual = lkpPlanoConta->EditValue();
    int novo = -1;
    if (CategoriaData->FastAddPlanConta(novo, atual.isValid() && !atual.isNull() ? atual.toInt() : -1)) {
        // The list is prepared again before the new id goes into the row, so that the combo can
        // find the category it is told to show.
        TCategoriaAuxViews::PrepararLookup(lkpPlanoConta, CategoriaAux->qrViewPlanConta);
        lkpPlanoConta->setFocus();
        EditarDataSet(ds());
        ds().fieldByName(QStringLiteral("PLANCONTA_ID")).setAsInteger(novo);
    }
}

void TProgramacaoForm::AdicionarAnexo1Click()
{
    try {
        AdicionarAnexo();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
    }
}

// Turns the outcome of the caller's save into true or false, so that the dialog closes only after
// a save that went through. Without a callback there is nothing to run and the answer is true.
bool TProgramacaoForm::Gravar()
{
    if (!FGravar)
        return true;
    // EAbort is caught first and stays silent, as it marks an operation given up on purpose; other
    // standard exceptions have their message shown.
    try {
        FGravar();
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        // Everything typed stays in the dialog for another try.
        MostrarErro(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Only the answer 6 goes ahead. The row is saved without passing through Validar, so a schedule
// with incomplete data can still be cancelled.
void TProgramacaoForm::CancelarAgendamento1Click()
{
    if (ConfirmarPadraoNao(QStringLiteral("Tem certeza que deseja cancelar este agendamento?")) != 6)
        return;
    TDataSet &q = ds();
    // Kept as a variant so that a null status comes back as null. When the save fails the dialog
    // stays open and Cancelado() reads this field, so the old status has to be posted again; other
    // values typed stay in the row.
    const QVariant antes = q.fieldByName(QStringLiteral("STATUS")).value();
    EditarDataSet(q);
    q.fieldByName(QStringLiteral("STATUS")).setAsInteger(saCancelado);
    q.post();
    // The save drops the occurrences of a schedule that is not open.
    if (!Gravar()) {
        EditarDataSet(q);
        q.fieldByName(QStringLiteral("STATUS")).setValue(antes);
        q.post();
        return;
    }
    done(1);
}

// Runs from the general to the particular and stops at the first refusal, with the focus on the
// control concerned. Account and frequency are required of any schedule; amount, due date and
// category are looked at only when the row is neither divided nor split. Missing client or
// category is a question the user may wave through, not a refusal.
bool TProgramacaoForm::Validar()
{
    TDataSet &q = ds();
    const bool despesa = Despesa();
    const QString operacao = despesa ? QStringLiteral("pagamento") : QStringLiteral("recebimento");
    if (nuloOuZero(q.fieldByName(QStringLiteral("CONTA_ID")))) {
        MostrarInformacao(QStringLiteral("Por favor informe a Conta para ") + operacao);
        lkpConta->setFocus();
        return false;
    }
    // Asked only when the configuration shows clients. TermoTipoCliente is indexed 1 for a payable
    // and 0 for a receivable, the same values the client lists receive.
    if (ConfigData && ConfigData->VerCliente() && q.fieldByName(QStringLiteral("CLIENTE_ID")).isNull() && !Pai()) {
        if (ConfirmarPadraoNao(QStringLiteral("Não foi informado um ") + TermoTipoCliente[despesa ? 1 : 0]
                               + QStringLiteral(". Continuar assim mesmo?"))
            != 6) {
            edtCliente->setFocus();
            return false;
        }
    }
    if (nuloOuZero(q.fieldByName(QStringLiteral("FREQUENCIA_ID")))) {
        MostrarInformacao(QStringLiteral("Por favor informe se o agendamento irá se repetir ou não."));
        lkpFrequencia->setFocus();
        return false;
    }
    // Values, dates and categories of a parent or of split lines live in those rows.
    if (Pai() || TemRateio())
        return true;
    const TField &planConta = q.fieldByName(QStringLiteral("PLANCONTA_ID"));
    if (ConfigData && ConfigData->VerPlanConta() && planConta.isNull()) {
        if (ConfirmarPadraoNao(QStringLiteral("Não foi informado ") + TermoCategoria
                               + QStringLiteral(". Continuar assim mesmo?"))
            != 6) {
            lkpPlanoConta->setFocus();
            return false;
        }
    }
    if (q.fieldByName(QStringLiteral("VALOR")).asMoney() <= Money()) {
        MostrarInformacao(QStringLiteral("O valor do ") + operacao + QStringLiteral(" deve ser maior que zero."));
        cedValor->setFocus();
        return false;
    }
    const QDate vencimento = q.fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    // An empty due date passes here without a question. For a valid one,
    // ConfirmarVencimentoPassado returning false is taken as the user going back to correct it.
    if (vencimento.isValid() && !ConfirmarVencimentoPassado(vencimento)) {
        edtVencimento->setFocus();
        return false;
    }
    // A category of the other kind is allowed, but only after a confirmation.
    if (!planConta.isNull() && CategoriaAux
        && CategoriaAux->GetPlanContaTipo(planConta.asInteger()) != q.fieldByName(QStringLiteral("TIPO")).asInteger()) {
        // On a payable the text ends with "de Receita para uma Despesa", on a receivable with the
        // two words swapped. The arg call binds to the literal alone, so a percent sign inside
        // TermoCategoria would not be taken for a placeholder.
        const QString texto = QStringLiteral("Voce escolheu ") + TermoCategoria
            + QStringLiteral(" de %1 para uma %2. Tem certeza que quer continuar?")
                  .arg(despesa ? QStringLiteral("Receita") : QStringLiteral("Despesa"),
                       despesa ? QStringLiteral("Despesa") : QStringLiteral("Receita"));
        if (ConfirmarPadraoNao(texto) != 6) {
            lkpPlanoConta->setFocus();
            return false;
        }
    }
    return true;
}

// Takes the focus from the active control first, so that text still being typed can reach the
// dataset before Validar reads the fields. The dialog closes with 1 only if both the checks and
// the save succeed; otherwise it stays open with the values as they are.
void TProgramacaoForm::btnSalvarClick()
{
    DesfocarControleAtivo(this);
    setResult(0);
    // A split line still being edited is settled first, since TemRateio and the save look at the
    // table and not at its editor.
    if (ProgramacaoData->qrProgramacaoDiv.active())
        ProgramacaoData->qrProgramacaoDiv.checkBrowseMode();
    if (!Validar())
        return;
    TDataSet &q = ds();
    EditarDataSet(q);
    // The edit's placeholder word is also recognised as a value: a description that reads exactly
    // "Descrição" is stored as null.
    TField &descricao = q.fieldByName(QStringLiteral("DESCRICAO"));
    if (descricao.asString() == QStringLiteral("Descrição"))
        descricao.clear();
    // Split lines and installments carry their own category and cost centre. Clearing them in this
    // row keeps the same amount from being classified in two places.
    if (TemRateio() || Pai()) {
        q.fieldByName(QStringLiteral("PLANCONTA_ID")).clear();
        q.fieldByName(QStringLiteral("CCUSTO_ID")).clear();
    }
    // A client id of 0 is stored as null, which is the form of no client that Validar and
    // CopiarFavorecidoParcelas test for.
    TField &cliente = q.fieldByName(QStringLiteral("CLIENTE_ID"));
    if (!cliente.isNull() && cliente.asInteger() == 0)
        cliente.clear();
    q.post();
    if (!Gravar())
        return;
    done(1);
}

// Settles this schedule or, when it is divided, its next installment. After the same checks as a
// save, it stores what has to be in the file, chooses the rows to settle, calls BaixarProgramacao
// and then either closes or moves on to the following installment.
void TProgramacaoForm::Baixar()
{
    DesfocarControleAtivo(this);
    setResult(0);
    TProgramacaoData &dados = *ProgramacaoData;
    if (dados.qrProgramacaoDiv.active())
        dados.qrProgramacaoDiv.checkBrowseMode();
    if (!Validar())
        return;
    TDataSet &q = ds();
    const bool pai = Pai();
    const QString semParcela = QStringLiteral("Não foi possível ")
        + (Despesa() ? QStringLiteral("pagar") : QStringLiteral("receber")) + QStringLiteral(" a parcela");
    if (pai) {
        // Looked up before saving so that a divided schedule with nothing left to settle is
        // refused without being written. It is looked up again after the save, when the
        // installments have been stored as edited.
        AtualizarProxParcela(false);
        if (FProxParcelaID <= 0) {
            MostrarInformacao(semParcela);
            return;
        }
    }
    // The settlement points at rows in the file: a new schedule, and a parent with its
    // installments as edited here, are saved first.
    if (FNovo || pai) {
        if (q.state() == dsInsert || q.state() == dsEdit)
            if (q.fieldByName(QStringLiteral("DESCRICAO")).asString() == QStringLiteral("Descrição"))
                q.fieldByName(QStringLiteral("DESCRICAO")).clear();
        if (!Gravar())
            return;
        // From here on the schedule is a stored one, even if the settlement fails and the dialog
        // stays open. A later change of account then no longer replaces its quote, and
        // AjustarCliente starts asking for closed installments.
        FNovo = false;
    }
    // By default the schedule's own row and split lines are settled. For a divided one both
    // pointers move together to the installment, since settling an installment with the parent's
    // lines would mix two different splits.
    TDataSet *origem = &q;
    TDataSet *rateio = &dados.qrProgramacaoDiv;
    TDataSet &parcelas = dados.qrParcela;
    if (pai) {
        AtualizarProxParcela(false);
        if (FProxParcelaID <= 0 || !parcelas.locate(QStringLiteral("ID"), FProxParcelaID)) {
            MostrarInformacao(semParcela);
            return;
        }
        origem = &parcelas;
        // The installment's own split lines, as saved.
        dados.qrParcelaDiv.close();
        // The new parameter takes effect when the query is opened, which is why the table is
        // closed first and opened again after it.
        dados.qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(FProxParcelaID);
        dados.qrParcelaDiv.open();
        rateio = &dados.qrParcelaDiv;
    }
    int r = -1;
    // An error is shown and turned into -1 instead of leaving the method, so that the cleaning up
    // below still runs.
    try {
        r = dados.BaixarProgramacao(*origem, rateio, false, false, false, -1, -1, -1);
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        r = -1;
    }
    // The table is left open but for id -1, so that the split lines of the installment just
    // handled do not linger for its next user.
    if (pai) {
        dados.qrParcelaDiv.close();
        dados.qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(-1);
        dados.qrParcelaDiv.open();
    }
    // Runs before the result is looked at, so the client controls are right on the failed path
    // too.
    AjustarCliente();
    if (r <= 0)
        return;
    // A divided schedule keeps the dialog open, with the grid moved to the next installment, so
    // several can be settled in a row. A single one has nothing left to do and closes with 1.
    if (pai)
        AtualizarProxParcela(true);
    else
        done(1);
}

// Drives the read-only client edit. Entering it empty opens the list, leaving it suggests a
// category, and typing a character starts a search, so the name comes from a chosen client and
// never from free text.
bool TProgramacaoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtCliente) {
        if (event->type() == QEvent::FocusIn && edtCliente->text().isEmpty() && ClienteData) {
            // Only the user entering the edit opens the picker, not a refusal focusing it.
            const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
            // The list is opened from the event loop, after the focus change has finished, because
            // a popup opened inside the focus event would interfere with it. By then the focus may
            // have moved on, hence the second test.
            if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason)
                QTimer::singleShot(0, this, [this] {
                    if (edtCliente->hasFocus())
                        kit::Protegido([this] { btOpenCliListClick(); });
                });
        } else if (event->type() == QEvent::FocusOut) {
            kit::Protegido([this] { SugerirCategoria(); });
        } else if (event->type() == QEvent::KeyPress && ClienteData) {
            auto *k = static_cast<QKeyEvent *>(event);
            const QString t = k->text();
            // Letters, digits and other printable characters go to the search. Tab and Enter also
            // yield a one-character text, but not a printable one, so they fall through to the
            // normal handling.
            if (t.size() == 1 && t[0].isPrint()) {
                kit::Protegido([&] {
                    if (!TClienteDataViews::GoClienteEditKeyPress(edtCliente, t[0], btSelCliente))
                        TClienteDataViews::SelClienteList(edtCliente, btOpenCliList, btSelCliente,
                                                          [this] { SugerirCategoria(); }, 0,
                                                          QStringLiteral("Cliente_ID"));
                });
                // Consumed here, as the search has already used the key; the edit must not handle
                // it a second time.
                return true;
            }
        }
    }
    return TCommonForm::eventFilter(watched, event);
}

// With the installments page hidden only one page is left, so the tab bar goes as well and the
// dialog looks like a plain form. When the page is shown it is made visible before it becomes the
// current one.
void TProgramacaoForm::MostrarPaginaParcelas(bool aMostrar)
{
    pcDados->setTabVisible(pcDados->indexOf(tsParcelas), aMostrar);
    pcDados->tabBar()->setVisible(aMostrar);
    pcDados->setCurrentWidget(aMostrar ? tsParcelas : tsDados);
    AjustarBotoesParcela();
}

// The predicate holds a copy of the button's state, so toggling btEmAberto has no effect until
// this method installs a new one. With the button up, settled and cancelled installments show;
// with it down, only those in saAberto do. Rows with APAGAR at 1 are hidden either way.
void TProgramacaoForm::FiltrarParcelas()
{
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    const bool emAberto = btEmAberto->Down();
    parcelas.setFilter([emAberto](TDataSet &ds) {
        // findField is used so that a dataset without this column is taken as having no rows
        // marked.
        const TField *apagar = ds.findField(QStringLiteral("APAGAR"));
        if (apagar && apagar->asInteger() == 1)
            return false;
        return !emAberto || ds.fieldByName(QStringLiteral("STATUS")).asInteger() == saAberto;
    });
    parcelas.setFiltered(true);
}

// Only an open installment can be edited or deleted, and an empty list disables both. Adding needs
// no current row, just an open dataset and a schedule that is not cancelled. It is called by the
// dataset's signals and must not move the cursor.
void TProgramacaoForm::AjustarBotoesParcela()
{
    const TDataSet &parcelas = ProgramacaoData->qrParcela;
    const bool aberta = parcelas.active() && !parcelas.isEmpty()
        && parcelas.fieldByName(QStringLiteral("STATUS")).asInteger() == saAberto;
    btEditParcela->setEnabled(aberta);
    btDelParcela->setEnabled(aberta);
    btAddParcela->setEnabled(parcelas.active() && !Cancelado());
}

// Asks the data module which installment comes next; zero or less means there is none. aMoverGrade
// is true after an action that finished with the current row, and false where the user's place in
// the grid should be left alone.
void TProgramacaoForm::AtualizarProxParcela(bool aMoverGrade)
{
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    FProxParcelaID = ProgramacaoData->GetProxParcelaWithQrParcela(GetRelID());
    if (aMoverGrade && FProxParcelaID > 0 && parcelas.active())
        parcelas.locate(QStringLiteral("ID"), FProxParcelaID);
    // The bold row depends on FProxParcelaID, which the grid's style handler reads while painting.
    // No data changed as far as the grid knows, so the repaint is requested here.
    grdParcelas->Tree()->viewport()->update();
    AjustarBotoesParcela();
}

// Gives the installments the client of the divided schedule. A missing client is not copied, so
// clearing it on the schedule leaves theirs alone. Calling it again with the same client writes
// nothing.
void TProgramacaoForm::CopiarFavorecidoParcelas()
{
    TDataSet &q = ds();
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    const TField &cliente = q.fieldByName(QStringLiteral("CLIENTE_ID"));
    if (!Pai() || cliente.isNull() || cliente.asInteger() <= 0 || !parcelas.active())
        return;
    const QVariant id = cliente.value();
    const QVariant nome = q.fieldByName(QStringLiteral("CLI_NOMESTR")).value();
    // The id, not the row position, is remembered, because posting can move rows. An empty list
    // gives -1 and skips the return at the end.
    const int atual = parcelas.isEmpty() ? -1 : parcelas.fieldByName(QStringLiteral("ID")).asInteger();
    parcelas.checkBrowseMode();
    // Keeps the bound controls from following the cursor through the loop. The call has to be
    // undone on the error path as well, or the grid would stay frozen for as long as the dataset
    // is used.
    parcelas.disableControls();
    try {
        for (parcelas.first(); !parcelas.eof(); parcelas.next()) {
            // Rows that already have this client are left untouched, so they are not marked as
            // changed without need.
            if (parcelas.fieldByName(QStringLiteral("CLIENTE_ID")).value() == id)
                continue;
            parcelas.edit();
            parcelas.fieldByName(QStringLiteral("CLIENTE_ID")).setValue(id);
            parcelas.fieldByName(QStringLiteral("CLI_NOMESTR")).setValue(nome);
            parcelas.post();
        }
        if (atual > 0)
            parcelas.locate(QStringLiteral("ID"), atual);
    } catch (...) {
        parcelas.enableControls();
        throw;
    }
    parcelas.enableControls();
}

// Asks for the number of installments and the first due date, then divides the schedule. The
// account is required beforehand, and the focus is taken away before amount and date are read so
// that values still being typed count. The button stays pressed while the small form is open and
// is released on both ways out.
void TProgramacaoForm::btParcelarClick()
{
    TDataSet &q = ds();
    if (nuloOuZero(q.fieldByName(QStringLiteral("CONTA_ID")))) {
        MostrarInformacao(QStringLiteral("Informe uma Conta para realizar o parcelamento."));
        lkpConta->setFocus();
        return;
    }
    DesfocarControleAtivo(this);
    btParcelar->SetDown(true);
    // The bottom right corner of the button in screen coordinates; ShowParcelar takes the vertical
    // position first.
    const QPoint canto = btParcelar->mapToGlobal(QPoint(btParcelar->width(), btParcelar->height()));
    int n = 0;
    Money valorParcela, total;
    QDate vencimento = q.fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    int r = 2;
    try {
        r = TParcelarForm::ShowParcelar(canto.y(), canto.x(), q.fieldByName(QStringLiteral("VALOR")).asMoney(), n,
                                        valorParcela, total, vencimento);
        // The total that comes back replaces the amount before GerarParcelas runs, because that
        // method checks VALOR and CriarParcelas works from the row. With a result other than 1 the
        // row stays as it was.
        if (r == 1) {
            const CursorOcupado cursor;
            EditarDataSet(q);
            q.fieldByName(QStringLiteral("VALOR")).setAsMoney(total);
            GerarParcelas(n, vencimento);
        }
    } catch (...) {
        btParcelar->SetDown(false);
        throw;
    }
    btParcelar->SetDown(false);
}

// Repeats the account test so that it also holds for a caller that did not make it. False means
// nothing was created and the message was shown.
bool TProgramacaoForm::GerarParcelas(int n, const QDate &PrimeiroVencimento)
{
    TDataSet &q = ds();
    if (nuloOuZero(q.fieldByName(QStringLiteral("CONTA_ID")))) {
        MostrarInformacao(QStringLiteral("Informe uma conta para parcelar o agendamento."));
        lkpConta->setFocus();
        return false;
    }
    // A zero amount is accepted when there are split lines, since the value is then in those
    // lines.
    if (q.fieldByName(QStringLiteral("VALOR")).asMoney() <= Money() && !TemRateio()) {
        MostrarInformacao(QStringLiteral("O valor para parcelamento deve ser maior que zero."));
        cedValor->setFocus();
        return false;
    }
    // The controls are adjusted only after the installments exist, as Pai() is read from the row.
    // The next installment follows, and the page is shown last.
    ProgramacaoData->CriarParcelas(n, PrimeiroVencimento);
    AjustarControles();
    AtualizarProxParcela(false);
    MostrarPaginaParcelas(true);
    return true;
}

// Opens nothing itself: it closes with 5 for a group or 4 for a set of installments and leaves the
// rest to the caller. The row is neither posted nor cancelled here, so pending edits are still in
// the dataset when the caller takes over.
void TProgramacaoForm::btVerGrupoClick()
{
    const CursorOcupado cursor;
    done(TemGrupo() ? 5 : 4);
}

// AddParcela puts a new row in the dataset before the installment form opens, and that form leaves
// a new row unposted. This method therefore has to finish it: post on 1, cancel on anything else.
void TProgramacaoForm::btAddParcelaClick()
{
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    ProgramacaoData->AddParcela();
    if (TProgParcelaForm::ShowParcela(true) == 1) {
        // The state is tested because posting or cancelling makes sense only while the row is
        // still in insert or edit.
        if (parcelas.state() == dsInsert || parcelas.state() == dsEdit)
            parcelas.post();
        AtualizarProxParcela(false);
    } else if (parcelas.state() == dsInsert || parcelas.state() == dsEdit) {
        parcelas.cancel();
    }
    AjustarBotoesParcela();
}

// The installment form posts an edited row, or restores it when cancelled, so nothing is posted
// here. A changed due date can alter which installment comes next, so that is worked out again and
// the grid moved to it.
void TProgramacaoForm::btEditParcelaClick()
{
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    if (!parcelas.active() || parcelas.isEmpty()
        || parcelas.fieldByName(QStringLiteral("STATUS")).asInteger() != saAberto)
        return;
    if (TProgParcelaForm::ShowParcela(false) == 1)
        AtualizarProxParcela(true);
}

// Marks the installment instead of removing it, so the stored row remains until the schedule is
// saved. A settled one is refused even if the button were enabled.
void TProgramacaoForm::btDelParcelaClick()
{
    TDataSet &parcelas = ProgramacaoData->qrParcela;
    if (!parcelas.active() || parcelas.isEmpty()
        || parcelas.fieldByName(QStringLiteral("STATUS")).asInteger() == saQuitado)
        return;
    if (Confirmar(QStringLiteral("Deseja apagar a parcela selecionada?")) != 6)
        return;
    EditarDataSet(parcelas);
    // Once posted, the filter of FiltrarParcelas hides the row. The user sees it gone, and the
    // grid is then moved to the next installment.
    parcelas.fieldByName(QStringLiteral("APAGAR")).setAsInteger(1);
    parcelas.post();
    AtualizarProxParcela(true);
}

// The button is toggled before the filter is rebuilt, because FiltrarParcelas reads its state. The
// next installment is worked out again without moving the grid.
void TProgramacaoForm::btEmAbertoClick()
{
    btEmAberto->SetDown(!btEmAberto->Down());
    FiltrarParcelas();
    AtualizarProxParcela(false);
}
