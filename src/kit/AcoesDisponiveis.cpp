/*
 * Keeps actions and menu buttons disabled while there is nothing for them to run. An action
 * carries its test as a named child object; Existe looks that child up, and Habilitar combines its
 * answer with the state the caller wants. The test is asked only when one of these functions runs,
 * so a changed answer shows after the next Habilitar. For menus, an event filter recomputes the
 * owner's enabled state from the entries.
 */
#include "kit/AcoesDisponiveis.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace kit {

namespace {

// Existencia declares no Q_OBJECT, so findChild picks it out by this name; no other direct child
// of an action may carry it.
const char *const NomeExiste = "kitExiste";

class Existencia : public QObject
{
public:
    // A child of the action, so it is deleted with it.
    Existencia(QAction *a, std::function<bool()> f) : QObject(a), existe(std::move(f))
    {
        setObjectName(QString::fromLatin1(NomeExiste));
    }
    std::function<bool()> existe;
};

// Watches a menu's entries and sets its button's or action's enabled state.
class SeguidorMenu : public QObject
{
public:
    SeguidorMenu(QMenu *aMenu, QWidget *aBotao, QAction *anAction)
        : QObject(aMenu), m_menu(aMenu), m_botao(aBotao), m_acao(anAction)
    {
        aMenu->installEventFilter(this);
        atualizar();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_menu)
            switch (event->type()) {
            case QEvent::ActionAdded:
            case QEvent::ActionRemoved:
            case QEvent::ActionChanged:
                atualizar();
                break;
            default:
                break;
            }
        return false;
    }

private:
    void atualizar()
    {
        if (!m_menu)
            return;
        const bool algum = MenuTemItemHabilitado(m_menu);
        if (m_botao)
            m_botao->setEnabled(algum);
        if (m_acao)
            m_acao->setEnabled(algum);
    }

    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_botao;
    // The menu owns this object, but the action may be deleted first; QPointer then reads null and
    // atualizar skips it.
    QPointer<QAction> m_acao;
};

} // namespace

void DefinirExiste(QAction *anAction, std::function<bool()> aExiste)
{
    if (!anAction)
        return;
    if (auto *e = anAction->findChild<Existencia *>(QString::fromLatin1(NomeExiste), Qt::FindDirectChildrenOnly))
        e->existe = std::move(aExiste);
    else
        new Existencia(anAction, std::move(aExiste));
    // Only ever disables: a test that answers true leaves the enabled state as it was.
    if (!Existe(anAction))
        anAction->setEnabled(false);
}

bool Existe(const QAction *anAction)
{
    if (!anAction)
        return false;
    const auto *e = anAction->findChild<Existencia *>(QString::fromLatin1(NomeExiste), Qt::FindDirectChildrenOnly);
    return !e || !e->existe || e->existe();
}

void Habilitar(QAction *anAction, bool aEstado)
{
    if (anAction)
        anAction->setEnabled(aEstado && Existe(anAction));
}

bool MenuTemItemHabilitado(const QMenu *aMenu)
{
    if (!aMenu)
        return false;
    for (const QAction *a : aMenu->actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled())
            return true;
    return false;
}

void HabilitarPeloMenu(QWidget *aBotao, QMenu *aMenu)
{
    if (aMenu)
        new SeguidorMenu(aMenu, aBotao, nullptr);
}

void HabilitarPeloMenu(QAction *anAction, QMenu *aMenu)
{
    if (aMenu)
        new SeguidorMenu(aMenu, nullptr, anAction);
}

} // namespace kit
