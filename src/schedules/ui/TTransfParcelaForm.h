#pragma once
// "Transferência": edits one installment of a scheduled transfer in place on the current row
// of the schedules module's qrParcelaTransf. Its accounts follow the parent and are shown,
// not edited.

#include "schedules/TProgramacaoData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TznButton;

class TTransfParcelaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTransfParcelaForm(QWidget *parent = nullptr);
    ~TTransfParcelaForm() override;

    // 1 after "Salvar" passed its checks (an edited row is posted; a new one is left to the
    // caller), 2 on "Cancelar" (an edited row gets its values back). aGravar, when given,
    // writes on "Salvar"; a failure is shown and the dialog stays open.
    static int ShowParcela(bool Nova, const TDialogosProgramacao::TGravar &aGravar = {});

    // The checks of "Salvar"; false when one refused (the message shown, the control focused).
    bool Validar();

    bool FNova = false;

    QLineEdit *edtVencimento;
    QLineEdit *cedValor;
    QComboBox *lkpContaDe;
    QComboBox *lkpContaPara;
    QLineEdit *edtDescricao;
    QLineEdit *edtNumero;
    QCheckBox *chkBaixaAuto;
    QPlainTextEdit *mmObservacoes;
    TznButton *btTransferir;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

    void btnSalvarClick();
    // "Transferir": settles the installment through the settlement dialog; closes with 1
    // when the transfer being edited is not an installment parent.
    void btTransferirClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    TDialogosProgramacao::TGravar FGravar;
    // The account view was opened here, and is closed here.
    bool FAbriuViewConta = false;
};
