/*
 * Keeps one replaceable callback in a function-local static, built on first use, and forwards
 * calls to it when set.
 */
#include "accounts/VerLancamentos.h"

namespace {
TVerLancamentosDeCategoria &rotina()
{
    static TVerLancamentosDeCategoria r;
    return r;
}
} // namespace

void DefinirVerLancamentosDeCategoria(TVerLancamentosDeCategoria aRotina)
{
    rotina() = std::move(aRotina);
}

void VerLancamentosDeCategoria(int anOrigem, int anId, const QString &aNome)
{
    if (rotina())
        rotina()(anOrigem, anId, aNome);
}
