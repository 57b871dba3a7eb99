/*
 * Collects the data of a payee and one address in a compact dialog whose controls are bound
 * straight to the datasets of ClienteData. The constructor creates and binds the controls,
 * ShowCliente then sets the options, and the show event adapts the layout and opens the address
 * rows. TIPO_PESSOA in the current row, together with FExibirDocs, decides which fields are
 * visible. Saving checks the row, writes it through the FGravar callback and closes only if both
 * succeed; the full TClienteForm can take over the same row instead.
 */
#include "contacts/ui/TNovoClienteForm.h"

#include "accounts/TCategoriaAux.h"
#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "base/kxDialogs.h"
#include "base/kxFuncAuxUtils.h"
#include "contacts/ui/EdicaoCliente.h"
#include "contacts/ui/TCaixaBuscaEndereco.h"
#include "contacts/ui/TClienteForm.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace FormCliente;

} // namespace

// Dereferences ClienteData, which must therefore exist before the dialog is built. The options are
// not known yet at this point: ShowCliente sets them afterwards, so what depends on them is worked
// out again in showEvent.
TNovoClienteForm::TNovoClienteForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NovoClienteForm"));
    setMinimumWidth(560);
    TDataSet &q = cliente();
    TDataSet &end = ClienteData->qrEnderecos;

    lbTipo = new QLabel(QStringLiteral("Tipo"), this);
    lbTipo->setObjectName(QStringLiteral("lbTipo"));
    btEmpresa = TznButton::DialogButton(this, QStringLiteral("btEmpresa"), QStringLiteral("Empresa"), 0, daNone);
    btEmpresa->setCheckable(true);
    btPessoaFisica = TznButton::DialogButton(this, QStringLiteral("btPessoaFisica"), QStringLiteral("Pessoa Física"), 0,
                                             daNone);
    btPessoaFisica->setCheckable(true);
    edtNome = edit(QStringLiteral("edtNome"), 100, this);
    lbNome = rotulo(QStringLiteral("Nome"), edtNome, this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    edtRazaoSocial = edit(QStringLiteral("edtRazaoSocial"), 100, this);
    lbRazaoSocial = rotulo(QStringLiteral("Razão Social"), edtRazaoSocial, this);
    lbRazaoSocial->setObjectName(QStringLiteral("lbRazaoSocial"));
    edtEmail = edit(QStringLiteral("edtEmail"), 100, this);
    edtTelefone = edit(QStringLiteral("edtTelefone"), 20, this);
    edtCelular = edit(QStringLiteral("edtCelular"), 20, this);
    mmObservacoes = new QPlainTextEdit(this);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    mmObservacoes->setFixedHeight(50);
    cbTipoContribuinte = new QComboBox(this);
    cbTipoContribuinte->setObjectName(QStringLiteral("cbTipoContribuinte"));
    // The item data, not the position, carries the value: 1 for "Consumidor Final" and 0 for
    // "Contribuinte", the same numbers MudarTipoPessoa writes to TIPO_CONTRIBUINTE.
    cbTipoContribuinte->addItem(QStringLiteral("Consumidor Final"), 1);
    cbTipoContribuinte->addItem(QStringLiteral("Contribuinte"), 0);

    // The document edits and their labels are children of a panel, so showing or hiding pnDocsPJ
    // or pnDocsPF switches the whole group at once.
    pnDocsPJ = new QWidget(this);
    pnDocsPJ->setObjectName(QStringLiteral("pnDocsPJ"));
    edtCNPJ = edit(QStringLiteral("edtCNPJ"), 18, pnDocsPJ);
    edtInscEstadual = edit(QStringLiteral("edtInscEstadual"), 20, pnDocsPJ);
    edtInscMunicipal = edit(QStringLiteral("edtInscMunicipal"), 20, pnDocsPJ);
    auto *gPJ = new QGridLayout(pnDocsPJ);
    gPJ->setContentsMargins(0, 0, 0, 0);
    gPJ->addWidget(rotulo(QStringLiteral("CNPJ"), edtCNPJ, pnDocsPJ), 0, 0);
    gPJ->addWidget(edtCNPJ, 0, 1);
    gPJ->addWidget(rotulo(QStringLiteral("Insc. Estadual"), edtInscEstadual, pnDocsPJ), 0, 2);
    gPJ->addWidget(edtInscEstadual, 0, 3);
    gPJ->addWidget(rotulo(QStringLiteral("Insc. Municipal"), edtInscMunicipal, pnDocsPJ), 1, 0);
    gPJ->addWidget(edtInscMunicipal, 1, 1);
    pnDocsPF = new QWidget(this);
    pnDocsPF->setObjectName(QStringLiteral("pnDocsPF"));
    edtCPF = edit(QStringLiteral("edtCPF"), 14, pnDocsPF);
    edtInscEstadualPF = edit(QStringLiteral("edtInscEstadualPF"), 20, pnDocsPF);
    auto *gPF = new QGridLayout(pnDocsPF);
    gPF->setContentsMargins(0, 0, 0, 0);
    gPF->addWidget(rotulo(QStringLiteral("CPF"), edtCPF, pnDocsPF), 0, 0);
    gPF->addWidget(edtCPF, 0, 1);
    gPF->addWidget(rotulo(QStringLiteral("Insc. Estadual"), edtInscEstadualPF, pnDocsPF), 0, 2);
    gPF->addWidget(edtInscEstadualPF, 0, 3);
    cbSexo = new QComboBox(this);
    cbSexo->setObjectName(QStringLiteral("cbSexo"));
    // Starts with two entries. AplicarDocumentos adds or removes a third at index 2 and recognises
    // it by a count of 3, so another fixed entry here would break that test.
    cbSexo->addItem(QStringLiteral("Feminino"), 0);
    cbSexo->addItem(QStringLiteral("Masculino"), 1);
    auto *lbSexo = rotulo(QStringLiteral("Sexo"), cbSexo, this);
    // The label is a local variable; AplicarDocumentos finds it again by this object name.
    lbSexo->setObjectName(QStringLiteral("lbSexo"));

    edtLogradouro = edit(QStringLiteral("edtLogradouro"), 200, this);
    edtNumero = edit(QStringLiteral("edtNumero"), 10, this);
    edtComplemento = edit(QStringLiteral("edtComplemento"), 50, this);
    edtBairro = edit(QStringLiteral("edtBairro"), 50, this);
    cbCidade = new QComboBox(this);
    cbCidade->setObjectName(QStringLiteral("cbCidade"));
    lblUF = new QLabel(this);
    lblUF->setObjectName(QStringLiteral("lblUF"));
    lblUF->setMinimumWidth(24);
    edtCEP = edit(QStringLiteral("edtCEP"), 10, this);
    pnBusca = new TCaixaBuscaEndereco(this);
    auto *lbPesquisar = new QLabel(QStringLiteral("Pesquisar"), this);
    lbPesquisar->setBuddy(pnBusca->edtBusca);

    // Salvar and "Mais detalhes..." carry 0 where Cancelar carries 2: their handlers call done()
    // themselves, and only after their work has succeeded.
    btnSalvar = TznButton::DialogButton(this, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    btMaisDetalhes = TznButton::DialogButton(this, QStringLiteral("btMaisDetalhes"), QStringLiteral("Mais detalhes..."),
                                             0, daNone);

    auto *g = new QGridLayout;
    // l moves on with the last widget of a row. The type buttons take row 0 and the registered
    // name row 1; "Telefone" and "Celular" share row 4. The two document panels have rows of their
    // own, 5 and 6, of which one at most is in use.
    int l = 0;
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(lbTipo);
    tipo->addSpacing(10);
    tipo->addWidget(btEmpresa);
    tipo->addWidget(btPessoaFisica);
    tipo->addStretch();
    g->addLayout(tipo, l++, 0, 1, 4);
    g->addWidget(lbRazaoSocial, l, 0);
    g->addWidget(edtRazaoSocial, l++, 1, 1, 3);
    g->addWidget(lbNome, l, 0);
    g->addWidget(edtNome, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("E-mail"), edtEmail, this), l, 0);
    g->addWidget(edtEmail, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Telefone"), edtTelefone, this), l, 0);
    g->addWidget(edtTelefone, l, 1);
    g->addWidget(rotulo(QStringLiteral("Celular"), edtCelular, this), l, 2);
    g->addWidget(edtCelular, l++, 3);
    g->addWidget(pnDocsPJ, l++, 0, 1, 4);
    g->addWidget(pnDocsPF, l++, 0, 1, 4);
    g->addWidget(lbSexo, l, 0);
    g->addWidget(cbSexo, l, 1);
    g->addWidget(rotulo(QStringLiteral("Contribuinte"), cbTipoContribuinte, this), l, 2);
    g->addWidget(cbTipoContribuinte, l++, 3);
    g->addWidget(lbPesquisar, l, 0);
    g->addWidget(pnBusca, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Rua, Av,"), edtLogradouro, this), l, 0);
    g->addWidget(edtLogradouro, l, 1);
    g->addWidget(rotulo(QStringLiteral("Número"), edtNumero, this), l, 2);
    g->addWidget(edtNumero, l++, 3);
    g->addWidget(rotulo(QStringLiteral("Complemento"), edtComplemento, this), l, 0);
    g->addWidget(edtComplemento, l, 1);
    g->addWidget(rotulo(QStringLiteral("Bairro"), edtBairro, this), l, 2);
    g->addWidget(edtBairro, l++, 3);
    auto *cidade = new QHBoxLayout;
    cidade->addWidget(cbCidade, 1);
    cidade->addWidget(lblUF);
    g->addWidget(rotulo(QStringLiteral("Cidade"), cbCidade, this), l, 0);
    g->addLayout(cidade, l, 1);
    g->addWidget(rotulo(QStringLiteral("CEP"), edtCEP, this), l, 2);
    g->addWidget(edtCEP, l++, 3);
    g->addWidget(rotulo(QStringLiteral("Notas"), mmObservacoes, this), l, 0);
    g->addWidget(mmObservacoes, l++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btMaisDetalhes);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(g);
    raiz->addStretch();
    raiz->addLayout(botoes);

    // CategoriaAux may be null, here and in the destructor. The query is opened before
    // PrepararCidades runs and is left alone if it is already active.
    if (CategoriaAux && !CategoriaAux->qrViewPais.active())
        CategoriaAux->qrViewPais.open();
    PrepararCidades(cbCidade, lblUF);

    kit::LigarTexto(edtNome, q, QStringLiteral("NOME"));
    kit::LigarTexto(edtRazaoSocial, q, QStringLiteral("RAZAO_SOCIAL"));
    kit::LigarTexto(edtEmail, q, QStringLiteral("EMAIL"));
    kit::LigarTexto(edtTelefone, q, QStringLiteral("TELEFONE"));
    kit::LigarTexto(edtCelular, q, QStringLiteral("CELULAR"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));
    kit::LigarLista(cbTipoContribuinte, q, QStringLiteral("TIPO_CONTRIBUINTE"));
    kit::LigarDocumento(edtCNPJ, q, QStringLiteral("CNPJ"), true);
    kit::LigarTexto(edtInscEstadual, q, QStringLiteral("INSCESTADUAL"));
    kit::LigarTexto(edtInscMunicipal, q, QStringLiteral("INSCMUNICIPAL"));
    kit::LigarDocumento(edtCPF, q, QStringLiteral("CPF"), false);
    // Bound to the same INSCESTADUAL field as edtInscEstadual in the company panel. The two panels
    // are never visible together, so the user sees a single edit for it.
    kit::LigarTexto(edtInscEstadualPF, q, QStringLiteral("INSCESTADUAL"));
    kit::LigarLista(cbSexo, q, QStringLiteral("SEXO"));
    kit::LigarTexto(edtLogradouro, end, QStringLiteral("LOGRADOURO"));
    kit::LigarTexto(edtNumero, end, QStringLiteral("NUMERO"));
    kit::LigarTexto(edtComplemento, end, QStringLiteral("COMPLEMENTO"));
    kit::LigarTexto(edtBairro, end, QStringLiteral("BAIRRO"));
    kit::LigarLista(cbCidade, end, QStringLiteral("CIDADE_ID"));
    kit::LigarTexto(edtCEP, end, QStringLiteral("CEP"));

    FDocumentos = new TEditsDocumento(this);
    FDocumentos->Adicionar(edtCNPJ, true);
    // The CPF is checked only while the documents show.
    FDocumentos->Adicionar(edtCPF, false, [this] { return FExibirDocs; });

    // The filter gives these two edits the F3 key handled in eventFilter.
    edtNome->installEventFilter(this);
    edtRazaoSocial->installEventFilter(this);
    // clicked is not emitted by setChecked, so AplicarDocumentos can set the check marks without
    // coming back into MudarTipoPessoa.
    kit::Ligar(btEmpresa, &QAbstractButton::clicked, this, [this] { MudarTipoPessoa(1); });
    kit::Ligar(btPessoaFisica, &QAbstractButton::clicked, this, [this] { MudarTipoPessoa(0); });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, [this] { btnSalvarClick(); });
    kit::Ligar(btMaisDetalhes, &QAbstractButton::clicked, this, [this] { btMaisDetalhesClick(); });
    kit::Ligar(pnBusca->btBuscar, &QAbstractButton::clicked, this, [this] { BuscarClick(); });
    // While the search box has the focus, Enter searches and Esc stays in the box.
    kit::Ligar(pnBusca, &TCaixaBuscaEndereco::FocoNaCaixa, this, [this](bool dentro) {
        btnSalvar->SetDefaultAction(dentro ? daNone : daDefault);
        btnCancelar->SetDefaultAction(dentro ? daNone : daCancel);
    });
    AplicarDocumentos();
}

TNovoClienteForm::~TNovoClienteForm()
{
    if (CategoriaAux && CategoriaAux->qrViewPais.active())
        CategoriaAux->qrViewPais.close();
}

// The members are set between construction and exec because showEvent reads FExibirDocs and the
// save handlers pass on FGravar. The return value is the one given to done(), mrOk after a
// successful save.
int TNovoClienteForm::ShowCliente(bool Novo, bool ExibirDocs, const TDialogosCliente::TGravar &aGravar)
{
    TNovoClienteForm form;
    form.FNovo = Novo;
    form.FExibirDocs = ExibirDocs;
    form.FGravar = aGravar;
    return form.exec();
}

// QDialog's own reject would end with 0; routing it through done() gives Esc the same mrCancel as
// a cancelled dialog.
void TNovoClienteForm::reject() { done(kit::mrCancel); }

// A TIPO_PESSOA of 1 is a company; any other value is treated as a person.
bool TNovoClienteForm::empresa() const { return campo("TIPO_PESSOA").asInteger() == 1; }

void TNovoClienteForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as a restore after minimizing, must not reopen
    // the address query or move the focus.
    if (event->spontaneous())
        return;
    kit::Protegido([&] {
        AplicarDocumentos();
        setWindowTitle(QStringLiteral("Novo ") + TipoClienteTexto());
        TIBQuery &end = ClienteData->qrEnderecos;
        // Reopened on the payee: rows typed into it before are kept only when it stays open.
        if (!end.active() || !end.updatesPending()) {
            // Closed before pClienteId is changed, so that open() runs the query with the ID of
            // the current payee and not with the previous one.
            end.close();
            end.paramByName(QStringLiteral("pClienteId")).setAsInteger(campo("ID").asInteger());
            end.open();
        }
        (empresa() ? edtRazaoSocial : edtNome)->setFocus();
    });
}

// Brings the visible fields in line with TIPO_PESSOA and FExibirDocs. It works from the current
// values alone and can be repeated freely; the constructor, showEvent and MudarTipoPessoa call it,
// the last after the field has changed.
void TNovoClienteForm::AplicarDocumentos()
{
    const bool pj = empresa();
    btEmpresa->setChecked(pj);
    btPessoaFisica->setChecked(!pj);
    lbNome->setText(pj ? QStringLiteral("Nome Fantasia") : QStringLiteral("Nome"));
    lbRazaoSocial->setVisible(pj);
    edtRazaoSocial->setVisible(pj);
    // With FExibirDocs off both panels are hidden; with it on, exactly one shows.
    pnDocsPJ->setVisible(pj && FExibirDocs);
    pnDocsPF->setVisible(!pj && FExibirDocs);
    cbSexo->setVisible(!pj);
    if (QWidget *l = findChild<QWidget *>(QStringLiteral("lbSexo")))
        l->setVisible(!pj);
    // "Outro" is offered with the documents only.
    const bool comOutro = cbSexo->count() == 3;
    // With documents on and 2 entries the third is added; on the next call the count is 3, both
    // sides are true and nothing happens. With documents off and 3 entries, index 2 is removed.
    if (FExibirDocs != comOutro) {
        if (FExibirDocs)
            cbSexo->addItem(QStringLiteral("Outro"), 2);
        else
            cbSexo->removeItem(2);
        // A stored SEXO of 2 has no matching entry until "Outro" is in the list, so the binding is
        // refreshed after the list changes.
        if (kit::DBLink *link = kit::DBLink::Of(cbSexo))
            link->Refresh();
    }
}

// Switches the row between company (1) and person (0), carrying the name across. A person with
// NOME "Alfa" becomes a company with RAZAO_SOCIAL "Alfa" and NOME still "Alfa". A company with
// RAZAO_SOCIAL "Alfa" and NOME "Beta" becomes a person with NOME "Alfa" and no RAZAO_SOCIAL.
void TNovoClienteForm::MudarTipoPessoa(int aTipo)
{
    if (campo("TIPO_PESSOA").asInteger() == aTipo) {
        // A click on the button already checked makes Qt uncheck it. Applying the layout again
        // restores the mark, and the row is not touched.
        AplicarDocumentos();
        return;
    }
    TDataSet &q = cliente();
    // Comes before the first field write and after the test for an unchanged type, so clicking the
    // current type does not start an edit.
    EditarDataSet(q);
    campo("TIPO_PESSOA").setAsInteger(aTipo);
    if (aTipo == 1) {
        // The name typed so far is the registered name; NOME keeps it as trade name.
        campo("TIPO_CONTRIBUINTE").setAsInteger(0);
        campo("RAZAO_SOCIAL").setValue(campo("NOME").value());
    } else {
        campo("TIPO_CONTRIBUINTE").setAsInteger(1);
        // The copy must precede the clear below, or the name would be lost.
        campo("NOME").setValue(campo("RAZAO_SOCIAL").value());
        campo("RAZAO_SOCIAL").clear();
    }
    // Runs before the focus is set, because edtRazaoSocial is hidden for a person and a hidden
    // edit cannot take the focus right away.
    AplicarDocumentos();
    (aTipo == 1 ? edtRazaoSocial : edtNome)->setFocus();
}

bool TNovoClienteForm::eventFilter(QObject *watched, QEvent *event)
{
    // F3 in a name edit: first letters in capitals.
    auto *e = qobject_cast<QLineEdit *>(watched);
    // The event type is tested before the cast to QKeyEvent, which is valid only for key events.
    // Other keys and other widgets go on to QDialog.
    if (e && (e == edtNome || e == edtRazaoSocial) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        kit::Protegido([&] {
            const QString texto = PrimeirasMaiusculas(e->text());
            // Writes through the binding and not with setText, so the change goes to the bound
            // field. An empty text is written as a null value, not as an empty string.
            if (kit::DBLink *link = kit::DBLink::Of(e))
                link->Write(texto.isEmpty() ? QVariant() : QVariant(texto));
        });
        // F3 is consumed here and does not reach the edit.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Gives VerificarClienteAoSalvar the edit that belongs to a field name. Only the two document
// fields have one; for other names the result is nullptr.
QWidget *TNovoClienteForm::editDoCampo(const QString &aCampo)
{
    if (aCampo == u"CNPJ")
        return edtCNPJ;
    if (aCampo == u"CPF")
        return edtCPF;
    return nullptr;
}

void TNovoClienteForm::btnSalvarClick()
{
    // Comes before the checks so that an edit that writes its text on losing the focus has done so
    // when the row is read.
    DesfocarControleAtivo(this);
    setResult(kit::mrNone);
    TCamposCliente campos;
    campos.Documentos = FExibirDocs;
    // When the check fails the dialog stays open with the row unsaved. Documentos tells the check
    // whether the document fields are on show.
    if (!VerificarClienteAoSalvar(campos, [this](const QString &c) { return editDoCampo(c); }))
        return;
    // A false result also keeps the dialog open; done(mrOk) is reached only after the write has
    // succeeded.
    if (!GravarClienteNoEditor(FGravar))
        return;
    done(kit::mrOk);
}

void TNovoClienteForm::btMaisDetalhesClick()
{
    DesfocarControleAtivo(this);
    TIBQuery &end = ClienteData->qrEnderecos;
    // An address still being edited or inserted is posted first, so the full form starts from a
    // finished row of the shared dataset.
    if (end.state() == dsEdit || end.state() == dsInsert)
        end.post();
    // The full form gets the same FGravar. If it ends with mrOk this dialog closes with mrOk too;
    // otherwise the user is back here with the dialog still open.
    if (TClienteForm::ShowCliente(true, FGravar) == kit::mrOk)
        done(kit::mrOk);
}

// Puts the address found by the search box into qrEnderecos. Without a result nothing in the
// dataset changes.
void TNovoClienteForm::BuscarClick()
{
    const std::optional<TEnderecoCep> achado = pnBusca->Buscar();
    if (!achado)
        return;
    try {
        TIBQuery &end = ClienteData->qrEnderecos;
        // A row still being inserted is reused, so a second search before posting replaces the
        // first address. In edit state the row is posted and a new one appended; in any other
        // state a new one is appended directly.
        if (end.state() != dsInsert) {
            if (end.state() == dsEdit)
                end.post();
            end.append();
        }
        // Set on every search, so a reused insert row receives a new ID as well. CLIENTE_ID ties
        // the address to the current payee.
        end.fieldByName(QStringLiteral("ID")).setAsInteger(ConexaoAtual().IdGenerator());
        end.fieldByName(QStringLiteral("CLIENTE_ID")).setAsInteger(campo("ID").asInteger());
        // The address is named after the checked type button: "Residencial" for a person,
        // "Comercial" for a company.
        end.fieldByName(QStringLiteral("NOME"))
            .setAsString(btPessoaFisica->isChecked() ? QStringLiteral("Residencial") : QStringLiteral("Comercial"));
        AplicarEnderecoEncontrado(end, *achado, QStringLiteral("CEP"), QStringLiteral("LOGRADOURO"),
                                  QStringLiteral("BAIRRO"), QStringLiteral("CIDADE_ID"));
    } catch (const std::exception &e) {
        // After an error the message is shown and the focus is not moved to the number.
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    // The lookup fills CEP, street, district and city; the number is left for the user to type.
    edtNumero->setFocus();
}
