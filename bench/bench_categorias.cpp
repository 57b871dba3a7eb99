// The lists-and-categories screen on the template data file (every Brazilian municipality):
// opening "Cidades" from "Moedas" in the main window, grouped by state with every group
// expanded and the screen painted. Target: 300 ms. Each run goes back to "Moedas" first;
// the median of the runs is the figure (wall clock and this process's CPU time).
// Usage: bench_categorias [runs]
#include "BenchTamanhos.h"
#include "TestDataFile.h"
#include "app/ui/ModulosDoPrograma.h"

#include "accounts/TCategoriaData.h"
#include "accounts/ui/TCategoriaFrame.h"
#include "app/App.InitMod.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/InstalarTelas.h"
#include "base/Gateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <vector>

namespace {

class Mensagens : public kit::MessageResponder
{
public:
    kit::MessageAnswer Answer(const kit::MessageRequest &request) override
    {
        std::fprintf(stderr, "message: %s %s\n", qPrintable(request.text), qPrintable(request.secondText));
        return {};
    }
};

void pintar(QWidget *w)
{
    QApplication::processEvents();
    w->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    Mensagens mensagens;
    kit::Gateway::SetResponder(&mensagens);

    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("App")));
    const QString arquivo = root.filePath(QStringLiteral("App/talvoro-fin.zndb"));
    if (!TestDataFile::copyTemplateSetUp(arquivo)) {
        std::fprintf(stderr, "template data file missing: %s\n", qPrintable(TestDataFile::templatePath()));
        return 1;
    }
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("TALVORO_FOLDERS_ROOT", root.path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", root.filePath(QStringLiteral("App")).toLocal8Bit());

    InstalarTelas();
    DefinirModulosDados(ModulosDoPrograma());
    LigarJanelaPrincipal();
    if (IniciarPrograma({}) != TInicio::Iniciado) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    auto *janela = qobject_cast<TTalvoroMainForm *>(MainForm());
    Settings->StoreIntUserProp(QStringLiteral("Ajuda"), QStringLiteral("MostrarNovidades"), 0);
    janela->EsperaVerificacao = 24 * 3600 * 1000;
    janela->resize(1366, 768);
    janela->show();
    (void)QTest::qWaitForWindowExposed(janela);
    QTest::mouseClick(janela->BotaoModulo(14), Qt::LeftButton);
    auto *tela = qobject_cast<TCategoriaFrame *>(janela->Frame());
    if (!tela) {
        std::fprintf(stderr, "module 14 did not open\n");
        return 1;
    }
    QTest::mouseClick(tela->nvgFavorecidos, Qt::LeftButton);
    pintar(janela);

    std::vector<double> paredes, cpus;
    int cidades = 0, grupos = 0;
    for (int i = 0; i < rodadas; ++i) {
        tela->AbrirCategoria(4);
        pintar(janela);
        QElapsedTimer t;
        t.start();
        const double cpu0 = bench::cpuMs();
        QTest::mouseClick(tela->nbiItens.value(14), Qt::LeftButton);
        pintar(janela);
        paredes.push_back(double(t.nsecsElapsed()) / 1e6);
        cpus.push_back(bench::cpuMs() - cpu0);
        cidades = tela->tbvCidades->RecordCount();
        grupos = int(tela->tbvCidades->GroupModel()->GroupIndexes().size());
        for (const QModelIndex &g : tela->tbvCidades->GroupModel()->GroupIndexes())
            if (!tela->tbvCidades->Tree()->isExpanded(g))
                std::fprintf(stderr, "a group is collapsed\n");
    }
    std::printf("Cidades: %d cities in %d state groups, %d runs\n", cidades, grupos, rodadas);
    bench::figura("cidades", QStringLiteral("opening Cidades, painted (median wall clock)"), bench::mediana(paredes),
                  "ms", QStringLiteral("<= 300 ms"));
    bench::figura("cidadesCpu", QStringLiteral("opening Cidades (median CPU time)"), bench::mediana(cpus), "ms",
                  QString());
    bench::maquina();
    FinalizarPrograma();
    return 0;
}
