#pragma once
// The one connection to the data file: the shared database and default transaction,
// record ids, running numbers and questions about the schema.

#include <QObject>
#include <QStringList>
#include <memory>

namespace fb {
class Database;
class Transaction;
}

class TConnection : public QObject
{
    Q_OBJECT
public:
    explicit TConnection(QObject *parent = nullptr);
    ~TConnection() override;

    fb::Database &Database() { return *m_database; }
    fb::Transaction &Transaction() { return *m_transaction; }

    // Connects to the data file (user sysdba, lc_ctype iso8859_1) and reads the names of
    // its tables and generators, which are not refreshed afterwards.
    void Conectar(const QString &databaseName, const QString &password = QString());
    bool Conectado() const;
    void Desconectar();

    int IdGenerator();
    int ProximoNumero(const QString &aTable, const QString &aFieldName);
    int ProxSeqNumero(const QString &aSequence);
    int GetProxSeqNumero(const QString &aSequence);
    void UpdateSequence(const QString &aSequence, int aNewNumber);
    static QString NewGUID();
    void GetSequenceNames(QStringList &aList, bool WithSystem);
    bool TableExists(const QString &aTableName) const;
    bool FieldExists(const QString &aTableName, const QString &aFieldName);
    bool DomainExists(const QString &aDomainName);
    bool SequenceExists(const QString &aSeqName) const;
    QString FBVersion();
    QString DBVersao();
    // Creates DB_VERSAO when missing, reads the version and runs the update steps.
    void VerAtualizacaoBanco();

private:
    std::unique_ptr<fb::Database> m_database;
    std::unique_ptr<fb::Transaction> m_transaction;
    QStringList FTableList;
    QStringList FSeqList;
};

// The one global instance (set while a TConnection exists).
extern TConnection *Connection;
