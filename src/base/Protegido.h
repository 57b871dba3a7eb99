#pragma once
// The one guard of every user action, slot and event handler: an exception never leaves
// into Qt's event loop. An error is shown through the message routines (the kit's error
// dialog); a silent abort (EAbort) ends the action quietly. Where a dialog cannot be shown
// (the window closing, a drag in progress) the error goes to the program's log instead.

#include <QObject>

#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kit {

enum class TFalha { Mostrar, Registrar };

// Runs anAcao; true when it ended without an exception.
bool Protegido(const std::function<void()> &anAcao, TFalha aFalha = TFalha::Mostrar) noexcept;
// Tells an error caught elsewhere the same way (an EAbort stays silent).
void MostrarFalha(const std::exception &anErro, TFalha aFalha = TFalha::Mostrar) noexcept;

namespace detalhe {

template <class F, class Tupla, class Seq>
struct Chamavel;
template <class F, class Tupla, std::size_t... I>
struct Chamavel<F, Tupla, std::index_sequence<I...>> : std::is_invocable<F &, std::tuple_element_t<I, Tupla>...>
{
};

// Calls aSlot with as many of the signal's first arguments as it takes.
template <std::size_t N, class F, class Tupla>
void chamar(F &aSlot, Tupla &anArgs)
{
    if constexpr (Chamavel<F, Tupla, std::make_index_sequence<N>>::value) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(aSlot, std::get<I>(anArgs)...);
        }(std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the slot cannot take the signal's arguments");
        if constexpr (N > 0)
            chamar<N - 1>(aSlot, anArgs);
    }
}

} // namespace detalhe

// QObject::connect whose slot runs under the guard: a functor, or a member function of the
// context object. The slot is a functor for Qt, so Qt::UniqueConnection does not apply.
template <class Emissor, class Sinal, class Slot>
QMetaObject::Connection Ligar(const Emissor *anEmissor, Sinal aSinal, const QObject *aContexto, Slot aSlot,
                              Qt::ConnectionType aTipo = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        using Classe = typename QtPrivate::FunctionPointer<Slot>::Object;
        auto *objeto = static_cast<Classe *>(const_cast<QObject *>(aContexto));
        // Takes only the arguments the member function does (the return type keeps that
        // visible to the argument count above).
        auto membro = [objeto, aSlot](auto &&...args) -> decltype(std::invoke(aSlot, objeto, args...)) {
            return std::invoke(aSlot, objeto, args...);
        };
        return Ligar(anEmissor, aSinal, aContexto, std::move(membro), aTipo);
    } else {
        return QObject::connect(
            anEmissor, aSinal, aContexto,
            [slot = std::move(aSlot)](auto &&...args) mutable {
                auto argumentos = std::forward_as_tuple(args...);
                Protegido([&] { detalhe::chamar<sizeof...(args)>(slot, argumentos); });
            },
            aTipo);
    }
}

// A slot without arguments that runs aCorpo under the guard.
template <class F>
auto Guardado(F aCorpo)
{
    return [corpo = std::move(aCorpo)]() mutable { Protegido([&] { corpo(); }); };
}

} // namespace kit
