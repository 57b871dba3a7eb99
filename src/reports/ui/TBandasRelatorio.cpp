/*
 * Prints a band report in one pass: the bands are sorted by kind, then one running height, y,
 * moves down the page as they are drawn. Opening a page first closes the one before it, so footers
 * are drawn last on each page, at its foot. Detail, child and summary bands go through one placing
 * step that decides on page breaks. Every callback receives the same context, whose page and
 * record are updated before the bands that depend on them are measured or drawn.
 */
#include "reports/ui/TBandasRelatorio.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

TBandasRelatorio::TBandasRelatorio()
    : Pagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
{
}

// The reference points into Bandas, so set the band's optional fields through it before adding
// another: the list may move its elements as it grows.
TBandasRelatorio::Banda &TBandasRelatorio::Adicionar(TipoBanda aTipo, double aAltura,
                                                     std::function<void(QPainter &, const QRectF &, const Contexto &)> aDesenhar)
{
    Banda b;
    b.Tipo = aTipo;
    b.Altura = aAltura;
    b.Desenhar = std::move(aDesenhar);
    Bandas.append(std::move(b));
    return Bandas.last();
}

int TBandasRelatorio::Desenhar(QPagedPaintDevice &aDevice) const
{
    QPainter p;
    if (!p.begin(&aDevice))
        return 0;
    // Bands draw in 1/96 inch whatever the device's resolution: at 300 dpi fx is 3.125, so 2000
    // device pixels of width become 640 units.
    const double fx = aDevice.logicalDpiX() / 96.0;
    const double fy = aDevice.logicalDpiY() / 96.0;
    p.scale(fx, fy);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    const double largura = aDevice.width() / fx;
    const double altura = aDevice.height() / fy;

    // Bands of one kind keep the order they were added in. The lists hold pointers into Bandas, so
    // a callback must not add or remove bands while printing.
    auto deTipo = [&](TipoBanda t) {
        QList<const Banda *> r;
        for (const Banda &b : Bandas)
            if (b.Tipo == t)
                r.append(&b);
        return r;
    };
    const QList<const Banda *> cabecalhos = deTipo(TipoBanda::CabecalhoPagina);
    const QList<const Banda *> rodapes = deTipo(TipoBanda::RodapePagina);
    const QList<const Banda *> titulos = deTipo(TipoBanda::Titulo);
    const QList<const Banda *> colunas = deTipo(TipoBanda::CabecalhoColunas);
    const QList<const Banda *> detalhes = deTipo(TipoBanda::Detalhe);
    const QList<const Banda *> filhas = deTipo(TipoBanda::Filha);
    const QList<const Banda *> resumos = deTipo(TipoBanda::Resumo);

    Contexto ctx;
    ctx.Registros = Registros ? std::max(Registros(), 0) : 0;
    auto imprime = [&](const Banda &b) { return !b.Imprimir || b.Imprimir(ctx); };
    auto alturaDe = [&](const Banda &b) { return Unidades(b.AlturaVariavel ? b.AlturaVariavel(ctx) : b.Altura); };
    // The footer's space is measured once, before page 1 opens and with record -1, so footer
    // heights must not depend on the page or record.
    double altRodape = 0;
    for (const Banda *b : rodapes)
        altRodape += alturaDe(*b);

    double y = 0;
    double topoCorpo = 0;
    int paginas = 0;
    auto desenhar = [&](const Banda &b, double h) {
        if (b.Desenhar) {
            p.save();
            b.Desenhar(p, QRectF(0, y, largura, h), ctx);
            p.restore();
        }
        y += h;
    };
    auto fecharPagina = [&] {
        double yr = altura - altRodape;
        for (const Banda *b : rodapes) {
            const double h = alturaDe(*b);
            if (b->Desenhar) {
                p.save();
                b->Desenhar(p, QRectF(0, yr, largura, h), ctx);
                p.restore();
            }
            yr += h;
        }
    };
    auto abrirPagina = [&]() -> bool {
        if (paginas > 0) {
            // The footer is drawn before the page number rises, so it still sees the number of the
            // page it closes.
            fecharPagina();
            if (!aDevice.newPage())
                return false;
        }
        ++paginas;
        ctx.Pagina = paginas;
        y = 0;
        for (const Banda *b : cabecalhos)
            if (imprime(*b))
                desenhar(*b, alturaDe(*b));
        if (paginas == 1)
            for (const Banda *b : titulos)
                if (imprime(*b))
                    desenhar(*b, alturaDe(*b));
        const int registro = ctx.Registro;
        for (const Banda *b : colunas)
            if (imprime(*b))
                desenhar(*b, alturaDe(*b));
        ctx.Registro = registro;
        topoCorpo = y;
        return true;
    };
    // A band that does not fit the page goes onto the next one (a band taller than a
    // whole page is drawn clipped at the top of one).
    auto colocar = [&](const Banda &b) -> bool {
        if (!imprime(b))
            return true;
        const double h = alturaDe(b);
        // A page holding only its headers counts as empty and takes the band whatever its height;
        // otherwise a band taller than the body would open pages without end.
        const bool vazia = y <= topoCorpo;
        if (!vazia && (b.QuebraAntes || y + h > altura - altRodape))
            if (!abrirPagina())
                return false;
        desenhar(b, h);
        return true;
    };

    bool ok = abrirPagina();
    for (int r = 0; ok && r < ctx.Registros; ++r) {
        ctx.Registro = r;
        if (IrPara)
            IrPara(r);
        for (const Banda *b : detalhes)
            if (!(ok = colocar(*b)))
                break;
        for (const Banda *b : filhas)
            if (ok && !(ok = colocar(*b)))
                break;
    }
    // Summary bands, and headers of pages they open, see no current record.
    ctx.Registro = -1;
    for (const Banda *b : resumos)
        if (ok && !(ok = colocar(*b)))
            break;
    if (ok)
        fecharPagina();
    p.end();
    return paginas;
}
