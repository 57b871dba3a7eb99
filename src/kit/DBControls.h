#pragma once
// Editing widgets bound to a field of a dataset, as the record editors use them: the
// widget shows the field of the dataset's active row, and what the user types is written
// straight into the row (the dataset is put into edit first). Writes made by code show at
// once in the widget.

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TkxDBExtLookupComboBox;

namespace kit {

class DBLink : public QObject
{
    Q_OBJECT
public:
    DBLink(QWidget *aControl, TDataSet *aDataSet, const QString &aFieldName);

    TDataSet *DataSet() const { return m_ds; }
    QString FieldName() const { return m_field; }
    TField *Field() const;
    QWidget *Control() const { return m_control; }
    // The link of a bound widget, or nullptr.
    static DBLink *Of(const QWidget *aControl);

    // The widget shows the field of the active row (empty when the dataset is closed).
    void Refresh();
    // Writes into the active row (edit state first, unless inserting); the widget is left as it is.
    void Write(const QVariant &aValue);

signals:
    // The user changed the field through the widget.
    void Written();

protected:
    virtual void Show(const QVariant &aValue) = 0;
    bool Writing() const { return m_writing; }

private:
    void watch();

    QPointer<QWidget> m_control;
    QPointer<TDataSet> m_ds;
    QString m_field;
    bool m_writing = false;
};

// Text, written as it is typed (a blank text is a null field).
DBLink *LigarTexto(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName);
// Money "1.234,56": written while typed whenever the text is an amount, shown formatted
// when the edit is left; an empty edit is a null field. Letters are refused as typed, and
// text that is no amount when the edit is left is named in the edit's hint.
DBLink *LigarValor(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName);
// A date "dd/mm/aaaa" (also d/m/aa): written when the edit is left holding a date (a date
// half typed may read as another date); an empty edit is null. Only digits and slashes are
// typed; a date that does not exist is named in the edit's hint when the edit is left.
DBLink *LigarData(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName);
DBLink *LigarMemo(QPlainTextEdit *aMemo, TDataSet &aDataSet, const QString &aFieldName);
// A list whose items carry their key (an integer) in Qt::UserRole; no current item is null.
DBLink *LigarLista(QComboBox *aCombo, TDataSet &aDataSet, const QString &aFieldName);
// The tree lookup combo's value.
DBLink *LigarArvore(TkxDBExtLookupComboBox *aCombo, TDataSet &aDataSet, const QString &aFieldName);
// A CPF (aCNPJ false) or CNPJ: stored without punctuation as typed, shown formatted when the
// edit is not being typed in; a blank edit is null.
DBLink *LigarDocumento(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName, bool aCNPJ);
// A check box over a 0/1 column (null shows unchecked).
DBLink *LigarCheck(QCheckBox *aCheck, TDataSet &aDataSet, const QString &aFieldName);

// Fills the combo with the rows of an open view: aTexto shown, aChave in Qt::UserRole; a
// missing or closed view leaves it empty. A bound combo shows its value again.
void PreencherLista(QComboBox *aCombo, const TDataSet *aView, const QString &aTexto,
                    const QString &aChave = QStringLiteral("ID"));
// Gives the combo a list of its own: a private copy of aQuery (CopiaParaLookup) owned by the
// combo and opened; each item carries the first of aKeyFields in Qt::UserRole and shows the
// columns of aListFields (";"-separated) joined by " - ". A bound combo shows its value again.
// Nothing happens for a dataset that is not a query.
void PrepararListaLookup(TDataSet &aQuery, QComboBox *aCombo, const QString &aKeyFields, const QString &aListFields,
                         const QString &aCondition = QString());
// Closes and frees the combo's private list, when it has one; the items stay.
void LiberarListaLookup(QComboBox *aCombo);
// The combo's private list, or nullptr.
TDataSet *ListaLookup(const QComboBox *aCombo);

} // namespace kit
