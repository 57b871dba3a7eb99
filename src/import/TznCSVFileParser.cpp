#include "import/TznCSVFileParser.h"

void TznCSVFileParser::CriarColunas(const QStringList &aHeader)
{
    TDataSet &t = MemTable();
    for (qsizetype i = 0; i < aHeader.size(); ++i) {
        TField &f = t.addField(QStringLiteral("Column_%1").arg(i + 1), ftString, 100);
        f.setDisplayLabel(FirstLineAsCols ? aHeader.at(i)
                                          : DefColumnCaption + QLatin1Char(' ') + QString::number(i + 1));
    }
}

void TznCSVFileParser::ProcessarLinhas()
{
    // An empty file leaves no rows of the file read before.
    TDataSet &t = NovaMemTable();
    if (Lines.isEmpty())
        return;
    QStringList celulas;
    SepararLinha(Delimiter, Lines.first(), celulas);
    CriarColunas(celulas);
    if (FirstLineAsCols)
        Lines.removeFirst();
    t.open();
    t.disableControls();
    const int colunas = t.fieldCount();
    for (const QString &linha : std::as_const(Lines)) {
        // A blank line would become a record of nothing but nulls: a payee made of defaults.
        if (QStringView(linha).trimmed().isEmpty())
            continue;
        SepararLinha(Delimiter, linha, celulas);
        t.append();
        for (int c = 0; c < colunas && c < celulas.size(); ++c)
            t.field(c).setAsString(celulas.at(c).trimmed());
        t.post();
    }
    t.enableControls();
    t.first();
}
