/*
 * Checks the window that announces a new version, for each update priority and for each way of
 * leaving it. init() sets the installed version and the download page, and replaces the form's
 * static hook for ending the program with a counter, so a test can see that the end was asked for
 * and still go on. byPriority() opens the window modally from one data row, compares its texts,
 * clicks one button, and afterwards looks at the opened addresses and the counter.
 * titleBarOnlyCloses() covers the close box.
 */
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "app/App.Consts.h"
#include "app/ui/TAtualizacaoAvisoForm.h"
#include "kit/TznButton.h"

#include <QLabel>
#include <QtTest>

class tst_TAtualizacaoAvisoForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        VersaoPrograma = TznVersionInfo(QStringLiteral("5.0.6.2941"));
        PaginaDownload = QStringLiteral("https://exemplo.com.br/baixar-5.0.html");
        // The hook is static and outlives a test, so it is set again here along with its counter.
        TAtualizacaoAvisoForm::FinalizarPrograma = [this] { ++m_finalizado; };
        m_finalizado = 0;
    }

    void byPriority_data()
    {
        // An empty line means that the priority label must be hidden; second is the caption of
        // btFechar, and ends is how often the program must be told to end.
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("ends");
        QTest::addRow("normal, later") << 0 << "" << "Instalar mais tarde" << false << 0;
        QTest::addRow("normal, download") << 0 << "" << "Instalar mais tarde" << true << 0;
        QTest::addRow("urgent, later") << 1 << "É importante atualizar o seu Talvoro Quarelo Plus 5.0"
                                       << "Instalar mais tarde" << false << 0;
        QTest::addRow("required, close application")
            << 2 << "Para continuar a execução é preciso executar a atualização mais recente" << "Fechar aplicação"
            << false << 1;
        // With a required update the program ends even when the user goes to the download page, so
        // both rows of priority 2 expect 1.
        QTest::addRow("required, download")
            << 2 << "Para continuar a execução é preciso executar a atualização mais recente" << "Fechar aplicação"
            << true << 1;
    }
    void byPriority()
    {
        QFETCH(int, priority);
        QFETCH(QString, line);
        QFETCH(QString, second);
        QFETCH(bool, download);
        QFETCH(int, ends);
        KitFakeShell shell;
        // A failed QCOMPARE only returns from the lambda. This flag is set after the last check,
        // so it stays false if any of them fails.
        bool checked = false;
        QVERIFY(kittest::DriveModal(
            [&] { TAtualizacaoAvisoForm::AvisarVersao("5.0.7.100", TznUpdatePriority(priority)); },
            [&](QWidget *d) {
                auto *form = qobject_cast<TAtualizacaoAvisoForm *>(d);
                QVERIFY(form);
                QCOMPARE(form->windowTitle(), QStringLiteral("Aviso de Nova Versão"));
                QCOMPARE(form->lbTitulo->text(), TituloProduto);
                QCOMPARE(form->lbVersaoInstalada->text(), QStringLiteral("Versão Instalada: 5.0.6.2941"));
                QCOMPARE(form->lbNovaVersao->text(),
                         QStringLiteral("Está disponível uma nova versão para download: 5.0.7.100"));
                QCOMPARE(form->lbPrioridade->isVisible(), !line.isEmpty());
                if (!line.isEmpty())
                    QCOMPARE(form->lbPrioridade->text(), line);
                if (priority == 2)
                    QCOMPARE(form->lbPrioridade->palette().color(QPalette::WindowText), QColor(255, 0, 0));
                QCOMPARE(form->btFechar->text(), second);
                QCOMPARE(form->btDownload->text(), QStringLiteral("Ir para página de download"));
                checked = true;
                // The click comes last because it closes the window and lets AvisarVersao return.
                QTest::mouseClick(download ? form->btDownload : form->btFechar, Qt::LeftButton);
            }));
        QVERIFY(checked);
        QCOMPARE(shell.OpenedUrls.size(), download ? 1 : 0);
        if (download)
            QCOMPARE(shell.OpenedUrls.first().toString(), PaginaDownload);
        QCOMPARE(m_finalizado, ends);
    }

    void titleBarOnlyCloses()
    {
        QVERIFY(kittest::DriveModal([] { TAtualizacaoAvisoForm::AvisarVersao("6.0.0.0", upRequired); },
                                    [](QWidget *d) { d->close(); }));
        // The close box does not end the program even for a required update, while the button
        // "Fechar aplicação" at the same priority counts 1.
        QCOMPARE(m_finalizado, 0);
    }

private:
    int m_finalizado = 0;
};

QTEST_MAIN(tst_TAtualizacaoAvisoForm)
#include "tst_TAtualizacaoAvisoForm.moc"
