// The chart kit offscreen: every kind drawn on screen and into a PDF whose text holds its
// title and labels, paged columns and pies, the area chart's look, and the horizontal bar
// widget's geometry and colours.

#include "PdfTeste.h"

#include "app/App.Consts.h"
#include "kit/znColors.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/KitGraficos.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString pdfDe(QWidget *aComponente, const QString &aArquivo)
{
    const TDocumentoRelatorio doc = TRelatorioDataViews::Documento(aComponente, QStringLiteral("Gráficos"), QString(), 100);
    QPdfWriter w(aArquivo);
    w.setPageLayout(TRelatorioData::Estilo(false));
    return doc.Desenhar(w) > 0 ? pdfteste::Texto(aArquivo) : QString();
}

// Whether a drawing holds more than its background.
bool desenhado(const QImage &aImagem)
{
    const QRgb fundo = aImagem.pixel(0, 0);
    for (int y = 0; y < aImagem.height(); y += 3)
        for (int x = 0; x < aImagem.width(); x += 3)
            if (aImagem.pixel(x, y) != fundo)
                return true;
    return false;
}

} // namespace

class tst_KitGraficos : public QObject
{
    Q_OBJECT
    QTemporaryDir m_saida;

private slots:
    void cadaTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("columns") << int(TGrafico::Tipo::Colunas) << "mar/26";
        QTest::newRow("100% bars") << int(TGrafico::Tipo::Barras100) << "mar/26";
        QTest::newRow("areas") << int(TGrafico::Tipo::Areas) << "mar/26";
        QTest::newRow("lines") << int(TGrafico::Tipo::Linhas) << "mar/26";
        QTest::newRow("pie") << int(TGrafico::Tipo::Pizza) << "mar/26 25,0%";
    }
    void cadaTipo()
    {
        QFETCH(int, tipo);
        QFETCH(QString, rotulo);
        TGrafico g{TGrafico::Tipo(tipo)};
        g.SetTitulo(QStringLiteral("Receitas e despesas por mês"));
        g.SetDados({"jan/26", "fev/26", "mar/26", "abr/26"},
                   {{QStringLiteral("Receitas"), {100, 200, 300, 600}, TRelatorioData::stBarRec.Fundo},
                    {QStringLiteral("Despesas"), {50, 80, 90, 400}, TRelatorioData::stBarDesp.Fundo}});
        QCOMPARE(g.chart()->animationOptions(), QChart::NoAnimation);
        g.resize(600, 400);
        QVERIFY(desenhado(g.grab().toImage()));
        const QString texto = pdfDe(&g, m_saida.filePath(QStringLiteral("grafico.pdf")));
        QVERIFY2(texto.contains(QStringLiteral("Receitas e despesas por mês")), qPrintable(texto));
        QVERIFY2(texto.contains(rotulo), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("jan/26")));
    }

    void colunasEPizzasPaginadas()
    {
        QStringList categorias;
        QList<double> valores;
        for (int i = 1; i <= 30; ++i) {
            categorias << QStringLiteral("Cat%1").arg(i, 2, 10, QLatin1Char('0'));
            valores << i;
        }
        for (TGrafico::Tipo t : {TGrafico::Tipo::Colunas, TGrafico::Tipo::Pizza}) {
            TGrafico g(t);
            g.SetDados(categorias, {{QStringLiteral("Total"), valores, {}}});
            g.SetCategoriasPorPagina(12);
            QCOMPARE(g.Paginas(), 3);
            g.SetPagina(2);
            QCOMPARE(g.Pagina(), 2);
            const QString texto = pdfDe(&g, m_saida.filePath(QStringLiteral("paginado.pdf")));
            QVERIFY(texto.contains(QStringLiteral("Cat25")));
            QVERIFY(texto.contains(QStringLiteral("Cat30")));
            QVERIFY(!texto.contains(QStringLiteral("Cat12")));
            g.SetPagina(9);
            QCOMPARE(g.Pagina(), 2);
        }
        TGrafico linhas(TGrafico::Tipo::Linhas);
        linhas.SetDados(categorias, {{QStringLiteral("Total"), valores, {}}});
        linhas.SetCategoriasPorPagina(12);
        QCOMPARE(linhas.Paginas(), 1);
    }

    void areaDoSaldoProjetado()
    {
        // The projected balance: line 4 wide, circle markers of 8, no legend.
        TGrafico g(TGrafico::Tipo::Areas);
        g.LarguraLinha = 4;
        g.TamanhoMarcador = 8;
        g.MostrarLegenda = false;
        g.SetDados({"01/03", "02/03", "03/03"}, {{QStringLiteral("Saldo"), {1500, -200, 300}, {}}});
        const QList<QAbstractSeries *> series = g.chart()->series();
        QCOMPARE(series.size(), 1);
        auto *area = qobject_cast<QAreaSeries *>(series.first());
        QVERIFY(area);
        QCOMPARE(area->pen().width(), 4);
        QVERIFY(area->pointsVisible());
        QCOMPARE(area->upperSeries()->markerSize(), 8.0);
        QVERIFY(!g.chart()->legend()->isVisible());
        QCOMPARE(g.Rotulo(-200), QStringLiteral("(200,00)"));
    }

    void indiceDeCor_data()
    {
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("cor");
        for (int i : {0, 8})
            QTest::addRow("value %d", i) << i << i;
        QTest::newRow("value 9") << 9 << 8;
        QTest::newRow("value 10") << 10 << 7;
        QTest::newRow("value 17") << 17 << 0;
        QTest::newRow("value 18") << 18 << 0;
        QTest::newRow("value 30") << 30 << 0;
    }
    void indiceDeCor()
    {
        QFETCH(int, valor);
        QFETCH(int, cor);
        QCOMPARE(TBarrasHorizontais::IndiceCor(valor), cor);
    }

    void barrasHorizontais()
    {
        TBarrasHorizontais b;
        b.SetPaleta(QList<QColor>(CoresDespesas.begin(), CoresDespesas.end()));
        // Up to four values: half of each band is gap; the longest value fills the width.
        b.SetDados({"Aluguel", "Mercado", "Luz", "Internet residencial com nome comprido"}, {1000, 500, 250, 20});
        const QSizeF area(400, 200);
        QCOMPARE(b.Barra(0, area), QRectF(0, 12.5, 400, 25));
        QCOMPARE(b.Barra(1, area), QRectF(0, 62.5, 200, 25));
        QCOMPARE(b.CorBarra(0), CoresDespesas.at(0));
        // A caption narrower than its bar takes the contrast of the fill; a wider one the
        // caption style.
        QCOMPARE(b.CorRotulo(0, area), ContrastTextColor(LightenColor(CoresDespesas.at(0), 4)));
        QCOMPARE(b.CorRotulo(3, area), TBarrasHorizontais::CorLegenda);
        // More than four: a quarter is gap.
        b.SetDados({"a", "b", "c", "d", "e"}, {5, 4, 3, 2, 1});
        QCOMPARE(b.Barra(4, area).height(), 30.0);
        QCOMPARE(b.Barra(4, area).center().y(), 180.0);
        QCOMPARE(b.Barra(4, area).width(), 80.0);

        b.SetDados({"Aluguel", "Mercado"}, {1000, 500});
        b.resize(400, 200);
        QVERIFY(desenhado(b.grab().toImage()));
        const QString texto = pdfDe(&b, m_saida.filePath(QStringLiteral("barras.pdf")));
        QVERIFY2(texto.contains(QStringLiteral("Aluguel")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Mercado")));
    }
};

QTEST_MAIN(tst_KitGraficos)
#include "tst_KitGraficos.moc"
