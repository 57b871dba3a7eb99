/*
 * Holds the attachment to the data file and one default transaction, and builds on them record
 * ids, running numbers, schema questions and the saving of cached dataset edits. Opening starts in
 * AbrirArquivoDados, which makes a missing local file from the template, goes through Conectar,
 * which attaches and keeps the table and generator names, and ends with the version check and the
 * update steps. The queries here share the default transaction, so a commit or rollback in one
 * method also settles work left pending there by another. Engine failures travel as fb::Error,
 * whose codes are turned into the reason the user reads.
 */
#include "data/TConnection.h"
#include "data/TIBQuery.h"
#include "data/TUpdateData.h"
#include "fb/FbDatabase.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <QDir>
#include <cerrno>
#include <ibase.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <memory>

TConnection *Connection = nullptr;

// Tests that a TConnection object exists, not that it is attached to a file; Conectado answers
// that.
TConnection &ConexaoAtual()
{
    if (!Connection)
        throw fb::Error(QStringLiteral("Não há conexão com o arquivo de dados."));
    return *Connection;
}
bool InicializacaoFalhou = false;

namespace {

const QString SqlIdGenerator = QStringLiteral("select GEN_ID(ID_GENERATOR, 1) ID from RDB$DATABASE");
// The table name is put in as text because SQL takes no parameter for an identifier. COALESCE
// turns the null MAX of an empty table into 0.
const QString SqlProxNumero = QStringLiteral("select COALESCE(MAX(T.NUMERO),0) NUMERO from %1 T");
const QString SqlFBVersao = QStringLiteral(
    "select rdb$get_context('SYSTEM','ENGINE_VERSION') as \"version\" from RDB$DATABASE");
const QString SqlDomains = QStringLiteral(
    "select count(*) qtde from RDB$FIELDS where upper(RDB$FIELD_NAME) = :pDomainName");
const QString SqlIndices = QStringLiteral(
    "select count(*) from RDB$INDICES where RDB$INDEX_NAME = :pIndexName");
// The three parts are joined as they stand, so the trailing blanks here and in the user filter
// keep the words of the final SQL apart.
const QString SqlSequences = QStringLiteral("Select RDB$GENERATOR_NAME from RDB$GENERATORS ");
const QString SqlSequencesUser = QStringLiteral("where RDB$SYSTEM_FLAG = 0 ");
const QString SqlSequencesOrder = QStringLiteral("ORDER BY RDB$GENERATOR_NAME");
// %2 is the step: 0 reads the generator without moving it, 1 advances it and returns the new
// value.
const QString SqlGenStep = QStringLiteral("select GEN_ID(%1, %2) Num from RDB$DATABASE");
const QString MsgOtherTransaction = QStringLiteral(
    "O conjunto de dados %1 não pertence à conexão e à transação padrão do arquivo de dados.");
const QString SqlDBVersao = QStringLiteral("select V1, V2, V3, V4 from DB_VERSAO");

// Table and generator names reach SQL as identifiers.
QString checkedIdentifier(const QString &name)
{
    return fb::plainIdentifier(name).toUpper();
}

} // namespace

// The transaction is built from *m_database, so the header must keep m_database declared before
// m_transaction. With read_committed and rec_version a query sees the last committed version of a
// record even while another transaction is changing it; with nowait a write conflict raises an
// error at once instead of blocking the program.
TConnection::TConnection(QObject *parent)
    : QObject(parent), m_database(std::make_unique<fb::Database>()),
      m_transaction(std::make_unique<fb::Transaction>(
          *m_database, fb::TransactionParams::fromWords({"read_committed", "rec_version", "nowait"})))
{
    Connection = this;
}

TConnection::~TConnection()
{
    // The transaction was built on the database object, so it has to go first.
    m_transaction.reset();
    m_database.reset();
    // A TConnection made later has already taken over the global pointer, which must then stay as
    // it is.
    if (Connection == this)
        Connection = nullptr;
}

void TConnection::Conectar(const QString &databaseName, const QString &password)
{
    // Any earlier attachment is closed first, with its pending work committed, so the same object
    // can move from one file to another.
    Desconectar();
    fb::ConnectParams params;
    params.user = QStringLiteral("sysdba");
    params.password = password;
    params.charset = QStringLiteral("iso8859_1");
    m_database->attach(databaseName, params);
    FTableList = m_database->tableNames();
    // Reads through the default transaction and commits it, so no transaction stays open from
    // connecting.
    GetSequenceNames(FSeqList, false);
}

bool TConnection::Conectado() const { return m_database->isAttached(); }

void TConnection::Desconectar()
{
    if (!m_database->isAttached())
        return;
    // Pending work is committed, not discarded, and this must happen while the attachment still
    // exists.
    if (m_transaction->isActive())
        m_transaction->commit();
    m_database->detach();
}

// Generators stand outside transaction control: a number taken here is not given back by a
// rollback, so ids are unique but can have gaps.
int TConnection::IdGenerator()
{
    return int(fb::queryValue(*m_database, *m_transaction, SqlIdGenerator).toLongLong());
}

bool TConnection::ApplyUpdates(TDataSet *aDataSet) { return ApplyUpdates(QList<TDataSet *>{aDataSet}); }

// Works in stages so that a failure loses nothing: post every open edit, check that each dataset
// belongs here, write them all, commit, and only then let the datasets drop their cached changes.
bool TConnection::ApplyUpdates(const QList<TDataSet *> &DataSets)
{
    try {
        QList<TDataSet *> toApply;
        for (TDataSet *ds : DataSets) {
            // Null and inactive datasets are skipped without an error; if no others remain, the
            // call succeeds without touching the transaction.
            if (!ds || !ds->active())
                continue;
            toApply << ds;
            if (ds->state() == dsEdit || ds->state() == dsInsert) {
                TField *id = ds->findField(QStringLiteral("ID"));
                // An id above 0 is kept, so editing an existing record does not renumber it. The
                // id is set before post, while the record can still be changed.
                if (id && id->asInteger() <= 0)
                    id->setAsInteger(IdGenerator());
                ds->post();
            }
        }
        if (toApply.isEmpty())
            return true;
        // Every dataset is checked before the first one is written. One bound to another database
        // or transaction would not be covered by the commit below.
        QList<TIBQuery *> queries;
        for (TDataSet *ds : toApply) {
            auto *q = qobject_cast<TIBQuery *>(ds);
            if (!q || &q->database() != m_database.get() || &q->transaction() != m_transaction.get())
                throw fb::Error(MsgOtherTransaction.arg(ds->objectName()));
            queries << q;
        }
        m_transaction->startIfNeeded();
        for (TIBQuery *q : queries)
            q->applyUpdates();
        // The retaining commit makes the changes permanent but keeps the transaction context, so
        // cursors open in it can go on.
        m_transaction->commitRetaining();
        // Must follow the commit: if the commit fails, the datasets still hold their edits and the
        // caller can try again.
        for (TIBQuery *q : queries)
            q->commitUpdates();
        return true;
    } catch (...) {
        // The rollback has its own try block so that an engine error in it cannot replace the
        // error being handled, which is raised again below.
        try {
            if (m_transaction->isActive())
                m_transaction->rollbackRetaining();
        } catch (const fb::Error &) {
            // The first error is the one the caller needs to see.
        }
        throw;
    }
}

// Reads the highest NUMERO and adds 1: 41 gives 42, an empty table gives 1. An engine error also
// gives 1. Nothing is reserved, so two callers can receive the same number before either saves.
int TConnection::ProximoNumero(const QString &aTable, const QString &aFieldName)
{
    try {
        fb::Statement st(*m_database, *m_transaction);
        st.prepare(SqlProxNumero.arg(checkedIdentifier(aTable)));
        st.execute();
        if (!st.fetch())
            return 1;
        const int col = st.columnIndex(aFieldName);
        const int value = col < 0 ? 0 : st.asInt(col);
        st.closeCursor();
        return col < 0 ? 1 : value + 1;
    } catch (const fb::Error &) {
        return 1;
    }
}

// Previews the next number without taking it: a generator standing at 7 gives 8, and gives 8 again
// until something advances it. Use GetProxSeqNumero to take the number.
int TConnection::ProxSeqNumero(const QString &aSequence)
{
    return int(fb::queryValue(*m_database, *m_transaction,
                              SqlGenStep.arg(checkedIdentifier(aSequence)).arg(0)).toLongLong()) + 1;
}

// Advances the generator by 1 and returns the result, so each call uses up a number even if the
// record is never saved.
int TConnection::GetProxSeqNumero(const QString &aSequence)
{
    return int(fb::queryValue(*m_database, *m_transaction,
                              SqlGenStep.arg(checkedIdentifier(aSequence)).arg(1)).toLongLong());
}

// Makes aNewNumber the number ProxSeqNumero should announce. A negative number, or one that is
// already next, leaves the generator and the transaction alone.
void TConnection::UpdateSequence(const QString &aSequence, int aNewNumber)
{
    if (aNewNumber < 0 || aNewNumber == ProxSeqNumero(aSequence))
        return;
    // The sequence is set one below the wanted number because the readers add 1: 10 is written as
    // 9. Both 1 and 0 are written as 0.
    const int restart = aNewNumber > 0 ? aNewNumber - 1 : 0;
    m_transaction->startIfNeeded();
    fb::execSql(*m_database, *m_transaction, QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2")
                                                 .arg(checkedIdentifier(aSequence)).arg(restart));
    // Commits the shared transaction, along with anything else pending in it.
    m_transaction->commitRetaining();
}

// Gives 36 characters: capital hexadecimal digits and hyphens, without the braces Qt adds by
// default.
QString TConnection::NewGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Replaces the content of aList. It ends the default transaction with a full commit, so edits
// pending there are made permanent too.
void TConnection::GetSequenceNames(QStringList &aList, bool WithSystem)
{
    aList.clear();
    m_transaction->startIfNeeded();
    fb::Statement st(*m_database, *m_transaction);
    st.prepare(SqlSequences + (WithSystem ? QString() : SqlSequencesUser) + SqlSequencesOrder);
    st.execute();
    while (st.fetch())
        aList << st.asString(0).trimmed();
    m_transaction->commit();
}

// Looks in the list taken by Conectar, so a table created since then is not found until the next
// connection.
bool TConnection::TableExists(const QString &aTableName) const
{
    return FTableList.contains(aTableName.toUpper());
}

// Asks the database object, not the lists kept by Conectar.
bool TConnection::FieldExists(const QString &aTableName, const QString &aFieldName)
{
    return m_database->fieldNames(aTableName.toUpper()).contains(aFieldName.toUpper());
}

bool TConnection::DomainExists(const QString &aDomainName)
{
    const QVariant n = fb::queryValue(*m_database, *m_transaction, SqlDomains,
                                      {{QStringLiteral("pDomainName"), aDomainName.toUpper()}});
    return n.isValid() && n.toInt() > 0;
}

// Just the argument is put in capitals, not the stored name, so this relies on indexes created
// with unquoted names, which the engine stores in capitals.
bool TConnection::IndexExists(const QString &anIndexName)
{
    const QVariant n = fb::queryValue(*m_database, *m_transaction, SqlIndices,
                                      {{QStringLiteral("pIndexName"), anIndexName.toUpper()}});
    return n.isValid() && n.toInt() > 0;
}

bool TConnection::SequenceExists(const QString &aSeqName) const
{
    return FSeqList.contains(aSeqName.toUpper());
}

// When no value comes back the result is an error text, not an empty string, so it is fit for
// display but not for comparing versions.
QString TConnection::FBVersion()
{
    const QVariant v = fb::queryValue(*m_database, *m_transaction, SqlFBVersao);
    return v.isValid() ? v.toString() : QStringLiteral("Erro ao ler versão DB.");
}

QString TConnection::DBVersao()
{
    try {
        const auto rows = fb::queryRows(*m_database, *m_transaction, SqlDBVersao);
        if (rows.isEmpty())
            return QString();
        QStringList parts;
        for (const QVariant &v : rows.first())
            parts << QString::number(v.toInt());
        return parts.join(QLatin1Char('.'));
    } catch (const fb::Error &e) {
        // The new error carries the original SQL and engine codes, so callers can still test them
        // after the text is extended.
        throw fb::Error(QStringLiteral("Erro ao Ler TB Versao: DB_VERSAO -> ") + e.message(), e.sqlCode(),
                        e.gdsCode());
    }
}

void TConnection::VerAtualizacaoBanco()
{
    // Uses the global UpdateData when there is one; otherwise a temporary object that lives until
    // this method returns.
    std::unique_ptr<TUpdateData> own;
    TUpdateData *updateData = UpdateData;
    if (!updateData) {
        own = std::make_unique<TUpdateData>();
        updateData = own.get();
    }
    updateData->VerifcarTbVersao();
    updateData->ExecutarAtualizacoesBanco();
}

// The colon must come after at least one character and before any slash: "srv:/db/a.fdb" is a
// server name, while "/db/a:b.fdb", "db/a:b.fdb" and ":a.fdb" are not.
bool TConnection::NomeDeServidor(const QString &aDatabaseName)
{
    const qsizetype colon = aDatabaseName.indexOf(QLatin1Char(':'));
    return colon > 0 && !aDatabaseName.startsWith(QLatin1Char('/')) && !aDatabaseName.left(colon).contains(QLatin1Char('/'));
}

// Engine codes are tried first, then the operating system's error number, since a refused file
// lock may be reported through either.
bool TConnection::ErroArquivoEmUso(const fb::Error &aErro)
{
    for (long c : {isc_already_opened, isc_lock_timeout, isc_lock_conflict, isc_file_in_use})
        if (aErro.hasCode(c))
            return true;
    const int so = aErro.osError();
    return so == EAGAIN || so == EWOULDBLOCK || so == ETXTBSY;
}

QString TConnection::MensagemArquivoMaisNovo(const QString &aVersaoArquivo, const QString &aArquivo,
                                             const QString &aNomeProduto)
{
    // Joined with + and not with arg(), so a "%1" inside a path or product name cannot be mistaken
    // for a placeholder.
    return QStringLiteral("O arquivo de dados foi atualizado por uma versão mais nova do ") + aNomeProduto
           + QStringLiteral(" (banco de dados na versão ") + aVersaoArquivo
           + QStringLiteral("), e esta versão do programa trabalha com o banco de dados na versão ")
           + TUpdateData::VersaoDoPrograma().ToString() + QStringLiteral(":\r\n") + aArquivo
           + QStringLiteral("\r\n\r\nInstale a versão mais recente do ") + aNomeProduto
           + QStringLiteral(" para abrir este arquivo. Nada foi alterado no arquivo.");
}

QString TConnection::MotivoFalhaAbertura(const std::exception &aErro, const QString &aArquivo,
                                         const QString &aNomeProduto)
{
    // Stays Outra for exceptions that are not fb::Error and for engine errors that match no group
    // below.
    enum { Outra, Danificado, EmUso, SemGravacao } tipo = Outra;
    if (const auto *e = dynamic_cast<const fb::Error *>(&aErro)) {
        auto algum = [e](std::initializer_list<long> codigos) {
            for (long c : codigos)
                if (e->hasCode(c))
                    return true;
            return false;
        };
        const int so = e->osError();
        // One error can carry several codes, so the order decides: in use comes before not
        // writable, and both before damaged. A locked file that also reports a read error is thus
        // described as in use, and the user is not told to restore a backup.
        if (ErroArquivoEmUso(*e))
            tipo = EmUso;
        else if (algum({isc_no_priv, isc_read_only_database, isc_read_only, isc_io_write_err})
                 || so == EACCES || so == EPERM || so == EROFS)
            tipo = SemGravacao;
        else if (algum({isc_bad_db_format, isc_db_corrupt, isc_io_read_err, isc_bad_checksum, isc_page_type_err,
                        isc_wrong_ods, isc_badodsver, isc_bug_check, isc_io_32bit_exceeded_err})
                 || (e->hasCode(isc_io_error) && e->hasCode(isc_random)))  // a file shorter than its pages
            tipo = Danificado;
    }
    // Starts with the colon that closes the heading, which is why the headings below end without
    // punctuation.
    const QString arquivo = QStringLiteral(":\r\n") + aArquivo + QStringLiteral("\r\n\r\n");
    switch (tipo) {
    case Danificado:
        return QStringLiteral("O arquivo de dados está danificado ou não é um arquivo de dados do ") + aNomeProduto
               + arquivo
               + QStringLiteral("Restaure a cópia de segurança mais recente deste arquivo. Caso o erro persista, "
                                "entre em contato com o suporte técnico informando a mensagem abaixo.");
    case EmUso:
        return QStringLiteral("O arquivo de dados está em uso por outro programa") + arquivo
               + QStringLiteral("Feche o programa que está usando o arquivo (outra cópia do ") + aNomeProduto
               + QStringLiteral(" ou uma ferramenta de banco de dados) e tente novamente.");
    case SemGravacao:
        return QStringLiteral("O arquivo de dados não pode ser gravado") + arquivo
               + QStringLiteral("Verifique se o arquivo e a sua pasta não estão somente para leitura, se você tem "
                                "permissão para alterá-los e se o disco não está protegido contra gravação.");
    case Outra:
        break;
    }
    return QStringLiteral("Não foi possível abrir o arquivo de dados") + arquivo
           + QStringLiteral("Entre em contato com o suporte técnico informando a mensagem abaixo.");
}

bool TConnection::AbrirArquivoDados(const TAberturaDados &aAbertura)
{
    const QString naoIniciou = QStringLiteral("Não foi possível iniciar o ") + aAbertura.NomeProduto
                               + QStringLiteral("\r\n\r\n");
    // Common exit for failures: shows the message if a callback was given, sets the global flag
    // either way, and returns false so that callers can return its result directly.
    auto falhou = [&](const QString &motivo, const QString &detalhe = QString()) {
        if (aAbertura.MostrarErro)
            aAbertura.MostrarErro(naoIniciou + motivo, detalhe);
        InicializacaoFalhou = true;
        return false;
    };

    const bool servidor = NomeDeServidor(aAbertura.DatabaseName);
    // A file on a server is not ours to make.
    if (!servidor && !QFileInfo::exists(aAbertura.DatabaseName)) {
        // The folder made is DatabasePath, and the copy below goes to DatabaseName, so for a new
        // file the two must agree.
        if (!QFileInfo(aAbertura.DatabasePath).isDir() && !QDir().mkpath(aAbertura.DatabasePath))
            return falhou(QStringLiteral("Motivo: Erro ao criar pasta para o arquivo de dados"));
        if (!QFileInfo(aAbertura.Template).isFile())
            return falhou(QStringLiteral("Motivo: Não foi localizado o arquivo de modelo do arquivo de dados: \r\n")
                          + aAbertura.Template + QStringLiteral("\r\n\r\nInstale o ") + aAbertura.NomeProduto
                          + QStringLiteral(" novamente e execute o mesmo.\r\n"
                                           "Caso o erro persista, por favor, entre em contato com suporte técnico."));
        // QFile::copy refuses to overwrite, so a file that appeared since the check above is not
        // replaced.
        if (!QFile::copy(aAbertura.Template, aAbertura.DatabaseName))
            return falhou(QStringLiteral("Motivo: Erro ao copiar arquivo de dados."));
        // A template installed read-only must not give a read-only data file.
        QFile::setPermissions(aAbertura.DatabaseName,
                              QFile::permissions(aAbertura.DatabaseName) | QFile::ReadOwner | QFile::WriteOwner);
    }

    // Declared outside the try block because the version it reads is needed afterwards for the
    // newer-file check and the update steps.
    std::unique_ptr<TUpdateData> own;
    TUpdateData *updateData = UpdateData;
    if (!updateData) {
        own = std::make_unique<TUpdateData>();
        updateData = own.get();
    }
    try {
        // A local file is attached with an empty password; Senha goes to servers only.
        Conectar(aAbertura.DatabaseName, servidor ? aAbertura.Senha : QString());
        // Kept in the same try block as the attachment, so a file that attaches but cannot be read
        // is also reported as a failed opening.
        updateData->VerifcarTbVersao();
    } catch (const std::exception &e) {
        try {
            Desconectar();
        } catch (const std::exception &) {
            // The attachment is already broken; the first error is the one to show.
        }
        return falhou(QStringLiteral("Motivo: ") + MotivoFalhaAbertura(e, aAbertura.DatabaseName, aAbertura.NomeProduto),
                      QStringLiteral("Mensagem do banco de dados:\r\n") + fb::errorText(e));
    }
    // A file a newer program has changed is left untouched.
    if (updateData->ArquivoMaisNovo()) {
        // Detaches before the message is shown, so the file is not held while the user reads it.
        Desconectar();
        return falhou(QStringLiteral("Motivo: ")
                      + MensagemArquivoMaisNovo(updateData->CurrVersao().ToString(), aAbertura.DatabaseName,
                                                aAbertura.NomeProduto));
    }
    // Runs after the newer-file check, so older steps never touch a newer schema. An exception
    // from a step is not caught here and goes to the caller.
    updateData->ExecutarAtualizacoesBanco();
    return true;
}
