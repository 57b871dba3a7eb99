#pragma once
// The drop-down that asks how a value is divided: the total, the number of installments,
// the value of each (whole cents, the remainder going to the last one) and the first due
// date. The editors then make the installments themselves.

#include "data/Money.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QLineEdit;
class QSpinBox;
class TznButton;

class TParcelarForm : public QDialog
{
    Q_OBJECT
public:
    explicit TParcelarForm(QWidget *parent = nullptr);

    // Drops the dialog with its top at aTop and its right edge at aLeft. Only on 1 are the
    // count, the installment value, the total and the first due date written back.
    static int ShowParcelar(int aTop, int aLeft, Money aValor, int &NumParcelas, Money &ValorParcela, Money &Total,
                            QDate &aVencimento);

    Money FValorParaParcelar;
    int FNumParcelas = 2;
    Money FValorParcela;
    Money FTotal;
    QDate FPrimeiroVencimento;

    QLineEdit *cedValorTotal;
    QSpinBox *spnNumParcelas;
    QLineEdit *cedValorParcela;
    QLineEdit *edtVencimento;
    TznButton *btParcelar;
    TznButton *btCancelar;

    void btParcelarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // The count as typed (the spin box's own value lags behind a typed 0 or 1).
    int NumeroDigitado() const;
    std::optional<Money> Valor(const QLineEdit *anEdit) const;
    void CalcularParcela();
    void CalcularTotal();
};
