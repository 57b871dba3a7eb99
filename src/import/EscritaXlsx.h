#pragma once
// An exported list as an Excel workbook (.xlsx) of one sheet: a bold header row of
// captions, frozen and with an autofilter, then one row per row of the list. Cells are
// typed: numbers as numbers in their column's format (money "#,##0.00"), dates as dates
// shown dd/mm/yyyy, text as strings (never formulas).

#include "import/TabelaExportacao.h"

#include <QString>

namespace EscritaXlsx {

// Writes the workbook beside the file and puts it in its place once complete, so a failed
// export leaves any earlier file whole; TextFile::Error when it cannot be written.
void Gravar(const QString &aArquivo, const TTabelaExportacao &aTabela);

} // namespace EscritaXlsx
