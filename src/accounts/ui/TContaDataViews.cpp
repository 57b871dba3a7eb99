/*
 * Turns a given grid view into the account lookup over ContaData's qrViewConta and supplies the
 * text styles for account rows. PrepararViewConta installs a model that shows the type's name in
 * the grouping column, then the columns and a style handler that picks an entry from Estilos.
 * ContaData must exist when the view is prepared.
 */
#include "accounts/ui/TContaDataViews.h"

#include "accounts/TContaData.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TDataSetModel.h"

#include <QHeaderView>
#include <QTreeView>

namespace {

// The account view's rows; the grouping value reads as its type's name.
class ModeloViewConta : public TDataSetModel
{
public:
    ModeloViewConta(TDataSet *ds, QObject *parent) : TDataSetModel(ds, parent) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        TDataSet *ds = dataSet();
        // Replaces only the displayed text of TipoContaAgr with the TIPO_CONTA value of the same
        // record. The other roles still see the grouping value itself, so rows are not ordered by
        // the name.
        if (role == Qt::DisplayRole && ds && index.column() == columnOf(QStringLiteral("TipoContaAgr"))
            && index.row() < ds->loadedRecordCount())
            return ds->valueAt(index.row(), ds->fieldByName(QStringLiteral("TIPO_CONTA")).index());
        return TDataSetModel::data(index, role);
    }
};

} // namespace

const TContaDataViews::TEstilos &TContaDataViews::Estilos()
{
    // Built once, on the first call, because default fonts need a running application.
    // stContaDetalhe keeps its defaults, which is the normal row style.
    static const TEstilos estilos = [] {
        TEstilos e;
        QFont grande;
        grande.setPointSize(grande.pointSize() + 2);
        QFont negrito;
        negrito.setBold(true);
        QFont grandeNegrito = grande;
        grandeNegrito.setBold(true);
        e.stContaGrupo.font = negrito;
        e.stContaDetalhe2.font = grande;
        e.stContaGrupo2.font = grandeNegrito;
        e.stObservacao.textColor = QColor(Qt::gray);
        return e;
    }();
    return estilos;
}

void TContaDataViews::PrepararViewConta(kit::GridView *aView)
{
    aView->BeginUpdate();
    aView->SetModel(new ModeloViewConta(ContaData->qrViewConta, aView));
    kit::GridColumn *grupo = aView->AddColumn(QStringLiteral("TipoContaAgr"));
    grupo->SetCaption(QString());  // the group rows show the type alone
    grupo->SetGroupIndex(0);
    grupo->SetVisible(false);
    aView->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    // The size is asked for at each call rather than stored, so the same view follows a later
    // change of LargeTbView.
    aView->SetContentStyleHandler([](int, const kit::GridColumn *) -> std::optional<kit::CellStyle> {
        return ContaData && ContaData->LargeTbView() ? Estilos().stContaDetalhe2 : Estilos().stContaDetalhe;
    });
    aView->EndUpdate();
    aView->Tree()->header()->hide();
    aView->FullExpand();
}
