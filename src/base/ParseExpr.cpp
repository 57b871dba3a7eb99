/*
 * Evaluates typed arithmetic and writes the result as text. ParseExpr calls AvaliarExpressao,
 * which runs a Parser once over the text: each grammar level calls the next tighter one, hands its
 * value back through a reference and advances the shared position m_p. A false from one level goes
 * straight up, with no second attempt, until run turns it into nullopt. Undefined arithmetic is no
 * syntax error: it travels as NaN or infinity and is settled at the end.
 */
#include "base/ParseExpr.h"

#include <cmath>

namespace {

// Recursive descent over the grammar
//   expr   := term (('+' | '-') term)*
//   term   := unary (('*' | '/') unary)*
//   unary  := ('+' | '-') unary | power
//   power  := atom ('^' unary)?
//   atom   := number | '(' expr ')' | func '(' expr ')'
// A depth limit keeps a text of thousands of parentheses from exhausting the stack.
class Parser
{
public:
    explicit Parser(const QString &aText) : m_s(aText) {}

    std::optional<double> run()
    {
        double v = 0;
        if (!expr(v))
            return std::nullopt;
        skip();
        // Text left over is an error: "2 3" stops after the 2 with the position on the 3.
        if (m_p != m_s.size())
            return std::nullopt;
        return v;
    }

private:
    static constexpr int MaxDepth = 200;

    void skip()
    {
        while (m_p < m_s.size() && m_s[m_p].isSpace())
            ++m_p;
    }
    // The next character, with the typographic minus read as '-'.
    QChar peek()
    {
        skip();
        // At the end a null QChar comes back, which equals no operator or bracket, so callers need
        // no end test of their own.
        if (m_p >= m_s.size())
            return QChar();
        const QChar c = m_s[m_p];
        return c == QChar(0x2212) ? QChar(u'-') : c;
    }
    bool eat(char16_t c)
    {
        if (peek() != QChar(c))
            return false;
        ++m_p;
        return true;
    }

    bool expr(double &v)
    {
        // Each pair of parentheses costs two levels, one here and one in unary, so 99 nested pairs
        // still parse and the 100th goes past the limit.
        if (++m_depth > MaxDepth)
            return false;
        if (!term(v))
            return false;
        for (;;) {
            const QChar c = peek();
            if (c != u'+' && c != u'-')
                break;
            ++m_p;
            double r = 0;
            if (!term(r))
                return false;
            // Folding into v at each step makes the operators left-associative: 10-4-3 gives 3.
            v = c == u'+' ? v + r : v - r;
        }
        --m_depth;
        return true;
    }

    bool term(double &v)
    {
        if (!unary(v))
            return false;
        for (;;) {
            const QChar c = peek();
            if (c != u'*' && c != u'/')
                break;
            ++m_p;
            double r = 0;
            if (!unary(r))
                return false;
            // A zero divisor is not tested here; the floating-point result, infinity or NaN, is
            // caught in AvaliarExpressao.
            v = c == u'*' ? v * r : v / r;
        }
        return true;
    }

    bool unary(double &v)
    {
        if (++m_depth > MaxDepth)
            return false;
        const QChar c = peek();
        bool ok;
        if (c == u'-' || c == u'+') {
            ++m_p;
            // The operand takes in a whole power before the sign is applied, so -2^2 gives -4.
            ok = unary(v);
            if (ok && c == u'-')
                v = -v;
        } else {
            ok = power(v);
        }
        --m_depth;
        return ok;
    }

    bool power(double &v)
    {
        if (!atom(v))
            return false;
        if (eat(u'^')) {
            double e = 0;
            // Going back through unary allows a signed exponent, 2^-1 being 0.5, and takes a
            // further power first: 2^3^2 is 2^9 = 512.
            if (!unary(e))
                return false;
            v = std::pow(v, e);
        }
        return true;
    }

    bool atom(double &v)
    {
        const QChar c = peek();
        if (c == u'(') {
            ++m_p;
            return expr(v) && eat(u')');
        }
        if (c.isDigit() || c == u'.')
            return number(v);
        if (c.isLetter())
            return function(v);
        return false;
    }

    bool number(double &v)
    {
        const qsizetype start = m_p;
        bool ponto = false;
        bool digitos = false;
        while (m_p < m_s.size()) {
            const QChar c = m_s[m_p];
            // Only 0 to 9 count. A digit of another script passes isDigit in atom but ends the
            // loop at once, and the text is refused.
            if (c >= u'0' && c <= u'9')
                digitos = true;
            else if (c == u'.' && !ponto)
                ponto = true;
            else
                break;
            ++m_p;
        }
        if (!digitos)
            return false;
        bool ok = false;
        v = m_s.mid(start, m_p - start).toDouble(&ok);
        return ok;
    }

    bool function(double &v)
    {
        const qsizetype start = m_p;
        while (m_p < m_s.size() && m_s[m_p].isLetter())
            ++m_p;
        const QString nome = m_s.mid(start, m_p - start).toLower();
        if (nome != u"sqr" && nome != u"sqrt" && nome != u"round")
            return false;
        if (!eat(u'(') || !expr(v) || !eat(u')'))
            return false;
        if (nome == u"sqr")
            v = v * v;
        else if (nome == u"sqrt")
            v = v < 0 ? std::nan("") : std::sqrt(v);
        else
            v = std::round(v);  // halves away from zero
        return true;
    }

    // A reference, so the text must outlive the parser.
    const QString &m_s;
    qsizetype m_p = 0;
    // Counts the open expr and unary calls. Failing paths leave it raised, which is harmless only
    // because a failure ends the whole run.
    int m_depth = 0;
};

} // namespace

std::optional<double> AvaliarExpressao(const QString &aExpr)
{
    std::optional<double> v = Parser(aExpr).run();
    if (v && !std::isfinite(*v))
        return std::nan("");
    return v;
}

std::optional<QString> ParseExpr(const QString &aExpr)
{
    const std::optional<double> v = AvaliarExpressao(aExpr);
    if (!v)
        return std::nullopt;
    if (std::isnan(*v))
        return QStringLiteral("NAN");
    // round(-0.4) and the like give -0, which reads as 0.
    const double valor = *v == 0 ? 0.0 : *v;
    // asprintf writes "." whatever the locale, so there is one known mark to replace: 1/3 gives
    // 0,3333333333.
    return QString::asprintf("%.10g", valor).replace(u'.', u',');
}
