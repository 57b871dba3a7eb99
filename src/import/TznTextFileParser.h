#pragma once
// A delimited text file read into a memory table of text columns, one record per line:
// the base reads the lines in the file's encoding; a descendant turns them into records.

#include "data/DataSet.h"
#include "data/TextFile.h"

#include <QString>
#include <QStringList>
#include <memory>

class TznTextFileParser
{
public:
    TznTextFileParser();
    virtual ~TznTextFileParser();
    TznTextFileParser(const TznTextFileParser &) = delete;
    TznTextFileParser &operator=(const TznTextFileParser &) = delete;

    QString FileName;
    TextFile::Encoding FileEncoding = TextFile::Encoding::Windows1252;
    bool FirstLineAsCols = true;
    QStringList Lines;

    // The parsed rows; remade (columns included) by every reading.
    TDataSet &MemTable() const { return *FMemTable; }

    // The encoding from the byte-order mark, else UTF-8 when the file is valid UTF-8 with
    // bytes above 127, else ANSI (Windows-1252). A file that cannot be read leaves it as it is.
    virtual void DetectarEncoding();
    // Raises "File not found: " and the name for a missing file; else reads Lines.
    virtual void CarregarLinhas();
    // The line's cells at the delimiter (blanks are not separators); a cell in double
    // quotes may hold the delimiter.
    virtual void SepararLinha(QChar aDelimiter, const QString &aLine, QStringList &aList);
    // Lines to records; nothing in the base.
    virtual void ProcessarLinhas() {}

    // Detects the encoding and reads the file with it.
    bool OpenFile();
    bool OpenFile(TextFile::Encoding anEncoding);
    bool EmptyFile() const { return Lines.isEmpty(); }

protected:
    // A new, empty memory table in place of the old one.
    TDataSet &NovaMemTable();

private:
    std::unique_ptr<TDataSet> FMemTable;
};
