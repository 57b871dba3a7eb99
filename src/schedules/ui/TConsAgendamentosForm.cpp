/*
 * Lists the given schedules in a grid that cannot be typed in and opens the chosen one in the
 * schedule editor. The constructor builds the grid and Carregar fills it, giving each row a button
 * that passes its row number to EditarLinha. That method finds the schedule through the hidden ID
 * column, not through the list. The list is held by reference and must outlive the form.
 */
#include "schedules/ui/TConsAgendamentosForm.h"

#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "kit/TznButton.h"
#include "schedules/TProgramacaoData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The header labels and the texts in Carregar follow this order by position. colId is hidden but
// must stay filled, since EditarLinha reads the key from it.
enum Coluna { colId, colNumero, colNumDoc, colVencimento, colValor, colBotao, colCount };
const QString FormatoNumero = QStringLiteral("#0000");
const QString FormatoValor = QStringLiteral("#,#,#,#0.00");
} // namespace

TConsAgendamentosForm::TConsAgendamentosForm(const TListaAgendamentos &aAgendamentos, QWidget *parent)
    : QDialog(parent), FAgendamentos(aAgendamentos)
{
    setObjectName(QStringLiteral("ConsAgendamentosForm"));
    setWindowTitle(QStringLiteral("Agendamentos"));
    resize(560, 360);
    auto *raiz = new QVBoxLayout(this);
    grdAgendamentos = new QTableWidget(0, colCount, this);
    grdAgendamentos->setObjectName(QStringLiteral("grdAgendamentos"));
    grdAgendamentos->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Número"),
                                                QStringLiteral("Num. Doc."), QStringLiteral("Vencimento"),
                                                QStringLiteral("Valor"), QString()});
    grdAgendamentos->setColumnHidden(colId, true);
    grdAgendamentos->verticalHeader()->hide();
    grdAgendamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAgendamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAgendamentos->setColumnWidth(colBotao, 40);
    raiz->addWidget(grdAgendamentos, 1);
    auto *botoes = new QHBoxLayout;
    btFechar = TznButton::DialogButton(this, QStringLiteral("btFechar"), QStringLiteral("Fechar"), 2, daCancel);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    raiz->addLayout(botoes);
    Carregar();
}

// exec returns only when the dialog is closed, so the caller's list need only last for this call.
void TConsAgendamentosForm::ShowAgendamentos(const TListaAgendamentos &aList)
{
    TConsAgendamentosForm form(aList);
    form.exec();
}

void TConsAgendamentosForm::Carregar()
{
    grdAgendamentos->setRowCount(int(FAgendamentos.size()));
    for (int i = 0; i < int(FAgendamentos.size()); ++i) {
        const TznAgendamento &ag = *FAgendamentos[size_t(i)];
        const QStringList textos{QString::number(ag.ID()), DisplayFormat::formatFloat(ag.Numero, FormatoNumero),
                                 ag.NumeroDoc, BrFormat::formatDate(ag.Vencimento),
                                 DisplayFormat::formatFloat(ag.Valor.toDouble(), FormatoValor), QString()};
        for (int c = 0; c < colCount; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            if (c == colValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdAgendamentos->setItem(i, c, item);
        }
        // The last column gets an empty text item and this button on top of it. setCellWidget
        // hands the button to the table, which deletes it.
        auto *bt = new TznButton(QStringLiteral("✎"), grdAgendamentos);
        bt->setObjectName(QStringLiteral("btEditar%1").arg(i));
        bt->setToolTip(QStringLiteral("Editar"));
        grdAgendamentos->setCellWidget(i, colBotao, bt);
        // The row number is captured by value, so it stays right only while rows keep their
        // places; sorting or removing rows would need another way to find the schedule.
        kit::Ligar(bt, &QAbstractButton::clicked, this, [this, i] { EditarLinha(i); });
    }
    // An empty list leaves the grid with no current cell.
    if (grdAgendamentos->rowCount() > 0)
        grdAgendamentos->setCurrentCell(0, colNumero);
}

void TConsAgendamentosForm::EditarLinha(int aLinha)
{
    // The method is public, so the row is checked here as well; a bad row, or no schedules module,
    // does nothing.
    if (aLinha < 0 || aLinha >= grdAgendamentos->rowCount() || !ProgramacaoData)
        return;
    grdAgendamentos->setCurrentCell(aLinha, colNumero);
    const int id = grdAgendamentos->item(aLinha, colId)->text().toInt();
    ProgramacaoData->EditarProgramacao(id, Relogio::Hoje(), false, true);
}
