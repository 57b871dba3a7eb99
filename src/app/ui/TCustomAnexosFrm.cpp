#include "app/ui/TCustomAnexosFrm.h"

namespace {
IAnexosProvider *g_provider = nullptr;
} // namespace

void SetAnexosProvider(IAnexosProvider *aProvider)
{
    g_provider = aProvider;
}

IAnexosProvider *AnexosProvider()
{
    return g_provider;
}

TCustomAnexosFrm::TCustomAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar)
    : TModelFrame(anOwner, anOwner), FTableName(aTableName), FRelID(aRelID), FPodeEditar(aPodeEditar),
      FContentParent(anOwner)
{
}

void TCustomAnexosFrm::SetContentParent(QWidget *value)
{
    FContentParent = value;
    setParent(value);
}

void TCustomAnexosFrm::CarregarAnexos()
{
}

void TCustomAnexosFrm::AtualizarFrame()
{
    CarregarAnexos();
}

void TCustomAnexosFrm::ExibirAvisoAnexos()
{
}

void TCustomAnexosFrm::TerminarAvisoAnexos()
{
}

bool TCustomAnexosFrm::TemAnexos()
{
    return false;
}
