/*
 * Takes the splash window through one full showing, driven by its static ShowSplash, Instance and
 * CloseSplash. The instance is read twice over: first through its labels, sizes and palettes, then
 * through a grabbed image, which shows that the text was really painted. CloseSplash is also
 * called with nothing open, before and after the showing, and must be harmless both times.
 */
#include "app/App.Consts.h"
#include "app/ui/TSplashForm.h"
#include "kit/TImagensDm.h"
#include "kit/TWqColorUtil.h"
#include "base/kxWindows.h"

#include <QLabel>
#include <QtTest>

class tst_TSplashForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showAndClose()
    {
        TImagensDm images;
        TSplashForm::CloseSplash();  // nothing shown: nothing happens
        TSplashForm::ShowSplash();
        TSplashForm *splash = TSplashForm::Instance();
        QVERIFY(splash && splash->isVisible());
        QCOMPARE(splash->size(), QSize(723, 404));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        // Its own task-bar button: a top-level window, not a tool or splash-screen window.
        QCOMPARE(splash->windowType(), Qt::Window);
        QCOMPARE(splash->lbProduto->text(), NomeProdutoEdicao);
        QCOMPARE(splash->lbVersao->text(), "Versão " + ProgramFileVersion());
        QCOMPARE(splash->lbVersaoGrande->text(), VersaoProduto);
        QCOMPARE(splash->lbVersaoGrande->palette().color(QPalette::WindowText), CorEdicao);
        QCOMPARE(splash->pnOuter->palette().color(QPalette::Window), CorEdicao);
        QCOMPARE(splash->pnConteudo->palette().color(QPalette::Window), WqColorUtil().GetLightColor(CorEdicao, 70));
        QVERIFY(splash->lbDireitos->text().contains(QString::number(QDate::currentDate().year())));
        QCOMPARE(splash->lbReservados->text(), QStringLiteral("Todos os direitos reservados."));
        QVERIFY(!splash->imgLogo->pixmap().isNull());

        // Painted at once: the large version number shows in the edition colour.
        const QImage shot = splash->grab().toImage();
        // geometry() is relative to the label's parent, while the grabbed image starts at the
        // splash's own corner, so the rectangle is shifted by the parent's position within the
        // splash.
        const QRect big = splash->lbVersaoGrande->geometry().translated(splash->lbVersaoGrande->parentWidget()->mapTo(splash, QPoint()));
        // Every second pixel is sampled both ways, so 200 hits stand for roughly 800 pixels of
        // exactly CorEdicao; blended edge pixels do not count.
        int edition = 0;
        for (int y = big.top(); y < big.bottom(); y += 2)
            for (int x = big.left(); x < big.right(); x += 2)
                edition += shot.pixelColor(x, y) == CorEdicao;
        QVERIFY2(edition > 200, qPrintable(QString::number(edition)));

        TSplashForm::CloseSplash();
        // From here the splash pointer taken above must not be used.
        QVERIFY(!TSplashForm::Instance());
        TSplashForm::CloseSplash();
    }
};

QTEST_MAIN(tst_TSplashForm)
#include "tst_TSplashForm.moc"
