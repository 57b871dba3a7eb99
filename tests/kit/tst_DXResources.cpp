/*
 * Checks that Qt's own dialogs and the kit's widget texts speak Brazilian Portuguese. Qt Test runs
 * initTestCase first, and a failure there stops the remaining cases, which rely on the
 * translations being installed on qApp. The dialog case then compares captions and number formats,
 * while the last case reads the kit's text constants and panel colour directly.
 */
#include "ModalDriver.h"

#include "kit/DXResources.h"
#include "base/znDialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

class tst_DXResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qtDialogSpeaksPortuguese();
    void ourWidgetTexts();
};

void tst_DXResources::initTestCase()
{
    QVERIFY2(DXResources::InstalarTraducoes(qApp), "qtbase_pt_BR.qm (qt6-translations-l10n) not found");
}

void tst_DXResources::qtDialogSpeaksPortuguese()
{
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));

    // The platform's own Yes/No/Cancel box, driven for real.
    QStringList captions;
    int result = -1;
    // The first callable blocks inside the modal box and the second runs while that box is open.
    // The click on btCancel is what lets the first return and fill in result.
    QVERIFY(kittest::DriveModal([&] { result = ConfirmYesNoCancel(QStringLiteral("Salvar as alterações?")); },
                                [&](QWidget *box) {
                                    for (const char *name : {"btYes", "btNo", "btCancel"})
                                        captions << kittest::Find<QAbstractButton>(box, name)->text();
                                    QTest::mouseClick(kittest::Find<QAbstractButton>(box, "btCancel"), Qt::LeftButton);
                                }));
    QCOMPARE(captions, (QStringList{"&Sim", "&Não", "Cancelar"}));
    // Cancel comes back as 2; the starting -1 would show that no answer was stored.
    QCOMPARE(result, 2);

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The mnemonic mark is dropped before comparing, as its presence and place are not what is
    // checked.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text().remove('&'), QStringLiteral("Salvar"));
}

void tst_DXResources::ourWidgetTexts()
{
    QCOMPARE(DXResources::scxGridNoDataInfoText, u"<Sem itens para exibir>");
    QCOMPARE(DXResources::scxGridGroupByBoxCaption, u"Arraste uma coluna até aqui para agrupar por ela");
    QCOMPARE(DXResources::scxGridDeletingFocusedConfirmationText, u"Tem certeza de que deseja apagar o item selecionado?");
    // The text is a printf format with two places for numbers, filled here with 1 and 9. The
    // temporary UTF-8 bytes live until the whole expression ends, so the pointer stays valid
    // during the call.
    QCOMPARE(QString::asprintf(DXResources::sdxPrintDialogPageNumbersOutOfRange.toString().toUtf8().constData(), 1, 9),
             QStringLiteral("Números de página fora da faixa (1 - 9)"));
    QCOMPARE(DXResources::CorPainel(), QColor(245, 245, 245));
}

QTEST_MAIN(tst_DXResources)
#include "tst_DXResources.moc"
