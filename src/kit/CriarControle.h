#pragma once
// The two steps every hand-built form repeats for each control: a child widget with its
// object name (tests and the saved layouts find controls by it), and its caption.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace kit {

template <class W>
W *Criar(QWidget *parent, const char *aNome)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(aNome));
    return w;
}

// A caption whose mnemonic focuses aBuddy; named only when aNome is given.
inline QLabel *Rotulo(const QString &aTexto, QWidget *aBuddy, QWidget *parent, const char *aNome = nullptr)
{
    auto *l = new QLabel(aTexto, parent);
    l->setBuddy(aBuddy);
    if (aNome)
        l->setObjectName(QString::fromLatin1(aNome));
    return l;
}

} // namespace kit
