// The settings dialog driven offscreen through TConfigData.EditarConfig on a real data
// file: pages and captions, every control's way into CONFIG, CONFIG_COM and the settings
// files, the access protection, the data folder and its move, the hidden extras.

#include "ConfigTestFile.h"
#include "DialogosTeste.h"
#include "KitTestResponder.h"
#include "ModalDriver.h"

#include "app/TConfigCliFor.h"
#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/TConfigComForm.h"
#include "app/ui/TConfigEForm.h"
#include "app/znEncryption.h"
#include "base/znMemIniFileUtils.h"
#include "contacts/TConfigCliForController.h"
#include "data/fb/FbDatabase.h"
#include "kit/TznButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whole seconds in the past, so the value can be compared for equality after a trip through the
// data file, and a new stamp is plainly later.
const QDateTime Antigo(QDate(2020, 1, 2), QTime(3, 4, 5));

// Looks a control up by object name and type. Callers use the result at once, so the name and T
// must match a control of the dialog; T can be plain QWidget when labels, edits and buttons are
// handled alike.
template <class T>
T *F(QWidget *d, const char *name)
{
    return kittest::Find<T>(d, QString::fromLatin1(name));
}

// Ok and Cancelar close the dialog, which ends the modal call in Editar. EditarConfig then returns
// true for the first and false for the second.
void Ok(QWidget *d) { F<TznButton>(d, "btOK")->click(); }
void Cancelar(QWidget *d) { F<TznButton>(d, "btCancelar")->click(); }

// Captions come in tab order, so a comparison checks the sequence as well as the choice of pages.
// count() includes hidden tabs too, so a page left out has to be removed from the widget, not
// merely hidden.
QStringList Abas(QTabWidget *t)
{
    QStringList abas;
    for (int i = 0; i < t->count(); ++i)
        abas << t->tabText(i);
    return abas;
}

} // namespace

// One data file serves the whole run and is reset before each test, while the configuration module
// and the message responder are made anew each time.
class tst_TConfigComForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<ConfigTestFile> m_file;
    std::unique_ptr<TConfigData> m_cfg;
    std::unique_ptr<KitTestResponder> m_user;

    // Reads through the test file instead of m_cfg, so a check sees what was stored and not what
    // the module holds in memory.
    QVariant valor(const QString &sql) { return m_file->value(sql); }

    // Opens the dialog through EditarConfig and hands it to aDrive, which closes it.
    bool Editar(const std::function<void(QWidget *)> &aDrive, const TConfigModules &aModulos = TConfigData::TodosModulos())
    {
        bool resultado = false;
        // DriveModal comes back after the dialog has closed, so resultado already holds what
        // EditarConfig returned. It stays false if the dialog was never driven to an end.
        const bool dirigido = kittest::DriveModal([&] { resultado = m_cfg->EditarConfig(aModulos); }, aDrive);
        // QVERIFY cannot be used in a function that returns a value, so the failure is recorded
        // directly. qFail does not leave the test: the caller goes on with false.
        if (!dirigido)
            QTest::qFail("the settings dialog did not show", __FILE__, __LINE__);
        return resultado;
    }

private slots:
    void initTestCase() { m_file = std::make_unique<ConfigTestFile>(); }
    void init()
    {
        // The rows are put into a known state before TConfigData is built, so whatever it reads
        // from the file is this state: currency 1 as default and old stamps in both tables.
        m_file->reset();
        m_file->exec(QStringLiteral("update CONFIG set ATUALIZADO = :a, MOEDA_DEF_ID = 1"), {{QStringLiteral("a"), Antigo}});
        m_file->exec(QStringLiteral("update CONFIG_COM set ATUALIZADO = :a"), {{QStringLiteral("a"), Antigo}});
        m_cfg = std::make_unique<TConfigData>();
        m_user = std::make_unique<KitTestResponder>();
    }
    void cleanup()
    {
        // An answer still queued means an expected message never appeared, and that fails the
        // test.
        QCOMPARE(m_user->Pending(), 0);
        m_user.reset();
        m_cfg.reset();
    }
    void cleanupTestCase() { m_file.reset(); }

    void paginasELegendas_data()
    {
        QTest::addColumn<QList<int>>("modulos");
        QTest::addColumn<QStringList>("abas");
        const QStringList todas{QStringLiteral("Geral"), QStringLiteral("Favorecidos"), QStringLiteral("Financeiro"),
                                QStringLiteral("Cartão de Crédito")};
        // Eight modules give four pages, so a module need not have a page of its own.
        QTest::newRow("todos") << QList<int>{cmGeral, cmClientes, cmComercial, cmEstoque, cmProdutos, cmFinanceiro,
                                             cmEmail, cmNfe}
                               << todas;
        QTest::newRow("geral") << QList<int>{cmGeral} << QStringList{QStringLiteral("Geral")};
        // The modules are given in the opposite order of the pages, and two of them yield three
        // pages: mid(1) drops "Geral" and keeps the other three. The tabs follow the dialog's
        // fixed order, not the caller's.
        QTest::newRow("favorecidos e financeiro") << QList<int>{cmFinanceiro, cmClientes}
                                                  << todas.mid(1);
        // With no page to show, the tab control itself has to be hidden.
        QTest::newRow("só e-mail") << QList<int>{cmEmail} << QStringList();
    }
    void paginasELegendas()
    {
        QFETCH(QList<int>, modulos);
        QFETCH(QStringList, abas);
        TConfigModules conjunto;
        for (int m : modulos)
            conjunto.insert(TConfigModule(m));
        // The drive function ends with Cancelar, hence the negation.
        QVERIFY(!Editar(
            [&](QWidget *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Configurações do Talvoro Quarelo Plus 5.0"));
                auto *paginas = F<QTabWidget>(d, "pgcConfig");
                QCOMPARE(Abas(paginas), abas);
                QCOMPARE(paginas->isVisible(), !abas.isEmpty());
                // The first remaining page is the current one, even when "Geral" is not among
                // them.
                if (!abas.isEmpty())
                    QCOMPARE(paginas->currentIndex(), 0);
                // The button stays hidden until the key sequence exercised in maisEPrimeiroUso.
                QVERIFY(!F<TznButton>(d, "btMais")->isVisible());
                // These captions are checked for every row, including the one without pages.
                // Controls of a page that is not shown must therefore still exist as descendants
                // of the dialog, with their texts set.
                QCOMPARE(F<QCheckBox>(d, "ckConfCliente")->text(),
                         QStringLiteral("Avisar se não houver Favorecido associado em programações ou lançamentos"));
                QCOMPARE(F<QCheckBox>(d, "ckOpcaoCpf")->text(),
                         QStringLiteral("Permitir cadastrar Favorecido com CPF inválido"));
                QCOMPARE(F<QCheckBox>(d, "ckConfPlanConta")->text(),
                         QStringLiteral("Avisar se não houver Categoria associada em programações ou lançamentos"));
                QCOMPARE(F<QLabel>(d, "lbTituloClientes")->text(), QStringLiteral("Favorecidos"));
                QCOMPARE(F<QGroupBox>(d, "rgPessoaPadrao")->title(),
                         QStringLiteral("Ao criar Novo Favorecido usar como padrão"));
                QCOMPARE(F<QGroupBox>(d, "rgTipoEdicao")->title(), QStringLiteral("Ao criar Novo Favorecido usar janela"));
                QCOMPARE(F<QCheckBox>(d, "ckPlanContaNotNull")->text(), QStringLiteral("Categoria de sugestão"));
                // The field shows the folder alone, without the file name or a trailing separator.
                QCOMPARE(F<QLineEdit>(d, "edtPastaDB")->text(), QFileInfo(m_file->path()).absolutePath());
                QVERIFY(F<TznButton>(d, "btAlterarPasta")->isEnabled());
                Cancelar(d);
            },
            conjunto));
    }

    // Every control, changed and then confirmed or cancelled.
    void idaEVolta_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancelar") << false;
    }
    void idaEVolta()
    {
        QFETCH(bool, confirmar);
        // Inserted before the dialog opens, so that the currency list has a second entry to
        // choose. Its symbol differs from that of currency 1, which lets MoedaDefSigla tell the
        // two apart.
        m_file->exec(QStringLiteral("insert into MOEDA (ID, NOME, SIGLA, COTACAO) values (9001, 'Dólar', 'US$', 5)"));
        // Built before the change, so the last check shows that a controller already in use sees
        // the new rules.
        TConfigCliForController controller;
        // One second of slack covers a stamp stored with less precision than the clock: a change
        // at 10:00:05.900 kept as 10:00:05 is still not earlier than 10:00:04.900.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
        const bool resultado = Editar([&](QWidget *d) {
            // click() is used instead of setChecked() because it also emits clicked, as a user's
            // click does. Each box is first required to be off, so a click can only turn it on and
            // the stored value must become 1.
            for (const char *nome : {"ckConfCliente", "ckOpcaoCpf", "ckContatoNotNull", "ckTelefoneNotNull",
                                     "ckEmailNotNull", "ckPlanContaNotNull", "ckConfPlanConta", "ckSaldoCartao",
                                     "ckFatFechadaRel", "ckOcultarMsgAnexos"}) {
                auto *ck = F<QCheckBox>(d, nome);
                QVERIFY2(!ck->isChecked(), nome);
                ck->click();
            }
            // On by default: the title colour and the card panel of the summary.
            for (const char *nome : {"ckTituloTema", "ckShowResCartao"}) {
                auto *ck = F<QCheckBox>(d, nome);
                QVERIFY2(ck->isChecked(), nome);
                ck->click();
            }
            for (const char *nome : {"rbEdicaoCompleta", "rbVencFatura", "rbEmpresa", "rbOutro", "rbPrimeiraFatura"})
                F<QRadioButton>(d, nome)->click();
            auto *moeda = F<QComboBox>(d, "cbMoeda");
            // Each entry carries the currency's ID as its data, so the selection is compared and
            // changed by ID, not by position. The 1 is what init stored.
            QCOMPARE(moeda->currentData().toInt(), 1);
            moeda->setCurrentIndex(moeda->findData(9001));
            auto *cor = F<QComboBox>(d, "cbCorPainel");
            // Colour entries have no text; their name is found only in the tooltip role.
            QCOMPARE(cor->itemData(cor->currentIndex(), Qt::ToolTipRole).toString(), QStringLiteral("Cinza Escuro"));
            QVERIFY(cor->itemText(cor->currentIndex()).isEmpty());
            cor->setCurrentIndex(3);
            QCOMPARE(cor->itemData(3, Qt::ToolTipRole).toString(), QStringLiteral("Azul"));
            // One of the two has to be pressed in either case, or the modal call would not end.
            confirmar ? Ok(d) : Cancelar(d);
        });
        QCOMPARE(resultado, confirmar);

        // The value expected for a setting that starts at 0 and is switched on. After Cancelar it
        // must still be 0.
        const int on = confirmar ? 1 : 0;
        // One loop covers the plain yes/no columns; on failure the column name is the message,
        // which tells which control did not reach the table.
        for (const char *coluna : {"CONF_CLIENTE", "OPCAO_CPF", "CLI_CONTATO_NOT_NULL", "CLI_TELEFONE_NOT_NULL",
                                   "CLI_EMAIL_NOT_NULL", "CLI_PLANCONTA_NOT_NULL", "CONF_PLANCONTA", "SALDO_CARTAO",
                                   "FAT_FECHADA_REL", "USAR_VENCFATURA_RESFIN"})
            QVERIFY2(valor(QStringLiteral("select %1 from CONFIG").arg(QLatin1String(coluna))).toInt() == on, coluna);
        // A choice among several is stored as a number: the radio buttons clicked above take this
        // column from 0 to 2.
        QCOMPARE(valor(QStringLiteral("select CLI_TIPO_EDICAO from CONFIG")).toInt(), confirmar ? 2 : 0);
        QCOMPARE(valor(QStringLiteral("select MOEDA_DEF_ID from CONFIG")).toInt(), confirmar ? 9001 : 1);
        // No control was touched for this column, so it must stay 0 even on OK, which shows that
        // saving does not spill into its neighbours.
        QCOMPARE(valor(QStringLiteral("select CLI_CCUSTO_NOT_NULL from CONFIG")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select CLI_PESSOA_PADRAO from CONFIG_COM")).toInt(), on);
        QCOMPARE(valor(QStringLiteral("select CLI_SEXO_PADRAO from CONFIG_COM")).toInt(), confirmar ? 2 : 0);
        // Both outcomes are covered by one comparison: after Cancelar the stamp is still the one
        // from 2020, which is earlier than antes, so the left side is false like confirmar.
        QCOMPARE(valor(QStringLiteral("select ATUALIZADO from CONFIG")).toDateTime() >= antes, confirmar);
        // Asked of the module that opened the dialog, so its own answer must follow the stored
        // currency without being rebuilt.
        QCOMPARE(m_cfg->MoedaDefSigla(), confirmar ? QStringLiteral("US$") : QStringLiteral("R$"));

        // The machine's and the user's settings.
        QCOMPARE(Settings->PainelNavColor(), confirmar ? QColor(4, 101, 181) : QColor(63, 63, 63));
        // The file keeps the colour as hexadecimal with blue first: red 4, green 101 and blue 181
        // are 04, 65 and B5, written as $00B56504.
        if (confirmar)
            QCOMPARE(ReadIniString(m_file->appSettingsFile(), QStringLiteral("Cores"), QStringLiteral("PainelNavColor"),
                                   QString()),
                     QStringLiteral("$00B56504"));
        // Starts at 1, so the same single click that sets the other boxes clears this one.
        QCOMPARE(Settings->TituloComTema(), confirmar ? 0 : 1);
        QCOMPARE(Settings->OcultarMsgAnexos(), on);
        const QString usuario = Settings->UserSettingFileName();
        // "-" is returned when the key is missing. Cancelar must therefore leave the key
        // unwritten, which a default of "0" or "1" could not prove.
        QCOMPARE(ReadIniString(usuario, QStringLiteral("ResFinanceiro"), QStringLiteral("ShowResCartao"), QStringLiteral("-")),
                 confirmar ? QStringLiteral("0") : QStringLiteral("-"));
        QCOMPARE(ReadIniString(usuario, QStringLiteral("ResFinanceiro"), QStringLiteral("ProxFatCartao"), QStringLiteral("-")),
                 confirmar ? QStringLiteral("0") : QStringLiteral("-"));
        // With no key in the file the value is 1, which is why Cancelar expects 1 here although
        // nothing was written.
        QCOMPARE(m_cfg->ResFinProxFatCartao(), confirmar ? 0 : 1);
        // The payee rules apply at once.
        QCOMPARE(controller.ConfigCliFor()->TelefoneNotNull(), confirmar);
    }

    // Confirming still returns true, but with nothing changed neither table gets a new stamp.
    // Equality with Antigo is exact, so even a rewrite with the current time would be caught.
    void okSemMudarNaoCarimba()
    {
        QVERIFY(Editar([](QWidget *d) { Ok(d); }));
        QCOMPARE(valor(QStringLiteral("select ATUALIZADO from CONFIG")).toDateTime(), Antigo);
        QCOMPARE(valor(QStringLiteral("select ATUALIZADO from CONFIG_COM")).toDateTime(), Antigo);
        QCOMPARE(valor(QStringLiteral("select MOEDA_DEF_ID from CONFIG")).toInt(), 1);
    }

    // Unchecking the protection asks the current password; the key goes only when the
    // dialog is confirmed.
    void protecaoDesmarcada_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("OK") << true;
    }
    void protecaoDesmarcada()
    {
        QFETCH(bool, confirmar);
        // The table holds the MD5 of the password in hexadecimal, not the password, so the test
        // has to store the same form for the prompt's answer to match.
        const QString chave = MD5Hex(QStringLiteral("abcd"));
        m_file->exec(QStringLiteral("update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = :c"), {{QStringLiteral("c"), chave}});
        GuardaDialogos<TConfigData> guarda;
        int perguntas = 0;
        // Replaces the password prompt: the text is handed back through senha, and true means the
        // user answered. The counter shows how often the dialog asked.
        TrocarDialogo<TConfigData>(&TDialogosConfig::LerSenha, [&](QString &senha) {
            ++perguntas;
            senha = QStringLiteral("abcd");
            return true;
        });
        Editar([&](QWidget *d) {
            auto *ck = F<QCheckBox>(d, "ckProtegerAcesso");
            auto *alterar = F<TznButton>(d, "btAlterarSenha");
            QVERIFY(ck->isChecked());
            QVERIFY(alterar->isVisible());
            ck->click();
            // The question comes at the click, while the dialog is still open, not when it is
            // confirmed.
            QCOMPARE(perguntas, 1);
            QVERIFY(!ck->isChecked());
            QVERIFY(!alterar->isVisible());
            confirmar ? Ok(d) : Cancelar(d);
        });
        QCOMPARE(valor(QStringLiteral("select TIPO_ACESSO from CONFIG")).toInt(), confirmar ? 0 : 1);
        // The key is removed as a database null. After Cancelar it is not null, and the next check
        // requires the very same text.
        QCOMPARE(valor(QStringLiteral("select CHAVE_ACESSO from CONFIG")).isNull(), confirmar);
        if (!confirmar)
            QCOMPARE(valor(QStringLiteral("select CHAVE_ACESSO from CONFIG")).toString(), chave);
    }

    void protecaoComSenhaErrada()
    {
        m_file->exec(QStringLiteral("update CONFIG set TIPO_ACESSO = 1, CHAVE_ACESSO = :c"),
                     {{QStringLiteral("c"), MD5Hex(QStringLiteral("abcd"))}});
        GuardaDialogos<TConfigData> guarda;
        TrocarDialogo<TConfigData>(&TDialogosConfig::LerSenha, [](QString &senha) {
            // Differs from the stored password in case alone, so it must be refused.
            senha = QStringLiteral("ABCD");
            return true;
        });
        // Queued before the click, because the message appears while click() is still running.
        m_user->Ok(QStringLiteral("Senha incorreta."));
        Editar([](QWidget *d) {
            auto *ck = F<QCheckBox>(d, "ckProtegerAcesso");
            ck->click();
            // A wrong password puts the mark back, so the OK that follows saves the protection as
            // it was.
            QVERIFY(ck->isChecked());
            QVERIFY(F<TznButton>(d, "btAlterarSenha")->isVisible());
            Ok(d);
        });
        QCOMPARE(valor(QStringLiteral("select TIPO_ACESSO from CONFIG")).toInt(), 1);
    }

    // "Alterar...": the folder chooser, the write test, the same folder, a data file
    // already there; the copy and the restart happen only once the dialog is confirmed.
    void pastaQueNaoPermiteGravar()
    {
        // The chooser answers with the preset path and the shell keeps a list of what it was asked
        // to start. Both must exist before the button is clicked.
        KitFakeFileChooser escolha;
        KitFakeShell shell;
        // On Linux /proc is a folder that exists but takes no new files, even from a privileged
        // user, so the write test fails whoever runs it.
        escolha.Preset(QStringLiteral("/proc"));
        m_user->Ok(QStringLiteral("Não é possível mover o arquivo para pasta informada.\r\n"
                                  "Por favor, verifique as permissões de leitura e escrita na pasta."));
        const QString atual = QFileInfo(m_file->path()).absolutePath();
        QVERIFY(Editar([&](QWidget *d) {
            auto *pasta = F<QLineEdit>(d, "edtPastaDB");
            QVERIFY(pasta->isReadOnly());
            F<TznButton>(d, "btAlterarPasta")->click();
            QCOMPARE(m_user->Last().kind, kit::MessageKind::Error);
            // The refused folder does not stay in the field, so the OK below has no move to carry
            // out.
            QCOMPARE(pasta->text(), atual);
            Ok(d);
        }));
        QCOMPARE(escolha.Requests().size(), 1);
        QCOMPARE(escolha.Requests().first().kind, kit::FileChooserKind::Directory);
        QCOMPARE(escolha.Requests().first().title,
                 QStringLiteral("Escolha a pasta para onde deseja mover o arquivo de dados"));
        // The chooser opens at the folder now in use.
        QCOMPARE(escolha.Requests().first().directory, atual);
        QVERIFY(shell.Started.isEmpty());
        QVERIFY(Settings->UserDBFolder().isEmpty());
        // The error is the single message: no restart notice follows on OK, in keeping with the
        // empty start list and the unset folder above.
        QCOMPARE(m_user->Requests().size(), 1);
    }

    void mesmaPastaNaoMudaNada()
    {
        KitFakeFileChooser escolha;
        KitFakeShell shell;
        const QString atual = QFileInfo(m_file->path()).absolutePath();
        // The trailing slash makes the text differ while the folder is the same. The comparison
        // has to ignore it, and the field keeps the form without it.
        escolha.Preset(atual + QStringLiteral("/"));
        QVERIFY(Editar([&](QWidget *d) {
            F<TznButton>(d, "btAlterarPasta")->click();
            QCOMPARE(F<QLineEdit>(d, "edtPastaDB")->text(), atual);
            Ok(d);
        }));
        // Here the data file already lies in the chosen folder, yet no question about an existing
        // file may come up: the same folder has to be recognised first.
        QVERIFY(m_user->Requests().isEmpty());
        QVERIFY(shell.Started.isEmpty());
        QVERIFY(Settings->UserDBFolder().isEmpty());
    }

    void pastaVaziaCopiaEReinicia()
    {
        QTemporaryDir nova;
        KitFakeFileChooser escolha;
        KitFakeShell shell;
        escolha.Preset(nova.path());
        // This is the one message queued for the whole move, and it is shown after OK; cleanup
        // fails if it never comes.
        m_user->Ok(QStringLiteral("Atenção: O Talvoro Quarelo Plus 5.0 precisa ser reiniciado para aplicar as configurações."));
        QVERIFY(Editar([&](QWidget *d) {
            F<TznButton>(d, "btAlterarPasta")->click();
            QCOMPARE(F<QLineEdit>(d, "edtPastaDB")->text(), nova.path());
            // Nothing is copied before the dialog is confirmed.
            QVERIFY(QDir(nova.path()).isEmpty());
            Ok(d);
        }));
        const QString copia = nova.filePath(QStringLiteral("talvoro-fin.zndb"));
        fb::Database db;
        // Attaching proves that the copy opens as a database, which the mere presence of a file
        // would not.
        db.attach(copia);
        db.detach();
        // Read from the settings file itself, since the next start of the program can only learn
        // the new folder from there.
        QCOMPARE(ReadIniString(Settings->UserSettingFileName(), QStringLiteral("Settings"),
                               QStringLiteral("UserDBFolder"), QString()),
                 nova.path());
        QCOMPARE(shell.Started.size(), 1);
        QCOMPARE(shell.Started.first().program, QCoreApplication::applicationFilePath());
        // The first argument is the program's own name, so it is skipped; the new process gets the
        // rest as this one did.
        QCOMPARE(shell.Started.first().arguments, QCoreApplication::arguments().mid(1));
        // The running program stays on the old file. The new folder takes effect with the
        // restarted process.
        QCOMPARE(Connection->Database().path(), m_file->path());
    }

    void arquivoQueJaExisteRespondidoNao()
    {
        QTemporaryDir nova;
        QFile outro(nova.filePath(QStringLiteral("talvoro-fin.zndb")));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        // Deliberately not a database, so that any overwriting would show in the byte comparison
        // at the end.
        outro.write("outro arquivo");
        outro.close();
        KitFakeFileChooser escolha;
        KitFakeShell shell;
        escolha.Preset(nova.path());
        m_user->No(QStringLiteral("já contém um arquivo de dados"));
        const QString atual = QFileInfo(m_file->path()).absolutePath();
        QVERIFY(Editar([&](QWidget *d) {
            F<TznButton>(d, "btAlterarPasta")->click();
            // Close is the default button, so pressing Enter by habit does not choose to go on
            // with the existing file.
            QCOMPARE(m_user->Last().defaultButton, kit::MessageButton::Close);
            // Answering no leaves the field at the current folder, and the OK that follows neither
            // copies nor restarts.
            QCOMPARE(F<QLineEdit>(d, "edtPastaDB")->text(), atual);
            Ok(d);
        }));
        QVERIFY(outro.open(QIODevice::ReadOnly));
        QCOMPARE(outro.readAll(), QByteArray("outro arquivo"));
        QVERIFY(shell.Started.isEmpty());
        QVERIFY(Settings->UserDBFolder().isEmpty());
    }

    void comCustomDBAPastaFicaDesabilitada()
    {
        // Sets the custom data file before the dialog opens, so the dialog finds it when it
        // decides whether the folder may be changed.
        TSettings::Initialize(true, m_file->path());
        Editar([](QWidget *d) {
            for (const char *nome : {"lbPastaDB", "edtPastaDB", "btAlterarPasta"})
                QVERIFY2(!F<QWidget>(d, nome)->isEnabled(), nome);
            Cancelar(d);
        });
        // The settings are reached through static functions and outlive this test, so they are put
        // back for the tests that follow.
        TSettings::Initialize(false, QString());
    }

    void maisEPrimeiroUso()
    {
        QVERIFY(Editar([](QWidget *d) {
            auto *mais = F<TznButton>(d, "btMais");
            auto *foco = F<QCheckBox>(d, "ckTituloTema");
            // The keys go to a check box, not to the dialog, so the dialog has to notice them
            // although another control holds the focus.
            foco->setFocus();
            // The sequence reaches the dialog whichever control has the focus.
            QTest::keyClick(foco, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(!mais->isVisible());
            QTest::keyClick(foco, Qt::Key_F12);
            QVERIFY(mais->isVisible());
            // Any further key ends the state again: the button appears with F12 and this key hides
            // it.
            QTest::keyClick(foco, Qt::Key_A);
            QVERIFY(!mais->isVisible());
            // A different key in between breaks the sequence.
            QTest::keyClick(d, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
            // F11 discards the first half of the sequence, so the F12 after it counts for nothing.
            // The whole sequence has to be typed again for the button to appear.
            QTest::keyClick(d, Qt::Key_F11);
            QTest::keyClick(d, Qt::Key_F12);
            QVERIFY(!mais->isVisible());
            QTest::keyClick(d, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(d, Qt::Key_F12);
            QVERIFY(mais->isVisible());

            // A modal dialog within a modal dialog: click() does not return until the extras
            // dialog is closed by its own btOK, and only then is the outer one confirmed.
            QVERIFY(kittest::DriveModal([&] { mais->click(); }, [](QWidget *e) {
                QCOMPARE(e->windowTitle(), QStringLiteral("Configurações extras"));
                QVERIFY(F<QRadioButton>(e, "rbPrimeiroUsoDesabilitado")->isChecked());
                F<QRadioButton>(e, "rbPrimeiroUsoHabilitado")->click();
                F<TznButton>(e, "btOK")->click();
            }));
            Ok(d);
        }));
        // Read after both dialogs were confirmed; the extras dialog had started with the disabled
        // option marked.
        QCOMPARE(valor(QStringLiteral("select PRIMEIRO_USO from CONFIG")).toInt(), 1);
    }
};

QTEST_MAIN(tst_TConfigComForm)
#include "tst_TConfigComForm.moc"
