#pragma once
// "Visualizar Anexo ": shows one attachment inside the program: text, XML (indented, read
// only; a document that does not parse shows the text page), pictures with zoom and PDF.
// The bytes are written to a private temporary folder that goes with the dialog.

#include <QDialog>
#include <QPoint>
#include <QPixmap>
#include <QTemporaryDir>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class TDataSet;
class TznButton;

class TAnexoPreviewForm : public QDialog
{
    Q_OBJECT
public:
    TAnexoPreviewForm(TDataSet &aSource, int anAnexoID, QWidget *parent = nullptr);
    ~TAnexoPreviewForm() override;

    // Shows the row AnexoID of aSource modally.
    static void ExibirAnexo(TDataSet &aSource, int AnexoID);

    // The private copy being shown; empty when none was written.
    QString ArquivoTemp() const { return FArquivo; }

    void ZoomImagem(bool aMais);
    void AjustarImagem();
    void ZoomPdf(bool aMais);
    void MudarPagina(int aPasso);

    QStackedWidget *pcPreview;
    QWidget *tsXML;
    QWidget *tsImagem;
    QWidget *tsPDF;
    QWidget *tsTexto;
    QWidget *tsNaoPossivel;
    QPlainTextEdit *mmXML;
    QPlainTextEdit *mmTexto;
    QScrollArea *sbImagem;
    QLabel *imgAnexo;
    QWidget *pnPdf;
    QPdfView *pdfView = nullptr;
    QLabel *lbPagina;
    TznButton *btSalvarAnexo;
    TznButton *btFechar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregar();
    void carregarPdf();
    void mostrarImagem(const QSize &aTamanho);
    void atualizarPagina();

    TDataSet &FSource;
    int FAnexoID;
    QTemporaryDir FPasta;
    QString FArquivo;
    QPixmap FOriginal;
    QPoint FArrasto;
    QPdfDocument *FPdf = nullptr;
};
