#pragma once
// The dialog that chooses and orders the visible columns of a grid, and the two routines
// that hide a column while the grid is grouped by it.

#include <QDialog>

class QListWidget;
class TznButton;
namespace kit { class GridColumn; class GridView; }

class TConfigColunasForm : public QDialog
{
    Q_OBJECT
public:
    TConfigColunasForm(kit::GridView *aTableView, int aStartIndex, QWidget *parent = nullptr);

    // Shows the dialog for the view and returns its modal result (1 OK, 2 Cancelar).
    static int ConfigurarColunas(kit::GridView *aTableView, int aStartIndex);

    // Moves the selected items of one list to the end of the other, selected there.
    void MoverSelecionados(QListWidget *aSource, QListWidget *aTarget);
    void ParaCima();
    void ParaBaixo();
    void Aplicar();
    void reject() override;

    QListWidget *lbColunasDisp;
    QListWidget *lbColunasToShow;
    TznButton *btAdicionar;
    TznButton *btRemover;
    TznButton *btParaCima;
    TznButton *btParaBaixo;
    TznButton *btOK;
    TznButton *btCancelar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Preencher();

    kit::GridView *FTableView;
    int FStartIndex;
    bool m_filled = false;
};

// When the column is visible it is hidden and marked with Tag 1; in every case it takes
// the group index and its caption is emptied.
void OcultarColunaAgrupada(kit::GridColumn *aColumn, int aGroupIndex);
// A column marked with Tag 1 is shown again and unmarked.
void RestaurarColunaAgrupada(kit::GridColumn *aColumn);
