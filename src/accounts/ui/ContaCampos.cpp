/*
 * Carries values both ways between edit widgets and the current row of a dataset. Each binding
 * call connects the widget's change signal to escrever and adds a loader to m_carregar; Carregar
 * runs the loaders with m_carregando set, so that signals raised by loading write nothing back. A
 * combo has to be filled with Preencher before Carregar, because filling leaves it without a
 * selection. TMoneyEdit keeps the last readable amount beside its text and reports a value only
 * when the user types.
 */
#include "accounts/ui/ContaCampos.h"
#include "kit/CampoValidado.h"

#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "base/Protegido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>

TMoneyEdit::TMoneyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new kit::TValidadorValor(this));
    setValue(Money());
    // textEdited fires for typing but not for setText, so setValue never reports a change. An
    // emptied edit reports zero, not null.
    kit::Ligar(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        kit::LimparAvisoCampo(this);
        const QString limpo = t.trimmed();
        const std::optional<Money> lido = limpo.isEmpty() ? Money() : Money::fromText(limpo);
        if (!lido)
            return;  // half typed ("-"): the last value stands
        m_valor = *lido;
        emit valueEdited(m_valor);
    });
}

Money TMoneyEdit::value() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return Money();
    // Unreadable text falls back on the last amount that could be read.
    return Money::fromText(t).value_or(m_valor);
}

void TMoneyEdit::setValue(Money aValor)
{
    m_valor = aValor;
    setText(aValor.toString(2));
}

void TMoneyEdit::focusOutEvent(QFocusEvent *event)
{
    const QString t = text().trimmed();
    // The notice must come before setValue, which replaces the rejected text.
    if (!t.isEmpty() && !Money::fromText(t))
        kit::AvisarCampo(this, kit::AvisoValorInvalido(t));
    setValue(value());
    QLineEdit::focusOutEvent(event);
}

// The dataset is held by reference and must outlive the binder.
ContaCampos::ContaCampos(TDataSet &aDataSet, QObject *parent) : QObject(parent), m_ds(aDataSet) {}

void ContaCampos::escrever(const QString &aCampo, const QVariant &aValor)
{
    if (m_carregando || !m_ds.active())
        return;
    EditarDataSet(m_ds);
    m_ds.fieldByName(aCampo).setValue(aValor);
}

void ContaCampos::Texto(QLineEdit *anEdit, const QString &aCampo)
{
    // The limit is taken once, at binding, so the field has to exist by then.
    if (const TField *f = m_ds.findField(aCampo); f && f->size() > 0)
        anEdit->setMaxLength(f->size());
    kit::Ligar(anEdit, &QLineEdit::textChanged, this, [this, aCampo](const QString &t) {
        escrever(aCampo, t.isEmpty() ? QVariant() : QVariant(t));
    });
    m_carregar << [this, anEdit, aCampo] { anEdit->setText(m_ds.fieldByName(aCampo).asString()); };
}

void ContaCampos::Memo(QPlainTextEdit *anEdit, const QString &aCampo)
{
    kit::Ligar(anEdit, &QPlainTextEdit::textChanged, this, [this, anEdit, aCampo] {
        const QString t = anEdit->toPlainText();
        escrever(aCampo, t.isEmpty() ? QVariant() : QVariant(t));
    });
    m_carregar << [this, anEdit, aCampo] { anEdit->setPlainText(m_ds.fieldByName(aCampo).asString()); };
}

void ContaCampos::Dinheiro(TMoneyEdit *anEdit, const QString &aCampo)
{
    kit::Ligar(anEdit, &TMoneyEdit::valueEdited, this,
            [this, aCampo](Money v) { escrever(aCampo, v.toDouble()); });
    m_carregar << [this, anEdit, aCampo] { anEdit->setValue(m_ds.fieldByName(aCampo).asMoney()); };
}

void ContaCampos::Data(QDateEdit *anEdit, const QString &aCampo)
{
    // The edit's minimum date stands for an empty field.
    kit::Ligar(anEdit, &QDateEdit::dateChanged, this, [this, anEdit, aCampo](const QDate &d) {
        escrever(aCampo, d.isValid() && d != anEdit->minimumDate() ? QVariant(d) : QVariant());
    });
    m_carregar << [this, anEdit, aCampo] {
        const QDate d = m_ds.fieldByName(aCampo).asDate();
        anEdit->setDate(d.isValid() ? d : anEdit->minimumDate());
    };
}

void ContaCampos::Marcador(QCheckBox *aCheck, const QString &aCampo, int aMarcado, int aDesmarcado)
{
    kit::Ligar(aCheck, &QCheckBox::toggled, this,
            [this, aCampo, aMarcado, aDesmarcado](bool on) { escrever(aCampo, on ? aMarcado : aDesmarcado); });
    m_carregar << [this, aCheck, aCampo, aMarcado] {
        const TField &f = m_ds.fieldByName(aCampo);
        // Any value other than aMarcado shows unchecked, but the field keeps it until the user
        // toggles the box.
        aCheck->setChecked(!f.isNull() && f.asInteger() == aMarcado);
    };
}

void ContaCampos::Lista(QComboBox *aCombo, const QString &aCampo)
{
    kit::Ligar(aCombo, &QComboBox::currentIndexChanged, this, [this, aCombo, aCampo](int i) {
        escrever(aCampo, i < 0 ? QVariant() : aCombo->itemData(i));
    });
    m_carregar << [this, aCombo, aCampo] {
        const TField &f = m_ds.fieldByName(aCampo);
        // findData gives -1 for an id that is not in the list; the stored id stays in the field
        // until another item is chosen.
        aCombo->setCurrentIndex(f.isNull() ? -1 : aCombo->findData(f.asInteger()));
    };
}

void ContaCampos::Preencher(QComboBox *aCombo, TDataSet &aLista, const QString &aCampoId,
                            const std::function<QString(TDataSet &)> &aTexto)
{
    // clear() and the first addItem change the current index; unblocked, a combo already bound by
    // Lista would write those passing values into the row.
    const QSignalBlocker bloqueio(aCombo);
    aCombo->clear();
    if (!aLista.active())
        return;
    aLista.first();
    while (!aLista.eof()) {
        aCombo->addItem(aTexto(aLista), aLista.fieldByName(aCampoId).asInteger());
        aLista.next();
    }
    aCombo->setCurrentIndex(-1);
}

void ContaCampos::Carregar()
{
    m_carregando = true;
    for (const auto &f : m_carregar)
        f();
    m_carregando = false;
}
