// The main program: the application object and the body's start-up, loop and end.

#include "app/ui/ModulosDoPrograma.h"
#include "app/App.InitMod.h"
#include "app/ui/App.Startup.h"
#include "app/ui/InstalarTelas.h"
#include "data/Relations.Classes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The migration of previous-generation backups finds its row classes by name.
    RegistrarClassesRelacao();
    InstalarTelas();
    DefinirModulosDados(ModulosDoPrograma());
    LigarJanelaPrincipal();
    return ExecutarPrograma(QCoreApplication::arguments().mid(1));
}
