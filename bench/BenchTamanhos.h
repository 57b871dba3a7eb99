#pragma once
// Benchmarks at several data sizes. Each size runs in a process of its own (a fresh engine
// and page cache, and the program's start-up once per process); the first process starts
// one per size, shows what each printed and ends with a table of every figure per size,
// with its growth from the smallest size.
//   <bench> [--sizes 25000,50000,100000,200000]   every size (the default list varies)
//   <bench> --size N                               one size, in this process
// A figure is printed as "<label>: <value> <unit> (target ...)" and, for the table, as a
// line "@figure<TAB>key<TAB>value<TAB>label<TAB>unit" that the first process reads.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

inline double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of `rodadas` timed runs of passo, after one untimed first run that warms the
// page cache and the program's own caches; antes, when given, runs untimed before each run.
// With aCpus, each timed run's processor time is kept there too.
inline double medirMediana(int rodadas, const std::function<void()> &passo, const std::function<void()> &antes = {},
                           std::vector<double> *aCpus = nullptr)
{
    std::vector<double> tempos;
    for (int r = 0; r <= rodadas; ++r) {
        if (antes)
            antes();
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        passo();
        if (r > 0) {
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            if (aCpus)
                aCpus->push_back(cpuMs() - c0);
        }
    }
    return mediana(tempos);
}

inline QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

inline QByteArray statusDe(const char *chave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(chave))
            return l.mid(int(qstrlen(chave))).trimmed();
    return "?";
}

inline double residentMb(const char *chave = "VmRSS:")
{
    return statusDe(chave).split(' ').value(0).toDouble() / 1024.0;
}

inline void maquina()
{
    std::printf("machine: %d cores (nproc), load average %s\n", QThread::idealThreadCount(), loadAverage().constData());
}

// One figure: printed for the reader, and tagged for the table.
inline void figura(const char *key, const QString &label, double value, const char *unit, const QString &target)
{
    std::printf("%s: %.1f %s%s\n", qPrintable(label), value, unit,
                target.isEmpty() ? "" : qPrintable(QStringLiteral(" (target %1)").arg(target)));
    std::printf("@figure\t%s\t%.3f\t%s\t%s\n", key, value, qPrintable(label), unit);
    std::fflush(stdout);
}

// Runs `umTamanho` for one size, or this program once per size and the table after.
inline int principal(int argc, char **argv, const QList<int> &padrao, const std::function<int(int)> &umTamanho,
                     const std::function<void(const QMap<QString, QMap<int, double>> &, const QList<int> &)> &veredito = {})
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const qsizetype one = args.indexOf(QStringLiteral("--size"));
    if (one >= 0)
        return umTamanho(args.value(one + 1).toInt());
    QList<int> tamanhos = padrao;
    const qsizetype lista = args.indexOf(QStringLiteral("--sizes"));
    if (lista >= 0) {
        tamanhos.clear();
        for (const QString &t : args.value(lista + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            tamanhos << t.toInt();
    }
    QMap<QString, QMap<int, double>> valores;
    QMap<QString, QString> rotulos;
    QStringList ordem;
    const QString self = QCoreApplication::applicationFilePath();
    for (int n : tamanhos) {
        std::printf("==== %d transactions ====\n", n);
        std::fflush(stdout);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(self, {QStringLiteral("--size"), QString::number(n)});
        p.waitForFinished(-1);
        for (const QByteArray &l : p.readAllStandardOutput().split('\n')) {
            if (l.startsWith("@figure\t")) {
                const QList<QByteArray> c = l.split('\t');
                const QString key = QString::fromUtf8(c.value(1));
                if (!ordem.contains(key))
                    ordem << key;
                valores[key][n] = c.value(2).toDouble();
                rotulos[key] = QString::fromUtf8(c.value(3)) + QStringLiteral(" [") + QString::fromUtf8(c.value(4))
                               + QLatin1Char(']');
            } else if (!l.isEmpty()) {
                std::printf("%s\n", l.constData());
            }
        }
        if (p.exitCode() != 0)
            std::printf("(the run for %d transactions ended with code %d)\n", n, p.exitCode());
    }
    if (tamanhos.size() > 1) {
        std::printf("\n==== growth (value at each size; x = times the value at %d) ====\n", tamanhos.first());
        for (const QString &key : ordem) {
            std::printf("%s\n ", qPrintable(rotulos.value(key)));
            const double base = valores[key].value(tamanhos.first());
            for (int n : tamanhos)
                if (valores[key].contains(n))
                    std::printf("  %dk: %.1f (x%.2f)", n / 1000, valores[key][n], base > 0 ? valores[key][n] / base : 0.0);
            std::printf("\n");
        }
        if (veredito)
            veredito(valores, tamanhos);
    }
    maquina();
    return 0;
}

} // namespace bench
