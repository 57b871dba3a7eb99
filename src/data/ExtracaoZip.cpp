/*
 * Works in two passes over one open archive: examinar walks the directory and turns it into a list
 * of Entrada, then ExtrairArquivoZip streams the listed entries into files. The first pass must
 * end before the second begins, since that is what lets one bad entry refuse the archive with the
 * folder untouched. Arquivo holds the zip handle across both passes, so the indices in the list
 * still point at the same entries. The first failure stops the work and leaves its reason in
 * aErro.
 */
#include "data/ExtracaoZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Windows' reparse-point attribute: a link made on Windows.
constexpr zip_uint32_t AtributoReparse = 0x400;

// What the first pass hands to the second: the index reopens the entry without a search by name,
// which matters because the name here is already cut to its last component.
struct Entrada
{
    zip_uint64_t indice = 0;
    QString nome;  // the base name it is written under
    qint64 tamanho = 0;
};

// Owns the libzip handle, so the early returns of ExtrairArquivoZip need no cleanup of their own.
// zip_discard closes without writing changes back, and z stays null when zip_open fails.
struct Arquivo
{
    zip_t *z = nullptr;
    ~Arquivo()
    {
        if (z)
            zip_discard(z);
    }
};

// zip_open gives only a number when there is no handle, so the text comes from a temporary
// zip_error_t. It is copied into the QString before zip_error_fini releases the error's own
// storage.
QString textoErroZip(int aCodigo)
{
    zip_error_t erro;
    zip_error_init_with_code(&erro, aCodigo);
    const QString texto = QString::fromLocal8Bit(zip_error_strerror(&erro));
    zip_error_fini(&erro);
    return texto;
}

// The attribute layout depends on the system recorded in the entry. Unix keeps the file mode in
// the upper 16 bits, so a mode of 0120777 is a link; for DOS entries the reparse bit is tested
// directly.
bool ehLink(zip_t *z, zip_uint64_t aIndice)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(z, aIndice, 0, &sistema, &atributos) != 0)
        return false;
    if (sistema == ZIP_OPSYS_UNIX)
        return S_ISLNK(mode_t(atributos >> 16));
    return sistema == ZIP_OPSYS_DOS && (atributos & AtributoReparse) != 0;
}

// Checks every entry and lists the files to write; false with the reason.
bool examinar(zip_t *z, const QString &aPasta, const TLimitesExtracao &aLimites, QList<Entrada> &aEntradas,
              QString &aErro)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n > aLimites.MaxEntradas) {
        aErro = QStringLiteral("o arquivo tem mais de %1 itens.").arg(aLimites.MaxEntradas);
        return false;
    }
    qint64 total = 0;
    QSet<QString> usados;
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto indice = zip_uint64_t(i);
        const char *bruto = zip_get_name(z, indice, ZIP_FL_ENC_GUESS);
        if (!bruto) {
            aErro = QStringLiteral("o item %1 do arquivo não pode ser lido.").arg(i + 1);
            return false;
        }
        const QString nome = QString::fromUtf8(bruto);
        QString caminho = nome;
        // Backslashes become separators, so "..\x.txt" is split and refused just as "../x.txt" is.
        // nome keeps the original spelling for the messages.
        caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Covers "/x", a network path such as "\\server\x" (slashes by now), and a drive prefix
        // with or without a slash, "C:/x" or "C:x".
        const bool absoluto = caminho.startsWith(QLatin1Char('/'))
                              || (caminho.size() >= 2 && caminho.at(1) == QLatin1Char(':') && caminho.at(0).isLetter());
        if (absoluto) {
            aErro = QStringLiteral("o item \"%1\" tem um caminho absoluto.").arg(nome);
            return false;
        }
        const QStringList partes = caminho.split(QLatin1Char('/'));
        // Whole components are compared: "a/../b" is refused, while a name such as "notas..txt"
        // passes.
        if (partes.contains(QStringLiteral(".."))) {
            aErro = QStringLiteral("o item \"%1\" aponta para fora da pasta do arquivo.").arg(nome);
            return false;
        }
        if (ehLink(z, indice)) {
            aErro = QStringLiteral("o item \"%1\" é um atalho (link).").arg(nome);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, indice, 0, &st) != 0) {
            aErro = QStringLiteral("o item \"%1\" não pode ser lido.").arg(nome);
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            aErro = QStringLiteral("o item \"%1\" está protegido por senha.").arg(nome);
            return false;
        }
        const QString base = partes.last();
        // A folder entry: its files come as entries of their own.
        if (base.isEmpty() || base == QLatin1String("."))
            continue;
        // Dropping the directories can make "a/x.txt" and "b/x.txt" meet under one name, so names
        // taken earlier in this archive are checked as well as the folder.
        if (usados.contains(base) || QFileInfo::exists(QDir(aPasta).filePath(base))) {
            aErro = QStringLiteral("o item \"%1\" repete o nome de outro arquivo.").arg(nome);
            return false;
        }
        usados.insert(base);
        // A size the directory does not state counts as 0 here; the running count in the writing
        // pass covers it.
        const qint64 tamanho = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        total += tamanho;
        if (tamanho < 0 || total > aLimites.MaxBytes) {
            aErro = QStringLiteral("o conteúdo do arquivo passa de %1 MB.")
                        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(aLimites.MaxBytes / (1024 * 1024)));
            return false;
        }
        aEntradas << Entrada{indice, base, tamanho};
    }
    return true;
}

} // namespace

// A failure while writing removes the file in hand only; files finished before it stay in aPasta.
bool ExtrairArquivoZip(const QString &aArquivo, const QString &aPasta, QString &aErro, const TLimitesExtracao &aLimites)
{
    aErro.clear();
    int codigo = 0;
    Arquivo arquivo;
    arquivo.z = zip_open(QFile::encodeName(aArquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!arquivo.z) {
        aErro = QStringLiteral("o arquivo não é um arquivo compactado válido (%1).").arg(textoErroZip(codigo));
        return false;
    }
    QList<Entrada> entradas;
    if (!examinar(arquivo.z, aPasta, aLimites, entradas, aErro))
        return false;

    // Counts across all entries, because MaxBytes limits the archive as a whole and not a single
    // file.
    qint64 escritos = 0;
    for (const Entrada &e : entradas) {
        zip_file_t *origem = zip_fopen_index(arquivo.z, e.indice, 0);
        if (!origem) {
            aErro = QStringLiteral("não foi possível ler o item \"%1\": %2.")
                        .arg(e.nome, QString::fromLocal8Bit(zip_strerror(arquivo.z)));
            return false;
        }
        // A new file only: a name that appeared meanwhile (a link among them) is never followed.
        QFile destino(QDir(aPasta).filePath(e.nome));
        if (!destino.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            zip_fclose(origem);
            aErro = QStringLiteral("não foi possível gravar o item \"%1\": %2.").arg(e.nome, destino.errorString());
            return false;
        }
        // Narrowed to the owner before the first byte of content goes in.
        destino.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        char buffer[65536];
        zip_int64_t lidos = 0;
        bool ok = true;
        while ((lidos = zip_fread(origem, buffer, sizeof buffer)) > 0) {
            escritos += lidos;
            // The sizes in the directory may lie; what is written counts.
            if (escritos > aLimites.MaxBytes) {
                aErro = QStringLiteral("o conteúdo do arquivo passa de %1 MB.")
                            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(aLimites.MaxBytes / (1024 * 1024)));
                ok = false;
                break;
            }
            if (destino.write(buffer, lidos) != lidos) {
                aErro = QStringLiteral("não foi possível gravar o item \"%1\": %2.").arg(e.nome, destino.errorString());
                ok = false;
                break;
            }
        }
        // zip_fread gives 0 at the end and a negative number on error. Testing ok first keeps a
        // reason already set by the loop, and the error text must be read before origem is closed.
        if (ok && lidos < 0) {
            aErro = QStringLiteral("não foi possível ler o item \"%1\": %2.")
                        .arg(e.nome, QString::fromLocal8Bit(zip_file_strerror(origem)));
            ok = false;
        }
        zip_fclose(origem);
        // write may have only filled QFile's buffer, so a full disk can show up as late as this
        // flush.
        if (ok && !destino.flush()) {
            aErro = QStringLiteral("não foi possível gravar o item \"%1\": %2.").arg(e.nome, destino.errorString());
            ok = false;
        }
        destino.close();
        if (!ok) {
            destino.remove();
            return false;
        }
    }
    return true;
}
