#pragma once
// What the dialogs that settle schedules share: the box with the settlement's own data
// ("Dados do Pagamento" / "Dados do Recebimento") bound to a row, its "Pagar"/"Cancelar" row,
// the lookups it shows (released when it goes) and the checks and sums of the total paid.

#include "accounts/TViewContaGuardada.h"

#include <QDialog>
#include <functional>

class Money;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class TDataSet;
class TkxDBExtLookupComboBox;
class TznButton;

// "Pagar"/"Receber"/"Transferir": the edit in progress is taken, and when aValidar passes the
// row is posted and the dialog closes with 1.
void ConfirmarBaixa(QDialog *aDialogo, TDataSet &aDados, const std::function<bool()> &aValidar);

class TDialogoBaixa : public QDialog
{
    Q_OBJECT
public:
    ~TDialogoBaixa() override;

    QGroupBox *gbBaixa = nullptr;
    QComboBox *lkpConta = nullptr;
    QLineEdit *edtDescricao = nullptr;
    QLabel *lbPlanoConta = nullptr;
    TkxDBExtLookupComboBox *lkpPlanoConta = nullptr;
    QLabel *lbCCusto = nullptr;
    TkxDBExtLookupComboBox *lkpCCusto = nullptr;
    QComboBox *lkpTipoDoc = nullptr;
    QComboBox *lkpTipoPagamento = nullptr;
    QLineEdit *edtNumeroDoc = nullptr;
    QPlainTextEdit *mmNotas = nullptr;
    QLineEdit *edtData = nullptr;
    QLineEdit *edtNumero = nullptr;
    QLabel *lbCompetencia = nullptr;
    QLineEdit *edtCompetencia = nullptr;
    QLineEdit *cedMulta = nullptr;
    QLineEdit *cedJuros = nullptr;
    QLineEdit *cedDesconto = nullptr;
    QLineEdit *cedValorPago = nullptr;

    TznButton *btBaixar = nullptr;
    TznButton *btnCancelar = nullptr;

protected:
    explicit TDialogoBaixa(QWidget *parent);

    using Anexo = std::function<QWidget *(QGroupBox *)>;
    // Builds gbBaixa; each Anexo, when given, makes the control shown right of the category or
    // of the date (created in its place, so the tab order runs through it).
    QGroupBox *CriarGrupoBaixa(const Anexo &aoLadoCategoria, const Anexo &aoLadoData = {});
    // "Pagar" (the default) and "Cancelar", right-aligned at the foot.
    void CriarBotoes(QVBoxLayout *aRaiz);
    // Opens the accounts, document types and payment methods and fills their lists.
    void AbrirListas();
    // Releases them and puts the shared account view back as it was found; once.
    void FecharListas();
    // The box's controls on the row's fields; the date and the transaction number are named by
    // the caller.
    void LigarGrupoBaixa(TDataSet &aDados, const QString &aCampoData, const QString &aCampoNumero);
    // Captions by kind, the category tree of the kind; cost centre and accrual date hidden.
    void AjustarTipo(bool aDespesa);

    // VALOR_PAGO := aValor + MULTA + JUROS - DESCONTO.
    static void CalcularTotal(TDataSet &aDados, const Money &aValor);
    // Leaving "Valor Total": a paid value below aValor with fine and interest keeps what was
    // typed and the shortfall becomes the discount.
    static void TotalAlterado(TDataSet &aDados, const Money &aValor);
    // An account and a paid value above zero; false with the message shown and the control
    // focused.
    bool ValidarContaEValor(const TDataSet &aDados);

private:
    bool FListasAbertas = false;
    TViewContaGuardada FViewConta;
};
