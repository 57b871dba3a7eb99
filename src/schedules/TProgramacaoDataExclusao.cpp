// Deleting schedules and transfers, and moving due dates. Each operation is one database
// transaction: a delete either removes the item with everything that hangs on it or, on any
// error, nothing at all.
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaData.h"
#include "accounts/TFrequencia.h"
#include "accounts/TLancamentoData.h"
#include "base/kxDialogs.h"
#include "data/DB.Utils.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "schedules/TznAgendamento.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

const QString MsgApagarProg = QStringLiteral("Tem certeza de que quer apagar o agendamento selecionado?");
const QString MsgApagarProgPai = QStringLiteral("Deseja apagar o agendamento selecionado e todas as parcelas?");
const QString MsgApagarTransf = QStringLiteral("Tem certeza de que quer apagar a transferência selecionada?");
const QString MsgApagarTransfPai =
    QStringLiteral("Tem certeza de que quer apagar a transferência selecionada e suas parcelas?");
const QString MsgApagarRepeticoes = QStringLiteral(
    "Atenção:\r\n\r\nEste agendamento faz parte de uma conta que se repete com uma determinada frequencia.\r\n"
    "Ao apagar ele, todas os demais repetições serão removidas também.\r\n\r\nTem certeza que quer continuar?");
const QString MsgErroExcluirProg = QStringLiteral("Não foi possível excluir o agendamento. \r\n\r\n");
const QString MsgErroExcluirTransf = QStringLiteral("Não foi possível excluir a transferência. \r\n\r\n");
const QString MsgErroExcluirOrigem = QStringLiteral("Não foi possível excluir o financeiro. \r\n\r\n");
const QString MsgErroVencimentos = QStringLiteral("Erro ao alterar vencimentos: \r\n");

// Schedules.
const QString SqlProgParaExcluir = QStringLiteral(
    "select TEM_PARCELA, PARCELA, FREQUENCIA_ID, VENCIMENTO, PROGRAMACAO_ID from PROGRAMACAO where ID = :id");
const QString SqlParcelasProg =
    QStringLiteral("select ID from PROGRAMACAO where PROGRAMACAO_ID = :id and ID <> :id order by ID");
const QString SqlProgsDeOrigem =
    QStringLiteral("select ID from PROGRAMACAO where ORIGEM = :origem and ORIGEM_ID = :id order by ID");
const QString SqlLancamentosDeProg = QStringLiteral(
    "select distinct LANCAMENTO_ID from HISTORICO_PROG where PROGRAMACAO_ID = :id and LANCAMENTO_ID is not null");
const QString SqlApagarHistProg = QStringLiteral("delete from HISTORICO_PROG where PROGRAMACAO_ID = :id");
const QString SqlApagarProgDiv = QStringLiteral("delete from PROGRAMACAO_DIV where PROGRAMACAO_ID = :id");
const QString SqlApagarProg = QStringLiteral("delete from PROGRAMACAO where ID = :id");
// Groups: a group's new schedule takes the group and its origins with it; any schedule
// that goes leaves its memberships.
const QString SqlGruposOndeNovo = QStringLiteral("select PROG_GRUPO_ID from PROG_GRUPO_NOVO where PROGRAMACAO_ID = :id");
const QString SqlOrigensDoGrupo =
    QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_ORIGEM where PROG_GRUPO_ID = :g order by PROGRAMACAO_ID");
const QString SqlApagarNovosDoGrupo = QStringLiteral("delete from PROG_GRUPO_NOVO where PROG_GRUPO_ID = :g");
const QString SqlApagarOrigensDoGrupo = QStringLiteral("delete from PROG_GRUPO_ORIGEM where PROG_GRUPO_ID = :g");
const QString SqlApagarGrupo = QStringLiteral("delete from PROGRAMACAO_GRUPO where GID = :g");
const QString SqlApagarProgDeNovos = QStringLiteral("delete from PROG_GRUPO_NOVO where PROGRAMACAO_ID = :id");
const QString SqlApagarProgDeOrigens = QStringLiteral("delete from PROG_GRUPO_ORIGEM where PROGRAMACAO_ID = :id");
// A parent follows its earliest open installment.
const QString SqlProxParcelaProg = QStringLiteral(
    "select first 1 VENCIMENTO, VALOR, PLANCONTA_ID, CCUSTO_ID from PROGRAMACAO"
    " where PROGRAMACAO_ID = :id and PARCELA = 1 and STATUS = 0 and ID <> :id order by VENCIMENTO, NUM_PARCELA, ID");
const QString SqlCategoriaPaiProg = QStringLiteral("update PROGRAMACAO set %1 where ID = :id");

// Transfers.
const QString SqlTransfParaExcluir = QStringLiteral(
    "select TEM_PARCELA, PARCELA, FREQUENCIA_ID, VENCIMENTO, TRANSFERENCIA_ID from TRANSFERENCIA where ID = :id");
const QString SqlParcelasTransf =
    QStringLiteral("select ID from TRANSFERENCIA where TRANSFERENCIA_ID = :id and ID <> :id order by ID");
const QString SqlLancamentosDeTransf = QStringLiteral(
    "select distinct LANCAMENTO_ID from HISTORICO_TRANSF where TRANSFERENCIA_ID = :id and LANCAMENTO_ID is not null");
const QString SqlApagarHistTransf = QStringLiteral("delete from HISTORICO_TRANSF where TRANSFERENCIA_ID = :id");
const QString SqlApagarTransf = QStringLiteral("delete from TRANSFERENCIA where ID = :id");

// The schedules and transfers a transaction settled.
const QString SqlProgsDoLancamento =
    QStringLiteral("select distinct PROGRAMACAO_ID from HISTORICO_PROG where LANCAMENTO_ID = :id");
const QString SqlTransfsDoLancamento =
    QStringLiteral("select distinct TRANSFERENCIA_ID from HISTORICO_TRANSF where LANCAMENTO_ID = :id");

// Moving due dates: open schedules only (a transfer's or an invoice's id matches none).
const QString SqlProgParaMover = QStringLiteral(
    "select TIPO, PARCELA, TEM_PARCELA, PROGRAMACAO_ID, FREQUENCIA_ID, NUM_PARCELA from PROGRAMACAO"
    " where ID = :id and STATUS = 0");
const QString SqlMoverVencimento = QStringLiteral("update PROGRAMACAO set VENCIMENTO = :venc where ID = :id");

QVariantMap pId(int anId) { return {{QStringLiteral("id"), anId}}; }

QList<int> idsDe(const QString &aSql, const QVariantMap &aParams)
{
    QList<int> out;
    for (const QVariantList &r : ConsultarLinhas(aSql, aParams))
        if (!r.value(0).isNull())
            out << r.value(0).toInt();
    return out;
}

std::shared_ptr<TFrequencia> frequencia(const QVariant &aFrequenciaId)
{
    const int id = aFrequenciaId.isNull() ? 1 : aFrequenciaId.toInt();
    std::shared_ptr<TFrequencia> f = CategoriaData ? CategoriaData->FrequenciaById(id) : nullptr;
    if (!f && CategoriaData) {
        CategoriaData->LoadFrequencias();
        f = CategoriaData->FrequenciaById(id);
    }
    return f ? f : std::make_shared<TFrequencia>(tfUnica, 1);
}

// The first question, then for a later occurrence of a repeating item the warning that
// every repetition goes; No is the default of both.
bool confirmarExclusao(const QString &aPergunta, bool aPai, bool aParcela, const QVariant &aFrequenciaId,
                       const QDate &aVencimento, const QDate &anOcorrencia)
{
    if (ConfirmarPadraoNao(aPergunta) != 6)
        return false;
    const bool repetida = !aPai && !aParcela && frequencia(aFrequenciaId)->Repete() && anOcorrencia.isValid()
        && aVencimento.isValid() && aVencimento < anOcorrencia;
    return !repetida || ConfirmarPadraoNao(MsgApagarRepeticoes) == 6;
}

// The transactions among aLancamentos that settled only items being deleted: a transaction
// that also paid something else (a bulk settlement) stays, losing only their records.
QList<int> lancamentosSoDe(const QList<int> &aLancamentos, const QSet<int> &aProgs, const QSet<int> &aTransfs)
{
    QList<int> out;
    for (const int l : aLancamentos) {
        if (out.contains(l))
            continue;
        bool so = true;
        for (const int p : idsDe(SqlProgsDoLancamento, pId(l)))
            so = so && aProgs.contains(p);
        for (const int t : idsDe(SqlTransfsDoLancamento, pId(l)))
            so = so && aTransfs.contains(t);
        if (so)
            out << l;
    }
    return out;
}

// Through the transactions module, which also takes their receipts, split lines,
// settlement records and attachments, and reopens a paid invoice; it joins the open unit.
void excluirLancamentos(const QList<int> &anIds)
{
    if (anIds.isEmpty())
        return;
    if (!LancamentoData)
        throw fb::Error(QStringLiteral("O módulo de lançamentos não está disponível."));
    LancamentoData->ExcluirLancamento(anIds, false);
}

// After a failed delete, the account list may show what the rolled-back unit read.
void reabrirListaLancamentos()
{
    try {
        if (LancamentoData && LancamentoData->qrListLancamentos.active())
            ReabrirDataSet(LancamentoData->qrListLancamentos);
    } catch (const std::exception &) {
        // The error already shown is the one that matters.
    }
}

// The parent follows its earliest open installment (or is settled when none is left), and
// takes that installment's category and cost centre when it has them.
void recontarPaiProg(TProgramacaoData &aDados, int aPaiId)
{
    aDados.RecontarParcelas(aPaiId);
    const QList<QVariantList> prox = ConsultarLinhas(SqlProxParcelaProg, pId(aPaiId));
    if (prox.isEmpty())
        return;
    const QVariantList &r = prox.first();
    QStringList colunas;
    QVariantMap p{{QStringLiteral("id"), aPaiId}};
    if (!r.value(2).isNull() && r.value(2).toInt() > 0) {
        colunas << QStringLiteral("PLANCONTA_ID = :pc");
        p.insert(QStringLiteral("pc"), r.value(2).toInt());
    }
    if (!r.value(3).isNull() && r.value(3).toInt() > 0) {
        colunas << QStringLiteral("CCUSTO_ID = :cc");
        p.insert(QStringLiteral("cc"), r.value(3).toInt());
    }
    if (!colunas.isEmpty())
        ExecutarComando(SqlCategoriaPaiProg.arg(colunas.join(QStringLiteral(", "))), p);
}

// One schedule row with its settlement records, split lines, occurrences and group
// memberships (attachments go by the schema's cascade).
void apagarLinhaProg(TProgramacaoData &aDados, int anId)
{
    const QVariantMap p = pId(anId);
    ExecutarComando(SqlApagarHistProg, p);
    ExecutarComando(SqlApagarProgDiv, p);
    aDados.DelFromProgCache(anId);
    ExecutarComando(SqlApagarProgDeOrigens, p);
    ExecutarComando(SqlApagarProgDeNovos, p);
    ExecutarComando(SqlApagarProg, p);
}

// The schedules (each parent with its installments), the groups in which one of them is
// new with the group's origins, and the transactions of the settlements of aComLancamentos
// that settled nothing else. Installments go before their parent.
void apagarProgramacoes(TProgramacaoData &aDados, const QList<int> &aIds, const QSet<int> &aComLancamentos)
{
    QList<int> linhas;
    QList<int> lancamentos;
    QStringList grupos;
    for (const int id : aIds) {
        const QList<int> parcelas = idsDe(SqlParcelasProg, pId(id));
        for (const int p : parcelas) {
            linhas << p;
            lancamentos << idsDe(SqlLancamentosDeProg, pId(p));
        }
        linhas << id;
        if (aComLancamentos.contains(id))
            lancamentos << idsDe(SqlLancamentosDeProg, pId(id));
        for (const QVariantList &g : ConsultarLinhas(SqlGruposOndeNovo, pId(id)))
            if (!grupos.contains(g.value(0).toString()))
                grupos << g.value(0).toString();
    }
    QList<int> origens;
    for (const QString &g : std::as_const(grupos))
        for (const int o : idsDe(SqlOrigensDoGrupo, {{QStringLiteral("g"), g}}))
            if (!linhas.contains(o) && !origens.contains(o))
                origens << o;
    const QSet<int> todas(linhas.cbegin(), linhas.cend());
    excluirLancamentos(lancamentosSoDe(lancamentos, todas + QSet<int>(origens.cbegin(), origens.cend()), {}));
    for (const QString &g : std::as_const(grupos)) {
        const QVariantMap pg{{QStringLiteral("g"), g}};
        ExecutarComando(SqlApagarNovosDoGrupo, pg);
        ExecutarComando(SqlApagarOrigensDoGrupo, pg);
        ExecutarComando(SqlApagarGrupo, pg);
    }
    for (const int o : std::as_const(origens))
        apagarLinhaProg(aDados, o);
    for (const int id : std::as_const(linhas))
        apagarLinhaProg(aDados, id);
}

} // namespace

bool TProgramacaoData::ExcluirProgramacao(int anId, const QDate &anOcorrencia)
{
    const QList<QVariantList> linha = ConsultarLinhas(SqlProgParaExcluir, pId(anId));
    if (linha.isEmpty())
        return false;
    const QVariantList &r = linha.first();
    const bool pai = r.value(0).toInt() == 1;
    const bool parcela = r.value(1).toInt() == 1;
    if (!confirmarExclusao(pai ? MsgApagarProgPai : MsgApagarProg, pai, parcela, r.value(2), r.value(3).toDate(),
                           anOcorrencia))
        return false;
    const int paiDaParcela = parcela && !r.value(4).isNull() ? r.value(4).toInt() : -1;
    try {
        TransacaoUnica unidade;
        // The row may have gone while the questions were open.
        if (ConsultarLinhas(SqlProgParaExcluir, pId(anId)).isEmpty())
            return false;
        apagarProgramacoes(*this, {anId}, {});
        if (paiDaParcela > 0 && paiDaParcela != anId)
            recontarPaiProg(*this, paiDaParcela);
        unidade.Confirmar();
    } catch (const std::exception &e) {
        reabrirListaLancamentos();
        MostrarErro(MsgErroExcluirProg + fb::errorText(e));
        return false;
    }
    return true;
}

bool TProgramacaoData::ApagarProgramacaoComOrigem(int anOrigemId, int anOrigem)
{
    try {
        TransacaoUnica unidade;
        const QList<int> ids =
            idsDe(SqlProgsDeOrigem, {{QStringLiteral("origem"), anOrigem}, {QStringLiteral("id"), anOrigemId}});
        apagarProgramacoes(*this, ids, QSet<int>(ids.cbegin(), ids.cend()));
        unidade.Confirmar();
    } catch (const std::exception &e) {
        reabrirListaLancamentos();
        MostrarErro(MsgErroExcluirOrigem + fb::errorText(e));
        return false;
    }
    return true;
}

bool TProgramacaoData::DeleteProgramacao(int anAgId, fb::Transaction *aTransacao)
{
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    DelFromProgCache(anAgId, false, aTransacao);
    ExecutarComando(aTransacao, SqlApagarProg, pId(anAgId));
    if (unidade)
        unidade->Confirmar();
    return true;
}

bool TProgramacaoData::DeleteProgramacaoDeGrpAg(int anAgId, fb::Transaction *aTransacao)
{
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    ExecutarComando(aTransacao, SqlApagarProgDeNovos, pId(anAgId));
    DeleteProgramacao(anAgId, aTransacao);
    if (unidade)
        unidade->Confirmar();
    return true;
}

bool TProgramacaoData::ExcluirTransferencia(int anId, const QDate &anOcorrencia)
{
    const QList<QVariantList> linha = ConsultarLinhas(SqlTransfParaExcluir, pId(anId));
    if (linha.isEmpty())
        return false;
    const QVariantList &r = linha.first();
    const bool pai = r.value(0).toInt() == 1;
    const bool parcela = r.value(1).toInt() == 1;
    if (!confirmarExclusao(pai ? MsgApagarTransfPai : MsgApagarTransf, pai, parcela, r.value(2),
                           r.value(3).toDate(), anOcorrencia))
        return false;
    const int paiDaParcela = parcela && !r.value(4).isNull() ? r.value(4).toInt() : -1;
    try {
        TransacaoUnica unidade;
        if (ConsultarLinhas(SqlTransfParaExcluir, pId(anId)).isEmpty())
            return false;
        const QList<int> parcelas = idsDe(SqlParcelasTransf, pId(anId));
        QList<int> lancamentos;
        for (const int p : parcelas)
            lancamentos << idsDe(SqlLancamentosDeTransf, pId(p));
        QSet<int> todas(parcelas.cbegin(), parcelas.cend());
        todas.insert(anId);
        excluirLancamentos(lancamentosSoDe(lancamentos, {}, todas));
        // A plain transfer's past settlements stay as transactions; its records go with it.
        for (const int id : parcelas + QList<int>{anId}) {
            ExecutarComando(SqlApagarHistTransf, pId(id));
            DelFromProgCache(id, true);
            ExecutarComando(SqlApagarTransf, pId(id));
        }
        if (paiDaParcela > 0 && paiDaParcela != anId)
            RecontarParcelasTransf(paiDaParcela);
        unidade.Confirmar();
    } catch (const std::exception &e) {
        reabrirListaLancamentos();
        MostrarErro(MsgErroExcluirTransf + fb::errorText(e));
        return false;
    }
    return true;
}

bool TProgramacaoData::AlterarVencimentos(const QList<int> &anIdList, const QDate &aNovoVencimento)
{
    if (anIdList.isEmpty())
        return true;
    try {
        TransacaoUnica unidade;
        QSet<int> vistos;
        QList<int> pais;
        for (const int id : anIdList) {
            if (vistos.contains(id))
                continue;
            vistos.insert(id);
            const QList<QVariantList> linha = ConsultarLinhas(SqlProgParaMover, pId(id));
            if (linha.isEmpty())
                continue;
            const QVariantList &r = linha.first();
            // A parent's due date is its earliest open installment's.
            if (r.value(2).toInt() == 1)
                continue;
            ExecutarComando(SqlMoverVencimento, {{QStringLiteral("id"), id}, {QStringLiteral("venc"), aNovoVencimento}});
            const int tipo = r.value(0).toInt();
            const int numero = std::max(1, r.value(5).isNull() ? 1 : r.value(5).toInt());
            if (r.value(1).toInt() == 1) {
                // An installment is due once: its one occurrence moves.
                ReconstruirProgCache(id, tipo, numero, TFrequencia(tfUnica, 1), aNovoVencimento);
                const int pai = r.value(3).isNull() ? -1 : r.value(3).toInt();
                if (pai > 0 && pai != id && !pais.contains(pai))
                    pais << pai;
            } else {
                // A repeating bill keeps its rhythm from the new date.
                ReconstruirProgCache(id, tipo, numero, *frequencia(r.value(4)), aNovoVencimento);
            }
        }
        for (const int pai : std::as_const(pais))
            recontarPaiProg(*this, pai);
        unidade.Confirmar();
    } catch (const std::exception &e) {
        throw fb::Error(MsgErroVencimentos + fb::errorText(e));
    }
    return true;
}
