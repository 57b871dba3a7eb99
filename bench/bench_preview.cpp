// The print preview of a 10,000-row grid offscreen, twice: the plain grid (six columns, a
// footer sum) and a grid of eight columns grouped by month with sums in the group rows and
// the footer. Figures and targets:
//   plain grid: opening the preview (pages laid out, drawn and shown) ..... 1.5 s
//               saving it as PDF ........................................... 3.0 s
//   grouped grid: opening the preview ...................................... 3.0 s
//                 saving it as PDF ......................................... 3.0 s
// Usage: bench_preview [rows]. Each figure is the median of three runs.
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TRelatorioDataViews.h"
#include "kit/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Processor time of this process: on a busy machine it shows what the wall time hides.
double cpuS()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Three rounds of opening the preview and saving the PDF; false when a PDF failed.
bool medir(kit::GridView &grade, const char *nome, double alvoAbrir, double alvoSalvar)
{
    QTemporaryDir pasta;
    std::vector<double> abrir, salvar, copiar, cpuAbrir, cpuSalvar;
    int paginas = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        double c0 = cpuS();
        // What Preview does before its modal run, then the window shown with its pages.
        const TDocumentoRelatorio doc = TRelatorioDataViews::Documento(&grade, QStringLiteral("Lançamentos | Banco"),
                                                                       QStringLiteral("todo o período"), 100);
        copiar.push_back(t.nsecsElapsed() / 1e9);
        TdxfmPreviewWdxBar w(doc.Titulo, TRelatorioData::Estilo(true),
                             [&doc](QPagedPaintDevice &d) { return doc.Desenhar(d); });
        w.show();
        QApplication::processEvents();
        paginas = w.Preview->pageCount();
        abrir.push_back(t.nsecsElapsed() / 1e9);
        cpuAbrir.push_back(cpuS() - c0);

        const QString arquivo = pasta.filePath(QStringLiteral("rel%1.pdf").arg(rodada));
        t.restart();
        c0 = cpuS();
        const bool ok = w.ExportarPdf(arquivo);
        salvar.push_back(t.nsecsElapsed() / 1e9);
        cpuSalvar.push_back(cpuS() - c0);
        if (!ok) {
            std::fprintf(stderr, "the PDF was not written\n");
            return false;
        }
        if (rodada == 0)
            std::printf("%s: PDF %lld bytes\n", nome, static_cast<long long>(QFileInfo(arquivo).size()));
        w.close();
    }
    std::printf("%s: rows %d, pages %d\n", nome, grade.RecordCount(), paginas);
    std::printf("%s: opening the preview %.3f s (target %.1f s), of which reading the grid %.3f s; processor %.3f s\n",
                nome, mediana(abrir), alvoAbrir, mediana(copiar), mediana(cpuAbrir));
    std::printf("%s: saving as PDF %.3f s (target %.1f s); processor %.3f s\n", nome, mediana(salvar), alvoSalvar,
                mediana(cpuSalvar));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int linhas = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    const QStringList categorias{"Mercado", "Padaria", "Combustível", "Salário", "Aluguel", "Farmácia"};
    QStandardItemModel modelo(0, 6);
    modelo.setHorizontalHeaderLabels({"DATA", "DESCRICAO", "CATEGORIA", "FAVORECIDO", "VALOR", "SALDO"});
    double saldo = 0;
    for (int i = 0; i < linhas; ++i) {
        const double valor = ((i * 7919) % 50000) / 100.0 - 150;
        saldo += valor;
        auto *v = new QStandardItem;
        v->setData(valor, Qt::EditRole);
        v->setData(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2), Qt::DisplayRole);
        modelo.appendRow({new QStandardItem(QDate(2026, 1, 1).addDays(i / 30).toString(QStringLiteral("dd/MM/yyyy"))),
                          new QStandardItem(QStringLiteral("Lançamento número %1 do extrato").arg(i + 1)),
                          new QStandardItem(categorias.at(i % categorias.size())),
                          new QStandardItem(QStringLiteral("Favorecido %1").arg(i % 97)), v,
                          new QStandardItem(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(saldo, 'f', 2))});
    }
    kit::GridView grade;
    grade.SetModel(&modelo);
    const int larguras[] = {80, 260, 120, 140, 90, 90};
    const char *campos[] = {"DATA", "DESCRICAO", "CATEGORIA", "FAVORECIDO", "VALOR", "SALDO"};
    for (int c = 0; c < 6; ++c)
        grade.AddColumn(QString::fromLatin1(campos[c]))->SetWidth(larguras[c]);
    for (const char *c : {"VALOR", "SALDO"})
        grade.ColumnByFieldName(QLatin1String(c))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grade.ColumnByFieldName(QStringLiteral("VALOR"))->SetFooterKind(kit::SummaryKind::Sum);
    grade.SetFooterVisible(true);

    if (!medir(grade, "plain grid", 1.5, 3.0))
        return 1;

    // Eight columns grouped by month, sums in the group rows and the footer.
    QStandardItemModel agrupado(0, 8);
    agrupado.setHorizontalHeaderLabels({"MES", "DATA", "NUMERO", "DESCRICAO", "CATEGORIA", "FAVORECIDO", "VALOR", "SALDO"});
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    saldo = 0;
    for (int i = 0; i < linhas; ++i) {
        const QDate data = QDate(2026, 1, 1).addDays(i * 365 / std::max(linhas, 1));
        const double valor = ((i * 7919) % 50000) / 100.0 - 150;
        saldo += valor;
        auto *v = new QStandardItem;
        v->setData(valor, Qt::DisplayRole);
        auto *s = new QStandardItem;
        s->setData(saldo, Qt::DisplayRole);
        agrupado.appendRow({new QStandardItem(data.toString(QStringLiteral("MM/yyyy"))),
                            new QStandardItem(data.toString(QStringLiteral("dd/MM/yyyy"))),
                            new QStandardItem(QString::number(1000 + i)),
                            new QStandardItem(QStringLiteral("Lançamento número %1 do extrato").arg(i + 1)),
                            new QStandardItem(categorias.at(i % categorias.size())),
                            new QStandardItem(QStringLiteral("Favorecido %1").arg(i % 97)), v, s});
    }
    kit::GridView meses;
    meses.SetModel(&agrupado);
    const int larguras8[] = {70, 80, 60, 240, 110, 130, 90, 90};
    const char *campos8[] = {"MES", "DATA", "NUMERO", "DESCRICAO", "CATEGORIA", "FAVORECIDO", "VALOR", "SALDO"};
    for (int c = 0; c < 8; ++c)
        meses.AddColumn(QString::fromLatin1(campos8[c]))->SetWidth(larguras8[c]);
    for (const char *c : {"VALOR", "SALDO"})
        meses.ColumnByFieldName(QLatin1String(c))->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    meses.ColumnByFieldName(QStringLiteral("VALOR"))->SetFooterKind(kit::SummaryKind::Sum);
    meses.ColumnByFieldName(QStringLiteral("VALOR"))->SetGroupSummaryKind(kit::SummaryKind::Sum);
    meses.ColumnByFieldName(QStringLiteral("NUMERO"))->SetFooterKind(kit::SummaryKind::Count);
    meses.SetFooterVisible(true);
    meses.ColumnByFieldName(QStringLiteral("MES"))->SetGroupIndex(0);
    meses.FullExpand();
    if (!medir(meses, "grouped by month", 3.0, 3.0))
        return 1;
    return 0;
}
