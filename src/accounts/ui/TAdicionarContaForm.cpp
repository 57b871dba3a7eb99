/*
 * Shows the dialog that starts a new account and writes its choices into the current row of
 * ContaData->qrConta. ContaCampos ties the type, bank, currency, name and limit controls to that
 * row, while the opening balance and its date stay in the dialog. Adicionar builds the form, sets
 * the requested type and runs it; the first showing puts the type into the row and loads the
 * controls. The sub-type of the chosen account type decides whether the balance or the limit page
 * is visible. Continuing runs validar on the row, after which Adicionar hands back the balance.
 * ContaData and its query must exist beforehand.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TAdicionarContaForm.h"

#include "accounts/ui/ContaCampos.h"
#include "accounts/ContaLookups.h"
#include "accounts/TContaData.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TIBQuery.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Each item of the type list carries two values: the ID under the default user role and SUB_TIPO
// under this one.
constexpr int SubTipoRole = Qt::UserRole + 1;

// The grey is set through the label's own palette, so other labels keep their colour.
QLabel *nota(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(Qt::gray));
    l->setPalette(p);
    return l;
}

// The buddy has to exist already, which is why each control is created before its label.
QLabel *rotulo(const QString &texto, QWidget *buddy, const char *nome, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setBuddy(buddy);
    return l;
}
} // namespace

// The field bindings keep working on this query, so it must outlive the form. Both helpers have
// the form as their parent.
TAdicionarContaForm::TAdicionarContaForm(QWidget *parent)
    : QDialog(parent), m_lookups(new ContaLookups(this)), m_campos(new ContaCampos(*ContaData->qrConta, this))
{
    setObjectName(QStringLiteral("AdicionarContaForm"));
    setWindowTitle(QStringLiteral("Adicionar Conta"));

    cbTipoConta = new QComboBox(this);
    cbTipoConta->setObjectName(QStringLiteral("cbTipoConta"));
    cbTipoConta->setPlaceholderText(QStringLiteral("Tipo da Conta"));
    ContaCampos::Preencher(cbTipoConta, *m_lookups->qrViewTipoConta, QStringLiteral("ID"),
                           [](TDataSet &ds) { return ds.fieldByName(QStringLiteral("DESCRICAO")).asString(); });
    // Copies SUB_TIPO next to each ID, so subTipo can answer from the combo without moving the
    // lookup query again. locate has to come first, because the field is read from the query's
    // current row.
    for (int i = 0; i < cbTipoConta->count(); ++i) {
        m_lookups->qrViewTipoConta->locate(QStringLiteral("ID"), cbTipoConta->itemData(i));
        cbTipoConta->setItemData(i, m_lookups->qrViewTipoConta->fieldByName(QStringLiteral("SUB_TIPO")).asInteger(),
                                 SubTipoRole);
    }
    lbTipoConta = rotulo(QStringLiteral("Tipo da conta"), cbTipoConta, "lbTipoConta", this);
    lbNotaTipo = nota(QStringLiteral("Define o comportamento da conta. Não poderá ser alterado."), this);
    lbNotaTipo->setObjectName(QStringLiteral("lbNotaTipo"));

    cbBanco = new QComboBox(this);
    cbBanco->setObjectName(QStringLiteral("cbBanco"));
    cbBanco->setPlaceholderText(QStringLiteral("Banco da Conta"));
    ContaCampos::Preencher(cbBanco, *m_lookups->qrViewBanco, QStringLiteral("ID"), [](TDataSet &ds) {
        return ds.fieldByName(QStringLiteral("COD_COMP")).asString() + QStringLiteral(" - ")
               + ds.fieldByName(QStringLiteral("NOME")).asString();
    });
    lbBanco = rotulo(QStringLiteral("Inst. financeira"), cbBanco, "lbBanco", this);
    lbNotaBanco = nota(QString(), this);
    lbNotaBanco->setObjectName(QStringLiteral("lbNotaBanco"));

    cbMoeda = new QComboBox(this);
    cbMoeda->setObjectName(QStringLiteral("cbMoeda"));
    cbMoeda->setPlaceholderText(QStringLiteral("Moeda"));
    ContaCampos::Preencher(cbMoeda, *m_lookups->qrViewMoeda, QStringLiteral("ID"), [](TDataSet &ds) {
        return ds.fieldByName(QStringLiteral("SIGLA")).asString() + QStringLiteral(" - ")
               + ds.fieldByName(QStringLiteral("NOME")).asString();
    });
    lbMoeda = rotulo(QStringLiteral("Moeda utilizada"), cbMoeda, "lbMoeda", this);

    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setPlaceholderText(QStringLiteral("Nome da Conta"));
    lbNome = rotulo(QStringLiteral("Nome"), edtNome, "lbNome", this);
    lbNotaNome = nota(QStringLiteral("Informe um nome para identificar a conta. "), this);

    pcValores = new QStackedWidget(this);
    pcValores->setObjectName(QStringLiteral("pcValores"));
    tsSaldo = new QWidget(pcValores);
    tsSaldo->setObjectName(QStringLiteral("tsSaldo"));
    auto *grupoSaldo = new QGroupBox(QStringLiteral("Saldo inicial"), tsSaldo);
    edtSaldo = new TMoneyEdit(grupoSaldo);
    edtSaldo->setObjectName(QStringLiteral("edtSaldo"));
    lbSaldo = rotulo(QStringLiteral("Saldo"), edtSaldo, "lbSaldo", grupoSaldo);
    const QDate hoje = QDate::currentDate();
    // Starts at the first day of the current month: opened on 17 May, it proposes 1 May.
    edtData = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), grupoSaldo);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    lbData = rotulo(QStringLiteral("Data"), edtData, "lbData", grupoSaldo);
    auto *formSaldo = new QHBoxLayout(grupoSaldo);
    formSaldo->addWidget(lbSaldo);
    formSaldo->addWidget(edtSaldo);
    formSaldo->addWidget(lbData);
    formSaldo->addWidget(edtData);
    (new QVBoxLayout(tsSaldo))->addWidget(grupoSaldo);
    tsLimite = new QWidget(pcValores);
    tsLimite->setObjectName(QStringLiteral("tsLimite"));
    edtLimite = new TMoneyEdit(tsLimite);
    edtLimite->setObjectName(QStringLiteral("edtLimite"));
    lbLimite = rotulo(QStringLiteral("Limite"), edtLimite, "lbLimite", tsLimite);
    // A form of its own without margins, its label as wide as the labels above, so "Limite"
    // and its field line up with the rows above it.
    auto *formLimite = new QFormLayout(tsLimite);
    formLimite->setContentsMargins(0, 0, 0, 0);
    formLimite->addRow(lbLimite, edtLimite);
    pcValores->addWidget(tsSaldo);
    pcValores->addWidget(tsLimite);

    btContinuar = new TznButton(QStringLiteral("Continuar >"), this);
    btContinuar->setObjectName(QStringLiteral("btContinuar"));
    btContinuar->SetDefaultAction(daDefault);
    btContinuar->SetModalResult(1);
    btCancelar = new TznButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->SetDefaultAction(daCancel);
    btCancelar->SetModalResult(2);
    // A refused check sets the result to 0, and Adicionar creates an opening balance only for 1.
    kit::Ligar(btContinuar, &TznButton::clicked, this, [this] {
        if (!validar())
            setResult(0);
    });

    auto *form = new QFormLayout;
    // The limit label sits in a separate layout, which cannot share a column with the main form.
    // All five labels therefore get the widest hint as minimum: hints of 60, 95 and 70 would all
    // become 95.
    int larguraRotulos = 0;
    for (QLabel *l : {lbTipoConta, lbBanco, lbMoeda, lbNome, lbLimite})
        larguraRotulos = qMax(larguraRotulos, l->sizeHint().width());
    for (QLabel *l : {lbTipoConta, lbBanco, lbMoeda, lbNome, lbLimite})
        l->setMinimumWidth(larguraRotulos);
    // Equal label widths are not enough; the gap, the growth of the fields and the label alignment
    // must match as well for the columns to line up.
    formLimite->setHorizontalSpacing(form->horizontalSpacing());
    formLimite->setFieldGrowthPolicy(form->fieldGrowthPolicy());
    formLimite->setLabelAlignment(form->labelAlignment());
    form->addRow(lbTipoConta, cbTipoConta);
    form->addRow(QString(), lbNotaTipo);
    form->addRow(lbBanco, cbBanco);
    form->addRow(QString(), lbNotaBanco);
    form->addRow(lbMoeda, cbMoeda);
    form->addRow(lbNome, edtNome);
    form->addRow(QString(), lbNotaNome);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btContinuar);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pcValores);
    layout->addStretch();
    layout->addLayout(botoes);
    setMinimumSize(420, 360);

    // The bindings are made after the lists are filled, and use the ID kept in each item.
    m_campos->Lista(cbTipoConta, QStringLiteral("TIPOCONTA_ID"));
    m_campos->Lista(cbBanco, QStringLiteral("BANCO_ID"));
    m_campos->Lista(cbMoeda, QStringLiteral("MOEDA_ID"));
    // Long bank names must not widen the dialog.
    for (QComboBox *cb : findChildren<QComboBox *>()) {
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cb->setMinimumContentsLength(12);
        cb->setMinimumWidth(120);
    }
    m_campos->Texto(edtNome, QStringLiteral("NOME"));
    m_campos->Dinheiro(edtLimite, QStringLiteral("LIMITE"));
    // Connected last, so filling the list above does not switch pages. The first showing calls
    // aplicarTipo itself.
    kit::Ligar(cbTipoConta, &QComboBox::currentIndexChanged, this, [this] { aplicarTipo(); });
}

TAdicionarContaForm::~TAdicionarContaForm() = default;

// Escape and the window's close button arrive here too and give the same 2 as the cancel button,
// instead of Qt's usual 0.
void TAdicionarContaForm::reject() { done(2); }

// Returns -1 when no type is selected; without that test the missing data would convert to 0 and
// pass for a real sub-type.
int TAdicionarContaForm::subTipo() const
{
    return cbTipoConta->currentIndex() < 0 ? -1 : cbTipoConta->currentData(SubTipoRole).toInt();
}

// The preparation waits for the first showing because FTipo is set by Adicionar only after the
// constructor has run.
void TAdicionarContaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        // Only the first showing prepares the row; a window shown again keeps what the user did.
        if (FMostrado)
            return;
        FMostrado = true;
        TDataSet &conta = *ContaData->qrConta;
        // A negative type means that the caller did not choose one, and the first type of the list
        // is taken. With an empty list the value stays negative and the row is left alone.
        int tipo = FTipo;
        if (tipo < 0 && cbTipoConta->count() > 0)
            tipo = cbTipoConta->itemData(0).toInt();
        if (tipo >= 0) {
            // A row already being inserted or edited is used as it is; calling edit is needed only
            // in other states.
            if (conta.state() != dsEdit && conta.state() != dsInsert)
                conta.edit();
            conta.fieldByName(QStringLiteral("TIPOCONTA_ID")).setAsInteger(tipo);
        }
        // Loads the controls after the type is in the row, so the combo shows it. aplicarTipo
        // comes next because it reads the combo, not the row.
        m_campos->Carregar();
        aplicarTipo();
        // With the type given by the caller, the bank is the first thing left to choose.
        if (FTipo >= 0)
            cbBanco->setFocus();
    });
}

// Picks the page from the selected type. No selection and every type but the credit card lead to
// the balance page. Adicionar later looks at the visible page, so this choice also decides whether
// a balance can be returned.
void TAdicionarContaForm::aplicarTipo()
{
    const int st = subTipo();
    pcValores->setCurrentWidget(st == stCartaoCredito ? tsLimite : tsSaldo);
    lbNotaBanco->setText(st == stContaCorrente || st == stCobranca
                             ? QStringLiteral("Obrigatório para contas do tipo Boletos.")
                             : QStringLiteral("Se a conta for administrata por uma instituição financeira ou banco."));
}

// Checks the row in the order of the controls and stops at the first problem, with a message and
// the focus on the control to correct.
bool TAdicionarContaForm::validar()
{
    // The active control is left first, because the checks below read the row's fields and not the
    // text on screen.
    DesfocarControleAtivo(this);
    const TDataSet &conta = *ContaData->qrConta;
    const TField &tipo = conta.fieldByName(QStringLiteral("TIPOCONTA_ID"));
    // Null and 0 both count as "not chosen"; the currency below follows the same rule.
    if (tipo.isNull() || tipo.asInteger() == 0) {
        MostrarInformacao(QStringLiteral("É preciso informar um Tipo de Conta."));
        cbTipoConta->setFocus();
        return false;
    }
    // Only this sub-type makes the bank compulsory; for the others a null bank is accepted.
    if (subTipo() == stCobranca && conta.fieldByName(QStringLiteral("BANCO_ID")).isNull()) {
        MostrarInformacao(QStringLiteral("É preciso informar uma instituição financeira"));
        cbBanco->setFocus();
        cbBanco->showPopup();
        return false;
    }
    const TField &moeda = conta.fieldByName(QStringLiteral("MOEDA_ID"));
    if (moeda.isNull() || moeda.asInteger() == 0) {
        MostrarInformacao(QStringLiteral("É preciso escolher uma Moeda para a Conta."));
        cbMoeda->setFocus();
        return false;
    }
    if (conta.fieldByName(QStringLiteral("NOME")).asString().isEmpty()) {
        MostrarInformacao(QStringLiteral("É preciso informar um Nome para Conta."));
        edtNome->setFocus();
        return false;
    }
    return true;
}

// Runs the form modally and reads its controls after exec, which works because the form lives
// until this function returns.
int TAdicionarContaForm::Adicionar(bool &CriarSaldo, Money &Saldo, QDate &Data, int aTipo)
{
    TAdicionarContaForm form(kit::DesktopGateway::MainForm());
    form.FTipo = aTipo;
    const int result = form.exec();
    // Cleared whatever the result, so a cancelled dialog cannot leave an earlier true behind.
    CriarSaldo = false;
    // All three conditions are needed. With 1 and a balance of 250.00 on the balance page, the
    // caller gets true, 250.00 and the date. With a zero balance, or on the limit page, it gets
    // false, and Saldo and Data keep their old values. The limit needs no return, being bound to
    // the row.
    if (result == 1 && form.pcValores->currentWidget() == form.tsSaldo && !form.edtSaldo->value().isZero()) {
        CriarSaldo = true;
        Saldo = form.edtSaldo->value();
        Data = form.edtData->date();
    }
    return result;
}
