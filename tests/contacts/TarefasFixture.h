#pragma once
// Tasks on a data file of their own: the connection and TTarefasData, short ways to put
// tasks into the file and to read what was committed, and a trigger that refuses a task.

#include "TestDataFile.h"

#include "contacts/TTarefasData.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDateTime>
#include <QVariant>
#include <memory>

namespace tarefas {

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
        exec(QStringLiteral("delete from TAREFAS"));
        dados = std::make_unique<TTarefasData>();
        return true;
    }
    void fechar()
    {
        dados.reset();
        conn.reset();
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

    int tarefa(const QString &descricao, int status, const QVariant &previsao = QVariant(),
               const QVariant &conclusao = QVariant(), int usuario = 1)
    {
        const int id = conn->IdGenerator();
        exec(QStringLiteral("insert into TAREFAS (ID, USUARIO_ID, DESCRICAO, STATUS, PREVISAO, CONCLUSAO, CRIADO,"
                            " TIPO_REL) values (:ID, :U, :D, :S, :P, :C, :CR, 0)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("U"), usuario}, {QStringLiteral("D"), descricao},
              {QStringLiteral("S"), status}, {QStringLiteral("P"), previsao}, {QStringLiteral("C"), conclusao},
              {QStringLiteral("CR"), QDateTime(QDate(2024, 3, 1), QTime(9, 30))}});
        return id;
    }

    // A task described "falha" cannot be written.
    void recusarFalha()
    {
        exec(QStringLiteral("create exception E_TESTE 'recusado pelo teste'"));
        exec(QStringLiteral("create trigger T_TESTE for TAREFAS before insert or update as begin"
                            " if (new.DESCRICAO = 'falha') then exception E_TESTE; end"));
    }

    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
    std::unique_ptr<TTarefasData> dados;
};

} // namespace tarefas
