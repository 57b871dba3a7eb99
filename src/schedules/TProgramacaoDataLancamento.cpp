// Schedules and transactions meeting both ways: a schedule or scheduled transfer made from a
// transaction, a reversed settlement made an open schedule again, a transaction settling an
// item it pays (association), and the settlement records of a transaction.
#include "schedules/TProgramacaoData.h"

#include "accounts/TFaturaContaData.h"
#include "base/AoFim.h"
#include "base/Protegido.h"
#include "contacts/TClienteData.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "schedules/TznAgendamento.h"

namespace {

// The select list and ColunasLancamento are read side by side by position, so a column added,
// dropped or moved here must change there too, or the later values land under the wrong names.
const QString SqlLancamento = QStringLiteral(
    "select VALOR, DATA, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, CONTA_ID, CONTA_TRANSF_ID, COMPETENCIA"
    " from LANCAMENTOS where ID = :id");
const QStringList ColunasLancamento{"VALOR",    "DATA",     "CLIENTE_ID",      "PLANCONTA_ID",
                                    "CCUSTO_ID", "CONTA_ID", "CONTA_TRANSF_ID", "COMPETENCIA"};
const QString SqlLancamentoDiv =
    QStringLiteral("select PLANCONTA_ID, CCUSTO_ID, VALOR from LANCAMENTOS_DIV where LANCAMENTO_ID = :id order by ID");
const QStringList ColunasLancamentoDiv{"PLANCONTA_ID", "CCUSTO_ID", "VALOR"};
// The settlement records of a transaction, with the rates of the schedules they settled
// (null when the schedule is gone).
const QString SqlEstorno = QStringLiteral(
    "select h.VALOR_ORIGINAL, h.VENCIMENTO, h.TIPO, h.EMISSAO, h.DESCRICAO, h.NUMERO, h.NUMERODOC,"
    " h.PLANCONTA_ID, h.CCUSTO_ID, h.CONTA_ID, h.TIPODOC_ID, h.TIPOPGTO_ID, p.JUROS, p.MULTA, p.CALC_JUROS"
    " from HISTORICO_PROG h left join PROGRAMACAO p on p.ID = h.PROGRAMACAO_ID"
    " where h.LANCAMENTO_ID = :id order by h.ID");
// Same order as SqlEstorno's select list. The last three come from the left join, so they are null
// while the rest of the row is filled when the schedule no longer exists.
const QStringList ColunasEstorno{"VALOR_ORIGINAL", "VENCIMENTO", "TIPO",       "EMISSAO",      "DESCRICAO",
                                 "NUMERO",         "NUMERODOC",  "PLANCONTA_ID", "CCUSTO_ID",   "CONTA_ID",
                                 "TIPODOC_ID",     "TIPOPGTO_ID", "JUROS",      "MULTA",        "CALC_JUROS"};
const QString SqlApagarHistProg = QStringLiteral("delete from HISTORICO_PROG where LANCAMENTO_ID = :id");
const QString SqlApagarHistTransf = QStringLiteral("delete from HISTORICO_TRANSF where LANCAMENTO_ID = :id");
const QString SqlStatusProg = QStringLiteral("select STATUS from PROGRAMACAO where ID = :id");
// What an association wrote before it failed goes, the caller's transaction stays open.
const QString SqlPontoAssociacao = QStringLiteral("savepoint ASSOCIAR_LANCAMENTO");
// Undoes what was written after the savepoint and keeps both the savepoint and the transaction,
// unlike a plain rollback, which would also throw away the caller's earlier work.
const QString SqlVoltarAssociacao = QStringLiteral("rollback to savepoint ASSOCIAR_LANCAMENTO");

const QString ObsEstorno = QStringLiteral("> Estorno  de lançamento: ");

TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

int intOu(TDataSet &ds, const char *aName, int aPadrao = -1)
{
    const TField &f = F(ds, aName);
    return f.isNull() ? aPadrao : f.asInteger();
}

// Runs a query whose only parameter is :id and gives each row as a map from column name to value.
// No rows give an empty list, and callers that take value(0) of it get an empty map, in which
// every lookup is a null value.
QList<QVariantMap> linhas(const QString &aSQL, const QStringList &aColunas, int anId)
{
    QList<QVariantMap> out;
    for (const QVariantList &r : ConsultarLinhas(aSQL, {{QStringLiteral("id"), anId}})) {
        QVariantMap m;
        for (int i = 0; i < aColunas.size(); ++i)
            m.insert(aColunas[i], r.value(i));
        out << m;
    }
    return out;
}

// A null or absent column gives -1, which atribuirId ignores. So a transaction without a cost
// centre passes through both helpers and leaves CCUSTO_ID untouched instead of writing a false id.
int idDe(const QVariantMap &m, const char *aColuna)
{
    const QVariant v = m.value(QString::fromLatin1(aColuna));
    return v.isNull() ? -1 : v.toInt();
}

// The column takes the id when it is above 0.
void atribuirId(TDataSet &ds, const char *aCampo, int anId)
{
    if (anId > 0)
        F(ds, aCampo).setAsInteger(anId);
}

// A null leaves the field as it is, it does not clear it. Where an empty value must replace
// whatever the new row holds, the code below calls clear() itself.
void atribuirSeNaoNulo(TDataSet &ds, const char *aCampo, const QVariant &aValor)
{
    if (!aValor.isNull())
        F(ds, aCampo).setValue(aValor);
}

} // namespace

// Copies the transaction's split lines to the schedule aProgId as rows of qrProgramacaoDiv, which
// the caller must have opened. The rows are only posted to the dataset here; they reach the table
// when the caller writes its datasets, together with the schedule they belong to.
void TProgramacaoData::CopiarRateioLancamento(int aLancamentoId, int aProgId)
{
    const QDateTime agora = Relogio::Agora();
    for (const QVariantMap &l : linhas(SqlLancamentoDiv, ColunasLancamentoDiv, aLancamentoId)) {
        const Money valor = Money::fromDouble(l.value(QStringLiteral("VALOR")).toDouble());
        // A schedule's split line of nothing is refused; it has nothing to carry either.
        if (valor.isZero())
            continue;
        qrProgramacaoDiv.append();
        F(qrProgramacaoDiv, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        F(qrProgramacaoDiv, "PROGRAMACAO_ID").setAsInteger(aProgId);
        F(qrProgramacaoDiv, "CRIADO").setAsDateTime(agora);
        F(qrProgramacaoDiv, "ATUALIZADO").setAsDateTime(agora);
        atribuirId(qrProgramacaoDiv, "CCUSTO_ID", idDe(l, "CCUSTO_ID"));
        atribuirId(qrProgramacaoDiv, "PLANCONTA_ID", idDe(l, "PLANCONTA_ID"));
        F(qrProgramacaoDiv, "VALOR").setAsMoney(valor);
        qrProgramacaoDiv.post();
    }
}

// Fills a new schedule from the transaction, with its date as the due date and its split lines
// copied, and hands it to the editor. Returns the new id, or -1 when EditarEGravar reports that it
// was not saved.
int TProgramacaoData::CriarProgramacaoFromLancamento(int aLancamentoId, int aTipo)
{
    const QList<QVariantMap> lanc = linhas(SqlLancamento, ColunasLancamento, aLancamentoId);
    const QVariantMap l = lanc.value(0);
    // Set up before anything is opened, so that each return and any exception closes the datasets.
    // The direct call that follows clears what an earlier edit left open, since the macro and the
    // parameters take effect on opening.
    const AoFim fim{[this] { FecharEdicao(); }};
    FecharEdicao();
    mtbParcelaDiv.open();
    const int id = ConexaoAtual().IdGenerator();
    TDataSet &q = qrProgramacao;
    // The id has just been drawn, so the query finds no row and the appended one is alone in the
    // dataset.
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = %1").arg(id));
    q.open();
    q.append();
    F(q, "ID").setAsInteger(id);
    F(q, "VALOR").setAsMoney(Money::fromDouble(l.value(QStringLiteral("VALOR")).toDouble()));
    atribuirSeNaoNulo(q, "VENCIMENTO", l.value(QStringLiteral("DATA")));
    F(q, "TIPO").setAsInteger(aTipo);
    F(q, "FREQUENCIA_ID").setAsInteger(1);
    F(q, "TEM_DIVIDIDO").setAsInteger(0);
    const int cliente = idDe(l, "CLIENTE_ID");
    atribuirId(q, "CLIENTE_ID", cliente);
    // The row was not read from the database, so the client's name is looked up and set by hand
    // for the editor to show.
    if (cliente > 0 && ClienteData)
        F(q, "CLI_NOMESTR").setAsString(ClienteData->GetClienteNome(cliente));
    atribuirId(q, "PLANCONTA_ID", idDe(l, "PLANCONTA_ID"));
    atribuirId(q, "CCUSTO_ID", idDe(l, "CCUSTO_ID"));
    atribuirId(q, "CONTA_ID", idDe(l, "CONTA_ID"));
    F(q, "COTACAO").setAsMoney(CotacaoPadrao(idDe(l, "CONTA_ID")));
    qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(id);
    qrProgramacaoDiv.open();
    CopiarRateioLancamento(aLancamentoId, id);
    qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(id);
    qrParcela.open();
    // Bound to -1 it opens without rows: the new schedule has no installments yet, so there are no
    // installment splits to read.
    qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(-1);
    qrParcelaDiv.open();
    if (!EditarEGravar(true, false, true, [this] { GravarProgramacao(true); }))
        return -1;
    // Runs before fim closes the edit datasets. The list is refreshed only when it is open, and
    // lands on the new schedule.
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, id, QStringLiteral("ID"));
    return id;
}

// Makes one open schedule for each settlement record of the transaction, without an editor. It
// only reads those records, so it has to run before ApagarRefLancamento deletes them; afterwards
// it would find none and return false. A failure in writing leaves as an exception, not as false.
bool TProgramacaoData::CriarProgramacaoFromEstornoLanc(int aLancamentoId)
{
    const QList<QVariantMap> registros = linhas(SqlEstorno, ColunasEstorno, aLancamentoId);
    // Without a settlement record there is nothing to make open again.
    if (registros.isEmpty())
        return false;
    const QVariantMap lanc = linhas(SqlLancamento, ColunasLancamento, aLancamentoId).value(0);
    // One record gives the transaction's split lines back; several share them, so each
    // schedule keeps its own value and category instead.
    const bool comRateio = registros.size() == 1;

    const AoFim fim{[this] { FecharEdicao(); }};
    FecharEdicao();
    TDataSet &q = qrProgramacao;
    // Opens the dataset empty, so that the rows written and walked through at the end are exactly
    // the ones appended in the loop.
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = -1"));
    q.open();
    qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(-1);
    qrProgramacaoDiv.open();

    const QDateTime agora = Relogio::Agora();
    // Numbered here: rows not yet written do not count for the next number.
    int numero = ProximoNumero();
    // Stays on while rows whose CRIADO and ATUALIZADO are filled in by hand are posted and
    // written. The AoFim turns it off on an exception as well; otherwise later, unrelated posts
    // would find it still on.
    FCarimbosDados = true;
    const AoFim carimbos{[this] { FCarimbosDados = false; }};
    for (const QVariantMap &h : registros) {
        const int id = ConexaoAtual().IdGenerator();
        q.append();
        F(q, "ID").setAsInteger(id);
        // With 41 as the next number and three records the schedules get 41, 42 and 43; asking
        // again for each row would give 41 three times.
        F(q, "NUMERO").setAsInteger(numero++);
        F(q, "VALOR").setAsMoney(Money::fromDouble(h.value(QStringLiteral("VALOR_ORIGINAL")).toDouble()));
        // The record holds what was charged; the schedule's own rates are what it accrues.
        F(q, "JUROS").setAsMoney(Money::fromDouble(h.value(QStringLiteral("JUROS")).toDouble()));
        // When the settled schedule is gone the joined rates are null and read as 0, so the new
        // one starts with no interest, no fine and CALC_JUROS 0.
        F(q, "MULTA").setAsMoney(Money::fromDouble(h.value(QStringLiteral("MULTA")).toDouble()));
        F(q, "CALC_JUROS").setAsInteger(h.value(QStringLiteral("CALC_JUROS")).toInt());
        atribuirSeNaoNulo(q, "VENCIMENTO", h.value(QStringLiteral("VENCIMENTO")));
        F(q, "TIPO").setAsInteger(h.value(QStringLiteral("TIPO")).toInt());
        F(q, "FREQUENCIA_ID").setAsInteger(1);
        if (h.value(QStringLiteral("EMISSAO")).isNull())
            F(q, "EMISSAO").clear();
        else
            F(q, "EMISSAO").setValue(h.value(QStringLiteral("EMISSAO")));
        AtribuirTextoLimitado(F(q, "DESCRICAO"), h.value(QStringLiteral("DESCRICAO")));
        // The note keeps the number the schedule had when it was settled, since NUMERO above is a
        // new one. A record numbered 57 leaves a note ending in 57.
        AtribuirTextoLimitado(F(q, "OBSERVACOES"), ObsEstorno + h.value(QStringLiteral("NUMERO")).toString());
        AtribuirTextoLimitado(F(q, "NUMERODOC"), h.value(QStringLiteral("NUMERODOC")));
        atribuirId(q, "PLANCONTA_ID", idDe(h, "PLANCONTA_ID"));
        atribuirId(q, "CCUSTO_ID", idDe(h, "CCUSTO_ID"));
        atribuirId(q, "CONTA_ID", idDe(h, "CONTA_ID"));
        atribuirId(q, "TIPODOC_ID", idDe(h, "TIPODOC_ID"));
        atribuirId(q, "TIPOPAGAMENTO_ID", idDe(h, "TIPOPGTO_ID"));
        // Client and COMPETENCIA are taken from the transaction because SqlEstorno does not select
        // them. All schedules of one transaction therefore share them, and they stay empty if its
        // row is not found.
        atribuirId(q, "CLIENTE_ID", idDe(lanc, "CLIENTE_ID"));
        if (lanc.value(QStringLiteral("COMPETENCIA")).isNull())
            F(q, "COMPETENCIA").clear();
        else
            F(q, "COMPETENCIA").setValue(lanc.value(QStringLiteral("COMPETENCIA")));
        F(q, "COTACAO").setAsMoney(CotacaoPadrao(idDe(h, "CONTA_ID")));
        F(q, "CRIADO").setAsDateTime(agora);
        F(q, "ATUALIZADO").setAsDateTime(agora);
        // Example of several records: a transaction of 100 that settled schedules of 60 and 40 has
        // split lines adding up to 100. Copied to both, they would give 200 of splits for 100 of
        // schedules.
        if (comRateio)
            CopiarRateioLancamento(aLancamentoId, id);
        // The dataset opened empty and comRateio means a single schedule, so isEmpty() speaks for
        // this row alone. A transaction without split lines, or with lines of zero only, gives 0.
        F(q, "TEM_DIVIDIDO").setAsInteger(comRateio && !qrProgramacaoDiv.isEmpty() ? 1 : 0);
        q.post();
    }

    // Up to here the rows exist only in the datasets. Writing them and refreshing the cache form
    // one unit: an exception before Confirmar() leaves neither behind.
    TransacaoUnica unidade;
    // The schedules are listed before the split lines, which refer to them through PROGRAMACAO_ID.
    GravarDataSets({&qrProgramacao, &qrProgramacaoDiv});
    for (q.first(); !q.eof(); q.next())
        AtualizarCacheDe(q);
    unidade.Confirmar();
    return true;
}

// The transfer counterpart of CriarProgramacaoFromLancamento: same path through a new row and an
// editor, but due today instead of on the transaction's date. Any editor result other than 1 gives
// -1.
int TProgramacaoData::CriarTransferenciaFromLancamento(int aLancamentoId)
{
    const QVariantMap l = linhas(SqlLancamento, ColunasLancamento, aLancamentoId).value(0);
    const AoFim fim{[this] { FecharEdicaoTransf(); }};
    FecharEdicaoTransf();
    const int id = ConexaoAtual().IdGenerator();
    TDataSet &q = qrTransferencia;
    qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("t.id = %1").arg(id));
    q.open();
    q.append();
    F(q, "ID").setAsInteger(id);
    F(q, "VENCIMENTO").setAsDate(Relogio::Hoje());
    F(q, "VALOR").setAsMoney(Money::fromDouble(l.value(QStringLiteral("VALOR")).toDouble()));
    F(q, "FREQUENCIA_ID").setAsInteger(1);
    F(q, "TEM_PARCELA").setAsInteger(0);
    F(q, "QTDE_PARCELAS").setAsInteger(0);
    F(q, "STATUS").setAsInteger(saAberto);
    atribuirId(q, "CONTA_DE_ID", idDe(l, "CONTA_ID"));
    // A transaction with no transfer account leaves the destination blank for the user to choose
    // in the editor.
    atribuirId(q, "CONTA_PARA_ID", idDe(l, "CONTA_TRANSF_ID"));
    const QDateTime agora = Relogio::Agora();
    F(q, "CRIADO").setAsDateTime(agora);
    F(q, "ATUALIZADO").setAsDateTime(agora);
    // Bound to the new id even though it has no rows, because CriarParcelasTransf compares this
    // parameter with the transfer's id before adding installments.
    qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(id);
    qrParcelaTransf.open();
    if (EditarEGravarTransf(false, true) != 1)
        return -1;
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, id, QStringLiteral("ID"));
    return id;
}

// Settles the item aProgId with the transaction aLancId that already exists, choosing the table by
// aTipoLanc. The result is that of the settling method. -1 covers an item not found, a failure
// already shown to the user and also the invoice branch, so after an invoice it does not mean that
// the payment failed.
int TProgramacaoData::AssociarLancamento(int aLancId, int aProgId, int aTipoLanc, int aContaBaixaID)
{
    const AoFim fim{[this] {
        for (TDataSet *ds : {static_cast<TDataSet *>(&qrProgramacaoDiv), static_cast<TDataSet *>(&qrProgramacao),
                             static_cast<TDataSet *>(&qrTransferencia)})
            if (ds->active())
                ds->close();
    }};
    // This branch comes before the savepoint and the try, so an exception from the invoices module
    // goes straight to the caller.
    if (aTipoLanc != taCReceber && aTipoLanc != taCPagar && aTipoLanc != taTransfOrigem
        && aTipoLanc != taTransfDestino) {
        // A card invoice: paid through the invoices module, no settlement record.
        if (FaturaContaData)
            FaturaContaData->PagarFatura(aProgId, false, false, Money());
        return -1;
    }
    // Inside the caller's transaction a failure must not leave half a settlement to be
    // committed with what the caller does next.
    const bool ponto = TransacaoUnica::Ativa();
    // A savepoint needs an open transaction to belong to. The same flag guards the rollback in the
    // catch, which would otherwise name a savepoint that was never set.
    if (ponto)
        ExecutarComando(SqlPontoAssociacao);
    try {
        // A dataset still open on another item would keep its old rows, as the new condition
        // counts only from the next opening.
        for (TDataSet *ds : {static_cast<TDataSet *>(&qrProgramacaoDiv), static_cast<TDataSet *>(&qrProgramacao),
                             static_cast<TDataSet *>(&qrTransferencia)})
            if (ds->active())
                ds->close();
        if (aTipoLanc == taCReceber || aTipoLanc == taCPagar) {
            qrProgramacao.MacroByName(QStringLiteral("Condition1"))
                .setValue(QStringLiteral("prog.id = %1").arg(aProgId));
            qrProgramacao.open();
            if (qrProgramacao.isEmpty())
                return -1;
            qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(aProgId);
            qrProgramacaoDiv.open();
            return BaixarProgramacao(qrProgramacao, &qrProgramacaoDiv, false, false, true, aLancId, aContaBaixaID,
                                     -1);
        }
        qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("t.id = %1").arg(aProgId));
        qrTransferencia.open();
        if (qrTransferencia.isEmpty())
            return -1;
        return BaixarTransferencia(qrTransferencia, false, true, true, aLancId);
    } catch (const std::exception &e) {
        // The partial settlement is undone before the failure is shown, so nothing half written
        // waits in the transaction meanwhile. The caller gets -1 and can go on with its own
        // transaction.
        if (ponto)
            ExecutarComando(SqlVoltarAssociacao);
        kit::MostrarFalha(e);
        return -1;
    }
}

// Deletes the settlement records of the transaction from both history tables, whichever kind it
// settled; a table with none is simply left as it is. It opens no schedule again.
void TProgramacaoData::ApagarRefLancamento(int anId)
{
    // Both go together: with the caller's transaction, or committed at once on their own.
    TransacaoUnica unidade;
    const QVariantMap id{{QStringLiteral("id"), anId}};
    ExecutarComando(SqlApagarHistProg, id);
    ExecutarComando(SqlApagarHistTransf, id);
    unidade.Confirmar();
}

bool TProgramacaoData::ProgBaixada(int aProgId)
{
    const QVariant status = ConsultarValor(SqlStatusProg, {{QStringLiteral("id"), aProgId}});
    // A schedule that does not exist, or has no status, counts as not settled.
    return !status.isNull() && status.toInt() == saQuitado;
}
