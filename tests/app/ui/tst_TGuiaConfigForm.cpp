// The first-use wizard inside the started program, on data files made from the template:
// the name stored and the flag cleared, a wizard closed otherwise coming back at the next
// start, greetings by the hour, and taking over the previous year's data file, also when
// setting the current file aside or copying the old one fails.

#include "KitTestResponder.h"
#include "ModalDriver.h"
#include "TestDataFile.h"
#include "app/App.Consts.h"
#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TGuiaConfigForm.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/TznButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using kittest::Find;

namespace {

// A data file of the base layout, as an old version left it, with its own owner's name.
const QString LinhasAntigas = QStringLiteral(R"(
INSERT INTO CONFIG (MOEDA_DEF_ID, TIPO_ACESSO, OPCAO_CPF, CONF_CLIENTE, CONF_PLANCONTA) VALUES (1, 0, 0, 0, 0);
INSERT INTO CONFIG_COM (ID, CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO) VALUES (1, 0, 0);
INSERT INTO USUARIOS (ID, USUARIO, NOME, INATIVO) VALUES (1, 'adm', 'Administrador', 0);
INSERT INTO MOEDA (ID, NOME, SIGLA, COTACAO) VALUES (1, 'Real', 'R$', 1);
INSERT INTO BANCO (ID, COD_COMP, NOME) VALUES (1, '001', 'Banco do Brasil');
INSERT INTO TIPOCONTA (ID, DESCRICAO) VALUES (1, 'Cartão de Crédito');
INSERT INTO TIPOCONTA (ID, DESCRICAO) VALUES (2, 'Conta Corrente');
INSERT INTO TIPODOCUMENTO (ID, DESCRICAO) VALUES (1, 'Boleto');
INSERT INTO TIPOPAGAMENTO (ID, DESCRICAO) VALUES (1, 'Dinheiro');
INSERT INTO CARGO (ID, DESCRICAO) VALUES (1, 'Gerente');
INSERT INTO POTENCIAL (ID, DESCRICAO) VALUES (1, 'Alto');
INSERT INTO CATEGORIA_CLI (ID, DESCRICAO) VALUES (1, 'Varejo');
INSERT INTO ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) VALUES (35, 'SP', 'São Paulo', '35');
INSERT INTO CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) VALUES (3550308, 'São Paulo', '3550308', 35);
INSERT INTO FREQUENCIA (ID, NOME, FREQUENCIA, TIPO, VISIVEL) VALUES (5, 'Mensal', 1, 3, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (1, 'Receita', 0, 1, 1, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO) VALUES (2, 'Despesa', 1, 1, 2, 0);
INSERT INTO CENTRO_CUSTO (ID, CCUSTO, INATIVO) VALUES (1, 'Casa', 0);
INSERT INTO EMPRESA (ID, NOME, SEXO, LOGO_EXT) VALUES (1, 'Do ano passado', 0, 'png');
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID, MOSTRAR_PAGINICIAL, INCPREVISAOFIN) VALUES (1, 2, 'Banco', 0, 1, 1, 1);
)");

// The backup name in reserva() carries this moment as year to second: 2026-03-04 10:20:30 becomes
// 20260304102030. The two must change together.
const QDateTime Momento(QDate(2026, 3, 4), QTime(10, 20, 30));

// Sends a real press and release to the button with that object name, so the click goes through
// the widget's own event handling as a user's would.
void clicar(QWidget *d, const char *nome) { QTest::mouseClick(Find<TznButton>(d, QString::fromLatin1(nome)), Qt::LeftButton); }

// The page showing now. The tests follow the wizard by comparing this page's object name after
// each click.
QWidget *pagina(QWidget *d) { return Find<QStackedWidget>(d, QStringLiteral("pcPaginas"))->currentWidget(); }

} // namespace

// Each test starts and ends the whole program inside a temporary root of its own. The connection,
// the main window, the module list and the clock are global, so whatever init() or a test sets up,
// cleanup() must undo before the next test. Tests without "-customdb" work on padrao(); the others
// work on the pair of year files in /dados.
class tst_TGuiaConfigForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;

    // The parts are simply joined, so sub must bring its own leading slash. Valid only between
    // init() and cleanup(), while m_root is set.
    QString root(const QString &sub = QString()) const { return m_root->path() + sub; }
    // The data file used when no "-customdb" is given. init() does not make it: only the template
    // is put in /App, and this file appears when the program starts.
    QString padrao() const { return root("/Documents/Talvoro Quarelo Plus 5.0/db/talvoro-fin.zndb"); }
    // The year in the name matters: the wizard offers the import for this file because the same
    // name with 2017 stands beside it.
    QString atual() const { return root("/dados/talvoro-2018.zndb"); }
    QString anterior() const { return root("/dados/talvoro-2017.zndb"); }
    // "bak_", the stamp, then the current file's name. It matches only in tests that fix the clock
    // at Momento before the import.
    QString reserva() const { return root("/dados/bak_20260304102030_talvoro-2018.zndb"); }

    // Read from the file itself, with a connection of its own.
    static QVariant lerArquivo(const QString &arquivo, const QString &sql)
    {
        // A separate connection sees only what was committed to the file. The tests call this
        // after FinalizarPrograma(), when the program no longer holds the file.
        fb::Database db;
        db.attach(arquivo);
        QVariant v;
        {
            // The inner block ends the transaction's life before the database is detached; v is
            // declared outside it so that the value outlives both.
            fb::Transaction tr(db);
            v = fb::queryValue(db, tr, sql);
            tr.commit();
        }
        db.detach();
        return v;
    }
    // The writing counterpart of lerArquivo(), with the same order of commit, end of transaction
    // and detach. It is used before the program starts, so the program opens a file already
    // changed.
    static void escrever(const QString &arquivo, const QString &sql)
    {
        fb::Database db;
        db.attach(arquivo);
        {
            fb::Transaction tr(db);
            fb::execSql(db, tr, sql);
            tr.commit();
        }
        db.detach();
    }
    // Reads through the running program's own connection and transaction, so it needs a started
    // program. It also works from inside a drive callback while the wizard is still open.
    QVariant lerConexao(const QString &sql)
    {
        return fb::queryValue(Connection->Database(), Connection->Transaction(), sql);
    }
    // The current file (template, first use) and its old twin of the base layout.
    void prepararAnoAnterior()
    {
        QVERIFY(QDir().mkpath(root("/dados")));
        QVERIFY(QFile::copy(TestDataFile::templatePath(), atual()));
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // copy that neither the next line nor the program could write to.
        QFile::setPermissions(atual(), QFile::ReadOwner | QFile::WriteOwner);
        // Gives the current file an owner's name unlike the "Do ano passado" of the old one. Later
        // checks tell from EMPRESA.NOME alone which of the two files lies under a given path.
        escrever(atual(), "update EMPRESA set NOME = 'Arquivo novo'");
        TestDataFile antigo;
        // The base layout is older than the program's schema, so a successful import also has to
        // bring the file up to date. The tests work on the copy at anterior(), not on this local
        // object's file.
        antigo.createBaseLayout(LinhasAntigas);
        QVERIFY(QFile::copy(antigo.path(), anterior()));
    }
    // Starts the program on the custom file; drives the wizard through `drive`.
    TInicio iniciar(const QStringList &parametros, const std::function<void(QWidget *)> &drive)
    {
        // Stays Falhou if the start never gets as far as returning a result.
        TInicio inicio = TInicio::Falhou;
        // The wizard is modal, so IniciarPrograma() returns only after it closes. `drive`
        // therefore runs in the middle of this call and has to end by closing the wizard.
        const bool ok = kittest::DriveModal([&] { inicio = IniciarPrograma(parametros); }, drive, 20000);
        // qFail() records the failure without leaving the function. QVERIFY would expand to a bare
        // return, which does not compile in a function that returns a value.
        if (!ok)
            QTest::qFail("the wizard did not show", __FILE__, __LINE__);
        return inicio;
    }

private slots:
    void init()
    {
        // Skips before anything is created. Qt Test still calls cleanup() after a skipped init(),
        // so cleanup() has to cope with a program that never started.
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        // A new directory for each test and each data row, so no data file, backup or first-use
        // flag carries over from the one before.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(root("/App")));
        QVERIFY(QFile::copy(TestDataFile::templatePath(), root("/App/talvoro-fin.zndb")));
        // Both variables must be set before the program starts, so that its folders and the
        // template are looked for under the temporary root and not in the user's own.
        qputenv("TALVORO_FOLDERS_ROOT", root().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", root("/App").toLocal8Bit());
        // A global flag; cleared so that a failed start in an earlier test does not count against
        // this one.
        InicializacaoFalhou = false;
        DefinirModulosDados(ModulosDoPrograma());
        LigarJanelaPrincipal();
    }
    void cleanup()
    {
        // Comes first, while the modules, the window hooks and the data files still exist. Several
        // tests have already ended the program themselves, so this is often a second call.
        FinalizarPrograma();
        // Frees the clock that a test may have fixed; otherwise the next test would run at that
        // same moment.
        Relogio::Soltar();
        DefinirModulosDados({});
        LigacoesPrincipal() = TLigacoesPrincipal();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
        // Goes last because it deletes the directory holding the data files the program had open.
        m_root.reset();
    }

    // A new data file starts on the welcome page; "Continuar" stores the name (a blank one
    // as "(Seu Nome)", blanks around a name kept), clears the flag, and start-up goes on.
    void nomeGravado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        // The first two rows show that a name of blanks only counts as no name. The third shows
        // that trimming serves that test alone: the two blanks on either side of "Ana Souza" are
        // stored as typed.
        QTest::addRow("empty") << "" << "(Seu Nome)";
        QTest::addRow("blanks") << "   " << "(Seu Nome)";
        QTest::addRow("blanks around") << "  Ana Souza  " << "  Ana Souza  ";
    }
    void nomeGravado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        // No answer is prepared, because this path must ask nothing; the check for zero requests
        // at the end confirms it.
        KitTestResponder user;
        const TInicio inicio = iniciar({}, [&](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Bem vindo ao ") + TituloProduto);
            QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsBemVindo"));
            QCOMPARE(d->size(), QSize(999, 584));
            // The title bar offers no close button, yet the wizard can still be left with Escape,
            // as fechadoVoltaNoProximoInicio() does.
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            QTest::keyClicks(Find<QLineEdit>(d, "edtNome"), digitado);
            clicar(d, "btContinuar");
        });
        QCOMPARE(inicio, TInicio::Iniciado);
        QVERIFY(MainForm());
        QCOMPARE(lerConexao("select NOME from EMPRESA").toString(), gravado);
        // Only NOME is written: the other two name fields stay null and do not receive a copy of
        // it or an empty string.
        QVERIFY(lerConexao("select RAZAO_SOCIAL from EMPRESA").isNull());
        QVERIFY(lerConexao("select CONTATO from EMPRESA").isNull());
        QCOMPARE(lerConexao("select PRIMEIRO_USO from CONFIG").toInt(), 0);
        // The program's open dataset must show the new name too, without a restart. The query
        // above proves only that the table holds it.
        QCOMPARE(EmpresaData->qrViewEmpresa->fieldByName("NOME").asString(), gravado);
        QCOMPARE(user.Requests().size(), 0);
    }

    // Closed any other way: login and main window follow, and the next start shows it again.
    void fechadoVoltaNoProximoInicio()
    {
        KitTestResponder user;
        QCOMPARE(iniciar({}, [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }), TInicio::Iniciado);
        QVERIFY(MainForm());
        // Checked twice: here on the live connection, and below in the file once the program has
        // ended, so that the flag is known to be still set where the next start reads it.
        QCOMPARE(lerConexao("select PRIMEIRO_USO from CONFIG").toInt(), 1);
        FinalizarPrograma();
        QCOMPARE(lerArquivo(padrao(), "select PRIMEIRO_USO from CONFIG").toInt(), 1);

        // Nothing is typed this time, so the placeholder name is what gets stored.
        QCOMPARE(iniciar({}, [](QWidget *d) { clicar(d, "btContinuar"); }), TInicio::Iniciado);
        FinalizarPrograma();
        QCOMPARE(lerArquivo(padrao(), "select PRIMEIRO_USO from CONFIG").toInt(), 0);
        QCOMPARE(lerArquivo(padrao(), "select NOME from EMPRESA").toString(), QStringLiteral("(Seu Nome)"));
        // Set up now: the program starts without it.
        QCOMPARE(IniciarPrograma({}), TInicio::Iniciado);
        // The start just above ran without DriveModal, so a wizard appearing there would have had
        // nobody to close it.
        QVERIFY(MainForm());
    }

    // The rows stand on both sides of each change, at 06:00, 13:00 and 19:00. Night runs across
    // midnight, from 19:00 to 05:59, which is why 00:00 has a row of its own.
    void saudacao_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("saudacao");
        QTest::addRow("05:59") << QTime(5, 59) << "Olá, boa noite.";
        QTest::addRow("06:00") << QTime(6, 0) << "Olá, bom dia.";
        QTest::addRow("12:59") << QTime(12, 59) << "Olá, bom dia.";
        QTest::addRow("13:00") << QTime(13, 0) << "Olá, boa tarde.";
        QTest::addRow("18:59") << QTime(18, 59) << "Olá, boa tarde.";
        QTest::addRow("19:00") << QTime(19, 0) << "Olá, boa noite.";
        QTest::addRow("00:00") << QTime(0, 0) << "Olá, boa noite.";
    }
    void saudacao()
    {
        QFETCH(QTime, hora);
        QFETCH(QString, saudacao);
        // The clock must be fixed before the form is built: nothing is called between building it
        // and reading the labels, so the greeting is chosen during construction.
        Relogio::Fixar(QDateTime(QDate(2026, 3, 4), hora));
        TGuiaConfigForm guia;
        // Checked first because the loop below would pass without comparing anything if the list
        // were empty.
        QCOMPARE(guia.lblSaudacoes.size(), 3);
        for (QLabel *l : std::as_const(guia.lblSaudacoes))
            QCOMPARE(l->text(), saudacao);
    }

    // The old twin beside a "2018" file: taken over in place of the current file, which is
    // kept as "bak_" + stamp; the old file reaches the current schema and keeps its own flag.
    void importarAnoAnterior()
    {
        prepararAnoAnterior();
        // Fixed before the start so that the backup made during the import gets exactly the name
        // reserva() gives.
        Relogio::Fixar(Momento);
        KitTestResponder user;
        // The answer is queued before the question comes up, since the click on "btImportar" does
        // not return until it has been answered.
        user.Yes(QStringLiteral("Deseja continuar com a importação?"));
        const TInicio inicio = iniciar({"-customdb", atual()}, [&](QWidget *d) {
            // With an old twin present the wizard opens on this page instead of the welcome page.
            QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsAnoAnterior"));
            clicar(d, "btImportar");
            // The import runs to its end within the click, so the result page can be checked at
            // once without waiting.
            QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsResultado"));
            QCOMPARE(Find<QLabel>(d, "lblTituloResultado")->text(), QStringLiteral("Dados importados com sucesso"));
            QVERIFY(Find<TznButton>(d, "btAbrir")->isVisible());
            QVERIFY(!Find<QWidget>(d, "pnTentarNovamente")->isVisible());
            clicar(d, "btAbrir");
        });
        QCOMPARE(inicio, TInicio::Iniciado);
        QVERIFY(MainForm());
        QCOMPARE(user.Pending(), 0);
        QCOMPARE(user.Requests().size(), 1);
        // The path is still the one passed on the command line; only the content under it has been
        // replaced by the old year's.
        QCOMPARE(Connection->Database().path(), atual());
        QCOMPARE(lerConexao("select NOME from EMPRESA").toString(), QStringLiteral("Do ano passado"));
        QCOMPARE(EmpresaData->qrViewEmpresa->fieldByName("NOME").asString(), QStringLiteral("Do ano passado"));
        // Only the beginning is compared, so the stored version may carry more text after the
        // program's version.
        QVERIFY(Connection->DBVersao().startsWith(TUpdateData::VersaoDoPrograma().ToString()));
        QCOMPARE(lerConexao("select PRIMEIRO_USO from CONFIG").toInt(), 0);
        FinalizarPrograma();
        // Read after the program has ended. The replaced file survives under its backup name, and
        // the old year's file is still in its own place, so it was copied and not moved.
        QCOMPARE(lerArquivo(reserva(), "select NOME from EMPRESA").toString(), QStringLiteral("Arquivo novo"));
        QCOMPARE(lerArquivo(anterior(), "select NOME from EMPRESA").toString(), QStringLiteral("Do ano passado"));
    }

    // Setting the current file aside fails (the name is taken): nothing is copied, the
    // failure is told, and the retry leads to the welcome page on the current file.
    void renomearFalha()
    {
        prepararAnoAnterior();
        Relogio::Fixar(Momento);
        // A directory takes the exact name the backup would get, so the rename cannot succeed.
        // This works only because the clock is fixed at Momento.
        QVERIFY(QDir().mkpath(reserva()));
        KitTestResponder user;
        user.Yes(QStringLiteral("Deseja continuar com a importação?"));
        const TInicio inicio = iniciar({"-customdb", atual()}, [&](QWidget *d) {
            clicar(d, "btImportar");
            QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsResultado"));
            QCOMPARE(Find<QLabel>(d, "lblTituloResultado")->text(), QStringLiteral("Não foi possível importar os dados"));
            QVERIFY(Find<QLabel>(d, "lblTextoResultado")
                        ->text()
                        .startsWith(QStringLiteral("Ocorreu o seguinte erro ao realizar a importação: ")));
            QVERIFY(!Find<TznButton>(d, "btAbrir")->isVisible());
            QVERIFY(Find<QWidget>(d, "pnTentarNovamente")->isVisible());
            // The failed import must leave the program connected again and on unchanged data,
            // because the retry writes through this same connection.
            QVERIFY(Connection->Conectado());
            QCOMPARE(lerConexao("select NOME from EMPRESA").toString(), QStringLiteral("Arquivo novo"));
            clicar(d, "btCriarNovo");
            QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsBemVindo"));
            QTest::keyClicks(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Ana"));
            clicar(d, "btContinuar");
        });
        QCOMPARE(inicio, TInicio::Iniciado);
        FinalizarPrograma();
        QCOMPARE(lerArquivo(atual(), "select NOME from EMPRESA").toString(), QStringLiteral("Ana"));
        QCOMPARE(lerArquivo(atual(), "select PRIMEIRO_USO from CONFIG").toInt(), 0);
        // QDir::Files leaves out the directory standing at reserva(), so the two are the 2017 and
        // 2018 files. Hidden files are counted as well, so a leftover temporary file would show.
        QCOMPARE(QDir(root("/dados")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The old file is no database: the copy fails, the current file is back in place and
    // open, and "Continuar" writes to it.
    void copiaFalha()
    {
        prepararAnoAnterior();
        // Overwrites the good copy made by prepararAnoAnterior(). The name still matches, so the
        // wizard offers the import, and the failure comes only when the content is read.
        QFile lixo(anterior());
        QVERIFY(lixo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lixo.write("isto não é um arquivo de dados");
        lixo.close();
        Relogio::Fixar(Momento);
        KitTestResponder user;
        user.Yes(QStringLiteral("Deseja continuar com a importação?"));
        const TInicio inicio = iniciar({"-customdb", atual()}, [&](QWidget *d) {
            clicar(d, "btImportar");
            QCOMPARE(Find<QLabel>(d, "lblTituloResultado")->text(), QStringLiteral("Não foi possível importar os dados"));
            QVERIFY(Connection->Conectado());
            QCOMPARE(Connection->Database().path(), atual());
            // The backup name must be free again: the file set aside has gone back to atual() and
            // was not duplicated.
            QVERIFY(!QFileInfo::exists(reserva()));
            QCOMPARE(lerConexao("select NOME from EMPRESA").toString(), QStringLiteral("Arquivo novo"));
            clicar(d, "btCriarNovo");
            QTest::keyClicks(Find<QLineEdit>(d, "edtNome"), QStringLiteral("Bia"));
            clicar(d, "btContinuar");
        });
        QCOMPARE(inicio, TInicio::Iniciado);
        FinalizarPrograma();
        QCOMPARE(lerArquivo(atual(), "select NOME from EMPRESA").toString(), QStringLiteral("Bia"));
        // Only the two year files remain, so neither a partial copy nor a backup was left behind.
        QCOMPARE(QDir(root("/dados")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // "Importar dados" answered No changes nothing; "Continuar e criar..." goes to the welcome page.
    void importarRecusado()
    {
        prepararAnoAnterior();
        // The clock is left alone here, because no backup should be made and no name depends on
        // it.
        KitTestResponder user;
        user.No(QStringLiteral("Deseja continuar com a importação?"));
        QCOMPARE(iniciar({"-customdb", atual()},
                         [&](QWidget *d) {
                             clicar(d, "btImportar");
                             QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsAnoAnterior"));
                             clicar(d, "btNovoArquivo");
                             QCOMPARE(pagina(d)->objectName(), QStringLiteral("tsBemVindo"));
                             clicar(d, "btContinuar");
                         }),
                 TInicio::Iniciado);
        FinalizarPrograma();
        // Still two files, so the refused import made no backup.
        QCOMPARE(QDir(root("/dados")).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(lerArquivo(atual(), "select NOME from EMPRESA").toString(), QStringLiteral("(Seu Nome)"));
    }
};

QTEST_MAIN(tst_TGuiaConfigForm)
#include "tst_TGuiaConfigForm.moc"
