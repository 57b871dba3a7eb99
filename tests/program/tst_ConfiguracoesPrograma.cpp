// "Configurações..." of the program's main window opens the settings dialog; a colour
// confirmed there repaints the side bar.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"
#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

// Starts the whole program on temporary folders, triggers the menu action and answers the dialog
// from inside its own modal run. The checks then follow the confirmed colour from the stored
// setting to the side bar and a module button. They need the click on btOK, which ends the dialog,
// to come first.
class tst_ConfiguracoesPrograma : public QObject
{
    Q_OBJECT

private slots:
    void configuracoesAbreODialogo()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QTemporaryDir root;
        QVERIFY(programa::PrepararPastas(root));
        KitTestResponder user;

        QVERIFY(programa::Iniciar());
        auto *form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(form);
        auto *config = form->pmnConfig->findChild<QAction *>("mnConfiguracoes");
        QVERIFY(config->isEnabled());
        QVERIFY(kittest::DriveModal([&] { config->trigger(); }, [](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("ConfigComForm"));
            auto *cor = kittest::Find<QComboBox>(d, QStringLiteral("cbCorPainel"));
            // The item's data holds the colour with red in the lowest byte: 11887876 is 181 *
            // 65536 + 101 * 256 + 4, hence QColor(4, 101, 181) below.
            cor->setCurrentIndex(cor->findData(11887876));
            kittest::Find<TznButton>(d, QStringLiteral("btOK"))->click();
        }));
        QCOMPARE(Settings->PainelNavColor(), QColor(4, 101, 181));
        QCOMPARE(form->pnBkSideBar->palette().color(QPalette::Window), QColor(4, 101, 181));
        QCOMPARE(form->BotaoModulo(11)->Style()->Color(), QColor(4, 101, 181));
        // The responder must have recorded no request, so the change went through without a
        // further question.
        QCOMPARE(user.Requests().size(), 0);

        programa::Encerrar();
    }
};

QTEST_MAIN(tst_ConfiguracoesPrograma)
#include "tst_ConfiguracoesPrograma.moc"
