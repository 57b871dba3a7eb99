// The banded table: bands order and show columns, a band fixed at either edge stays there
// while the rest scrolls, band headers take a header row of their own, rows get their own
// heights and cells their own styles.
#include "kit/BandedTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

using namespace kit;

// Every test gets a fresh model, window and grid from init(). The column numbers in the checks are
// those of the source model, whatever place the bands give the columns on screen.
class tst_BandedTableView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bandasOrdenamColunas();
    void bandaFixaEsquerda();
    void bandaFixaDireita_data();
    void bandaFixaDireita();
    void cabecalhosDeBanda();
    void alturasEEstilos();

private:
    // Columns "Nome", "Extra", "M1".."M12", "Total" (Extra in no band).
    std::unique_ptr<QStandardItemModel> modelo;
    // Owns the grid as its parent, so grade is a plain pointer that is valid only between init()
    // and cleanup().
    std::unique_ptr<QWidget> janela;
    BandedTableView *grade = nullptr;
    int banda(const QString &aCaption) const;
};

void tst_BandedTableView::init()
{
    // Column 0 is "Nome", 1 "Extra", 2 to 13 the months and 14 "Total". The tests use these
    // numbers directly.
    modelo = std::make_unique<QStandardItemModel>(40, 15);
    QStringList cab{QStringLiteral("Nome"), QStringLiteral("Extra")};
    for (int i = 1; i <= 12; ++i)
        cab << QStringLiteral("M%1").arg(i);
    cab << QStringLiteral("Total");
    modelo->setHorizontalHeaderLabels(cab);
    // Each cell names its own place, so row 4, column 0 reads "4.0".
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 15; ++c)
            modelo->setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    janela = std::make_unique<QWidget>();
    // The 14 columns in bands take 1400 pixels at 100 each, so at this width the table must scroll
    // sideways.
    janela->resize(600, 400);
    grade = new BandedTableView(janela.get());
    grade->resize(600, 400);
    grade->SetSourceModel(modelo.get());
    QStringList meses;
    for (int i = 1; i <= 12; ++i)
        meses << QStringLiteral("M%1").arg(i);
    grade->AddBand(QStringLiteral("Categoria"), {QStringLiteral("Nome")}, BandFixed::Left);
    grade->AddBand(QStringLiteral("Meses"), meses);
    // Left unfixed here; bandaFixaDireita() fixes it and frees it again.
    grade->AddBand(QStringLiteral("Total"), {QStringLiteral("Total")});
    for (int c = 0; c < 15; ++c)
        grade->setColumnWidth(c, 100);
    janela->show();
    // Positions and visibility are settled only once the window is shown, and the tests compare
    // exact pixels.
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
}

void tst_BandedTableView::cleanup()
{
    // The grid goes with its window before the model it reads is freed.
    janela.reset();
    modelo.reset();
}

int tst_BandedTableView::banda(const QString &aCaption) const
{
    // Looks a band up by caption, so the tests don't depend on the order in which the bands are
    // kept. An unknown caption gives -1.
    for (int b = 0; b < grade->BandCount(); ++b)
        if (grade->BandCaption(b) == aCaption)
            return b;
    return -1;
}

void tst_BandedTableView::bandasOrdenamColunas()
{
    QVERIFY(grade->isColumnHidden(1));   // in no band
    QVERIFY(!grade->isColumnHidden(0));
    QCOMPARE(grade->horizontalHeader()->visualIndex(0), 0);
    // "Extra" belongs to no band, so M1 moves up from 1 to 0 + 1 and "Total" from 14 to 13; the
    // banded columns fill places 0 to 13 without a gap.
    QCOMPARE(grade->horizontalHeader()->visualIndex(2), 1);
    QCOMPARE(grade->horizontalHeader()->visualIndex(14), 13);
    QCOMPARE(grade->BandOfColumn(14), banda(QStringLiteral("Total")));
    // A column hidden inside its band keeps the band's place for the others.
    grade->SetColumnVisible(13, false);
    QVERIFY(grade->isColumnHidden(13));
    QVERIFY(!grade->ColumnVisible(13));
    // Hiding M12 removes it from view but not from the order, so "Total" doesn't move up to 12.
    QCOMPARE(grade->horizontalHeader()->visualIndex(14), 13);
    grade->SetColumnVisible(13, true);
    QVERIFY(!grade->isColumnHidden(13));
}

void tst_BandedTableView::bandaFixaEsquerda()
{
    // The fixed band is drawn by a second table laid over the first, showing only that band's
    // columns. It must therefore be kept in step with the main table in scrolling and row height.
    QTableView *esq = grade->FixedLeftView();
    QVERIFY(esq->isVisible());
    // One column of 100 pixels.
    QCOMPARE(esq->width(), 100);
    QVERIFY(!esq->isColumnHidden(0));
    for (int c = 1; c < 15; ++c)
        QVERIFY(esq->isColumnHidden(c));
    const int x0 = esq->x();
    grade->horizontalScrollBar()->setValue(grade->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The table scrolled under it; the band stayed.
    QVERIFY(grade->columnViewportPosition(0) < 0);
    QCOMPARE(esq->x(), x0);
    QCOMPARE(esq->columnViewportPosition(0), 0);
    // Same rows at the same height as the table.
    grade->verticalScrollBar()->setValue(200);
    QCoreApplication::processEvents();
    QCOMPARE(esq->verticalScrollBar()->value(), 200);
    // Equal scroll values are not enough: the same row must lie at the same height, or the band
    // would show another row's category.
    QCOMPARE(esq->rowAt(10), grade->rowAt(10));
}

void tst_BandedTableView::bandaFixaDireita_data()
{
    QTest::addColumn<int>("largura");  // of the window
    QTest::addRow("tabela mais larga que a janela") << 600;
    QTest::addRow("tabela mais estreita") << 1800;
}

void tst_BandedTableView::bandaFixaDireita()
{
    QFETCH(int, largura);
    janela->resize(largura, 400);
    grade->resize(largura, 400);
    QCoreApplication::processEvents();
    // This view exists even with no band fixed on the right; it is just not shown.
    QTableView *dir = grade->FixedRightView();
    const int total = banda(QStringLiteral("Total"));
    QVERIFY(!dir->isVisible());
    grade->SetFixed(total, BandFixed::Right);
    QCoreApplication::processEvents();
    QVERIFY(dir->isVisible());
    QVERIFY(!dir->isColumnHidden(14));
    QVERIFY(dir->isColumnHidden(0));
    const QRect vp = grade->viewport()->geometry();
    // In the 600 window the band sits against the viewport's right edge. In the 1800 one the
    // columns end at 1400, so the band stays right after them: the column's position plus its
    // width of 100. QRect::right() is the last pixel inside, hence the + 1. The limit of 1500 only
    // tells the two cases apart.
    const int esperado = largura < 1500 ? vp.right() + 1 : vp.left() + grade->columnViewportPosition(14) + 100;
    QCOMPARE(dir->geometry().right() + 1, esperado);
    // The band must hold the same edge at the start, middle and end of the scroll.
    for (int v : {0, grade->horizontalScrollBar()->maximum() / 2, grade->horizontalScrollBar()->maximum()}) {
        grade->horizontalScrollBar()->setValue(v);
        QCoreApplication::processEvents();
        QCOMPARE(dir->geometry().right() + 1, esperado);
    }
    // At the end of the scroll the last month shows just before the band.
    if (largura < 1500)
        QCOMPARE(vp.left() + grade->columnViewportPosition(13) + 100, dir->x());
    grade->SetFixed(total, BandFixed::None);
    QCoreApplication::processEvents();
    QVERIFY(!dir->isVisible());
}

void tst_BandedTableView::cabecalhosDeBanda()
{
    // Measured before the switch, as the height of a single header row depends on the style and
    // font.
    const int simples = grade->horizontalHeader()->height();
    grade->SetBandHeadersVisible(true);
    QCoreApplication::processEvents();
    QCOMPARE(grade->horizontalHeader()->height(), 2 * simples);
    // The fixed view must grow by the same amount, or its rows would start higher than the
    // table's.
    QCOMPARE(grade->FixedLeftView()->horizontalHeader()->height(), 2 * simples);
    // The header draws without fault in both modes.
    QVERIFY(!grade->horizontalHeader()->grab().isNull());
    grade->SetBandHeadersVisible(false);
    QCoreApplication::processEvents();
    QCOMPARE(grade->horizontalHeader()->height(), simples);
}

void tst_BandedTableView::alturasEEstilos()
{
    grade->SetRowHeightHandler([](int r) { return r % 2 == 0 ? 26 : 30; });
    QCOMPARE(grade->rowHeight(0), 26);
    QCOMPARE(grade->rowHeight(1), 30);
    // The fixed view has to follow the same heights, since a difference of 4 pixels on each odd
    // row would add up down the table.
    QCOMPARE(grade->FixedLeftView()->rowHeight(1), 30);
    // Rows that come later get theirs too.
    modelo->appendRow(new QStandardItem(QStringLiteral("nova")));
    // The model had rows 0 to 39, so the new one is row 40, which is even and gets 26.
    QCOMPARE(grade->rowHeight(40), 26);

    // An empty result leaves a cell as it is. Row 3 gets red, bold text throughout and a
    // background only in column 14, so that fields left unset can be checked as well.
    grade->SetContentStyleHandler([](int r, int c) -> std::optional<CellStyle> {
        if (r != 3)
            return std::nullopt;
        CellStyle s;
        s.textColor = QColor(185, 0, 0);
        if (c == 14)
            s.color = QColor(221, 235, 247);
        QFont f;
        f.setBold(true);
        s.font = f;
        return s;
    });
    // The styles are read from the model the table shows, since the source items carry none. Its
    // row and column numbers are the same as the source's.
    const QAbstractItemModel *m = grade->model();
    QCOMPARE(m->index(3, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(185, 0, 0));
    QCOMPARE(m->index(3, 14).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(221, 235, 247));
    // The style for this cell set no background, so the role must stay empty and not return a
    // default colour.
    QVERIFY(!m->index(3, 2).data(Qt::BackgroundRole).isValid());
    QVERIFY(m->index(3, 0).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!m->index(4, 0).data(Qt::ForegroundRole).isValid());
    // The cell's own text comes through unchanged with a style handler in place.
    QCOMPARE(m->index(4, 0).data().toString(), QStringLiteral("4.0"));
}

QTEST_MAIN(tst_BandedTableView)
#include "tst_BandedTableView.moc"
