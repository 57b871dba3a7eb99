// Creating, editing, copying and cancelling schedules: the editor runs on qrProgramacao's
// row, and its confirmation writes the row, its split lines, installments, attachments and
// occurrences in one transaction.
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFrequencia.h"
#include "app/TConfigData.h"
#include "base/CursorOcupado.h"
#include "base/kxDialogs.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "schedules/TAgendamentosController.h"
#include "schedules/TznAgendamento.h"

namespace {

const QString TabelaAnexosProg = QStringLiteral("PROGRAMACAO_ANEXOS");
const QString MsgRepeticao = QStringLiteral(
    "Atenção:\r\n\r\nEste agendamento faz parte de uma conta que se repete com uma determinada frequencia.\r\n"
    "Ao alterar os dados, as modificações serão aplicadas a partir do primeiro vencimento.\r\n\r\n"
    "Tem certeza que quer continuar?");

// The columns of a PROGRAMACAO row (those a copy carries over).
const QStringList ColunasCopia{
    "ID", "TIPO", "STATUS", "CONTA_ID", "CLIENTE_ID", "PLANCONTA_ID", "CCUSTO_ID", "TIPODOC_ID", "DESCRICAO",
    "NUMERO", "NUMERODOC", "VENCIMENTO", "EMISSAO", "COMPETENCIA", "VALOR", "MULTA", "JUROS", "CALC_JUROS",
    "QTDE_PARCELAS", "NUM_PARCELA", "PARCELA", "TEM_PARCELA", "PROGRAMACAO_ID", "FREQUENCIA_ID", "OBSERVACOES",
    "CRIADO", "ATUALIZADO", "ORIGEM", "ORIGEM_ID", "BAIXA_AUTOMATICA", "TIPOPAGAMENTO_ID", "RESPONSAVEL_ID",
    "CONGELAR_BAIXA_AUTO", "TEM_DIVIDIDO", "DESC_EXTRA", "TIT_NOME", "TIT_TIPOPESSOA", "TIT_CPF_CNPJ", "BANCO_ID",
    "AGENCIA", "NUMCONTA", "COTACAO"};
// The lines' own ID and PROGRAMACAO_ID are not in the list, because DuplicarProgramacao gives each
// copied line new ones.
const QStringList ColunasCopiaDiv{"PLANCONTA_ID", "CCUSTO_ID", "DESCRICAO", "VALOR"};

TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

// A null field gives aPadrao, by default -1. Tests such as "> 0" on an id thus treat null, 0 and
// -1 alike as no reference.
int intOu(TDataSet &ds, const char *aName, int aPadrao = -1)
{
    const TField &f = F(ds, aName);
    return f.isNull() ? aPadrao : f.asInteger();
}

// Writes a reference only when it is a real id. Zero and negative values, which callers pass for
// "none", are stored as null and not as a reference to a row that does not exist.
void intOuNulo(TDataSet &ds, const char *aName, int aValor)
{
    if (aValor > 0)
        F(ds, aName).setAsInteger(aValor);
    else
        F(ds, aName).clear();
}

// Falls back to a one-off frequency when the id is still unknown after loading the list, so the
// result can be dereferenced without a test.
std::shared_ptr<TFrequencia> frequencia(int anId)
{
    std::shared_ptr<TFrequencia> f = CategoriaData ? CategoriaData->FrequenciaById(anId) : nullptr;
    if (!f && CategoriaData) {
        CategoriaData->LoadFrequencias();
        f = CategoriaData->FrequenciaById(anId);
    }
    return f ? f : std::make_shared<TFrequencia>(tfUnica, 1);
}

// Narrows qrProgramacao to one row. With an id fresh from the generator it matches nothing, which
// is how an empty dataset is opened for a new schedule.
QString condicaoId(int anId) { return QStringLiteral("prog.id = %1").arg(anId); }

// The current row's values of the columns, by name (null ones left out).
QVariantMap lerLinha(TDataSet &ds, const QStringList &aColunas)
{
    // Columns the dataset lacks are skipped, so one list of names can serve queries with different
    // columns. Because nulls are left out, escrever leaves those fields of the target as they were
    // and does not clear them.
    QVariantMap m;
    for (const QString &c : aColunas)
        if (const TField *f = ds.findField(c); f && !f->isNull())
            m.insert(c, f->value());
    return m;
}

// Walks the whole dataset and leaves its cursor past the last row.
QList<QVariantMap> lerLinhas(TDataSet &ds, const QStringList &aColunas)
{
    QList<QVariantMap> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << lerLinha(ds, aColunas);
    return out;
}

// The target row must already be in edit or insert state. Values set before this call are
// overwritten when their column is in the map, so callers set a row's own id and links afterwards.
void escrever(TDataSet &ds, const QVariantMap &aValores)
{
    for (auto it = aValores.cbegin(); it != aValores.cend(); ++it)
        ds.fieldByName(it.key()).setValue(it.value());
}

} // namespace

// The result is always above zero. It is 1 without an account, for an account in the default
// currency, while one of the data modules is missing, and when the stored rate is zero or
// negative.
Money TProgramacaoData::CotacaoPadrao(int aContaId)
{
    if (aContaId <= 0 || !ContaData || !ConfigData || !CategoriaAux)
        return Money::fromInt(1);
    const int moeda = ContaData->GetContaMoedaID(aContaId);
    if (moeda == ConfigData->MoedaDefID())
        return Money::fromInt(1);
    const Money c = CategoriaAux->GetCotacao(moeda);
    return c > Money() ? c : Money::fromInt(1);
}

QList<TDataSet *> TProgramacaoData::DataSetsDaProgramacao()
{
    // The PROGRAMACAO rows go before the split lines that point at them.
    QList<TDataSet *> sets{&qrProgramacao, &qrParcela, &qrProgramacaoDiv, &qrParcelaDiv};
    // Attachments are looked up by the schedule's id, so they join the list only while there is a
    // current row to read it from.
    if (AnexosData && qrProgramacao.active() && !qrProgramacao.isEmpty())
        if (TDataSet *anexos = AnexosData->Anexos(TabelaAnexosProg, F(qrProgramacao, "ID").asInteger()))
            sets << anexos;
    return sets;
}

// Runs both before an edit, to drop what an earlier use left open, and at its end. It has to work
// in any state, so each dataset is tested before it is closed.
void TProgramacaoData::FecharEdicao()
{
    // Ids left from an earlier edit would make the next save delete records of installments nobody
    // marked.
    FParcelasApagadas.clear();
    // Read before the datasets close, because the attachments can only be closed by this id and
    // the row is gone afterwards.
    const int id = qrProgramacao.active() && !qrProgramacao.isEmpty() ? intOu(qrProgramacao, "ID") : -1;
    for (TDataSet *ds : {static_cast<TDataSet *>(&qrProgramacaoDiv), &mtbParcelaDiv, static_cast<TDataSet *>(&qrParcela),
                         static_cast<TDataSet *>(&qrParcelaDiv), static_cast<TDataSet *>(&qrProgramacao)})
        if (ds->active())
            ds->close();
    if (AnexosData && id > 0)
        AnexosData->FecharAnexos(TabelaAnexosProg, id);
}

// Occurrences of an open plain schedule; a settled, cancelled or parent row has none.
void TProgramacaoData::AtualizarCacheDe(TDataSet &aProg)
{
    const int id = F(aProg, "ID").asInteger();
    // A null status counts as open and a null TEM_PARCELA as not a parent. A parent has no
    // occurrences because its installments have their own, and the same due date would otherwise
    // show twice.
    if (intOu(aProg, "STATUS", saAberto) != saAberto || intOu(aProg, "TEM_PARCELA", 0) == 1) {
        DelFromProgCache(id);
        return;
    }
    // Rebuilds from the row's current values, so the row must hold its final due date and
    // frequency by now. The installment number is raised to at least 1.
    ReconstruirProgCache(id, F(aProg, "TIPO").asInteger(), std::max(1, intOu(aProg, "NUM_PARCELA", 1)),
                         *frequencia(intOu(aProg, "FREQUENCIA_ID", 1)), F(aProg, "VENCIMENTO").asDate());
}

// A parent follows its earliest open installment; with none open it is settled.
void TProgramacaoData::AtualizarProgramacaoPai()
{
    TDataSet &q = qrProgramacao;
    // Without loaded installments the count below would be zero and the parent would be settled by
    // mistake, so nothing is done then.
    if (intOu(q, "TEM_PARCELA", 0) != 1 || !qrParcela.active())
        return;
    EditarDataSet(q);
    int abertas = 0;
    QDate venc;
    Money valor;
    int planConta = -1, cCusto = -1;
    for (qrParcela.first(); !qrParcela.eof(); qrParcela.next()) {
        // Installments marked for deletion are left out even while they are still in the dataset,
        // as are settled and cancelled ones.
        if (intOu(qrParcela, "APAGAR", 0) == 1 || intOu(qrParcela, "STATUS", saAberto) != saAberto)
            continue;
        const QDate d = F(qrParcela, "VENCIMENTO").asDate();
        // The first open installment is taken even without a date; after that only an earlier
        // valid date, or any valid one in place of a missing one, replaces it. With open
        // installments due 10 May, 10 April and 10 June, the April one gives date, value and
        // category, and abertas ends at 3. On equal dates the first one met stays.
        if (abertas++ == 0 || (d.isValid() && (!venc.isValid() || d < venc))) {
            venc = d;
            valor = F(qrParcela, "VALOR").asMoney();
            planConta = intOu(qrParcela, "PLANCONTA_ID");
            cCusto = intOu(qrParcela, "CCUSTO_ID");
        }
    }
    const int status = intOu(q, "STATUS", saAberto);
    // Only an open parent becomes settled here; a cancelled one stays cancelled. Its date and
    // value also stay as they were, since no open installment can supply them.
    if (abertas == 0) {
        if (status == saAberto)
            F(q, "STATUS").setAsInteger(saQuitado);
        return;
    }
    // An installment added to a settled parent opens it again.
    if (status == saQuitado)
        F(q, "STATUS").setAsInteger(saAberto);
    F(q, "VENCIMENTO").setAsDate(venc);
    F(q, "VALOR").setAsMoney(valor);
    // On a parent this counts the installments still open: five with two of them settled gives 3.
    F(q, "QTDE_PARCELAS").setAsInteger(abertas);
    // An installment whose categories live on its split lines has none of its own, and the parent
    // then keeps the one it had.
    if (planConta > 0)
        F(q, "PLANCONTA_ID").setAsInteger(planConta);
    if (cCusto > 0)
        F(q, "CCUSTO_ID").setAsInteger(cCusto);
}

namespace {

// The installments' split lines are written by id once their installments are in the file.
const QString SqlUpdtProgDiv = QStringLiteral(
    "update PROGRAMACAO_DIV set PROGRAMACAO_ID = :prog, PLANCONTA_ID = :pc, CCUSTO_ID = :cc, DESCRICAO = :descr,"
    " NUMERODOC = :numdoc, VALOR = :valor, ATUALIZADO = :agora where ID = :id");
// Takes the same parameter names as the update, so GravarRateioParcelas can run either with one
// map. A new line gets the same moment as its creation and its update.
const QString SqlInsProgDiv = QStringLiteral(
    "insert into PROGRAMACAO_DIV (ID, PROGRAMACAO_ID, PLANCONTA_ID, CCUSTO_ID, DESCRICAO, NUMERODOC, VALOR, CRIADO,"
    " ATUALIZADO) values (:id, :prog, :pc, :cc, :descr, :numdoc, :valor, :agora, :agora)");
const QString SqlDelParcDiv = QStringLiteral("delete from PROGRAMACAO_DIV where ID = :id");

// For SQL parameters: an invalid QVariant is bound as null, so a missing category is stored as
// null and not as -1.
QVariant idOuNulo(TDataSet &ds, const char *aName)
{
    const int v = intOu(ds, aName);
    return v > 0 ? QVariant(v) : QVariant();
}

// Every row of the dataset while it lives, whatever filter the screen set.
struct SemFiltro
{
    // Remembers whether the filter was on, because the screen may or may not have set one. The
    // dataset is held by reference and has to outlive this object.
    explicit SemFiltro(TDataSet &ds) : m_ds(ds), m_filtrado(ds.filtered()) { m_ds.setFiltered(false); }
    ~SemFiltro()
    {
        // An exception leaving a destructor ends the program, so a failure to restore the filter
        // is dropped here.
        try {
            m_ds.setFiltered(m_filtrado);
        } catch (...) {
        }
    }
    TDataSet &m_ds;
    bool m_filtrado;
};

} // namespace

// The split lines of installments kept in memory while editing: written, or deleted when
// marked; lines of an installment being deleted go with it.
void TProgramacaoData::GravarRateioParcelas()
{
    // Runs after GravarDataSets in GravarProgramacao, so the installments these lines point at are
    // already written. An edit that touched no split lines has nothing to do.
    if (!mtbParcelaDiv.active() || mtbParcelaDiv.isEmpty())
        return;
    mtbParcelaDiv.checkBrowseMode();
    const QDateTime agora = Relogio::Agora();
    for (mtbParcelaDiv.first(); !mtbParcelaDiv.eof(); mtbParcelaDiv.next()) {
        const int id = intOu(mtbParcelaDiv, "ID");
        const int parcela = intOu(mtbParcelaDiv, "PROGRAMACAO_ID");
        // A line without an id cannot be found by the statements below. Lines of deleted
        // installments were removed by ApagarParcelasMarcadas, and writing them here would bring
        // them back.
        if (id <= 0 || FParcelasApagadas.contains(parcela))
            continue;
        const QVariantMap chave{{QStringLiteral("id"), id}};
        // A line reduced to zero is treated like one marked for deletion. For a line that was
        // never stored the delete matches no row and does no harm.
        if (F(mtbParcelaDiv, "Apagar").asBoolean() || F(mtbParcelaDiv, "VALOR").asMoney().isZero()) {
            ExecutarComando(SqlDelParcDiv, chave);
            continue;
        }
        QVariantMap p = chave;
        p.insert(QStringLiteral("prog"), parcela);
        p.insert(QStringLiteral("pc"), idOuNulo(mtbParcelaDiv, "PLANCONTA_ID"));
        p.insert(QStringLiteral("cc"), idOuNulo(mtbParcelaDiv, "CCUSTO_ID"));
        p.insert(QStringLiteral("descr"), F(mtbParcelaDiv, "DESCRICAO").value());
        p.insert(QStringLiteral("numdoc"), F(mtbParcelaDiv, "NUMERODOC").value());
        p.insert(QStringLiteral("valor"), F(mtbParcelaDiv, "VALOR").asMoney().toDouble());
        p.insert(QStringLiteral("agora"), agora);
        // The number of rows updated tells whether the line is already in the table. Lines created
        // in this edit have ids too, so the id alone could not tell new from old.
        if (ExecutarComando(SqlUpdtProgDiv, p) == 0)
            ExecutarComando(SqlInsProgDiv, p);
    }
}

// Installments marked Apagar leave qrParcela; their settlement records, split lines and
// occurrences go inside the save's transaction.
void TProgramacaoData::ApagarParcelasMarcadas()
{
    // The loop has no step of its own: after a deletion the cursor already stands on the following
    // row, and calling next() as well would skip it. It moves on only past rows that stay.
    for (qrParcela.first(); !qrParcela.eof();) {
        if (intOu(qrParcela, "APAGAR", 0) == 1) {
            // The id has to be noted before the row goes. The set is also read later by
            // GravarRateioParcelas.
            FParcelasApagadas.insert(F(qrParcela, "ID").asInteger());
            qrParcela.deleteRecord();
        } else {
            qrParcela.next();
        }
    }
    // These dependent records go now, while the PROGRAMACAO rows themselves are deleted later,
    // when qrParcela is written by GravarDataSets.
    for (const int id : std::as_const(FParcelasApagadas)) {
        const QVariantMap p{{QStringLiteral("id"), id}};
        ExecutarComando(QStringLiteral("delete from HISTORICO_PROG where PROGRAMACAO_ID = :id"), p);
        ExecutarComando(QStringLiteral("delete from PROGRAMACAO_DIV where PROGRAMACAO_ID = :id"), p);
        DelFromProgCache(id);
    }
}

// Saves everything the editor holds. The order matters: marked installments go first, the parent
// is recalculated from the rest and posted, the installments take its link, and only then are the
// datasets written. The split lines and occurrences follow because they depend on those rows.
// Confirmar comes last, so an exception on the way leaves the transaction unconfirmed.
void TProgramacaoData::GravarProgramacao(bool novo)
{
    TransacaoUnica unidade;
    TDataSet &q = qrProgramacao;
    qrProgramacaoDiv.checkBrowseMode();
    // An installment hidden by the screen's filter would otherwise be missed when counting the
    // open ones, passing on the link and rebuilding occurrences.
    const SemFiltro todas(qrParcela);
    qrParcela.checkBrowseMode();
    EditarDataSet(q);
    const QDateTime agora = Relogio::Agora();
    // An edit keeps the stored creation time and fills it only when it is missing. On a new
    // schedule both stamps are the same moment.
    if (novo || F(q, "CRIADO").isNull())
        F(q, "CRIADO").setAsDateTime(agora);
    F(q, "ATUALIZADO").setAsDateTime(novo ? F(q, "CRIADO").asDateTime() : agora);
    // Taken from the lines that are really there, so a schedule whose lines were moved to its
    // installments by CriarParcelas is stored with 0.
    if (qrProgramacaoDiv.active())
        F(q, "TEM_DIVIDIDO").setAsInteger(qrProgramacaoDiv.isEmpty() ? 0 : 1);
    const bool pai = intOu(q, "TEM_PARCELA", 0) == 1 && qrParcela.active();
    if (pai) {
        ApagarParcelasMarcadas();
        AtualizarProgramacaoPai();
    }
    // Raised only around this post, whose stamps were set just above. It is lowered on failure as
    // well, so that it cannot affect a later post of another row.
    FCarimbosDados = true;
    try {
        q.post();
    } catch (...) {
        FCarimbosDados = false;
        throw;
    }
    FCarimbosDados = false;
    const int id = F(q, "ID").asInteger();
    if (pai) {
        // The installments carry the parent's link, number and quote.
        for (qrParcela.first(); !qrParcela.eof(); qrParcela.next()) {
            // An installment that already agrees with the parent is not edited, so it is not
            // written again for nothing.
            if (intOu(qrParcela, "PROGRAMACAO_ID") == id && intOu(qrParcela, "NUMERO") == intOu(q, "NUMERO")
                && F(qrParcela, "COTACAO").value() == F(q, "COTACAO").value())
                continue;
            qrParcela.edit();
            F(qrParcela, "PROGRAMACAO_ID").setAsInteger(id);
            F(qrParcela, "NUMERO").setValue(F(q, "NUMERO").value());
            F(qrParcela, "COTACAO").setValue(F(q, "COTACAO").value());
            qrParcela.post();
        }
    }
    // The order within the list puts PROGRAMACAO rows first. GravarRateioParcelas uses plain SQL
    // and therefore has to wait until this has stored the installments.
    GravarDataSets(DataSetsDaProgramacao());
    if (pai)
        GravarRateioParcelas();
    // For a parent this removes its own occurrences, for instance those it had as a plain schedule
    // before it was divided. The loop below then gives each installment its own.
    AtualizarCacheDe(q);
    if (pai)
        for (qrParcela.first(); !qrParcela.eof(); qrParcela.next())
            AtualizarCacheDe(qrParcela);
    unidade.Confirmar();
}

// Turns the schedule being edited into a parent with n installments. Everything stays in the
// datasets until GravarProgramacao; an n below 1 changes nothing.
void TProgramacaoData::CriarParcelas(int n, const QDate &aPrimeiroVencimento)
{
    if (n < 1)
        return;
    TDataSet &q = qrProgramacao;
    EditarDataSet(q);
    // The parent's split lines, divided line by line.
    const QStringList colunasLinha{"PLANCONTA_ID", "CCUSTO_ID", "DESCRICAO", "NUMERODOC", "VALOR"};
    // The lines are copied out first because they are deleted from qrProgramacaoDiv at the end.
    // Both lists have the same order, so an index means the same line in either.
    QList<QVariantMap> linhas;
    QList<Money> valoresLinhas;
    if (qrProgramacaoDiv.active()) {
        qrProgramacaoDiv.checkBrowseMode();
        for (qrProgramacaoDiv.first(); !qrProgramacaoDiv.eof(); qrProgramacaoDiv.next()) {
            linhas << lerLinha(qrProgramacaoDiv, colunasLinha);
            valoresLinhas << F(qrProgramacaoDiv, "VALOR").asMoney();
        }
    }
    // Indexed by installment and then by line. Lines of 60 and 40 over two installments give 30
    // and 20 in each, so each installment is worth 50.
    const QList<QList<Money>> partes = DividirLinhasEmParcelas(valoresLinhas, n);
    QList<Money> valores;
    // With split lines, an installment's value is the sum of its shares and not a separate
    // division of the total. Rounding therefore cannot make an installment differ from its own
    // lines.
    if (linhas.isEmpty()) {
        valores = DividirEmParcelas(F(q, "VALOR").asMoney(), n);
    } else {
        for (const QList<Money> &p : partes) {
            Money soma;
            for (const Money &m : p)
                soma += m;
            valores << soma;
        }
    }
    const QList<QDate> datas = frequencia(intOu(q, "FREQUENCIA_ID", 1))->VencimentosDasParcelas(aPrimeiroVencimento, n);

    F(q, "TEM_PARCELA").setAsInteger(1);
    F(q, "QTDE_PARCELAS").setAsInteger(n);
    // The parent shows the first installment's value and date, which is also what
    // AtualizarProgramacaoPai works out while the first one is open and the earliest.
    F(q, "VALOR").setAsMoney(valores.constFirst());
    F(q, "VENCIMENTO").setAsDate(aPrimeiroVencimento);
    const int paiId = intOu(q, "ID");

    mtbParcelaDiv.close();
    mtbParcelaDiv.open();
    static const QStringList copiados{"ATUALIZADO", "CRIADO", "OBSERVACOES", "QTDE_PARCELAS", "CALC_JUROS",
                                      "JUROS", "MULTA", "COMPETENCIA", "EMISSAO", "STATUS", "DESCRICAO", "TIPO",
                                      "TIPODOC_ID", "CLIENTE_ID", "CLI_NOMESTR", "CONTA_NOME", "COTACAO",
                                      "NUMERO"};
    // Read after the parent was changed above, so each installment also takes over n as its
    // QTDE_PARCELAS. The list leaves out the value, the due date and the installment number, which
    // are set one by one and would be overwritten.
    const QVariantMap doPai = lerLinha(q, copiados);
    for (int i = 0; i < n; ++i) {
        qrParcela.append();
        F(qrParcela, "APAGAR").setAsInteger(0);
        // The id is drawn now and not on saving, because the split lines created below must point
        // at this installment.
        const int parcelaId = ConexaoAtual().IdGenerator();
        F(qrParcela, "ID").setAsInteger(parcelaId);
        F(qrParcela, "NUM_PARCELA").setAsInteger(i + 1);
        F(qrParcela, "VALOR").setAsMoney(valores[i]);
        F(qrParcela, "BAIXA_AUTOMATICA").setAsInteger(intOu(q, "BAIXA_AUTOMATICA", 0));
        for (const char *c : {"RESPONSAVEL_ID", "TIPOPAGAMENTO_ID", "CONTA_ID"})
            if (intOu(q, c) > 0)
                F(qrParcela, c).setAsInteger(intOu(q, c));
        // With split lines the categories live on the lines.
        if (linhas.isEmpty())
            for (const char *c : {"PLANCONTA_ID", "CCUSTO_ID"})
                if (intOu(q, c) > 0)
                    F(qrParcela, c).setAsInteger(intOu(q, c));
        if (paiId > 0)
            F(qrParcela, "PROGRAMACAO_ID").setAsInteger(paiId);
        F(qrParcela, "VENCIMENTO").setAsDate(datas[i]);
        escrever(qrParcela, doPai);
        // The second installment of three gets "2/3". The parent's own document number is not
        // copied.
        F(qrParcela, "NUMERODOC").setAsString(QStringLiteral("%1/%2").arg(i + 1).arg(n));
        int qtdeLinhas = 0;
        for (int j = 0; j < linhas.size(); ++j) {
            // A small line spread over many installments can have a share of zero in some of them;
            // no line is created there, and it is not counted in QTDE_DIV.
            if (partes[i][j].isZero())
                continue;
            ++qtdeLinhas;
            const QVariantMap &l = linhas[j];
            mtbParcelaDiv.append();
            F(mtbParcelaDiv, "ID").setAsInteger(ConexaoAtual().IdGenerator());
            F(mtbParcelaDiv, "PROGRAMACAO_ID").setAsInteger(parcelaId);
            for (const char *c : {"PLANCONTA_ID", "CCUSTO_ID"})
                if (l.value(QString::fromLatin1(c)).toInt() > 0)
                    F(mtbParcelaDiv, c).setAsInteger(l.value(QString::fromLatin1(c)).toInt());
            F(mtbParcelaDiv, "DESCRICAO").setValue(l.value(QStringLiteral("DESCRICAO")));
            F(mtbParcelaDiv, "NUMERODOC").setValue(l.value(QStringLiteral("NUMERODOC")));
            F(mtbParcelaDiv, "VALOR").setAsMoney(partes[i][j]);
            mtbParcelaDiv.post();
        }
        F(qrParcela, "QTDE_DIV").setAsInteger(qtdeLinhas);
        qrParcela.post();
    }
    // The lines now live on the installments.
    if (qrProgramacaoDiv.active())
        while (!qrProgramacaoDiv.isEmpty()) {
            // Goes back to the first row after each deletion until none is left, so no cursor has
            // to be kept on a set that is shrinking.
            qrProgramacaoDiv.first();
            qrProgramacaoDiv.deleteRecord();
        }
}

// Appends the installment and leaves it in insert state, unposted, so its values can still be
// changed or the row cancelled.
void TProgramacaoData::AddParcela()
{
    TDataSet &q = qrProgramacao;
    const int paiId = intOu(q, "ID");
    // The highest number among the rows shown and those in the file, so that a number
    // freed by a deletion is never given twice.
    int maior = ConsultarValor(QStringLiteral("select coalesce(max(NUM_PARCELA), 0) from PROGRAMACAO"
                                              " where PROGRAMACAO_ID = :id"),
                               {{QStringLiteral("id"), paiId}})
                    .toInt();
    const int colNum = F(qrParcela, "NUM_PARCELA").index();
    // Reads by position, which leaves the current row and its state alone. With 5 as the highest
    // number in the file and 7 among the rows shown, the new installment gets 8.
    for (int r = 0; r < qrParcela.recordCount(); ++r)
        maior = std::max(maior, qrParcela.valueAt(r, colNum).toInt());
    static const QStringList copiados{"ATUALIZADO", "CRIADO", "OBSERVACOES", "QTDE_PARCELAS", "CALC_JUROS",
                                      "JUROS", "MULTA", "COMPETENCIA", "EMISSAO", "NUMERODOC", "STATUS",
                                      "DESCRICAO", "TIPO", "TIPODOC_ID", "CLIENTE_ID", "CLI_NOMESTR", "COTACAO"};
    // The value and due date are not in the list, so the new installment starts without them.
    const QVariantMap doPai = lerLinha(q, copiados);
    qrParcela.append();
    F(qrParcela, "ID").setAsInteger(ConexaoAtual().IdGenerator());
    F(qrParcela, "PROGRAMACAO_ID").setAsInteger(paiId);
    F(qrParcela, "NUM_PARCELA").setAsInteger(maior + 1);
    F(qrParcela, "NUMERO").setValue(F(q, "NUMERO").value());
    F(qrParcela, "APAGAR").setAsInteger(0);
    F(qrParcela, "QTDE_DIV").setAsInteger(0);
    escrever(qrParcela, doPai);
    // Only real ids are passed on; without one on the parent, the field stays as the append left
    // it.
    for (const char *c : {"CONTA_ID", "PLANCONTA_ID", "CCUSTO_ID"})
        if (intOu(q, c) > 0)
            F(qrParcela, c).setAsInteger(intOu(q, c));
    F(qrParcela, "CONTA_NOME").setValue(F(q, "CONTA_NOME").value());
}

// Brings one installment's stored split lines into mtbParcelaDiv, where the lines of all
// installments are edited until the save. It can be called again for the same installment without
// adding its lines twice.
void TProgramacaoData::CarregarRateioParcela(int aParcelaId)
{
    if (!mtbParcelaDiv.active())
        mtbParcelaDiv.open();
    mtbParcelaDiv.checkBrowseMode();
    qrParcelaDiv.close();
    qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(aParcelaId);
    qrParcelaDiv.open();
    QSet<int> presentes;
    const int colId = F(mtbParcelaDiv, "ID").index();
    for (int r = 0; r < mtbParcelaDiv.recordCount(); ++r)
        presentes.insert(mtbParcelaDiv.valueAt(r, colId).toInt());
    for (qrParcelaDiv.first(); !qrParcelaDiv.eof(); qrParcelaDiv.next()) {
        const int id = F(qrParcelaDiv, "ID").asInteger();
        // The line in memory wins over the stored one, because it may carry changes made in this
        // edit and not saved yet.
        if (presentes.contains(id))
            continue;
        mtbParcelaDiv.append();
        F(mtbParcelaDiv, "ID").setAsInteger(id);
        escrever(mtbParcelaDiv, lerLinha(qrParcelaDiv, {"PROGRAMACAO_ID", "VALOR", "DESCRICAO", "NUMERODOC",
                                                        "PLANCONTA_ID", "CCUSTO_ID"}));
        mtbParcelaDiv.post();
    }
}

void TProgramacaoData::MarcarRateioParcela(int aParcelaId)
{
    mtbParcelaDiv.checkBrowseMode();
    QSet<int> presentes;
    int linhas = 0;
    const bool filtrado = mtbParcelaDiv.filtered();
    // With a filter on, lines that exist in memory could be taken for removed ones. The previous
    // setting is put back once the missing lines are added.
    mtbParcelaDiv.setFiltered(false);
    for (mtbParcelaDiv.first(); !mtbParcelaDiv.eof(); mtbParcelaDiv.next()) {
        if (intOu(mtbParcelaDiv, "PROGRAMACAO_ID") != aParcelaId)
            continue;
        // A new line from the split editor gets its id here.
        if (intOu(mtbParcelaDiv, "ID") <= 0) {
            mtbParcelaDiv.edit();
            F(mtbParcelaDiv, "ID").setAsInteger(ConexaoAtual().IdGenerator());
            mtbParcelaDiv.post();
        }
        // Lines marked Apagar are noted as present too, so they are not added a second time, but
        // they are left out of the count.
        presentes.insert(intOu(mtbParcelaDiv, "ID"));
        if (!F(mtbParcelaDiv, "Apagar").asBoolean())
            ++linhas;
    }
    // Comparing is only valid while qrParcelaDiv holds this installment's lines. With another
    // installment loaded, that one's lines would be marked for deletion under this id.
    if (qrParcelaDiv.active() && qrParcelaDiv.paramByName(QStringLiteral("pProgId")).value().toInt() == aParcelaId)
        for (qrParcelaDiv.first(); !qrParcelaDiv.eof(); qrParcelaDiv.next()) {
            const int id = F(qrParcelaDiv, "ID").asInteger();
            if (presentes.contains(id))
                continue;
            mtbParcelaDiv.append();
            // The id, the link and the mark are enough, as GravarRateioParcelas deletes by id and
            // reads nothing else of a marked line.
            F(mtbParcelaDiv, "ID").setAsInteger(id);
            F(mtbParcelaDiv, "PROGRAMACAO_ID").setAsInteger(aParcelaId);
            F(mtbParcelaDiv, "Apagar").setAsBoolean(true);
            mtbParcelaDiv.post();
        }
    mtbParcelaDiv.setFiltered(filtrado);
    if (qrParcela.active() && intOu(qrParcela, "ID") == aParcelaId) {
        // The count goes into the installment row, which is left in edit state and not posted
        // here.
        EditarDataSet(qrParcela);
        F(qrParcela, "QTDE_DIV").setAsInteger(linhas);
    }
}

void TProgramacaoData::AtualizarQtdeParcelas(int anId)
{
    // Works from the installments in memory, so it does nothing unless they are loaded and belong
    // to this parent.
    if (!qrParcela.active() || qrParcela.paramByName(QStringLiteral("pProgramacao_id")).value().toInt() != anId)
        return;
    // A negative result means there is no next installment to take the date and value from, and
    // the parent stays as it is.
    const int prox = ProxParcelaDe(qrParcela);
    if (prox < 0)
        return;
    const int colId = F(qrParcela, "ID").index();
    const int colStatus = F(qrParcela, "STATUS").index();
    const int colApagar = F(qrParcela, "APAGAR").index();
    int abertas = 0;
    QVariant valor, vencimento;
    // Reads by position so that the screen's current installment does not change. Rows marked for
    // deletion are neither counted nor taken as the next one.
    for (int r = 0; r < qrParcela.recordCount(); ++r) {
        if (qrParcela.valueAt(r, colApagar).toInt() == 1)
            continue;
        const QVariant st = qrParcela.valueAt(r, colStatus);
        if (!st.isNull() && st.toInt() == saAberto)
            ++abertas;
        if (qrParcela.valueAt(r, colId).toInt() == prox) {
            valor = qrParcela.valueAt(r, F(qrParcela, "VALOR").index());
            vencimento = qrParcela.valueAt(r, F(qrParcela, "VENCIMENTO").index());
        }
    }
    // Writes straight to the table and not through qrProgramacao, so a dataset already open on the
    // parent keeps its old values until it is reopened.
    TransacaoUnica unidade;
    ExecutarComando(QStringLiteral("update PROGRAMACAO set QTDE_PARCELAS = :q, VALOR = :v, VENCIMENTO = :d"
                                   " where ID = :id"),
                    {{QStringLiteral("q"), abertas},
                     {QStringLiteral("v"), valor},
                     {QStringLiteral("d"), vencimento},
                     {QStringLiteral("id"), anId}});
    unidade.Confirmar();
}

// Settles a parent once none of its installments is open. The TEM_PARCELA test in the update
// matters: a plain schedule has no open installments either, and would otherwise be settled by a
// mere call with its id.
void TProgramacaoData::VerParcelas(int anProgId)
{
    if (GetTotalParcAbertas(anProgId) > 0)
        return;
    TransacaoUnica unidade;
    ExecutarComando(QStringLiteral("update PROGRAMACAO set STATUS = 1 where ID = :id and TEM_PARCELA = 1"),
                    {{QStringLiteral("id"), anProgId}});
    unidade.Confirmar();
}

// Runs the editor and sees to it that a confirmation is saved. Returns true only when the editor
// ends with 1; aResultado receives the raw result, which is 2 when there is no editor.
bool TProgramacaoData::EditarEGravar(bool Novo, bool OrigemBoleto, bool PodeEditGrupo,
                                     const TDialogosProgramacao::TGravar &aGravar, int *aResultado)
{
    if (aResultado)
        *aResultado = 2;
    const auto editor = Dialogos().EditorProgramacao;
    if (!editor)
        return false;
    bool gravado = false;
    // Lets the editor save while it is still open. The flag is set only after the save returns, so
    // a save that throws does not count as done and can be tried again.
    const TDialogosProgramacao::TGravar gravar = [&] {
        aGravar();
        gravado = true;
    };
    const int r = editor(Novo, OrigemBoleto, true, PodeEditGrupo, gravar);
    if (aResultado)
        *aResultado = r;
    if (r != 1)
        return false;
    // An editor that confirms without having called the save itself is saved here; one that did is
    // not saved twice.
    if (!gravado)
        aGravar();
    return true;
}

namespace {
// Whatever happens, the editor's datasets are closed.
struct FecharAoFim
{
    std::function<void()> f;
    // Also runs while an exception is on its way out. Since this is a destructor, an exception
    // escaping from f would end the program.
    ~FecharAoFim() { f(); }
};
} // namespace

int TProgramacaoData::NovaContaPagar() { return NovaProgramacao(taCPagar, -1); }

int TProgramacaoData::NovaContaReceber() { return NovaProgramacao(taCReceber, -1); }

// Returns the new id, or -1 when the editor is not confirmed. The row exists only in qrProgramacao
// until GravarProgramacao writes it, so a cancelled one is dropped when the datasets close.
int TProgramacaoData::NovaProgramacao(int aTipo, int aContaId)
{
    const FecharAoFim fim{[this] { FecharEdicao(); }};
    FecharEdicao();
    mtbParcelaDiv.open();
    // Drawn before anything opens, because the condition, the new row and the parameters of the
    // child queries all need the same id.
    const int id = ConexaoAtual().IdGenerator();
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(id));
    qrProgramacao.open();
    qrProgramacao.append();
    F(qrProgramacao, "ID").setAsInteger(id);
    F(qrProgramacao, "TIPO").setAsInteger(aTipo);
    F(qrProgramacao, "TEM_DIVIDIDO").setAsInteger(0);
    F(qrProgramacao, "FREQUENCIA_ID").setAsInteger(1);
    F(qrProgramacao, "VENCIMENTO").setAsDate(Relogio::Hoje());
    // Without an account this is 1, like for one in the default currency.
    F(qrProgramacao, "COTACAO").setAsMoney(CotacaoPadrao(aContaId));
    if (aContaId > 0)
        F(qrProgramacao, "CONTA_ID").setAsInteger(aContaId);
    // Nothing is stored under the new id yet, so the child queries open empty and the editor can
    // append to them. qrParcelaDiv opens on -1 and gets its rows when CarregarRateioParcela names
    // an installment.
    qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(id);
    qrParcela.open();
    qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(id);
    qrProgramacaoDiv.open();
    qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(-1);
    qrParcelaDiv.open();
    if (!EditarEGravar(true, false, true, [this] { GravarProgramacao(true); }))
        return -1;
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, id, QStringLiteral("ID"));
    return id;
}

// Returns the editor's result, or 2 when the schedule is not found or the user declines the
// warning. Results 4 and 5 lead on to another editor, for the parent and for the group, but the
// value returned is still that of the first one.
int TProgramacaoData::EditarProgramacao(int anId, const QDate &anOcorrencia, bool OrigemBoleto, bool PodeEditGrupo)
{
    int resultado = 2;
    int pai = -1;
    QDate vencimento;
    {
        // The inner block ends before the follow-up below, so the datasets are closed by the time
        // the parent's editor opens them again. With one scope for the whole method, the outer
        // cleanup would still be pending then.
        const FecharAoFim fim{[this] { FecharEdicao(); }};
        FecharEdicao();
        mtbParcelaDiv.open();
        qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(anId));
        qrProgramacao.open();
        if (qrProgramacao.isEmpty())
            return 2;
        TDataSet &q = qrProgramacao;
        vencimento = F(q, "VENCIMENTO").asDate();
        // Parents and installments do not count as repeating here, whatever their frequency, since
        // each installment has a row and a date of its own.
        const bool repete = intOu(q, "TEM_PARCELA", 0) != 1 && intOu(q, "PARCELA", 0) != 1
            && frequencia(intOu(q, "FREQUENCIA_ID", 1))->Repete();
        // The row holds only the first open due date. With 10 March stored, opening the occurrence
        // of 10 May would change those of March and April too, so the user is asked. Opening the
        // March one raises no question.
        if (repete && anOcorrencia.isValid() && anOcorrencia > vencimento && ConfirmarPadraoNao(MsgRepeticao) != 6)
            return 2;
        qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(anId);
        qrProgramacaoDiv.open();
        qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(anId);
        qrParcela.open();
        qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(-1);
        qrParcelaDiv.open();
        // Kept in a variable because the row is closed by the time it is needed.
        pai = intOu(q, "PROGRAMACAO_ID");
        if (EditarEGravar(false, OrigemBoleto, PodeEditGrupo, [this] { GravarProgramacao(false); }, &resultado)
            && qrListProgramacao.active())
            ReabrirLocalizar(qrListProgramacao, anId, QStringLiteral("ID"));
    }
    if (resultado == 4 && pai > 0)
        EditarProgramacao(pai, vencimento, false, true);
    else if (resultado == 5 && AgendamentosController)
        AgendamentosController->EditGrupoAgendamentosDeAg(anId);
    return resultado;
}

// Edits the row that is already current in qrProgramacao. The editor gets no save function, and
// the row is only posted to the dataset here, not written through GravarDataSets.
int TProgramacaoData::EditarProgDeOrigem()
{
    const auto editor = Dialogos().EditorProgramacao;
    TDataSet &q = qrProgramacao;
    const int r = editor ? editor(false, false, false, true, {}) : 2;
    if (r == 1) {
        // Has to be read before EditarDataSet, which may itself put the row into edit state. The
        // update stamp is renewed only for a row that was already being edited, not for one being
        // inserted.
        const bool editando = q.state() == dsEdit;
        EditarDataSet(q);
        if (editando)
            F(q, "ATUALIZADO").setAsDateTime(Relogio::Agora());
        q.post();
        AtualizarCacheDe(q);
    } else if (q.state() == dsEdit || q.state() == dsInsert) {
        // Drops the unposted changes, and with them the whole row if it was being inserted.
        q.cancel();
    }
    if (r == 5 && AgendamentosController && q.active() && !q.isEmpty())
        AgendamentosController->EditGrupoAgendamentosDeAg(F(q, "ID").asInteger());
    return r;
}

// The source is read into memory in full before the copy is built, because both use the same
// datasets. The copy then goes through the editor like a new schedule and is stored only if
// confirmed; true means it was.
bool TProgramacaoData::DuplicarProgramacao(int anIdParaCopiar)
{
    const FecharAoFim fim{[this] { FecharEdicao(); }};
    FecharEdicao();
    // The source, its split lines and its installments.
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(anIdParaCopiar));
    qrProgramacao.open();
    if (qrProgramacao.isEmpty())
        return false;
    const QVariantMap origem = lerLinha(qrProgramacao, ColunasCopia);
    qrProgramacao.close();
    qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(anIdParaCopiar);
    qrProgramacaoDiv.open();
    const QList<QVariantMap> linhas = lerLinhas(qrProgramacaoDiv, ColunasCopiaDiv);
    qrProgramacaoDiv.close();
    QList<QVariantMap> parcelas;
    if (origem.value(QStringLiteral("TEM_PARCELA")).toInt() == 1) {
        qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(anIdParaCopiar);
        qrParcela.open();
        parcelas = lerLinhas(qrParcela, ColunasCopia);
        qrParcela.close();
    }

    const int id = ConexaoAtual().IdGenerator();
    const QDateTime agora = Relogio::Agora();
    mtbParcelaDiv.open();
    TDataSet &q = qrProgramacao;
    qrProgramacao.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(id));
    q.open();
    q.append();
    // The source's values come first and what must differ is set over them. The other way round,
    // the copy would get back the source's ID and link.
    escrever(q, origem);
    F(q, "ID").setAsInteger(id);
    F(q, "PARCELA").setAsInteger(0);
    // A copy of an installment is a one-off of its own, not a second child of the parent.
    if (origem.value(QStringLiteral("PARCELA")).toInt() == 1) {
        F(q, "PROGRAMACAO_ID").clear();
        F(q, "NUM_PARCELA").setAsInteger(1);
        F(q, "QTDE_PARCELAS").setAsInteger(1);
    }
    AtribuirTextoLimitado(F(q, "DESCRICAO"),
                          QStringLiteral("(Cópia) ") + origem.value(QStringLiteral("DESCRICAO")).toString());
    // The copy must not share the source's number, so the field is emptied.
    F(q, "NUMERO").clear();
    F(q, "CRIADO").setAsDateTime(agora);
    F(q, "ATUALIZADO").setAsDateTime(agora);
    const int cliente = intOu(q, "CLIENTE_ID");
    // The name is not among the copied columns, so it is looked up from the id.
    if (cliente > 0 && ClienteData)
        F(q, "CLI_NOMESTR").setAsString(ClienteData->GetClienteNome(cliente));
    q.post();

    qrProgramacaoDiv.paramByName(QStringLiteral("pProgId")).setValue(id);
    qrProgramacaoDiv.open();
    for (const QVariantMap &l : linhas) {
        qrProgramacaoDiv.append();
        escrever(qrProgramacaoDiv, l);
        F(qrProgramacaoDiv, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        F(qrProgramacaoDiv, "PROGRAMACAO_ID").setAsInteger(id);
        qrProgramacaoDiv.post();
    }
    qrParcela.paramByName(QStringLiteral("pProgramacao_id")).setValue(id);
    qrParcela.open();
    // Each installment keeps its value, due date and number in the series, and gets its own id and
    // the copy's id as parent. GravarProgramacao later gives it the parent's NUMERO and quote.
    for (const QVariantMap &p : parcelas) {
        qrParcela.append();
        escrever(qrParcela, p);
        F(qrParcela, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        F(qrParcela, "PROGRAMACAO_ID").setAsInteger(id);
        F(qrParcela, "CRIADO").setAsDateTime(agora);
        F(qrParcela, "ATUALIZADO").setAsDateTime(agora);
        qrParcela.post();
    }
    qrParcelaDiv.paramByName(QStringLiteral("pProgId")).setValue(-1);
    qrParcelaDiv.open();
    return EditarEGravar(true, false, true, [this] { GravarProgramacao(true); });
}

// Builds a schedule from the caller's values without an editor. qrProgramacao must already be
// open. The row is posted and its occurrences are rebuilt, but no transaction is started and no
// GravarDataSets is called here. Returns the new id.
int TProgramacaoData::AddProgramacao(int Origem, int OrigemID, int ProgTipo, int ContaID, int ClienteID,
                                     int PlanContaID, int CCustoID, int TipoDocId, const QString &Descricao,
                                     const QString &NumDoc, const QDate &Emissao, const QDate &Vencimento,
                                     const QDate &Competencia, Money Valor, int NumParcela, int RespId,
                                     bool BaixaAuto, int aTipoPagId, const QString &aTipoDesc, int aTipoTPagNfe,
                                     const QString &aContaNome, Money aCotacao)
{
    const CursorOcupado cursor;
    TDataSet &q = qrProgramacao;
    const int id = ConexaoAtual().IdGenerator();
    q.append();
    F(q, "ID").setAsInteger(id);
    F(q, "NUMERO").setAsInteger(ProximoNumero());
    F(q, "ORIGEM").setAsInteger(Origem);
    F(q, "ORIGEM_ID").setAsInteger(OrigemID);
    F(q, "TIPO").setAsInteger(ProgTipo);
    F(q, "CONTA_ID").setAsInteger(ContaID);
    F(q, "CONTA_NOME").setAsString(aContaNome);
    // From here on, an optional reference passed as 0 or -1 is stored as null.
    intOuNulo(q, "CLIENTE_ID", ClienteID);
    if (ClienteID > 0 && ClienteData)
        F(q, "CLI_NOMESTR").setAsString(ClienteData->GetClienteNome(ClienteID));
    intOuNulo(q, "PLANCONTA_ID", PlanContaID);
    intOuNulo(q, "CCUSTO_ID", CCustoID);
    intOuNulo(q, "TIPODOC_ID", TipoDocId);
    AtribuirTextoLimitado(F(q, "DESCRICAO"), Descricao);
    AtribuirTextoLimitado(F(q, "NUMERODOC"), NumDoc);
    F(q, "EMISSAO").setAsDate(Emissao);
    F(q, "VENCIMENTO").setAsDate(Vencimento);
    F(q, "COMPETENCIA").setAsDate(Competencia);
    F(q, "VALOR").setAsMoney(Valor);
    F(q, "NUM_PARCELA").setAsInteger(NumParcela);
    // A quote of zero stands for "not given" and is replaced by the account's current one, or 1 if
    // there is none.
    F(q, "COTACAO").setAsMoney(!aCotacao.isZero() ? aCotacao : CotacaoPadrao(ContaID));
    // The id, the name and the tPag code describe one payment type, so they are set together or
    // not at all.
    if (aTipoPagId > 0) {
        F(q, "TIPOPAGAMENTO_ID").setAsInteger(aTipoPagId);
        F(q, "TIPOPGTO_NOME").setAsString(aTipoDesc);
        F(q, "TPAG_NFE").setAsInteger(aTipoTPagNfe);
    }
    if (RespId > 0)
        F(q, "RESPONSAVEL_ID").setAsInteger(RespId);
    // These values make the row a one-off, open and without installments. AtualizarCacheDe reads
    // several of them after the post, so they have to be in place before it.
    F(q, "STATUS").setAsInteger(saAberto);
    F(q, "MULTA").setAsFloat(0);
    F(q, "JUROS").setAsFloat(0);
    F(q, "CALC_JUROS").setAsInteger(0);
    F(q, "PARCELA").setAsInteger(0);
    F(q, "QTDE_PARCELAS").setAsInteger(1);
    F(q, "TEM_PARCELA").setAsInteger(0);
    F(q, "FREQUENCIA_ID").setAsInteger(1);
    F(q, "BAIXA_AUTOMATICA").setAsInteger(BaixaAuto ? 1 : 0);
    const QDateTime agora = Relogio::Agora();
    F(q, "CRIADO").setAsDateTime(agora);
    F(q, "ATUALIZADO").setAsDateTime(agora);
    q.post();
    AtualizarCacheDe(q);
    return id;
}

// Fills the table with ten sample schedules. The account, client and category ids are fixed
// numbers, so rows with those ids must exist beforehand for the samples to make sense.
void TProgramacaoData::CriarProgExemplo()
{
    struct Exemplo
    {
        int tipo, cliente, planConta, cCusto;
        const char *descricao;
    };
    static const Exemplo exemplos[] = {
        {1, 2, 6, 1, "Conta de luz"},      {1, 3, 449, 1, "Telefone fixo"},    {1, 9, 473, 1, "IPTU"},
        {1, 4, 5, 1, "Conta de água"},     {1, 5, 475, 0, "TV por assinatura"}, {1, 6, 507, 0, "Supermercado"},
        {1, 7, 479, 0, "Combustível"},     {1, 10, 476, 1, "Aluguel"},          {1, 10, 474, 1, "Condomínio"},
        {0, 11, 10, 0, "Salário"}};
    // The values written into the text are the same for all samples: account 1, value 0, open,
    // frequency 4 and quote 1.
    const QString sql = QStringLiteral(
        "insert into PROGRAMACAO (ID, NUMERO, TIPO, CONTA_ID, CLIENTE_ID, PLANCONTA_ID, CCUSTO_ID, DESCRICAO, VALOR,"
        " STATUS, EMISSAO, COMPETENCIA, MULTA, JUROS, CALC_JUROS, QTDE_PARCELAS, NUM_PARCELA, PARCELA, TEM_PARCELA,"
        " FREQUENCIA_ID, VENCIMENTO, CRIADO, ATUALIZADO, BAIXA_AUTOMATICA, CONGELAR_BAIXA_AUTO, TEM_DIVIDIDO, COTACAO)"
        " values (:id, :numero, :tipo, 1, :cliente, :planconta, :ccusto, :descricao, 0, 0, :hoje, :hoje, 0, 0, 0, 1,"
        " 1, 0, 0, 4, :venc, :agora, :agora, 0, 0, 0, 1)");
    const QDate hoje = Relogio::Hoje();
    const QDateTime agora = Relogio::Agora();
    // One transaction covers all ten, so a failure part way confirms none of them. On 28 January
    // each would fall due on 2 February, five days later.
    TransacaoUnica unidade;
    for (const Exemplo &e : exemplos)
        ExecutarComando(sql, {{QStringLiteral("id"), ConexaoAtual().IdGenerator()},
                              {QStringLiteral("numero"), ProximoNumero()},
                              {QStringLiteral("tipo"), e.tipo},
                              {QStringLiteral("cliente"), e.cliente},
                              {QStringLiteral("planconta"), e.planConta},
                              {QStringLiteral("ccusto"), e.cCusto > 0 ? QVariant(e.cCusto) : QVariant()},
                              {QStringLiteral("descricao"), QString::fromUtf8(e.descricao)},
                              {QStringLiteral("hoje"), hoje},
                              {QStringLiteral("venc"), hoje.addDays(5)},
                              {QStringLiteral("agora"), agora}});
    unidade.Confirmar();
}

// Returns true whenever it gets to the end, even if no row has this id; a failing statement leaves
// by exception.
bool TProgramacaoData::CancelarAgendamento(int aProgId)
{
    const QVariantMap id{{QStringLiteral("pId"), aProgId}};
    TransacaoUnica unidade;
    // Only slips in these three statuses are changed, so one in any other status keeps it.
    ExecutarComando(QStringLiteral("update BOLETO set STATUS = 3 where PROGRAMACAO_ID = :pId and STATUS in (1, 2, 10)"),
                    id);
    // A cancelled schedule has no occurrences. They are removed within the same transaction as the
    // status change, so the two are confirmed together.
    DelFromProgCache(aProgId);
    ExecutarComando(QStringLiteral("update PROGRAMACAO set STATUS = 2 where ID = :pId"), id);
    unidade.Confirmar();
    return true;
}
