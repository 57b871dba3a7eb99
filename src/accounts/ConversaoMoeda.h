#pragma once
// The arithmetic of a transfer between accounts of different currencies: the quote between
// two currencies from their stored quotes, one side's value from the other's, and how a
// stored transfer's received amount follows from VALOR, COTACAO and TRANSFERENCIA. Quotes
// and values are Money (four decimals).

#include "data/Money.h"

#include <QVariant>

namespace ConversaoMoeda {

// A stored quote of 0 or less counts as 1 (a zero quote would break every division by it).
Money CotacaoValida(Money aCotacao);

// The quote between two currencies from their stored quotes: Invertida false gives the
// price of one unit of the destination currency in the origin currency (destination /
// origin), true the price of one unit of the origin currency in the destination currency.
Money Cotacao(Money aCotacaoOrig, Money aCotacaoDest, bool Invertida);

// The destination value: origin x quote when Invertida, origin / quote otherwise; a quote
// of 0 or less leaves the value as it is.
Money Destino(Money aOrigem, Money aCotacao, bool Invertida);
// The origin value back from the destination value (the inverse of Destino, same guard).
Money Origem(Money aDestino, Money aCotacao, bool Invertida);

// A stored transfer seen from its receiving side: the amount received (TRANSFERENCIA 1
// VALOR x COTACAO, 0 VALOR / COTACAO, null VALOR as is, any other value nothing; COTACAO 0
// or less counts as 1), the rule of DBViews::SqlValorRecebido that every balance and total
// of the data file uses; and VALOR back from a received amount.
Money Recebido(Money aValor, Money aCotacao, const QVariant &aTransferencia);
Money Enviado(Money aRecebido, Money aCotacao, const QVariant &aTransferencia);

} // namespace ConversaoMoeda
