/*
 * Looks up Brazilian addresses by postal code or by street, city and state, and returns the chosen
 * one, or nothing. The static functions are the entry points: BuscarPelaCaixa sorts a free text
 * into one of the others, and they open the dialog only when something has to be typed or chosen.
 * Inside the dialog, Pesquisar checks the fields and calls consultar, which fills m_resultados and
 * the dataset behind the grid in the same order. Selecionado depends on that order, because it
 * uses the grid's record number as an index into m_resultados.
 */
#include "contacts/ui/TBuscarEnderecoForm.h"

#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "kit/DesktopGateway.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

// Two separate messages, so that a failed lookup is not mistaken for an address that does not
// exist.
const QString TBuscarEnderecoForm::MsgFalha = QStringLiteral("Não foi possível pesquisar pelo conteúdo informado.");
const QString TBuscarEnderecoForm::MsgNaoEncontrado = QStringLiteral("Nenhum endereço encontrado.");

namespace {

// The maximum length also applies to text set from code: QLineEdit cuts it to fit, so edtUF never
// holds more than 2 characters.
QLineEdit *edit(const QString &aNome, const QString &aDica, int aMax, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(aNome);
    e->setPlaceholderText(aDica);
    e->setMaxLength(aMax);
    return e;
}

QLabel *rotulo(const QString &aTexto, const QString &aNome, QWidget *aBuddy, QWidget *parent)
{
    auto *l = new QLabel(aTexto, parent);
    l->setObjectName(aNome);
    l->setBuddy(aBuddy);
    return l;
}

} // namespace

// Builds both pages and the button row. The dataset comes before the model that wraps it, and the
// first page is shown at the very end because mostrarPagina touches the pages, the buttons and the
// edits.
TBuscarEnderecoForm::TBuscarEnderecoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuscarEnderecoForm"));
    setWindowTitle(QStringLiteral("Buscar Endereço"));
    setMinimumSize(520, 340);

    // Holds the rows for the grid only. The string sizes set here are the limits to which
    // consultar cuts its values, so the two places must change together.
    memEnderecos = new TDataSet(this);
    memEnderecos->setObjectName(QStringLiteral("memEnderecos"));
    memEnderecos->addField(QStringLiteral("ID"), ftInteger);
    // 9 characters hold a CEP written with its hyphen: 5 digits, the hyphen and 3 digits.
    memEnderecos->addField(QStringLiteral("CEP"), ftString, 9);
    memEnderecos->addField(QStringLiteral("Logradouro"), ftString, 100);
    memEnderecos->addField(QStringLiteral("Bairro"), ftString, 100);
    memEnderecos->addField(QStringLiteral("Municipio"), ftString, 100).setDisplayLabel(QStringLiteral("Cidade"));
    memEnderecos->addField(QStringLiteral("CodIBGE"), ftString, 10).setDisplayLabel(QStringLiteral("Cód. IBGE"));
    memEnderecos->addField(QStringLiteral("UF"), ftString, 2);
    memEnderecos->addField(QStringLiteral("Tipo"), ftString, 30);

    pcPaginas = new QStackedWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));

    // Search page.
    tsBusca = new QWidget(pcPaginas);
    tsBusca->setObjectName(QStringLiteral("tsBusca"));
    auto *titulo = new QLabel(QStringLiteral("Consultar o CEP pelo logradouro, cidade e estado"), tsBusca);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    edtLogradouro = edit(QStringLiteral("edtLogradouro"), QStringLiteral("Logradouro"), 200, tsBusca);
    edtCidade = edit(QStringLiteral("edtCidade"), QStringLiteral("Cidade"), 100, tsBusca);
    edtUF = edit(QStringLiteral("edtUF"), QStringLiteral("UF"), 2, tsBusca);
    edtUF->setMaximumWidth(60);
    btPesquisar = TznButton::DialogButton(tsBusca, QStringLiteral("btPesquisar"), QStringLiteral("Pesquisar"), 0,
                                          daNone);
    aiBusca = new QProgressBar(tsBusca);
    aiBusca->setObjectName(QStringLiteral("aiBusca"));
    // A range of 0 to 0 makes the bar a busy indicator without a percentage, as the length of the
    // wait is unknown.
    aiBusca->setRange(0, 0);
    aiBusca->setTextVisible(false);
    aiBusca->setMaximumWidth(120);
    aiBusca->hide();
    // An empty result is reported by this label on the search page, so the user can correct the
    // fields without closing a message first.
    lblNaoEncontrado = new QLabel(QStringLiteral("Endereço não encontrado!"), tsBusca);
    lblNaoEncontrado->setObjectName(QStringLiteral("lblNaoEncontrado"));
    lblNaoEncontrado->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblNaoEncontrado->hide();
    auto *grade = new QGridLayout;
    grade->addWidget(rotulo(QStringLiteral("Rua, Av"), QStringLiteral("lblLogradouro"), edtLogradouro, tsBusca), 0, 0);
    grade->addWidget(edtLogradouro, 1, 0, 1, 2);
    grade->addWidget(rotulo(QStringLiteral("Cidade"), QStringLiteral("lblCidade"), edtCidade, tsBusca), 2, 0);
    grade->addWidget(rotulo(QStringLiteral("UF"), QStringLiteral("lblUF"), edtUF, tsBusca), 2, 1);
    grade->addWidget(edtCidade, 3, 0);
    grade->addWidget(edtUF, 3, 1);
    grade->setColumnStretch(0, 1);
    auto *linhaPesquisar = new QHBoxLayout;
    linhaPesquisar->addWidget(btPesquisar);
    linhaPesquisar->addWidget(aiBusca);
    linhaPesquisar->addWidget(lblNaoEncontrado);
    linhaPesquisar->addStretch();
    auto *lb = new QVBoxLayout(tsBusca);
    lb->addWidget(titulo);
    lb->addLayout(grade);
    lb->addLayout(linhaPesquisar);
    lb->addStretch();

    // Results page.
    tsResultado = new QWidget(pcPaginas);
    tsResultado->setObjectName(QStringLiteral("tsResultado"));
    lblContagem = new QLabel(tsResultado);
    lblContagem->setObjectName(QStringLiteral("lblContagem"));
    lblContagem->setFont(f);
    auto *instrucao = new QLabel(QStringLiteral("Selecione o endereço desejado na lista abaixo"), tsResultado);
    instrucao->setObjectName(QStringLiteral("lblInstrucao"));
    grdEnderecos = new kit::GridView(tsResultado);
    grdEnderecos->setObjectName(QStringLiteral("grdEnderecos"));
    // The grid shows three of the dataset's fields. The caller still gets the complete address,
    // because Selecionado reads it from m_resultados and not from the grid.
    m_modelo = new TDataSetModel(memEnderecos, this);
    grdEnderecos->BeginUpdate();
    grdEnderecos->SetModel(m_modelo);
    grdEnderecos->AddColumn(QStringLiteral("CEP"), QStringLiteral("CEP"))->SetWidth(80);
    grdEnderecos->AddColumn(QStringLiteral("Logradouro"), QStringLiteral("Logradouro"))->SetWidth(250);
    grdEnderecos->AddColumn(QStringLiteral("Bairro"), QStringLiteral("Bairro"))->SetWidth(150);
    grdEnderecos->EndUpdate();
    auto *lr = new QVBoxLayout(tsResultado);
    lr->addWidget(lblContagem);
    lr->addWidget(instrucao);
    lr->addWidget(grdEnderecos, 1);

    pcPaginas->addWidget(tsBusca);
    pcPaginas->addWidget(tsResultado);

    // Passes 0 where the two buttons below pass a modal result; its work is done by the connection
    // that goes back to the search page.
    btVoltar = TznButton::DialogButton(this, QStringLiteral("btVoltar"), QStringLiteral("< Voltar"), 0, daNone);
    btSelecionar = TznButton::DialogButton(this, QStringLiteral("btSelecionar"), QStringLiteral("Selecionar"),
                                           kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"),
                                         kit::mrCancel, daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btVoltar);
    botoes->addStretch();
    botoes->addWidget(btSelecionar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcPaginas, 1);
    layout->addLayout(botoes);

    connect(btPesquisar, &QAbstractButton::clicked, this, &TBuscarEnderecoForm::Pesquisar);
    connect(btVoltar, &QAbstractButton::clicked, this, [this] { mostrarPagina(Pagina::Busca); });
    connect(grdEnderecos, &kit::GridView::RecordDoubleClicked, this, [this](int aRegistro) {
        if (aRegistro < 0)
            return;
        // The record is focused before the dialog ends, because the caller reads the choice
        // through Selecionado, which asks for the focused record.
        grdEnderecos->SetFocusedRecordIndex(aRegistro);
        done(kit::mrOk);
    });
    // Enter in an edit of the search page searches (and goes no further, so that it cannot
    // also press "Selecionar" once the results are there).
    for (QLineEdit *e : {edtLogradouro, edtCidade, edtUF})
        e->installEventFilter(this);
    // Sets the starting state: search page in front, "< Voltar" hidden, "Selecionar" disabled and
    // the cursor in the street field.
    mostrarPagina(Pagina::Busca);
}

TBuscarEnderecoForm::~TBuscarEnderecoForm() = default;

// Catches both Enter keys, main and keypad, in the three edits. While a lookup runs btPesquisar is
// disabled, so the key is swallowed without starting a second one.
bool TBuscarEnderecoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == edtLogradouro || watched == edtCidade || watched == edtUF)) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (btPesquisar->isEnabled())
                Pesquisar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keeps the buttons in step with the page: "Selecionar" works only on the results page, so an
// address left from an earlier search cannot be accepted from the search page.
void TBuscarEnderecoForm::mostrarPagina(Pagina aPagina)
{
    const bool resultado = aPagina == Pagina::Resultado;
    pcPaginas->setCurrentWidget(resultado ? tsResultado : tsBusca);
    btVoltar->setVisible(resultado);
    btSelecionar->setEnabled(resultado);
    if (resultado)
        grdEnderecos->setFocus();
    else
        edtLogradouro->setFocus();
}

// Locks the edits and the search, back and cancel buttons for the length of a lookup and shows the
// indicator. Each call with true needs one with false, also when the lookup throws; Pesquisar sees
// to that in its catch.
void TBuscarEnderecoForm::ocupado(bool on)
{
    aiBusca->setVisible(on);
    btPesquisar->setEnabled(!on);
    for (QLineEdit *e : {edtLogradouro, edtCidade, edtUF})
        e->setEnabled(!on);
    btVoltar->setEnabled(!on);
    btCancelar->setEnabled(!on);
}

// Runs the lookup with the texts in the edits and refills m_resultados and memEnderecos. It shows
// no message and changes no page, so it serves both Pesquisar and a form that was never shown.
TResultadoBuscaCep TBuscarEnderecoForm::consultar()
{
    // The earlier results go before the call, so a failed lookup cannot leave old addresses to be
    // selected.
    m_resultados.clear();
    memEnderecos->close();
    ocupado(true);
    TResultadoBuscaCep r = TResultadoBuscaCep::Falha;
    {
        // The block limits the busy cursor to the wait itself; it ends before the controls are
        // released and the rows are filled.
        const CursorOcupado cursor;
        // Let the indicator and the disabled controls show before the wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        r = TBuscaCep::BuscarPorEndereco(edtLogradouro->text(), edtCidade->text(), edtUF->text(), m_resultados);
    }
    ocupado(false);
    memEnderecos->open();
    memEnderecos->disableControls();
    // One row per address, in list order: row i of the dataset must stay the address
    // m_resultados[i], or Selecionado would return a different one from the row shown.
    for (const TEnderecoCep &e : std::as_const(m_resultados)) {
        memEnderecos->append();
        memEnderecos->fieldByName(QStringLiteral("ID")).setAsInteger(e.ID);
        // Values are cut to the field sizes for display only. A street of 120 characters shows its
        // first 100 in the grid, while m_resultados keeps all 120 for the caller.
        memEnderecos->fieldByName(QStringLiteral("CEP")).setAsString(e.CEP.left(9));
        memEnderecos->fieldByName(QStringLiteral("Logradouro")).setAsString(e.Logradouro.left(100));
        memEnderecos->fieldByName(QStringLiteral("Bairro")).setAsString(e.Bairro.left(100));
        memEnderecos->fieldByName(QStringLiteral("Municipio")).setAsString(e.Municipio.left(100));
        memEnderecos->fieldByName(QStringLiteral("CodIBGE")).setAsString(e.CodIBGE.left(10));
        memEnderecos->fieldByName(QStringLiteral("UF")).setAsString(e.UF.left(2));
        memEnderecos->post();
    }
    memEnderecos->enableControls();
    return r;
}

// Handles a search started in the dialog: checks the fields, looks up, then either stays on the
// search page with a message or moves to the results.
void TBuscarEnderecoForm::Pesquisar()
{
    lblNaoEncontrado->hide();
    // Checked in the order of the screen, and the first empty field stops the search with its own
    // message and takes the focus. A field with nothing but spaces counts as empty.
    const struct
    {
        QLineEdit *edit;
        const char *msg;
    } exigidos[] = {{edtLogradouro, "Informe o logradouro para pesquisar"},
                    {edtCidade, "Informe a cidade para pesquisar"},
                    {edtUF, "Informe a UF para pesquisar"}};
    for (const auto &x : exigidos)
        if (x.edit->text().trimmed().isEmpty()) {
            MostrarInformacao(QString::fromUtf8(x.msg));
            x.edit->setFocus();
            return;
        }
    // consultar processes pending events, and the dialog could be deleted before it returns. The
    // guarded pointer then turns null, and the members are not touched any more.
    const QPointer<TBuscarEnderecoForm> vivo(this);
    TResultadoBuscaCep r = TResultadoBuscaCep::Falha;
    try {
        r = consultar();
    } catch (const std::exception &e) {
        // An exception leaves consultar before its own ocupado(false), so the controls are
        // released here; otherwise the dialog would stay locked.
        if (vivo)
            ocupado(false);
        MostrarErro(QString::fromUtf8(e.what()));
        return;
    }
    if (!vivo)
        return;
    if (r == TResultadoBuscaCep::Falha) {
        // A failing service must not read as "no such address"; what was typed stays.
        MostrarInformacao(MsgFalha);
        edtLogradouro->setFocus();
        return;
    }
    const int n = int(m_resultados.size());
    if (n == 0) {
        lblNaoEncontrado->show();
        edtLogradouro->setFocus();
        return;
    }
    // Singular for one address, else the number with the plural: 3 gives "3 Endereços
    // Encontrados".
    lblContagem->setText(n == 1 ? QStringLiteral("1 Endereço Encontrado")
                                : QString::number(n) + QStringLiteral(" Endereços Encontrados"));
    mostrarPagina(Pagina::Resultado);
    // Focusing the first record gives "Selecionar" an address to return even if the user picks
    // none.
    grdEnderecos->SetFocusedRecordIndex(0);
}

// Empty when no record is focused or the index lies outside the last results, for example before
// any search. The range check has to come before at(), which requires a valid index.
std::optional<TEnderecoCep> TBuscarEnderecoForm::Selecionado() const
{
    const int i = grdEnderecos->FocusedRecordIndex();
    if (i < 0 || i >= m_resultados.size())
        return std::nullopt;
    return m_resultados.at(i);
}

// Looks up a postal code without opening the dialog. Failure and an empty answer each show their
// own message and return nothing; if there are several addresses the first is taken.
std::optional<TEnderecoCep> TBuscarEnderecoForm::BuscarPorCep(const QString &aCEP)
{
    QList<TEnderecoCep> r;
    TResultadoBuscaCep resultado;
    {
        // The block ends the busy cursor before a message box can appear.
        const CursorOcupado cursor;
        resultado = TBuscaCep::BuscarPorCep(aCEP, r);
    }
    if (resultado == TResultadoBuscaCep::Falha) {
        MostrarInformacao(MsgFalha);
        return std::nullopt;
    }
    if (r.isEmpty()) {
        MostrarInformacao(MsgNaoEncontrado);
        return std::nullopt;
    }
    return r.first();
}

// Searches with the given parts and opens the dialog only if needed: on the search page when a
// part is missing, on the results page when there are two or more matches. A single match is
// returned without asking.
std::optional<TEnderecoCep> TBuscarEnderecoForm::BuscarCepPorEndereco(const QString &aLogradouro,
                                                                     const QString &aCidade, const QString &aUF)
{
    // Lives on the stack, so it is destroyed on each way out. Until exec() it is not shown and
    // just holds the fields and results for consultar.
    TBuscarEnderecoForm form(kit::DesktopGateway::MainForm());
    form.edtLogradouro->setText(aLogradouro.trimmed());
    const QString cidade = aCidade.trimmed();
    // An empty city or state is filled in from the company's own, so a street alone can be enough
    // for a search.
    form.edtCidade->setText(cidade.isEmpty() ? CidadeDaEmpresa() : cidade);
    const QString uf = aUF.trimmed();
    form.edtUF->setText(uf.isEmpty() ? UFDaEmpresa() : uf);

    // A part nobody knows (no company city or UF): the dialog asks for it.
    for (QLineEdit *e : {form.edtLogradouro, form.edtCidade, form.edtUF})
        if (e->text().isEmpty()) {
            // Focus goes to the first empty part. The texts were trimmed before they were set, so
            // a part made of spaces also ends up here.
            e->setFocus();
            if (form.exec() != kit::mrOk)
                return std::nullopt;
            return form.Selecionado();
        }

    // Calls consultar and not Pesquisar, whose "not found" label would stay unseen on a form that
    // is not open; the outcomes are reported in message boxes instead.
    const TResultadoBuscaCep r = form.consultar();
    if (r == TResultadoBuscaCep::Falha) {
        MostrarInformacao(MsgFalha);
        return std::nullopt;
    }
    if (form.m_resultados.isEmpty()) {
        MostrarInformacao(MsgNaoEncontrado);
        return std::nullopt;
    }
    if (form.m_resultados.size() == 1)
        return form.m_resultados.first();
    // At least 2 at this point, so only the plural caption is needed.
    const int n = int(form.m_resultados.size());
    form.lblContagem->setText(QString::number(n) + QStringLiteral(" Endereços Encontrados"));
    // The dialog opens directly on the results. "< Voltar" leads to the search page, where the
    // edits still hold the parts used for this lookup.
    form.mostrarPagina(Pagina::Resultado);
    form.grdEnderecos->SetFocusedRecordIndex(0);
    if (form.exec() != kit::mrOk)
        return std::nullopt;
    return form.Selecionado();
}

// Without a street there is nothing to look up yet, so the dialog opens at once with the company's
// city and state filled in and the cursor in the street field.
std::optional<TEnderecoCep> TBuscarEnderecoForm::BuscarCepPorEndereco()
{
    TBuscarEnderecoForm form(kit::DesktopGateway::MainForm());
    form.edtCidade->setText(CidadeDaEmpresa());
    form.edtUF->setText(UFDaEmpresa());
    form.edtLogradouro->setFocus();
    if (form.exec() != kit::mrOk)
        return std::nullopt;
    return form.Selecionado();
}

// Entry point for a single free-text box. RegraBuscaEndereco decides from the text and the
// company's city and state whether it is a postal code, an address or neither.
std::optional<TEnderecoCep> TBuscarEnderecoForm::BuscarPelaCaixa(const QString &aTexto)
{
    const TPedidoBuscaEndereco p = RegraBuscaEndereco(aTexto, CidadeDaEmpresa(), UFDaEmpresa());
    switch (p.tipo) {
    case TPedidoBuscaEndereco::PorCep: return BuscarPorCep(p.cep);
    case TPedidoBuscaEndereco::PorEndereco: return BuscarCepPorEndereco(p.logradouro, p.cidade, p.uf);
    // Leaves the switch for the call below, which opens the dialog for the user to fill in.
    case TPedidoBuscaEndereco::Dialogo: break;
    }
    return BuscarCepPorEndereco();
}
