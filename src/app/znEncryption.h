#pragma once
// Password coding of the data file: e-mail account passwords are kept as 6-bit digits
// written in the program's own 64-character alphabet (a reversible coding, not a cipher),
// and the access password as its MD5 digest.

#include <QString>
#include <stdexcept>

// Raised by DecodeText6 for a character outside the alphabet.
class EDecodeText6 : public std::runtime_error
{
public:
    EDecodeText6();
    QString message() const;
};

// Each character is taken as one 8-bit code; a character above 255 is coded as "?",
// as the data file's character set stores it.
QString EncodeText6(const QString &aText);
// Raises EDecodeText6 when aText holds a character outside the alphabet.
QString DecodeText6(const QString &aText);

// The MD5 digest of the text's characters as 7-bit ASCII bytes (a character outside
// ASCII counts as "?"), written as 32 upper-case hexadecimal digits.
QString MD5Hex(const QString &aText);

// The coding's alphabet: digit value v is the character at position v.
extern const QString Text6Alphabet;
