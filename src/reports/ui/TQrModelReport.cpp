/*
 * Gives reports a common page: a header with logo, title and company, an empty band below it, a
 * footer, and a query whose records the bands walk through. The constructor only registers drawing
 * callbacks, which read the title, company, logo and print time when a page is painted. Desenhar
 * runs the bands on whatever device it is given, and SalvarPdf hands it to the PDF writer as a
 * callback.
 */
#include "reports/ui/TQrModelReport.h"

#include "data/THIBQuery.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelatorioData.h"
#include "reports/ui/TImprimirRelForm.h"
#include "reports/ui/TRelatorioDataViews.h"

#include <QFontMetricsF>
#include <QPainter>

#include <stdexcept>

namespace {
constexpr double EspacoTitulo = 8;     // between the logo's bottom and the title, in units
}

TQrModelReport::TQrModelReport(QObject *parent) : QObject(parent), qrReport(new THIBQuery(this))
{
    setObjectName(QStringLiteral("QrModelReport"));
    qrReport->setObjectName(QStringLiteral("qrReport"));
    // A closed query counts as no records instead of being asked for a count.
    Bandas.Registros = [this] { return qrReport->active() ? qrReport->recordCount() : 0; };
    // Only moves forward: 0 rewinds, and any other number advances one record whatever its value.
    // The records must therefore be asked for as 0, 1, 2 and so on; asking for 5 right after 2
    // would land on 3.
    Bandas.IrPara = [this](int r) {
        if (r == 0)
            qrReport->first();
        else
            qrReport->next();
    };
    montarBandasBase();
    LerEmpresa();
}

TQrModelReport::~TQrModelReport() = default;

QFont TQrModelReport::Fonte(double aPixels, bool aNegrito) { return TDocumentoRelatorio::Fonte(aPixels, aNegrito); }

void TQrModelReport::LerEmpresa()
{
    FEmpresa = TRelatorioData::NomeEmpresa();
    // Straight from the stored bytes: no temporary file; bytes that are no picture leave
    // the header without one.
    FLogo = QImage::fromData(TRelatorioData::LogoEmpresa());
    // Taken once here rather than at painting, so all pages of a run carry the same time.
    FMomento = RelatorioFormatos::MomentoImpressao();
}

void TQrModelReport::montarBandasBase()
{
    // Band heights are given in millimetres but painting works in units; this is the factor
    // between them.
    const double mm = TBandasRelatorio::Unidades(1);
    auto &cabecalho = Bandas.Adicionar(
        TBandasRelatorio::TipoBanda::CabecalhoPagina, 12, [this](QPainter &p, const QRectF &r, const TBandasRelatorio::Contexto &) {
            double yTitulo = r.top();
            if (!FLogo.isNull()) {
                const QSize t = TRelatorioData::TamanhoLogo(FLogo.width(), FLogo.height());
                p.drawImage(QRectF(r.left(), r.top(), t.width(), t.height()), FLogo);
                yTitulo += t.height() + EspacoTitulo;
            }
            const QFont titulo = Fonte(16, true);
            p.setFont(titulo);
            p.setPen(Qt::black);
            // Measured for the device being painted, since the screen's metrics would cut the
            // title at the wrong place.
            const QFontMetricsF m(titulo, p.device());
            p.drawText(QRectF(r.left(), yTitulo, r.width() * 0.6, m.height()), Qt::AlignLeft | Qt::AlignTop,
                       m.elidedText(FTitulo, Qt::ElideRight, r.width() * 0.6));
            p.setFont(Fonte(12, true));
            p.drawText(QRectF(r.left() + r.width() * 0.4, r.top(), r.width() * 0.6, m.height()),
                       Qt::AlignRight | Qt::AlignTop, FEmpresa);
        });
    // Has to match what the callback above paints. If mm were 4, a logo 60 units high would give
    // (60 + 8) / 4 + 9 = 26; without a logo the title's 9 is enough.
    cabecalho.AlturaVariavel = [this, mm](const TBandasRelatorio::Contexto &) {
        const double titulo = 9;
        if (FLogo.isNull())
            return titulo;
        return (TRelatorioData::TamanhoLogo(FLogo.width(), FLogo.height()).height() + EspacoTitulo) / mm + titulo;
    };
    // The empty child band under the header: room descendants fill.
    Bandas.Adicionar(TBandasRelatorio::TipoBanda::CabecalhoPagina, 2, nullptr);
    Bandas.Adicionar(TBandasRelatorio::TipoBanda::RodapePagina, 12,
                     [this](QPainter &p, const QRectF &r, const TBandasRelatorio::Contexto &c) {
                         p.setPen(QPen(QColor(160, 160, 160), 0.5));
                         p.drawLine(r.topLeft() + QPointF(0, 3), r.topRight() + QPointF(0, 3));
                         const QFont f = Fonte(10);
                         p.setFont(f);
                         p.setPen(Qt::black);
                         const QFontMetricsF m(f, p.device());
                         // One line of text, 3 units below the rule; left, centre and right texts
                         // share it.
                         const QRectF linha(r.left(), r.top() + 6, r.width(), m.height());
                         p.drawText(linha, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Impresso em: ") + FMomento);
                         p.drawText(linha, Qt::AlignHCenter | Qt::AlignTop,
                                    QStringLiteral("Página ") + QString::number(c.Pagina));
                         const QStringList direita = TRelatorioData::RodapeDireita();
                         // The first right-hand line is level with the page number and each
                         // further one sits a line height lower.
                         for (int i = 0; i < direita.size(); ++i)
                             p.drawText(linha.translated(0, i * m.height()), Qt::AlignRight | Qt::AlignTop, direita.at(i));
                     });
}

int TQrModelReport::Desenhar(QPagedPaintDevice &aDevice) { return Bandas.Desenhar(aDevice); }

void TQrModelReport::MontarRel() { TImprimirRelForm::Imprimir(this, nullptr); }

QString TQrModelReport::SalvarPdf(const QString &aFileName)
{
    QString erro;
    // A failed write becomes an exception carrying the writer's message, so a returned name means
    // the writer reported success.
    if (!TRelatorioDataViews::GravarPdf(aFileName, Bandas.Pagina, FTitulo,
                                        [this](QPagedPaintDevice &d) { return Desenhar(d); }, &erro))
        throw std::runtime_error(erro.toStdString());
    return aFileName;
}
