#pragma once
// Entries enabled exactly when what they run exists: an action whose handler or dialog is
// not wired (a subsystem not built yet) stays disabled whatever its state allows, and a
// button or action that opens a menu is enabled while an entry of that menu is.

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace kit {

// What anAction runs exists while aExiste answers true; the action is disabled at once
// when it does not. An action nothing was said of exists.
void DefinirExiste(QAction *anAction, std::function<bool()> aExiste);
bool Existe(const QAction *anAction);
// Enabled when aEstado allows it and what it runs exists.
void Habilitar(QAction *anAction, bool aEstado);

// Whether aMenu has a visible, enabled entry (a sub-menu counts by its own action).
bool MenuTemItemHabilitado(const QMenu *aMenu);
// The button, or the action carrying the menu, follows MenuTemItemHabilitado from now on.
void HabilitarPeloMenu(QWidget *aBotao, QMenu *aMenu);
void HabilitarPeloMenu(QAction *anAction, QMenu *aMenu);

} // namespace kit
