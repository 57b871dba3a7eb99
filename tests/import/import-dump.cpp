// A statement file's rows as the readers give them, for developers and fixture files:
//   import-dump [--format txt|csv|ofx|ofc|qif] FILE
// Errors go to stderr with exit code 1.
#include "data/TextFile.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacao.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString formato;
    if (args.size() == 3 && args.at(0) == u"--format") {
        formato = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1 || args.at(0).startsWith(u"--")) {
        std::fputs("uso: import-dump [--format txt|csv|ofx|ofc|qif] ARQUIVO\n", stderr);
        return 1;
    }
    try {
        std::fputs(LeitoresExtrato::LerEDump(args.at(0), formato).toUtf8().constData(), stdout);
        return 0;
    } catch (const EImportacao &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
    } catch (const TextFile::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
