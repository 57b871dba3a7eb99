/*
 * Translates source texts for one field of an import, either through option words registered with
 * AddValueOption or by finding a foreign key from its description. The first complete GetFkValue
 * call reads the foreign table into the FChaves hash, and later calls search that hash without a
 * query.
 */
#include "import/TznFieldMap.h"

#include "base/kxFuncAuxUtils.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "import/TznTableMapper.h"

namespace {

QString opcao(const QString &aTexto) { return RemoverAcentos(aTexto).trimmed().toUpper(); }

// Descriptions compare without accents or letter case, on both sides.
QString descricao(const QString &aTexto) { return RemoverAcentos(aTexto).trimmed().toLower(); }

} // namespace

TznFieldMap::TznFieldMap(TznTableMapper *anOwner, const QString &aFieldName, TFieldType aFieldType, int aSize,
                         bool isRequired)
    : FieldName(aFieldName), FieldType(aFieldType), Size(aSize), Required(isRequired), FOwner(anOwner)
{
}

void TznFieldMap::AddValueOption(const QVariant &aValueOption, const QVariant &aValue)
{
    // Stored in the same normalised form GetValueOption searches by: " credito" and "CREDITO" are
    // one entry, and the later value replaces the earlier.
    FValueOptions.insert(opcao(aValueOption.toString()), aValue);
}

QVariant TznFieldMap::GetValueOption(const QVariant &aValueOption) const
{
    if (aValueOption.isNull() || !aValueOption.isValid())
        return {};
    return FValueOptions.value(opcao(aValueOption.toString()));
}

QVariant TznFieldMap::GetFkValue(const QString &aSourceValue)
{
    // Returning before FChaves is filled lets a later call, with the names set, still read the
    // table.
    if (FkTableName.isEmpty() || FkFieldKeyName.isEmpty() || FkDescription.isEmpty() || !FOwner)
        return {};
    if (!FChaves) {
        QHash<QString, int> chaves;
        try {
            // The names are the program's own; the whole table is read once, lowest key first.
            const QString sql = QStringLiteral("select %1, %2 from %3 order by %1")
                                    .arg(SqlIdentifier(FkFieldKeyName), SqlIdentifier(FkDescription),
                                         SqlIdentifier(FkTableName));
            TConnection &c = FOwner->Database();
            c.Transaction().startIfNeeded();
            const QList<QVariantList> linhas = fb::queryRows(c.Database(), c.Transaction(), sql);
            for (const QVariantList &l : linhas) {
                if (l.value(0).isNull() || l.value(1).isNull())
                    continue;
                const QString d = descricao(l.value(1).toString());
                // Rows come in key order, so if keys 3 and 7 share a description, 3 is kept.
                if (!chaves.contains(d))
                    chaves.insert(d, l.value(0).toInt());
            }
        } catch (const std::exception &) {
            // A table that cannot be read finds nothing.
        }
        // Also reached after a failed read: the empty hash is kept, and the table is not queried
        // again.
        FChaves = std::move(chaves);
    }
    const auto it = FChaves->constFind(descricao(aSourceValue));
    return it == FChaves->constEnd() ? QVariant() : QVariant(it.value());
}
