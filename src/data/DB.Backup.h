#pragma once
// The backup routines the rest of the program uses: the manual backup through the save
// dialog, and the safety copy of the data file that risky operations take first and may
// put back. The data file and folders come as arguments (callers pass TSettings values).

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

// What the save dialog of a manual backup shows.
struct TPedidoSalvarBackup
{
    QString Titulo;         // "Fazer backup Talvoro"
    QString Filtro;         // "Ostrel Backup (*.dbak)"
    QString Sufixo;         // "dbak"
    QString RotuloAceitar;  // "Fazer Backup"
    QString Proposta;       // the file name proposed (no folder)
};

// The dialogs TBackupDB asks for; the screen tier installs them, tests install stand-ins.
struct TDialogosBackup
{
    // The non-native save dialog, asking before it overwrites a file; the chosen full
    // path, empty when cancelled.
    std::function<QString(const TPedidoSalvarBackup &aPedido)> SalvarBackup;
    std::function<void(const QString &aMensagem)> Informar;
    std::function<void(const QString &aMensagem)> MostrarErro;
    // The wait cursor while the engine works.
    std::function<void(bool aOcupado)> Aguarde;
};

class TBackupDB : public QObject
{
    Q_OBJECT
public:
    explicit TBackupDB(QObject *parent = nullptr);
    ~TBackupDB() override;

    static const TDialogosBackup &Dialogos();
    static void SetDialogos(const TDialogosBackup &aDialogos);

    // Manual backup of ADatabaseName into the file the user chooses: false when cancelled
    // or when the backup failed (the failure is shown); true after the success message.
    bool FazerBackup(const QString &ADatabaseName);
    // A copy of DatabaseName that opens on its own, made through the engine (so it holds
    // every committed row although the file is open), as Dir/bak_db_<yyyyMMddHHmmss>.fdb,
    // readable by the owner only. False and NomeBackup empty when it fails; raises when
    // Dir cannot be created.
    bool FazerCopiaDeSeguranca(const QString &Dir, const QString &DatabaseName, QString &NomeBackup);
    // Puts the safety copy ArquivoRestaurar back in place of DatabaseName (connection
    // closed first). False, the data file unchanged, when it is missing or in use or the
    // copy fails; the safety copy stays.
    bool RestaurarCopiaDeSeguranca(const QString &DatabaseName, const QString &ArquivoRestaurar);

    // The proposed name: the data file's name without folder and extension, the date as
    // dd_MM_yyyy and "_backup.dbak".
    static QString PropostaBackup(const QString &aDatabaseName, const QDate &aData);

    static const QString TituloSalvar;
    static const QString MsgBackupEfetuado;  // "Backup efetuado com sucesso em "
    static const QString MsgCriarDiretorio;  // "Não foi possível criar o diretório para ..."
};

// The one global instance (set while a TBackupDB exists).
extern TBackupDB *BackupDB;
