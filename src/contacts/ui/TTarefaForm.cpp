/*
 * Shows one task in a modal dialog and writes the edits into the current row of the shared
 * qrTarefas dataset. The constructor binds the controls to that row's fields, so the dataset must
 * exist before the form does. The buttons carry the dialog's answer, and the click handlers post
 * the row, mark it as done or ask for confirmation. done() sees the answer last and cancels a
 * pending edit unless the answer is OK, yes or no.
 */
#include "contacts/ui/TTarefaForm.h"

#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "contacts/TTarefasData.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/TIBQuery.h"
#include "kit/DBControls.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"
#include "kit/kxControlsUtils.h"
#include "base/Protegido.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Counted in QString units, so a character that needs a surrogate pair takes two of them.
constexpr int MaxObservacoes = 300;

// The data module has to exist before this form is built: its pointer is dereferenced on each
// call.
TIBQuery &tarefa() { return *TarefasData->qrTarefas; }
TField &campo(const char *aNome) { return tarefa().fieldByName(QString::fromLatin1(aNome)); }

QLabel *rotulo(const QString &aTexto, const QString &aNome, QWidget *aBuddy, QWidget *parent)
{
    auto *l = new QLabel(aTexto, parent);
    l->setObjectName(aNome);
    l->setBuddy(aBuddy);
    return l;
}

QLineEdit *edit(const QString &aNome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(aNome);
    return e;
}

} // namespace

TTarefaForm::TTarefaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TarefaForm"));
    setWindowTitle(QStringLiteral("Tarefa"));
    setMinimumWidth(460);

    edtDescricao = edit(QStringLiteral("edtDescricao"), this);
    edtDescricao->setMaxLength(100);
    lblDescricao = rotulo(QStringLiteral("Descrição"), QStringLiteral("lblDescricao"), edtDescricao, this);
    edtPrevisao = edit(QStringLiteral("edtPrevisao"), this);
    lblPrevisao = rotulo(QStringLiteral("Concluir até"), QStringLiteral("lblPrevisao"), edtPrevisao, this);
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // The status number is stored as the item's data beside its caption. The loop relies on the
    // constants running in sequence, so a status added between the two ends gets its entry without
    // a change here.
    for (int s = stNova; s <= stRecusada; ++s)
        cbStatus->addItem(StatusTarefaEditor(s), s);
    lblStatus = rotulo(QStringLiteral("Situação"), QStringLiteral("lblStatus"), cbStatus, this);
    edtConclusao = edit(QStringLiteral("edtConclusao"), this);
    lblConclusao = rotulo(QStringLiteral("Concluído em"), QStringLiteral("lblConclusao"), edtConclusao, this);
    edtCriado = edit(QStringLiteral("edtCriado"), this);
    // Shown and not edited: the text comes from mostrarCriado() and not from a binding, so the
    // control takes neither typing nor focus.
    edtCriado->setReadOnly(true);
    edtCriado->setFocusPolicy(Qt::NoFocus);
    lblCriado = rotulo(QStringLiteral("Em"), QStringLiteral("lblCriado"), edtCriado, this);

    // The user a task is assigned to: this program has one user, so the panel stays hidden.
    pnAtribuido = new QWidget(this);
    pnAtribuido->setObjectName(QStringLiteral("pnAtribuido"));
    cbAtribuido = new QComboBox(pnAtribuido);
    cbAtribuido->setObjectName(QStringLiteral("cbAtribuido"));
    auto *la = new QHBoxLayout(pnAtribuido);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(rotulo(QStringLiteral("Atribuído Para"), QStringLiteral("lblAtribuido"), cbAtribuido, pnAtribuido));
    la->addWidget(cbAtribuido, 1);
    lblSolicitante = new QLabel(QStringLiteral("Solicitado por"), this);
    lblSolicitante->setObjectName(QStringLiteral("lblSolicitante"));

    mmObservacoes = new QPlainTextEdit(this);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    mmObservacoes->setTabChangesFocus(true);
    mmObservacoes->setMinimumHeight(80);
    lblObservacoes = rotulo(QStringLiteral("Notas adicionais"), QStringLiteral("lblObservacoes"), mmObservacoes, this);

    // This button and btOK both answer mrOk. What tells them apart is the row, whose status and
    // completion date btConcluirClick() sets.
    btConcluir = TznButton::DialogButton(this, QStringLiteral("btConcluir"), QStringLiteral("Marcar como Concluído"),
                                         kit::mrOk, daNone, 150);
    btAceitar = TznButton::DialogButton(this, QStringLiteral("btAceitar"), QStringLiteral("Aceitar Tarefa"),
                                        kit::mrYes, daNone);
    btRecusar = TznButton::DialogButton(this, QStringLiteral("btRecusar"), QStringLiteral("Recusar"), kit::mrNo, daNone);
    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);

    auto *grade = new QGridLayout;
    grade->addWidget(lblPrevisao, 0, 0);
    grade->addWidget(lblStatus, 0, 1);
    grade->addWidget(edtPrevisao, 1, 0);
    grade->addWidget(cbStatus, 1, 1);
    grade->addWidget(lblConclusao, 2, 0);
    grade->addWidget(lblCriado, 2, 1);
    grade->addWidget(edtConclusao, 3, 0);
    grade->addWidget(edtCriado, 3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btConcluir);
    botoes->addWidget(btAceitar);
    botoes->addWidget(btRecusar);
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDescricao);
    layout->addWidget(edtDescricao);
    layout->addLayout(grade);
    layout->addWidget(pnAtribuido);
    layout->addWidget(lblSolicitante);
    layout->addWidget(lblObservacoes);
    layout->addWidget(mmObservacoes, 1);
    layout->addLayout(botoes);

    // Cut before the row gets it: the column holds 300 characters.
    kit::Ligar(mmObservacoes, &QPlainTextEdit::textChanged, this, [this] {
        // Has to be connected before LigarMemo() below, because Qt runs slots in the order of
        // their connection. setPlainText() fires textChanged again, but that pass finds 300
        // characters and returns, so the nesting ends there. Pasting 350 characters keeps the
        // first 300. The cursor, which setPlainText() puts at the start, goes back to the end.
        const QString t = mmObservacoes->toPlainText();
        if (t.size() <= MaxObservacoes)
            return;
        mmObservacoes->setPlainText(t.left(MaxObservacoes));
        mmObservacoes->moveCursor(QTextCursor::End);
    });
    TIBQuery &q = tarefa();
    kit::LigarTexto(edtDescricao, q, QStringLiteral("DESCRICAO"));
    kit::LigarData(edtPrevisao, q, QStringLiteral("PREVISAO"));
    kit::LigarData(edtConclusao, q, QStringLiteral("CONCLUSAO"));
    kit::LigarLista(cbStatus, q, QStringLiteral("STATUS"));
    kit::LigarMemo(mmObservacoes, q, QStringLiteral("OBSERVACOES"));
    // The creation field has no bound control, so a change of its value is carried to the edit
    // from here.
    kit::Ligar(&q, &TDataSet::fieldChanged, this, [this](TField *f) {
        if (f && f->fieldName().compare(QLatin1String("CRIADO"), Qt::CaseInsensitive) == 0)
            mostrarCriado();
    });

    kit::Ligar(btOK, &QAbstractButton::clicked, this, &TTarefaForm::btOKClick);
    kit::Ligar(btConcluir, &QAbstractButton::clicked, this, &TTarefaForm::btConcluirClick);
    kit::Ligar(btRecusar, &QAbstractButton::clicked, this, &TTarefaForm::btRecusarClick);
}

TTarefaForm::~TTarefaForm() = default;

// FNovo is set after construction and before exec(), because FormShow() reads it when the window
// appears.
int TTarefaForm::ShowTarefa(bool Novo)
{
    TTarefaForm form(kit::DesktopGateway::MainForm());
    form.FNovo = Novo;
    return form.exec();
}

void TTarefaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They are passed over so that focus and selection stay where the user left them.
    kit::Protegido([&] {
        if (!event->spontaneous())
            FormShow();
    });
}

void TTarefaForm::FormShow()
{
    // Assigning tasks to users and answering them are not offered.
    btAceitar->hide();
    btRecusar->hide();
    lblSolicitante->hide();
    // Measured before the panel is hidden. The window gives that height back, but not below its
    // minimum: 420 high with a panel of 24 becomes 396. On a later show the panel is already
    // hidden and nothing shrinks again.
    const int altura = pnAtribuido->sizeHint().height();
    if (pnAtribuido->isVisible()) {
        pnAtribuido->hide();
        resize(width(), std::max(minimumSizeHint().height(), height() - altura));
    }
    mostrarCriado();
    edtDescricao->setFocus();
    // The whole description of a new task is selected, so that typing replaces it.
    if (FNovo)
        edtDescricao->selectAll();
}

// A missing or null creation date leaves the edit blank.
void TTarefaForm::mostrarCriado()
{
    const TField *f = tarefa().findField(QStringLiteral("CRIADO"));
    edtCriado->setText(f && !f->isNull() ? BrFormat::format(f->asDateTime(), u"dd/MM/yyyy hh:mm") : QString());
}

void TTarefaForm::btOKClick()
{
    // Comes before the state check and the post, because text that a control hands over on losing
    // focus would otherwise miss the row.
    DesfocarControleAtivo(this);
    TIBQuery &q = tarefa();
    // A row that is not being edited or inserted has nothing to post, and the answer stands.
    if (q.state() != dsEdit && q.state() != dsInsert)
        return;
    if (!kit::Protegido([&q] { q.post(); }))
        setResult(0);
}

void TTarefaForm::btConcluirClick()
{
    DesfocarControleAtivo(this);
    TIBQuery &q = tarefa();
    // The row must be in edit state before its fields are set. Nothing is posted here, unlike in
    // btOKClick(): the row stays in edit with the new values, and done() leaves it so for mrOk.
    EditarDataSet(q);
    campo("STATUS").setAsInteger(stConcluida);
    // A completion date the user has already typed is kept. Otherwise it becomes today at
    // midnight.
    if (campo("CONCLUSAO").isNull())
        campo("CONCLUSAO").setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// Anything but a yes to the question sets the result back to 0.
void TTarefaForm::btRecusarClick()
{
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer recusar a tarefa?"), QString(),
                                  QStringLiteral("Sim, recusar"), QStringLiteral("Cancelar"), false)
        != kit::mrYes)
        setResult(0);
}

void TTarefaForm::done(int r)
{
    // Esc and the window's close button arrive as 0 and leave as mrCancel, so the caller sees one
    // value for a cancelled dialog. The pending edit is cancelled before QDialog::done() ends the
    // modal loop, so the row is settled when ShowTarefa() returns; a row being inserted is
    // dropped.
    if (r != kit::mrOk && r != kit::mrYes && r != kit::mrNo) {
        TIBQuery &q = tarefa();
        if (q.state() == dsEdit || q.state() == dsInsert)
            q.cancel();
        r = kit::mrCancel;
    }
    QDialog::done(r);
}
