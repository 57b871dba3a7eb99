#include "schedules/ui/TBaixarVariasProgForm.h"

#include "accounts/TBaixaAg.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TConta.h"
#include "accounts/TContaData.h"
#include "accounts/TPlanoDeConta.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "contacts/TPessoa.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/THIBQuery.h"
#include "kit/DBControls.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "schedules/TProgramacaoData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

const QString MsgSemConta = QStringLiteral("Informar uma conta.");
const QString MsgValorZero = QStringLiteral("O valor não pode ser zero.");
const QString FormatoTotal = QStringLiteral("#,#,#0.00;(#,#,#0.00)");
const QString FormatoValor = QStringLiteral("#,#,#0.00");

enum Coluna { colConta, colNumDoc, colFavorecido, colPlanoConta, colVencimento, colValor, colId, colCount };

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

QString nomePessoa(const TznAgendamento &ag) { return ag.Favorecido ? ag.Favorecido->NomeExibicao() : QString(); }

} // namespace

TBaixarVariasProgForm::TBaixarVariasProgForm(const TListaAgendamentos &aAgendamentos, QWidget *parent)
    : QDialog(parent), FAgendamentos(aAgendamentos)
{
    setObjectName(QStringLiteral("BaixarVariasProgForm"));
    setWindowTitle(QStringLiteral("Lançar Contas Agendadas"));
    resize(720, 680);

    mtbBaixa.setObjectName(QStringLiteral("mtbBaixa"));
    for (const char *nome : {"CONTA_ID", "PLANCONTA_ID", "CCUSTO_ID", "TIPODOC_ID", "TIPOPGTO_ID"})
        mtbBaixa.addField(QString::fromLatin1(nome), ftInteger);
    // The description is shown whole; the transaction keeps its first 100 characters.
    mtbBaixa.addField(QStringLiteral("DESCRICAO"), ftString, 32000);
    mtbBaixa.addField(QStringLiteral("NUMERODOC"), ftString, 20);
    mtbBaixa.addField(QStringLiteral("NUMERO"), ftString, 20);
    mtbBaixa.addField(QStringLiteral("NOTAS"), ftString, 2000);
    mtbBaixa.addField(QStringLiteral("DATA"), ftDate);
    mtbBaixa.addField(QStringLiteral("COMPETENCIA"), ftDate);
    for (const char *nome : {"MULTA", "JUROS", "DESCONTO", "VALOR_PAGO"})
        mtbBaixa.addField(QString::fromLatin1(nome), ftCurrency);
    mtbBaixa.open();
    mtbBaixa.append();
    for (const char *nome : {"MULTA", "JUROS", "DESCONTO", "VALOR_PAGO"})
        mtbBaixa.fieldByName(QString::fromLatin1(nome)).setAsMoney(Money());
    mtbBaixa.post();

    auto *raiz = new QVBoxLayout(this);

    // The schedules settled.
    lbTitulo = criar<QLabel>(this, "lbTitulo");
    QFont titulo = lbTitulo->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.3);
    lbTitulo->setFont(titulo);
    raiz->addWidget(lbTitulo);
    auto *topo = new QGridLayout;
    edtFavorecido = criar<QLineEdit>(this, "edtFavorecido");
    edtFavorecido->setEnabled(false);
    lbFavorecido = rotulo(QStringLiteral("Pagar para"), edtFavorecido, this, "lbFavorecido");
    topo->addWidget(lbFavorecido, 0, 0);
    topo->addWidget(edtFavorecido, 0, 1, 1, 3);
    lbQtde = criar<QLabel>(this, "lbQtde");
    edtTotal = criar<QLineEdit>(this, "edtTotal");
    edtTotal->setEnabled(false);
    edtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(lbQtde, 1, 0, 1, 2);
    topo->addWidget(rotulo(QStringLiteral("Total"), edtTotal, this), 1, 2);
    topo->addWidget(edtTotal, 1, 3);
    topo->setColumnStretch(1, 1);
    raiz->addLayout(topo);

    grdAgendamentos = new QTableWidget(0, colCount, this);
    grdAgendamentos->setObjectName(QStringLiteral("grdAgendamentos"));
    grdAgendamentos->setAccessibleName(QStringLiteral("Agendamentos"));
    grdAgendamentos->setHorizontalHeaderLabels({QStringLiteral("Conta"), QStringLiteral("Num. Doc"),
                                                QStringLiteral("Favorecido"), QStringLiteral("Plano de Conta"),
                                                QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                                QStringLiteral("ID")});
    grdAgendamentos->setColumnHidden(colId, true);
    grdAgendamentos->verticalHeader()->hide();
    grdAgendamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAgendamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAgendamentos->setColumnWidth(colConta, 120);
    grdAgendamentos->setColumnWidth(colNumDoc, 80);
    grdAgendamentos->setColumnWidth(colFavorecido, 140);
    grdAgendamentos->setColumnWidth(colPlanoConta, 160);
    grdAgendamentos->setColumnWidth(colVencimento, 85);
    grdAgendamentos->setColumnWidth(colValor, 85);
    raiz->addWidget(grdAgendamentos, 1);

    // The transaction made for them.
    gbBaixa = criar<QGroupBox>(this, "gbBaixa");
    auto *g = new QGridLayout(gbBaixa);
    int row = 0;
    lkpConta = criar<QComboBox>(gbBaixa, "lkpConta");
    g->addWidget(rotulo(QStringLiteral("Conta"), lkpConta, gbBaixa), row, 0);
    g->addWidget(lkpConta, row++, 1, 1, 3);
    edtDescricao = criar<QLineEdit>(gbBaixa, "edtDescricao");
    g->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricao, gbBaixa), row, 0);
    g->addWidget(edtDescricao, row++, 1, 1, 3);
    lkpPlanoConta = criar<TkxDBExtLookupComboBox>(gbBaixa, "lkpPlanoConta");
    lbPlanoConta = rotulo(TermoCategoria, lkpPlanoConta, gbBaixa, "lbPlanoConta");
    lbObsPlanoConta = rotulo(QStringLiteral("(adicionado no rateio conforme agendamento)"), nullptr, gbBaixa,
                             "lbObsPlanoConta");
    auto *categoria = new QHBoxLayout;
    categoria->addWidget(lkpPlanoConta, 1);
    categoria->addWidget(lbObsPlanoConta);
    g->addWidget(lbPlanoConta, row, 0);
    g->addLayout(categoria, row++, 1, 1, 3);
    lkpCCusto = criar<TkxDBExtLookupComboBox>(gbBaixa, "lkpCCusto");
    lbCCusto = rotulo(QStringLiteral("Centro de Custos"), lkpCCusto, gbBaixa);
    g->addWidget(lbCCusto, row, 0);
    g->addWidget(lkpCCusto, row++, 1, 1, 3);
    lkpTipoDoc = criar<QComboBox>(gbBaixa, "lkpTipoDoc");
    lkpTipoPagamento = criar<QComboBox>(gbBaixa, "lkpTipoPagamento");
    g->addWidget(rotulo(QStringLiteral("Tipo Documento"), lkpTipoDoc, gbBaixa), row, 0);
    g->addWidget(lkpTipoDoc, row, 1);
    g->addWidget(rotulo(QStringLiteral("Meio de Pgto"), lkpTipoPagamento, gbBaixa), row, 2);
    g->addWidget(lkpTipoPagamento, row++, 3);
    edtNumeroDoc = criar<QLineEdit>(gbBaixa, "edtNumeroDoc");
    edtNumeroDoc->setMaxLength(20);
    edtNumero = criar<QLineEdit>(gbBaixa, "edtNumero");
    edtNumero->setMaxLength(20);
    g->addWidget(rotulo(QStringLiteral("Núm. Doc."), edtNumeroDoc, gbBaixa), row, 0);
    g->addWidget(edtNumeroDoc, row, 1);
    g->addWidget(rotulo(QStringLiteral("Número"), edtNumero, gbBaixa), row, 2);
    g->addWidget(edtNumero, row++, 3);
    edtData = criar<QLineEdit>(gbBaixa, "edtData");
    edtCompetencia = criar<QLineEdit>(gbBaixa, "edtCompetencia");
    lbCompetencia = rotulo(QStringLiteral("Competência"), edtCompetencia, gbBaixa);
    g->addWidget(rotulo(QStringLiteral("Data"), edtData, gbBaixa), row, 0);
    g->addWidget(edtData, row, 1);
    g->addWidget(lbCompetencia, row, 2);
    g->addWidget(edtCompetencia, row++, 3);
    cedMulta = criar<QLineEdit>(gbBaixa, "cedMulta");
    cedJuros = criar<QLineEdit>(gbBaixa, "cedJuros");
    g->addWidget(rotulo(QStringLiteral("Multa(+)"), cedMulta, gbBaixa), row, 0);
    g->addWidget(cedMulta, row, 1);
    g->addWidget(rotulo(QStringLiteral("Juros(+)"), cedJuros, gbBaixa), row, 2);
    g->addWidget(cedJuros, row++, 3);
    cedDesconto = criar<QLineEdit>(gbBaixa, "cedDesconto");
    cedValorPago = criar<QLineEdit>(gbBaixa, "cedValorPago");
    QFont negrito = cedValorPago->font();
    negrito.setBold(true);
    cedValorPago->setFont(negrito);
    g->addWidget(rotulo(QStringLiteral("Descontos(-)"), cedDesconto, gbBaixa), row, 0);
    g->addWidget(cedDesconto, row, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Total"), cedValorPago, gbBaixa), row, 2);
    g->addWidget(cedValorPago, row++, 3);
    mmNotas = criar<QPlainTextEdit>(gbBaixa, "mmNotas");
    mmNotas->setFixedHeight(56);
    g->addWidget(rotulo(QStringLiteral("Notas"), mmNotas, gbBaixa), row, 0, Qt::AlignTop);
    g->addWidget(mmNotas, row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(gbBaixa);

    auto *botoes = new QHBoxLayout;
    btBaixar = TznButton::DialogButton(this, QStringLiteral("btBaixar"), QStringLiteral("Pagar"), 0, daDefault);
    btnCancelar = TznButton::DialogButton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btBaixar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // The lookups this dialog shows, released when it goes.
    if (ContaData) {
        THIBQuery &v = *ContaData->qrViewConta;
        FViewContaAtiva = v.active();
        FViewContaCondicao = v.MacroByName(QStringLiteral("Condition1")).value();
        ContaData->AbrirContaView(false, false, -1);
        kit::PreencherLista(lkpConta, ContaData->qrViewConta, QStringLiteral("NOME"));
    }
    if (CategoriaAux) {
        CategoriaAux->qrViewTipoDoc.AbrirUso();
        CategoriaAux->qrViewTipoPag.AbrirUso();
        FListasAbertas = true;
        kit::PreencherLista(lkpTipoDoc, &CategoriaAux->qrViewTipoDoc, QStringLiteral("DESCRICAO"));
        kit::PreencherLista(lkpTipoPagamento, &CategoriaAux->qrViewTipoPag, QStringLiteral("DESCRICAO"));
    }

    Preparar();

    TDataSet &b = mtbBaixa;
    kit::LigarLista(lkpConta, b, QStringLiteral("CONTA_ID"));
    kit::LigarTexto(edtDescricao, b, QStringLiteral("DESCRICAO"));
    kit::LigarArvore(lkpPlanoConta, b, QStringLiteral("PLANCONTA_ID"));
    kit::LigarArvore(lkpCCusto, b, QStringLiteral("CCUSTO_ID"));
    kit::LigarLista(lkpTipoDoc, b, QStringLiteral("TIPODOC_ID"));
    kit::LigarLista(lkpTipoPagamento, b, QStringLiteral("TIPOPGTO_ID"));
    kit::LigarTexto(edtNumeroDoc, b, QStringLiteral("NUMERODOC"));
    kit::LigarMemo(mmNotas, b, QStringLiteral("NOTAS"));
    kit::LigarData(edtData, b, QStringLiteral("DATA"));
    kit::LigarTexto(edtNumero, b, QStringLiteral("NUMERO"));
    kit::LigarData(edtCompetencia, b, QStringLiteral("COMPETENCIA"));
    kit::LigarValor(cedMulta, b, QStringLiteral("MULTA"));
    kit::LigarValor(cedJuros, b, QStringLiteral("JUROS"));
    kit::LigarValor(cedDesconto, b, QStringLiteral("DESCONTO"));
    kit::LigarValor(cedValorPago, b, QStringLiteral("VALOR_PAGO"));

    for (QLineEdit *e : {cedMulta, cedJuros, cedDesconto})
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] { CalcularValorPago(); });
    kit::Ligar(cedValorPago, &QLineEdit::editingFinished, this, [this] { ValorPagoAlterado(); });
    kit::Ligar(btBaixar, &QAbstractButton::clicked, this, [this] { btBaixarClick(); });

    if (lkpConta->currentIndex() < 0)
        lkpConta->setFocus();
    else
        edtData->setFocus();
}

TBaixarVariasProgForm::~TBaixarVariasProgForm() { FecharListas(); }

void TBaixarVariasProgForm::FecharListas()
{
    if (FListasAbertas && CategoriaAux) {
        FListasAbertas = false;
        CategoriaAux->qrViewTipoDoc.FecharUso();
        CategoriaAux->qrViewTipoPag.FecharUso();
    }
    if (ContaData && FViewContaAtiva.has_value()) {
        const bool ativa = *FViewContaAtiva;
        FViewContaAtiva.reset();
        try {
            THIBQuery &v = *ContaData->qrViewConta;
            v.close();
            if (ativa) {
                v.MacroByName(QStringLiteral("Condition1")).setValue(FViewContaCondicao);
                v.open();
            }
        } catch (...) {
            // A view that cannot be reopened is opened again by whoever needs it next.
        }
    }
}

int TBaixarVariasProgForm::BaixarAgendamentos(const TListaAgendamentos &aListAgendamentos,
                                              std::unique_ptr<TBaixaAg> &aBaixa)
{
    aBaixa.reset();
    if (aListAgendamentos.empty())
        return 2;
    TBaixarVariasProgForm form(aListAgendamentos);
    const int r = form.exec();
    if (r == 1)
        aBaixa = form.Baixa();
    form.FecharListas();
    return r == 1 ? 1 : 2;
}

QString TBaixarVariasProgForm::JuntarNumDocs(const TListaAgendamentos &aAgendamentos)
{
    QString out;
    for (const auto &ag : aAgendamentos) {
        if (!out.isEmpty())
            out += QStringLiteral(" - ");
        out += ag->NumeroDoc;
    }
    return out;
}

void TBaixarVariasProgForm::Preparar()
{
    const TznAgendamento &primeiro = *FAgendamentos.front();
    TDataSet &b = mtbBaixa;
    b.edit();
    b.fieldByName(QStringLiteral("DATA")).setAsDate(Relogio::Hoje());
    b.fieldByName(QStringLiteral("COMPETENCIA")).setAsDate(Relogio::Hoje());
    if (primeiro.Conta && primeiro.Conta->ID() > 0) {
        const int conta = primeiro.Conta->ID();
        // The schedule's account shows even when the list leaves it out.
        if (lkpConta->findData(conta) < 0)
            lkpConta->addItem(primeiro.Conta->Nome(), conta);
        b.fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(conta);
    }

    FNumdocs = JuntarNumDocs(FAgendamentos);
    FValor = Money();
    // The rows in due-date order; the list keeps its own.
    std::vector<const TznAgendamento *> ordem;
    for (const auto &ag : FAgendamentos) {
        ordem.push_back(ag.get());
        if (ag->Favorecido && ag->Favorecido->ID() > 0) {
            if (!FFav)
                FFav = ag.get();
            else if (FFav->Favorecido->ID() != ag->Favorecido->ID())
                FVariosFav = true;
        }
        FValor += ag->Valor;
    }
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const TznAgendamento *a, const TznAgendamento *c) { return a->Vencimento < c->Vencimento; });
    grdAgendamentos->setRowCount(int(ordem.size()));
    for (int i = 0; i < int(ordem.size()); ++i) {
        const TznAgendamento &ag = *ordem[size_t(i)];
        const QStringList textos{ag.Conta ? ag.Conta->Nome() : QString(),
                                 ag.NumeroDoc,
                                 nomePessoa(ag),
                                 ag.PlanoDeConta ? ag.PlanoDeConta->NomeCompleto() : QString(),
                                 BrFormat::formatDate(ag.Vencimento),
                                 DisplayFormat::formatFloat(ag.Valor.toDouble(), FormatoValor),
                                 QString::number(ag.ID())};
        for (int c = 0; c < colCount; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            if (c == colValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdAgendamentos->setItem(i, c, item);
        }
    }

    edtFavorecido->setText(FVariosFav ? QStringLiteral("(Vários Favorecidos)")
                           : FFav     ? nomePessoa(*FFav)
                                      : QStringLiteral("(Nenhum Favorecido)"));
    lbQtde->setText(QString::number(FAgendamentos.size()) + QStringLiteral(" agendamentos"));
    edtTotal->setText(DisplayFormat::formatFloat(FValor.toDouble(), FormatoTotal));
    b.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(FValor);

    const bool despesa = primeiro.Despesa();
    lbTitulo->setText(despesa ? QStringLiteral("Contas a Pagar Programadas")
                              : QStringLiteral("Contas a Receber Programadas"));
    gbBaixa->setTitle(despesa ? QStringLiteral("Dados do Pagamento") : QStringLiteral("Dados do Recebimento"));
    btBaixar->setText(despesa ? QStringLiteral("Pagar") : QStringLiteral("Receber"));
    lbFavorecido->setText(despesa ? QStringLiteral("Pagar para") : QStringLiteral("Receber de"));
    b.fieldByName(QStringLiteral("DESCRICAO"))
        .setAsString((despesa ? QStringLiteral("Vários pagamentos ( ") : QStringLiteral("Vários recebimentos ( "))
                     + FNumdocs + QStringLiteral(" )"));
    b.post();

    if (CategoriaAux)
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, despesa);
    lbCCusto->hide();
    lkpCCusto->hide();
    lbCompetencia->hide();
    edtCompetencia->hide();
}

Money TBaixarVariasProgForm::Valor(const char *aCampo) const
{
    return mtbBaixa.fieldByName(QString::fromLatin1(aCampo)).asMoney();
}

int TBaixarVariasProgForm::IdOu(const char *aCampo) const
{
    const TField &f = mtbBaixa.fieldByName(QString::fromLatin1(aCampo));
    return f.isNull() || f.asInteger() <= 0 ? -1 : f.asInteger();
}

void TBaixarVariasProgForm::CalcularValorPago()
{
    const Money pago = FValor + Valor("MULTA") + Valor("JUROS") - Valor("DESCONTO");
    if (pago == Valor("VALOR_PAGO"))
        return;
    EditarDataSet(mtbBaixa);
    mtbBaixa.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(pago);
}

void TBaixarVariasProgForm::ValorPagoAlterado()
{
    const Money devido = FValor + Valor("MULTA") + Valor("JUROS");
    const Money pago = Valor("VALOR_PAGO");
    if (!(pago < devido))
        return;
    EditarDataSet(mtbBaixa);
    mtbBaixa.fieldByName(QStringLiteral("DESCONTO")).setAsMoney(devido - pago);
    CalcularValorPago();
}

bool TBaixarVariasProgForm::Validar()
{
    if (IdOu("CONTA_ID") <= 0) {
        MostrarInformacao(MsgSemConta);
        lkpConta->setFocus();
        return false;
    }
    if (Valor("VALOR_PAGO") <= Money()) {
        MostrarInformacao(MsgValorZero);
        cedValorPago->setFocus();
        return false;
    }
    return true;
}

void TBaixarVariasProgForm::btBaixarClick()
{
    DesfocarControleAtivo(this);
    setResult(0);
    if (!Validar())
        return;
    mtbBaixa.checkBrowseMode();
    done(1);
}

std::unique_ptr<TBaixaAg> TBaixarVariasProgForm::Baixa() const
{
    auto b = std::make_unique<TBaixaAg>();
    for (const auto &ag : FAgendamentos)
        b->Agendamentos << TProgramacaoData::ItemDeBaixa(*ag);
    const TDataSet &m = mtbBaixa;
    auto texto = [&m](const char *c) { return m.fieldByName(QString::fromLatin1(c)).asString(); };
    auto data = [&m](const char *c) { return m.fieldByName(QString::fromLatin1(c)).asDate(); };
    b->ContaId = IdOu("CONTA_ID");
    b->Descricao = texto("DESCRICAO");
    b->Notas = texto("NOTAS");
    b->FavorecidoId = !FVariosFav && FFav ? FFav->Favorecido->ID() : -1;
    b->PlanoDeContaId = IdOu("PLANCONTA_ID");
    b->CentroDeCustoId = IdOu("CCUSTO_ID");
    b->Numero = texto("NUMERO");
    b->NumeroDoc = texto("NUMERODOC");
    b->Vencimento = FAgendamentos.front()->Vencimento;
    b->Emissao = data("COMPETENCIA");
    b->DataBaixa = data("DATA");
    b->ValorOriginal = FValor;
    b->Multa = Valor("MULTA");
    b->Juros = Valor("JUROS");
    b->Desconto = Valor("DESCONTO");
    b->Valor = Valor("VALOR_PAGO");
    b->TipoPgtoId = IdOu("TIPOPGTO_ID");
    b->TipoDocId = IdOu("TIPODOC_ID");
    return b;
}
