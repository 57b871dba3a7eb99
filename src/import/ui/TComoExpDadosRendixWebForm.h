#pragma once
// How to export the data from Rendix Web: four numbered steps, each with a picture drawn
// here (a neutral sketch of the page, the step's place marked).

#include <QDialog>

class QLabel;
class TznButton;

class TComoExpDadosRendixWebForm : public QDialog
{
    Q_OBJECT
public:
    explicit TComoExpDadosRendixWebForm(QWidget *parent = nullptr);

    // Shows the dialog modally and frees it.
    static void Show();

    // The picture of step aPasso (1 to 4).
    static QPixmap FiguraPasso(int aPasso);

    QLabel *lblTitulo;
    QLabel *lblPasso[4];
    QLabel *imgPasso[4];
    TznButton *btFechar;
};
