#pragma once
// The print dialog of the band reports: the preview window in its second configuration
// (not modal; pages, printer, orientation, PDF and e-mail). It takes the report over and
// frees it when it closes.

class QObject;
class TQrModelReport;
class TdxfmPreviewWdxBar;

class TImprimirRelForm
{
public:
    // Shows the dialog without waiting and returns it; it owns Report from now on.
    static TdxfmPreviewWdxBar *Imprimir(TQrModelReport *Report, QObject *Sender = nullptr);
};
