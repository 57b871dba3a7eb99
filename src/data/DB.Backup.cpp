/*
 * Makes the manual backup and the safety copy of the data file, and puts a safety copy back.
 * Questions and messages go through a shared set of callbacks, each tested before use, so the
 * routines also run with none installed. Both backups go through the engine, while the restore is
 * a plain file replacement that needs the data file to be free. Failures of the engine work are
 * caught and come back as false.
 */
#include "data/DB.Backup.h"
#include "data/Relogio.h"
#include "data/TrocaArquivoDados.h"
#include "data/fb/FbError.h"
#include "data/fb/FbService.h"
#include "data/kxBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TBackupDB *BackupDB = nullptr;

const QString TBackupDB::TituloSalvar = QStringLiteral("Fazer backup Talvoro");
const QString TBackupDB::MsgBackupEfetuado = QStringLiteral("Backup efetuado com sucesso em ");
const QString TBackupDB::MsgCriarDiretorio =
    QStringLiteral("Não foi possível criar o diretório para fazer a cópia de segurança: ");

namespace {

// Built on first use and shared by the whole process, so dialogs can be installed before a
// TBackupDB exists and outlast it.
TDialogosBackup &dialogos()
{
    static TDialogosBackup d;
    return d;
}

class Aguardando
{
public:
    Aguardando()
    {
        if (dialogos().Aguarde)
            dialogos().Aguarde(true);
    }
    // Runs on early returns and exceptions too, so the wait cursor cannot stay on. In FazerBackup
    // the guard lives inside the try block, so the cursor is released before the error or success
    // message appears.
    ~Aguardando()
    {
        if (dialogos().Aguarde)
            dialogos().Aguarde(false);
    }
    Aguardando(const Aguardando &) = delete;
    Aguardando &operator=(const Aguardando &) = delete;
};

} // namespace

TBackupDB::TBackupDB(QObject *parent) : QObject(parent)
{
    BackupDB = this;
}

TBackupDB::~TBackupDB()
{
    // If a newer instance has taken the global pointer, destroying the older one leaves it alone.
    if (BackupDB == this)
        BackupDB = nullptr;
}

const TDialogosBackup &TBackupDB::Dialogos() { return dialogos(); }

void TBackupDB::SetDialogos(const TDialogosBackup &aDialogos) { dialogos() = aDialogos; }

QString TBackupDB::PropostaBackup(const QString &aDatabaseName, const QDate &aData)
{
    // Only the last extension is dropped and nothing separates name and date: "casa.2024.fdb" on
    // 10 March 2024 gives "casa.202410_03_2024_backup.dbak".
    return QFileInfo(aDatabaseName).completeBaseName() + aData.toString(QStringLiteral("dd_MM_yyyy"))
           + QStringLiteral("_backup.dbak");
}

bool TBackupDB::FazerBackup(const QString &ADatabaseName)
{
    if (!dialogos().SalvarBackup)
        return false;
    TPedidoSalvarBackup pedido;
    pedido.Titulo = TituloSalvar;
    pedido.Filtro = QStringLiteral("Ostrel Backup (*.dbak)");
    pedido.Sufixo = QStringLiteral("dbak");
    pedido.RotuloAceitar = QStringLiteral("Fazer Backup");
    pedido.Proposta = PropostaBackup(ADatabaseName, Relogio::Agora().date());
    const QString arquivo = dialogos().SalvarBackup(pedido);
    if (arquivo.isEmpty())
        return false;
    try {
        Aguardando aguarde;
        TBackup backup;
        backup.SetDatabaseName(ADatabaseName);
        backup.Backup(arquivo);
    } catch (const std::exception &e) {
        if (dialogos().MostrarErro)
            dialogos().MostrarErro(fb::errorText(e));
        return false;
    }
    if (dialogos().Informar)
        dialogos().Informar(MsgBackupEfetuado + QFileInfo(arquivo).absoluteFilePath());
    return true;
}

bool TBackupDB::FazerCopiaDeSeguranca(const QString &Dir, const QString &DatabaseName, QString &NomeBackup)
{
    NomeBackup.clear();
    if (!QFileInfo(Dir).isDir() && !QDir().mkpath(Dir))
        throw fb::Error(MsgCriarDiretorio + Dir);
    const QString alvo = QDir(Dir).absoluteFilePath(
        QStringLiteral("bak_db_") + Relogio::Agora().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".fdb"));
    // The engine's snapshot of the open file, restored into a file of its own: a plain
    // copy of a file the engine may be writing can be torn. A private folder in Dir holds
    // the work, so the copy is never readable by others and is renamed on the same disk.
    QTemporaryDir trabalho(QDir(Dir).filePath(QStringLiteral(".talvoro-copia-XXXXXX")));
    if (!trabalho.isValid())
        return false;
    try {
        Aguardando aguarde;
        const QString fluxo = trabalho.filePath(QStringLiteral("copia.fbk"));
        const QString copia = trabalho.filePath(QStringLiteral("copia.fdb"));
        fb::Service servico;
        // The order is fixed: restore reads the stream that backup has just written. Work files
        // left by a failure go with the temporary folder when trabalho is destroyed.
        servico.backup(DatabaseName, fluxo);
        servico.restore(fluxo, copia);
        QFile::remove(fluxo);
        // Permissions are narrowed before the file takes its final name, so the copy never shows
        // up under alvo with wider access.
        if (!QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner) || !SubstituirArquivo(copia, alvo))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    // Set only once the file is in place, so a filled name means a finished copy.
    NomeBackup = alvo;
    return true;
}

bool TBackupDB::RestaurarCopiaDeSeguranca(const QString &DatabaseName, const QString &ArquivoRestaurar)
{
    if (!QFileInfo(DatabaseName).isFile() || !QFileInfo(ArquivoRestaurar).isFile())
        return false;
    if (ArquivoDadosOcupado(DatabaseName))
        return false;
    Aguardando aguarde;
    return CopiarSubstituindo(ArquivoRestaurar, DatabaseName, true);
}
