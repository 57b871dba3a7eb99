#pragma once
// Which payee fields the configuration requires, and the pages of the settings dialog.
// Kept beside the configuration module, which fills it.

#include <QSet>

class TConfigCliFor
{
public:
    bool ContatoNotNull() const { return FContatoNotNull; }
    void SetContatoNotNull(bool value) { FContatoNotNull = value; }
    bool TelefoneNotNull() const { return FTelefoneNotNull; }
    void SetTelefoneNotNull(bool value) { FTelefoneNotNull = value; }
    bool EmailNotNull() const { return FEmailNotNull; }
    void SetEmailNotNull(bool value) { FEmailNotNull = value; }
    bool PlanContaNotNull() const { return FPlanContaNotNull; }
    void SetPlanContaNotNull(bool value) { FPlanContaNotNull = value; }
    bool CCustoNotNull() const { return FCCustoNotNull; }
    void SetCCustoNotNull(bool value) { FCCustoNotNull = value; }

private:
    bool FContatoNotNull = false;
    bool FTelefoneNotNull = false;
    bool FEmailNotNull = false;
    bool FPlanContaNotNull = false;
    bool FCCustoNotNull = false;
};

enum TConfigModule { cmGeral, cmClientes, cmComercial, cmEstoque, cmProdutos, cmFinanceiro, cmEmail, cmNfe };
using TConfigModules = QSet<TConfigModule>;
