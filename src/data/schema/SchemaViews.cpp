/*
 * Builds the SQL text that defines the program's views and returns it as strings; nothing is
 * executed here. Where the tables already have every column a view needs, the text comes from
 * DBViews through finalForm. Otherwise the flags passed by the caller say which columns exist, and
 * a template in this code is filled in by replacing its % marks. A missing column becomes a typed
 * NULL, which keeps the number and order of columns the same in all branches of a UNION. The flags
 * must match the real tables, because the engine rejects a view that names an unknown column.
 */
#include "data/schema/SchemaViews.h"
#include "data/DBViews.h"

#include <QStringList>

namespace SchemaViews {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Once the columns of a view's final form exist, the step takes that form.
QString finalForm(const char *view) { return DBViews::CreateSql(QString::fromLatin1(view)) + QStringLiteral(";\n"); }

} // namespace

// A function without flags has no earlier form to fall back on, so the calling step must have
// created all the columns of the final view first. The same holds for the other functions here
// that take no parameter.
QString TotalLancPorContaData()
{
    return finalForm("TOTALLANCPORCONTADATA");
}

QString TotalLancPorData()
{
    return finalForm("TOTALLANCPORDATA");
}

QString RecVsDesp(bool temFatura)
{
    if (temFatura)
        return finalForm("RECVSDESP");
    // Income fills TOTALREC and leaves TOTALDESP at zero, expenses do the reverse, and a transfer
    // gives a row on each side. A transfer of 50 from account 1 to account 2 gives account 2 a
    // TOTALREC of 50 and account 1 a TOTALDESP of -50, both with TIPO 2. The zeros are cast to
    // MONEY_DOMAIN so that each branch gives both amounts a definite type. STATUS <> 2 also drops
    // rows whose STATUS is NULL, as the comparison is then not true.
    QString v = s(R"(CREATE OR ALTER VIEW RECVSDESP (CONTA_ID, TIPO, FATURA_ID, DATA, TOTALREC, TOTALDESP) AS
SELECT L.CONTA_ID, L.TIPO, %F, L.DATA, SUM(L.VALOR), CAST(0 AS MONEY_DOMAIN) FROM LANCAMENTOS L
 WHERE L.TIPO = 0 AND L.STATUS <> 2 GROUP BY L.CONTA_ID, L.TIPO, %G L.DATA
UNION
SELECT L.CONTA_TRANSF_ID, L.TIPO, %F, L.DATA, SUM(L.VALOR), CAST(0 AS MONEY_DOMAIN) FROM LANCAMENTOS L
 WHERE L.TIPO = 2 AND L.STATUS <> 2 GROUP BY L.CONTA_TRANSF_ID, L.TIPO, %G L.DATA
UNION
SELECT L.CONTA_ID, L.TIPO, %F, L.DATA, CAST(0 AS MONEY_DOMAIN), SUM(-L.VALOR) FROM LANCAMENTOS L
 WHERE L.TIPO IN (1, 2) AND L.STATUS <> 2 GROUP BY L.CONTA_ID, L.TIPO, %G L.DATA;
)");
    // The two marks must change together: a column selected beside SUM has to be grouped too,
    // while the constant NULL that takes its place needs no grouping. %G therefore carries its own
    // comma, and an empty replacement leaves a valid list.
    v.replace(QStringLiteral("%F"), temFatura ? QStringLiteral("L.FATURA_ID") : QStringLiteral("CAST(NULL AS INTEGER)"));
    v.replace(QStringLiteral("%G"), temFatura ? QStringLiteral("L.FATURA_ID,") : QString());
    return v;
}

// The three branches of the summary and projection totals: income by its account,
// transfers by the receiving account, expenses and transfers by the paying account.
static QString totalPorData(const QString &view, const QString &contaFiltro, bool semCartao)
{
    const QString join = semCartao
        ? QStringLiteral(" JOIN CONTA C ON C.ID = %1 LEFT JOIN TIPOCONTA TC ON TC.ID = C.TIPOCONTA_ID")
        : QStringLiteral(" JOIN CONTA C ON C.ID = %1");
    const QString filtro = QStringLiteral(" AND ") + contaFiltro
        + (semCartao ? QStringLiteral(" AND COALESCE(TC.SUB_TIPO, 0) <> 2") : QString());
    // A date can have up to three rows, one for each branch, so a reader must add them up to get
    // the day's total: income of 100 and expenses of 30 give 100 and -30. A transfer of 50 between
    // two accounts that pass the filter gives 50 and -50, which cancel out; when only one of them
    // passes, just its side counts. The join is made on the same account column whose side the
    // branch totals, so the filter tests that account.
    return QStringLiteral("CREATE OR ALTER VIEW %1 (DATA, TOTAL) AS\n").arg(view)
        + QStringLiteral("SELECT L.DATA, SUM(L.VALOR) FROM LANCAMENTOS L") + join.arg(QStringLiteral("L.CONTA_ID"))
        + QStringLiteral("\n WHERE L.TIPO = 0 AND L.STATUS <> 2") + filtro + QStringLiteral(" GROUP BY L.DATA\nUNION\n")
        + QStringLiteral("SELECT L.DATA, SUM(L.VALOR) FROM LANCAMENTOS L") + join.arg(QStringLiteral("L.CONTA_TRANSF_ID"))
        + QStringLiteral("\n WHERE L.TIPO = 2 AND L.STATUS <> 2") + filtro + QStringLiteral(" GROUP BY L.DATA\nUNION\n")
        + QStringLiteral("SELECT L.DATA, -SUM(L.VALOR) FROM LANCAMENTOS L") + join.arg(QStringLiteral("L.CONTA_ID"))
        + QStringLiteral("\n WHERE L.TIPO IN (1, 2) AND L.STATUS <> 2") + filtro + QStringLiteral(" GROUP BY L.DATA;\n");
}

QString TotalLancPorDataResFin(bool temSubTipo)
{
    if (temSubTipo)
        return finalForm("TOTALLANCPORDATA_RESFIN");
    // Without the subtype column only SHOW_RES_FIN decides which accounts count, since naming
    // SUB_TIPO would make the statement fail.
    return totalPorData(QStringLiteral("TOTALLANCPORDATA_RESFIN"), QStringLiteral("C.SHOW_RES_FIN = 1"), temSubTipo);
}

QString TotalLancPorDataProj()
{
    return finalForm("TOTALLANCPORDATA_PROJ");
}

QString TotalLancPorMes()
{
    return finalForm("TOTALLANCPORMES");
}

QString LancPorCCusto(bool temFatura)
{
    if (temFatura)
        return finalForm("LANCPORCCUSTO");
    // Columns after TIPOREG, ICONE: the transaction's, with TIPO, cost centre, category
    // and VALOR from the split line in the split-line branches.
    const QString cols = QStringLiteral(
        "L.ID, L.CONTA_ID, %TIPO, L.DESCRICAO, %CC, %PC, L.STATUS, L.CLIENTE_ID, L.NUMERO, L.DATA, "
        "L.CONTA_TRANSF_ID, L.LANCAMENTO_ID, L.COMPETENCIA, L.COTACAO, L.ORIGEM_ID, %VALOR, %DATAFAT");
    // Fills the column template for one SELECT. With linha the rows come from the split lines, but
    // ID and the other common columns stay the transaction's, so the lines of one transaction
    // share an ID and TIPOREG 1 tells them from whole transactions. The marks are replaced in a
    // copy, which leaves cols intact for the next branch.
    auto branch = [&](int tipoReg, const QString &tipo, bool linha, const QString &valor, bool naFatura) {
        QString c = cols;
        c.replace(QStringLiteral("%TIPO"), tipo);
        c.replace(QStringLiteral("%CC"), linha ? QStringLiteral("D.CCUSTO_ID") : QStringLiteral("L.CCUSTO_ID"));
        c.replace(QStringLiteral("%PC"), linha ? QStringLiteral("D.PLANCONTA_ID") : QStringLiteral("L.PLANCONTA_ID"));
        c.replace(QStringLiteral("%VALOR"), valor);
        c.replace(QStringLiteral("%DATAFAT"), naFatura ? QStringLiteral("F.VENCIMENTO") : QStringLiteral("L.DATA"));
        QString from = linha ? QStringLiteral("LANCAMENTOS_DIV D JOIN LANCAMENTOS L ON L.ID = D.LANCAMENTO_ID")
                             : QStringLiteral("LANCAMENTOS L");
        QString where;
        if (naFatura)
            from += QStringLiteral(" JOIN FATURA_CONTA F ON F.ID = L.FATURA_ID AND F.SITUACAO = 1");
        else if (temFatura)
            where = QStringLiteral("L.FATURA_ID IS NULL");
        // The sign of a split line decides its type, so it falls into one of the two split
        // branches and a line of zero into neither. Whole transactions keep their own TIPO, with
        // NULL let in by name because IN does not match it; transfers, TIPO 2, stay out.
        const QString cond = linha ? (tipo == QLatin1String("0") ? QStringLiteral("D.VALOR > 0") : QStringLiteral("D.VALOR < 0"))
                                   : QStringLiteral("(L.TIPO IN (0, 1) OR L.TIPO IS NULL)");
        where = where.isEmpty() ? cond : where + QStringLiteral(" AND ") + cond;
        return QStringLiteral("SELECT CAST(%1 AS SMALLINT), CAST(0 AS SMALLINT), ").arg(tipoReg) + c
            + QStringLiteral("\n FROM ") + from + QStringLiteral("\n WHERE ") + where;
    };
    // Negative split lines are turned positive and marked as TIPO 1: a line of -40 comes out as
    // TIPO 1 with VALOR 40, a line of 25 as TIPO 0 with VALOR 25. Readers must take the direction
    // from TIPO, not from the sign.
    QStringList branches{
        branch(0, QStringLiteral("L.TIPO"), false, QStringLiteral("L.VALOR"), false),
        branch(1, QStringLiteral("0"), true, QStringLiteral("D.VALOR"), false),
        branch(1, QStringLiteral("1"), true, QStringLiteral("-D.VALOR"), false),
    };
    if (temFatura) {
        branches << branch(0, QStringLiteral("L.TIPO"), false, QStringLiteral("L.VALOR"), true)
                 << branch(1, QStringLiteral("0"), true, QStringLiteral("D.VALOR"), true)
                 << branch(1, QStringLiteral("1"), true, QStringLiteral("-D.VALOR"), true);
    }
    return QStringLiteral(
               "CREATE OR ALTER VIEW LANCPORCCUSTO (TIPOREG, ICONE, ID, CONTA_ID, TIPO, DESCRICAO, CCUSTO_ID, "
               "PLANCONTA_ID, STATUS, CLIENTE_ID, NUMERO, DATA, CONTA_TRANSF_ID, LANCAMENTO_ID, COMPETENCIA, "
               "COTACAO, ORIGEM_ID, VALOR, DATAFAT) AS\n")
        + branches.join(QStringLiteral("\nUNION\n")) + QStringLiteral(";\n");
}

QString FxCaixaTotal()
{
    return finalForm("FXCAIXATOTAL");
}

QString FxCaixaTotalTransf()
{
    return finalForm("FXCAIXATOTALTRANSF");
}

QString LancamentosList(bool temFatura, bool temFaturaTransf, bool temDividido)
{
    // All three columns must exist for the final form. With any one missing, the template below is
    // used and the columns that do exist are still read, so a partly upgraded table keeps its data
    // visible.
    if (temFatura && temFaturaTransf && temDividido)
        return finalForm("LANCAMENTOSLIST");
    // The second SELECT repeats each transfer for the receiving account, with CONTA_ID taken from
    // CONTA_TRANSF_ID and TIPO set to 3. Transfer 10 from account 1 to account 2 gives (10, 1, 2)
    // and (10, 2, 3) as ID, CONTA_ID and TIPO, so ID alone does not identify a row. The LEFT JOINs
    // keep transactions without a client, category or destination account.
    QString v = s(R"(CREATE OR ALTER VIEW LANCAMENTOSLIST (ID, CONTA_ID, TIPO, DESCRICAO, PLANCONTA_ID, CCUSTO_ID, STATUS,
 CLIENTE_ID, CLI_NOMEFANTASIA, FAVORECIDO, NUMERO, DATA, VALOR, CONTA_TRANSF_ID, FATURA_TRANSF_ID, CONTA_ORIGEM,
 LANCAMENTO_ID, COMPENSACAO, OBSERVACOES, COMPETENCIA, COTACAO, CRIADO, ATUALIZADO, ORIGEM_ID, CONTA_DESTINO,
 RECONCILIADO, TRANSFERENCIA, FATURA_ID, PLANCONTA, TEM_DIVIDIDO) AS
SELECT L.ID, L.CONTA_ID, L.TIPO, L.DESCRICAO, L.PLANCONTA_ID, L.CCUSTO_ID, L.STATUS,
 L.CLIENTE_ID, CLI.NOME, L.FAVORECIDO, L.NUMERO, L.DATA, L.VALOR, L.CONTA_TRANSF_ID, %FT, CO.NOME,
 L.LANCAMENTO_ID, L.COMPENSACAO, L.OBSERVACOES, L.COMPETENCIA, L.COTACAO, L.CRIADO, L.ATUALIZADO, L.ORIGEM_ID, CD.NOME,
 L.RECONCILIADO, L.TRANSFERENCIA, %F, P.PLANCONTA, %TD
 FROM LANCAMENTOS L
 LEFT JOIN CLIENTE CLI ON CLI.ID = L.CLIENTE_ID
 LEFT JOIN CONTA CO ON CO.ID = L.CONTA_ID
 LEFT JOIN CONTA CD ON CD.ID = L.CONTA_TRANSF_ID
 LEFT JOIN PLAN_CONTA P ON P.ID = L.PLANCONTA_ID
UNION
SELECT L.ID, L.CONTA_TRANSF_ID, CAST(3 AS SMALLINT), L.DESCRICAO, L.PLANCONTA_ID, L.CCUSTO_ID, L.STATUS,
 L.CLIENTE_ID, CLI.NOME, L.FAVORECIDO, L.NUMERO, L.DATA, L.VALOR, L.CONTA_TRANSF_ID, %FT, CO.NOME,
 L.LANCAMENTO_ID, L.COMPENSACAO, L.OBSERVACOES, L.COMPETENCIA, L.COTACAO, L.CRIADO, L.ATUALIZADO, L.ORIGEM_ID, CD.NOME,
 L.RECONCILIADO, L.TRANSFERENCIA, %F, CAST('Transferencia' AS VARCHAR(100)), %TD
 FROM LANCAMENTOS L
 LEFT JOIN CLIENTE CLI ON CLI.ID = L.CLIENTE_ID
 LEFT JOIN CONTA CO ON CO.ID = L.CONTA_ID
 LEFT JOIN CONTA CD ON CD.ID = L.CONTA_TRANSF_ID
 WHERE L.TIPO = 2;
)");
    // %FT must be replaced before %F, which is its prefix. In the other order %FT would turn into
    // L.FATURA_IDT or a cast followed by a stray T.
    v.replace(QStringLiteral("%FT"), temFaturaTransf ? QStringLiteral("L.FATURA_TRANSF_ID") : QStringLiteral("CAST(NULL AS INTEGER)"));
    v.replace(QStringLiteral("%F"), temFatura ? QStringLiteral("L.FATURA_ID") : QStringLiteral("CAST(NULL AS INTEGER)"));
    v.replace(QStringLiteral("%TD"), temDividido ? QStringLiteral("L.TEM_DIVIDIDO") : QStringLiteral("CAST(NULL AS SMALLINT)"));
    return v;
}

QString ProgramacaoList(bool temResponsavel)
{
    // Joins scheduled items and scheduled transfers into one list. Their IDs come from two tables
    // and may coincide, so a row is identified by ID together with TIPO, which is fixed at 2 for
    // transfers. Each transfer appears once here, under its paying account. TEM_RATEIO is a count,
    // not a flag: an item with three split rows gives 3.
    QString v = s(R"(CREATE OR ALTER VIEW PROGRAMACAOLIST (ID, TIPO, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, CONTA_ID,
 CONTA_PARA_ID, FAVORECIDO, HISTORICO, NUMERO, STATUS, NUMDOC, VENCIMENTO, VALOR, MULTA, JUROS, CALC_JUROS,
 QTDE_PARCELAS, NUM_PARCELA, PARCELA, TEM_PARCELA, CPAGAR_ID, FREQUENCIA_ID, RESPONSAVEL_ID, RESP_NOME,
 CRIADO, ATUALIZADO, TEM_RATEIO) AS
SELECT P.ID, P.TIPO, P.CLIENTE_ID, P.PLANCONTA_ID, P.CCUSTO_ID, P.CONTA_ID,
 CAST(NULL AS INTEGER), CAST(CLI.NOME AS VARCHAR(120)), P.DESCRICAO, CAST(NULL AS VARCHAR(20)), P.STATUS, P.NUMERODOC,
 P.VENCIMENTO, P.VALOR, P.MULTA, P.JUROS, P.CALC_JUROS,
 P.QTDE_PARCELAS, P.NUM_PARCELA, P.PARCELA, P.TEM_PARCELA, CAST(NULL AS INTEGER), P.FREQUENCIA_ID, %PR, %PN,
 P.CRIADO, P.ATUALIZADO, (SELECT COUNT(*) FROM PROGRAMACAO_DIV D WHERE D.PROGRAMACAO_ID = P.ID)
 FROM PROGRAMACAO P
 LEFT JOIN CLIENTE CLI ON CLI.ID = P.CLIENTE_ID
 %PJ
UNION
SELECT T.ID, CAST(2 AS SMALLINT), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), T.CONTA_DE_ID,
 T.CONTA_PARA_ID, '> para: ' || CP.NOME, T.DESCRICAO, CAST(T.NUMERO AS VARCHAR(20)), T.STATUS, CAST(NULL AS VARCHAR(20)),
 T.VENCIMENTO, T.VALOR, CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS SMALLINT),
 T.QTDE_PARCELAS, T.NUM_PARCELA, T.PARCELA, T.TEM_PARCELA, CAST(NULL AS INTEGER), T.FREQUENCIA_ID, %TR, %TN,
 T.CRIADO, T.ATUALIZADO, CAST(0 AS INTEGER)
 FROM TRANSFERENCIA T
 LEFT JOIN CONTA CP ON CP.ID = T.CONTA_PARA_ID
 %TJ;
)");
    // The name, the ID and the join all follow the same flag, because R.NOME is valid only when
    // the join that defines R is present. Without the column the join marks become empty text and
    // the two fields typed NULLs.
    v.replace(QStringLiteral("%PR"), temResponsavel ? QStringLiteral("P.RESPONSAVEL_ID") : QStringLiteral("CAST(NULL AS INTEGER)"));
    v.replace(QStringLiteral("%PN"), temResponsavel ? QStringLiteral("R.NOME") : QStringLiteral("CAST(NULL AS VARCHAR(100))"));
    v.replace(QStringLiteral("%PJ"), temResponsavel ? QStringLiteral("LEFT JOIN CLIENTE R ON R.ID = P.RESPONSAVEL_ID") : QString());
    v.replace(QStringLiteral("%TR"), temResponsavel ? QStringLiteral("T.RESPONSAVEL_ID") : QStringLiteral("CAST(NULL AS INTEGER)"));
    v.replace(QStringLiteral("%TN"), temResponsavel ? QStringLiteral("R.NOME") : QStringLiteral("CAST(NULL AS VARCHAR(100))"));
    v.replace(QStringLiteral("%TJ"), temResponsavel ? QStringLiteral("LEFT JOIN CLIENTE R ON R.ID = T.RESPONSAVEL_ID") : QString());
    return v;
}

QString ProgCacheList(bool temFatura, bool temFaturaTransf)
{
    if (temFatura && temFaturaTransf)
        return finalForm("PROGCACHELIST");
    const QString head = s(R"(CREATE OR ALTER VIEW PROGCACHELIST (ID, TIPO, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, CONTA_ID,
 CONTA_PARA_ID, FAVORECIDO, HISTORICO, NUMERO, STATUS, NUMDOC, VENCIMENTO, VALOR, MULTA, JUROS, CALC_JUROS,
 QTDE_PARCELAS, NUM_PARCELA, PARCELA, FREQUENCIA_ID, TEM_RATEIO) AS
)");
    // Scheduled items: their occurrences in the cache, and their installments.
    const QString prog = s(R"(SELECT P.ID, P.TIPO, P.CLIENTE_ID, P.PLANCONTA_ID, P.CCUSTO_ID, P.CONTA_ID,
 CAST(NULL AS INTEGER), CAST(COALESCE(CLI.NOME, CLI.RAZAO_SOCIAL) AS VARCHAR(120)), P.DESCRICAO, CAST(NULL AS VARCHAR(20)),
 P.STATUS, P.NUMERODOC, %V, P.VALOR, P.MULTA, P.JUROS, P.CALC_JUROS,
 P.QTDE_PARCELAS, %N, P.PARCELA, P.FREQUENCIA_ID,
 (SELECT COUNT(*) FROM PROGRAMACAO_DIV D WHERE D.PROGRAMACAO_ID = P.ID)
 FROM %FROM
 LEFT JOIN CLIENTE CLI ON CLI.ID = P.CLIENTE_ID
 WHERE %W)");
    // Scheduled transfers, seen from the paying (%DE) or the receiving account.
    const QString transf = s(R"(SELECT T.ID, %TIPO, CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), %CONTA,
 %PARA, %FAV, T.DESCRICAO, CAST(T.NUMERO AS VARCHAR(20)),
 T.STATUS, CAST(NULL AS VARCHAR(20)), %V, T.VALOR, CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION), CAST(0 AS SMALLINT),
 CAST(1 AS INTEGER), %N, CAST(%PARC AS SMALLINT), T.FREQUENCIA_ID, CAST(0 AS INTEGER)
 FROM %FROM
 LEFT JOIN CONTA CO ON CO.ID = %OUTRA
 WHERE %W)");

    // With cache, each occurrence gives a row with its own due date and number, while the rest
    // comes from the scheduled item: an item with three cached dates gives three rows of the same
    // ID. PC.TIPO must be tested, since PROGRAMACAO_ID refers to PROGRAMACAO for types 0 and 1 but
    // to TRANSFERENCIA for type 2, and equal IDs would otherwise match the wrong table.
    auto progBranch = [&](bool cache) {
        QString b = prog;
        b.replace(QStringLiteral("%V"), cache ? QStringLiteral("PC.VENCIMENTO") : QStringLiteral("P.VENCIMENTO"));
        b.replace(QStringLiteral("%N"), cache ? QStringLiteral("PC.NUM_PARCELA") : QStringLiteral("P.NUM_PARCELA"));
        b.replace(QStringLiteral("%FROM"), cache ? QStringLiteral("PROGRAMACAO_CACHE PC JOIN PROGRAMACAO P ON P.ID = PC.PROGRAMACAO_ID")
                                                 : QStringLiteral("PROGRAMACAO P"));
        b.replace(QStringLiteral("%W"), cache ? QStringLiteral("PC.TIPO IN (0, 1)") : QStringLiteral("P.PARCELA = 1"));
        return b;
    };
    // deOrigem picks the side the transfer is seen from. CONTA_ID is that side's account, and
    // CONTA_PARA_ID and the joined name are the opposite one's: a transfer from account 1 to
    // account 2 gives (1, 2) with TIPO 2 and "> para:", then (2, 1) with TIPO 3 and "< de:". The
    // marks for the account, its counterpart and the join must be swapped together, or the name
    // would belong to the wrong account.
    auto transfBranch = [&](bool cache, bool deOrigem) {
        QString b = transf;
        b.replace(QStringLiteral("%TIPO"), cache && deOrigem ? QStringLiteral("PC.TIPO")
                                                             : QStringLiteral("CAST(%1 AS SMALLINT)").arg(deOrigem ? 2 : 3));
        b.replace(QStringLiteral("%CONTA"), deOrigem ? QStringLiteral("T.CONTA_DE_ID") : QStringLiteral("T.CONTA_PARA_ID"));
        b.replace(QStringLiteral("%PARA"), deOrigem ? QStringLiteral("T.CONTA_PARA_ID") : QStringLiteral("T.CONTA_DE_ID"));
        b.replace(QStringLiteral("%FAV"), deOrigem ? QStringLiteral("'> para: ' || CO.NOME") : QStringLiteral("'< de: ' || CO.NOME"));
        b.replace(QStringLiteral("%OUTRA"), deOrigem ? QStringLiteral("T.CONTA_PARA_ID") : QStringLiteral("T.CONTA_DE_ID"));
        b.replace(QStringLiteral("%V"), cache ? QStringLiteral("PC.VENCIMENTO") : QStringLiteral("T.VENCIMENTO"));
        b.replace(QStringLiteral("%N"), cache ? QStringLiteral("PC.NUM_PARCELA") : QStringLiteral("T.NUM_PARCELA"));
        b.replace(QStringLiteral("%PARC"), cache ? QStringLiteral("0") : QStringLiteral("1"));
        b.replace(QStringLiteral("%FROM"), cache ? QStringLiteral("PROGRAMACAO_CACHE PC JOIN TRANSFERENCIA T ON T.ID = PC.PROGRAMACAO_ID")
                                                 : QStringLiteral("TRANSFERENCIA T"));
        b.replace(QStringLiteral("%W"), cache ? QStringLiteral("PC.TIPO = 2") : QStringLiteral("T.PARCELA = 1"));
        return b;
    };

    QStringList branches{progBranch(true), progBranch(false), transfBranch(true, true), transfBranch(true, false),
                         transfBranch(false, true), transfBranch(false, false)};
    if (temFatura) {
        // What the paying account pays: the invoice's expenses and outgoing transfers
        // (not those from the paying account itself) less its credits.
        const QString faturaDaDespesa = temFaturaTransf
            ? QStringLiteral("(L.FATURA_ID = F.ID OR L.FATURA_TRANSF_ID = F.ID)")
            : QStringLiteral("L.FATURA_ID = F.ID");
        // COALESCE is needed on both sums because SUM over no rows is NULL, and an invoice without
        // credits would otherwise have no amount at all. IS DISTINCT FROM still keeps the expenses
        // when CONTAPGTO_ID is NULL, where <> would drop them all. Expenses of 300, a transfer of
        // 50 and credits of 20 give 330.
        const QString pagamento = QStringLiteral(
            "COALESCE((SELECT SUM(L.VALOR) FROM LANCAMENTOS L WHERE L.STATUS <> 2 AND L.TIPO IN (1, 2)"
            " AND L.CONTA_ID IS DISTINCT FROM C.CONTAPGTO_ID AND %1), 0)"
            " - COALESCE((SELECT SUM(L.VALOR) FROM LANCAMENTOS L WHERE L.STATUS <> 2 AND L.TIPO IN (0, 3)"
            " AND (L.TIPO_ORIGEM <> 1 OR L.TIPO_ORIGEM IS NULL) AND L.FATURA_ID = F.ID), 0)").arg(faturaDaDespesa);
        // The receipt follows its own rules: only TIPO 1 adds, and a credit counts only with
        // TIPO_ORIGEM equal to 0. A credit whose origin is NULL therefore lowers the payment but
        // not the receipt.
        const QString recebimento = QStringLiteral(
            "COALESCE((SELECT SUM(L.VALOR) FROM LANCAMENTOS L WHERE L.TIPO = 1 AND L.FATURA_ID = F.ID), 0)"
            " - COALESCE((SELECT SUM(L.VALOR) FROM LANCAMENTOS L WHERE L.TIPO = 0 AND L.TIPO_ORIGEM = 0"
            " AND L.FATURA_ID = F.ID), 0)");
        const QString fatura = s(R"(SELECT F.ID, CAST(%TIPO AS SMALLINT), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), CAST(NULL AS INTEGER),
 %CONTA, %PARA, %FAV, CAST(%HIST AS VARCHAR(100)), CAST(NULL AS VARCHAR(20)), %STATUS, CAST(NULL AS VARCHAR(20)),
 F.VENCIMENTO, %VALOR, CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION), CAST(0 AS SMALLINT),
 CAST(1 AS INTEGER), CAST(1 AS INTEGER), CAST(1 AS SMALLINT), CAST(1 AS INTEGER), CAST(0 AS INTEGER)
 FROM FATURA_CONTA F JOIN CONTA C ON C.ID = F.CONTA_ID
 WHERE F.SITUACAO IN (0, 1, 2))");
        // Each invoice gives two rows with the ID of the invoice: TIPO 4 under the paying account
        // and TIPO 5 under the invoice's own account, with the two accounts swapped. The payment's
        // STATUS is a constant 0, while the receipt's carries the invoice's SITUACAO.
        QString pg = fatura, rc = fatura;
        pg.replace(QStringLiteral("%TIPO"), QStringLiteral("4"));
        pg.replace(QStringLiteral("%CONTA"), QStringLiteral("C.CONTAPGTO_ID"));
        pg.replace(QStringLiteral("%PARA"), QStringLiteral("C.ID"));
        pg.replace(QStringLiteral("%FAV"), QStringLiteral("'> Pgto Fatura: ' || C.NOME"));
        pg.replace(QStringLiteral("%HIST"), QStringLiteral("'Pagamento de Fatura'"));
        pg.replace(QStringLiteral("%STATUS"), QStringLiteral("CAST(0 AS SMALLINT)"));
        pg.replace(QStringLiteral("%VALOR"), pagamento);
        rc.replace(QStringLiteral("%TIPO"), QStringLiteral("5"));
        rc.replace(QStringLiteral("%CONTA"), QStringLiteral("C.ID"));
        rc.replace(QStringLiteral("%PARA"), QStringLiteral("C.CONTAPGTO_ID"));
        rc.replace(QStringLiteral("%FAV"), QStringLiteral("'< Rec. Fatura: ' || C.NOME"));
        rc.replace(QStringLiteral("%HIST"), QStringLiteral("'Recebimento de Fatura'"));
        rc.replace(QStringLiteral("%STATUS"), QStringLiteral("F.SITUACAO"));
        rc.replace(QStringLiteral("%VALOR"), recebimento);
        branches << pg << rc;
    }
    // Joining puts UNION only between branches, six without invoices and eight with them, and one
    // semicolon ends the whole statement. A new branch must give the 22 columns of head in the
    // same order.
    return head + branches.join(QStringLiteral("\nUNION\n")) + QStringLiteral(";\n");
}

} // namespace SchemaViews
