#pragma once
// The base of the reports laid out band by band (statements, receipts): an A4 portrait
// page whose header carries the company's logo and name and the report's title, and whose
// footer carries the print moment, the page number, the product title and the maker's web
// address. Descendants give qrReport its text and add their bands; the preview goes to the
// print dialog (TImprimirRelForm), which owns the report from then on.

#include "reports/ui/TBandasRelatorio.h"

#include <QImage>
#include <QObject>
#include <QString>

class QPagedPaintDevice;
class THIBQuery;

class TQrModelReport : public QObject
{
    Q_OBJECT
public:
    explicit TQrModelReport(QObject *parent = nullptr);
    ~TQrModelReport() override;

    // Shows the report in the print dialog, which takes it over.
    virtual void MontarRel();
    // Writes the report as a PDF to aFileName and returns it; raises with the file and the
    // reason when it cannot be written.
    virtual QString SalvarPdf(const QString &aFileName);
    static void ImprimirRel() {}
    static void FecharRel() {}

    QString Titulo() const { return FTitulo; }
    void SetTitulo(const QString &aTitulo) { FTitulo = aTitulo; }
    // The logo as printed (none when the company has none, or its bytes are no picture).
    QImage Logo() const { return FLogo; }
    // Reads the company's name and logo and the print moment again.
    void LerEmpresa();

    // Every page onto the device; the number of pages.
    int Desenhar(QPagedPaintDevice &aDevice);

    // The macro query the detail runs over; no text in the base.
    THIBQuery *qrReport;
    // The page and its bands: the base adds the page header, its empty child and the page
    // footer.
    TBandasRelatorio Bandas;

protected:
    // The fonts of every band.
    static QFont Fonte(double aPixels, bool aNegrito = false);

private:
    void montarBandasBase();

    QString FTitulo = QStringLiteral("Relatório");
    QString FEmpresa;
    QString FMomento;
    QImage FLogo;
};
