/*
 * Answers configuration and catalogue questions and writes transactions into LANCAMENTOS. Apart
 * from CotacaoDaConta, which builds on the others, each public function first looks for the global
 * instance of the module concerned and hands the call over, running its own SQL only when there is
 * none. On that second path the writers share one route: novaLinha builds a complete parameter
 * map, the function overrides the fields that differ, and a single insert statement stores the
 * row.
 */
#include "accounts/ContaServicos.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/TransacaoUnica.h"
#include "app/TConfigData.h"
#include "data/BrFormat.h"
#include "data/TConnection.h"

#include <QDateTime>

namespace {

const QString SqlMoedaPadrao = QStringLiteral("select first 1 MOEDA_DEF_ID from CONFIG order by ID");
const QString SqlSaldoCartao = QStringLiteral("select first 1 SALDO_CARTAO from CONFIG order by ID");
const QString SqlTipoCartao = QStringLiteral("select first 1 ID from TIPOCONTA where SUB_TIPO = 2 order by ID");
const QString SqlCotacaoMoeda = QStringLiteral("select COTACAO from MOEDA where ID = :pId");
const QString SqlMoedaConta = QStringLiteral("select MOEDA_ID from CONTA where ID = :pId");
// Each parameter named here needs a key in the map from novaLinha, so a new column means changing
// both. STATUS, TRANSFERENCIA and IMPORTADO are fixed at 0, and :CRIADO is used twice, so
// ATUALIZADO starts equal to CRIADO.
const QString SqlInsereLanc = QStringLiteral(
    "insert into LANCAMENTOS (ID, CONTA_ID, TIPO, DESCRICAO, STATUS, DATA, COMPETENCIA, VALOR, COTACAO,"
    " TRANSFERENCIA, IMPORTADO, RECONCILIADO, TEM_DIVIDIDO, RES_FATURA, FATURA_ID, FATURA_TRANSF_ID,"
    " CONTA_TRANSF_ID, TIPO_ORIGEM, ORIGEM_ID, NUMERO, OBSERVACOES, CRIADO, ATUALIZADO)"
    " values (:ID, :CONTA_ID, :TIPO, :DESCRICAO, 0, :DATA, :COMPETENCIA, :VALOR, :COTACAO,"
    " 0, 0, :RECONCILIADO, :TEM_DIVIDIDO, :RES_FATURA, :FATURA_ID, :FATURA_TRANSF_ID,"
    " :CONTA_TRANSF_ID, :TIPO_ORIGEM, :ORIGEM_ID, :NUMERO, :OBSERVACOES, :CRIADO, :CRIADO)");

// Ids of 0 or less mean unset and are stored as null.
QVariant idOuNulo(int anId) { return anId > 0 ? QVariant(anId) : QVariant(); }

// Draws the row's id from the generator before anything is inserted, which lets a caller read it
// back from the map. The description is cut to 100 characters, and COMPETENCIA starts as the
// transaction date.
QVariantMap novaLinha(int anIdConta, int aTipo, const QString &aDescricao, const QDate &aData, Money aValor)
{
    const QDateTime agora = QDateTime::currentDateTime();
    return {{QStringLiteral("ID"), Connection->IdGenerator()},
            {QStringLiteral("CONTA_ID"), idOuNulo(anIdConta)},
            {QStringLiteral("TIPO"), aTipo},
            {QStringLiteral("DESCRICAO"), aDescricao.left(100)},
            {QStringLiteral("DATA"), aData},
            {QStringLiteral("COMPETENCIA"), aData},
            {QStringLiteral("VALOR"), aValor.toDouble()},
            {QStringLiteral("COTACAO"), CotacaoDaConta(anIdConta).toDouble()},
            {QStringLiteral("RECONCILIADO"), 0},
            {QStringLiteral("TEM_DIVIDIDO"), 0},
            {QStringLiteral("RES_FATURA"), 0},
            {QStringLiteral("FATURA_ID"), QVariant()},
            {QStringLiteral("FATURA_TRANSF_ID"), QVariant()},
            {QStringLiteral("CONTA_TRANSF_ID"), QVariant()},
            {QStringLiteral("TIPO_ORIGEM"), 0},
            {QStringLiteral("ORIGEM_ID"), QVariant()},
            {QStringLiteral("NUMERO"), QVariant()},
            {QStringLiteral("OBSERVACOES"), QVariant()},
            {QStringLiteral("CRIADO"), agora}};
}

} // namespace

int MoedaPadraoId()
{
    if (ConfigData)
        return ConfigData->MoedaDefID();
    const QVariant v = ConsultarValor(SqlMoedaPadrao);
    return v.isNull() ? 0 : v.toInt();
}

bool CalculaSaldoCartaoConfig()
{
    return ConfigData ? ConfigData->CalculaSaldoCartao() : ConsultarValor(SqlSaldoCartao).toInt() == 1;
}

int IdTipoCartao()
{
    if (CategoriaAux)
        return CategoriaAux->GetIdTipoCartao();
    const QVariant v = ConsultarValor(SqlTipoCartao);
    return v.isNull() ? -1 : v.toInt();
}

Money CotacaoMoeda(int aMoedaId)
{
    if (CategoriaAux)
        return CategoriaAux->GetCotacao(aMoedaId);
    const QVariant v = ConsultarValor(SqlCotacaoMoeda, {{QStringLiteral("pId"), aMoedaId}});
    // Only a null result becomes 1; a stored quote of 0 is returned as 0.
    return v.isNull() ? Money::fromInt(1) : Money::fromDouble(v.toDouble());
}

Money CotacaoDaConta(int anIdConta)
{
    int moeda = -1;
    if (anIdConta > 0) {
        const QVariant v = ConsultarValor(SqlMoedaConta, {{QStringLiteral("pId"), anIdConta}});
        moeda = v.isNull() ? -1 : v.toInt();
    }
    // With default currency 1, an account in currency 1 gives 1 without its MOEDA quote being
    // read, while an account in currency 2 quoted at 5.20 gives 5.20. An account with no id or no
    // currency arrives here as -1.
    return moeda == MoedaPadraoId() ? Money::fromInt(1) : CotacaoMoeda(moeda);
}

void AdicionarLancRapido(Money aValor, const QDate &aData, const QString &aHistorico, int aTipo, int anIdConta)
{
    if (LancamentoData) {
        LancamentoData->AdicionarLancRapido(aValor, aData, aHistorico, aTipo, anIdConta);
        return;
    }
    QVariantMap p = novaLinha(anIdConta, aTipo, aHistorico, aData, aValor);
    // Overrides the 0 from novaLinha; the invoice entries below keep that 0.
    p[QStringLiteral("TEM_DIVIDIDO")] = 1;
    ExecutarComando(SqlInsereLanc, p);
}

void AdicionarSaldoFatura(Money aValor, const QDate &aData, const QString &aHistorico, int anIdConta,
                          int anIDFatura, const QDate &aVencimento)
{
    if (LancamentoData) {
        LancamentoData->AdicionarSaldoFatura(aValor, aData, aHistorico, anIdConta, anIDFatura, aVencimento);
        return;
    }
    // Groups the income and the expense so that they are confirmed together, after the second
    // insert. Both carry the same amount on the same account, so a rest of 300 adds 300 to the
    // paid invoice, takes 300 on the next one and leaves the account's total unchanged.
    TransacaoUnica unidade;
    QVariantMap receita = novaLinha(anIdConta, 0, aHistorico, aData, aValor);
    receita[QStringLiteral("RECONCILIADO")] = 1;
    receita[QStringLiteral("RES_FATURA")] = 1;
    receita[QStringLiteral("FATURA_ID")] = idOuNulo(anIDFatura);
    ExecutarComando(SqlInsereLanc, receita);

    // The expense needs the next invoice's id, so this must come before its row is filled in.
    const int proxima = FaturaContaData->ProxFatura(anIDFatura, true);
    QVariantMap despesa = novaLinha(anIdConta, 1,
                                    QStringLiteral("<Saldo da fatura ") + BrFormat::formatDate(aVencimento)
                                        + QStringLiteral(">"),
                                    aData, aValor);
    despesa[QStringLiteral("RECONCILIADO")] = 1;
    despesa[QStringLiteral("FATURA_ID")] = idOuNulo(proxima);
    ExecutarComando(SqlInsereLanc, despesa);
    unidade.Confirmar();
}

int NovaTransfFatura(int anIDContaDe, int anIdContaPara, int anIDFaturaDest, int anIDFatura, const QDate &aData,
                     Money aValor, const QString &aDescricao, const QString &aNumero, const QString &anObs,
                     int anIDFatPgto)
{
    if (LancamentoData)
        return LancamentoData->NovaTransfFatura(anIDContaDe, anIdContaPara, anIDFaturaDest, anIDFatura, aData, aValor,
                                                aDescricao, aNumero, anObs, anIDFatPgto);
    QVariantMap p = novaLinha(anIDContaDe, 2, aDescricao, aData, aValor);
    p[QStringLiteral("COMPETENCIA")] = QVariant();
    // Replaces the account's quote set by novaLinha. As the insert stores TRANSFERENCIA 0,
    // ConversaoMoeda::Recebido divides by this quote, and a payment of 250 is received as 250 / 1
    // = 250.
    p[QStringLiteral("COTACAO")] = 1.0;
    p[QStringLiteral("CONTA_TRANSF_ID")] = idOuNulo(anIdContaPara);
    p[QStringLiteral("FATURA_ID")] = idOuNulo(anIDFaturaDest);
    // Unlike idOuNulo, this keeps an id of 0; only negative values become null.
    p[QStringLiteral("FATURA_TRANSF_ID")] = anIDFatPgto >= 0 ? QVariant(anIDFatPgto) : QVariant();
    p[QStringLiteral("TIPO_ORIGEM")] = 1;
    p[QStringLiteral("ORIGEM_ID")] = idOuNulo(anIDFatura);
    p[QStringLiteral("NUMERO")] = aNumero.isEmpty() ? QVariant() : QVariant(aNumero.left(20));
    p[QStringLiteral("OBSERVACOES")] = anObs.isEmpty() ? QVariant() : QVariant(anObs.left(2000));
    ExecutarComando(SqlInsereLanc, p);
    // The id was drawn in novaLinha, so no query is needed to learn it.
    return p.value(QStringLiteral("ID")).toInt();
}
