#pragma once
// The reason the last automatic backup failed: the whole text of "ultimo_erro.log".

#include <QDialog>

class QPlainTextEdit;
class TznButton;

class TErroBackupAutoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TErroBackupAutoForm(QWidget *parent = nullptr);

    static void Show(QWidget *parent = nullptr);

    QPlainTextEdit *memErro;
    TznButton *btFechar;
};
