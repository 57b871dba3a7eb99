/*
 * Builds the program's pictures in memory. Small helpers each draw one pixmap, and the constructor
 * creates the lists and runs those helpers through fill, so a picture's position in its list is
 * the number by which other code asks for it. The finished object is published in ImagensDm and
 * withdrawn by the destructor, so users have to test that pointer for null. A QApplication must
 * exist beforehand, because the pixmaps, the style's icons and the font depend on it.
 */
#include "kit/TImagensDm.h"

#include "data/BrFormat.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

TImagensDm *ImagensDm = nullptr;

namespace {

// The standard icons the generic toolbar lists cycle through.
const QStyle::StandardPixmap kToolbarIcons[] = {
    QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton, QStyle::SP_DialogOpenButton, QStyle::SP_TrashIcon,
    QStyle::SP_FileDialogNewFolder, QStyle::SP_BrowserReload, QStyle::SP_DialogApplyButton,
    QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton, QStyle::SP_ArrowUp, QStyle::SP_ArrowDown,
    QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight, QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView,
    QStyle::SP_DirIcon, QStyle::SP_ComputerIcon, QStyle::SP_DriveHDIcon, QStyle::SP_MessageBoxInformation,
    QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
    QStyle::SP_DesktopIcon, QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView,
    QStyle::SP_DialogResetButton, QStyle::SP_DialogDiscardButton, QStyle::SP_DialogYesButton,
    QStyle::SP_DialogNoButton, QStyle::SP_MediaPlay, QStyle::SP_MediaStop, QStyle::SP_BrowserStop,
    QStyle::SP_FileDialogToParent, QStyle::SP_DirHomeIcon, QStyle::SP_CommandLink,
};

const QColor kPalette[] = {
    QColor(36, 117, 155), QColor(76, 160, 76), QColor(200, 60, 50), QColor(234, 170, 106), QColor(120, 90, 170),
    QColor(0, 128, 192), QColor(185, 0, 0), QColor(110, 110, 110), QColor(230, 190, 40), QColor(20, 150, 140),
    QColor(160, 82, 45), QColor(90, 90, 200), QColor(60, 60, 60),
};

// Wraps around the 13 colours, so 13 gives the first one again. The index must not be negative,
// since % would then give a negative position.
QColor paletteColor(int i)
{
    return kPalette[i % int(std::size(kPalette))];
}

// A new QPixmap has undefined contents, so it is cleared to transparent before anything is painted
// on it.
QPixmap blank(int w, int h)
{
    QPixmap pix(w, h);
    pix.fill(Qt::transparent);
    return pix;
}

// Declared ahead because standardIcon falls back on it.
QPixmap lettered(int w, int h, const QColor &color, const QString &text, bool rounded = true);

// Wraps around the 35 entries of kToolbarIcons, so index 35 shows the same icon as 0. Only the
// fallback square tells them apart, as its number is i + 1.
QPixmap standardIcon(int i, int size)
{
    static QHash<int, QIcon> icons; // the style builds each icon once
    const QStyle::StandardPixmap which = kToolbarIcons[i % int(std::size(kToolbarIcons))];
    // The cache key is the icon itself and not i, so repeated indexes and all requested sizes
    // share one QIcon.
    auto it = icons.find(which);
    if (it == icons.end())
        it = icons.insert(which, QApplication::style()->standardIcon(which));
    const QPixmap pix = it->pixmap(size, size);
    // A style without that icon gets a numbered square instead.
    return pix.isNull() ? lettered(size, size, paletteColor(i), QString::number(i + 1)) : pix;
}

// One colour turned to flat black or white, keeping the shape.
QPixmap mono(const QPixmap &pix, const QColor &color)
{
    QPixmap out = blank(pix.width(), pix.height());
    QPainter p(&out);
    p.drawPixmap(0, 0, pix);
    // SourceIn keeps the alpha already painted and replaces only the colour, so soft edges stay
    // soft. The picture must be drawn before this mode is set, or there would be no shape to fill.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

QPixmap dot(int size, const QColor &color)
{
    QPixmap pix = blank(size, size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(130));
    p.setBrush(color);
    // A fifth of the size stays free on each side: at 16 pixels the margin is 3.2 and the dot 9.6
    // across.
    const qreal m = size / 5.0;
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
    return pix;
}

QPixmap lettered(int w, int h, const QColor &color, const QString &text, bool rounded)
{
    QPixmap pix = blank(w, h);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    if (rounded)
        p.drawRoundedRect(r, w / 6.0, h / 6.0);
    else
        p.drawEllipse(r);
    QFont f = QApplication::font();
    f.setBold(true);
    // Texts of three or more characters get a smaller font so they fit the width. At height 32,
    // "033" gets int(10.88) = 10 pixels, while one or two characters would get 16. The floor of 6
    // keeps small pictures legible.
    f.setPixelSize(qMax(6, int(h * (text.size() > 2 ? 0.34 : 0.5))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
    return pix;
}

// State 0 draws just the empty box, 1 adds a tick, 2 a filled square, and 3 greys the frame and
// the background. The numbers are the positions in imgCheckState, so the order must stay.
QPixmap checkBox(int size, int state)
{
    QPixmap pix = blank(size, size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2.5, 2.5, size - 5, size - 5);
    p.setPen(state == 3 ? QColor(170, 170, 170) : QColor(90, 90, 90));
    p.setBrush(state == 3 ? QColor(235, 235, 235) : Qt::white);
    p.drawRect(r);
    if (state == 1) {
        p.setPen(QPen(QColor(36, 117, 155), 2));
        // At size 16 the box spans 2.5 to 13.5, and the tick runs from (4.5, 8) through (7, 11.5)
        // to (11.5, 4.5).
        p.drawPolyline(QPolygonF{QPointF(r.left() + 2, r.center().y()), QPointF(r.center().x() - 1, r.bottom() - 2),
                                 QPointF(r.right() - 2, r.top() + 2)});
    } else if (state == 2) {
        p.fillRect(r.adjusted(3, 3, -3, -3), QColor(120, 120, 120));
    }
    return pix;
}

QPixmap fileType(int size, const QString &label, const QColor &color)
{
    QPixmap pix = blank(size, size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 32 the sheet is 24 wide and starts at x = 4, with 8 pixels cut off its top right
    // corner.
    const qreal w = size * 0.75, x = (size - w) / 2, fold = size * 0.25;
    QPainterPath sheet;
    sheet.moveTo(x, 0.5);
    sheet.lineTo(x + w - fold, 0.5);
    sheet.lineTo(x + w, fold);
    sheet.lineTo(x + w, size - 0.5);
    sheet.lineTo(x, size - 0.5);
    sheet.closeSubpath();
    p.setPen(QColor(130, 130, 130));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // The label band sticks out a little on both sides of the sheet yet stays inside the picture:
    // at size 32 it runs from 1.44 to 30.56. It is painted after the sheet so that it covers it.
    const QRectF band(x - size * 0.08, size * 0.5, w + size * 0.16, size * 0.32);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(band);
    QFont f = QApplication::font();
    f.setBold(true);
    // The floor matters for the small list: at size 16 the band is 5.12 high, which would give 4
    // pixels.
    f.setPixelSize(qMax(5, int(band.height() * 0.8)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, label);
    return pix;
}

QPixmap flag(int size, const QColor &color)
{
    QPixmap pix = blank(size, size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.drawLine(QPointF(size * 0.2, size * 0.1), QPointF(size * 0.2, size * 0.95));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(size * 0.25, size * 0.12, size * 0.6, size * 0.4));
    return pix;
}

// Calls make with 0 to count - 1 in order, so in a list that starts empty, picture i is the one
// make(i) drew. The call happens at once, which is why the lambdas below may capture locals by
// reference.
void fill(kit::ImageList *list, int count, const std::function<QPixmap(int)> &make)
{
    for (int i = 0; i < count; ++i)
        list->Add(make(i));
}

} // namespace

// Static, so it also serves as a fallback while no TImagensDm exists. An empty top text leaves the
// red band blank.
QPixmap TImagensDm::CalendarPicture(const QString &top, const QString &big, int size)
{
    QPixmap pix = blank(size, size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF leaf(0.5, 0.5, size - 1, size - 1);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(Qt::white);
    p.drawRoundedRect(leaf, 2, 2);
    const QRectF band(1, 1, size - 2, size * 0.3);
    p.fillRect(band, QColor(200, 60, 50));
    QFont f = QApplication::font();
    f.setBold(true);
    if (!top.isEmpty()) {
        f.setPixelSize(qMax(5, int(band.height() * 0.85)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(band, Qt::AlignCenter, top);
    }
    const QRectF body(1, band.bottom(), size - 2, size - band.bottom() - 1);
    // Longer texts shrink to fit. At size 24 the body is 14.8 high, so "31" gets int(10.36) = 10
    // pixels and "2034" gets int(6.66) = 6.
    f.setPixelSize(qMax(6, int(body.height() * (big.size() > 2 ? 0.45 : 0.7))));
    p.setFont(f);
    p.setPen(QColor(50, 50, 50));
    p.drawText(body, Qt::AlignCenter, big);
    return pix;
}

TImagensDm::TImagensDm(QObject *parent)
    : QObject(parent)
{
    // Without a height the pictures are square. Each list is a child of this object and is deleted
    // with it.
    auto list = [this](const char *name, int w, int h = -1) {
        auto *l = new kit::ImageList(QSize(w, h < 0 ? w : h), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    cxImageList_16 = list("cxImageList_16", 16);
    cxImageList_20 = list("cxImageList_20", 20);
    cxImageList_20_black = list("cxImageList_20_black", 20);
    cxImageList_24 = list("cxImageList_24", 24);
    cxImageList_48 = list("cxImageList_48", 48);
    imgTipos_16 = list("imgTipos_16", 16);
    imgStatus_16 = list("imgStatus_16", 16);
    imgStatus_32 = list("imgStatus_32", 32);
    imgCalMeses = list("imgCalMeses", 24);
    imgCalDias = list("imgCalDias", 24);
    imgCalAnos = list("imgCalAnos", 24);
    imgCalendar_24 = list("imgCalendar_24", 24);
    imgTipoPlanConta = list("imgTipoPlanConta", 16);
    imgCCusto = list("imgCCusto", 16);
    imgCheckState = list("imgCheckState", 16);
    imgModules = list("imgModules", 32);
    imgModulos_24_W = list("imgModulos_24_W", 24);
    imgLogo64 = list("imgLogo64", 64);
    imgLogo128 = list("imgLogo128", 128);
    imgTipoArquivos = list("imgTipoArquivos", 32);
    imgTipoArquivos_16 = list("imgTipoArquivos_16", 16);
    imgBandeira20 = list("imgBandeira20", 20);
    imgSmall_16 = list("imgSmall_16", 16);
    imgSmall_16_w = list("imgSmall_16_w", 16);
    imgBottomSelBt = list("imgBottomSelBt", 200, 2);

    fill(cxImageList_16, 115, [](int i) { return standardIcon(i, 16); });
    fill(cxImageList_20, 9, [](int i) { return standardIcon(i, 20); });
    fill(cxImageList_20_black, 10, [](int i) { return mono(standardIcon(i, 20), QColor(30, 30, 30)); });
    fill(cxImageList_24, 86, [](int i) { return standardIcon(i, 24); });
    fill(cxImageList_48, 7, [](int i) { return standardIcon(i, 48); });
    fill(imgTipos_16, 5, [](int i) { return dot(16, paletteColor(i)); });
    fill(imgStatus_16, 13, [](int i) { return dot(16, paletteColor(i)); });
    fill(imgStatus_32, 6, [](int i) { return dot(32, paletteColor(i)); });
    // Index 0 is month 1; AtualizarMesBtFiltro relies on this when it asks for month() - 1.
    fill(imgCalMeses, 12, [](int i) { return CalendarPicture(QString(), BrFormat::monthShortName(i + 1)); });
    fill(imgCalDias, 31, [](int i) { return CalendarPicture(QString(), QString::number(i + 1)); });
    // The first year, 2010, is also written in AtualizarAnoBtFiltro, which subtracts it to find
    // the index. Both places must change together.
    fill(imgCalAnos, 25, [](int i) { return CalendarPicture(QString(), QString::number(2010 + i)); });
    fill(imgCalendar_24, 15, [](int i) { return CalendarPicture(QString(), QString::number(i + 1)); });
    // The count must not exceed the number of letters, since it indexes them directly. The same
    // holds for kinds below.
    fill(imgTipoPlanConta, 4, [](int i) { return lettered(16, 16, paletteColor(i), QStringList{"R", "D", "+", "-"}[i]); });
    fill(imgCCusto, 2, [](int i) { return lettered(16, 16, paletteColor(i + 4), QStringLiteral("C")); });
    fill(imgCheckState, 4, [](int i) { return checkBox(16, i); });
    // Offset 15 picks the folder, computer and drive icons of kToolbarIcons, so reordering that
    // table changes this list. The small lists below take the up, down and left arrows in the same
    // way, from 9.
    fill(imgModules, 3, [](int i) { return standardIcon(i + 15, 32); });
    fill(imgModulos_24_W, 20, [](int i) { return mono(standardIcon(i, 24), Qt::white); });
    const QColor logo(234, 170, 106);
    // Picture 1 gets the fixed logo colour instead of a palette one, because GetLogo asks for
    // index 1.
    fill(imgLogo64, 7, [&](int i) { return lettered(64, 64, i == 1 ? logo : paletteColor(i), QStringLiteral("T")); });
    fill(imgLogo128, 7, [&](int i) { return lettered(128, 128, i == 1 ? logo : paletteColor(i), QStringLiteral("T")); });
    const QStringList kinds{"PDF", "DOC", "XLS", "IMG", "TXT", "ZIP", "?"};
    fill(imgTipoArquivos, 7, [&](int i) { return fileType(32, kinds[i], paletteColor(i + 2)); });
    fill(imgTipoArquivos_16, 7, [&](int i) { return fileType(16, kinds[i], paletteColor(i + 2)); });
    fill(imgBandeira20, 7, [](int i) { return flag(20, paletteColor(i)); });
    fill(imgSmall_16, 3, [](int i) { return standardIcon(i + 9, 16); });
    fill(imgSmall_16_w, 3, [](int i) { return mono(standardIcon(i + 9, 16), Qt::white); });
    // Picture 0 is fully transparent and picture 1 is the coloured bar, both the same size.
    imgBottomSelBt->Add(blank(200, 2));
    QPixmap bar(200, 2);
    bar.fill(QColor(36, 117, 155));
    imgBottomSelBt->Add(bar);

    const QStringList banks{"033", "341", "001", "748", "237", "104", "004", "077"};
    // Passing false for rounded draws these as circles rather than rounded squares.
    for (int i = 0; i < banks.size(); ++i)
        imgLogoBancos.insert(banks[i], lettered(32, 32, paletteColor(i), banks[i], false));

    // Set last, so that code reading ImagensDm finds all lists filled.
    ImagensDm = this;
}

TImagensDm::~TImagensDm()
{
    // Clears the pointer only if it still refers to this object, so a newer instance stays
    // published. The lists themselves go later, in the QObject destructor.
    if (ImagensDm == this)
        ImagensDm = nullptr;
}

// A null list or label makes this a no-op, and the logo methods inherit that because they all end
// here.
void TImagensDm::GetCxImage(kit::ImageList *aSource, QLabel *aTarget, int anIndex) const
{
    if (aSource && aTarget)
        aTarget->setPixmap(aSource->Picture(anIndex));
}

void TImagensDm::GetLogo(kit::ImageList *aSource, QLabel *aTarget) const
{
    GetCxImage(aSource, aTarget, 1);
}

void TImagensDm::GetLogo_64(QLabel *aTarget) const
{
    GetLogo(imgLogo64, aTarget);
}

void TImagensDm::GetLogo_128(QLabel *aTarget) const
{
    GetLogo(imgLogo128, aTarget);
}
