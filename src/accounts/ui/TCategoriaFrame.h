#pragma once
// Module 14 of the main window, "Listas  e Categorias": a navigation bar of catalogues on
// the left and, on the right, a toolbar over the grid of the chosen catalogue or the tree
// of the chart of accounts. The screen owns no data: every add, edit and delete goes
// through the categories module.

#include "app/ui/TModelFrame.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class TDataSet;
namespace kit { class GridView; }
namespace categorias { class CatalogoModel; class FormularioEdicao; class PlanContaModel; }

class TCategoriaFrame : public TModelFrame
{
    Q_OBJECT
public:
    TCategoriaFrame(QWidget *AnOwner, QWidget *AParent);
    ~TCategoriaFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    QWidget *GetDxConponent() override;
    kit::GridView *GetDxTableView() override;

    // Opens a catalogue by its id (the navigation items' Tag); nothing when it is shown.
    void AbrirCategoria(int aCategoria);
    int Categoria() const { return FCategoria; }

    // Toolbar and pop-up menu.
    void NovoBarBtClick();
    void NovoFilhoBtClick();
    void EditarBarBtClick();
    void ExcluirBarBtClick();
    void btImportarClick();
    void btImprimirClick();
    void dmnExpandirClick();
    void dmnFecharClick();

    // The grid view of the catalogue shown; none for the chart.
    kit::GridView *VisaoAtual() const { return FVisao; }
    // The dataset of the catalogue shown.
    TDataSet *DataSetAtual() const { return FDataSet; }
    // The chart item focused in the tree; -1 when none.
    int PlanContaSelecionada() const;
    void SelecionarPlanConta(int anId);
    categorias::PlanContaModel *ModeloPlanConta() const { return FPlanContaModel; }
    categorias::FormularioEdicao *FormularioEdicao() const { return FForm; }

    // Controls, as the form names them.
    QSplitter *spCategorias = nullptr;
    QFrame *nvbCategorias = nullptr;
    QLabel *lbNavHeader = nullptr;
    QToolButton *nvgFinanceiro = nullptr;
    QToolButton *nvgFavorecidos = nullptr;
    QToolButton *nbiPlanConta = nullptr;
    QHash<int, QToolButton *> nbiItens;   // by catalogue id
    QToolBar *BarCategorias = nullptr;
    QAction *NovoBarBt = nullptr;
    QAction *NovoFilhoBt = nullptr;
    QAction *EditarBarBt = nullptr;
    QAction *ExcluirBarBt = nullptr;
    QAction *btImportar = nullptr;
    QAction *btImprimir = nullptr;
    QAction *dmnExpandir = nullptr;
    QAction *dmnFechar = nullptr;
    QMenu *pmCategorias = nullptr;
    QStackedWidget *pgcCategorias = nullptr;
    QWidget *tsGrid = nullptr;
    QWidget *tsPlanConta = nullptr;
    QStackedWidget *grdCategorias = nullptr;
    kit::GridView *tbvMoedas = nullptr;
    kit::GridView *tbvCategorias = nullptr;
    kit::GridView *tbvTipoConta = nullptr;
    kit::GridView *tbvTipoPgto = nullptr;
    kit::GridView *tbvFrequencias = nullptr;
    kit::GridView *tbvCategoriaCli = nullptr;
    kit::GridView *tbvSitCredito = nullptr;
    kit::GridView *tbvCidades = nullptr;
    QTreeView *dbTreePlanConta = nullptr;

private:
    void montarNavegacao();
    void montarConteudo();
    kit::GridView *novaVisao(const QString &aNome);
    QAction *acao(const QString &aTexto, const QString &aDica, const QIcon &anIcone, void (TCategoriaFrame::*aSlot)());
    void ativarGrupo(QToolButton *aGrupo);
    void abrirGrade(int aCategoria);
    void abrirArvore();
    categorias::CatalogoModel *modeloDe(kit::GridView *aVisao, TDataSet *aDataSet);
    void criarColunasDosCampos();
    void tbvCategoriasFocusedRecordChanged();
    void dbTreePlanContaFocusedNodeChanged();
    void dbTreePlanContaDblClick();
    void gradeDblClick();
    void editarNaLinha(bool Novo);
    bool sairDaEdicao();
    void atualizarAcoes();
    QString tituloCategoria() const;

    int FCategoria = -1;
    TDataSet *FDataSet = nullptr;
    kit::GridView *FVisao = nullptr;
    QPointer<QWidget> FControlePrint;
    QTreeView *FArvore = nullptr;
    QToolButton *FGrupoAtivo = nullptr;
    QHash<kit::GridView *, categorias::CatalogoModel *> FModelos;
    categorias::PlanContaModel *FPlanContaModel = nullptr;
    categorias::FormularioEdicao *FForm = nullptr;
    QList<int> FExpandidos;
    int FIdFoco = -1;
    bool FAbrindo = false;
    bool FRestaurando = false;
};
