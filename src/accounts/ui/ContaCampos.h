#pragma once
// Widgets of the account dialogs bound to the fields of the row being edited in place: a
// widget shows its field's value when the binder loads, and a change the user makes is
// written to the field at once (the row is put into edit state when it is browsing).

#include "data/Money.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class TDataSet;

// A money edit: "1.234,56" with two decimals; a negative value may be typed with "-" or
// in parentheses. Letters are refused as typed; text that is no number keeps the last
// value, and leaving the edit with it restores that value and says so in the hint.
class TMoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMoneyEdit(QWidget *parent = nullptr);
    Money value() const;
    void setValue(Money aValor);

signals:
    void valueEdited(Money aValor);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    Money m_valor;
};

class ContaCampos : public QObject
{
    Q_OBJECT
public:
    ContaCampos(TDataSet &aDataSet, QObject *parent);

    void Texto(QLineEdit *anEdit, const QString &aCampo);
    void Memo(QPlainTextEdit *anEdit, const QString &aCampo);
    void Dinheiro(TMoneyEdit *anEdit, const QString &aCampo);
    void Data(QDateEdit *anEdit, const QString &aCampo);
    // Checked writes aMarcado, unchecked aDesmarcado; a null value shows unchecked.
    void Marcador(QCheckBox *aCheck, const QString &aCampo, int aMarcado, int aDesmarcado);
    // A combo whose items carry the stored value as their data; a value not among them
    // (or null) shows no item.
    void Lista(QComboBox *aCombo, const QString &aCampo);
    // Fills a combo from a list dataset: one item per row, the id as the item's data.
    static void Preencher(QComboBox *aCombo, TDataSet &aLista, const QString &aCampoId,
                          const std::function<QString(TDataSet &)> &aTexto);

    // Shows every bound field's value.
    void Carregar();

private:
    void escrever(const QString &aCampo, const QVariant &aValor);

    TDataSet &m_ds;
    QList<std::function<void()>> m_carregar;
    bool m_carregando = false;
};
