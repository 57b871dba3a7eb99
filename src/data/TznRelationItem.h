#pragma once
// One table that references the rows of a catalogue: used to refuse deleting a row in use.

#include <QString>

class TznRelationItem
{
public:
    TznRelationItem(const QString &aObjName, const QString &aKeyName, const QString &aDescription)
        : FObjectName(aObjName), FKeyName(aKeyName), FDescription(aDescription)
    {
    }

    QString ObjectName() const { return FObjectName; }
    void setObjectName(const QString &v) { FObjectName = v; }
    QString KeyName() const { return FKeyName; }
    void setKeyName(const QString &v) { FKeyName = v; }
    QString Description() const { return FDescription; }
    void setDescription(const QString &v) { FDescription = v; }

private:
    QString FObjectName;
    QString FKeyName;
    QString FDescription;
};
