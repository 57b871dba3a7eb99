#include "app/ui/TCustomAnexosFrm.h"

#include "contacts/TAnexosData.h"
#include "contacts/ui/TAnexosFrm.h"

namespace {

IAnexosProvider *g_provider = nullptr;

class AnexosDoModulo : public IAnexosProvider
{
public:
    TCustomAnexosFrm *CriarAnexosFrame(TTipoAnexos, QWidget *anOwner, const QString &aTableName, int aRelID,
                                       bool aPodeEditar) override
    {
        return AnexosData ? new TAnexosFrm(anOwner, aTableName, aRelID, aPodeEditar) : nullptr;
    }
    bool AddArquivos(int aRelID, const QStringList &FileNames) override
    {
        return AnexosData && AnexosData->AddArquivos(aRelID, FileNames);
    }
};

} // namespace

void SetAnexosProvider(IAnexosProvider *aProvider)
{
    g_provider = aProvider;
}

IAnexosProvider *AnexosProvider()
{
    static AnexosDoModulo modulo;
    return g_provider ? g_provider : &modulo;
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
