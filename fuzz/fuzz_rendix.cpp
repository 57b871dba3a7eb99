// The Rendix Web reader over arbitrary bytes: the file is read into the model and dumped;
// only the reader's own error is expected.
#include "import/TImportacao.h"
#include "import/TRWImportacao.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("exportacao.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TRWImportacao rw;
    try {
        rw.LerArquivo(path);
    } catch (const EImportacao &) {
    }
    rw.Dump();
    return 0;
}
