/*
 * Edits the name, inactive flag and parent of a cost centre, writing each change into the current
 * row of qrCCusto as it is made. FormShow copies the row into the controls with m_carregando
 * raised, and the change handlers carry edits the other way. The parent combo takes its choices
 * from the qrViewCCusto view, which the constructor opens and the destructor closes. Saving or
 * cancelling only sets the dialog's result, so the caller must settle the pending edit.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TCCustoForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TLancamentoController.h"
#include "accounts/ui/TCategoriaAuxViews.h"
#include "accounts/TCategoriaData.h"
#include "data/DB.Utils.h"
#include "base/Gateway.h"
#include "kit/TkxDBExtLookupComboBox.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "base/Protegido.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Looked up at each use, so CategoriaData must exist for as long as the dialog is in use.
TIBQuery &cc() { return CategoriaData->qrCCusto; }
TField &campo(const char *nome) { return cc().fieldByName(QString::fromLatin1(nome)); }

TznButton *botao(const QString &texto, const QString &nome, int resultado, QWidget *parent)
{
    auto *b = new TznButton(texto, parent);
    b->setObjectName(nome);
    b->SetModalResult(resultado);
    return b;
}

} // namespace

TCCustoForm::TCCustoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CCustoForm"));
    setWindowTitle(QStringLiteral("Centro de Custos"));

    lblCCusto = new QLabel(QStringLiteral("Centro de Custos"), this);
    lblCCusto->setObjectName(QStringLiteral("lblCCusto"));
    edtCCusto = new QLineEdit(this);
    edtCCusto->setObjectName(QStringLiteral("edtCCusto"));
    edtCCusto->setMaxLength(100);
    lblCCusto->setBuddy(edtCCusto);
    chkInativo = new QCheckBox(QStringLiteral("Centro de Custos Inativo"), this);
    chkInativo->setObjectName(QStringLiteral("chkInativo"));
    lblSubCentro = new QLabel(QStringLiteral("Subcentro de"), this);
    lblSubCentro->setObjectName(QStringLiteral("lblSubCentro"));
    lkpCCustoPai = new TkxDBExtLookupComboBox(this);
    lkpCCustoPai->setObjectName(QStringLiteral("lkpCCustoPai"));
    lkpCCustoPai->setMinimumWidth(260);
    lblSubCentro->setBuddy(lkpCCustoPai);

    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 1, this);
    btnSalvar->SetDefaultAction(daDefault);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 2, this);
    btnCancelar->SetDefaultAction(daCancel);
    btVerLancamentos = botao(QStringLiteral("Ver lançamentos"), QStringLiteral("btVerLancamentos"), 0, this);
    // The row's transactions, when the controller is there to list them.
    btVerLancamentos->setEnabled(LancamentoController != nullptr);
    // The id is read at the click, so it belongs to the row the query is on then. The pointers are
    // tested again because the constructor's check only covers the moment of creation.
    kit::Ligar(btVerLancamentos, &QAbstractButton::clicked, this, [] {
        const int id = campo("ID").asInteger();
        if (LancamentoController && CategoriaAux)
            LancamentoController->VerLancamentosDeCategoria(1, id, CategoriaAux->GetCCustoStr(id));
    });

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btVerLancamentos);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCCusto);
    layout->addWidget(edtCCusto);
    layout->addWidget(chkInativo);
    layout->addWidget(lblSubCentro);
    layout->addWidget(lkpCCustoPai);
    layout->addStretch();
    layout->addLayout(botoes);

    TCategoriaAuxViews::ConfigurarLkpCentroCusto(lkpCCustoPai);
    // PrepararLookup later notes that the view was open and reopens it if the combo's reading
    // closed it.
    if (!CategoriaAux->qrViewCCusto.active())
        CategoriaAux->qrViewCCusto.open();

    // textEdited fires for typing only, not for the setText in FormShow, so this handler needs no
    // m_carregando test.
    kit::Ligar(edtCCusto, &QLineEdit::textEdited, this, [](const QString &texto) {
        EditarDataSet(cc());
        campo("CCUSTO").setAsString(texto);
    });
    // toggled also fires when code changes the box; without the test, loading an inactive row
    // would put the query in edit mode before the user touched anything.
    kit::Ligar(chkInativo, &QCheckBox::toggled, this, [this](bool marcado) {
        if (m_carregando)
            return;
        EditarDataSet(cc());
        campo("INATIVO").setAsInteger(marcado ? 1 : 0);
    });
    kit::Ligar(lkpCCustoPai, &TkxDBExtLookupComboBox::EditValueChanged, this, [this](const QVariant &v) {
        if (m_carregando)
            return;
        EditarDataSet(cc());
        campo("CCUSTO_ID").setValue(v);
    });
    kit::Ligar(btnSalvar, &QAbstractButton::clicked, this, &TCCustoForm::btnSalvarClick);
}

TCCustoForm::~TCCustoForm()
{
    if (CategoriaAux && CategoriaAux->qrViewCCusto.active())
        CategoriaAux->qrViewCCusto.close();
}

int TCCustoForm::ShowCCusto(bool)
{
    TCCustoForm form(kit::DesktopGateway::MainForm());
    return form.exec();
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window. Loading again then would move the focus back to the name.
void TCCustoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        if (!event->spontaneous())
            FormShow();
    });
}

// The combo's rows are prepared before its value is set, so the parent's id has a list to be
// matched against. The flag must stay raised until the last control is loaded.
void TCCustoForm::FormShow()
{
    m_carregando = true;
    edtCCusto->setText(campo("CCUSTO").asString());
    chkInativo->setChecked(campo("INATIVO").asInteger() == 1);
    TCategoriaAuxViews::PrepararLookup(lkpCCustoPai, CategoriaAux->qrViewCCusto);
    lkpCCustoPai->SetEditValue(campo("CCUSTO_ID").value());
    m_carregando = false;
    edtCCusto->setFocus();
}

// Writes no field itself: the change handlers have already put the values in the row, and the
// button's modal result 1 reports the save.
void TCCustoForm::btnSalvarClick()
{
    DesfocarControleAtivo(this);
}
