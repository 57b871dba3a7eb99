/*
 * Binds a panel to one table name and record id and passes its attachment actions on to
 * AnexosData. Open picks the dataset by FPodeEditar and then calls AtualizarFrame, which leads to
 * CarregarAnexos, an empty hook here for derived panels to fill. The attachment actions work on
 * the dataset Open kept, so before Open, or after DescartarAnexos, they do nothing or return
 * false.
 */
#include "app/ui/TCustomAnexosFrm.h"

#include "base/Gateway.h"
#include "contacts/TAnexosData.h"
#include "contacts/ui/TAnexoPreviewForm.h"
#include "contacts/ui/TAnexosFrm.h"
#include "contacts/ui/TAnexosTableFrm.h"

TCustomAnexosFrm::TCustomAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar)
    : TModelFrame(anOwner, anOwner), FTableName(aTableName), FRelID(aRelID), FPodeEditar(aPodeEditar),
      FContentParent(anOwner)
{
}

TCustomAnexosFrm *TCustomAnexosFrm::Criar(TTipoAnexos aTipo, QWidget *anOwner, const QString &aTableName,
                                          int aRelID, bool aPodeEditar)
{
    if (!AnexosData)
        return nullptr;
    if (aTipo == taTable)
        return new TAnexosTableFrm(anOwner, aTableName, aRelID, aPodeEditar);
    return new TAnexosFrm(anOwner, aTableName, aRelID, aPodeEditar);
}

void TCustomAnexosFrm::SetContentParent(QWidget *value)
{
    // Qt hides a widget when its parent changes, so a panel that was on screen has to be shown
    // again after the move. A null value leaves it a window of its own that no parent deletes.
    FContentParent = value;
    setParent(value);
}

void TCustomAnexosFrm::Open()
{
    TModelFrame::Open();
    if (FContentParent && parentWidget() != FContentParent)
        setParent(FContentParent);
    if (!AnexosData)
        return;
    if (FPodeEditar) {
        FAnexosQuery = AnexosData->AbrirAnexos(FTableName, FRelID);
    } else {
        // Only our own table names reach the statement.
        if (!TAnexosData::TabelasAnexos().contains(FTableName))
            return;
        THIBQuery &q = AnexosData->qrViewAnexo;
        // The set may still be open for another record, so it is closed before its macros change.
        // For record 12 the condition becomes "REL_ID = 12".
        q.close();
        q.MacroByName(QStringLiteral("TableName")).setValue(FTableName);
        q.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("REL_ID = ") + QString::number(FRelID));
        q.open();
        FAnexosQuery = &q;
    }
    AtualizarFrame();
}

void TCustomAnexosFrm::CarregarAnexos()
{
}

int TCustomAnexosFrm::TipoArquivo(const QString &anExtension) { return TipoArquivoExtensao(anExtension); }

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
    return FAnexosQuery && FAnexosQuery->active() && !FAnexosQuery->isEmpty();
}

bool TCustomAnexosFrm::AdicionarArquivos(const QStringList &FileNames)
{
    if (!AnexosData || !FPodeEditar || !FAnexosQuery || !FAnexosQuery->active())
        return false;
    if (FileNames.isEmpty())
        return AnexosData->AddAnexo(*FAnexosQuery, FRelID, QString());
    return AnexosData->AddArquivos(*FAnexosQuery, FRelID, FileNames);
}

void TCustomAnexosFrm::DescartarAnexos()
{
    if (FPodeEditar && AnexosData && FAnexosQuery) {
        // Cleared before the call, so TemAnexos and the other actions already see no dataset while
        // the set is being closed. A read-only panel skips this and keeps its pointer.
        FAnexosQuery = nullptr;
        AnexosData->FecharAnexos(FTableName, FRelID);
    }
}

void TCustomAnexosFrm::VisualizarAnexo(int anId)
{
    QString nome;
    QByteArray bytes;
    // Only the name is used here, to choose by extension between the built-in preview and a
    // temporary copy opened outside; a failed read ends the action quietly.
    if (!FAnexosQuery || !TAnexosData::LerAnexo(*FAnexosQuery, anId, nome, bytes))
        return;
    if (TAnexosData::AnexoSuportado(ExtensaoAnexo(nome)))
        TAnexoPreviewForm::ExibirAnexo(*FAnexosQuery, anId);
    else
        AbrirAnexo(anId);
}

void TCustomAnexosFrm::AbrirAnexo(int anId)
{
    QString arquivo;
    if (FAnexosQuery && AnexosData && AnexosData->SalvarAnexoTemp(*FAnexosQuery, anId, arquivo))
        kit::Gateway::OpenFile(arquivo);
}

void TCustomAnexosFrm::SalvarAnexoComo(int anId)
{
    if (FAnexosQuery && AnexosData)
        AnexosData->SalvarAnexo(*FAnexosQuery, anId);
}
