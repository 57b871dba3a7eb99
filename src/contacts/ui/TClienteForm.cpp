/*
 * Builds the payee editor in code and binds its controls to the current record of the payee
 * dataset, so the controls and the fields stay in step while the user types. The constructor
 * creates the widgets, prepares the lookups, binds the fields and connects the signals, in that
 * order; showEvent then opens the addresses. TIPO_PESSOA decides which names and documents are
 * visible, through AplicarTipoPessoa. Saving validates the record, writes it and closes the form
 * only if both succeed. ClienteData must exist before the form is built, while CategoriaAux and
 * LancamentoData may be null.
 */
#include "contacts/ui/TClienteForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TLancamentoData.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/ui/EdicaoCliente.h"
#include "contacts/ui/TEnderecoForm.h"
#include "data/DB.Utils.h"
#include "data/TDataSetModel.h"
#include "kit/DBControls.h"
#include "kit/GridView.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace FormCliente;

QCheckBox *check(const QString &aNome, const QString &aTexto, QWidget *parent)
{
    auto *c = new QCheckBox(aTexto, parent);
    c->setObjectName(aNome);
    return c;
}

} // namespace

// Needs the payee dataset ready, because the bindings and the final AplicarTipoPessoa use its
// fields. FNovo and FGravar are not set yet at this point: ShowCliente assigns them after
// construction, so nothing here may depend on them.
TClienteForm::TClienteForm(QWidget *parent) : TCommonForm(parent)
{
    setObjectName(QStringLiteral("ClienteForm"));
    resize(720, 600);
    QWidget *p = pnConteudo;
    TDataSet &q = cliente();

    // Header: names, roles and person kind.
    edtNome = edit(QStringLiteral("edtNome"), 100, p);
    lbNome = rotulo(QStringLiteral("Nome"), edtNome, p);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edtRazaoSocial = edit(QStringLiteral("edtRazaoSocial"), 100, p);
    edtEmpresa = edit(QStringLiteral("edtEmpresa"), 100, p);
    lbRazaoSocial = rotulo(QStringLiteral("Razão Social"), edtRazaoSocial, p);
    lbRazaoSocial->setObjectName(QStringLiteral("lbRazaoSocial"));
    chkCliente = check(QStringLiteral("chkCliente"), QStringLiteral("Cliente"), p);
    chkFornecedor = check(QStringLiteral("chkFornecedor"), QStringLiteral("Fornecedor"), p);
    chkRepresentante = check(QStringLiteral("chkRepresentante"), QStringLiteral("Representante"), p);
    chkTransportadora = check(QStringLiteral("chkTransportadora"), QStringLiteral("Transportadora"), p);
    // Pessoa Jurídica stands at index 1, and 1 is the TIPO_PESSOA value that AplicarTipoPessoa
    // takes as a company, so the order of the items must stay.
    cbTipoPessoa = lista(QStringLiteral("cbTipoPessoa"), p, {QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")});
    auto *cab = new QGridLayout;
    cab->addWidget(lbNome, 0, 0);
    cab->addWidget(edtNome, 0, 1, 1, 3);
    cab->addWidget(lbRazaoSocial, 1, 0);
    // Both edits share one place in the grid. AplicarTipoPessoa shows one and hides the other, and
    // the visible one takes the whole width.
    auto *segundo = new QHBoxLayout;
    segundo->setContentsMargins(0, 0, 0, 0);
    segundo->addWidget(edtRazaoSocial);
    segundo->addWidget(edtEmpresa);
    cab->addLayout(segundo, 1, 1, 1, 3);
    auto *papeis = new QHBoxLayout;
    papeis->addWidget(new QLabel(QStringLiteral("Classificar como"), p));
    papeis->addWidget(chkCliente);
    papeis->addWidget(chkFornecedor);
    papeis->addWidget(chkRepresentante);
    papeis->addWidget(chkTransportadora);
    papeis->addStretch();
    papeis->addWidget(rotulo(QStringLiteral("Pessoa"), cbTipoPessoa, p));
    papeis->addWidget(cbTipoPessoa);
    cab->addLayout(papeis, 2, 0, 1, 4);
    cab->setColumnStretch(1, 1);

    pcPaginas = new QTabWidget(p);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));

    // Page "Geral".
    tsGeral = new QWidget(pcPaginas);
    tsGeral->setObjectName(QStringLiteral("tsGeral"));
    edtTelefone = edit(QStringLiteral("edtTelefone"), 20, tsGeral);
    edtCelular = edit(QStringLiteral("edtCelular"), 20, tsGeral);
    edtTelefoneOutro = edit(QStringLiteral("edtTelefoneOutro"), 20, tsGeral);
    edtEmail = edit(QStringLiteral("edtEmail"), 100, tsGeral);
    edtWeb = edit(QStringLiteral("edtWeb"), 255, tsGeral);
    edtContato = edit(QStringLiteral("edtContato"), 100, tsGeral);
    // Holds one page of documents for a person and one for a company. AplicarTipoPessoa selects
    // them by pointer, so the order in which they are added does not matter.
    pcDocumentos = new QStackedWidget(tsGeral);
    pcDocumentos->setObjectName(QStringLiteral("pcDocumentos"));
    tsPJ = new QWidget(pcDocumentos);
    tsPJ->setObjectName(QStringLiteral("tsPJ"));
    // 18 characters fit a punctuated CNPJ: 14 characters plus two dots, a slash and a hyphen. In
    // the same way the CPF edit's 14 are 11 digits, two dots and a hyphen.
    edtCNPJ = edit(QStringLiteral("edtCNPJ"), 18, tsPJ);
    edtInscEstadual = edit(QStringLiteral("edtInscEstadual"), 20, tsPJ);
    edtInscMunicipal = edit(QStringLiteral("edtInscMunicipal"), 20, tsPJ);
    edtInscSuframa = edit(QStringLiteral("edtInscSuframa"), 10, tsPJ);
    auto *gPJ = new QGridLayout(tsPJ);
    gPJ->setContentsMargins(0, 0, 0, 0);
    linha(gPJ, 0, 0, QStringLiteral("CNPJ"), edtCNPJ);
    linha(gPJ, 0, 2, QStringLiteral("Insc. Estadual"), edtInscEstadual);
    linha(gPJ, 1, 0, QStringLiteral("Insc. Municipal"), edtInscMunicipal);
    linha(gPJ, 1, 2, QStringLiteral("Insc. Suframa"), edtInscSuframa);
    tsPF = new QWidget(pcDocumentos);
    tsPF->setObjectName(QStringLiteral("tsPF"));
    edtCPF = edit(QStringLiteral("edtCPF"), 14, tsPF);
    edtRG = edit(QStringLiteral("edtRG"), 20, tsPF);
    edtNascimento = edit(QStringLiteral("edtNascimento"), 10, tsPF);
    cbSexo = lista(QStringLiteral("cbSexo"), tsPF, {QStringLiteral("Feminino"), QStringLiteral("Masculino"), QStringLiteral("Outro")});
    // A second edit for the state registration, since a widget can sit on one page only. It is
    // bound to the same INSCESTADUAL field as edtInscEstadual, and the page on view decides which
    // of the two the user sees.
    edtInscEstadualPF = edit(QStringLiteral("edtInscEstadualPF"), 20, tsPF);
    auto *gPF = new QGridLayout(tsPF);
    gPF->setContentsMargins(0, 0, 0, 0);
    linha(gPF, 0, 0, QStringLiteral("CPF"), edtCPF);
    linha(gPF, 0, 2, QStringLiteral("Identidade"), edtRG);
    linha(gPF, 1, 0, QStringLiteral("Nascimento"), edtNascimento);
    linha(gPF, 1, 2, QStringLiteral("Sexo"), cbSexo);
    linha(gPF, 2, 0, QStringLiteral("Insc. Estadual"), edtInscEstadualPF);
    pcDocumentos->addWidget(tsPF);
    pcDocumentos->addWidget(tsPJ);
    cbTipoContribuinte = lista(QStringLiteral("cbTipoContribuinte"), tsGeral,
                               {QStringLiteral("Contribuinte"), QStringLiteral("Isento"), QStringLiteral("Não Contribuinte")});
    // This list and cbPotencial get no items here; the lookup views fill them further down.
    cbCategoria = lista(QStringLiteral("cbCategoria"), tsGeral);
    cbPotencial = lista(QStringLiteral("cbPotencial"), tsGeral);
    chkInativo = check(QStringLiteral("chkInativo"), QStringLiteral("Inativo"), tsGeral);
    grdEnderecos = new kit::GridView(tsGeral);
    grdEnderecos->setObjectName(QStringLiteral("grdEnderecos"));
    btAddEndereco = TznButton::DialogButton(tsGeral, QStringLiteral("btAddEndereco"), QStringLiteral("Adicionar"), 0, daNone);
    btEditEndereco = TznButton::DialogButton(tsGeral, QStringLiteral("btEditEndereco"), QStringLiteral("Editar"), 0, daNone);
    btDelEndereco = TznButton::DialogButton(tsGeral, QStringLiteral("btDelEndereco"), QStringLiteral("Apagar "), 0, daNone);
    auto *g = new QGridLayout(tsGeral);
    linha(g, 0, 0, QStringLiteral("Telefone"), edtTelefone);
    linha(g, 0, 2, QStringLiteral("Celular"), edtCelular);
    linha(g, 1, 0, QStringLiteral("Outro"), edtTelefoneOutro);
    linha(g, 1, 2, QStringLiteral("E-mail"), edtEmail);
    linha(g, 2, 0, QStringLiteral("Web"), edtWeb);
    linha(g, 2, 2, QStringLiteral("Contato"), edtContato);
    g->addWidget(pcDocumentos, 3, 0, 1, 4);
    linha(g, 4, 0, QStringLiteral("Categoria"), cbCategoria);
    linha(g, 4, 2, QStringLiteral("Indicativo"), cbPotencial);
    auto *lbContribuinte = rotulo(QStringLiteral("Contribuinte"), cbTipoContribuinte, tsGeral);
    // showEvent finds this label by its name to hide it along with the combo, so the name must
    // match there.
    lbContribuinte->setObjectName(QStringLiteral("lbTipoContribuinte"));
    g->addWidget(lbContribuinte, 5, 0);
    g->addWidget(cbTipoContribuinte, 5, 1);
    g->addWidget(chkInativo, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("Endereços"), tsGeral), 6, 0);
    g->addWidget(grdEnderecos, 7, 0, 1, 4);
    auto *botoesEnd = new QHBoxLayout;
    botoesEnd->addWidget(btAddEndereco);
    botoesEnd->addWidget(btEditEndereco);
    botoesEnd->addWidget(btDelEndereco);
    botoesEnd->addStretch();
    g->addLayout(botoesEnd, 8, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    pcPaginas->addTab(tsGeral, QStringLiteral("Geral"));

    // Page "Dados financeiros".
    tsDadosFinanceiros = new QWidget(pcPaginas);
    tsDadosFinanceiros->setObjectName(QStringLiteral("tsDadosFinanceiros"));
    QWidget *fin = tsDadosFinanceiros;
    lkpPlanoConta = new TkxDBExtLookupComboBox(fin);
    lkpPlanoConta->setObjectName(QStringLiteral("lkpPlanoConta"));
    btAddPlanConta = new TznButton(QStringLiteral("+"), fin);
    btAddPlanConta->setObjectName(QStringLiteral("btAddPlanConta"));
    btAddPlanConta->setToolTip(QStringLiteral("Adicionar Categoria"));
    btAddPlanConta->setFixedWidth(24);
    // Filled from qrViewBanco further down, as cbSitCredito is from its own view. Without
    // CategoriaAux both stay empty.
    cbBanco = lista(QStringLiteral("cbBanco"), fin);
    edtNumAgencia = edit(QStringLiteral("edtNumAgencia"), 20, fin);
    edtDigAgencia = edit(QStringLiteral("edtDigAgencia"), 10, fin);
    edtNumConta = edit(QStringLiteral("edtNumConta"), 20, fin);
    edtDigConta = edit(QStringLiteral("edtDigConta"), 10, fin);
    cbSitCredito = lista(QStringLiteral("cbSitCredito"), fin);
    cbPixTipo = lista(QStringLiteral("cbPixTipo"), fin,
                      {QStringLiteral("Nenhum"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Telefone"),
                       QStringLiteral("E-mail"), QStringLiteral("Chave aleatória")});
    edtPixChave = edit(QStringLiteral("edtPixChave"), 255, fin);
    auto *gf = new QGridLayout(fin);
    gf->addWidget(rotulo(TermoCategoria, lkpPlanoConta, fin), 0, 0);
    auto *cat = new QHBoxLayout;
    cat->setSpacing(1);
    cat->addWidget(lkpPlanoConta, 1);
    cat->addWidget(btAddPlanConta);
    gf->addLayout(cat, 0, 1, 1, 3);
    linha(gf, 1, 0, QStringLiteral("Banco"), cbBanco, 3);
    linha(gf, 2, 0, QStringLiteral("Agência"), edtNumAgencia);
    linha(gf, 2, 2, QStringLiteral("Dígito"), edtDigAgencia);
    linha(gf, 3, 0, QStringLiteral("Conta"), edtNumConta);
    linha(gf, 3, 2, QStringLiteral("Dígito"), edtDigConta);
    linha(gf, 4, 0, QStringLiteral("Situação de crédito"), cbSitCredito, 3);
    linha(gf, 5, 0, QStringLiteral("Tipo de chave Pix"), cbPixTipo);
    linha(gf, 5, 2, QStringLiteral("Chave Pix"), edtPixChave);
    gf->setRowStretch(6, 1);
    gf->setColumnStretch(1, 1);
    gf->setColumnStretch(3, 1);
    pcPaginas->addTab(fin, QStringLiteral("Dados financeiros"));

    // Page "Informações adicionais".
    tsInfoAdicionais = new QWidget(pcPaginas);
    tsInfoAdicionais->setObjectName(QStringLiteral("tsInfoAdicionais"));
    mmInfoAddPed = new QPlainTextEdit(tsInfoAdicionais);
    mmInfoAddPed->setObjectName(QStringLiteral("mmInfoAddPed"));
    mmObservacoes = new QPlainTextEdit(tsInfoAdicionais);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    auto *gi = new QVBoxLayout(tsInfoAdicionais);
    gi->addWidget(rotulo(QStringLiteral("Informações adicionais para Pedidos"), mmInfoAddPed, tsInfoAdicionais));
    gi->addWidget(mmInfoAddPed);
    gi->addWidget(rotulo(QStringLiteral("Notas"), mmObservacoes, tsInfoAdicionais));
    gi->addWidget(mmObservacoes);
    pcPaginas->addTab(tsInfoAdicionais, QStringLiteral("Informações adicionais"));

    // Page "Resumo financeiro" (the schedules page waits for the schedules' summary table).
    tsResumoFinanceiro = new QWidget(pcPaginas);
    tsResumoFinanceiro->setObjectName(QStringLiteral("tsResumoFinanceiro"));
    grdLancamentos = new kit::GridView(tsResumoFinanceiro);
    grdLancamentos->setObjectName(QStringLiteral("grdLancamentos"));
    auto *gr = new QVBoxLayout(tsResumoFinanceiro);
    gr->addWidget(new QLabel(QStringLiteral("Últimos lançamentos registrados"), tsResumoFinanceiro));
    gr->addWidget(grdLancamentos);
    pcPaginas->addTab(tsResumoFinanceiro, QStringLiteral("Resumo financeiro"));

    btAddAnexo = TznButton::DialogButton(p, QStringLiteral("btAddAnexo"), QStringLiteral("Adicionar Anexo"), 0, daNone);
    // Salvar carries 0 where Cancelar carries 2: the form must stay open after a failed check, so
    // btnSalvarClick closes it itself once the record is written.
    btnSalvar = TznButton::DialogButton(p, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(p, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btAddAnexo);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);

    auto *raiz = new QVBoxLayout(p);
    raiz->addLayout(cab);
    raiz->addWidget(pcPaginas, 1);
    // The attachments panel already sits in the base form's layout. A widget belongs to one layout
    // at a time, so it is taken out there before it goes between the pages and the buttons.
    layout()->removeWidget(pnAnexos);
    raiz->addWidget(pnAnexos);
    raiz->addLayout(botoes);

    // Lookups: the city and country views, and private lists of their own.
    if (CategoriaAux) {
        // The view belongs to CategoriaAux and may be open already, in which case it is used as it
        // stands.
        if (!CategoriaAux->qrViewCidade.active())
            CategoriaAux->qrViewCidade.open();
        if (!CategoriaAux->qrViewPais.active())
            CategoriaAux->qrViewPais.open();
        // The four combos prepared here are the ones the destructor releases; a combo added here
        // must be added to that list too.
        kit::PrepararListaLookup(CategoriaAux->qrViewCategoriaCli, cbCategoria, QStringLiteral("ID"),
                                 QStringLiteral("DESCRICAO"));
        kit::PrepararListaLookup(CategoriaAux->qrViewPotencial, cbPotencial, QStringLiteral("ID"),
                                 QStringLiteral("DESCRICAO"));
        kit::PrepararListaLookup(CategoriaAux->qrViewSitCredito, cbSitCredito, QStringLiteral("ID"),
                                 QStringLiteral("DESCRICAO"));
        // Two columns make up the text shown for a bank, while the ID is what gets stored.
        kit::PrepararListaLookup(CategoriaAux->qrViewBanco, cbBanco, QStringLiteral("ID"),
                                 QStringLiteral("COD_COMP;NOME"));
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, false);
    }

    // Bindings.
    kit::LigarTexto(edtNome, q, QStringLiteral("NOME"));
    kit::LigarTexto(edtRazaoSocial, q, QStringLiteral("RAZAO_SOCIAL"));
    kit::LigarTexto(edtEmpresa, q, QStringLiteral("EMPRESA"));
    // The roles are four separate fields, so a payee can be a customer and a supplier at the same
    // time.
    kit::LigarCheck(chkCliente, q, QStringLiteral("TIPO1"));
    kit::LigarCheck(chkFornecedor, q, QStringLiteral("TIPO2"));
    kit::LigarCheck(chkRepresentante, q, QStringLiteral("TIPO3"));
    kit::LigarCheck(chkTransportadora, q, QStringLiteral("TIPO4"));
    // The link is kept because its Written signal drives the change of layout below.
    kit::DBLink *tipo = kit::LigarLista(cbTipoPessoa, q, QStringLiteral("TIPO_PESSOA"));
    kit::LigarTexto(edtTelefone, q, QStringLiteral("TELEFONE"));
    kit::LigarTexto(edtCelular, q, QStringLiteral("CELULAR"));
    kit::LigarTexto(edtTelefoneOutro, q, QStringLiteral("TELEFONE_OUTRO"));
    kit::LigarTexto(edtEmail, q, QStringLiteral("EMAIL"));
    kit::LigarTexto(edtWeb, q, QStringLiteral("WEB"));
    kit::LigarTexto(edtContato, q, QStringLiteral("CONTATO"));
    // The last argument tells a CNPJ (true) from a CPF (false) and must agree with the one given
    // to FDocumentos for the same edit.
    kit::LigarDocumento(edtCNPJ, q, QStringLiteral("CNPJ"), true);
    kit::LigarTexto(edtInscEstadual, q, QStringLiteral("INSCESTADUAL"));
    kit::LigarTexto(edtInscMunicipal, q, QStringLiteral("INSCMUNICIPAL"));
    kit::LigarTexto(edtInscSuframa, q, QStringLiteral("INSCSUFRAMA"));
    kit::LigarDocumento(edtCPF, q, QStringLiteral("CPF"), false);
    kit::LigarTexto(edtRG, q, QStringLiteral("RG"));
    kit::LigarData(edtNascimento, q, QStringLiteral("NASCIMENTO"));
    kit::LigarLista(cbSexo, q, QStringLiteral("SEXO"));
    // Same field as edtInscEstadual: a value typed for a person is the value shown for a company
    // after the kind changes.
    kit::LigarTexto(edtInscEstadualPF, q, QStringLiteral("INSCESTADUAL"));
    kit::LigarLista(cbTipoContribuinte, q, QStringLiteral("TIPO_CONTRIBUINTE"));
    kit::LigarLista(cbCategoria, q, QStringLiteral("CATEGORIA_ID"));
    kit::LigarLista(cbPotencial, q, QStringLiteral("POTENCIAL_ID"));
    kit::LigarCheck(chkInativo, q, QStringLiteral("INATIVO"));
    kit::LigarArvore(lkpPlanoConta, q, QStringLiteral("PLANCONTA_ID"));
    kit::LigarLista(cbBanco, q, QStringLiteral("BANCO_ID"));
    kit::LigarTexto(edtNumAgencia, q, QStringLiteral("NUM_AGENCIA"));
    kit::LigarTexto(edtDigAgencia, q, QStringLiteral("DIG_NUM_AGENCIA"));
    kit::LigarTexto(edtNumConta, q, QStringLiteral("NUM_CONTA"));
    kit::LigarTexto(edtDigConta, q, QStringLiteral("DIG_NUM_CONTA"));
    kit::LigarLista(cbSitCredito, q, QStringLiteral("SIT_CRED_ID"));
    kit::LigarLista(cbPixTipo, q, QStringLiteral("PIX_TIPO"));
    kit::LigarTexto(edtPixChave, q, QStringLiteral("PIX_CHAVE"));
    kit::LigarMemo(mmInfoAddPed, q, QStringLiteral("INFO_ADD_PED"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));

    // Only the model is attached here; the address query itself is opened by showEvent, once the
    // payee's id can be passed to it.
    grdEnderecos->SetModel(&ClienteData->dsEnderecos);
    grdEnderecos->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    grdEnderecos->AddColumn(QStringLiteral("EnderecoText"), QStringLiteral("Endereço"));
    // Without LancamentoData the summary page still appears, but its grid has neither model nor
    // columns.
    if (LancamentoData) {
        FLancamentos = new TDataSetModel(&LancamentoData->qrViewLancamentos, this);
        grdLancamentos->SetModel(FLancamentos);
        grdLancamentos->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"));
        grdLancamentos->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
        grdLancamentos->AddColumn(QStringLiteral("CONTA_ORIGEM"), QStringLiteral("Conta"));
        grdLancamentos->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    }

    FDocumentos = new TEditsDocumento(this);
    FDocumentos->Adicionar(edtCNPJ, true);
    FDocumentos->Adicionar(edtCPF, false);

    // Listens to the link and not to the combo, because AplicarTipoPessoa reads the kind from the
    // field.
    kit::Ligar(tipo, &kit::DBLink::Written, this, [this] { AplicarTipoPessoa(); });
    kit::Ligar(edtInscEstadualPF, &QLineEdit::editingFinished, this, [this] { AplicarTipoPessoa(); });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btAddEndereco, &QAbstractButton::clicked, this, [this] { btAddEnderecoClick(); });
    kit::Ligar(btEditEndereco, &QAbstractButton::clicked, this, [this] { btEditEnderecoClick(); });
    kit::Ligar(btDelEndereco, &QAbstractButton::clicked, this, [this] { btDelEnderecoClick(); });
    kit::Ligar(btAddPlanConta, &QAbstractButton::clicked, this, [this] { btAddPlanContaClick(); });
    kit::Ligar(btAddAnexo, &QAbstractButton::clicked, this, [this] { btAddAnexoClick(); });
    // The address buttons follow the grid, so they are checked again whenever another row gets the
    // focus.
    kit::Ligar(grdEnderecos, &kit::GridView::FocusedRecordChanged, this, [this](int) { verBotoesEndereco(); });
    // The payee's entries are queried when the summary page is opened and not with the form, so a
    // user who stays on the other pages does not wait for them. The request is repeated at every
    // return to the page.
    kit::Ligar(pcPaginas, &QTabWidget::currentChanged, this, [this](int) {
        if (pcPaginas->currentWidget() == tsResumoFinanceiro && LancamentoData)
            LancamentoData->AbrirViewLancDeCliente(GetRelID());
    });

    pcPaginas->setCurrentWidget(tsGeral);
    // Nothing has been written to TIPO_PESSOA yet, so the first layout has to be asked for
    // explicitly.
    AplicarTipoPessoa();
}

// Gives back what the form used in the shared data modules, which outlive it. The modules are
// tested for null as in the constructor, and the entries view is closed even if the summary page
// was never opened.
TClienteForm::~TClienteForm()
{
    if (CategoriaAux && CategoriaAux->qrViewPais.active())
        CategoriaAux->qrViewPais.close();
    if (LancamentoData)
        LancamentoData->FecharViewLancamentos();
    // Must name the same combos that the constructor passed to PrepararListaLookup.
    for (QComboBox *c : {cbCategoria, cbPotencial, cbSitCredito, cbBanco})
        kit::LiberarListaLookup(c);
}

// Runs the editor modally on the payee already loaded in the dataset. The result is mrOk after a
// successful save and mrCancel when the form is dismissed through reject. The form lives on the
// stack, so its destructor has released the views by the time the caller gets the result.
int TClienteForm::ShowCliente(bool Novo, const TDialogosCliente::TGravar &aGravar)
{
    TClienteForm form;
    form.FNovo = Novo;
    form.FGravar = aGravar;
    return form.exec();
}

// Read from the current record at each call, not stored. The address query, the address editor and
// the entries view are all keyed by it.
int TClienteForm::GetRelID() { return campo("ID").asInteger(); }

QString TClienteForm::GetTableName() { return QStringLiteral("CLIENTE_ANEXOS"); }

// QDialog calls this for Esc, so leaving that way gives the same mrCancel code that callers
// compare with.
void TClienteForm::reject() { done(kit::mrCancel); }

// Finishes the setup that needs the payee's id. Spontaneous events come from the window system,
// for instance when a minimised window is restored; they are skipped so that the focus does not
// jump back to the name and the setup is not repeated.
void TClienteForm::showEvent(QShowEvent *event)
{
    TCommonForm::showEvent(event);
    if (event->spontaneous())
        return;
    // An exception must not pass through Qt's event delivery, so the work is wrapped.
    kit::Protegido([&] {
        setWindowTitle(TermoFavorecidos);
        // Controls of other editions.
        cbTipoContribuinte->setVisible(false);
        if (QWidget *l = findChild<QWidget *>(QStringLiteral("lbTipoContribuinte")))
            l->setVisible(false);
        TIBQuery &end = ClienteData->qrEnderecos;
        // If the query is already open its rows are kept. Otherwise the parameter has to be set
        // before the opening, since it selects the payee's addresses.
        if (!end.active()) {
            end.paramByName(QStringLiteral("pClienteId")).setAsInteger(GetRelID());
            end.open();
        }
        verBotoesEndereco();
        AplicarTipoPessoa();
        // An existing payee opens with the cursor in the name; for a new one the focus stays where
        // Qt puts it.
        if (!FNovo)
            edtNome->setFocus();
    });
}

// Adapts the form to the kind of person. With TIPO_PESSOA 1 the labels read "Nome Fantasia" and
// "Razão Social" and the CNPJ page shows; any other value gives "Nome" and "Empresa" with the CPF
// page. No field is cleared here, so the values behind the hidden edits survive a change of kind
// and come back if it is undone.
void TClienteForm::AplicarTipoPessoa()
{
    const bool empresa = campo("TIPO_PESSOA").asInteger() == 1;
    lbNome->setText(empresa ? QStringLiteral("Nome Fantasia") : QStringLiteral("Nome"));
    lbRazaoSocial->setText(empresa ? QStringLiteral("Razão Social") : QStringLiteral("Empresa"));
    // The label serves both edits, so its buddy has to move to the visible one or its shortcut
    // would lead to a hidden edit.
    lbRazaoSocial->setBuddy(empresa ? edtRazaoSocial : edtEmpresa);
    edtRazaoSocial->setVisible(empresa);
    edtEmpresa->setVisible(!empresa);
    pcDocumentos->setCurrentWidget(empresa ? tsPJ : tsPF);
    edtContato->setEnabled(true);
    const QString sufixo = QStringLiteral(" do cliente");
    // Built from the labels, which therefore must be set first: a company's name edit shows "Nome
    // Fantasia do cliente".
    edtNome->setPlaceholderText(lbNome->text() + sufixo);
    edtRazaoSocial->setPlaceholderText(lbRazaoSocial->text() + sufixo);
    edtEmpresa->setPlaceholderText(lbRazaoSocial->text() + sufixo);
}

// Tells the validation which control belongs to a field, so that it can point the user there. It
// also changes the page as a side effect, because a control on a hidden page cannot show the
// focus. A field outside the table gives null and leaves the page as it is, so a newly validated
// field needs an entry here.
QWidget *TClienteForm::editDoCampo(const QString &aCampo)
{
    const bool empresa = campo("TIPO_PESSOA").asInteger() == 1;
    const QHash<QString, QWidget *> edits{
        {QStringLiteral("CONTATO"), edtContato},   {QStringLiteral("TELEFONE"), edtTelefone},
        {QStringLiteral("EMAIL"), edtEmail},       {QStringLiteral("PLANCONTA_ID"), lkpPlanoConta},
        {QStringLiteral("CNPJ"), edtCNPJ},         {QStringLiteral("CPF"), edtCPF},
        {QStringLiteral("INSCESTADUAL"), empresa ? edtInscEstadual : edtInscEstadualPF}};
    QWidget *w = edits.value(aCampo);
    if (w) {
        // The page holding the edit comes to the front.
        for (QWidget *pagina : {tsGeral, tsDadosFinanceiros})
            if (pagina->isAncestorOf(w))
                pcPaginas->setCurrentWidget(pagina);
    }
    return w;
}

// Each step can stop the save and leave the form open with the user's data: first the checks, then
// the write. Only after both does the form close with mrOk.
void TClienteForm::btnSalvarClick()
{
    // Leaving the active control makes it finish its edit, so text still being typed reaches the
    // dataset before the checks read it.
    DesfocarControleAtivo(this);
    setResult(kit::mrNone);
    TCamposCliente campos;
    campos.Obrigatorios = true;
    campos.PerguntaIsento = true;
    // The callback receives the name of the field and brings its page to the front through
    // editDoCampo.
    if (!VerificarClienteAoSalvar(campos, [this](const QString &c) { return editDoCampo(c); }))
        return;
    // FGravar is the routine the caller gave to ShowCliente, so how the record is stored is the
    // caller's choice.
    if (!GravarClienteNoEditor(FGravar))
        return;
    done(kit::mrOk);
}

// Editing and deleting need a row. The query is tested for being open first, as the form can get
// here before showEvent has opened it. Call this after anything that adds or removes an address.
void TClienteForm::verBotoesEndereco()
{
    const bool temLinha = ClienteData->qrEnderecos.active() && !ClienteData->qrEnderecos.isEmpty();
    btEditEndereco->setEnabled(temLinha);
    btDelEndereco->setEnabled(temLinha);
}

void TClienteForm::btAddEnderecoClick()
{
    // The second argument asks for a new address; btEditEnderecoClick passes false to open the
    // current one.
    TEnderecoForm::MostrarEndereco(GetRelID(), true);
    verBotoesEndereco();
}

void TClienteForm::btEditEnderecoClick()
{
    // Repeats the condition of verBotoesEndereco, so the method is harmless if called while there
    // are no rows.
    if (ClienteData->qrEnderecos.isEmpty())
        return;
    TEnderecoForm::MostrarEndereco(GetRelID(), false);
    verBotoesEndereco();
}

// Removes the current address after a confirmation. Any answer other than mrYes, closing the
// question included, keeps it.
void TClienteForm::btDelEnderecoClick()
{
    TIBQuery &end = ClienteData->qrEnderecos;
    if (end.isEmpty())
        return;
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer remover o Endereço selecionado?"), QString(),
                                  QStringLiteral("Remover agora"), QStringLiteral("Cancelar"), true)
        != kit::mrYes)
        return;
    end.deleteRecord();
    // The deleted row may have been the last one, and then both buttons have to go off.
    verBotoesEndereco();
}

// Creates a category without leaving the form and selects it for the payee. If the creation is
// cancelled, the lookup and the record stay as they were.
void TClienteForm::btAddPlanContaClick()
{
    if (!CategoriaData || !CategoriaAux)
        return;
    const QVariant atual = lkpPlanoConta->EditValue();
    int novo = -1;
    // The current choice goes along as a starting point, or -1 when nothing is chosen: category 12
    // passes 12, an empty lookup passes -1. The new id comes back in novo.
    if (CategoriaData->FastAddPlanConta(novo, atual.isValid() && !atual.isNull() ? atual.toInt() : -1)) {
        // The list is prepared again before the field gets the new id, so that the lookup can find
        // its text.
        TCategoriaAuxViews::PrepararLookup(lkpPlanoConta, CategoriaAux->qrViewPlanConta);
        // The record may still be in browse state, where assigning a field is not allowed.
        EditarDataSet(cliente());
        campo("PLANCONTA_ID").setAsInteger(novo);
    }
}

// A failure to attach is shown as a message here, since an exception must not leave a slot; the
// form stays open with its data.
void TClienteForm::btAddAnexoClick()
{
    try {
        AdicionarAnexo();
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
    }
}
