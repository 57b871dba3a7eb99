#pragma once
// "Despesa Parcelada": one card purchase to be paid in installments (account, invoice,
// description, payee, category, notes, date, total, number of installments and the value
// of each), edited in the single row of the transactions module's mtbDespesa. The caller
// makes the installments after a confirmation.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
class TkxDBExtLookupComboBox;
class TznButton;

class TAdicionarDespParcForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAdicionarDespParcForm(QWidget *parent = nullptr);
    ~TAdicionarDespParcForm() override;

    // Shows the dialog on mtbDespesa's row; 1 when confirmed, 2 when cancelled.
    static int AdicionarDespesa(bool ExibirConta);

    void reject() override;

    bool FExibirConta = false;
    // The value edit the user entered last: it decides what a new number of installments
    // recalculates.
    QLineEdit *FNoFrom = nullptr;

    QLabel *lbConta;
    QComboBox *lkpConta;
    QLabel *lbFatura;
    QComboBox *lkpFatura;
    QLineEdit *edtDescricao;
    QLabel *lbCliente;
    QLineEdit *edtCliente;
    TznButton *btOpenCliList;
    TznButton *btSelCliente;
    QLabel *lbPlanoConta;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    TznButton *btAddPlanConta;
    QLabel *lbCCusto;
    TkxDBExtLookupComboBox *lkpCCusto;
    TznButton *btAddCCusto;
    QPlainTextEdit *mmObservacoes;
    QLineEdit *edtData;
    QWidget *pnParcelar;
    QLineEdit *cedValorTotal;
    QSpinBox *cedNoParcelas;
    QLineEdit *cedValorParcela;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

    // The handlers, as the user's actions reach them.
    void lkpContaEnter();
    void lkpContaExit();
    void edtDataPropertiesEditValueChanged();
    void cedNoParcelasPropertiesChange();
    void cedValorTotalEnter();
    void cedValorTotalExit();
    void cedValorParcelaEnter();
    void cedValorParcelaExit();
    void btAddPlanContaClick();
    void btOpenCliListClick();
    void btSelClienteClick();
    void edtClienteEnter();
    void edtClienteExit();
    void btnSalvarClick();
    // The validation of the save button; false when it refused (the message was shown).
    bool Validar();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void PreencherContas();
    void PreencherFaturas();
    void ChecarCliente();
    void CalcularParcela();
    void CalcularTotal();
    int ContaId() const;
    void EscreverValor(const char *aCampo, const QString &aTexto);

    int FContaFaturas = -1;
};
