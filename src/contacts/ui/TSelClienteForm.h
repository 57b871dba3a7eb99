#pragma once
// The plain list of payees (or of the sellers), grouped by kind: the filter chooser of
// other screens. "Remover Filtro" answers 3, no payee.

#include "kit/TActivePanelForm.h"

class QLabel;
class TznButton;
class TDataSetModel;
namespace kit { class GridView; }

class TSelClienteForm : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TSelClienteForm(QWidget *parent = nullptr);

    // Over qrViewCliente as the payees module opened it; 1 "Aplicar" (the view on the chosen
    // row), 2 cancelled, 3 "Remover Filtro".
    static int ShowClientes(int aLeft, int aTop, bool alCenter, bool ShowRep);

    QLabel *lbTexto;
    kit::GridView *tbvClientes;
    TznButton *btAplicar;
    TznButton *btCancelar;
    TznButton *btRemoverFiltro;

private:
    void aplicar();

    TDataSetModel *m_modelo = nullptr;
};
