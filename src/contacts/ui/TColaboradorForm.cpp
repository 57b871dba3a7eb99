/*
 * Edits one employee record in a modal dialog with four tabs, working on the dataset that
 * cliente() returns rather than on a copy. The constructor builds the controls, fills the lookup
 * lists and binds the controls to fields by name; showEvent then adds what depends on the current
 * record: the kind texts and the latest entries. Those entries come from a query owned by
 * LancamentoData and used elsewhere too, so showEvent notes its state before reopening it and the
 * destructor puts that state back. Salvar closes the dialog only after the check and the save both
 * succeed, while the other way out is reject().
 */
#include "contacts/ui/TColaboradorForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TLancamentoData.h"
#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "contacts/ui/EdicaoCliente.h"
#include "contacts/ui/TClienteDataViews.h"
#include "data/DB.Utils.h"
#include "data/TDataSetModel.h"
#include "kit/DBControls.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace FormCliente;

// The position of a text is the TIPO_CLIENTE code that choosing it writes, so the order is part of
// the stored data: "Colaborador" is at position 2 and writes 2. Add new kinds at the end, and only
// with a matching code.
const QStringList TiposMenu{QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Colaborador"),
                            QStringLiteral("Representante")};

} // namespace

// Runs in a fixed order: the controls and layouts first, then the lookup lists, the field
// bindings, the entries grid and the button handlers. The later steps use the pointers set by the
// earlier ones, so a new control has to be created before its binding. No entries are loaded here;
// that waits for showEvent.
TColaboradorForm::TColaboradorForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColaboradorForm"));
    resize(700, 560);
    // All the field bindings further down take this one dataset, so it has to outlive the dialog.
    TDataSet &q = cliente();

    edtNome = edit(QStringLiteral("edtNome"), 100, this);
    edtNome->setPlaceholderText(QStringLiteral("Nome do colaborador"));
    cbCargo = lista(QStringLiteral("cbCargo"), this);
    lbTipo = new QLabel(this);
    lbTipo->setObjectName(QStringLiteral("lbTipo"));
    btMudarTipo = TznButton::DialogButton(this, QStringLiteral("btMudarTipo"), QStringLiteral("Mudar Tipo"), 0, daNone);
    pmnMudarTipo = new QMenu(this);
    pmnMudarTipo->setObjectName(QStringLiteral("pmnMudarTipo"));
    // Each action carries its position twice: as data, which the Mudar Tipo button compares with
    // the record's current kind, and captured by value in the handler, which passes it to
    // MudarTipo.
    for (int i = 0; i < TiposMenu.size(); ++i) {
        QAction *a = pmnMudarTipo->addAction(TiposMenu[i]);
        a->setData(i);
        kit::Ligar(a, &QAction::triggered, this, [this, i] { MudarTipo(i); });
    }
    auto *cab = new QGridLayout;
    linha(cab, 0, 0, QStringLiteral("Nome"), edtNome, 3);
    linha(cab, 1, 0, QStringLiteral("Cargo/Função"), cbCargo);
    auto *tipo = new QHBoxLayout;
    tipo->setSpacing(5);
    tipo->addWidget(lbTipo);
    tipo->addWidget(btMudarTipo);
    tipo->addStretch();
    cab->addLayout(tipo, 1, 2, 1, 2);
    cab->setColumnStretch(1, 1);

    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));

    auto *geral = new QWidget(pcPaginas);
    geral->setObjectName(QStringLiteral("tsGeral"));
    edtTelefone = edit(QStringLiteral("edtTelefone"), 20, geral);
    edtCelular = edit(QStringLiteral("edtCelular"), 20, geral);
    edtTelefoneOutro = edit(QStringLiteral("edtTelefoneOutro"), 20, geral);
    edtEmail = edit(QStringLiteral("edtEmail"), 100, geral);
    edtCEP = edit(QStringLiteral("edtCEP"), 10, geral);
    edtEndereco = edit(QStringLiteral("edtEndereco"), 200, geral);
    edtNumero = edit(QStringLiteral("edtNumero"), 10, geral);
    edtComplemento = edit(QStringLiteral("edtComplemento"), 50, geral);
    edtBairro = edit(QStringLiteral("edtBairro"), 50, geral);
    cbCidade = lista(QStringLiteral("cbCidade"), geral);
    lblUF = new QLabel(geral);
    lblUF->setObjectName(QStringLiteral("lblUF"));
    chkInativo = new QCheckBox(QStringLiteral("Colaborador Inativo"), geral);
    chkInativo->setObjectName(QStringLiteral("chkInativo"));
    edtCPF = edit(QStringLiteral("edtCPF"), 14, geral);
    edtRG = edit(QStringLiteral("edtRG"), 20, geral);
    edtNascimento = edit(QStringLiteral("edtNascimento"), 10, geral);
    cbSexo = lista(QStringLiteral("cbSexo"), geral, {QStringLiteral("Feminino"), QStringLiteral("Masculino")});
    chkPdvFav = new QCheckBox(QStringLiteral("Favorito no PDV"), geral);
    chkPdvFav->setObjectName(QStringLiteral("chkPdvFav"));
    auto *g = new QGridLayout(geral);
    linha(g, 0, 0, QStringLiteral("Telefone"), edtTelefone);
    linha(g, 0, 2, QStringLiteral("Celular"), edtCelular);
    linha(g, 1, 0, QStringLiteral("Outro"), edtTelefoneOutro);
    linha(g, 1, 2, QStringLiteral("E-mail"), edtEmail);
    linha(g, 2, 0, QStringLiteral("CEP"), edtCEP);
    linha(g, 3, 0, QStringLiteral("Rua, Av,"), edtEndereco);
    linha(g, 3, 2, QStringLiteral("Número"), edtNumero);
    linha(g, 4, 0, QStringLiteral("Complemento"), edtComplemento);
    linha(g, 4, 2, QStringLiteral("Bairro"), edtBairro);
    // The city row is put together by hand because its field cell holds two widgets, the list and
    // the state label beside it. The list takes all the spare width.
    auto *cidade = new QHBoxLayout;
    cidade->addWidget(cbCidade, 1);
    cidade->addWidget(lblUF);
    g->addWidget(new QLabel(QStringLiteral("Cidade"), geral), 5, 0);
    g->addLayout(cidade, 5, 1);
    g->addWidget(chkInativo, 5, 3);
    linha(g, 6, 0, QStringLiteral("CPF"), edtCPF);
    linha(g, 6, 2, QStringLiteral("Identidade"), edtRG);
    linha(g, 7, 0, QStringLiteral("Nascimento"), edtNascimento);
    linha(g, 7, 2, QStringLiteral("Sexo"), cbSexo);
    g->addWidget(chkPdvFav, 8, 1);
    // Row 9 is empty, one past the last used row, and absorbs the spare height so that the fields
    // stay packed at the top. A new row of fields here means moving this stretch down; the next
    // tab does the same with row 8.
    g->setRowStretch(9, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    pcPaginas->addTab(geral, QStringLiteral("Geral"));

    auto *info = new QWidget(pcPaginas);
    info->setObjectName(QStringLiteral("tsInfoAdicionais"));
    edtConjuge = edit(QStringLiteral("edtConjuge"), 100, info);
    edtNascConjuge = edit(QStringLiteral("edtNascConjuge"), 10, info);
    edtDependentes = edit(QStringLiteral("edtDependentes"), 4, info);
    // Blocks letters, a minus sign and values above 999 as they are typed. Empty text is still
    // possible, since the validator treats it as unfinished input and not as an error. The line
    // edit is its parent and frees it.
    edtDependentes->setValidator(new QIntValidator(0, 999, edtDependentes));
    edtCTPS = edit(QStringLiteral("edtCTPS"), 20, info);
    edtTitEleitoral = edit(QStringLiteral("edtTitEleitoral"), 20, info);
    edtPIS = edit(QStringLiteral("edtPIS"), 20, info);
    edtReservista = edit(QStringLiteral("edtReservista"), 20, info);
    edtMae = edit(QStringLiteral("edtMae"), 100, info);
    edtPai = edit(QStringLiteral("edtPai"), 100, info);
    cbEstadoCivil = lista(QStringLiteral("cbEstadoCivil"), info,
                          {QStringLiteral("Solteiro(a)"), QStringLiteral("Casado(a)"), QStringLiteral("Separado(a)"),
                           QStringLiteral("Divorciado(a)"), QStringLiteral("Viúvo(a)")});
    edtNaturalidade = edit(QStringLiteral("edtNaturalidade"), 50, info);
    edtNacionalidade = edit(QStringLiteral("edtNacionalidade"), 50, info);
    edtAdmissao = edit(QStringLiteral("edtAdmissao"), 10, info);
    edtDemissao = edit(QStringLiteral("edtDemissao"), 10, info);
    edtSalario = edit(QStringLiteral("edtSalario"), 20, info);
    auto *gi = new QGridLayout(info);
    linha(gi, 0, 0, QStringLiteral("Cônjuge"), edtConjuge);
    linha(gi, 0, 2, QStringLiteral("Nasc. Cônjuge"), edtNascConjuge);
    linha(gi, 1, 0, QStringLiteral("Dependentes"), edtDependentes);
    linha(gi, 1, 2, QStringLiteral("Estado Civil"), cbEstadoCivil);
    linha(gi, 2, 0, QStringLiteral("CTPS"), edtCTPS);
    linha(gi, 2, 2, QStringLiteral("Título Eleitoral"), edtTitEleitoral);
    linha(gi, 3, 0, QStringLiteral("PIS"), edtPIS);
    linha(gi, 3, 2, QStringLiteral("Reservista"), edtReservista);
    linha(gi, 4, 0, QStringLiteral("Mãe"), edtMae);
    linha(gi, 4, 2, QStringLiteral("Pai"), edtPai);
    linha(gi, 5, 0, QStringLiteral("Naturalidade"), edtNaturalidade);
    linha(gi, 5, 2, QStringLiteral("Nacionalidade"), edtNacionalidade);
    linha(gi, 6, 0, QStringLiteral("Admissão"), edtAdmissao);
    linha(gi, 6, 2, QStringLiteral("Demissão"), edtDemissao);
    linha(gi, 7, 0, QStringLiteral("Salário"), edtSalario);
    gi->setRowStretch(8, 1);
    pcPaginas->addTab(info, QStringLiteral("Informações adicionais"));

    auto *banco = new QWidget(pcPaginas);
    banco->setObjectName(QStringLiteral("tsBancarias"));
    cbBanco = lista(QStringLiteral("cbBanco"), banco);
    edtNumAgencia = edit(QStringLiteral("edtNumAgencia"), 20, banco);
    edtDigAgencia = edit(QStringLiteral("edtDigAgencia"), 10, banco);
    edtNumConta = edit(QStringLiteral("edtNumConta"), 20, banco);
    edtDigConta = edit(QStringLiteral("edtDigConta"), 10, banco);
    cbPixTipo = lista(QStringLiteral("cbPixTipo"), banco,
                      {QStringLiteral("Nenhum"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Telefone"),
                       QStringLiteral("E-mail"), QStringLiteral("Chave aleatória")});
    edtPixChave = edit(QStringLiteral("edtPixChave"), 255, banco);
    mmObservacoes = new QPlainTextEdit(banco);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    auto *gb = new QGridLayout(banco);
    linha(gb, 0, 0, QStringLiteral("Banco"), cbBanco, 3);
    linha(gb, 1, 0, QStringLiteral("Agência"), edtNumAgencia);
    linha(gb, 1, 2, QStringLiteral("Dígito"), edtDigAgencia);
    linha(gb, 2, 0, QStringLiteral("Conta"), edtNumConta);
    linha(gb, 2, 2, QStringLiteral("Dígito"), edtDigConta);
    linha(gb, 3, 0, QStringLiteral("Tipo de chave Pix"), cbPixTipo);
    linha(gb, 3, 2, QStringLiteral("Chave Pix"), edtPixChave);
    linha(gb, 4, 0, QStringLiteral("Notas"), mmObservacoes, 3);
    pcPaginas->addTab(banco, QStringLiteral("Informações bancárias"));

    auto *resumo = new QWidget(pcPaginas);
    resumo->setObjectName(QStringLiteral("tsResumoFinanceiro"));
    grdLancamentos = new kit::GridView(resumo);
    grdLancamentos->setObjectName(QStringLiteral("grdLancamentos"));
    auto *gr = new QVBoxLayout(resumo);
    gr->addWidget(new QLabel(QStringLiteral("Últimos lançamentos"), resumo));
    gr->addWidget(grdLancamentos);
    pcPaginas->addTab(resumo, QStringLiteral("Resumo Financeiro"));

    btnSalvar = TznButton::DialogButton(this, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(cab);
    raiz->addWidget(pcPaginas, 1);
    raiz->addLayout(botoes);

    // Needs both widgets: the city list and the label that goes with it, which has no field
    // binding of its own.
    PrepararCidades(cbCidade, lblUF);
    // Without CategoriaAux the bank and role lists get no lookup rows, but the dialog still opens
    // and both lists are still bound below.
    if (CategoriaAux) {
        // The key field is ID, matching the BANCO_ID binding below, and the semicolon separates
        // the two fields named for display, the bank's code and its name.
        kit::PrepararListaLookup(CategoriaAux->qrViewBanco, cbBanco, QStringLiteral("ID"),
                                 QStringLiteral("COD_COMP;NOME"));
        kit::PrepararListaLookup(CategoriaAux->qrCargo, cbCargo, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
    }

    kit::LigarTexto(edtNome, q, QStringLiteral("NOME"));
    kit::LigarLista(cbCargo, q, QStringLiteral("CARGO_ID"));
    kit::LigarTexto(edtTelefone, q, QStringLiteral("TELEFONE"));
    kit::LigarTexto(edtCelular, q, QStringLiteral("CELULAR"));
    kit::LigarTexto(edtTelefoneOutro, q, QStringLiteral("TELEFONE_OUTRO"));
    kit::LigarTexto(edtEmail, q, QStringLiteral("EMAIL"));
    kit::LigarTexto(edtCEP, q, QStringLiteral("CEP"));
    kit::LigarTexto(edtEndereco, q, QStringLiteral("ENDERECO"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("ENDERECO_NUM"));
    kit::LigarTexto(edtComplemento, q, QStringLiteral("ENDERECO_COMP"));
    kit::LigarTexto(edtBairro, q, QStringLiteral("BAIRRO"));
    kit::LigarLista(cbCidade, q, QStringLiteral("CIDADE_ID"));
    kit::LigarCheck(chkInativo, q, QStringLiteral("INATIVO"));
    kit::LigarDocumento(edtCPF, q, QStringLiteral("CPF"), false);
    kit::LigarTexto(edtRG, q, QStringLiteral("RG"));
    kit::LigarData(edtNascimento, q, QStringLiteral("NASCIMENTO"));
    kit::LigarLista(cbSexo, q, QStringLiteral("SEXO"));
    kit::LigarCheck(chkPdvFav, q, QStringLiteral("PDV_FAV"));
    kit::LigarTexto(edtConjuge, q, QStringLiteral("CONJUGE"));
    kit::LigarData(edtNascConjuge, q, QStringLiteral("NASC_CONJUGE"));
    kit::LigarTexto(edtDependentes, q, QStringLiteral("DEPENDENTES"));
    kit::LigarTexto(edtCTPS, q, QStringLiteral("CTPS"));
    kit::LigarTexto(edtTitEleitoral, q, QStringLiteral("TIT_ELEITORAL"));
    kit::LigarTexto(edtPIS, q, QStringLiteral("PIS"));
    kit::LigarTexto(edtReservista, q, QStringLiteral("RESERVISTA"));
    kit::LigarTexto(edtMae, q, QStringLiteral("MAE"));
    kit::LigarTexto(edtPai, q, QStringLiteral("PAI"));
    kit::LigarLista(cbEstadoCivil, q, QStringLiteral("ESTADO_CIVIL"));
    kit::LigarTexto(edtNaturalidade, q, QStringLiteral("NATURALIDADE"));
    kit::LigarTexto(edtNacionalidade, q, QStringLiteral("NACIONALIDADE"));
    kit::LigarData(edtAdmissao, q, QStringLiteral("ADMISSAO"));
    kit::LigarData(edtDemissao, q, QStringLiteral("DEMISSAO"));
    kit::LigarValor(edtSalario, q, QStringLiteral("SALARIO"));
    kit::LigarLista(cbBanco, q, QStringLiteral("BANCO_ID"));
    kit::LigarTexto(edtNumAgencia, q, QStringLiteral("NUM_AGENCIA"));
    kit::LigarTexto(edtDigAgencia, q, QStringLiteral("DIG_NUM_AGENCIA"));
    kit::LigarTexto(edtNumConta, q, QStringLiteral("NUM_CONTA"));
    kit::LigarTexto(edtDigConta, q, QStringLiteral("DIG_NUM_CONTA"));
    kit::LigarLista(cbPixTipo, q, QStringLiteral("PIX_TIPO"));
    kit::LigarTexto(edtPixChave, q, QStringLiteral("PIX_CHAVE"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));

    // The model is only a view over the shared query: the form owns the model, LancamentoData owns
    // the query. Without LancamentoData the tab stays with a grid that has no model and no
    // columns, and showEvent and the destructor skip the query as well.
    if (LancamentoData) {
        FLancamentos = new TDataSetModel(&LancamentoData->qrResLancamentos, this);
        grdLancamentos->SetModel(FLancamentos);
        grdLancamentos->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"));
        grdLancamentos->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
        grdLancamentos->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
        // Expenses and transfers in red, incomes in the normal style.
        grdLancamentos->SetContentStyleHandler([this](int row, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
            // The column argument is ignored, so a whole row takes one style. Only TIPO 0 is
            // normal and any other value is red; a value that can't be converted to a number also
            // gives 0, hence the normal style.
            const int tipo = grdLancamentos->Value(row, QStringLiteral("TIPO")).toInt();
            return tipo == 0 ? TClienteDataViews::stProgNormal() : TClienteDataViews::stProgRed();
        });
    }

    FDocumentos = new TEditsDocumento(this);
    FDocumentos->Adicionar(edtCPF, false);

    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btMudarTipo, &QAbstractButton::clicked, this, [this] {
        // The kind is read at each click because MudarTipo may have changed it since the last one.
        // With TIPO_CLIENTE at 2, "Colaborador" is hidden and the other three are offered; a code
        // outside 0 to 3 would leave all four visible.
        const int atual = campo("TIPO_CLIENTE").asInteger();
        for (QAction *a : pmnMudarTipo->actions())
            a->setVisible(a->data().toInt() != atual);
        // Opens the menu just below the button's lower left corner. popup() returns at once, so
        // the change happens later, through the handler of the chosen action.
        pmnMudarTipo->popup(btMudarTipo->mapToGlobal(QPoint(0, btMudarTipo->height())));
    });
    pcPaginas->setCurrentIndex(0);
}

// Child widgets and the entries model are deleted only after this body ends, so the lists and the
// grid still exist while it runs. If the form was never shown, FResEmprestado is false and the
// shared query is left alone.
TColaboradorForm::~TColaboradorForm()
{
    kit::LiberarListaLookup(cbBanco);
    kit::LiberarListaLookup(cbCargo);
    if (!LancamentoData || !FResEmprestado)
        return;
    // The shared query goes back as it was found.
    THIBQuery &res = LancamentoData->qrResLancamentos;
    kit::Protegido([&] {
        res.close();
        // A query found open gets its saved condition back before it reopens, because the
        // condition has to be in place when the query runs. One found closed simply stays closed.
        if (FResAberto) {
            res.MacroByName(QStringLiteral("Condition1")).setValue(FResCondicao);
            res.open();
        }
    });
}

// Runs the dialog on the record cliente() is already on; nothing here opens or moves that dataset,
// so the caller must do it first. FGravar is set before exec() because btnSalvarClick needs it.
// The form is a local object, so its destructor has already given the entries query back when the
// caller receives mrOk or mrCancel.
int TColaboradorForm::ShowColaborador(bool Novo, const TDialogosCliente::TGravar &aGravar)
{
    TColaboradorForm form;
    form.FNovo = Novo;
    form.FGravar = aGravar;
    return form.exec();
}

// Qt calls this for Esc and for the window's close button too, so those also return kit::mrCancel
// instead of Qt's own Rejected code. It only ends the dialog and does not touch the edits held in
// the dataset.
void TColaboradorForm::reject() { done(kit::mrCancel); }

// Fills in what depends on the record. Spontaneous events come from the window system, for
// instance when a minimized window is restored, and must not reload anything.
void TColaboradorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    kit::Protegido([&] {
        mostrarTipo();
        // The query is borrowed once per form. If a second show got in here, it would save the
        // form's own condition as the original one, and the destructor would restore the wrong
        // list.
        if (LancamentoData && !FResEmprestado) {
            THIBQuery &res = LancamentoData->qrResLancamentos;
            // Set before the query is touched, so the destructor still restores it if the opening
            // below fails.
            FResEmprestado = true;
            FResAberto = res.active();
            if (FResAberto) {
                res.setTag(1);
                // Has to be read before AbrirResLancamentos, which opens the same query for this
                // form's own purpose.
                FResCondicao = res.MacroByName(QStringLiteral("Condition1")).value();
                res.close();
            }
            // Asks for the entries of this record's ID, with a null date as the start and today as
            // the end.
            LancamentoData->AbrirResLancamentos(QDate(), QDate::currentDate(), campo("ID").asInteger());
        }
        edtNome->setFocus();
    });
}

// Shows the record's current kind in the header and in the window title. It must be called again
// after each change of TIPO_CLIENTE, as MudarTipo does, or both texts go stale.
void TColaboradorForm::mostrarTipo()
{
    lbTipo->setText(TipoClienteTexto());
    setWindowTitle(TipoClienteTexto());
}

// Changes the kind in the dataset only; storing it is left to Salvar. The dataset is put into
// editing before the field is written, and the texts are refreshed last so that they show the new
// kind. Choosing "Fornecedor", for example, arrives here as 1. The dialog keeps its employee
// layout whatever the new kind is.
void TColaboradorForm::MudarTipo(int aTipoCliente)
{
    EditarDataSet(cliente());
    campo("TIPO_CLIENTE").setAsInteger(aTipoCliente);
    mostrarTipo();
}

// Checks, saves and closes, in that order. Either early return leaves the dialog open with the
// user's input, so that it can be corrected and saved again.
void TColaboradorForm::btnSalvarClick()
{
    // Comes first so that a value still being typed leaves its control and reaches the record
    // before the check reads it.
    DesfocarControleAtivo(this);
    setResult(kit::mrNone);
    TCamposCliente campos;
    campos.SoCPF = true;
    // Gives the check the control that belongs to a field name. Only CPF has one here; for any
    // other name the answer is null, so a field added to the check needs its own case to be found.
    if (!VerificarClienteAoSalvar(campos, [this](const QString &c) -> QWidget * {
            return c == u"CPF" ? edtCPF : nullptr;
        }))
        return;
    // The caller's save callback is handed on here, and a false result counts as not saved, so
    // mrOk is never returned for a record that failed to save.
    if (!GravarClienteNoEditor(FGravar))
        return;
    done(kit::mrOk);
}
