#include "reports/ui/TRelatorioDataViews.h"

#include "app/ui/TdxfmPreviewWdxBar.h"
#include "base/kxDialogs.h"
#include "kit/DesktopGateway.h"
#include "kit/GridModels.h"
#include "kit/GridView.h"
#include "reports/TRelatorioData.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QIcon>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

constexpr double Recuo = 16;        // indentation step of levels
constexpr double MargemCelula = 4;
const QColor CorLinhaGrade(218, 218, 218);
const QColor CorCabecalhoColunas(234, 234, 234);

QFont fonte(double pixels, bool negrito = false)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(int(pixels));
    f.setBold(negrito);
    return f;
}

TDocumentoRelatorio::Celula celulaDe(const QModelIndex &i)
{
    TDocumentoRelatorio::Celula c;
    c.Texto = i.data(Qt::DisplayRole).toString();
    // A cell prints on one line.
    if (c.Texto.contains(QLatin1Char('\n')) || c.Texto.contains(QLatin1Char('\r')))
        c.Texto = c.Texto.simplified();
    if (const QVariant v = i.data(Qt::ForegroundRole); v.isValid())
        c.Cor = v.canConvert<QBrush>() ? v.value<QBrush>().color() : v.value<QColor>();
    if (const QVariant v = i.data(Qt::BackgroundRole); v.isValid())
        c.Fundo = v.canConvert<QBrush>() ? v.value<QBrush>().color() : v.value<QColor>();
    if (const QVariant v = i.data(Qt::FontRole); v.isValid())
        c.Negrito = v.value<QFont>().bold();
    if (const QVariant v = i.data(Qt::CheckStateRole); v.isValid())
        c.Marca = v.toInt();
    if (const QVariant v = i.data(Qt::DecorationRole); v.isValid()) {
        if (v.userType() == QMetaType::QPixmap)
            c.Imagem = v.value<QPixmap>();
        else if (v.userType() == QMetaType::QIcon)
            c.Imagem = v.value<QIcon>().pixmap(16, 16);
    }
    return c;
}

// The layout of one document on one device, in units of 1/96 inch.
struct Pagina
{
    double largura = 0, altura = 0;
    double altCabecalho = 0, altRodape = 0;
    double escalaTabela = 1;
    double altLinha = 0, altNota = 0, altCabColunas = 0;
};

} // namespace

TDocumentoRelatorio TDocumentoRelatorio::DaGrade(kit::GridView &aView)
{
    aView.CompleteFetch();
    TDocumentoRelatorio doc;
    const kit::GridGroupModel *m = aView.GroupModel();
    const QList<kit::GridColumn *> colunas = m->ShownColumns();
    for (const kit::GridColumn *c : colunas)
        doc.Colunas.append({c->Caption(), double(std::max(c->Width(), 8)), c->Alignment()});
    const int n = int(colunas.size());
    const QTreeView *tree = aView.Tree();
    std::function<void(const QModelIndex &, int)> percorrer = [&](const QModelIndex &pai, int nivel) {
        const int linhas = m->rowCount(pai);
        for (int r = 0; r < linhas; ++r) {
            const QModelIndex i = m->index(r, 0, pai);
            Linha l;
            l.Nivel = nivel;
            l.Celulas.reserve(n);
            for (int c = 0; c < n; ++c)
                l.Celulas.append(celulaDe(c == 0 ? i : i.siblingAtColumn(c)));
            if (m->IsGroup(i)) {
                l.Tipo = TipoLinha::Grupo;
                doc.Linhas.append(std::move(l));
                if (tree->isExpanded(i))
                    percorrer(i, nivel + 1);
                continue;
            }
            doc.Linhas.append(std::move(l));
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

TDocumentoRelatorio TDocumentoRelatorio::DaArvore(const QTreeView &aTree)
{
    TDocumentoRelatorio doc;
    const QAbstractItemModel *m = aTree.model();
    if (!m)
        return doc;
    const QHeaderView *h = aTree.header();
    QList<int> logicas;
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
            if (m->hasChildren(i) && aTree.isExpanded(i))
                percorrer(i, nivel + 1);
        }
    };
    percorrer(aTree.rootIndex(), 0);
    return doc;
}

int TDocumentoRelatorio::Registros() const
{
    return int(std::count_if(Linhas.begin(), Linhas.end(), [](const Linha &l) { return l.Tipo == TipoLinha::Registro; }));
}

int TDocumentoRelatorio::Desenhar(QPagedPaintDevice &aDevice) const
{
    QPainter p;
    if (!p.begin(&aDevice))
        return 0;
    const double f = aDevice.logicalDpiX() / 96.0;
    p.scale(f, aDevice.logicalDpiY() / 96.0);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QFont fTitulo = fonte(16, true);
    const QFont fTexto = fonte(12);
    const QFont fNegrito = fonte(12, true);
    const QFont fRodape = fonte(10);
    const QFontMetricsF mTitulo(fTitulo, &aDevice);
    const QFontMetricsF mTexto(fTexto, &aDevice);
    const QFontMetricsF mNegrito(fNegrito, &aDevice);
    const QFontMetricsF mRodape(fRodape, &aDevice);
    // Metrics of pixel-sized fonts are the same in every resolution; those of the device
    // keep the layout matching what is drawn.

    Pagina pg;
    pg.largura = aDevice.width() / f;
    pg.altura = aDevice.height() / (aDevice.logicalDpiY() / 96.0);
    const double altEsquerda = mTitulo.height() + (Filtro.isEmpty() ? 0 : mTexto.height() + 2);
    const double altDireita = CabecalhoDireita.size() * mTexto.height();
    pg.altCabecalho = std::max(altEsquerda, altDireita) + 12;
    pg.altRodape = std::max<qsizetype>(RodapeDireita.size(), 1) * mRodape.height() + 8;
    pg.altLinha = mTexto.height() + 6;
    pg.altNota = mTexto.height() + 2;
    pg.altCabColunas = CabecalhoColunas && !Colunas.isEmpty() ? pg.altLinha : 0;

    double larguraTabela = 0;
    for (const Coluna &c : Colunas)
        larguraTabela += c.Largura;
    pg.escalaTabela = std::max(Escala, 1) / 100.0;
    if (larguraTabela * pg.escalaTabela > pg.largura && larguraTabela > 0)
        pg.escalaTabela = pg.largura / larguraTabela;
    const double s = pg.escalaTabela;
    // The body's height in table units.
    const double altCorpo = std::max((pg.altura - pg.altCabecalho - pg.altRodape) / s - pg.altCabColunas, pg.altLinha);

    QList<double> xs;
    double x = 0;
    for (const Coluna &c : Colunas) {
        xs.append(x);
        x += c.Largura;
    }

    auto desenharMoldura = [&] {
        // Header: the title (and filter) left, the company right.
        p.setPen(Qt::black);
        p.setFont(fTitulo);
        p.drawText(QRectF(0, 0, pg.largura * 0.6, mTitulo.height()), Qt::AlignLeft | Qt::AlignTop,
                   mTitulo.elidedText(Titulo.simplified(), Qt::ElideRight, pg.largura * 0.6));
        p.setFont(fTexto);
        if (!Filtro.isEmpty())
            p.drawText(QRectF(0, mTitulo.height() + 2, pg.largura * 0.6, mTexto.height()), Qt::AlignLeft | Qt::AlignTop,
                       mTexto.elidedText(Filtro.simplified(), Qt::ElideRight, pg.largura * 0.6));
        double y = 0;
        for (int i = 0; i < CabecalhoDireita.size(); ++i) {
            p.setFont(i == 0 ? fNegrito : fTexto);
            p.drawText(QRectF(pg.largura * 0.4, y, pg.largura * 0.6, mTexto.height()), Qt::AlignRight | Qt::AlignTop,
                       CabecalhoDireita.at(i));
            y += mTexto.height();
        }
        // Footer: left and right texts over a rule.
        const double yRodape = pg.altura - pg.altRodape;
        p.setPen(QPen(QColor(160, 160, 160), 0.5));
        p.drawLine(QPointF(0, yRodape + 3), QPointF(pg.largura, yRodape + 3));
        p.setPen(Qt::black);
        p.setFont(fRodape);
        if (!RodapeEsquerda.isEmpty())
            p.drawText(QRectF(0, yRodape + 6, pg.largura / 2, mRodape.height()), Qt::AlignLeft | Qt::AlignTop,
                       RodapeEsquerda);
        for (int i = 0; i < RodapeDireita.size(); ++i)
            p.drawText(QRectF(pg.largura / 2, yRodape + 6 + i * mRodape.height(), pg.largura / 2, mRodape.height()),
                       Qt::AlignRight | Qt::AlignTop, RodapeDireita.at(i));
    };

    // Fonts and pens change only when they differ: most cells share them.
    const QFont *fonteAtual = nullptr;
    QColor corAtual;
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
        qreal largura = fm.horizontalAdvance(t);
        QString visivel = t;
        if (largura > r.width()) {
            visivel = fm.elidedText(t, Qt::ElideRight, r.width());
            largura = fm.horizontalAdvance(visivel);
        }
        qreal x = r.left();
        if (a & Qt::AlignRight)
            x = r.right() - largura;
        else if (a & Qt::AlignHCenter)
            x = r.center().x() - largura / 2;
        p.drawText(QPointF(x, r.top() + (r.height() - fm.height()) / 2 + fm.ascent()), visivel);
    };

    auto desenharCabColunas = [&](double y) {
        if (pg.altCabColunas <= 0)
            return;
        p.fillRect(QRectF(0, y, larguraTabela, pg.altCabColunas), CorCabecalhoColunas);
        usarFonte(fNegrito);
        usarCor(Qt::black);
        for (int c = 0; c < Colunas.size(); ++c)
            texto(QRectF(xs[c] + MargemCelula, y, Colunas[c].Largura - 2 * MargemCelula, pg.altCabColunas),
                  Colunas[c].Titulo, Colunas[c].Alinhamento, mNegrito);
    };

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

    auto desenharLinha = [&](const Linha &l, double y) {
        const double alt = l.Tipo == TipoLinha::Nota ? pg.altNota : pg.altLinha;
        const double recuo = l.Nivel * Recuo;
        if (l.Tipo == TipoLinha::Nota) {
            const Celula &c = l.Celulas.constFirst();
            usarFonte(fTexto);
            usarCor(c.Cor.isValid() ? c.Cor : QColor(Qt::blue));
            texto(QRectF(recuo + Recuo + MargemCelula, y, larguraTabela - recuo - Recuo - 2 * MargemCelula, alt),
                  c.Texto, Qt::AlignLeft, mTexto);
            return;
        }
        if (l.Tipo == TipoLinha::Rodape)
            linha(QPen(Qt::black, 0.8), QPointF(0, y), QPointF(larguraTabela, y));
        const bool grupo = l.Tipo == TipoLinha::Grupo;
        if (grupo && !l.Celulas.isEmpty() && l.Celulas.constFirst().Fundo.isValid())
            p.fillRect(QRectF(recuo, y, larguraTabela - recuo, alt), l.Celulas.constFirst().Fundo);
        for (int c = 0; c < l.Celulas.size() && c < Colunas.size(); ++c) {
            const Celula &cel = l.Celulas.at(c);
            double esquerda = xs[c] + MargemCelula;
            double largura = Colunas[c].Largura - 2 * MargemCelula;
            if (c == 0) {
                esquerda += recuo;
                largura -= recuo;
                if (grupo) {
                    // The group's text runs over the columns up to the first summary.
                    int ate = c + 1;
                    while (ate < l.Celulas.size() && l.Celulas.at(ate).Texto.isEmpty())
                        ++ate;
                    largura = (ate < xs.size() ? xs[ate] : larguraTabela) - esquerda - MargemCelula;
                }
            }
            if (!grupo && cel.Fundo.isValid())
                p.fillRect(QRectF(xs[c], y, Colunas[c].Largura, alt), cel.Fundo);
            if (cel.Marca >= 0) {
                desenharMarca(QRectF(esquerda, y, largura, alt), cel.Marca);
                esquerda += 14;
                largura -= 14;
            }
            if (!cel.Imagem.isNull()) {
                const double lado = std::min(16.0, alt - 2);
                p.drawPixmap(QRectF(esquerda, y + (alt - lado) / 2, lado, lado), cel.Imagem, cel.Imagem.rect());
                esquerda += lado + 3;
                largura -= lado + 3;
            }
            const bool negrito = cel.Negrito || grupo;
            usarFonte(negrito ? fNegrito : fTexto);
            usarCor(cel.Cor.isValid() ? cel.Cor : QColor(Qt::black));
            texto(QRectF(esquerda, y, largura, alt), cel.Texto, c == 0 && grupo ? Qt::AlignLeft : Colunas[c].Alinhamento,
                  negrito ? mNegrito : mTexto);
        }
        if (l.Tipo != TipoLinha::Rodape)
            linha(QPen(CorLinhaGrade, 0.5), QPointF(0, y + alt), QPointF(larguraTabela, y + alt));
    };

    auto altura = [&](const Linha &l) { return l.Tipo == TipoLinha::Nota ? pg.altNota : pg.altLinha; };

    int paginas = 0;
    qsizetype i = 0;
    do {
        if (paginas > 0 && !aDevice.newPage())
            break;
        ++paginas;
        desenharMoldura();
        fonteAtual = nullptr;
        corAtual = QColor();
        p.save();
        p.translate(0, pg.altCabecalho);
        p.scale(s, s);
        desenharCabColunas(0);
        double y = pg.altCabColunas;
        const double limite = pg.altCabColunas + altCorpo;
        bool primeira = true;
        while (i < Linhas.size()) {
            const Linha &l = Linhas.at(i);
            double alt = altura(l);
            // A row and its notes line stay on one page.
            if (l.Tipo == TipoLinha::Registro && i + 1 < Linhas.size() && Linhas.at(i + 1).Tipo == TipoLinha::Nota)
                alt += pg.altNota;
            if (!primeira && y + alt > limite)
                break;
            desenharLinha(l, y);
            y += altura(l);
            ++i;
            primeira = false;
        }
        p.restore();
        fonteAtual = nullptr;
        corAtual = QColor();
    } while (i < Linhas.size());
    p.end();
    return paginas;
}

TDocumentoRelatorio TRelatorioDataViews::Documento(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro,
                                                   int Scale)
{
    TDocumentoRelatorio doc;
    if (auto *grade = qobject_cast<kit::GridView *>(aComponent))
        doc = TDocumentoRelatorio::DaGrade(*grade);
    else if (auto *arvore = qobject_cast<QTreeView *>(aComponent))
        doc = TDocumentoRelatorio::DaArvore(*arvore);
    doc.Titulo = aTitulo;
    doc.Filtro = aFiltro;
    doc.CabecalhoDireita = TRelatorioData::CabecalhoDireita();
    doc.RodapeDireita = TRelatorioData::RodapeDireita();
    doc.Escala = Scale > 0 ? Scale : 100;
    return doc;
}

void TRelatorioDataViews::Preview(QWidget *aComponent, const QString &aTitulo, const QString &aFiltro, bool IsPortrait,
                                  int Scale)
{
    if (auto *grade = qobject_cast<kit::GridView *>(aComponent); grade && grade->RecordCount() == 0) {
        MostrarInformacao(TRelatorioData::MsgSemResultado);
        return;
    }
    const TDocumentoRelatorio doc = Documento(aComponent, aTitulo, aFiltro, Scale);
    TdxfmPreviewWdxBar form(aTitulo, TRelatorioData::Estilo(IsPortrait),
                            [doc](QPagedPaintDevice &aDevice) { return doc.Desenhar(aDevice); },
                            kit::DesktopGateway::MainForm());
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}
