#pragma once
// WHERE fragments for macros, made only of the program's column names, integers, id lists
// and dates: nothing a user typed or a file held can enter them.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// "'2024-03-10'"; raises for an invalid date.
QString DataParaSQL(const QDate &aData);

// A WHERE fragment made only of the program's column names, integers, id lists and dates,
// joined by "and": nothing else can enter it. A column is a plain or dotted identifier
// ("pl.status"); anything else raises.
class CondicaoSQL
{
public:
    CondicaoSQL &Igual(const QString &aColuna, int aValor);
    // Only when aValor is 0 or more (a filter left open by -1).
    CondicaoSQL &IgualSeDefinido(const QString &aColuna, int aValor);
    // "( col in (ids) )"; an empty list gives "-1", which matches no row.
    CondicaoSQL &Em(const QString &aColuna, const QList<int> &aIds);
    CondicaoSQL &DataDe(const QString &aColuna, const QDate &aData);   // >=
    CondicaoSQL &DataAte(const QString &aColuna, const QDate &aData);  // <=
    bool Vazia() const { return FPartes.isEmpty(); }
    // The parts joined by " and "; "0=0" when empty.
    QString Texto() const;

private:
    static QString coluna(const QString &aColuna);
    QStringList FPartes;
};
