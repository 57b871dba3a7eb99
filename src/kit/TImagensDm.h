#pragma once
// Every picture list of the program. The pictures are drawn here at start-up (Qt's
// standard icons and simple drawn shapes), so the program ships no image collection.

#include "kit/ImageList.h"

#include <QMap>
#include <QObject>

class QLabel;

class TImagensDm : public QObject
{
    Q_OBJECT
public:
    explicit TImagensDm(QObject *parent = nullptr);
    ~TImagensDm() override;

    kit::ImageList *cxImageList_16;
    kit::ImageList *cxImageList_20;
    kit::ImageList *cxImageList_20_black;
    kit::ImageList *cxImageList_24;
    kit::ImageList *cxImageList_48;
    kit::ImageList *imgTipos_16;
    kit::ImageList *imgStatus_16;
    kit::ImageList *imgStatus_32;
    kit::ImageList *imgCalMeses;      // one per month, "jan" .. "dez"
    kit::ImageList *imgCalDias;       // one per day, 1 .. 31
    kit::ImageList *imgCalAnos;       // the years 2010 .. 2034
    kit::ImageList *imgCalendar_24;
    kit::ImageList *imgTipoPlanConta;
    kit::ImageList *imgCCusto;
    kit::ImageList *imgCheckState;    // unchecked, checked, grayed, disabled
    kit::ImageList *imgModules;
    kit::ImageList *imgModulos_24_W;
    kit::ImageList *imgLogo64;        // picture 1 is the product logo
    kit::ImageList *imgLogo128;
    kit::ImageList *imgTipoArquivos;
    kit::ImageList *imgTipoArquivos_16;
    kit::ImageList *imgBandeira20;
    kit::ImageList *imgSmall_16;
    kit::ImageList *imgSmall_16_w;
    kit::ImageList *imgBottomSelBt;
    // Bank logos keyed by the bank's code ("033", "341", "001", "748", "237", "104", "004", "077").
    QMap<QString, QPixmap> imgLogoBancos;

    // Picture anIndex of aSource into the image control (alpha kept).
    void GetCxImage(kit::ImageList *aSource, QLabel *aTarget, int anIndex) const;
    // Picture 1 of aSource, the product logo.
    void GetLogo(kit::ImageList *aSource, QLabel *aTarget) const;
    void GetLogo_64(QLabel *aTarget) const;
    void GetLogo_128(QLabel *aTarget) const;

    // A calendar leaf with a small top line and a large text, as the calendar lists hold
    // (also for a year the year list does not hold).
    static QPixmap CalendarPicture(const QString &top, const QString &big, int size = 24);
};

// The one global instance (set while a TImagensDm exists).
extern TImagensDm *ImagensDm;
