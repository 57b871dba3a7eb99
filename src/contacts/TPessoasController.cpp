#include "contacts/TPessoasController.h"

#include "contacts/TClienteData.h"
#include "contacts/TPessoa.h"

#include <QCursor>
#include <QGuiApplication>

TPessoasController *PessoasController = nullptr;

namespace {
// The busy cursor for the lifetime of the object, restored also when an error passes.
struct CursorOcupado
{
    CursorOcupado()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CursorOcupado()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    CursorOcupado(const CursorOcupado &) = delete;
    CursorOcupado &operator=(const CursorOcupado &) = delete;
};
} // namespace

TPessoasController::TPessoasController(QObject *parent) : QObject(parent) { PessoasController = this; }

TPessoasController::~TPessoasController()
{
    if (PessoasController == this)
        PessoasController = nullptr;
}

std::unique_ptr<TPessoa> TPessoasController::PessoaById(int anId)
{
    const CursorOcupado cursor;
    return ClienteData ? ClienteData->FindPessoa(anId) : nullptr;
}
