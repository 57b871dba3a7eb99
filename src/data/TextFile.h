#pragma once
// Text files as the Windows programs of our users write them: Windows-1252 unless the file
// starts with a UTF-8 or UTF-16 byte-order mark, or is valid UTF-8 with non-ASCII bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace TextFile {

enum class Encoding {
    Windows1252,
    Utf8,      // no byte-order mark
    Utf8Bom,
    Utf16LE,   // written with its byte-order mark
    Utf16BE,
    Ascii,     // seven bits: every byte above 127 reads as "?"
    Utf7,      // RFC 2152
};

// A file that cannot be read or written; what() is the Portuguese message (UTF-8).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Bytes to text by the rule above; the byte-order mark is not part of the text.
QString decode(const QByteArray &bytes, Encoding *detected = nullptr);
// The encoding the rule above gives the bytes (never Ascii or Utf7).
Encoding detect(QByteArrayView bytes);
// Bytes to text in the encoding the user chose; a byte-order mark at the start is dropped.
QString decodeAs(QByteArrayView bytes, Encoding encoding);
QString fromUtf7(QByteArrayView bytes);
QByteArray toUtf7(QStringView text);
// Text to bytes, with the byte-order mark the encoding carries. In Windows-1252 a character
// the code page lacks becomes "?".
QByteArray encode(QStringView text, Encoding encoding = Encoding::Windows1252);

QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(QStringView text);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

// Lines split at CR LF, LF or CR; a final line break does not add an empty line.
QStringList splitLines(QStringView text);

QString read(const QString &path, Encoding *detected = nullptr);
QByteArray readBytes(const QString &path);
QStringList readLines(const QString &path, Encoding *detected = nullptr);
// The file is replaced only once everything is written (a failure leaves the old one).
void write(const QString &path, QStringView text, Encoding encoding = Encoding::Windows1252);
// Every line followed by the line break (CR LF by default, as Windows programs expect).
void writeLines(const QString &path, const QStringList &lines, Encoding encoding = Encoding::Windows1252,
                QStringView lineBreak = u"\r\n");

} // namespace TextFile
