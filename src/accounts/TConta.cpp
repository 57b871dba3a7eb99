/*
 * Builds an account object from its id and name.
 */
#include "accounts/TConta.h"

std::unique_ptr<TConta> TConta::Create(int anId, const QString &aNome)
{
    std::unique_ptr<TConta> c = TznEntity::Create<TConta>(anId);
    c->FNome = aNome;
    return c;
}
