#pragma once
// The migration of a previous-generation data file into the current one: the tables the
// migration fills are emptied, the id generator carried over, each old table read page by
// page, turned into rows of today's tables (Relations.Classes.h) and written with bound
// values, and a few fix-ups end the run. Runs on the restore thread with two connections
// of its own, never the shared one.

#include "data/Relations.Table.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace fb {
class Database;
class Transaction;
class Statement;
} // namespace fb

class TBackupTableData : public QObject
{
    Q_OBJECT
public:
    explicit TBackupTableData(QObject *parent = nullptr);
    ~TBackupTableData() override;

    // The old file and its read transaction; the current data file and its write transaction.
    std::unique_ptr<fb::Database> ibDatabase;
    std::unique_ptr<fb::Transaction> ibTransaction;
    std::unique_ptr<fb::Database> ibOstrelDatabase;
    std::unique_ptr<fb::Transaction> ibOstrelTransaction;

    // The server administrator's password (a setting), for files named on a server only.
    QString Senha;

    // Connects to the old file aFileName and to the current data file aBancoDados.
    void ConectarArquivo(const QString &aFileName, const QString &aBancoDados);
    // Closes both connections, rolling back what is still open; never raises.
    void Desconectar();

    // The tables the emptying deletes, children before parents: every restrict foreign key
    // into one of them comes from a table deleted earlier.
    static const QStringList TabelasLimparDados;
    // Empties the tables the migration fills and puts back the twelve standard frequencies.
    // A failing statement raises with its text.
    bool LimparDados();
    void ImportarGens();
    // Restarts aGenDestino of the current file above the next value of aGenOrigem of the old
    // file and above its own value.
    void CopiarGenerator(const QString &aGenOrigem, const QString &aGenDestino);
    // Imports one old table; failures raise with a text naming the table.
    bool ImportarDados(TImportTypes anImpType, const QString &aTableName);
    // Orders and writes one list of rows; a failing statement raises with the server's text.
    void GravarRelacoes(TRelations &aRelacoes);

    static QString ClasseRelacao(TImportTypes anImpType);
    static QString ClasseRelacoes(TImportTypes anImpType);

    void CorrigirFaturasBancoRestaurado();
    void AtualizarTipoConta();
    void AdicionarTipoConta();
    void AjustarContasCartaoCredito();
    void VerSituacaoFaturas();
    void ApagarPagamentoFatPorTransferencia();
    void FinalizarImportacao();

    // The whole migration of the old file aArquivoAntigo into the data file aBancoDados;
    // false with the error's text in aErro. Both connections are closed at the end.
    bool ImportarBancoAntigo(const QString &aArquivoAntigo, const QString &aBancoDados, QString &aErro);

    // Rows per page read from the old file.
    static constexpr int TamanhoPagina = 500;
    // Pages read by the last ImportarDados (for tests of the paging).
    int PaginasLidas() const { return FPaginasLidas; }

    static const QString DescricaoCartaoFaturas;  // "Cartão de Crédito com Faturas"
    static const QString MsgIdRepetido;           // a CPAGAR id already taken by CRECEBER
    static const QString MsgErroTabela;           // "Erro ao importar a tabela %1: %2"

private:
    fb::Statement &Preparado(const QString &aSql);
    void Executar(const QString &aSql, const QVariantMap &aParams = {});
    void AplicarNovosIds(TRelation &aLinha);

    QHash<QString, std::shared_ptr<fb::Statement>> FPreparados;
    // Old chart ids 1 and 2 (today's roots) and the ids they were given.
    QHash<qint64, qint64> FNovosIdsPlanConta;
    QSet<qint64> FIdsProgramacao;
    // The invoices written in this run: a transaction naming another keeps no invoice.
    QSet<qint64> FIdsFaturas;
    QSet<qint64> FIdsLancamentos;
    int FPaginasLidas = 0;
};

// The one global instance (set while a TBackupTableData exists).
extern TBackupTableData *BackupTableData;
