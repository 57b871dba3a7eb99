#pragma once
// Transactions and transfers (LANCAMENTOS) with their split lines (LANCAMENTOS_DIV): the
// edit queries the editors work on, the list of an account or invoice with its running
// balance, the operations that create transactions, and the observers of new ones. The
// writes join an open TransacaoUnica, so that a caller's larger action stays one transaction.

#include "data/Money.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <array>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class ILancObserver;
class TBaixaAg;
namespace fb {
class Statement;
}

// LANCAMENTOS.TIPO (3 is the receiving side of a transfer in the list view, never stored).
enum TipoLancamento { tlReceita = 0, tlDespesa = 1, tlTransferencia = 2, tlTransfEntrada = 3 };
// LANCAMENTOS.STATUS
enum StatusLancamento { slNormal = 0, slCompensado = 1, slCancelado = 2 };
// LANCAMENTOS.TIPO_ORIGEM (ORIGEM_ID says which row).
enum TipoOrigemLancamento { toNenhuma = 0, toPagamentoFatura = 1, toParcelaDespesa = 6 };

// The dialogs and questions of the transactions module, shown modally on the current row
// of qrLancamentos. aGravar, when given, is run on confirmation while the dialog is still
// open: when it fails the editor shows the error and stays open. The editors return the
// modal result (1 saved). A missing editor counts as not available.
struct TDialogosLancamento
{
    using TGravar = std::function<void()>;
    std::function<int(bool Novo, bool ExibirConta, const TGravar &aGravar)> EditorLancamento;
    std::function<int(bool Novo, bool PagarFatura, const TGravar &aGravar)> EditorTransferencia;
    // The installment-expense dialog, editing mtbDespesa; 1 when confirmed.
    std::function<int(bool ExibirConta)> EditorDespesaParcelada;
    // The credit-card invoice chooser: true and the invoice when the user picked one.
    std::function<bool(int anIDConta, const QDate &aData, int &anIDFatura)> SelecionarFatura;
    // The editor of a transaction that settled several scheduled items, and the association
    // of a transaction with an open scheduled item (modal result; on 1 the settlement
    // record made, or a new card-payment transaction).
    std::function<int(int anIdLanc, bool ExibirConta, const TGravar &aGravar)> EditorVariosAg;
    std::function<int(int aTipoLanc, int aLancId, int &HistoricoProgId, int &NovoLancId)> AssociarProgramacao;
    // The date of a status change ("Compensação"): mrOk with the date, mrNo for today, else cancelled.
    std::function<int(QDate &aData, const QString &aTitulo)> LerData;
};

class TLancamentoData : public QObject
{
    Q_OBJECT
public:
    explicit TLancamentoData(QObject *parent = nullptr);
    ~TLancamentoData() override;

    // Reopens qrLancamentos on one transaction ("lanc.id = n") or several ("lanc.id  in ( a,b)").
    void ColocarLancEmEdicao(const QList<int> &anId);
    void AbrirListaLancamentos(int anIDConta, bool UsarData, const QDate &De, const QDate &Ate, int Status,
                               int Reconciliado, bool SemClassificacao);
    void AbrirListaLancFatura(int anIdConta, int anIDFatura, bool UsarData, const QDate &De, const QDate &Ate,
                              int Status, int Reconciliado);
    int QtdeAgOrigem(int anIdLanc);
    // The list as opened, without reading its rows: how many there are, and the credits
    // (incomes outside invoice carries, received transfers converted) and debits of those
    // not cancelled, as the rows would add them up.
    struct TTotaisLista
    {
        int Quantidade = 0;
        Money Creditos;
        Money Debitos;
    };
    TTotaisLista TotaisLista();
    // The same in steps short enough for a pass of the event loop each, while rows keep
    // coming: the rows read when it starts, then the list's own rows after them, then the
    // transfers received after them. Done once Passo returns false.
    class TTotaisPorPartes
    {
    public:
        explicit TTotaisPorPartes(TLancamentoData *aDados) : FDados(aDados) {}
        bool Passo();
        const TTotaisLista &Totais() const { return FTotais; }

    private:
        TLancamentoData *FDados;
        int FParte = 0;
        TTotaisLista FTotais;
        QString FDepois;
        QVariantMap FParams;
    };
    // The month heading of a list row: "março", or "março/2023" outside the current year.
    static QString DataMesTexto(const QDate &aDataMes, const QDate &aHoje = QDate::currentDate());

    // New transactions through their editors; the new id, or -1 when not saved. The
    // observers are told the type whether the dialog was confirmed or not.
    int NovaDespesa(int anIDConta, int anIDFatura);
    int NovaReceita(int anIDConta, int anIDFatura, int aTipoOrigem, int anIDOrigem, Money aValor,
                    const QString &aDescricao);
    int NovaReceitaDeModelo(int anIdModelo, int anIDConta, int anIDFatura, int aTipoOrigem, int anIDOrigem,
                            Money aValor, const QString &aDescricao);
    int NovaTransferencia(int anIDContaDe, int anIdContaPara, int anIDFatura, int aTipoOrigem, int anIDOrigem,
                          Money aValor, const QString &aDescricao);

    // New transactions without a dialog. NovoLancamentoDiv shows a failure's error itself
    // and answers false; NovaTransfFatura answers -1 and keeps why in ErroTransfFatura.
    bool NovaTransferencia(int anIDContaDe, int anIdContaPara, const QString &aDescricao, const QString &aNumero,
                           const QString &aNotas, const QDate &aData, const QDate &aCompetencia, Money aValor,
                           int &IdLanc);
    int NovaTransfFatura(int anIDContaDe, int anIdContaPara, int anIDFaturaDest, int anIDFatura, const QDate &aData,
                         Money aValor, const QString &aDescricao, const QString &aNumero, const QString &anObs,
                         int anIDFatPgto);
    // Why the last NovaTransfFatura gave -1 (empty after a success).
    QString ErroTransfFatura() const { return FErroTransfFatura; }
    bool NovoLancamento(int anIdCliente, int anIdPlanoConta, int anIdCCusto, int aTipo, int anIDConta,
                        const QString &aDescricao, const QString &aNotas, const QString &aNumero, const QDate &aData,
                        const QDate &aCompetencia, Money aValor, int &IdLanc, bool ShowForm, int aTipoOrigem,
                        int anIdOrigem, int aFaturaId, Money aCotacao);
    bool NovoLancamentoDiv(int aLancId, int aPlanContaId, int aCCustoId, Money aValor, const QString &aDescricao);
    // An expense in installments on a card, one a month over the invoices from the chosen
    // one on (missing invoices are created), all or none; -1 when the dialog is cancelled or
    // the write fails (its error shown).
    int NovaDespesaParcelada(int anIDConta, int anIDFatura);
    // One income (0) or expense (1) written at once, or with the open TransacaoUnica; the
    // edit query is left as it is.
    void AdicionarLancRapido(Money aValor, const QDate &aData, const QString &aHistorico, int aTipo, int anIdConta);
    // The carry of a card invoice's balance: a reconciled income with RES_FATURA 1 on the
    // invoice, and a reconciled expense "<Saldo da fatura dd/mm/yyyy>" on the next invoice
    // (created when missing).
    void AdicionarSaldoFatura(Money aValor, const QDate &aData, const QString &aHistorico, int anIdConta,
                              int anIDFatura, const QDate &aVencimento);
    // A copy of the transaction in its editor; the copy's id (also when cancelled), 0 when
    // the source does not exist.
    int DuplicarLancamentos(int anIdParaCopiar);

    // Existing transactions: the editor and its save, deletion with the dependants and the
    // checks that keep invoices and installment groups whole, the status and reconciliation
    // marks, the move to another account, the change of category or cost centre of many,
    // and the transaction written for a settlement of scheduled items. Each writes in one
    // database transaction.
    bool EditarLancamento(int anId, bool ComM);
    // Writes the edit query's row (with its split lines and attachments) at once, or with
    // the open TransacaoUnica; false when no row is open.
    bool SalvarLancamento();
    bool ExcluirLancamento(const QList<int> &anIds, bool Confirmar);
    bool LancarBaixaAgendamento(TBaixaAg &aBaixa);
    bool AssociarLancamentoComProgramacao(int aLancamentoId, int aTipo);
    void MudarStatus(const QList<int> &anIds, int aNovoStatus, bool Normal, bool ComData, const QString &Nota);
    void Reconciliar(const QList<int> &anIds, bool NaoReconciliar);
    // anIdContaAtual, when given, is the account in view: a transfer seen from its receiving
    // side moves its receiving account.
    bool LancMoverConta(int anIDLancamento, int anIdNovaConta, int anIdContaAtual = -1);
    bool AlterarLancCategoria(int anOrigem, int anOldCategoriaId, int aNewCategoriaId, const QList<int> &aLancIds);

    // The custom CSV export: the statement's incomes and expenses (transfers left out), one
    // "S" line per transaction or one "R" line per split line of a split one, every field in
    // double quotes, Windows-1252. False when the file cannot be written.
    bool ExportarPersonalizado(const QString &aNomeArquivo);
    // A full name ("A:B:C") as its path ("A/ B", the name itself for one level) or, with
    // Ultimo, its last level ("C", empty for one level).
    static QString SepararCaminho(const QString &aTexto, bool Ultimo);

    void AddLancObserver(ILancObserver *anObserver);
    void RemoveLancObserver(ILancObserver *anObserver);

    // The quote of a new transaction on the account: 1, or the stored quote of the
    // account's currency when that is not the default currency.
    Money CotacaoPadrao(int aContaId);
    // How a card account associates invoices (ASSOCIAR_FAT_AUTO: 0 none, 1 the open invoice,
    // 2 any invoice) with its best purchase day and due day; all 0 for an unknown account.
    struct TAssociacaoFatura
    {
        int Modo = 0;
        int MelhorDia = 0;
        int DiaVencimento = 0;
    };
    TAssociacaoFatura AssociacaoFatura(int aContaId);

    // Reports and trees. A list of ids left empty (std::nullopt) filters nothing; an empty
    // list matches nothing; an id below 0 means any. Detail rows carry VALOR converted by
    // COTACAO into the default currency; the trees add VALOR as stored. Cancelled
    // transactions stay out of the trees and their details, not out of the payee lists.
    using TListaIds = std::optional<QList<int>>;
    // Incomes and expenses by payee (qrLancPorCliente), by payee name and date.
    void AbrirRelLancamentos(const QDate &De, const QDate &Ate, int aTipo, const TListaIds &aContasId,
                             int aClienteId);
    // The category tree in mdtRelPlanConta (each node's income and expense with those of the
    // nodes below it); with Analitico the rows it counts in qrLancPorPlanConta.
    void AbrirRelLancPorPlanConta(const QDate &De, const QDate &Ate, int aTipo, const TListaIds &aContasId,
                                  int aClienteId, const TListaIds &aPlanContasId, const TListaIds &aCCustosId,
                                  bool RemoveZeros, bool Analitico);
    // The cost-centre tree in mdtRelCCusto; with Analitico the rows it counts in
    // qrLancPorCCustos. UsarRetiradas is accepted and not used.
    void AbrirRelLancPorCCustos(const QDate &De, const QDate &Ate, int aTipo, const TListaIds &aContasId,
                                int aClienteId, const TListaIds &aPlanContasId, const TListaIds &aCCustosId,
                                bool RemoverZeros, bool Analitico, bool UsarRetiradas);
    // A payee's rows of the list view up to Ate (a transfer twice), by date; an invalid De
    // sets no lower bound.
    void AbrirResLancamentos(const QDate &De, const QDate &Ate, int anIDCliente);
    // A payee's transactions, newest first, and the close that leaves the view empty.
    void AbrirViewLancDeCliente(int aClienteID);
    void FecharViewLancamentos();
    // The incomes and expenses of one category (anorigem 0) or cost centre (otherwise) in
    // the period, by date; split lines are not looked at.
    void FiltrarLancDeCategoria(int anorigem, int aCategoriaId, const QDate &De, const QDate &Ate);
    void FecharLancDeCategoria();
    // The payee as the reports show it: the name, else the company name, else "(Não informado)".
    static QString FavorecidoStr(const QString &aNome, const QString &aRazaoSocial);

    THIBQuery qrLancPorCliente;
    THIBQuery qrLancPorPlanConta;
    THIBQuery qrLancPorCCustos;
    // Each category's and cost centre's own income and expense (CAT, RECEITA, DESPESA in
    // 1/10,000 units), roots and the items below them alike.
    THIBQuery qrRootPlanConta;
    THIBQuery qrRootCCusto;
    THIBQuery qrResLancamentos;
    THIBQuery qrViewLancamentos;
    THIBQuery qrLancPorCategoria;
    TDataSet mdtRelPlanConta;
    TDataSet mdtRelCCusto;
    // Each node of the last tree with its own sums, before the roll-up.
    TDataSet mdtPlanContaTree;
    TDataSet mdtCCustoTree;

    // The dialogs this module opens, installed by the screen tier (tests install stand-ins).
    using TGravar = std::function<void()>;
    static void SetDialogos(const TDialogosLancamento &aDialogos);
    static const TDialogosLancamento &Dialogos();

    THIBQuery qrListLancamentos;
    THIBQuery qrLancamentos;
    TIBQuery qrLancamentosDiv;
    TIBQuery qrHistoricoProg;
    // The buffer of the installment-expense dialog.
    TDataSet mtbDespesa;
    TUpdateSQL upLancamentos;
    TUpdateSQL upLancamentosDiv;

private:
    QString FErroTransfFatura;
    // The filter of a report tree.
    struct TFiltroRel
    {
        QDate De, Ate;
        int Tipo = -1;
        TListaIds Contas;
        int Cliente = -1;
        TListaIds PlanContas, CCustos;
    };
    // Condition texts of the reports (ids, dates and constants only). aDiv: the category and
    // cost-centre lists apply to the split line's columns.
    static QString CondicaoContas(const TListaIds &aContasId, int aTipo, int aClienteId);
    static QString CondicaoPlanContaData(const TFiltroRel &aFiltro, bool aDiv);
    static QString CondicaoPlanContaVenc(const TFiltroRel &aFiltro, bool aDiv);
    static QString CondicaoCCustoData(const TFiltroRel &aFiltro, bool aDiv);
    static QString CondicaoCCustoVenc(const TFiltroRel &aFiltro, bool aDiv);
    static void DefinirCondicoes(THIBQuery &aQuery, const TFiltroRel &aFiltro, bool aCCusto);
    void PrepararRelatorios();
    using TSomas = QHash<int, std::pair<Money, Money>>;
    TSomas SomasDaConsulta(THIBQuery &aSomas, const TFiltroRel &aFiltro, bool aCCusto);
    static TSomas SomasDoDetalhe(TDataSet &aDetalhe, const QString &aChave);
    // aItens: the chart or the cost centres as SqlItens* reads them, in name order.
    void MontarArvore(const TSomas &somas, const QList<QVariantList> &aItens, TDataSet &aArvore, TDataSet &aCopia,
                      bool aCCusto, const TFiltroRel &aFiltro, bool RemoverZeros);

    int AdicionarLancamento(int aTipo, int aContaId, int aFaturaId, int aTipoOrigem, int anIdOrigem, Money aValor,
                            const QString &aDescricao, int aContaTransfId, int aPlanContaId, int aCCustoId);
    void NotificarObservadores(int aTipo);
    int AdicionarParcela(int aContaId, int aFaturaId, int aPrimeiroId, int aParcela, int aQtdeParcelas,
                         Money aValorParcela, const QDate &aDataDespesa, const QDate &aData, const QString &aDescricao,
                         int aClienteId, int aPlanContaId, int aCCustoId, const QString &aObservacoes);
    void AtualizarListaLancamentos(int anId);
    void AbrirLista(const QString &aCondicao, int anIdConta);
    void lerCachesDaLista();
    void contarLinhas(TDataSet &ds, int aPrimeira, int aQuantas);
    bool lerContagens(const QDeadlineTimer &aPrazo);
    void pararContagens();
    void AbrirNovoLancamento();
    void AbrirDivVazio();
    QList<TDataSet *> DataSetsDoLancamento();
    // Stamps the current row (putting it back in edit when the editor posted it) and
    // writes the transaction with its split lines, receipts and attachments.
    void GravarLancamento();
    // Shows the editor of the type with the save as its confirmation; true when saved.
    bool EditarEGravar(int aTipo, bool PagarFatura);
    void FecharDataSetsDoLancamento();

    void ApagarDependentes(int anId);
    void ApagarParcelas(const QList<int> &aOrigemIds);
    bool LancarDivBaixa(TBaixaAg &aBaixa);
    void GravarEdicao();

    void listCalcFields(TDataSet &ds);
    void divCalcFields(TDataSet &ds);

    Money FSaldoAtual;
    Money FUltimoSaldo;
    QList<ILancObserver *> FLancObservers;
    bool FPrimeiraLinha = true;
    // The list holds every row of its account (no period or mark filter).
    bool FListaCompleta = false;
    int FContaDaLista = -1;
    // Filled before each opening of the list: account and payee names, and per transaction the counts of split lines, settlement records of schedules and
    // of transfers, and attachments.
    QHash<int, QString> FNomesContas;
    QHash<int, QStringList> FNomesClientes;
    std::array<QHash<int, int>, 4> FContagens;
    bool FContagensCompletas = false;
    std::unique_ptr<fb::Statement> FCursorContagens;
    std::array<std::unique_ptr<fb::Statement>, 4> FContagemDe;
    struct CamposLista
    {
        TField *id, *tipo, *cliente, *contaOrigemId, *contaTransf, *planConta, *cCusto, *valor, *data, *resFatura,
            *cotacao, *transferencia, *status, *conta, *cliNomeFantasia, *cliRazaoSocial, *contaOrigem,
            *contaDestino, *planContaNome, *temProgramacao, *temDiv, *qtdeAnexo, *planContaStr, *cCustoStr,
            *favorecidoText, *dataMes, *receitaSum, *receita, *despesa, *valorReal, *saldo, *tipoStr;
    };
    CamposLista FCampos{};
};

// The one global instance (set while a TLancamentoData exists).
extern TLancamentoData *LancamentoData;
