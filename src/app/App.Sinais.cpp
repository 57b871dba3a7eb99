/*
 * Turns SIGTERM, SIGINT and SIGHUP into a callback on the Qt event loop. The handler only writes a
 * byte to a socket pair; a notifier on the other end then sets the flag and runs the callback.
 * Instalar needs an existing QCoreApplication, and nothing is delivered until events are
 * processed.
 */
#include "App.Sinais.h"

#include "base/Protegido.h"
#include "data/fb/FbDatabase.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_par[2] = {-1, -1};
std::atomic<bool> g_recebido{false};
std::function<void()> g_aoReceber;

void tratador(int sinal)
{
    // write may change errno, which the interrupted code could be about to read.
    const int salvo = errno;
    const char byte = char(sinal);
    [[maybe_unused]] const ssize_t n = ::write(g_par[0], &byte, 1);
    errno = salvo;
}

} // namespace

namespace Sinais {

void Instalar(const std::function<void()> &aoReceber)
{
    g_aoReceber = aoReceber;
    fb::leaveSignalsToProgram();
    // With the pair in place, a repeated call swaps the callback without adding a second notifier.
    if (g_par[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_par) != 0)
        return;
    auto *notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notificador, &QSocketNotifier::activated, notificador, [] {
        char lidos[16];
        // Reads until the non-blocking socket is empty, so signals that arrived together run the
        // callback once.
        while (::read(g_par[1], lidos, sizeof lidos) > 0) {
        }
        g_recebido = true;
        // The program is ending: a failure goes to the log, never into the event loop.
        if (g_aoReceber)
            kit::Protegido(g_aoReceber, kit::TFalha::Registrar);
    });
    struct sigaction acao = {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sinal, &acao, nullptr);
}

bool Recebido() { return g_recebido; }

} // namespace Sinais
