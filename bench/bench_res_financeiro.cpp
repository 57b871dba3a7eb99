// The home summary's data on the accounts-screen data file (20 accounts, 100,000
// transactions over five years): the accounts and cards with their balances (the cards with
// their next invoice) and the current month's income and expense by top-level category,
// together. Target: 200 ms. Then the categories again with card entries dated by their
// invoice's due date (a setting of the data file).
// Usage: bench_res_financeiro [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "data/TransacaoUnica.h"
#include "reports/TResFinanceiroData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 9;

double medir(const std::function<void()> &passo) { return bench::medirMediana(Rodadas, passo); }

void abrir(THIBQuery &q)
{
    q.close();
    q.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    q.open();
}

int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    const dados::Resumo r = dados::GerarDadosRealistas(arquivo.conn, Lancamentos);
    std::printf("data: %d transactions in %zu accounts\n", r.lancamentos, r.contas.size());

    bench::ModulosContas modulos(true);
    TResFinanceiroData res;

    int contasLinhas = 0, cartoes = 0, categoriasLinhas = 0;
    Money rec, desp;
    const double tContas = medir([&] {
        abrir(res.qrResContas);
        contasLinhas = res.qrResContas.recordCount();
    });
    const double tCartoes = medir([&] {
        abrir(res.qrResCartao);
        cartoes = res.qrResCartao.recordCount();
    });
    const double tCategorias = medir([&] {
        res.AbrirResReceitas(rec, 0);
        res.AbrirResDespesas(desp, 0);
        categoriasLinhas = res.mtbResReceitas.recordCount() + res.mtbResDespesas.recordCount();
    });
    const double tudo = medir([&] {
        abrir(res.qrResContas);
        abrir(res.qrResCartao);
        res.AbrirResReceitas(rec, 0);
        res.AbrirResDespesas(desp, 0);
    });
    bench::figura("res_financeiro",
                  QStringLiteral("  home summary: %1 accounts, %2 cards, %3 categories of the month, median of %4")
                      .arg(contasLinhas)
                      .arg(cartoes)
                      .arg(categoriasLinhas)
                      .arg(Rodadas),
                  tudo, "ms", QStringLiteral("<= 200 ms"));
    bench::figura("res_contas", QStringLiteral("    of which the accounts"), tContas, "ms", QString());
    bench::figura("res_cartoes", QStringLiteral("    of which the cards with their next invoice"), tCartoes, "ms",
                  QString());
    bench::figura("res_categorias", QStringLiteral("    of which income and expense by category"), tCategorias, "ms",
                  QString());

    ExecutarComando(QStringLiteral("update CONFIG set USAR_VENCFATURA_RESFIN = 1"));
    TConfigData porVencimento;
    const double tVencimento = medir([&] {
        res.AbrirResReceitas(rec, 0);
        res.AbrirResDespesas(desp, 0);
    });
    bench::figura("res_categorias_venc",
                  QStringLiteral("  income and expense by category, card entries by invoice due date, median of %1")
                      .arg(Rodadas),
                  tVencimento, "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
