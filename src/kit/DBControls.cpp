/*
 * Keeps edit widgets and dataset fields in step in both directions. A user edit raises a widget
 * signal, the concrete link turns it into a field value and Write puts the dataset into edit and
 * sets the field; dataset signals travel back through Refresh to the link's Show. Two flags break
 * the loop: m_writing mutes dataset signals during the link's own write, and m_showing mutes
 * widget signals that also fire for changes made by code. The lookup helpers fill combos with
 * integer keys under Qt::UserRole, then have the bound link show its value again.
 */
#include "kit/DBControls.h"
#include "kit/CampoValidado.h"
#include "kit/TkxDBExtLookupComboBox.h"

#include "data/BrFormat.h"
#include "data/DB.Utils.h"
#include "data/DataSet.h"
#include "data/Money.h"
#include "base/Protegido.h"
#include "base/kxFuncAuxUtils.h"
#include "data/TIBQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace kit {

namespace {
const char *const LinkProperty = "kitDBLink";
const char *const ListaProperty = "kitListaLookup";
}

// The control is the link's parent, so the link dies with it and callers must not delete it. Show
// is still pure virtual here, so each concrete class calls Refresh at the end of its own
// constructor.
DBLink::DBLink(QWidget *aControl, TDataSet *aDataSet, const QString &aFieldName)
    : QObject(aControl), m_control(aControl), m_ds(aDataSet), m_field(aFieldName)
{
    // Of reads the link back from this property; with two links on one control, it finds the one
    // made last.
    aControl->setProperty(LinkProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    watch();
}

DBLink *DBLink::Of(const QWidget *aControl)
{
    if (!aControl)
        return nullptr;
    return qobject_cast<DBLink *>(aControl->property(LinkProperty).value<QObject *>());
}

// Looked up on each call, so no field pointer is kept across a close and reopen. Null when the
// dataset is gone, closed or has no such field.
TField *DBLink::Field() const { return m_ds && m_ds->active() ? m_ds->findField(m_field) : nullptr; }

void DBLink::watch()
{
    // Without the m_writing test, the field change caused by a keystroke would come back through
    // Show and reformat the text under the user's cursor.
    auto refresh = [this] {
        if (!m_writing)
            Refresh();
    };
    kit::Ligar(m_ds.data(), &TDataSet::currentRowChanged, this, refresh);
    kit::Ligar(m_ds.data(), &TDataSet::resetDone, this, refresh);
    kit::Ligar(m_ds.data(), &TDataSet::stateChanged, this, refresh);
    // Changes to rows other than the active one do not concern the widget.
    kit::Ligar(m_ds.data(), &TDataSet::rowChanged, this, [this, refresh](int row) {
        if (m_ds && row == m_ds->currentRow())
            refresh();
    });
    kit::Ligar(m_ds.data(), &TDataSet::fieldChanged, this, [this, refresh](TField *f) {
        if (f && f->fieldName().compare(m_field, Qt::CaseInsensitive) == 0)
            refresh();
    });
}

void DBLink::Refresh()
{
    TField *f = Field();
    // An empty dataset in browse has no row to read, so the widget goes blank; in another state,
    // such as an insert into an empty dataset, the field is read.
    Show(f && !(m_ds->isEmpty() && m_ds->state() == dsBrowse) ? f->value() : QVariant());
}

// Without a field the value is dropped and Written is not emitted. An exception from the dataset
// reaches the caller.
void DBLink::Write(const QVariant &aValue)
{
    TField *f = Field();
    if (!f)
        return;
    // Raised before EditarDataSet, because the state change alone would refresh the widget with
    // the old value and wipe out what was just typed.
    m_writing = true;
    try {
        EditarDataSet(*m_ds);
        f->setValue(aValue);
    } catch (...) {
        // Left raised, the flag would make the link ignore the dataset from then on.
        m_writing = false;
        throw;
    }
    m_writing = false;
    // Emitted with the flag already down, so a listener that changes this same field sees its
    // change shown in the widget.
    emit Written();
}

namespace {

// Needs no m_showing flag: textEdited fires for the user's edits and not for setText, so Show
// cannot cause a write.
class TextLink : public DBLink
{
public:
    TextLink(QLineEdit *e, TDataSet *ds, const QString &field) : DBLink(e, ds, field), m_edit(e)
    {
        kit::Ligar(e, &QLineEdit::textEdited, this, [this](const QString &t) {
            Write(t.isEmpty() ? QVariant() : QVariant(t));
        });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        const QString t = v.isValid() ? v.toString() : QString();
        // An equal text is left alone because setText moves the cursor to the end and drops the
        // undo history.
        if (m_edit->text() != t)
            m_edit->setText(t);
    }

private:
    QLineEdit *m_edit;
};

// Each readable text goes to the field while typing, but the edit is reformatted only on leaving
// or when the dataset changes.
class ValorLink : public DBLink
{
public:
    ValorLink(QLineEdit *e, TDataSet *ds, const QString &field) : DBLink(e, ds, field), m_edit(e)
    {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setValidator(new TValidadorValor(e));
        kit::Ligar(e, &QLineEdit::textEdited, this, [this](const QString &t) {
            LimparAvisoCampo(m_edit);
            if (t.trimmed().isEmpty()) {
                Write(QVariant());
                return;
            }
            // A text that is not an amount yet, such as a lone "-", leaves the field at the last
            // amount read.
            if (const auto m = Money::fromText(t))
                Write(m->toDouble());
        });
        // What cannot be read as an amount is not kept silently: the hint says so.
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] {
            const QString t = m_edit->text();
            if (!t.trimmed().isEmpty() && !Money::fromText(t))
                AvisarCampo(m_edit, AvisoValorInvalido(t));
            // Replaces the text with the formatted field value, so a rejected text gives way to
            // the last accepted amount. The hint survives, since setText does not emit textEdited,
            // which is what clears it.
            Refresh();
        });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        const QString t = v.isValid() ? Money::fromDouble(v.toDouble()).toString(2) : QString();
        if (m_edit->text() != t)
            m_edit->setText(t);
    }

private:
    QLineEdit *m_edit;
};

// Both signals end in escrever, which decides whether there is anything to write. Clearing the
// edit writes null only on leaving, as an empty text does not match the full-date pattern.
class DataLink : public DBLink
{
public:
    DataLink(QLineEdit *e, TDataSet *ds, const QString &field) : DBLink(e, ds, field), m_edit(e)
    {
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        e->setValidator(new TValidadorData(e));
        // Written when the edit is left, or as soon as a full date is typed: a date half typed
        // ("1/2/20") reads as a date already.
        kit::Ligar(e, &QLineEdit::textEdited, this, [this](const QString &t) {
            LimparAvisoCampo(m_edit);
            // The year needs four digits: "1/2/2026" is written at once, "1/2/20" waits until the
            // edit is left.
            static const QRegularExpression completa(QStringLiteral("^\\s*\\d{1,2}/\\d{1,2}/\\d{4}\\s*$"));
            if (completa.match(t).hasMatch())
                escrever();
        });
        // A date that does not exist (31/02/2026) is not kept silently: the hint says so.
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] {
            const QString t = m_edit->text().trimmed();
            if (!t.isEmpty() && !BrFormat::parseDate(t).isValid())
                AvisarCampo(m_edit, AvisoDataInvalida(t));
            escrever();
            Refresh();
        });
        Refresh();
    }

protected:
    void escrever()
    {
        const QString t = m_edit->text().trimmed();
        const QDate d = BrFormat::parseDate(t);
        const QVariant novo = t.isEmpty() ? QVariant() : QVariant(d);
        TField *f = Field();
        // Text that is no date leaves the field as it was. An equal value is skipped so that
        // merely passing through the edit does not put the dataset into edit.
        if (f && (t.isEmpty() || d.isValid()) && f->value() != novo)
            Write(novo);
    }
    void Show(const QVariant &v) override
    {
        const QString t = v.isValid() ? BrFormat::formatDate(v.toDate()) : QString();
        if (m_edit->text() != t)
            m_edit->setText(t);
    }

private:
    QLineEdit *m_edit;
};

// textChanged also fires for setPlainText, so m_showing keeps a shown value from being written
// back as a user edit.
class MemoLink : public DBLink
{
public:
    MemoLink(QPlainTextEdit *e, TDataSet *ds, const QString &field) : DBLink(e, ds, field), m_memo(e)
    {
        kit::Ligar(e, &QPlainTextEdit::textChanged, this, [this] {
            if (m_showing)
                return;
            const QString t = m_memo->toPlainText();
            Write(t.isEmpty() ? QVariant() : QVariant(t));
        });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        const QString t = v.isValid() ? v.toString() : QString();
        // setPlainText would reset the cursor and the undo history, so an equal text stays
        // untouched.
        if (m_memo->toPlainText() == t)
            return;
        m_showing = true;
        m_memo->setPlainText(t);
        m_showing = false;
    }

private:
    QPlainTextEdit *m_memo;
    bool m_showing = false;
};

class ListaLink : public DBLink
{
public:
    ListaLink(QComboBox *c, TDataSet *ds, const QString &field) : DBLink(c, ds, field), m_combo(c)
    {
        kit::Ligar(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
            if (m_showing)
                return;
            // Index -1, no current item, writes a null field.
            const QVariant key = i >= 0 ? m_combo->itemData(i, Qt::UserRole) : QVariant();
            Write(key);
        });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        // Items carry int keys, so the value is converted before the search. A key missing from
        // the list gives -1: the combo shows nothing, while m_showing keeps the field's value from
        // being overwritten with null.
        const int i = v.isValid() ? m_combo->findData(v.toInt(), Qt::UserRole) : -1;
        if (m_combo->currentIndex() == i)
            return;
        m_showing = true;
        m_combo->setCurrentIndex(i);
        m_showing = false;
    }

private:
    QComboBox *m_combo;
    bool m_showing = false;
};

class ArvoreLink : public DBLink
{
public:
    ArvoreLink(TkxDBExtLookupComboBox *c, TDataSet *ds, const QString &field) : DBLink(c, ds, field), m_combo(c)
    {
        kit::Ligar(c, &TkxDBExtLookupComboBox::EditValueChanged, this, [this](const QVariant &v) {
            // A null variant that still carries a type is reduced to a plain empty QVariant before
            // the write.
            if (!m_showing)
                Write(v.isValid() && !v.isNull() ? v : QVariant());
        });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        if (m_combo->EditValue() == v)
            return;
        m_showing = true;
        m_combo->SetEditValue(v);
        m_showing = false;
    }

private:
    TkxDBExtLookupComboBox *m_combo;
    bool m_showing = false;
};

} // namespace

DBLink *LigarTexto(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName)
{
    return new TextLink(anEdit, &aDataSet, aFieldName);
}

DBLink *LigarValor(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName)
{
    return new ValorLink(anEdit, &aDataSet, aFieldName);
}

DBLink *LigarData(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName)
{
    return new DataLink(anEdit, &aDataSet, aFieldName);
}

DBLink *LigarMemo(QPlainTextEdit *aMemo, TDataSet &aDataSet, const QString &aFieldName)
{
    return new MemoLink(aMemo, &aDataSet, aFieldName);
}

namespace {

class DocumentoLink : public DBLink
{
public:
    DocumentoLink(QLineEdit *e, TDataSet *ds, const QString &field, bool cnpj)
        : DBLink(e, ds, field), m_edit(e), m_cnpj(cnpj)
    {
        // Room for the punctuation: a CNPJ has 14 digits plus 4 signs, a CPF 11 plus 3.
        e->setMaxLength(cnpj ? 18 : 14);
        kit::Ligar(e, &QLineEdit::textEdited, this, [this](const QString &t) {
            const QString doc = LimparDocumento(t.trimmed());
            Write(doc.isEmpty() ? QVariant() : QVariant(doc));
        });
        // After Enter the edit still has focus and Show keeps the typed text; once focus has gone,
        // Show formats it.
        kit::Ligar(e, &QLineEdit::editingFinished, this, [this] { Refresh(); });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        const QString doc = v.isValid() ? v.toString() : QString();
        // While typed, the edit keeps what the user typed.
        if (m_edit->hasFocus() && LimparDocumento(m_edit->text().trimmed()) == doc)
            return;
        QString t = doc;
        // Only a document of full length is formatted; a partial one is shown as stored.
        if (m_cnpj ? doc.size() == 14 : doc.size() == 11)
            t = m_cnpj ? FormatarCNPJ(doc) : FormatarCPF(doc);
        if (m_edit->text() != t)
            m_edit->setText(t);
    }

private:
    QLineEdit *m_edit;
    bool m_cnpj;
};

class CheckLink : public DBLink
{
public:
    CheckLink(QCheckBox *c, TDataSet *ds, const QString &field) : DBLink(c, ds, field), m_check(c)
    {
        kit::Ligar(c, &QCheckBox::toggled, this, [this](bool on) {
            if (!m_showing)
                Write(on ? 1 : 0);
        });
        Refresh();
    }

protected:
    void Show(const QVariant &v) override
    {
        // Only 1 counts as checked; null, 0 and other numbers show unchecked, and showing them
        // does not change the field.
        const bool on = v.isValid() && v.toInt() == 1;
        if (m_check->isChecked() == on)
            return;
        m_showing = true;
        m_check->setChecked(on);
        m_showing = false;
    }

private:
    QCheckBox *m_check;
    bool m_showing = false;
};

} // namespace

DBLink *LigarDocumento(QLineEdit *anEdit, TDataSet &aDataSet, const QString &aFieldName, bool aCNPJ)
{
    return new DocumentoLink(anEdit, &aDataSet, aFieldName, aCNPJ);
}

DBLink *LigarCheck(QCheckBox *aCheck, TDataSet &aDataSet, const QString &aFieldName)
{
    return new CheckLink(aCheck, &aDataSet, aFieldName);
}

TDataSet *ListaLookup(const QComboBox *aCombo)
{
    return aCombo ? qobject_cast<TDataSet *>(aCombo->property(ListaProperty).value<QObject *>()) : nullptr;
}

// The inner block ends the signal blocking before Refresh, so listeners hear of the value the link
// restores.
void PreencherLista(QComboBox *aCombo, const TDataSet *aView, const QString &aTexto, const QString &aChave)
{
    {
        // Unblocked, clear would reach the bound link as index -1 and write null into the record.
        const QSignalBlocker bloqueio(aCombo);
        aCombo->clear();
        if (aView && aView->active()) {
            const int colChave = aView->fieldByName(aChave).index();
            const int colTexto = aView->fieldByName(aTexto).index();
            for (int i = 0; i < aView->recordCount(); ++i)
                aCombo->addItem(aView->valueAt(i, colTexto).toString(), aView->valueAt(i, colChave).toInt());
        }
    }
    if (DBLink *link = DBLink::Of(aCombo))
        link->Refresh();
}

void PrepararListaLookup(TDataSet &aQuery, QComboBox *aCombo, const QString &aKeyFields, const QString &aListFields,
                         const QString &aCondition)
{
    std::unique_ptr<TIBQuery> copia = CopiaParaLookup(aQuery, aCondition);
    // Tested before the old list is freed, so a failed copy leaves the combo with its present list
    // and items.
    if (!copia || !aCombo)
        return;
    LiberarListaLookup(aCombo);
    TIBQuery *lista = copia.release();
    // Owned by the combo before open, so an exception there does not leak the query.
    lista->setParent(aCombo);
    aCombo->setProperty(ListaProperty, QVariant::fromValue(static_cast<QObject *>(lista)));
    lista->open();
    // The loop below counts loaded records, so all rows must be fetched first.
    lista->fetchAll();
    // With "ID;NOME" the key is "ID".
    const QString chave = aKeyFields.section(QLatin1Char(';'), 0, 0);
    const int fChave = lista->fieldByName(chave).index();
    QList<int> fLista;
    for (const QString &n : aListFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fLista << lista->fieldByName(n.trimmed()).index();
    // Holds to the end of the function, so even the value restored by Refresh is not announced by
    // the combo.
    const QSignalBlocker bloqueio(aCombo);
    aCombo->clear();
    for (int r = 0, n = lista->loadedRecordCount(); r < n; ++r) {
        QStringList partes;
        for (int f : fLista)
            partes << lista->valueAt(r, f).toString();
        // Column values "12" and "Centro" give the item "12 - Centro".
        aCombo->addItem(partes.join(QStringLiteral(" - ")), lista->valueAt(r, fChave).toInt());
    }
    // Qt may select the first item added; an unbound combo has to start with no choice.
    aCombo->setCurrentIndex(-1);
    if (DBLink *link = DBLink::Of(aCombo))
        link->Refresh();
}

void LiberarListaLookup(QComboBox *aCombo)
{
    TDataSet *lista = ListaLookup(aCombo);
    if (!lista)
        return;
    // Cleared before the delete, so ListaLookup cannot return a dangling pointer.
    aCombo->setProperty(ListaProperty, QVariant());
    lista->close();
    delete lista;
}

DBLink *LigarLista(QComboBox *aCombo, TDataSet &aDataSet, const QString &aFieldName)
{
    return new ListaLink(aCombo, &aDataSet, aFieldName);
}

DBLink *LigarArvore(TkxDBExtLookupComboBox *aCombo, TDataSet &aDataSet, const QString &aFieldName)
{
    return new ArvoreLink(aCombo, &aDataSet, aFieldName);
}

} // namespace kit
