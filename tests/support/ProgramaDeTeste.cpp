/*
 * Sets up, starts and ends the whole program inside a test process. The three calls go in that
 * order, since they share state through two environment variables and the program's globals: the
 * folders must be in place before the start, and their variables are let go only after the program
 * has finished.
 */
#include "ProgramaDeTeste.h"

#include "TestDataFile.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/App.Startup.h"
#include "app/ui/ModulosDoPrograma.h"
#include "app/ui/TTalvoroMainForm.h"

#include <QDir>
#include <QTemporaryDir>

namespace programa {

bool PrepararPastas(const QTemporaryDir &aRaiz)
{
    const QString app = aRaiz.filePath(QStringLiteral("App"));
    if (!QDir().mkpath(app) || !TestDataFile::copyTemplateSetUp(app + QStringLiteral("/talvoro-fin.zndb")))
        return false;
    // The environment is changed only once the data file is copied, so a failure above leaves it
    // as it was.
    qputenv("TALVORO_FOLDERS_ROOT", aRaiz.path().toLocal8Bit());
    qputenv("TALVORO_APP_DIR", app.toLocal8Bit());
    return true;
}

bool Iniciar()
{
    DefinirModulosDados(ModulosDoPrograma());
    LigarJanelaPrincipal();
    const TInicio inicio = IniciarPrograma({});
    if (inicio != TInicio::Iniciado) {
        qWarning("the program did not start (%d)", int(inicio));
        return false;
    }
    Settings->StoreIntUserProp(QStringLiteral("Ajuda"), QStringLiteral("MostrarNovidades"), 0);
    return true;
}

void Encerrar()
{
    FinalizarPrograma();
    LigacoesPrincipal() = TLigacoesPrincipal();
    // The session outlives the window: the next start must not think its module is shown.
    if (Sessao) {
        Sessao->EdicaoIdAtual = 0;
        Sessao->ModuloIdAtual = 0;
    }
    qunsetenv("TALVORO_FOLDERS_ROOT");
    qunsetenv("TALVORO_APP_DIR");
}

} // namespace programa
