#pragma once
// Tag readers of OFX and OFC statements. They read tags, not lines: a tag may stand
// anywhere in the text (a block on one line, a minified file), in any letter case, closing
// tags too. Nothing is read before the start tag ("<OFX>", "<OFC>"); each transaction lies
// between "<STMTTRN>" and "</STMTTRN>". A value runs from its tag to the next "<" or the
// end of the line, blanks around it dropped and XML character references decoded.

#include "data/Money.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

struct TOFXItem
{
    QString MovType;   // TRNTYPE
    QDate MovDate;     // DTPOSTED
    Money Value;       // TRNAMT, signed as in the file
    QString Document;  // CHKNUM or CHECKNUM
    QString Desc;      // MEMO, or NAME when MEMO is absent or blank
    int Line = 0;      // where the block starts
};

struct TOFCItem
{
    int MovType = 0;   // TRNTYPE as a number, 0 when not one
    QDate MovDate;
    Money Value;
    QString Document;  // CHKNUM
    QString Desc;
    int Line = 0;
};

class TZqOFXReader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString OFXFile;

    // Reads OFXFile (false for a missing file) or the given lines; true when the text holds
    // the start tag. A block without DTPOSTED or TRNAMT, a bad date or amount and a block
    // left open raise EImportacao, and no item is kept.
    bool Process();
    bool Process(const QStringList &aLinhas);
    int Count() const { return int(FItems.size()); }
    const TOFXItem &Get(int i) const { return FItems.at(size_t(i)); }

private:
    std::vector<TOFXItem> FItems;
};

class TZqOFCReader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString OFCFile;

    bool Process();
    bool Process(const QStringList &aLinhas);
    int Count() const { return int(FItems.size()); }
    const TOFCItem &Get(int i) const { return FItems.at(size_t(i)); }

private:
    std::vector<TOFCItem> FItems;
};

namespace OfxTags {
// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#65;" and "&#x41;" decoded; any other "&" kept.
QString DecodificarEntidades(QStringView aTexto);
}
