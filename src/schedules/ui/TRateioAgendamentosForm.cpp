/*
 * Divides the total of a group of origin schedules into new schedules, each with its own account,
 * document, due date and value. EditarRateio() builds the dialog, Preparar() loads both lists, and
 * an edit then travels from the controls to the one-row buffer mtbRateioTemp, on to a
 * TznAgendamento, to the database inside the caller's transaction, and to mtbAgeList, from which
 * totals and grid are redrawn. The group's list owns the parts; FCurrAg (the part being edited,
 * null for a new one) and FLastAg (the model for the next one) merely point into the lists and
 * must be mended whenever an entry is replaced or erased. Button actions run through Executar(),
 * which closes the dialog on an exception so that EditarRateio() can throw it again.
 */
#include "schedules/ui/TRateioAgendamentosForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TCentroDeCusto.h"
#include "accounts/TConta.h"
#include "accounts/TContaData.h"
#include "accounts/TContasController.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TPessoa.h"
#include "contacts/TPessoasController.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TProgramacaoData.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor CorVermelha(185, 0, 0);
// The second section formats negative amounts in parentheses, as happens to the difference when
// the parts exceed the origins.
const QString FormatoTotal = QStringLiteral("#,#,#0.00;(#,#,#0.00)");
const QString FormatoRodape = QStringLiteral("#,#,#,#,0.00");
const QString FormatoValor = QStringLiteral("#,#,#0.00");
const QString DescricaoParte = QStringLiteral("Parte de grupo de agendamentos");
const QString MsgSemConta = QStringLiteral("É preciso informar a Conta.");
const QString MsgSemTipoDoc = QStringLiteral("É preciso informar o Tipo de Documento.");
const QString MsgValor = QStringLiteral("O Valor precisa ser maior que 0,00.");
const QString MsgUltimoItem = QStringLiteral("É preciso ter ao menos um item no rateio.");
const QString MsgApagarLiquidado = QStringLiteral(
    "Não é possível apagar um rateio liquidado.\r\nIsto pode ser feito a partir de Contas e Lançamentos.");
const QString MsgApagarItem = QStringLiteral("Tem certeza que quer apagar o item atual?");
const QString MsgSomaDiferente = QStringLiteral(
    "A soma das parcelas do rateio está diferente do total dos agendamentos.\r\nQuer concluir o grupo assim mesmo?");

// The order must match the header labels and the text list built in Preparar(), which is indexed
// by these values; the last entry gives the number of columns.
enum ColunaOrigem { coId, coConta, coNumDoc, coDescricao, coVencimento, coValor, coCount };
// The same rule holds here for the text list in PreencherGrade(). crBotoes has to stay after the
// text columns, because the loop there stops at crValor.
enum ColunaRateio { crStatus, crConta, crTipoDoc, crBanco, crNumDoc, crTitular, crVencimento, crValor, crBotoes,
                    crCount };

// The parent owns the new widget, so nothing here deletes it.
template <class W>
W *criar(QWidget *parent, const char *nome)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QLabel *rotulo(const QString &texto, QWidget *buddy, QWidget *parent, const char *nome = nullptr)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

void avisar(const QString &aMensagem) { WarningDialog(aMensagem, QString(), QStringLiteral("OK"), QString()); }

// The text of a lookup view's row with that id.
QString textoDaLista(const TDataSet &aView, int anId, const QString &aCampo)
{
    // A closed view, an id of zero or less, or an id not found all give an empty text.
    if (!aView.active() || anId <= 0)
        return {};
    // Scans by row number, which leaves the lookup view's current record alone for the controls
    // that share it.
    const int colId = aView.fieldByName(QStringLiteral("ID")).index();
    const int col = aView.fieldByName(aCampo).index();
    for (int r = 0; r < aView.recordCount(); ++r)
        if (aView.valueAt(r, colId).toInt() == anId)
            return aView.valueAt(r, col).toString();
    return {};
}

QString texto(const TDataSet &ds, const char *aCampo) { return ds.fieldByName(QString::fromLatin1(aCampo)).asString(); }

} // namespace

// The group and the transaction are kept as references, so both must outlive the dialog. The
// constructor builds and links the controls; the data comes later, with Preparar().
TRateioAgendamentosForm::TRateioAgendamentosForm(TznGrupoAgendamentos &aGrupoAgendamentos,
                                                 fb::Transaction &aTransacao, QWidget *parent)
    : QDialog(parent), FGrupoAgendamentos(aGrupoAgendamentos), FTransacao(aTransacao)
{
    setObjectName(QStringLiteral("RateioAgendamentosForm"));
    setWindowTitle(QStringLiteral("Rateio de Grupo de Agendamentos"));
    resize(860, 680);

    // Holds one row per new schedule, keyed by ID, with account, document type and bank already
    // turned into names for display. The total of the parts is added up from this table.
    mtbAgeList.setObjectName(QStringLiteral("mtbAgeList"));
    mtbAgeList.addField(QStringLiteral("ID"), ftInteger);
    mtbAgeList.addField(QStringLiteral("Status"), ftInteger);
    mtbAgeList.addField(QStringLiteral("Numero"), ftInteger).setDisplayLabel(QStringLiteral("Número"));
    mtbAgeList.addField(QStringLiteral("ContaNome"), ftString, 100);
    mtbAgeList.addField(QStringLiteral("Descricao"), ftString, 100);
    mtbAgeList.addField(QStringLiteral("TipoDocNome"), ftString, 100);
    mtbAgeList.addField(QStringLiteral("BancoNome"), ftString, 100);
    mtbAgeList.addField(QStringLiteral("NumDoc"), ftString, 50);
    mtbAgeList.addField(QStringLiteral("Titular"), ftString, 100);
    mtbAgeList.addField(QStringLiteral("Vencimento"), ftDate);
    mtbAgeList.addField(QStringLiteral("Valor"), ftCurrency);

    // Holds the single part being edited, with ids where mtbAgeList has names. The detail panel's
    // controls are linked to its fields.
    mtbRateioTemp.setObjectName(QStringLiteral("mtbRateioTemp"));
    for (const char *nome : {"ID", "PlanContaId", "CCustoId", "ContaID", "TipoDocID"})
        mtbRateioTemp.addField(QString::fromLatin1(nome), ftInteger);
    mtbRateioTemp.addField(QStringLiteral("Vencimento"), ftDate);
    mtbRateioTemp.addField(QStringLiteral("Valor"), ftCurrency);
    // The text sizes here and in the fields below are repeated as setMaxLength() on the edits, so
    // change both together.
    mtbRateioTemp.addField(QStringLiteral("Descricao"), ftString, 100);
    mtbRateioTemp.addField(QStringLiteral("NumDoc"), ftString, 20);
    mtbRateioTemp.addField(QStringLiteral("Titular"), ftString, 100);
    mtbRateioTemp.addField(QStringLiteral("TipoPessoa"), ftInteger);
    mtbRateioTemp.addField(QStringLiteral("TitCPFCNPJ"), ftString, 20);
    mtbRateioTemp.addField(QStringLiteral("BancoId"), ftInteger);
    mtbRateioTemp.addField(QStringLiteral("Agencia"), ftString, 10);
    mtbRateioTemp.addField(QStringLiteral("NumConta"), ftString, 20);

    auto *raiz = new QVBoxLayout(this);

    // The origin schedules.
    auto *topo = new QGridLayout;
    edtFavorecido = criar<QLineEdit>(this, "edtFavorecido");
    edtFavorecido->setReadOnly(true);
    topo->addWidget(rotulo(QStringLiteral("Receber de"), edtFavorecido, this), 0, 0);
    topo->addWidget(edtFavorecido, 0, 1, 1, 4);
    lbQtde = criar<QLabel>(this, "lbQtde");
    edtTotal = criar<QLineEdit>(this, "edtTotal");
    edtTotal->setReadOnly(true);
    edtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(rotulo(QStringLiteral("Contas Agendadas"), nullptr, this), 1, 0);
    topo->addWidget(lbQtde, 1, 1);
    topo->addWidget(rotulo(QStringLiteral("Total"), edtTotal, this), 1, 3);
    topo->addWidget(edtTotal, 1, 4);
    topo->setColumnStretch(2, 1);
    raiz->addLayout(topo);

    grdOrigem = new QTableWidget(0, coCount, this);
    grdOrigem->setObjectName(QStringLiteral("grdOrigem"));
    grdOrigem->setAccessibleName(QStringLiteral("Contas Agendadas"));
    grdOrigem->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Conta"), QStringLiteral("Num. Doc"),
                                          QStringLiteral("Descrição"), QStringLiteral("Vencimento"),
                                          QStringLiteral("Valor")});
    grdOrigem->setColumnHidden(coId, true);
    grdOrigem->verticalHeader()->hide();
    grdOrigem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrigem->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOrigem->horizontalHeader()->setSectionResizeMode(coDescricao, QHeaderView::Stretch);
    grdOrigem->setMinimumHeight(110);
    raiz->addWidget(grdOrigem);

    // The new schedules.
    grdRateio = new QTableWidget(0, crCount, this);
    grdRateio->setObjectName(QStringLiteral("grdRateio"));
    grdRateio->setAccessibleName(QStringLiteral("Rateio"));
    grdRateio->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Conta"),
                                          QStringLiteral("Tipo Doc."), QStringLiteral("Banco"),
                                          QStringLiteral("Num. Doc."), QStringLiteral("Titular"),
                                          QStringLiteral("Vencimento"), QStringLiteral("Valor"), QString()});
    grdRateio->verticalHeader()->hide();
    grdRateio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRateio->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRateio->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRateio->horizontalHeader()->setSectionResizeMode(crTitular, QHeaderView::Stretch);
    grdRateio->setColumnWidth(crStatus, 50);
    grdRateio->setColumnWidth(crBotoes, 60);
    raiz->addWidget(grdRateio, 1);
    lbSomaValor = criar<QLabel>(this, "lbSomaValor");
    lbSomaValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    raiz->addWidget(lbSomaValor);

    auto *totais = new QHBoxLayout;
    lbTotalRateioCaption = rotulo(QStringLiteral("Total do Rateio"), nullptr, this, "lbTotalRateioCaption");
    lbTotalRateio = criar<QLabel>(this, "lbTotalRateio");
    lbDiferenca = rotulo(QStringLiteral("Diferença"), nullptr, this, "lbDiferenca");
    lbDifValor = criar<QLabel>(this, "lbDifValor");
    totais->addStretch();
    totais->addWidget(lbTotalRateioCaption);
    totais->addWidget(lbTotalRateio);
    totais->addSpacing(24);
    totais->addWidget(lbDiferenca);
    totais->addWidget(lbDifValor);
    raiz->addLayout(totais);

    // The part being edited.
    pnDetalhe = criar<QWidget>(this, "pnDetalhe");
    // This panel and pnEditar take turns on screen; ExibirDetalhe() shows one and hides the other.
    auto *g = new QGridLayout(pnDetalhe);
    g->setContentsMargins(0, 0, 0, 0);
    // The last widget placed on each line advances the counter, so a new pair of fields can go in
    // between without renumbering the others.
    int row = 0;
    lkpConta = criar<QComboBox>(pnDetalhe, "lkpConta");
    lkpTipoDoc = criar<QComboBox>(pnDetalhe, "lkpTipoDoc");
    g->addWidget(rotulo(QStringLiteral("Conta"), lkpConta, pnDetalhe), row, 0);
    g->addWidget(lkpConta, row, 1);
    g->addWidget(rotulo(QStringLiteral("Tipo Documento"), lkpTipoDoc, pnDetalhe), row, 2);
    g->addWidget(lkpTipoDoc, row++, 3);
    cedValor = criar<QLineEdit>(pnDetalhe, "cedValor");
    cedValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDescricao = criar<QLineEdit>(pnDetalhe, "edtDescricao");
    edtDescricao->setMaxLength(100);
    g->addWidget(rotulo(QStringLiteral("Valor"), cedValor, pnDetalhe), row, 0);
    g->addWidget(cedValor, row, 1);
    g->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricao, pnDetalhe), row, 2);
    g->addWidget(edtDescricao, row++, 3);
    edtVencimento = criar<QLineEdit>(pnDetalhe, "edtVencimento");
    edtNumDoc = criar<QLineEdit>(pnDetalhe, "edtNumDoc");
    edtNumDoc->setMaxLength(20);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), edtVencimento, pnDetalhe), row, 0);
    g->addWidget(edtVencimento, row, 1);
    g->addWidget(rotulo(QStringLiteral("Num. Documento"), edtNumDoc, pnDetalhe), row, 2);
    g->addWidget(edtNumDoc, row++, 3);
    edtTitular = criar<QLineEdit>(pnDetalhe, "edtTitular");
    edtTitular->setMaxLength(100);
    g->addWidget(rotulo(QStringLiteral("Titular"), edtTitular, pnDetalhe), row, 0);
    g->addWidget(edtTitular, row++, 1, 1, 3);
    cbTipoPessoa = criar<QComboBox>(pnDetalhe, "cbTipoPessoa");
    // The item data is what TipoPessoa stores: 0 for a person, with a CPF, and 1 for a company,
    // with a CNPJ. MascaraCpfCnpj() relies on the 0.
    cbTipoPessoa->addItem(QStringLiteral("Física"), 0);
    cbTipoPessoa->addItem(QStringLiteral("Jurídica"), 1);
    edtCpfCnpj = criar<QLineEdit>(pnDetalhe, "edtCpfCnpj");
    lbCpfCnpj = rotulo(QStringLiteral("CPF"), edtCpfCnpj, pnDetalhe, "lbCpfCnpj");
    g->addWidget(rotulo(QStringLiteral("Pessoa"), cbTipoPessoa, pnDetalhe), row, 0);
    g->addWidget(cbTipoPessoa, row, 1);
    g->addWidget(lbCpfCnpj, row, 2);
    g->addWidget(edtCpfCnpj, row++, 3);
    lkpBanco = criar<QComboBox>(pnDetalhe, "lkpBanco");
    g->addWidget(rotulo(QStringLiteral("Banco"), lkpBanco, pnDetalhe), row, 0);
    g->addWidget(lkpBanco, row++, 1, 1, 3);
    edtAgencia = criar<QLineEdit>(pnDetalhe, "edtAgencia");
    edtAgencia->setMaxLength(10);
    edtNumConta = criar<QLineEdit>(pnDetalhe, "edtNumConta");
    edtNumConta->setMaxLength(20);
    g->addWidget(rotulo(QStringLiteral("Agência"), edtAgencia, pnDetalhe), row, 0);
    g->addWidget(edtAgencia, row, 1);
    g->addWidget(rotulo(QStringLiteral("Num. Conta"), edtNumConta, pnDetalhe), row, 2);
    g->addWidget(edtNumConta, row++, 3);
    auto *acoes = new QHBoxLayout;
    btAdicionar = TznButton::DialogButton(pnDetalhe, QStringLiteral("btAdicionar"), QStringLiteral("Adicionar"), 0,
                                          daNone);
    btDescartar = TznButton::DialogButton(pnDetalhe, QStringLiteral("btDescartar"), QStringLiteral("Descartar"), 0,
                                          daNone);
    acoes->addStretch();
    acoes->addWidget(btAdicionar);
    acoes->addWidget(btDescartar);
    g->addLayout(acoes, row++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(pnDetalhe);

    pnEditar = criar<QWidget>(this, "pnEditar");
    auto *editar = new QHBoxLayout(pnEditar);
    editar->setContentsMargins(0, 0, 0, 0);
    btEditarRateio = TznButton::DialogButton(pnEditar, QStringLiteral("btEditarRateio"),
                                             QStringLiteral("Editar Rateio"), 0, daNone);
    btAdicionarRateio = TznButton::DialogButton(pnEditar, QStringLiteral("btAdicionarRateio"),
                                                QStringLiteral("Adicionar Rateio"), 0, daNone, 110);
    editar->addWidget(btEditarRateio);
    editar->addWidget(btAdicionarRateio);
    editar->addStretch();
    raiz->addWidget(pnEditar);

    auto *botoes = new QHBoxLayout;
    // Neither button closes the dialog by itself: btOKClick() may still refuse when the sums
    // differ, and Cancel goes through done(2).
    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), 0, daNone);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 0, daNone);
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    raiz->addLayout(botoes);

    // The lookups the detail panel shows, released when the dialog goes.
    if (ContaData) {
        ContaData->AbrirContaView(false, false, -1);
        kit::PreencherLista(lkpConta, ContaData->qrViewConta, QStringLiteral("NOME"));
    }
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.AbrirUso();
        CategoriaAux->qrViewBanco.AbrirUso();
        // Remembers that the two lookups were opened here, so that the destructor gives back
        // exactly these uses.
        FListasAbertas = true;
        kit::PreencherLista(lkpTipoDoc, &CategoriaAux->qrViewTipoDoc, QStringLiteral("DESCRICAO"));
        TCategoriaAuxViews::PrepararLkpBanco(lkpBanco, CategoriaAux->qrViewBanco);
    }

    // From here on the controls edit the buffer's fields. Code that wants to change what the panel
    // shows sets the field and not the widget, apart from the masked document handled below.
    TDataSet &b = mtbRateioTemp;
    kit::LigarLista(lkpConta, b, QStringLiteral("ContaID"));
    kit::LigarLista(lkpTipoDoc, b, QStringLiteral("TipoDocID"));
    kit::LigarValor(cedValor, b, QStringLiteral("Valor"));
    kit::LigarTexto(edtDescricao, b, QStringLiteral("Descricao"));
    kit::LigarData(edtVencimento, b, QStringLiteral("Vencimento"));
    kit::LigarTexto(edtNumDoc, b, QStringLiteral("NumDoc"));
    kit::LigarTexto(edtTitular, b, QStringLiteral("Titular"));
    // This link is kept because the kind of person decides the mask: once the kind is written to
    // the buffer, MascaraCpfCnpj() runs.
    kit::DBLink *pessoa = kit::LigarLista(cbTipoPessoa, b, QStringLiteral("TipoPessoa"));
    kit::LigarLista(lkpBanco, b, QStringLiteral("BancoId"));
    kit::LigarTexto(edtAgencia, b, QStringLiteral("Agencia"));
    kit::LigarTexto(edtNumConta, b, QStringLiteral("NumConta"));
    // The holder's document is kept without the mask's dots and dashes.
    kit::Ligar(edtCpfCnpj, &QLineEdit::textEdited, this, [this] {
        // The handler hangs on textEdited, which fires for typing and not for setText(), so the
        // text placed by MascaraCpfCnpj() does not come back as an edit.
        if (!mtbRateioTemp.active())
            return;
        QString puro = edtCpfCnpj->text();
        // "123.456.789-09" is stored as "12345678909"; letters survive because a CNPJ may have
        // them.
        puro.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        TField &f = mtbRateioTemp.fieldByName(QStringLiteral("TitCPFCNPJ"));
        // Typing that changes only the mask's part of the text must not put the buffer into edit
        // state.
        if (f.asString() == puro)
            return;
        EditarDataSet(mtbRateioTemp);
        // An emptied document becomes null and not an empty string.
        if (puro.isEmpty())
            f.clear();
        else
            f.setAsString(puro.toUpper());
    });
    kit::Ligar(pessoa, &kit::DBLink::Written, this, [this] { MascaraCpfCnpj(); });

    // Actions that can reach the database are wrapped in Executar(). Cancel further down writes
    // nothing and calls done() directly.
    kit::Ligar(btAdicionar, &QAbstractButton::clicked, this, [this] { Executar([this] { btAdicionarClick(); }); });
    kit::Ligar(btDescartar, &QAbstractButton::clicked, this, [this] { Executar([this] { btDescartarClick(); }); });
    kit::Ligar(btEditarRateio, &QAbstractButton::clicked, this,
               [this] { Executar([this] { btEditarRateioClick(); }); });
    kit::Ligar(btAdicionarRateio, &QAbstractButton::clicked, this,
               [this] { Executar([this] { btAdicionarRateioClick(); }); });
    kit::Ligar(btOK, &QAbstractButton::clicked, this, [this] { Executar([this] { btOKClick(); }); });
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, [this] { done(2); });
    kit::Ligar(grdRateio, &QTableWidget::cellDoubleClicked, this, [this](int aLinha, int aColuna) {
        // The cells of this column hold their own edit and delete buttons, so a double click there
        // must not start a second action.
        if (aColuna == crBotoes)
            return;
        // The id comes from the item and not from the row number, and is copied into the lambda
        // because the action may rebuild the grid and its items.
        const QTableWidgetItem *it = grdRateio->item(aLinha, crConta);
        if (it)
            Executar([this, id = it->data(Qt::UserRole).toInt()] { EditarParte(id); });
    });
}

TRateioAgendamentosForm::~TRateioAgendamentosForm()
{
    mtbRateioTemp.close();
    mtbAgeList.close();
    // Pairs with the two AbrirUso() calls of the constructor; CategoriaAux is tested again because
    // it may have gone in the meantime.
    if (FListasAbertas && CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.FecharUso();
        CategoriaAux->qrViewBanco.FecharUso();
    }
}

// Runs the dialog and returns 1 when the user concluded, 2 otherwise. It neither commits nor rolls
// back: parts already written stay in aTransacao for the caller to decide on.
int TRateioAgendamentosForm::EditarRateio(TznGrupoAgendamentos &aGrupoAgendamentos, fb::Transaction &aTransacao)
{
    std::exception_ptr erro;
    int r = 2;
    {
        TRateioAgendamentosForm form(aGrupoAgendamentos, aTransacao);
        // Has to come before exec(), as the actions need the list, the totals and the open buffer
        // that it sets up.
        form.Preparar();
        r = form.exec();
        erro = form.FErro;
    }
    // The error is thrown again only after the block has destroyed the dialog, so the caller
    // handles it with no window left open and with the original exception type.
    if (erro)
        std::rethrow_exception(erro);
    return r == 1 ? 1 : 2;
}

// Runs one user action and catches whatever it throws, since an exception must not travel through
// Qt's event loop. It is kept in FErro for EditarRateio().
void TRateioAgendamentosForm::Executar(const std::function<void()> &anAcao)
{
    // After a failure the dialog is closing, and an action still arriving must not write anything
    // more.
    if (FErro)
        return;
    try {
        anAcao();
    } catch (...) {
        // What was written may be half of an action: the group's transaction must go, and
        // with it this dialog, whose parts no longer match the file.
        FErro = std::current_exception();
        done(2);
    }
}

void TRateioAgendamentosForm::Preparar()
{
    // Missing lists are created in the group itself, so the rest of the class can dereference them
    // without a test.
    if (!FGrupoAgendamentos.AgendamentosOrigem)
        FGrupoAgendamentos.AgendamentosOrigem = std::make_unique<TListaAgendamentos>();
    if (!FGrupoAgendamentos.AgendamentosNovos)
        FGrupoAgendamentos.AgendamentosNovos = std::make_unique<TListaAgendamentos>();
    const TListaAgendamentos &origens = *FGrupoAgendamentos.AgendamentosOrigem;

    // 1. The origin schedules.
    if (!origens.empty() && origens.front()->Favorecido)
        edtFavorecido->setText(origens.front()->Favorecido->NomeExibicao());
    // The sum of the origins is the target the parts have to reach. Adding or deleting parts does
    // not change it.
    FValor = Money();
    grdOrigem->setRowCount(int(origens.size()));
    for (int i = 0; i < int(origens.size()); ++i) {
        const TznAgendamento &ag = *origens[size_t(i)];
        // Follows the order of ColunaOrigem. The "Descrição" column shows the full name of
        // PlanoDeConta, not the schedule's own Descricao.
        const QStringList textos{QString::number(ag.ID()),
                                 ag.Conta ? ag.Conta->Nome() : QString(),
                                 ag.NumeroDoc,
                                 ag.PlanoDeConta ? ag.PlanoDeConta->NomeCompleto() : QString(),
                                 BrFormat::formatDate(ag.Vencimento),
                                 DisplayFormat::formatFloat(ag.Valor.toDouble(), FormatoValor)};
        for (int c = 0; c < coCount; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            if (c == coValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdOrigem->setItem(i, c, item);
        }
        FValor += ag.Valor;
    }
    // Until there is a part, the first origin is the model for the first new one.
    FLastAg = origens.empty() ? nullptr : origens.front().get();
    lbQtde->setText(QString::number(origens.size()) + QStringLiteral(" agendamentos"));
    edtTotal->setText(DisplayFormat::formatFloat(FValor.toDouble(), FormatoTotal));
    FResto = FValor;

    // 2. The new schedules.
    FAgendamentos = FGrupoAgendamentos.AgendamentosNovos.get();
    // FAgendamentos points at the group's own list, so parts added or erased in the dialog change
    // the group at once, before OK.
    mtbAgeList.close();
    mtbAgeList.open();
    for (const auto &ag : *FAgendamentos)
        PreencherLinha(*ag);
    // With parts already there, the last of them takes over as the model for the next.
    if (!FAgendamentos->empty())
        FLastAg = FAgendamentos->back().get();

    // 3. Totals; 4. the buffer.
    CalcularTotais();
    // The totals come first because NovaParte() proposes FResto as the value of the part.
    mtbRateioTemp.open();
    // With fewer than two parts this counts as a new division, and btAdicionarClick() then keeps
    // offering the next part instead of closing the panel.
    FNovo = FAgendamentos->size() < 2;
    // No part, or a single settled one that cannot be edited, starts a new part. A single open
    // part is loaded for editing. With two or more the buffer stays empty and the panel hidden.
    if (FAgendamentos->empty() || (FAgendamentos->size() == 1 && FAgendamentos->front()->Status == saQuitado)) {
        NovaParte();
    } else if (FAgendamentos->size() == 1) {
        TznAgendamento &unico = *FAgendamentos->front();
        EditarParte(unico.ID());
        // EditarParte() has already copied the old description into the buffer, so the new one is
        // set in both places. Nothing reaches the database until the user confirms the part.
        unico.Descricao = DescricaoParte;
        mtbRateioTemp.fieldByName(QStringLiteral("Descricao")).setAsString(DescricaoParte);
        mtbRateioTemp.fieldByName(QStringLiteral("TipoPessoa")).setAsInteger(0);
        MascaraCpfCnpj();
    }
    ExibirDetalhe(FAgendamentos->size() < 2);
}

void TRateioAgendamentosForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        // A window restored by the system must keep the focus where the user left it.
        if (event->spontaneous())
            return;
        if (pnDetalhe->isVisible())
            lkpConta->setFocus();
        else
            grdRateio->setFocus();
    });
}

// Adds or refreshes the part's row in mtbAgeList, matching by ID so that it serves both new and
// changed parts. The grid is not redrawn here; callers follow with CalcularTotais().
void TRateioAgendamentosForm::PreencherLinha(const TznAgendamento &anAg)
{
    TDataSet &m = mtbAgeList;
    if (m.locate(QStringLiteral("ID"), anAg.ID()))
        m.edit();
    else
        m.append();
    auto F = [&m](const char *c) -> TField & { return m.fieldByName(QString::fromLatin1(c)); };
    F("ID").setAsInteger(anAg.ID());
    F("Status").setAsInteger(anAg.Status);
    F("Numero").setAsInteger(anAg.Numero);
    F("ContaNome").setAsString(anAg.Conta ? anAg.Conta->Nome() : QString());
    F("Descricao").setAsString(anAg.Descricao);
    F("TipoDocNome").setAsString(anAg.TipoDocNome);
    F("BancoNome").setAsString(anAg.BancoNome);
    F("NumDoc").setAsString(anAg.NumeroDoc);
    F("Titular").setAsString(anAg.Titular);
    F("Vencimento").setAsDate(anAg.Vencimento);
    F("Valor").setAsMoney(anAg.Valor);
    m.post();
}

// Adds up the parts and redraws everything that depends on them. It reads mtbAgeList and not the
// schedules, so PreencherLinha() or the row's deletion must come first.
void TRateioAgendamentosForm::CalcularTotais()
{
    FTotalRateio = Money();
    const int col = mtbAgeList.fieldByName(QStringLiteral("Valor")).index();
    // Each value becomes Money before it is added, so the sum does not gather floating-point error
    // and can be compared exactly with FValor.
    for (int r = 0; r < mtbAgeList.recordCount(); ++r)
        FTotalRateio += Money::fromDouble(mtbAgeList.valueAt(r, col).toDouble());
    // Origins of 300,00 with parts of 100,00 and 150,00 leave 50,00; parts of 320,00 in all leave
    // -20,00, shown in parentheses.
    FResto = FValor - FTotalRateio;
    lbTotalRateio->setText(DisplayFormat::formatFloat(FTotalRateio.toDouble(), FormatoTotal));
    lbDifValor->setText(DisplayFormat::formatFloat(FResto.toDouble(), FormatoTotal));
    lbSomaValor->setText(DisplayFormat::formatFloat(FTotalRateio.toDouble(), FormatoRodape));
    const bool diferente = !FResto.isZero();
    lbDiferenca->setVisible(diferente);
    lbDifValor->setVisible(diferente);
    // The normal colour is put back as well as the red one, because the same label is reused on
    // each calculation.
    QPalette pal = lbDiferenca->palette();
    pal.setColor(QPalette::WindowText, diferente ? CorVermelha : palette().color(QPalette::WindowText));
    lbDiferenca->setPalette(pal);
    // Done at the end here, so an action that recalculates does not have to refresh the grid
    // itself.
    PreencherGrade();
}

// Rebuilds the grid from mtbAgeList, items and buttons included, so item pointers taken before
// this call must not be used after it.
void TRateioAgendamentosForm::PreencherGrade()
{
    const TDataSet &m = mtbAgeList;
    const int linhas = m.recordCount();
    // Remembered as a position, not an id; the end of the method brings it back into range.
    const int atual = grdRateio->currentRow();
    grdRateio->setRowCount(linhas);
    auto col = [&m](const char *c) { return m.fieldByName(QString::fromLatin1(c)).index(); };
    for (int i = 0; i < linhas; ++i) {
        const int id = m.valueAt(i, col("ID")).toInt();
        const bool liquidado = m.valueAt(i, col("Status")).toInt() == saQuitado;
        const double valor = m.valueAt(i, col("Valor")).toDouble();
        const QStringList textos{QString(),
                                 m.valueAt(i, col("ContaNome")).toString(),
                                 m.valueAt(i, col("TipoDocNome")).toString(),
                                 m.valueAt(i, col("BancoNome")).toString(),
                                 m.valueAt(i, col("NumDoc")).toString(),
                                 m.valueAt(i, col("Titular")).toString(),
                                 BrFormat::formatDate(m.valueAt(i, col("Vencimento")).toDate()),
                                 DisplayFormat::formatFloat(valor, FormatoValor)};
        // The button column is left out of the loop, as it receives a widget and no item.
        for (int c = crStatus; c <= crValor; ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            if (c == crValor)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (valor < 0)
                it->setForeground(CorVermelha);
            // Each text cell of the row carries the schedule's id, which is how IdAtual() and the
            // double click find the part.
            it->setData(Qt::UserRole, id);
            grdRateio->setItem(i, c, it);
        }
        QTableWidgetItem *status = grdRateio->item(i, crStatus);
        status->setIcon(style()->standardIcon(liquidado ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
        status->setToolTip(liquidado ? QStringLiteral("Concluído") : QStringLiteral("Aberto"));
        // The cell shows just an icon, so its meaning is also given to screen readers as text.
        status->setData(Qt::AccessibleTextRole, status->toolTip());

        const TznBotoesDeLinha linha = CriarBotoesDeLinha(grdRateio);
        // The lambdas capture the id and not the row number, because rows move up when a part is
        // deleted.
        kit::Ligar(linha.editar, &QAbstractButton::clicked, this, [this, id] { Executar([this, id] { EditarLinha(id); }); });
        kit::Ligar(linha.apagar, &QAbstractButton::clicked, this, [this, id] { Executar([this, id] { ApagarLinha(id); }); });
        grdRateio->setCellWidget(i, crBotoes, linha.painel);
    }
    // After deleting the last of four rows, position 3 becomes 2; with no current row, -1 becomes
    // 0. An empty grid is skipped, since the clamp would have an upper limit of -1.
    if (linhas > 0)
        grdRateio->setCurrentCell(std::clamp(atual, 0, linhas - 1), crConta);
}

// Switches between editing a part and browsing the list. The row buttons are hidden while the
// panel is open, so a part is not edited or deleted from them halfway through another edit.
void TRateioAgendamentosForm::ExibirDetalhe(bool aExibir)
{
    pnDetalhe->setVisible(aExibir);
    pnEditar->setVisible(!aExibir);
    grdRateio->setColumnHidden(crBotoes, aExibir);
}

// Decides what Enter and Esc mean in keyPressEvent(). Visibility is tested too, because a hidden
// panel's field must not count.
bool TRateioAgendamentosForm::FocoNoDetalhe() const
{
    const QWidget *f = focusWidget();
    return f && pnDetalhe->isVisible() && pnDetalhe->isAncestorOf(f);
}

void TRateioAgendamentosForm::MascaraCpfCnpj()
{
    const TField &tipo = mtbRateioTemp.fieldByName(QStringLiteral("TipoPessoa"));
    // A kind not filled in counts as a person, the same as the 0 given to new parts.
    const bool cpf = tipo.isNull() || tipo.asInteger() == 0;
    lbCpfCnpj->setText(cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    // The CNPJ may carry letters in its first twelve characters; a CPF is digits only.
    edtCpfCnpj->setInputMask(cpf ? QStringLiteral("000.000.000-00") : QStringLiteral(">nn.nnn.nnn/nnnn-00;_"));
    // The plain text from the buffer is set after the mask, which then adds the punctuation:
    // "12345678909" shows as 123.456.789-09.
    edtCpfCnpj->setText(mtbRateioTemp.fieldByName(QStringLiteral("TitCPFCNPJ")).asString());
}

// Discards the buffer and starts a part filled in from the remainder and from FLastAg. It does not
// open the panel, and FResto and FLastAg must be up to date before the call.
void TRateioAgendamentosForm::NovaParte()
{
    TDataSet &b = mtbRateioTemp;
    if (b.state() == dsInsert || b.state() == dsEdit)
        b.cancel();
    b.close();
    b.open();
    b.append();
    auto F = [&b](const char *c) -> TField & { return b.fieldByName(QString::fromLatin1(c)); };
    F("Vencimento").setAsDate(Relogio::Hoje());
    // Proposes what is still missing: of 300,00 with 250,00 divided, the next part starts at
    // 50,00. If the parts already exceed the total the proposal is negative, and Validar() refuses
    // it until it is changed.
    F("Valor").setAsMoney(FResto);
    F("Descricao").setAsString(DescricaoParte);
    F("TipoPessoa").setAsInteger(0);
    // With a model schedule, the description also takes the first origin's document number, and
    // due date, account and document type are copied where the model has them. Otherwise today's
    // date and the plain description stand.
    if (FLastAg) {
        const TListaAgendamentos &origens = *FGrupoAgendamentos.AgendamentosOrigem;
        F("Descricao").setAsString(DescricaoParte + QStringLiteral(" - ")
                                   + (origens.empty() ? QString() : origens.front()->NumeroDoc));
        if (FLastAg->Vencimento.isValid())
            F("Vencimento").setAsDate(FLastAg->Vencimento);
        if (FLastAg->Conta && FLastAg->Conta->ID() > 0) {
            // An account the list leaves out (inactive) still shows.
            if (lkpConta->findData(FLastAg->Conta->ID()) < 0)
                lkpConta->addItem(FLastAg->Conta->Nome(), FLastAg->Conta->ID());
            F("ContaID").setAsInteger(FLastAg->Conta->ID());
        }
        if (FLastAg->TipoDocId > 0)
            F("TipoDocID").setAsInteger(FLastAg->TipoDocId);
    }
    // Null tells btAdicionarClick() to insert a schedule instead of updating one.
    FCurrAg = nullptr;
    btAdicionar->setText(QStringLiteral("Adicionar"));
    MascaraCpfCnpj();
}

// The pointer returned belongs to the list and is valid until that entry is erased or replaced.
TznAgendamento *TRateioAgendamentosForm::AgendamentoPorId(int anId) const
{
    if (!FAgendamentos)
        return nullptr;
    for (const auto &ag : *FAgendamentos)
        if (ag->ID() == anId)
            return ag.get();
    return nullptr;
}

// With no current row the first one is used; an empty grid has no item there and gives -1.
int TRateioAgendamentosForm::IdAtual() const
{
    const int row = grdRateio->currentRow() >= 0 ? grdRateio->currentRow() : 0;
    const QTableWidgetItem *it = grdRateio->item(row, crConta);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

// Loads a part into the buffer and opens the panel on it. The schedule itself is untouched until
// AplicarBuffer(), so discarding needs no undo.
void TRateioAgendamentosForm::EditarParte(int anId)
{
    TznAgendamento *ag = AgendamentoPorId(anId);
    if (!ag)
        return;
    // A settled part is shown by the payments side and not loaded, which leaves the buffer and
    // FCurrAg as they were.
    if (ag->Status == saQuitado) {
        if (ProgramacaoData)
            ProgramacaoData->MostrarContaPaga(anId);
        return;
    }
    TDataSet &b = mtbRateioTemp;
    if (b.state() == dsInsert || b.state() == dsEdit)
        b.cancel();
    b.close();
    b.open();
    b.append();
    auto F = [&b](const char *c) -> TField & { return b.fieldByName(QString::fromLatin1(c)); };
    // Leaves the field null when there is no id, which IdDoBuffer() later reads as -1.
    auto id = [&F](const char *c, int v) {
        if (v > 0)
            F(c).setAsInteger(v);
    };
    F("ID").setAsInteger(ag->ID());
    // An account absent from the combo box is added to it, or the linked control could not show
    // the part's own account.
    if (ag->Conta && lkpConta->findData(ag->Conta->ID()) < 0)
        lkpConta->addItem(ag->Conta->Nome(), ag->Conta->ID());
    id("ContaID", ag->Conta ? ag->Conta->ID() : -1);
    id("TipoDocID", ag->TipoDocId);
    id("PlanContaId", ag->PlanoDeConta ? ag->PlanoDeConta->ID() : -1);
    id("CCustoId", ag->CentroDeCusto ? ag->CentroDeCusto->ID() : -1);
    if (ag->Vencimento.isValid())
        F("Vencimento").setAsDate(ag->Vencimento);
    F("Valor").setAsMoney(ag->Valor);
    F("Descricao").setAsString(ag->Descricao);
    F("NumDoc").setAsString(ag->NumeroDoc);
    F("Titular").setAsString(ag->Titular);
    if (!ag->TitCPFCNPJ.isEmpty())
        F("TitCPFCNPJ").setAsString(ag->TitCPFCNPJ);
    F("TipoPessoa").setAsInteger(ag->TitTipoPessoa);
    id("BancoId", ag->BancoId);
    F("Agencia").setAsString(ag->Agencia);
    F("NumConta").setAsString(ag->NumConta);
    // Makes the next btAdicionarClick() update this schedule; the button's caption changes along
    // with it.
    FCurrAg = ag;
    btAdicionar->setText(QStringLiteral("Atualizar"));
    MascaraCpfCnpj();
    ExibirDetalhe(true);
    lkpConta->setFocus();
}

// Null, zero and negative values all become -1, so callers need a single test for "nothing
// chosen".
int TRateioAgendamentosForm::IdDoBuffer(const char *aCampo) const
{
    const TField &f = mtbRateioTemp.fieldByName(QString::fromLatin1(aCampo));
    return f.isNull() || f.asInteger() <= 0 ? -1 : f.asInteger();
}

// Stops at the first failure, in the order account, document type, value, with a warning and the
// focus on the field to correct. It reads the buffer and not the controls.
bool TRateioAgendamentosForm::Validar()
{
    if (IdDoBuffer("ContaID") <= 0) {
        avisar(MsgSemConta);
        lkpConta->setFocus();
        return false;
    }
    if (IdDoBuffer("TipoDocID") <= 0) {
        avisar(MsgSemTipoDoc);
        lkpTipoDoc->setFocus();
        return false;
    }
    // A hundredth of the scale is one cent, so 0,01 passes while 0,00 and negative values are
    // refused.
    if (mtbRateioTemp.fieldByName(QStringLiteral("Valor")).asMoney() < Money::fromRaw(Money::Scale / 100)) {
        avisar(MsgValor);
        cedValor->setFocus();
        return false;
    }
    return true;
}

// Copies the buffer into a schedule, the reverse of EditarParte(). PlanContaId and CCustoId have
// no control in the panel and are not copied back, so the schedule keeps its own.
void TRateioAgendamentosForm::AplicarBuffer(TznAgendamento &anAg)
{
    const TDataSet &b = mtbRateioTemp;
    const int conta = IdDoBuffer("ContaID");
    if (conta > 0 && ContasController)
        anAg.Conta = ContasController->ContaById(conta);
    const int tipoDoc = IdDoBuffer("TipoDocID");
    if (tipoDoc > 0) {
        anAg.TipoDocId = tipoDoc;
        // The name is stored beside the id because the grid shows names. It is looked up by id,
        // and the combo's text serves only when the lookup module is absent.
        anAg.TipoDocNome = CategoriaAux ? textoDaLista(CategoriaAux->qrViewTipoDoc, tipoDoc, QStringLiteral("DESCRICAO"))
                                        : lkpTipoDoc->currentText();
    }
    anAg.Vencimento = b.fieldByName(QStringLiteral("Vencimento")).asDate();
    anAg.Valor = b.fieldByName(QStringLiteral("Valor")).asMoney();
    anAg.Descricao = texto(b, "Descricao");
    anAg.NumeroDoc = texto(b, "NumDoc");
    anAg.Titular = texto(b, "Titular");
    anAg.TitTipoPessoa = b.fieldByName(QStringLiteral("TipoPessoa")).asInteger();
    anAg.TitCPFCNPJ = texto(b, "TitCPFCNPJ");
    const int banco = IdDoBuffer("BancoId");
    if (banco > 0) {
        anAg.BancoId = banco;
        anAg.BancoNome = CategoriaAux ? textoDaLista(CategoriaAux->qrViewBanco, banco, QStringLiteral("NOME")) : QString();
    }
    anAg.Agencia = texto(b, "Agencia");
    anAg.NumConta = texto(b, "NumConta");
}

// Confirms the part in the panel: validate, write to the database, then update the list,
// mtbAgeList and the totals. FCurrAg decides between insert and update.
void TRateioAgendamentosForm::btAdicionarClick()
{
    // Must precede Validar(): Enter can arrive with the focus still in a field, and the validation
    // looks at the buffer.
    DesfocarControleAtivo(this);
    if (!Validar())
        return;
    TDataSet &b = mtbRateioTemp;
    if (b.state() == dsInsert || b.state() == dsEdit)
        b.post();
    if (!FCurrAg) {
        // A new part is always created as a receivable, with its id drawn from the connection's
        // generator.
        std::unique_ptr<TznAgendamento> ag = TznAgendamento::Create(ConexaoAtual().IdGenerator(), taCReceber);
        // Takes from the model what the panel does not ask for, such as payee, cost centre, issue
        // date and origin. The linked objects are fetched again by id from their controllers
        // instead of being copied from the model.
        if (const TznAgendamento *base = FLastAg) {
            if (base->Favorecido && PessoasController)
                ag->Favorecido = PessoasController->PessoaById(base->Favorecido->ID());
            if (base->PlanoDeConta && CategoriaData)
                ag->PlanoDeConta = CategoriaData->FindPlanConta(base->PlanoDeConta->ID());
            if (base->CentroDeCusto && CategoriaData)
                ag->CentroDeCusto = CategoriaData->FindCCusto(base->CentroDeCusto->ID());
            ag->Emissao = base->Emissao;
            ag->Competencia = base->Competencia;
            if (base->Frequencia && CategoriaData)
                ag->Frequencia = CategoriaData->FrequenciaById(base->Frequencia->ID());
            ag->ResponsavelId = base->ResponsavelId;
            ag->setOrigem(base->Origem());
            ag->OrigemId = base->OrigemId;
            ag->TipoDocId = base->TipoDocId;
            ag->TipoDocNome = base->TipoDocNome;
        }
        // Applied after the model's values so that what the user typed wins, the document type for
        // example.
        AplicarBuffer(*ag);
        // The database comes before the list: if the insert throws, the half-made schedule is
        // dropped and neither the group nor mtbAgeList has seen it.
        ProgramacaoData->InsertProgramacao(*ag, &FTransacao);
        // Records that this part was written in FTransacao, so EditarLinha() will edit it in this
        // dialog and not in the schedule editor, which commits on its own.
        FTocados.insert(ag->ID());
        PreencherLinha(*ag);
        // Taken before the move below empties the pointer. The object itself stays at the same
        // address, and so does FLastAg's target when the list grows.
        FLastAg = ag.get();
        FAgendamentos->push_back(std::move(ag));
    } else {
        AplicarBuffer(*FCurrAg);
        ProgramacaoData->UpdateProgramacao(*FCurrAg, &FTransacao);
        FTocados.insert(FCurrAg->ID());
        PreencherLinha(*FCurrAg);
    }
    // Must come before NovaParte(): with 300,00 to divide and a first part of 100,00, the next one
    // is then offered with 200,00.
    CalcularTotais();
    if (FNovo) {
        NovaParte();
        lkpConta->setFocus();
    } else {
        // In an existing division one part is handled at a time, so the buffer is emptied and the
        // panel gives way to the list.
        b.close();
        b.open();
        FCurrAg = nullptr;
        ExibirDetalhe(false);
    }
}

// Drops only what was typed since the part was loaded; parts already added stay in the group and
// in the transaction.
void TRateioAgendamentosForm::btDescartarClick()
{
    TDataSet &b = mtbRateioTemp;
    if (b.state() == dsInsert || b.state() == dsEdit)
        b.cancel();
    FCurrAg = nullptr;
    ExibirDetalhe(false);
    grdRateio->setFocus();
}

// NovaParte() runs before the panel is shown, so the user does not see the previous part's values.
void TRateioAgendamentosForm::btAdicionarRateioClick()
{
    NovaParte();
    ExibirDetalhe(true);
    lkpConta->setFocus();
}

void TRateioAgendamentosForm::btEditarRateioClick()
{
    // An empty grid gives -1, and then nothing happens.
    const int id = IdAtual();
    if (id > 0)
        EditarParte(id);
}

// Chooses the way to edit by the part's state: a settled one is only shown, one written in this
// session opens in the detail panel, and an untouched one goes to the schedule editor.
void TRateioAgendamentosForm::EditarLinha(int anId)
{
    TznAgendamento *ag = AgendamentoPorId(anId);
    if (!ag)
        return;
    if (ag->Status == saQuitado) {
        ProgramacaoData->MostrarContaPaga(anId);
        return;
    }
    if (FTocados.contains(anId)) {
        EditarParte(anId);
        return;
    }
    // A part as the file has it: the schedule editor saves (and commits) on its own.
    ProgramacaoData->EditarProgramacao(anId, ag->Vencimento, true, false);
    // The editor works on its own copy, so the part is read again to pick up its changes. If it
    // cannot be found, the list keeps the object it had.
    std::unique_ptr<TznAgendamento> lido = ProgramacaoData->FindAgendamento(anId);
    if (!lido)
        return;
    for (auto &item : *FAgendamentos)
        if (item->ID() == anId) {
            // Both pointers are redirected before the assignment below destroys the old object;
            // done afterwards, the comparison would be with a dead one. The new address remains
            // valid through the move.
            if (FLastAg == item.get())
                FLastAg = lido.get();
            if (FCurrAg == item.get())
                FCurrAg = lido.get();
            item = std::move(lido);
            PreencherLinha(*item);
            break;
        }
    CalcularTotais();
}

// Deletes a part after three barriers: the last one left, a settled one, and the user's answer.
// Database, list, pointers, table and totals then follow in that order.
void TRateioAgendamentosForm::ApagarLinha(int anId)
{
    TznAgendamento *ag = AgendamentoPorId(anId);
    if (!ag)
        return;
    // The table has one row per part, so its count tells whether this is the last.
    if (mtbAgeList.recordCount() <= 1) {
        avisar(MsgUltimoItem);
        return;
    }
    if (ag->Status == saQuitado) {
        avisar(MsgApagarLiquidado);
        return;
    }
    // Any answer other than 6 leaves the part as it is.
    if (ConfirmarPadraoNao(MsgApagarItem) != 6)
        return;
    // Runs in the caller's transaction and before the list changes, so a failure here leaves the
    // objects in memory intact.
    ProgramacaoData->DeleteProgramacaoDeGrpAg(anId, &FTransacao);
    FTocados.remove(anId);
    // Cleared while the object still exists, so a later confirmation cannot write to an erased
    // part.
    if (FCurrAg == ag)
        FCurrAg = nullptr;
    const auto it = std::find_if(FAgendamentos->begin(), FAgendamentos->end(),
                                 [anId](const auto &a) { return a->ID() == anId; });
    // Compared before the erase, which destroys the object ag points to; only the flag is used
    // afterwards.
    const bool eraUltimo = FLastAg == ag;
    FAgendamentos->erase(it);
    // The next part copies the last schedule still there (at least, the first origin).
    if (eraUltimo) {
        const TListaAgendamentos &origens = *FGrupoAgendamentos.AgendamentosOrigem;
        FLastAg = !FAgendamentos->empty() ? FAgendamentos->back().get()
                  : origens.empty()      ? nullptr
                                         : origens.front().get();
    }
    if (mtbAgeList.locate(QStringLiteral("ID"), anId))
        mtbAgeList.deleteRecord();
    CalcularTotais();
    // Refills the buffer with the new remainder and the corrected model, so it comes after both.
    // From 300,00 fully divided, deleting a part of 100,00 proposes 100,00. Whether the panel is
    // visible does not change.
    NovaParte();
}

// Concludes the division. The parts were written as they were confirmed, so nothing is saved here;
// a difference from the total is allowed once the user accepts it.
void TRateioAgendamentosForm::btOKClick()
{
    DesfocarControleAtivo(this);
    // A group without parts differs from its origins as much as one whose parts fall short.
    if (FTotalRateio != FValor
        && ConfirmDialogDefaultClose(MsgSomaDiferente, QString(), QStringLiteral("Concluir"),
                                     QStringLiteral("Não Concluir"), true)
            != 6)
        return;
    done(1);
}

// Gives a refused dialog, such as one closed from its title bar, the same result as the Cancel
// button.
void TRateioAgendamentosForm::reject() { done(2); }

// Takes Enter and Esc before QDialog does, since its own handling would press a default button or
// reject the whole dialog even when the user is only leaving the detail panel.
void TRateioAgendamentosForm::keyPressEvent(QKeyEvent *event)
{
    kit::Protegido([&] {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter || event->key() == Qt::Key_Escape) {
            // In the detail panel "Adicionar" answers Enter and "Descartar" Esc.
            if (FocoNoDetalhe())
                Executar([&] { enter ? btAdicionarClick() : btDescartarClick(); });
            else if (enter)
                Executar([this] { btOKClick(); });
            else
                done(2);
            return;
        }
        // Other keys keep QDialog's normal handling.
        QDialog::keyPressEvent(event);
    });
}
