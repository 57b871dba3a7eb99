// Settling schedules and scheduled transfers: the due occurrence becomes a transaction with
// its settlement record, and the item moves on, all in one database transaction; a partial
// payment can leave a residual, written afterwards in a transaction of its own.
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaData.h"
#include "accounts/TFrequencia.h"
#include "accounts/TLancamentoData.h"
#include "base/AoFim.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "schedules/TznAgendamento.h"

namespace {

// The text ends in a colon and space because the caller appends the formatted difference and a
// question mark.
const QString MsgResiduoParcela =
    QStringLiteral("O valor baixado é menor que o valor da parcela.\r\nCriar uma parcela com o valor da diferença: ");
const QString MsgResiduoProgramacao = QStringLiteral(
    "O valor baixado é menor que o valor programado.\r\nCriar um agendamento com o valor da diferença: ");
const QString MsgRepeteBaixa = QStringLiteral(
    "Atenção:\r\n\r\nEste agendamento faz parte de uma conta que se repete com uma determinada frequencia.\r\n\r\n"
    "A baixa do agendamento será aplicada ao PRIMEIRO VENCIMENTO aberto.\r\n\r\nTem certeza que quer continuar?");
const QString MsgRepeteBaixaTransf = QStringLiteral(
    "Atenção:\r\n\r\nEsta transferência agendada faz parte de uma conta que se repete com uma determinada "
    "frequencia.\r\n\r\nA baixa da transferÊncia agendada será aplicada no primeiro vencimento aberto.\r\n\r\n"
    "Tem certeza que quer continuar?");
const QString MsgSemLancamentos = QStringLiteral("O módulo de lançamentos não está disponível.");
const QString TextoResiduo = QStringLiteral("Resíduo");
const QString FormatoDiferenca = QStringLiteral("#,#,#,#,#0.00");

// The result is read by position when a settlement is tied to an existing transaction: 0
// description, 1 number, 2 notes, 3 amount, 4 date. Keep the column order in step with both
// BaixarProgramacao and BaixarTransferencia.
const QString SqlLancamentoAssociado =
    QStringLiteral("select DESCRICAO, NUMERO, OBSERVACOES, VALOR, DATA from LANCAMENTOS where ID = :id");
const QString SqlQuitarProgramacao = QStringLiteral("update PROGRAMACAO set STATUS = 1 where ID = :id");
// Read by position in QuitarAgendamentos: 0 tells whether the row is an installment, 1 is its
// parent.
const QString SqlParcelaDe = QStringLiteral("select PARCELA, PROGRAMACAO_ID from PROGRAMACAO where ID = :id");
constexpr int TamanhoDescricaoLancamento = 100;
// The open installments of a parent, the next one first.
const QString SqlParcelasAbertas = QStringLiteral(
    "select VENCIMENTO, VALOR from PROGRAMACAO where PROGRAMACAO_ID = :id and PARCELA = 1 and STATUS = 0"
    " order by VENCIMENTO, NUM_PARCELA, ID");
// The transfer counterpart of the query above. Due date and value must stay in this order, as
// RecontarParcelasTransf takes them by position from the first row.
const QString SqlParcelasTransfAbertas = QStringLiteral(
    "select VENCIMENTO, VALOR from TRANSFERENCIA where TRANSFERENCIA_ID = :id and PARCELA = 1 and STATUS = 0"
    " order by VENCIMENTO, NUM_PARCELA, ID");
// Setting STATUS back to 0 matters as much as the count: a parent closed with its last installment
// opens again when a residual installment is added.
const QString SqlPaiSeguinte = QStringLiteral(
    "update PROGRAMACAO set STATUS = 0, QTDE_PARCELAS = :q, VENCIMENTO = :d, VALOR = :v where ID = :id");
const QString SqlTransfPaiSeguinte = QStringLiteral(
    "update TRANSFERENCIA set STATUS = 0, QTDE_PARCELAS = :q, VENCIMENTO = :d, VALOR = :v where ID = :id");
const QString SqlTransfPaiQuitado = QStringLiteral("update TRANSFERENCIA set STATUS = 1 where ID = :id");
// The coalesce turns "no installments" into 0, so that adding 1 gives a usable first number.
const QString SqlMaxNumParcela =
    QStringLiteral("select coalesce(max(NUM_PARCELA), 0) from PROGRAMACAO where PROGRAMACAO_ID = :id and PARCELA = 1");
// The residual copies every column of its origin but those set here.
const QString SqlResiduo = QStringLiteral(
    "insert into PROGRAMACAO (ID, STATUS, VENCIMENTO, VALOR, OBSERVACOES, NUM_PARCELA, FREQUENCIA_ID, TEM_DIVIDIDO,"
    " CRIADO, ATUALIZADO, TIPO, CONTA_ID, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, TIPODOC_ID, DESCRICAO, NUMERO,"
    " NUMERODOC, EMISSAO, COMPETENCIA, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, PARCELA, TEM_PARCELA,"
    " PROGRAMACAO_ID, ORIGEM, ORIGEM_ID, BAIXA_AUTOMATICA, TIPOPAGAMENTO_ID, RESPONSAVEL_ID, CONGELAR_BAIXA_AUTO,"
    " DESC_EXTRA, TIT_NOME, TIT_TIPOPESSOA, TIT_CPF_CNPJ, BANCO_ID, AGENCIA, NUMCONTA, COTACAO)"
    " select :id, 0, :venc, :valor, :obs, coalesce(:num, NUM_PARCELA), coalesce(:freq, FREQUENCIA_ID), :div,"
    " :agora, :agora, TIPO, CONTA_ID, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, TIPODOC_ID, DESCRICAO, NUMERO,"
    " NUMERODOC, EMISSAO, COMPETENCIA, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, PARCELA, TEM_PARCELA,"
    " PROGRAMACAO_ID, ORIGEM, ORIGEM_ID, BAIXA_AUTOMATICA, TIPOPAGAMENTO_ID, RESPONSAVEL_ID, CONGELAR_BAIXA_AUTO,"
    " DESC_EXTRA, TIT_NOME, TIT_TIPOPESSOA, TIT_CPF_CNPJ, BANCO_ID, AGENCIA, NUMCONTA, COTACAO"
    " from PROGRAMACAO where ID = :origem");
// The plan account and cost centre may be null here; idOuNulo supplies the null when a line has
// none.
const QString SqlResiduoDiv = QStringLiteral(
    "insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, CCUSTO_ID, DESCRICAO, VALOR, CRIADO, ATUALIZADO)"
    " values (:id, :prog, :pc, :cc, :descr, :valor, :agora, :agora)");

TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

// The default of -1 lets callers treat a null id as "none" with a plain test for greater than
// zero.
int intOu(TDataSet &ds, const char *aName, int aPadrao = -1)
{
    const TField &f = F(ds, aName);
    return f.isNull() ? aPadrao : f.asInteger();
}

// Copies an id only when it is a real one. A null, zero or negative source leaves the target field
// untouched rather than writing a meaningless id.
void copiarSePositivo(TDataSet &de, const char *aDe, TDataSet &para, const char *aPara)
{
    if (intOu(de, aDe) > 0)
        F(para, aPara).setAsInteger(F(de, aDe).asInteger());
}

// An invalid QVariant is bound as SQL null, so a missing id does not reach the table as -1.
QVariant idOuNulo(int anId) { return anId > 0 ? QVariant(anId) : QVariant(); }

// Looks up a frequency and, on a miss, loads the list once and tries again. It ends in a one-time
// frequency when there is still no match or no category module, so the result is never null and
// callers use it without a check.
std::shared_ptr<TFrequencia> frequencia(int anId)
{
    std::shared_ptr<TFrequencia> f = CategoriaData ? CategoriaData->FrequenciaById(anId) : nullptr;
    if (!f && CategoriaData) {
        CategoriaData->LoadFrequencias();
        f = CategoriaData->FrequenciaById(anId);
    }
    return f ? f : std::make_shared<TFrequencia>(tfUnica, 1);
}

// A plain row (not an installment nor a parent) whose frequency repeats.
bool repete(TDataSet &ds)
{
    // Installments and their parents are ruled out first, because they advance by having their
    // rows settled and recounted, not by moving a date. A null frequency is looked up as id 1.
    return intOu(ds, "PARCELA", 0) != 1 && intOu(ds, "TEM_PARCELA", 0) != 1
        && frequencia(intOu(ds, "FREQUENCIA_ID", 1))->Repete();
}

// "00012", or "00031-4" for installment 4.
QString numeroBaixa(TDataSet &aSource)
{
    // Five is a minimum width: 12 gives 00012, while a number with more digits is kept whole.
    QString n = QStringLiteral("%1").arg(intOu(aSource, "NUMERO", 0), 5, 10, QLatin1Char('0'));
    if (intOu(aSource, "PARCELA", 0) == 1)
        n += QLatin1Char('-') + QString::number(intOu(aSource, "NUM_PARCELA", 0));
    return n;
}

QString diferencaTexto(Money aDiferenca) { return DisplayFormat::formatFloat(aDiferenca.toDouble(), FormatoDiferenca); }

// One line of a split amount, held apart from any dataset so that it outlives the closing or
// moving of its source. An id of -1 stands for a null one.
struct LinhaRateio
{
    int planConta;
    int cCusto;
    QString descricao;
    Money valor;
};

// Walks the dataset from first to last and leaves its cursor at the end. A closed dataset counts
// as having no split.
QList<LinhaRateio> linhasRateio(TDataSet &ds)
{
    QList<LinhaRateio> out;
    if (!ds.active())
        return out;
    for (ds.first(); !ds.eof(); ds.next())
        out.append({intOu(ds, "PLANCONTA_ID"), intOu(ds, "CCUSTO_ID"), F(ds, "DESCRICAO").asString(),
                    F(ds, "VALOR").asMoney()});
    return out;
}

// Closes in the order given, skipping those already closed. Callers list the detail datasets
// before their masters.
void fechar(std::initializer_list<TDataSet *> aSets)
{
    for (TDataSet *ds : aSets)
        if (ds->active())
            ds->close();
}

// aTotal spread over the weights in proportion, each share to the cent (halves away from
// zero) and the last taking the remainder, so that the shares add up to aTotal exactly;
// equal shares when every weight is 0.
QList<Money> repartir(Money aTotal, const QList<Money> &aPesos)
{
    // With no weights the loop does not run and the list comes back empty, so the total is
    // assigned to nobody.
    QList<Money> out;
    const int n = int(aPesos.size());
    // The wide type is needed because a total multiplied by a weight, both 64-bit raw values, can
    // exceed 64 bits.
    __int128 soma = 0;
    for (const Money &p : aPesos)
        soma += p.raw();
    Money acumulado;
    for (int i = 0; i < n; ++i) {
        // Taking what is left, instead of rounding once more, makes the sum exact. For example,
        // 10.00 over three equal weights gives 3.33, 3.33 and then 3.34.
        if (i == n - 1) {
            out << aTotal - acumulado;
            break;
        }
        // The test is on the sum, so it also avoids a division by zero when weights cancel each
        // other out; the shares are then equal.
        __int128 num = soma == 0 ? __int128(aTotal.raw()) : __int128(aTotal.raw()) * aPesos[i].raw();
        __int128 den = (soma == 0 ? __int128(n) : soma) * 100;  // a cent is 100 units of the money type
        // A negative sum of weights would make the denominator negative. Moving the sign to the
        // numerator keeps the rounding test below valid, as it compares with a positive
        // denominator.
        if (den < 0) {
            num = -num;
            den = -den;
        }
        __int128 q = num / den;
        const __int128 r = num % den;
        // Division truncates toward zero, so a remainder of half the denominator or more moves the
        // share one cent further from zero. With 0.05 over two equal weights, the first share is
        // 2.5 cents and becomes 0.03; the last gets 0.02.
        if (2 * (r < 0 ? -r : r) >= den)
            q += num < 0 ? -1 : 1;
        const Money parte = Money::fromRaw(qint64(q * 100));
        out << parte;
        acumulado += parte;
    }
    return out;
}

} // namespace

// Writes straight to the table: an open dataset or the cache holding this schedule is not updated,
// so the caller takes care of those.
void TProgramacaoData::QuitarProgramacao(int aProgId)
{
    ExecutarComando(SqlQuitarProgramacao, {{QStringLiteral("id"), aProgId}});
}

// Derives the parent's count, due date and value from its open installments. Call it after the
// change to the installment has been written and inside the same transaction, or the count is
// taken from the old state. With installments due in January, February and March, settling January
// leaves the parent with 2, due in February.
void TProgramacaoData::RecontarParcelas(int aPaiId)
{
    const QList<QVariantList> abertas = ConsultarLinhas(SqlParcelasAbertas, {{QStringLiteral("id"), aPaiId}});
    // No open installment is left, so the parent is settled too; its last count, date and value
    // stay as they were.
    if (abertas.isEmpty()) {
        QuitarProgramacao(aPaiId);
        return;
    }
    // The first row is the next installment due, thanks to the query's order.
    ExecutarComando(SqlPaiSeguinte, {{QStringLiteral("q"), abertas.size()},
                                     {QStringLiteral("d"), abertas.first().value(0)},
                                     {QStringLiteral("v"), abertas.first().value(1)},
                                     {QStringLiteral("id"), aPaiId}});
}

// The same recount for transfers, with the same need to run after the installment has been
// written.
void TProgramacaoData::RecontarParcelasTransf(int aPaiId)
{
    const QList<QVariantList> abertas = ConsultarLinhas(SqlParcelasTransfAbertas, {{QStringLiteral("id"), aPaiId}});
    if (abertas.isEmpty()) {
        ExecutarComando(SqlTransfPaiQuitado, {{QStringLiteral("id"), aPaiId}});
        return;
    }
    ExecutarComando(SqlTransfPaiSeguinte, {{QStringLiteral("q"), abertas.size()},
                                           {QStringLiteral("d"), abertas.first().value(0)},
                                           {QStringLiteral("v"), abertas.first().value(1)},
                                           {QStringLiteral("id"), aPaiId}});
}

// Works in three stages: fill mtbHistorico with the proposed settlement, let the dialog change it
// unless the settlement is automatic, then write everything in one transaction. Returns the id of
// the settlement record, or -1 when nothing was settled; errors are thrown after aSource has been
// put back. With FazerAssociacao the existing transaction aLancId is used and none is created.
int TProgramacaoData::BaixarProgramacao(TDataSet &aSource, TDataSet *aSourceDiv, bool /*Parcelado*/,
                                        bool BaixaAutomatica, bool FazerAssociacao, int aLancId, int aContaBaixaId,
                                        int aFaturaID)
{
    const QDate hoje = Relogio::Hoje();
    const QDate vencimento = F(aSource, "VENCIMENTO").asDate();
    const Money valor = F(aSource, "VALOR").asMoney();
    // An automatic settlement is paid on the due date: no interest or fine to that day.
    const QDate pagamento = BaixaAutomatica ? vencimento : hoje;
    const Money juros = CalcularJuros(vencimento, pagamento, valor, F(aSource, "JUROS").asMoney(),
                                      intOu(aSource, "CALC_JUROS", 0) == 1)
                            .rounded(2);
    const Money multa = CalcularMulta(vencimento, pagamento, valor, F(aSource, "MULTA").asMoney()).rounded(2);
    // Read before anything is opened or written. Whether this list is empty also decides if the
    // header carries its own plan account and cost centre.
    const QList<LinhaRateio> rateio = aSourceDiv ? linhasRateio(*aSourceDiv) : QList<LinhaRateio>();

    // The pending settlement the dialog edits.
    TDataSet &h = mtbHistorico;
    // Drops what an earlier settlement left behind, as both datasets are members shared between
    // calls.
    fechar({&mtbHistoricoDiv, &h});
    h.open();
    h.append();
    F(h, "PROGRAMACAO_ID").setAsInteger(F(aSource, "ID").asInteger());
    F(h, "DESCRICAO").setValue(F(aSource, "DESCRICAO").value());
    // The fields ending in Ori keep the schedule's own values while the dialog edits their
    // counterparts. The edited description and account go to the transaction, the kept ones to the
    // settlement record.
    F(h, "DescricaoOri").setValue(F(aSource, "DESCRICAO").value());
    F(h, "DATA_PAGAMENTO").setAsDate(BaixaAutomatica ? vencimento : hoje);
    F(h, "VENCIMENTO").setAsDate(vencimento);
    F(h, "VALOR").setAsMoney(valor);
    // The proposal is the full debt at the payment date: 100.00 with 1.50 interest and a 2.00 fine
    // proposes 103.50.
    F(h, "VALOR_PAGO").setAsMoney(valor + juros + multa);
    F(h, "DESCONTO").setAsMoney(Money());
    F(h, "JUROS").setAsMoney(juros);
    F(h, "MULTA").setAsMoney(multa);
    F(h, "Cotacao").setValue(F(aSource, "COTACAO").value());
    F(h, "TIPO").setValue(F(aSource, "TIPO").value());
    F(h, "COMPETENCIA").setValue(F(aSource, "COMPETENCIA").value());
    F(h, "CompetenciaOri").setValue(F(aSource, "COMPETENCIA").value());
    copiarSePositivo(aSource, "TIPODOC_ID", h, "TipoDoc_ID");
    copiarSePositivo(aSource, "TIPODOC_ID", h, "TipoDoc_IdOri");
    F(h, "NumeroDoc").setValue(F(aSource, "NUMERODOC").value());
    F(h, "Numero").setAsString(numeroBaixa(aSource));
    // A null issue date is left unset instead of being passed through a date conversion.
    if (!F(aSource, "EMISSAO").isNull())
        F(h, "emissao").setAsDate(F(aSource, "EMISSAO").asDate());
    copiarSePositivo(aSource, "TIPOPAGAMENTO_ID", h, "TIPOPGTO_ID");
    copiarSePositivo(aSource, "CONTA_ID", h, "CONTA_ID");
    copiarSePositivo(aSource, "CONTA_ID", h, "Conta_IDOri");
    copiarSePositivo(aSource, "CLIENTE_ID", h, "CLIENTE_ID");
    // With a split, the accounts belong to its lines, so the header is left without them.
    if (rateio.isEmpty()) {
        copiarSePositivo(aSource, "PLANCONTA_ID", h, "PLANCONTA_ID");
        copiarSePositivo(aSource, "CCUSTO_ID", h, "CCUSTO_ID");
    }
    // Must follow the copy of CONTA_ID above to take effect. Conta_IDOri is not touched, so the
    // transaction uses the chosen account and the settlement record keeps the schedule's.
    if (aContaBaixaId > 0)
        F(h, "CONTA_ID").setAsInteger(aContaBaixaId);
    if (FazerAssociacao) {
        const QList<QVariantList> l = ConsultarLinhas(SqlLancamentoAssociado, {{QStringLiteral("id"), aLancId}});
        // If the transaction is not found, the values proposed from the schedule stay.
        if (!l.isEmpty()) {
            const QVariantList &r = l.first();
            const QString descricao = r.value(0).toString();
            // The schedule's description comes first and the transaction's is joined to it, for
            // example "Aluguel - Pagamento"; a blank one adds no dangling dash.
            if (!descricao.trimmed().isEmpty())
                AtribuirTextoLimitado(F(h, "DESCRICAO"), F(h, "DESCRICAO").asString() + QStringLiteral(" - ")
                                                             + descricao);
            F(h, "NumLancamento").setValue(r.value(1));
            AtribuirTextoLimitado(F(h, "NOTAS"), r.value(2));
            F(h, "VALOR_PAGO").setValue(r.value(3));
            F(h, "DATA_PAGAMENTO").setValue(r.value(4));
            // The amount and date now come from a payment already made, so charges worked out for
            // today no longer apply.
            F(h, "MULTA").setAsMoney(Money());
            F(h, "JUROS").setAsMoney(Money());
        }
    }
    // The header is posted before the split lines are added and before the dialog opens.
    h.post();
    mtbHistoricoDiv.open();
    for (const LinhaRateio &l : rateio) {
        mtbHistoricoDiv.append();
        // Lines without an account or cost centre carry -1 here, and the field is then left unset.
        if (l.planConta > 0)
            F(mtbHistoricoDiv, "PLANCONTA_ID").setAsInteger(l.planConta);
        if (l.cCusto > 0)
            F(mtbHistoricoDiv, "CCUSTO_ID").setAsInteger(l.cCusto);
        F(mtbHistoricoDiv, "DESCRICAO").setAsString(l.descricao);
        F(mtbHistoricoDiv, "VALOR").setAsMoney(l.valor);
        mtbHistoricoDiv.post();
    }
    // The split lines must stay open until the function ends, since GravarResiduo reads from them
    // what was paid on each line. The guard closes them on every way out from here on.
    const AoFim fim{[this] { fechar({&mtbHistoricoDiv}); }};

    // Any answer but 1 cancels, and so does having no dialog registered. Nothing has been written
    // to the database at this point.
    if (!BaixaAutomatica) {
        const auto dialogo = Dialogos().BaixarProgramacao;
        if (!dialogo || dialogo() != 1)
            return -1;
    }
    // Ends any edit still under way in the two datasets, so that the steps below work on completed
    // rows.
    h.checkBrowseMode();
    mtbHistoricoDiv.checkBrowseMode();

    const int progId = F(aSource, "ID").asInteger();
    const bool parcela = intOu(aSource, "PARCELA", 0) == 1;
    const int pai = intOu(aSource, "PROGRAMACAO_ID");
    // Read only now because the dialog may have changed the amount.
    const Money valorPago = F(h, "VALOR_PAGO").asMoney();
    // What the item looked like, for a failed settlement to leave it as it was.
    const QVariant statusAntes = F(aSource, "STATUS").value();
    const QVariant vencAntes = F(aSource, "VENCIMENTO").value();
    const QVariant emissaoAntes = F(aSource, "EMISSAO").value();
    int historicoId = -1;
    try {
        const CursorOcupado cursor;
        // From here to Confirmar the transaction, its split, the settlement record, the schedule
        // and the parent's recount form one unit. The early returns below leave without
        // confirming.
        TransacaoUnica unidade;
        qrHistoricoProg.close();
        // Opened on id -1 just to have a dataset to append the new record to.
        qrHistoricoProg.paramByName(QStringLiteral("pId")).setValue(-1);
        qrHistoricoProg.open();
        qrHistoricoProg.append();
        // Fields are matched by name, and those that only the dialog's dataset has are passed
        // over. A field added to both is carried along without a change here.
        for (int i = 0; i < h.fieldCount(); ++i) {
            TField &origem = h.field(i);
            if (TField *destino = qrHistoricoProg.findField(origem.fieldName()))
                destino->setValue(origem.value());
        }
        // These assignments must come after the copy loop, which has just filled the same fields
        // with the edited values. The record keeps the schedule's description, account and notes;
        // the edited ones are passed to the transaction below.
        F(qrHistoricoProg, "DESCRICAO").setValue(F(h, "DescricaoOri").value());
        F(qrHistoricoProg, "CONTA_ID").setValue(F(h, "Conta_IDOri").value());
        AtribuirTextoLimitado(F(qrHistoricoProg, "NOTAS"), F(aSource, "OBSERVACOES").value());
        F(qrHistoricoProg, "VALOR_ORIGINAL").setAsMoney(valor);

        // Starts as the caller's transaction and receives the id of the new one when one is
        // created. Either way it ends up in the settlement record.
        int lancId = aLancId;
        if (!FazerAssociacao) {
            if (!LancamentoData)
                throw fb::Error(MsgSemLancamentos);
            // A card account whose invoice was not picked settles nothing.
            if (!LancamentoData->NovoLancamento(
                    intOu(aSource, "CLIENTE_ID"), intOu(qrHistoricoProg, "PLANCONTA_ID"),
                    intOu(qrHistoricoProg, "CCUSTO_ID"), intOu(aSource, "TIPO", taCPagar), intOu(h, "CONTA_ID"),
                    F(h, "DESCRICAO").asString(), F(h, "NOTAS").asString(), F(h, "NumLancamento").asString(),
                    F(h, "DATA_PAGAMENTO").asDate(), F(h, "COMPETENCIA").asDate(), valorPago, lancId, false, -1, -1,
                    aFaturaID, F(h, "Cotacao").asMoney())) {
                qrHistoricoProg.close();
                return -1;
            }
            // A failed split line has shown its error already; nothing of the settlement stays.
            for (mtbHistoricoDiv.first(); !mtbHistoricoDiv.eof(); mtbHistoricoDiv.next())
                if (!LancamentoData->NovoLancamentoDiv(lancId, intOu(mtbHistoricoDiv, "PLANCONTA_ID"),
                                                       intOu(mtbHistoricoDiv, "CCUSTO_ID"),
                                                       F(mtbHistoricoDiv, "VALOR").asMoney(),
                                                       F(mtbHistoricoDiv, "DESCRICAO").asString())) {
                    qrHistoricoProg.close();
                    return -1;
                }
        }
        SetCriadoAtualizado(qrHistoricoProg);
        // The link is set after the transaction exists; both branches above have settled lancId by
        // now.
        F(qrHistoricoProg, "LANCAMENTO_ID").setAsInteger(lancId);
        historicoId = ConexaoAtual().IdGenerator();
        F(qrHistoricoProg, "ID").setAsInteger(historicoId);
        GravarDataSet(qrHistoricoProg);

        EditarDataSet(aSource);
        // Three outcomes: an installment is closed, a repeating item stays open and moves to its
        // next due date, and anything else is closed. A parent of installments falls in the last
        // case, as repete answers false for it.
        if (parcela) {
            F(aSource, "STATUS").setAsInteger(saQuitado);
        } else if (repete(aSource)) {
            const TFrequencia &freq = *frequencia(intOu(aSource, "FREQUENCIA_ID", 1));
            F(aSource, "VENCIMENTO").setAsDate(freq.ProximoVencimento(vencimento));
            // The issue date moves by the same frequency as the due date, so the two stay in step.
            if (!F(aSource, "EMISSAO").isNull())
                F(aSource, "EMISSAO").setAsDate(freq.ProximoVencimento(F(aSource, "EMISSAO").asDate()));
        } else {
            F(aSource, "STATUS").setAsInteger(saQuitado);
        }
        aSource.post();
        GravarDataSet(aSource);
        AtualizarCacheDe(aSource);
        // Runs after the installment has been written as settled; otherwise it would still count
        // as open and the parent would not advance.
        if (parcela && pai > 0)
            RecontarParcelas(pai);
        unidade.Confirmar();
    } catch (...) {
        // Discards the record that was being added, so the shared query does not carry it into a
        // later call.
        if (qrHistoricoProg.active()) {
            qrHistoricoProg.cancelUpdates();
            qrHistoricoProg.close();
        }
        // Undoing the database transaction does not undo the row held in aSource, which belongs to
        // the caller, so its three changed fields are restored by hand. The id is checked first so
        // that another row is not overwritten if the cursor has moved.
        if (aSource.active() && !aSource.isEmpty() && intOu(aSource, "ID") == progId) {
            if (aSource.state() != dsBrowse)
                aSource.cancel();
            aSource.edit();
            F(aSource, "STATUS").setValue(statusAntes);
            F(aSource, "VENCIMENTO").setValue(vencAntes);
            F(aSource, "EMISSAO").setValue(emissaoAntes);
            aSource.post();
        }
        // Passed on for the caller to report; the overload that takes an id shows it to the user.
        throw;
    }
    qrHistoricoProg.close();

    // The settlement is already confirmed, so declining the residual or failing to write it does
    // not undo the payment. The comparison is with the scheduled value, charges left out: paying
    // 60.00 on 100.00 offers a residual of 40.00, while paying 100.00 or more asks nothing.
    if (valor > valorPago) {
        const Money diferenca = valor - valorPago;
        // An installment leaves another installment under the same parent; any other item leaves a
        // one-time schedule. Both keep the due date that was settled, saved before a repeating
        // item moved on.
        if (parcela) {
            if (ConfirmarPadraoNao(MsgResiduoParcela + diferencaTexto(diferenca) + QLatin1Char('?')) == kit::mrYes)
                CriarParcelaResiduo(aSource, vencimento, diferenca);
        } else if (ConfirmarPadraoNao(MsgResiduoProgramacao + diferencaTexto(diferenca) + QLatin1Char('?'))
                   == kit::mrYes) {
            CriarProgramacaoResiduo(progId, vencimento, diferenca);
        }
    }
    // Refreshes the list on screen only if it is open, and not when tying to an existing
    // transaction.
    if (!FazerAssociacao && qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, -1, QStringLiteral("ID"));
    return historicoId;
}

void TProgramacaoData::CriarParcelaResiduo(TDataSet &aSource, const QDate &aVencimento, Money aValor)
{
    // The id is taken before the dataset may be reopened, and is used again to return to the same
    // row.
    const int origem = F(aSource, "ID").asInteger();
    GravarResiduo(origem, true, aVencimento, aValor);
    // The installments being edited show the new one.
    if (&aSource == &qrParcela && !qrParcela.updatesPending())
        ReabrirLocalizar(qrParcela, origem, QStringLiteral("ID"));
}

void TProgramacaoData::CriarProgramacaoResiduo(int anOrigemId, const QDate &aVencimento, Money aValor)
{
    GravarResiduo(anOrigemId, false, aVencimento, aValor);
}

// Must run while mtbHistoricoDiv still holds the lines just paid, that is, from within
// BaixarProgramacao. Works out the unpaid split lines first, then inserts the residual, its split
// and its cache entries in one transaction. Returns the new schedule's id.
int TProgramacaoData::GravarResiduo(int anOrigemId, bool aParcela, const QDate &aVencimento, Money aValor)
{
    // The unpaid part of each split line the settlement paid less of.
    fechar({&mtbProgDivRes});
    mtbProgDivRes.open();
    // Empty when the settlement had no split; no line can then match below and the residual has
    // none either.
    QList<LinhaRateio> pagas = linhasRateio(mtbHistoricoDiv);
    const QList<QVariantList> linhas = ConsultarLinhas(
        QStringLiteral("select PLANCONTA_ID, CCUSTO_ID, DESCRICAO, VALOR from PROGRAMACAO_DIV"
                       " where PROGRAMACAO_ID = :id order by ID"),
        {{QStringLiteral("id"), anOrigemId}});
    for (const QVariantList &l : linhas) {
        // Null ids become -1, the same value linhasRateio gives them, so that lines without an
        // account or cost centre can match as well.
        const int pc = l.value(0).isNull() ? -1 : l.value(0).toInt();
        const int cc = l.value(1).isNull() ? -1 : l.value(1).toInt();
        const Money v = Money::fromDouble(l.value(3).toDouble());
        for (const LinhaRateio &p : std::as_const(pagas)) {
            // A paid line matches by plan account and cost centre, and only if less was paid than
            // scheduled. A line of 60.00 paid with 45.00 leaves 15.00, while one paid in full
            // leaves nothing.
            if (p.planConta != pc || p.cCusto != cc || !(p.valor < v))
                continue;
            mtbProgDivRes.append();
            if (pc > 0)
                F(mtbProgDivRes, "PlanConta_ID").setAsInteger(pc);
            if (cc > 0)
                F(mtbProgDivRes, "CCusto_ID").setAsInteger(cc);
            F(mtbProgDivRes, "Historico").setValue(l.value(2));
            F(mtbProgDivRes, "Valor").setAsMoney(v - p.valor);
            mtbProgDivRes.post();
            break;
        }
    }

    TransacaoUnica unidade;
    const QDateTime agora = Relogio::Agora();
    const int id = ConexaoAtual().IdGenerator();
    int pai = -1;
    // Left null for a stand-alone schedule, which makes the coalesce in SqlResiduo keep the
    // origin's number.
    QVariant numParcela;
    if (aParcela) {
        pai = ConsultarValor(QStringLiteral("select PROGRAMACAO_ID from PROGRAMACAO where ID = :id"),
                             {{QStringLiteral("id"), anOrigemId}})
                  .toInt();
        // The residual goes to the end of the numbering: if the highest installment is 12, it
        // becomes 13. The maximum covers settled installments too, so no existing number is used
        // again.
        numParcela = ConsultarValor(SqlMaxNumParcela, {{QStringLiteral("id"), pai}}).toInt() + 1;
    }
    // A null frequency makes an installment keep its origin's, while a stand-alone residual gets
    // id 1 in place of it, so it does not inherit the repetition of the item it came from.
    ExecutarComando(SqlResiduo, {{QStringLiteral("id"), id},
                                 {QStringLiteral("venc"), aVencimento},
                                 {QStringLiteral("valor"), aValor.toDouble()},
                                 {QStringLiteral("obs"), TextoResiduo},
                                 {QStringLiteral("num"), numParcela},
                                 {QStringLiteral("freq"), aParcela ? QVariant() : QVariant(1)},
                                 {QStringLiteral("div"), mtbProgDivRes.isEmpty() ? 0 : 1},
                                 {QStringLiteral("agora"), agora},
                                 {QStringLiteral("origem"), anOrigemId}});
    // Comes after the insert above because each line refers to the new schedule's id.
    for (mtbProgDivRes.first(); !mtbProgDivRes.eof(); mtbProgDivRes.next())
        ExecutarComando(SqlResiduoDiv, {{QStringLiteral("id"), ConexaoAtual().IdGenerator()},
                                        {QStringLiteral("prog"), id},
                                        {QStringLiteral("pc"), idOuNulo(intOu(mtbProgDivRes, "PlanConta_ID"))},
                                        {QStringLiteral("cc"), idOuNulo(intOu(mtbProgDivRes, "CCusto_ID"))},
                                        {QStringLiteral("descr"), F(mtbProgDivRes, "Historico").value()},
                                        {QStringLiteral("valor"), F(mtbProgDivRes, "Valor").asMoney().toDouble()},
                                        {QStringLiteral("agora"), agora}});
    // Read back from the row just inserted, which took its type from the origin.
    const int tipo = ConsultarValor(QStringLiteral("select TIPO from PROGRAMACAO where ID = :id"),
                                    {{QStringLiteral("id"), id}})
                         .toInt();
    const int primeiro = aParcela ? numParcela.toInt() : 1;
    // Cached as a single occurrence at its own due date, whatever the origin's frequency was.
    ReconstruirProgCache(id, tipo, primeiro, TFrequencia(tfUnica, 1), aVencimento);
    // The parent was last recounted without this row and may have been closed. If the last
    // installment of 100.00 was paid with 60.00, the parent opens again with 1 installment of
    // 40.00.
    if (aParcela && pai > 0)
        RecontarParcelas(pai);
    unidade.Confirmar();
    return id;
}

// Loads the schedule by id and settles it through the dialog. Failures are shown here rather than
// thrown, so false can mean not found, declined, cancelled or failed.
bool TProgramacaoData::BaixarProgramacao(int anId, bool Parcela, const QDate &aVencimento)
{
    // The queries are shared members, so they are closed both before use and on every way out.
    const AoFim fim{[this] { fechar({&qrParcelaDiv, &qrProgramacaoDiv, &qrParcela, &qrProgramacao}); }};
    try {
        fechar({&qrParcelaDiv, &qrProgramacaoDiv, &qrParcela, &qrProgramacao});
        qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = %1").arg(anId));
        qrProgramacao.open();
        if (qrProgramacao.isEmpty())
            return false;
        // The occurrence settled is always the first open one. If the user picked a later date of
        // a repeating item, they are told so and must agree; an invalid date skips the question.
        if (repete(qrProgramacao) && aVencimento.isValid()
            && aVencimento > F(qrProgramacao, "VENCIMENTO").asDate() && ConfirmarPadraoNao(MsgRepeteBaixa) != kit::mrYes)
            return false;
        TIBQuery *div = &qrProgramacaoDiv;
        // The split of an installment is read through its own query. The row being settled is
        // still the one in qrProgramacao, found by id.
        if (Parcela || intOu(qrProgramacao, "PARCELA", 0) == 1) {
            qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(intOu(qrProgramacao, "PROGRAMACAO_ID"));
            qrParcela.open();
            div = &qrParcelaDiv;
        }
        div->paramByName(QStringLiteral("pProgId")).setValue(anId);
        div->open();
        // Turns the record id into success: -1, for a cancelled or refused settlement, becomes
        // false.
        return BaixarProgramacao(qrProgramacao, div, Parcela, false, false, -1, -1, -1) > 0;
    } catch (const std::exception &e) {
        kit::MostrarFalha(e);
        return false;
    }
}

// Takes the parent's id, finds the next installment and settles that one by its own id.
bool TProgramacaoData::BaixarProxParcela(int anProgId)
{
    int prox = -1;
    try {
        qrParcela.close();
        qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(anProgId);
        qrParcela.open();
        prox = ProxParcelaDe(qrParcela);
        // Closed again because the settlement below opens the same query for its own use.
        qrParcela.close();
    } catch (const std::exception &e) {
        kit::MostrarFalha(e);
        return false;
    }
    // A date this early cannot be later than an ordinary due date, so the question about repeating
    // items does not come up. If no installment was found, prox is not positive and the result is
    // false.
    return prox > 0 && BaixarProgramacao(prox, true, QDate(1900, 1, 1));
}

// The same steps for the installments of a scheduled transfer.
bool TProgramacaoData::BaixarProxParcelaTransf(int anProgId)
{
    int prox = -1;
    try {
        qrParcelaTransf.close();
        qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(anProgId);
        qrParcelaTransf.open();
        prox = ProxParcelaDe(qrParcelaTransf);
        qrParcelaTransf.close();
    } catch (const std::exception &e) {
        kit::MostrarFalha(e);
        return false;
    }
    return prox > 0 && BaixarTransferencia(prox, true, QDate(1900, 1, 1));
}

// Settles without a dialog the open installments marked for automatic settlement and due up to
// aData, that day included. Errors are not caught here, so the first one ends the loop and reaches
// the caller.
void TProgramacaoData::BaixarParcVenda(TDataSet &aSource, const QDate &aData)
{
    // The ids are gathered first because settling edits rows of aSource and may move its cursor,
    // which would upset a walk over the same dataset.
    QList<int> ids;
    for (aSource.first(); !aSource.eof(); aSource.next())
        if (intOu(aSource, "BAIXA_AUTOMATICA", 0) == 1 && intOu(aSource, "STATUS", saAberto) == saAberto
            && F(aSource, "VENCIMENTO").asDate() <= aData)
            ids << F(aSource, "ID").asInteger();
    for (const int id : std::as_const(ids)) {
        // Returns to the row by id, as the settlement works on the current row; an id that can no
        // longer be found is skipped.
        if (!aSource.locate(QStringLiteral("ID"), id))
            continue;
        qrParcelaDiv.close();
        qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(id);
        qrParcelaDiv.open();
        const AoFim fim{[this] { fechar({&qrParcelaDiv}); }};
        BaixarProgramacao(aSource, &qrParcelaDiv, true, true, false, -1, -1, -1);
    }
}

// Fills a record in qrHistoricoTransf, which the dialog may edit, then writes the transaction, the
// record and the transfer as one unit. Returns the record's id, or -1 if cancelled or if no
// transaction came of it. Errors are thrown after aSource has been restored.
int TProgramacaoData::BaixarTransferencia(TDataSet &aSource, bool Parcelada, bool ExibirForm, bool FazerAssociacao,
                                          int aLancId)
{
    TDataSet &h = qrHistoricoTransf;
    h.close();
    qrHistoricoTransf.paramByName(QStringLiteral("pId")).setValue(-1);
    h.open();
    // Runs on every way out. A row still being edited is cancelled first, then unwritten changes
    // are dropped, so a cancelled dialog leaves nothing to be saved later.
    const AoFim fim{[&h] {
        if (h.active()) {
            if (h.state() != dsBrowse)
                h.cancel();
            h.cancelUpdates();
            h.close();
        }
    }};
    h.append();
    F(h, "ID").setAsInteger(ConexaoAtual().IdGenerator());
    F(h, "CONTA_DE_ID").setValue(F(aSource, "CONTA_DE_ID").value());
    F(h, "CONTA_PARA_ID").setValue(F(aSource, "CONTA_PARA_ID").value());
    F(h, "DATA_TRANSFERENCIA").setAsDate(Relogio::Hoje());
    F(h, "DESCRICAO").setValue(F(aSource, "DESCRICAO").value());
    AtribuirTextoLimitado(F(h, "NOTAS"), F(aSource, "OBSERVACOES").value());
    F(h, "NUMERO").setValue(F(aSource, "NUMERO").value());
    F(h, "VALOR").setValue(F(aSource, "VALOR").value());
    // The transaction's number replaces the transfer's, while its notes and description are added
    // on a new line below what is there. A blank text gets no line break in front.
    if (FazerAssociacao) {
        const QList<QVariantList> l = ConsultarLinhas(SqlLancamentoAssociado, {{QStringLiteral("id"), aLancId}});
        if (!l.isEmpty()) {
            const QVariantList &r = l.first();
            F(h, "NUMERO").setValue(r.value(1));
            const QString notas = F(h, "NOTAS").asString();
            AtribuirTextoLimitado(F(h, "NOTAS"), notas + (notas.trimmed().isEmpty() ? QString() : QStringLiteral("\n"))
                                                     + r.value(2).toString());
            const QString descricao = F(h, "DESCRICAO").asString();
            AtribuirTextoLimitado(F(h, "DESCRICAO"), descricao
                                                         + (descricao.trimmed().isEmpty() ? QString()
                                                                                          : QStringLiteral("\n"))
                                                         + r.value(0).toString());
        }
    }
    // Without the form the values filled in above are used as they are. With it, any answer but 1,
    // or no dialog registered, gives up before anything is written.
    if (ExibirForm) {
        const auto dialogo = Dialogos().BaixarTransferencia;
        if (!dialogo || dialogo(aSource, Parcelada) != 1)
            return -1;
    }
    h.checkBrowseMode();

    const int transfId = F(aSource, "ID").asInteger();
    const bool parcela = intOu(aSource, "PARCELA", 0) == 1;
    const int pai = intOu(aSource, "TRANSFERENCIA_ID");
    const QVariant statusAntes = F(aSource, "STATUS").value();
    const QVariant vencAntes = F(aSource, "VENCIMENTO").value();
    int historicoId = -1;
    try {
        TransacaoUnica unidade;
        // Holds the caller's transaction for an association; otherwise NovaTransferencia supplies
        // the id.
        int lancId = aLancId;
        if (!FazerAssociacao) {
            if (!LancamentoData)
                throw fb::Error(MsgSemLancamentos);
            LancamentoData->NovaTransferencia(intOu(h, "CONTA_DE_ID"), intOu(h, "CONTA_PARA_ID"),
                                              F(h, "DESCRICAO").asString(), F(h, "NUMERO").asString(),
                                              F(h, "NOTAS").asString(), F(h, "DATA_TRANSFERENCIA").asDate(),
                                              Relogio::Hoje(), F(h, "VALOR").asMoney(), lancId);
        }
        // Leaves without confirming when there is no transaction to point to, whether none was
        // created or the caller gave no valid id.
        if (lancId <= 0)
            return -1;
        // The record was already posted before the transaction existed, so it is edited again to
        // receive the two links.
        h.edit();
        historicoId = F(h, "ID").asInteger();
        F(h, "LANCAMENTO_ID").setAsInteger(lancId);
        F(h, "TRANSFERENCIA_ID").setAsInteger(transfId);
        h.post();
        GravarDataSet(h);

        EditarDataSet(aSource);
        // An installment is closed here too, since repete answers false for it. Only a plain
        // repeating transfer stays open and moves to its next due date.
        if (intOu(aSource, "TEM_PARCELA", 0) == 1 || !repete(aSource)) {
            F(aSource, "STATUS").setAsInteger(saQuitado);
        } else {
            F(aSource, "VENCIMENTO").setAsDate(
                frequencia(intOu(aSource, "FREQUENCIA_ID", 1))->ProximoVencimento(F(aSource, "VENCIMENTO").asDate()));
            F(aSource, "ATUALIZADO").setAsDateTime(Relogio::Agora());
        }
        aSource.post();
        GravarDataSet(aSource);
        AtualizarCacheTransf(aSource);
        // Must follow the writing of the installment, which would otherwise still be counted as
        // open.
        if (parcela && pai > 0)
            RecontarParcelasTransf(pai);
        unidade.Confirmar();
    } catch (...) {
        // The row in memory is put back by hand, as for schedules, and only if the cursor is still
        // on the same transfer.
        if (aSource.active() && !aSource.isEmpty() && intOu(aSource, "ID") == transfId) {
            if (aSource.state() != dsBrowse)
                aSource.cancel();
            aSource.edit();
            F(aSource, "STATUS").setValue(statusAntes);
            F(aSource, "VENCIMENTO").setValue(vencAntes);
            aSource.post();
        }
        throw;
    }
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, -1, QStringLiteral("ID"));
    return historicoId;
}

// Loads the transfer by id and settles it through the dialog, showing any failure instead of
// throwing it.
bool TProgramacaoData::BaixarTransferencia(int anId, bool Parcela, const QDate &aVencimento)
{
    const AoFim fim{[this] { fechar({&qrParcelaTransf, &qrTransferencia}); }};
    try {
        fechar({&qrParcelaTransf, &qrTransferencia});
        qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("t.id = %1").arg(anId));
        qrTransferencia.open();
        if (qrTransferencia.isEmpty())
            return false;
        if (repete(qrTransferencia) && aVencimento.isValid()
            && aVencimento > F(qrTransferencia, "VENCIMENTO").asDate()
            && ConfirmarPadraoNao(MsgRepeteBaixaTransf) != kit::mrYes)
            return false;
        TDataSet *origem = &qrTransferencia;
        if (Parcela || intOu(qrTransferencia, "PARCELA", 0) == 1) {
            qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(intOu(qrTransferencia, "TRANSFERENCIA_ID"));
            qrParcelaTransf.open();
            // Unlike schedules, an installment of a transfer is settled from the row in the
            // installments query, so the cursor must be on it; if it is not there, nothing is
            // settled.
            if (!qrParcelaTransf.locate(QStringLiteral("ID"), anId))
                return false;
            origem = &qrParcelaTransf;
        }
        return BaixarTransferencia(*origem, Parcela, true, false, -1) > 0;
    } catch (const std::exception &e) {
        kit::MostrarFalha(e);
        return false;
    }
}

// Moves the due date to the next one without creating a transaction or a settlement record. The id
// is looked for among schedules first and then among transfers; false means it was found in
// neither. Errors go to the caller.
bool TProgramacaoData::PularVencimento(int aProgId)
{
    const AoFim fim{[this] { fechar({&qrProgramacao, &qrTransferencia}); }};
    fechar({&qrProgramacao, &qrTransferencia});
    TransacaoUnica unidade;
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("prog.id = %1").arg(aProgId));
    qrProgramacao.open();
    TDataSet *q = &qrProgramacao;
    if (q->isEmpty()) {
        qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("t.id = %1").arg(aProgId));
        qrTransferencia.open();
        q = &qrTransferencia;
        if (q->isEmpty())
            return false;
    }
    EditarDataSet(*q);
    F(*q, "VENCIMENTO")
        .setAsDate(frequencia(intOu(*q, "FREQUENCIA_ID", 1))->ProximoVencimento(F(*q, "VENCIMENTO").asDate()));
    q->post();
    GravarDataSet(*q);
    // Schedules and transfers have separate cache updates, so the choice follows the query the row
    // came from.
    if (q == &qrProgramacao)
        AtualizarCacheDe(*q);
    else
        AtualizarCacheTransf(*q);
    unidade.Confirmar();
    return true;
}

// Settles several schedules with a single transaction. Returns false with nothing confirmed if the
// list is empty or a step refuses; errors are thrown.
bool TProgramacaoData::BaixarAgendamento(TBaixaAg &aBaixa)
{
    if (aBaixa.Agendamentos.isEmpty())
        return false;
    if (!LancamentoData)
        throw fb::Error(MsgSemLancamentos);
    // The transaction's description holds 100 characters; the dialog showed it whole.
    aBaixa.Descricao = aBaixa.Descricao.left(TamanhoDescricaoLancamento);
    const CursorOcupado cursor;
    TransacaoUnica unidade;
    // Comes first because RegistrarBaixas writes aBaixa.LancamentoID into each record.
    if (!LancamentoData->LancarBaixaAgendamento(aBaixa))
        return false;
    RegistrarBaixas(aBaixa);
    // A refusal here leaves without confirming, so the transaction and the records already written
    // are given up as well.
    if (!QuitarAgendamentos(aBaixa))
        return false;
    unidade.Confirmar();
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, -1, QStringLiteral("ID"));
    return true;
}

// Writes one settlement record per schedule, all tied to the same transaction. Runs inside the
// caller's database transaction and does not confirm anything itself.
void TProgramacaoData::RegistrarBaixas(const TBaixaAg &aBaixa)
{
    QList<Money> valores;
    for (const TznAgendamentoBaixa &ag : aBaixa.Agendamentos)
        valores << ag.Valor;
    // Each record holds its own share of what was paid, so the history adds up to the payment.
    const QList<Money> pago = repartir(aBaixa.Valor, valores);
    const QList<Money> multa = repartir(aBaixa.Multa, valores);
    const QList<Money> juros = repartir(aBaixa.Juros, valores);
    const QList<Money> desconto = repartir(aBaixa.Desconto, valores);
    const QDateTime agora = Relogio::Agora();
    TDataSet &h = qrHistoricoProg;
    h.close();
    qrHistoricoProg.paramByName(QStringLiteral("pId")).setValue(-1);
    h.open();
    // Leaves the shared query closed and without pending rows, even if an error interrupts the
    // loop.
    const AoFim fim{[&h] {
        if (h.active()) {
            if (h.state() != dsBrowse)
                h.cancel();
            h.cancelUpdates();
            h.close();
        }
    }};
    // Sets an id only when it is positive, leaving the field null otherwise.
    auto id = [&h](const char *campo, int v) {
        if (v > 0)
            F(h, campo).setAsInteger(v);
    };
    for (int i = 0; i < aBaixa.Agendamentos.size(); ++i) {
        const TznAgendamentoBaixa &ag = aBaixa.Agendamentos[i];
        h.append();
        F(h, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        id("CONTA_ID", ag.ContaId);
        F(h, "TIPO").setAsInteger(ag.Tipo);
        F(h, "LANCAMENTO_ID").setAsInteger(aBaixa.LancamentoID);
        F(h, "PROGRAMACAO_ID").setAsInteger(ag.ID);
        id("PLANCONTA_ID", ag.PlanoDeContaId);
        id("CCUSTO_ID", ag.CentroDeCustoId);
        AtribuirTextoLimitado(F(h, "DESCRICAO"), ag.Descricao);
        AtribuirTextoLimitado(F(h, "NOTAS"), ag.Observacao);
        // The original value stays beside the share paid, so each record shows how far the payment
        // differed from what was scheduled.
        F(h, "VALOR_ORIGINAL").setAsMoney(ag.Valor);
        F(h, "VALOR_PAGO").setAsMoney(pago[i]);
        F(h, "MULTA").setAsMoney(multa[i]);
        F(h, "JUROS").setAsMoney(juros[i]);
        F(h, "DESCONTO").setAsMoney(desconto[i]);
        if (aBaixa.Emissao.isValid())
            F(h, "EMISSAO").setAsDate(aBaixa.Emissao);
        if (ag.Vencimento.isValid())
            F(h, "VENCIMENTO").setAsDate(ag.Vencimento);
        F(h, "DATA_PAGAMENTO").setAsDate(aBaixa.DataBaixa);
        F(h, "CRIADO").setAsDateTime(agora);
        F(h, "ATUALIZADO").setAsDateTime(agora);
        // The schedule's own types, else what the dialog chose.
        id("TIPOPGTO_ID", ag.TipoPgtoId > 0 ? ag.TipoPgtoId : aBaixa.TipoPgtoId);
        id("TIPODOC_ID", ag.TipoDocId > 0 ? ag.TipoDocId : aBaixa.TipoDocId);
        F(h, "NUMERO").setAsString(QString::number(ag.Numero));
        AtribuirTextoLimitado(F(h, "NUMERODOC"), ag.NumeroDoc);
        h.post();
    }
    // The rows are gathered in the dataset and sent together once all are complete.
    GravarDataSet(h);
}

// Closes each schedule and then recounts the parents concerned. Here a schedule is closed
// outright: its due date does not move, whatever its frequency.
bool TProgramacaoData::QuitarAgendamentos(const TBaixaAg &aBaixa)
{
    QList<int> pais;
    for (const TznAgendamentoBaixa &ag : aBaixa.Agendamentos) {
        const QList<QVariantList> l = ConsultarLinhas(SqlParcelaDe, {{QStringLiteral("id"), ag.ID}});
        // A schedule that no longer exists stops the whole batch. Those already closed in this
        // loop are undone because the caller does not confirm.
        if (l.isEmpty())
            return false;
        QuitarProgramacao(ag.ID);
        DelFromProgCache(ag.ID);
        const int pai = l.first().value(1).isNull() ? -1 : l.first().value(1).toInt();
        // Each parent is noted once, even when several of its installments are in the batch.
        if (l.first().value(0).toInt() == 1 && pai > 0 && !pais.contains(pai))
            pais << pai;
    }
    // Done after the loop so that the count sees all the installments of the batch as settled.
    for (const int pai : std::as_const(pais))
        RecontarParcelas(pai);
    return true;
}

// Narrows the paid items query to one schedule, shows the dialog over it and restores the list
// afterwards.
void TProgramacaoData::MostrarContaPaga(int aProgId)
{
    THIBQuery &q = qrListHistorico;
    // The screen's list of paid items runs on the same query: put it back as it was.
    const bool ativa = q.active();
    const QVariant condicao = q.MacroByName(QStringLiteral("Condition1")).value();
    const int atual = ativa && !q.isEmpty() ? intOu(q, "ID") : -1;
    const AoFim fim{[&q, ativa, condicao, atual] {
        q.close();
        if (!ativa)
            return;
        // The old condition has to be set before reopening; the cursor then returns to the row it
        // was on, if there was one.
        q.MacroByName(QStringLiteral("Condition1")).setValue(condicao);
        q.open();
        if (atual > 0)
            q.locate(QStringLiteral("ID"), atual);
    }};
    q.close();
    q.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("h.PROGRAMACAO_ID = %1").arg(aProgId));
    q.open();
    if (q.isEmpty())
        return;
    // The guard restores the list only after the dialog returns, so the narrowed query stays open
    // while it is shown.
    if (const auto dialogo = Dialogos().ContaPaga)
        dialogo();
}
