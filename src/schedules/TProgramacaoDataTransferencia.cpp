// Creating, editing and copying scheduled transfers: the editor runs on qrTransferencia's
// row and the installment dialog on qrParcelaTransf's, and their confirmation writes the
// transfer, its installments, attachments and occurrences in one transaction.
#include "schedules/TProgramacaoData.h"

#include "accounts/TCategoriaData.h"
#include "accounts/TFrequencia.h"
#include "base/kxDialogs.h"
#include "contacts/TAnexosData.h"
#include "data/DB.Utils.h"
#include "data/MoneyRound.h"
#include "data/Relogio.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "schedules/TznAgendamento.h"

namespace {

// Attachments are opened and closed under this name plus the transfer's id, so both calls must use
// the same pair.
const QString TabelaAnexosTransf = QStringLiteral("TRANSFERENCIA_ANEXOS");
const QString MsgRepeticao = QStringLiteral(
    "Atenção:\r\n\r\nEste agendamento faz parte de uma conta que se repete com uma determinada frequencia.\r\n"
    "Ao alterar os dados, as modificações serão aplicadas a partir do primeiro vencimento.\r\n\r\n"
    "Tem certeza que quer continuar?");
const QString SqlMaxNumParcelaTransf = QStringLiteral(
    "select coalesce(max(NUM_PARCELA), 0) from TRANSFERENCIA where TRANSFERENCIA_ID = :id and PARCELA = 1");

// The columns a copy carries over, the account names the editor shows among them.
const QStringList ColunasCopiaTransf{
    "CONTA_DE_ID", "CONTA_PARA_ID", "DESCRICAO", "NUMERO", "STATUS", "VENCIMENTO", "VALOR", "FREQUENCIA_ID",
    "TEM_PARCELA", "QTDE_PARCELAS", "PARCELA", "NUM_PARCELA", "TRANSFERENCIA_ID", "OBSERVACOES",
    "BAIXA_AUTOMATICA", "RESPONSAVEL_ID", "CONGELAR_BAIXA_AUTO", "CONTA_DE_NOME", "CONTA_PARA_NOME"};

// DESCRICAO's size.
constexpr int TamanhoDescricao = 100;

TField &F(TDataSet &ds, const char *aName) { return ds.fieldByName(QString::fromLatin1(aName)); }

// The default decides how a null reads. The callers choose the plain case: a null STATUS is open,
// a null TEM_PARCELA is no parent, a null PARCELA is no installment.
int intOu(TDataSet &ds, const char *aName, int aPadrao = -1)
{
    const TField &f = F(ds, aName);
    return f.isNull() ? aPadrao : f.asInteger();
}

// Looks the frequency up and, if it is not found, loads the list and tries once more. When that
// fails too, or there is no CategoriaData, a one-time frequency is returned, so callers can use
// the pointer without a null check.
std::shared_ptr<TFrequencia> frequencia(int anId)
{
    std::shared_ptr<TFrequencia> f = CategoriaData ? CategoriaData->FrequenciaById(anId) : nullptr;
    if (!f && CategoriaData) {
        CategoriaData->LoadFrequencias();
        f = CategoriaData->FrequenciaById(anId);
    }
    return f ? f : std::make_shared<TFrequencia>(tfUnica, 1);
}

QString condicaoId(int anId) { return QStringLiteral("t.id = %1").arg(anId); }

// The current row's values of the columns, nulls included.
QVariantMap lerLinha(TDataSet &ds, const QStringList &aColunas)
{
    // Columns the dataset lacks are left out of the map, while null ones stay in it as null. The
    // difference matters to escrever, which clears the field for a null and does not touch one
    // that is not in the map.
    QVariantMap m;
    for (const QString &c : aColunas)
        if (const TField *f = ds.findField(c))
            m.insert(c, f->isNull() ? QVariant() : f->value());
    return m;
}

// Each key is looked up with fieldByName, so the map may hold only columns that the target dataset
// has.
void escrever(TDataSet &ds, const QVariantMap &aValores)
{
    for (auto it = aValores.cbegin(); it != aValores.cend(); ++it) {
        TField &f = ds.fieldByName(it.key());
        if (it.value().isNull())
            f.clear();
        else
            f.setValue(it.value());
    }
}

// "Aluguel(2/3)": the base cut so that the whole fits the column.
QString descricaoParcela(const QString &aBase, int i, int n)
{
    // For part 2 of 12 the suffix "(2/12)" takes 6 characters, so a base of 100 is cut to 94 and
    // the whole is exactly 100. The suffix is never cut, as it tells the installments apart.
    const QString sufixo = QStringLiteral("(%1/%2)").arg(i).arg(n);
    return aBase.left(std::max<qsizetype>(0, TamanhoDescricao - sufixo.size())) + sufixo;
}

// A row to write: a row being inserted counts before it is posted.
bool temLinha(TDataSet &ds) { return ds.active() && (ds.state() == dsInsert || !ds.isEmpty()); }

// Whatever happens, the datasets are closed.
struct FecharAoFim
{
    // Called from a destructor, which is noexcept by default: an exception escaping from it would
    // end the program.
    std::function<void()> f;
    ~FecharAoFim() { f(); }
};

} // namespace

// Gathers what has to be written, in the order transfer, installments, attachments, so that the
// parent goes before the rows that refer to it. Attachments are looked up by the transfer's id and
// so need its row.
QList<TDataSet *> TProgramacaoData::DataSetsDaTransferencia()
{
    QList<TDataSet *> sets;
    const bool transf = temLinha(qrTransferencia);
    if (transf)
        sets << &qrTransferencia;
    if (qrParcelaTransf.active())
        sets << &qrParcelaTransf;
    if (AnexosData && transf)
        if (TDataSet *anexos = AnexosData->Anexos(TabelaAnexosTransf, F(qrTransferencia, "ID").asInteger()))
            sets << anexos;
    return sets;
}

// Called before an edit as well as after it, so it has to cope with datasets that are already
// closed.
void TProgramacaoData::FecharEdicaoTransf()
{
    // Read before the datasets close, because the attachments are found by this id and the row is
    // gone afterwards.
    const int id = temLinha(qrTransferencia) ? intOu(qrTransferencia, "ID") : -1;
    for (TDataSet *ds : {static_cast<TDataSet *>(&qrParcelaTransf), static_cast<TDataSet *>(&qrTransferencia)})
        if (ds->active())
            ds->close();
    if (AnexosData && id > 0)
        AnexosData->FecharAnexos(TabelaAnexosTransf, id);
}

// Occurrences of an open plain transfer (kind 2, numbered from 1); a settled transfer or a
// parent has none, and installments are read by the views from the table itself.
void TProgramacaoData::AtualizarCacheTransf(TDataSet &aTransf)
{
    const int id = F(aTransf, "ID").asInteger();
    if (intOu(aTransf, "STATUS", saAberto) != saAberto || intOu(aTransf, "TEM_PARCELA", 0) == 1
        || intOu(aTransf, "PARCELA", 0) == 1) {
        // Deleting matters even though nothing is added: a transfer that was open and undivided at
        // its last write may still have occurrences there.
        DelFromProgCache(id, true);
        return;
    }
    ReconstruirProgCache(id, taTransfOrigem, 1, *frequencia(intOu(aTransf, "FREQUENCIA_ID", 1)),
                         F(aTransf, "VENCIMENTO").asDate());
}

// Makes a divided transfer mirror its installments: value and due date of the next one, and the
// number still open. With installment 1 of 3 settled and 2 the next, the parent shows the value
// and due date of 2 and QTDE_PARCELAS 2. It leaves the row in edit for the caller to post.
void TProgramacaoData::AtualizarTransferenciaPai()
{
    TDataSet &q = qrTransferencia;
    if (intOu(q, "TEM_PARCELA", 0) != 1 || !qrParcelaTransf.active())
        return;
    EditarDataSet(q);
    const int prox = GetProxParcelaWithQrParcelaTransf(intOu(q, "ID"));
    const int colId = F(qrParcelaTransf, "ID").index();
    const int colStatus = F(qrParcelaTransf, "STATUS").index();
    int abertas = 0;
    QVariant valor, vencimento;
    // Rows are read by index, not with first() and next(), so the installment the user stands on
    // stays the current one.
    for (int r = 0; r < qrParcelaTransf.recordCount(); ++r) {
        const QVariant st = qrParcelaTransf.valueAt(r, colStatus);
        if (!st.isNull() && st.toInt() == saAberto)
            ++abertas;
        if (qrParcelaTransf.valueAt(r, colId).toInt() == prox) {
            valor = qrParcelaTransf.valueAt(r, F(qrParcelaTransf, "VALOR").index());
            vencimento = qrParcelaTransf.valueAt(r, F(qrParcelaTransf, "VENCIMENTO").index());
        }
    }
    // With nothing open there is no next installment to copy, so only the status changes and the
    // parent keeps its last value, due date and count.
    if (abertas == 0) {
        F(q, "STATUS").setAsInteger(saQuitado);
        return;
    }
    // An installment added to a settled parent opens it again.
    F(q, "STATUS").setAsInteger(saAberto);
    F(q, "VENCIMENTO").setValue(vencimento);
    F(q, "VALOR").setValue(valor);
    F(q, "QTDE_PARCELAS").setAsInteger(abertas);
}

// Writes the whole edit as one unit. The order matters: pending installment, parent computed from
// the installments, parent posted, all datasets written, and last the occurrences, rebuilt from
// the final row. An exception on the way leaves before Confirmar().
void TProgramacaoData::GravarTransferencia(bool novo)
{
    TransacaoUnica unidade;
    TDataSet &q = qrTransferencia;
    // Completes an installment still being edited, so that the parent's totals below include it.
    if (qrParcelaTransf.active())
        qrParcelaTransf.checkBrowseMode();
    const bool temTransf = temLinha(q);
    if (temTransf) {
        EditarDataSet(q);
        const QDateTime agora = Relogio::Agora();
        if (novo || F(q, "CRIADO").isNull())
            F(q, "CRIADO").setAsDateTime(agora);
        // A new transfer gets the same instant in both columns. A later edit changes ATUALIZADO
        // alone, unless CRIADO was empty and is filled now.
        F(q, "ATUALIZADO").setAsDateTime(novo ? F(q, "CRIADO").asDateTime() : agora);
        AtualizarTransferenciaPai();
        // Covers just this post of a row stamped by hand, and is turned off on both ways out.
        FCarimbosDados = true;
        try {
            q.post();
        } catch (...) {
            FCarimbosDados = false;
            throw;
        }
        FCarimbosDados = false;
    }
    GravarDataSets(DataSetsDaTransferencia());
    if (temTransf)
        AtualizarCacheTransf(q);
    unidade.Confirmar();
}

// Opens the installment dialog or the transfer editor and returns its result: 1 means confirmed,
// and the callers take anything else as not saved. The dialog receives the write as a callback, so
// it can save while it is still open.
int TProgramacaoData::EditarEGravarTransf(bool aParcela, bool Novo)
{
    const TDialogosProgramacao &d = Dialogos();
    bool gravado = false;
    const TDialogosProgramacao::TGravar gravar = [&] {
        GravarTransferencia(Novo);
        // Reached only when the write did not throw, so a failed attempt does not count as saved.
        gravado = true;
    };
    // The result when no dialog of the wanted kind is registered: nothing is written.
    int r = 2;
    if (aParcela && d.ParcelaTransferencia)
        r = d.ParcelaTransferencia(Novo, gravar);
    else if (!aParcela && d.EditorTransferencia)
        r = d.EditorTransferencia(Novo, gravar);
    // For a dialog that confirms without having called the callback. One that did call it must not
    // cause a second write.
    if (r == 1 && !gravado)
        GravarTransferencia(Novo);
    return r;
}

// Opens the editor on a blank transfer due today. Its id is drawn before the editor appears,
// because installments and attachments added there need it. Returns that id, or -1 when the editor
// is not confirmed.
int TProgramacaoData::NovaTransferencia()
{
    const FecharAoFim fim{[this] { FecharEdicaoTransf(); }};
    FecharEdicaoTransf();
    const int id = ConexaoAtual().IdGenerator();
    TDataSet &q = qrTransferencia;
    qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(id));
    q.open();
    q.append();
    F(q, "ID").setAsInteger(id);
    F(q, "STATUS").setAsInteger(saAberto);
    F(q, "VENCIMENTO").setAsDate(Relogio::Hoje());
    F(q, "VALOR").setAsFloat(0);
    F(q, "FREQUENCIA_ID").setAsInteger(1);
    F(q, "PARCELA").setAsInteger(0);
    F(q, "TEM_PARCELA").setAsInteger(0);
    qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(id);
    qrParcelaTransf.open();
    if (EditarEGravarTransf(false, true) != 1)
        return -1;
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, id, QStringLiteral("ID"));
    return id;
}

// Edits a transfer or, when anId is an installment, that installment among its siblings. Returns
// the dialog's result; a row not found or a warning not accepted gives 2 as well. aVencimento is
// the due date the edit was asked for, used only for the warning.
int TProgramacaoData::EditarTransferencia(int anId, const QDate &aVencimento)
{
    const FecharAoFim fim{[this] { FecharEdicaoTransf(); }};
    FecharEdicaoTransf();
    TDataSet &q = qrTransferencia;
    qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(anId));
    q.open();
    if (q.isEmpty())
        return 2;
    const bool parcela = intOu(q, "PARCELA", 0) == 1;
    // A parent's frequency only divided it; an installment is due once.
    const bool repete = !parcela && intOu(q, "TEM_PARCELA", 0) != 1
        && frequencia(intOu(q, "FREQUENCIA_ID", 1))->Repete();
    // The row holds the first due date. A repeating transfer opened from its third occurrence has
    // a later aVencimento, so the user is warned; opened from the first, or without a valid date,
    // it is not. Any answer but 6 gives up before the editor opens.
    if (repete && aVencimento.isValid() && aVencimento > F(q, "VENCIMENTO").asDate() && Confirmar(MsgRepeticao) != 6)
        return 2;
    int paiId = anId;
    if (parcela) {
        // The installment is edited among its siblings, and its parent follows it.
        paiId = intOu(q, "TRANSFERENCIA_ID");
        // Until here the dataset held the installment itself. It is reopened on the parent, which
        // GravarTransferencia recomputes from the installments when the edit is confirmed.
        q.close();
        qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(paiId));
        q.open();
    }
    qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(paiId);
    qrParcelaTransf.open();
    // The installment dialog works on the current row, so the cursor must stand on the one asked
    // for.
    if (parcela && !qrParcelaTransf.locate(QStringLiteral("ID"), anId))
        return 2;
    const int r = EditarEGravarTransf(parcela, false);
    if (r == 1 && qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, parcela ? paiId : anId, QStringLiteral("ID"));
    return r;
}

// Copies a transfer, with its installments if it is divided, and opens the editor on the copy. The
// rows stay in the datasets until the editor confirms, so giving up returns false and leaves no
// copy in the table.
bool TProgramacaoData::DuplicarTransferencia(int anIdParaCopiar)
{
    const FecharAoFim fim{[this] { FecharEdicaoTransf(); }};
    FecharEdicaoTransf();
    TDataSet &q = qrTransferencia;
    qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(anIdParaCopiar));
    q.open();
    if (q.isEmpty())
        return false;
    // The original is taken into memory because the same datasets are about to be reopened for the
    // copy.
    const QVariantMap origem = lerLinha(q, ColunasCopiaTransf);
    q.close();
    const bool pai = origem.value(QStringLiteral("TEM_PARCELA")).toInt() == 1;
    QList<QVariantMap> parcelas;
    if (pai) {
        qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(anIdParaCopiar);
        qrParcelaTransf.open();
        for (qrParcelaTransf.first(); !qrParcelaTransf.eof(); qrParcelaTransf.next())
            parcelas << lerLinha(qrParcelaTransf, ColunasCopiaTransf);
        qrParcelaTransf.close();
    }

    const int id = ConexaoAtual().IdGenerator();
    const QDateTime agora = Relogio::Agora();
    qrTransferencia.MacroByName(QStringLiteral("Condition1")).setValue(condicaoId(id));
    q.open();
    q.append();
    escrever(q, origem);
    F(q, "ID").setAsInteger(id);
    // The copy is a new transfer to make, whatever became of the original.
    F(q, "STATUS").setAsInteger(saAberto);
    // A copy of an installment is a transfer of its own, not another child of the parent.
    if (origem.value(QStringLiteral("PARCELA")).toInt() == 1) {
        F(q, "TRANSFERENCIA_ID").clear();
        F(q, "NUM_PARCELA").clear();
        F(q, "QTDE_PARCELAS").setAsInteger(0);
        F(q, "FREQUENCIA_ID").setAsInteger(1);
    }
    F(q, "CRIADO").setAsDateTime(agora);
    F(q, "ATUALIZADO").setAsDateTime(agora);
    FCarimbosDados = true;
    try {
        q.post();
    } catch (...) {
        FCarimbosDados = false;
        throw;
    }
    FCarimbosDados = false;

    qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(id);
    qrParcelaTransf.open();
    // The fixed values are set after escrever, since STATUS and TRANSFERENCIA_ID are among the
    // copied columns and would otherwise still be those of the original. Numbers, values and due
    // dates stay as they were.
    for (const QVariantMap &p : std::as_const(parcelas)) {
        qrParcelaTransf.append();
        escrever(qrParcelaTransf, p);
        F(qrParcelaTransf, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        F(qrParcelaTransf, "STATUS").setAsInteger(saAberto);
        F(qrParcelaTransf, "TRANSFERENCIA_ID").setAsInteger(id);
        qrParcelaTransf.post();
    }
    if (pai) {
        EditarDataSet(q);
        // A parent's count is of its open installments, and here all are open again. An original
        // of 5 with 3 settled holds 2, while its copy must hold 5.
        F(q, "QTDE_PARCELAS").setAsInteger(int(parcelas.size()));
        FCarimbosDados = true;
        q.post();
        FCarimbosDados = false;
    }
    if (EditarEGravarTransf(false, true) != 1)
        return false;
    if (qrListProgramacao.active())
        ReabrirLocalizar(qrListProgramacao, id, QStringLiteral("ID"));
    return true;
}

// Turns the current transfer into a parent and appends its n installments. Only the datasets
// change; the table follows when the edit is confirmed through GravarTransferencia.
void TProgramacaoData::CriarParcelasTransf(int n, Money aTotal, const QDate &aPrimeiroVencimento)
{
    // Also protects what follows: the first value is read from the list without checking that
    // there is one.
    if (n < 1)
        return;
    TDataSet &q = qrTransferencia;
    const QList<Money> valores = DividirEmParcelas(aTotal, n);
    const std::shared_ptr<TFrequencia> freq = frequencia(intOu(q, "FREQUENCIA_ID", 1));
    EditarDataSet(q);
    F(q, "TEM_PARCELA").setAsInteger(1);
    F(q, "QTDE_PARCELAS").setAsInteger(n);
    // The parent shows the first installment's value, not the total, in line with what
    // AtualizarTransferenciaPai computes later.
    F(q, "VALOR").setAsMoney(valores.constFirst());
    F(q, "VENCIMENTO").setAsDate(aPrimeiroVencimento);
    int id = intOu(q, "ID", 0);
    if (id <= 0) {
        id = ConexaoAtual().IdGenerator();
        F(q, "ID").setAsInteger(id);
    }
    // Rows of another transfer must not receive these installments, so the dataset is reopened
    // unless it already stands on this id.
    if (!qrParcelaTransf.active()
        || qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).value().toInt() != id) {
        qrParcelaTransf.close();
        qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(id);
        qrParcelaTransf.open();
    }
    qrParcelaTransf.checkBrowseMode();
    const QString base = F(q, "DESCRICAO").asString();
    // Read once from the parent for all installments. The account names go along with the ids so
    // that the new rows show them without being read back.
    const QVariantMap doPai = lerLinha(q, {"CONTA_DE_ID", "CONTA_PARA_ID", "CONTA_DE_NOME", "CONTA_PARA_NOME",
                                           "BAIXA_AUTOMATICA", "NUMERO", "RESPONSAVEL_ID"});
    const QDateTime agora = Relogio::Agora();
    QDate venc = aPrimeiroVencimento;
    // Each disableControls needs its enableControls, on the exception path too, or the bound
    // controls would stop following the dataset.
    qrParcelaTransf.disableControls();
    try {
        for (int i = 1; i <= n; ++i) {
            qrParcelaTransf.append();
            escrever(qrParcelaTransf, doPai);
            F(qrParcelaTransf, "ID").setAsInteger(ConexaoAtual().IdGenerator());
            F(qrParcelaTransf, "NUM_PARCELA").setAsInteger(i);
            F(qrParcelaTransf, "QTDE_PARCELAS").setAsInteger(n);
            F(qrParcelaTransf, "VALOR").setAsMoney(valores[i - 1]);
            // Installment 1 gets aPrimeiroVencimento itself, as venc advances only after it is
            // stored. The date computed after the last one is not used.
            F(qrParcelaTransf, "VENCIMENTO").setAsDate(venc);
            F(qrParcelaTransf, "STATUS").setAsInteger(saAberto);
            F(qrParcelaTransf, "TEM_PARCELA").setAsInteger(0);
            F(qrParcelaTransf, "TRANSFERENCIA_ID").setAsInteger(id);
            F(qrParcelaTransf, "DESCRICAO").setAsString(descricaoParcela(base, i, n));
            if (F(qrParcelaTransf, "BAIXA_AUTOMATICA").isNull())
                F(qrParcelaTransf, "BAIXA_AUTOMATICA").setAsInteger(0);
            F(qrParcelaTransf, "CRIADO").setAsDateTime(agora);
            F(qrParcelaTransf, "ATUALIZADO").setAsDateTime(agora);
            // Each date steps from the one before, as the user's frequency does.
            venc = freq->ProximoVencimento(venc);
            qrParcelaTransf.post();
        }
    } catch (...) {
        qrParcelaTransf.enableControls();
        throw;
    }
    qrParcelaTransf.enableControls();
}

// Appends one installment and leaves it in insert, for the user to complete. GravarTransferencia
// posts it if it is still pending at the time of saving.
void TProgramacaoData::AddParcelaTransf()
{
    TDataSet &q = qrTransferencia;
    int id = intOu(q, "ID", 0);
    if (id <= 0) {
        EditarDataSet(q);
        id = ConexaoAtual().IdGenerator();
        F(q, "ID").setAsInteger(id);
    }
    if (!qrParcelaTransf.active()) {
        qrParcelaTransf.paramByName(QStringLiteral("pTransfID")).setValue(id);
        qrParcelaTransf.open();
    }
    // Posts a row still being edited, so that its number counts below and the append starts from a
    // clean state.
    qrParcelaTransf.checkBrowseMode();
    // The highest number in the file and in the rows shown: a number freed by a deletion is
    // never given twice.
    int maior = ConsultarValor(SqlMaxNumParcelaTransf, {{QStringLiteral("id"), id}}).toInt();
    const int colNum = F(qrParcelaTransf, "NUM_PARCELA").index();
    // If the table goes up to 5 and the user has removed 5 on screen without saving, the rows end
    // at 4 and the new one gets 6. With two unsaved rows 6 and 7 it gets 8.
    for (int r = 0; r < qrParcelaTransf.recordCount(); ++r)
        maior = std::max(maior, qrParcelaTransf.valueAt(r, colNum).toInt());
    const QVariantMap doPai =
        lerLinha(q, {"CONTA_DE_ID", "CONTA_PARA_ID", "CONTA_DE_NOME", "CONTA_PARA_NOME", "NUMERO", "RESPONSAVEL_ID"});
    qrParcelaTransf.append();
    escrever(qrParcelaTransf, doPai);
    F(qrParcelaTransf, "VALOR").setAsFloat(0);
    F(qrParcelaTransf, "VENCIMENTO").setAsDate(Relogio::Hoje());
    F(qrParcelaTransf, "TRANSFERENCIA_ID").setAsInteger(id);
    F(qrParcelaTransf, "NUM_PARCELA").setAsInteger(maior + 1);
    // The parent's count as it stands, without the new row; the parent's own figure is recounted
    // when the transfer is written.
    F(qrParcelaTransf, "QTDE_PARCELAS").setAsInteger(intOu(q, "QTDE_PARCELAS", 0));
}
