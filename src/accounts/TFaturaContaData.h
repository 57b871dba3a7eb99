#pragma once
// Credit-card invoices: FATURA_CONTA rows with their closing dates and totals, the invoice
// a date belongs to, the states an invoice goes through and its payment.

#include "data/Money.h"

#include <QDate>
#include <QObject>
#include <functional>

class TDataSet;
class THIBQuery;
class TIBQuery;

// FATURA_CONTA.SITUACAO
enum TSituacaoFatura { sfAberta = 0, sfFechada = 1, sfPagaParcial = 2, sfPaga = 3 };

// What the payment dialog hands back when the user paid an invoice.
struct TPagamentoFatura
{
    Money ValorFatura;  // the invoice's total as the dialog showed it, before the payment
    Money ValorPago;
    QDate Data;
};

// The payment dialog of the invoices module, installed by the screen tier (tests install
// stand-ins); a missing one counts as cancelled. VerFatura shows the invoice, on the payment
// page when Pagar, and when the user pays it writes the payment transfer inside the open
// TransacaoUnica and returns 1 with the payment's values. AssociarPagFatura is the same
// dialog prefilled from a scheduled item; it returns 1, the transfer's id and the payment's
// values.
struct TDialogosFatura
{
    std::function<int(int aFaturaID, TPagamentoFatura &aPagamento, bool Pagar, bool ComProj, Money TotalProg)>
        VerFatura;
    std::function<int(int aFaturaID, int aContaPgtoId, const QDate &aData, Money aValor, const QString &aNumero,
                      const QString &aDescricao, const QString &anObs, int &LancID, TPagamentoFatura &aPagamento)>
        AssociarPagFatura;
};

class TFaturaContaData : public QObject
{
    Q_OBJECT
public:
    explicit TFaturaContaData(QObject *parent = nullptr);
    ~TFaturaContaData() override;

    // Date rules, plain functions. A due day or closing day beyond a month's length is the
    // month's last day. A card without a closing day (0) closes each invoice on its due date;
    // without a due day (0) its invoices fall due on the month's last day.
    static QDate DiaNoMes(int anAno, int aMes, int aDia);
    // The same day one month on, cut to that month's length (31 January -> 28/29 February).
    static QDate MesSeguinte(const QDate &aData);
    static QDate GetDataFechamento(const QDate &aVenc, int aFec);
    // Due date of the first invoice of a new card.
    static QDate ProxVencimento(int Dia, int aFec, const QDate &aHoje = QDate::currentDate());
    // Due date of the invoice current on aHoje.
    static QDate VencimentoAtual(int aDiaVenc, int aFec, const QDate &aHoje = QDate::currentDate());
    // Due date of the invoice a transaction dated aData belongs to.
    static QDate VencimentoParaData(int aDiaVenc, int aFec, const QDate &aData);
    // The invoice the chooser proposes for an entry dated aData: the due day in aData's
    // month, one month on when already past, and one more when aData is less than ten days
    // before it. Invalid for a card without a due day (nothing is proposed).
    static QDate VencimentoSugerido(int aDiaVenc, const QDate &aData);
    // The month the add-invoice dialog proposes: the one after the latest due date.
    static QDate MesProposto(const QDate &anUltVenc);

    void AbrirListaFaturas(int ContaId, int aStatus);
    void SelFaturaAtual(int aStatus);
    void AbrirFaturaView(int aContaId, bool SomenteAbertas);
    // mtbViewFatura refilled with every invoice of the account (none new), as the editors'
    // invoice choosers list them.
    void PreencherMtbViewFatura(int aContaId);
    int AdicionarFatura(int ContaId, const QDate &Vencimento);
    int AdicionarFaturaRapida(int ContaId, const QDate &Vencimento, bool WithCommit);
    int BuscarFatura(int ContaId, const QDate &Vencimento, int *aStatus = nullptr);
    int ProxFatura(int idFromFatura, bool Criar);
    QDate UltVencFatura(int ContaId);
    int FaturaParaData(int anIdConta, int aDiaFechamento, int aDiaVenc, const QDate &aData, int *aStatus = nullptr);
    bool UsarFaturaSugerida(int aFaturaSelId, TDataSet &aDataSet);
    bool TemFaturaComData(int aContaID, const QDate &aDataVencimento, int &IDFatura);
    void BuscarValorProxFatura(int anIdConta, int aDiaVenc, int aMelhorDia, QDate &Vencimento, Money &Valor,
                               const QDate &aHoje = QDate::currentDate());
    void BuscarValorProxFatAberta(int anIdConta, QDate &Vencimento, Money &Valor);
    bool AbrirFatura(int anIDFatura, int aStatus);
    bool FecharFatura(int anIDFatura, int aStatus);
    bool EncerrarFatura(int anIDFatura);
    bool ExcluirFatura(int FaturaId, bool Confirmar);
    bool PagarFatura(int anIDFatura, bool Consulta, bool ComProj, Money TotalProg);
    // What a payment written by the payment dialog does to the invoice: its state (paid, or
    // on a payment short by more than 1,00 the user's choice of paid or kept open) and the
    // rest carried to the next invoice when asked. Inside the open TransacaoUnica.
    void ConcluirPagamento(int anIDFatura, const TPagamentoFatura &aPagamento);
    // The payment dialog prefilled; the payment transfer's id (-1 when cancelled), and in
    // aPagamento, when given, the payment's values.
    int AssociarPagarFatTransf(int aFaturaId, int aContaPgtoId, const QDate &aData, Money aValor,
                               const QString &aNumero, const QString &aDescricao, const QString &anObs,
                               TPagamentoFatura *aPagamento = nullptr);
    // The entries of an invoice for the payment dialog, every status and clearing state, in
    // a list of its own (the accounts screen's statement stays as it is behind the dialog).
    void AbrirLancFatura(int anIdConta, int anIDFatura);
    // How many transactions refer to the invoice, of any account and status (the database
    // refuses to delete it while any does).
    int QtdeLancamentos(int anIDFatura);
    bool PagarFaturaTransf(int anIdConta, int anIDFatura, int anIdContaPgto, const QDate &aVencimento, Money aValor,
                           bool PagarProxima);

    static void SetDialogos(const TDialogosFatura &aDialogos);
    static const TDialogosFatura &Dialogos();

    THIBQuery *qrListFaturas;
    TIBQuery *qrFatura;
    THIBQuery *qrViewFatura;
    TDataSet *mtbViewFatura;
    THIBQuery *qrFaturaPag;
    TIBQuery *qrProxFatura;
    TIBQuery *qrProxFatAberta;
    TIBQuery *qrLastFatura;
    TIBQuery *qrTemFatura;
    TIBQuery *qrFindFatura;
    TIBQuery *qrLancFatura;

private:
    void abrirFaturaVazia();
    void preencherNovaFatura(int anId, int ContaId, const QDate &Vencimento);
    bool mudarSituacao(int anIDFatura, int aNovaSituacao);
    void reabrirListaFaturas();
};

// The one global instance (set while a TFaturaContaData exists).
extern TFaturaContaData *FaturaContaData;
