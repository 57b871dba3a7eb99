/*
 * Checks the picture store TImagensDm against a fixed table of image lists, and checks the logo
 * and calendar pictures it puts into labels. Every table row builds a fresh store, finds the list
 * by its object name and compares count, cell size and each picture. The last test also follows
 * the global ImagensDm pointer, which is set while a store lives and null before and after.
 */
#include "kit/TImagensDm.h"

#include <QLabel>
#include <QTest>

class tst_TImagensDm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lists_data();
    void lists();
    void logoAndPictures();
};

void tst_TImagensDm::lists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    // Columns are object name, cell width, cell height and picture count, so a list that gains a
    // picture needs its count raised here.
    const struct { const char *name; int w, h, count; } rows[] = {
        {"cxImageList_16", 16, 16, 115}, {"cxImageList_20", 20, 20, 9}, {"cxImageList_20_black", 20, 20, 10},
        {"cxImageList_24", 24, 24, 86}, {"cxImageList_48", 48, 48, 7}, {"imgTipos_16", 16, 16, 5},
        {"imgStatus_16", 16, 16, 13}, {"imgStatus_32", 32, 32, 6}, {"imgCalMeses", 24, 24, 12},
        {"imgCalDias", 24, 24, 31}, {"imgCalAnos", 24, 24, 25}, {"imgCalendar_24", 24, 24, 15},
        {"imgTipoPlanConta", 16, 16, 4}, {"imgCCusto", 16, 16, 2}, {"imgCheckState", 16, 16, 4},
        {"imgModules", 32, 32, 3}, {"imgModulos_24_W", 24, 24, 20}, {"imgLogo64", 64, 64, 7},
        {"imgLogo128", 128, 128, 7}, {"imgTipoArquivos", 32, 32, 7}, {"imgTipoArquivos_16", 16, 16, 7},
        {"imgBandeira20", 20, 20, 7}, {"imgSmall_16", 16, 16, 3}, {"imgSmall_16_w", 16, 16, 3},
        {"imgBottomSelBt", 200, 2, 2},
    };
    for (const auto &r : rows)
        QTest::addRow("%s", r.name) << QString::fromLatin1(r.name) << QSize(r.w, r.h) << r.count;
}

void tst_TImagensDm::lists()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, count);
    TImagensDm images;
    // The lookup goes by object name at run time, so a renamed list still compiles and shows up as
    // a null pointer at the next check.
    auto *list = images.findChild<kit::ImageList *>(name);
    QVERIFY(list);
    QCOMPARE(list->Count(), count);
    QCOMPARE(list->Size(), size);
    for (int i = 0; i < count; ++i) {
        const QPixmap p = list->Picture(i);
        QVERIFY2(!p.isNull(), qPrintable(QString::number(i)));
        QCOMPARE(p.size(), size);
    }
}

void tst_TImagensDm::logoAndPictures()
{
    QVERIFY(!ImagensDm);
    {
        // The inner block ends the store's life before the last check of the pointer.
        TImagensDm images;
        QCOMPARE(ImagensDm, &images);
        QLabel logo;
        images.GetLogo_128(&logo);
        QCOMPARE(logo.pixmap().toImage(), images.imgLogo128->Picture(1).toImage());
        images.GetLogo_64(&logo);
        QCOMPARE(logo.pixmap().size(), QSize(64, 64));
        QVERIFY(logo.pixmap().hasAlphaChannel());
        // Picture indexes start at 0, so 11 is the last of the twelve months.
        images.GetCxImage(images.imgCalMeses, &logo, 11);
        QCOMPARE(logo.pixmap().toImage(), images.imgCalMeses->Picture(11).toImage());
        // Different months draw differently.
        QVERIFY(images.imgCalMeses->Picture(0).toImage() != images.imgCalMeses->Picture(1).toImage());
        // The comparison depends on order: the keys must come out ascending.
        QCOMPARE(images.imgLogoBancos.keys(),
                 (QStringList{"001", "004", "033", "077", "104", "237", "341", "748"}));
    }
    QVERIFY(!ImagensDm);
}

QTEST_MAIN(tst_TImagensDm)
#include "tst_TImagensDm.moc"
