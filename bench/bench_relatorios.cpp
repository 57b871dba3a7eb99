// The category tree with its detail and the cost-centre tree with its detail, for the last
// full year, on the accounts-screen data file (20 accounts, 100,000 transactions over five
// years, about 10 % split). Targets: each tree with its detail in 250 ms.
// Usage: bench_relatorios [--sizes 100000,...] | --size N   (N transactions)
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "TestDataFile.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "app/TConfigData.h"
#include "contacts/TClienteData.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 9;

double medir(const std::function<void()> &passo)
{
    std::vector<double> tempos;
    for (int r = 0; r <= Rodadas; ++r) {
        QElapsedTimer t;
        t.start();
        passo();
        if (r > 0)  // the first run warms the page cache
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return bench::mediana(tempos);
}

int umTamanho(int Lancamentos)
{
    TestDataFile file;
    if (!file.copyTemplate()) {
        std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
        return 1;
    }
    TConnection conn;
    conn.Conectar(file.path());
    const dados::Resumo r = dados::GerarDadosRealistas(conn, Lancamentos);
    std::printf("data: %d transactions, %d split lines in %zu accounts\n", r.lancamentos, r.divisoes,
                r.contas.size());

    TConfigData config;
    TCategoriaData categorias;
    TCategoriaAux categoriasAux;
    TContaData contas;
    TClienteData clientes;
    TLancamentoData lanc;
    TFaturaContaData faturas;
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
    if (qEnvironmentVariableIsSet("BENCH_PARTES")) {
        auto bruto = [&](const QString &sql) {
            double menor = 1e9;
            for (int i = 0; i < 6; ++i) {
                const double c0 = bench::cpuMs();
                fb::Statement st(conn.Database(), conn.Transaction());
                st.prepare(sql);
                st.execute();
                while (st.fetch()) {
                }
                menor = std::min(menor, bench::cpuMs() - c0);
            }
            return menor;
            return medir([&] {
                fb::Statement st(conn.Database(), conn.Transaction());
                st.prepare(sql);
                st.execute();
                int n = 0;
                while (st.fetch())
                    ++n;
            });
        };
        lanc.AbrirRelLancPorPlanConta(de, ate, -1, std::nullopt, -1, std::nullopt, std::nullopt, false, true);
        const QString somas = lanc.qrRootPlanConta.ExpandSQL(lanc.qrRootPlanConta.HSQL());
        const QString det = lanc.qrLancPorPlanConta.ExpandSQL(lanc.qrLancPorPlanConta.HSQL());
        auto sem = [](QString t, const QString &a, const QString &b) { return t.replace(a, b); };
        const QString semOrdem = det.left(det.indexOf(QStringLiteral("order by")));
        const QString semNomes = sem(sem(sem(sem(det, QStringLiteral("left join CONTA ct on ct.ID = lanc.CONTA_ID\n"), QString()),
                                             QStringLiteral("left join CLIENTE cli on cli.ID = lanc.CLIENTE_ID\n"), QString()),
                                         QStringLiteral("ct.NOME as CONTA_ORIGEM"), QStringLiteral("lanc.CONTA_ID as C2")),
                                     QStringLiteral("cli.NOME as CLI_NOMEFANTASIA, cli.RAZAO_SOCIAL as CLI_RAZAOSOCIAL"),
                                     QStringLiteral("lanc.CLIENTE_ID as X1, lanc.CLIENTE_ID as X2"));
        const QString semNomesOrdemId = sem(semNomes, QStringLiteral("r.PLANCONTA collate PT_BR, "), QString());
        const QString semNomesSemOrdem = semNomes.left(semNomes.indexOf(QStringLiteral("order by")));
        for (const auto &[n, q] : std::vector<std::pair<const char *, QString>>{
                 {"sem ordem", semOrdem}, {"sem nomes", semNomes}, {"sem nomes, ordem por id", semNomesOrdemId},
                 {"sem nomes, sem ordem", semNomesSemOrdem},
                 {"so transacoes sem ordem", semOrdem.left(semOrdem.indexOf(QStringLiteral("union all"))).mid(semOrdem.indexOf(QStringLiteral("select pc")))},
                 {"so transacoes sem ordem sem ft", sem(sem(semOrdem.left(semOrdem.indexOf(QStringLiteral("union all"))).mid(semOrdem.indexOf(QStringLiteral("select pc"))), QStringLiteral("left join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID\n"), QString()), QStringLiteral("ft.vencimento"), QStringLiteral("lanc.data"))},
                 {"count", QStringLiteral("select count(*) from LANCAMENTOS lanc where lanc.DATA >= '2025-01-01' and lanc.DATA <= '2025-12-31'")},
                 {"rows", QStringLiteral("select lanc.ID, lanc.DESCRICAO, lanc.VALOR, lanc.DATA, lanc.PLANCONTA_ID from LANCAMENTOS lanc where lanc.DATA >= '2025-01-01' and lanc.DATA <= '2025-12-31'")}})
            bench::figura("prova", QString::fromLatin1(n), bruto(q), "ms", QString());
        bench::figura("somas_sql", QStringLiteral("  sums statement alone"), bruto(somas), "ms", QString());
        bench::figura("det_sql", QStringLiteral("  detail statement alone"), bruto(det), "ms", QString());
        const double c0 = bench::cpuMs();
        const double tDet = medir([&] { lanc.qrLancPorPlanConta.close(); lanc.qrLancPorPlanConta.open(); });
        bench::figura("det_ds", QStringLiteral("  detail dataset open"), tDet, "ms", QString());
        bench::figura("det_cpu", QStringLiteral("  cpu per open"), (bench::cpuMs() - c0) / (Rodadas + 1), "ms", QString());
    }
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
