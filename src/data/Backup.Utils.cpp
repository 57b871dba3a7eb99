/*
 * Recognises backups by file name alone, without opening any file. The listing passes every name
 * in the folder through the date extraction, so a file whose name does not fit is left out
 * silently.
 */
#include "data/Backup.Utils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
constexpr int TamanhoPrefixo = 16;  // the default data file name, "talvoro-fin.zndb"
const QString Extensao = QStringLiteral(".dbak");
const QString FormatoData = QStringLiteral("ddMMyyyyHHmmss");
} // namespace

bool ArquivoEhBackup(const QString &Arquivo)
{
    return QFileInfo(Arquivo).fileName().endsWith(Extensao, Qt::CaseInsensitive);
}

bool ExtrairDataBackup(const QString &Arquivo, QDateTime &Data)
{
    const QString nome = QFileInfo(Arquivo).fileName();
    if (!nome.endsWith(Extensao, Qt::CaseSensitive))
        return false;
    const QString carimbo = nome.mid(TamanhoPrefixo);
    // The first 16 characters are skipped without being compared, so only their number matters: a
    // valid name has 16 + 14 + 6 = 36 characters.
    if (carimbo.size() != FormatoData.size() + Extensao.size())
        return false;
    const QString digitos = carimbo.left(FormatoData.size());
    if (!std::all_of(digitos.cbegin(), digitos.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const QDateTime lida = QDateTime::fromString(digitos, FormatoData);
    if (!lida.isValid())
        return false;
    // Written only on success, so the caller's value survives every false return.
    Data = lida;
    return true;
}

QList<TBackupRecord> ListarBackupsAutomaticos(const QString &Pasta)
{
    QList<TBackupRecord> lista;
    const QFileInfoList arquivos = QDir(Pasta).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : arquivos) {
        QDateTime data;
        if (ExtrairDataBackup(info.fileName(), data))
            lista.append({info.absoluteFilePath(), data});
    }
    // Backups with the same date and time keep the order the directory listing gave them.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const TBackupRecord &a, const TBackupRecord &b) { return a.DataBackup > b.DataBackup; });
    return lista;
}

QString ArquivoErroBackupAuto(const QString &Pasta)
{
    return QDir(Pasta).filePath(QStringLiteral("ultimo_erro.log"));
}
