#pragma once
// Runs a function when the scope ends, whatever happens; an error it raises then is dropped,
// since the error that is already on its way matters more.

#include <functional>

struct AoFim
{
    std::function<void()> f;
    ~AoFim()
    {
        try {
            f();
        } catch (...) {
        }
    }
};
