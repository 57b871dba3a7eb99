#pragma once
// Makes a window a target for files dragged from the desktop: it reads the names of the
// dropped files and hands them to an IDragDrop. Drags over any control of the window
// count; a drag that carries no file is left to the control under it.

#include <QObject>
#include <QPointer>
#include <QStringList>

class QMimeData;
class QWidget;
class IDragDrop;

class TDropTarget : public QObject
{
    Q_OBJECT
public:
    TDropTarget(QWidget *AHandle, IDragDrop *ADragDrop);
    ~TDropTarget() override;

    // The local files a drag carries; none for text or remote addresses.
    static QStringList FileNames(const QMimeData *aData);
    bool DropAllowed() const { return FDropAllowed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> FHandle;
    IDragDrop *FDragDrop;
    bool FDropAllowed = false;
};
