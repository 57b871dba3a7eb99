/*
 * Shows a pivot model as a table with merged cells. SetModelo ties the model's reset and layout
 * signals to aplicarVaos, which rebuilds the spans and then fits the columns. The view keeps spans
 * by position and not by content, so they must be rebuilt whenever the rows change.
 */
#include "reports/ui/TGradePivo.h"

#include "reports/TModeloPivo.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Only a line under each row, as the report's pivot draws it.
class DelegadoLinhas : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // The cell is painted first so that its background does not cover the line. For a merged
        // cell the rectangle is the whole span, so no line crosses it.
        QStyledItemDelegate::paint(p, o, i);
        p->save();
        p->setPen(QColor(218, 218, 218));
        p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        p->restore();
    }
};

} // namespace

TGradePivo::TGradePivo(QWidget *parent) : QTableView(parent)
{
    setShowGrid(false);
    setItemDelegate(new DelegadoLinhas(this));
    verticalHeader()->setVisible(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

void TGradePivo::SetModelo(TModeloPivo *aModelo)
{
    if (FModelo)
        disconnect(FModelo, nullptr, this, nullptr);
    FModelo = aModelo;
    setModel(aModelo);
    if (aModelo) {
        // Connected after setModel, so the view handles a reset itself before the spans are set
        // again.
        connect(aModelo, &QAbstractItemModel::modelReset, this, &TGradePivo::aplicarVaos);
        connect(aModelo, &QAbstractItemModel::layoutChanged, this, &TGradePivo::aplicarVaos);
    }
    aplicarVaos();
}

void TGradePivo::aplicarVaos()
{
    clearSpans();
    if (!FModelo)
        return;
    const int cabecalho = FModelo->ColunasCabecalho();
    // The innermost row field is left out: with three header columns, c takes 0 and 1. A run of 4
    // starting at row 2 covers rows 2 to 5.
    for (int r = 0; r < FModelo->LinhasDados(); ++r)
        for (int c = 0; c + 1 < cabecalho; ++c)
            if (const int n = FModelo->Vao(r, c); n > 1)
                setSpan(r, c, n, 1);
    if (const int total = FModelo->LinhaTotal(); total >= 0 && total < FModelo->rowCount() && cabecalho > 1)
        setSpan(total, 0, 1, cabecalho);
    AjustarColunas();
}

void TGradePivo::AjustarColunas()
{
    if (!FModelo)
        return;
    resizeColumnsToContents();
    // A spanned caption does not widen its column by itself; the printed table has no spans.
    if (const int total = FModelo->LinhaTotal(); total >= 0 && total < FModelo->rowCount()) {
        const QString legenda = FModelo->index(total, 0).data().toString();
        QFont f = font();
        f.setBold(true);
        // Measured in bold with 16 pixels to spare: a caption of 90 needs 106, so a column of 80
        // grows and one of 120 stays.
        setColumnWidth(0, std::max(columnWidth(0), QFontMetrics(f).horizontalAdvance(legenda) + 16));
    }
}
