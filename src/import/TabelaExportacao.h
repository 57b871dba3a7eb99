#pragma once
// A list as the exports write it, with no widget behind it: the column captions, what
// each column holds, and the rows' values. Grids, reports and the cash flow all become
// one of these, so one spreadsheet writer and one CSV writer serve them all.

#include <QList>
#include <QString>
#include <QVariant>

// What a column holds, which says how each writer types and formats its cells.
enum class TTipoColunaExportacao {
    Texto,     // QString
    Inteiro,   // whole numbers
    Numero,    // double, with TColunaExportacao::Casas decimals
    Dinheiro,  // double, two decimals ("#,##0.00" in a spreadsheet)
    Data,      // QDate (a QDateTime gives its date)
    DataHora,  // QDateTime
};

struct TColunaExportacao
{
    QString Titulo;
    TTipoColunaExportacao Tipo = TTipoColunaExportacao::Texto;
    int Casas = 2;          // decimals of a Numero column
    int Largura = 0;        // spreadsheet width in characters; 0: fitted to the contents
};

struct TTabelaExportacao
{
    QList<TColunaExportacao> Colunas;
    // One value per column; a null value is an empty cell.
    QList<QVariantList> Linhas;
    QString NomePlanilha = QStringLiteral("Planilha1");

    // The kind a value of this type asks for (QString, whole numbers, doubles, dates, date
    // and time); a double becomes Dinheiro, the program's usual number.
    static TTipoColunaExportacao TipoDoValor(const QVariant &aValor);
};
