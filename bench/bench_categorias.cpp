// The lists-and-categories screen on the template data file (every Brazilian municipality):
// opening "Cidades" from "Moedas" in the main window, grouped by state with every group
// expanded and the screen painted. Target: 300 ms. Each run goes back to "Moedas" first;
// the median of the runs is the figure (wall clock and this process's CPU time).
// Usage: bench_categorias [runs]
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "TestDataFile.h"

#include "accounts/TCategoriaData.h"
#include "accounts/ui/TCategoriaFrame.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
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
    bench::MensagensNoTerminal mensagens;
    kit::Gateway::SetResponder(&mensagens);

    QTemporaryDir root;
    if (!bench::PrepararPastas(root, [](const QString &aDestino) { return TestDataFile::copyTemplateSetUp(aDestino); }))
        return 1;

    TTalvoroMainForm *janela = bench::IniciarJanela();
    if (!janela)
        return 1;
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
