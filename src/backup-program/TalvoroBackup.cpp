// The backup program: backs up and restores the data file without the main program.

#include "ProgramaBackup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return ExecutarProgramaBackup();
}
