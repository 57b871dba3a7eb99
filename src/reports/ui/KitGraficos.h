#pragma once
// The charts of every screen and report, on QtCharts without animation: columns and
// pies cut into pages of categories, 100 % bars, areas and lines. A chart holds its data,
// shows it in its view and draws it into any page rectangle (a chart of that size made
// for the page, so the screen's chart is left as it is), texts as texts.

#include "reports/ui/TRelatorioDataViews.h"

#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;

struct TSerieGrafico
{
    QString Nome;
    QList<double> Valores;      // one per category
    QColor Cor;                 // unset: the chart's palette
};

class TGrafico : public QChartView
{
    Q_OBJECT
public:
    enum class Tipo { Colunas, Barras100, Areas, Linhas, Pizza };

    explicit TGrafico(Tipo aTipo, QWidget *parent = nullptr);
    ~TGrafico() override;

    Tipo TipoGrafico() const { return FTipo; }
    void SetTitulo(const QString &aTitulo);
    QString Titulo() const { return FTitulo; }
    void SetDados(const QStringList &aCategorias, const QList<TSerieGrafico> &aSeries);
    QStringList Categorias() const { return FCategorias; }

    // How values are captioned (labels and axis), a number mask.
    QString FormatoValor = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");
    bool MostrarLegenda = true;
    bool MostrarRotulos = true;          // value captions on columns and slices
    // Lines and areas: the pen's width and circle markers (0: none).
    int LarguraLinha = 2;
    int TamanhoMarcador = 0;
    // Pies: each slice lightened by this percentage, with a silver outline.
    int ClareamentoPizza = 18;
    // Pies: the slice's caption also shows its value ("name: value (share%)").
    bool PizzaComValor = false;
    // Lines: square markers instead of circles.
    bool MarcadorQuadrado = false;

    // Columns and pies show at most this many categories at a time (0: all).
    void SetCategoriasPorPagina(int aQuantas);
    int CategoriasPorPagina() const { return FPorPagina; }
    int Paginas() const;
    int Pagina() const { return FPagina; }
    void SetPagina(int aPagina);

    // The chart of the current page drawn into a rectangle of a painter.
    void Desenhar(QPainter &aPainter, const QRectF &aRetangulo) const;
    // As a figure of the page routine, at the view's size.
    TDocumentoRelatorio::Figura Figura() const;

    // The text of a value under FormatoValor.
    QString Rotulo(double aValor) const;

private:
    // A new chart of the current page's categories.
    QChart *montar() const;
    void atualizar();

    Tipo FTipo;
    QString FTitulo;
    QStringList FCategorias;
    QList<TSerieGrafico> FSeries;
    int FPorPagina = 0;
    int FPagina = 0;
};

// The horizontal bars of the home summary, painted by us: one rounded bar per value in
// the palette's colours, the category's name inside each bar's base.
class TBarrasHorizontais : public QWidget
{
    Q_OBJECT
public:
    explicit TBarrasHorizontais(QWidget *parent = nullptr);

    void SetDados(const QStringList &aCategorias, const QList<double> &aValores);
    // Nine colours; beyond the ninth value they are read backwards.
    void SetPaleta(const QList<QColor> &aCores);
    QStringList Categorias() const { return FCategorias; }

    // Colour index of the i-th value.
    static int IndiceCor(int i, int aCores = 9);
    // The bar of the i-th value within a chart area of that size.
    QRectF Barra(int i, const QSizeF &aArea) const;
    QColor CorBarra(int i) const;
    // The caption's colour: contrasting with the fill when the text fits the bar, else
    // the caption style's.
    QColor CorRotulo(int i, const QSizeF &aArea) const;

    void Desenhar(QPainter &aPainter, const QRectF &aRetangulo) const;
    TDocumentoRelatorio::Figura Figura() const;

    static const QColor CorLegenda;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList FCategorias;
    QList<double> FValores;
    QList<QColor> FCores;
};
