#pragma once
// Any CSV file with a header row: each header cell is matched (blanks around it dropped,
// letter case ignored, accents significant) against the columns' MapFields, and every
// following line that is not blank becomes one row.

#include "import/TImportacao.h"

class TImportacaoCSV : public TImportacao
{
    Q_OBJECT
public:
    using TImportacao::TImportacao;

    // The cells of the header line, and for each the column it maps to, or the cell's
    // text followed by "_not_found".
    QStringList FHeaderCols;
    QStringList FMappedCols;

    // Columns a file must map, each row filling them (the statement reader: DATA and
    // VALOR); a header without them raises FaltaColunas.
    QStringList ColunasExigidas;
    QString FaltaColunas;

    // The file line (first line 1) each row came from, in the rows' order.
    QList<int> LinhasDosRegistros;

    // The separator actually used: the delimiter, or a tab or "," when the header holds
    // no delimiter but one of these.
    QChar SeparadorUsado() const { return FSeparador; }

protected:
    void LerLinhas() override;

private:
    QChar FSeparador;
};
