#pragma once
// The ";"-separated text file of an exported list: one header line of captions, one line
// per row, CR LF, Windows-1252 (a character outside it becomes "?"). Money is written
// "1234,56" without thousands, dates dd/MM/yyyy. A text cell that starts like a formula
// gets a leading "'", so that a spreadsheet opening the file does not run it.

#include "import/TabelaExportacao.h"

#include <QString>
#include <QStringView>
#include <QVariant>

namespace EscritaCsv {

// A field as it stands between separators: in double quotes, with its own quotes doubled,
// when it holds a ";", a double quote or a line break, or always when aSempreAspas.
QString Campo(QStringView aTexto, bool aSempreAspas = false);
// A cell's text before quoting, by its column's kind; empty for a null value.
QString TextoCelula(const QVariant &aValor, const TColunaExportacao &aColuna);
// The whole file as text.
QString Texto(const TTabelaExportacao &aTabela);
// Writes the file, replacing it only once complete; TextFile::Error when it cannot.
void Gravar(const QString &aArquivo, const TTabelaExportacao &aTabela);

} // namespace EscritaCsv
