// The realised cash flow on the accounts-screen data file (20 accounts, 100,000 transactions
// over five years): "12" by month and "Ano atual" by week over every account flagged for
// projections, each a query of the per-day view and the periods made in memory. Target:
// 200 ms each. Then the projection "12" by month over the same accounts.
// Usage: bench_fluxo_caixa [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "ContasDadosRealistas.h"
#include "data/DataSet.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TFluxoCaixaDados.h"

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
    std::printf("data: %d transactions in %zu accounts\n", r.lancamentos, r.contas.size());

    bench::ModulosContas modulos(true);
    TContaData &contas = modulos.contas;
    TFluxoCaixaDados fx;

    const QDate hoje = RelatorioFormatos::Hoje();
    const QList<int> ids = contas.GetContasShowProgFx(-1);
    auto filtro = [&](int aTag, TznTipoIntervalo anIntervalo, bool projecao) {
        QDateTime de, ate;
        if (projecao)
            TFluxoCaixaDados::PeriodoBotaoProjecao(aTag, hoje, de, ate);
        else
            TFluxoCaixaDados::PeriodoBotao(aTag, hoje, de, ate);
        TFiltroFluxoCaixa f;
        f.De = de.date();
        f.Ate = ate.date();
        f.Intervalo = anIntervalo;
        f.Contas = ids;
        return f;
    };
    int colunas = 0;
    const double t12 = medir([&] {
        fx.CalcularRealizado(filtro(2, tiMensal, false));
        colunas = fx.CamposTabela() - 3;
    });
    bench::figura("fluxo_12_mensal",
                  QStringLiteral("  realised cash flow \"12\" by month (%1 periods, %2 accounts), median of %3")
                      .arg(colunas)
                      .arg(ids.size())
                      .arg(Rodadas),
                  t12, "ms", QStringLiteral("<= 200 ms"));
    const double tAno = medir([&] {
        fx.CalcularRealizado(filtro(4, tiSemanal, false));
        colunas = fx.CamposTabela() - 3;
    });
    bench::figura("fluxo_ano_semanal",
                  QStringLiteral("  realised cash flow \"Ano atual\" by week (%1 periods), median of %2")
                      .arg(colunas)
                      .arg(Rodadas),
                  tAno, "ms", QStringLiteral("<= 200 ms"));
    const double tProj = medir([&] { fx.CalcularProjetado(filtro(2, tiMensal, true)); });
    bench::figura("fluxo_projecao_12", QStringLiteral("  projected cash flow \"12\" by month, median of %1").arg(Rodadas),
                  tProj, "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
