#pragma once
// "Transferência": enters a new transfer between two accounts or edits one, in place on the
// current row of the transactions module's edit query, and shows a card-invoice payment
// (a transfer into the card) with its invoice. A new transfer between currencies asks the
// quote; one into or out of a card asks the invoice; a transfer can become an income or
// an expense.

#include "accounts/TLancamentoData.h"
#include "accounts/TViewContaGuardada.h"
#include "app/ui/TCommonForm.h"


class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TznButton;

class TTransferenciaDetalheForm : public TCommonForm
{
    Q_OBJECT
public:
    explicit TTransferenciaDetalheForm(QWidget *parent = nullptr);
    ~TTransferenciaDetalheForm() override;

    // Show the dialog on qrLancamentos' current row; 1 when saved. aGravar, when given,
    // writes the transfer on confirmation; a failure is shown and the dialog stays open.
    static int ShowLancamento(bool Novo, const TLancamentoData::TGravar &aGravar = {});
    static int ShowPagarFatura(bool Novo, const TLancamentoData::TGravar &aGravar = {});

    int GetRelID() override;
    QString GetTableName() override;
    void reject() override;

    bool FNovo = false;
    bool FPagarFat = false;
    // Seen from its receiving side: the amount shown and typed is the received one.
    bool FConvValor = false;

    QLabel *imgStatus;
    QLabel *imgReconciliado;
    QLabel *lbContaDe;
    QComboBox *lkpContaDe;
    QLabel *lbContaPara;
    QComboBox *lkpContaPara;
    QLineEdit *edtDescricao;
    QLineEdit *edtData;
    QLabel *lbValor;
    QLineEdit *cedValor;
    QLineEdit *cedValorConv;
    QLineEdit *edtNumero;
    QPlainTextEdit *mmObservacoes;

    QWidget *pnDocOrigem;
    QLabel *lbDocOrigem;
    QLabel *lbFatConta;
    QLabel *lbFatTipo;
    QLabel *lbFatBanco;
    QLabel *lbFatFechamento;
    QLabel *lbFatVencimento;
    QLabel *lbFatCreditos;
    QLabel *lbFatDespesas;
    QLabel *lbFatTotal;

    TznButton *btAddAnexo;
    TznButton *btnRecibo;
    TznButton *btMudarTipo;
    QMenu *pmnMudarTipo;
    QAction *MudarParaReceita1;
    QAction *MudarParaDespesa1;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

    void btnSalvarClick();
    // The item's Tag (its data) is the new type: 0 income, 1 expense.
    void MudarParaReceita1Click(QAction *anItem);
    void btAddAnexoClick();
    void btnReciboClick();
    // The validation of the save button; false when it refused (the message was shown).
    bool ValidarTransferencia();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void PreencherContas();
    void MostrarFatura();
    bool PassosDeNovaTransferencia();
    bool Gravar(const TLancamentoData::TGravar &aGravar);
    TDataSet &ds() const;
    int Campo(const char *aCampo) const;

    TLancamentoData::TGravar FGravar;
    QVariant FDataOriginal;
    QString FValorConvMostrado;
    // The shared account view as it was found, put back when the dialog goes.
    TViewContaGuardada FViewConta;
    bool FFaturaAberta = false;
    bool FMostrado = false;
};
