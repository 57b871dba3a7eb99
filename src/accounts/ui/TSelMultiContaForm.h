#pragma once
// The account check list: the accounts of TContaData::mtbViewSelConta grouped by type,
// each with its "Usar" check.

#include "kit/TActivePanelForm.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TznButton;

class TSelMultiContaForm : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TSelMultiContaForm(QWidget *parent = nullptr);

    // Returns the modal result (1 = "Aplicar"). Left is aLeft, or aLeft minus half the
    // width when alCenter; top is aTop.
    static int ShowContas(int aLeft, int aTop, bool alCenter);

    QLabel *lbTexto;
    QTreeWidget *tvContas;
    TznButton *btMarcarTodos;
    TznButton *btDesmarcarTodos;
    TznButton *btAplicar;
    TznButton *btCancelar;

private:
    void carregar();
    void marcar(int aTag);
    void aoMudarItem(QTreeWidgetItem *anItem, int aColuna);
    void aoFocar(QTreeWidgetItem *anItem);

    bool m_carregando = false;
};
