/*
 * Passes an account lookup on to ContaData with the busy cursor held for the call, giving null
 * while ContaData is unset; the controller built last becomes the global.
 */
#include "accounts/TContasController.h"

#include "accounts/TConta.h"
#include "accounts/TContaData.h"
#include "base/CursorOcupado.h"


TContasController *ContasController = nullptr;

TContasController::TContasController(QObject *parent) : QObject(parent)
{
    ContasController = this;
}

TContasController::~TContasController()
{
    if (ContasController == this)
        ContasController = nullptr;
}

std::unique_ptr<TConta> TContasController::ContaById(int anId)
{
    const CursorOcupado cursor;
    return ContaData ? ContaData->FindConta(anId) : nullptr;
}
