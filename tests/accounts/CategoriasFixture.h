#pragma once
// A data file copied from the template with the connection and the two categories modules
// on it, as the program makes them; rows go in through plain SQL.

#include "TestDataFile.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <memory>

struct CategoriasFixture
{
    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
    std::unique_ptr<TCategoriaData> data;
    std::unique_ptr<TCategoriaAux> aux;

    bool open()
    {
        file = std::make_unique<TestDataFile>();
        if (!file->copyTemplate())
            return false;
        conn = std::make_unique<TConnection>();
        conn->Conectar(file->path());
        data = std::make_unique<TCategoriaData>();
        aux = std::make_unique<TCategoriaAux>();
        return true;
    }

    void close()
    {
        aux.reset();
        data.reset();
        conn.reset();
        file.reset();
    }

    // Runs and commits a statement of the test's own.
    void exec(const QString &sql)
    {
        conn->Transaction().startIfNeeded();
        fb::execSql(conn->Database(), conn->Transaction(), sql);
        conn->Transaction().commitRetaining();
    }

    // What the data file holds, as another transaction sees it (committed rows only).
    QVariant committed(const QString &sql)
    {
        fb::Transaction other(conn->Database());
        other.start();
        const QVariant v = fb::queryValue(conn->Database(), other, sql);
        other.commit();
        return v;
    }
    int count(const QString &table, const QString &where = QString())
    {
        return committed(QStringLiteral("select count(*) from ") + table
                         + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
            .toInt();
    }

    // A chart item straight into the table.
    void item(int id, const QString &nome, int tipo, int pai, int inativo = 0)
    {
        exec(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO, CRIADO, ATUALIZADO) "
                            "values (%1, '%2', %3, 2, %4, %5, current_timestamp, current_timestamp)")
                 .arg(id).arg(nome).arg(tipo).arg(pai > 0 ? QString::number(pai) : QStringLiteral("null")).arg(inativo));
    }
    // The template's own items below the two roots gone, for a test that builds its tree.
    void semItensDoModelo() { exec(QStringLiteral("delete from PLAN_CONTA where ROOT = 2")); }
    // Casa > Luz > Conta under the expense root, Salário under the income root, and an
    // inactive Antigo with an active child, alone under the roots; the name cache read.
    void arvoreDeExemplo()
    {
        semItensDoModelo();
        item(100, QStringLiteral("Casa"), 1, 2);
        item(101, QStringLiteral("Luz"), 1, 100);
        item(102, QStringLiteral("Conta"), 1, 101);
        item(103, QStringLiteral("Salário"), 0, 1);
        item(104, QStringLiteral("Antigo"), 1, 2, 1);
        item(105, QStringLiteral("Resto"), 1, 104);
        aux->PreparePlanContaCache(false);
    }
    void ccusto(int id, const QString &nome, int pai, int inativo = 0)
    {
        exec(QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, CCUSTO_ID, INATIVO) values (%1, '%2', %3, %4)")
                 .arg(id).arg(nome).arg(pai > 0 ? QString::number(pai) : QStringLiteral("null")).arg(inativo));
    }
};
