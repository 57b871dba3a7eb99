/*
 * Gathers the data tier's recurring chores: cloning, opening and reopening datasets, filling
 * fields, and running small SQL commands, mostly on the current connection. Where a table or
 * column name is passed in as an argument, it goes through the identifier check before it enters
 * SQL text. Bulk deletions are ordered lists of statements run one after another, and two parsers
 * read such lists back to tell which tables and columns they touch.
 */
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/Params.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"

#include <QRegularExpression>

namespace {

// The names fill %1 and %2 in one arg call and the id fills %3 in a second one, since the
// multi-argument form takes only strings. In the last template %2 also names the parameter: column
// ID gives "WHERE ID = :pID".
const QString SqlExisteRegistro = QStringLiteral("select count(%2) RecCount from %1 where %2 = %3");
const QString SqlApagarPorId = QStringLiteral("delete from %1 where %2 = %3");
const QString SqlApagarPorCampo = QStringLiteral("DELETE FROM %1 WHERE %2 = :p%2");

} // namespace

QString SqlIdentifier(const QString &aName)
{
    return fb::plainIdentifier(aName);
}

// Ids start at 1 here, so 0 and negatives are sent as NULL, which leaves an optional reference
// empty instead of pointing at a row 0.
void ParamIdOuNulo(TParam &aParam, int anId)
{
    if (anId <= 0)
        aParam.clear();
    else
        aParam.setAsInteger(anId);
}

// Returns a second query over the same source, still closed, so a lookup list can move through its
// rows without moving the original. aCondition takes effect only for a THIBQuery, through its
// Condition1 macro; a plain query is copied as it is, and any other dataset gives nullptr.
std::unique_ptr<TIBQuery> CopiaParaLookup(TDataSet &aQuery, const QString &aCondition)
{
    std::unique_ptr<TIBQuery> copia;
    // THIBQuery is tested first because it is also a TIBQuery: in the other order the plain branch
    // would take it and the condition would be lost.
    if (auto *macro = qobject_cast<THIBQuery *>(&aQuery)) {
        auto q = std::make_unique<THIBQuery>();
        q->setHSQL(macro->HSQL());
        q->MacroByName(QStringLiteral("Condition1")).setAsString(aCondition);
        copia = std::move(q);
    } else if (auto *plana = qobject_cast<TIBQuery *>(&aQuery)) {
        copia = std::make_unique<TIBQuery>();
        copia->setSQL(plana->sql());
        // Values are copied by name as they stand now; later changes to the original's parameters
        // do not reach the copy.
        for (int i = 0; i < plana->params().count(); ++i)
            copia->paramByName(plana->params()[i].name()).setValue(plana->params()[i].value());
    } else {
        return nullptr;
    }
    auto &origem = static_cast<TIBQuery &>(aQuery);
    // The copy works in the original's transaction, so it sees the same uncommitted rows, and that
    // database and transaction must outlive it.
    copia->setDatabase(&origem.database(), &origem.transaction());
    copia->setObjectName(aQuery.objectName() + QStringLiteral("Lista"));
    return copia;
}

void EditarDataSet(TDataSet &aQuery)
{
    // A dataset already in edit or insert is left alone, so a new record being filled in stays an
    // insert.
    if (aQuery.state() != dsEdit && aQuery.state() != dsInsert)
        aQuery.edit();
}

// Whoever opens the dataset marks it with its tag, and only that tag closes it in FecharComTag. If
// tag 3 opens it, a later call with 5 returns at once and 5's close does nothing, but 3's close
// shuts it for both: there is no count of users.
void AbrirComTag(TDataSet &aQuery, int aTag)
{
    if (aQuery.active())
        return;
    aQuery.setTag(aTag);
    aQuery.open();
}

void FecharComTag(TDataSet &aQuery, int aTag)
{
    if (aQuery.tag() != aTag)
        return;
    aQuery.close();
    // Back to 0, so a second close with the same nonzero tag finds no match.
    aQuery.setTag(0);
}

void FecharDataSet(TDataSet &aDataSet)
{
    if (aDataSet.active())
        aDataSet.close();
}

namespace {
// Controls stay frozen while the dataset is rebuilt, and are released also on error.
struct FrozenControls
{
    TDataSet &ds;
    explicit FrozenControls(TDataSet &d) : ds(d) { ds.disableControls(); }
    ~FrozenControls() { ds.enableControls(); }
};
} // namespace

// Runs the query again to fetch fresh rows. A closed dataset ends up open, unlike in
// ReabrirLocalizar, which leaves it closed.
void ReabrirDataSet(TDataSet &aQuery)
{
    FrozenControls frozen(aQuery);
    aQuery.close();
    aQuery.open();
}

void ReabrirLocalizar(TDataSet &aDataSet, int anId, const QString &aKeyName)
{
    if (!aDataSet.active())
        return;
    FrozenControls frozen(aDataSet);
    // The key has to be read before the close, while there is still a current row; -1 stands for
    // an empty dataset.
    const int remembered = aDataSet.isEmpty() ? -1 : aDataSet.fieldByName(aKeyName).asInteger();
    aDataSet.close();
    aDataSet.open();
    // A negative anId means "stay on the same row": with -1 and the cursor on 42, it looks for 42
    // again. Zero is searched for as given. The result of locate is ignored, so a caller that must
    // know whether the row was found has to check the key itself.
    aDataSet.locate(aKeyName, anId < 0 ? remembered : anId);
}

// Zero or a negative id leaves the field with the value it had, whereas ParamIdOuNulo clears its
// parameter.
void AtribuirId(TField &aField, int anId)
{
    if (anId > 0)
        aField.setAsInteger(anId);
}

void AtribuirTextoLimitado(TField &aField, const QVariant &aValue)
{
    // A null value keeps the field's current text rather than blanking it.
    if (aValue.isNull() || !aValue.isValid())
        return;
    QString text = aValue.toString();
    // A size of 0 or less means no limit. With size 10, a text of 12 characters keeps its first
    // 10, so an overlong value is cut instead of reaching the field whole.
    if (aField.size() > 0 && text.size() > aField.size())
        text.truncate(aField.size());
    aField.setAsString(text);
}

void SetCriadoAtualizado(TDataSet &aDataSet)
{
    // The clock is read once, so a new record gets the same instant in CRIADO and ATUALIZADO. The
    // dataset must already be in insert or edit, otherwise nothing is written; a column the
    // dataset lacks is skipped.
    const QDateTime now = Relogio::Agora();
    if (aDataSet.state() == dsInsert)
        if (TField *f = aDataSet.findField(QStringLiteral("CRIADO")))
            f->setAsDateTime(now);
    if (aDataSet.state() == dsInsert || aDataSet.state() == dsEdit)
        if (TField *f = aDataSet.findField(QStringLiteral("ATUALIZADO")))
            f->setAsDateTime(now);
}

QString ListaIdsParaSQL(const QList<int> &aIds)
{
    // SQL does not accept "in ()", so an empty list still has to yield one element. A list of 3, 7
    // and 12 gives "3,7,12"; duplicates are kept.
    if (aIds.isEmpty())
        return QStringLiteral("-1");
    QStringList parts;
    parts.reserve(aIds.size());
    for (int id : aIds)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

bool ExisteRegistro(int anId, const QString &aTable, const QString &aColumn)
{
    TConnection &c = ConexaoAtual();
    const QVariant n = fb::queryValue(c.Database(), c.Transaction(),
                                      SqlExisteRegistro.arg(SqlIdentifier(aTable), SqlIdentifier(aColumn))
                                          .arg(anId));
    return n.toLongLong() > 0;
}

void ApagarPorId(int anId, const QString &aTable, const QString &aColumn, bool aCommit)
{
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    fb::execSql(c.Database(), c.Transaction(),
                SqlApagarPorId.arg(SqlIdentifier(aTable), SqlIdentifier(aColumn)).arg(anId));
    // Without aCommit the deletion stays pending in the shared transaction, for the caller to
    // commit or roll back with its other work. The retaining commit keeps the transaction going,
    // so datasets open on it are not closed.
    if (aCommit)
        c.Transaction().commitRetaining();
}

void ApagarPorCampo(const QString &aTable, const QString &aColumn, const QVariant &aValue, bool aCommit)
{
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    fb::Statement st(c.Database(), c.Transaction());
    st.prepare(SqlApagarPorCampo.arg(SqlIdentifier(aTable), SqlIdentifier(aColumn)));
    // These integer types are widened to 64 bits; any other type travels as text, so a QDate is
    // sent as "2024-03-10" and the engine converts it to the column's type.
    const bool integral = aValue.typeId() == QMetaType::Int || aValue.typeId() == QMetaType::LongLong
                          || aValue.typeId() == QMetaType::Short || aValue.typeId() == QMetaType::UInt;
    st.setParam(0, integral ? QVariant(aValue.toLongLong()) : QVariant(aValue.toString()));
    st.execute();
    if (aCommit)
        c.Transaction().commitRetaining();
}

void ExecutarSQL(const QString &aSQL, fb::Database &aDatabase, fb::Transaction &aTransaction)
{
    // The error is raised again with its message alone, so callers cannot count on other details
    // of the first one. The commit is skipped on failure and nothing is rolled back here: the
    // transaction is left to the caller.
    try {
        aTransaction.startIfNeeded();
        fb::execSql(aDatabase, aTransaction, aSQL);
        aTransaction.commitRetaining();
    } catch (const fb::Error &e) {
        throw fb::Error(e.message());
    }
}

void ExecutarSQL(const QString &aSQL) { ExecutarComando(aSQL); }

// The statement comes back prepared but not executed: the caller sets the parameters, runs it and
// decides on the commit. It must be destroyed before the connection it was built on.
std::unique_ptr<fb::Statement> CriarIBSQL(const QString &aSQL)
{
    TConnection &c = ConexaoAtual();
    c.Transaction().startIfNeeded();
    auto st = std::make_unique<fb::Statement>(c.Database(), c.Transaction());
    st->prepare(aSQL);
    return st;
}

namespace ComandosApagar {

// Receipts and commissions restrict the transactions they name; splits, history rows and
// attachments cascade with them.
const QStringList Lancamentos = {
    QStringLiteral("DELETE FROM HISTORICO_PROG"),
    QStringLiteral("DELETE FROM HISTORICO_TRANSF"),
    QStringLiteral("DELETE FROM LANCAMENTOS_ANEXOS"),
    QStringLiteral("DELETE FROM LANCAMENTOS_DIV"),
    QStringLiteral("DELETE FROM RECIBO"),
    QStringLiteral("DELETE FROM CLIENTE_COMISSAO WHERE LANCAMENTO_ID IS NOT NULL"),
    QStringLiteral("DELETE FROM LANCAMENTOS"),
};

// Groups link schedules with restrict keys; the occurrence cache has no key at all, so its
// rows are removed by hand (TIPO 0 and 1 are schedules, 2 transfers).
const QStringList ProgramacoesTodas = {
    QStringLiteral("DELETE FROM PROG_GRUPO_NOVO"),
    QStringLiteral("DELETE FROM PROG_GRUPO_ORIGEM"),
    QStringLiteral("DELETE FROM PROGRAMACAO_GRUPO"),
    QStringLiteral("DELETE FROM BOLETO WHERE PROGRAMACAO_ID IS NOT NULL"),
    QStringLiteral("DELETE FROM PROGRAMACAO_CACHE"),
    QStringLiteral("DELETE FROM PROGRAMACAO_ANEXOS"),
    QStringLiteral("DELETE FROM PROGRAMACAO_DIV"),
    QStringLiteral("DELETE FROM PROGRAMACAO"),
    QStringLiteral("DELETE FROM TRANSFERENCIA"),
};

// A group's origins have status 2, so every group loses its origins here; a group without
// origin goes with its links, and the new schedules it made that are still open stay as
// plain schedules.
const QStringList ProgramacoesQuitadas = {
    QStringLiteral("DELETE FROM PROG_GRUPO_ORIGEM O WHERE O.PROGRAMACAO_ID IN"
                   " (SELECT P.ID FROM PROGRAMACAO P WHERE P.STATUS <> 0)"),
    QStringLiteral("DELETE FROM PROG_GRUPO_NOVO N WHERE N.PROGRAMACAO_ID IN"
                   " (SELECT P.ID FROM PROGRAMACAO P WHERE P.STATUS <> 0)"
                   " OR NOT EXISTS (SELECT 1 FROM PROG_GRUPO_ORIGEM O WHERE O.PROG_GRUPO_ID = N.PROG_GRUPO_ID)"),
    QStringLiteral("DELETE FROM PROGRAMACAO_GRUPO G WHERE NOT EXISTS"
                   " (SELECT 1 FROM PROG_GRUPO_ORIGEM O WHERE O.PROG_GRUPO_ID = G.GID)"),
    QStringLiteral("DELETE FROM BOLETO B WHERE B.PROGRAMACAO_ID IN"
                   " (SELECT P.ID FROM PROGRAMACAO P WHERE P.STATUS <> 0)"),
    QStringLiteral("DELETE FROM PROGRAMACAO_CACHE C WHERE C.TIPO IN (0, 1) AND C.PROGRAMACAO_ID IN"
                   " (SELECT P.ID FROM PROGRAMACAO P WHERE P.STATUS <> 0)"),
    QStringLiteral("DELETE FROM PROGRAMACAO P WHERE P.STATUS <> 0"),
    QStringLiteral("DELETE FROM PROGRAMACAO_CACHE C WHERE C.TIPO = 2 AND C.PROGRAMACAO_ID IN"
                   " (SELECT T.ID FROM TRANSFERENCIA T WHERE T.STATUS <> 0)"),
    QStringLiteral("DELETE FROM TRANSFERENCIA T WHERE T.STATUS <> 0"),
};

// Account attachments and collection data cascade with the account.
const QStringList Contas = {
    QStringLiteral("DELETE FROM BOLETO WHERE CONTA_ID IS NOT NULL"),
    QStringLiteral("DELETE FROM COB_REMESSA"),
    QStringLiteral("DELETE FROM FATURA_CONTA"),
    QStringLiteral("DELETE FROM CONTA"),
};

// Payee attachments cascade; addresses, accounts, commissions, vehicles and bills restrict,
// and payees may name each other (carrier, seller).
const QStringList Clientes = {
    QStringLiteral("DELETE FROM BOLETO WHERE CLIENTE_ID IS NOT NULL"),
    QStringLiteral("DELETE FROM CLIENTE_COMISSAO"),
    QStringLiteral("DELETE FROM CLIENTE_LANCS"),
    QStringLiteral("DELETE FROM CLIENTE_CONTA"),
    QStringLiteral("DELETE FROM ENDERECOS"),
    QStringLiteral("DELETE FROM VEICULOS"),
    QStringLiteral("UPDATE CLIENTE SET TRANSP_ID = NULL, VENDEDOR_ID = NULL"
                   " WHERE TRANSP_ID IS NOT NULL OR VENDEDOR_ID IS NOT NULL"),
    QStringLiteral("DELETE FROM CLIENTE"),
};

// Rows that refer to others go first: transactions and schedules before plan_conta and conta.
// Payees are kept, so their planconta_id is set to null before plan_conta is emptied, as are the
// links between plan_conta rows. Some tables appear more than once, and TabelasApagadas then
// returns them as often.
const QStringList DadosParaImportacao = {
    QStringLiteral("delete from historico_prog"),
    QStringLiteral("delete from historico_transf"),
    QStringLiteral("delete from lancamentos_div"),
    QStringLiteral("delete from recibo"),
    QStringLiteral("delete from cliente_comissao where lancamento_id is not null"),
    QStringLiteral("delete from lancamentos"),
    QStringLiteral("delete from fatura_conta"),
    QStringLiteral("delete from prog_grupo_novo"),
    QStringLiteral("delete from prog_grupo_origem"),
    QStringLiteral("delete from programacao_grupo"),
    QStringLiteral("delete from boleto where programacao_id is not null"),
    QStringLiteral("delete from programacao_cache"),
    QStringLiteral("delete from programacao_div"),
    QStringLiteral("delete from programacao"),
    QStringLiteral("delete from transferencia"),
    QStringLiteral("delete from historico_prog"),
    QStringLiteral("update plan_conta set plan_conta.planconta_id = null"),
    QStringLiteral("update cliente set cliente.planconta_id = null"),
    QStringLiteral("delete from plan_orc_pconta"),
    QStringLiteral("delete from plan_conta"),
    QStringLiteral("delete from boleto where conta_id is not null"),
    QStringLiteral("delete from cob_remessa"),
    QStringLiteral("delete from conta"),
    QStringLiteral("delete from fatura_conta"),
};

} // namespace ComandosApagar

namespace {
// Runs in list order and stops at the first command that raises, so a new command must stand
// before the deletion of the rows it refers to.
void executarTodos(const QStringList &aComandos)
{
    for (const QString &sql : aComandos)
        ExecutarSQL(sql);
}
} // namespace

// Names come in command order, in upper case, with repeats. A DELETE with a WHERE counts too, so a
// table in the result is not necessarily emptied; other commands are skipped.
QStringList TabelasApagadas(const QStringList &aComandos)
{
    static const QRegularExpression apagar(QStringLiteral("^\\s*delete\\s+from\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList tabelas;
    for (const QString &sql : aComandos) {
        const auto m = apagar.match(sql);
        if (m.hasMatch())
            tabelas.append(m.captured(1).toUpper());
    }
    return tabelas;
}

QStringList ColunasAnuladas(const QStringList &aComandos)
{
    // The lazy group ends at the first WHERE or at the end of the text, so conditions are not
    // taken for assignments.
    static const QRegularExpression atualizar(QStringLiteral("^\\s*update\\s+(\\w+)\\s+set\\s+(.*?)(\\s+where\\s|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The optional table prefix is matched but not captured: "update plan_conta set
    // plan_conta.planconta_id = null" gives "PLAN_CONTA.PLANCONTA_ID", and the payee update in
    // Clientes gives "CLIENTE.TRANSP_ID" and "CLIENTE.VENDEDOR_ID".
    static const QRegularExpression nulo(QStringLiteral("(?:\\w+\\.)?(\\w+)\\s*=\\s*null"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList colunas;
    for (const QString &sql : aComandos) {
        const auto m = atualizar.match(sql);
        if (!m.hasMatch())
            continue;
        const QString tabela = m.captured(1).toUpper();
        auto it = nulo.globalMatch(m.captured(2));
        while (it.hasNext())
            colunas.append(tabela + QLatin1Char('.') + it.next().captured(1).toUpper());
    }
    return colunas;
}

void ApagarLancamentos() { executarTodos(ComandosApagar::Lancamentos); }

void ApagarProgramacoes(bool aTodas)
{
    // True empties the schedule and transfer tables; false removes only rows whose STATUS is not
    // 0, together with what hangs on them.
    executarTodos(aTodas ? ComandosApagar::ProgramacoesTodas : ComandosApagar::ProgramacoesQuitadas);
}

void ApagarContas() { executarTodos(ComandosApagar::Contas); }

void ApagarClientes() { executarTodos(ComandosApagar::Clientes); }

// Turns a database error into false plus its message, where the other deletion routines let it
// through. aErro may be null and is written only on failure; exceptions that are not fb::Error
// still reach the caller.
bool ApagarDadosParaImportacao(QString *aErro)
{
    try {
        executarTodos(ComandosApagar::DadosParaImportacao);
    } catch (const fb::Error &e) {
        if (aErro)
            *aErro = e.message();
        return false;
    }
    return true;
}
