#pragma once
// The termination signals a desktop sends (SIGTERM at logout or shutdown, SIGHUP when
// its terminal goes, SIGINT from Ctrl+C) end the program the way "Sair agora" does.
// The signal handler only writes a byte to a socket; the message loop reads it, so the
// program reacts between two events, never in the middle of a write.

#include <functional>

namespace Sinais {

// Installs the handlers once; aoReceber runs on the main thread for each signal.
void Instalar(const std::function<void()> &aoReceber);
// True once a termination signal arrived.
bool Recebido();

} // namespace Sinais
