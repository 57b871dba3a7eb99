// Budget against actual on the accounts-screen data file (20 accounts, 100,000 transactions
// over five years) with a budget of 100 chart items and 200 open schedules: the summary row
// and the month-by-month table of the whole budget, together as the screen asks for them.
// Target: 500 ms.
// Usage: bench_orcamento [--sizes 100000,...] | --size N   (N transactions)
#include "BenchPreparo.h"
#include "ContasDadosRealistas.h"
#include "data/Relogio.h"
#include "data/TransacaoUnica.h"
#include "reports/TOrcamentoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {

// Measures how long the budget totals take on a data file filled for the purpose. umTamanho
// generates the transactions, adds one budget with its items and schedules in a single
// transaction, and then times the calculations over the same accounts, chart items and year. The
// inserts must be confirmed before the first measurement, and the id lists are fetched once,
// outside the timed calls. Every time is a median over Rodadas rounds.
constexpr int Rodadas = 5;
constexpr int Itens = 100;
constexpr int Agendamentos = 200;

double medir(const std::function<void()> &passo) { return bench::medirMediana(Rodadas, passo); }

int umTamanho(int Lancamentos)
{
    // Declared first so that it is destroyed last: the modules below work on its connection and
    // must go before it.
    bench::ArquivoDados arquivo;
    if (!arquivo.ok)
        return 1;
    TConnection &conn = arquivo.conn;
    const dados::Resumo r = dados::GerarDadosRealistas(conn, Lancamentos);
    std::printf("data: %d transactions in %zu accounts\n", r.lancamentos, r.contas.size());

    bench::ModulosContas modulos(true);
    // These are references into modulos, which has to stay alive for as long as they are used.
    TCategoriaAux &categoriasAux = modulos.categoriasAux;
    TContaData &contas = modulos.contas;
    TProgramacaoData &programacao = *modulos.programacao;
    TOrcamentoData orcamento;

    // The budget of the current year: the roots and up to 100 items in all.
    const QDate hoje = Relogio::Hoje();
    const QDate inicio(hoje.year(), 1, 1);
    const int orcId = conn.IdGenerator();
    // The fixed seed repeats the same amounts, items and accounts on every execution, so figures
    // can be compared. Due dates keep their offsets but move with the current year. An extra draw
    // anywhere shifts all the later ones.
    QRandomGenerator rnd(20240611);
    {
        // One transaction covers the budget, its items and the schedules, which spares a commit
        // per row.
        TransacaoUnica unidade;
        ExecutarComando(QStringLiteral("insert into PLAN_ORCAMENTO (ID, NOME, INICIO, FIM, INATIVO)"
                                       " values (:i, 'Bench', :a, :b, 0)"),
                        {{QStringLiteral("i"), orcId}, {QStringLiteral("a"), inicio},
                         {QStringLiteral("b"), inicio.addMonths(11)}});
        // Sorting null parents first puts the roots ahead, so the row limit cuts children before
        // it cuts a root.
        const QList<QVariantList> itens = ConsultarLinhas(
            QStringLiteral("select first %1 ID from PLAN_CONTA where INATIVO = 0 order by PLANCONTA_ID nulls first, ID")
                .arg(Itens));
        QString cols = QStringLiteral("ID, PLAN_ORC_ID, PLAN_CONTA_ID"), vals = QStringLiteral(":i, :o, :p");
        // Columns and parameters grow in step: k = 1 adds VALOR_1 and :v1. The loop that fills the
        // values builds the same v names, so a change to one must be made in the other.
        for (int k = 1; k <= 12; ++k) {
            cols += QStringLiteral(", VALOR_%1").arg(k);
            vals += QStringLiteral(", :v%1").arg(k);
        }
        const QString ins = QStringLiteral("insert into PLAN_ORC_PCONTA (%1) values (%2)").arg(cols, vals);
        for (const QVariantList &i : itens) {
            QVariantMap p{{QStringLiteral("i"), conn.IdGenerator()}, {QStringLiteral("o"), orcId},
                          {QStringLiteral("p"), i.value(0)}};
            // Monthly amounts run from 0.00 to 999.99, because bounded() leaves out its upper
            // limit.
            for (int k = 1; k <= 12; ++k)
                p.insert(QStringLiteral("v%1").arg(k), double(rnd.bounded(100000)) / 100);
            ExecutarComando(ins, p);
        }
        // Any active item with a parent qualifies, including one that has children of its own. At
        // least one must exist, as the loop below picks from this list by index.
        const QList<QVariantList> folhas = ConsultarLinhas(
            QStringLiteral("select ID, TIPO from PLAN_CONTA where INATIVO = 0 and PLANCONTA_ID is not null"));
        for (int i = 0; i < Agendamentos; ++i) {
            const QVariantList &f = folhas.at(int(rnd.bounded(int(folhas.size()))));
            // The type is copied from the chosen chart item, so schedule and item agree. Due dates
            // fall 0 to 364 days after 1 January and values between 0.00 and 499.99. Every third
            // schedule gets frequency 5, which makes 67 of the 200, and the rest get 1.
            ExecutarComando(
                QStringLiteral("insert into PROGRAMACAO (ID, TIPO, STATUS, CONTA_ID, PLANCONTA_ID, VENCIMENTO, VALOR,"
                               " FREQUENCIA_ID, PARCELA, TEM_PARCELA, NUM_PARCELA, QTDE_PARCELAS, BAIXA_AUTOMATICA,"
                               " CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO, DESCRICAO)"
                               " values (:id, :t, 0, :c, :pc, :v, :val, :f, 0, 0, 1, 1, 0, 0, 0, 'Bench')"),
                {{QStringLiteral("id"), conn.IdGenerator()}, {QStringLiteral("t"), f.value(1)},
                 {QStringLiteral("c"), r.contas[size_t(rnd.bounded(int(r.contas.size())))]},
                 {QStringLiteral("pc"), f.value(0)}, {QStringLiteral("v"), inicio.addDays(int(rnd.bounded(365)))},
                 {QStringLiteral("val"), double(rnd.bounded(50000)) / 100},
                 {QStringLiteral("f"), i % 3 == 0 ? 5 : 1}});
        }
        unidade.Confirmar();
    }

    const QList<int> contasIds = contas.GetContasShowResFin(-1, true);
    const QList<int> itensIds = categoriasAux.GetPlanContasIds();
    // Twelve months on is 1 January of the next year, and one day less is 31 December. The budget
    // row above stores the first day of its last month instead, 1 December.
    const QDate fim = inicio.addMonths(12).addDays(-1);
    const double tResumo = medir([&] {
        orcamento.CalcTotaisOrcRealizado(orcId, contasIds, itensIds, inicio, fim, 0, false);
    });
    const double tMeses = medir([&] {
        orcamento.CalcTotaisDetOrc(orcId, contasIds, itensIds, inicio, fim, 0, false);
    });
    // The combined calculation is timed by itself, not as the sum of the two above, so any work
    // the two parts share counts once. This is the figure held against the target.
    const double tudo = medir([&] { orcamento.CalcTotaisOrcEDet(orcId, contasIds, itensIds, inicio, fim, 0, false); });
    // The single-month figures cover 1 to 31 May, the end being the day before the next month
    // starts.
    const QDate maio(inicio.year(), 5, 1);
    const double tRealizadoMes = medir([&] {
        orcamento.GetTotalRealizado(1, contasIds, itensIds, maio, maio.addMonths(1).addDays(-1));
    });
    const double tAgendadoMes = medir([&] {
        programacao.GetTotalProcDesp(maio, maio.addMonths(1).addDays(-1), contasIds, itensIds);
    });
    const double tOrcado = medir([&] { orcamento.GetTotalOrcado(1, orcId, itensIds, 0, false); });
    // Printed after the timed calculations as a check on the data: totals of zero would mean that
    // the times describe an empty budget.
    std::printf("  realised income %s, expense %s\n",
                qPrintable(orcamento.mdtResOrcamento.fieldByName(QStringLiteral("RecReal")).displayText()),
                qPrintable(orcamento.mdtResOrcamento.fieldByName(QStringLiteral("DespReal")).displayText()));
    bench::figura("orcamento",
                  QStringLiteral("  budget against actual, whole budget (%1 items, %2 schedules), median of %3")
                      .arg(Itens)
                      .arg(Agendamentos)
                      .arg(Rodadas),
                  tudo, "ms", QStringLiteral("<= 500 ms"));
    bench::figura("orcamento_resumo", QStringLiteral("    of which the summary row"), tResumo, "ms", QString());
    bench::figura("orcamento_meses", QStringLiteral("    of which the month-by-month table"), tMeses, "ms", QString());
    bench::figura("orcamento_realizado_mes", QStringLiteral("    one month's realised expense"), tRealizadoMes, "ms",
                  QString());
    bench::figura("orcamento_agendado_mes", QStringLiteral("    one month's scheduled expense"), tAgendadoMes, "ms",
                  QString());
    bench::figura("orcamento_orcado", QStringLiteral("    the budgeted expense of the year"), tOrcado, "ms", QString());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::principal(argc, argv, {100000}, umTamanho);
}
