#pragma once
// The automatic backups: ".dbak" files that the outside automatic-backup program writes
// into its folder, named by 16 characters (the length of "talvoro-fin.zndb"), the date and
// time as ddMMyyyyHHmmss and ".dbak".

#include <QDateTime>
#include <QList>
#include <QString>

struct TBackupRecord
{
    QString NomeBackup;    // full path
    QDateTime DataBackup;  // read from the name
};

// Whether a file is an engine backup by its name: extension ".dbak" in any letter case.
bool ArquivoEhBackup(const QString &Arquivo);
// The date and time of an automatic backup from its name; false when the name does not
// follow the pattern (the extension must be ".dbak" exactly).
bool ExtrairDataBackup(const QString &Arquivo, QDateTime &Data);
// The automatic backups directly in Pasta, newest first.
QList<TBackupRecord> ListarBackupsAutomaticos(const QString &Pasta);
// The error report of the automatic backups in their folder, "ultimo_erro.log": its
// presence means the last automatic backup failed, and its text is the reason.
QString ArquivoErroBackupAuto(const QString &Pasta);
