// The category tree with its detail and the cost-centre tree with its detail, for the last
// full year, on the accounts-screen data file (20 accounts, 100,000 transactions over five
// years, about 10 % split). Targets: each tree with its detail in 250 ms.
// Usage: bench_relatorios [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "ContasDadosRealistas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 9;

double medir(const std::function<void()> &passo) { return bench::medirMediana(Rodadas, passo); }

int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    TConnection &conn = arquivo.conn;
    const dados::Resumo r = dados::GerarDadosRealistas(conn, Lancamentos);
    std::printf("data: %d transactions, %d split lines in %zu accounts\n", r.lancamentos, r.divisoes,
                r.contas.size());

    bench::ModulosContas modulos;
    TCategoriaAux &categoriasAux = modulos.categoriasAux;
    TLancamentoData &lanc = modulos.lanc;
    categoriasAux.PreparePlanContaCache(true);

    const QDate hoje = QDate::currentDate();
    const QDate de(hoje.year() - 1, 1, 1), ate(hoje.year() - 1, 12, 31);
    int nos = 0, detalhe = 0;
    const double tPlan = medir([&] {
        lanc.AbrirRelLancPorPlanConta(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, true);
        nos = lanc.mdtRelPlanConta.recordCount();
        detalhe = lanc.qrLancPorPlanConta.recordCount();
    });
    bench::figura("arvore_categorias",
                  QStringLiteral("  category tree (%1 nodes) with its detail (%2 rows), one year, median of %3")
                      .arg(nos)
                      .arg(detalhe)
                      .arg(Rodadas),
                  tPlan, "ms", QStringLiteral("<= 250 ms"));
    const double tCC = medir([&] {
        lanc.AbrirRelLancPorCCustos(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, true, false);
        nos = lanc.mdtRelCCusto.recordCount();
        detalhe = lanc.qrLancPorCCustos.recordCount();
    });
    bench::figura("arvore_ccustos",
                  QStringLiteral("  cost-centre tree (%1 nodes) with its detail (%2 rows), one year, median of %3")
                      .arg(nos)
                      .arg(detalhe)
                      .arg(Rodadas),
                  tCC, "ms", QStringLiteral("<= 250 ms"));
    const double tArvore = medir([&] {
        lanc.AbrirRelLancPorPlanConta(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, true, false);
    });
    bench::figura("so_arvore", QStringLiteral("  category tree alone, median of %1").arg(Rodadas), tArvore, "ms",
                  QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
