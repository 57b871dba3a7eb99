#pragma once
// The two sides of dropping files from the desktop: the window that receives the drag
// (IDragDrop) and the record editor it hands the files to (IDragDropNotifier).

#include <QStringList>

class IDragDrop
{
public:
    virtual ~IDragDrop() = default;
    virtual bool DropAllowed(const QStringList &FileNames) = 0;
    virtual void DragEnter() = 0;
    virtual void DragLeave() = 0;
    virtual void Drop(const QStringList &FileNames) = 0;
};

class IDragDropNotifier
{
public:
    virtual ~IDragDropNotifier() = default;
    virtual void DragEnter() = 0;
    virtual void DragLeave() = 0;
    virtual void DropFiles(const QStringList &FileNames) = 0;
};
