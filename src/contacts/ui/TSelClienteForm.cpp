/*
 * Lets the user pick a row from a dataset that is already open, with no search of its own.
 * ShowClientes runs the form modally over ClienteData->qrViewCliente and returns the dialog's
 * code. It neither reads nor closes the dataset, so the caller takes the chosen record from there.
 */
#include "contacts/ui/TSelClienteForm.h"

#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/kxWindows.h"
#include "contacts/TClienteData.h"
#include "contacts/TPessoa.h"
#include "contacts/ui/TSelClienteListForm.h"
#include "data/TDataSetModel.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

} // namespace

TSelClienteForm::TSelClienteForm(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("TSelClienteForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    lbTexto = new QLabel(this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    QPalette pal = lbTexto->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    lbTexto->setPalette(pal);

    tbvClientes = new kit::GridView(this);
    tbvClientes->setObjectName(QStringLiteral("tbvClientes"));
    QTreeView *tree = tbvClientes->Tree();
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbvClientes->SetGroupRowsFocusable(false);
    tbvClientes->BeginUpdate();
    // A hidden column that only supplies the group rows.
    kit::GridColumn *tipo = tbvClientes->AddColumn(QStringLiteral("TIPO_CLIENTE"), QString());
    tipo->SetCaption(QString());  // the group rows show the kind alone
    tipo->SetVisible(false);
    tipo->SetGroupIndex(0);
    tbvClientes->AddColumn(QStringLiteral("NOMESTR"), QStringLiteral("Nome"));
    // Without ClienteData the list has no model, so aplicar finds no record and only the other two
    // buttons close the form.
    if (ClienteData) {
        m_modelo = TSelClienteListForm::ModeloClientes(&ClienteData->qrViewCliente, this);
        tbvClientes->SetModel(m_modelo);
    }
    tbvClientes->EndUpdate();
    tree->header()->setStretchLastSection(true);

    auto *botoes = new QHBoxLayout;
    btRemoverFiltro = new TznButton(QStringLiteral("Remover Filtro"), this);
    btRemoverFiltro->setObjectName(QStringLiteral("btRemoverFiltro"));
    btAplicar = new TznButton(QStringLiteral("Aplicar"), this);
    btAplicar->setObjectName(QStringLiteral("btAplicar"));
    btAplicar->SetDefaultAction(daDefault);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetDefaultAction(daCancel);
    botoes->addWidget(btRemoverFiltro);
    botoes->addStretch();
    botoes->addWidget(btAplicar);
    botoes->addWidget(btCancelar);
    layout->addWidget(lbTexto);
    layout->addWidget(tbvClientes, 1);
    layout->addLayout(botoes);
    resize(360, 420);

    kit::Ligar(btAplicar, &QAbstractButton::clicked, this, [this] { aplicar(); });
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, [this] { done(2); });
    // A code apart from 2, so the caller can tell dropping the filter from leaving it alone.
    kit::Ligar(btRemoverFiltro, &QAbstractButton::clicked, this, [this] { done(3); });
    kit::Ligar(tbvClientes, &kit::GridView::RecordDoubleClicked, this, [this] { aplicar(); });
}

// Without a focused record nothing happens and the dialog stays open. Group rows can't take the
// focus, so a kind heading is never the answer.
void TSelClienteForm::aplicar()
{
    if (tbvClientes->FocusedRecordIndex() >= 0)
        done(1);
}

// ShowRep changes only the wording, to TermoTipoCliente[3]; which rows appear depends on how
// qrViewCliente was opened.
int TSelClienteForm::ShowClientes(int aLeft, int aTop, bool alCenter, bool ShowRep)
{
    TSelClienteForm form;
    const QString palavra = ShowRep ? TermoTipoCliente[3] : TermoFavorecido;
    form.setWindowTitle(QStringLiteral("Escolher ") + palavra);
    form.lbTexto->setText(QStringLiteral("Escolha o ") + palavra + QStringLiteral(" que deseja utilizar"));
    form.tbvClientes->FullExpand();
    const QList<int> linhas = form.tbvClientes->RecordIndexes();
    // A row that already has the focus is kept; the first one is taken only when there is none, so
    // Aplicar works at once.
    if (!linhas.isEmpty() && form.tbvClientes->FocusedRecordIndex() < 0)
        form.tbvClientes->SetFocusedRecordIndex(linhas.first());
    TSelClienteListForm::Posicionar(&form, aLeft, aTop, alCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    // Puts the keyboard on the list, so the arrow keys work from the start.
    form.tbvClientes->Tree()->setFocus();
    return form.exec();
}
