// The occurrence cache and the summary of schedules on the accounts-screen data file (20
// accounts, 100,000 transactions) plus 600 open repeating schedules and transfers over the
// twelve standard frequencies and 100 installment parents of 6 installments each. Targets:
// VerificarProgCache one year ahead from an empty cache in 1.5 s, the same call with
// nothing to add in 30 ms, AbrirResumoProgramacao for the next 90 days with 7 days overdue
// over every account in 150 ms; the upcoming-items pop-up of the busiest account opened and
// filled (offscreen) in 200 ms.
// Usage: bench_programacao [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "ProgramacaoDadosBench.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "app/TConfigData.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "data/TConnection.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TProximasContasDetalhe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rodadas = 7;

double medir(const std::function<void()> &antes, const std::function<void()> &passo)
{
    return bench::medirMediana(Rodadas, passo, antes);
}

int umTamanho(int Lancamentos)
{
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    TConnection &conn = arquivo.conn;
    const dados::Resumo r = dados::GerarDadosRealistas(conn, Lancamentos);
    dados::Agendar(conn, r);
    std::printf("data: %d transactions in %zu accounts; 600 schedules and transfers, 100 parents x 6\n",
                r.lancamentos, r.contas.size());

    TConfigData config;
    TCategoriaData categorias;
    TCategoriaAux categoriasAux;
    TContaData contas;
    TFaturaContaData faturas;
    TProgramacaoData prog;
    const QDate hoje = Relogio::Hoje();
    const QDate umAno = hoje.addYears(1);

    // The filled cache is measured first: the emptying rounds below leave deleted row versions
    // that the connection's open transaction keeps from being collected, which would slow
    // every later read of the cache and measure the benchmark rather than the program.
    QElapsedTimer primeira;
    primeira.start();
    prog.VerificarProgCache(hoje, umAno);
    const double tPrimeira = double(primeira.nsecsElapsed()) / 1e6;
    const int linhas = ConsultarValor(QStringLiteral("select count(*) from PROGRAMACAO_CACHE")).toInt();
    bench::figura("cache_primeira",
                  QStringLiteral("  VerificarProgCache one year, first fill of the file (%1 rows)").arg(linhas),
                  tPrimeira, "ms", QStringLiteral("<= 1500 ms"));
    const double tNada = medir({}, [&] { prog.VerificarProgCache(hoje, umAno); });
    bench::figura("cache_nada", QStringLiteral("  the same call with nothing to add, median of %1").arg(Rodadas),
                  tNada, "ms", QStringLiteral("<= 30 ms"));

    // BENCH_KEEP=path keeps a copy of the filled file (cache included, all committed) for
    // looking at plans in isql.
    if (const QString copia = qEnvironmentVariable("BENCH_KEEP"); !copia.isEmpty())
        QFile::copy(arquivo.file.path(), copia);

    QList<int> todas;
    for (int c : r.contas)
        todas << c;
    int resumo = 0;
    const double tResumo = medir({}, [&] {
        prog.AbrirResumoProgramacao(hoje.addDays(90), nullptr, 1, 0, todas, -1, false);
        resumo = prog.mtbResumoProg.recordCount();
    });
    bench::figura("resumo",
                  QStringLiteral("  AbrirResumoProgramacao 90 days, 7 overdue, all accounts (%1 rows), median of %2")
                      .arg(resumo)
                      .arg(Rodadas),
                  tResumo, "ms", QStringLiteral("<= 150 ms"));

    // The pop-up as the accounts screen opens it: made, placed, shown and filled.
    contas.qrListConta->open();
    contas.qrListConta->locate(QStringLiteral("ID"), r.contas[0]);
    int proximas = 0;
    const double tProximas = medir({}, [&] {
        TProximasContasDetalhe dlg;
        dlg.Preparar(false, QDate(), QDate());
        dlg.show();
        QApplication::processEvents();
        proximas = dlg.mtbProximas.recordCount();
        dlg.hide();
    });
    bench::figura("proximas",
                  QStringLiteral("  upcoming-items pop-up of one account opened and filled (%1 rows), median of %2")
                      .arg(proximas)
                      .arg(Rodadas),
                  tProximas, "ms", QStringLiteral("<= 200 ms"));

    const double tVazio = medir([] { ExecutarComando(QStringLiteral("delete from PROGRAMACAO_CACHE")); },
                                [&] { prog.VerificarProgCache(hoje, umAno); });
    bench::figura("cache_vazio",
                  QStringLiteral("  VerificarProgCache one year from an emptied cache, median of %1").arg(Rodadas),
                  tVazio, "ms", QStringLiteral("<= 1500 ms"));
    return 0;
}

} // namespace

// The pop-up is measured offscreen.
int main(int argc, char **argv) { return bench::principalComTelas(argc, argv, {100000}, umTamanho); }
