#pragma once
// The shared account view (ContaData->qrViewConta) as a dialog found it, so that the dialog
// can open it its own way and put it back when it goes.

#include <QVariant>
#include <optional>

class TViewContaGuardada
{
public:
    // Notes whether the view is open and its condition; nothing without ContaData.
    void Guardar();
    // Puts the view back as noted, once; a view that cannot be reopened is left closed for
    // whoever needs it next to open.
    void Restaurar();

private:
    std::optional<bool> FAtiva;
    QVariant FCondicao;
};
