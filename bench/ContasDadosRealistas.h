/*
 * Builds a data file full of accounts data and keeps it for reuse. ArquivoEmCache returns the
 * stored file for a size or, when there is none, copies the template, connects to it, has
 * GerarDadosRealistas fill it and then gives it its final name. The generator works from parents
 * to children: accounts, categories, cost centres, payees and invoices first, their ids kept in
 * lists, then the transactions and split lines that draw from those lists. Positions in the
 * account list carry meaning, as the shares and the card lookup depend on them.
 */
#pragma once
// A realistic data file for the accounts screen: 20 accounts (a large current account, other
// bank, savings, cash and three credit cards with monthly invoices), a chart of about sixty
// categories in two levels, cost centres, two hundred payees and 100,000 transactions over
// five years (incomes, expenses and transfers; some cleared, reconciled, cancelled, with notes
// or split over categories; card purchases on their invoices). The biggest account holds
// about 40,000 of them. Written with bound values in one transaction, from a fixed seed.

#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include "TestDataFile.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <vector>

namespace dados {

struct Resumo
{
    std::vector<int> contas;   // in making order; [0] is the biggest
    // The ids of the accounts with sub 2; they are also the last entries of contas, in the same
    // order.
    std::vector<int> cartoes;
    int lancamentos = 0;
    int divisoes = 0;
};

// Needs a connected copy of the template, with its account types and the category roots 1 and 2 in
// place. The seed fixes the random draws, but dates are counted from today, so files made on
// different days differ.
inline Resumo GerarDadosRealistas(TConnection &conn, int aLancamentos = 100000, int anAnos = 5)
{
    Resumo r;
    fb::Database &db = conn.Database();
    fb::Transaction &tr = conn.Transaction();
    tr.startIfNeeded();
    QRandomGenerator rnd(20240611);
    // novoId adds before it returns, so the first id is 5,000,001. The tables filled here share
    // this one counter, so no id repeats between them.
    int proximoId = 5000000;
    auto novoId = [&] { return ++proximoId; };
    auto valor = [&](const QString &sql, const QVariantMap &p = {}) { return fb::queryValue(db, tr, sql, p); };
    auto exec = [&](const QString &sql, const QVariantMap &p = {}) { fb::execSql(db, tr, sql, p); };
    auto tipoDe = [&](int subTipo) {
        return valor(QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = :s order by ID"),
                     {{QStringLiteral("s"), subTipo}});
    };

    exec(QStringLiteral("delete from CONTA"));
    struct C { QString nome; int sub; double limite; };
    // Order matters: the first entry receives 40 % of the transactions, and the three with sub 2
    // must stay last, because the code below takes positions from semCartao (17) on as cards.
    const QList<C> contas = {
        {QStringLiteral("Banco Principal"), 1, 5000}, {QStringLiteral("Banco Salário"), 1, 1500},
        {QStringLiteral("Banco Empresa"), 1, 10000},   {QStringLiteral("Conta Conjunta"), 1, 0},
        {QStringLiteral("Banco Digital"), 1, 0},       {QStringLiteral("Conta Reserva"), 1, 0},
        {QStringLiteral("Poupança Família"), 3, 0},     {QStringLiteral("Poupança Viagem"), 3, 0},
        {QStringLiteral("Tesouro Direto"), 4, 0},       {QStringLiteral("Fundo DI"), 4, 0},
        {QStringLiteral("Ações"), 4, 0},                {QStringLiteral("Carteira"), 0, 0},
        {QStringLiteral("Cofrinho"), 0, 0},             {QStringLiteral("Caixa da Loja"), 0, 0},
        {QStringLiteral("Cobrança Boletos"), 5, 0},     {QStringLiteral("Vale Alimentação"), 0, 0},
        {QStringLiteral("Conta Antiga"), 1, 0},         {QStringLiteral("Visa Platinum"), 2, 8000},
        {QStringLiteral("Master Gold"), 2, 6000},       {QStringLiteral("Elo Nanquim"), 2, 4000},
    };
    for (const C &c : contas) {
        const int id = novoId();
        // Only cards get a due day, 10, and a best purchase day, 3. Both match the invoices below,
        // which fall due on the 10th and take purchases made before the 3rd.
        exec(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                            " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO, SOMA_SALDO,"
                            " RESTORE_COLS, DIA_VENCIMENTO, MELHOR_DIA_COMPRA, CRIADO, ATUALIZADO)"
                            " values (:id, :t, :n, 0, :l, 1, 1, 1, 1, 0, 0, 0, 1, 0, :dv, :md, current_timestamp,"
                            " current_timestamp)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("t"), tipoDe(c.sub)}, {QStringLiteral("n"), c.nome},
              {QStringLiteral("l"), c.limite}, {QStringLiteral("dv"), c.sub == 2 ? QVariant(10) : QVariant()},
              {QStringLiteral("md"), c.sub == 2 ? QVariant(3) : QVariant()}});
        r.contas.push_back(id);
        if (c.sub == 2)
            r.cartoes.push_back(id);
    }

    // Chart of accounts: groups under the two roots, items under the groups.
    const QStringList gruposDesp = {QStringLiteral("Moradia"), QStringLiteral("Alimentação"),
                                    QStringLiteral("Transporte"), QStringLiteral("Saúde"), QStringLiteral("Educação"),
                                    QStringLiteral("Lazer"), QStringLiteral("Impostos"), QStringLiteral("Vestuário")};
    const QStringList gruposRec = {QStringLiteral("Salário"), QStringLiteral("Vendas"), QStringLiteral("Rendimentos")};
    std::vector<int> catDesp, catRec;
    // Inserts one category under pai and returns its id, so that a group's id can serve as the
    // parent of its items. tipo is 1 for expenses and 0 for income.
    auto categoria = [&](const QString &nome, int tipo, int pai) {
        const int id = novoId();
        exec(QStringLiteral("insert into PLAN_CONTA (ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, INATIVO)"
                            " values (:id, :n, :t, 2, :p, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), nome}, {QStringLiteral("t"), tipo},
              {QStringLiteral("p"), pai}});
        return id;
    };
    // Only the items enter catDesp and catRec, so no transaction lands on a group: 8 x 5 = 40 for
    // expenses and 3 x 4 = 12 for income.
    for (const QString &g : gruposDesp) {
        const int pai = categoria(g, 1, 2);
        for (int i = 1; i <= 5; ++i)
            catDesp.push_back(categoria(g + QStringLiteral(" %1").arg(i), 1, pai));
    }
    for (const QString &g : gruposRec) {
        const int pai = categoria(g, 0, 1);
        for (int i = 1; i <= 4; ++i)
            catRec.push_back(categoria(g + QStringLiteral(" %1").arg(i), 0, pai));
    }
    std::vector<int> centros;
    // The draws further down use the fixed limits 5 for cost centres and 200 for payees, so
    // changing the length of either list means changing its limit too.
    for (const char *n : {"Casa", "Escritório", "Loja", "Carro", "Viagens"}) {
        const int id = novoId();
        exec(QStringLiteral("insert into CENTRO_CUSTO (ID, CCUSTO, INATIVO) values (:id, :n, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::fromUtf8(n)}});
        centros.push_back(id);
    }
    std::vector<int> clientes;
    for (int i = 1; i <= 200; ++i) {
        const int id = novoId();
        exec(QStringLiteral("insert into CLIENTE (ID, NOME, TIPO_CLIENTE, TIPO_PESSOA, INATIVO)"
                            " values (:id, :n, 0, 0, 0)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("Favorecido %1").arg(i, 3, 10, QLatin1Char('0'))}});
        clientes.push_back(id);
    }

    // Monthly invoices of the cards over the period.
    const QDate hoje = QDate::currentDate();
    const QDate inicio = hoje.addYears(-anAnos);
    // faturas[c] belongs to cartoes[c], with its due dates in rising order, which the search for a
    // purchase's invoice relies on.
    std::vector<std::vector<std::pair<QDate, int>>> faturas(r.cartoes.size());
    for (size_t c = 0; c < r.cartoes.size(); ++c) {
        // From the 10th of the starting month to two months past today. With today 15 March 2025
        // and five years, that is 10 March 2020 to 10 May 2025, 63 invoices per card.
        for (QDate v(inicio.year(), inicio.month(), 10); v <= hoje.addMonths(2); v = v.addMonths(1)) {
            const int id = novoId();
            exec(QStringLiteral("insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, TOTAL, NUMERO, SITUACAO)"
                                " values (:id, :c, :v, 0, :id, :s)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("c"), r.cartoes[c]}, {QStringLiteral("v"), v},
                  {QStringLiteral("s"), v < hoje ? 3 : 0}});
            faturas[c].push_back({v, id});
        }
    }

    fb::Statement ins(db, tr);
    ins.prepare(QStringLiteral(
        "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, PLANCONTA_ID, CCUSTO_ID, STATUS, CLIENTE_ID, NUMERO,"
        " DATA, VALOR, CONTA_TRANSF_ID, COMPENSACAO, OBSERVACOES, COMPETENCIA, COTACAO, CRIADO, ATUALIZADO,"
        " TRANSFERENCIA, IMPORTADO, RECONCILIADO, TIPO_ORIGEM, FATURA_ID, QTDE_PARCELAS, NUM_PARCELA, TEM_DIVIDIDO,"
        " RES_FATURA) values (:ID, :CONTA_ID, :TIPO, :DESCRICAO, :PLANCONTA_ID, :CCUSTO_ID, :STATUS, :CLIENTE_ID,"
        " :NUMERO, :DATA, :VALOR, :CONTA_TRANSF_ID, :COMPENSACAO, :OBSERVACOES, :DATA, 1, current_timestamp,"
        " current_timestamp, 0, :IMPORTADO, :RECONCILIADO, 0, :FATURA_ID, 1, 1, :TEM_DIVIDIDO, 0)"));
    fb::Statement div(db, tr);
    div.prepare(QStringLiteral("insert into LANCAMENTOS_DIV (ID, LANCAMENTO_ID, PLANCONTA_ID, CCUSTO_ID, DESCRICAO,"
                               " VALOR, CRIADO, ATUALIZADO) values (:ID, :L, :P, :C, :D, :V, current_timestamp,"
                               " current_timestamp)"));
    const QStringList descDesp = {QStringLiteral("Supermercado"), QStringLiteral("Padaria"), QStringLiteral("Farmácia"),
                                  QStringLiteral("Combustível"), QStringLiteral("Aluguel"), QStringLiteral("Energia"),
                                  QStringLiteral("Internet"), QStringLiteral("Restaurante"), QStringLiteral("Escola"),
                                  QStringLiteral("Plano de saúde")};
    const QStringList descRec = {QStringLiteral("Salário"), QStringLiteral("Venda"), QStringLiteral("Rendimento"),
                                 QStringLiteral("Reembolso"), QStringLiteral("Serviço prestado")};
    // Dates run past today too: rnd.bounded(dias) stops at dias - 1, which is 29 days ahead.
    const int dias = int(inicio.daysTo(hoje)) + 30;
    const int nContas = int(r.contas.size());
    const int semCartao = nContas - int(r.cartoes.size());
    for (int i = 0; i < aLancamentos; ++i) {
        // 40 % on the biggest account, 15 % on the cards, the rest spread.
        const int sorteio = int(rnd.bounded(100));
        // Position 0 is the biggest account, 1 to 16 are the other accounts and 17 to 19 the
        // cards. A draw of 47, for instance, goes to a card. The last branch starts at 1 so that
        // the biggest account keeps to its 40 %.
        int ci;
        if (sorteio < 40)
            ci = 0;
        else if (sorteio < 55)
            ci = semCartao + int(rnd.bounded(int(r.cartoes.size())));
        else
            ci = 1 + int(rnd.bounded(semCartao - 1));
        const bool cartao = ci >= semCartao;
        const int conta = r.contas[size_t(ci)];
        const int t = int(rnd.bounded(100));
        // 1 is an expense, 0 an income, 2 a transfer. Cards get 95 % expenses and no transfers;
        // the others get 58 % expenses, 27 % incomes and 15 % transfers.
        const int tipo = cartao ? (t < 95 ? 1 : 0) : (t < 58 ? 1 : t < 85 ? 0 : 2);
        const QDate data = inicio.addDays(rnd.bounded(dias));
        const int id = novoId();
        // A split transaction has no category of its own; its lines carry them. Transfers are
        // never split.
        const bool dividido = tipo != 2 && rnd.bounded(10) == 0;
        // Drawn in whole cents with the upper limit left out: incomes from 50.00 to 7,999.99, the
        // rest from 5.00 to 899.99.
        const double v = tipo == 0 ? double(rnd.bounded(5000, 800000)) / 100.0 : double(rnd.bounded(500, 90000)) / 100.0;
        ins.setParam(QStringLiteral("ID"), id);
        ins.setParam(QStringLiteral("CONTA_ID"), conta);
        ins.setParam(QStringLiteral("TIPO"), tipo);
        ins.setParam(QStringLiteral("DESCRICAO"), tipo == 0 ? descRec[int(rnd.bounded(descRec.size()))]
                                                   : tipo == 1 ? descDesp[int(rnd.bounded(descDesp.size()))]
                                                               : QStringLiteral("Transferência"));
        const auto &cats = tipo == 0 ? catRec : catDesp;
        ins.setParam(QStringLiteral("PLANCONTA_ID"),
                     tipo == 2 || dividido ? QVariant() : QVariant(cats[size_t(rnd.bounded(int(cats.size())))]));
        ins.setParam(QStringLiteral("CCUSTO_ID"),
                     tipo == 2 || rnd.bounded(3) != 0 ? QVariant() : QVariant(centros[size_t(rnd.bounded(5))]));
        const int s = int(rnd.bounded(100));
        // About 2 % get status 2, 53 % status 1 and 45 % status 0. Only status 1 gets a clearing
        // date below, one day after the transaction.
        const int status = s < 2 ? 2 : s < 55 ? 1 : 0;
        ins.setParam(QStringLiteral("STATUS"), status);
        ins.setParam(QStringLiteral("CLIENTE_ID"),
                     tipo == 2 || rnd.bounded(2) == 0 ? QVariant() : QVariant(clientes[size_t(rnd.bounded(200))]));
        ins.setParam(QStringLiteral("NUMERO"), rnd.bounded(8) == 0 ? QVariant(QString::number(rnd.bounded(1, 99999))) : QVariant());
        ins.setParam(QStringLiteral("DATA"), data);
        ins.setParam(QStringLiteral("VALOR"), v);
        // Transfers go to a non-card account other than the source. A draw that hits the source
        // falls back to the first account, which cannot be the source then, as the draw starts at
        // position 1. -1 stands for no transfer and becomes null.
        int destino = -1;
        if (tipo == 2) {
            destino = r.contas[size_t(1 + rnd.bounded(semCartao - 1))];
            if (destino == conta)
                destino = r.contas[0];
        }
        ins.setParam(QStringLiteral("CONTA_TRANSF_ID"), destino > 0 ? QVariant(destino) : QVariant());
        ins.setParam(QStringLiteral("COMPENSACAO"), status == 1 ? QVariant(data.addDays(1)) : QVariant());
        ins.setParam(QStringLiteral("OBSERVACOES"),
                     rnd.bounded(20) == 0 ? QVariant(QStringLiteral("Observação do lançamento %1").arg(i)) : QVariant());
        ins.setParam(QStringLiteral("IMPORTADO"), rnd.bounded(10) == 0 ? 1 : 0);
        ins.setParam(QStringLiteral("RECONCILIADO"), rnd.bounded(10) == 0 ? 1 : 0);
        QVariant fatura;
        // Takes the first invoice due more than seven days after the purchase. For one due on 10
        // May the limit is 3 May: a purchase on 2 May goes on it, one on 3 May on the June
        // invoice. When none is late enough, fatura stays null.
        if (cartao) {
            const auto &fs = faturas[size_t(ci - semCartao)];
            for (const auto &[venc, fid] : fs)
                if (venc.addDays(-7) > data) {
                    fatura = fid;
                    break;
                }
        }
        ins.setParam(QStringLiteral("FATURA_ID"), fatura);
        ins.setParam(QStringLiteral("TEM_DIVIDIDO"), dividido ? 1 : 0);
        ins.execute();
        ++r.lancamentos;
        if (dividido) {
            const int linhas = 2 + int(rnd.bounded(2));
            for (int l = 0; l < linhas; ++l) {
                div.setParam(QStringLiteral("ID"), novoId());
                div.setParam(QStringLiteral("L"), id);
                div.setParam(QStringLiteral("P"), cats[size_t(rnd.bounded(int(cats.size())))]);
                div.setParam(QStringLiteral("C"), QVariant());
                div.setParam(QStringLiteral("D"), QStringLiteral("Parte %1").arg(l + 1));
                div.setParam(QStringLiteral("V"), v / linhas);
                div.execute();
                ++r.divisoes;
            }
        }
    }
    // Ids here stay below the template's generator (10,000,000 and up), so the program's own
    // new rows never meet them.
    tr.commitRetaining();
    return r;
}

// The file above at a size, made once from the template (first-use wizard off) in the
// temporary folder and kept for later runs and the other benchmarks; empty when the
// template is missing.
inline QString ArquivoEmCache(int aLancamentos)
{
    // The name holds only the size, so after a change to the generator the old file is still
    // returned until it is deleted. Its dates stay relative to the day it was made.
    const QString cache = QDir::temp().filePath(QStringLiteral("talvoro-bench-contas-%1.zndb").arg(aLancamentos));
    if (QFile::exists(cache))
        return cache;
    // Built under another name, so a run cut short leaves no half-filled file where the check
    // above would find it; what it does leave is removed before the next attempt.
    const QString novo = cache + QStringLiteral(".novo");
    QFile::remove(novo);
    if (!TestDataFile::copyTemplateSetUp(novo)) {
        std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
        return QString();
    }
    QElapsedTimer g;
    g.start();
    {
        // The inner block ends the connection before the rename below, so this process no longer
        // has the file open when it moves.
        TConnection conn;
        conn.Conectar(novo);
        const Resumo r = GerarDadosRealistas(conn, aLancamentos);
        conn.Desconectar();
        std::printf("data file made: %d transactions, %d split lines in %lld ms (%s)\n", r.lancamentos, r.divisoes,
                    static_cast<long long>(g.elapsed()), qPrintable(cache));
    }
    QFile::rename(novo, cache);
    return cache;
}

} // namespace dados
