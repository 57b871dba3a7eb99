#include "data/DBViews.h"

#include <QList>
#include <QPair>

namespace DBViews {

QString ValorRecebido(const QString &anAlias) { return QString::fromLatin1(SqlValorRecebido).arg(anAlias); }

namespace {

// Views whose rows are money that callers sum join their branches with "union all": the
// branches are disjoint, and a duplicate-removing union would fold two equal rows of
// different entries (an income and a split line of the same day and amount) into one.
// Received transfers count by the one rule of SqlValorRecebido (a quote of 0 or less counts
// as 1, as in the statement and the transfer editor, instead of dividing by zero).

const QString SqlTotalLancPorContaData = QStringLiteral(R"(create or alter view TOTALLANCPORCONTADATA (CONTA_ID, DATA, TOTAL) as
select l.CONTA_ID, l.DATA, sum(l.VALOR)
  from LANCAMENTOS l
 where l.TIPO = 0 and l.STATUS <> 2
 group by l.CONTA_ID, l.DATA
union all
select l.CONTA_TRANSF_ID, l.DATA, sum(%1)
  from LANCAMENTOS l
 where l.TIPO = 2 and l.TRANSFERENCIA = 1 and l.STATUS <> 2
 group by l.CONTA_TRANSF_ID, l.DATA
union all
select l.CONTA_TRANSF_ID, l.DATA, sum(%1)
  from LANCAMENTOS l
 where l.TIPO = 2 and l.TRANSFERENCIA is null and l.STATUS <> 2
 group by l.CONTA_TRANSF_ID, l.DATA
union all
select l.CONTA_TRANSF_ID, l.DATA, sum(%1)
  from LANCAMENTOS l
 where l.TIPO = 2 and l.TRANSFERENCIA = 0 and l.STATUS <> 2
 group by l.CONTA_TRANSF_ID, l.DATA
union all
select l.CONTA_ID, l.DATA, -sum(l.VALOR)
  from LANCAMENTOS l
 where l.TIPO in (1, 2) and l.STATUS <> 2
 group by l.CONTA_ID, l.DATA)").arg(ValorRecebido(QStringLiteral("l")));

const QString SqlTotalLancPorData = QStringLiteral(R"(create or alter view TOTALLANCPORDATA (DATA, TOTAL) as
select l.DATA, sum(l.VALOR)
  from LANCAMENTOS l
 where l.TIPO = 0 and l.STATUS <> 2
 group by l.DATA
union all
select l.DATA, -sum(l.VALOR)
  from LANCAMENTOS l
 where l.TIPO = 1 and l.STATUS <> 2
 group by l.DATA)");

const QString SqlRecVsDesp = QStringLiteral(R"(create or alter view RECVSDESP (CONTA_ID, TIPO, FATURA_ID, DATA, TOTALREC, TOTALDESP) as
select l.CONTA_ID, l.TIPO, l.FATURA_ID, l.DATA, sum(l.VALOR), cast(0 as MONEY_DOMAIN)
  from LANCAMENTOS l
 where l.TIPO = 0 and l.STATUS <> 2
 group by l.CONTA_ID, l.TIPO, l.FATURA_ID, l.DATA
union all
select l.CONTA_TRANSF_ID, l.TIPO, l.FATURA_ID, l.DATA, sum(l.VALOR), cast(0 as MONEY_DOMAIN)
  from LANCAMENTOS l
 where l.TIPO = 2 and l.STATUS <> 2
 group by l.CONTA_TRANSF_ID, l.TIPO, l.FATURA_ID, l.DATA
union all
select l.CONTA_ID, l.TIPO, l.FATURA_ID, l.DATA, cast(0 as MONEY_DOMAIN), sum(-l.VALOR)
  from LANCAMENTOS l
 where l.TIPO in (1, 2) and l.STATUS <> 2
 group by l.CONTA_ID, l.TIPO, l.FATURA_ID, l.DATA)");

// Accounts without a type count as non-card accounts.
const QString SqlTotalLancPorDataResFin = QStringLiteral(R"(create or alter view TOTALLANCPORDATA_RESFIN (DATA, TOTAL) as
select l.DATA, sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_ID
  left join TIPOCONTA tc on tc.ID = c.TIPOCONTA_ID
 where l.TIPO = 0 and l.STATUS <> 2 and c.SHOW_RES_FIN = 1 and coalesce(tc.SUB_TIPO, 0) <> 2
 group by l.DATA
union all
select l.DATA, sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_TRANSF_ID
  left join TIPOCONTA tc on tc.ID = c.TIPOCONTA_ID
 where l.TIPO = 2 and l.STATUS <> 2 and c.SHOW_RES_FIN = 1 and coalesce(tc.SUB_TIPO, 0) <> 2
 group by l.DATA
union all
select l.DATA, -sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_ID
  left join TIPOCONTA tc on tc.ID = c.TIPOCONTA_ID
 where l.TIPO in (1, 2) and l.STATUS <> 2 and c.SHOW_RES_FIN = 1 and coalesce(tc.SUB_TIPO, 0) <> 2
 group by l.DATA)");

const QString SqlTotalLancPorDataProj = QStringLiteral(R"(create or alter view TOTALLANCPORDATA_PROJ (DATA, TOTAL) as
select l.DATA, sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_ID
 where l.TIPO = 0 and l.STATUS <> 2 and c.SHOW_PROJ_PROG = 1
 group by l.DATA
union all
select l.DATA, sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_TRANSF_ID
 where l.TIPO = 2 and l.STATUS <> 2 and c.SHOW_PROJ_PROG = 1
 group by l.DATA
union all
select l.DATA, -sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_ID
 where l.TIPO in (1, 2) and l.STATUS <> 2 and c.SHOW_PROJ_PROG = 1
 group by l.DATA)");

const QString SqlTotalLancPorMes = QStringLiteral(R"(create or alter view TOTALLANCPORMES (DATA, TOTALREC, TOTALDESP) as
select l.DATA, sum(l.VALOR), cast(0 as MONEY_DOMAIN)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_ID
 where l.TIPO = 0 and l.STATUS <> 2 and c.SHOW_RES_FIN = 1
   and not exists (select 1 from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = l.ID)
 group by l.DATA
union all
select l.DATA, sum(d.VALOR), cast(0 as MONEY_DOMAIN)
  from LANCAMENTOS_DIV d
  join LANCAMENTOS l on l.ID = d.LANCAMENTO_ID
  join CONTA c on c.ID = l.CONTA_ID
 where d.VALOR > 0 and l.STATUS <> 2 and c.SHOW_RES_FIN = 1
 group by l.DATA
union all
select l.DATA, cast(0 as MONEY_DOMAIN), sum(l.VALOR)
  from LANCAMENTOS l
  join CONTA c on c.ID = l.CONTA_ID
 where l.TIPO = 1 and l.STATUS <> 2 and c.SHOW_RES_FIN = 1
   and not exists (select 1 from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = l.ID)
 group by l.DATA
union all
select l.DATA, cast(0 as MONEY_DOMAIN), sum(-d.VALOR)
  from LANCAMENTOS_DIV d
  join LANCAMENTOS l on l.ID = d.LANCAMENTO_ID
  join CONTA c on c.ID = l.CONTA_ID
 where d.VALOR < 0 and l.STATUS <> 2 and c.SHOW_RES_FIN = 1
 group by l.DATA)");

// The cash flow's sums by account, invoice and day. Each transaction is read once with its
// split lines (one row per line, or one row alone): a transaction without lines counts by its
// own type, one with lines by each line's category. The transactions drive the join, so the
// report's account and date conditions reach them through their index; starting from every
// split line in the file cost most of the report's time. A group may carry only zeros (a
// transfer here), which adds nothing.
// FXCAIXATOTAL and FXCAIXATOTAL_NA differ only in the category filter.
QString fxCaixaTotal(const QString &name, const QString &withCategory)
{
    return QStringLiteral(R"(create or alter view %1 (CONTA_ID, FATURA_ID, DATA, TOTALREC, TOTALDESP) as
select l.CONTA_ID, l.FATURA_ID, l.DATA,
       sum(iif(d.ID is null, iif(l.TIPO = 0%2, l.VALOR, 0), iif(p.TIPO = 0, d.VALOR, 0))),
       sum(iif(d.ID is null, iif(l.TIPO = 1%2, -l.VALOR, 0), iif(p.TIPO = 1, -d.VALOR, 0)))
  from LANCAMENTOS l
  left join LANCAMENTOS_DIV d on d.LANCAMENTO_ID = l.ID
  left join PLAN_CONTA p on p.ID = d.PLANCONTA_ID
 where l.STATUS <> 2
 group by l.CONTA_ID, l.FATURA_ID, l.DATA)").arg(name, withCategory);
}

// With transfers: income without lines and the positive income lines, and the negative lines
// as expense, from one read of the transactions with their lines; expenses and transfers
// whole from the paying account, and transfers whole into the receiving one, apart (each
// transaction once, whatever its lines).
const QString SqlFxCaixaTotalTransf = QStringLiteral(R"(create or alter view FXCAIXATOTALTRANSF (CONTA_ID, FATURA_ID, DATA, TOTALREC, TOTALDESP) as
select l.CONTA_ID, l.FATURA_ID, l.DATA,
       sum(iif(d.ID is null, iif(l.TIPO = 0, l.VALOR, 0), iif(d.VALOR > 0 and p.TIPO = 0, d.VALOR, 0))),
       sum(iif(d.VALOR < 0, d.VALOR, 0))
  from LANCAMENTOS l
  left join LANCAMENTOS_DIV d on d.LANCAMENTO_ID = l.ID
  left join PLAN_CONTA p on p.ID = d.PLANCONTA_ID
 where l.STATUS <> 2
 group by l.CONTA_ID, l.FATURA_ID, l.DATA
union all
select l.CONTA_TRANSF_ID, l.FATURA_ID, l.DATA, sum(l.VALOR), cast(0 as MONEY_DOMAIN)
  from LANCAMENTOS l
 where l.TIPO = 2 and l.STATUS <> 2
 group by l.CONTA_TRANSF_ID, l.FATURA_ID, l.DATA
union all
select l.CONTA_ID, l.FATURA_ID, l.DATA, cast(0 as MONEY_DOMAIN), sum(-l.VALOR)
  from LANCAMENTOS l
 where l.TIPO in (1, 2) and l.STATUS <> 2
 group by l.CONTA_ID, l.FATURA_ID, l.DATA)");

// Six branches: the entry itself, its positive and its negative split lines; first for
// entries without an invoice (dated by DATA), then for entries on a closed invoice (dated by
// the invoice's due date). Split lines are not unique rows of the view, hence "union all".
QString lancPorCCustoBranches(const QString &invoiceJoin, const QString &invoiceFilter, const QString &dataFat)
{
    return QStringLiteral(R"(select 0, 0, l.ID, l.CONTA_ID, l.TIPO, l.DESCRICAO, l.CCUSTO_ID, l.PLANCONTA_ID, l.STATUS,
       l.CLIENTE_ID, l.NUMERO, l.DATA, l.CONTA_TRANSF_ID, l.LANCAMENTO_ID, l.COMPETENCIA, l.COTACAO,
       l.ORIGEM_ID, l.VALOR, %3
  from LANCAMENTOS l%1
 where (l.TIPO in (0, 1) or l.TIPO is null) and %2
union all
select 1, 0, l.ID, l.CONTA_ID, 0, l.DESCRICAO, d.CCUSTO_ID, d.PLANCONTA_ID, l.STATUS,
       l.CLIENTE_ID, l.NUMERO, l.DATA, l.CONTA_TRANSF_ID, l.LANCAMENTO_ID, l.COMPETENCIA, l.COTACAO,
       l.ORIGEM_ID, d.VALOR, %3
  from LANCAMENTOS_DIV d
  join LANCAMENTOS l on l.ID = d.LANCAMENTO_ID%1
 where d.VALOR > 0 and %2
union all
select 1, 0, l.ID, l.CONTA_ID, 1, l.DESCRICAO, d.CCUSTO_ID, d.PLANCONTA_ID, l.STATUS,
       l.CLIENTE_ID, l.NUMERO, l.DATA, l.CONTA_TRANSF_ID, l.LANCAMENTO_ID, l.COMPETENCIA, l.COTACAO,
       l.ORIGEM_ID, -d.VALOR, %3
  from LANCAMENTOS_DIV d
  join LANCAMENTOS l on l.ID = d.LANCAMENTO_ID%1
 where d.VALOR < 0 and %2)").arg(invoiceJoin, invoiceFilter, dataFat);
}

QString sqlLancPorCCusto()
{
    return QStringLiteral("create or alter view LANCPORCCUSTO (TIPOREG, ICONE, ID, CONTA_ID, TIPO, DESCRICAO, "
                          "CCUSTO_ID, PLANCONTA_ID, STATUS, CLIENTE_ID, NUMERO, DATA, CONTA_TRANSF_ID, "
                          "LANCAMENTO_ID, COMPETENCIA, COTACAO, ORIGEM_ID, VALOR, DATAFAT) as\n")
        + lancPorCCustoBranches(QString(), QStringLiteral("l.FATURA_ID is null"), QStringLiteral("l.DATA"))
        + QStringLiteral("\nunion all\n")
        + lancPorCCustoBranches(QStringLiteral("\n  join FATURA_CONTA f on f.ID = l.FATURA_ID"),
                                QStringLiteral("f.SITUACAO = 1"), QStringLiteral("f.VENCIMENTO"));
}

// A transfer is listed from the paying account as stored and from the receiving one as TIPO 3.
QString lancamentosListBranch(const QString &contaId, const QString &tipo, const QString &planConta,
                              const QString &filter)
{
    return QStringLiteral(R"(select l.ID, %1, %2, l.DESCRICAO, l.PLANCONTA_ID, l.CCUSTO_ID, l.STATUS, l.CLIENTE_ID,
       cli.NOME, l.FAVORECIDO, l.NUMERO, l.DATA, l.VALOR, l.CONTA_TRANSF_ID, l.FATURA_TRANSF_ID,
       co.NOME, l.LANCAMENTO_ID, l.COMPENSACAO, l.OBSERVACOES, l.COMPETENCIA, l.COTACAO, l.CRIADO,
       l.ATUALIZADO, l.ORIGEM_ID, cd.NOME, l.RECONCILIADO, l.TRANSFERENCIA, l.FATURA_ID, %3,
       l.TEM_DIVIDIDO
  from LANCAMENTOS l
  left join CLIENTE cli on cli.ID = l.CLIENTE_ID
  left join CONTA co on co.ID = l.CONTA_ID
  left join CONTA cd on cd.ID = l.CONTA_TRANSF_ID
  left join PLAN_CONTA p on p.ID = l.PLANCONTA_ID%4)").arg(contaId, tipo, planConta, filter);
}

QString sqlLancamentosList()
{
    return QStringLiteral("create or alter view LANCAMENTOSLIST (ID, CONTA_ID, TIPO, DESCRICAO, PLANCONTA_ID, "
                          "CCUSTO_ID, STATUS, CLIENTE_ID, CLI_NOMEFANTASIA, FAVORECIDO, NUMERO, DATA, VALOR, "
                          "CONTA_TRANSF_ID, FATURA_TRANSF_ID, CONTA_ORIGEM, LANCAMENTO_ID, COMPENSACAO, "
                          "OBSERVACOES, COMPETENCIA, COTACAO, CRIADO, ATUALIZADO, ORIGEM_ID, CONTA_DESTINO, "
                          "RECONCILIADO, TRANSFERENCIA, FATURA_ID, PLANCONTA, TEM_DIVIDIDO) as\n")
        + lancamentosListBranch(QStringLiteral("l.CONTA_ID"), QStringLiteral("l.TIPO"),
                                QStringLiteral("p.PLANCONTA"), QString())
        + QStringLiteral("\nunion\n")
        + lancamentosListBranch(QStringLiteral("l.CONTA_TRANSF_ID"), QStringLiteral("3"),
                                QStringLiteral("'Transferencia'"), QStringLiteral("\n where l.TIPO = 2"));
}

const QString SqlProgramacaoList = QStringLiteral(R"(create or alter view PROGRAMACAOLIST (ID, TIPO, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, CONTA_ID, CONTA_PARA_ID, FAVORECIDO, HISTORICO, NUMERO, STATUS, NUMDOC, VENCIMENTO, VALOR, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, NUM_PARCELA, PARCELA, TEM_PARCELA, CPAGAR_ID, FREQUENCIA_ID, RESPONSAVEL_ID, RESP_NOME, CRIADO, ATUALIZADO, TEM_RATEIO) as
select p.ID, p.TIPO, p.CLIENTE_ID, p.PLANCONTA_ID, p.CCUSTO_ID, p.CONTA_ID, cast(null as integer),
       cli.NOME, p.DESCRICAO, cast(null as varchar(20)), p.STATUS, p.NUMERODOC, p.VENCIMENTO, p.VALOR,
       p.MULTA, p.JUROS, p.CALC_JUROS, p.QTDE_PARCELAS, p.NUM_PARCELA, p.PARCELA, p.TEM_PARCELA,
       cast(null as integer), p.FREQUENCIA_ID, p.RESPONSAVEL_ID, resp.NOME, p.CRIADO, p.ATUALIZADO,
       (select count(*) from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID)
  from PROGRAMACAO p
  left join CLIENTE cli on cli.ID = p.CLIENTE_ID
  left join CLIENTE resp on resp.ID = p.RESPONSAVEL_ID
union
select t.ID, 2, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_DE_ID,
       t.CONTA_PARA_ID, '> para: ' || cp.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       t.VENCIMENTO, t.VALOR, cast(null as MONEY_DOMAIN), cast(null as MONEY_DOMAIN), cast(null as smallint),
       t.QTDE_PARCELAS, t.NUM_PARCELA, t.PARCELA, t.TEM_PARCELA, cast(null as integer), t.FREQUENCIA_ID,
       t.RESPONSAVEL_ID, resp.NOME, t.CRIADO, t.ATUALIZADO, 0
  from TRANSFERENCIA t
  left join CONTA cp on cp.ID = t.CONTA_PARA_ID
  left join CLIENTE resp on resp.ID = t.RESPONSAVEL_ID)");

// Branches 1 to 6 of the occurrence views: schedules and scheduled transfers. A row is equal
// to another only when its schedule or transfer, its date and its installment number are, so
// the duplicate-removing union runs over those keys alone (an installment's own cache row
// folds into its PROGRAMACAO row, a repeated cache row into one) and the wide rows are joined
// to them afterwards; sorting whole rows to remove duplicates was most of the view's time.
// The classes (schedules, transfers by side and origin, invoices) never share a row: their
// TIPO or PARCELA differ, so they are put together with "union all".
const QString SqlProgCacheBranches = QStringLiteral(R"(select p.ID, p.TIPO, p.CLIENTE_ID, p.PLANCONTA_ID, p.CCUSTO_ID, p.CONTA_ID, cast(null as integer),
       coalesce(cli.NOME, cli.RAZAO_SOCIAL), p.DESCRICAO, cast(null as varchar(20)), p.STATUS, p.NUMERODOC,
       k.VENCIMENTO, p.VALOR, p.MULTA, p.JUROS, p.CALC_JUROS, p.QTDE_PARCELAS, k.NUM_PARCELA, p.PARCELA,
       p.FREQUENCIA_ID, (select count(*) from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID)
  from (select pc.PROGRAMACAO_ID, pc.VENCIMENTO, pc.NUM_PARCELA
          from PROGRAMACAO_CACHE pc
         where pc.TIPO in (0, 1)
        union
        select p.ID, p.VENCIMENTO, p.NUM_PARCELA
          from PROGRAMACAO p
         where p.PARCELA = 1) k
  join PROGRAMACAO p on p.ID = k.PROGRAMACAO_ID
  left join CLIENTE cli on cli.ID = p.CLIENTE_ID
union all
select t.ID, 2, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_DE_ID,
       t.CONTA_PARA_ID, '> para: ' || cp.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       k.VENCIMENTO, t.VALOR, 0, 0, 0, 1, k.NUM_PARCELA, 0, t.FREQUENCIA_ID, 0
  from (select distinct pc.PROGRAMACAO_ID, pc.VENCIMENTO, pc.NUM_PARCELA
          from PROGRAMACAO_CACHE pc
         where pc.TIPO = 2) k
  join TRANSFERENCIA t on t.ID = k.PROGRAMACAO_ID
  left join CONTA cp on cp.ID = t.CONTA_PARA_ID
union all
select t.ID, 3, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_PARA_ID,
       t.CONTA_DE_ID, '< de: ' || cd.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       k.VENCIMENTO, t.VALOR, 0, 0, 0, 1, k.NUM_PARCELA, 0, t.FREQUENCIA_ID, 0
  from (select distinct pc.PROGRAMACAO_ID, pc.VENCIMENTO, pc.NUM_PARCELA
          from PROGRAMACAO_CACHE pc
         where pc.TIPO = 2) k
  join TRANSFERENCIA t on t.ID = k.PROGRAMACAO_ID
  left join CONTA cd on cd.ID = t.CONTA_DE_ID
union all
select t.ID, 2, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_DE_ID,
       t.CONTA_PARA_ID, '> para: ' || cp.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       t.VENCIMENTO, t.VALOR, 0, 0, 0, 1, t.NUM_PARCELA, 1, t.FREQUENCIA_ID, 0
  from TRANSFERENCIA t
  left join CONTA cp on cp.ID = t.CONTA_PARA_ID
 where t.PARCELA = 1
union all
select t.ID, 3, cast(null as integer), cast(null as integer), cast(null as integer), t.CONTA_PARA_ID,
       t.CONTA_DE_ID, '< de: ' || cd.NOME, t.DESCRICAO, t.NUMERO, t.STATUS, cast(null as varchar(20)),
       t.VENCIMENTO, t.VALOR, 0, 0, 0, 1, t.NUM_PARCELA, 1, t.FREQUENCIA_ID, 0
  from TRANSFERENCIA t
  left join CONTA cd on cd.ID = t.CONTA_DE_ID
 where t.PARCELA = 1)");

// Branches 7 and 8: each open, closed or partly paid card invoice as a payment from the
// card's paying account (TIPO 4) and as a receipt into the card account (TIPO 5).
const QString SqlProgCacheInvoices = QStringLiteral(R"(
union all
select f.ID, 4, cast(null as integer), cast(null as integer), cast(null as integer), cc.CONTAPGTO_ID,
       cc.ID, '> Pgto Fatura: ' || cc.NOME, 'Pagamento de Fatura', cast(null as varchar(20)), 0,
       cast(null as varchar(20)), f.VENCIMENTO,
       coalesce((select sum(l.VALOR) from LANCAMENTOS l
                  where l.TIPO in (1, 2) and l.STATUS <> 2 and l.CONTA_ID is distinct from cc.CONTAPGTO_ID
                    and (l.FATURA_ID = f.ID or l.FATURA_TRANSF_ID = f.ID)), 0)
       - coalesce((select sum(l.VALOR) from LANCAMENTOS l
                    where l.TIPO in (0, 3) and l.STATUS <> 2
                      and (l.TIPO_ORIGEM <> 1 or l.TIPO_ORIGEM is null) and l.FATURA_ID = f.ID), 0),
       0, 0, 0, 1, 1, 1, 1, 0
  from FATURA_CONTA f
  join CONTA cc on cc.ID = f.CONTA_ID
 where f.SITUACAO in (0, 1, 2)
union all
select f.ID, 5, cast(null as integer), cast(null as integer), cast(null as integer), cc.ID,
       cc.CONTAPGTO_ID, '< Rec. Fatura: ' || cc.NOME, 'Recebimento de Fatura', cast(null as varchar(20)),
       f.SITUACAO, cast(null as varchar(20)), f.VENCIMENTO,
       coalesce((select sum(l.VALOR) from LANCAMENTOS l where l.TIPO = 1 and l.FATURA_ID = f.ID), 0)
       - coalesce((select sum(l.VALOR) from LANCAMENTOS l
                    where l.TIPO = 0 and l.TIPO_ORIGEM = 0 and l.FATURA_ID = f.ID), 0),
       0, 0, 0, 1, 1, 1, 1, 0
  from FATURA_CONTA f
  join CONTA cc on cc.ID = f.CONTA_ID
 where f.SITUACAO in (0, 1, 2))");

const QString ProgCacheColumns = QStringLiteral(
    " (ID, TIPO, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, CONTA_ID, CONTA_PARA_ID, FAVORECIDO, HISTORICO, "
    "NUMERO, STATUS, NUMDOC, VENCIMENTO, VALOR, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, NUM_PARCELA, "
    "PARCELA, FREQUENCIA_ID, TEM_RATEIO) as\n");

const QList<QPair<QString, QString>> &views()
{
    static const QList<QPair<QString, QString>> all = {
        {QStringLiteral("TOTALLANCPORCONTADATA"), SqlTotalLancPorContaData},
        {QStringLiteral("TOTALLANCPORDATA"), SqlTotalLancPorData},
        {QStringLiteral("RECVSDESP"), SqlRecVsDesp},
        {QStringLiteral("TOTALLANCPORDATA_RESFIN"), SqlTotalLancPorDataResFin},
        {QStringLiteral("TOTALLANCPORDATA_PROJ"), SqlTotalLancPorDataProj},
        {QStringLiteral("TOTALLANCPORMES"), SqlTotalLancPorMes},
        {QStringLiteral("FXCAIXATOTAL"), fxCaixaTotal(QStringLiteral("FXCAIXATOTAL"), QString())},
        {QStringLiteral("FXCAIXATOTAL_NA"),
         fxCaixaTotal(QStringLiteral("FXCAIXATOTAL_NA"), QStringLiteral(" and l.PLANCONTA_ID is not null"))},
        {QStringLiteral("FXCAIXATOTALTRANSF"), SqlFxCaixaTotalTransf},
        {QStringLiteral("LANCPORCCUSTO"), sqlLancPorCCusto()},
        {QStringLiteral("LANCAMENTOSLIST"), sqlLancamentosList()},
        {QStringLiteral("PROGRAMACAOLIST"), SqlProgramacaoList},
        {QStringLiteral("PROGCACHELIST"),
         QStringLiteral("create or alter view PROGCACHELIST") + ProgCacheColumns + SqlProgCacheBranches
             + SqlProgCacheInvoices},
        {QStringLiteral("PROGCACHELIST_SEMCARTAO"),
         QStringLiteral("create or alter view PROGCACHELIST_SEMCARTAO") + ProgCacheColumns + SqlProgCacheBranches},
    };
    return all;
}

} // namespace

QStringList Names()
{
    QStringList names;
    for (const auto &v : views())
        names << v.first;
    return names;
}

QString CreateSql(const QString &viewName)
{
    for (const auto &v : views())
        if (v.first.compare(viewName, Qt::CaseInsensitive) == 0)
            return v.second;
    return QString();
}

} // namespace DBViews
