/*
 * Adds or edits one address row of ClienteData's qrEnderecos in a modal dialog. MostrarEndereco
 * prepares the row, runs the form over it and then settles whatever is still pending, so the row
 * must be current before the form is built. The constructor binds the inputs to the fields, and
 * the address search writes to the same row. Confirming posts inside done(), which keeps the
 * dialog open if the post fails; cancelling drops the changes after the form is gone.
 */
#include "contacts/ui/TEnderecoForm.h"

#include "accounts/TCategoriaAux.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TBuscaCep.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TCaixaBuscaEndereco.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Kept apart from Qt::UserRole, which holds the city's ID, so that one item can carry both.
constexpr int PapelSigla = Qt::UserRole + 1;

// Needs a live ClienteData, as the pointer is not tested.
TIBQuery &enderecos() { return ClienteData->qrEnderecos; }
TField &campo(const char *aNome) { return enderecos().fieldByName(QString::fromLatin1(aNome)); }

QLineEdit *edit(const QString &aNome, int aMax, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(aNome);
    e->setMaxLength(aMax);
    return e;
}

// The label's name comes from the buddy's, less its first three characters: edtBairro gives
// lblBairro. The buddy must be named first.
QLabel *rotulo(const QString &aTexto, QWidget *aBuddy, QWidget *parent)
{
    auto *l = new QLabel(aTexto, parent);
    l->setObjectName(QStringLiteral("lbl") + aBuddy->objectName().mid(3));
    l->setBuddy(aBuddy);
    return l;
}

} // namespace

// Builds the widgets, loads the cities and binds the fields, in that order, so the city items
// exist when CIDADE_ID is bound to them.
TEnderecoForm::TEnderecoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EnderecoForm"));
    setWindowTitle(QStringLiteral("Endereço"));
    setMinimumWidth(520);

    cbNome = new QComboBox(this);
    cbNome->setObjectName(QStringLiteral("cbNome"));
    // The four names are suggestions: the user may type another, and NoInsert keeps that text from
    // being added to the list.
    cbNome->setEditable(true);
    cbNome->setInsertPolicy(QComboBox::NoInsert);
    cbNome->addItems({QStringLiteral("Residencial"), QStringLiteral("Comercial"), QStringLiteral("Entrega"),
                      QStringLiteral("Cobrança")});
    // The inner line edit exists only once the list is editable, so this has to follow
    // setEditable.
    cbNome->lineEdit()->setObjectName(QStringLiteral("edtNome"));
    cbNome->lineEdit()->setMaxLength(50);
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
    edtContato = edit(QStringLiteral("edtContato"), 50, this);
    edtReferencia = edit(QStringLiteral("edtReferencia"), 100, this);
    edtTelefone = edit(QStringLiteral("edtTelefone"), 20, this);

    // The search box: its edit and its button.
    pnBusca = new TCaixaBuscaEndereco(this);
    // Shortcuts to the box's own controls; recolherBusca() hides the first and keeps the second in
    // view.
    edtBusca = pnBusca->edtBusca;
    btBuscar = pnBusca->btBuscar;

    btSalvar = TznButton::DialogButton(this, QStringLiteral("btSalvar"), QStringLiteral("Salvar"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);

    auto *grade = new QGridLayout;
    int linha = 0;
    grade->addWidget(rotulo(QStringLiteral("Nome"), cbNome, this), linha, 0);
    grade->addWidget(cbNome, linha, 1);
    grade->addWidget(pnBusca, linha, 2, 1, 3, Qt::AlignRight);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Rua, Av,"), edtLogradouro, this), linha, 0);
    grade->addWidget(edtLogradouro, linha, 1, 1, 4);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Número"), edtNumero, this), linha, 0);
    grade->addWidget(edtNumero, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("Complemento"), edtComplemento, this), linha, 2);
    grade->addWidget(edtComplemento, linha, 3, 1, 2);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Bairro"), edtBairro, this), linha, 0);
    grade->addWidget(edtBairro, linha, 1, 1, 4);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Cidade"), cbCidade, this), linha, 0);
    grade->addWidget(cbCidade, linha, 1, 1, 3);
    grade->addWidget(lblUF, linha, 4);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("CEP"), edtCEP, this), linha, 0);
    grade->addWidget(edtCEP, linha, 1);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Contato"), edtContato, this), linha, 0);
    grade->addWidget(edtContato, linha, 1, 1, 4);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Referência"), edtReferencia, this), linha, 0);
    grade->addWidget(edtReferencia, linha, 1, 1, 4);
    ++linha;
    grade->addWidget(rotulo(QStringLiteral("Telefone"), edtTelefone, this), linha, 0);
    grade->addWidget(edtTelefone, linha, 1);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addStretch();
    layout->addLayout(botoes);

    // Cities from the city view, each with its state code.
    if (CategoriaAux) {
        TDataSet &cid = CategoriaAux->qrViewCidade;
        if (!cid.active())
            cid.open();
        // All rows are loaded first because the loop counts loaded rows and would otherwise miss
        // the rest.
        cid.fetchAll();
        const int fId = cid.fieldByName(QStringLiteral("ID")).index();
        const int fNome = cid.fieldByName(QStringLiteral("NOME")).index();
        const int fSigla = cid.fieldByName(QStringLiteral("SIGLA")).index();
        cbCidade->setUpdatesEnabled(false);
        for (int r = 0, n = cid.loadedRecordCount(); r < n; ++r) {
            cbCidade->addItem(cid.valueAt(r, fNome).toString(), cid.valueAt(r, fId).toInt());
            // The item just added is the last one, so count() - 1 is its index.
            cbCidade->setItemData(cbCidade->count() - 1, cid.valueAt(r, fSigla).toString(), PapelSigla);
        }
        cbCidade->setUpdatesEnabled(true);
    }

    TIBQuery &q = enderecos();
    kit::DBLink *nome = kit::LigarTexto(cbNome->lineEdit(), q, QStringLiteral("NOME"));
    // Choosing an item sets the line edit from code, which sends no textEdited, so the chosen name
    // is written to the field explicitly. With the link as context, the connection ends when the
    // link is destroyed.
    connect(cbNome, &QComboBox::textActivated, nome, [nome](const QString &t) { nome->Write(t); });
    kit::LigarTexto(edtLogradouro, q, QStringLiteral("LOGRADOURO"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("NUMERO"));
    kit::LigarTexto(edtComplemento, q, QStringLiteral("COMPLEMENTO"));
    kit::LigarTexto(edtBairro, q, QStringLiteral("BAIRRO"));
    kit::LigarLista(cbCidade, q, QStringLiteral("CIDADE_ID"));
    // In this dialog the CEP is plain text with no mask, so it is kept with the punctuation the
    // user gives it.
    kit::LigarTexto(edtCEP, q, QStringLiteral("CEP"));
    kit::LigarTexto(edtContato, q, QStringLiteral("CONTATO"));
    kit::LigarTexto(edtReferencia, q, QStringLiteral("REFERENCIA"));
    kit::LigarTexto(edtTelefone, q, QStringLiteral("TELEFONE"));
    connect(cbCidade, &QComboBox::currentIndexChanged, this, &TEnderecoForm::mostrarUF);

    connect(btBuscar, &QToolButton::clicked, this, &TEnderecoForm::BuscarClick);
}

TEnderecoForm::~TEnderecoForm() = default;

// With Novo a row is appended for the client; without it the current row is edited and aClienteId
// is not used. Returns true when the user confirmed and the row was accepted.
bool TEnderecoForm::MostrarEndereco(int aClienteId, bool Novo)
{
    TIBQuery &q = enderecos();
    if (Novo) {
        q.append();
        // The keys are set before the form opens: it has no inputs for them, and the post in
        // done() needs them in place.
        campo("ID").setAsInteger(ConexaoAtual().IdGenerator());
        campo("CLIENTE_ID").setAsInteger(aClienteId);
    }
    bool confirmado = false;
    {
        // The inner block destroys the form before the row is cancelled or posted below.
        TEnderecoForm form(kit::DesktopGateway::MainForm());
        confirmado = form.exec() == kit::mrOk;
    }
    // Drops the edits, or the whole row if it was just appended. A cancelled dialog with nothing
    // changed is in neither state and skips this.
    if (!confirmado && (q.state() == dsEdit || q.state() == dsInsert))
        q.cancel();
    // A confirmed row was posted by done() and a cancelled one has just left these states, so in
    // both cases there is normally nothing left to post here.
    if (q.state() == dsEdit || q.state() == dsInsert)
        q.post();
    return confirmado;
}

void TEnderecoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window also sends a show event; it must not fold the search box again
    // or move the focus.
    if (event->spontaneous())
        return;
    // The city was bound before the list's signal was connected, so the first state code is shown
    // by hand.
    mostrarUF();
    // A row with a street shows only the button; the box opens on demand.
    recolherBusca(!campo("LOGRADOURO").asString().trimmed().isEmpty());
    cbNome->setFocus();
}

void TEnderecoForm::recolherBusca(bool on)
{
    // Remembered because the same button has two jobs, and BuscarClick() chooses between them by
    // this flag.
    m_recolhida = on;
    edtBusca->setVisible(!on);
    // Folded, the box is as wide as its button. Open, it takes the width of the street edit but at
    // least 240: 400 stays 400, 180 becomes 240.
    if (on)
        pnBusca->setFixedWidth(pnBusca->btBuscar->width());
    else
        pnBusca->setFixedWidth(std::max(edtLogradouro->width(), 240));
}

void TEnderecoForm::mostrarUF()
{
    // With no city selected the index is -1 and the label is cleared.
    const int i = cbCidade->currentIndex();
    lblUF->setText(i >= 0 ? cbCidade->itemData(i, PapelSigla).toString() : QString());
}

void TEnderecoForm::BuscarClick()
{
    // The first click on a folded box just opens it for typing; the search runs from the next one.
    if (m_recolhida) {
        recolherBusca(false);
        edtBusca->setFocus();
        return;
    }
    const std::optional<TEnderecoCep> achado = pnBusca->Buscar();
    // Without a result the row keeps its address.
    if (!achado)
        return;
    try {
        // Besides the city's ID, this row has fields for the city's name and state code, so those
        // two names are passed as well.
        AplicarEnderecoEncontrado(enderecos(), *achado, QStringLiteral("CEP"), QStringLiteral("LOGRADOURO"),
                                  QStringLiteral("BAIRRO"), QStringLiteral("CIDADE_ID"), QStringLiteral("CIDADE_NOME"),
                                  QStringLiteral("ESTADO_SIGLA"));
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    // The search leaves the house number to the user, so the focus goes there; after an error it
    // does not move.
    edtNumero->setFocus();
}

void TEnderecoForm::done(int r)
{
    if (r == kit::mrOk) {
        // Comes before the post so that an edit which hands over its value on losing focus has
        // done so.
        DesfocarControleAtivo(this);
        TIBQuery &q = enderecos();
        // A refused or failed post keeps the editor open.
        if ((q.state() == dsEdit || q.state() == dsInsert) && !kit::Protegido([&q] { q.post(); }))
            return;
    } else {
        // Esc and any other result count as a cancel, and MostrarEndereco then drops the pending
        // row.
        r = kit::mrCancel;
    }
    QDialog::done(r);
}
