#pragma once
// What the lists-and-categories screen draws beyond the grid kit: the table model of a
// catalogue (texts and pictures in place of codes, check boxes, the state of a city), the
// tree model of the chart of accounts over its flat dataset, the row delegate with its
// horizontal lines, the in-row edit form and the screen's small pictures.

#include "data/TDataSetModel.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class TDataSet;
class TznButton;

namespace categorias {

// One value of a coded column: its text and picture.
struct ItemLista
{
    QVariant valor;
    QString texto;
    QIcon icone;
};

// A catalogue's rows: coded columns show their item's text and picture, check-box columns
// a check state ("1" checked), a looked-up column the text of the key. Looked-up texts
// are also the column's value, so groups come in the order of the shown text.
class CatalogoModel : public TDataSetModel
{
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;

    void DefinirItens(const QString &aCampo, const QList<ItemLista> &anItens);
    void DefinirMarca(const QString &aCampo);
    void DefinirLookup(const QString &aCampo, const QHash<int, QString> &aTextos);
    QList<ItemLista> Itens(const QString &aCampo) const { return m_itens.value(aCampo.toUpper()); }
    bool Marca(const QString &aCampo) const { return m_marcas.contains(aCampo.toUpper()); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString campo(const QModelIndex &index) const;

    QHash<QString, QList<ItemLista>> m_itens;
    QHash<QString, QHash<int, QString>> m_lookups;
    QSet<QString> m_marcas;
};

// The chart of accounts as a tree over its flat dataset (key ID, parent PLANCONTA_ID,
// top level when the parent is empty, -1 or missing), children sorted by TIPO and then by
// name. Column 0 "Nome" (with the picture of TipoImg), column 1 "Tipo". Built again
// whenever the dataset's rows change.
class PlanContaModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit PlanContaModel(TDataSet *aDataSet, QObject *parent = nullptr);
    ~PlanContaModel() override;

    void Recarregar();
    // The tree's font: the two roots show it in bold.
    void DefinirFonte(const QFont &aFonte) { m_fonte = aFonte; }
    QModelIndex IndexDoId(int anId) const;
    int IdDe(const QModelIndex &anIndex) const;
    // The node before anIndex in tree order (each node before its children): the last
    // node under the previous sibling, or the parent for a first child.
    QModelIndex Anterior(const QModelIndex &anIndex) const;
    // Every node, in tree order.
    QList<QModelIndex> Todos() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct No;
    No *noDe(const QModelIndex &anIndex) const;
    QModelIndex indexDoNo(No *aNo, int aColuna = 0) const;

    QPointer<TDataSet> m_ds;
    std::vector<std::unique_ptr<No>> m_nos;
    std::vector<No *> m_raizes;
    QHash<int, No *> m_porId;
    QFont m_fonte;
};

// Record rows one line high with a light line under each, no vertical lines; a check-box
// column draws its box in the middle of the cell.
class LinhaDelegate : public QStyledItemDelegate
{
public:
    explicit LinhaDelegate(QWidget *aView);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QWidget *m_view;
};

// One field of the edit form and the editor it takes.
struct CampoForm
{
    enum Tipo { Texto, Inteiro, Valor, Data, Lista, Marca };
    QString campo;
    QString legenda;
    Tipo tipo = Texto;
    QList<ItemLista> itens;   // Lista: the choices (value, text, picture)
};

// The in-row edit form: an editor for each field of the row being edited or added, laid
// out in columns, with "Salvar" and "Cancelar". What is typed goes into the dataset's row;
// "Salvar" posts it (a posted catalogue row is written at once), "Cancelar" drops it.
class FormularioEdicao : public QFrame
{
    Q_OBJECT
public:
    explicit FormularioEdicao(QWidget *parent = nullptr);

    // Shows the editors for the dataset's active row; with Novo a row is appended first.
    void Abrir(TDataSet &aDataSet, const QList<CampoForm> &aCampos, int aColunas, bool Novo);
    bool Aberto() const { return !isHidden() && m_ds; }
    // Something was typed since the form opened.
    bool Alterado() const { return m_alterado; }
    TDataSet *DataSet() const { return m_ds; }
    // Posts the row; a refused row keeps the form open and the refusal goes to the caller
    // (a rule of the dataset that refused silently has told the user already).
    void Salvar();
    void Cancelar();
    // Leaving the row: with changes the user is asked whether to save them. False when the
    // save failed and the form stays open.
    bool Fechar();
    QWidget *Editor(const QString &aCampo) const;

    TznButton *btSalvar = nullptr;
    TznButton *btCancelar = nullptr;

signals:
    void Fechado();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void limpar();
    void fechar();

    QPointer<TDataSet> m_ds;
    QWidget *m_campos = nullptr;
    QGridLayout *m_grade = nullptr;
    QHash<QString, QWidget *> m_editores;
    bool m_alterado = false;
};

// Pictures of the screen: a toolbar picture of 24 pixels (a sign on a coloured disc) and
// the pictures of the account-type kinds and credit situations.
QIcon IconeBarra(const QString &aSinal, const QColor &aCor);
QIcon IconeItem(const QString &aSinal, const QColor &aCor);
QIcon IconeSubTipoConta(int aSubTipo);
QIcon IconeSitCredito(int aTipo);

} // namespace categorias
