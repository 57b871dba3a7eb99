#pragma once
// Asks a new access password, or changes it after the current one is confirmed.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QWidget;
class TznButton;

class TSenhaForm : public QDialog
{
    Q_OBJECT
public:
    using TConfereSenha = std::function<bool(const QString &aSenha)>;

    // aConfere checks the current password when Alterar is set.
    TSenhaForm(QWidget *AOwner, bool Alterar, TConfereSenha aConfere);

    // True and the new password in Senha when confirmed. The current password is checked
    // against the configuration's pending copy.
    static bool ReceberSenha(QWidget *AOwner, bool Alterar, QString &Senha);
    static bool ReceberSenha(QWidget *AOwner, bool Alterar, QString &Senha, const TConfereSenha &aConfere);

    static constexpr int MinimoDigitos = 4;

    QWidget *pnlSenhaAtual;
    QLabel *lbSenhaAtual;
    QLineEdit *edtSenhaAtual;
    QLabel *imgCadeadoAtual;
    QLabel *lbInfoAlterar;
    QLabel *imgCadeado;
    QLabel *lbNovaSenha;
    QLineEdit *edtNovaSenha;
    QLabel *lbRepetirSenha;
    QLineEdit *edtRepetirSenha;
    TznButton *btOK;
    TznButton *btCancelar;

private:
    void btOKClick();

    bool FAlterar;
    TConfereSenha FConfere;
};
