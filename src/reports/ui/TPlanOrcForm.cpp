/*
 * Edits the record OrcamentoData->qrPlanOrc stands on: the name, the start month, the inactive
 * mark and the chart items the budget holds. The constructor binds the fields and fills the check
 * tree, and connects the period boxes only afterwards. Picking a start writes INICIO and FIM to
 * the record, while the tree's marks are passed to OrcamentoData when Salvar is clicked. The
 * record must be in place before EditOrcamento is called; it is not posted here.
 */
#include "reports/ui/TPlanOrcForm.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TPlanoDeConta.h"
#include "accounts/ui/TSelMultiArvoreForm.h"
#include "app/App.Consts.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "data/DataSet.h"
#include "data/TznEntity.h"
#include "kit/DBControls.h"
#include "kit/TznButton.h"
#include "kit/kxTreeList.h"
#include "reports/TOrcamentoData.h"
#include "reports/ui/TOrcamentoDataViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// Indexed from 0, so a date's month is used less 1.
const char *const Meses[12] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                               "Julho", "Agosto", "Setembo", "Outubro", "Novembro", "Dezembro"};
constexpr int PrimeiroAno = 2000;
constexpr int UltimoAno = 2050;

// Visits a node before its children, to any depth; aNo must not be null.
void paraCadaNo(QTreeWidgetItem *aNo, const std::function<void(QTreeWidgetItem *)> &f)
{
    f(aNo);
    for (int i = 0; i < aNo->childCount(); ++i)
        paraCadaNo(aNo->child(i), f);
}

TField &campo(const QString &aNome) { return OrcamentoData->qrPlanOrc.fieldByName(aNome); }

} // namespace

TPlanOrcForm::TPlanOrcForm(bool Novo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PlanOrcForm"));
    setWindowTitle(QStringLiteral("Orçamento"));
    setProperty("Novo", Novo);
    resize(520, 620);

    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(100);
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    for (const char *m : Meses)
        cbMes->addItem(QString::fromUtf8(m));
    cbAno = new QComboBox(this);
    cbAno->setObjectName(QStringLiteral("cbAno"));
    // The year is stored as item data too, which lets findData and currentData work with the
    // number.
    for (int a = PrimeiroAno; a <= UltimoAno; ++a)
        cbAno->addItem(QString::number(a), a);
    lbFim = new QLabel(this);
    lbFim->setObjectName(QStringLiteral("lbFim"));
    lbItens = new QLabel(QStringLiteral("%1 do Orçamento").arg(TermoCategorias), this);
    lbItens->setObjectName(QStringLiteral("lbItens"));
    QFont negrito = lbItens->font();
    negrito.setBold(true);
    lbItens->setFont(negrito);
    lbMarque = new QLabel(QStringLiteral("Marque os itens que deseja utilizar no orçamento:"), this);
    lbMarque->setObjectName(QStringLiteral("lbMarque"));
    tvPlanConta = new TArvoreMarcavel(this);
    tvPlanConta->setObjectName(QStringLiteral("tvPlanConta"));
    lbMarque->setBuddy(tvPlanConta);
    chInativo = new QCheckBox(QStringLiteral("Orçamento Inativo"), this);
    chInativo->setObjectName(QStringLiteral("chInativo"));
    btSalvar = TznButton::DialogButton(this, QStringLiteral("btSalvar"), QStringLiteral("Salvar"), kit::mrOk, daDefault);
    btCancelar =
        TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel, daCancel);

    auto *dados = new QFormLayout;
    dados->addRow(QStringLiteral("Nome"), edtNome);
    auto *inicio = new QHBoxLayout;
    inicio->addWidget(cbMes, 1);
    inicio->addWidget(cbAno);
    auto *lbInicio = new QLabel(QStringLiteral("Início"), this);
    lbInicio->setBuddy(cbMes);
    dados->addRow(lbInicio, inicio);
    dados->addRow(QStringLiteral("Fim"), lbFim);
    auto *periodo = new QLabel(QStringLiteral("Período"), this);
    periodo->setFont(negrito);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(chInativo);
    botoes->addStretch(1);
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    auto *form = new QVBoxLayout(this);
    form->addWidget(periodo);
    form->addLayout(dados);
    form->addSpacing(6);
    form->addWidget(lbItens);
    form->addWidget(lbMarque);
    form->addWidget(tvPlanConta, 1);
    form->addLayout(botoes);

    TDataSet &orc = OrcamentoData->qrPlanOrc;
    kit::LigarTexto(edtNome, orc, QStringLiteral("NOME"));
    kit::LigarCheck(chInativo, orc, QStringLiteral("INATIVO"));
    const QDate ini = campo(QStringLiteral("INICIO")).asDate();
    // Without a valid start both boxes stay empty, and cbPeriodoChange writes nothing until both
    // are chosen.
    if (ini.isValid()) {
        cbMes->setCurrentIndex(ini.month() - 1);
        cbAno->setCurrentIndex(cbAno->findData(ini.year()));  // a year off the list shows empty
    } else {
        cbMes->setCurrentIndex(-1);
        cbAno->setCurrentIndex(-1);
    }
    mostrarFim();

    // The chart items, checked where the budget holds them.
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        tvPlanConta->setEnabled(false);
        // Its destructor gives back the cursor and the tree even when building the tree throws.
        struct Fim
        {
            TArvoreMarcavel *t;
            ~Fim()
            {
                t->setEnabled(true);
                QApplication::restoreOverrideCursor();
            }
        } fim{tvPlanConta};
        // FObjetos owns the entities that the nodes refer to, so it must keep them for as long as
        // the nodes are in use.
        TOrcamentoDataViews::MontarPlanContaTree(campo(QStringLiteral("ID")).asInteger(), tvPlanConta, FObjetos);
        tvPlanConta->expandAll();
        // Colouring waits for the finished tree, because colorir looks at whether a node has
        // children.
        for (int i = 0; i < tvPlanConta->topLevelItemCount(); ++i)
            paraCadaNo(tvPlanConta->topLevelItem(i), [this](QTreeWidgetItem *n) { colorir(n); });
        if (tvPlanConta->topLevelItemCount() > 0)
            tvPlanConta->scrollToItem(tvPlanConta->topLevelItem(0));
    }

    // Connected after the boxes got their first values; otherwise merely showing the period would
    // put the record in edit mode.
    kit::Ligar(cbMes, &QComboBox::currentIndexChanged, this, [this] { cbPeriodoChange(); });
    kit::Ligar(cbAno, &QComboBox::currentIndexChanged, this, [this] { cbPeriodoChange(); });
    kit::Ligar(btSalvar, &TznButton::clicked, this, &TPlanOrcForm::btSalvarClick);
    edtNome->setFocus();
}

TPlanOrcForm::~TPlanOrcForm()
{
    // The nodes go while their entities still exist: FObjetos is destroyed after this body, but
    // the tree widget only later, by the base class.
    tvPlanConta->clear();
    if (CategoriaAux)
        CategoriaAux->qrViewPlanConta.close();
}

int TPlanOrcForm::EditOrcamento(bool Novo)
{
    TPlanOrcForm form(Novo);
    // Closing the window or any result other than OK counts as cancel.
    return form.exec() == kit::mrOk ? kit::mrOk : kit::mrCancel;
}

void TPlanOrcForm::colorir(QTreeWidgetItem *aNo)
{
    auto *item = dynamic_cast<TPlanoDeConta *>(NodeEntity(aNo));
    // Red for Tipo 1, blue for the rest, including a node whose entity is no TPlanoDeConta.
    aNo->setForeground(0, item && item->TipoAsInteger() == 1 ? QColor(185, 0, 0) : QColor(0, 128, 192));
    if (aNo->childCount() > 0) {
        QFont f = tvPlanConta->font();
        f.setWeight(QFont::DemiBold);
        aNo->setFont(0, f);
    }
}

void TPlanOrcForm::mostrarFim()
{
    const QDate fim = campo(QStringLiteral("FIM")).asDate();
    lbFim->setText(fim.isValid() ? QString::fromUtf8(Meses[fim.month() - 1]) + QLatin1Char(' ') + QString::number(fim.year())
                                 : QString());
}

void TPlanOrcForm::cbPeriodoChange()
{
    // A month without a year, or a year without a month, makes no date yet.
    if (cbMes->currentIndex() < 0 || cbAno->currentIndex() < 0)
        return;
    const QDate inicio(cbAno->currentData().toInt(), cbMes->currentIndex() + 1, 1);
    TDataSet &orc = OrcamentoData->qrPlanOrc;
    // Fields can be set only in edit or insert state. A new record is already in insert and must
    // stay there, so edit() is called for neither.
    if (orc.state() != dsEdit && orc.state() != dsInsert)
        orc.edit();
    campo(QStringLiteral("INICIO")).setAsDate(inicio);
    // FIM is the first day of the twelfth month: a start in March 2024 gives 1 February 2025.
    campo(QStringLiteral("FIM")).setAsDate(inicio.addMonths(11));
    mostrarFim();
}

void TPlanOrcForm::btSalvarClick()
{
    btSalvar->setFocus();  // a pending edit is written first
    QList<int> marcados, desmarcados;
    for (int i = 0; i < tvPlanConta->topLevelItemCount(); ++i)
        paraCadaNo(tvPlanConta->topLevelItem(i), [&](QTreeWidgetItem *n) {
            TznEntity *e = NodeEntity(n);
            if (!e)
                return;
            // A node in any other check state enters neither list, so neither call below is told
            // about it.
            const int estado = NodeCheckState(n);
            if (estado == csMarcado)
                marcados << e->ID();
            else if (estado == csDesmarcado)
                desmarcados << e->ID();
        });
    const int id = campo(QStringLiteral("ID")).asInteger();
    // Unchecked items are removed first; the checked ones then go in with the budget's id and its
    // start date, read after any change made in the dialog.
    OrcamentoData->DeletePOrcPConta(desmarcados);
    OrcamentoData->InsertUpdatePOrcPConta(id, marcados, campo(QStringLiteral("INICIO")).asDate());
}
