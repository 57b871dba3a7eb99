#pragma once
// Module 11 of the main window, "Contas e Lançamentos": on the left the accounts with their
// balances, on the right the entries of the selected account over a period (the statement)
// with its filters, running balance, totals and the operations on entries, or for a credit
// card its invoices, filtered by state, with the chosen invoice's dates, totals and entries
// and the invoice operations; a summary bar of balances and totals below. The screen writes nothing itself: every change goes
// through the accounts and transactions modules.

#include "accounts/TLancamentoData.h"
#include "app/ui/TModelFrame.h"
#include "data/Money.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class TDataSetModel;
class TznFilterEdit;
namespace kit { class GridColumn; class GridView; }
namespace contas { class ContaListModel; class LancListModel; }

class TContasFrame : public TModelFrame
{
    Q_OBJECT
public:
    TContasFrame(QWidget *AnOwner, QWidget *AParent);
    ~TContasFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void UpdateFrame() override;
    void CloseFrame() override;
    kit::GridView *GetDxTableView() override;
    // The entries grid's print preview: "Lançamentos | " + the account's name, the period.
    void Imprimir() override;

    // The two values that outlive the screen: the account last shown (-1 at program
    // start) and whether the screen was ever opened.
    static int ContaFoco();
    static bool PrimeiraAbertura();
    static void ReiniciarEstadoPrograma();

    // Account operations and the account list.
    void CriarConta();
    void EditarConta();
    void ApagarConta();
    // Tag 0 "Contas", 1 "Contas Encerradas", 2 "Contas Ocultas".
    void AplicarFiltroConta(int aTag, bool Forcar = false);
    // 0 "Tipo", 1 "Comportamento", 2 "Comportamento e Tipo", 3 "Tipo e Comportamento".
    void AplicarAgrupamento(int aContaGrp);
    void CalcularSaldoTotal();
    // Reloads the lists after an operation, keeping the account and the entry.
    void AtualizarMantendoPosicao();

    // The statement: period buttons by Tag (0 to 5; 6 is "..."), the custom period, the
    // entry filters, the view in force.
    void ClicarPeriodo(int aTag);
    void ClicarPersonalizado();
    // "Lançamentos Agendados": the pop-up of the account's upcoming and overdue items.
    void LancamentosAgendados();
    void ClicarFiltroStatus(int aTag);         // 0, 1, 2
    void ClicarFiltroReconciliado(int aTag);   // 0, 1
    void CarregarExtrato();

    // Entry operations (toolbar, menus, shortcuts).
    void NovaReceita();
    void NovaDespesa();
    void NovaDespesaParcelada();
    void NovaTransferencia();
    void NovaReceitaDeModelo();
    void EditarLancamento(bool ComM = false);
    void ApagarLancamentos();
    void MudarParaConta();
    void CopiarLancamento();
    // A statement file into the account, or into the invoice in view of a card.
    void ImportarExtrato();
    // The statement's rows to a spreadsheet ("xls") or a ";"-separated file ("csv").
    void ExportarPara(const QString &anExtension);
    void AssociarComProgramacao();
    // A schedule (0 receivable, 1 payable) or a scheduled transfer made from the focused entry.
    void AgendarConta(int aTipo);
    void AgendarTransferencia();
    void EstornarLancamento();
    void ConfigurarColunas();
    void AlternarSemClassificacao(bool aMarcado);
    // The card-invoice view: filter by Tag (0 "Faturas Abertas", 1 "Faturas Fechadas",
    // 3 "Faturas Pagas/Encerradas"), the invoice chosen in "Fatura:", and the invoice
    // operations.
    void ClicarFiltroFatura(int aTag);
    int FiltroFaturaTag() const;   // -1 before the view was first shown
    void EscolherFatura(int anIdFatura);
    void CarregarFatura();
    void PagarFatura();
    void FecharFatura();
    void ReabrirFatura();
    void AdicionarFatura();
    void ApagarFatura();
    // The invoice in view; -1 when none (not a card, or the filter lists none).
    int FaturaSelecionada() const { return faturaSelecionada(); }

    // Marking: 0 "Compensado", 1 "Cancelado", 2 "Reconciliado"; aAcao 0 the check item
    // (by its new state), 1 "Marcar Todos", 2 "Desmarcar Todos".
    void Marcar(int aMarca, int aAcao);

    // State, as the fields name it.
    int ContaGrp() const { return FContaGrp; }
    int FiltroContaTag() const;
    bool ComFaturas() const { return FComFaturas; }
    Money Saldo() const { return FSaldo; }
    Money Limite() const { return FLimite; }
    Money SaldoDisponivel() const { return FSaldoDisponivel; }
    Money SaldoContas() const { return FSaldoContas; }
    QDateTime DataDe() const { return FDataDe; }
    QDateTime DataAte() const { return FDataAte; }
    bool UsarData() const { return FUsarData; }
    int FiltroDataTag() const;   // -1 when no period button is pressed
    QString Filtro() const { return FFiltro; }
    int Status() const { return FStatus; }
    int Reconciliado() const { return FReconciliado; }
    int SelCount() const { return FSelCount; }
    Money SelRec() const { return FSelRec; }
    Money SelDesp() const { return FSelDesp; }
    QList<int> IdArray() const { return FIdArray; }
    // The selected account's id; -1 when the list is empty.
    int ContaSelecionada() const;
    // The focused entry's id; -1 when none.
    int LancamentoSelecionado() const;
    // Selects the entries with these ids (tests and the refresh after an operation).
    void SelecionarLancamentos(const QList<int> &anIds);

    // Controls, as the form names them.
    QSplitter *spContas = nullptr;
    QFrame *pnContas = nullptr;
    QToolBar *ContasToolBar = nullptr;
    QAction *actCriarConta = nullptr;
    QAction *actEditarConta = nullptr;
    QAction *actApagarConta = nullptr;
    TznButton *btFiltroConta = nullptr;
    QMenu *pmFiltroConta = nullptr;
    QAction *mnContas = nullptr;
    QAction *mnContasOcultas = nullptr;
    QAction *mnContasEncerradas = nullptr;
    TznButton *btAgrupar = nullptr;
    QMenu *pmAgrupar = nullptr;
    QList<QAction *> mnAgrupar;   // by FContaGrp
    kit::GridView *tbvListConta = nullptr;
    QMenu *pmContas = nullptr;
    QLabel *lbSaldoTotalCaption = nullptr;
    QLabel *lbSaldoTotal = nullptr;

    QFrame *pnLancamentos = nullptr;
    QLabel *lbNomeConta = nullptr;
    QLabel *lbExtrato = nullptr;
    QLabel *lbExtratoFatura = nullptr;
    QFrame *pnFiltros = nullptr;
    QLabel *lbPeriodos = nullptr;
    QList<TznButton *> btPeriodos;   // by Tag 0 to 5
    TznButton *btPersonalizado = nullptr;
    QLabel *lbExibir = nullptr;
    TznButton *btCompensados = nullptr;
    TznButton *btCancelados = nullptr;
    TznButton *btNaoCompensados = nullptr;
    TznButton *btReconciliados = nullptr;
    TznButton *btNaoReconciliados = nullptr;
    TznFilterEdit *edtPesquisa = nullptr;
    TznButton *btLancAgendados = nullptr;

    QToolBar *LancamentosToolBar = nullptr;
    QAction *actReceita = nullptr;
    QAction *actDespesa = nullptr;
    QAction *actTransferencia = nullptr;
    QAction *actReceitaModelo = nullptr;
    QAction *actEditar = nullptr;
    QAction *actEditarM = nullptr;
    QAction *actMarcar = nullptr;
    QMenu *pmMarcar = nullptr;
    QAction *actCompensado = nullptr;
    QAction *actCompensadoSub = nullptr;
    QAction *actCompensadoTodos = nullptr;
    QAction *actCompensadoNenhum = nullptr;
    QAction *actCancelado = nullptr;
    QAction *actCanceladoSub = nullptr;
    QAction *actCanceladoTodos = nullptr;
    QAction *actCanceladoNenhum = nullptr;
    QAction *actEstornar = nullptr;
    QAction *actReconciliado = nullptr;
    QAction *actReconciliadoSub = nullptr;
    QAction *actReconciliadoTodos = nullptr;
    QAction *actReconciliadoNenhum = nullptr;
    QAction *actApagar = nullptr;
    QAction *actAtualizar = nullptr;
    QAction *actFerramentas = nullptr;
    QMenu *pmFerramentas = nullptr;
    QAction *actAgendarReceber = nullptr;
    QAction *actAgendarPagar = nullptr;
    QAction *actAgendarTransferencia = nullptr;
    QAction *actAssociar = nullptr;
    QAction *actCopiar = nullptr;
    QAction *actMudarConta = nullptr;
    QAction *actExportar = nullptr;
    QAction *actExportarExcel = nullptr;
    QAction *actExportarCSV = nullptr;
    QAction *actExportarPersonalizado = nullptr;
    QAction *actSemClassificacao = nullptr;
    QAction *actImportarExtrato = nullptr;
    QAction *actImprimir = nullptr;
    QMenu *pmImprimir = nullptr;
    QAction *actImprimirGrid = nullptr;
    QAction *actImprimirExtrato = nullptr;
    QAction *actExtratoCompleto = nullptr;
    QAction *actConfigurarColunas = nullptr;
    QMenu *pmLancamentos = nullptr;
    QMenu *pmAgendar = nullptr;

    // The card-invoice view.
    QFrame *pnFiltrosFatura = nullptr;
    TznButton *btFaturasAbertas = nullptr;
    TznButton *btFaturasFechadas = nullptr;
    TznButton *btFaturasPagas = nullptr;
    QFrame *pnLinhaFiltroFat = nullptr;
    QFrame *pnFatura = nullptr;
    QComboBox *lkpFatura = nullptr;
    QLabel *lbVencimentoStr = nullptr;
    QLabel *lbVencimentoFat = nullptr;
    QLabel *lbMelhorDia = nullptr;
    QLabel *lbTotalDespesas = nullptr;
    QLabel *lbTotalAgendado = nullptr;
    QLabel *lbTotalFatura = nullptr;
    QLabel *lbFaturaFechada = nullptr;
    QLabel *imgPaga = nullptr;
    QFrame *pnLimiteFatura = nullptr;
    QLabel *lbLimiteFat = nullptr;
    QLabel *lbDisponivelFat = nullptr;
    QFrame *pnBotoesFatura = nullptr;
    TznButton *btFecharFatura = nullptr;
    TznButton *btPagarFatura = nullptr;
    QMenu *pmFatura = nullptr;
    QToolBar *FaturaToolBar = nullptr;
    QAction *actDespParcelada = nullptr;
    QAction *actFatura = nullptr;
    QMenu *pmFaturaTb = nullptr;
    QAction *actPagarFatura = nullptr;
    QAction *actFecharFatura = nullptr;
    QAction *actReabrirFatura = nullptr;
    QAction *actAdicionarFatura = nullptr;
    QAction *actApagarFatura = nullptr;

    kit::GridView *tbvListLancamentos = nullptr;

    QFrame *pnResumo = nullptr;
    QFrame *pnSaldo = nullptr;
    QLabel *lbSaldoCaption = nullptr;
    QLabel *lbSaldo = nullptr;
    QFrame *pnDisponivel = nullptr;
    QLabel *lbDisponivelCaption = nullptr;
    QLabel *lbDisponivel = nullptr;
    QFrame *pnLimite = nullptr;
    QLabel *lbLimiteCaption = nullptr;
    QLabel *lbLimite = nullptr;
    QProgressBar *pbLimite = nullptr;
    QLabel *lbTotalCreditosCaption = nullptr;
    QLabel *lbTotalCreditos = nullptr;
    QLabel *lbTotalDebitosCaption = nullptr;
    QLabel *lbTotalDebitos = nullptr;
    QLabel *lbItens = nullptr;
    QLabel *lbSelecionados = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void montarContas();
    void montarLancamentos();
    void montarColunasLancamentos();
    void montarResumo();
    void ligarAcoes();
    void montarFaturas();
    void ligarAcoesFatura();
    QAction *acao(const QString &aTexto, const QString &aDica, const QKeySequence &anAtalho,
                  void (TContasFrame::*aSlot)());

    // Account list.
    void contaFocadaMudou();
    void mostrarConta();
    void posicionarLista(int anIdConta);
    void armazenarLayout(int anIdConta);
    void restaurarLayout(int anIdConta);

    // Statement.
    void mudarParaExtrato();
    // The invoice view of a card, on anIdFatura when it is listed.
    void mudarParaFaturas(int anIdFatura = -1);
    void preencherLkpFatura();
    void escolherFiltroFatura(int aTag, int anIdFatura, bool Recarregar);
    void mostrarFatura();
    // After a list of entries opened: its totals once its first screen is painted.
    void aposAbrirLista();
    void passoTotais(int aCarga, const std::shared_ptr<TLancamentoData::TTotaisPorPartes> &aPartes);
    void atualizarResumo();
    void atualizarSelecao();
    void lancamentoFocadoMudou();
    void aplicarPeriodo(int aTag, bool Pressionado);
    void mostrarTextoExtrato();
    void recarregarVista();
    QList<int> registrosSelecionados() const;
    bool perguntarFatura(const QList<int> &aSituacoes, const QString &aTexto);
    int faturaSelecionada() const;
    void definirExistencias();
    void habilitarServicos();
    void apagarAposOperacao(int aLancId);
    // Runs a user action: its errors are shown, a silent abort ends it quietly.
    void executar(const std::function<void()> &anAcao);

    QPointer<TznButton> FFiltroDataBt;
    QDateTime FDataDe;
    QDateTime FDataAte;
    bool FUsarData = false;
    QString FFiltro;
    int FStatus = -1;
    int FReconciliado = -1;
    QPointer<TznButton> FFiltroStatus;
    QPointer<TznButton> FFiltroRec;
    QPointer<TznButton> FBtFiltroFat;
    int FSelCount = 0;
    Money FSelRec;
    Money FSelDesp;
    QList<int> FIdArray;

    QAction *FFiltroConta = nullptr;
    int FContaGrp = 1;
    bool FComFaturas = false;
    Money FSaldo;
    // Count and totals of a statement whose rows are still arriving, from an aggregate read
    // just after its first screen (the rows give them once all are there).
    bool FTotaisLidos = false;
    int FQtdeLista = 0;
    Money FCreditosLista;
    Money FDebitosLista;
    int FCargaExtrato = 0;
    Money FLimite;
    Money FSaldoDisponivel;
    Money FSaldoContas;

    bool FAbrindo = false;
    bool FAbrindoConta = false;
    bool FAbrindoFatura = false;
    bool FAtualizandoConta = false;
    bool FAtualizandoLancs = false;
    bool FFiltrandoConta = false;
    bool FEditando = false;
    bool FLimpandoFiltro = false;
    bool FAjustandoSelecao = false;

    contas::ContaListModel *FContaModel = nullptr;
    contas::LancListModel *FLancModel = nullptr;
    int linhasVisiveis() const;
    void aplicarLarguraContas();
    void ajustarColunaSaldo();

    QLabel *FVazio = nullptr;
    QHash<int, QList<QPair<QString, QString>>> FLayouts;
    QDate FHoje = QDate::currentDate();
    int FLarguraContas = 0;
    int FSubTipoConta = -1;
    int FContaMostrada = -1;
};
