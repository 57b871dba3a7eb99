// The whole update run from the base layout to 6.0.19.999, over a data file in the base
// layout with a few rows: once with forced writes on (as a user's data file has them) and
// once off (as the template tool and the tests build). Target: under 60 s with the
// template build. The template build's own time is in the build log ("talvoro-fin.zndb:
// versão ..., N ms").
//   bench_schema <folder db of the source tree>

#include "TestDataFile.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbTransaction.h"
#include "data/schema/SqlScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

const QString Rows = QStringLiteral(R"(
INSERT INTO CONFIG (MOEDA_DEF_ID, TIPO_ACESSO, OPCAO_CPF, CONF_CLIENTE, CONF_PLANCONTA) VALUES (1, 0, 0, 0, 0);
INSERT INTO MOEDA (ID, NOME, SIGLA, COTACAO) VALUES (1, 'Real', 'R$', 1);
INSERT INTO BANCO (ID, COD_COMP, NOME) VALUES (1, '001', 'Banco do Brasil');
INSERT INTO TIPOCONTA (ID, DESCRICAO) VALUES (1, 'Conta Corrente');
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, INATIVO) VALUES (1, 'Receita', 0, 1, 0);
INSERT INTO PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, INATIVO) VALUES (2, 'Despesa', 1, 1, 0);
INSERT INTO EMPRESA (ID, NOME, SEXO) VALUES (1, 'Empresa', 0);
INSERT INTO CLIENTE (ID, NOME, TIPO_CLIENTE) VALUES (1, 'Fulano', 0);
INSERT INTO CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, MOEDA_ID) VALUES (1, 1, 'Banco', 0, 1);
INSERT INTO LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, DATA, VALOR, RECONCILIADO) VALUES (1, 1, 1, 0, '2020-01-10', 50, 0);
)");

qint64 updateRun(const QString &layout, bool forcedWrites, QString &versao, int &erros)
{
    TestDataFile file;
    {
        fb::ConnectParams params;
        params.forcedWrites = forcedWrites ? 1 : 0;
        fb::Database db;
        db.create(file.path(), params);
        fb::Transaction tr(db);
        SqlScript::Execute(db, tr, layout);
        SqlScript::Execute(db, tr, Rows);
    }
    TConnection conn;
    conn.Conectar(file.path());
    TUpdateData update;
    QElapsedTimer t;
    t.start();
    conn.VerAtualizacaoBanco();
    const qint64 ms = t.elapsed();
    versao = conn.DBVersao();
    erros = int(update.ErrosRegistrados.size());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: bench_schema <pasta db>\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/base-layout.sql"));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "base-layout.sql não encontrado\n");
        return 1;
    }
    const QString layout = QString::fromUtf8(f.readAll());
    std::printf("cores: %d\n", QThread::idealThreadCount());
    for (const bool fw : {false, true}) {
        QString versao;
        int erros = 0;
        const qint64 ms = updateRun(layout, fw, versao, erros);
        std::printf("update run, forced writes %s: %lld ms -> %s, %d step errors\n", fw ? "on " : "off",
                    static_cast<long long>(ms), qPrintable(versao), erros);
    }
    return 0;
}
