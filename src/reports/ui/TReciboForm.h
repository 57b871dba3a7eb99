#pragma once
// "Recibo": the receipt of the transaction in its editor, on the current row of the receipts
// module's query. "OK" leaves what was typed there for the editor to write; "Cancelar"
// leaves it to the module to undo; "Imprimir" prints the receipt as it stands.

#include <QDialog>

class QLabel;
class QLineEdit;
class TDataSet;
class TznButton;

class TReciboForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReciboForm(QWidget *parent = nullptr);
    ~TReciboForm() override;

    // Creates the dialog, shows it modally, frees it; the modal result (1 OK, 2 cancelled).
    static int ShowRecibo();

    void accept() override;

    QLineEdit *edtNumero;
    QLineEdit *cedValor;
    QLineEdit *edtFavorecido;
    QLineEdit *edtValorStr;
    QLineEdit *edtDescricao;
    QLabel *lbClareza;
    QLineEdit *edtCidade;
    QLineEdit *edtData;
    QLineEdit *edtEmitente;
    QLineEdit *edtEndereco;
    QLineEdit *edtCNPJ;
    TznButton *btImprimir;
    TznButton *btOK;
    TznButton *btCancelar;

private:
    void atualizarExtenso();
    TDataSet &ds() const;
};
