/*
 * Adds schedule rows to accounts that already exist, in two passes: first a mix of repeating
 * schedules and transfers, then installment plans whose parent row goes in before the rows that
 * point to it. One id counter and one random generator run through both, and a single commit ends
 * the work. The accounts come from a Resumo, which GerarDadosRealistas returns, so that has to run
 * first.
 */
#pragma once
// The schedules of the schedules benchmarks, added to the accounts-screen data file: 600
// open repeating schedules and transfers over the twelve standard frequencies, due from 10
// days ago to 50 days ahead, and 100 installment parents of 6 monthly installments each.

#include "ContasDadosRealistas.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QRandomGenerator>
#include <vector>

namespace dados {

// r.contas needs at least two accounts, or the search for a transfer's target never ends. Ids run
// from 9,000,001 to 9,001,300 on every call, so call it once per file.
inline void Agendar(TConnection &conn, const Resumo &r)
{
    fb::Database &db = conn.Database();
    fb::Transaction &tr = conn.Transaction();
    tr.startIfNeeded();
    QRandomGenerator rnd(5105);
    const QDate hoje = Relogio::Hoje();
    int id = 9000000;
    const std::vector<int> &contas = r.contas;
    auto conta = [&] { return contas[size_t(rnd.bounded(int(contas.size())))]; };
    const QString insProg = QStringLiteral(
        "insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, VENCIMENTO, VALOR, FREQUENCIA_ID, NUMERO, PARCELA,"
        " TEM_PARCELA, PROGRAMACAO_ID, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO,"
        " TEM_DIVIDIDO, DESCRICAO, MULTA, JUROS, CALC_JUROS)"
        " values (:id, :t, 0, :c, :v, :val, :f, :n, :p, :tp, :pid, :np, :qp, 0, 0, 0, :d, 2, 1, 1)");
    for (int i = 0; i < 600; ++i) {
        // Goes from 1 to 12 and round again. As every fifth row is a transfer and 5 and 12 share
        // no factor, each frequency gets 40 schedules and 10 transfers.
        const int freq = 1 + i % 12;
        // bounded(60) gives 0 to 59, so the due date lies between 10 days ago and 49 days ahead.
        const QDate venc = hoje.addDays(int(rnd.bounded(60)) - 10);
        if (i % 5 == 4) {
            // The source is always the biggest account, so the target is drawn again until it
            // differs.
            int para = conta();
            while (para == contas[0])
                para = conta();
            fb::execSql(db, tr,
                        QStringLiteral("insert into TRANSFERENCIA (ID, CONTA_DE_ID, CONTA_PARA_ID, VENCIMENTO, VALOR,"
                                       " STATUS, FREQUENCIA_ID, PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS,"
                                       " BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO)"
                                       " values (:id, :de, :para, :v, :val, 0, :f, 0, 0, 1, 1, 0, 0)"),
                        {{QStringLiteral("id"), ++id}, {QStringLiteral("de"), contas[0]},
                         {QStringLiteral("para"), para}, {QStringLiteral("v"), venc},
                         {QStringLiteral("val"), 50.0 + rnd.bounded(500)}, {QStringLiteral("f"), freq}});
            continue;
        }
        fb::execSql(db, tr, insProg,
                    {{QStringLiteral("id"), ++id}, {QStringLiteral("t"), int(rnd.bounded(2))},
                     {QStringLiteral("c"), conta()}, {QStringLiteral("v"), venc},
                     {QStringLiteral("val"), 10.0 + rnd.bounded(2000)}, {QStringLiteral("f"), freq},
                     {QStringLiteral("n"), i + 1}, {QStringLiteral("p"), 0}, {QStringLiteral("tp"), 0},
                     {QStringLiteral("pid"), QVariant()}, {QStringLiteral("np"), 1}, {QStringLiteral("qp"), 1},
                     {QStringLiteral("d"), QStringLiteral("Agendamento %1").arg(i)}});
    }
    for (int i = 0; i < 100; ++i) {
        const int pai = ++id;
        const int c = conta();
        const QDate venc = hoje.addDays(int(rnd.bounded(30)) - 5);
        // The parent holds the whole 600.00, its six children 100.00 each. TEM_PARCELA marks the
        // parent and PARCELA the children, and they share a NUMERO from 1000 up, clear of the
        // first pass, which stops at 599.
        fb::execSql(db, tr, insProg,
                    {{QStringLiteral("id"), pai}, {QStringLiteral("t"), 1}, {QStringLiteral("c"), c},
                     {QStringLiteral("v"), venc}, {QStringLiteral("val"), 600.0}, {QStringLiteral("f"), 5},
                     {QStringLiteral("n"), 1000 + i}, {QStringLiteral("p"), 0}, {QStringLiteral("tp"), 1},
                     {QStringLiteral("pid"), QVariant()}, {QStringLiteral("np"), 1}, {QStringLiteral("qp"), 6},
                     {QStringLiteral("d"), QStringLiteral("Parcelado %1").arg(i)}});
        // Each date is counted from the parent's, not from the previous one: a plan starting on 31
        // January has 28 February in a common year, then 31 March again.
        for (int n = 1; n <= 6; ++n)
            fb::execSql(db, tr, insProg,
                        {{QStringLiteral("id"), ++id}, {QStringLiteral("t"), 1}, {QStringLiteral("c"), c},
                         {QStringLiteral("v"), venc.addMonths(n - 1)}, {QStringLiteral("val"), 100.0},
                         {QStringLiteral("f"), 1}, {QStringLiteral("n"), 1000 + i}, {QStringLiteral("p"), 1},
                         {QStringLiteral("tp"), 0}, {QStringLiteral("pid"), pai}, {QStringLiteral("np"), n},
                         {QStringLiteral("qp"), 6}, {QStringLiteral("d"), QStringLiteral("Parcelado %1").arg(i)}});
    }
    tr.commitRetaining();
}

} // namespace dados
