#pragma once
// Totals per account kept by the data file itself: every write to LANCAMENTOS (any program,
// any path, update steps included) adds its difference, through a trigger, to the row of
// TOTAIS_CONTA of that account and of the writing transaction (TX), so the account list sums
// a few rows per account instead of every transaction, and writers never touch each
// other's rows. Rows of transactions that have ended are folded now and then into the
// account's row 0 (Consolidar).
// Created after the update run when the file lacks it, filled from LANCAMENTOS; a file whose
// trigger is an older definition gets today's and is counted again. DB_VERSAO is left as it
// is.

#include <QString>

class TUpdateData;

namespace fb {
class Database;
}

class TDBTotaisContaData
{
public:
    static const QString Tabela;
    static const QString Gatilho;
    // Creates the table and its trigger when the trigger is missing, replaces a trigger
    // whose definition is not today's, and then fills the table.
    static void Garantir(TUpdateData &aUpdateData);
    // Whether a trigger source as the engine keeps it (RDB$TRIGGER_SOURCE) is today's.
    static bool GatilhoAtual(const QString &aFonte);
    // Folds the rows of transactions no longer running into each account's row 0, in a
    // snapshot transaction of its own (rows written meanwhile stay as they are). False when
    // another transaction was folding the same rows.
    static bool Consolidar(fb::Database &aDatabase);
    // Per account: receipts, expenses (and transfers out), amounts of origin 0, and received
    // transfers (multiplied by rule 1; any other, DBViews::SqlValorRecebido); the same sums
    // a pass over LANCAMENTOS gives. Columns: CONTA_ID, five sums, rows.
    static const QString SqlTotais;
};
