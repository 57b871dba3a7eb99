#pragma once
// The cost-centre editor: edits the current row of the categories module's qrCCusto in
// place; the routine that opened it applies or cancels.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class TkxDBExtLookupComboBox;
class TznButton;

class TCCustoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCCustoForm(QWidget *parent = nullptr);
    ~TCCustoForm() override;

    // Novo is not used: the dialog edits whatever row the query is on. 1 saved, 2 cancelled.
    static int ShowCCusto(bool Novo);

    QLabel *lblCCusto;
    QLineEdit *edtCCusto;
    QCheckBox *chkInativo;
    QLabel *lblSubCentro;
    TkxDBExtLookupComboBox *lkpCCustoPai;
    TznButton *btnSalvar;
    TznButton *btnCancelar;
    TznButton *btVerLancamentos;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnSalvarClick();

    bool m_carregando = false;
};
