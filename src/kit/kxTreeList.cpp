/*
 * Builds colon-joined path names for in-memory nodes and keeps a three-way check state on Qt tree
 * items. The state is stored under its own data role and the visible check box is derived from it,
 * so changes go through setState to keep the two in step. ToggleCheckState picks the new state and
 * SetNodeCheckState spreads it down and up the tree.
 */
#include "kit/kxTreeList.h"

#include <QTreeWidgetItem>

namespace {
constexpr int StateRole = Qt::UserRole + 50;
constexpr int EntityRole = Qt::UserRole + 51;

Qt::CheckState shownState(int aState)
{
    switch (aState) {
    case csMarcado: return Qt::Checked;
    case csFixo: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}
} // namespace

QString JuntarNomeArvore(const QString &aName, const QStringList &anAncestorsFromParentUp)
{
    QString name = aName;
    // Works from the parent upwards: "C" with B, A becomes "B:C", then "A:B:C". A blank name takes
    // no colon, giving "A:B".
    for (const QString &ancestor : anAncestorsFromParentUp) {
        if (!name.trimmed().isEmpty())
            name.prepend(QLatin1Char(':'));
        name.prepend(ancestor);
    }
    return name;
}

QString TkxNode::GetName() const
{
    QStringList ancestors;
    for (const TkxNode *p = Parent; p; p = p->Parent)
        ancestors.append(p->Value);
    return JuntarNomeArvore(Value, ancestors);
}

int NodeCheckState(const QTreeWidgetItem *aNode)
{
    return aNode ? aNode->data(0, StateRole).toInt() : 0;
}

TznEntity *NodeEntity(const QTreeWidgetItem *aNode)
{
    // The item holds a bare pointer and does not own the entity, which must outlive its use here.
    return aNode ? static_cast<TznEntity *>(aNode->data(0, EntityRole).value<void *>()) : nullptr;
}

static void setState(QTreeWidgetItem *aNode, int aState)
{
    aNode->setData(0, StateRole, aState);
    aNode->setCheckState(0, shownState(aState));
}

QTreeWidgetItem *AddCheckChild(QTreeWidgetItem *aParent, const QString &aText, int aState, TznEntity *aData)
{
    auto *node = new QTreeWidgetItem(aParent, QStringList{aText});
    setState(node, aState);
    if (aData)
        node->setData(0, EntityRole, QVariant::fromValue<void *>(aData));
    return node;
}

void SetNodeCheckState(QTreeWidgetItem *aNode, int aState, bool aRecursive, bool aMarkParents)
{
    if (!aNode)
        return;
    setState(aNode, aState);
    if (aRecursive)
        for (int i = 0; i < aNode->childCount(); ++i) {
            QTreeWidgetItem *child = aNode->child(i);
            // A fixed child is skipped with its whole subtree; only the node passed in directly
            // can leave the fixed state.
            if (NodeCheckState(child) != csFixo)
                SetNodeCheckState(child, aState, true, false);
        }
    // Only checking climbs to the ancestors, fixed ones included; unchecking leaves them as they
    // are.
    if (aMarkParents && aState == csMarcado)
        for (QTreeWidgetItem *p = aNode->parent(); p; p = p->parent())
            setState(p, csMarcado);
}

void ToggleCheckState(QTreeWidgetItem *aNode)
{
    // A null node or one without a state reads as 0 and is left alone.
    switch (NodeCheckState(aNode)) {
    case csDesmarcado:
    case csFixo:
        SetNodeCheckState(aNode, csMarcado, true, true);
        break;
    case csMarcado:
        SetNodeCheckState(aNode, csDesmarcado, true, true);
        break;
    default:
        break;
    }
}
