/*
 * Asks for a total, a count, an installment value and a first due date, and keeps total and
 * installment value in step while the user types. ShowParcelar puts the caller's values in the
 * form's members, FormShow copies them to the controls when the dialog appears, and
 * btParcelarClick checks the controls and writes the members back. The caller's references are
 * changed only when the dialog ends with 1. Controls hold the text being typed, members hold
 * accepted values.
 */
#include "schedules/ui/TParcelarForm.h"

#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "data/BrFormat.h"
#include "data/MoneyRound.h"
#include "data/Relogio.h"
#include "kit/CampoValidado.h"
#include "kit/kxControlsUtils.h"
#include "kit/TznButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLineEdit *valorEdit(QWidget *parent, const char *nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    // The edit owns its validator, so both are destroyed together.
    e->setValidator(new kit::TValidadorValor(e));
    return e;
}

// The arrows stop at 2; a 0 or 1 may still be typed, and "Parcelar" refuses it.
class SpinParcelas : public QSpinBox
{
public:
    explicit SpinParcelas(QWidget *parent) : QSpinBox(parent) { setRange(0, 9999); }
    // One step up from a typed 0 gives 2, not 1, and ten steps down from 8 also stop at 2. The
    // upper end is held by setValue, which clamps to 9999.
    void stepBy(int steps) override { setValue(std::max(2, value() + steps)); }

protected:
    // Qt asks this before stepping, so at 2 or below the down arrow is disabled while the rest of
    // the base class's answer is kept.
    StepEnabled stepEnabled() const override
    {
        StepEnabled e = QSpinBox::stepEnabled();
        if (value() <= 2)
            e &= ~StepDownEnabled;
        return e;
    }
};

} // namespace

TParcelarForm::TParcelarForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ParcelarForm"));
    setWindowTitle(QStringLiteral("Parcelar"));

    cedValorTotal = valorEdit(this, "cedValorTotal");
    spnNumParcelas = new SpinParcelas(this);
    spnNumParcelas->setObjectName(QStringLiteral("spnNumParcelas"));
    // Set before the signals are connected, so it starts no calculation on the empty edits.
    spnNumParcelas->setValue(2);
    cedValorParcela = valorEdit(this, "cedValorParcela");
    edtVencimento = new QLineEdit(this);
    edtVencimento->setObjectName(QStringLiteral("edtVencimento"));
    edtVencimento->setValidator(new kit::TValidadorData(edtVencimento));
    edtVencimento->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    btParcelar = TznButton::DialogButton(this, QStringLiteral("btParcelar"), QStringLiteral("Parcelar"), 0, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), 2, daCancel);

    auto *g = new QGridLayout;
    auto *lbTotal = new QLabel(QStringLiteral("Parcelar o valor de "), this);
    lbTotal->setBuddy(cedValorTotal);
    g->addWidget(lbTotal, 0, 0);
    g->addWidget(cedValorTotal, 0, 1, 1, 2);
    auto *lbNum = new QLabel(QStringLiteral("Dividir em"), this);
    lbNum->setBuddy(spnNumParcelas);
    g->addWidget(lbNum, 1, 0);
    g->addWidget(spnNumParcelas, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Parcelas"), this), 1, 2);
    auto *lbParcela = new QLabel(QStringLiteral("No valor de"), this);
    lbParcela->setBuddy(cedValorParcela);
    g->addWidget(lbParcela, 2, 0);
    g->addWidget(cedValorParcela, 2, 1, 1, 2);
    auto *lbVenc = new QLabel(QStringLiteral("1ª parcela com vencimento em"), this);
    lbVenc->setBuddy(edtVencimento);
    g->addWidget(lbVenc, 3, 0);
    g->addWidget(edtVencimento, 3, 1, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btParcelar);
    botoes->addWidget(btCancelar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(g);
    raiz->addLayout(botoes);

    // Only what the user types recalculates the other side, so the two never chase each other.
    kit::Ligar(cedValorTotal, &QLineEdit::textEdited, this, [this] { CalcularParcela(); });
    // textChanged also fires for arrow steps. It cannot loop, because CalcularParcela never writes
    // to the spin box.
    kit::Ligar(spnNumParcelas, &QSpinBox::textChanged, this, [this] { CalcularParcela(); });
    kit::Ligar(cedValorParcela, &QLineEdit::textEdited, this, [this] { CalcularTotal(); });
    kit::Ligar(btParcelar, &QAbstractButton::clicked, this, [this] { btParcelarClick(); });
}

int TParcelarForm::ShowParcelar(int aTop, int aLeft, Money aValor, int &NumParcelas, Money &ValorParcela,
                                Money &Total, QDate &aVencimento)
{
    TParcelarForm form;
    form.FValorParaParcelar = aValor;
    form.FPrimeiroVencimento = aVencimento;
    // The width has to be final before move, which derives the left edge from it: aLeft 800 and a
    // width of 300 put the dialog at x 500.
    form.adjustSize();
    form.move(aLeft - form.width(), aTop);
    const int r = form.exec();
    if (r == 1) {
        NumParcelas = form.FNumParcelas;
        ValorParcela = form.FValorParcela;
        Total = form.FTotal;
        aVencimento = form.FPrimeiroVencimento;
    }
    return r;
}

void TParcelarForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; filling the controls again then would overwrite what the user typed.
    if (!event->spontaneous())
        kit::Protegido([this] { FormShow(); });
}

void TParcelarForm::FormShow()
{
    edtVencimento->setText(FPrimeiroVencimento.isValid() ? BrFormat::formatDate(FPrimeiroVencimento) : QString());
    cedValorTotal->setText(FValorParaParcelar.toString(2));
    // setText does not emit textEdited, so the installment value has to be calculated explicitly
    // here.
    CalcularParcela();
    cedValorTotal->setFocus();
    cedValorTotal->selectAll();
}

int TParcelarForm::NumeroDigitado() const
{
    bool ok = false;
    const int n = spnNumParcelas->cleanText().trimmed().toInt(&ok);
    // Text that is not a whole number gives 0, which stops both calculations and is refused by
    // btParcelarClick.
    return ok ? n : 0;
}

std::optional<Money> TParcelarForm::Valor(const QLineEdit *anEdit) const
{
    // An empty edit counts as zero. An empty optional is treated by the callers as unusable text:
    // the calculations leave the other side alone and btParcelarClick refuses it.
    if (anEdit->text().trimmed().isEmpty())
        return Money();
    return Money::fromText(anEdit->text());
}

// The installment value is the total divided in whole cents, as the installments will be.
void TParcelarForm::CalcularParcela()
{
    const int n = NumeroDigitado();
    const std::optional<Money> total = Valor(cedValorTotal);
    // While a number is half typed the last installment value stays; the test also keeps a count
    // of 0 away from the division.
    if (n < 1 || !total)
        return;
    // Shows the first installment, since the last one may differ: 100.00 in 3 shows 33.33, with
    // 33.34 falling to the last.
    cedValorParcela->setText(DividirEmParcelas(*total, n).constFirst().toString(2));
}

void TParcelarForm::CalcularTotal()
{
    const int n = NumeroDigitado();
    const std::optional<Money> parcela = Valor(cedValorParcela);
    if (n < 1 || !parcela)
        return;
    // Rounds to cents before multiplying, so the total is exactly the count times a payable value:
    // 33.33 in 3 gives 99.99.
    cedValorTotal->setText((parcela->rounded(2) * n).toString(2));
}

void TParcelarForm::btParcelarClick()
{
    DesfocarControleAtivo(this);
    const std::optional<Money> total = Valor(cedValorTotal);
    if (!total || *total <= Money()) {
        MostrarInformacao(QStringLiteral("O Valor total deve ser maior que zero."));
        cedValorTotal->setFocus();
        return;
    }
    const int n = NumeroDigitado();
    if (n < 2) {
        MostrarInformacao(QStringLiteral("O número de parcelas deve ser superior a dois."));
        spnNumParcelas->setFocus();
        return;
    }
    const std::optional<Money> parcela = Valor(cedValorParcela);
    if (!parcela || *parcela <= Money()) {
        MostrarInformacao(QStringLiteral("O valor das parcelas devem ser maior que zero."));
        cedValorParcela->setFocus();
        return;
    }
    const QDate vencimento = BrFormat::parseDate(edtVencimento->text(), Relogio::Hoje());
    if (!vencimento.isValid()) {
        MostrarInformacao(QStringLiteral("Informe a data do vencimento da primeira parcela."));
        edtVencimento->setFocus();
        return;
    }
    // The members change only after every check has passed. Total and installment value are stored
    // separately and need not multiply out: 100.00 in 3 keeps 100.00 and 33.33, so the cent left
    // over can be found only from the total.
    FTotal = total->rounded(2);
    FValorParcela = parcela->rounded(2);
    FNumParcelas = n;
    FPrimeiroVencimento = vencimento;
    done(1);
}
