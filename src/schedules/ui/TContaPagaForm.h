#pragma once
// "Conta Paga": one settlement of a schedule, read only: the schedule as it was beside the
// transaction that settled it, with the schedule's attachments. Shows the current row of the
// schedules module's settlement list (qrListHistorico); prints its details panel and opens
// the transaction.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TCustomAnexosFrm;
class TznButton;

class TContaPagaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TContaPagaForm(QWidget *parent = nullptr);
    ~TContaPagaForm() override;

    static void MostrarContaPaga();

    // A payable or an outgoing transfer.
    bool Pagamento() const { return FPagamento; }
    QString TituloImpressao() const;

    QWidget *pnDetalhes;
    QLabel *imgTipo;
    QGroupBox *gbOrigem;
    QLabel *lbFavorecido;
    QLineEdit *edtFavorecido;
    QLineEdit *edtDescricaoOri;
    QLineEdit *edtValorOriginal;
    QLineEdit *edtVencimento;
    QLineEdit *edtTipoDoc;
    QLineEdit *edtNumeroDoc;
    QLineEdit *edtEmissao;
    QLabel *lbCompetencia;
    QLineEdit *edtCompetencia;
    QLineEdit *edtNumeroOri;
    QPlainTextEdit *mmNotasOri;
    QLineEdit *edtPlanoContaOri;
    QLineEdit *edtCCustoOri;

    QGroupBox *gbLancamento;
    QLineEdit *edtConta;
    QLineEdit *edtDescricao;
    QLineEdit *edtValorPago;
    QLineEdit *edtData;
    QLineEdit *edtTipoPgto;
    QLineEdit *edtNumero;
    QLabel *lbPlanoConta;
    QLineEdit *edtPlanoConta;
    QLabel *lbCCusto;
    QLineEdit *edtCCusto;
    QLineEdit *edtMultaJuros;
    QLineEdit *edtDesconto;
    QPlainTextEdit *mmNotas;

    QWidget *pnAnexos;
    TznButton *btImprimir;
    TznButton *btEditarLancamento;
    TznButton *btFechar;

    void btImprimirClick();
    void btEditarLancamentoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Preencher();
    void MostrarAnexos();

    TCustomAnexosFrm *FAnexo = nullptr;
    bool FPagamento = true;
};
