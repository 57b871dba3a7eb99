/*
 * Edits a frequency directly in the current row of CategoriaData->qrFrequencia. The show event
 * copies the row into the controls, and from then on each user change is written back to the row
 * at once, so there is nothing to collect when the dialog closes. ShowFrequencia just returns the
 * button's result and neither posts nor cancels the row. CategoriaData must exist before the form
 * is shown, because the helpers dereference it without a test.
 */
#include "kit/DesktopGateway.h"
#include "accounts/ui/TFrequenciaForm.h"

#include "accounts/TCategoriaData.h"
#include "data/DB.Utils.h"
#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Fetched again at each use, so the form holds no reference of its own to the dataset.
TIBQuery &freq() { return CategoriaData->qrFrequencia; }
TField &campo(const char *nome) { return freq().fieldByName(QString::fromLatin1(nome)); }

TznButton *botao(const QString &texto, const QString &nome, int resultado, QWidget *parent)
{
    auto *b = new TznButton(texto, parent);
    b->setObjectName(nome);
    b->SetModalResult(resultado);
    return b;
}

} // namespace

TFrequenciaForm::TFrequenciaForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrequenciaForm"));
    setWindowTitle(QStringLiteral("Frequência"));
    setFixedSize(490, 188);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    lblNome = new QLabel(QStringLiteral("Nome"), this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    edtFrequencia = new QLineEdit(this);
    edtFrequencia->setObjectName(QStringLiteral("edtFrequencia"));
    edtFrequencia->setFixedWidth(361);
    edtFrequencia->setMaxLength(50);
    lblNome->setBuddy(edtFrequencia);
    lblIntervalo = new QLabel(QStringLiteral("Intervalo"), this);
    lblIntervalo->setObjectName(QStringLiteral("lblIntervalo"));
    edtPeriodo = new QLineEdit(this);
    edtPeriodo->setObjectName(QStringLiteral("edtPeriodo"));
    edtPeriodo->setFixedWidth(50);
    // The range is 0 to 99999. An empty text can still be reached while typing, and the handler
    // below deals with it.
    edtPeriodo->setValidator(new QIntValidator(0, 99999, edtPeriodo));
    lblIntervalo->setBuddy(edtPeriodo);
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    const char *tipos[] = {"Uma única Vez", "Dia(s)", "Semana(s)", "Mês(es)", "Ano(s)"};
    // The position is stored as item data too, and that data is what goes into TIPO: choosing
    // "Semana(s)" writes 2. Reordering the captions would change the meaning of rows already
    // stored.
    for (int i = 0; i < 5; ++i)
        cbTipo->addItem(QString::fromUtf8(tipos[i]), i);

    auto *grade = new QGridLayout;
    grade->addWidget(lblNome, 0, 0);
    grade->addWidget(edtFrequencia, 0, 1, 1, 3, Qt::AlignLeft);
    grade->addWidget(lblIntervalo, 1, 0);
    grade->addWidget(edtPeriodo, 1, 1);
    grade->addWidget(cbTipo, 1, 2, Qt::AlignLeft);
    grade->setColumnStretch(3, 1);

    auto *rodape = new QFrame(this);
    rodape->setObjectName(QStringLiteral("pnlBotoes"));
    // A child frame does not paint its own background by default; without this the grey set below
    // would not show.
    rodape->setAutoFillBackground(true);
    QPalette pr = rodape->palette();
    pr.setColor(QPalette::Window, QColor(235, 235, 235));
    rodape->setPalette(pr);
    auto *linha = new QFrame(rodape);
    linha->setFixedHeight(1);
    linha->setAutoFillBackground(true);
    QPalette pl = linha->palette();
    pl.setColor(QPalette::Window, QColor(192, 192, 192));
    linha->setPalette(pl);
    btnSalvar = botao(QStringLiteral("Salvar"), QStringLiteral("btnSalvar"), 1, rodape);
    btnSalvar->SetDefaultAction(daDefault);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), 2, rodape);
    btnCancelar->SetDefaultAction(daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    auto *lr = new QVBoxLayout(rodape);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(linha);
    botoes->setContentsMargins(8, 8, 8, 8);
    lr->addLayout(botoes);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(12, 12, 12, 12);
    corpo->addLayout(grade);
    layout->addLayout(corpo);
    layout->addStretch();
    layout->addWidget(rodape);

    // The edits write into the dataset as the user types, like bound controls.
    kit::Ligar(edtFrequencia, &QLineEdit::textEdited, this, [](const QString &texto) {
        // textEdited fires for user input only, not for setText, so loading the row in showEvent
        // does not write back into it.
        EditarDataSet(freq());
        campo("NOME").setAsString(texto);
    });
    kit::Ligar(edtPeriodo, &QLineEdit::textEdited, this, [](const QString &texto) {
        EditarDataSet(freq());
        // An emptied interval becomes NULL. Converting the empty text would give 0, which is a
        // different value on the next load.
        if (texto.isEmpty())
            campo("FREQUENCIA").clear();
        else
            campo("FREQUENCIA").setAsInteger(texto.toInt());
    });
    kit::Ligar(cbTipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Unlike textEdited, currentIndexChanged also fires when code sets the index, so the flag
        // keeps the initial load from editing the row. An index of -1 means no item is selected
        // and has no type to store.
        if (m_carregando || i < 0)
            return;
        EditarDataSet(freq());
        campo("TIPO").setAsInteger(cbTipo->itemData(i).toInt());
    });
}

int TFrequenciaForm::ShowFrequencia(bool)
{
    TFrequenciaForm form;
    // The form has no parent to be centred on, so it is placed by hand. For a main window centred
    // at (800, 450), the 490 by 188 form has its own centre at (244, 93) and moves to (556, 357).
    if (QWidget *main = kit::DesktopGateway::MainForm())
        form.move(main->geometry().center() - form.rect().center());
    return form.exec();
}

void TFrequenciaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    kit::Protegido([&] {
        if (event->spontaneous())
            return;
        // Raised before the combo is set and lowered right after, to silence its handler during
        // the load.
        m_carregando = true;
        edtFrequencia->setText(campo("NOME").asString());
        // NULL is shown as an empty edit and not as 0, matching how the edit writes it.
        edtPeriodo->setText(campo("FREQUENCIA").isNull() ? QString() : QString::number(campo("FREQUENCIA").asInteger()));
        // Looks the type up by item data. A value with no item gives -1 and leaves the combo
        // without a selection.
        cbTipo->setCurrentIndex(cbTipo->findData(campo("TIPO").asInteger()));
        m_carregando = false;
        edtFrequencia->setFocus();
    });
}
