#pragma once
// The chart-of-accounts item editor: edits the current row of the categories module's
// qrPlanConta in place; the routine that opened it applies or cancels.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TkxDBExtLookupComboBox;
class TznButton;

class TPlanContaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPlanContaForm(QWidget *parent = nullptr);
    ~TPlanContaForm() override;

    // Novo is not used: the dialog edits whatever row the query is on. 1 saved, 2 cancelled.
    static int ShowPlanConta(bool Novo);

    QLabel *lblPlanConta;
    QLineEdit *edtPlanConta;
    QRadioButton *rbReceita;
    QRadioButton *rbDespesa;
    QRadioButton *rbSubCategoria;
    TkxDBExtLookupComboBox *lkpPlanContaPai;
    QCheckBox *chkInativo;
    QWidget *pnlDre;
    TkxDBExtLookupComboBox *lkpDre;
    TznButton *btnSalvar;
    TznButton *btnCancelar;
    TznButton *btVerLancamentos;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormDestroy();
    void btnSalvarClick();
    void rbReceitaClick();

    bool m_carregando = false;
    bool m_fechado = false;
};
