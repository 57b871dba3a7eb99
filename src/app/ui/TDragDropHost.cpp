/*
 * Forwards drag events to the one registered notifier and refuses drops while there is none or
 * PermitirDrop is off.
 */
#include "app/ui/TDragDropHost.h"

TDragDropHost *DragDropHost = nullptr;

bool TDragDropHost::DropAllowed(const QStringList &FileNames)
{
    return PermitirDrop && DragAndDropNotifier && !FileNames.isEmpty();
}

void TDragDropHost::DragEnter()
{
    if (DragAndDropNotifier)
        DragAndDropNotifier->DragEnter();
}

void TDragDropHost::DragLeave()
{
    if (DragAndDropNotifier)
        DragAndDropNotifier->DragLeave();
}

void TDragDropHost::Drop(const QStringList &FileNames)
{
    if (!DragAndDropNotifier)
        return;
    // The local copy keeps both calls on one notifier even if DropFiles changes the slot.
    IDragDropNotifier *notifier = DragAndDropNotifier;
    notifier->DropFiles(FileNames);
    notifier->DragLeave();
}
