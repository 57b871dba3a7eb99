/*
 * Creates, edits, deletes, lists and counts the tasks of table TAREFAS. To edit, abrirTarefa loads
 * one row into qrTarefas, editar shows the dialog until it is cancelled or SalvarTarefa succeeds,
 * then descartar closes the query and the list is reopened on that task. Changes wait in cached
 * updates until they are written, and an exception on the way drops them before it is passed on.
 * The dialogs are held once for the whole program, not per instance.
 */
#include "contacts/TTarefasData.h"

#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "data/Abort.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"

#include <QDateTime>

TTarefasData *TarefasData = nullptr;

namespace {

TDialogosTarefas g_dialogos;

// SOL_NOME is loaded for display only; the insert and update statements below leave it out.
const QString SqlTarefa = QStringLiteral(
    "select  tar.id, tar.usuario_id, tar.descricao, tar.status,  tar.previsao, tar.conclusao, tar.criado, "
    "tar.atualizado,  tar.tipo_rel, tar.rel_id, tar.observacoes,  tar.solicitante_id, tar.sol_nome  "
    "from tarefas tar  where  tar.id = :pId");

const QString SqlInsertTarefa = QStringLiteral(
    "insert into TAREFAS\n"
    "  (ATUALIZADO, CONCLUSAO, CRIADO, DESCRICAO, ID, OBSERVACOES, PREVISAO, REL_ID, STATUS, TIPO_REL,\n"
    "   USUARIO_ID, SOLICITANTE_ID)\n"
    "values\n"
    "  (:ATUALIZADO, :CONCLUSAO, :CRIADO, :DESCRICAO, :ID, :OBSERVACOES, :PREVISAO, :REL_ID, :STATUS, :TIPO_REL,\n"
    "   :USUARIO_ID, :SOLICITANTE_ID)");

// The row is found by the ID it had when loaded, so OLD_ID and not ID belongs in the condition.
const QString SqlModifyTarefa = QStringLiteral(
    "update TAREFAS set\n"
    "  ATUALIZADO = :ATUALIZADO, CONCLUSAO = :CONCLUSAO, CRIADO = :CRIADO, DESCRICAO = :DESCRICAO,\n"
    "  OBSERVACOES = :OBSERVACOES, PREVISAO = :PREVISAO, REL_ID = :REL_ID, STATUS = :STATUS,\n"
    "  TIPO_REL = :TIPO_REL, USUARIO_ID = :USUARIO_ID, SOLICITANTE_ID = :SOLICITANTE_ID\n"
    "where ID = :OLD_ID");

const QString SqlDeleteTarefa = QStringLiteral("delete from TAREFAS where ID = :OLD_ID");

// The requester's name is read from TAREFAS itself: this program keeps no users table.
const QString SqlListTarefas = QStringLiteral(
    "select tar.ID, tar.USUARIO_ID, tar.DESCRICAO, tar.STATUS, tar.PREVISAO, tar.CONCLUSAO, tar.CRIADO,\n"
    "  tar.ATUALIZADO, tar.TIPO_REL, tar.REL_ID, tar.OBSERVACOES, tar.SOLICITANTE_ID,\n"
    "  %SolNomeFld as SOL_NOME\n"
    "from TAREFAS tar\n"
    "  %SolNomeJoin \n"
    "where %Condition1 \n"
    "order by tar.ID");

const QString SqlQtdeTarefas = QStringLiteral(
    "select count( tar.id ) as QTDE\n"
    "from TAREFAS tar\n"
    "where tar.STATUS = 0 and %Condition1");

// In SQL a null STATUS fails this comparison as well, so such a task appears only in the full
// list.
const QString CondSemConcluidas = QStringLiteral("tar.Status <> 2");
// True for every row; it keeps the where clause valid when nothing is to be filtered.
const QString CondTodas = QStringLiteral("0=0");

TField &campo(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

// Closes the task query, dropping whatever was not written.
void descartar(TDataSet &ds)
{
    if (!ds.active())
        return;
    // The open edit is cancelled first, then the posted but unwritten rows are dropped, and only
    // then is the query closed.
    if (ds.state() == dsEdit || ds.state() == dsInsert)
        ds.cancel();
    ds.cancelUpdates();
    ds.close();
}

} // namespace

QString StatusTarefaEditor(int aStatus)
{
    switch (aStatus) {
    case stNova: return QStringLiteral("Nova");
    case stEmAndamento: return QStringLiteral("Em andamento");
    case stConcluida: return QStringLiteral("Concluída");
    case stAceita: return QStringLiteral("Aceita");
    case stRecusada: return QStringLiteral("Recusada");
    default: return QString();
    }
}

QString StatusTarefaLista(int aStatus)
{
    // Only these two texts differ from the editor's; other values, unknown ones included, take its
    // answer.
    switch (aStatus) {
    case stNova: return QStringLiteral("Novo");
    case stConcluida: return QStringLiteral("Concluído");
    default: return StatusTarefaEditor(aStatus);
    }
}

TTarefasData::TTarefasData(QObject *parent)
    : QObject(parent), qrTarefas(new TIBQuery(this)), qrListTarefas(new THIBQuery(this)),
      qrQtdeTarefas(new THIBQuery(this))
{
    setObjectName(QStringLiteral("TTarefasData"));

    updtTarefas = TUpdateSQL(SqlInsertTarefa, SqlModifyTarefa, SqlDeleteTarefa);
    qrTarefas->setObjectName(QStringLiteral("qrTarefas"));
    qrTarefas->setSQL(SqlTarefa);
    qrTarefas->setUpdateObject(&updtTarefas);
    qrTarefas->setCachedUpdates(true);
    qrTarefas->beforePost = [](TDataSet &ds) {
        // Every new task is saved as new, whatever the editor showed; a new row posted
        // again after a failed save is still new.
        if (ds.updateStatus() == usInserted)
            campo(ds, "STATUS").setAsInteger(stNova);
        // This replaces the ID novaTarefa filled in, so the final ID is known only after posting.
        // A row posted again is no longer in dsInsert and keeps its ID.
        if (ds.state() == dsInsert)
            campo(ds, "ID").setAsInteger(ConexaoAtual().IdGenerator());
    };

    qrListTarefas->setObjectName(QStringLiteral("qrListTarefas"));
    qrListTarefas->setHSQL(SqlListTarefas);
    // These two macros are set once; only Condition1 changes from one opening to the next.
    qrListTarefas->MacroByName(QStringLiteral("SolNomeFld")).setAsString(QStringLiteral("tar.sol_nome"));
    qrListTarefas->MacroByName(QStringLiteral("SolNomeJoin")).setAsString(QString());
    qrListTarefas->afterOpen = [](TDataSet &ds) {
        campo(ds, "PREVISAO").setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        campo(ds, "DESCRICAO").setDisplayLabel(QStringLiteral("Tarefa"));
        campo(ds, "STATUS").setDisplayLabel(QStringLiteral("Situação"));
        campo(ds, "PREVISAO").setDisplayLabel(QStringLiteral("Previsão"));
    };

    qrQtdeTarefas->setObjectName(QStringLiteral("qrQtdeTarefas"));
    qrQtdeTarefas->setHSQL(SqlQtdeTarefas);
    TarefasData = this;
}

TTarefasData::~TTarefasData()
{
    if (TarefasData == this)
        TarefasData = nullptr;
}

void TTarefasData::SetDialogos(const TDialogosTarefas &aDialogos) { g_dialogos = aDialogos; }

const TDialogosTarefas &TTarefasData::Dialogos() { return g_dialogos; }

void TTarefasData::abrirTarefa(int anId)
{
    // Leftovers of an earlier task must go before the parameter changes and the query is opened
    // again.
    descartar(*qrTarefas);
    qrTarefas->paramByName(QStringLiteral("pId")).setAsInteger(anId);
    qrTarefas->open();
}

int TTarefasData::editar(bool Novo)
{
    // Each failed save brings the dialog back on the same row, so the user can correct it or
    // cancel.
    for (;;) {
        const int resposta = g_dialogos.ShowTarefa ? g_dialogos.ShowTarefa(Novo) : int(kit::mrCancel);
        // Three answers lead to a save; any other one leaves at once with nothing written here.
        if (resposta != kit::mrOk && resposta != kit::mrYes && resposta != kit::mrNo)
            return resposta;
        if (resposta != kit::mrOk) {
            // The dialog may have posted the row already, so it is put back into edit state before
            // STATUS is set. On a new task beforePost turns this status into stNova again.
            EditarDataSet(*qrTarefas);
            campo(*qrTarefas, "STATUS").setAsInteger(resposta == kit::mrYes ? stAceita : stRecusada);
        }
        if (SalvarTarefa())
            return resposta;
    }
}

int TTarefasData::novaTarefa(const QString &aDescricao, bool ComOrigem, int aTipoRel, int aRelId)
{
    // The id -1 is meant to match no task, giving an open, empty set to append to.
    abrirTarefa(-1);
    try {
        qrTarefas->append();
        campo(*qrTarefas, "ID").setAsInteger(ConexaoAtual().IdGenerator());
        campo(*qrTarefas, "STATUS").setAsInteger(stNova);
        if (!aDescricao.isEmpty())
            AtribuirTextoLimitado(campo(*qrTarefas, "DESCRICAO"), aDescricao);
        // Set before the dialog opens, so SalvarTarefa finds it filled and keeps this time.
        campo(*qrTarefas, "CRIADO").setAsDateTime(QDateTime::currentDateTime());
        // Without an origin both columns stay null; the zeros passed by AdicionarTarefa are not
        // stored.
        if (ComOrigem) {
            campo(*qrTarefas, "TIPO_REL").setAsInteger(aTipoRel);
            campo(*qrTarefas, "REL_ID").setAsInteger(aRelId);
        }
        const int resposta = editar(true);
        // A cancelled editor leaves no row: the locate finds nothing.
        const int id = qrTarefas->state() != dsInsert && qrTarefas->isEmpty() ? 0 : campo(*qrTarefas, "ID").asInteger();
        // Closes the query, so the ID had to be read before this point.
        descartar(*qrTarefas);
        ReabrirLocalizar(*qrListTarefas, id, QStringLiteral("ID"));
        return resposta;
    } catch (...) {
        descartar(*qrTarefas);
        throw;
    }
}

int TTarefasData::AdicionarTarefa(const QString &aDescricao) { return novaTarefa(aDescricao, false, 0, 0); }

int TTarefasData::AdicionarTarefaDeOrigem(int aTipoRel, int aRelId, const QString &aDescricao)
{
    return novaTarefa(aDescricao, true, aTipoRel, aRelId);
}

int TTarefasData::EditarTarefa(int anId)
{
    abrirTarefa(anId);
    try {
        // An unknown task gives mrNone without showing the dialog or reopening the list.
        if (qrTarefas->isEmpty()) {
            qrTarefas->close();
            return kit::mrNone;
        }
        const int resposta = editar(false);
        descartar(*qrTarefas);
        // The list is reopened after a cancelled dialog too.
        ReabrirLocalizar(*qrListTarefas, anId, QStringLiteral("ID"));
        return resposta;
    } catch (...) {
        descartar(*qrTarefas);
        throw;
    }
}

bool TTarefasData::ExcluirTarefa(int anId)
{
    abrirTarefa(anId);
    try {
        if (qrTarefas->isEmpty()) {
            qrTarefas->close();
            return false;
        }
        // With cached updates this only marks the row as deleted; GravarDataSet is the step that
        // writes it.
        qrTarefas->deleteRecord();
        GravarDataSet(*qrTarefas);
        qrTarefas->close();
    } catch (...) {
        descartar(*qrTarefas);
        throw;
    }
    // The list is refreshed with -1 because the deleted task can no longer be located.
    ReabrirLocalizar(*qrListTarefas, -1, QStringLiteral("ID"));
    return true;
}

bool TTarefasData::SalvarTarefa()
{
    // With no task open there is nothing to save, which counts as success.
    if (!qrTarefas->active())
        return true;
    const TDataSetState estado = qrTarefas->state();
    // A row the editor already posted still gets its stamps.
    const bool alterada = estado == dsEdit || estado == dsInsert
                       || (!qrTarefas->isEmpty() && qrTarefas->updateStatus() != usUnmodified);
    // An untouched row skips this block, so saving without changes leaves ATUALIZADO as it was.
    if (alterada) {
        EditarDataSet(*qrTarefas);
        const QDateTime agora = QDateTime::currentDateTime();
        TField &criado = campo(*qrTarefas, "CRIADO");
        // Filled only when null, so later edits keep the creation time.
        if (criado.isNull())
            criado.setAsDateTime(agora);
        campo(*qrTarefas, "ATUALIZADO").setAsDateTime(agora);
    }
    // Both handlers return false, which makes editar show the dialog again. EAbort is caught first
    // so that it ends silently, while other errors are shown to the user.
    try {
        GravarDataSet(*qrTarefas);
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MostrarErro(QString::fromUtf8(e.what()));
        return false;
    }
}

void TTarefasData::AbrirListaTarefas(bool ExibirConcluidos)
{
    qrListTarefas->close();
    qrListTarefas->MacroByName(QStringLiteral("Condition1")).setAsString(ExibirConcluidos ? CondTodas : CondSemConcluidas);
    qrListTarefas->open();
}

int TTarefasData::TarefasAbertas()
{
    qrQtdeTarefas->close();
    // The statement already restricts the count to STATUS = 0, so the macro adds no further
    // filter.
    qrQtdeTarefas->MacroByName(QStringLiteral("Condition1")).setAsString(CondTodas);
    qrQtdeTarefas->open();
    // A count yields one row even when no task matches, so no test for an empty result is needed
    // and the answer is then 0.
    const int qtde = qrQtdeTarefas->fieldByName(QStringLiteral("QTDE")).asInteger();
    qrQtdeTarefas->close();
    return qtde;
}
