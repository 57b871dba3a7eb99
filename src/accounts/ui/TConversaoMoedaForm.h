#pragma once
// "Conversão de Moeda": the quote between the two currencies of a new transfer and the
// value on each side, for the current row of the transactions module's edit query.

#include "data/Money.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class TznButton;

class TConversaoMoedaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConversaoMoedaForm(QWidget *parent = nullptr);

    // Shows the dialog over anOwner for the row's two accounts and its VALOR; the modal
    // result (1 = OK). On 1: the quote (four decimals), whether it was given the other way
    // round (one unit of the origin currency in the destination currency), the origin value
    // and the quote's description ("US$ 1,00 = R$ 5,00"). oCotacaoDesc is emptied on entry.
    static int ConverterValor(QWidget *anOwner, Money &oCotacao, bool &oInvCot, Money &oValor, QString &oCotacaoDesc);

    // The description of the quote's direction: "US$ 1,00 = R$".
    QString DescricaoCotacao() const;

    bool FInvCot = false;
    Money FCotacaoOrig;
    Money FCotacaoDest;
    QString FMoedaOrig;
    QString FMoedaDest;
    Money FValor;
    Money FCotacao;
    Money FValorDest;

    QLabel *lbIntroducao;
    QLineEdit *cedValor;
    QLineEdit *cedCotacao;
    QLineEdit *cedValorDest;
    QLabel *lbMoedaOrig;
    QLabel *lbCotacaoDesc;
    QLabel *lbMoedaDest;
    TznButton *btTrocarCot;
    TznButton *btOK;
    TznButton *btCancelar;

    void cedCotacaoExit();
    void cedValorDestExit();
    void btTrocarCotClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void VerCotacao();
    void MostrarValores();
    void btOKClick();
};
