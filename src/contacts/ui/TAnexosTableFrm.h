#pragma once
// The attachments of a record as a grid (an icon column and "Nome") with the buttons
// "Adicionar", "Visualizar" and "Apagar "; the grid follows the dataset by itself.

#include "app/ui/TCustomAnexosFrm.h"

class QTableView;
class TDataSetModel;
class TznButton;

class TAnexosTableFrm : public TCustomAnexosFrm
{
    Q_OBJECT
public:
    TAnexosTableFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar);

    void CarregarAnexos() override;
    void AtualizarFrame() override;

    void Adicionar();
    void Visualizar();
    void Apagar();

    QTableView *grdAnexos;
    TznButton *btAdicionar;
    TznButton *btVisualizar;
    TznButton *btApagar;

private:
    int linhaAtual() const;
    int idAtual() const;
    TDataSetModel *FModelo = nullptr;
};
