// The accounts screen over a realistic data file (ContasDadosRealistas.h: 20 accounts,
// 100,000 transactions over five years with split lines, categories, payees and card
// invoices). Figures and targets:
//   cold start to a shown main window ........................ 1.0 s
//   statement of the biggest account (~40,000 rows, all dates,
//     running balances, grid laid out and painted) ........... 300 ms
//   switching between two accounts ........................... 200 ms
//   resident memory ........................................... 250 MB
// Usage: bench_contasframe [data file]. The data file is made once (from the template) when
// it does not exist and reused afterwards; the program then works on a copy of it.
#include "ContasDadosRealistas.h"
#include "app/ui/ModulosDoPrograma.h"
#include "TestDataFile.h"

#include "accounts/ui/TContasFrame.h"
#include "accounts/TLancamentoData.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "app/TSettings.h"
#include "data/DataSet.h"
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

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

QByteArray statusDe(const char *chave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(chave))
            return l.mid(int(qstrlen(chave))).trimmed();
    return "?";
}

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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

// Time of choosing an account in the list until its statement is painted.
double trocar(TContasFrame *fr, int anId, QWidget *janela, double *cpu = nullptr)
{
    QElapsedTimer t;
    t.start();
    const double c0 = cpuMs();
    escolherConta(fr, anId);
    pintar(janela);
    if (cpu)
        *cpu = cpuMs() - c0;
    return double(t.nsecsElapsed()) / 1e6;
}

// Messages shown while measuring are written out and closed.
class Mensagens : public kit::MessageResponder
{
public:
    kit::MessageAnswer Answer(const kit::MessageRequest &request) override
    {
        std::fprintf(stderr, "message: %s %s\n", qPrintable(request.text), qPrintable(request.secondText));
        return {};
    }
};

} // namespace

int main(int argc, char **argv)
{
    const double antesDoMain = desdeInicioDoProcesso();
    QElapsedTimer desdeMain;
    desdeMain.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Mensagens mensagens;
    kit::Gateway::SetResponder(&mensagens);

    // The data file, made once.
    const QString cache = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QDir::temp().filePath(QStringLiteral("talvoro-bench-contas.zndb"));
    if (!QFile::exists(cache)) {
        if (!QFile::copy(TestDataFile::templatePath(), cache)) {
            std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
            return 1;
        }
        QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner);
        QElapsedTimer g;
        g.start();
        TConnection conn;
        conn.Conectar(cache);
        const dados::Resumo r = dados::GerarDadosRealistas(conn);
        conn.Desconectar();
        std::printf("data file made: %d transactions, %d split lines in %lld ms (%s)\n", r.lancamentos, r.divisoes,
                    static_cast<long long>(g.elapsed()), qPrintable(cache));
        std::printf("(run again for the start-up figure: this run paid for making the data)\n");
    }
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("App")));
    QFile::copy(cache, root.filePath(QStringLiteral("App/talvoro-fin.zndb")));
    QFile::setPermissions(root.filePath(QStringLiteral("App/talvoro-fin.zndb")), QFile::ReadOwner | QFile::WriteOwner);
    qputenv("TALVORO_FOLDERS_ROOT", root.path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", root.filePath(QStringLiteral("App")).toLocal8Bit());

    // Cold start: the program's start-up to its main window shown.
    const double inicioMain = double(desdeMain.nsecsElapsed()) / 1e6;
    QElapsedTimer partida;
    partida.start();
    DefinirModulosDados(ModulosDoPrograma());
    LigarJanelaPrincipal();
    const TInicio inicio = IniciarPrograma({});
    if (inicio != TInicio::Iniciado) {
        std::fprintf(stderr, "the program did not start (%d)\n", int(inicio));
        return 1;
    }
    auto *janela = qobject_cast<TTalvoroMainForm *>(MainForm());
    // No what's-new notice and no update check over the network while measuring.
    Settings->StoreIntUserProp(QStringLiteral("Ajuda"), QStringLiteral("MostrarNovidades"), 0);
    janela->EsperaVerificacao = 24 * 3600 * 1000;
    janela->resize(1366, 768);
    janela->show();
    (void)QTest::qWaitForWindowExposed(janela);
    pintar(janela);
    const double partidaMs = double(partida.nsecsElapsed()) / 1e6;
    std::printf("cold start to a shown main window: %.0f ms (start-up %.0f ms; process start to main %.0f ms,"
                " main to start-up %.0f ms) - target 1000 ms\n",
                antesDoMain + inicioMain + partidaMs, partidaMs, antesDoMain, inicioMain);

    QElapsedTimer modulo;
    modulo.start();
    QTest::mouseClick(janela->BotaoModulo(11), Qt::LeftButton);
    pintar(janela);
    auto *fr = qobject_cast<TContasFrame *>(janela->Frame());
    std::printf("accounts screen first shown (list, first account, last 30 days): %.0f ms\n",
                double(modulo.nsecsElapsed()) / 1e6);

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
    std::vector<double> abrir, cpuAbrir, troca, cpuTroca, abrirLista;
    for (int i = 0; i < 6; ++i) {
        double cpu = 0;
        trocar(fr, a, janela);
        abrir.push_back(trocar(fr, maior, janela, &cpu));
        if (qEnvironmentVariableIsSet("CF_TRACE")) std::printf("  open %d: %.0f ms\n", i, abrir.back());
        cpuAbrir.push_back(cpu);
        troca.push_back(trocar(fr, b, janela, &cpu));
        cpuTroca.push_back(cpu);
        troca.push_back(trocar(fr, a, janela));
    }
    escolherConta(fr, maior);
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        LancamentoData->AbrirListaLancamentos(maior, false, QDate(100, 1, 1), QDate(9999, 12, 31), -1, -1, false);
        abrirLista.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // The same query read raw through the Firebird layer, for the share of the engine.
    std::vector<double> bruto;
    const QString sqlLista = LancamentoData->qrListLancamentos.ExpandSQL(LancamentoData->qrListLancamentos.HSQL());
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        fb::Statement st(Connection->Database(), Connection->Transaction());
        st.prepare(sqlLista);
        st.execute();
        int n = 0;
        while (st.fetch())
            ++n;
        bruto.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("statement of the biggest account, all dates: %d rows, median %.0f ms, first %.0f ms, processor"
                " %.0f ms - target 300 ms\n",
                fr->tbvListLancamentos->RecordCount(), mediana(abrir), abrir.front(), mediana(cpuAbrir));
    std::printf("  of which the list query with its running balance: median %.0f ms (the query alone, read raw: %.0f ms)\n",
                mediana(abrirLista), mediana(bruto));
    std::printf("switching between two accounts, all dates (%d and %d rows): median %.0f ms, processor %.0f ms"
                " - target 200 ms\n",
                porTamanho.at(1).second, porTamanho.at(2).second, mediana(troca), mediana(cpuTroca));

    // The default period (last 30 days).
    fr->btPeriodos.at(1)->click();
    std::vector<double> troca30;
    for (int i = 0; i < 6; ++i) {
        troca30.push_back(trocar(fr, maior, janela));
        troca30.push_back(trocar(fr, a, janela));
    }
    std::printf("switching between two accounts, last 30 days: median %.0f ms\n", mediana(troca30));
    const QString pasta = qEnvironmentVariable("TALVORO_SHOT_DIR");
    if (!pasta.isEmpty()) {
        escolherConta(fr, maior);
        pintar(janela);
        janela->grab().save(QDir(pasta).filePath(QStringLiteral("contas-dados-realistas.png")));
    }
    std::printf("resident memory: now %s, peak %s - target 250 MB\n", statusDe("VmRSS:").constData(),
                statusDe("VmHWM:").constData());
    std::printf("machine: %d cores (nproc), load average %s\n", QThread::idealThreadCount(), loadAverage().constData());
    FinalizarPrograma();
    return 0;
}
