#pragma once
// The one connection to the data file: the shared database and default transaction,
// record ids, running numbers and questions about the schema.

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace fb {
class Database;
class Error;
class Transaction;
}
class TDataSet;

// What opening the data file needs from the settings and the user interface, which this
// library does not see.
struct TAberturaDados
{
    QString DatabaseName;  // the data file to use
    QString DatabasePath;  // the default data folder, made when the data file is missing
    QString Template;      // copied to a missing data file
    QString NomeProduto;   // for the messages
    QString Senha;         // the administrator's password; used for "host:path" names only
    // Shows a failure: what happened and what to do, and the engine's own text (may be
    // empty) for support.
    std::function<void(const QString &mensagem, const QString &detalhe)> MostrarErro;
};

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
    // Writes the cached edits of the active datasets, in list order, in one transaction:
    // a dataset still editing gets a fresh "ID" when it has one of 0 or less and is posted
    // first. On failure the shared transaction is rolled back (retaining) and the error
    // raised again; every dataset keeps its pending edits for a retry.
    bool ApplyUpdates(TDataSet *aDataSet);
    bool ApplyUpdates(const QList<TDataSet *> &DataSets);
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
    bool IndexExists(const QString &anIndexName);
    QString FBVersion();
    QString DBVersao();
    // Makes sure the data file exists (copying the template when it is missing), opens it
    // and brings its schema up to date. When the file cannot be made available or opened
    // (damaged, in use, not writable, made by a newer program) the message is shown,
    // nothing stays open, InicializacaoFalhou is set and false returned.
    bool AbrirArquivoDados(const TAberturaDados &aAbertura);
    // What the user reads when opening a data file failed with this engine error.
    static QString MotivoFalhaAbertura(const std::exception &aErro, const QString &aArquivo,
                                       const QString &aNomeProduto);
    // True when the engine refused the data file because another process has it open.
    static bool ErroArquivoEmUso(const fb::Error &aErro);
    // The refusal of a data file whose schema version (aVersaoArquivo) is beyond this program's.
    static QString MensagemArquivoMaisNovo(const QString &aVersaoArquivo, const QString &aArquivo,
                                           const QString &aNomeProduto);
    // True for "host:path" names, which go through a server.
    static bool NomeDeServidor(const QString &aDatabaseName);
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
// The shared connection; raises "Não há conexão com o arquivo de dados." without one.
TConnection &ConexaoAtual();
// Set when the data file could not be made available at start-up; never reset.
extern bool InicializacaoFalhou;
