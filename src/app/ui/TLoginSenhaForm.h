#pragma once
// The start-up password prompt of a protected data file.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class TznButton;

class TLoginSenhaForm : public QDialog
{
    Q_OBJECT
public:
    using TConfereSenha = std::function<bool(const QString &aSenha)>;

    // aConfere tells whether a typed password is the data file's one.
    explicit TLoginSenhaForm(TConfereSenha aConfere, QWidget *parent = nullptr);

    // Asks until the right password is given (true) or the user leaves and confirms (false).
    // Checks against the configuration's stored digest.
    static bool VerSenha();
    static bool VerSenha(const TConfereSenha &aConfere);

    void done(int r) override;

    QLabel *lbSenha;
    QLabel *lbMensagem;
    QLabel *lbMensagem2;
    QLabel *lbDica;
    QLabel *imgCadeado;
    QLineEdit *edtSenha;
    QLabel *lbErro;
    TznButton *btContinuar;
    TznButton *btSair;

private:
    void btContinuarClick();
    void MostrarErroSenha(const QString &aMensagem);

    TConfereSenha FConfere;
};
