#include "accounts/TContasController.h"

#include "accounts/TConta.h"
#include "accounts/TContaData.h"

#include <QCursor>
#include <QGuiApplication>

TContasController *ContasController = nullptr;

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
};
} // namespace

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
