#pragma once
// Typed fields that refuse what cannot be a value at the keystroke, and say in the field's
// hint why a typed value was not taken when it is rejected on leaving the field.

#include <QString>
#include <QValidator>

class QWidget;

namespace kit {

// Amounts: digits, the thousands dots the field shows ("1.234,56"), one comma and a sign in
// front (or the parentheses of a negative). A letter, a second comma or a sign elsewhere is
// refused as typed.
class TValidadorValor : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &anInput, int &aPos) const override;
};

// Dates "dd/mm/aaaa" (also d/m/aa): digits and two slashes, at most 2, 2 and 4 digits.
class TValidadorData : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &anInput, int &aPos) const override;
};

// The field's hint tells why what was typed was not taken (shown at once, kept as its
// tooltip); LimparAvisoCampo gives the field its own hint back.
void AvisarCampo(QWidget *aCampo, const QString &aTexto);
void LimparAvisoCampo(QWidget *aCampo);
QString AvisoCampo(const QWidget *aCampo);

// The texts of a rejected amount and date.
QString AvisoValorInvalido(const QString &aDigitado);
QString AvisoDataInvalida(const QString &aDigitado);

} // namespace kit
