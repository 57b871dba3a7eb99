/*
 * Holds the program's settings and works out where its data lives, through one global object. The
 * constructor derives paths and web addresses once and loads the user's database folder; the other
 * properties go back to their INI file on each call, so a stored change is seen by the next read.
 * Two files are involved: one beside the program, for machine-wide values and some kept per
 * Windows user, and one in the user's local data folder. Initialize must run before the global
 * pointer is used, and Finalize clears it. Colours pass through a text form that is either a name
 * or a number.
 */
#include "app/TSettings.h"
#include "app/App.Consts.h"
#include "app/znVersion.h"
#include "base/kxWindows.h"
#include "base/znMemIniFileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TSettings *Settings = nullptr;

namespace {

// Used in the application file, while SecaoUserSettings, which differs only in its capital,
// belongs to the user's file.
const QString SecaoSettings = QStringLiteral("settings");
const QString SecaoCores = QStringLiteral("Cores");
const QString SecaoUserSettings = QStringLiteral("Settings");
const QString ArquivoSettingsApplication = QStringLiteral("Settings_Application.ini");
const QString ArquivoUsersSettings = QStringLiteral("Users_Settings.ini");
const QString ArquivoUsersAppPref = QStringLiteral("Users_AppPref.ini");

// Base addresses of the maker's web site: settings with no value built in.
const QString ChaveBaseAtualizacao = QStringLiteral("EnderecoBaseAtualizacao");
const QString ChaveBaseDownload = QStringLiteral("EnderecoBaseDownload");
const QString ChaveSenhaAdmBanco = QStringLiteral("SenhaAdministradorBanco");
const QString ChaveServicoCep = QStringLiteral("ServicoCep");
const QString ServicoCepPadrao = QStringLiteral("https://viacep.com.br/ws/");

// Serves both as the text default handed to the INI read and as the fallback when the stored text
// is no colour.
const QColor PainelNavPadrao(63, 63, 63);

// Form D splits a letter from its accent, so "ç" becomes "c" plus a combining cedilla, and
// dropping the non-spacing marks leaves the plain "c". Needed because the edition name becomes
// part of a web address.
QString semAcentos(const QString &text)
{
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

struct NamedColor
{
    const char *name;
    QRgb rgb;
};
// The colour names of the original platform's settings files.
const NamedColor NamedColors[] = {
    {"clBlack", qRgb(0, 0, 0)},         {"clMaroon", qRgb(128, 0, 0)},    {"clGreen", qRgb(0, 128, 0)},
    {"clOlive", qRgb(128, 128, 0)},     {"clNavy", qRgb(0, 0, 128)},      {"clPurple", qRgb(128, 0, 128)},
    {"clTeal", qRgb(0, 128, 128)},      {"clGray", qRgb(128, 128, 128)},  {"clSilver", qRgb(192, 192, 192)},
    {"clRed", qRgb(255, 0, 0)},         {"clLime", qRgb(0, 255, 0)},      {"clYellow", qRgb(255, 255, 0)},
    {"clBlue", qRgb(0, 0, 255)},        {"clFuchsia", qRgb(255, 0, 255)}, {"clAqua", qRgb(0, 255, 255)},
    {"clWhite", qRgb(255, 255, 255)},   {"clMoneyGreen", qRgb(192, 220, 192)},
    {"clSkyBlue", qRgb(166, 202, 240)}, {"clCream", qRgb(255, 251, 240)}, {"clMedGray", qRgb(160, 160, 164)},
};

} // namespace

TSettings::TSettings(bool WithCustomDB, const QString &ACustomDB)
    : FWithCustomDB(WithCustomDB), FCustomDB(ACustomDB)
{
    // Depends only on the program's own folder, so it can be read before the user folder is known.
    const QString appIni = ApplicationSettingsFileName();
    try {
        VersaoPrograma = TznVersionInfo(ProgramFileVersion());
    } catch (const std::exception &) {
        // An unreadable program version leaves a default version object; the exception would
        // otherwise escape the constructor and leave no settings at all.
        VersaoPrograma = TznVersionInfo();
    }
    // Shipped as HTML, which the terms window shows as rich text.
    ArquivoTermoUso = GetAppPath() + QStringLiteral("Termo-de-uso-Ostrel-Talvoro-Financas-50.html");
    // The base is joined to the edition name with no separator, so the stored value must end in a
    // slash. With no base stored, the address stays empty instead of becoming a relative path.
    const QString baseAtualizacao = ReadIniString(appIni, SecaoSettings, ChaveBaseAtualizacao, QString());
    EnderecoAtualizacao = baseAtualizacao.isEmpty()
                              ? QString()
                              : baseAtualizacao + semAcentos(NomeEdicao).toLower() + QLatin1Char('/')
                                    + VersaoProduto + QStringLiteral("/update.xml");
    const QString baseDownload = ReadIniString(appIni, SecaoSettings, ChaveBaseDownload, QString());
    PaginaDownload = baseDownload.isEmpty() ? QString() : baseDownload + VersaoProduto + QStringLiteral(".html");

    // Must be set before the next line, which reads the user's INI file through this folder.
    FUserFolder = GetLocalAppDataFolder() + QStringLiteral("Ostrel/") + TituloProduto + QLatin1Char('/');
    // With nothing stored, the empty value equals the field's initial one and the setter returns
    // without writing. A first run therefore writes nothing to the user folder before Initialize
    // checks whether it exists.
    SetUserDBFolder(LoadStrUserProp(SecaoUserSettings, QStringLiteral("UserDBFolder"), QString()));
    FDatabasePath = GetDocumentsFolder() + TituloProduto + QStringLiteral("/db");
    FDatabaseFileName = FDatabasePath + QLatin1Char('/') + NomeArquivoDados;
}

// Replaces any earlier instance, so pointers to the old object become invalid. The missing user
// folder is the sign of a first run, and only then are the old settings looked for.
void TSettings::Initialize(bool WithCustomDB, const QString &ACustomDB)
{
    Finalize();
    Settings = new TSettings(WithCustomDB, ACustomDB);
    if (!QFileInfo(Settings->FUserFolder).isDir())
        Settings->MigrarUserSettings();
}

void TSettings::Finalize()
{
    delete Settings;
    // Cleared so that code testing the pointer, such as GetBancoDadosAnoAnterior, sees that no
    // settings exist, and so that a second call is harmless.
    Settings = nullptr;
}

// The order of precedence is the database given at start-up, returned as it is, then the user's
// folder, then the default under the documents folder. The last two share the same file name.
QString TSettings::DatabaseName() const
{
    if (FWithCustomDB)
        return FCustomDB;
    if (!FUserDBFolder.isEmpty()) {
        QString folder = FUserDBFolder;
        // The folder is stored as given, so the separator is added only here, when missing.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder + NomeArquivoDados;
    }
    return FDatabaseFileName;
}

void TSettings::SetUserDBFolder(const QString &value)
{
    // Skips a needless write to the INI file, including the one the constructor would cause when
    // nothing is stored.
    if (value == FUserDBFolder)
        return;
    FUserDBFolder = value;
    StoreStrUserProp(SecaoUserSettings, QStringLiteral("UserDBFolder"), value);
}

// The section is the Windows user name, so users sharing the application file keep separate backup
// folders. Reading has a side effect: a missing folder is created, though the path is returned
// whether or not that succeeds. An empty stored value is returned empty and creates nothing.
QString TSettings::BackupAutoPath() const
{
    const QString padrao = GetDocumentsFolder() + TituloProduto + QStringLiteral("/backup-automatico");
    const QString path = ReadIniString(ApplicationSettingsFileName(), GetWindowsUserName(),
                                       QStringLiteral("backup-auto-dir"), padrao);
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QDir().mkpath(path);
    return path;
}

void TSettings::SetBackupAutoPath(const QString &value)
{
    WriteIniString(ApplicationSettingsFileName(), GetWindowsUserName(), QStringLiteral("backup-auto-dir"), value);
}

// A malformed machine-wide value gives the default instead of stopping the screen that reads it.
int TSettings::IntervaloBackups() const
{
    return ReadIniInteger(ApplicationSettingsFileName(), GetWindowsUserName(), QStringLiteral("intervalo-backups"), 7);
}

void TSettings::SetIntervaloBackups(int value)
{
    WriteIniInteger(ApplicationSettingsFileName(), GetWindowsUserName(), QStringLiteral("intervalo-backups"), value);
}

int TSettings::OcultarMsgAnexos() const
{
    return ReadIniInteger(ApplicationSettingsFileName(), SecaoSettings, QStringLiteral("OcultarMsgAnexos"), 0);
}

void TSettings::SetOcultarMsgAnexos(int value)
{
    WriteIniInteger(ApplicationSettingsFileName(), SecaoSettings, QStringLiteral("OcultarMsgAnexos"), value);
}

QColor TSettings::PainelNavColor() const
{
    const QString text = ReadIniString(ApplicationSettingsFileName(), SecaoCores, QStringLiteral("PainelNavColor"),
                                       ColorToString(PainelNavPadrao));
    // A stored text that is neither a known name nor a number in range gives the default panel
    // colour.
    return StringToColor(text).value_or(PainelNavPadrao);
}

void TSettings::SetPainelNavColor(const QColor &value)
{
    WriteIniString(ApplicationSettingsFileName(), SecaoCores, QStringLiteral("PainelNavColor"), ColorToString(value));
}

int TSettings::TituloComTema() const
{
    return ReadIniInteger(ApplicationSettingsFileName(), SecaoCores, QStringLiteral("TitComTema"), 1);
}

void TSettings::SetTituloComTema(int value)
{
    WriteIniInteger(ApplicationSettingsFileName(), SecaoCores, QStringLiteral("TitComTema"), value);
}

// Any stored value other than 1 counts as unthemed and gives the grey.
QColor TSettings::TituloColor() const { return TituloComTema() == 1 ? QColor(234, 170, 106) : QColor(128, 128, 128); }

QString TSettings::SenhaAdministradorBanco() const
{
    return ReadIniString(ApplicationSettingsFileName(), SecaoSettings, ChaveSenhaAdmBanco, QString());
}

QString TSettings::ServicoCep() const
{
    const QString v = ReadIniString(ApplicationSettingsFileName(), SecaoSettings, ChaveServicoCep, QString()).trimmed();
    // A blank value selects the built-in service, so storing an empty text restores the default.
    return v.isEmpty() ? ServicoCepPadrao : v;
}

void TSettings::SetServicoCep(const QString &value)
{
    WriteIniString(ApplicationSettingsFileName(), SecaoSettings, ChaveServicoCep, value);
}

// Has no built-in fallback, unlike ServicoCep: an empty result means no site is configured.
QString TSettings::SiteFabricante() const
{
    return ReadIniString(ApplicationSettingsFileName(), SecaoSettings, QStringLiteral("SiteFabricante"), QString())
        .trimmed();
}

void TSettings::SetSiteFabricante(const QString &value)
{
    WriteIniString(ApplicationSettingsFileName(), SecaoSettings, QStringLiteral("SiteFabricante"), value);
}

int TSettings::LoadIntUserProp(const QString &aSection, const QString &aPropName, int aDefault) const
{
    return ReadIniInteger(UserSettingFileName(), aSection, aPropName, aDefault);
}

void TSettings::StoreIntUserProp(const QString &aSection, const QString &aPropName, int aValue)
{
    WriteIniInteger(UserSettingFileName(), aSection, aPropName, aValue);
}

QString TSettings::LoadStrUserProp(const QString &aSection, const QString &aPropName, const QString &aDefault) const
{
    return ReadIniString(UserSettingFileName(), aSection, aPropName, aDefault);
}

void TSettings::StoreStrUserProp(const QString &aSection, const QString &aPropName, const QString &aValue)
{
    WriteIniString(UserSettingFileName(), aSection, aPropName, aValue);
}

QString TSettings::UserSettingFileName() const { return FUserFolder + ArquivoUsersSettings; }

QString TSettings::UserAppPreferencesFileName() const { return FUserFolder + ArquivoUsersAppPref; }

QString TSettings::ApplicationSettingsFileName() const { return GetAppPath() + ArquivoSettingsApplication; }

// Brings the user's settings over from the documents folder, where they are looked for under the
// same file name. The old file is copied, not moved, and stays in place.
void TSettings::MigrarUserSettings()
{
    // QFile::copy does not create folders, so this comes first. It also makes later calls to
    // Initialize skip the migration.
    QDir().mkpath(FUserFolder);
    const QString antigo = GetDocumentsFolder() + TituloProduto + QLatin1Char('/') + ArquivoUsersSettings;
    const QString novo = UserSettingFileName();
    // An existing new file wins over the old one.
    if (QFileInfo(antigo).isFile() && !QFileInfo::exists(novo))
        QFile::copy(antigo, novo);
}

// Gives the colour's name when the table has one, otherwise a "$" and eight hexadecimal digits.
// Alpha is masked off on both sides of the comparison, because the table's qRgb entries are
// opaque, and it is not stored.
QString TSettings::ColorToString(const QColor &color)
{
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (const NamedColor &n : NamedColors)
        if ((n.rgb & 0xFFFFFF) == rgb)
            return QString::fromLatin1(n.name);
    // Blue goes in the high byte and red in the low one, the reverse of QRgb. Red 234, green 170,
    // blue 106 gives "$006AAAEA".
    const quint32 value = quint32(color.blue()) << 16 | quint32(color.green()) << 8 | quint32(color.red());
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// The inverse of ColorToString, except that names match in any letter case and surrounding spaces
// are ignored. An empty optional leaves the choice of default to the caller.
std::optional<QColor> TSettings::StringToColor(const QString &text)
{
    const QString t = text.trimmed();
    for (const NamedColor &n : NamedColors)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QColor(n.rgb);
    const std::optional<int> value = IniTextToInt(t);
    // Only 24 bits hold colour channels, so negative or larger numbers are refused rather than cut
    // down to some other colour.
    if (!value || *value < 0 || *value > 0xFFFFFF)
        return std::nullopt;
    // Red is taken from the low byte, matching the order ColorToString writes.
    return QColor(*value & 0xFF, (*value >> 8) & 0xFF, (*value >> 16) & 0xFF);
}

// Derives the earlier database's path from the current one by turning the first "2018" in the full
// path into "2017". Returns an empty text when there are no settings or the path has no "2018"; it
// does not check that the file exists.
QString GetBancoDadosAnoAnterior()
{
    if (!Settings)
        return QString();
    QString nome = Settings->DatabaseName();
    const int pos = nome.indexOf(QLatin1String("2018"));
    if (pos < 0)
        return QString();
    return nome.replace(pos, 4, QStringLiteral("2017"));
}

bool ExisteBancoDadosAnoAnterior()
{
    const QString nome = GetBancoDadosAnoAnterior();
    // The empty text means there is no earlier name to look for, so the disk is not consulted.
    return !nome.isEmpty() && QFileInfo::exists(nome);
}
