#pragma once
// The busy cursor for the lifetime of the object, restored also when an error passes;
// nothing happens without a GUI application (model tests).

#include <QCursor>
#include <QGuiApplication>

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
