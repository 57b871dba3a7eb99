// The global search over a realistic data file (ContasDadosRealistas.h: 100,000 transactions
// over five years, 200 payees), typed into the main window's search box: from Enter to the
// results grouped and painted. Target: a word search in 500 ms or less.
// Usage: bench_pesquisa [--sizes 100000,...] | --size N.
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"

#include "app/TPesquisaData.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/TResPesquisaFrame.h"
#include "base/Gateway.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "kit/GridView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

// Drives the real main window with simulated keys and times a search from Enter to the painted
// results. umTamanho starts the window on a copy of the cached data file, makes one warm-up search
// and then repeats each case seven times through pesquisar. Each call returns a Medida with the
// time on screen, the time of the query run again by itself, both in milliseconds, and the rows
// shown. The window must be active before the first search, since the keys go to it.
struct Medida
{
    double total = 0;
    double consulta = 0;
    int linhas = 0;
};

// Types the text into the search box, presses Enter and waits for the results painted.
Medida pesquisar(TTalvoroMainForm *janela, const QString &aTexto)
{
    QLineEdit *box = janela->edtPesquisa;
    box->setFocus();
    QTest::keyClick(janela, Qt::Key_F, Qt::ControlModifier);
    // Sets the whole text at once, replacing the previous search, before the clock starts. Typing
    // is therefore not part of the figure.
    box->setText(aTexto);
    Medida m;
    QElapsedTimer t;
    t.start();
    // The key is delivered before keyClick returns, processEvents runs what it left in the queue,
    // and repaint draws at once instead of waiting for a later paint event. Dropping either of the
    // last two could leave work outside the measurement.
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    janela->repaint();
    m.total = double(t.nsecsElapsed()) / 1e6;
    auto *f = qobject_cast<TResPesquisaFrame *>(janela->PesquisaFrm());
    // -1 means that the results frame was not there, which is different from 0, a search that
    // found nothing.
    m.linhas = f ? f->tbvPesquisa->RecordCount() : -1;
    // The query alone, every row read, for the engine's share.
    QElapsedTimer q;
    q.start();
    // A second execution of the same search, so it may profit from pages already cached and is not
    // an exact slice of the total. fetchAll is needed to count the reading of every row and not
    // just the first ones.
    PesquisaData->DoPesquisa(aTexto, TFiltroPesquisa::Todos());
    PesquisaData->qrPesquisa->fetchAll();
    m.consulta = double(q.nsecsElapsed()) / 1e6;
    return m;
}

int umTamanho(int aLancamentos)
{
    bench::MensagensNoTerminal mensagens;
    // The responder is a local passed by address, so it is declared before the window and lives
    // until the function returns.
    kit::Gateway::SetResponder(&mensagens);
    const QString cache = dados::ArquivoEmCache(aLancamentos);
    if (cache.isEmpty())
        return 1;
    QTemporaryDir root;
    // The program works on a copy, which leaves the cached file as it was for the next execution.
    if (!bench::PrepararPastas(root, [&](const QString &aDestino) { return QFile::copy(cache, aDestino); }))
        return 1;

    TTalvoroMainForm *janela = bench::IniciarJanela();
    if (!janela)
        return 1;
    janela->activateWindow();
    (void)QTest::qWaitForWindowActive(janela);
    QApplication::processEvents();

    struct Caso
    {
        const char *chave;
        QString texto;
        QString rotulo;
    };
    const QList<Caso> casos = {
        {"palavraRara", QStringLiteral("Escola"), QStringLiteral("a word in one description of ten")},
        {"palavraNenhuma", QStringLiteral("xyzw"), QStringLiteral("a word found nowhere")},
        {"valor", QStringLiteral("150,00"), QStringLiteral("an amount")},
        {"data", QStringLiteral("05/03/2024"), QStringLiteral("a date")},
        {"calculo", QStringLiteral("100+50"), QStringLiteral("a calculation")},
    };
    // The result is thrown away: the costs of the first search, such as creating the frame, stay
    // out of the medians.
    pesquisar(janela, QStringLiteral("aquecimento"));
    for (const Caso &c : casos) {
        std::vector<double> total, consulta;
        int linhas = 0;
        for (int i = 0; i < 7; ++i) {
            const Medida m = pesquisar(janela, c.texto);
            total.push_back(m.total);
            consulta.push_back(m.consulta);
            linhas = m.linhas;
        }
        std::printf("\"%s\": %d rows\n", qPrintable(c.texto), linhas);
        bench::figura(c.chave, c.rotulo + QStringLiteral(", Enter to results painted (median)"), bench::mediana(total),
                      "ms", QStringLiteral("<= 500 ms for a word"));
        // The joined key is a temporary that lives until the call ends, long enough for
        // constData(). The case valor gives the figures valor and valorConsulta.
        bench::figura((QByteArray(c.chave) + "Consulta").constData(),
                      QStringLiteral("  of which the query with every row read (median)"), bench::mediana(consulta),
                      "ms", QString());
    }
    bench::maquina();
    // Closes the program while its folders still exist; root deletes them only when the function
    // returns.
    FinalizarPrograma();
    return 0;
}

} // namespace

int main(int argc, char **argv) { return bench::principalComTelas(argc, argv, {100000}, umTamanho); }
