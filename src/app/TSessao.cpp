#include "app/TSessao.h"

namespace {
TSessao SessaoDoPrograma;
}

// Exists before any program body runs, as the session object did at unit initialisation.
TSessao *Sessao = &SessaoDoPrograma;

void TSessao::Initialize()
{
    if (!Sessao)
        Sessao = &SessaoDoPrograma;
}
