#pragma once
// Accounts and account types: CONTA and TIPOCONTA, account balances, the account lookups
// the editors bind to, and the account operations (new, edit, delete, quick insert, find).

#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class TConta;
class TDataSet;
class THIBQuery;

// TIPOCONTA.SUB_TIPO: how an account behaves. Any other value behaves like stDinheiro.
enum TSubTipoConta { stDinheiro = 0, stContaCorrente = 1, stCartaoCredito = 2, stPoupanca = 3,
                     stInvestimentos = 4, stCobranca = 5 };

// The caption of a kind in the account lists; "Conta corrente" for an unknown kind.
QString SubTipoContaCaption(int aSubTipo);
// The grouping value of the lists: the kind, credit cards plus 90 so that they come last.
int TipoContaAgr(int aSubTipo);

// The dialogs of the accounts module, installed by the screen tier (tests install
// stand-ins); each returns the modal result (1 confirmed). A missing one counts as cancelled.
struct TDialogosConta
{
    // The first step of a new account: the opening balance (when CriarSaldo) and its date.
    std::function<int(bool &CriarSaldo, Money &Saldo, QDate &Data, int aTipo)> AdicionarConta;
    // The account editor on the current row of qrConta.
    std::function<int(bool Nova)> EditarConta;
    // The multi-select picker over mtbViewSelConta (its Usar column).
    std::function<int(int aLeft, int aTop, bool alCenter)> SelMultiConta;
};

class TContaData : public QObject
{
    Q_OBJECT
public:
    explicit TContaData(QObject *parent = nullptr);
    ~TContaData() override;

    // Lookups and lists.
    void AbrirContaView(bool LargeTbView, bool SemCartao, int anIdContaIgnore);
    void AbrirContaViewSemCartao(bool LargeTbView, int anIdContaIgnore);
    void AbrirTiposContaView();
    void FecharTiposContaView();
    QList<int> GetTodasContas(int aMoedaId, bool SemCartao);
    QList<int> GetContasShowProgFx(int aMoedaId);
    QList<int> GetContasShowResFin(int aMoedaId, bool comCartao);
    // Raises "aContaList can not be nil." without a list.
    bool SelMultiConta(int anMoedaId, QList<int> *aContaList, int aLeft, int aTop, bool alCenter,
                       bool ContasCobranca, bool ExcluirMoeda);
    bool TemVariasMoedas();
    bool TemContaCartao() const { return FTemContaCartao; }
    // The row style of the account view: large rows after AbrirContaView(true, ...).
    bool LargeTbView() const { return FLargeTbView; }

    // One account.
    std::unique_ptr<TConta> FindConta(int anId);
    int ContaSubTipo(int ContaId);
    bool ContaCartao(int ContaId) { return ContaSubTipo(ContaId) == stCartaoCredito; }
    int TipoContaSubTipo(int TipoId);
    int DiaVencimento(int ContaId);
    bool PagarFatProxima(int ContaId);
    QDate PrimeiroLanc(int ContaId);
    int GetContaMoedaID(int aContaID);
    int GetContaDeFatura(int anIdFatura);
    QString GetTipoContaDesc(int anId);
    bool ContaTemProgramacao(int anId);
    Money GetSaldoConta(int anIDConta, const QDate &Ate);
    // GetSaldoConta of every account, by id, read at once.
    QHash<int, Money> GetSaldosContas(const QDate &Ate);
    Money GetSaldoPorContas(const QList<int> &aContasId, const QDate &Ate);
    void UpdateRestoreCols(int aContaID);

    // Writes.
    int AdicionarConta(const QString &aNome, bool Cartao);
    void EditarConta(int anID);
    void ExcluirConta(int anID);
    int AddFastConta(const QString &aNome, int aTipoContaID, Money aLimite, int aDiaVenc, int aDiaFechamento,
                     bool Inativa);
    int ContaByNome(const QString &aNome);

    // Reopens qrListConta (controls disabled meanwhile) and puts it back on the account.
    void ReabrirListaContas(int anIdConta);

    THIBQuery *qrListConta;
    THIBQuery *qrConta;
    THIBQuery *qrViewConta;
    THIBQuery *qrViewTiposConta;
    TDataSet *mtbViewSelConta;

    static void SetDialogos(const TDialogosConta &aDialogos);
    static const TDialogosConta &Dialogos();

private:
    void abrirConta(const QString &aCondicao);
    void lerTotaisContas();
    void calcularListaConta(TDataSet &ds);

    struct TotaisConta
    {
        Money Receitas, RecTransf0, RecTransf1, Despesas, DespCartao;
    };
    QHash<int, TotaisConta> FTotais;  // per account, read when qrListConta opens
    qint64 FLinhasTotaisTentadas = 0;

    bool FTemContaCartao = false;
    bool FLargeTbView = false;
    bool FCalculaSaldoCartao = false;
};

// The one global instance (set while a TContaData exists).
extern TContaData *ContaData;
