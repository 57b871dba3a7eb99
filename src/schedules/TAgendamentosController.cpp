/*
 * Gives the other subsystems one object through which to read, postpone, settle and group
 * schedules. Reads pass straight to the global ProgramacaoData and come back empty while there is
 * none. Settling and group editing first run a function from g_dialogos and go on only when it
 * returns 1. A group edit owns its transaction from start to commit, so what the dialog wrote and
 * the group's own insert or update land together or not at all.
 */
#include "schedules/TAgendamentosController.h"

#include "accounts/TBaixaAg.h"
#include "base/CursorOcupado.h"
#include "base/Protegido.h"
#include "base/znDialogs.h"
#include "data/TConnection.h"
#include "data/fb/FbTransaction.h"
#include "schedules/TProgramacaoData.h"

TAgendamentosController *AgendamentosController = nullptr;

namespace {
// One set for the whole program rather than one per controller, so it can be installed before a
// controller exists and it outlives each of them.
TDialogosAgendamentos g_dialogos;
const QString MsgBaixaEfetuada = QStringLiteral("Baixa de agendamentos efetuada com sucesso!");
} // namespace

TAgendamentosController::TAgendamentosController(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TAgendamentosController"));
    AgendamentosController = this;
}

TAgendamentosController::~TAgendamentosController()
{
    // A controller built later may have taken the global over; this one clears it only while it is
    // still the one registered.
    if (AgendamentosController == this)
        AgendamentosController = nullptr;
}

void TAgendamentosController::SetDialogos(const TDialogosAgendamentos &aDialogos) { g_dialogos = aDialogos; }

const TDialogosAgendamentos &TAgendamentosController::Dialogos() { return g_dialogos; }

std::unique_ptr<TznAgendamento> TAgendamentosController::AgendamentoByID(int anId)
{
    return ProgramacaoData ? ProgramacaoData->FindAgendamento(anId) : nullptr;
}

TListaAgendamentos TAgendamentosController::AgendamentosDeOrigem(int anOrigem, int anOrigemId)
{
    return ProgramacaoData ? ProgramacaoData->FindAgendamentosDeOrigem(anOrigem, anOrigemId) : TListaAgendamentos();
}

TListaAgendamentos TAgendamentosController::AgendamentosList(const QList<int> &anIdList)
{
    // An empty list is answered here, without a query and without the busy cursor.
    if (!ProgramacaoData || anIdList.isEmpty())
        return {};
    const CursorOcupado cursor;
    return ProgramacaoData->FindAgendamentos(anIdList);
}

bool TAgendamentosController::AlterarVencimento(const QList<int> &anIds, const QDate &aNovoVencimento)
{
    return ProgramacaoData && ProgramacaoData->AlterarVencimentos(anIds, aNovoVencimento);
}

bool TAgendamentosController::BaixarAgendamentos(const TListaAgendamentos &aList)
{
    if (!ProgramacaoData || aList.empty())
        return false;
    // Repeating schedules, parents, settled ones or a mix of kinds would be closed wrongly by
    // one transaction: the list must be what the schedules screen offers, as the file has it.
    QList<int> ids;
    for (const auto &ag : aList) {
        if (!ag || ag->Tipo != aList.front()->Tipo)
            return false;
        ids << ag->ID();
    }
    if (!ProgramacaoData->BaixaEmLotePermitida(ids))
        return false;
    // A copy of the function, so that installing other dialogs while this one is open does not
    // destroy the code that is running.
    const auto dialogo = Dialogos().BaixarVariasProg;
    std::unique_ptr<TBaixaAg> baixa;
    // An answer of 1 without a settlement object counts as cancelled too, since there would be
    // nothing to write.
    if (!dialogo || dialogo(aList, baixa) != 1 || !baixa)
        return false;
    bool r = false;
    {
        // The inner block ends the busy cursor before the success message waits for the user.
        const CursorOcupado cursor;
        r = ProgramacaoData->BaixarAgendamento(*baixa);
    }
    if (r)
        InformationDialog(MsgBaixaEfetuada, QString(), QStringLiteral("OK"), QString());
    return r;
}

void TAgendamentosController::VerAgendamentos(const TListaAgendamentos &aList)
{
    if (const auto dialogo = Dialogos().ConsAgendamentos)
        dialogo(aList);
}

std::unique_ptr<TznGrupoAgendamentos> TAgendamentosController::NewGrupoAgendamentos(TListaAgendamentos anAgsOrigem)
{
    std::unique_ptr<TznGrupoAgendamentos> grupo = TznEntity::Create<TznGrupoAgendamentos>();
    // The group owns the origin list from here on. The result of EditarGrupo is dropped because
    // the caller receives the group whether or not it was written.
    grupo->AgendamentosOrigem = std::make_unique<TListaAgendamentos>(std::move(anAgsOrigem));
    EditarGrupo(*grupo, true);
    return grupo;
}

bool TAgendamentosController::EditGrupoAgendamentos(TznGrupoAgendamentos *aGrupoAg)
{
    return aGrupoAg && EditarGrupo(*aGrupoAg, false);
}

std::unique_ptr<TznGrupoAgendamentos> TAgendamentosController::GrupoDeAgendamentosDeAg(int anAgendamentoId)
{
    return ProgramacaoData ? ProgramacaoData->FindGrupoAgendamentosDeAg(anAgendamentoId) : nullptr;
}

bool TAgendamentosController::EditGrupoAgendamentosDeAg(int anAgendamentoId)
{
    if (std::unique_ptr<TznGrupoAgendamentos> grupo = GrupoDeAgendamentosDeAg(anAgendamentoId))
        EditGrupoAgendamentos(grupo.get());
    return false;
}

bool TAgendamentosController::EditarGrupo(TznGrupoAgendamentos &aGrupo, bool aNovo)
{
    const auto dialogo = Dialogos().RateioAgendamentos;
    if (!ProgramacaoData || !dialogo)
        return false;
    // The editor writes the parts as the user makes them, in a transaction of the group's own
    // that only this routine ends: the schedule editor it may open commits the shared one,
    // and a unit open over the dialog would swallow that editor's own save.
    fb::Transaction tr(ConexaoAtual().Database(),
                       fb::TransactionParams::fromWords({"read_committed", "rec_version", "nowait"}));
    try {
        tr.start();
        if (dialogo(aGrupo, tr) != 1) {
            tr.rollback();
            return false;
        }
        if (aNovo)
            ProgramacaoData->InsertGrupoProgramacao(aGrupo, &tr);
        else
            ProgramacaoData->UpdateGrupoProgramacao(aGrupo, &tr);
        tr.commit();
    } catch (const std::exception &e) {
        try {
            // When start itself failed there is no active transaction to roll back.
            if (tr.isActive())
                tr.rollback();
        } catch (const std::exception &) {
            // The error that ended the group is the one to show.
        }
        kit::MostrarFalha(e);
        return false;
    }
    return true;
}
