#pragma once
// The schedules data module: schedules and installments (PROGRAMACAO, PROGRAMACAO_DIV),
// scheduled transfers (TRANSFERENCIA), settlement records (HISTORICO_PROG,
// HISTORICO_TRANSF), with the datasets the editors and lists bind to, the events that give
// new rows their defaults, numbers, ids and stamps, the list openers and the installment
// helpers. Writes go through GravarDataSets and ExecutarComando, so that a caller's action
// stays one database transaction inside a TransacaoUnica.

#include "data/Money.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <functional>

// The dialogs the schedules module opens, installed by the screen tier (tests install
// stand-ins). Each returns the modal result (1 confirmed); a missing one counts as cancelled.
struct TDialogosProgramacao
{
};

class TProgramacaoData : public QObject
{
    Q_OBJECT
public:
    explicit TProgramacaoData(QObject *parent = nullptr);
    ~TProgramacaoData() override;

    static void SetDialogos(const TDialogosProgramacao &aDialogos);
    static const TDialogosProgramacao &Dialogos();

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
    void FecharResProgramacao();

    // The next running number of PROGRAMACAO: the largest plus 1, 1 for an empty table.
    int ProximoNumero();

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

private:
    void AbrirLista(const QString &aCondicao);
    static int ProxParcelaDe(TDataSet &aQuery);

    void listCalcFields(TDataSet &ds);
    void programacaoCalcFields(TDataSet &ds);
    void parcelaCalcFields(TDataSet &ds);
    void historicoCalcFields(TDataSet &ds);

    bool FExecutandoQr = false;
    bool FBaixaAutoExecutada = false;
    Money FSaldoProjetado;
    Money FSaldoAntesProjetado;
};

// The one global instance (set while a TProgramacaoData exists).
extern TProgramacaoData *ProgramacaoData;
