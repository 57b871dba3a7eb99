// The clear-data wizard offscreen: which boxes enable which, the confirmation texts, and
// the deleting on a started program's own data file (a safety copy first, one unit for the
// deletes, the account and payee made again, the restart with the same arguments), its
// failures, and the new data file met by the next start.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"
#include "data/ArquivoRico.h"

#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TLimparBancoDadosForm.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace arquivo_rico;

namespace {

// Used to match the wizard's question word for word, so it has to stay equal to the text the form
// asks.
const QString Pergunta = QStringLiteral("Tem certeza que deseja apagar os dados?");

// Clicks the named options and boxes in order.
void Clicar(TLimparBancoDadosForm &f, const QString &aCliques)
{
    // Short names keep the data rows readable. The common base type lets option buttons and check
    // boxes be clicked in the same way.
    const QMap<QString, QAbstractButton *> botoes{
        {"todos", f.rbApagarTodos}, {"escolher", f.rbEscolher}, {"novo", f.rbNovoArquivo},
        {"lanc", f.chkLancamentos}, {"prog", f.chkProgramacao}, {"contas", f.chkContas},
        {"fav", f.chkFavorecidos}};
    // Order matters, because one click can enable or clear the boxes after it. Skipping empty
    // parts makes "" mean no click at all.
    for (const QString &c : aCliques.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // On a const map, operator[] gives a null pointer for an unknown name, so a mistyped name
        // has to be stopped before the next line uses it.
        QVERIFY2(botoes.contains(c), qPrintable(c));
        // click() does nothing on a disabled button; without this check a row with an impossible
        // order would go on with fewer clicks than it names.
        QVERIFY2(botoes[c]->isEnabled(), qPrintable(c + " is disabled"));
        // A click toggles a box, so naming it twice unticks it again: "lanc,prog,contas,lanc" ends
        // with "lanc" off.
        botoes[c]->click();
    }
}

// Each box as "-" disabled, "o" enabled, "x" enabled and checked, "#" disabled and checked;
// then "Próximo >" as 1 or 0.
QString Estado(const TLimparBancoDadosForm &f)
{
    // After "escolher,lanc" this gives "x o - - 1": transactions ticked, schedules open, accounts
    // and payees still closed, and the next step allowed.
    QStringList r;
    for (const QCheckBox *c : {f.chkLancamentos, f.chkProgramacao, f.chkContas, f.chkFavorecidos})
        r << (c->isEnabled() ? (c->isChecked() ? "x" : "o") : (c->isChecked() ? "#" : "-"));
    r << (f.btProximo->isEnabled() ? "1" : "0");
    return r.join(QLatin1Char(' '));
}

// The first column of every row as text, in the order the query returns them; a query that can
// give several rows needs its own "order by" to compare reliably.
QStringList Nomes(const QString &aSql)
{
    QStringList r;
    for (const auto &l : ConsultarLinhas(aSql))
        r << l.value(0).toString();
    return r;
}

} // namespace

// Two tests work on the form alone; the others start the program on a filled data file and run the
// wizard from the main window. Those share iniciar() for the start and apagar() for the wizard,
// and verReinicio() checks the restart it leaves behind.
class tst_TLimparBancoDadosForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // Made in init() before the program starts, so that it can answer from the first question on;
    // cleanup() then checks that no prepared answer was left unused.
    std::unique_ptr<KitTestResponder> m_user;

    QString appDir() const { return m_root->filePath("App"); }
    QString dataFolder() const { return m_root->filePath("Documents/Talvoro Quarelo Plus 5.0/db"); }
    QString dataFile() const { return dataFolder() + "/talvoro-fin.zndb"; }

    // The program started on its own data file (set up, with a row in every table); the
    // template beside the program is the fresh one. aPreparo runs on the file first.
    void iniciar(const std::function<void(fb::Database &)> &aPreparo = {})
    {
        // The start must not meet the first-use wizard, so the data file is a copy already set up.
        // The plain template goes only beside the program, where novoArquivoDeDados() needs it for
        // making a new file.
        QVERIFY(QDir().mkpath(appDir()));
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(QFile::copy(TestDataFile::templatePath(), appDir() + "/talvoro-fin.zndb"));
        QVERIFY(TestDataFile::copyTemplateSetUp(dataFile()));
        // Runs on a connection of its own that is detached before the start, so the program opens
        // the file with these changes already in it.
        if (aPreparo) {
            fb::Database db;
            db.attach(dataFile());
            aPreparo(db);
            db.detach();
        }
        DefinirModulosDados(ModulosDoPrograma());
        LigarJanelaPrincipal();
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        // The rows are added only after the program has started, so counts meant as a "before"
        // must be taken after iniciar() returns.
        Preencher();
    }

    // Opens the wizard from the main window's tools menu, chooses, confirms and waits for
    // the deleting to end on aPagina (after the error aErro, when given); then closes it with
    // aFechar.
    void apagar(const QString &aCliques, const char *aPagina, const char *aFechar = "btCancelar",
                const QString &aErro = QString())
    {
        auto *form = qobject_cast<TTalvoroMainForm *>(MainForm());
        QVERIFY(form);
        QAction *limpar = form->pmnFerramentas->findChild<QAction *>("mnLimparDados");
        // trigger() on a disabled action does nothing, which would otherwise look like a wizard
        // that failed to open.
        QVERIFY(limpar->isEnabled());
        // Answers are prepared in the order they will be needed: the confirmation first, then the
        // error message when one is expected.
        m_user->Yes(Pergunta);
        if (!aErro.isEmpty())
            m_user->Ok(aErro);
        // trigger() blocks while the modal wizard is open, so all the steps below run from the
        // second callback and the last click has to close the wizard.
        QVERIFY(kittest::DriveModal([&] { limpar->trigger(); }, [&](QWidget *d) {
            auto *f = qobject_cast<TLimparBancoDadosForm *>(d);
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Limpar banco de dados"));
            Clicar(*f, aCliques);
            f->btProximo->click();
            // Asks the confirmation question and, after the prepared Yes, begins the deleting.
            f->btAcao->click();
            // The restart is fixed as soon as the deleting begins, whatever its result, and there
            // is no way back to the options from here.
            QVERIFY(f->FReiniciar);
            QVERIFY(!f->btVoltar->isEnabled());
            // The deleting goes on after the click returns, so the test keeps events running until
            // the cancel button reads "Fechar", which marks the end for success and failure alike.
            // It waits at most 30 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(f->btCancelar->text(), QStringLiteral("Fechar"), 30000);
            QCOMPARE(f->pcPaginas->currentWidget()->objectName(), QLatin1String(aPagina));
            kittest::Find<TznButton>(f, QLatin1String(aFechar))->click();
        }));
    }

    // The fake shell records the program it is asked to start instead of starting it, so it must
    // exist before apagar() closes the wizard. The first argument is the program's own path, hence
    // mid(1).
    void verReinicio(const KitFakeShell &aShell)
    {
        QCOMPARE(aShell.Started.size(), 1);
        QCOMPARE(aShell.Started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(aShell.Started[0].arguments, QCoreApplication::arguments().mid(1));
    }

private slots:
    // A static setting, so doing this once takes the waiting out of the deleting for every test in
    // the class.
    void initTestCase() { TLimparBancoDadosForm::IntervaloApagarMs = 0; }
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        m_root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", m_root->path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", appDir().toLocal8Bit());
        InicializacaoFalhou = false;
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // The program ends while the responder still stands, so anything asked on closing is still
        // caught by it.
        FinalizarPrograma();
        LigacoesPrincipal() = TLigacoesPrincipal();
        // Null when init() skipped for want of the template, since cleanup() runs even then.
        if (m_user)
            QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    // The boxes form a chain: transactions open schedules, and schedules open both accounts and
    // payees. Unticking one clears and closes those after it, so "lanc" clicked again gives "o - -
    // - 0". Choosing another option only disables the boxes: "# # # - 1" keeps the ticks, and
    // going back to "escolher" brings them out again.
    void caixas_data()
    {
        QTest::addColumn<QString>("cliques");
        QTest::addColumn<QString>("estado");
        QTest::newRow("nothing chosen") << "" << "- - - - 0";
        QTest::newRow("delete all") << "todos" << "- - - - 1";
        QTest::newRow("new file") << "novo" << "- - - - 1";
        QTest::newRow("choose") << "escolher" << "o - - - 0";
        QTest::newRow("transactions") << "escolher,lanc" << "x o - - 1";
        QTest::newRow("and schedules") << "escolher,lanc,prog" << "x x o o 1";
        QTest::newRow("and accounts") << "escolher,lanc,prog,contas" << "x x x o 1";
        QTest::newRow("transactions off") << "escolher,lanc,prog,contas,lanc" << "o - - - 0";
        QTest::newRow("schedules off") << "escolher,lanc,prog,fav,contas,prog" << "x o - - 1";
        QTest::newRow("another option") << "escolher,lanc,prog,contas,todos" << "# # # - 1";
        QTest::newRow("and back") << "escolher,lanc,prog,contas,novo,escolher" << "x x x o 1";
    }
    void caixas()
    {
        QFETCH(QString, cliques);
        QFETCH(QString, estado);
        TLimparBancoDadosForm f;
        QCOMPARE(f.pcPaginas->currentWidget(), f.tabOpcoes);
        // The form is never shown here, so isVisible() would be false for every button;
        // isVisibleTo() tells whether it would show together with the form.
        QVERIFY(!f.btVoltar->isVisibleTo(&f));
        Clicar(f, cliques);
        QCOMPARE(Estado(f), estado);
    }

    // One wizard going forward and back: each confirmation is built from the choice then.
    void textosDeConfirmacao()
    {
        // The clicks, then the expected texts of the confirmation page: what will be deleted, what
        // to press, and the caption of the action button.
        struct Caso { QString cliques, apagar, acao, botao; };
        const QString apagarDados = QStringLiteral("Apagar dados");
        const QString cliqueApagar = QStringLiteral("Clique em Apagar Dados para concluir a operação.");
        const QList<Caso> casos{
            {"todos", "Está ação irá apagar Lançamentos, Programações, Contas eFavorecidos.", cliqueApagar, apagarDados},
            {"escolher,lanc,prog,fav", "Está ação irá apagar Lançamentos, Programações, Favorecidos.", cliqueApagar,
             apagarDados},
            {"prog", "Está ação irá apagar Lançamentos.", cliqueApagar, apagarDados},
            {"novo", "O banco de dados atual será apagado e um novo banco de dados zerado irá começar.",
             "Clique em Criar novo banco de dados para concluir a operação.", "Criar novo banco de dados"},
            {"escolher,prog,contas", "Está ação irá apagar Lançamentos, Programações, Contas.", cliqueApagar,
             apagarDados},
        };
        TLimparBancoDadosForm f;
        // The cases build on one another. The third clicks only "prog", which unticks schedules
        // and with them payees, leaving transactions alone. The fifth never clicks "lanc", because
        // its tick outlived the "novo" of the fourth. Reordering the cases would change the texts
        // expected.
        for (const Caso &c : casos) {
            Clicar(f, c.cliques);
            f.btProximo->click();
            QCOMPARE(f.pcPaginas->currentWidget(), f.tabConfirmacao);
            QVERIFY(f.btVoltar->isVisibleTo(&f));
            // The confirmation is the last page reached this way, so only the action button leads
            // on.
            QVERIFY(!f.btProximo->isEnabled());
            QCOMPARE(f.lblApagar->text(), c.apagar);
            QCOMPARE(f.lblAcao->text(), c.acao);
            QCOMPARE(f.btAcao->text(), c.botao);
            f.btVoltar->click();
            QCOMPARE(f.pcPaginas->currentWidget(), f.tabOpcoes);
            QVERIFY(!f.btVoltar->isVisibleTo(&f));
            // Going back keeps the choice, which is still complete, so the next step is open at
            // once.
            QVERIFY(f.btProximo->isEnabled());
        }
        // Cancelled before the confirmation: no restart.
        QVERIFY(!f.FReiniciar);
    }

    // The lists are what must remain after each choice. Deleting accounts or payees leaves exactly
    // one of each, "Carteira" and "(Outros)", while a group not chosen keeps its full list.
    void apagarEscolhidos_data()
    {
        QTest::addColumn<QString>("cliques");
        QTest::addColumn<QStringList>("programacoes");
        QTest::addColumn<QStringList>("contas");
        QTest::addColumn<QStringList>("favorecidos");
        const QStringList contasRicas{"Banco Rico", "Carteira", "Poupança Rica"};
        const QStringList favorecidosRicos{"(Outros)", "Fulano Rico"};
        QTest::newRow("all") << "todos" << QStringList{} << QStringList{"Carteira"} << QStringList{"(Outros)"};
        // Open schedules and transfers stay with the transactions gone.
        QTest::newRow("transactions") << "escolher,lanc"
                                      << QStringList{QString::number(ProgAberta), QString::number(ProgNovaDoGrupo),
                                                     "T" + QString::number(TransfAberta)}
                                      << contasRicas << favorecidosRicos;
        // Payees go while accounts stay, and the next row does the opposite, so neither box may
        // take the other's table with it.
        QTest::newRow("and payees") << "escolher,lanc,prog,fav" << QStringList{} << contasRicas
                                    << QStringList{"(Outros)"};
        QTest::newRow("and accounts") << "escolher,lanc,prog,contas" << QStringList{} << QStringList{"Carteira"}
                                      << favorecidosRicos;
    }
    void apagarEscolhidos()
    {
        QFETCH(QString, cliques);
        QFETCH(QStringList, programacoes);
        QFETCH(QStringList, contas);
        QFETCH(QStringList, favorecidos);
        iniciar();
        // Counted after the rows were added and before the deleting, since these three tables must
        // come through every choice unchanged.
        const int planos = Contar("PLAN_CONTA"), centros = Contar("CENTRO_CUSTO"), tipos = Contar("TIPOCONTA");
        KitFakeShell shell;
        apagar(cliques, "tabDadosApagados", "btReiniciar");
        verReinicio(shell);

        QCOMPARE(Contar("LANCAMENTOS"), 0);
        // The "T" keeps a transfer apart from a schedule with the same ID. The ordering is by
        // text, and the expected list is written in that order.
        QCOMPARE(Nomes("select cast(ID as varchar(20)) from PROGRAMACAO union all select 'T' || ID from TRANSFERENCIA"
                       " order by 1"),
                 programacoes);
        QCOMPARE(Nomes("select NOME from CONTA order by NOME"), contas);
        QCOMPARE(Nomes("select NOME from CLIENTE order by NOME"), favorecidos);
        // The seeded "Dinheiro" serves the account made again: no new type.
        QCOMPARE(Nomes("select t.SUB_TIPO from CONTA c join TIPOCONTA t on t.ID = c.TIPOCONTA_ID where c.NOME = 'Carteira'"),
                 QStringList{"0"});
        // Compared with the count from before the deleting, so a second cash type made along with
        // the account would show.
        QCOMPARE(Contar("TIPOCONTA"), tipos);
        QCOMPARE(Contar("PLAN_CONTA"), planos);
        QCOMPARE(Contar("CENTRO_CUSTO"), centros);
        QCOMPARE(Contar("PLAN_ORC_PCONTA"), 1);

        // The safety copy, readable by the owner only, in the data folder.
        const QFileInfoList copias = QDir(dataFolder()).entryInfoList({"bak_db_*.fdb"}, QDir::Files);
        // Exactly one copy, whichever groups were chosen.
        QCOMPARE(copias.size(), 1);
        // stat() gives the exact mode bits, and the mask 0777 drops the file type, so the
        // comparison is with the plain 0600: read and write for the owner, nothing for group or
        // others.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copias[0].filePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        // The confirmation was the only thing asked, so no error message came up on the way.
        QCOMPARE(m_user->Requests().size(), 1);
    }

    // The last delete refused: the unit is rolled back, the error shown, and the wizard
    // still restarts the program when it closes.
    void falhaNoUltimoComandoNaoApagaNada()
    {
        // Set up before the program starts. The exception has to exist before the trigger that
        // names it, and the trigger refuses the deletion of any CLIENTE row.
        iniciar([](fb::Database &db) {
            db.executeImmediate("create exception E_RECUSA 'exclusao recusada pelo teste'");
            db.executeImmediate("create trigger T_RECUSA for CLIENTE before delete as begin exception E_RECUSA; end");
        });
        const QStringList antes = Contagens();
        KitFakeShell shell;
        apagar("todos", "tabApagandoDados", "btCancelar", "exclusao recusada pelo teste");
        // The deletes that ran before the refused one must be undone too, so the counts are
        // compared as a whole and not just those for CLIENTE.
        QCOMPARE(Contagens(), antes);
        // The confirmation and the error message.
        QCOMPARE(m_user->Requests().size(), 2);
        verReinicio(shell);
    }

    void semCopiaDeSegurancaNadaEApagado()
    {
        iniciar();
        const QStringList antes = Contagens();
        // A data folder that cannot be made: a plain file stands in its way.
        QFile bloqueio(m_root->filePath("arquivo"));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        // No directory can be made below a plain file, so the safety copy has nowhere to go. This
        // is changed only after the start, so the program is already connected to its normal data
        // file.
        Settings->SetDatabasePath(m_root->filePath("arquivo/db"));
        // Not examined here, but it stands in for the real shell, as the wizard asks for a restart
        // when it closes even after a failure.
        KitFakeShell shell;
        apagar("todos", "tabApagandoDados", "btCancelar",
               "Não foi possível fazer a cópia de segurança do arquivo de dados. Nenhum dado foi apagado.");
        QCOMPARE(Contagens(), antes);
        // Failing at the copy must leave the connection open as well as the rows in place.
        QVERIFY(Connection->Conectado());
    }

    // The data file goes; the next start makes it from the template and greets the user.
    void novoArquivoDeDados()
    {
        iniciar();
        {
            // The block ends the fake shell's life once the restart has been checked; the test
            // then performs the next start itself.
            KitFakeShell shell;
            apagar("novo", "tabDadosApagados");
            verReinicio(shell);
        }
        // The file is already gone when the wizard closes and does not wait for the restart, yet
        // the safety copy has been made as for the other choices.
        QVERIFY(!QFileInfo::exists(dataFile()));
        QCOMPARE(QDir(dataFolder()).entryList({"bak_db_*.fdb"}, QDir::Files).size(), 1);
        // Ends the first run completely, so that the start below takes the path of a fresh one.
        FinalizarPrograma();

        // Set from inside the callback and checked afterwards, because DriveModal alone shows only
        // that some modal window appeared, not which one.
        bool guia = false;
        QVERIFY(kittest::DriveModal([&] { QCOMPARE(IniciarPrograma({}), TInicio::Iniciado); }, [&](QWidget *d) {
            guia = d->objectName() == QLatin1String("GuiaConfigForm");
            // Closed without storing a name, so start-up goes on and the first-use flag stays set,
            // as checked below.
            d->close();
        }));
        QVERIFY(guia);
        QVERIFY(QFileInfo(dataFile()).isFile());
        // The four version columns joined with dots must give the version of the template beside
        // the program.
        QCOMPARE(Nomes("select V1 || '.' || V2 || '.' || V3 || '.' || V4 from DB_VERSAO"), QStringList{"6.0.19.999"});
        QCOMPARE(ConsultarValor("select PRIMEIRO_USO from CONFIG").toInt(), 1);
        // None of the rows added in the first run may come back, so the new file holds nothing of
        // the deleted one.
        QCOMPARE(Contar("LANCAMENTOS"), 0);
    }
};

QTEST_MAIN(tst_TLimparBancoDadosForm)
#include "tst_TLimparBancoDadosForm.moc"
