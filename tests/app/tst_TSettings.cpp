/*
 * Exercises TSettings against a throwaway directory tree. Two environment variables point the
 * document, user and application folders into that tree, so each case can plant ini files, call
 * TSettings::Initialize and compare what the global Settings object and the product constants
 * report. The order matters: some values are taken in during Initialize, so their files must exist
 * before it, and a second Initialize shows what really reached the disk. Where a case plants a
 * second value, it differs from the default, so a lost or ignored one shows up.
 */
#include "app/App.Consts.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "base/kxWindows.h"
#include "base/znMemIniFileUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class tst_TSettings : public QObject
{
    Q_OBJECT

private:
    // Replaced by init for every test row; assigning the new directory destroys the previous
    // QTemporaryDir, which deletes its tree.
    std::unique_ptr<QTemporaryDir> m_root;
    // Joins by plain concatenation, so a non-empty sub has to start with a slash.
    QString root(const QString &sub = QString()) const { return m_root->path() + sub; }
    // Keeps its final slash because callers append a bare file name to it.
    QString userFolder() const { return root("/LocalAppData/Ostrel/Talvoro Quarelo Plus 5.0/"); }
    // Replaces any earlier content, since WriteOnly truncates. QVERIFY returns only from this
    // helper: a failed open marks the test as failed, but the calling slot goes on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // QFile does not create missing folders, so the parent path has to be made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Qt Test runs this before every slot and again before every data row, so no row sees the
    // files of another.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        qputenv("TALVORO_FOLDERS_ROOT", root().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", root("/App").toLocal8Bit());
    }
    void cleanup()
    {
        // Ends the settings while the variables still point into the temporary tree.
        // bancoDadosAnoAnterior depends on this: it expects empty answers before its own
        // Initialize, row after row.
        TSettings::Finalize();
        qunsetenv("TALVORO_FOLDERS_ROOT");
        qunsetenv("TALVORO_APP_DIR");
    }

    // Initializes twice, without and then with an application ini, to show that the addresses are
    // worked out anew by Initialize.
    void productConstants()
    {
        TSettings::Initialize(false, QString());
        QCOMPARE(TituloProduto, QStringLiteral("Talvoro Quarelo Plus 5.0"));
        QCOMPARE(NomeProdutoEdicao, QStringLiteral("Talvoro Quarelo Plus"));
        QCOMPARE(TermoACategoria, QStringLiteral("a Categoria"));
        QCOMPARE(TermoTipoCliente[4], QStringLiteral("Transportadora"));
        QCOMPARE(CoresDespesas[8], QColor(255, 236, 160));
        QCOMPARE(ArquivoTermoUso, root("/App/Termo-de-uso-Ostrel-Talvoro-Financas-50.html"));
        // The maker's addresses are settings with no value built in.
        QCOMPARE(EnderecoAtualizacao, QString());
        // The two bases are joined as plain prefixes: the first ends in a slash and gets a path,
        // the second ends in "baixar-" and gets "5.0.html", giving ".../baixar-5.0.html".
        writeFile(root("/App/Settings_Application.ini"),
                  "[settings]\nEnderecoBaseAtualizacao=https://exemplo.com.br/\n"
                  "EnderecoBaseDownload=https://exemplo.com.br/baixar-\n");
        TSettings::Initialize(false, QString());
        QCOMPARE(EnderecoAtualizacao, QStringLiteral("https://exemplo.com.br/quarelo plus/5.0/update.xml"));
        QCOMPARE(PaginaDownload, QStringLiteral("https://exemplo.com.br/baixar-5.0.html"));
        QCOMPARE(Sessao->EdicaoIdAtual, 0);
        QCOMPARE(Sessao->ModuloIdAtual, 0);
    }

    // With an empty tree every getter must fall back to its default, and reading must not create
    // an ini file.
    void defaultsWithoutFiles()
    {
        TSettings::Initialize(false, QString());
        const TSettings &s = *Settings;
        QCOMPARE(s.DatabasePath(), root("/Documents/Talvoro Quarelo Plus 5.0/db"));
        QCOMPARE(s.DatabaseFileName(), root("/Documents/Talvoro Quarelo Plus 5.0/db/talvoro-fin.zndb"));
        QCOMPARE(s.DatabaseName(), s.DatabaseFileName());
        // An empty folder means that none was chosen; the database then lives in the "db" folder
        // under Documents, as checked above.
        QCOMPARE(s.UserDBFolder(), QString());
        QCOMPARE(s.IntervaloBackups(), 7);
        QCOMPARE(s.OcultarMsgAnexos(), 0);
        QCOMPARE(s.PainelNavColor(), QColor(63, 63, 63));
        QCOMPARE(s.TituloComTema(), 1);
        // This colour goes with TituloComTema being 1; roundTrip checks the grey that goes with 0.
        QCOMPARE(s.TituloColor(), QColor(234, 170, 106));
        QCOMPARE(s.SenhaAdministradorBanco(), QString());
        // The last argument is the default, returned here because no file holds the key.
        QCOMPARE(s.LoadIntUserProp("Geral", "ShowPainelNav", 1), 1);
        QCOMPARE(s.UserSettingFileName(), userFolder() + "Users_Settings.ini");
        QCOMPARE(s.UserAppPreferencesFileName(), userFolder() + "Users_AppPref.ini");
        // Reading the backup folder makes it; nothing else wrote a file.
        const QString backup = root("/Documents/Talvoro Quarelo Plus 5.0/backup-automatico");
        QCOMPARE(s.BackupAutoPath(), backup);
        QVERIFY(QFileInfo(backup).isDir());
        QVERIFY(!QFile::exists(s.ApplicationSettingsFileName()));
        QVERIFY(!QFile::exists(s.UserSettingFileName()));
        QVERIFY(QFileInfo(userFolder()).isDir());
    }

    // Stores values that all differ from the defaults, so a setter that failed to write would
    // surface as a default after the second Initialize.
    void roundTrip()
    {
        TSettings::Initialize(false, QString());
        Settings->SetIntervaloBackups(30);
        Settings->SetOcultarMsgAnexos(1);
        Settings->SetPainelNavColor(QColor(10, 20, 30));
        Settings->SetTituloComTema(0);
        Settings->SetBackupAutoPath(root("/bk auto"));
        Settings->StoreIntUserProp("Contas", "ListWidth", 300);
        Settings->StoreStrUserProp("Contas", "Nome", "Conta Corrente");
        Settings->SetUserDBFolder(root("/Dados"));

        // A fresh object reads everything back from the files.
        TSettings::Initialize(false, QString());
        const TSettings &s = *Settings;
        QCOMPARE(s.IntervaloBackups(), 30);
        QCOMPARE(s.OcultarMsgAnexos(), 1);
        QCOMPARE(s.PainelNavColor(), QColor(10, 20, 30));
        QCOMPARE(s.TituloComTema(), 0);
        // Never stored by this test: it follows from TituloComTema being 0.
        QCOMPARE(s.TituloColor(), QColor(128, 128, 128));
        QCOMPARE(s.BackupAutoPath(), root("/bk auto"));
        // Section and key are found whatever their letter case. The default 285 differs from the
        // stored 300, so a failed lookup cannot pass.
        QCOMPARE(s.LoadIntUserProp("contas", "listwidth", 285), 300);
        QCOMPARE(s.LoadStrUserProp("CONTAS", "NOME", ""), QStringLiteral("Conta Corrente"));
        QCOMPARE(s.UserDBFolder(), root("/Dados"));

        // The files hold the sections, keys and values as given.
        const QString app = s.ApplicationSettingsFileName();
        // The backup interval and folder sit in the application file under a section named after
        // the Windows user, while the panel colour is in the common "Cores" section.
        const QString user = GetWindowsUserName();
        // The hex text runs blue, green, red: QColor(10, 20, 30) is 0A, 14, 1E in hex and is
        // written as 1E140A after the leading 00.
        QCOMPARE(ReadIniString(app, "Cores", "PainelNavColor", ""), QStringLiteral("$001E140A"));
        QCOMPARE(ReadIniString(app, user, "intervalo-backups", ""), QStringLiteral("30"));
        QCOMPARE(ReadIniString(app, user, "backup-auto-dir", ""), root("/bk auto"));
        QCOMPARE(ReadIniString(s.UserSettingFileName(), "Settings", "UserDBFolder", ""), root("/Dados"));
    }

    // Users share one application file, so reading must ignore another user's section and writing
    // must leave it intact.
    void otherUsersKeepTheirSections()
    {
        const QString app = root("/App/Settings_Application.ini");
        writeFile(app, "[outro.usuario]\nbackup-auto-dir=/mnt/outro\nintervalo-backups=3\n");
        TSettings::Initialize(false, QString());
        // The 3 in the file belongs to someone else, so this user still gets the default 7.
        QCOMPARE(Settings->IntervaloBackups(), 7);
        Settings->SetIntervaloBackups(15);
        QCOMPARE(Settings->IntervaloBackups(), 15);
        // The default 0 would appear if saving 15 had dropped the other section.
        QCOMPARE(ReadIniInteger(app, "OUTRO.USUARIO", "intervalo-backups", 0), 3);
        QCOMPARE(ReadIniString(app, "outro.usuario", "backup-auto-dir", ""), QStringLiteral("/mnt/outro"));
    }

    // Text that cannot be read as a number or colour must give the same default as a missing key,
    // and broken lines must not stop the loading.
    void malformedValuesGiveDefaults()
    {
        writeFile(root("/App/Settings_Application.ini"),
                  "lixo sem seção\n[settings]\nOcultarMsgAnexos=sim\n[Cores]\nPainelNavColor=clNaoExiste\n"
                  "TitComTema=x\n[" + GetWindowsUserName().toUtf8() + "]\nintervalo-backups=sete\n");
        // "[Settings" has no closing bracket and "UserDBFolder" has no equals sign, so the folder
        // stays empty.
        writeFile(userFolder() + "Users_Settings.ini", "[Geral]\nShowPainelNav=abc\n[Settings\nUserDBFolder\n");
        TSettings::Initialize(false, QString());
        QCOMPARE(Settings->OcultarMsgAnexos(), 0);
        QCOMPARE(Settings->PainelNavColor(), QColor(63, 63, 63));
        QCOMPARE(Settings->TituloComTema(), 1);
        QCOMPARE(Settings->IntervaloBackups(), 7);
        QCOMPARE(Settings->LoadIntUserProp("Geral", "ShowPainelNav", 1), 1);
        QCOMPARE(Settings->UserDBFolder(), QString());
    }

    // The rows fix the precedence: a custom path beats the chosen folder, which beats the default
    // under Documents.
    void databaseName_data()
    {
        QTest::addColumn<bool>("withCustom");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("userDBFolder");
        QTest::addColumn<QString>("expected");
        // Held without the root because Qt Test calls the data function before init creates the
        // row's directory; databaseName adds the root later.
        const QString def = "/Documents/Talvoro Quarelo Plus 5.0/db/talvoro-fin.zndb";
        QTest::addRow("default") << false << "" << "" << def;
        QTest::addRow("chosen folder") << false << "" << "/meus/dados" << "/meus/dados/talvoro-fin.zndb";
        // A final slash in the chosen folder must not be doubled in the file name.
        QTest::addRow("chosen folder with delimiter") << false << "" << "/meus/dados/" << "/meus/dados/talvoro-fin.zndb";
        QTest::addRow("custom path wins") << true << "/outro/arquivo.zndb" << "/meus/dados" << "/outro/arquivo.zndb";
    }
    void databaseName()
    {
        QFETCH(bool, withCustom);
        QFETCH(QString, custom);
        QFETCH(QString, userDBFolder);
        QFETCH(QString, expected);
        // Written before Initialize, which reads the folder. The unusual letter case of section
        // and key also checks that the lookup ignores case.
        if (!userDBFolder.isEmpty())
            writeFile(userFolder() + "Users_Settings.ini", "[SETTINGS]\nuserdbfolder=" + userDBFolder.toUtf8() + "\n");
        TSettings::Initialize(withCustom, custom);
        // The chosen folder is reported as written, final slash included, even when a custom path
        // overrides it for the database name.
        QCOMPARE(Settings->UserDBFolder(), userDBFolder);
        QCOMPARE(Settings->DatabaseName(), expected.startsWith("/Documents") ? root(expected) : expected);
        QCOMPARE(Settings->WithCustomDB(), withCustom);
    }

    // The previous year's twin: the first "2018" (that letter case) as "2017", and whether
    // that file is there.
    void bancoDadosAnoAnterior_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<bool>("criar");
        QTest::addRow("twin present") << "/dados/talvoro-2018.zndb" << "/dados/talvoro-2017.zndb" << true;
        QTest::addRow("twin missing") << "/dados/talvoro-2018.zndb" << "/dados/talvoro-2017.zndb" << false;
        // Only the first match changes, here the folder: "/2018/talvoro-2018.zndb" gives
        // "/2017/talvoro-2018.zndb".
        QTest::addRow("first 2018 only") << "/2018/talvoro-2018.zndb" << "/2017/talvoro-2018.zndb" << true;
        QTest::addRow("no 2018") << "/dados/talvoro-2019.zndb" << "" << false;
        // An empty arquivo means no custom path, and the default file name holds no "2018", so
        // there is no twin to name.
        QTest::addRow("default name") << "" << "" << false;
    }
    void bancoDadosAnoAnterior()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, anterior);
        QFETCH(bool, criar);
        // Both functions must also answer before any Initialize, with an empty name and false.
        QVERIFY(GetBancoDadosAnoAnterior().isEmpty());
        QVERIFY(!ExisteBancoDadosAnoAnterior());
        TSettings::Initialize(!arquivo.isEmpty(), arquivo.isEmpty() ? QString() : root(arquivo));
        // The file appears after Initialize, so its presence has to be looked up when asked.
        if (criar)
            writeFile(root(anterior), "x");
        QCOMPARE(GetBancoDadosAnoAnterior(), anterior.isEmpty() ? QString() : root(anterior));
        QCOMPARE(ExisteBancoDadosAnoAnterior(), criar);
    }

    // A settings file in the old Documents folder is copied to the per-user folder, but only if
    // none is there yet.
    void settingsOfAnEarlierVersionMoveIn()
    {
        const QString old = root("/Documents/Talvoro Quarelo Plus 5.0/Users_Settings.ini");
        writeFile(old, "[Settings]\nUserDBFolder=/dados/antigos\n[Contas]\nListWidth=222\n");
        TSettings::Initialize(false, QString());
        // Copied after the settings were read: the old folder counts from the next start.
        QCOMPARE(Settings->UserDBFolder(), QString());
        // User properties show the copied file at once, unlike UserDBFolder, which waits for the
        // next Initialize.
        QCOMPARE(Settings->LoadIntUserProp("Contas", "ListWidth", 285), 222);
        TSettings::Initialize(false, QString());
        QCOMPARE(Settings->UserDBFolder(), QStringLiteral("/dados/antigos"));

        // A per-user file already there is not overwritten.
        writeFile(old, "[Contas]\nListWidth=111\n");
        QFile::remove(userFolder() + "Users_Settings.ini");
        writeFile(userFolder() + "Users_Settings.ini", "[Contas]\nListWidth=333\n");
        // The result tells the outcomes apart: 333 means the file was kept, 111 that it was
        // overwritten, 285 that the key was lost.
        Settings->MigrarUserSettings();
        QCOMPARE(Settings->LoadIntUserProp("Contas", "ListWidth", 285), 333);
    }

    // Colour numbers hold red in the lowest byte and blue in the highest of the three: $0000001A
    // is red 26, and decimal 4144959 is $3F3F3F, or 63 in each part. The "written" column is the
    // normal form, a colour name where one is known, so $00FF0000 comes back as clBlue.
    void colorTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("written");
        QTest::addRow("named") << "clNavy" << QColor(0, 0, 128) << "clNavy";
        QTest::addRow("named, other case") << "CLWHITE" << QColor(255, 255, 255) << "clWhite";
        QTest::addRow("hex, blue high") << "$00FF0000" << QColor(0, 0, 255) << "clBlue";
        QTest::addRow("hex") << "$003F3F3F" << QColor(63, 63, 63) << "$003F3F3F";
        QTest::addRow("hex, red low") << "$0000001A" << QColor(26, 0, 0) << "$0000001A";
        QTest::addRow("decimal") << "4144959" << QColor(63, 63, 63) << "$003F3F3F";
    }
    void colorTexts()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(QString, written);
        // StringToColor returns an optional; wrapping the expected colour gives QCOMPARE equal
        // types and makes an empty result fail.
        QCOMPARE(TSettings::StringToColor(text), std::optional<QColor>(color));
        QCOMPARE(TSettings::ColorToString(color), written);
    }
};

QTEST_GUILESS_MAIN(tst_TSettings)
#include "tst_TSettings.moc"
