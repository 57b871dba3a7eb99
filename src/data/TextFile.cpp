/*
 * Converts text files between bytes and QString in the encodings Encoding lists, with its own
 * Windows-1252 and UTF-7 converters and Qt's for UTF-8 and UTF-16. Reading goes from readBytes
 * through detect and decodeAs to, for lists, splitLines; writing goes from writeLines through
 * write and encode to a QSaveFile. File failures are raised as Error, while characters that do not
 * fit the target are replaced and raise nothing. The functions keep no state between calls.
 */
#include "data/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextFile {

namespace {

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves undefined map to the
// C1 control of the same number, as Windows itself does, so they survive a round trip.
const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char toCp1252(char16_t c)
{
    // Outside 0x80..0x9F the code page and Unicode share the same numbers. Inside it the table is
    // searched: U+20AC is found at index 0 and gives byte 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == c)
            return char(0x80 + i);
    // Anything not found ends here, including U+0080, which the table does not hold.
    return '?';
}

QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding e)
{
    // Each call stands alone: Stateless keeps no partial character for a later call.
    QStringDecoder decoder(e, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString fileError(const QString &what, const QString &path, const QString &reason)
{
    // what is the verb of the sentence ("abrir", "ler"). The three-argument arg() fills all places
    // in one pass, so a "%3" inside a path stays as it is.
    return QStringLiteral("Não foi possível %1 o arquivo \"%2\".\n%3").arg(what, path, reason);
}

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    // One byte always gives one QChar, so the buffer can be left uninitialised: the loop writes
    // every position.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        // Byte 0x80 takes entry 0, U+20AC; byte 0xE7 lies outside the table's range and is U+00E7
        // directly.
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(cp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out;
    // Enough for the worst case, since a character gives at most one byte per UTF-16 unit.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character outside the Basic Multilingual Plane is one "?", not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        // For a surrogate pair c is still the high half, which the table lacks, so the pair
        // becomes its single "?".
        out += toCp1252(c);
    }
    return out;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len;
        char32_t cp;
        // The lead byte gives the length and the first bits. 0xC0 and 0xC1 could only start
        // overlong forms, and 0xF5 upwards would pass U+10FFFF, so they fall to the last branch.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
        else return false;
        // A sequence cut off at the end of the data is invalid; this also keeps the loop below
        // within the buffer.
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The range can only be judged on the finished value: E0 80 80 is an overlong zero, and ED
        // A0 80 gives the surrogate 0xD800.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

Encoding detect(QByteArrayView bytes)
{
    // Marks are tested first, because a file starting with EF BB BF would otherwise pass as plain
    // UTF-8 and lose the record of its mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    bool ascii = true;
    for (char c : bytes)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII counts as Windows-1252, which reads it identically. "é" stored as C3 A9 is valid
    // UTF-8, whereas a lone E9 at the end is a cut-off sequence and so means Windows-1252.
    return !ascii && isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decodeAs(QByteArrayView bytes, Encoding encoding)
{
    QString text;
    switch (encoding) {
    case Encoding::Windows1252:
        return fromWindows1252(bytes);
    case Encoding::Ascii: {
        text.resize(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = uchar(bytes[i]) >= 0x80 ? QChar(u'?') : QChar(uchar(bytes[i]));
        return text;
    }
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        // The mark is optional in both cases, so choosing either UTF-8 entry reads the same text.
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
        break;
    case Encoding::Utf16LE:
        text = decodeUtf16(bytes.startsWith("\xFF\xFE") ? bytes.sliced(2) : bytes, QStringConverter::Utf16LE);
        break;
    case Encoding::Utf16BE:
        text = decodeUtf16(bytes.startsWith("\xFE\xFF") ? bytes.sliced(2) : bytes, QStringConverter::Utf16BE);
        break;
    case Encoding::Utf7:
        text = fromUtf7(bytes);
        break;
    }
    // Catches a mark that appears only after decoding, such as UTF-7 "+/v8-", which decodes to
    // U+FEFF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString decode(const QByteArray &bytes, Encoding *detected)
{
    const Encoding e = detect(bytes);
    if (detected)
        *detected = e;
    return decodeAs(bytes, e);
}

namespace {

const char Base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(uchar c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // Every other byte, "-" and "=" included, gives -1, which ends a shifted run in fromUtf7.
    return -1;
}

// Characters written as themselves: RFC 2152's direct and optional direct characters, less
// the ones mail gateways mangle.
bool utf7Direct(char16_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ')
        return true;
    if (c < 0x21 || c > 0x7E)
        return false;
    return c != u'+' && c != u'\\' && c != u'~';
}

} // namespace

QString fromUtf7(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const uchar c = uchar(bytes[i]);
        if (c != '+') {
            // UTF-7 is a seven-bit form, so a higher byte outside a run becomes the replacement
            // character.
            out += c < 0x80 ? QChar(c) : QChar(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        ++i;
        if (i < n && bytes[i] == '-') {  // "+-" is a plus sign
            out += u'+';
            ++i;
            continue;
        }
        // A shifted run: base64 of UTF-16 big-endian units; leftover bits are padding.
        quint32 bits = 0;
        // count is how many low bits of bits are not yet output. It stays below 16 between rounds
        // and peaks at 21, so 32 bits suffice and older bits may shift out. "+AOk-" gives 0, 14,
        // 36: 18 bits, whose top 16 are 0x00E9, "é", with two left as padding.
        int count = 0;
        while (i < n) {
            const int v = base64Value(uchar(bytes[i]));
            if (v < 0)
                break;
            bits = (bits << 6) | quint32(v);
            count += 6;
            if (count >= 16) {
                count -= 16;
                out += QChar(char16_t((bits >> count) & 0xFFFF));
            }
            ++i;
        }
        // Any other byte that ended the run is left for the outer loop to read as itself.
        if (i < n && bytes[i] == '-')  // the run's end mark is absorbed
            ++i;
    }
    return out;
}

QByteArray toUtf7(QStringView text)
{
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char16_t c = text[i].unicode();
        // Tested before anything else, as a bare "+" would open a shifted run.
        if (c == u'+') {
            out += "+-";
            ++i;
            continue;
        }
        if (utf7Direct(c)) {
            out += char(c);
            ++i;
            continue;
        }
        out += '+';
        quint32 bits = 0;
        int count = 0;
        // The run takes in all consecutive characters that need encoding. It stops at "+", which
        // has its own form above.
        while (i < n && !utf7Direct(text[i].unicode()) && text[i] != u'+') {
            // At most four bits are pending here, so adding sixteen fits easily. "é" (0x00E9)
            // gives A and O, and leaves four bits.
            bits = (bits << 16) | text[i].unicode();
            count += 16;
            while (count >= 6) {
                count -= 6;
                out += Base64[(bits >> count) & 0x3F];
            }
            ++i;
        }
        // Leftover bits are filled with zeros on the right to make a last digit: the four bits of
        // "é" shift by two to 36, "k", giving "+AOk-".
        if (count > 0)
            out += Base64[(bits << (6 - count)) & 0x3F];
        // Always written, so that a literal "-" or a base64 letter following in the text is not
        // taken as part of the run.
        out += '-';
    }
    return out;
}

QByteArray encode(QStringView text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Windows1252:
        return toWindows1252(text);
    case Encoding::Ascii: {
        // Filled with "?" beforehand, so only the seven-bit characters need to be stored. Every
        // UTF-16 unit gives one byte.
        QByteArray out(text.size(), '?');
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].unicode() < 0x80)
                out[i] = char(text[i].unicode());
        return out;
    }
    case Encoding::Utf7:
        return toUtf7(text);
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    }
    return {};
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start).toString());
            // CR LF is one break: in "a\r\nb" the LF is skipped and the next line starts at index
            // 3. Two breaks in a row still give an empty line between them.
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break is a line of its own; empty text gives an empty list.
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(fileError(QStringLiteral("abrir"), path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got without signalling a failure, so the error state has to be
    // asked for.
    if (file.error() != QFileDevice::NoError)
        throw Error(fileError(QStringLiteral("ler"), path, file.errorString()));
    return bytes;
}

QString read(const QString &path, Encoding *detected)
{
    return decode(readBytes(path), detected);
}

QStringList readLines(const QString &path, Encoding *detected)
{
    return splitLines(read(path, detected));
}

void write(const QString &path, QStringView text, Encoding encoding)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(fileError(QStringLiteral("criar"), path, file.errorString()));
    const QByteArray bytes = encode(text, encoding);
    // A short write skips commit(), and the QSaveFile then discards its temporary file when
    // destroyed.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(fileError(QStringLiteral("gravar"), path, file.errorString()));
}

void writeLines(const QString &path, const QStringList &lines, Encoding encoding, QStringView lineBreak)
{
    QString text;
    // The break after the last line matches splitLines, so a list read back has the same count,
    // unless an entry itself contains a break.
    for (const QString &line : lines) {
        text += line;
        text += lineBreak;
    }
    write(path, text, encoding);
}

} // namespace TextFile
