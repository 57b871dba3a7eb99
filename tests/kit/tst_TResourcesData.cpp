/*
 * Checks the helpers of TResourcesData: the save dialog it configures, the colour it gives toggled
 * buttons, and the day, month and year pictures it puts on period buttons. The dialog tests run
 * Execute against a fake file chooser, which supplies the answers and records the requests. The
 * period tests need a TImagensDm alive beside the resources, because the button pictures are
 * compared with that store's lists.
 */
#include "KitTestResponder.h"

#include "kit/TImagensDm.h"
#include "kit/TResourcesData.h"
#include "kit/TSaveDialog.h"
#include "kit/TznButton.h"
#include "kit/znColors.h"

#include <QTest>

class tst_TResourcesData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveDialogFilter_data();
    void saveDialogFilter();
    void saveDialogRunsThroughTheGateway();
    void activeButtonColour();
    void periodButtons_data();
    void periodButtons();
    void pictureIntoImageList();
    void yearOutsideTheList();
};

void tst_TResourcesData::saveDialogFilter_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("filter");
    // A filter is a chain of label|pattern pairs, here the wanted extension followed by all files.
    // The two spaces after Arquivos are part of the expected text.
    QTest::addRow("xls") << "xls" << "Arquivos  MS Excel ( *.xls )|*.xls|Todos os arquivos ( *.* )|*.*";
    QTest::addRow("xlsx") << "xlsx" << "Arquivos  MS Excel ( *.xlsx )|*.xlsx|Todos os arquivos ( *.* )|*.*";
    QTest::addRow("csv") << "csv" << "Arquivos  CSV ( *.csv )|*.csv|Todos os arquivos ( *.* )|*.*";
    QTest::addRow("pdf") << "pdf" << "Arquivos  Adobe PDF ( *.pdf )|*.pdf|Todos os arquivos ( *.* )|*.*";
    QTest::addRow("outra: dois espaços depois de Arquivos")
        << "txt" << "Arquivos  ( *.txt )|*.txt|Todos os arquivos ( *.* )|*.*";
}

void tst_TResourcesData::saveDialogFilter()
{
    QFETCH(QString, ext);
    QFETCH(QString, filter);
    TResourcesData resources;
    TSaveDialog *dialog = resources.GetSaveDialog(ext, "Exportar");
    // GetSaveDialog hands back the dialog that resources already holds, not a new one, so each
    // call overwrites the settings of the call before.
    QCOMPARE(dialog, resources.dlgSaveDialog());
    QCOMPARE(dialog->Filter, filter);
    QCOMPARE(dialog->DefaultExt, ext);
    QCOMPARE(dialog->Title, QStringLiteral("Exportar"));
}

void tst_TResourcesData::saveDialogRunsThroughTheGateway()
{
    TResourcesData resources;
    QCOMPARE(resources.dlgSaveDialog()->Title, QStringLiteral("Salvar como"));
    KitFakeFileChooser files;
    // The answers are used in order: the first Execute gets the path, the second is cancelled.
    files.Preset("/tmp/lancamentos.csv").PresetCancel();

    TSaveDialog *dialog = resources.GetSaveDialog("csv", "Exportar lançamentos");
    dialog->FileName = "lancamentos.csv";
    QVERIFY(dialog->Execute());
    QCOMPARE(dialog->FileName, QStringLiteral("/tmp/lancamentos.csv"));
    // The request shows what the chooser really received, after the dialog's properties were
    // translated.
    const kit::FileChooserRequest r = files.Requests().constFirst();
    QCOMPARE(r.kind, kit::FileChooserKind::Save);
    QCOMPARE(r.title, QStringLiteral("Exportar lançamentos"));
    QCOMPARE(r.defaultSuffix, QStringLiteral("csv"));
    // Each label|pattern pair becomes "label (pattern)" and the pairs are joined with ";;", the
    // form Qt file dialogs expect.
    QCOMPARE(r.filter, QStringLiteral("Arquivos  CSV ( *.csv ) (*.csv);;Todos os arquivos ( *.* ) (*.*)"));

    // A cancelled run returns false and must leave the earlier FileName untouched.
    QVERIFY(!dialog->Execute());
    QCOMPARE(dialog->FileName, QStringLiteral("/tmp/lancamentos.csv"));
}

void tst_TResourcesData::activeButtonColour()
{
    TResourcesData resources;
    TznButton dia, mes;
    // The border is switched off first, so the DrawBorder check below proves that SetActiveBtColor
    // switches it on.
    dia.DownStyle()->SetDrawBorder(false);
    // The null entry between the two buttons must be skipped, and mes after it must still be
    // coloured.
    resources.SetActiveBtColor({&dia, nullptr, &mes});
    for (TznButton *b : {&dia, &mes}) {
        QCOMPARE(b->DownStyle()->Color(), QColor(36, 117, 155));
        QCOMPARE(b->DownStyle()->BorderColor(), QColor(36, 117, 155));
        QVERIFY(b->DownStyle()->DrawBorder());
    }
    // The toggled button is drawn in that colour (lightened by the down style's 65).
    mes.resize(90, 28);
    mes.SetDown(true);
    // Each channel moves 65 percent of its way to 255, so 36, 117, 155 becomes 178, 207, 220.
    QCOMPARE(mes.grab().toImage().pixelColor(4, 4), LightenColor(QColor(36, 117, 155), 65));
}

void tst_TResourcesData::periodButtons_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // The day caption is padded to two digits and the month is a lower-case Portuguese
    // abbreviation.
    QTest::addRow("5 de março de 2024") << QDate(2024, 3, 5) << "05" << "mar" << "2024";
    QTest::addRow("31 de dezembro de 2034") << QDate(2034, 12, 31) << "31" << "dez" << "2034";
    QTest::addRow("1º de fevereiro de 2010") << QDate(2010, 2, 1) << "01" << "fev" << "2010";
}

void tst_TResourcesData::periodButtons()
{
    QFETCH(QDate, today);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    TImagensDm images;
    TResourcesData resources;
    TznButton btDia, btMes, btAno;
    resources.AtualizarDataBtFiltros(&btDia, &btMes, &btAno, today);
    QCOMPARE(btDia.text(), day);
    QCOMPARE(btMes.text(), month);
    QCOMPARE(btAno.text(), year);
    // Each picture is the list's own one for that day, month and year.
    QCOMPARE(btDia.Style()->Glyph().toImage(), images.imgCalDias->Picture(today.day() - 1).toImage());
    QCOMPARE(btMes.Style()->Glyph().toImage(), images.imgCalMeses->Picture(today.month() - 1).toImage());
    QCOMPARE(btAno.Style()->Glyph().toImage(), images.imgCalAnos->Picture(today.year() - 2010).toImage());

    // Only the picture changes when the caption is kept.
    btMes.setText("Mês");
    // Passing false keeps the caption. The month has to change so that a new picture is expected;
    // from December 2034 it wraps to January, index 0.
    resources.AtualizarMesBtFiltro(today.addMonths(1), &btMes, false);
    QCOMPARE(btMes.text(), QStringLiteral("Mês"));
    QCOMPARE(btMes.Style()->Glyph().toImage(), images.imgCalMeses->Picture(today.addMonths(1).month() - 1).toImage());
}

// When the style already has an image list, the month is shown through list and index instead of a
// glyph: the list is swapped for imgCalMeses, July gives index 6, and the glyph stays null.
void tst_TResourcesData::pictureIntoImageList()
{
    TImagensDm images;
    TResourcesData resources;
    // Declared before the button, so the list is still alive when the button that refers to it is
    // destroyed.
    kit::ImageList other(QSize(24, 24));
    other.Add(QPixmap(24, 24));
    TznButton btMes;
    btMes.Style()->SetImages(&other);
    resources.AtualizarMesBtFiltro(QDate(2024, 7, 10), &btMes, true);
    QCOMPARE(btMes.Style()->Images(), images.imgCalMeses);
    QCOMPARE(btMes.Style()->ImageIndex(), 6);
    QVERIFY(btMes.Style()->Glyph().isNull());
}

void tst_TResourcesData::yearOutsideTheList()
{
    TImagensDm images;
    TResourcesData resources;
    TznButton btAno;
    // Year 2040 would be index 30, past the 25 pictures that end at 2034, so the expected picture
    // is one drawn by CalendarPicture.
    resources.AtualizarAnoBtFiltro(QDate(2040, 1, 1), &btAno);
    QCOMPARE(btAno.text(), QStringLiteral("2040"));
    QCOMPARE(btAno.Style()->Glyph().toImage(), TImagensDm::CalendarPicture(QString(), "2040").toImage());
    // Year 2009 would be index -1, the other side of the range; it too must give a caption and a
    // picture.
    resources.AtualizarAnoBtFiltro(QDate(2009, 6, 1), &btAno);
    QCOMPARE(btAno.text(), QStringLiteral("2009"));
    QVERIFY(!btAno.Style()->Glyph().isNull());
}

QTEST_MAIN(tst_TResourcesData)
#include "tst_TResourcesData.moc"
