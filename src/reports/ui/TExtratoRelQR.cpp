/*
 * Lays out and prints the account statement in a plain and an extended form. The constructor
 * creates the data object over the report's dataset and montarBandas registers the bands; their
 * painters keep fonts, columns and offsets by value, but read the current row, the account and the
 * totals only when they run. That is why imprimir can take a report that is already laid out, open
 * its data, set the filter text and only then hand it to the print dialog.
 */
#include "reports/ui/TExtratoRelQR.h"

#include "data/THIBQuery.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TExtratoRelDados.h"
#include "reports/ui/TImprimirRelForm.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <memory>

namespace {

// The part after the semicolon is the pattern for negative amounts, which puts them in
// parentheses.
const QString FormatoValor = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");
const QString FormatoSaldoAnterior = QStringLiteral("#,#,#,#,#0.00;(#,#,#,#,#0.00)");
// Expenses and transfers sent print in grey.
const QColor CorDebito(100, 100, 100);
constexpr double AlturaLinha = 4.6;     // mm
constexpr double PixelsTexto = 10.5;
constexpr double PixelsNota = 9.5;

// One printed column. Campo points to a string literal, so the copies of the list kept by the
// painters stay valid.
struct Coluna
{
    QString Titulo;
    double Largura;     // mm
    Qt::Alignment Alinhamento;
    const char *Campo;  // the field printed in the detail
    // Free text that may not fit its column (marks, dates and amounts always do).
    bool Texto() const { return qstrcmp(Campo, "NUMERO") == 0 || qstrcmp(Campo, "DESCRICAO") == 0
                                || qstrcmp(Campo, "FavorecidoText") == 0; }
};

// The widths add up to 190 mm, as they do in colunasExtratoEx, so a wider column has to take its
// space from another. montarBandas refers to Data, Descrição, Receita and Saldo by position, so a
// new or moved column must be followed there.
QList<Coluna> colunasExtrato()
{
    const auto e = Qt::AlignLeft, c = Qt::AlignHCenter, d = Qt::AlignRight;
    return {{QStringLiteral("+/-"), 6, c, "TipoRec"},       {QStringLiteral("St"), 5, c, "StatusStr"},
            {QStringLiteral("R"), 5, c, "RecStr"},          {QStringLiteral("Data"), 18, e, "DATA"},
            {QStringLiteral("Número"), 16, e, "NUMERO"},    {QStringLiteral("Descrição"), 40, e, "DESCRICAO"},
            {QStringLiteral("Favorecido"), 34, e, "FavorecidoText"}, {QStringLiteral("Receita"), 20, d, "Receita"},
            {QStringLiteral("Despesa"), 20, d, "Despesa"},  {QStringLiteral("Saldo"), 20, d, "Saldo"},
            {QStringLiteral("C/D"), 6, c, "TipoStr"}};
}

QList<Coluna> colunasExtratoEx()
{
    const auto e = Qt::AlignLeft, c = Qt::AlignHCenter, d = Qt::AlignRight;
    return {{QStringLiteral("+/-"), 6, c, "TipoRec"},       {QStringLiteral("St"), 5, c, "StatusStr"},
            {QStringLiteral("R"), 5, c, "RecStr"},          {QStringLiteral("Data"), 18, e, "DATA"},
            {QStringLiteral("Descrição"), 48, e, "DESCRICAO"}, {QStringLiteral("Favorecido"), 40, e, "FavorecidoText"},
            {QStringLiteral("Receita"), 22, d, "Receita"},  {QStringLiteral("Despesa"), 22, d, "Despesa"},
            {QStringLiteral("Saldo"), 24, d, "Saldo"}};
}

// Where a column starts and how wide it is, in the page routine's units.
double xDe(const QList<Coluna> &aColunas, int i)
{
    // Adds the widths to the left of column i: for column 5 of the plain form, 6 + 5 + 5 + 18 + 16
    // = 50 mm. Column 0 gives 0.
    double mm = 0;
    for (int k = 0; k < i; ++k)
        mm += aColunas.at(k).Largura;
    return TBandasRelatorio::Unidades(mm);
}
double larguraDe(const QList<Coluna> &aColunas, int de, int ate)
{
    // Both ends are included: columns 4 to 5 of the extended form give 48 + 40 = 88 mm.
    double mm = 0;
    for (int k = de; k <= ate; ++k)
        mm += aColunas.at(k).Largura;
    return TBandasRelatorio::Unidades(mm);
}

// Text cut with an ellipsis where the column is too narrow for it; an empty cell draws
// nothing (most cells of a statement are empty, and each text costs its shaping).
void celula(QPainter &p, const QRectF &r, const QString &aTexto, Qt::Alignment aAlinhamento, bool Cortar = true)
{
    if (aTexto.isEmpty())
        return;
    // One unit is left free on each side so that neighbouring cells don't touch; the ellipsis is
    // worked out for this narrower width.
    const QRectF dentro = r.adjusted(1, 0, -1, 0);
    // Measures with the font set on the painter, so the caller must set the font before calling
    // celula.
    const QString t = Cortar ? QFontMetricsF(p.font()).elidedText(aTexto, Qt::ElideRight, dentro.width()) : aTexto;
    // TextDontClip lets a text that was not cut run past its cell whole, instead of losing
    // characters at the edge.
    p.drawText(dentro, aAlinhamento | Qt::AlignVCenter | Qt::TextDontClip, t);
}

QString valor(Money aValor) { return RelatorioFormatos::Valor(aValor.toDouble(), FormatoValor); }

QString textoCampo(TDataSet &ds, const char *aCampo)
{
    const TField &f = ds.fieldByName(QString::fromLatin1(aCampo));
    // A null field leaves the cell blank, so a missing amount doesn't print as 0.00.
    if (f.isNull())
        return QString();
    // The field's type picks the format: dates print day first, floats take the amount pattern,
    // and the rest, integers included, print as their own text.
    if (f.dataType() == ftDate || f.dataType() == ftDateTime)
        return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (f.dataType() == ftFloat)
        return RelatorioFormatos::Valor(f.asFloat(), FormatoValor);
    return f.asString();
}

// A note's text, whole, wrapped over the width; no text for a row without one.
QString nota(TDataSet &ds)
{
    // Trimmed, so a note made only of spaces counts as none. The note band's condition, its height
    // and the rule under the category all rest on this same result.
    const TField &f = ds.fieldByName(QStringLiteral("OBSERVACOES"));
    return f.isNull() ? QString() : f.asString().trimmed();
}

} // namespace

TExtratoRelQR::TExtratoRelQR(QObject *parent) : TExtratoRelQR(false, parent) {}

TExtratoRelQR::TExtratoRelQR(bool Estendido, QObject *parent)
    : TQrModelReport(parent), Dados(new TExtratoRelDados(*qrReport, Estendido, this))
{
    setObjectName(Estendido ? QStringLiteral("ExtratoExRelQR") : QStringLiteral("ExtratoRelQR"));
    SetTitulo(Estendido ? QStringLiteral("Extrato Completo") : QStringLiteral("Extrato de Conta"));
    // Needs Dados, already created in the initialiser list, to know which form to lay out.
    montarBandas();
}

void TExtratoRelQR::montarBandas()
{
    using TB = TBandasRelatorio;
    // Settled once, here: the painters copy ex and the column list, so the form of a report can't
    // change after construction.
    const bool ex = Dados->Estendido();
    const QList<Coluna> colunas = ex ? colunasExtratoEx() : colunasExtrato();
    // One millimetre in painter units, used as a factor: multiplying goes from millimetres to
    // units, dividing goes back.
    const double mm = TB::Unidades(1);
    const QFont texto = Fonte(PixelsTexto);
    const QFont negrito = Fonte(PixelsTexto, true);
    QFont riscado = texto;
    riscado.setStrikeOut(true);
    const QFont fonteNota = Fonte(PixelsNota);
    // Category and cost centre of the extended statement, under the description and under
    // the amounts.
    const int colDescricao = ex ? 4 : 5;
    // One less than in the plain form, because the extended one has no Número column before it.
    const int colReceita = ex ? 6 : 7;
    // In the extended form the category gets Descrição and Favorecido, 48 + 40 = 88 mm, and the
    // cost centre the three amount columns, 22 + 22 + 24 = 68 mm. The plain form computes these
    // but doesn't draw with them.
    const double xPlanConta = xDe(colunas, colDescricao);
    const double lPlanConta = larguraDe(colunas, colDescricao, colReceita - 1);
    const double xCCusto = xDe(colunas, colReceita);
    const double lCCusto = larguraDe(colunas, colReceita, int(colunas.size()) - 1);

    // The account, its currency and the period.
    Bandas.Adicionar(TB::TipoBanda::CabecalhoPagina, 11, [this, negrito, texto](QPainter &p, const QRectF &r, const auto &) {
        p.setPen(Qt::black);
        p.setFont(negrito);
        QString conta = Dados->NomeConta;
        // Without a currency the account name stands alone, with no empty parentheses after it.
        if (!Dados->MoedaSigla.isEmpty())
            conta += QStringLiteral(" (") + Dados->MoedaSigla + QLatin1Char(')');
        const double h = QFontMetricsF(negrito).height() + 2;
        celula(p, QRectF(r.left(), r.top(), r.width(), h), QStringLiteral("Conta: ") + conta, Qt::AlignLeft);
        p.setFont(texto);
        celula(p, QRectF(r.left(), r.top() + h, r.width(), h), QStringLiteral("Extrato: ") + Filtro, Qt::AlignLeft);
    });

    // Column header on every page; the extended statement's second line names what prints
    // under each row.
    Bandas.Adicionar(TB::TipoBanda::CabecalhoColunas, ex ? 9.5 : 5.5,
                     [=](QPainter &p, const QRectF &r, const auto &) {
                         // The background comes first, or it would cover the titles.
                         p.fillRect(r.adjusted(0, 0, 0, -1), QColor(235, 235, 235));
                         p.setPen(Qt::black);
                         p.setFont(negrito);
                         const double h = AlturaLinha * mm;
                         for (int i = 0; i < colunas.size(); ++i)
                             celula(p, QRectF(xDe(colunas, i), r.top(), colunas.at(i).Largura * mm, h),
                                    colunas.at(i).Titulo, colunas.at(i).Alinhamento);
                         if (ex) {
                             celula(p, QRectF(xPlanConta, r.top() + h, lPlanConta, h), QStringLiteral("Plano de Contas"),
                                    Qt::AlignLeft);
                             celula(p, QRectF(xCCusto, r.top() + h, lCCusto, h), QStringLiteral("Centro de Custos"),
                                    Qt::AlignLeft);
                         }
                     });
    // The balance carried in, under the column header of the first page only.
    Bandas.Adicionar(TB::TipoBanda::CabecalhoColunas, 5.5,
                     [=, this](QPainter &p, const QRectF &r, const auto &) {
                         p.setPen(Qt::black);
                         p.setFont(negrito);
                         // Position of Saldo: the last of nine columns (8) in the extended form,
                         // the last but one of eleven (9) in the plain one, where C/D follows it.
                         const int saldo = int(colunas.size()) - (ex ? 1 : 2);
                         // The label fills the space from the description up to Saldo and is
                         // aligned right, so it ends next to the figure.
                         celula(p, QRectF(xDe(colunas, colDescricao), r.top(), xDe(colunas, saldo) - xDe(colunas, colDescricao), r.height()),
                                QStringLiteral("Saldo anterior:"), Qt::AlignRight);
                         const Money anterior = Dados->SaldoAnterior();
                         celula(p, QRectF(xDe(colunas, saldo), r.top(), colunas.at(saldo).Largura * mm, r.height()),
                                RelatorioFormatos::Valor(anterior.toDouble(), FormatoSaldoAnterior), Qt::AlignRight);
                         const QRectF cd(saldo + 1 < colunas.size() ? xDe(colunas, saldo + 1) : r.right() - 6 * mm, r.top(),
                                         6 * mm, r.height());
                         if (!ex)
                             celula(p, cd, TExtratoRelDados::CreditoDebito(anterior), Qt::AlignHCenter);
                     })
        .Imprimir = [](const TB::Contexto &c) { return c.Pagina == 1; };

    // One line per transaction.
    Bandas.Adicionar(TB::TipoBanda::Detalhe, AlturaLinha, [=, this](QPainter &p, const QRectF &r, const auto &) {
        // The painter takes no row argument: it reads whichever row the report's dataset is on
        // when the band prints.
        TDataSet &ds = *qrReport;
        const int tipo = ds.fieldByName(QStringLiteral("TIPO")).asInteger();
        // A row with STATUS 2 still prints, but struck out. Font and pen are set for every row,
        // since the painter keeps whatever the previous band left.
        const bool cancelado = ds.fieldByName(QStringLiteral("STATUS")).asInteger() == 2;
        p.setFont(cancelado ? riscado : texto);
        p.setPen(tipo == 1 || tipo == 2 ? CorDebito : QColor(Qt::black));
        // Texto() is passed as Cortar, so only free text gets an ellipsis; a shortened amount
        // could be read as another figure.
        for (int i = 0; i < colunas.size(); ++i)
            celula(p, QRectF(xDe(colunas, i), r.top(), colunas.at(i).Largura * mm, r.height()),
                   textoCampo(ds, colunas.at(i).Campo), colunas.at(i).Alinhamento, colunas.at(i).Texto());
    });
    // Extended: the category and cost centre, with a rule under them when no note follows.
    if (ex)
        Bandas.Adicionar(TB::TipoBanda::Filha, AlturaLinha, [=, this](QPainter &p, const QRectF &r, const auto &) {
            TDataSet &ds = *qrReport;
            p.setPen(QColor(60, 60, 60));
            p.setFont(fonteNota);
            celula(p, QRectF(xPlanConta, r.top(), lPlanConta, r.height()),
                   ds.fieldByName(QStringLiteral("PlanContaStr")).asString(), Qt::AlignLeft);
            celula(p, QRectF(xCCusto, r.top(), lCCusto, r.height()), ds.fieldByName(QStringLiteral("CCustoStr")).asString(),
                   Qt::AlignLeft);
            // The rule closes the row's block. It is drawn here or in the note band, and both go
            // by nota(), so an extended row gets exactly one.
            if (nota(ds).isEmpty()) {
                p.setPen(QPen(QColor(190, 190, 190), 0.5));
                p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
            }
        });
    // The note, whole, wrapped under the description; only under a row that has one.
    const double xNota = xDe(colunas, 3);
    // Measures the wrapped note in a box of practically unlimited height, so only the width breaks
    // lines. That width, the page less xNota less 2, must match the rectangle the note is drawn
    // in, or the lines would break elsewhere and the height would not fit. The 1.5 mm is spare
    // room.
    auto alturaNota = [this, fonteNota, xNota, mm](const QRectF &aLargura) {
        const QString t = nota(*qrReport);
        const QRectF caixa = QFontMetricsF(fonteNota).boundingRect(
            QRectF(0, 0, aLargura.width() - xNota - 2, 1e6), Qt::TextWordWrap, t);
        return caixa.height() + 1.5 * mm;
    };
    auto &banda = Bandas.Adicionar(TB::TipoBanda::Filha, AlturaLinha, [=, this](QPainter &p, const QRectF &r, const auto &) {
        p.setPen(QColor(60, 60, 60));
        QFont f = fonteNota;
        f.setItalic(true);
        p.setFont(f);
        p.drawText(QRectF(xNota + 1, r.top(), r.width() - xNota - 2, r.height()), Qt::TextWordWrap | Qt::AlignTop,
                   nota(*qrReport));
        if (ex) {
            p.setPen(QPen(QColor(190, 190, 190), 0.5));
            p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
        }
    });
    banda.Imprimir = [this](const TB::Contexto &) { return !nota(*qrReport).isEmpty(); };
    // Replaces the fixed height with the measured one. The page width goes from millimetres to
    // units for measuring, and the result back to millimetres, the unit of band heights. On a page
    // 190 mm wide the note wraps at 190 - 16 = 174 mm, less two units.
    banda.AlturaVariavel = [this, alturaNota, mm](const TB::Contexto &) {
        const QRectF pagina = Bandas.Pagina.paintRect(QPageLayout::Millimeter);
        return alturaNota(QRectF(0, 0, pagina.width() * mm, 0)) / mm;
    };

    // The account's summary.
    Bandas.Adicionar(TB::TipoBanda::Resumo, 42, [this, negrito, texto, mm](QPainter &p, const QRectF &r, const auto &) {
        p.setPen(QPen(QColor(120, 120, 120), 0.5));
        p.drawLine(QPointF(r.left(), r.top() + 1.5 * mm), QPointF(r.right(), r.top() + 1.5 * mm));
        p.setPen(Qt::black);
        p.setFont(negrito);
        // The contents use 39 of the band's 42 mm: 3 above the title, 5 for it, 1 below it and six
        // lines of 5. A seventh line would need a taller band.
        double y = r.top() + 3 * mm;
        const double h = 5 * mm;
        celula(p, QRectF(r.left(), y, r.width(), h), QStringLiteral("Resumo da conta"), Qt::AlignLeft);
        y += h + mm;
        const Money saldo = Dados->SaldoFinal();
        // The available amount is the limit plus the closing balance: a limit of 500.00 with a
        // balance of -200.00 leaves 300.00.
        const QList<QPair<QString, Money>> linhas = {
            {QStringLiteral("Saldo Anterior:"), Dados->SaldoAnterior()},
            {QStringLiteral("Total Créditos:"), Dados->TotalCreditos()},
            {QStringLiteral("Total Débitos:"), Dados->TotalDebitos()},
            {QStringLiteral("Saldo (S):"), saldo},
            {QStringLiteral("Limite (L):"), Dados->Limite},
            {QStringLiteral("Disponível (S+L):"), Dados->Limite + saldo},
        };
        const double xRotulo = r.left() + 4 * mm, lRotulo = 40 * mm, lValor = 30 * mm;
        for (const auto &[rotulo, quanto] : linhas) {
            p.setFont(texto);
            celula(p, QRectF(xRotulo, y, lRotulo, h), rotulo, Qt::AlignLeft);
            p.setFont(negrito);
            celula(p, QRectF(xRotulo + lRotulo, y, lValor, h), valor(quanto), Qt::AlignRight);
            y += h;
        }
    });
}

TdxfmPreviewWdxBar *TExtratoRelQR::imprimir(TExtratoRelQR *aRelatorio, const QString &aFiltro)
{
    TQrModelReport::ImprimirRel();
    // Owns the report while the data is opened, so an exception there frees it; release() gives it
    // up as the dialog receives it.
    std::unique_ptr<TExtratoRelQR> rel(aRelatorio);
    // Must come before the dialog, because the painters take rows, account and totals from Dados.
    rel->Dados->AbrirDaLista();
    rel->Filtro = aFiltro;
    return TImprimirRelForm::Imprimir(rel.release());
}

TdxfmPreviewWdxBar *TExtratoRelQR::ImprimirRel(const QString &aFiltro)
{
    // Parented to the application object, so the report doesn't depend on the life of a window.
    return imprimir(new TExtratoRelQR(QCoreApplication::instance()), aFiltro);
}
