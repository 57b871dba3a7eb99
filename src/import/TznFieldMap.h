#pragma once
// One importable field of a target table: the header names that select it in a file and
// how a file value becomes the field's value (the text itself, a translation through a list
// of accepted values, or the key of the row of another table found by its description).

#include "data/DataSet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TznTableMapper;

enum TznValueType { vtContent = 0, vtList = 1, vtForeignKey = 2 };

class TznFieldMap
{
public:
    TznFieldMap(TznTableMapper *anOwner, const QString &aFieldName, TFieldType aFieldType, int aSize,
                bool isRequired = false);

    QString FieldName;
    TFieldType FieldType;
    int Size;
    // Kept for the callers; the import itself does not apply them.
    bool Required = false;
    QVariant DefaultValue;
    TznValueType ValueType = vtContent;
    // Other header names that select this field, compared in lower case as written.
    QStringList AdditionalNames;
    QString FkTableName;
    QString FkFieldKeyName;
    QString FkDescription;

    // The label, or the field's name when it has none.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &aLabel) { FDisplayLabel = aLabel; }

    // A file value and the value stored for it; a text is kept without accents, upper case.
    void AddValueOption(const QVariant &aValueOption, const QVariant &aValue);
    // The stored value for a file value (prepared the same way); null when none.
    QVariant GetValueOption(const QVariant &aValueOption) const;
    // The key of the first row (lowest key) of FkTableName whose FkDescription equals the
    // text, both compared without accents or letter case; null when there is none, the map
    // names no table, or the table cannot be read. The table is read once per field map.
    QVariant GetFkValue(const QString &aSourceValue);
    const QHash<QString, QVariant> &ValueOptions() const { return FValueOptions; }

    TznTableMapper *Owner() const { return FOwner; }

private:
    TznTableMapper *FOwner;
    QString FDisplayLabel;
    QHash<QString, QVariant> FValueOptions;
    std::optional<QHash<QString, int>> FChaves;
};
