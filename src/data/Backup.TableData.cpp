/*
 * Moves the data of an old Firebird file into a current database, whose own data is deleted first.
 * ImportarBancoAntigo() runs the steps in a fixed order: connect both, empty the target, carry the
 * id generator over, copy the tables, then set the values that depend on several tables. A row
 * travels as a relation object that is filled from the old columns, adjusted and then written with
 * its own insert. Ids remembered from one table decide what happens to references in later ones,
 * so the table order matters. Work is committed in steps, and a failure ends the run with earlier
 * steps kept.
 */
#include "data/Backup.TableData.h"
#include "data/Relations.Classes.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>

TBackupTableData *BackupTableData = nullptr;

// AdicionarTipoConta() inserts the account type under this text and AjustarContasCartaoCredito()
// looks it up by the same text, so both must go on using this constant.
const QString TBackupTableData::DescricaoCartaoFaturas = QStringLiteral("Cartão de Crédito com Faturas");
const QString TBackupTableData::MsgIdRepetido =
    QStringLiteral("O agendamento %1 da tabela CPAGAR tem o mesmo código de um agendamento da tabela CRECEBER.");
const QString TBackupTableData::MsgErroTabela = QStringLiteral("Erro ao importar a tabela %1: %2");

// Children before parents. Besides the tables the migration fills, the ones a restrict key
// ties to them go too (receipts, payment groups, slips, commissions, the payee's accounts,
// vehicles, the fiscal profiles of a state), and the occurrence cache, whose rows would
// otherwise name schedules that no longer exist.
const QStringList TBackupTableData::TabelasLimparDados = {
    QStringLiteral("HISTORICO_PROG"),   QStringLiteral("HISTORICO_TRANSF"),  QStringLiteral("RECIBO"),
    QStringLiteral("CLIENTE_COMISSAO"), QStringLiteral("LANCAMENTOS_DIV"),   QStringLiteral("LANCAMENTOS"),
    QStringLiteral("FATURA_CONTA"),     QStringLiteral("COB_REMESSA"),       QStringLiteral("BOLETO"),
    QStringLiteral("PROGRAMACAO_DIV"),  QStringLiteral("PROG_GRUPO_NOVO"),   QStringLiteral("PROG_GRUPO_ORIGEM"),
    QStringLiteral("PROGRAMACAO_GRUPO"), QStringLiteral("PROGRAMACAO_CACHE"), QStringLiteral("PROGRAMACAO"),
    QStringLiteral("TRANSFERENCIA"),    QStringLiteral("FREQUENCIA"),        QStringLiteral("PLAN_ORC_PCONTA"),
    QStringLiteral("PLAN_ORCAMENTO"),   QStringLiteral("CLIENTE_LANCS"),     QStringLiteral("CLIENTE_CONTA"),
    QStringLiteral("ENDERECOS"),        QStringLiteral("VEICULOS"),          QStringLiteral("CLIENTE"),
    QStringLiteral("CENTRO_CUSTO"),     QStringLiteral("PLAN_CONTA"),        QStringLiteral("CONTA"),
    QStringLiteral("MOEDA"),            QStringLiteral("TIPOCONTA"),         QStringLiteral("POTENCIAL"),
    QStringLiteral("CATEGORIA_CLI"),    QStringLiteral("CARGO"),             QStringLiteral("TIPODOCUMENTO"),
    QStringLiteral("TIPOPAGAMENTO"),    QStringLiteral("EMPRESA"),           QStringLiteral("CIDADE"),
    QStringLiteral("DFE_FORNECEDOR"),   QStringLiteral("PERFIL_ATOR_DFE"),   QStringLiteral("ESTADO"),
};

namespace {

// A payee may name another as carrier or seller: cleared first, so one delete empties them.
const QHash<QString, QString> kAntesDeApagar = {
    {QStringLiteral("CLIENTE"), QStringLiteral("update CLIENTE set TRANSP_ID = null, VENDEDOR_ID = null "
                                               "where TRANSP_ID is not null or VENDEDOR_ID is not null")},
    {QStringLiteral("CENTRO_CUSTO"), QStringLiteral("update CENTRO_CUSTO set CCUSTO_ID = null where CCUSTO_ID is not null")},
    {QStringLiteral("PLAN_CONTA"), QStringLiteral("update PLAN_CONTA set PLANCONTA_ID = null where PLANCONTA_ID is not null")},
    {QStringLiteral("MOEDA"), QStringLiteral("update CONFIG set MOEDA_DEF_ID = null")},
};

// One row of FREQUENCIA, which LimparDados() empties and then fills again from the list below.
struct Frequencia
{
    int id;
    const char *nome;
    // How many units of tipo make one interval: "Quadrimestral" has 4 with tipo 3, which is four
    // months, and "A Cada 28 dias" has 28 with tipo 1, which is 28 days.
    int frequencia;
    int visivel;
    // The unit, as the rows below use it: 0 a single time, 1 days, 2 weeks, 3 months, 4 years.
    int tipo;
    bool carimbo;  // fixed stamps of 8 October 2015; the others have none
};

const Frequencia kFrequencias[] = {
    {1, "Uma única vez", 1, 0, 0, false},   {2, "Diariamente", 1, 0, 1, false},
    {3, "Semanal", 1, 1, 2, true},          {4, "A cada 15 dias", 2, 0, 2, false},
    {5, "Mensal", 1, 0, 3, false},          {6, "Bimestral", 2, 1, 3, true},
    {7, "Trimestral", 3, 1, 3, true},       {8, "Semestral", 6, 1, 3, true},
    {9, "Anual", 1, 0, 4, false},           {10, "A Cada 10 dias", 10, 1, 1, true},
    {11, "A Cada 28 dias", 28, 1, 1, true}, {12, "Quadrimestral", 4, 1, 3, true},
};

// Ties an import type to two class names: relacao for a single row and relacoes for the list that
// orders a batch before it is written.
struct Tipo
{
    TImportTypes tipo;
    const char *relacao;
    const char *relacoes;
};

// The names are keys into RegistroRelacoes and have to match the registered spelling letter by
// letter, also in TRelPontencial and TRelTrasferencia. A spelling changed here alone would make
// ImportarDados() stop with its "not registered" message. The accounts, cost centres, schedules
// and transfers name a list class of their own.
const Tipo kTipos[] = {
    {TImportTypes::itPlanConta, "TRelPlanConta", "TRelsPlanConta"},
    {TImportTypes::itClientes, "TRelCliente", "TRelations"},
    {TImportTypes::itPotencial, "TRelPontencial", "TRelations"},
    {TImportTypes::itCatCliente, "TRelCatCliente", "TRelations"},
    {TImportTypes::itCargo, "TRelCargo", "TRelations"},
    {TImportTypes::itTipoConta, "TRelTipoConta", "TRelations"},
    {TImportTypes::itConta, "TRelConta", "TRelations"},
    {TImportTypes::itLancamento, "TRelLancamento", "TRelations"},
    {TImportTypes::itCCusto, "TRelCCusto", "TRelsCCusto"},
    {TImportTypes::itTipoDoc, "TRelTipoDoc", "TRelations"},
    {TImportTypes::itTipoPag, "TRelTipoPagamento", "TRelations"},
    {TImportTypes::itProgramacao, "TRelProgramacao", "TRelsProgramacao"},
    {TImportTypes::itTransferencia, "TRelTrasferencia", "TRelsTransferencia"},
    {TImportTypes::itEstado, "TRelEstado", "TRelations"},
    {TImportTypes::itCidade, "TRelCidade", "TRelations"},
    {TImportTypes::itMoeda, "TRelMoeda", "TRelations"},
    {TImportTypes::itHistoricoProg, "TRelHistoricoProg", "TRelations"},
    {TImportTypes::itEmpresa, "TRelEmpresa", "TRelations"},
    {TImportTypes::itFaturaConta, "TRelFaturaConta", "TRelations"},
    {TImportTypes::itLancamentoDiv, "TRelLancamentoDiv", "TRelations"},
    {TImportTypes::itProgRecDiv, "TRelProgramacaoDiv", "TRelations"},
    {TImportTypes::itProgDespDiv, "TRelProgramacaoDiv", "TRelations"},
};

// A new import type needs its row in kTipos, or the lookup throws.
const Tipo &tipoDe(TImportTypes t)
{
    for (const Tipo &k : kTipos) {
        if (k.tipo == t)
            return k;
    }
    throw std::logic_error("unknown import type");
}

// Rolls back what a failed optional step left in the transaction.
void desfazer(fb::Transaction &tr)
{
    // Errors of the rollback itself are swallowed, because this runs while another error is being
    // handled and must not replace it. The retaining form leaves the transaction open, so the run
    // can go on with it.
    try {
        if (tr.isActive())
            tr.rollbackRetaining();
    } catch (const std::exception &) {
    }
}

} // namespace

TBackupTableData::TBackupTableData(QObject *parent) : QObject(parent)
{
    BackupTableData = this;
}

TBackupTableData::~TBackupTableData()
{
    Desconectar();
    // A newer instance may have taken the global pointer over, and then it is left alone.
    if (BackupTableData == this)
        BackupTableData = nullptr;
}

QString TBackupTableData::ClasseRelacao(TImportTypes anImpType) { return QString::fromLatin1(tipoDe(anImpType).relacao); }

QString TBackupTableData::ClasseRelacoes(TImportTypes anImpType)
{
    return QString::fromLatin1(tipoDe(anImpType).relacoes);
}

void TBackupTableData::ConectarArquivo(const QString &aFileName, const QString &aBancoDados)
{
    Desconectar();
    fb::ConnectParams params;
    params.password = Senha;
    // Both attachments are held in locals until they have succeeded. If the second attach throws,
    // the first is released and the members stay empty, as Desconectar() left them.
    auto antigo = std::make_unique<fb::Database>();
    antigo->attach(aFileName, params);
    auto atual = std::make_unique<fb::Database>();
    atual->attach(aBancoDados, params);
    ibDatabase = std::move(antigo);
    ibTransaction = std::make_unique<fb::Transaction>(*ibDatabase);
    ibOstrelDatabase = std::move(atual);
    ibOstrelTransaction = std::make_unique<fb::Transaction>(*ibOstrelDatabase);
    // These ids belong to a single run. Left over from an earlier one, they would make the same
    // schedules look repeated and let references through to rows that did not come.
    FNovosIdsPlanConta.clear();
    FIdsProgramacao.clear();
    FIdsFaturas.clear();
    FIdsLancamentos.clear();
}

void TBackupTableData::Desconectar()
{
    // Taken down from the inside out: statements use a transaction, and a transaction uses its
    // database. The null tests let this run with nothing connected, as on the first connection or
    // from the destructor.
    FPreparados.clear();
    for (auto *tr : {ibTransaction.get(), ibOstrelTransaction.get()}) {
        // What is still uncommitted is rolled back. After a full run both transactions have been
        // committed and this does nothing. Errors are ignored so that the remaining parts are
        // still released.
        if (tr && tr->isActive()) {
            try {
                tr->rollback();
            } catch (const std::exception &) {
            }
        }
    }
    ibTransaction.reset();
    ibOstrelTransaction.reset();
    for (auto *db : {ibDatabase.get(), ibOstrelDatabase.get()}) {
        if (db && db->isAttached()) {
            try {
                db->detach();
            } catch (const std::exception &) {
            }
        }
    }
    ibDatabase.reset();
    ibOstrelDatabase.reset();
}

// Keeps one prepared statement per SQL text, so a thousand rows with the same insert text are
// prepared once. A text is stored after its prepare has succeeded, so a failed one is not kept.
// The reference holds until Desconectar() empties the cache, and the statements are tied to the
// target transaction, which is why the steps in between commit with commitRetaining().
fb::Statement &TBackupTableData::Preparado(const QString &aSql)
{
    auto it = FPreparados.find(aSql);
    if (it == FPreparados.end()) {
        auto st = std::make_shared<fb::Statement>(*ibOstrelDatabase, *ibOstrelTransaction);
        st->prepare(aSql);
        it = FPreparados.insert(aSql, st);
    }
    return **it;
}

void TBackupTableData::Executar(const QString &aSql, const QVariantMap &aParams)
{
    fb::execSql(*ibOstrelDatabase, *ibOstrelTransaction, aSql, aParams);
}

bool TBackupTableData::LimparDados()
{
    for (const QString &tabela : TabelasLimparDados) {
        // References that would block the delete are set to null first, such as an account that
        // names its parent in the same table.
        if (const auto antes = kAntesDeApagar.constFind(tabela); antes != kAntesDeApagar.constEnd()) {
            Executar(*antes);
            ibOstrelTransaction->commitRetaining();
        }
        // A table name cannot be a bound parameter, so it is joined into the text through
        // plainIdentifier(). Each table is committed by itself: after an error, the tables before
        // it stay empty.
        Executar(QStringLiteral("delete from ") + fb::plainIdentifier(tabela));
        ibOstrelTransaction->commitRetaining();
    }
    const QDateTime carimbo(QDate(2015, 10, 8), QTime(12, 0));
    fb::Statement st(*ibOstrelDatabase, *ibOstrelTransaction);
    // The ids are fixed by the list and not taken from the generator. One prepared statement
    // serves the twelve rows.
    st.prepare(QStringLiteral("insert into FREQUENCIA (ID, NOME, FREQUENCIA, VISIVEL, TIPO, CRIADO, ATUALIZADO) "
                              "values (:ID, :NOME, :FREQUENCIA, :VISIVEL, :TIPO, :CRIADO, :ATUALIZADO)"));
    for (const Frequencia &f : kFrequencias) {
        st.setParam(QStringLiteral("ID"), f.id);
        st.setParam(QStringLiteral("NOME"), QString::fromUtf8(f.nome));
        st.setParam(QStringLiteral("FREQUENCIA"), f.frequencia);
        st.setParam(QStringLiteral("VISIVEL"), f.visivel);
        st.setParam(QStringLiteral("TIPO"), f.tipo);
        st.setParam(QStringLiteral("CRIADO"), f.carimbo ? QVariant(carimbo) : QVariant());
        st.setParam(QStringLiteral("ATUALIZADO"), f.carimbo ? QVariant(carimbo) : QVariant());
        st.execute();
    }
    ibOstrelTransaction->commitRetaining();
    // Failure leaves as an exception, so false is not returned.
    return true;
}

void TBackupTableData::ImportarGens()
{
    CopiarGenerator(QStringLiteral("ID_MANAGER"), QStringLiteral("ID_GENERATOR"));
}

void TBackupTableData::CopiarGenerator(const QString &aGenOrigem, const QString &aGenDestino)
{
    const QString origem = fb::plainIdentifier(aGenOrigem);
    const QString destino = fb::plainIdentifier(aGenDestino);
    // The step of 1 moves the old generator on and gives an id it had not handed out yet. The step
    // of 0 used on the target below reads the value without moving it.
    const qint64 antigo =
        fb::queryValue(*ibDatabase, *ibTransaction, QStringLiteral("SELECT GEN_ID(%1, 1) NUM FROM RDB$DATABASE").arg(origem))
            .toLongLong();
    ibTransaction->commitRetaining();
    // The kept tables hold ids of their own below today's generator: never restart lower.
    const qint64 atual = fb::queryValue(*ibOstrelDatabase, *ibOstrelTransaction,
                                        QStringLiteral("SELECT GEN_ID(%1, 0) NUM FROM RDB$DATABASE").arg(destino))
                             .toLongLong();
    ibOstrelTransaction->commitRetaining();
    // The higher value wins: an old 5001 against 800 in the target restarts at 5001, while against
    // 9000 the target stays at 9000. A sequence cannot be restarted with bound parameters, so the
    // numbers go into the text.
    ibOstrelDatabase->executeImmediate(
        QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(destino).arg(std::max(antigo, atual)));
}

void TBackupTableData::AplicarNovosIds(TRelation &aLinha)
{
    // Empty until the chart import has renumbered an account, so for earlier tables this does
    // nothing.
    if (FNovosIdsPlanConta.isEmpty())
        return;
    if (TFieldValue *v = aLinha.FindField(QStringLiteral("PLANCONTA_ID")); v && !v->IsNull()) {
        // Ids that were not renumbered stay as they are. If old account 1 became 5002, a row
        // pointing at 1 now points at 5002, and a row pointing at 7 still points at 7.
        const auto it = FNovosIdsPlanConta.constFind(v->AsInteger());
        if (it != FNovosIdsPlanConta.constEnd())
            v->Value = *it;
    }
}

bool TBackupTableData::ImportarDados(TImportTypes anImpType, const QString &aTableName)
{
    FPaginasLidas = 0;
    try {
        const QString tabela = fb::plainIdentifier(aTableName);
        const QString classe = ClasseRelacao(anImpType);
        // Checked before the first query, so a class missing from the registry is reported by
        // name.
        if (!RegistroRelacoes::Registrada(classe))
            throw std::runtime_error(RegistroRelacoes::MsgNaoRegistrada.arg(classe).toStdString());
        std::unique_ptr<TRelations> lista = RegistroRelacoes::CriarRelacoes(ClasseRelacoes(anImpType));
        // The chart and the cost centres are small: ordered parent before child as a whole.
        const bool inteira = anImpType == TImportTypes::itPlanConta || anImpType == TImportTypes::itCCusto;
        // Two old tables share one import type for schedules, and two others share one for
        // payments. The table name is what tells payable from receivable, stored as TIPO 1 and 0.
        const bool cpagar = tabela.compare(QStringLiteral("CPAGAR"), Qt::CaseInsensitive) == 0;
        const bool movcpagar = tabela.compare(QStringLiteral("MOVCPAGAR"), Qt::CaseInsensitive) == 0;

        ibTransaction->startIfNeeded();
        const qint64 total = fb::queryValue(*ibDatabase, *ibTransaction,
                                            QStringLiteral("select count(*) RelCount from ") + tabela)
                                 .toLongLong();
        // With a page of 1000 and 2500 rows the loop skips 0, 1000 and 2000, and the last page
        // brings 500. An empty table makes the page 0 too, but then the loop does not start, so
        // the zero step does no harm.
        const qint64 pagina = std::min<qint64>(TamanhoPagina, total);
        fb::Statement st(*ibDatabase, *ibTransaction);
        // Pages in a fixed order, or they may skip or repeat rows.
        st.prepare(QStringLiteral("select first :PAGINA skip :PULAR * from ") + tabela + QStringLiteral(" order by ID"));
        for (qint64 pular = 0; pular < total; pular += pagina) {
            st.setParam(QStringLiteral("PAGINA"), pagina);
            st.setParam(QStringLiteral("PULAR"), pular);
            st.execute();
            ++FPaginasLidas;
            const int colunas = st.columnCount();
            const int colTipo = st.columnIndex(QStringLiteral("TIPO"));
            // The column that names the schedule of a payment differs between the two old payment
            // tables. In tables without it the index is negative, and a payment then gets a null
            // schedule.
            const int colProg = st.columnIndex(movcpagar ? QStringLiteral("ID_CPAGAR") : QStringLiteral("ID_CRECEBER"));
            while (st.fetch()) {
                // These rows are not copied. Their ids stay out of FIdsLancamentos, so a payment
                // that points at one loses the reference further down. The paging counts rows of
                // the old table, so leaving some out does not shift the next page.
                if (anImpType == TImportTypes::itLancamento && colTipo >= 0 && !st.isNull(colTipo)
                    && st.asInt64(colTipo) == 3)
                    continue;
                auto linha = RegistroRelacoes::CriarRelacao(classe, ibOstrelDatabase.get(), ibOstrelTransaction.get());
                for (int c = 0; c < colunas; ++c)
                    linha->LerColuna(st.column(c).name, TipoDaColuna(st.column(c)), st.value(c));
                if (anImpType == TImportTypes::itProgramacao) {
                    linha->DefinirValor(QStringLiteral("TIPO"), TFieldType::ftInteger, cpagar ? 1 : 0);
                    // CRECEBER and CPAGAR share today's table: an id met twice would replace a row.
                    const TFieldValue *id = linha->FindField(QStringLiteral("ID"));
                    if (id && !id->IsNull()) {
                        // The set is kept across the two calls for CRECEBER and CPAGAR, so an id
                        // 40 imported from the first stops the run when the second brings another
                        // 40.
                        if (FIdsProgramacao.contains(id->AsInteger()))
                            throw std::runtime_error(MsgIdRepetido.arg(id->AsInteger()).toStdString());
                        FIdsProgramacao.insert(id->AsInteger());
                    }
                } else if (anImpType == TImportTypes::itHistoricoProg) {
                    linha->DefinirValor(QStringLiteral("PROGRAMACAO_ID"), TFieldType::ftInteger,
                                        colProg >= 0 ? st.value(colProg) : QVariant());
                    linha->DefinirValor(QStringLiteral("TIPO"), TFieldType::ftInteger, movcpagar ? 1 : 0);
                    // A payment keeps its record without a transaction that did not come (an
                    // invoice row of TIPO 3, or one the old file had lost).
                    TFieldValue *lanc = linha->FindField(QStringLiteral("LANCAMENTO_ID"));
                    if (lanc && !lanc->IsNull() && !FIdsLancamentos.contains(lanc->AsInteger()))
                        lanc->Value = QVariant();
                }
                // The chart is left out here because its new ids are known only after its last row
                // has been read.
                if (anImpType != TImportTypes::itPlanConta)
                    AplicarNovosIds(*linha);
                if (anImpType == TImportTypes::itLancamento) {
                    // The invoices may not have come (their import may fail and the run goes
                    // on): a transaction keeps only an invoice that is there.
                    TFieldValue *fatura = linha->FindField(QStringLiteral("FATURA_ID"));
                    // An id of 0 is left as it is. If invoice 12 failed to come, a transaction
                    // naming 12 is still imported, with the field null.
                    if (fatura && !fatura->IsNull() && fatura->AsInteger() != 0
                        && !FIdsFaturas.contains(fatura->AsInteger()))
                        fatura->Value = QVariant();
                }
                lista->Relations.push_back(std::move(linha));
            }
            // Other tables are written page by page and the list is emptied, so it holds one page
            // at most.
            if (!inteira) {
                GravarRelacoes(*lista);
                // Noted after GravarRelacoes() has returned, so the ids of a page that failed do
                // not count as present. The payments, imported later, are checked against this
                // set.
                if (anImpType == TImportTypes::itLancamento) {
                    for (const auto &r : lista->Relations) {
                        if (const TFieldValue *id = r->FindField(QStringLiteral("ID")); id && !id->IsNull())
                            FIdsLancamentos.insert(id->AsInteger());
                    }
                }
                if (anImpType == TImportTypes::itFaturaConta) {
                    for (const auto &r : lista->Relations) {
                        if (const TFieldValue *id = r->FindField(QStringLiteral("ID")); id && !id->IsNull())
                            FIdsFaturas.insert(id->AsInteger());
                    }
                }
                lista->Relations.clear();
            }
        }
        if (inteira) {
            if (anImpType == TImportTypes::itPlanConta) {
                // Ids 1 and 2 are today's roots: old accounts holding them get new ids, and
                // every later reference of the run follows.
                for (auto &r : lista->Relations) {
                    TFieldValue *id = r->FindField(QStringLiteral("ID"));
                    if (id && !id->IsNull() && (id->AsInteger() == 1 || id->AsInteger() == 2)) {
                        // AplicarNovosIds() reads the pair old id to new id stored below, for the
                        // chart itself and for the tables after it.
                        const int novo = r->NovoId();
                        FNovosIdsPlanConta.insert(id->AsInteger(), novo);
                        id->Value = novo;
                    }
                }
                // A second pass, because a child account may come before its parent in the list,
                // and the parent's new id has to be known before the reference can follow.
                for (auto &r : lista->Relations)
                    AplicarNovosIds(*r);
            }
            GravarRelacoes(*lista);
        }
        ibTransaction->commitRetaining();
    } catch (const std::exception &e) {
        // Puts the table's name in front of the error text. Pages written before the failure are
        // already committed.
        throw std::runtime_error(MsgErroTabela.arg(aTableName, fb::errorText(e)).toStdString());
    }
    return true;
}

void TBackupTableData::GravarRelacoes(TRelations &aRelacoes)
{
    // A page can be empty when its rows were all left out, as with transactions of TIPO 3.
    if (aRelacoes.Relations.empty())
        return;
    // Must come before the first insert, so that a row the others refer to is written ahead of
    // them.
    aRelacoes.Order();
    int contador = 1;
    for (auto &r : aRelacoes.Relations) {
        // Rows of one table can give different insert texts. Preparado() returns the statement
        // that fits, and the names from ValoresGravados() have to match its parameters.
        fb::Statement &st = Preparado(r->AsInsert());
        for (const auto &[nome, valor] : r->ValoresGravados())
            st.setParam(nome, valor);
        st.execute();
        // The counter starts at 1, so a commit follows every 499 rows: 1200 rows are committed
        // after 499, after 998 and at the end.
        if (++contador >= 500) {
            ibOstrelTransaction->commitRetaining();
            contador = 1;
        }
    }
    ibOstrelTransaction->commitRetaining();
}

// Changes the old file itself. A MOVCONTA row without ID_ORIGEM takes the one of a TIPO 3 row that
// names it in ID_MOVCONTA, or stays null when there is none. It has to run before MOVCONTA is
// read, because the TIPO 3 rows are not copied. When the statement fails, its changes are rolled
// back and the run goes on without them.
void TBackupTableData::CorrigirFaturasBancoRestaurado()
{
    try {
        fb::execSql(*ibDatabase, *ibTransaction,
                    QStringLiteral("update MOVCONTA m set m.ID_ORIGEM = (select first 1 t.ID_ORIGEM from MOVCONTA t "
                                   "where t.TIPO = 3 and t.ID_MOVCONTA = m.ID) "
                                   "where m.ID_ORIGEM is null"));
        ibTransaction->commitRetaining();
    } catch (const std::exception &) {
        desfazer(*ibTransaction);
    }
}

void TBackupTableData::AtualizarTipoConta()
{
    // The order counts: every type gets 1 first, then those with "dinheiro" in the description go
    // to 0. The other way round they would end at 1 as well.
    Executar(QStringLiteral("update TIPOCONTA set SUB_TIPO = 1"));
    Executar(QStringLiteral("update TIPOCONTA set SUB_TIPO = 0 where lower(DESCRICAO) containing 'dinheiro'"));
    ibOstrelTransaction->commitRetaining();
}

void TBackupTableData::AdicionarTipoConta()
{
    // Runs after AtualizarTipoConta(), which would otherwise set this row's SUB_TIPO of 2 back to
    // 1. The id comes from the target's generator.
    Executar(QStringLiteral("insert into TIPOCONTA (ID, DESCRICAO, CRIADO, ATUALIZADO, SUB_TIPO) "
                            "values (gen_id(ID_GENERATOR, 1), :DESCRICAO, current_timestamp, current_timestamp, 2)"),
             {{QStringLiteral("DESCRICAO"), DescricaoCartaoFaturas}});
    ibOstrelTransaction->commitRetaining();
}

void TBackupTableData::AjustarContasCartaoCredito()
{
    // An account with at least one imported invoice becomes a credit card account with invoices.
    // If no invoice came, no account changes.
    Executar(QStringLiteral("update CONTA c set c.TIPOCONTA_ID = (select first 1 t.ID from TIPOCONTA t "
                            "where t.DESCRICAO = :DESCRICAO and t.SUB_TIPO = 2 order by t.ID desc) "
                            "where exists (select 1 from FATURA_CONTA f where f.CONTA_ID = c.ID)"),
             {{QStringLiteral("DESCRICAO"), DescricaoCartaoFaturas}});
    ibOstrelTransaction->commitRetaining();
}

void TBackupTableData::VerSituacaoFaturas()
{
    try {
        // An invoice with at least one transaction of TIPO 0 or 2 gets SITUACAO 1, and the others
        // keep what they had. The transactions must be in place by then. An error here is passed
        // on after the rollback and ends the run.
        Executar(QStringLiteral("update FATURA_CONTA f set f.SITUACAO = 1 where exists (select 1 from LANCAMENTOS l "
                                "where l.FATURA_ID = f.ID and l.TIPO in (0, 2))"));
        ibOstrelTransaction->commitRetaining();
    } catch (const std::exception &) {
        desfazer(*ibOstrelTransaction);
        throw;
    }
}

void TBackupTableData::ApagarPagamentoFatPorTransferencia()
{
    // Finds the cards by SUB_TIPO 2, so it depends on AjustarContasCartaoCredito() having run.
    // Transfers with another STATUS stay. A failed commit is undone and the run goes on, while an
    // error in the delete itself ends it.
    Executar(QStringLiteral("delete from TRANSFERENCIA t where t.STATUS = 0 and exists (select 1 from CONTA c "
                            "join TIPOCONTA tc on tc.ID = c.TIPOCONTA_ID "
                            "where c.ID = t.CONTA_PARA_ID and tc.SUB_TIPO = 2)"));
    try {
        ibOstrelTransaction->commitRetaining();
    } catch (const std::exception &) {
        desfazer(*ibOstrelTransaction);
    }
}

void TBackupTableData::FinalizarImportacao()
{
    // Payments take account, chart account and cost centre from their schedule, with the chart ids
    // already renumbered there. A payment whose schedule is not found ends with the three fields
    // null.
    Executar(QStringLiteral("update HISTORICO_PROG h set "
                            "h.CONTA_ID = (select p.CONTA_ID from PROGRAMACAO p where p.ID = h.PROGRAMACAO_ID), "
                            "h.PLANCONTA_ID = (select p.PLANCONTA_ID from PROGRAMACAO p where p.ID = h.PROGRAMACAO_ID), "
                            "h.CCUSTO_ID = (select p.CCUSTO_ID from PROGRAMACAO p where p.ID = h.PROGRAMACAO_ID)"));
    // Leaves the digits of a postcode alone: 12.345-678 becomes 12345678.
    Executar(QStringLiteral("update CLIENTE set CEP = replace(replace(CEP, '-', ''), '.', '') "
                            "where CEP containing '-' or CEP containing '.'"));
    // Only rows whose flag changes are touched, so the totals trigger runs for few rows.
    Executar(QStringLiteral("update LANCAMENTOS l set l.TEM_DIVIDIDO = "
                            "iif(exists (select 1 from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = l.ID), 1, 0) "
                            "where l.TEM_DIVIDIDO is distinct from "
                            "iif(exists (select 1 from LANCAMENTOS_DIV d where d.LANCAMENTO_ID = l.ID), 1, 0)"));
    // The same rule for schedules. "is distinct from" also matches a null flag, which a plain
    // inequality would pass over.
    Executar(QStringLiteral("update PROGRAMACAO p set p.TEM_DIVIDIDO = "
                            "iif(exists (select 1 from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID), 1, 0) "
                            "where p.TEM_DIVIDIDO is distinct from "
                            "iif(exists (select 1 from PROGRAMACAO_DIV d where d.PROGRAMACAO_ID = p.ID), 1, 0)"));
    // LimparDados() set the default currency to null, and here it gets the old file's choice. A
    // file without the PARAMETERS table, or with no row in it, leaves it null.
    if (ibDatabase->tableNames().contains(QStringLiteral("PARAMETERS"))) {
        const auto linhas = fb::queryRows(*ibDatabase, *ibTransaction,
                                          QStringLiteral("select first 1 ID_MOEDA from PARAMETERS"));
        if (!linhas.isEmpty())
            Executar(QStringLiteral("update CONFIG set MOEDA_DEF_ID = :MOEDA"),
                     {{QStringLiteral("MOEDA"), linhas.first().value(0)}});
    }
    ibOstrelTransaction->commitRetaining();
}

// Runs the whole migration and closes both connections whether it succeeds or fails. On false,
// aErro holds the error text; on true it is empty.
bool TBackupTableData::ImportarBancoAntigo(const QString &aArquivoAntigo, const QString &aBancoDados, QString &aErro)
{
    struct Tabela
    {
        TImportTypes tipo;
        const char *nome;
    };
    using T = TImportTypes;
    // States and cities before payees and companies, so a city exists before a payee names it.
    static const Tabela depoisDosTipos[] = {
        {T::itMoeda, "MOEDA"},           {T::itConta, "CONTA"},
        {T::itFaturaConta, "FATURA_CARTAO"}, {T::itEstado, "ESTADO"},
        {T::itCidade, "MUNICIPIO"},      {T::itClientes, "CLIENTE"},
        {T::itPlanConta, "PLANODECONTAS"}, {T::itCCusto, "CENTRODECUSTO"},
        {T::itLancamento, "MOVCONTA"},   {T::itLancamentoDiv, "MOVCONTADIV"},
        {T::itTipoDoc, "TIPODOC"},       {T::itTipoPag, "TIPOPAGAMENTO"},
        {T::itProgramacao, "CRECEBER"},  {T::itProgramacao, "CPAGAR"},
        {T::itTransferencia, "TRANSF_PROG"}, {T::itHistoricoProg, "MOVCRECEBER"},
        {T::itHistoricoProg, "MOVCPAGAR"}, {T::itEmpresa, "EMPRESA"},
        {T::itProgDespDiv, "CPAGARDIV"}, {T::itProgRecDiv, "CRECEBERDIV"},
    };
    aErro.clear();
    bool ok = false;
    try {
        ConectarArquivo(aArquivoAntigo, aBancoDados);
        LimparDados();
        // Done before the tables are copied, so an id drawn from the target's generator during the
        // run, as in AdicionarTipoConta(), lies beyond those the old generator had handed out.
        ImportarGens();
        CorrigirFaturasBancoRestaurado();
        ImportarDados(T::itPotencial, QStringLiteral("POTENCIAL"));
        ImportarDados(T::itCatCliente, QStringLiteral("CATCLIENTE"));
        ImportarDados(T::itCargo, QStringLiteral("CARGO"));
        ImportarDados(T::itTipoConta, QStringLiteral("TIPOCONTA"));
        AtualizarTipoConta();
        AdicionarTipoConta();
        // The list order carries more than the foreign keys. FATURA_CARTAO comes before MOVCONTA,
        // which checks its invoices. PLANODECONTAS comes before the tables that must follow
        // renumbered accounts. MOVCONTA comes before the payments, which check their transactions.
        for (const Tabela &t : depoisDosTipos) {
            if (t.tipo == T::itFaturaConta) {
                // An old file may lack the invoices or hold broken ones: the run goes on.
                try {
                    ImportarDados(t.tipo, QString::fromLatin1(t.nome));
                } catch (const std::exception &) {
                    // The failure may have come from reading or from writing, so both sides are
                    // rolled back. Invoice pages committed before it remain, and FIdsFaturas knows
                    // their ids, so their transactions keep the link.
                    desfazer(*ibOstrelTransaction);
                    desfazer(*ibTransaction);
                }
                continue;
            }
            ImportarDados(t.tipo, QString::fromLatin1(t.nome));
        }
        AjustarContasCartaoCredito();
        VerSituacaoFaturas();
        ApagarPagamentoFatPorTransferencia();
        FinalizarImportacao();
        // The final commits end the transactions, so Desconectar() finds nothing to roll back. The
        // result turns true only after both have gone through.
        ibOstrelTransaction->commit();
        ibTransaction->commit();
        ok = true;
    } catch (const std::exception &e) {
        aErro = fb::errorText(e);
    }
    Desconectar();
    return ok;
}
