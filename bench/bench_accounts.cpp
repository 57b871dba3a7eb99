// The account list with the balance of every account (TContaData::qrListConta with its
// totals and calculated fields) for 50 accounts over 100,000 transactions. Target: 100 ms.
#include "TestDataFile.h"
#include "accounts/TContaData.h"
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

constexpr int Contas = 50;
constexpr int Lancamentos = 100000;
constexpr int Rodadas = 15;

void preencher(TConnection &conn, std::vector<int> &contas)
{
    auto tipo = [](int subTipo) {
        return ConsultarValor(QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = :s"),
                              {{QStringLiteral("s"), subTipo}});
    };
    const QVariant banco = tipo(1), cartao = tipo(2), dinheiro = tipo(0);
    for (int i = 0; i < Contas; ++i) {
        const int id = conn.IdGenerator();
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
    QRandomGenerator rnd(42);
    const QDate inicio(2020, 1, 1);
    for (int i = 0; i < Lancamentos; ++i) {
        const int tipo = int(rnd.bounded(10)) < 2 ? 2 : int(rnd.bounded(2));
        const int conta = contas[size_t(rnd.bounded(Contas))];
        int destino = contas[size_t(rnd.bounded(Contas))];
        if (destino == conta)
            destino = contas[size_t((std::find(contas.begin(), contas.end(), conta) - contas.begin() + 1) % Contas)];
        st.setParam(QStringLiteral("ID"), primeiroId + i);
        st.setParam(QStringLiteral("CONTA_ID"), conta);
        st.setParam(QStringLiteral("TIPO"), tipo);
        st.setParam(QStringLiteral("STATUS"), rnd.bounded(20) == 0 ? 2 : int(rnd.bounded(2)));
        st.setParam(QStringLiteral("DATA"), inicio.addDays(rnd.bounded(1800)));
        st.setParam(QStringLiteral("VALOR"), double(rnd.bounded(1, 500000)) / 100.0);
        st.setParam(QStringLiteral("COTACAO"), tipo == 2 && rnd.bounded(10) == 0 ? 5.0 : 1.0);
        const int regra = int(rnd.bounded(3));
        st.setParam(QStringLiteral("TRANSFERENCIA"), tipo == 2 && regra < 2 ? QVariant(regra) : QVariant());
        st.setParam(QStringLiteral("CONTA_TRANSF_ID"), tipo == 2 ? QVariant(destino) : QVariant());
        st.execute();
    }
    tr.commitRetaining();
}

// Processor time of this process (the engine runs in it): steadier than wall time on a
// machine shared with other work.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestDataFile file;
    if (!file.copyTemplate()) {
        std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
        return 1;
    }
    TConnection conn;
    conn.Conectar(file.path());
    std::vector<int> contas;
    QElapsedTimer carga;
    carga.start();
    preencher(conn, contas);
    std::printf("data: %d accounts, %d transactions written in %lld ms\n", Contas, Lancamentos,
                static_cast<long long>(carga.elapsed()));

    TContaData contaData;
    THIBQuery &lista = *contaData.qrListConta;
    std::vector<double> tempos, cpu;
    Money total;
    for (int r = 0; r <= Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        lista.close();
        lista.open();
        total = Money();
        for (lista.first(); !lista.eof(); lista.next())
            total += lista.fieldByName(QStringLiteral("SaldoSomado")).asMoney();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (r > 0) {  // the first pass warms the page cache
            tempos.push_back(ms);
            cpu.push_back(cpuMs() - c0);
        }
    }
    std::printf("account list with balances: %d rows, median %.1f ms, best %.1f ms over %d runs (target 100 ms)\n",
                lista.recordCount(), mediana(tempos), *std::min_element(tempos.begin(), tempos.end()), Rodadas);
    std::printf("processor time: median %.1f ms\n", mediana(cpu));
    std::printf("sum of the listed balances: %s\n", qPrintable(total.toString(2)));
    std::printf("machine: %d cores (nproc), load average %s\n", QThread::idealThreadCount(), loadAverage().constData());
    return 0;
}
