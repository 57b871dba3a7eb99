#include "contacts/ui/TAnexosFrm.h"
#include "contacts/TAnexosData.h"

#include <QHBoxLayout>
#include <QLabel>

TAnexosFrm::TAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar)
    : TCustomAnexosFrm(anOwner, aTableName, aRelID, aPodeEditar)
{
    setObjectName(QStringLiteral("TAnexosFrm"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    lbAnexos = new QLabel(this);
    lbAnexos->setObjectName(QStringLiteral("lbAnexos"));
    layout->addWidget(lbAnexos, 1);
}

void TAnexosFrm::Open()
{
    TCustomAnexosFrm::Open();
    if (AnexosData)
        AnexosData->AbrirAnexos(TableName(), RelID());
    CarregarAnexos();
}

void TAnexosFrm::CarregarAnexos()
{
    QStringList nomes;
    if (AnexosData && AnexosData->qrAnexo.active()) {
        TDataSet &ds = AnexosData->qrAnexo;
        const int col = ds.fieldByName(QStringLiteral("NOME")).index();
        for (int i = 0; i < ds.recordCount(); ++i)
            nomes << ds.valueAt(i, col).toString();
    }
    lbAnexos->setText(nomes.isEmpty() ? QStringLiteral("Sem anexos") : nomes.join(QStringLiteral("; ")));
}

bool TAnexosFrm::TemAnexos() { return AnexosData && AnexosData->qrAnexo.active() && !AnexosData->qrAnexo.isEmpty(); }
