/*
 * Edits the current row of CategoriaData's qrPlanConta through a modal dialog, with no copy in
 * between: a change in a widget calls EditarDataSet and is written to its field at once. FormShow
 * loads the widgets from the row with m_carregando set, so that loading is not taken for user
 * input, then lets rbReceitaClick settle type and parent. btnSalvarClick checks the parent but
 * does not post. Both done and the destructor pass through FormDestroy, which copies the parent's
 * type to a sub-item and closes the lookup views.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TPlanContaForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TLancamentoController.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/TCategoriaData.h"
#include "app/App.Consts.h"
#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "base/Gateway.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

TIBQuery &plan() { return CategoriaData->qrPlanConta; }
TField &campo(const char *nome) { return plan().fieldByName(QString::fromLatin1(nome)); }
bool editando() { return plan().state() == dsEdit || plan().state() == dsInsert; }

TznButton *botao(const QString &texto, const QString &nome, int resultado, QWidget *parent)
{
    auto *b = new TznButton(texto, parent);
    b->setObjectName(nome);
    b->SetModalResult(resultado);
    return b;
}

} // namespace

TPlanContaForm::TPlanContaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PlanContaForm"));
    setWindowTitle(TermoCategoria);

    lblPlanConta = new QLabel(TermoCategoria, this);
    lblPlanConta->setObjectName(QStringLiteral("lblPlanConta"));
    edtPlanConta = new QLineEdit(this);
    edtPlanConta->setObjectName(QStringLiteral("edtPlanConta"));
    edtPlanConta->setMaxLength(100);
    lblPlanConta->setBuddy(edtPlanConta);
    rbReceita = new QRadioButton(QStringLiteral("Receita"), this);
    rbReceita->setObjectName(QStringLiteral("rbReceita"));
    rbDespesa = new QRadioButton(QStringLiteral("Despesa"), this);
    rbDespesa->setObjectName(QStringLiteral("rbDespesa"));
    rbSubCategoria = new QRadioButton(QStringLiteral("Subcategoria de:"), this);
    rbSubCategoria->setObjectName(QStringLiteral("rbSubCategoria"));
    lkpPlanContaPai = new TkxDBExtLookupComboBox(this);
    lkpPlanContaPai->setObjectName(QStringLiteral("lkpPlanContaPai"));
    lkpPlanContaPai->setMinimumWidth(260);
    chkInativo = new QCheckBox(QStringLiteral("Categoria inativa"), this);
    chkInativo->setObjectName(QStringLiteral("chkInativo"));
    // The income-statement group is not used in this edition.
    pnlDre = new QWidget(this);
    pnlDre->setObjectName(QStringLiteral("pnlDre"));
    lkpDre = new TkxDBExtLookupComboBox(pnlDre);
    lkpDre->setObjectName(QStringLiteral("lkpDre"));
    pnlDre->hide();

    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 1, this);
    btnSalvar->SetDefaultAction(daDefault);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 2, this);
    btnCancelar->SetDefaultAction(daCancel);
    btVerLancamentos = botao(QStringLiteral("Ver lançamentos"), QStringLiteral("btVerLancamentos"), 0, this);
    // The row's transactions, when the controller is there to list them.
    btVerLancamentos->setEnabled(LancamentoController != nullptr);
    kit::Ligar(btVerLancamentos, &QAbstractButton::clicked, this, [] {
        const int id = campo("ID").asInteger();
        if (LancamentoController && CategoriaAux)
            LancamentoController->VerLancamentosDeCategoria(0, id, CategoriaAux->GetPlanContaStr(id));
    });

    auto *sub = new QHBoxLayout;
    sub->addWidget(rbSubCategoria);
    sub->addWidget(lkpPlanContaPai, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btVerLancamentos);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPlanConta);
    layout->addWidget(edtPlanConta);
    layout->addWidget(rbReceita);
    layout->addWidget(rbDespesa);
    layout->addLayout(sub);
    layout->addWidget(chkInativo);
    // Qt layouts give hidden widgets no room, so pnlDre leaves no gap here.
    layout->addWidget(pnlDre);
    layout->addStretch();
    layout->addLayout(botoes);

    // FormCreate: the chart view and the income-statement view stay open while the dialog lives.
    TCategoriaAuxViews::ConfigurarLkpPlanoConta(lkpPlanContaPai, false);
    if (!CategoriaAux->qrViewPlanConta.active())
        CategoriaAux->qrViewPlanConta.open();

    // textEdited fires for typing but not for setText, so this handler needs no m_carregando test.
    kit::Ligar(edtPlanConta, &QLineEdit::textEdited, this, [](const QString &texto) {
        EditarDataSet(plan());
        campo("PLANCONTA").setAsString(texto);
    });
    // toggled also fires when FormShow calls setChecked; without the flag, opening an inactive
    // category would already count as a change.
    kit::Ligar(chkInativo, &QCheckBox::toggled, this, [this](bool marcado) {
        if (m_carregando)
            return;
        EditarDataSet(plan());
        campo("INATIVO").setAsInteger(marcado ? 1 : 0);
    });
    kit::Ligar(lkpPlanContaPai, &TkxDBExtLookupComboBox::EditValueChanged, this, [this](const QVariant &v) {
        if (m_carregando)
            return;
        EditarDataSet(plan());
        campo("PLANCONTA_ID").setValue(v);
    });
    // clicked is not emitted by setChecked, so selecting a button in FormShow writes nothing;
    // FormShow calls rbReceitaClick itself once loading is over.
    for (QRadioButton *rb : {rbReceita, rbDespesa, rbSubCategoria})
        kit::Ligar(rb, &QRadioButton::clicked, this, &TPlanContaForm::rbReceitaClick);
    // Runs before the button's result closes the window; setting the result to 0 keeps it open.
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, &TPlanContaForm::btnSalvarClick);
}

TPlanContaForm::~TPlanContaForm()
{
    // Covers a dialog destroyed without passing through done; after a normal close m_fechado makes
    // this call return at once.
    FormDestroy();
}

int TPlanContaForm::ShowPlanConta(bool)
{
    TPlanContaForm form(kit::DesktopGateway::MainForm());
    return form.exec();
}

void TPlanContaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        // Spontaneous show events come from the window system, for instance when a minimised
        // window is restored; loading again then would move the focus and redo the selection.
        if (!event->spontaneous())
            FormShow();
    });
}

void TPlanContaForm::FormShow()
{
    m_carregando = true;
    edtPlanConta->setText(campo("PLANCONTA").asString());
    chkInativo->setChecked(campo("INATIVO").asInteger() == 1);
    // A parent decides before the type does: with PLANCONTA_ID filled the row shows as a
    // subcategory and TIPO is not looked at. Without one, TIPO 1 selects Despesa and any other
    // value Receita.
    const bool temPai = !campo("PLANCONTA_ID").isNull();
    if (temPai)
        rbSubCategoria->setChecked(true);
    else if (campo("TIPO").asInteger() == 1)
        rbDespesa->setChecked(true);
    else
        rbReceita->setChecked(true);
    lkpPlanContaPai->setEnabled(temPai);
    TCategoriaAuxViews::PrepararLookup(lkpPlanContaPai, CategoriaAux->qrViewPlanConta);
    lkpPlanContaPai->SetEditValue(campo("PLANCONTA_ID").value());
    m_carregando = false;
    // Must come after the flag is cleared, since rbReceitaClick may set and clear it itself. For a
    // non-root row without a parent this call already writes TIPO and the matching root, before
    // the user touches anything.
    rbReceitaClick();
    edtPlanConta->setFocus();
}

void TPlanContaForm::rbReceitaClick()
{
    EditarDataSet(plan());
    // Rows with ROOT 1 keep their type and parent whatever is clicked. For others, Despesa gives
    // TIPO 1 and the GetRootDespesa id as parent. Subcategoria writes neither: the parent stays as
    // it was until the lookup reports another, and FormDestroy sets the type.
    if (campo("ROOT").asInteger() != 1) {
        if (rbReceita->isChecked()) {
            campo("TIPO").setAsInteger(0);
            AtribuirId(campo("PLANCONTA_ID"), CategoriaData->GetRootReceita());
        } else if (rbDespesa->isChecked()) {
            campo("TIPO").setAsInteger(1);
            AtribuirId(campo("PLANCONTA_ID"), CategoriaData->GetRootDespesa());
        }
    }
    const bool sub = rbSubCategoria->isChecked();
    lkpPlanContaPai->setEnabled(sub);
    if (!sub) {
        // Only the shown text goes: the row keeps the root as its parent.
        m_carregando = true;
        // With the flag down, EditValueChanged would write this empty value into PLANCONTA_ID and
        // undo the root assigned above.
        lkpPlanContaPai->SetEditValue(QVariant());
        m_carregando = false;
    }
}

void TPlanContaForm::btnSalvarClick()
{
    DesfocarControleAtivo(this);
    if (!editando())
        return;
    const TField &pai = campo("PLANCONTA_ID");
    // A category cannot be its own parent: ID 12 with PLANCONTA_ID 12 is refused. A new row whose
    // ID is still null skips the test.
    if (!pai.isNull() && !campo("ID").isNull() && pai.asInteger() == campo("ID").asInteger()) {
        setResult(0);
        MostrarInformacao(QStringLiteral("É preciso informar uma subcategoria diferente"));
        lkpPlanContaPai->setFocus();
        return;
    }
    if (rbSubCategoria->isChecked() && pai.isNull()) {
        setResult(0);
        MostrarInformacao(QStringLiteral("É preciso informar uma subcategoria."));
        lkpPlanContaPai->setFocus();
    }
}

// FormDestroy goes first, so the type is settled before exec hands control back to the caller.
void TPlanContaForm::done(int r)
{
    FormDestroy();
    QDialog::done(r);
}

// A sub-item always takes its parent's type, whichever button closed the dialog.
void TPlanContaForm::FormDestroy()
{
    if (m_fechado || !CategoriaData || !CategoriaAux)
        return;
    m_fechado = true;
    TDataSet &view = CategoriaAux->qrViewPlanConta;
    // Must run before the view closes, because the type is read from the parent found there. A
    // sub-item with TIPO 0 placed under a parent with TIPO 1 becomes 1; if the parent is not in
    // the view, TIPO stays as it was.
    if (editando() && rbSubCategoria->isChecked() && !campo("PLANCONTA_ID").isNull() && view.active()
        && view.locate(QStringLiteral("ID"), campo("PLANCONTA_ID").asInteger()))
        campo("TIPO").setAsInteger(view.fieldByName(QStringLiteral("TIPO")).asInteger());
    if (view.active())
        view.close();
    if (CategoriaAux->qrViewDRE.active())
        CategoriaAux->qrViewDRE.close();
}
