#pragma once
// Base of the attachment panels that record editors show at their foot: a panel bound to
// an owner table and a record id. The attachments subsystem builds the icon strip and
// the table on it; TCommonForm holds one through this base.

#include "app/ui/TModelFrame.h"

#include <functional>

class TCustomAnexosFrm : public TModelFrame
{
    Q_OBJECT
public:
    // anOwner becomes the panel's ContentParent.
    TCustomAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar);

    QString TableName() const { return FTableName; }
    int RelID() const { return FRelID; }
    bool PodeEditar() const { return FPodeEditar; }
    QWidget *ContentParent() const { return FContentParent; }
    void SetContentParent(QWidget *value);

    // Raised after the panel removed attachments.
    std::function<void()> OnDeleteAnexo;

    virtual void CarregarAnexos();
    virtual void AtualizarFrame();
    virtual void ExibirAvisoAnexos();
    virtual void TerminarAvisoAnexos();
    // Whether the record has attachments in the panel's dataset.
    virtual bool TemAnexos();

private:
    QString FTableName;
    int FRelID;
    bool FPodeEditar;
    QPointer<QWidget> FContentParent;
};

// The two kinds of attachment area: an icon panel or a table.
enum TTipoAnexos { taPanel, taTable };

// What the attachments subsystem supplies to the editors: its panels and the adding of
// dropped files (TAnexosData.AddArquivos).
class IAnexosProvider
{
public:
    virtual ~IAnexosProvider() = default;
    virtual TCustomAnexosFrm *CriarAnexosFrame(TTipoAnexos aTipo, QWidget *anOwner, const QString &aTableName,
                                               int aRelID, bool aPodeEditar) = 0;
    virtual bool AddArquivos(int aRelID, const QStringList &FileNames) = 0;
};

// The attachments module's panels (TAnexosFrm over TAnexosData, an empty area while that
// module does not exist), unless a test installs a stand-in.
void SetAnexosProvider(IAnexosProvider *aProvider);
IAnexosProvider *AnexosProvider();
