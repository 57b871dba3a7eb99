/*
 * Shows one model as a table whose columns are gathered in bands, some held at the left or right
 * edge. Three views share one style proxy and one selection: the table lays out every shown
 * column, and two overlays show just the fixed ones on top of it. aplicarColunas turns field names
 * into column numbers, orders and hides the sections of all three views, and ends in posicionar,
 * which places the overlays. Scrolling sideways, resizing and width changes need only posicionar.
 */
#include "kit/BandedTableView.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include <algorithm>

namespace kit {

// The styles of rows and cells as the model's roles, so that printing reads them too.
class BandStyleProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    BandedTableView::ContentStyleHandler handler;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (handler && index.isValid()
            && (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole)) {
            const QModelIndex s = mapToSource(index);
            // A style may set just some attributes; the others fall through to the source model.
            // With only color set, the font and the text colour still come from there.
            if (const std::optional<CellStyle> st = handler(s.row(), s.column())) {
                if (role == Qt::BackgroundRole && st->color.isValid())
                    return QBrush(st->color);
                if (role == Qt::ForegroundRole && st->textColor.isValid())
                    return QBrush(st->textColor);
                if (role == Qt::FontRole && st->font)
                    return *st->font;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The field names stay reachable through the proxy.
        if (sourceModel())
            return sourceModel()->headerData(section, orientation, role);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// Column captions, under a row of band captions when the table shows band headers: each
// section draws its part of its band's caption, so a band reads as one cell.
class BandHeaderView : public QHeaderView
{
public:
    BandHeaderView(BandedTableView *aTabela, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), FTabela(aTabela)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // Room for the band row: a hint of 24 becomes 48, which paintSection splits in two again.
        if (FTabela->BandHeadersVisible())
            s.setHeight(s.height() * 2);
        return s;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!FTabela->BandHeadersVisible()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // With an odd height the caption row gets the spare pixel: 25 gives 12 above and 13 below.
        const int meio = rect.height() / 2;
        const QRect topo(rect.left(), rect.top(), rect.width(), meio);
        const QRect baixo(rect.left(), rect.top() + meio, rect.width(), rect.height() - meio);
        QHeaderView::paintSection(painter, baixo, logicalIndex);
        const int banda = FTabela->BandOfColumn(logicalIndex);
        if (banda < 0)
            return;
        // The band's extent among the sections this header shows.
        int esquerda = rect.left(), direita = rect.right();
        // Each section widens its own edges to the band's outermost shown sections, so all
        // sections of a band arrive at the same rectangle and draw the caption at the same place.
        for (int c : FTabela->BandColumns(banda)) {
            if (c >= count() || isSectionHidden(c))
                continue;
            const int x = sectionViewportPosition(c);
            esquerda = std::min(esquerda, x);
            // Right edges are inclusive, as in QRect: a section at 100 with width 50 ends at 149.
            // Hence the -1 here and the +1 in the width below.
            direita = std::max(direita, x + sectionSize(c) - 1);
        }
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(esquerda, topo.top(), direita - esquerda + 1, topo.height());
        opt.text = FTabela->BandCaption(banda);
        opt.textAlignment = Qt::AlignCenter;
        opt.section = logicalIndex;
        painter->save();
        // The whole band cell is drawn once for each section, and the clip keeps the slice above
        // this one. Without it a section would paint over its neighbours.
        painter->setClipRect(topo, Qt::IntersectClip);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

private:
    // Where the band data comes from. For an overlay's header this is not the view it sits in,
    // while positions and hidden sections are the header's own.
    BandedTableView *FTabela;
};

BandedTableView::BandedTableView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new BandHeaderView(this, this));
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The overlays scroll by pixel too: scroll bar values are copied between the views, so they
    // must count in the same unit.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    FProxy = new BandStyleProxy(this);
    FLeft = criarSobreposta(QStringLiteral("bandaFixaEsquerda"));
    FRight = criarSobreposta(QStringLiteral("bandaFixaDireita"));
    // Connected after both overlays are made, since sincronizarLargura uses them unchecked.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int novo) { sincronizarLargura(logical, novo); });
}

BandedTableView::~BandedTableView() = default;

QTableView *BandedTableView::criarSobreposta(const QString &aNome)
{
    auto *v = new QTableView(this);
    v->setObjectName(aNome);
    v->setHorizontalHeader(new BandHeaderView(this, v));
    v->verticalHeader()->hide();
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keyboard focus stays with the table; the overlays show its selection.
    v->setFocusPolicy(Qt::NoFocus);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setWordWrap(false);
    v->setFrameShape(QFrame::NoFrame);
    v->hide();
    // One vertical position for all.
    connect(v->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    // The two connections do not chase each other: a scroll bar emits valueChanged only when its
    // value really changes.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, v->verticalScrollBar(), &QAbstractSlider::setValue);
    return v;
}

QList<QTableView *> BandedTableView::vistas() const { return {const_cast<BandedTableView *>(this), FLeft, FRight}; }

void BandedTableView::SetSourceModel(QAbstractItemModel *aModel)
{
    // Cuts the old model's signals to this table; otherwise a reset there would still rebuild the
    // columns here.
    if (FSource)
        disconnect(FSource, nullptr, this, nullptr);
    FSource = aModel;
    FProxy->setSourceModel(aModel);
    setModel(FProxy);
    for (QTableView *v : {FLeft, FRight}) {
        v->setModel(FProxy);
        // Must follow setModel, because a view takes only a selection model that works on its own
        // model. Sharing the table's makes a row selected in one view show as selected in all
        // three.
        v->setSelectionModel(selectionModel());
    }
    if (aModel) {
        auto refazer = [this] {
            aplicarColunas();
            ApplyRowHeights();
        };
        connect(aModel, &QAbstractItemModel::modelReset, this, refazer);
        connect(aModel, &QAbstractItemModel::layoutChanged, this, refazer);
        connect(aModel, &QAbstractItemModel::columnsInserted, this, refazer);
        connect(aModel, &QAbstractItemModel::columnsRemoved, this, refazer);
        // New rows leave the columns alone, so only the heights are applied.
        connect(aModel, &QAbstractItemModel::rowsInserted, this, [this] { ApplyRowHeights(); });
    }
    aplicarColunas();
    ApplyRowHeights();
}

int BandedTableView::AddBand(const QString &aCaption, const QStringList &aFieldNames, BandFixed aFixed)
{
    // FBands and FFieldNames grow together and are read by the same index. The names are kept
    // because column numbers are looked up again whenever the model's columns change.
    FBands.append({aCaption, {}, aFixed});
    FFieldNames.append(aFieldNames);
    aplicarColunas();
    return int(FBands.size()) - 1;
}

// value() gives a default Band for an index out of range, so the caption is empty; in the same way
// Fixed answers None and BandColumns an empty list.
QString BandedTableView::BandCaption(int aBand) const { return FBands.value(aBand).caption; }

void BandedTableView::SetBandCaption(int aBand, const QString &aCaption)
{
    if (aBand < 0 || aBand >= FBands.size() || FBands[aBand].caption == aCaption)
        return;
    FBands[aBand].caption = aCaption;
    for (QTableView *v : vistas())
        if (v)
            v->horizontalHeader()->viewport()->update();
}

BandFixed BandedTableView::Fixed(int aBand) const { return FBands.value(aBand).fixed; }

void BandedTableView::SetFixed(int aBand, BandFixed aFixed)
{
    if (aBand < 0 || aBand >= FBands.size() || FBands[aBand].fixed == aFixed)
        return;
    FBands[aBand].fixed = aFixed;
    aplicarColunas();
}

int BandedTableView::BandOfColumn(int aColumn) const
{
    // The first band that lists the column wins.
    for (int b = 0; b < FBands.size(); ++b)
        if (FBands[b].columns.contains(aColumn))
            return b;
    return -1;
}

QList<int> BandedTableView::BandColumns(int aBand) const { return FBands.value(aBand).columns; }

void BandedTableView::SetBandHeadersVisible(bool aVisible)
{
    if (FBandHeaders == aVisible)
        return;
    FBandHeaders = aVisible;
    for (QTableView *v : vistas()) {
        v->horizontalHeader()->updateGeometry();
        // updateGeometry only asks for a later layout, while posicionar reads the table header's
        // height right below, so the new height is set at once.
        v->horizontalHeader()->resize(v->horizontalHeader()->width(), v->horizontalHeader()->sizeHint().height());
        v->horizontalHeader()->viewport()->update();
    }
    // Moves the table's viewport under the resized header before the overlays are placed by it.
    updateGeometries();
    posicionar();
}

void BandedTableView::SetColumnVisible(int aColumn, bool aVisible)
{
    // The band's own column list is not touched, so a column shown again comes back at its old
    // place.
    if (aVisible)
        FHidden.remove(aColumn);
    else
        FHidden.insert(aColumn);
    aplicarColunas();
}

bool BandedTableView::ColumnVisible(int aColumn) const
{
    return BandOfColumn(aColumn) >= 0 && !FHidden.contains(aColumn);
}

void BandedTableView::SetRowHeightHandler(RowHeightHandler aHandler)
{
    FRowHeight = std::move(aHandler);
    ApplyRowHeights();
}

void BandedTableView::ApplyRowHeights()
{
    if (!FSource)
        return;
    const int linhas = FProxy->rowCount();
    const int padrao = verticalHeader()->defaultSectionSize();
    // All views get the same heights, or the overlays' rows would drift from the table's. A
    // handler's answer under 1 is raised to 1, so a 0 still leaves a row one pixel high.
    for (QTableView *v : vistas())
        for (int r = 0; r < linhas; ++r)
            v->setRowHeight(r, FRowHeight ? std::max(1, FRowHeight(r)) : padrao);
}

void BandedTableView::SetContentStyleHandler(ContentStyleHandler aHandler)
{
    FProxy->handler = std::move(aHandler);
    // Setting the handler emits no dataChanged, so each viewport is told to repaint.
    for (QTableView *v : vistas())
        v->viewport()->update();
}

void BandedTableView::aplicarColunas()
{
    // The bands' columns from their field names, as the model now has them.
    const int colunas = FProxy->columnCount();
    for (int b = 0; b < FBands.size(); ++b) {
        // Rebuilt from the names on each call, as a reset may move or drop columns. A name that is
        // not found is skipped and the rest of the band stays.
        FBands[b].columns.clear();
        for (const QString &nome : FFieldNames.at(b)) {
            const int c = ModelFieldColumn(FSource, nome);
            if (c >= 0)
                FBands[b].columns.append(c);
        }
    }
    if (!FSource)
        return;
    // Bands in their order, left to right.
    QHeaderView *h = horizontalHeader();
    // The next free position from the left. With the model order 0 1 2 and a band of columns 2 and
    // 0, column 2 moves to the front, giving 2 0 1; column 0 is then already at position 1 and is
    // not moved. Columns in no band end up behind the others, hidden.
    int visual = 0;
    for (const Band &b : FBands)
        for (int c : b.columns) {
            const int atual = h->visualIndex(c);
            if (atual >= 0 && atual != visual)
                h->moveSection(atual, visual);
            ++visual;
        }
    for (int c = 0; c < colunas; ++c) {
        const int banda = BandOfColumn(c);
        const bool mostra = banda >= 0 && !FHidden.contains(c);
        setColumnHidden(c, !mostra);
        // An overlay shows a column when it is visible and its band is fixed at that side. The
        // table keeps the same column shown, which reserves the space the overlay covers.
        FLeft->setColumnHidden(c, !(mostra && FBands[banda].fixed == BandFixed::Left));
        FRight->setColumnHidden(c, !(mostra && FBands[banda].fixed == BandFixed::Right));
        FLeft->setColumnWidth(c, columnWidth(c));
        FRight->setColumnWidth(c, columnWidth(c));
    }
    for (QTableView *v : {FLeft, FRight}) {
        QHeaderView *vh = v->horizontalHeader();
        // The same ordering as in the table; columns hidden in the overlay take a position too, so
        // the numbering agrees.
        int pos = 0;
        for (const Band &b : FBands)
            for (int c : b.columns) {
                const int atual = vh->visualIndex(c);
                if (atual >= 0 && atual != pos)
                    vh->moveSection(atual, pos);
                ++pos;
            }
    }
    posicionar();
}

int BandedTableView::larguraBandas(BandFixed aFixed) const
{
    // Hidden columns add nothing: fixed columns of 80 and 120 and a hidden one give 200. A result
    // of 0 makes posicionar hide the overlay.
    int w = 0;
    for (const Band &b : FBands)
        if (b.fixed == aFixed)
            for (int c : b.columns)
                if (!isColumnHidden(c))
                    w += columnWidth(c);
    return w;
}

void BandedTableView::sincronizarLargura(int aLogical, int aNovo)
{
    // Both overlays take the width, including the one where the column is hidden; the fixed bands
    // may now be wider or narrower, so the overlays are placed again.
    FLeft->setColumnWidth(aLogical, aNovo);
    FRight->setColumnWidth(aLogical, aNovo);
    posicionar();
}

void BandedTableView::posicionar()
{
    const QRect vp = viewport()->geometry();
    const int altCab = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    // An overlay brings its own header, so it starts that much above the viewport and is that much
    // taller, which lines its rows up with the table's. A viewport at 30 of height 300 under a
    // header of 30 gives top 0 and height 330.
    const int topo = vp.top() - altCab;
    const int altura = vp.height() + altCab;
    for (QTableView *v : {FLeft, FRight}) {
        v->horizontalHeader()->setVisible(!horizontalHeader()->isHidden());
        // Forced to the table's header height, since a different one would shift the overlay's
        // rows.
        v->horizontalHeader()->setFixedHeight(std::max(altCab, 1));
    }
    const int wEsq = larguraBandas(BandFixed::Left);
    if (wEsq > 0 && FSource) {
        FLeft->setGeometry(vp.left(), topo, std::min(wEsq, vp.width()), altura);
        FLeft->show();
        FLeft->raise();
    } else {
        FLeft->hide();
    }
    const int wDir = larguraBandas(BandFixed::Right);
    if (wDir > 0 && FSource) {
        // At the right edge, or over the band's own place when the table ends before it.
        int primeira = -1;
        // Finds the leftmost shown column by visual position, as column numbers need not follow
        // the order on screen.
        for (const Band &b : FBands)
            if (b.fixed == BandFixed::Right)
                for (int c : b.columns)
                    if (!isColumnHidden(c) && (primeira < 0 || horizontalHeader()->visualIndex(c) < horizontalHeader()->visualIndex(primeira)))
                        primeira = c;
        // With a viewport of 500 and bands of 120, x is 380. If the first fixed column stands at
        // 200 because the table ends early, x becomes 200; if it stands at 900 it stays 380. A
        // viewport of 100 would give -20, raised to 0.
        int x = vp.width() - wDir;
        if (primeira >= 0)
            x = std::min(x, columnViewportPosition(primeira));
        x = std::max(x, 0);
        FRight->setGeometry(vp.left() + x, topo, std::min(wDir, vp.width()), altura);
        FRight->show();
        FRight->raise();
    } else {
        FRight->hide();
    }
}

void BandedTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    posicionar();
}

void BandedTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // Qt calls this for layout work of its own, which may come before the constructor has made
    // both overlays.
    if (FLeft && FRight)
        posicionar();
}

void BandedTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Vertical moves reach the overlays through the linked scroll bars. A horizontal one can move
    // the right overlay, whose place depends on where its first column stands.
    if (dx != 0)
        posicionar();
}

void BandedTableView::BestFitColumns(int anExtra, int aMinimo)
{
    if (!FSource)
        return;
    QHeaderView *h = horizontalHeader();
    for (int c = 0; c < FProxy->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int melhor = std::max(sizeHintForColumn(c), h->sectionSizeHint(c));
        // anExtra is not added to a width lifted to the minimum: with extra 10 and minimum 60, a
        // best width of 50 gives 60, and one of 60 gives 70.
        setColumnWidth(c, melhor < aMinimo ? aMinimo : melhor + anExtra);
    }
    posicionar();
}

} // namespace kit
