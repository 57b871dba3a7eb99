#include "data/kxBackup.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/TrocaArquivoDados.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbService.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>

const QString TBackup::MsgCopiarBackup = QStringLiteral("Não foi possíel copiar o backup para ");
const QString TBackup::MsgExcluirBaseAntiga = QStringLiteral("Erro ao excluir base de dados antiga.");
const QString TBackup::MsgCopiarRestaurado = QStringLiteral("Erro ao copiar backup restaurado");

namespace {

fb::ServiceParams parametros(const QString &aServidor, const QString &aSenha)
{
    fb::ServiceParams p;
    p.host = aServidor;
    if (!aServidor.isEmpty())
        p.password = aSenha;
    return p;
}

// On the main thread the window keeps painting while the service runs (one call per line
// of the service's output); elsewhere the service runs quiet.
void manterJanelaViva(fb::Service &aServico)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        aServico.onLine = [](const QString &) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

// The schema version a data file records; aTem false for a file older than the version table.
TVersionNumber versaoDoArquivo(fb::Database &aDb, bool &aTem)
{
    TVersionNumber v;
    aTem = aDb.tableNames().contains(QStringLiteral("DB_VERSAO"));
    if (!aTem)
        return v;
    fb::TransactionParams ro;
    ro.readOnly = true;
    fb::Transaction tr(aDb, ro);
    fb::Statement st(aDb, tr);
    st.prepare(QStringLiteral("select V1, V2, V3 from DB_VERSAO"));
    st.execute();
    if (st.fetch()) {
        v.Major = st.asInt(0);
        v.Minor = st.asInt(1);
        v.Release = st.asInt(2);
        st.closeCursor();
    } else {
        aTem = false;
    }
    tr.commit();
    return v;
}

const QString PadraoTrabalho = QStringLiteral(".talvoro-restauracao-");
const QString TravaTrabalho = QStringLiteral("restauracao.lock");

// Work folders of restores killed halfway: their lock's owner is gone (a folder whose lock
// was never made is old). One still held belongs to a restore that is running.
void limparTrabalhosAbandonados(const QString &aPasta)
{
    const QDir pasta(aPasta);
    const QStringList nomes = pasta.entryList({PadraoTrabalho + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &nome : nomes) {
        QDir trabalho(pasta.filePath(nome));
        const QString caminhoTrava = trabalho.filePath(TravaTrabalho);
        bool abandonado = false;
        if (QFileInfo::exists(caminhoTrava)) {
            QLockFile trava(caminhoTrava);
            trava.setStaleLockTime(0);  // only a dead owner makes it stale
            abandonado = trava.tryLock(0);
            if (abandonado)
                trava.unlock();
        } else {
            abandonado = QFileInfo(trabalho.path()).lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        }
        if (abandonado)
            trabalho.removeRecursively();
    }
}

} // namespace

TBackup::TBackup(QObject *AOwner) : QObject(AOwner) {}

TBackup::~TBackup() = default;

bool TBackup::Backup(const QString &aFileName)
{
    fb::Service servico(parametros(FServerName, Senha));
    if (!FServerName.isEmpty()) {
        servico.backup(FDatabaseName, aFileName);
        return true;
    }
    manterJanelaViva(servico);
    const QString alvo = QFileInfo(aFileName).absoluteFilePath();
    // Written under a name of its own: a failure leaves an earlier backup of that name whole.
    const QString parcial = NomeTemporarioAoLado(alvo);
    try {
        servico.backup(FDatabaseName, parcial);
    } catch (...) {
        QFile::remove(parcial);
        throw;
    }
    if (!SubstituirArquivo(parcial, alvo)) {
        QFile::remove(parcial);
        throw fb::Error(MsgCopiarBackup + aFileName);
    }
    return true;
}

bool TBackup::Restore(const QString &aBackupFile, const QString &aDatabaseName)
{
    fb::Service servico(parametros(FServerName, Senha));
    fb::RestoreOptions opcoes;
    opcoes.noValidity = true;
    if (!FServerName.isEmpty()) {
        // On a server the files are out of our reach: the engine creates the file and
        // refuses one that exists.
        servico.restore(aBackupFile, aDatabaseName, opcoes);
        return true;
    }
    manterJanelaViva(servico);

    const QString destino = QFileInfo(aDatabaseName).absoluteFilePath();
    if (ArquivoDadosOcupado(destino))
        throw fb::Error(MsgExcluirBaseAntiga);
    const QString pasta = QFileInfo(destino).absolutePath();
    if (!QFileInfo(pasta).isDir() && !QDir().mkpath(pasta))
        throw fb::Error(MsgCopiarRestaurado);

    limparTrabalhosAbandonados(pasta);
    // A private work folder beside the data file: the new file is renamed into place on
    // the same disk, and no one else reads it meanwhile. Its lock tells a later restore
    // whether the folder's owner still runs.
    QTemporaryDir trabalho(QDir(pasta).filePath(PadraoTrabalho + QStringLiteral("XXXXXX")));
    if (!trabalho.isValid())
        throw fb::Error(MsgCopiarRestaurado);
    QLockFile trava(trabalho.filePath(TravaTrabalho));
    if (!trava.tryLock(0))
        throw fb::Error(MsgCopiarRestaurado);
    const QString novo = trabalho.filePath(QFileInfo(destino).fileName());
    servico.restore(aBackupFile, novo, opcoes);

    // Proved before it replaces anything: it opens, answers a query (the catalogue's), and
    // its schema is one this program can open.
    {
        fb::Database db;
        db.attach(novo);
        bool temVersao = false;
        const TVersionNumber versao = versaoDoArquivo(db, temVersao);
        db.detach();
        if (temVersao && TUpdateData::MaisNovaQueOPrograma(versao))
            throw fb::Error(TConnection::MensagemArquivoMaisNovo(versao.ToString(), aBackupFile, NomeProduto));
    }

    if (QFileInfo::exists(destino))
        QFile::setPermissions(novo, QFile::permissions(destino));
    else
        QFile::setPermissions(novo, QFile::ReadOwner | QFile::WriteOwner);
    // Someone may have opened the file while the restore ran.
    if (ArquivoDadosOcupado(destino))
        throw fb::Error(MsgExcluirBaseAntiga);
    if (!SubstituirArquivo(novo, destino))
        throw fb::Error(MsgCopiarRestaurado);
    return true;
}
