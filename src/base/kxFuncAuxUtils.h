#pragma once
// Stateless text routines shared by every subsystem: CPF and CNPJ numbers (format, clean,
// check digits), accent removal, splitting and capitalising text, and nullable values
// read from datasets turned into numbers. No widgets, no database.

#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// "999.999.999-99"; text that already holds a "." comes back unchanged.
QString FormatarCPF(const QString &aCPF);
// "99.999.999/9999-99"; text that already holds a "." comes back unchanged.
QString FormatarCNPJ(const QString &aCNPJ);
// Removes every ".", "/" and "-".
void RemoverPontuacao(QString &aText);
// The text without any ".", "-", "/" and "\".
QString LimparDocumento(const QString &aText);
// aCPF = the text without "." and "-"; true when exactly 11 characters remain.
bool LimparCPF(const QString &aText, QString &aCPF);
bool ValidarCPF(const QString &aCPF);
// Digits-only CNPJs, and the letters-and-digits form (A-Z in the first twelve characters).
bool ValidarCNPJ(const QString &aCNPJ);
QString RemoverAcentos(const QString &aText);
QString IfThenStr(bool aCondition, const QString &aTrue, const QString &aFalse);
// Clears aList and fills it with the parts of aText between delimiters. A part that begins with a
// double quote runs to its closing quote ("" inside stands for one); a final delimiter gives a
// last, empty part.
void SepararTexto(QChar aDelimiter, const QString &aText, QStringList &aList);
// The text preceded by aCount blanks (none for 0 or less).
QString EspacosAEsquerda(int aCount, const QString &aText);
// Every blank-separated word with its first letter a-z upper-case and A-Z lowered after it.
QString PrimeirasMaiusculas(const QString &aText);
// -1 for a null value, otherwise the value as an integer. A value that is not a whole number
// (text that is not one, a number past the int range) raises std::invalid_argument.
int VarToIntDef(const QVariant &aValue);
// 0 for a null value, otherwise the value as a money amount (text in Brazilian form).
// A value that is not a number raises std::invalid_argument.
Money VarToCurrencyDef(const QVariant &aValue);
