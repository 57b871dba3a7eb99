#pragma once
// The statement readers as the import module sets them up (their columns), and a plain
// text dump of a reader's rows for tests and the import-dump tool.

#include <QObject>
#include <QString>

class Money;

class TImportacao;
class TImportacaoCSV;
class TImportacaoTxt;
class TImportacaoOFX;
class TImportacaoOFC;
class TImportacaoQIF;

namespace LeitoresExtrato {

TImportacaoTxt *NovoLeitorTxt(QObject *owner = nullptr);
TImportacaoCSV *NovoLeitorCSV(QObject *owner = nullptr);
TImportacaoOFX *NovoLeitorOFX(QObject *owner = nullptr);
TImportacaoOFC *NovoLeitorOFC(QObject *owner = nullptr);
TImportacaoQIF *NovoLeitorQIF(QObject *owner = nullptr);

// "txt", "csv", "ofx", "ofc" or "qif"; nullptr for any other.
TImportacao *NovoLeitor(const QString &aFormato, QObject *owner = nullptr);
// The format of a file by its extension ("" when none of the five).
QString FormatoPorExtensao(const QString &aArquivo);

// A header of column names, then one line per row, tab-separated in column order: dates
// yyyy-MM-dd, amounts with a point and two decimals (up to four when needed), nulls
// empty, tabs and line breaks in text as a blank. Every line ends with "\n".
QString Dump(const TImportacao &aLeitor);
// An amount as the dumps write it: a point, two decimals, up to four when needed.
QString TextoValor(Money aValor);

// Reads aArquivo in aFormato ("" for by extension) and dumps it; a text file that is an
// OFX statement is read as OFX. Raises what the reader raises.
QString LerEDump(const QString &aArquivo, QString aFormato = {});

} // namespace LeitoresExtrato
