#pragma once
// The silent abort: ends an operation without any message (a refused post, a check that
// already told the user). Entry points of user actions catch it and show nothing.

#include <exception>

class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operação abortada"; }
};

[[noreturn]] inline void Abort() { throw EAbort(); }
