#pragma once
// The frequency editor: edits the current row of the categories module's qrFrequencia,
// which the caller has put into insert or edit state; the caller applies or cancels.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TznButton;

class TFrequenciaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFrequenciaForm(QWidget *parent = nullptr);

    // Novo is not used by the dialog. 1 "Salvar", 2 "Cancelar".
    static int ShowFrequencia(bool Novo);

    QLabel *lblNome;
    QLineEdit *edtFrequencia;
    QLabel *lblIntervalo;
    QLineEdit *edtPeriodo;
    QComboBox *cbTipo;
    TznButton *btnSalvar;
    TznButton *btnCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_carregando = false;
};
