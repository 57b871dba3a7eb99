#pragma once
// A pivot table as a Qt item model: records with row-field values, one column-field value
// and one to three data values are summed into cells, one row per combination of the row
// fields (sorted field by field) and one column per column value (sorted) and data field;
// a grand-total row at the bottom and grand-total columns at the right, each with its
// caption, can be shown. The row fields are the model's first columns; an outer field's
// text stands only on the first row of its run (Vao gives the run, for a view's spans), so
// the table prints as it shows.

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TModeloPivo : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Registro
    {
        QStringList Linha;      // one value per row field
        QVariant Coluna;        // the column field's value
        QList<double> Valores;  // one per data field
    };
    // The raw value of a cell (a double; invalid where no record fell).
    static constexpr int ValorRole = Qt::UserRole + 1;

    explicit TModeloPivo(QObject *parent = nullptr);

    void SetCamposLinha(const QStringList &aLegendas);
    QStringList CamposLinha() const { return FCamposLinha; }
    // The column field: its values are sorted as values and shown through aTexto.
    void SetCampoColuna(const QString &aLegenda, std::function<QString(const QVariant &)> aTexto = {});
    void SetCamposDados(const QStringList &aLegendas);
    QStringList CamposDados() const { return FCamposDados; }
    // The row under the table summing every row, and the columns right of it summing
    // every column, each shown or not, with the caption it carries.
    void SetTotalLinhas(bool aMostrar, const QString &aLegenda);
    void SetTotalColunas(bool aMostrar, const QString &aLegenda);
    bool MostrarTotalLinhas() const { return FTotalLinhas; }
    bool MostrarTotalColunas() const { return FTotalColunas; }
    // How values are written (a number mask) and the text colour of negative values.
    void SetFormato(const QString &aMascara);
    QString Formato() const { return FFormato; }
    QColor CorNegativo = QColor(185, 0, 0);

    // Replaces every record (a model reset).
    void SetRegistros(const QList<Registro> &aRegistros);
    void Limpar() { SetRegistros({}); }

    // The shape: row header columns, rows of data (without the total row), column values.
    int ColunasCabecalho() const { return int(FCamposLinha.size()); }
    int LinhasDados() const { return int(FLinhas.size()); }
    int LinhaTotal() const { return FTotalLinhas ? LinhasDados() : -1; }
    QList<QVariant> ValoresColuna() const { return FColunas; }
    QStringList TextosColuna() const;
    QStringList ChaveLinha(int aLinha) const { return FLinhas.value(aLinha); }
    // The sum of a data field in a row of data (or the total row) and column value; an
    // invalid value where no record fell.
    QVariant Valor(int aLinha, int aColuna, int aDado = 0) const;
    // The run of rows an outer row field's text covers from this cell: its length on the
    // first row, 0 on the others, 1 for the innermost field and the values.
    int Vao(int aLinha, int aColunaCabecalho) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString textoColuna(const QVariant &aValor) const;
    QString textoValor(const QVariant &aValor) const;
    // For a model column of values: the column value's index (-1 for the totals) and the data field.
    void posicao(int aColunaModelo, int &aColuna, int &aDado) const;

    QStringList FCamposLinha;
    QString FCampoColuna;
    std::function<QString(const QVariant &)> FTextoColuna;
    QStringList FCamposDados{QString()};
    bool FTotalLinhas = false;
    QString FLegendaTotalLinhas;
    bool FTotalColunas = false;
    QString FLegendaTotalColunas;
    QString FFormato = QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)");

    QList<QStringList> FLinhas;
    QList<QVariant> FColunas;
    // [row][column value][data field]; the extra row and column hold the totals.
    std::vector<std::vector<std::vector<double>>> FSomas;
    std::vector<std::vector<bool>> FTem;
};
