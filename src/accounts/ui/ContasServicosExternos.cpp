/*
 * Keeps the one service table, created empty on the first call.
 */
#include "accounts/ui/ContasServicosExternos.h"

TServicosExternosContas &ServicosExternosContas()
{
    static TServicosExternosContas servicos;
    return servicos;
}
