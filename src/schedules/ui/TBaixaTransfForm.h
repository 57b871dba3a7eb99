#pragma once
// "Lan;car Transferência Programada": the settlement of one scheduled transfer or transfer
// installment, shown and edited in place on the pending HISTORICO_TRANSF row the schedules
// module prepared (qrHistoricoTransf). The dialog writes nothing: the module writes the
// transfer on 1.

#include "accounts/TViewContaGuardada.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TDataSet;
class TznButton;

class TBaixaTransfForm : public QDialog
{
    Q_OBJECT
public:
    // aTransferencia: the scheduled transfer or installment being settled, shown on top.
    explicit TBaixaTransfForm(TDataSet &aTransferencia, QWidget *parent = nullptr);
    ~TBaixaTransfForm() override;

    // 1 when "Transferir" passed its checks, 2 on "Cancelar".
    static int BaixarTransferencia(TDataSet &aTransferencia, bool Parcelado);

    // The checks of "Transferir"; false when one refused (the message shown, the control
    // focused).
    bool Validar();

    QGroupBox *gbProgramada;
    QLineEdit *edtProgContaDe;
    QLineEdit *edtProgContaPara;
    QLineEdit *edtProgVencimento;
    QLineEdit *edtProgValor;

    QGroupBox *gbDados;
    QLineEdit *edtData;
    TznButton *btDataVenc;
    QComboBox *lkpContaDe;
    QComboBox *lkpContaPara;
    QLineEdit *cedValor;
    QLineEdit *edtDescricao;
    QLineEdit *edtNumero;
    QPlainTextEdit *mmNotas;

    TznButton *btTransferir;
    TznButton *btnCancelar;

    void btTransferirClick();
    void btDataVencClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDataSet &ds() const;
    void PreencherContas();

    TDataSet &FTransferencia;
    // The shared account view as it was found, put back when the dialog goes.
    TViewContaGuardada FViewConta;
};
