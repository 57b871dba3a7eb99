/*
 * Lists releases 1 to 10 of series 3, which rebuild views, repair data and renew foreign keys. Two
 * steps are more than a plain script with the default terminator. Step 3 is put together at run
 * time and cut at "^", and step 4 calls RenumerarParcelas once its script has added the instalment
 * columns. That method works on the connection's own transaction and saves its results group by
 * group.
 */
#include "data/schema/TDBVersao3Data.h"
#include "data/schema/SchemaViews.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDate>
#include <exception>

using namespace SchemaViews;

namespace {

// Unlike the helper of series 2, this one does not set AbortOnError, so the steps keep the default
// of TUpdateStep.
TUpdateStep passo(int release, const QString &script, const QStringList &viewsToDrop = {})
{
    TUpdateStep s;
    s.Major = 3;
    s.Release = release;
    s.Script = script;
    s.ViewsToDrop = viewsToDrop;
    return s;
}

// Removes rows that are their own parent, on which a walk up the tree would never end. Rows 1 and
// 2 become roots and the others go below one of them by TIPO: row 15 with parent 15 and TIPO 1
// ends up under 2.
const QString Sql_3_0_2 = QStringLiteral(R"(UPDATE PLAN_CONTA SET PLANCONTA_ID = NULL WHERE ID IN (1, 2);
UPDATE PLAN_CONTA SET PLANCONTA_ID = 1 WHERE PLANCONTA_ID = ID AND TIPO = 0 AND ID NOT IN (1, 2);
UPDATE PLAN_CONTA SET PLANCONTA_ID = 2 WHERE PLANCONTA_ID = ID AND TIPO = 1 AND ID NOT IN (1, 2);
)");

// Drops whatever foreign key a column has, whatever its name: a data file restored from
// another program's backup names its constraints differently. Ends with "^".
QString dropForeignKey(const QString &table, const QString &column)
{
    // Finds the key through the index behind it, which leads to the column. The DDL goes through
    // EXECUTE STATEMENT because a block cannot contain it directly, and TRIM removes the padding
    // of the CHAR name. Without a matching key the loop does not run, so nothing fails.
    return QStringLiteral(R"(EXECUTE BLOCK AS
DECLARE VARIABLE C CHAR(63);
BEGIN
  FOR SELECT RC.RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS RC
      JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
      WHERE RC.RDB$RELATION_NAME = '%1' AND RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'
        AND S.RDB$FIELD_NAME = '%2'
      INTO :C DO
    EXECUTE STATEMENT 'ALTER TABLE %1 DROP CONSTRAINT ' || TRIM(:C);
END^
)").arg(table, column);
}

// The terminator is "^": the blocks that drop the old foreign keys hold semicolons.
QString sql_3_0_3()
{
    // References to missing parents are cleared first, because a foreign key cannot be added while
    // a row breaks it. The rows themselves stay, as a null reference is allowed.
    QString s = QStringLiteral(R"(UPDATE LANCAMENTOS_DIV D SET PLANCONTA_ID = NULL WHERE D.PLANCONTA_ID IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM PLAN_CONTA P WHERE P.ID = D.PLANCONTA_ID)^
UPDATE LANCAMENTOS_DIV D SET CCUSTO_ID = NULL WHERE D.CCUSTO_ID IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM CENTRO_CUSTO C WHERE C.ID = D.CCUSTO_ID)^
UPDATE LANCAMENTOS_DIV D SET LANCAMENTO_ID = NULL WHERE D.LANCAMENTO_ID IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM LANCAMENTOS L WHERE L.ID = D.LANCAMENTO_ID)^
UPDATE PROGRAMACAO_DIV D SET PLANCONTA_ID = NULL WHERE D.PLANCONTA_ID IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM PLAN_CONTA P WHERE P.ID = D.PLANCONTA_ID)^
UPDATE PROGRAMACAO_DIV D SET CCUSTO_ID = NULL WHERE D.CCUSTO_ID IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM CENTRO_CUSTO C WHERE C.ID = D.CCUSTO_ID)^
)");
    // The two history tables appear twice because each has two parents, and deleting either parent
    // must take the history row with it.
    const struct { const char *table, *column, *parent; } cascades[] = {
        {"HISTORICO_TRANSF", "TRANSFERENCIA_ID", "TRANSFERENCIA"},
        {"HISTORICO_PROG", "LANCAMENTO_ID", "LANCAMENTOS"},
        {"HISTORICO_TRANSF", "LANCAMENTO_ID", "LANCAMENTOS"},
        {"HISTORICO_PROG", "PROGRAMACAO_ID", "PROGRAMACAO"},
        {"PROGRAMACAO_DIV", "PROGRAMACAO_ID", "PROGRAMACAO"},
        {"LANCAMENTOS_DIV", "LANCAMENTO_ID", "LANCAMENTOS"},
    };
    for (const auto &c : cascades) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        // A remaining key without the cascade would still block deletion of the parent, so the old
        // one has to go before the new one is added.
        s += dropForeignKey(table, column);
        s += QStringLiteral("ALTER TABLE %1 ADD FOREIGN KEY (%2) REFERENCES %3 (ID) ON DELETE CASCADE^\n")
                 .arg(table, column, QString::fromLatin1(c.parent));
    }
    // These keys have no cascade: a PLAN_CONTA or CENTRO_CUSTO row cannot be deleted while a
    // division row refers to it.
    s += QStringLiteral(R"(ALTER TABLE LANCAMENTOS_DIV ADD FOREIGN KEY (PLANCONTA_ID) REFERENCES PLAN_CONTA (ID)^
ALTER TABLE LANCAMENTOS_DIV ADD FOREIGN KEY (CCUSTO_ID) REFERENCES CENTRO_CUSTO (ID)^
ALTER TABLE PROGRAMACAO_DIV ADD FOREIGN KEY (PLANCONTA_ID) REFERENCES PLAN_CONTA (ID)^
ALTER TABLE PROGRAMACAO_DIV ADD FOREIGN KEY (CCUSTO_ID) REFERENCES CENTRO_CUSTO (ID)^
)");
    return s;
}

// Every transaction starts as instalment 1 of 1; RenumerarParcelas then corrects those that belong
// to a group.
const QString Sql_3_0_4 = QStringLiteral(R"(ALTER TABLE CONFIG ADD USAR_VENCFATURA_RESFIN TYPE_DOMAIN;
ALTER TABLE LANCAMENTOS ADD QTDE_PARCELAS NUMBER_DOMAIN, ADD NUM_PARCELA NUMBER_DOMAIN;
UPDATE CONFIG SET USAR_VENCFATURA_RESFIN = 0;
UPDATE LANCAMENTOS SET QTDE_PARCELAS = 1, NUM_PARCELA = 1;
)");

const QString Sql_3_0_8 = QStringLiteral(R"(UPDATE LANCAMENTOS L SET TIPO_ORIGEM = 0 WHERE L.TIPO = 2 AND L.TIPO_ORIGEM = 1
  AND NOT EXISTS (SELECT 1 FROM CONTA C JOIN TIPOCONTA TC ON TC.ID = C.TIPOCONTA_ID
                  WHERE C.ID IN (L.CONTA_ID, L.CONTA_TRANSF_ID) AND TC.SUB_TIPO = 2);
)");

// Needed because 2.0.19 gave out invoices without looking at the account type; only accounts of
// SUB_TIPO 2 keep the link.
const QString Sql_3_0_10 = QStringLiteral(R"(UPDATE LANCAMENTOS L SET FATURA_ID = NULL WHERE L.FATURA_ID IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM CONTA C JOIN TIPOCONTA TC ON TC.ID = C.TIPOCONTA_ID
                  WHERE C.ID = L.CONTA_ID AND TC.SUB_TIPO = 2);
)");

const QString SqlGruposParcelas = QStringLiteral(
    "select distinct origem_Id from lancamentos where tipo_Origem = 6");
// The order by id decides which row becomes number 1, and with it the date from which the others
// are counted.
const QString SqlParcelasDoGrupo = QStringLiteral(
    "select lanc.id, lanc.data, lanc.numero, lanc.observacoes from LANCAMENTOS lanc "
    "where lanc.ORIGEM_ID = :pOrigemId order by lanc.id");
const QString SqlRenumerarParcela = QStringLiteral(
    "update LANCAMENTOS set QTDE_PARCELAS = :pQtde, NUM_PARCELA = :pNum, DATA = :pData, "
    "OBSERVACOES = :pObs where ID = :pId");

// A row as it was read. Its date goes into the notes, while the stored DATA is computed from the
// first row of the group.
struct Parcela
{
    int id;
    QDate data;
    QString observacoes;
};

} // namespace

// Three rows of one group, all dated 10/01, become instalments 1, 2 and 3 of 3 dated 10/01, 10/02
// and 10/03, each with its former date added to the notes. A second run would add that note again,
// so this belongs to step 3.0.4 alone.
void TDBVersao3Data::RenumerarParcelas()
{
    fb::Database &db = Connection->Database();
    fb::Transaction &tr = Connection->Transaction();
    tr.startIfNeeded();
    QList<int> grupos;
    {
        // The inner scope closes the cursor before the loop below starts to commit and roll back
        // on the same transaction.
        fb::Statement st(db, tr);
        st.prepare(SqlGruposParcelas);
        st.execute();
        while (st.fetch())
            if (!st.isNull(0))
                grupos << st.asInt(0);
    }
    for (const int grupo : grupos) {
        // Each group succeeds or fails alone: a failure undoes only its own updates, so its rows
        // keep 1 of 1 and their dates, and the next group goes on.
        try {
            tr.startIfNeeded();
            QList<Parcela> parcelas;
            {
                fb::Statement st(db, tr);
                st.prepare(SqlParcelasDoGrupo);
                st.setParam(QStringLiteral("pOrigemId"), grupo);
                st.execute();
                while (st.fetch())
                    parcelas << Parcela{st.asInt(0), st.isNull(1) ? QDate() : st.asDate(1), st.asString(3)};
            }
            fb::Statement upd(db, tr);
            upd.prepare(SqlRenumerarParcela);
            QDate d = parcelas.isEmpty() ? QDate() : parcelas.first().data;
            int n = 1;
            for (const Parcela &p : parcelas) {
                QString obs = p.observacoes;
                if (!obs.isEmpty())
                    obs += QStringLiteral("\r\n");
                obs += QStringLiteral("Data despesa: ") + p.data.toString(QStringLiteral("dd/MM/yyyy"));
                upd.setParam(QStringLiteral("pQtde"), int(parcelas.size()));
                upd.setParam(QStringLiteral("pNum"), n);
                // If the first row has no date there is nothing to count from, and the whole group
                // gets a null DATA; former dates remain in the notes.
                upd.setParam(QStringLiteral("pData"), d.isValid() ? QVariant(d) : QVariant());
                upd.setParam(QStringLiteral("pObs"), obs);
                upd.setParam(QStringLiteral("pId"), p.id);
                upd.execute();
                // The month is added to the previous result and not to the first date, so after
                // 31/01 and 28/02 comes 28/03.
                d = d.isValid() ? d.addMonths(1) : d;
                ++n;
            }
            tr.commitRetaining();
        } catch (const std::exception &) {
            if (tr.isActive())
                tr.rollbackRetaining();
        }
    }
    // The retaining commits leave the transaction active, so it is ended here, also when there
    // were no groups.
    if (tr.isActive())
        tr.commit();
}

QList<TUpdateStep> TDBVersao3Data::Steps() const
{
    TUpdateStep s_3_0_3 = passo(3, sql_3_0_3());
    s_3_0_3.Terminator = QLatin1Char('^');
    TUpdateStep s_3_0_4 = passo(4, Sql_3_0_4);
    // Has to wait for the script, which creates the columns and sets every row to 1; run earlier,
    // the numbers would have nowhere to go.
    s_3_0_4.AfterExecuteScript = [](THIBScript *) { RenumerarParcelas(); };
    return {
        passo(1, TotalLancPorContaData(), {"TOTALLANCPORCONTADATA"}),
        passo(2, Sql_3_0_2),
        s_3_0_3,
        s_3_0_4,
        passo(5, LancPorCCusto(true) + RecVsDesp(true), {"LANCPORCCUSTO", "RECVSDESP"}),
        passo(6, FxCaixaTotal() + FxCaixaTotalTransf(), {"FXCAIXATOTAL", "FXCAIXATOTALTRANSF"}),
        passo(7, ProgramacaoList(true), {"PROGRAMACAOLIST"}),
        passo(8, Sql_3_0_8),
        passo(9, ProgCacheList(true, true), {"PROGCACHELIST"}),
        passo(10, Sql_3_0_10),
    };
}
