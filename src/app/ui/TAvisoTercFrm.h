#pragma once
// The notices of the outside components the program uses.

#include <QDialog>

class QTextBrowser;
class TznButton;

class TAvisoTercFrm : public QDialog
{
    Q_OBJECT
public:
    static void MostrarTermo();

    explicit TAvisoTercFrm(QWidget *anOwner);

    QTextBrowser *reAviso = nullptr;
    TznButton *btFechar = nullptr;
};
