/*
 * Builds an exported table as separated text in memory and hands it to TextFile in one piece. Each
 * value passes through two stages: TextoCelula formats it by its column's kind, then Campo quotes
 * the result if the separators require it. Texto joins the fields into lines, and Gravar picks the
 * encoding.
 */
#include "import/EscritaCsv.h"

#include "data/TextFile.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace EscritaCsv {

namespace {

// Fixed decimals with a comma: 1234.5 with 2 places gives "1234,50". NaN and infinity give an
// empty text. With 2 places the zero threshold is 0.005, so -0.004 becomes "0,00".
QString numero(double aValor, int aCasas)
{
    if (!std::isfinite(aValor))
        return QString();
    // No "-0,00" for a value that rounds to zero.
    if (std::abs(aValor) < 0.5 / std::pow(10.0, aCasas))
        aValor = 0.0;
    QString t = QString::number(aValor, 'f', aCasas);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

bool pareceFormula(QStringView aTexto)
{
    if (aTexto.isEmpty())
        return false;
    const QChar c = aTexto.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

} // namespace

QString Campo(QStringView aTexto, bool aSempreAspas)
{
    // An empty text stays empty unless quotes are forced, and then gives a pair of quotes.
    bool aspas = aSempreAspas;
    for (const QChar c : aTexto)
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n') {
            aspas = true;
            break;
        }
    if (!aspas)
        return aTexto.toString();
    QString out;
    out.reserve(aTexto.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : aTexto) {
        if (c == u'"')
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString TextoCelula(const QVariant &aValor, const TColunaExportacao &aColuna)
{
    if (aValor.isNull() || !aValor.isValid())
        return QString();
    switch (aColuna.Tipo) {
    case TTipoColunaExportacao::Inteiro:
        return QString::number(aValor.toLongLong());
    case TTipoColunaExportacao::Dinheiro:
        return numero(aValor.toDouble(), 2);
    case TTipoColunaExportacao::Numero:
        return numero(aValor.toDouble(), qBound(0, aColuna.Casas, 10));
    case TTipoColunaExportacao::Data: {
        // A date-time value in a date column loses its time of day.
        const QDate d = aValor.typeId() == QMetaType::QDateTime ? aValor.toDateTime().date() : aValor.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case TTipoColunaExportacao::DataHora: {
        const QDateTime d = aValor.toDateTime();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    }
    case TTipoColunaExportacao::Texto:
        break;
    }
    QString t = aValor.toString();
    // Must come before quoting, so that the apostrophe lands inside the quotes: =A;B becomes '=A;B
    // here and "'=A;B" after Campo. Numeric columns have returned by now, so a negative amount
    // keeps its plain minus sign, but a text such as "-5" gets the apostrophe.
    if (pareceFormula(t))
        t.prepend(QLatin1Char('\''));
    return t;
}

QString Texto(const TTabelaExportacao &aTabela)
{
    QString out;
    const auto linha = [&out](const QStringList &campos) {
        for (qsizetype i = 0; i < campos.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(';');
            out += Campo(campos[i]);
        }
        out += QLatin1String("\r\n");
    };
    QStringList campos;
    for (const TColunaExportacao &c : aTabela.Colunas)
        campos << c.Titulo;
    linha(campos);
    // The captions fix the number of fields per line. A shorter row is filled with empty fields,
    // since value(i) past its end is a null value, and values beyond the last column are dropped.
    const qsizetype n = aTabela.Colunas.size();
    for (const QVariantList &valores : aTabela.Linhas) {
        campos.clear();
        for (qsizetype i = 0; i < n; ++i)
            campos << TextoCelula(valores.value(i), aTabela.Colunas[i]);
        linha(campos);
    }
    return out;
}

void Gravar(const QString &aArquivo, const TTabelaExportacao &aTabela)
{
    TextFile::write(aArquivo, Texto(aTabela), TextFile::Encoding::Windows1252);
}

} // namespace EscritaCsv
