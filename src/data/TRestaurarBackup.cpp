/*
 * Restores a backup over the data file on a worker thread and reports the outcome through one
 * signal. run() looks at the file's content type and either hands it to TBackup directly or takes
 * the longer path: copy the data file, extract the archive, restore what is inside, then migrate
 * it. The steps of that path share FTempDir and FUltimoErro, so each must run in order and leave
 * its reason there before returning false. Senha has to be set before the thread starts, because
 * run() reads it without locking.
 */
#include "data/TRestaurarBackup.h"
#include "data/Backup.TableData.h"
#include "data/Backup.Utils.h"
#include "data/ExtracaoZip.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TrocaArquivoDados.h"
#include "data/fb/FbError.h"
#include "data/kxBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

const QString TRestaurarBackup::MsgCopiaArquivo = QStringLiteral("Não foi possível fazer a cópia do arquivo.");
const QString TRestaurarBackup::MsgCopiaSeguranca =
    QStringLiteral("Não foi possível fazer a cópia de segurança do arquivo de dados.");
const QString TRestaurarBackup::MsgExtrair = QStringLiteral("Não foi possível extrair o arquivo de backup: ");
const QString TRestaurarBackup::MsgCopiaNaoRecolocada =
    QStringLiteral("Não foi possível recolocar o arquivo de dados anterior. Uma cópia dele está em:\r\n%1");
const QString TRestaurarBackup::MsgPastaTrabalho =
    QStringLiteral("Não foi possível criar diretório para cópia de segurança");

namespace {

const QString NomeBancoTemporario = QStringLiteral("db1.fdb");

// aOrigem copied to aDestino (replacing a file of that name), readable by the owner only.
bool copiarParaOLado(const QString &aOrigem, const QString &aDestino)
{
    // The copy is built under a temporary name and swapped in at the end, so aDestino never holds
    // a half-written file.
    const QString parcial = NomeTemporarioAoLado(aDestino);
    if (!QFile::copy(aOrigem, parcial))
        return false;
    // Permissions are narrowed before the swap, so the file never bears its final name while
    // others can still read it.
    if (!QFile::setPermissions(parcial, QFile::ReadOwner | QFile::WriteOwner) || !SubstituirArquivo(parcial, aDestino)) {
        QFile::remove(parcial);
        return false;
    }
    return true;
}

} // namespace

TRestaurarBackup::TRestaurarBackup(const QString &ArquivoBackup, const QString &BancoDados, QObject *parent)
    : QThread(parent), FArquivoBackup(ArquivoBackup), FBancoDados(BancoDados)
{
    // The object deletes itself once finished is handled, so it must be created with new and not
    // used after that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TRestaurarBackup::~TRestaurarBackup() = default;

void TRestaurarBackup::run()
{
    bool ok = false;
    QString erro;
    // An exception that left run() would end the whole program, so each one becomes the error text
    // of the signal.
    try {
        if (ArquivoEhBackup(FArquivoBackup)) {
            TBackup backup;
            backup.Senha = Senha;
            backup.Restore(FArquivoBackup, FBancoDados);
            ok = true;
        } else {
            ok = RestaurarArquivoAntigo();
            erro = FUltimoErro;
        }
    } catch (const std::exception &e) {
        erro = fb::errorText(e);
    } catch (...) {
        erro = QStringLiteral("Erro desconhecido ao restaurar o backup.");
    }
    emit OnFinalizouRestauracao(ok, ok ? QString() : erro);
}

bool TRestaurarBackup::RestaurarArquivoAntigo()
{
    FUltimoErro.clear();
    // An absolute path keeps the later steps independent of the working directory.
    const QString banco = QFileInfo(FBancoDados).absoluteFilePath();
    // As the engine does: a data file someone has open is never replaced.
    if (ArquivoDadosOcupado(banco)) {
        FUltimoErro = TBackup::MsgExcluirBaseAntiga;
        return false;
    }
    // The connection is closed, so a plain copy is consistent.
    const QString copia = QFileInfo(banco).absoluteDir().filePath(
        QStringLiteral("bak_imp_") + Relogio::Agora().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".fdb"));
    // The server test uses FBancoDados as given, since absoluteFilePath() would have turned a
    // server name into a local path. The copy is made through the file system, so only a local,
    // existing file gets past this point.
    if (TConnection::NomeDeServidor(FBancoDados) || !QFileInfo(banco).isFile() || !copiarParaOLado(banco, copia)) {
        FUltimoErro = MsgCopiaSeguranca;
        return false;
    }

    // A private folder: the user's old data never lie in a folder others can read.
    QTemporaryDir trabalho(QDir::temp().filePath(QStringLiteral("talvoro-importacao-XXXXXX")));
    if (!trabalho.isValid()) {
        FUltimoErro = MsgPastaTrabalho;
        return false;
    }
    FTempDir = trabalho.path();
    if (!ExtrairArquivo())
        return false;

    // The first file that restores is the old data file.
    const QString antigo = QDir(FTempDir).filePath(NomeBancoTemporario);
    // The list is taken before any restore. It also holds the ".zip" copy made by ExtrairArquivo,
    // which is simply one more candidate.
    const QStringList arquivos = QDir(FTempDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &nome : arquivos) {
        // A file already bearing this name would be source and target of the same restore.
        if (nome == NomeBancoTemporario)
            continue;
        try {
            TBackup backup;
            backup.Restore(QDir(FTempDir).filePath(nome), antigo);
            break;
        } catch (const std::exception &) {
            // Not a backup: the next file is tried.
        }
    }

    TBackupTableData *dados = BackupTableData;
    // The shared BackupTableData is used when there is one; otherwise a private instance lives
    // until this method returns.
    std::unique_ptr<TBackupTableData> proprio;
    if (!dados) {
        proprio = std::make_unique<TBackupTableData>();
        dados = proprio.get();
    }
    dados->Senha = Senha;
    QString erro;
    if (dados->ImportarBancoAntigo(antigo, banco, erro))
        return true;
    // The data file goes back to what it was, replaced in one step by the proved copy.
    FUltimoErro = erro;
    if (!CopiarSubstituindo(copia, banco, true))
        FUltimoErro += QStringLiteral("\r\n\r\n") + MsgCopiaNaoRecolocada.arg(QDir::toNativeSeparators(copia));
    return false;
}

bool TRestaurarBackup::ExtrairArquivo()
{
    // completeBaseName() drops only the last suffix: "dados.2.old" becomes "dados.2.zip".
    // QFile::copy does not overwrite, which is no obstacle in a freshly made folder.
    const QString zip = QDir(FTempDir).filePath(QFileInfo(FArquivoBackup).completeBaseName() + QStringLiteral(".zip"));
    if (!QFileInfo(FArquivoBackup).isFile() || !QFile::copy(FArquivoBackup, zip)) {
        FUltimoErro = MsgCopiaArquivo;
        return false;
    }
    QString motivo;
    if (!ExtrairArquivoZip(zip, FTempDir, motivo)) {
        FUltimoErro = MsgExtrair + motivo;
        return false;
    }
    return true;
}
