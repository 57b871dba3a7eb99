#include "reports/ui/TImprimirRelForm.h"

#include "app/ui/TdxfmPreviewWdxBar.h"
#include "kit/DesktopGateway.h"
#include "reports/ui/TQrModelReport.h"

#include <QApplication>
#include <QPointer>

TdxfmPreviewWdxBar *TImprimirRelForm::Imprimir(TQrModelReport *Report, QObject *)
{
    if (!Report)
        return nullptr;
    QPointer<TQrModelReport> rel(Report);
    auto *form = new TdxfmPreviewWdxBar(
        Report->Titulo(), Report->Bandas.Pagina,
        [rel](QPagedPaintDevice &aDevice) {
            if (!rel)
                return 0;
            // Each drawing starts the detail from the first record again.
            rel->LerEmpresa();
            return rel->Desenhar(aDevice);
        },
        kit::DesktopGateway::MainForm(), TdxfmPreviewWdxBar::Modo::ImprimirRel);
    Report->setParent(form);
    // Opened from a modal dialog (the receipt's), it goes over that dialog instead of
    // waiting behind it.
    if (QApplication::activeModalWidget())
        form->setWindowModality(Qt::ApplicationModal);
    form->show();
    return form;
}
