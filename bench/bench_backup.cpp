// Backup and restore of a realistic data file (the accounts-screen benchmark's generator)
// by the backup engine, against Firebird's own gbak on the same file and machine.
//   bench_backup [transactions]        (default 100000)
// Target: each within 1.1 times gbak's time. Medians of three runs.
#include "BenchTamanhos.h"
#include "ContasDadosRealistas.h"
#include "TestDataFile.h"
#include "data/TConnection.h"
#include "data/kxBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs aPasso three times and returns the median in milliseconds, so one slow run does not decide
// the figure: 900, 1000 and 1500 give 1000. The first failure ends it with -1 and drops the times
// already taken.
double medir(const std::function<bool()> &aPasso, const std::function<void()> &aAntes = {})
{
    std::vector<double> tempos;
    for (int i = 0; i < 3; ++i) {
        // Preparation runs before the timer starts, so removing old files is not counted.
        if (aAntes)
            aAntes();
        QElapsedTimer t;
        t.start();
        if (!aPasso())
            return -1;
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return bench::mediana(tempos);
}

bool gbak(const QStringList &aArgs)
{
    QProcess p;
    // Error output is merged into standard output so that the readAll below can show gbak's own
    // message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable(QStringLiteral("gbak")), aArgs);
    // Waits up to ten minutes. A program that never started also ends here, since the wait then
    // returns false.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "gbak failed: %s\n", p.readAll().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lancamentos = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    if (QStandardPaths::findExecutable(QStringLiteral("gbak")).isEmpty()) {
        std::fprintf(stderr, "gbak (firebird3.0-utils) is not installed\n");
        return 1;
    }
    bench::maquina();

    // The same cached file as the accounts-screen benchmark.
    const QString cache = dados::ArquivoEmCache(lancamentos);
    if (cache.isEmpty())
        return 1;
    // Holds every file of the run and is deleted with its contents when main returns.
    QTemporaryDir pasta;
    const QString dados = pasta.filePath(QStringLiteral("talvoro-fin.zndb"));
    // Work is done on a copy because the restore at the end replaces the data file, and the cached
    // one is reused by later runs. The copy takes over the source's permissions, so write access
    // is set explicitly.
    QFile::copy(cache, dados);
    QFile::setPermissions(dados, QFile::ReadOwner | QFile::WriteOwner);
    std::printf("data file: %d transactions, %.1f MB\n", lancamentos, double(QFileInfo(dados).size()) / 1e6);

    const QString nosso = pasta.filePath(QStringLiteral("nosso.dbak"));
    const QString deles = pasta.filePath(QStringLiteral("gbak.fbk"));
    const QString restauradoGbak = pasta.filePath(QStringLiteral("gbak.fdb"));

    // Both backups read the same data file, so they must come before the restore that replaces it.
    const double backupGbak = medir([&] { return gbak({"-b", "-user", "sysdba", dados, deles}); },
                                    [&] { QFile::remove(deles); });
    const double backupNosso = medir([&] {
        TBackup b;
        b.SetDatabaseName(dados);
        return b.Backup(nosso);
    });
    // gbak restores the file TBackup wrote, not its own, so both restores work from the same
    // input. Option -c creates a database and refuses an existing one, hence the removal before
    // each run.
    const double restoreGbak = medir([&] { return gbak({"-c", "-user", "sysdba", nosso, restauradoGbak}); },
                                     [&] { QFile::remove(restauradoGbak); });
    // Our restore replaces the data file itself, proving the new file first.
    const double restoreNosso = medir([&] {
        TBackup r;
        return r.Restore(nosso, dados);
    });

    bench::figura("backup_gbak", QStringLiteral("gbak -b"), backupGbak, "ms", QString());
    // The limit comes from gbak's time in this same run, not from a fixed number: if gbak takes
    // 1000 ms the limit is 1100, and 1050 ms shows as ratio 1.05.
    bench::figura("backup", QStringLiteral("TBackup::Backup"), backupNosso, "ms",
                  QStringLiteral("<= %1 ms, 1.1 x gbak; ratio %2").arg(1.1 * backupGbak, 0, 'f', 0)
                      .arg(backupNosso / backupGbak, 0, 'f', 2));
    bench::figura("restore_gbak", QStringLiteral("gbak -c"), restoreGbak, "ms", QString());
    bench::figura("restore", QStringLiteral("TBackup::Restore"), restoreNosso, "ms",
                  QStringLiteral("<= %1 ms, 1.1 x gbak; ratio %2").arg(1.1 * restoreGbak, 0, 'f', 0)
                      .arg(restoreNosso / restoreGbak, 0, 'f', 2));
    return 0;
}
