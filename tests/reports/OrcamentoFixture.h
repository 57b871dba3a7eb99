#pragma once
// Budgets on a data file of their own: the connection and TOrcamentoData, short ways to put
// budgets and their items into the file and to read what was committed. The template's
// chart: 1 "Receita" with 1001 "Salário" and 1003 "Renda Extra" (1004 "Trabalhos Avulsos",
// 1005 "Vendas"); 2 "Despesa" with 1013 "Moradia" (1014 "Aluguel", 1015 "Condomínio").

#include "TestDataFile.h"

#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "reports/TOrcamentoData.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QVariant>
#include <memory>

namespace orcamento {

class Fixture
{
public:
    bool abrir()
    {
        file = std::make_unique<TestDataFile>();
        if (!file->copyTemplate())
            return false;
        conn = std::make_unique<TConnection>();
        conn->Conectar(file->path());
        dados = std::make_unique<TOrcamentoData>();
        return true;
    }
    void desconectar()
    {
        dados.reset();
        conn.reset();
    }
    void fechar()
    {
        desconectar();
        file.reset();
    }

    qint64 exec(const QString &sql, const QVariantMap &params = {})
    {
        const qint64 n = fb::execSql(conn->Database(), conn->Transaction(), sql, params);
        conn->Transaction().commitRetaining();
        return n;
    }
    // Read in a transaction of its own: only what was committed.
    QList<QVariantList> committed(const QString &sql, const QVariantMap &params = {})
    {
        fb::Transaction outra(conn->Database());
        const QList<QVariantList> rows = fb::queryRows(conn->Database(), outra, sql, params);
        outra.commit();
        return rows;
    }
    QVariant valor(const QString &sql, const QVariantMap &params = {})
    {
        const QList<QVariantList> rows = committed(sql, params);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    int orcamento(const QString &nome, const QDate &inicio, int inativo = 0)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into PLAN_ORCAMENTO (ID, NOME, INICIO, FIM, INATIVO) values (:ID, :N, :I, :F, :A)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("N"), nome}, {QStringLiteral("I"), inicio},
              {QStringLiteral("F"), inicio.addMonths(11)}, {QStringLiteral("A"), inativo}});
        return id;
    }
    // One item of a budget with its twelve amounts (fewer given: the rest 0); its row id.
    int item(int orc, int planConta, const QList<double> &valores = {}, const QDate &inicio = QDate())
    {
        const int id = conn->IdGenerator();
        QString cols = QStringLiteral("ID, PLAN_ORC_ID, PLAN_CONTA_ID");
        QString vals = QStringLiteral(":ID, :O, :P");
        QVariantMap p{{QStringLiteral("ID"), id}, {QStringLiteral("O"), orc}, {QStringLiteral("P"), planConta}};
        for (int k = 1; k <= 12; ++k) {
            cols += QStringLiteral(", VALOR_%1, MES_%1").arg(k);
            vals += QStringLiteral(", :V%1, :M%1").arg(k);
            p.insert(QStringLiteral("V%1").arg(k), valores.value(k - 1, 0.0));
            p.insert(QStringLiteral("M%1").arg(k), inicio.isValid() ? QVariant(inicio.addMonths(k - 1)) : QVariant());
        }
        exec(QStringLiteral("insert into PLAN_ORC_PCONTA (%1) values (%2)").arg(cols, vals), p);
        return id;
    }
    // VALOR_1..VALOR_12 of the item as committed; empty when there is no row.
    QList<double> valores(int orc, int planConta)
    {
        QStringList c;
        for (int k = 1; k <= 12; ++k)
            c << QStringLiteral("VALOR_%1").arg(k);
        const QList<QVariantList> rows = committed(
            QStringLiteral("select %1 from PLAN_ORC_PCONTA where PLAN_ORC_ID = :O and PLAN_CONTA_ID = :P").arg(c.join(',')),
            {{QStringLiteral("O"), orc}, {QStringLiteral("P"), planConta}});
        QList<double> r;
        if (!rows.isEmpty())
            for (const QVariant &v : rows.first())
                r << v.toDouble();
        return r;
    }

    // isql-fb's list output of a query on a copy of the data file, made after detaching
    // (the embedded engine keeps the file itself to this process); empty without isql-fb.
    QString isql(const QString &sql)
    {
        const QString prog = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (prog.isEmpty())
            return QString();
        desconectar();
        TestDataFile copia;
        if (!QFile::copy(file->path(), copia.path()))
            return QStringLiteral("no copy");
        QProcess p;
        p.start(prog, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                       QStringLiteral("sysdba"), copia.path()});
        if (!p.waitForStarted())
            return QString();
        p.write(("set list on;\n" + sql + ";\n").toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return QStringLiteral("isql-fb did not finish");
        }
        return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    }

    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
    std::unique_ptr<TOrcamentoData> dados;
};

} // namespace orcamento
