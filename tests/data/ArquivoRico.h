/*
 * Fills a data file with linked sample rows and counts rows, so that a test can compare the tables
 * before and after a clear. Preencher() runs first and writes its rows inside one transaction;
 * Contagens() then takes a snapshot through Contar(), which also answers single questions with a
 * condition. The constants name the schedules and transfers a test asks about by id. The same ids
 * are written out as digits in the SQL, so a change to one must be made in both places.
 */
#pragma once
// A data file with a row in every table a clear touches, written on the shared connection
// over the template: two more accounts with an invoice and an attachment, a payee with an
// address and an attachment, a transaction with a split, a receipt and an attachment, a
// transfer's transaction, schedules open (0), settled (1) and replaced by a group (2), the
// group's origin and new schedule, transfers open and settled, the occurrence cache of each
// and a budget line. Ids from 900001 stay below the generator's values.

#include "data/TransacaoUnica.h"

#include <QStringList>

namespace arquivo_rico {

// The schedules and transfers that a clear of settled items keeps.
constexpr int ProgAberta = 900501;
// Status 1. HISTORICO_PROG ties it to transaction 900401, which has the same date and the value of
// 50.
constexpr int ProgQuitada = 900502;
// Status 2, worth 90. It is the origin side of the group and has no row in PROGRAMACAO_CACHE.
constexpr int ProgOrigem = 900503;
// Status 0, worth 45, and tied to the same group as ProgOrigem through PROG_GRUPO_NOVO.
constexpr int ProgNovaDoGrupo = 900504;
// Status 1. HISTORICO_TRANSF links it to transaction 900405, both for a value of 10.
constexpr int TransfQuitada = 900601;
// Status 0 and without a HISTORICO_TRANSF row, as no transaction has come from it yet.
constexpr int TransfAberta = 900602;

// Meant to run once per data file: the ids are fixed, so a second call would insert the same ones
// again.
inline void Preencher()
{
    // A scalar subquery pasted into three of the inserts, so they use whichever category has the
    // lowest id in the template instead of a fixed number. With PLAN_CONTA empty it would yield
    // null.
    const QString pc = QStringLiteral("(select min(ID) from PLAN_CONTA)");
    // The order matters: a row comes after the rows it refers to, so a foreign key finds its
    // target at each step. Transaction 900401, for example, needs account 900001, payee 900301 and
    // invoice 900201, all inserted above it. Adjacent literals join into one statement, so a
    // missing comma between two entries would silently merge them.
    const QStringList comandos = {
        "insert into CONTA (ID, NOME, TIPOCONTA_ID, MOEDA_ID, INATIVO, ASSOCIAR_FAT_AUTO, EMITE_BOLETO)"
        " values (900001, 'Banco Rico', 2, 1, 0, 0, 0)",
        "insert into CONTA (ID, NOME, TIPOCONTA_ID, MOEDA_ID, INATIVO, ASSOCIAR_FAT_AUTO, EMITE_BOLETO)"
        " values (900002, 'Poupança Rica', 3, 1, 0, 0, 0)",
        "insert into CONTA_ANEXOS (ID, NOME, REL_ID) values (900101, 'extrato.pdf', 900001)",
        "insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, TOTAL, SITUACAO) values (900201, 900001, '2026-01-10', 0, 0)",
        "insert into CLIENTE (ID, NOME) values (900301, 'Fulano Rico')",
        "insert into ENDERECOS (ID, CLIENTE_ID, LOGRADOURO) values (900302, 900301, 'Rua A')",
        "insert into CLIENTE_ANEXOS (ID, NOME, REL_ID) values (900303, 'contrato.pdf', 900301)",
        "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, CLIENTE_ID, DATA, VALOR, FATURA_ID, DESCRICAO,"
        " RECONCILIADO, TEM_DIVIDIDO) values (900401, 900001, 1, 1, 900301, '2026-01-05', 50, 900201, 'Compra', 0, 0)",
        "insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID) values (900402, 900401, " + pc + ")",
        "insert into LANCAMENTOS_ANEXOS (ID, NOME, REL_ID) values (900403, 'nota.pdf', 900401)",
        "insert into RECIBO (ID, DATA, VALOR, NUMERO, LANCAMENTO_ID) values (900404, '2026-01-05', 50, 1, 900401)",
        "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, STATUS, DATA, VALOR, DESCRICAO, RECONCILIADO,"
        " TEM_DIVIDIDO) values (900405, 900001, 2, 1, '2026-01-06', 10, 'Transferência', 0, 0)",
        "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, CLIENTE_ID, RESPONSAVEL_ID, VENCIMENTO, VALOR, BAIXA_AUTOMATICA,"
        " CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO) values (900501, 1, 0, 900001, 900301, 900301, '2026-02-01', 30, 0, 0, 0)",
        "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, BAIXA_AUTOMATICA,"
        " CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO) values (900502, 1, 1, 900001, '2026-01-05', 50, 0, 0, 0)",
        "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, BAIXA_AUTOMATICA,"
        " CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO) values (900503, 1, 2, 900001, '2026-03-01', 90, 0, 0, 0)",
        "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, BAIXA_AUTOMATICA,"
        " CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO) values (900504, 1, 0, 900001, '2026-03-01', 45, 0, 0, 0)",
        "insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID) values (900505, 900501, " + pc + ")",
        "insert into PROGRAMACAO_ANEXOS (ID, NOME, REL_ID) values (900506, 'boleto.pdf', 900501)",
        "insert into HISTORICO_PROG (ID, PROGRAMACAO_ID, LANCAMENTO_ID) values (900507, 900502, 900401)",
        "insert into PROGRAMACAO_GRUPO (GID, CRIADO) values ('{GRUPO-RICO}', current_timestamp)",
        "insert into PROG_GRUPO_ORIGEM (PROG_GRUPO_ID, PROGRAMACAO_ID) values ('{GRUPO-RICO}', 900503)",
        "insert into PROG_GRUPO_NOVO (PROG_GRUPO_ID, PROGRAMACAO_ID) values ('{GRUPO-RICO}', 900504)",
        "insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, STATUS, VENCIMENTO, VALOR, BAIXA_AUTOMATICA,"
        " CONGELAR_BAIXA_AUTO) values (900601, 900001, 900002, 1, '2026-01-06', 10, 0, 0)",
        "insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, STATUS, VENCIMENTO, VALOR, BAIXA_AUTOMATICA,"
        " CONGELAR_BAIXA_AUTO) values (900602, 900001, 900002, 0, '2026-02-06', 10, 0, 0)",
        "insert into HISTORICO_TRANSF (ID, LANCAMENTO_ID, TRANSFERENCIA_ID, CONTA_DE_ID, CONTA_PARA_ID)"
        " values (900603, 900405, 900601, 900001, 900002)",
        "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (900701, 0, 900501, 1, '2026-02-01')",
        "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (900702, 1, 900502, 1, '2026-01-05')",
        "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (900703, 0, 900504, 1, '2026-03-01')",
        "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (900704, 2, 900601, 1, '2026-01-06')",
        "insert into PROGRAMACAO_CACHE (ID, TIPO, PROGRAMACAO_ID, NUM_PARCELA, VENCIMENTO) values (900705, 2, 900602, 1, '2026-02-06')",
        "insert into PLAN_ORCAMENTO (ID, INICIO, FIM, INATIVO) values (900801, '2026-01-01', '2026-12-31', 0)",
        "insert into PLAN_ORC_PCONTA (ID, PLAN_ORC_ID, PLAN_CONTA_ID, VALOR_1) values (900802, 900801, " + pc + ", 100)",
    };
    // Opened before the first insert so that all of them share one transaction. An exception from
    // any command skips Confirmar(), so a half-filled file is not confirmed.
    TransacaoUnica unidade;
    for (const QString &sql : comandos)
        ExecutarComando(sql);
    unidade.Confirmar();
}

// Both arguments are pasted into the SQL as they are, since a table name cannot be a bound
// parameter. aOnde is the bare condition without "where"; left empty, the whole table is counted.
// Contar("PROGRAMACAO", "STATUS = 0") finds 2 of the rows from Preencher(), 900501 and 900504,
// plus any the template has.
inline int Contar(const QString &aTabela, const QString &aOnde = QString())
{
    return ConsultarValor(QStringLiteral("select count(*) from ") + aTabela
                          + (aOnde.isEmpty() ? QString() : QStringLiteral(" where ") + aOnde))
        .toInt();
}

// The rows of every table a clear may touch, as "TABLE=n".
inline QStringList Contagens()
{
    // The table order is fixed, so two snapshots can be compared as whole lists, and a difference
    // names its table: "TRANSFERENCIA=2" against "TRANSFERENCIA=1" means one transfer is gone.
    // Preencher() writes nothing to PLAN_CONTA, TIPOCONTA, CENTRO_CUSTO or MOEDA, so their counts
    // come from the template alone.
    QStringList r;
    for (const char *t : {"CONTA", "CONTA_ANEXOS", "FATURA_CONTA", "CLIENTE", "ENDERECOS", "CLIENTE_ANEXOS", "LANCAMENTOS",
                          "LANCAMENTOS_DIV", "LANCAMENTOS_ANEXOS", "RECIBO", "PROGRAMACAO", "PROGRAMACAO_DIV",
                          "PROGRAMACAO_ANEXOS", "HISTORICO_PROG", "HISTORICO_TRANSF", "PROGRAMACAO_GRUPO",
                          "PROG_GRUPO_ORIGEM", "PROG_GRUPO_NOVO", "TRANSFERENCIA", "PROGRAMACAO_CACHE",
                          "PLAN_ORCAMENTO", "PLAN_ORC_PCONTA", "PLAN_CONTA", "TIPOCONTA", "CENTRO_CUSTO", "MOEDA"})
        r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Contar(QLatin1String(t)));
    return r;
}

} // namespace arquivo_rico
