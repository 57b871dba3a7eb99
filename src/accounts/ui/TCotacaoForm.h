#pragma once
// "Confirmar Cotação": confirms the quote of a movement in a currency other than the default.

#include "data/Money.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class TznButton;

class TCotacaoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCotacaoForm(QWidget *parent = nullptr);

    // On 1, Cotacao is the typed quote rounded to four decimals and AtualizarMoeda the check
    // box; on any other result neither is set.
    static int LerCotacao(int aMoedaId, const QString &aTituloMov, bool &AtualizarMoeda, Money &Cotacao);

    // The quote typed in the edit; nothing when the text is no amount.
    std::optional<Money> CotacaoDigitada() const;

    int FMoedaId = 0;
    QString FTitMov;

    QLabel *lblExplicacao;
    QLabel *lblMoedaPadrao;
    QLabel *lblMoedaPadraoSigla;
    QLabel *lblCotacaoAtual;
    QLabel *lblCotacaoAtualValor;
    QLabel *lblMoedaMov;
    QLabel *lblCotacao;
    QLineEdit *cedCotacao;
    QCheckBox *chkAtualizar;
    TznButton *btOk;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btOkClick();
};
