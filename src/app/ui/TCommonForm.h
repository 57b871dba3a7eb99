#pragma once
// Base of the record editor dialogs: an attachment area at the foot bound to the edited
// record (its id and its attachments table), and the receiver of files dropped on the
// main window or on the editor itself.

#include "app/ui/IDragDrop.h"
#include "app/ui/TCustomAnexosFrm.h"
#include "app/ui/TDragDropHost.h"

#include <QDialog>

class TDropTarget;

class TCommonForm : public QDialog, public IDragDropNotifier
{
    Q_OBJECT
public:
    explicit TCommonForm(QWidget *parent = nullptr);
    ~TCommonForm() override;

    // The id of the record edited and the attachments table of its kind.
    virtual int GetRelID() = 0;
    virtual QString GetTableName() = 0;
    // Shows or refreshes the attachment area.
    virtual void AtualizarAnexos();
    void DragEnter() override;
    void DragLeave() override;
    void DropFiles(const QStringList &FileNames) override;
    virtual void RecarregarAnexos();
    // The editor's "add attachment" button: the files the user picks go to the record's set.
    void AdicionarAnexo();

    TTipoAnexos TipoAnexo() const { return FTipoAnexo; }
    TCustomAnexosFrm *AnexosFrame() const { return FAnexosFrame; }

    // The editor's own controls go in pnConteudo; pnAnexos is the attachment area.
    QWidget *pnConteudo;
    QWidget *pnAnexos;

protected:
    void showEvent(QShowEvent *event) override;

    TTipoAnexos FTipoAnexo = taPanel;
    TCustomAnexosFrm *FAnexosFrame = nullptr;

private:
    // Drops on the editor itself (the main window is blocked while a modal editor is open).
    TDragDropHost m_ownDrops;
    TDropTarget *m_ownTarget = nullptr;
};
