#include "app/ui/TDropTarget.h"

#include "app/ui/IDragDrop.h"
#include "data/Abort.h"
#include "base/kxDialogs.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TDropTarget::TDropTarget(QWidget *AHandle, IDragDrop *ADragDrop)
    : QObject(AHandle), FHandle(AHandle), FDragDrop(ADragDrop)
{
    AHandle->setAcceptDrops(true);
    // The application's filter sees drags over the window's own controls too (an edit
    // would otherwise take a dropped file as text).
    qApp->installEventFilter(this);
}

TDropTarget::~TDropTarget()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (FHandle)
        FHandle->setAcceptDrops(false);
}

QStringList TDropTarget::FileNames(const QMimeData *aData)
{
    QStringList names;
    if (!aData || !aData->hasUrls())
        return names;
    for (const QUrl &url : aData->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            names.append(url.toLocalFile());
    return names;
}

bool TDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!FHandle || !widget || (widget != FHandle && !FHandle->isAncestorOf(widget)))
        return false;

    switch (type) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        const QStringList names = FileNames(e->mimeData());
        if (names.isEmpty() && widget != FHandle)
            return false;   // not files: the control decides
        // No dialog in the middle of a drag: a failure refuses the drop and goes to the log.
        FDropAllowed = false;
        kit::Protegido(
            [&] {
                FDragDrop->DragEnter();
                FDropAllowed = !names.isEmpty() && FDragDrop->DropAllowed(names);
            },
            kit::TFalha::Registrar);
        if (FDropAllowed) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            // A refused drag gets no leave event, so the notice ends here.
            kit::Protegido([this] { FDragDrop->DragLeave(); }, kit::TFalha::Registrar);
            e->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (FileNames(e->mimeData()).isEmpty() && widget != FHandle)
            return false;
        if (FDropAllowed) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave:
        if (FDropAllowed) {
            kit::Protegido([this] { FDragDrop->DragLeave(); }, kit::TFalha::Registrar);
        }
        FDropAllowed = false;
        return false;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QStringList names = FileNames(e->mimeData());
        if (names.isEmpty() && widget != FHandle)
            return false;
        FDropAllowed = false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (names.isEmpty())
            return true;
        // Nothing may cross the event loop; a failure is told, never hidden.
        kit::Protegido([&] { FDragDrop->Drop(names); });
        return true;
    }
    default:
        return false;
    }
}
