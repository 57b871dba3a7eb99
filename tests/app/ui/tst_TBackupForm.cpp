// The backup window offscreen on a started program's own data file: its pages and buttons,
// the automatic backups and their error, restores of a gbak-made ".dbak", of a file that is
// no backup and of the previous generation's archive, each opened from the main window's
// "Backup..." and ending in a restart with the same arguments; and its two dialogs.

#include "GeracaoAnterior.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "ProgramaDeTeste.h"
#include "TestDataFile.h"

#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TBackupConfigForm.h"
#include "app/ui/TBackupForm.h"
#include "app/ui/TErroBackupAutoForm.h"
#include "data/Relations.Table.h"
#include "data/TConnection.h"
#include "data/TextFile.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads one value through a connection of its own, so it sees what is committed in the file and
// does not depend on the program's shared connection. The inner block ends the transaction before
// the detach.
QVariant valor(const QString &aBanco, const QString &aSql)
{
    fb::Database db;
    db.attach(aBanco);
    QVariant v;
    {
        fb::Transaction tr(db);
        v = fb::queryValue(db, tr, aSql);
        tr.commit();
    }
    db.detach();
    return v;
}

// Replaces the whole content of the file; its folder must exist. A failed open marks the test as
// failed but returns only from this helper, so the caller goes on.
void gravar(const QString &aArquivo, const QByteArray &aBytes)
{
    QFile f(aArquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(aBytes);
}

QString pagina(const TBackupForm &f) { return f.pcBackup->currentWidget()->objectName(); }

// "< Voltar" and "Próximo >" as the user sees them: "VP", "V-", "--".
QString botoes(const TBackupForm &f)
{
    // isVisibleTo() tells whether a button would show once the form does. Several tests never show
    // the form, and there isVisible() would be false for each button.
    return QString(f.btVoltar->isVisibleTo(&f) ? "V" : "-") + (f.btProximo->isVisibleTo(&f) ? "P" : "-");
}

} // namespace

class tst_TBackupForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // Lives from init() to cleanup(), so the helpers and the tests queue their answers on the same
    // responder.
    std::unique_ptr<KitTestResponder> m_user;
    // Unlike m_root, this folder lasts for the whole run, so the costly source files made in it
    // can be used again.
    QTemporaryDir m_fontes;
    TGeracaoAnterior m_geracao;

    QString appDir() const { return m_root->filePath("App"); }
    QString dataFolder() const { return m_root->filePath("Documents/Talvoro Quarelo Plus 5.0/db"); }
    QString dataFile() const { return dataFolder() + "/talvoro-fin.zndb"; }

    // Lays out the folders and starts the program on them. init() must have set the environment
    // first. The program's folder gets the plain template, the data folder a copy that is already
    // set up.
    void iniciar()
    {
        QVERIFY(QDir().mkpath(appDir()));
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(QFile::copy(TestDataFile::templatePath(), appDir() + "/talvoro-fin.zndb"));
        QVERIFY(TestDataFile::copyTemplateSetUp(dataFile()));
        QVERIFY(programa::Iniciar());
    }

    // A gbak backup of a set-up data file that holds a marker table.
    QString backupGbak()
    {
        const QString origem = m_fontes.filePath("origem.zndb");
        const QString backup = m_fontes.filePath("marcado.dbak");
        // Made only once per run; a later call gets the same file.
        if (QFileInfo::exists(backup))
            return backup;
        if (!TestDataFile::copyTemplateSetUp(origem))
            return QString();
        {
            fb::Database db;
            db.attach(origem);
            db.executeImmediate("create table MARCA_RESTAURO (ID integer)");
            db.executeImmediate("insert into MARCA_RESTAURO values (74)");
            // The database is detached before gbak opens the same file from another process.
            db.detach();
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Without gbak the path is empty and the process does not start; the wait then fails, an
        // empty string is returned and the test is skipped.
        p.start(QStandardPaths::findExecutable("gbak"), {"-b", "-user", "sysdba", origem, backup});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QString();
        return backup;
    }

    // From the main window's "Backup...": the file aArquivo chosen, the restore confirmed,
    // Esc and the close box tried while it runs, its end awaited on aPagina, then "Fechar".
    void restaurarPelaJanela(const QString &aArquivo, const char *aPagina, QString *aErro = nullptr,
                             const QString &aMensagemAoFechar = QString())
    {
        // Needs a program started by iniciar(), since the window is opened from the real main
        // form.
        auto *principal = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(principal);
        principal->show();
        QAction *backup = principal->pmnFerramentas->findChild<QAction *>("mnBackup");
        QVERIFY(backup->isEnabled());
        QVERIFY(principal->btFerramentas->isEnabled());
        KitFakeFileChooser arquivos;
        // The answers are queued before the trigger, because that call blocks until the backup
        // window closes.
        arquivos.Preset(aArquivo);
        m_user->Yes(TBackupForm::PerguntaRestaurar);
        // Only a restart that fails shows a message on closing; the other callers leave this
        // empty.
        if (!aMensagemAoFechar.isEmpty())
            m_user->Ok(aMensagemAoFechar);
        QVERIFY(kittest::DriveModal([&] { backup->trigger(); }, [&](QWidget *d) {
            auto *f = qobject_cast<TBackupForm *>(d);
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Backup Talvoro Quarelo Plus 5.0"));
            QCOMPARE(f->edtLocalArquivo->text(), dataFile());
            f->btRestaurarBackup->click();
            f->btEscolherArquivo->click();
            f->btProximo->click();
            QCOMPARE(pagina(*f), QStringLiteral("tabConfirmarRestauracao"));
            f->btRestaurar->click();
            // The report arrives through the event loop: until then the restore runs.
            QVERIFY(f->Restaurando());
            QCOMPARE(pagina(*f), QStringLiteral("tabProgressoRestBackup"));
            // While the restore runs the main window is hidden and the shared connection closed,
            // so the program does not hold the data file.
            QVERIFY(!principal->isVisible());
            QVERIFY(!Connection->Conectado());
            // Already set while the restore runs and still set at its end, even after an error:
            // with the connection closed, this copy of the program can't carry on.
            QVERIFY(f->FPrecisaReiniciar);
            // Three ways of leaving, Esc, the close box and the disabled button, must all be
            // refused while the restore is running.
            QTest::keyClick(f, Qt::Key_Escape);
            f->close();
            f->btFechar->click();
            QVERIFY(f->isVisible());
            QVERIFY(!f->btFechar->isEnabled());
            // Keeps the event loop turning for up to 120 seconds, since the end of the restore is
            // reported through it.
            QTRY_VERIFY_WITH_TIMEOUT(!f->Restaurando(), 120000);
            QCOMPARE(pagina(*f), QLatin1String(aPagina));
            QVERIFY(f->btFechar->isEnabled());
            QVERIFY(f->FPrecisaReiniciar);
            // Taken before the click on btFechar, while the form surely still exists.
            if (aErro)
                *aErro = f->lblErro->text();
            f->btFechar->click();
        }));
        // The preset file was really asked for and none is left over.
        QCOMPARE(arquivos.Pending(), 0);
    }

    // Exactly one start of the same executable, with the same arguments. mid(1) drops the first
    // argument, which is the program itself: {"tst", "-v2"} gives {"-v2"}.
    void verReinicio(const KitFakeShell &aShell)
    {
        QCOMPARE(aShell.Started.size(), 1);
        QCOMPARE(aShell.Started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(aShell.Started[0].arguments, QCoreApplication::arguments().mid(1));
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        RegistrarClassesRelacao();
    }
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", appDir().toLocal8Bit());
        InicializacaoFalhou = false;
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // Ends the program while the responder still exists, so a message raised on the way out is
        // caught too.
        programa::Encerrar();
        // Each queued answer must have been used; one left over means that an expected message
        // never came.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
    }

    // With no automatic backup: the pages, their buttons and the checks of "Próximo >".
    void pagesWithoutAutomaticBackups()
    {
        iniciar();
        TBackupForm f;
        f.Abrir();
        QCOMPARE(pagina(f), QStringLiteral("tabConfig"));
        QCOMPARE(botoes(f), QStringLiteral("--"));
        QVERIFY(!f.lblUltimoBackup->isVisibleTo(&f));
        QVERIFY(!f.lblErroBackup->isVisibleTo(&f));
        QVERIFY(!f.btDetalhesErro->isVisibleTo(&f));

        f.btRestaurarBackup->click();
        QCOMPARE(pagina(f), QStringLiteral("tabRestaurarBackup"));
        QCOMPARE(botoes(f), QStringLiteral("VP"));
        QVERIFY(f.rbArquivo->isChecked());
        // With no automatic backup in the folder there is nothing to choose, so that side of the
        // page is disabled.
        QVERIFY(!f.rbBackupAuto->isEnabled());
        QVERIFY(!f.lvBackupAuto->isEnabled());
        QVERIFY(f.btEscolherArquivo->isEnabled());

        // The answer is queued before the click, because the message is shown and answered inside
        // it.
        m_user->Ok("Por favor selecione um arquivo de backup para continuar!");
        f.btProximo->click();
        QCOMPARE(pagina(f), QStringLiteral("tabRestaurarBackup"));
        // click() does nothing on a disabled button, but setChecked() still works, and so the
        // second check of "Próximo >" is reached.
        f.rbBackupAuto->setChecked(true);
        m_user->Ok("Nenhum backup automático para restaurar!");
        f.btProximo->click();
        QCOMPARE(pagina(f), QStringLiteral("tabRestaurarBackup"));
        QCOMPARE(m_user->Requests().size(), 2);

        f.rbArquivo->click();
        KitFakeFileChooser arquivos;
        // The first click is cancelled and must leave the label empty; the second picks a path.
        // That file is never written: this page asks only that one was chosen, and goes on to the
        // confirmation.
        arquivos.PresetCancel().Preset(m_fontes.filePath("escolhido.bkp"));
        f.btEscolherArquivo->click();
        QCOMPARE(f.lblArquivo->text(), QString());
        f.btEscolherArquivo->click();
        QCOMPARE(f.lblArquivo->text(), m_fontes.filePath("escolhido.bkp"));
        QVERIFY(arquivos.Requests()[0].filter.contains("Ostrel Backup (*.dbak)"));
        f.btProximo->click();
        QCOMPARE(pagina(f), QStringLiteral("tabConfirmarRestauracao"));
        QCOMPARE(botoes(f), QStringLiteral("V-"));

        // The question's default is No: Enter keeps everything as it was.
        m_user->Queue(kit::MessageAction::Enter, false, TBackupForm::PerguntaRestaurar);
        f.btRestaurar->click();
        QCOMPARE(pagina(f), QStringLiteral("tabConfirmarRestauracao"));
        // A No leaves no trace: the page stays, no restart is due and the connection is still
        // open.
        QVERIFY(!f.FPrecisaReiniciar);
        QVERIFY(Connection->Conectado());

        f.btVoltar->click();
        QCOMPARE(pagina(f), QStringLiteral("tabRestaurarBackup"));
        QCOMPARE(botoes(f), QStringLiteral("VP"));
        f.btVoltar->click();
        QCOMPARE(pagina(f), QStringLiteral("tabConfig"));
        QCOMPARE(botoes(f), QStringLiteral("--"));
        // Nothing confirmed: closing restarts nothing.
        KitFakeShell shell;
        f.btFechar->click();
        // The window closes as accepted, yet the fake shell saw no start.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(shell.Started.isEmpty());
    }

    // Three files in the folder, one of them an automatic backup; the last error's report.
    void automaticBackupsAndTheirError()
    {
        iniciar();
        const QString pasta = Settings->BackupAutoPath();
        // The name is the data file's own, followed by day, month, year and time: 03032024140509
        // is read as 03/03/2024 14:05:09.
        gravar(pasta + "/talvoro-fin.zndb03032024140509.dbak", "backup");
        // It follows the same pattern but has its suffix in capitals, and is not listed: the count
        // below is 1.
        gravar(pasta + "/talvoro-fin.zndb01032024100000.DBAK", "letras maiúsculas");
        gravar(pasta + "/curto0303.dbak", "nome curto");
        // The log is written in Windows-1252, so the text compared below is right only if it is
        // decoded as such; read as UTF-8, its accents would be lost.
        gravar(pasta + "/ultimo_erro.log", TextFile::toWindows1252(u"Falha: disco cheio ao gravar cópia"));
        TBackupForm f;
        f.Abrir();
        QVERIFY(f.lblUltimoBackup->isVisibleTo(&f));
        QCOMPARE(f.lblUltimoBackup->text(), QStringLiteral("Último backup 03/03/2024 14:05:09"));
        QVERIFY(f.lblErroBackup->isVisibleTo(&f));
        QVERIFY(f.btDetalhesErro->isVisibleTo(&f));
        QCOMPARE(f.btDetalhesErro->toolTip(), QStringLiteral("Ver detalhes do erro"));
        QCOMPARE(f.lvBackupAuto->count(), 1);
        QCOMPARE(f.lvBackupAuto->item(0)->text(), QStringLiteral("03/03/2024\n14:05:09"));
        // The table behind the list holds the same single backup.
        QCOMPARE(f.memBackupAuto.recordCount(), 1);

        QString texto;
        // The text is copied out and compared after the dialog has closed, so a wrong text can't
        // leave the dialog open.
        QVERIFY(kittest::DriveModal([&] { f.btDetalhesErro->click(); }, [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Erro do backup automático"));
            texto = kittest::Find<QPlainTextEdit>(d, "memErro")->toPlainText();
            kittest::Find<TznButton>(d, "btFechar")->click();
        }));
        QCOMPARE(texto, QStringLiteral("Falha: disco cheio ao gravar cópia"));

        f.btRestaurarBackup->click();
        QVERIFY(f.rbBackupAuto->isEnabled());
        // The list stays disabled until its radio button is chosen, even when it has entries.
        QVERIFY(!f.lvBackupAuto->isEnabled());
        f.rbBackupAuto->click();
        QVERIFY(f.lvBackupAuto->isEnabled());
        QVERIFY(!f.btEscolherArquivo->isEnabled());
        // Choosing the automatic side selects the first row, so "Próximo >" works without a click
        // in the list.
        QCOMPARE(f.lvBackupAuto->currentRow(), 0);
        f.btProximo->click();
        QCOMPARE(pagina(f), QStringLiteral("tabConfirmarRestauracao"));
    }

    void restoreOfAGbakBackup()
    {
        iniciar();
        const QString backup = backupGbak();
        if (backup.isEmpty())
            QSKIP("gbak (firebird3.0-utils) is not installed");
        // The fake shell has to exist before the window closes, since the restart goes through it.
        KitFakeShell shell;
        restaurarPelaJanela(backup, "tabArquivoRest");
        verReinicio(shell);
        // The marker table exists only in the backup, so reading 74 proves that the data file was
        // replaced.
        QCOMPARE(valor(dataFile(), "select ID from MARCA_RESTAURO").toInt(), 74);
    }

    void doneAndErrorTexts()
    {
        // No program is started here: the form stands alone and is handed the end of a restore
        // directly.
        TBackupForm f;
        QCOMPARE(f.lblSucesso->text(),
                 QStringLiteral("O arquivo de backup foi restaurado com sucesso. \n\n\nClique em Fechar para continuar."));
        // False with a text means an error; its CR LF line ends are shown as plain LF.
        f.RestauracaoFinalizada(false, "primeira linha\r\nsegunda linha");
        QCOMPARE(pagina(f), QStringLiteral("tabErroRestauracao"));
        QCOMPARE(botoes(f), QStringLiteral("V-"));
        QCOMPARE(f.lblErro->text(), QStringLiteral("primeira linha\nsegunda linha"));
        // "< Voltar" on the error page leads to the first page and not to the confirmation.
        f.btVoltar->click();
        QCOMPARE(pagina(f), QStringLiteral("tabConfig"));
    }

    // A ".dbak" that is no backup: the engine's text, the data file as it was, and the
    // program still starts again.
    void restoreOfAFileThatIsNoBackup()
    {
        iniciar();
        const QString falso = m_fontes.filePath("falso.dbak");
        gravar(falso, "isto não é um backup");
        // The shared connection is closed while the marker row is written through another one, and
        // opened again because the window expects a running program.
        Connection->Desconectar();
        {
            fb::Database db;
            db.attach(dataFile());
            db.executeImmediate("insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (7400, 'Marca', 0)");
            db.detach();
        }
        Connection->Conectar(dataFile());
        KitFakeShell shell;
        QString erro;
        restaurarPelaJanela(falso, "tabErroRestauracao", &erro);
        verReinicio(shell);
        QVERIFY(!erro.isEmpty());
        // The row written before the attempt is still there, so the failed restore left the old
        // data in place.
        QCOMPARE(valor(dataFile(), "select CCUSTO from CENTRO_CUSTO where ID = 7400").toString(), QStringLiteral("Marca"));
    }

    // Closing the connection fails: the error is shown, the main window comes back, the
    // window stays on the confirmation and nothing will restart.
    void closingTheConnectionFails()
    {
        iniciar();
        {
            fb::Database db;
            db.attach(dataFile());
            // Holds the numbers of the connections whose commits are to be refused.
            db.executeImmediate("create table RECUSA_COMMIT (CONEXAO bigint)");
            db.executeImmediate("create exception E_RECUSA_COMMIT 'fechamento recusado pelo teste'");
            // The trigger runs at the commit of any transaction in the database, so its condition
            // limits the refusal to the connections listed in the table.
            db.executeImmediate("create trigger T_RECUSA_COMMIT on transaction commit as begin "
                                "if (exists (select 1 from RECUSA_COMMIT where CONEXAO = current_connection)) then "
                                "exception E_RECUSA_COMMIT; end");
            db.detach();
        }
        // The shared connection, attached anew to meet the trigger and with its transaction
        // open, is the one that cannot commit.
        Connection->Desconectar();
        Connection->Conectar(dataFile());
        // The engine's own number of the shared connection, which is the one to be listed.
        const qint64 conexao = ConsultarValor("select current_connection from rdb$database").toLongLong();
        // Runs on a connection of its own, whose number is not in the table, so its commit goes
        // through even while the shared one is refused.
        auto recusar = [&](const char *aSql) {
            fb::Database db;
            db.attach(dataFile());
            {
                fb::Transaction tr(db);
                // The parameter is bound only when the statement names it: the insert has :C, the
                // delete has none.
                fb::execSql(db, tr, QString::fromLatin1(aSql),
                            QByteArray(aSql).contains(":C") ? QVariantMap{{"C", conexao}} : QVariantMap());
                tr.commit();
            }
            db.detach();
        };
        recusar("insert into RECUSA_COMMIT values (:C)");
        // Without an open transaction, closing the connection would have nothing to commit and the
        // trigger would not run.
        Connection->Transaction().startIfNeeded();

        // A window of its own stands for the main window, whose timers would commit too.
        QWidget principal;
        principal.show();
        const QString backup = m_fontes.filePath("qualquer.dbak");
        gravar(backup, "x");
        KitFakeFileChooser arquivos;
        arquivos.Preset(backup);
        m_user->Yes(TBackupForm::PerguntaRestaurar);
        // The engine's exception text has to reach the user in the message.
        m_user->Ok("fechamento recusado pelo teste");
        TBackupForm f;
        // The form is built by hand here, so the window to hide and the connection to close are
        // set before Abrir().
        f.FMainForm = &principal;
        f.FDatabase = Connection;
        f.Abrir();
        f.btRestaurarBackup->click();
        f.btEscolherArquivo->click();
        f.btProximo->click();
        f.btRestaurar->click();
        QCOMPARE(pagina(f), QStringLiteral("tabConfirmarRestauracao"));
        QVERIFY(!f.Restaurando());
        QVERIFY(!f.FPrecisaReiniciar);
        QVERIFY(principal.isVisible());
        QVERIFY(f.btFechar->isEnabled());
        // Takes the refusal away again, so that cleanup() can end the program and close the shared
        // connection normally.
        recusar("delete from RECUSA_COMMIT");
    }

    // The program cannot be started again: told, and this copy ends all the same, since
    // its connection is closed and its main window hidden.
    void restartThatFailsIsToldAndEndsTheProgram()
    {
        iniciar();
        const QString falso = m_fontes.filePath("falso.dbak");
        gravar(falso, "isto não é um backup");
        KitFakeShell shell;
        // The fake shell records the start but reports that it failed.
        shell.StartResult = false;
        restaurarPelaJanela(falso, "tabErroRestauracao", nullptr,
                            "Não foi possível iniciar o Talvoro Quarelo Plus 5.0 novamente.");
        // One attempt only: the failure is told and the start is not tried again.
        QCOMPARE(shell.Started.size(), 1);
    }

    void restoreOfThePreviousGeneration()
    {
        if (!FerramentasGeracaoAnterior())
            QSKIP("isql-fb and gbak (firebird3.0-utils) are not installed");
        // The archive is built once, in the folder that lasts for the whole run, and kept in
        // m_geracao.
        if (m_geracao.Arquivo.isEmpty())
            m_geracao = CriarGeracaoAnterior(m_fontes.filePath("geracao"));
        iniciar();
        KitFakeShell shell;
        restaurarPelaJanela(m_geracao.Arquivo, "tabArquivoRest");
        verReinicio(shell);
        // The 500 entries come from the previous generation's archive, so its data has been
        // brought into the current file.
        QCOMPARE(valor(dataFile(), "select count(*) from LANCAMENTOS").toInt(), 500);
        // After this restore exactly one bak_imp_*.fdb file remains in the data folder.
        QCOMPARE(QDir(dataFolder()).entryList({"bak_imp_*.fdb"}, QDir::Files).size(), 1);
    }

    void configDays_data()
    {
        QTest::addColumn<int>("digitado");
        QTest::addColumn<int>("gravado");
        // The saved interval is held between 2 and 30 days: 1 becomes 2, 15 stays and 31 becomes
        // 30.
        QTest::newRow("below") << 1 << 2;
        QTest::newRow("inside") << 15 << 15;
        QTest::newRow("above") << 31 << 30;
    }
    void configDays()
    {
        QFETCH(int, digitado);
        QFETCH(int, gravado);
        iniciar();
        TBackupConfigForm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Configurações de backup"));
        // The interval offered when none has been saved yet.
        QCOMPARE(f.edtDias->value(), 7);
        QCOMPARE(f.edtPasta->text(), Settings->BackupAutoPath());
        f.edtDias->setValue(digitado);
        f.btSalvar->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Read back from the settings after saving, so the limit is checked on what is kept and
        // not just on what the field shows.
        QCOMPARE(Settings->IntervaloBackups(), gravado);
    }

    void configFolder()
    {
        iniciar();
        const QString antiga = Settings->BackupAutoPath();
        const QString nova = m_root->filePath("novos-backups");
        QVERIFY(QDir().mkpath(nova));
        // A user's own file of the name the old test used stays as it is.
        gravar(nova + "/temp.txt", "do usuário");
        // A plain file offered as the folder: nothing can be created inside it, whatever rights
        // the user running the test has.
        const QString arquivo = m_root->filePath("um-arquivo");
        gravar(arquivo, "não é uma pasta");

        TBackupConfigForm f;
        KitFakeFileChooser pastas;
        // One answer for each click on btProcurar: refused with a message, cancelled, accepted.
        // The first two must leave the old folder in the field.
        pastas.Preset(arquivo).PresetCancel().Preset(nova);
        m_user->Ok("Usuário sem permissão para escrita na pasta selecionada!");
        f.btProcurar->click();
        QCOMPARE(f.edtPasta->text(), antiga);
        QCOMPARE(pastas.Requests()[0].title, QStringLiteral("Escolha a pasta onde deseja salvar o backup automático"));
        f.btProcurar->click();
        QCOMPARE(f.edtPasta->text(), antiga);
        f.btProcurar->click();
        QCOMPARE(f.edtPasta->text(), nova);
        // Hidden files are listed too, so a trace left by the check for write access would show up
        // here.
        QCOMPARE(QDir(nova).entryList(QDir::Files | QDir::Hidden), QStringList{"temp.txt"});
        QFile temp(nova + "/temp.txt");
        QVERIFY(temp.open(QIODevice::ReadOnly));
        QCOMPARE(temp.readAll(), QByteArray("do usuário"));

        // A folder typed that does not exist: told, and the dialog stays.
        f.edtPasta->setText(m_root->filePath("nao-existe"));
        m_user->Ok("O diretório informado não existe.\r\n\r\nInforme um diretório válido para salvar!");
        f.btSalvar->click();
        QVERIFY(f.result() != int(QDialog::Accepted));
        // A folder picked or typed reaches the settings only through a successful save.
        QCOMPARE(Settings->BackupAutoPath(), antiga);

        f.edtPasta->setText(nova);
        f.btSalvar->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(Settings->BackupAutoPath(), nova);
        // Two messages in all: the folder that can't be written to and the one that does not
        // exist. The cancelled choice and the good save show none.
        QCOMPARE(m_user->Requests().size(), 2);
    }
};

QTEST_MAIN(tst_TBackupForm)
#include "tst_TBackupForm.moc"
