// The account reports on the accounts-screen data file (20 accounts, 100,000 transactions
// over five years): "Resumo das Contas" for every account, and "Histórico de Saldo" daily
// over the current year for the 20 accounts (7,300 balances, each account's per-date
// totals read once). Targets: 100 ms and 300 ms.
// Usage: bench_relatorios_contas [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TSaldoContasRelDados.h"
#include "reports/TSaldoNoTempoDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

// Applies to each of the three figures below. Nine is odd, so the median is a run that was
// measured and not a mean of two.
constexpr int Rodadas = 9;

double medir(const std::function<void()> &passo) { return bench::medirMediana(Rodadas, passo); }

// Fills one fresh data file, then times the two reports and, on its own, the balance calculation.
// Returns 1 if the data file is not usable. A figure over its target does not change the result,
// which is then 0.
int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    const dados::Resumo r = dados::GerarDadosRealistas(arquivo.conn, Lancamentos);
    std::printf("data: %d transactions in %zu accounts\n", r.lancamentos, r.contas.size());

    // Declared after arquivo, so it is destroyed first, while the connection is still there.
    bench::ModulosContas modulos;

    // Read after the data is generated, since the account list comes from it.
    const QList<int> todas = modulos.contas.GetTodasContas(-1, false);
    const QDate hoje = QDate::currentDate();
    // Built outside the timed step: the rounds reload one object, and its construction is not
    // counted.
    TSaldoContasRelDados resumo;
    int linhas = 0;
    const double tResumo = medir([&] {
        resumo.Carregar(todas, hoje);
        linhas = resumo.qrResContas->recordCount();
    });
    bench::figura("resumo_contas",
                  QStringLiteral("  \"Resumo das Contas\", %1 accounts, median of %2").arg(linhas).arg(Rodadas), tResumo,
                  "ms", QStringLiteral("<= 100 ms"));

    TSaldoNoTempoDados historico;
    // The range runs to 31 December, not to today, so 20 accounts give 20 x 365 = 7,300 daily
    // balances, or 7,320 in a leap year.
    const QDateTime de(RelatorioFormatos::InicioAno(hoje), QTime(0, 0));
    const QDateTime ate = RelatorioFormatos::FimDia(QDate(hoje.year(), 12, 31));
    const double tHistorico = medir([&] {
        historico.Carregar(1, todas, de, ate, isDiario);
        linhas = historico.mtbSaldoNoTempo->recordCount();
    });
    bench::figura("historico_saldo",
                  QStringLiteral("  \"Histórico de Saldo\" daily, current year, %1 accounts (%2 rows), median of %3")
                      .arg(todas.size())
                      .arg(linhas)
                      .arg(Rodadas),
                  tHistorico, "ms", QStringLiteral("<= 300 ms"));
    // The points are worked out before the clock starts, from the same dates and accounts as the
    // full load, so the two figures can be compared.
    const QList<QDate> pontos = TSaldoNoTempoDados::Pontos(de, ate, isDiario);
    const double tSaldos = medir([&] { TSaldoNoTempoDados::SaldosNosPontos(todas, pontos); });
    bench::figura("historico_saldos", QStringLiteral("    of which the balances alone (%1 points)").arg(pontos.size()),
                  tSaldos, "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
