#include "schedules/TAgendamentosController.h"

TAgendamentosController *AgendamentosController = nullptr;

namespace {
TDialogosAgendamentos g_dialogos;
}

TAgendamentosController::TAgendamentosController(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TAgendamentosController"));
    AgendamentosController = this;
}

TAgendamentosController::~TAgendamentosController()
{
    if (AgendamentosController == this)
        AgendamentosController = nullptr;
}

void TAgendamentosController::SetDialogos(const TDialogosAgendamentos &aDialogos) { g_dialogos = aDialogos; }

const TDialogosAgendamentos &TAgendamentosController::Dialogos() { return g_dialogos; }
