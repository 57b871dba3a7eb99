/*
 * Runs an action, stops whatever it throws and reports it. Protegido passes standard exceptions to
 * MostrarFalha, which drops an EAbort and gives other texts to contar to show or log.
 */
#include "base/Protegido.h"

#include "base/kxDialogs.h"
#include "data/Abort.h"

#include <QString>
#include <QtGlobal>

namespace kit {

namespace {

void contar(const QString &aTexto, TFalha aFalha) noexcept
{
    try {
        if (aFalha == TFalha::Mostrar)
            MostrarErro(aTexto);
        else
            qWarning("%s", qUtf8Printable(aTexto));
    } catch (...) {
        // The message itself failed (no window, no gateway): the log is what remains.
        qWarning("%s", qUtf8Printable(aTexto));
    }
}

} // namespace

void MostrarFalha(const std::exception &anErro, TFalha aFalha) noexcept
{
    if (dynamic_cast<const EAbort *>(&anErro))
        return;
    contar(QString::fromUtf8(anErro.what()), aFalha);
}

bool Protegido(const std::function<void()> &anAcao, TFalha aFalha) noexcept
{
    try {
        // An empty function does nothing and counts as success.
        if (anAcao)
            anAcao();
        return true;
    } catch (const std::exception &e) {
        MostrarFalha(e, aFalha);
    } catch (...) {
        // What arrives here does not derive from std::exception, so there is no what() to quote.
        contar(QStringLiteral("Ocorreu um erro inesperado."), aFalha);
    }
    return false;
}

} // namespace kit
