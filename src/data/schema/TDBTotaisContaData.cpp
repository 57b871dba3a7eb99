/*
 * Keeps running sums per account in TOTAIS_CONTA, as differences that a trigger on LANCAMENTOS
 * writes. Garantir installs the table and the trigger and then replaces the contents with a fresh
 * count stored under TX 0; Consolidar later moves finished differences into that same row. Readers
 * add up all rows of an account, so folding does not change what they get. The trigger and
 * SqlRecontar must apply the same conditions and the same ValorRecebido expression, or the kept
 * sums drift away from a recount.
 */
#include "TDBTotaisContaData.h"
#include "SqlScript.h"
#include "data/DBViews.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

const QString TDBTotaisContaData::Tabela = QStringLiteral("TOTAIS_CONTA");
// Compared with RDB$TRIGGER_NAME, where unquoted names are stored in upper case, so it must stay
// in upper case and match the name written in sqlGatilho.
const QString TDBTotaisContaData::Gatilho = QStringLiteral("LANCAMENTOS_TOTAIS_CONTA");

const QString TDBTotaisContaData::SqlTotais = QStringLiteral(
    "select CONTA_ID, sum(RECEITAS), sum(DESPESAS), sum(DESP_ORIGEM0), sum(REC_TRANSF0), sum(REC_TRANSF1), count(*)"
    " from TOTAIS_CONTA group by CONTA_ID");

namespace {

// RECREATE also replaces a table that was left without its trigger, whose sums would have missed
// writes. The index serves the look-up by account and transaction that the trigger makes on each
// counted change.
const QString SqlCriarTabela = QStringLiteral(
    "RECREATE TABLE TOTAIS_CONTA (\n"
    "    CONTA_ID FK_DOMAIN NOT NULL,\n"
    "    TX BIGINT NOT NULL,\n"
    "    RECEITAS MONEY_DOMAIN,\n"
    "    DESPESAS MONEY_DOMAIN,\n"
    "    DESP_ORIGEM0 MONEY_DOMAIN,\n"
    "    REC_TRANSF0 MONEY_DOMAIN,\n"
    "    REC_TRANSF1 MONEY_DOMAIN);\n"
    "CREATE INDEX TOTAIS_CONTA_TX_IDX ON TOTAIS_CONTA (CONTA_ID, TX);\n");

// The old values taken out, the new put in (a missing amount counts as nothing, as in a
// sum); a change that touches none of the summed columns writes nothing. A received
// transfer goes to REC_TRANSF1 when multiplied, to REC_TRANSF0 otherwise.
QString parte(const char *r, const char *sinal)
{
    // r is OLD or NEW, and the sign goes before each amount. Changing VALOR from 100 to 120 on a
    // row of TIPO 0 calls SOMAR with -100 and then with 120, a net 20 in RECEITAS. A row of TIPO 2
    // touches two accounts: DESPESAS of CONTA_ID and a received sum of CONTA_TRANSF_ID.
    const QString linha = QString::fromLatin1(r);
    return QStringLiteral(
        "    IF (%1.CONTA_ID IS NOT NULL) THEN\n"
        "      EXECUTE PROCEDURE SOMAR(%1.CONTA_ID, %2COALESCE(IIF(%1.TIPO = 0, %1.VALOR, 0), 0),\n"
        "        %2COALESCE(IIF(%1.TIPO IN (1, 2), %1.VALOR, 0), 0), %2COALESCE(IIF(%1.TIPO_ORIGEM = 0, %1.VALOR, 0), 0),\n"
        "        0, 0);\n"
        "    IF (%1.CONTA_TRANSF_ID IS NOT NULL AND %1.TIPO = 2) THEN\n"
        "      EXECUTE PROCEDURE SOMAR(%1.CONTA_TRANSF_ID, 0, 0, 0,\n"
        "        %2COALESCE(IIF(%1.TRANSFERENCIA = 1, 0, %3), 0),\n"
        "        %2COALESCE(IIF(%1.TRANSFERENCIA = 1, %3, 0), 0));\n")
        .arg(linha, QString::fromLatin1(sinal), DBViews::ValorRecebido(linha));
}

// Takes out the old row and then adds the new one, each only if its own STATUS is 0 or 1. A row
// whose status leaves that pair is therefore only subtracted, and one that enters it is only
// added.
QString sqlGatilho()
{
    // IS NOT DISTINCT FROM treats two nulls as equal, where "=" would yield null and miss the
    // early exit. A column that the sums depend on must be in this list, or a change to it alone
    // would go uncounted.
    QStringList mesmas;
    for (const char *c : {"CONTA_ID", "CONTA_TRANSF_ID", "TIPO", "STATUS", "VALOR", "TIPO_ORIGEM", "TRANSFERENCIA",
                          "COTACAO"})
        mesmas << QStringLiteral("OLD.%1 IS NOT DISTINCT FROM NEW.%1").arg(QString::fromLatin1(c));
    // SOMAR tries the update first and inserts only when the transaction has no row for the
    // account yet, so many writes in one transaction share one row.
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER LANCAMENTOS_TOTAIS_CONTA FOR LANCAMENTOS\n"
               "ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 32000\n"
               "AS\n"
               "  DECLARE PROCEDURE SOMAR (C INTEGER, R DOUBLE PRECISION, D DOUBLE PRECISION, O DOUBLE PRECISION,\n"
               "    T0 DOUBLE PRECISION, T1 DOUBLE PRECISION)\n"
               "  AS\n"
               "  BEGIN\n"
               "    UPDATE TOTAIS_CONTA SET RECEITAS = RECEITAS + :R, DESPESAS = DESPESAS + :D,\n"
               "      DESP_ORIGEM0 = DESP_ORIGEM0 + :O, REC_TRANSF0 = REC_TRANSF0 + :T0, REC_TRANSF1 = REC_TRANSF1 + :T1\n"
               "      WHERE CONTA_ID = :C AND TX = CURRENT_TRANSACTION;\n"
               "    IF (ROW_COUNT = 0) THEN\n"
               "      INSERT INTO TOTAIS_CONTA VALUES (:C, CURRENT_TRANSACTION, :R, :D, :O, :T0, :T1);\n"
               "  END\n"
               "BEGIN\n"
               "  IF (UPDATING) THEN\n"
               "    IF (%1) THEN\n"
               "      EXIT;\n"
               "  IF (NOT INSERTING AND OLD.STATUS IN (0, 1)) THEN\n"
               "  BEGIN\n")
               .arg(mesmas.join(QStringLiteral("\n        AND ")))
        + parte("OLD", "-")
        + QStringLiteral("  END\n"
                         "  IF (NOT DELETING AND NEW.STATUS IN (0, 1)) THEN\n"
                         "  BEGIN\n")
        + parte("NEW", "") + QStringLiteral("  END\nEND");
}

// The totals from LANCAMENTOS itself, one row 0 per account.
const QString SqlRecontar = QStringLiteral(
    "INSERT INTO TOTAIS_CONTA\n"
    "  SELECT t.C, 0, COALESCE(SUM(t.R), 0), COALESCE(SUM(t.D), 0), COALESCE(SUM(t.O), 0), COALESCE(SUM(t.T0), 0),\n"
    "    COALESCE(SUM(t.T1), 0) FROM (\n"
    "  SELECT l.CONTA_ID C, SUM(IIF(l.TIPO = 0, l.VALOR, 0)) R, SUM(IIF(l.TIPO IN (1, 2), l.VALOR, 0)) D,\n"
    "    SUM(IIF(l.TIPO_ORIGEM = 0, l.VALOR, 0)) O, 0 T0, 0 T1\n"
    "  FROM LANCAMENTOS l WHERE l.STATUS IN (0, 1) AND l.CONTA_ID IS NOT NULL GROUP BY l.CONTA_ID\n"
    "  UNION ALL\n"
    "  SELECT l.CONTA_TRANSF_ID, 0, 0, 0, SUM(IIF(l.TRANSFERENCIA = 1, 0, %1)), SUM(IIF(l.TRANSFERENCIA = 1, %1, 0))\n"
    "  FROM LANCAMENTOS l WHERE l.STATUS IN (0, 1) AND l.TIPO = 2 AND l.CONTA_TRANSF_ID IS NOT NULL\n"
    "  GROUP BY l.CONTA_TRANSF_ID) t GROUP BY t.C")
                                  .arg(DBViews::ValorRecebido(QStringLiteral("l")));
// Rows of transactions that have ended.
const QString Encerradas = QStringLiteral(
    "TX <> 0 AND NOT EXISTS (SELECT 1 FROM MON$TRANSACTIONS m WHERE m.MON$TRANSACTION_ID = TOTAIS_CONTA.TX)");

// Concurrency gives the transaction one unchanging view of the data; with wait off, a conflict
// over a row raises an error at once instead of blocking.
fb::TransactionParams instantanea()
{
    fb::TransactionParams p;
    p.isolation = fb::TransactionParams::Concurrency;
    p.wait = false;
    return p;
}

} // namespace

bool TDBTotaisContaData::GatilhoAtual(const QString &aFonte)
{
    // The engine keeps the text from "AS" on; spacing aside, it is ours or an older one.
    const QString gatilho = sqlGatilho();
    // The search wants AS at the very start of a line, so it finds the trigger's own and not the
    // indented one of SOMAR.
    const qsizetype corpo = gatilho.indexOf(QStringLiteral("\nAS\n"));
    return aFonte.simplified() == gatilho.mid(corpo).simplified();
}

void TDBTotaisContaData::Garantir(TUpdateData &aUpdateData)
{
    try {
        const QList<QVariantList> fonte =
            fb::queryRows(Connection->Database(), Connection->Transaction(),
                          QStringLiteral("select RDB$TRIGGER_SOURCE from RDB$TRIGGERS where RDB$TRIGGER_NAME = :n"),
                          {{QStringLiteral("n"), Gatilho}});
        // Ends the read here, so the early return leaves no transaction open and the scripts below
        // start their own.
        Connection->Transaction().commit();
        const bool tem = !fonte.isEmpty();
        if (tem && GatilhoAtual(fonte.first().value(0).toString()))
            return;
        // A file without the table gets it; one with an older trigger keeps its table, takes
        // the trigger of today and is counted again by it.
        if (!tem)
            SqlScript::Execute(Connection->Database(), Connection->Transaction(), SqlCriarTabela);
        // The trigger body holds semicolons, so "^" is the terminator around it and Split passes
        // the definition on as one statement. It comes after the table, which it refers to.
        SqlScript::Execute(Connection->Database(), Connection->Transaction(),
                           QStringLiteral("SET TERM ^ ;\n") + sqlGatilho() + QStringLiteral("^\nSET TERM ; ^\n"));
        // Filled once the trigger is there, in a snapshot: rows others write meanwhile
        // leave their differences, which the snapshot neither sees nor deletes.
        fb::Transaction tr(Connection->Database(), instantanea());
        tr.start();
        // The old rows go and the new count comes in one commit, so other transactions do not see
        // the table empty in between.
        fb::execSql(Connection->Database(), tr, QStringLiteral("DELETE FROM TOTAIS_CONTA"));
        fb::execSql(Connection->Database(), tr, SqlRecontar);
        tr.commit();
    } catch (const std::exception &e) {
        aUpdateData.ReportarErro(QStringLiteral("totais das contas"), fb::errorText(e));
    }
}

// Moves amounts without changing an account's sum. If account 7 has RECEITAS 100 at TX 0, 30 at TX
// 51 and -10 at TX 52, and both transactions have ended, the two rows are deleted and row 0
// becomes 120.
bool TDBTotaisContaData::Consolidar(fb::Database &aDatabase)
{
    fb::Transaction tr(aDatabase, instantanea());
    try {
        tr.start();
        // The sum and the delete below use the same condition in the same snapshot, so exactly the
        // rows that were added up are removed.
        const QList<QVariantList> somas = fb::queryRows(
            aDatabase, tr,
            QStringLiteral("SELECT CONTA_ID, SUM(RECEITAS), SUM(DESPESAS), SUM(DESP_ORIGEM0), SUM(REC_TRANSF0),"
                           " SUM(REC_TRANSF1) FROM TOTAIS_CONTA WHERE %1 GROUP BY CONTA_ID").arg(Encerradas));
        if (somas.isEmpty()) {
            tr.commit();
            return true;
        }
        fb::execSql(aDatabase, tr, QStringLiteral("DELETE FROM TOTAIS_CONTA WHERE ") + Encerradas);
        fb::Statement somar(aDatabase, tr);
        somar.prepare(QStringLiteral(
            "UPDATE TOTAIS_CONTA SET RECEITAS = RECEITAS + :R, DESPESAS = DESPESAS + :D, DESP_ORIGEM0 = DESP_ORIGEM0 + :O,"
            " REC_TRANSF0 = REC_TRANSF0 + :T0, REC_TRANSF1 = REC_TRANSF1 + :T1 WHERE CONTA_ID = :C AND TX = 0"));
        fb::Statement novo(aDatabase, tr);
        novo.prepare(QStringLiteral("INSERT INTO TOTAIS_CONTA VALUES (:C, 0, :R, :D, :O, :T0, :T1)"));
        for (const QVariantList &t : somas) {
            for (fb::Statement *st : {&somar, &novo}) {
                st->setParam(QStringLiteral("C"), t.value(0));
                int i = 1;
                // Values are matched by position, 1 to 5 after the account in column 0, so this
                // list must keep the order of the sums in the select.
                for (const char *p : {"R", "D", "O", "T0", "T1"})
                    st->setParam(QString::fromLatin1(p), t.value(i++).toDouble());
            }
            // An account first written to after the last count has no row 0; the update then
            // touches nothing and the insert, already given the same parameters, creates it.
            somar.execute();
            if (somar.rowsAffected() == 0)
                novo.execute();
        }
        tr.commit();
        return true;
    } catch (const fb::Error &) {
        // Another transaction is folding these rows: the next reading tries again.
        try {
            // Brings back the rows deleted above. An error from the rollback itself is dropped, as
            // the answer is false either way.
            tr.rollback();
        } catch (const fb::Error &) {
        }
        return false;
    }
}
