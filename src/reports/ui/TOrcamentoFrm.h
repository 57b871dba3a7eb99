#pragma once
// "Orçamentos" of the planning module: one budget at a time as a grid of chart items by
// month, with the commands that create, edit, deactivate, delete, print and make a budget
// the current one, and those that spread a month's value over the others.

#include "app/ui/TModelFrame.h"

#include <QModelIndex>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class TDataSetModel;
class TznButton;
namespace kit {
class BandedTableView;
}

class TOrcamentoFrm : public TModelFrame
{
    Q_OBJECT
public:
    TOrcamentoFrm(QWidget *AnOwner, QWidget *AParent);
    ~TOrcamentoFrm() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    // The budget grid.
    QWidget *GetDxConponent() override;

    int CurrPlanOrcId() const { return FCurrPlanOrcId; }
    // Loads the budget (-1: none, the empty state); 0 or a load under way does nothing.
    void CarregarOrcamento(int anId);
    // The hint over a cell of the grid at a point of the cell (leaves' name cells only).
    QString DicaCelula(const QModelIndex &anIndex, const QPoint &aPontoNaCelula) const;
    // The source row and month (1..12, 0 for none) of the grid's focused cell.
    int LinhaFocada() const;
    int MesFocado() const;
    // Puts the focus on a month cell of a source row, as a click does.
    void FocarCelula(int aLinha, int aMes);

    // Handlers, public so that tests reach them as a user would.
    void btNovoClick();
    void btEditarClick();
    void btApagarClick();
    void btInativosClick();
    void btImprimirClick();
    void btDefinirAtualClick();
    void lkpPlanOrcPropertiesChange();
    void ExecutarComando(QAction *aComando);
    void AjustarColunas();

    QToolBar *tbOrcamento = nullptr;
    TznButton *btNovo = nullptr;
    TznButton *btEditar = nullptr;
    TznButton *btApagar = nullptr;
    TznButton *btInativos = nullptr;
    TznButton *btImprimir = nullptr;
    QFrame *pnBarra = nullptr;
    QComboBox *lkpPlanOrc = nullptr;
    QLabel *lbPeriodoStr = nullptr;
    QLabel *lbOrcAtual = nullptr;
    TznButton *btDefinirAtual = nullptr;
    QFrame *pnSemOrcamento = nullptr;
    QLabel *lbSemOrcamento = nullptr;
    QToolBar *tbDetalhe = nullptr;
    QAction *acUsarTodos = nullptr;
    QAction *acRepetirInicio = nullptr;
    QAction *acRepetirFinal = nullptr;
    QAction *acAum5 = nullptr;
    QAction *acAum10 = nullptr;
    QAction *acAumXX = nullptr;
    QAction *acRed5 = nullptr;
    QAction *acRed10 = nullptr;
    QAction *acRedXX = nullptr;
    QAction *acAjustarColunas = nullptr;
    QAction *acTotalVisivel = nullptr;
    QMenu *pmOrcamento = nullptr;
    kit::BandedTableView *grdOrcamento = nullptr;
    kit::BandedTableView *tbvOrcamento = nullptr;  // the grid and its view are one here

private:
    QList<QAction *> comandos() const;
    void atualizarComandos();
    void legendasComandos();
    void marcadorAtual();
    void recarregarLista();
    void CarregarPrimeiroOrcamento(bool aEraPadrao);
    bool folha(int aLinha) const;

    TDataSetModel *FModelo = nullptr;
    int FCurrPlanOrcId = -1;
    bool FAtualizandoOrc = false;
    int FBandaTotal = -1;
    int FLinhaSalva = -1;
    int FMesSalvo = 0;
};
