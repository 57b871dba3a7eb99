// One statement reader (LEITOR: txt, csv, ofx, ofc or qif) over arbitrary bytes: the file is
// read, its rows dumped; only the readers' own errors are expected.
#include "data/TextFile.h"
#include "import/LeitoresExtrato.h"
#include "import/TImportacao.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("extrato"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    std::unique_ptr<TImportacao> leitor(LeitoresExtrato::NovoLeitor(QStringLiteral(LEITOR)));
    leitor->FileName = path;
    try {
        leitor->Import();
        LeitoresExtrato::Dump(*leitor);
        leitor->EndImport();
    } catch (const EImportacao &) {
    }
    return 0;
}
