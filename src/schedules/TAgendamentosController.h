#pragma once
// The schedules controller: one entry point per schedule operation for the other
// subsystems, each forwarding to TProgramacaoData.

#include <QObject>

// The dialogs the controller opens itself, installed by the screen tier (tests install
// stand-ins); a missing one counts as cancelled.
struct TDialogosAgendamentos
{
};

class TAgendamentosController : public QObject
{
    Q_OBJECT
public:
    explicit TAgendamentosController(QObject *parent = nullptr);
    ~TAgendamentosController() override;

    static void SetDialogos(const TDialogosAgendamentos &aDialogos);
    static const TDialogosAgendamentos &Dialogos();
};

// The one global instance (set while a TAgendamentosController exists).
extern TAgendamentosController *AgendamentosController;
