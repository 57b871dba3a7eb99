#pragma once
// Reading a PDF back with poppler's tools: its text (pages split by form feeds), its page
// size and its fonts.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdfteste {

inline QString Executar(const QString &aPrograma, const QStringList &anArgs)
{
    QProcess p;
    p.start(aPrograma, anArgs);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString Texto(const QString &aArquivo, const QStringList &anOpcoes = {})
{
    return Executar(QStringLiteral("pdftotext"), anOpcoes + QStringList{aArquivo, QStringLiteral("-")});
}

// The text of each page.
inline QStringList Paginas(const QString &aArquivo, const QStringList &anOpcoes = {})
{
    QStringList paginas = Texto(aArquivo, anOpcoes).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.constLast().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// "595 x 842" as pdfinfo gives the first page's size in points.
inline QString Tamanho(const QString &aArquivo)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) "))
                                          .match(Executar(QStringLiteral("pdfinfo"), {aArquivo}));
    return m.hasMatch() ? QString::number(qRound(m.captured(1).toDouble())) + QStringLiteral(" x ")
                              + QString::number(qRound(m.captured(2).toDouble()))
                        : QString();
}

// The fonts as pdffonts lists them: name, then whether each is embedded.
struct Fonte
{
    QString Nome;
    bool Embutida = false;
};
inline QList<Fonte> Fontes(const QString &aArquivo)
{
    QList<Fonte> r;
    const QStringList linhas = Executar(QStringLiteral("pdffonts"), {aArquivo}).split(QLatin1Char('\n'));
    for (int i = 2; i < linhas.size(); ++i) {
        const QStringList partes = linhas.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // name type [type...] encoding emb sub uni object ID
        if (partes.size() < 7)
            continue;
        r.append({partes.first(), partes.at(partes.size() - 5) == QLatin1String("yes")});
    }
    return r;
}

// The largest right edge of the words on any page, in points (pdftotext -bbox).
inline double DireitaMaxima(const QString &aArquivo)
{
    const QString html = Executar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), aArquivo, QStringLiteral("-")});
    double maior = 0;
    const QRegularExpression re(QStringLiteral("xMax=\"([0-9.]+)\""));
    for (auto it = re.globalMatch(html); it.hasNext();)
        maior = std::max(maior, it.next().captured(1).toDouble());
    return maior;
}

} // namespace pdfteste
