#pragma once
// The "Escolher Período" pop-up: a start and an end date, each on a month calendar with
// an edit under it.

#include "kit/TActivePanelForm.h"

#include <QDate>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class TznButton;

enum TapAlign { apaLeft, apaRight, apaCenterOfLeft };

class TSelPeriodoForm : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TSelPeriodoForm(QWidget *parent = nullptr);

    // Opens the pop-up at (aLeft, aTop) with the two dates preset and returns the modal
    // result: 1 "Aplicar" (dates chosen), 3 "Limpar" (the widest dates: no period),
    // anything else leaves the dates as they came. MaxPeriodoMes 0 means no limit.
    static int ShowPeriodo(int aLeft, int aTop, QDate &DataDe, QDate &DataAte, bool BtLimpar,
                           TapAlign HorizontalAlign, int MaxPeriodoMes);
    static int ShowPeriodo(int aLeft, int aTop, QDate &DataDe, QDate &DataAte, bool BtLimpar,
                           bool AlignToRight, int MaxPeriodoMes);

    // Shows the first failure with MostrarInformacao; false keeps the pop-up open.
    bool ValidarPeriodo();
    int MaxPeriodoMes() const { return FMaxPeriodoMmes; }
    void SetMaxPeriodoMes(int value) { FMaxPeriodoMmes = value; }

    QLabel *lbDe;
    QLabel *lbAte;
    QLabel *lbDica;
    QCalendarWidget *calDataDe;
    QCalendarWidget *calDataAte;
    QLineEdit *edDataDe;
    QLineEdit *edDataAte;
    TznButton *btAplicar;
    TznButton *btCancelar;
    TznButton *btLimpar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dataDeEscolhida();
    void dataAteEscolhida();
    void edicaoDigitada(QLineEdit *anEdit, QCalendarWidget *aCalendar);
    void aplicarClick();

    int FMaxPeriodoMmes = 0;
    bool m_syncing = false;
};
