/*
 * Builds the text of a WHERE condition piece by piece: each method that adds a comparison appends
 * it to one list and returns the same object, so calls chain. Column names must pass a pattern
 * check and values are rendered from ints and dates, so a bad name or date raises before its part
 * joins the list.
 */
#include "data/CondicaoSQL.h"
#include "data/DB.Utils.h"
#include "data/fb/FbError.h"

#include <QRegularExpression>

QString DataParaSQL(const QDate &aData)
{
    if (!aData.isValid())
        throw fb::Error(QStringLiteral("Data inválida numa condição."));
    return QLatin1Char('\'') + aData.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString CondicaoSQL::coluna(const QString &aColuna)
{
    // One dot at most: "pl.status" passes, while "a.b.c", "1x" and an empty name raise.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!nome.match(aColuna).hasMatch())
        throw fb::Error(QStringLiteral("Nome de coluna inválido: ") + aColuna);
    return aColuna;
}

CondicaoSQL &CondicaoSQL::Igual(const QString &aColuna, int aValor)
{
    FPartes << coluna(aColuna) + QStringLiteral(" = ") + QString::number(aValor);
    return *this;
}

CondicaoSQL &CondicaoSQL::IgualSeDefinido(const QString &aColuna, int aValor)
{
    return aValor >= 0 ? Igual(aColuna, aValor) : *this;
}

CondicaoSQL &CondicaoSQL::Em(const QString &aColuna, const QList<int> &aIds)
{
    FPartes << QStringLiteral("( ") + coluna(aColuna) + QStringLiteral(" in (") + ListaIdsParaSQL(aIds)
            + QStringLiteral(") )");
    return *this;
}

CondicaoSQL &CondicaoSQL::DataDe(const QString &aColuna, const QDate &aData)
{
    FPartes << coluna(aColuna) + QStringLiteral(" >= ") + DataParaSQL(aData);
    return *this;
}

CondicaoSQL &CondicaoSQL::DataAte(const QString &aColuna, const QDate &aData)
{
    FPartes << coluna(aColuna) + QStringLiteral(" <= ") + DataParaSQL(aData);
    return *this;
}

QString CondicaoSQL::Texto() const
{
    // "0=0" holds for every row, so a macro filled with it filters nothing.
    return FPartes.isEmpty() ? QStringLiteral("0=0") : FPartes.join(QStringLiteral(" and "));
}
