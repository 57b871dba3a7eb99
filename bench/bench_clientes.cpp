// The payees list of the payees screen (TClienteData::AbrirListaTodosClientes: every payee
// with its category, first address, city and state) and a name search as the pickers run
// it (TClienteData::PesquisarSelCliente, every row read), at 20,000 payees each with one or
// two addresses. Targets at 20,000: the list in 250 ms, a search in 50 ms. The list of the
// screen's first opening (names starting with a or b) is printed beside them.
// Usage: bench_clientes [--sizes 20000,...] | --size N.
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ClientesDadosRealistas.h"
#include "app/TConfigData.h"
#include "contacts/TClienteData.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 11;

double medir(const std::function<void()> &passo, std::vector<double> *cpu = nullptr)
{
    return bench::medirMediana(Rodadas, passo, {}, cpu);
}

int umTamanho(int Clientes)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    TConnection &conn = arquivo.conn;
    QElapsedTimer carga;
    carga.start();
    dados::PreencherClientes(conn, Clientes, false);
    std::printf("data: %d payees with 1 or 2 addresses each, written in %lld ms\n", Clientes,
                static_cast<long long>(carga.elapsed()));
    // BENCH_KEEP=path keeps a copy of the filled file for looking at plans in isql.
    if (const QString copia = qEnvironmentVariable("BENCH_KEEP"); !copia.isEmpty()) {
        conn.Desconectar();
        QFile::copy(arquivo.file.path(), copia);
        conn.Conectar(arquivo.file.path());
    }

    TConfigData config;
    TClienteData dados;
    TDataSet &lista = dados.qrListCliente;
    int linhas = 0;
    std::vector<double> cpu;
    const double tLista = medir(
        [&] {
            dados.AbrirListaTodosClientes();
            lista.fetchAll();
            linhas = lista.recordCount();
        },
        &cpu);
    std::printf("payees list: %d rows\n", linhas);
    bench::figura("lista", QStringLiteral("  full list with first address, city and state, median of %1").arg(Rodadas),
                  tLista, "ms", QStringLiteral("<= 250 ms at 20,000"));
    bench::figura("lista_cpu", QStringLiteral("  processor time, median"), bench::mediana(cpu), "ms", QString());
    lista.close();
    // The screen's first opening: names starting with a or b.
    int linhasAB = 0;
    const double tListaAB = medir([&] {
        dados.AbrirListaTodosClientes(QStringLiteral("ab"));
        lista.fetchAll();
        linhasAB = lista.recordCount();
    });
    bench::figura("lista_ab", QStringLiteral("  list of names starting with a or b (%1 rows), median of %2")
                                  .arg(linhasAB)
                                  .arg(Rodadas),
                  tListaAB, "ms", QString());
    lista.close();

    TDataSet &sel = dados.qrSelClienteFin;
    // What a user types into the picker: a few letters of a name, a surname, a rare name.
    for (const QString &texto : {QStringLiteral("mar"), QStringLiteral("silva"), QStringLiteral("quitéria 19")}) {
        int achados = 0;
        std::vector<double> cpuBusca;
        const double t = medir(
            [&] {
                dados.PesquisarSelCliente(texto);
                sel.fetchAll();
                achados = sel.recordCount();
            },
            &cpuBusca);
        sel.close();
        bench::figura(qPrintable(QStringLiteral("busca_") + QString(texto).replace(QLatin1Char(' '), QLatin1Char('_'))),
                      QStringLiteral("  picker search \"%1\" (%2 rows), median of %3").arg(texto).arg(achados).arg(Rodadas),
                      t, "ms", QStringLiteral("<= 50 ms at 20,000"));
        std::printf("    processor time, median: %.1f ms\n", bench::mediana(cpuBusca));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {20000}, umTamanho);
}
