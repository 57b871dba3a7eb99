// The about box with the terms of use and the outside-component notices, over a real data
// file and a loopback update server.

#include "HttpTestServer.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"
#include "app/App.Consts.h"
#include "app/ui/TAvisoTercFrm.h"
#include "app/TSettings.h"
#include "app/znVersion.h"
#include "app/ui/TSobreForm.h"
#include "app/ui/TTermoUsoFrm.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "base/kxWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

// init and cleanup give every test its own folders, settings and image module. A data file and
// connection are made only by the two tests that open the box through ShowSobre; the others build
// the forms directly or, for the notices, need no data.
class tst_TSobreForm : public QObject
{
    Q_OBJECT

private:
    // Holds the folders named by the two environment variables. cleanup leaves it in place, and
    // the next init replaces it with a fresh one.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TestDataFile> m_file;
    // Opened on m_file, so it has to be released before that file is.
    std::unique_ptr<TConnection> m_connection;
    std::unique_ptr<TImagensDm> m_images;

    // DB_VERSAO as the file holds it, read without the program's connection.
    static QString versionOf(const QString &path)
    {
        fb::Database db;
        db.attach(path);
        // Reads the last committed record versions and, with nowait, fails at once on a conflict
        // instead of hanging the test.
        fb::Transaction tr(db, fb::TransactionParams::fromWords({"read_committed", "rec_version", "nowait"}));
        QStringList parts;
        // The four columns of the first row are joined into one dotted string, such as 6.0.19.999.
        for (const QVariant &x : fb::queryRows(db, tr, "select V1, V2, V3, V4 from DB_VERSAO").value(0))
            parts << QString::number(x.toInt());
        return parts.join('.');
    }

private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        // Both variables are set before Initialize, so that paths taken from them lead into the
        // temporary root and not to the user's own folders.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
        TSettings::Initialize(false, QString());
        // The running version is pinned because the updateCheck rows are newer, equal or older
        // relative to 5.0.6.2941.
        VersaoPrograma = TznVersionInfo(QStringLiteral("5.0.6.2941"));
        PaginaDownload = QStringLiteral("https://exemplo.com.br/baixar-5.0.html");
        m_images = std::make_unique<TImagensDm>();
    }
    // Undoes init in dependency order: the connection goes before its file, and the settings are
    // finalized while the folder variables still exist.
    void cleanup()
    {
        m_connection.reset();
        m_file.reset();
        m_images.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void showsVersionDataFileAndSchema()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_file = std::make_unique<TestDataFile>();
        QVERIFY(m_file->copyTemplate());
        const QString schema = versionOf(m_file->path());
        // Pins the template's schema version, so a template built with another one fails here,
        // before the dialog is involved.
        QCOMPARE(schema, QStringLiteral("6.0.19.999"));
        m_connection = std::make_unique<TConnection>();
        m_connection->Conectar(m_file->path());

        // A failed check inside the lambda returns from the lambda only. This flag, set after the
        // last check, tells the outer test that all of them were reached.
        bool checked = false;
        QVERIFY(kittest::DriveModal([] { TSobreForm::ShowSobre(); }, [&](QWidget *d) {
            auto *form = qobject_cast<TSobreForm *>(d);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Sobre o Talvoro Quarelo Plus 5.0"));
            QCOMPARE(form->lbTitulo->text(), TituloProduto);
            QCOMPARE(form->lbVersao->text(), QStringLiteral("Versão: ") + ProgramFileVersion());
            QVERIFY(form->lbDireitos->text().contains(QString::number(QDate::currentDate().year())));
            QCOMPARE(form->lbReservados->text(), QStringLiteral("Todos os direitos reservados."));
            QVERIFY(!form->imgLogo->pixmap().isNull());
            QCOMPARE(form->size(), QSize(618, 523));

            // The data file and the versions stay hidden until Shift+Ctrl+I.
            QVERIFY(!form->lbArquivoDados->isVisible());
            QVERIFY(!form->lbVersaoBanco->isVisible());
            form->activateWindow();
            // The key press below is meant for the active window, and activation may take a few
            // events to arrive.
            QVERIFY(QTest::qWaitForWindowActive(form));
            QTest::keyClick(form, Qt::Key_I, Qt::ShiftModifier | Qt::ControlModifier);
            QVERIFY(form->lbArquivoDados->isVisible());
            QVERIFY(form->lbVersaoBanco->isVisible());
            QCOMPARE(form->lbArquivoDados->text(), m_file->path());
            QCOMPARE(form->lbVersaoBanco->text(),
                     "FB: " + m_connection->Database().engineVersion() + " - DV: " + schema);
            // A double click on the path copies it to the clipboard.
            QTest::mouseDClick(form->lbArquivoDados, Qt::LeftButton);
            QCOMPARE(QGuiApplication::clipboard()->text(), m_file->path());
            // The same keys work as a toggle, so a second press hides both labels again.
            QTest::keyClick(form, Qt::Key_I, Qt::ShiftModifier | Qt::ControlModifier);
            QVERIFY(!form->lbArquivoDados->isVisible());
            QVERIFY(!form->lbVersaoBanco->isVisible());
            checked = true;
            QTest::mouseClick(form->btOk, Qt::LeftButton);
        }));
        QVERIFY(checked);
    }

    void unreadableSchemaStillOpens()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_file = std::make_unique<TestDataFile>();
        m_file->createEmpty();  // no DB_VERSAO
        m_connection = std::make_unique<TConnection>();
        m_connection->Conectar(m_file->path());
        KitTestResponder user;
        // Opening the box reports the failed read and then carries on. The expected error is
        // registered beforehand, as it appears before the dialog can be driven.
        user.Ok(QStringLiteral("Erro: >> Erro ao Ler TB Versao"));
        QVERIFY(kittest::DriveModal([] { TSobreForm::ShowSobre(); }, [](QWidget *d) {
            QTest::mouseClick(kittest::Find<TznButton>(d, "btOk"), Qt::LeftButton);
        }));
        // One message only: the failure must not be reported again while the box is open or
        // closing.
        QCOMPARE(user.Requests().size(), 1);
        QCOMPARE(user.Last().kind, kit::MessageKind::Error);
    }

    // Each row gives the descriptor to serve, then the text, colour and button state it must lead
    // to. The optional second argument of Descritor is the priority: without it the news is blue,
    // "1" turns it orange and "2" red, both adding the advice to update at once.
    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("news");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("newer");
        const QColor blue(0, 128, 255);
        QTest::addRow("newer, normal") << HttpTestServer::Descritor("5.0.7.100") << "Nova versão disponível: 5.0.7.100"
                                       << blue << true;
        QTest::addRow("newer, urgent")
            << HttpTestServer::Descritor("5.0.7.100", "1")
            << "Nova versão disponível: 5.0.7.100\n* É recomendado que você atualize imediatamente."
            << QColor(255, 128, 0) << true;
        QTest::addRow("newer, required")
            << HttpTestServer::Descritor("6.0.0.0", "2")
            << "Nova versão disponível: 6.0.0.0\n* É recomendado que você atualize imediatamente." << QColor(255, 0, 0)
            << true;
        QTest::addRow("equal") << HttpTestServer::Descritor("5.0.6.2941")
                               << "Você está utilizando a versão mais recente do Talvoro Quarelo Plus 5.0" << blue
                               << false;
        // Parts are compared from the left: 5.0.5.9999 is older than 5.0.6.2941 because 5 is below
        // 6 in the third part, however large the last one is.
        QTest::addRow("older") << HttpTestServer::Descritor("5.0.5.9999")
                               << "Você está utilizando a versão mais recente do Talvoro Quarelo Plus 5.0" << blue
                               << false;
        // 5.1 would be higher than 5.0, but with only two numbers it counts as a failed check, not
        // as a newer version.
        QTest::addRow("two numbers") << HttpTestServer::Descritor("5.1")
                                     << "Não foi possível verificar por novas versões." << blue << false;
    }

    void updateCheck()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, news);
        QFETCH(QColor, color);
        QFETCH(bool, newer);
        HttpTestServer server;
        server.Body = body;
        // Records the addresses the form asks to open, so the test can inspect them and no browser
        // starts.
        KitFakeShell shell;
        TSobreForm form(nullptr);
        form.EnderecoVerificacao = server.Url();
        // Takes away the wait before the request. Like the address, it has to be set before the
        // button is pressed.
        form.EsperaVerificacao = 0;
        form.show();

        QTest::mouseClick(form.btVerificar, Qt::LeftButton);
        // No events have been processed since the click, so this is the state set by the press
        // itself, before any answer can arrive.
        QCOMPARE(form.lbNovidade->text(), QStringLiteral("Verificando..."));
        QVERIFY(form.lbNovidade->isVisible());
        QVERIFY(!form.btVerificar->isEnabled());
        // A second press cannot start a second check.
        QTest::mouseClick(form.btVerificar, Qt::LeftButton);
        // Runs the event loop until the answer has been handled, which is when the button is
        // enabled again.
        QTRY_VERIFY(form.btVerificar->isEnabled());
        // A single request shows that the press on the disabled button was ignored.
        QCOMPARE(server.Requests, 1);
        QCOMPARE(form.lbNovidade->text(), news);
        QCOMPARE(form.lbNovidade->palette().color(QPalette::WindowText), color);
        QCOMPARE(form.btVerificar->text(),
                 newer ? QStringLiteral("Ir para página de download") : QStringLiteral("Verificar por atualizações"));

        // After a newer version was found the same button opens the download page.
        QTest::mouseClick(form.btVerificar, Qt::LeftButton);
        if (newer) {
            QCOMPARE(shell.OpenedUrls.size(), 1);
            QCOMPARE(shell.OpenedUrls.first().toString(), PaginaDownload);
            QCOMPARE(server.Requests, 1);
        } else {
            // Without a newer version the button starts another check. It is disabled meanwhile,
            // so the request count is read only once it is enabled again.
            QTRY_VERIFY(form.btVerificar->isEnabled());
            QCOMPARE(server.Requests, 2);
            QVERIFY(shell.OpenedUrls.isEmpty());
        }
    }

    void closedBeforeTheResult()
    {
        HttpTestServer server;
        // A version well above the running one, so a late answer would have news to show on the
        // deleted form.
        server.Body = HttpTestServer::Descritor("9.0.0.0");
        auto *form = new TSobreForm(nullptr);
        form->EnderecoVerificacao = server.Url();
        form->EsperaVerificacao = 0;
        form->show();
        QTest::mouseClick(form->btVerificar, Qt::LeftButton);
        // Deleted with the check still pending; no events have run since the click.
        delete form;
        // A check started after it asks at once; by its answer the window's would have too.
        struct Depois : QObject, IznSiteVersionNotifier
        {
            int Calls = 0;
            void VersionLoaded(const TznVersionInfo &, TznUpdatePriority, const QString &) override { ++Calls; }
        } depois;
        new TznVersionChecker(server.Url(), &depois, 0, &depois);
        QTRY_COMPARE(depois.Calls, 1);
        // Only the later check was counted, so the deleted form's check was dropped before it
        // reached the server.
        QCOMPARE(server.Requests, 1);
    }

    void supportPageIsASetting()
    {
        KitFakeShell shell;
        TSobreForm form(nullptr);
        // Nothing is configured yet, so the press must open no page at all.
        QTest::mouseClick(form.btSuporte, Qt::LeftButton);
        QVERIFY(shell.OpenedUrls.isEmpty());
        QFile ini(Settings->ApplicationSettingsFileName());
        // The temporary root starts out empty, so the folder for the settings file may not exist
        // yet.
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[settings]\nPaginaSuporte=https://suporte.exemplo.com.br/\n");
        // Closing flushes the text to disk, so the next press can read it.
        ini.close();
        // The same form now finds the address, which shows that the setting is read at each press
        // and not when the form is built.
        QTest::mouseClick(form.btSuporte, Qt::LeftButton);
        QCOMPARE(shell.OpenedUrls.value(0).toString(), QStringLiteral("https://suporte.exemplo.com.br/"));
    }

    void termsOfUse()
    {
        // Missing beside the program: one line naming the file.
        {
            // The form takes its text when it is built, so this one lives in its own block and a
            // second one is made after the file exists.
            TTermoUsoFrm form(nullptr);
            QCOMPARE(form.windowTitle(), QStringLiteral("Termo de Uso e Licenciamento"));
            QCOMPARE(form.size(), QSize(750, 494));
            QCOMPARE(form.reTermo->toPlainText(), "\"" + ArquivoTermoUso + "\" Não localizado.");
            QVERIFY(ArquivoTermoUso.startsWith(GetAppPath()));
        }
        // Shipped: shown as rich text, read-only; links go to the desktop through the gateway.
        QDir().mkpath(GetAppPath());
        QFile file(ArquivoTermoUso);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Termo de Uso</h1><p>Licença de uso <a href=\"https://exemplo.com.br/\">site</a>"
                   "</p></body></html>");
        file.close();
        TTermoUsoFrm form(nullptr);
        // toPlainText drops the tags, leaving the heading and the paragraph as separate lines.
        QVERIFY(form.reTermo->toPlainText().startsWith("Termo de Uso\nLicença de uso"));
        QVERIFY(form.reTermo->isReadOnly());
        QVERIFY(!form.reTermo->openLinks());

        // The shipped file of the build is HTML Qt can show.
        const QString shipped = qEnvironmentVariable("TALVORO_BIN_DIR") + "/" + QFileInfo(ArquivoTermoUso).fileName();
        QFile built(shipped);
        QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(shipped));
        // A quick look for markup near the start of the text, not a full check of the HTML.
        QVERIFY(Qt::mightBeRichText(QString::fromUtf8(built.readAll())));
    }

    void notices()
    {
        bool checked = false;
        QVERIFY(kittest::DriveModal([] { TAvisoTercFrm::MostrarTermo(); }, [&](QWidget *d) {
            auto *form = qobject_cast<TAvisoTercFrm *>(d);
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QStringLiteral("Avisos de terceiros"));
            const QString text = form->reAviso->toPlainText();
            // The two spaces before "pelo" are part of the expected text.
            QVERIFY(text.startsWith("Ferramentas de terceiros utilizadas  pelo Talvoro Quarelo Plus 5.0:\n"));
            for (const char *name : {"Qt 6", "Firebird", "libcurl", "libzip"})
                QVERIFY2(text.contains(QLatin1String(name)), name);
            // Exactly four, the same number as the component names looked for above.
            QCOMPARE(text.count("Todos os direitos reservados."), 4);
            checked = true;
            QTest::mouseClick(form->btFechar, Qt::LeftButton);
        }));
        QVERIFY(checked);
    }
};

QTEST_MAIN(tst_TSobreForm)
#include "tst_TSobreForm.moc"
