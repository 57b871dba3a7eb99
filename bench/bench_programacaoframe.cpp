// The schedules screen (TProgramacaoFrame) on the schedules benchmark's data file (the
// accounts-screen file of 100,000 transactions in 20 accounts plus 600 repeating schedules
// and transfers and 100 installment parents). Targets: opening module 12 on the projection
// (30 days, 7 days overdue, grouped by due-date window, chart shown, painted) in 300 ms;
// switching to " Lista de agendamentos" in 200 ms; a period-button reload in 200 ms. For a
// missed target the parts are timed on their own.
// Usage: bench_programacaoframe [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "ProgramacaoDadosBench.h"
#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "app/TConfigData.h"
#include "contacts/TClienteData.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "schedules/TProgramacaoData.h"
#include "schedules/ui/TProgramacaoFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Rodadas = 7;

// The median of the rounds after a first one that warms the page cache.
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
    ExecutarComando(QStringLiteral("update CONTA set SHOW_PROJ_PROG = 1"));
    std::printf("data: %d transactions in %zu accounts; 600 schedules and transfers, 100 parents x 6\n",
                r.lancamentos, r.contas.size());

    TConfigData config;
    TResourcesData recursos;
    TCategoriaData categorias;
    TCategoriaAux categoriasAux;
    TContaData contas;
    TClienteData clientes;
    TLancamentoData lancamentos;
    TFaturaContaData faturas;
    TProgramacaoData prog;
    // The cache as the program keeps it: filled by the first opening of any day.
    prog.VerificarProgCache(Relogio::Hoje(), Relogio::Hoje().addDays(60));

    QWidget janela;
    janela.resize(1280, 760);
    auto *tela = new TProgramacaoFrame(&janela, &janela);
    tela->resize(janela.size());
    janela.show();
    (void)QTest::qWaitForWindowExposed(&janela);
    auto pintar = [&] {
        QApplication::processEvents();
        janela.repaint();
    };

    const double tAbrir = medir([&] { tela->CloseFrame(); }, [&] {
        tela->Open();
        tela->ShowFrame();
        pintar();
    });
    std::printf("rows: %d in the projection\n", tela->tbvResumoProg->RecordCount());
    bench::figura("abrir", QStringLiteral("opening on view 100 (30 days, 7 overdue, by due date, chart), painted,"
                                          " median of %1").arg(Rodadas),
                  tAbrir, "ms", QStringLiteral("<= 300 ms"));

    const double tLista = medir([&] { tela->SelecionarItem(TProgramacaoFrame::ItemProjecao); }, [&] {
        tela->SelecionarItem(TProgramacaoFrame::ItemLista);
        pintar();
    });
    std::printf("rows: %d in the list\n", tela->tbvProgramacao->RecordCount());
    bench::figura("lista", QStringLiteral("switching to the list of schedules, painted, median of %1").arg(Rodadas),
                  tLista, "ms", QStringLiteral("<= 200 ms"));

    tela->SelecionarItem(TProgramacaoFrame::ItemProjecao);
    int tag = 1;
    const double tPeriodo = medir({}, [&] {
        tag = tag == 1 ? 2 : 1;
        tela->ClicarPeriodoProjecao(tag);
        pintar();
    });
    bench::figura("periodo", QStringLiteral("a period-button reload (30 and 60 days in turn), painted, median of %1")
                                 .arg(Rodadas),
                  tPeriodo, "ms", QStringLiteral("<= 200 ms"));

    // Where the time goes, for a missed target.
    if (tAbrir > 300 || tLista > 200 || tPeriodo > 200) {
        const QDate hoje = Relogio::Hoje();
        const QList<int> ids = contas.GetContasShowProgFx(-1);
        bench::figura("parte_cache", QStringLiteral("  VerificarProgCache with nothing to add"),
                      medir({}, [&] { prog.VerificarProgCache(hoje.addDays(-7), hoje.addDays(30)); }), "ms", QString());
        bench::figura("parte_saldo", QStringLiteral("  GetSaldoPorContas of the projection's accounts"),
                      medir({}, [&] { contas.GetSaldoPorContas(ids, hoje); }), "ms", QString());
        bench::figura("parte_resumo", QStringLiteral("  AbrirResumoProgramacao alone"), medir({}, [&] {
                          prog.AbrirResumoProgramacao(hoje.addDays(-7), hoje.addDays(30), &prog.mtbResumoProg, 1, 1,
                                                      ids, -1, true, true, -1, -1, false, false, -1);
                      }),
                      "ms", QString());
        bench::figura("parte_grafico", QStringLiteral("  AtualizarResProgChart alone"), medir({}, [&] {
                          prog.AtualizarResProgChart(hoje.addDays(30), prog.mtbResumoProg, prog.mtbResProgChart, ids);
                      }),
                      "ms", QString());
        bench::figura("parte_lista", QStringLiteral("  AbrirListaProgramacao alone"),
                      medir({}, [&] { prog.AbrirListaProgramacao(ids, -1, 0); }), "ms", QString());
    }
    tela->CloseFrame();
    bench::maquina();
    return 0;
}

} // namespace

int main(int argc, char **argv) { return bench::principalComTelas(argc, argv, {100000}, umTamanho); }
