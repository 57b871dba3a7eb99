#pragma once
// "Parcela a Pagar | Agendamento" / "Parcela a Receber | Agendamento": edits one installment
// of a schedule in place on the current row of the schedules module's qrParcela, with its
// split lines kept in mtbParcelaDiv until the schedule is saved.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TkxDBExtLookupComboBox;
class TznButton;

class TProgParcelaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProgParcelaForm(QWidget *parent = nullptr);
    ~TProgParcelaForm() override;

    // With Novo the installment is due today first. 1 after "Salvar" passed its checks (an
    // edited row is posted; a new one is left to the caller), 2 on "Cancelar", which also
    // gives the installment's split lines back as they were (and an edited row its values).
    static int ShowParcela(bool Novo);

    // The checks of "Salvar"; false when one refused (the message shown, the control focused).
    bool Validar();
    // The installment's split lines as the split editor left them: removed stored lines are
    // marked for deletion at the schedule's save.
    void GravarRateio();
    bool TemRateio() const;
    void AjustarRateio();

    bool FNovo = false;

    QLabel *imgTipo;
    QLabel *lbCliente;
    QLineEdit *edtDescricao;
    QLineEdit *edtCliente;
    QLineEdit *cedValor;
    QLineEdit *edtVencimento;
    QComboBox *lkpConta;
    QLabel *lbPlanoConta;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    TznButton *btAddPlanConta;
    QLabel *lbCCusto;
    TkxDBExtLookupComboBox *lkpCCusto;
    TznButton *btAddCCusto;
    TznButton *btRateio;
    QLineEdit *edtNumParcela;
    QLineEdit *edtCompetencia;
    QLineEdit *edtEmissao;
    QComboBox *lkpTipoDoc;
    QComboBox *lkpTipoPagamento;
    QComboBox *lkpResponsavel;
    QLineEdit *cedMulta;
    QLineEdit *cedJuros;
    QCheckBox *chkCalcMensal;
    QCheckBox *chkBaixaAuto;
    QPlainTextEdit *mmObservacoes;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

    void btnSalvarClick();
    void btRateioClick();
    void btAddPlanContaClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool Despesa() const;
    int ParcelaID() const;
};
