#pragma once
// The schedules controller: one entry point per schedule operation for the other
// subsystems, each forwarding to TProgramacaoData or opening a dialog first.

#include "schedules/TznAgendamento.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class TBaixaAg;
namespace fb {
class Transaction;
}

// The dialogs the controller opens itself, installed by the screen tier (tests install
// stand-ins); a missing one counts as cancelled.
struct TDialogosAgendamentos
{
    // The bulk settlement of the schedules: 1 and a new settlement (the caller's) when
    // confirmed, 2 otherwise.
    std::function<int(const TListaAgendamentos &aAgendamentos, std::unique_ptr<TBaixaAg> &aBaixa)> BaixarVariasProg;
    // The list window of the schedules, each to be opened in the schedule editor.
    std::function<void(const TListaAgendamentos &aAgendamentos)> ConsAgendamentos;
    // The group editor on the group, writing its new schedules as the user makes them in
    // aTransacao (the group's own, which it neither commits nor rolls back): 1 confirmed,
    // anything else cancelled. An error that ends it reaches the caller.
    std::function<int(TznGrupoAgendamentos &aGrupo, fb::Transaction &aTransacao)> RateioAgendamentos;
};

class TAgendamentosController : public QObject
{
    Q_OBJECT
public:
    explicit TAgendamentosController(QObject *parent = nullptr);
    ~TAgendamentosController() override;

    static void SetDialogos(const TDialogosAgendamentos &aDialogos);
    static const TDialogosAgendamentos &Dialogos();

    // Schedules as objects, the caller's to keep (none for an unknown id, an empty list for
    // an empty one).
    std::unique_ptr<TznAgendamento> AgendamentoByID(int anId);
    TListaAgendamentos AgendamentosDeOrigem(int anOrigem, int anOrigemId);
    TListaAgendamentos AgendamentosList(const QList<int> &anIdList);
    // The open schedules among the ids become due on the date.
    bool AlterarVencimento(const QList<int> &anIds, const QDate &aNovoVencimento);
    // Several open one-offs or installments of one kind settled with one transaction through
    // the bulk-settlement dialog; any other list is refused before the dialog (false, nothing
    // written). True when the settlement was written; database errors reach the caller with
    // nothing written.
    bool BaixarAgendamentos(const TListaAgendamentos &aList);
    // The schedules listed in their order, the caller keeping the list.
    void VerAgendamentos(const TListaAgendamentos &aList);

    // Groups of schedules, through the group editor. Whatever the editor wrote lands with
    // the group on "OK" or, cancelled or ended by an error (shown), none of it does.
    // A new group made from the origin schedules (moved into it), returned in both cases.
    std::unique_ptr<TznGrupoAgendamentos> NewGrupoAgendamentos(TListaAgendamentos anAgsOrigem);
    // True when the group was confirmed and written; false for none.
    bool EditGrupoAgendamentos(TznGrupoAgendamentos *aGrupoAg);
    // The group in which the schedule is new or origin, the caller's; none when it has none.
    std::unique_ptr<TznGrupoAgendamentos> GrupoDeAgendamentosDeAg(int anAgendamentoId);
    // The schedule's group, when it has one, through the editor; false in every case (its
    // callers ignore the answer).
    bool EditGrupoAgendamentosDeAg(int anAgendamentoId);

private:
    bool EditarGrupo(TznGrupoAgendamentos &aGrupo, bool aNovo);
};

// The one global instance (set while a TAgendamentosController exists).
extern TAgendamentosController *AgendamentosController;
