/*
 * Hands out one shared, modifiable instance, built on the first call.
 */
#include "accounts/ContasServicosExternos.h"

TServicosExternosContas &ServicosExternosContas()
{
    static TServicosExternosContas servicos;
    return servicos;
}
