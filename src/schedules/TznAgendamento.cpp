/*
 * Creates a schedule through TznEntity and then sets its kind over the default taCReceber; a group
 * gets an empty list for its new schedules from Initialize.
 */
#include "schedules/TznAgendamento.h"

#include "accounts/TCentroDeCusto.h"
#include "accounts/TConta.h"
#include "accounts/TFrequencia.h"
#include "accounts/TPlanoDeConta.h"

TznAgendamento::TznAgendamento() = default;
TznAgendamento::~TznAgendamento() = default;

std::unique_ptr<TznAgendamento> TznAgendamento::Create(int anId, TznTipoAgendamento aTipo)
{
    std::unique_ptr<TznAgendamento> ag = TznEntity::Create<TznAgendamento>(anId);
    ag->Tipo = aTipo;
    return ag;
}

void TznGrupoAgendamentos::Initialize() { AgendamentosNovos = std::make_unique<TListaAgendamentos>(); }
