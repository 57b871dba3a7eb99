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

// Catalogue rows of the base layout, there before the steps run: the states and cities
// with their IBGE codes, and the banks by clearing code (the boleto catalogues of step
// 4.0.5 name their banks by it; step 5.0.16 adds the participation flags).
const QString SqlBaseEstados = QStringLiteral(
    "INSERT INTO ESTADO (ID, SIGLA, NOME, CODIGO_IBGE, CRIADO, ATUALIZADO) "
    "VALUES (:ID, :SIGLA, :NOME, :CODIGO_IBGE, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");
const QString SqlBaseCidades = QStringLiteral(
    "INSERT INTO CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID, CRIADO, ATUALIZADO) "
    "VALUES (:ID, :NOME, :CODIGO_IBGE, :ESTADO_ID, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");
const QString SqlBaseBancos = QStringLiteral(
    "INSERT INTO BANCO (ID, COD_COMP, NOME, CRIADO, ATUALIZADO) "
    "VALUES (GEN_ID(ID_GENERATOR, 1), :COD_COMP, :NOME, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");

void linhasBase(fb::Database &db, fb::Transaction &tr)
{
    tr.startIfNeeded();
    SeedData::Load(db, tr, QStringLiteral("estados.csv"), SqlBaseEstados);
    SeedData::Load(db, tr, QStringLiteral("cidades.csv"), SqlBaseCidades);
    SeedData::Load(db, tr, QStringLiteral("bancos.csv"), SqlBaseBancos);
    tr.commit();
}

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
    // The reference files of the source tree, the same ones the program carries built in.
    SeedData::SetFolder(dbFolder + QStringLiteral("/seed"));
    QElapsedTimer timer;
    timer.start();

    QTemporaryDir work(QFileInfo(output).absolutePath() + QStringLiteral("/make-template-XXXXXX"));
    const QString path = work.filePath(QStringLiteral("talvoro-fin.zndb"));
    try {
        {
            // Built without waiting for the disk at every commit, which would make the
            // hundreds of steps' commits take most of the time; turned on again below.
            fb::ConnectParams rapido;
            rapido.forcedWrites = 0;
            fb::Database db;
            db.create(path, rapido);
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
        {
            // Every data file copied from the template keeps forced writes on.
            fb::ConnectParams seguro;
            seguro.forcedWrites = 1;
            fb::Database db;
            db.attach(path, seguro);
        }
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
