// Statement readers: a generated 10,000-transaction OFX (SGML, Windows-1252 with accents,
// CRLF), a 10,000-line CSV and a 10,000-record QIF with splits (log written) read from file to filled rows. Prints the median of several
// runs, wall and processor time.
#include "data/TextFile.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Builds three bank statements in memory, writes them to a temporary directory and times how long
// a reader takes to turn each file into rows. The generators return whole QStrings with plain line
// feeds; main chooses the encoding and line ends when it writes them, then hands medir the path
// and a factory for the matching reader. Writing is finished before any clock starts, so the
// figures cover Import() alone.
constexpr int Transactions = 10000;
constexpr int Runs = 9;

// The clock counts the whole process, all threads together, and leaves out time spent waiting. The
// result can therefore be below the wall time when the disk is slow, or above it when several
// threads work. Only the difference between two calls means anything.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// UTF-16 literals keep the accents whatever narrow character set the compiler uses. Each letter
// here exists in Windows-1252, so none is lost when the files are written.
const char16_t *const Memos[] = {u"PAGTO CONTA LUZ - CEMIG DISTRIBUIÇÃO S.A.", u"COMPRA CARTÃO - PADARIA SÃO JOÃO",
                                 u"TED RECEBIDA - JOSÉ DA CONCEIÇÃO", u"TARIFA MENSALIDADE PACOTE SERVIÇOS",
                                 u"PIX ENVIADO - AÇOUGUE E MERCEARIA"};

QString gerarOfx()
{
    QString t;
    t.reserve(Transactions * 160 + 1000);
    t += QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                        "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n"
                        "<STMTRS>\n<CURDEF>BRL\n<BANKTRANLIST>\n<DTSTART>20240101\n<DTEND>20241231\n");
    const QDate inicio(2024, 1, 1);
    for (int i = 0; i < Transactions; ++i) {
        // Two of every three are debits: i = 0 is a credit, 1 and 2 are debits. The same flag
        // picks the type and the minus sign, so they always agree.
        const bool debito = i % 3 != 0;
        t += QStringLiteral("<STMTTRN>\n<TRNTYPE>");
        t += debito ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
        t += QStringLiteral("\n<DTPOSTED>");
        // The offset stops at 364 and 2024 is a leap year, so the last date is 30 December, inside
        // the DTSTART to DTEND range above.
        t += inicio.addDays(i % 365).toString(QStringLiteral("yyyyMMdd"));
        t += QStringLiteral("120000[-3:BRT]\n<TRNAMT>");
        if (debito)
            t += u'-';
        // For i = 7 this gives 17.07, after the minus sign already added. Without the padding the
        // cents would read 17.7, another amount.
        t += QString::number(10 + i % 5000) + u'.' + QString::number(i % 100).rightJustified(2, u'0');
        // The LL suffix is needed because the base does not fit in 32 bits. Adding i keeps every
        // id different.
        t += QStringLiteral("\n<FITID>") + QString::number(20240000000LL + i);
        t += QStringLiteral("\n<CHECKNUM>") + QString::number(i);
        t += QStringLiteral("\n<MEMO>") + QString::fromUtf16(Memos[i % 5]);
        t += QStringLiteral("\n</STMTTRN>\n");
    }
    t += QStringLiteral("</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
    return t;
}

QString gerarCsv()
{
    QString t;
    t.reserve(Transactions * 80);
    // Semicolons separate the fields because the amounts use a decimal comma. Nothing is quoted,
    // so a text in Memos must not contain a semicolon.
    t += QStringLiteral("Data;Descrição;Valor;Numero Doc.;Categoria\n");
    const QDate inicio(2024, 1, 1);
    for (int i = 0; i < Transactions; ++i) {
        t += inicio.addDays(i % 365).toString(QStringLiteral("dd/MM/yyyy")) + u';';
        t += QString::fromUtf16(Memos[i % 5]) + u';';
        if (i % 3)
            t += u'-';
        t += QString::number(1000 + i % 5000) + u',' + QString::number(i % 100).rightJustified(2, u'0');
        t += u';' + QString::number(i) + QStringLiteral(";Alimentação\n");
    }
    return t;
}

// Every third record split in two.
QString gerarQif()
{
    QString t;
    t.reserve(Transactions * 90);
    t += QStringLiteral("!Type:Bank\n");
    const QDate inicio(2024, 1, 1);
    for (int i = 0; i < Transactions; ++i) {
        const QDate d = inicio.addDays(i % 365);
        t += u'D' + d.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("\nT-") + QString::number(100 + i % 900)
             + QStringLiteral(".00\nP") + QString::fromUtf16(Memos[i % 5]) + QStringLiteral("\nLAlimentação/Casa\n");
        // The two parts add up to the record's total. For i = 3 the total is -103.00 and the parts
        // are -50.00 and -53.00; change one formula and the other must follow.
        if (i % 3 == 0)
            t += QStringLiteral("SAlimentação\n$-50.00\nSLazer\n$-") + QString::number(50 + i % 900) + QStringLiteral(".00\n");
        t += QStringLiteral("^\n");
    }
    return t;
}

void medir(const char *nome, const QString &arquivo, const std::function<TImportacao *()> &novo)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    int linhas = 0;
    for (int r = 0; r < Runs; ++r) {
        // The factory's raw pointer is owned here and deleted at the end of each run. A new reader
        // per run means no run starts with rows left by the one before.
        std::unique_ptr<TImportacao> leitor(novo());
        leitor->FileName = arquivo;
        QElapsedTimer t;
        const double c0 = cpuMs();
        t.start();
        leitor->Import();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
        linhas = leitor->GetDataSet()->recordCount();
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // Both lists are sorted, so index 4 of 9 is the median and index 0 the fastest. They are
    // sorted apart, so the two medians may come from different runs.
    std::printf("%-4s %7.1f KB %6d rows: median %6.1f ms wall, %6.1f ms cpu (best %6.1f ms wall) [target 100 ms]\n",
                nome, QFileInfo(arquivo).size() / 1024.0, linhas, wall[Runs / 2], cpu[Runs / 2], wall[0]);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ofx = dir.filePath(QStringLiteral("extrato.ofx"));
    const QString csv = dir.filePath(QStringLiteral("extrato.csv"));
    const QString qif = dir.filePath(QStringLiteral("extrato.qif"));
    // Only the OFX gets CRLF; the CSV and the QIF keep plain line feeds.
    TextFile::write(ofx, gerarOfx().replace(QStringLiteral("\n"), QStringLiteral("\r\n")), TextFile::Encoding::Windows1252);
    TextFile::write(csv, gerarCsv(), TextFile::Encoding::Windows1252);
    TextFile::write(qif, gerarQif(), TextFile::Encoding::Windows1252);
    std::printf("Statement readers, %d transactions, %d runs each\n", Transactions, Runs);
    medir("OFX", ofx, [] { return LeitoresExtrato::NovoLeitor(QStringLiteral("ofx")); });
    medir("CSV", csv, [] { return LeitoresExtrato::NovoLeitor(QStringLiteral("csv")); });
    // The QIF reader writes its log (one per run) beside the file.
    medir("QIF", qif, [] { return LeitoresExtrato::NovoLeitor(QStringLiteral("qif")); });
    return 0;
}
