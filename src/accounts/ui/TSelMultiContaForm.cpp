/*
 * Shows the rows of the shared table mtbViewSelConta as a two-level tree, types above accounts,
 * and writes each tick back to the table's "Usar" field as it happens. The tree holds no data of
 * its own: items carry their row number, and carregar rebuilds them from the table. Moving through
 * the tree moves the table's current row along. The modal result tells the caller how the window
 * was closed; the ticks themselves are read from the table.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TSelMultiContaForm.h"

#include "accounts/TContaData.h"
#include "data/DataSet.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int LinhaRole = Qt::UserRole + 1;  // the row of mtbViewSelConta; -1 for a group

// Accounts of one type, in the table's order, sorted by name inside the group.
struct Grupo
{
    QString tipo;
    QList<QPair<QString, int>> contas;  // name, row
};
} // namespace

TSelMultiContaForm::TSelMultiContaForm(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("SelMultiContaForm"));
    setWindowTitle(QStringLiteral("Escolher Conta"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *sombra = new QGraphicsDropShadowEffect(this);
    sombra->setBlurRadius(12);
    sombra->setOffset(2, 2);
    setGraphicsEffect(sombra);

    lbTexto = new QLabel(QStringLiteral("Marque as contas que deseja utilizar:"), this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    tvContas = new QTreeWidget(this);
    tvContas->setObjectName(QStringLiteral("tvContas"));
    tvContas->setHeaderHidden(true);
    tvContas->setColumnCount(1);
    tvContas->setItemsExpandable(false);
    tvContas->setRootIsDecorated(false);
    lbTexto->setBuddy(tvContas);
    // Qt raises itemChanged for changes made in code too, so carregar sets m_carregando to keep
    // its own filling from coming back as user edits.
    kit::Ligar(tvContas, &QTreeWidget::itemChanged, this, &TSelMultiContaForm::aoMudarItem);
    kit::Ligar(tvContas, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *atual, QTreeWidgetItem *) { aoFocar(atual); });

    auto botao = [this](const QString &texto, const char *nome, int modal) {
        auto *b = new TznButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->SetModalResult(modal);
        return b;
    };
    btMarcarTodos = botao(QStringLiteral("Marcar Todos"), "btMarcarTodos", 0);
    btDesmarcarTodos = botao(QStringLiteral("Desmarcar Todos"), "btDesmarcarTodos", 0);
    btAplicar = botao(QStringLiteral("Aplicar"), "btAplicar", 1);
    btCancelar = botao(QStringLiteral("Cancelar"), "btCancelar", 2);
    btCancelar->SetDefaultAction(daCancel);
    kit::Ligar(btMarcarTodos, &TznButton::clicked, this, [this] { marcar(1); });
    kit::Ligar(btDesmarcarTodos, &TznButton::clicked, this, [this] { marcar(0); });

    auto *marcadores = new QHBoxLayout;
    marcadores->addWidget(btMarcarTodos);
    marcadores->addWidget(btDesmarcarTodos);
    marcadores->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btAplicar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTexto);
    layout->addWidget(tvContas);
    layout->addLayout(marcadores);
    layout->addLayout(botoes);
    resize(300, 380);
}

// Reads the rows into groups first, then builds the tree from them. The row number travels with
// the name, so sorting does not break the link to the table.
void TSelMultiContaForm::carregar()
{
    TDataSet &mtb = *ContaData->mtbViewSelConta;
    const int fTipo = mtb.fieldByName(QStringLiteral("TIPO_CONTA")).index();
    const int fNome = mtb.fieldByName(QStringLiteral("NOME")).index();
    const int fUsar = mtb.fieldByName(QStringLiteral("Usar")).index();
    QList<Grupo> grupos;
    for (int r = 0; r < mtb.recordCount(); ++r) {
        const QString tipo = mtb.valueAt(r, fTipo).toString();
        // A new group starts when the type differs from the row before, so the table must arrive
        // ordered by type: types A, A, B give two groups, while A, B, A would give three.
        if (grupos.isEmpty() || grupos.last().tipo != tipo)
            grupos.append({tipo, {}});
        grupos.last().contas.append({mtb.valueAt(r, fNome).toString(), r});
    }
    // Set before clear, which can already raise a change of current item. Without the flag the
    // handlers would move and edit the table during the load.
    m_carregando = true;
    tvContas->clear();
    QFont negrito = tvContas->font();
    negrito.setBold(true);
    for (Grupo &g : grupos) {
        // Stable, so accounts with equal names keep the table's order between them.
        std::stable_sort(g.contas.begin(), g.contas.end(),
                         [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
        auto *grupo = new QTreeWidgetItem(tvContas, {g.tipo});
        grupo->setData(0, LinhaRole, -1);
        grupo->setFont(0, negrito);
        grupo->setFlags(Qt::ItemIsEnabled);
        for (const auto &c : g.contas) {
            auto *item = new QTreeWidgetItem(grupo, {c.first});
            item->setData(0, LinhaRole, c.second);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // 1 is checked; null and other numbers show unchecked.
            item->setCheckState(0, mtb.valueAt(c.second, fUsar).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    tvContas->expandAll();
    m_carregando = false;
}

// Copies a user's tick into the table. Changes during a load and changes on group rows, whose row
// number is -1, are ignored.
void TSelMultiContaForm::aoMudarItem(QTreeWidgetItem *anItem, int aColuna)
{
    const int linha = anItem->data(0, LinhaRole).toInt();
    if (m_carregando || aColuna != 0 || linha < 0)
        return;
    TDataSet &mtb = *ContaData->mtbViewSelConta;
    // edit and the field access work on the current row, so the table has to be moved first.
    mtb.moveTo(linha);
    mtb.edit();
    mtb.fieldByName(QStringLiteral("Usar")).setAsInteger(anItem->checkState(0) == Qt::Checked ? 1 : 0);
    mtb.post();
}

// Keeps the table on the account in focus. For a group, setCurrentItem raises the same signal
// again, and that second call moves the table. A null item, which Qt sends when nothing is
// current, is ignored.
void TSelMultiContaForm::aoFocar(QTreeWidgetItem *anItem)
{
    if (!anItem || m_carregando)
        return;
    const int linha = anItem->data(0, LinhaRole).toInt();
    if (linha < 0) {
        // A group row passes the focus on to its first account.
        if (anItem->childCount() > 0)
            tvContas->setCurrentItem(anItem->child(0));
        return;
    }
    ContaData->mtbViewSelConta->moveTo(linha);
}

void TSelMultiContaForm::marcar(int aTag)
{
    TDataSet &mtb = *ContaData->mtbViewSelConta;
    // Bound controls stay quiet while the cursor runs through the rows, then catch up once at
    // enableControls.
    mtb.disableControls();
    const int inicio = std::max(0, mtb.currentRow());
    for (int r = inicio; r < mtb.recordCount(); ++r) {
        mtb.moveTo(r);
        mtb.edit();
        mtb.fieldByName(QStringLiteral("Usar")).setAsInteger(aTag);
        mtb.post();
    }
    mtb.first();
    mtb.enableControls();
    // The loop wrote to the table, not to the items, so the tree is rebuilt to show the new
    // checks.
    carregar();
}

// Needs ContaData to exist already. With alCenter and a width of 300, an aLeft of 400 puts the
// left edge at 250.
int TSelMultiContaForm::ShowContas(int aLeft, int aTop, bool alCenter)
{
    TSelMultiContaForm form(kit::DesktopGateway::MainForm());
    ContaData->mtbViewSelConta->first();
    form.carregar();
    form.move(alCenter ? aLeft - form.width() / 2 : aLeft, aTop);
    return form.exec();
}
