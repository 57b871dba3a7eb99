/*
 * Turns widgets into printable documents, lays them out over pages and sends them to a preview
 * window or a PDF file. BlocoDe reads a grid, tree or table into columns and rows, and makes a
 * figure of a chart or other panel; the Documento functions gather these blocks and add the house
 * header and footer. Desenhar then paints the document on a paged device, and the preview calls it
 * through a callback. Table cells are copied when the document is built, but a panel's figure goes
 * back to the live widget each time it is drawn.
 */
#include "reports/ui/TRelatorioDataViews.h"

#include "app/App.Consts.h"
#include "app/ui/TdxfmPreviewWdxBar.h"
#include "base/kxDialogs.h"
#include "kit/DesktopGateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/KitGraficos.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QIcon>
#include <QPagedPaintDevice>
#include <QLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// These sizes are in the page units Desenhar sets up, 1/96 inch before a table's own scale is
// applied. A row at level 2 starts 2 * 16 = 32 units further right than one at level 0.
constexpr double Recuo = 16;        // indentation step of levels
constexpr double MargemCelula = 4;
constexpr double EspacoBlocos = 14; // between the parts of a composite report
const QColor CorLinhaGrade(218, 218, 218);
const QColor CorCabecalhoColunas(234, 234, 234);

QFont fonte(double pixels, bool negrito = false) { return TDocumentoRelatorio::Fonte(pixels, negrito); }

// Takes a copy of what the model answers for each role, so later changes to the model do not reach
// a document already built. A role without an answer leaves its field at the default, and the
// drawing code then falls back to black text, no fill and no check box.
TDocumentoRelatorio::Celula celulaDe(const QModelIndex &i)
{
    TDocumentoRelatorio::Celula c;
    c.Texto = i.data(Qt::DisplayRole).toString();
    // A cell prints on one line.
    if (c.Texto.contains(QLatin1Char('\n')) || c.Texto.contains(QLatin1Char('\r')))
        c.Texto = c.Texto.simplified();
    // Models may answer with a brush or with a plain colour, so both forms are accepted here and
    // for the background.
    if (const QVariant v = i.data(Qt::ForegroundRole); v.isValid())
        c.Cor = v.canConvert<QBrush>() ? v.value<QBrush>().color() : v.value<QColor>();
    if (const QVariant v = i.data(Qt::BackgroundRole); v.isValid())
        c.Fundo = v.canConvert<QBrush>() ? v.value<QBrush>().color() : v.value<QColor>();
    if (const QVariant v = i.data(Qt::FontRole); v.isValid())
        c.Negrito = v.value<QFont>().bold();
    if (const QVariant v = i.data(Qt::CheckStateRole); v.isValid())
        c.Marca = v.toInt();
    // Only pixmaps and icons are taken; an icon is rendered at 16 by 16, the largest side
    // desenharLinha gives to an image. Other decoration types print nothing.
    if (const QVariant v = i.data(Qt::DecorationRole); v.isValid()) {
        if (v.userType() == QMetaType::QPixmap)
            c.Imagem = v.value<QPixmap>();
        else if (v.userType() == QMetaType::QIcon)
            c.Imagem = v.value<QIcon>().pixmap(16, 16);
    }
    return c;
}

// Gives the alignment used for a column's heading and, through Coluna, for its cells as well. A
// model without an alignment for the section gets left.
Qt::Alignment alinhamentoCabecalho(const QAbstractItemModel *m, int secao)
{
    const QVariant a = m->headerData(secao, Qt::Horizontal, Qt::TextAlignmentRole);
    return a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft;
}

} // namespace

QString TDocumentoRelatorio::Familia()
{
    // "Segoe UI" as the machine has it (the system's sans stands in), resolved once so
    // every page, and every PDF, carries one family.
    static const QString familia = QFontInfo(QFont(QStringLiteral("Segoe UI"))).family();
    return familia;
}

// Sizes are whole pixels, cut down rather than rounded: 10.9 gives 10. The lower limit of 1 is
// there because Qt rejects a pixel size of zero or less. Pixels rather than points let the
// painter's scaling decide the printed size.
QFont TDocumentoRelatorio::Fonte(double aPixels, bool aNegrito)
{
    QFont f(Familia());
    f.setPixelSize(std::max(1, int(aPixels)));
    f.setBold(aNegrito);
    return f;
}
// Prints the grid in its present state: shown columns in their order, and groups with their rows
// only where they are expanded. Groups, records, notes and the footer become one flat list of
// lines, told apart by Tipo and indented by Nivel.
TDocumentoRelatorio TDocumentoRelatorio::DaGrade(kit::GridView &aView)
{
    // Has to come before the walk, which asks for each parent's row count once; rows added after
    // that would be missing from the document.
    aView.CompleteFetch();
    TDocumentoRelatorio doc;
    const kit::GridGroupModel *m = aView.GroupModel();
    const QList<kit::GridColumn *> colunas = m->ShownColumns();
    // A column is at least 8 units wide. With a margin of 4 on both sides that leaves 8 - 2 * 4 =
    // 0 for the text, and texto draws nothing at that width instead of working with a negative
    // one.
    for (const kit::GridColumn *c : colunas)
        doc.Colunas.append({c->Caption(), double(std::max(c->Width(), 8)), c->Alignment()});
    const int n = int(colunas.size());
    const QTreeView *tree = aView.Tree();
    doc.CabecalhoColunas = !tree->header()->isHidden();
    // Walks depth first, so a group's line comes right before the lines of its children, which are
    // one level deeper. The order of doc.Linhas is the order on paper.
    std::function<void(const QModelIndex &, int)> percorrer = [&](const QModelIndex &pai, int nivel) {
        const int linhas = m->rowCount(pai);
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = m->index(r, 0, pai);
            Linha l;
            l.Nivel = nivel;
            l.Celulas.reserve(n);
            for (int c = 0; c < n; ++c)
                l.Celulas.append(celulaDe(c == 0 ? i : i.siblingAtColumn(c)));
            // A group's line is appended before going down into it. A collapsed group therefore
            // still prints its own line, with its rows left out.
            if (m->IsGroup(i)) {
                l.Tipo = TipoLinha::Grupo;
                doc.Linhas.append(std::move(l));
                if (tree->isExpanded(i))
                    percorrer(i, nivel + 1);
                continue;
            }
            doc.Linhas.append(std::move(l));
            // The note becomes a line of its own directly after its record. Desenhar relies on
            // that neighbourhood to keep the two on one page, and on the note having one cell,
            // which it spreads over the table's width.
            const QString nota = i.data(kit::GridGroupModel::PreviewRole).toString();
            if (!nota.isEmpty()) {
                Linha ln;
                ln.Tipo = TipoLinha::Nota;
                ln.Nivel = nivel;
                Celula c;
                c.Texto = nota.simplified();
                c.Cor = aView.PreviewColor();
                ln.Celulas.append(c);
                doc.Linhas.append(std::move(ln));
            }
        }
    };
    percorrer(QModelIndex(), 0);
    if (aView.FooterVisible()) {
        Linha rodape;
        rodape.Tipo = TipoLinha::Rodape;
        // Columns without a summary still get an empty cell, because desenharLinha pairs cells
        // with columns by position; skipping one would shift the later totals to the left.
        for (const kit::GridColumn *c : colunas) {
            Celula cel;
            if (c->FooterKind() != kit::SummaryKind::None)
                cel.Texto = aView.FooterText(c);
            cel.Negrito = true;
            rodape.Celulas.append(cel);
        }
        doc.Linhas.append(std::move(rodape));
    }
    return doc;
}

// Same idea as DaGrade for a plain tree view: visible columns and expanded branches only. Without
// a model the result is an empty document.
TDocumentoRelatorio TDocumentoRelatorio::DaArvore(const QTreeView &aTree)
{
    TDocumentoRelatorio doc;
    const QAbstractItemModel *m = aTree.model();
    if (!m)
        return doc;
    const QHeaderView *h = aTree.header();
    QList<int> logicas;
    // Goes through the header in visual order and keeps the logical indexes, so columns the user
    // moved print where they are seen. With the visual order 2, 0, 1 and column 0 hidden, logicas
    // becomes 2, 1.
    for (int v = 0; v < h->count(); ++v) {
        const int logica = h->logicalIndex(v);
        if (h->isSectionHidden(logica))
            continue;
        logicas.append(logica);
        const QVariant alinhamento = m->headerData(logica, Qt::Horizontal, Qt::TextAlignmentRole);
        doc.Colunas.append({m->headerData(logica, Qt::Horizontal, Qt::DisplayRole).toString(),
                            double(std::max(h->sectionSize(logica), 8)),
                            alinhamento.isValid() ? Qt::Alignment(alinhamento.toInt()) : Qt::AlignLeft});
    }
    doc.CabecalhoColunas = !h->isHidden();
    // A decorated root keeps room for the expand arrows before its top rows; one extra level, 16
    // units, gives the same indentation on paper.
    const int raiz = aTree.rootIsDecorated() ? 1 : 0;
    std::function<void(const QModelIndex &, int)> percorrer = [&](const QModelIndex &pai, int nivel) {
        const int linhas = m->rowCount(pai);
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = m->index(r, 0, pai);
            Linha l;
            l.Nivel = nivel + raiz;
            for (int logica : logicas)
                l.Celulas.append(celulaDe(m->index(r, logica, pai)));
            doc.Linhas.append(std::move(l));
            // Children are visited only under an expanded node, and the recursion is what raises
            // the level, so a grandchild of the root arrives with nivel 2.
            if (m->hasChildren(i) && aTree.isExpanded(i))
                percorrer(i, nivel + 1);
        }
    };
    percorrer(aTree.rootIndex(), 0);
    return doc;
}

TDocumentoRelatorio TDocumentoRelatorio::DaTabela(const QTableView &aTable)
{
    TDocumentoRelatorio doc;
    const QAbstractItemModel *m = aTable.model();
    if (!m)
        return doc;
    const QHeaderView *h = aTable.horizontalHeader();
    const QHeaderView *v = aTable.verticalHeader();
    const bool comRotulos = !v->isHidden();
    if (comRotulos) {
        // As wide as the longest row header (a view never shown has no width yet).
        const QFontMetricsF fm(fonte(12, true));
        // The width starts at 60 or the view's own, whichever is larger, and grows with the
        // labels. A label measuring 100 asks for 100 + 3 * 4 = 112: both cell margins and one more
        // to spare.
        double largura = std::max(v->width(), 60);
        for (int r = 0; r < m->rowCount(aTable.rootIndex()); ++r)
            largura = std::max(largura, fm.horizontalAdvance(m->headerData(r, Qt::Vertical).toString()) + 3 * MargemCelula);
        doc.Colunas.append({QString(), largura, Qt::AlignLeft});
    }
    QList<int> logicas;
    for (int i = 0; i < h->count(); ++i) {
        const int logica = h->logicalIndex(i);
        if (h->isSectionHidden(logica))
            continue;
        logicas.append(logica);
        doc.Colunas.append({m->headerData(logica, Qt::Horizontal, Qt::DisplayRole).toString(),
                            double(std::max(h->sectionSize(logica), 8)), alinhamentoCabecalho(m, logica)});
    }
    doc.CabecalhoColunas = !h->isHidden();
    const int linhas = m->rowCount(aTable.rootIndex());
    for (int r = 0; r < linhas; ++r) {
        if (aTable.isRowHidden(r))
            continue;
        Linha l;
        if (comRotulos) {
            Celula rotulo;
            rotulo.Texto = m->headerData(r, Qt::Vertical, Qt::DisplayRole).toString().simplified();
            rotulo.Negrito = true;
            l.Celulas.append(rotulo);
        }
        for (int logica : logicas)
            l.Celulas.append(celulaDe(m->index(r, logica, aTable.rootIndex())));
        doc.Linhas.append(std::move(l));
    }
    return doc;
}

// Prepares the widget, fixes the size to be drawn and returns a callback that renders it later
// into whatever rectangle the page layout offers.
TDocumentoRelatorio::Figura TDocumentoRelatorio::DoPainel(QWidget &aPainel)
{
    Figura f;
    // A panel never shown has not been laid out yet.
    aPainel.ensurePolished();
    if (QLayout *l = aPainel.layout())
        l->activate();
    // Only a hidden panel without a size is resized; one that is on screen, or was sized before,
    // keeps its dimensions.
    if (!aPainel.isVisible() && aPainel.size().isEmpty())
        aPainel.adjustSize();
    QSize tamanho = aPainel.size();
    // The size is a divisor in the callback, so it must not be zero. A widget with no size hint
    // reports -1 by -1, which expandedTo turns into 1 by 1.
    if (tamanho.isEmpty())
        tamanho = aPainel.sizeHint().expandedTo(QSize(1, 1));
    f.Tamanho = tamanho;
    // The callback may run long after this function returns and more than once. The guarded
    // pointer becomes null if the widget is destroyed meanwhile, and the figure is then left
    // blank.
    QPointer<QWidget> painel(&aPainel);
    f.Desenhar = [painel, tamanho](QPainter &p, const QRectF &r) {
        if (!painel)
            return;
        // Drawn through the page's painter: texts stay texts in a PDF.
        p.save();
        p.translate(r.topLeft());
        // Fits the captured size into the target: a panel 800 pixels wide drawn into 400 units is
        // scaled by 0.5.
        p.scale(r.width() / tamanho.width(), r.height() / tamanho.height());
        painel->render(&p, QPoint(), QRegion(QRect(QPoint(), tamanho)), QWidget::DrawChildren | QWidget::DrawWindowBackground);
        p.restore();
    };
    return f;
}

// Carries over the table alone. Title, filter, footers and scale belong to the enclosing document
// and are set there by molduraDaCasa.
TDocumentoRelatorio::Bloco TDocumentoRelatorio::ComoBloco(const TDocumentoRelatorio &aTabela)
{
    Bloco b;
    b.CabecalhoColunas = aTabela.CabecalhoColunas;
    b.Colunas = aTabela.Colunas;
    b.Linhas = aTabela.Linhas;
    return b;
}

// Chooses the reader by the widget's class. DoPainel has to stay last, since it accepts any widget
// and would turn grids into pictures if tried earlier. A null component fails every cast and
// yields an empty block.
TDocumentoRelatorio::Bloco TDocumentoRelatorio::BlocoDe(QWidget *aComponent)
{
    if (auto *grade = qobject_cast<kit::GridView *>(aComponent))
        return ComoBloco(DaGrade(*grade));
    if (auto *arvore = qobject_cast<QTreeView *>(aComponent))
        return ComoBloco(DaArvore(*arvore));
    if (auto *tabela = qobject_cast<QTableView *>(aComponent))
        return ComoBloco(DaTabela(*tabela));
    Bloco b;
    // Charts draw themselves at the page's size; other panels as they are on screen.
    if (auto *grafico = qobject_cast<TGrafico *>(aComponent)) {
        b.Desenho = grafico->Figura();
        return b;
    }
    if (auto *barras = qobject_cast<TBarrasHorizontais *>(aComponent)) {
        b.Desenho = barras->Figura();
        return b;
    }
    if (aComponent)
        b.Desenho = DoPainel(*aComponent);
    return b;
}

// Counts record lines in the first table and in all blocks. Groups, notes and footers are left
// out: a group of 3 records, one with a note, plus a footer gives 3.
int TDocumentoRelatorio::Registros() const
{
    auto conta = [](const QList<Linha> &linhas) {
        return int(std::count_if(linhas.begin(), linhas.end(), [](const Linha &l) { return l.Tipo == TipoLinha::Registro; }));
    };
    int n = conta(Linhas);
    for (const Bloco &b : Blocos)
        n += conta(b.Linhas);
    return n;
}

// Paints the whole document and returns the number of pages started, or 0 when the painter cannot
// begin on the device. It first works out the fixed heights, then fills page after page, keeping
// the position in bloco and i between them.
int TDocumentoRelatorio::Desenhar(QPagedPaintDevice &aDevice) const
{
    QPainter p;
    if (!p.begin(&aDevice))
        return 0;
    // Units of 1/96 inch on every device; the page is the device's page layout.
    const double fx = aDevice.logicalDpiX() / 96.0;
    const double fy = aDevice.logicalDpiY() / 96.0;
    p.scale(fx, fy);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QFont fTitulo = fonte(16, true);
    const QFont fTexto = fonte(12);
    const QFont fNegrito = fonte(12, true);
    const QFont fRodape = fonte(10);
    // Metrics of pixel-sized fonts are the same in every resolution; those of the device
    // keep the layout matching what is drawn.
    const QFontMetricsF mTitulo(fTitulo, &aDevice);
    const QFontMetricsF mTexto(fTexto, &aDevice);
    const QFontMetricsF mNegrito(fNegrito, &aDevice);
    const QFontMetricsF mRodape(fRodape, &aDevice);

    // Converts the device's dots back into layout units. At 1200 dpi fx is 12.5, so a page 9600
    // dots wide measures 768 units.
    const double largura = aDevice.width() / fx;
    const double altura = aDevice.height() / fy;
    const double altEsquerda = mTitulo.height() + (Filtro.isEmpty() ? 0 : mTexto.height() + 2);
    const double altDireita = CabecalhoDireita.size() * mTexto.height();
    const double altCabecalho = std::max(altEsquerda, altDireita) + 12;
    // Room for one line is kept even without right-hand texts, because the left footer may still
    // need it.
    const double altRodape = std::max<qsizetype>({RodapeDireita.size(), 1}) * mRodape.height() + 8;
    const double altLinha = mTexto.height() + 6;
    const double altNota = mTexto.height() + 2;
    const double altLegenda = mNegrito.height() + 6;
    const double topoCorpo = altCabecalho;
    // The body is never shorter than one row, whatever the header and footer take, so the
    // available height stays positive on a very small page.
    const double fimCorpo = std::max(altura - altRodape, topoCorpo + altLinha);

    // Every part in order: the first table, then the blocks.
    QList<const Bloco *> blocos;
    // Declared outside the condition because blocos keeps its address until the end of the
    // drawing. A document made only of blocks skips this table and so does not open with an empty
    // one.
    Bloco primeiro;
    if (!Colunas.isEmpty() || !Linhas.isEmpty() || Blocos.isEmpty()) {
        primeiro.CabecalhoColunas = CabecalhoColunas;
        primeiro.Colunas = Colunas;
        primeiro.Linhas = Linhas;
        blocos.append(&primeiro);
    }
    for (const Bloco &b : Blocos)
        blocos.append(&b);

    // The layout of one table: column positions and the scale that fits it to the page.
    struct Tabela
    {
        QList<double> xs, ls;
        double largura = 0;
        double escala = 1;
        double altCab = 0;
    };
    // Works out a table's scale and column positions. Columns adding up to 1000 on a 768 wide page
    // get a scale of 0.768, text included, whatever Escala asked for. With LarguraAuto, columns
    // adding up to 400 at scale 1 are stretched by 768 / 400 = 1.92 while the text keeps its size.
    auto medir = [&](const Bloco &b) {
        Tabela t;
        double soma = 0;
        for (const Coluna &c : b.Colunas)
            soma += c.Largura;
        double fator = 1;
        t.escala = std::max(Escala, 1) / 100.0;
        if (soma > 0 && soma * t.escala > largura)
            t.escala = largura / soma;
        else if (soma > 0 && b.LarguraAuto)
            fator = largura / (soma * t.escala);
        double x = 0;
        for (const Coluna &c : b.Colunas) {
            t.xs.append(x);
            t.ls.append(c.Largura * fator);
            x += c.Largura * fator;
        }
        t.largura = x;
        t.altCab = b.CabecalhoColunas && !b.Colunas.isEmpty() ? altLinha : 0;
        return t;
    };

    // Draws the header and footer of one page. It sets fonts and pens directly on the painter, so
    // esquecer must follow it before the caching helpers are used again.
    auto desenharMoldura = [&] {
        // Header: the title (and filter) left, the company right.
        p.setPen(Qt::black);
        p.setFont(fTitulo);
        p.drawText(QRectF(0, 0, largura * 0.6, mTitulo.height()), Qt::AlignLeft | Qt::AlignTop,
                   mTitulo.elidedText(Titulo.simplified(), Qt::ElideRight, largura * 0.6));
        p.setFont(fTexto);
        if (!Filtro.isEmpty())
            p.drawText(QRectF(0, mTitulo.height() + 2, largura * 0.6, mTexto.height()), Qt::AlignLeft | Qt::AlignTop,
                       mTexto.elidedText(Filtro.simplified(), Qt::ElideRight, largura * 0.6));
        double y = 0;
        for (int i = 0; i < CabecalhoDireita.size(); ++i) {
            p.setFont(i == 0 ? fNegrito : fTexto);
            p.drawText(QRectF(largura * 0.4, y, largura * 0.6, mTexto.height()), Qt::AlignRight | Qt::AlignTop,
                       CabecalhoDireita.at(i));
            y += mTexto.height();
        }
        // Footer: left and right texts over a rule.
        const double yRodape = altura - altRodape;
        p.setPen(QPen(QColor(160, 160, 160), 0.5));
        p.drawLine(QPointF(0, yRodape + 3), QPointF(largura, yRodape + 3));
        p.setPen(Qt::black);
        p.setFont(fRodape);
        if (!RodapeEsquerda.isEmpty())
            p.drawText(QRectF(0, yRodape + 6, largura / 2, mRodape.height()), Qt::AlignLeft | Qt::AlignTop, RodapeEsquerda);
        for (int i = 0; i < RodapeDireita.size(); ++i)
            p.drawText(QRectF(largura / 2, yRodape + 6 + i * mRodape.height(), largura / 2, mRodape.height()),
                       Qt::AlignRight | Qt::AlignTop, RodapeDireita.at(i));
    };

    // Fonts and pens change only when they differ: most cells share them.
    const QFont *fonteAtual = nullptr;
    QColor corAtual;
    // Drops what usarFonte and usarCor remember. Call it after anything that changes the painter
    // behind their back, including p.restore; otherwise they would skip a change that is needed
    // and text would come out in the wrong font or colour.
    auto esquecer = [&] {
        fonteAtual = nullptr;
        corAtual = QColor();
    };
    // Fonts are compared by address, so pass only the font objects that live as long as this
    // function, not temporaries.
    auto usarFonte = [&](const QFont &f) {
        if (fonteAtual != &f) {
            p.setFont(f);
            fonteAtual = &f;
        }
    };
    auto usarCor = [&](const QColor &c) {
        if (c != corAtual) {
            p.setPen(c);
            corAtual = c;
        }
    };
    // The rule's pen replaces the text colour, so the remembered colour is cleared and the next
    // usarCor sets it again.
    auto linha = [&](const QPen &pen, const QPointF &a, const QPointF &b) {
        p.setPen(pen);
        p.drawLine(a, b);
        corAtual = QColor();
    };
    // One line of text in a cell, cut with "..." when too long; drawn at a point, which
    // is much quicker than laying it out in a rectangle.
    auto texto = [&](const QRectF &r, const QString &t, Qt::Alignment a, const QFontMetricsF &fm) {
        if (t.isEmpty() || r.width() <= 0)
            return;
        qreal w = fm.horizontalAdvance(t);
        QString visivel = t;
        if (w > r.width()) {
            visivel = fm.elidedText(t, Qt::ElideRight, r.width());
            w = fm.horizontalAdvance(visivel);
        }
        qreal x = r.left();
        if (a & Qt::AlignRight)
            x = r.right() - w;
        else if (a & Qt::AlignHCenter)
            x = r.center().x() - w / 2;
        // Drawing at a point places the baseline, not the top. In a row 22 high with a font height
        // of 16 and an ascent of 13, the baseline lies 3 + 13 = 16 below the top.
        p.drawText(QPointF(x, r.top() + (r.height() - fm.height()) / 2 + fm.ascent()), visivel);
    };

    auto desenharCabColunas = [&](const Bloco &b, const Tabela &t, double y) {
        if (t.altCab <= 0)
            return;
        p.fillRect(QRectF(0, y, t.largura, t.altCab), CorCabecalhoColunas);
        usarFonte(fNegrito);
        usarCor(Qt::black);
        for (int c = 0; c < b.Colunas.size(); ++c)
            texto(QRectF(t.xs[c] + MargemCelula, y, t.ls[c] - 2 * MargemCelula, t.altCab), b.Colunas[c].Titulo,
                  b.Colunas[c].Alinhamento, mNegrito);
    };

    // Draws a box of side 10, centred vertically at the left of the cell, with a tick, a grey fill
    // for the partial state, or nothing inside. The caller moves its text by 14 to clear it.
    auto desenharMarca = [&](const QRectF &r, int estado) {
        const double lado = 10;
        const QRectF caixa(r.left(), r.center().y() - lado / 2, lado, lado);
        p.setPen(QPen(Qt::black, 0.8));
        corAtual = QColor();
        p.setBrush(Qt::NoBrush);
        p.drawRect(caixa);
        if (estado == Qt::Checked) {
            p.drawLine(QPointF(caixa.left() + 2, caixa.center().y()), QPointF(caixa.center().x() - 1, caixa.bottom() - 2));
            p.drawLine(QPointF(caixa.center().x() - 1, caixa.bottom() - 2), QPointF(caixa.right() - 2, caixa.top() + 2));
        } else if (estado == Qt::PartiallyChecked) {
            p.fillRect(caixa.adjusted(2.5, 2.5, -2.5, -2.5), Qt::gray);
        }
    };

    // Both the page breaks and the drawing take their heights from here; a height changed in only
    // one of them would make lines overlap or run past the body.
    auto altura_ = [&](const Linha &l) { return l.Tipo == TipoLinha::Nota ? altNota : altLinha; };

    auto desenharLinha = [&](const Bloco &b, const Tabela &t, const Linha &l, double y) {
        const double alt = altura_(l);
        const double recuo = l.Nivel * Recuo;
        if (l.Tipo == TipoLinha::Nota) {
            // A note's text comes from its first cell, so a note line must have at least one.
            const Celula &c = l.Celulas.constFirst();
            usarFonte(fTexto);
            usarCor(c.Cor.isValid() ? c.Cor : QColor(Qt::blue));
            texto(QRectF(recuo + Recuo + MargemCelula, y, t.largura - recuo - Recuo - 2 * MargemCelula, alt), c.Texto,
                  Qt::AlignLeft, mTexto);
            return;
        }
        if (l.Tipo == TipoLinha::Rodape)
            linha(QPen(Qt::black, 0.8), QPointF(0, y), QPointF(t.largura, y));
        const bool grupo = l.Tipo == TipoLinha::Grupo;
        // A group is filled in one piece from its indentation to the table's right edge, using its
        // first cell's colour. The cell loop below skips fills for groups so as not to cut into
        // it.
        if (grupo && !l.Celulas.isEmpty() && l.Celulas.constFirst().Fundo.isValid())
            p.fillRect(QRectF(recuo, y, t.largura - recuo, alt), l.Celulas.constFirst().Fundo);
        for (int c = 0; c < l.Celulas.size() && c < b.Colunas.size(); ++c) {
            const Celula &cel = l.Celulas.at(c);
            double esquerda = t.xs[c] + MargemCelula;
            double w = t.ls[c] - 2 * MargemCelula;
            if (c == 0) {
                esquerda += recuo;
                w -= recuo;
                if (grupo) {
                    // The group's text runs over the columns up to the first summary.
                    int ate = c + 1;
                    // Looks for the next cell with text. For "Casa", "", "", "120,00" in columns
                    // starting at 0, 100, 200 and 300, ate stops at 3 and the text gets 300 - 4 -
                    // 4 = 292 units; with no summary at all it runs to the table's edge.
                    while (ate < l.Celulas.size() && l.Celulas.at(ate).Texto.isEmpty())
                        ++ate;
                    w = (ate < t.xs.size() ? t.xs[ate] : t.largura) - esquerda - MargemCelula;
                }
            }
            if (!grupo && cel.Fundo.isValid())
                p.fillRect(QRectF(t.xs[c], y, t.ls[c], alt), cel.Fundo);
            if (cel.Marca >= 0) {
                desenharMarca(QRectF(esquerda, y, w, alt), cel.Marca);
                esquerda += 14;
                w -= 14;
            }
            if (!cel.Imagem.isNull()) {
                const double lado = std::min(16.0, alt - 2);
                p.drawPixmap(QRectF(esquerda, y + (alt - lado) / 2, lado, lado), cel.Imagem, cel.Imagem.rect());
                esquerda += lado + 3;
                w -= lado + 3;
            }
            const bool negrito = cel.Negrito || grupo;
            usarFonte(negrito ? fNegrito : fTexto);
            usarCor(cel.Cor.isValid() ? cel.Cor : QColor(Qt::black));
            // A group's first text spans several columns, so the first column's own alignment does
            // not apply to it.
            texto(QRectF(esquerda, y, w, alt), cel.Texto, c == 0 && grupo ? Qt::AlignLeft : b.Colunas[c].Alinhamento,
                  negrito ? mNegrito : mTexto);
        }
        if (l.Tipo != TipoLinha::Rodape)
            linha(QPen(CorLinhaGrade, 0.5), QPointF(0, y + alt), QPointF(t.largura, y + alt));
    };

    int paginas = 0;
    // These outlive the page loop: bloco is the part being printed, i its next row, and
    // legendaFeita tells a continued table not to repeat its caption.
    qsizetype bloco = 0, i = 0;     // where the next page goes on
    bool legendaFeita = false;
    Tabela tabela;
    // Index of the block that tabela was measured for, so a table running over many pages is
    // measured once and keeps the same columns on all of them.
    qsizetype medida = -1;
    do {
        // The device already has its first page, so a new one is asked for only from the second
        // on. If that fails, drawing stops and the pages made so far are returned.
        if (paginas > 0 && !aDevice.newPage())
            break;
        ++paginas;
        esquecer();
        desenharMoldura();
        esquecer();
        double y = topoCorpo;
        bool cheia = false;
        while (bloco < blocos.size() && !cheia) {
            const Bloco &b = *blocos.at(bloco);
            // Whatever comes first on a page is drawn even if it is too tall. Without this rule an
            // oversized part would be pushed to a new page forever.
            const bool noTopo = y <= topoCorpo;
            if (b.EhFigura()) {
                // Scaled, then shrunk to the page's width and to the body's height.
                const QSizeF natural = b.Desenho.Tamanho.isEmpty() ? QSizeF(1, 1) : b.Desenho.Tamanho;
                double k = std::max(Escala, 1) / 100.0;
                // The smallest of three factors wins. A figure of 1536 by 600 at 100% on a page
                // 768 wide, with enough height, is drawn at 0.5. The caption's height is always
                // deducted, so a figure alone on a page fits with or without one.
                k = std::min({k, largura / natural.width(), (fimCorpo - topoCorpo - altLegenda) / natural.height()});
                const double altLeg = b.Legenda.isEmpty() ? 0 : altLegenda;
                const double h = natural.height() * k + altLeg;
                if (!noTopo && y + h > fimCorpo) {
                    cheia = true;
                    break;
                }
                if (altLeg > 0) {
                    p.setFont(fNegrito);
                    p.setPen(Qt::black);
                    p.drawText(QRectF(0, y, largura, altLeg), Qt::AlignLeft | Qt::AlignVCenter, b.Legenda);
                }
                p.save();
                // Keeps the figure inside its own area; save and restore undo the clip and
                // whatever else the callback does to the painter.
                p.setClipRect(QRectF(0, y + altLeg, natural.width() * k, natural.height() * k));
                b.Desenho.Desenhar(p, QRectF(0, y + altLeg, natural.width() * k, natural.height() * k));
                p.restore();
                esquecer();
                y += h + EspacoBlocos;
                ++bloco;
                i = 0;
                legendaFeita = false;
                continue;
            }
            if (medida != bloco) {
                tabela = medir(b);
                medida = bloco;
            }
            const double s = tabela.escala;
            // A caption, the column header and one row stay together.
            const double altLeg = !legendaFeita && !b.Legenda.isEmpty() ? altLegenda : 0;
            const double primeiraLinha = i < b.Linhas.size() ? altura_(b.Linhas.at(i)) * s : 0;
            // Row and header heights are in table units and are multiplied by s to compare with
            // the page; the caption is drawn outside the table's scale and is added as it is.
            if (!noTopo && y + altLeg + tabela.altCab * s + primeiraLinha > fimCorpo) {
                cheia = true;
                break;
            }
            if (altLeg > 0) {
                usarFonte(fNegrito);
                usarCor(Qt::black);
                texto(QRectF(0, y, largura, altLeg), b.Legenda, Qt::AlignLeft, mNegrito);
                y += altLeg;
            }
            legendaFeita = true;
            p.save();
            p.translate(0, y);
            p.scale(s, s);
            // Runs each time a page takes up the table, so the column headings are repeated on
            // every page it reaches.
            desenharCabColunas(b, tabela, 0);
            double yl = tabela.altCab;
            // The remaining height in table units: 600 units of page at a scale of 0.5 hold 1200
            // units of rows.
            const double limite = (fimCorpo - y) / s;
            bool primeira = true;
            while (i < b.Linhas.size()) {
                const Linha &l = b.Linhas.at(i);
                double alt = altura_(l);
                // A row and its notes line stay on one page.
                if (l.Tipo == TipoLinha::Registro && i + 1 < b.Linhas.size() && b.Linhas.at(i + 1).Tipo == TipoLinha::Nota)
                    alt += altNota;
                // The first row on a page skips the test, so i moves on at every visit and the
                // page loop comes to an end.
                if (!primeira && yl + alt > limite)
                    break;
                desenharLinha(b, tabela, l, yl);
                // Adds this line's height alone. The note was only reserved for in the test above;
                // it is drawn, and its height counted, on the next turn.
                yl += altura_(l);
                ++i;
                primeira = false;
            }
            p.restore();
            esquecer();
            y += yl * s;
            // Rows are left over, so the page is closed with bloco, i and legendaFeita unchanged
            // and the next page goes on from there.
            if (i < b.Linhas.size()) {
                cheia = true;
                break;
            }
            y += EspacoBlocos;
            ++bloco;
            i = 0;
            legendaFeita = false;
        }
    } while (bloco < blocos.size());
    p.end();
    return paginas;
}

// Prefers the window title and falls back to the accessible name; a null component gives an empty
// text.
QString TRelatorioDataViews::Legenda(const QWidget *aComponent)
{
    if (!aComponent)
        return QString();
    return aComponent->windowTitle().isEmpty() ? aComponent->accessibleName() : aComponent->windowTitle();
}

namespace {

// Fills in what is common to all documents made here. A Scale of zero or less means 100.
// RodapeEsquerda is not touched, so callers that want the printing time set it themselves.
void molduraDaCasa(TDocumentoRelatorio &aDoc, const QString &aTitulo, const QString &aFiltro, int Scale)
{
    aDoc.Titulo = aTitulo;
    aDoc.Filtro = aFiltro;
    aDoc.CabecalhoDireita = TRelatorioData::CabecalhoDireita();
    aDoc.RodapeDireita = TRelatorioData::RodapeDireita();
    aDoc.Escala = Scale > 0 ? Scale : 100;
}

void abrir(const TDocumentoRelatorio &aDoc, const QString &aTitulo, bool IsPortrait)
{
    // The callback holds its own copy of the document, so the form can draw it again as often as
    // it needs, for instance on another page layout.
    TdxfmPreviewWdxBar form(aTitulo, TRelatorioData::Estilo(IsPortrait),
                            [aDoc](QPagedPaintDevice &aDevice) { return aDoc.Desenhar(aDevice); },
                            kit::DesktopGateway::MainForm());
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}

// Only grids and tables can count as empty. Trees, charts, other panels and a null component give
// false and go on to the preview; a table without a model counts as having no rows.
bool semLinhas(QWidget *aComponent)
{
    if (auto *grade = qobject_cast<kit::GridView *>(aComponent))
        return grade->RecordCount() == 0;
    if (qobject_cast<QTreeView *>(aComponent))
        return false;
    if (auto *tabela = qobject_cast<QTableView *>(aComponent))
        return !tabela->model() || tabela->model()->rowCount(tabela->rootIndex()) == 0;
    return false;
}

} // namespace

// A table goes into the document's own columns and rows, a figure into Blocos; Desenhar accepts
// either.
TDocumentoRelatorio TRelatorioDataViews::Documento(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro,
                                                   int Scale)
{
    TDocumentoRelatorio doc;
    const TDocumentoRelatorio::Bloco b = TDocumentoRelatorio::BlocoDe(aComponent);
    if (b.EhFigura()) {
        doc.Blocos.append(b);
    } else {
        doc.CabecalhoColunas = b.CabecalhoColunas;
        doc.Colunas = b.Colunas;
        doc.Linhas = b.Linhas;
    }
    molduraDaCasa(doc, aTitulo, aFiltro, Scale);
    return doc;
}

// One block per component, in the order given, with null entries skipped.
TDocumentoRelatorio TRelatorioDataViews::DocumentoComposto(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                                           const QString &aFiltro, int Scale)
{
    TDocumentoRelatorio doc;
    for (QWidget *c : aComponents)
        if (c)
            doc.Blocos.append(TDocumentoRelatorio::BlocoDe(c));
    molduraDaCasa(doc, aTitulo, aFiltro, Scale);
    doc.RodapeEsquerda = RelatorioFormatos::MomentoImpressao();
    return doc;
}

TDocumentoRelatorio TRelatorioDataViews::DocumentoGrades(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                                         const QString &aFiltro, int Scale, bool ShowGrdCaption)
{
    TDocumentoRelatorio doc;
    int grades = 0;
    for (QWidget *c : aComponents) {
        auto *grade = qobject_cast<kit::GridView *>(c);
        if (!grade)
            continue;
        // Grids alone are counted, because other widgets were skipped before this point: a chart
        // followed by four grids prints the first three grids.
        if (++grades > 3)
            break;
        TDocumentoRelatorio::Bloco b = TDocumentoRelatorio::ComoBloco(TDocumentoRelatorio::DaGrade(*grade));
        // Makes the grids stretch to the page's full width, so grids of different widths line up
        // under each other.
        b.LarguraAuto = true;
        if (ShowGrdCaption)
            b.Legenda = Legenda(grade);
        doc.Blocos.append(std::move(b));
    }
    molduraDaCasa(doc, aTitulo, aFiltro, Scale);
    doc.RodapeEsquerda = RelatorioFormatos::MomentoImpressao();
    return doc;
}

TDocumentoRelatorio TRelatorioDataViews::DocumentoPainel(QWidget *aComponent, const QString &aTitulo)
{
    TDocumentoRelatorio doc;
    // The braces fill the block's fields by position, so a change to the order of fields in Bloco
    // must be repeated here.
    if (aComponent)
        doc.Blocos.append({QString(), true, false, {}, {}, TDocumentoRelatorio::DoPainel(*aComponent)});
    molduraDaCasa(doc, aTitulo, QString(), 100);
    doc.RodapeEsquerda = RelatorioFormatos::MomentoImpressao();
    return doc;
}

void TRelatorioDataViews::Preview(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro, bool IsPortrait,
                                  int Scale)
{
    // With nothing to print, the user gets a message and no window opens. The composite and panel
    // previews do not make this test.
    if (semLinhas(aComponent)) {
        MostrarInformacao(TRelatorioData::MsgSemResultado);
        return;
    }
    abrir(Documento(aComponent, aTitulo, aFiltro, Scale), aTitulo, IsPortrait);
}

void TRelatorioDataViews::PreviewComposite(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                           const QString &aFiltro, bool IsPortrait, int Scale)
{
    abrir(DocumentoComposto(aComponents, aTitulo, aFiltro, Scale), aTitulo, IsPortrait);
}

void TRelatorioDataViews::PreviewCompositeGrids(const QList<QWidget *> &aComponents, const QString &aTitulo,
                                                const QString &aFiltro, bool IsPortrait, int Scale, bool ShowGrdCaption)
{
    abrir(DocumentoGrades(aComponents, aTitulo, aFiltro, Scale, ShowGrdCaption), aTitulo, IsPortrait);
}

void TRelatorioDataViews::PreviewPanel(QWidget *aComponent, const QString &aTitulo)
{
    abrir(DocumentoPainel(aComponent, aTitulo), aTitulo, true);
}

// Draws the PDF completely in memory and only then writes it to disk, so a report that cannot be
// drawn leaves an existing file untouched. On failure it returns false and puts a message for the
// user in aErro, which may be null; on success aErro is not changed.
bool TRelatorioDataViews::GravarPdf(const QString &aArquivo, const QPageLayout &aLayout, const QString &aTitulo,
                                   const std::function<int(QPagedPaintDevice &)> &aDesenhar, QString *aErro)
{
    auto falha = [&](const QString &aMotivo) {
        if (aErro)
            *aErro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                         .arg(QDir::toNativeSeparators(aArquivo), aMotivo);
        return false;
    };
    // Declared outside the inner block so it outlives the writer and the buffer that fill it; both
    // are finished when the block ends and the bytes are read.
    QByteArray bytes;
    {
        QBuffer memoria(&bytes);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&memoria);
        pdf.setPageLayout(aLayout);
        pdf.setTitle(aTitulo);
        pdf.setCreator(TituloProduto);
        // A missing callback or a result of no pages both count as a failed drawing.
        if (!aDesenhar || aDesenhar(pdf) <= 0)
            return falha(QStringLiteral("o relatório não pôde ser desenhado."));
    }
    QSaveFile arquivo(aArquivo);
    // Reads the error when called, so it has to be called after the step that failed.
    auto motivo = [&arquivo] {
        switch (arquivo.error()) {
        case QFileDevice::PermissionsError: return QStringLiteral("sem permissão para gravar nesta pasta.");
        case QFileDevice::ResourceError: return QStringLiteral("não há espaço livre no disco.");
        case QFileDevice::OpenError: return QStringLiteral("a pasta não existe ou não pode ser gravada.");
        default: return arquivo.errorString();
        }
    };
    // The order matters, and the first failure skips the rest. QSaveFile writes to a temporary
    // file and replaces the target only in commit, so a full disk or a short write leaves the
    // earlier file as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        return falha(motivo());
    return true;
}
