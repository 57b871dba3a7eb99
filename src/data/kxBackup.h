#pragma once
// The backup engine: backs a data file up into a ".dbak" (the engine's own backup stream,
// which gbak reads too) and restores one over a data file, both through the engine's
// services. A backup is a consistent snapshot of the live file, also while this process
// has it open; a restore never leaves the user without a working data file: the restored
// file is proved first and then takes the old one's place in one rename.
// One object serves one operation; every failure raises fb::Error with the engine's text
// or one of the texts below.

#include <QObject>
#include <QString>

class TBackup : public QObject
{
    Q_OBJECT
public:
    explicit TBackup(QObject *AOwner = nullptr);
    ~TBackup() override;

    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &aValue) { FDatabaseName = aValue; }
    // Empty: the services of the engine in this process (embedded). A host name sends the
    // operations to that server, whose file names they then are.
    QString ServerName() const { return FServerName; }
    void SetServerName(const QString &aValue) { FServerName = aValue; }
    // The server administrator's password (a setting); used with a server only.
    QString Senha;
    // Named in the refusal of a backup made by a newer program.
    QString NomeProduto = QStringLiteral("Talvoro");

    // Writes a backup of DatabaseName to aFileName, replacing an existing file only once
    // the new one is complete. Returns true.
    bool Backup(const QString &aFileName);
    // Replaces the data file aDatabaseName (created when missing) by the database restored
    // from aBackupFile. Refuses a data file in use and a backup whose schema is newer than
    // this program's; the data file is then unchanged. Returns true.
    bool Restore(const QString &aBackupFile, const QString &aDatabaseName);

    static const QString MsgCopiarBackup;         // "Não foi possíel copiar o backup para "
    static const QString MsgExcluirBaseAntiga;    // "Erro ao excluir base de dados antiga."
    static const QString MsgCopiarRestaurado;     // "Erro ao copiar backup restaurado"

private:
    QString FDatabaseName;
    QString FServerName;
};
