/*
 * Turns the codes in account and entry rows into pictures and texts and draws them in a tree grid.
 * The models answer the view's role queries: a picture column gives an empty display text and an
 * icon, and what they don't handle goes to TDataSetModel. The delegate recognises a picture-only
 * cell by that empty text and centres its icon. The icons are drawn in code through disco and kept
 * by key in guardado, so repeated painting reuses them. Two small helpers set up labels and
 * backgrounds.
 */
#include "accounts/ui/ContasFrameVisual.h"

#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/DataSet.h"
#include "kit/GridModels.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTreeView>

namespace contas {

namespace {

// Drawing code works in logical units, 0 to aTamanho, while the pixmap holds twice as many pixels:
// size 16 gives 32 by 32. An invalid colour leaves out the disc and keeps the background
// transparent.
QPixmap disco(const QColor &aCor, const std::function<void(QPainter &)> &aDesenho, int aTamanho = 16)
{
    const qreal dpr = 2.0;
    QPixmap pm(int(aTamanho * dpr), int(aTamanho * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (aCor.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(aCor);
        p.drawEllipse(QRectF(1, 1, aTamanho - 2, aTamanho - 2));
    }
    aDesenho(p);
    return pm;
}

QPen caneta(const QColor &c, qreal w = 1.8)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Pictures are drawn once and kept.
QIcon guardado(const QString &aChave, const std::function<QPixmap()> &aFazer)
{
    // The cache lives as long as the program and is never cleared, so a key must carry everything
    // its picture depends on; two pictures under one key would both show the first one drawn.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(aChave);
    if (it == cache.end())
        it = cache.insert(aChave, QIcon(aFazer()));
    return *it;
}

QVariant valorDe(const TDataSet *ds, int row, const char *campo)
{
    // A field the dataset lacks gives an invalid QVariant, which callers read as 0 through toInt.
    const TField *f = ds->findField(QString::fromLatin1(campo));
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

} // namespace

// 0 draws a plus, 1 a minus, 2 an arrow to the right and any other value an arrow to the left.
QIcon IconeTipo(int aTipo)
{
    return guardado(QStringLiteral("tipo%1").arg(aTipo), [aTipo] {
        switch (aTipo) {
        case 0:
            return disco(QColor(46, 160, 67), [](QPainter &p) {
                p.setPen(caneta(Qt::white));
                p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
                p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
            });
        case 1:
            return disco(QColor(200, 45, 45), [](QPainter &p) {
                p.setPen(caneta(Qt::white));
                p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
            });
        case 2:
            return disco(QColor(36, 117, 155), [](QPainter &p) {
                p.setPen(caneta(Qt::white, 1.5));
                p.drawLine(QPointF(4, 8), QPointF(11.5, 8));
                p.drawLine(QPointF(9, 5.5), QPointF(11.5, 8));
                p.drawLine(QPointF(9, 10.5), QPointF(11.5, 8));
            });
        default:
            return disco(QColor(36, 117, 155), [](QPainter &p) {
                p.setPen(caneta(Qt::white, 1.5));
                p.drawLine(QPointF(4.5, 8), QPointF(12, 8));
                p.drawLine(QPointF(7, 5.5), QPointF(4.5, 8));
                p.drawLine(QPointF(7, 10.5), QPointF(4.5, 8));
            });
        }
    });
}

QIcon IconeStatus(int aStatus)
{
    // Other states have no picture and leave before the cache, so they add no entries to it.
    if (aStatus != 1 && aStatus != 2)
        return QIcon();
    return guardado(QStringLiteral("status%1").arg(aStatus), [aStatus] {
        if (aStatus == 1)
            return disco(QColor(), [](QPainter &p) {
                p.setPen(caneta(QColor(46, 160, 67), 2.2));
                p.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)}));
            });
        return disco(QColor(), [](QPainter &p) {
            p.setPen(caneta(QColor(140, 140, 140), 2.2));
            p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
            p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        });
    });
}

QIcon IconeReconciliado()
{
    return guardado(QStringLiteral("rec"), [] {
        return disco(QColor(90, 90, 170), [](QPainter &p) {
            QFont f = QApplication::font();
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("R"));
        });
    });
}

QIcon IconeImportado()
{
    return guardado(QStringLiteral("imp"), [] {
        return disco(QColor(), [](QPainter &p) {
            p.setPen(caneta(QColor(80, 80, 80), 1.6));
            p.drawLine(QPointF(8, 2.5), QPointF(8, 10));
            p.drawLine(QPointF(5, 7), QPointF(8, 10));
            p.drawLine(QPointF(11, 7), QPointF(8, 10));
            p.drawLine(QPointF(3, 13), QPointF(13, 13));
        });
    });
}

QIcon IconeAnexo()
{
    return guardado(QStringLiteral("anexo"), [] {
        return disco(QColor(), [](QPainter &p) {
            p.setPen(caneta(QColor(80, 80, 80), 1.4));
            QPainterPath clip;
            clip.moveTo(10.5, 5);
            clip.lineTo(10.5, 11);
            // Qt counts angles counter-clockwise, so -180 sweeps clockwise: this arc runs from
            // (10.5, 11.25) round the bottom to (6, 11.25), and the next from (6, 3.5) over the
            // top to (9, 3.5). arcTo joins each arc to the current point with a straight line,
            // which keeps the clip one continuous stroke.
            clip.arcTo(QRectF(6, 9, 4.5, 4.5), 0, -180);
            clip.lineTo(6, 4);
            clip.arcTo(QRectF(6, 2, 3, 3), 180, -180);
            clip.lineTo(9, 10);
            p.drawPath(clip);
        });
    });
}

QIcon IconeAviso()
{
    return guardado(QStringLiteral("aviso"), [] {
        return disco(QColor(), [](QPainter &p) {
            QPainterPath tri;
            tri.moveTo(8, 1.5);
            tri.lineTo(15, 14.5);
            tri.lineTo(1, 14.5);
            tri.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(235, 160, 30));
            p.drawPath(tri);
            // The mark goes on after the triangle, which would otherwise cover it. The round cap
            // turns the single point into a dot.
            p.setPen(caneta(Qt::white, 1.8));
            p.drawLine(QPointF(8, 6), QPointF(8, 10));
            p.drawPoint(QPointF(8, 12.6));
        });
    });
}

QIcon IconeBotao(const QString &aSinal, const QColor &aCor)
{
    // Sign and colour both go into the key: "+" on pure red is kept as "bt+#ff0000".
    return guardado(QStringLiteral("bt") + aSinal + aCor.name(), [aSinal, aCor] {
        return disco(aCor, [aSinal](QPainter &p) {
            QFont f = QApplication::font();
            // Signs of two or more characters take a smaller font to fit the disc.
            f.setPixelSize(aSinal.size() > 1 ? 8 : 11);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, aSinal);
        });
    });
}

// ---- models ---------------------------------------------------------------------------

QVariant ContaListModel::data(const QModelIndex &index, int role) const
{
    const TDataSet *ds = dataSet();
    const int f = fieldIndex(index.column());
    // Columns without a field and rows not yet loaded go to the base class, since the code below
    // reads the field and row directly.
    if (!ds || f < 0 || index.row() >= ds->loadedRecordCount())
        return TDataSetModel::data(index, role);
    const QString nome = ds->field(f).fieldName();
    if (nome == QLatin1String("TipoContaAgr") && role == Qt::DisplayRole) {
        const int agr = ds->valueAt(index.row(), f).toInt();
        // Values from 90 up share the caption of the value less 90: 93 and 3 both show the caption
        // of 3.
        return SubTipoContaCaption(agr >= 90 ? agr - 90 : agr);
    }
    // Only the shown text is borrowed from Saldo; the other roles still work on this column's own
    // field.
    if (nome == QLatin1String("SaldoSomado") && role == Qt::DisplayRole) {
        const TField *saldo = ds->findField(QStringLiteral("Saldo"));
        return saldo ? ds->displayTextAt(index.row(), saldo->index()) : QVariant();
    }
    if (nome == QLatin1String("Negativo")) {
        // The empty text is what makes the delegate centre the warning picture.
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::DecorationRole)
            return ds->valueAt(index.row(), f).toInt() == 1 ? QVariant(IconeAviso()) : QVariant();
        if (role == Qt::ToolTipRole && ds->valueAt(index.row(), f).toInt() == 1)
            return valorDe(ds, index.row(), "SUB_TIPO_CONTA").toInt() == stCartaoCredito
                ? QStringLiteral("Limite disponível abaixo de 50,00")
                : QStringLiteral("Saldo negativo");
    }
    return TDataSetModel::data(index, role);
}

QVariant LancListModel::data(const QModelIndex &index, int role) const
{
    const TDataSet *ds = dataSet();
    const int f = fieldIndex(index.column());
    if (!ds || f < 0 || index.row() >= ds->loadedRecordCount())
        return TDataSetModel::data(index, role);
    const QString nome = ds->field(f).fieldName();
    if (nome == QLatin1String("DataMes") && role == Qt::DisplayRole)
        return TLancamentoData::DataMesTexto(ds->valueAt(index.row(), f).toDate(), m_hoje);
    const bool tipo = nome == QLatin1String("TIPO");
    const bool status = nome == QLatin1String("STATUS");
    const bool rec = nome == QLatin1String("RECONCILIADO");
    const bool imp = nome == QLatin1String("IMPORTADO");
    const bool anexo = nome == QLatin1String("QTDEANEXO");
    // These columns hold numbers that would mean nothing as text. Roles not handled in the switch,
    // such as alignment or font, still reach the base class.
    if (tipo || status || rec || imp || anexo) {
        const int v = ds->valueAt(index.row(), f).toInt();
        switch (role) {
        case Qt::DisplayRole:
            return QString();
        case Qt::DecorationRole:
            if (tipo)
                return IconeTipo(v);
            // For a state without a picture this is an empty icon inside a valid QVariant, so the
            // cell still counts as decorated and the delegate draws nothing in it.
            if (status)
                return IconeStatus(v);
            if (rec)
                return v == 1 ? QVariant(IconeReconciliado()) : QVariant();
            if (imp)
                return v == 1 ? QVariant(IconeImportado()) : QVariant();
            return v > 0 ? QVariant(IconeAnexo()) : QVariant();
        case Qt::ToolTipRole:
            if (tipo)
                return v == 0 ? QStringLiteral("Receita")
                              : v == 1 ? QStringLiteral("Despesa") : QStringLiteral("Transferência");
            if (status)
                return v == 1 ? QStringLiteral("Compensado") : v == 2 ? QStringLiteral("Cancelado") : QVariant();
            if (rec)
                return v == 1 ? QStringLiteral("Reconciliado") : QVariant();
            return {};
        default:
            break;
        }
    }
    return TDataSetModel::data(index, role);
}

// ---- delegate -------------------------------------------------------------------------

ContasGridDelegate::ContasGridDelegate(QTreeView *aTree, int anAlturaGrupo)
    : QStyledItemDelegate(aTree), m_tree(aTree), m_alturaGrupo(anAlturaGrupo)
{
}

QSize ContasGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool grupo = index.data(kit::GridGroupModel::IsGroupRole).toBool();
    const QVariant fonte = index.data(Qt::FontRole);
    const QFont f = fonte.isValid() ? qvariant_cast<QFont>(fonte) : option.font;
    // The key below leaves out the font family, so sizes measured with another base font have to
    // be dropped.
    if (!(option.font == m_fonte)) {
        m_fonte = option.font;
        m_medidas.clear();
    }
    // Packs what the size depends on into separate bits: column in 0 to 15, then group, picture,
    // bold and italic, then 8 bits each for point and pixel size. Column 2 with a picture in plain
    // 9 point gives 2 + 131072 + 9437184 = 9568258. Text is not in the key, so the first cell
    // measured sets the size for all cells that share it.
    const quint64 chave = quint64(index.column()) | (quint64(grupo) << 16)
                          | (quint64(index.data(Qt::DecorationRole).isValid()) << 17) | (quint64(f.bold()) << 18)
                          | (quint64(f.italic()) << 19) | (quint64(qMax(0, f.pointSize()) & 0xff) << 20)
                          | (quint64(qMax(0, f.pixelSize()) & 0xff) << 28);
    auto it = m_medidas.constFind(chave);
    if (it == m_medidas.constEnd())
        it = m_medidas.insert(chave, QStyledItemDelegate::sizeHint(option, index));
    QSize s = *it;
    const int linha = m_tree->fontMetrics().height();
    // A positive m_alturaGrupo fixes the height of group rows; otherwise a line of 15 pixels gives
    // at least 23.
    if (grupo) {
        s.setHeight(m_alturaGrupo > 0 ? m_alturaGrupo : std::max(s.height(), linha + 8));
        return s;
    }
    s.setHeight(std::max(s.height(), linha + 6));
    // Added after the cache lookup because the preview differs from row to row. Column 0 is
    // enough, as the tree takes the tallest cell for the row: with a 15-pixel line, a record of 21
    // grows to 40.
    if (index.column() == 0 && !index.data(kit::GridGroupModel::PreviewRole).toString().isEmpty())
        s.setHeight(s.height() + linha + 4);
    return s;
}

void ContasGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Picture-only cells show their picture centred.
    const QVariant deco = index.data(Qt::DecorationRole);
    if (deco.canConvert<QIcon>() && index.data(Qt::DisplayRole).toString().isEmpty()
        && !index.data(kit::GridGroupModel::IsGroupRole).toBool()) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The style still draws the background and selection, but without the icon, which would
        // otherwise appear a second time at its usual place.
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QIcon icon = qvariant_cast<QIcon>(deco);
        const QSize sz(16, 16);
        // Centres the icon in the first line, not in the whole row, so a preview below does not
        // pull it down: with a 15-pixel line and a row of 40, it starts (21 - 16) / 2 = 2 pixels
        // from the top instead of 12.
        const QRect r(option.rect.left() + (option.rect.width() - sz.width()) / 2,
                      option.rect.top() + (std::min(option.rect.height(), m_tree->fontMetrics().height() + 6) - sz.height()) / 2,
                      sz.width(), sz.height());
        icon.paint(painter, r);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QLabel *Rotulo(QWidget *parent, const QString &aTexto, const QString &aNome, int aPontos, bool Negrito,
               const QColor &aCor)
{
    auto *l = new QLabel(aTexto, parent);
    if (!aNome.isEmpty())
        l->setObjectName(aNome);
    // With no size and no bold the label sets no font of its own and goes on inheriting its
    // parent's.
    if (aPontos > 0 || Negrito) {
        QFont f = l->font();
        if (aPontos > 0)
            f.setPointSize(aPontos);
        f.setBold(Negrito);
        l->setFont(f);
    }
    if (aCor.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, aCor);
        l->setPalette(p);
    }
    return l;
}

void PintarFundo(QWidget *w, const QColor &c)
{
    // Without this flag a child widget does not fill itself with its Window colour, and the
    // palette change would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

} // namespace contas
