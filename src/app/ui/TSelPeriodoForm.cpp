/*
 * Shows a pop-up in which the user picks a start and an end date, each through a calendar paired
 * with a text edit. The calendars hold the real values: typed text that parses moves its calendar,
 * and checking and returning the period read only the calendars. When one date crosses the other,
 * the selection handlers move the other one, with m_syncing keeping such changes from triggering
 * the handlers again. ShowPeriodo is the way in: it loads the caller's dates, runs the form
 * modally and writes dates back according to the modal result.
 */
#include "app/ui/TSelPeriodoForm.h"

#include "app/App.Consts.h"
#include "data/BrFormat.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/znDateUtils.h"
#include "kit/CampoValidado.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

QCalendarWidget *makeCalendar(const QString &name, QWidget *parent)
{
    auto *c = new QCalendarWidget(parent);
    c->setObjectName(name);
    c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    c->setSelectionMode(QCalendarWidget::SingleSelection);
    c->setGridVisible(false);
    // The calendars reach as far as the periods may.
    c->setMinimumDate(QDate(100, 1, 1));
    // 9999 is also the last year that the four-digit mask of the edits can hold.
    c->setMaximumDate(QDate(9999, 12, 31));
    return c;
}

QLineEdit *makeDateEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The slashes are fixed and an untyped digit shows as a space, so the text passes through
    // incomplete states while the user types.
    e->setInputMask(QStringLiteral("99/99/9999; "));
    return e;
}

TznButton *makeButton(const QString &caption, const QString &name, int modalResult, QWidget *parent)
{
    auto *b = new TznButton(caption, parent);
    b->setObjectName(name);
    b->SetModalResult(modalResult);
    return b;
}

} // namespace

TSelPeriodoForm::TSelPeriodoForm(QWidget *parent) : TActivePanelForm(parent)
{
    setObjectName(QStringLiteral("SelPeriodoForm"));
    setWindowTitle(QStringLiteral("Escolher Período"));
    resize(498, 314);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnPrincipal"));
    // A plain child widget paints its palette's window colour only with this switched on; without
    // it the pop-up's colour would show through.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(245, 245, 245));
    panel->setPalette(pal);

    calDataDe = makeCalendar(QStringLiteral("calDataDe"), panel);
    calDataAte = makeCalendar(QStringLiteral("calDataAte"), panel);
    edDataDe = makeDateEdit(QStringLiteral("edDataDe"), panel);
    edDataAte = makeDateEdit(QStringLiteral("edDataAte"), panel);
    lbDe = new QLabel(QStringLiteral("De:"), panel);
    lbDe->setObjectName(QStringLiteral("lbDe"));
    lbDe->setBuddy(edDataDe);
    lbAte = new QLabel(QStringLiteral("Até:"), panel);
    lbAte->setObjectName(QStringLiteral("lbAte"));
    lbAte->setBuddy(edDataAte);
    lbDica = new QLabel(QStringLiteral("Escolha o período desejado e confirme em Aplicar"), panel);
    lbDica->setObjectName(QStringLiteral("lbDica"));

    // The modal results are what ShowPeriodo tells apart: 1 takes the chosen dates, 3 takes the
    // widest range, and 2 leaves the caller's dates alone.
    btAplicar = makeButton(QStringLiteral("Aplicar"), QStringLiteral("btAplicar"), 1, panel);
    btAplicar->SetDefaultAction(daDefault);
    btCancelar = makeButton(QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), 2, panel);
    btCancelar->SetDefaultAction(daCancel);
    btLimpar = makeButton(QStringLiteral("Limpar"), QStringLiteral("btLimpar"), 3, panel);
    // Hidden unless the caller of ShowPeriodo asks for it.
    btLimpar->setVisible(false);

    auto *grid = new QGridLayout;
    grid->addWidget(lbDe, 0, 0);
    grid->addWidget(lbAte, 0, 1);
    grid->addWidget(calDataDe, 1, 0);
    grid->addWidget(calDataAte, 1, 1);
    grid->addWidget(edDataDe, 2, 0);
    grid->addWidget(edDataAte, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btLimpar);
    buttons->addStretch();
    buttons->addWidget(btAplicar);
    buttons->addWidget(btCancelar);
    auto *inner = new QVBoxLayout(panel);
    inner->addLayout(grid);
    inner->addWidget(lbDica);
    inner->addLayout(buttons);
    // The pop-up's own colour shows as a frame around the light panel.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(panel);

    kit::Ligar(calDataDe, &QCalendarWidget::selectionChanged, this, &TSelPeriodoForm::dataDeEscolhida);
    kit::Ligar(calDataAte, &QCalendarWidget::selectionChanged, this, &TSelPeriodoForm::dataAteEscolhida);
    // textEdited fires for the user's typing but not for setText, so the text written by the
    // calendar handlers does not come back through here.
    kit::Ligar(edDataDe, &QLineEdit::textEdited, this, [this] { edicaoDigitada(edDataDe, calDataDe); });
    kit::Ligar(edDataAte, &QLineEdit::textEdited, this, [this] { edicaoDigitada(edDataAte, calDataAte); });
    // A typed date that does not exist gives way to the calendar's, and the hint says so.
    for (auto [edit, calendario] : {std::pair{edDataDe, calDataDe}, std::pair{edDataAte, calDataAte}})
        kit::Ligar(edit, &QLineEdit::editingFinished, this, [edit, calendario] {
            if (BrFormat::parseDate(edit->text()).isValid())
                return;
            // The notice quotes the rejected text, so it has to be built before the next line
            // overwrites it.
            kit::AvisarCampo(edit, kit::AvisoDataInvalida(edit->text()));
            edit->setText(BrFormat::formatDate(calendario->selectedDate()));
        });
    // Runs before the button hands its modal result to the window.
    kit::Ligar(btAplicar, &QAbstractButton::clicked, this, &TSelPeriodoForm::aplicarClick);
}

// ShowPeriodo sets the calendars while the handlers are muted, so the edits are still to be
// filled; this does it before the window appears.
void TSelPeriodoForm::showEvent(QShowEvent *event)
{
    m_syncing = true;
    edDataDe->setText(BrFormat::formatDate(calDataDe->selectedDate()));
    edDataAte->setText(BrFormat::formatDate(calDataAte->selectedDate()));
    m_syncing = false;
    TActivePanelForm::showEvent(event);
}

void TSelPeriodoForm::dataDeEscolhida()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QDate de = calDataDe->selectedDate();
    // Equal dates are left alone, so a period of one day can be chosen. With an end of 05/05,
    // choosing 10/05 as the start moves the end to 11/05.
    if (calDataAte->selectedDate() < de) {
        calDataAte->setSelectedDate(de.addDays(1));
        edDataAte->setText(BrFormat::formatDate(calDataAte->selectedDate()));
    }
    // While the user types here, each valid date selects a day and leads back to this handler;
    // rewriting the text then would disturb the edit under the cursor.
    if (!edDataDe->hasFocus())
        edDataDe->setText(BrFormat::formatDate(de));
    m_syncing = false;
}

void TSelPeriodoForm::dataAteEscolhida()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QDate ate = calDataAte->selectedDate();
    // The mirror case: with a start of 10/05, choosing 05/05 as the end moves the start back to
    // 04/05.
    if (calDataDe->selectedDate() > ate) {
        calDataDe->setSelectedDate(ate.addDays(-1));
        edDataDe->setText(BrFormat::formatDate(calDataDe->selectedDate()));
    }
    if (!edDataAte->hasFocus())
        edDataAte->setText(BrFormat::formatDate(ate));
    m_syncing = false;
}

// Each keystroke first clears the notice left by an earlier rejected date. Text that is not yet a
// valid date leaves the calendar where it was, so the last good date stays selected.
void TSelPeriodoForm::edicaoDigitada(QLineEdit *anEdit, QCalendarWidget *aCalendar)
{
    kit::LimparAvisoCampo(anEdit);
    if (!anEdit->hasFocus())
        return;
    const QDate d = BrFormat::parseDate(anEdit->text());
    if (d.isValid())
        aCalendar->setSelectedDate(d);
}

// Only Aplicar is connected to this check; Cancelar and Limpar do not go through it.
void TSelPeriodoForm::aplicarClick()
{
    if (!ValidarPeriodo())
        setResult(0);
}

// Stops at the first rule broken, so the user gets one message at a time. The limits themselves
// are accepted, as both comparisons are strict.
bool TSelPeriodoForm::ValidarPeriodo()
{
    const QDate de = calDataDe->selectedDate();
    const QDate ate = calDataAte->selectedDate();
    if (QDateTime(de, QTime(0, 0)) < DataMinimaPermitida) {
        MostrarInformacao(QStringLiteral("A data inicial é anterior a menor data permitida( ")
                          + BrFormat::formatDate(DataMinimaPermitida.date()) + QStringLiteral(" )."));
        return false;
    }
    if (QDateTime(ate, QTime(0, 0)) > DataMaximaPermitida) {
        MostrarInformacao(QStringLiteral("A data final é posterior a maior data permitida( ")
                          + BrFormat::formatDate(DataMaximaPermitida.date()) + QStringLiteral(" )."));
        return false;
    }
    // The absolute value is needed because the incoming dates may be out of order and applied
    // untouched.
    const qint64 dias = std::abs(de.daysTo(ate));
    // The conversion drops the fraction, so whole years are counted: 4748 days give 12 and pass,
    // 4749 give 13 and are refused.
    if (qint64(double(dias) / 365.25) > 12) {
        MostrarInformacao(QStringLiteral("O intervalo é muito longo. É maior que ") + QStringLiteral("12")
                          + QStringLiteral(" anos, o que pode degradar o desempenho do ") + TituloProduto
                          + QLatin1Char('.'));
        return false;
    }
    // A limit of zero or less switches this check off. Months are rounded to the nearest: with a
    // limit of 12, 380 days (12.48) pass and 381 days (12.52) count as 13.
    if (FMaxPeriodoMmes > 0 && std::llround(double(dias) / 30.4375) > FMaxPeriodoMmes) {
        MostrarInformacao(QStringLiteral("O intervalo máximo permitido é de ") + QString::number(FMaxPeriodoMmes)
                          + QStringLiteral(" meses."));
        return false;
    }
    return true;
}

// DataDe and DataAte are both input and output; they change only for results 1 and 3, so a caller
// should look at the returned value before using them as a new choice.
int TSelPeriodoForm::ShowPeriodo(int aLeft, int aTop, QDate &DataDe, QDate &DataAte, bool BtLimpar,
                                 TapAlign HorizontalAlign, int MaxPeriodoMes)
{
    TSelPeriodoForm form;
    // aLeft is the point to align to, not always the left edge. With aLeft 800 and a width of 498,
    // right alignment starts the form at 302 and centring at 551.
    int left = aLeft;
    if (HorizontalAlign == apaRight)
        left = aLeft - form.width();
    else if (HorizontalAlign == apaCenterOfLeft)
        left = aLeft - form.width() / 2;
    form.move(left, aTop);
    // The incoming dates are shown as they are, even out of order.
    form.m_syncing = true;
    // Without the guard, loading 10/05 and then 03/05 would make the second call push the start
    // back to 02/05.
    form.calDataDe->setSelectedDate(DataDe);
    form.calDataAte->setSelectedDate(DataAte);
    form.m_syncing = false;
    form.btLimpar->setVisible(BtLimpar);
    form.FMaxPeriodoMmes = MaxPeriodoMes;

    const int result = form.exec();
    // Dates applied out of order are put right here: 10/05 to 03/05 is returned as 10/05 to 11/05.
    if (result == 1) {
        DataDe = form.calDataDe->selectedDate();
        DataAte = form.calDataAte->selectedDate();
        if (DataAte < DataDe)
            DataAte = DataDe.addDays(1);
    } else if (result == 3) {
        // Clearing returns the widest range rather than empty dates, whatever the calendars show.
        DataDe = MenorDataHora().date();
        DataAte = MaiorDataHora().date();
    }
    return result;
}

// Shorthand for callers that need only two alignments: true ends the form at aLeft, false starts
// it there.
int TSelPeriodoForm::ShowPeriodo(int aLeft, int aTop, QDate &DataDe, QDate &DataAte, bool BtLimpar,
                                 bool AlignToRight, int MaxPeriodoMes)
{
    return ShowPeriodo(aLeft, aTop, DataDe, DataAte, BtLimpar, AlignToRight ? apaRight : apaLeft, MaxPeriodoMes);
}
