// What is new: shown once after start-up unless the user turned it off, always from the menu.

#include "ModalDriver.h"
#include "app/ui/TNovidadesImagensForm.h"
#include "app/TSettings.h"
#include "kit/TznButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class tst_TNovidadesImagensForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_root;
    int mostrar() const { return Settings->LoadIntUserProp("Ajuda", "MostrarNovidades", -1); }

    // Opens the slides (CheckOp as given); when they show, optionally ticks or clears the box
    // and closes. True when they were shown.
    static bool ver(bool checkOp, int setBox = -1, bool closeByTitleBar = false)
    {
        bool shown = false;
        kittest::DriveModal([&] { TNovidadesImagensForm::VerNovidades(checkOp); }, [&](QWidget *d) {
            shown = true;
            auto *form = qobject_cast<TNovidadesImagensForm *>(d);
            if (setBox >= 0)
                form->chkNaoExibir->setChecked(setBox == 1);
            if (closeByTitleBar)
                form->close();
            else
                QTest::mouseClick(form->btFechar, Qt::LeftButton);
        }, 3000);
        return shown;
    }

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
    }
    void cleanup()
    {
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void windowAndSlides()
    {
        TNovidadesImagensForm form(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Confira as novidades do Talvoro Quarelo Plus 5.0"));
        QCOMPARE(form.size(), QSize(1079, 597));
        QCOMPARE(form.QuantidadeSlides(), 6);
        QCOMPARE(form.SlideAtual(), 0);
        QCOMPARE(form.chkNaoExibir->text(), QStringLiteral("Não exibir mais este aviso ao iniciar"));
        QCOMPARE(form.btFechar->text(), QStringLiteral("Fechar"));
        const QImage first = form.imgSlider->pixmap().toImage();
        QTest::mouseClick(form.btProximo, Qt::LeftButton);
        QCOMPARE(form.SlideAtual(), 1);
        QVERIFY(form.imgSlider->pixmap().toImage() != first);
        QTest::mouseClick(form.btAnterior, Qt::LeftButton);
        QTest::mouseClick(form.btAnterior, Qt::LeftButton);
        QCOMPARE(form.SlideAtual(), 5);  // wraps around
    }

    void shownOnceUnlessTurnedOff()
    {
        // First start: preference absent (1) -> shown; closing with the box clear stores 1.
        QVERIFY(ver(true));
        QCOMPARE(mostrar(), 1);
        // Ticking the box turns it off for the next starts.
        QVERIFY(ver(true, 1));
        QCOMPARE(mostrar(), 0);
        // Not shown: returns at once (a dialog left open would be closed by the watchdog and fail).
        TNovidadesImagensForm::VerNovidades(true);
        QVERIFY(!QApplication::activeModalWidget());
        // From the help menu it shows anyway, with the box ticked; closing stores its state again.
        bool ticked = false;
        kittest::DriveModal([] { TNovidadesImagensForm::VerNovidades(false); }, [&](QWidget *d) {
            auto *form = qobject_cast<TNovidadesImagensForm *>(d);
            ticked = form->chkNaoExibir->isChecked();
            form->chkNaoExibir->setChecked(false);
            form->close();  // the title bar's close stores too
        });
        QVERIFY(ticked);
        QCOMPARE(mostrar(), 1);
        QVERIFY(ver(true, -1, true));
    }
};

QTEST_MAIN(tst_TNovidadesImagensForm)
#include "tst_TNovidadesImagensForm.moc"
