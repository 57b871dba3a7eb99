/*
 * Filters what is typed into value and date fields, and shows warnings on a field through its
 * tooltip. The validators check only the form of the text and accept unfinished input, empty text
 * included, so the final text still has to be converted and checked by the caller. A warning lives
 * in dynamic properties of the widget until LimparAvisoCampo removes it and puts the widget's own
 * tooltip back.
 */
#include "kit/CampoValidado.h"

#include <QToolTip>
#include <QWidget>

namespace kit {

namespace {
const char *const DicaPropria = "kitDicaPropria";
const char *const Aviso = "kitAvisoCampo";
}

QValidator::State TValidadorValor::validate(QString &anInput, int &aPos) const
{
    Q_UNUSED(aPos);
    bool virgula = false, numero = false, sinal = false, abre = false, fecha = false;
    for (qsizetype i = 0; i < anInput.size(); ++i) {
        const QChar c = anInput.at(i);
        if (fecha && c != u' ')
            return Invalid;  // nothing after the closing parenthesis
        // isDigit alone also accepts the digits of other scripts.
        if (c.isDigit() && c.unicode() < 128) {
            numero = true;
        } else if (c == u',') {
            if (virgula)
                return Invalid;
            virgula = numero = true;
        } else if (c == u'.') {
            // Points may stand anywhere before the comma, with no check of grouping: "1.234,56"
            // passes, "1,234.56" stops at the point.
            if (virgula)
                return Invalid;
            numero = true;
        } else if (c == u'-' || c == u'+') {
            // One sign, in front of the number.
            if (numero || sinal || abre)
                return Invalid;
            sinal = true;
        } else if (c == u'(') {
            // A negative in parentheses, as the screens show it.
            if (numero || sinal || abre)
                return Invalid;
            abre = true;
        } else if (c == u')') {
            if (!abre || !numero)
                return Invalid;
            fecha = true;
        } else if (c != u' ') {
            return Invalid;
        }
    }
    return Acceptable;
}

QValidator::State TValidadorData::validate(QString &anInput, int &aPos) const
{
    Q_UNUSED(aPos);
    const QString t = anInput.trimmed();
    const QStringList partes = t.split(u'/');
    if (partes.size() > 3)
        return Invalid;
    const int maximos[] = {2, 2, 4};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QString &p = partes.at(i);
        // Only lengths and digits count: "1/2" and "99/99/9999" pass, "123/1" does not.
        if (p.size() > maximos[i])
            return Invalid;
        for (const QChar c : p)
            if (!c.isDigit() || c.unicode() >= 128)
                return Invalid;
    }
    return Acceptable;
}

void AvisarCampo(QWidget *aCampo, const QString &aTexto)
{
    if (!aCampo)
        return;
    // Saved on the first warning only; a second one would otherwise store the first warning's text
    // as the widget's own tooltip.
    if (!aCampo->property(Aviso).isValid())
        aCampo->setProperty(DicaPropria, aCampo->toolTip());
    aCampo->setProperty(Aviso, aTexto);
    aCampo->setToolTip(aTexto);
    if (aCampo->isVisible())
        QToolTip::showText(aCampo->mapToGlobal(QPoint(0, aCampo->height())), aTexto, aCampo);
}

void LimparAvisoCampo(QWidget *aCampo)
{
    if (!aCampo || !aCampo->property(Aviso).isValid())
        return;
    aCampo->setToolTip(aCampo->property(DicaPropria).toString());
    // An invalid QVariant removes the property, so the next warning saves the tooltip afresh.
    aCampo->setProperty(Aviso, QVariant());
    aCampo->setProperty(DicaPropria, QVariant());
}

QString AvisoCampo(const QWidget *aCampo)
{
    return aCampo ? aCampo->property(Aviso).toString() : QString();
}

QString AvisoValorInvalido(const QString &aDigitado)
{
    return QStringLiteral("\"%1\" não é um valor válido; o campo voltou ao valor anterior.").arg(aDigitado.trimmed());
}

QString AvisoDataInvalida(const QString &aDigitado)
{
    return QStringLiteral("\"%1\" não é uma data válida (dd/mm/aaaa); o campo voltou à data anterior.")
        .arg(aDigitado.trimmed());
}

} // namespace kit
