/*
 * Turns a delimited statement into dataset rows, one posted row per non-blank line, and leaves the
 * dataset untouched when the content looks like OFX. A line is split, then its date and amount are
 * parsed, all before the append, so a rejected line leaves no half-filled row behind. The code
 * after each Erro call relies on that call not returning.
 */
#include "import/TImportacaoTxt.h"

#include "data/StatementAmount.h"

bool TImportacaoTxt::IsOfx() const
{
    return PareceOfx(Strings);
}

bool TImportacaoTxt::PareceOfx(const QStringList &aLinhas)
{
    for (const QString &linha : aLinhas) {
        const QStringView s = QStringView(linha).trimmed();
        if (s.isEmpty() || s.startsWith(u"<?xml", Qt::CaseInsensitive))
            continue;
        // The first meaningful line settles the answer, so an OFX mark further down is not looked
        // for.
        return s.startsWith(u"OFXHEADER") || s.startsWith(u"<?OFX");
    }
    return false;
}

void TImportacaoTxt::LerLinhas()
{
    if (IsOfx())
        return;
    TDataSet &ds = *GetDataSet();
    TField &data = ds.fieldByName(QStringLiteral("DATA"));
    TField &historico = ds.fieldByName(QStringLiteral("HISTORICO"));
    TField &valor = ds.fieldByName(QStringLiteral("VALOR"));
    TField &tipo = ds.fieldByName(QStringLiteral("TIPO"));
    TField &numero = ds.fieldByName(QStringLiteral("NUMERO"));
    QStringList campos;
    for (int i = 0; i < Strings.size(); ++i) {
        const QString &linha = Strings.at(i);
        // Blank lines are counted too, so the number matches what an editor shows.
        const int nLinha = i + 1;
        if (QStringView(linha).trimmed().isEmpty())
            continue;
        SepararCampos(linha, campos, Delimiter);
        if (campos.size() < 3)
            ErroCampos(nLinha);
        const QString textoData = campos.at(0).trimmed();
        const QString textoValor = campos.at(2).trimmed();
        if (textoData.isEmpty() || textoValor.isEmpty())
            ErroAusente(nLinha);
        const QDate d = LerData(textoData);
        if (!d.isValid())
            ErroData(nLinha, textoData);
        const auto v = StatementAmount::parse(textoValor, StatementAmount::LoneMark::Comma);
        if (!v)
            ErroValor(nLinha, textoValor);
        ds.append();
        data.setAsDate(d);
        AtribuirTexto(historico, campos.at(1).trimmed());
        valor.setAsMoney(v->abs());
        // The sign moves here and VALOR keeps the magnitude; an amount of zero counts as
        // "credito".
        tipo.setAsString(v->raw() < 0 ? QStringLiteral("debito") : QStringLiteral("credito"));
        if (campos.size() > 3)
            AtribuirTexto(numero, campos.at(3).trimmed());
        ds.post();
    }
}
