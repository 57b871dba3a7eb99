/*
 * Reads a file into Lines and hands them to the descendant's ProcessarLinhas. Both OpenFile forms
 * end in the same sequence; the one without an argument first detects the encoding.
 */
#include "import/TznTextFileParser.h"

#include "import/TImportacao.h"

#include <QFileInfo>

TznTextFileParser::TznTextFileParser() : FMemTable(std::make_unique<TDataSet>()) {}

TznTextFileParser::~TznTextFileParser() = default;

void TznTextFileParser::DetectarEncoding()
{
    try {
        FileEncoding = TextFile::detect(TextFile::readBytes(FileName));
    } catch (const TextFile::Error &) {
        // CarregarLinhas tells what is wrong with the file.
    }
}

void TznTextFileParser::CarregarLinhas()
{
    if (!QFileInfo(FileName).isFile())
        throw TextFile::Error(QStringLiteral("File not found: ") + FileName);
    Lines = TextFile::splitLines(TextFile::decodeAs(TextFile::readBytes(FileName), FileEncoding));
}

void TznTextFileParser::SepararLinha(QChar aDelimiter, const QString &aLine, QStringList &aList)
{
    TImportacao::SepararCampos(aLine, aList, aDelimiter);
}

bool TznTextFileParser::OpenFile()
{
    DetectarEncoding();
    return OpenFile(FileEncoding);
}

bool TznTextFileParser::OpenFile(TextFile::Encoding anEncoding)
{
    FileEncoding = anEncoding;
    // Emptied before reading, so after a failed reading EmptyFile is true and no lines of the
    // former file remain.
    Lines.clear();
    CarregarLinhas();
    ProcessarLinhas();
    return true;
}

TDataSet &TznTextFileParser::NovaMemTable()
{
    // The former table is destroyed here: references taken from MemTable, and views on it, must be
    // dropped before a new reading.
    FMemTable = std::make_unique<TDataSet>();
    return *FMemTable;
}
