#pragma once
// The importable fields of one target table, in the order the import wizard offers them,
// and the database their foreign-key look-ups read.

#include "import/TznFieldMap.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TConnection;

class TznTableMapper
{
public:
    // Without a database the look-ups read the shared connection.
    explicit TznTableMapper(const QString &aTableName, TConnection *aDatabase = nullptr);
    ~TznTableMapper();
    TznTableMapper(const TznTableMapper &) = delete;
    TznTableMapper &operator=(const TznTableMapper &) = delete;

    QString TableName;

    // A new field map (not required) with its label and additional names, appended.
    TznFieldMap *AddFielMap(const QString &aFieldName, TFieldType aFieldType, int aSize,
                            const QStringList &anAdditionalNames, const QString &aDisplayLabel);
    // The first field map whose name or one of whose additional names equals the header
    // (stripped of accents, lower case, trimmed); nullptr when none does.
    TznFieldMap *GetFieldMap(const QString &aFieldName) const;

    int Count() const { return int(FFieldsMap.size()); }
    TznFieldMap *FieldsMap(int i) const { return FFieldsMap.at(size_t(i)).get(); }
    int IndexOf(const TznFieldMap *aFieldMap) const;

    TConnection &Database() const;

private:
    std::vector<std::unique_ptr<TznFieldMap>> FFieldsMap;
    TConnection *FDatabase;
};
