/*
 * Passes payee lookups on to the global ClienteData; the controller created last is published in
 * PessoasController.
 */
#include "contacts/TPessoasController.h"

#include "base/CursorOcupado.h"
#include "contacts/TClienteData.h"
#include "contacts/TPessoa.h"


TPessoasController *PessoasController = nullptr;

TPessoasController::TPessoasController(QObject *parent) : QObject(parent) { PessoasController = this; }

TPessoasController::~TPessoasController()
{
    if (PessoasController == this)
        PessoasController = nullptr;
}

std::unique_ptr<TPessoa> TPessoasController::PessoaById(int anId)
{
    const CursorOcupado cursor;
    // Without a client data module the answer is nullptr, like an unknown payee.
    return ClienteData ? ClienteData->FindPessoa(anId) : nullptr;
}
