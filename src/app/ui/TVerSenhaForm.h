#pragma once
// Asks the current access password; the caller checks it.

#include <QDialog>

class QLabel;
class QLineEdit;
class TznButton;

class TVerSenhaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVerSenhaForm(QWidget *parent = nullptr);

    // True and the typed text in Senha when confirmed with something typed.
    static bool LerSenha(QString &Senha);

    QLabel *lbMensagem;
    QLabel *lbSenha;
    QLineEdit *edtSenha;
    QLabel *lbDica;
    QLabel *imgCadeado;
    QLabel *lbErro;
    TznButton *btOK;
    TznButton *btCancelar;

private:
    void btOKClick();
};
