/*
 * Converts transfer amounts by multiplying or dividing by a quote, where the inverted flag picks
 * the operation and Origem undoes Destino. With stored quotes 1 and 5, the plain quote is 5 and
 * 100 / 5 = 20; the inverted one is 0.2 and 100 x 0.2 = 20.
 */
#include "accounts/ConversaoMoeda.h"

namespace ConversaoMoeda {

Money CotacaoValida(Money aCotacao) { return aCotacao > Money() ? aCotacao : Money::fromInt(1); }

Money Cotacao(Money aCotacaoOrig, Money aCotacaoDest, bool Invertida)
{
    const Money orig = CotacaoValida(aCotacaoOrig);
    const Money dest = CotacaoValida(aCotacaoDest);
    // Four decimals make the two directions differ slightly: for quotes 1 and 3 the inverted quote
    // is 0.3333, turning 100 into 33.33, while dividing by 3 gives 33.3333.
    return Invertida ? orig / dest : dest / orig;
}

Money Destino(Money aOrigem, Money aCotacao, bool Invertida)
{
    if (aCotacao <= Money())
        return aOrigem;
    return Invertida ? aOrigem * aCotacao : aOrigem / aCotacao;
}

Money Origem(Money aDestino, Money aCotacao, bool Invertida)
{
    if (aCotacao <= Money())
        return aDestino;
    return Invertida ? aDestino / aCotacao : aDestino * aCotacao;
}

namespace {
bool semRegra(const QVariant &t) { return !t.isValid() || t.isNull(); }
} // namespace

Money Recebido(Money aValor, Money aCotacao, const QVariant &aTransferencia)
{
    if (semRegra(aTransferencia))
        return aValor;
    const int regra = aTransferencia.toInt();
    if (regra != 0 && regra != 1)
        return Money();
    return Destino(aValor, CotacaoValida(aCotacao), regra == 1);
}

Money Enviado(Money aRecebido, Money aCotacao, const QVariant &aTransferencia)
{
    if (semRegra(aTransferencia))
        return aRecebido;
    return Origem(aRecebido, CotacaoValida(aCotacao), aTransferencia.toInt() != 0);
}

} // namespace ConversaoMoeda
