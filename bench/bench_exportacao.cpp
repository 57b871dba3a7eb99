// The grid export over the accounts screen's realistic data file (ContasDadosRealistas.h):
// the statement of its biggest account, all dates (about 40,000 rows at 100,000
// transactions), exported from "Para Excel" and "Para CSV" right after the account is
// chosen, so the rows still coming on demand are read to the end inside the figure.
// Targets: .xlsx 2 s, CSV 0.5 s.
// Usage: bench_exportacao [--sizes 100000,...] | --size N.
#include "BenchPreparo.h"
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"

#include "accounts/TLancamentoData.h"
#include "accounts/ui/TContasFrame.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "base/Gateway.h"
#include "data/TConnection.h"
#include "import/ui/TExportacaoDataViews.h"
#include "kit/GridView.h"
#include "kit/TznButton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

// Drives the real export actions with nobody at the screen, by giving kit::Gateway its own
// message, file-chooser and shell objects. Mensagens keeps the last message so that each run can
// be checked for success, Escolha returns the path set beforehand, and Desktop accepts requests
// without starting anything. umTamanho registers them before the window starts, works on a copy of
// a cached data file, and unregisters them before they go out of scope. Each measured export is
// preceded by a switch to another account and back, so it starts from a newly chosen statement.
class Mensagens : public kit::MessageResponder
{
public:
    QString ultima;
    kit::MessageAnswer Answer(const kit::MessageRequest &request) override
    {
        ultima = request.text;
        if (request.kind == kit::MessageKind::Error)
            std::fprintf(stderr, "error: %s\n", qPrintable(request.text));
        return {};
    }
};

// Answers at once with whatever arquivo holds, so the path must be set before an export is
// triggered.
class Escolha : public kit::FileChooser
{
public:
    QString arquivo;
    QStringList Choose(const kit::FileChooserRequest &) override { return {arquivo}; }
};

// Returning true tells the caller that the request worked, while no other program is launched to
// disturb the timing.
class Desktop : public kit::Shell
{
public:
    bool OpenUrl(const QUrl &) override { return true; }
    bool StartProgram(const QString &, const QStringList &, const QString &) override { return true; }
    void Beep(const QString &) override {}
};

// Focuses the account with the given ID in the list, as a user's click would. The dataset row
// number is used as the view's record index, so the view must show the rows in dataset order. An
// ID that is not found leaves the focus where it was.
void escolherConta(TContasFrame *fr, int anId)
{
    TDataSet &ds = *ContaData->qrListConta;
    const int fId = ds.fieldByName(QStringLiteral("ID")).index();
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, fId).toInt() == anId) {
            fr->tbvListConta->SetFocusedRecordIndex(r);
            break;
        }
    // Delivers events already queued by the focus change, so that work does not wait for a later
    // event loop.
    QCoreApplication::sendPostedEvents();
}

int umTamanho(int aLancamentos)
{
    Mensagens mensagens;
    kit::Gateway::SetResponder(&mensagens);
    Escolha escolha;
    kit::Gateway::SetFileChooser(&escolha);
    Desktop desktop;
    kit::Gateway::SetShell(&desktop);

    const QString cache = dados::ArquivoEmCache(aLancamentos);
    if (cache.isEmpty())
        return 1;
    QTemporaryDir root;
    // The exports are written into this folder, so it has to exist beforehand.
    QDir().mkpath(root.filePath(QStringLiteral("Desktop")));
    // The benchmark works on a copy, which leaves the cached file unchanged for later runs. A
    // failed copy returns false and ends the run with 1.
    if (!bench::PrepararPastas(root, [&](const QString &aDestino) { return QFile::copy(cache, aDestino); }))
        return 1;

    TTalvoroMainForm *janela = bench::IniciarJanela();
    if (!janela)
        return 1;
    QTest::mouseClick(janela->BotaoModulo(11), Qt::LeftButton);
    // Lets the click's pending events run before the current frame is read from the window.
    QApplication::processEvents();
    auto *fr = qobject_cast<TContasFrame *>(janela->Frame());

    // Pairs of account and row count, largest first; accounts whose type has SUB_TIPO 2 are left
    // out.
    std::vector<std::pair<int, int>> porTamanho;
    for (const QVariantList &l : fb::queryRows(Connection->Database(), Connection->Transaction(),
                                              QStringLiteral("select l.CONTA_ID, count(*) from LANCAMENTOSLIST l"
                                                             " join CONTA c on c.ID = l.CONTA_ID"
                                                             " join TIPOCONTA t on t.ID = c.TIPOCONTA_ID"
                                                             " where t.SUB_TIPO <> 2 group by l.CONTA_ID order by 2 desc")))
        porTamanho.push_back({l.value(0).toInt(), l.value(1).toInt()});
    // The first two entries are needed, one to measure and one to switch away to. With fewer than
    // two accounts, at() throws.
    const int maior = porTamanho.at(0).first;
    const int outra = porTamanho.at(1).first;
    fr->btPeriodos.at(1)->click();  // all dates

    // Returns the median of five exports. The row count is overwritten by each call, while
    // pendentes keeps growing, so the two calls together give the "of 10 runs" total.
    const auto medir = [&](QAction *acao, const QString &extensao, int *linhas, int *pendentes) {
        std::vector<double> tempos;
        for (int i = 0; i < 5; ++i) {
            // Moving to the other account makes the next choice a real change. Its remaining rows
            // are drained first, so their loading cannot spill into the measured export.
            escolherConta(fr, outra);
            while (LancamentoData->qrListLancamentos.fetchPending())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            escolherConta(fr, maior);
            // Checked just before the export, to show whether the figure includes reading the
            // remaining rows.
            if (LancamentoData->qrListLancamentos.fetchPending())
                ++*pendentes;
            escolha.arquivo = root.filePath(QStringLiteral("Desktop/Lancamentos.%1").arg(extensao));
            // Each run writes a new file, so the size printed below cannot come from an earlier
            // run.
            QFile::remove(escolha.arquivo);
            mensagens.ultima.clear();
            QElapsedTimer t;
            t.start();
            acao->trigger();
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            // A run without the success text is only reported; its time still enters the median.
            if (!mensagens.ultima.startsWith(QStringLiteral("Dados exportados para")))
                std::fprintf(stderr, "the export did not report success\n");
        }
        *linhas = fr->tbvListLancamentos->RecordCount();
        std::printf("%s: %lld bytes\n", qPrintable(escolha.arquivo), static_cast<long long>(QFileInfo(escolha.arquivo).size()));
        return bench::mediana(tempos);
    };

    int linhas = 0, pendentes = 0;
    const double xlsx = medir(fr->actExportarExcel, QStringLiteral("xlsx"), &linhas, &pendentes);
    const double csv = medir(fr->actExportarCSV, QStringLiteral("csv"), &linhas, &pendentes);
    std::printf("statement of the biggest account, all dates: %d rows; rows still coming when the export began: "
                "%d of 10 runs\n", linhas, pendentes);
    bench::figura("xlsx", QStringLiteral("\"Para Excel\": the whole statement to .xlsx (median of 5)"), xlsx, "ms",
                  QStringLiteral("<= 2000 ms"));
    bench::figura("csv", QStringLiteral("\"Para CSV\": the whole statement to CSV (median of 5)"), csv, "ms",
                  QStringLiteral("<= 500 ms"));

    // The share of reading the grid: the table alone, every row already there.
    std::vector<double> tabela;
    // The exports above have already read the statement to its end, so this times only the copy
    // from grid to table. The clock is read before tab is destroyed, which leaves its release out.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const TTabelaExportacao tab = TExportacaoDataViews::TabelaDaGrade(*fr->tbvListLancamentos);
        tabela.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    bench::figura("tabela", QStringLiteral("  of which the grid read into the table, rows there (median)"),
                  bench::mediana(tabela), "ms", QString());
    bench::maquina();
    // The three objects are locals of this function, so the gateway must drop its pointers before
    // they are destroyed.
    kit::Gateway::SetResponder(nullptr);
    kit::Gateway::SetFileChooser(nullptr);
    kit::Gateway::SetShell(nullptr);
    FinalizarPrograma();
    return 0;
}

} // namespace

int main(int argc, char **argv) { return bench::principalComTelas(argc, argv, {100000}, umTamanho); }
