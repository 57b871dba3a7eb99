#pragma once
// "Escolha uma opção": the split lines do not add up to the value; take their total as the
// new value, or go back to the split.

#include <QDialog>

class QLabel;
class TznButton;

class TRateioOpcaoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRateioOpcaoForm(QWidget *parent = nullptr);

    // 1 when the user takes the lines' total, 2 to go back.
    static int ConfirmarRateio(const QString &anOrigem);

    QLabel *lbTitulo;
    TznButton *btAlterarValor;
    TznButton *btVoltar;
};
