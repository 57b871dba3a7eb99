#pragma once
// Printing what the screens show: grids (their visible columns in order, group rows with
// their summaries, notes lines, the footer; collapsed groups and branches stay collapsed),
// trees flattened with indentation, pivot tables as their model, and panels and charts as
// they are drawn, one after the other on A4 pages under the house header and footer. One
// routine draws the pages onto any paged device, so the preview, the printer and the PDF
// get the same pages; the report forms of the band engine share its page frame.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QFont;
class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QRectF;
class QTableView;
class QTreeView;
class QWidget;
namespace kit {
class GridView;
}

class TDocumentoRelatorio
{
public:
    struct Coluna
    {
        QString Titulo;
        double Largura = 100;   // in screen pixels at 100 %
        Qt::Alignment Alinhamento = Qt::AlignLeft;
    };
    enum class TipoLinha { Registro, Grupo, Nota, Rodape };
    struct Celula
    {
        QString Texto;
        QColor Cor;
        QColor Fundo;
        bool Negrito = false;
        int Marca = -1;         // a check box: Qt::CheckState; -1 none
        QPixmap Imagem;
    };
    struct Linha
    {
        TipoLinha Tipo = TipoLinha::Registro;
        int Nivel = 0;          // indentation steps of the first cell
        QList<Celula> Celulas;  // one per column; a notes line has one across the row
    };
    // Something drawn rather than laid out in rows (a panel, a chart): painted into a
    // rectangle of the page at its size, shrunk to the page when larger.
    struct Figura
    {
        QSizeF Tamanho;         // in screen pixels at 100 %
        std::function<void(QPainter &, const QRectF &)> Desenhar;
    };
    // One part of a composite report: a table or a figure, with an optional caption.
    struct Bloco
    {
        QString Legenda;
        bool CabecalhoColunas = true;
        bool LarguraAuto = false;   // the table widened or shrunk to the page's width
        QList<Coluna> Colunas;
        QList<Linha> Linhas;
        Figura Desenho;             // a figure when Desenho.Desenhar is set
        bool EhFigura() const { return bool(Desenho.Desenhar); }
    };

    QString Titulo;             // first line of the header, left
    QString Filtro;             // second line of the header when not empty
    QStringList CabecalhoDireita;
    QStringList RodapeDireita;
    QString RodapeEsquerda;
    int Escala = 100;           // per cent; a table wider than the page shrinks to its width
    // The first table (a single grid, tree or pivot) ...
    bool CabecalhoColunas = true;
    QList<Coluna> Colunas;
    QList<Linha> Linhas;
    // ... and what follows it, in order.
    QList<Bloco> Blocos;

    // What the view shows, every row read first.
    static TDocumentoRelatorio DaGrade(kit::GridView &aView);
    static TDocumentoRelatorio DaArvore(const QTreeView &aTree);
    // A pivot table: its row headers as the first column, its column headers as captions.
    static TDocumentoRelatorio DaTabela(const QTableView &aTable);
    // A panel and its controls, or a chart, as drawn on screen.
    static Figura DoPainel(QWidget &aPainel);
    // Any printable component: a grid, a tree, a pivot table, or else its drawing.
    static Bloco BlocoDe(QWidget *aComponent);
    static Bloco ComoBloco(const TDocumentoRelatorio &aTabela);

    int Registros() const;
    // Draws every page in the device's page layout; the number of pages drawn (0 when the
    // device could not be painted on).
    int Desenhar(QPagedPaintDevice &aDevice) const;

    // The one font family of every printed page.
    static QString Familia();
    static QFont Fonte(double aPixels, bool aNegrito = false);
};

class TRelatorioDataViews
{
public:
    // The preview window of a grid (kit::GridView), a tree (QTreeView) or a pivot table
    // (QTableView) with aTitulo as its caption and first header line, aFiltro under it, in
    // the portrait or landscape style, at Scale per cent; returns when the window is
    // closed. A grid or pivot without rows shows MsgSemResultado instead; a tree opens even
    // when empty.
    static void Preview(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro, bool IsPortrait,
                        int Scale);
    // Several components one after the other in one report; the print moment in the
    // footer.
    static void PreviewComposite(const QList<QWidget *> &aComponents, const QString &aTitulo, const QString &aFiltro,
                                 bool IsPortrait, int Scale);
    // Up to three grids, each fitted to the page's width, with its caption when
    // ShowGrdCaption; further components are ignored.
    static void PreviewCompositeGrids(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                      const QString &aFiltro, bool IsPortrait, int Scale, bool ShowGrdCaption);
    // A panel and its controls, portrait.
    static void PreviewPanel(QWidget *aComponent, const QString &aTitulo);

    // The documents those previews show, with the house header and footer.
    static TDocumentoRelatorio Documento(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro,
                                         int Scale);
    static TDocumentoRelatorio DocumentoComposto(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                                 const QString &aFiltro, int Scale);
    static TDocumentoRelatorio DocumentoGrades(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                               const QString &aFiltro, int Scale, bool ShowGrdCaption);
    static TDocumentoRelatorio DocumentoPainel(QWidget *aComponent, const QString &aTitulo);

    // The caption a component prints with: its window title, else its accessible name.
    static QString Legenda(const QWidget *aComponent);

    // Pages drawn into a PDF file: made in memory and then written whole, so a folder that
    // cannot be written or a full disk leaves no half file; false with aErro naming the
    // file and the reason.
    static bool GravarPdf(const QString &aArquivo, const QPageLayout &aLayout, const QString &aTitulo,
                          const std::function<int(QPagedPaintDevice &)> &aDesenhar, QString *aErro = nullptr);
};
