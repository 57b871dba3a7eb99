#pragma once
// The home page (module 1): the balances of the summary's accounts, the credit cards with
// their available limit and next invoice, the scheduled items due soon with the projected
// balance, the month's income and expense by category and a small analysis of the month,
// with quick buttons to enter or schedule an income or expense and to add a card. It hears
// of new transactions while it is open, and its timer starts the automatic settlement of due
// schedules once per run, as soon as both bands have loaded.

#include "accounts/ILancObserver.h"
#include "app/ui/TModelFrame.h"
#include "data/Money.h"

#include <QList>
#include <QPointer>

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTimer;
class TBarrasHorizontais;
class TDataSetModel;
class TGrafico;
namespace kit { class GridView; }

// A value box of the page: its caption over its amount.
struct TCaixaValor
{
    QFrame *Caixa = nullptr;
    QLabel *Titulo = nullptr;
    QLabel *Valor = nullptr;
};

class TResFinanceiroFrame : public TModelFrame, public ILancObserver
{
    Q_OBJECT
public:
    TResFinanceiroFrame(QWidget *AnOwner, QWidget *AParent);
    ~TResFinanceiroFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    void UpdateFrame() override;
    QString GetSaudacao() const override;

    void NovoLancamento(int Tipo) override;

    void AbrirResContas();
    void AjustarPainelCartao();
    void AbrirResCartao();
    void AtualizarResProgramacao();
    void AtualizarTotaisProg(Money aPagar, Money aReceber);
    void AbrirResRecDesp();
    void AtualizarAnaliseMes();

    // Handlers of the buttons, the menu and the timer.
    void btFiltroResProgClick(TznButton *aBotao);
    void btVencidosClick();
    void btGraficoProjClick();
    void btFiltroRecDespClick(TznButton *aBotao);
    void btOpcoesCartaoClick();
    void mnOcultarCartaoClick();
    void btAdicionarCartaoClick();
    void btAgendarReceitaClick();
    void btAgendarDespesaClick();
    void btLancarReceitaClick();
    void btLancarDespesaClick();
    void tmBaixaAutoTimer();

    Money SaldoAtual() const { return FSaldoAtual; }
    Money Pagar() const { return FPagar; }
    Money Receber() const { return FReceber; }
    Money Balanco() const { return FBalanco; }
    bool AbriuResumo() const { return FAbriuResumo; }
    bool AbriuRecDesp() const { return FAbriuRecDesp; }
    TznButton *FiltroBtResProg() const { return FFiltroBtResProg; }
    // The tiles of the cards panel, one per card, in the query's order.
    QList<QFrame *> Cartoes() const;

    // Value colours and box backgrounds of the page.
    static const QColor CorPositivo, CorNegativo, FundoPositivo, FundoNegativo;

    QStackedWidget *pgcResFinanceiro = nullptr;
    QWidget *tbsResumo = nullptr;
    QLabel *lbSaudacao = nullptr;
    QWidget *pnTopo = nullptr;
    QWidget *pnBaixo = nullptr;

    // Accounts.
    QWidget *pnResContas = nullptr;
    kit::GridView *tbvResContas = nullptr;
    TCaixaValor cxSaldoDisponivel;

    // Cards.
    QWidget *pnResCartao = nullptr;
    TznButton *btOpcoesCartao = nullptr;
    QMenu *pmnCartao = nullptr;
    QAction *mnOcultarCartao = nullptr;
    QScrollArea *cvResCartao = nullptr;
    QWidget *pnSemCartao = nullptr;
    TznButton *btAdicionarCartao = nullptr;

    // Upcoming items.
    QWidget *pnResProg = nullptr;
    TznButton *btMesAtualProg = nullptr;
    TznButton *bt15Dias = nullptr;
    TznButton *btVencidos = nullptr;
    TznButton *btGraficoProj = nullptr;
    kit::GridView *tbvResProg = nullptr;
    QWidget *pnTotaisProg = nullptr;
    TCaixaValor cxAReceber;
    TCaixaValor cxAPagar;
    TCaixaValor cxResultadoPrevisto;
    QSplitter *splProjecao = nullptr;
    TGrafico *chtProjecao = nullptr;
    QWidget *pnSemProg = nullptr;
    TznButton *btAgendarReceita = nullptr;
    TznButton *btAgendarDespesa = nullptr;

    // Income and expense of the month.
    QWidget *pnRecDesp = nullptr;
    QLabel *lbTituloRecDesp = nullptr;
    TznButton *btMesAtualRecDesp = nullptr;
    TznButton *bt30Dias = nullptr;
    TBarrasHorizontais *chtReceitas = nullptr;
    TBarrasHorizontais *chtDespesas = nullptr;
    QWidget *pnSemReceitas = nullptr;
    QWidget *pnSemDespesas = nullptr;
    TznButton *btLancarReceita = nullptr;
    TznButton *btLancarDespesa = nullptr;
    QWidget *pnTotaisRecDesp = nullptr;
    TCaixaValor cxRecebido;
    TCaixaValor cxPago;
    TCaixaValor cxResultadoMes;

    // Month analysis.
    QWidget *pnAnaliseMes = nullptr;
    TCaixaValor cxSaldoAtual;
    TCaixaValor cxAnaliseReceber;
    TCaixaValor cxAnalisePagar;
    TCaixaValor cxBalanco;

    QTimer *tmBaixaAuto = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void criarContas(QWidget *aPai);
    void criarCartoes(QWidget *aPai);
    void criarProgramacao(QWidget *aPai);
    void criarRecDesp(QWidget *aPai);
    void criarAnalise(QWidget *aPai);
    void ajustarTopo();
    void ajustarColunaTotais(QWidget *aColuna, QLabel *aPrimeiro, QLabel *aSegundo);
    void ajustarBotoesAgendar();
    void mostrarGraficos();

    Money FSaldoAtual;
    Money FPagar;
    Money FReceber;
    Money FBalanco;
    QPointer<TznButton> FFiltroBtResProg;
    bool FAbriuResumo = false;
    bool FAbriuRecDesp = false;
    bool FObservando = false;

    TDataSetModel *FModeloContas = nullptr;
    TDataSetModel *FModeloProg = nullptr;
    QWidget *FListaCartoes = nullptr;
    QWidget *FAreaProg = nullptr;
    QWidget *FBotoesAgendar = nullptr;
};
