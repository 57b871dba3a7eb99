#pragma once
// What the accounts screen draws beyond the grid kit: the table models of its two lists
// (group captions, pictures in place of codes, the balance shown beside the summed one),
// the row delegate with its fixed group-row height, and the small pictures of the lists.

#include "data/TDataSetModel.h"

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QHash>
#include <QStyledItemDelegate>

class QLabel;
class QTreeView;
class QWidget;

namespace contas {

// A caption of the screen: optional name, point size, bold and text colour.
QLabel *Rotulo(QWidget *parent, const QString &aTexto, const QString &aNome = QString(), int aPontos = 0,
               bool Negrito = false, const QColor &aCor = QColor());
// A panel filled with its own background colour.
void PintarFundo(QWidget *w, const QColor &c);

// Pictures: type of an entry (0 income, 1 expense, 2 transfer out, 3 transfer in), its
// state (1 cleared, 2 cancelled), the reconciled mark, imported, attachment, the warning
// of an account in the red.
QIcon IconeTipo(int aTipo);
QIcon IconeStatus(int aStatus);
QIcon IconeReconciliado();
QIcon IconeImportado();
QIcon IconeAnexo();
QIcon IconeAviso();
// A toolbar picture drawn from a letter or sign on a coloured disc.
QIcon IconeBotao(const QString &aSinal, const QColor &aCor);

// The account list (qrListConta): the group captions of TipoContaAgr, the balance column
// bound to SaldoSomado (so groups add it) showing Saldo, the warning picture of Negativo.
class ContaListModel : public TDataSetModel
{
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// The entries (qrListLancamentos): month captions of DataMes, pictures of TIPO, STATUS,
// RECONCILIADO, IMPORTADO and QTDEANEXO.
class LancListModel : public TDataSetModel
{
    Q_OBJECT
public:
    using TDataSetModel::TDataSetModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void SetHoje(const QDate &aHoje) { m_hoje = aHoje; }

private:
    QDate m_hoje = QDate::currentDate();
};

// Row heights: record rows one line (plus the notes line when there is one), group rows a
// fixed height when given. The style's own size of a one-line cell depends only on the
// fonts, the column and whether it shows a picture: it is measured once for each of those
// (a tree asks for every cell of every row it lays out).
class ContasGridDelegate : public QStyledItemDelegate
{
public:
    ContasGridDelegate(QTreeView *aTree, int anAlturaGrupo);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QTreeView *m_tree;
    int m_alturaGrupo;
    mutable QFont m_fonte;
    mutable QHash<quint64, QSize> m_medidas;
};

} // namespace contas
