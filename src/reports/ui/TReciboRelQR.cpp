/*
 * Copies the active receipt row into plain values and draws them as one title band. The
 * constructor fills Recibo, removes the page footer added by the base and registers the band
 * through montarBandas. Drawing happens later and reads only Recibo for the receipt's data, so a
 * change to the row after construction does not reach the paper. ImprimirRel builds the report
 * from the receipts module's query and hands it to the print dialog.
 */
#include "reports/ui/TReciboRelQR.h"

#include "app/App.Consts.h"
#include "data/DataSet.h"
#include "data/TIBQuery.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TRelatorioData.h"
#include "reports/TReciboData.h"
#include "reports/ValorExtenso.h"
#include "reports/ui/TImprimirRelForm.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>


namespace {

// A column that the dataset lacks gives empty text, because findField can answer null. NUMERO,
// VALOR and DATA are read through fieldByName, which returns a reference and cannot report absence
// that way.
QString texto(const TDataSet &ds, const char *aCampo)
{
    const TField *f = ds.findField(QString::fromLatin1(aCampo));
    return f ? f->asString() : QString();
}

} // namespace

TReciboRelQR::TReciboRelQR(const TDataSet &aRecibos, QObject *parent) : TQrModelReport(parent)
{
    setObjectName(QStringLiteral("ReciboRelQR"));
    SetTitulo(QStringLiteral("Recibo"));
    // A new receipt still in its dialog is the active row before it is posted.
    if (aRecibos.active() && (aRecibos.state() == dsInsert || !aRecibos.isEmpty())) {
        // A null number or amount becomes 0, which prints as 0000 and a zero amount, the same as
        // when there is no active row and Recibo keeps its defaults. The words stay empty for a
        // null amount.
        const TField &numero = aRecibos.fieldByName(QStringLiteral("NUMERO"));
        const TField &valor = aRecibos.fieldByName(QStringLiteral("VALOR"));
        Recibo.Numero = numero.isNull() ? 0 : numero.asInteger();
        Recibo.Valor = valor.isNull() ? 0 : valor.asFloat();
        Recibo.Favorecido = texto(aRecibos, "FAVORECIDO");
        // Worked out here: the row may still be in its dialog, where the calculated fields
        // wait for the post.
        Recibo.ValorStr = valor.isNull() ? QString() : ValorExtenso(valor.asMoney());
        Recibo.Descricao = texto(aRecibos, "DESCRICAO");
        Recibo.EmitenteNome = texto(aRecibos, "EMITENTE_NOME");
        Recibo.EmitenteCNPJ = texto(aRecibos, "EMITENTE_CNPJ");
        Recibo.EmitenteEndereco = texto(aRecibos, "EMITENTE_ENDERECO");
        Recibo.DataStr = TReciboData::DataPorExtenso(texto(aRecibos, "CIDADE"),
                                                     aRecibos.fieldByName(QStringLiteral("DATA")).asDate());
    }
    // One receipt, no records to walk; the page has no footer.
    Bandas.Registros = [] { return 0; };
    Bandas.IrPara = nullptr;
    // The base constructor has already added its bands, so the footer can be taken out at this
    // point. The print moment and the product lines are drawn at the end of the title band
    // instead.
    Bandas.Bandas.removeIf([](const TBandasRelatorio::Banda &b) { return b.Tipo == TBandasRelatorio::TipoBanda::RodapePagina; });
    montarBandas();
}

void TReciboRelQR::montarBandas()
{
    const double mm = TBandasRelatorio::Unidades(1);
    // The lambda runs at drawing time and reaches Recibo through this; Bandas is a member of the
    // same report, so it does not outlive it. The variable y is the running position: each block
    // draws there and then moves it down, so the order of the statements is the order on paper.
    Bandas.Adicionar(TBandasRelatorio::TipoBanda::Titulo, 170, [this, mm](QPainter &p, const QRectF &r, const auto &) {
        const QFont normal = Fonte(13);
        const QFont negrito = Fonte(13, true);
        const QFont pequeno = Fonte(10);
        const double linha = 8 * mm;
        double y = r.top() + 6 * mm;
        p.setPen(Qt::black);
        p.setPen(QPen(QColor(120, 120, 120), 0.5));
        p.drawLine(QPointF(r.left(), r.top() + 2 * mm), QPointF(r.right(), r.top() + 2 * mm));
        p.setPen(Qt::black);

        // Number on the left, amount on the right.
        p.setFont(negrito);
        p.drawText(QRectF(r.left(), y, r.width() / 2, linha), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Número: ") + QStringLiteral("%1").arg(Recibo.Numero, 4, 10, QLatin1Char('0')));
        p.drawText(QRectF(r.left() + r.width() / 2, y, r.width() / 2, linha), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Valor: ") + RelatorioFormatos::Valor(Recibo.Valor, QStringLiteral("#,#,#,#0.00")));
        y += linha * 1.6;

        // A caption and its text, the text wrapped over the width.
        auto campo = [&](const QString &aRotulo, const QString &aTexto) {
            p.setFont(normal);
            // Measured in the same font that draws the caption, with one extra space, so that the
            // bold text starts just after it.
            const double lRotulo = QFontMetricsF(normal).horizontalAdvance(aRotulo + QLatin1Char(' '));
            p.drawText(QRectF(r.left(), y, lRotulo, linha), Qt::AlignLeft | Qt::AlignTop, aRotulo);
            p.setFont(negrito);
            // The box is given a height far beyond a page so that wrapped text is measured and
            // drawn whole, not cut at its lower edge.
            const QRectF caixa(r.left() + lRotulo, y, r.width() - lRotulo, 1e5);
            const QRectF usado = QFontMetricsF(negrito).boundingRect(caixa, Qt::TextWordWrap, aTexto);
            p.drawText(caixa, Qt::TextWordWrap | Qt::AlignTop, aTexto);
            // Advances at least one line of 8 mm, so an empty text still keeps its row. Wrapped
            // text 15 mm high moves y by 18 mm, and what follows is pushed down.
            y += std::max(linha, usado.height() + 3 * mm);
        };
        campo(QStringLiteral("Recebi (emos) de"), Recibo.Favorecido);
        campo(QStringLiteral("a quantia de "), Recibo.ValorStr);
        campo(QStringLiteral("Referente a"), Recibo.Descricao);
        p.setFont(normal);
        p.drawText(QRectF(r.left(), y, r.width(), linha), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("e para clareza firmo (amos) o presente."));
        y += linha * 1.5;
        campo(QStringLiteral("Emitente"), Recibo.EmitenteNome);
        campo(QStringLiteral("CPF/CNPJ"), Recibo.EmitenteCNPJ);
        campo(QStringLiteral("Endereço"), Recibo.EmitenteEndereco);
        y += linha;

        // The place and date, the signature line and its caption.
        p.setFont(normal);
        p.drawText(QRectF(r.left(), y, r.width(), linha), Qt::AlignRight | Qt::AlignVCenter, Recibo.DataStr);
        // Three lines, 24 mm, leave room to sign above the rule.
        y += linha * 3;
        const double largura = 90 * mm;
        // Centres the signature line: in an area 190 mm wide it would start (190 - 90) / 2 = 50 mm
        // from the left edge.
        const double x = r.left() + (r.width() - largura) / 2;
        p.drawLine(QPointF(x, y), QPointF(x + largura, y));
        p.drawText(QRectF(x, y + mm, largura, linha), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Assinatura"));
        y += linha * 2.5;

        // When it was printed, and by what.
        p.setPen(QPen(QColor(160, 160, 160), 0.5));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.setPen(Qt::black);
        p.setFont(pequeno);
        const double h = QFontMetricsF(pequeno).height();
        p.drawText(QRectF(r.left(), y + mm, r.width() / 2, h), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Impresso  em: ") + RelatorioFormatos::MomentoImpressao());
        const QStringList direita = TRelatorioData::RodapeDireita();
        // The first line shares its top with the print moment on the left; each further one sits
        // one font height lower.
        for (int i = 0; i < direita.size(); ++i)
            p.drawText(QRectF(r.left() + r.width() / 2, y + mm + i * h, r.width() / 2, h), Qt::AlignRight | Qt::AlignTop,
                       direita.at(i));
    });
}

TdxfmPreviewWdxBar *TReciboRelQR::ImprimirRel()
{
    TQrModelReport::ImprimirRel();
    // Without the receipts module there is nothing to print, and the caller gets null.
    if (!ReciboData)
        return nullptr;
    // The row is copied in the constructor, before the dialog is called. The application object is
    // the first parent, so the report has an owner until the dialog takes it.
    return TImprimirRelForm::Imprimir(new TReciboRelQR(*ReciboData->qrRecibos, QCoreApplication::instance()));
}
