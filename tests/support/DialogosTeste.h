#pragma once
// Stand-ins for the dialogs a data module asks through its set (Modulo::Dialogos()):
// TrocarDialogo replaces one member and keeps the others; GuardaDialogos puts the whole set
// back as it found it when it goes out of scope.

#include <type_traits>
#include <utility>

template <class Modulo, class Conjunto, class Tipo, class F>
void TrocarDialogo(Tipo Conjunto::*aMembro, F &&aDialogo)
{
    Conjunto d = Modulo::Dialogos();
    d.*aMembro = std::forward<F>(aDialogo);
    Modulo::SetDialogos(d);
}

template <class Modulo>
class GuardaDialogos
{
public:
    GuardaDialogos() : FSalvo(Modulo::Dialogos()) {}
    ~GuardaDialogos() { Modulo::SetDialogos(FSalvo); }
    GuardaDialogos(const GuardaDialogos &) = delete;
    GuardaDialogos &operator=(const GuardaDialogos &) = delete;

private:
    std::decay_t<decltype(Modulo::Dialogos())> FSalvo;
};
