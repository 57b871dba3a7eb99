#pragma once
// "Mover para Conta": moves the current entry of the accounts screen to another account.

#include <QDialog>

class QComboBox;
class QLabel;
class TDataSet;
class TznButton;

class TMoverContaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMoverContaForm(QWidget *parent = nullptr);
    ~TMoverContaForm() override;

    // True when the current entry of the accounts list was moved.
    static bool MoverParaConta(QWidget *anOwner);

    void accept() override;

    QLabel *lbContaDe;
    QComboBox *lkpContaDe;
    QLabel *lbContaPara;
    QComboBox *lkpContaPara;
    TznButton *btMover;
    TznButton *btCancelar;
    TDataSet *mtbTemp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int FContaDe = -1;
    int FMoedaDe = -1;
};
