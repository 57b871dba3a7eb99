#pragma once
// First step of a new account: its type, bank, currency and name, and an opening balance
// (or, for a credit card, its limit), on the row being appended to the account query.

#include "data/Money.h"

#include <QDate>
#include <QDialog>

class ContaCampos;
class ContaLookups;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;
class TMoneyEdit;
class TznButton;

class TAdicionarContaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAdicionarContaForm(QWidget *parent = nullptr);
    ~TAdicionarContaForm() override;

    // Returns the modal result (1 = "Continuar >"); on 1 CriarSaldo says whether an opening
    // balance is to be created, with its value and date.
    static int Adicionar(bool &CriarSaldo, Money &Saldo, QDate &Data, int aTipo);

    void reject() override;

    QLabel *lbTipoConta;
    QComboBox *cbTipoConta;
    QLabel *lbNotaTipo;
    QLabel *lbBanco;
    QComboBox *cbBanco;
    QLabel *lbNotaBanco;
    QLabel *lbMoeda;
    QComboBox *cbMoeda;
    QLabel *lbNome;
    QLineEdit *edtNome;
    QLabel *lbNotaNome;
    QStackedWidget *pcValores;
    QWidget *tsSaldo;
    QLabel *lbSaldo;
    TMoneyEdit *edtSaldo;
    QLabel *lbData;
    QDateEdit *edtData;
    QWidget *tsLimite;
    QLabel *lbLimite;
    TMoneyEdit *edtLimite;
    TznButton *btContinuar;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void aplicarTipo();
    bool validar();
    int subTipo() const;

    int FTipo = -1;
    bool FMostrado = false;
    ContaLookups *m_lookups;
    ContaCampos *m_campos;
};
