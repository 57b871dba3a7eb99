// The accounts screen over a realistic data file (ContasDadosRealistas.h: 20 accounts,
// transactions over five years with split lines, categories, payees and card invoices), at
// 25,000, 50,000, 100,000 and 200,000 transactions. Figures and targets:
//   cold start to a shown main window ........................ 1.0 s
//   statement of the biggest account (all dates): first screen painted 100 ms, and at
//     most 1.2 times that from 25,000 to 200,000 transactions; all rows, totals and
//     balances there 350 ms at 100,000
//   while it loads, no single pass of the event loop longer than 30 ms
//   switching accounts in the default 30-day view ............ 100 ms
//   resident memory with the biggest statement open ........... 150 MB
// Usage: bench_contasframe [--sizes 25000,...] | --size N. Each size's data file is made once
// (from the template) in the temporary folder and reused; the program works on a copy.
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"

#include "accounts/ui/TContasFrame.h"
#include "accounts/TLancamentoData.h"
#include "app/ui/App.Startup.h"
#include "app/TSettings.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TConnection.h"
#include "base/Gateway.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Milliseconds since this process started (the loader's work included).
double desdeInicioDoProcesso()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double inicio = campos.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    const double agora = uptime.readAll().split(' ').value(0).toDouble();
    return (agora - inicio) * 1000.0;
}

// Lets the window lay out and paint what changed.
void pintar(QWidget *w)
{
    QApplication::processEvents();
    w->repaint();
}

void escolherConta(TContasFrame *fr, int anId)
{
    TDataSet &ds = *ContaData->qrListConta;
    const int fId = ds.fieldByName(QStringLiteral("ID")).index();
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, fId).toInt() == anId) {
            fr->tbvListConta->SetFocusedRecordIndex(r);
            return;
        }
}

// Choosing an account in the list: the time until its first screen is painted (the
// screen's own work and its layout, no background chunk), and until every row, the
// totals and the balances are there and painted.
struct Troca
{
    double primeiraTela = 0;
    double completa = 0;
    double cpuCompleta = 0;
};

Troca trocar(TContasFrame *fr, int anId, QWidget *janela)
{
    Troca r;
    QElapsedTimer t;
    t.start();
    const double c0 = bench::cpuMs();
    escolherConta(fr, anId);
    QCoreApplication::sendPostedEvents();
    janela->repaint();
    r.primeiraTela = double(t.nsecsElapsed()) / 1e6;
    // The rest arrives on the event loop, then the totals are the rows' own.
    while (LancamentoData->qrListLancamentos.backgroundPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    pintar(janela);
    r.completa = double(t.nsecsElapsed()) / 1e6;
    r.cpuCompleta = bench::cpuMs() - c0;
    return r;
}

// The longest single pass of the event loop while a statement loads: from the switch
// (its own pass: choosing the account and painting the first screen) to every row there.
// Each processEvents() call is one pass, as in the application's own loop; an event filter
// notes what each pass started, so the slowest event of the longest pass can be named.
struct Passada
{
    double ms = 0;
    QString oQue;
};

class Cronista : public QObject
{
public:
    struct Inicio
    {
        qint64 ns;
        const char *classe;
        const char *pai;
        int tipo;
    };
    QElapsedTimer relogio;
    std::vector<Inicio> inicios;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Names only when asked: noting stays cheap.
        inicios.push_back({relogio.nsecsElapsed(), o->metaObject()->className(),
                           o->parent() ? o->parent()->metaObject()->className() : "", int(e->type())});
        return false;
    }
    // The event that ran longest until the next began (or the pass ended).
    QString maisLongo(qint64 fim) const
    {
        QString r;
        qint64 maior = -1;
        for (size_t i = 0; i < inicios.size(); ++i) {
            const qint64 d = (i + 1 < inicios.size() ? inicios[i + 1].ns : fim) - inicios[i].ns;
            if (d > maior) {
                maior = d;
                r = QStringLiteral("%1 in %2 (event %3), %4 ms")
                        .arg(QLatin1String(inicios[i].classe), QLatin1String(inicios[i].pai))
                        .arg(inicios[i].tipo)
                        .arg(double(d) / 1e6, 0, 'f', 1);
            }
        }
        return r;
    }
};

Passada passadaMaisLonga(TContasFrame *fr, int anId, QWidget *janela)
{
    Cronista c;
    c.relogio.start();
    Passada maior;
    const auto medir = [&](const std::function<void()> &passo, const QString &nome) {
        c.inicios.clear();
        c.inicios.reserve(4096);
        const qint64 t0 = c.relogio.nsecsElapsed();
        passo();
        const qint64 t1 = c.relogio.nsecsElapsed();
        if (double(t1 - t0) / 1e6 > maior.ms) {
            maior.ms = double(t1 - t0) / 1e6;
            maior.oQue = nome.isEmpty() ? c.maisLongo(t1) : nome;
        }
    };
    qApp->installEventFilter(&c);
    medir([&] {
        escolherConta(fr, anId);
        QCoreApplication::sendPostedEvents();
        janela->repaint();
    }, QStringLiteral("the switch and its first screen"));
    while (LancamentoData->qrListLancamentos.backgroundPending())
        medir([] { QCoreApplication::processEvents(); }, QString());
    medir([] { QCoreApplication::processEvents(); }, QString());
    qApp->removeEventFilter(&c);
    pintar(janela);
    return maior;
}

// Messages shown while measuring are written out and closed.

int umTamanho(int aLancamentos)
{
    const double antesDoMain = desdeInicioDoProcesso();
    QElapsedTimer desdeMain;
    desdeMain.start();
    bench::MensagensNoTerminal mensagens;
    kit::Gateway::SetResponder(&mensagens);

    // The data file, made once per size.
    const QString cache = dados::ArquivoEmCache(aLancamentos);
    if (cache.isEmpty())
        return 1;
    QTemporaryDir root;
    if (!bench::PrepararPastas(root, [&](const QString &aDestino) { return QFile::copy(cache, aDestino); }))
        return 1;

    // Cold start: the program's start-up to its main window shown.
    const double inicioMain = double(desdeMain.nsecsElapsed()) / 1e6;
    QElapsedTimer partida;
    partida.start();
    TTalvoroMainForm *janela = bench::IniciarJanela();
    if (!janela)
        return 1;
    pintar(janela);
    const double partidaMs = double(partida.nsecsElapsed()) / 1e6;
    bench::figura("partida", QStringLiteral("cold start to a shown main window"),
                  antesDoMain + inicioMain + partidaMs, "ms", QStringLiteral("<= 1000 ms"));

    QElapsedTimer modulo;
    modulo.start();
    QTest::mouseClick(janela->BotaoModulo(11), Qt::LeftButton);
    pintar(janela);
    auto *fr = qobject_cast<TContasFrame *>(janela->Frame());
    bench::figura("modulo", QStringLiteral("accounts screen first shown (list, first account, last 30 days)"),
                  double(modulo.nsecsElapsed()) / 1e6, "ms", QString());

    // The accounts other than cards by number of entries.
    std::vector<std::pair<int, int>> porTamanho;
    for (const QVariantList &l : fb::queryRows(Connection->Database(), Connection->Transaction(),
                                              QStringLiteral("select l.CONTA_ID, count(*) from LANCAMENTOSLIST l"
                                                             " join CONTA c on c.ID = l.CONTA_ID"
                                                             " join TIPOCONTA t on t.ID = c.TIPOCONTA_ID"
                                                             " where t.SUB_TIPO <> 2 group by l.CONTA_ID order by 2 desc")))
        porTamanho.push_back({l.value(0).toInt(), l.value(1).toInt()});
    const int maior = porTamanho.at(0).first;
    const int a = porTamanho.at(1).first;
    const int b = porTamanho.at(2).first;

    // All dates: the "30" button released.
    fr->btPeriodos.at(1)->click();
    std::vector<double> primeira, completa, cpuCompleta, troca;
    for (int i = 0; i < 6; ++i) {
        trocar(fr, a, janela);
        const Troca t = trocar(fr, maior, janela);
        primeira.push_back(t.primeiraTela);
        completa.push_back(t.completa);
        cpuCompleta.push_back(t.cpuCompleta);
        troca.push_back(trocar(fr, b, janela).completa);
        troca.push_back(trocar(fr, a, janela).completa);
    }
    std::vector<double> passadas;
    Passada pior;
    for (int i = 0; i < 6; ++i) {
        trocar(fr, a, janela);
        const Passada p = passadaMaisLonga(fr, maior, janela);
        passadas.push_back(p.ms);
        if (p.ms > pior.ms)
            pior = p;
    }
    escolherConta(fr, maior);
    pintar(janela);
    while (LancamentoData->qrListLancamentos.backgroundPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    pintar(janela);
    const int linhas = fr->tbvListLancamentos->RecordCount();
    std::printf("statement of the biggest account, all dates: %d rows\n", linhas);
    bench::figura("primeira", QStringLiteral("  first screen painted (median)"), bench::mediana(primeira), "ms",
                  QStringLiteral("<= 100 ms, <= 1.2x the 25,000 figure"));
    bench::figura("completa", QStringLiteral("  every row, the totals and the balances there (median)"),
                  bench::mediana(completa), "ms", QStringLiteral("<= 350 ms at 100,000"));
    bench::figura("passada", QStringLiteral("  longest pass of the event loop while it loads (median of 6 loads)"),
                  bench::mediana(passadas), "ms", QStringLiteral("<= 30 ms"));
    bench::figura("passadaPior", QStringLiteral("  the worst of those passes"), pior.ms, "ms", QString());
    std::printf("    the worst pass: %s\n", qPrintable(pior.oQue));
    bench::figura("cpuCompleta", QStringLiteral("  processor time of the whole (median)"), bench::mediana(cpuCompleta),
                  "ms", QString());
    bench::figura("memoria", QStringLiteral("resident memory with the biggest statement open"), bench::residentMb(),
                  "MB", QStringLiteral("<= 150 MB"));

    // The statement's rows read raw, for the share of the engine: the two parts, whole.
    std::vector<double> bruto;
    THIBQuery &lista = LancamentoData->qrListLancamentos;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        int n = 0;
        for (const QString &sql : {lista.ExpandSQL(lista.HSQL())}) {
            fb::Statement st(Connection->Database(), Connection->Transaction());
            st.prepare(sql);
            st.execute();
            while (st.fetch())
                ++n;
        }
        bruto.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    bench::figura("bruto", QStringLiteral("  its own rows read raw through the Firebird layer (median)"),
                  bench::mediana(bruto), "ms", QString());
    bench::figura("trocaTudo", QStringLiteral("switching between two other accounts, all dates, all there (median)"),
                  bench::mediana(troca), "ms", QString());

    // The default period (last 30 days).
    fr->btPeriodos.at(1)->click();
    std::vector<double> troca30, troca30Primeira;
    for (int i = 0; i < 6; ++i)
        for (int conta : {maior, a}) {
            const Troca t = trocar(fr, conta, janela);
            troca30.push_back(t.completa);
            troca30Primeira.push_back(t.primeiraTela);
        }
    bench::figura("troca30", QStringLiteral("switching accounts, last 30 days, all there (median)"),
                  bench::mediana(troca30), "ms", QStringLiteral("<= 100 ms"));
    bench::figura("troca30Primeira", QStringLiteral("  of which the first screen painted (median)"),
                  bench::mediana(troca30Primeira), "ms", QString());
    const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
    if (!pasta.isEmpty()) {
        escolherConta(fr, maior);
        pintar(janela);
        janela->grab().save(QDir(pasta).filePath(QStringLiteral("contas-dados-realistas-%1.png").arg(aLancamentos)));
    }
    bench::figura("pico", QStringLiteral("peak resident memory"), bench::residentMb("VmHWM:"), "MB", QString());
    bench::maquina();
    FinalizarPrograma();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::principalComTelas(
        argc, argv, {25000, 50000, 100000, 200000}, umTamanho,
        [](const QMap<QString, QMap<int, double>> &v, const QList<int> &tamanhos) {
            const auto &p = v.value(QStringLiteral("primeira"));
            if (p.contains(tamanhos.first()) && p.contains(tamanhos.last()) && p[tamanhos.first()] > 0)
                std::printf("first screen from %d to %d transactions: x%.2f (target <= 1.2)\n", tamanhos.first(),
                            tamanhos.last(), p[tamanhos.last()] / p[tamanhos.first()]);
        });
}
