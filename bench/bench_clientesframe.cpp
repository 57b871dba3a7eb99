// The payees screen (TClienteFrame) at 20,000 payees, each with one or two addresses:
// opening it on "(Todos)" grouped by person kind (the list read, grouped, sorted by name and
// painted) in 300 ms, and a change of grouping in 150 ms.
// Usage: bench_clientesframe [--sizes 20000,...] | --size N.
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ClientesDadosRealistas.h"
#include "app/TConfigData.h"
#include "contacts/TClienteData.h"
#include "contacts/ui/TClienteFrame.h"
#include "data/TransacaoUnica.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "kit/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 9;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

int umTamanho(int Clientes)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    QElapsedTimer carga;
    carga.start();
    dados::PreencherClientes(arquivo.conn, Clientes, true);
    std::printf("data: %d payees with 1 or 2 addresses each, written in %lld ms\n", Clientes,
                static_cast<long long>(carga.elapsed()));

    TConfigData config;
    TClienteData dados;
    QWidget janela;
    janela.resize(1280, 720);
    auto *tela = new TClienteFrame(&janela, &janela);
    tela->resize(janela.size());
    janela.show();
    (void)QTest::qWaitForWindowExposed(&janela);
    // A first opening, then "(Todos)" pressed: the openings measured list every payee.
    tela->Open();
    tela->ShowFrame();
    tela->PressionarLetra(14);
    tela->CloseFrame();

    std::vector<double> abrir, cpuAbrir;
    for (int r = 0; r <= Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        const double c0 = bench::cpuMs();
        tela->Open();
        tela->ShowFrame();
        QApplication::processEvents();
        janela.repaint();
        if (r > 0) {  // the first run warms the page cache
            abrir.push_back(ms(t));
            cpuAbrir.push_back(bench::cpuMs() - c0);
        }
        if (r < Rodadas)
            tela->CloseFrame();
    }
    std::printf("rows: %d payees, %d groups\n", tela->tbvClientes->RecordCount(),
                tela->tbvClientes->Tree()->model()->rowCount());
    bench::figura("abrir", QStringLiteral("opening on \"(Todos)\" grouped by person kind, painted (median of %1)")
                               .arg(Rodadas),
                  bench::mediana(abrir), "ms", QStringLiteral("<= 300 ms"));
    bench::figura("abrir_cpu", QStringLiteral("  processor time, median"), bench::mediana(cpuAbrir), "ms", QString());

    std::vector<double> agrupar;
    const int entradas[] = {2, 1, 3, 1, 0, 1};
    for (int r = 0; r < 2 * Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        tela->Agrupar(entradas[r % 6]);
        QApplication::processEvents();
        janela.repaint();
        agrupar.push_back(ms(t));
    }
    bench::figura("agrupar", QStringLiteral("a change of grouping, painted (median of %1)").arg(2 * Rodadas),
                  bench::mediana(agrupar), "ms", QStringLiteral("<= 150 ms"));
    tela->CloseFrame();
    bench::maquina();
    return 0;
}

} // namespace

int main(int argc, char **argv) { return bench::principalComTelas(argc, argv, {20000}, umTamanho); }
