#pragma once
// The schedules data module: schedules and installments (PROGRAMACAO, PROGRAMACAO_DIV),
// scheduled transfers (TRANSFERENCIA), settlement records (HISTORICO_PROG,
// HISTORICO_TRANSF), with the datasets the editors and lists bind to, the events that give
// new rows their defaults, numbers, ids and stamps, the list openers and the installment
// helpers. Writes go through GravarDataSets and ExecutarComando, so that a caller's action
// stays one database transaction inside a TransacaoUnica.

#include "accounts/TBaixaAg.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"
#include "schedules/TznAgendamento.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <functional>

class TFrequencia;
namespace fb {
class Transaction;
}

// When an occurrence is due, against today: overdue (yesterday or before), today, the rest of
// the current Monday-to-Sunday week, the rest of the month, later.
enum TTipoVencimento { tvVencido = 0, tvHoje = 1, tvEstaSemana = 2, tvEsteMes = 3, tvFuturo = 4 };

// The dialogs the schedules module opens, installed by the screen tier (tests install
// stand-ins). Each returns the modal result (1 confirmed); a missing one counts as cancelled.
struct TDialogosProgramacao
{
    // Writes what the editor holds; run as the editor's confirmation, so that a failure
    // (thrown) keeps the editor open for another try.
    using TGravar = std::function<void()>;
    // The schedule editor on qrProgramacao's current row (qrProgramacaoDiv and qrParcela
    // open on it): 1 confirmed, 2 cancelled, 4 open the installment's parent, 5 the group.
    std::function<int(bool Novo, bool OrigemBoleto, bool PodeVerOrigem, bool PodeEditGrupo, const TGravar &aGravar)>
        EditorProgramacao;
    // The scheduled-transfer editor on qrTransferencia's current row (qrParcelaTransf open
    // on its installments): 1 confirmed, 2 cancelled.
    std::function<int(bool Novo, const TGravar &aGravar)> EditorTransferencia;
    // The installment dialog on qrParcelaTransf's current row: 1 confirmed, 2 cancelled.
    std::function<int(bool Nova, const TGravar &aGravar)> ParcelaTransferencia;
    // The settlement dialog of a schedule on mtbHistorico's row (its split lines in
    // mtbHistoricoDiv): 1 confirmed, 2 cancelled.
    std::function<int()> BaixarProgramacao;
    // The settlement dialog of a transfer on qrHistoricoTransf's row, aTransferencia the
    // scheduled transfer or installment settled: 1 confirmed, 2 cancelled.
    std::function<int(TDataSet &aTransferencia, bool Parcelado)> BaixarTransferencia;
    // The automatic-settlement list on mtbBaixaAutoResProg, an action chosen per row (Acao):
    // 1 confirmed, 2 cancelled.
    std::function<int()> BaixaAutomatica;
    // The paid-schedule view of qrListHistorico's current row.
    std::function<void()> ContaPaga;
};

class TProgramacaoData : public QObject
{
    Q_OBJECT
public:
    explicit TProgramacaoData(QObject *parent = nullptr);
    ~TProgramacaoData() override;

    static void SetDialogos(const TDialogosProgramacao &aDialogos);
    static const TDialogosProgramacao &Dialogos();

    // A new payable (receivable) through the editor, saved with its occurrences in one
    // transaction; the new id, or -1 when the editor was cancelled.
    int NovaContaPagar();
    int NovaContaReceber();
    // The editor on a schedule; anOcorrencia is the occurrence the user opened (a later one
    // of a repeating schedule asks first). The editor's result, 2 when the user declined.
    int EditarProgramacao(int anId, const QDate &anOcorrencia, bool OrigemBoleto, bool PodeEditGrupo);
    // The editor on the row already in qrProgramacao; the caller applies the query.
    int EditarProgDeOrigem();
    // A copy of the schedule through the editor (as a new one); true when it was saved.
    bool DuplicarProgramacao(int anIdParaCopiar);
    // Appends a schedule to qrProgramacao without a dialog, with its occurrences; the new
    // id. The caller applies the query.
    int AddProgramacao(int Origem, int OrigemID, int ProgTipo, int ContaID, int ClienteID, int PlanContaID,
                       int CCustoID, int TipoDocId, const QString &Descricao, const QString &NumDoc,
                       const QDate &Emissao, const QDate &Vencimento, const QDate &Competencia, Money Valor,
                       int NumParcela, int RespId, bool BaixaAuto, int aTipoPagId, const QString &aTipoDesc,
                       int aTipoTPagNfe, const QString &aContaNome, Money aCotacao);
    // A new scheduled transfer through its editor, saved with its installments, attachments
    // and occurrences in one transaction; the new id, or -1 when the editor was cancelled.
    int NovaTransferencia();
    // The editor on a transfer, or the installment dialog on an installment; aVencimento is
    // the occurrence the user opened (a later one of a repeating transfer asks first). The
    // dialog's result, 2 when the user declined.
    int EditarTransferencia(int anId, const QDate &aVencimento);
    // A copy of the transfer (its installments all open) through the editor; true when saved.
    bool DuplicarTransferencia(int anIdParaCopiar);
    // Divides the transfer in qrTransferencia into n installments in qrParcelaTransf: aTotal
    // in whole cents (the remainder on the last), due from aPrimeiroVencimento step by step
    // of its frequency, described "(i/n)" after its description. The transfer becomes their
    // parent, with the first one's value and due date.
    void CriarParcelasTransf(int n, Money aTotal, const QDate &aPrimeiroVencimento);
    // Appends an installment (in insert state) of the transfer in qrTransferencia: value 0,
    // due today, its accounts, numbered after the highest one.
    void AddParcelaTransf();
    // Ten example schedules of the template data file.
    void CriarProgExemplo();
    // Installments of the schedule in qrProgramacao. CriarParcelas divides it into n
    // installments in qrParcela (due from aPrimeiroVencimento by its frequency), its value in
    // whole cents with the remainder on the last; a schedule with split lines divides each
    // line the same way into mtbParcelaDiv, each installment's value the sum of its lines,
    // and loses its own lines. The parent takes the first installment's value and due date.
    void CriarParcelas(int n, const QDate &aPrimeiroVencimento);
    // Appends an installment (in insert state) numbered after the highest one, with the
    // parent's number, payee, description, document data, rates, account and category.
    void AddParcela();
    // The stored split lines of the installment join mtbParcelaDiv (those not there yet).
    void CarregarRateioParcela(int aParcelaId);
    // After the split editor changed the installment's lines in mtbParcelaDiv: a stored line
    // no longer there is marked Apagar for the save; the installment's line count follows.
    void MarcarRateioParcela(int aParcelaId);
    // After an installment was settled: the parent in the file takes the count of open
    // installments and the next one's value and due date, read from qrParcela open on it
    // (nothing happens when it is not).
    void AtualizarQtdeParcelas(int anId);
    // A parent with no open installment left is settled.
    void VerParcelas(int anProgId);
    // Cancels the schedule (status 2), its open bank slips and its occurrences, in one
    // transaction.
    bool CancelarAgendamento(int aProgId);
    // The quote a new schedule of the account takes: its currency's, 1 for the default one.
    Money CotacaoPadrao(int aContaId);

    // Deleting, after the user's yes (No is the default; anOcorrencia later than the due date
    // of a repeating item warns that every repetition goes). Each is one transaction: the
    // item with its installments, split lines, settlement records, occurrences and the
    // transactions of its installments' settlements (one that also settled something else
    // stays), or on an error nothing, shown to the user, and false. A schedule that is new in
    // a group takes the group and its origins with it. False too for an id not in the file.
    bool ExcluirProgramacao(int anId, const QDate &anOcorrencia);
    bool ExcluirTransferencia(int anId, const QDate &anOcorrencia);
    // Every schedule made from that origin, with the transactions of its settlements, without
    // a question; false (the error shown) when it failed.
    bool ApagarProgramacaoComOrigem(int anOrigemId, int anOrigem);
    // The schedule row with its occurrences (and, DeGrpAg, first its new-in-group rows),
    // inside the caller's unit, or in aTransacao (a group editor's own) when given, which
    // its owner ends; errors reach the caller.
    bool DeleteProgramacao(int anAgId, fb::Transaction *aTransacao = nullptr);
    bool DeleteProgramacaoDeGrpAg(int anAgId, fb::Transaction *aTransacao = nullptr);
    // The open schedules among the ids become due on the date, in one transaction: a plain
    // one's occurrences start again from it, an installment's one occurrence moves and its
    // parent follows its earliest open installment. Other ids (transfers, parents, settled
    // rows) are left alone. Raises "Erro ao alterar vencimentos: " with the error, having
    // changed nothing.
    bool AlterarVencimentos(const QList<int> &anIdList, const QDate &aNovoVencimento);

    // Open items of the accounts (an empty list matches no row), of the payee when it is
    // 0 or more; each keeps the current row when it is still listed.
    void AbrirListaCPagar(const QList<int> &aContasId, int aClienteId);
    void AbrirListaCReceber(const QList<int> &aContasId, int aClienteId);
    void AbrirListaTransfProg(const QList<int> &aContasId);
    void AbrirListaProgramacao(const QList<int> &aContasId, int aClienteId, int aStatus);
    void AbrirListaCancelado(const QList<int> &aContasId, int aClienteId);
    // Open items due from De to Ate inclusive, of that kind, responsible person and
    // currency when each is 0 or more.
    void FiltrarListaProgDataRep(const QDate &De, const QDate &Ate, const QList<int> &aContasId, int aTipo,
                                 int aRepId, int aMoedaId);
    // Settlement records whose transaction is in the accounts and dated from De to Ate, of
    // that kind and payee when 0 or more, of those categories when a list is given. Does
    // nothing while a previous call is still opening the list.
    void AbrirContasPagas(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                          const QList<int> *aPlanContasId, int aTipo, int aClienteId);

    // Installments of a parent schedule or transfer.
    bool TemMaisParcelas(int aProgId);
    bool TransfTemMaisParcelas(int aTransfID);
    int GetTotalParcAbertas(int aProgId);
    int GetTotalParcTransfAbertas(int aTransfId);
    bool TemParcelasFechadas(int aProgId);
    bool TemParcTransfFechadas(int aTransfId);
    // The open installment due first among the rows qrParcela (qrParcelaTransf) holds, the
    // first in the query's order on equal dates; -1 when the query is closed or has none.
    // The argument is not used: the query is already open on the parent.
    int GetProxParcelaWithQrParcela(int aProgId);
    int GetProxParcelaWithQrParcelaTransf(int aTransfId);
    // "00012-2/5" of the installment row in ds (a row being inserted too): the parent's
    // number, the installment's number and how many there are.
    QString NumParcelaTexto(TDataSet &ds);
    void FecharResProgramacao();

    // The occurrence cache (PROGRAMACAO_CACHE). Rows of kinds 0 and 1 belong to a schedule,
    // rows of kind 2 to a transfer. Each routine joins an open TransacaoUnica, or commits
    // on its own, or writes in aTransacao when given (committing nothing); errors reach the
    // caller.
    // Every open plain schedule and transfer gets its occurrences up to DataAte (the period's
    // start does not matter): from the latest cached one on, or from its own due date when it
    // has none.
    void VerificarProgCache(const QDate &DataDe, const QDate &DataAte);
    void DelFromProgCache(int aProgID, bool Transferencia = false, fb::Transaction *aTransacao = nullptr);
    // Replaces the item's rows with max(1, count by kind div interval) occurrences (daily 90,
    // weekly 26, monthly 12, yearly and once 1) from aVencimento, numbered from
    // aPrimeiroNumero; the number written.
    int ReconstruirProgCache(int anId, int aTipo, int aPrimeiroNumero, const TFrequencia &aFrequencia,
                             const QDate &aVencimento, fb::Transaction *aTransacao = nullptr);
    // Adds the occurrences from aInicio on while they are due on or before aAte; the number added.
    int EstenderProgCache(int anId, int aTipo, const QDate &aAte, int aPrimeiroNumero,
                          const TFrequencia &aFrequencia, const QDate &aInicio);

    // Open payables (receivables) due from De to Ate, of the accounts and categories, after
    // extending the cache to Ate; the invoice total without extending it.
    Money GetTotalProcDesp(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                           const QList<int> &aPlanContasId);
    Money GetTotalProcRec(const QDate &De, const QDate &Ate, const QList<int> &aContasId,
                          const QList<int> &aPlanContasId);
    Money GetTotalProgFat(const QDate &De, const QDate &Ate, int aContasId);

    // The summary of upcoming (and, by IncluirVencidos, overdue) occurrences of the accounts
    // into ResTable (mtbResumoProg when null): values signed by kind, fine and interest due
    // today, running balances per account and overall. IncluirVencidos: 0 none, 1 up to 7
    // days, 2 up to 15 days, 3 all. anAgrupamento 3 or 4 orders by account first. With
    // SomarCCFat the scheduled card items are added to the payment of their invoice.
    // ParaProjProg has no effect.
    void AbrirResumoProgramacao(const QDate &De, const QDate &Ate, TDataSet *ResTable, int IncluirVencidos,
                                int anAgrupamento, const QList<int> &aContasID, int anIdCliente, bool ParaProjProg,
                                bool UsarDe, int aTipo, int aRespId, bool SomarCCFat, bool DeFatura,
                                int aTipoDocId);
    void AbrirResumoProgramacao(const QDate &Ate, TDataSet *ResTable, int IncluirVencidos, int anAgrupamento,
                                const QList<int> &aContasID, int anIdCliente, bool ParaProjProg);
    // anIdConta -1: every active account.
    void AbrirResumoProgramacao(const QDate &Ate, TDataSet *ResTable, int IncluirVencidos, int anAgrupamento,
                                int anIdConta, int anIdCliente, bool ParaProjProg);
    void AbrirResumoProgramacao(const QDate &Ate, TDataSet *ResTable, int IncluirVencidos, int anAgrupamento,
                                bool ParaProjProg);
    // One row per day from today to Ate in MtbDestino with the balance of the accounts after
    // that day's rows of MtbOrigem (a summary ordered by Vencimento).
    void AtualizarResProgChart(const QDate &Ate, TDataSet &MtbOrigem, TDataSet &MtbDestino,
                               const QList<int> &aContasId);
    // The columns a summary table carries (the optional ones included), for a caller's own.
    static void CamposResumo(TDataSet &aTabela);

    // TTipoVencimento of a due date against the clock's today.
    static int TipoVencimento(const QDate &aVencimento);
    // Interest and fine of a late payment, to 4 decimals (halves to even): a daily rate of
    // aJuros percent (monthly, divided by 30, when Mensal) for each day late, and a fine of
    // aMulta percent once; 0 when paid on or before the due date.
    static Money CalcularJuros(const QDate &aVencimento, const QDate &aDataPagamento, Money aValor, Money aJuros,
                               bool Mensal);
    static Money CalcularMulta(const QDate &aVencimento, const QDate &aDataPagamento, Money aValor, Money aMulta);
    static Money CalcularJurosEMulta(const QDate &aVencimento, const QDate &aDataPagamento, Money aValor,
                                     Money aJuros, Money aMulta, bool Mensal);

    // Settlement: one due occurrence becomes a transaction with its settlement record, and
    // the item moves on (a repeating one to its next due date, a one-off or an installment
    // to settled, a parent to its next installment), all in one database transaction. The
    // dataset forms settle aSource's current row (qrProgramacao, qrParcela, qrTransferencia
    // or qrParcelaTransf) and give the new record's id, or -1 when nothing was settled;
    // database errors reach the caller with nothing written. A residual asked about after
    // the commit is written in a transaction of its own.
    int BaixarProgramacao(TDataSet &aSource, TDataSet *aSourceDiv, bool Parcelado, bool BaixaAutomatica,
                          bool FazerAssociacao, int aLancId, int aContaBaixaId, int aFaturaID);
    // By id: a later occurrence of a repeating item asks first; errors are shown. True
    // when a settlement was written.
    bool BaixarProgramacao(int anId, bool Parcela, const QDate &aVencimento);
    bool BaixarProxParcela(int anProgId);
    bool BaixarProxParcelaTransf(int anProgId);
    int BaixarTransferencia(TDataSet &aSource, bool Parcelada, bool ExibirForm, bool FazerAssociacao, int aLancId);
    bool BaixarTransferencia(int anId, bool Parcela, const QDate &aVencimento);
    // Skips one occurrence of a schedule or scheduled transfer without paying it; false for
    // an unknown id.
    bool PularVencimento(int aProgId);
    // Settles at once every row of aSource due on or before aData with BAIXA_AUTOMATICA 1
    // and STATUS 0, its payment date its due date.
    void BaixarParcVenda(TDataSet &aSource, const QDate &aData);

    // The settlement records of a schedule in the paid-schedule view (nothing when it has
    // none); qrListHistorico is left as it was found.
    void MostrarContaPaga(int aProgId);

    // The next running number of PROGRAMACAO: the largest plus 1, 1 for an empty table (as
    // aTransacao sees the table when given).
    int ProximoNumero(fb::Transaction *aTransacao = nullptr);

    // Schedules as objects: those with the ids (in due-date order, then id), each with its
    // account, payee, category, cost centre and frequency of its own; fine, interest,
    // installment and split fields keep the object's initial values. Read in one pass, no
    // events pumped; an empty list sends no SQL. The caller owns what it gets.
    TListaAgendamentos FindAgendamentos(const QList<int> &anIdList);
    std::unique_ptr<TznAgendamento> FindAgendamento(int anId);
    // Those made from an origin (ORIGEM and ORIGEM_ID).
    TListaAgendamentos FindAgendamentosDeOrigem(int anOrigem, int anOrigemId);
    // Writes the object as a new row (an ID of 0 or less and a number of 0 take new ones,
    // given back in the object) or updates its account, document type, description, status,
    // document number, due date, value, origin, holder and bank data; either rebuilds the
    // row's occurrences. Inside the caller's TransacaoUnica (alone, one of their own), or in
    // aTransacao when given, which only its owner commits or rolls back.
    bool InsertProgramacao(TznAgendamento &anAg, fb::Transaction *aTransacao = nullptr);
    bool UpdateProgramacao(const TznAgendamento &anAg, fb::Transaction *aTransacao = nullptr);
    // Groups of schedules: the group in which the schedule is new or origin, with both lists
    // loaded (none when it is in no group); the ids of a group's new (AgNovo) or origin
    // schedules; a group written (the origins cancelled, losing their occurrences) or its
    // memberships written again. The writes go to aTransacao when given (the group editor's
    // own, which the schedules controller ends), else join the caller's unit.
    std::unique_ptr<TznGrupoAgendamentos> FindGrupoAgendamentosDeAg(int anAgendamentoId);
    QList<int> GetGrpAgAgendamentosIds(const TznGrupoAgendamentos &aGrpAg, bool AgNovo);
    bool InsertGrupoProgramacao(TznGrupoAgendamentos &anGrupoProg, fb::Transaction *aTransacao = nullptr);
    bool UpdateGrupoProgramacao(TznGrupoAgendamentos &anGrupoProg, fb::Transaction *aTransacao = nullptr);
    // Bulk settlement: the ids are all open one-offs or installments of one kind (0 or 1),
    // never a parent nor a repeating schedule.
    bool BaixaEmLotePermitida(const QList<int> &anIds);
    // One transaction for several schedules, in one database transaction: the transaction
    // with one split line per schedule, a settlement record per schedule carrying its share
    // of the totals, and the schedules settled (installments' parents recounted). The
    // description is cut to the transaction's 100 characters. False, with nothing written,
    // when the transaction was not made (a card invoice not picked); errors reach the caller
    // with nothing written.
    bool BaixarAgendamento(TBaixaAg &aBaixa);
    // What a settlement carries of a schedule.
    static TznAgendamentoBaixa ItemDeBaixa(const TznAgendamento &anAg);
    // The schedules a transaction settled (its settlement records, in the order written).
    QList<int> FindHistoricoAgIds(int anIdLanc);

    // Schedules made from transactions. A payable (aTipo 1) or receivable (0) in the editor
    // with the transaction's value, date, payee, category, cost centre, account and split
    // lines (without their descriptions), saved with its occurrences when confirmed: the new
    // id, or -1.
    int CriarProgramacaoFromLancamento(int aLancamentoId, int aTipo);
    // A transfer due today between the transfer transaction's accounts, of its value, in the
    // transfer editor; the new id, or -1.
    int CriarTransferenciaFromLancamento(int aLancamentoId);
    // A reversal: each settlement record of the transaction becomes an open one-off of the
    // value and due date it settled, with the rates of the schedule it settled (0 when that
    // is gone), and with the transaction's split lines when it settled one schedule only;
    // written with its occurrences in one transaction (the caller's when one is open). False,
    // with nothing written, for a transaction without settlement records.
    bool CriarProgramacaoFromEstornoLanc(int aLancamentoId);
    // The existing transaction settles item aProgId of kind aTipoLanc (a schedule or a
    // scheduled transfer, through its settlement dialog): the new record's id, or -1 when
    // nothing was settled (an error is shown, and inside the caller's transaction whatever
    // the attempt wrote is undone). Any other kind is a card invoice, paid through the
    // invoices module: -1.
    int AssociarLancamento(int aLancId, int aProgId, int aTipoLanc, int aContaBaixaID);
    // Deletes the transaction's settlement records (the schedules stay as they are), in the
    // caller's TransacaoUnica when one is open.
    void ApagarRefLancamento(int anId);
    // Whether the schedule is settled (STATUS 1).
    bool ProgBaixada(int aProgId);

    // The automatic settlement of this run: lists every open item marked "Baixa automática"
    // and due by today (never an installment parent), and carries out the action the user
    // chose for each, each in a transaction of its own: settled on its due date without
    // fees, left and frozen, or skipped to its next due date. False when nothing was due;
    // true otherwise, also when the list was cancelled (nothing changed) or an error, shown,
    // ended the run (the items handled before it stay handled).
    bool VerBaixaAutomatica();
    bool BaixaAutoExecutada() const { return FBaixaAutoExecutada; }
    Money SaldoProjetado() const { return FSaldoProjetado; }
    Money SaldoAntesProjetado() const { return FSaldoAntesProjetado; }

    // The list of schedules and transfers (not installments).
    THIBQuery qrListProgramacao;
    // Schedules being edited (Condition1 on alias prog).
    THIBQuery qrProgramacao;
    // The installments of one parent (pProgramacao_id), by number.
    TIBQuery qrParcela;
    // Split lines of one schedule (pProgId).
    TIBQuery qrProgramacaoDiv;
    TIBQuery qrParcelaDiv;
    // Transfers being edited (Condition1 on alias t) and the installments of one (pTransfID).
    THIBQuery qrTransferencia;
    TIBQuery qrParcelaTransf;
    // One settlement record (pId).
    TIBQuery qrHistoricoProg;
    TIBQuery qrHistoricoTransf;
    // Settlement records with their transactions.
    THIBQuery qrListHistorico;
    // The occurrence view.
    THIBQuery qrListResumoProg;
    // Schedules for loading objects.
    THIBQuery qrFindProgramacao;
    // Open installments for the schedules screen.
    THIBQuery qrParcelasMasterDetail;
    // "(Todos)" then every document type by name.
    TIBQuery qrViewTipoDoc;

    // Memory tables: the summary of occurrences, the projected-balance chart, the items of
    // the automatic settlement, the settlement being prepared with its split lines, the
    // split lines of installments being edited, and the unpaid parts of split lines.
    TDataSet mtbResumoProg;
    TDataSet mtbResProgChart;
    TDataSet mtbBaixaAutoResProg;
    TDataSet mtbHistorico;
    TDataSet mtbHistoricoDiv;
    TDataSet mtbParcelaDiv;
    TDataSet mtbProgDivRes;

    TUpdateSQL upProgramacao;
    TUpdateSQL upProgramacaoDiv;
    TUpdateSQL upTransferencia;
    TUpdateSQL upHistoricoProg;
    TUpdateSQL upHistoricoTransf;

    // A parent follows its open installments in the file (count, next due date and value),
    // and is settled when none is left; the same for a transfer parent.
    void RecontarParcelas(int aPaiId);
    void RecontarParcelasTransf(int aPaiId);

private:
    TListaAgendamentos CarregarAgendamentos(const QString &aCondicao);
    // The row's occurrences rebuilt from the file (none for a closed row or a parent).
    void AtualizarCacheDaLinha(int anId, fb::Transaction *aTransacao = nullptr);
    // The group's memberships, its origins cancelled.
    void GravarMembrosGrupo(TznGrupoAgendamentos &anGrupoProg, fb::Transaction *aTransacao);
    // A settlement record per schedule of the bulk settlement, with its share of the totals.
    void RegistrarBaixas(const TBaixaAg &aBaixa);
    // The schedules settled, installments' parents recounted; false when one is missing.
    bool QuitarAgendamentos(const TBaixaAg &aBaixa);
    // mtbBaixaAutoResProg with the items due, qrProgramacao and qrTransferencia open on them.
    void AbrirBaixaAutomatica();
    void QuitarProgramacao(int aProgId);
    // Residuals of a partial payment, each in a transaction of its own: a copy of the
    // settled row as it is now in the file, open, due aVencimento, of aValor, "Resíduo" in
    // its notes, with the unpaid parts of its split lines (mtbProgDivRes) and occurrences.
    // An installment's copy is numbered after the highest one; a schedule's is due once.
    void CriarParcelaResiduo(TDataSet &aSource, const QDate &aVencimento, Money aValor);
    void CriarProgramacaoResiduo(int anOrigemId, const QDate &aVencimento, Money aValor);
    int GravarResiduo(int anOrigemId, bool aParcela, const QDate &aVencimento, Money aValor);

    int NovaProgramacao(int aTipo, int aContaId);
    // The transaction's split lines as new lines of the schedule in qrProgramacaoDiv.
    void CopiarRateioLancamento(int aLancamentoId, int aProgId);
    // Writes the transfer in qrTransferencia (when there is one), its installments,
    // attachments and occurrences in one transaction.
    void GravarTransferencia(bool Novo);
    // A parent transfer in qrTransferencia follows its earliest open installment in
    // qrParcelaTransf, and is settled when none is open.
    void AtualizarTransferenciaPai();
    void AtualizarCacheTransf(TDataSet &aTransf);
    void FecharEdicaoTransf();
    QList<TDataSet *> DataSetsDaTransferencia();
    // Runs a transfer dialog with the save as its confirmation; its result.
    int EditarEGravarTransf(bool aParcela, bool Novo);
    // Runs the editor with the save as its confirmation; whether it was saved.
    bool EditarEGravar(bool Novo, bool OrigemBoleto, bool PodeEditGrupo, const TDialogosProgramacao::TGravar &aGravar,
                       int *aResultado = nullptr);
    // Writes the edited schedule, its split lines, installments and attachments and its
    // occurrences in one transaction. A new row's ATUALIZADO is its CRIADO.
    void GravarProgramacao(bool Novo);
    void AtualizarCacheDe(TDataSet &aProg);
    void GravarRateioParcelas();
    void ApagarParcelasMarcadas();
    void AtualizarProgramacaoPai();
    void FecharEdicao();
    QList<TDataSet *> DataSetsDaProgramacao();
    void AbrirLista(const QString &aCondicao);
    struct ColunasResumo;
    void AdicionarLinhaResumo(TDataSet &aTabela, const ColunasResumo &c);
    void SomarCartoesNasFaturas(TDataSet &aTabela, const QDate &aHoje);
    void RecalcularSaldosResumo(TDataSet &aTabela);
    static int ProxParcelaDe(TDataSet &aQuery);

    void listCalcFields(TDataSet &ds);
    void programacaoCalcFields(TDataSet &ds);
    void parcelaCalcFields(TDataSet &ds);
    void historicoCalcFields(TDataSet &ds);

    bool FExecutandoQr = false;
    // Installments marked for deletion in this edit (kept for a retry of a failed save).
    QSet<int> FParcelasApagadas;
    // The save stamps CRIADO and ATUALIZADO itself (a new row's are equal).
    bool FCarimbosDados = false;
    bool FBaixaAutoExecutada = false;
    Money FSaldoProjetado;
    Money FSaldoAntesProjetado;
};

// The one global instance (set while a TProgramacaoData exists).
extern TProgramacaoData *ProgramacaoData;
