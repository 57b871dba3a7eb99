#pragma once
// The terms of use, read from the HTML file shipped beside the program.

#include <QDialog>

class QTextBrowser;
class TznButton;

class TTermoUsoFrm : public QDialog
{
    Q_OBJECT
public:
    static void MostrarTermo();

    explicit TTermoUsoFrm(QWidget *anOwner);

    QTextBrowser *reTermo = nullptr;
    TznButton *btFechar = nullptr;
};
