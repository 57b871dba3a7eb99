#pragma once
// The slide show of what is new in this version.

#include <QDialog>
#include <QPixmap>
#include <QVector>

class QCheckBox;
class QLabel;
class TznButton;

class TNovidadesImagensForm : public QDialog
{
    Q_OBJECT
public:
    // Shows the slides when CheckOp is false, or when the user preference "MostrarNovidades"
    // of section "Ajuda" is 1 (its default).
    static void VerNovidades(bool CheckOp);

    explicit TNovidadesImagensForm(QWidget *anOwner);

    // The edition's pictures of what is new, drawn once per call.
    static QVector<QPixmap> ImagensNovidades(QSize aSize);

    int SlideAtual() const { return m_atual; }
    int QuantidadeSlides() const { return int(m_imagens.size()); }
    void IrParaSlide(int anIndex);

    QLabel *imgSlider = nullptr;
    TznButton *btAnterior = nullptr;
    TznButton *btProximo = nullptr;
    QWidget *pnPontos = nullptr;
    QCheckBox *chkNaoExibir = nullptr;
    TznButton *btFechar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    QVector<QPixmap> m_imagens;
    int m_atual = 0;
};
