// The category tree with its detail and the cost-centre tree with its detail, for the last
// full year, on the accounts-screen data file (20 accounts, 100,000 transactions over five
// years, about 10 % split). Targets: each tree with its detail in 250 ms.
// Usage: bench_relatorios [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "ContasDadosRealistas.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 9;

// Median wall clock and median CPU time of this process (the embedded engine included).
struct Medida
{
    double parede, cpu;
};

Medida medir(const std::function<void()> &passo)
{
    std::vector<double> cpus;
    const double parede = bench::medirMediana(Rodadas, passo, {}, &cpus);
    return {parede, bench::mediana(cpus)};
}

int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    TConnection &conn = arquivo.conn;
    const dados::Resumo r = dados::GerarDadosRealistas(conn, Lancamentos);
    std::printf("data: %d transactions, %d split lines in %zu accounts\n", r.lancamentos, r.divisoes,
                r.contas.size());
    // BENCH_KEEP=path keeps a copy of the filled file for looking at plans in isql.
    if (const QString copia = qEnvironmentVariable("BENCH_KEEP"); !copia.isEmpty()) {
        conn.Desconectar();
        QFile::copy(arquivo.file.path(), copia);
        conn.Conectar(arquivo.file.path());
    }

    bench::ModulosContas modulos;
    TCategoriaAux &categoriasAux = modulos.categoriasAux;
    TLancamentoData &lanc = modulos.lanc;
    categoriasAux.PreparePlanContaCache(true);

    const QDate hoje = QDate::currentDate();
    const QDate de(hoje.year() - 1, 1, 1), ate(hoje.year() - 1, 12, 31);
    int nos = 0, detalhe = 0;
    const Medida tPlan = medir([&] {
        lanc.AbrirRelLancPorPlanConta(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, true);
        nos = lanc.mdtRelPlanConta.recordCount();
        detalhe = lanc.qrLancPorPlanConta.recordCount();
    });
    bench::figura("arvore_categorias",
                  QStringLiteral("  category tree (%1 nodes) with its detail (%2 rows), one year, median of %3")
                      .arg(nos)
                      .arg(detalhe)
                      .arg(Rodadas),
                  tPlan.parede, "ms", QStringLiteral("<= 250 ms"));
    bench::figura("arvore_categorias_cpu", QStringLiteral("  the same, CPU time"), tPlan.cpu, "ms", QString());
    const Medida tCC = medir([&] {
        lanc.AbrirRelLancPorCCustos(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, true, false);
        nos = lanc.mdtRelCCusto.recordCount();
        detalhe = lanc.qrLancPorCCustos.recordCount();
    });
    bench::figura("arvore_ccustos",
                  QStringLiteral("  cost-centre tree (%1 nodes) with its detail (%2 rows), one year, median of %3")
                      .arg(nos)
                      .arg(detalhe)
                      .arg(Rodadas),
                  tCC.parede, "ms", QStringLiteral("<= 250 ms"));
    bench::figura("arvore_ccustos_cpu", QStringLiteral("  the same, CPU time"), tCC.cpu, "ms", QString());
    const Medida tArvore = medir([&] {
        lanc.AbrirRelLancPorPlanConta(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, true, false);
    });
    bench::figura("so_arvore", QStringLiteral("  category tree alone, median of %1").arg(Rodadas), tArvore.parede, "ms",
                  QString());
    bench::figura("so_arvore_cpu", QStringLiteral("  the same, CPU time"), tArvore.cpu, "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
