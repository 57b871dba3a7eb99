// Builds the template data file "talvoro-fin.zndb": a new dialect-3 ISO8859_1 database in
// embedded mode, the base layout, the program's own update run, then the seed rows.
// Any step error fails the build.
//   make-template <output file> <db folder with base-layout.sql and template-seed.sql>

#include "data/SeedData.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString SqlSeedFrequencias = QStringLiteral(
    "INSERT INTO FREQUENCIA (ID, NOME, FREQUENCIA, TIPO, VISIVEL, CRIADO, ATUALIZADO) "
    "VALUES (:ID, :NOME, :FREQUENCIA, :TIPO, :VISIVEL, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void say(const QString &text) { std::fprintf(stdout, "%s\n", qUtf8Printable(text)); }

// Rows that must exist before the steps run (none yet).
void linhasBase(fb::Database &, fb::Transaction &) {}

// Rows that must hold after the steps.
void sementes(fb::Database &db, fb::Transaction &tr, const QString &dbFolder)
{
    SqlScript::Execute(db, tr, readText(dbFolder + QStringLiteral("/template-seed.sql")));
    tr.startIfNeeded();
    SeedData::Load(db, tr, QStringLiteral("frequencias.csv"), SqlSeedFrequencias);
    tr.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: make-template <arquivo de saída> <pasta db>\n");
        return 2;
    }
    const QString output = QFileInfo(args.at(1)).absoluteFilePath();
    const QString dbFolder = args.at(2);
    QElapsedTimer timer;
    timer.start();

    QTemporaryDir work(QFileInfo(output).absolutePath() + QStringLiteral("/make-template-XXXXXX"));
    const QString path = work.filePath(QStringLiteral("talvoro-fin.zndb"));
    try {
        {
            fb::Database db;
            db.create(path);
            fb::Transaction tr(db);
            SqlScript::Execute(db, tr, readText(dbFolder + QStringLiteral("/base-layout.sql")));
            linhasBase(db, tr);
        }
        TConnection connection;
        connection.Conectar(path);
        TUpdateData updateData;
        connection.VerAtualizacaoBanco();
        if (!updateData.ErrosRegistrados.isEmpty()) {
            for (const QString &e : updateData.ErrosRegistrados)
                std::fprintf(stderr, "%s\n", qUtf8Printable(e));
            return 1;
        }
        sementes(connection.Database(), connection.Transaction(), dbFolder);
        const QString versao = connection.DBVersao();
        connection.Desconectar();
        QFile::remove(output);
        if (!QFile::rename(path, output))
            throw fb::Error(QStringLiteral("Não foi possível gravar %1").arg(output));
        say(QStringLiteral("talvoro-fin.zndb: versão %1, %2 ms").arg(versao).arg(timer.elapsed()));
    } catch (const fb::Error &e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
    return 0;
}
