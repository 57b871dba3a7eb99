#pragma once
// The module "Relatórios" of the main window: two lists of reports on the left and, on the
// right, the chosen report under one toolbar (print, Excel, CSV, report options, column
// configuration). A report is either a report frame of its own, created on the frame page
// when its item is chosen and freed when another is chosen, or one of the two grids the
// centre fills itself from the transactions module: transactions by payee, and totals by
// category (with their transactions in the "Analítico" mode).

#include "app/ui/TModelFrame.h"

#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class TBotoesPeriodo;
class TDataSet;
class TDataSetModel;
class TznButton;
namespace kit {
class GridView;
}

class TRelatorioFrame : public TModelFrame
{
    Q_OBJECT
public:
    TRelatorioFrame(QWidget *AnOwner, QWidget *AParent);
    ~TRelatorioFrame() override;

    // The items' tags.
    enum : int {
        RelResumoContas = 0,
        RelHistoricoSaldo = 1,
        RelPorFavorecido = 10,
        RelPorCategoria = 11,
        RelRecVsDesp = 13,
        RelFCConsolidado = 14,
        RelProjFluxoCaixa = 15,
        RelPorPeriodo = 17,
        RelMaioresRecDesp = 18,
        RelExtratoCons = 19,
    };

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;

    // Chooses the report of that tag as a click on its item does.
    void SelecionarRelatorio(int aTag);
    int RelatorioAtual() const;
    // The hosted report frame (null before the first, or while none).
    TModelFrame *FrameAtual() const { return FFrame; }
    // The title of the report shown: the item's hint for the built-in grids, else the
    // frame's title, else "Relatorio".
    QString TituloRelatorio() const;
    bool MostrandoGrade() const;

    // Toolbar.
    void lbtImprimirClick();
    void lbtExpExcelClick();
    void lbtExpPdfClick();
    void dmnConfigurarClick();
    void dmnConfColunasClick();
    void dmnCustomPrintClick();
    // Filters of the built-in grids.
    void FiltrarPorData(TznButton *aBotao);
    void btFiltroPersonalizadoClick();
    void btContasClick();
    void btClientesClick();
    void btPlanContaClick();
    void btLimparFiltroCliClick();
    void btConsolidadoClick(TznButton *aBotao);
    void chRemoverZerosPropertiesChange();
    void cxImageComboBox1PropertiesChange();
    // A double click on a transaction row of the built-in grids.
    void EditarLancamento(int aRecordIndex);

    QList<int> ContasEscolhidas() const { return FContas.value_or(QList<int>()); }
    int ClienteEscolhido() const { return FClienteId; }
    TznButton *BotaoPeriodo() const;

    QListWidget *nvgContas = nullptr;
    QListWidget *nvgRecDesp = nullptr;
    TznButton *lbtImprimir = nullptr;
    TznButton *lbtExpExcel = nullptr;
    TznButton *lbtExpPdf = nullptr;
    TznButton *dmnConfigurar = nullptr;
    TznButton *dmnConfColunas = nullptr;
    TznButton *dmnCustomPrint = nullptr;
    QStackedWidget *pgcRelatorios = nullptr;
    QWidget *tsFrame = nullptr;
    QWidget *tsGrade = nullptr;
    // The built-in page.
    QWidget *pnlFiltros = nullptr;
    TznButton *bt7 = nullptr;
    TznButton *bt30 = nullptr;
    TznButton *bt60 = nullptr;
    TznButton *btHoje = nullptr;
    TznButton *btMes = nullptr;
    TznButton *btAno = nullptr;
    TznButton *btFiltroPersonalizado = nullptr;
    QLabel *lbExibir = nullptr;
    TznButton *btConsolidado = nullptr;
    TznButton *btAnalitico = nullptr;
    TznButton *btContas = nullptr;
    TznButton *btClientes = nullptr;
    TznButton *btPlanConta = nullptr;
    QCheckBox *chRemoverZeros = nullptr;
    QLabel *lbTipoLanc = nullptr;
    QComboBox *cxImageComboBox1 = nullptr;
    QWidget *pnlCliente = nullptr;
    TznButton *btLimparFiltroCli = nullptr;
    QLabel *lbCliente = nullptr;
    QLabel *lbTitulo = nullptr;
    QLabel *lbSubTitulo = nullptr;
    QStackedWidget *pgcGrades = nullptr;
    kit::GridView *tbvLancPorCliente = nullptr;
    kit::GridView *tbvLancPorPlanConta = nullptr;
    // The category grid's rows: the tree, and in "Analítico" each category's transactions under it.
    TDataSet *mtbPorPlanConta = nullptr;

private:
    void criarLista(QListWidget *aLista, const QList<std::tuple<QString, int, QString>> &anItens);
    void itemClicado(QListWidget *aLista, QListWidgetItem *anItem);
    void selecionar(QListWidget *aLista, QListWidgetItem *anItem);
    void abrirFrame(int aTag);
    void ajustarBarra();
    void mostrarFiltros();
    void atualizarGrade();
    void carregarPorPlanConta();
    void exportar(const QString &anExtension, const QString &aTitulo);
    kit::GridView *gradeAtual() const;
    QListWidgetItem *itemDe(int aTag, QListWidget **aLista = nullptr) const;
    void limparSelecao(QListWidget *aExceto);

    TBotoesPeriodo *FPeriodos = nullptr;
    TModelFrame *FFrame = nullptr;
    QListWidgetItem *FItem = nullptr;
    QListWidget *FGrupo = nullptr;
    bool FSelecionando = false;
    std::optional<QList<int>> FContas;
    int FClienteId = -1;
    QString FClienteTipo, FClienteNome;
    std::optional<QList<int>> FPlanContas;
    std::optional<QList<int>> FCCustos;
    TDataSetModel *FModeloCliente = nullptr;
    TDataSetModel *FModeloPlanConta = nullptr;
};
