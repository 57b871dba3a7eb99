#pragma once
// A CSV file: one text column per cell of the first line (named by it when it heads the
// columns, else by the default caption and the column's number) and one record per
// further line.

#include "import/TznTextFileParser.h"

class TznCSVFileParser : public TznTextFileParser
{
public:
    QChar Delimiter = u';';
    QString DefColumnCaption = QStringLiteral("Column");

    // Cells are kept whole, trimmed (an empty one is null); cells beyond the first line's
    // columns are dropped; blank lines are no records.
    void ProcessarLinhas() override;
    virtual void CriarColunas(const QStringList &aHeader);
};
