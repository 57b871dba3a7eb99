#pragma once
// The one settings object of both programs: where the data file lives, the automatic
// backups, the title and side-bar colours, and the per-user preferences of every screen.
// Every read opens its INI file anew, so a change by the other program is seen at once.

#include <QColor>
#include <QString>
#include <optional>

class TSettings
{
public:
    TSettings(bool WithCustomDB, const QString &ACustomDB);

    // Makes the global instance (replacing one that exists) and moves the settings of an
    // earlier version into the per-user folder on the first start.
    static void Initialize(bool WithCustomDB, const QString &ACustomDB);
    static void Finalize();

    bool WithCustomDB() const { return FWithCustomDB; }
    QString CustomDB() const { return FCustomDB; }

    QString DatabaseName() const;
    void SetDatabaseName(const QString &value) { FDatabaseFileName = value; }
    QString DatabaseFileName() const { return FDatabaseFileName; }
    QString DatabasePath() const { return FDatabasePath; }
    void SetDatabasePath(const QString &value) { FDatabasePath = value; }
    QString UserDBFolder() const { return FUserDBFolder; }
    void SetUserDBFolder(const QString &value);

    QString BackupAutoPath() const;
    void SetBackupAutoPath(const QString &value);
    int IntervaloBackups() const;
    void SetIntervaloBackups(int value);
    int OcultarMsgAnexos() const;
    void SetOcultarMsgAnexos(int value);
    QColor PainelNavColor() const;
    void SetPainelNavColor(const QColor &value);
    int TituloComTema() const;
    void SetTituloComTema(int value);
    QColor TituloColor() const;

    // The database administrator's password, for data files named "host:path" only;
    // empty by default, kept in the machine-wide file.
    QString SenhaAdministradorBanco() const;
    // Base address of the CEP web service, "ServicoCep" in the machine-wide file; by
    // default "https://viacep.com.br/ws/".
    QString ServicoCep() const;
    void SetServicoCep(const QString &value);
    // The maker's web address printed under the product title in report footers,
    // "SiteFabricante" in the machine-wide file; empty by default.
    QString SiteFabricante() const;
    void SetSiteFabricante(const QString &value);

    int LoadIntUserProp(const QString &aSection, const QString &aPropName, int aDefault) const;
    void StoreIntUserProp(const QString &aSection, const QString &aPropName, int aValue);
    QString LoadStrUserProp(const QString &aSection, const QString &aPropName, const QString &aDefault) const;
    void StoreStrUserProp(const QString &aSection, const QString &aPropName, const QString &aValue);

    QString UserSettingsFolder() const { return FUserFolder; }
    QString UserSettingFileName() const;
    QString UserAppPreferencesFileName() const;
    // "Settings_Application.ini" in the program folder.
    QString ApplicationSettingsFileName() const;

    void MigrarUserSettings();

    // Colour texts as the settings files hold them: a colour name such as "clBlack", or "$"
    // and eight hex digits with blue in the high byte and red in the low one.
    static QString ColorToString(const QColor &color);
    static std::optional<QColor> StringToColor(const QString &text);

private:
    bool FWithCustomDB;
    QString FCustomDB;
    QString FUserDBFolder;
    QString FUserFolder;
    QString FDatabasePath;
    QString FDatabaseFileName;
};

// The one global instance, made by TSettings::Initialize.
extern TSettings *Settings;

// The previous year's data file: the configured data file's name with its first "2018" (in
// that letter case) as "2017"; empty when the name holds no "2018" or there are no settings.
QString GetBancoDadosAnoAnterior();
// Whether that file exists; false when the name holds no "2018".
bool ExisteBancoDadosAnoAnterior();
