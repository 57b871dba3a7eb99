/*
 * Shows a settled schedule on two disabled panels, the source document and the transaction, with
 * its attachments below. The data comes from the current row of ProgramacaoData->qrListHistorico,
 * read through the small functions in the unnamed namespace, so the module must exist and the
 * query must stand on the wanted row before MostrarContaPaga is called. The constructor builds the
 * controls and Preencher copies the row into them; the attachments wait for showEvent. Printing
 * takes the panel pnDetalhes, and editing reads the transaction's ID from the query when the
 * button is clicked.
 */
#include "schedules/ui/TContaPagaForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TLancamentoData.h"
#include "app/App.Consts.h"
#include "app/ui/TCustomAnexosFrm.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/THIBQuery.h"
#include "kit/TznButton.h"
#include "reports/ui/TRelatorioDataViews.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/TznAgendamento.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString FormatoValor = QStringLiteral("#,#,#0.00");
const QColor Vermelho(185, 0, 0);
const QColor Azul(0, 128, 192);
constexpr int AlturaAnexos = 50;
// The height with the attachments panel included. MostrarAnexos takes AlturaAnexos off when there
// is nothing to show, giving 550.
constexpr int Altura = 600;

// Creates the control disabled, which is what makes the form display-only. The parent owns it.
template <class W>
W *criar(QWidget *parent, const char *nome)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    w->setEnabled(false);
    return w;
}

// A reference to the module's own query, not a copy: if its current row moves, the functions below
// read the new row. ProgramacaoData is not checked here.
TDataSet &lista() { return ProgramacaoData->qrListHistorico; }

// Null when the query lacks the column, so each reader below tests the pointer and a missing
// column shows as blank instead of failing.
TField *campo(const char *nome) { return lista().findField(QString::fromLatin1(nome)); }

QString texto(const char *nome)
{
    const TField *f = campo(nome);
    return f ? f->asString() : QString();
}

QString dataTexto(const char *nome)
{
    const TField *f = campo(nome);
    return f && !f->isNull() ? BrFormat::formatDate(f->asDate()) : QString();
}

// A null amount gives an empty text, while a stored zero is still formatted as an amount, so the
// two can be told apart on screen.
QString valor(const char *nome)
{
    const TField *f = campo(nome);
    return f && !f->isNull() ? DisplayFormat::formatFloat(f->asMoney().toDouble(), FormatoValor) : QString();
}

// A missing or null ID becomes -1, which is why callers test for > 0 before using it.
int id(const char *nome)
{
    const TField *f = campo(nome);
    return f && !f->isNull() ? f->asInteger() : -1;
}

} // namespace

TContaPagaForm::TContaPagaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ContaPagaForm"));
    setWindowTitle(QStringLiteral("Conta Paga"));
    resize(760, Altura);
    auto *raiz = new QVBoxLayout(this);

    // What is printed: both sides.
    pnDetalhes = new QWidget(this);
    pnDetalhes->setObjectName(QStringLiteral("pnDetalhes"));
    auto *detalhes = new QVBoxLayout(pnDetalhes);
    imgTipo = new QLabel(pnDetalhes);
    imgTipo->setObjectName(QStringLiteral("imgTipo"));
    QFont f = imgTipo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    imgTipo->setFont(f);
    detalhes->addWidget(imgTipo);
    auto *lados = new QHBoxLayout;
    detalhes->addLayout(lados);

    gbOrigem = new QGroupBox(QStringLiteral("Documento de origem"), pnDetalhes);
    gbOrigem->setObjectName(QStringLiteral("gbOrigem"));
    auto *g = new QGridLayout(gbOrigem);
    int row = 0;
    // Captures the layout pointer and the row counter by reference, so one function serves both
    // groups: pointing g at the second layout and setting row back to 0 is enough to start filling
    // it.
    auto linha = [&g, &row](QLabel *rotulo, QWidget *w) {
        rotulo->setBuddy(w);
        g->addWidget(rotulo, row, 0);
        g->addWidget(w, row++, 1);
    };
    edtFavorecido = criar<QLineEdit>(gbOrigem, "edtFavorecido");
    lbFavorecido = new QLabel(gbOrigem);
    lbFavorecido->setObjectName(QStringLiteral("lbFavorecido"));
    linha(lbFavorecido, edtFavorecido);
    edtDescricaoOri = criar<QLineEdit>(gbOrigem, "edtDescricaoOri");
    linha(new QLabel(QStringLiteral("Descrição"), gbOrigem), edtDescricaoOri);
    edtValorOriginal = criar<QLineEdit>(gbOrigem, "edtValorOriginal");
    linha(new QLabel(QStringLiteral("Valor original"), gbOrigem), edtValorOriginal);
    edtVencimento = criar<QLineEdit>(gbOrigem, "edtVencimento");
    linha(new QLabel(QStringLiteral("Vencimento"), gbOrigem), edtVencimento);
    edtTipoDoc = criar<QLineEdit>(gbOrigem, "edtTipoDoc");
    linha(new QLabel(QStringLiteral("Tipo Documento"), gbOrigem), edtTipoDoc);
    edtNumeroDoc = criar<QLineEdit>(gbOrigem, "edtNumeroDoc");
    linha(new QLabel(QStringLiteral("Núm. Doc."), gbOrigem), edtNumeroDoc);
    edtEmissao = criar<QLineEdit>(gbOrigem, "edtEmissao");
    linha(new QLabel(QStringLiteral("Emissão"), gbOrigem), edtEmissao);
    edtCompetencia = criar<QLineEdit>(gbOrigem, "edtCompetencia");
    lbCompetencia = new QLabel(QStringLiteral("Competência"), gbOrigem);
    linha(lbCompetencia, edtCompetencia);
    edtNumeroOri = criar<QLineEdit>(gbOrigem, "edtNumeroOri");
    linha(new QLabel(QStringLiteral("Número"), gbOrigem), edtNumeroOri);
    edtPlanoContaOri = criar<QLineEdit>(gbOrigem, "edtPlanoContaOri");
    linha(new QLabel(QStringLiteral("Plano de Conta"), gbOrigem), edtPlanoContaOri);
    edtCCustoOri = criar<QLineEdit>(gbOrigem, "edtCCustoOri");
    linha(new QLabel(QStringLiteral("Centro de Custos"), gbOrigem), edtCCustoOri);
    mmNotasOri = criar<QPlainTextEdit>(gbOrigem, "mmNotasOri");
    mmNotasOri->setFixedHeight(56);
    linha(new QLabel(QStringLiteral("Notas"), gbOrigem), mmNotasOri);
    lados->addWidget(gbOrigem, 1);

    gbLancamento = new QGroupBox(QStringLiteral("Lançamento"), pnDetalhes);
    gbLancamento->setObjectName(QStringLiteral("gbLancamento"));
    // Both resets are needed before the next call of linha. Without the first, the fields would
    // land in the source group's layout; without the second, they would start below row 0.
    g = new QGridLayout(gbLancamento);
    row = 0;
    edtConta = criar<QLineEdit>(gbLancamento, "edtConta");
    linha(new QLabel(QStringLiteral("Conta"), gbLancamento), edtConta);
    edtDescricao = criar<QLineEdit>(gbLancamento, "edtDescricao");
    linha(new QLabel(QStringLiteral("Descrição"), gbLancamento), edtDescricao);
    edtValorPago = criar<QLineEdit>(gbLancamento, "edtValorPago");
    linha(new QLabel(QStringLiteral("Valor total"), gbLancamento), edtValorPago);
    edtData = criar<QLineEdit>(gbLancamento, "edtData");
    linha(new QLabel(QStringLiteral("Data"), gbLancamento), edtData);
    edtTipoPgto = criar<QLineEdit>(gbLancamento, "edtTipoPgto");
    linha(new QLabel(QStringLiteral("Meio de  Pgto"), gbLancamento), edtTipoPgto);
    edtNumero = criar<QLineEdit>(gbLancamento, "edtNumero");
    linha(new QLabel(QStringLiteral("Número"), gbLancamento), edtNumero);
    edtPlanoConta = criar<QLineEdit>(gbLancamento, "edtPlanoConta");
    lbPlanoConta = new QLabel(TermoCategoria, gbLancamento);
    lbPlanoConta->setObjectName(QStringLiteral("lbPlanoConta"));
    linha(lbPlanoConta, edtPlanoConta);
    edtCCusto = criar<QLineEdit>(gbLancamento, "edtCCusto");
    lbCCusto = new QLabel(QStringLiteral("Centro de Custos"), gbLancamento);
    linha(lbCCusto, edtCCusto);
    edtMultaJuros = criar<QLineEdit>(gbLancamento, "edtMultaJuros");
    linha(new QLabel(QStringLiteral("Juros e multa(+)"), gbLancamento), edtMultaJuros);
    edtDesconto = criar<QLineEdit>(gbLancamento, "edtDesconto");
    linha(new QLabel(QStringLiteral("Descontos(-)"), gbLancamento), edtDesconto);
    mmNotas = criar<QPlainTextEdit>(gbLancamento, "mmNotas");
    mmNotas->setFixedHeight(56);
    linha(new QLabel(QStringLiteral("Notas"), gbLancamento), mmNotas);
    lados->addWidget(gbLancamento, 1);
    raiz->addWidget(pnDetalhes, 1);

    pnAnexos = new QWidget(this);
    pnAnexos->setObjectName(QStringLiteral("pnAnexos"));
    pnAnexos->setLayout(new QVBoxLayout);
    pnAnexos->layout()->setContentsMargins(0, 0, 0, 0);
    pnAnexos->setFixedHeight(AlturaAnexos);
    raiz->addWidget(pnAnexos);

    auto *botoes = new QHBoxLayout;
    btImprimir = TznButton::DialogButton(this, QStringLiteral("btImprimir"), QStringLiteral("Imprimir..."), 0,
                                         daNone);
    btEditarLancamento = TznButton::DialogButton(this, QStringLiteral("btEditarLancamento"),
                                                 QStringLiteral("Editar Lançamento..."), 0, daNone);
    btFechar = TznButton::DialogButton(this, QStringLiteral("btFechar"), QStringLiteral("Fechar"), 2, daCancel);
    botoes->addWidget(btImprimir);
    botoes->addWidget(btEditarLancamento);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    raiz->addLayout(botoes);

    kit::Ligar(btImprimir, &QAbstractButton::clicked, this, [this] { btImprimirClick(); });
    kit::Ligar(btEditarLancamento, &QAbstractButton::clicked, this, [this] { btEditarLancamentoClick(); });

    Preencher();
}

// The frame exists only if the form was shown and Criar returned one. It is closed first, while it
// is still whole, then deleted here; a deleted child leaves its Qt parent, so the panel does not
// delete it again.
TContaPagaForm::~TContaPagaForm()
{
    if (FAnexo) {
        FAnexo->CloseFrame();
        delete FAnexo;
    }
}

void TContaPagaForm::MostrarContaPaga()
{
    TContaPagaForm form;
    form.exec();
}

// Copies values rather than binding the controls, so later changes to the query do not reach the
// form.
void TContaPagaForm::Preencher()
{
    const int tipo = id("TIPO");
    // The origin side of a transfer counts as a payment. Any other type is shown as a receipt. The
    // flag is kept because TituloImpressao needs it later.
    FPagamento = tipo == taCPagar || tipo == taTransfOrigem;
    imgTipo->setText(FPagamento ? QStringLiteral("Conta a Pagar") : QStringLiteral("Conta a Receber"));
    imgTipo->setProperty("imagem", FPagamento ? QStringLiteral("pagar") : QStringLiteral("receber"));
    QPalette p = imgTipo->palette();
    p.setColor(QPalette::WindowText, FPagamento ? Vermelho : Azul);
    imgTipo->setPalette(p);
    lbFavorecido->setText(TermoTipoCliente[FPagamento ? 1 : 0]);

    edtFavorecido->setText(texto("FAVORECIDO"));
    edtDescricaoOri->setText(texto("DESCRICAO"));
    edtValorOriginal->setText(valor("VALOR_ORIGINAL"));
    edtVencimento->setText(dataTexto("VENCIMENTO"));
    edtTipoDoc->setText(texto("TIPODOC_NOME"));
    edtNumeroDoc->setText(texto("NUMERODOC"));
    edtEmissao->setText(dataTexto("EMISSAO"));
    edtCompetencia->setText(dataTexto("COMPETENCIA"));
    edtNumeroOri->setText(texto("NUMERO"));
    mmNotasOri->setPlainText(texto("NOTAS"));
    // Without CategoriaAux the four category and cost centre fields stay blank and the rest of the
    // form is still filled.
    if (CategoriaAux) {
        edtPlanoContaOri->setText(id("PLANCONTA_ID_OR") > 0 ? CategoriaAux->GetPlanContaStr(id("PLANCONTA_ID_OR"))
                                                            : QString());
        edtCCustoOri->setText(id("CCUSTO_ID_OR") > 0 ? CategoriaAux->GetCCustoStr(id("CCUSTO_ID_OR")) : QString());
        // The transaction's own category; one made for several schedules has none of its own.
        const int planConta = id("LANC_PLANCONTA_ID") > 0 ? id("LANC_PLANCONTA_ID") : id("PLANCONTA_ID");
        // With LANC_PLANCONTA_ID 12 and PLANCONTA_ID 8 the form shows category 12. With the first
        // one null, id gives -1 and category 8 is shown; with neither, the field is blank.
        edtPlanoConta->setText(planConta > 0 ? CategoriaAux->GetPlanContaStr(planConta) : QString());
        edtCCusto->setText(id("CCUSTO_ID") > 0 ? CategoriaAux->GetCCustoStr(id("CCUSTO_ID")) : QString());
    }

    edtConta->setText(texto("CONTA_NOME"));
    edtDescricao->setText(texto("LANC_DESCRICAO"));
    edtValorPago->setText(valor("VALOR_PAGO"));
    edtData->setText(dataTexto("DATA_PAGAMENTO"));
    edtTipoPgto->setText(texto("TIPOPGRO_NOME"));
    edtNumero->setText(texto("LANC_NUMERO"));
    edtMultaJuros->setText(valor("MultaEJuros"));
    edtDesconto->setText(valor("DESCONTO"));
    mmNotas->setPlainText(texto("LANC_NOTAS"));

    // These fields are filled but not shown. Labels are hidden along with their fields so that no
    // caption stands alone. The source document's cost centre, edtCCustoOri, stays visible.
    lbCCusto->hide();
    edtCCusto->hide();
    lbCompetencia->hide();
    edtCompetencia->hide();
}

void TContaPagaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. Skipping them avoids reloading the attachments and resizing the window each time.
    if (!event->spontaneous())
        kit::Protegido([this] { MostrarAnexos(); });
}

// The first show creates the frame, and later ones refresh the one already there. The schedule's
// ID is read from the query only when the frame is created.
void TContaPagaForm::MostrarAnexos()
{
    if (FAnexo) {
        FAnexo->AtualizarFrame();
    } else {
        FAnexo = TCustomAnexosFrm::Criar(taPanel, pnAnexos, QStringLiteral("PROGRAMACAO_ANEXOS"), id("PROGRAMACAO_ID"),
                                         false);
        // Criar may return nothing. The panel is then hidden, and the next show tries again
        // because FAnexo is still null.
        if (FAnexo) {
            pnAnexos->layout()->addWidget(FAnexo);
            FAnexo->Open();
        }
    }
    // Asked only after the frame has been opened or refreshed. The height set below comes from the
    // constants, 600 or 550, so a height the user chose is replaced while the width is kept.
    const bool tem = FAnexo && FAnexo->TemAnexos();
    pnAnexos->setVisible(tem);
    // Without attachments the window loses the panel's height.
    resize(width(), tem ? Altura : Altura - AlturaAnexos);
}

// Relies on FPagamento, so it is right only after Preencher has run.
QString TContaPagaForm::TituloImpressao() const
{
    return FPagamento ? QStringLiteral("Detalhes Conta Paga") : QStringLiteral("Detalhes Conta Recebida");
}

void TContaPagaForm::btImprimirClick() { TRelatorioDataViews::PreviewPanel(pnDetalhes, TituloImpressao()); }

// Without a transaction id gives -1 and nothing opens. The tests run from left to right, so the
// editor is called only with a valid ID and an existing module. The form closes only when the
// editor returns true, since its fields still hold the values copied before the edit; otherwise it
// stays open.
void TContaPagaForm::btEditarLancamentoClick()
{
    const int lanc = id("LANCAMENTO_ID");
    if (lanc > 0 && LancamentoData && LancamentoData->EditarLancamento(lanc, false))
        accept();
}
