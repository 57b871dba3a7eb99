#pragma once
// The window shown while the program starts.

#include <QWidget>

class QLabel;
class QTimer;

class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    // Creates, shows and paints the splash at once.
    static void ShowSplash();
    // Hides and frees the splash when one is shown.
    static void CloseSplash();
    // The splash while it exists.
    static TSplashForm *Instance();

    QLabel *lbProduto = nullptr;
    QLabel *lbVersao = nullptr;
    QLabel *lbVersaoGrande = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lbDireitos = nullptr;
    QLabel *lbReservados = nullptr;
    QWidget *pnOuter = nullptr;
    QWidget *pnConteudo = nullptr;
    QWidget *pnInferior = nullptr;
    QWidget *aiIndicador = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TSplashForm();
};
