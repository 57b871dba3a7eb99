// A statement file's rows as the readers give them, for developers and fixture files:
//   import-dump [--format txt|csv|ofx|ofc|qif] FILE
//   import-dump --rendix FILE    (a Rendix Web export's model, TRWImportacao::Dump)
// Errors go to stderr with exit code 1.
#include "data/TextFile.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacao.h"
#include "import/TRWImportacao.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString formato;
    bool rendix = false;
    if (args.size() == 2 && args.at(0) == u"--rendix") {
        rendix = true;
        args = args.mid(1);
    } else if (args.size() == 3 && args.at(0) == u"--format") {
        formato = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1 || args.at(0).startsWith(u"--")) {
        std::fputs("uso: import-dump [--format txt|csv|ofx|ofc|qif] ARQUIVO\n"
                   "     import-dump --rendix ARQUIVO\n", stderr);
        return 1;
    }
    try {
        const QString saida = rendix ? TRWImportacao(args.at(0)).Dump()
                                     : LeitoresExtrato::LerEDump(args.at(0), formato);
        std::fputs(saida.toUtf8().constData(), stdout);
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
