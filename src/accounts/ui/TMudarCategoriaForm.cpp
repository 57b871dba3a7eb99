/*
 * Asks for a new category or cost centre and returns the id picked. MudarCategoria builds the
 * dialog on the stack, Preparar binds one of the two lookups to a one-row in-memory dataset, and
 * Escolhido reads that same lookup once exec() has ended. FOrigem links the steps: Preparar sets
 * it and Escolhido uses it to pick the lookup, so Preparar has to run before the dialog is shown.
 * The transactions are not touched here; the caller receives the id and acts on it.
 */
#include "accounts/ui/TMudarCategoriaForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "data/DataSet.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TMudarCategoriaForm::TMudarCategoriaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MudarCategoriaForm"));
    FTitulo = QStringLiteral("Categoria");
    mtbCategoria = new TDataSet(this);
    mtbCategoria->setObjectName(QStringLiteral("mtbCategoria"));
    mtbCategoria->addField(QStringLiteral("PlanContaId"), ftInteger);
    mtbCategoria->addField(QStringLiteral("CCustoId"), ftInteger);
    mtbCategoria->open();
    // The single row is added and posted here because Preparar calls edit() on it instead of
    // appending one. Both ids start at -1, and Preparar replaces just the one that belongs to its
    // origin.
    mtbCategoria->append();
    mtbCategoria->fieldByName(QStringLiteral("PlanContaId")).setAsInteger(-1);
    mtbCategoria->fieldByName(QStringLiteral("CCustoId")).setAsInteger(-1);
    mtbCategoria->post();

    lbAtual = new QLabel(this);
    lbAtual->setObjectName(QStringLiteral("lbAtual"));
    lkpPlanoConta = new TkxDBExtLookupComboBox(this);
    lkpPlanoConta->setObjectName(QStringLiteral("lkpPlanoConta"));
    lkpPlanoConta->setMinimumWidth(320);
    lkpCCusto = new TkxDBExtLookupComboBox(this);
    lkpCCusto->setObjectName(QStringLiteral("lkpCCusto"));
    lkpCCusto->setMinimumWidth(320);
    lkpPlanoConta->hide();
    lkpCCusto->hide();

    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    // The result 2 differs from QDialog::Accepted, which is 1, so MudarCategoria returns -1 for
    // this button.
    btCancelar->SetModalResult(2);
    btCancelar->SetDefaultAction(daCancel);
    btAlterar = new TznButton(QString(), this);
    btAlterar->setObjectName(QStringLiteral("btAlterar"));
    // No modal result is set on this button: its click goes to accept(), where the confirmation
    // can still keep the dialog open.
    btAlterar->SetDefaultAction(daDefault);
    kit::Ligar(btAlterar, &QAbstractButton::clicked, this, &TMudarCategoriaForm::accept);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btAlterar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbAtual);
    // Both lookups take the same place; only the origin's one is shown.
    layout->addWidget(lkpPlanoConta);
    layout->addWidget(lkpCCusto);
    layout->addSpacing(8);
    layout->addLayout(botoes);
}

TMudarCategoriaForm::~TMudarCategoriaForm() { mtbCategoria->close(); }

void TMudarCategoriaForm::Preparar(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)
{
    FOrigem = anOrigem;
    FCatId = aCategoriaId;
    FCatNome = aCategoriaNome;
    TkxDBExtLookupComboBox *lookup = nullptr;
    mtbCategoria->edit();
    // Each branch stores the current id, sets the title and prepares its lookup before binding it
    // to the field. For another origin the pointer stays null and both combos remain hidden, but
    // MudarCategoria turns such values away first.
    if (anOrigem == 0) {
        mtbCategoria->fieldByName(QStringLiteral("PlanContaId")).setAsInteger(aCategoriaId);
        FTitulo = QStringLiteral("Plano de Conta");
        TCategoriaAuxViews::PrepareKXLookupComboBox(lkpPlanoConta, false);
        kit::LigarArvore(lkpPlanoConta, *mtbCategoria, QStringLiteral("PlanContaId"));
        lookup = lkpPlanoConta;
    } else if (anOrigem == 1) {
        mtbCategoria->fieldByName(QStringLiteral("CCustoId")).setAsInteger(aCategoriaId);
        FTitulo = QStringLiteral("Centro de Custo");
        TCategoriaAuxViews::ConfigurarLkpCentroCusto(lkpCCusto);
        TCategoriaAuxViews::PrepararLookup(lkpCCusto, CategoriaAux->qrViewCCusto);
        kit::LigarArvore(lkpCCusto, *mtbCategoria, QStringLiteral("CCustoId"));
        lookup = lkpCCusto;
    }
    mtbCategoria->post();
    if (lookup) {
        lookup->SetEditValue(aCategoriaId);
        lookup->show();
        lbAtual->setBuddy(lookup);
    }
    setWindowTitle(QStringLiteral("Mudar ") + FTitulo);
    lbAtual->setText(FTitulo + QStringLiteral(" atual"));
    btAlterar->setText(QStringLiteral("Mudar ") + FTitulo);
}

// The value comes from the lookup itself, not from mtbCategoria. An emptied lookup gives a null
// variant, returned as 0, which keeps it distinct from the -1 that stands for a cancelled dialog.
int TMudarCategoriaForm::Escolhido() const
{
    const TkxDBExtLookupComboBox *lookup = FOrigem == 0 ? lkpPlanoConta : lkpCCusto;
    const QVariant v = lookup->EditValue();
    return v.isNull() || !v.isValid() ? 0 : v.toInt();
}

// Any answer but Yes returns before the base accept(), so exec() goes on and the dialog stays open
// with the choice as it was.
void TMudarCategoriaForm::accept()
{
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer alterar o ") + FTitulo
                                      + QStringLiteral(" dos lançamentos selecionados?"),
                                  QStringLiteral("Esta operação não poderá ser desfeita."),
                                  QStringLiteral("Alterar ") + FTitulo, QStringLiteral("Cancelar"), false)
        != kit::mrYes)
        return;
    QDialog::accept();
}

int TMudarCategoriaForm::MudarCategoria(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)
{
    // Checked before the form is built, which is why Escolhido can take an origin other than 0 as
    // the cost centre.
    if (anOrigem != 0 && anOrigem != 1)
        return -1;
    TMudarCategoriaForm form(kit::DesktopGateway::MainForm());
    form.Preparar(anOrigem, aCategoriaId, aCategoriaNome);
    if (form.exec() != QDialog::Accepted)
        return -1;
    return form.Escolhido();
}
