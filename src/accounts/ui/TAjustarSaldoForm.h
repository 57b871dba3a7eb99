#pragma once
// The small borderless panel that asks for a new opening balance of an account.

#include "data/Money.h"

#include <QDate>
#include <QDialog>

class QLabel;
class TMoneyEdit;
class TznButton;

class TAjustarSaldoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAjustarSaldoForm(QWidget *parent = nullptr);

    // Returns the modal result (1 = "Aplicar") and, on 1, the typed value. The panel's top
    // is aTop and its right edge aLeft.
    static int AlterarSaldoInicial(int aTop, int aLeft, const QDate &aDataInicial, Money &aSaldo);

    void reject() override;

    QLabel *lbTitulo;
    QLabel *lbDataCaption;
    QLabel *lbDataInicial;
    QLabel *lbSaldo;
    TMoneyEdit *edtSaldo;
    TznButton *btAplicar;
    TznButton *btCancelar;
};
