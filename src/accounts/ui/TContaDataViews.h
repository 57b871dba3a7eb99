#pragma once
// The grid pieces of the accounts module: the account lookup grid (tbvRepConta) over
// TContaData's qrViewConta, with the row and group styles of the account lists.

#include "kit/GridView.h"

class TContaDataViews
{
public:
    // Makes aView the account lookup grid over qrViewConta: accounts by name grouped by
    // TipoContaAgr, shown with the type's name, cards last, groups expanded, no header, the
    // row style of the last AbrirContaView (large rows after AbrirContaView(true, ...)).
    static void PrepararViewConta(kit::GridView *aView);

    // Grid styles of the account rows and groups, normal and large, and of notes.
    struct TEstilos
    {
        kit::CellStyle stContaDetalhe, stContaGrupo, stContaDetalhe2, stContaGrupo2, stObservacao;
    };
    static const TEstilos &Estilos();
};
