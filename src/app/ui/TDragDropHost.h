#pragma once
// The main window's side of dropped files: one slot for the record editor that takes
// them (the last one created; destroying any editor empties it).

#include "app/ui/IDragDrop.h"

class TDragDropHost : public IDragDrop
{
public:
    bool PermitirDrop = false;
    IDragDropNotifier *DragAndDropNotifier = nullptr;

    bool DropAllowed(const QStringList &FileNames) override;
    void DragEnter() override;
    void DragLeave() override;
    void Drop(const QStringList &FileNames) override;
};

// The main window's host while it exists; none before.
extern TDragDropHost *DragDropHost;
