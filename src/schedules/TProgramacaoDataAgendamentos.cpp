// Schedules as objects: loading them with their account, payee, category, cost centre and
// frequency, and writing an object back as a row with its occurrences.
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaData.h"
#include "accounts/TCentroDeCusto.h"
#include "accounts/TConta.h"
#include "accounts/TContasController.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"
#include "contacts/TPessoa.h"
#include "contacts/TPessoasController.h"
#include "data/DB.Utils.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "schedules/TznAgendamento.h"

#include <optional>

namespace {

// Named parameters here must match the keys of the map in InsertProgramacao one for one. A new
// column has to be added in three places: the column list, the values list and that map.
const QString SqlInsertProgramacao = QStringLiteral(
    "insert into PROGRAMACAO (ID, CONTA_ID, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, TIPO, NUMERO, STATUS, COMPETENCIA,"
    " OBSERVACOES, CRIADO, ATUALIZADO, TIPODOC_ID, BANCO_ID, PROGRAMACAO_ID, TIPOPAGAMENTO_ID, RESPONSAVEL_ID,"
    " DESCRICAO, NUMERODOC, VENCIMENTO, VALOR, ORIGEM, ORIGEM_ID, TIT_NOME, TIT_TIPOPESSOA, TIT_CPF_CNPJ, AGENCIA,"
    " NUMCONTA, FREQUENCIA_ID, EMISSAO, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, NUM_PARCELA, PARCELA, TEM_PARCELA,"
    " BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO, DESC_EXTRA, COTACAO)"
    " values (:ID, :CONTA_ID, :CLIENTE_ID, :PLANCONTA_ID, :CCUSTO_ID, :TIPO, :NUMERO, :STATUS, :COMPETENCIA,"
    " :OBSERVACOES, :CRIADO, :ATUALIZADO, :TIPODOC_ID, :BANCO_ID, :PROGRAMACAO_ID, :TIPOPAGAMENTO_ID,"
    " :RESPONSAVEL_ID, :DESCRICAO, :NUMERODOC, :VENCIMENTO, :VALOR, :ORIGEM, :ORIGEM_ID, :TIT_NOME,"
    " :TIT_TIPOPESSOA, :TIT_CPF_CNPJ, :AGENCIA, :NUMCONTA, :FREQUENCIA_ID, :EMISSAO, :MULTA, :JUROS, :CALC_JUROS,"
    " :QTDE_PARCELAS, :NUM_PARCELA, :PARCELA, :TEM_PARCELA, :BAIXA_AUTOMATICA, :CONGELAR_BAIXA_AUTO,"
    " :TEM_DIVIDIDO, :DESC_EXTRA, :COTACAO)");
// BANCO_ID is written as the object holds it (-1 when none), as the group editor expects.
const QString SqlUpdateProgramacao = QStringLiteral(
    "update PROGRAMACAO set CONTA_ID = :CONTA_ID, TIPODOC_ID = :TIPODOC_ID, DESCRICAO = :DESCRICAO,"
    " STATUS = :STATUS, NUMERODOC = :NUMERODOC, VENCIMENTO = :VENCIMENTO, VALOR = :VALOR, ORIGEM = :ORIGEM,"
    " ORIGEM_ID = :ORIGEM_ID, TIT_NOME = :TIT_NOME, TIT_TIPOPESSOA = :TIT_TIPOPESSOA,"
    " TIT_CPF_CNPJ = :TIT_CPF_CNPJ, BANCO_ID = :BANCO_ID, AGENCIA = :AGENCIA, NUMCONTA = :NUMCONTA"
    " where ID = :ID");
// What the occurrences of a row are rebuilt from.
const QString SqlCacheDe = QStringLiteral(
    "select TIPO, STATUS, TEM_PARCELA, NUM_PARCELA, FREQUENCIA_ID, VENCIMENTO from PROGRAMACAO where ID = :id");
// Open rows of one kind that a bulk settlement may take: one-offs and installments, never a
// parent or a repeating schedule.
const QString SqlBaixaEmLote = QStringLiteral(
    "select count(*), min(p.TIPO), max(p.TIPO) from PROGRAMACAO p\n"
    "left join FREQUENCIA f on f.ID = p.FREQUENCIA_ID\n"
    "where p.ID in ( %1 ) and p.STATUS = 0 and p.TIPO in (0, 1) and coalesce(p.TEM_PARCELA, 0) = 0\n"
    "  and (coalesce(p.PARCELA, 0) = 1 or coalesce(f.TIPO, 0) not in (1, 2, 3, 4))");

// Groups of schedules.
const QString SqlGrupoDeAg = QStringLiteral(
    "select first 1 pg.GID, pg.CRIADO, pg.ATUALIZADO from PROGRAMACAO_GRUPO pg\n"
    "where exists (select 1 from PROG_GRUPO_NOVO gn where gn.PROG_GRUPO_ID = pg.GID and gn.PROGRAMACAO_ID = :novo)\n"
    "   or exists (select 1 from PROG_GRUPO_ORIGEM gor where gor.PROG_GRUPO_ID = pg.GID"
    " and gor.PROGRAMACAO_ID = :origem)");
// Returns links only, in ascending schedule id; GetGrpAgAgendamentosIds picks between this and the
// origin query below.
const QString SqlIdsNovosDoGrupo =
    QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_NOVO where PROG_GRUPO_ID = :g order by PROGRAMACAO_ID");
const QString SqlIdsOrigensDoGrupo =
    QStringLiteral("select PROGRAMACAO_ID from PROG_GRUPO_ORIGEM where PROG_GRUPO_ID = :g order by PROGRAMACAO_ID");
const QString SqlInsertGrupo =
    QStringLiteral("insert into PROGRAMACAO_GRUPO (GID, CRIADO, ATUALIZADO) values (:g, :criado, :atualizado)");
const QString SqlInsertOrigemGrupo =
    QStringLiteral("insert into PROG_GRUPO_ORIGEM (PROG_GRUPO_ID, PROGRAMACAO_ID) values (:g, :id)");
const QString SqlInsertNovoGrupo =
    QStringLiteral("insert into PROG_GRUPO_NOVO (PROG_GRUPO_ID, PROGRAMACAO_ID) values (:g, :id)");
// This and the next delete remove only the links between a group and its schedules; the rows in
// PROGRAMACAO stay.
const QString SqlApagarOrigensGrupo = QStringLiteral("delete from PROG_GRUPO_ORIGEM where PROG_GRUPO_ID = :g");
const QString SqlApagarNovosGrupo = QStringLiteral("delete from PROG_GRUPO_NOVO where PROG_GRUPO_ID = :g");

// Zero and negative ids both mean "none" and are stored as NULL: -1 gives NULL, 7 gives 7.
QVariant idOuNulo(int anId) { return anId > 0 ? QVariant(anId) : QVariant(); }
// An unset QDate is invalid, and the column gets NULL in its place.
QVariant dataOuNula(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
// A missing timestamp falls back to the current time, so CRIADO and ATUALIZADO are never written
// as NULL through this helper.
QVariant momento(const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(Relogio::Agora()); }

// Never returns null, which lets AtualizarCacheDaLinha dereference the result directly. It tries
// the loaded frequencies, reloads them once if the id is missing, and ends with a
// single-occurrence frequency.
std::shared_ptr<TFrequencia> frequenciaDe(int anId)
{
    std::shared_ptr<TFrequencia> f = CategoriaData ? CategoriaData->FrequenciaById(anId) : nullptr;
    // The reload covers an id that is not yet among the frequencies held in memory. It happens
    // only on a miss, so the usual path does not reload.
    if (!f && CategoriaData) {
        CategoriaData->LoadFrequencias();
        f = CategoriaData->FrequenciaById(anId);
    }
    return f ? f : std::make_shared<TFrequencia>(tfUnica, 1);
}

} // namespace

// Shared loader behind the Find methods. The condition goes into the query as SQL text through a
// macro, not as a bound parameter, so callers must build it from integers alone. It works on the
// member query qrFindProgramacao, so nothing called inside the loop may start another load: that
// would close the cursor being read.
TListaAgendamentos TProgramacaoData::CarregarAgendamentos(const QString &aCondicao)
{
    TListaAgendamentos lista;
    THIBQuery &q = qrFindProgramacao;
    // The query is shared between calls, so it is closed before its text changes; the new
    // condition takes effect at the next open.
    q.close();
    q.MacroByName(QStringLiteral("Condition1")).setValue(aCondicao);
    q.open();
    // Closes the shared query on every way out once it is open, including an exception thrown
    // while a row is being converted.
    struct AoFim
    {
        THIBQuery &q;
        ~AoFim() { q.close(); }
    } aoFim{q};
    auto F = [&q](const char *campo) -> TField & { return q.fieldByName(QString::fromLatin1(campo)); };
    // Turns NULL into -1, so the "> 0" tests below treat NULL, zero and negative ids alike as
    // absent.
    auto id = [&F](const char *campo) {
        const TField &f = F(campo);
        return f.isNull() ? -1 : f.asInteger();
    };
    for (q.first(); !q.eof(); q.next()) {
        std::unique_ptr<TznAgendamento> ag =
            TznAgendamento::Create(F("ID").asInteger(), TznAgendamento::GetTipo(F("TIPO").asInteger()));
        // The linked objects are looked up by id, and only when the controller exists. Otherwise
        // the member stays as Create left it, so code using a loaded schedule must be ready for a
        // missing account, payee, plan, cost centre or frequency.
        if (id("CONTA_ID") > 0 && ContasController)
            ag->Conta = ContasController->ContaById(id("CONTA_ID"));
        if (id("CLIENTE_ID") > 0 && PessoasController)
            ag->Favorecido = PessoasController->PessoaById(id("CLIENTE_ID"));
        if (id("PLANCONTA_ID") > 0 && CategoriaData)
            ag->PlanoDeConta = CategoriaData->FindPlanConta(id("PLANCONTA_ID"));
        if (id("CCUSTO_ID") > 0 && CategoriaData)
            ag->CentroDeCusto = CategoriaData->FindCCusto(id("CCUSTO_ID"));
        // Unlike frequenciaDe, this neither reloads nor falls back, so Frequencia can end up null.
        // InsertProgramacao allows for that and writes id 1.
        if (id("FREQUENCIA_ID") > 0 && CategoriaData)
            ag->Frequencia = CategoriaData->FrequenciaById(id("FREQUENCIA_ID"));
        ag->Status = F("STATUS").asInteger();
        ag->Descricao = F("DESCRICAO").asString();
        ag->Observacao = F("OBSERVACOES").asString();
        // The optional ids overwrite the object's own default only when the column holds a
        // positive id.
        if (id("TIPOPAGAMENTO_ID") > 0)
            ag->TipoPgtoId = id("TIPOPAGAMENTO_ID");
        if (id("TIPODOC_ID") > 0)
            ag->TipoDocId = id("TIPODOC_ID");
        if (id("RESPONSAVEL_ID") > 0)
            ag->ResponsavelId = id("RESPONSAVEL_ID");
        ag->NumeroDoc = F("NUMERODOC").asString();
        ag->Numero = F("NUMERO").asInteger();
        ag->Vencimento = F("VENCIMENTO").asDate();
        ag->Emissao = F("EMISSAO").asDate();
        ag->Competencia = F("COMPETENCIA").asDate();
        ag->Valor = F("VALOR").asMoney();
        // Here the test is for NULL and not for a positive value: a stored zero is a real origin
        // and must be kept, while NULL leaves the object's default.
        if (!F("ORIGEM").isNull())
            ag->setOrigem(F("ORIGEM").asInteger());
        if (!F("ORIGEM_ID").isNull())
            ag->OrigemId = F("ORIGEM_ID").asInteger();
        ag->TipoDocNome = F("TIPODOC_NOME").asString();
        ag->Titular = F("TIT_NOME").asString();
        ag->TitTipoPessoa = F("TIT_TIPOPESSOA").asInteger();
        ag->TitCPFCNPJ = F("TIT_CPF_CNPJ").asString();
        // Id and name are set together. A row holding -1, as SqlUpdateProgramacao can write, loads
        // the same way as one holding NULL.
        if (id("BANCO_ID") > 0) {
            ag->BancoId = id("BANCO_ID");
            ag->BancoNome = F("BANCO_NOME").asString();
        }
        ag->Agencia = F("AGENCIA").asString();
        ag->NumConta = F("NUMCONTA").asString();
        // The list owns its schedules through unique_ptr, so the pointer has to be moved in; ag is
        // empty afterwards.
        lista.push_back(std::move(ag));
    }
    return lista;
}

// Returns null when no row has this id; otherwise the caller owns the object.
std::unique_ptr<TznAgendamento> TProgramacaoData::FindAgendamento(int anId)
{
    TListaAgendamentos l = FindAgendamentos({anId});
    return l.empty() ? nullptr : std::move(l.front());
}

// Do not pair the result with the ids by position: ids without a row are left out, and a repeated
// id does not repeat its row.
TListaAgendamentos TProgramacaoData::FindAgendamentos(const QList<int> &anIdList)
{
    // Without this exit an empty list would produce "in ( )", which is not valid SQL.
    if (anIdList.isEmpty())
        return {};
    // Ids only: the list is made of integers.
    return CarregarAgendamentos(QStringLiteral("prog.id in ( ") + ListaIdsParaSQL(anIdList) + QStringLiteral(")"));
}

// Both columns must match, so a row with NULL in either one is not returned.
TListaAgendamentos TProgramacaoData::FindAgendamentosDeOrigem(int anOrigem, int anOrigemId)
{
    return CarregarAgendamentos(QStringLiteral("prog.origem = %1 and prog.origem_id = %2").arg(anOrigem).arg(anOrigemId));
}

// Works from the stored row and not from an object, so it must run after the insert or update and
// in the same transaction, or it would rebuild from old values.
void TProgramacaoData::AtualizarCacheDaLinha(int anId, fb::Transaction *aTransacao)
{
    const QList<QVariantList> l = ConsultarLinhas(aTransacao, SqlCacheDe, {{QStringLiteral("id"), anId}});
    if (l.isEmpty())
        return;
    // Values are read by position, in the column order of SqlCacheDe: 0 TIPO, 1 STATUS, 2
    // TEM_PARCELA, 3 NUM_PARCELA, 4 FREQUENCIA_ID, 5 VENCIMENTO. Reordering that select breaks
    // these indexes.
    const QVariantList &r = l.first();
    // Only open rows with TEM_PARCELA other than 1 keep occurrences. A cancelled row, or one with
    // TEM_PARCELA = 1, has its occurrences removed and is not rebuilt.
    if (r.value(1).toInt() != saAberto || r.value(2).toInt() == 1) {
        DelFromProgCache(anId, false, aTransacao);
        return;
    }
    // NUM_PARCELA is raised to at least 1: NULL or 0 becomes 1, while 3 stays 3. A NULL frequency
    // counts as id 1, the same default InsertProgramacao stores.
    ReconstruirProgCache(anId, r.value(0).toInt(), std::max(1, r.value(3).toInt()),
                         *frequenciaDe(r.value(4).isNull() ? 1 : r.value(4).toInt()), r.value(5).toDate(),
                         aTransacao);
}

// Changes the object passed in: a missing ID or Numero is filled in and stays there for the
// caller. With a transaction given, the caller must commit it; with null, the row and its
// occurrences are confirmed together here.
bool TProgramacaoData::InsertProgramacao(TznAgendamento &anAg, fb::Transaction *aTransacao)
{
    // Another transaction is its owner's to end; only the shared one is a unit here.
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    // An id set beforehand is kept. It has to be settled before the insert, because the
    // occurrences are rebuilt under the same id.
    if (anAg.ID() <= 0)
        anAg.setID(ConexaoAtual().IdGenerator());
    // Zero means not numbered yet; an object that already carries a number keeps it.
    if (anAg.Numero == 0)
        anAg.Numero = ProximoNumero(aTransacao);
    // Held in a variable because it is used twice: for CONTA_ID, where -1 becomes NULL, and for
    // the default rate in COTACAO, where -1 is passed on as it is.
    const int conta = anAg.Conta ? anAg.Conta->ID() : -1;
    // Text is cut only in the row, not in the object: a description of 130 characters is stored as
    // its first 100, a document number as its first 20. A missing or unsaved frequency is stored
    // as id 1.
    ExecutarComando(
        aTransacao, SqlInsertProgramacao,
        {{QStringLiteral("ID"), anAg.ID()},
         {QStringLiteral("CONTA_ID"), idOuNulo(conta)},
         {QStringLiteral("CLIENTE_ID"), idOuNulo(anAg.Favorecido ? anAg.Favorecido->ID() : -1)},
         {QStringLiteral("PLANCONTA_ID"), idOuNulo(anAg.PlanoDeConta ? anAg.PlanoDeConta->ID() : -1)},
         {QStringLiteral("CCUSTO_ID"), idOuNulo(anAg.CentroDeCusto ? anAg.CentroDeCusto->ID() : -1)},
         {QStringLiteral("TIPO"), int(anAg.Tipo)},
         {QStringLiteral("NUMERO"), anAg.Numero},
         {QStringLiteral("STATUS"), anAg.Status},
         {QStringLiteral("COMPETENCIA"), dataOuNula(anAg.Competencia)},
         {QStringLiteral("OBSERVACOES"), anAg.Observacao},
         {QStringLiteral("CRIADO"), momento(anAg.CreateAt())},
         {QStringLiteral("ATUALIZADO"), momento(anAg.UpdateAt())},
         {QStringLiteral("TIPODOC_ID"), idOuNulo(anAg.TipoDocId)},
         {QStringLiteral("BANCO_ID"), idOuNulo(anAg.BancoId)},
         {QStringLiteral("PROGRAMACAO_ID"), idOuNulo(anAg.ProgramacaoId)},
         {QStringLiteral("TIPOPAGAMENTO_ID"), idOuNulo(anAg.TipoPgtoId)},
         {QStringLiteral("RESPONSAVEL_ID"), idOuNulo(anAg.ResponsavelId)},
         {QStringLiteral("DESCRICAO"), anAg.Descricao.left(100)},
         {QStringLiteral("NUMERODOC"), anAg.NumeroDoc.left(20)},
         {QStringLiteral("VENCIMENTO"), dataOuNula(anAg.Vencimento)},
         {QStringLiteral("VALOR"), anAg.Valor.toDouble()},
         {QStringLiteral("ORIGEM"), anAg.Origem()},
         {QStringLiteral("ORIGEM_ID"), anAg.OrigemId},
         {QStringLiteral("TIT_NOME"), anAg.Titular},
         {QStringLiteral("TIT_TIPOPESSOA"), anAg.TitTipoPessoa},
         {QStringLiteral("TIT_CPF_CNPJ"), anAg.TitCPFCNPJ},
         {QStringLiteral("AGENCIA"), anAg.Agencia},
         {QStringLiteral("NUMCONTA"), anAg.NumConta},
         {QStringLiteral("FREQUENCIA_ID"), anAg.Frequencia && anAg.Frequencia->ID() > 0 ? anAg.Frequencia->ID() : 1},
         {QStringLiteral("EMISSAO"), dataOuNula(anAg.Emissao)},
         {QStringLiteral("MULTA"), anAg.Multa.toDouble()},
         {QStringLiteral("JUROS"), anAg.Juros.toDouble()},
         {QStringLiteral("CALC_JUROS"), anAg.CalcJuros},
         {QStringLiteral("QTDE_PARCELAS"), anAg.QtdeParcelas},
         {QStringLiteral("NUM_PARCELA"), anAg.NumParcela},
         {QStringLiteral("PARCELA"), anAg.Parcela},
         {QStringLiteral("TEM_PARCELA"), anAg.TemParcela},
         {QStringLiteral("BAIXA_AUTOMATICA"), anAg.BaixaAutomatica},
         {QStringLiteral("CONGELAR_BAIXA_AUTO"), anAg.CongelarBaixaAuto},
         {QStringLiteral("TEM_DIVIDIDO"), anAg.TemDividido},
         {QStringLiteral("DESC_EXTRA"), anAg.DescExtra},
         {QStringLiteral("COTACAO"), CotacaoPadrao(conta).toDouble()}});
    AtualizarCacheDaLinha(anAg.ID(), aTransacao);
    // Reached only after both the row and its occurrences have been written, so neither is
    // confirmed without the other.
    if (unidade)
        unidade->Confirmar();
    return true;
}

// Writes only part of the row. Columns such as MULTA, JUROS, NUM_PARCELA and TEM_PARCELA are left
// alone; CarregarAgendamentos does not read them, so saving a loaded object does not overwrite
// them with defaults. TIPO and FREQUENCIA_ID are not written either, and the occurrences follow
// the stored values, not the object's.
bool TProgramacaoData::UpdateProgramacao(const TznAgendamento &anAg, fb::Transaction *aTransacao)
{
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    ExecutarComando(aTransacao, SqlUpdateProgramacao,
                    {{QStringLiteral("ID"), anAg.ID()},
                     {QStringLiteral("CONTA_ID"), idOuNulo(anAg.Conta ? anAg.Conta->ID() : -1)},
                     {QStringLiteral("TIPODOC_ID"), idOuNulo(anAg.TipoDocId)},
                     {QStringLiteral("DESCRICAO"), anAg.Descricao.left(100)},
                     {QStringLiteral("STATUS"), anAg.Status},
                     {QStringLiteral("NUMERODOC"), anAg.NumeroDoc.left(20)},
                     {QStringLiteral("VENCIMENTO"), dataOuNula(anAg.Vencimento)},
                     {QStringLiteral("VALOR"), anAg.Valor.toDouble()},
                     {QStringLiteral("ORIGEM"), anAg.Origem()},
                     {QStringLiteral("ORIGEM_ID"), anAg.OrigemId},
                     {QStringLiteral("TIT_NOME"), anAg.Titular},
                     {QStringLiteral("TIT_TIPOPESSOA"), anAg.TitTipoPessoa},
                     {QStringLiteral("TIT_CPF_CNPJ"), anAg.TitCPFCNPJ},
                     {QStringLiteral("BANCO_ID"), anAg.BancoId},
                     {QStringLiteral("AGENCIA"), anAg.Agencia},
                     {QStringLiteral("NUMCONTA"), anAg.NumConta}});
    // A new due date or status must not leave the old occurrences behind.
    AtualizarCacheDaLinha(anAg.ID(), aTransacao);
    if (unidade)
        unidade->Confirmar();
    return true;
}

// The query counts the ids that qualify, and the answer is yes only if none dropped out and all
// are of one TIPO. A single settled, repeating or unknown id refuses the whole batch.
bool TProgramacaoData::BaixaEmLotePermitida(const QList<int> &anIds)
{
    if (anIds.isEmpty())
        return false;
    // A row is counted once however often its id is listed, so the comparison needs distinct ids:
    // 5, 5, 8 gives 2 to match against 2 rows, not 3.
    const QSet<int> distintos(anIds.begin(), anIds.end());
    const QList<QVariantList> l = ConsultarLinhas(SqlBaixaEmLote.arg(ListaIdsParaSQL(anIds)));
    if (l.isEmpty())
        return false;
    const QVariantList &r = l.first();
    // Equal minimum and maximum mean a single TIPO; a mix of 0 and 1 gives 0 and 1 and is refused.
    // With no qualifying row the count is 0 and already fails, so the NULL minimum and maximum do
    // not matter.
    return r.value(0).toInt() == distintos.size() && r.value(1) == r.value(2);
}

// Flattens a schedule into a settlement item without touching the database. Linked objects become
// their ids, with -1 for none.
TznAgendamentoBaixa TProgramacaoData::ItemDeBaixa(const TznAgendamento &anAg)
{
    TznAgendamentoBaixa b;
    b.ID = anAg.ID();
    b.Tipo = int(anAg.Tipo);
    b.PlanoDeContaId = anAg.PlanoDeConta ? anAg.PlanoDeConta->ID() : -1;
    b.CentroDeCustoId = anAg.CentroDeCusto ? anAg.CentroDeCusto->ID() : -1;
    b.Descricao = anAg.Descricao;
    b.Valor = anAg.Valor;
    b.TipoDocId = anAg.TipoDocId;
    b.NumeroDoc = anAg.NumeroDoc;
    b.ContaId = anAg.Conta ? anAg.Conta->ID() : -1;
    b.Observacao = anAg.Observacao;
    b.Vencimento = anAg.Vencimento;
    b.TipoPgtoId = anAg.TipoPgtoId;
    b.Numero = anAg.Numero;
    return b;
}

// The schedule may belong to the group on either side, as origin or as new, so the same id is
// bound to both parameters. Returns null when it is in no group; if it were in several, only one
// is returned.
std::unique_ptr<TznGrupoAgendamentos> TProgramacaoData::FindGrupoAgendamentosDeAg(int anAgendamentoId)
{
    const QList<QVariantList> l = ConsultarLinhas(
        SqlGrupoDeAg, {{QStringLiteral("novo"), anAgendamentoId}, {QStringLiteral("origem"), anAgendamentoId}});
    if (l.isEmpty())
        return nullptr;
    const QVariantList &r = l.first();
    // The group must get its stored GID first, because the two member lookups below select by
    // GUID().
    std::unique_ptr<TznGrupoAgendamentos> g = TznEntity::ReCreate<TznGrupoAgendamentos>(r.value(0).toString(), false);
    g->setCreateAt(r.value(1).toDateTime());
    g->setUpdateAt(r.value(2).toDateTime());
    // false selects the origins and true the new schedules. A side without members becomes an
    // empty list, not a null pointer.
    g->AgendamentosOrigem = std::make_unique<TListaAgendamentos>(FindAgendamentos(GetGrpAgAgendamentosIds(*g, false)));
    g->AgendamentosNovos = std::make_unique<TListaAgendamentos>(FindAgendamentos(GetGrpAgAgendamentosIds(*g, true)));
    return g;
}

QList<int> TProgramacaoData::GetGrpAgAgendamentosIds(const TznGrupoAgendamentos &aGrpAg, bool AgNovo)
{
    QList<int> ids;
    for (const QVariantList &r :
         ConsultarLinhas(AgNovo ? SqlIdsNovosDoGrupo : SqlIdsOrigensDoGrupo, {{QStringLiteral("g"), aGrpAg.GUID()}}))
        ids << r.value(0).toInt();
    return ids;
}

// Expects the group to have no links yet: InsertGrupoProgramacao has just created it, and
// UpdateGrupoProgramacao has just cleared it. It opens no unit of its own, so both callers wrap it
// in one when no transaction is given.
void TProgramacaoData::GravarMembrosGrupo(TznGrupoAgendamentos &anGrupoProg, fb::Transaction *aTransacao)
{
    const QString gid = anGrupoProg.GUID();
    // A null list is treated as a side without members.
    if (anGrupoProg.AgendamentosOrigem)
        for (const auto &ag : *anGrupoProg.AgendamentosOrigem) {
            ExecutarComando(aTransacao, SqlInsertOrigemGrupo, {{QStringLiteral("g"), gid}, {QStringLiteral("id"), ag->ID()}});
            // Replaced by the group: cancelled, without occurrences.
            ag->Status = saCancelado;
            // This writes every column of SqlUpdateProgramacao from the object, so the origins
            // must be fully loaded, not just carry an id. Since the status is no longer open, the
            // update also removes their occurrences.
            UpdateProgramacao(*ag, aTransacao);
        }
    // New schedules are only linked here, not inserted, so they must already be stored and have
    // their ids.
    if (anGrupoProg.AgendamentosNovos)
        for (const auto &ag : *anGrupoProg.AgendamentosNovos)
            ExecutarComando(aTransacao, SqlInsertNovoGrupo, {{QStringLiteral("g"), gid}, {QStringLiteral("id"), ag->ID()}});
}

// Besides storing the group, this cancels its origin schedules, both in the database and in the
// objects passed in.
bool TProgramacaoData::InsertGrupoProgramacao(TznGrupoAgendamentos &anGrupoProg, fb::Transaction *aTransacao)
{
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    ExecutarComando(aTransacao, SqlInsertGrupo,
                    {{QStringLiteral("g"), anGrupoProg.GUID()},
                     {QStringLiteral("criado"), momento(anGrupoProg.CreateAt())},
                     {QStringLiteral("atualizado"), momento(anGrupoProg.UpdateAt())}});
    GravarMembrosGrupo(anGrupoProg, aTransacao);
    if (unidade)
        unidade->Confirmar();
    return true;
}

// Replaces the whole membership with what the two lists hold, so both must be complete: a null or
// empty list leaves that side without links. An origin dropped from the list loses only its link;
// its status is not changed here.
bool TProgramacaoData::UpdateGrupoProgramacao(TznGrupoAgendamentos &anGrupoProg, fb::Transaction *aTransacao)
{
    std::optional<TransacaoUnica> unidade;
    if (!aTransacao)
        unidade.emplace();
    const QVariantMap g{{QStringLiteral("g"), anGrupoProg.GUID()}};
    // Both sides are cleared before anything is written, otherwise members that stay in the group
    // would be linked a second time.
    ExecutarComando(aTransacao, SqlApagarOrigensGrupo, g);
    ExecutarComando(aTransacao, SqlApagarNovosGrupo, g);
    GravarMembrosGrupo(anGrupoProg, aTransacao);
    // The deletes and the new links are confirmed as one, so the group is not left confirmed with
    // its members missing.
    if (unidade)
        unidade->Confirmar();
    return true;
}
