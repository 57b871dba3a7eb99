#pragma once
// Plain tree nodes for trees built in memory, and the check states of the multi-select
// trees (1 unchecked, 2 checked, 3 fixed: passed over by recursive changes).

#include <QList>
#include <QString>

#include <memory>

class QTreeWidgetItem;
class TznEntity;

class TkxNode
{
public:
    TkxNode(int anId, const QString &aValue, int anIdParent, TkxNode *aParent = nullptr)
        : Id(anId), Value(aValue), IdParent(anIdParent), Parent(aParent) {}

    int Id;
    QString Value;
    int IdParent;
    TkxNode *Parent;
    // The node's children; the list does not own them.
    QList<TkxNode *> Childs;

    // The names from the root down to this node joined by ":"; an empty name adds no ":".
    QString GetName() const;
};

// The full name rule shared by tree nodes and tree combo items.
QString JuntarNomeArvore(const QString &aName, const QStringList &anAncestorsFromParentUp);

enum TkxCheckState { csDesmarcado = 1, csMarcado = 2, csFixo = 3 };

// The node's check state (its state image index); 0 when it has none.
int NodeCheckState(const QTreeWidgetItem *aNode);
// The entity a node carries, if any.
TznEntity *NodeEntity(const QTreeWidgetItem *aNode);

// Adds a child of aParent (which must exist) with that text and state; the entity, when
// given, becomes the node's data.
QTreeWidgetItem *AddCheckChild(QTreeWidgetItem *aParent, const QString &aText, int aState, TznEntity *aData = nullptr);
void SetNodeCheckState(QTreeWidgetItem *aNode, int aState, bool aRecursive, bool aMarkParents);
// 1 or 3 becomes 2 (children and ancestors checked); 2 becomes 1 (children only).
void ToggleCheckState(QTreeWidgetItem *aNode);
