#pragma once
// "Lançamentos Duplicados": the statement lines held as duplicates, each with a check box
// (Importar); "Marcar Todos" and "Desmarcar Todos" set every line; "Importar" confirms the
// marked ones, "Cancelar" imports none.

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;
class QToolButton;
class TDataSet;
class TznButton;

// The held lines as a table: a check box, the type as a picture, Data, Número, Histórico,
// Valor. Checking writes Importar (1 or 0) into the row.
class DuplicadosModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DuplicadosModel(TDataSet &aDuplicados, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void MarcarTodos(bool aMarcar);

private:
    void Gravar(int aLinha, bool aMarcar);
    TDataSet &FDados;
    int FData, FTipo, FHistorico, FNumero, FValor, FImportar;
};

class TLancamentosDuplicadosForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLancamentosDuplicadosForm(TDataSet &aDuplicados, QWidget *parent = nullptr);

    // Shown modally over the held lines; true when closed with "Importar".
    static bool Importar(TDataSet &aDuplicados);

    QLabel *lbTitulo;
    QTableView *grdDuplicados;
    QToolButton *btMarcarTodos;
    QToolButton *btDesmarcarTodos;
    TznButton *btImportar;
    TznButton *btCancelar;
    DuplicadosModel *Modelo;
};
