#pragma once
// The grid kit's banded table: a table whose columns are gathered in bands (a caption over
// a run of columns). A band may be fixed at the left edge (it stays while the rest scrolls
// under it) or at the right edge, and a band's fixing can change at any time (a toggle);
// band headers are hidden or shown as a first header row over the column captions; each row
// may get its own height and each cell its own colours and font. Columns in no band are
// not shown. Fixed bands are drawn by views of their own laid over the table, sharing its
// model, selection and vertical scrolling, so the table itself prints and exports as one.

#include "kit/GridView.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTableView>

#include <functional>
#include <optional>

class QAbstractItemModel;

namespace kit {

class BandHeaderView;
class BandStyleProxy;

enum class BandFixed { None, Left, Right };

class BandedTableView : public QTableView
{
    Q_OBJECT
public:
    explicit BandedTableView(QWidget *parent = nullptr);
    ~BandedTableView() override;

    // Any table model; it is shown through a proxy that adds the row and cell styles.
    void SetSourceModel(QAbstractItemModel *aModel);
    QAbstractItemModel *SourceModel() const { return FSource; }

    // A band over the columns of these field names (FieldNameRole, else the header's
    // text), in this order, after the bands before it. Returns the band's index.
    int AddBand(const QString &aCaption, const QStringList &aFieldNames, BandFixed aFixed = BandFixed::None);
    int BandCount() const { return int(FBands.size()); }
    QString BandCaption(int aBand) const;
    void SetBandCaption(int aBand, const QString &aCaption);
    BandFixed Fixed(int aBand) const;
    void SetFixed(int aBand, BandFixed aFixed);
    // The band of a source column; -1 when it is in none.
    int BandOfColumn(int aColumn) const;
    // The source columns of a band, in its order.
    QList<int> BandColumns(int aBand) const;

    bool BandHeadersVisible() const { return FBandHeaders; }
    void SetBandHeadersVisible(bool aVisible);

    // A column's visibility inside its band (a band keeps its place while columns come and go).
    void SetColumnVisible(int aColumn, bool aVisible);
    bool ColumnVisible(int aColumn) const;

    // The height of each row, asked again whenever rows change; the default height when unset.
    using RowHeightHandler = std::function<int(int sourceRow)>;
    void SetRowHeightHandler(RowHeightHandler aHandler);
    void ApplyRowHeights();

    // Colours and font of a cell; return nothing to keep the default.
    using ContentStyleHandler = std::function<std::optional<CellStyle>(int sourceRow, int sourceColumn)>;
    void SetContentStyleHandler(ContentStyleHandler aHandler);

    // Each shown column as wide as its contents and caption plus anExtra, never under aMinimo.
    void BestFitColumns(int anExtra, int aMinimo);

    // The views laid over the table for the bands fixed at each edge (hidden while none is).
    QTableView *FixedLeftView() const { return FLeft; }
    QTableView *FixedRightView() const { return FRight; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Band
    {
        QString caption;
        QList<int> columns;
        BandFixed fixed = BandFixed::None;
    };
    friend class BandHeaderView;
    QTableView *criarSobreposta(const QString &aNome);
    void aplicarColunas();
    void posicionar();
    int larguraBandas(BandFixed aFixed) const;
    void sincronizarLargura(int aLogical, int aNovo);
    QList<QTableView *> vistas() const;

    QAbstractItemModel *FSource = nullptr;
    BandStyleProxy *FProxy = nullptr;
    QList<Band> FBands;
    QList<QStringList> FFieldNames;
    QSet<int> FHidden;
    bool FBandHeaders = false;
    RowHeightHandler FRowHeight;
    QTableView *FLeft = nullptr;
    QTableView *FRight = nullptr;
    bool FSincronizando = false;
};

} // namespace kit
