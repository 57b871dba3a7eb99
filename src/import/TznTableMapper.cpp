/*
 * Keeps the field maps of one table and finds them by file header. Each map is held by its own
 * pointer, so the addresses handed out stay valid as the list grows, for as long as the mapper
 * lives.
 */
#include "import/TznTableMapper.h"

#include "base/kxFuncAuxUtils.h"
#include "data/TConnection.h"

TznTableMapper::TznTableMapper(const QString &aTableName, TConnection *aDatabase)
    : TableName(aTableName), FDatabase(aDatabase)
{
}

TznTableMapper::~TznTableMapper() = default;

TznFieldMap *TznTableMapper::AddFielMap(const QString &aFieldName, TFieldType aFieldType, int aSize,
                                        const QStringList &anAdditionalNames, const QString &aDisplayLabel)
{
    auto map = std::make_unique<TznFieldMap>(this, aFieldName, aFieldType, aSize, false);
    map->SetDisplayLabel(aDisplayLabel);
    map->AdditionalNames = anAdditionalNames;
    FFieldsMap.push_back(std::move(map));
    return FFieldsMap.back().get();
}

TznFieldMap *TznTableMapper::GetFieldMap(const QString &aFieldName) const
{
    // Only the header loses accents and outer blanks. Registered names are just lower-cased, so
    // they must be written without either: " Código " becomes "codigo" and finds "Codigo".
    const QString nome = RemoverAcentos(aFieldName).toLower().trimmed();
    for (const auto &m : FFieldsMap) {
        if (m->FieldName.toLower() == nome)
            return m.get();
        for (const QString &outro : m->AdditionalNames)
            if (outro.toLower() == nome)
                return m.get();
    }
    return nullptr;
}

int TznTableMapper::IndexOf(const TznFieldMap *aFieldMap) const
{
    for (size_t i = 0; i < FFieldsMap.size(); ++i)
        if (FFieldsMap[i].get() == aFieldMap)
            return int(i);
    // The import wizard uses the same -1 for a column with no field.
    return -1;
}

TConnection &TznTableMapper::Database() const
{
    return FDatabase ? *FDatabase : ConexaoAtual();
}
