#pragma once
// The export of what a list screen shows: the grid's rows as the user sees them (its filter,
// sort and grouping order, every group expanded, read to the end when the rows come on
// demand), with every column the user may show or hide, saved as a spreadsheet or a
// ";"-separated file chosen in the shared save dialog, then opened.

#include "import/TabelaExportacao.h"

#include <QString>

#include <functional>

namespace kit {
class GridView;
}

class TExportacaoDataViews
{
public:
    // anExtension "xls" (written as .xlsx) or "csv"; aTitle the save dialog's title;
    // aNomeArquivo the base of the proposed name. Cancelling writes and shows nothing; a
    // file that cannot be written raises its error, with the cursor restored. The grid
    // is not changed.
    static void ExportarGrid(const QString &anExtension, const QString &aTitle, const QString &aNomeArquivo,
                             kit::GridView *aGrid);
    // The same for a table made only once the user has chosen the file.
    static void ExportarTabela(const QString &anExtension, const QString &aTitle, const QString &aNomeArquivo,
                               const std::function<TTabelaExportacao()> &aMontar);

    // The grid's rows in the order shown, with its visible columns and those offered for
    // showing, in the grid's column order.
    static TTabelaExportacao TabelaDaGrade(kit::GridView &aGrid);
};
