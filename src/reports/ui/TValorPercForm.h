#pragma once
// The percentage by which the budget editor grows or shrinks a month's value to the end.

#include "data/Money.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class TznButton;

class TValorPercForm : public QDialog
{
    Q_OBJECT
public:
    explicit TValorPercForm(QWidget *parent = nullptr);

    // True with the typed percentage in PercValor when applied.
    static bool LerValor(const QString &aMensagem, const QString &aTitulo, Money &PercValor);

    QLabel *lbMensagem;
    QDoubleSpinBox *edtValor;
    QLabel *lbPerc;
    TznButton *btAplicar;
    TznButton *btCancelar;

private:
    void btAplicarClick();
};
