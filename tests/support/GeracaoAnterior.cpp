/*
 * Runs the Firebird tools isql-fb and gbak as child processes, and libzip in-process, to turn an
 * SQL script into a database, a gbak backup of it and a zip archive, each made from the one
 * before. Tool runs go through rodar, which turns a reported failure into an exception, while
 * ExtrairZip answers with its return value. The way back is ExtrairZip and then RestaurarComGbak.
 * FerramentasGeracaoAnterior is meant to be asked first, since a tool that is not installed gives
 * an empty program path that cannot be started.
 */
#include "GeracaoAnterior.h"
#include "data/fb/FbDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>
#include <zip.h>

namespace {

// Searches the PATH; an empty result means the program was not found.
QString ferramenta(const char *aNome)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(aNome));
}

void rodar(const QString &aPrograma, const QStringList &aArgs)
{
    QProcess p;
    // Error output is merged in so that the text searched below, and quoted in the exception,
    // holds both streams.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(aPrograma, aArgs);
    if (!p.waitForStarted())
        throw std::runtime_error(("could not start " + aPrograma).toStdString());
    // Ends the child's standard input, so a tool that prompts reads end of file instead of waiting
    // for an answer.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QByteArray saida = p.readAll();
    // isql reports script errors on its output and may still exit with 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || saida.contains("Statement failed")
        || saida.contains("SQLSTATE"))
        throw std::runtime_error((aPrograma + QStringLiteral(" failed: ") + QString::fromLocal8Bit(saida)).toStdString());
}

QString script()
{
    // The folder macro has to be a string literal, because it is joined to the file name at
    // compile time.
    QFile f(QStringLiteral(TALVORO_TEST_SUPPORT_DIR "/geracao-anterior.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("geracao-anterior.sql not found");
    return QString::fromUtf8(f.readAll());
}

} // namespace

bool FerramentasGeracaoAnterior()
{
    return !ferramenta("isql-fb").isEmpty() && !ferramenta("gbak").isEmpty();
}

TGeracaoAnterior CriarGeracaoAnterior(const QString &aPasta, const QString &aSqlExtra, bool aSoBanco)
{
    TGeracaoAnterior g;
    QDir().mkpath(aPasta);
    g.Banco = QDir(aPasta).filePath(QStringLiteral("antigo.fdb"));
    g.Backup = QDir(aPasta).filePath(QStringLiteral("antigo.fbk"));
    g.Arquivo = QDir(aPasta).filePath(QStringLiteral("backup-antigo.bkp"));
    QFile::remove(g.Banco);

    const QString caminhoScript = QDir(aPasta).filePath(QStringLiteral("antigo.sql"));
    QFile f(caminhoScript);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the isql script");
    {
        // Created here with forced writes off: isql's many commits then cost no disk syncs.
        fb::ConnectParams rapido;
        rapido.forcedWrites = 0;
        fb::Database db;
        db.create(g.Banco, rapido);
        // The connection is dropped before isql, a separate process, opens the same file.
        db.detach();
    }
    QString texto = QStringLiteral("SET NAMES UTF8;\nCONNECT '%1' USER 'SYSDBA';\n").arg(g.Banco);
    texto += script();
    // The line feed keeps aSqlExtra off the script's last line, where a trailing comment would
    // swallow it; the COMMIT covers statements that left a transaction open.
    texto += QLatin1Char('\n') + aSqlExtra + QStringLiteral("\nCOMMIT;\n");
    f.write(texto.toUtf8());
    // Closing flushes the text to disk before isql reads it.
    f.close();
    // With -b isql stops at the first error instead of running the rest of the script.
    rodar(ferramenta("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                  QStringLiteral("UTF8"), QStringLiteral("-i"), caminhoScript});
    QFile::remove(caminhoScript);
    if (aSoBanco)
        return g;

    QFile::remove(g.Backup);
    rodar(ferramenta("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("sysdba"), g.Banco, g.Backup});

    // ZIP_EXCL makes zip_open fail on an existing archive, so one from an earlier run goes first.
    QFile::remove(g.Arquivo);
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(g.Arquivo).constData(), ZIP_CREATE | ZIP_EXCL, &erro);
    if (!z)
        throw std::runtime_error("cannot create the zip archive");
    // Length -1 means up to the end of the file. libzip reads the source only in zip_close, so the
    // backup must stay in place until then.
    zip_source_t *src = zip_source_file(z, QFile::encodeName(g.Backup).constData(), 0, -1);
    if (!src || zip_file_add(z, "FINANCAS.FBK", src, ZIP_FL_OVERWRITE) < 0) {
        // The archive owns the source only once zip_file_add succeeds; before that it is freed
        // here.
        if (src)
            zip_source_free(src);
        zip_discard(z);
        throw std::runtime_error("cannot add the backup to the zip archive");
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("cannot write the zip archive");
    }
    return g;
}

bool ExtrairZip(const QString &aArquivo, const QString &aPasta)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(aArquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return false;
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // Stops at the first entry that fails; files already written stay in the folder. An entry
    // "a/b.fbk" is written as "b.fbk", and a folder entry "a/" has an empty name and ends the loop
    // with false.
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        // Only the entry's own name, never a path out of the folder.
        const QString nome = QFileInfo(QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0))).fileName();
        zip_file_t *e = zip_fopen_index(z, zip_uint64_t(i), 0);
        QFile out(QDir(aPasta).filePath(nome));
        if (!e || nome.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ok = false;
        } else {
            char buf[65536];
            zip_int64_t lidos = 0;
            while ((lidos = zip_fread(e, buf, sizeof buf)) > 0)
                out.write(buf, lidos);
            // zip_fread gives 0 at the end of the entry and -1 on error, so the last value tells
            // the two apart.
            ok = lidos == 0;
        }
        if (e)
            zip_fclose(e);
    }
    zip_close(z);
    return ok;
}

void RestaurarComGbak(const QString &aBackup, const QString &aBanco)
{
    // gbak -c refuses to write over an existing database.
    QFile::remove(aBanco);
    rodar(ferramenta("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("sysdba"), aBackup, aBanco});
}
