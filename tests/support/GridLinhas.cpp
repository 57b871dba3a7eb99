/*
 * Walks the model behind a grid's tree depth first and turns the record rows into lines of text
 * headed by their group titles.
 */
#include "GridLinhas.h"

#include "kit/GridModels.h"
#include "kit/GridView.h"

#include <QTreeView>
#include <functional>

namespace kittest {

QStringList GridLines(kit::GridView *view, const QString &aColumn)
{
    QStringList out;
    const QAbstractItemModel *m = view->Tree()->model();
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const QModelIndex &, const QString &)> andar = [&](const QModelIndex &pai,
                                                                         const QString &grupo) {
        for (int r = 0; r < m->rowCount(pai); ++r) {
            const QModelIndex i = m->index(r, 0, pai);
            if (i.data(kit::GridGroupModel::IsGroupRole).toBool()) {
                // Inside group "A", a subgroup "B" passes "A / B" down to its rows.
                andar(i, grupo.isEmpty() ? i.data().toString() : grupo + QStringLiteral(" / ") + i.data().toString());
                continue;
            }
            const int rec = i.data(kit::GridGroupModel::RecordRole).toInt();
            // A record outside any group has an empty prefix, so its line starts with " > ".
            out << grupo + QStringLiteral(" > ") + view->Value(rec, aColumn).toString();
        }
    };
    andar(QModelIndex(), QString());
    return out;
}

} // namespace kittest
