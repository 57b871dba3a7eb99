/*
 * Builds a side bar beside a content area, creates the cash flow view when it opens, and sends the
 * toolbar's print and export to that view. Open presses the side bar's item, and that press
 * creates the view and loads it; printing and exporting then reach it through FFilho and do
 * nothing while it is null. The current item and the view are held in QPointers, which turn null
 * by themselves when the widget is destroyed elsewhere.
 */
#include "reports/ui/TFluxoCaixaFrame.h"

#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "import/TExportacaoData.h"
#include "import/ui/TExportacaoDataViews.h"
#include "kit/GridView.h"
#include "kit/TResourcesData.h"
#include "kit/TSaveDialog.h"
#include "kit/TznButton.h"
#include "reports/ui/TFCConsolidadoFrm.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

TFluxoCaixaFrame::TFluxoCaixaFrame(QWidget *AnOwner, QWidget *AParent) : TModelFrame(AnOwner, AParent)
{
    setObjectName(QStringLiteral("FluxoCaixaFrame"));
    SetTitle(QStringLiteral("Fluxo de Caixa"));
    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    nvbFluxoCaixa = new QWidget(this);
    nvbFluxoCaixa->setObjectName(QStringLiteral("nvbFluxoCaixa"));
    nvbFluxoCaixa->setFixedWidth(200);
    nvbFluxoCaixa->setAutoFillBackground(true);
    QPalette pal = nvbFluxoCaixa->palette();
    pal.setColor(QPalette::Window, QColor(245, 245, 245));
    nvbFluxoCaixa->setPalette(pal);
    auto *lateral = new QVBoxLayout(nvbFluxoCaixa);
    lateral->setContentsMargins(4, 8, 4, 8);
    nbiConsolidado = new TznButton(QStringLiteral("Fluxo de Caixa Consolidado"), nvbFluxoCaixa);
    nbiConsolidado->setObjectName(QStringLiteral("nbiConsolidado"));
    // nvbConsolidadoClick reads this property to choose the view. An item with another tag would
    // be pressed but leave the content as it was.
    nbiConsolidado->setProperty("Tag", 1);
    nbiConsolidado->SetAlignment(baLeft);
    nbiConsolidado->setMinimumHeight(32);
    lateral->addWidget(nbiConsolidado);
    lateral->addStretch(1);
    kit::Ligar(nbiConsolidado, &QAbstractButton::clicked, this, [this] { nvbConsolidadoClick(nbiConsolidado); });
    raiz->addWidget(nvbFluxoCaixa);

    auto *conteudo = new QWidget(this);
    auto *l = new QVBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    tbFluxoCaixa = new QToolBar(conteudo);
    tbFluxoCaixa->setObjectName(QStringLiteral("tbFluxoCaixa"));
    lbtImprimir = tbFluxoCaixa->addAction(QStringLiteral("Imprimir"));
    lbtImprimir->setObjectName(QStringLiteral("lbtImprimir"));
    lbtExpExcel = tbFluxoCaixa->addAction(QStringLiteral("Excel"));
    lbtExpExcel->setObjectName(QStringLiteral("lbtExpExcel"));
    lbtExpExcel->setToolTip(QStringLiteral("Exportar para Excel"));
    kit::Ligar(lbtImprimir, &QAction::triggered, this, &TFluxoCaixaFrame::lbtImprimirClick);
    kit::Ligar(lbtExpExcel, &QAction::triggered, this, &TFluxoCaixaFrame::lbtExpExcelClick);
    l->addWidget(tbFluxoCaixa);
    pnlConteudo = new QWidget(conteudo);
    pnlConteudo->setObjectName(QStringLiteral("pnlConteudo"));
    // The layout stays empty here. nvbConsolidadoClick fetches it with pnlConteudo->layout() to
    // place the view, so it has to exist before the first press.
    auto *c = new QVBoxLayout(pnlConteudo);
    c->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pnlConteudo, 1);
    raiz->addWidget(conteudo, 1);
}

TFluxoCaixaFrame::~TFluxoCaixaFrame() = default;

void TFluxoCaixaFrame::Open()
{
    TModelFrame::Open();
    nvbConsolidadoClick(nbiConsolidado);
}

void TFluxoCaixaFrame::nvbConsolidadoClick(TznButton *anItem)
{
    // Pressing the current item again, or opening the frame twice, stops here, so the view and the
    // filters chosen in it are not thrown away.
    if (!anItem || anItem == FItemAtual)
        return;
    if (FItemAtual)
        FItemAtual->SetDown(false);
    FItemAtual = anItem;
    anItem->SetDown(true);
    if (anItem->property("Tag").toInt() != 1)
        return;
    if (FFilho) {
        // The view closes while it is still whole. The delete then takes it out of the layout and
        // clears the QPointer, so the next view is alone in the content area.
        FFilho->CloseFrame();
        delete FFilho;
    }
    FFilho = new TFCConsolidadoFrm(this, pnlConteudo);
    pnlConteudo->layout()->addWidget(FFilho);
    FFilho->show();
    FFilho->Open();
    FFilho->ShowFrame();
}

void TFluxoCaixaFrame::lbtImprimirClick()
{
    if (!FFilho)
        return;
    // GetDxConponent gives the table or the chart being shown, so the print follows what is on
    // screen, while the export takes the table in either case.
    TRelatorioDataViews::Preview(FFilho->GetDxConponent(), FFilho->Title(), FFilho->FilterText(), false,
                                 FFilho->GetPSScale());
}

void TFluxoCaixaFrame::lbtExpExcelClick()
{
    if (!FFilho || !FFilho->tbvFcCons)
        return;
    const QString legenda = nbiConsolidado->text();
    TSaveDialog local;
    // The shared dialog is used when ResourcesData exists. The local one knows neither extension
    // nor title, so both are set by hand below.
    TSaveDialog *dlg = ResourcesData ? ResourcesData->GetSaveDialog(TExportacaoData::ExtensaoArquivo(QStringLiteral("xls")),
                                                                    QStringLiteral("Exportar para MS Excel"))
                                     : &local;
    if (!ResourcesData) {
        local.DefaultExt = TExportacaoData::ExtensaoArquivo(QStringLiteral("xls"));
        local.Title = QStringLiteral("Exportar para MS Excel");
    }
    dlg->InitialDir = TExportacaoData::PastaProposta();
    dlg->FileName = TExportacaoData::NomeProposto(legenda, QStringLiteral("xls"));
    // Cancelling leaves before anything is written.
    if (!dlg->Execute(QApplication::activeWindow()))
        return;
    // The user may have changed the proposed name, so it is read back after the dialog. The block
    // that follows ends before the question, which destroys the busy cursor object first.
    const QString arquivo = dlg->FileName;
    {
        // The period table, whichever view is shown; a failure raises and asks nothing.
        CursorOcupado ampulheta;
        TTabelaExportacao tabela = TExportacaoDataViews::TabelaDaGrade(*FFilho->tbvFcCons);
        // Excel accepts at most 31 characters in a sheet name. The present caption has 26 and is
        // kept whole; a longer one would be cut.
        tabela.NomePlanilha = legenda.left(31);
        TExportacaoData::Gravar(QStringLiteral("xls"), arquivo, tabela);
    }
    // Answer 6 opens the file; with another answer it stays saved and is not opened.
    if (ConfirmarPadraoNao(legenda + QStringLiteral(" exportado para ") + QLatin1Char('"') + arquivo + QLatin1Char('"')
                           + QStringLiteral(".\n\nAbrir o arquivo exportado agora?"))
        == 6)
        kit::Gateway::OpenFile(arquivo);
}
