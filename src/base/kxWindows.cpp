/*
 * Locates the folders the program works in, copies files, and reads the user name, file versions
 * and the screen's work area. The folder routines built here end their result with "/", so callers
 * can append a name directly. TALVORO_FOLDERS_ROOT moves the temporary, data, documents and
 * desktop folders under one root, while TALVORO_APP_DIR replaces the program's own folder. Both
 * variables are read on each call, so a change counts from the next one.
 */
#include "base/kxWindows.h"
#include "data/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <filesystem>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

#ifndef TALVORO_VERSION
// Used only when the build defines no version. GetFileVersionString expects four numbers joined by
// dots.
#define TALVORO_VERSION "5.0.0.0"
#endif

namespace {

// Linux program files carry no version resource; ours carry this record, which
// GetFileVersionString finds by its key. The key is kept reversed in the code so that the
// search text itself is not taken for a record.
[[gnu::used]] const char VersionRecord[] = "\x7f" "TVR-VERSION\x01" TALVORO_VERSION;
const char VersionKeyReversed[] = "\x01NOISREV-RVT\x7f";

QString withDelimiter(const QString &folder)
{
    // An empty path becomes the root folder, not an empty string.
    if (folder.isEmpty())
        return QStringLiteral("/");
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A folder under the tests' root, or empty when no root is set.
QString underTestRoot(const char *name)
{
    const QString root = qEnvironmentVariable("TALVORO_FOLDERS_ROOT");
    if (root.isEmpty())
        return QString();
    const QString folder = QDir(root).filePath(QString::fromLatin1(name));
    return QDir::cleanPath(folder);
}

QString standardFolder(const char *testName, QStandardPaths::StandardLocation location)
{
    const QString test = underTestRoot(testName);
    return withDelimiter(test.isEmpty() ? QStandardPaths::writableLocation(location) : test);
}

} // namespace

QString GetAppPath()
{
    const QString overridden = qEnvironmentVariable("TALVORO_APP_DIR");
    if (!overridden.isEmpty())
        return withDelimiter(QDir::cleanPath(overridden));
    return withDelimiter(QCoreApplication::applicationDirPath());
}

QString GetTempFolder()
{
    const QString test = underTestRoot("Temp");
    if (!test.isEmpty()) {
        // Only the temporary folder is created here; the other redirected folders are returned
        // whether or not they exist.
        QDir().mkpath(test);
        return withDelimiter(test);
    }
    return withDelimiter(QDir::tempPath());
}

QString GetCommonAppDataFolder()
{
    const QString test = underTestRoot("CommonAppData");
    if (!test.isEmpty())
        return withDelimiter(test);
    // The writable entry is the user's own; the shared ones follow it.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return withDelimiter(all.size() > 1 ? all.at(1) : QString());
}

QString GetLocalAppDataFolder() { return standardFolder("LocalAppData", QStandardPaths::GenericDataLocation); }

QString GetDocumentsFolder() { return standardFolder("Documents", QStandardPaths::DocumentsLocation); }

QString GetDesktopFolder() { return standardFolder("Desktop", QStandardPaths::DesktopLocation); }

QString GetRuntimeFolder() { return SingleInstance::RuntimeFolder(); }

bool CopyFileTo(const QString &aSource, const QString &aTarget)
{
    if (!QFileInfo(aSource).isFile())
        return false;
    // Copy beside the target first, so that a failed copy leaves the old target whole.
    QTemporaryFile part(QFileInfo(aTarget).absolutePath() + QStringLiteral("/.copia-XXXXXX"));
    if (!part.open())
        return false;
    // Closing keeps the file and its name for the copy below. Until auto-remove is turned off,
    // each early return deletes it.
    part.close();
    std::error_code ec;
    const std::filesystem::path from = aSource.toStdString();
    const std::filesystem::path temp = part.fileName().toStdString();
    std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    // QTemporaryFile creates its file for the owner alone, so the source's permissions are applied
    // before the rename puts it in place.
    std::filesystem::permissions(temp, std::filesystem::status(from, ec).permissions(), ec);
    // Both names are in the same folder, so the rename replaces an existing target in one step and
    // no reader sees a half-written file.
    std::filesystem::rename(temp, aTarget.toStdString(), ec);
    if (ec)
        return false;
    // The temporary name now belongs to nobody, so the destructor must not try to remove it.
    part.setAutoRemove(false);
    return true;
}

QString GetWindowsUserName()
{
    QString name;
    // The account comes from the effective user id; the USER variable is only the fallback, as any
    // caller can set it.
    if (const passwd *pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    // The cut comes before the trim, so blanks left at the end by the cut are removed as well.
    name.truncate(254);
    qsizetype begin = 0, end = name.size();
    while (begin < end && name.at(begin) <= QLatin1Char(' '))
        ++begin;
    while (end > begin && name.at(end - 1) <= QLatin1Char(' '))
        --end;
    return name.mid(begin, end - begin);
}

QString CreateTempWorkFolder()
{
    // The stamp keeps its odd order (seconds before minutes); the random end makes each
    // folder private to its caller, even within the same second.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhssmm"));
    const QString base = GetTempFolder() + QStringLiteral("qvr.imp.") + stamp;
    QTemporaryDir dir(base + QStringLiteral(".XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error(
            (QStringLiteral("Não foi possível criar a pasta: ") + base + QLatin1Char('/')).toStdString());
    // The folder outlives this object, and deleting it is left to the caller.
    dir.setAutoRemove(false);
    return withDelimiter(dir.path());
}

QString GetFileVersionString(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray key(VersionKeyReversed);
    // The key is put in reading order only in memory, so a search through this program's own file
    // finds the record and not the key.
    std::reverse(key.begin(), key.end());
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype from = at + key.size();
    qsizetype to = bytes.indexOf('\0', from);
    // A record that runs to the end of the file without a terminator is still read.
    if (to < 0)
        to = bytes.size();
    const QString text = QString::fromLatin1(bytes.mid(from, qMin<qsizetype>(to - from, 64)));
    static const QRegularExpression fourNumbers(QStringLiteral("^\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}$"));
    // A key followed by anything but four numbers gives "1.0", whereas a file without the key gave
    // an empty string above.
    if (!fourNumbers.match(text).hasMatch())
        return QStringLiteral("1.0");
    QStringList parts = text.split(QLatin1Char('.'));
    for (QString &p : parts)
        p = QString::number(p.toUInt());
    return parts.join(QLatin1Char('.'));
}

void ActivateRunningInstance(const QString &, const QString &) {}

QRect GetDesktopWorkRect()
{
    // Without a GUI application there are no screens to ask, so a console run gets an empty
    // rectangle.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QRect();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QString ProgramFileVersion()
{
    // sizeof counts the terminating zero, hence the minus 1: the pointer moves 13 characters on,
    // to the first one of the version. The prefix must match the one in VersionRecord.
    return QString::fromLatin1(VersionRecord + sizeof("\x7f" "TVR-VERSION\x01") - 1);
}
