// The account list with the balance of every account (TContaData::qrListConta with its
// totals and calculated fields) for 50 accounts, at 25,000 to 200,000 transactions.
// Targets: 60 ms wall and 100 ms of processor time at 100,000, and at most 2.2 times that
// at 200,000. Usage: bench_accounts [--sizes 25000,...] | --size N.
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "data/TransacaoUnica.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Accounts in the file, whatever the number of transactions. It is also the range of the random
// draws that index contas, so preencher must create exactly this many.
constexpr int Contas = 50;
// Readings that count towards the medians. The measuring loop makes one more, 16 in all, because
// the first is reported apart.
constexpr int Rodadas = 15;

// Creates the accounts one by one, then writes all transactions through a single prepared
// statement. contas must come in empty: it gets the new ids in creation order, and later draws use
// positions 0 to 49 in it.
void preencher(TConnection &conn, std::vector<int> &contas, int Lancamentos)
{
    auto tipo = [](int subTipo) {
        return ConsultarValor(QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = :s"),
                              {{QStringLiteral("s"), subTipo}});
    };
    const QVariant banco = tipo(1), cartao = tipo(2), dinheiro = tipo(0);
    for (int i = 0; i < Contas; ++i) {
        const int id = conn.IdGenerator();
        // Of each ten accounts the first is a card, the second cash and the rest bank accounts: 5,
        // 5 and 40 of the 50.
        const QVariant t = i % 10 == 0 ? cartao : (i % 10 == 1 ? dinheiro : banco);
        ExecutarComando(QStringLiteral("insert into CONTA (ID, TIPOCONTA_ID, NOME, INATIVO, LIMITE, MOEDA_ID, SHOW_LISTAS,"
                                       " SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO, PAGAR_FATURA, EMITE_BOLETO,"
                                       " SOMA_SALDO) values (:id, :t, :n, 0, 5000, 1, 1, 1, 1, 0, 0, 0, 1)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("t"), t},
                         {QStringLiteral("n"), QStringLiteral("Conta %1").arg(i, 2, 10, QLatin1Char('0'))}});
        contas.push_back(id);
    }
    fb::Transaction &tr = conn.Transaction();
    tr.startIfNeeded();
    fb::Statement st(conn.Database(), tr);
    st.prepare(QStringLiteral(
        "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, VALOR, COTACAO, TRANSFERENCIA,"
        " CONTA_TRANSF_ID, TIPO_ORIGEM, RES_FATURA, TEM_DIVIDIDO, IMPORTADO, RECONCILIADO)"
        " values (:ID, :CONTA_ID, :TIPO, 'Lançamento', :STATUS, :DATA, :VALOR, :COTACAO, :TRANSFERENCIA,"
        " :CONTA_TRANSF_ID, 0, 0, 0, 0, 0)"));
    // Ids come from the generator, as the program's own rows do.
    const qint64 primeiroId = ConsultarValor(QStringLiteral("select gen_id(ID_GENERATOR, %1) from RDB$DATABASE")
                                                 .arg(Lancamentos)).toLongLong() - Lancamentos + 1;
    // The fixed seed gives the same rows on every run of a size, so figures can be compared. Each
    // draw moves the sequence on, so adding, dropping or reordering one changes all the data after
    // it.
    QRandomGenerator rnd(42);
    const QDate inicio(2020, 1, 1);
    for (int i = 0; i < Lancamentos; ++i) {
        // Two in ten rows are transfers (2); the others split evenly between 0 and 1.
        const int tipo = int(rnd.bounded(10)) < 2 ? 2 : int(rnd.bounded(2));
        const int conta = contas[size_t(rnd.bounded(Contas))];
        int destino = contas[size_t(rnd.bounded(Contas))];
        // A transfer needs two different accounts. When both draws agree, the next account in the
        // list is taken, wrapping at the end: position 49 gives (49 + 1) % 50 = 0.
        if (destino == conta)
            destino = contas[size_t((std::find(contas.begin(), contas.end(), conta) - contas.begin() + 1) % Contas)];
        st.setParam(QStringLiteral("ID"), primeiroId + i);
        st.setParam(QStringLiteral("CONTA_ID"), conta);
        st.setParam(QStringLiteral("TIPO"), tipo);
        // One row in twenty gets status 2, the rest 0 or 1 with equal chance.
        st.setParam(QStringLiteral("STATUS"), rnd.bounded(20) == 0 ? 2 : int(rnd.bounded(2)));
        st.setParam(QStringLiteral("DATA"), inicio.addDays(rnd.bounded(1800)));
        // Drawn as whole cents from 1 to 499,999, which gives 0.01 to 4,999.99 and never zero.
        st.setParam(QStringLiteral("VALOR"), double(rnd.bounded(1, 500000)) / 100.0);
        st.setParam(QStringLiteral("COTACAO"), tipo == 2 && rnd.bounded(10) == 0 ? 5.0 : 1.0);
        const int regra = int(rnd.bounded(3));
        // Draws 0 and 1 are stored as they are and 2 becomes an empty value, so about a third of
        // the transfers carry no rule. Rows that are not transfers leave this and the other
        // account empty.
        st.setParam(QStringLiteral("TRANSFERENCIA"), tipo == 2 && regra < 2 ? QVariant(regra) : QVariant());
        st.setParam(QStringLiteral("CONTA_TRANSF_ID"), tipo == 2 ? QVariant(destino) : QVariant());
        st.execute();
    }
    // One commit covers the whole load, and retaining keeps the transaction usable afterwards.
    tr.commitRetaining();
}

// Measures one size on a data file of its own and returns 1 if that file could not be made.
int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    std::vector<int> contas;
    QElapsedTimer carga;
    carga.start();
    preencher(arquivo.conn, contas, Lancamentos);
    std::printf("data: %d accounts, %d transactions written in %lld ms\n", Contas, Lancamentos,
                static_cast<long long>(carga.elapsed()));

    TConfigData config;
    TContaData contaData;
    THIBQuery &lista = *contaData.qrListConta;
    std::vector<double> tempos, cpu;
    double primeira = 0;
    Money total;
    for (int r = 0; r <= Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = bench::cpuMs();
        // Closing first makes each pass run the query again instead of walking rows already read.
        lista.close();
        lista.open();
        // Reset on every pass, or the sum printed at the end would be that of 16 readings.
        total = Money();
        // Walking to the last row and asking for SaldoSomado puts the fetching and the balance of
        // each account inside the measured time.
        for (lista.first(); !lista.eof(); lista.next())
            total += lista.fieldByName(QStringLiteral("SaldoSomado")).asMoney();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (r == 0) {
            // The first reading folds the differences the writes above left.
            primeira = ms;

        } else {
            tempos.push_back(ms);
            cpu.push_back(bench::cpuMs() - c0);
        }
    }
    std::printf("account list with balances: %d rows; first reading (folding the totals the writes left) %.1f ms\n",
                lista.recordCount(), primeira);
    bench::figura("lista", QStringLiteral("  median over %1 readings").arg(Rodadas), bench::mediana(tempos), "ms",
                  QStringLiteral("<= 60 ms at 100,000"));
    bench::figura("cpu", QStringLiteral("  processor time, median"), bench::mediana(cpu), "ms",
                  QStringLiteral("<= 100 ms at 100,000, <= 2.2x that at 200,000"));
    // The sum is that of the last pass. With the fixed seed it should repeat for a given size, so
    // a change in it points to changed balances.
    std::printf("sum of the listed balances: %s\n", qPrintable(total.toString(2)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::principalComTelas(argc, argv, {25000, 50000, 100000, 200000}, umTamanho,
                                    [](const QMap<QString, QMap<int, double>> &v, const QList<int> &) {
                                        // The key must match the name given to bench::figura for
                                        // the processor time; the inner map goes from size to
                                        // value.
                                        const auto &c = v.value(QStringLiteral("cpu"));
                                        // The ratio needs both sizes, so a run with --size N
                                        // prints none. For example, 80 ms and 168 ms give x2.10,
                                        // inside the target.
                                        if (c.contains(100000) && c.contains(200000) && c[100000] > 0)
                                            std::printf("processor time from 100,000 to 200,000: x%.2f"
                                                        " (target <= 2.2)\n",
                                                        c[200000] / c[100000]);
                                    });
}
