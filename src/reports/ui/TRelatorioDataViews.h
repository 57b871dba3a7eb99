#pragma once
// Printing grids and trees: a copy of what the control shows (its visible columns in
// order, group rows, notes lines, the footer; collapsed groups and branches stay
// collapsed) laid out on A4 pages under the house header and footer. One routine draws the
// pages onto any paged device, so the preview, the printer and the PDF get the same pages.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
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

    QString Titulo;             // first line of the header, left
    QString Filtro;             // second line of the header when not empty
    QStringList CabecalhoDireita;
    QStringList RodapeDireita;
    QString RodapeEsquerda;
    int Escala = 100;           // per cent; a table wider than the page shrinks to its width
    bool CabecalhoColunas = true;
    QList<Coluna> Colunas;
    QList<Linha> Linhas;

    // What the view shows, every row read first.
    static TDocumentoRelatorio DaGrade(kit::GridView &aView);
    static TDocumentoRelatorio DaArvore(const QTreeView &aTree);

    int Registros() const;
    // Draws every page in the device's page layout; the number of pages drawn (0 when the
    // device could not be painted on).
    int Desenhar(QPagedPaintDevice &aDevice) const;
};

class TRelatorioDataViews
{
public:
    // The preview window of a grid (kit::GridView) or a tree (QTreeView) with aTitulo as
    // its caption and first header line, aFiltro under it, in the portrait or landscape
    // style, at Scale per cent; returns when the window is closed. A grid without rows
    // shows MsgSemResultado instead; a tree opens even when empty.
    static void Preview(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro, bool IsPortrait,
                        int Scale);

    // The document Preview would show, with the house header and footer.
    static TDocumentoRelatorio Documento(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro,
                                         int Scale);
};
