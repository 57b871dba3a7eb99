/*
 * Creates statement readers for five file formats, each with its columns declared, and prints what
 * a reader has read as tab-separated text. NovoLeitor maps a format name to one of the factory
 * functions, and FormatoPorExtensao derives that name from a file name. LerEDump joins the parts:
 * it chooses the reader, sets its file name, imports, and passes it to Dump. The order of the Add
 * calls matters, because Dump prints the columns in that order.
 */
#include "import/LeitoresExtrato.h"

#include "import/TImportacaoCSV.h"
#include "import/TImportacaoOFX.h"
#include "import/TImportacaoQIF.h"
#include "import/TImportacaoTxt.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace LeitoresExtrato {

TImportacaoTxt *NovoLeitorTxt(QObject *owner)
{
    auto *r = new TImportacaoTxt(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("HISTORICO"), ftString, 100);
    c.Add(QStringLiteral("VALOR"), ftCurrency);
    c.Add(QStringLiteral("DATA"), ftDate);
    c.Add(QStringLiteral("NUMERO"), ftString, 20);
    c.Add(QStringLiteral("TIPO"), ftString, 7);
    return r;
}

// The lists give the headings under which a file may carry each column, with accented and plain
// spellings side by side. Date and value are the required ones, and FaltaColunas is the message
// for a file without them.
TImportacaoCSV *NovoLeitorCSV(QObject *owner)
{
    auto *r = new TImportacaoCSV(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("HISTORICO"), ftString, 100,
          {QStringLiteral("descrição"), QStringLiteral("descricao"), QStringLiteral("memo"), QStringLiteral("historico"), QStringLiteral("histórico"), QStringLiteral("estabelecimento")});
    c.Add(QStringLiteral("DATA"), ftDate, 0, {QStringLiteral("DATA"), QStringLiteral("data de compra")});
    c.Add(QStringLiteral("VALOR"), ftCurrency, 0, {QStringLiteral("VALOR"), QStringLiteral("dinheiro"), QStringLiteral("valor R$"), QStringLiteral("valor (em R$)")});
    c.Add(QStringLiteral("NUMERO"), ftString, 20,
          {QStringLiteral("NUMERO"), QStringLiteral("NUM"), QStringLiteral("NUMDOC"), QStringLiteral("NUM."), QStringLiteral("Numero Doc."), QStringLiteral("Numero Documento")});
    c.Add(QStringLiteral("FAVORECIDO"), ftString, 100, {QStringLiteral("FAVORECIDO"), QStringLiteral("CLIENTE")});
    c.Add(QStringLiteral("PCONTA"), ftString, 100,
          {QStringLiteral("PLANODECONTA"), QStringLiteral("Plano de Conta"), QStringLiteral("PCONTA"), QStringLiteral("PLANCONTA"), QStringLiteral("CATEGORIA")});
    c.Add(QStringLiteral("CCUSTO"), ftString, 500,
          {QStringLiteral("CCUSTO"), QStringLiteral("CENTRODECUSTO"), QStringLiteral("CENTROCUSTO"), QStringLiteral("CENTRO DE CUSTO")});
    r->ColunasExigidas = {QStringLiteral("DATA"), QStringLiteral("VALOR")};
    r->FaltaColunas = QStringLiteral("O arquivo não possui as colunas de Data e Valor.");
    return r;
}

TImportacaoOFX *NovoLeitorOFX(QObject *owner)
{
    auto *r = new TImportacaoOFX(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("Desc"), ftString, 100);
    c.Add(QStringLiteral("Value"), ftCurrency);
    c.Add(QStringLiteral("MovDate"), ftDate);
    c.Add(QStringLiteral("Document"), ftString, 20);
    c.Add(QStringLiteral("MovType"), ftString, 20);
    return r;
}

// Declares the same columns as the OFX reader but with MovType before Document and MovDate last,
// so the two dumps differ in column order.
TImportacaoOFC *NovoLeitorOFC(QObject *owner)
{
    auto *r = new TImportacaoOFC(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("Desc"), ftString, 100);
    c.Add(QStringLiteral("Value"), ftCurrency);
    c.Add(QStringLiteral("MovType"), ftString, 20);
    c.Add(QStringLiteral("Document"), ftString, 20);
    c.Add(QStringLiteral("MovDate"), ftDate);
    return r;
}

TImportacaoQIF *NovoLeitorQIF(QObject *owner)
{
    auto *r = new TImportacaoQIF(owner);
    TImportacaoColumns &c = r->ImportacaoColumns;
    c.Add(QStringLiteral("Amount"), ftCurrency);
    c.Add(QStringLiteral("Memo"), ftString, 100);
    c.Add(QStringLiteral("Date"), ftDate);
    c.Add(QStringLiteral("Category"), ftString, 250);
    c.Add(QStringLiteral("Payee"), ftString, 100);
    c.Add(QStringLiteral("Num"), ftString, 20);
    c.Add(QStringLiteral("Type"), ftString, 10);
    c.Add(QStringLiteral("Div"), ftInteger);
    c.Add(QStringLiteral("CCusto"), ftString, 250);
    return r;
}

// Ignores case. An unknown or empty format gives null, which the caller must test. A format added
// here also needs its extension in FormatoPorExtensao, or it is found only when named explicitly.
TImportacao *NovoLeitor(const QString &aFormato, QObject *owner)
{
    const QString f = aFormato.toLower();
    if (f == u"txt")
        return NovoLeitorTxt(owner);
    if (f == u"csv")
        return NovoLeitorCSV(owner);
    if (f == u"ofx")
        return NovoLeitorOFX(owner);
    if (f == u"ofc")
        return NovoLeitorOFC(owner);
    if (f == u"qif")
        return NovoLeitorQIF(owner);
    return nullptr;
}

QString FormatoPorExtensao(const QString &aArquivo)
{
    // Takes the part after the last dot, so "extrato.05.OFX" gives "ofx". Other extensions give an
    // empty text, for which NovoLeitor returns null.
    const QString ext = QFileInfo(aArquivo).suffix().toLower();
    return (ext == u"txt" || ext == u"csv" || ext == u"ofx" || ext == u"ofc" || ext == u"qif") ? ext : QString();
}

// Writes the amount with a point and two to four decimals, dropping zeros beyond the second. With
// a Scale of 10000, raw -12500 leaves a fraction of "2500", cut to "25", and gives "-1.25"; raw
// 50000 gives "5.00".
QString TextoValor(Money m)
{
    const qint64 raw = m.raw();
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // as signed would overflow.
    const quint64 a = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    QString frac = QString::number(a % Money::Scale).rightJustified(4, u'0');
    while (frac.size() > 2 && frac.endsWith(u'0'))
        frac.chop(1);
    return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(a / Money::Scale) + u'.' + frac;
}

namespace {

// Dates and amounts get a fixed form that does not depend on the locale. Tabs and line breaks
// inside a text become spaces, since they would otherwise split the dump's columns and rows. A
// null field gives an empty cell.
QString TextoCelula(const TField &f)
{
    if (f.isNull())
        return {};
    switch (f.dataType()) {
    case ftDate:
        return f.asDate().toString(u"yyyy-MM-dd");
    case ftCurrency:
        return TextoValor(f.asMoney());
    default: {
        QString s = f.asString();
        for (QChar &c : s)
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        return s;
    }
    }
}

} // namespace

QString Dump(const TImportacao &aLeitor)
{
    TDataSet &ds = *aLeitor.GetDataSet();
    // The columns as declared (the table keeps its field names in upper case).
    QStringList nomes;
    std::vector<TField *> campos;
    for (int i = 0; i < aLeitor.ImportacaoColumns.Count(); ++i) {
        const QString &nome = aLeitor.ImportacaoColumns.Items(i).Name;
        // A declared column that the table lacks is left out of the heading and the rows alike, so
        // the two stay aligned.
        if (TField *f = ds.findField(nome)) {
            nomes.append(nome);
            campos.push_back(f);
        }
    }
    QString out = nomes.join(u'\t') + u'\n';
    // A table that is not open still gives the heading line.
    if (!ds.active())
        return out;
    // The loop moves the reader's own cursor, so its row is remembered and restored afterwards. A
    // negative position means there was no current row to return to.
    const auto pos = ds.currentRow();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList celulas;
        for (TField *f : campos)
            celulas.append(TextoCelula(*f));
        out += celulas.join(u'\t') + u'\n';
    }
    if (pos >= 0)
        ds.moveTo(pos);
    return out;
}

QString LerEDump(const QString &aArquivo, QString aFormato)
{
    // A format given by the caller takes precedence over the extension.
    if (aFormato.isEmpty())
        aFormato = FormatoPorExtensao(aArquivo);
    std::unique_ptr<TImportacao> leitor(NovoLeitor(aFormato));
    if (!leitor)
        throw EImportacao(QStringLiteral("Formato de arquivo desconhecido: \"%1\".").arg(aArquivo));
    leitor->FileName = aArquivo;
    leitor->Import();
    // Whether the content is OFX is known only after the import, so a file with another extension
    // may have gone through the wrong reader. It is then read again from the start by an OFX
    // reader. The cast avoids a second pass when the first reader was already of that class.
    if (leitor->IsOfx() && !qobject_cast<TImportacaoOFX *>(leitor.get())) {
        // Destroys the first reader along with its rows, so the file name must be set again on the
        // new one.
        leitor.reset(NovoLeitorOFX());
        leitor->FileName = aArquivo;
        leitor->Import();
    }
    return Dump(*leitor);
}

} // namespace LeitoresExtrato
