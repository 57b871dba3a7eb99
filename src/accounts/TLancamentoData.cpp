/*
 * Keeps the transactions of accounts and card invoices: it lists them with a running balance, adds
 * them up, and creates, edits, settles, moves and deletes them. The list runs on one query with
 * caches of names and counts, while nearly all writing goes through qrLancamentos and
 * qrLancamentosDiv, two cached-update sets shared by the operations. An operation opens them,
 * fills the row, may let an installed editor change it, writes, closes them and often reopens the
 * list. Since the sets are shared, one operation must be done with them before the next begins.
 */
#include "accounts/TLancamentoData.h"
#include "accounts/ConversaoMoeda.h"
#include "accounts/ILancObserver.h"
#include "accounts/TBaixaAg.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "app/TConfigData.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "reports/TReciboData.h"
#include "data/Abort.h"
#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "data/TConnection.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "base/Protegido.h"

#include <QDateTime>

TLancamentoData *LancamentoData = nullptr;

namespace {

// The list of an account or invoice, as the list view LANCAMENTOSLIST gives it (a transfer
// twice: as stored, and from the receiving account as TIPO 3), read from LANCAMENTOS in two
// parts merged on date and id (the order of %OrderFields): the account's own rows and the
// transfers it receives, each walked in order along its index (account or receiving account,
// date, id), so that the first rows come at once whatever the size of the account and the
// rest follow on demand. %Condition1 sees each row as the view shows it (lanc.CONTA_ID is the
// account, a received transfer's lanc.TIPO is 3). Names and counts come from the caches
// filled before each opening.
const QString SqlListProprios = QStringLiteral(
    "select lanc.CONTA_ID, lanc.TIPO, lanc.ID, lanc.DESCRICAO, lanc.PLANCONTA_ID, lanc.CCUSTO_ID, lanc.STATUS,\n"
    "  lanc.CLIENTE_ID, lanc.FAVORECIDO, lanc.NUMERO, lanc.DATA, lanc.VALOR, lanc.CONTA_TRANSF_ID, lanc.FATURA_TRANSF_ID,\n"
    "  lanc.LANCAMENTO_ID, lanc.COMPENSACAO, lanc.OBSERVACOES, lanc.COMPETENCIA, lanc.COTACAO, lanc.CRIADO, lanc.ATUALIZADO,\n"
    "  lanc.ORIGEM_ID, lanc.RECONCILIADO, lanc.TRANSFERENCIA, lanc.FATURA_ID, lanc.TEM_DIVIDIDO, lanc.IMPORTADO, lanc.RES_FATURA,\n"
    "  lanc.CONTA_ID as CONTA_ORIGEM_ID\n"
    "from LANCAMENTOS lanc\n"
    "where lanc.CONTA_ID = %Conta and ( %Condition1 )\n"
    "order by %OrderFields");
// The inner select shows the receiving account as CONTA_ID and 3 as TIPO, so the condition built
// for the own rows works here unchanged. With %Conta = 2, a transfer from account 1 to 2 comes out
// with CONTA_ID 2, TIPO 3 and CONTA_ORIGEM_ID 1. "is distinct from" drops a transfer whose two
// sides are the same account, which the first part already lists, yet keeps one whose CONTA_ID is
// null. The columns must stay in the same order as in the first part.
const QString SqlListRecebidas = QStringLiteral(
    "select lanc.CONTA_ID, lanc.TIPO, lanc.ID, lanc.DESCRICAO, lanc.PLANCONTA_ID, lanc.CCUSTO_ID, lanc.STATUS,\n"
    "  lanc.CLIENTE_ID, lanc.FAVORECIDO, lanc.NUMERO, lanc.DATA, lanc.VALOR, lanc.CONTA_TRANSF_ID, lanc.FATURA_TRANSF_ID,\n"
    "  lanc.LANCAMENTO_ID, lanc.COMPENSACAO, lanc.OBSERVACOES, lanc.COMPETENCIA, lanc.COTACAO, lanc.CRIADO, lanc.ATUALIZADO,\n"
    "  lanc.ORIGEM_ID, lanc.RECONCILIADO, lanc.TRANSFERENCIA, lanc.FATURA_ID, lanc.TEM_DIVIDIDO, lanc.IMPORTADO, lanc.RES_FATURA,\n"
    "  lanc.CONTA_ORIGEM_ID\n"
    "from (select l.CONTA_TRANSF_ID as CONTA_ID, cast(3 as smallint) as TIPO, l.ID, l.DESCRICAO, l.PLANCONTA_ID,\n"
    "        l.CCUSTO_ID, l.STATUS, l.CLIENTE_ID, l.FAVORECIDO, l.NUMERO, l.DATA, l.VALOR, l.CONTA_TRANSF_ID,\n"
    "        l.FATURA_TRANSF_ID, l.LANCAMENTO_ID, l.COMPENSACAO, l.OBSERVACOES, l.COMPETENCIA, l.COTACAO, l.CRIADO,\n"
    "        l.ATUALIZADO, l.ORIGEM_ID, l.RECONCILIADO, l.TRANSFERENCIA, l.FATURA_ID, l.TEM_DIVIDIDO, l.IMPORTADO,\n"
    "        l.RES_FATURA, l.CONTA_ID as CONTA_ORIGEM_ID\n"
    "      from LANCAMENTOS l\n"
    "      where l.TIPO = 2 and l.CONTA_TRANSF_ID = %Conta and l.CONTA_ID is distinct from %Conta ) lanc\n"
    "where %Condition1\n"
    "order by %OrderFields");
// The list's count and totals without its rows: the own rows summed in 1/10,000 units (the
// rows' amounts are read the same way), the received transfers converted row by row.
const QString SqlTotaisProprios = QStringLiteral(
    "select count(*),\n"
    "  sum(iif(lanc.STATUS <> 2 and lanc.TIPO = 0 and coalesce(lanc.RES_FATURA, 0) <> 1,\n"
    "          cast(round(lanc.VALOR * 10000, 0) as bigint), 0)),\n"
    "  sum(iif(lanc.STATUS <> 2 and lanc.TIPO in (1, 2), cast(round(lanc.VALOR * 10000, 0) as bigint), 0))\n"
    "from LANCAMENTOS lanc\n"
    "where lanc.CONTA_ID = %Conta and ( %Condition1 )");
// The inner select has to carry each column that a list condition can name, even those not read
// here: date, status, clearing state, category, cost centre and both invoice columns. A filter on
// a new column in AbrirListaLancamentos or AbrirListaLancFatura must be added here too, or the
// totals fail while the list still opens.
const QString SqlTotaisRecebidas = QStringLiteral(
    "select lanc.STATUS, lanc.VALOR, lanc.COTACAO, lanc.TRANSFERENCIA\n"
    "from (select l.CONTA_TRANSF_ID as CONTA_ID, cast(3 as smallint) as TIPO, l.ID, l.STATUS, l.DATA, l.VALOR,\n"
    "        l.COTACAO, l.TRANSFERENCIA, l.RECONCILIADO, l.PLANCONTA_ID, l.CCUSTO_ID, l.FATURA_ID, l.FATURA_TRANSF_ID\n"
    "      from LANCAMENTOS l\n"
    "      where l.TIPO = 2 and l.CONTA_TRANSF_ID = %Conta and l.CONTA_ID is distinct from %Conta ) lanc\n"
    "where ( %Condition1 )");
// Only the rows after one (the list's order: date, id), walked from its date along the index;
// the id is kept off the primary key, which the engine would otherwise scan whole.
const QString SqlDepoisDaLinha =
    QStringLiteral(" and lanc.DATA >= :pData and (lanc.DATA > :pData or lanc.ID + 0 > :pId)");
// Gives a row when the transaction shows in the account from either side, as payer or as receiver,
// and nothing otherwise. AbrirLista only tests whether a value came back.
const QString SqlListaDaConta = QStringLiteral(
    "select first 1 1 from LANCAMENTOS where ID = :pId and (CONTA_ID = :pConta or (TIPO = 2 and CONTA_TRANSF_ID = :pConta))");
// The first screen's rows at the open; the rest come in the background.
constexpr int PrimeirasLinhas = 100;
const QString SqlNomesContas = QStringLiteral("select ID, NOME from CONTA");
const QString SqlNomesClientes = QStringLiteral("select ID, NOME, RAZAO_SOCIAL from CLIENTE");
// Per transaction: split lines, settlement records of schedules and of transfers, and
// attachments. Read as the statement's rows arrive (each table walked along its index on
// the transaction, so the counts come a few at a time); the rows of the first screen, read
// before, look theirs up one by one.
const QString SqlContagens = QStringLiteral(
    "select 0, LANCAMENTO_ID, count(*) from LANCAMENTOS_DIV where LANCAMENTO_ID is not null group by LANCAMENTO_ID\n"
    "union all select 1, LANCAMENTO_ID, count(*) from HISTORICO_PROG where LANCAMENTO_ID is not null"
    " group by LANCAMENTO_ID\n"
    "union all select 2, LANCAMENTO_ID, count(*) from HISTORICO_TRANSF where LANCAMENTO_ID is not null"
    " group by LANCAMENTO_ID\n"
    "union all select 3, REL_ID, count(*) from LANCAMENTOS_ANEXOS where REL_ID is not null group by REL_ID");
// The position in this array is the kind of count: 0 split lines, 1 schedule settlements, 2
// transfer settlements, 3 attachments. SqlContagens returns the same numbers in its first column
// and FContagens is indexed by them, so the three must change together.
const QString SqlContagemDe[] = {
    QStringLiteral("select count(*) from LANCAMENTOS_DIV where LANCAMENTO_ID = :pId"),
    QStringLiteral("select count(*) from HISTORICO_PROG where LANCAMENTO_ID = :pId"),
    QStringLiteral("select count(*) from HISTORICO_TRANSF where LANCAMENTO_ID = :pId"),
    QStringLiteral("select count(*) from LANCAMENTOS_ANEXOS where REL_ID = :pId"),
};

// The joined names serve for display: neither the insert nor the update below mentions them, so a
// value set in CLI_NOMESTR is not written. That name falls back to RAZAO_SOCIAL when NOME is null
// or empty.
const QString SqlLancamentos = QStringLiteral(
    "select lanc.*, cli.NOME as CLI_NOMEFANTASIA,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as CLI_NOMESTR,\n"
    "  ct.NOME as CONTA_ORIGEM\n"
    "from LANCAMENTOS lanc\n"
    "left join CLIENTE cli on cli.ID = lanc.CLIENTE_ID\n"
    "left join CONTA ct on ct.ID = lanc.CONTA_TRANSF_ID\n"
    "where %Condition1\n"
    "order by %OrderFields");

const QString SqlInsLancamentos = QStringLiteral(
    "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, PLANCONTA_ID, CCUSTO_ID, STATUS, CLIENTE_ID,"
    " FAVORECIDO, NUMERO, DATA, VALOR, CONTA_TRANSF_ID, LANCAMENTO_ID, COMPENSACAO, OBSERVACOES, COMPETENCIA,"
    " COTACAO, CRIADO, ATUALIZADO, ORIGEM_ID, TRANSFERENCIA, IMPORTADO, RECONCILIADO, TIPO_ORIGEM, FATURA_ID,"
    " FATURA_TRANSF_ID, QTDE_PARCELAS, NUM_PARCELA, TEM_DIVIDIDO, RES_FATURA)"
    " values (:ID, :CONTA_ID, :TIPO, :DESCRICAO, :PLANCONTA_ID, :CCUSTO_ID, :STATUS, :CLIENTE_ID,"
    " :FAVORECIDO, :NUMERO, :DATA, :VALOR, :CONTA_TRANSF_ID, :LANCAMENTO_ID, :COMPENSACAO, :OBSERVACOES,"
    " :COMPETENCIA, :COTACAO, :CRIADO, :ATUALIZADO, :ORIGEM_ID, :TRANSFERENCIA, :IMPORTADO, :RECONCILIADO,"
    " :TIPO_ORIGEM, :FATURA_ID, :FATURA_TRANSF_ID, :QTDE_PARCELAS, :NUM_PARCELA, :TEM_DIVIDIDO, :RES_FATURA)");

// CRIADO and IMPORTADO are left out on purpose of the row's history: a change to either on an
// existing row stays in the buffer and does not reach the table. The row is found by OLD_ID, the
// key before the edit, since ID itself is among the columns set.
const QString SqlUpdLancamentos = QStringLiteral(
    "update LANCAMENTOS set ID = :ID, CONTA_ID = :CONTA_ID, TIPO = :TIPO, DESCRICAO = :DESCRICAO,"
    " PLANCONTA_ID = :PLANCONTA_ID, CCUSTO_ID = :CCUSTO_ID, STATUS = :STATUS, CLIENTE_ID = :CLIENTE_ID,"
    " FAVORECIDO = :FAVORECIDO, NUMERO = :NUMERO, DATA = :DATA, VALOR = :VALOR,"
    " CONTA_TRANSF_ID = :CONTA_TRANSF_ID, LANCAMENTO_ID = :LANCAMENTO_ID, COMPENSACAO = :COMPENSACAO,"
    " OBSERVACOES = :OBSERVACOES, COMPETENCIA = :COMPETENCIA, COTACAO = :COTACAO, ATUALIZADO = :ATUALIZADO,"
    " ORIGEM_ID = :ORIGEM_ID, TRANSFERENCIA = :TRANSFERENCIA, RECONCILIADO = :RECONCILIADO,"
    " TIPO_ORIGEM = :TIPO_ORIGEM, FATURA_ID = :FATURA_ID, FATURA_TRANSF_ID = :FATURA_TRANSF_ID,"
    " QTDE_PARCELAS = :QTDE_PARCELAS, NUM_PARCELA = :NUM_PARCELA, TEM_DIVIDIDO = :TEM_DIVIDIDO,"
    " RES_FATURA = :RES_FATURA"
    " where ID = :OLD_ID");

const QString SqlDelLancamentos = QStringLiteral("delete from LANCAMENTOS where ID = :OLD_ID");

// PCONTATIPO comes from the joined category and is null for a line without one. It is not stored
// with the line; the set's beforePost keeps it in step when the category changes.
const QString SqlLancamentosDiv = QStringLiteral(
    "select d.*, p.TIPO as PCONTATIPO\n"
    "from LANCAMENTOS_DIV d\n"
    "left join PLAN_CONTA p on p.ID = d.PLANCONTA_ID\n"
    "where d.LANCAMENTO_ID = :pLancId\n"
    "order by d.ID");

const QString SqlInsLancamentosDiv = QStringLiteral(
    "insert into LANCAMENTOS_DIV (ID, PLANCONTA_ID, CCUSTO_ID, DESCRICAO, VALOR, CRIADO, ATUALIZADO,"
    " LANCAMENTO_ID, PROGRAMACAO_ID, TIPODOC_ID, NUMERODOC, CLIENTE_ID)"
    " values (:ID, :PLANCONTA_ID, :CCUSTO_ID, :DESCRICAO, :VALOR, :CRIADO, :ATUALIZADO,"
    " :LANCAMENTO_ID, :PROGRAMACAO_ID, :TIPODOC_ID, :NUMERODOC, :CLIENTE_ID)");

const QString SqlUpdLancamentosDiv = QStringLiteral(
    "update LANCAMENTOS_DIV set ID = :ID, PLANCONTA_ID = :PLANCONTA_ID, CCUSTO_ID = :CCUSTO_ID,"
    " DESCRICAO = :DESCRICAO, VALOR = :VALOR, CRIADO = :CRIADO, ATUALIZADO = :ATUALIZADO,"
    " LANCAMENTO_ID = :LANCAMENTO_ID, PROGRAMACAO_ID = :PROGRAMACAO_ID, TIPODOC_ID = :TIPODOC_ID,"
    " NUMERODOC = :NUMERODOC, CLIENTE_ID = :CLIENTE_ID"
    " where ID = :OLD_ID");

// The apportionment editor deletes lines too.
const QString SqlDelLancamentosDiv = QStringLiteral("delete from LANCAMENTOS_DIV where ID = :OLD_ID");

const QString SqlHistoricoProg = QStringLiteral(
    "select h.*, p.ORIGEM, p.ORIGEM_ID,\n"
    "  case when r.NOME is null or r.NOME = '' then r.RAZAO_SOCIAL else r.NOME end as RESP_NOME\n"
    "from HISTORICO_PROG h\n"
    "left join PROGRAMACAO p on p.ID = h.PROGRAMACAO_ID\n"
    "left join CLIENTE r on r.ID = p.RESPONSAVEL_ID\n"
    "where h.LANCAMENTO_ID = :pId");

const QString SqlQtdeAgOrigem = QStringLiteral("select count(*) from HISTORICO_PROG where LANCAMENTO_ID = :pId");

const QString SqlAssociacaoFatura = QStringLiteral(
    "select ASSOCIAR_FAT_AUTO, MELHOR_DIA_COMPRA, DIA_VENCIMENTO from CONTA where ID = :pId");

const QString SqlVencimentoFatura = QStringLiteral("select VENCIMENTO from FATURA_CONTA where ID = :pId");

const QString SqlLancamentoOrigem = QStringLiteral("select * from LANCAMENTOS where ID = :pId");
const QString SqlLancRapido = QStringLiteral(
    "insert into LANCAMENTOS (ID, TIPO, STATUS, CONTA_ID, DESCRICAO, DATA, COMPETENCIA, VALOR, COTACAO, TRANSFERENCIA,"
    " IMPORTADO, RECONCILIADO, TEM_DIVIDIDO, RES_FATURA, CRIADO, ATUALIZADO)"
    " values (:pId, :pTipo, 0, :pConta, :pDescricao, :pData, :pData, :pValor, :pCotacao, 0, 0, 0, 1, 0, :pAgora,"
    " :pAgora)");

// Matches no row, as ids come from the generator. Opening the edit query with it gives an empty
// set that already has its columns, ready for append.
const QString CondicaoNovo = QStringLiteral("lanc.id = -1");

const QString MsgValorZero = QStringLiteral("O valor não pode ser 0.");
const QString MsgSemOrigem = QStringLiteral("Transferência sem conta de origem.");
const QString MsgSemDestino = QStringLiteral("Transferência sem conta de destino.");

TDialogosLancamento g_dialogos;

// An entry cannot be edited without this dialog, so its absence raises an error here, while the
// optional dialogs, such as the invoice chooser, count as cancelled when they are not installed.
int editorLancamento(bool Novo, bool ExibirConta, const TLancamentoData::TGravar &aGravar)
{
    if (!g_dialogos.EditorLancamento)
        throw fb::Error(QStringLiteral("O editor de lançamentos não está disponível."));
    return g_dialogos.EditorLancamento(Novo, ExibirConta, aGravar);
}

// The date goes into the text of the condition as a literal, so it is written year first whatever
// the regional settings are: 5 March 2024 becomes 2024-03-05. An invalid date gives an empty text,
// which is no date literal, so callers ask for the period filter only with valid dates.
QString dataSql(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void setIfPositive(TDataSet &ds, const char *aField, int aValue)
{
    // Zero and negative ids mean "none" to the callers, which often pass -1. The column is then
    // left as it was: null on a fresh row, but not cleared on a row that already had a value.
    if (aValue > 0)
        ds.fieldByName(QString::fromLatin1(aField)).setAsInteger(aValue);
}

TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

// Closes a dataset on every way out of an operation.
struct Fechar
{
    // A plain list, so that a method can add a set once it has opened it. Null entries are
    // accepted, as for a receipt set whose module does not exist, and a set already closed is
    // passed over.
    QList<TDataSet *> sets;
    ~Fechar()
    {
        for (TDataSet *ds : sets)
            if (ds && ds->active())
                ds->close();
    }
};

} // namespace

TLancamentoData::TLancamentoData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TLancamentoData"));
    LancamentoData = this;

    qrListLancamentos.setObjectName(QStringLiteral("qrListLancamentos"));
    // Both parts share the macros set below. The order text and the merge keys say the same thing,
    // date and then id, and must stay so: merging two streams sorted in another way would mix up
    // the rows, and with them the running balance.
    qrListLancamentos.setHSQLParts({SqlListProprios, SqlListRecebidas});
    qrListLancamentos.MacroByName(QStringLiteral("OrderFields")).setValue(QStringLiteral("lanc.data, lanc.id"));
    qrListLancamentos.setMergeKeys({QStringLiteral("DATA"), QStringLiteral("ID")});
    qrListLancamentos.setFetchOnDemand(PrimeirasLinhas);
    // No account until AbrirLista sets one, so the query text is complete from the start and an
    // opening by mistake finds nothing.
    qrListLancamentos.MacroByName(QStringLiteral("Conta")).setValue(QStringLiteral("-1"));
    // What the list view joins and counts, filled from the caches.
    for (const char *nome : {"CLI_NOMEFANTASIA", "CLI_RAZAOSOCIAL", "CONTA_ORIGEM", "CONTA_DESTINO", "PLANCONTA"})
        qrListLancamentos.addCalcField(QString::fromLatin1(nome), ftString, 100);
    // These three come from FContagens, not from the statement. listCalcFields reads them while a
    // row is being calculated, so the counts of that row must be there by then.
    for (const char *nome : {"TEM_PROGRAMACAO", "TEM_DIV", "QTDEANEXO"})
        qrListLancamentos.addCalcField(QString::fromLatin1(nome), ftInteger);
    qrListLancamentos.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(QStringLiteral("#,#,#,#,0.00"));
    qrListLancamentos.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    qrListLancamentos.addCalcField(QStringLiteral("CCustoStr"), ftString, 100);
    qrListLancamentos.addCalcField(QStringLiteral("FavorecidoText"), ftString, 200);
    qrListLancamentos.addCalcField(QStringLiteral("ValorReal"), ftFloat);
    qrListLancamentos.addCalcField(QStringLiteral("DataMes"), ftDate);
    qrListLancamentos.addCalcField(QStringLiteral("ReceitaSum"), ftFloat);
    const QString fmtSaldo = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");
    qrListLancamentos.addCalcField(QStringLiteral("Receita"), ftFloat).setDisplayFormat(fmtSaldo);
    qrListLancamentos.addCalcField(QStringLiteral("Despesa"), ftFloat).setDisplayFormat(fmtSaldo);
    qrListLancamentos.addCalcField(QStringLiteral("Saldo"), ftFloat).setDisplayFormat(fmtSaldo);
    qrListLancamentos.addCalcField(QStringLiteral("TipoStr"), ftString, 1);
    // Each opening starts the balance anew and reloads the names. FPrimeiraLinha also makes
    // listCalcFields look its field pointers up again, as those of the previous opening must not
    // be reused.
    qrListLancamentos.beforeOpen = [this](TDataSet &) {
        FPrimeiraLinha = true;
        lerCachesDaLista();
    };
    // Runs on a block of rows just loaded, before their calculated columns, because TEM_DIV and
    // the text "(rateio...)" depend on the counts it finds.
    qrListLancamentos.beforeCalcLoaded = [this](TDataSet &ds, int first, int count) {
        contarLinhas(ds, first, count);
    };
    // Passes on whether the counts are complete, within the time the fetch allows. Once they are,
    // contarLinhas has nothing left to look up for the rows that follow.
    qrListLancamentos.beforeFetch = [this](TDataSet &, const QDeadlineTimer &prazo) { return lerContagens(prazo); };
    qrListLancamentos.onCalcFields = [this](TDataSet &ds) { listCalcFields(ds); };

    upLancamentos = TUpdateSQL(SqlInsLancamentos, SqlUpdLancamentos, SqlDelLancamentos);
    qrLancamentos.setObjectName(QStringLiteral("qrLancamentos"));
    qrLancamentos.setHSQL(SqlLancamentos);
    qrLancamentos.MacroByName(QStringLiteral("OrderFields")).setValue(QStringLiteral("lanc.id"));
    qrLancamentos.setUpdateObject(&upLancamentos);
    qrLancamentos.setCachedUpdates(true);
    // Defaults for whatever row is appended, by code or by an editor. The methods below set
    // several of them again, and those that do not, such as the transfer without a dialog, rely on
    // these for RECONCILIADO and IMPORTADO.
    qrLancamentos.afterInsert = [](TDataSet &ds) {
        F(ds, "RECONCILIADO").setAsInteger(0);
        F(ds, "STATUS").setAsInteger(slNormal);
        F(ds, "TRANSFERENCIA").setAsInteger(0);
        F(ds, "IMPORTADO").setAsInteger(0);
    };
    qrLancamentos.beforePost = [](TDataSet &ds) {
        if (F(ds, "TEM_DIVIDIDO").isNull())
            F(ds, "TEM_DIVIDIDO").setAsInteger(0);
    };

    upLancamentosDiv = TUpdateSQL(SqlInsLancamentosDiv, SqlUpdLancamentosDiv, SqlDelLancamentosDiv);
    qrLancamentosDiv.setObjectName(QStringLiteral("qrLancamentosDiv"));
    qrLancamentosDiv.setSQL(SqlLancamentosDiv);
    qrLancamentosDiv.setUpdateObject(&upLancamentosDiv);
    qrLancamentosDiv.setCachedUpdates(true);
    qrLancamentosDiv.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(QStringLiteral("#,#,#,#,0.00"));
    qrLancamentosDiv.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    qrLancamentosDiv.addCalcField(QStringLiteral("CCustoStr"), ftString, 100);
    qrLancamentosDiv.onCalcFields = [this](TDataSet &ds) { divCalcFields(ds); };
    // Guards each split line, whether it comes from the editor or from code. A line of zero is
    // refused with a message, and Abort ends the post, so the line does not reach the buffer.
    qrLancamentosDiv.beforePost = [](TDataSet &ds) {
        if (F(ds, "VALOR").asMoney().isZero()) {
            InformationDialog(MsgValorZero, QString(), QStringLiteral("OK"), QString());
            Abort();
        }
        // Lines typed in the editor arrive without an id and get one here; lines built in code
        // bring their own and keep it.
        if (F(ds, "ID").asInteger() <= 0)
            F(ds, "ID").setAsInteger(Connection->IdGenerator());
        // A line's category may have changed here: its kind is what the sign checks read.
        TField &tipo = F(ds, "PCONTATIPO");
        // A line without a category, or with one whose kind is not known, ends with a null kind.
        // Otherwise the old kind would remain beside the new category until the set is read again.
        const int planConta = F(ds, "PLANCONTA_ID").isNull() ? -1 : F(ds, "PLANCONTA_ID").asInteger();
        const int t = planConta > 0 ? CategoriaAux->GetPlanContaTipo(planConta) : -1;
        if (t < 0)
            tipo.clear();
        else
            tipo.setAsInteger(t);
    };

    qrHistoricoProg.setObjectName(QStringLiteral("qrHistoricoProg"));
    qrHistoricoProg.setSQL(SqlHistoricoProg);

    // An in-memory form for a purchase in installments. Its single row is filled by
    // NovaDespesaParcelada, changed by the dialog and then read back to make the real
    // transactions; the form itself is not stored.
    mtbDespesa.setObjectName(QStringLiteral("mtbDespesa"));
    mtbDespesa.addField(QStringLiteral("ID"), ftInteger);
    mtbDespesa.addField(QStringLiteral("Conta_Id"), ftInteger);
    mtbDespesa.addField(QStringLiteral("Cliente_id"), ftInteger);
    mtbDespesa.addField(QStringLiteral("Descricao"), ftString, 100);
    mtbDespesa.addField(QStringLiteral("PlanConta_Id"), ftInteger);
    mtbDespesa.addField(QStringLiteral("CCusto_Id"), ftInteger);
    mtbDespesa.addField(QStringLiteral("Fatura_Id"), ftInteger);
    mtbDespesa.addField(QStringLiteral("Data"), ftDate);
    mtbDespesa.addField(QStringLiteral("ValorTotal"), ftCurrency);
    mtbDespesa.addField(QStringLiteral("ValorParcela"), ftCurrency);
    mtbDespesa.addField(QStringLiteral("Observacoes"), ftString, 2000);
    mtbDespesa.addField(QStringLiteral("Numero"), ftString, 20);
    mtbDespesa.addField(QStringLiteral("NoParcelas"), ftInteger);
    mtbDespesa.addField(QStringLiteral("Cli_NomeStr"), ftString, 100);

    PrepararRelatorios();
}

TLancamentoData::~TLancamentoData()
{
    // The transaction may still hold a reader that points at FCursorContagens and calls back into
    // this object, so it has to be unregistered before the members go. Without a connection there
    // is no transaction left to tell.
    if (Connection)
        pararContagens();
    if (LancamentoData == this)
        LancamentoData = nullptr;
}

void TLancamentoData::SetDialogos(const TDialogosLancamento &aDialogos) { g_dialogos = aDialogos; }

const TDialogosLancamento &TLancamentoData::Dialogos() { return g_dialogos; }

// ---------------------------------------------------------------------------------------
// Lists

void TLancamentoData::ColocarLancEmEdicao(const QList<int> &anId)
{
    // Reopens the one edit query on the given rows, so whatever a caller was holding there is gone
    // afterwards. One id gives "lanc.id  = 7", several give an "in" list. The methods that take a
    // list from outside check for an empty one first. Ids that no longer exist are simply absent,
    // which is why callers test isEmpty.
    qrLancamentos.close();
    QString cond = QStringLiteral("lanc.id ");
    if (anId.size() == 1)
        cond += QStringLiteral(" = ") + QString::number(anId.first());
    else
        cond += QStringLiteral(" in ( ") + ListaIdsParaSQL(anId) + QStringLiteral(")");
    qrLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(cond);
    qrLancamentos.open();
}

void TLancamentoData::AbrirListaLancamentos(int anIDConta, bool UsarData, const QDate &De, const QDate &Ate,
                                            int Status, int Reconciliado, bool SemClassificacao)
{
    // The filters are joined with "and", and a negative status or clearing state means no filter.
    // Account 5 with status 0 and nothing else gives "lanc.conta_id = 5 and lanc.status = 0". The
    // names carry the alias lanc because the same text is placed in the list's two parts and in
    // both totals queries. Both ends of the period are included.
    QString cond = QStringLiteral("lanc.conta_id = ") + QString::number(anIDConta);
    if (UsarData)
        cond += QStringLiteral(" and ( lanc.Data >= '") + dataSql(De) + QStringLiteral("' and lanc.data <= '")
            + dataSql(Ate) + QStringLiteral("')");
    if (Status >= 0)
        cond += QStringLiteral(" and lanc.status = ") + QString::number(Status);
    if (Reconciliado >= 0)
        cond += QStringLiteral(" and lanc.reconciliado = ") + QString::number(Reconciliado);
    // An entry counts as unclassified when either the category or the cost centre is missing. The
    // type test keeps transfers out, as they normally have neither and would all turn up.
    if (SemClassificacao)
        cond += QStringLiteral(
            " and ( ((lanc.planconta_id is null) or (lanc.ccusto_id is null)) and lanc.tipo in (0,1)  ) ");
    // Every row of the account: nothing before the first one counts in its balance.
    FListaCompleta = !UsarData && Status < 0 && Reconciliado < 0 && !SemClassificacao;
    AbrirLista(cond, anIDConta);
}

void TLancamentoData::AbrirListaLancFatura(int anIdConta, int anIDFatura, bool UsarData, const QDate &De,
                                           const QDate &Ate, int Status, int Reconciliado)
{
    // A transaction can touch an invoice in two columns: FATURA_ID, or FATURA_TRANSF_ID for a
    // payment charged to an invoice of the paying card. The "or" has its own brackets, because
    // without them the filters added after it would bind to the second half only. The account test
    // then keeps the side that belongs to this account.
    const QString fat = QString::number(anIDFatura);
    QString cond = QStringLiteral("(( lanc.fatura_id = ") + fat + QStringLiteral(") or ( lanc.fatura_transf_id = ")
        + fat + QStringLiteral("))") + QStringLiteral(" and lanc.conta_id = ") + QString::number(anIdConta);
    if (UsarData)
        cond += QStringLiteral(" and ( lanc.Data >= '") + dataSql(De) + QStringLiteral("' and lanc.data <= '")
            + dataSql(Ate) + QStringLiteral("')");
    if (Status >= 0)
        cond += QStringLiteral(" and lanc.status = ") + QString::number(Status);
    if (Reconciliado >= 0)
        cond += QStringLiteral(" and lanc.reconciliado = ") + QString::number(Reconciliado);
    // Rows of other invoices and dates lie before these, so the running balance must start from
    // the account's balance on the eve of the first row and not from zero.
    FListaCompleta = false;
    AbrirLista(cond, anIdConta);
}

void TLancamentoData::AbrirLista(const QString &aCondicao, int anIdConta)
{
    // The selected transaction is remembered so that the cursor can return to it after the filter
    // changes; -1 means there is nothing to return to.
    int lembrado = qrListLancamentos.active() && !qrListLancamentos.isEmpty()
        ? F(qrListLancamentos, "ID").asInteger()
        : -1;
    // A row of another account is looked for only when it belongs to this one too (a
    // transfer between them): looking for it in vain would read the whole list now.
    if (lembrado >= 0 && anIdConta != FContaDaLista
        && !ConsultarValor(SqlListaDaConta, {{QStringLiteral("pId"), lembrado}, {QStringLiteral("pConta"), anIdConta}})
                .isValid())
        lembrado = -1;
    // The controls are off from the close to the final positioning, so the grid does not follow
    // the cursor on its way. Both ways out switch them on again; an exception that skipped this
    // would leave the screen frozen.
    qrListLancamentos.disableControls();
    try {
        qrListLancamentos.close();
        // Set while the query is closed, together with the two macros, because the opening already
        // uses them: the calculated columns run as the first rows arrive.
        FContaDaLista = anIdConta;
        qrListLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(aCondicao);
        qrListLancamentos.MacroByName(QStringLiteral("Conta")).setValue(QString::number(anIdConta));
        qrListLancamentos.open();
        // With the new filter the remembered row may be missing, and then the list starts at its
        // first row.
        if (lembrado < 0 || !qrListLancamentos.locate(QStringLiteral("ID"), lembrado))
            qrListLancamentos.first();
    } catch (...) {
        qrListLancamentos.enableControls();
        throw;
    }
    qrListLancamentos.enableControls();
}

void TLancamentoData::AtualizarListaLancamentos(int anId)
{
    // A list that is not open stays closed, so the writing methods may call this without knowing
    // which screen is showing. Reopening keeps the filter, the account and FListaCompleta of the
    // last AbrirLista. With a negative id the cursor stays where the opening puts it. With an id,
    // the rows up to that one have to be read, which on a long list takes away part of the gain of
    // fetching on demand.
    if (!qrListLancamentos.active())
        return;
    qrListLancamentos.disableControls();
    try {
        qrListLancamentos.close();
        qrListLancamentos.open();
        if (anId >= 0)
            qrListLancamentos.locate(QStringLiteral("ID"), anId);
    } catch (...) {
        qrListLancamentos.enableControls();
        throw;
    }
    qrListLancamentos.enableControls();
}

// The year is added only when it is not the current one: seen in 2024, a March of 2024 shows just
// the month's name, and a March of 2023 has "/2023" after it. An invalid date gives an empty text.
QString TLancamentoData::DataMesTexto(const QDate &aDataMes, const QDate &aHoje)
{
    if (!aDataMes.isValid())
        return QString();
    QString texto = BrFormat::monthName(aDataMes.month());
    if (aDataMes.year() != aHoje.year())
        texto += QLatin1Char('/') + QString::number(aDataMes.year());
    return texto;
}

// Run before each opening, so a renamed account or contact shows its new name. Both name tables
// are read whole, which replaces a join in each part of the list statement and lets that statement
// walk the transactions by its index alone.
void TLancamentoData::lerCachesDaLista()
{
    FNomesContas.clear();
    for (const QVariantList &r : ConsultarLinhas(SqlNomesContas))
        FNomesContas.insert(r.value(0).toInt(), r.value(1).toString());
    FNomesClientes.clear();
    for (const QVariantList &r : ConsultarLinhas(SqlNomesClientes))
        FNomesClientes.insert(r.value(0).toInt(), {r.value(1).toString(), r.value(2).toString()});
    // The counts of the previous opening may be out of date. They are emptied and their cursor is
    // stopped, so that a half-read one cannot go on filling the new maps with old numbers.
    for (auto &c : FContagens)
        c.clear();
    pararContagens();
    FContagensCompletas = false;
}

void TLancamentoData::pararContagens()
{
    // The reader is unregistered before the statement is destroyed: the transaction keeps the
    // address of this pointer and would otherwise finish a statement that is gone. It may be
    // called with nothing open, and also from lerContagens when the last row has been read.
    if (FCursorContagens) {
        Connection->Transaction().removePendingReader(&FCursorContagens);
        FCursorContagens.reset();
    }
    // The four single-row statements go as well. contarLinhas prepares them again if it needs
    // them.
    for (auto &st : FContagemDe)
        st.reset();
}

// The rows read before the counts of every transaction are there look theirs up.
void TLancamentoData::contarLinhas(TDataSet &ds, int aPrimeira, int aQuantas)
{
    // With the full counts loaded, a transaction missing from the maps has none, so there is
    // nothing to ask the database.
    if (FContagensCompletas)
        return;
    const TField *id = ds.findField(QStringLiteral("ID"));
    if (!id)
        return;
    // Prepared on the first block and kept for the later ones; only the parameter changes from row
    // to row.
    for (size_t k = 0; k < FContagemDe.size(); ++k)
        if (!FContagemDe[k]) {
            FContagemDe[k] = std::make_unique<fb::Statement>(Connection->Database(), Connection->Transaction());
            FContagemDe[k]->prepare(SqlContagemDe[k]);
        }
    for (int i = aPrimeira; i < aPrimeira + aQuantas; ++i) {
        const QVariant v = ds.loadedValue(i, id->index());
        if (!v.isValid() || v.isNull())
            continue;
        // Four short lookups for each row: a first screen of 100 rows makes 400 of them, and it
        // can be shown without waiting for the counts of the whole database.
        for (size_t k = 0; k < FContagemDe.size(); ++k) {
            fb::Statement &st = *FContagemDe[k];
            st.setParam(0, v);
            st.execute();
            const int n = st.fetch() ? st.asInt(0) : 0;
            // The statement is executed again for the next row, so its cursor is closed each time,
            // even after a single value.
            st.closeCursor();
            // Zero is not stored, since QHash and QMap give 0 for a missing key. The maps
            // therefore hold only transactions that have something.
            if (n > 0)
                FContagens[k].insert(v.toInt(), n);
        }
    }
}

// Reads the counts of every transaction until the deadline; true when all are there.
bool TLancamentoData::lerContagens(const QDeadlineTimer &aPrazo)
{
    if (FContagensCompletas)
        return true;
    fb::Transaction &tr = Connection->Transaction();
    if (!FCursorContagens) {
        // The cursor is opened on the first call and then kept between calls, each of which goes
        // on from where the last one stopped. That is why it is a member and not a local.
        tr.startIfNeeded();
        FCursorContagens = std::make_unique<fb::Statement>(Connection->Database(), tr);
        FCursorContagens->prepare(SqlContagens);
        FCursorContagens->execute();
        // Read to the end before the transaction writes or ends, as the list's own rows are.
        tr.addPendingReader(&FCursorContagens, [this] { lerContagens(QDeadlineTimer(QDeadlineTimer::Forever)); });
    }
    fb::Statement &st = *FCursorContagens;
    for (int n = 1;; ++n) {
        if (!st.fetch()) {
            FContagensCompletas = true;
            pararContagens();
            return true;
        }
        // The first column picks the map. Inserting replaces a number that contarLinhas may have
        // stored for the same transaction, so nothing is counted twice.
        FContagens[size_t(st.asInt(0))].insert(st.asInt(1), st.asInt(2));
        // The clock is looked at once every 64 rows, at 64, 128 and so on, since asking for each
        // row would cost more than it saves. A call therefore moves on by up to 64 rows even when
        // its time is already over, so repeated calls come to an end.
        if ((n & 63) == 0 && aPrazo.hasExpired())
            return false;
    }
}

// Each row's calculated columns. Fields are found once per opening: looking them up by name
// for every column of every row costs more than the rest of the calculation.
void TLancamentoData::listCalcFields(TDataSet &ds)
{
    if (FPrimeiraLinha) {
        auto f = [&ds](const char *nome) { return &F(ds, nome); };
        // Filled by position, so this order has to follow the members of CamposLista exactly. A
        // field put in the wrong place still compiles, as they are all pointers to TField, and
        // shows up only as wrong columns.
        FCampos = {f("ID"), f("TIPO"), f("CLIENTE_ID"), f("CONTA_ORIGEM_ID"), f("CONTA_TRANSF_ID"),
                   f("PLANCONTA_ID"), f("CCUSTO_ID"), f("VALOR"), f("DATA"), f("RES_FATURA"), f("COTACAO"),
                   f("TRANSFERENCIA"), f("STATUS"), f("CONTA_ID"), f("CLI_NOMEFANTASIA"), f("CLI_RAZAOSOCIAL"),
                   f("CONTA_ORIGEM"), f("CONTA_DESTINO"), f("PLANCONTA"), f("TEM_PROGRAMACAO"), f("TEM_DIV"),
                   f("QTDEANEXO"), f("PlanContaStr"), f("CCustoStr"), f("FavorecidoText"), f("DataMes"),
                   f("ReceitaSum"), f("Receita"), f("Despesa"), f("ValorReal"), f("Saldo"), f("TipoStr")};
    }
    const CamposLista &c = FCampos;
    const int tipo = c.tipo->asInteger();
    const int id = c.id->asInteger();
    // Both sides of a transfer: as stored in the paying account, and as the receiving account sees
    // it.
    const bool transferencia = tipo == tlTransferencia || tipo == tlTransfEntrada;

    // What the list view joins and counts.
    QString nomeFantasia, razaoSocial;
    // A contact that is set but not found in the cache gives two empty names. Without a contact
    // the two columns are left alone, while the local texts stay empty for the steps below.
    if (!c.cliente->isNull()) {
        const auto it = FNomesClientes.constFind(c.cliente->asInteger());
        if (it != FNomesClientes.constEnd()) {
            nomeFantasia = it->value(0);
            razaoSocial = it->value(1);
        }
        c.cliNomeFantasia->setAsString(nomeFantasia);
        c.cliRazaoSocial->setAsString(razaoSocial);
    }
    QString contaOrigem, contaDestino;
    if (!c.contaOrigemId->isNull()) {
        contaOrigem = FNomesContas.value(c.contaOrigemId->asInteger());
        c.contaOrigem->setAsString(contaOrigem);
    }
    if (!c.contaTransf->isNull()) {
        contaDestino = FNomesContas.value(c.contaTransf->asInteger());
        c.contaDestino->setAsString(contaDestino);
    }
    const int planConta = c.planConta->isNull() ? -1 : c.planConta->asInteger();
    const QString nomePlanConta = CategoriaAux->GetPlanContaStr(planConta);
    // This column holds the name the list view gives, where a received transfer has a fixed word.
    // PlanContaStr further down is the text meant for the screen.
    c.planContaNome->setAsString(tipo == tlTransfEntrada ? QStringLiteral("Transferencia") : nomePlanConta);
    const int temDiv = FContagens[0].value(id);
    // Schedules and transfers keep their settlements in separate tables, so the type of the row
    // decides which map answers.
    c.temProgramacao->setAsInteger(FContagens[transferencia ? 2 : 1].value(id));
    c.temDiv->setAsInteger(temDiv);
    c.qtdeAnexo->setAsInteger(FContagens[3].value(id));

    const Money valor = c.valor->asMoney();
    // The order of the tests matters: a transfer is labelled as such even if it had split lines,
    // and an entry with split lines shows "(rateio...)" because its categories are in the lines
    // and one name would mislead.
    if (transferencia) {
        c.planContaStr->setAsString(QStringLiteral("<Transferência>"));
        c.cCustoStr->setAsString(QStringLiteral("<Transferência>"));
    } else if (temDiv >= 1) {
        c.planContaStr->setAsString(QStringLiteral("(rateio...)"));
        c.cCustoStr->setAsString(QStringLiteral("(rateio...)"));
    } else {
        c.planContaStr->setAsString(nomePlanConta);
        c.cCustoStr->setAsString(CategoriaAux->GetCCustoStr(c.cCusto->isNull() ? -1 : c.cCusto->asInteger()));
    }

    // The trade name goes first and the registered name serves when it is empty. For a transfer
    // the other account takes this place: the payer reads "> para: " with the destination, the
    // receiver "< de: " with the origin.
    QString favorecido = nomeFantasia.isEmpty() ? razaoSocial : nomeFantasia;
    if (tipo == tlTransferencia)
        favorecido = QStringLiteral("> para: ") + contaDestino;
    else if (tipo == tlTransfEntrada)
        favorecido = QStringLiteral("< de: ") + contaOrigem;
    c.favorecidoText->setAsString(favorecido);

    // The signed amount that moves the balance. Income of 80 counts +80; an expense or an outgoing
    // transfer of 80 counts -80; a received transfer counts its amount after conversion, which is
    // also what Receita shows.
    Money valorReal = valor;
    const QDate data = c.data->asDate();
    if (data.isValid())
        c.dataMes->setAsDate(QDate(data.year(), data.month(), 1));
    // ReceitaSum is the income that counts in sums. A row with RES_FATURA 1, the credit
    // AdicionarSaldoFatura writes on an invoice paid short, still shows in Receita and moves the
    // balance but stays at 0 here, as it is not money earned.
    c.receitaSum->setAsFloat(0);
    if (tipo == tlReceita) {
        c.receita->setAsMoney(valor);
        if (c.resFatura->asInteger() != 1)
            c.receitaSum->setAsMoney(valor);
    } else if (tipo == tlTransfEntrada) {
        const Money receita = ConversaoMoeda::Recebido(
            valor, c.cotacao->asMoney(), c.transferencia->isNull() ? QVariant() : QVariant(c.transferencia->asInteger()));
        c.receita->setAsMoney(receita);
        valorReal = receita;
    } else if (tipo == tlDespesa || tipo == tlTransferencia) {
        c.despesa->setAsMoney(-valor);
        valorReal = -valor;
    }
    c.valorReal->setAsMoney(valorReal);

    // The balance is carried from row to row in FSaldoAtual, so the rows have to be calculated
    // once and in the list's order. For a complete list it starts at zero. Otherwise it starts
    // from the account's balance on the day before the first row: a list beginning on 10/05 starts
    // from the balance of 09/05.
    if (FPrimeiraLinha) {
        FPrimeiraLinha = false;
        FSaldoAtual = FListaCompleta ? Money() : ContaData->GetSaldoConta(c.conta->asInteger(), data.addDays(-1));
        FUltimoSaldo = FSaldoAtual;
    }
    Money saldo;
    // A cancelled row repeats the balance above it and does not change what follows. Starting from
    // 0, an income of 100, a cancelled expense of 30 and an expense of 20 show 100, 100 and 80.
    if (c.status->asInteger() == slCancelado) {
        saldo = FUltimoSaldo;
    } else {
        saldo = valorReal + FSaldoAtual;
        FSaldoAtual = saldo;
        FUltimoSaldo = saldo;
    }
    c.saldo->setAsMoney(saldo);
    // A balance of exactly zero is marked as credit.
    c.tipoStr->setAsString(saldo < Money() ? QStringLiteral("D") : QStringLiteral("C"));
}

TLancamentoData::TTotaisLista TLancamentoData::TotaisLista()
{
    // Does all the steps in one go, for callers that can wait. A screen can keep its own
    // TTotaisPorPartes and call Passo once at a time, staying responsive between the queries.
    TTotaisPorPartes partes(this);
    while (partes.Passo()) {
    }
    return partes.Totais();
}

// One step of the totals for each call, true while there is more to do. Step 0 adds the rows
// already in memory, step 1 asks for the rest of the own rows, step 2 for the rest of the received
// transfers. FParte moves on before the step runs, so calling again after the end is harmless. The
// list has to stay on the same filter between steps, as the queries take its macros.
bool TLancamentoData::TTotaisPorPartes::Passo()
{
    THIBQuery &q = FDados->qrListLancamentos;
    TTotaisLista &t = FTotais;
    switch (FParte++) {
    case 0: {
        if (!q.active()) {
            // A closed list has no totals: the later steps are skipped and the figures stay as
            // they began.
            FParte = 3;
            return false;
        }
        // The rows read so far are added up here, by the same rules as the queries below; the
        // queries read only the rows after the last of them. (While rows are still coming they
        // are the list's first rows, in its order.)
        const int lidas = q.fetchPending() ? q.loadedRecordCount() : 0;
        // Once the whole list is loaded, lidas is 0 and nothing is added from memory: the queries
        // then run without a starting point and count everything.
        const int fData = lidas > 0 ? q.fieldByName(QStringLiteral("DATA")).index() : -1;
        // The last loaded row marks where the queries go on. Without a date it cannot serve as a
        // mark, so the rows in memory are ignored and the queries do all the work. Adding them
        // without setting the mark would count them twice.
        if (lidas > 0 && !q.valueAt(lidas - 1, fData).isNull()) {
            const auto indice = [&q](const char *nome) { return q.fieldByName(QString::fromLatin1(nome)).index(); };
            const int fId = indice("ID"), fTipo = indice("TIPO"), fStatus = indice("STATUS"), fValor = indice("VALOR"),
                      fResFatura = indice("RES_FATURA"), fCotacao = indice("COTACAO"),
                      fTransferencia = indice("TRANSFERENCIA"), fConta = indice("CONTA_ID"),
                      fOrigem = indice("CONTA_ORIGEM_ID");
            for (int r = 0; r < lidas; ++r) {
                // A cancelled row counts in the number of entries but not in the sums, in memory
                // as in both queries.
                ++t.Quantidade;
                if (q.valueAt(r, fStatus).toInt() == slCancelado)
                    continue;
                const Money valor = Money::fromDouble(q.valueAt(r, fValor).toDouble());
                // The own rows carry their own account as origin, so a different or missing origin
                // marks a row of the second part.
                const QVariant origem = q.valueAt(r, fOrigem);
                if (origem.isNull() || origem.toInt() != q.valueAt(r, fConta).toInt()) {
                    // A transfer received from another account.
                    t.Creditos += ConversaoMoeda::Recebido(valor, Money::fromDouble(q.valueAt(r, fCotacao).toDouble()),
                                                           q.valueAt(r, fTransferencia));
                    continue;
                }
                // An income with RES_FATURA 1 falls through both tests and adds only to the count,
                // as in SqlTotaisProprios. Debits are subtracted, so Debitos ends at zero or below
                // and the net result is the sum of the two totals.
                const int tipo = q.valueAt(r, fTipo).toInt();
                if (tipo == tlReceita && q.valueAt(r, fResFatura).toInt() != 1)
                    t.Creditos += valor;
                else if (tipo == tlDespesa || tipo == tlTransferencia)
                    t.Debitos -= valor;
            }
            FDepois = SqlDepoisDaLinha;
            // Date and id of the last row added above. With a last row of 10/05 and id 70, the
            // queries take the later dates and, on 10/05 itself, only ids above 70.
            FParams = {{QStringLiteral("pData"), q.valueAt(lidas - 1, fData)},
                       {QStringLiteral("pId"), q.valueAt(lidas - 1, fId)}};
        }
        return true;
    }
    case 1: {
        // ExpandSQL puts in the account and the condition of the open list, so the totals follow
        // the same filter. The extra test is added at the very end, which works because the
        // statement closes with its "where" and the condition is in brackets.
        const QList<QVariantList> proprios =
            ConsultarLinhas(q.ExpandSQL(QStringList{SqlTotaisProprios}) + FDepois, FParams);
        if (!proprios.isEmpty()) {
            t.Quantidade += proprios.first().value(0).toInt();
            // The sums come in units of 1/10,000: 12.34 arrives as 123400, so no rounding creeps
            // in while adding. When no row matches, the sums are null, which reads as 0.
            t.Creditos += Money::fromRaw(proprios.first().value(1).toLongLong());
            t.Debitos -= Money::fromRaw(proprios.first().value(2).toLongLong());
        }
        return true;
    }
    case 2:
        // These rows come one by one because the conversion belongs to ConversaoMoeda, and the
        // list has to agree with the totals to the cent. Doing it in SQL would mean a second copy
        // of that rule.
        for (const QVariantList &r : ConsultarLinhas(q.ExpandSQL(QStringList{SqlTotaisRecebidas}) + FDepois, FParams)) {
            ++t.Quantidade;
            if (r.value(0).toInt() != slCancelado)
                t.Creditos += ConversaoMoeda::Recebido(Money::fromDouble(r.value(1).toDouble()),
                                                       Money::fromDouble(r.value(2).toDouble()), r.value(3));
        }
        return false;
    default:
        return false;
    }
}

void TLancamentoData::divCalcFields(TDataSet &ds)
{
    F(ds, "PlanContaStr").setAsString(CategoriaAux->GetPlanContaStr(F(ds, "PLANCONTA_ID").asInteger()));
    F(ds, "CCustoStr").setAsString(CategoriaAux->GetCCustoStr(F(ds, "CCUSTO_ID").asInteger()));
}

int TLancamentoData::QtdeAgOrigem(int anIdLanc)
{
    return ConsultarValor(SqlQtdeAgOrigem, {{QStringLiteral("pId"), anIdLanc}}).toInt();
}

// ---------------------------------------------------------------------------------------
// New transactions

Money TLancamentoData::CotacaoPadrao(int aContaId)
{
    // The rate is 1 for an account in the default currency, and the currency's current rate for
    // another one. It is stored with the entry, so a later change of the rate does not alter it.
    const int moeda = ContaData->GetContaMoedaID(aContaId);
    if (moeda != ConfigData->MoedaDefID())
        return CategoriaAux->GetCotacao(moeda);
    return Money::fromInt(1);
}

TLancamentoData::TAssociacaoFatura TLancamentoData::AssociacaoFatura(int aContaId)
{
    // For an unknown account the record is returned as its own defaults leave it, and no error is
    // raised.
    TAssociacaoFatura a;
    const QList<QVariantList> rows = ConsultarLinhas(SqlAssociacaoFatura, {{QStringLiteral("pId"), aContaId}});
    if (!rows.isEmpty()) {
        a.Modo = rows.first().value(0).toInt();
        a.MelhorDia = rows.first().value(1).toInt();
        a.DiaVencimento = rows.first().value(2).toInt();
    }
    return a;
}

void TLancamentoData::AbrirNovoLancamento()
{
    // Leaves one appended row, not yet posted, with the defaults of afterInsert. The caller fills
    // it and then writes it or closes the set.
    qrLancamentos.close();
    qrLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondicaoNovo);
    qrLancamentos.open();
    qrLancamentos.append();
}

void TLancamentoData::AbrirDivVazio()
{
    qrLancamentosDiv.close();
    // A newly drawn number cannot be the transaction of an existing line, so the set opens empty.
    // It has to be open all the same: GravarLancamento looks at it to decide TEM_DIVIDIDO, and an
    // editor can add lines to it.
    qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(Connection->IdGenerator());
    qrLancamentosDiv.open();
}

namespace {
const QString TabelaAnexosLanc = QStringLiteral("LANCAMENTOS_ANEXOS");

int idEmEdicao(const TDataSet &ds)
{
    return ds.active() ? ds.fieldByName(QStringLiteral("ID")).asInteger() : 0;
}
} // namespace

QList<TDataSet *> TLancamentoData::DataSetsDoLancamento()
{
    // The order is the order of writing: the transaction first, as the lines, the receipt and the
    // attachments refer to it. The attachments are found by the id of the row being edited, so the
    // list is complete only while qrLancamentos is open.
    QList<TDataSet *> sets{&qrLancamentos, &qrLancamentosDiv};
    // The receipt its editor prepared, written after the split lines.
    if (ReciboData)
        sets << ReciboData->qrRecibos;
    // The transaction's own attachment set, when its editor's panel opened one.
    if (AnexosData)
        if (TDataSet *anexos = AnexosData->Anexos(TabelaAnexosLanc, idEmEdicao(qrLancamentos)))
            sets << anexos;
    return sets;
}

void TLancamentoData::GravarLancamento()
{
    // For new entries only, as it stamps the creation time too; GravarEdicao is the one for
    // existing rows. The row may already have been posted by the editor, so it is put back into
    // edit before the stamps are set.
    EditarDataSet(qrLancamentos);
    const QDateTime agora = Relogio::Agora();
    F(qrLancamentos, "CRIADO").setAsDateTime(agora);
    F(qrLancamentos, "ATUALIZADO").setAsDateTime(agora);
    if (qrLancamentosDiv.active()) {
        // A split line still being typed is posted first. Otherwise isEmpty could miss it, and the
        // transaction would be saved as not divided while it has a line.
        qrLancamentosDiv.checkBrowseMode();
        F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(qrLancamentosDiv.isEmpty() ? 0 : 1);
    }
    GravarDataSets(DataSetsDoLancamento());
}

// Opens the right editor on the prepared row and sees that it is written exactly once. The editor
// receives the writing as a callback and may call it while still open; "gravado" remembers that.
// If it ends with 1 without having called it, the row is written here. The callback refers to
// locals of this method, so an editor must not keep it after closing.
bool TLancamentoData::EditarEGravar(int aTipo, bool PagarFatura)
{
    bool gravado = false;
    const TGravar gravar = [this, &gravado] {
        GravarLancamento();
        gravado = true;
    };
    int resultado = 0;
    if (aTipo == tlTransferencia) {
        if (!g_dialogos.EditorTransferencia)
            throw fb::Error(QStringLiteral("O editor de transferências não está disponível."));
        resultado = g_dialogos.EditorTransferencia(true, PagarFatura, gravar);
    } else {
        resultado = editorLancamento(true, false, gravar);
    }
    // Any other result counts as cancelled. The callers close the sets, which drops the prepared
    // row.
    if (resultado != 1)
        return false;
    if (!gravado)
        GravarLancamento();
    return true;
}

void TLancamentoData::FecharDataSetsDoLancamento()
{
    // The id is taken before the sets are closed: afterwards idEmEdicao gives 0, and the
    // attachment set of this transaction could no longer be found.
    const int id = idEmEdicao(qrLancamentos);
    for (TDataSet *ds : DataSetsDoLancamento())
        if (ds->active())
            ds->close();
    if (AnexosData)
        AnexosData->FecharAnexos(TabelaAnexosLanc, id);
}

int TLancamentoData::AdicionarLancamento(int aTipo, int aContaId, int aFaturaId, int aTipoOrigem, int anIdOrigem,
                                         Money aValor, const QString &aDescricao, int aContaTransfId,
                                         int aPlanContaId, int aCCustoId)
{
    // Whatever happens, the editor's datasets are closed and the observers told.
    struct AoFim
    {
        TLancamentoData *d;
        int tipo;
        ~AoFim()
        {
            // Closing comes before the notice, so that an observer which starts an operation of
            // its own finds the shared sets free. This also runs after a cancelled editor or an
            // exception, so a notice does not prove that something was saved.
            d->FecharDataSetsDoLancamento();
            d->NotificarObservadores(tipo);
        }
    } aoFim{this, aTipo};

    // Common path of the new entries made through an editor. The row is filled with the caller's
    // values and with defaults, shown for editing, and written only when the user accepts. It
    // returns the new id, or -1 when cancelled.
    qrLancamentos.close();
    qrLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondicaoNovo);
    AbrirDivVazio();
    qrLancamentos.open();
    qrLancamentos.append();

    F(qrLancamentos, "STATUS").setAsInteger(slNormal);
    F(qrLancamentos, "TRANSFERENCIA").setAsInteger(0);
    F(qrLancamentos, "TIPO").setAsInteger(aTipo);
    F(qrLancamentos, "RECONCILIADO").setAsInteger(0);
    F(qrLancamentos, "DATA").setAsDate(Relogio::Hoje());
    F(qrLancamentos, "COTACAO").setAsMoney(CotacaoPadrao(aContaId));
    F(qrLancamentos, "VALOR").setAsMoney(aValor);
    AtribuirTextoLimitado(F(qrLancamentos, "DESCRICAO"), aDescricao);
    F(qrLancamentos, "NUM_PARCELA").setAsInteger(1);
    F(qrLancamentos, "QTDE_PARCELAS").setAsInteger(1);
    F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(0);
    // The id is drawn before the editor opens, so that split lines and attachments added there
    // already have a transaction to refer to. A cancelled entry leaves a gap in the numbering,
    // which does no harm.
    const int id = Connection->IdGenerator();
    F(qrLancamentos, "ID").setAsInteger(id);
    F(qrLancamentos, "TIPO_ORIGEM").setAsInteger(aTipoOrigem);
    F(qrLancamentos, "RES_FATURA").setAsInteger(0);
    // The callers pass -1 for what they do not know, and those columns stay null for the user to
    // fill in.
    setIfPositive(qrLancamentos, "ORIGEM_ID", anIdOrigem);
    setIfPositive(qrLancamentos, "CONTA_ID", aContaId);
    setIfPositive(qrLancamentos, "CONTA_TRANSF_ID", aContaTransfId);
    setIfPositive(qrLancamentos, "PLANCONTA_ID", aPlanContaId);
    setIfPositive(qrLancamentos, "CCUSTO_ID", aCCustoId);
    setIfPositive(qrLancamentos, "FATURA_ID", aFaturaId);

    // The transfer editor is told when the entry pays an invoice; the income and expense editor
    // does not use that flag.
    if (!EditarEGravar(aTipo, aTipoOrigem == toPagamentoFatura))
        return -1;
    // The list is refreshed only after a successful write, and the cursor goes to the new row if
    // the current filter shows it.
    AtualizarListaLancamentos(id);
    return id;
}

int TLancamentoData::NovaDespesa(int anIDConta, int anIDFatura)
{
    // Amount and description start empty, for the user to fill in; zero here does not mean that a
    // zero entry is wanted.
    return AdicionarLancamento(tlDespesa, anIDConta, anIDFatura, toNenhuma, -1, Money(), QString(), -1, -1, -1);
}

int TLancamentoData::NovaReceita(int anIDConta, int anIDFatura, int aTipoOrigem, int anIDOrigem, Money aValor,
                                 const QString &aDescricao)
{
    return AdicionarLancamento(tlReceita, anIDConta, anIDFatura, aTipoOrigem, anIDOrigem, aValor, aDescricao, -1, -1,
                               -1);
}

// A template contributes nothing yet: fixed category and cost-centre ids would point at rows
// that a user's chart does not have.
int TLancamentoData::NovaReceitaDeModelo(int /*anIdModelo*/, int anIDConta, int anIDFatura, int aTipoOrigem,
                                         int anIDOrigem, Money aValor, const QString &aDescricao)
{
    return AdicionarLancamento(tlReceita, anIDConta, anIDFatura, aTipoOrigem, anIDOrigem, aValor, aDescricao, -1, -1,
                               -1);
}

int TLancamentoData::NovaTransferencia(int anIDContaDe, int anIdContaPara, int anIDFatura, int aTipoOrigem,
                                       int anIDOrigem, Money aValor, const QString &aDescricao)
{
    // The destination goes in the place of the transfer account. Category and cost centre are -1,
    // as the list shows a fixed label for a transfer instead of them.
    return AdicionarLancamento(tlTransferencia, anIDContaDe, anIDFatura, aTipoOrigem, anIDOrigem, aValor, aDescricao,
                               anIdContaPara, -1, -1);
}

bool TLancamentoData::NovaTransferencia(int anIDContaDe, int anIdContaPara, const QString &aDescricao,
                                        const QString &aNumero, const QString &aNotas, const QDate &aData,
                                        const QDate &aCompetencia, Money aValor, int &IdLanc)
{
    Q_UNUSED(aCompetencia);
    Fechar fechar{{ReciboData ? ReciboData->qrRecibos : nullptr, &qrLancamentosDiv, &qrLancamentos}};
    // This transfer has no editor where the user could complete it, so both accounts must be
    // given. A missing one raises an error with its own message before anything is opened.
    if (anIDContaDe <= 0)
        throw fb::Error(MsgSemOrigem);
    if (anIdContaPara <= 0)
        throw fb::Error(MsgSemDestino);
    AbrirNovoLancamento();
    F(qrLancamentos, "TRANSFERENCIA").setAsInteger(0);
    F(qrLancamentos, "TIPO").setAsInteger(tlTransferencia);
    F(qrLancamentos, "STATUS").setAsInteger(slNormal);
    F(qrLancamentos, "DATA").setAsDate(aData);
    F(qrLancamentos, "VALOR").setAsMoney(aValor);
    // A rate of 1 leaves the amount unconverted.
    F(qrLancamentos, "COTACAO").setAsFloat(1);
    F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(0);
    F(qrLancamentos, "RES_FATURA").setAsInteger(0);
    F(qrLancamentos, "CONTA_ID").setAsInteger(anIDContaDe);
    F(qrLancamentos, "CONTA_TRANSF_ID").setAsInteger(anIdContaPara);
    // The three texts are cut to the size of their columns, so a long note does not make the whole
    // transfer fail.
    AtribuirTextoLimitado(F(qrLancamentos, "NUMERO"), aNumero);
    AtribuirTextoLimitado(F(qrLancamentos, "DESCRICAO"), aDescricao);
    AtribuirTextoLimitado(F(qrLancamentos, "OBSERVACOES"), aNotas);
    SetCriadoAtualizado(qrLancamentos);
    GravarDataSet(qrLancamentos);
    // Read while the row is still open, since Fechar closes the set on the way out.
    IdLanc = F(qrLancamentos, "ID").asInteger();
    return true;
}

int TLancamentoData::NovaTransfFatura(int anIDContaDe, int anIdContaPara, int anIDFaturaDest, int anIDFatura,
                                      const QDate &aData, Money aValor, const QString &aDescricao,
                                      const QString &aNumero, const QString &anObs, int anIDFatPgto)
{
    // Writes the payment of an invoice without an editor. Failures do not leave this method as
    // exceptions: the result is -1 and FErroTransfFatura holds the reason, which is emptied at the
    // start so that an old message cannot be taken for a new one.
    int resultado = -1;
    FErroTransfFatura.clear();
    try {
        Fechar fechar{{&qrLancamentos}};
        AbrirNovoLancamento();
        F(qrLancamentos, "STATUS").setAsInteger(slNormal);
        F(qrLancamentos, "TRANSFERENCIA").setAsInteger(0);
        F(qrLancamentos, "TIPO").setAsInteger(tlTransferencia);
        F(qrLancamentos, "RECONCILIADO").setAsInteger(0);
        F(qrLancamentos, "DATA").setAsDate(aData);
        F(qrLancamentos, "COTACAO").setAsFloat(1);
        F(qrLancamentos, "VALOR").setAsMoney(aValor);
        AtribuirTextoLimitado(F(qrLancamentos, "DESCRICAO"), aDescricao);
        AtribuirTextoLimitado(F(qrLancamentos, "NUMERO"), aNumero);
        AtribuirTextoLimitado(F(qrLancamentos, "OBSERVACOES"), anObs);
        const int id = Connection->IdGenerator();
        F(qrLancamentos, "ID").setAsInteger(id);
        F(qrLancamentos, "TIPO_ORIGEM").setAsInteger(toPagamentoFatura);
        // ORIGEM_ID together with the payment type ties the transfer to the invoice it pays.
        // ExcluirLancamento reads this pair to reopen the invoice when the payment is deleted.
        F(qrLancamentos, "ORIGEM_ID").setAsInteger(anIDFatura);
        F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(0);
        F(qrLancamentos, "RES_FATURA").setAsInteger(0);
        F(qrLancamentos, "CONTA_ID").setAsInteger(anIDContaDe);
        F(qrLancamentos, "CONTA_TRANSF_ID").setAsInteger(anIdContaPara);
        // On a transfer, FATURA_ID belongs to the receiving side, the card being paid, and
        // FATURA_TRANSF_ID to the paying side. LancMoverConta relies on the same split.
        F(qrLancamentos, "FATURA_ID").setAsInteger(anIDFaturaDest);
        // Only a payment from another card is charged to an invoice of the paying card.
        if (anIDFatPgto > 0)
            F(qrLancamentos, "FATURA_TRANSF_ID").setAsInteger(anIDFatPgto);
        SetCriadoAtualizado(qrLancamentos);
        try {
            GravarDataSet(qrLancamentos);
            resultado = id;
        } catch (const std::exception &e) {
            // The message is kept first, so a second failure while cleaning up cannot replace it.
            // The pending row is then cancelled while the set is still open, because Fechar closes
            // it as soon as the exception leaves the outer block.
            FErroTransfFatura = QString::fromUtf8(e.what());
            qrLancamentos.cancelUpdates();
            throw;
        }
        if (resultado > 0)
            AtualizarListaLancamentos(resultado);
    } catch (const std::exception &e) {
        if (FErroTransfFatura.isEmpty())
            FErroTransfFatura = QString::fromUtf8(e.what());
        resultado = -1;
    }
    // Sent after a failure too, outside the try, so observers are told in both cases.
    NotificarObservadores(tlTransferencia);
    return resultado;
}

bool TLancamentoData::NovoLancamento(int anIdCliente, int anIdPlanoConta, int anIdCCusto, int aTipo, int anIDConta,
                                     const QString &aDescricao, const QString &aNotas, const QString &aNumero,
                                     const QDate &aData, const QDate &aCompetencia, Money aValor, int &IdLanc,
                                     bool ShowForm, int aTipoOrigem, int anIdOrigem, int aFaturaId, Money aCotacao)
{
    Fechar fechar{{&qrLancamentos}};
    qrLancamentos.close();
    int fatura = aFaturaId;
    // An invoice of -1 means "not chosen". On a card account the user is asked before any row is
    // prepared, so a refusal, or a missing chooser, ends here with nothing to undo and IdLanc as
    // the caller had it. Passing -2 leaves the entry without an invoice and without the question.
    if (fatura == -1 && anIDConta > 0 && ContaData->ContaCartao(anIDConta)) {
        if (!g_dialogos.SelecionarFatura || !g_dialogos.SelecionarFatura(anIDConta, aData, fatura))
            return false;
    }
    AbrirDivVazio();
    // Added only now, because the set was not opened here before.
    fechar.sets << &qrLancamentosDiv;
    qrLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondicaoNovo);
    qrLancamentos.open();
    qrLancamentos.append();
    const int id = Connection->IdGenerator();
    F(qrLancamentos, "STATUS").setAsInteger(slNormal);
    F(qrLancamentos, "ID").setAsInteger(id);
    F(qrLancamentos, "TRANSFERENCIA").setAsInteger(0);
    F(qrLancamentos, "IMPORTADO").setAsInteger(0);
    F(qrLancamentos, "TIPO").setAsInteger(aTipo);
    F(qrLancamentos, "DATA").setAsDate(aData);
    F(qrLancamentos, "VALOR").setAsMoney(aValor);
    if (aCompetencia.isValid())
        F(qrLancamentos, "COMPETENCIA").setAsDate(aCompetencia);
    F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(0);
    // A rate of zero stands for "take the account's own", since no real rate is zero.
    // LancarBaixaAgendamento uses this.
    F(qrLancamentos, "COTACAO").setAsMoney(aCotacao.isZero() ? CotacaoPadrao(anIDConta) : aCotacao);
    F(qrLancamentos, "RES_FATURA").setAsInteger(0);
    if (fatura >= 0)
        F(qrLancamentos, "FATURA_ID").setAsInteger(fatura);
    // The origin's id means nothing without its type, so it is stored only when the type is given
    // too.
    if (aTipoOrigem >= 0) {
        F(qrLancamentos, "TIPO_ORIGEM").setAsInteger(aTipoOrigem);
        if (anIdOrigem >= 0)
            F(qrLancamentos, "ORIGEM_ID").setAsInteger(anIdOrigem);
    }
    AtribuirTextoLimitado(F(qrLancamentos, "NUMERO"), aNumero);
    AtribuirTextoLimitado(F(qrLancamentos, "DESCRICAO"), aDescricao);
    AtribuirTextoLimitado(F(qrLancamentos, "OBSERVACOES"), aNotas);
    setIfPositive(qrLancamentos, "CONTA_ID", anIDConta);
    setIfPositive(qrLancamentos, "PLANCONTA_ID", anIdPlanoConta);
    setIfPositive(qrLancamentos, "CCUSTO_ID", anIdCCusto);
    setIfPositive(qrLancamentos, "CLIENTE_ID", anIdCliente);
    SetCriadoAtualizado(qrLancamentos);

    // Stays -1 until the entry is written, so a caller that looks at it after a cancelled editor
    // does not find the id of a row that was never saved.
    IdLanc = -1;
    if (ShowForm) {
        // What the editor adds (split lines, receipt, attachments) is written with the entry.
        struct AoFim
        {
            TLancamentoData *d;
            ~AoFim() { d->FecharDataSetsDoLancamento(); }
        } aoFim{this};
        if (!EditarEGravar(aTipo, false))
            return false;
        IdLanc = id;
        return true;
    }
    // Without the editor there are no lines, receipt or attachments, so the transaction's row is
    // written alone.
    GravarDataSet(qrLancamentos);
    IdLanc = id;
    return true;
}

bool TLancamentoData::NovoLancamentoDiv(int aLancId, int aPlanContaId, int aCCustoId, Money aValor,
                                        const QString &aDescricao)
{
    // Adds one split line to a transaction that already exists, using the shared set for it. It
    // must not be called while an editor holds lines there, as they would be closed. A failure is
    // shown to the user here, and the caller only gets false.
    Fechar fechar{{&qrLancamentosDiv}};
    try {
        qrLancamentosDiv.close();
        qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(aLancId);
        qrLancamentosDiv.open();
        qrLancamentosDiv.append();
        F(qrLancamentosDiv, "ID").setAsInteger(Connection->IdGenerator());
        F(qrLancamentosDiv, "LANCAMENTO_ID").setAsInteger(aLancId);
        setIfPositive(qrLancamentosDiv, "PLANCONTA_ID", aPlanContaId);
        setIfPositive(qrLancamentosDiv, "CCUSTO_ID", aCCustoId);
        F(qrLancamentosDiv, "VALOR").setAsMoney(aValor);
        AtribuirTextoLimitado(F(qrLancamentosDiv, "DESCRICAO"), aDescricao);
        SetCriadoAtualizado(qrLancamentosDiv);
        // post runs beforePost, with its refusal of zero and its update of the line's kind; only
        // then does the line go to the database.
        qrLancamentosDiv.post();
        GravarDataSet(qrLancamentosDiv);
        return true;
    } catch (const std::exception &e) {
        if (qrLancamentosDiv.active()) {
            // A line still being inserted is cancelled first, and then the posted but unwritten
            // ones, so nothing of the failed attempt stays in the set.
            if (qrLancamentosDiv.state() != dsBrowse)
                qrLancamentosDiv.cancel();
            qrLancamentosDiv.cancelUpdates();
        }
        kit::MostrarFalha(e);
        return false;
    }
}

void TLancamentoData::AdicionarLancRapido(Money aValor, const QDate &aData, const QString &aHistorico, int aTipo,
                                          int anIdConta)
{
    // A statement of its own, not the edit query: a caller may be holding a row there
    // (the change of a transfer's type writes that row and this one together).
    const QDateTime agora = Relogio::Agora();
    // The values go straight into a command, so the text limits of the dataset do not apply: the
    // description is cut to 100 characters here. A missing account is stored as null, as 0 would
    // point to an account that does not exist. The date serves as the date of competence as well.
    ExecutarComando(SqlLancRapido, {{QStringLiteral("pId"), Connection->IdGenerator()},
                                    {QStringLiteral("pTipo"), aTipo},
                                    {QStringLiteral("pConta"), anIdConta > 0 ? QVariant(anIdConta) : QVariant()},
                                    {QStringLiteral("pDescricao"), aHistorico.left(100)},
                                    {QStringLiteral("pData"), aData},
                                    {QStringLiteral("pValor"), aValor.toDouble()},
                                    {QStringLiteral("pCotacao"), CotacaoPadrao(anIdConta).toDouble()},
                                    {QStringLiteral("pAgora"), agora}});
}

void TLancamentoData::AdicionarSaldoFatura(Money aValor, const QDate &aData, const QString &aHistorico,
                                           int anIdConta, int anIDFatura, const QDate &aVencimento)
{
    // Both rows and the next invoice land together or not at all.
    TransacaoUnica unidade;
    // Carries the unpaid rest of an invoice to the next one with two rows of equal amount. If 450
    // of 500 was paid, an income of 50 settles the old invoice and an expense of 50 opens on the
    // next, so the account's balance does not change.
    Fechar fechar{{&qrLancamentos}};
    AbrirNovoLancamento();
    auto preencher = [this, &aValor, &aData, anIdConta](int aTipo, const QString &aDescricao) {
        F(qrLancamentos, "STATUS").setAsInteger(slNormal);
        F(qrLancamentos, "TRANSFERENCIA").setAsInteger(0);
        F(qrLancamentos, "IMPORTADO").setAsInteger(0);
        // Both rows are made by the program and match no line of a bank statement, so they are
        // born reconciled and do not wait for the user.
        F(qrLancamentos, "RECONCILIADO").setAsInteger(1);
        F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(0);
        F(qrLancamentos, "TIPO").setAsInteger(aTipo);
        F(qrLancamentos, "DATA").setAsDate(aData);
        F(qrLancamentos, "COMPETENCIA").setAsDate(aData);
        F(qrLancamentos, "VALOR").setAsMoney(aValor);
        F(qrLancamentos, "COTACAO").setAsMoney(CotacaoPadrao(anIdConta));
        F(qrLancamentos, "ID").setAsInteger(Connection->IdGenerator());
        AtribuirTextoLimitado(F(qrLancamentos, "DESCRICAO"), aDescricao);
        setIfPositive(qrLancamentos, "CONTA_ID", anIdConta);
        const QDateTime agora = Relogio::Agora();
        F(qrLancamentos, "CRIADO").setAsDateTime(agora);
        F(qrLancamentos, "ATUALIZADO").setAsDateTime(agora);
    };
    preencher(tlReceita, aHistorico);
    // Marks the credit as a carried rest, so that the list and the totals leave it out of the
    // income. The expense below has 0, as it does count on the next invoice.
    F(qrLancamentos, "RES_FATURA").setAsInteger(1);
    setIfPositive(qrLancamentos, "FATURA_ID", anIDFatura);
    qrLancamentos.post();
    // The first row waits in the cached updates while the second is prepared, and one
    // GravarDataSet writes both.
    qrLancamentos.append();
    preencher(tlDespesa, QStringLiteral("<Saldo da fatura ") + BrFormat::formatDate(aVencimento) + QStringLiteral(">"));
    F(qrLancamentos, "RES_FATURA").setAsInteger(0);
    // Here ProxFatura may create the next invoice. That happens inside the open unit, so a failure
    // further on does not leave an empty invoice behind.
    if (FaturaContaData)
        setIfPositive(qrLancamentos, "FATURA_ID", FaturaContaData->ProxFatura(anIDFatura, true));
    qrLancamentos.post();
    GravarDataSet(qrLancamentos);
    unidade.Confirmar();
}

int TLancamentoData::NovaDespesaParcelada(int anIDConta, int anIDFatura)
{
    Fechar fechar{{&mtbDespesa, &qrLancamentos}};
    if (FaturaContaData) {
        fechar.sets << FaturaContaData->qrFatura;
        // Closed before the dialog opens, so that an invoice found in this set later can only come
        // from the dialog itself.
        FaturaContaData->qrFatura->close();
    }
    mtbDespesa.close();
    mtbDespesa.open();
    mtbDespesa.append();
    // This number belongs to the form's row. It is what the method returns on success, and it is
    // not the id of an installment.
    const int resultado = Connection->IdGenerator();
    F(mtbDespesa, "ID").setAsInteger(resultado);
    setIfPositive(mtbDespesa, "Conta_Id", anIDConta);
    setIfPositive(mtbDespesa, "Fatura_Id", anIDFatura);
    F(mtbDespesa, "Data").setAsDate(Relogio::Hoje());
    F(mtbDespesa, "NoParcelas").setAsInteger(2);
    if (!g_dialogos.EditorDespesaParcelada)
        throw fb::Error(QStringLiteral("O editor de despesas parceladas não está disponível."));
    // Nothing was written yet, so a cancelled dialog needs no undoing. From here on errors are
    // shown to the user and give -1, while a missing dialog above raises an exception.
    if (g_dialogos.EditorDespesaParcelada(false) != 1)
        return -1;
    if (!FaturaContaData)
        return -1;
    try {
        mtbDespesa.checkBrowseMode();
        // An empty field reads as -1, the value the methods below take for "none". asInteger alone
        // would not tell an empty field from a zero.
        auto inteiro = [this](const char *campo) {
            const TField &f = F(mtbDespesa, campo);
            return f.isNull() ? -1 : f.asInteger();
        };
        const int conta = inteiro("Conta_Id");
        const int parcelas = inteiro("NoParcelas");
        if (parcelas < 2)
            throw fb::Error(QStringLiteral("A Quantidade de parcelas tem que ser maior ou igual a 2."));
        // Whole cents that add up to the total: the last installment takes the remainder.
        const TField &total = F(mtbDespesa, "ValorTotal");
        // The total rules when it was filled in; otherwise it is the installment's value times
        // their number. A total of 100.00 in 3 gives 33.33, 33.33 and 33.34.
        const QList<Money> valores = DividirEmParcelas(
            total.isNull() ? F(mtbDespesa, "ValorParcela").asMoney() * parcelas : total.asMoney(), parcelas);
        // Checking the first installment is enough to stop an empty or negative amount before any
        // row is made.
        if (valores.constFirst() <= Money())
            throw fb::Error(QStringLiteral("O Valor da Parcela não pode ser menor ou igual a 0."));
        const QDate compra = F(mtbDespesa, "Data").asDate();
        const QString descricao = F(mtbDespesa, "Descricao").asString();
        const QString observacoes = F(mtbDespesa, "Observacoes").asString();

        qrLancamentos.close();
        TIBQuery &qrFatura = *FaturaContaData->qrFatura;
        // An invoice the dialog's suggestion added waits there: it is written with the rest.
        if (!qrFatura.active()) {
            // Opened with an id that matches nothing, only to hold the invoices created in the
            // loop.
            qrFatura.paramByName(QStringLiteral("pId")).setValue(0);
            qrFatura.open();
        }
        qrLancamentos.MacroByName(QStringLiteral("Condition1")).setValue(CondicaoNovo);
        qrLancamentos.open();

        QDate data = compra;
        int fatura = inteiro("Fatura_Id");
        // The due date of the first invoice is looked for in the table, then among the invoices
        // waiting in qrFatura, which the table does not have yet. With no invoice at all the
        // purchase date serves as the starting point.
        QDate vencimento = ConsultarValor(SqlVencimentoFatura, {{QStringLiteral("pId"), fatura}}).toDate();
        if (!vencimento.isValid() && qrFatura.locate(QStringLiteral("ID"), fatura))
            vencimento = F(qrFatura, "VENCIMENTO").asDate();
        if (!vencimento.isValid())
            vencimento = compra;
        int primeiro = -1;
        for (int i = 1; i <= parcelas; ++i) {
            // Reached when no invoice was chosen, or when there is none after the previous one.
            // The new invoice is added to qrFatura without being committed, so it shares the fate
            // of the installments.
            if (fatura == -1)
                fatura = FaturaContaData->AdicionarFaturaRapida(conta, vencimento, false);
            // "compra" stays the same for all installments and becomes their date of competence,
            // while "data" moves on a month each time. A purchase of 10/01 in three has dates
            // 10/01, 10/02 and 10/03.
            const int id = AdicionarParcela(conta, fatura, primeiro, i, parcelas, valores[i - 1], compra, data, descricao,
                                            inteiro("Cliente_id"), inteiro("PlanConta_Id"), inteiro("CCusto_Id"),
                                            observacoes);
            if (i == 1)
                primeiro = id;
            data = data.addMonths(1);
            // The due date moves in step with the date, so that an invoice created in the next
            // round falls in the right month.
            vencimento = vencimento.addMonths(1);
            fatura = FaturaContaData->ProxFatura(fatura, false);
        }
        // The invoices are written first, because the installments refer to them by FATURA_ID.
        GravarDataSets({&qrFatura, &qrLancamentos});
    } catch (const std::exception &e) {
        // All installments or none: nothing was written, and the user is told why.
        if (qrLancamentos.active())
            qrLancamentos.cancelUpdates();
        // The invoices made for this purchase are dropped too. Left in the set, they could be
        // written by its next user.
        if (FaturaContaData->qrFatura->active())
            FaturaContaData->qrFatura->cancelUpdates();
        kit::MostrarFalha(e);
        return -1;
    }
    return resultado;
}

int TLancamentoData::AdicionarParcela(int aContaId, int aFaturaId, int aPrimeiroId, int aParcela, int aQtdeParcelas,
                                      Money aValorParcela, const QDate &aDataDespesa, const QDate &aData,
                                      const QString &aDescricao, int aClienteId, int aPlanContaId, int aCCustoId,
                                      const QString &aObservacoes)
{
    try {
        // Adds one installment to the cached updates and returns its id. The caller must have
        // opened qrLancamentos and writes all the rows at the end, so a failure here costs only
        // the buffer.
        qrLancamentos.append();
        const int id = Connection->IdGenerator();
        F(qrLancamentos, "ID").setAsInteger(id);
        setIfPositive(qrLancamentos, "CONTA_ID", aContaId);
        setIfPositive(qrLancamentos, "FATURA_ID", aFaturaId);
        F(qrLancamentos, "TIPO_ORIGEM").setAsInteger(toParcelaDespesa);
        // The first installment points to itself and the others point to it, so the whole group
        // shares one ORIGEM_ID. With ids 501, 502 and 503, all three carry 501. ApagarParcelas
        // deletes a group by this number, so it must not change later.
        F(qrLancamentos, "ORIGEM_ID").setAsInteger(aParcela == 1 ? id : aPrimeiroId);
        F(qrLancamentos, "STATUS").setAsInteger(slNormal);
        F(qrLancamentos, "TRANSFERENCIA").setAsInteger(0);
        F(qrLancamentos, "IMPORTADO").setAsInteger(0);
        F(qrLancamentos, "TIPO").setAsInteger(tlDespesa);
        F(qrLancamentos, "DATA").setAsDate(aData);
        F(qrLancamentos, "VALOR").setAsMoney(aValorParcela);
        F(qrLancamentos, "COMPETENCIA").setAsDate(aDataDespesa);
        AtribuirTextoLimitado(F(qrLancamentos, "DESCRICAO"), aDescricao);
        F(qrLancamentos, "COTACAO").setAsMoney(CotacaoPadrao(aContaId));
        // The place in the series as text, such as "2/10". The same two numbers are stored apart
        // just below, for use in calculations.
        F(qrLancamentos, "NUMERO").setAsString(QStringLiteral("%1/%2").arg(aParcela).arg(aQtdeParcelas));
        F(qrLancamentos, "NUM_PARCELA").setAsInteger(aParcela);
        F(qrLancamentos, "QTDE_PARCELAS").setAsInteger(aQtdeParcelas);
        F(qrLancamentos, "RES_FATURA").setAsInteger(0);
        setIfPositive(qrLancamentos, "CLIENTE_ID", aClienteId);
        setIfPositive(qrLancamentos, "PLANCONTA_ID", aPlanContaId);
        setIfPositive(qrLancamentos, "CCUSTO_ID", aCCustoId);
        QString obs = aObservacoes;
        if (!obs.isEmpty())
            obs += QStringLiteral("\r\n");
        // The purchase date goes at the end of the notes, on a line of its own when there are
        // notes already. If the notes fill the column, this is the part that gets cut.
        obs += QStringLiteral("Data despesa: ") + BrFormat::formatDate(aDataDespesa);
        AtribuirTextoLimitado(F(qrLancamentos, "OBSERVACOES"), obs);
        const QDateTime agora = Relogio::Agora();
        F(qrLancamentos, "CRIADO").setAsDateTime(agora);
        F(qrLancamentos, "ATUALIZADO").setAsDateTime(agora);
        qrLancamentos.post();
        return id;
    } catch (...) {
        // A purchase is never written with an installment left out: the whole one fails.
        if (qrLancamentos.state() == dsInsert)
            qrLancamentos.cancel();
        // Passed on to NovaDespesaParcelada, which cancels the installments already posted and
        // shows the message.
        throw;
    }
}

int TLancamentoData::DuplicarLancamentos(int anIdParaCopiar)
{
    QList<QPair<QString, QVariant>> origem;
    {
        // The source is read by a statement of its own and kept as pairs of name and value,
        // because qrLancamentos will hold the copy. The block ends the statement before the editor
        // opens.
        fb::Statement st(Connection->Database(), Connection->Transaction());
        st.prepare(SqlLancamentoOrigem);
        st.setParam(QStringLiteral("pId"), anIdParaCopiar);
        st.execute();
        if (!st.fetch())
            return 0;
        // The columns are taken as the table has them, so a new column is copied without a change
        // here, provided the edit query's insert writes it.
        for (int i = 0; i < st.columnCount(); ++i)
            origem << qMakePair(st.column(i).name, st.value(i));
        st.closeCursor();
    }

    int novoId = 0;
    int tipo = tlReceita;
    {
        struct AoFim
        {
            TLancamentoData *d;
            ~AoFim() { d->FecharDataSetsDoLancamento(); }
        } aoFim{this};
        AbrirNovoLancamento();
        // Copied by name, passing over what the edit query does not have and what it calculates.
        // The values that must differ from the source, such as id, description and stamps, are set
        // afterwards, so this order has to stay.
        for (const auto &[nome, valor] : std::as_const(origem))
            if (TField *f = qrLancamentos.findField(nome); f && !f->isCalculated())
                f->setValue(valor);
        tipo = F(qrLancamentos, "TIPO").asInteger();
        // The mark goes in front and the whole text is cut to 100 characters, so a long
        // description loses its end and not the mark.
        const QString descricao = QStringLiteral("(Cópia) ") + F(qrLancamentos, "DESCRICAO").asString();
        F(qrLancamentos, "DESCRICAO").setAsString(descricao.left(100));
        novoId = Connection->IdGenerator();
        F(qrLancamentos, "ID").setAsInteger(novoId);
        const QDateTime agora = Relogio::Agora();
        F(qrLancamentos, "CRIADO").setAsDateTime(agora);
        F(qrLancamentos, "ATUALIZADO").setAsDateTime(agora);
        const int cliente = F(qrLancamentos, "CLIENTE_ID").isNull() ? -1 : F(qrLancamentos, "CLIENTE_ID").asInteger();
        // The joined name is not filled for a row that is not in the table yet, so it is set by
        // hand for the editor to show.
        if (cliente > 0)
            F(qrLancamentos, "CLI_NOMESTR").setAsString(ClienteData->GetClienteNome(cliente));
        qrLancamentos.post();

        // The split lines of the copy (the source's are read, then the copy's buffer is opened).
        qrLancamentosDiv.close();
        qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(anIdParaCopiar);
        qrLancamentosDiv.open();
        // The source's lines are held in memory because the same set has to be closed and reopened
        // for the copy. Appending while reading would mix the two.
        QList<QList<QPair<QString, QVariant>>> linhas;
        for (qrLancamentosDiv.first(); !qrLancamentosDiv.eof(); qrLancamentosDiv.next()) {
            QList<QPair<QString, QVariant>> valores;
            for (int i = 0; i < qrLancamentosDiv.fieldCount(); ++i) {
                const TField &f = qrLancamentosDiv.field(i);
                if (!f.isCalculated())
                    valores << qMakePair(f.fieldName(), f.value());
            }
            linhas << valores;
        }
        qrLancamentosDiv.close();
        // Opened on the new id, which has no lines yet, so the set starts empty and holds only the
        // copies.
        qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(novoId);
        qrLancamentosDiv.open();
        for (const auto &valores : std::as_const(linhas)) {
            qrLancamentosDiv.append();
            for (const auto &[nome, valor] : valores)
                qrLancamentosDiv.fieldByName(nome).setValue(valor);
            // Each line gets an id and a transaction of its own after its values are copied. With
            // the source's id the insert would collide with the existing line.
            F(qrLancamentosDiv, "ID").setAsInteger(Connection->IdGenerator());
            F(qrLancamentosDiv, "LANCAMENTO_ID").setAsInteger(novoId);
            F(qrLancamentosDiv, "CRIADO").setAsDateTime(agora);
            F(qrLancamentosDiv, "ATUALIZADO").setAsDateTime(agora);
            qrLancamentosDiv.post();
        }

        EditarEGravar(tipo, false);
        AtualizarListaLancamentos(novoId);
    }
    return novoId;
}

// ---------------------------------------------------------------------------------------
// Observers

void TLancamentoData::AddLancObserver(ILancObserver *anObserver)
{
    // Null and repeated observers are ignored, so each one is told once per event. The list does
    // not own them: an observer has to remove itself before it is destroyed.
    if (anObserver && !FLancObservers.contains(anObserver))
        FLancObservers << anObserver;
}

void TLancamentoData::RemoveLancObserver(ILancObserver *anObserver) { FLancObservers.removeAll(anObserver); }

void TLancamentoData::NotificarObservadores(int aTipo)
{
    // Walks a copy, so an observer may add or remove itself while being told without upsetting the
    // loop.
    const QList<ILancObserver *> observers = FLancObservers;
    for (ILancObserver *o : observers)
        o->NovoLancamento(aTipo);
}

// ---------------------------------------------------------------------------------------
// Existing transactions

namespace {

const QString SqlApagarRecibos = QStringLiteral("delete from RECIBO where LANCAMENTO_ID = :pId");
const QString SqlApagarDiv = QStringLiteral("delete from LANCAMENTOS_DIV where LANCAMENTO_ID = :pId");
const QString SqlApagarHistProg = QStringLiteral("delete from HISTORICO_PROG where LANCAMENTO_ID = :pId");
const QString SqlApagarHistTransf = QStringLiteral("delete from HISTORICO_TRANSF where LANCAMENTO_ID = :pId");
// The other installments of a group carry receipts and settlement records of their own.
const QString SqlApagarDependentesParcelas = QStringLiteral(
    "delete from %1 where LANCAMENTO_ID in (select ID from LANCAMENTOS where TIPO_ORIGEM = 6 and ORIGEM_ID in (%2))");
const QString SqlApagarParcelas = QStringLiteral("delete from lancamentos where tipo_origem = 6 and origem_id in ( %1)");
// Sets the invoice back to sfAberta by a direct command, which joins the unit ExcluirLancamento
// has open.
const QString SqlReabrirFatura = QStringLiteral(
    "update FATURA_CONTA set SITUACAO = 0, ATUALIZADO = current_timestamp where ID = :pId");
const QString SqlHistoricoTransf = QStringLiteral("SELECT * FROM HISTORICO_TRANSF WHERE ID = :pId");
const QString SqlHistoricoProgAssoc = QStringLiteral(
    "select hp.*, pg.cliente_id from historico_prog hp left join programacao pg on hp.programacao_id = pg.id"
    " WHERE hp.ID = :pId");
// The test on the old value means that a transaction moved elsewhere in the meantime is not
// touched, even if its id is in the list.
const QString SqlAlterarCategoria = QStringLiteral("update lancamentos set %1 = %2 where %1 = %3 and id in (%4)");

QVariantMap pId(int anId) { return {{QStringLiteral("pId"), anId}}; }

// A value as the platform writes a float as plain text: "150", "150,5".
QString numeroSimples(double v)
{
    // Zeros are removed only while there is a decimal point: "150.5000" becomes "150,5" and
    // "100.0000" becomes "100". Without that test the zeros of 100 itself would go too.
    QString t = QString::number(v, 'f', 4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString aspas(const QString &t) { return QStringLiteral("\"") + t + QStringLiteral("\""); }

} // namespace

void TLancamentoData::GravarEdicao()
{
    // Only a row that was really changed gets a new time of update; opening and accepting it
    // without a change leaves the old one. The second test covers a row the editor already posted,
    // which is no longer in edit.
    if (qrLancamentos.state() == dsEdit || qrLancamentos.updateStatus() == usModified) {
        EditarDataSet(qrLancamentos);
        F(qrLancamentos, "ATUALIZADO").setAsDateTime(Relogio::Agora());
    }
    if (qrLancamentosDiv.active()) {
        // As for a new entry, a line still being typed is posted before the set is asked whether
        // it is empty. The flag is set whenever the lines are open, so removing the last one turns
        // it back to 0.
        qrLancamentosDiv.checkBrowseMode();
        EditarDataSet(qrLancamentos);
        F(qrLancamentos, "TEM_DIVIDIDO").setAsInteger(qrLancamentosDiv.isEmpty() ? 0 : 1);
    }
    // Joins an open unit (the change of a transfer's type writes a second row with it).
    GravarDataSets(DataSetsDoLancamento());
}

bool TLancamentoData::EditarLancamento(int anId, bool ComM)
{
    Q_UNUSED(ComM);
    struct AoFim
    {
        TLancamentoData *d;
        ~AoFim() { d->FecharDataSetsDoLancamento(); }
    } aoFim{this};

    // Opens an existing transaction with its lines in the editor that suits it, and is true only
    // when it was saved. Unlike AdicionarLancamento, it does not tell the observers.
    ColocarLancEmEdicao({anId});
    if (qrLancamentos.isEmpty())
        return false;
    qrLancamentosDiv.close();
    qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(anId);
    // Opened before the editor, with the lines of this transaction, so that GravarEdicao can judge
    // TEM_DIVIDIDO from the real lines.
    qrLancamentosDiv.open();

    bool gravado = false;
    const TGravar gravar = [this, &gravado] {
        GravarEdicao();
        gravado = true;
    };
    int resultado = 0;
    // A transfer has its own editor. Other entries are told apart by how many schedules they
    // settled: with none or one the normal editor serves, and with two or more the one made for
    // several schedules, which also receives the id.
    if (F(qrLancamentos, "TIPO").asInteger() == tlTransferencia) {
        if (!g_dialogos.EditorTransferencia)
            throw fb::Error(QStringLiteral("O editor de transferências não está disponível."));
        resultado = g_dialogos.EditorTransferencia(false, false, gravar);
    } else if (QtdeAgOrigem(anId) < 2) {
        resultado = editorLancamento(false, false, gravar);
    } else {
        if (!g_dialogos.EditorVariosAg)
            throw fb::Error(QStringLiteral("O editor de lançamentos de vários agendamentos não está disponível."));
        resultado = g_dialogos.EditorVariosAg(anId, false, gravar);
    }
    if (resultado != 1)
        return false;
    // The editor may already have written through the callback. Writing again here would be a
    // second pass over the same sets.
    if (!gravado)
        GravarEdicao();
    AtualizarListaLancamentos(anId);
    return true;
}

bool TLancamentoData::SalvarLancamento()
{
    // For a caller that keeps the sets open: it writes the row and what belongs to it, but neither
    // closes anything nor refreshes the list.
    if (!qrLancamentos.active() || qrLancamentos.isEmpty())
        return false;
    // A row the editor already posted is written as well.
    EditarDataSet(qrLancamentos);
    F(qrLancamentos, "ATUALIZADO").setAsDateTime(Relogio::Agora());
    qrLancamentos.post();
    GravarDataSets(DataSetsDoLancamento());
    return true;
}

void TLancamentoData::ApagarDependentes(int anId)
{
    // These commands run at once, while the deletion of the transaction itself waits in the cached
    // updates. They come first because the rows refer to the transaction, and they need an open
    // unit around them to be undone if the rest fails.
    for (const QString &sql : {SqlApagarRecibos, SqlApagarDiv, SqlApagarHistProg, SqlApagarHistTransf})
        ExecutarComando(sql, pId(anId));
}

void TLancamentoData::ApagarParcelas(const QList<int> &aOrigemIds)
{
    // Without ids the "in" list would be empty, which is not valid SQL.
    if (aOrigemIds.isEmpty())
        return;
    const QString ids = ListaIdsParaSQL(aOrigemIds);
    // The dependents are found through the installments themselves, so they have to go before the
    // installments do; afterwards the inner select would find nothing.
    for (const char *tabela : {"RECIBO", "HISTORICO_PROG", "HISTORICO_TRANSF"})
        ExecutarComando(SqlApagarDependentesParcelas.arg(QString::fromLatin1(tabela), ids));
    ExecutarComando(SqlApagarParcelas.arg(ids));
}

bool TLancamentoData::ExcluirLancamento(const QList<int> &anIds, bool Confirmar)
{
    // Deletes in two passes. The first walks the rows and asks about installments and invoice
    // payments, and the second deletes what was agreed. No transaction is deleted before the last
    // question is answered.
    Fechar fechar{{&qrLancamentos}};
    if (anIds.isEmpty())
        return false;
    ColocarLancEmEdicao(anIds);
    if (qrLancamentos.isEmpty())
        return false;
    if (Confirmar) {
        const QString texto = anIds.size() >= 2
            ? QStringLiteral("Tem certeza de que quer apagar os lançamentos selecionados?")
            : QStringLiteral("Tem certeza de que quer apagar o lançamento selecionado?");
        // This general question comes before the unit is opened, so refusing it leaves nothing to
        // undo.
        if (ConfirmDialogDefaultClose(texto, QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
            != kit::mrYes)
            return false;
    }

    // Everything below lands together or not at all.
    TransacaoUnica unidade;
    // "grupos" holds the groups of installments to delete whole, "apagar" the single transactions.
    QList<int> grupos;
    QList<int> apagar;
    for (qrLancamentos.first(); !qrLancamentos.eof(); qrLancamentos.next()) {
        const int id = F(qrLancamentos, "ID").asInteger();
        const int origem = F(qrLancamentos, "TIPO_ORIGEM").asInteger();
        // Yes takes the whole group, No only this installment, and Cancel stops everything. If 502
        // of the group 501 to 503 is deleted with Yes, 502 goes with the rows below, and
        // ApagarParcelas(501) takes 501 and 503.
        if (origem == toParcelaDespesa) {
            const QString texto = QStringLiteral("O lançamento de ") + aspas(F(qrLancamentos, "DATA").asString())
                + QStringLiteral(" no valor de ") + aspas(F(qrLancamentos, "VALOR").asMoney().toString(2))
                + QStringLiteral(" faz parte de um conjunto de despesa parcelada.\r\n\r\n"
                                 "Deseja apagar as parcelas relacionadas junto com esta?");
            const int r = ConfirmYesNoCancel(texto);
            if (r == kit::mrCancel) {
                // Leaves without Confirmar, so an invoice reopened for an earlier row of this same
                // pass goes back to its former state.
                qrLancamentos.cancelUpdates();
                return false;
            }
            // Two selected installments of one group put its number in the list only once, though
            // the user is asked for each.
            if (r == kit::mrYes && !grupos.contains(F(qrLancamentos, "ORIGEM_ID").asInteger()))
                grupos << F(qrLancamentos, "ORIGEM_ID").asInteger();
        } else if (origem == toPagamentoFatura) {
            const int fatura = F(qrLancamentos, "ORIGEM_ID").asInteger();
            // When the invoice no longer exists there is nothing to reopen, so the payment is
            // deleted without this second question.
            const QList<QVariantList> fat = ConsultarLinhas(SqlVencimentoFatura, pId(fatura));
            if (!fat.isEmpty()) {
                const QString texto = QStringLiteral("O lançamento de ") + aspas(F(qrLancamentos, "DATA").asString())
                    + QStringLiteral(" no valor de ") + aspas(numeroSimples(F(qrLancamentos, "VALOR").asFloat()))
                    + QStringLiteral(" é referente ao pagamento da Fatura de ")
                    + aspas(BrFormat::formatDate(fat.first().value(0).toDate()))
                    + QStringLiteral(".\r\n\r\nAo apagar este lançamento a Fatura ficará Em Aberto novamente.\r\n\r\n"
                                     "Tem certeza de que deseja apagar este lançamento?");
                // A refusal spares only this payment; the loop goes on with the other rows.
                if (ConfirmDialogDefaultClose(texto, QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
                    != kit::mrYes)
                    continue;
                ExecutarComando(SqlReabrirFatura, pId(fatura));
            }
        }
        apagar << id;
    }
    for (int id : std::as_const(apagar)) {
        // The dependents go first, and then the row is marked as deleted. It is looked up by id
        // because the first pass left the cursor at the end.
        ApagarDependentes(id);
        if (qrLancamentos.locate(QStringLiteral("ID"), id))
            qrLancamentos.deleteRecord();
    }
    GravarDataSet(qrLancamentos);
    // Comes after the selected rows are written. The selected installments are already gone, and
    // the group's remaining ones are removed here.
    ApagarParcelas(grupos);
    unidade.Confirmar();
    AtualizarListaLancamentos(-1);
    return true;
}

bool TLancamentoData::LancarBaixaAgendamento(TBaixaAg &aBaixa)
{
    // Writes one transaction for the settlement of one or more schedules, with a split line for
    // each. An empty settlement has no type to take and is an error of the caller, so it raises an
    // exception instead of returning false.
    if (aBaixa.Agendamentos.isEmpty())
        throw std::out_of_range("LancarBaixaAgendamento: a settlement without scheduled items");
    const bool um = aBaixa.Agendamentos.size() == 1;
    // With a single schedule the transaction takes its category and cost centre. With several
    // there is no single answer, so the transaction has none and the lines carry them.
    const int categoria = um ? aBaixa.PlanoDeContaId : -1;
    const int ccusto = um ? aBaixa.CentroDeCustoId : -1;
    // The first schedule decides for all: type 0 gives an income, anything else an expense.
    const int tipo = aBaixa.Agendamentos.first().Tipo == 0 ? tlReceita : tlDespesa;

    TransacaoUnica unidade;
    int id = -1;
    // The issue date becomes the date of competence. The first -1 after the flag and the next one
    // mean no origin, the last one lets a card account ask for its invoice, and the zero rate
    // takes the account's own. If the chooser is refused, the unit ends without Confirmar.
    if (!NovoLancamento(aBaixa.FavorecidoId, categoria, ccusto, tipo, aBaixa.ContaId, aBaixa.Descricao, aBaixa.Notas,
                        aBaixa.Numero, aBaixa.DataBaixa, aBaixa.Emissao, aBaixa.Valor, id, false, -1, -1, -1, Money()))
        return false;
    // Set before the lines are made, because LancarDivBaixa takes the transaction's id from here.
    aBaixa.LancamentoID = id;
    LancarDivBaixa(aBaixa);
    unidade.Confirmar();
    return true;
}

bool TLancamentoData::LancarDivBaixa(TBaixaAg &aBaixa)
{
    Fechar fechar{{&qrLancamentosDiv}};
    qrLancamentosDiv.close();
    qrLancamentosDiv.paramByName(QStringLiteral("pLancId")).setValue(aBaixa.LancamentoID);
    qrLancamentosDiv.open();
    qrLancamentosDiv.disableControls();
    // Declared after Fechar and so destroyed before it: the controls are on again when the set is
    // closed, also after an exception.
    struct Habilitar
    {
        TDataSet &ds;
        ~Habilitar() { ds.enableControls(); }
    } habilitar{qrLancamentosDiv};
    const QDateTime agora = Relogio::Agora();
    for (const TznAgendamentoBaixa &ag : std::as_const(aBaixa.Agendamentos)) {
        qrLancamentosDiv.append();
        F(qrLancamentosDiv, "ID").setAsInteger(Connection->IdGenerator());
        F(qrLancamentosDiv, "LANCAMENTO_ID").setAsInteger(aBaixa.LancamentoID);
        // Links the line to its schedule, so the amounts of a joint settlement can be traced back
        // one by one.
        F(qrLancamentosDiv, "PROGRAMACAO_ID").setAsInteger(ag.ID);
        setIfPositive(qrLancamentosDiv, "PLANCONTA_ID", ag.PlanoDeContaId);
        setIfPositive(qrLancamentosDiv, "CCUSTO_ID", ag.CentroDeCustoId);
        AtribuirTextoLimitado(F(qrLancamentosDiv, "DESCRICAO"), ag.Descricao);
        F(qrLancamentosDiv, "VALOR").setAsMoney(ag.Valor);
        F(qrLancamentosDiv, "CRIADO").setAsDateTime(agora);
        F(qrLancamentosDiv, "ATUALIZADO").setAsDateTime(agora);
        setIfPositive(qrLancamentosDiv, "TIPODOC_ID", ag.TipoDocId);
        AtribuirTextoLimitado(F(qrLancamentosDiv, "NUMERODOC"), ag.NumeroDoc);
        qrLancamentosDiv.post();
    }
    // All the lines go in one write. The caller has a unit open, so a failure takes the
    // transaction away with them.
    GravarDataSet(qrLancamentosDiv);
    return true;
}

bool TLancamentoData::AssociarLancamentoComProgramacao(int aLancamentoId, int aTipo)
{
    // Links an existing transaction to a schedule through a dialog, which reports the settlement
    // it made in "historico" and, if it wrote a payment of its own, that one's id in "novoLanc".
    // Both start at -1, for "none".
    if (!g_dialogos.AssociarProgramacao)
        return false;
    // What the dialog settles or pays and what is done here to the transaction land together.
    TransacaoUnica unidade;
    int historico = -1;
    int novoLanc = -1;
    // Leaving without Confirmar also undoes what the dialog may have written inside the unit.
    if (g_dialogos.AssociarProgramacao(aTipo, aLancamentoId, historico, novoLanc) != 1)
        return false;

    Fechar fechar{{&qrLancamentos}};
    if (novoLanc != -1) {
        // The association made a card-invoice payment of its own: the old row gives way.
        ColocarLancEmEdicao({aLancamentoId});
        if (!qrLancamentos.isEmpty()) {
            // The dependents go first, as in ExcluirLancamento. The row is removed without a
            // question, since the new payment stands in its place.
            ApagarDependentes(aLancamentoId);
            qrLancamentos.deleteRecord();
            GravarDataSet(qrLancamentos);
        }
    }
    // Brings the transaction into line with the settlement. If the block above already deleted the
    // row, the query opens empty and this part does nothing.
    if (historico > 0) {
        ColocarLancEmEdicao({aLancamentoId});
        if (!qrLancamentos.isEmpty()) {
            // The settlement is read into memory and its statement closed before the transaction
            // is changed. Column names are put in capitals, so the look-ups below work however the
            // statement wrote them.
            const QList<QVariantMap> linhas = [&] {
                QList<QVariantMap> out;
                fb::Statement st(Connection->Database(), Connection->Transaction());
                st.prepare(aTipo > 1 ? SqlHistoricoTransf : SqlHistoricoProgAssoc);
                st.setParam(QStringLiteral("pId"), historico);
                st.execute();
                while (st.fetch()) {
                    QVariantMap m;
                    for (int i = 0; i < st.columnCount(); ++i)
                        m.insert(st.column(i).name.toUpper(), st.value(i));
                    out << m;
                }
                st.closeCursor();
                return out;
            }();
            if (!linhas.isEmpty()) {
                const QVariantMap &h = linhas.first();
                // Null, missing and zero ids all read as 0 and count as "not given", so the
                // transaction keeps its own account, category or contact. Date and amount are
                // taken in any case.
                auto positivo = [&h](const char *c) { return h.value(QString::fromLatin1(c)).toInt() > 0; };
                qrLancamentos.edit();
                // Types above 1 are transfers, whose settlements sit in another table with other
                // column names; the same test chose the statement above.
                if (aTipo > 1) {
                    F(qrLancamentos, "DATA").setValue(h.value(QStringLiteral("DATA_TRANSFERENCIA")));
                    F(qrLancamentos, "VALOR").setValue(h.value(QStringLiteral("VALOR")));
                    if (positivo("CONTA_DE_ID"))
                        F(qrLancamentos, "CONTA_ID").setValue(h.value(QStringLiteral("CONTA_DE_ID")));
                    if (positivo("CONTA_PARA_ID"))
                        F(qrLancamentos, "CONTA_TRANSF_ID").setValue(h.value(QStringLiteral("CONTA_PARA_ID")));
                } else {
                    F(qrLancamentos, "DATA").setValue(h.value(QStringLiteral("DATA_PAGAMENTO")));
                    F(qrLancamentos, "VALOR").setValue(h.value(QStringLiteral("VALOR_PAGO")));
                    if (positivo("PLANCONTA_ID"))
                        F(qrLancamentos, "PLANCONTA_ID").setValue(h.value(QStringLiteral("PLANCONTA_ID")));
                    if (positivo("CCUSTO_ID"))
                        F(qrLancamentos, "CCUSTO_ID").setValue(h.value(QStringLiteral("CCUSTO_ID")));
                    if (positivo("CLIENTE_ID"))
                        F(qrLancamentos, "CLIENTE_ID").setValue(h.value(QStringLiteral("CLIENTE_ID")));
                }
                qrLancamentos.post();
                GravarDataSet(qrLancamentos);
            }
        }
    }
    unidade.Confirmar();
    // With a new payment the cursor goes to it; with -1 the list is only refreshed.
    AtualizarListaLancamentos(novoLanc);
    return true;
}

void TLancamentoData::MudarStatus(const QList<int> &anIds, int aNovoStatus, bool Normal, bool ComData,
                                  const QString &Nota)
{
    Fechar fechar{{&qrLancamentos}};
    if (anIds.isEmpty())
        return;
    ColocarLancEmEdicao(anIds);
    if (qrLancamentos.isEmpty())
        return;
    // Today unless the user picks another day. The date is asked for once and used for all the
    // selected rows.
    QDate compensacao = Relogio::Hoje();
    if (ComData && !Normal) {
        // Ok takes the chosen day and No takes today. Everything else ends the method before a row
        // is touched, and a missing dialog counts as cancelled.
        const int r = g_dialogos.LerData ? g_dialogos.LerData(compensacao, QStringLiteral("Compensação"))
                                         : int(kit::mrCancel);
        if (r == kit::mrNo)
            compensacao = Relogio::Hoje();
        else if (r != kit::mrOk)
            return;  // a cancelled date marks nothing
    }
    // The trimmed copy only tells whether there is a note at all. What is stored is the note as
    // given, added on a new line after existing notes so that they are not lost.
    const QString nota = Nota.trimmed();
    for (qrLancamentos.first(); !qrLancamentos.eof(); qrLancamentos.next()) {
        qrLancamentos.edit();
        F(qrLancamentos, "STATUS").setAsInteger(aNovoStatus);
        if (!nota.isEmpty()) {
            const QString obs = F(qrLancamentos, "OBSERVACOES").asString();
            AtribuirTextoLimitado(F(qrLancamentos, "OBSERVACOES"),
                                  obs + (obs.trimmed().isEmpty() ? QString() : QStringLiteral("\r\n")) + Nota);
        }
        if (aNovoStatus == slCompensado && !Normal)
            F(qrLancamentos, "COMPENSACAO").setAsDate(compensacao);
        // Going back to normal wins over the status passed in and clears the clearing date, which
        // would otherwise remain on an entry that is no longer cleared.
        if (Normal) {
            F(qrLancamentos, "STATUS").setAsInteger(slNormal);
            F(qrLancamentos, "COMPENSACAO").clear();
        }
        qrLancamentos.post();
    }
    // A reversal marks the transaction in the transaction that reopened its schedule.
    GravarDataSet(qrLancamentos);
    // Several rows may have changed, and the cursor goes to the first of them.
    AtualizarListaLancamentos(anIds.first());
}

void TLancamentoData::Reconciliar(const QList<int> &anIds, bool NaoReconciliar)
{
    Fechar fechar{{&qrLancamentos}};
    if (anIds.isEmpty())
        return;
    // Ids that no longer exist give no row, so the loop below just passes over them. The flag
    // reverses the action: true takes the mark away.
    ColocarLancEmEdicao(anIds);
    for (qrLancamentos.first(); !qrLancamentos.eof(); qrLancamentos.next()) {
        qrLancamentos.edit();
        F(qrLancamentos, "RECONCILIADO").setAsInteger(NaoReconciliar ? 0 : 1);
        qrLancamentos.post();
    }
    Connection->ApplyUpdates(&qrLancamentos);
    AtualizarListaLancamentos(anIds.first());
}

bool TLancamentoData::LancMoverConta(int anIDLancamento, int anIdNovaConta, int anIdContaAtual)
{
    Fechar fechar{{&qrLancamentos}};
    try {
        // Moves one side of a transaction to another account. It is false both when there is
        // nothing to do and when something fails, and it shows no message of its own.
        ColocarLancEmEdicao({anIDLancamento});
        if (qrLancamentos.isEmpty() || anIdNovaConta <= 0)
            return false;
        // The account the user is looking at decides which side moves. For a transfer from 1 to 2
        // moved to 3, seen from 2 the receiving account becomes 3, and seen from 1 the paying
        // account does. Without a current account the paying side moves.
        const bool transf = F(qrLancamentos, "TIPO").asInteger() == tlTransferencia;
        const int contaTransf = F(qrLancamentos, "CONTA_TRANSF_ID").isNull() ? -1
                                                                            : F(qrLancamentos, "CONTA_TRANSF_ID").asInteger();
        // A transfer seen from its receiving side moves its receiving account.
        const bool ladoRecebe = transf && anIdContaAtual > 0 && contaTransf == anIdContaAtual
            && F(qrLancamentos, "CONTA_ID").asInteger() != anIdContaAtual;
        const char *colConta = ladoRecebe ? "CONTA_TRANSF_ID" : "CONTA_ID";
        // The invoice column follows the side that moves: FATURA_TRANSF_ID for the payer of a
        // transfer, and FATURA_ID for its receiver and for incomes and expenses.
        const char *colFatura = transf && !ladoRecebe ? "FATURA_TRANSF_ID" : "FATURA_ID";
        // The entry is already there, so nothing is written and the time of update stays as it
        // was.
        if (F(qrLancamentos, colConta).asInteger() == anIdNovaConta)
            return false;
        // A transfer cannot end on both sides in the same account.
        const int outroLado = ladoRecebe ? F(qrLancamentos, "CONTA_ID").asInteger() : contaTransf;
        if (transf && outroLado == anIdNovaConta)
            return false;
        int fatura = -1;
        // A card needs an invoice for the entry's date. The question comes before the row is put
        // into edit, so a refusal leaves it as it is.
        if (anIdNovaConta > 0 && ContaData->ContaCartao(anIdNovaConta)) {
            if (!g_dialogos.SelecionarFatura || !g_dialogos.SelecionarFatura(anIdNovaConta, F(qrLancamentos, "DATA").asDate(), fatura))
                return false;
        }
        qrLancamentos.edit();
        F(qrLancamentos, colConta).setAsInteger(anIdNovaConta);
        // The old invoice belongs to the account the entry is leaving, so it is replaced or
        // cleared, never kept.
        if (fatura > 0)
            F(qrLancamentos, colFatura).setAsInteger(fatura);
        else
            F(qrLancamentos, colFatura).clear();
        F(qrLancamentos, "ATUALIZADO").setAsDateTime(Relogio::Agora());
        qrLancamentos.post();
        Connection->ApplyUpdates(&qrLancamentos);
        AtualizarListaLancamentos(anIDLancamento);
        return true;
    } catch (const std::exception &) {
        // The pending change is dropped before the set is closed by Fechar.
        if (qrLancamentos.active())
            qrLancamentos.cancelUpdates();
        return false;
    }
}

bool TLancamentoData::AlterarLancCategoria(int anOrigem, int anOldCategoriaId, int aNewCategoriaId,
                                           const QList<int> &aLancIds)
{
    // Only these two fixed names can reach the text of the statement, as a column cannot be passed
    // as a parameter.
    const QString coluna = anOrigem == 0 ? QStringLiteral("PLANCONTA_ID") : QStringLiteral("CCUSTO_ID");
    try {
        // An empty selection is a success with nothing to do, and it avoids an "in" list without
        // ids.
        if (aLancIds.isEmpty())
            return true;
        // Changes the rows directly, so an open list shows the new category only after it is
        // reopened. With ids 7 and 8 and a move from category 3 to 9, entry 7 in category 3
        // changes while entry 8, already in category 5, stays. Only the transaction's own column
        // is set; split lines keep theirs.
        ExecutarComando(SqlAlterarCategoria.arg(coluna, QString::number(aNewCategoriaId),
                                                QString::number(anOldCategoriaId), ListaIdsParaSQL(aLancIds)));
        return true;
    } catch (const std::exception &) {
        InformationDialog(QStringLiteral("Não foi possível alterar a categoria. Ocorreu um erro na alteração."),
                          QString(), QStringLiteral("OK"), QString());
        return false;
    }
}
