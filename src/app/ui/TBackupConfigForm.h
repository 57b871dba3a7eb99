#pragma once
// The automatic-backup settings: how many days of backups the automatic-backup program
// keeps and the folder it writes them to.

#include <QDialog>

class QLineEdit;
class QSpinBox;
class TznButton;

class TBackupConfigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBackupConfigForm(QWidget *parent = nullptr);

    // Shows the dialog modally; the settings are stored on "Salvar".
    static void Show(QWidget *parent = nullptr);

    QSpinBox *edtDias;
    QLineEdit *edtPasta;
    TznButton *btProcurar;
    TznButton *btSalvar;
    TznButton *btCancelar;

    void btProcurarClick();
    void btSalvarClick();
};
