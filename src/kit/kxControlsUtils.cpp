/*
 * Styles edits as grey hints or invalid fields, shows a validation balloon, manages toolbar
 * actions, and turns amounts and grid cells into text and integers. Hint and invalid states live
 * as dynamic properties on the widgets themselves, so the query functions read those properties
 * and not the colours. The balloon is the only module-wide state: one at a time, held through a
 * guarded pointer that turns null if its window destroys it. A hint replaces the edit's text, so
 * callers test DicaExibida before using that text as input.
 */
#include "kit/kxControlsUtils.h"

#include "kit/GridView.h"
#include "base/kxFuncAuxUtils.h"
#include "kit/znColors.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const char *const TagProperty = "Tag";

// Sets Tag to 1 because the text alone cannot tell a hint from a typed value that happens to match
// it.
void showHint(QLineEdit *edit, const QString &hint)
{
    edit->setText(hint);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, QColor(192, 192, 192));
    edit->setPalette(pal);
    QFont f = edit->font();
    f.setItalic(true);
    edit->setFont(f);
    edit->setProperty(TagProperty, 1);
}

QPointer<QLabel> g_dica;
QPointer<QTimer> g_dicaTimer;

} // namespace

void ExibirDicaValidacao(QWidget *aControle, const QString &aTitulo, const QString &aTexto, int aMs)
{
    // Closing the previous balloon first keeps g_dica pointing at the only one on screen.
    OcultarDicaValidacao();
    if (!aControle)
        return;
    auto *dica = new QLabel(aControle->window(), Qt::ToolTip | Qt::FramelessWindowHint);
    dica->setObjectName(QStringLiteral("DicaValidacao"));
    dica->setAttribute(Qt::WA_DeleteOnClose);
    // Rich text is needed for the bold title, so both strings are escaped; otherwise a "<" in a
    // message would be read as markup. The unescaped text is kept in textoDica for
    // DicaValidacaoAtual.
    dica->setTextFormat(Qt::RichText);
    dica->setText(QStringLiteral("<b>") + aTitulo.toHtmlEscaped() + QStringLiteral("</b><br>")
                  + aTexto.toHtmlEscaped());
    dica->setProperty("textoDica", aTitulo + QLatin1Char('\n') + aTexto);
    dica->setMargin(6);
    dica->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; border: 1px solid #767676; }"));
    dica->adjustSize();
    dica->move(aControle->mapToGlobal(QPoint(0, aControle->height())));
    dica->show();
    g_dica = dica;
    // The timer is a child of the balloon and is destroyed with it.
    auto *timer = new QTimer(dica);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, dica, [] { OcultarDicaValidacao(); });
    timer->start(aMs);
    g_dicaTimer = timer;
}

void OcultarDicaValidacao()
{
    if (g_dica) {
        QLabel *d = g_dica;
        // Cleared before close, since the label is deleted only later, from the event loop;
        // DicaValidacaoAtual therefore reports nothing straight away.
        g_dica = nullptr;
        d->close();
    }
}

QString DicaValidacaoAtual() { return g_dica && g_dica->isVisible() ? g_dica->property("textoDica").toString() : QString(); }

void MarcarEditInvalido(QWidget *anEdit, bool aInvalido)
{
    if (!anEdit)
        return;
    QPalette pal = anEdit->palette();
    if (aInvalido) {
        pal.setColor(QPalette::Base, QColor(255, 155, 155));
        anEdit->setProperty("editInvalido", true);
    } else {
        // An edit that was never marked keeps its palette untouched, so clearing is harmless to
        // custom colours.
        if (!anEdit->property("editInvalido").toBool())
            return;
        // The edit's own base colour was overwritten when it was marked, so the normal one comes
        // from the parent, or from the default palette when there is no parent.
        pal.setColor(QPalette::Base, anEdit->parentWidget() ? anEdit->parentWidget()->palette().color(QPalette::Base)
                                                             : QPalette().color(QPalette::Base));
        anEdit->setProperty("editInvalido", QVariant());
    }
    anEdit->setPalette(pal);
}

bool EditMarcadoInvalido(const QWidget *anEdit) { return anEdit && anEdit->property("editInvalido").toBool(); }

void ExibirDicaEdit(QLineEdit *anEdit, const QString &aDica, bool aForcar)
{
    // Without aForcar, only an edit already holding the hint text is restyled; other content is
    // never overwritten.
    if (anEdit && (aForcar || anEdit->text() == aDica))
        showHint(anEdit, aDica);
}

void ExibirDicaLookup(QComboBox *aCombo, const QString &aDica, bool aForcar)
{
    if (!aCombo || !aCombo->lineEdit())
        return;
    if (aForcar || aCombo->currentText() == aDica)
        showHint(aCombo->lineEdit(), aDica);
}

void ExibirDicaButtonEdit(QLineEdit *anEdit, const QString &aDica, bool aExibir)
{
    if (anEdit && aExibir)
        showHint(anEdit, aDica);
}

void ExibirDicaTextEdit(QLineEdit *anEdit, const QString &aDica, bool aExibir)
{
    ExibirDicaButtonEdit(anEdit, aDica, aExibir);
}

void LimparDica(QWidget *anEdit)
{
    if (!anEdit)
        return;
    // A combo's hint is styled on its inner line edit, so that is where it has to be undone;
    // DicaExibida looks in the same place.
    QWidget *target = anEdit;
    if (auto *combo = qobject_cast<QComboBox *>(anEdit); combo && combo->lineEdit())
        target = combo->lineEdit();
    QPalette pal = target->palette();
    pal.setColor(QPalette::Text, kit::clWindowText());
    target->setPalette(pal);
    QFont f = target->font();
    f.setItalic(false);
    target->setFont(f);
    target->setProperty(TagProperty, 0);
    anEdit->setProperty(TagProperty, 0);
}

bool DicaExibida(const QWidget *anEdit)
{
    if (auto *combo = qobject_cast<const QComboBox *>(anEdit); combo && combo->lineEdit())
        return combo->lineEdit()->property(TagProperty).toInt() == 1;
    return anEdit && anEdit->property(TagProperty).toInt() == 1;
}

void DesfocarControleAtivo(QWidget *aForm)
{
    if (!aForm)
        return;
    if (QWidget *focused = aForm->window()->focusWidget())
        focused->clearFocus();
}

void InserirItensBarra(QToolBar *aBar, const QList<QAction *> &aItems, int anIndex)
{
    // Going backwards while inserting at a fixed index keeps the list's order: with A, B on the
    // bar, X, Y at index 1 give A, Y, B and then A, X, Y, B. An index equal to the action count
    // yields null, which appends.
    for (qsizetype i = aItems.size() - 1; i >= 0; --i) {
        QAction *item = aItems.at(i);
        if (aBar->actions().contains(item))
            continue;
        aBar->insertAction(aBar->actions().value(anIndex, nullptr), item);
    }
}

void RemoverItensBarra(QToolBar *aBar, const QList<QAction *> &aItems)
{
    // Removal only detaches the actions without deleting them, so they can be inserted again.
    for (qsizetype i = aItems.size() - 1; i >= 0; --i)
        if (aBar->actions().contains(aItems.at(i)))
            aBar->removeAction(aItems.at(i));
}

void ExibirItemBarra(QAction *anItem, bool aVisible)
{
    // Visibility belongs to the action, so it changes in every toolbar or menu that shows it.
    anItem->setVisible(aVisible);
}

void ExibirItensBarra(const QList<QAction *> &aItems, bool aVisible)
{
    for (QAction *item : aItems)
        ExibirItemBarra(item, aVisible);
}

QString FormatarValorComPrefixo(const QString &aPrefixo, Money aValor, bool aDecimais)
{
    // The patterns aPrefixo + " #,#,#,#0.00" and p + "(#,#,#,#0.00)", p being the prefix
    // with a blank in front.
    const int decimals = aDecimais ? 2 : 0;
    const QString number = aValor.abs().toString(decimals);
    // The sign is tested after rounding, so an amount that rounds to zero is not shown as a
    // negative zero in parentheses.
    if (aValor.rounded(decimals) < Money())
        return (aPrefixo.isEmpty() ? QString() : QLatin1Char(' ') + aPrefixo) + QLatin1Char('(') + number + QLatin1Char(')');
    return aPrefixo + QLatin1Char(' ') + number;
}

void FormatarLabelValor(QLabel *aLabel, const QString &aPrefixo, Money aValor)
{
    // Both limits are exclusive: 99999 still shows decimals, 99999.01 does not.
    const bool large = aValor > Money::fromInt(99999) || aValor < Money::fromInt(-99999);
    aLabel->setText(FormatarValorComPrefixo(aPrefixo, aValor, !large));
    aLabel->setToolTip(FormatarValorComPrefixo(aPrefixo, aValor, true));
}

int ValorInteiroGrid(const kit::GridView *aView, int aRecordIndex, const QString &aFieldName)
{
    return VarToIntDef(aView->Value(aRecordIndex, aFieldName));
}

int ValorInteiroFocado(const kit::GridView *aView, const kit::GridColumn *aColumn)
{
    if (!aView || aView->RecordCount() == 0)
        return -1;
    // Rows can exist with none focused, so the index is checked separately from the row count.
    const int record = aView->FocusedRecordIndex();
    if (record < 0)
        return -1;
    return VarToIntDef(aView->Value(record, aColumn));
}
