/*
 * Sums a flat list of records into a grid of cells and serves that grid to Qt views as a read-only
 * table. SetRegistros does all the arithmetic once, filling the sums and the flags that tell which
 * cells received a record; painting only looks them up. For a value cell, data() and headerData()
 * turn the model column into a column value and a data field through posicao, and data() then
 * reads the sum through Valor. Changing the row or data fields discards the records, so
 * SetRegistros must be called after those setters, while totals, number mask and column text can
 * change at any time.
 */
#include "reports/TModeloPivo.h"

#include "data/DisplayFormat.h"

#include <QFont>

#include <algorithm>

TModeloPivo::TModeloPivo(QObject *parent) : QAbstractTableModel(parent) {}

// The stored row keys hold one text per row field and data() indexes them by header column, so
// keys of the old length can't outlive a change of fields. The table stays empty until
// SetRegistros runs again.
void TModeloPivo::SetCamposLinha(const QStringList &aLegendas)
{
    beginResetModel();
    FCamposLinha = aLegendas;
    FLinhas.clear();
    FColunas.clear();
    FSomas.clear();
    FTem.clear();
    endResetModel();
}

// Cells are grouped by the raw column value, not by its text, so a new text function needs only a
// header refresh. Two values that give the same text remain two columns.
void TModeloPivo::SetCampoColuna(const QString &aLegenda, std::function<QString(const QVariant &)> aTexto)
{
    FCampoColuna = aLegenda;
    FTextoColuna = std::move(aTexto);
    if (!FColunas.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TModeloPivo::SetCamposDados(const QStringList &aLegendas)
{
    beginResetModel();
    // At least one data field remains, with an empty caption if need be, because posicao divides
    // by their number. Captions after the third are dropped.
    FCamposDados = aLegendas.isEmpty() ? QStringList{QString()} : aLegendas.mid(0, 3);
    FLinhas.clear();
    FColunas.clear();
    FSomas.clear();
    FTem.clear();
    endResetModel();
}

// The totals are summed whether shown or not, so switching them needs no new records. The reset is
// there because the number of rows changes.
void TModeloPivo::SetTotalLinhas(bool aMostrar, const QString &aLegenda)
{
    beginResetModel();
    FTotalLinhas = aMostrar;
    FLegendaTotalLinhas = aLegenda;
    endResetModel();
}

void TModeloPivo::SetTotalColunas(bool aMostrar, const QString &aLegenda)
{
    beginResetModel();
    FTotalColunas = aMostrar;
    FLegendaTotalColunas = aLegenda;
    endResetModel();
}

void TModeloPivo::SetFormato(const QString &aMascara)
{
    FFormato = aMascara;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void TModeloPivo::SetRegistros(const QList<Registro> &aRegistros)
{
    beginResetModel();
    const int campos = int(FCamposLinha.size());
    const int dados = int(FCamposDados.size());
    // Brings each key to exactly one text per row field: missing ones become empty, surplus ones
    // are cut. The sort and Vao rely on this equal length.
    auto chave = [campos](const QStringList &l) {
        QStringList k = l.mid(0, campos);
        while (k.size() < campos)
            k << QString();
        return k;
    };
    // Rows sorted field by field as the user reads them (letter case and accents).
    QList<QStringList> linhas;
    QList<QVariant> colunas;
    for (const Registro &r : aRegistros) {
        const QStringList k = chave(r.Linha);
        if (!linhas.contains(k))
            linhas << k;
        if (!colunas.contains(r.Coluna))
            colunas << r.Coluna;
    }
    // Keys that differ but compare equal in the locale remain separate rows, in order of first
    // appearance.
    std::stable_sort(linhas.begin(), linhas.end(), [](const QStringList &a, const QStringList &b) {
        for (qsizetype i = 0; i < a.size(); ++i) {
            const int c = QString::localeAwareCompare(a.at(i), b.at(i));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::stable_sort(colunas.begin(), colunas.end(), [](const QVariant &a, const QVariant &b) {
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    });
    FLinhas = linhas;
    FColunas = colunas;
    // One extra row and column hold the totals: 2 rows and 3 column values give a 3 by 4 grid,
    // with totals at row index 2 and column index 3.
    const size_t nl = size_t(linhas.size()) + 1;
    const size_t nc = size_t(colunas.size()) + 1;
    FSomas.assign(nl, std::vector<std::vector<double>>(nc, std::vector<double>(size_t(dados), 0.0)));
    FTem.assign(nl, std::vector<bool>(nc, false));
    QHash<QString, int> indiceLinha;
    // The separator keeps the keys ("ab", "c") and ("a", "bc") apart once joined.
    for (int i = 0; i < linhas.size(); ++i)
        indiceLinha.insert(linhas.at(i).join(QChar(0x1f)), i);
    const size_t tl = nl - 1, tc = nc - 1;
    for (const Registro &r : aRegistros) {
        const size_t l = size_t(indiceLinha.value(chave(r.Linha).join(QChar(0x1f))));
        const size_t c = size_t(colunas.indexOf(r.Coluna));
        for (size_t d = 0; d < size_t(dados); ++d) {
            // A record with fewer values than data fields counts as 0 for the missing ones.
            const double v = r.Valores.value(qsizetype(d));
            // Each value goes into four sums: its cell, its row's total, its column's total and
            // the grand total.
            FSomas[l][c][d] += v;
            FSomas[l][tc][d] += v;
            FSomas[tl][c][d] += v;
            FSomas[tl][tc][d] += v;
        }
        // The flag tells a sum of 0 from a cell without records, which is shown empty.
        FTem[l][c] = FTem[l][tc] = FTem[tl][c] = FTem[tl][tc] = true;
    }
    endResetModel();
}

QStringList TModeloPivo::TextosColuna() const
{
    QStringList r;
    for (const QVariant &v : FColunas)
        r << textoColuna(v);
    return r;
}

QString TModeloPivo::textoColuna(const QVariant &aValor) const
{
    return FTextoColuna ? FTextoColuna(aValor) : aValor.toString();
}

QString TModeloPivo::textoValor(const QVariant &aValor) const
{
    return aValor.isValid() ? DisplayFormat::formatFloat(aValor.toDouble(), FFormato) : QString();
}

QVariant TModeloPivo::Valor(int aLinha, int aColuna, int aDado) const
{
    if (aLinha < 0 || aColuna < -1 || aDado < 0 || aDado >= FCamposDados.size() || FSomas.empty())
        return {};
    // The total row, and column -1 for the total column.
    const size_t l = aLinha == LinhaTotal() ? FSomas.size() - 1 : size_t(aLinha);
    const size_t c = aColuna < 0 ? FColunas.size() : size_t(aColuna);
    // Must come before the lookup below, which would otherwise index past the grid.
    if (aLinha != LinhaTotal() && aLinha >= LinhasDados())
        return {};
    if (c > size_t(FColunas.size()) || !FTem[l][c])
        return {};
    return FSomas[l][c][size_t(aDado)];
}

int TModeloPivo::Vao(int aLinha, int aColunaCabecalho) const
{
    if (aLinha == LinhaTotal())
        return aColunaCabecalho == 0 ? 1 : 0;
    if (aColunaCabecalho < 0 || aColunaCabecalho >= ColunasCabecalho() - 1 || aLinha < 0 || aLinha >= LinhasDados())
        return 1;
    // Compares the outer fields too, so equal texts under different outer values don't merge. With
    // rows (A, x), (A, y), (B, x), column 0 gives 2, 0 and 1.
    auto mesmoPrefixo = [&](int a, int b) {
        for (int i = 0; i <= aColunaCabecalho; ++i)
            if (FLinhas.at(a).at(i) != FLinhas.at(b).at(i))
                return false;
        return true;
    };
    if (aLinha > 0 && mesmoPrefixo(aLinha, aLinha - 1))
        return 0;
    int n = 1;
    while (aLinha + n < LinhasDados() && mesmoPrefixo(aLinha, aLinha + n))
        ++n;
    return n;
}

int TModeloPivo::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // An empty table shows no total row, although LinhaTotal() then still returns 0.
    return LinhasDados() + (FTotalLinhas && !FLinhas.isEmpty() ? 1 : 0);
}

int TModeloPivo::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const int grupos = int(FColunas.size()) + (FTotalColunas ? 1 : 0);
    return ColunasCabecalho() + grupos * int(FCamposDados.size());
}

// With 2 header columns, 3 column values and 2 data fields, model column 7 gives k = 5, so column
// value 2 and data field 1. Model column 8 gives column 3, past the last value, and so -1 for the
// totals.
void TModeloPivo::posicao(int aColunaModelo, int &aColuna, int &aDado) const
{
    const int k = aColunaModelo - ColunasCabecalho();
    const int dados = int(FCamposDados.size());
    aColuna = k / dados;
    aDado = k % dados;
    if (aColuna >= FColunas.size())
        aColuna = -1;
}

QVariant TModeloPivo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int linha = index.row();
    const bool total = linha == LinhaTotal();
    if (index.column() < ColunasCabecalho()) {
        switch (role) {
        case Qt::DisplayRole:
            if (total)
                return index.column() == 0 ? FLegendaTotalLinhas : QString();
            // Vao is 0 on the later rows of a run, which leaves their repeated outer text blank.
            return Vao(linha, index.column()) > 0 ? FLinhas.at(linha).at(index.column()) : QString();
        case Qt::FontRole:
            if (total) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default: return {};
        }
    }
    int coluna = 0, dado = 0;
    posicao(index.column(), coluna, dado);
    const QVariant v = Valor(linha, coluna, dado);
    switch (role) {
    case Qt::DisplayRole: return textoValor(v);
    case ValorRole: return v;
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (v.isValid() && v.toDouble() < 0)
            return CorNegativo;
        return {};
    case Qt::FontRole:
        if (total || coluna < 0) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant TModeloPivo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < ColunasCabecalho()) {
        if (role == Qt::DisplayRole)
            return FCamposLinha.at(section);
        return {};
    }
    int coluna = 0, dado = 0;
    posicao(section, coluna, dado);
    switch (role) {
    case Qt::DisplayRole: {
        const QString grupo = coluna < 0 ? FLegendaTotalColunas : textoColuna(FColunas.at(coluna));
        // Several data fields: the field's caption under the column value.
        return FCamposDados.size() > 1 ? grupo + QLatin1Char('\n') + FCamposDados.at(dado) : grupo;
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
    }
}
