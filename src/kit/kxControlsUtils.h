#pragma once
// Routines every editor and screen uses: grey hints in edits, posting a pending edit
// before saving, toolbar items, money in a label, integer values out of grid rows.

#include "data/Money.h"

#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;

namespace kit { class GridColumn; class GridView; }

// When aForcar, or when the edit already shows aDica: the edit shows aDica in silver italic.
void ExibirDicaEdit(QLineEdit *anEdit, const QString &aDica, bool aForcar);
// The same on a combo's edit text.
void ExibirDicaLookup(QComboBox *aCombo, const QString &aDica, bool aForcar);
// When aExibir: the edit shows aDica in silver italic.
void ExibirDicaButtonEdit(QLineEdit *anEdit, const QString &aDica, bool aExibir);
void ExibirDicaTextEdit(QLineEdit *anEdit, const QString &aDica, bool aExibir);
// Normal text colour, no italic, Tag 0; the text is left to the caller.
void LimparDica(QWidget *anEdit);
// Whether the edit shows a hint (its Tag).
bool DicaExibida(const QWidget *anEdit);

// A balloon under the control's left corner with a bold title and the text, hidden after
// aMs milliseconds (or by OcultarDicaValidacao, or by the next balloon).
void ExibirDicaValidacao(QWidget *aControle, const QString &aTitulo, const QString &aTexto, int aMs = 2000);
void OcultarDicaValidacao();
// The balloon shown now ("" when none): its title and text joined by a line break.
QString DicaValidacaoAtual();
// The edit's base colour light red (RGB 255,155,155), or its normal colour back.
void MarcarEditInvalido(QWidget *anEdit, bool aInvalido);
bool EditMarcadoInvalido(const QWidget *anEdit);

// Takes the focus away from the window's focused control so that a pending edit is posted.
void DesfocarControleAtivo(QWidget *aForm);

// Inserts at anIndex, last item first, the items the bar does not hold yet.
void InserirItensBarra(QToolBar *aBar, const QList<QAction *> &aItems, int anIndex);
// Removes from the bar, last item first, the items it holds.
void RemoverItensBarra(QToolBar *aBar, const QList<QAction *> &aItems);
void ExibirItemBarra(QAction *anItem, bool aVisible);
void ExibirItensBarra(const QList<QAction *> &aItems, bool aVisible);

// The amount in the label's caption, "R$ 1.234,56" or " R$(1.234,56)"; past 99.999 in
// either direction without decimals. The hint keeps the decimals.
void FormatarLabelValor(QLabel *aLabel, const QString &aPrefixo, Money aValor);
// The texts FormatarLabelValor writes: the caption and the hint.
QString FormatarValorComPrefixo(const QString &aPrefixo, Money aValor, bool aDecimais);

// The integer value of aFieldName in that record (a source row); -1 when null.
int ValorInteiroGrid(const kit::GridView *aView, int aRecordIndex, const QString &aFieldName);
// The integer value of aColumn in the focused record; -1 when the view has no rows, no
// focused record or a null value.
int ValorInteiroFocado(const kit::GridView *aView, const kit::GridColumn *aColumn);
