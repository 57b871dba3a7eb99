/*
 * Swaps a finished work file into the place of a data file. CopiarSubstituindo chains the steps:
 * take a free name, copy, set permissions, optionally query the copy as a database, then let
 * SubstituirArquivo sync and rename it. Failures come back as false plus text in an optional
 * string, except from ProvarArquivoDados, which throws. The replacing functions never call
 * ArquivoDadosOcupado, so the caller asks it first.
 */
#include "data/TrocaArquivoDados.h"
#include "data/SingleInstance.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool sincronizar(const QString &aCaminho, int aFlags)
{
    const int fd = ::open(QFile::encodeName(aCaminho).constData(), aFlags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void definirErro(QString *aErro, const QString &aTexto)
{
    if (aErro)
        *aErro = aTexto;
}

} // namespace

bool ArquivoDadosOcupado(const QString &aArquivo)
{
    if (Connection && Connection->Conectado()) {
        const QFileInfo aberto(Connection->Database().path()), alvo(aArquivo);
        // Canonical paths resolve symbolic links, so two names of one file match. They are empty
        // for a file that does not exist, hence the fallback to absolute paths.
        const QString a = aberto.canonicalFilePath(), b = alvo.canonicalFilePath();
        if (a.isEmpty() ? aberto.absoluteFilePath() == alvo.absoluteFilePath() : a == b)
            return true;
    }
    return SingleInstance::DataFileInUse(aArquivo);
}

QString NomeTemporarioAoLado(const QString &aDestino)
{
    const QFileInfo info(aDestino);
    const QDir pasta = info.absoluteDir();
    QString nome;
    // For "dados.fdb" this gives ".dados.fdb.", twelve hex digits and ".tmp". Staying in the same
    // folder matters because rename cannot cross file systems.
    do {
        nome = pasta.filePath(QStringLiteral(".%1.%2.tmp")
                                  .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    } while (QFileInfo::exists(nome));
    return nome;
}

bool SubstituirArquivo(const QString &aNovo, const QString &aDestino, QString *aErro)
{
    // The new contents reach the disk before the name points at them.
    if (!sincronizar(aNovo, O_RDONLY)) {
        definirErro(aErro, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (std::rename(QFile::encodeName(aNovo).constData(), QFile::encodeName(aDestino).constData()) != 0) {
        definirErro(aErro, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Makes the new directory entry durable. The result is ignored because the target is already
    // the new file.
    sincronizar(QFileInfo(aDestino).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool CopiarSubstituindo(const QString &aOrigem, const QString &aDestino, bool aProvar, QString *aErro)
{
    const QString copia = NomeTemporarioAoLado(aDestino);
    bool ok = false;
    if (!QFile::copy(aOrigem, copia)) {
        definirErro(aErro, QStringLiteral("Não foi possível copiar ") + aOrigem);
    } else {
        QFile::setPermissions(copia, QFileInfo::exists(aDestino)
                                         ? QFile::permissions(aDestino)
                                         : QFile::permissions(copia) | QFile::ReadOwner | QFile::WriteOwner);
        // ProvarArquivoDados reports by throwing; here that becomes false with text.
        try {
            if (aProvar)
                ProvarArquivoDados(copia);
            ok = SubstituirArquivo(copia, aDestino, aErro);
        } catch (const std::exception &e) {
            definirErro(aErro, fb::errorText(e));
        }
    }
    if (!ok)
        QFile::remove(copia);
    return ok;
}

void ProvarArquivoDados(const QString &aArquivo)
{
    fb::Database db;
    db.attach(aArquivo);
    {
        // The inner block ends the statement and transaction before the database is detached.
        fb::TransactionParams ro;
        ro.readOnly = true;
        fb::Transaction tr(db, ro);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("select count(*) from rdb$relations"));
        st.execute();
        st.fetch();
        st.closeCursor();
        tr.commit();
    }
    db.detach();
}
