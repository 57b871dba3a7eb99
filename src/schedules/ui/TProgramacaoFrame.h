#pragma once
// Module 12 of the main window, "Agendamentos": the scheduled bills, incomes and transfers.
// A navigation bar chooses the projection of upcoming movement (all kinds, receivables,
// payables or transfers, with the projected balance and its chart), the list of open or
// cancelled schedules, or the history of what was paid or received. Each view has its
// filters, grouping, totals and commands; the data and every change go through the
// schedules module and the modules it names.

#include "app/ui/TModelFrame.h"
#include "data/Money.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TDataSetModel;
class TGrafico;
class TznFilterEdit;
namespace kit { class GridColumn; class GridView; }

class TProgramacaoFrame : public TModelFrame
{
    Q_OBJECT
public:
    // Navigation items: the projection views by their view id, the lists and the history.
    enum Item { ItemLista = -1, ItemCanceladas = -2, ItemProjecao = 100, ItemReceber = 101, ItemPagar = 102,
                ItemTransferencias = 103, ItemPagas = 200, ItemRecebidas = 201 };

    TProgramacaoFrame(QWidget *AnOwner, QWidget *AParent);
    ~TProgramacaoFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    void UpdateFrame() override;
    QWidget *GetDxConponent() override;
    kit::GridView *GetDxTableView() override;
    void Imprimir() override;

    // A click on a navigation item; the item already shown does nothing.
    void SelecionarItem(int anItem);
    void AbrirProjecao(int aViewId, bool Manter);
    void CarregarProjecao();
    void AbrirLista(bool Cancelados);
    void ExibirHistorico(int aTipo);
    void Recarregar();

    // Period buttons of the projection (Tags 0 to 5, 6 the custom period) and of the history
    // (Tags 0 to 4, 5 the custom period).
    void ClicarPeriodoProjecao(int aTag);
    void ClicarPersonalizadoProjecao();
    void ClicarPeriodoHistorico(int aTag);
    void ClicarPersonalizadoHistorico();
    void DefinirPeriodoProjecao(int aTag);
    void DefinirPeriodoHistorico(int aTag);
    // Overdue window: 0 none, 1 seven days, 2 fifteen days, 3 all.
    void EscolherVencidos(int aTag);
    void AgruparProjecao(int aTag);
    void AgruparLista(int aTag);

    void AtualizarSelecao();
    void ExibirTotais(Money aReceber, Money aPagar, const QString &aCaptionReceber, const QString &aCaptionPagar);
    void AtualizarSaldoAnterior();
    void AtualizarDescricaoFiltro();

    // Filters.
    void FiltrarContas();
    void FiltrarFavorecido();
    void FiltrarCategorias();
    void FiltrarTipoDoc(int anId);
    void AlternarSomarCCFat();
    void RemoverFiltro();
    void AlternarGrafico();
    void AlternarParcelas(bool aExibir);

    // Commands.
    void NovaContaReceber();
    void NovaContaPagar();
    void NovaTransferencia();
    void Editar();
    void Apagar();
    void Baixar();
    void CopiarAgendamento();
    void AlterarVencimento();
    void PularVencimento();
    void ImportarCSV();
    void ExportarPara(const QString &anExtension);
    void ConfigurarColunas();
    void MostrarDetalhes();
    void EditarLancamentoHistorico();
    void ApagarBaixa();

    // State, as the fields name it.
    int CurrListId() const { return FCurrListId; }
    int ItemAtual() const { return FItemAtual; }
    QString Filtro() const { return FFiltro; }
    QDateTime HistDataDe() const { return FHistDataDe; }
    QDateTime HistDataAte() const { return FHistDataAte; }
    int BtVencidos() const { return FBtVencidos; }
    int ResAgrupamento() const { return FResAgrupamento; }
    int Agrupamento() const { return FAgrupamento; }
    QList<int> ContasId() const { return FContasId; }
    int ClienteId() const { return FClienteId; }
    int ForceTipo() const { return FForceTipo; }
    bool BaixarVarios() const { return FBaixarVarios; }
    // The pressed period button's Tag of each bar; -1 when none.
    int FiltroBtRes() const;
    int FiltroBtHist() const;
    // The grid of the view shown.
    kit::GridView *GradeAtual() const;
    // The records selected in the projection, in the order shown.
    QList<int> RegistrosSelecionados() const;

    // Controls, as the form names them.
    QWidget *nvbProgramacao = nullptr;
    QLabel *nvgProgramacao = nullptr;
    QHash<int, QToolButton *> nbiItens;   // by Item

    QToolBar *BarProgramacao = nullptr;
    QAction *btNova = nullptr;
    QAction *btContaReceber = nullptr;
    QAction *btContaPagar = nullptr;
    QAction *btTransferencia = nullptr;
    QAction *btMostrarDetalhes = nullptr;
    QAction *btEditarLancamento = nullptr;
    QAction *btEditar = nullptr;
    QAction *btApagar = nullptr;
    QAction *btImprimir = nullptr;
    QAction *btBaixar = nullptr;
    QAction *btFerramentas = nullptr;
    QMenu *pmFerramentas = nullptr;
    QAction *mnCopiarAgendamento = nullptr;
    QAction *mnAlterarVencimento = nullptr;
    QAction *mnPularVencimento = nullptr;
    QAction *mnAgruparAgendamentos = nullptr;
    QAction *mnImportarCSV = nullptr;
    QMenu *pmExportar = nullptr;
    QAction *mnExportar = nullptr;
    QAction *mnParaExcel = nullptr;
    QAction *mnParaCSV = nullptr;
    QAction *btConfigColunas = nullptr;

    QLabel *lbTitulo = nullptr;
    QFrame *pnFiltroExtra = nullptr;
    QLabel *lbFiltroExtra = nullptr;
    TznButton *btRemoverFiltro = nullptr;

    QFrame *pnFiltros = nullptr;
    QWidget *pnPeriodoProj = nullptr;
    QList<TznButton *> btPeriodosProj;   // by Tag 0 to 5
    TznButton *btPersonalizadoProj = nullptr;
    TznButton *btVencidos = nullptr;
    QMenu *pmVencidos = nullptr;
    QList<QAction *> mnVencidos;         // by Tag 0 to 3
    QWidget *pnPeriodoHist = nullptr;
    QList<TznButton *> btPeriodosHist;   // by Tag 0 to 4
    TznButton *btPersonalizadoHist = nullptr;
    TznButton *btContas = nullptr;
    TznButton *btFavorecido = nullptr;
    TznButton *btResponsavel = nullptr;
    TznButton *btCategorias = nullptr;
    QComboBox *lkpTipoDoc = nullptr;
    TznButton *btSomarCCFat = nullptr;
    QCheckBox *chkExibirParcelas = nullptr;
    TznButton *btGrafico = nullptr;
    TznButton *btAgruparProj = nullptr;
    QMenu *pmAgruparProj = nullptr;
    QHash<int, QAction *> mnAgruparProj;   // by Tag
    TznButton *btAgruparLista = nullptr;
    QMenu *pmAgruparLista = nullptr;
    QHash<int, QAction *> mnAgruparLista;  // by Tag
    TznFilterEdit *edtPesquisaProj = nullptr;
    TznFilterEdit *edtPesquisa = nullptr;

    QFrame *pnSaldoAnterior = nullptr;
    QLabel *lbSaldoAnteriorCaption = nullptr;
    QLabel *lbSaldoAnterior = nullptr;
    QSplitter *spGrafico = nullptr;
    QStackedWidget *pgGrades = nullptr;
    kit::GridView *tbvResumoProg = nullptr;
    kit::GridView *tbvProgramacao = nullptr;
    kit::GridView *tbvParcelas = nullptr;
    QWidget *pnLista = nullptr;
    kit::GridView *tbvHistoricoProg = nullptr;
    QFrame *pnGrafico = nullptr;
    TGrafico *chtProjecao = nullptr;

    QFrame *pnTotais = nullptr;
    QFrame *pnAReceber = nullptr;
    QLabel *lbAReceberCaption = nullptr;
    QLabel *lbAReceber = nullptr;
    QFrame *pnAPagar = nullptr;
    QLabel *lbAPagarCaption = nullptr;
    QLabel *lbAPagar = nullptr;
    QFrame *pnResultado = nullptr;
    QLabel *lbResultado = nullptr;
    QFrame *pnSaldoProjetado = nullptr;
    QLabel *lbSaldoProjetado = nullptr;
    QLabel *lbItens = nullptr;
    QFrame *pnSelecao = nullptr;
    QLabel *lbSelecionados = nullptr;
    QFrame *pnSelReceber = nullptr;
    QLabel *lbSelReceber = nullptr;
    QFrame *pnSelPagar = nullptr;
    QLabel *lbSelPagar = nullptr;
    QFrame *pnSelSaldo = nullptr;
    QLabel *lbSelSaldo = nullptr;

    QMenu *pmProjecao = nullptr;
    QMenu *pmLista = nullptr;
    QMenu *pmHistorico = nullptr;

private:
    void montarNavegacao();
    void montarBarra(QWidget *aPai);
    void montarFiltros(QWidget *aPai);
    void montarGrades(QWidget *aPai);
    void montarTotais(QWidget *aPai);
    void montarResumoProg();
    void montarListaProg();
    void montarHistorico();

    bool projecao() const { return FCurrListId >= ItemProjecao && FCurrListId <= ItemTransferencias; }
    bool historico() const { return FCurrListId == ItemPagas || FCurrListId == ItemRecebidas; }
    void marcarItem(int anItem);
    QString captionItem(int anItem) const;
    QString dicaItem(int anItem) const;
    // The projection grid's layout is kept once per projection view.
    void armazenarLayout();
    void restaurarLayout(kit::GridView *aGrade, int aViewId);
    void exibirBotoesNovo(QAction *aUnico);
    void arrumarTotais(bool aReceber, bool aPagar, bool aResultado, bool aSaldo);
    void mostrarBarraFiltros(int aVisao);
    void exibirGrafico();
    void atualizarGrafico();
    void atualizarContador();
    void atualizarComandosLista();
    void legendaBaixar(int aTipo);
    // Manter: the focused settlement stays focused.
    void abrirHistorico(bool Manter = false);
    void carregarLista();
    void totaisDaLista();
    QPoint posicaoFiltro(QWidget *aBotao, bool Centralizar) const;
    int tipoDocSelecionado() const;
    void recarregarTiposDoc();
    int linhaFocada() const;
    QVariant valorFocado(const QString &aCampo) const;
    QDate hoje() const;
    static void pintarValor(QLabel *aLabel, Money aValor);

    int FCurrListId = 0;
    int FItemAtual = 0;
    QPointer<TznButton> FFiltroBtRes;
    QPointer<TznButton> FFiltroBtHist;
    QDateTime FHistDataDe;
    QDateTime FHistDataAte;
    int FBtVencidos = 1;
    int FResAgrupamento = 1;
    int FAgrupamento = 3;
    QList<int> FContasId;
    int FClienteId = -1;
    QString FCliNome;
    QString FTipoCli;
    int FRespId = -1;
    QString FRespNome;
    int FResTipo = -1;
    QString FResTipoDesc;
    int FForceTipo = -1;
    std::optional<QList<int>> FPlanContaIds;
    int FLastId = -1;
    QString FFiltro;
    bool FBaixarVarios = false;
    bool FExecFiltro = false;
    bool FAbrindo = false;
    bool FPrimeiraAbertura = true;
    bool FGraficoPressionado = true;
    bool FSomarCCFat = false;
    bool FAjustandoTipoDoc = false;
    int FAlturaGrafico = 170;
    QList<QPair<QString, QString>> FLayoutPadrao;

    TDataSetModel *FModeloResumo = nullptr;
    TDataSetModel *FModeloLista = nullptr;
    TDataSetModel *FModeloParcelas = nullptr;
    TDataSetModel *FModeloHistorico = nullptr;
};
