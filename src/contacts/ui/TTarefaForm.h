#pragma once
// The task editor ("Tarefa"): edits the current row of TarefasData's qrTarefas in place;
// the data module saves or drops the row after the answer.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TznButton;

class TTarefaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTarefaForm(QWidget *parent = nullptr);
    ~TTarefaForm() override;

    // The editor on qrTarefas's current row, modal: 1 OK or "Marcar como Concluído",
    // 2 cancelled, 6 accepted, 7 refused.
    static int ShowTarefa(bool Novo);

    void done(int r) override;

    QLabel *lblDescricao;
    QLineEdit *edtDescricao;
    QLabel *lblPrevisao;
    QLineEdit *edtPrevisao;
    QLabel *lblStatus;
    QComboBox *cbStatus;
    QLabel *lblConclusao;
    QLineEdit *edtConclusao;
    QLabel *lblCriado;
    QLineEdit *edtCriado;
    QWidget *pnAtribuido;
    QComboBox *cbAtribuido;
    QLabel *lblSolicitante;
    QLabel *lblObservacoes;
    QPlainTextEdit *mmObservacoes;
    TznButton *btOK;
    TznButton *btCancelar;
    TznButton *btConcluir;
    TznButton *btAceitar;
    TznButton *btRecusar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void mostrarCriado();
    void btOKClick();
    void btConcluirClick();
    void btRecusarClick();

    bool FNovo = false;
};
