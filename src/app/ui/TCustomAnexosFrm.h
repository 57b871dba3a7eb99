#pragma once
// Base of the attachment panels that record editors show at their foot: a panel bound to
// an owner table and a record id. An editable panel works on the record's own cached set
// of TAnexosData (the owner's save applies it); a read-only one on the shared read-only
// view. The icon strip (TAnexosFrm) and the table (TAnexosTableFrm) build on it.

#include "app/ui/TModelFrame.h"

#include <functional>

class TDataSet;

// The two kinds of attachment area: an icon panel or a table.
enum TTipoAnexos { taPanel, taTable };

class TCustomAnexosFrm : public TModelFrame
{
    Q_OBJECT
public:
    // anOwner becomes the panel's ContentParent.
    TCustomAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar);

    // The panel the editors use (TAnexosFrm or TAnexosTableFrm); nullptr while the
    // attachments module does not exist.
    static TCustomAnexosFrm *Criar(TTipoAnexos aTipo, QWidget *anOwner, const QString &aTableName, int aRelID,
                                   bool aPodeEditar);

    QString TableName() const { return FTableName; }
    int RelID() const { return FRelID; }
    bool PodeEditar() const { return FPodeEditar; }
    QWidget *ContentParent() const { return FContentParent; }
    void SetContentParent(QWidget *value);
    // The dataset Open chose; nullptr before.
    TDataSet *AnexosQuery() const { return FAnexosQuery; }

    // Raised after the panel removed attachments.
    std::function<void()> OnDeleteAnexo;

    void Open() override;

    virtual void CarregarAnexos();
    virtual int TipoArquivo(const QString &anExtension);
    virtual void AtualizarFrame();
    virtual void ExibirAvisoAnexos();
    virtual void TerminarAvisoAnexos();
    virtual bool TemAnexos();

    // Adds files to the record's set (files dropped, or the user's pick with an empty list);
    // true when all were added.
    bool AdicionarArquivos(const QStringList &FileNames);
    // Drops the record's editable set with what is pending (the editor was not saved).
    void DescartarAnexos();

    // The actions on one attachment, by its ID in AnexosQuery.
    void VisualizarAnexo(int anId);
    void AbrirAnexo(int anId);
    void SalvarAnexoComo(int anId);

private:
    QString FTableName;
    int FRelID;
    bool FPodeEditar;
    QPointer<QWidget> FContentParent;
    TDataSet *FAnexosQuery = nullptr;
};
