#pragma once
// The print preview of every grid, tree and report: the pages on the right with a bar of
// page and zoom buttons; on the left printing at once or through the print dialog, the
// page set-up, saving as PDF and sending the PDF by e-mail. The pages come from a drawing
// routine that paints them onto any paged device, so what is previewed, printed and saved
// is the same.

#include <QDialog>
#include <QPageLayout>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPrintPreviewWidget;
class TznButton;

class TdxfmPreviewWdxBar : public QDialog
{
    Q_OBJECT
public:
    // Draws every page onto the device in its page layout; the number of pages (0 when
    // the device could not be painted on).
    using Desenho = std::function<int(QPagedPaintDevice &)>;

    // The two uses of the one window: the modal preview of grids and trees, and the print
    // dialog of the band reports (not modal, titled "Imprimir - " + the title once the
    // first page is there, with the orientation list and a navigation strip that shows
    // when the mouse is near the top of the pages).
    enum class Modo { Visualizacao, ImprimirRel };

    // aCaption is the window's and the document's caption; aLayout the page at the start.
    TdxfmPreviewWdxBar(const QString &aCaption, const QPageLayout &aLayout, Desenho aDesenhar,
                       QWidget *parent = nullptr, Modo aModo = Modo::Visualizacao);
    ~TdxfmPreviewWdxBar() override;

    QString Caption() const { return FCaption; }
    // The print device: the preview, printing and the page set-up share it.
    QPrinter *Impressora() const { return FImpressora.get(); }
    // What the printer label shows: the printer's name, the file a PDF printer writes, or
    // that there is no printer.
    static QString NomeImpressora(const QPrinter &aPrinter);
    // The pages as a PDF file in the current page layout; false when it could not be
    // written, with aErro naming the file and the reason.
    bool ExportarPdf(const QString &aArquivo, QString *aErro = nullptr);
    Modo ModoJanela() const { return FModo; }
    // Until the first page is there (print dialog only).
    bool Carregando() const { return FCarregando; }

    QLabel *lbTituloRel;
    QLabel *lbNomeImpressora;
    TznButton *btImprimir;
    TznButton *btCancelar;
    TznButton *btConfigurar;
    TznButton *cxButton1;
    TznButton *btSavePdf;
    TznButton *cxButton2;
    QLabel *lbNumPagina;
    TznButton *btPagAnt;
    TznButton *btPagProx;
    TznButton *btZoomOut;
    TznButton *btZoomIn;
    TznButton *btZoomFit;
    TznButton *btZoomWisdth;
    QPrintPreviewWidget *Preview;
    // The print dialog's own controls (absent from the modal preview).
    QComboBox *cbOrientacao = nullptr;
    QWidget *pnRelNav;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void btImprimirClick(TznButton *aButton);
    void cxButton1Click();
    void btSavePdfClick();
    void cxButton2Click();
    void btPagAntClick();
    void btPagProxClick();
    void btZoomInClick();
    void btZoomOutClick();
    void btZoomFitClick();
    void btZoomWisdthClick();
    void irParaPagina(int aPagina);
    void mudarZoom(double aPassos);
    void PaginaDisponivel();
    void cbOrientacaoChange();
    void salvarPdfRelatorio();

    QString FCaption;
    Modo FModo;
    bool FCarregando = false;
    Desenho FDesenhar;
    std::unique_ptr<QPrinter> FImpressora;
    bool FImprimindo = false;
    bool FConfigurando = false;
};
