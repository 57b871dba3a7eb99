#pragma once
// A small modal dialog that asks for one date.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class TznButton;

class TSelDataForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelDataForm(QWidget *parent = nullptr);

    // Returns the modal result (1 OK, 2 Cancelar); on 1 aData is the chosen date. A valid
    // aData is the date the dialog starts at (else today). A
    // non-empty aTitle makes the caption "Data " + aTitle and the message
    // "Por favor, confirme a data " + aTitle + ":".
    static int GetData(QDate &aData, const QString &aTitle);

    void reject() override;

    QLabel *lbMensagem;
    QLabel *lbData;
    QDateEdit *edtData;
    TznButton *btOK;
    TznButton *btCancelar;
};
