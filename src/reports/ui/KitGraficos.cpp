/*
 * Draws the report charts with two widgets: TGrafico, built on Qt Charts, and TBarrasHorizontais,
 * painted directly. TGrafico keeps its data in fields and builds a fresh chart from them on every
 * change; the same builder serves Desenhar, so the screen and a foreign painter show the same
 * content. TBarrasHorizontais derives its geometry from whatever area it is given, which lets one
 * routine paint both the widget and a document. Each offers a Figura, whose callback draws the
 * live widget and does nothing once that is gone.
 */
#include "reports/ui/KitGraficos.h"

#include "app/App.Consts.h"
#include "data/DisplayFormat.h"
#include "kit/znColors.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalPercentBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The palette when a series has no colour of its own: the income colours, then the
// expense ones.
QColor corPaleta(int i)
{
    // With n income colours, series 0 to n-1 take those, n to 2n-1 the expense ones, and 2n starts
    // over. The index is cut by the income count, so CoresDespesas needs at least as many entries.
    const int n = int(CoresReceitas.size());
    return (i / n) % 2 == 0 ? CoresReceitas.at(i % n) : CoresDespesas.at(i % n);
}

} // namespace

TGrafico::TGrafico(Tipo aTipo, QWidget *parent) : QChartView(parent), FTipo(aTipo)
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(200, 150);
    resize(640, 400);
    atualizar();
}

TGrafico::~TGrafico() = default;

void TGrafico::SetTitulo(const QString &aTitulo)
{
    FTitulo = aTitulo;
    atualizar();
}

void TGrafico::SetDados(const QStringList &aCategorias, const QList<TSerieGrafico> &aSeries)
{
    FCategorias = aCategorias;
    FSeries = aSeries;
    // Back to the first page, as the old one may not exist in the new data.
    FPagina = 0;
    atualizar();
}

void TGrafico::SetCategoriasPorPagina(int aQuantas)
{
    // A negative count becomes 0, which turns paging off.
    FPorPagina = std::max(aQuantas, 0);
    FPagina = 0;
    atualizar();
}

int TGrafico::Paginas() const
{
    // The other chart types show all their categories at once, whatever the page size.
    if (FPorPagina <= 0 || (FTipo != Tipo::Colunas && FTipo != Tipo::Pizza))
        return 1;
    // Rounds up: 25 categories at 10 a page make 3 pages. No categories still make one page, which
    // keeps the clamp in SetPagina valid.
    return std::max(1, int((FCategorias.size() + FPorPagina - 1) / FPorPagina));
}

void TGrafico::SetPagina(int aPagina)
{
    FPagina = std::clamp(aPagina, 0, Paginas() - 1);
    atualizar();
}

QString TGrafico::Rotulo(double aValor) const { return DisplayFormat::formatFloat(aValor, FormatoValor); }

void TGrafico::atualizar()
{
    // setChart hands the previous chart back to the caller, so it must be deleted here, and only
    // after the new one has taken its place in the view.
    QChart *antigo = chart();
    setChart(montar());
    delete antigo;
}

// Builds a chart from the current fields without touching the view. Options such as MostrarLegenda
// or LarguraLinha are read here, so a change to them shows at the next rebuild.
QChart *TGrafico::montar() const
{
    auto *c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    c->setTitle(FTitulo);
    c->legend()->setVisible(MostrarLegenda);
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // The range of categories on the current page: page 2 of 25 at 10 a page covers 20 up to, but
    // not including, 25.
    qsizetype inicio = 0, fim = FCategorias.size();
    if (Paginas() > 1) {
        inicio = qsizetype(FPagina) * FPorPagina;
        fim = std::min<qsizetype>(fim, inicio + FPorPagina);
    }
    const QStringList categorias = FCategorias.mid(inicio, fim - inicio);
    // The index is relative to the page. A series with fewer values than there are categories
    // counts as 0 from its end on.
    auto valor = [&](const TSerieGrafico &s, qsizetype i) { return inicio + i < s.Valores.size() ? s.Valores.at(inicio + i) : 0.0; };
    auto cor = [&](const TSerieGrafico &s, int i) { return s.Cor.isValid() ? s.Cor : corPaleta(i); };

    // Adds a category axis and a value axis on the given sides and returns the latter for its
    // range. The series must already be in the chart, because Qt attaches an axis only when both
    // belong to the same chart.
    auto eixos = [&](QAbstractSeries *serie, Qt::Alignment lado, Qt::Alignment ladoValor) {
        auto *x = new QBarCategoryAxis;
        x->append(categorias);
        auto *y = new QValueAxis;
        y->setLabelFormat(QStringLiteral("%.2f"));
        c->addAxis(x, lado);
        c->addAxis(y, ladoValor);
        serie->attachAxis(x);
        serie->attachAxis(y);
        return y;
    };

    switch (FTipo) {
    case Tipo::Colunas:
    case Tipo::Barras100: {
        QAbstractBarSeries *barras = FTipo == Tipo::Colunas ? static_cast<QAbstractBarSeries *>(new QBarSeries)
                                                             : new QHorizontalPercentBarSeries;
        // Starting both limits at 0 keeps the zero line in the range even when the values are all
        // positive or all negative.
        double menor = 0, maior = 0;
        for (int s = 0; s < FSeries.size(); ++s) {
            auto *conjunto = new QBarSet(FSeries.at(s).Nome);
            conjunto->setColor(cor(FSeries.at(s), s));
            conjunto->setBorderColor(cor(FSeries.at(s), s).darker(115));
            for (qsizetype i = 0; i < categorias.size(); ++i) {
                const double v = valor(FSeries.at(s), i);
                conjunto->append(v);
                menor = std::min(menor, v);
                maior = std::max(maior, v);
            }
            barras->append(conjunto);
        }
        c->addSeries(barras);
        if (FTipo == Tipo::Colunas) {
            QValueAxis *y = eixos(barras, Qt::AlignBottom, Qt::AlignLeft);
            // Leaves a tenth of headroom, so a maximum of 200 ends the axis at 220. When every
            // value is 0 the range becomes 0 to 1 instead of having no height.
            y->setRange(menor, maior > menor ? maior * 1.1 : menor + 1);
        } else {
            // The bars lie on their side, so the categories go to the left and the values to the
            // bottom. The series scales each category to 100 by itself.
            QValueAxis *y = eixos(barras, Qt::AlignLeft, Qt::AlignBottom);
            y->setRange(0, 100);
            y->setLabelFormat(QStringLiteral("%.0f%%"));
        }
        break;
    }
    case Tipo::Areas:
    case Tipo::Linhas: {
        double menor = 0, maior = 0;
        QList<QAbstractSeries *> series;
        for (int s = 0; s < FSeries.size(); ++s) {
            auto *linha = new QLineSeries;
            linha->setName(FSeries.at(s).Nome);
            for (qsizetype i = 0; i < categorias.size(); ++i) {
                const double v = valor(FSeries.at(s), i);
                // The category's index is the x coordinate, which places the point at the middle
                // of that category on the axis.
                linha->append(double(i), v);
                menor = std::min(menor, v);
                maior = std::max(maior, v);
            }
            QPen pen(cor(FSeries.at(s), s), LarguraLinha);
            QXYSeries *xy = linha;
            if (FTipo == Tipo::Areas) {
                // Here the line is the upper edge of the area and is not added to the chart by
                // itself; the area is what receives the axes.
                auto *area = new QAreaSeries(linha);
                area->setName(FSeries.at(s).Nome);
                area->setPen(pen);
                area->setColor(LightenColor(cor(FSeries.at(s), s), 40));
                area->setBorderColor(cor(FSeries.at(s), s));
                area->setPointsVisible(TamanhoMarcador > 0);
                linha->setPen(pen);
                c->addSeries(area);
                series.append(area);
            } else {
                linha->setPen(pen);
                c->addSeries(linha);
                series.append(linha);
            }
            if (TamanhoMarcador > 0) {
                xy->setPointsVisible(true);
                xy->setMarkerSize(TamanhoMarcador);
                // An image filled with the series' colour stands in for the default round marker.
                if (MarcadorQuadrado) {
                    QImage quadrado(TamanhoMarcador, TamanhoMarcador, QImage::Format_ARGB32);
                    quadrado.fill(cor(FSeries.at(s), s));
                    xy->setLightMarker(quadrado);
                }
            }
        }
        auto *x = new QBarCategoryAxis;
        x->append(categorias);
        auto *y = new QValueAxis;
        y->setLabelFormat(QStringLiteral("%.2f"));
        // The headroom is a tenth of the whole span: values from -50 to 150 end the axis at 170.
        y->setRange(menor, maior > menor ? maior + (maior - menor) * 0.1 : menor + 1);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        // Attached once every series is in the chart, so that they share one pair of axes and the
        // range found over all of them.
        for (QAbstractSeries *s : series) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        break;
    }
    case Tipo::Pizza: {
        // One pie per series, side by side; labels outside with their share.
        const int n = std::max<int>(1, int(FSeries.size()));
        for (int s = 0; s < FSeries.size(); ++s) {
            auto *pizza = new QPieSeries;
            pizza->setName(FSeries.at(s).Nome);
            // One or two pies get a size of 0.55 and three about 0.37, while the centres split the
            // width evenly: 0.25 and 0.75 for two.
            pizza->setPieSize(0.55 / n * std::min(n, 2));
            pizza->setHorizontalPosition((s + 0.5) / n);
            // The total covers the page's categories alone, so the shares add up to 100% per page.
            // Sizes use absolute values: 300 and -100 give 75% and 25%, though a label with the
            // value keeps its sign.
            double total = 0;
            for (qsizetype i = 0; i < categorias.size(); ++i)
                total += std::fabs(valor(FSeries.at(s), i));
            for (qsizetype i = 0; i < categorias.size(); ++i) {
                const double v = std::fabs(valor(FSeries.at(s), i));
                // A slice of nothing draws nothing but its caption.
                if (v == 0)
                    continue;
                auto *fatia = pizza->append(categorias.at(i), v);
                // Coloured by the position in the full list, so neither skipped zeros nor the page
                // shift a category's colour.
                const QColor base = corPaleta(int(inicio + i));
                fatia->setColor(LightenColor(base, ClareamentoPizza));
                fatia->setBorderColor(QColor(192, 192, 192));
                const double parte = total > 0 ? v * 100 / total : 0;
                const QString percentual = DisplayFormat::formatFloat(parte, QStringLiteral("0.0")) + QStringLiteral("%");
                fatia->setLabel(PizzaComValor ? categorias.at(i) + QStringLiteral(": ") + Rotulo(valor(FSeries.at(s), i))
                                                    + QStringLiteral(" (") + percentual + QStringLiteral(")")
                                              : categorias.at(i) + QStringLiteral(" ") + percentual);
                fatia->setLabelPosition(QPieSlice::LabelOutside);
                fatia->setLabelVisible(MostrarRotulos);
            }
            c->addSeries(pizza);
        }
        break;
    }
    }
    return c;
}

void TGrafico::Desenhar(QPainter &aPainter, const QRectF &aRetangulo) const
{
    if (aRetangulo.isEmpty())
        return;
    // A chart of its own at the rectangle's size, laid out at once.
    QGraphicsScene cena;
    // A separate chart leaves the one on screen at its own size. The scene takes ownership in
    // addItem and deletes it when the method ends.
    QChart *c = montar();
    cena.addItem(c);
    c->setGeometry(QRectF(QPointF(0, 0), aRetangulo.size()));
    // Finishes the pending layout before rendering, since control does not return to the event
    // loop in between.
    if (c->layout())
        c->layout()->activate();
    QCoreApplication::sendPostedEvents(&cena);
    aPainter.save();
    cena.render(&aPainter, aRetangulo, QRectF(QPointF(0, 0), aRetangulo.size()));
    aPainter.restore();
}

TDocumentoRelatorio::Figura TGrafico::Figura() const
{
    TDocumentoRelatorio::Figura f;
    // A widget without a size falls back to the size set in the constructor.
    f.Tamanho = size().isEmpty() ? QSizeF(640, 400) : QSizeF(size());
    // The callback may outlive the widget, so it holds a guarded pointer. It draws the data
    // present when it is called, not those of the moment the figure was made.
    QPointer<const TGrafico> eu(this);
    f.Desenhar = [eu](QPainter &p, const QRectF &r) {
        if (eu)
            eu->Desenhar(p, r);
    };
    return f;
}

// ---------------------------------------------------------------------------

const QColor TBarrasHorizontais::CorLegenda(64, 64, 64);

TBarrasHorizontais::TBarrasHorizontais(QWidget *parent) : QWidget(parent)
{
    FCores = QList<QColor>(CoresReceitas.begin(), CoresReceitas.end());
    setMinimumSize(120, 60);
}

void TBarrasHorizontais::SetDados(const QStringList &aCategorias, const QList<double> &aValores)
{
    FCategorias = aCategorias;
    FValores = aValores;
    update();
}

void TBarrasHorizontais::SetPaleta(const QList<QColor> &aCores)
{
    // An empty list keeps the palette in use, so that the bars are not left without colours.
    if (!aCores.isEmpty())
        FCores = aCores;
    update();
}

int TBarrasHorizontais::IndiceCor(int i, int aCores)
{
    // 0..8 in order, then backwards: 9 takes 8, 10 takes 7 ... from 17 on, 0.
    if (i < aCores)
        return i;
    // The turning point follows the palette's size: with 4 colours, 4 takes 3, 7 takes 0 and so
    // does everything after it.
    return std::max(0, 2 * aCores - 1 - i);
}

QColor TBarrasHorizontais::CorBarra(int i) const { return FCores.value(IndiceCor(i, int(FCores.size()))); }

QRectF TBarrasHorizontais::Barra(int i, const QSizeF &aArea) const
{
    const int n = int(FValores.size());
    // Also covers the empty list, where n would divide by 0 further down.
    if (i < 0 || i >= n || aArea.isEmpty())
        return QRectF();
    double maior = 0;
    for (double v : FValores)
        maior = std::max(maior, std::fabs(v));
    const double faixa = aArea.height() / n;
    // A single bar fills 0.8 of its band, two to four bars half, five or more three quarters. Five
    // bars in an area 200 high have bands of 40 and a thickness of 30, and bar 1 runs from 45 to
    // 75.
    double espessura = faixa * 0.8;
    if (n > 1)
        espessura = faixa - (n > 4 ? faixa / 4 : faixa / 2);
    const double centro = faixa * i + faixa / 2;
    // The largest absolute value fills the width and the others are in proportion to it; if they
    // are all 0 the bars have no length.
    const double comprimento = maior > 0 ? std::fabs(FValores.at(i)) / maior * aArea.width() : 0;
    return QRectF(0, centro - espessura / 2, comprimento, espessura);
}

QColor TBarrasHorizontais::CorRotulo(int i, const QSizeF &aArea) const
{
    const QRectF b = Barra(i, aArea);
    const QFontMetricsF m(font());
    // The 5 is the caption's inset from the left. A caption that fits inside the bar contrasts
    // with the fill; one that runs past the end takes the legend colour, as it also lies on the
    // background.
    if (m.horizontalAdvance(FCategorias.value(i)) < b.width() - 5)
        return ContrastTextColor(LightenColor(CorBarra(i), 4));
    return CorLegenda;
}

void TBarrasHorizontais::Desenhar(QPainter &p, const QRectF &r) const
{
    p.save();
    // Barra counts from 0, so the origin moves to the rectangle's corner.
    p.translate(r.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    // In pixels: the page's painter works in screen pixels on any device.
    QFont fonte = font();
    // The size is fixed in pixels because one given in points would change with the resolution of
    // the painter's device.
    fonte.setPixelSize(QFontInfo(font()).pixelSize());
    p.setFont(fonte);
    const QFontMetricsF m(fonte, p.device());
    for (int i = 0; i < FValores.size(); ++i) {
        const QRectF b = Barra(i, r.size());
        const QColor cor = CorBarra(i);
        p.setPen(QPen(cor, 1));
        p.setBrush(LightenColor(cor, 4));
        // A bar of no length is not drawn, but its caption still is.
        if (b.width() > 0)
            p.drawRoundedRect(b, 4, 4);
        const QString texto = FCategorias.value(i);
        // The box reaches to the right edge of the area and not of the bar, so a short bar can
        // still show a long caption; it is cut with an ellipsis only at that edge.
        const QRectF caixa(b.left() + 5, b.top(), r.width() - b.left() - 5, b.height());
        p.setPen(CorRotulo(i, r.size()));
        p.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter, m.elidedText(texto, Qt::ElideRight, caixa.width()));
    }
    p.restore();
}

void TBarrasHorizontais::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Desenhar(p, rect());
}

TDocumentoRelatorio::Figura TBarrasHorizontais::Figura() const
{
    TDocumentoRelatorio::Figura f;
    f.Tamanho = size();
    // Guarded as in TGrafico: once the widget is destroyed the callback draws nothing.
    QPointer<const TBarrasHorizontais> eu(this);
    f.Desenhar = [eu](QPainter &p, const QRectF &r) {
        if (eu)
            eu->Desenhar(p, r);
    };
    return f;
}
