#pragma once
// A data file from the template with the attachments module on it, and short ways to
// make files on disk and attachment rows in the file.

#include "TestDataFile.h"
#include "contacts/TAnexosData.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <memory>

class AnexosFixture
{
public:
    bool abrir()
    {
        file = std::make_unique<TestDataFile>();
        if (!file->copyTemplate())
            return false;
        conn = std::make_unique<TConnection>();
        conn->Conectar(file->path());
        anexos = std::make_unique<TAnexosData>();
        return true;
    }
    void fechar()
    {
        anexos.reset();
        donos.clear();
        conn.reset();
        file.reset();
    }

    // A file named aNome in the test's folder holding aBytes; its path.
    QString arquivo(const QString &aNome, const QByteArray &aBytes)
    {
        const QString caminho = QDir(file->folder()).filePath(aNome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(aBytes);
        return caminho;
    }

    // The id of owner number n of the attachments table (an account or a payee, made on
    // first use), since attachment rows point at their owner.
    int dono(const QString &aTabela, int n)
    {
        const QString chave = aTabela + QString::number(n);
        if (!donos.contains(chave)) {
            const int id = conn->IdGenerator();
            if (aTabela == QLatin1String("CLIENTE_ANEXOS"))
                ExecutarComando(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO)"
                                               " values (:id, :n, 0, 0, 0)"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("n"), chave}});
            else
                ExecutarComando(QStringLiteral("insert into CONTA (ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                                               " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA,"
                                               " EMITE_BOLETO, SOMA_SALDO) values (:id, :n, 0, 0,"
                                               " (select min(ID) from MOEDA), 1, 1, 1, 0, 0, 0, 1)"),
                                {{QStringLiteral("id"), id}, {QStringLiteral("n"), chave}});
            donos.insert(chave, id);
        }
        return donos.value(chave);
    }

    // A stored attachment row; its ID.
    int linha(const QString &aTabela, int aRelId, const QString &aNome, const QByteArray &aBytes)
    {
        const int id = conn->IdGenerator();
        ExecutarComando(QStringLiteral("insert into %1 (ID, REL_ID, NOME, ARQUIVO, CRIADO)"
                                       " values (:id, :rel, :nome, :arq, :criado)")
                            .arg(aTabela),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("rel"), aRelId},
                         {QStringLiteral("nome"), aNome},
                         {QStringLiteral("arq"), aBytes},
                         {QStringLiteral("criado"), QDateTime::currentDateTime()}});
        return id;
    }

    // What another transaction sees: only committed data.
    QList<QVariantList> gravadas(const QString &sql, const QVariantMap &params = {})
    {
        fb::Transaction outra(conn->Database());
        const QList<QVariantList> v = fb::queryRows(conn->Database(), outra, sql, params);
        outra.commit();
        return v;
    }

    std::unique_ptr<TestDataFile> file;
    std::unique_ptr<TConnection> conn;
    std::unique_ptr<TAnexosData> anexos;
    QMap<QString, int> donos;
};
