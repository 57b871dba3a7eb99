#pragma once
// A table model over a dataset: one column per visible field, one row per visible row.
// Edits go through the dataset (move, edit, set, post), so its events and rules apply.
// Rows a dataset reads on demand join the model as they arrive; a view that reaches the
// end asks for the next chunk (canFetchMore/fetchMore).

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

class TDataSet;

class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *dataSet() const { return m_ds; }
    int fieldIndex(int column) const;  // the dataset's field shown in a column; -1 when none
    int columnOf(const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QString lastError() const { return m_lastError; }

signals:
    // An edit the dataset refused; empty text for a silent refusal.
    void editFailed(const QString &message);

private:
    void rebuildColumns();

    QPointer<TDataSet> m_ds;
    QList<int> m_columns;
    mutable QHash<QString, int> m_columnOf;  // by the name asked, as it was asked
    QString m_lastError;
};
