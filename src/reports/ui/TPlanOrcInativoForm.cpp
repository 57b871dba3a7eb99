/*
 * Shows the inactive budgets in a read-only grid and hands the ID of the current row to
 * OrcamentoData to edit or delete it. The constructor opens the data module's qrPlanOrcInativos
 * and puts a model over it; the handlers get their budget through idAtual, and a successful edit
 * or deletion rereads the list through reabrir. The query belongs to the data module, so
 * OrcamentoData must exist when the form is built, and the destructor closes the query again.
 */
#include "reports/ui/TPlanOrcInativoForm.h"

#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "kit/TznButton.h"
#include "reports/TOrcamentoData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

TPlanOrcInativoForm::TPlanOrcInativoForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PlanOrcInativoForm"));
    setWindowTitle(QStringLiteral("Orçamentos Inativos"));
    resize(520, 360);
    grdInativos = new QTableView(this);
    grdInativos->setObjectName(QStringLiteral("grdInativos"));
    grdInativos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdInativos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInativos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdInativos->verticalHeader()->hide();
    grdInativos->horizontalHeader()->setStretchLastSection(true);
    btEditar = new TznButton(QStringLiteral("Editar..."), this);
    btEditar->setObjectName(QStringLiteral("btEditar"));
    btApagar = new TznButton(QStringLiteral("Apagar"), this);
    btApagar->setObjectName(QStringLiteral("btApagar"));
    btFechar = TznButton::DialogButton(this, QStringLiteral("btFechar"), QStringLiteral("Fechar"), kit::mrOk, daCancel);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btEditar);
    botoes->addWidget(btApagar);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);
    auto *form = new QVBoxLayout(this);
    form->addWidget(grdInativos, 1);
    form->addLayout(botoes);

    TDataSet &lista = OrcamentoData->qrPlanOrcInativos;
    // Closing first makes the open read the rows afresh even if the query was left open.
    lista.close();
    lista.open();
    FModelo = new TDataSetModel(&lista, this);
    grdInativos->setModel(FModelo);
    // Columns are hidden rather than removed, and a column without a field gets an empty name and
    // is hidden too. ID stays in the query, where idAtual reads it.
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        const int f = FModelo->fieldIndex(c);
        const QString nome = f >= 0 ? lista.field(f).fieldName() : QString();
        grdInativos->setColumnHidden(c, nome != QStringLiteral("NOME") && nome != QStringLiteral("INICIO")
                                            && nome != QStringLiteral("FIM"));
    }
    grdInativos->setColumnWidth(FModelo->columnOf(QStringLiteral("NOME")), 280);
    // setModel gives the grid a new selection model, so this connection has to come after it.
    kit::Ligar(grdInativos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { habilitar(); });
    kit::Ligar(FModelo, &QAbstractItemModel::modelReset, this, [this] { habilitar(); });
    kit::Ligar(btEditar, &TznButton::clicked, this, &TPlanOrcInativoForm::btEditarClick);
    kit::Ligar(btApagar, &TznButton::clicked, this, &TPlanOrcInativoForm::btApagarClick);
    if (FModelo->rowCount() > 0)
        grdInativos->setCurrentIndex(FModelo->index(0, FModelo->columnOf(QStringLiteral("NOME"))));
    habilitar();
}

TPlanOrcInativoForm::~TPlanOrcInativoForm()
{
    // The grid lets go of the model before it is deleted, and the model goes before its query
    // closes.
    grdInativos->setModel(nullptr);
    delete FModelo;
    if (OrcamentoData)
        OrcamentoData->qrPlanOrcInativos.close();
}

void TPlanOrcInativoForm::ShowInativos()
{
    TPlanOrcInativoForm form;
    form.exec();
}

int TPlanOrcInativoForm::idAtual() const
{
    const QModelIndex i = grdInativos->currentIndex();
    TDataSet &lista = OrcamentoData->qrPlanOrcInativos;
    // The grid row doubles as the record number, so it must lie within the loaded records: with 3
    // loaded, row 3 gives -1.
    if (!i.isValid() || i.row() >= lista.loadedRecordCount())
        return -1;
    return lista.valueAt(i.row(), lista.fieldByName(QStringLiteral("ID")).index()).toInt();
}

void TPlanOrcInativoForm::habilitar()
{
    const bool tem = idAtual() > 0;
    btEditar->setEnabled(tem);
    btApagar->setEnabled(tem);
}

void TPlanOrcInativoForm::reabrir()
{
    // The same model serves the reopened query. The selection goes to the first row, not back to
    // the budget just handled.
    TDataSet &lista = OrcamentoData->qrPlanOrcInativos;
    lista.close();
    lista.open();
    if (FModelo->rowCount() > 0)
        grdInativos->setCurrentIndex(FModelo->index(0, FModelo->columnOf(QStringLiteral("NOME"))));
    habilitar();
}

void TPlanOrcInativoForm::btEditarClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    bool inativado = false;
    // An edited budget may no longer belong in this list, so a true result rereads all of it.
    if (OrcamentoData->EditarOrcamento(id, inativado, false))
        reabrir();
}

void TPlanOrcInativoForm::btApagarClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    // Any answer but mrYes ends here, before the data module is called.
    if (ConfirmarPadraoNao(QStringLiteral("Tem certeza que quer apagar o Orçamento selecionado?")) != kit::mrYes)
        return;
    if (OrcamentoData->ApagarOrcamento(id, false))
        reabrir();
}
