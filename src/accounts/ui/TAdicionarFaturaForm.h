#pragma once
// "Adicionar Fatura": a new invoice of a card for a chosen month, due on the card's due day.

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class TznButton;

class TAdicionarFaturaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAdicionarFaturaForm(QWidget *parent = nullptr);

    // The modal result; on 1 FaturaId is the new invoice (stored), else -1.
    static int AdicionarFatura(int aContaId, int &FaturaId);

    void accept() override;
    void reject() override;

    QLabel *lbTexto;
    QComboBox *cbMes;
    QSpinBox *edtAno;
    TznButton *btAdicionar;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int FContaId = -1;
    QDate FVencimento;
};
