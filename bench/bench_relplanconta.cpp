// "Receitas e Despesas por Categoria" on the accounts-screen data file (20 accounts, a chart
// of about 150 categories, 100,000 transactions over five years): "Últimos 12 meses" with
// "Mostrar (Não Associados)" for the accounts shown in projections, through the grouped
// query the screen runs (target 1 s), and through the per-column queries for comparison;
// then "Maiores Despesas" and "Extrato Consolidado" on the same file.
// Usage: bench_relplanconta [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "reports/TRelExtratoConsDados.h"
#include "reports/TRelPlanContaCompDados.h"
#include "reports/TRelPlanContaConsDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 5;

double medir(const std::function<void()> &passo) { return bench::medirMediana(Rodadas, passo); }

int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    const dados::Resumo r = dados::GerarDadosRealistas(arquivo.conn, Lancamentos);
    const int categorias = ConsultarValor(QStringLiteral("select count(*) from PLAN_CONTA")).toInt();
    std::printf("data: %d transactions in %zu accounts, %d categories\n", r.lancamentos, r.contas.size(), categorias);

    bench::ModulosContas modulos;

    TFiltroPlanContaCons f;
    QDateTime de, ate;
    TRelPlanContaConsDados::Periodo(2, QDate::currentDate(), de, ate);
    f.De = de.date();
    f.Ate = ate.date();
    f.Contas = modulos.contas.GetContasShowProgFx(1);
    f.MostrarNaoAssociados = true;
    f.MostrarSaldoAnterior = true;
    TRelPlanContaConsDados relatorio;
    int linhas = 0;
    const double tAgrupada = medir([&] {
        relatorio.Carregar(f);
        linhas = relatorio.mtbPCCons->recordCount();
    });
    bench::figura("relplanconta_12m",
                  QStringLiteral("  \"Últimos 12 meses\" with \"(Não associado)\", %1 accounts, %2 rows, median of %3")
                      .arg(f.Contas.size())
                      .arg(linhas)
                      .arg(Rodadas),
                  tAgrupada, "ms", QStringLiteral("<= 1000 ms"));
    const double tPorColuna = medir([&] { relatorio.Carregar(f, true); });
    bench::figura("relplanconta_12m_por_coluna", QStringLiteral("    the same through the per-column queries"),
                  tPorColuna, "ms", QString());

    // The two neighbours on the same file: the ten largest expenses of the last 12 months,
    // and the consolidated statement of the current year for every account but the cards.
    TRelPlanContaCompDados maiores;
    TFiltroPlanContaComp fm;
    fm.De = f.De;
    fm.Ate = f.Ate;
    fm.Tipo = 1;
    fm.Contas = f.Contas;
    const double tMaiores = medir([&] { maiores.Carregar(fm); });
    bench::figura("maiores_12m", QStringLiteral("  \"Maiores Despesas\", 10 items, last 12 months"), tMaiores, "ms",
                  QString());
    TRelExtratoConsDados extrato;
    TFiltroExtratoCons fe;
    fe.De = QDate(QDate::currentDate().year(), 1, 1);
    fe.Ate = QDate(QDate::currentDate().year(), 12, 31);
    fe.Contas = modulos.contas.GetTodasContas(1, true);
    fe.MostrarTransferencias = true;
    int linhasExtrato = 0;
    const double tExtrato = medir([&] {
        extrato.Carregar(fe);
        linhasExtrato = extrato.qrExtrato->recordCount();
    });
    bench::figura("extrato_ano",
                  QStringLiteral("  \"Extrato Consolidado\", current year, %1 accounts, %2 rows").arg(fe.Contas.size()).arg(linhasExtrato),
                  tExtrato, "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
