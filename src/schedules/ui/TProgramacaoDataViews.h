#pragma once
// The grid styles of the schedules lists: groups by kind and by due date, payables in red,
// cancelled rows struck out, the balance area and the footer.

#include "kit/GridView.h"

class TProgramacaoDataViews
{
public:
    struct TEstilos
    {
        kit::CellStyle stGrupoTipoConta, stProgRed, stGrupoParaHoje, stGrupoVencidos, stGrupoProximos, stProgNormal,
            stFooter, stGrupoPagar, stGrupoReceber, stProgCancelado, stAreaSaldo;
    };
    static const TEstilos &Estilos();
};
