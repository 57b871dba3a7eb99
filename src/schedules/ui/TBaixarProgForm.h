#pragma once
// "Lançar Conta Programada": the settlement of one schedule or installment, shown and edited
// in place on the pending row the schedules module prepared (mtbHistorico, its split lines in
// mtbHistoricoDiv). The dialog writes nothing: the module writes the settlement on 1.

#include "data/Money.h"
#include "schedules/ui/TDialogoBaixa.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TDataSet;
class TznButton;

class TBaixarProgForm : public TDialogoBaixa
{
    Q_OBJECT
public:
    explicit TBaixarProgForm(QWidget *parent = nullptr);

    // With BaixaAutomatica the pending row is taken as prepared (1, nothing shown); otherwise
    // 1 when "Pagar"/"Receber" passed its checks, 2 on "Cancelar".
    static int BaixarProgramacao(bool BaixaAutomatica);

    // VALOR_PAGO := VALOR + MULTA + JUROS - DESCONTO, from the values in the row.
    void CalcularValorPago();
    // Leaving "Valor Total": a paid value below the value with fine and interest keeps what
    // was typed and the shortfall becomes the discount.
    void ValorPagoAlterado();
    // The checks of "Pagar"/"Receber"; false when one refused (the message shown, the control
    // focused).
    bool Validar();
    // The sum of the pending split lines.
    Money TotalRateio() const;
    bool TemRateio() const;

    QGroupBox *gbProgramacao;
    QLabel *lbCliente;
    QLineEdit *edtCliente;
    QLineEdit *edtDescricaoOri;
    QLineEdit *edtVencimento;
    QLineEdit *cedValor;
    QComboBox *lkpTipoDocOri;

    TznButton *btRateio;
    TznButton *btDataVenc;

    void btBaixarClick();
    void btRateioClick();
    void btDataVencClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void PreencherListas();
    bool Despesa() const;
    TDataSet &ds() const;
    // A settlement in another currency asks its quote; false when the user cancelled it.
    bool PedirCotacao();
};
