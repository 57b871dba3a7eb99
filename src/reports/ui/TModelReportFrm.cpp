#include "reports/ui/TModelReportFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFrame *barra(QWidget *aPai, const QString &aNome, QHBoxLayout **aLayout)
{
    auto *f = new QFrame(aPai);
    f->setObjectName(aNome);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(4);
    *aLayout = l;
    return f;
}

} // namespace

TModelReportFrm::TModelReportFrm(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    pnlFiltros = barra(this, QStringLiteral("pnlFiltros"), &FLayoutFiltros);
    principal->addWidget(pnlFiltros);
    pnlFiltros2 = barra(this, QStringLiteral("pnlFiltros2"), &FLayoutFiltros2);
    pnlFiltros2->setVisible(false);
    principal->addWidget(pnlFiltros2);

    pnlTitulo = new QFrame(this);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    auto *titulo = new QVBoxLayout(pnlTitulo);
    titulo->setContentsMargins(10, 6, 10, 2);
    titulo->setSpacing(0);
    lbTitulo = new QLabel(QStringLiteral("Título"), pnlTitulo);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont f = lbTitulo->font();
    f.setPointSize(16);
    f.setBold(true);
    lbTitulo->setFont(f);
    lbSubTitulo = new QLabel(QStringLiteral("Período"), pnlTitulo);
    lbSubTitulo->setObjectName(QStringLiteral("lbSubTitulo"));
    titulo->addWidget(lbTitulo);
    titulo->addWidget(lbSubTitulo);
    principal->addWidget(pnlTitulo);

    pnlRelatorio = new QFrame(this);
    pnlRelatorio->setObjectName(QStringLiteral("pnlRelatorio"));
    pnlRelatorio->setAutoFillBackground(true);
    QPalette pal = pnlRelatorio->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlRelatorio->setPalette(pal);
    FLayoutRelatorio = new QVBoxLayout(pnlRelatorio);
    FLayoutRelatorio->setContentsMargins(10, 10, 10, 10);
    principal->addWidget(pnlRelatorio, 1);
}

void TModelReportFrm::Open()
{
    TModelFrame::Open();
    FOpening = true;
    // Aligned to the parent's client area: the holder's layout places the frame.
    if (QWidget *pai = parentWidget(); pai && !pai->layout())
        setGeometry(pai->rect());
    FReportId = 0;
}

void TModelReportFrm::OpenReport(int anID)
{
    Q_UNUSED(anID);
    Open();
}

void TModelReportFrm::UpdateFrame()
{
    TModelFrame::UpdateFrame();
    lbTitulo->setText(Title());
    FOpening = false;
}

void TModelReportFrm::SetFilterText(const QString &value)
{
    TModelFrame::SetFilterText(value);
    lbSubTitulo->setText(value);
}
