#include "accounts/TViewContaGuardada.h"

#include "accounts/TContaData.h"
#include "data/THIBQuery.h"

void TViewContaGuardada::Guardar()
{
    if (!ContaData)
        return;
    THIBQuery &v = *ContaData->qrViewConta;
    FAtiva = v.active();
    FCondicao = v.MacroByName(QStringLiteral("Condition1")).value();
}

void TViewContaGuardada::Restaurar()
{
    if (!ContaData || !FAtiva.has_value())
        return;
    const bool ativa = *FAtiva;
    FAtiva.reset();
    try {
        THIBQuery &v = *ContaData->qrViewConta;
        v.close();
        if (ativa) {
            v.MacroByName(QStringLiteral("Condition1")).setValue(FCondicao);
            v.open();
        }
    } catch (...) {
        // A view that cannot be reopened is opened again by whoever needs it next.
    }
}
