// The statement import over the accounts screen's realistic data file (ContasDadosRealistas.h,
// 100,000 transactions): a generated 10,000-line OFX into the biggest account (read, duplicate
// check, classification, write, commit), then the same file again, every line held and the
// duplicates dialog answered "Cancelar". Targets: 1 s and 0.5 s. Each run prints its stages;
// the figures are the median of the runs (a fresh copy of the data file for each).
// Usage: bench_importacao_extrato [--size N] (transactions in the data file, 100,000 by default).
#include "ContasDadosRealistas.h"
#include "TestDataFile.h"

#include "accounts/TCategoriaData.h"
#include "contacts/TClienteData.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacaoData.h"
#include "import/TImportacaoOFX.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times a statement import from end to end on a real connection, split into stages by the import's
// own dialog callbacks. Each run copies the cached data file, connects to it and imports one OFX
// twice into the account with the most transactions. The callbacks store clock readings in an
// Etapas, and main subtracts neighbouring readings to get the stages. The second import needs the
// rows written by the first, so both must run in this order on the same copy.
constexpr int Linhas = 10000;
constexpr int Execucoes = 5;

// Takes the vector by value, so the caller's order is kept. An even count gives the upper of the
// two middle values, and an empty list gives 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Descriptions as a bank writes them: the data file's words in capitals with a place, and
// some the file has never seen.
QByteArray gerarOfx()
{
    // Plain ASCII, so the bytes can go to the file without encoding. The loop below picks with i %
    // 14, which must match the number of texts here.
    const char *const memos[] = {"SUPERMERCADO BOM PRECO", "PADARIA SAO JOAO", "FARMACIA POPULAR",
                                 "COMBUSTIVEL POSTO 12", "ALUGUEL MARCO", "ENERGIA ELETRICA",
                                 "INTERNET FIBRA", "RESTAURANTE SABOR", "ESCOLA ALFA", "PLANO DE SAUDE",
                                 "PIX RECEBIDO JOAO", "TED ENVIADA MARIA", "TARIFA PACOTE", "IOF"};
    QByteArray t = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nCHARSET:1252\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n"
                   "<STMTRS>\n<BANKTRANLIST>\n";
    t.reserve(Linhas * 150);
    // Starting a year back and adding at most 364 days keeps every date before today.
    const QDate inicio = QDate::currentDate().addYears(-1);
    for (int i = 0; i < Linhas; ++i) {
        const bool debito = i % 4 != 0;
        t += "<STMTTRN>\n<TRNTYPE>";
        t += debito ? "DEBIT" : "CREDIT";
        t += "\n<DTPOSTED>" + inicio.addDays(i % 365).toString(u"yyyyMMdd").toLatin1() + "120000[-3:BRT]";
        // For i = 1 this gives -7922.11. The cents run from 10 to 99, so they need no padding, and
        // the largest product, 9999 * 7919, still fits in an int.
        t += "\n<TRNAMT>" + QByteArray(debito ? "-" : "") + QByteArray::number(3 + (i * 7919) % 90000) + "."
             + QByteArray::number(10 + i % 90);
        t += "\n<FITID>" + QByteArray::number(7000000 + i) + "\n<CHECKNUM>" + QByteArray::number(i);
        t += "\n<MEMO>" + QByteArray(memos[i % 14]) + "\n</STMTTRN>\n";
    }
    return t + "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
}

// Milliseconds on relogio at the moment each callback ran. A field still at 0 means that its
// callback has not run, and retidas stays 0 when the duplicates dialog is not asked.
struct Etapas
{
    QElapsedTimer relogio;
    double lendo = 0, primeira = 0, ultima = 0, fechado = 0, dialogo = 0;
    int retidas = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int tamanho = 100000;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--size")); i >= 0)
        tamanho = args.value(i + 1).toInt();

    // The accounts screen benchmark's data file, made once per size and kept.
    const QString cache = dados::ArquivoEmCache(tamanho);
    if (cache.isEmpty())
        return 1;

    QTemporaryDir pasta;
    const QString ofx = pasta.filePath(QStringLiteral("extrato.ofx"));
    {
        // The inner block destroys the QFile, which flushes and closes it before a reader opens
        // the same path.
        QFile f(ofx);
        f.open(QIODevice::WriteOnly);
        f.write(gerarOfx());
    }

    // The reader alone, for the share of reading in the first stage.
    std::vector<double> leitura;
    // No database is involved here, so this figure can be set against the read+check+index stage
    // to see how much of it is parsing.
    for (int i = 0; i < Execucoes; ++i) {
        std::unique_ptr<TImportacaoOFX> leitor(LeitoresExtrato::NovoLeitorOFX());
        leitor->FileName = ofx;
        QElapsedTimer t;
        t.start();
        leitor->Import();
        leitura.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    std::vector<double> primeiro, segundo, prepPrim, gravPrim, confPrim, prepSeg;
    for (int i = 0; i < Execucoes; ++i) {
        const QString arquivo = pasta.filePath(QStringLiteral("dados.zndb"));
        // QFile::copy does not overwrite, so a file left under this name would make the copy fail
        // and the run would start with old rows.
        QFile::remove(arquivo);
        QFile::copy(cache, arquivo);
        // The copy takes over the permissions of the cached file. Write access is set here because
        // the import has to change the data even if the cache is read-only.
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
        TConnection conn;
        conn.Conectar(arquivo);
        const int conta = ConsultarValor(QStringLiteral(
                                             "select first 1 CONTA_ID from LANCAMENTOS group by CONTA_ID order by count(*) desc"))
                              .toInt();
        TCategoriaData categorias;
        TClienteData clientes;
        TImportacaoData importacao;
        Etapas e;
        TDialogosImportacao d;
        // The callbacks hold e by reference, so e must outlive their use and its clock must be
        // running before the import calls them.
        d.LendoArquivo = [&e] { e.lendo = double(e.relogio.nsecsElapsed()) / 1e6; };
        // Only the first and the last line are noted; the calls between them cost two comparisons.
        // With a single line both marks are set in the same call.
        d.AtualizarProgresso = [&e](int total, int atual) {
            if (atual == 1)
                e.primeira = double(e.relogio.nsecsElapsed()) / 1e6;
            if (atual == total)
                e.ultima = double(e.relogio.nsecsElapsed()) / 1e6;
        };
        d.FecharProgresso = [&e] { e.fechado = double(e.relogio.nsecsElapsed()) / 1e6; };
        d.Duplicados = [&e](TDataSet &ds) {
            e.dialogo = double(e.relogio.nsecsElapsed()) / 1e6;
            e.retidas = ds.recordCount();
            return false;  // "Cancelar"
        };
        // An error is printed but does not stop the run, and its times still enter the medians.
        // Look at stderr before trusting a figure.
        d.MostrarErro = [](const QString &m) { std::fprintf(stderr, "error: %s\n", qPrintable(m)); };
        TImportacaoData::SetDialogos(d);

        e.relogio.start();
        importacao.ImportarOFX(ofx, conta, -1);
        const double total1 = double(e.relogio.nsecsElapsed()) / 1e6;
        // With readings of 5, 400, 900 and 950 ms the stages are 395, 500 and 50 ms. The total is
        // read after the import returns, so it also holds the time before lendo and after fechado.
        std::printf("run %d, first import: read+check+index %.0f ms, write %.0f ms, commit %.0f ms, total %.0f ms"
                    " (%d held)\n",
                    i + 1, e.primeira - e.lendo, e.ultima - e.primeira, e.fechado - e.ultima, total1, e.retidas);
        primeiro.push_back(total1);
        prepPrim.push_back(e.primeira - e.lendo);
        gravPrim.push_back(e.ultima - e.primeira);
        confPrim.push_back(e.fechado - e.ultima);

        // Assigning to e, instead of declaring another variable, keeps the object the callbacks
        // refer to. It also clears the first import's readings, so an old mark cannot pass for a
        // new one.
        e = Etapas();
        e.relogio.start();
        importacao.ImportarOFX(ofx, conta, -1);
        const double total2 = double(e.relogio.nsecsElapsed()) / 1e6;
        // The last stage here ends at the dialog, not at the closing of the progress, because the
        // answer is to cancel.
        std::printf("run %d, same file again: read+check+index %.0f ms, hold %.0f ms, to the dialog %.0f ms,"
                    " total %.0f ms (%d held)\n",
                    i + 1, e.primeira - e.lendo, e.ultima - e.primeira, e.dialogo - e.ultima, total2, e.retidas);
        segundo.push_back(total2);
        prepSeg.push_back(e.primeira - e.lendo);
        // The dialogs are set on the class and outlast this iteration, while their callbacks refer
        // to the local e. They are replaced before e goes out of scope.
        TImportacaoData::SetDialogos({});
        // Disconnects before the file is removed, since the next run creates its copy under the
        // same path.
        conn.Desconectar();
        QFile::remove(arquivo);
    }
    std::printf("\n%d-line OFX into the biggest account of a %d-transaction data file, median of %d runs:\n", Linhas,
                tamanho, Execucoes);
    std::printf("  reading the file alone ......................... %.0f ms\n", mediana(leitura));
    // Each median is taken on its own, so the stages need not add up to the total printed below.
    std::printf("  first import: read+check+index %.0f ms, write %.0f ms, commit %.0f ms\n", mediana(prepPrim),
                mediana(gravPrim), mediana(confPrim));
    std::printf("  first import, total ............................. %.0f ms (target 1000 ms)\n", mediana(primeiro));
    std::printf("  same file again, all held, \"Cancelar\" .......... %.0f ms (target 500 ms; read+check+index %.0f ms)\n",
                mediana(segundo), mediana(prepSeg));
    std::printf("machine: %d cores\n", QThread::idealThreadCount());
    return 0;
}
