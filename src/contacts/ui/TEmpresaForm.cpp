/*
 * Edits the current row of EmpresaData's qrEmpresa in a modal dialog. The constructor builds the
 * widgets, fills the lists and then binds the inputs to fields, so what the user types goes into
 * the row while the dialog is open. The logo and the address search write to the same row by their
 * own handlers, and the mostrar methods redraw what no link draws: the page of the person kind,
 * the state code and the picture. Confirming ends in done(), which posts the row and stays open
 * when the post fails; cancelling leaves the unposted changes to the caller. EmpresaData must
 * exist before the dialog is built.
 */
#include "contacts/ui/TEmpresaForm.h"

#include "accounts/TCategoriaAux.h"
#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "base/kxFuncAuxUtils.h"
#include "base/znDialogs.h"
#include "contacts/TBuscaCep.h"
#include "contacts/TEmpresaData.h"
#include "contacts/TPessoa.h"
#include "contacts/ui/TCaixaBuscaEndereco.h"
#include "data/DB.Utils.h"
#include "data/TIBQuery.h"
#include "base/Protegido.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item role of a city's state code. It has to differ from Qt::UserRole, where preencher keeps the
// key, or the code would overwrite the ID the link stores.
constexpr int PapelSigla = Qt::UserRole + 1;
// Side in pixels of the square logo label. Pictures are scaled to fit it with their proportions
// kept: 200 x 100 shows as 96 x 48.
constexpr int TamanhoLogo = 96;

// Looked up on each call and dereferenced without a null test, so it needs a live EmpresaData; the
// destructor, which may outlive the module, tests the pointer itself.
TIBQuery &empresa() { return *EmpresaData->qrEmpresa; }
TField &campo(const char *aNome) { return empresa().fieldByName(QString::fromLatin1(aNome)); }

// The limit counts characters, not bytes. On an edit that later gets an input mask Qt takes the
// length from the mask instead, so the CPF edit holds 14 characters whatever is passed here.
QLineEdit *edit(const QString &aNome, int aMax, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(aNome);
    e->setMaxLength(aMax);
    return e;
}

// Names the label after its buddy by swapping the first three characters: edtCPF gives lblCPF. The
// buddy must have its object name already. A mnemonic in the text would move the focus to the
// buddy.
QLabel *rotulo(const QString &aTexto, QWidget *aBuddy, QWidget *parent)
{
    auto *l = new QLabel(aTexto, parent);
    l->setObjectName(QStringLiteral("lbl") + aBuddy->objectName().mid(3));
    l->setBuddy(aBuddy);
    return l;
}

QComboBox *lista(const QString &aNome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(aNome);
    return c;
}

// Fills a list with the rows of a view: the key in Qt::UserRole.
void preencher(QComboBox *aLista, TDataSet &aView, const char *aTexto)
{
    // A view that is already open is used as it stands; one opened here is left open, since the
    // caller may go on reading it by row.
    if (!aView.active())
        aView.open();
    // The loop below is bounded by the rows already loaded, so without this the list could end
    // before the view does.
    aView.fetchAll();
    // Column positions are looked up once, ahead of the loop, and the rows are then read by
    // number.
    const int fId = aView.fieldByName(QStringLiteral("ID")).index();
    const int fTexto = aView.fieldByName(QString::fromLatin1(aTexto)).index();
    // Painting is held back while the items go in, so a long list such as the cities is drawn
    // once. Items are appended without clearing first: a second call on the same list would double
    // it.
    aLista->setUpdatesEnabled(false);
    for (int r = 0, n = aView.loadedRecordCount(); r < n; ++r)
        aLista->addItem(aView.valueAt(r, fTexto).toString(), aView.valueAt(r, fId).toInt());
    aLista->setUpdatesEnabled(true);
}

// A masked edit of a document or CEP: the mask shows the punctuation, the field keeps
// the digits (the CEP keeps its hyphen); an edit without digits is a null field.
class MascaraLink : public kit::DBLink
{
public:
    // The order matters: the mask is set first, so that the text Refresh() brings from the row is
    // laid out in it. textEdited reports the user's typing but not setText, so showing a value
    // does not write it back to the field.
    MascaraLink(QLineEdit *e, TDataSet *ds, const QString &field, const QString &aMascara, bool aHifenCep)
        : kit::DBLink(e, ds, field), m_edit(e), m_cep(aHifenCep)
    {
        e->setInputMask(aMascara);
        kit::Ligar(e, &QLineEdit::textEdited, this, [this](const QString &t) { Write(valor(t)); });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        // A null field becomes an empty text, which leaves just the mask's punctuation in view.
        const QString digitos = v.isValid() ? LimparDocumento(v.toString()) : QString();
        // Both sides are compared without punctuation. While the user types, the field already
        // holds the same digits, so the edit is left alone; setText would throw the cursor to the
        // end in the middle of a correction.
        if (LimparDocumento(m_edit->text()) != digitos)
            m_edit->setText(digitos);
    }

private:
    // Turns the edit's text into the value to store, the reverse of Show().
    QVariant valor(const QString &t) const
    {
        // Blanks are removed separately because positions of the mask not yet filled may come
        // through as spaces.
        const QString d = LimparDocumento(t).remove(QLatin1Char(' '));
        if (d.isEmpty())
            return QVariant();
        // The hyphen goes in from the sixth digit on: 12345 is stored as it is, 123456 as 12345-6
        // and 12345678 as 12345-678. A half-typed CEP therefore does not end in a hyphen.
        if (m_cep && d.size() > 5)
            return d.left(5) + QLatin1Char('-') + d.mid(5);
        return d;
    }

    QLineEdit *m_edit;
    // True for the CEP; the CPF and CNPJ links pass false and store bare digits.
    bool m_cep;
};

} // namespace

// Works in three stages that depend on each other: widgets and layout, then the items of the
// lists, then the links and signals. The items must be there before a list is bound, so that the
// row's key can be matched to one. The widgets have parents, so Qt deletes them with the dialog.
TEmpresaForm::TEmpresaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EmpresaForm"));
    setWindowTitle(QStringLiteral("Meus Dados"));
    setMinimumWidth(620);

    // Header: name, kind, ANTT, line of business and the documents of the kind.
    edtNome = edit(QStringLiteral("edtNome"), 100, this);
    lblNome = rotulo(QStringLiteral("Nome"), edtNome, this);
    cbTipo = lista(QStringLiteral("cbTipo"), this);
    // The item data are the values kept in TIPO_PESSOA, the same ones mostrarTipo() compares with.
    cbTipo->addItem(QStringLiteral("Pessoa Física"), int(tpPessoaFisica));
    cbTipo->addItem(QStringLiteral("Empresa"), int(tpPessoaJuridica));
    edtANTT = edit(QStringLiteral("edtANTT"), 8, this);
    // Accepts digits alone and also nothing at all, so the edit can be emptied. The edit is the
    // validator's parent and deletes it.
    edtANTT->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), edtANTT));
    cbRamo = lista(QStringLiteral("cbRamo"), this);

    pcDocumentos = new QStackedWidget(this);
    pcDocumentos->setObjectName(QStringLiteral("pcDocumentos"));
    tsPF = new QWidget(pcDocumentos);
    tsPF->setObjectName(QStringLiteral("tsPF"));
    edtCPF = edit(QStringLiteral("edtCPF"), 20, tsPF);
    edtNascimento = edit(QStringLiteral("edtNascimento"), 10, tsPF);
    cbSexo = lista(QStringLiteral("cbSexo"), tsPF);
    // The numbers are the keys stored in SEXO; changing them would change the meaning of rows
    // already saved.
    cbSexo->addItem(QStringLiteral("Feminino"), 0);
    cbSexo->addItem(QStringLiteral("Masculino"), 1);
    edtInscEstadualPF = edit(QStringLiteral("edtInscEstadualPF"), 20, tsPF);
    auto *gPF = new QGridLayout(tsPF);
    gPF->setContentsMargins(0, 0, 0, 0);
    gPF->addWidget(rotulo(QStringLiteral("CPF"), edtCPF, tsPF), 0, 0);
    gPF->addWidget(edtCPF, 0, 1);
    gPF->addWidget(rotulo(QStringLiteral("Nascimento"), edtNascimento, tsPF), 0, 2);
    gPF->addWidget(edtNascimento, 0, 3);
    gPF->addWidget(rotulo(QStringLiteral("Sexo"), cbSexo, tsPF), 1, 0);
    gPF->addWidget(cbSexo, 1, 1);
    gPF->addWidget(rotulo(QStringLiteral("Ins. Estadual"), edtInscEstadualPF, tsPF), 1, 2);
    gPF->addWidget(edtInscEstadualPF, 1, 3);
    tsPJ = new QWidget(pcDocumentos);
    tsPJ->setObjectName(QStringLiteral("tsPJ"));
    edtCNPJ = edit(QStringLiteral("edtCNPJ"), 20, tsPJ);
    edtInscEstadual = edit(QStringLiteral("edtInscEstadual"), 20, tsPJ);
    edtInscMunicipal = edit(QStringLiteral("edtInscMunicipal"), 20, tsPJ);
    auto *gPJ = new QGridLayout(tsPJ);
    gPJ->setContentsMargins(0, 0, 0, 0);
    gPJ->addWidget(rotulo(QStringLiteral("CNPJ"), edtCNPJ, tsPJ), 0, 0);
    gPJ->addWidget(edtCNPJ, 0, 1);
    gPJ->addWidget(rotulo(QStringLiteral("Ins. Estadual"), edtInscEstadual, tsPJ), 0, 2);
    gPJ->addWidget(edtInscEstadual, 0, 3);
    gPJ->addWidget(rotulo(QStringLiteral("Ins. Municipal"), edtInscMunicipal, tsPJ), 1, 0);
    gPJ->addWidget(edtInscMunicipal, 1, 1);
    // mostrarTipo() picks the page by its pointer and not by its index, so the order of these two
    // calls is free.
    pcDocumentos->addWidget(tsPF);
    pcDocumentos->addWidget(tsPJ);

    auto *cabecalho = new QGridLayout;
    cabecalho->addWidget(lblNome, 0, 0);
    cabecalho->addWidget(edtNome, 0, 1, 1, 3);
    cabecalho->addWidget(rotulo(QStringLiteral("Tipo"), cbTipo, this), 1, 0);
    cabecalho->addWidget(cbTipo, 1, 1);
    cabecalho->addWidget(rotulo(QStringLiteral("ANTT RNTRC"), edtANTT, this), 1, 2);
    cabecalho->addWidget(edtANTT, 1, 3);
    cabecalho->addWidget(rotulo(QStringLiteral("Ramo de ativ."), cbRamo, this), 2, 0);
    cabecalho->addWidget(cbRamo, 2, 1, 1, 3);
    cabecalho->addWidget(pcDocumentos, 3, 0, 1, 4);
    cabecalho->setColumnStretch(1, 1);
    cabecalho->setColumnStretch(3, 1);

    // Page "Geral": contacts, address with the search box, and the logo.
    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    auto *tsGeral = new QWidget(pcPaginas);
    tsGeral->setObjectName(QStringLiteral("tsGeral"));
    edtEmail = edit(QStringLiteral("edtEmail"), 100, tsGeral);
    edtWeb = edit(QStringLiteral("edtWeb"), 255, tsGeral);
    edtTelefone = edit(QStringLiteral("edtTelefone"), 20, tsGeral);
    edtCelular = edit(QStringLiteral("edtCelular"), 20, tsGeral);
    edtFax = edit(QStringLiteral("edtFax"), 20, tsGeral);
    edtContato = edit(QStringLiteral("edtContato"), 100, tsGeral);
    // The box is a widget of its own; edtBusca and btBuscar are shortcuts to its parts, not
    // further controls.
    pnBusca = new TCaixaBuscaEndereco(tsGeral);
    edtBusca = pnBusca->edtBusca;
    btBuscar = pnBusca->btBuscar;
    edtCEP = edit(QStringLiteral("edtCEP"), 10, tsGeral);
    edtEndereco = edit(QStringLiteral("edtEndereco"), 100, tsGeral);
    edtNumero = edit(QStringLiteral("edtNumero"), 10, tsGeral);
    edtComplemento = edit(QStringLiteral("edtComplemento"), 50, tsGeral);
    edtBairro = edit(QStringLiteral("edtBairro"), 50, tsGeral);
    cbCidade = lista(QStringLiteral("cbCidade"), tsGeral);
    lblUF = new QLabel(tsGeral);
    lblUF->setObjectName(QStringLiteral("lblUF"));
    lblUF->setMinimumWidth(24);
    imgLogo = new QLabel(tsGeral);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(TamanhoLogo, TamanhoLogo);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    // The logo buttons get 0 where Salvar and Cancelar get a modal result: their work is done by
    // the slots connected below, with the dialog still open.
    btCarregar = TznButton::DialogButton(tsGeral, QStringLiteral("btCarregar"), QStringLiteral("Carregar..."), 0,
                                         daNone);
    btLimpar = TznButton::DialogButton(tsGeral, QStringLiteral("btLimpar"), QStringLiteral("Limpar"), 0, daNone);

    auto *g = new QGridLayout(tsGeral);
    // Grid row in progress; a new line of fields starts with ++l, so a line can be inserted
    // without renumbering the rest.
    int l = 0;
    g->addWidget(rotulo(QStringLiteral("E-mail"), edtEmail, tsGeral), l, 0);
    g->addWidget(edtEmail, l, 1);
    g->addWidget(rotulo(QStringLiteral("Web"), edtWeb, tsGeral), l, 2);
    g->addWidget(edtWeb, l, 3, 1, 2);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Telefone"), edtTelefone, tsGeral), l, 0);
    g->addWidget(edtTelefone, l, 1);
    g->addWidget(rotulo(QStringLiteral("Celular"), edtCelular, tsGeral), l, 2);
    g->addWidget(edtCelular, l, 3, 1, 2);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Fax/Outro"), edtFax, tsGeral), l, 0);
    g->addWidget(edtFax, l, 1);
    g->addWidget(rotulo(QStringLiteral("Contato"), edtContato, tsGeral), l, 2);
    g->addWidget(edtContato, l, 3, 1, 2);
    ++l;
    g->addWidget(pnBusca, l, 1, 1, 4);
    ++l;
    g->addWidget(rotulo(QStringLiteral("CEP"), edtCEP, tsGeral), l, 0);
    g->addWidget(edtCEP, l, 1);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Rua, Av,"), edtEndereco, tsGeral), l, 0);
    g->addWidget(edtEndereco, l, 1, 1, 4);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Número"), edtNumero, tsGeral), l, 0);
    g->addWidget(edtNumero, l, 1);
    g->addWidget(rotulo(QStringLiteral("Complemento"), edtComplemento, tsGeral), l, 2);
    g->addWidget(edtComplemento, l, 3, 1, 2);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Bairro"), edtBairro, tsGeral), l, 0);
    g->addWidget(edtBairro, l, 1, 1, 4);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Cidade"), cbCidade, tsGeral), l, 0);
    g->addWidget(cbCidade, l, 1, 1, 3);
    g->addWidget(lblUF, l, 4);
    ++l;
    auto *lblImagem = new QLabel(QStringLiteral("Imagem"), tsGeral);
    lblImagem->setObjectName(QStringLiteral("lblImagem"));
    g->addWidget(lblImagem, l, 0, Qt::AlignTop);
    g->addWidget(imgLogo, l, 1, Qt::AlignLeft);
    auto *botoesLogo = new QVBoxLayout;
    botoesLogo->addWidget(btCarregar);
    botoesLogo->addWidget(btLimpar);
    botoesLogo->addStretch();
    g->addLayout(botoesLogo, l, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    pcPaginas->addTab(tsGeral, QStringLiteral("Geral"));

    // done() decides by this result whether the row is posted.
    btSalvar = TznButton::DialogButton(this, QStringLiteral("btSalvar"), QStringLiteral("Salvar"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabecalho);
    layout->addWidget(pcPaginas, 1);
    layout->addLayout(botoes);

    // Without CategoriaAux the dialog still opens, with the city and line of business lists empty.
    if (CategoriaAux) {
        preencher(cbRamo, CategoriaAux->qrViewCategoriaCli, "DESCRICAO");
        TDataSet &cid = CategoriaAux->qrViewCidade;
        preencher(cbCidade, cid, "NOME");
        // preencher added one item per row in the view's order to an empty list, so item r is row
        // r and the state code can be attached by the same number. The second bound keeps r within
        // the items.
        const int fSigla = cid.fieldByName(QStringLiteral("SIGLA")).index();
        for (int r = 0, n = cid.loadedRecordCount(); r < n && r < cbCidade->count(); ++r)
            cbCidade->setItemData(r, cid.valueAt(r, fSigla).toString(), PapelSigla);
    }

    TIBQuery &q = empresa();
    kit::LigarTexto(edtNome, q, QStringLiteral("NOME"));
    // This link is kept because its Written signal, connected below, tells when the kind has
    // reached the field.
    kit::DBLink *tipo = kit::LigarLista(cbTipo, q, QStringLiteral("TIPO_PESSOA"));
    kit::LigarTexto(edtANTT, q, QStringLiteral("ANTT_RNTRC"));
    kit::LigarLista(cbRamo, q, QStringLiteral("CATEGORIA_ID"));
    // The last argument false stores the digits without punctuation: 123.456.789-09 goes in as
    // 12345678909.
    new MascaraLink(edtCPF, &q, QStringLiteral("CPF"), QStringLiteral("999.999.999-99;_"), false);
    kit::LigarData(edtNascimento, q, QStringLiteral("NASCIMENTO"));
    kit::LigarLista(cbSexo, q, QStringLiteral("SEXO"));
    // INSCESTADUAL is bound twice, here and on the company page, so a number typed for one person
    // kind is still there after switching to the other.
    kit::LigarTexto(edtInscEstadualPF, q, QStringLiteral("INSCESTADUAL"));
    new MascaraLink(edtCNPJ, &q, QStringLiteral("CNPJ"), QStringLiteral("99.999.999/9999-99;_"), false);
    kit::LigarTexto(edtInscEstadual, q, QStringLiteral("INSCESTADUAL"));
    kit::LigarTexto(edtInscMunicipal, q, QStringLiteral("INSCMUNICIPAL"));
    kit::LigarTexto(edtEmail, q, QStringLiteral("EMAIL"));
    kit::LigarTexto(edtWeb, q, QStringLiteral("WEB"));
    kit::LigarTexto(edtTelefone, q, QStringLiteral("TELEFONE"));
    kit::LigarTexto(edtCelular, q, QStringLiteral("CELULAR"));
    kit::LigarTexto(edtFax, q, QStringLiteral("TELEFONE_OUTRO"));
    kit::LigarTexto(edtContato, q, QStringLiteral("CONTATO"));
    // True keeps the hyphen in the stored CEP, as in 12345-678.
    new MascaraLink(edtCEP, &q, QStringLiteral("CEP"), QStringLiteral("00000-999;_"), true);
    kit::LigarTexto(edtEndereco, q, QStringLiteral("ENDERECO"));
    kit::LigarTexto(edtNumero, q, QStringLiteral("ENDERECO_NUM"));
    kit::LigarTexto(edtComplemento, q, QStringLiteral("ENDERECO_COMP"));
    kit::LigarTexto(edtBairro, q, QStringLiteral("BAIRRO"));
    kit::LigarLista(cbCidade, q, QStringLiteral("CIDADE_ID"));
    // These are the masked edits, where a click can land in the middle of an empty mask; the other
    // edits keep Qt's usual mouse handling.
    for (QLineEdit *e : {edtCPF, edtCNPJ, edtCEP})
        e->installEventFilter(this);

    // The kind shows as soon as it is chosen (the link has written it already).
    kit::Ligar(tipo, &kit::DBLink::Written, this, &TEmpresaForm::mostrarTipo);
    // mostrarTipo() reads the field and not the list, so a call that comes before the write shows
    // the old kind; the call from Written then corrects it. Running twice just sets the same label
    // and page again.
    kit::Ligar(cbTipo, &QComboBox::currentIndexChanged, this, &TEmpresaForm::mostrarTipo);
    kit::Ligar(cbCidade, &QComboBox::currentIndexChanged, this, &TEmpresaForm::mostrarUF);
    kit::Ligar(btBuscar, &QToolButton::clicked, this, &TEmpresaForm::BuscarClick);
    kit::Ligar(btCarregar, &QAbstractButton::clicked, this, &TEmpresaForm::CarregarLogo);
    kit::Ligar(btLimpar, &QAbstractButton::clicked, this, &TEmpresaForm::LimparLogo);
    if (CategoriaAux)
        CategoriaAux->qrViewCategoriaCli.open();
}

TEmpresaForm::~TEmpresaForm()
{
    // Closes the line of business view used by the list; the city view is left open. Both pointers
    // are tested because the data modules may already be gone when the dialog is destroyed.
    if (CategoriaAux)
        CategoriaAux->qrViewCategoriaCli.close();
    if (EmpresaData)
        EmpresaData->ApagarLogoTemp();
}

int TEmpresaForm::ShowEmpresa(bool ShowNFEInfo)
{
    // The NFe page of other editions is not part of this program.
    Q_UNUSED(ShowNFEInfo);
    // The form lives on the stack, so its destructor has run by the time the caller gets the
    // result.
    TEmpresaForm form(kit::DesktopGateway::MainForm());
    return form.exec();
}

void TEmpresaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Going on would take the focus away from the field being edited.
    if (event->spontaneous())
        return;
    // The lists were bound before these methods were connected to their signals, so the row's
    // first values have to be shown by hand.
    mostrarTipo();
    mostrarUF();
    mostrarLogo();
    edtNome->setFocus();
}

void TEmpresaForm::mostrarTipo()
{
    // Any value other than tpPessoaJuridica shows the page of a natural person. Switching pages
    // hides the other kind's documents but clears no field.
    const bool pj = campo("TIPO_PESSOA").asInteger() == tpPessoaJuridica;
    lblNome->setText(pj ? QStringLiteral("Nome Fantasia") : QStringLiteral("Nome"));
    pcDocumentos->setCurrentWidget(pj ? tsPJ : tsPF);
}

void TEmpresaForm::mostrarUF()
{
    // The index is -1 when no city is selected, and the label is then emptied so that no earlier
    // state code remains.
    const int i = cbCidade->currentIndex();
    lblUF->setText(i >= 0 ? cbCidade->itemData(i, PapelSigla).toString() : QString());
}

void TEmpresaForm::mostrarLogo()
{
    // A stored logo that is no picture shows nothing and stays as it is: only "Limpar"
    // clears it.
    QPixmap p;
    if (!campo("LOGO_IMG").isNull())
        p.loadFromData(campo("LOGO_IMG").asBytes());
    // The pixmap is null in two cases, a null field and bytes that cannot be decoded, and both
    // leave the label empty.
    if (p.isNull())
        imgLogo->clear();
    else
        imgLogo->setPixmap(p.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Asks the label and not the field, so a stored logo that could not be decoded counts as no image.
bool TEmpresaForm::TemImagem() const { return !imgLogo->pixmap().isNull(); }

void TEmpresaForm::CarregarLogo()
{
    // An empty name means the user cancelled the choice, and the row stays untouched.
    const QString arquivo = kit::Gateway::GetOpenFileName(
        this, QString(), QString(),
        QStringLiteral("Todos os arquivos suportados (*.png *.bmp *.jpg *.jpeg);;Todos os arquivos (*.*)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    QByteArray bytes;
    // Doubles as the failure flag: the decoding runs only while it is empty, and one message below
    // serves both a file that cannot be opened and one that is no picture.
    QString erro;
    if (!f.open(QIODevice::ReadOnly))
        erro = f.errorString();
    else
        bytes = f.readAll();
    QImage imagem;
    if (erro.isEmpty()) {
        // The reader works on the very bytes that will be stored and, with no format given, looks
        // at their content. The image is decoded just as a test; the original bytes are saved, not
        // a re-encoded copy.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader leitor(&buffer);
        if (!leitor.read(&imagem))
            erro = leitor.errorString();
    }
    if (!erro.isEmpty()) {
        MostrarInformacao(QStringLiteral("Não foi possível carregar a imagem!\r\n\r\nA imagem deve ser no formato "
                                         ".BMP\r\n\r\nErro: ")
                          + erro);
        return;
    }
    // Reached only with a readable picture, so a failed load never puts the row in edit state. The
    // state has to change before the fields are assigned.
    EditarDataSet(empresa());
    campo("LOGO_IMG").setAsBytes(bytes);
    campo("LOGO_EXT").setAsString(ExtensaoLogo(arquivo));
    // The logo has no link, so it is redrawn by hand after the field changes.
    mostrarLogo();
}

void TEmpresaForm::LimparLogo()
{
    // The change stays in the row's buffer until done() posts it, so cancelling does not save the
    // removal.
    EditarDataSet(empresa());
    campo("LOGO_IMG").clear();
    mostrarLogo();
}

void TEmpresaForm::BuscarClick()
{
    const std::optional<TEnderecoCep> achado = pnBusca->Buscar();
    // No address came back: the row and the focus stay as they are.
    if (!achado)
        return;
    // Qt does not support exceptions leaving a slot, so a failure while filling the fields ends in
    // a message here.
    try {
        AplicarEnderecoEncontrado(empresa(), *achado, QStringLiteral("CEP"), QStringLiteral("ENDERECO"),
                                  QStringLiteral("BAIRRO"), QStringLiteral("CIDADE_ID"));
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    // The number is not among the fields filled by the search, so the user is taken there next.
    edtNumero->setFocus();
}

bool TEmpresaForm::eventFilter(QObject *watched, QEvent *event)
{
    // An empty masked edit takes the cursor at its start; a double click selects it all.
    auto *e = qobject_cast<QLineEdit *>(watched);
    // The cast gives null for anything but a line edit, and such events go straight to the base
    // class.
    if (e && e != edtBusca) {
        // By the release, the press has already placed the cursor where the mouse was, so moving
        // it now has the last word. The event is passed on afterwards.
        if (event->type() == QEvent::MouseButtonRelease && LimparDocumento(e->text()).trimmed().isEmpty())
            e->setCursorPosition(0);
        else if (event->type() == QEvent::MouseButtonDblClick) {
            e->selectAll();
            // The event ends here; otherwise the edit's own double click would replace the full
            // selection with a single word.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing through a result passes here, Esc included, so this is the one place where
// saving is decided.
void TEmpresaForm::done(int r)
{
    if (r == kit::mrOk) {
        // Focus leaves the active control before the post, so that a value handed over on leaving
        // the edit is in the row by then.
        DesfocarControleAtivo(this);
        TIBQuery &q = empresa();
        // A refused or failed post keeps the editor open.
        if ((q.state() == dsEdit || q.state() == dsInsert) && !kit::Protegido([&q] { q.post(); }))
            return;
    } else {
        // Esc arrives as QDialog's own rejected code; all results other than mrOk are turned into
        // mrCancel so that callers have two outcomes to tell apart. The row is neither posted nor
        // cancelled here.
        r = kit::mrCancel;
    }
    QDialog::done(r);
}
