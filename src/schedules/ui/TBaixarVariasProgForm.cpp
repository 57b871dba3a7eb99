/*
 * Lets the user settle several schedules with one transaction and hands the result back as a
 * TBaixaAg. BaixarAgendamentos is the way in: the constructor defines the one-row table mtbBaixa
 * and builds the controls, Preparar fills the row from the list, and only then does
 * LigarGrupoBaixa tie the row to the controls. From there on the total calculations and the checks
 * all work on that row, with FValor as the fixed sum of the schedules. When the dialog ends with
 * 1, Baixa turns the row and the list into the settlement. The list is held by reference, so it
 * must outlive the form.
 */
#include "schedules/ui/TBaixarVariasProgForm.h"

#include "accounts/TBaixaAg.h"
#include "accounts/TConta.h"
#include "accounts/TPlanoDeConta.h"
#include "base/Protegido.h"
#include "contacts/TPessoa.h"
#include "data/BrFormat.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "kit/CriarControle.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using kit::Criar;
using kit::Rotulo;

namespace {

const QString FormatoTotal = QStringLiteral("#,#,#0.00;(#,#,#0.00)");
const QString FormatoValor = QStringLiteral("#,#,#0.00");

// The order must match the header labels in the constructor and the texts built in Preparar, since
// both are matched to the columns by position. colCount stays last so that it equals the number of
// columns.
enum Coluna { colConta, colNumDoc, colFavorecido, colPlanoConta, colVencimento, colValor, colId, colCount };

// Empty for a schedule without a payee, so the grid can call it on every row.
QString nomePessoa(const TznAgendamento &ag) { return ag.Favorecido ? ag.Favorecido->NomeExibicao() : QString(); }

} // namespace

TBaixarVariasProgForm::TBaixarVariasProgForm(const TListaAgendamentos &aAgendamentos, QWidget *parent)
    : TDialogoBaixa(parent), FAgendamentos(aAgendamentos)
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
    // The amounts start at zero rather than null. Preparar then replaces VALOR_PAGO with the
    // schedules' total, while fine, interest and discount stay at zero until someone changes them.
    for (const char *nome : {"MULTA", "JUROS", "DESCONTO", "VALOR_PAGO"})
        mtbBaixa.fieldByName(QString::fromLatin1(nome)).setAsMoney(Money());
    mtbBaixa.post();

    auto *raiz = new QVBoxLayout(this);

    // The schedules settled.
    lbTitulo = Criar<QLabel>(this, "lbTitulo");
    QFont titulo = lbTitulo->font();
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.3);
    lbTitulo->setFont(titulo);
    raiz->addWidget(lbTitulo);
    auto *topo = new QGridLayout;
    edtFavorecido = Criar<QLineEdit>(this, "edtFavorecido");
    edtFavorecido->setEnabled(false);
    lbFavorecido = Rotulo(QStringLiteral("Pagar para"), edtFavorecido, this, "lbFavorecido");
    topo->addWidget(lbFavorecido, 0, 0);
    topo->addWidget(edtFavorecido, 0, 1, 1, 3);
    lbQtde = Criar<QLabel>(this, "lbQtde");
    edtTotal = Criar<QLineEdit>(this, "edtTotal");
    edtTotal->setEnabled(false);
    edtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(lbQtde, 1, 0, 1, 2);
    topo->addWidget(Rotulo(QStringLiteral("Total"), edtTotal, this), 1, 2);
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
    raiz->addWidget(CriarGrupoBaixa([this](QGroupBox *gb) {
        lbObsPlanoConta =
            Rotulo(QStringLiteral("(adicionado no rateio conforme agendamento)"), nullptr, gb, "lbObsPlanoConta");
        return lbObsPlanoConta;
    }));
    CriarBotoes(raiz);

    // The lookups this dialog shows, released when it goes.
    AbrirListas();

    // Runs after the lookups are opened because it searches lkpConta for the schedule's account
    // and may add it there. It runs before LigarGrupoBaixa so that the row already has its
    // starting values by then.
    Preparar();

    LigarGrupoBaixa(mtbBaixa, QStringLiteral("DATA"), QStringLiteral("NUMERO"));

    // editingFinished comes on Enter or on leaving the field, not on each key, so the total is
    // worked out from a finished amount. Qt calls handlers in the order they were connected, so
    // these must stay after LigarGrupoBaixa: whatever it connects to the same signal runs first.
    for (QLineEdit *e : {cedMulta, cedJuros, cedDesconto})
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] { CalcularValorPago(); });
    kit::Ligar(cedValorPago, &QLineEdit::editingFinished, this, [this] { ValorPagoAlterado(); });
    kit::Ligar(btBaixar, &QAbstractButton::clicked, this, [this] { btBaixarClick(); });

    if (lkpConta->currentIndex() < 0)
        lkpConta->setFocus();
    else
        edtData->setFocus();
}

// Clears aBaixa first, so a result left from an earlier call cannot survive a cancelled one. An
// empty list returns before the form is built, because Preparar takes the first schedule without
// checking. The settlement is read while the form still exists, as it comes from the form's own
// row. Every dialog result other than 1 becomes 2, including the 0 that QDialog gives when it is
// rejected.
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

// The separator depends on the text so far, not on the position in the list. Numbers "", "12" give
// "12", while "10", "", "12" give "10 -  - 12".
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

// Needs a list with at least one schedule. It is meant to run once per form: FValor is reset here,
// but FFav and FVariosFav are only set, so a second run would start from the payee found by the
// first.
void TBaixarVariasProgForm::Preparar()
{
    const TznAgendamento &primeiro = *FAgendamentos.front();
    TDataSet &b = mtbBaixa;
    b.edit();
    b.fieldByName(QStringLiteral("DATA")).setAsDate(Relogio::Hoje());
    b.fieldByName(QStringLiteral("COMPETENCIA")).setAsDate(Relogio::Hoje());
    // The first schedule's account is proposed for the whole transaction, whatever accounts the
    // others have. Without one, CONTA_ID stays null.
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
        // Schedules without a payee are passed over, so they do not count as a different one.
        // Payees 7, none, 7 leave FFav on 7 with FVariosFav false; payees 7, none, 9 set
        // FVariosFav.
        if (ag->Favorecido && ag->Favorecido->ID() > 0) {
            if (!FFav)
                FFav = ag.get();
            else if (FFav->Favorecido->ID() != ag->Favorecido->ID())
                FVariosFav = true;
        }
        FValor += ag->Valor;
    }
    // The sort moves only pointers borrowed from the list. Being stable, it leaves schedules due
    // on the same day in the list's order.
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
            // The table takes ownership of the item.
            grdAgendamentos->setItem(i, c, item);
        }
    }

    edtFavorecido->setText(FVariosFav ? QStringLiteral("(Vários Favorecidos)")
                           : FFav     ? nomePessoa(*FFav)
                                      : QStringLiteral("(Nenhum Favorecido)"));
    lbQtde->setText(QString::number(FAgendamentos.size()) + QStringLiteral(" agendamentos"));
    edtTotal->setText(DisplayFormat::formatFloat(FValor.toDouble(), FormatoTotal));
    // Fine, interest and discount are still zero here, so the amount to pay equals the plain sum.
    b.fieldByName(QStringLiteral("VALOR_PAGO")).setAsMoney(FValor);

    const bool despesa = primeiro.Despesa();
    lbTitulo->setText(despesa ? QStringLiteral("Contas a Pagar Programadas")
                              : QStringLiteral("Contas a Receber Programadas"));
    AjustarTipo(despesa);
    lbFavorecido->setText(despesa ? QStringLiteral("Pagar para") : QStringLiteral("Receber de"));
    // Payable schedules numbered 10 and 12 give "Vários pagamentos ( 10 - 12 )". This is only the
    // starting text: Baixa takes whatever the row holds at the end.
    b.fieldByName(QStringLiteral("DESCRICAO"))
        .setAsString((despesa ? QStringLiteral("Vários pagamentos ( ") : QStringLiteral("Vários recebimentos ( "))
                     + FNumdocs + QStringLiteral(" )"));
    b.post();
}

Money TBaixarVariasProgForm::Valor(const char *aCampo) const
{
    return mtbBaixa.fieldByName(QString::fromLatin1(aCampo)).asMoney();
}

// Null, zero and negative IDs all become -1, the value the settlement carries for "none chosen": 0
// gives -1, 5 gives 5.
int TBaixarVariasProgForm::IdOu(const char *aCampo) const
{
    const TField &f = mtbBaixa.fieldByName(QString::fromLatin1(aCampo));
    return f.isNull() || f.asInteger() <= 0 ? -1 : f.asInteger();
}

// FValor is passed as the base, so repeated calls do not pile up. With schedules of 500, a fine of
// 10, interest of 5 and a discount of 20, the total is 495.
void TBaixarVariasProgForm::CalcularValorPago() { CalcularTotal(mtbBaixa, FValor); }

// With the same 500, 10 and 5, typing 480 leaves 515 - 480 = 35 as the discount.
void TBaixarVariasProgForm::ValorPagoAlterado() { TotalAlterado(mtbBaixa, FValor); }

bool TBaixarVariasProgForm::Validar() { return ValidarContaEValor(mtbBaixa); }

void TBaixarVariasProgForm::btBaixarClick()
{
    ConfirmarBaixa(this, mtbBaixa, [this] { return Validar(); });
}

// Builds a new object on each call, owned by the caller, and changes nothing in the form.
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
    // A payee is given only when the schedules share one; with several, or with none, it is -1.
    b->FavorecidoId = !FVariosFav && FFav ? FFav->Favorecido->ID() : -1;
    b->PlanoDeContaId = IdOu("PLANCONTA_ID");
    b->CentroDeCustoId = IdOu("CCUSTO_ID");
    b->Numero = texto("NUMERO");
    b->NumeroDoc = texto("NUMERODOC");
    // This is the due date of the first schedule in the caller's order, which need not be the
    // earliest one at the top of the grid.
    b->Vencimento = FAgendamentos.front()->Vencimento;
    // The row has no issue date of its own, so COMPETENCIA supplies it.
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
