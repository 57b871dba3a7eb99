/*
 * Shows the pages of a drawing routine in one window and prints them, saves them as PDF or sends
 * the PDF by e-mail. Preview and printing paint through the same FImpressora, and a PDF takes its
 * page layout, so an accepted change to that printer is followed by updatePreview. The mode given
 * to the constructor splits the behaviour: in ImprimirRel the window starts with FCarregando set,
 * and the first previewChanged with a page leads to PaginaDisponivel, which ends the loading and
 * fills title, orientation and page number. Failures to print or write leave the handlers as
 * exceptions.
 */
#include "app/ui/TdxfmPreviewWdxBar.h"

#include "app/App.Consts.h"
#include "app/TConfigData.h"
#include "app/TContaEmail.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/kxWindows.h"
#include "base/znDialogs.h"
#include "contacts/ui/TEnviarEmailForm.h"
#include "kit/DXResources.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QGraphicsView>
#include <QUrl>
#include <QWheelEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShowEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// The preview's zoom limits, in per cent.
constexpr double ZoomMinimo = 10;
constexpr double ZoomMaximo = 500;

QLabel *rotulo(const QString &aTexto, QWidget *parent, const QString &aNome = QString())
{
    auto *l = new QLabel(aTexto, parent);
    if (!aNome.isEmpty())
        l->setObjectName(aNome);
    return l;
}

QFrame *linhaPrata(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFixedHeight(1);
    f->setAutoFillBackground(true);
    f->setStyleSheet(QStringLiteral("background-color: silver;"));
    return f;
}

TznButton *botaoPainel(QWidget *parent, const QString &aNome, const QString &aTexto)
{
    auto *b = new TznButton(aTexto, parent);
    b->setObjectName(aNome);
    b->setFixedSize(145, 28);
    return b;
}

TznButton *botaoBarra(QWidget *parent, const QString &aNome, const QString &aDica, int anImagem)
{
    auto *b = new TznButton(parent);
    b->setObjectName(aNome);
    b->setToolTip(aDica);
    b->setAccessibleName(aDica);
    b->setFixedSize(28, 26);
    b->SetCaptionVisible(false);
    if (ImagensDm) {
        b->Style()->SetImages(ImagensDm->cxImageList_16);
        b->Style()->SetImageIndex(anImagem);
    }
    return b;
}

} // namespace

TdxfmPreviewWdxBar::TdxfmPreviewWdxBar(const QString &aCaption, const QPageLayout &aLayout, Desenho aDesenhar,
                                       QWidget *parent, Modo aModo)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FCaption(aCaption), FModo(aModo), FDesenhar(std::move(aDesenhar)),
      FImpressora(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const bool dialogo = aModo == Modo::ImprimirRel;
    setObjectName(dialogo ? QStringLiteral("ImprimirRelForm") : QStringLiteral("dxfmPreviewWdxBar"));
    // Only the print dialog has a loading phase, because only there is previewChanged connected to
    // end it; in the preview the flag stays false.
    FCarregando = dialogo;
    setWindowTitle(dialogo ? QStringLiteral("Montando relatório...") : aCaption);
    resize(1025, 612);
    if (dialogo) {
        // At 20, 20, the screen less 100 wide and 120 high.
        setModal(false);
        // close() then deletes the window, so in this mode it must have been created with new, and
        // the caller cannot use the pointer after it closes.
        setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen *tela = QGuiApplication::primaryScreen()) {
            const QRect area = tela->geometry();
            // The floors matter on small screens: 1920 by 1080 gives 1820 by 960, while 640 by 480
            // would give 540 by 360 and becomes 600 by 400.
            setGeometry(area.left() + 20, area.top() + 20, std::max(area.width() - 100, 600),
                        std::max(area.height() - 120, 400));
        }
    }
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    QFont fonteJanela(QStringLiteral("Segoe UI"));
    fonteJanela.setPixelSize(13);
    setFont(fonteJanela);

    // Set before the preview widget is made on this printer, so that the first pages drawn already
    // have the layout asked for.
    FImpressora->setPageLayout(aLayout);
    FImpressora->setDocName(aCaption);
    FImpressora->setCreator(TituloProduto);

    // Left: printing, the printer and the document's other ways out.
    auto *pnLeft = new QWidget(this);
    pnLeft->setObjectName(QStringLiteral("pnLeft"));
    pnLeft->setFixedWidth(300);
    auto *esquerda = new QVBoxLayout(pnLeft);
    esquerda->setContentsMargins(11, 8, 11, 8);
    auto *lbImprimir = rotulo(QStringLiteral("Imprimir"), pnLeft);
    QFont fonteSecao = fonteJanela;
    fonteSecao.setPixelSize(15);
    lbImprimir->setFont(fonteSecao);
    lbTituloRel = rotulo(QStringLiteral("Título do relatório"), pnLeft, QStringLiteral("lbTituloRel"));
    QFont fonteForte(QStringLiteral("Segoe UI Semibold"));
    fonteForte.setPixelSize(15);
    fonteForte.setWeight(QFont::DemiBold);
    lbTituloRel->setFont(fonteForte);
    lbTituloRel->setWordWrap(true);
    lbTituloRel->setMinimumSize(278, 47);
    lbTituloRel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btImprimir = TznButton::DialogButton(pnLeft, QStringLiteral("btImprimir"), QStringLiteral("Imprimir"), 0, daDefault);
    // btImprimirClick reads this in the preview mode: 0 prints at once when there is a
    // destination, while the 1 on btConfigurar asks first.
    btImprimir->setProperty("Tag", 0);
    btCancelar = TznButton::DialogButton(pnLeft, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);
    auto *botoesTopo = new QHBoxLayout;
    botoesTopo->addWidget(btImprimir);
    botoesTopo->addWidget(btCancelar);
    botoesTopo->addStretch();
    esquerda->addWidget(lbImprimir);
    esquerda->addWidget(lbTituloRel);
    esquerda->addLayout(botoesTopo);
    esquerda->addSpacing(8);
    esquerda->addWidget(linhaPrata(pnLeft));
    esquerda->addSpacing(8);

    auto *linhaImpressora = new QHBoxLayout;
    linhaImpressora->addWidget(rotulo(dialogo ? QStringLiteral("Impressora:") : QStringLiteral("Impressora"), pnLeft), 0,
                               Qt::AlignTop);
    lbNomeImpressora = rotulo(QString(), pnLeft, QStringLiteral("lbNomeImpressora"));
    QFont fonteNome(QStringLiteral("Segoe UI Semibold"));
    fonteNome.setPixelSize(13);
    fonteNome.setWeight(QFont::DemiBold);
    lbNomeImpressora->setFont(fonteNome);
    lbNomeImpressora->setWordWrap(true);
    linhaImpressora->addWidget(lbNomeImpressora, 1);
    esquerda->addLayout(linhaImpressora);
    if (dialogo) {
        auto *linhaOrientacao = new QHBoxLayout;
        auto *lbOrientacao = rotulo(QStringLiteral("Orientação:"), pnLeft);
        cbOrientacao = new QComboBox(pnLeft);
        cbOrientacao->setObjectName(QStringLiteral("cbOrientacao"));
        // The order counts: PaginaDisponivel and cbOrientacaoChange take index 0 as landscape and
        // 1 as portrait.
        cbOrientacao->addItems({QStringLiteral("Paisagem"), QStringLiteral("Retrato")});
        lbOrientacao->setBuddy(cbOrientacao);
        linhaOrientacao->addWidget(lbOrientacao);
        linhaOrientacao->addWidget(cbOrientacao, 1);
        esquerda->addSpacing(6);
        esquerda->addLayout(linhaOrientacao);
    }
    esquerda->addSpacing(6);
    btConfigurar = botaoPainel(pnLeft, QStringLiteral("btConfigurar"),
                               dialogo ? QStringLiteral("Mudar Impressosa...") : QStringLiteral("Mudar Impressora..."));
    btConfigurar->setProperty("Tag", 1);
    cxButton1 = botaoPainel(pnLeft, QStringLiteral("cxButton1"), QStringLiteral("Configurar Página..."));
    btSavePdf = botaoPainel(pnLeft, QStringLiteral("btSavePdf"), QStringLiteral("Salvar como PDF..."));
    cxButton2 = botaoPainel(pnLeft, QStringLiteral("cxButton2"), QStringLiteral("Enviar por e-mail..."));
    for (TznButton *b : {btConfigurar, cxButton1, btSavePdf, cxButton2})
        esquerda->addWidget(b);
    // The print dialog has no page set-up of its own: the orientation list stands for it.
    cxButton1->setVisible(!dialogo);
    esquerda->addStretch();

    // Right: the page and zoom bar over the pages.
    auto *pnRelatorio = new QWidget(this);
    pnRelatorio->setObjectName(QStringLiteral("pnRelatorio"));
    pnRelNav = new QWidget(pnRelatorio);
    pnRelNav->setObjectName(QStringLiteral("pnRelNav"));
    pnRelNav->setFixedHeight(37);
    pnRelNav->setAutoFillBackground(true);
    QPalette cinza = pnRelNav->palette();
    cinza.setColor(QPalette::Window, QColor(238, 238, 238));
    pnRelNav->setPalette(cinza);
    auto *barra = new QHBoxLayout(pnRelNav);
    barra->setContentsMargins(8, 5, 8, 5);
    barra->setSpacing(4);
    lbNumPagina = rotulo(QStringLiteral("1"), pnRelNav, QStringLiteral("lbNumPagina"));
    lbNumPagina->setMinimumWidth(24);
    btPagAnt = botaoBarra(pnRelNav, QStringLiteral("btPagAnt"), QStringLiteral("Página Anterior"), 51);
    btPagProx = botaoBarra(pnRelNav, QStringLiteral("btPagProx"), QStringLiteral("Próxima Página"), 44);
    btZoomOut = botaoBarra(pnRelNav, QStringLiteral("btZoomOut"), QStringLiteral("Diminuir Zoom"), 3);
    btZoomIn = botaoBarra(pnRelNav, QStringLiteral("btZoomIn"), QStringLiteral("Aumentar Zoom"), 2);
    btZoomFit = botaoBarra(pnRelNav, QStringLiteral("btZoomFit"), QStringLiteral("Ajustar tamanho"), 37);
    btZoomWisdth = botaoBarra(pnRelNav, QStringLiteral("btZoomWisdth"), QStringLiteral("Ajustar largura"), 52);
    barra->addWidget(rotulo(QStringLiteral("Página:"), pnRelNav));
    barra->addWidget(lbNumPagina);
    barra->addWidget(btPagAnt);
    barra->addWidget(btPagProx);
    barra->addSpacing(12);
    for (TznButton *b : {btZoomOut, btZoomIn, btZoomFit, btZoomWisdth})
        barra->addWidget(b);
    barra->addStretch();

    Preview = new QPrintPreviewWidget(FImpressora.get(), pnRelatorio);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The widget asks for its pages through this signal, on first display and again on
    // updatePreview. The page count returned is not needed here, since Preview->pageCount() gives
    // it.
    kit::Ligar(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *aPrinter) {
        if (FDesenhar)
            FDesenhar(*aPrinter);
    });
    if (dialogo) {
        pnRelNav->setVisible(false);
        // Without tracking, mouse moves would arrive only while a button is held, and the strip
        // would not appear on a plain hover.
        Preview->setMouseTracking(true);
        // The mouse events go to the widgets inside the preview, such as the graphics view's
        // viewport, so the filter has to sit on these as well as on Preview.
        for (QWidget *w : Preview->findChildren<QWidget *>()) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        Preview->installEventFilter(this);
        // previewChanged comes again on later redraws; FCarregando lets only the first one with
        // pages through.
        kit::Ligar(Preview, &QPrintPreviewWidget::previewChanged, this, [this] {
            if (FCarregando && Preview->pageCount() > 0)
                PaginaDisponivel();
        });
        kit::Ligar(cbOrientacao, &QComboBox::currentIndexChanged, this, &TdxfmPreviewWdxBar::cbOrientacaoChange);
    }
    auto *direita = new QVBoxLayout(pnRelatorio);
    direita->setContentsMargins(0, 0, 0, 0);
    direita->setSpacing(0);
    direita->addWidget(pnRelNav);
    direita->addWidget(linhaPrata(pnRelatorio));
    direita->addWidget(Preview, 1);

    auto *divisor = new QSplitter(Qt::Horizontal, this);
    divisor->addWidget(pnLeft);
    divisor->addWidget(pnRelatorio);
    divisor->setStretchFactor(1, 1);
    divisor->setChildrenCollapsible(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(divisor);

    kit::Ligar(btImprimir, &QAbstractButton::clicked, this, [this] { btImprimirClick(btImprimir); });
    kit::Ligar(btConfigurar, &QAbstractButton::clicked, this, [this] { btImprimirClick(btConfigurar); });
    kit::Ligar(cxButton1, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::cxButton1Click);
    kit::Ligar(btSavePdf, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btSavePdfClick);
    kit::Ligar(cxButton2, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::cxButton2Click);
    kit::Ligar(btPagAnt, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btPagAntClick);
    kit::Ligar(btPagProx, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btPagProxClick);
    kit::Ligar(btZoomIn, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btZoomInClick);
    kit::Ligar(btZoomOut, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btZoomOutClick);
    kit::Ligar(btZoomFit, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btZoomFitClick);
    kit::Ligar(btZoomWisdth, &QAbstractButton::clicked, this, &TdxfmPreviewWdxBar::btZoomWisdthClick);
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// needs the full class to delete it.
TdxfmPreviewWdxBar::~TdxfmPreviewWdxBar() = default;

// The printer's name wins over the file. Of a file only the name is shown, without its folder:
// /tmp/conta.pdf gives "Arquivo PDF: conta.pdf".
QString TdxfmPreviewWdxBar::NomeImpressora(const QPrinter &aPrinter)
{
    if (!aPrinter.printerName().isEmpty())
        return aPrinter.printerName();
    if (!aPrinter.outputFileName().isEmpty())
        return QStringLiteral("Arquivo PDF: ") + QFileInfo(aPrinter.outputFileName()).fileName();
    return QStringLiteral("Nenhuma impressora");
}

void TdxfmPreviewWdxBar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // needs no new labels.
    if (!event->spontaneous())
        FormShow();
}

// Also called after the print dialog, since the user may have picked another printer there.
void TdxfmPreviewWdxBar::FormShow()
{
    lbNomeImpressora->setText(NomeImpressora(*FImpressora));
    lbTituloRel->setText(FCaption);
}

// Serves btImprimir and btConfigurar. In ImprimirRel both show the dialog and differ only in what
// follows it; in the preview btImprimir prints directly if there is a destination. A drawing
// routine that returns 0 pages is taken as a failed print and raised as an error, which leaves the
// window open.
void TdxfmPreviewWdxBar::btImprimirClick(TznButton *aButton)
{
    // A click that arrives while a print (or its dialog) runs, or after "Imprimir" closed
    // the window, is dropped.
    if (FImprimindo || !isVisible())
        return;
    FImprimindo = true;
    // Clears the flag on each way out, early returns and exceptions included; otherwise one
    // cancelled dialog would block printing for good.
    struct Fim { bool &flag; ~Fim() { flag = false; } } fim{FImprimindo};

    if (FModo == Modo::ImprimirRel) {
        // "Mudar Impressosa..." only chooses; "Imprimir" asks, prints and closes.
        kit::PrintDialogRequest pedido;
        pedido.kind = kit::PrintDialogKind::Print;
        pedido.parent = this;
        pedido.printer = FImpressora.get();
        const bool aceito = kit::Gateway::ShowPrintDialog(pedido);
        FormShow();
        if (!aceito)
            return;
        Preview->updatePreview();
        if (aButton == btConfigurar)
            return;
        if (FDesenhar && FDesenhar(*FImpressora) == 0)
            throw std::runtime_error("Não foi possível imprimir o relatório na impressora escolhida.");
        // WA_DeleteOnClose deletes by deleteLater, so the object still exists when fim clears
        // FImprimindo on the way out.
        close();
        return;
    }
    const bool comDialogo = aButton->property("Tag").toInt() == 1;
    // A printer with nowhere to print (no printer installed, no file) asks first.
    const bool semDestino = FImpressora->outputFormat() == QPrinter::PdfFormat && FImpressora->printerName().isEmpty()
                            && FImpressora->outputFileName().isEmpty();
    // With Tag 1 the dialog comes in any case. With Tag 0 it comes only for PDF output with
    // neither a printer name nor a file name; a PDF printer with its file name set prints without
    // asking.
    if (comDialogo || semDestino) {
        kit::PrintDialogRequest pedido;
        pedido.kind = kit::PrintDialogKind::Print;
        pedido.parent = this;
        pedido.printer = FImpressora.get();
        const bool aceito = kit::Gateway::ShowPrintDialog(pedido);
        FormShow();
        if (!aceito)
            return;
        // The dialog may have changed the paper or the orientation.
        Preview->updatePreview();
    }
    if (FDesenhar && FDesenhar(*FImpressora) == 0)
        throw std::runtime_error("Não foi possível imprimir o relatório na impressora escolhida.");
    FormShow();
    // Only "Imprimir" ends the window with mrOk, even when it had to ask for a printer; "Mudar
    // Impressora..." prints and leaves it open.
    if (!comDialogo)
        done(kit::mrOk);
}

// Works on the shared printer, so an accepted set-up also applies to printing and to later PDF
// files. A second click while the set-up is open is dropped.
void TdxfmPreviewWdxBar::cxButton1Click()
{
    if (FConfigurando)
        return;
    FConfigurando = true;
    struct Fim { bool &flag; ~Fim() { flag = false; } } fim{FConfigurando};
    kit::PrintDialogRequest pedido;
    pedido.kind = kit::PrintDialogKind::PageSetup;
    pedido.parent = this;
    pedido.printer = FImpressora.get();
    pedido.title = DXResources::sdxPageSetupCaption.toString();
    if (kit::Gateway::ShowPrintDialog(pedido))
        Preview->updatePreview();
}

// The PDF is drawn apart from FImpressora, of which only the page layout is used, so saving does
// not change the chosen printer or its output file.
bool TdxfmPreviewWdxBar::ExportarPdf(const QString &aArquivo, QString *aErro)
{
    return TRelatorioDataViews::GravarPdf(aArquivo, FImpressora->pageLayout(), FCaption, FDesenhar, aErro);
}

void TdxfmPreviewWdxBar::salvarPdfRelatorio()
{
    const QString arquivo = kit::Gateway::GetSaveFileName(this, QStringLiteral("Salvar como  PDF"),
                                                          TRelatorioData::NomeArquivoValido(FCaption),
                                                          QStringLiteral("Arquivos PDF (*.pdf)"), QStringLiteral("pdf"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!ExportarPdf(arquivo, &erro))
        throw std::runtime_error(erro.toStdString());
    if (ConfirmDialogDefaultClose(QStringLiteral("Relatório exportado para \"%1\"").arg(QDir::toNativeSeparators(arquivo)),
                                  QStringLiteral("Abrir o arquivo agora?"), QStringLiteral("Abrir o relatório"),
                                  QStringLiteral("Fechar"), false)
        == kit::mrYes)
        kit::Gateway::OpenUrl(QUrl::fromLocalFile(arquivo));
}

void TdxfmPreviewWdxBar::btSavePdfClick()
{
    if (FModo == Modo::ImprimirRel) {
        salvarPdfRelatorio();
        return;
    }
    // The caption is proposed as the name; a "/" in it would point into another folder.
    const QString arquivo = kit::Gateway::GetSaveFileName(
        this, QStringLiteral("Salvar como PDF"), TRelatorioData::NomeArquivoValido(FCaption),
        QStringLiteral("Arquivos PDF (*.pdf);;Todos os arquivos ( *.*)"), QStringLiteral("pdf"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!ExportarPdf(arquivo, &erro))
        throw std::runtime_error(erro.toStdString());
}

// Writes the PDF first and looks for the account afterwards, so a failed export is raised even
// when there is no account. With no configuration or no account the method ends without a message.
void TdxfmPreviewWdxBar::cxButton2Click()
{
    const QString assunto = QStringLiteral("Relatório: ") + FCaption;
    // A private folder of its own, removed with everything in it however this ends.
    QTemporaryDir pasta(GetTempFolder() + QStringLiteral("qvr.rel.XXXXXX"));
    if (!pasta.isValid())
        throw std::runtime_error("Não foi possível criar a pasta temporária do relatório.");
    const QString pdf = pasta.filePath(TRelatorioData::NomeArquivoEmail(FCaption));
    QString erro;
    if (!ExportarPdf(pdf, &erro))
        throw std::runtime_error(erro.toStdString());
    if (!ConfigData)
        return;
    const std::unique_ptr<TContaEmail> conta = ConfigData->GetContaEmail(5);
    if (!conta)
        return;
    // conta and pasta both end with this method, so EnviarEmail can use the account and the file
    // only while it runs.
    TEnviarEmailForm::EnviarEmail(conta.get(), QString(), QString(), assunto, QStringLiteral("Segue relatório."), {pdf});
}

// The page buttons, the end of the loading and a new orientation all come here, so that the number
// and the two arrows agree with the page shown.
void TdxfmPreviewWdxBar::irParaPagina(int aPagina)
{
    const int total = Preview->pageCount();
    // The inner max keeps the range valid with no pages, since std::clamp needs a lower bound not
    // above the upper one. With 3 pages a request for 5 gives 3; with 0 pages the result is 1 and
    // both arrows are disabled.
    const int pagina = std::clamp(aPagina, 1, std::max(total, 1));
    Preview->setCurrentPage(pagina);
    lbNumPagina->setText(QString::number(pagina));
    btPagAnt->setEnabled(pagina > 1);
    btPagProx->setEnabled(pagina < total);
}

void TdxfmPreviewWdxBar::btPagAntClick() { irParaPagina(Preview->currentPage() - 1); }

void TdxfmPreviewWdxBar::btPagProxClick() { irParaPagina(Preview->currentPage() + 1); }

// One step is ten percentage points, not a tenth of the current zoom: 100 becomes 110, and 495
// stops at 500. Setting a factor also takes the widget out of its fit mode, so the zoom no longer
// follows the window size.
void TdxfmPreviewWdxBar::mudarZoom(double aPassos)
{
    const double zoom = std::clamp(Preview->zoomFactor() * 100 + aPassos * 10, ZoomMinimo, ZoomMaximo);
    Preview->setZoomFactor(zoom / 100);
}

void TdxfmPreviewWdxBar::btZoomInClick() { mudarZoom(1); }

void TdxfmPreviewWdxBar::btZoomOutClick() { mudarZoom(-1); }

// In the preview both fit buttons fit the page's width, one page across.
void TdxfmPreviewWdxBar::btZoomFitClick()
{
    if (FModo == Modo::ImprimirRel) {
        // The print dialog's fit button shows the whole page.
        Preview->fitInView();
        return;
    }
    Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
}

void TdxfmPreviewWdxBar::btZoomWisdthClick() { btZoomFitClick(); }

void TdxfmPreviewWdxBar::PaginaDisponivel()
{
    // Going to page 1 and zooming signal a changed preview again: the loading ends first.
    FCarregando = false;
    // Showing the printer's orientation in the list is no choice by the user; unblocked, it could
    // run cbOrientacaoChange, which FCarregando no longer stops, and draw the pages again.
    const QSignalBlocker sem(cbOrientacao);
    cbOrientacao->setCurrentIndex(FImpressora->pageLayout().orientation() == QPageLayout::Portrait ? 1 : 0);
    setWindowTitle(QStringLiteral("Imprimir - ") + FCaption);
    lbTituloRel->setText(FCaption);
    irParaPagina(1);
    Preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
}

void TdxfmPreviewWdxBar::cbOrientacaoChange()
{
    // Before the first page the list does not yet show the printer's own orientation, so its value
    // must not reach the printer.
    if (FCarregando)
        return;
    FImpressora->setPageOrientation(cbOrientacao->currentIndex() == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    Preview->updatePreview();
    // Turning the page can change the number of pages, so the current page is clamped again and
    // the arrows are set anew: page 5 of 5 becomes page 3 if only 3 remain.
    irParaPagina(Preview->currentPage());
}

// Works only in the print dialog, on Preview and the widgets in it. Events go on to their target
// after being looked at, except a wheel turn that scrolled the view.
bool TdxfmPreviewWdxBar::eventFilter(QObject *watched, QEvent *event)
{
    if (FModo != Modo::ImprimirRel)
        return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != Preview && !Preview->isAncestorOf(w)))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        // Near the top the strip shows, far below it hides; in between nothing changes.
        if (FCarregando)
            break;
        // The position is relative to the widget that got the event, so it is converted to count
        // from the top of Preview, whichever inner widget that was.
        const QPoint pos = w->mapTo(Preview, static_cast<QMouseEvent *>(event)->position().toPoint());
        // Showing the 37-pixel strip pushes the pages down, so a pointer at 180 then reads 143.
        // The gap of 100 pixels up to 280 keeps the strip from flickering when the mouse moves
        // around one limit.
        if (pos.y() <= 180)
            pnRelNav->setVisible(true);
        else if (pos.y() >= 280)
            pnRelNav->setVisible(false);
        break;
    }
    case QEvent::Leave:
        if (w == Preview && !FCarregando)
            pnRelNav->setVisible(false);
        break;
    case QEvent::MouseButtonPress: {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton)
            btZoomWisdthClick();
        else if (m->button() == Qt::RightButton)
            Preview->fitInView();
        break;
    }
    case QEvent::Wheel: {
        // 50 pixels a notch, kept within the range.
        auto *view = Preview->findChild<QGraphicsView *>();
        if (!view)
            break;
        QScrollBar *barra = view->verticalScrollBar();
        const int passo = static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? -50 : 50;
        barra->setValue(std::clamp(barra->value() + passo, barra->minimum(), barra->maximum()));
        // Stops the event here; the view would otherwise scroll once more by its own step.
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
