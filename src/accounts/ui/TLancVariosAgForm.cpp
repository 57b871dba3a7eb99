/*
 * Specialises the transaction editor for a payment that settled several schedules. The base
 * constructor builds and binds the usual controls; this one then adds a read-only table with count
 * and total, and hides the origin panel, the type change and the quote. On showing, the table is
 * filled from the list behind FAgendamentos, the base prepares the rest, and what the base may
 * have made visible is hidden again. The list is borrowed, so it has to outlive the modal loop.
 */
#include "accounts/ui/TLancVariosAgForm.h"

#include "contacts/TPessoa.h"
#include "data/BrFormat.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is the order of the table's columns, and colQtde, being last, is their number (7). The
// header captions in the constructor must follow the same order.
enum ColunaAg { colId = 0, colNumero, colNumeroDoc, colFavorecido, colDescricao, colVencimento, colValor, colQtde };

QTableWidgetItem *celula(const QString &aTexto, Qt::Alignment aAlinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *i = new QTableWidgetItem(aTexto);
    // ItemIsEditable is left out, so the cell can be selected but not changed.
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    i->setTextAlignment(aAlinhamento);
    return i;
}

} // namespace

TLancVariosAgForm::TLancVariosAgForm(QWidget *parent) : TLancamentoForm(parent)
{
    setObjectName(QStringLiteral("LancVariosAgForm"));
    // The payee check runs only when the user changes the payee.
    FChecarClienteAoAbrir = false;

    pnAgendamentos = new QWidget(pnConteudo);
    pnAgendamentos->setObjectName(QStringLiteral("pnAgendamentos"));
    auto *g = new QGridLayout(pnAgendamentos);
    g->setContentsMargins(0, 0, 0, 0);
    auto *titulo = new QLabel(QStringLiteral("Documentos de origem"), pnAgendamentos);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lbQtdeAg = new QLabel(pnAgendamentos);
    lbQtdeAg->setObjectName(QStringLiteral("lbQtdeAg"));
    edtTotal = new QLineEdit(pnAgendamentos);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    edtTotal->setAlignment(Qt::AlignRight);
    edtTotal->setFocusPolicy(Qt::NoFocus);
    auto *lbTotal = new QLabel(QStringLiteral("Total"), pnAgendamentos);
    lbTotal->setBuddy(edtTotal);
    g->addWidget(titulo, 0, 0);
    g->addWidget(lbQtdeAg, 0, 1);
    g->setColumnStretch(2, 1);
    g->addWidget(lbTotal, 0, 3);
    g->addWidget(edtTotal, 0, 4);

    tbvAgendamentos = new QTableWidget(0, colQtde, pnAgendamentos);
    tbvAgendamentos->setObjectName(QStringLiteral("tbvAgendamentos"));
    tbvAgendamentos->setHorizontalHeaderLabels({QStringLiteral("ProgId"), QStringLiteral("Número"),
                                                QStringLiteral("Núm. Doc"), QStringLiteral("Favorecido"),
                                                QStringLiteral("Descrição"), QStringLiteral("Vencimento"),
                                                QStringLiteral("Valor")});
    // The schedule's id is kept in a column the user does not see. It still takes a header
    // caption, or the captions after it would shift by one.
    tbvAgendamentos->setColumnHidden(colId, true);
    tbvAgendamentos->verticalHeader()->hide();
    tbvAgendamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbvAgendamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvAgendamentos->horizontalHeader()->setSectionResizeMode(colDescricao, QHeaderView::Stretch);
    // With a fixed height a long list scrolls inside the table and does not push the editor's
    // fields down.
    tbvAgendamentos->setFixedHeight(120);
    g->addWidget(tbvAgendamentos, 1, 0, 1, 5);

    // In the place of the single schedule's origin panel.
    if (auto *raiz = qobject_cast<QVBoxLayout *>(pnConteudo->layout()))
        raiz->insertWidget(raiz->indexOf(pnDocOrigem), pnAgendamentos);
    pnDocOrigem->hide();
    btMudarTipo->hide();
    btMudarTipoMenu->hide();
    lbCotacao->hide();
    btCotacao->hide();
}

TLancVariosAgForm::~TLancVariosAgForm() = default;

int TLancVariosAgForm::ShowLancamento(const TListaAgendamentos &anAgendamentos, bool ExibirConta,
                                      const TLancamentoData::TGravar &aGravar)
{
    TLancVariosAgForm form;
    // As an existing entry, it keeps its stored quote when the account changes, and an unchanged
    // date is not questioned on saving.
    form.FNovo = false;
    form.FExibirConta = ExibirConta;
    // Only the address is stored, not a copy of the list.
    form.FAgendamentos = &anAgendamentos;
    form.FGravar = aGravar;
    return form.exec();
}

int TLancVariosAgForm::ShowLancamentoDe(int anIdLanc, bool ExibirConta, const TLancamentoData::TGravar &aGravar)
{
    // This local list outlives the dialog, since ShowLancamento returns only after the modal loop
    // ends. Without ProgramacaoData it stays empty and the panel shows 0 agendamentos.
    TListaAgendamentos agendamentos;
    if (ProgramacaoData)
        agendamentos = ProgramacaoData->FindAgendamentos(ProgramacaoData->FindHistoricoAgIds(anIdLanc));
    return ShowLancamento(agendamentos, ExibirConta, aGravar);
}

void TLancVariosAgForm::VerCotacao()
{
    // The base calls this on account changes and on showing, and would display the quote for an
    // account in another currency. The override keeps it hidden in both cases.
    lbCotacao->hide();
    btCotacao->hide();
}

void TLancVariosAgForm::FormShow()
{
    CarregarAgendamentos();
    TLancamentoForm::FormShow();
    // Has to come after the base call, which shows the origin panel again whenever the transaction
    // has a schedule history.
    pnDocOrigem->hide();
    btMudarTipo->hide();
    btMudarTipoMenu->hide();
}

// One row per schedule in the list's order, their count and their sum. The value edit keeps
// what the settlement paid: interest or a discount may make it differ from the sum.
void TLancVariosAgForm::CarregarAgendamentos()
{
    // Drops the rows of an earlier show, so showing the form again does not leave stale ones.
    tbvAgendamentos->setRowCount(0);
    Money total;
    int n = 0;
    if (FAgendamentos) {
        // The rows must exist before the loop, because setItem does not place an item outside the
        // table's current size.
        tbvAgendamentos->setRowCount(int(FAgendamentos->size()));
        for (const auto &ag : *FAgendamentos) {
            const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
            tbvAgendamentos->setItem(n, colId, celula(QString::number(ag->ID())));
            tbvAgendamentos->setItem(n, colNumero, celula(QString::number(ag->Numero), direita));
            tbvAgendamentos->setItem(n, colNumeroDoc, celula(ag->NumeroDoc));
            // A schedule may have no payee; its cell is then empty.
            tbvAgendamentos->setItem(n, colFavorecido, celula(ag->Favorecido ? ag->Favorecido->NomeExibicao() : QString()));
            tbvAgendamentos->setItem(n, colDescricao, celula(ag->Descricao));
            tbvAgendamentos->setItem(n, colVencimento, celula(BrFormat::formatDate(ag->Vencimento)));
            tbvAgendamentos->setItem(n, colValor, celula(ag->Valor.toDisplay(), direita));
            // Summed as Money and not from the displayed text: 100,00 and 50,50 give 150,50 in
            // edtTotal.
            total += ag->Valor;
            ++n;
        }
    }
    lbQtdeAg->setText(QString::number(n) + QStringLiteral(" agendamentos"));
    edtTotal->setText(total.toDisplay());
}
