// The main window, offscreen, over a real data file: caption, module switching and the frame
// cache, pages, the tasks timer, what's new, placement, closing, the update notice, search,
// dropped files.

#include "kit/DesktopGateway.h"
#include "HttpTestServer.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"
#include "app/App.Consts.h"
#include "app/ui/TAtualizacaoAvisoForm.h"
#include "app/ui/TModelFrame.h"
#include "app/ui/TNovidadesImagensForm.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/TTalvoroMainForm.h"
#include "data/TIBQuery.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "base/Gateway.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "base/kxWindows.h"
#include "base/znMemIniFileUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QMessageBox>
#include <QtTest>
#include <memory>

namespace {

// What the test frames were asked to do, in order: "Contas:Open".
QStringList g_log;

class FrameTeste : public TModelFrame
{
    Q_OBJECT
public:
    FrameTeste(QWidget *AnOwner, QWidget *AParent, const QString &aNome) : TModelFrame(AnOwner, AParent), m_nome(aNome)
    {
        g_log << m_nome + ":Create";
    }
    // The entry is written while m_nome still exists, because members are destroyed after the
    // destructor body. It is how the closing tests see that a frame was deleted and not just
    // hidden.
    ~FrameTeste() override { g_log << m_nome + ":Free"; }
    void Open() override
    {
        // The base runs first here and in the two overrides below, so that TModelFrame keeps its
        // own state, such as what Active() reports, and the entry means the step has returned.
        TModelFrame::Open();
        g_log << m_nome + ":Open";
    }
    void ShowFrame() override
    {
        TModelFrame::ShowFrame();
        g_log << m_nome + ":ShowFrame";
    }
    void CloseFrame() override
    {
        TModelFrame::CloseFrame();
        g_log << m_nome + ":CloseFrame";
    }
    using TModelFrame::Open;

private:
    QString m_nome;
};

// The window caches frames by class, so every module under test needs a class of its own; two
// modules sharing one class could not be told apart in the cache or in g_log.
class FrameResumo : public FrameTeste
{
    Q_OBJECT
public:
    FrameResumo(QWidget *o, QWidget *p) : FrameTeste(o, p, "Resumo") {}
};
class FrameContas : public FrameTeste
{
    Q_OBJECT
public:
    FrameContas(QWidget *o, QWidget *p) : FrameTeste(o, p, "Contas") {}
};
class FrameAgendamentos : public FrameTeste
{
    Q_OBJECT
public:
    FrameAgendamentos(QWidget *o, QWidget *p) : FrameTeste(o, p, "Agendamentos") {}
};
// Results frame for searchPage. It fills neither field itself: the hooks set in that test write
// the searched texts to Pesquisas and hand over Fechar.
class FramePesquisa : public FrameTeste
{
    Q_OBJECT
public:
    FramePesquisa(QWidget *o, QWidget *p) : FrameTeste(o, p, "Pesquisa") {}
    QStringList Pesquisas;
    // Given by the window through AoFecharPesquisa; calling it plays the frame's close button. It
    // is empty until that hook has run, and calling an empty std::function throws.
    std::function<void()> Fechar;
};
class FrameTarefas : public FrameTeste
{
    Q_OBJECT
public:
    FrameTarefas(QWidget *o, QWidget *p) : FrameTeste(o, p, "Tarefas") {}
};

// Plays the record editor that takes dropped files, noting the notifications in the order they
// arrive.
struct Receptor : IDragDropNotifier
{
    QStringList Log;
    void DragEnter() override { Log << "DragEnter"; }
    void DragLeave() override { Log << "DragLeave"; }
    // The names are joined into one entry, so a drop of two files counts as one notification:
    // "DropFiles:/tmp/a.pdf|/tmp/b c.png".
    void DropFiles(const QStringList &FileNames) override { Log << "DropFiles:" + FileNames.join('|'); }
};

} // namespace

// Every test runs on a fresh folder, data file, connection and settings, made by init() and taken
// down by cleanup(). The tests also share globals: Settings, Sessao, LigacoesPrincipal() and
// g_log. A test changes the hooks in LigacoesPrincipal() before it opens the window, since the
// window settles which buttons and menu entries are enabled as it opens.
class tst_TTalvoroMainForm : public QObject
{
    Q_OBJECT

private:
    // Not reset in cleanup(), so the folder outlives TSettings::Finalize; it goes when the next
    // init() assigns a new one or the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TestDataFile> m_file;
    std::unique_ptr<TImagensDm> m_images;
    std::unique_ptr<TConnection> m_conn;
    // Answers the program's message boxes. Tests queue the answer they expect beforehand, and a
    // Requests() size of 0 shows that the user was asked nothing.
    std::unique_ptr<KitTestResponder> m_user;

    // Runs one statement on the connection's own transaction and commits it at once, so that the
    // window's queries find the change. Parameter keys come without the colon: "ID" fills :ID.
    // With no parameters the loop does nothing.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        fb::Statement st(m_conn->Database(), m_conn->Transaction());
        st.prepare(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.setParam(it.key(), it.value());
        st.execute();
        m_conn->Transaction().commitRetaining();
    }
    // Asked of Settings on each call, not stored, because init() creates the settings anew for
    // every test, below another folder.
    QString appPrefs() const { return Settings->UserAppPreferencesFileName(); }

    // A window made and shown as the program does at start-up (no update address).
    std::unique_ptr<TTalvoroMainForm> abrirJanela(bool mostrar = true)
    {
        // The caller owns the window. With mostrar false it comes back unshown, so that timers,
        // addresses and limits can still be changed before show() sets them going.
        auto form = std::make_unique<TTalvoroMainForm>();
        kit::DesktopGateway::SetMainForm(form.get());
        if (mostrar) {
            form->show();
            // A missed exposure is just a warning here; the test goes on and fails at its own
            // checks if the window was needed on screen.
            if (!QTest::qWaitForWindowExposed(form.get()))
                qWarning("main window not exposed");
        }
        return form;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_root = std::make_unique<QTemporaryDir>();
        // Both variables are set before TSettings::Initialize, so that settings, data and program
        // folders are looked for below the temporary folder and not in the user's own.
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root->path() + "/App").toLocal8Bit());
        QDir().mkpath(m_root->path() + "/App");
        TSettings::Initialize(false, QString());
        EnderecoAtualizacao.clear();
        VersaoPrograma = TznVersionInfo(QStringLiteral("5.0.6.2941"));
        // What's new stays out of the way unless a test asks for it.
        Settings->StoreIntUserProp("Ajuda", "MostrarNovidades", 0);
        m_images = std::make_unique<TImagensDm>();
        m_file = std::make_unique<TestDataFile>();
        QVERIFY(m_file->copyTemplate());
        m_conn = std::make_unique<TConnection>();
        m_conn->Conectar(m_file->path());
        exec("update EMPRESA set NOME = 'Padaria São João'");

        TLigacoesPrincipal &l = LigacoesPrincipal();
        // Starts from empty hooks; l is a reference, so the assignments below change the shared
        // object that the window reads.
        l = TLigacoesPrincipal();
        // What the company and tasks modules answer, read here from the same tables.
        l.NomeEmpresa = [] { return TIBQuery::Create("select NOME from EMPRESA")->fieldByName("NOME").asString(); };
        l.TarefasAbertas = [] {
            return TIBQuery::Create("select count(*) as QTDE from TAREFAS where STATUS = 0")->fieldByName("QTDE").asInteger();
        };
        // Modules 1, 11 and 12 are the ones that can open in these tests; the buttons of the
        // others must come out disabled or hidden.
        l.Modulos.insert(1, ClasseDeFrame<FrameResumo>());
        l.Modulos.insert(11, ClasseDeFrame<FrameContas>());
        l.Modulos.insert(12, ClasseDeFrame<FrameAgendamentos>());
        // Zeroed so that a test finding edition 3 and module 1 or 11 knows that the window wrote
        // them.
        Sessao->EdicaoIdAtual = 0;
        Sessao->ModuloIdAtual = 0;
        g_log.clear();
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // Goes roughly backwards through init(): the connection is released before the data file
        // it uses, and the settings go after the objects built on them.
        m_user.reset();
        // Tests leave lambdas here that hold their local variables by reference. Those variables
        // are gone by now, so the hooks must not reach the next test.
        LigacoesPrincipal() = TLigacoesPrincipal();
        m_conn.reset();
        m_file.reset();
        m_images.reset();
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    void captionFromCompanyName()
    {
        auto form = abrirJanela();
        QCOMPARE(form->windowTitle(), QStringLiteral("Talvoro Quarelo Plus 5.0 | Padaria São João"));
        QCOMPARE(form->size(), QSize(1085, 686));

        // "Meus dados..." waits for the company dialog; once there, the caption follows it
        // whatever the dialog answered.
        auto *meusDados = form->pmnConfig->findChild<QAction *>("mnMeusDados");
        QVERIFY(!meusDados->isEnabled());
        // Changes the company's row and then answers false. The caption must be read again all the
        // same, unlike the settings command, where false leaves the window as it was.
        LigacoesPrincipal().Comandos.insert(TComandoPrincipal::MeusDados, [this] {
            exec("update EMPRESA set NOME = 'Maria da Silva'");
            return false;
        });
        // The old window is destroyed first on purpose. Assigning straight away would build the
        // second one while the first still lived, with both claiming the main-form and
        // DragDropHost globals.
        form.reset();
        form = abrirJanela();
        // Looked up again because the earlier action died with its window.
        meusDados = form->pmnConfig->findChild<QAction *>("mnMeusDados");
        QVERIFY(meusDados->isEnabled());
        meusDados->trigger();
        QCOMPARE(form->windowTitle(), QStringLiteral("Talvoro Quarelo Plus 5.0 | Maria da Silva"));
    }

    void startsOnTheSummary()
    {
        auto form = abrirJanela();
        TznButton *resumo = form->BotaoModulo(1);
        QCOMPARE(form->CurBtModule(), resumo);
        QVERIFY(resumo->Down());
        // The full list is compared, so an extra Open or a ShowFrame ahead of Open fails as well.
        QCOMPARE(g_log, QStringList({"Resumo:Create", "Resumo:Open", "Resumo:ShowFrame"}));
        // The summary has a page and a parent of its own, MainTab and pnResumo; the other modules
        // are placed on ContentTab, as the switching test checks.
        QCOMPARE(form->pgcContent->currentWidget(), form->MainTab);
        QCOMPARE(form->Frame()->parentWidget(), form->pnResumo);
        QVERIFY(form->Frame()->isVisible());
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Resumo Financeiro"));
        QCOMPARE(Sessao->EdicaoIdAtual, 3);
        QCOMPARE(Sessao->ModuloIdAtual, 1);
        QVERIFY(form->Frame()->Active());
        // The side bar: modules without a frame are there but disabled; "Boletos" never shows.
        QVERIFY(form->BotaoModulo(11)->isEnabled());
        QVERIFY(form->BotaoModulo(12)->isEnabled());
        for (int id : {13, 14, 16, 21})
            QVERIFY2(!form->BotaoModulo(id)->isEnabled() && form->BotaoModulo(id)->isVisible(),
                     qPrintable(QString::number(id)));
        // isHidden() tells that the button itself was hidden, whereas isVisible() would also be
        // false if a parent were not on screen.
        QVERIFY(form->BotaoModulo(17)->isHidden());
        QCOMPARE(form->BotaoModulo(13)->text(), TermoFavorecidos);
        QCOMPARE(form->btSair->toolTip(), QStringLiteral("Sair do Talvoro Quarelo Plus 5.0"));
    }

    // Without a summary module the window opens on the first module that can open, and the
    // disabled summary is not marked; a blank or missing company name leaves no " | ".
    void startsOnTheFirstModuleThatOpens()
    {
        // Removed before the window is made, so that the summary's button is disabled from the
        // start and the next module that can open, 11, takes its place.
        LigacoesPrincipal().Modulos.remove(1);
        // A name of two blanks has to count as no name: the caption is the bare product title,
        // with no separator after it.
        exec("update EMPRESA set NOME = '  '");
        auto form = abrirJanela();
        QVERIFY(!form->BotaoModulo(1)->isEnabled());
        QVERIFY(!form->BotaoModulo(1)->Down());
        QCOMPARE(form->CurBtModule(), form->BotaoModulo(11));
        QVERIFY(form->BotaoModulo(11)->Down());
        QCOMPARE(g_log, QStringList({"Contas:Create", "Contas:Open", "Contas:ShowFrame"}));
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Contas e Lançamentos"));
        QCOMPARE(Sessao->ModuloIdAtual, 11);
        QCOMPARE(form->windowTitle(), TituloProduto);
        form.reset();

        // Nothing that opens: no module is marked, the side bar still gets its edition.
        LigacoesPrincipal().Modulos.clear();
        // Empties the hook itself, the second way of having no company name: the window has to
        // open without calling it.
        LigacoesPrincipal().NomeEmpresa = nullptr;
        g_log.clear();
        form = abrirJanela();
        QCOMPARE(form->CurBtModule(), nullptr);
        QVERIFY(g_log.isEmpty());
        QCOMPARE(Sessao->EdicaoIdAtual, 3);
        QCOMPARE(form->windowTitle(), TituloProduto);
    }

    void switchingReusesOneFramePerClass()
    {
        auto form = abrirJanela();
        g_log.clear();
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        // The frame being left is closed before the next one is created, so two module frames are
        // never active together.
        QCOMPARE(g_log, QStringList({"Resumo:CloseFrame", "Contas:Create", "Contas:Open", "Contas:ShowFrame"}));
        QCOMPARE(form->pgcContent->currentWidget(), form->ContentTab);
        QCOMPARE(form->Frame()->parentWidget(), form->ContentTab);
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Contas e Lançamentos"));
        QCOMPARE(Sessao->ModuloIdAtual, 11);
        QVERIFY(form->BotaoModulo(11)->Down());
        QVERIFY(!form->BotaoModulo(1)->Down());
        // The pressed button carries the marker also while hot.
        QVERIFY(!form->BotaoModulo(11)->HotStyle()->Background().isNull());
        QVERIFY(form->BotaoModulo(1)->HotStyle()->Background().isNull());

        g_log.clear();
        QTest::mouseClick(form->BotaoModulo(12), Qt::LeftButton);
        QTest::mouseClick(form->BotaoModulo(1), Qt::LeftButton);
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        // Traces the clicks 12, 1, 11. Agendamentos is new and gets a Create; Resumo and Contas
        // are already cached, so they come back with Open and ShowFrame alone. Each change starts
        // with the CloseFrame of the module being left.
        QCOMPARE(g_log, QStringList({"Contas:CloseFrame", "Agendamentos:Create", "Agendamentos:Open",
                                     "Agendamentos:ShowFrame", "Agendamentos:CloseFrame", "Resumo:Open",
                                     "Resumo:ShowFrame", "Resumo:CloseFrame", "Contas:Open", "Contas:ShowFrame"}));
        // One frame each for Resumo, Contas and Agendamentos, however often the user went back and
        // forth.
        QCOMPARE(form->FramesList().size(), 3);
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Contas e Lançamentos"));

        // The button of the module shown does nothing.
        g_log.clear();
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        QVERIFY(g_log.isEmpty());
        // The side bar must still take clicks after all this switching, the ignored click
        // included.
        QVERIFY(form->pnBkSideBar->isEnabled());
    }

    void moduleTitles_data()
    {
        // Each row pairs a module id with the heading shown over its page. The double blank in the
        // title of 14 is expected as it stands, and 99 stands for an id with no module behind it.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("title");
        QTest::addRow("summary") << 1 << "Resumo Financeiro";
        QTest::addRow("schedules") << 12 << "Agendamento de Contas";
        QTest::addRow("payees") << 13 << "Favorecidos";
        QTest::addRow("lists, two blanks") << 14 << "Listas  e Categorias";
        QTest::addRow("cash flow") << 15 << "Fluxo de Caixa";
        QTest::addRow("planning") << 16 << "Planejamento Financeiro";
        QTest::addRow("boletos") << 17 << "Boletos";
        QTest::addRow("reports") << 21 << "Relatórios";
        QTest::addRow("unknown") << 99 << "(Não definido)";
    }
    void moduleTitles()
    {
        QFETCH(int, id);
        QFETCH(QString, title);
        // TituloModulo is static, so the titles are checked without opening a window, for ids
        // without a registered frame too.
        QCOMPARE(TTalvoroMainForm::TituloModulo(id), title);
    }

    void commandsOfLaterSubsystems()
    {
        int receitas = 0;
        // Two commands are supplied before the window opens. Their entries, and the menu button
        // above them, become usable, while the entries named in the loop below stay disabled.
        LigacoesPrincipal().Comandos.insert(TComandoPrincipal::NovaReceita, [&] {
            ++receitas;
            return true;
        });
        // The result type is spelled out because a body that just throws would otherwise be
        // deduced as returning void, which does not fit a command that answers true or false.
        LigacoesPrincipal().Comandos.insert(TComandoPrincipal::NovaDespesa, []() -> bool {
            throw std::runtime_error("Conta inexistente.");
        });
        auto form = abrirJanela();
        for (const char *name : {"mnTransferencia", "mnContaReceber", "mnContaPagar", "mnTransfProgramada",
                                 "mnFavorecido", "mnConta"})
            QVERIFY2(!form->pmnCriar->findChild<QAction *>(name)->isEnabled(), name);
        QVERIFY(!form->pmnFerramentas->findChild<QAction *>("mnBackup")->isEnabled());
        QVERIFY(!form->pmnFerramentas->findChild<QAction *>("mnLimparDados")->isEnabled());
        QVERIFY(!form->pmnConfig->findChild<QAction *>("mnConfiguracoes")->isEnabled());
        // A side-bar menu with nothing to run is not offered; "Novo item" has its two entries.
        QVERIFY(!form->btFerramentas->isEnabled());
        QVERIFY(!form->btConfiguracoes->isEnabled());
        QVERIFY(form->btCriar->isEnabled());
        QCOMPARE(form->pmnCriar->findChild<QAction *>("mnFavorecido")->text(), TermoFavorecido);
        QCOMPARE(form->pmnAjuda->findChild<QAction *>("mnSobre")->text(),
                 QStringLiteral("Sobre o Talvoro Quarelo Plus 5.0..."));
        QCOMPARE(form->pmnAjuda->findChild<QAction *>("mnNovidades")->text(),
                 QStringLiteral("Novidades do Talvoro Quarelo Plus 5.0..."));

        form->pmnCriar->findChild<QAction *>("mnReceita")->trigger();
        QCOMPARE(receitas, 1);
        // An error reaching a command is shown, not dropped.
        m_user->Ok("Conta inexistente.");
        form->pmnCriar->findChild<QAction *>("mnDespesa")->trigger();
        QCOMPARE(m_user->Requests().size(), 1);
        QCOMPARE(m_user->Last().kind, kit::MessageKind::Error);
    }

    void settingsRepaintAndUpdateTheFrame()
    {
        bool salvou = false;
        // Stores the new colour on both runs; just the answer differs. salvou is held by
        // reference, so changing it below changes what the second run returns.
        LigacoesPrincipal().Comandos.insert(TComandoPrincipal::Configuracoes, [&] {
            Settings->SetPainelNavColor(QColor(20, 60, 120));
            return salvou;
        });
        auto form = abrirJanela();
        QCOMPARE(form->pnBkSideBar->palette().color(QPalette::Window), QColor(63, 63, 63));
        auto *config = form->pmnConfig->findChild<QAction *>("mnConfiguracoes");
        QVERIFY(config->isEnabled());
        QVERIFY(form->btConfiguracoes->isEnabled());
        config->trigger();  // not saved: nothing changes on the window
        // Settings already holds the new colour at this point, so an unchanged side bar shows that
        // the window repaints on a true answer and not on the stored value.
        QCOMPARE(form->pnBkSideBar->palette().color(QPalette::Window), QColor(63, 63, 63));
        salvou = true;
        config->trigger();
        QCOMPARE(form->pnBkSideBar->palette().color(QPalette::Window), QColor(20, 60, 120));
        // The buttons keep their colour in their own style objects, so they have to be updated
        // along with the panel's palette.
        QCOMPARE(form->BotaoModulo(11)->Style()->Color(), QColor(20, 60, 120));
        QCOMPARE(form->BotaoModulo(11)->HotStyle()->LightToColor(), 50);
    }

    void tasksCounter()
    {
        auto form = abrirJanela();
        QVERIFY(form->tmNovasTarefas->isActive());
        QCOMPARE(form->tmNovasTarefas->interval(), 10000);
        // Called directly instead of waiting ten seconds for the timer. With no open task the
        // button shows image 0 and the plain hint.
        form->VerNovasTarefas();
        QCOMPARE(form->btTarefas->Style()->ImageIndex(), 0);
        QCOMPARE(form->btTarefas->toolTip(), QStringLiteral("Mostrar Tarefas"));
        // Raised before each insert, so the rows get ids 501 to 504. Three have status 0 and count
        // as open; the one with status 2 does not.
        int id = 500;
        for (int status : {0, 0, 0, 2})
            exec("insert into TAREFAS (ID, USUARIO_ID, DESCRICAO, STATUS) values (:ID, 1, 'Ligar', :S)",
                 {{"ID", ++id}, {"S", status}});
        form->VerNovasTarefas();
        QCOMPARE(form->btTarefas->Style()->ImageIndex(), 1);
        QCOMPARE(form->btTarefas->toolTip(), QStringLiteral("Você tem novas tarefas"));
        exec("update TAREFAS set STATUS = 2");
        form->VerNovasTarefas();
        QCOMPARE(form->btTarefas->Style()->ImageIndex(), 0);
        // With the connection closed (a restore) the timer stops itself.
        m_conn->Desconectar();
        form->VerNovasTarefas();
        QVERIFY(!form->tmNovasTarefas->isActive());
        // The closed connection must not surface as an error message, as this runs from a timer
        // without the user having asked for anything.
        QCOMPARE(m_user->Requests().size(), 0);
    }

    void tasksPanel()
    {
        {
            // The inner block destroys this window before the hook is set and the second window is
            // made.
            auto form = abrirJanela();
            QVERIFY(!form->btTarefas->isEnabled());  // no tasks frame yet
        }
        LigacoesPrincipal().TarefasFrame = ClasseDeFrame<FrameTarefas>();
        auto form = abrirJanela();
        g_log.clear();
        QVERIFY(form->btTarefas->isEnabled());
        QTest::mouseClick(form->btTarefas, Qt::LeftButton);
        QVERIFY(form->pnTarefas->isVisible());
        QCOMPARE(form->pnTarefas->width(), 250);
        QVERIFY(form->btTarefas->Down());
        QTest::mouseClick(form->btTarefas, Qt::LeftButton);
        QVERIFY(!form->pnTarefas->isVisible());
        QVERIFY(!form->btTarefas->Down());
        QTest::mouseClick(form->btTarefas, Qt::LeftButton);
        // Three clicks: open, close, open. The second opening has no Create, so closing the panel
        // keeps its frame for reuse. ShowFrame is not called for this panel, unlike for the
        // modules.
        QCOMPARE(g_log, QStringList({"Tarefas:Create", "Tarefas:Open", "Tarefas:CloseFrame", "Tarefas:Open"}));
    }

    void whatsNewOnceAfterStart()
    {
        // Turns back on what init() switched off for the other tests.
        Settings->StoreIntUserProp("Ajuda", "MostrarNovidades", 1);
        std::unique_ptr<TTalvoroMainForm> form;
        bool shown = false;
        // The window's one-second wait before what's new, shortened.
        auto abrir = [this] {
            auto f = abrirJanela(false);
            f->tmNovidades->setInterval(1);
            f->show();
            return f;
        };
        // The first function opens the window and keeps events running until shown is set; the
        // second receives the dialog, ticks the box and closes it.
        QVERIFY(kittest::DriveModal(
            [&] {
                form = abrir();
                QTRY_VERIFY(shown);
            },
            [&](QWidget *d) {
                shown = qobject_cast<TNovidadesImagensForm *>(d) != nullptr;
                auto *f = qobject_cast<TNovidadesImagensForm *>(d);
                f->chkNaoExibir->setChecked(true);
                QTest::mouseClick(f->btFechar, Qt::LeftButton);
            }));
        QVERIFY(shown);
        QVERIFY(!form->tmNovidades->isActive());
        // Ticking chkNaoExibir must reach the stored setting; the default of -1 keeps a missing
        // value from passing as 0.
        QCOMPARE(Settings->LoadIntUserProp("Ajuda", "MostrarNovidades", -1), 0);

        // Turned off: the next start shows nothing (a dialog left open fails through the watchdog).
        form.reset();
        form = abrir();
        QVERIFY(form->tmNovidades->isActive());
        // Waits for the timer to fire; checking for a dialog any earlier would prove nothing.
        QTRY_VERIFY(!form->tmNovidades->isActive());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void placement_data()
    {
        // The stored text is the body of the window's section in the preferences file. WindowState
        // is 0 for normal, 1 for minimized and 2 for maximized; a stored 1 opens as normal, so the
        // program never starts out of sight.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("maximized");
        // The edge rows depend on the screen, so they are worked out from its width. On a screen
        // 1000 wide, Left=900 leaves just 100 pixels in view and is moved to 50, while Left=899 is
        // kept.
        const int w = QGuiApplication::primaryScreen()->geometry().width();
        QTest::addRow("as stored") << "Left=30\nTop=40\nWidth=900\nHeight=600\nWindowState=0\n"
                                   << QRect(30, 40, 900, 600) << false;
        QTest::addRow("minimized opens normal") << "Left=30\nTop=40\nWidth=900\nHeight=600\nWindowState=1\n"
                                                << QRect(30, 40, 900, 600) << false;
        QTest::addRow("beyond the right edge")
            << QString("Left=%1\nTop=40\nWidth=900\nHeight=600\nWindowState=0\n").arg(w - 100) << QRect(50, 40, 900, 600)
            << false;
        QTest::addRow("just inside the right edge")
            << QString("Left=%1\nTop=40\nWidth=900\nHeight=600\nWindowState=0\n").arg(w - 101)
            << QRect(w - 101, 40, 900, 600) << false;
        QTest::addRow("maximized") << "Left=30\nTop=40\nWidth=900\nHeight=600\nWindowState=2\n"
                                   << QRect(30, 40, 900, 600) << true;
    }
    void placement()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, expected);
        QFETCH(bool, maximized);
        // The folder may not exist yet, and opening a file for writing does not create it.
        QDir().mkpath(QFileInfo(appPrefs()).absolutePath());
        QFile f(appPrefs());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("[psTalvoroMain]\n" + stored).toUtf8());
        // Closed before the window is made, so that the buffered text is on disk when the
        // placement is read.
        f.close();
        auto form = abrirJanela(false);
        // The window has not been shown, so the placement is applied before show(). The maximized
        // row still has its normal rectangle here, the one to return to.
        QCOMPARE(QRect(form->pos(), form->size()), expected);
        QCOMPARE(form->isMaximized(), maximized);
        QVERIFY(!form->isMinimized());
    }

    void placementSavedOnClose()
    {
        {
            // The inner block lets the first window go completely before the file is read and a
            // second window is opened from it.
            auto form = abrirJanela();
            form->move(70, 80);
            form->resize(1000, 650);
            form->close();
        }
        // Each default is -1, which none of the expected values is, so a key that was not written
        // fails the test.
        QCOMPARE(ReadIniInteger(appPrefs(), "psTalvoroMain", "Left", -1), 70);
        QCOMPARE(ReadIniInteger(appPrefs(), "psTalvoroMain", "Top", -1), 80);
        QCOMPARE(ReadIniInteger(appPrefs(), "psTalvoroMain", "Width", -1), 1000);
        QCOMPARE(ReadIniInteger(appPrefs(), "psTalvoroMain", "Height", -1), 650);
        QCOMPARE(ReadIniInteger(appPrefs(), "psTalvoroMain", "WindowState", -1), 0);
        auto form = abrirJanela(false);
        QCOMPARE(QRect(form->pos(), form->size()), QRect(70, 80, 1000, 650));
    }

    void sideBarToggle()
    {
        auto form = abrirJanela();
        QCOMPARE(form->pnBkSideBar->width(), 230);
        // The hint names what the next click will do, not the present state: reduce at width 230,
        // expand at width 48.
        QCOMPARE(form->btAbrirMenu->toolTip(), QStringLiteral("Reduzir o Painel de Navegação"));
        QTest::mouseClick(form->btAbrirMenu, Qt::LeftButton);
        QCOMPARE(form->pnBkSideBar->width(), 48);
        QCOMPARE(form->btAbrirMenu->toolTip(), QStringLiteral("Expandir o Painel de Navegação"));
        // The click stores the state at once, 0 for narrow and 1 for wide, without waiting for the
        // window to close; the next window starts from it.
        QCOMPARE(Settings->LoadIntUserProp("Geral", "ShowPainelNav", -1), 0);
        form.reset();
        form = abrirJanela();
        QCOMPARE(form->pnBkSideBar->width(), 48);
        QTest::mouseClick(form->btAbrirMenu, Qt::LeftButton);
        QCOMPARE(form->pnBkSideBar->width(), 230);
        QCOMPARE(Settings->LoadIntUserProp("Geral", "ShowPainelNav", -1), 1);
    }

    void closingFreesFramesAndStartsTheBackupProgram()
    {
        // The name is appended without a separator, so GetAppPath() has to end with one.
        const QString salvaron = GetAppPath() + "Salvaron";
        QFile program(salvaron);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // Notes program starts in Started for the checks below. Declared before the window, it is
        // destroyed after it and so is there for the whole closing.
        KitFakeShell shell;
        auto form = abrirJanela();
        QTest::mouseClick(form->BotaoModulo(11), Qt::LeftButton);
        g_log.clear();
        QVERIFY(form->close());
        // Frames go in the order they were created, each closed and then freed. Resumo was already
        // closed when module 11 opened and gets CloseFrame again, so a frame's CloseFrame has to
        // bear being called twice.
        QCOMPARE(g_log, QStringList({"Resumo:CloseFrame", "Resumo:Free", "Contas:CloseFrame", "Contas:Free"}));
        QVERIFY(form->FramesList().isEmpty());
        QCOMPARE(shell.Started.size(), 1);
        QCOMPARE(shell.Started[0].program, salvaron);
        // The backup program gets the database and the folder for automatic backups as two flag
        // and value pairs; the order counts, as the whole list is compared.
        QCOMPARE(shell.Started[0].arguments,
                 QStringList({"-db", Settings->DatabaseName(), "-dir", Settings->BackupAutoPath()}));
        QVERIFY(Settings->DatabaseName().endsWith("/db/talvoro-fin.zndb"));
        QVERIFY(Settings->BackupAutoPath().endsWith("/backup-automatico"));
        // close() itself asks nothing; the question belongs to the exit button, as exitAsksFirst
        // shows.
        QCOMPARE(m_user->Requests().size(), 0);
    }

    void closingWithoutTheBackupProgram()
    {
        KitFakeShell shell;
        auto form = abrirJanela();
        QVERIFY(form->close());
        // The program folder is empty in this test, so there is nothing to start, and its absence
        // is passed over without a message.
        QVERIFY(shell.Started.isEmpty());
        QCOMPARE(m_user->Requests().size(), 0);
        // Just the summary was opened, so exactly one frame is freed.
        QCOMPARE(g_log.filter("Free").size(), 1);
    }

    void exitAsksFirst()
    {
        KitFakeShell shell;
        auto form = abrirJanela();
        // The text is the question the window is expected to ask. Answering No must leave it open
        // with its frames untouched.
        m_user->No("Tem certeza que deseja sair do Talvoro Quarelo Plus 5.0?");
        QTest::mouseClick(form->btSair, Qt::LeftButton);
        QVERIFY(form->isVisible());
        QCOMPARE(m_user->Last().caption(kit::MessageButton::Confirm), QStringLiteral("Sair agora"));
        QCOMPARE(m_user->Last().caption(kit::MessageButton::Close), QStringLiteral("Cancelar"));
        // The same button again, now confirmed, goes through the normal closing, which is why the
        // summary's frame is freed.
        m_user->Yes();
        QTest::mouseClick(form->btSair, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(g_log.contains("Resumo:Free"));
    }

    void updateNotice_data()
    {
        // A notice is expected for a higher version alone. The same version, a lower one, a body
        // cut off before its last closing tag and a server that does not answer all end without
        // one.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("notice");
        QTest::addRow("newer") << 200 << HttpTestServer::Descritor("5.0.7.100", "1") << false << true;
        QTest::addRow("equal") << 200 << HttpTestServer::Descritor("5.0.6.2941") << false << false;
        QTest::addRow("older") << 200 << HttpTestServer::Descritor("5.0.5.3000") << false << false;
        QTest::addRow("malformed") << 200 << QByteArray("<atualizacao><versao>5.1</versao>") << false << false;
        QTest::addRow("no answer within the limit") << 200 << QByteArray() << true << false;
    }
    void updateNotice()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, notice);
        // Replaced by an empty function so that the notice cannot end the test program.
        TAtualizacaoAvisoForm::FinalizarPrograma = [] {};
        HttpTestServer server;
        server.Status = status;
        server.Body = body;
        server.Silent = silent;
        // Left unshown so that the address, wait and limit below are in place before show() starts
        // the check.
        std::unique_ptr<TTalvoroMainForm> form = abrirJanela(false);
        form->EnderecoVerificacao = server.Url();
        form->EsperaVerificacao = 0;
        // Must stay well below the five seconds that QTRY_VERIFY waits by default, or the row with
        // the silent server would fail.
        form->LimiteVerificacao = 300;
        if (notice) {
            QString text;
            // The dialog blocks the window, so its texts are copied out while it is open; text
            // being filled is also what ends the wait in the first function.
            QVERIFY(kittest::DriveModal(
                [&] {
                    form->show();
                    QTRY_VERIFY(!text.isEmpty());
                },
                [&](QWidget *d) {
                    auto *aviso = qobject_cast<TAtualizacaoAvisoForm *>(d);
                    QVERIFY(aviso);
                    text = aviso->lbNovaVersao->text() + "|" + aviso->lbPrioridade->text();
                    QTest::mouseClick(aviso->btFechar, Qt::LeftButton);
                }));
            QCOMPARE(text, QStringLiteral("Está disponível uma nova versão para download: 5.0.7.100|"
                                          "É importante atualizar o seu Talvoro Quarelo Plus 5.0"));
        } else {
            form->show();
            // Answered or past the limit, the check ends and frees itself; nothing is shown.
            QTRY_VERIFY(server.Requests == 1 && form->findChildren<TznVersionChecker *>().isEmpty());
            QVERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(server.Requests, 1);
        QVERIFY(form->findChildren<TznVersionChecker *>().isEmpty());
        QCOMPARE(m_user->Requests().size(), 0);
    }

    void searchPage()
    {
        {
            auto form = abrirJanela();
            // Without a results frame there is nowhere to show matches, so the box is disabled and
            // just shows its prompt.
            QVERIFY(!form->edtPesquisa->isEnabled());  // no results frame yet
            QCOMPARE(form->edtPesquisa->text(), QStringLiteral("Pesquisar..."));
        }
        TLigacoesPrincipal &l = LigacoesPrincipal();
        l.PesquisaFrame = ClasseDeFrame<FramePesquisa>();
        // The cast holds because PesquisaFrame, set in the line above, makes the frame that the
        // window passes to this hook.
        l.ExecPesquisa = [](TModelFrame *f, const QString &t) { static_cast<FramePesquisa *>(f)->Pesquisas << t; };
        l.AoFecharPesquisa = [](TModelFrame *f, std::function<void()> fechar) {
            static_cast<FramePesquisa *>(f)->Fechar = std::move(fechar);
        };
        auto form = abrirJanela();
        // A widget reports focus only in the active window, so the checks on hasFocus() below
        // depend on this wait.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(form->BotaoModulo(12), Qt::LeftButton);
        QLineEdit *box = form->edtPesquisa;
        // Sent to the window and not to the box, as the shortcut has to work from anywhere in it.
        // Taking the focus clears the prompt, so typing starts from an empty box.
        QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->text(), QString());
        QCOMPARE(form->pnPesquisar->width(), 201 + 70);
        QTest::keyClicks(box, "Pao 'de\" queijo`");
        // The acute accent is sent as a key event of its own, carrying U+00B4. Together with the
        // apostrophe, double quote and backtick typed above it must be dropped, which leaves "Pao
        // de queijo".
        QKeyEvent agudo(QEvent::KeyPress, Qt::Key_acute, Qt::NoModifier, QString(QChar(0x00B4)));
        QApplication::sendEvent(box, &agudo);
        QCOMPARE(box->text(), QStringLiteral("Pao de queijo"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(form->pgcContent->currentWidget(), form->PesquisaTab);
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Pesquisa"));
        auto *resultados = qobject_cast<FramePesquisa *>(form->PesquisaFrm());
        QVERIFY(resultados);
        QCOMPARE(resultados->Pesquisas, QStringList({"Pao de queijo"}));
        // The prompt returns after the search, so the box no longer holds the words; the results
        // frame was given them first.
        QCOMPARE(box->text(), QStringLiteral("Pesquisar..."));
        // The module behind stays open; its own button brings its page and title back.
        QVERIFY(form->Frame()->Active());
        QTest::mouseClick(form->BotaoModulo(12), Qt::LeftButton);
        QCOMPARE(form->pgcContent->currentWidget(), form->ContentTab);
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Agendamento de Contas"));

        // A second search reuses the results frame; its close button returns as well.
        box->setFocus();
        QTest::keyClicks(box, "aluguel");
        QTest::mouseClick(form->findChild<TznButton *>("btPesquisar"), Qt::LeftButton);
        QCOMPARE(form->PesquisaFrm(), resultados);
        QCOMPARE(resultados->Pesquisas.last(), QStringLiteral("aluguel"));
        // Must end where the module's own button did: module 12's page and title, without opening
        // the module again.
        resultados->Fechar();
        QCOMPARE(form->pgcContent->currentWidget(), form->ContentTab);
        QCOMPARE(form->lbModulo->text(), QStringLiteral("Agendamento de Contas"));
        // Two searches, one Create: the results frame is kept like the module frames.
        QCOMPARE(g_log.filter("Pesquisa:Create").size(), 1);
    }

    void droppedFiles()
    {
        auto form = abrirJanela();
        // The window publishes its drop host in the DragDropHost global while it lives, and the
        // last check expects the global to be empty once it is gone.
        QCOMPARE(DragDropHost, &form->DropHost());
        Receptor editor;
        // Qt's drag events hold a pointer to this data without owning it, so it is declared
        // outside the lambdas that send them.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b c.png")});
        // Sends the event straight to the window, with no real drag, and returns whether it was
        // accepted.
        auto enter = [&] {
            QDragEnterEvent e(QPoint(300, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &e);
            return e.isAccepted();
        };
        auto drop = [&] {
            QDropEvent e(QPointF(300, 300), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &e);
        };
        // No record editor open: refused.
        QVERIFY(!enter());
        // An editor registered with the window gets the files, then the end of the drag.
        form->DropHost().PermitirDrop = true;
        form->DropHost().DragAndDropNotifier = &editor;
        QVERIFY(enter());
        drop();
        // DragLeave is expected although no leave event was sent: the window itself tells the
        // editor that the drag is over. The refused attempt left no entry, as the editor was not
        // registered then.
        QCOMPARE(editor.Log, QStringList({"DragEnter", "DropFiles:/tmp/a.pdf|/tmp/b c.png", "DragLeave"}));
        // Destroyed here because editor is declared after form and would otherwise go first,
        // leaving the drop host with a pointer to a dead object.
        form.reset();
        QVERIFY(!DragDropHost);
    }
};

QTEST_MAIN(tst_TTalvoroMainForm)
#include "tst_TTalvoroMainForm.moc"
