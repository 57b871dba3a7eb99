/*
 * Keeps one registration for the whole program; registering again replaces it entirely.
 */
#include "accounts/ReciboLancamento.h"

namespace {
TReciboLancamento g_recibo;
}

void RegistrarReciboLancamento(const TReciboLancamento &aRecibo) { g_recibo = aRecibo; }

const TReciboLancamento &ReciboLancamento() { return g_recibo; }
