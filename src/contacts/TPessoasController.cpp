#include "contacts/TPessoasController.h"

TPessoasController *PessoasController = nullptr;

TPessoasController::TPessoasController(QObject *parent) : QObject(parent) { PessoasController = this; }

TPessoasController::~TPessoasController()
{
    if (PessoasController == this)
        PessoasController = nullptr;
}
