/*
 * Shows one attachment of a data set in a modal dialog, choosing a page of a stacked widget by the
 * file's extension: indented XML, picture, PDF, plain text, or a message that it cannot be shown.
 * The constructor builds the pages and then loads the attachment, which is read into memory and
 * also written to a private folder; the PDF viewer works from that copy, the other pages from
 * memory. The picture's zoom state is the size of its label, while the PDF's is kept by its view.
 * The zoom and page handlers return early when nothing was loaded for them.
 */
#include "contacts/ui/TAnexoPreviewForm.h"

#include "base/kxDialogs.h"
#include "contacts/TAnexosData.h"
#include "data/TextFile.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QDomDocument>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

TznButton *botao(const QString &texto, const char *nome, const QString &dica, QWidget *pai)
{
    auto *b = new TznButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    return b;
}

// Wrapping is off so that long lines keep the file's own line breaks and scroll sideways.
QPlainTextEdit *memo(const char *nome, QWidget *pai)
{
    auto *m = new QPlainTextEdit(pai);
    m->setObjectName(QString::fromLatin1(nome));
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

// Halves go to the even neighbour.
int arredondar(double v) { return int(std::nearbyint(v)); }

} // namespace

TAnexoPreviewForm::TAnexoPreviewForm(TDataSet &aSource, int anAnexoID, QWidget *parent)
    : QDialog(parent), FSource(aSource), FAnexoID(anAnexoID)
{
    setObjectName(QStringLiteral("TAnexoPreviewForm"));
    setWindowTitle(QStringLiteral("Visualizar Anexo "));
    resize(800, 600);
    auto *layout = new QVBoxLayout(this);
    pcPreview = new QStackedWidget(this);
    pcPreview->setObjectName(QStringLiteral("pcPreview"));
    layout->addWidget(pcPreview, 1);

    tsXML = new QWidget(pcPreview);
    tsXML->setObjectName(QStringLiteral("tsXML"));
    mmXML = memo("mmXML", tsXML);
    (new QVBoxLayout(tsXML))->addWidget(mmXML);
    pcPreview->addWidget(tsXML);

    tsImagem = new QWidget(pcPreview);
    tsImagem->setObjectName(QStringLiteral("tsImagem"));
    {
        auto *v = new QVBoxLayout(tsImagem);
        auto *h = new QHBoxLayout;
        auto *menos = botao(QStringLiteral("-"), "btMenosZoom", QStringLiteral("Diminuir Zoom"), tsImagem);
        auto *mais = botao(QStringLiteral("+"), "btMaisZoom", QStringLiteral("Aumentar Zoom"), tsImagem);
        auto *ajustar = botao(QStringLiteral("Ajustar"), "btAjustarImagem", QStringLiteral("Ajustar largura"), tsImagem);
        h->addWidget(menos);
        h->addWidget(mais);
        h->addWidget(ajustar);
        h->addStretch(1);
        v->addLayout(h);
        sbImagem = new QScrollArea(tsImagem);
        sbImagem->setObjectName(QStringLiteral("sbImagem"));
        // Created without a parent because setWidget below hands it to the scroll area.
        imgAnexo = new QLabel;
        imgAnexo->setObjectName(QStringLiteral("imgAnexo"));
        imgAnexo->setCursor(Qt::SizeAllCursor);
        // Mouse events of the label reach eventFilter, which turns a drag into scrolling.
        imgAnexo->installEventFilter(this);
        sbImagem->setWidget(imgAnexo);
        sbImagem->setAlignment(Qt::AlignCenter);
        v->addWidget(sbImagem, 1);
        kit::Ligar(menos, &TznButton::clicked, this, [this] { ZoomImagem(false); });
        kit::Ligar(mais, &TznButton::clicked, this, [this] { ZoomImagem(true); });
        kit::Ligar(ajustar, &TznButton::clicked, this, [this] { AjustarImagem(); });
    }
    pcPreview->addWidget(tsImagem);

    tsPDF = new QWidget(pcPreview);
    tsPDF->setObjectName(QStringLiteral("tsPDF"));
    {
        auto *v = new QVBoxLayout(tsPDF);
        auto *h = new QHBoxLayout;
        auto *menos = botao(QStringLiteral("-"), "btPdfMenosZoom", QStringLiteral("Diminuir Zoom"), tsPDF);
        auto *mais = botao(QStringLiteral("+"), "btPdfMaisZoom", QStringLiteral("Aumentar Zoom"), tsPDF);
        auto *altura = botao(QStringLiteral("Ajustar tamanho"), "btPdfAjustarTamanho", QStringLiteral("Ajustar tamanho"), tsPDF);
        auto *largura = botao(QStringLiteral("Ajustar largura"), "btPdfAjustarLargura", QStringLiteral("Ajustar largura"), tsPDF);
        auto *anterior = botao(QStringLiteral("<"), "btPdfAnterior", QStringLiteral("Página Anterior"), tsPDF);
        auto *proxima = botao(QStringLiteral(">"), "btPdfProxima", QStringLiteral("Próxima Página"), tsPDF);
        lbPagina = new QLabel(QStringLiteral("Página:"), tsPDF);
        lbPagina->setObjectName(QStringLiteral("lbPagina"));
        // The casts give the braced list one element type, without which the loop could not deduce
        // it.
        for (QWidget *w : {static_cast<QWidget *>(menos), static_cast<QWidget *>(mais), static_cast<QWidget *>(altura),
                           static_cast<QWidget *>(largura), static_cast<QWidget *>(anterior),
                           static_cast<QWidget *>(proxima), static_cast<QWidget *>(lbPagina)})
            h->addWidget(w);
        h->addStretch(1);
        v->addLayout(h);
        // The panel's layout stays empty until carregarPdf adds the view.
        pnPdf = new QWidget(tsPDF);
        pnPdf->setObjectName(QStringLiteral("pnPdf"));
        (new QVBoxLayout(pnPdf))->setContentsMargins(0, 0, 0, 0);
        v->addWidget(pnPdf, 1);
        kit::Ligar(menos, &TznButton::clicked, this, [this] { ZoomPdf(false); });
        kit::Ligar(mais, &TznButton::clicked, this, [this] { ZoomPdf(true); });
        // The view exists only after a PDF has loaded, hence the test in both fit buttons.
        kit::Ligar(altura, &TznButton::clicked, this, [this] {
            if (pdfView)
                pdfView->setZoomMode(QPdfView::ZoomMode::FitInView);
        });
        kit::Ligar(largura, &TznButton::clicked, this, [this] {
            if (pdfView)
                pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        });
        kit::Ligar(anterior, &TznButton::clicked, this, [this] { MudarPagina(-1); });
        kit::Ligar(proxima, &TznButton::clicked, this, [this] { MudarPagina(1); });
    }
    pcPreview->addWidget(tsPDF);

    tsTexto = new QWidget(pcPreview);
    tsTexto->setObjectName(QStringLiteral("tsTexto"));
    mmTexto = memo("mmTexto", tsTexto);
    (new QVBoxLayout(tsTexto))->addWidget(mmTexto);
    pcPreview->addWidget(tsTexto);

    tsNaoPossivel = new QWidget(pcPreview);
    tsNaoPossivel->setObjectName(QStringLiteral("tsNaoPossivel"));
    {
        auto *l = new QLabel(QStringLiteral("Não foi possível exibir o arquivo."), tsNaoPossivel);
        l->setObjectName(QStringLiteral("lbNaoPossivel"));
        l->setAlignment(Qt::AlignCenter);
        (new QVBoxLayout(tsNaoPossivel))->addWidget(l);
    }
    pcPreview->addWidget(tsNaoPossivel);

    auto *barra = new QHBoxLayout;
    btSalvarAnexo = new TznButton(QStringLiteral("Salvar Anexo"), this);
    btSalvarAnexo->setObjectName(QStringLiteral("btSalvarAnexo"));
    btFechar = new TznButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    barra->addWidget(btSalvarAnexo);
    barra->addStretch(1);
    barra->addWidget(btFechar);
    layout->addLayout(barra);
    kit::Ligar(btSalvarAnexo, &TznButton::clicked, this, [this] {
        // Without the attachments module the button does nothing.
        if (AnexosData)
            AnexosData->SalvarAnexo(FSource, FAnexoID);
    });
    kit::Ligar(btFechar, &TznButton::clicked, this, &QDialog::accept);

    // Comes last, since it fills and selects pages created above.
    carregar();
}

TAnexoPreviewForm::~TAnexoPreviewForm()
{
    // The document lets go of the copy before its folder is removed.
    if (pdfView)
        pdfView->setDocument(nullptr);
    // Deleted by hand although the dialog is its parent: QObject deletes children in its own
    // destructor, which runs after this class's members, the folder among them, are gone.
    if (FPdf) {
        FPdf->close();
        delete FPdf;
        FPdf = nullptr;
    }
}

// Loading happens in the constructor, so a temporary file error is shown before the dialog opens;
// exec then returns once the dialog is closed.
void TAnexoPreviewForm::ExibirAnexo(TDataSet &aSource, int AnexoID)
{
    TAnexoPreviewForm form(aSource, AnexoID);
    form.exec();
}

void TAnexoPreviewForm::carregar()
{
    // Selected first, so each early return and failed decoding below leaves the message on screen.
    pcPreview->setCurrentWidget(tsNaoPossivel);
    QString nome;
    QByteArray bytes;
    if (!TAnexosData::LerAnexo(FSource, FAnexoID, nome, bytes))
        return;
    try {
        // An unusable folder is thrown into the same handler as a failed write. Either one ends
        // the preview for every kind of file, even those shown from memory.
        if (!FPasta.isValid())
            throw std::runtime_error(FPasta.errorString().toStdString());
        FArquivo = TAnexosData::GravarArquivoPrivado(FPasta.path(), nome, bytes);
    } catch (const std::exception &e) {
        MostrarErro(QStringLiteral("Não foi possível criar o arquivo temporário para o anexo: \n\n")
                    + QString::fromUtf8(e.what()));
        return;
    }
    const QString ext = ExtensaoAnexo(nome);
    if (ext == QLatin1String(".txt")) {
        mmTexto->setPlainText(TextFile::decode(bytes));
        pcPreview->setCurrentWidget(tsTexto);
    } else if (ext == QLatin1String(".xml")) {
        // Filled before parsing: XML that is not well formed is still shown as plain text.
        mmTexto->setPlainText(TextFile::decode(bytes));
        // Parsed only: nothing the document names is fetched.
        QDomDocument doc;
        // The raw bytes are parsed, not the decoded text, so the encoding named in the XML
        // declaration is honoured.
        if (doc.setContent(bytes)) {
            mmXML->setPlainText(doc.toString(2));
            pcPreview->setCurrentWidget(tsXML);
        } else {
            pcPreview->setCurrentWidget(tsTexto);
        }
    } else if (TipoArquivoExtensao(ext) == 2) {
        QPixmap p;
        // The format is found from the content, not from the extension; data that cannot be
        // decoded keeps the message page.
        if (p.loadFromData(bytes)) {
            FOriginal = p;
            mostrarImagem(p.size());
            pcPreview->setCurrentWidget(tsImagem);
        }
    } else if (ext == QLatin1String(".pdf")) {
        carregarPdf();
    }
}

void TAnexoPreviewForm::carregarPdf()
{
    FPdf = new QPdfDocument(this);
    // A document that fails to load or has no pages gets no view, and the PDF handlers test for
    // that. FPdf stays and is freed in the destructor.
    if (FPdf->load(FArquivo) != QPdfDocument::Error::None || FPdf->pageCount() < 1)
        return;
    pdfView = new QPdfView(pnPdf);
    pdfView->setObjectName(QStringLiteral("pdfView"));
    pnPdf->layout()->addWidget(pdfView);
    QPalette p = pdfView->palette();
    p.setColor(QPalette::Dark, Qt::gray);
    p.setColor(QPalette::Window, Qt::gray);
    pdfView->setPalette(p);
    pdfView->setBackgroundRole(QPalette::Dark);
    pdfView->setPageMode(QPdfView::PageMode::SinglePage);
    pdfView->setDocument(FPdf);
    // Starts at a fixed factor of 1.0, from which ZoomPdf steps.
    pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    pdfView->setZoomFactor(1.0);
    kit::Ligar(pdfView->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { atualizarPagina(); });
    // The signal reports changes only, so the first page number is written here.
    atualizarPagina();
    pcPreview->setCurrentWidget(tsPDF);
}

void TAnexoPreviewForm::atualizarPagina()
{
    // The navigator counts from 0: page 0 is shown as "Página: 1".
    if (pdfView)
        lbPagina->setText(QStringLiteral("Página: ") + QString::number(pdfView->pageNavigator()->currentPage() + 1));
}

void TAnexoPreviewForm::ZoomPdf(bool aMais)
{
    if (!pdfView)
        return;
    // Leaves a fit mode, in which the factor set next would have no effect.
    pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    // Steps are additive, 1.0 going to 1.1 or 0.9, and stop at 0.1.
    pdfView->setZoomFactor(qMax(0.1, pdfView->zoomFactor() + (aMais ? 0.1 : -0.1)));
}

void TAnexoPreviewForm::MudarPagina(int aPasso)
{
    if (!pdfView || !FPdf)
        return;
    QPdfPageNavigator *nav = pdfView->pageNavigator();
    const int pagina = nav->currentPage() + aPasso;
    // In a document of 3 pages the indexes are 0 to 2: from page 2 a step of 1 gives 3 and is
    // ignored, as is a step of -1 from page 0.
    if (pagina < 0 || pagina >= FPdf->pageCount())
        return;
    nav->jump(pagina, QPointF(), nav->currentZoom());
    atualizarPagina();
}

void TAnexoPreviewForm::mostrarImagem(const QSize &aTamanho)
{
    // Always drawn from the original, so repeated zooms do not blur it.
    imgAnexo->setPixmap(aTamanho == FOriginal.size()
                            ? FOriginal
                            : FOriginal.scaled(aTamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The label must take the new size itself, as the scroll area does not resize it; ZoomImagem
    // reads this size as the current zoom.
    imgAnexo->resize(aTamanho);
}

void TAnexoPreviewForm::ZoomImagem(bool aMais)
{
    if (FOriginal.isNull())
        return;
    const double fator = aMais ? 1.1 : 1 / 1.1;
    const QSize atual = imgAnexo->size();
    // Enlarging multiplies and reducing divides by 1.1, so 800 x 600 goes to 880 x 660 and back
    // again. The floor of 1 keeps either side from reaching zero.
    const QSize novo(qMax(1, arredondar(aMais ? atual.width() * 1.1 : atual.width() / 1.1)),
                     qMax(1, arredondar(aMais ? atual.height() * 1.1 : atual.height() / 1.1)));
    QScrollBar *h = sbImagem->horizontalScrollBar();
    QScrollBar *v = sbImagem->verticalScrollBar();
    // Read before the resize, which changes the ranges of the bars. Scaling the positions
    // afterwards keeps about the same part of the picture at the top left: 200 becomes 220 on
    // enlarging.
    const int hPos = h->value();
    const int vPos = v->value();
    sbImagem->setWidgetResizable(false);
    mostrarImagem(novo);
    h->setValue(arredondar(hPos * fator));
    v->setValue(arredondar(vPos * fator));
}

void TAnexoPreviewForm::AjustarImagem()
{
    if (FOriginal.isNull())
        return;
    const QSize area = sbImagem->viewport()->size();
    // The whole picture fits the visible area in both directions: 1600 x 1200 in 800 x 500 becomes
    // 666 x 500. A smaller picture is enlarged, 100 x 50 becoming 800 x 400.
    mostrarImagem(FOriginal.size().scaled(area, Qt::KeepAspectRatio));
}

bool TAnexoPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgAnexo) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Screen coordinates are used because the label itself moves under the pointer as the
            // area scrolls.
            FArrasto = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseMove
                   && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            // One step per move, the content following the hand.
            const QPoint pos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            QScrollBar *h = sbImagem->horizontalScrollBar();
            QScrollBar *v = sbImagem->verticalScrollBar();
            if (pos.x() < FArrasto.x())
                h->setValue(h->value() + h->singleStep());
            else if (pos.x() > FArrasto.x())
                h->setValue(h->value() - h->singleStep());
            if (pos.y() < FArrasto.y())
                v->setValue(v->value() - v->singleStep());
            else if (pos.y() > FArrasto.y())
                v->setValue(v->value() + v->singleStep());
            // Updated on each move, so the next one is compared with the last position and not
            // with the press.
            FArrasto = pos;
        }
    }
    // The code above only watches; the event goes on to the base class in each case.
    return QDialog::eventFilter(watched, event);
}
