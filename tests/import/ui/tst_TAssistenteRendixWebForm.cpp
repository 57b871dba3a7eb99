// The Rendix Web import wizard offscreen on a started program's own data file, named with
// "-customdb" on the command line: the tools-menu entry, the start page, the confirmation,
// a file that is not XML, the fixture export imported, a cancel during the cards stage and
// a stage that fails (the safety copy put back each time), a copy that cannot go back or
// cannot be made, and the how-to dialog.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"
#include "data/ArquivoRico.h"

#include "app/App.Consts.h"
#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TModelFrame.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "import/TImportacaoData.h"
#include "import/ui/TAssistenteRendixWebForm.h"
#include "import/ui/TComoExpDadosRendixWebForm.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace arquivo_rico;

namespace {

// The folder comes from the build as a macro, so the path does not depend on where the test is
// started.
const QString Fixture = QStringLiteral(TALVORO_TESTS_DIR "/import/rendix/gravacao.xml");
// The same constants queue the answer and check the text shown, so they have to match the wizard's
// words to the letter, the "\r\n" breaks included.
const QString Pergunta = QStringLiteral("Tem certeza de que deseja importar os dados do Rendix Web?\r\n\r\n"
                                        "ATENÇÃO: Todos os dados do Talvoro Finanças serão apagados.");
const QString PerguntaCancelar =
    QStringLiteral("Tem certeza que deseja cancelar a importação?\r\n\r\nOs dados anteriores serão restaurados.");

// The process's own folders and data file, fixed before the application object exists so
// that the command line names the data file as the program's would.
QTemporaryDir *g_root = nullptr;
// These are functions and not constants because g_root is set only in main. A constant would be
// worked out before main, on a null pointer.
QString rootPath() { return g_root->path(); }
QString appDir() { return rootPath() + QStringLiteral("/App"); }
QString dataFolder() { return rootPath() + QStringLiteral("/Documents/") + TituloProduto + QStringLiteral("/db"); }
QString dataFile() { return dataFolder() + QStringLiteral("/talvoro-fin.zndb"); }

// Rows of the tables the import replaces, read from the file itself (the program closed).
QString ContagensArquivo()
{
    // A connection of its own, so the counts show what is committed in the file and not what the
    // program's connection sees.
    fb::Database db;
    db.attach(dataFile());
    QStringList r;
    {
        // The inner block ends the transaction object before the connection is detached.
        fb::Transaction t(db);
        // The order is fixed and gives one string such as "LANCAMENTOS=8 CONTA=6 PLAN_CONTA=9
        // ...". The tests build the same form from the running program, so that before and after
        // compare as plain text.
        for (const char *tabela : {"LANCAMENTOS", "CONTA", "PLAN_CONTA", "FATURA_CONTA", "PROGRAMACAO"})
            r << QStringLiteral("%1=%2").arg(QLatin1String(tabela))
                     .arg(fb::queryValue(db, t, QStringLiteral("select count(*) from ") + QLatin1String(tabela)).toInt());
        t.commit();
    }
    db.detach();
    return r.join(QLatin1Char(' '));
}

// Found by name pattern in the data folder, which init empties, so the list holds only the copies
// of the current test.
QStringList CopiasDeSeguranca() { return QDir(dataFolder()).entryList({QStringLiteral("bak_db_*.fdb")}, QDir::Files); }

} // namespace

// init starts the whole program, a test drives the wizard through abrir, and cleanup ends the
// program. Tests that compare the file call FinalizarPrograma themselves first, so in those it
// runs a second time in cleanup.
class tst_TAssistenteRendixWebForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<KitTestResponder> m_user;
    // The files the chooser will hand out, in order. It has to be filled before the button that
    // opens the chooser is clicked.
    std::unique_ptr<KitFakeFileChooser> m_files;

    // Looked up at each use and not kept, because the program is started and ended around each
    // test.
    TTalvoroMainForm *janela() { return qobject_cast<TTalvoroMainForm *>(MainForm()); }

    // Opens the wizard from the tools menu and hands it to aDrive; true when it closed.
    bool abrir(const std::function<void(TAssistenteRendixWebForm *)> &aDrive, int aTimeoutMs = 60000)
    {
        // A missing or disabled menu entry gives false at once, instead of a wait for a dialog
        // that will not come.
        QAction *acao = janela()->pmnFerramentas->findChild<QAction *>(QStringLiteral("mnImportarRendixWeb"));
        if (!acao || !acao->isEnabled())
            return false;
        // trigger() returns only when the wizard has closed, so aDrive has to close it or leave it
        // in a state where it closes itself.
        return kittest::DriveModal([&] { acao->trigger(); },
                                   [&](QWidget *d) {
                                       auto *f = qobject_cast<TAssistenteRendixWebForm *>(d);
                                       // Inside a lambda QVERIFY leaves only the lambda. The test
                                       // function goes on after DriveModal.
                                       QVERIFY(f);
                                       aDrive(f);
                                   },
                                   aTimeoutMs);
    }

    // Chooses aArquivo and confirms the import.
    void iniciarImportacao(TAssistenteRendixWebForm *f, const QString &aArquivo)
    {
        // File and answer are queued before the clicks that ask for them, because the chooser and
        // the question run inside those clicks.
        m_files->Preset(aArquivo);
        f->btRestaurar->click();
        QVERIFY(f->btContinuar->isEnabled());
        m_user->Yes(Pergunta);
        f->btContinuar->click();
        // When the click returns only the page has changed. The stages run later from the event
        // loop, so callers wait for the final page or turn the loop themselves.
        QCOMPARE(f->pcPaginas->currentWidget(), f->tabImportacao);
        QCOMPARE(f->btnFechar->text(), QStringLiteral("Cancelar"));
    }

    void verReinicio(const KitFakeShell &aShell)
    {
        // Exactly one start, of this same executable, with the data file named again: without the
        // two arguments the new process would not be told which file to open. The shell double has
        // to exist before the wizard opens, so that the start is recorded in it.
        QCOMPARE(aShell.Started.size(), 1);
        QCOMPARE(aShell.Started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(aShell.Started[0].arguments, (QStringList{QStringLiteral("-customdb"), dataFile()}));
    }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips the whole class, not just this function.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(QDir().mkpath(appDir()));
        QVERIFY(QFile::copy(TestDataFile::templatePath(), appDir() + QStringLiteral("/talvoro-fin.zndb")));
        // With a slice of 0 ms each turn of the event loop handles a single item. cancelarNoCartao
        // needs this to stop in the middle of a stage.
        TAssistenteRendixWebForm::FatiaMs = 0;
    }
    void init()
    {
        // Takes away the last test's data file and its safety copies, so that copies can be
        // counted from zero. removeRecursively also answers true when the folder does not exist,
        // as on the first run.
        QVERIFY(QDir(dataFolder()).removeRecursively());
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(TestDataFile::copyTemplateSetUp(dataFile()));
        // A global flag, cleared so that a failed start in one test does not carry into the next.
        InicializacaoFalhou = false;
        // The doubles are in place before the program starts, so a dialog during the start already
        // meets them.
        m_user = std::make_unique<KitTestResponder>();
        m_files = std::make_unique<KitFakeFileChooser>();
        // The data modules and the main window are registered first, because IniciarPrograma
        // builds the program from them.
        DefinirModulosDados(ModulosDoPrograma());
        LigarJanelaPrincipal();
        // mid(1) drops the executable's name and leaves the "-customdb" pair that main put
        // together.
        QCOMPARE(IniciarPrograma(QCoreApplication::arguments().mid(1)), TInicio::Iniciado);
        // A guard for all that follows: the tests wipe and replace data, so they must be on the
        // file in the temporary folder.
        QCOMPARE(Settings->DatabaseName(), dataFile());
        // Compared as absolute paths so that a trailing slash makes no difference. It also shows
        // that the folder changed in semCopiaDeSeguranca does not survive into the next start.
        QCOMPARE(QDir(Settings->DatabasePath()).absolutePath(), QDir(dataFolder()).absolutePath());
        Preencher();
    }
    void cleanup()
    {
        // The program ends before the doubles go, as it may still use them while closing.
        FinalizarPrograma();
        // Back to empty links, so that the next init sets them from nothing.
        LigacoesPrincipal() = TLigacoesPrincipal();
        // A leftover answer or file means that a question or chooser the test expected never came
        // up.
        QCOMPARE(m_user->Pending(), 0);
        QCOMPARE(m_files->Pending(), 0);
        m_files.reset();
        m_user.reset();
    }

    // The start page until "Importar >": nothing changes and nothing restarts.
    void fecharNoInicio()
    {
        // A QPointer turns null if the frame is destroyed while the wizard runs. The checks on it
        // are made only when there is a frame.
        QPointer<TModelFrame> tela = janela()->Frame();
        KitFakeShell shell;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Importador de dados do Rendix Web"));
            // The open wizard holds back the operations of the frame behind it. They are allowed
            // again once it has closed, as checked below.
            if (tela)
                QVERIFY(!tela->CanExecOperation());
            QCOMPARE(f->pcPaginas->currentWidget(), f->tabInicio);
            QCOMPARE(f->btnFechar->text(), QStringLiteral("Fechar"));
            QVERIFY(!f->btContinuar->isEnabled());
            QVERIFY(!f->lblImportante->isEnabled());
            QVERIFY(!f->lblAvisoApagar->isEnabled());
            // isHidden() looks at the label's own state, so it does not depend on whether its
            // parents are shown.
            QVERIFY(f->lblArquivo->isHidden());
            // A cancelled chooser changes nothing.
            m_files->PresetCancel();
            f->btRestaurar->click();
            QVERIFY(!f->btContinuar->isEnabled());
            f->btnFechar->click();
        }));
        // The cancelled chooser counts as a request too, which proves that the button did open it.
        QCOMPARE(m_files->Requests().size(), 1);
        QCOMPARE(m_files->Requests()[0].filter, QStringLiteral("Arquivo Rendix Web (*.xml);;Todos os Arquivos (*)"));
        if (tela)
            QVERIFY(tela->CanExecOperation());
        QVERIFY(shell.Started.isEmpty());
        QVERIFY(CopiasDeSeguranca().isEmpty());
        // Closing here leaves the program's connection open, since no import took the data file
        // over.
        QVERIFY(Connection->Conectado());
    }

    // The file chosen, the question answered No: still the start page.
    void confirmacaoRecusada()
    {
        KitFakeShell shell;
        // Counted before and after, to show that a refused question deletes nothing.
        const int lancamentos = Contar(QStringLiteral("LANCAMENTOS"));
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            m_files->Preset(Fixture);
            f->btRestaurar->click();
            QVERIFY(f->btContinuar->isEnabled());
            // The warnings are dimmed until a file is chosen. From then on the import is within
            // reach, so they light up with the button.
            QVERIFY(f->lblImportante->isEnabled());
            QVERIFY(f->lblAvisoApagar->isEnabled());
            QVERIFY(!f->lblArquivo->isHidden());
            QCOMPARE(f->lblArquivo->text(), QDir::toNativeSeparators(Fixture));
            m_user->No(Pergunta);
            f->btContinuar->click();
            QCOMPARE(m_user->Last().text, Pergunta);
            QCOMPARE(f->pcPaginas->currentWidget(), f->tabInicio);
            // 0 is the close mode while nothing has begun. It is 1 while the import runs and 3 on
            // the error page of arquivoNaoXml, and closing in mode 0 restarts nothing.
            QCOMPARE(f->FModoFechar, 0);
            f->btnFechar->click();
        }));
        QVERIFY(shell.Started.isEmpty());
        QVERIFY(CopiasDeSeguranca().isEmpty());
        QCOMPARE(Contar(QStringLiteral("LANCAMENTOS")), lancamentos);
    }

    void arquivoNaoXml()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("exportacao.xml"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The accented letters are written as UTF-8 bytes, so the content does not depend on how
        // the source file is encoded.
        f.write("isto n\xc3\xa3o \xc3\xa9 um XML\n");
        f.close();
        // Counted through the running program, in the same order and form as ContagensArquivo, so
        // the two strings can be compared at the end.
        const QString antes = [] {
            QStringList r;
            for (const char *t : {"LANCAMENTOS", "CONTA", "PLAN_CONTA", "FATURA_CONTA", "PROGRAMACAO"})
                r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Contar(QLatin1String(t)));
            return r.join(QLatin1Char(' '));
        }();
        KitFakeShell shell;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *w) {
            iniciarImportacao(w, arquivo);
            // Validation runs in the event loop after the confirmation, hence the wait with a
            // limit of 30 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(w->pcPaginas->currentWidget(), w->tabErro, 30000);
            QVERIFY2(w->lblErro->text().startsWith(QStringLiteral("O arquivo não é um XML válido")),
                     qPrintable(w->lblErro->text()));
            QCOMPARE(w->btnFechar->text(), QStringLiteral("Fechar"));
            QCOMPARE(w->FModoFechar, 3);
            // The error came before the safety copy: nothing to put back.
            QVERIFY(w->FArquivoBackup.isEmpty());
            // The tick of a step appears only when the step has succeeded.
            QVERIFY(w->imgPasso[prwValidacao]->isHidden());
            w->btnFechar->click();
        }));
        // The program restarts after a failed import as well, even when the failure came before a
        // change to the data.
        verReinicio(shell);
        // Ended first so that the file is read with the program's own connection closed.
        FinalizarPrograma();
        QCOMPARE(ContagensArquivo(), antes);
    }

    void importacaoCompleta()
    {
        KitFakeShell shell;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            iniciarImportacao(f, Fixture);
            QTRY_COMPARE_WITH_TIMEOUT(f->pcPaginas->currentWidget(), f->tabSucesso, 60000);
            // The steps are consecutive numbers from prwValidacao to prwConclusao. Each one has to
            // end with its tick shown and its activity bar gone, so a skipped step would be
            // noticed.
            for (int i = prwValidacao; i <= prwConclusao; ++i) {
                QVERIFY2(!f->imgPasso[i]->isHidden(), qPrintable(f->lblPasso[i]->objectName()));
                QVERIFY(f->aiPasso[i]->isHidden());
            }
            QCOMPARE(f->lblPasso[prwValidacao]->text(), QStringLiteral("Arquivo validado com sucesso."));
            QCOMPARE(f->lblPasso[prwCaixa]->text(), QStringLiteral("Lançamentos caixa importados com sucesso."));
            QCOMPARE(kittest::Find<QLabel>(f, QStringLiteral("lblSucesso"))->text(),
                     QStringLiteral("Importação finalizada com sucesso!"));
            QCOMPARE(f->btnFechar->text(), QStringLiteral("Concluir"));
            QVERIFY(!f->FImportacaoRendixWeb);
            // Success alone does not restart the program. That waits for the user's click on
            // "Concluir".
            QVERIFY(shell.Started.isEmpty());
            f->btnFechar->click();
        }));
        verReinicio(shell);

        // The safety copy beside the data file, for the owner only, kept.
        const QStringList copias = CopiasDeSeguranca();
        // The copy stays after a success, which leaves the user a way back to the old data.
        QCOMPARE(copias.size(), 1);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(QDir(dataFolder()).filePath(copias[0])).constData(), &st), 0);
        // The mask keeps the permission bits and drops the file type. 0600 is read and write for
        // the owner and nothing for others, as the copy holds all the financial data.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        // The imported data, as the restarted program finds it.
        FinalizarPrograma();
        const QString depois = ContagensArquivo();
        // The three tables stand next to each other in the string, so one search checks them
        // together. The other two counts are left out; LANCAMENTOS only gets a lower limit below.
        QVERIFY2(depois.contains(QStringLiteral("CONTA=6 PLAN_CONTA=9 FATURA_CONTA=3")), qPrintable(depois));
        fb::Database db;
        db.attach(dataFile());
        fb::Transaction t(db);
        // An account from the export is there once, and one that the export does not bring is
        // gone: the import replaces the accounts and does not add to them.
        QCOMPARE(fb::queryValue(db, t, QStringLiteral("select count(*) from CONTA where NOME = 'Visa Platinum'")).toInt(), 1);
        QCOMPARE(fb::queryValue(db, t, QStringLiteral("select count(*) from CONTA where NOME = 'Banco Rico'")).toInt(), 0);
        QVERIFY(fb::queryValue(db, t, QStringLiteral("select count(*) from LANCAMENTOS")).toInt() > 5);
        // Committed before the detach, so no open transaction is left on the connection.
        t.commit();
        db.detach();
    }

    void cancelarNoCartao()
    {
        const QString antes = [] {
            QStringList r;
            for (const char *t : {"LANCAMENTOS", "CONTA", "PLAN_CONTA", "FATURA_CONTA", "PROGRAMACAO"})
                r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Contar(QLatin1String(t)));
            return r.join(QLatin1Char(' '));
        }();
        KitFakeShell shell;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            iniciarImportacao(f, Fixture);
            // One item per turn of the loop: stop once the cards stage wrote its first.
            QDeadlineTimer prazo(30000);
            // The loop is turned by hand, because the cancel has to fall at a precise point. It
            // ends when the cards bar reaches 1, when the 30 seconds are over, or when the mode
            // leaves 1 because the import stopped by itself. The checks that follow tell the first
            // case from the others.
            while (!(f->FCurrentThread == prwCartaoDeCredito && f->aiPasso[prwCartaoDeCredito]->value() >= 1)
                   && !prazo.hasExpired() && f->FModoFechar == 1)
                QCoreApplication::processEvents();
            QCOMPARE(f->FCurrentThread, prwCartaoDeCredito);
            // The accounts are already written and the cards are not finished, so the cancel has
            // real changes to undo.
            QVERIFY(f->FFinalizouContas);
            QVERIFY(!f->FFinalizouCartaoDeCredito);
            // No: the import goes on.
            m_user->No(PerguntaCancelar);
            // The question comes up inside the click. After a No the stage timer still runs and no
            // cancel is recorded.
            f->btnFechar->click();
            QVERIFY(!f->FCancelOperacao);
            QVERIFY(f->tmEtapa->isActive());
            m_user->Yes(PerguntaCancelar);
            f->btnFechar->click();
            QVERIFY(f->FCancelOperacao);
            QVERIFY(ImportacaoCancelada);
            // Disabled so that a second click cannot ask again while the copy is being put back.
            QVERIFY(!f->btnFechar->isEnabled());
            // The label of the last step doubles as the notice of the cancel.
            QCOMPARE(f->lblPasso[prwConclusao]->text(), QStringLiteral("Cancelando, aguarde..."));
            for (QProgressBar *ai : f->aiPasso)
                QVERIFY(ai->isHidden());
            // The wizard closes itself once the copy is back.
        }));
        // Both clicks asked, the refused one and the accepted one.
        QCOMPARE(m_user->Texts().filter(QStringLiteral("cancelar a importação")).size(), 2);
        verReinicio(shell);
        FinalizarPrograma();
        // The counts equal those from before although categories and accounts had been imported:
        // the copy went back over the file.
        QCOMPARE(ContagensArquivo(), antes);
    }

    void etapaComErro()
    {
        // The accounts stage is refused by the data file.
        ExecutarComando(QStringLiteral("create exception E_RECUSA 'conta recusada pelo teste'"));
        // Refuses each insert into CONTA, so the import fails at its accounts stage. It lives in
        // the data file and is created before the import, so nothing in the wizard has to be
        // changed for the test.
        ExecutarComando(QStringLiteral("create trigger T_RECUSA for CONTA before insert as begin exception E_RECUSA; end"));
        const QString antes = [] {
            QStringList r;
            for (const char *t : {"LANCAMENTOS", "CONTA", "PLAN_CONTA", "FATURA_CONTA", "PROGRAMACAO"})
                r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Contar(QLatin1String(t)));
            return r.join(QLatin1Char(' '));
        }();
        KitFakeShell shell;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            iniciarImportacao(f, Fixture);
            QTRY_COMPARE_WITH_TIMEOUT(f->pcPaginas->currentWidget(), f->tabErro, 30000);
            QVERIFY2(f->lblErro->text().contains(QStringLiteral("conta recusada pelo teste")), qPrintable(f->lblErro->text()));
            // The failure falls between two stages: the categories were already replaced, and the
            // accounts did not finish.
            QVERIFY(f->FFinalizouCategorias);
            QVERIFY(!f->FFinalizouContas);
            // Here a copy exists, unlike with a file that is not XML, because the copy is made
            // after validation and before the first stage that writes.
            QVERIFY(!f->FArquivoBackup.isEmpty());
            QCOMPARE(f->btnFechar->text(), QStringLiteral("Fechar"));
            // Esc acts as the close button.
            QTest::keyClick(f, Qt::Key_Escape);
        }));
        verReinicio(shell);
        FinalizarPrograma();
        // The copy was put back when the form closed, so the categories written before the error
        // are undone too.
        QCOMPARE(ContagensArquivo(), antes);
    }

    // The copy cannot go back: the user is told where it is, and the program still restarts.
    void copiaNaoRestaurada()
    {
        // The same refusal as in etapaComErro, used here just to reach the error page with a copy
        // already made.
        ExecutarComando(QStringLiteral("create exception E_RECUSA 'conta recusada pelo teste'"));
        ExecutarComando(QStringLiteral("create trigger T_RECUSA for CONTA before insert as begin exception E_RECUSA; end"));
        KitFakeShell shell;
        QString copia;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            iniciarImportacao(f, Fixture);
            QTRY_COMPARE_WITH_TIMEOUT(f->pcPaginas->currentWidget(), f->tabErro, 30000);
            copia = f->FArquivoBackup;
            // Moved while the error page is showing. The wizard restores on closing, so it then
            // finds no file at the path it has kept.
            QVERIFY(QFile::rename(copia, copia + QStringLiteral(".fora")));
            // The message names the path the wizard holds, in the platform's own separators, and
            // it is queued before the click that brings it up.
            m_user->Ok(QStringLiteral("Não foi possível restaurar a cópia de segurança. Seus dados estão em: ")
                       + QDir::toNativeSeparators(copia));
            f->btnFechar->click();
        }));
        verReinicio(shell);
        // Removing it by its new name also proves that the failed restore left the copy alone.
        QVERIFY(QFile::remove(copia + QStringLiteral(".fora")));
    }

    // No folder for the safety copy: the error page, and nothing cleared.
    void semCopiaDeSeguranca()
    {
        // A plain file stands where a folder would be needed. A path below a file cannot be
        // created, whatever rights the user running the test has.
        QFile bloqueio(rootPath() + QStringLiteral("/arquivo"));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        // Only the folder for the copies moves. The program keeps its open connection to the data
        // file.
        Settings->SetDatabasePath(rootPath() + QStringLiteral("/arquivo/db"));
        const int contas = Contar(QStringLiteral("CONTA"));
        KitFakeShell shell;
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            iniciarImportacao(f, Fixture);
            QTRY_COMPARE_WITH_TIMEOUT(f->pcPaginas->currentWidget(), f->tabErro, 30000);
            QVERIFY2(f->lblErro->text().startsWith(QStringLiteral("Não foi possível criar o diretório")),
                     qPrintable(f->lblErro->text()));
            QVERIFY(f->FArquivoBackup.isEmpty());
            // Counted with the wizard still open, before the restart: the copy comes before the
            // clearing, so without a copy the accounts are untouched.
            QCOMPARE(Contar(QStringLiteral("CONTA")), contas);
            f->btnFechar->click();
        }));
        // The temporary root is shared by all the tests, so the blocking file is taken away here;
        // init only empties the data folder.
        QFile::remove(rootPath() + QStringLiteral("/arquivo"));
        verReinicio(shell);
    }

    void comoExportar()
    {
        QVERIFY(abrir([&](TAssistenteRendixWebForm *f) {
            // One modal dialog inside another: the inner call returns when the how-to dialog has
            // closed, and the wizard below is still on its start page.
            QVERIFY(kittest::DriveModal([&] { f->btComoExportar->click(); }, [](QWidget *d) {
                auto *c = qobject_cast<TComoExpDadosRendixWebForm *>(d);
                QVERIFY(c);
                QCOMPARE(c->windowTitle(), QStringLiteral("Exportação dados Rendix Web"));
                QCOMPARE(c->lblTitulo->text(), QStringLiteral("Como exportar seus dados do Rendix Web"));
                // Labels count from 0, so index 3 is the step numbered 4.
                QCOMPARE(c->lblPasso[3]->text(),
                         QStringLiteral("4. Após finalizar a exportação va até a opção \"Clique aqui para baixar\" e "
                                        "salve na sua área de trabalho por exemplo"));
                // A picture missing from the resources would load as a null pixmap without any
                // error, so each one is checked.
                for (QLabel *img : c->imgPasso)
                    QVERIFY(!img->pixmap().isNull());
                c->btFechar->click();
            }));
            QCOMPARE(f->pcPaginas->currentWidget(), f->tabInicio);
            f->btnFechar->click();
        }));
    }
};

// Written by hand in place of QTEST_MAIN, because the application has to see the program's command
// line and the test runner the real one.
int main(int argc, char **argv)
{
    // The folders first: the program's settings read them as the application starts.
    QTemporaryDir root;
    // Set before the calls below, since appDir and dataFile both go through it. root is declared
    // first and so destroyed last, after the application and the test object.
    g_root = &root;
    qputenv("TALVORO_FOLDERS_ROOT", root.path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", appDir().toLocal8Bit());
    // The program's command line; the test's own options go to the test runner.
    const QByteArray customdb("-customdb"), arquivo = dataFile().toLocal8Bit();
    // The array holds pointers into the two byte arrays, and QApplication keeps using its
    // arguments for as long as it lives. They are therefore locals of main, declared before the
    // application. The null at the end follows the convention for argv.
    QList<char *> argumentos{argv[0], const_cast<char *>(customdb.constData()), const_cast<char *>(arquivo.constData()),
                             nullptr};
    // Three arguments, the closing null not counted. QApplication takes the count by reference, so
    // it has to be a variable that outlives it.
    int n = 3;
    QApplication app(n, argumentos.data());
    tst_TAssistenteRendixWebForm tc;
    // Records this source file's folder for the test library, as QTEST_MAIN would do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_TAssistenteRendixWebForm.moc"
