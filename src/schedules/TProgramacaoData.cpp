/*
 * Holds the queries and memory tables for schedules, transfers, installments and settlement
 * records, and works out occurrences, totals and running balances from them. The constructor wires
 * each dataset to its SQL and event handlers; the list methods then swap a macro condition and
 * reopen. Repeating items are stored as dated rows in PROGRAMACAO_CACHE, which has to reach the
 * end of a period before that period is summed. The summary loads occurrences into a memory table,
 * adds interest and fine to late ones and carries balances in table order, from which the daily
 * chart is then built.
 */
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TContasController.h"
#include "accounts/TConta.h"
#include "accounts/TPlanoDeConta.h"
#include "accounts/TCentroDeCusto.h"
#include "contacts/TPessoa.h"
#include "contacts/TPessoasController.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TFrequencia.h"
#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "data/Abort.h"
#include "data/CondicaoSQL.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schedules/TznAgendamento.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>

// Points at the instance built last. The constructor sets it and the destructor clears it, so code
// that can run before or after that lifetime has to test it for null.
TProgramacaoData *ProgramacaoData = nullptr;

namespace {

// Schedules and transfers (not installments) with what the lists show beside them. The
// view's FAVORECIDO comes as FAVORECIDO_VIEW: FAVORECIDO is worked out per row.
const QString SqlListProgramacao = QStringLiteral(
    "select pl.ID, pl.TIPO, pl.CLIENTE_ID, pl.PLANCONTA_ID, pl.CCUSTO_ID, pl.CONTA_ID, pl.CONTA_PARA_ID,\n"
    "  pl.FAVORECIDO as FAVORECIDO_VIEW, pl.HISTORICO, pl.NUMERO, pl.STATUS, pl.NUMDOC, pl.VENCIMENTO, pl.VALOR,\n"
    "  pl.MULTA, pl.JUROS, pl.CALC_JUROS, pl.QTDE_PARCELAS, pl.NUM_PARCELA, pl.PARCELA, pl.TEM_PARCELA,\n"
    "  pl.FREQUENCIA_ID, pl.RESPONSAVEL_ID, pl.RESP_NOME, pl.CRIADO, pl.ATUALIZADO, pl.TEM_RATEIO,\n"
    "  ct.NOME as CONTA_NOME, ct.MOEDA_ID, fr.NOME as FREQUENCIA_NOME, fr.FREQUENCIA as FREQ_INTERVALO,\n"
    "  fr.TIPO as FREQ_TIPO, p.EMISSAO, coalesce(p.BAIXA_AUTOMATICA, t.BAIXA_AUTOMATICA, 0) as BAIXA_AUTOMATICA,\n"
    "  p.ORIGEM, p.ORIGEM_ID, coalesce(p.OBSERVACOES, t.OBSERVACOES) as OBSERVACOES, p.TIT_NOME,\n"
    "  p.TIT_TIPOPESSOA, p.TIT_CPF_CNPJ, p.BANCO_ID, p.AGENCIA, p.NUMCONTA, p.COTACAO, p.COMPETENCIA,\n"
    "  p.NUMERO as NUMERO_PROG, td.DESCRICAO as TIPODOC_NOME, cli.NOME as CLI_NOME,\n"
    "  cli.RAZAO_SOCIAL as CLI_RAZAOSOCIAL, bc.NOME as BANCO_NOME, %OrigemNumSql\n"
    "from PROGRAMACAOLIST pl\n"
    "left join CONTA ct on ct.ID = pl.CONTA_ID\n"
    "left join FREQUENCIA fr on fr.ID = pl.FREQUENCIA_ID\n"
    "left join PROGRAMACAO p on p.ID = pl.ID and pl.TIPO in (0, 1)\n"
    "left join TRANSFERENCIA t on t.ID = pl.ID and pl.TIPO = 2\n"
    "left join TIPODOCUMENTO td on td.ID = p.TIPODOC_ID\n"
    "left join CLIENTE cli on cli.ID = pl.CLIENTE_ID\n"
    "left join BANCO bc on bc.ID = p.BANCO_ID\n"
    "where coalesce(pl.PARCELA, 0) <> 1 and ( %Condition1 )\n"
    "order by pl.VENCIMENTO, pl.ID");

// A schedule settled in several payments shows the earliest one: both history sub-selects order by
// payment date and then ID, so amount and date come from the same record. GRUPO_ID prefers a group
// in which the schedule is new and falls back to one in which it is an origin. The client shows
// RAZAO_SOCIAL when NOME is null or empty.
const QString SqlProgramacao = QStringLiteral(
    "select prog.*, ct.NOME as CONTA_NOME,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as CLI_NOMESTR,\n"
    "  td.DESCRICAO as TIPODOC_NOME, tp.DESCRICAO as TIPOPGTO_NOME, tp.TPAG_NFE,\n"
    "  (select count(*) from BOLETO b where b.PROGRAMACAO_ID = prog.ID) as QTDE_BOLETO,\n"
    "  (select first 1 h.VALOR_PAGO from HISTORICO_PROG h where h.PROGRAMACAO_ID = prog.ID\n"
    "    order by h.DATA_PAGAMENTO, h.ID) as HIST_VALOR_PAGO,\n"
    "  (select first 1 h.DATA_PAGAMENTO from HISTORICO_PROG h where h.PROGRAMACAO_ID = prog.ID\n"
    "    order by h.DATA_PAGAMENTO, h.ID) as HIST_DATA_PAGAMENTO,\n"
    "  (select count(*) from PROG_GRUPO_ORIGEM gor where gor.PROGRAMACAO_ID = prog.ID) as QTDE_GRUPO_ORIGEM,\n"
    "  (select count(*) from PROG_GRUPO_NOVO gno where gno.PROGRAMACAO_ID = prog.ID) as QTDE_GRUPO_NOVO,\n"
    "  coalesce((select first 1 gno.PROG_GRUPO_ID from PROG_GRUPO_NOVO gno where gno.PROGRAMACAO_ID = prog.ID),\n"
    "    (select first 1 gor.PROG_GRUPO_ID from PROG_GRUPO_ORIGEM gor where gor.PROGRAMACAO_ID = prog.ID)) as GRUPO_ID\n"
    "from PROGRAMACAO prog\n"
    "left join CONTA ct on ct.ID = prog.CONTA_ID\n"
    "left join CLIENTE cli on cli.ID = prog.CLIENTE_ID\n"
    "left join TIPODOCUMENTO td on td.ID = prog.TIPODOC_ID\n"
    "left join TIPOPAGAMENTO tp on tp.ID = prog.TIPOPAGAMENTO_ID\n"
    "where %Condition1\n"
    "order by prog.VENCIMENTO, prog.ID");

// APAGAR is a constant 0 that gives each row a deletion mark in memory; ProxParcelaDe reads it,
// and it is absent from ColunasProgramacao, so it does not reach the table. QTDE_DIV counts the
// split lines, and parcelaCalcFields shows "(rateio...)" instead of a category when it is above 0.
const QString SqlParcela = QStringLiteral(
    "select p.*, ct.NOME as CONTA_NOME, td.DESCRICAO as TIPODOC_NOME, pc.PLANCONTA as PLANCONTA_NOME,\n"
    "  cast(0 as smallint) as APAGAR,\n"
    "  (select count(*) from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID) as QTDE_DIV,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as CLI_NOMESTR\n"
    "from PROGRAMACAO p\n"
    "left join CONTA ct on ct.ID = p.CONTA_ID\n"
    "left join CLIENTE cli on cli.ID = p.CLIENTE_ID\n"
    "left join TIPODOCUMENTO td on td.ID = p.TIPODOC_ID\n"
    "left join PLAN_CONTA pc on pc.ID = p.PLANCONTA_ID\n"
    "where p.PROGRAMACAO_ID = :pProgramacao_id\n"
    "order by p.NUM_PARCELA, p.ID");

// Serves the split of a schedule and that of an installment alike, because both are rows of
// PROGRAMACAO and differ only in the ID passed as pProgId.
const QString SqlProgramacaoDiv = QStringLiteral(
    "select d.* from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = :pProgId order by d.ID");

// The account joins are outer ones, so a transfer with an account that cannot be found is still
// returned, only without that name.
const QString SqlTransferencia = QStringLiteral(
    "select t.*, cd.NOME as CONTA_DE_NOME, cp.NOME as CONTA_PARA_NOME\n"
    "from TRANSFERENCIA t\n"
    "left join CONTA cd on cd.ID = t.CONTA_DE_ID\n"
    "left join CONTA cp on cp.ID = t.CONTA_PARA_ID\n"
    "where %Condition1\n"
    "order by t.VENCIMENTO, t.ID");

const QString SqlParcelaTransf = QStringLiteral(
    "select t.*, cd.NOME as CONTA_DE_NOME, cp.NOME as CONTA_PARA_NOME\n"
    "from TRANSFERENCIA t\n"
    "left join CONTA cd on cd.ID = t.CONTA_DE_ID\n"
    "left join CONTA cp on cp.ID = t.CONTA_PARA_ID\n"
    "where t.TRANSFERENCIA_ID = :pTransfID\n"
    "order by t.NUM_PARCELA, t.ID");

const QString SqlHistoricoProg = QStringLiteral("select * from HISTORICO_PROG where ID = :pId");
const QString SqlHistoricoTransf = QStringLiteral("select * from HISTORICO_TRANSF where ID = :pId");

// Settlement records with their transactions, by the transaction's date. %Condition1 sees
// the record as h and the transaction as l.
const QString SqlListHistorico = QStringLiteral(
    "select h.*, l.DATA, l.COMPETENCIA, l.NUMERO as LANC_NUMERO, l.OBSERVACOES as LANC_OBSERVACOES,\n"
    "  l.STATUS as LANC_STATUS, l.VALOR as LANC_VALOR, l.CLIENTE_ID, l.CONTA_ID as LANC_CONTA_ID,\n"
    "  l.PLANCONTA_ID as LANC_PLANCONTA_ID, ct.NOME as CONTA_NOME,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as FAVORECIDO,\n"
    "  td.DESCRICAO as TIPODOC_NOME, tp.DESCRICAO as TIPOPGTO_NOME,\n"
    "  (select count(*) from PROGRAMACAO_ANEXOS a where a.REL_ID = h.PROGRAMACAO_ID) as QTDEANEXO,\n"
    "  l.DESCRICAO as LANC_DESCRICAO, l.OBSERVACOES as LANC_NOTAS, tp.DESCRICAO as TIPOPGRO_NOME,\n"
    "  h.PLANCONTA_ID as PLANCONTA_ID_OR, h.CCUSTO_ID as CCUSTO_ID_OR\n"
    "from HISTORICO_PROG h\n"
    "join LANCAMENTOS l on l.ID = h.LANCAMENTO_ID\n"
    "left join CONTA ct on ct.ID = l.CONTA_ID\n"
    "left join CLIENTE cli on cli.ID = l.CLIENTE_ID\n"
    "left join TIPODOCUMENTO td on td.ID = h.TIPODOC_ID\n"
    "left join TIPOPAGAMENTO tp on tp.ID = h.TIPOPGTO_ID\n"
    "where %Condition1\n"
    "order by l.DATA, h.ID");

// The occurrences (PROGCACHELIST or PROGCACHELIST_SEMCARTAO) with their accounts.
// The occurrences with what the summary shows of their account, frequency and schedule;
// only active accounts, never the receipt side of an invoice.
const QString SqlListResumoProg = QStringLiteral(
    "select pl.*, ct.NOME as CONTA_NOME, ct.MOEDA_ID, ct.TIPOCONTA_ID, tc.DESCRICAO as TIPOCONTA_DESC,\n"
    "  tc.SUB_TIPO, ct.DIA_VENCIMENTO as CARTAO_DIA_VENC, ct.MELHOR_DIA_COMPRA as CARTAO_DIA_FECH,\n"
    "  fr.NOME as FREQUENCIA_NOME, fr.TIPO as FREQUENCIA_TIPO, resp.NOME as RESPONSAVEL_NOME,\n"
    "  coalesce(prog.VENCIMENTO, tr.VENCIMENTO, pl.VENCIMENTO) as VENC_ORIGINAL, prog.COMPETENCIA,\n"
    "  prog.ORIGEM, prog.TIPODOC_ID, td.DESCRICAO as TIPODOC_NOME, prog.COTACAO, prog.TIT_NOME,\n"
    "  prog.TIT_CPF_CNPJ, prog.BANCO_ID, bc.NOME as BANCO_NOME, %OrigemNumSql\n"
    "from %ProgCacheListName pl\n"
    "join CONTA ct on ct.ID = pl.CONTA_ID and coalesce(ct.INATIVO, 0) = 0\n"
    "left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    "left join FREQUENCIA fr on fr.ID = pl.FREQUENCIA_ID\n"
    "left join PROGRAMACAO prog on prog.ID = pl.ID and pl.TIPO in (0, 1)\n"
    "left join TRANSFERENCIA tr on tr.ID = pl.ID and pl.TIPO in (2, 3)\n"
    "left join CLIENTE resp on resp.ID = prog.RESPONSAVEL_ID\n"
    "left join TIPODOCUMENTO td on td.ID = prog.TIPODOC_ID\n"
    "left join BANCO bc on bc.ID = prog.BANCO_ID\n"
    "where pl.TIPO <> 5 and ( %Condition1 ) and ( %ProjCartao )\n"
    "%OrderBy");

// The group counts tell whether a schedule takes part in a group as origin or as new without
// loading the group itself.
const QString SqlFindProgramacao = QStringLiteral(
    "select prog.*, td.DESCRICAO as TIPODOC_NOME, bc.NOME as BANCO_NOME,\n"
    "  (select count(*) from PROG_GRUPO_ORIGEM gor where gor.PROGRAMACAO_ID = prog.ID) as QTDE_GRUPO_ORIGEM,\n"
    "  (select count(*) from PROG_GRUPO_NOVO gno where gno.PROGRAMACAO_ID = prog.ID) as QTDE_GRUPO_NOVO\n"
    "from PROGRAMACAO prog\n"
    "left join TIPODOCUMENTO td on td.ID = prog.TIPODOC_ID\n"
    "left join BANCO bc on bc.ID = prog.BANCO_ID\n"
    "where %Condition1\n"
    "order by prog.VENCIMENTO, prog.ID");

// Open installments only, kept together by parent and in installment number order, so a reader can
// walk the rows parent by parent.
const QString SqlParcelasMasterDetail = QStringLiteral(
    "select p.*, ct.NOME as CONTA_NOME, pc.PLANCONTA as PLANCONTA_NOME\n"
    "from PROGRAMACAO p\n"
    "left join CONTA ct on ct.ID = p.CONTA_ID\n"
    "left join PLAN_CONTA pc on pc.ID = p.PLANCONTA_ID\n"
    "where p.PARCELA = 1 and p.STATUS = 0 and ( %Condition1 )\n"
    "order by p.PROGRAMACAO_ID, p.NUM_PARCELA");

const QString SqlViewTipoDoc = QStringLiteral(
    "select cast(-1 as integer) as ID, cast('(Todos)' as varchar(50)) as DESCRICAO, 0 as ORDEM from RDB$DATABASE\n"
    "union all select ID, DESCRICAO, 1 from TIPODOCUMENTO\n"
    "order by 3, 2");

// An empty table gives 1, and a highest number of 41 gives 42. Gaps below the highest number are
// not filled again.
const QString SqlProxNumero = QStringLiteral("select coalesce(max(prog.NUMERO), 0) + 1 from PROGRAMACAO prog");

// PARCELA = 1 keeps the count to installments. The status is a parameter, so the same text counts
// open or settled ones.
const QString SqlParcelasDe = QStringLiteral(
    "select count(*) from PROGRAMACAO where PROGRAMACAO_ID = :pId and PARCELA = 1 and STATUS = :pStatus");
const QString SqlParcelasTransfDe = QStringLiteral(
    "select count(*) from TRANSFERENCIA where TRANSFERENCIA_ID = :pId and PARCELA = 1 and STATUS = :pStatus");

// These lists decide what is saved: atualizacaoDe builds the insert and update from them, with one
// parameter per name. A new stored column has to be added here or its edits stay in memory, and
// joined or computed columns such as CONTA_NOME must stay out because the table does not have
// them.
const QStringList ColunasProgramacao{
    "ID", "TIPO", "STATUS", "CONTA_ID", "CLIENTE_ID", "PLANCONTA_ID", "CCUSTO_ID", "TIPODOC_ID", "DESCRICAO",
    "NUMERO", "NUMERODOC", "VENCIMENTO", "EMISSAO", "COMPETENCIA", "VALOR", "MULTA", "JUROS", "CALC_JUROS",
    "QTDE_PARCELAS", "NUM_PARCELA", "PARCELA", "TEM_PARCELA", "PROGRAMACAO_ID", "FREQUENCIA_ID", "OBSERVACOES",
    "CRIADO", "ATUALIZADO", "ORIGEM", "ORIGEM_ID", "BAIXA_AUTOMATICA", "TIPOPAGAMENTO_ID", "RESPONSAVEL_ID",
    "CONGELAR_BAIXA_AUTO", "TEM_DIVIDIDO", "DESC_EXTRA", "TIT_NOME", "TIT_TIPOPESSOA", "TIT_CPF_CNPJ", "BANCO_ID",
    "AGENCIA", "NUMCONTA", "COTACAO"};
const QStringList ColunasProgramacaoDiv{"ID",        "PROGRAMACAO_ID", "PLANCONTA_ID", "CCUSTO_ID",
                                        "DESCRICAO", "VALOR",          "CRIADO",       "ATUALIZADO"};
const QStringList ColunasTransferencia{
    "ID", "CONTA_DE_ID", "CONTA_PARA_ID", "DESCRICAO", "NUMERO", "STATUS", "VENCIMENTO", "VALOR",
    "FREQUENCIA_ID", "TEM_PARCELA", "QTDE_PARCELAS", "PARCELA", "NUM_PARCELA", "TRANSFERENCIA_ID", "OBSERVACOES",
    "CRIADO", "ATUALIZADO", "BAIXA_AUTOMATICA", "RESPONSAVEL_ID", "CONGELAR_BAIXA_AUTO"};
const QStringList ColunasHistoricoProg{
    "ID", "PROGRAMACAO_ID", "LANCAMENTO_ID", "TIPO", "CONTA_ID", "PLANCONTA_ID", "CCUSTO_ID", "VALOR_ORIGINAL",
    "JUROS", "MULTA", "DESCONTO", "VALOR_PAGO", "VENCIMENTO", "DATA_PAGAMENTO", "EMISSAO", "NUMERO", "NUMERODOC",
    "TIPOPGTO_ID", "TIPODOC_ID", "DESCRICAO", "NOTAS", "CRIADO", "ATUALIZADO"};
const QStringList ColunasHistoricoTransf{
    "ID",    "LANCAMENTO_ID", "TRANSFERENCIA_ID", "CONTA_DE_ID", "CONTA_PARA_ID", "DESCRICAO",
    "NUMERO", "DATA_TRANSFERENCIA", "VALOR",     "NOTAS",       "CRIADO",        "ATUALIZADO"};

// Default for the %OrigemNumSql macro. It keeps the select list valid and yields a null ORIGEMNUM,
// which leaves ORIGEM_NUMERO unset in the calculated fields.
const QString OrigemNumNulo = QStringLiteral("(cast(null as integer)) OrigemNum");
const QString MsgRateioZero = QStringLiteral("O valor do rateio não pode ser 0.");
const QString TextoParcelado = QStringLiteral("(parcelado...)");
const QString TextoTransferencia = QStringLiteral("<Transferência>");

// Shared by the whole program and independent of the life of a TProgramacaoData.
TDialogosProgramacao g_dialogos;

// Insert of the columns, modify and delete by the row's original ID.
TUpdateSQL atualizacaoDe(const QString &aTabela, const QStringList &aColunas)
{
    // For a table T with columns ID and VALOR this gives "insert into T (ID, VALOR) values (:ID,
    // :VALOR)" and "update T set ID = :ID, VALOR = :VALOR where ID = :OLD_ID". Finding the row by
    // OLD_ID rather than ID lets an edit change the ID itself.
    QStringList valores, atribuicoes;
    for (const QString &c : aColunas) {
        valores << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    return TUpdateSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(aTabela, aColunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
                      QStringLiteral("update %1 set %2 where ID = :OLD_ID")
                          .arg(aTabela, atribuicoes.join(QStringLiteral(", "))),
                      QStringLiteral("delete from %1 where ID = :OLD_ID").arg(aTabela));
}

// For columns that have to be there. Where a column is optional the code calls findField instead
// and tests the pointer.
TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

void setInt(TDataSet &ds, const char *aName, int v) { F(ds, aName).setAsInteger(v); }

// -1 for null.
int intOuMenosUm(TDataSet &ds, const char *aName)
{
    TField &f = F(ds, aName);
    return f.isNull() ? -1 : f.asInteger();
}

// Null, zero and negative IDs are replaced by a generated one, while a positive ID stays. That
// lets a caller fix the ID beforehand, for instance to link child rows to it, and keeps an edited
// row from being renumbered.
void novoIdSeFaltar(TDataSet &ds)
{
    TField &id = F(ds, "ID");
    if (id.isNull() || id.asInteger() <= 0)
        id.setAsInteger(ConexaoAtual().IdGenerator());
}

// Runs before a split line is posted. The zero test comes first, so a refused line takes no ID and
// no timestamps.
void rateioSemZero(TDataSet &ds)
{
    if (F(ds, "VALOR").asMoney().isZero()) {
        MostrarInformacao(MsgRateioZero);
        Abort();
    }
    novoIdSeFaltar(ds);
    SetCriadoAtualizado(ds);
}

// No text for an ID of 0 or below. Together with intOuMenosUm, which turns null into -1, an unset
// category or cost centre ends as an empty string without a look-up.
QString planContaStr(int anId) { return anId > 0 && CategoriaAux ? CategoriaAux->GetPlanContaStr(anId) : QString(); }
QString cCustoStr(int anId) { return anId > 0 && CategoriaAux ? CategoriaAux->GetCCustoStr(anId) : QString(); }

// Shared by the stored split lines and the memory tables of camposDeRateio; a dataset that uses it
// must declare both PlanContaStr and CCustoStr.
void textosDoRateio(TDataSet &ds)
{
    F(ds, "PlanContaStr").setAsString(planContaStr(intOuMenosUm(ds, "PLANCONTA_ID")));
    F(ds, "CCustoStr").setAsString(cCustoStr(intOuMenosUm(ds, "CCUSTO_ID")));
}

void origemNumero(TDataSet &ds)
{
    // ORIGEMNUM exists only through the %OrigemNumSql macro, so it is searched for rather than
    // assumed. When it is missing or null the destination is left untouched.
    const TField *origem = ds.findField(QStringLiteral("ORIGEMNUM"));
    TField &destino = F(ds, "ORIGEM_NUMERO");
    if (origem && !origem->isNull())
        destino.setAsInteger(origem->asInteger());
}

// Gives a memory table the columns of a split line, with the names the stored lines use, so that
// textosDoRateio works on both.
void camposDeRateio(TDataSet &ds, bool comId)
{
    if (comId) {
        ds.addField(QStringLiteral("ID"), ftInteger);
        ds.addField(QStringLiteral("PROGRAMACAO_ID"), ftInteger);
    }
    ds.addField(QStringLiteral("PLANCONTA_ID"), ftInteger);
    ds.addField(QStringLiteral("CCUSTO_ID"), ftInteger);
    ds.addField(QStringLiteral("DESCRICAO"), ftString, 100);
    ds.addField(QStringLiteral("VALOR"), ftCurrency);
    ds.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    ds.addCalcField(QStringLiteral("CCustoStr"), ftString, 100);
    ds.onCalcFields = textosDoRateio;
}

} // namespace

// Everything is set up once here and nothing is opened. The order inside a block matters: a macro
// can be given its default only after setHSQL has supplied the text that contains it. Many
// handlers capture this, so the datasets must not fire events after the object is gone.
TProgramacaoData::TProgramacaoData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TProgramacaoData"));
    ProgramacaoData = this;
    // The part after the semicolon is for negative amounts, which appear in parentheses instead of
    // with a minus sign.
    const QString fmtValor = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");

    // One update object per table rather than per query: upProgramacao also serves the
    // installments and upTransferencia those of transfers, since parent and installment are rows
    // of the same table told apart by PARCELA.
    upProgramacao = atualizacaoDe(QStringLiteral("PROGRAMACAO"), ColunasProgramacao);
    upProgramacaoDiv = atualizacaoDe(QStringLiteral("PROGRAMACAO_DIV"), ColunasProgramacaoDiv);
    upTransferencia = atualizacaoDe(QStringLiteral("TRANSFERENCIA"), ColunasTransferencia);
    upHistoricoProg = atualizacaoDe(QStringLiteral("HISTORICO_PROG"), ColunasHistoricoProg);
    upHistoricoTransf = atualizacaoDe(QStringLiteral("HISTORICO_TRANSF"), ColunasHistoricoTransf);

    // The list.
    qrListProgramacao.setObjectName(QStringLiteral("qrListProgramacao"));
    qrListProgramacao.setHSQL(SqlListProgramacao);
    qrListProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("0=0"));
    qrListProgramacao.MacroByName(QStringLiteral("OrigemNumSql")).setValue(OrigemNumNulo);
    // VALOR is declared by hand to carry the display format; the calculated fields after it are
    // filled row by row in listCalcFields.
    qrListProgramacao.addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(fmtValor);
    qrListProgramacao.addCalcField(QStringLiteral("Frequencia_Str"), ftString, 100);
    qrListProgramacao.addCalcField(QStringLiteral("ORIGEM_NUMERO"), ftInteger);
    qrListProgramacao.addCalcField(QStringLiteral("ValorRec"), ftFloat).setDisplayFormat(fmtValor);
    qrListProgramacao.addCalcField(QStringLiteral("ValorDesp"), ftFloat).setDisplayFormat(fmtValor);
    qrListProgramacao.addCalcField(QStringLiteral("ValorDespRec"), ftFloat).setDisplayFormat(fmtValor);
    qrListProgramacao.addCalcField(QStringLiteral("FAVORECIDO"), ftString, 115);
    qrListProgramacao.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    qrListProgramacao.addCalcField(QStringLiteral("CCustoStr"), ftString, 100);
    qrListProgramacao.onCalcFields = [this](TDataSet &ds) { listCalcFields(ds); };

    // One or more schedules being edited.
    qrProgramacao.setObjectName(QStringLiteral("qrProgramacao"));
    qrProgramacao.setHSQL(SqlProgramacao);
    // No row matches this default, so opening the query before a caller has set a condition gives
    // an empty editing set and not the whole table.
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = -1"));
    qrProgramacao.setUpdateObject(&upProgramacao);
    // Edits and posts stay in memory until the updates are applied, which lets an editor be
    // cancelled without touching the database.
    qrProgramacao.setCachedUpdates(true);
    qrProgramacao.addCalcField(QStringLiteral("ValorPago"), ftFloat).setDisplayFormat(fmtValor);
    qrProgramacao.addCalcField(QStringLiteral("ValorDisplay"), ftFloat).setDisplayFormat(fmtValor);
    qrProgramacao.addCalcField(QStringLiteral("ValorRec"), ftFloat).setDisplayFormat(fmtValor);
    qrProgramacao.addCalcField(QStringLiteral("ValorDesp"), ftFloat).setDisplayFormat(fmtValor);
    // Makes a new row an open single schedule of value 0, dated today, that is neither an
    // installment nor a parent of installments. afterInsert calls it as well as onNewRecord and
    // then adds the frequency, the due date and the automatic settlement flags.
    const auto valoresIniciais = [](TDataSet &ds) {
        setInt(ds, "STATUS", saAberto);
        F(ds, "VALOR").setAsFloat(0);
        F(ds, "EMISSAO").setAsDate(Relogio::Hoje());
        F(ds, "COMPETENCIA").setAsDate(Relogio::Hoje());
        F(ds, "MULTA").setAsFloat(0);
        F(ds, "JUROS").setAsFloat(0);
        setInt(ds, "CALC_JUROS", 0);
        setInt(ds, "PARCELA", 0);
        setInt(ds, "QTDE_PARCELAS", 1);
        setInt(ds, "NUM_PARCELA", 1);
        setInt(ds, "TEM_PARCELA", 0);
    };
    qrProgramacao.onNewRecord = valoresIniciais;
    qrProgramacao.afterInsert = [valoresIniciais](TDataSet &ds) {
        valoresIniciais(ds);
        setInt(ds, "BAIXA_AUTOMATICA", 0);
        setInt(ds, "FREQUENCIA_ID", 3);
        F(ds, "VENCIMENTO").setAsDate(Relogio::Hoje());
        setInt(ds, "CONGELAR_BAIXA_AUTO", 0);
    };
    // Fills what the user may leave blank. A number that is null or 0 takes the next free one and
    // an existing number is kept. With FCarimbosDados set, the creation and change times already
    // in the row are left as they are.
    qrProgramacao.beforePost = [this](TDataSet &ds) {
        if (F(ds, "TEM_DIVIDIDO").isNull())
            setInt(ds, "TEM_DIVIDIDO", 0);
        if (F(ds, "NUMERO").isNull() || F(ds, "NUMERO").asInteger() == 0)
            setInt(ds, "NUMERO", ProximoNumero());
        novoIdSeFaltar(ds);
        if (!FCarimbosDados)
            SetCriadoAtualizado(ds);
    };
    qrProgramacao.onCalcFields = [this](TDataSet &ds) { programacaoCalcFields(ds); };

    // Installments.
    qrParcela.setObjectName(QStringLiteral("qrParcela"));
    qrParcela.setSQL(SqlParcela);
    qrParcela.setUpdateObject(&upProgramacao);
    qrParcela.setCachedUpdates(true);
    qrParcela.addCalcField(QStringLiteral("NumParcelaText"), ftString, 30);
    qrParcela.addCalcField(QStringLiteral("PlanContaText"), ftString, 200);
    qrParcela.addCalcField(QStringLiteral("SituacaoStr"), ftString, 20);
    // PARCELA = 1 is the mark that keeps these rows out of the main list and of the occurrence
    // selection, and lets the installment counts find them. Number, due date, value and parent are
    // not set here and have to come from whoever adds the row.
    qrParcela.afterInsert = [](TDataSet &ds) {
        setInt(ds, "STATUS", saAberto);
        setInt(ds, "PARCELA", 1);
        setInt(ds, "TEM_PARCELA", 0);
        setInt(ds, "FREQUENCIA_ID", 1);
        setInt(ds, "BAIXA_AUTOMATICA", 0);
        setInt(ds, "CONGELAR_BAIXA_AUTO", 0);
    };
    qrParcela.beforePost = [](TDataSet &ds) {
        if (F(ds, "TEM_DIVIDIDO").isNull())
            setInt(ds, "TEM_DIVIDIDO", 0);
        novoIdSeFaltar(ds);
        SetCriadoAtualizado(ds);
    };
    qrParcela.onCalcFields = [this](TDataSet &ds) { parcelaCalcFields(ds); };

    // Split lines.
    for (TIBQuery *q : {&qrProgramacaoDiv, &qrParcelaDiv}) {
        // Both split queries share the SQL, the update object and the zero check, so a rule added
        // in this loop holds for schedules and installments alike. The category texts are added
        // below to the schedule's lines only.
        q->setSQL(SqlProgramacaoDiv);
        q->setUpdateObject(&upProgramacaoDiv);
        q->setCachedUpdates(true);
        q->beforePost = rateioSemZero;
    }
    qrProgramacaoDiv.setObjectName(QStringLiteral("qrProgramacaoDiv"));
    qrParcelaDiv.setObjectName(QStringLiteral("qrParcelaDiv"));
    qrProgramacaoDiv.addCalcField(QStringLiteral("PlanContaStr"), ftString, 200);
    qrProgramacaoDiv.addCalcField(QStringLiteral("CCustoStr"), ftString, 100);
    qrProgramacaoDiv.onCalcFields = textosDoRateio;

    // Transfers. A new transfer is open too: without a status it would drop out of every list.
    qrTransferencia.setObjectName(QStringLiteral("qrTransferencia"));
    qrTransferencia.setHSQL(SqlTransferencia);
    qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("t.id = -1"));
    qrTransferencia.setUpdateObject(&upTransferencia);
    qrTransferencia.setCachedUpdates(true);
    qrTransferencia.afterInsert = [](TDataSet &ds) {
        setInt(ds, "STATUS", saAberto);
        setInt(ds, "PARCELA", 0);
        setInt(ds, "QTDE_PARCELAS", 0);
        setInt(ds, "TEM_PARCELA", 0);
        setInt(ds, "BAIXA_AUTOMATICA", 0);
        setInt(ds, "CONGELAR_BAIXA_AUTO", 0);
    };
    // PARCELA is forced to 0 on each post, whatever the row held, and the installment query below
    // forces it to 1. The two sets live in one table, so this flag is what keeps a transfer from
    // turning into an installment.
    qrTransferencia.beforePost = [this](TDataSet &ds) {
        setInt(ds, "PARCELA", 0);
        novoIdSeFaltar(ds);
        if (!FCarimbosDados)
            SetCriadoAtualizado(ds);
    };
    qrParcelaTransf.setObjectName(QStringLiteral("qrParcelaTransf"));
    qrParcelaTransf.setSQL(SqlParcelaTransf);
    qrParcelaTransf.setUpdateObject(&upTransferencia);
    qrParcelaTransf.setCachedUpdates(true);
    qrParcelaTransf.afterInsert = [](TDataSet &ds) {
        setInt(ds, "STATUS", saAberto);
        setInt(ds, "PARCELA", 1);
        setInt(ds, "TEM_PARCELA", 0);
        setInt(ds, "FREQUENCIA_ID", 1);
        setInt(ds, "BAIXA_AUTOMATICA", 0);
        setInt(ds, "CONGELAR_BAIXA_AUTO", 0);
    };
    qrParcelaTransf.beforePost = [](TDataSet &ds) {
        setInt(ds, "PARCELA", 1);
        novoIdSeFaltar(ds);
        SetCriadoAtualizado(ds);
    };
    qrParcelaTransf.addCalcField(QStringLiteral("SituacaoStr"), ftString, 20);
    // A settled installment is the only one with a text here. A cancelled one stays blank, unlike
    // in parcelaCalcFields.
    qrParcelaTransf.onCalcFields = [](TDataSet &ds) {
        F(ds, "SituacaoStr")
            .setAsString(F(ds, "STATUS").asInteger() == saQuitado ? QStringLiteral("Quitada") : QString());
    };

    // Settlement records.
    qrHistoricoProg.setObjectName(QStringLiteral("qrHistoricoProg"));
    qrHistoricoProg.setSQL(SqlHistoricoProg);
    qrHistoricoProg.setUpdateObject(&upHistoricoProg);
    qrHistoricoProg.setCachedUpdates(true);
    qrHistoricoTransf.setObjectName(QStringLiteral("qrHistoricoTransf"));
    qrHistoricoTransf.setSQL(SqlHistoricoTransf);
    qrHistoricoTransf.setUpdateObject(&upHistoricoTransf);
    qrHistoricoTransf.setCachedUpdates(true);
    // Settlement records of both kinds get an ID and timestamps in the same way; the set to be
    // edited is chosen by the pId parameter.
    for (TIBQuery *q : {&qrHistoricoProg, &qrHistoricoTransf})
        q->beforePost = [](TDataSet &ds) {
            novoIdSeFaltar(ds);
            SetCriadoAtualizado(ds);
        };

    qrListHistorico.setObjectName(QStringLiteral("qrListHistorico"));
    qrListHistorico.setHSQL(SqlListHistorico);
    // A condition that is false for every row, so that an opening before AbrirContasPagas reads no
    // history.
    qrListHistorico.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("0=1"));
    for (const char *nome : {"MultaEJuros", "ValorSoma", "ValorRec", "ValorDesp"})
        qrListHistorico.addCalcField(QString::fromLatin1(nome), ftFloat).setDisplayFormat(fmtValor);
    qrListHistorico.addCalcField(QStringLiteral("ObsNotas"), ftString, 2000);
    qrListHistorico.onCalcFields = [this](TDataSet &ds) { historicoCalcFields(ds); };

    qrListResumoProg.setObjectName(QStringLiteral("qrListResumoProg"));
    qrListResumoProg.setHSQL(SqlListResumoProg);
    qrListResumoProg.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("0=0"));
    qrListResumoProg.MacroByName(QStringLiteral("ProjCartao")).setValue(QStringLiteral("0=0"));
    qrListResumoProg.MacroByName(QStringLiteral("OrderBy")).setValue(QStringLiteral("order by pl.VENCIMENTO, pl.TIPO"));
    qrListResumoProg.MacroByName(QStringLiteral("OrigemNumSql")).setValue(OrigemNumNulo);
    qrListResumoProg.MacroByName(QStringLiteral("ProgCacheListName")).setValue(QStringLiteral("PROGCACHELIST"));
    qrListResumoProg.addCalcField(QStringLiteral("ORIGEM_NUMERO"), ftInteger);
    // The summary reads thousands of rows: its two fields are found once per opening.
    auto origemResumo = std::make_shared<std::pair<TField *, TField *>>();
    // Reopening can rebuild the query's fields, so the pointers kept from the last opening are
    // dropped before they could dangle. The shared pointer is held by both handlers and lives as
    // long as they do.
    qrListResumoProg.beforeOpen = [origemResumo](TDataSet &) { *origemResumo = {nullptr, nullptr}; };
    qrListResumoProg.onCalcFields = [origemResumo](TDataSet &ds) {
        auto &[origem, destino] = *origemResumo;
        // The destination tells whether the look-up was done. The source cannot serve for that,
        // because it may rightly stay null when the query has no such column.
        if (!destino) {
            origem = ds.findField(QStringLiteral("ORIGEMNUM"));
            destino = &F(ds, "ORIGEM_NUMERO");
        }
        if (origem && !origem->isNull())
            destino->setAsInteger(origem->asInteger());
    };

    qrFindProgramacao.setObjectName(QStringLiteral("qrFindProgramacao"));
    qrFindProgramacao.setHSQL(SqlFindProgramacao);
    qrFindProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = -1"));

    qrParcelasMasterDetail.setObjectName(QStringLiteral("qrParcelasMasterDetail"));
    qrParcelasMasterDetail.setHSQL(SqlParcelasMasterDetail);
    qrParcelasMasterDetail.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("0=0"));

    qrViewTipoDoc.setObjectName(QStringLiteral("qrViewTipoDoc"));
    qrViewTipoDoc.setSQL(SqlViewTipoDoc);

    // Memory tables.
    mtbResumoProg.setObjectName(QStringLiteral("mtbResumoProg"));
    // The columns up to here are those a caller's own summary table gets too. The ones added below
    // belong to this table, and ColunasResumo passes over those that another table lacks.
    CamposResumo(mtbResumoProg);
    for (const char *nome : {"Status", "Banco_ID"})
        mtbResumoProg.addField(QString::fromLatin1(nome), ftInteger);
    mtbResumoProg.addField(QStringLiteral("TipoStr"), ftString, 50);
    mtbResumoProg.addField(QStringLiteral("VencimentoStr"), ftString, 30);
    mtbResumoProg.addField(QStringLiteral("ShortVencimento"), ftString, 10);
    mtbResumoProg.addField(QStringLiteral("Aviso"), ftString, 100);
    mtbResumoProg.addField(QStringLiteral("Cotacao"), ftCurrency);
    mtbResumoProg.addField(QStringLiteral("Residuo"), ftCurrency);
    mtbResumoProg.addField(QStringLiteral("Titular"), ftString, 100);
    mtbResumoProg.addField(QStringLiteral("Tit_CPFCNPJ"), ftString, 20);
    mtbResumoProg.addField(QStringLiteral("Banco_Nome"), ftString, 100);
    mtbResumoProg.addCalcField(QStringLiteral("ValorReceita"), ftCurrency);
    mtbResumoProg.addCalcField(QStringLiteral("ValorDespesa"), ftCurrency);
    mtbResumoProg.addCalcField(QStringLiteral("DataSemana"), ftDate);
    mtbResumoProg.addCalcField(QStringLiteral("DataSemanaStr"), ftString, 10);
    // Found on the first row: the table's fields are declared and kept, and by name on every
    // row of a long summary the look-ups cost more than the calculation.
    auto camposResumo = std::make_shared<std::vector<TField *>>();
    mtbResumoProg.onCalcFields = [camposResumo](TDataSet &ds) {
        // The names in the loop below must keep the order of these constants, since each constant
        // is the position of its field in the vector.
        enum { cTipo, cValorFinal, cReceita, cDespesa, cVencimento, cSemana, cSemanaStr };
        std::vector<TField *> &c = *camposResumo;
        if (c.empty())
            for (const char *n : {"Tipo", "ValorFinal", "ValorReceita", "ValorDespesa", "Vencimento", "DataSemana",
                                  "DataSemanaStr"})
                c.push_back(&F(ds, n));
        const int tipo = c[cTipo]->asInteger();
        const Money final = c[cValorFinal]->asMoney();
        // ValorFinal already carries its sign, so an outgoing row of 150 stores -150 and shows up
        // as -150 under ValorDespesa, with ValorReceita at 0.
        const bool entra = tipo == taCReceber || tipo == taTransfDestino;
        c[cReceita]->setAsMoney(entra ? final : Money());
        c[cDespesa]->setAsMoney(entra ? Money() : final);
        const QDate venc = c[cVencimento]->asDate();
        // dayOfWeek counts from Monday as 1 to Sunday as 7, so a Thursday moves back 3 days and a
        // Sunday 6, both to the Monday of their week. Rows can then be grouped by week on this
        // date; without a due date it stays empty.
        const QDate segunda = venc.isValid() ? venc.addDays(1 - venc.dayOfWeek()) : QDate();
        c[cSemana]->setAsDate(segunda);
        c[cSemanaStr]->setAsString(segunda.isValid() ? segunda.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    };
    mtbResProgChart.setObjectName(QStringLiteral("mtbResProgChart"));
    // One row per day, written by AtualizarResProgChart; DataStr is the short label for the axis.
    mtbResProgChart.addField(QStringLiteral("Data"), ftDate).setDisplayFormat(QStringLiteral("dd/mm"));
    mtbResProgChart.addField(QStringLiteral("Saldo"), ftCurrency)
        .setDisplayFormat(QStringLiteral("#,#,#,#0;(#,#,#,#0)"));
    mtbResProgChart.addCalcField(QStringLiteral("DataStr"), ftString, 10);
    mtbResProgChart.onCalcFields = [](TDataSet &ds) {
        const QDate d = F(ds, "Data").asDate();
        F(ds, "DataStr").setAsString(d.isValid() ? d.toString(QStringLiteral("dd/MM")) : QString());
    };

    mtbBaixaAutoResProg.setObjectName(QStringLiteral("mtbBaixaAutoResProg"));
    for (const char *nome : {"ID", "Tipo", "Frequencia_ID", "Acao", "Parcela", "Programacao_ID"})
        mtbBaixaAutoResProg.addField(QString::fromLatin1(nome), ftInteger);
    mtbBaixaAutoResProg.addField(QStringLiteral("Conta"), ftString, 100);
    mtbBaixaAutoResProg.addField(QStringLiteral("Favorecido"), ftString, 115);
    mtbBaixaAutoResProg.addField(QStringLiteral("Vencimento"), ftDate);
    mtbBaixaAutoResProg.addField(QStringLiteral("Descricao"), ftString, 100);
    mtbBaixaAutoResProg.addField(QStringLiteral("Valor"), ftCurrency);
    mtbBaixaAutoResProg.addField(QStringLiteral("PlanContaStr"), ftString, 200);
    mtbBaixaAutoResProg.addField(QStringLiteral("MultaEJuros"), ftCurrency);
    mtbBaixaAutoResProg.addField(QStringLiteral("ValorFinal"), ftCurrency);
    // Each new row begins with no action chosen.
    mtbBaixaAutoResProg.onNewRecord = [](TDataSet &ds) { setInt(ds, "Acao", 0); };

    mtbHistorico.setObjectName(QStringLiteral("mtbHistorico"));
    for (const char *nome : {"CLIENTE_ID", "CONTA_ID", "Conta_IDOri", "PLANCONTA_ID", "CCUSTO_ID", "PROGRAMACAO_ID",
                             "TIPO", "TIPOPGTO_ID", "TipoDoc_ID", "TipoDoc_IdOri", "LANCAMENTO_ID"})
        mtbHistorico.addField(QString::fromLatin1(nome), ftInteger);
    mtbHistorico.addField(QStringLiteral("DESCRICAO"), ftString, 100);
    mtbHistorico.addField(QStringLiteral("DescricaoOri"), ftString, 100);
    mtbHistorico.addField(QStringLiteral("NOTAS"), ftString, 2000);
    for (const char *nome : {"VENCIMENTO", "DATA_PAGAMENTO", "COMPETENCIA", "CompetenciaOri", "emissao"})
        mtbHistorico.addField(QString::fromLatin1(nome), ftDate);
    for (const char *nome : {"VALOR", "JUROS", "MULTA", "DESCONTO", "VALOR_PAGO", "Cotacao"})
        mtbHistorico.addField(QString::fromLatin1(nome), ftCurrency);
    mtbHistorico.addField(QStringLiteral("NumeroDoc"), ftString, 20);
    mtbHistorico.addField(QStringLiteral("Numero"), ftString, 20);
    mtbHistorico.addField(QStringLiteral("NumLancamento"), ftString, 20);

    mtbHistoricoDiv.setObjectName(QStringLiteral("mtbHistoricoDiv"));
    // Ids of their own, so that the split editor can tell a line it edits from a new one.
    camposDeRateio(mtbHistoricoDiv, true);
    // Only the ID is seen to here. A line of value 0 is accepted, unlike in the stored split lines
    // and in mtbParcelaDiv.
    mtbHistoricoDiv.beforePost = novoIdSeFaltar;
    mtbParcelaDiv.setObjectName(QStringLiteral("mtbParcelaDiv"));
    camposDeRateio(mtbParcelaDiv, true);
    mtbParcelaDiv.addField(QStringLiteral("NUMERODOC"), ftString, 20);
    mtbParcelaDiv.addField(QStringLiteral("Apagar"), ftBoolean);
    mtbParcelaDiv.afterInsert = [](TDataSet &ds) { F(ds, "Apagar").setAsBoolean(false); };
    mtbParcelaDiv.beforePost = [](TDataSet &ds) {
        // A line marked for deletion may have the value 0, since it is on its way out; a line that
        // stays may not.
        if (!F(ds, "Apagar").asBoolean() && F(ds, "VALOR").asMoney().isZero()) {
            MostrarInformacao(MsgRateioZero);
            Abort();
        }
        novoIdSeFaltar(ds);
    };

    mtbProgDivRes.setObjectName(QStringLiteral("mtbProgDivRes"));
    mtbProgDivRes.addField(QStringLiteral("PlanConta_ID"), ftInteger);
    mtbProgDivRes.addField(QStringLiteral("CCusto_ID"), ftInteger);
    mtbProgDivRes.addField(QStringLiteral("Historico"), ftString, 100);
    mtbProgDivRes.addField(QStringLiteral("Valor"), ftCurrency);
}

TProgramacaoData::~TProgramacaoData()
{
    // If another instance has registered itself since, its pointer must survive this one.
    if (ProgramacaoData == this)
        ProgramacaoData = nullptr;
}

void TProgramacaoData::SetDialogos(const TDialogosProgramacao &aDialogos) { g_dialogos = aDialogos; }

const TDialogosProgramacao &TProgramacaoData::Dialogos() { return g_dialogos; }

// ---------------------------------------------------------------------------------------
// Lists

void TProgramacaoData::AbrirLista(const QString &aCondicao)
{
    const CursorOcupado cursor;
    // The ID of the current row is remembered so that a refresh returns to it. With a closed or
    // empty list it is -1, and then, or when the row no longer meets the condition, the list
    // starts at its first row.
    const int lembrado = qrListProgramacao.active() && !qrListProgramacao.isEmpty()
        ? F(qrListProgramacao, "ID").asInteger()
        : -1;
    // The screen is detached during the reload so it does not follow each step. Both the normal
    // and the error path must switch it on again, or the grids would stay frozen after a failed
    // query.
    qrListProgramacao.disableControls();
    try {
        qrListProgramacao.close();
        qrListProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(aCondicao);
        qrListProgramacao.open();
        if (lembrado < 0 || !qrListProgramacao.locate(QStringLiteral("ID"), lembrado))
            qrListProgramacao.first();
    } catch (...) {
        qrListProgramacao.enableControls();
        throw;
    }
    qrListProgramacao.enableControls();
}

namespace {
// Builds the filter shared by the list openers. Status is compared in every case, while -1 for
// type or client means that no such restriction is wanted.
QString condicaoLista(int aStatus, int aTipo, const QList<int> &aContasId, int aClienteId)
{
    return CondicaoSQL()
        .Igual(QStringLiteral("pl.status"), aStatus)
        .IgualSeDefinido(QStringLiteral("pl.tipo"), aTipo)
        .Em(QStringLiteral("pl.Conta_ID"), aContasId)
        .IgualSeDefinido(QStringLiteral("pl.Cliente_ID"), aClienteId)
        .Texto();
}
} // namespace

void TProgramacaoData::AbrirListaCPagar(const QList<int> &aContasId, int aClienteId)
{
    AbrirLista(condicaoLista(saAberto, taCPagar, aContasId, aClienteId));
}

void TProgramacaoData::AbrirListaCReceber(const QList<int> &aContasId, int aClienteId)
{
    AbrirLista(condicaoLista(saAberto, taCReceber, aContasId, aClienteId));
}

void TProgramacaoData::AbrirListaTransfProg(const QList<int> &aContasId)
{
    // The transfer list takes no client, hence the -1.
    AbrirLista(condicaoLista(saAberto, taTransfOrigem, aContasId, -1));
}

void TProgramacaoData::AbrirListaProgramacao(const QList<int> &aContasId, int aClienteId, int aStatus)
{
    // Any kind of schedule in the given status; the -1 leaves the type open.
    AbrirLista(condicaoLista(aStatus, -1, aContasId, aClienteId));
}

void TProgramacaoData::AbrirListaCancelado(const QList<int> &aContasId, int aClienteId)
{
    AbrirLista(condicaoLista(saCancelado, -1, aContasId, aClienteId));
}

void TProgramacaoData::FiltrarListaProgDataRep(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                                               int aTipo, int aRepId, int aMoedaId)
{
    // The currency test uses the alias ct, which works because the list's SQL joins the account
    // under that name. Renaming an alias there breaks conditions built here.
    AbrirLista(CondicaoSQL()
                   .Igual(QStringLiteral("pl.status"), saAberto)
                   .IgualSeDefinido(QStringLiteral("pl.tipo"), aTipo)
                   .DataDe(QStringLiteral("pl.vencimento"), De)
                   .DataAte(QStringLiteral("pl.vencimento"), Ate)
                   .Em(QStringLiteral("pl.Conta_ID"), aContasId)
                   .IgualSeDefinido(QStringLiteral("pl.responsavel_id"), aRepId)
                   .IgualSeDefinido(QStringLiteral("ct.moeda_id"), aMoedaId)
                   .Texto());
}

void TProgramacaoData::AbrirContasPagas(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                                        const QList<int> *aPlanContasId, int aTipo, int aClienteId)
{
    // A call that arrives while the history is being opened returns without changing anything,
    // because it would replace the condition of a query in progress. The flag is cleared on the
    // error path as well, otherwise one failure would block later openings.
    if (FExecutandoQr)
        return;
    FExecutandoQr = true;
    try {
        const CursorOcupado cursor;
        CondicaoSQL cond;
        // Account, date and client are tested on the transaction, and the kind on the settlement
        // record. The period is therefore the one in which money moved, not the one in which the
        // schedules were due.
        cond.Em(QStringLiteral("l.conta_id"), aContasId)
            .DataDe(QStringLiteral("l.data"), De)
            .DataAte(QStringLiteral("l.data"), Ate)
            .IgualSeDefinido(QStringLiteral("h.tipo"), aTipo)
            .IgualSeDefinido(QStringLiteral("l.cliente_id"), aClienteId);
        // A null pointer means no category filter at all, while a list is passed on as a condition
        // even when it is empty.
        if (aPlanContasId)
            cond.Em(QStringLiteral("l.planconta_id"), *aPlanContasId);
        qrListHistorico.close();
        qrListHistorico.MacroByName(QStringLiteral("Condition1")).setValue(cond.Texto());
        qrListHistorico.open();
    } catch (...) {
        FExecutandoQr = false;
        throw;
    }
    FExecutandoQr = false;
}

// ---------------------------------------------------------------------------------------
// Installments

namespace {
// Runs one of the two counting statements; both have to name their parameters pId and pStatus.
int contar(const QString &aSql, int anId, int aStatus)
{
    return ConsultarValor(aSql, {{QStringLiteral("pId"), anId}, {QStringLiteral("pStatus"), aStatus}}).toInt();
}
} // namespace

bool TProgramacaoData::TemMaisParcelas(int aProgId) { return GetTotalParcAbertas(aProgId) > 0; }

bool TProgramacaoData::TransfTemMaisParcelas(int aTransfID) { return GetTotalParcTransfAbertas(aTransfID) > 0; }

// Cancelled installments count neither here nor in TemParcelasFechadas, so a parent can have
// installments and still give no to both questions.
int TProgramacaoData::GetTotalParcAbertas(int aProgId) { return contar(SqlParcelasDe, aProgId, saAberto); }

int TProgramacaoData::GetTotalParcTransfAbertas(int aTransfId)
{
    return contar(SqlParcelasTransfDe, aTransfId, saAberto);
}

bool TProgramacaoData::TemParcelasFechadas(int aProgId) { return contar(SqlParcelasDe, aProgId, saQuitado) > 0; }

bool TProgramacaoData::TemParcTransfFechadas(int aTransfId)
{
    return contar(SqlParcelasTransfDe, aTransfId, saQuitado) > 0;
}

// Reads the rows in place, so the current row and its scroll events stay as they were.
int TProgramacaoData::ProxParcelaDe(TDataSet &aQuery)
{
    // Gives the ID of the open installment with the earliest due date, or -1 when the set is
    // closed or has no open one.
    if (!aQuery.active())
        return -1;
    const int id = F(aQuery, "ID").index();
    const int status = F(aQuery, "STATUS").index();
    const int venc = F(aQuery, "VENCIMENTO").index();
    const TField *apagar = aQuery.findField(QStringLiteral("APAGAR"));
    int melhor = -1;
    QDate melhorData;
    const int n = aQuery.recordCount();
    for (int r = 0; r < n; ++r) {
        // A null status converts to 0, so it is ruled out before the comparison instead of passing
        // for a real value.
        const QVariant st = aQuery.valueAt(r, status);
        if (!st.isValid() || st.isNull() || st.toInt() != saAberto)
            continue;
        // An installment marked for deletion is no longer the next one.
        if (apagar && aQuery.valueAt(r, apagar->index()).toInt() == 1)
            continue;
        const QDate d = aQuery.valueAt(r, venc).toDate();
        // The first candidate is taken as it is; after that only a strictly earlier date wins, so
        // equal dates keep the first row. With due days 10, 5 and 5 the second row is returned. A
        // row without a date is kept only until a dated one appears.
        if (melhor < 0 || (d.isValid() && (!melhorData.isValid() || d < melhorData))) {
            melhor = aQuery.valueAt(r, id).toInt();
            melhorData = d;
        }
    }
    return melhor;
}

// The parent's ID is not used: the answer comes from the rows that qrParcela holds at the moment,
// including unsaved edits, so the query has to be open on the right parent.
int TProgramacaoData::GetProxParcelaWithQrParcela(int /*aProgId*/) { return ProxParcelaDe(qrParcela); }

int TProgramacaoData::GetProxParcelaWithQrParcelaTransf(int /*aTransfId*/) { return ProxParcelaDe(qrParcelaTransf); }

void TProgramacaoData::FecharResProgramacao() { FecharDataSet(mtbResumoProg); }

// Run in the caller's transaction, the query also sees numbers inserted there and not yet
// committed.
int TProgramacaoData::ProximoNumero(fb::Transaction *aTransacao)
{
    return ConsultarValor(aTransacao, SqlProxNumero).toInt();
}

namespace {
const QString SqlHistoricoAgIds = QStringLiteral(
    "select PROGRAMACAO_ID from HISTORICO_PROG where LANCAMENTO_ID = :pId and PROGRAMACAO_ID is not null order by ID");
}

// One transaction can settle several schedules, hence a list. Records without a schedule are left
// out, and the order is that of the records' IDs.
QList<int> TProgramacaoData::FindHistoricoAgIds(int anIdLanc)
{
    QList<int> ids;
    for (const QVariantList &r : ConsultarLinhas(SqlHistoricoAgIds, {{QStringLiteral("pId"), anIdLanc}}))
        ids << r.value(0).toInt();
    return ids;
}

// ---------------------------------------------------------------------------------------
// Calculated fields

void TProgramacaoData::listCalcFields(TDataSet &ds)
{
    const int tipo = F(ds, "TIPO").asInteger();
    const Money valor = F(ds, "VALOR").asMoney();
    // A row with TEM_PARCELA = 1 stands for its whole series. Its frequency gets the number of
    // installments, such as "Mensal (12x)", and its category reads "(parcelado...)" because each
    // installment can have its own.
    const bool pai = F(ds, "TEM_PARCELA").asInteger() == 1;
    QString freq = F(ds, "FREQUENCIA_NOME").asString();
    if (pai)
        freq += QStringLiteral(" (") + QString::number(F(ds, "QTDE_PARCELAS").asInteger()) + QStringLiteral("x)");
    F(ds, "Frequencia_Str").setAsString(freq);
    origemNumero(ds);
    // Transfers appear in neither of these two columns, so income and expense totals are not
    // inflated by money moving between accounts. ValorDespRec does include them, negative when
    // money leaves and positive when it arrives. A bill of 80 gives 0, -80 and -80.
    F(ds, "ValorRec").setAsMoney(tipo == taCReceber ? valor : Money());
    F(ds, "ValorDesp").setAsMoney(tipo == taCPagar ? -valor : Money());
    F(ds, "ValorDespRec").setAsMoney(tipo == taCReceber || tipo == taTransfDestino ? valor : -valor);
    // Transfers end here: the payee comes from the view, and a fixed text replaces category and
    // cost centre.
    if (tipo == taTransfOrigem || tipo == taTransfDestino) {
        F(ds, "FAVORECIDO").setAsString(F(ds, "FAVORECIDO_VIEW").asString());
        F(ds, "PlanContaStr").setAsString(TextoTransferencia);
        F(ds, "CCustoStr").setAsString(TextoTransferencia);
        return;
    }
    const QString nome = F(ds, "CLI_NOME").asString();
    // A client name made only of blanks counts as missing, and the legal name is shown instead.
    F(ds, "FAVORECIDO").setAsString(nome.trimmed().isEmpty() ? F(ds, "CLI_RAZAOSOCIAL").asString() : nome);
    F(ds, "PlanContaStr").setAsString(pai ? TextoParcelado : planContaStr(intOuMenosUm(ds, "PLANCONTA_ID")));
    F(ds, "CCustoStr").setAsString(cCustoStr(intOuMenosUm(ds, "CCUSTO_ID")));
}

void TProgramacaoData::programacaoCalcFields(TDataSet &ds)
{
    const int tipo = F(ds, "TIPO").asInteger();
    const Money valor = F(ds, "VALOR").asMoney();
    F(ds, "ValorPago").setAsMoney(F(ds, "STATUS").asInteger() == saQuitado ? valor : Money());
    // Only ValorDisplay is negative for a bill. ValorDesp is positive here, while the column of
    // the same name in listCalcFields is negative, so the two cannot be swapped in a total. A bill
    // of 80 gives ValorDisplay -80 and ValorDesp 80.
    F(ds, "ValorDisplay").setAsMoney(tipo == taCPagar ? -valor : valor);
    F(ds, "ValorRec").setAsMoney(tipo == taCReceber ? valor : Money());
    F(ds, "ValorDesp").setAsMoney(tipo == taCPagar ? valor : Money());
}

// "00012-2/5": the parent's number (the one being edited, else the installment's own copy
// of it), the installment's number and how many there are.
QString TProgramacaoData::NumParcelaTexto(TDataSet &ds)
{
    int numero = F(ds, "NUMERO").asInteger();
    // The edited parent is used only when it is this installment's own; qrProgramacao may be open
    // on a different schedule. A number changed there but not yet saved thus shows at once on the
    // installments.
    if (qrProgramacao.active() && !qrProgramacao.isEmpty()
        && F(qrProgramacao, "ID").asInteger() == F(ds, "PROGRAMACAO_ID").asInteger()
        && !F(qrProgramacao, "NUMERO").isNull())
        numero = F(qrProgramacao, "NUMERO").asInteger();
    return QStringLiteral("%1-%2/%3")
        .arg(numero, 5, 10, QLatin1Char('0'))
        .arg(F(ds, "NUM_PARCELA").asInteger())
        .arg(F(ds, "QTDE_PARCELAS").asInteger());
}

void TProgramacaoData::parcelaCalcFields(TDataSet &ds)
{
    F(ds, "NumParcelaText").setAsString(NumParcelaTexto(ds));
    const int status = F(ds, "STATUS").asInteger();
    F(ds, "SituacaoStr")
        .setAsString(status == saQuitado ? QStringLiteral("Quitada")
                                         : status == saCancelado ? QStringLiteral("Cancelada") : QString());
    // With split lines there is no single category to name, so a fixed text takes its place.
    F(ds, "PlanContaText")
        .setAsString(F(ds, "QTDE_DIV").asInteger() > 0 ? QStringLiteral("(rateio...)")
                                                        : planContaStr(intOuMenosUm(ds, "PLANCONTA_ID")));
}

void TProgramacaoData::historicoCalcFields(TDataSet &ds)
{
    try {
        F(ds, "MultaEJuros").setAsMoney(F(ds, "MULTA").asMoney() + F(ds, "JUROS").asMoney());
        // A cancelled transaction keeps its row in the history but counts as 0 in all three amount
        // columns, so the footer sums leave it out.
        const bool cancelado = F(ds, "LANC_STATUS").asInteger() == 2;
        const Money pago = cancelado ? Money() : F(ds, "VALOR_PAGO").asMoney();
        const int tipo = F(ds, "TIPO").asInteger();
        F(ds, "ValorSoma").setAsMoney(pago);
        F(ds, "ValorRec").setAsMoney(tipo == taCReceber ? pago : Money());
        // Paid bills are negative here and received amounts positive in ValorRec, while ValorSoma
        // has no sign at all: a bill paid with 80 shows ValorSoma 80 and ValorDesp -80.
        F(ds, "ValorDesp").setAsMoney(tipo == taCPagar ? -pago : Money());
        const QString notas = F(ds, "NOTAS").asString();
        // The notes stand in for a blank description only. When the description has text, ObsNotas
        // stays empty so that nothing is shown twice.
        F(ds, "ObsNotas").setAsString(F(ds, "DESCRICAO").asString().trimmed().isEmpty() && !notas.trimmed().isEmpty()
                                          ? notas
                                          : QString());
    } catch (const std::exception &) {
        // A row that cannot be worked out shows its stored columns only.
    }
}

// ---------------------------------------------------------------------------------------
// Occurrence cache

namespace {

// A schedule owns the rows of kinds 0 and 1, a transfer those of kind 2: migrated data can
// repeat an id across the two tables.
const QString SqlDelCacheProg = QStringLiteral(
    "delete from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :pId and TIPO in (0, 1)");
const QString SqlDelCacheTransf = QStringLiteral(
    "delete from PROGRAMACAO_CACHE where PROGRAMACAO_ID = :pId and TIPO = 2");
// Cache rows take their IDs from a sequence of their own; PROGRAMACAO_ID together with TIPO leads
// back to the item they repeat.
const QString SqlInsCache = QStringLiteral(
    "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO)"
    " values (next value for seq_id_prog_cache, :pTipo, :pId, :pNum, :pVenc)");
// Every open plain schedule and transfer with the latest date and highest number cached.
// Looked up per item along the PROGRAMACAO_ID index ("TIPO + 0" keeps the engine off the
// index on TIPO, which matches most rows): a grouped join read the whole cache each time.
const QString SqlItensDoCache = QStringLiteral(
    "select p.ID, p.TIPO, p.FREQUENCIA_ID, p.VENCIMENTO,\n"
    "  (select max(c.VENCIMENTO) from PROGRAMACAO_CACHE c where c.PROGRAMACAO_ID = p.ID and c.TIPO + 0 in (0, 1)),\n"
    "  (select max(c.NUM_PARCELA) from PROGRAMACAO_CACHE c where c.PROGRAMACAO_ID = p.ID and c.TIPO + 0 in (0, 1))\n"
    "from PROGRAMACAO p\n"
    "where p.STATUS = 0 and coalesce(p.TEM_PARCELA, 0) = 0 and coalesce(p.PARCELA, 0) = 0 and p.TIPO in (0, 1)\n"
    "union all\n"
    "select t.ID, 2, t.FREQUENCIA_ID, t.VENCIMENTO,\n"
    "  (select max(c.VENCIMENTO) from PROGRAMACAO_CACHE c where c.PROGRAMACAO_ID = t.ID and c.TIPO + 0 = 2),\n"
    "  (select max(c.NUM_PARCELA) from PROGRAMACAO_CACHE c where c.PROGRAMACAO_ID = t.ID and c.TIPO + 0 = 2)\n"
    "from TRANSFERENCIA t\n"
    "where t.STATUS = 0 and coalesce(t.TEM_PARCELA, 0) = 0 and coalesce(t.PARCELA, 0) = 0");
// Sums over the occurrences; %1 is a condition built by CondicaoSQL.
const QString SqlTotalProg = QStringLiteral("select sum(pl.VALOR) from PROGCACHELIST pl where %1");

// How many occurrences a rebuild stores, by kind, before the interval divides them.
int rowsPorTipo(TTipoFrequencia aTipo)
{
    // The figures are for a step of one unit. ReconstruirProgCache divides them by the interval,
    // so a monthly item repeated every 3 months stores 12 / 3 = 4 rows. Yearly and one-off items
    // store a single row.
    switch (aTipo) {
    case tfDiario: return 90;
    case tfSemanal: return 26;
    case tfMensal: return 12;
    case tfAnual:
    case tfUnica: break;
    }
    return 1;
}

// Inserts occurrences through one prepared statement.
class InsercaoCache
{
public:
    // Kind and owner are bound once, and Inserir changes only number and date between executions.
    // This spares a parse of the statement for each row of a long series.
    InsercaoCache(int anId, int aTipo, fb::Transaction *aTransacao) : FSt(preparar(aTransacao))
    {
        FSt->setParam(QStringLiteral("pTipo"), aTipo);
        FSt->setParam(QStringLiteral("pId"), anId);
    }
    void Inserir(int aNumero, const QDate &aVencimento)
    {
        FSt->setParam(QStringLiteral("pNum"), aNumero);
        FSt->setParam(QStringLiteral("pVenc"), aVencimento);
        FSt->execute();
    }

private:
    // Without a transaction the statement runs on the shared connection's own. With one, it is
    // started if needed and the statement is bound to it, so the rows stand or fall with the
    // caller's other writes. That transaction must outlive the inserter.
    static std::unique_ptr<fb::Statement> preparar(fb::Transaction *aTransacao)
    {
        if (!aTransacao)
            return CriarIBSQL(SqlInsCache);
        aTransacao->startIfNeeded();
        auto st = std::make_unique<fb::Statement>(aTransacao->database(), *aTransacao);
        st->prepare(SqlInsCache);
        return st;
    }
    std::unique_ptr<fb::Statement> FSt;
};

} // namespace

// The flag picks the statement by kind. Passing the wrong one removes the rows of an unrelated
// item that happens to have the same ID in the other table.
void TProgramacaoData::DelFromProgCache(int aProgID, bool Transferencia, fb::Transaction *aTransacao)
{
    ExecutarComando(aTransacao, Transferencia ? SqlDelCacheTransf : SqlDelCacheProg,
                    {{QStringLiteral("pId"), aProgID}});
}

// Replaces the cached series of one item, to be used when its date or rule has changed. It returns
// how many rows were stored, which is fewer than planned when the rule does not move the date, as
// for a single occurrence.
int TProgramacaoData::ReconstruirProgCache(int anId, int aTipo, int aPrimeiroNumero, const TFrequencia &aFrequencia,
                                           const QDate &aVencimento, fb::Transaction *aTransacao)
{
    // Another transaction is its owner's to end; only the shared one is a unit here.
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    DelFromProgCache(anId, aTipo == taTransfOrigem, aTransacao);
    // The division is a whole one: every 2 weeks gives 26 / 2 = 13 rows, and every 100 days gives
    // 90 / 100 = 0, which the outer max raises to 1 so that the first due date is stored in any
    // case. The inner max keeps an interval of 0 from dividing by zero.
    const int quantos = std::max(1, rowsPorTipo(aFrequencia.Tipo()) / std::max(1, aFrequencia.Intervalo()));
    InsercaoCache ins(anId, aTipo, aTransacao);
    QDate venc = aVencimento;
    int feitos = 0;
    while (feitos < quantos) {
        // Numbers follow the dates without gaps from the first number given, so 4 rows from number
        // 3 are 3, 4, 5 and 6.
        ins.Inserir(aPrimeiroNumero + feitos, venc);
        ++feitos;
        const QDate proximo = aFrequencia.ProximoVencimento(venc);
        if (proximo <= venc)
            break;  // a step that does not move the date ends the series
        venc = proximo;
    }
    // Reached only when the old rows are gone and all new ones are in, so an error on the way does
    // not confirm a half-built series.
    if (unidade)
        unidade->Confirmar();
    return feitos;
}

int TProgramacaoData::EstenderProgCache(int anId, int aTipo, const QDate &aAte, int aPrimeiroNumero,
                                        const TFrequencia &aFrequencia, const QDate &aInicio)
{
    // Adds to a series without deleting anything, so the start has to be the first date not yet
    // stored. An invalid start or one past the limit is not an error; there is simply nothing to
    // add.
    if (!aInicio.isValid() || aInicio > aAte)
        return 0;
    TransacaoUnica unidade;
    InsercaoCache ins(anId, aTipo, nullptr);
    QDate venc = aInicio;
    int feitos = 0;
    // The limit date itself is included. A weekly series from the 10th to the 24th stores the
    // 10th, 17th and 24th and returns 3.
    while (venc <= aAte) {
        ins.Inserir(aPrimeiroNumero + feitos, venc);
        ++feitos;
        const QDate proximo = aFrequencia.ProximoVencimento(venc);
        // Without this exit a rule that returns the same or an earlier date would keep the loop
        // running forever.
        if (proximo <= venc)
            break;
        venc = proximo;
    }
    unidade.Confirmar();
    return feitos;
}

void TProgramacaoData::VerificarProgCache(const QDate & /*DataDe*/, const QDate &DataAte)
{
    // The rules are loaded before the loop because each item looks its own up by ID.
    if (CategoriaData)
        CategoriaData->LoadFrequencias();
    const CursorOcupado cursor;
    // One unit spans all items, so the period is extended for every item or, after an error,
    // confirmed for none. Each call of EstenderProgCache opens its own unit inside this one.
    TransacaoUnica unidade;
    for (const QVariantList &r : ConsultarLinhas(SqlItensDoCache)) {
        // Columns 4 and 5 are the latest cached date and the highest cached number. Both are null
        // for an item that has no rows yet.
        const bool temLinhas = !r[4].isNull() && r[4].isValid();
        const QDate ultimo = r[4].toDate();
        // Most calls end here for an item already cached up to the end date, which makes repeated
        // checks of the same period cheap in writes.
        if (temLinhas && ultimo >= DataAte)
            continue;
        // An item whose frequency is unknown, or any item while CategoriaData is missing, is
        // treated as happening once.
        const std::shared_ptr<TFrequencia> freq = CategoriaData ? CategoriaData->FrequenciaById(r[2].toInt()) : nullptr;
        const TFrequencia unica(tfUnica, 1);
        const TFrequencia &regra = freq ? *freq : unica;
        QDate inicio;
        // Without rows the series begins at the item's own due date. With rows, a one-off is
        // complete and is skipped, while a repeating item goes on one step after its latest date,
        // so that date is not stored twice.
        if (!temLinhas)
            inicio = r[3].toDate();
        else if (!regra.Repete())
            continue;
        else
            inicio = regra.ProximoVencimento(ultimo);
        // Numbering continues from the highest one: after 12 cached months the next row is number
        // 13, and a new series starts at 1. An item due after DataAte gets no row now and is
        // looked at again on the next call.
        EstenderProgCache(r[0].toInt(), r[1].toInt(), DataAte, temLinhas ? r[5].toInt() + 1 : 1, regra, inicio);
    }
    unidade.Confirmar();
}

// ---------------------------------------------------------------------------------------
// Period totals

namespace {
Money somaProg(const CondicaoSQL &aCondicao)
{
    // A sum over no rows is null in SQL and becomes zero money here.
    const QVariant v = ConsultarValor(SqlTotalProg.arg(aCondicao.Texto()));
    return v.isValid() && !v.isNull() ? Money::fromDouble(v.toDouble()) : Money();
}

CondicaoSQL condicaoTotal(int aTipo, const QDate &De, const QDate &Ate, const QList<int> &aContasId)
{
    // Only open occurrences count towards a period total. The conditions use the alias pl of
    // SqlTotalProg, and the callers add their category filter to the result.
    CondicaoSQL c;
    c.Igual(QStringLiteral("pl.status"), saAberto)
        .Igual(QStringLiteral("pl.Tipo"), aTipo)
        .Em(QStringLiteral("pl.CONTA_ID"), aContasId)
        .DataDe(QStringLiteral("pl.VENCIMENTO"), De)
        .DataAte(QStringLiteral("pl.VENCIMENTO"), Ate);
    return c;
}
} // namespace

Money TProgramacaoData::GetTotalProcDesp(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                                         const QList<int> &aPlanContasId)
{
    // The cache has to be extended first: the sum only sees stored occurrences and would come out
    // short for a period further ahead. This read can therefore write to the database.
    VerificarProgCache(De, Ate);
    return somaProg(condicaoTotal(taCPagar, De, Ate, aContasId).Em(QStringLiteral("pl.PLANCONTA_ID"), aPlanContasId));
}

Money TProgramacaoData::GetTotalProcRec(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                                        const QList<int> &aPlanContasId)
{
    VerificarProgCache(De, Ate);
    return somaProg(
        condicaoTotal(taCReceber, De, Ate, aContasId).Em(QStringLiteral("pl.PLANCONTA_ID"), aPlanContasId));
}

Money TProgramacaoData::GetTotalProgFat(const QDate &De, const QDate &Ate, int aContasId)
{
    // Sums the occurrences as they are stored, for one account and without extending the cache
    // first, unlike the two totals above.
    return somaProg(condicaoTotal(taCPagar, De, Ate, {aContasId}));
}

// ---------------------------------------------------------------------------------------
// The summary of occurrences

namespace {

const QString TextoPgtoFatura = QStringLiteral("<Pgto Fatura>");
const QString TextoUmaVez = QStringLiteral("Uma única vez");
// Selects for the second pass what the first one skips: items on accounts of the card subtype,
// apart from rows of kind 4.
const QString ProjCartaoSoCartoes = QStringLiteral("((pl.tipo <> 4 ) and ( tc.sub_tipo = 2 ) )");
const QString SqlContasAtivas = QStringLiteral("select ID from CONTA where coalesce(INATIVO, 0) = 0");
const QString SqlTemCartaoAtivo = QStringLiteral(
    "select count(*) from CONTA ct join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID"
    " where tc.SUB_TIPO = 2 and coalesce(ct.INATIVO, 0) = 0");
const int SubTipoCartao = 2;

// Year, month and day in this order are read the same whatever the regional settings, which a date
// inside SQL text needs.
QString dataSql(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Declared early because the summary uses it before its definition near the end; both belong to
// the same unnamed namespace.
int tipoVencimentoEm(const QDate &aVencimento, const QDate &hoje);

// The card's due day in that month, the last day when the month is shorter.
QDate vencimentoNoMes(const QDate &aData, int aDia)
{
    // A due day of 31 becomes 30 in April, and a day of 0, as from an empty column, becomes 1, so
    // the result is a real date.
    return QDate(aData.year(), aData.month(), std::clamp(aDia, 1, aData.daysInMonth()));
}

// Each account's balance with all of its transactions, read for every account at once when
// the first row needs one.
class SaldosDasContas
{
public:
    Money &operator[](int aConta)
    {
        // The flag is separate from the map, so an empty result is not read again for each row. An
        // account without an entry starts at zero. The reference returned is only good until the
        // next look-up, since adding an account can move the entries; callers update it before
        // they ask for another.
        if (!m_lidos) {
            if (ContaData)
                m_saldos = ContaData->GetSaldosContas(QDate(9999, 12, 31));
            m_lidos = true;
        }
        return m_saldos[aConta];
    }

private:
    QHash<int, Money> m_saldos;
    bool m_lidos = false;
};

} // namespace

// Declares the columns a table needs to receive the summary. ColunasResumo finds them by these
// names and leaves out what it cannot find, so a renamed column does not fail: it stays empty.
void TProgramacaoData::CamposResumo(TDataSet &aTabela)
{
    auto inteiro = [&](const char *n) { aTabela.addField(QString::fromLatin1(n), ftInteger); };
    auto texto = [&](const char *n, int tam) { aTabela.addField(QString::fromLatin1(n), ftString, tam); };
    auto dinheiro = [&](const char *n) { aTabela.addField(QString::fromLatin1(n), ftCurrency); };
    auto data = [&](const char *n) { aTabela.addField(QString::fromLatin1(n), ftDate); };
    aTabela.addField(QStringLiteral("Tipo"), ftSmallint);
    inteiro("Programacao_ID");
    texto("Conta", 100);
    inteiro("Conta_ID");
    inteiro("Conta_Para_ID");
    texto("Descricao", 100);
    texto("Favorecido", 120);
    inteiro("Favorecido_ID");
    texto("Responsavel", 100);
    texto("NumeroDoc", 30);
    dinheiro("ProgProj");
    inteiro("TipoFreq");
    texto("FrequenciaStr", 50);
    inteiro("PlanConta_ID");
    texto("PlanContaStr", 200);
    inteiro("CentroCusto_ID");
    texto("CCustoStr", 300);
    data("Vencimento");
    data("VencOriginal");
    dinheiro("Valor");
    dinheiro("MultaEJuros");
    dinheiro("ValorFinal");
    dinheiro("Saldo");
    dinheiro("SaldoFinal");
    aTabela.addField(QStringLiteral("TipoVencimento"), ftSmallint);
    data("Competencia");
    texto("TipoDoc_Nome", 50);
    inteiro("TipoDoc_Id");
    inteiro("Moeda_ID");
    inteiro("TipoConta_ID");
    texto("TipoContaDesc", 100);
    inteiro("Origem");
    inteiro("Origem_Numero");
    inteiro("TemRateio");
    inteiro("Parcela");
}

// The summary's columns, resolved once for a pass over qrListResumoProg: a look-up by name
// per column and row, and the clock read per row, took most of the summary's time. A column
// the caller's table lacks is left out.
struct TProgramacaoData::ColunasResumo
{
    ColunasResumo(TDataSet &aTabela, TDataSet &q, const QDate &aHoje) : hoje(aHoje)
    {
        // The two look-ups differ on purpose: d may give null, since a caller's table can lack the
        // column, while o is for query columns the calculation cannot do without.
        auto d = [&](const char *n) { return aTabela.findField(QString::fromLatin1(n)); };
        auto o = [&](const char *n) { return &q.fieldByName(QString::fromLatin1(n)); };
        // A column missing in the table is dropped from the copy list. One missing only in the
        // query stays listed and is written as empty.
        auto copia = [&](std::vector<Copia> &lista, const char *dest, const char *orig) {
            if (TField *f = d(dest))
                lista.push_back(Copia::entre(f, q.findField(QString::fromLatin1(orig))));
        };
        tipo = d("Tipo");
        for (const auto &[dest, orig] :
             {std::pair{"Programacao_ID", "ID"}, {"Conta", "CONTA_NOME"}, {"Conta_ID", "CONTA_ID"},
              {"Conta_Para_ID", "CONTA_PARA_ID"}, {"Descricao", "HISTORICO"}, {"Favorecido", "FAVORECIDO"},
              {"Responsavel", "RESPONSAVEL_NOME"}, {"NumeroDoc", "NUMDOC"}})
            copia(antes, dest, orig);
        favorecidoId = d("Favorecido_ID");
        progProj = d("ProgProj");
        for (const auto &[dest, orig] :
             {std::pair{"Competencia", "COMPETENCIA"}, {"TipoDoc_Nome", "TIPODOC_NOME"}, {"TipoDoc_Id", "TIPODOC_ID"},
              {"Moeda_ID", "MOEDA_ID"}, {"TipoConta_ID", "TIPOCONTA_ID"}, {"TipoContaDesc", "TIPOCONTA_DESC"},
              {"Origem", "ORIGEM"}, {"Origem_Numero", "ORIGEM_NUMERO"}, {"TemRateio", "TEM_RATEIO"},
              {"Parcela", "PARCELA"}, {"Status", "STATUS"}, {"Cotacao", "COTACAO"}, {"Titular", "TIT_NOME"},
              {"Tit_CPFCNPJ", "TIT_CPF_CNPJ"}, {"Banco_ID", "BANCO_ID"}, {"Banco_Nome", "BANCO_NOME"},
              {"TipoFreq", "FREQUENCIA_TIPO"}})
            copia(depois, dest, orig);
        frequenciaStr = d("FrequenciaStr");
        planContaId = d("PlanConta_ID");
        planContaStr = d("PlanContaStr");
        centroCustoId = d("CentroCusto_ID");
        cCustoStr = d("CCustoStr");
        vencimento = d("Vencimento");
        vencOriginal = d("VencOriginal");
        valor = d("Valor");
        multaEJuros = d("MultaEJuros");
        valorFinal = d("ValorFinal");
        tipoVencimento = d("TipoVencimento");
        contaId = d("Conta_ID");
        saldo = d("Saldo");
        saldoFinal = d("SaldoFinal");

        qTipo = o("TIPO");
        qValor = o("VALOR");
        // These three are optional in the query; a null pointer passes through valor_ and writes
        // an empty value.
        qContaParaId = q.findField(QStringLiteral("CONTA_PARA_ID"));
        qClienteId = q.findField(QStringLiteral("CLIENTE_ID"));
        qVencOriginal = q.findField(QStringLiteral("VENC_ORIGINAL"));
        qParcela = o("PARCELA");
        qFrequenciaNome = o("FREQUENCIA_NOME");
        qNumParcela = o("NUM_PARCELA");
        qQtdeParcelas = o("QTDE_PARCELAS");
        qPlanContaId = o("PLANCONTA_ID");
        qCCustoId = o("CCUSTO_ID");
        qVencimento = o("VENCIMENTO");
        qJuros = o("JUROS");
        qMulta = o("MULTA");
        qCalcJuros = o("CALC_JUROS");
        qSubTipo = o("SUB_TIPO");
    }

    // A column copied by its type when both ends store it alike (no QVariant per value).
    struct Copia
    {
        enum Modo { Inteiro, Real, Texto, Variante };
        TField *dest;
        TField *orig;
        Modo modo;

        // Picks the cheapest copy both types allow: smallint to integer goes as an integer and
        // float to currency as a real, while text to integer falls back to a QVariant. A missing
        // source stays Variante, so the other modes can use orig without testing it.
        static Copia entre(TField *dest, TField *orig)
        {
            const auto inteiro = [](TFieldType t) { return t == ftSmallint || t == ftInteger || t == ftLargeint; };
            const auto real = [](TFieldType t) { return t == ftFloat || t == ftCurrency; };
            const auto texto = [](TFieldType t) { return t == ftString || t == ftMemo; };
            Modo modo = Variante;
            if (orig) {
                const TFieldType a = dest->dataType(), b = orig->dataType();
                if (inteiro(a) && inteiro(b))
                    modo = Inteiro;
                else if (real(a) && real(b))
                    modo = Real;
                else if (texto(a) && texto(b))
                    modo = Texto;
            }
            return {dest, orig, modo};
        }
    };
    static QVariant valor_(const TField *f) { return f && !f->isNull() ? f->value() : QVariant(); }
    // The four overloads ignore a null field, so the row code can set each column without asking
    // whether the caller's table has it.
    static void definir(TField *f, const QVariant &v)
    {
        if (f)
            f->setValue(v);
    }
    static void definir(TField *f, int v)
    {
        if (f)
            f->setAsInteger(v);
    }
    static void definir(TField *f, double v)
    {
        if (f)
            f->setAsFloat(v);
    }
    static void definir(TField *f, const QString &v)
    {
        if (f)
            f->setAsString(v);
    }
    static void copiar(const std::vector<Copia> &lista)
    {
        // A null source has to clear the destination explicitly, because reading it as a number or
        // text would store 0 or an empty string instead of null.
        for (const Copia &c : lista) {
            if (c.modo == Copia::Variante)
                c.dest->setValue(valor_(c.orig));
            else if (c.orig->isNull())
                c.dest->clear();
            else if (c.modo == Copia::Inteiro)
                c.dest->setAsLargeInt(c.orig->asLargeInt());
            else if (c.modo == Copia::Real)
                c.dest->setAsFloat(c.orig->asFloat());
            else
                c.dest->setAsString(c.orig->asString());
        }
    }

    // The running balances as rows are added, when nothing is changed after (no card sums).
    bool saldosCorrendo() const { return contaId && valorFinal && saldo && saldoFinal; }
    // Stays off unless the caller sets it. The card pass leaves it off because it changes amounts
    // already in the table, and its balances are recomputed at the end.
    bool correr = false;
    // Mutable because rows are added through a const reference while the balances are loaded at
    // first use and then moved on with each row.
    mutable SaldosDasContas saldoPorConta;

    // The same day for the whole pass, so that rows do not get different lateness when midnight
    // passes during a long summary.
    QDate hoje;
    std::vector<Copia> antes, depois;
    TField *tipo, *favorecidoId, *progProj, *frequenciaStr, *planContaId, *planContaStr, *centroCustoId,
        *cCustoStr, *vencimento, *vencOriginal, *valor, *multaEJuros, *valorFinal, *tipoVencimento, *contaId, *saldo,
        *saldoFinal;
    TField *qTipo, *qValor, *qContaParaId, *qClienteId, *qVencOriginal, *qParcela, *qFrequenciaNome, *qNumParcela,
        *qQtdeParcelas, *qPlanContaId, *qCCustoId, *qVencimento, *qJuros, *qMulta, *qCalcJuros, *qSubTipo;
};

// Works in four steps: it builds the condition, loads the matching occurrences, decides row by row
// which late ones belong, and completes the balances. With SomarCCFat a second query adds the card
// items to their invoices. The occurrences are read as stored; for a far end date
// VerificarProgCache must have run before.
void TProgramacaoData::AbrirResumoProgramacao(const QDate &De, const QDate &Ate, TDataSet *ResTable,
                                              int IncluirVencidos, int anAgrupamento, const QList<int> &aContasID,
                                              int anIdCliente, bool /*ParaProjProg*/, bool UsarDe, int aTipo,
                                              int aRespId, bool SomarCCFat, bool DeFatura, int aTipoDocId)
{
    TDataSet &tabela = ResTable ? *ResTable : mtbResumoProg;
    const CursorOcupado cursor;
    const QDate hoje = Relogio::Hoje();

    QString cond = QStringLiteral("(pl.status = 0) and ");
    // A lower date limit goes into the query in two cases: the caller's De when it is in use and
    // late items are not all wanted, or today when no late items are wanted. Otherwise the query
    // reads from the beginning and the loop below drops what is too late.
    QDate limite;
    if (UsarDe && IncluirVencidos != 3)
        limite = De;
    else if (!UsarDe && IncluirVencidos == 0)
        limite = hoje;
    if (limite.isValid())
        cond += QStringLiteral(" ( (pl.Vencimento >= '%1') and ").arg(dataSql(limite));
    cond += QStringLiteral(" (pl.Vencimento <= '%1') ").arg(dataSql(Ate));
    if (limite.isValid())
        cond += QStringLiteral(") ");
    cond += QStringLiteral(" and ") + CondicaoSQL().Em(QStringLiteral("pl.Conta_ID"), aContasID).Texto();
    if (anIdCliente >= 0)
        cond += QStringLiteral(" and ( pl.Cliente_ID = %1 )").arg(anIdCliente);
    if (aRespId >= 0)
        cond += QStringLiteral(" and ( prog.responsavel_id = %1 )").arg(aRespId);
    if (aTipoDocId >= 0)
        cond += QStringLiteral(" and ( prog.tipodoc_id = %1 )").arg(aTipoDocId);
    // Asking for bills also brings rows of kind 4, so the invoice payments appear among them;
    // other kinds are matched exactly.
    if (aTipo == taCPagar)
        cond += QStringLiteral(" and ( pl.Tipo in ( 1,4) )");
    else if (aTipo >= 0)
        cond += QStringLiteral(" and ( pl.Tipo = %1 )").arg(aTipo);

    // Without an active card account the occurrences come from the list that leaves cards out.
    const bool temCartao = ConsultarValor(SqlTemCartaoAtivo).toInt() > 0;
    qrListResumoProg.close();
    qrListResumoProg.MacroByName(QStringLiteral("Condition1")).setValue(cond);
    qrListResumoProg.MacroByName(QStringLiteral("ProjCartao")).setValue(QStringLiteral("0=0"));
    qrListResumoProg.MacroByName(QStringLiteral("ProgCacheListName"))
        .setValue(temCartao ? QStringLiteral("PROGCACHELIST") : QStringLiteral("PROGCACHELIST_SEMCARTAO"));
    // By date the rows are put in order here: the engine sorts the whole wide rows, which
    // took a third of the query's time. By account name the engine's collation decides.
    const bool porConta = anAgrupamento == 3 || anAgrupamento == 4;
    qrListResumoProg.MacroByName(QStringLiteral("OrderBy"))
        .setValue(porConta ? QStringLiteral("order by ct.nome, pl.vencimento, pl.tipo, pl.ID") : QString());

    tabela.disableControls();
    // The destructor closes the query and reattaches the table's controls on each way out,
    // including an exception in the middle of the load.
    struct Liberar
    {
        TDataSet &t;
        TDataSet &q;
        ~Liberar()
        {
            q.close();
            t.enableControls();
        }
    } liberar{tabela, qrListResumoProg};

    // Closing and reopening starts the table afresh, so rows of the last summary do not mix with
    // the new ones.
    tabela.close();
    tabela.open();
    // The opening balance is that of the chosen accounts today. It is kept apart from the running
    // one so that RecalcularSaldosResumo can start over from it.
    FSaldoAntesProjetado = ContaData ? ContaData->GetSaldoPorContas(aContasID, hoje) : Money();
    FSaldoProjetado = FSaldoAntesProjetado;

    qrListResumoProg.open();
    ColunasResumo campos(tabela, qrListResumoProg, hoje);
    // Balances can be written along with the rows only when no row changes later. Adding card
    // items alters invoice rows already passed, so that case waits for the recalculation.
    campos.correr = !SomarCCFat && campos.saldosCorrendo();
    // Holds row positions, not rows: the query stays as it was read and is visited through moveTo
    // in the sorted order.
    std::vector<int> ordem(size_t(qrListResumoProg.recordCount()));
    std::iota(ordem.begin(), ordem.end(), 0);
    if (!porConta) {
        struct Chave
        {
            QDate venc;
            int tipo, id;
        };
        // The keys are converted once before sorting, since comparing through valueAt would unpack
        // variants at each of the many comparisons.
        std::vector<Chave> chaves;
        chaves.reserve(ordem.size());
        const int iVenc = campos.qVencimento->index(), iTipo = campos.qTipo->index(),
                  iId = qrListResumoProg.fieldByName(QStringLiteral("ID")).index();
        for (int r : ordem)
            chaves.push_back({qrListResumoProg.valueAt(r, iVenc).toDate(), qrListResumoProg.valueAt(r, iTipo).toInt(),
                              qrListResumoProg.valueAt(r, iId).toInt()});
        // Date, then kind, then ID, which are the columns the engine's order uses within an
        // account. Running balances depend on this order, so a change here changes the balance
        // shown on each row.
        std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            const Chave &x = chaves[size_t(a)], &y = chaves[size_t(b)];
            return std::tie(x.venc, x.tipo, x.id) < std::tie(y.venc, y.tipo, y.id);
        });
    }
    for (int linha : ordem) {
        qrListResumoProg.moveTo(linha);
        const QDate venc = campos.qVencimento->asDate();
        bool entra = venc >= hoje;
        // Only late rows need a decision. One inside an invoice period, or any when De is in use,
        // is taken. Otherwise IncluirVencidos decides: 1 allows up to 7 days, 2 up to 15 and 3 any
        // delay, so a row 10 days late appears with 2 and 3 but not with 1.
        if (!entra) {
            const int atraso = int(venc.daysTo(hoje));
            if (DeFatura && venc >= De && venc <= Ate)
                entra = true;
            else if (UsarDe)
                entra = true;
            else
                entra = (IncluirVencidos == 1 && atraso <= 7) || (IncluirVencidos == 2 && atraso <= 15)
                    || IncluirVencidos == 3;
        }
        // When card items are to be added to invoices they are held back here; the second pass
        // brings them, and listing them now would count them twice.
        if (entra && SomarCCFat && campos.qTipo->asInteger() != taTransfFatOrigem
            && campos.qSubTipo->asInteger() == SubTipoCartao)
            entra = false;
        if (entra)
            AdicionarLinhaResumo(tabela, campos);
    }

    if (SomarCCFat) {
        // Condition1 is left as it was, so the card items obey the same period, account and client
        // filters as the first pass. The lateness test in the loop above is not repeated for them.
        qrListResumoProg.close();
        qrListResumoProg.MacroByName(QStringLiteral("ProjCartao")).setValue(ProjCartaoSoCartoes);
        // The second pass walks the query in its own order, so the engine has to sort this time.
        if (!porConta)
            qrListResumoProg.MacroByName(QStringLiteral("OrderBy"))
                .setValue(QStringLiteral("order by pl.vencimento, pl.tipo, pl.ID"));
        qrListResumoProg.open();
        SomarCartoesNasFaturas(tabela, hoje);
    }
    if (!campos.correr)
        RecalcularSaldosResumo(tabela);
    tabela.first();
}

void TProgramacaoData::AbrirResumoProgramacao(const QDate &Ate, TDataSet *ResTable, int IncluirVencidos,
                                              int anAgrupamento, const QList<int> &aContasID, int anIdCliente,
                                              bool ParaProjProg)
{
    // Today is passed as De but UsarDe is off, so the lower limit depends on IncluirVencidos
    // alone.
    AbrirResumoProgramacao(Relogio::Hoje(), Ate, ResTable, IncluirVencidos, anAgrupamento, aContasID, anIdCliente,
                           ParaProjProg, false, -1, -1, false, false, -1);
}

void TProgramacaoData::AbrirResumoProgramacao(const QDate &Ate, TDataSet *ResTable, int IncluirVencidos,
                                              int anAgrupamento, int anIdConta, int anIdCliente, bool ParaProjProg)
{
    QList<int> contas;
    // A negative account means all active accounts, read from the database at each call, so that
    // the opening balance covers the same accounts as the rows.
    if (anIdConta >= 0)
        contas << anIdConta;
    else
        for (const QVariantList &r : ConsultarLinhas(SqlContasAtivas))
            contas << r[0].toInt();
    AbrirResumoProgramacao(Ate, ResTable, IncluirVencidos, anAgrupamento, contas, anIdCliente, ParaProjProg);
}

void TProgramacaoData::AbrirResumoProgramacao(const QDate &Ate, TDataSet *ResTable, int IncluirVencidos,
                                              int anAgrupamento, bool ParaProjProg)
{
    AbrirResumoProgramacao(Ate, ResTable, IncluirVencidos, anAgrupamento, -1, -1, ParaProjProg);
}

// One summary row from qrListResumoProg's current row; the balances come afterwards.
void TProgramacaoData::AdicionarLinhaResumo(TDataSet &aTabela, const ColunasResumo &c)
{
    const int tipo = c.qTipo->asInteger();
    const Money valor = c.qValor->asMoney();
    const bool fatura = tipo == taTransfFatOrigem || tipo == taTransfFatDestino;
    const bool transferencia = tipo == taTransfOrigem || tipo == taTransfDestino;
    // An invoice payment of zero gets no row. With SomarCCFat, the card items of that invoice then
    // find no payment to join and are listed on their own.
    if (fatura && valor.isZero())
        return;

    aTabela.append();
    ColunasResumo::definir(c.tipo, tipo);
    ColunasResumo::copiar(c.antes);
    // For an invoice payment the payee is the card account that receives it, since such a row has
    // no client to show.
    ColunasResumo::definir(c.favorecidoId, ColunasResumo::valor_(fatura ? c.qContaParaId : c.qClienteId));
    // The part of an invoice that comes from scheduled card items; it starts at 0 and is raised by
    // SomarCartoesNasFaturas.
    ColunasResumo::definir(c.progProj, 0.0);
    ColunasResumo::copiar(c.depois);

    const bool parcela = c.qParcela->asInteger() == 1;
    QString freq = c.qFrequenciaNome->asString();
    // An installment normally reads "Parcela: 2/5". A transfer received or an invoice payment that
    // carries the installment mark reads as a single event instead.
    if (parcela && (tipo == taTransfDestino || tipo == taTransfFatOrigem))
        freq = TextoUmaVez;
    else if (parcela)
        freq = QStringLiteral("Parcela: %1/%2").arg(c.qNumParcela->asInteger()).arg(c.qQtdeParcelas->asInteger());
    ColunasResumo::definir(c.frequenciaStr, freq);

    if (transferencia || fatura) {
        const QString texto = transferencia ? TextoTransferencia : TextoPgtoFatura;
        ColunasResumo::definir(c.planContaStr, texto);
        ColunasResumo::definir(c.cCustoStr, texto);
    } else {
        // An unset category leaves both its ID and its text empty; the cost centre is treated the
        // same way.
        if (!c.qPlanContaId->isNull()) {
            ColunasResumo::definir(c.planContaId, c.qPlanContaId->asInteger());
            ColunasResumo::definir(c.planContaStr, planContaStr(c.qPlanContaId->asInteger()));
        }
        if (!c.qCCustoId->isNull()) {
            ColunasResumo::definir(c.centroCustoId, c.qCCustoId->asInteger());
            ColunasResumo::definir(c.cCustoStr, cCustoStr(c.qCCustoId->asInteger()));
        }
    }

    const QDate venc = c.qVencimento->asDate();
    ColunasResumo::definir(c.vencimento, venc);
    ColunasResumo::definir(c.vencOriginal, ColunasResumo::valor_(c.qVencOriginal));
    // Interest and fine are worked out as if the item were paid today, so they grow from day to
    // day while it is late and are zero for one due today or later.
    const Money multaEJuros = CalcularJurosEMulta(venc, c.hoje, valor, c.qJuros->asMoney(), c.qMulta->asMoney(),
                                                  c.qCalcJuros->asInteger() == 1);
    Money final = valor + multaEJuros;
    // Outgoing kinds are stored negative, but MultaEJuros keeps its plain value. A late bill of
    // 100 with 2 of interest and fine stores Valor -100, MultaEJuros 2 and ValorFinal -102.
    const bool sai = tipo == taCPagar || tipo == taTransfOrigem || tipo == taTransfFatOrigem;
    ColunasResumo::definir(c.valor, (sai ? -valor : valor).toDouble());
    ColunasResumo::definir(c.multaEJuros, multaEJuros.toDouble());
    ColunasResumo::definir(c.valorFinal, (sai ? -final : final).toDouble());
    ColunasResumo::definir(c.tipoVencimento, tipoVencimentoEm(venc, c.hoje));
    if (c.correr) {
        // As RecalcularSaldosResumo does it, row by row in table order.
        Money &saldoConta = c.saldoPorConta[c.contaId->asInteger()];
        // Read back from the field rather than taken from the calculation, so the balance moves by
        // precisely what the row stores.
        const Money v = c.valorFinal->asMoney();
        FSaldoProjetado = FSaldoProjetado + v;
        saldoConta = saldoConta + v;
        c.saldo->setAsMoney(saldoConta);
        c.saldoFinal->setAsMoney(FSaldoProjetado);
    }
    aTabela.post();
}

// The scheduled items of each card go into the payment of the invoice they fall in: the
// invoice whose closing date is the first on or after the item's date. An item without such
// a payment row in the table is listed on its own.
void TProgramacaoData::SomarCartoesNasFaturas(TDataSet &aTabela, const QDate &aHoje)
{
    // The payment rows by card and invoice due date.
    QHash<QPair<int, QDate>, int> pagamentos;
    // Maps each payment to its row number, which stays valid because later rows are appended
    // behind it. If two payments share card and due date, the last one in the table receives the
    // items.
    for (aTabela.first(); !aTabela.eof(); aTabela.next())
        if (F(aTabela, "Tipo").asInteger() == taTransfFatOrigem)
            pagamentos.insert({F(aTabela, "Conta_Para_ID").asInteger(), F(aTabela, "Vencimento").asDate()},
                              aTabela.currentRow());

    TDataSet &q = qrListResumoProg;
    // Looked up again because the query was reopened for this pass and its fields may be new ones.
    const ColunasResumo campos(aTabela, q, aHoje);
    for (q.first(); !q.eof(); q.next()) {
        const QDate data = F(q, "VENCIMENTO").asDate();
        const int diaVenc = F(q, "CARTAO_DIA_VENC").asInteger();
        const int diaFech = F(q, "CARTAO_DIA_FECH").asInteger();
        // The search starts with the invoice due in the item's own month and moves on a month at a
        // time while the item is dated after that invoice's closing. The limit of 24 steps keeps
        // unusual card days from looping without end.
        QDate vencFatura = vencimentoNoMes(data, diaVenc);
        for (int i = 0; i < 24 && data > TFaturaContaData::GetDataFechamento(vencFatura, diaFech); ++i)
            vencFatura = vencimentoNoMes(vencFatura.addDays(1 - vencFatura.day()).addMonths(1), diaVenc);

        const auto linha = pagamentos.constFind({F(q, "CONTA_ID").asInteger(), vencFatura});
        if (linha == pagamentos.constEnd()) {
            // The row lands at the end of the table, outside the date order, and its balance comes
            // with the recalculation.
            AdicionarLinhaResumo(aTabela, campos);
            continue;
        }
        // An expense or a transfer out adds to the invoice; an income on the card lowers it.
        const int tipo = F(q, "TIPO").asInteger();
        const Money valor = F(q, "VALOR").asMoney();
        const Money assinado = tipo == taCReceber || tipo == taTransfDestino ? valor : -valor;
        aTabela.moveTo(*linha);
        aTabela.edit();
        // The payment is stored negative, so a purchase of 80 turns -500 into -580 and raises
        // ProgProj from 0 to 80. An income of 30 after that gives -550 and 50.
        F(aTabela, "Valor").setAsMoney(F(aTabela, "Valor").asMoney() + assinado);
        F(aTabela, "ValorFinal").setAsMoney(F(aTabela, "ValorFinal").asMoney() + assinado);
        F(aTabela, "ProgProj").setAsMoney(F(aTabela, "ProgProj").asMoney() - assinado);
        aTabela.post();
    }
}

// Running balances in table order: overall from the accounts' balance today, per account
// from all of its transactions.
void TProgramacaoData::RecalcularSaldosResumo(TDataSet &aTabela)
{
    // Starting from the stored opening balance makes the method repeatable; carrying on from the
    // running value would add each row once more at every call.
    FSaldoProjetado = FSaldoAntesProjetado;
    SaldosDasContas porConta;
    // The fields are fetched once and follow the current row, which spares four look-ups by name
    // on each row.
    TField &contaId = F(aTabela, "Conta_ID");
    TField &valorFinal = F(aTabela, "ValorFinal");
    TField &saldo = F(aTabela, "Saldo");
    TField &saldoFinal = F(aTabela, "SaldoFinal");
    // With an opening balance of 1000 and rows of -200 and 50, SaldoFinal reads 800 and 850. Saldo
    // moves by the same amounts from each account's own balance, so the two columns differ when
    // several accounts are mixed.
    for (aTabela.first(); !aTabela.eof(); aTabela.next()) {
        Money &saldoConta = porConta[contaId.asInteger()];
        const Money v = valorFinal.asMoney();
        FSaldoProjetado = FSaldoProjetado + v;
        saldoConta = saldoConta + v;
        aTabela.edit();
        saldo.setAsMoney(saldoConta);
        saldoFinal.setAsMoney(FSaldoProjetado);
        aTabela.post();
    }
}

// Turns the summary into one balance per day from today to Ate. The source must be in ascending
// due date order: the loops stop at the first row that does not fit and would miss a date that
// comes later out of turn, as in a summary grouped by account.
void TProgramacaoData::AtualizarResProgChart(const QDate &Ate, TDataSet &MtbOrigem, TDataSet &MtbDestino,
                                             const QList<int> &aContasId)
{
    const QDate hoje = Relogio::Hoje();
    // The source is usually on screen, so the user's row is put back at the end by the guard
    // below, provided it still exists.
    const int lembrada = MtbOrigem.currentRow();
    MtbDestino.disableControls();
    MtbOrigem.disableControls();
    struct Liberar
    {
        TDataSet &o;
        TDataSet &d;
        int linha;
        ~Liberar()
        {
            if (linha >= 0 && o.active() && linha < o.recordCount())
                o.moveTo(linha);
            o.enableControls();
            d.enableControls();
        }
    } liberar{MtbOrigem, MtbDestino, lembrada};

    MtbDestino.close();
    MtbDestino.open();
    Money saldo = ContaData ? ContaData->GetSaldoPorContas(aContasId, hoje) : Money();
    TField &venc = F(MtbOrigem, "Vencimento");
    TField &valorFinal = F(MtbOrigem, "ValorFinal");
    MtbOrigem.first();
    // Late items are assumed to be paid today: their amounts go into the first point before any
    // day is drawn.
    while (!MtbOrigem.eof() && venc.asDate() < hoje) {
        saldo = saldo + valorFinal.asMoney();
        MtbOrigem.next();
    }
    // Days without movement get a point too and repeat the last balance. With 1000 in the
    // accounts, a late bill of 200 and another of 100 due tomorrow, the points are 800 today and
    // 700 tomorrow. An end date before today gives no points.
    for (QDate dia = hoje; dia <= Ate; dia = dia.addDays(1)) {
        while (!MtbOrigem.eof() && venc.asDate() == dia) {
            saldo = saldo + valorFinal.asMoney();
            MtbOrigem.next();
        }
        MtbDestino.append();
        F(MtbDestino, "Data").setAsDate(dia);
        F(MtbDestino, "Saldo").setAsMoney(saldo);
        MtbDestino.post();
    }
}

// ---------------------------------------------------------------------------------------
// Due-date class, interest and fine

int TProgramacaoData::TipoVencimento(const QDate &aVencimento) { return tipoVencimentoEm(aVencimento, Relogio::Hoje()); }

namespace {
// The tests run from the nearest class to the farthest and the first match wins. An invalid date
// compares as earlier than any real one and so counts as overdue.
int tipoVencimentoEm(const QDate &aVencimento, const QDate &hoje)
{
    if (aVencimento < hoje)
        return tvVencido;
    if (aVencimento == hoje)
        return tvHoje;
    // One week ahead and back to its Monday gives the start of next week. On a Wednesday that is 7
    // - 2 = 5 days away, so the days up to Sunday are this week. On a Sunday it is tomorrow, and
    // nothing but today itself is left of the week.
    const QDate semana = hoje.addDays(7);
    const QDate segunda = semana.addDays(1 - semana.dayOfWeek());
    if (aVencimento < segunda)
        return tvEstaSemana;
    // A date later this week that already falls in the next month was caught by the week test
    // before this one.
    if (aVencimento < QDate(hoje.year(), hoje.month(), 1).addMonths(1))
        return tvEsteMes;
    return tvFuturo;
}
} // namespace

namespace {
Money percentual(Money aValor, Money aPercentual) { return PercentualDe(aValor, aPercentual); }
} // namespace

Money TProgramacaoData::CalcularJuros(const QDate &aVencimento, const QDate &aDataPagamento, Money aValor,
                                      Money aJuros, bool Mensal)
{
    // No interest without both dates, nor for payment on or before the due date; the day count
    // below is therefore at least 1.
    if (!aVencimento.isValid() || !aDataPagamento.isValid() || aVencimento >= aDataPagamento)
        return Money();
    // Simple interest on the original value. A monthly 3% on 1000 is 30, which is 1 a day over 30
    // days, so 10 days late cost 10. With a daily rate of 1% the same delay costs 10 a day, or
    // 100.
    Money taxa = percentual(aValor, aJuros);
    // A month counts as 30 days whatever its real length, and the daily amount is rounded before
    // it is multiplied by the days.
    if (Mensal)
        taxa = round4(taxa.raw(), 30);
    return taxa * aVencimento.daysTo(aDataPagamento);
}

Money TProgramacaoData::CalcularMulta(const QDate &aVencimento, const QDate &aDataPagamento, Money aValor,
                                      Money aMulta)
{
    if (!aVencimento.isValid() || !aDataPagamento.isValid() || aVencimento >= aDataPagamento)
        return Money();
    // The fine is charged once and does not grow with the delay: 2% on 1000 is 20 after one day
    // and after a year.
    return percentual(aValor, aMulta);
}

Money TProgramacaoData::CalcularJurosEMulta(const QDate &aVencimento, const QDate &aDataPagamento, Money aValor,
                                            Money aJuros, Money aMulta, bool Mensal)
{
    // Both parts are taken from the original value, so the fine bears no interest. At 3% a month
    // and a 2% fine, 1000 paid 10 days late costs 10 + 20 = 30 more. Mensal affects the interest
    // only.
    return CalcularJuros(aVencimento, aDataPagamento, aValor, aJuros, Mensal)
        + CalcularMulta(aVencimento, aDataPagamento, aValor, aMulta);
}
